// The 16-bit bitmap family: row layout, resizing, the colour packer and Blit.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "foundation/Bitmap.h"
#include "foundation/gdi/DIBSection.h"

namespace {

using TPlainBitmap = T16bppBitmapBase<unsigned long>;

// Pixel value encodes its position so that every copied pixel shows its origin.
void FillPattern(TBitmapBase<unsigned short>& b, unsigned short base) {
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x)
      b.GetRow(y)[x] = static_cast<unsigned short>(base + y * 64 + x);
}

TEST(BitmapLayout, RowPitchIsTwoBytesAPixelPaddedToFour) {
  const std::vector<std::pair<int, int>> cases = {{1, 4}, {2, 4}, {3, 8}, {4, 8}, {5, 12}, {101, 204}};
  for (auto [width, pitch] : cases) {
    TPlainBitmap plain;
    plain.Resize(width, 3);
    T16bppDIBSection section(width, 3);
    EXPECT_EQ(plain.GetRowLength(), pitch) << width;
    EXPECT_EQ(section.GetRowLength(), pitch) << width;
    EXPECT_EQ(section.GetPitch(), pitch) << "the bitmap part agrees, width " << width;
    // The last pixel of the last row is writable (ASan checks the extent).
    section.GetRow(2)[width - 1] = 0x7FFF;
    plain.GetRow(2)[width - 1] = 0x7FFF;
  }
}

TEST(BitmapLayout, ResizeWithAZeroOrNegativeSideHasNoPixels) {
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-3, 5}}) {
    T16bppDIBSection section(4, 4);
    section.Resize(w, h);
    EXPECT_EQ(section.GetPixels(), nullptr);
    EXPECT_FALSE(section.IsValid()) << "no section behind it";
  }
  TPlainBitmap plain;
  plain.Resize(0, 10);
  EXPECT_EQ(plain.GetPixels(), nullptr);
  EXPECT_EQ(plain.GetHeight(), 10);
}

TEST(BitmapLayout, AbsurdSizesFailWithoutAllocating) {
  TPlainBitmap plain;
  EXPECT_THROW(plain.Resize(1 << 30, 1 << 30), TAllocationFailure);
  EXPECT_EQ(plain.GetPixels(), nullptr);
  // Either side past the limit, even where the bytes would fit.
  EXPECT_THROW(plain.Resize(1, (1 << 20) + 1), TAllocationFailure);
  EXPECT_THROW(plain.Resize((1 << 20) + 1, 1), TAllocationFailure);
  EXPECT_EQ(plain.GetPixels(), nullptr);
  T16bppDIBSection section;
  EXPECT_THROW(section.Resize(100000, 100000), TRuntimeError);
  EXPECT_EQ(section.GetPixels(), nullptr);
}

TEST(PackColor555, PacksTheTopFiveBitsOfEachChannel) {
  const std::vector<std::tuple<int, int, int, unsigned short>> cases = {
      {255, 128, 0, 0x7E00}, {7, 7, 7, 0}, {8, 8, 8, 0x0421}, {255, 255, 255, 0x7FFF}, {255, 0, 255, 0x7C1F}, {0, 0, 255, 0x1F}};
  for (auto [r, g, b, expected] : cases)
    EXPECT_EQ(PackColor555(static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b)), expected)
        << r << "," << g << "," << b;
}

// Blit against its definition, pixel by pixel: destination (dx+i, dy+j) takes
// source (sx+i', sy+j') with i', j' mirrored by the flags, when both exist.
struct TBlitCase {
  int dx, dy, sx, sy, w, h;
  unsigned flags;
};

class BlitTest : public ::testing::TestWithParam<TBlitCase> {};

