// Drawing a sprite's frames into 16-bit pixel buffers at full, half and quarter
// scale, decoding the run-length data straight into the destination.
//
// Every drawer decodes a frame by the frame's own encoding; what it writes for a
// raw pixel and for each special run value is the drawer's choice (TMode).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Libraries/ResourceManager/Sprite.h"

namespace ResourceManager {

namespace {

enum class TRawAction : std::uint8_t { Skip, Palette, PaletteAverage };
enum class TRunAction : std::uint8_t { Skip, Darken, Halve, Solid, Average };

// Special run values that carry a meaning: 0 to 7.
constexpr int kSpecialCount = 8;

struct TMode {
  int scale = 1;
  bool mirror = false;
  bool flip = false;
  TRawAction raw = TRawAction::Palette;
  TRunAction runs[kSpecialCount] = {};
  std::uint16_t runColour[kSpecialCount] = {};
};

struct TMasks {
  std::uint16_t half, quarter;
};

// Writes decoded pixels one after another into a destination row, in either
// direction.
class TRowWriter {
public:
  TRowWriter(std::uint16_t* dest, int dir, const std::uint16_t* palette, const TMode& mode, TMasks masks)
      : m_dest(dest), m_dir(dir), m_palette(palette), m_mode(mode), m_masks(masks) {}

  // n palette indices, `step` apart in the encoded data.
  void Raw(const std::uint8_t* indices, int n, int step) {
    switch (m_mode.raw) {
    case TRawAction::Skip:
      break;
    case TRawAction::Palette:
      // The common cases get loops of their own: tiles and objects at full scale,
      // plain or mirrored.
      if (step == 1 && m_dir == 1) {
        int i = 0;
        for (; i + 4 <= n; i += 4) {
          const std::uint16_t four[4] = {m_palette[indices[i]], m_palette[indices[i + 1]], m_palette[indices[i + 2]],
                                         m_palette[indices[i + 3]]};
          std::memcpy(m_dest + i, four, sizeof four);
        }
        for (; i < n; ++i)
          m_dest[i] = m_palette[indices[i]];
      } else if (step == 1) {
        int i = 0;
        for (; i + 4 <= n; i += 4) {
          const std::uint16_t four[4] = {m_palette[indices[i + 3]], m_palette[indices[i + 2]], m_palette[indices[i + 1]],
                                         m_palette[indices[i]]};
          std::memcpy(m_dest - i - 3, four, sizeof four);
        }
        for (; i < n; ++i)
          m_dest[-i] = m_palette[indices[i]];
      } else {
        for (int i = 0; i < n; ++i)
          m_dest[i * m_dir] = m_palette[indices[i * step]];
      }
      break;
    case TRawAction::PaletteAverage:
      for (int i = 0; i < n; ++i) {
        std::uint16_t& d = m_dest[i * m_dir];
        d = Average(m_palette[indices[i * step]], d);
      }
      break;
    }
    m_dest += n * m_dir;
  }

  // n pixels of a run of one value (a special index or code). An encoding-1 run
  // of an ordinary colour (8 and up) is that colour, drawn as raw pixels are.
  void Run(int value, int n) {
    if (value >= kSpecialCount) {
      const std::uint8_t index = std::uint8_t(value);
      Raw(&index, n, 0);
      return;
    }
    const TRunAction action = m_mode.runs[value];
    const std::uint16_t colour = m_mode.runColour[value];
    switch (action) {
    case TRunAction::Skip:
      break;
    case TRunAction::Darken:
      for (int i = 0; i < n; ++i) {
        std::uint16_t& d = m_dest[i * m_dir];
        d = std::uint16_t(((d >> 1) & m_masks.half) + ((d >> 2) & m_masks.quarter));
      }
      break;
    case TRunAction::Halve:
      for (int i = 0; i < n; ++i) {
        std::uint16_t& d = m_dest[i * m_dir];
        d = std::uint16_t((d >> 1) & m_masks.half);
      }
      break;
    case TRunAction::Solid:
      for (int i = 0; i < n; ++i)
        m_dest[i * m_dir] = colour;
      break;
    case TRunAction::Average:
      for (int i = 0; i < n; ++i) {
        std::uint16_t& d = m_dest[i * m_dir];
        d = Average(colour, d);
      }
      break;
    }
    m_dest += n * m_dir;
  }

private:
  std::uint16_t Average(std::uint16_t a, std::uint16_t b) const {
    return std::uint16_t(((a >> 1) & m_masks.half) + ((b >> 1) & m_masks.half));
  }

