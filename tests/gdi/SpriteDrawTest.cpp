// Sprite drawing: every drawer checked against a plain per-pixel reference built
// on CSpriteFrame::GetPixel (a decoder of its own), hand-computed special runs,
// and golden contact sheets of every drawer x encoding x option x clipping case.
//
// Golden images live in data/sprite_<drawer>.png. To write them again after an
// intended change, run the test with QV_REGENERATE_GOLDEN=1 and review the
// pictures before committing them.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Libraries/ResourceManager/Palette.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/Random.h"
#include "tools/gamedata/SpriteEncoder.h"

namespace {

using namespace ResourceManager;
using gamedata::TFrameBox;
using gamedata::TIndexImage;

constexpr std::uint16_t kHalfMask = 0x3DEF, kQuarterMask = 0x1CE7;
std::uint16_t Darken(std::uint16_t p) { return std::uint16_t(((p >> 1) & kHalfMask) + ((p >> 2) & kQuarterMask)); }
std::uint16_t Halve(std::uint16_t p) { return std::uint16_t((p >> 1) & kHalfMask); }
std::uint16_t Mean(std::uint16_t a, std::uint16_t b) { return std::uint16_t(Halve(a) + Halve(b)); }

// A destination buffer with a pitch wider than its rows, so pitch mistakes show;
// or, with no spare room, rows packed one against the next as in a bitmap of an
// even width.
struct TSurface {
  int width, height, pitch;
  std::vector<std::uint16_t> pixels;
  TSurface(int w, int h, int spare = 8) : width(w), height(h), pitch(2 * w + spare), pixels(std::size_t(pitch / 2) * h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        At(x, y) = Background(x, y);
  }
  static std::uint16_t Background(int x, int y) { return std::uint16_t((x * 37 + y * 1021 + 0x1234) & 0x7FFF); }
  std::uint16_t& At(int x, int y) { return pixels[std::size_t(y) * (pitch / 2) + x]; }
  std::uint16_t* Data() { return pixels.data(); }
};

// A sprite of four frames, one per encoding, of one index image with a visible
// box smaller than the full frame.
class TTestSprite {
public:
  // Frames are named after `frameStem` when given (sprites of one stem share
  // their frames through the cache), else uniquely. Encoding 3 needs a box of
  // whole 32-pixel segments; `encodings` 3 leaves it out.
  TTestSprite(const TIndexImage& image, const TFrameBox& box, std::uint32_t paletteSeed = 7,
              const std::string& frameStem = "", int encodings = 4) {
    static int serial = 0;
    ++serial;
    const std::string stem = frameStem.empty() ? "f" + std::to_string(serial) + "e" : frameStem;
    gamedata::TDefWriter def(kSpriteKindSprite, image.width, image.height, gamedata::MakeTestPalette(paletteSeed));
    for (int encoding = 0; encoding < encodings; ++encoding)
      def.AddFrame(0, stem + std::to_string(encoding), image, encoding, box);
    const gamedata::TBytes bytes = def.Build();
    m_sprite = LoadSprite(("s" + std::to_string(serial) + ".def").c_str(), bytes.data(), bytes.size());
    // Cached like GetSprite does, so that the last release frees it.
    AddCachedResource(m_sprite);
  }
  ~TTestSprite() {
    if (m_sprite)
      m_sprite->Release();
  }
  CSprite& operator*() const { return *m_sprite; }
  CSprite* operator->() const { return m_sprite; }

private:
  CSprite* m_sprite = nullptr;
};

// 40 x 34 with the box (4, 3, 32, 26): ordinary colours (8 and up) in runs and
// single pixels, transparent holes, no two rows or columns alike.
TIndexImage ColourImage() {
  TIndexImage image(40, 34);
  for (int y = 3; y < 29; ++y)
    for (int x = 4; x < 36; ++x) {
      int v = ((x / 3) * 7 + y * 13) % 200 + 8;
      if ((x + 2 * y) % 11 == 0)
        v = 0;
      if (y % 5 == 0 && x > 20)
        v = 99;  // a long run
      image.At(x, y) = std::uint8_t(v);
    }
  return image;
}

// The same with every special value in runs: 1 shadow border, 4 shadow, 5
// highlight, and 6 and 7 (specials of encoding 1).
TIndexImage SpecialImage() {
  TIndexImage image = ColourImage();
  for (int y = 3; y < 29; ++y) {
    const int values[] = {1, 4, 5, 6, 7};
    int v = values[y % 5];
    for (int x = 5 + y % 7; x < 5 + y % 7 + 9; ++x)
      image.At(x, y) = std::uint8_t(v);
  }
  return image;
}

const TFrameBox kBox{4, 3, 32, 26};

// One drawer call as the tests make it.
struct TDrawer {
  const char* name;
  int scale;
  // The options every call tries: highlight, mirror, horizontal flip, vertical flip.
  std::vector<std::vector<int>> options;
  std::function<void(const CSprite&, int frame, int sx, int sy, int w, int h, TSurface&, int dx, int dy,
                     const std::vector<int>& o)>
      draw;
};

constexpr std::uint16_t kHighlight = 0x03E0;

std::vector<TDrawer> Drawers() {
  using O = std::vector<int>;
  return {
      {"DrawFrame", 1, {O{0, 0}, O{kHighlight, 0}, O{0, 1}, O{kHighlight, 1}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O& o) {
         s.DrawFrame(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch, std::uint16_t(o[0]), o[1] != 0);
       }},
      {"DrawFrameShadow", 1, {O{0}, O{1}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O& o) {
         s.DrawFrameShadow(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch, o[0] != 0);
       }},
      {"DrawFrameFlipped", 1, {O{0, 0}, O{1, 0}, O{0, 1}, O{1, 1}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O& o) {
         s.DrawFrameFlipped(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch, o[0] != 0, o[1] != 0);
       }},
      {"DrawFrameTranslucent", 1, {O{0, 0}, O{kHighlight, 0}, O{0, 1}, O{kHighlight, 1}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O& o) {
         s.DrawFrameTranslucent(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch, std::uint16_t(o[0]),
                                o[1] != 0);
       }},
      {"DrawFrameHalf", 2, {O{0}, O{kHighlight}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O& o) {
         s.DrawFrameHalf(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch, std::uint16_t(o[0]));
       }},
      {"DrawFrameShadowHalf", 2, {O{}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O&) {
         s.DrawFrameShadowHalf(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch);
       }},
      {"DrawFrameFlippedHalf", 2, {O{0, 0}, O{1, 0}, O{0, 1}, O{1, 1}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O& o) {
         s.DrawFrameFlippedHalf(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch, o[0] != 0, o[1] != 0);
       }},
      {"DrawFrameQuarter", 4, {O{0}, O{kHighlight}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O& o) {
         s.DrawFrameQuarter(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch, std::uint16_t(o[0]));
       }},
      {"DrawFrameShadowQuarter", 4, {O{}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O&) {
         s.DrawFrameShadowQuarter(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch);
       }},
      {"DrawFrameFlippedQuarter", 4, {O{0, 0}, O{1, 0}, O{0, 1}, O{1, 1}},
       [](const CSprite& s, int f, int sx, int sy, int w, int h, TSurface& d, int dx, int dy, const O& o) {
         s.DrawFrameFlippedQuarter(f, sx, sy, w, h, d.Data(), dx, dy, d.width, d.height, d.pitch, o[0] != 0, o[1] != 0);
       }},
  };
}

// Where a case draws, at scale 1 (divided by the drawer's scale): the whole frame
// inside the destination, cut at the destination's top-left and bottom-right,
// and a source rectangle cut by the visible box's top-left and bottom-right.
struct TPlacement {
  const char* name;
  int sx, sy, w, h, dx, dy;
};
const TPlacement kPlacements[] = {
    {"inside", 0, 0, 40, 34, 0, 0},         {"dest top-left", 0, 0, 40, 34, -12, -8},
    {"dest bottom-right", 0, 0, 40, 34, 16, 12}, {"box top-left", 0, 0, 20, 16, 8, 8},
    {"box bottom-right", 24, 20, 16, 14, 8, 8},
};
constexpr int kDestWidth = 44, kDestHeight = 38;

bool IsMirrored(const TDrawer& d, const std::vector<int>& o) {
  std::string name = d.name;
  if (name.find("Flipped") != std::string::npos)
    return o[0] != 0;
  if (name == "DrawFrame" || name == "DrawFrameTranslucent")
    return o[1] != 0;
  if (name == "DrawFrameShadow")
    return o[0] != 0;
  return false;
}
bool IsFlipped(const TDrawer& d, const std::vector<int>& o) {
  return std::string(d.name).find("Flipped") != std::string::npos && o[1] != 0;
}

// The reference: what the drawer puts at each destination pixel, computed per
// pixel from GetPixel for a frame holding only ordinary colours and 0.
void ReferenceDraw(const TDrawer& d, const CSprite& sprite, int frameIndex, const TPlacement& p, const std::vector<int>& o,
                   TSurface& out) {
  const CSpriteFrame& frame = *sprite.GetFrame(0, frameIndex);
  const int s = d.scale;
  const int sx = p.sx / s, sy = p.sy / s, w = p.w / s, h = p.h / s, dx = p.dx / s, dy = p.dy / s;
  const int fullW = (frame.GetFullWidth() + s - 1) / s, fullH = (frame.GetFullHeight() + s - 1) / s;
  const int boxL = (frame.GetLeft() + s - 1) / s, boxT = (frame.GetTop() + s - 1) / s;
  const int boxW = (frame.GetWidth() + s - 1) / s, boxH = (frame.GetHeight() + s - 1) / s;
  const bool mirror = IsMirrored(d, o), flip = IsFlipped(d, o);
  const bool shadow = std::string(d.name).find("Shadow") != std::string::npos;
  const bool translucent = std::string(d.name) == "DrawFrameTranslucent";
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int srcX = (mirror ? fullW - sx - w : sx) + i, srcY = (flip ? fullH - sy - h : sy) + j;
      int x = mirror ? dx + w - 1 - i : dx + i, y = flip ? dy + h - 1 - j : dy + j;
      if (x < 0 || y < 0 || x >= out.width || y >= out.height)
        continue;
      if (srcX < boxL || srcX >= boxL + boxW || srcY < boxT || srcY >= boxT + boxH)
        continue;
      int index = frame.GetPixel(frame.GetLeft() + (srcX - boxL) * s, frame.GetTop() + (srcY - boxT) * s);
      if (shadow || (index == 0 && frame.GetEncoding() != 0))
        continue;
      std::uint16_t colour = sprite.GetColors()[index];
      out.At(x, y) = translucent ? Mean(colour, out.At(x, y)) : colour;
    }
}

