// Drawing a sprite's frames into 16-bit pixel buffers at full, half and quarter
// scale. At full scale (the map's own drawing) a frame is decoded once into
// spans and colours and drawn from those; the other scales, and frames too large
// to keep decoded, decode the run-length data straight into the destination.
//
// Every drawer decodes a frame by the frame's own encoding; what it writes for a
// raw pixel and for each special run value is the drawer's choice (TMode).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The average of two colours, channel by channel.
inline std::uint16_t Average(std::uint16_t a, std::uint16_t b, TMasks m) {
  return std::uint16_t(((a >> 1) & m.half) + ((b >> 1) & m.half));
}

// What a run of a special value does to n destination pixels from `d` on.
template <int Dir>
void ApplyRun(std::uint16_t* d, int n, TRunAction action, std::uint16_t colour, TMasks m) {
  switch (action) {
  case TRunAction::Skip:
    break;
  case TRunAction::Darken:
    for (int i = 0; i < n; ++i) {
      std::uint16_t& p = d[i * Dir];
      p = std::uint16_t(((p >> 1) & m.half) + ((p >> 2) & m.quarter));
    }
    break;
  case TRunAction::Halve:
    for (int i = 0; i < n; ++i) {
      std::uint16_t& p = d[i * Dir];
      p = std::uint16_t((p >> 1) & m.half);
    }
    break;
  case TRunAction::Solid:
    for (int i = 0; i < n; ++i)
      d[i * Dir] = colour;
    break;
  case TRunAction::Average:
    for (int i = 0; i < n; ++i) {
      std::uint16_t& p = d[i * Dir];
      p = Average(colour, p, m);
    }
    break;
  }
}

// Writes decoded pixels one after another into a destination row. The
// direction, what a raw pixel becomes and whether every pixel is wanted (full
// scale) are template arguments: the drawers spend nearly all their time in
// these loops, and a loop that knows them at compile time runs several times
// faster than one that asks per pixel.
template <int Dir, TRawAction RawA, bool Unit>
class TRowWriter {
public:
  static constexpr bool kUnit = Unit;
  TRowWriter(std::uint16_t* dest, const std::uint16_t* palette, const TMode& mode, TMasks masks)
      : m_dest(dest), m_palette(palette), m_mode(mode), m_masks(masks) {}

  // n palette indices, `step` apart in the encoded data (1 at full scale).
  void Raw(const std::uint8_t* indices, int n, int step) {
    if constexpr (Unit)
      step = 1;
    if constexpr (RawA == TRawAction::Palette) {
      std::uint16_t* d = m_dest;
      const std::uint16_t* pal = m_palette;
      int i = 0;
      if (step == 1) {
        // Eight indices per load; the colours go out four at a time.
        for (; i + 8 <= n; i += 8) {
          std::uint64_t eight;
          std::memcpy(&eight, indices + i, 8);
          if constexpr (Dir == 1) {
            const std::uint64_t lo = std::uint64_t(pal[eight & 0xFF]) | std::uint64_t(pal[(eight >> 8) & 0xFF]) << 16 |
                                     std::uint64_t(pal[(eight >> 16) & 0xFF]) << 32 |
                                     std::uint64_t(pal[(eight >> 24) & 0xFF]) << 48;
            const std::uint64_t hi = std::uint64_t(pal[(eight >> 32) & 0xFF]) |
                                     std::uint64_t(pal[(eight >> 40) & 0xFF]) << 16 |
                                     std::uint64_t(pal[(eight >> 48) & 0xFF]) << 32 | std::uint64_t(pal[eight >> 56]) << 48;
            std::memcpy(d + i, &lo, 8);
            std::memcpy(d + i + 4, &hi, 8);
          } else {
            const std::uint64_t lo = std::uint64_t(pal[eight & 0xFF]) << 48 | std::uint64_t(pal[(eight >> 8) & 0xFF]) << 32 |
                                     std::uint64_t(pal[(eight >> 16) & 0xFF]) << 16 |
                                     std::uint64_t(pal[(eight >> 24) & 0xFF]);
            const std::uint64_t hi = std::uint64_t(pal[(eight >> 32) & 0xFF]) << 48 |
                                     std::uint64_t(pal[(eight >> 40) & 0xFF]) << 32 |
                                     std::uint64_t(pal[(eight >> 48) & 0xFF]) << 16 | std::uint64_t(pal[eight >> 56]);
            std::memcpy(d - i - 3, &lo, 8);
            std::memcpy(d - i - 7, &hi, 8);
          }
        }
        for (; i < n; ++i)
          d[i * Dir] = pal[indices[i]];
      } else {
        for (; i < n; ++i)
          d[i * Dir] = pal[indices[i * step]];
      }
    } else if constexpr (RawA == TRawAction::PaletteAverage) {
      for (int i = 0; i < n; ++i) {
        std::uint16_t& d = m_dest[i * Dir];
        d = Average(m_palette[indices[i * step]], d, m_masks);
      }
    }
    m_dest += n * Dir;
  }

