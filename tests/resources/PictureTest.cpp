// Archive pictures and their drawing; the loose-file and default-picture roads.
#include <functional>

#include "ResourceTestSupport.h"
#include "tools/gamedata/PcxWriter.h"
#include "tools/gamedata/PictureWriter.h"

using namespace ResourceManager;
using gamedata::TBytes;
using gamedata::TIndexImage;

namespace {

// Each pixel has its own index, so a result tells which pixel it came from; index 0, which masked
// drawing leaves out, is at the top left.
TIndexImage Square2x2() {
  TIndexImage image(2, 2);
  image.pixels = {0, 1, 2, 3};
  return image;
}

// Wraps the image as an archive member. The palette is fixed, so a test can make the same one
// again to compare colours.
TBytes PictureBytes(const TIndexImage& image) {
  return gamedata::WritePicture(image, gamedata::MakeTestPalette(6));
}

class PictureTest : public qvtest::TResourceTest {};

TEST(Picture, DrawClipsToTheDestinationAndSkipsZero) {
  const TBytes bytes = PictureBytes(Square2x2());
  std::unique_ptr<Bitmap816> picture(LoadBitmap816("sq.pcx", bytes.data(), bytes.size()));
  const std::uint16_t* colours = picture->GetPalette16().colors;
  std::uint16_t dest[2] = {0xAAAA, 0xAAAA};
  // The destination is one pixel wide, hence a pitch of 2 bytes. Drawing at x = -1 cuts the left
  // column, so indices 1 and 3 land. The same call would write past the array if clipping failed.
  picture->Draw(0, 0, 2, 2, dest, -1, 0, 1, 2, 2, true);
  EXPECT_EQ(dest[0], colours[1]);
  EXPECT_EQ(dest[1], colours[3]);

  std::uint16_t wide[3 * 3];
  std::fill(std::begin(wide), std::end(wide), 0xAAAA);
  picture->Draw(0, 0, 2, 2, wide, 2, 1, 3, 3, 6, false); // cut at the right
  // With the last argument false, index 0 is drawn like any other colour.
  EXPECT_EQ(wide[1 * 3 + 2], colours[0]);
  EXPECT_EQ(wide[2 * 3 + 2], colours[2]);
  EXPECT_EQ(wide[0], 0xAAAA);
  EXPECT_EQ(wide[1 * 3 + 1], 0xAAAA);
}

// A rectangle that reaches outside the picture draws only the picture's part.
TEST(Picture, DrawNeverReadsOutsideThePicture) {
  const TBytes bytes = PictureBytes(Square2x2());
  std::unique_ptr<Bitmap816> picture(LoadBitmap816("sq.pcx", bytes.data(), bytes.size()));
  const std::uint16_t* colours = picture->GetPalette16().colors;
  std::vector<std::uint16_t> dest(4 * 4, 0xAAAA);
  // The source starts at (-1, -1), so picture pixel (0, 0) falls on destination (1, 1). Places
  // with no picture pixel behind them keep what they held.
  picture->Draw(-1, -1, 4, 4, dest.data(), 0, 0, 4, 4, 8, false);
  const std::uint16_t A = 0xAAAA;
  const std::vector<std::uint16_t> expected = {A, A,          A,          A, A, colours[0], colours[1], A,
                                               A, colours[2], colours[3], A, A, A,          A,          A};
  EXPECT_EQ(dest, expected);

  std::vector<std::uint16_t> screen(kSilhouetteWidth * kSilhouetteHeight, 0);
  // Only the picture's 2 x 2 part of the asked 5 x 5 counts. Index 0 falls on (798, 598) and
  // leaves it clear; the other three fill the last corner of the 800 x 600 buffer.
  picture->DrawSilhouette(0, 0, 5, 5, screen.data(), 798, 598, 0x1234);
  EXPECT_EQ(screen[598 * 800 + 798], 0);
  EXPECT_EQ(screen[598 * 800 + 799], 0x1234);
  EXPECT_EQ(screen[599 * 800 + 799], 0x1234);
  // Shifted by -1 both ways, only picture pixel (1, 1) is left, and it lands on the first element.
  picture->DrawSilhouette(0, 0, 2, 2, screen.data(), -1, -1, 0x4321);
  EXPECT_EQ(screen[0], 0x4321);
}

// Only the asked rectangle is drawn, cut on both sides where the picture overhangs.
TEST(Picture, DrawWritesOnlyTheAskedPartThatFits) {
  TIndexImage strip(4, 1);
  strip.pixels = {1, 2, 3, 4};
  const TBytes bytes = PictureBytes(strip);
  std::unique_ptr<Bitmap816> picture(LoadBitmap816("strip.pcx", bytes.data(), bytes.size()));
  const std::uint16_t* c = picture->GetPalette16().colors;
  const std::uint16_t A = 0xAAAA;
  const struct {
    const char* what;
    // Drawing four pixels at dx = -1 into a width of 2 skips the first and cuts the last, leaving
    // c[2] and c[3].
    int sx, width, dx, destWidth;
    std::vector<std::uint16_t> row; // one guard pixel past the destination
  } cases[] = {
      {"a part inside", 1, 2, 1, 5, {A, c[2], c[3], A, A, A}},
      {"overhanging both sides", 0, 4, -1, 2, {c[2], c[3], A}},
      {"overhanging the right", 0, 4, 1, 3, {A, c[1], c[2], A}},
      {"overhanging the left", 0, 4, -3, 3, {c[4], A, A, A}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::uint16_t> dest(std::size_t(k.destWidth) + 1, A);
    // The pitch is in bytes, two for each pixel, and leaves out the guard pixel.
    picture->Draw(k.sx, 0, k.width, 1, dest.data(), k.dx, 0, k.destWidth, 1, 2 * k.destWidth, false);
    EXPECT_EQ(dest, k.row);
  }
}

TEST(Picture, DamagedPictureMembersAreRefused) {
  const TBytes good = PictureBytes(Square2x2());
  struct Case {
    const char* what;
    // Acts on a copy of a sound member, which starts with the pixel size, the width and the
    // height, four bytes each. A width of 3, for example, asks for 3 * 2 = 6 pixels where 4 are
    // stored.
    std::function<void(TBytes&)> damage;
  } cases[] = {
      {"head cut", [](TBytes& b) { b.resize(8); }},
      {"palette cut", [](TBytes& b) { b.resize(b.size() - 1); }},
      {"pixel size beyond", [](TBytes& b) { gamedata::SetU32(b, 0, 0xFFFFFFF0u); }},
      {"pixels short of the picture", [](TBytes& b) { gamedata::SetU32(b, 4, 3); }},
      {"size zero", [](TBytes& b) { gamedata::SetU32(b, 0, 0); }},
      {"huge sides", [](TBytes& b) {
         // 65536 times 0 is 0 pixels, so a comparison with the stored size alone would not find
         // too many; the sides need a check of their own.
         gamedata::SetU32(b, 4, 0x10000);
         gamedata::SetU32(b, 8, 0);
       }},
  };
  for (const Case& c : cases) {
    TBytes bytes = good;
    c.damage(bytes);
    EXPECT_THROW(LoadBitmap816("d.pcx", bytes.data(), bytes.size()), TDamagedResource) << c.what;
  }
}

// A side up to the limit is taken; one more is refused even when the pixels are there.
TEST(Picture, SidesAreTakenUpToTheLimitAndRefusedPastIt) {
  const struct {
    int width, height;
    bool taken;
  } cases[] = {{0xFFFF, 1, true}, {1, 0xFFFF, true}, {0x10000, 1, false}, {1, 0x10000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TIndexImage image(c.width, c.height);
    // A mark in the very last pixel shows that the whole long side was taken in.
    image.pixels.back() = 7;
    const TBytes bytes = PictureBytes(image);
    if (!c.taken) {
      EXPECT_THROW(LoadBitmap816("side.pcx", bytes.data(), bytes.size()), TDamagedResource);
      continue;
    }
    std::unique_ptr<Bitmap816> picture(LoadBitmap816("side.pcx", bytes.data(), bytes.size()));
    EXPECT_EQ(picture->GetWidth(), c.width);
    EXPECT_EQ(picture->GetHeight(), c.height);
    EXPECT_EQ(picture->GetIndex(c.width - 1, c.height - 1), 7);
  }
}

TEST_F(PictureTest, LooseFilesWinAndMissingPicturesFallBackToTheDefault) {
  TIndexImage loose(3, 2);
  loose.pixels = {9, 8, 7, 6, 5, 4};
  const auto loosePalette = gamedata::MakeTestPalette(11);
  // hero.pcx is only in the archive, while portrait.pcx is also a loose file of another size, so
  // the width tells which one was opened.
  data.Bitmaps().Add("hero.pcx", PictureBytes(Square2x2()), true);
  data.Bitmaps().Add("portrait.pcx", PictureBytes(Square2x2()));
  data.Bitmaps().Add("default.pcx", PictureBytes(Square2x2()));
  data.AddLooseFile("portrait.pcx", gamedata::WritePcx8(loose, loosePalette));
  data.AddLooseFile("notpcx.pcx", gamedata::ToBytes("plain text"));
  // A picture of another kind, and one whose pixels stop short, read as empty too.
  gamedata::TPcxLayout fourBits;
  fourBits.bitsPerPixel = 4;
  fourBits.width = 4;
  fourBits.height = 2;
  data.AddLooseFile("fourbits.pcx", gamedata::WritePcx(fourBits, TBytes(std::size_t(gamedata::PcxBytesPerLine(fourBits) * 2), 0x11)));
  TBytes cut = gamedata::WritePcx8(loose, loosePalette);
  // The header stays whole and two data bytes follow, so the failure comes while reading pixels
  // and not before.
  cut.resize(kPcxHeaderSize + 2);
  data.AddLooseFile("cut.pcx", cut);
  OpenData();

  TResourcePtr fromArchive(GetBitmap816("hero.pcx"));
  ASSERT_TRUE(fromArchive);
  EXPECT_EQ(fromArchive->GetWidth(), 2);
  EXPECT_EQ(fromArchive->GetIndex(1, 1), 3);
  EXPECT_EQ(fromArchive->GetPalette24().colors[5][1], gamedata::MakeTestPalette(6)[5][1]);

  TResourcePtr fromFile(GetBitmap816("portrait.pcx"));
  ASSERT_TRUE(fromFile);
  ASSERT_EQ(fromFile->GetWidth(), 3);
  ASSERT_EQ(fromFile->GetHeight(), 2);
  // Six bytes in a row match, so the picture's rows lie close together, although a bitmap row of 3
  // pixels is padded to 4.
  EXPECT_EQ(std::vector<std::uint8_t>(fromFile->GetPixels(), fromFile->GetPixels() + 6), loose.pixels);
  EXPECT_EQ(fromFile->GetPalette16().colors[9], ConvertColor(loosePalette[9][0], loosePalette[9][1], loosePalette[9][2]));

  // A loose file that cannot be read gives an empty picture, not null and not the default. The
  // check after the loop shows that no message is raised either.
  for (const char* name : {"notpcx.pcx", "fourbits.pcx", "cut.pcx"}) {
    TResourcePtr empty(GetBitmap816(name));
    ASSERT_TRUE(empty) << name;
    EXPECT_EQ(empty->GetWidth(), 0) << name;
    EXPECT_EQ(empty->GetDataSize(), 0u) << name;
  }
  EXPECT_TRUE(boxes.texts.empty());

  TResourcePtr standIn(GetBitmap816("gone.pcx"));
  ASSERT_TRUE(standIn);
  EXPECT_STREQ(standIn->GetName(), "gone.pcx");
  // Index 2 at (0, 1) comes from the default square, though the picture carries the name asked
  // for.
  EXPECT_EQ(standIn->GetIndex(0, 1), 2);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "ResourceManager::GetBitmap816 could not find the \"bitmap8\" resource \"gone.pcx\".");
}

TEST_F(PictureTest, WithoutDefaultPictureTwoBoxesAndNothing) {
  // Nothing was added, so both the name and its default are missing and each raises one message.
  OpenData();
  EXPECT_EQ(GetBitmap816("gone.pcx"), nullptr);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], "ResourceManager::GetBitmap816 could not find the \"bitmap8\" resource \"default.pcx\".");
}

} // namespace
