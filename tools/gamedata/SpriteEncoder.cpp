/*
 * Turns index images into the bytes of a sprite definition. AddFrame encodes each image at once
 * and keeps only the resulting bytes under the frame's group, so the image is not needed
 * afterwards. Build then writes header, palette, group records and frame data, working out the
 * frame offsets from the stored sizes. EncodeFrame puts a header before the output of
 * EncodeFramePixels, where encodings 1 to 3 begin with a table of offsets to their rows or row
 * pieces.
 */
#include "tools/gamedata/SpriteEncoder.h"

#include <algorithm>

#include "foundation/RuntimeError.h"

namespace gamedata {

namespace {

// Encoding 1: segments of (index, length - 1); index 0xFF is followed by raw indices.
void EncodeRow1(const std::uint8_t* row, int width, TBytes& out) {
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < 256 && row[x + run] == row[x])
      ++run;
    // 0xFF cannot be a run because it marks raw data, and a 0 becomes a run even when single. The
    // row 5 5 5 0 9 gives 05 02, 00 00, FF 00 09.
    if (row[x] != 0xFF && (run >= 2 || row[x] == 0)) {
      PutU8(out, row[x]);
      PutU8(out, unsigned(run - 1));
      x += run;
      continue;
    }
    int raw = 1;
    // Raw data stops before a 0 or a pair of equal pixels, which the next round writes as a run.
    // Pairs of 0xFF do not stop it, as they have to stay raw.
    while (x + raw < width && raw < 256 && !(row[x + raw] == 0 || (x + raw + 1 < width && row[x + raw + 1] == row[x + raw] && row[x + raw] != 0xFF)))
      ++raw;
    PutU8(out, 0xFF);
    PutU8(out, unsigned(raw - 1));
    out.insert(out.end(), row + x, row + x + raw);
    x += raw;
  }
}

// Encodings 2 and 3: code bytes, top 3 bits the code and low 5 bits length - 1; code 7
// is followed by raw indices, codes 0 to 6 are runs of that special index.
void EncodeRow2(const std::uint8_t* row, int width, TBytes& out) {
  int x = 0;
  while (x < width) {
    // Indices 0-6 are their own code, so even a single one is a run: 40 zeros become 0x1F and
    // 0x07, for 32 and 8 pixels.
    if (row[x] < 7) {
      int run = 1;
      while (x + run < width && run < 32 && row[x + run] == row[x])
        ++run;
      PutU8(out, unsigned(row[x]) << 5 | unsigned(run - 1));
      x += run;
      continue;
    }
    int raw = 1;
    // Indices from 7 up stay raw even when they repeat: 9 9 9 gives E2 09 09 09.
    while (x + raw < width && raw < 32 && row[x + raw] >= 7)
      ++raw;
    PutU8(out, 7u << 5 | unsigned(raw - 1));
    out.insert(out.end(), row + x, row + x + raw);
    x += raw;
  }
}

} // namespace

TFrameBox TightBox(const TIndexImage& image) {
  // Each bound starts beyond the opposite edge, so the first pixel found sets all four. If right
  // is still -1 at the end, there was none.
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0)
    return TFrameBox{};
  return TFrameBox{left, top, right - left + 1, bottom - top + 1};
}