class SpriteDrawReference : public ::testing::TestWithParam<int> {};

TEST_P(SpriteDrawReference, EveryEncodingOptionAndClipMatchesThePerPixelReference) {
  const TDrawer drawer = Drawers()[std::size_t(GetParam())];
  TTestSprite sprite(ColourImage(), kBox);
  ASSERT_NE(sprite.operator->(), nullptr);
  for (int encoding = 0; encoding < 4; ++encoding)
    for (const auto& options : drawer.options)
      for (const TPlacement& p : kPlacements) {
        TSurface actual(kDestWidth, kDestHeight), expected(kDestWidth, kDestHeight);
        const int s = drawer.scale;
        drawer.draw(*sprite, encoding, p.sx / s, p.sy / s, p.w / s, p.h / s, actual, p.dx / s, p.dy / s, options);
        ReferenceDraw(drawer, *sprite, encoding, p, options, expected);
        for (int y = 0; y < kDestHeight; ++y)
          for (int x = 0; x < kDestWidth; ++x)
            ASSERT_EQ(actual.At(x, y), expected.At(x, y))
                << drawer.name << " encoding " << encoding << " " << p.name << " options " << ::testing::PrintToString(options)
                << " at " << x << "," << y;
        // Nothing beyond the rows' ends (the pitch's padding).
        for (int y = 0; y < kDestHeight; ++y)
          for (int x = kDestWidth; x < actual.pitch / 2; ++x)
            ASSERT_EQ(actual.pixels[std::size_t(y) * (actual.pitch / 2) + x], 0) << drawer.name;
      }
}