  // n pixels of a run of one value (a special index or code). An encoding-1 run
  // of an ordinary colour (8 and up) is that colour, drawn as raw pixels are.
  void Run(int value, int n) {
    if (value >= kSpecialCount) {
      if constexpr (RawA == TRawAction::Palette)
        ApplyRun<Dir>(m_dest, n, TRunAction::Solid, m_palette[value], m_masks);
      else if constexpr (RawA == TRawAction::PaletteAverage)
        ApplyRun<Dir>(m_dest, n, TRunAction::Average, m_palette[value], m_masks);
    } else {
      ApplyRun<Dir>(m_dest, n, m_mode.runs[value], m_mode.runColour[value], m_masks);
    }
    m_dest += n * Dir;
  }

private:
  std::uint16_t* m_dest;
  const std::uint16_t* m_palette;
  const TMode& m_mode;
  TMasks m_masks;
};

// Walks the codes from `p` for pixels [start, start + span) of the box row,
// handing the pixels `first`, `first + step`, ... to the writer until `count`
// of them are done. Returns the count still wanted. Never reads past `end`.
template <int Encoding, class Writer>
int WalkCodes(const std::uint8_t* p, const std::uint8_t* end, int start, int span, int& first, int count, int step,
              Writer& out) {
  int col = start;
  const int stop = start + span;
  while (count > 0 && col < stop) {
    int value, length;
    bool raw;
    if constexpr (Encoding == 1) {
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
      // At full scale every pixel is wanted: no division per code.
      const int n = Writer::kUnit ? std::min(count, segEnd - first) : std::min(count, (segEnd - first + step - 1) / step);
      if (raw)
        out.Raw(payload + (first - col), n, step);
      else
        out.Run(value, n);
      first += Writer::kUnit ? n : n * step;
      count -= n;
    }
    col = segEnd;
  }
  return count;
}

// Row and segment tables (little-endian; checked when the frame was loaded).
inline std::size_t Le16At(const std::uint8_t* p) { return std::size_t(p[0]) | std::size_t(p[1]) << 8; }
inline std::size_t Le32At(const std::uint8_t* p) {
  return std::size_t(p[0]) | std::size_t(p[1]) << 8 | std::size_t(p[2]) << 16 | std::size_t(p[3]) << 24;
}

// Decodes `count` pixels of box row `row`, from box column `first`, every
// `step`-th one.
template <class Writer>
void DecodeRow(const CSpriteFrame& frame, int row, int first, int count, int step, Writer& out) {
  const std::uint8_t* data = frame.GetData();
  const std::uint8_t* end = data + frame.GetDataSize();
  switch (frame.GetEncoding()) {
  case 0:
    out.Raw(frame.GetRow(row) + first, count, step);
    break;
  case 1:
    WalkCodes<1>(data + Le32At(data + 4 * std::size_t(row)), end, 0, frame.GetWidth(), first, count, step, out);
    break;
  case 2:
    WalkCodes<2>(data + Le16At(data + 2 * std::size_t(row)), end, 0, frame.GetWidth(), first, count, step, out);
    break;
  case 3: {
    // Start at the segment that holds the first pixel wanted; a row's entries of
    // the segment table follow one another.
    const int segments = frame.GetWidth() / kSegmentWidth;
    const std::uint8_t* table = data + 2 * std::size_t(row) * std::size_t(segments);
    for (int seg = first / kSegmentWidth; count > 0 && seg < segments; ++seg) {
      count = WalkCodes<3>(data + Le16At(table + 2 * seg), end, seg * kSegmentWidth, kSegmentWidth, first, count, step, out);
    }
    break;
  }
  default:
    break;
  }
}

// Records a row's pixels as spans of a prepared frame: raw pixels (and the
// encoding-1 runs of an ordinary colour, which draw as raw pixels do) go into the
// row's index plane, special runs stay runs; neighbours of one kind merge.
class TSpanRecorder {
public:
  static constexpr bool kUnit = true;
  TSpanRecorder(TPreparedFrame& frame, std::uint8_t* rowIndices)
      : m_spans(frame.spans), m_rowIndices(rowIndices), m_rowFirst(frame.spans.size()) {}

