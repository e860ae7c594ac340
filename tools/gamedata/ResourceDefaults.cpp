#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/Palette.h"
#include "tools/gamedata/PictureWriter.h"
#include "tools/gamedata/ShapeWriter.h"
#include "tools/gamedata/SpriteEncoder.h"

namespace gamedata {

namespace {

// A 32 x 32 tile: a frame of colour 10 around a checker of 20 and 21.
TIndexImage MakeDefaultTile() {
  TIndexImage tile(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      tile.At(x, y) = (x == 0 || y == 0 || x == 31 || y == 31) ? 10 : std::uint8_t(20 + ((x / 4 + y / 4) & 1));
  return tile;
}

} // namespace

void AddResourceDefaults(TDataSet& data) {
  const TRgbPalette palette = MakeTestPalette(7);
  data.Bitmaps().Add("default.pal", WritePaletteFile(palette), false, 0x60);
  data.Bitmaps().Add("default.pcx", WritePicture(MakeDefaultTile(), palette), true, 0x10);

  TDefWriter sprite(0x40, 32, 32, palette);
  sprite.AddFrame(0, "default0.pcx", MakeDefaultTile(), 1);
  data.Sprites().Add("default.def", sprite.Build(), true, 0x40);
  // One tile, covering and not passable at the object's own position only.
  data.Sprites().Add("default.msg", WriteShape(1, 1, std::uint64_t(1) << 47, 0), false, 0);
}

} // namespace gamedata
