// Invented name tables of the map objects: creature banks, monoliths, tent colours,
// mines, garrisons, town types with their buildings and dwellings, and generators.
#include <string>
#include <vector>

#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/EditorTexts.h"
#include "tools/gamedata/TextWriter.h"

namespace gamedata {

namespace {

using TLines = std::vector<std::string>;
using TRows = std::vector<std::vector<std::string>>;

void AddText(TDataSet& data, const char* name, const TLines& lines) {
  data.Bitmaps().Add(name, ToBytes(JoinLines(lines)), true, 2);
}

void AddTable(TDataSet& data, const char* name, const TRows& rows) {
  data.Bitmaps().Add(name, ToBytes(JoinRows(rows)), true, 2);
}

const TLines TownTypes = {QV_DEMO_TOWN_TYPE_NAMES};

// Names with a running number, "Base 0", "Base 1", ...
TLines Numbered(const std::string& base, int count) {
  TLines lines;
  for (int i = 0; i < count; ++i)
    lines.push_back(base + " " + std::to_string(i));
  return lines;
}

// Spreadsheet rows of building names and descriptions. The row oneCell holds a name
// only: it names nothing and still counts in the numbering.
TRows BuildingRows(const std::string& base, int count, int oneCell = -1) {
  TRows rows;
  for (int r = 0; r < count; ++r) {
    const std::string name = base + " " + std::to_string(r);
    if (r == oneCell)
      rows.push_back({name});
    else
      rows.push_back({name, "The " + name + " of the demo towns."});
  }
  return rows;
}

TRows CreatureBankRows() {
  const TLines banks = {"Wyrm Hollow", "Bandit Keep", "Sunken Vault", "Golem Forge",
                        "Harpy Eyrie", "Old Barrow", "Ember Pit"};
  TRows rows = {{"Creature banks"}, {"Name", "Guards", "Reward"}};
  for (const std::string& bank : banks) {
    rows.push_back({bank, "30", "1000"});
    for (int level = 1; level <= 3; ++level)
      rows.push_back({"", std::to_string(30 + level * 10), std::to_string(1000 * (level + 1))});
  }
  return rows;
}

}  // namespace

void AddObjectTables(TDataSet& data) {
  AddTable(data, "crbanks.txt", CreatureBankRows());
  // Two-way monoliths first, then one-way pairs: the map checks name an entrance and
  // its missing exit with the same name, so a name tells the pair, not the end.
  AddText(data, "monolith.txt",
          {"Green", "Yellow", "Red", "Cyan", "Orange", "Violet", "White", "Grey", "Blue", "Pink", "Gold", "Silver",
           "Teal", "Brown", "Ivory", "Black"});
  AddText(data, "TentColr.txt", {"Light Blue", "Green", "Red", "Dark Blue", "Brown", "Purple", "White", "Black"});
  AddText(data, "minename.txt",
          {"Sawmill", "Quicksilver Pool", "Ore Pit", "Sulphur Vent", "Crystal Grotto", "Gem Seam", "Gold Shaft",
           "Abandoned Shaft"});
  AddText(data, "garrison.txt", {"Garrison", "Border Garrison"});
  AddText(data, "towntype.txt", TownTypes);
  AddTable(data, "bldgneut.txt", BuildingRows("Common hall", 29, 6));
  AddTable(data, "bldgspec.txt", BuildingRows("Special hall", 110));
  AddTable(data, "dwelling.txt", BuildingRows("Dwelling", 140));
  TLines generic;
  for (int level = 1; level <= 7; ++level) {
    generic.push_back("Level " + std::to_string(level) + " dwelling");
    generic.push_back("Upgraded level " + std::to_string(level) + " dwelling");
  }
  AddText(data, "crgenerc.txt", generic);
  AddText(data, "ZCrGn0.txt", Numbered("Creature lair", 80));
  AddText(data, "crgen4.txt", {"Elemental Conflux", "Golem Factory"});
}

}  // namespace gamedata
