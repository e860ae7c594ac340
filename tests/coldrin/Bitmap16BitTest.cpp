// Full-colour pictures: conversion into 16 bits, clipped drawing, loose files, archive
// members with their fallback, and the shared cache.
#include "CampaignEditor/campaign/Bitmap16Bit.h"
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Palette.h"
#include "TempDir.h"
#include "tools/gamedata/CampaignPictures.h"
#include "tools/gamedata/PcxWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace ResourceManager;

namespace {

class Bitmap16BitTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetPixelFormat(0x7C00, 0x3E0, 0x1F);
    oldHook = SetMissingResourceHook([this](const std::string&, const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    SetMissingResourceHook(oldHook);
    SetColourBoost(false);
  }
  static void OpenDemoArchives() {
    SetDataDirectory((std::string(QV_BUILD_DATA_DIR) + "/").c_str());
    t_open_errors errors = 0;
    ASSERT_TRUE(OpenArchives(false, true, &errors));
  }
  // A picture whose pixel (x, y) holds x + 16 * y + 1.
  static std::unique_ptr<Bitmap16Bit> Numbered(int width, int height) {
    auto picture = std::make_unique<Bitmap16Bit>("numbered", width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture->GetPixels()[y * width + x] = std::uint16_t(x + 16 * y + 1);
    return picture;
  }

  TMessageHook oldHook;
  std::vector<std::string> boxes;
};

TEST_F(Bitmap16BitTest, ConversionKeepsTheTopFiveBitsOfEachChannel) {
  EXPECT_EQ(Convert24To16(255, 255, 255), 0x7FFF);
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
    picture.Draw(0, 0, 4, 4, target.data(), c.tx, c.ty, 3, 3, 6, 0);
    EXPECT_EQ(target, c.expected) << c.tx << "," << c.ty;
  }
  // A source rectangle reaching past the picture reads nothing outside it.
  std::vector<std::uint16_t> target(9, 0);
  picture.Draw(2, 2, 3, 3, target.data(), 0, 0, 3, 3, 6, 0);
  EXPECT_EQ(target, (std::vector<std::uint16_t>{35, 36, 0, 51, 52, 0, 0, 0, 0}));
  std::vector<std::uint16_t> keyed(9, 7);
  picture.Draw(0, 0, 3, 3, keyed.data(), 0, 0, 3, 3, 6, 2);
  EXPECT_EQ(keyed[1], 7) << "pixels of the key value are skipped";
  EXPECT_EQ(keyed[0], 1);
}

TEST_F(Bitmap16BitTest, LooseFileIsReadAsBlueGreenRed) {
  TTempDir temp;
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
  EXPECT_EQ(picture.GetPixels()[2], 255);
  EXPECT_EQ(picture.GetPixels()[4], 255);
  Bitmap24Bit missing("none.pcx", (temp.Path().string() + "/").c_str());
  EXPECT_EQ(missing.GetWidth(), 0);
}

TEST_F(Bitmap16BitTest, MissingPictureGivesTheFallbackUnderItsOwnName) {
  OpenDemoArchives();
  std::unique_ptr<Bitmap16Bit> picture = GetBitmap16("nothere.pcx");
  ASSERT_TRUE(picture);
  EXPECT_STREQ(picture->GetName(), "nothere.pcx");
  EXPECT_EQ(picture->GetWidth(), 32);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Bitmap16BitTest, AcquiredPicturesAreSharedAndColourBoostChangesThem) {
  OpenDemoArchives();
  Bitmap16Bit* first = AcquireBitmap16("CMV001.pcx");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetWidth(), 64);
  Bitmap16Bit* second = AcquireBitmap16("CMV001.pcx");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetRefCount(), 2);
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
  AdjustColourHsv(r, g, b, -1, -1, -1, 0.5);
  EXPECT_EQ(r, 50);
  EXPECT_EQ(g, 25);
  std::uint8_t r2 = 200, g2 = 200, b2 = 200;  // grey stays grey
  AdjustColourHsv(r2, g2, b2, -1, -1, 1.5, 1.2);
  EXPECT_EQ(r2, g2);
  EXPECT_EQ(g2, b2);
  EXPECT_GT(r2, 200);
  double h, s, v, rr, gg, bb;
  RgbToHsv(0.2, 0.6, 0.4, h, s, v);
  HsvToRgb(h, s, v, rr, gg, bb);
  EXPECT_NEAR(rr, 0.2, 1e-9);
  EXPECT_NEAR(gg, 0.6, 1e-9);
  EXPECT_NEAR(bb, 0.4, 1e-9);
}

} // namespace
