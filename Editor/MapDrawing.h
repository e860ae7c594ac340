#pragma once
// The one entry point through which the editing window draws map tiles into its
// off-screen picture. Until the full drawing of terrain sprites, rivers, roads
// and objects is installed, tiles are filled with their terrain's map colour and
// tiles under objects are shaded.
#include "foundation/gdi/DIBSection.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <functional>

class TGameMap;
class TTileTagLayer;

struct TMapOverlays {
  bool grid = false;
  bool passability = false;
  const TTileTagLayer* tags = nullptr;  // tinted when given
};

// Draws tiles (right and bottom exclusive, cut to the map) of the level into the
// picture, tile (x, y) at ((x - origin.x) * s, (y - origin.y) * s), s = 32 >> zoom.
void DrawMapTiles(T16bppDIBSection& picture, const TGameMap& map, std::uint8_t level, const CRect& tiles, CPoint origin,
                  int zoom, unsigned animationFrame, const TMapOverlays& overlays);

using TMapTileDrawer = std::function<void(T16bppDIBSection&, const TGameMap&, std::uint8_t, const CRect&, CPoint, int,
                                          unsigned, const TMapOverlays&)>;
// Replaces the drawing (an empty function restores the plain one).
void SetMapTileDrawer(TMapTileDrawer drawer);

// The mini map's colour of a tile: the terrain's first map colour, or the colour
// of the object that blocks the tile (its owner's when it has one).
std::uint16_t MiniMapColour(const TGameMap& map, std::uint8_t level, int x, int y);
