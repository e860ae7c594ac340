// Terrain transition tables, the transition classifier, terrain placement with
// its strip widening and frame choice, and the variant reshuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "PlacementTestGrids.h"
#include "foundation/Random.h"
#include "foundation/RuntimeError.h"
#include "tools/gamedata/Random.h"
#include "model/TerrainPlacementOp.h"
#include "model/TerrainTransitions.h"

namespace {

constexpr int Dirt = 0, Sand = 1, Grass = 2, Snow = 3, Lava = 7, Water = 8, Rock = 9;

const TNormalTerrainTypeTraits& Normal(int terrain) {
  return dynamic_cast<const TNormalTerrainTypeTraits&>(*TerrainTraitsTable(terrain));
}
const TRockTraits& RockTraits() { return dynamic_cast<const TRockTraits&>(*TerrainTraitsTable(Rock)); }

TTransition Classify(const TTestTerrainGrid& grid, int x, int y) {
  return ClassifyTile([&](int tx, int ty) { return grid.At(tx, ty).terrain; }, grid.Width(),
                      grid.Height(), x, y);
}

// ---- independent oracles for the properties ----

// A tile too thin to be drawn: thin across x or y, or (water, rock) a split ring.
bool IsThinStrip(const TTestTerrainGrid& g, int x, int y) {
  const int w = g.Width(), h = g.Height();
  const int u = g.At(x, y).terrain;
  if (x > 0 && x < w - 1 && g.At(x - 1, y).terrain != u && g.At(x + 1, y).terrain != u) return true;
  if (y > 0 && y < h - 1 && g.At(x, y - 1).terrain != u && g.At(x, y + 1).terrain != u) return true;
  if (u != Water && u != Rock) return false;
  auto same = [&](int dx, int dy) {
    const int cx = std::min(std::max(x + dx, 0), w - 1), cy = std::min(std::max(y + dy, 0), h - 1);
    return g.At(cx, cy).terrain == u;
  };
  const bool n = same(0, -1), e = same(1, 0), s = same(0, 1), wst = same(-1, 0);
  const bool ring[8] = {n, same(1, -1) && (n || e), e, same(1, 1) && (e || s),
                        s, same(-1, 1) && (s || wst), wst, same(-1, -1) && (wst || n)};
  int runs = 0;
  for (int d = 0; d < 8; ++d)
    if (ring[d] && !ring[(d + 7) % 8]) ++runs;
  return runs > 1;
}

// The frame lies in the group the tile's classification selects, with its flips.
::testing::AssertionResult ShowsItsClass(const TTestTerrainGrid& g, int x, int y) {
  const TTerrainTile& tile = g.At(x, y);
  const TTransition want = Classify(g, x, y);
  const TTerrainTypeTraits* traits = TerrainTraitsTable(tile.terrain);
  int cls = traits->GetFrameClass(tile.frame);
  TFlipPair shown{tile.flipH, tile.flipV};
  if (tile.terrain == Rock && tile.frame >= 0 && tile.frame < traits->FrameCount()) {
    // Rock draws its mirrored pictures ready-made; the tile itself is never flipped.
    const TRockTraits::TEntry& entry = RockTraits().Table()[tile.frame];
    if (tile.flipH || tile.flipV) return ::testing::AssertionFailure() << "rock tile flipped";
    shown = {entry.h, entry.v};
  }
  const TFlipPair wantPair = want.transitionClass == 0 ? TFlipPair{} : want.pair;
  if (cls == want.transitionClass && shown == wantPair) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "tile " << x << "," << y << " terrain " << tile.terrain << " frame " << tile.frame
         << " class " << cls << " flips " << int(shown.h) << int(shown.v) << ", wanted class "
         << want.transitionClass << " flips " << int(wantPair.h) << int(wantPair.v);
}

void ExpectSettled(const TTestTerrainGrid& g) {
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) {
      EXPECT_FALSE(IsThinStrip(g, x, y)) << "thin strip at " << x << "," << y;
      EXPECT_TRUE(ShowsItsClass(g, x, y));
    }
}

void Fill(TTestTerrainGrid& grid, int terrain, unsigned frequency = 4) {
  TTerrainPlacementOp op(grid, terrain, frequency);
  op.PlaceRect(0, 0, grid.Width(), grid.Height());
}

std::set<std::pair<int, int>> TilesOf(const TTestTerrainGrid& g, int terrain) {
  std::set<std::pair<int, int>> tiles;
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x)
      if (g.At(x, y).terrain == terrain) tiles.insert({x, y});
  return tiles;
}

}  // namespace

// ---- the tables ----

TEST(TerrainTraitsTable, TerrainRowsAndFrameRuns) {
  struct TRow {
    int terrain, edgeKind, fixMode, percentage, frames;
    bool variants;
  };
  const TRow rows[] = {{0, 1, 1, 50, 46, true},  {1, 0, 1, 70, 24, true},  {2, 1, 1, 50, 79, true},
                       {3, 1, 1, 80, 79, true},  {4, 1, 1, 80, 79, true},  {5, 1, 1, 80, 79, true},
                       {6, 1, 1, 60, 79, true},  {7, 1, 1, 80, 79, true},  {8, 0, 0, 0, 33, false}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.terrain);
    const TNormalTerrainTypeTraits& t = Normal(row.terrain);
    EXPECT_EQ(t.EdgeKind(), row.edgeKind);
    EXPECT_EQ(t.FixMode(), row.fixMode);
    EXPECT_EQ(t.VariantPercentage(), row.percentage);
    EXPECT_EQ(t.FrameCount(), row.frames);
    EXPECT_EQ(t.HasVariants(), row.variants);
    // Every frame is in the group its entry names, and the groups add up to the table.
    int total = 0;
    for (int cls = 0; cls <= TTerrainTypeTraits::MaxClass; ++cls)
      for (int v = 0; v < 2; ++v) {
        const TFrameGroup g = t.GetGroup(cls, v);
        total += g.count;
        for (int f = g.first; f < g.first + g.count; ++f) {
          EXPECT_EQ(t.GetFrameClass(f), cls);
          EXPECT_EQ(t.IsVariantFrame(f), v == 1);
        }
      }
    EXPECT_EQ(total, row.frames);
  }
  const TRockTraits& rock = RockTraits();
  EXPECT_EQ(rock.EdgeKind(), 0);
  EXPECT_EQ(rock.FixMode(), 0);
  EXPECT_EQ(rock.FrameCount(), 48);
  EXPECT_FALSE(rock.HasVariants());
  EXPECT_EQ(TerrainTraitsTable(10), nullptr);
  EXPECT_EQ(TerrainTraitsTable(-1), nullptr);
}

