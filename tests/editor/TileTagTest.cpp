// The tile tag layer: 2-bit tags in shared 12 x 12 blocks, counts per level, and
// copy-on-write at every level.
#include <gtest/gtest.h>

#include <algorithm>

#include "Editor/TileTagLayer.h"

namespace {

// Exercises a layer of map tags from two sides: the values that GetTag returns after SetTag, Clear
// and level changes, and the storage behind them. Storage is watched by comparing block addresses
// and by SharesWith, which tell a shared block from a copied one where the tag values alone could
// not. The count of nonzero tags per level is checked alongside, as it has to stay right through
// overwrites, refused writes and copies.
TEST(TileTagTest, BlocksPerRowAndTheLastBlockColumn) {
  // Blocks are the width divided by 12, rounded up: 37 needs a fourth block for its single last
  // column.
  const struct {
    int width, blocks;
  } cases[] = {{36, 3}, {144, 12}, {37, 4}, {1, 1}};
  for (const auto& c : cases) {
    TTileTagLayer layer(c.width, c.width, false);
    EXPECT_EQ(layer.GetBlocksPerRow(), c.blocks) << c.width;
    // Every column of the last block keeps its own tag.
    for (int x = c.width - 1; x >= std::max(0, c.width - 12); --x)
      layer.SetTag(x, c.width - 1, 0, 1 + x % 3);
    // Reading starts only after all columns are written, and neighbours hold different tags, so a
    // write that spilled into the next tile would show.
    for (int x = c.width - 1; x >= std::max(0, c.width - 12); --x)
      EXPECT_EQ(layer.GetTag(x, c.width - 1, 0), 1 + x % 3) << c.width << " " << x;
    // Only the 1 by 1 layer has its first tile in the row and column written above.
    EXPECT_EQ(layer.GetTag(0, 0, 0) != 0, c.width <= 12);
  }
}

TEST(TileTagTest, CountsFollowZeroAndNonZeroChanges) {
  TTileTagLayer layer(36, 36, true);
  const void* shared = layer.GetBlockAddress(5, 5, 0);
  ASSERT_NE(shared, nullptr);
  // Tiles (5, 5) and (30, 30) lie in different blocks, 0 and 2 along each axis, so equal addresses
  // mean shared storage.
  EXPECT_EQ(shared, layer.GetBlockAddress(30, 30, 0)) << "a fresh level shares one zero block";
  layer.SetTag(5, 5, 0, 0);
  EXPECT_EQ(layer.GetBlockAddress(5, 5, 0), shared) << "setting the current value copies nothing";
  EXPECT_EQ(layer.GetNonZeroCount(0), 0);
  layer.SetTag(5, 5, 0, 1);
  EXPECT_EQ(layer.GetNonZeroCount(0), 1);
  layer.SetTag(5, 5, 0, 2);
  EXPECT_EQ(layer.GetNonZeroCount(0), 1) << "1 to 2 keeps the count";
  layer.SetTag(6, 5, 0, 3);
  EXPECT_EQ(layer.GetNonZeroCount(0), 2);
  layer.SetTag(5, 5, 0, 0);
  EXPECT_EQ(layer.GetNonZeroCount(0), 1);
  EXPECT_EQ(layer.GetNonZeroCount(1), 0) << "levels count apart";
  EXPECT_EQ(layer.GetTag(6, 5, 0), 3);
  EXPECT_EQ(layer.GetTag(6, 5, 1), 0);
  // The largest tag is 3, and with two levels the last valid level is 1.
  EXPECT_THROW(layer.SetTag(1, 1, 0, 4), std::invalid_argument);
  EXPECT_THROW(layer.GetTag(36, 0, 0), std::out_of_range);
  EXPECT_THROW(layer.GetTag(0, 0, 2), std::out_of_range);
}

// A tile past any edge of the map is refused, read or written, and changes nothing;
// the layer is wider than high so that neither side stands in for the other.
TEST(TileTagTest, TilesPastEachEdgeAreRefused) {
  TTileTagLayer layer(48, 36, false);
  layer.SetTag(47, 35, 0, 2);
  ASSERT_EQ(layer.GetTag(47, 35, 0), 2);
  const struct {
    int x, y;
  } outside[] = {{48, 0}, {0, 36}, {47, 36}, {-1, 0}, {0, -1}, {-1, 35}, {47, -1}};
  for (const auto& t : outside) {
    EXPECT_THROW(layer.GetTag(t.x, t.y, 0), std::out_of_range) << t.x << " " << t.y;
    EXPECT_THROW(layer.SetTag(t.x, t.y, 0, 1), std::out_of_range) << t.x << " " << t.y;
  }
  // Had a refused write landed on another tile, this count would have risen above 1.
  EXPECT_EQ(layer.GetNonZeroCount(0), 1);
  EXPECT_EQ(layer.GetTag(47, 35, 0), 2);
  EXPECT_EQ(layer.GetTag(0, 0, 0), 0);
}

TEST(TileTagTest, CopiesShareUntilOneChanges) {
  TTileTagLayer a(48, 48, false);
  a.SetTag(13, 14, 0, 2);
  TTileTagLayer b = a;
  EXPECT_TRUE(a.SharesWith(b));
  // Tile (13, 14) is in block (1, 1) and (40, 40) in block (3, 3), so this write copies the first
  // and leaves the second shared.
  b.SetTag(13, 14, 0, 1);
  EXPECT_FALSE(a.SharesWith(b));
  EXPECT_EQ(a.GetTag(13, 14, 0), 2);
  EXPECT_EQ(b.GetTag(13, 14, 0), 1);
  EXPECT_EQ(a.GetBlockAddress(40, 40, 0), b.GetBlockAddress(40, 40, 0)) << "untouched blocks stay shared";
  TTileTagLayer c = a;
  c.Clear();
  EXPECT_EQ(a.GetNonZeroCount(0), 1) << "clearing a copy leaves the original";
  EXPECT_EQ(c.GetNonZeroCount(0), 0);
  EXPECT_EQ(c.GetTag(13, 14, 0), 0);
}

TEST(TileTagTest, ClearAndLevelsStartFromZero) {
  TTileTagLayer layer(24, 24, false);
  layer.SetTag(1, 1, 0, 2);
  TTileTagLayer untouched = layer;
  layer.AddLevel();
  ASSERT_EQ(layer.GetLevelCount(), 2);
  EXPECT_EQ(untouched.GetLevelCount(), 1) << "a copy, as the tags' undo history keeps, keeps its levels";
  EXPECT_EQ(layer.GetTag(1, 1, 1), 0) << "the new level is all zero";
  EXPECT_EQ(layer.GetNonZeroCount(1), 0);
  layer.SetTag(2, 2, 1, 1);
  // Both levels hold a tag at this point, so the counts below show that Clear reaches each of
  // them.
  layer.Clear();
  EXPECT_EQ(layer.GetNonZeroCount(0), 0);
  EXPECT_EQ(layer.GetNonZeroCount(1), 0);
  EXPECT_EQ(layer.GetTag(1, 1, 0), 0);
  const TTileTagLayer twoLevels = layer;
  layer.RemoveLevel();
  EXPECT_EQ(layer.GetLevelCount(), 1);
  EXPECT_EQ(twoLevels.GetLevelCount(), 2);
  EXPECT_EQ(untouched.GetTag(1, 1, 0), 2);
  // Clearing a layer without tags keeps it shared.
  TTileTagLayer empty(24, 24, false), copy = empty;
  copy.Clear();
  EXPECT_TRUE(copy.SharesWith(empty));
}

}  // namespace
