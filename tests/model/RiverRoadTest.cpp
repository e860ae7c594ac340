// River and road pieces: the frame-class tables, the piece rules, line drawing,
// erasing, and the piece every cell shows after random strokes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "PlacementTestGrids.h"
#include "foundation/Random.h"
#include "model/RiverOp.h"
#include "model/RoadOp.h"
#include "tools/gamedata/Random.h"

namespace {

using TTestRiverGrid = TTestLineGrid<TRiverLineTag>;
using TTestRoadGrid = TTestLineGrid<TRoadLineTag>;
constexpr int Water = 8, Rock = 9;

TGridPoint P(int x, int y) { return {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)}; }

// Pattern bits by direction.
constexpr unsigned N = 1, NE = 2, E = 4, SE = 8, S = 16, SW = 32, W = 64, NW = 128;

// The piece a cell shows, read back through the table.
TLinePiece Shown(const TLineCell& cell, const TLineFrameClasses& table) {
  return {table.GetClass(cell.frame), cell.flipH, cell.flipV};
}

// Every cell with a type shows the piece its neighbours call for, and none lies
// on water or rock.
template <class TGrid>
void ExpectPiecesSettled(TGrid& grid, const TLineFrameClasses& table) {
  for (int y = 0; y < grid.Height(); ++y)
    for (int x = 0; x < grid.Width(); ++x) {
      const TLineCell& cell = grid.Cell(x, y);
      if (cell.type == 0) {
        EXPECT_EQ(cell, TLineCell{}) << "empty cell " << x << "," << y;
        continue;
      }
      const int terrain = grid.GetTerrain(P(x, y));
      EXPECT_TRUE(terrain != Water && terrain != Rock) << "line on blocked tile " << x << "," << y;
      unsigned pattern = 0;
      for (int d = 0; d < 8; ++d) {
        const int nx = x + NeighbourOffsets[d].dx, ny = y + NeighbourOffsets[d].dy;
        if (nx >= 0 && ny >= 0 && nx < grid.Width() && ny < grid.Height() &&
            grid.Cell(nx, ny).type == cell.type)
          pattern |= 1u << d;
      }
      const TLinePiece want = TMapLineFilter::ChoosePiece(pattern, table);
      const TLinePiece shown = Shown(cell, table);
      EXPECT_EQ(shown, want) << "cell " << x << "," << y << " shows class " << shown.pieceClass
                             << " flips " << int(shown.flipH) << int(shown.flipV) << ", wants "
                             << want.pieceClass << " " << int(want.flipH) << int(want.flipV);
    }
}

}  // namespace

TEST(LineFrameClasses, TablesAndTheirGroups) {
  struct TCase {
    const TLineFrameClasses* table;
    int cls, first, count;
  };
  const TLineFrameClasses& river = TLineFrameClasses::River();
  const TLineFrameClasses& road = TLineFrameClasses::Road();
  EXPECT_EQ(river.FrameCount(), 13);
  EXPECT_EQ(road.FrameCount(), 17);
  const TCase cases[] = {{&river, 4, 0, 4},  {&river, 8, 4, 1},  {&river, 7, 5, 2},  {&river, 6, 7, 2},
                         {&river, 2, 9, 2},  {&river, 3, 11, 2}, {&river, 0, 0, 0},  {&river, 1, 0, 0},
                         {&river, 5, 0, 0},  {&road, 4, 0, 2},   {&road, 5, 2, 4},   {&road, 6, 6, 2},
                         {&road, 7, 8, 2},   {&road, 2, 10, 2},  {&road, 3, 12, 2},  {&road, 0, 14, 1},
                         {&road, 1, 15, 1},  {&road, 8, 16, 1},  {&road, 9, 0, 0},   {&road, -1, 0, 0}};
  for (const TCase& c : cases) {
    const TFrameGroup g = c.table->GetGroup(c.cls);
    EXPECT_EQ(g.count, c.count) << (c.table == &river ? "river" : "road") << " class " << c.cls;
    if (c.count) {
      EXPECT_EQ(g.first, c.first);
    }
  }
  // Frame numbers a tile word can hold beyond the tables are no piece at all.
  EXPECT_EQ(river.GetClass(13), -1);
  EXPECT_EQ(river.GetClass(15), -1);
  EXPECT_EQ(road.GetClass(31), -1);
  EXPECT_EQ(road.GetClass(-1), -1);
}

