#pragma once
// A 2-bit tag per tile of each level of the open map, kept beside the map (never
// saved, never in the document's undo). Built for large, mostly empty maps: the
// layer, each level and each 12 x 12 tile block are shared copy-on-write, so an empty
// level is one shared zero block and a copy costs nothing until it changes.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TTileTagLayer {
public:
  static constexpr int BlockSide = 12;
  static constexpr int BlockBytes = BlockSide * BlockSide / 4;  // 36

  TTileTagLayer(int width, int height, bool underground);

  // 0 none, 1 ring, 2 area (3 is representable, never set by the editor).
  int GetTag(int x, int y, int level) const;
  void SetTag(int x, int y, int level, int value);
  void Clear();
  void AddLevel();
  void RemoveLevel();

  int GetLevelCount() const { return int(m_layer->levels.size()); }
  // Non-zero tags on the level; the drawing skips its tag pass when 0.
  int GetNonZeroCount(int level) const { return m_layer->levels.at(std::size_t(level))->count; }
  int GetBlocksPerRow() const { return m_layer->blocksPerRow; }

  // Test hook: whether two layers share their top block.
  bool SharesWith(const TTileTagLayer& other) const { return m_layer == other.m_layer; }
  // Test hook: the tile block that holds (x, y) (blocks are shared while untouched).
  const void* GetBlockAddress(int x, int y, int level) const;

private:
  using TBlock = std::array<std::uint8_t, BlockBytes>;
  struct TLevel {
    int count = 0;
    std::vector<std::shared_ptr<TBlock>> blocks;
  };
  struct TLayer {
    int blocksPerRow = 0;
    int blockRows = 0;
    std::vector<std::shared_ptr<TLevel>> levels;
  };

  std::shared_ptr<TLevel> MakeEmptyLevel() const;
  std::size_t BlockIndex(int x, int y) const;

  std::shared_ptr<TLayer> m_layer;
};
