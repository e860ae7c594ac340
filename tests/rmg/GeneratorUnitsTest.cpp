// The generator's pieces: grid tiles and adapters, outlines and rings, the template
// table, triangulation, guard values, treasure counts and object records.
#include <climits>
#include <functional>
#include <iterator>
#include <map>
#include <cstring>
#include <set>

#include "Editor/rmg/Delaunay.h"
#include "Editor/rmg/ObjectGroup.h"
#include "Editor/rmg/ObstaclePlacer.h"
#include "Editor/rmg/RandomMapGenerator.h"
#include "Editor/rmg/RandomMapTexts.h"
#include "RmgTest.h"
#include "foundation/Random.h"
#include "model/HeroTables.h"
#include "model/TownTraits.h"

namespace {

using PiecesTest = RmgTest;

// Progress ---------------------------------------------------------------------------------

class TBar : public type_progress_bar {
public:
  TBar() : type_progress_bar(1) {}
  void advance(int steps) override { move_position(steps); }
};

TEST(ProgressBar, AdvanceStaysWithinTheTotal) {
  TBar bar;
  bar.set_total(100);
  bar.advance(150);
  EXPECT_EQ(bar.get_position(), 100);
  bar.advance(-500);
  EXPECT_EQ(bar.get_position(), 0);
}

// Tiles ------------------------------------------------------------------------------------

TEST(RandomMapTile, ResetLockAndObjectRemoval) {
  type_tile t;
  EXPECT_EQ(t.terrain(), 8);
  EXPECT_EQ(t.terrain_picture(), 21);
  EXPECT_TRUE(t.has(tile_flag::open) && t.is_keep_clear());
  t.set_obstacle_area(true);
  EXPECT_FALSE(t.is_keep_clear());
  t.locked = true;
  t.set_keep_clear(true);
  EXPECT_FALSE(t.is_keep_clear()) << "a locked tile does not change";
  t.set_obstacle_area(false);
  EXPECT_TRUE(t.is_obstacle_area());
  t.set(tile_flag::visited, true);
  t.reset();
  EXPECT_TRUE(t.has(tile_flag::visited)) << "visited survives a reset";
  EXPECT_FALSE(t.locked);
}

TEST_F(PiecesTest, RemovingTheLastObjectOpensTheTile) {
  type_object_template tmpl(&tables.types[2]);  // a town: 3 x 2, entrance at the anchor
  type_random_map grid(10, 10, 1);
  type_object object(&tmpl);
  grid.place_object(object, 5, 5, 0);
  EXPECT_FALSE(grid.get_tile(4, 5, 0).has(tile_flag::open));
  EXPECT_TRUE(grid.get_tile(5, 5, 0).has_entrance());
  grid.unplace_object(object);
  EXPECT_TRUE(grid.get_tile(4, 5, 0).has(tile_flag::open));
  EXPECT_FALSE(grid.get_tile(5, 5, 0).has_entrance());
  EXPECT_EQ(grid.get_tile(5, 5, 0).clearance, kUnreached);
}

TEST(RandomMapAdapters, RiverTypeZeroClearsOnlyHasRiver) {
  type_random_map grid(8, 8, 1);
  type_river_map rivers(grid);
  grid.get_tile(2, 2, 0).set(tile_flag::river_candidate, true);
  rivers.SetCell({3, 3}, TLineCell{1, 4, 1, 0});
  EXPECT_TRUE(grid.get_tile(3, 3, 0).has(tile_flag::has_river));
  EXPECT_TRUE(grid.get_tile(2, 2, 0).has(tile_flag::near_river));
  EXPECT_FALSE(grid.get_tile(2, 2, 0).has(tile_flag::river_candidate));
  EXPECT_EQ(rivers.GetCell({3, 3}), (TLineCell{1, 4, 1, 0}));
  rivers.SetCellType({3, 3}, 0);
  EXPECT_FALSE(grid.get_tile(3, 3, 0).has(tile_flag::has_river));
  EXPECT_TRUE(grid.get_tile(3, 3, 0).has(tile_flag::near_river));
  // The seven map bytes carry the flips in the flag byte.
  unsigned char bytes[7];
  grid.get_tile(3, 3, 0).encode(bytes);
  EXPECT_EQ(bytes[3], 4);
  EXPECT_EQ(bytes[6], 1 << 2);
}

TEST(RandomMapAdapters, UndergroundViewAddressesLevelOne) {
  type_random_map grid(4, 4, 2);
  type_random_map underground(grid, 1);
  underground.SetTile({1, 2}, TTerrainTile{9, 5, 1, 0});
  EXPECT_EQ(grid.get_tile(1, 2, 1).terrain(), 9);
  EXPECT_EQ(grid.get_tile(1, 2, 0).terrain(), 8);
  EXPECT_EQ(underground.GetTile({1, 2}), (TTerrainTile{9, 5, 1, 0}));
}

// Outlines and rings -------------------------------------------------------------------------

TEST_F(PiecesTest, OutlineOfOneTileIsItsNeighboursClockwiseFromBelow) {
  type_object_template tmpl(&tables.types[0]);  // 1 x 1
  const std::vector<t_direction> expected = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
                                             {0, -1}, {1, -1}, {1, 0},  {1, 1}};
  const auto& outline = tmpl.trace_outline();
  ASSERT_EQ(outline.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(outline[i].dx, expected[i].dx);
    EXPECT_EQ(outline[i].dy, expected[i].dy);
  }
  TObjectType hollow = MakeType({.def = "hollow.def", .width = 2, .height = 2, .entrance = false});
  hollow.SetPassability(AllTilesMask & ~(TTileMask(1) << TObjectType::BitNumber(0, 1)));
  type_object_template upper(&hollow);
  EXPECT_TRUE(upper.trace_outline().empty());
}

// Water and land keep their own objects: on water only a group 0 type whose terrains name
// water, on land no such type; a visiting cell on obstacle area only when not strict; a
// tile of another zone never.
TEST_F(PiecesTest, FootprintsKeepWaterAndLandObjectsApart) {
  const struct {
    bool water;
    int group;
    bool waterType, entrance, obstacleArea, strict, otherZone, collides;
  } cases[] = {
      {false, 0, false, false, false, false, false, false}, {false, 0, true, false, false, false, false, true},
      {false, 3, true, false, false, false, false, false},  {true, 0, true, false, false, false, false, false},
      {true, 0, false, false, false, false, false, true},   {true, 3, true, false, false, false, false, true},
      {false, 0, false, true, true, false, false, false},   {false, 0, false, true, true, true, false, true},
      {false, 0, false, false, true, true, false, false},   {false, 0, false, false, false, false, true, true},
  };
  for (const auto& c : cases) {
    const TObjectType type = MakeType({.def = "piece.def", .objectClass = 6, .entrance = c.entrance,
                                       .terrains = c.waterType ? 1u << 8 | 1u << 2 : 1u << 2, .group = c.group});
    const type_object_template tmpl(&type);
    type_random_map grid(4, 4, 1);
    grid.SetTile({2, 2}, TTerrainTile{c.water ? 8 : 2, 0, 0, 0});
    type_tile& t = grid.get_tile(2, 2, 0);
    t.zone = c.otherZone ? 1 : 0;
    t.set_obstacle_area(c.obstacleArea);
    EXPECT_EQ(grid.footprint_collides(tmpl, 2, 2, 0, 0, c.strict), c.collides)
        << "water " << c.water << " group " << c.group << " water type " << c.waterType << " entrance " << c.entrance
        << " obstacle area " << c.obstacleArea << " strict " << c.strict << " other zone " << c.otherZone;
  }
}

TEST_F(PiecesTest, RingTestRefusesAnObjectThatCutsACorridor) {
  type_object_template tmpl(&tables.types[0]);
  type_random_map grid(9, 9, 1);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) grid.get_tile(x, y, 0).zone = 0;
  const auto& outline = tmpl.trace_outline();
  EXPECT_TRUE(grid.ring_is_open(outline, 4, 4, 0, false, 0, true, false));
  // Walls left and right of the column x = 4: the object would split it.
  for (int y = 0; y < 9; ++y) {
    grid.get_tile(3, y, 0).set(tile_flag::open, false);
    grid.get_tile(5, y, 0).set(tile_flag::open, false);
  }
  EXPECT_FALSE(grid.ring_is_open(outline, 4, 4, 0, false, 0, true, false));
}

