#include <stdexcept>

#include "TestObjects.h"

namespace {

class MapLevelTest : public ModelTest {
protected:
  TGameMap::TObjectPtr Generic(const TObjectType& type) { return factory.CreateGenericObject(type); }
};

TEST_F(MapLevelTest, NewLevelSharesOneBlockAndATileChangeDetachesOnlyItsBlock) {
  TMapLevel level(3);
  ASSERT_EQ(level.GetSize(), 144);
  ASSERT_EQ(level.GetTileBlocksPerRow(), 24);
  const TMapTileBlock* shared = level.GetTileBlock(0, 0);
  for (int by = 0; by < 24; ++by)
    for (int bx = 0; bx < 24; ++bx)
      ASSERT_EQ(level.GetTileBlock(bx, by), shared);
  EXPECT_EQ(level.GetTile(7, 13).GetWord(), 8u) << "default tile is water";

  TMapLevel copy = level;
  copy.GetMutableTile(7, 13).SetTerrain(3);
  for (int by = 0; by < 24; ++by)
    for (int bx = 0; bx < 24; ++bx)
      EXPECT_EQ(copy.GetTileBlock(bx, by) == shared, !(bx == 1 && by == 2)) << bx << "," << by;
  EXPECT_EQ(copy.GetTile(7, 13).GetTerrain(), 3);
  EXPECT_EQ(level.GetTile(7, 13).GetTerrain(), 8);
}

TEST_F(MapLevelTest, TileWordFields) {
  TMapTile tile;
  tile.SetTerrain(9);
  tile.SetRiverType(4);
  tile.SetRoadType(3);
  tile.SetTerrainFrame(127);
  tile.SetRiverFrame(15);
  tile.SetRoadFrame(31);
  tile.SetMirrored(5, true);
  EXPECT_EQ(tile.GetWord(), 9u | 4u << 4 | 3u << 7 | 127u << 10 | 15u << 17 | 31u << 21 | 1u << 31);
  tile.SetTerrainFrame(128);  // does not spill into the next field
  EXPECT_EQ(tile.GetTerrainFrame(), 0);
  EXPECT_EQ(tile.GetRiverFrame(), 15);
}

TEST_F(MapLevelTest, ObjectRectanglesAreClippedToTheLevel) {
  const TObjectType wide = MakeType({.def = "wide.def", .width = 3, .height = 2});
  struct {
    int x, y;
    TRect rect;
  } cases[] = {
      {0, 0, {0, 0, 1, 1}},     {5, 5, {3, 4, 3, 2}},     {36, 10, {34, 9, 2, 2}},
      {37, 10, {35, 9, 1, 2}},  {10, 36, {8, 35, 3, 1}},  {35, 35, {33, 34, 3, 2}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TMapLevel::ClipObjectRect(wide, c.x, c.y, 36), c.rect) << c.x << "," << c.y;
  const TObjectType tall = MakeType({.def = "tall.def", .width = 2, .height = 3});
  EXPECT_EQ(TMapLevel::ClipObjectRect(tall, 10, 37, 36), (TRect{9, 35, 2, 1})) << "two rows below the edge";
}

TEST_F(MapLevelTest, UnionHoldsBothRectanglesAndAnEmptyOneAddsNothing) {
  const TRect a{2, 3, 4, 1}, b{1, 5, 2, 3};
  EXPECT_EQ(UnionRect(a, b), (TRect{1, 3, 5, 5}));
  EXPECT_EQ(UnionRect(b, a), (TRect{1, 3, 5, 5}));
  EXPECT_EQ(UnionRect(a, TRect{}), a);
  EXPECT_EQ(UnionRect(TRect{}, b), b);
  EXPECT_EQ(UnionRect(a, TRect{9, 9, 0, 3}), a) << "no width is empty whatever the height";
}

TEST_F(MapLevelTest, FreedSlotsAreReusedMostRecentFirst) {
  TMapLevel level(0);
  const TObjectType rock = Rock();
  for (int i = 1; i <= 8; ++i)
    ASSERT_EQ(level.InsertObject(Generic(rock), i, 1), i);
  level.EraseObject(5);
  level.EraseObject(7);
  EXPECT_EQ(level.GetObject(5), nullptr);
  int x = -1, y = -1;
  EXPECT_FALSE(level.GetObjectPosition(5, x, y)) << "a free slot has no position";
  EXPECT_EQ(level.InsertObject(Generic(rock), 20, 20), 7);
  EXPECT_EQ(level.InsertObject(Generic(rock), 21, 20), 5);
  EXPECT_EQ(level.InsertObject(Generic(rock), 22, 20), 9);
  // The object list is in insertion order: 1 2 3 4 6 8 7 5 9.
  std::vector<int> order;
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
    order.push_back(i);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 6, 8, 7, 5, 9}));
  EXPECT_EQ(level.GetLastObject(), 9);
  EXPECT_EQ(level.GetPrevObject(9), 5);
}

