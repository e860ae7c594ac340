// Terrain, river and road strokes of the tools, the erase tool, and what a
// terrain change takes away.
#include "Editor/MapDocOps.h"

#include <new>

// ---- Terrain

TMapDoc::_TTerrainPlacementOp::_TTerrainPlacementOp(TMapDoc& document, std::uint8_t level, int terrain,
                                                    unsigned frequency)
    : document(document), map(*document.map), level(level) {
  try {
    engine = std::make_unique<TTerrainPlacementOp>(*this, terrain, frequency);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  dirty.Reset(map.GetSize());
}

TMapDoc::_TTerrainPlacementOp::~_TTerrainPlacementOp() {
  // The engine finishes its pending work on the way out, which may still write tiles.
  engine.reset();
  Flush();
}

void TMapDoc::_TTerrainPlacementOp::PlaceRect(int x, int y, int width, int height) {
  engine->PlaceRect(x, y, width, height);
  Flush();
}

void TMapDoc::_TTerrainPlacementOp::SetTile(TGridPoint p, const TTerrainTile& tile) {
  dirty.Extend(p);
  TMapTile& t = map.GetMutableLevel(level).GetMutableTile(int(p.x), int(p.y));
  const int previous = t.GetTerrain();
  t.SetTerrain(tile.terrain);
  t.SetTerrainFrame(tile.frame);
  t.SetMirrored(0, tile.flipH != 0);
  t.SetMirrored(1, tile.flipV != 0);
  if (tile.terrain != previous)
    document.OnTerrainChanged(level, int(p.x), int(p.y), previous);
}

void TMapDoc::_TTerrainPlacementOp::SetTileFrame(TGridPoint p, int frame) {
  dirty.Extend(p);
  map.GetMutableLevel(level).GetMutableTile(int(p.x), int(p.y)).SetTerrainFrame(frame);
}

TTerrainTile TMapDoc::_TTerrainPlacementOp::GetTile(TGridPoint p) const {
  const TMapTile& t = map.GetLevel(level).GetTile(int(p.x), int(p.y));
  TTerrainTile tile;
  tile.terrain = t.GetTerrain();
  tile.frame = t.GetTerrainFrame();
  tile.flipH = t.IsMirrored(0) ? 1 : 0;
  tile.flipV = t.IsMirrored(1) ? 1 : 0;
  return tile;
}

int TMapDoc::_TTerrainPlacementOp::GetTileTerrain(TGridPoint p) const {
  return map.GetLevel(level).GetTile(int(p.x), int(p.y)).GetTerrain();
}

int TMapDoc::_TTerrainPlacementOp::GetTileFrame(TGridPoint p) const {
  return map.GetLevel(level).GetTile(int(p.x), int(p.y)).GetTerrainFrame();
}

void TMapDoc::_TTerrainPlacementOp::Flush() {
  if (dirty.IsEmpty())
    return;
  if (!document.busy) {
    TRect r = dirty.Take();
    document.RepaintTiles(level, r.left, r.top, r.width, r.height);
  }
  dirty.Reset(map.GetSize());
}

namespace {

// Only new frames: the variant reshuffle never changes terrain.
class TRepaintMapOp : public TTerrainPlacementOp::TAbstractMap {
public:
  TRepaintMapOp(TGameMap& map, std::uint8_t level) : map(map), level(level) {}
  void SetTile(TGridPoint, const TTerrainTile&) override {}
  void SetTileFrame(TGridPoint p, int frame) override {
    map.GetMutableLevel(level).GetMutableTile(int(p.x), int(p.y)).SetTerrainFrame(frame);
  }
  TGridSize GetSize() const override { return {map.GetSize(), map.GetSize()}; }
  TTerrainTile GetTile(TGridPoint p) const override {
    const TMapTile& t = Tile(p);
    return {t.GetTerrain(), t.GetTerrainFrame(), std::uint8_t(t.IsMirrored(0) ? 1 : 0),
            std::uint8_t(t.IsMirrored(1) ? 1 : 0)};
  }
  int GetTileTerrain(TGridPoint p) const override { return Tile(p).GetTerrain(); }
  int GetTileFrame(TGridPoint p) const override { return Tile(p).GetTerrainFrame(); }

private:
  const TMapTile& Tile(TGridPoint p) const { return map.GetLevel(level).GetTile(int(p.x), int(p.y)); }
  TGameMap& map;
  std::uint8_t level;
};

// River fields of the tile word: type, frame, mirror bits 2 and 3; road: 4 and 5.
template <class TOp> struct TLineFields;
template <> struct TLineFields<TRiverOp> {
  static int Type(const TMapTile& t) { return t.GetRiverType(); }
  static int Frame(const TMapTile& t) { return t.GetRiverFrame(); }
  static void SetType(TMapTile& t, int v) { t.SetRiverType(v); }
  static void SetFrame(TMapTile& t, int v) { t.SetRiverFrame(v); }
  static constexpr int Mirror = 2;
};
template <> struct TLineFields<TRoadOp> {
  static int Type(const TMapTile& t) { return t.GetRoadType(); }
  static int Frame(const TMapTile& t) { return t.GetRoadFrame(); }
  static void SetType(TMapTile& t, int v) { t.SetRoadType(v); }
  static void SetFrame(TMapTile& t, int v) { t.SetRoadFrame(v); }
  static constexpr int Mirror = 4;
};

} // namespace

// ---- River and road cells

template <class TOp>
void TLineMap<TOp>::SetCell(TGridPoint p, const TLineCell& cell) {
  using F = TLineFields<TOp>;
  TMapTile& t = MutableTile(p);
  F::SetType(t, cell.type);
  F::SetFrame(t, cell.frame);
  t.SetMirrored(F::Mirror, cell.flipH != 0);
  t.SetMirrored(F::Mirror + 1, cell.flipV != 0);
  dirty.Extend(p);
}

template <class TOp>
void TLineMap<TOp>::SetCellType(TGridPoint p, int type) {
  TLineFields<TOp>::SetType(MutableTile(p), type);
  dirty.Extend(p);
}

template <class TOp>
TLineCell TLineMap<TOp>::GetCell(TGridPoint p) const {
  using F = TLineFields<TOp>;
  const TMapTile& t = Tile(p);
  return {F::Type(t), F::Frame(t), std::uint8_t(t.IsMirrored(F::Mirror) ? 1 : 0),
          std::uint8_t(t.IsMirrored(F::Mirror + 1) ? 1 : 0)};
}

template <class TOp>
int TLineMap<TOp>::GetCellType(TGridPoint p) const {
  return TLineFields<TOp>::Type(Tile(p));
}

template <class TOp>
void TLineMap<TOp>::Flush(TMapDoc& document, bool evenWhenBusy) {
  if (dirty.IsEmpty())
    return;
  if (evenWhenBusy || !document.IsBusy()) {
    TRect r = dirty.Take();
    document.RepaintTiles(level, r.left, r.top, r.width, r.height);
  }
  dirty.Reset(map.GetSize());
}

template class TLineMap<TRiverOp>;
template class TLineMap<TRoadOp>;

// ---- Document operations

bool TMapDoc::IsToolOperationPending() const {
  return toolOperationPending || terrainStroke || riverStroke || roadStroke || riverErase || roadErase;
}

void TMapDoc::BeginTerrainStroke(std::uint8_t level, int terrain) {
  Checkpoint();
  terrainStroke = std::make_unique<_TTerrainPlacementOp>(*this, level, terrain, GetSpecialTileFrequency());
}

void TMapDoc::PaintTerrain(int x, int y, int width, int height) { terrainStroke->PlaceRect(x, y, width, height); }

void TMapDoc::EndTerrainStroke() {
  // Null first: a failure of the engine's finishing work must not leave a dangling stroke.
  std::unique_ptr<_TTerrainPlacementOp> stroke = std::move(terrainStroke);
  stroke.reset();
}

void TMapDoc::BeginRiverStroke(std::uint8_t level, int type, int x, int y) {
  Checkpoint();
  riverStroke = std::make_unique<_TRiverPlacementOp>(*this, level, type, TGridPoint{std::uint32_t(x), std::uint32_t(y)});
}

void TMapDoc::AddRiverPoint(int x, int y) {
  riverStroke->Op().LineTo({std::uint32_t(x), std::uint32_t(y)});
  riverStroke->Flush();
}

void TMapDoc::EndRiverStroke() { riverStroke.reset(); }

void TMapDoc::BeginRoadStroke(std::uint8_t level, int type, int x, int y) {
  Checkpoint();
  roadStroke = std::make_unique<_TRoadPlacementOp>(*this, level, type, TGridPoint{std::uint32_t(x), std::uint32_t(y)});
}

void TMapDoc::AddRoadPoint(int x, int y) {
  roadStroke->Op().LineTo({std::uint32_t(x), std::uint32_t(y)});
  roadStroke->Flush();
}

void TMapDoc::EndRoadStroke() { roadStroke.reset(); }

void TMapDoc::BeginRiverErase(std::uint8_t level) {
  Checkpoint();
  riverErase = std::make_unique<_TRiverEraseOp>(*this, level);
}

void TMapDoc::EraseRiverAt(int x, int y) {
  riverErase->Op().EraseRect(x, y, 1, 1);
  riverErase->Flush();
}

void TMapDoc::EndRiverErase() { riverErase.reset(); }

void TMapDoc::BeginRoadErase(std::uint8_t level) {
  Checkpoint();
  roadErase = std::make_unique<_TRoadEraseOp>(*this, level);
}

void TMapDoc::EraseRoadAt(int x, int y) {
  roadErase->Op().EraseRect(x, y, 1, 1);
  roadErase->Flush();
}

void TMapDoc::EndRoadErase() { roadErase.reset(); }

void TMapDoc::BeginErase(std::uint8_t level) {
  Checkpoint();
  eraseLevel = level;
  auto rivers = std::make_unique<_TRiverEraseOp>(*this, level);
  // Both or neither: a failure here drops the river half again.
  roadErase = std::make_unique<_TRoadEraseOp>(*this, level);
  riverErase = std::move(rivers);
}

void TMapDoc::EraseArea(int x, int y, int width, int height) {
  riverErase->Op().EraseRect(x, y, width, height);
  riverErase->Flush();
  roadErase->Op().EraseRect(x, y, width, height);
  roadErase->Flush();
  const int size = map->GetSize();
  // Only the part on the map: the occupant lists end at its edge.
  for (int j = std::max(y, 0); j < std::min(y + height, size); ++j)
    for (int i = std::max(x, 0); i < std::min(x + width, size); ++i)
      while (map->GetLevel(eraseLevel).GetTile(i, j).GetObjectCount() > 0)
        RemoveObject(eraseLevel, map->GetLevel(eraseLevel).GetTile(i, j).GetOccupant(0).slot);
}

void TMapDoc::EndErase() {
  roadErase.reset();
  riverErase.reset();
}

void TMapDoc::OnTerrainChanged(std::uint8_t level, int x, int y, int previousTerrain) {
  const TGridPoint point{std::uint32_t(x), std::uint32_t(y)};
  {
    TRiverMap rivers(*map, level);
    EraseRiverOnBlockedTile(rivers, point);
    rivers.Flush(*this, true);
  }
  {
    TRoadMap roads(*map, level);
    EraseRoadOnBlockedTile(roads, point);
    roads.Flush(*this, true);
  }
  TRect removed;
  if (map->RemoveObjectsUnfitForTerrain(level != 0, x, y, previousTerrain, removed))
    RepaintTiles(level, removed.left, removed.top, removed.width, removed.height);
}

void TMapDoc::OnRechooseTerrainVariants() {
  if (!map)
    return;
  Checkpoint();
  TRepaintMapOp surface(*map, 0);
  RechooseTerrainVariants(surface, GetSpecialTileFrequency());
  if (map->HasUnderground()) {
    TRepaintMapOp underground(*map, 1);
    RechooseTerrainVariants(underground, GetSpecialTileFrequency());
  }
  SetModifiedFlag(true);
  UpdateAllViews(nullptr, 0, nullptr);
}