TEST(LineFilter, ChoosePiece) {
  struct TCase {
    const char* what;
    unsigned pattern;
    TLinePiece river, road;
  };
  const TCase cases[] = {
      {"alone", 0, {2}, {0, 0, 1}},
      {"north only: end open to the north", N, {2}, {0, 0, 1}},
      {"south only", S, {2}, {0, 0, 0}},
      {"east only", E, {3}, {1, 0, 0}},
      {"west only", W, {3}, {1, 1, 0}},
      {"north-south", N | S, {2}, {2}},
      {"junction east", N | S | E, {6}, {6}},
      {"junction west", N | S | W | NE, {6, 1, 0}, {6, 1, 0}},
      {"east-west", E | W, {3}, {3}},
      {"junction south", E | W | S, {7}, {7}},
      {"junction north", E | W | N, {7, 0, 1}, {7, 0, 1}},
      {"crossing", N | E | S | W | NW, {8}, {8}},
      {"corner east-south", E | S, {4}, {4}},
      {"corner with north-east", E | S | NE, {4}, {5}},
      {"corner with south-west", E | S | SW, {4}, {5}},
      {"corner with south-east only", E | S | SE, {4}, {4}},
      {"corner north-east", N | E, {4, 0, 1}, {4, 0, 1}},
      {"corner north-east with south-east", N | E | SE, {4, 0, 1}, {5, 0, 1}},
      {"corner west-south", W | S, {4, 1, 0}, {4, 1, 0}},
      {"corner north-west", N | W, {4, 1, 1}, {4, 1, 1}},
      {"corner north-west with south-west", N | W | SW, {4, 1, 1}, {5, 1, 1}},
      {"corner north-west with north-west", N | W | NW, {4, 1, 1}, {4, 1, 1}},
      {"diagonals only", NE | SW | SE | NW, {2}, {0, 0, 1}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TMapLineFilter::ChoosePiece(c.pattern, TLineFrameClasses::River()), c.river)
        << "river: " << c.what;
    EXPECT_EQ(TMapLineFilter::ChoosePiece(c.pattern, TLineFrameClasses::Road()), c.road)
        << "road: " << c.what;
  }
}

TEST(LinePlacement, SingleCells) {
  SeedRand(1);
  TTestRiverGrid rivers(5, 5);
  { TRiverPlacementOp op(rivers, 3, P(2, 2)); }
  EXPECT_EQ(Shown(rivers.Cell(2, 2), TLineFrameClasses::River()), (TLinePiece{2, 0, 0}));
  EXPECT_EQ(rivers.Cell(2, 2).type, 3);

  TTestRoadGrid roads(5, 5);
  { TRoadPlacementOp op(roads, 1, P(2, 2)); }
  EXPECT_EQ(Shown(roads.Cell(2, 2), TLineFrameClasses::Road()), (TLinePiece{0, 0, 1}));
}

TEST(LinePlacement, LineIsEdgeConnectedAndWalkedFromTheNewPoint) {
  SeedRand(1);
  TTestRoadGrid roads(5, 3);
  TRoadPlacementOp op(roads, 2, P(0, 0));
  op.LineTo(P(3, 1));
  EXPECT_EQ(roads.Types(), (std::vector<std::string>{"22...", ".222.", "....."}));
  ExpectPiecesSettled(roads, TLineFrameClasses::Road());

  // A diagonal, walked from the new point, steps through an orthogonal neighbour
  // at every row.
  TTestRiverGrid rivers(6, 6);
  TRiverPlacementOp river(rivers, 1, P(0, 0));
  river.LineTo(P(3, 3));
  river.LineTo(P(3, 3));  // the same point again adds nothing
  EXPECT_EQ(rivers.Types(),
            (std::vector<std::string>{"11....", ".11...", "..11..", "...1..", "......", "......"}));
  ExpectPiecesSettled(rivers, TLineFrameClasses::River());
}

