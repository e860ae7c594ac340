/*
 * Stores the tiles and objects of one map level and keeps three views of an object in step: its
 * slot, its place in the object list and its entries on the tiles it touches. Slot 0 is the head
 * of a circular list, and freed slots are chained through their next field from m_freeHead.
 * Placing an object fills its slot, links it and enters it on the tiles by depth key; removing or
 * lifting undoes this from the slot's position, which must not change in between. Writes go
 * through Mutable, so that levels can share whatever neither has changed.
 */
#include "model/MapLevel.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/tables/GameTables.h"

const std::array<int, MapSizeCount> MapSizes = {36, 72, 108, 144};

// An index outside the table raises std::out_of_range.
int GetMapSizeOfIndex(int sizeIndex) { return MapSizes.at(sizeIndex); }

TRect UnionRect(const TRect& a, const TRect& b) {
  if (a.IsEmpty())
    return b;
  if (b.IsEmpty())
    return a;
  // Right and bottom are one past the last tile. {0, 0, 2, 2} and {3, 1, 2, 4} give right 5 and
  // bottom 5, hence {0, 0, 5, 5}.
  const int left = std::min(a.left, b.left), top = std::min(a.top, b.top);
  const int right = std::max(a.left + a.width, b.left + b.width);
  const int bottom = std::max(a.top + a.height, b.top + b.height);
  return {left, top, right - left, bottom - top};
}

// Offsets count from the type's bottom right tile, dx to the left and dy upwards. Overlays have
// key 0 throughout. Otherwise a column starts at 1 and grows by one per row, restarts at 1 when
// passing from a passable tile to a blocked one, and takes the right neighbour's key where a
// passable tile stands beside a blocked one. Columns must run from dx 0 up, since each may read
// the one before.
TDepthKeys ComputeDepthKeys(const TObjectType& type) {
  TDepthKeys keys{};
  const int w = std::min(type.GetWidth(), TypeBlockWidth);
  const int h = std::min(type.GetHeight(), TypeBlockHeight);
  for (int dx = 0; dx < w; ++dx) {
    // Every tile of the column gets the running value, covered or not, so that a
    // neighbour column can always take a key from it.
    unsigned v = type.IsOverlay() ? 0 : 1;
    for (int dy = 0;; ++dy) {
      keys[dx][dy] = v;
      if (dy + 1 >= h)
        break;
      if (type.IsOverlay())
        continue;
      const bool abovePassable = type.IsPassableAt(dx, dy + 1);
      // With column 0 blocked in rows 0 and 1, its keys are 1 and 2. A passable column 1 starts at
      // 1 and then takes the 2 from column 0. A passable tile below a blocked one gives 1 and 1.
      if (!abovePassable && type.IsPassableAt(dx, dy))
        v = 1;
      else if (abovePassable && dx > 0 && !type.IsPassableAt(dx - 1, dy + 1))
        v = keys[dx - 1][dy + 1];
      else
        ++v;
    }
  }
  return keys;
}

// TMapLevel ------------------------------------------------------------------------------

TMapLevel::TObjectHolder::TObjectHolder(const TObjectHolder& other) : object(other.object->Clone()) {
  // The copy clones the object, as two holders cannot own the same one. A clone that yields null
  // raises an error, so no copied holder is left empty.
  if (!object)
    throw TAllocationFailure();
}

TMapLevel::TMapLevel(int sizeIndex) : m_sizeIndex(sizeIndex) {
  const int n = GetMapSizeOfIndex(sizeIndex);
  TTileGrid grid;
  // The four sizes are multiples of 6, so the blocks cover the level exactly: 6 per row for 36
  // tiles, 24 for 144.
  grid.blocksPerRow = n / 6;
  // One block of default tiles shared by every place until a tile changes.
  grid.blocks.assign(grid.blocksPerRow * grid.blocksPerRow, TCowPtr<TMapTileBlock>::Make());
  m_grid = TCowPtr<TTileGrid>::Make(std::move(grid));
  // The one slot is the list head. Its links are 0 and point to itself, which is the empty list.
  m_slots = TCowPtr<std::vector<TObjectSlot>>::Make(1);
}

