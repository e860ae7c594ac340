#pragma once
// One level of a map: tiles in copy-on-write blocks of 6 x 6, the object slots with the
// level's object list, and per tile the sorted occupant list and the overlap list.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/CowPtr.h"
#include "model/GameObject.h"

constexpr int MapSizeCount = 4;
extern const std::array<int, MapSizeCount> MapSizes;  // 36, 72, 108, 144
int GetMapSizeOfIndex(int sizeIndex);

struct TRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const TRect&, const TRect&) = default;
};
// The smallest rectangle holding both (an empty one adds nothing).
TRect UnionRect(const TRect& a, const TRect& b);

struct TOccupant {
  int slot;
  unsigned key;  // depth key: lists are ascending by it
};

// A short list held inside its owner: most tiles hold one object, so a list of up to
// N entries costs no allocation of its own; a longer one moves to the heap.
template <class T, std::size_t N>
class TShortList {
public:
  std::size_t size() const { return m_heap.empty() ? m_count : m_heap.size(); }
  bool empty() const { return size() == 0; }
  const T& operator[](std::size_t i) const { return data()[i]; }

  void insert(std::size_t at, const T& value) {
    if (!m_heap.empty()) {
      m_heap.insert(m_heap.begin() + static_cast<std::ptrdiff_t>(at), value);
      return;
    }
    if (m_count < N) {
      for (std::size_t i = m_count; i > at; --i)
        m_inline[i] = m_inline[i - 1];
      m_inline[at] = value;
      ++m_count;
      return;
    }
    std::vector<T> heap;
    heap.reserve(2 * N);
    heap.assign(m_inline.begin(), m_inline.begin() + static_cast<std::ptrdiff_t>(m_count));
    heap.insert(heap.begin() + static_cast<std::ptrdiff_t>(at), value);
    m_heap = std::move(heap);
    m_count = 0;
  }
  void push_back(const T& value) { insert(size(), value); }
  // Drops the entries for which drop() holds; the others keep their order.
  template <class F>
  void erase_if(F drop) {
    T* first = data();
    const auto kept = static_cast<std::size_t>(std::remove_if(first, first + size(), drop) - first);
    if (m_heap.empty())
      m_count = kept;
    else
      m_heap.resize(kept);
  }

private:
  const T* data() const { return m_heap.empty() ? m_inline.data() : m_heap.data(); }
  T* data() { return m_heap.empty() ? m_inline.data() : m_heap.data(); }

  std::size_t m_count = 0;  // in m_inline while m_heap is empty
  std::array<T, N> m_inline{};
  std::vector<T> m_heap;
};

class TMapTile {
public:
  std::uint32_t GetWord() const { return m_word; }
  void SetWord(std::uint32_t word) { m_word = word; }

  int GetTerrain() const { return Field(0, 4); }
  void SetTerrain(int terrain) { SetField(0, 4, terrain); }
  int GetRiverType() const { return Field(4, 3); }
  void SetRiverType(int type) { SetField(4, 3, type); }
  int GetRoadType() const { return Field(7, 3); }
  void SetRoadType(int type) { SetField(7, 3, type); }
  int GetTerrainFrame() const { return Field(10, 7); }
  void SetTerrainFrame(int frame) { SetField(10, 7, frame); }
  int GetRiverFrame() const { return Field(17, 4); }
  void SetRiverFrame(int frame) { SetField(17, 4, frame); }
  int GetRoadFrame() const { return Field(21, 5); }
  void SetRoadFrame(int frame) { SetField(21, 5, frame); }
  // Mirror bits: 0 terrain horizontal, 1 terrain vertical, 2-3 river, 4-5 road.
  bool IsMirrored(int which) const { return Field(26 + which, 1) != 0; }
  void SetMirrored(int which, bool on) { SetField(26 + which, 1, on ? 1 : 0); }

  std::size_t GetObjectCount() const { return m_occupants ? m_occupants->size() : 0; }
  const TOccupant& GetOccupant(std::size_t i) const { return (*m_occupants)[i]; }
  std::size_t GetOverlapCount() const { return m_overlaps ? m_overlaps->size() : 0; }
  int GetOverlap(std::size_t i) const { return (*m_overlaps)[i]; }

private:
  friend class TMapLevel;
  int Field(int shift, int bits) const {
    return static_cast<int>((m_word >> shift) & ((1u << bits) - 1));
  }
  void SetField(int shift, int bits, int value) {
    const std::uint32_t mask = ((1u << bits) - 1) << shift;
    m_word = (m_word & ~mask) | ((static_cast<std::uint32_t>(value) << shift) & mask);
  }

  std::uint32_t m_word = WaterTerrain;
  TCowPtr<TShortList<TOccupant, 2>> m_occupants;  // null when empty
  TCowPtr<TShortList<int, 2>> m_overlaps;         // null when empty
};