INSTANTIATE_TEST_SUITE_P(Drawers, SpriteDrawReference, ::testing::Range(0, 10), [](const auto& info) {
  return std::string(Drawers()[std::size_t(info.param)].name);
});

// A frame of one row: a 2-pixel run of `value`, then 2 ordinary pixels, in
// encoding 1 or 2/3 (run codes are the same special values). The row ends in a
// shadow run, whose code is the last byte of the frame's data.
TEST(SpriteDrawSpecials, ShadowDarkensAndHalvesAndLeavesTheRestAlone) {
  TIndexImage image(32, 1);
  std::uint8_t row[32] = {1, 1, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 50, 60};
  row[30] = row[31] = 4;
  std::copy(row, row + 32, image.pixels.begin());
  TTestSprite sprite(image, TFrameBox{0, 0, 32, 1});
  for (int encoding = 1; encoding < 4; ++encoding) {
    TSurface d(32, 1);
    sprite->DrawFrameShadow(encoding, 0, 0, 32, 1, d.Data(), 0, 0, 32, 1, d.pitch, false);
    for (int x = 0; x < 32; ++x) {
      std::uint16_t bg = TSurface::Background(x, 0);
      std::uint16_t expected = x < 2 ? Darken(bg) : x < 4 || x >= 30 ? Halve(bg) : bg;
      EXPECT_EQ(d.At(x, 0), expected) << "encoding " << encoding << " x " << x;
    }
  }
  // A hand-computed value: white darkened to 3/4 and halved.
  EXPECT_EQ(Darken(0x7FFF), 0x5AD6);
  EXPECT_EQ(Halve(0x7FFF), 0x3DEF);
}

