// The large hero portraits "HPL0.pcx" to "HPL162.pcx": 58 x 64 pictures whose
// stripes encode the portrait's number, so one can tell them apart on screen.
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/IndexImage.h"
#include "tools/gamedata/Palette.h"
#include "tools/gamedata/PictureWriter.h"

#include <string>

namespace gamedata {

namespace {

constexpr int PortraitCount = 163;
constexpr int Width = 58;
constexpr int Height = 64;

TIndexImage MakePortrait(int index) {
  TIndexImage image(Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const bool border = x == 0 || y == 0 || x == Width - 1 || y == Height - 1;
      // Eight stripes, one per bit of the number.
      const int bit = x * 8 / Width;
      const bool on = (index >> bit & 1) != 0;
      image.At(x, y) = border ? 10 : std::uint8_t(on ? 40 + index % 60 : 120 + y / 8);
    }
  return image;
}

} // namespace

void AddHeroPortraits(TDataSet& data) {
  const TRgbPalette palette = MakeTestPalette(11);
  for (int i = 0; i < PortraitCount; ++i)
    data.Bitmaps().Add("HPL" + std::to_string(i) + ".pcx", WritePicture(MakePortrait(i), palette), true, 0x10);
}

} // namespace gamedata