TEST(LinePlacement, WaterAndRockBreakTheLine) {
  SeedRand(2);
  TTestRoadGrid roads(8, 3);
  roads.SetTerrain(3, 1, Water);
  roads.SetTerrain(5, 1, Rock);
  {
    TRoadPlacementOp op(roads, 1, P(0, 1));
    op.LineTo(P(7, 1));
  }
  EXPECT_EQ(roads.Types()[1], "111.1.11");
  ExpectPiecesSettled(roads, TLineFrameClasses::Road());
  EXPECT_EQ(Shown(roads.Cell(4, 1), TLineFrameClasses::Road()), (TLinePiece{0, 0, 1}));
  EXPECT_EQ(Shown(roads.Cell(2, 1), TLineFrameClasses::Road()), (TLinePiece{1, 1, 0}));
}

TEST(LinePlacement, AnotherRoadTypeIsErasedFirst) {
  SeedRand(3);
  TTestRoadGrid roads(7, 3);
  {
    TRoadPlacementOp op(roads, 2, P(0, 1));
    op.LineTo(P(6, 1));
  }
  {
    TRoadPlacementOp op(roads, 1, P(3, 0));
    op.LineTo(P(3, 2));
  }
  EXPECT_EQ(roads.Types(), (std::vector<std::string>{"...1...", "2221222", "...1..."}));
  // The cut ends of the old road were repaired.
  EXPECT_EQ(Shown(roads.Cell(2, 1), TLineFrameClasses::Road()), (TLinePiece{1, 1, 0}));
  EXPECT_EQ(Shown(roads.Cell(4, 1), TLineFrameClasses::Road()), (TLinePiece{1, 0, 0}));
  ExpectPiecesSettled(roads, TLineFrameClasses::Road());
}

TEST(LinePlacement, RedrawingAnUnchangedLineWritesNothing) {
  SeedRand(4);
  TTestRoadGrid roads(10, 10);
  auto draw = [&] {
    TRoadPlacementOp op(roads, 3, P(1, 1));
    op.LineTo(P(8, 4));
    op.LineTo(P(8, 8));
    op.LineTo(P(2, 7));
  };
  draw();
  const int cells = roads.setCellCalls;
  EXPECT_GT(cells, 0);
  roads.setCellCalls = roads.setTypeCalls = 0;
  draw();
  EXPECT_EQ(roads.setCellCalls, 0);
  EXPECT_EQ(roads.setTypeCalls, 0);
}

TEST(LineErase, CornerCellsAroundTheRectangleAreRepaired) {
  SeedRand(5);
  // Two corner pieces below a column to be erased: each has the column's lower
  // cell as its canonical north-east neighbour, so each shows the class-5 corner.
  TTestRoadGrid roads(3, 5);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {1, 0}, {1, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {2, 3}})
    roads.Cell(x, y).type = 1;
  {
    TRoadEraseOp fix(roads);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 3; ++x)
        if (roads.Cell(x, y).type) fix.UpdateCell(P(x, y));
  }
  const TLineFrameClasses& table = TLineFrameClasses::Road();
  EXPECT_EQ(Shown(roads.Cell(0, 2), table), (TLinePiece{5, 0, 0}));
  EXPECT_EQ(Shown(roads.Cell(2, 2), table), (TLinePiece{5, 1, 0}));
  {
    TRoadEraseOp op(roads);
    op.EraseRect(1, 0, 1, 2);
  }
  EXPECT_EQ(roads.Types(), (std::vector<std::string>{"...", "...", "111", "1.1", "..."}));
  ExpectPiecesSettled(roads, table);
  EXPECT_EQ(Shown(roads.Cell(0, 2), table), (TLinePiece{4, 0, 0}));
  EXPECT_EQ(Shown(roads.Cell(2, 2), table), (TLinePiece{4, 1, 0}));
}

TEST(LineErase, RectangleAtOrOffTheBorderIsClipped) {
  struct TRect {
    int x, y, w, h;
  };
  const TRect rects[] = {{0, 4, 2, 2}, {-1, -1, 3, 3}, {4, -3, 10, 10}, {-5, 2, 100, 1},
                         {INT_MAX - 1, 0, 5, 5}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {2, 2, 0, 3}};
  for (const TRect& r : rects) {
    SeedRand(6);
    TTestRoadGrid roads(6, 6);
    {
      TRoadPlacementOp op(roads, 1, P(0, 0));
      op.LineTo(P(5, 0));
      op.LineTo(P(5, 5));
      op.LineTo(P(0, 5));
      op.LineTo(P(0, 1));
      op.LineTo(P(3, 3));
    }
    { TRoadEraseOp(roads).EraseRect(r.x, r.y, r.w, r.h); }
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x)
        if (x >= r.x && y >= r.y && x - static_cast<long long>(r.x) < r.w &&
            y - static_cast<long long>(r.y) < r.h) {
          EXPECT_EQ(roads.Cell(x, y).type, 0);
        }
    ExpectPiecesSettled(roads, TLineFrameClasses::Road());
  }
}

