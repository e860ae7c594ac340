/*
 * Builds a small synthetic set of game tables and object shapes for generator tests, installs it
 * in global state and takes it down again. MakeType stores shape bytes in a static map while
 * building each type, and the shape source registered by InstallWorld answers from that same map.
 * Template rows start in ZoneRow, gain a name or a connection from the helpers, and are stacked
 * under three heading rows. The generator is handed the address of the caller's tables, so
 * RemoveWorld has to run while they still exist. The last two functions scan a generated map and
 * return one string per misplaced object or overlap.
 */
#include "RmgWorld.h"

#include "foundation/Random.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"

namespace {

// A function-local static is built on first use, so the map is ready whatever the order of static
// initialisation.
std::map<std::string, std::string>& Shapes() {
  static std::map<std::string, std::string> shapes;
  return shapes;
}

TTileMask Cells(int width, int height) {
  TTileMask mask = 0;
  // The 1 is cast to TTileMask before the shift because bit numbers may exceed what an int can
  // hold.
  for (int dy = 0; dy < height; ++dy)
    for (int dx = 0; dx < width; ++dx) mask |= TTileMask(1) << TObjectType::BitNumber(dx, dy);
  return mask;
}

// A constant time keeps anything derived from the clock the same from run to run.
std::uint32_t FixedClock() { return 4242; }

}  // namespace

std::string ShapeBytes(int width, int height) {
  std::string bytes(14, '\0');
  bytes[0] = static_cast<char>(width);
  bytes[1] = static_cast<char>(height);
  const TTileMask covered = Cells(width, height);
  // The mask goes out low byte first: bits 0 to 7 land in bytes[2], bits 8 to 15 in bytes[3]. The
  // last six bytes stay zero.
  for (int i = 0; i < 6; ++i) bytes[2 + i] = static_cast<char>(covered >> (8 * i));
  return bytes;
}

TObjectType MakeType(const TTypeSpec& layout) {
  Shapes()[GetShapeResourceName(layout.def)] = ShapeBytes(layout.width, layout.height);
  TObjectType type;
  type.SetDefName(layout.def);
  // Passability is the complement of the body, so a set bit means the tile can be walked on.
  type.SetPassability(AllTilesMask & ~Cells(layout.width, layout.height));
  type.SetTriggerMask(layout.entrance ? TTileMask(1) << TObjectType::BitNumber(0, 0) : 0);
  type.SetTerrains(layout.terrains);
  type.SetEditorTerrains(layout.terrains);
  type.SetObjectClass(layout.objectClass);
  type.SetObjectSubclass(layout.objectSubclass);
  type.SetGroup(layout.group);
  return type;
}

// Columns are addressed by fixed offsets, so arguments must stay in range or they spill into the
// next group: kind 0 to 3, townTypeFlag up to 8, terrain 0 to 7. A negative startPosition or
// townTypeFlag leaves its columns empty.
std::vector<std::string> ZoneRow(int id, int kind, int size, int startPosition, int townTypeFlag,
                                 int terrain) {
  std::vector<std::string> row(85);
  row[0] = std::string(" ");
  row[3] = std::to_string(id);
  row[4 + kind] = std::string("x");
  row[8] = std::to_string(size);
  row[9] = std::string("0");
  row[10] = std::string("8");
  row[11] = std::string("0");
  row[12] = std::string("8");
  // Start positions are passed from zero but written from one, so 0 becomes "1".
  if (startPosition >= 0) row[13] = std::to_string(startPosition + 1);
  if (kind <= 1) row[14] = std::string("1");
  if (townTypeFlag >= 0) row[23 + townTypeFlag] = std::string("x");
  row[32] = std::string("1");  // one wood mine
  row[47 + terrain] = std::string("x");
  row[55] = std::string("a");
  for (int f = 0; f < 10; ++f) row[57 + f] = std::string("x");
  row[67] = std::string("500");
  row[68] = std::string("4000");
  row[69] = std::string("10");
  return row;
}

// A row holds a single connection, and a second call overwrites the first. Columns 79 and 80 are
// left alone for the caller to mark.
void AddConnection(std::vector<std::string>& row, int a, int b, int value) {
  row[76] = std::to_string(a);
  row[77] = std::to_string(b);
  row[78] = std::to_string(value);
  row[81] = std::string("0");
  row[82] = std::string("8");
  row[83] = std::string("0");
  row[84] = std::string("8");
}