TEST(SpriteDrawSpecials, HighlightColourAndEncodingOneRuns) {
  TIndexImage image(32, 1);
  const std::uint8_t row[32] = {1, 1, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 50, 60};
  std::copy(row, row + 32, image.pixels.begin());
  TTestSprite sprite(image, TFrameBox{0, 0, 32, 1});
  const std::uint16_t* pal = sprite->GetColors();
  for (std::uint16_t highlight : {std::uint16_t(0), kHighlight})
    for (int encoding = 1; encoding < 4; ++encoding) {
      TSurface d(32, 1);
      sprite->DrawFrame(encoding, 0, 0, 32, 1, d.Data(), 0, 0, 32, 1, d.pitch, highlight, false);
      auto bg = [](int x) { return TSurface::Background(x, 0); };
      std::vector<std::uint16_t> expected;
      for (int x = 0; x < 14; ++x)
        expected.push_back(bg(x));
      if (encoding == 1) {
        expected[0] = Darken(bg(0)), expected[1] = Darken(bg(1));
        expected[2] = Halve(bg(2)), expected[3] = Halve(bg(3));
        for (int x = 4; x < 10; ++x) {
          bool hl = highlight && x >= 4;
          expected[std::size_t(x)] = hl ? highlight : x < 6 ? bg(x) : x < 8 ? Halve(bg(x)) : Darken(bg(x));
        }
      } else {
        if (highlight)
          expected[4] = expected[5] = highlight;
        expected[8] = pal[7], expected[9] = pal[7];  // 7 and up are raw colours in encodings 2 and 3
      }
      expected[12] = pal[50];
      expected[13] = pal[60];
      for (int x = 0; x < 14; ++x)
        EXPECT_EQ(d.At(x, 0), expected[std::size_t(x)]) << "encoding " << encoding << " highlight " << highlight << " x " << x;
    }
}

TEST(SpriteDrawEdges, CutAtTheLeftEdgeAndMirrored) {
  TIndexImage image(32, 2);
  for (int x = 0; x < 32; ++x)
    image.At(x, 0) = image.At(x, 1) = std::uint8_t(100 + x);
  TTestSprite sprite(image, TFrameBox{0, 0, 32, 2});
  const std::uint16_t* pal = sprite->GetColors();
  for (int encoding = 0; encoding < 4; ++encoding)
    for (bool mirror : {false, true}) {
      TSurface d(40, 2);
      sprite->DrawFrame(encoding, 0, 0, 32, 2, d.Data(), -5, 0, 40, 2, d.pitch, 0, mirror);
      for (int x = 0; x < 27; ++x)
        ASSERT_EQ(d.At(x, 1), pal[mirror ? 100 + 26 - x : 100 + 5 + x]) << encoding << " " << mirror << " " << x;
      EXPECT_EQ(d.At(27, 1), TSurface::Background(27, 1));
    }
}

