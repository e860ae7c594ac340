// Full-colour pictures: conversion into 16 bits, clipped drawing, loose files, archive
// members with their fallback, and the shared cache.
#include "CampaignEditor/campaign/Bitmap16Bit.h"
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Palette.h"
#include "TempDir.h"
#include "tools/gamedata/CampaignPictures.h"
#include "tools/gamedata/LodWriter.h"
#include "tools/gamedata/PcxWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace ResourceManager;

namespace {

// Pixel format, hook, colour boost and open archives are global, so each test starts from a set
// format and a hook of its own, and TearDown undoes the rest.
class Bitmap16BitTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Five bits a channel: red in bits 10-14, green in 5-9, blue in 0-4. The expected 16-bit
    // values below rest on this layout.
    SetPixelFormat(0x7C00, 0x3E0, 0x1F);
    oldHook = SetMissingResourceHook([this](const std::string&, const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    // The hook's lambda holds this fixture's address, so it must be replaced before the fixture
    // goes.
    SetMissingResourceHook(oldHook);
    SetColourBoost(false);
    if (ownArchives)
      OpenDemoArchives();
  }
  // Opens archives of the test's own in place of the demo data's; TearDown brings
  // the demo archives back.
  void OpenBitmapArchive(gamedata::TLodWriter& bitmaps) {
    bitmaps.Add("dfault24.pcx", gamedata::WriteBitmap24Member(32, 32, 0), true);
    bitmaps.Write(temp.File("ztbitmap.lod"));
    gamedata::TLodWriter().Write(temp.File("ztkx_bmp.lod"));
    // Set before the archives are opened: a failing ASSERT leaves this method early, and TearDown
    // must still bring the demo archives back.
    ownArchives = true;
    SetDataDirectory((temp.Path().string() + "/").c_str());
    ASSERT_TRUE(OpenArchives(false, true, nullptr));
  }
  static void OpenDemoArchives() {
    SetDataDirectory((std::string(QV_BUILD_DATA_DIR) + "/").c_str());
    t_open_errors errors = 0;
    ASSERT_TRUE(OpenArchives(false, true, &errors));
  }
  // A picture whose pixel (x, y) holds x + 16 * y + 1.
  static std::unique_ptr<Bitmap16Bit> Numbered(int width, int height) {
    auto picture = std::make_unique<Bitmap16Bit>("numbered", width, height);
    // Steps of 16 a row keep the values distinct for widths up to 16, and the + 1 keeps 0 free to
    // mean an untouched target pixel.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture->GetPixels()[y * width + x] = std::uint16_t(x + 16 * y + 1);
    return picture;
  }

  TMessageHook oldHook;
  std::vector<std::string> boxes;
  TTempDir temp;
  bool ownArchives = false;
};

struct TRgb {
  std::uint8_t red, green, blue;
};

// A 24-bit archive member: data size, width and height, then blue, green, red rows.
gamedata::TBytes Bitmap24Member(int width, int height, const std::vector<TRgb>& pixels, int storedSize = -1) {
  gamedata::TBytes bytes;
  // A negative storedSize writes the true size; another value can make the header lie, such as 100
  // for six pixels of 18 bytes.
  const std::size_t stored = storedSize >= 0 ? std::size_t(storedSize) : pixels.size() * 3;
  // Each number takes four bytes, lowest first, so the header is 12 bytes long and 18 is stored as
  // 18, 0, 0, 0.
  for (std::uint32_t value : {std::uint32_t(stored), std::uint32_t(width), std::uint32_t(height)})
    for (int i = 0; i < 4; ++i)
      bytes.push_back(std::uint8_t(value >> (8 * i)));
  for (const TRgb& p : pixels)
    bytes.insert(bytes.end(), {p.blue, p.green, p.red});
  return bytes;
}

// A 24-bit PCX file: each line holds the red, green and blue planes, padded.
gamedata::TBytes Pcx24(int width, int height, const std::vector<TRgb>& pixels) {
  gamedata::TPcxLayout layout;
  layout.planes = 3;
  layout.width = width;
  layout.height = height;
  const std::size_t line = std::size_t(gamedata::PcxBytesPerLine(layout));
  // The padding keeps 0xAB, so a reader that takes it for pixels gives wrong colours.
  gamedata::TBytes scan(line * 3 * std::size_t(height), 0xAB);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const TRgb& p = pixels[std::size_t(y * width + x)];
      // Each row takes three lines, one a plane. With lines of 4 bytes, pixel (1, 1) has its red
      // at 12 + 1 = 13, its green at 17 and its blue at 21.
      const std::size_t at = std::size_t(y) * 3 * line + std::size_t(x);
      scan[at] = p.red;
      scan[at + line] = p.green;
      scan[at + 2 * line] = p.blue;
    }
  return gamedata::WritePcx(layout, scan);
}

