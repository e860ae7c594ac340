#pragma once
// Roads on any grid of road cells: drawing lines and erasing rectangles.
#include "model/MapLineFilter.h"

struct TRoadLineTag;

// The line filter over a grid of road cells (TAbstractMap, not owned).
class TRoadOp : public TGridLineFilter<TRoadLineTag> {
public:
  explicit TRoadOp(TAbstractMap& grid) : TGridLineFilter(grid) {}
  // The road table serves every road type.
  const TLineFrameClasses& GetFrameClasses(int) const override { return TLineFrameClasses::Road(); }
};

// Draws roads of one type: the start point at construction, then LineTo.
class TRoadPlacementOp : public TRoadOp {
public:
  TRoadPlacementOp(TAbstractMap& grid, int type, TGridPoint start)
      : TRoadOp(grid), m_placer(*this, type, start) {}
  void LineTo(TGridPoint point) { m_placer.LineTo(point); }

private:
  TMapLinePlacer m_placer;
};

// Erases roads with EraseRect.
class TRoadEraseOp : public TRoadOp {
public:
  explicit TRoadEraseOp(TAbstractMap& grid) : TRoadOp(grid) {}
};

// Called for every tile whose terrain changed: no road stays on water or rock.
inline void EraseRoadOnBlockedTile(TRoadOp::TAbstractMap& grid, TGridPoint point) {
  EraseLineOnBlockedTile<TRoadEraseOp>(grid, point);
}