TEST_F(PiecesTest, DistanceSearchGivesOtherZonesOnlyCrossingDistances) {
  type_random_map grid(6, 1, 1);
  for (int x = 0; x < 6; ++x) {
    grid.get_tile(x, 0, 0).zone = x < 3 ? 0 : 1;
    grid.get_tile(x, 0, 0).set_terrain(2);
    grid.get_tile(x, 0, 0).set_keep_clear(false);
  }
  grid.compute_distances(0, 0, 0, false);
  EXPECT_EQ(grid.get_tile(2, 0, 0).distance, 2);
  EXPECT_EQ(grid.get_tile(3, 0, 0).distance, kUnreached);
  EXPECT_EQ(grid.get_tile(3, 0, 0).crossing_distance, 12);
  EXPECT_EQ(grid.get_tile(3, 0, 0).reached_from_zone, 0);
  EXPECT_EQ(grid.get_tile(3, 0, 0).back_direction(), 4);
}

// Where a sea meets the ground of a zone it is not linked to, a ship must not land: the
// tiles round each water tile reached from that zone become obstacle area, the tiles two
// round lose keep-clear, and the water under the block takes the ground's terrain. A
// linked sea keeps its shore. Shores along the left column and the top row count too.
TEST_F(PiecesTest, ShoresOfZonesASeaIsNotLinkedToAreBlocked) {
  const int n = 36;
  const struct {
    const char* what;
    int landZone, terrain;
    bool linked;
    std::function<bool(int, int)> land;
  } cases[] = {
      {"sea on the right", 0, 0, false, [](int x, int) { return x < 18; }},
      {"sea in the left column", 1, 5, false, [](int x, int) { return x > 0; }},
      {"sea in the top row", 0, 2, false, [](int, int y) { return y > 0; }},
      {"linked sea", 0, 2, true, [](int x, int) { return x < 18; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    type_random_map_generator g(n, n, 1, 2, 2, 0, 0, 1, 3, nullptr, 2);
    type_template layout;
    g.zones.clear();
    for (int i = 0; i < 2; ++i) {
      auto d = std::make_unique<type_zone_definition>();
      d->id = i;
      auto z = std::make_unique<type_zone>(d.get());
      z->terrain = i == c.landZone ? c.terrain : kTerrainWater;
      layout.zones.push_back(std::move(d));
      g.zones.push_back(std::move(z));
    }
    if (c.linked) {
      type_zone_connection link;
      link.other = layout.zones[1].get();
      layout.zones[0]->connections.push_back(link);
      link.other = layout.zones[0].get();
      layout.zones[1]->connections.push_back(link);
    }
    type_random_map& grid = g.grid();
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        type_tile& t = grid.get_tile(x, y, 0);
        t.zone = static_cast<std::int8_t>(c.land(x, y) ? c.landZone : 1 - c.landZone);
        t.set_terrain(c.land(x, y) ? c.terrain : kTerrainWater);
        if (!c.land(x, y)) t.reached_from_zone = static_cast<std::int8_t>(c.landZone);
      }
    // Chebyshev distance to the nearest water tile that has ground beside it.
    std::vector<std::pair<int, int>> shores;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        bool shore = false;
        for (const t_direction& d : kDirections)
          shore |= !c.land(x, y) && grid.inside(x + d.dx, y + d.dy) && c.land(x + d.dx, y + d.dy);
        if (shore && !c.linked) shores.push_back({x, y});
      }
    auto fromShore = [&](int x, int y) {
      int best = 1000;
      for (const auto& [sx, sy] : shores) best = std::min(best, std::max(std::abs(sx - x), std::abs(sy - y)));
      return best;
    };
    g.block_unconnected_shores();
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const type_tile& t = grid.get_tile(x, y, 0);
        const int d = fromShore(x, y);
        SCOPED_TRACE(testing::Message() << x << "," << y);
        ASSERT_EQ(t.is_obstacle_area(), d <= 1);
        ASSERT_EQ(t.is_keep_clear(), d > 2);
        ASSERT_EQ(t.terrain(), c.land(x, y) || d <= 1 ? c.terrain : kTerrainWater);
      }
  }
}

// Underground, ground that no path keeps clear turns to rock, from the first row and column
// on; corridors kept clear keep their zone's terrain, and rock kept clear gets it back.
// (Terrain placement may widen a corridor by a tile, so its edges are not looked at.)
TEST_F(PiecesTest, TheUndergroundTurnsToRockWhereNoPathIsKeptClear) {
  const int n = 36;
  type_random_map_generator g(n, n, 2, 2, 2, 0, 0, 0, 3, nullptr, 2);
  type_template layout;
  g.zones.clear();
  auto d = std::make_unique<type_zone_definition>();
  d->id = 0;
  auto z = std::make_unique<type_zone>(d.get());
  z->level = 1;
  z->terrain = 7;
  layout.zones.push_back(std::move(d));
  type_random_map& grid = g.grid();
  auto rockKeptClear = [](int x, int y) { return x >= 5 && x < 8 && y >= 28 && y < 31; };
  auto keptClear = [&](int x, int y) {
    return (y >= 10 && y < 13) || (x >= 20 && x < 23) || rockKeptClear(x, y);
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      type_tile& t = grid.get_tile(x, y, 1);
      t.zone = 0;
      t.set_terrain(rockKeptClear(x, y) ? kTerrainRock : 7);
      t.set_keep_clear(keptClear(x, y));
      z->extend_bounds(x, y);
    }
  g.zones.push_back(std::move(z));
  g.carve_underground();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      bool edge = false;
      for (const t_direction& k : kDirections)
        edge |= !keptClear(x, y) && keptClear(x + k.dx, y + k.dy);
      if (!edge) {
        ASSERT_EQ(grid.get_tile(x, y, 1).terrain(), keptClear(x, y) ? 7 : kTerrainRock);
      }
      ASSERT_FALSE(grid.get_tile(x, y, 0).is_rock());
    }
}

// Templates -------------------------------------------------------------------------------------

// A request for a square map of one level with the given players.
t_template_request Request(int humans, int computers, int size = 72) {
  t_template_request r;
  r.width = r.height = size;
  r.humans = humans;
  r.computers = computers;
  return r;
}

TEST(Templates, SizeMeasureAndIslands) {
  const struct {
    int size, levels, water, measure;
  } cases[] = {{36, 1, 0, 1}, {72, 1, 0, 4}, {72, 1, 2, 2}, {36, 1, 2, 1}, {144, 2, 0, 32}};
  for (const auto& c : cases) {
    t_template_request r;
    r.width = r.height = c.size;
    r.levels = c.levels;
    r.water = c.water;
    EXPECT_EQ(template_size_measure(r), c.measure) << c.size << " " << c.water;
  }
}