  std::uint16_t* m_dest;
  int m_dir;
  const std::uint16_t* m_palette;
  const TMode& m_mode;
  TMasks m_masks;
};

// Walks the codes from `p` for pixels [start, start + span) of the box row,
// handing the pixels `first`, `first + step`, ... to the writer until `count`
// of them are done. Returns the count still wanted. Never reads past `end`.
int WalkCodes(int encoding, const std::uint8_t* p, const std::uint8_t* end, int start, int span, int& first, int count,
              int step, TRowWriter& out) {
  int col = start;
  const int stop = start + span;
  while (count > 0 && col < stop) {
    int value, length;
    bool raw;
    if (encoding == 1) {
      if (end - p < 2)
        return 0;
      value = p[0];
      length = p[1] + 1;
      raw = value == 0xFF;
      p += 2;
    } else {
      if (end - p < 1)
        return 0;
      value = p[0] >> 5;
      length = (p[0] & 31) + 1;
      raw = value == 7;
      p += 1;
    }
    const std::uint8_t* payload = p;
    if (raw) {
      if (end - p < length)
        return 0;
      p += length;
    }
    const int segEnd = std::min(col + length, stop);
    if (first < segEnd) {
      const int n = std::min(count, (segEnd - first + step - 1) / step);
      if (raw)
        out.Raw(payload + (first - col), n, step);
      else
        out.Run(value, n);
      first += n * step;
      count -= n;
    }
    col = segEnd;
  }
  return count;
}

// Decodes `count` pixels of box row `row`, from box column `first`, every
// `step`-th one.
void DecodeRow(const CSpriteFrame& frame, int row, int first, int count, int step, TRowWriter& out) {
  const std::uint8_t* data = frame.GetData();
  const std::uint8_t* end = data + frame.GetDataSize();
  switch (frame.GetEncoding()) {
  case 0:
    out.Raw(frame.GetRow(row) + first, count, step);
    break;
  case 1:
  case 2:
    WalkCodes(frame.GetEncoding(), frame.GetRow(row), end, 0, frame.GetWidth(), first, count, step, out);
    break;
  case 3: {
    // Start at the segment that holds the first pixel wanted.
    const int segments = frame.GetWidth() / kSegmentWidth;
    for (int seg = first / kSegmentWidth; count > 0 && seg < segments; ++seg)
      count = WalkCodes(3, frame.GetSegment(row, seg), end, seg * kSegmentWidth, kSegmentWidth, first, count, step, out);
    break;
  }
  default:
    break;
  }
}

// The offsets i in [0, count) whose destination (reversed when asked) lies in
// [0, destSize) and whose source `src + i` lies in [boxFirst, boxEnd).
bool ClipSpan(long long dest, long long destSize, bool reversed, long long src, long long boxFirst, long long boxEnd,
              long long count, int& lo, int& hi) {
  long long a = 0, b = count;
  if (reversed) {
    // dest + count - 1 - i in [0, destSize)
    a = std::max(a, dest + count - destSize);
    b = std::min(b, dest + count);
  } else {
    a = std::max(a, -dest);
    b = std::min(b, destSize - dest);
  }
  a = std::max(a, boxFirst - src);
  b = std::min(b, boxEnd - src);
  if (a >= b)
    return false;
  lo = int(a);
  hi = int(b);
  return true;
}

void Draw(const CSprite& sprite, int frameIndex, int sx, int sy, int width, int height, std::uint16_t* dest, int dx, int dy,
          int destWidth, int destHeight, int pitch, const TMode& mode) {
  const CSpriteFrame* frame = sprite.GetFrame(0, frameIndex);
  if (!frame || !dest || width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0 ||
      pitch < 2LL * destWidth)
    return;
  const int s = mode.scale;
  // The frame measured at the drawer's scale, sizes and box edges rounded up.
  const long long fullW = (frame->GetFullWidth() + s - 1) / s, fullH = (frame->GetFullHeight() + s - 1) / s;
  const long long boxL = (frame->GetLeft() + s - 1) / s, boxT = (frame->GetTop() + s - 1) / s;
  const long long boxW = (frame->GetWidth() + s - 1) / s, boxH = (frame->GetHeight() + s - 1) / s;

  long long srcX = sx, srcY = sy;
  if (mode.mirror)
    srcX = fullW - sx - width;
  if (mode.flip)
    srcY = fullH - sy - height;

  int i0, i1, j0, j1;
  if (!ClipSpan(dx, destWidth, mode.mirror, srcX, boxL, boxL + boxW, width, i0, i1) ||
      !ClipSpan(dy, destHeight, mode.flip, srcY, boxT, boxT + boxH, height, j0, j1))
    return;

  const TPixelFormat& format = GetPixelFormat();
  const TMasks masks{format.halfMask, format.quarterMask};
  const std::uint16_t* palette = sprite.GetColors();
  const int firstCol = int((srcX + i0 - boxL) * s);
  const int destCol = int(mode.mirror ? dx + width - 1 - i0 : dx + i0);
  for (int j = j0; j < j1; ++j) {
    const int row = int((srcY + j - boxT) * s);
    const long long destRow = mode.flip ? dy + height - 1LL - j : dy + (long long)j;
    auto* line = reinterpret_cast<std::uint16_t*>(reinterpret_cast<unsigned char*>(dest) + destRow * pitch);
    TRowWriter out(line + destCol, mode.mirror ? -1 : 1, palette, mode, masks);
    DecodeRow(*frame, row, firstCol, i1 - i0, s, out);
  }
}

// What each kind of drawer writes.
TMode FrameMode(int scale, std::uint16_t highlight, bool mirror, bool encoding1) {
  TMode m;
  m.scale = scale;
  m.mirror = mirror;
  if (encoding1) {
    // Runs of an encoding-1 frame carry the shadow too.
    if (highlight) {
      m.runs[1] = TRunAction::Darken;
      m.runs[4] = TRunAction::Halve;
      for (int v : {5, 6, 7}) {
        m.runs[v] = TRunAction::Solid;
        m.runColour[v] = highlight;
      }
    } else {
      m.runs[1] = m.runs[7] = TRunAction::Darken;
      m.runs[4] = m.runs[6] = TRunAction::Halve;
    }
  } else if (highlight) {
    m.runs[5] = TRunAction::Solid;
    m.runColour[5] = highlight;
  }
  return m;
}

TMode ShadowMode(int scale, bool mirror) {
  TMode m;
  m.scale = scale;
  m.mirror = mirror;
  m.raw = TRawAction::Skip;
  m.runs[1] = TRunAction::Darken;
  m.runs[4] = TRunAction::Halve;
  return m;
}

TMode FlippedMode(int scale, bool hflip, bool vflip) {
  TMode m;
  m.scale = scale;
  m.mirror = hflip;
  m.flip = vflip;
  return m;
}

bool IsEncoding1(const CSprite& sprite, int frameIndex) {
  const CSpriteFrame* frame = sprite.GetFrame(0, frameIndex);
  return frame && frame->GetEncoding() == 1;
}

}  // namespace

void CSprite::DrawFrame(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy, int dw, int dh,
                        int pitch, std::uint16_t highlight, bool mirror) const {
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, FrameMode(1, highlight, mirror, IsEncoding1(*this, frame)));
}