TEST_F(MapLevelTest, LiftAndDropKeepTheSlotAndMoveToTheEnd) {
  TMapLevel level(0);
  const TObjectType rock = Rock();
  const int a = level.InsertObject(Generic(rock), 3, 3);
  const int b = level.InsertObject(Generic(rock), 4, 3);
  level.LiftObject(a);
  EXPECT_EQ(level.GetLiftedObject(), a);
  EXPECT_EQ(level.GetObjectCountAt(3, 3), 0);
  EXPECT_EQ(level.GetFirstObject(), b);
  EXPECT_NE(level.GetObject(a), nullptr) << "a lifted object keeps its slot";
  level.DropLiftedObject(10, 11);
  EXPECT_EQ(level.GetLiftedObject(), 0);
  EXPECT_EQ(level.GetLastObject(), a);
  EXPECT_EQ(level.GetObjectAt(10, 11, 0), a);
  int x, y;
  ASSERT_TRUE(level.GetObjectPosition(a, x, y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 11);
  // Erasing a lifted object frees its slot without touching tiles.
  level.LiftObject(b);
  level.EraseObject(b);
  EXPECT_EQ(level.GetLiftedObject(), 0);
  EXPECT_EQ(level.InsertObject(Generic(rock), 1, 1), b);
}

TEST_F(MapLevelTest, OccupantsAreOrderedByDepthKey) {
  // A 1 x 3 column: bottom tile blocked, the two above passable but covered, so the
  // keys run 1, 2, 3 upwards.
  const TObjectType tree = MakeType({.def = "tree.def", .width = 1, .height = 3, .blocked = Tiles({{0, 0}})});
  const TDepthKeys keys = ComputeDepthKeys(tree);
  EXPECT_EQ(keys[0][0], 1u);
  EXPECT_EQ(keys[0][1], 2u);
  EXPECT_EQ(keys[0][2], 3u);
  const TObjectType flat = Rock();

  TMapLevel level(0);
  const int tall = level.InsertObject(Generic(tree), 5, 7);  // covers (5,5) with key 3
  const int low = level.InsertObject(Generic(flat), 5, 5);   // key 1 at (5,5)
  ASSERT_EQ(level.GetObjectCountAt(5, 5), 2);
  EXPECT_EQ(level.GetObjectAt(5, 5, 0), low);
  EXPECT_EQ(level.GetObjectAt(5, 5, 1), tall);
  // Equal keys keep insertion order.
  const int second = level.InsertObject(Generic(flat), 5, 5);
  EXPECT_EQ(level.GetObjectAt(5, 5, 1), second);
  EXPECT_EQ(level.GetObjectAt(5, 5, 2), tall);
  level.EraseObject(low);
  level.EraseObject(second);
  level.EraseObject(tall);
  EXPECT_EQ(level.GetObjectCountAt(5, 5), 0) << "empty lists go back to null";

  // A lower key steps past every higher one, not just the last.
  const int tall1 = level.InsertObject(Generic(tree), 8, 7);
  const int tall2 = level.InsertObject(Generic(tree), 8, 7);
  const int front = level.InsertObject(Generic(flat), 8, 5);
  EXPECT_EQ(level.GetObjectAt(8, 5, 0), front);
  EXPECT_EQ(level.GetObjectAt(8, 5, 1), tall1);
  EXPECT_EQ(level.GetObjectAt(8, 5, 2), tall2);
}

TEST_F(MapLevelTest, EqualKeyGoesFurtherForwardWhenBehindOnASharedTile) {
  // Object A: 2 x 2, every tile blocked: keys 1 (bottom) and 2 (top) in each column.
  // Object B: 1 x 2, bottom passable, top blocked: keys 1 and 1. Placed so that B's
  // bottom shares A's top-right tile, where B (key 1) lies behind A (key 2)... and
  // B's top lies above A, so only the shared tile decides.
  const TObjectType a = MakeType({.def = "a.def", .width = 2, .height = 2});
  const TObjectType b = MakeType({.def = "b.def", .width = 1, .height = 2, .blocked = Tiles({{0, 1}})});
  TMapLevel level(0);
  const int first = level.InsertObject(Generic(b), 6, 5);   // B covers (6,5) key 1 and (6,4) key 1
  const int second = level.InsertObject(Generic(a), 6, 5);  // A covers (6,5) key 1, (6,4) key 2
  // On (6,5) both have key 1; A is not behind B anywhere, so it stays last.
  EXPECT_EQ(level.GetObjectAt(6, 5, 0), first);
  EXPECT_EQ(level.GetObjectAt(6, 5, 1), second);
  // A third object of type B at the same place has key 1 at (6,4) where A has 2: it
  // steps in front of A on (6,5) and, among equals, behind the first B.
  const int third = level.InsertObject(Generic(b), 6, 5);
  EXPECT_EQ(level.GetObjectAt(6, 5, 0), first);
  EXPECT_EQ(level.GetObjectAt(6, 5, 1), third);
  EXPECT_EQ(level.GetObjectAt(6, 5, 2), second);

  // The same with A alone on the tile that decides, first in its list there.
  TMapLevel fresh(0);
  const int behind = fresh.InsertObject(Generic(a), 6, 5);
  const int front = fresh.InsertObject(Generic(b), 6, 5);
  EXPECT_EQ(fresh.GetObjectAt(6, 5, 0), front);
  EXPECT_EQ(fresh.GetObjectAt(6, 5, 1), behind);
}

TEST_F(MapLevelTest, OnlyTilesBothObjectsCoverDecideBetweenEqualKeys) {
  // B covers only its bottom tile; its top tile is blocked but not covered, which gives
  // it the running key 1 there, below A's 2. As B does not cover that tile, it does not
  // count, and B goes behind A on the tile where their keys are equal.
  const TObjectType a = MakeType({.def = "a.def", .width = 1, .height = 2});
  const TObjectType b = MakeType(
      {.def = "lowtop.def", .width = 1, .height = 2, .covered = Tiles({{0, 0}}), .blocked = Tiles({{0, 1}})});
  TMapLevel level(0);
  const int first = level.InsertObject(Generic(a), 6, 5);
  const int second = level.InsertObject(Generic(b), 6, 5);
  ASSERT_EQ(level.GetObjectCountAt(6, 5), 2);
  EXPECT_EQ(level.GetObjectAt(6, 5, 0), first);
  EXPECT_EQ(level.GetObjectAt(6, 5, 1), second);
}

TEST_F(MapLevelTest, DepthKeysRestartUnderBlockedTilesAndTakeTheKeyBesideThem) {
  // Column 0: blocked, blocked, passable, blocked: keys 1, 2, 3, and 1 again above the
  // passable tile. Column 1: blocked at the bottom, passable above; a passable tile with
  // a blocked one to its right takes that tile's key.
  const TObjectType steps =
      MakeType({.def = "steps.def", .width = 2, .height = 4, .blocked = Tiles({{0, 0}, {0, 1}, {0, 3}, {1, 0}})});
  const TDepthKeys keys = ComputeDepthKeys(steps);
  for (int dx = 0; dx < 2; ++dx)
    EXPECT_EQ((std::vector<unsigned>{keys[dx][0], keys[dx][1], keys[dx][2], keys[dx][3]}),
              (std::vector<unsigned>{1, 2, 3, 1}))
        << "column " << dx;
  const TDepthKeys overlay =
      ComputeDepthKeys(MakeType({.def = "overlay.def", .width = 1, .height = 3, .overlay = true}));
  EXPECT_EQ((std::vector<unsigned>{overlay[0][0], overlay[0][1], overlay[0][2]}), (std::vector<unsigned>{0, 0, 0}))
      << "an overlay keeps 0 up its whole column";
}

TEST_F(MapLevelTest, AnObjectAsLargeAsTheTypeBlockEntersAndLeavesAllItsTiles) {
  const TObjectType full = MakeType({.def = "full.def", .width = TypeBlockWidth, .height = TypeBlockHeight});
  const TDepthKeys keys = ComputeDepthKeys(full);
  for (int dx = 0; dx < TypeBlockWidth; ++dx)
    for (int dy = 0; dy < TypeBlockHeight; ++dy)
      EXPECT_EQ(keys[dx][dy], static_cast<unsigned>(dy + 1)) << "all blocked, so 1 to 6 upwards: " << dx << "," << dy;
  TMapLevel level(0);
  auto occupied = [&level] {
    int count = 0;
    for (int y = 0; y < level.GetSize(); ++y)
      for (int x = 0; x < level.GetSize(); ++x)
        count += level.GetObjectCountAt(x, y);
    return count;
  };
  const int index = level.InsertObject(Generic(full), 10, 10);
  EXPECT_EQ(occupied(), TypeBlockWidth * TypeBlockHeight);
  EXPECT_EQ(level.GetDepthKeyAt(3, 5, 0), 6u) << "the far corner";
  level.EraseObject(index);
  EXPECT_EQ(occupied(), 0);
}

TEST_F(MapLevelTest, OverlapListsAndCoastTiles) {
  AddShape("shadow.def", 2, 1, Tiles({{0, 0}}), Tiles({{1, 0}}));
  TObjectType shadow;
  shadow.SetDefName("shadow.def");
  TMapLevel level(0);
  const int s = level.InsertObject(Generic(shadow), 4, 4);
  const int t = level.InsertObject(Generic(shadow), 4, 4);
  EXPECT_EQ(level.GetOverlapCountAt(3, 4), 2);
  EXPECT_EQ(level.GetOverlapAt(3, 4, 0), s);
  EXPECT_EQ(level.GetObjectCountAt(3, 4), 0);
  level.EraseObject(s);
  ASSERT_EQ(level.GetOverlapCountAt(3, 4), 1) << "the other object's overlap stays";
  EXPECT_EQ(level.GetOverlapAt(3, 4, 0), t);
  level.EraseObject(t);
  EXPECT_EQ(level.GetOverlapCountAt(3, 4), 0);

  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 36; ++x)
      level.GetMutableTile(x, y).SetTerrain(x < 10 ? 2 : WaterTerrain);
  EXPECT_FALSE(IsCoastTile(level, 10, 5)) << "water is never coast";
  EXPECT_TRUE(IsCoastTile(level, 9, 5));
  EXPECT_FALSE(IsCoastTile(level, 8, 5));
  level.GetMutableTile(5, 5).SetTerrain(WaterTerrain);
  EXPECT_TRUE(IsCoastTile(level, 4, 4)) << "diagonal water counts";
}