TEST(TerrainTraitsTable, GroupsWhereTheTablesPutThem) {
  struct TGroupCase {
    int terrain, cls, variant, first, count;
  };
  const TGroupCase cases[] = {
      {Grass, 2, 0, 0, 4},   {Grass, 5, 0, 12, 4},  {Grass, 6, 0, 16, 2},  {Grass, 7, 0, 18, 2},
      {Grass, 8, 0, 20, 4},  {Grass, 11, 0, 32, 4}, {Grass, 12, 0, 36, 2}, {Grass, 13, 0, 38, 2},
      {Grass, 14, 0, 40, 1}, {Grass, 22, 0, 48, 1}, {Grass, 0, 0, 49, 8},  {Grass, 0, 1, 57, 16},
      {Grass, 23, 0, 73, 1}, {Grass, 26, 0, 76, 1}, {Grass, 28, 0, 77, 1}, {Grass, 27, 0, 78, 1},
      {Grass, 1, 0, 0, 0},   {Dirt, 8, 0, 0, 4},    {Dirt, 12, 0, 16, 2},  {Dirt, 16, 0, 20, 1},
      {Dirt, 0, 0, 21, 8},   {Dirt, 0, 1, 29, 16},  {Dirt, 24, 0, 45, 1},  {Dirt, 2, 0, 0, 0},
      {Sand, 0, 0, 0, 8},    {Sand, 0, 1, 8, 16},   {Water, 13, 0, 18, 2}, {Water, 16, 0, 20, 1},
      {Water, 0, 0, 21, 12}, {Water, 0, 1, 0, 0},   {Water, 24, 0, 0, 0},  {Lava, 27, 0, 78, 1},
      {Grass, 2, 2, 0, 0}};
  for (const TGroupCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.terrain << " class " << c.cls << " variant " << c.variant);
    const TFrameGroup g = Normal(c.terrain).GetGroup(c.cls, c.variant);
    EXPECT_EQ(g.count, c.count);
    if (c.count) {
      EXPECT_EQ(g.first, c.first);
    }
  }
  struct TRockCase {
    int cls, h, v, first, count;
  };
  const TRockCase rockCases[] = {{0, 0, 0, 0, 8},   {8, 0, 0, 8, 2},   {8, 1, 0, 10, 2},
                                 {8, 0, 1, 12, 2},  {8, 1, 1, 14, 2},  {9, 0, 0, 16, 2},
                                 {9, 1, 0, 18, 2},  {9, 0, 1, 0, 0},   {10, 0, 1, 22, 2},
                                 {10, 1, 0, 0, 0},  {11, 0, 0, 24, 2}, {12, 1, 0, 34, 2},
                                 {13, 1, 1, 46, 2}, {16, 0, 0, 0, 0},  {24, 0, 0, 0, 0},
                                 {28, 1, 1, 0, 0},  {29, 0, 0, 0, 0},  {8, 2, 0, 0, 0},
                                 {8, 0, 2, 0, 0}};
  for (const TRockCase& c : rockCases) {
    SCOPED_TRACE(::testing::Message() << "rock class " << c.cls << " " << c.h << c.v);
    const TFrameGroup g = RockTraits().GetGroup(
        c.cls, {static_cast<std::uint8_t>(c.h), static_cast<std::uint8_t>(c.v)});
    EXPECT_EQ(g.count, c.count);
    if (c.count) {
      EXPECT_EQ(g.first, c.first);
    }
  }
}

// ---- edges and classes ----

TEST(TerrainTransitions, EdgeBetween) {
  struct TCase {
    int u, w, edge;
  };
  const TCase cases[] = {{Grass, Grass, EdgeNone}, {Sand, Grass, EdgeNone}, {Sand, Water, EdgeNone},
                         {Dirt, Grass, EdgeNone},  {Dirt, Lava, EdgeNone},  {Grass, Dirt, EdgeDirt},
                         {Grass, Snow, EdgeDirt},  {Lava, Grass, EdgeDirt}, {Grass, Sand, EdgeSand},
                         {Dirt, Sand, EdgeSand},   {Grass, Water, EdgeSand}, {Dirt, Water, EdgeSand},
                         {Grass, Rock, EdgeSand},  {Water, Grass, EdgeSand}, {Water, Sand, EdgeSand},
                         {Rock, Water, EdgeSand},  {Grass, 13, EdgeSand}};
  for (const TCase& c : cases) EXPECT_EQ(EdgeBetween(c.u, c.w), c.edge) << c.u << " next to " << c.w;
}

TEST(TerrainTransitions, ClassifyTransition) {
  constexpr int D = EdgeDirt, S = EdgeSand;
  struct TCase {
    const char* what;
    int edges[8];  // N NE E SE S SW W NW
    int cls;
    TFlipPair pair;
  };
  const TCase cases[] = {
      {"interior", {0, 0, 0, 0, 0, 0, 0, 0}, 0, {0, 0}},
      {"dirt edge north", {D, 0, 0, 0, 0, 0, 0, 0}, 4, {0, 0}},
      {"dirt edge south: north mirrored", {0, 0, 0, 0, D, 0, 0, 0}, 4, {0, 1}},
      {"sand edge east: west mirrored", {0, 0, S, 0, 0, 0, 0, 0}, 9, {1, 0}},
      {"dirt corner south-east", {0, 0, 0, D, 0, 0, 0, 0}, 5, {0, 0}},
      {"sand corner north-west", {0, 0, 0, 0, 0, 0, 0, S}, 11, {1, 1}},
      {"group 1: 27", {0, 0, D, S, D, 0, 0, 0}, 27, {0, 0}},
      {"group 1: 28", {0, S, D, 0, D, S, 0, 0}, 28, {0, 0}},
      {"group 2: 23", {D, 0, 0, D, 0, 0, D, 0}, 23, {0, 0}},
      {"group 2: 24", {S, 0, 0, S, 0, 0, S, 0}, 24, {0, 0}},
      {"group 3: 8 with the pair inverted", {0, 0, S, 0, D, S, 0, 0}, 8, {1, 1}},
      {"group 3: 21", {0, 0, S, 0, D, 0, 0, 0}, 21, {0, 0}},
      {"group 4: 17", {0, 0, D, 0, D, S, 0, 0}, 17, {0, 0}},
      {"group 5: 2", {D, D, 0, 0, 0, 0, D, D}, 2, {0, 0}},
      {"symmetrical: first pair that fits", {S, 0, 0, 0, S, 0, 0, 0}, 10, {0, 0}},
      {"group 7: 19", {0, 0, D, S, 0, 0, 0, 0}, 19, {0, 0}},
      {"group 9: 15", {0, 0, 0, S, 0, 0, 0, D}, 15, {0, 0}},
      {"group 9: 16 mirrored", {0, S, 0, 0, 0, S, 0, 0}, 16, {0, 1}},
  };
  for (const TCase& c : cases) {
    const TTransition t = ClassifyTransition(c.edges);
    EXPECT_EQ(t.transitionClass, c.cls) << c.what;
    EXPECT_TRUE(t.pair == c.pair) << c.what << ": " << int(t.pair.h) << int(t.pair.v);
  }
}

