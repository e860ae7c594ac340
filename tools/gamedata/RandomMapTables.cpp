// The random map generator's tables: the templates "rmg.txt" and the obstacle weights
// "rand_trn.txt". Invented for the demo data set.
#include <string>
#include <tuple>
#include <vector>

#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/TextWriter.h"

namespace gamedata {

namespace {

using TRow = std::vector<std::string>;

// One zone of a template. ZoneRow turns kind and terrain straight into column numbers, so kind
// must stay within 0-3 and terrain within 0-7, or the mark lands in a column meant for something
// else.
struct TZone {
  int id;
  int kind;  // 0 human start, 1 computer start, 2 treasure, 3 junction
  int size;
  int start;  // 1-8, 0 none
  int terrain;
  const char* strength;
  int low, high, density;
};

// The humans and players (humans and computers) a template's zones and links take.
struct TPlayerRange {
  // The defaults serve each template that gives no range of its own.
  int minHumans = 1, maxHumans = 8, minPlayers = 2, maxPlayers = 8;
};

// Fills the zone's part of an 85-column row. Columns 1 and 2 stay empty for AddTemplate and
// columns 76-84 for Connect.
TRow ZoneRow(const TZone& z, const TPlayerRange& range) {
  TRow row(85);
  row[0] = std::string(" ");
  row[3] = std::to_string(z.id);
  // One mark in columns 4-7: a treasure zone, kind 2, marks column 6.
  row[4 + z.kind] = std::string("x");
  row[8] = std::to_string(z.size);
  row[9] = std::to_string(range.minHumans);
  row[10] = std::to_string(range.maxHumans);
  row[11] = std::to_string(range.minPlayers);
  row[12] = std::to_string(range.maxPlayers);
  // Without a start the cell stays empty instead of holding 0.
  if (z.start > 0) row[13] = std::to_string(z.start);
  // Human and computer starts share one set of values, treasure zones and junctions the other.
  if (z.kind <= 1) {
    row[14] = std::string("1");
    row[18] = std::string("0");
    row[32] = std::string("1");  // wood
    row[34] = std::string("1");  // ore
  } else {
    row[18] = std::string("1");
    row[20] = std::string("0");
    row[33] = std::string("1");
    row[41] = std::string("2");
  }
  for (int t = 0; t < 9; ++t) row[23 + t] = std::string("x");
  // One mark in columns 47-54: terrain 2 marks column 49.
  row[47 + z.terrain] = std::string("x");
  row[55] = z.strength;
  for (int f = 0; f < 10; ++f) row[57 + f] = std::string("x");
  row[67] = std::to_string(z.low);
  row[68] = std::to_string(z.high);
  row[69] = std::to_string(z.density);
  // A second group of three follows the first and begins where that one ends: low 500, high 3000
  // and density 10 give 500, 3000, 10 and then 3000, 6000, 2.
  row[70] = std::to_string(z.high);
  row[71] = std::to_string(z.high * 2);
  row[72] = std::string("2");
  return row;
}

// Writes a link into columns 76-84 and leaves the zone cells of the same row alone.
void Connect(TRow& row, int a, int b, int value, bool wide, bool borderGuard, const TPlayerRange& range) {
  row.resize(85);
  // Keeps a cell that is already filled; a row added for a link alone gets the space that ZoneRow
  // gives its rows.
  row[0] = row[0].empty() ? " " : row[0];
  row[76] = std::to_string(a);
  row[77] = std::to_string(b);
  row[78] = std::to_string(value);
  if (wide) row[79] = std::string("x");
  if (borderGuard) row[80] = std::string("x");
  row[81] = std::to_string(range.minHumans);
  row[82] = std::to_string(range.maxHumans);
  row[83] = std::to_string(range.minPlayers);
  row[84] = std::to_string(range.maxPlayers);
}

// Zones and links stand side by side: link i goes into the template's row i, whichever zones it
// joins. At least one zone or link is needed, as the name goes into the first row.
void AddTemplate(std::vector<TRow>& rows, const std::string& name, int smallest, int largest,
                 const std::vector<TZone>& zones,
                 const std::vector<std::tuple<int, int, int, bool, bool>>& links,
                 const TPlayerRange& range = {}) {
  const std::size_t first = rows.size();
  for (const TZone& z : zones) rows.push_back(ZoneRow(z, range));
  for (std::size_t i = 0; i < links.size(); ++i) {
    const auto& [a, b, value, wide, guard] = links[i];
    // More links than zones: "Four Fords" has five zones and six links, so its sixth link gets a
    // new row with empty zone cells.
    if (first + i >= rows.size()) rows.push_back(TRow(85, ""));
    Connect(rows[first + i], a, b, value, wide, guard, range);
  }
  // Written after the zones, because ZoneRow puts a space into this cell. The template's other
  // rows keep that space, so a name in column 0 marks where a template starts.
  rows[first][0] = name;
  rows[first][1] = std::to_string(smallest);
  rows[first][2] = std::to_string(largest);
}

std::string TemplateTable() {
  std::vector<TRow> rows = {{"Random map templates"}, {"Name", "Min size", "Max size"}, {""}};
  // A link is given as zone, zone, value, wide, border guard. The last one here joins the two
  // starts directly, wide and with value 0.
  AddTemplate(rows, "Twin Valleys", 1, 8,
              {{1, 0, 12, 1, 2, "a", 500, 3000, 10}, {2, 0, 12, 2, 0, "a", 500, 3000, 10},
               {3, 2, 10, 0, 5, "s", 3000, 9000, 6}},
              {{1, 3, 4000, false, false}, {2, 3, 4000, false, false}, {1, 2, 0, true, false}});
  // All four starts meet in junction 5, and the link from zone 2 is the only one in the table with
  // a border guard.
  AddTemplate(rows, "Four Banners", 2, 32,
              {{1, 0, 12, 1, 2, "a", 500, 3000, 10}, {2, 0, 12, 2, 3, "a", 500, 3000, 10},
               {3, 1, 12, 3, 4, "a", 500, 3000, 10}, {4, 1, 12, 4, 7, "a", 500, 3000, 10},
               {5, 3, 8, 0, 0, "w", 1500, 6000, 4}},
              {{1, 5, 3000, false, false}, {2, 5, 3000, false, true}, {3, 5, 3000, false, false},
               {4, 5, 3000, false, false}});
  // A chain from 1 to 4, with the highest link value, 6000, in the middle between the two treasure
  // zones.
  AddTemplate(rows, "Long March", 4, 32,
              {{1, 0, 10, 1, 1, "a", 500, 3000, 10}, {2, 2, 10, 0, 2, "n", 1500, 5000, 8},
               {3, 2, 10, 0, 5, "s", 5000, 15000, 6}, {4, 0, 10, 2, 6, "a", 500, 3000, 10}},
              {{1, 2, 2000, false, false}, {2, 3, 6000, false, false}, {3, 4, 2000, false, false}});
  // Five to eight players only, and three or four humans only, so that a request one of
  // the templates above takes is never offered these as well.
  AddTemplate(rows, "Ring of Eight", 2, 32,
              {{1, 0, 9, 1, 2, "a", 500, 3000, 10}, {2, 0, 9, 2, 3, "a", 500, 3000, 10},
               {3, 0, 9, 3, 4, "a", 500, 3000, 10}, {4, 0, 9, 4, 7, "a", 500, 3000, 10},
               {5, 0, 9, 5, 1, "a", 500, 3000, 10}, {6, 0, 9, 6, 6, "a", 500, 3000, 10},
               {7, 0, 9, 7, 0, "a", 500, 3000, 10}, {8, 0, 9, 8, 5, "a", 500, 3000, 10},
               {9, 3, 8, 0, 0, "w", 1500, 6000, 4}, {10, 3, 8, 0, 5, "w", 1500, 6000, 4}},
              {{1, 9, 3000, false, false}, {2, 9, 3000, false, false}, {3, 9, 3000, false, false},
               {4, 9, 3000, false, false}, {5, 10, 3000, false, false}, {6, 10, 3000, false, false},
               {7, 10, 3000, false, false}, {8, 10, 3000, false, false}, {9, 10, 4000, true, false}},
              {1, 8, 5, 8});
  // The range at the end asks for at least 3 humans but at most 4 players in all, which leaves 3
  // or 4 humans.
  AddTemplate(rows, "Four Fords", 1, 32,
              {{1, 0, 11, 1, 2, "a", 500, 3000, 10}, {2, 0, 11, 2, 3, "a", 500, 3000, 10},
               {3, 0, 11, 3, 4, "a", 500, 3000, 10}, {4, 0, 11, 4, 7, "a", 500, 3000, 10},
               {5, 2, 8, 0, 0, "n", 1500, 5000, 6}},
              {{1, 5, 3000, false, false}, {2, 5, 3000, false, false}, {3, 5, 3000, false, false},
               {4, 5, 3000, false, false}, {1, 2, 0, true, false}, {3, 4, 0, true, false}},
              {3, 8, 2, 4});
  return JoinRows(rows);
}

// Obstacle classes 114-123, subclass 0, one row per terrain 0-8: at home on their terrain,
// happy beside one another, never over one another.
std::string ObstacleTable() {
  std::vector<TRow> rows = {{"Obstacles"}, {"Name", "", "", "Class", "Subclass", "", "Terrain"}, {""}};
  const int classes = 10, terrains = 9, n = classes * terrains;
  for (int c = 0; c < classes; ++c)
    for (int t = 0; t < terrains; ++t) {
      // 16 leading columns, then two blocks with one cell per obstacle: 16 + 2 * 90 = 196 columns.
      TRow row(16 + 2 * n);
      row[0] = "Obstacle " + std::to_string(114 + c) + "/" + std::to_string(t);
      row[3] = std::to_string(114 + c);
      row[4] = std::string("0");
      row[6] = std::to_string(t);
      // The weight on the own terrain grows with the class, from 40 for class 114 to 130 for class
      // 123; the other eight terrains get -5000.
      for (int k = 0; k < terrains; ++k) row[7 + k] = std::string(k == t ? std::to_string(40 + 10 * c) : "-5000");
      for (int m = 0; m < n; ++m) {
        // m counts obstacles in the order of the rows, so m % 9 is the terrain of obstacle m. Ten
        // of the 90 cells get 20, the row's own among them. Changing the loop order above would
        // break this match.
        row[16 + m] = m % terrains == t ? "20" : "0";
        row[16 + n + m] = std::string("-5000");
      }
      rows.push_back(row);
    }
  return JoinRows(rows);
}

}  // namespace

void AddRandomMapTables(TDataSet& data) {
  data.Bitmaps().Add("rmg.txt", ToBytes(TemplateTable()), true, 2);
  data.Bitmaps().Add("rand_trn.txt", ToBytes(ObstacleTable()), true, 2);
}

} // namespace gamedata
