#pragma once
// What the editor knows about the ten town types (type 9 is the random town): names,
// the 41 buildings with their place in the building tree, and the seven dwellings.
#include <array>
#include <memory>
#include <string>

#include "foundation/tables/TableText.h"

constexpr int TownTypeTraitsCount = 10;
constexpr int RandomTownType = 9;
constexpr int TownBuildingCount = 41;
constexpr int DwellingLevelCount = 7;

struct TTownBuildingInfo {
  bool present = false;  // false: the town type has no such building
  std::string name;
  std::string description;
  int parent = -1;       // the building this one hangs under; -1 for a root
};

class TTownGeneratorTraits {
public:
  virtual ~TTownGeneratorTraits() = default;
  virtual std::string GetDwellingName() const = 0;
  virtual std::string GetUpgradedDwellingName() const = 0;
};

// A dwelling of two creatures of the creature table.
class TAbsoluteGeneratorTraits : public TTownGeneratorTraits {
public:
  TAbsoluteGeneratorTraits(int creature, int upgraded) : m_creature(creature), m_upgraded(upgraded) {}
  int GetCreature() const { return m_creature; }
  int GetUpgradedCreature() const { return m_upgraded; }
  std::string GetDwellingName() const override;
  std::string GetUpgradedDwellingName() const override;

private:
  int m_creature;
  int m_upgraded;
};

// A dwelling of the random town: the generic names of its level (0-6).
class TIndeterminateGeneratorTraits : public TTownGeneratorTraits {
public:
  explicit TIndeterminateGeneratorTraits(int level) : m_level(level) {}
  int GetLevel() const { return m_level; }
  std::string GetDwellingName() const override;
  std::string GetUpgradedDwellingName() const override;

private:
  int m_level;
};

struct TTownTypeTraits {
  std::string name;
  std::array<TTownBuildingInfo, TownBuildingCount> buildings;
  std::array<std::shared_ptr<const TTownGeneratorTraits>, DwellingLevelCount> dwellings;

  // The town type has a mage guild of level + 1 (building 11 + level has a name).
  bool HasMageGuildLevel(int level) const;
  const TTownBuildingInfo* GetBuilding(int building) const;
};

// The ten records; the building tree and the dwellings are built in, the texts empty
// until LoadTownTypeTexts.
const std::array<TTownTypeTraits, TownTypeTraitsCount>& TownTypeTraitsTable();

// The fixed tables behind the records: the (file, row) naming a building, -1 for none
// (file 0 "bldgneut.txt", 1 "bldgspec.txt", 2 "dwelling.txt"), and the dwellings' pairs
// of creatures of the types 0-8.
struct TBuildingSource {
  int file;
  int row;
};
TBuildingSource GetBuildingSource(int townType, int building);
int GetBuildingParent(int townType, int building);
std::pair<int, int> GetDwellingCreatures(int townType, int level);  // level 0-6

// Generic dwelling names of the random town, pair k = plain and upgraded of level k + 1.
const std::array<std::pair<std::string, std::string>, DwellingLevelCount>& RandomTownDwellingNames();

struct TCreatureGeneratorClassName {
  std::string name;
  int identifier;  // -2 - i for entry i
};
constexpr int CreatureGeneratorClassCount = 14;
extern std::array<TCreatureGeneratorClassName, CreatureGeneratorClassCount> CreatureGeneratorClassNames;

// Fills the texts from in-memory tables. Town type 9 is named randomTownName (the
// editor text table's row 92). Rows a table lacks name no building; fewer than nine
// town type names or fourteen generic names raise TRuntimeError.
void ParseTownTypeTexts(const TTextLines& townTypes, const std::string& randomTownName,
                        const std::array<TTableRows, 3>& buildingFiles, const TTextLines& genericDwellings);
void ParseCreatureGeneratorClassNames(const TTextLines& lines);
// Back to the built-in state with empty texts.
void ResetTownTypeTraits();

// Start-up loaders: "towntype.txt", "bldgneut.txt", "bldgspec.txt", "dwelling.txt",
// "crgenerc.txt"; a missing table raises TRuntimeError (empty message).
void LoadTownTypeTexts();
void LoadRandomTownDwellingNames();
void LoadCreatureGeneratorClassNames();
