/*
 * Loads 8-bit pictures and draws them through a 16-bit palette. GetBitmap816 looks in the cache,
 * then for a loose PCX file, then in the bitmap archives, and hands the new picture to the cache.
 * Both drawing methods go through Blit, which clips each axis with ClipAxis and leaves the choice
 * of what to write to a small function passed in.
 */
#include "Libraries/ResourceManager/Bitmap816.h"

#include <cstring>

#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Pcx.h"

namespace ResourceManager {

namespace {

// Built byte by byte, so neither alignment nor the byte order of the machine matters: 78 56 34 12
// gives 0x12345678.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Cuts one axis of a copy to the destination (0..destSize) and to the picture
// (0..pictureSize). Returns the length left; source and destination starts come back.
int ClipAxis(int s, int length, int d, int destSize, int pictureSize, int& from, int& to) {
  // Copying 100 pixels to 750 in a destination of 800 leaves 50. Copying them to -30 leaves 70,
  // read from 30 pixels further into the source and written at 0.
  if (d + length > destSize)
    length = destSize - (d < 0 ? 0 : d);
  else if (d < 0)
    length += d;
  from = d < 0 ? s - d : s;
  to = d < 0 ? 0 : d;
  // The source rectangle is kept inside the picture as well.
  if (from < 0) {
    // A source start before the picture moves the destination along: s = -10, d = 5 and length 20
    // become from = 0, to = 15 and length 10.
    length += from;
    to -= from;
    from = 0;
  }
  if (from + length > pictureSize)
    length = pictureSize - from;
  // Zero or less means that nothing is visible; the caller has to test for it.
  return length;
}

} // namespace

// Both sides stay 0, so clipping leaves nothing to draw and such a picture can be drawn like any
// other.
Bitmap816::Bitmap816(const char* name) : resource(name, kTypeBitmap8) {}

// Only the 16-bit palette is set here; LoadBitmap816 fills the 24-bit one afterwards.
Bitmap816::Bitmap816(const char* name, int width, int height, const std::uint8_t* pixels, const TPalette16& palette)
    : resource(name, kTypeBitmap8),
      m_pixels(pixels, pixels + std::size_t(width) * std::size_t(height)),
      m_width(width),
      m_height(height) {
  std::memcpy(m_palette16.colors, palette.colors, sizeof m_palette16.colors);
}

std::size_t Bitmap816::GetSize() const {
  // The pixels live outside the object, so sizeof alone would miss them.
  return sizeof *this + m_pixels.size();
}

template <class Put>
void Bitmap816::Blit(int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy, int destWidth,
                     int destHeight, int destPitch, Put put) const {
  int fromX, fromY, toX, toY;
  width = ClipAxis(sx, width, dx, destWidth, m_width, fromX, toX);
  height = ClipAxis(sy, height, dy, destHeight, m_height, fromY, toY);
  if (width <= 0 || height <= 0)
    return;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = m_pixels.data() + std::size_t(fromY + y) * std::size_t(m_width) + std::size_t(fromX);
    // destPitch counts bytes, not pixels, so the row is found through a byte pointer: at pitch
    // 1600, row 2 starts 3200 bytes in. Only then is toX added, in pixels.
    auto* row = reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(dest) +
                                                 std::ptrdiff_t(toY + y) * destPitch) + toX;
    for (int x = 0; x < width; ++x)
      put(row[x], src[x]);
  }
}

void Bitmap816::Draw(int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy, int destWidth,
                     int destHeight, int destPitch, bool skipZero) const {
  const std::uint16_t* colors = m_palette16.colors;
  Blit(sx, sy, width, height, dest, dx, dy, destWidth, destHeight, destPitch,
       [colors, skipZero](std::uint16_t& out, std::uint8_t index) {
         if (index != 0 || !skipZero)
           out = colors[index];
       });
}

void Bitmap816::DrawSilhouette(int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                               std::uint16_t color) const {
  // The clipping limits are these constants and not the caller's, so dest must really hold 800 x
  // 600 pixels.
  Blit(sx, sy, width, height, dest, dx, dy, kSilhouetteWidth, kSilhouetteHeight, kSilhouetteWidth * 2,
       [color](std::uint16_t& out, std::uint8_t index) {
         if (index != 0)
           out = color;
       });
}

