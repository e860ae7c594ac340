#pragma once
// The shape member (.msg) that goes with a sprite: width and height (signed bytes), the
// covered mask and the overlap mask (6 bytes each, bit i is bit i % 8 of byte i / 8).
#include <cstdint>

#include "tools/gamedata/Bytes.h"

namespace gamedata {

TBytes WriteShape(int width, int height, std::uint64_t coveredMask, std::uint64_t overlapMask);

} // namespace gamedata
