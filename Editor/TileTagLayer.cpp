/*
 * Stores two-bit tags in 12 x 12 blocks behind three layers of shared handles: layer, level and
 * block. Reads follow the handles directly, while each change is prepared on a separate layer and
 * moved into m_layer as the last step. Copies of the object can therefore share data without
 * seeing each other's writes.
 */
#include "Editor/TileTagLayer.h"

#include <new>
#include <stdexcept>

#include "foundation/RuntimeError.h"

namespace {

// A write detaches a block that someone else still sees.
template <class T>
void Detach(std::shared_ptr<T>& block) {
  if (block.use_count() > 1)
    block = std::make_shared<T>(*block);
}

// Only std::bad_alloc is translated; other exceptions pass through unchanged.
template <class F>
auto Allocating(F f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

} // namespace

TTileTagLayer::TTileTagLayer(int width, int height, bool underground) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("negative map size");
  Allocating([&] {
    m_layer = std::make_shared<TLayer>();
    // Partial blocks count as whole ones: a width of 37 needs 4 blocks. These sizes must be set
    // before MakeEmptyLevel reads them.
    m_layer->blocksPerRow = (width + BlockSide - 1) / BlockSide;
    m_layer->blockRows = (height + BlockSide - 1) / BlockSide;
    m_layer->levels.push_back(MakeEmptyLevel());
    if (underground)
      m_layer->levels.push_back(MakeEmptyLevel());
    return 0;
  });
}

std::shared_ptr<TTileTagLayer::TLevel> TTileTagLayer::MakeEmptyLevel() const {
  auto level = std::make_shared<TLevel>();
  auto zero = std::make_shared<TBlock>();
  zero->fill(0);
  // Every slot receives the same zero block, so an empty level allocates one block whatever its
  // size.
  level->blocks.assign(std::size_t(m_layer->blocksPerRow) * std::size_t(m_layer->blockRows), zero);
  return level;
}

std::size_t TTileTagLayer::BlockIndex(int x, int y) const {
  // Negative values are tested first because -5 / 12 is 0 and would pass. The upper limits count
  // whole blocks.
  if (x < 0 || y < 0 || x / BlockSide >= m_layer->blocksPerRow || y / BlockSide >= m_layer->blockRows)
    throw std::out_of_range("tile outside the tag layer");
  return std::size_t(x / BlockSide + y / BlockSide * m_layer->blocksPerRow);
}

int TTileTagLayer::GetTag(int x, int y, int level) const {
  const TLevel& l = *m_layer->levels.at(std::size_t(level));
  const TBlock& b = *l.blocks[BlockIndex(x, y)];
  const int cx = x % BlockSide, cy = y % BlockSide;
  // Four tags share a byte and three bytes make a row: x 17, y 2 becomes cell (5, 2), byte 7,
  // shift 2.
  return b[std::size_t(cx / 4 + 3 * cy)] >> (2 * (cx % 4)) & 3;
}

const void* TTileTagLayer::GetBlockAddress(int x, int y, int level) const {
  return m_layer->levels.at(std::size_t(level))->blocks[BlockIndex(x, y)].get();
}

void TTileTagLayer::SetTag(int x, int y, int level, int value) {
  if (value < 0 || value > 3)
    throw std::invalid_argument("tag outside 0-3");
  // This read also checks level and position before the unchecked indexing below.
  const int old = GetTag(x, y, level);
  if (old == value)
    return;
  const std::size_t index = BlockIndex(x, y);
  // Detach on a copy of the handles so a failed allocation leaves the layer as it was.
  Allocating([&] {
    // The local handle is a second owner, so Detach copies the layer, and in turn the level and
    // the block.
    auto layer = m_layer;
    Detach(layer);
    auto& levelHandle = layer->levels[std::size_t(level)];
    Detach(levelHandle);
    Detach(levelHandle->blocks[index]);
    // Old and new differ here, so a new 0 means the old tag was non-zero; going from 1 to 2 leaves
    // the count alone.
    if (value == 0)
      --levelHandle->count;
    else if (old == 0)
      ++levelHandle->count;
    const int cx = x % BlockSide, cy = y % BlockSide;
    std::uint8_t& byte = (*levelHandle->blocks[index])[std::size_t(cx / 4 + 3 * cy)];
    const int shift = 2 * (cx % 4);
    byte = std::uint8_t((byte & ~(3 << shift)) | value << shift);
    m_layer = std::move(layer);
    return 0;
  });
}

void TTileTagLayer::Clear() {
  Allocating([&] {
    auto layer = m_layer;
    bool changed = false;
    // Detach replaces layer during this loop, but the loop keeps walking the old vector, which
    // m_layer holds alive.
    for (auto& level : layer->levels) {
      if (level->count == 0)
        continue;
      if (!changed) {
        Detach(layer);
        changed = true;
      }
    }
    if (!changed)
      return 0;
    for (auto& level : layer->levels) {
      // Levels that are already empty keep their shared handle.
      if (level->count != 0)
        level = MakeEmptyLevel();
    }
    m_layer = std::move(layer);
    return 0;
  });
}

void TTileTagLayer::AddLevel() {
  if (m_layer->levels.size() >= 2)
    return;
  Allocating([&] {
    auto layer = m_layer;
    Detach(layer);
    layer->levels.push_back(MakeEmptyLevel());
    m_layer = std::move(layer);
    return 0;
  });
}

void TTileTagLayer::RemoveLevel() {
  if (m_layer->levels.size() <= 1)
    return;
  Allocating([&] {
    auto layer = m_layer;
    Detach(layer);
    // Level 0 is the one that stays, with its tags.
    layer->levels.resize(1);
    m_layer = std::move(layer);
    return 0;
  });
}