TEST(LineErase, BlockedTileLosesItsRiverAndRoad) {
  SeedRand(7);
  TTestRiverGrid rivers(6, 3);
  TTestRoadGrid roads(6, 3);
  {
    TRiverPlacementOp river(rivers, 2, P(0, 1));
    river.LineTo(P(5, 1));
    TRoadPlacementOp road(roads, 1, P(0, 1));
    road.LineTo(P(5, 1));
  }
  // Still grass: nothing happens.
  EraseRiverOnBlockedTile(rivers, P(2, 1));
  EXPECT_EQ(rivers.Types()[1], "222222");
  rivers.SetTerrain(2, 1, Water);
  roads.SetTerrain(2, 1, Rock);
  EraseRiverOnBlockedTile(rivers, P(2, 1));
  EraseRoadOnBlockedTile(roads, P(2, 1));
  EraseRoadOnBlockedTile(roads, P(6, 1));  // off the grid: ignored
  EraseRoadOnBlockedTile(roads, P(0, 0x7FFFFFFF));
  EXPECT_EQ(rivers.Types()[1], "22.222");
  EXPECT_EQ(roads.Types()[1], "11.111");
  ExpectPiecesSettled(rivers, TLineFrameClasses::River());
  ExpectPiecesSettled(roads, TLineFrameClasses::Road());
}

TEST(LinePlacement, FramesFromADamagedMapAreReplaced) {
  SeedRand(8);
  // Frame numbers the tile word can hold but no table has, and a negative one.
  TTestRiverGrid rivers(5, 1);
  rivers.Cell(1, 0) = {1, 15, 1, 1};
  rivers.Cell(3, 0) = {1, -4, 0, 0};
  TTestRoadGrid roads(5, 1);
  roads.Cell(1, 0) = {1, 31, 0, 0};
  roads.Cell(3, 0) = {1, 17, 0, 0};
  {
    TRiverPlacementOp river(rivers, 1, P(2, 0));
    TRoadPlacementOp road(roads, 1, P(2, 0));
  }
  EXPECT_EQ(rivers.Types()[0], ".111.");
  ExpectPiecesSettled(rivers, TLineFrameClasses::River());
  ExpectPiecesSettled(roads, TLineFrameClasses::Road());
}

// The walk as written, every step taken: the cells of a line from l to q.
std::set<std::pair<long long, long long>> WalkedCells(long long lx, long long ly, long long qx, long long qy) {
  std::set<std::pair<long long, long long>> cells;
  const long long dx = std::llabs(qx - lx), dy = std::llabs(qy - ly);
  const int sx = qx <= lx ? 1 : -1, sy = qy <= ly ? 1 : -1;
  const bool majorX = dx >= dy;
  const long long major = majorX ? dx : dy, minor = majorX ? dy : dx;
  long long x = qx, y = qy, acc = 0;
  for (long long i = 0; i < major; ++i) {
    cells.insert({x, y});
    acc += minor;
    if (acc >= major) {
      acc -= major;
      (majorX ? y : x) += majorX ? sy : sx;
      cells.insert({x, y});
    }
    (majorX ? x : y) += majorX ? sx : sy;
  }
  if (acc + minor >= major) cells.insert({x, y});
  return cells;
}

