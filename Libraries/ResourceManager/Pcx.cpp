/*
 * Decodes run-length PCX pictures into a bitmap that the caller has created beforehand. CreateDib
 * allocates the block and selects its whole area; ReadPcxFile then checks the descriptor and the
 * file header, decodes one scan line at a time, converts it into the matching bitmap row and
 * finally fills the colour table. The bitmap's bit count must already suit the picture, which
 * ReadPcxHeader lets a caller find out through bitCount. FreeDib releases the block. Failures are
 * reported as negative codes.
 */
#include "Libraries/ResourceManager/Pcx.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ResourceManager {

namespace {

std::uint16_t Le16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | p[1] << 8);
}

// The bytes are widened to unsigned first, so that shifting the top one by 24 cannot overflow a
// signed int.
std::int32_t GetLe32(const std::uint8_t* p) {
  return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

// Closes the file on every return path of the readers below.
struct TFile {
  std::FILE* f;
  explicit TFile(const char* path) : f(std::fopen(path, "rb")) {}
  ~TFile() {
    if (f)
      std::fclose(f);
  }
};

// A DIB larger than this is refused as out of memory.
constexpr std::uint64_t kMaxDibBytes = std::uint64_t(1) << 30;
constexpr std::size_t kBlockSize = 65540;

// Reads the file in blocks, keeping unused bytes at the front when refilling.
class TBlockReader {
public:
  explicit TBlockReader(std::FILE* file) : m_file(file), m_buffer(kBlockSize) {}
  bool Next(std::uint8_t& byte) {
    if (m_pos == m_length && !Refill())
      return false;
    byte = m_buffer[m_pos++];
    return true;
  }

private:
  // Returns false only when no byte is left and fread delivers none, which covers both the end of
  // the file and a read error.
  bool Refill() {
    std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_length - m_pos);
    m_length -= m_pos;
    m_pos = 0;
    m_length += std::fread(m_buffer.data() + m_length, 1, kBlockSize - m_length, m_file);
    return m_length > 0;
  }
  std::FILE* m_file;
  std::vector<std::uint8_t> m_buffer;
  std::size_t m_pos = 0;
  std::size_t m_length = 0;
};

// Run-length decoding; a run may continue into the next row.
class TRunDecoder {
public:
  explicit TRunDecoder(TBlockReader& reader) : m_reader(reader) {}
  // Fills exactly n bytes or fails. The pending count and value outlive the call: with n = 3, the
  // bytes 0xC5 0x07 stand for five sevens, of which three end this row and two open the next.
  bool Decode(std::uint8_t* out, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
      if (m_pending > 0) {
        const std::size_t take = std::min<std::size_t>(m_pending, n - i);
        std::memset(out + i, m_value, take);
        i += take;
        m_pending -= int(take);
        continue;
      }
      std::uint8_t b;
      if (!m_reader.Next(b))
        return false;
      // The low six bits are the run length, 1 to 63. The value 192 itself is a plain byte, while
      // a single pixel of 193 or more has to be stored as a run of one.
      if (b > 192) {
        m_pending = b & 63;
        if (!m_reader.Next(m_value))
          return false;
      } else {
        out[i++] = b;
      }
    }
    return true;
  }

private:
  TBlockReader& m_reader;
  int m_pending = 0;
  std::uint8_t m_value = 0;
};

enum class TKind { k8, k1, k4, k4Planes, k24 };

bool ChooseKind(const TPcxHeader& h, TKind& kind) {
  if (h.planes == 1 && h.bitsPerPixel == 8)
    kind = TKind::k8;
  else if (h.planes == 1 && h.bitsPerPixel == 1)
    kind = TKind::k1;
  else if (h.planes == 1 && h.bitsPerPixel == 4)
    kind = TKind::k4;
  else if (h.planes == 4 && h.bitsPerPixel == 1)
    kind = TKind::k4Planes;
  else if (h.planes == 3 && h.bitsPerPixel == 8)
    kind = TKind::k24;
  else
    return false;
  return true;
}

// Both 4-bit kinds are expanded to one byte per pixel, so they share the 8-bit bitmap with k8.
int DibBitsFor(TKind kind) {
  switch (kind) {
  case TKind::k1: return 1;
  case TKind::k24: return 24;
  default: return 8;
  }
}