  void Raw(const std::uint8_t* indices, int n, int) {
    std::memcpy(m_rowIndices + m_col, indices, std::size_t(n));
    Add(TPreparedSpan::kRaw, n);
  }
  void Run(int value, int n) {
    if (value >= kSpecialCount) {
      std::memset(m_rowIndices + m_col, value, std::size_t(n));
      Add(TPreparedSpan::kRaw, n);
    } else {
      Add(std::uint8_t(value), n);
    }
  }

private:
  void Add(std::uint8_t value, int n) {
    if (n <= 0)
      return;
    if (m_spans.size() > m_rowFirst && m_spans.back().value == value)
      m_spans.back().length = std::uint16_t(m_spans.back().length + n);
    else
      m_spans.push_back(TPreparedSpan{std::uint16_t(m_col), std::uint16_t(n), value});
    m_col += n;
  }

  std::vector<TPreparedSpan>& m_spans;
  std::uint8_t* m_rowIndices;
  std::size_t m_rowFirst;
  int m_col = 0;
};

// The frame's prepared form, built on first use; null for a frame too large to
// hold decoded (or when memory runs short), which is then drawn from its codes.
TPreparedFrame* Prepared(const CSpriteFrame& frame) {
  if (TPreparedFrame* prepared = frame.GetPrepared())
    return prepared;
  const int width = frame.GetWidth(), height = frame.GetHeight();
  if (static_cast<long long>(width) * height > TPreparedFrame::kMaxPixels)
    return nullptr;
  try {
    auto prepared = std::make_unique<TPreparedFrame>();
    prepared->indices.assign(std::size_t(width) * std::size_t(height), 0);
    prepared->rowSpans.reserve(std::size_t(height) + 1);
    prepared->rowKinds.reserve(std::size_t(height));
    for (int row = 0; row < height; ++row) {
      const std::size_t firstSpan = prepared->spans.size();
      prepared->rowSpans.push_back(std::uint32_t(firstSpan));
      TSpanRecorder recorder(*prepared, prepared->indices.data() + std::size_t(row) * std::size_t(width));
      DecodeRow(frame, row, 0, width, 1, recorder);
      std::uint16_t kinds = 0;
      for (std::size_t k = firstSpan; k < prepared->spans.size(); ++k) {
        const std::uint8_t value = prepared->spans[k].value;
        kinds |= value == TPreparedSpan::kRaw ? TPreparedFrame::kRowRaw : std::uint16_t(1u << value);
      }
      prepared->rowKinds.push_back(kinds);
    }
    prepared->rowSpans.push_back(std::uint32_t(prepared->spans.size()));
    prepared->spans.shrink_to_fit();
    frame.SetPrepared(std::move(prepared));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return frame.GetPrepared();
}

// The prepared frame's raw colours under the sprite's current palette; null
// when memory runs short.
const std::uint16_t* PreparedColours(TPreparedFrame& frame, const CSprite& sprite) {
  if (frame.paletteStamp != sprite.GetPaletteStamp()) {
    try {
      frame.colours.resize(frame.indices.size());
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    const std::uint16_t* palette = sprite.GetColors();
    for (std::size_t i = 0; i < frame.indices.size(); ++i)
      frame.colours[i] = palette[frame.indices[i]];
    frame.paletteStamp = sprite.GetPaletteStamp();
  }
  return frame.colours.data();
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

// What the row loop of one drawing needs, worked out once.
struct TRows {
  const CSpriteFrame* frame;
  const std::uint16_t* palette;
  const TMode* mode;
  TMasks masks;
  int firstCol, count, destCol;
  std::uint16_t* dest;
  int pitch;
  int j0, j1;
  long long srcY, boxT, dy;
  int height;
};

template <class Writer>
void DrawRows(const TRows& r) {
  const int s = r.mode->scale;
  for (int j = r.j0; j < r.j1; ++j) {
    const int row = int((r.srcY + j - r.boxT) * s);
    const long long destRow = r.mode->flip ? r.dy + r.height - 1LL - j : r.dy + (long long)j;
    auto* line = reinterpret_cast<std::uint16_t*>(reinterpret_cast<unsigned char*>(r.dest) + destRow * r.pitch);
    Writer out(line + r.destCol, r.palette, *r.mode, r.masks);
    DecodeRow(*r.frame, row, r.firstCol, r.count, s, out);
  }
}

// d[-i] = c[i] for i in [0, n): a mirrored copy, eight pixels at a time where
// the processor has SSE2.
inline void CopyReversed(std::uint16_t* d, const std::uint16_t* c, int n) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= n; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d - i - 7), v);
  }
#endif
  for (; i < n; ++i)
    d[-i] = c[i];
}