TEST(LinePlacement, LineToAPointOffTheGridDrawsOnlyOnIt) {
  SeedRand(9);
  TTestRoadGrid roads(8, 3);
  {
    TRoadPlacementOp op(roads, 1, P(2, 1));
    op.LineTo(P(40, 1));
    op.LineTo(P(100, 100));
  }
  EXPECT_EQ(roads.Types()[1], "..111111");
  {
    // Far off the grid (a negative coordinate taken as unsigned): no endless walk.
    TRoadPlacementOp op(roads, 2, P(0, 0));
    op.LineTo(P(0xFFFFFFFFu, 0));
    op.LineTo(P(0xFFFFFFFFu, 0xFFFFFFF0u));
  }
  EXPECT_EQ(roads.Types(), (std::vector<std::string>{"22222222", "..111111", "........"}));
  ExpectPiecesSettled(roads, TLineFrameClasses::Road());

  // The cells laid are those of the full walk that lie on the grid.
  gamedata::TRandom dice(42);
  for (int i = 0; i < 300; ++i) {
    const int w = 1 + dice.Next() % 12, h = 1 + dice.Next() % 12;
    auto coord = [&](int size) { return dice.Next() % (size + 40) - 20; };
    const long long lx = dice.Next() % w, ly = dice.Next() % h;
    const long long qx = coord(w), qy = coord(h);
    TTestRoadGrid grid(w, h);
    {
      TRoadPlacementOp op(grid, 1, P(static_cast<int>(lx), static_cast<int>(ly)));
      op.LineTo({static_cast<std::uint32_t>(qx), static_cast<std::uint32_t>(qy)});
    }
    // Unsigned coordinates: a negative one is a point far beyond the grid.
    const long long ux = static_cast<std::uint32_t>(qx), uy = static_cast<std::uint32_t>(qy);
    std::set<std::pair<long long, long long>> want{{lx, ly}};
    if (std::max(std::llabs(ux - lx), std::llabs(uy - ly)) < 100000) {
      for (const auto& c : WalkedCells(lx, ly, ux, uy))
        if (c.first >= 0 && c.second >= 0 && c.first < w && c.second < h) want.insert(c);
    } else if (qx < 0 || qy < 0) {
      continue;  // too long to walk here; covered by the far points above
    }
    std::set<std::pair<long long, long long>> got;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (grid.Cell(x, y).type) got.insert({x, y});
    ASSERT_EQ(got, want) << "line from " << lx << "," << ly << " to " << qx << "," << qy;
  }
}

// ---- properties over random strokes ----

template <class TPlacement, class TErase, class TGrid>
void RandomStrokes(int width, int height, const TLineFrameClasses& table,
                   void (*eraseOnBlocked)(typename TPlacement::TAbstractMap&, TGridPoint)) {
  TGrid grid(width, height);
  gamedata::TRandom dice(static_cast<std::uint32_t>(width * 31 + height));
  SeedRand(static_cast<std::uint32_t>(width + height));
  for (int i = 0; i < 20; ++i)
    grid.SetTerrain(dice.Next() % width, dice.Next() % height, dice.Next() % 2 ? Water : Rock);
  auto point = [&] { return P(dice.Next() % width, dice.Next() % height); };
  for (int stroke = 0; stroke < 120 && !::testing::Test::HasFailure(); ++stroke) {
    switch (dice.Next() % 5) {
      case 0: {  // erase stroke, sometimes off the border
        TErase op(grid);
        for (int k = 1 + dice.Next() % 3; k > 0; --k)
          op.EraseRect(dice.Next() % (width + 2) - 2, dice.Next() % (height + 2) - 2,
                       1 + dice.Next() % 3, 1 + dice.Next() % 3);
        break;
      }
      case 1: {  // a terrain change turns a tile into water or rock
        const TGridPoint p = point();
        grid.SetTerrain(static_cast<int>(p.x), static_cast<int>(p.y), dice.Next() % 2 ? Water : Rock);
        eraseOnBlocked(grid, p);
        break;
      }
      default: {
        TPlacement op(grid, 1 + dice.Next() % 4, point());
        for (int k = dice.Next() % 5; k > 0; --k) op.LineTo(point());
      }
    }
    SCOPED_TRACE(::testing::Message() << "after stroke " << stroke);
    ExpectPiecesSettled(grid, table);
  }
}

TEST(LineStrokes, EveryRiverCellShowsItsPiece) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 9}, std::pair{20, 14}, std::pair{36, 36}})
    RandomStrokes<TRiverPlacementOp, TRiverEraseOp, TTestRiverGrid>(w, h, TLineFrameClasses::River(),
                                                                    EraseRiverOnBlockedTile);
}

TEST(LineStrokes, EveryRoadCellShowsItsPiece) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 9}, std::pair{20, 14}, std::pair{36, 36}})
    RandomStrokes<TRoadPlacementOp, TRoadEraseOp, TTestRoadGrid>(w, h, TLineFrameClasses::Road(),
                                                                 EraseRoadOnBlockedTile);
}
