#pragma once
// Rivers on any grid of river cells: drawing lines and erasing rectangles.
#include "model/MapLineFilter.h"

struct TRiverLineTag;

// The line filter over a grid of river cells (TAbstractMap, not owned).
class TRiverOp : public TGridLineFilter<TRiverLineTag> {
public:
  explicit TRiverOp(TAbstractMap& grid) : TGridLineFilter(grid) {}
  // The river table serves every river type.
  const TLineFrameClasses& GetFrameClasses(int) const override { return TLineFrameClasses::River(); }
};

// Draws rivers of one type: the start point at construction, then LineTo.
class TRiverPlacementOp : public TRiverOp {
public:
  TRiverPlacementOp(TAbstractMap& grid, int type, TGridPoint start)
      : TRiverOp(grid), m_placer(*this, type, start) {}
  void LineTo(TGridPoint point) { m_placer.LineTo(point); }

private:
  TMapLinePlacer m_placer;
};

// Erases rivers with EraseRect.
class TRiverEraseOp : public TRiverOp {
public:
  explicit TRiverEraseOp(TAbstractMap& grid) : TRiverOp(grid) {}
};

// Called for every tile whose terrain changed: no river stays on water or rock.
inline void EraseRiverOnBlockedTile(TRiverOp::TAbstractMap& grid, TGridPoint point) {
  EraseLineOnBlockedTile<TRiverEraseOp>(grid, point);
}
