/*
 * Keeps the per-type town data: which buildings exist, what they are called, which building each
 * hangs under, and which creatures the dwellings give. The fixed numbers are compiled in, while
 * names and descriptions come from text tables. ResetTownTypeTraits runs during static
 * initialisation and sets up parents and dwellings with empty texts; the Load functions then fetch
 * the files and fill in names and the present flags, mostly through the Parse functions. Readers
 * share the same static tables, so a later load shows through references they already hold.
 */
#include "model/TownTraits.h"

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"

namespace {


// (file, row) naming each building of each town type; {-1, -1}: none.
constexpr TBuildingSource BuildingSources[TownTypeTraitsCount][TownBuildingCount] = {
    // town type 0
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 19}, {0, 14}, {1, 10}, {-1, -1},
     {0, 0}, {0, 1}, {0, 2}, {0, 3}, {-1, -1}, {1, 3}, {1, 9}, {1, 0}, {1, 5}, {1, 4}, {-1, -1}, {2, 0},
     {2, 7}, {-1, -1}, {2, 1}, {2, 8}, {-1, -1}, {2, 2}, {2, 9}, {1, 1}, {2, 3}, {2, 10}, {-1, -1},
     {2, 4}, {2, 11}, {-1, -1}, {2, 5}, {2, 12}, {2, 6}, {2, 13}},
    // town type 1
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 20}, {0, 14}, {1, 21}, {-1, -1},
     {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {-1, -1}, {1, 20}, {1, 11}, {1, 15}, {1, 16}, {-1, -1},
     {2, 14}, {2, 21}, {-1, -1}, {2, 15}, {2, 22}, {1, 12}, {2, 16}, {2, 23}, {-1, -1}, {2, 17},
     {2, 24}, {-1, -1}, {2, 18}, {2, 25}, {1, 18}, {2, 19}, {2, 26}, {2, 20}, {2, 27}},
    // town type 2
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 21}, {0, 14}, {1, 32}, {1, 22},
     {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {-1, -1}, {1, 31}, {1, 27}, {1, 28}, {1, 26}, {-1, -1},
     {2, 28}, {2, 35}, {-1, -1}, {2, 29}, {2, 36}, {1, 23}, {2, 30}, {2, 37}, {-1, -1}, {2, 31},
     {2, 38}, {-1, -1}, {2, 32}, {2, 39}, {-1, -1}, {2, 33}, {2, 40}, {2, 34}, {2, 41}},
    // town type 3
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 22}, {0, 14}, {1, 43}, {-1, -1},
     {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {-1, -1}, {1, 42}, {1, 37}, {1, 38}, {1, 39}, {-1, -1},
     {2, 42}, {2, 49}, {1, 34}, {2, 43}, {2, 50}, {-1, -1}, {2, 44}, {2, 51}, {1, 40}, {2, 45}, {2, 52},
     {-1, -1}, {2, 46}, {2, 53}, {-1, -1}, {2, 47}, {2, 54}, {2, 48}, {2, 55}},
    // town type 4
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 23}, {0, 14}, {1, 54}, {-1, -1},
     {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 47}, {1, 53}, {1, 44}, {1, 48}, {1, 49}, {-1, -1},
     {2, 56}, {2, 63}, {1, 45}, {2, 57}, {2, 64}, {-1, -1}, {2, 58}, {2, 65}, {-1, -1}, {2, 59},
     {2, 66}, {-1, -1}, {2, 60}, {2, 67}, {-1, -1}, {2, 61}, {2, 68}, {2, 62}, {2, 69}},
    // town type 5
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 24}, {0, 14}, {1, 65}, {1, 55},
     {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {-1, -1}, {1, 64}, {1, 59}, {1, 60}, {1, 61}, {-1, -1},
     {2, 70}, {2, 77}, {1, 56}, {2, 71}, {2, 78}, {-1, -1}, {2, 72}, {2, 79}, {-1, -1}, {2, 73},
     {2, 80}, {-1, -1}, {2, 74}, {2, 81}, {-1, -1}, {2, 75}, {2, 82}, {2, 76}, {2, 83}},
    // town type 6
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 25}, {0, 14}, {1, 76}, {-1, -1},
     {0, 0}, {0, 1}, {0, 2}, {-1, -1}, {-1, -1}, {-1, -1}, {1, 75}, {1, 66}, {1, 70}, {1, 71}, {1, 72},
     {2, 84}, {2, 91}, {1, 67}, {2, 85}, {2, 92}, {-1, -1}, {2, 86}, {2, 93}, {-1, -1}, {2, 87},
     {2, 94}, {-1, -1}, {2, 88}, {2, 95}, {-1, -1}, {2, 89}, {2, 96}, {2, 90}, {2, 97}},
    // town type 7
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 26}, {0, 14}, {1, 87}, {-1, -1},
     {0, 0}, {0, 1}, {0, 2}, {-1, -1}, {-1, -1}, {1, 80}, {1, 86}, {1, 82}, {1, 81}, {1, 77}, {-1, -1},
     {2, 98}, {2, 105}, {1, 78}, {2, 99}, {2, 106}, {-1, -1}, {2, 100}, {2, 107}, {-1, -1}, {2, 101},
     {2, 108}, {-1, -1}, {2, 102}, {2, 109}, {-1, -1}, {2, 103}, {2, 110}, {2, 104}, {2, 111}},
    // town type 8
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 27}, {0, 14}, {1, 98}, {1, 88},
     {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 91}, {1, 97}, {1, 92}, {-1, -1}, {-1, -1}, {-1, -1},
     {2, 112}, {2, 119}, {1, 89}, {2, 113}, {2, 120}, {-1, -1}, {2, 114}, {2, 121}, {-1, -1}, {2, 115},
     {2, 122}, {-1, -1}, {2, 116}, {2, 123}, {-1, -1}, {2, 117}, {2, 124}, {2, 118}, {2, 125}},
    // town type 9
    {{0, 11}, {0, 12}, {0, 13}, {0, 7}, {0, 8}, {0, 9}, {0, 5}, {0, 28}, {0, 14}, {1, 109}, {1, 99},
     {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 102}, {1, 108}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
     {2, 126}, {2, 133}, {1, 100}, {2, 127}, {2, 134}, {1, 101}, {2, 128}, {2, 135}, {1, 105}, {2, 129},
     {2, 136}, {1, 106}, {2, 130}, {2, 137}, {1, 107}, {2, 131}, {2, 138}, {2, 132}, {2, 139}},
};

