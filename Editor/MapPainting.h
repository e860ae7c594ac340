#pragma once
// Drawing a rectangle of one map level into the editing window's 16-bit off-screen
// picture, and what that needs: the zoom table, the object and flag sprite caches,
// and the colour cycling of the tile sprites.
#include <array>
#include <cstdint>

#include "foundation/tables/ObjectSpriteNames.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
class T16bppDIBSection;
class TGameMap;
class TObjectType;
class TTileTagLayer;
namespace ResourceManager {
class CSprite;
}

struct TZoomInfo {
  int tileSize;  // pixels of one tile
  int divisor;
  int shift;     // sprite sizes are scaled by >> shift
};
inline constexpr std::array<TZoomInfo, 3> ZoomTable = {{{32, 1, 0}, {16, 2, 1}, {8, 4, 2}}};
// The row of a zoom; a zoom outside 0-2 is taken as 0.
const TZoomInfo& GetZoomInfo(int zoom);

// The three sprite draws of a zoom (full, half, quarter scale).
void DrawTileFrame(const ResourceManager::CSprite& sprite, int zoom, int frame, int sx, int sy, int width, int height,
                   std::uint16_t* dest, int dx, int dy, int destWidth, int destHeight, int pitch, bool hflip,
                   bool vflip);
void DrawObjectFrame(const ResourceManager::CSprite& sprite, int zoom, int frame, int sx, int sy, int width,
                     int height, std::uint16_t* dest, int dx, int dy, int destWidth, int destHeight, int pitch,
                     std::uint16_t highlight);
void DrawShadowFrame(const ResourceManager::CSprite& sprite, int zoom, int frame, int sx, int sy, int width,
                     int height, std::uint16_t* dest, int dx, int dy, int destWidth, int destHeight, int pitch);

// What the editing window hands to the drawing besides the rectangle.
struct TMapDrawParams {
  const TGameMap* map = nullptr;
  int level = 0;
  CPoint origin;                     // the tile shown at the window's top-left pixel
  int zoom = 0;                      // 0-2
  unsigned step = 0;                 // the window's animation step
  bool showGrid = false;
  bool showPassability = false;
  const TTileTagLayer* tags = nullptr;  // null: no tag pass
  COLORREF background = RGB(0, 0, 0);   // beyond the map's edge
};

// One cached picture of the game data: loaded at its first use and held until
// Release. A picture that fails to load is remembered as missing until then, so the
// library's missing-sprite box shows once rather than at every paint; Get throws
// TRuntimeError for it.
class TSpriteSlot {
public:
  ResourceManager::CSprite& Get(const char* name);
  void Release();

private:
  ResourceManager::CSprite* sprite = nullptr;
  bool missing = false;
};

// Draws rect (client pixels = pixels of target, which dc has selected) of the level:
// terrain, rivers, roads, flat objects, shadows, standing objects, tag tint, grid,
// passability, and the background outside the map. Each object piece is clipped to
// its tile, so any rectangle redraws exactly.
void DrawMapRect(CDC& dc, T16bppDIBSection& target, const CRect& rect, const TMapDrawParams& params);
// Makes DrawMapRect the editing window's tile drawing (once the tile sprites are loaded).
void InstallMapPainting();

// Rotates the cycling palette ranges of the water, lava and river sprites by the
// number of 180 ms steps that passed.
void CycleTilePalettes(int steps);

// The sprite of an object type, by its def-name index, loaded on first use and kept;
// TRuntimeError (empty message) when it cannot be loaded; a failed load is not tried again.
ResourceManager::CSprite* GetObjectTypeSprite(const TObjectType& type);
// The flag sprite of player 0-7; TRuntimeError when missing or out of range.
ResourceManager::CSprite* GetFlagSprite(int player);
// Releases every cached object, flag and town sprite. The program does it when it
// closes the archives (at exit, or when the data folder changes): closing them
// deletes every cached sprite, so a release after that would touch freed memory.
void ReleaseObjectSpriteCaches();
