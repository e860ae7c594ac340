// PCX pictures: files written by ImageMagick decode to their source picture, and every
// plane/bit kind, run rule and damaged file behaves as it should.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <utility>

#include "ResourceTestSupport.h"
#include "tools/gamedata/PcxWriter.h"
#include "tools/gamedata/Random.h"

using namespace ResourceManager;
using gamedata::TBytes;

namespace {

using TRgbImage = std::vector<std::array<std::uint8_t, 3>>;

// The test below asserts that this program can be run, so a machine without it gets a failure and
// not a silent skip.
const char* const kConvert = "/usr/bin/convert";

// The colour of every pixel of a DIB, rows from the top.
TRgbImage DibColours(const TDibDescriptor& dib) {
  TRgbImage out;
  const int bits = DibBitCount(dib);
  for (int y = 0; y < DibHeight(dib); ++y) {
    const std::uint8_t* row = DibRow(dib, y);
    for (int x = 0; x < DibWidth(dib); ++x) {
      if (bits == 24) {
        // A 24-bit row stores blue, green, red; the order is turned round so that results compare
        // directly with RGB sources.
        out.push_back({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        continue;
      }
      // Any depth other than 24 and 8 is read as 1 bit, with the leftmost pixel in the top bit: x
      // = 10 is byte 1 shifted right by 5.
      const int index = bits == 8 ? row[x] : row[x >> 3] >> (7 - (x & 7)) & 1;
      // A palette entry takes four bytes, blue first, and the fourth is not looked at.
      const std::uint8_t* e = dib.palette + 4 * index;
      out.push_back({e[2], e[1], e[0]});
    }
  }
  return out;
}

// Holds what one read gave. The vectors stay empty unless code is kPcxOk, and tests of damaged
// files rely on that.
struct TReadPicture {
  int code;
  TPcxHeader header;
  TRgbImage colours;
  std::vector<int> indices; // 8-bit DIBs only
  std::vector<std::array<std::uint8_t, 3>> palette;
};

// Goes the way a caller has to: the header gives the size and depth, a bitmap is created to match,
// and the file is then read into it. The early returns come before there is a bitmap to free; from
// the read onward, success and failure both reach FreeDib.
TReadPicture ReadPicture(const std::string& path) {
  TReadPicture r{};
  r.code = ReadPcxHeader(path.c_str(), r.header);
  if (r.code != kPcxOk)
    return r;
  TDibDescriptor dib;
  // The depth comes from the reader's own bitCount and not from the file's bits and planes, so
  // each test also checks that the two calls agree.
  r.code = CreateDib(dib, r.header.width, r.header.height, r.header.bitCount);
  if (r.code != kPcxOk)
    return r;
  r.code = ReadPcxFile(path.c_str(), dib);
  if (r.code == kPcxOk) {
    r.colours = DibColours(dib);
    if (DibBitCount(dib) == 8)
      for (int y = 0; y < r.header.height; ++y)
        for (int x = 0; x < r.header.width; ++x)
          r.indices.push_back(DibRow(dib, y)[x]);
    // A 24-bit bitmap has zero colours, so its palette list stays empty.
    for (int i = 0; i < dib.colors; ++i)
      r.palette.push_back({dib.palette[4 * i + 2], dib.palette[4 * i + 1], dib.palette[4 * i]});
  }
  FreeDib(dib);
  return r;
}

// Writes a binary PPM: a text head, then three raw bytes a pixel from the top row down, the same
// order DibColours returns. The caller must pass width times height pixels, as nothing here checks
// it.
void WritePpm(const std::string& path, int width, int height, const TRgbImage& pixels) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  for (const auto& p : pixels)
    out.write(reinterpret_cast<const char*>(p.data()), 3);
}

// Returns the status of std::system, where 0 means success. The error text of the command is
// thrown away, so a failing case shows only that status.
int Shell(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str());
}

// The files come from an encoder that shares no code with the gamedata writer, so a layout mistake
// made alike in that writer and the reader would still show here.
TEST(PcxFromImageMagick, DecodesToTheSourcePictureAndPalette) {
  ASSERT_EQ(access(kConvert, X_OK), 0) << "ImageMagick is a build dependency";
  qvtest::TTempDir dir;
  struct Case {
    int width, height, colours;
    const char* type;
    // The number of planes expected in the file: a paletted picture has one plane of indices, a
    // true-colour one has three.
    int planes;
  } cases[] = {{37, 23, 50, "Palette", 1}, {3, 2, 6, "Palette", 1}, {1, 5, 2, "Palette", 1},
               {64, 9, 200, "Palette", 1}, {11, 7, 9, "TrueColor", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " " << c.type);
    // A few distinct colours laid out in a pattern.
    gamedata::TRandom random(std::uint32_t(c.width * 31 + c.height));
    // Blue is 255 - i and there are at most 200 colours, so no two swatches are equal, even though
    // red wraps round past i = 51 and green is random.
    std::vector<std::array<std::uint8_t, 3>> swatch;
    for (int i = 0; i < c.colours; ++i)
      swatch.push_back({std::uint8_t(i * 5), std::uint8_t(random.Next()), std::uint8_t(255 - i)});
    TRgbImage source;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        source.push_back(swatch[std::size_t((x * 7 + y * 3 + (x * y) % 5) % c.colours)]);
    WritePpm(dir.File("in.ppm"), c.width, c.height, source);
    ASSERT_EQ(Shell(std::string(kConvert) + " " + dir.File("in.ppm") + " " + dir.File("in.png")), 0);
    // The "pcx:" prefix names the output format, and -type decides between one plane with a
    // palette and three planes.
    ASSERT_EQ(Shell(std::string(kConvert) + " " + dir.File("in.png") + " -type " + c.type + " pcx:" +
                  dir.File("out.pcx")),
              0);

    const TReadPicture read = ReadPicture(dir.File("out.pcx"));
    ASSERT_EQ(read.code, kPcxOk);
    EXPECT_EQ(read.header.planes, c.planes);
    EXPECT_EQ(read.header.width, c.width);
    EXPECT_EQ(read.colours, source);
    // The resource check below goes through an index and a palette, which only the one-plane files
    // have.
    if (c.planes != 1)
      continue;

    // The same file as a loose picture resource.
    SetDataDirectory((dir.Path() + "/").c_str());
    std::unique_ptr<Bitmap816> picture(LoadBitmap816FromPcx("out.pcx", dir.File("out.pcx").c_str()));
    ASSERT_EQ(picture->GetWidth(), c.width);
    ASSERT_EQ(picture->GetHeight(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Colours are compared and not indices, because the encoder is free to order its palette
        // as it likes.
        const auto& rgb = source[std::size_t(y * c.width + x)];
        ASSERT_EQ(picture->GetPalette16().colors[picture->GetIndex(x, y)], ConvertColor(rgb[0], rgb[1], rgb[2]));
      }
  }
}

// Scan lines for the other kinds, built from an index picture.
TBytes PlanarLines(const std::vector<int>& indices, int width, int height, int bits, int planes, int bpl) {
  // Each row takes one line of bpl bytes for every plane, plane 0 first. The buffer starts at zero
  // because the 1-bit and 4-bit kinds only add bits to it, and because the padding after the last
  // pixel must be clear.
  TBytes lines(std::size_t(bpl * planes * height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int index = indices[std::size_t(y * width + x)];
      for (int p = 0; p < planes; ++p) {
        std::uint8_t* line = &lines[std::size_t((y * planes + p) * bpl)];
        // With 1 bit, plane p holds bit p of the index, so index 5 sets its pixel in planes 0 and
        // 2. With 4 bits, the even pixel takes the high half of the byte. With 8 bits, the index
        // is the byte.
        if (bits == 1)
          line[x >> 3] |= std::uint8_t((index >> p & 1) << (7 - (x & 7)));
        else if (bits == 4)
          line[x >> 1] |= std::uint8_t(index << ((x & 1) ? 0 : 4));
        else
          line[x] = std::uint8_t(index);
      }
    }
  return lines;
}

TEST(PcxKinds, EveryPlaneAndBitKindDecodesWithItsPalette) {
  qvtest::TTempDir dir;
  // Thirteen is no multiple of 8 or 2, so each 1-bit and 4-bit line ends in a partly filled byte.
  const int width = 13, height = 3;
  std::vector<int> indices;
  // Steps of 5 modulo 16 pass through all sixteen indices (0, 5, 10, 15, 4 and so on), so the 39
  // pixels use every header colour.
  for (int i = 0; i < width * height; ++i)
    indices.push_back(i * 5 % 16);
  std::array<std::uint8_t, 48> header{};
  // The bytes fall from 200 to 59 without repeating, so a wrong entry or a swapped channel changes
  // the colour. Entry 1 is (191, 188, 185).
  for (int i = 0; i < 48; ++i)
    header[std::size_t(i)] = std::uint8_t(200 - i * 3);
  const auto tail = gamedata::MakeTestPalette(12);
  // The sixteen standard EGA colours. Index 6 is brown, (168, 84, 0), and breaks the regular
  // pattern of its neighbours, so the table cannot be replaced by a simple formula on the index
  // bits.
  const auto ega = [](int i) {
    const std::uint8_t colours[16][3] = {{0, 0, 0},     {0, 0, 168},    {0, 168, 0},    {0, 168, 168},
                                         {168, 0, 0},   {168, 0, 168},  {168, 84, 0},   {168, 168, 168},
                                         {84, 84, 84},  {84, 84, 252},  {84, 252, 84},  {84, 252, 252},
                                         {252, 84, 84}, {252, 84, 252}, {252, 252, 84}, {252, 252, 252}};
    return std::array<std::uint8_t, 3>{colours[i][0], colours[i][1], colours[i][2]};
  };

  struct Case {
    const char* what;
    int bits, planes, version;
    bool withTail;
    // The byte in front of the palette at the end of the file. The reader takes that palette only
    // when this is 12; the case with 11 has the same colours there and must ignore them.
    std::uint8_t marker;
    int mask;                               // index bits the kind keeps
    // Gives the expected colour for an index already cut down by mask. The lambdas hold header and
    // tail by reference, so both must outlive the table.
    std::function<std::array<std::uint8_t, 3>(int)> colour;
  } cases[] = {
      {"8 bits with the palette at the end", 8, 1, 5, true, 12, 15,
       [&](int i) { return tail[std::size_t(i)]; }},
      {"8 bits without the marker: header colours", 8, 1, 5, true, 11, 15,
       [&](int i) { return std::array<std::uint8_t, 3>{header[3 * i], header[3 * i + 1], header[3 * i + 2]}; }},
      {"8 bits, too short for a palette at the end: header colours", 8, 1, 5, false, 12, 15,
       [&](int i) { return std::array<std::uint8_t, 3>{header[3 * i], header[3 * i + 1], header[3 * i + 2]}; }},
      {"4 bits in one plane", 4, 1, 5, false, 12, 15,
       [&](int i) { return std::array<std::uint8_t, 3>{header[3 * i], header[3 * i + 1], header[3 * i + 2]}; }},
      {"4 planes of 1 bit", 1, 4, 2, false, 12, 15,
       [&](int i) { return std::array<std::uint8_t, 3>{header[3 * i], header[3 * i + 1], header[3 * i + 2]}; }},
      {"1 bit", 1, 1, 5, false, 12, 1,
       [&](int i) { return std::array<std::uint8_t, 3>{header[3 * i], header[3 * i + 1], header[3 * i + 2]}; }},
      {"version 3: no palette, EGA colours", 4, 1, 3, false, 12, 15,
       ega},
      {"version 3, 4 planes of 1 bit: EGA colours", 1, 4, 3, false, 12, 15,
       ega},
      {"version 3 1 bit: grey ramp", 1, 1, 3, false, 12, 1,
       [](int i) { return std::array<std::uint8_t, 3>{std::uint8_t(255 * i), std::uint8_t(255 * i), std::uint8_t(255 * i)}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gamedata::TPcxLayout layout;
    layout.version = c.version;
    layout.bitsPerPixel = c.bits;
    layout.planes = c.planes;
    layout.width = width;
    layout.height = height;
    layout.headerPalette = header;
    if (c.withTail)
      layout.tailPalette = tail;
    layout.tailMarker = c.marker;
    // A 1-bit kind can store only the lowest bit of an index: 5 is kept as 1 and 10 as 0. The
    // expected colours are looked up from these cut values.
    std::vector<int> kept;
    for (int i : indices)
      kept.push_back(i & c.mask);
    // The lines are built with the length the writer will put in the header; another length would
    // shift every row after the first.
    const int bpl = gamedata::PcxBytesPerLine(layout);
    gamedata::WriteFile(dir.File("k.pcx"), gamedata::WritePcx(layout, PlanarLines(kept, width, height, c.bits, c.planes, bpl)));

    const TReadPicture read = ReadPicture(dir.File("k.pcx"));
    ASSERT_EQ(read.code, kPcxOk);
    // The sizes are compared first because the loop indexes both lists by the same counter.
    ASSERT_EQ(read.colours.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
      ASSERT_EQ(read.colours[i], c.colour(kept[i])) << i;
    // The pixels use indices up to 15 only, so comparing them could not show a palette that was
    // read short.
    if (c.withTail && c.marker == 12) { // the whole of the palette at the end, the last entry too
      EXPECT_EQ(read.palette[255], tail[255]);
    }
    // Entry i of the ramp is (i, i, i), so the header colours may replace entries 0 to 15 and
    // nothing after them.
    if (c.marker != 12) { // the entries past the header's 16 keep the grey ramp
      EXPECT_EQ(read.palette[16], (std::array<std::uint8_t, 3>{16, 16, 16}));
      EXPECT_EQ(read.palette[200], (std::array<std::uint8_t, 3>{200, 200, 200}));
    }
  }
}

TEST(PcxKinds, TwoEqualColoursCountAsNoPaletteAndThreePlanesInterleave) {
  qvtest::TTempDir dir;
  gamedata::TPcxLayout mono;
  mono.bitsPerPixel = 1;
  mono.width = 8;
  mono.height = 1;
  // The first two entries are equal, which would make both pixel values look alike. The reader
  // then uses black for 0 and white for 1; the third entry differs but plays no part in a 1-bit
  // picture.
  mono.headerPalette = {1, 2, 3, 1, 2, 3, 9, 9, 9};
  // 0x81 sets pixels 0 and 7. The second byte only pads the line to an even length.
  gamedata::WriteFile(dir.File("m.pcx"), gamedata::WritePcx(mono, TBytes{0x81, 0}));
  TReadPicture read = ReadPicture(dir.File("m.pcx"));
  ASSERT_EQ(read.code, kPcxOk);
  EXPECT_EQ(read.colours[0], (std::array<std::uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(read.colours[1], (std::array<std::uint8_t, 3>{0, 0, 0}));
  // Read into a bitmap that holds another picture's colours, it gets the grey ramp
  // again rather than keeping them.
  gamedata::TPcxLayout coloured = mono;
  coloured.headerPalette = {10, 20, 30, 10, 20, 31};  // differing in blue only
  gamedata::WriteFile(dir.File("c.pcx"), gamedata::WritePcx(coloured, TBytes{0x81, 0}));
  TDibDescriptor dib;
  // This one bitmap takes both reads below with no new creation between them, so the palette the
  // first file leaves behind is there when the second is read.
  ASSERT_EQ(CreateDib(dib, 8, 1, 1), kPcxOk);
  ASSERT_EQ(ReadPcxFile(dir.File("c.pcx").c_str(), dib), kPcxOk);
  // Proves that the first read did change the palette; without it the next checks could pass on
  // the ramp from creation.
  ASSERT_EQ(DibColours(dib)[0], (std::array<std::uint8_t, 3>{10, 20, 31}));
  ASSERT_EQ(ReadPcxFile(dir.File("m.pcx").c_str(), dib), kPcxOk);
  EXPECT_EQ(DibColours(dib)[0], (std::array<std::uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(DibColours(dib)[1], (std::array<std::uint8_t, 3>{0, 0, 0}));
  FreeDib(dib);

  // A 1-bit row as wide as its line and the bitmap's row: every bit lands, none past them.
  mono.width = 32;
  mono.height = 2;
  // The first four bytes set pixels 0 and 31 of the top row. The last four set all of the second
  // row but pixel 31, so both edges are tried set and clear.
  gamedata::WriteFile(dir.File("m32.pcx"), gamedata::WritePcx(mono, TBytes{0x80, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE}));
  read = ReadPicture(dir.File("m32.pcx"));
  ASSERT_EQ(read.code, kPcxOk);
  ASSERT_EQ(read.colours.size(), 64u);
  const std::array<std::uint8_t, 3> white{255, 255, 255}, black{0, 0, 0};
  for (std::size_t x = 0; x < 32; ++x) {
    EXPECT_EQ(read.colours[x], x == 0 || x == 31 ? white : black) << x;
    // The colours lie in one list, so the second row starts at element 32.
    EXPECT_EQ(read.colours[32 + x], x == 31 ? black : white) << x;
  }
  // A 1-bit picture narrower than its bitmap: each bit lands in its own byte, and the
  // bits past the picture stay clear.
  mono.width = 12;
  // Pixel 11, the last of a row, is bit 7 - 3 = 4 of byte 1, hence 0x10. In the second row 0x80 in
  // byte 1 is pixel 8, the first after the byte border.
  gamedata::WriteFile(dir.File("m12.pcx"), gamedata::WritePcx(mono, TBytes{0xFF, 0x10, 0x00, 0x80}));
  TDibDescriptor wide;
  ASSERT_EQ(CreateDib(wide, 16, 2, 1), kPcxOk);
  ASSERT_EQ(ReadPcxFile(dir.File("m12.pcx").c_str(), wide), kPcxOk);
  EXPECT_EQ(DibRow(wide, 0)[0], 0xFF);
  EXPECT_EQ(DibRow(wide, 0)[1], 0x10);
  EXPECT_EQ(DibRow(wide, 1)[0], 0x00);
  EXPECT_EQ(DibRow(wide, 1)[1], 0x80);
  FreeDib(wide);

  gamedata::TPcxLayout rgb;
  rgb.planes = 3;
  rgb.width = 2;
  rgb.height = 1;
  // With two bytes a line, the red line is 1, 2, the green 3, 4 and the blue 5, 6. The first pixel
  // takes the first byte of each: (1, 3, 5).
  gamedata::WriteFile(dir.File("rgb.pcx"), gamedata::WritePcx(rgb, TBytes{1, 2, 3, 4, 5, 6}));
  read = ReadPicture(dir.File("rgb.pcx"));
  ASSERT_EQ(read.code, kPcxOk);
  EXPECT_EQ(read.colours, (TRgbImage{{1, 3, 5}, {2, 4, 6}}));
}

// A picture as wide as its bitmap's rows (16 pixels, no padding): the last pixel of
// each row lands and nothing is written past the row or read past the scan line.
TEST(PcxKinds, RowsAsWideAsTheBitmapFillItExactly) {
  qvtest::TTempDir dir;
  const int width = 16, height = 2;
  std::array<std::uint8_t, 48> header{};
  for (int i = 0; i < 48; ++i)
    header[std::size_t(i)] = std::uint8_t(10 + i * 5);
  std::vector<int> indices;
  // Steps of 7 give every index once in each row of 16. Both rows end in 12, which is not zero, so
  // a last pixel that was dropped would not pass for a cleared one.
  for (int i = 0; i < width * height; ++i)
    indices.push_back((i * 7 + 3) % 16);
  for (const auto& [bits, planes] : {std::pair{4, 1}, std::pair{1, 4}}) {
    SCOPED_TRACE(testing::Message() << bits << " bits x " << planes << " planes");
    gamedata::TPcxLayout layout;
    layout.bitsPerPixel = bits;
    layout.planes = planes;
    layout.width = width;
    layout.height = height;
    layout.headerPalette = header;
    // A row needs 8 bytes in one 4-bit plane but only 2 in each of four 1-bit planes, so the
    // length has to be worked out for each kind.
    const int bpl = gamedata::PcxBytesPerLine(layout);
    gamedata::WriteFile(dir.File("w.pcx"), gamedata::WritePcx(layout, PlanarLines(indices, width, height, bits, planes, bpl)));
    const TReadPicture read = ReadPicture(dir.File("w.pcx"));
    ASSERT_EQ(read.code, kPcxOk);
    // Both kinds decode to 8-bit indices, so one source list serves for both.
    ASSERT_EQ(read.indices, indices);
  }
}

// 8-bit pictures of 4 x 2 with hand-made run-length data.
TEST(PcxRuns, RunRuleAndRunsAcrossRows) {
  qvtest::TTempDir dir;
  struct Case {
    const char* what;
    // A byte with its two top bits set is a count in the low six bits, and the next byte is the
    // value: 0xC5, 6 is five sixes. 0xC0 would be a count of zero and stands for itself, while a
    // pixel of 0xC5 has to be written as 0xC1, 0xC5. A run of 63 fills the eight pixels, and the
    // rest of it is dropped.
    TBytes body;
    // Empty for a file that is refused, since ReadPicture gives no pixels then, not even those
    // decoded before the data ended.
    std::vector<int> indices;
    int code;
  } cases[] = {
      {"192 is a literal", {0xC0, 1, 2, 3, 0xC1, 0xC5, 7, 8, 9}, {192, 1, 2, 3, 0xC5, 7, 8, 9}, kPcxOk},
      {"a run continues on the next row", {1, 0xC5, 6, 8, 9}, {1, 6, 6, 6, 6, 6, 8, 9}, kPcxOk},
      {"a run of 63", {0xFF, 4}, {4, 4, 4, 4, 4, 4, 4, 4}, kPcxOk},
      {"data ends early", {1, 2, 3, 4, 5}, {}, kPcxNotSupported},
      {"data ends inside a run", {1, 2, 3, 4, 5, 6, 7, 0xC2}, {}, kPcxNotSupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gamedata::TPcxLayout layout;
    // Version 3 means a file without a palette, so the hand-made body can end the file with
    // nothing behind it.
    layout.version = 3;
    layout.width = 4;
    layout.height = 2;
    // The writer is used only for a valid header. The cut to 128 bytes removes its own pixel data
    // to make room for the body of the case.
    TBytes file = gamedata::WritePcx(layout, TBytes(8, 0));
    file.resize(128);
    file.insert(file.end(), c.body.begin(), c.body.end());
    gamedata::WriteFile(dir.File("r.pcx"), file);
    const TReadPicture read = ReadPicture(dir.File("r.pcx"));
    EXPECT_EQ(read.code, c.code);
    EXPECT_EQ(read.indices, c.indices);
  }
}

// A picture whose run-length data is longer than one read of the file (65,540 bytes):
// it is read in several blocks and decodes whole.
TEST(PcxRuns, APictureLongerThanOneReadDecodesWhole) {
  qvtest::TTempDir dir;
  gamedata::TIndexImage image(320, 240);
  // Neighbours differ, so no long runs form. Values up to 190 take one byte; 200 has both top bits
  // set and takes two. A row has 36 of those and 284 others, 356 bytes, and 240 rows make 85,440,
  // more than one read.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)  // literals mostly, a run now and then
      image.At(x, y) = std::uint8_t(x % 9 == 0 ? 200 : (x * 7 + y * 13) % 191);
  gamedata::WriteFile(dir.File("big.pcx"), gamedata::WritePcx8(image, gamedata::MakeGreyPalette()));
  const TReadPicture read = ReadPicture(dir.File("big.pcx"));
  ASSERT_EQ(read.code, kPcxOk);
  ASSERT_EQ(read.indices.size(), image.pixels.size());
  EXPECT_TRUE(std::equal(read.indices.begin(), read.indices.end(), image.pixels.begin()));

  // A read that brings a single byte, the file's last, is data too.
  gamedata::TPcxLayout one;
  one.version = 3;
  one.width = one.height = 1;
  // An unpadded line of one byte makes the single pixel the last byte of a 129-byte file.
  one.bytesPerLine = 1;
  TBytes file = gamedata::WritePcx(one, TBytes{7});
  file.resize(128);
  file.push_back(7);
  gamedata::WriteFile(dir.File("one.pcx"), file);
  EXPECT_EQ(ReadPicture(dir.File("one.pcx")).indices, std::vector<int>{7});
}

TEST(PcxHeaders, FilesThatAreNotReadablePcxAreRefused) {
  qvtest::TTempDir dir;
  // Five by four gives a right edge of 4 and a bottom edge of 3, so a left of 5 or a top of 4
  // below is too large by just one.
  gamedata::TIndexImage image(5, 4);
  const TBytes good = gamedata::WritePcx8(image, gamedata::MakeGreyPalette());
  struct Case {
    const char* what;
    // Changes the good file in one respect. The offsets are those of the PCX header: left, top,
    // right and bottom at 4, 6, 8 and 10, planes at 65, bytes per line at 66.
    std::function<void(TBytes&)> damage;
    int code;
  } cases[] = {
      {"sound", [](TBytes&) {}, kPcxOk},
      {"maker", [](TBytes& b) { b[0] = 11; }, kPcxNotSupported},
      {"encoding", [](TBytes& b) { b[2] = 0; }, kPcxNotSupported},
      {"short header", [](TBytes& b) { b.resize(100); }, kPcxNotSupported},
      {"right before left", [](TBytes& b) { gamedata::SetU16(b, 4, 9); }, kPcxNotSupported},
      {"right one before left", [](TBytes& b) { gamedata::SetU16(b, 4, 5); }, kPcxNotSupported},
      {"bottom one before top", [](TBytes& b) { gamedata::SetU16(b, 6, 4); }, kPcxNotSupported},
      {"line shorter than a row", [](TBytes& b) { gamedata::SetU16(b, 66, 4); }, kPcxNotSupported},
      {"line one byte shorter than a row of 9", [](TBytes& b) {
         // A right edge of 8 makes the row 9 pixels wide, one more than the 8 bytes of its line.
         gamedata::SetU16(b, 8, 8);
         gamedata::SetU16(b, 66, 8);
       }, kPcxNotSupported},
      {"no planes", [](TBytes& b) { b[65] = 0; }, kPcxNotSupported},
      {"more picture than the file can hold", [](TBytes& b) {
         // The line length is raised along with the sides, so the row check is met and only the
         // bound on the size of the whole picture can refuse the file.
         gamedata::SetU16(b, 8, 0xFFFE);
         gamedata::SetU16(b, 10, 0xFFFE);
         gamedata::SetU16(b, 66, 0xFFFF);
       }, kPcxNotSupported},
      // Two bytes of the file give at most 63 of the picture; 32 per byte is the bound.
      {"exactly as much picture as the file can hold", [](TBytes& b) {
         // With 8 bytes a row and 32 allowed for each file byte after the header, there may be 4
         // rows a byte. For 100 bytes that is 400 rows and a bottom edge of 399.
         gamedata::SetU16(b, 66, 8);
         gamedata::SetU16(b, 10, std::uint16_t(4 * (b.size() - 128) - 1));
       }, kPcxOk},
      {"a row more than the file can hold", [](TBytes& b) {
         gamedata::SetU16(b, 66, 8);
         // The bottom edge is inclusive, so leaving out the - 1 adds exactly one row.
         gamedata::SetU16(b, 10, std::uint16_t(4 * (b.size() - 128)));
       }, kPcxNotSupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a fresh copy, so no damage carries over to the next.
    TBytes bytes = good;
    c.damage(bytes);
    gamedata::WriteFile(dir.File("h.pcx"), bytes);
    TPcxHeader header;
    EXPECT_EQ(ReadPcxHeader(dir.File("h.pcx").c_str(), header), c.code);
  }
  TPcxHeader header;
  EXPECT_EQ(ReadPcxHeader(dir.File("none.pcx").c_str(), header), kPcxCannotOpen);
  // A path that exists but is a directory gives another code than a missing file.
  EXPECT_EQ(ReadPcxHeader(dir.Path().c_str(), header), kPcxNotSupported);

  // Kinds the reader has no conversion for.
  gamedata::TPcxLayout twoBits;
  twoBits.bitsPerPixel = 2;
  twoBits.width = 4;
  twoBits.height = 1;
  gamedata::WriteFile(dir.File("2.pcx"), gamedata::WritePcx(twoBits, TBytes(2, 0)));
  // The header alone is accepted; a kind without a conversion is turned down only when the pixels
  // are read.
  ASSERT_EQ(ReadPcxHeader(dir.File("2.pcx").c_str(), header), kPcxOk);
  TDibDescriptor dib;
  ASSERT_EQ(CreateDib(dib, 4, 1, 8), kPcxOk);
  EXPECT_EQ(ReadPcxFile(dir.File("2.pcx").c_str(), dib), kPcxNotSupported);
  EXPECT_EQ(ReadPcxFile(dir.File("none.pcx").c_str(), dib), kPcxCannotOpen);
  FreeDib(dib);
  // Kinds the reader has no conversion for, whatever bitmap they are read into.
  for (const auto& [bits, planes] : {std::pair{1, 2}, std::pair{8, 4}, std::pair{4, 3}}) {
    SCOPED_TRACE(testing::Message() << bits << " bits x " << planes << " planes");
    gamedata::TPcxLayout odd;
    odd.bitsPerPixel = bits;
    odd.planes = planes;
    odd.width = 4;
    odd.height = 1;
    gamedata::WriteFile(dir.File("odd.pcx"), gamedata::WritePcx(odd, TBytes(std::size_t(gamedata::PcxBytesPerLine(odd) * planes), 0)));
    ASSERT_EQ(ReadPcxHeader(dir.File("odd.pcx").c_str(), header), kPcxOk);
    // These are the three depths CreateDib stores, as a request for 4 bits becomes 8. A mere
    // mismatch of depth would give kDibUnusable, so the code expected here shows that the kind
    // itself is refused.
    for (int dibBits : {1, 8, 24}) {
      TDibDescriptor dib;
      ASSERT_EQ(CreateDib(dib, 4, 1, dibBits), kPcxOk);
      EXPECT_EQ(ReadPcxFile(dir.File("odd.pcx").c_str(), dib), kPcxNotSupported) << dibBits;
      FreeDib(dib);
    }
  }

  // The picture's window need not start at 0: its size is what it spans.
  TBytes moved = good;
  // Both edges count: 3 to 7 is five columns and 2 to 5 is four rows, the same size as the unmoved
  // picture.
  gamedata::SetU16(moved, 4, 3);
  gamedata::SetU16(moved, 6, 2);
  gamedata::SetU16(moved, 8, 7);
  gamedata::SetU16(moved, 10, 5);
  gamedata::WriteFile(dir.File("moved.pcx"), moved);
  ASSERT_EQ(ReadPcxHeader(dir.File("moved.pcx").c_str(), header), kPcxOk);
  EXPECT_EQ(header.width, 5);
  EXPECT_EQ(header.height, 4);
}

TEST(Dib, CreationCodesLayoutAndGreyRamp) {
  struct Case {
    int width, height, bits;
    // Rows are padded to four bytes: 3 pixels of 24 bits take 9 and become 12, and 33 pixels of 1
    // bit take 5 and become 8. The width 0x01020304 has four different bytes, so a mixed-up byte
    // order would show; its 2,113,633 bytes become 2,113,636.
    int code, rowBytes, colours, storedBits;
  } cases[] = {
      {0, 5, 8, kDibZeroSize, 0, 0, 0}, {5, 0, 8, kDibZeroSize, 0, 0, 0}, {-3, 5, 8, kDibZeroSize, 0, 0, 0},
      {3, 3, 2, kDibBadBitCount, 0, 0, 0}, {3, 3, 16, kDibBadBitCount, 0, 0, 0},
      {3, 2, 8, kPcxOk, 4, 256, 8},     {4, 2, 8, kPcxOk, 4, 256, 8},      {3, 2, 4, kPcxOk, 4, 256, 8},      {1, 1, 24, kPcxOk, 4, 0, 24},
      {3, 1, 24, kPcxOk, 12, 0, 24},    {33, 1, 1, kPcxOk, 8, 2, 1},       {65535, 65535, 24, kPcxNoMemory, 0, 0, 0},
      {0x01020304, 1, 1, kPcxOk, 2113636, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bits);
    TDibDescriptor dib;
    dib.left = dib.top = 1;  // a descriptor used before: creation selects the whole picture
    ASSERT_EQ(CreateDib(dib, c.width, c.height, c.bits), c.code);
    // A refused creation has no layout to compare, and the zeros in those cases are only fillers.
    if (c.code != kPcxOk)
      continue;
    EXPECT_EQ(DibWidth(dib), c.width);
    EXPECT_EQ(DibHeight(dib), c.height);
    EXPECT_EQ(dib.left, 0);
    EXPECT_EQ(dib.top, 0);
    EXPECT_EQ(dib.bottom, c.height - 1);
    EXPECT_EQ(dib.rowBytes, c.rowBytes);
    EXPECT_EQ(dib.colors, c.colours);
    EXPECT_EQ(DibBitCount(dib), c.storedBits);
    EXPECT_EQ(dib.right, c.width - 1);
    // Entry 1 starts at byte 4, so in a two-colour palette this is the first byte of white.
    if (c.colours == 2) {
      EXPECT_EQ(dib.palette[4], 255);
    }
    if (c.colours == 256) {
      EXPECT_EQ(dib.palette[4 * 77 + 1], 77);
    }
    FreeDib(dib);
    EXPECT_EQ(dib.header, nullptr);
    // A freed descriptor has no picture to measure.
    EXPECT_EQ(DibWidth(dib), 0);
    EXPECT_EQ(DibHeight(dib), 0);
    EXPECT_EQ(DibBitCount(dib), 0);
  }
}

TEST(Dib, ReadingNeedsAUsableDescriptorAndFillsTheSelectedArea) {
  qvtest::TTempDir dir;
  gamedata::TIndexImage image(2, 2);
  image.pixels = {1, 2, 3, 4};
  gamedata::WriteFile(dir.File("p.pcx"), gamedata::WritePcx8(image, gamedata::MakeGreyPalette()));
  const std::string path = dir.File("p.pcx");

  TDibDescriptor none;
  // A descriptor that was never given a bitmap is refused with a code and is not followed.
  EXPECT_EQ(ReadPcxFile(path.c_str(), none), kDibUnusable);
  TDibDescriptor wrongBits;
  // The file is 8-bit with one plane, so a 24-bit bitmap does not match it.
  ASSERT_EQ(CreateDib(wrongBits, 2, 2, 24), kPcxOk);
  EXPECT_EQ(ReadPcxFile(path.c_str(), wrongBits), kDibUnusable);
  FreeDib(wrongBits);

  TDibDescriptor dib;
  ASSERT_EQ(CreateDib(dib, 4, 4, 8), kPcxOk);
  // Each edge of the selected area on its own outside the bitmap, or the area turned over.
  const struct {
    const char* what;
    // Right and bottom are inclusive, so 3 is the last valid value in this 4 x 4 bitmap and 4 is
    // the first one outside.
    int left, top, right, bottom;
  } areas[] = {
      {"left of the bitmap", -1, 0, 3, 3}, {"above the bitmap", 0, -1, 3, 3},  {"past the right", 0, 0, 4, 3},
      {"past the bottom", 0, 0, 3, 4},     {"left after right", 2, 0, 1, 3},   {"top below bottom", 0, 2, 3, 1},
  };
  for (const auto& a : areas) {
    SCOPED_TRACE(a.what);
    // Only the selection changes between cases; the bitmap behind it stays the same and is freed
    // once at the end.
    dib.left = a.left;
    dib.top = a.top;
    dib.right = a.right;
    dib.bottom = a.bottom;
    EXPECT_EQ(ReadPcxFile(path.c_str(), dib), kDibUnusable);
  }
  dib.left = 1;
  dib.top = 2;
  dib.right = 3;
  dib.bottom = 2; // one row of the picture fits
  // The area starts at column 1 of row 2, so the picture's 1 and 2 land in columns 1 and 2. Its
  // second row has no place left and is dropped, and the row below and the column before stay
  // zero.
  ASSERT_EQ(ReadPcxFile(path.c_str(), dib), kPcxOk);
  EXPECT_EQ(DibRow(dib, 2)[1], 1);
  EXPECT_EQ(DibRow(dib, 2)[2], 2);
  EXPECT_EQ(DibRow(dib, 3)[1], 0);
  EXPECT_EQ(DibRow(dib, 2)[0], 0);
  // An area narrower than the picture, off the left edge: only its own column is written.
  dib.left = dib.right = 2;
  dib.top = 0;
  dib.bottom = 1;
  // The area is column 2 of rows 0 and 1. It takes the first pixel of each picture row, 1 and 3,
  // while 2 and 4 are cut off and must not spill into column 3.
  ASSERT_EQ(ReadPcxFile(path.c_str(), dib), kPcxOk);
  EXPECT_EQ(DibRow(dib, 0)[2], 1);
  EXPECT_EQ(DibRow(dib, 1)[2], 3);
  EXPECT_EQ(DibRow(dib, 0)[3], 0);
  EXPECT_EQ(DibRow(dib, 1)[3], 0);
  FreeDib(dib);
}

} // namespace