TBytes EncodeFramePixels(const TIndexImage& image, const TFrameBox& box, int encoding) {
  if (box.left < 0 || box.top < 0 || box.width < 0 || box.height < 0 || box.left + box.width > image.width ||
      box.top + box.height > image.height)
    throw TRuntimeError("frame box outside the image");
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < box.height; ++y)
    for (int x = 0; x < box.width; ++x)
      rows.push_back(image.At(box.left + x, box.top + y));
  auto row = [&](int y) { return rows.data() + std::size_t(y) * std::size_t(box.width); };

  TBytes out;
  switch (encoding) {
  case 0:
    return rows;
  case 1: {
    // The offsets count from the start of this table, so its room is taken first and each slot
    // filled as its row begins: with 3 rows the first offset is 12.
    out.resize(4 * std::size_t(box.height), 0);
    for (int y = 0; y < box.height; ++y) {
      SetU32(out, 4 * std::size_t(y), std::uint32_t(out.size()));
      EncodeRow1(row(y), box.width, out);
    }
    return out;
  }
  case 2:
  case 3: {
    if (encoding == 3 && box.width % 32 != 0)
      throw TRuntimeError("encoding 3 needs a width that is a multiple of 32");
    // Encoding 3 cuts a row into pieces of 32 pixels, each with its own offset, and no run crosses
    // a piece. Width 64 and height 2 give 4 offsets, 8 bytes.
    const int segments = encoding == 3 ? box.width / 32 : 1;
    const int span = encoding == 3 ? 32 : box.width;
    out.resize(2 * std::size_t(segments) * std::size_t(box.height), 0);
    for (int y = 0; y < box.height; ++y)
      for (int s = 0; s < segments; ++s) {
        // The start of a piece must fit its 16-bit slot, so the size is checked before the offset
        // is stored.
        if (out.size() > 0xFFFF)
          throw TRuntimeError("frame data too large for 16-bit offsets");
        SetU16(out, 2 * (std::size_t(y) * std::size_t(segments) + std::size_t(s)), unsigned(out.size()));
        EncodeRow2(row(y) + s * span, span, out);
      }
    return out;
  }
  default:
    throw TRuntimeError("unknown frame encoding");
  }
}

TBytes EncodeFrame(const TIndexImage& image, const TFrameBox& box, int encoding) {
  const TBytes pixels = EncodeFramePixels(image, box, encoding);
  TBytes out;
  // The size counts the pixel data alone, without this header.
  PutU32(out, std::uint32_t(pixels.size()));
  PutU32(out, std::uint32_t(encoding));
  PutU32(out, std::uint32_t(image.width));
  PutU32(out, std::uint32_t(image.height));
  PutU32(out, std::uint32_t(box.width));
  PutU32(out, std::uint32_t(box.height));
  PutU32(out, std::uint32_t(box.left));
  PutU32(out, std::uint32_t(box.top));
  PutBytes(out, pixels);
  return out;
}

TDefWriter::TDefWriter(int type, int width, int height, const TRgbPalette& palette)
    : m_type(type), m_width(width), m_height(height), m_palette(palette) {}

void TDefWriter::AddFrame(int group, const std::string& name, const TIndexImage& image, int encoding,
                          std::optional<TFrameBox> box) {
  // Build writes names into fields of 13 bytes, which leaves at least one byte over.
  if (name.empty() || name.size() > 12)
    throw TRuntimeError("frame name must have 1 to 12 characters: " + name);
  auto it = std::find_if(m_groups.begin(), m_groups.end(), [group](const TGroup& g) { return g.number == group; });
  if (it == m_groups.end()) {
    m_groups.push_back(TGroup{group, {}});
    // Adding a group can move the vector's storage, so the iterator is taken anew.
    it = m_groups.end() - 1;
  }
  it->frames.push_back(TFrame{name, EncodeFrame(image, box ? *box : TightBox(image), encoding)});
}

TBytes TDefWriter::Build() const {
  TBytes out;
  PutU32(out, std::uint32_t(m_type));
  PutU32(out, std::uint32_t(m_width));
  PutU32(out, std::uint32_t(m_height));
  PutU32(out, std::uint32_t(m_groups.size()));
  PutBytes(out, PaletteBytes(m_palette));

  // The first frame's data begins after all records. A group takes 16 bytes plus 17 per frame, 13
  // for the name and 4 for the offset: two frames make 50.
  std::size_t records = out.size();
  for (const TGroup& g : m_groups)
    records += 16 + 17 * g.frames.size();
  std::size_t data = records;
  for (const TGroup& g : m_groups) {
    PutU32(out, std::uint32_t(g.number));
    PutU32(out, std::uint32_t(g.frames.size()));
    PutU32(out, 0);
    PutU32(out, 0);
    for (const TFrame& f : g.frames)
      PutName(out, f.name, 13);
    // Offsets count from the start of the definition and hold only while the last loop writes the
    // frames in this same order.
    for (const TFrame& f : g.frames) {
      PutU32(out, std::uint32_t(data));
      data += f.encoded.size();
    }
  }
  for (const TGroup& g : m_groups)
    for (const TFrame& f : g.frames)
      PutBytes(out, f.encoded);
  return out;
}

} // namespace gamedata
