/*
 * Reads two colours per terrain and nine more from a palette into global tables, which hold zeros
 * until the first successful call.
 */
#include "foundation/tables/MapColors.h"

#include "Libraries/ResourceManager/Palette.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/RuntimeError.h"

std::array<TMapColorPair, TerrainTypeCount> TerrainMapColors = {};
std::array<std::uint16_t, 9> PlayerColors = {};

void LoadMapColors() {
  std::array<TMapColorPair, TerrainTypeCount> terrain;
  for (int t = 0; t < TerrainTypeCount; ++t) {
    const ResourceManager::CSprite* sprite = GetTerrainSprite(t);
    if (!sprite)
      throw TRuntimeError("The terrain tile sprites are not loaded.");
    terrain[std::size_t(t)] = {sprite->GetColors()[8], sprite->GetColors()[9]};
  }

  ResourceManager::TResourcePtr<ResourceManager::TPalette16> palette(ResourceManager::AcquirePalette("game.pal"));
  if (!palette)
    throw TRuntimeError();
  std::array<std::uint16_t, 9> players;
  for (std::size_t i = 0; i < players.size(); ++i)
    players[i] = palette->GetColors()[63 + i];

  // Both tables are assigned only after the last check, so a failure above leaves the earlier
  // colours in place.
  TerrainMapColors = terrain;
  PlayerColors = players;
}
