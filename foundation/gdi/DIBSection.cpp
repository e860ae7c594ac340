#include "foundation/gdi/DIBSection.h"

unsigned short* T16bppDIBSection::AllocatePixels(int width, int height) {
  std::uint16_t* pixels = CreateDIBSection555(width, height);
  // The section's rows must be laid out as this bitmap computes them.
  if (!pixels || GetPitch() != GetRowBytes(width))
    throw TRuntimeError();
  return pixels;
}

void T16bppDIBSection::FreePixels(unsigned short*) { DeleteObject(); }
