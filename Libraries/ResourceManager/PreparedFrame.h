#pragma once
// A frame decoded once for drawing at full scale, so that drawing it again costs
// no run-length walking: each row of the visible box as spans that cover it from
// left to right, a span being raw pixels (palette indices, laid out in a plane of
// their own) or a run of one special value; and the raw pixels' colours under the
// palette they were last drawn with. Built on the first full-scale draw of the
// frame; frames too large to hold decoded are drawn straight from their codes.
#include <cstdint>
#include <vector>

namespace ResourceManager {

struct TPreparedSpan {
  static constexpr std::uint8_t kRaw = 0xFF;
  std::uint16_t start, length;
  std::uint8_t value;  // the special value (0..7), or kRaw
};

struct TPreparedFrame {
  // Frames up to this many pixels are prepared (a few bytes per pixel).
  static constexpr long long kMaxPixels = 1 << 20;

  std::vector<std::uint8_t> indices;    // width * height, meaningful under raw spans
  std::vector<TPreparedSpan> spans;
  std::vector<std::uint32_t> rowSpans;  // height + 1 offsets into spans
  // Per row, what its spans hold: bit v for special value v, kRowRaw for raw
  // pixels; a drawer skips the rows where it has nothing to do.
  static constexpr std::uint16_t kRowRaw = 0x100;
  std::vector<std::uint16_t> rowKinds;
  std::vector<std::uint16_t> colours;   // width * height, made for paletteStamp
  std::uint64_t paletteStamp = 0;       // 0: no colours yet
};

} // namespace ResourceManager