TEST_F(Bitmap16BitTest, ConversionKeepsTheTopFiveBitsOfEachChannel) {
  EXPECT_EQ(Convert24To16(255, 255, 255), 0x7FFF);
  // 8 >> 3 is 1 in each channel: 1 << 10 | 1 << 5 | 1 = 0x0421. The 7s below lose all their bits
  // and give 0.
  EXPECT_EQ(Convert24To16(8, 8, 8), 0x0421);
  EXPECT_EQ(Convert24To16(255, 0, 0), 0x7C00);
  EXPECT_EQ(Convert24To16(7, 7, 7), 0);
  const std::uint8_t bgr[] = {0, 0, 255, 255, 255, 255};
  Bitmap24Bit picture("two", 2, 1, bgr, 0);
  Bitmap16Bit target("target", 2, 1);
  picture.ConvertTo16(0, 0, 2, 1, target, 0, 0);
  EXPECT_EQ(target.GetPixels()[0], 0x7C00);
  EXPECT_EQ(target.GetPixels()[1], 0x7FFF);
}

TEST_F(Bitmap16BitTest, DrawingIsClippedOnEverySideAndHonoursTheKey) {
  const std::unique_ptr<Bitmap16Bit> numbered = Numbered(4, 4);
  const Bitmap16Bit& picture = *numbered;
  // At (-2, -2) the first target pixel shows source pixel (2, 2), 2 + 32 + 1 = 35, and the third
  // column would need source x = 4, so it stays 0. At (3, 0) and (0, -4) the picture just misses
  // the target.
  struct TCase {
    int tx, ty;
    std::vector<std::uint16_t> expected;  // 3 x 3 target, 0 untouched
  } cases[] = {
    {-2, -2, {35, 36, 0, 51, 52, 0, 0, 0, 0}},
    {1, 1, {0, 0, 0, 0, 1, 2, 0, 17, 18}},
    {3, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {0, -4, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    std::vector<std::uint16_t> target(9, 0);
    // A target row is 3 pixels of 2 bytes, hence the pitch of 6. The key is 0, a value no numbered
    // pixel has, so none is skipped.
    picture.Draw(0, 0, 4, 4, target.data(), c.tx, c.ty, 3, 3, 6, 0);
    EXPECT_EQ(target, c.expected) << c.tx << "," << c.ty;
  }
  // A source rectangle reaching past the picture reads nothing outside it.
  std::vector<std::uint16_t> target(9, 0);
  picture.Draw(2, 2, 3, 3, target.data(), 0, 0, 3, 3, 6, 0);
  EXPECT_EQ(target, (std::vector<std::uint16_t>{35, 36, 0, 51, 52, 0, 0, 0, 0}));
  // Filled with 7, which the drawn 3 x 3 part does not hold, so a skipped pixel can be told from a
  // drawn one. The key 2 is the value of pixel (1, 0).
  std::vector<std::uint16_t> keyed(9, 7);
  picture.Draw(0, 0, 3, 3, keyed.data(), 0, 0, 3, 3, 6, 2);
  EXPECT_EQ(keyed[1], 7) << "pixels of the key value are skipped";
  EXPECT_EQ(keyed[0], 1);
}

TEST_F(Bitmap16BitTest, LooseFileIsReadAsBlueGreenRed) {
  gamedata::TPcxLayout layout;
  layout.planes = 3;
  layout.width = 2;
  layout.height = 1;
  const int line = gamedata::PcxBytesPerLine(layout);
  gamedata::TBytes scan(std::size_t(line) * 3, 0);
  scan[0] = 255;              // red of pixel 0
  scan[std::size_t(line) + 1] = 255;  // green of pixel 1
  const gamedata::TBytes file = gamedata::WritePcx(layout, scan);
  std::ofstream(temp.File("still.pcx"), std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  Bitmap24Bit picture("still.pcx", (temp.Path().string() + "/").c_str());
  ASSERT_EQ(picture.GetWidth(), 2);
  // Pixels are kept blue, green, red: the red of pixel 0 is byte 2 and the green of pixel 1 is
  // byte 3 + 1 = 4.
  EXPECT_EQ(picture.GetPixels()[2], 255);
  EXPECT_EQ(picture.GetPixels()[4], 255);
  Bitmap24Bit missing("none.pcx", (temp.Path().string() + "/").c_str());
  EXPECT_EQ(missing.GetWidth(), 0);
  // Pixels that stop short give no picture rather than a part of one.
  const gamedata::TBytes cut(file.begin(), file.begin() + 129);
  // The 129 bytes are the 128-byte PCX header and one byte of scan data.
  std::ofstream(temp.File("cut.pcx"), std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
  Bitmap24Bit shortPicture("cut.pcx", (temp.Path().string() + "/").c_str());
  EXPECT_EQ(shortPicture.GetWidth(), 0);
}

// Odd widths pad the file's lines; both sources give the same pixels, top row first,
// each channel in its place.
TEST_F(Bitmap16BitTest, OddSizesReadAlikeFromALooseFileAndAnArchiveMember) {
  for (auto [width, height] : {std::pair{1, 1}, {3, 2}, {5, 3}, {1, 4}, {2, 3}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    std::vector<TRgb> pixels;
    // Neighbouring pixels differ by at least 8 in each channel, so they stay distinct once the low
    // three bits are dropped.
    for (int i = 0; i < width * height; ++i)
      pixels.push_back(TRgb{std::uint8_t(8 * i + 8), std::uint8_t(255 - 8 * i), std::uint8_t(16 * i)});
    gamedata::TLodWriter bitmaps;
    bitmaps.Add("member.pcx", Bitmap24Member(width, height, pixels), true);
    OpenBitmapArchive(bitmaps);
    const gamedata::TBytes file = Pcx24(width, height, pixels);
    // Goes into the folder that is now the data directory, where GetBitmap16 finds it by name. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(temp.File("loose.pcx"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    for (const char* name : {"member.pcx", "loose.pcx"}) {
      std::unique_ptr<Bitmap16Bit> picture = GetBitmap16(name);
      ASSERT_TRUE(picture) << name;
      ASSERT_EQ(picture->GetWidth(), width) << name;
      ASSERT_EQ(picture->GetHeight(), height) << name;
      for (std::size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(picture->GetPixels()[i], Convert24To16(pixels[i].red, pixels[i].green, pixels[i].blue))
            << name << " pixel " << i;
    }
  }
  EXPECT_TRUE(boxes.empty());
}

// A member whose sizes do not fit what it holds is refused as damaged; sizes of zero
// give an empty picture; more data than the pixels need is ignored.
TEST_F(Bitmap16BitTest, MembersWithWrongSizesAreRefusedOrEmpty) {
  const std::vector<TRgb> six(6, TRgb{1, 2, 3});
  struct TCase {
    const char* what;
    gamedata::TBytes bytes;
    int width;  // -1: refused as damaged
  } cases[] = {
    {"empty", {}, -1},
    {"header cut short", {1, 2, 3, 4, 5}, -1},
    {"header alone", Bitmap24Member(0, 0, {}), 0},
    {"no width", Bitmap24Member(0, 5, {}), 0},
    {"data size beyond the member", Bitmap24Member(3, 2, six, 100), -1},
    {"pixels short of the picture", Bitmap24Member(3, 2, six, 12), -1},
    {"wider than any picture", Bitmap24Member(70000, 1, {}, 0), -1},
    {"higher than any picture, its pixels all there", Bitmap24Member(1, 70000, std::vector<TRgb>(70000)), -1},
    {"side product beyond 32 bits", Bitmap24Member(0x10000, 0x10000, {}, 0), -1},
  };
  // In the last case 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits and would then agree
  // with the stored size of 0.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    gamedata::TLodWriter bitmaps;
    bitmaps.Add("bad.pcx", c.bytes, true);
    OpenBitmapArchive(bitmaps);
    if (c.width < 0) {
      // A damaged member throws although the archive holds the fallback picture: the fallback is
      // for missing names.
      EXPECT_THROW(GetBitmap16("bad.pcx"), TDamagedResource);
      continue;
    }
    std::unique_ptr<Bitmap16Bit> picture = GetBitmap16("bad.pcx");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), c.width);
  }
  gamedata::TBytes longer = Bitmap24Member(3, 2, six);
  longer.insert(longer.end(), 7, 0xEE);
  // The stored size grows with the data, 18 + 7 = 25, so it still fits the member; the low byte is
  // enough as nothing carries.
  longer[0] = std::uint8_t(longer[0] + 7);
  gamedata::TLodWriter bitmaps;
  bitmaps.Add("long.pcx", longer, true);
  OpenBitmapArchive(bitmaps);
  std::unique_ptr<Bitmap16Bit> picture = GetBitmap16("long.pcx");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetPixels()[5], Convert24To16(1, 2, 3));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Bitmap16BitTest, MissingPictureGivesTheFallbackUnderItsOwnName) {
  OpenDemoArchives();
  std::unique_ptr<Bitmap16Bit> picture = GetBitmap16("nothere.pcx");
  ASSERT_TRUE(picture);
  EXPECT_STREQ(picture->GetName(), "nothere.pcx");
  EXPECT_EQ(picture->GetWidth(), 32);
  EXPECT_EQ(boxes.size(), 1u);
}

// Without the fallback picture either, there is no picture: a box for each name.
TEST_F(Bitmap16BitTest, WithoutTheFallbackAMissingPictureIsNone) {
  // Written by hand because OpenBitmapArchive would add the fallback picture.
  gamedata::TLodWriter().Write(temp.File("ztbitmap.lod"));
  gamedata::TLodWriter().Write(temp.File("ztkx_bmp.lod"));
  ownArchives = true;
  SetDataDirectory((temp.Path().string() + "/").c_str());
  ASSERT_TRUE(OpenArchives(false, true, nullptr));
  EXPECT_EQ(AcquireBitmap16("nothere.pcx"), nullptr);
  // An ASSERT, as the lines below index both boxes. The requested name is reported first, then the
  // fallback.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("nothere.pcx"), std::string::npos);
  EXPECT_NE(boxes[1].find("dfault24.pcx"), std::string::npos);
}

TEST_F(Bitmap16BitTest, AcquiredPicturesAreSharedAndColourBoostChangesThem) {
  OpenDemoArchives();
  Bitmap16Bit* first = AcquireBitmap16("CMV001.pcx");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetWidth(), 64);
  Bitmap16Bit* second = AcquireBitmap16("CMV001.pcx");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetRefCount(), 2);
  // Copied while the picture is still held, as it must not be read after the last Release.
  const std::uint16_t plain = first->GetPixels()[100];
  second->Release();
  first->Release();
  SetColourBoost(true);
  std::unique_ptr<Bitmap16Bit> boosted = GetBitmap16("CMV001.pcx");
  EXPECT_NE(boosted->GetPixels()[100], plain);
  EXPECT_TRUE(boxes.empty());
}