void CSprite::DrawFrameShadow(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy, int dw, int dh,
                              int pitch, bool mirror) const {
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, ShadowMode(1, mirror));
}

void CSprite::DrawFrameFlipped(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy, int dw,
                               int dh, int pitch, bool hflip, bool vflip) const {
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, FlippedMode(1, hflip, vflip));
}

void CSprite::DrawFrameTranslucent(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy, int dw,
                                   int dh, int pitch, std::uint16_t highlight, bool mirror) const {
  TMode m;
  m.mirror = mirror;
  m.raw = TRawAction::PaletteAverage;
  if (highlight) {
    m.runs[5] = TRunAction::Average;
    m.runColour[5] = highlight;
  }
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, m);
}

void CSprite::DrawFrameHalf(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy, int dw, int dh,
                            int pitch, std::uint16_t highlight) const {
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, FrameMode(2, highlight, false, false));
}

void CSprite::DrawFrameShadowHalf(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy, int dw,
                                  int dh, int pitch) const {
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, ShadowMode(2, false));
}

void CSprite::DrawFrameFlippedHalf(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy, int dw,
                                   int dh, int pitch, bool hflip, bool vflip) const {
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, FlippedMode(2, hflip, vflip));
}

void CSprite::DrawFrameQuarter(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy, int dw,
                               int dh, int pitch, std::uint16_t highlight) const {
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, FrameMode(4, highlight, false, false));
}

void CSprite::DrawFrameShadowQuarter(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy, int dw,
                                     int dh, int pitch) const {
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, ShadowMode(4, false));
}

void CSprite::DrawFrameFlippedQuarter(int frame, int sx, int sy, int w, int h, std::uint16_t* dest, int dx, int dy,
                                      int dw, int dh, int pitch, bool hflip, bool vflip) const {
  Draw(*this, frame, sx, sy, w, h, dest, dx, dy, dw, dh, pitch, FlippedMode(4, hflip, vflip));
}

}  // namespace ResourceManager
