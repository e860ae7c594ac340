#pragma once
// The library's picture: 8-bit palette indices with their palette in the 16-bit pixel
// format, drawn by copying indices through the palette into a 16-bit buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Libraries/ResourceManager/Palette.h"
#include "Libraries/ResourceManager/Resource.h"

namespace ResourceManager {

constexpr std::size_t kPictureHeadSize = 12;
constexpr std::size_t kPicturePaletteSize = 768;
constexpr std::uint32_t kMaxPictureSide = 0xFFFF;
constexpr int kSilhouetteWidth = 800;
constexpr int kSilhouetteHeight = 600;

class Bitmap816 : public resource {
public:
  // An empty picture (0 x 0).
  explicit Bitmap816(const char* name);
  // Copies width x height indices; the caller guarantees that many.
  Bitmap816(const char* name, int width, int height, const std::uint8_t* pixels, const TPalette16& palette);
  std::size_t GetSize() const override;

  // Copies a rectangle into a 16-bit buffer through the palette; with skipZero, index 0
  // is transparent. Clipped to the destination and to the picture.
  void Draw(int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy, int destWidth,
            int destHeight, int destPitch, bool skipZero) const;
  // Writes `color` wherever the index is not 0, into an 800 x 600 buffer of pitch 1600.
  virtual void DrawSilhouette(int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
                              std::uint16_t color) const;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetRowLength() const { return m_width; }
  int GetPixelCount() const { return m_width * m_height; }
  std::size_t GetDataSize() const { return m_pixels.size(); }
  const std::uint8_t* GetPixels() const { return m_pixels.data(); }
  int GetIndex(int x, int y) const { return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }
  const TPalette16& GetPalette16() const { return m_palette16; }
  TPalette16& GetPalette16() { return m_palette16; }
  const TPalette24& GetPalette24() const { return m_palette24; }
  TPalette24& GetPalette24() { return m_palette24; }

private:
  template <class Put>
  void Blit(int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy, int destWidth,
            int destHeight, int destPitch, Put put) const;

  std::vector<std::uint8_t> m_pixels;
  int m_width = 0;
  int m_height = 0;
  TPalette16 m_palette16;
  TPalette24 m_palette24;
};

Bitmap816* GetBitmap816(const char* name);
// A picture member of the bitmap archives, in memory. Raises TDamagedResource when
// its sizes do not fit the member.
Bitmap816* LoadBitmap816(const char* name, const std::uint8_t* data, std::size_t size);
// A loose PCX file; anything but a readable 8-bit picture of one plane gives an empty
// picture.
Bitmap816* LoadBitmap816FromPcx(const char* name, const char* path);

} // namespace ResourceManager