void StartTemplate(std::vector<std::string>& row, const std::string& name) {
  row[0] = name;
  row[1] = "1";
  row[2] = "32";
}

TTableRows TwoZoneTemplate(const std::string& name) {
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  auto first = ZoneRow(1, 0, 10, 0, 0, 2);
  StartTemplate(first, name);
  rows.push_back(first);
  auto second = ZoneRow(2, 0, 10, 1, 1, 0);
  AddConnection(second, 1, 2, 3000);
  rows.push_back(second);
  return rows;
}

TTableRows EightPlayerTemplate() {
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  for (int k = 0; k < 8; ++k) {
    auto zone = ZoneRow(k + 1, k % 2, 10, k, k % 9, k % 8);
    // Every player zone links to zone 9, whose row is appended later, with values rising from 0 to
    // 14000.
    AddConnection(zone, k + 1, 9, 2000 * k);
    if (k == 3) zone[79] = "x";  // wide
    if (k == 5) zone[80] = "x";  // border guard
    rows.push_back(zone);
  }
  // Index 3 is the first zone, just after the headings, so this has to follow the loop.
  StartTemplate(rows[3], "Eight");
  auto junction = ZoneRow(9, 3, 8, -1, -1, 5);
  // The connection a row carries need not involve its own zone: this one joins zones 1 and 2.
  AddConnection(junction, 1, 2, 5000);
  rows.push_back(junction);
  auto treasure = ZoneRow(10, 2, 8, -1, -1, 3);
  AddConnection(treasure, 10, 9, 9000);
  rows.push_back(treasure);
  return rows;
}

TTableRows ObstacleRows() {
  TTableRows rows(3, std::vector<std::string>{"heading"});
  const int n = 9;
  for (int k = 0; k < n; ++k) {
    std::vector<std::string> row(16 + 2 * n);
    row[0] = "Obstacle" + std::to_string(k);
    row[3] = std::string("114");
    row[4] = std::to_string(k);
    row[6] = std::to_string(k);
    // Each obstacle scores 100 on one terrain and -5000 on the other eight, so row 4 has "100"
    // only in column 11. This matches the single terrain bit given to the obst types in
    // WorldTypes.
    for (int t = 0; t < 9; ++t) row[7 + t] = std::string(t == k ? "100" : "-5000");
    for (int m = 0; m < n; ++m) {
      row[16 + m] = std::string("10");
      row[16 + n + m] = std::string("-5000");
    }
    rows.push_back(row);
  }
  return rows;
}

TObjectTypeList WorldTypes() {
  TObjectTypeList list;
  auto add = [&](const TTypeSpec& layout) { list.push_back(MakeType(layout)); };
  add({.def = "fixed71.def", .objectClass = 71});
  add({.def = "fixed124.def", .objectClass = 124, .entrance = false});
  for (int t = 0; t < 9; ++t)
    add({.def = "town" + std::to_string(t) + ".def", .objectClass = 98, .objectSubclass = t, .width = 3, .height = 2});
  for (int r = 0; r < 7; ++r) {
    add({.def = "mine" + std::to_string(r) + ".def", .objectClass = 53, .objectSubclass = r, .width = 2});
    add({.def = "res" + std::to_string(r) + ".def", .objectClass = 79, .objectSubclass = r});
  }
  // Reads creature levels, so the game tables must be reset before this runs. Creatures with a
  // negative level get no type.
  for (int c = 0; c < 145; ++c)
    if (CreatureTraits[c].level >= 0)
      add({.def = "mon" + std::to_string(c) + ".def", .objectClass = 54, .objectSubclass = c});
  for (int c : {6, 12, 101, 65, 66, 67, 68, 69})
    add({.def = "treasure" + std::to_string(c) + ".def", .objectClass = c});
  for (int t = 0; t < 9; ++t)
    add({.def = "obst" + std::to_string(t) + ".def", .objectClass = 114, .objectSubclass = t, .width = 2,
         .height = 2, .entrance = false, .terrains = 1u << t});
  add({.def = "shipyard.def", .objectClass = 87, .width = 3, .height = 2});
  for (int k = 0; k < 4; ++k) {
    add({.def = "tent" + std::to_string(k) + ".def", .objectClass = 10, .objectSubclass = k});
    add({.def = "bguard" + std::to_string(k) + ".def", .objectClass = 9, .objectSubclass = k});
  }
  add({.def = "mono.def", .objectClass = 45});
  add({.def = "gate.def", .objectClass = 103, .width = 2});
  add({.def = "hut.def", .objectClass = 83, .width = 2});
  return list;
}