TEST_F(MapLevelTest, CopiedLevelClonesAnObjectOnlyWhenWritten) {
  TMapLevel level(0);
  const int index = level.InsertObject(Generic(Rock()), 2, 2);
  TMapLevel copy = level;
  EXPECT_TRUE(copy.SharesObjectWith(level, index));
  EXPECT_EQ(copy.GetObject(index), level.GetObject(index));
  ASSERT_NE(copy.GetMutableObject(index), nullptr);
  EXPECT_FALSE(copy.SharesObjectWith(level, index));
  EXPECT_NE(copy.GetObject(index), level.GetObject(index));
  EXPECT_TRUE(copy.SharesTilesWith(level));
}

}  // namespace

namespace {

TEST_F(MapLevelTest, RowWordsFillTheirBlocksAndWrongRowsAreRefused) {
  TMapLevel level(0);
  std::vector<std::uint32_t> words(36);
  for (int x = 0; x < 36; ++x)
    words[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(x + 1) << 10 | 2u;
  const TMapTileBlock* shared = level.GetTileBlock(0, 0);
  level.SetTileRowWords(13, words);
  for (int x = 0; x < 36; ++x) {
    EXPECT_EQ(level.GetTile(x, 13).GetWord(), words[static_cast<std::size_t>(x)]);
    EXPECT_EQ(level.GetTile(x, 12).GetWord(), 8u) << "the rows beside keep the default";
    EXPECT_EQ(level.GetTile(x, 14).GetWord(), 8u);
  }
  for (int by = 0; by < 6; ++by)
    EXPECT_EQ(level.GetTileBlock(0, by) == shared, by != 2) << by;
  for (int y : {-1, 36})
    EXPECT_THROW(level.SetTileRowWords(y, words), std::invalid_argument) << y;
  words.pop_back();
  EXPECT_THROW(level.SetTileRowWords(0, words), std::invalid_argument);
}

TEST_F(MapLevelTest, LongTileListsSpillAndShrinkInOrder) {
  // Lists of two stay in the tile's own block; longer ones move to the heap. Either way
  // insertion by key and erasure keep the order.
  const TObjectType flat = Rock();
  TMapLevel level(0);
  std::vector<int> placed;
  for (int i = 0; i < 7; ++i)
    placed.push_back(level.InsertObject(Generic(flat), 4, 4));
  ASSERT_EQ(level.GetObjectCountAt(4, 4), 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(level.GetObjectAt(4, 4, i), placed[static_cast<std::size_t>(i)]);
  for (std::size_t gone : {5u, 0u, 3u, 6u, 1u}) {
    level.EraseObject(placed[gone]);
    placed[gone] = 0;
    std::vector<int> left;
    for (int p : placed)
      if (p != 0)
        left.push_back(p);
    ASSERT_EQ(level.GetObjectCountAt(4, 4), static_cast<int>(left.size()));
    for (std::size_t i = 0; i < left.size(); ++i)
      EXPECT_EQ(level.GetObjectAt(4, 4, static_cast<int>(i)), left[i]);
  }
  const int again = level.InsertObject(Generic(flat), 4, 4);
  ASSERT_EQ(level.GetObjectCountAt(4, 4), 3);
  EXPECT_EQ(level.GetObjectAt(4, 4, 2), again);
}

}  // namespace