namespace {

// Canonical position k of pair (H, V) is actual direction Actual[H * 2 + V][k].
constexpr int ActualDirection[4][8] = {{0, 1, 2, 3, 4, 5, 6, 7}, {4, 3, 2, 1, 0, 7, 6, 5},
                                       {0, 7, 6, 5, 4, 3, 2, 1}, {4, 5, 6, 7, 0, 1, 2, 3}};

// The transition the rule groups, written out as data, give for eight edge values:
// groups in order, within a group the pairs in order, within a pair the tests in order.
TTransition RuleGroupTransition(const int edges[8]) {
  enum { n, ne, e, se, s, sw, w, nw };
  constexpr int D = EdgeDirt, S = EdgeSand;
  struct TRule {
    int group;
    std::vector<std::pair<int, int>> tests;  // canonical position, edge value
    int cls;
    bool inverted;
  };
  static const TRule rules[] = {
      {1, {{e, D}, {s, D}, {ne, S}, {sw, S}}, 28, false}, {1, {{e, D}, {s, D}, {se, S}}, 27, false},
      {2, {{n, D}, {w, D}, {se, D}}, 23, false},          {2, {{n, D}, {w, D}, {se, S}}, 25, false},
      {2, {{n, S}, {w, S}, {se, S}}, 24, false},          {2, {{n, S}, {w, S}, {se, D}}, 26, false},
      {3, {{e, S}, {s, D}, {sw, S}}, 8, true},            {3, {{e, S}, {s, D}}, 21, false},
      {3, {{e, D}, {s, S}, {ne, S}}, 8, true},            {3, {{e, D}, {s, S}}, 22, false},
      {4, {{e, D}, {s, D}, {sw, S}}, 17, false},          {4, {{e, D}, {s, D}, {ne, S}}, 18, false},
      {5, {{n, D}, {w, D}}, 2, false},                    {5, {{n, S}, {w, S}}, 8, false},
      {6, {{e, D}, {sw, S}}, 17, false},                  {6, {{s, D}, {ne, S}}, 18, false},
      {6, {{e, S}, {sw, D}}, 21, false},                  {6, {{s, S}, {ne, D}}, 22, false},
      {6, {{w, D}, {ne, D}}, 2, false},                   {6, {{n, D}, {sw, D}}, 2, false},
      {6, {{w, S}, {ne, S}}, 8, false},                   {6, {{n, S}, {sw, S}}, 8, false},
      {7, {{e, D}, {se, S}}, 19, false},                  {7, {{s, D}, {se, S}}, 20, false},
      {8, {{n, D}}, 4, false},                            {8, {{n, S}}, 10, false},
      {8, {{w, D}}, 3, false},                            {8, {{w, S}}, 9, false},
      {9, {{nw, D}, {se, D}}, 14, false},                 {9, {{nw, D}, {se, S}}, 15, false},
      {9, {{nw, S}, {se, S}}, 16, false},                 {10, {{se, D}}, 5, false},
      {10, {{se, S}}, 11, false},
  };
  for (int group = 1; group <= 10; ++group)
    for (int pair = 0; pair < 4; ++pair)
      for (const TRule& rule : rules) {
        if (rule.group != group) continue;
        bool holds = true;
        for (auto [position, value] : rule.tests) holds = holds && edges[ActualDirection[pair][position]] == value;
        if (!holds) continue;
        const std::uint8_t flip = rule.inverted ? 1 : 0;
        return {rule.cls, {std::uint8_t((pair >> 1) ^ flip), std::uint8_t((pair & 1) ^ flip)}};
      }
  return {};
}

}  // namespace

// Every one of the 3^8 neighbourhoods against the rule groups.
TEST(TerrainTransitions, EveryNeighbourhoodFollowsTheRuleGroups) {
  int wrong = 0;
  for (int code = 0; code < 6561 && wrong < 10; ++code) {
    int edges[8];
    for (int k = 0, c = code; k < 8; ++k, c /= 3) edges[k] = c % 3;
    const TTransition want = RuleGroupTransition(edges);
    const TTransition got = ClassifyTransition(edges);
    if (got.transitionClass != want.transitionClass || !(got.pair == want.pair)) {
      ++wrong;
      ADD_FAILURE() << "edges " << code << " (base 3, north first): class " << got.transitionClass << " pair "
                    << int(got.pair.h) << int(got.pair.v) << ", wanted " << want.transitionClass << " pair "
                    << int(want.pair.h) << int(want.pair.v);
    }
  }
}

// Every tile of small grids of two or three terrains, the border rows and columns
// included, against the edge rule, the rule groups and the class adjustments, with
// neighbours beyond the border standing for the tile itself.
TEST(TerrainTransitions, EveryTileOfSmallGridsFollowsTheRulesUpToItsBorder) {
  auto edge = [](int u, int w) {
    const bool sandKind = u == Sand || u == Water || u == Rock || w == Sand || w == Water || w == Rock;
    if (w == u || u == Sand) return 0;
    if (!sandKind) return u != Dirt ? 1 : 0;
    return 2;
  };
  gamedata::TRandom dice(99);
  int wrong = 0;
  for (int round = 0; round < 3000 && wrong < 10; ++round) {
    const int w = 2 + int(dice.Next() % 6), h = 2 + int(dice.Next() % 6);
    const int kinds = 2 + int(dice.Next() % 2);
    int terrains[3];
    for (int& t : terrains) t = int(dice.Next() % 10);
    std::vector<std::vector<int>> g(h, std::vector<int>(w));
    for (auto& row : g)
      for (int& t : row) t = terrains[dice.Next() % unsigned(kinds)];
    auto at = [&](int x, int y) { return g[std::clamp(y, 0, h - 1)][std::clamp(x, 0, w - 1)]; };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int u = g[y][x];
        int edges[8];
        for (int d = 0; d < 8; ++d) edges[d] = edge(u, at(x + NeighbourOffsets[d].dx, y + NeighbourOffsets[d].dy));
        TTransition want = RuleGroupTransition(edges);
        const int* actual = ActualDirection[want.pair.h * 2 + want.pair.v];
        auto canonical = [&](int k) { return at(x + NeighbourOffsets[actual[k]].dx, y + NeighbourOffsets[actual[k]].dy); };
        int& cls = want.transitionClass;
        // A diagonal join (canonical sw or ne) and a corner ending within two tiles.
        if ((cls == 2 || cls == 8) && (canonical(DirSW) == u || canonical(DirNE) == u)) cls += 4;
        if ((cls == 5 || cls == 11) && (at(x + (want.pair.h ? -2 : 2), y) != u || at(x, y + (want.pair.v ? -2 : 2)) != u))
          cls += 2;
        const TTransition got = ClassifyTile([&](int tx, int ty) { return g[ty][tx]; }, w, h, x, y);
        if (got.transitionClass != want.transitionClass || !(got.pair == want.pair)) {
          ++wrong;
          std::string rows;
          for (const auto& row : g) {
            for (int t : row) rows += char('0' + t);
            rows += ' ';
          }
          ADD_FAILURE() << rows << "at " << x << "," << y << ": class " << got.transitionClass << " pair "
                        << int(got.pair.h) << int(got.pair.v) << ", wanted " << want.transitionClass << " pair "
                        << int(want.pair.h) << int(want.pair.v);
        }
      }
  }
}

TEST(TerrainTransitions, ClassAdjustmentsLookFurther) {
  struct TCase {
    const char* what;
    std::vector<std::string> rows;
    int x, y, cls;
  };
  const TCase cases[] = {
      {"dirt-type edge on two sides", {"000", "022", "022"}, 1, 1, 2},
      {"... with a diagonal join", {"000", "022", "222"}, 1, 1, 6},
      {"sand-type edge on two sides", {"888", "822", "822"}, 1, 1, 8},
      {"... with a diagonal join", {"888", "822", "222"}, 1, 1, 12},
      {"wide corner", {"22222", "22222", "22022", "22222", "22222"}, 1, 1, 5},
      {"narrow corner: terrain ends two columns east", {"22222", "22202", "22022", "22222", "22222"}, 1, 1, 7},
      {"narrow corner: sand-type", {"22222", "22222", "22822", "28222", "22222"}, 1, 1, 13},
      {"sand never shows an edge", {"888", "818", "888"}, 1, 1, 0},
      {"dirt shows none towards grass", {"222", "202", "222"}, 1, 1, 0},
  };
  for (const TCase& c : cases) {
    const TTestTerrainGrid grid = TTestTerrainGrid::FromRows(c.rows);
    EXPECT_EQ(Classify(grid, c.x, c.y).transitionClass, c.cls) << c.what;
  }
}

// ---- frame choice ----