void SetEntry(std::uint8_t* palette, int i, int red, int green, int blue) {
  std::uint8_t* e = palette + 4 * i;
  e[0] = std::uint8_t(blue);
  e[1] = std::uint8_t(green);
  e[2] = std::uint8_t(red);
  e[3] = 0;
}

void SetGreyRamp(std::uint8_t* palette, int colors) {
  for (int i = 0; i < colors; ++i) {
    // Two colours need the full step to reach white: 0 and 255. Otherwise the step is 256 /
    // colors, so 16 colours run from 0 to 240. With no colours the loop body is not entered and
    // nothing is divided by zero.
    const int v = colors == 2 ? i * 255 : i * (256 / colors);
    SetEntry(palette, i, v, v, v);
  }
}

constexpr std::uint8_t kEga[16][3] = {
    {0, 0, 0},      {0, 0, 168},     {0, 168, 0},    {0, 168, 168},   {168, 0, 0},    {168, 0, 168},
    {168, 84, 0},   {168, 168, 168}, {84, 84, 84},   {84, 84, 252},   {84, 252, 84},  {84, 252, 252},
    {252, 84, 84},  {252, 84, 252},  {252, 252, 84}, {252, 252, 252}};

// Writes cols pixels starting at column left of dst, which is the start of a whole bitmap row;
// pixels outside that range keep their values. The caller has already clipped cols to both the
// picture and the selected area.
void ConvertRow(TKind kind, const std::uint8_t* row, int bytesPerLine, int cols, int left, std::uint8_t* dst) {
  switch (kind) {
  case TKind::k8:
    std::memcpy(dst + left, row, std::size_t(cols));
    break;
  case TKind::k1:
    for (int x = 0; x < cols; ++x) {
      // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1. The target bit is set or
      // cleared on its own because left need not be a multiple of 8, so a byte may also hold
      // pixels outside the area.
      const int bit = row[x >> 3] >> (7 - (x & 7)) & 1;
      const int at = left + x;
      const std::uint8_t mask = std::uint8_t(0x80 >> (at & 7));
      dst[at >> 3] = std::uint8_t(bit ? dst[at >> 3] | mask : dst[at >> 3] & ~mask);
    }
    break;
  case TKind::k4:
    for (int x = 0; x < cols; ++x) {
      const std::uint8_t b = row[x >> 1];
      dst[left + x] = std::uint8_t((x & 1) ? b & 15 : b >> 4);
    }
    break;
  case TKind::k4Planes:
    for (int x = 0; x < cols; ++x) {
      // The four planes follow one another in the row, bytesPerLine apart, and plane p supplies
      // bit p of the colour index.
      int index = 0;
      for (int p = 0; p < 4; ++p)
        index |= (row[p * bytesPerLine + (x >> 3)] >> (7 - (x & 7)) & 1) << p;
      dst[left + x] = std::uint8_t(index);
    }
    break;
  case TKind::k24:
    for (int x = 0; x < cols; ++x) {
      // The row holds all reds, then all greens, then all blues, whereas the bitmap stores blue,
      // green, red for each pixel.
      std::uint8_t* px = dst + 3 * (left + x);
      px[0] = row[2 * bytesPerLine + x];
      px[1] = row[bytesPerLine + x];
      px[2] = row[x];
    }
    break;
  }
}

