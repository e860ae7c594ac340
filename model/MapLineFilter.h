#pragma once
// The piece logic shared by rivers and roads: every cell of a line shows the
// straight, corner, junction, crossing or end piece its eight neighbours of the
// same type call for, mirrored as needed.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/Uncopyable.h"
#include "model/GridPoint.h"
#include "model/TerrainTransitions.h"

struct TLineCell {
  std::int32_t type = 0;   // 0 = none
  std::int32_t frame = 0;  // index into the frame-class table
  std::uint8_t flipH = 0;
  std::uint8_t flipV = 0;

  friend bool operator==(const TLineCell&, const TLineCell&) = default;
};

// Piece classes, drawn unmirrored for: 0 end open to the south, 1 end open to the
// east, 2 straight north-south, 3 straight east-west, 4 corner east-south, 5 the
// same corner when the north-east or south-west neighbour also has the type,
// 6 junction north-south-east, 7 junction east-west-south, 8 crossing.
class TLineFrameClasses {
public:
  static constexpr int ClassCount = 9;

  TLineFrameClasses(std::initializer_list<int> frameClasses);

  int FrameCount() const { return static_cast<int>(m_classes.size()); }
  // -1 for a frame outside the table (a damaged or foreign map).
  int GetClass(int frame) const;
  TFrameGroup GetGroup(int pieceClass) const;

  static const TLineFrameClasses& River();
  static const TLineFrameClasses& Road();

private:
  std::vector<int> m_classes;
  TFrameGroup m_groups[ClassCount];
};

struct TLinePiece {
  int pieceClass = 0;
  std::uint8_t flipH = 0;
  std::uint8_t flipV = 0;

  friend bool operator==(const TLinePiece&, const TLinePiece&) = default;
};

class TMapLineFilter {
public:
  explicit TMapLineFilter(TGridSize size);
  virtual ~TMapLineFilter() = default;

  virtual const TLineFrameClasses& GetFrameClasses(int type) const = 0;
  virtual void SetCell(TGridPoint point, const TLineCell& cell) = 0;
  virtual void SetCellType(TGridPoint point, int type) = 0;
  // Rivers and roads never lie on water or rock.
  virtual bool IsBlocked(TGridPoint point) const = 0;
  virtual TLineCell GetCell(TGridPoint point) const = 0;
  virtual int GetCellType(TGridPoint point) const = 0;

  // Bit d set when neighbour d (N..NW) lies on the grid and has the type.
  unsigned GetNeighbourPattern(TGridPoint point, int type) const;
  static TLinePiece ChoosePiece(unsigned pattern, const TLineFrameClasses& table);

  // Gives the cell the piece its neighbours call for; writes nothing when it has it.
  void UpdateCell(TGridPoint point);
  // Lays one cell of type on the grid and repairs its neighbours of that type.
  void PlaceCell(TGridPoint point, int type);
  // Clears the rectangle (the part on the grid) and repairs the cells around it.
  void EraseRect(int x, int y, int width, int height);

  bool Inside(long long x, long long y) const {
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
  }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

protected:
  int m_width;
  int m_height;
};

// Draws a line of one type point after point, every cell edge-connected to the last.
class TMapLinePlacer {
public:
  TMapLinePlacer(TMapLineFilter& filter, int type, TGridPoint start);

  void LineTo(TGridPoint point);
  TGridPoint LastPoint() const { return m_last; }

private:
  TMapLineFilter& m_filter;
  int m_type;
  TGridPoint m_last;
};

// The grid of river or road cells; Tag keeps the river and road interfaces apart.
template <class Tag>
class TLineGrid {
public:
  virtual ~TLineGrid() = default;
  virtual void SetCell(TGridPoint point, const TLineCell& cell) = 0;
  virtual void SetCellType(TGridPoint point, int type) = 0;
  virtual TGridSize GetSize() const = 0;
  virtual TLineCell GetCell(TGridPoint point) const = 0;
  virtual int GetCellType(TGridPoint point) const = 0;
  virtual int GetTerrain(TGridPoint point) const = 0;
};

// A line filter bound to one grid (not owned); destroying it leaves the grid alone.
template <class Tag>
class TGridLineFilter : public TMapLineFilter, private TUncopyable {
public:
  using TAbstractMap = TLineGrid<Tag>;

  explicit TGridLineFilter(TAbstractMap& grid) : TMapLineFilter(grid.GetSize()), m_grid(grid) {}

  void SetCell(TGridPoint point, const TLineCell& cell) override { m_grid.SetCell(point, cell); }
  void SetCellType(TGridPoint point, int type) override { m_grid.SetCellType(point, type); }
  bool IsBlocked(TGridPoint point) const override {
    const int terrain = m_grid.GetTerrain(point);
    return terrain == TTerrainTypeTraits::Water || terrain == TTerrainTypeTraits::Rock;
  }
  TLineCell GetCell(TGridPoint point) const override { return m_grid.GetCell(point); }
  int GetCellType(TGridPoint point) const override { return m_grid.GetCellType(point); }

protected:
  TAbstractMap& m_grid;
};

// After a terrain change: a cell of the line type on water or rock is erased.
template <class TEraseOp>
void EraseLineOnBlockedTile(typename TEraseOp::TAbstractMap& grid, TGridPoint point) {
  const TGridSize size = grid.GetSize();
  if (point.x >= static_cast<std::uint32_t>(std::max(size.width, 0)) ||
      point.y >= static_cast<std::uint32_t>(std::max(size.height, 0)))
    return;
  if (grid.GetCellType(point) == 0) return;
  const int terrain = grid.GetTerrain(point);
  if (terrain != TTerrainTypeTraits::Water && terrain != TTerrainTypeTraits::Rock) return;
  TEraseOp op(grid);
  op.EraseRect(static_cast<int>(point.x), static_cast<int>(point.y), 1, 1);
}