TEST_F(PiecesTest, TemplateRowsReadAsTheTableSays) {
  TTableRows rows = TwoZoneTemplate("First");
  rows[3][31] = "x";   // town type 8
  rows[3][65] = "x";   // faction flag 8
  rows[3][55] = "S";
  rows[4][55] = "";
  for (int k = 0; k < 9; ++k) rows[3][67 + k] = std::to_string(100 + k);  // treasure low, high, density
  for (int t = 0; t < 8; ++t) rows[4][47 + t] = "";
  auto third = ZoneRow(3, 2, 5, -1, 0, 2);
  third[9] = "2";  // only with two or more humans
  AddConnection(third, 1, 3, 100);
  rows.push_back(third);
  for (int format : {0, 2}) {
    SCOPED_TRACE(format);
    t_template_request r = Request(1, 1, 36);
    r.map_format = format;
    auto templates = parse_templates(rows, r);
    ASSERT_EQ(templates.size(), 1u);
    const type_template& t = *templates[0];
    EXPECT_EQ(t.name, "First");
    ASSERT_EQ(t.zones.size(), 2u) << "the third zone needs two humans";
    EXPECT_EQ(t.zones[0]->town_types[8], format != 0);
    EXPECT_EQ(t.zones[0]->monster_factions[8], format != 0);
    EXPECT_EQ(t.zones[0]->monster_strength, 4);
    EXPECT_EQ(t.zones[1]->monster_strength, 3);
    EXPECT_TRUE(t.zones[1]->terrains[0]) << "no terrain flag gives dirt";
    EXPECT_EQ(t.zones[1]->id, 1);
    EXPECT_EQ(t.zones[0]->connections.size(), 1u) << "the connection to the left-out zone is ignored";
    EXPECT_EQ(t.zones[1]->find_connection(0)->value, 3000);
    for (int k = 0; k < 3; ++k) {
      const type_treasure_class& treasure = t.zones[0]->treasure[k];
      EXPECT_EQ(treasure.low, 100 + 3 * k);
      EXPECT_EQ(treasure.high, 101 + 3 * k);
      EXPECT_EQ(treasure.density, 102 + 3 * k);
    }
  }
  // A size range that excludes the map drops the template.
  t_template_request big;
  big.width = big.height = 144;
  big.levels = 2;
  rows[3][2] = "16";
  EXPECT_TRUE(parse_templates(rows, big).empty());
}

// A zone row that stops right after the treasure columns is whole; the zone's town type
// is drawn among its flagged types only.
TEST(Templates, AZoneRowEndingAfterItsTreasureIsWholeAndDrawsOnlyFlaggedTownTypes) {
  TTableRows rows = TwoZoneTemplate();
  auto& row = rows[4];
  for (int t = 0; t < 9; ++t) row[23 + t] = t == 2 || t == 6 ? "x" : "";
  row.resize(76);
  const t_template_request r = Request(1, 1, 36);
  auto templates = parse_templates(rows, r);
  ASSERT_EQ(templates.size(), 1u);
  ASSERT_EQ(templates[0]->zones.size(), 2u) << "a row of 76 cells is a whole zone row";
  const type_zone_definition& z = *templates[0]->zones[1];
  std::set<int> drawn;
  SeedRand(3);
  for (int k = 0; k < 60; ++k) drawn.insert(z.pick_town_type());
  EXPECT_EQ(drawn, (std::set<int>{2, 6}));
  type_zone_definition none;
  EXPECT_EQ(none.pick_town_type(), -1);
}

// A row of fewer than two cells between templates (a stray note, a line with nothing
// on it) starts no template and is passed over.
TEST(Templates, ShortRowsBetweenTemplatesArePassedOver) {
  TTableRows rows = TwoZoneTemplate("A");
  const TTableRows second = TwoZoneTemplate("B");
  rows.insert(rows.begin() + 3, std::vector<std::string>{});
  rows.push_back({"note"});
  rows.insert(rows.end(), second.begin() + 3, second.end());
  const auto templates = parse_templates(rows, Request(1, 1, 36));
  ASSERT_EQ(templates.size(), 2u);
  EXPECT_EQ(templates[0]->name, "A");
  EXPECT_EQ(templates[1]->name, "B");
  EXPECT_EQ(templates[1]->zones.size(), 2u);
}

// A template is offered for a map whose size measure lies within its range, both ends
// included (36 by 36 on one level measures 1, 72 by 72 on two levels 8).
TEST(Templates, SizeRangesIncludeTheirEnds) {
  const struct {
    const char *smallest, *largest;
    int size, levels;
    bool offered;
  } cases[] = {{"1", "1", 36, 1, true},  {"2", "8", 36, 1, false}, {"8", "8", 72, 2, true},
               {"1", "7", 72, 2, false}, {"9", "32", 72, 2, false}, {"0", "0", 36, 1, false}};
  for (const auto& c : cases) {
    TTableRows rows = TwoZoneTemplate();
    rows[3][1] = c.smallest;
    rows[3][2] = c.largest;
    t_template_request r = Request(1, 1, c.size);
    r.levels = c.levels;
    EXPECT_EQ(parse_templates(rows, r).size(), c.offered ? 1u : 0u)
        << c.smallest << "-" << c.largest << " for " << c.size << "x" << c.levels;
  }
}

