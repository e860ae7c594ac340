/*
 * Builds PCX images in memory: a 128-byte header, run-length encoded scan lines and, when the
 * layout holds one, a palette at the end. WritePcx8 copies an index image into padded lines and
 * passes them to WritePcx, which first checks their total size against the layout. Each line is
 * then encoded by itself, so no run crosses from one line into the next.
 */
#include "tools/gamedata/PcxWriter.h"

#include <algorithm>

#include "foundation/RuntimeError.h"

namespace gamedata {

int PcxBytesPerLine(const TPcxLayout& layout) {
  // Bits are rounded up to whole bytes, then an odd count gets one more: 5 pixels of 8 bits take 5
  // bytes, made 6.
  const int bytes = (layout.width * layout.bitsPerPixel + 7) / 8;
  return bytes + (bytes & 1);
}

TBytes PcxEncodeLine(const std::uint8_t* line, std::size_t length) {
  TBytes out;
  std::size_t i = 0;
  while (i < length) {
    std::size_t run = 1;
    while (i + run < length && run < 63 && line[i + run] == line[i])
      ++run;
    // A byte with both top bits set reads as a count, so a single 0xC5 goes out as 0xC1 0xC5,
    // while a single 0x05 stands alone.
    if (run > 1 || line[i] >= 0xC0)
      PutU8(out, 0xC0 | unsigned(run));
    PutU8(out, line[i]);
    i += run;
  }
  return out;
}

TBytes WritePcx(const TPcxLayout& layout, const TBytes& scanLines) {
  const int bpl = layout.bytesPerLine ? layout.bytesPerLine : PcxBytesPerLine(layout);
  const std::size_t lineCount = std::size_t(layout.height) * std::size_t(layout.planes);
  if (scanLines.size() != lineCount * std::size_t(bpl))
    throw TRuntimeError("PCX scan lines do not match the layout");
  TBytes out;
  PutU8(out, 10);
  PutU8(out, unsigned(layout.version));
  PutU8(out, 1);
  PutU8(out, unsigned(layout.bitsPerPixel));
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, unsigned(layout.width - 1));
  PutU16(out, unsigned(layout.height - 1));
  PutU16(out, 72);
  PutU16(out, 72);
  out.insert(out.end(), layout.headerPalette.begin(), layout.headerPalette.end());
  PutU8(out, 0);
  PutU8(out, unsigned(layout.planes));
  PutU16(out, unsigned(bpl));
  PutU16(out, 1);
  // The fields above fill 70 bytes; zeros fill the rest up to the line data.
  out.resize(128, 0);
  for (std::size_t l = 0; l < lineCount; ++l)
    PutBytes(out, PcxEncodeLine(scanLines.data() + l * std::size_t(bpl), std::size_t(bpl)));
  if (layout.tailPalette) {
    PutU8(out, layout.tailMarker);
    PutBytes(out, PaletteBytes(*layout.tailPalette));
  }
  return out;
}

TBytes WritePcx8(const TIndexImage& image, const TRgbPalette& palette) {
  TPcxLayout layout;
  layout.width = image.width;
  layout.height = image.height;
  layout.tailPalette = palette;
  const int bpl = PcxBytesPerLine(layout);
  // Zero-filled, so the padding byte of an odd width is 0.
  TBytes lines(std::size_t(bpl) * std::size_t(image.height), 0);
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.pixels.begin() + std::ptrdiff_t(y) * image.width, image.width,
                lines.begin() + std::ptrdiff_t(y) * bpl);
  return WritePcx(layout, lines);
}

} // namespace gamedata