// The building each building hangs under; -1: a root.
constexpr int BuildingParents[TownTypeTraitsCount][TownBuildingCount] = {
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, -1, -1, 11, 12, 13, -1, -1, -1, 16, 6, -1, -1, -1, 22, -1, 22, 25, -1, -1, 28, 28, 22, 31, -1, -1, 34, -1, -1, 37, -1, 39},  // town type 0
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, -1, -1, 11, 12, 13, 14, -1, -1, -1, 18, 25, -1, -1, 22, -1, -1, 25, 25, -1, 28, -1, -1, 31, -1, -1, 34, 34, 31, 37, -1, 39},  // town type 1
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, 8, -1, 11, 12, 13, 14, -1, -1, 11, 11, 5, -1, -1, 22, -1, -1, 25, 25, -1, 28, -1, -1, 31, -1, -1, 34, -1, -1, 37, -1, 39},  // town type 2
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, -1, -1, 11, 12, 13, 14, -1, -1, 3, 3, 11, -1, -1, 22, 22, -1, 25, -1, -1, 28, 28, -1, 31, -1, -1, 34, -1, -1, 37, -1, 39},  // town type 3
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, -1, -1, 11, 12, 13, 14, -1, -1, 3, 11, 22, -1, -1, 22, 22, 22, 25, -1, -1, 28, -1, -1, 31, -1, 31, 34, -1, -1, 37, -1, 39},  // town type 4
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, 8, -1, 11, 12, 13, 14, -1, -1, 11, -1, -1, -1, -1, 22, 22, -1, 25, -1, -1, 28, -1, -1, 31, -1, -1, 34, -1, -1, 37, -1, 39},  // town type 5
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, -1, -1, 11, 12, -1, -1, -1, -1, 3, 8, 7, -1, -1, 22, 22, 22, 25, -1, -1, 28, -1, -1, 31, -1, -1, 34, -1, -1, 37, -1, 39},  // town type 6
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, -1, -1, 11, 12, -1, -1, -1, -1, 3, 3, -1, -1, -1, 22, 22, -1, 25, -1, -1, 28, -1, -1, 31, -1, -1, 34, -1, -1, 37, -1, 39},  // town type 7
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, 8, -1, 11, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1, 22, 22, -1, 25, -1, -1, 28, -1, -1, 31, -1, -1, 34, -1, -1, 37, -1, 39},  // town type 8
    {-1, 0, 1, -1, 3, 4, -1, -1, -1, 8, 8, -1, 11, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1, 22, 22, -1, 25, 25, -1, 28, 28, -1, 31, 31, -1, 34, 34, -1, 37, -1, 39},  // town type 9
};

// Creature pairs of the dwellings of levels 1-7 for the types 7 and 8; the types 0-6
// follow the rule (14t + 2k, 14t + 2k + 1).
constexpr int SpecialDwellings[2][DwellingLevelCount][2] = {
    {{98, 99}, {100, 101}, {104, 105}, {106, 107}, {102, 103}, {108, 109}, {110, 111}},
    {{118, 119}, {115, 123}, {113, 125}, {112, 127}, {114, 129}, {120, 121}, {130, 131}},
};