// A zone or connection row holds for the players of a request within its bounds, the
// bounds themselves included (two humans and one computer here).
TEST(Templates, PlayerBoundsOfZonesAndConnectionsIncludeTheirEnds) {
  const struct {
    int column;
    const char* value;
    bool kept;
  } cases[] = {{9, "2", true},  {9, "3", false},  {10, "2", true},  {10, "1", false},
               {11, "3", true}, {11, "4", false}, {12, "3", true},  {12, "2", false},
               {81, "2", true}, {81, "3", false}, {82, "2", true},  {82, "1", false},
               {83, "3", true}, {83, "4", false}, {84, "3", true},  {84, "2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " holding " << c.value);
    TTableRows rows = TwoZoneTemplate();
    auto third = ZoneRow(3, 2, 5, -1, -1, 2);
    AddConnection(third, 1, 3, 700);
    third[c.column] = c.value;
    rows.push_back(third);
    rows.push_back(ZoneRow(4, 1, 5, 2, -1, 2));  // the computer's start
    const t_template_request r = Request(2, 1, 36);
    auto templates = parse_templates(rows, r);
    ASSERT_EQ(templates.size(), 1u);
    const type_template& t = *templates[0];
    if (c.column < 76) {
      EXPECT_EQ(t.zones.size(), c.kept ? 4u : 3u);
    } else {
      ASSERT_EQ(t.zones.size(), 4u);
      const type_zone_connection* link = t.zones[0]->find_connection(2);
      EXPECT_EQ(link != nullptr, c.kept);
      EXPECT_EQ(t.zones[2]->find_connection(0) != nullptr, c.kept);
      if (link) {
        EXPECT_EQ(link->value, 700);
      }
    }
  }
}

// A zone's start cell holds positions 1 to 8; blank or below 1 is a zone of no player,
// whose towns stay neutral.
TEST(Templates, AStartCellBlankOrBelowOneGivesNoStartPosition) {
  const struct {
    const char* cell;
    int position;
  } cases[] = {{"", -1}, {"0", -1}, {"-3", -1}, {"1", 0}, {"8", 7}};
  for (const auto& c : cases) {
    TTableRows rows = TwoZoneTemplate();
    auto third = ZoneRow(3, 2, 5, -1, -1, 2);
    third[13] = c.cell;
    rows.push_back(third);
    auto templates = parse_templates(rows, Request(1, 1, 36));
    ASSERT_EQ(templates.size(), 1u);
    ASSERT_EQ(templates[0]->zones.size(), 3u);
    EXPECT_EQ(templates[0]->zones[2]->start_position, c.position) << "start cell \"" << c.cell << "\"";
  }
}

// Every numeric cell of a zone and connection row holds a value of its own, and the
// flags an uneven pattern, so that a cell read into a neighbour's field shows.
TEST(Templates, EachCellOfAZoneAndConnectionRowLandsInItsField) {
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  auto zone = ZoneRow(1, 0, 10, 0, 0, 2);
  zone[0] = "Cells";
  zone[1] = "0";
  zone[2] = "40";
  zone[5] = "x";  // kinds 0 and 1 marked: the last one counts
  zone[8] = "77";
  zone[9] = "1";
  zone[10] = "6";
  zone[11] = "2";
  zone[12] = "7";
  zone[13] = "3";
  for (int c = 14; c <= 21; ++c) zone[c] = std::to_string(100 + c);
  for (int c = 32; c <= 45; ++c) zone[c] = std::to_string(100 + c);
  for (int c = 67; c <= 75; ++c) zone[c] = std::to_string(100 + c);
  zone[22] = "x";
  zone[46] = "x";
  zone[56] = "";
  for (int t = 0; t < 9; ++t) zone[23 + t] = t % 3 == 1 ? "x" : "";
  for (int t = 0; t < 8; ++t) zone[47 + t] = t % 3 == 2 ? "x" : "";
  for (int f = 0; f < 10; ++f) zone[57 + f] = f % 4 == 1 ? "x" : "";
  AddConnection(zone, 1, 2, 4321);
  zone[79] = "x";
  zone[81] = "1";
  zone[82] = "5";
  zone[83] = "2";
  zone[84] = "6";
  rows.push_back(zone);
  auto other = ZoneRow(2, 0, 10, 1, 1, 0);
  other[56] = "x";
  other[80] = "x";
  AddConnection(other, 2, 1, 99);
  other[79] = "";
  rows.push_back(other);
  rows.push_back(ZoneRow(3, kZoneJunction, 10, -1, -1, 0));

  const t_template_request r = Request(1, 1);
  auto templates = parse_templates(rows, r);
  ASSERT_EQ(templates.size(), 1u);
  const type_template& t = *templates[0];
  EXPECT_EQ(t.smallest_size, 0);
  EXPECT_EQ(t.largest_size, 40);
  ASSERT_EQ(t.zones.size(), 3u);
  const type_zone_definition& z = *t.zones[0];
  EXPECT_EQ(z.kind, kZoneComputerStart);
  EXPECT_EQ(t.zones[1]->kind, kZoneHumanStart);
  EXPECT_EQ(t.zones[2]->kind, kZoneJunction);
  EXPECT_EQ(z.size, 77);
  EXPECT_EQ(z.min_humans, 1);
  EXPECT_EQ(z.max_humans, 6);
  EXPECT_EQ(z.min_players, 2);
  EXPECT_EQ(z.max_players, 7);
  EXPECT_EQ(z.start_position, 2);
  EXPECT_EQ(z.player_towns, 114);
  EXPECT_EQ(z.player_castles, 115);
  EXPECT_EQ(z.player_town_density, 116);
  EXPECT_EQ(z.player_castle_density, 117);
  EXPECT_EQ(z.neutral_towns, 118);
  EXPECT_EQ(z.neutral_castles, 119);
  EXPECT_EQ(z.neutral_town_density, 120);
  EXPECT_EQ(z.neutral_castle_density, 121);
  EXPECT_TRUE(z.towns_of_one_type);
  EXPECT_FALSE(t.zones[1]->towns_of_one_type);
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(z.town_types[k], k % 3 == 1) << "town type " << k;
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(z.mines[k], 132 + k) << "mine " << k;
    EXPECT_EQ(z.mine_densities[k], 139 + k) << "mine " << k;
  }
  EXPECT_TRUE(z.terrain_matches_town);
  EXPECT_FALSE(t.zones[1]->terrain_matches_town);
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(z.terrains[k], k % 3 == 2) << "terrain " << k;
  EXPECT_FALSE(z.monsters_match_town);
  EXPECT_TRUE(t.zones[1]->monsters_match_town);
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(z.monster_factions[k], k % 4 == 1) << "faction " << k;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(z.treasure[k].low, 167 + 3 * k) << "treasure " << k;
    EXPECT_EQ(z.treasure[k].high, 168 + 3 * k) << "treasure " << k;
    EXPECT_EQ(z.treasure[k].density, 169 + 3 * k) << "treasure " << k;
  }
  // Both rows connect the two zones; each side holds both links, in row order.
  ASSERT_EQ(z.connections.size(), 2u);
  const type_zone_connection& c = z.connections[0];
  EXPECT_EQ(c.other, t.zones[1].get());
  EXPECT_EQ(c.value, 4321);
  EXPECT_TRUE(c.wide);
  EXPECT_FALSE(c.border_guard);
  EXPECT_EQ(c.min_humans, 1);
  EXPECT_EQ(c.max_humans, 5);
  EXPECT_EQ(c.min_players, 2);
  EXPECT_EQ(c.max_players, 6);
  const type_zone_connection& d = z.connections[1];
  EXPECT_EQ(d.value, 99);
  EXPECT_FALSE(d.wide);
  EXPECT_TRUE(d.border_guard);
  ASSERT_EQ(t.zones[1]->connections.size(), 2u);
  EXPECT_EQ(t.zones[1]->connections[0].other, &z);
  EXPECT_EQ(t.zones[1]->connections[0].value, 4321);
}

TEST(Templates, StrengthLetters) {
  const struct {
    const char* cell;
    int strength;
  } cases[] = {{"none", 0}, {"Weak", 2}, {"strong", 4}, {"S", 4}, {"average", 3}, {"", 3}, {"x", 3}};
  for (const auto& c : cases) {
    TTableRows rows(3);
    auto row = ZoneRow(1, 0, 10, 0, 0, 2);
    row[0] = "T";
    row[1] = "0";
    row[2] = "40";
    row[55] = c.cell;
    rows.push_back(row);
    const t_template_request r = Request(1, 0);
    auto templates = parse_templates(rows, r);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0]->zones[0]->monster_strength, c.strength) << c.cell;
  }
}

// Triangulation -------------------------------------------------------------------------------

// Two zones alone on a level each keep their own cell, also when the border between
// them leaves the map at a point the clipping computes a hair short of the edge.
TEST_F(PiecesTest, EachZoneOfALevelFillsItsOwnCell) {
  const struct {
    int size, x0, y0, x1, y1;
  } cases[] = {{108, 66, 82, 36, 43}, {108, 36, 43, 66, 82}, {72, 20, 36, 52, 36}, {36, 18, 8, 18, 28}};
  set_generator_clock([] { return 5421u; });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << ": (" << c.x0 << ", " << c.y0 << ") (" << c.x1 << ", " << c.y1 << ")");
    type_random_map_generator g(c.size, c.size, 1, 2, 2, 0, 0, 0, 3, nullptr, 2);
    type_template layout;
    g.zones.clear();
    for (int i = 0; i < 2; ++i) {
      auto d = std::make_unique<type_zone_definition>();
      d->id = i;
      d->kind = kZoneHumanStart;
      d->size = 22;
      auto z = std::make_unique<type_zone>(d.get());
      z->x = i == 0 ? c.x0 : c.x1;
      z->y = i == 0 ? c.y0 : c.y1;
      z->scaled_size = 22;
      z->placed = true;
      layout.zones.push_back(std::move(d));
      g.zones.push_back(std::move(z));
    }
    g.lay_out_level(layout, 0);
    int tiles[2] = {};
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.size; ++x) {
        // Loops of a jagged border may enclose a pocket of no zone.
        const int zone = g.grid().get_tile(x, y, 0).zone;
        if (zone == 0 || zone == 1)
          ++tiles[zone];
      }
    EXPECT_EQ(g.grid().get_tile(c.x0, c.y0, 0).zone, 0);
    EXPECT_EQ(g.grid().get_tile(c.x1, c.y1, 0).zone, 1);
    EXPECT_GT(tiles[0], c.size * c.size / 4);
    EXPECT_GT(tiles[1], c.size * c.size / 4);
  }
  set_generator_clock(nullptr);
}

TEST(Triangulation, CircumcentreTruncatesTowardsZero) {
  int cx, cy;
  type_delaunay::circumcentre(0, 0, 10, 0, 0, 10, cx, cy);
  EXPECT_EQ(cx, 5);
  EXPECT_EQ(cy, 5);
}

TEST(Triangulation, DuplicateSitesAreIgnoredAndEveryRealTriangleGetsAVertex) {
  type_delaunay d;
  type_zone_definition def;
  type_zone a(&def), b(&def), c(&def);
  d.insert_site(10, 10, &a);
  const std::size_t edges = d.edges().size();
  d.insert_site(10, 10, &b);
  d.insert_site(-200, -200, &b);
  EXPECT_EQ(d.edges().size(), edges);
  d.insert_site(50, 10, &b);
  d.insert_site(30, 40, &c);
  d.compute_voronoi_vertices();
  bool found = false;
  for (const auto& e : d.edges())
    if (e->data && e->vx == 30 && e->vy >= 15 && e->vy <= 20) found = true;
  EXPECT_TRUE(found) << "the circumcentre of the three sites";
  for (const auto& e : d.edges()) {
    if (e->data) {
      EXPECT_NE(e->vx, -1);
    }
  }
}

