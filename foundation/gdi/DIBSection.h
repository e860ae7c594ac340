#pragma once
// The editors' 16-bit off-screen picture: a plain 5-5-5 pixel buffer that the
// sprite and picture drawers write into, and at once a bitmap that a device
// context can select.
#include "foundation/Bitmap.h"
#include "platform/gdi/GdiObjects.h"

class T16bppDIBSection : public T16bppBitmapBase<unsigned long>, public CBitmap {
public:
  T16bppDIBSection() = default;
  T16bppDIBSection(int width, int height) { Resize(width, height); }
  ~T16bppDIBSection() override { Release(); }
  T16bppDIBSection(const T16bppDIBSection&) = delete;
  T16bppDIBSection& operator=(const T16bppDIBSection& other) {
    Assign(other);
    return *this;
  }

  // Both bases know the size; the pixel buffer's view is the one meant.
  using TBitmapBase<unsigned short>::GetWidth;
  using TBitmapBase<unsigned short>::GetHeight;

  // Fills and tints on the pixels themselves, clipped to the picture; an empty
  // rectangle does nothing. BlendRect50 gives the mean of pixel and colour,
  // BlendRect25 three quarters pixel and one quarter colour (masked halving keeps
  // each 5-bit channel from borrowing from its neighbour).
  void FillRect(int x, int y, int width, int height, unsigned short colour);
  void BlendRect50(int x, int y, int width, int height, unsigned short colour);
  void BlendRect25(int x, int y, int width, int height, unsigned short colour);

protected:
  // A section that cannot be created raises TRuntimeError.
  unsigned short* AllocatePixels(int width, int height) override;
  void FreePixels(unsigned short* pixels) override;
};
