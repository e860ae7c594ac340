#pragma once
// Palettes of the synthetic data and the palette file member (a 24-byte RIFF head, then
// 256 entries of red, green, blue and a flag byte).
#include <array>
#include <cstdint>

#include "tools/gamedata/Bytes.h"

namespace gamedata {

using TRgb = std::array<std::uint8_t, 3>;
using TRgbPalette = std::array<TRgb, 256>;

// A palette whose every entry differs from its neighbours; seeded so tests can vary it.
TRgbPalette MakeTestPalette(std::uint32_t seed = 1);
TRgbPalette MakeGreyPalette();

TBytes WritePaletteFile(const TRgbPalette& palette);
// The 768 bytes of red, green, blue that sprites and pictures carry.
TBytes PaletteBytes(const TRgbPalette& palette);

} // namespace gamedata
