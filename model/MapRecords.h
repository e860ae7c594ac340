#pragma once
// The records of the map body that belong to other kinds of the model: rumours, timed
// events, what quests ask for and what heroes hold of their own. The map file and the
// text export reach them only through these functions.
#include <istream>
#include <ostream>
#include <vector>

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "model/MapEvents.h"

class TGameMap;
class THero;

void ReadRumorRecord(TRawIStream& in, TRumor& rumor);
void WriteRumorRecord(TRawOStream& out, const TRumor& rumor);
void ReadTimedEventRecord(TRawIStream& in, TTimedEvent& event, int formatCode);
void WriteTimedEventRecord(TRawOStream& out, const TTimedEvent& event, int formatIndex);
// TMapValueNotSaveable for an event whose days do not fit their 16 bits.
void ValidateTimedEventRecord(const TTimedEvent& event);

// The text blocks; each import failure comes out as TGameMap::TImportTextFailure.
void ExportRumorText(std::ostream& out, const TRumor& rumor);
void ImportRumorText(std::istream& in, TRumor& rumor);
void ExportTimedEventText(std::ostream& out, const TTimedEvent& event, int formatIndex);
void ImportTimedEventText(std::istream& in, TTimedEvent& event, int formatIndex);

// Every artifact that a quest of the map asks to be brought.
std::vector<int> QuestArtifactsOnMap(const TGameMap& map);
// The portrait (-1 for none) and the name (empty for none) a hero has of its own.
int HeroOwnPortrait(const THero& hero);
std::string HeroOwnName(const THero& hero);
