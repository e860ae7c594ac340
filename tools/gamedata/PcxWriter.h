#pragma once
// ZSoft PCX files with run-length encoding: 8-bit pictures with their 256-colour
// palette, and any plane/bit layout from ready scan lines.
#include <array>
#include <cstdint>
#include <optional>

#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/IndexImage.h"
#include "tools/gamedata/Palette.h"

namespace gamedata {

struct TPcxLayout {
  int version = 5;
  int bitsPerPixel = 8;
  int planes = 1;
  int width = 0;
  int height = 0;
  int bytesPerLine = 0;                       // 0: the least that holds a row, made even
  std::array<std::uint8_t, 48> headerPalette{}; // 16 entries of red, green, blue
  std::optional<TRgbPalette> tailPalette;     // the 769-byte palette at the end
  std::uint8_t tailMarker = 12;
};

// The least even line length that holds a row of the layout.
int PcxBytesPerLine(const TPcxLayout& layout);

// Run-length encodes one line the usual way: runs of up to 63, and bytes of 0xC0 and
// above always as a run, so that every reader decodes it the same.
TBytes PcxEncodeLine(const std::uint8_t* line, std::size_t length);

// Scan lines: height x planes lines of bytesPerLine bytes, plane after plane per row.
TBytes WritePcx(const TPcxLayout& layout, const TBytes& scanLines);

// An 8-bit picture of one plane with its 256-colour palette at the end.
TBytes WritePcx8(const TIndexImage& image, const TRgbPalette& palette);

} // namespace gamedata