// The row loop at full scale, over a prepared frame's spans.
template <int Dir>
void DrawPreparedRows(const TRows& r, const TPreparedFrame& prepared, const std::uint16_t* colours) {
  const TMode& mode = *r.mode;
  const std::size_t width = std::size_t(r.frame->GetWidth());
  const int first = r.firstCol, last = r.firstCol + r.count;
  // The kinds of span this drawer changes pixels for.
  std::uint16_t active = mode.raw == TRawAction::Skip ? 0 : TPreparedFrame::kRowRaw;
  for (int v = 0; v < kSpecialCount; ++v)
    if (mode.runs[v] != TRunAction::Skip)
      active = std::uint16_t(active | 1u << v);
  for (int j = r.j0; j < r.j1; ++j) {
    const int row = int(r.srcY + j - r.boxT);
    if (!(prepared.rowKinds[std::size_t(row)] & active))
      continue;
    const long long destRow = mode.flip ? r.dy + r.height - 1LL - j : r.dy + (long long)j;
    auto* line = reinterpret_cast<std::uint16_t*>(reinterpret_cast<unsigned char*>(r.dest) + destRow * r.pitch);
    std::uint16_t* base = line + r.destCol;  // where box column `first` goes
    const TPreparedSpan* span = prepared.spans.data() + prepared.rowSpans[std::size_t(row)];
    const TPreparedSpan* spansEnd = prepared.spans.data() + prepared.rowSpans[std::size_t(row) + 1];
    for (; span != spansEnd; ++span) {
      int a = span->start, b = a + span->length;
      if (b <= first)
        continue;
      if (a >= last)
        break;
      a = std::max(a, first);
      b = std::min(b, last);
      const int n = b - a;
      std::uint16_t* d = base + (a - first) * Dir;
      if (span->value != TPreparedSpan::kRaw) {
        if (mode.runs[span->value] != TRunAction::Skip)
          ApplyRun<Dir>(d, n, mode.runs[span->value], mode.runColour[span->value], r.masks);
        continue;
      }
      if (mode.raw == TRawAction::Skip)
        continue;
      const std::uint16_t* c = colours + std::size_t(row) * width + std::size_t(a);
      switch (mode.raw) {
      case TRawAction::Skip:
        break;
      case TRawAction::Palette:
        if constexpr (Dir == 1)
          std::memcpy(d, c, std::size_t(n) * 2);
        else
          CopyReversed(d, c, n);
        break;
      case TRawAction::PaletteAverage:
        for (int i = 0; i < n; ++i)
          d[i * Dir] = Average(c[i], d[i * Dir], r.masks);
        break;
      }
    }
  }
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

  TRows rows;
  rows.frame = frame;
  rows.palette = sprite.GetColors();
  rows.mode = &mode;
  const TPixelFormat& format = GetPixelFormat();
  rows.masks = TMasks{format.halfMask, format.quarterMask};
  rows.firstCol = int((srcX + i0 - boxL) * s);
  rows.count = i1 - i0;
  rows.destCol = int(mode.mirror ? dx + width - 1 - i0 : dx + i0);
  rows.dest = dest;
  rows.pitch = pitch;
  rows.j0 = j0;
  rows.j1 = j1;
  rows.srcY = srcY;
  rows.boxT = boxT;
  rows.dy = dy;
  rows.height = height;
  // At full scale a frame is drawn from its prepared spans.
  if (s == 1) {
    if (TPreparedFrame* prepared = Prepared(*frame)) {
      const std::uint16_t* colours = mode.raw == TRawAction::Skip ? nullptr : PreparedColours(*prepared, sprite);
      if (colours || mode.raw == TRawAction::Skip) {
        if (mode.mirror)
          DrawPreparedRows<-1>(rows, *prepared, colours);
        else
          DrawPreparedRows<1>(rows, *prepared, colours);
        return;
      }
    }
  }
  // One instantiation per direction, raw action and scale kind.
  const bool unit = s == 1;
  auto pick = [&](auto dir) {
    constexpr int D = decltype(dir)::value;
    switch (mode.raw) {
    case TRawAction::Skip:
      return unit ? DrawRows<TRowWriter<D, TRawAction::Skip, true>>(rows)
                  : DrawRows<TRowWriter<D, TRawAction::Skip, false>>(rows);
    case TRawAction::Palette:
      return unit ? DrawRows<TRowWriter<D, TRawAction::Palette, true>>(rows)
                  : DrawRows<TRowWriter<D, TRawAction::Palette, false>>(rows);
    case TRawAction::PaletteAverage:
      return unit ? DrawRows<TRowWriter<D, TRawAction::PaletteAverage, true>>(rows)
                  : DrawRows<TRowWriter<D, TRawAction::PaletteAverage, false>>(rows);
    }
  };
  if (mode.mirror)
    pick(std::integral_constant<int, -1>());
  else
    pick(std::integral_constant<int, 1>());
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
