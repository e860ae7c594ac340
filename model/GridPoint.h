#pragma once
// A tile position on one of the placement grids, its size, and names for the
// eight neighbour directions in the order of NeighbourOffsets.
#include <cstdint>

#include "foundation/tables/GameTables.h"

struct TGridPoint {
  std::uint32_t x = 0;
  std::uint32_t y = 0;

  friend bool operator==(const TGridPoint&, const TGridPoint&) = default;
  // Row first, then column: the order in which pending tiles are worked off.
  friend bool operator<(const TGridPoint& a, const TGridPoint& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  }
};

struct TGridSize {
  int width = 0;
  int height = 0;
};

enum TGridDirection : int {
  DirN = 0, DirNE = 1, DirE = 2, DirSE = 3, DirS = 4, DirSW = 5, DirW = 6, DirNW = 7
};