TEST(ColourAdjustment, ValueAndSaturationFollowTheirFactors) {
  std::uint8_t r = 100, g = 50, b = 50;
  // The -1 arguments leave their part alone; the value factor 0.5 halves the channels, 100 to 50
  // and 50 to 25.
  AdjustColourHsv(r, g, b, -1, -1, -1, 0.5);
  EXPECT_EQ(r, 50);
  EXPECT_EQ(g, 25);
  std::uint8_t r2 = 200, g2 = 200, b2 = 200;  // grey stays grey
  // Grey has saturation 0, and 0 * 1.5 is still 0, so the channels stay equal while the value
  // factor 1.2 brightens them.
  AdjustColourHsv(r2, g2, b2, -1, -1, 1.5, 1.2);
  EXPECT_EQ(r2, g2);
  EXPECT_EQ(g2, b2);
  EXPECT_GT(r2, 200);
  double h, s, v, rr, gg, bb;
  // There and back must return the same colour; the tolerance leaves room for floating-point
  // rounding.
  RgbToHsv(0.2, 0.6, 0.4, h, s, v);
  HsvToRgb(h, s, v, rr, gg, bb);
  EXPECT_NEAR(rr, 0.2, 1e-9);
  EXPECT_NEAR(gg, 0.6, 1e-9);
  EXPECT_NEAR(bb, 0.4, 1e-9);
}

} // namespace
