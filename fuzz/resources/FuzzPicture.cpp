// Pictures over any bytes: as an archive picture member, and as a loose PCX file read
// into a bitmap and into a picture resource. Each result is drawn.
#include <vector>

#include "FuzzTempFile.h"
#include "Libraries/ResourceManager/Bitmap816.h"
#include "Libraries/ResourceManager/Pcx.h"

using namespace ResourceManager;

namespace {

void DrawAround(const Bitmap816& picture) {
  std::vector<std::uint16_t> dest(40 * 30);
  const int w = picture.GetWidth(), h = picture.GetHeight();
  picture.Draw(0, 0, w, h, dest.data(), -3, -2, 40, 30, 80, true);
  picture.Draw(-5, -5, w + 10, h + 10, dest.data(), 7, 3, 40, 30, 80, false);
  static std::vector<std::uint16_t> screen(kSilhouetteWidth * kSilhouetteHeight);
  picture.DrawSilhouette(0, 0, w, h, screen.data(), 790, 590, 0x7FFF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    Bitmap816* picture = LoadBitmap816("fuzz.pcx", data, size);
    DrawAround(*picture);
    delete picture;
  } catch (const TDamagedResource&) {
  }

  const std::string& path = FuzzTempPath(".pcx");
  if (!WriteFuzzFile(path, data, size))
    return 0;
  TPcxHeader header;
  if (ReadPcxHeader(path.c_str(), header) == kPcxOk) {
    TDibDescriptor dib;
    if (CreateDib(dib, header.width, header.height, header.bitCount) == kPcxOk) {
      // A selected area inside the bitmap, taken from the input.
      dib.left = size > 130 ? data[129] % (dib.right + 1) : 0;
      dib.top = size > 131 ? data[130] % (dib.bottom + 1) : 0;
      ReadPcxFile(path.c_str(), dib);
      FreeDib(dib);
    }
  }
  Bitmap816* loose = LoadBitmap816FromPcx("fuzz.pcx", path.c_str());
  DrawAround(*loose);
  delete loose;
  return 0;
}