TEST(TerrainFrameChoice, InteriorFrameFollowsTheDrawsAndTheChance) {
  // Replays the generator to predict each choice exactly.
  struct TCase {
    int terrain;
    unsigned chance;
  };
  for (const TCase c : {TCase{Grass, 8}, TCase{Grass, 4}, TCase{Grass, 0}, TCase{Snow, 8}, TCase{Sand, 2}}) {
    const TNormalTerrainTypeTraits& t = Normal(c.terrain);
    SeedRand(77);
    gamedata::TRandom replay(77);
    int variants = 0;
    for (int i = 0; i < 400; ++i) {
      const bool variant =
          static_cast<unsigned>(replay.Next() % 100) < ((c.chance * t.VariantPercentage()) >> 3);
      const TFrameGroup g = t.GetGroup(0, variant ? 1 : 0);
      const int expected = g.first + replay.Next() % g.count;
      ASSERT_EQ(t.ChooseInteriorFrame(c.chance, -1), expected);
      variants += variant;
    }
    if (c.chance == 0) {
      EXPECT_EQ(variants, 0);
    }
    if (c.chance == 8) {
      EXPECT_NEAR(variants / 4.0, t.VariantPercentage(), 10.0);
    }
  }
  // Water has no variants: a single draw per choice.
  SeedRand(5);
  gamedata::TRandom replay(5);
  EXPECT_EQ(Normal(Water).ChooseInteriorFrame(8, -1), 21 + replay.Next() % 12);
  EXPECT_EQ(Rand(), replay.Next()) << "one draw only";
  // Rock has no variants either and draws among its eight plain frames.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(RockTraits().ChooseInteriorFrame(8, -1), replay.Next() % 8);
}

TEST(TerrainFrameChoice, CurrentFrameIsKeptWhenItFits) {
  const TNormalTerrainTypeTraits& grass = Normal(Grass);
  SeedRand(21);
  gamedata::TRandom replay(21);
  EXPECT_EQ(grass.ChooseInteriorFrame(8, 60), 60);  // a variant is interior too
  TFlipPair result{};
  EXPECT_EQ(grass.ChooseFrameOfClass(8, {1, 0}, result, 22), 22);
  EXPECT_TRUE(result == (TFlipPair{1, 0}));
  EXPECT_EQ(RockTraits().ChooseFrameOfClass(8, {1, 0}, result, 11), 11);
  EXPECT_TRUE(result == (TFlipPair{0, 0}));
  // Frame 0 is a frame like any other: sand's is plain, grass's is of class 2.
  EXPECT_EQ(Normal(Sand).ChooseInteriorFrame(8, 0), 0);
  EXPECT_EQ(grass.ChooseFrameOfClass(2, {0, 1}, result, 0), 0);
  EXPECT_TRUE(result == (TFlipPair{0, 1}));
  EXPECT_EQ(Rand(), replay.Next()) << "keeping a frame draws nothing";

  // A rock frame of the right class but another mirror pair, or no frame of the
  // table at all, is replaced by the pair's group.
  for (int current : {8, -1, 48, 100}) {
    SCOPED_TRACE(current);
    const int frame = RockTraits().ChooseFrameOfClass(8, {1, 1}, result, current);
    EXPECT_GE(frame, 14);
    EXPECT_LE(frame, 15);
    EXPECT_TRUE(result == (TFlipPair{0, 0}));
  }
}

TEST(TerrainFrameChoice, EmptyGroupFallsBackToAnInteriorFrame) {
  // Classes the tables have no frame for: only a damaged or foreign map gets here.
  struct TCase {
    int terrain, cls, current;
  };
  const TCase cases[] = {{Water, 24, -1}, {Water, 24, 5}, {Water, 27, 30}, {Rock, 16, -1},
                         {Rock, 24, 20},  {Sand, 8, -1},  {Dirt, 2, 100},  {Grass, 1, -1},
                         {Grass, 40, -1}, {Rock, 9, -1},  {Rock, 16, 5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.terrain << " class " << c.cls);
    const TTerrainTypeTraits& t = *TerrainTraitsTable(c.terrain);
    TFlipPair result{1, 1};
    const TFlipPair pair = c.cls == 9 ? TFlipPair{0, 1} : TFlipPair{1, 1};
    const int frame = t.ChooseFrameOfClass(c.cls, pair, result, c.current);
    EXPECT_EQ(t.GetFrameClass(frame), 0);
    EXPECT_TRUE(result == TFlipPair{});
    if (t.GetFrameClass(c.current) == 0) {
      EXPECT_EQ(frame, c.current);
    }
  }
  // The fallback is the plain terrain, never one of its variants.
  SeedRand(3);
  for (int i = 0; i < 100; ++i) {
    TFlipPair result;
    ASSERT_FALSE(Normal(Grass).IsVariantFrame(Normal(Grass).ChooseFrameOfClass(1, {}, result, -1)));
  }
  // Frame numbers beyond a table are no frame at all.
  EXPECT_EQ(Normal(Water).GetFrameClass(33), -1);
  EXPECT_EQ(Normal(Grass).GetFrameClass(127), -1);
  EXPECT_FALSE(Normal(Grass).IsVariantFrame(-3));
  for (int terrain : {Dirt, Sand, Grass, Water}) {
    EXPECT_FALSE(Normal(terrain).IsVariantFrame(Normal(terrain).FrameCount())) << terrain;
  }
  EXPECT_EQ(RockTraits().GetFrameClass(48), -1);
}

// ---- placement ----

TEST(TerrainPlacement, OneTileInWaterBecomesATwoByTwoBlock) {
  SeedRand(1);
  TTestTerrainGrid grid(12, 12);
  Fill(grid, Water);
  {
    TTerrainPlacementOp op(grid, Grass, 4);
    op.PlaceRect(6, 6, 1, 1);
  }
  EXPECT_EQ(TilesOf(grid, Grass), (std::set<std::pair<int, int>>{{5, 5}, {6, 5}, {5, 6}, {6, 6}}));
  ExpectSettled(grid);
}

TEST(TerrainPlacement, BorderTilesAreNeverThinAcrossTheBorder) {
  SeedRand(1);
  TTestTerrainGrid grid(8, 8);
  Fill(grid, Water);
  {
    TTerrainPlacementOp op(grid, Grass, 4);
    op.PlaceRect(0, 4, 1, 1);
  }
  // Widened to the north only: across x the border keeps it from being thin.
  EXPECT_EQ(TilesOf(grid, Grass), (std::set<std::pair<int, int>>{{0, 3}, {0, 4}}));
  ExpectSettled(grid);

  TTestTerrainGrid corner(8, 8);
  Fill(corner, Water);
  { TTerrainPlacementOp(corner, Grass, 4).PlaceRect(7, 7, 1, 1); }
  EXPECT_EQ(TilesOf(corner, Grass), (std::set<std::pair<int, int>>{{7, 7}}));
}

TEST(TerrainPlacement, ThinRemnantOfTheOldTerrainIsPaintedOver) {
  SeedRand(3);
  TTestTerrainGrid grid(12, 12);
  Fill(grid, Grass);
  {
    // Two dirt blocks one column apart leave a grass column one tile wide between them.
    TTerrainPlacementOp op(grid, Dirt, 4);
    op.PlaceRect(2, 4, 3, 3);
    op.PlaceRect(6, 4, 3, 3);
  }
  for (int y = 4; y < 7; ++y) EXPECT_EQ(grid.At(5, y).terrain, Dirt) << y;
  ExpectSettled(grid);
}