struct TMapTileBlock {
  std::array<TMapTile, 36> tiles;
};

// Depth keys of a type's tiles, [dx][dy].
using TDepthKeys = std::array<std::array<unsigned, TypeBlockHeight>, TypeBlockWidth>;
TDepthKeys ComputeDepthKeys(const TObjectType& type);

class TMapLevel {
public:
  explicit TMapLevel(int sizeIndex);

  int GetSize() const { return GetMapSizeOfIndex(m_sizeIndex); }
  int GetSizeIndex() const { return m_sizeIndex; }
  bool IsOnLevel(int x, int y) const { return x >= 0 && y >= 0 && x < GetSize() && y < GetSize(); }

  const TMapTile& GetTile(int x, int y) const;
  TMapTile& GetMutableTile(int x, int y);
  // Sets the words of the tiles of row y from one word per tile, a block at a time
  // (std::invalid_argument for another row or count).
  void SetTileRowWords(int y, std::span<const std::uint32_t> words);

  // Null for slot 0, a free slot or an index outside the table.
  const TGameObject* GetObject(int index) const;
  TGameObject* GetMutableObject(int index);
  bool GetObjectPosition(int index, int& x, int& y) const;
  TRect GetObjectRect(int index) const;
  int GetLiftedObject() const { return m_lifted; }
  int GetFirstObject() const { return Slots()[0].next; }
  int GetLastObject() const { return Slots()[0].previous; }
  int GetNextObject(int index) const { return Slots()[index].next; }
  int GetPrevObject(int index) const { return Slots()[index].previous; }
  int GetSlotCount() const { return static_cast<int>(Slots().size()); }

  int GetObjectCountAt(int x, int y) const { return static_cast<int>(GetTile(x, y).GetObjectCount()); }
  int GetObjectAt(int x, int y, int i) const { return GetTile(x, y).GetOccupant(i).slot; }
  unsigned GetDepthKeyAt(int x, int y, int i) const { return GetTile(x, y).GetOccupant(i).key; }
  int GetOverlapCountAt(int x, int y) const { return static_cast<int>(GetTile(x, y).GetOverlapCount()); }
  int GetOverlapAt(int x, int y, int i) const { return GetTile(x, y).GetOverlap(i); }

  int InsertObject(std::unique_ptr<TGameObject> object, int x, int y);
  void EraseObject(int index);
  void LiftObject(int index);
  void DropLiftedObject(int x, int y);

  // Sharing, for callers that must know what a copy costs.
  int GetTileBlocksPerRow() const { return m_grid->blocksPerRow; }
  const TMapTileBlock* GetTileBlock(int bx, int by) const {
    return m_grid->blocks[by * m_grid->blocksPerRow + bx].get();
  }
  bool SharesTilesWith(const TMapLevel& other) const { return m_grid.SharesWith(other.m_grid); }
  bool SharesSlotsWith(const TMapLevel& other) const { return m_slots.SharesWith(other.m_slots); }
  bool SharesObjectWith(const TMapLevel& other, int index) const;

  // The rectangle of a type placed at (x, y), clipped to a level of n tiles per side.
  static TRect ClipObjectRect(const TObjectType& type, int x, int y, int n);

private:
  struct TObjectHolder {
    explicit TObjectHolder(std::unique_ptr<TGameObject> o) : object(std::move(o)) {}
    TObjectHolder(const TObjectHolder& other);
    std::unique_ptr<TGameObject> object;
  };
  struct TObjectSlot {
    int next = 0;
    int previous = 0;
    int x = 0;
    int y = 0;
    TCowPtr<TObjectHolder> holder;
  };
  struct TTileGrid {
    int blocksPerRow = 0;
    std::vector<TCowPtr<TMapTileBlock>> blocks;
  };

  const std::vector<TObjectSlot>& Slots() const { return *m_slots; }
  bool IsUsedSlot(int index) const {
    return index > 0 && index < GetSlotCount() && Slots()[index].holder;
  }
  void Link(int index);
  void Unlink(int index);
  void EnterTiles(int index);
  void LeaveTiles(int index);
  bool NewObjectGoesFurther(const TObjectType& type, int x, int y, const TDepthKeys& keys,
                            int other) const;

  int m_sizeIndex;
  TCowPtr<TTileGrid> m_grid;
  int m_freeHead = 0;
  TCowPtr<std::vector<TObjectSlot>> m_slots;
  int m_lifted = 0;
};

// True when the tile is land with water on one of its eight neighbours.
bool IsCoastTile(const TMapLevel& level, int x, int y);
// True when at least one covered tile of the type placed at (x, y) lies on the level.
bool IsObjectOnLevel(const TMapLevel& level, const TObjectType& type, int x, int y);
