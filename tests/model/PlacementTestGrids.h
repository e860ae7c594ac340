#pragma once
// Small in-memory grids for the terrain, river and road placement tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/MapLineFilter.h"
#include "model/TerrainPlacementOp.h"

// Terrain grid; every access off the grid is a test failure (and is not performed).
class TTestTerrainGrid : public TTerrainPlacementOp::TAbstractMap {
public:
  TTestTerrainGrid(int width, int height, TTerrainTile fill = {8, 0, 0, 0})
      : m_width(width), m_height(height), m_tiles(static_cast<size_t>(width) * height, fill) {}

  // One string per row, one digit per tile: the terrain; frames are 0.
  static TTestTerrainGrid FromRows(const std::vector<std::string>& rows) {
    TTestTerrainGrid grid(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < grid.m_height; ++y)
      for (int x = 0; x < grid.m_width; ++x) grid.At(x, y).terrain = rows[y][x] - '0';
    return grid;
  }

  void SetTile(TGridPoint p, const TTerrainTile& tile) override {
    if (!Check(p)) return;
    ++setTileCalls;
    At(p) = tile;
  }
  void SetTileFrame(TGridPoint p, int frame) override {
    if (!Check(p)) return;
    ++setFrameCalls;
    At(p).frame = frame;
  }
  TGridSize GetSize() const override { return {m_width, m_height}; }
  TTerrainTile GetTile(TGridPoint p) const override {
    ++getTileCalls;
    return Check(p) ? At(p) : TTerrainTile{};
  }
  int GetTileTerrain(TGridPoint p) const override { return Check(p) ? At(p).terrain : 0; }
  int GetTileFrame(TGridPoint p) const override { return Check(p) ? At(p).frame : 0; }

  TTerrainTile& At(int x, int y) { return m_tiles[static_cast<size_t>(y) * m_width + x]; }
  const TTerrainTile& At(int x, int y) const { return m_tiles[static_cast<size_t>(y) * m_width + x]; }
  TTerrainTile& At(TGridPoint p) { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  const TTerrainTile& At(TGridPoint p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Terrain digits, one string per row.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < m_height; ++y) {
      std::string row;
      for (int x = 0; x < m_width; ++x) row += static_cast<char>('0' + At(x, y).terrain);
      rows.push_back(row);
    }
    return rows;
  }

  int setTileCalls = 0;
  int setFrameCalls = 0;
  mutable int getTileCalls = 0;

private:
  bool Check(TGridPoint p) const {
    const bool inside = p.x < static_cast<unsigned>(m_width) && p.y < static_cast<unsigned>(m_height);
    if (!inside) ADD_FAILURE() << "grid access off the grid at " << p.x << "," << p.y;
    return inside;
  }

  int m_width;
  int m_height;
  std::vector<TTerrainTile> m_tiles;
};

// River or road grid over a terrain layer of its own.
template <class Tag>
class TTestLineGrid : public TLineGrid<Tag> {
public:
  TTestLineGrid(int width, int height, int terrain = 2)
      : m_width(width), m_height(height),
        m_cells(static_cast<size_t>(width) * height),
        m_terrain(static_cast<size_t>(width) * height, terrain) {}

  void SetCell(TGridPoint p, const TLineCell& cell) override {
    if (!Check(p)) return;
    ++setCellCalls;
    Cell(p) = cell;
  }
  void SetCellType(TGridPoint p, int type) override {
    if (!Check(p)) return;
    ++setTypeCalls;
    Cell(p).type = type;
  }
  TGridSize GetSize() const override { return {m_width, m_height}; }
  TLineCell GetCell(TGridPoint p) const override { return Check(p) ? Cell(p) : TLineCell{}; }
  int GetCellType(TGridPoint p) const override { return Check(p) ? Cell(p).type : 0; }
  int GetTerrain(TGridPoint p) const override {
    return Check(p) ? m_terrain[static_cast<size_t>(p.y) * m_width + p.x] : 0;
  }

  TLineCell& Cell(TGridPoint p) { return m_cells[static_cast<size_t>(p.y) * m_width + p.x]; }
  const TLineCell& Cell(TGridPoint p) const { return m_cells[static_cast<size_t>(p.y) * m_width + p.x]; }
  TLineCell& Cell(int x, int y) { return Cell(TGridPoint{static_cast<unsigned>(x), static_cast<unsigned>(y)}); }
  void SetTerrain(int x, int y, int terrain) { m_terrain[static_cast<size_t>(y) * m_width + x] = terrain; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Cell types, one string per row ('.' for none).
  std::vector<std::string> Types() const {
    std::vector<std::string> rows;
    for (int y = 0; y < m_height; ++y) {
      std::string row;
      for (int x = 0; x < m_width; ++x) {
        const int t = Cell(TGridPoint{static_cast<unsigned>(x), static_cast<unsigned>(y)}).type;
        row += t == 0 ? '.' : static_cast<char>('0' + t);
      }
      rows.push_back(row);
    }
    return rows;
  }

  int setCellCalls = 0;
  int setTypeCalls = 0;

private:
  bool Check(TGridPoint p) const {
    const bool inside = p.x < static_cast<unsigned>(m_width) && p.y < static_cast<unsigned>(m_height);
    if (!inside) ADD_FAILURE() << "grid access off the grid at " << p.x << "," << p.y;
    return inside;
  }

  int m_width;
  int m_height;
  std::vector<TLineCell> m_cells;
  std::vector<int> m_terrain;
};
