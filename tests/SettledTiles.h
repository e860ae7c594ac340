#pragma once
// Whether a tile shows the terrain picture, and the river and road pieces, that its
// neighbours ask for; on any grid, read through small accessors.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/MapLevel.h"
#include "model/MapLineFilter.h"
#include "model/TerrainTransitions.h"

// terrainAt(x, y) gives the terrain of any tile of the width x height grid; the tile
// at (x, y) shows frame with flips. Rock is never flipped: its table carries the pair.
template <class TerrainAt>
::testing::AssertionResult ShowsTerrainPicture(TerrainAt&& terrainAt, int width, int height, int x, int y,
                                               int frame, TFlipPair flips) {
  const int terrain = terrainAt(x, y);
  const TTerrainTypeTraits* traits = TerrainTraitsTable(terrain);
  if (!traits)
    return ::testing::AssertionFailure() << "terrain " << terrain << " at " << x << "," << y;
  const TTransition want = ClassifyTile(terrainAt, width, height, x, y);
  TFlipPair shown = flips;
  if (terrain == TTerrainTypeTraits::Rock) {
    const auto& rock = dynamic_cast<const TRockTraits&>(*traits);
    if (flips.h || flips.v || frame < 0 || frame >= rock.FrameCount())
      return ::testing::AssertionFailure() << "rock at " << x << "," << y << " flipped or frame " << frame;
    shown = {rock.Table()[frame].h, rock.Table()[frame].v};
  }
  const TFlipPair wantPair = want.transitionClass == 0 ? TFlipPair{} : want.pair;
  if (traits->GetFrameClass(frame) == want.transitionClass && shown == wantPair)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terrain " << terrain << " at " << x << "," << y << ": frame " << frame
                                       << " of class " << traits->GetFrameClass(frame) << " flips " << int(shown.h)
                                       << int(shown.v) << ", wanted class " << want.transitionClass << " flips "
                                       << int(wantPair.h) << int(wantPair.v);
}

// typeAt(x, y) gives the river (or road) type of a tile of the grid; the cell at
// (x, y) holds a line of type with frame and flips.
template <class TypeAt>
::testing::AssertionResult ShowsLinePiece(TypeAt&& typeAt, int width, int height, int x, int y,
                                          const TLineFrameClasses& table, int type, int frame, bool flipH,
                                          bool flipV) {
  unsigned pattern = 0;
  for (int d = 0; d < 8; ++d) {
    const int nx = x + NeighbourOffsets[d].dx, ny = y + NeighbourOffsets[d].dy;
    if (nx >= 0 && ny >= 0 && nx < width && ny < height && typeAt(nx, ny) == type)
      pattern |= 1u << d;
  }
  const TLinePiece piece = TMapLineFilter::ChoosePiece(pattern, table);
  if (table.GetClass(frame) == piece.pieceClass && flipH == (piece.flipH != 0) && flipV == (piece.flipV != 0))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "line of type " << type << " at " << x << "," << y << ": frame " << frame
                                       << " flips " << flipH << flipV << ", wanted class " << piece.pieceClass
                                       << " flips " << int(piece.flipH) << int(piece.flipV);
}

// A tile of a map level: its terrain picture, and its river and road, kept off water
// and rock, with their pieces.
inline ::testing::AssertionResult TileIsSettled(const TMapLevel& level, int x, int y) {
  const int n = level.GetSize();
  const TMapTile& tile = level.GetTile(x, y);
  const ::testing::AssertionResult terrain =
      ShowsTerrainPicture([&](int tx, int ty) { return level.GetTile(tx, ty).GetTerrain(); }, n, n, x, y,
                          tile.GetTerrainFrame(),
                          {std::uint8_t(tile.IsMirrored(0)), std::uint8_t(tile.IsMirrored(1))});
  if (!terrain)
    return terrain;
  const bool blocked =
      tile.GetTerrain() == TTerrainTypeTraits::Water || tile.GetTerrain() == TTerrainTypeTraits::Rock;
  if (const int river = tile.GetRiverType()) {
    if (blocked)
      return ::testing::AssertionFailure() << "river on terrain " << tile.GetTerrain() << " at " << x << "," << y;
    const ::testing::AssertionResult piece =
        ShowsLinePiece([&](int tx, int ty) { return level.GetTile(tx, ty).GetRiverType(); }, n, n, x, y,
                       TLineFrameClasses::River(), river, tile.GetRiverFrame(), tile.IsMirrored(2), tile.IsMirrored(3));
    if (!piece)
      return piece;
  }
  if (const int road = tile.GetRoadType()) {
    if (blocked)
      return ::testing::AssertionFailure() << "road on terrain " << tile.GetTerrain() << " at " << x << "," << y;
    return ShowsLinePiece([&](int tx, int ty) { return level.GetTile(tx, ty).GetRoadType(); }, n, n, x, y,
                          TLineFrameClasses::Road(), road, tile.GetRoadFrame(), tile.IsMirrored(4),
                          tile.IsMirrored(5));
  }
  return ::testing::AssertionSuccess();
}

