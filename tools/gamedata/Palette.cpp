#include "tools/gamedata/Palette.h"

#include "tools/gamedata/Random.h"

namespace gamedata {

TRgbPalette MakeTestPalette(std::uint32_t seed) {
  TRandom random(seed);
  TRgbPalette palette{};
  for (int i = 0; i < 256; ++i)
    palette[std::size_t(i)] = {std::uint8_t(random.Next()), std::uint8_t(random.Next()), std::uint8_t(i)};
  return palette;
}

TRgbPalette MakeGreyPalette() {
  TRgbPalette palette{};
  for (int i = 0; i < 256; ++i)
    palette[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
  return palette;
}

TBytes WritePaletteFile(const TRgbPalette& palette) {
  TBytes out;
  out.reserve(24 + 256 * 4);
  PutText(out, "RIFF");
  PutU32(out, 4 + 8 + 4 + 256 * 4);
  PutText(out, "PAL data");
  PutU32(out, 4 + 256 * 4);
  PutU16(out, 0x300);
  PutU16(out, 256);
  for (const TRgb& c : palette) {
    for (std::uint8_t component : c)
      PutU8(out, component);
    PutU8(out, 0);
  }
  return out;
}

TBytes PaletteBytes(const TRgbPalette& palette) {
  TBytes out;
  for (const TRgb& c : palette)
    for (std::uint8_t component : c)
      PutU8(out, component);
  return out;
}

} // namespace gamedata