TEST(TerrainPlacement, DiagonalRemnantsArePaintedOverOnlyWhenWaterOrRock) {
  // A thin tile diagonal to the painted one is tested only when its terrain is
  // water or rock; a land tile there is left as it is.
  struct TCase {
    int remnant;
    int after;
  };
  for (const TCase c : {TCase{Dirt, Dirt}, TCase{Lava, Lava}, TCase{Water, Snow}, TCase{Rock, Snow}}) {
    SeedRand(15);
    TTestTerrainGrid grid(6, 6, {Grass, 49, 0, 0});
    grid.At(1, 1).terrain = c.remnant;
    { TTerrainPlacementOp(grid, Snow, 4).PlaceRect(0, 0, 1, 1); }
    EXPECT_EQ(grid.At(1, 1).terrain, c.after) << c.remnant;
    if (c.after != Snow) {
      EXPECT_EQ(TilesOf(grid, Snow), (std::set<std::pair<int, int>>{{0, 0}})) << c.remnant;
    }
  }
}

TEST(TerrainPlacement, WideningPrefersTheSideThatIsAStripItself) {
  // Two grass tiles one row apart in water: the first one widens towards the thin
  // water tile between them rather than to the north.
  SeedRand(16);
  TTestTerrainGrid grid(10, 10);
  Fill(grid, Water);
  {
    TTerrainPlacementOp op(grid, Grass, 4);
    op.PlaceRect(5, 3, 1, 1);
    op.PlaceRect(5, 5, 1, 1);
  }
  for (const auto& [x, y] : TilesOf(grid, Grass)) EXPECT_GE(y, 3) << x << "," << y;
  ExpectSettled(grid);
  // With neither side a strip, a lone tile widens south where grass at the
  // south-west keeps the new tile from being thin, rather than to the north.
  TTestTerrainGrid lone(9, 9);
  Fill(lone, Water);
  lone.At(3, 5).terrain = Grass;
  { TTerrainPlacementOp(lone, Grass, 4).PlaceRect(4, 4, 1, 1); }
  EXPECT_EQ(lone.At(4, 5).terrain, Grass);
  EXPECT_EQ(lone.At(4, 3).terrain, Water);
}

TEST(TerrainPlacement, WideningTurnsToAStripOnEverySide) {
  // A grass tile painted one water tile away from a grass block: the water
  // tile between them is a strip, so the painted tile widens towards it.
  struct TCase {
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const TCase cases[] = {
      // block to the north
      {{"8888888888", "8822228888", "8822228888", "8822228888", "8888888888", "8888888888", "8888888888",
        "8888888888", "8888888888", "8888888888"},
       {"8888888888", "8822228888", "8822228888", "8822228888", "8888228888", "8888228888", "8888888888",
        "8888888888", "8888888888", "8888888888"}},
      // block to the west
      {{"8888888888", "8888888888", "8888888888", "8888888888", "2228888888", "2228888888", "2228888888",
        "8888888888", "8888888888", "8888888888"},
       {"8888888888", "8888888888", "8888888888", "8822888888", "2222228888", "2222228888", "2228888888",
        "8888888888", "8888888888", "8888888888"}},
      // block to the east
      {{"8888888888", "8888888888", "8888888888", "8888888888", "8888888222", "8888888222", "8888888222",
        "8888888888", "8888888888", "8888888888"},
       {"8888888888", "8888888888", "8888888888", "8888888888", "8888822222", "8888822222", "8888888222",
        "8888888888", "8888888888", "8888888888"}},
  };
  for (const TCase& c : cases) {
    SeedRand(16);
    TTestTerrainGrid grid = TTestTerrainGrid::FromRows(c.before);
    { TTerrainPlacementOp(grid, Grass, 4).PlaceRect(5, 5, 1, 1); }
    EXPECT_EQ(grid.Rows(), c.after) << c.before[5];
  }
}

TEST(TerrainPlacement, LandIsWidenedOnlyWhereItIsThin) {
  // Lava painted on the grass between two lava blocks that touch it at N and S is
  // widened to the west; its ring stays split at the corners, which land, unlike
  // water and rock, leaves as it is.
  SeedRand(17);
  TTestTerrainGrid grid = TTestTerrainGrid::FromRows({"7777772222", "7777772222", "7777772222", "7777772222",
                                                      "2222222222", "2222277777", "2222277777", "2222277777",
                                                      "2222277777", "2222277777"});
  std::set<std::pair<int, int>> lava = TilesOf(grid, Lava);
  { TTerrainPlacementOp(grid, Lava, 4).PlaceRect(5, 4, 1, 1); }
  lava.insert({{5, 4}, {4, 4}});
  EXPECT_EQ(TilesOf(grid, Lava), lava);
}

TEST(TerrainPlacement, AnOldThinStripBesideAStrokeIsWidenedOnlyWhenWaterOrRock) {
  // A grass line one tile wide, as a map may hold, with grass painted beside it:
  // only the painted tile is widened, the rest of the line is left as it is.
  SeedRand(18);
  TTestTerrainGrid land = TTestTerrainGrid::FromRows(
      {"888888888", "888828888", "888828888", "888828888", "888828888", "888828888", "888828888", "888828888",
       "888888888"});
  { TTerrainPlacementOp(land, Grass, 4).PlaceRect(3, 4, 1, 1); }
  EXPECT_EQ(land.Rows(), (std::vector<std::string>{"888888888", "888828888", "888828888", "888228888", "888228888",
                                                   "888828888", "888828888", "888828888", "888888888"}));
  // A lone water tile diagonal to a painted water block (north-west of it) is widened.
  TTestTerrainGrid pond(9, 9);
  Fill(pond, Grass);
  pond.At(3, 3).terrain = Water;
  { TTerrainPlacementOp(pond, Water, 4).PlaceRect(4, 4, 2, 2); }
  ExpectSettled(pond);
}

TEST(TerrainPlacement, SplitWaterRingIsClosedAtItsCheapestGap) {
  SeedRand(9);
  // Water painted on the centre has water on all four sides but land at NE and SW:
  // its ring is split into two runs by two gaps of cost 1. The earlier one (NE)
  // is painted with water; the last gap stays open.
  TTestTerrainGrid grid = TTestTerrainGrid::FromRows({"88888", "88828", "88288", "82888", "88888"});
  { TTerrainPlacementOp(grid, Water, 4).PlaceRect(2, 2, 1, 1); }
  EXPECT_EQ(grid.Rows(), (std::vector<std::string>{"88888", "88888", "88888", "82888", "88888"}));

  // Water to the north and east with land at NE, in a settled grassland: the NE
  // tile is painted and a 2 x 2 pool remains.
  TTestTerrainGrid land(9, 9);
  Fill(land, Grass);
  {
    TTerrainPlacementOp op(land, Water, 4);
    op.PlaceRect(4, 3, 1, 1);
    op.PlaceRect(4, 4, 1, 1);
    op.PlaceRect(5, 4, 1, 1);
  }
  EXPECT_EQ(TilesOf(land, Water), (std::set<std::pair<int, int>>{{4, 3}, {5, 3}, {4, 4}, {5, 4}}));
  ExpectSettled(land);
}

namespace {

// Paints one tile of a grid given by rows and checks the rows after.
void ExpectOneTilePaintGives(int terrain, int x, int y, const std::vector<std::string>& before,
                             const std::vector<std::string>& after) {
  SeedRand(9);
  TTestTerrainGrid grid = TTestTerrainGrid::FromRows(before);
  { TTerrainPlacementOp(grid, terrain, 4).PlaceRect(x, y, 1, 1); }
  EXPECT_EQ(grid.Rows(), after) << before[y];
}

// Paints water on (3,3) of a 7x7 grid given by rows and checks the rows after.
struct TRowsCase {
  std::vector<std::string> before;
  std::vector<std::string> after;
};

void ExpectWaterOnTileThreeThreeGives(std::initializer_list<TRowsCase> cases) {
  for (const TRowsCase& c : cases)
    ExpectOneTilePaintGives(Water, 3, 3, c.before, c.after);
}

}  // namespace

TEST(TerrainPlacement, SplitWaterRingIsClosedAtTheCheapGapWhenADearerOneComesFirst) {
  // Water painted on (3,3) has land at SW, a corner gap of cost 1, and land to the
  // east that splits its ring first: E with NE (cost 3), or E alone (cost 2). The
  // corner is painted with water; the thin land left to the east is painted over
  // as a remnant, and the land block to the south-west keeps its other tiles.
  ExpectWaterOnTileThreeThreeGives({
      {{"8888888", "8888888", "8888222", "8882222", "2228888", "2228888", "2228888"},
       {"8888888", "8888888", "8888822", "8888822", "2288888", "2228888", "2228888"}},
      {{"8888888", "8888888", "8888888", "8882222", "2228888", "2228888", "2228888"},
       {"8888888", "8888888", "8888888", "8888888", "2288888", "2228888", "2228888"}},
  });
}

TEST(TerrainPlacement, SplitWaterRingClosesTheCornerGapBeforeAWideOne) {
  // Water painted on (3,3) has land at SE, a corner gap met first, and land to the
  // west over two or three tiles of its ring, one dearer gap. The corner is painted
  // with water and the land to the west is left whole.
  ExpectWaterOnTileThreeThreeGives({
      {{"2228888", "2228888", "2228888", "2222888", "8888288", "8888888", "8888888"},
       {"2228888", "2228888", "2228888", "2228888", "8888888", "8888888", "8888888"}},
      {{"8888888", "8888888", "2228888", "2222888", "2228288", "2228888", "8888888"},
       {"8888888", "8888888", "2228888", "2228888", "2228888", "2228888", "8888888"}},
  });
}

TEST(TerrainPlacement, ScatteredWaterOrRockPaintedOverClosesEachSplitRingAtItsCheapGap) {
  // One tile painted among scattered water or rock and grass: the painting spreads,
  // finding split rings again and again and closing each at its cheapest gaps.
  struct TCase {
    int terrain;
    std::vector<std::string> before;
    int x, y;
    std::vector<std::string> after;
  };
  const TCase cases[] = {
      {Water, {"288828", "882882", "828288", "828228", "288288", "882888"}, 3, 4,
       {"888828", "888882", "888888", "888888", "888888", "888888"}},
      {Water, {"288888", "828282", "888888", "882888", "288288", "882282"}, 3, 1,
       {"288888", "888882", "888888", "888888", "888888", "888882"}},
      {Rock, {"992929", "929922", "229992", "992292", "299999", "999999"}, 4, 1,
       {"999999", "929992", "229992", "999992", "999999", "999999"}},
  };
  for (const TCase& c : cases)
    ExpectOneTilePaintGives(c.terrain, c.x, c.y, c.before, c.after);
}

TEST(TerrainPlacement, RepaintingTheSameTerrainRechoosesInteriorFrames) {
  SeedRand(11);
  TTestTerrainGrid grid(10, 10, {Grass, 49, 0, 0});
  {
    TTerrainPlacementOp op(grid, Grass, 0);
    op.PlaceRect(0, 0, 10, 10);
  }
  std::set<int> frames;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      frames.insert(grid.At(x, y).frame);
      EXPECT_GE(grid.At(x, y).frame, 49);
      EXPECT_LT(grid.At(x, y).frame, 57) << "frequency 0 never picks a variant";
    }
  EXPECT_GT(frames.size(), 4u);
  // A tile left interior by a repaint, its edge gone, draws with the stroke's chance
  // too: at 16, with no variant beside it, it always shows one.
  TTestTerrainGrid meadow(8, 8);
  Fill(meadow, Grass, 0);
  { TTerrainPlacementOp(meadow, Water, 0).PlaceRect(3, 3, 2, 2); }
  ASSERT_NE(Normal(Grass).GetFrameClass(meadow.At(2, 2).frame), 0);
  { TTerrainPlacementOp(meadow, Grass, 16).PlaceRect(3, 3, 2, 2); }
  EXPECT_TRUE(Normal(Grass).IsVariantFrame(meadow.At(2, 2).frame));
  // Sand and rock painted over water draw theirs too, though frame 0 is one of
  // their plain frames.
  for (int terrain : {Sand, Rock}) {
    TTestTerrainGrid fresh(10, 10);
    Fill(fresh, terrain);
    std::set<int> drawn;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) drawn.insert(fresh.At(x, y).frame);
    EXPECT_GT(drawn.size(), 4u) << terrain;
  }
}

