/*
 * Makes seeded and grey palettes and serialises them, either as a RIFF palette file or as bare
 * colour triples.
 */
#include "tools/gamedata/Palette.h"

#include "tools/gamedata/Random.h"

namespace gamedata {

TRgbPalette MakeTestPalette(std::uint32_t seed) {
  TRandom random(seed);
  TRgbPalette palette{};
  // Blue equals the index, so no two entries match whatever the seed.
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
  PutText(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 4 + 8 + 4 + 1024 = 1040, for a file of 1048.
  PutU32(out, 4 + 8 + 4 + 256 * 4);
  PutText(out, "PAL data");
  PutU32(out, 4 + 256 * 4);
  PutU16(out, 0x300);
  PutU16(out, 256);
  for (const TRgb& c : palette) {
    PutBytes(out, TBytes(c.begin(), c.end()));
    PutU8(out, 0);
  }
  return out;
}

TBytes PaletteBytes(const TRgbPalette& palette) {
  TBytes out;
  for (const TRgb& c : palette)
    out.insert(out.end(), c.begin(), c.end());
  return out;
}

} // namespace gamedata
