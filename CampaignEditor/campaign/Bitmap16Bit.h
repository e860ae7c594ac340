#pragma once
// Full-colour pictures of the campaign editor (region map backgrounds, movie stills):
// 24-bit pictures read from a loose PCX file or from the bitmap archives, converted
// into the program's 16-bit pixel format and shared through the resource cache.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Libraries/ResourceManager/Resource.h"

namespace ResourceManager {

// Header of a 24-bit archive member: data size, width, height.
constexpr std::size_t kBitmap24HeadSize = 12;

class Bitmap16Bit : public resource {
public:
  // Pixels not cleared; none when a side is not positive.
  Bitmap16Bit(const char* name, int width, int height);
  std::size_t GetSize() const override;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetPitch() const { return m_width * 2; }
  std::uint16_t* GetPixels() { return m_pixels.data(); }
  const std::uint16_t* GetPixels() const { return m_pixels.data(); }

  // Copies a rectangle into a 16-bit surface, clipped to the surface and to this
  // picture. Key 0 copies every pixel; another key skips pixels of that value.
  void Draw(int sx, int sy, int width, int height, std::uint16_t* target, int tx, int ty, int targetWidth,
            int targetHeight, int targetPitch, std::uint8_t key) const;

private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint16_t> m_pixels;
};

class Bitmap24Bit : public resource {
public:
  // Copies `size` bytes (width x height x 3 when 0) of blue, green, red triplets;
  // pixels the data does not cover stay black.
  Bitmap24Bit(const char* name, int width, int height, const std::uint8_t* data, std::size_t size);
  // The loose PCX file folder + name; an unreadable file gives an empty picture.
  Bitmap24Bit(const char* name, const char* folder);
  std::size_t GetSize() const override;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  const std::uint8_t* GetPixels() const { return m_pixels.data(); }

  // Converts a rectangle into the 16-bit picture, clipped like Bitmap16Bit::Draw.
  void ConvertTo16(int sx, int sy, int width, int height, Bitmap16Bit& target, int tx, int ty) const;
  // Hue, saturation and value of the rectangle; a negative argument leaves its part alone.
  void AdjustHsv(int x, int y, int width, int height, double targetHue, double hueWeight, double saturationFactor,
                 double valueFactor);

private:
  int m_width = 0;
  int m_height = 0;
  std::size_t m_dataSize = 0;
  std::vector<std::uint8_t> m_pixels;
};

// A 24-bit member of the bitmap archives in memory (12-byte header, then the pixels).
// Raises TDamagedResource when its sizes do not fit the member.
std::unique_ptr<Bitmap24Bit> LoadBitmap24Member(const char* name, const std::uint8_t* data, std::size_t size);

// The 16-bit value of a colour in the library's pixel format.
std::uint16_t Convert24To16(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Colour conversions, every value 0..1.
void RgbToHsv(double r, double g, double b, double& h, double& s, double& v);
void HsvToRgb(double h, double s, double v, double& r, double& g, double& b);
// The three-step adjustment of one colour (channels 0..255).
void AdjustColourHsv(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue, double targetHue, double hueWeight,
                     double saturationFactor, double valueFactor);

// The colour-boost setting: full-colour pictures are made more vivid when it is on.
void SetColourBoost(bool on);
bool IsColourBoostOn();

// A new picture of the caller's own (not cached), or null when neither it nor
// "dfault24.pcx" exists (the missing-resource box is shown for each). A damaged
// archive member raises TDamagedResource.
std::unique_ptr<Bitmap16Bit> GetBitmap16(const char* name);
// The cached picture with one more reference, loaded on first use; null when missing.
Bitmap16Bit* AcquireBitmap16(const char* name);

} // namespace ResourceManager