TEST(SpriteDrawEdges, BothFlipsAndHalfSampling) {
  TIndexImage image(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      image.At(x, y) = std::uint8_t(8 + (x * 5 + y * 3) % 240);
  TTestSprite sprite(image, TFrameBox{0, 0, 32, 32});
  const std::uint16_t* pal = sprite->GetColors();
  TSurface d(32, 32);
  sprite->DrawFrameFlipped(2, 0, 0, 32, 32, d.Data(), 0, 0, 32, 32, d.pitch, true, true);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(d.At(x, y), pal[image.At(31 - x, 31 - y)]);
  TSurface half(16, 16);
  sprite->DrawFrameFlippedHalf(0, 0, 0, 16, 16, half.Data(), 0, 0, 16, 16, half.pitch, false, false);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(half.At(x, y), pal[image.At(2 * x, 2 * y)]);
}

TEST(SpriteDrawEdges, NothingForAMissingFrameOrAnEmptyDestination) {
  TTestSprite sprite(ColourImage(), kBox);
  TSurface d(8, 8);
  const auto before = d.pixels;
  sprite->DrawFrame(4, 0, 0, 8, 8, d.Data(), 0, 0, 8, 8, d.pitch, 0, false);
  sprite->DrawFrame(-1, 0, 0, 8, 8, d.Data(), 0, 0, 8, 8, d.pitch, 0, false);
  sprite->DrawFrame(0, 0, 0, 8, 8, d.Data(), 0, 0, 0, 8, d.pitch, 0, false);
  sprite->DrawFrame(0, 0, 0, 8, 8, d.Data(), 0, 0, 8, 8, 4, 0, false);
  sprite->DrawFrame(0, 0, 0, 8, 8, d.Data(), 2000000000, 2000000000, 8, 8, d.pitch, 0, true);
  // A bitmap whose pixels could not be made has no destination at all.
  sprite->DrawFrame(0, 0, 0, 8, 8, nullptr, 0, 0, 8, 8, d.pitch, 0, false);
  sprite->DrawFrameHalf(0, 0, 0, 8, 8, nullptr, 0, 0, 8, 8, d.pitch, 0);
  EXPECT_EQ(d.pixels, before);
}

// Full-scale drawers keep a decoded form of each frame and its colours; these
// must follow the palette, never mix two sprites' palettes, and frames too large
// to keep decoded must draw the same from their codes.
void ExpectLikeTheReference(const CSprite& sprite, const TPlacement& p, int width, int height, const char* what,
                            int encodings = 4,
                            std::vector<std::size_t> which = {0, 2, 3}) {  // DrawFrame, DrawFrameFlipped, DrawFrameTranslucent
  const std::vector<TDrawer> drawers = Drawers();
  for (std::size_t k : which)
    for (int encoding = 0; encoding < encodings; ++encoding)
      for (const auto& options : drawers[k].options) {
        TSurface actual(width, height), expected(width, height);
        drawers[k].draw(sprite, encoding, p.sx, p.sy, p.w, p.h, actual, p.dx, p.dy, options);
        ReferenceDraw(drawers[k], sprite, encoding, p, options, expected);
        ASSERT_EQ(actual.pixels, expected.pixels)
            << what << ": " << drawers[k].name << " encoding " << encoding << " options "
            << ::testing::PrintToString(options);
      }
}

TEST(SpriteDrawDecodedFrames, ColoursFollowEveryPaletteChange) {
  TTestSprite sprite(ColourImage(), kBox);
  const TPlacement inside = kPlacements[0];
  ExpectLikeTheReference(*sprite, inside, kDestWidth, kDestHeight, "first draw");
  sprite->RotatePalette(8, 207, 3);
  ExpectLikeTheReference(*sprite, inside, kDestWidth, kDestHeight, "after a rotation");
  TPalette24 other;
  const gamedata::TRgbPalette rgb = gamedata::MakeTestPalette(11);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      other.colors[i][c] = rgb[std::size_t(i)][std::size_t(c)];
  sprite->SetPalette(other);
  ExpectLikeTheReference(*sprite, inside, kDestWidth, kDestHeight, "after a new palette");
}

TEST(SpriteDrawDecodedFrames, SpritesSharingFramesKeepTheirOwnColours) {
  TTestSprite first(ColourImage(), kBox, 7, "sharedframe"), second(ColourImage(), kBox, 9, "sharedframe");
  ASSERT_EQ(first->GetFrame(0, 2), second->GetFrame(0, 2));  // one frame through the cache
  ASSERT_NE(first->GetColors()[50], second->GetColors()[50]);
  for (int round = 0; round < 2; ++round) {
    ExpectLikeTheReference(*first, kPlacements[0], kDestWidth, kDestHeight, "first sprite");
    ExpectLikeTheReference(*second, kPlacements[2], kDestWidth, kDestHeight, "second sprite");
  }
}

TEST(SpriteDrawDecodedFrames, AFrameTooLargeToKeepDecodedDrawsTheSame) {
  // Just over a million pixels, mostly transparent so that encoding 2's 16-bit
  // offsets reach (encoding 3's segment table cannot hold a frame this large).
  const int width = 1056, height = 1000;
  TIndexImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = (y * 7) % 1000; x < (y * 7) % 1000 + 13 + y % 5; ++x)  // runs not all whole eights
      // Ordinary colours both single and in runs, which encoding 1 stores as run codes.
      image.At(x, y) = std::uint8_t(x % 8 < 3 ? 107 : 8 + (x * 7 + y * 3) % 200);
  gamedata::TDefWriter def(kSpriteKindSprite, width, height, gamedata::MakeTestPalette(5));
  for (int encoding = 0; encoding < 3; ++encoding)
    def.AddFrame(0, "largeframe" + std::to_string(encoding), image, encoding, TFrameBox{0, 0, width, height});
  const gamedata::TBytes bytes = def.Build();
  CSprite* sprite = LoadSprite("largeframe.def", bytes.data(), bytes.size());
  AddCachedResource(sprite);
  const TPlacement cut{"cut", 0, 0, width, height, -9, -5};
  // DrawFrame and DrawFrameTranslucent: each raw pixel writer of the codes path.
  ExpectLikeTheReference(*sprite, cut, width - 20, height - 10, "large frame", 3, {0, 3});
  sprite->Release();
}

