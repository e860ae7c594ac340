/*
 * Packs a shape into 14 bytes, each mask lowest byte first; mask bits from 48 up are dropped.
 */
#include "tools/gamedata/ShapeWriter.h"

namespace gamedata {

TBytes WriteShape(int width, int height, std::uint64_t coveredMask, std::uint64_t overlapMask) {
  TBytes out;
  PutU8(out, unsigned(std::int8_t(width)) & 0xFF);
  PutU8(out, unsigned(std::int8_t(height)) & 0xFF);
  for (std::uint64_t mask : {coveredMask, overlapMask})
    for (int i = 0; i < 6; ++i)
      PutU8(out, unsigned(mask >> (8 * i)) & 0xFF);
  return out;
}

} // namespace gamedata