// Guards and treasure ---------------------------------------------------------------------------

// A pile's guard stands beside the entrance of one of its objects, barring the way in,
// not anywhere on the ring around the pile (a mine here, its body wider than its entrance).
TEST_F(PiecesTest, APilesGuardStandsBesideAnEntranceOfThePile) {
  const TObjectType *mineType = nullptr, *monsterType = nullptr;
  for (const TObjectType& t : tables.types) {
    if (t.GetDefName() == "mine0.def") mineType = &t;
    if (t.GetDefName() == "mon0.def") monsterType = &t;
  }
  ASSERT_TRUE(mineType && monsterType);
  type_object_template mine(mineType), monster(monsterType);
  ASSERT_EQ(mine.width(), 2);
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    SeedRand(seed);
    type_object_group group;
    group.add(new type_object(&mine), 8, 8);
    group.compute_bounds();
    ASSERT_TRUE(group.place_guard(new type_object(&monster)));
    const type_object& guard = *group.objects.back();
    EXPECT_LE(std::max(std::abs(guard.entrance_x() - 8), std::abs(guard.entrance_y() - 8)), 1)
        << "guard at " << guard.entrance_x() << "," << guard.entrance_y();
  }
}

TEST_F(PiecesTest, GuardValuesFollowTheTable) {
  type_random_map_generator gen(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, 2);
  EXPECT_EQ(gen.guard_value(2500, 3), 0) << "1500 is below 2000";
  EXPECT_EQ(gen.guard_value(10000, 3), (10000 - 1000) * 4 / 4 + (10000 - 7500) * 4 / 4);
  EXPECT_EQ(gen.guard_value(100000, 0), 0);
  type_zone_definition def;
  type_zone zone(&def);
  def.monster_strength = 0;
  EXPECT_EQ(gen.zone_guard_value(zone, 100000), 0);
  def.monster_strength = 2;
  gen.monster_strength = 2;  // index 1
  EXPECT_EQ(gen.zone_guard_value(zone, 10000), gen.guard_value(10000, 1));
  def.monster_strength = 4;
  gen.monster_strength = 4;  // index 5
  EXPECT_EQ(gen.zone_guard_value(zone, 10000), gen.guard_value(10000, 5));
}

TEST_F(PiecesTest, BlackBoxCreatureCountsRound) {
  const struct {
    int level, worth, count;
  } cases[] = {{4, 1600, 10}, {2, 700, 12}, {0, 350, 15}, {1, 100, 70}, {0, 0, 0},
               {1, 95, 70}, {0, 700, 8}, {0, 1000, 5}};
  for (const auto& c : cases) {
    int creature = -1;
    for (int k = 0; k < CreatureCount && creature < 0; ++k)
      if (CreatureTraits[k].level == c.level) creature = k;
    ASSERT_GE(creature, 0);
    CreatureTraits[creature].values2[0] = c.worth;
    EXPECT_EQ(type_black_box_creature_def(creature).count, c.count) << c.level << " " << c.worth;
  }
}

// A box of creatures, or a dwelling, is offered only in a zone of its creatures' town, and
// is worth more by the share of the map's towns that are of that town, for the first town
// type too (a dwelling also by half its creature's worth per such town).
TEST_F(PiecesTest, CreatureTreasureIsWorthMoreWhereItsTownIsCommon) {
  type_random_map_generator gen(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, 2);
  type_zone_definition def;
  type_zone zone(&def);
  for (int town : {0, 8}) {
    SCOPED_TRACE(testing::Message() << "town " << town);
    int creature = -1;
    for (int k = 0; k < CreatureCount && creature < 0; ++k)
      if (CreatureTraits[k].townType == town && creature_worth(k) > 0) creature = k;
    ASSERT_GE(creature, 0);
    const type_black_box_creature_def box(creature);
    ASSERT_GT(box.count, 0);
    const long long n = static_cast<long long>(creature_worth(creature)) * box.count;
    int subclass = 0;
    while (subclass < 80 && (!IsValidCreature(dwelling_creature(subclass)) ||
                             CreatureTraits[dwelling_creature(subclass)].townType != town))
      ++subclass;
    ASSERT_LT(subclass, 80);
    const type_map_dwelling_def dwelling(subclass, 10);
    const long long worth = creature_worth(dwelling_creature(subclass));
    const long long d = creature_dwelling_factor(dwelling_creature(subclass)) * worth;
    gen.towns_by_type.fill(0);
    gen.towns_by_type[static_cast<std::size_t>(town)] = 1;
    gen.towns_total = 4;
    zone.resolved_town_type = town;
    EXPECT_EQ(box.value(zone, gen), n + n / 4);
    EXPECT_EQ(dwelling.value(zone, gen), d + d / 4 + worth / 2);
    zone.resolved_town_type = (town + 1) % 9;
    EXPECT_EQ(box.value(zone, gen), -1);
    EXPECT_EQ(dwelling.value(zone, gen), -1);
  }
}

// Each kind of box holds what its definition gives: the creatures and their count, the
// experience, the gold, or the spells of its levels and schools (the highest level first).
TEST_F(PiecesTest, EachKindOfBoxHoldsWhatItsDefinitionGives) {
  type_random_map_generator gen(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, 2);
  type_zone_definition def;
  type_zone zone(&def);
  const TObjectType* boxType = nullptr;
  for (const TObjectType& t : tables.types)
    if (t.GetObjectClass() == 6) boxType = &t;
  ASSERT_TRUE(boxType);
  type_object_template tmpl(boxType);
  auto open = [&](const type_treasure_def& d) {
    std::unique_ptr<type_object> made(d.create_object(&tmpl, gen, zone));
    auto* box = dynamic_cast<type_black_box*>(made.get());
    if (box) made.release();
    return std::unique_ptr<type_black_box>(box);
  };
  int creature = -1;
  for (int k = 0; k < CreatureCount && creature < 0; ++k)
    if (creature_worth(k) > 0 && CreatureTraits[k].level >= 0) creature = k;
  ASSERT_GE(creature, 0);
  const type_black_box_creature_def creatures(creature);
  ASSERT_GT(creatures.count, 0);
  auto box = open(creatures);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->creature, creature);
  EXPECT_EQ(box->creature_count, creatures.count);
  box = open(type_black_box_experience_def(4000, 1, 5000));
  ASSERT_TRUE(box);
  EXPECT_EQ(box->experience, 5000);
  EXPECT_EQ(box->creature, -1);
  box = open(type_black_box_gold_def(4000, 1, 2500));
  ASSERT_TRUE(box);
  EXPECT_EQ(box->resources[6], 2500);
  // Levels 1 and 2 of schools 1 and 2 are kept; another school, level 3, no school, the
  // excluded flag and the spells from 70 on (none of a box) are not.
  const struct {
    int spell, level, schools, flags;
  } spellRows[] = {{11, 1, 1, 0}, {12, 2, 2, 0}, {13, 2, 4, 0}, {14, 3, 1, 0},
                   {15, 1, 0, 0}, {16, 2, 2, 32}, {70, 1, 1, 0}};
  std::vector<TSpellTraits> kept;
  for (const auto& r : spellRows) {
    kept.push_back(SpellTraits[r.spell]);
    SpellTraits[r.spell].level = r.level;
    SpellTraits[r.spell].schools = r.schools;
    SpellTraits[r.spell].flags = r.flags;
  }
  box = open(type_black_box_spells_def(4000, 1, 1, 2, 3));
  for (std::size_t k = 0; k < kept.size(); ++k) SpellTraits[spellRows[k].spell] = kept[k];
  ASSERT_TRUE(box);
  EXPECT_EQ(box->spells, (std::vector<int>{12, 11}));
}