TEST(SpriteDrawDecodedFrames, AnEncodingOneFrameWhoseRowsStartPast64KiBDrawsTheSame) {
  // Rows of 256 raw pixels: encoding 1's four-byte row offsets pass 65535 after about
  // 250 rows, so their third byte counts.
  const int width = 256, height = 300;
  TIndexImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.At(x, y) = std::uint8_t(8 + (x * 5 + y * 11) % 240);
  TTestSprite sprite(image, TFrameBox{0, 0, width, height}, 7, "", 2);
  ASSERT_GT(sprite->GetFrame(0, 1)->GetDataSize(), 65536u);
  const TPlacement whole{"whole", 0, 0, width, height, 0, 0};
  ExpectLikeTheReference(*sprite, whole, width, height, "rows past 64 KiB", 2, {0});
}

// Golden contact sheets: one row per encoding x options, one column per placement.
QImage ContactSheet(const TDrawer& drawer, const CSprite& sprite) {
  const int rows = 4 * int(drawer.options.size()), cols = int(std::size(kPlacements));
  QImage sheet(cols * (kDestWidth + 2), rows * (kDestHeight + 2), QImage::Format_RGB555);
  sheet.fill(Qt::black);
  int r = 0;
  for (int encoding = 0; encoding < 4; ++encoding)
    for (const auto& options : drawer.options) {
      for (int c = 0; c < cols; ++c) {
        const TPlacement& p = kPlacements[c];
        TSurface d(kDestWidth, kDestHeight);
        const int s = drawer.scale;
        drawer.draw(sprite, encoding, p.sx / s, p.sy / s, p.w / s, p.h / s, d, p.dx / s, p.dy / s, options);
        for (int y = 0; y < kDestHeight; ++y)
          for (int x = 0; x < kDestWidth; ++x)
            reinterpret_cast<std::uint16_t*>(sheet.scanLine(r * (kDestHeight + 2) + y))[c * (kDestWidth + 2) + x] = d.At(x, y);
      }
      ++r;
    }
  return sheet;
}