void InstallWorld(TTestTables& tables) {
  ResetGameTables();
  ResetHeroTables();
  // An unknown name returns false and leaves bytes untouched.
  SetObjectShapeSource([](const std::string& name, std::string& bytes) {
    auto found = Shapes().find(name);
    if (found == Shapes().end()) return false;
    bytes = found->second;
    return true;
  });
  for (int c = 0; c < CreatureCount; ++c) {
    TCreatureTraits& t = CreatureTraits[c];
    // Negative levels count as 0. Level 2, for example, gives a fight value of 180, a worth of 300
    // and a dwelling factor of 6.
    const int level = t.level < 0 ? 0 : t.level;
    t.values1[8] = 20 * (level + 1) * (level + 1);  // fight value
    t.values2[0] = 100 * (level + 1);                // worth
    t.values2[1] = 8 - level;                        // dwelling factor
    t.values2[8] = 2;
    t.values2[9] = 6;
  }
  for (int a = 0; a < 60; ++a) ArtifactTraits[a].classBit = 2;
  tables.types = WorldTypes();
  tables.obstacles = ObstacleRows();
  tables.templates = TwoZoneTemplate();
  set_generator_tables(&tables);
  set_generator_clock(FixedClock);
  SeedRand(1);
}

void RemoveWorld(TTestTables& tables) {
  // The generator lets go of the tables before their types are cleared, and the shape source is
  // dropped before its map is emptied.
  set_generator_tables(nullptr);
  set_generator_clock(nullptr);
  tables.types.clear();
  SetObjectShapeSource(nullptr);
  ResetDefNameTable();
  Shapes().clear();
  ResetHeroTables();
  ResetGameTables();
}

// Tries both orders of each pair sharing a tile and reports a body that covers another object's
// trigger. Offsets are object position minus tile, so bodies extend towards lower x and y. In the
// text the blocking class comes first.
std::vector<std::string> ObjectsOnOneAnother(t_abstract_random_generator& gen) {
  std::vector<std::string> found;
  type_random_map& grid = gen.grid();
  for (int level = 0; level < grid.get_levels(); ++level)
    for (int y = 0; y < grid.get_height(); ++y)
      for (int x = 0; x < grid.get_width(); ++x)
        for (const type_object* visited : grid.get_tile(x, y, level).objects)
          for (const type_object* other : grid.get_tile(x, y, level).objects)
            if (other != visited && visited->get_template().is_trigger(visited->x - x, visited->y - y) &&
                !other->get_template().is_passable(other->x - x, other->y - y))
              found.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(level) + ": " +
                              std::to_string(other->object_class()) + " over " +
                              std::to_string(visited->object_class()));
  return found;
}

std::vector<std::string> ObjectsOffTheMap(t_abstract_random_generator& gen) {
  std::vector<std::string> found;
  for (const auto& o : gen.objects()) {
    const type_object_template& t = o->get_template();
    if (is_obstacle_class(o->object_class())) continue;
    for (int dy = 0; dy < t.height() && dy < TypeBlockHeight; ++dy)
      for (int dx = 0; dx < t.width() && dx < TypeBlockWidth; ++dx)
        if (t.is_body(dx, dy) && !gen.grid().inside(o->x - dx, o->y - dy)) {
          found.push_back(t.type().GetDefName() + " at " + std::to_string(o->x) + "," + std::to_string(o->y) + "," +
                          std::to_string(o->level));
          // Ends the outer loop as well, so an object is listed once however many of its tiles lie
          // outside.
          dy = TypeBlockHeight;
          break;
        }
  }
  return found;
}