// The member is a 12-byte head (stored size, width, height), the stored pixel bytes, then 768
// palette bytes. A 100 x 50 picture thus needs at least 12 + 5000 + 768 = 5780 bytes.
Bitmap816* LoadBitmap816(const char* name, const std::uint8_t* data, std::size_t size) {
  if (size < kPictureHeadSize)
    throw TDamagedResource("GetBitmap816", name);
  // The figures come from the member and are checked in 64 bits, where their sums and products
  // cannot wrap. The size test above keeps the subtraction of the head from going below zero.
  const std::uint32_t stored = Le32(data);
  const std::uint32_t width = Le32(data + 4);
  const std::uint32_t height = Le32(data + 8);
  // The pixels and the palette must be in the member, and the pixels must cover the
  // picture, or drawing would read past them.
  if (width > kMaxPictureSide || height > kMaxPictureSide ||
      std::uint64_t(stored) + kPicturePaletteSize > size - kPictureHeadSize ||
      std::uint64_t(width) * height > stored)
    throw TDamagedResource("GetBitmap816", name);
  TPalette24 p24;
  // The palette follows the stored bytes, which may be more than width x height.
  std::memcpy(p24.colors, data + kPictureHeadSize + stored, kPicturePaletteSize);
  TPalette16 p16(p24);
  auto* picture = new Bitmap816(name, int(width), int(height), data + kPictureHeadSize, p16);
  std::memcpy(picture->GetPalette24().colors, p24.colors, sizeof p24.colors);
  return picture;
}

// Failure gives an empty picture, never null, so GetBitmap816 caches it like a good one and does
// not turn to the archives.
Bitmap816* LoadBitmap816FromPcx(const char* name, const char* path) {
  TPcxHeader header;
  if (ReadPcxHeader(path, header) != kPcxOk || header.bitsPerPixel != 8 || header.planes != 1)
    return new Bitmap816(name);
  TDibDescriptor dib;
  if (CreateDib(dib, header.width, header.height, 8) != kPcxOk)
    return new Bitmap816(name);
  if (ReadPcxFile(path, dib) != kPcxOk) {
    FreeDib(dib);
    return new Bitmap816(name);
  }
  // Rows are packed without gaps, because Blit steps from row to row by the width alone.
  std::vector<std::uint8_t> pixels(std::size_t(header.width) * std::size_t(header.height));
  for (int y = 0; y < header.height; ++y)
    std::memcpy(&pixels[std::size_t(y) * std::size_t(header.width)], DibRow(dib, y), std::size_t(header.width));
  TPalette16 palette;
  for (int i = 0; i < 256; ++i) {
    // DIB palette entries are four bytes, blue first, so the colour bytes are passed in reverse
    // order.
    const std::uint8_t* e = dib.palette + 4 * i;
    palette.colors[i] = ConvertColor(e[2], e[1], e[0]);
  }
  FreeDib(dib);
  return new Bitmap816(name, header.width, header.height, pixels.data(), palette);
}

Bitmap816* GetBitmap816(const char* name) {
  if (resource* cached = FindCachedResource(name)) {
    if (auto* picture = dynamic_cast<Bitmap816*>(cached))
      return picture;
    // A resource of another kind has this name: its reference is given back and a picture is
    // loaded.
    cached->Release();
  }
  Bitmap816* picture = nullptr;
  const std::string loose = FindLooseFile(name);
  if (!loose.empty()) {
    picture = LoadBitmap816FromPcx(name, loose.c_str());
  } else {
    std::vector<std::uint8_t> data;
    if (!ReadArchiveResource("GetBitmap816", name, FindBitmapArchive, data)) {
      ReportMissingResource("GetBitmap816", kTypeBitmap8, name);
      if (!ReadArchiveResource("GetBitmap816", "default.pcx", FindBitmapArchive, data)) {
        ReportMissingResource("GetBitmap816", kTypeBitmap8, "default.pcx");
        return nullptr;
      }
    }
    picture = LoadBitmap816(name, data.data(), data.size());
  }
  AddCachedResource(picture);
  return picture;
}

} // namespace ResourceManager