class SpriteDrawGolden : public ::testing::TestWithParam<int> {};

TEST_P(SpriteDrawGolden, MatchesTheContactSheet) {
  const TDrawer drawer = Drawers()[std::size_t(GetParam())];
  TTestSprite sprite(SpecialImage(), kBox);
  const QImage sheet = ContactSheet(drawer, *sprite);
  const QString path = QString(QV_TEST_DATA_DIR) + "/sprite_" + drawer.name + ".png";
  if (std::getenv("QV_REGENERATE_GOLDEN")) {
    ASSERT_TRUE(sheet.convertToFormat(QImage::Format_RGB888).save(path, "PNG"));
    GTEST_SKIP() << "written " << path.toStdString();
  }
  QImage golden(path);
  ASSERT_FALSE(golden.isNull()) << "missing " << path.toStdString();
  golden = golden.convertToFormat(QImage::Format_RGB555);
  ASSERT_EQ(golden.size(), sheet.size());
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x)
      ASSERT_EQ(reinterpret_cast<const std::uint16_t*>(sheet.constScanLine(y))[x],
                reinterpret_cast<const std::uint16_t*>(golden.constScanLine(y))[x])
          << drawer.name << ": case row " << y / (kDestHeight + 2) << " column " << x / (kDestWidth + 2) << " pixel "
          << x % (kDestWidth + 2) << "," << y % (kDestHeight + 2);
}

INSTANTIATE_TEST_SUITE_P(Drawers, SpriteDrawGolden, ::testing::Range(0, 10), [](const auto& info) {
  return std::string(Drawers()[std::size_t(info.param)].name);
});


// What a drawer does to one destination pixel over a frame pixel of value v (the
// frame's index, or the special value of its run when v is a run's): the new
// pixel, or false when it leaves the pixel alone. Specials 1-7 come in runs; in
// encodings 2 and 3 a 7 is a raw colour.
bool ModelPixel(const TDrawer& d, int encoding, int v, const std::vector<int>& o, const CSprite& sprite,
                std::uint16_t& pixel) {
  const std::string name = d.name;
  const bool withHighlight = name == "DrawFrame" || name == "DrawFrameTranslucent" || name == "DrawFrameHalf" ||
                             name == "DrawFrameQuarter";
  const std::uint16_t highlight = withHighlight ? std::uint16_t(o[0]) : 0;
  const bool translucent = name == "DrawFrameTranslucent";
  const bool run = encoding != 0 && v < (encoding == 1 ? 8 : 7);
  std::uint16_t out = pixel;
  if (name.find("Shadow") != std::string::npos) {
    if (!run || (v != 1 && v != 4))
      return false;
    out = v == 1 ? Darken(pixel) : Halve(pixel);
  } else if (!run) {
    if (encoding != 0 && v == 0)
      return false;
    out = translucent ? Mean(sprite.GetColors()[v], pixel) : sprite.GetColors()[v];
  } else if (name == "DrawFrame" && encoding == 1) {
    if (v == 1 || (v == 7 && !highlight))
      out = Darken(pixel);
    else if (v == 4 || (v == 6 && !highlight))
      out = Halve(pixel);
    else if (highlight && v >= 5)
      out = highlight;
    else
      return false;
  } else if (v == 5 && highlight && name.find("Flipped") == std::string::npos) {
    out = translucent ? Mean(highlight, pixel) : highlight;
  } else {
    return false;
  }
  pixel = out;
  return true;
}

