/*
 * Paints part of one map level into a 16-bit picture, layer over layer, so a later pass covers an
 * earlier one. InstallMapPainting registers a callback that turns tile coordinates into pixels and
 * calls DrawMapRect, which clips the rectangle, finds the tiles it touches and runs the passes.
 * Sprites and tints go straight to the picture, while grid lines, outlines and background go
 * through the device context, so both must lead to the same picture. Object and flag sprites are
 * loaded into slots on first use, and a failed load throws, which skips just that piece of the
 * paint.
 */
#include "Editor/MapPainting.h"
#include "Editor/MapDrawing.h"
#include "foundation/gdi/MemoryDC.h"

#include <algorithm>
#include <vector>

#include "Editor/GUIGameObject.h"
#include "Editor/TileTagLayer.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/RuntimeError.h"
#include "foundation/gdi/DIBSection.h"
#include "foundation/tables/TileSprites.h"
#include "model/GameMap.h"
#include "model/MapLevel.h"
#include "model/ObjectType.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObjects.h"

using ResourceManager::CSprite;

const TZoomInfo& GetZoomInfo(int zoom) {
  return ZoomTable[std::size_t(zoom >= 0 && zoom < int(ZoomTable.size()) ? zoom : 0)];
}

void DrawTileFrame(const CSprite& sprite, int zoom, int frame, int sx, int sy, int width, int height,
                   std::uint16_t* dest, int dx, int dy, int destWidth, int destHeight, int pitch, bool hflip,
                   bool vflip) {
  // The default also takes a zoom outside 0-2, for which GetZoomInfo gives full-size tiles, so
  // scale and tile size agree.
  switch (zoom) {
  case 1: sprite.DrawFrameFlippedHalf(frame, sx, sy, width, height, dest, dx, dy, destWidth, destHeight, pitch, hflip, vflip); break;
  case 2: sprite.DrawFrameFlippedQuarter(frame, sx, sy, width, height, dest, dx, dy, destWidth, destHeight, pitch, hflip, vflip); break;
  default: sprite.DrawFrameFlipped(frame, sx, sy, width, height, dest, dx, dy, destWidth, destHeight, pitch, hflip, vflip); break;
  }
}

void DrawObjectFrame(const CSprite& sprite, int zoom, int frame, int sx, int sy, int width, int height,
                     std::uint16_t* dest, int dx, int dy, int destWidth, int destHeight, int pitch,
                     std::uint16_t highlight) {
  switch (zoom) {
  case 1: sprite.DrawFrameHalf(frame, sx, sy, width, height, dest, dx, dy, destWidth, destHeight, pitch, highlight); break;
  case 2: sprite.DrawFrameQuarter(frame, sx, sy, width, height, dest, dx, dy, destWidth, destHeight, pitch, highlight); break;
  default: sprite.DrawFrame(frame, sx, sy, width, height, dest, dx, dy, destWidth, destHeight, pitch, highlight, false); break;
  }
}

void DrawShadowFrame(const CSprite& sprite, int zoom, int frame, int sx, int sy, int width, int height,
                     std::uint16_t* dest, int dx, int dy, int destWidth, int destHeight, int pitch) {
  switch (zoom) {
  case 1: sprite.DrawFrameShadowHalf(frame, sx, sy, width, height, dest, dx, dy, destWidth, destHeight, pitch); break;
  case 2: sprite.DrawFrameShadowQuarter(frame, sx, sy, width, height, dest, dx, dy, destWidth, destHeight, pitch); break;
  default: sprite.DrawFrameShadow(frame, sx, sy, width, height, dest, dx, dy, destWidth, destHeight, pitch, false); break;
  }
}

// Sprite caches ------------------------------------------------------------------------

CSprite& TSpriteSlot::Get(const char* name) {
  if (!sprite) {
    // An earlier failure throws here without asking the library again.
    if (missing)
      throw TRuntimeError();
    sprite = ResourceManager::GetSprite(name);
    if (!sprite) {
      missing = true;
      throw TRuntimeError();
    }
  }
  return *sprite;
}