TEST(TerrainPlacement, InteriorChanceHalvesForEachVariantNeighbour) {
  // Neighbours W, N, E, S showing a variant each halve the frequency; diagonal
  // ones do not count.
  struct TCase {
    std::vector<std::pair<int, int>> variants;  // offsets from the painted tile
    unsigned chance;
  };
  const TCase cases[] = {{{}, 8},
                         {{{-1, 0}}, 4},
                         {{{-1, 0}, {0, -1}}, 2},
                         {{{-1, 0}, {0, -1}, {1, 0}}, 1},
                         {{{-1, 0}, {0, -1}, {1, 0}, {0, 1}}, 0},
                         {{{-1, -1}, {1, 1}, {1, -1}}, 8}};
  const TNormalTerrainTypeTraits& grass = Normal(Grass);
  for (const TCase& c : cases) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      TTestTerrainGrid grid(7, 7, {Grass, 49, 0, 0});
      for (const auto& [dx, dy] : c.variants) grid.At(3 + dx, 3 + dy).frame = 57;
      SeedRand(seed);
      gamedata::TRandom replay(seed);
      { TTerrainPlacementOp(grid, Grass, 8).PlaceRect(3, 3, 1, 1); }
      const bool variant = static_cast<unsigned>(replay.Next() % 100) < ((c.chance * 50) >> 3);
      const TFrameGroup g = grass.GetGroup(0, variant ? 1 : 0);
      ASSERT_EQ(grid.At(3, 3).frame, g.first + replay.Next() % g.count)
          << "chance " << c.chance << " seed " << seed;
    }
  }
}

TEST(TerrainPlacement, WorkLeftPendingUntilFlushed) {
  SeedRand(2);
  TTestTerrainGrid grid(10, 10);
  Fill(grid, Water);
  TTerrainPlacementOp op(grid, Grass, 4);
  op.PlaceRect(5, 5, 1, 1);
  EXPECT_EQ(TilesOf(grid, Grass).size(), 1u) << "widening waits for the flush";
  op.SetTerrain(Sand, 4);
  EXPECT_EQ(TilesOf(grid, Grass).size(), 4u);
  ExpectSettled(grid);
}

TEST(TerrainPlacement, UnknownTerrainIsRefusedAndTheNewTerrainPaintsAfterAChange) {
  SeedRand(14);
  TTestTerrainGrid grid(10, 10);
  Fill(grid, Water);
  const TTestTerrainGrid before = grid;
  for (int terrain : {-1, 10, 15}) {
    EXPECT_THROW(TTerrainPlacementOp(grid, terrain, 4), TRuntimeError) << terrain;
  }
  EXPECT_EQ(grid.Rows(), before.Rows());
  {
    TTerrainPlacementOp op(grid, Grass, 4);
    op.PlaceRect(1, 1, 2, 2);
    EXPECT_THROW(op.SetTerrain(10, 4), TRuntimeError);
    op.PlaceRect(1, 5, 2, 2);  // still grass
    op.SetTerrain(Lava, 4);
    op.PlaceRect(6, 1, 2, 2);
  }
  EXPECT_EQ(TilesOf(grid, Grass),
            (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 5}, {2, 5}, {1, 6}, {2, 6}}));
  EXPECT_EQ(TilesOf(grid, Lava), (std::set<std::pair<int, int>>{{6, 1}, {7, 1}, {6, 2}, {7, 2}}));
  ExpectSettled(grid);
}

