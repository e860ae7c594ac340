// The sprites the map editor draws objects with beyond their types' own: a flag per
// player (two frames, so heroes wave them) and a town picture per town type and
// stage of building.
#include <string>

#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/tables/ObjectSpriteNames.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/SpriteEncoder.h"

namespace gamedata {

namespace {

constexpr int TileSide = 32;

std::string Stem(const char* name) {
  std::string stem(name);
  return stem.substr(0, stem.find('.'));
}

TRgbPalette FlagPalette(int player) {
  TRgbPalette p = MakeTestPalette(std::uint32_t(500 + player));
  p[0] = {0x00, 0xff, 0xff};
  p[1] = {0xff, 0x96, 0xff};
  p[4] = {0xff, 0x00, 0xff};
  p[5] = {0xff, 0xff, 0x00};
  return p;
}

// A pennant on a pole over the hero's tile, in the top-left of a 2 x 2 tile frame; the
// second frame lowers the cloth by one row.
TIndexImage FlagFrame(int player, int frame) {
  TIndexImage image(2 * TileSide, 2 * TileSide);
  const std::uint8_t cloth = std::uint8_t(64 + player * 20);
  for (int y = 36; y < 60; ++y)
    image.At(40, y) = 12;
  // The cloth reaches past the hero's own picture to the frame's right edge.
  for (int y = 36 + frame; y < 44 + frame; ++y)
    for (int x = 41; x < 2 * TileSide; ++x)
      image.At(x, y) = cloth;
  for (int x = 41; x < 52; ++x)
    image.At(x, 60) = 4;  // shadow under the pole
  return image;
}

// The town's footprint of 5 x 3 tiles: walls in a colour of its type, towers by stage,
// highlight pixels that take the owner's colour, and a shadow strip.
TIndexImage TownFrame(int type, int stage) {
  const int w = 5 * TileSide, h = 3 * TileSide;
  TIndexImage image(w, h);
  const std::uint8_t wall = std::uint8_t(64 + type * 18);
  for (int y = h - 2 * TileSide; y < h - 4; ++y)
    for (int x = 8; x < w - 8; ++x)
      image.At(x, y) = (x == 8 || y == h - 2 * TileSide || x == w - 9) ? 12 : wall;
  for (int t = 0; t <= stage; ++t)
    for (int y = 8; y < h - 2 * TileSide; ++y)
      for (int x = 20 + 44 * t; x < 32 + 44 * t; ++x)
        image.At(x, y) = 20;
  for (int y = h - 2 * TileSide + 4; y < h - 2 * TileSide + 10; ++y)
    for (int x = 60; x < 100; ++x)
      image.At(x, y) = 5;
  for (int x = 8; x < w - 8; ++x)
    image.At(x, h - 3) = 4;
  return image;
}

} // namespace

void AddEditorObjectSprites(TDataSet& data) {
  for (int player = 0; player < int(FlagSpriteNames.size()); ++player) {
    TDefWriter sprite(ResourceManager::kSpriteKindAdvObj, 2 * TileSide, 2 * TileSide, FlagPalette(player));
    for (int f = 0; f < 2; ++f)
      sprite.AddFrame(0, Stem(FlagSpriteNames[std::size_t(player)]) + char('a' + f), FlagFrame(player, f), 1);
    data.Sprites().Add(FlagSpriteNames[std::size_t(player)], sprite.Build(), true, ResourceManager::kSpriteKindAdvObj);
  }
  for (int type = 0; type < int(TownSpriteNames.size()); ++type) {
    for (int stage = 0; stage < 3; ++stage) {
      const char* name = TownSpriteNames[std::size_t(type)][std::size_t(stage)];
      TDefWriter sprite(ResourceManager::kSpriteKindAdvObj, 5 * TileSide, 3 * TileSide, FlagPalette(type));
      sprite.AddFrame(0, Stem(name) + "a", TownFrame(type, stage), 1);
      data.Sprites().Add(name, sprite.Build(), true, ResourceManager::kSpriteKindAdvObj);
    }
  }
}

} // namespace gamedata
