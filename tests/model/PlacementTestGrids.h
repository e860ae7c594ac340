#pragma once
// Small in-memory grids for the terrain, river and road placement tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/MapLineFilter.h"
#include "model/TerrainPlacementOp.h"

// The bounds of a test grid; every access off the grid is a test failure (and is not
// performed).
class TTestGridBounds {
public:
  TTestGridBounds(int width, int height) : m_width(width), m_height(height) {}
  int Width() const { return m_width; }
  int Height() const { return m_height; }

protected:
  bool Check(TGridPoint p) const {
    const bool inside = p.x < static_cast<unsigned>(m_width) && p.y < static_cast<unsigned>(m_height);
    if (!inside) ADD_FAILURE() << "grid access off the grid at " << p.x << "," << p.y;
    return inside;
  }
  // Check, and one more call on the counter when the point is on the grid.
  bool CheckCounted(TGridPoint p, int& calls) const {
    if (!Check(p)) return false;
    ++calls;
    return true;
  }
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * m_width + x; }
  size_t Index(TGridPoint p) const { return static_cast<size_t>(p.y) * m_width + p.x; }
  TGridSize Size() const { return {m_width, m_height}; }
  // One string per row, one character per tile.
  template <class CharAt>
  std::vector<std::string> RowStrings(CharAt charAt) const {
    std::vector<std::string> rows;
    for (int y = 0; y < m_height; ++y) {
      std::string row;
      for (int x = 0; x < m_width; ++x) row += charAt(x, y);
      rows.push_back(row);
    }
    return rows;
  }

  int m_width;
  int m_height;
};

// Terrain grid.
class TTestTerrainGrid : public TTerrainPlacementOp::TAbstractMap, public TTestGridBounds {
public:
  TTestTerrainGrid(int width, int height, TTerrainTile fill = {8, 0, 0, 0})
      : TTestGridBounds(width, height), m_tiles(static_cast<size_t>(width) * height, fill) {}

  // One string per row, one digit per tile: the terrain; frames are 0.
  static TTestTerrainGrid FromRows(const std::vector<std::string>& rows) {
    TTestTerrainGrid grid(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < grid.m_height; ++y)
      for (int x = 0; x < grid.m_width; ++x) grid.At(x, y).terrain = rows[y][x] - '0';
    return grid;
  }

  void SetTile(TGridPoint p, const TTerrainTile& tile) override {
    if (CheckCounted(p, setTileCalls)) At(p) = tile;
  }
  void SetTileFrame(TGridPoint p, int frame) override {
    if (CheckCounted(p, setFrameCalls)) At(p).frame = frame;
  }
  TGridSize GetSize() const override { return Size(); }
  TTerrainTile GetTile(TGridPoint p) const override {
    ++getTileCalls;
    return Check(p) ? At(p) : TTerrainTile{};
  }
  int GetTileTerrain(TGridPoint p) const override { return Check(p) ? At(p).terrain : 0; }
  int GetTileFrame(TGridPoint p) const override { return Check(p) ? At(p).frame : 0; }

  TTerrainTile& At(int x, int y) { return m_tiles[Index(x, y)]; }
  const TTerrainTile& At(int x, int y) const { return m_tiles[Index(x, y)]; }
  TTerrainTile& At(TGridPoint p) { return m_tiles[Index(p)]; }
  const TTerrainTile& At(TGridPoint p) const { return m_tiles[Index(p)]; }

  // Terrain digits, one string per row.
  std::vector<std::string> Rows() const {
    return RowStrings([this](int x, int y) { return static_cast<char>('0' + At(x, y).terrain); });
  }

  int setTileCalls = 0;
  int setFrameCalls = 0;
  mutable int getTileCalls = 0;

private:
  std::vector<TTerrainTile> m_tiles;
};

// River or road grid over a terrain layer of its own.
template <class Tag>
class TTestLineGrid : public TLineGrid<Tag>, public TTestGridBounds {
public:
  TTestLineGrid(int width, int height, int terrain = 2)
      : TTestGridBounds(width, height),
        m_cells(static_cast<size_t>(width) * height),
        m_terrain(static_cast<size_t>(width) * height, terrain) {}

  void SetCell(TGridPoint p, const TLineCell& cell) override {
    if (CheckCounted(p, setCellCalls)) Cell(p) = cell;
  }
  void SetCellType(TGridPoint p, int type) override {
    if (CheckCounted(p, setTypeCalls)) Cell(p).type = type;
  }
  TGridSize GetSize() const override { return Size(); }
  TLineCell GetCell(TGridPoint p) const override { return Check(p) ? Cell(p) : TLineCell{}; }
  int GetCellType(TGridPoint p) const override { return Check(p) ? Cell(p).type : 0; }
  int GetTerrain(TGridPoint p) const override { return Check(p) ? m_terrain[Index(p)] : 0; }

  TLineCell& Cell(TGridPoint p) { return m_cells[Index(p)]; }
  const TLineCell& Cell(TGridPoint p) const { return m_cells[Index(p)]; }
  TLineCell& Cell(int x, int y) { return m_cells[Index(x, y)]; }
  void SetTerrain(int x, int y, int terrain) { m_terrain[Index(x, y)] = terrain; }

  // Cell types, one string per row ('.' for none).
  std::vector<std::string> Types() const {
    return RowStrings([this](int x, int y) {
      const int t = Cell(TGridPoint{static_cast<unsigned>(x), static_cast<unsigned>(y)}).type;
      return t == 0 ? '.' : static_cast<char>('0' + t);
    });
  }

  int setCellCalls = 0;
  int setTypeCalls = 0;

private:
  std::vector<TLineCell> m_cells;
  std::vector<int> m_terrain;
};