// Indexed by town type, with the random town as the last entry, 9. Until ParseTownTypeTexts has
// run no building is marked present, so HasMageGuildLevel answers false for every level.
std::array<TTownTypeTraits, TownTypeTraitsCount> Table;
// One pair per dwelling level, basic name first and upgraded name second. The random town's
// generators read it by level.
std::array<std::pair<std::string, std::string>, DwellingLevelCount> RandomDwellingNames;

// Guards the two compiled-in tables below against indexes from outside, such as a town type taken
// from a map.
bool ValidBuilding(int townType, int building) {
  return townType >= 0 && townType < TownTypeTraitsCount && building >= 0 && building < TownBuildingCount;
}

}  // namespace

// The names come from a text table; the number beside each is fixed by its position and is the
// same after a reset and after a load.
std::array<TCreatureGeneratorClassName, CreatureGeneratorClassCount> CreatureGeneratorClassNames;

// An invalid type or building gives the same {-1, -1} as a building the type lacks, so a caller
// need only test for a negative file.
TBuildingSource GetBuildingSource(int townType, int building) {
  return ValidBuilding(townType, building) ? BuildingSources[townType][building] : TBuildingSource{-1, -1};
}

// The -1 for a root is also the answer for invalid input, so a walk up the tree ends in either
// case. The result does not depend on loaded texts.
int GetBuildingParent(int townType, int building) {
  return ValidBuilding(townType, building) ? BuildingParents[townType][building] : -1;
}

// Basic and upgraded creature of a dwelling, with level counted from 0. The random town has no
// fixed creatures and gets {-1, -1}, as does any input out of range.
std::pair<int, int> GetDwellingCreatures(int townType, int level) {
  if (level < 0 || level >= DwellingLevelCount || townType < 0 || townType > 8)
    return {-1, -1};
  // Seven levels of two creatures make 14 per town: type 3, level 2 gives 42 + 4 = 46 and 47.
  if (townType < 7)
    return {14 * townType + 2 * level, 14 * townType + 2 * level + 1};
  // Types 7 and 8 break the pattern and are looked up instead: type 8, level 1 gives 115 and 123,
  // which are not even neighbours.
  const int* pair = SpecialDwellings[townType - 7][level];
  return {pair[0], pair[1]};
}

// Hands out the live table, not a snapshot; its contents change when texts are reset or parsed
// again.
const std::array<TTownTypeTraits, TownTypeTraitsCount>& TownTypeTraitsTable() { return Table; }

const std::array<std::pair<std::string, std::string>, DwellingLevelCount>& RandomTownDwellingNames() {
  return RandomDwellingNames;
}

namespace {
const std::string& CreatureName(int creature) {
  // The function returns a reference, so the empty name for an invalid creature has to outlive the
  // call.
  static const std::string none;
  return IsValidCreature(creature) ? CreatureTraits[creature].singular : none;
}
}  // namespace

// The name is looked up at each call instead of being stored. The generator objects are built
// during static initialisation, and this way they show whatever the creature table holds when
// asked.
std::string TAbsoluteGeneratorTraits::GetDwellingName() const { return CreatureName(m_creature); }
std::string TAbsoluteGeneratorTraits::GetUpgradedDwellingName() const { return CreatureName(m_upgraded); }
// The checked at() throws std::out_of_range for a level outside the table, where the creature
// lookup above would give an empty name.
std::string TIndeterminateGeneratorTraits::GetDwellingName() const { return RandomDwellingNames.at(m_level).first; }
std::string TIndeterminateGeneratorTraits::GetUpgradedDwellingName() const {
  return RandomDwellingNames.at(m_level).second;
}

// Buildings 11 to 15 are the guild's levels 0 to 4. The bound of 5 matters, since building 16 is
// something else. Type 0 has no building 15, so its highest level is 3.
bool TTownTypeTraits::HasMageGuildLevel(int level) const {
  return level >= 0 && level < 5 && buildings[11 + level].present;
}

// Null only for an index out of range. A building the type lacks still yields an entry, with
// present false, so callers have to check that too.
const TTownBuildingInfo* TTownTypeTraits::GetBuilding(int building) const {
  return building >= 0 && building < TownBuildingCount ? &buildings[building] : nullptr;
}