// A spell scroll holds a spell of its level that belongs to a school and is not excluded;
// a level with no such spell gives no scroll.
TEST_F(PiecesTest, SpellScrollsHoldASpellOfTheirLevel) {
  type_random_map_generator gen(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, 2);
  type_zone_definition def;
  type_zone zone(&def);
  type_object_template tmpl(&tables.types[0]);
  const auto kept = SpellTraits;
  for (TSpellTraits& t : SpellTraits) t.level = 0;
  const struct {
    int spell, level, schools, flags;
  } spellRows[] = {{20, 4, 1, 0}, {21, 4, 8, 32}, {22, 4, 0, 0}, {23, 3, 2, 0}, {24, 5, 0, 0}, {25, 5, 4, 32}};
  for (const auto& r : spellRows) {
    SpellTraits[r.spell].level = r.level;
    SpellTraits[r.spell].schools = r.schools;
    SpellTraits[r.spell].flags = r.flags;
  }
  std::map<int, std::set<int>> drawn;  // level: spells
  for (int level = 3; level <= 5; ++level)
    for (int k = 0; k < 20; ++k) {
      std::unique_ptr<type_object> made(type_spell_scroll_def(level, 1000).create_object(&tmpl, gen, zone));
      if (const auto* scroll = dynamic_cast<const type_spell_scroll*>(made.get())) drawn[level].insert(scroll->spell);
      else EXPECT_EQ(made, nullptr);
    }
  SpellTraits = kept;
  EXPECT_EQ(drawn, (std::map<int, std::set<int>>{{3, {23}}, {4, {20}}}));
}

TEST_F(PiecesTest, AverageGroupIsTheMeanOfItsTwoCellsWhateverTheirSize) {
  // Both columns are cells of the creature table: any int may come in.
  const struct {
    int low, high, average;
  } cases[] = {{10, 21, 15}, {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MIN, 0}};
  const TCreatureTraits kept = CreatureTraits[0];
  for (const auto& c : cases) {
    CreatureTraits[0].values2[8] = c.low;
    CreatureTraits[0].values2[9] = c.high;
    EXPECT_EQ(creature_average_group(0), c.average) << c.low << " " << c.high;
  }
  CreatureTraits[0] = kept;
}

// A seer's hut quest is offered only on its own hut's turn and only while quests last;
// then it is worth its value.
TEST_F(PiecesTest, QuestsAreOfferedOnlyOnTheirHutsTurnWhileQuestsLast) {
  type_random_map_generator gen(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, 2);
  type_zone_definition def;
  type_zone zone(&def);
  const type_quest_gold_def gold(1, 4000, 2500);
  const type_quest_experience_def experience(1, 3000, 1500);
  const struct {
    int turn;
    bool runningOut, offered;
  } cases[] = {{1, false, true}, {0, false, false}, {2, false, false}, {1, true, false}};
  for (const auto& c : cases) {
    gen.seer_hut_turn = c.turn;
    gen.quests_running_out = c.runningOut;
    EXPECT_EQ(gold.value(zone, gen), c.offered ? 4000 : -1) << c.turn << " " << c.runningOut;
    EXPECT_EQ(experience.value(zone, gen), c.offered ? 3000 : -1) << c.turn << " " << c.runningOut;
  }
}

TEST_F(PiecesTest, DwellingValueStaysInRangeWhateverTheCreatureCells) {
  // Worth and dwelling factor are cells of the creature table: any int may come in.
  // A negative value means "not offered", a large one is capped.
  int subclass = 0;
  while (CreatureTraits[dwelling_creature(subclass)].townType < 0) ++subclass;
  const int creature = dwelling_creature(subclass);
  const int town = CreatureTraits[creature].townType;
  type_random_map_generator gen(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, 2);
  gen.towns_by_type[town] = 3;
  gen.towns_total = 5;
  type_zone_definition def;
  type_zone zone(&def);
  zone.resolved_town_type = town;
  const type_map_dwelling_def dwelling(subclass, 10);
  const struct {
    int worth, factor;
    bool offered;
    int value;
  } cases[] = {{100, 10, true, 1000 + 600 + 150},
               {INT_MAX, INT_MAX, true, 1000000000},
               {INT_MIN, INT_MIN, true, 1000000000},
               {INT_MAX, INT_MIN, false, 0},
               {INT_MIN, 1, false, 0},
               {-100, 10, false, 0}};
  const TCreatureTraits kept = CreatureTraits[creature];
  for (const auto& c : cases) {
    CreatureTraits[creature].values2[0] = c.worth;
    CreatureTraits[creature].values2[1] = c.factor;
    const int value = dwelling.value(zone, gen);
    if (c.offered)
      EXPECT_EQ(value, c.value) << c.worth << " " << c.factor;
    else
      EXPECT_LT(value, 0) << c.worth << " " << c.factor;
  }
  CreatureTraits[creature] = kept;
}

TEST_F(PiecesTest, PrisonsStopWhenEveryHeroIsTaken) {
  type_random_map_generator gen(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, 0);
  for (int h = 0; h < 127; ++h) gen.hero_unavailable[h] = 1;
  gen.hero_unavailable[127] = 0;
  EXPECT_EQ(gen.pick_free_hero(), 127);
  EXPECT_EQ(gen.pick_free_hero(), -1) << "format 0 has heroes 0-127 only";
  // The later formats take heroes 0-144, whatever the heroes after them.
  for (int format : {1, 2}) {
    type_random_map_generator later(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, format);
    for (int h = 0; h < 144; ++h) later.hero_unavailable[h] = 1;
    for (int h = 145; h < HeroCount; ++h) later.hero_unavailable[h] = 0;
    EXPECT_EQ(later.pick_free_hero(), 144) << format;
    EXPECT_EQ(later.pick_free_hero(), -1) << format;
  }
}

// Object records -------------------------------------------------------------------------------

