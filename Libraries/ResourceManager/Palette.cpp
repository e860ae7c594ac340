/*
 * Keeps one shared 16-bit pixel format, converts 24-bit colours into it and loads 256-entry
 * palettes. SetPixelFormat measures three masks and replaces the shared format; ConvertColor uses
 * whatever format is set when it is called. A loaded palette goes through a temporary 24-bit
 * table, and Assign then converts it entry by entry into the 16-bit object that the caller
 * receives.
 */
#include "Libraries/ResourceManager/Palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Libraries/ResourceManager/Acquire.h"
#include "Libraries/ResourceManager/Archives.h"

namespace ResourceManager {

namespace {

// Spans the lowest to the highest set bit, so 0x3E0 gives shift 5 and width 5. A zero mask must
// return early, because neither loop would find a bit to stop at.
void Measure(std::uint32_t mask, int& shift, int& width) {
  shift = 0;
  width = 0;
  if (mask == 0)
    return;
  while (!(mask >> shift & 1))
    ++shift;
  int top = 31;
  while (!(mask >> top & 1))
    --top;
  width = top - shift + 1;
}

TPixelFormat MakeFormat(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  TPixelFormat f{};
  f.mask[0] = r;
  f.mask[1] = g;
  f.mask[2] = b;
  for (int i = 0; i < 3; ++i)
    Measure(f.mask[i], f.shift[i], f.width[i]);
  // Fields are placed by the widths below them, not by their shifts, so the masks suit red above
  // green above blue without gaps. For 5-5-5 they are 0x3DEF and 0x1CE7: the bits that still
  // belong to their own channel after a pixel is shifted right by 1 or 2.
  auto part = [](int width, int by) { return ((std::uint32_t(1) << width) - 1) >> by; };
  const int gw = f.width[1], bw = f.width[2];
  f.halfMask = std::uint16_t(part(f.width[0], 1) << (gw + bw) | part(gw, 1) << bw | part(bw, 1));
  f.quarterMask = std::uint16_t(part(f.width[0], 2) << (gw + bw) | part(gw, 2) << bw | part(bw, 2));
  return f;
}

TPixelFormat& Format() {
  static TPixelFormat format = MakeFormat(0x7C00, 0x3E0, 0x1F);
  return format;
}

std::uint32_t Channel(std::uint8_t value, int width, int shift) {
  // A channel wider than 8 bits gets the byte at its top.
  const std::uint32_t v = width <= 8 ? std::uint32_t(value) >> (8 - width) : std::uint32_t(value) << (width - 8);
  return v << shift;
}

constexpr std::size_t kPaletteHeadSize = 24;
constexpr std::size_t kPaletteFileSize = kPaletteHeadSize + 256 * 4;

// The asked name is looked for as a loose file first; the stand-in only in the archives.
TPalette16* LoadPalette(const char* asked, const char* lookup, bool looseFirst) {
  std::vector<std::uint8_t> data;
  const bool found = looseFirst ? ReadBitmapListResource("GetPalette", lookup, data)
                                : ReadArchiveResource("GetPalette", lookup, FindBitmapArchive, data);
  if (!found)
    return nullptr;
  // The head and 256 entries of 4 bytes need 1048 bytes; the copy below relies on that and drops
  // each entry's fourth byte.
  if (data.size() < kPaletteFileSize)
    throw TDamagedResource("GetPalette", lookup);
  TPalette24 p24;
  for (int i = 0; i < 256; ++i)
    std::memcpy(p24.colors[i], &data[kPaletteHeadSize + 4 * std::size_t(i)], 3);
  return new TPalette16(asked, p24);
}

} // namespace

void SetPixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask) {
  Format() = MakeFormat(redMask, greenMask, blueMask);
}

const TPixelFormat& GetPixelFormat() {
  return Format();
}

std::uint16_t ConvertColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const TPixelFormat& f = Format();
  return std::uint16_t(Channel(red, f.width[0], f.shift[0]) | Channel(green, f.width[1], f.shift[1]) |
                       Channel(blue, f.width[2], f.shift[2]));
}

TPalette24::TPalette24() {
  std::memset(colors, 0, sizeof colors);
}

TPalette16::TPalette16() {
  std::memset(colors, 0, sizeof colors);
}

TPalette16::TPalette16(const TPalette24& source) {
  Assign(source);
}

TPalette16::TPalette16(const char* name, const TPalette24& source) : resource(name, kTypePalette) {
  Assign(source);
}

void TPalette16::Assign(const TPalette24& source) {
  for (int i = 0; i < 256; ++i)
    colors[i] = ConvertColor(source.colors[i][0], source.colors[i][1], source.colors[i][2]);
}

void TPalette16::Rotate(int first, int last, int steps) {
  if (first < 0 || last > 255 || first >= last || steps == 0)
    return;
  const int length = last - first + 1;
  // The second modulo brings negative steps into range: with length 4, -1 becomes 3, and three
  // places left equal one place right.
  const int by = ((steps % length) + length) % length;
  std::rotate(colors + first, colors + first + by, colors + last + 1);
}

// Only a palette that is not found falls back to default.pal, which is then built under the asked
// name. One that is too short throws from LoadPalette instead.
TPalette16* GetPalette(const char* name) {
  if (TPalette16* palette = LoadPalette(name, name, true))
    return palette;
  ReportMissingResource("GetPalette", kTypePalette, name);
  if (TPalette16* palette = LoadPalette(name, "default.pal", false))
    return palette;
  ReportMissingResource("GetPalette", kTypePalette, "default.pal");
  return nullptr;
}

TPalette16* AcquirePalette(const char* name) {
  return Acquire<TPalette16>(name, GetPalette);
}

} // namespace ResourceManager
