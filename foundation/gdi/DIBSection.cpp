/*
 * Supplies the pixel memory for the bitmap base from a GDI section, and edits those pixels
 * directly. The fill and both blends pass a per-pixel function to one clipped loop.
 */
#include "foundation/gdi/DIBSection.h"
#include <algorithm>

unsigned short* T16bppDIBSection::AllocatePixels(int width, int height) {
  std::uint16_t* pixels = CreateDIBSection555(width, height);
  // The section's rows must be laid out as this bitmap computes them.
  if (!pixels || GetPitch() != GetRowBytes(width))
    throw TRuntimeError();
  return pixels;
}

// The pixels belong to the section, so deleting the GDI object releases them.
void T16bppDIBSection::FreePixels(unsigned short*) { DeleteObject(); }

namespace {

template <class F>
void ForEachPixel(T16bppDIBSection& bitmap, int x, int y, int width, int height, F f) {
  if (!bitmap.GetPixels() || width <= 0 || height <= 0)
    return;
  // Clipping moves the edges, not the size: x = -3 with width 10 covers columns 0 to 6.
  const long x0 = std::max(0L, long(x)), y0 = std::max(0L, long(y));
  const long x1 = std::min(long(bitmap.GetWidth()), long(x) + width);
  const long y1 = std::min(long(bitmap.GetHeight()), long(y) + height);
  for (long j = y0; j < y1; ++j) {
    unsigned short* row = bitmap.GetRow(int(j));
    for (long i = x0; i < x1; ++i)
      row[i] = f(row[i]);
  }
}

} // namespace

void T16bppDIBSection::FillRect(int x, int y, int width, int height, unsigned short colour) {
  ForEachPixel(*this, x, y, width, height, [colour](unsigned short) { return colour; });
}

void T16bppDIBSection::BlendRect50(int x, int y, int width, int height, unsigned short colour) {
  // The mask clears bits 5 and 10, the lowest of the upper two channels, which the shift would
  // push into the channel below. Blue 31 over 0 gives 15.
  const unsigned c = colour & 0xfbdfu;
  ForEachPixel(*this, x, y, width, height,
               [c](unsigned short p) { return static_cast<unsigned short>(((p & 0xfbdfu) + c) >> 1); });
}

void T16bppDIBSection::BlendRect25(int x, int y, int width, int height, unsigned short colour) {
  const unsigned c = colour & 0xfbdfu;
  ForEachPixel(*this, x, y, width, height, [c](unsigned short p) {
    // Averages twice, masking again because the first halving can refill bits 5 and 10. Blue 31
    // over 0 gives 15, then 7.
    const unsigned q = p & 0xfbdfu;
    return static_cast<unsigned short>((q + (((c + q) >> 1) & 0xfbdfu)) >> 1);
  });
}
