#pragma once
// The picture member of the bitmap archives: size, width, height, indices, palette.
#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/IndexImage.h"
#include "tools/gamedata/Palette.h"

namespace gamedata {

TBytes WritePicture(const TIndexImage& image, const TRgbPalette& palette);

} // namespace gamedata