void TSpriteSlot::Release() {
  if (sprite)
    sprite->Release();
  // Clearing both fields lets the next Get load afresh, even a name that failed before.
  sprite = nullptr;
  missing = false;
}

namespace {

std::vector<TSpriteSlot>& ObjectSprites() {
  // Never destroyed: the program releases the cache from an exit handler that
  // may run after the statics made later than it are gone.
  static auto* sprites = new std::vector<TSpriteSlot>;
  return *sprites;
}

std::array<TSpriteSlot, 8>& FlagSprites() {
  static std::array<TSpriteSlot, 8> sprites{};
  return sprites;
}

} // namespace

CSprite* GetObjectTypeSprite(const TObjectType& type) {
  const int index = type.GetDefIndex();
  if (index < 0)
    throw TRuntimeError();
  auto& cache = ObjectSprites();
  // The slots grow to the highest index asked for: index 5 on an empty cache makes six. Growing
  // may move the slots, but callers hold the sprite's address and not the slot's, so their
  // pointers stay good until the release.
  if (cache.size() < std::size_t(index) + 1)
    cache.resize(std::size_t(index) + 1);
  return &cache[std::size_t(index)].Get(type.GetDefName().c_str());
}

CSprite* GetFlagSprite(int player) {
  if (player < 0 || player >= int(FlagSprites().size()))
    throw TRuntimeError();
  return &FlagSprites()[std::size_t(player)].Get(FlagSpriteNames[std::size_t(player)]);
}

void ReleaseObjectSpriteCaches() {
  for (TSpriteSlot& slot : ObjectSprites())
    slot.Release();
  // A slot has no destructor that gives its sprite back, so clearing must follow the release loop;
  // the other way round the sprites would be lost.
  ObjectSprites().clear();
  for (TSpriteSlot& slot : FlagSprites())
    slot.Release();
  ReleaseTownSprites();
}

// Colour cycling ---------------------------------------------------------------------

void CycleTilePalettes(int steps) {
  if (steps <= 0)
    return;
  for (const TPaletteCycle& cycle : TilePaletteCycles) {
    CSprite* sprite = cycle.kind == TPaletteCycle::Terrain ? GetTerrainSprite(cycle.type) : GetRiverSprite(cycle.type);
    if (sprite)
      sprite->RotatePalette(cycle.first, cycle.last, steps % cycle.period);
  }
}

// The map ------------------------------------------------------------------------------

namespace {

// Bundles what the passes of one DrawMapRect call share. It holds references to that call's
// arguments and locals, so it must not outlive it.
struct TDrawContext {
  CDC& dc;
  T16bppDIBSection& target;
  CRect rect;  // clipped to the target
  const TMapLevel& level;
  const TMapDrawParams& params;
  int s;  // tile size

  // The first pixel of the clipped rectangle. Tile passes positions relative to it, so the sprite
  // draws get the rectangle as their whole destination.
  std::uint16_t* Dest() { return target.GetRow(rect.top) + rect.left; }
  // Tile to picture pixel: with origin 10 and 32 pixel tiles, tile 12 starts at 64. A tile left of
  // the origin gives a negative value.
  int PixelX(int x) const { return (x - params.origin.x) * s; }
  int PixelY(int y) const { return (y - params.origin.y) * s; }

  void Tile(const CSprite* sprite, int frame, int px, int py, bool hflip, bool vflip) {
    if (!sprite)
      return;
    DrawTileFrame(*sprite, params.zoom, frame, 0, 0, s, s, Dest(), px - rect.left, py - rect.top, rect.Width(),
                  rect.Height(), target.GetRowLength(), hflip, vflip);
  }

