// Terrain, river and road placement over a grid whose values come straight from
// the input, as a damaged map's tile words would: any terrain, frame, type and
// flip. Strokes come from the input too, rectangles and points partly off the grid.
// A grid access off the grid traps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/Random.h"
#include "model/RiverOp.h"
#include "model/RoadOp.h"
#include "model/TerrainPlacementOp.h"

namespace {

class TBytes {
public:
  TBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  // Past the end it yields 0 and stays there, so any input, even an empty one, decodes to a full
  // setup, and a step cut short by the end of the data finishes on zeros.
  int Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  bool Empty() const { return m_pos >= m_size; }

private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

struct TTile {
  TTerrainTile terrain;
  TLineCell river;
  TLineCell road;
};

class TGrid {
public:
  TGrid(int width, int height) : width(width), height(height), tiles(static_cast<size_t>(width) * height) {}
  TTile& At(TGridPoint p) {
    // A coordinate of -1 arrives as 4294967295, so one unsigned comparison per axis catches both
    // sides of the grid. The adapters below go through here for every tile they touch.
    if (p.x >= static_cast<unsigned>(width) || p.y >= static_cast<unsigned>(height)) __builtin_trap();
    return tiles[p.y * static_cast<size_t>(width) + p.x];
  }
  int width, height;
  std::vector<TTile> tiles;
};

// Holds a reference and no tiles of its own: the grid must outlive it, and terrain written here is
// what the river and road adapters return from GetTerrain.
class TTerrainGrid : public TTerrainPlacementOp::TAbstractMap {
public:
  explicit TTerrainGrid(TGrid& g) : m_g(g) {}
  void SetTile(TGridPoint p, const TTerrainTile& t) override { m_g.At(p).terrain = t; }
  void SetTileFrame(TGridPoint p, int frame) override { m_g.At(p).terrain.frame = frame; }
  TGridSize GetSize() const override { return {m_g.width, m_g.height}; }
  TTerrainTile GetTile(TGridPoint p) const override { return m_g.At(p).terrain; }
  int GetTileTerrain(TGridPoint p) const override { return m_g.At(p).terrain.terrain; }
  int GetTileFrame(TGridPoint p) const override { return m_g.At(p).terrain.frame; }

private:
  TGrid& m_g;
};

// The member pointer picks which line cell of a tile is read and written, so rivers and roads
// share one adapter while staying apart in the tile.
template <class Tag, TLineCell TTile::*Cell>
class TCellGrid : public TLineGrid<Tag> {
public:
  explicit TCellGrid(TGrid& g) : m_g(g) {}
  void SetCell(TGridPoint p, const TLineCell& c) override { m_g.At(p).*Cell = c; }
  void SetCellType(TGridPoint p, int type) override { (m_g.At(p).*Cell).type = type; }
  TGridSize GetSize() const override { return {m_g.width, m_g.height}; }
  TLineCell GetCell(TGridPoint p) const override { return m_g.At(p).*Cell; }
  int GetCellType(TGridPoint p) const override { return (m_g.At(p).*Cell).type; }
  int GetTerrain(TGridPoint p) const override { return m_g.At(p).terrain.terrain; }

private:
  TGrid& m_g;
};

using TRiverGrid = TCellGrid<TRiverLineTag, &TTile::river>;
using TRoadGrid = TCellGrid<TRoadLineTag, &TTile::road>;

// A coordinate mostly on the grid, sometimes just off it.
int Coord(TBytes& in, int size) { return in.Next() % (size + 4) - 2; }

TGridPoint Point(TBytes& in, int w, int h) {
  // Each coordinate runs from -2 to size + 1, and the negative ones wrap to huge unsigned values.
  // Braces evaluate left to right, so x takes its byte before y.
  return {static_cast<std::uint32_t>(Coord(in, w)), static_cast<std::uint32_t>(Coord(in, h))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBytes in(data, size);
  const int width = 1 + in.Next() % 24;
  const int height = 1 + in.Next() % 24;
  // Seeding from the input lets a failing input repeat the same random draws.
  SeedRand(static_cast<std::uint32_t>(in.Next()));
  TGrid g(width, height);
  // Tile values as a tile word holds them: terrain 4 bits, frames 7/4/5 bits, types 3 bits.
  for (TTile& t : g.tiles) {
    // Three bytes per tile, after three for the sizes and seed: a 1 x 1 grid needs 6 bytes before
    // the first step byte.
    const int a = in.Next(), b = in.Next(), c = in.Next();
    // The tile's parts share bytes. With a = 0xB5 the terrain is 5 with flips 1 and 1, and the
    // road's flips are 0 and 1. With b = 200 the frames are 72 for terrain, 25 for river and 8 for
    // road.
    t.terrain = {a & 15, b & 127, static_cast<std::uint8_t>(a >> 4 & 1), static_cast<std::uint8_t>(a >> 5 & 1)};
    t.river = {c & 7, b >> 3, static_cast<std::uint8_t>(c >> 6 & 1), static_cast<std::uint8_t>(c >> 7)};
    t.road = {c >> 3 & 7, b & 31, static_cast<std::uint8_t>(a >> 6 & 1), static_cast<std::uint8_t>(a >> 7)};
  }
  TTerrainGrid terrain(g);
  TRiverGrid rivers(g);
  TRoadGrid roads(g);
  // The cap bounds the time a long input can take.
  for (int steps = 0; !in.Empty() && steps < 64; ++steps) {
    switch (in.Next() % 6) {
      case 0: {
        TTerrainPlacementOp op(terrain, in.Next() % 10, static_cast<unsigned>(in.Next() % 9));
        // Counts down to 0 inclusive, so one to four rectangles, with sides of 0 to 5.
        for (int k = in.Next() % 4; k >= 0; --k)
          op.PlaceRect(Coord(in, width), Coord(in, height), in.Next() % 6, in.Next() % 6);
        break;
      }
      case 1:
        RechooseTerrainVariants(terrain, static_cast<unsigned>(in.Next() % 9));
        break;
      case 2: {
        TRiverPlacementOp op(rivers, 1 + in.Next() % 4, Point(in, width, height));
        // None to three further points, so a stroke may be its starting point alone.
        for (int k = in.Next() % 4; k > 0; --k) op.LineTo(Point(in, width, height));
        break;
      }
      case 3: {
        // Strokes use types 1 to 3, but the cells they meet may hold anything from 0 to 7.
        TRoadPlacementOp op(roads, 1 + in.Next() % 3, Point(in, width, height));
        for (int k = in.Next() % 4; k > 0; --k) op.LineTo(Point(in, width, height));
        break;
      }
      case 4: {
        TRoadEraseOp op(roads);
        op.EraseRect(Coord(in, width), Coord(in, height), in.Next() % 5, in.Next() % 5);
        TRiverEraseOp river(rivers);
        river.EraseRect(Coord(in, width), Coord(in, height), in.Next() % 5, in.Next() % 5);
        break;
      }
      default: {
        const TGridPoint p = Point(in, width, height);
        EraseRiverOnBlockedTile(rivers, p);
        EraseRoadOnBlockedTile(roads, p);
      }
    }
  }
  return 0;
}
