#include "Editor/MapDrawing.h"

#include "Editor/GUIGameObject.h"
#include "foundation/tables/MapColors.h"
#include "model/GameMap.h"

#include <algorithm>

namespace {

TMapTileDrawer& InstalledDrawer() {
  static TMapTileDrawer drawer;
  return drawer;
}

// Colours for when the map colour tables are not loaded (all zero).
constexpr std::uint16_t FallbackTerrainColours[TerrainTypeCount] = {
    PackColor555(80, 64, 40),   PackColor555(200, 176, 96), PackColor555(40, 120, 32),  PackColor555(232, 232, 240),
    PackColor555(64, 96, 48),   PackColor555(160, 120, 64), PackColor555(208, 208, 96), PackColor555(144, 40, 16),
    PackColor555(16, 64, 128),  PackColor555(24, 24, 24)};

std::uint16_t TerrainColour(int terrain) {
  if (terrain < 0 || terrain >= TerrainTypeCount)
    return 0;
  const std::uint16_t c = TerrainMapColors[static_cast<std::size_t>(terrain)][0];
  return c != 0 ? c : FallbackTerrainColours[terrain];
}

int OwnerOf(const TGameObject* object) {
  if (auto* p = dynamic_cast<const TPlayableObject*>(object))
    return p->GetOwner();
  if (auto* f = dynamic_cast<const TFlaggableObject*>(object))
    return f->GetOwner();
  return -2; // cannot be owned
}

std::uint16_t Darken(std::uint16_t c) { return static_cast<std::uint16_t>((c >> 1) & 0x3def); }

void FillCell(T16bppDIBSection& picture, int left, int top, int size, std::uint16_t colour) {
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 = std::min(left + size, picture.GetWidth()), y1 = std::min(top + size, picture.GetHeight());
  for (int y = y0; y < y1; ++y)
    std::fill(picture.GetRow(y) + x0, picture.GetRow(y) + std::max(x0, x1), colour);
}

} // namespace

void SetMapTileDrawer(TMapTileDrawer drawer) { InstalledDrawer() = std::move(drawer); }

std::uint16_t MiniMapColour(const TGameMap& map, std::uint8_t level, int x, int y) {
  const TMapLevel& lv = map.GetLevel(level);
  const int terrain = lv.GetTile(x, y).GetTerrain();
  std::uint16_t colour = TerrainColour(terrain);
  // The last object that blocks the tile; an ownable one, once found, is only
  // replaced by another ownable one.
  const TGameObject* chosen = nullptr;
  bool chosenOwnable = false;
  for (int i = 0, n = lv.GetObjectCountAt(x, y); i < n; ++i) {
    const int index = lv.GetObjectAt(x, y, i);
    const TGameObject* object = lv.GetObject(index);
    int ax = 0, ay = 0;
    if (!object || !lv.GetObjectPosition(index, ax, ay))
      continue;
    const int dx = ax - x, dy = ay - y;
    if (dx < 0 || dy < 0 || dx >= 8 || dy >= 6 || object->GetObjectType().IsPassableAt(dx, dy))
      continue;
    const auto* gui = dynamic_cast<const TGUIGameObject*>(object);
    const bool ownable = gui ? gui->IsOwnable() : OwnerOf(object) != -2;
    if (chosenOwnable && !ownable)
      continue;
    chosen = object;
    chosenOwnable = ownable;
  }
  if (!chosen)
    return colour;
  // An editor object knows its colour: its owner's entry of the player colours, or
  // the terrain's colour for its class.
  if (const auto* gui = dynamic_cast<const TGUIGameObject*>(chosen))
    return gui->GetMiniMapColour(terrain);
  const int owner = OwnerOf(chosen);
  if (owner >= 0 && owner < 8)
    return PlayerColors[static_cast<std::size_t>(owner + 1)] != 0 ? PlayerColors[static_cast<std::size_t>(owner + 1)]
                                                                   : PackColor555(255, 255, 255);
  if (owner == -1)
    return PlayerColors[0] != 0 ? PlayerColors[0] : PackColor555(160, 160, 160);
  return Darken(colour);
}

void DrawMapTiles(T16bppDIBSection& picture, const TGameMap& map, std::uint8_t level, const CRect& tiles, CPoint origin,
                  int zoom, unsigned animationFrame, const TMapOverlays& overlays) {
  if (InstalledDrawer()) {
    InstalledDrawer()(picture, map, level, tiles, origin, zoom, animationFrame, overlays);
    return;
  }
  const int size = map.GetSize();
  const int s = 32 >> std::clamp(zoom, 0, 2);
  const CRect cut(std::max(tiles.left, 0), std::max(tiles.top, 0), std::min(tiles.right, size),
                  std::min(tiles.bottom, size));
  // Beyond the map edge: black.
  for (int y = 0; y < picture.GetHeight(); ++y) {
    const int ty = y / s + origin.y;
    if (ty < tiles.top || ty >= tiles.bottom)
      continue;
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const int tx = x / s + origin.x;
      if (tx >= tiles.left && tx < tiles.right && (tx >= size || ty >= size))
        picture.GetRow(y)[x] = 0;
    }
  }
  for (int ty = cut.top; ty < cut.bottom; ++ty)
    for (int tx = cut.left; tx < cut.right; ++tx) {
      const int left = (tx - origin.x) * s, top = (ty - origin.y) * s;
      FillCell(picture, left, top, s, MiniMapColour(map, level, tx, ty));
      if (overlays.grid) {
        for (int i = 0; i < s; ++i) {
          if (top >= 0 && top < picture.GetHeight() && left + i >= 0 && left + i < picture.GetWidth())
            picture.GetRow(top)[left + i] = 0;
          if (left >= 0 && left < picture.GetWidth() && top + i >= 0 && top + i < picture.GetHeight())
            picture.GetRow(top + i)[left] = 0;
        }
      }
    }
}
