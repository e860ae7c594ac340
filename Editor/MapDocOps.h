#pragma once
// The document's grids over one level of its map, for the terrain, river and
// road placement. Each adapter gathers the tiles it changed into one rectangle
// and announces it to the views at a flush.
#include "Editor/MapDoc.h"
#include "model/RiverOp.h"
#include "model/RoadOp.h"
#include "model/TerrainPlacementOp.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// The bounding rectangle of the tiles changed since the last flush; max exclusive.
struct TDirtyRect {
  int minX = 0, minY = 0, maxX = 0, maxY = 0;

  void Reset(int mapSize) {
    minX = minY = mapSize;
    maxX = maxY = 0;
  }
  void Extend(TGridPoint p) {
    minX = std::min(minX, int(p.x));
    minY = std::min(minY, int(p.y));
    maxX = std::max(maxX, int(p.x) + 1);
    maxY = std::max(maxY, int(p.y) + 1);
  }
  bool IsEmpty() const { return minX >= maxX; }
  TRect Take() const { return IsEmpty() ? TRect{} : TRect{minX, minY, maxX - minX, maxY - minY}; }
};

// Paints one level of the document's map through the terrain placement.
class TMapDoc::_TTerrainPlacementOp : public TTerrainPlacementOp::TAbstractMap {
public:
  _TTerrainPlacementOp(TMapDoc& document, std::uint8_t level, int terrain, unsigned frequency);
  ~_TTerrainPlacementOp() override;
  void PlaceRect(int x, int y, int width, int height);

  void SetTile(TGridPoint p, const TTerrainTile& tile) override;
  void SetTileFrame(TGridPoint p, int frame) override;
  TGridSize GetSize() const override { return {map.GetSize(), map.GetSize()}; }
  TTerrainTile GetTile(TGridPoint p) const override;
  int GetTileTerrain(TGridPoint p) const override;
  int GetTileFrame(TGridPoint p) const override;

private:
  void Flush();

  TMapDoc& document;
  TGameMap& map;
  std::uint8_t level;
  std::unique_ptr<TTerrainPlacementOp> engine;
  TDirtyRect dirty;
};

// River cells (Tag: the river grid) or road cells of one level.
template <class TOp>
class TLineMap : public TOp::TAbstractMap {
public:
  TLineMap(TGameMap& map, std::uint8_t level) : map(map), level(level) { dirty.Reset(map.GetSize()); }

  void SetCell(TGridPoint p, const TLineCell& cell) override;
  void SetCellType(TGridPoint p, int type) override;
  TGridSize GetSize() const override { return {map.GetSize(), map.GetSize()}; }
  TLineCell GetCell(TGridPoint p) const override;
  int GetCellType(TGridPoint p) const override;
  int GetTerrain(TGridPoint p) const override { return Tile(p).GetTerrain(); }

  // Announces the changed rectangle unless the document is building a map.
  void Flush(TMapDoc& document, bool evenWhenBusy = false);

protected:
  const TMapTile& Tile(TGridPoint p) const { return map.GetLevel(level).GetTile(int(p.x), int(p.y)); }
  TMapTile& MutableTile(TGridPoint p) { return map.GetMutableLevel(level).GetMutableTile(int(p.x), int(p.y)); }

  TGameMap& map;
  std::uint8_t level;
  TDirtyRect dirty;
};

using TRiverMap = TLineMap<TRiverOp>;
using TRoadMap = TLineMap<TRoadOp>;

// A line operation (placement or erase) on its own map adapter.
template <class TOp, class TLineOp>
class TLineStroke : public TLineMap<TOp> {
public:
  template <class... Args>
  TLineStroke(TMapDoc& document, std::uint8_t level, Args... args)
      : TLineMap<TOp>(*document.GetMap(), level), document(document) {
    try {
      op = std::make_unique<TLineOp>(*this, args...);
    } catch (const std::bad_alloc&) {
      throw TAllocationFailure();
    }
    Flush();
  }
  TLineOp& Op() { return *op; }
  void Flush() { TLineMap<TOp>::Flush(document); }

private:
  TMapDoc& document;
  std::unique_ptr<TLineOp> op;
};

class TMapDoc::_TRiverPlacementOp : public TLineStroke<TRiverOp, TRiverPlacementOp> {
  using TLineStroke::TLineStroke;
};
class TMapDoc::_TRiverEraseOp : public TLineStroke<TRiverOp, TRiverEraseOp> {
  using TLineStroke::TLineStroke;
};
class TMapDoc::_TRoadPlacementOp : public TLineStroke<TRoadOp, TRoadPlacementOp> {
  using TLineStroke::TLineStroke;
};
class TMapDoc::_TRoadEraseOp : public TLineStroke<TRoadOp, TRoadEraseOp> {
  using TLineStroke::TLineStroke;
};