// The coordinates must be on the level; callers test IsOnLevel first where they may not be. With 6
// blocks per row, tile (10, 7) is in block 1 * 6 + 1 = 7, at 4 + 6 * 1 = 10.
const TMapTile& TMapLevel::GetTile(int x, int y) const {
  const auto& block = m_grid->blocks[(y / 6) * m_grid->blocksPerRow + x / 6];
  return block->tiles[(x % 6) + 6 * (y % 6)];
}

// Makes the grid and then the one block writable, so a change to a tile leaves the other blocks
// shared.
TMapTile& TMapLevel::GetMutableTile(int x, int y) {
  TTileGrid& grid = m_grid.Mutable();
  return grid.blocks[(y / 6) * grid.blocksPerRow + x / 6].Mutable().tiles[(x % 6) + 6 * (y % 6)];
}

void TMapLevel::SetTileRowWords(int y, std::span<const std::uint32_t> words) {
  const int n = GetSize();
  if (y < 0 || y >= n || words.size() != static_cast<std::size_t>(n))
    throw std::invalid_argument("Tile words for another row.");
  TTileGrid& grid = m_grid.Mutable();
  const int ty = y % 6;
  for (int bx = 0; bx < grid.blocksPerRow; ++bx) {
    // Asks for the writable block once per six tiles. Just the words are replaced; the occupant
    // and overlap lists stay as they are.
    TMapTile* tiles = &grid.blocks[(y / 6) * grid.blocksPerRow + bx].Mutable().tiles[6 * ty];
    for (int tx = 0; tx < 6; ++tx)
      tiles[tx].m_word = words[static_cast<std::size_t>(6 * bx + tx)];
  }
}

const TGameObject* TMapLevel::GetObject(int index) const {
  return IsUsedSlot(index) ? Slots()[index].holder->object.get() : nullptr;
}

TGameObject* TMapLevel::GetMutableObject(int index) {
  // Leaves before touching Mutable, so a bad index does not cause a copy of the slot table.
  if (!IsUsedSlot(index))
    return nullptr;
  return m_slots.Mutable()[index].holder.Mutable().object.get();
}

bool TMapLevel::SharesObjectWith(const TMapLevel& other, int index) const {
  return IsUsedSlot(index) && other.IsUsedSlot(index) &&
         Slots()[index].holder.SharesWith(other.Slots()[index].holder);
}

// On false x and y are left unchanged. A lifted object still reports the position it was lifted
// from.
bool TMapLevel::GetObjectPosition(int index, int& x, int& y) const {
  if (!IsUsedSlot(index))
    return false;
  x = Slots()[index].x;
  y = Slots()[index].y;
  return true;
}

// (x, y) is the bottom right tile and may lie off the level. Width 3 at x = 1 is cut to 2 tiles
// from column 0. At x = 37 with n = 36 the width is 3 - 1 - 1 = 1 and the right column 35. An
// object wholly outside ends with a negative size, raised to 0.
TRect TMapLevel::ClipObjectRect(const TObjectType& type, int x, int y, int n) {
  int width = std::min(type.GetWidth(), x + 1);
  int height = std::min(type.GetHeight(), y + 1);
  int right = x, bottom = y;
  if (x >= n) {
    width = width - 1 - (x - n);
    right = n - 1;
  }
  if (y >= n) {
    height = height - 1 - (y - n);
    bottom = n - 1;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);
  return {right + 1 - width, bottom + 1 - height, width, height};
}

TRect TMapLevel::GetObjectRect(int index) const {
  if (!IsUsedSlot(index))
    return {};
  const TObjectSlot& slot = Slots()[index];
  return ClipObjectRect(slot.holder->object->GetObjectType(), slot.x, slot.y, GetSize());
}

// Appends at the end. In an empty list slot 0 is its own last entry, so the same lines also set
// the first object. The old last entry must be used before slots[0].previous is overwritten.
void TMapLevel::Link(int index) {
  std::vector<TObjectSlot>& slots = m_slots.Mutable();
  TObjectSlot& slot = slots[index];
  slot.next = 0;
  slot.previous = slots[0].previous;
  slots[slots[0].previous].next = index;
  slots[0].previous = index;
}