// Must run after the last row is decoded, because seeking to the tail moves the file position the
// block reader depends on. Colours come from the tail for 8-bit pictures, else from the file
// header, else from a built-in table.
void ReadPalette(std::FILE* file, const std::uint8_t* head, const TPcxHeader& h, TKind kind, TDibDescriptor& dib) {
  bool havePalette = (h.version == 2 || h.version == 5) && kind != TKind::k24;
  if (havePalette) {
    const int bits = h.bitsPerPixel * h.planes;
    int headerColors = bits >= 8 ? 16 : std::min(1 << bits, 16);
    bool fromTail = false;
    if (bits == 8) {
      std::uint8_t tail[kPcxPaletteTailSize];
      // The tail is a marker byte of 12 and 256 triples, 769 bytes in all. Without the marker only
      // the 16 header colours are set, and the higher entries keep what the bitmap already had.
      if (std::fseek(file, -long(kPcxPaletteTailSize), SEEK_END) == 0 &&
          std::fread(tail, 1, sizeof tail, file) == sizeof tail && tail[0] == 12) {
        for (int i = 0; i < 256 && i < dib.colors; ++i)
          SetEntry(dib.palette, i, tail[1 + 3 * i], tail[2 + 3 * i], tail[3 + 3 * i]);
        fromTail = true;
      }
    }
    if (!fromTail) {
      const std::uint8_t* p = head + 16;
      // Two equal colours would make a 1-bit picture invisible, so such a header palette is passed
      // over for black and white.
      if (headerColors == 2 && std::memcmp(p, p + 3, 3) == 0) {
        havePalette = false;
      } else {
        headerColors = std::min(headerColors, dib.colors);
        for (int i = 0; i < headerColors; ++i)
          SetEntry(dib.palette, i, p[3 * i], p[3 * i + 1], p[3 * i + 2]);
      }
    }
  }
  if (!havePalette) {
    if (kind == TKind::k4 || kind == TKind::k4Planes)
      for (int i = 0; i < 16 && i < dib.colors; ++i)
        SetEntry(dib.palette, i, kEga[i][0], kEga[i][1], kEga[i][2]);
    else if (dib.colors > 0)
      SetGreyRamp(dib.palette, dib.colors);
  }
}

} // namespace

// Fills header only on success; on failure the caller's copy is left as it was.
int ReadPcxHeader(const char* path, TPcxHeader& header) {
  TFile file(path);
  if (!file.f)
    return kPcxCannotOpen;
  std::uint8_t h[kPcxHeaderSize];
  struct stat info;
  // Only a regular file has a size that the length check further down can use.
  if (fstat(fileno(file.f), &info) != 0 || !S_ISREG(info.st_mode) ||
      std::fread(h, 1, sizeof h, file.f) != sizeof h || h[0] != 10 || h[2] != 1)
    return kPcxNotSupported;
  // The edges are inclusive, so left 0 and right 319 give a width of 320.
  const int left = Le16(h + 4), top = Le16(h + 6), right = Le16(h + 8), bottom = Le16(h + 10);
  if (right < left || bottom < top)
    return kPcxNotSupported;
  TPcxHeader r;
  r.version = h[1];
  r.width = right - left + 1;
  r.height = bottom - top + 1;
  r.bitsPerPixel = h[3];
  r.planes = h[65];
  r.bytesPerLine = Le16(h + 66);
  r.paletteInfo = Le16(h + 68);
  r.bitCount = r.bitsPerPixel * r.planes;
  if ((r.bitsPerPixel == 4 && r.planes == 1) || (r.bitsPerPixel == 1 && r.planes == 4))
    r.bitCount = 8;
  // A line must hold a row of the picture, and two bytes of the file give at most 63
  // bytes of picture: a header that claims more than the file can hold is damaged.
  const std::uint64_t decoded = std::uint64_t(r.bytesPerLine) * r.planes * r.height;
  // The full header has been read, so this does not wrap below zero. The factor 32 rounds up 63 /
  // 2: a body of 10 bytes can decode to 315 and is allowed 320.
  const std::uint64_t body = std::uint64_t(info.st_size) - kPcxHeaderSize;
  if (r.planes == 0 || std::uint64_t(r.bytesPerLine) * 8 < std::uint64_t(r.width) * r.bitsPerPixel ||
      decoded > body * 32)
    return kPcxNotSupported;
  header = r;
  return kPcxOk;
}

