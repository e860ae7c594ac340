// Feeds any bytes to the reader of 24-bit picture members: it must read them or fail
// with its damaged-resource failure, and what it reads must convert into 16 bits.
#include <cstddef>
#include <cstdint>

#include "CampaignEditor/campaign/Bitmap16Bit.h"

using namespace ResourceManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<Bitmap24Bit> picture;
  try {
    picture = LoadBitmap24Member("fuzz.pcx", data, size);
  } catch (const TDamagedResource&) {
    return 0;
  }
  // Small pictures only: the converted copy must stay cheap.
  if (std::uint64_t(picture->GetWidth()) * std::uint64_t(picture->GetHeight()) <= 1u << 16) {
    Bitmap16Bit target("fuzz.pcx", picture->GetWidth(), picture->GetHeight());
    picture->ConvertTo16(-1, -1, picture->GetWidth() + 2, picture->GetHeight() + 2, target, 0, 0);
    picture->AdjustHsv(0, 0, picture->GetWidth(), picture->GetHeight(), 0.3, 0.5, 1.5, 1.2);
  }
  return 0;
}