// Frames of odd sizes with their boxes anywhere, drawn from source rectangles
// reaching past the frame into destinations of odd sizes (a pitch with spare room,
// or none every third round; some a single pixel wide or high) at any position on or off them: every drawer, option and encoding writes exactly
// the pixels the model gives, and nothing else, at every scale.
TEST(SpriteDrawEdges, OddFramesAndClipsMatchThePerPixelModel) {
  const std::vector<TDrawer> drawers = Drawers();
  std::uint32_t state = 2026;
  auto in = [&state](int lo, int hi) { return lo + NextRand(state) % (hi - lo + 1); };
  for (int round = 0; round < 24; ++round) {
    // Odd rounds have boxes of whole 32-pixel segments and take encoding 3 too.
    const bool segments = round % 2 == 1;
    const int encodings = segments ? 4 : 3;
    const int fullW = segments ? in(32, 80) : in(1, 45), fullH = in(1, 40);
    TFrameBox box;
    box.width = segments ? 32 * in(0, fullW / 32) : in(0, fullW);
    box.height = in(0, fullH);
    box.left = in(0, fullW - box.width);
    box.top = in(0, fullH - box.height);
    TIndexImage image(fullW, fullH);
    for (int y = box.top; y < box.top + box.height; ++y)
      for (int x = box.left, end = box.left + box.width; x < end;) {
        const int length = std::min(in(2, 6), end - x);
        const int v = length >= 2 && in(0, 2) == 0 ? in(0, 7) : in(8, 254);
        for (int i = 0; i < length; ++i)
          image.At(x + i, y) = std::uint8_t(v);
        x += length;
      }
    TTestSprite sprite(image, box, 7, "", encodings);
    for (const TDrawer& d : drawers)
      for (int k = 0; k < 2; ++k) {
        const std::vector<int>& o = d.options[std::size_t(in(0, int(d.options.size()) - 1))];
        const int s = d.scale;
        const int sx = in(-8, fullW / s + 4), sy = in(-8, fullH / s + 4), w = in(0, fullW / s + 12),
                  h = in(0, fullH / s + 12);
        int width = in(1, 30), height = in(1, 30);
        // Now and then a destination a single pixel wide or high, as a window shrunk to nothing.
        if (round % 6 == 2)
          width = 1;
        if (round % 6 == 3)
          height = 1;
        const int dx = in(-w - 4, width + 2), dy = in(-h - 4, height + 2);
        const int spare = round % 3 == 0 ? 0 : 8;
        for (int encoding = 0; encoding < encodings; ++encoding) {
          TSurface actual(width, height, spare);
          d.draw(*sprite, encoding, sx, sy, w, h, actual, dx, dy, o);
          TSurface expected(width, height, spare);
          const CSpriteFrame& frame = *sprite->GetFrame(0, encoding);
          const int frameW = (frame.GetFullWidth() + s - 1) / s, frameH = (frame.GetFullHeight() + s - 1) / s;
          const int boxL = (frame.GetLeft() + s - 1) / s, boxT = (frame.GetTop() + s - 1) / s;
          const int boxW = (frame.GetWidth() + s - 1) / s, boxH = (frame.GetHeight() + s - 1) / s;
          const bool mirror = IsMirrored(d, o), flip = IsFlipped(d, o);
          for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
              const int srcX = (mirror ? frameW - sx - w : sx) + i, srcY = (flip ? frameH - sy - h : sy) + j;
              const int x = mirror ? dx + w - 1 - i : dx + i, y = flip ? dy + h - 1 - j : dy + j;
              if (x < 0 || y < 0 || x >= width || y >= height || srcX < boxL || srcX >= boxL + boxW || srcY < boxT ||
                  srcY >= boxT + boxH)
                continue;
              const int v = frame.GetPixel(frame.GetLeft() + (srcX - boxL) * s, frame.GetTop() + (srcY - boxT) * s);
              ModelPixel(d, encoding, v, o, *sprite, expected.At(x, y));
            }
          ASSERT_EQ(actual.pixels, expected.pixels)
              << d.name << " encoding " << encoding << " options " << ::testing::PrintToString(o) << " frame " << fullW
              << "x" << fullH << " box " << box.left << "," << box.top << " " << box.width << "x" << box.height
              << " source " << sx << "," << sy << " " << w << "x" << h << " at " << dx << "," << dy << " into " << width
              << "x" << height;
        }
      }
  }
}

}  // namespace