// The caller owns the new block and gives it back with FreeDib. On failure dib is not touched.
int CreateDib(TDibDescriptor& dib, int width, int height, int bits) {
  if (width <= 0 || height <= 0)
    return kDibZeroSize;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
    return kDibBadBitCount;
  if (bits == 4)
    bits = 8;
  const int colors = bits == 24 ? 0 : 1 << bits;
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which takes 16
  // bytes. The 64-bit arithmetic keeps large sizes from overflowing before the limit is tested.
  const std::uint64_t rowBytes = (std::uint64_t(width) * std::uint64_t(bits) + 31) / 32 * 4;
  const std::uint64_t total = kDibHeaderSize + std::uint64_t(colors) * 4 + rowBytes * std::uint64_t(height);
  if (total > kMaxDibBytes)
    return kPcxNoMemory;
  // Zeroed memory makes every pixel start at 0 and supplies the header fields and high bytes that
  // are not written below.
  auto* block = static_cast<std::uint8_t*>(std::calloc(1, std::size_t(total)));
  if (!block)
    return kPcxNoMemory;
  PutLe32(block, kDibHeaderSize);
  PutLe32(block + 4, std::uint32_t(width));
  PutLe32(block + 8, std::uint32_t(height));
  block[12] = 1;
  block[14] = std::uint8_t(bits);
  PutLe32(block + 20, std::uint32_t(rowBytes * std::uint64_t(height)));
  PutLe32(block + 32, std::uint32_t(colors));

  dib.header = block;
  dib.palette = block + kDibHeaderSize;
  dib.colors = colors;
  dib.pixels = block + kDibHeaderSize + 4 * colors;
  dib.rowBytes = int(rowBytes);
  dib.left = 0;
  dib.top = 0;
  dib.right = width - 1;
  dib.bottom = height - 1;
  SetGreyRamp(dib.palette, colors);
  return kPcxOk;
}

// The palette and pixels lie inside the header's block, so one free is enough. Resetting the
// descriptor makes a second call harmless.
void FreeDib(TDibDescriptor& dib) {
  std::free(dib.header);
  dib = TDibDescriptor();
}

int DibWidth(const TDibDescriptor& dib) {
  return dib.header ? GetLe32(dib.header + 4) : 0;
}

int DibHeight(const TDibDescriptor& dib) {
  return dib.header ? GetLe32(dib.header + 8) : 0;
}

int DibBitCount(const TDibDescriptor& dib) {
  return dib.header ? dib.header[14] : 0;
}

// Rows are stored bottom first: in a bitmap 10 high, y = 0 is stored row 9. The caller must keep y
// within 0 to height - 1, as it is not checked.
std::uint8_t* DibRow(const TDibDescriptor& dib, int y) {
  return dib.pixels + std::size_t(DibHeight(dib) - 1 - y) * std::size_t(dib.rowBytes);
}

// Draws the picture's top left corner at the corner of the selected area. A larger picture is
// cropped, and a smaller one leaves the rest of the area unchanged.
int ReadPcxFile(const char* path, TDibDescriptor& dib) {
  const int width = DibWidth(dib), height = DibHeight(dib);
  if (!dib.pixels || !dib.header || width <= 0 || height <= 0 || dib.left < 0 || dib.top < 0 ||
      dib.left > dib.right || dib.top > dib.bottom || dib.right >= width || dib.bottom >= height)
    return kDibUnusable;
  TPcxHeader h;
  if (const int code = ReadPcxHeader(path, h); code != kPcxOk)
    return code;
  TFile file(path);
  if (!file.f)
    return kPcxCannotOpen;
  // The raw header is read again because ReadPalette needs its colours; this also leaves the file
  // at the first byte of picture data.
  std::uint8_t head[kPcxHeaderSize];
  if (std::fread(head, 1, sizeof head, file.f) != sizeof head)
    return kPcxNotSupported;

  TKind kind;
  if (!ChooseKind(h, kind))
    return kPcxNotSupported;
  // The bitmap must be of the bit count this kind writes, or rows would not fit.
  if (DibBitCount(dib) != DibBitsFor(kind))
    return kDibUnusable;

  const int rows = std::min(h.height, dib.bottom - dib.top + 1);
  const int cols = std::min(h.width, dib.right - dib.left + 1);
  std::vector<std::uint8_t> row;
  try {
    // One decoded line holds all planes with their padding. It is decoded whole even when cols is
    // smaller, or the next row would start in the wrong place.
    row.resize(std::size_t(h.bytesPerLine) * std::size_t(h.planes));
  } catch (const std::bad_alloc&) {
    return kPcxNoMemory;
  }
  TBlockReader reader(file.f);
  TRunDecoder decoder(reader);
  for (int y = 0; y < rows; ++y) {
    // The file ends before the picture does: refused rather than half read.
    if (!decoder.Decode(row.data(), row.size()))
      return kPcxNotSupported;
    ConvertRow(kind, row.data(), h.bytesPerLine, cols, dib.left, DibRow(dib, dib.top + y));
  }
  ReadPalette(file.f, head, h, kind, dib);
  return kPcxOk;
}

} // namespace ResourceManager
