// The sprite loader over any definition, then GetPixel over every frame and every
// drawer over it, cut at the edges of a small destination.
#include <algorithm>
#include <vector>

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

// A destination exactly as large as its rows: a write past it is caught.
void DrawFrame(const CSprite& sprite, int i) {
  const CSpriteFrame& frame = *sprite.GetFrame(0, i);
  constexpr int w = 48, h = 40, pitch = 2 * w;
  static std::vector<std::uint16_t> dest(std::size_t(w) * h);
  for (int s : {1, 2, 4}) {
    const int fw = (frame.GetFullWidth() + s - 1) / s, fh = (frame.GetFullHeight() + s - 1) / s;
    // Cut at the top-left and at the bottom-right, the source reaching past the frame.
    for (int at : {-7, w - fw / 2}) {
      const int sx = -3, sy = -2, sw = fw + 6, sh = fh + 4, dx = at, dy = at * h / w;
      std::uint16_t* d = dest.data();
      if (s == 1) {
        for (bool mirror : {false, true}) {
          sprite.DrawFrame(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch, mirror ? 0x7C00 : 0, mirror);
          sprite.DrawFrameShadow(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch, mirror);
          sprite.DrawFrameFlipped(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch, mirror, !mirror);
          sprite.DrawFrameTranslucent(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch, 0x1F, mirror);
        }
      } else if (s == 2) {
        sprite.DrawFrameHalf(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch, 0x3E0);
        sprite.DrawFrameShadowHalf(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch);
        sprite.DrawFrameFlippedHalf(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch, true, true);
      } else {
        sprite.DrawFrameQuarter(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch, 0x3E0);
        sprite.DrawFrameShadowQuarter(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch);
        sprite.DrawFrameFlippedQuarter(i, sx, sy, sw, sh, d, dx, dy, w, h, pitch, true, false);
      }
    }
  }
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
  if (const TSpriteFrameList* drawn = sprite->GetGroup(0))
    for (int i = 0; i < drawn->GetCount(); ++i)
      DrawFrame(*sprite, i);
  sprite->RotatePalette(3, 200, 7);
  AddCachedResource(sprite);
  sprite->Release();
  if (CachedResourceCount() != 0)
    __builtin_trap();
  return 0;
}
