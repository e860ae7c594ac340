#pragma once
// Colours of the mini map and of object drawing: two per terrain, taken from the
// palette of the terrain's tile sprite, and one per player plus the neutral colour,
// taken from "game.pal". 16-bit colours in the library's pixel format.
#include <array>
#include <cstdint>

#include "foundation/tables/TileSprites.h"

using TMapColorPair = std::array<std::uint16_t, 2>;

// Colours 8 and 9 of each terrain's tile sprite.
extern std::array<TMapColorPair, TerrainTypeCount> TerrainMapColors;
// Colours 63 to 71 of "game.pal": players 0-7, then the neutral colour.
extern std::array<std::uint16_t, 9> PlayerColors;

// Runs after LoadTileSprites. Raises TRuntimeError (empty message) when "game.pal"
// is missing (the library has already fallen back to its default palette and failed
// with that too), and when the tile sprites are not loaded.
void LoadMapColors();