// The slot's own links stay as they were; EraseObject and LiftObject overwrite them afterwards.
void TMapLevel::Unlink(int index) {
  std::vector<TObjectSlot>& slots = m_slots.Mutable();
  TObjectSlot& slot = slots[index];
  slots[slot.previous].next = slot.next;
  slots[slot.next].previous = slot.previous;
}

// Breaks a tie between equal keys on one tile by looking at all tiles both objects cover. One
// shared tile where the new key is lower, say 1 against 2, puts the new object first. The other
// object must already be entered on its tiles, as its keys are read from there.
bool TMapLevel::NewObjectGoesFurther(const TObjectType& type, int x, int y, const TDepthKeys& keys,
                                     int other) const {
  const TObjectSlot& otherSlot = Slots()[other];
  const TObjectType& otherType = otherSlot.holder->object->GetObjectType();
  const int n = GetSize();
  const TRect a = ClipObjectRect(type, x, y, n);
  const TRect b = ClipObjectRect(otherType, otherSlot.x, otherSlot.y, n);
  const int left = std::max(a.left, b.left), right = std::min(a.left + a.width, b.left + b.width);
  const int top = std::max(a.top, b.top), bottom = std::min(a.top + a.height, b.top + b.height);
  for (int ty = top; ty < bottom; ++ty)
    for (int tx = left; tx < right; ++tx) {
      const int dx = x - tx, dy = y - ty, odx = otherSlot.x - tx, ody = otherSlot.y - ty;
      if (!type.IsCoveredAt(dx, dy) || !otherType.IsCoveredAt(odx, ody))
        continue;
      const TMapTile& tile = GetTile(tx, ty);
      for (std::size_t i = 0; i < tile.GetObjectCount(); ++i)
        if (tile.GetOccupant(i).slot == other && keys[dx][dy] < tile.GetOccupant(i).key)
          return true;
    }
  return false;
}

// Needs the slot's position and object to be set. Parts of the object beyond the level's edge are
// skipped.
void TMapLevel::EnterTiles(int index) {
  const TObjectSlot& slot = Slots()[index];
  const int x = slot.x, y = slot.y;
  const TObjectType& type = slot.holder->object->GetObjectType();
  const TDepthKeys keys = ComputeDepthKeys(type);
  for (int dx = 0; dx < type.GetWidth(); ++dx)
    for (int dy = 0; dy < type.GetHeight(); ++dy) {
      const int tx = x - dx, ty = y - dy;
      if (!IsOnLevel(tx, ty))
        continue;
      if (type.IsCoveredAt(dx, dy)) {
        const unsigned key = keys[dx][dy];
        const TMapTile& tile = GetTile(tx, ty);
        // Searches from the end for the place that keeps keys ascending. In a list of 1, 2, 2 a
        // new key 1 passes both 2s and stops behind the 1, unless the tie-break moves it further.
        // Overlays skip the tie-break and stay behind equal keys.
        std::size_t at = tile.GetObjectCount();
        while (at > 0) {
          const TOccupant& entry = tile.GetOccupant(at - 1);
          if (key < entry.key ||
              (key == entry.key && !type.IsOverlay() &&
               NewObjectGoesFurther(type, x, y, keys, entry.slot))) {
            --at;
            continue;
          }
          break;
        }
        TMapTile& mutableTile = GetMutableTile(tx, ty);
        if (!mutableTile.m_occupants)
          mutableTile.m_occupants = TCowPtr<TShortList<TOccupant, 2>>::Make();
        mutableTile.m_occupants.Mutable().insert(at, TOccupant{index, key});
      }
      if (type.IsOverlapAt(dx, dy)) {
        TMapTile& mutableTile = GetMutableTile(tx, ty);
        if (!mutableTile.m_overlaps)
          mutableTile.m_overlaps = TCowPtr<TShortList<int, 2>>::Make();
        mutableTile.m_overlaps.Mutable().push_back(index);
      }
    }
}