TEST(TerrainPlacement, UnchangedGridIsNotRewrittenAndTilesAreReadOnce) {
  SeedRand(4);
  TTestTerrainGrid grid(16, 16);
  Fill(grid, Water);
  { TTerrainPlacementOp(grid, Grass, 4).PlaceRect(4, 4, 6, 5); }
  const TTestTerrainGrid before = grid;
  grid.setTileCalls = 0;
  grid.getTileCalls = 0;
  {
    // Painting the water it already has at a spot far from the island rewrites
    // that tile only: the frames around the island are kept.
    TTerrainPlacementOp op(grid, Water, 4);
    op.PlaceRect(14, 14, 1, 1);
    op.PlaceRect(14, 14, 1, 1);
  }
  EXPECT_LE(grid.setTileCalls, 3);
  EXPECT_LE(grid.getTileCalls, 5 * 5) << "each tile read from the grid at most once";
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(grid.At(x, y), before.At(x, y));

  // Water painted on the island's south-west shore: the mirrored edges around it,
  // on land and on water, keep their frames and are not rewritten.
  bool mirrored[2] = {false, false};
  for (int y = 6; y <= 10; ++y)
    for (int x = 1; x <= 5; ++x) {
      mirrored[0] = mirrored[0] || grid.At(x, y).flipH;
      mirrored[1] = mirrored[1] || grid.At(x, y).flipV;
    }
  ASSERT_TRUE(mirrored[0] && mirrored[1]) << "edges mirrored both ways near the painted tile";
  const TTestTerrainGrid shore = grid;
  grid.setTileCalls = 0;
  { TTerrainPlacementOp(grid, Water, 4).PlaceRect(3, 8, 1, 1); }
  EXPECT_LE(grid.setTileCalls, 2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (x != 3 || y != 8) {
        EXPECT_EQ(grid.At(x, y), shore.At(x, y)) << x << "," << y;
      }

  // Frame 0 is a fitting interior frame of rock: kept around a repainted tile.
  TTestTerrainGrid rock(8, 8, {Rock, 0, 0, 0});
  { TTerrainPlacementOp(rock, Rock, 4).PlaceRect(4, 4, 1, 1); }
  EXPECT_EQ(rock.setTileCalls, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (x != 4 || y != 4) {
        EXPECT_EQ(rock.At(x, y).frame, 0) << x << "," << y;
      }
}

TEST(TerrainPlacement, RectanglePartlyOffTheGridIsClipped) {
  SeedRand(6);
  struct TRect {
    int x, y, w, h;
  };
  const TRect rects[] = {{-2, -2, 5, 5},  {6, 6, 10, 10},        {-100, 3, 1000, 2},
                         {INT_MAX - 1, 0, 10, 10}, {0, INT_MIN, 3, INT_MAX}, {3, 3, -4, 2},
                         {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
  for (const TRect& r : rects) {
    TTestTerrainGrid grid(8, 8);
    Fill(grid, Water);
    { TTerrainPlacementOp(grid, Lava, 4).PlaceRect(r.x, r.y, r.w, r.h); }
    ExpectSettled(grid);  // the grid itself fails the test on any access off it
  }
  TTestTerrainGrid grid(8, 8);
  Fill(grid, Water);
  { TTerrainPlacementOp(grid, Lava, 4).PlaceRect(-2, -2, 5, 5); }
  EXPECT_EQ(TilesOf(grid, Lava).size(), 9u);
}

TEST(TerrainPlacement, ValuesFromADamagedMapAreCheckedBeforeUse) {
  SeedRand(8);
  // Terrains 10-15 and frames past every table, as a 4-bit / 7-bit tile word can hold.
  TTestTerrainGrid grid(10, 10, {Grass, 120, 1, 1});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if ((x + y) % 5 == 0) grid.At(x, y) = {10 + (x % 6), 127, 0, 1};
  grid.At(0, 9) = {Grass, -7, 0, 0};
  grid.At(9, 0) = {1000, 5000, 0, 0};
  const TTestTerrainGrid before = grid;
  {
    TTerrainPlacementOp op(grid, Water, 8);
    op.PlaceRect(3, 3, 3, 3);
    op.SetTerrain(Rock, 8);
    op.PlaceRect(7, 0, 3, 2);
  }
  RechooseTerrainVariants(grid, 8);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const TTerrainTile& t = grid.At(x, y);
      if (!IsValidTerrain(t.terrain)) {
        EXPECT_EQ(t, before.At(x, y)) << "a tile of unknown terrain is left as it was";
        continue;
      }
      const TTerrainTypeTraits& traits = *TerrainTraitsTable(t.terrain);
      // Every tile the operation looked at again shows a frame its table holds.
      if (!(t == before.At(x, y))) {
        EXPECT_GE(traits.GetFrameClass(t.frame), 0) << x << "," << y;
      }
    }
  // Painted over, tiles whose frames lay outside every table show the pictures
  // their new neighbours ask for.
  TTestTerrainGrid water(8, 8);
  Fill(water, Water);
  water.At(3, 3).frame = -7;
  water.At(4, 3).frame = 5000;
  water.At(3, 4).frame = 200;
  water.At(4, 4).frame = -1;
  { TTerrainPlacementOp(water, Grass, 4).PlaceRect(3, 3, 2, 2); }
  ExpectSettled(water);

  // Beside a repaint, such tiles of a grass block in dirt get a frame of their
  // class, even where a damaged value cut to the frame field would name one.
  TTestTerrainGrid dirt(8, 8);
  Fill(dirt, Dirt);
  { TTerrainPlacementOp(dirt, Grass, 4).PlaceRect(3, 3, 2, 2); }
  dirt.At(4, 3).frame = 128;
  dirt.At(3, 4).frame = -7;
  dirt.At(4, 4).frame = 200;
  { TTerrainPlacementOp(dirt, Grass, 4).PlaceRect(3, 3, 1, 1); }
  ExpectSettled(dirt);

  // A block of unknown terrain beside a painted one is neither painted over nor
  // given another picture.
  TTestTerrainGrid unknown(10, 10);
  Fill(unknown, Water);
  for (int y = 0; y < 10; ++y) unknown.At(6, y) = unknown.At(7, y) = {12, 127, 0, 0};
  const TTestTerrainGrid beside = unknown;
  { TTerrainPlacementOp(unknown, Grass, 4).PlaceRect(4, 4, 2, 2); }
  for (int y = 0; y < 10; ++y)
    for (int x = 6; x < 8; ++x) EXPECT_EQ(unknown.At(x, y), beside.At(x, y)) << x << "," << y;
}

TEST(TerrainPlacement, GridFailurePassesThroughTheFinishingWork) {
  // A grid whose writes fail after a while, as the document's may when a terrain
  // change removes objects and that fails.
  class TFailingGrid : public TTestTerrainGrid {
  public:
    using TTestTerrainGrid::TTestTerrainGrid;
    void SetTile(TGridPoint p, const TTerrainTile& tile) override {
      if (--writesLeft < 0) throw TRuntimeError("grid failure");
      TTestTerrainGrid::SetTile(p, tile);
    }
    int writesLeft = 1 << 30;
  };
  TFailingGrid grid(10, 10);
  Fill(grid, Water);
  // The failure comes from the flush in the destructor and reaches the caller.
  grid.writesLeft = 3;
  EXPECT_THROW({ TTerrainPlacementOp(grid, Grass, 4).PlaceRect(5, 5, 1, 1); }, TRuntimeError);
  // An operation destroyed while another failure unwinds does not end the program.
  grid.writesLeft = 1 << 30;
  try {
    TTerrainPlacementOp op(grid, Grass, 4);
    op.PlaceRect(2, 2, 1, 1);
    grid.writesLeft = 0;
    throw std::logic_error("the caller's own failure");
  } catch (const std::logic_error&) {
  }
  // Unwinding from the caller's failure, the operation still finishes its work
  // where the grid lets it: the painted tile is widened and the grid settled.
  TFailingGrid water(10, 10);
  Fill(water, Water);
  try {
    TTerrainPlacementOp op(water, Grass, 4);
    op.PlaceRect(5, 5, 1, 1);
    throw std::logic_error("the caller's own failure");
  } catch (const std::logic_error&) {
  }
  EXPECT_EQ(TilesOf(water, Grass).size(), 4u);
  ExpectSettled(water);
}

TEST(TerrainPlacement, RechooseVariantsTouchesOnlyInteriorFrames) {
  SeedRand(12);
  TTestTerrainGrid grid(20, 20);
  Fill(grid, Water);
  { TTerrainPlacementOp(grid, Grass, 0).PlaceRect(3, 3, 12, 10); }
  { TTerrainPlacementOp(grid, Snow, 0).PlaceRect(8, 6, 4, 4); }
  const TTestTerrainGrid before = grid;
  RechooseTerrainVariants(grid, 8);
  int changed = 0, variants = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const TTerrainTile& now = grid.At(x, y);
      const TTerrainTile& was = before.At(x, y);
      const TTerrainTypeTraits& traits = *TerrainTraitsTable(now.terrain);
      EXPECT_EQ(now.flipH, was.flipH);
      EXPECT_EQ(now.flipV, was.flipV);
      EXPECT_EQ(now.terrain, was.terrain);
      if (traits.GetFrameClass(was.frame) != 0 || now.terrain == Water) {
        EXPECT_EQ(now.frame, was.frame) << "transition or water tile " << x << "," << y;
        continue;
      }
      EXPECT_EQ(traits.GetFrameClass(now.frame), 0);
      changed += now.frame != was.frame;
      variants += traits.IsVariantFrame(now.frame);
    }
  EXPECT_GT(changed, 0);
  EXPECT_GT(variants, 0) << "frequency 8 sprinkles variants where there were none";
  EXPECT_EQ(grid.setTileCalls, before.setTileCalls) << "only SetTileFrame is used";

  // At frequency 16 a grass tile with no variant beside it always becomes one;
  // each variant neighbour of the same terrain halves that, so not every tile does.
  TTestTerrainGrid meadow(10, 10, {Grass, 49, 0, 0});
  RechooseTerrainVariants(meadow, 16);
  EXPECT_TRUE(Normal(Grass).IsVariantFrame(meadow.At(0, 0).frame));
  int plain = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) plain += !Normal(Grass).IsVariantFrame(meadow.At(x, y).frame);
  EXPECT_GT(plain, 0);
  // So do neighbours in the first row and column: the second tile of a two-tile
  // strip, beside a first that always becomes a variant, is sometimes plain.
  for (const TGridSize size : {TGridSize{2, 1}, TGridSize{1, 2}}) {
    int plainSeconds = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      SeedRand(seed);
      TTestTerrainGrid strip(size.width, size.height, {Grass, 49, 0, 0});
      RechooseTerrainVariants(strip, 16);
      plainSeconds += !Normal(Grass).IsVariantFrame(strip.At(size.width - 1, size.height - 1).frame);
    }
    EXPECT_GT(plainSeconds, 0) << size.width << "x" << size.height;
  }
  // The second tile's chance, halved once by the variant beside it, gives a variant
  // exactly when the generator's draw says so.
  const TNormalTerrainTypeTraits& grass = Normal(Grass);
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SeedRand(seed);
    gamedata::TRandom replay(seed);
    TTestTerrainGrid strip(2, 1, {Grass, 49, 0, 0});
    RechooseTerrainVariants(strip, 16);
    replay.Next();  // at 16 the first tile is a variant whatever the draw
    const TFrameGroup first = grass.GetGroup(0, 1);
    EXPECT_EQ(strip.At(0, 0).frame, first.first + replay.Next() % first.count);
    const TFrameGroup second = grass.GetGroup(0, replay.Next() % 100 < ((8 * 50) >> 3) ? 1 : 0);
    ASSERT_EQ(strip.At(1, 0).frame, second.first + replay.Next() % second.count) << "seed " << seed;
  }
  // Sand's frame 0 is one of its plain frames; its tiles are drawn again all the same.
  TTestTerrainGrid beach(10, 10, {Sand, 0, 0, 0});
  RechooseTerrainVariants(beach, 8);
  std::set<int> drawn;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) drawn.insert(beach.At(x, y).frame);
  EXPECT_GT(drawn.size(), 4u);
}