TEST_P(BlitTest, CopiesExactlyThePixelsInsideBothBitmaps) {
  const TBlitCase c = GetParam();
  TPlainBitmap source, dest;
  source.Resize(7, 5);
  dest.Resize(6, 4);
  FillPattern(source, 0x1000);
  FillPattern(dest, 0);
  dest.Blit(c.dx, c.dy, source, c.sx, c.sy, c.w, c.h, c.flags);
  for (int y = 0; y < dest.GetHeight(); ++y)
    for (int x = 0; x < dest.GetWidth(); ++x) {
      int i = x - c.dx, j = y - c.dy;
      unsigned short expected = static_cast<unsigned short>(y * 64 + x);
      if (i >= 0 && i < c.w && j >= 0 && j < c.h) {
        int srcX = c.sx + ((c.flags & 2) ? c.w - 1 - i : i);
        int srcY = c.sy + ((c.flags & 1) ? c.h - 1 - j : j);
        if (srcX >= 0 && srcX < 7 && srcY >= 0 && srcY < 5)
          expected = static_cast<unsigned short>(0x1000 + srcY * 64 + srcX);
      }
      ASSERT_EQ(dest.GetRow(y)[x], expected) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlitTest,
                         ::testing::Values(
                             // inside, each flag
                             TBlitCase{1, 1, 2, 1, 3, 2, 0}, TBlitCase{1, 1, 2, 1, 3, 2, 1}, TBlitCase{1, 1, 2, 1, 3, 2, 2},
                             TBlitCase{1, 1, 2, 1, 3, 2, 3},
                             // destination cut at each edge
                             TBlitCase{-2, 0, 0, 0, 5, 3, 0}, TBlitCase{-2, 0, 0, 0, 5, 3, 2}, TBlitCase{3, 2, 0, 0, 5, 4, 3},
                             TBlitCase{0, -3, 1, 0, 4, 5, 1},
                             // source cut at each edge
                             TBlitCase{0, 0, -2, -1, 5, 4, 0}, TBlitCase{0, 0, 4, 3, 5, 4, 3}, TBlitCase{1, 0, -3, 2, 6, 6, 2},
                             // wholly outside, empty and negative sizes
                             TBlitCase{10, 0, 0, 0, 3, 3, 0}, TBlitCase{0, 0, 9, 0, 3, 3, 0}, TBlitCase{0, 0, 0, 0, 0, 3, 0},
                             TBlitCase{0, 0, 0, 0, -4, 3, 0}));

// FillRect and the two tints, pixel by pixel: exactly the pixels inside both the
// rectangle and the picture change. Channels are multiples of four, so the mean
// and the quarter blend are exact per channel and any borrow between channels shows.
TEST(DIBSectionRect, FillsAndTintsOnlyThePixelsInsideThePicture) {
  auto pack = [](int r, int g, int b) { return static_cast<unsigned short>(r << 10 | g << 5 | b); };
  auto channel = [](unsigned short p, int shift) { return p >> shift & 31; };
  const unsigned short colour = pack(28, 0, 12);
  auto pixel = [&](int x, int y) { return pack(4 * (x % 8), 28 - 4 * y, 4 * ((x + y) % 8)); };
  struct TCase {
    int x, y, w, h;
  };
  const std::vector<TCase> cases = {
      {1, 1, 3, 2},   {-2, 1, 4, 2},  {3, -1, 9, 2},  {2, 2, 9, 9},   {-1, -1, 9, 9},  // inside; cut at each edge
      {0, 3, 6, 1},   {5, 0, 1, 4},                                                    // the last row and column
      {6, 0, 2, 2},   {0, 4, 2, 2},   {-3, 0, 3, 2},  {0, -2, 2, 2},                   // just outside
      {1, 1, 0, 2},   {1, 1, 2, -1}};                                                  // empty
  for (int op = 0; op < 3; ++op)
    for (const TCase& c : cases) {
      // Six pixels are twelve bytes: a row has no padding, so a write past the
      // last column or row leaves the section (ASan).
      T16bppDIBSection section(6, 4);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
          section.GetRow(y)[x] = pixel(x, y);
      if (op == 0)
        section.FillRect(c.x, c.y, c.w, c.h, colour);
      else if (op == 1)
        section.BlendRect50(c.x, c.y, c.w, c.h, colour);
      else
        section.BlendRect25(c.x, c.y, c.w, c.h, colour);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
          const unsigned short p = pixel(x, y);
          unsigned short expected = p;
          if (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h) {
            int ch[3];
            for (int k = 0; k < 3; ++k) {
              const int a = channel(p, 10 - 5 * k), b = channel(colour, 10 - 5 * k);
              ch[k] = op == 0 ? b : op == 1 ? (a + b) / 2 : (3 * a + b) / 4;
            }
            expected = pack(ch[0], ch[1], ch[2]);
          }
          ASSERT_EQ(section.GetRow(y)[x], expected)
              << "operation " << op << ", rectangle " << c.x << "," << c.y << " " << c.w << "x" << c.h << ", at " << x
              << "," << y;
        }
    }
}

TEST(BitmapAssign, TakesSizeAndPictureAndIgnoresItself) {
  T16bppDIBSection a(5, 3), b(2, 2);
  FillPattern(a, 0x100);
  b = a;
  ASSERT_EQ(b.GetWidth(), 5);
  ASSERT_EQ(b.GetHeight(), 3);
  ASSERT_NE(b.GetPixels(), a.GetPixels());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(b.GetRow(y)[x], a.GetRow(y)[x]);
  unsigned short* before = a.GetPixels();
  T16bppDIBSection& alias = a;
  a = alias;
  EXPECT_EQ(a.GetPixels(), before);
  T16bppDIBSection empty;
  b = empty;
  EXPECT_EQ(b.GetPixels(), nullptr);
}

}  // namespace
