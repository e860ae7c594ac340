#pragma once
// The terrain, river and road tile sprites, loaded at start-up and kept until exit,
// with the fixed traits the map drawing reads: how many tile frames each terrain
// has and which frames show the colour-cycled palette entries.
#include <array>

namespace ResourceManager {
class CSprite;
}

inline constexpr int TerrainTypeCount = 10;  // 0-7 land, 8 water, 9 rock
inline constexpr int RiverTypeCount = 4;     // river types 1-4
inline constexpr int RoadTypeCount = 3;      // road types 1-3
inline constexpr int RiverFrameCount = 13;
inline constexpr int RoadFrameCount = 17;

// Sprite names of the tile sets, in type order.
inline constexpr std::array<const char*, TerrainTypeCount> TerrainSpriteNames = {
  "TileDirt.def", "TileSand.def", "TileGras.def", "TileSnow.def", "TileSwmp.def",
  "TileRugh.def", "TileSubt.def", "TileLava.def", "TileWatr.def", "TileRock.def",
};
inline constexpr std::array<const char*, RiverTypeCount> RiverSpriteNames = {
  "RivClear.def", "RivIcy.def", "RivMuddy.def", "RivLava.def",
};
inline constexpr std::array<const char*, RoadTypeCount> RoadSpriteNames = {
  "RoadDirt.def", "RoadGrvl.def", "RoadCobl.def",
};

struct TTerrainTileTraits {
  bool cycles;
  int frameCount;
  // Frames firstCyclingFrame..lastCyclingFrame show cycled entries (none when first > last).
  int firstCyclingFrame;
  int lastCyclingFrame;

  constexpr bool IsCyclingFrame(int frame) const {
    return cycles && frame >= firstCyclingFrame && frame <= lastCyclingFrame;
  }
};

inline constexpr std::array<TTerrainTileTraits, TerrainTypeCount> TerrainTileTraits = {{
  {false, 46, 0, -1},   // dirt
  {false, 24, 0, -1},   // sand
  {false, 79, 0, -1},   // grass
  {false, 79, 0, -1},   // snow
  {false, 79, 0, -1},   // swamp
  {false, 79, 0, -1},   // rough
  {false, 79, 0, -1},   // subterranean
  {true, 79, 65, 70},   // lava
  {true, 33, 0, 32},    // water: every frame
  {false, 48, 0, -1},   // rock
}};

// River types 1, 3 and 4 cycle (index = type - 1).
inline constexpr std::array<bool, RiverTypeCount> RiverTileCycles = {true, false, true, true};

// A range of palette entries that colour cycling rotates, one place per step.
struct TPaletteCycle {
  enum TKind { Terrain, River };
  TKind kind;
  int type;    // terrain 0-9 or river type 1-4
  int first;   // palette entries first..last
  int last;
  int period;  // the rotation is steps mod period
};

inline constexpr std::array<TPaletteCycle, 9> TilePaletteCycles = {{
  {TPaletteCycle::Terrain, 8, 229, 240, 12},
  {TPaletteCycle::Terrain, 8, 242, 253, 12},
  {TPaletteCycle::Terrain, 7, 246, 254, 9},
  {TPaletteCycle::River, 1, 183, 194, 12},
  {TPaletteCycle::River, 1, 195, 200, 6},
  {TPaletteCycle::River, 3, 228, 239, 12},
  {TPaletteCycle::River, 3, 183, 188, 6},
  {TPaletteCycle::River, 3, 240, 245, 6},
  {TPaletteCycle::River, 4, 240, 248, 9},
}};

// Loads the 10 terrain, 4 river and 3 road sprites in that order. A missing sprite
// raises TRuntimeError (empty message), a damaged one the library's failure; either
// way the sprites loaded before stay as they were.
void LoadTileSprites();
// Gives back the sprites; must run before the archives close (closing them deletes
// every cached resource).
void ReleaseTileSprites();

// The loaded sprites; null before LoadTileSprites.
ResourceManager::CSprite* GetTerrainSprite(int terrain);   // 0-9
ResourceManager::CSprite* GetRiverSprite(int riverType);   // 1-4
ResourceManager::CSprite* GetRoadSprite(int roadType);     // 1-3
