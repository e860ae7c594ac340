/*
 * Writes a picture uncompressed: three 32-bit numbers, the pixel count first, then the pixel
 * indices and the palette.
 */
#include "tools/gamedata/PictureWriter.h"

namespace gamedata {

TBytes WritePicture(const TIndexImage& image, const TRgbPalette& palette) {
  TBytes out;
  PutU32(out, std::uint32_t(image.pixels.size()));
  PutU32(out, std::uint32_t(image.width));
  PutU32(out, std::uint32_t(image.height));
  PutBytes(out, image.pixels);
  PutBytes(out, PaletteBytes(palette));
  return out;
}

} // namespace gamedata
