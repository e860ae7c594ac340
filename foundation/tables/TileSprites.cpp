#include "foundation/tables/TileSprites.h"

#include <vector>

#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/RuntimeError.h"

using ResourceManager::CSprite;
using ResourceManager::TResourcePtr;

namespace {

constexpr int TileSpriteCount = TerrainTypeCount + RiverTypeCount + RoadTypeCount;

// One reference per sprite, held until ReleaseTileSprites. Never destroyed: at exit
// the closing of the archives deletes the cached sprites, and a later release by a
// static destructor would touch freed memory.
std::vector<TResourcePtr<CSprite>>& Held() {
  static auto* held = new std::vector<TResourcePtr<CSprite>>;
  return *held;
}

CSprite* HeldAt(std::size_t i) {
  const auto& held = Held();
  return i < held.size() ? held[i].Get() : nullptr;
}

}  // namespace

void LoadTileSprites() {
  std::vector<TResourcePtr<CSprite>> loaded;
  loaded.reserve(TileSpriteCount);
  auto load = [&loaded](const char* name) {
    TResourcePtr<CSprite> sprite(ResourceManager::GetSprite(name));
    if (!sprite)
      throw TRuntimeError();
    loaded.push_back(std::move(sprite));
  };
  for (const char* name : TerrainSpriteNames)
    load(name);
  for (const char* name : RiverSpriteNames)
    load(name);
  for (const char* name : RoadSpriteNames)
    load(name);
  Held().swap(loaded);
}

void ReleaseTileSprites() {
  Held().clear();
}

CSprite* GetTerrainSprite(int terrain) {
  if (terrain < 0 || terrain >= TerrainTypeCount)
    return nullptr;
  return HeldAt(std::size_t(terrain));
}

CSprite* GetRiverSprite(int riverType) {
  if (riverType < 1 || riverType > RiverTypeCount)
    return nullptr;
  return HeldAt(std::size_t(TerrainTypeCount + riverType - 1));
}

CSprite* GetRoadSprite(int roadType) {
  if (roadType < 1 || roadType > RoadTypeCount)
    return nullptr;
  return HeldAt(std::size_t(TerrainTypeCount + RiverTypeCount + roadType - 1));
}
