#pragma once
// How a terrain tile's picture follows from its eight neighbours: edge values,
// transition classes with their mirror pair, and the per-terrain frame tables.
#include <cstdint>
#include <vector>

#include "model/GridPoint.h"

// Mirror pair of a transition frame; as a word, flip H is the low byte.
struct TFlipPair {
  std::uint8_t h = 0;  // mirror left-right
  std::uint8_t v = 0;  // mirror top-bottom

  std::uint16_t AsWord() const { return static_cast<std::uint16_t>(h | (v << 8)); }
  friend bool operator==(const TFlipPair&, const TFlipPair&) = default;
};

// Canonical position k of a situation drawn unmirrored stands, under flip pair
// (H, V), for the actual direction TransitionDirectionMap[H * 2 + V][k].
inline constexpr int TransitionDirectionMap[4][8] = {
  {0, 1, 2, 3, 4, 5, 6, 7},  // (0, 0)
  {4, 3, 2, 1, 0, 7, 6, 5},  // (0, 1): north and south swapped
  {0, 7, 6, 5, 4, 3, 2, 1},  // (1, 0): east and west swapped
  {4, 5, 6, 7, 0, 1, 2, 3},  // (1, 1)
};

// The order in which mirror pairs are tried.
inline constexpr TFlipPair TransitionPairOrder[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

inline int TransitionDirection(TFlipPair pair, int canonical) {
  return TransitionDirectionMap[pair.h * 2 + pair.v][canonical];
}

enum TEdgeValue : int { EdgeNone = 0, EdgeDirt = 1, EdgeSand = 2 };

struct TTransition {
  int transitionClass = 0;  // 0 interior, 2..28 transitions
  TFlipPair pair;
};

// Edge that a tile of terrain u shows towards a neighbour of terrain w.
int EdgeBetween(int u, int w);

// Class and mirror pair for the eight edge values (direction order N..NW).
TTransition ClassifyTransition(const int edges[8]);

// Class and mirror pair of tile (x, y) on a width x height grid, terrainAt(x, y)
// giving the terrain of any tile on it. Neighbours beyond the border count as the
// tile itself. Includes the adjustments that look at tiles further away.
template <class TerrainAt>
TTransition ClassifyTile(TerrainAt&& terrainAt, int width, int height, int x, int y);

class TTerrainTypeTraits {
public:
  static constexpr int Dirt = 0, Sand = 1, Grass = 2, Snow = 3, Swamp = 4, Rough = 5,
                       Subterranean = 6, Lava = 7, Water = 8, Rock = 9;
  static constexpr int Count = 10;
  static constexpr int MaxClass = 28;

  TTerrainTypeTraits(std::uint8_t edgeKind, std::uint8_t fixMode)
      : m_edgeKind(edgeKind), m_fixMode(fixMode) {}
  virtual ~TTerrainTypeTraits() = default;

  virtual bool HasVariants() const = 0;
  virtual bool IsVariantFrame(int frame) const = 0;
  // -1 for a frame the table does not hold (a damaged or foreign map).
  virtual int GetFrameClass(int frame) const = 0;
  // current: the tile's frame or -1. Draws from the program's generator.
  virtual int ChooseInteriorFrame(unsigned chance, int current) const = 0;
  virtual int ChooseFrameOfClass(int transitionClass, TFlipPair pair, TFlipPair& resultingPair,
                                 int current) const = 0;

  // 1: dirt-type edges towards other terrains of edge kind 1; 0: sand-type only.
  std::uint8_t EdgeKind() const { return m_edgeKind; }
  // 1: thinness judged on strips only; 0: also on split rings.
  std::uint8_t FixMode() const { return m_fixMode; }
  virtual int FrameCount() const = 0;

private:
  std::uint8_t m_edgeKind;
  std::uint8_t m_fixMode;
};

// First frame and number of frames of one group of a frame table.
struct TFrameGroup {
  int first = 0;
  int count = 0;
};

class TNormalTerrainTypeTraits : public TTerrainTypeTraits {
public:
  struct TEntry {
    int transitionClass;
    std::uint8_t variant;
  };

  TNormalTerrainTypeTraits(std::uint8_t edgeKind, std::uint8_t fixMode, int variantPercentage,
                           std::vector<TEntry> table);

  bool HasVariants() const override;
  bool IsVariantFrame(int frame) const override;
  int GetFrameClass(int frame) const override;
  int ChooseInteriorFrame(unsigned chance, int current) const override;
  int ChooseFrameOfClass(int transitionClass, TFlipPair pair, TFlipPair& resultingPair,
                         int current) const override;
  int FrameCount() const override { return static_cast<int>(m_table.size()); }

  int VariantPercentage() const { return m_variantPercentage; }
  TFrameGroup GetGroup(int transitionClass, int variant) const;
  const std::vector<TEntry>& Table() const { return m_table; }

private:
  int m_variantPercentage;
  std::vector<TEntry> m_table;
  TFrameGroup m_groups[MaxClass + 1][2];
};

// Rock frames are never mirrored when drawn: its table carries a ready-drawn
// group for every (class, flip H, flip V) it needs.
class TRockTraits : public TTerrainTypeTraits {
public:
  struct TEntry {
    int transitionClass;
    std::uint8_t h;
    std::uint8_t v;
  };

  TRockTraits();

  bool HasVariants() const override { return false; }
  bool IsVariantFrame(int) const override { return false; }
  int GetFrameClass(int frame) const override;
  int ChooseInteriorFrame(unsigned chance, int current) const override;
  int ChooseFrameOfClass(int transitionClass, TFlipPair pair, TFlipPair& resultingPair,
                         int current) const override;
  int FrameCount() const override { return static_cast<int>(m_table.size()); }

  TFrameGroup GetGroup(int transitionClass, TFlipPair pair) const;
  const std::vector<TEntry>& Table() const { return m_table; }

private:
  std::vector<TEntry> m_table;
  TFrameGroup m_groups[(MaxClass + 1) * 4];
};

// The traits of terrain 0..9; null for any other number (a damaged or foreign tile).
const TTerrainTypeTraits* TerrainTraitsTable(int terrain);

inline bool IsValidTerrain(int terrain) {
  return terrain >= 0 && terrain < TTerrainTypeTraits::Count;
}

template <class TerrainAt>
TTransition ClassifyTile(TerrainAt&& terrainAt, int width, int height, int x, int y) {
  auto clamped = [&](int cx, int cy) {
    cx = cx < 0 ? 0 : (cx >= width ? width - 1 : cx);
    cy = cy < 0 ? 0 : (cy >= height ? height - 1 : cy);
    return terrainAt(cx, cy);
  };
  const int u = terrainAt(x, y);
  int edges[8];
  for (int d = 0; d < 8; ++d)
    edges[d] = EdgeBetween(u, clamped(x + NeighbourOffsets[d].dx, y + NeighbourOffsets[d].dy));
  TTransition transition = ClassifyTransition(edges);
  int& cls = transition.transitionClass;
  const TFlipPair pair = transition.pair;
  auto at = [&](int canonical) {
    const TOffset o = NeighbourOffsets[TransitionDirection(pair, canonical)];
    return clamped(x + o.dx, y + o.dy);
  };
  // A diagonal join of the tile's own terrain needs the joined picture.
  if ((cls == 2 || cls == 8) && (at(DirSW) == u || at(DirNE) == u)) cls = cls == 2 ? 6 : 12;
  // A corner whose terrain ends within two tiles needs the narrow picture.
  if (cls == 5 || cls == 11) {
    const int twoEast = clamped(x + (pair.h ? -2 : 2), y);
    const int twoSouth = clamped(x, y + (pair.v ? -2 : 2));
    if (twoEast != u || twoSouth != u) cls = cls == 5 ? 7 : 13;
  }
  return transition;
}
