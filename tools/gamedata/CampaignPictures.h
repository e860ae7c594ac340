#pragma once
// The demo pictures of the campaign editor: full-colour members (a 12-byte header of
// data size, width and height, then blue, green, red rows) for the region map
// backgrounds, the movie stills and the fallback, and 8-bit region pictures.
#include <cstdint>

#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/IndexImage.h"

namespace gamedata {

// A 24-bit member of width x height whose colour follows the seed.
TBytes WriteBitmap24Member(int width, int height, std::uint32_t seed);
// The shape of a region picture: 0 outside an ellipse, indices 10 and up inside.
TIndexImage RegionShape(int width, int height, int slot);

} // namespace gamedata
