#pragma once
// ZSoft PCX pictures read into a device-independent bitmap held in one block: a
// 40-byte bitmap header, the colour table (blue, green, red, 0) and the rows, bottom
// row first, each padded to 4 bytes.
#include <cstdint>

namespace ResourceManager {

enum : int {
  kPcxOk = 0,
  kDibZeroSize = -1,
  kDibUnusable = -2,      // the descriptor is not one that CreateDib made, or does not suit the picture
  kPcxCannotOpen = -4,
  kPcxNoMemory = -14,
  kPcxNotSupported = -16,
  kDibBadBitCount = -26,
};

constexpr int kPcxHeaderSize = 128;
constexpr int kPcxPaletteTailSize = 769;
constexpr int kDibHeaderSize = 40;

struct TPcxHeader {
  int version = 0;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int planes = 0;
  int bytesPerLine = 0;
  int paletteInfo = 0;
  int bitCount = 0; // bits x planes, but 8 for 4-bit pictures of one plane and 1-bit of four planes
};

struct TDibDescriptor {
  std::uint8_t* pixels = nullptr;
  int left = 0, top = 0, right = -1, bottom = -1; // selected area, inclusive
  int rowBytes = 0;
  std::uint8_t* palette = nullptr;
  int colors = 0;
  std::uint8_t* header = nullptr;
};

// A file whose header is not a run-length ZSoft PCX, whose line length cannot hold a
// row of its width, or which is too short to hold the picture it claims: -16.
int ReadPcxHeader(const char* path, TPcxHeader& header);
int ReadPcxFile(const char* path, TDibDescriptor& dib);
int CreateDib(TDibDescriptor& dib, int width, int height, int bits);
void FreeDib(TDibDescriptor& dib);

int DibWidth(const TDibDescriptor& dib);
int DibHeight(const TDibDescriptor& dib);
int DibBitCount(const TDibDescriptor& dib);
// The pixel row y counted from the top of the picture.
std::uint8_t* DibRow(const TDibDescriptor& dib, int y);

} // namespace ResourceManager
