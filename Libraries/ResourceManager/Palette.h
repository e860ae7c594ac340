#pragma once
// 24-bit and 16-bit palettes, the library-wide 16-bit pixel format and the palette
// resources.
#include <cstdint>

#include "Libraries/ResourceManager/Resource.h"

namespace ResourceManager {

struct TPixelFormat {
  std::uint32_t mask[3];  // red, green, blue
  int shift[3];
  int width[3];
  std::uint16_t halfMask;
  std::uint16_t quarterMask;
};

// Set once at start-up, before any palette is built; palettes built earlier keep the
// format they were built in. The default is 5-5-5.
void SetPixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);
const TPixelFormat& GetPixelFormat();
std::uint16_t ConvertColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

class TPalette24 : public resource {
public:
  TPalette24();
  std::size_t GetSize() const override { return sizeof *this; }
  // Entries of red, green, blue.
  std::uint8_t colors[256][3];
};

class TPalette16 : public resource {
public:
  TPalette16();                                        // unnamed, all black
  explicit TPalette16(const TPalette24& source);       // unnamed
  TPalette16(const char* name, const TPalette24& source);
  std::size_t GetSize() const override { return sizeof *this; }

  void Assign(const TPalette24& source);
  void Rotate(int first, int last, int steps);

  const std::uint16_t* GetColors() const { return colors; }
  std::uint16_t colors[256];
};

TPalette16* GetPalette(const char* name);
TPalette16* AcquirePalette(const char* name);

} // namespace ResourceManager