// Puts back the state before any text is loaded. Parents and dwellings are set here and nowhere
// else in the loading path, so the parse functions depend on this having run first.
void ResetTownTypeTraits() {
  for (int t = 0; t < TownTypeTraitsCount; ++t) {
    TTownTypeTraits& traits = Table[t];
    traits.name.clear();
    for (int b = 0; b < TownBuildingCount; ++b)
      traits.buildings[b] = TTownBuildingInfo{false, std::string(), std::string(), BuildingParents[t][b]};
    for (int level = 0; level < DwellingLevelCount; ++level) {
      // The random town's dwellings know only their level and take their names from
      // RandomDwellingNames; the other types name a definite pair of creatures.
      if (t == RandomTownType) {
        traits.dwellings[level] = std::make_shared<TIndeterminateGeneratorTraits>(level);
      } else {
        auto [creature, upgraded] = GetDwellingCreatures(t, level);
        traits.dwellings[level] = std::make_shared<TAbsoluteGeneratorTraits>(creature, upgraded);
      }
    }
  }
  RandomDwellingNames.fill({});
  // Numbers run -2, -3 and so on, which keeps them clear of -1 and of ordinary indexes from 0 up.
  for (int i = 0; i < CreatureGeneratorClassCount; ++i)
    CreatureGeneratorClassNames[i] = {std::string(), -2 - i};
}

void ParseTownTypeTexts(const TTextLines& townTypes, const std::string& randomTownName,
                        const std::array<TTableRows, 3>& buildingFiles, const TTextLines& genericDwellings) {
  // Tested before anything is written, so a file that is too short leaves the tables as they were.
  // Nine town names suffice because the random town's arrives separately.
  if (townTypes.size() < 9 || genericDwellings.size() < 2 * DwellingLevelCount)
    throw TRuntimeError();
  for (int t = 0; t < TownTypeTraitsCount; ++t) {
    TTownTypeTraits& traits = Table[t];
    traits.name = t < 9 ? townTypes[t] : randomTownName;
    for (int b = 0; b < TownBuildingCount; ++b) {
      TTownBuildingInfo& info = traits.buildings[b];
      // Cleared first, so that parsing a second time does not leave a building from the earlier
      // texts behind when its row is gone.
      info.present = false;
      info.name.clear();
      info.description.clear();
      const TBuildingSource source = BuildingSources[t][b];
      if (source.file < 0)
        continue;
      // The file number picks one of the three tables in the order LoadTownTypeTexts lists them.
      // Building 9 of type 0 has the source {1, 10}: row 10, counted from 0, of the second table.
      const TTableRows& rows = buildingFiles[source.file];
      // A row with fewer than two cells, or one past the end of the table, names nothing.
      if (static_cast<std::size_t>(source.row) >= rows.size() || rows[source.row].size() < 2)
        continue;
      info.present = true;
      // The first cell is the name and the second the description; further cells are ignored.
      info.name = rows[source.row][0];
      info.description = rows[source.row][1];
    }
  }
  for (int k = 0; k < DwellingLevelCount; ++k)
    RandomDwellingNames[k] = {genericDwellings[2 * k], genericDwellings[2 * k + 1]};
}

void ParseCreatureGeneratorClassNames(const TTextLines& lines) {
  // A short list throws before the first name is replaced; surplus lines are ignored.
  if (lines.size() < CreatureGeneratorClassCount)
    throw TRuntimeError();
  for (int i = 0; i < CreatureGeneratorClassCount; ++i)
    CreatureGeneratorClassNames[i] = {lines[i], -2 - i};
}

void LoadTownTypeTexts() {
  const TTextLines types = RequiredTextLines("towntype.txt");
  // The order of these three is fixed by the file numbers in BuildingSources: 0, 1 and 2.
  // Reordering them would give buildings the texts of others.
  const std::array<TTableRows, 3> files = {RequiredTableRows("bldgneut.txt"), RequiredTableRows("bldgspec.txt"),
                                           RequiredTableRows("dwelling.txt")};
  // The same file also supplies the generator class names; here only its first 14 lines are used,
  // as seven pairs.
  ParseTownTypeTexts(types, EditorText::Row<92>.c_str(), files, RequiredTextLines("crgenerc.txt"));
}

// Fills just the random dwelling names, for use without the town and building texts. It applies
// the same pairing and the same length check as ParseTownTypeTexts.
void LoadRandomTownDwellingNames() {
  const TTextLines lines = RequiredTextLines("crgenerc.txt");
  if (lines.size() < 2 * DwellingLevelCount)
    throw TRuntimeError();
  for (int k = 0; k < DwellingLevelCount; ++k)
    RandomDwellingNames[k] = {lines[2 * k], lines[2 * k + 1]};
}

// Reads the list from its start again, so the lines that name random dwellings serve as class
// names too.
void LoadCreatureGeneratorClassNames() { ParseCreatureGeneratorClassNames(RequiredTextLines("crgenerc.txt")); }

namespace {
// The built-in tree and dwellings stand from the start; defined last so that every
// table above is constructed first.
const bool TablesReady = (ResetTownTypeTraits(), true);
}  // namespace
