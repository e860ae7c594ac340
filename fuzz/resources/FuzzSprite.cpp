// The sprite loader over any definition, then GetPixel over every frame.
#include <algorithm>

#include "Libraries/ResourceManager/Sprite.h"

using namespace ResourceManager;

namespace {

void WalkFrame(const CSpriteFrame& frame) {
  // Every pixel of small frames, an even sample of large ones, plus a margin outside.
  const int w = frame.GetFullWidth(), h = frame.GetFullHeight();
  const int step = std::max(1, int(std::max<long>(1, long(w) * h / 65536)));
  volatile int sink = 0;
  for (int y = -1; y <= h; y += (y < 0 || y >= h - 1) ? 1 : step)
    for (int x = -1; x <= w; x += (x < 0 || x >= w - 1) ? 1 : step)
      sink = sink + frame.GetPixel(x, y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CSprite* sprite = nullptr;
  try {
    sprite = LoadSprite("fuzz.def", data, size);
  } catch (const TDamagedResource&) {
    if (CachedResourceCount() != 0)
      __builtin_trap(); // a refused definition must leave nothing behind
    return 0;
  }
  for (int group = 0; group < sprite->GetGroupSlotCount(); ++group)
    if (const TSpriteFrameList* list = sprite->GetGroup(group))
      for (int i = 0; i < list->GetCount(); ++i)
        WalkFrame(*(*list)[i]);
  sprite->RotatePalette(3, 200, 7);
  AddCachedResource(sprite);
  sprite->Release();
  if (CachedResourceCount() != 0)
    __builtin_trap();
  return 0;
}
