// Pixel formats, colour conversion, colour cycling and palette resources.
#include "ResourceTestSupport.h"
#include "tools/gamedata/Palette.h"

using namespace ResourceManager;

namespace {

// Every test leaves the library in the editors' 5-5-5 format.
class PixelFormatTest : public ::testing::Test {
protected:
  // The pixel format is state shared by the whole library and read by ConvertColor. Restoring it
  // here rather than in the test body keeps a failed assertion from leaking 5-6-5 into later
  // tests.
  void TearDown() override { SetPixelFormat(0x7C00, 0x3E0, 0x1F); }
};

TEST_F(PixelFormatTest, MasksGiveShiftsWidthsAndHalvingMasks) {
  struct Case {
    std::uint32_t r, g, b;
    int shifts[3], widths[3];
    // A colour shifted right by one or two and then masked loses the bits that slid in from the
    // channel above. In 5-5-5, 0x7FFF >> 1 is 0x3FFF, and clearing bits 9 and 4 leaves 0x3DEF.
    std::uint16_t half, quarter;
    // Low bits are cut off: green 128 becomes 16 in five bits, giving 0x7C00 + 0x200, and 32 in
    // six bits, giving 0xF800 + 0x400.
    std::uint16_t orange; // (255, 128, 0)
  } cases[] = {
      {0x7C00, 0x3E0, 0x1F, {10, 5, 0}, {5, 5, 5}, 0x3DEF, 0x1CE7, 0x7E00},
      {0xF800, 0x7E0, 0x1F, {11, 5, 0}, {5, 6, 5}, 0x7BEF, 0x39E7, 0xFC00},
  };
  for (const Case& c : cases) {
    SetPixelFormat(c.r, c.g, c.b);
    const TPixelFormat& f = GetPixelFormat();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f.shift[i], c.shifts[i]);
      EXPECT_EQ(f.width[i], c.widths[i]);
    }
    EXPECT_EQ(f.halfMask, c.half);
    EXPECT_EQ(f.quarterMask, c.quarter);
    EXPECT_EQ(ConvertColor(255, 128, 0), c.orange);
    // These are the largest values that vanish in both formats, since six-bit green already keeps
    // 4; rounding up instead of cutting would show here.
    EXPECT_EQ(ConvertColor(7, 3, 7), 0);
  }
}

TEST(Palette16, RotateMovesColoursInsideTheRange) {
  struct Case {
    int steps;
    std::uint16_t expected[6];
  } cases[] = {
      {1, {0, 2, 3, 4, 1, 5}},  {-1, {0, 4, 1, 2, 3, 5}}, {0, {0, 1, 2, 3, 4, 5}},
      {5, {0, 2, 3, 4, 1, 5}},  {-6, {0, 3, 4, 1, 2, 5}}, {4, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    TPalette16 palette;
    for (int i = 0; i < 6; ++i)
      palette.colors[i] = std::uint16_t(i);
    // Only entries 1 to 4 turn, so steps count modulo 4: 5 acts as 1, and -6 acts as 2, which
    // gives 3, 4, 1, 2. Entries 0 and 5 are guards.
    palette.Rotate(1, 4, c.steps);
    EXPECT_TRUE(std::equal(c.expected, c.expected + 6, palette.colors)) << c.steps;
  }
  TPalette16 palette;
  palette.colors[255] = 7;
  palette.Rotate(250, 300, 1); // a range outside the palette changes nothing
  palette.Rotate(-1, 3, 1);
  palette.Rotate(255, 250, 1); // a range turned over too
  EXPECT_EQ(palette.colors[255], 7);
  // Turning a range of two by one step swaps it, so entry 255 takes the zero that entry 254 was
  // created with.
  palette.Rotate(254, 255, 1); // the last entry is inside
  EXPECT_EQ(palette.colors[254], 7);
  EXPECT_EQ(palette.colors[255], 0);
}

class PaletteResourceTest : public qvtest::TResourceTest {};

TEST_F(PaletteResourceTest, PalettesLoadFromLooseFilesArchivesOrTheDefault) {
  const auto game = gamedata::MakeTestPalette(3);
  const auto fallback = gamedata::MakeTestPalette(4);
  const auto loose = gamedata::MakeTestPalette(5);
  data.Bitmaps().Add("game.pal", gamedata::WritePaletteFile(game), true);
  data.Bitmaps().Add("default.pal", gamedata::WritePaletteFile(fallback));
  data.Bitmaps().Add("over.pal", gamedata::WritePaletteFile(game));
  // The same name holds other colours in the archive, so the colours read back show which source
  // won.
  data.AddLooseFile("over.pal", gamedata::WritePaletteFile(loose));
  OpenData();

  struct Case {
    const char* name;
    const gamedata::TRgbPalette* colours;
    std::size_t boxes;
  } cases[] = {{"game.pal", &game, 0}, {"over.pal", &loose, 0}, {"gone.pal", &fallback, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case counts its own messages. The text check after the loop reads what the last case
    // left, so gone.pal must stay last.
    boxes.texts.clear();
    TResourcePtr palette(AcquirePalette(c.name));
    ASSERT_TRUE(palette);
    EXPECT_STREQ(palette->GetName(), c.name);
    EXPECT_EQ(palette->GetType(), kTypePalette);
    for (int i = 0; i < 256; ++i) {
      const auto& rgb = (*c.colours)[std::size_t(i)];
      ASSERT_EQ(palette->colors[i], ConvertColor(rgb[0], rgb[1], rgb[2])) << i;
    }
    EXPECT_EQ(boxes.texts.size(), c.boxes);
  }
  EXPECT_EQ(boxes.texts[0], "ResourceManager::GetPalette could not find the \"palette\" resource \"gone.pal\".");
}

TEST_F(PaletteResourceTest, WithoutDefaultTwoBoxesAndNothing) {
  // A member that is found but damaged takes another road than a missing one: it throws, with no
  // fallback.
  data.Bitmaps().Add("short.pal", gamedata::TBytes(1000, 1));
  OpenData();
  EXPECT_EQ(AcquirePalette("gone.pal"), nullptr);
  // One message is for the name asked for, the next for the default that was tried in its place.
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], "ResourceManager::GetPalette could not find the \"palette\" resource \"default.pal\".");
  EXPECT_THROW(GetPalette("short.pal"), TDamagedResource);
}

} // namespace