// ---- properties over random strokes ----

struct TStrokeGrid {
  int width, height;
  bool twoLevels;
};

class TerrainStrokes : public ::testing::TestWithParam<TStrokeGrid> {};

TEST_P(TerrainStrokes, EveryStrokeLeavesTheGridSettled) {
  const TStrokeGrid p = GetParam();
  std::vector<TTestTerrainGrid> levels;
  levels.emplace_back(p.width, p.height);
  if (p.twoLevels) levels.emplace_back(p.width, p.height);
  gamedata::TRandom dice(static_cast<std::uint32_t>(p.width * 1000 + p.height));
  SeedRand(static_cast<std::uint32_t>(p.width + p.height));
  // A new map: water on the surface, rock underground.
  for (size_t level = 0; level < levels.size(); ++level) {
    Fill(levels[level], level == 0 ? Water : Rock);
    ExpectSettled(levels[level]);
  }
  const int strokes = 60;
  for (int i = 0; i < strokes && !HasFailure(); ++i) {
    TTestTerrainGrid& grid = levels[dice.Next() % levels.size()];
    const unsigned frequency = dice.Next() % 9;
    {
      TTerrainPlacementOp op(grid, dice.Next() % 10, frequency);
      const int points = 1 + dice.Next() % 4;
      int x = dice.Next() % (p.width + 2) - 2, y = dice.Next() % (p.height + 2) - 2;
      for (int k = 0; k < points; ++k) {
        const int brush = 1 << (dice.Next() % 3);  // 1, 2 or 4 tiles
        op.PlaceRect(x, y, brush, brush);
        if (dice.Next() % 8 == 0) op.SetTerrain(dice.Next() % 10, frequency);
        x += dice.Next() % 3 - 1;
        y += dice.Next() % 3 - 1;
      }
    }
    SCOPED_TRACE(::testing::Message() << "after stroke " << i);
    ExpectSettled(grid);
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, TerrainStrokes,
                         ::testing::Values(TStrokeGrid{1, 1, false}, TStrokeGrid{2, 7, false},
                                           TStrokeGrid{6, 6, true}, TStrokeGrid{13, 9, false},
                                           TStrokeGrid{36, 36, true}, TStrokeGrid{40, 17, true}),
                         [](const ::testing::TestParamInfo<TStrokeGrid>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height) +
                                  (info.param.twoLevels ? "_two_levels" : "_one_level");
                         });