TEST_F(PiecesTest, ObjectRecordsFollowTheFormat) {
  type_object_template tmpl(&tables.types[0]);
  tmpl.type_index = 7;
  const struct {
    int format;
    int experience;
    std::size_t size;
  } heroes[] = {{2, 0, 12 + 4 + 3 + 1 + 6 + 2 + 2 + 16}, {2, 5, 12 + 4 + 3 + 5 + 6 + 2 + 2 + 16},
                {1, 0, 12 + 4 + 3 + 4 + 6 + 2 + 1 + 16}, {0, 0, 12 + 3 + 4 + 6 + 16}};
  for (const auto& h : heroes) {
    type_hero hero(&tmpl, nullptr, 9, 3, h.experience);
    TMemoryFile file;
    t_file_writer writer(file);
    hero.write(writer, h.format);
    EXPECT_EQ(file.bytes.size(), h.size) << h.format << " " << h.experience;
    EXPECT_EQ(file.bytes[3], 7);
  }
  type_black_box box(&tmpl);
  box.creature = 20;
  box.creature_count = 5;
  for (int format : {0, 1}) {
    TMemoryFile file;
    t_file_writer writer(file);
    box.write(writer, format);
    EXPECT_EQ(file.bytes.size(), 12u + 1 + 4 + 4 + 2 + 28 + 4 + 2 + 1 + 1 + (format ? 2 : 1) + 2 + 8);
  }
  type_seer_hut hut(&tmpl);
  hut.quest_artifact = 12;
  hut.reward_creature = 40;
  hut.creature_count = 3;
  TMemoryFile file0, file2;
  t_file_writer w0(file0), w2(file2);
  hut.write(w0, 0);
  hut.write(w2, 2);
  EXPECT_EQ(file0.bytes.size(), 12u + 1 + 1 + 1 + 2 + 2);
  EXPECT_EQ(file2.bytes.size(), 12u + 1 + 1 + 2 + 4 + 12 + 1 + 2 + 2 + 2);
  // Each reward kind of a hut, in the oldest format and a later one: its code, then what
  // it gives, then two bytes of padding.
  const struct {
    int format;
    int experience, resourceAmount, creature;
    std::string reward;  // the bytes from the reward's code on
  } rewards[] = {
      {0, 900, 0, -1, std::string("\x01\x84\x03\x00\x00\x00\x00", 7)},
      {2, 900, 0, -1, std::string("\x01\x84\x03\x00\x00\x00\x00", 7)},
      {0, 0, 2500, -1, std::string("\x05\x06\xc4\x09\x00\x00\x00\x00", 8)},
      {2, 0, 2500, -1, std::string("\x05\x06\xc4\x09\x00\x00\x00\x00", 8)},
      {0, 0, 0, 40, std::string("\x0a\x28\x03\x00\x00\x00", 6)},
      {2, 0, 0, 40, std::string("\x0a\x28\x00\x03\x00\x00\x00", 7)},
  };
  for (const auto& r : rewards) {
    type_seer_hut reward_hut(&tmpl);
    reward_hut.quest_artifact = 12;
    reward_hut.experience_reward = r.experience;
    if (r.resourceAmount) {
      reward_hut.reward_resource = 6;
      reward_hut.resource_amount = r.resourceAmount;
    }
    reward_hut.reward_creature = r.creature;
    reward_hut.creature_count = 3;
    TMemoryFile file;
    t_file_writer writer(file);
    reward_hut.write(writer, r.format);
    const std::size_t quest = r.format ? 1 + 1 + 2 + 4 + 12 : 1;
    ASSERT_EQ(file.bytes.size(), 12 + quest + r.reward.size()) << r.format << " " << int(r.reward[0]);
    EXPECT_EQ(file.bytes.substr(12 + quest), r.reward) << r.format << " " << int(r.reward[0]);
  }
  // A prison's hero belongs to no one, patrols nowhere and keeps the default sex.
  for (int format : {0, 1, 2}) {
    type_hero hero(&tmpl, nullptr, 9, 3, 0);
    TMemoryFile file;
    t_file_writer writer(file);
    hero.write(writer, format);
    const std::size_t owner = format ? 16 : 12, patrol = owner + 3 + (format == 2 ? 1 : 4) + 5;
    EXPECT_EQ(static_cast<unsigned char>(file.bytes[owner]), 255) << format;
    EXPECT_EQ(file.bytes[owner + 1], 3) << format;
    EXPECT_EQ(static_cast<unsigned char>(file.bytes[patrol]), 255) << format;
    if (format >= 1) {
      EXPECT_EQ(static_cast<unsigned char>(file.bytes[patrol + 2]), 255) << format << " default sex";
    }
  }
  type_witch_hut witch(&tmpl);
  TMemoryFile fw;
  t_file_writer ww(fw);
  witch.write(ww, 0);
  EXPECT_EQ(fw.bytes.size(), 12u) << "format 0 has no skill set";
  // Towns, witch huts and monsters in each format: a town's owner and fort, and its
  // alignment byte from format 2 on; a witch hut's skill set and a monster's identifier
  // from format 1 on; a monster's count, disposition and two bytes of padding.
  const struct {
    int format;
    std::size_t town, owner, witch, monster;
  } sizes[] = {{0, 34, 12, 12, 20}, {1, 47, 16, 16, 24}, {2, 48, 16, 16, 24}};
  for (const auto& z : sizes) {
    type_monster monster(&tmpl, 5, 260);
    TMemoryFile fm;
    t_file_writer wm(fm);
    monster.write(wm, z.format);
    ASSERT_EQ(fm.bytes.size(), z.monster) << z.format;
    EXPECT_EQ(fm.bytes.substr(z.owner), std::string("\x04\x01\x03\x00\x00\x00\x00\x00", 8)) << z.format;
    type_town town(&tmpl, 4, 2, true);
    TMemoryFile ft, fh;
    t_file_writer wt(ft), wh(fh);
    town.write(wt, z.format);
    ASSERT_EQ(ft.bytes.size(), z.town) << z.format;
    EXPECT_EQ(ft.bytes[z.owner], 2) << z.format;
    EXPECT_EQ(ft.bytes[z.owner + 5], 1) << z.format << " fort";
    if (z.format >= 2) {
      EXPECT_EQ(static_cast<unsigned char>(ft.bytes[z.town - 4]), 255) << "no alignment";
    }
    type_witch_hut hut(&tmpl);
    hut.write(wh, z.format);
    EXPECT_EQ(fh.bytes.size(), z.witch) << z.format;
  }
}

TEST(MapTexts, DescriptionAndTeams) {
  TTextLines towns;
  for (int t = 0; t < 9; ++t) towns.push_back("Town type " + std::to_string(t + 1));
  ParseTownTypeTexts(towns, "Random", {}, TTextLines(14, "Generic"));
  const unsigned char humans[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  const int choices[8] = {-1, 3, -1, -1, -1, -1, -1, -1};
  const std::string text = random_map_description("Pair", 77, 72, 2, 1, 1, 2, 3, 1, humans, choices);
  EXPECT_EQ(text,
            "Map created by the Random Map Generator.  Template was Pair, Random seed was 77, size 72, "
            "levels 2, humans 1, computers 1, water islands, monsters 3, first expansion map, red is "
            "human, blue town choice is Town type 4");
  SeedRand(5);
  const bool flags[8] = {true, true, true, false, false, false, false, false};
  unsigned char teams[8] = {};
  distribute_teams(2, 3, 0, flags, teams);
  int sizes[2] = {};
  for (int p = 0; p < 3; ++p) ++sizes[teams[p]];
  EXPECT_EQ(sizes[0], 2);
  EXPECT_EQ(sizes[1], 1);
  ResetTownTypeTraits();
}

// Catalogue -------------------------------------------------------------------------------------

// The generator offers only what the map's edition has: no class from 165 on in the oldest
// format, none from 222 on in the first expansion, and in both only the first three
// monolith colours.
TEST_F(PiecesTest, TheCatalogueKeepsToTheMapsEdition) {
  for (int c : {43, 44, 45})
    for (int s = 0; s < 8; ++s)
      tables.types.push_back(MakeType({.def = "link" + std::to_string(c) + "_" + std::to_string(s) + ".def",
                                       .objectClass = c, .objectSubclass = s}));
  for (int c : {161, 164, 165, 206, 221, 222, 231})
    tables.types.push_back(MakeType({.def = "class" + std::to_string(c) + ".def", .objectClass = c, .entrance = false}));
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(format);
    type_random_map_generator gen(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, format);
    for (int c : {43, 44, 45}) {
      std::set<int> subclasses;
      for (const auto& t : gen.templates(list_index_of(c)))
        if (t->object_class() == c) subclasses.insert(t->subclass());
      EXPECT_EQ(subclasses.size(), format == 2 ? 8u : 3u) << c;
      EXPECT_EQ(*subclasses.rbegin(), format == 2 ? 7 : 2) << c;
    }
    for (int c : {161, 164, 165, 206, 221, 222, 231}) {
      const bool kept = format == 2 || (format == 1 ? c < 222 : c < 165);
      int found = 0;
      for (const auto& t : gen.templates(list_index_of(c))) found += t->object_class() == c;
      EXPECT_EQ(found, kept ? 1 : 0) << c;
    }
  }
}

// Treasure of the groups 4 and 5 suits every land terrain, whatever its terrain mask; the
// other groups suit the terrains of their mask.
TEST_F(PiecesTest, TreasureOfGroupsFourAndFiveSuitsEveryLandTerrain) {
  for (int group = 0; group < 7; ++group) {
    const TObjectType type = MakeType({.def = "grouped.def", .objectClass = 6, .terrains = 1u << 7, .group = group});
    const type_object_template tmpl(&type);
    for (int terrain = 0; terrain <= 8; ++terrain) {
      const bool suits = group == 4 || group == 5 ? terrain != 8 : terrain == 7;
      EXPECT_EQ(tmpl.suits_terrain(terrain), suits) << "group " << group << " terrain " << terrain;
    }
  }
}