// Finds the tiles from the slot's current position and type, so it must run before either changes.
void TMapLevel::LeaveTiles(int index) {
  const TObjectSlot& slot = Slots()[index];
  const TObjectType& type = slot.holder->object->GetObjectType();
  const int x = slot.x, y = slot.y;
  for (int dx = 0; dx < type.GetWidth(); ++dx)
    for (int dy = 0; dy < type.GetHeight(); ++dy) {
      const int tx = x - dx, ty = y - dy;
      if (!IsOnLevel(tx, ty))
        continue;
      // The list is tested through the read-only tile first, so a tile without one does not get
      // its block copied.
      if (type.IsCoveredAt(dx, dy) && GetTile(tx, ty).m_occupants) {
        TMapTile& tile = GetMutableTile(tx, ty);
        auto& list = tile.m_occupants.Mutable();
        list.erase_if([index](const TOccupant& o) { return o.slot == index; });
        // Restores the rule that an empty list is a null pointer.
        if (list.empty())
          tile.m_occupants.Reset();
      }
      if (type.IsOverlapAt(dx, dy) && GetTile(tx, ty).m_overlaps) {
        TMapTile& tile = GetMutableTile(tx, ty);
        auto& list = tile.m_overlaps.Mutable();
        list.erase_if([index](int i) { return i == index; });
        if (list.empty())
          tile.m_overlaps.Reset();
      }
    }
}

// Takes the most recently freed slot, or a new one if none is free: after erasing 3 and then 5,
// the next objects get 5 and 3. The object must not be null, as EnterTiles reads its type.
int TMapLevel::InsertObject(std::unique_ptr<TGameObject> object, int x, int y) {
  auto holder = TCowPtr<TObjectHolder>::Make(std::move(object));
  std::vector<TObjectSlot>& slots = m_slots.Mutable();
  int index = m_freeHead;
  if (index == 0) {
    slots.emplace_back();
    index = static_cast<int>(slots.size() - 1);
  } else {
    // The next free slot must be taken out before Link reuses the field for the object list.
    m_freeHead = slots[index].next;
  }
  slots[index].x = x;
  slots[index].y = y;
  slots[index].holder = std::move(holder);
  Link(index);
  EnterTiles(index);
  return index;
}

void TMapLevel::EraseObject(int index) {
  if (!IsUsedSlot(index))
    return;
  // A lifted object has already left the tiles and the list; unlinking it again is not needed.
  if (index == m_lifted)
    m_lifted = 0;
  else {
    LeaveTiles(index);
    Unlink(index);
  }
  std::vector<TObjectSlot>& slots = m_slots.Mutable();
  slots[index].next = m_freeHead;
  slots[index].previous = 0;
  m_freeHead = index;
  // The empty holder is what marks the slot as free. It is cleared last because LeaveTiles needs
  // the object's type.
  slots[index].holder.Reset();
}

void TMapLevel::LiftObject(int index) {
  if (!IsUsedSlot(index) || index == m_lifted)
    return;
  LeaveTiles(index);
  Unlink(index);
  std::vector<TObjectSlot>& slots = m_slots.Mutable();
  // Links to itself, so the slot no longer points into the list it has left. The holder stays, and
  // GetObject still finds the object.
  slots[index].next = slots[index].previous = index;
  m_lifted = index;
}

void TMapLevel::DropLiftedObject(int x, int y) {
  if (m_lifted == 0)
    return;
  const int index = m_lifted;
  std::vector<TObjectSlot>& slots = m_slots.Mutable();
  slots[index].x = x;
  slots[index].y = y;
  // The object rejoins at the end of the list, even when dropped where it was lifted. The position
  // must be set before EnterTiles reads it.
  Link(index);
  EnterTiles(index);
  m_lifted = 0;
}

bool IsCoastTile(const TMapLevel& level, int x, int y) {
  if (level.GetTile(x, y).GetTerrain() == WaterTerrain)
    return false;
  for (const TOffset& o : NeighbourOffsets) {
    const int nx = x + o.dx, ny = y + o.dy;
    // Neighbours beyond the edge are skipped, so the edge of the level does not count as water.
    if (level.IsOnLevel(nx, ny) && level.GetTile(nx, ny).GetTerrain() == WaterTerrain)
      return true;
  }
  return false;
}

bool IsObjectOnLevel(const TMapLevel& level, const TObjectType& type, int x, int y) {
  for (int dy = 0; dy < TypeBlockHeight; ++dy)
    for (int dx = 0; dx < TypeBlockWidth; ++dx)
      if (type.IsCoveredAt(dx, dy) && level.IsOnLevel(x - dx, y - dy))
        return true;
  return false;
}
