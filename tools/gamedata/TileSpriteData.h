#pragma once
// Palettes of the demo tile sprites and of "game.pal", for the data writer and tests.
#include <cstdint>

#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/Palette.h"

namespace gamedata {

// The two mini-map colours (palette entries 8 and 9) of each terrain's tile set.
extern const TRgb TerrainMapRgb[10][2];
// Entries 63-71 of "game.pal": players 0-7, then the neutral colour.
extern const TRgb PlayerRgb[9];

TRgbPalette TerrainTilePalette(int terrain);
TRgbPalette RiverTilePalette(int riverType);
TRgbPalette RoadTilePalette(int roadType);
TRgbPalette GamePalette();

// The sprite definitions and palette file that AddTileSprites writes.
TBytes TerrainTileSprite(int terrain);   // 0-9
TBytes RiverTileSprite(int riverType);   // 1-4
TBytes RoadTileSprite(int roadType);     // 1-3
TBytes GamePaletteFile();

}  // namespace gamedata