// A catalogue type takes the obstacle row of its class, subclass and lowest terrain; of
// two such rows the later one. A type of no terrain takes none.
TEST_F(PiecesTest, ObstacleRowsGoToTheTypesOfTheirClassSubclassAndLowestTerrain) {
  tables.types.clear();
  const struct {
    std::string def;
    int subclass;
    unsigned terrains;
  } types[] = {{"first.def", 0, 1u << 0}, {"twin.def", 0, 1u << 0}, {"wide.def", 1, (1u << 2) | (1u << 5)},
               {"other.def", 1, 1u << 3}, {"none.def", 1, 0}};
  for (const auto& t : types)
    tables.types.push_back(MakeType({.def = t.def, .objectClass = 114, .objectSubclass = t.subclass, .width = 2,
                                     .height = 2, .entrance = false, .terrains = t.terrains}));
  // Rows: (subclass, terrain) of class 114, then 115 for subclass 0 on dirt.
  const struct {
    int objectClass, subclass, terrain;
  } rows[] = {{114, 0, 0}, {114, 1, 5}, {114, 0, 0}, {114, 1, 2}, {115, 0, 0}, {114, 1, 3}, {114, 0, 1}};
  const int n = static_cast<int>(std::size(rows));
  tables.obstacles.assign(3, std::vector<std::string>{"heading"});
  for (const auto& r : rows) {
    std::vector<std::string> row(static_cast<std::size_t>(16 + 2 * n), "0");
    row[0] = "Row";
    row[3] = std::to_string(r.objectClass);
    row[4] = std::to_string(r.subclass);
    row[6] = std::to_string(r.terrain);
    tables.obstacles.push_back(row);
  }
  type_random_map_generator gen(36, 36, 1, 2, 2, 0, 8, 0, 3, nullptr, 2);
  std::map<std::string, int> rowOf, terrainOf;
  for (const auto& t : gen.templates(list_index_of(114))) {
    rowOf[t->type().GetDefName()] = t->obstacle_def ? t->obstacle_def->index : -1;
    terrainOf[t->type().GetDefName()] = t->terrain;
  }
  EXPECT_EQ(rowOf, (std::map<std::string, int>{
                       {"first.def", 2}, {"twin.def", 2}, {"wide.def", 3}, {"other.def", 5}, {"none.def", -1}}));
  EXPECT_EQ(terrainOf,
            (std::map<std::string, int>{{"first.def", 0}, {"twin.def", 0}, {"wide.def", 2}, {"other.def", 3}, {"none.def", 9}}));
}

// Obstacle placer --------------------------------------------------------------------------------

class TFakeMap : public t_random_object_map {
public:
  TFakeMap() : t_random_object_map(12, 12) {}
  struct TPlaced {
    const TObjectType* type;
    int x, y;
    bool removed = false;
  };
  bool first_object(t_handle& h) override {
    index = 0;
    return next(h);
  }
  bool next_object(t_handle& h) override { return next(h); }
  const TObjectType& object_type(t_handle h) override { return *objects[Index(h)].type; }
  void object_position(t_handle h, int& x, int& y) override {
    x = objects[Index(h)].x;
    y = objects[Index(h)].y;
  }
  // Columns from split on are of another terrain.
  int terrain_at(int x, int) override { return x < split ? 2 : 5; }
  bool may_cover(int x, int) override { return x >= 2; }
  bool must_fill(int x, int) override { return x >= 2; }
  // The type lives only as long as the placer: keep what the test looks at.
  void add_object(const TObjectType& type, int x, int y) override {
    added.push_back({type.GetObjectClass(), type.GetObjectSubclass(), x, y, Covered(type, x, y)});
  }
  // The tiles a type's blocked or visiting cells take when anchored at x, y.
  static std::set<std::pair<int, int>> Covered(const TObjectType& type, int x, int y) {
    std::set<std::pair<int, int>> cells;
    for (int dy = 0; dy < TypeBlockHeight; ++dy)
      for (int dx = 0; dx < TypeBlockWidth; ++dx)
        if (!type.IsPassableAt(dx, dy) || type.IsTriggerAt(dx, dy)) cells.insert({x - dx, y - dy});
    return cells;
  }
  void remove_object(t_handle h) override { objects[Index(h)].removed = true; }

  std::vector<TPlaced> objects;
  int split = 12;
  struct TAdded {
    int objectClass, objectSubclass, x, y;
    std::set<std::pair<int, int>> cells;
  };
  std::vector<TAdded> added;

private:
  static std::size_t Index(t_handle h) { return reinterpret_cast<std::size_t>(h) - 1; }
  bool next(t_handle& h) {
    if (index >= objects.size()) return false;
    h = reinterpret_cast<t_handle>(++index);
    return true;
  }
  std::size_t index = 0;
};

TEST_F(PiecesTest, ObstaclePlacerFillsOnlyTaggedTilesAndReplacesTaggedObstacles) {
  TFakeMap map;
  const TObjectType* found = nullptr;
  for (const TObjectType& t : tables.types)
    if (t.GetDefName() == "obst2.def") found = &t;
  ASSERT_TRUE(found);
  const TObjectType& grass_obstacle = *found;
  ASSERT_EQ(grass_obstacle.GetObjectClass(), 114);
  ASSERT_EQ(grass_obstacle.GetObjectSubclass(), 2);
  map.objects.push_back({&grass_obstacle, 6, 6});   // wholly on tagged tiles
  map.objects.push_back({&grass_obstacle, 2, 6});   // touches column 1, untagged
  map.objects.push_back({&tables.types[2], 9, 9});  // has an entrance
  // A type the catalogue lacks, of the class, subclass and terrain of a catalogue town
  // but larger: its own shape is what fill obstacles keeps clear.
  const TObjectType foreign = MakeType({.def = "foreign.def", .objectClass = 98, .width = 5, .height = 3});
  ASSERT_EQ(tables.types[2].GetObjectClass(), 98);
  ASSERT_EQ(tables.types[2].GetObjectSubclass(), 0);
  map.objects.push_back({&foreign, 5, 11});
  place_random_obstacles(map, true, nullptr, 2);
  EXPECT_TRUE(map.objects[0].removed);
  EXPECT_FALSE(map.objects[1].removed);
  EXPECT_FALSE(map.objects[2].removed);
  ASSERT_FALSE(map.added.empty());
  // Nor over the objects that stay.
  std::set<std::pair<int, int>> kept;
  for (const auto& o : map.objects)
    if (!o.removed) kept.merge(TFakeMap::Covered(*o.type, o.x, o.y));
  ASSERT_TRUE(kept.count({9, 9}) && kept.count({5, 11}) && kept.count({1, 9}));
  for (const auto& a : map.added) {
    EXPECT_EQ(a.objectClass, 114);
    EXPECT_GE(a.x - 1, 2) << "never over an untagged tile";
    for (const auto& cell : a.cells)
      EXPECT_FALSE(kept.count(cell)) << "an obstacle at " << a.x << "," << a.y << " over " << cell.first << ","
                                     << cell.second;
  }
}

// The test world's obstacle of subclass t suits terrain t alone.
TEST_F(PiecesTest, ObstaclePlacerSuitsEachObstacleToTheTerrainUnderIt) {
  TFakeMap map;
  map.split = 7;
  place_random_obstacles(map, false, nullptr, 2);
  std::set<int> terrains;
  for (const auto& a : map.added) {
    terrains.insert(a.objectSubclass);
    for (const auto& [x, y] : a.cells)
      EXPECT_EQ(map.terrain_at(x, y), a.objectSubclass) << "an obstacle at " << a.x << "," << a.y;
  }
  EXPECT_EQ(terrains, (std::set<int>{2, 5}));
}

TEST_F(PiecesTest, ObstaclePlacerWithoutTaggedTilesDoesNothing) {
  class TUntagged : public TFakeMap {
    bool must_fill(int, int) override { return false; }
  } map;
  TBar bar;
  place_random_obstacles(map, true, &bar, 2);
  EXPECT_TRUE(map.added.empty());
  EXPECT_EQ(bar.get_position(), 15300) << "only the table reading advanced";
}

}  // namespace
