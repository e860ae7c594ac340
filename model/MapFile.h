#pragma once
// The map file body beyond its header: the object templates that open every written
// type table, and the conversions between conditions and their header records.
#include <memory>

#include "model/Conditions.h"
#include "model/MapHeader.h"
#include "model/ObjectType.h"

class TGameMap;

// The templates of "objtmplt.txt", loaded on the first write of a run: a missing
// resource then fails the save before any byte is written.
const TObjectTypeList& GetMapObjectTemplates();
// Installs a list instead (tests and tools); the resource is then never read.
void SetMapObjectTemplates(const TObjectTypeList& templates);
// Forgets the list (tests: before the def names are forgotten).
void ResetMapObjectTemplates();

// The header the writer derives from a map (format index of the map).
TMapHeader BuildMapHeader(const TGameMap& map);

// Header records and condition objects. Positions name the object's entrance tile.
TVictoryConditionRecord GetVictoryConditionRecord(const TGameMap& map, const TVictoryCondition* condition);
TLossConditionRecord GetLossConditionRecord(const TGameMap& map, const TLossCondition* condition);
std::unique_ptr<TVictoryCondition> ReadVictoryCondition(const TGameMap& map, const TVictoryConditionRecord& record);
std::unique_ptr<TLossCondition> ReadLossCondition(const TGameMap& map, const TLossConditionRecord& record);
