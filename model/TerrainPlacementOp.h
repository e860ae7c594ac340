#pragma once
// Painting terrain on any grid: sets the terrain, widens strips too thin to draw,
// and picks every touched tile's frame and mirror flags from its neighbours.
#include <cstdint>
#include <memory>

#include "foundation/Uncopyable.h"
#include "model/GridPoint.h"

// One tile as exchanged with the grid.
struct TTerrainTile {
  std::int32_t terrain = 0;  // 0..9
  std::int32_t frame = 0;    // index into the terrain's frame table
  std::uint8_t flipH = 0;
  std::uint8_t flipV = 0;

  friend bool operator==(const TTerrainTile&, const TTerrainTile&) = default;
};

class TTerrainPlacementEngine;

class TTerrainPlacementOp : private TUncopyable {
public:
  // The grid worked on. The placement uses SetTile, GetSize and GetTile; the
  // variant reshuffle uses SetTileFrame and the readers. An implementer may
  // record what changes in the setters (the document does, to repaint).
  class TAbstractMap {
  public:
    virtual ~TAbstractMap() = default;
    virtual void SetTile(TGridPoint point, const TTerrainTile& tile) = 0;
    virtual void SetTileFrame(TGridPoint point, int frame) = 0;
    virtual TGridSize GetSize() const = 0;
    virtual TTerrainTile GetTile(TGridPoint point) const = 0;
    virtual int GetTileTerrain(TGridPoint point) const = 0;
    virtual int GetTileFrame(TGridPoint point) const = 0;
  };

  // terrain 0..9; frequency 0..8 is the strength of the variant sprinkling.
  // Raises TAllocationFailure when the engine cannot be built.
  TTerrainPlacementOp(TAbstractMap& map, int terrain, unsigned frequency);
  // Finishes pending work (widening, frames). A grid failure while finishing
  // passes on, unless the operation is being destroyed by another failure.
  ~TTerrainPlacementOp() noexcept(false);

  // Paints a rectangle with the current terrain; the part off the grid is ignored.
  // Transition frames are settled at the next SetTerrain or at destruction.
  void PlaceRect(int x, int y, int width, int height);
  // Finishes pending work, then paints with the new terrain and frequency.
  void SetTerrain(int terrain, unsigned frequency);

private:
  std::unique_ptr<TTerrainPlacementEngine> m_engine;
  int m_uncaughtAtStart;
};

// Picks new decorative frames for every plain interior tile of the grid;
// transition tiles and mirror flags stay as they are.
void RechooseTerrainVariants(TTerrainPlacementOp::TAbstractMap& map, unsigned frequency);