  // dx and dy tell how far the tile lies left of and above the object's position: an object at
  // (12, 9) seen from tile (10, 8) gives 2 and 1. Null means no position or an object of another
  // class; without a position dx and dy are left as they were.
  const TGUIGameObject* Object(int slot, int& dx, int& dy, int x, int y) const {
    int ax = 0, ay = 0;
    if (!level.GetObjectPosition(slot, ax, ay))
      return nullptr;
    dx = ax - x;
    dy = ay - y;
    return dynamic_cast<const TGUIGameObject*>(level.GetObject(slot));
  }

  CRect Cell(int x, int y) const {
    CRect cell(PixelX(x), PixelY(y), PixelX(x) + s, PixelY(y) + s);
    return CRect(std::max(cell.left, rect.left), std::max(cell.top, rect.top), std::min(cell.right, rect.right),
                 std::min(cell.bottom, rect.bottom));
  }
};

bool InTypeBlock(int dx, int dy) { return dx >= 0 && dx < TypeBlockWidth && dy >= 0 && dy < TypeBlockHeight; }

} // namespace

void DrawMapRect(CDC& dc, T16bppDIBSection& target, const CRect& requested, const TMapDrawParams& params) {
  if (!params.map || !target.GetPixels())
    return;
  // Clipping to the picture comes first, since the sprite draws write to its memory directly. It
  // also makes left and top non-negative, so the divisions below round down.
  const CRect rect(std::max(requested.left, 0), std::max(requested.top, 0),
                   std::min(requested.right, target.GetWidth()), std::min(requested.bottom, target.GetHeight()));
  if (rect.IsRectEmpty())
    return;
  const TMapLevel& level = params.map->GetLevel(params.level);
  const int s = GetZoomInfo(params.zoom).tileSize;
  TDrawContext c{dc, target, rect, level, params, s};
  const int n = level.GetSize();
  const int ox = params.origin.x, oy = params.origin.y;
  // First tile rounded down, end rounded up: with 32 pixel tiles, origin 10 and pixels 40 to 100,
  // x0 is 10 + 1 = 11 and x1 is 10 + 131 / 32 = 14, so tiles 11 to 13 are drawn. Both ends are
  // held inside the map.
  const int x0 = std::max(0, ox + rect.left / s), y0 = std::max(0, oy + rect.top / s);
  const int x1 = std::min(ox + (rect.right + s - 1) / s, n), y1 = std::min(oy + (rect.bottom + s - 1) / s, n);

  // The tiles start black: a terrain frame the tile set lacks (a frame number from a
  // file) or leaves partly transparent must not show what the picture held before.
  const CRect tiles(std::max(c.PixelX(x0), rect.left), std::max(c.PixelY(y0), rect.top),
                    std::min(c.PixelX(x1), rect.right), std::min(c.PixelY(y1), rect.bottom));
  if (!tiles.IsRectEmpty())
    target.FillRect(tiles.left, tiles.top, tiles.Width(), tiles.Height(), 0);

  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const TMapTile& tile = level.GetTile(x, y);
      const int terrain = tile.GetTerrain();
      if (terrain < TerrainTypeCount)
        c.Tile(GetTerrainSprite(terrain), tile.GetTerrainFrame(), c.PixelX(x), c.PixelY(y), tile.IsMirrored(0),
               tile.IsMirrored(1));
    }
  }
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const TMapTile& tile = level.GetTile(x, y);
      const int river = tile.GetRiverType();
      if (river >= 1 && river <= RiverTypeCount)
        c.Tile(GetRiverSprite(river), tile.GetRiverFrame(), c.PixelX(x), c.PixelY(y), tile.IsMirrored(2),
               tile.IsMirrored(3));
    }
  }
  // A road sits half a tile low, so the row above the range shows its lower half.
  for (int y = std::max(y0 - 1, 0); y < y1; ++y) {
    // At 32 pixels a road covers rows 16 to 47 counted from its tile's top, reaching into the tile
    // below. The ground passes must therefore be finished for the whole range, or the next row's
    // terrain would hide it.
    for (int x = x0; x < x1; ++x) {
      const TMapTile& tile = level.GetTile(x, y);
      const int road = tile.GetRoadType();
      if (road >= 1 && road <= RoadTypeCount)
        c.Tile(GetRoadSprite(road), tile.GetRoadFrame(), c.PixelX(x), c.PixelY(y) + s / 2, tile.IsMirrored(4),
               tile.IsMirrored(5));
    }
  }

  const unsigned step = params.step;
  // An object whose picture cannot be loaded (a def name the archives lack) is drawn
  // as nothing rather than ending the paint.
  auto drawOrSkip = [](auto draw) {
    try {
      draw();
    } catch (const TRuntimeError&) {
    }
  };
  // The last pixel of a tile, not its first: the origin's own tile at 32 pixels gives 31. DrawCell
  // and DrawShadowCell are handed this corner.
  auto cellX = [&](int x) { return (x - ox + 1) * s - 1; };
  auto cellY = [&](int y) { return (y - oy + 1) * s - 1; };
  // Flat objects lead each occupant list; the first standing one ends them.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int count = level.GetObjectCountAt(x, y);
      for (int i = 0; i < count; ++i) {
        int dx = 0, dy = 0;
        const int slot = level.GetObjectAt(x, y, i);
        const TGameObject* object = level.GetObject(slot);
        // Stopping here relies on the flat-first order of the list; a flat object after a standing
        // one would be drawn neither in this pass nor in the later one.
        if (!object || !object->GetObjectType().IsOverlay())
          break;
        if (const TGUIGameObject* gui = c.Object(slot, dx, dy, x, y))
          drawOrSkip([&] { gui->DrawCell(step, dx, dy, dc, target, cellX(x), cellY(y), params.zoom); });
      }
    }
  }
  // Shadows have their own occupant lists and come between the two object passes, so they fall on
  // flat objects but not on standing ones.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int count = level.GetOverlapCountAt(x, y);
      for (int i = 0; i < count; ++i) {
        int dx = 0, dy = 0;
        if (const TGUIGameObject* gui = c.Object(level.GetOverlapAt(x, y, i), dx, dy, x, y))
          drawOrSkip([&] { gui->DrawShadowCell(step, dx, dy, dc, target, cellX(x), cellY(y), params.zoom); });
      }
    }
  }
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int count = level.GetObjectCountAt(x, y);
      for (int i = 0; i < count; ++i) {
        int dx = 0, dy = 0;
        const int slot = level.GetObjectAt(x, y, i);
        const TGameObject* object = level.GetObject(slot);
        if (!object || object->GetObjectType().IsOverlay())
          continue;
        if (const TGUIGameObject* gui = c.Object(slot, dx, dy, x, y))
          drawOrSkip([&] { gui->DrawCell(step, dx, dy, dc, target, cellX(x), cellY(y), params.zoom); });
      }
    }
  }

  if (params.tags && params.level < params.tags->GetLevelCount() && params.tags->GetNonZeroCount(params.level) != 0) {
    const std::uint16_t blue = PackColor555(0, 0, 255);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const int tag = params.tags->GetTag(x, y, params.level);
        const CRect cell = c.Cell(x, y);
        if (tag == 2)
          target.BlendRect50(cell.left, cell.top, cell.Width(), cell.Height(), blue);
        else if (tag == 1)
          target.BlendRect25(cell.left, cell.top, cell.Width(), cell.Height(), blue);
      }
    }
  }

  if (params.showGrid) {
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    for (int x = x0; x < x1; ++x) {
      // Each tile gets its first and last pixel line, such as 64 and 95 at 32 pixels, so
      // neighbouring tiles form a line two pixels wide.
      for (int px : {c.PixelX(x), c.PixelX(x) + s - 1}) {
        dc.MoveTo(px, rect.top);
        dc.LineTo(px, rect.bottom);
      }
    }
    for (int y = y0; y < y1; ++y) {
      for (int py : {c.PixelY(y), c.PixelY(y) + s - 1}) {
        dc.MoveTo(rect.left, py);
        dc.LineTo(rect.right, py);
      }
    }
    if (auto* pen = dynamic_cast<CPen*>(oldPen))
      dc.SelectObject(pen);
  }

  if (params.showPassability) {
    // Both pens live only in this block, so the old pen has to be selected again before it ends.
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen yellow(PS_SOLID, 1, RGB(255, 255, 0));
    CPen* oldPen = dc.SelectObject(&red);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const int count = level.GetObjectCountAt(x, y);
        for (int i = 0; i < count; ++i) {
          const int slot = level.GetObjectAt(x, y, i);
          const TGameObject* object = level.GetObject(slot);
          int ax = 0, ay = 0;
          if (!object || !level.GetObjectPosition(slot, ax, ay) || !InTypeBlock(ax - x, ay - y))
            continue;
          const TObjectType& type = object->GetObjectType();
          bool trigger = type.IsTriggerAt(ax - x, ay - y);
          // A trigger counts even where the tile is also passable. Plain passable tiles fall
          // through to the next occupant.
          if (!trigger && type.IsPassableAt(ax - x, ay - y))
            continue;
          const CRect cell = c.Cell(x, y);
          target.BlendRect25(cell.left, cell.top, cell.Width(), cell.Height(),
                             trigger ? PackColor555(255, 255, 0) : PackColor555(255, 0, 0));
          dc.SelectObject(trigger ? &yellow : &red);
          // The outline uses the whole tile and leaves clipping to the device context; the clipped
          // cell would draw a false edge where the rectangle cuts the tile.
          dc.Rectangle(c.PixelX(x), c.PixelY(y), c.PixelX(x) + s, c.PixelY(y) + s);
          // The first occupant that blocks or triggers decides the colour; going on could blend
          // the tile twice.
          break;
        }
      }
    }
    dc.SetBkMode(oldMode);
    if (auto* brush = dynamic_cast<CBrush*>(oldBrush))
      dc.SelectObject(brush);
    dc.SelectObject(oldPen);
  }

  // The map's end in pixels: 36 tiles with origin 30 at 32 pixels end at 192. max keeps the fill
  // inside the rectangle when that starts past the edge.
  if (ox + (rect.right + s - 1) / s > n)
    dc.FillSolidRect(CRect(std::max((n - ox) * s, rect.left), rect.top, rect.right, rect.bottom), params.background);
  if (oy + (rect.bottom + s - 1) / s > n)
    dc.FillSolidRect(CRect(rect.left, std::max((n - oy) * s, rect.top), rect.right, rect.bottom), params.background);
}

void InstallMapPainting() {
  SetMapTileDrawer([](T16bppDIBSection& picture, const TGameMap& map, std::uint8_t level, const CRect& tiles,
                      CPoint origin, int zoom, unsigned frame, const TMapOverlays& overlays) {
    // Gives 32, 16 and 8 for zooms 0 to 2, the same sizes as ZoomTable, which DrawMapRect uses;
    // the two must agree.
    const int size = 32 >> zoom;
    const CRect rect((tiles.left - origin.x) * size, (tiles.top - origin.y) * size, (tiles.right - origin.x) * size,
                     (tiles.bottom - origin.y) * size);
    TMapDrawParams params;
    params.map = &map;
    params.level = level;
    params.origin = origin;
    params.zoom = zoom;
    params.step = frame;
    params.showGrid = overlays.grid;
    params.showPassability = overlays.passability;
    params.tags = overlays.tags;
    TMemoryDC dc;
    if (!dc.SelectObject(&picture))
      return;
    dc.SelectClipRect(&rect);
    DrawMapRect(dc, picture, rect, params);
  });
}
