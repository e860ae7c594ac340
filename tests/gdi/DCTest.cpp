// The software device context: selection rules, raster operations with the
// colour/monochrome conversions, stretching, pens, rectangles and text.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "foundation/gdi/DIBSection.h"
#include "foundation/gdi/GDIObjectSelector.h"
#include "foundation/gdi/MemoryDC.h"

namespace {

// White with five bits a channel and bit 15 clear, which is why expected inversions below are
// masked as 0x7FFF & ~p.
constexpr unsigned short kWhite = 0x7FFF;

// A colour surface selected into its own memory context.
struct TSurface {
  T16bppDIBSection bitmap;
  TMemoryDC dc;
  // Declared last, so it is built after the bitmap and the context and destroyed before them: the
  // selection is undone while both still exist.
  TGDIObjectSelector<CBitmap> selected;
  TSurface(int w, int h, unsigned short fill = 0) : bitmap(w, h), dc(), selected(dc, bitmap) { Fill(fill); }
  // Writes straight into the rows and not through dc, so a clip, pen or ROP2 left by an earlier
  // step of a test has no effect on it.
  void Fill(unsigned short v) {
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      for (int x = 0; x < bitmap.GetWidth(); ++x)
        bitmap.GetRow(y)[x] = v;
  }
  unsigned short& At(int x, int y) { return bitmap.GetRow(y)[x]; }
  // Returns a packed copy: pixel (x, y) is at y * width + x whatever the distance between rows in
  // the bitmap, so two snapshots can be compared or indexed directly.
  std::vector<unsigned short> Pixels() {
    std::vector<unsigned short> v;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      v.insert(v.end(), bitmap.GetRow(y), bitmap.GetRow(y) + bitmap.GetWidth());
    return v;
  }
  // Counts over the whole bitmap, clip or no clip, so a total also catches pixels drawn where none
  // should be.
  int Count(unsigned short v) {
    int n = 0;
    for (unsigned short p : Pixels())
      n += p == v;
    return n;
  }
};

// The monochrome counterpart selects by hand, so it has to remember the previous bitmap and select
// it again before its members are destroyed.
struct TMonoSurface {
  CBitmap bitmap;
  TMemoryDC dc;
  CBitmap* previous;
  TMonoSurface(int w, int h) {
    bitmap.CreateBitmap(w, h, 1, 1);
    previous = dc.SelectObject(&bitmap);
  }
  ~TMonoSurface() { dc.SelectObject(previous); }
  // A monochrome pixel takes a whole byte here, 0 or 1, so x is added without any bit shift; rows
  // are GetPitch() bytes apart.
  int At(int x, int y) { return bitmap.GetBits()[y * bitmap.GetPitch() + x]; }
};

TEST(DCSelection, ABitmapLivesInOneContextAtATime) {
  T16bppDIBSection bitmap(4, 4);
  TMemoryDC first, second;
  {
    TGDIObjectSelector<CBitmap> selected(first, bitmap);
    EXPECT_EQ(first.GetCurrentBitmap(), &bitmap);
    // Caught by hand instead of with EXPECT_THROW, because the two reference bindings in the
    // handler also check that the error converts to TGDIObjectSelectorError and on to
    // TRuntimeError.
    try {
      TGDIObjectSelector<CBitmap> again(second, bitmap);
      FAIL() << "a second context took the bitmap";
    } catch (const TGDIObjectSelector<CBitmap>::TError& e) {
      const TGDIObjectSelectorError& base = e;
      const TRuntimeError& runtime = base;
      EXPECT_STREQ(runtime.what(), "");
    }
  }
  // Put back at the end of the scope, so the other context may take it now.
  EXPECT_NE(first.GetCurrentBitmap(), &bitmap);
  EXPECT_EQ(first.GetCurrentBitmap()->GetBitsPixel(), 1) << "the context's own 1x1 monochrome bitmap";
  TGDIObjectSelector<CBitmap> selected(second, bitmap);
  EXPECT_EQ(second.GetCurrentBitmap(), &bitmap);
}

TEST(DCSelection, ObjectsNotCreatedAreRefusedWithTheirOwnError) {
  TMemoryDC dc;
  CBitmap bitmap;
  CBrush brush;
  CPen pen;
  CFont font;
  // The objects above are only default-constructed, with no Create call, so the selector has
  // nothing to select and its constructor must throw.
  EXPECT_THROW(TGDIObjectSelector<CBitmap>(dc, bitmap), TGDIObjectSelector<CBitmap>::TError);
  EXPECT_THROW(TGDIObjectSelector<CBrush>(dc, brush), TGDIObjectSelector<CBrush>::TError);
  EXPECT_THROW(TGDIObjectSelector<CPen>(dc, pen), TGDIObjectSelector<CPen>::TError);
  EXPECT_THROW(TGDIObjectSelector<CFont>(dc, font), TGDIObjectSelector<CFont>::TError);
  TMemoryDC::TError memoryError;
  EXPECT_STREQ(static_cast<TRuntimeError&>(memoryError).what(), "");
}

TEST(DCSelection, ABitmapDeletedWhileSelectedLeavesTheContextSafe) {
  TMemoryDC dc;
  auto* bitmap = new T16bppDIBSection(8, 8);
  dc.SelectObject(bitmap);
  // Resizing replaces the pixels the context was drawing on, so the context is expected to drop
  // the bitmap at this point, before the delete below.
  bitmap->Resize(4, 4);  // the old section goes while selected
  EXPECT_NE(dc.GetCurrentBitmap(), bitmap);
  delete bitmap;
  // These reads come after the delete, so they must reach the context's own 1x1 bitmap: (0, 0) is
  // its one black pixel and (3, 3) is outside it, though it would have been inside the 4x4 bitmap.
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(3, 3), CLR_INVALID);

  // A plain bitmap going out of scope while selected leaves the same way.
  {
    CBitmap plain;
    ASSERT_TRUE(plain.CreateBitmap(4, 4, 1, 16));
    // SelectObject returns the bitmap it replaces and null when it refuses, so a non-null result
    // shows that the context had fallen back to a bitmap of its own.
    ASSERT_NE(dc.SelectObject(&plain), nullptr);
  }
  EXPECT_EQ(dc.GetPixel(3, 3), CLR_INVALID);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
}

// A context that is deleted or goes gives its bitmap back, so that another may
// take it; a second delete has nothing to do.
TEST(DCSelection, AContextDeletedOrGoneGivesItsBitmapBack) {
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(4, 4, 1, 16));
  {
    TMemoryDC gone;
    ASSERT_NE(gone.SelectObject(&bitmap), nullptr);
  }
  EXPECT_EQ(bitmap.GetSelectedDC(), nullptr);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  ASSERT_NE(dc.SelectObject(&bitmap), nullptr) << "free again once its context went";
  EXPECT_TRUE(dc.DeleteDC());
  // Unlike a context that merely loses its bitmap, a deleted one has no 1x1 bitmap to fall back
  // on.
  EXPECT_EQ(dc.GetCurrentBitmap(), nullptr);
  EXPECT_EQ(bitmap.GetSelectedDC(), nullptr);
  EXPECT_FALSE(dc.DeleteDC());
  EXPECT_EQ(dc.SelectObject(&bitmap), nullptr) << "a deleted context selects nothing";
  TMemoryDC other;
  EXPECT_NE(other.SelectObject(&bitmap), nullptr);

  // A bitmap deleted while selected leaves its context, and made again is free.
  EXPECT_TRUE(bitmap.DeleteObject());
  EXPECT_EQ(bitmap.GetSelectedDC(), nullptr);
  EXPECT_EQ(std::make_tuple(bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetBitsPixel(), bitmap.GetPitch()),
            std::make_tuple(0, 0, 0, 0))
      << "a deleted bitmap has no size";
  EXPECT_NE(other.GetCurrentBitmap(), &bitmap);
  // The same CBitmap object is made again with another size; if the old link to `other` had
  // survived, `third` would be refused.
  ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, 16));
  TMemoryDC third;
  EXPECT_NE(third.SelectObject(&bitmap), nullptr);
}

// Drawing stays inside the clip rectangle a context is given, and everywhere on
// the bitmap again once the clip is taken away.
TEST(DCClip, DrawingStaysInsideTheClipUntilItIsTakenAway) {
  TSurface s(6, 4, 0);
  // Right and bottom are exclusive: columns 1 to 3 and rows 1 to 2, six pixels in all.
  const CRect clip(1, 1, 4, 3);
  EXPECT_EQ(s.dc.SelectClipRect(&clip), SIMPLEREGION);
  CRect box;
  EXPECT_EQ(s.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, clip);
  s.dc.FillSolidRect(CRect(0, 0, 6, 4), RGB(255, 255, 255));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(s.At(x, y), clip.PtInRect(CPoint(x, y)) ? kWhite : 0) << x << "," << y;
  EXPECT_EQ(s.dc.GetPixel(0, 0), CLR_INVALID) << "outside the clip";
  // A refused SetPixel reports CLR_INVALID, and the direct read that follows shows that nothing
  // was written either.
  EXPECT_EQ(s.dc.SetPixel(0, 0, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(s.At(0, 0), 0);
  // It starts at column 7 of a bitmap six wide, so its intersection with the bitmap is empty and
  // the region is NULLREGION.
  const CRect empty(7, 0, 9, 2);
  EXPECT_EQ(s.dc.SelectClipRect(&empty), NULLREGION);
  // Null removes the clip instead of making an empty one; the clip box becomes the whole bitmap
  // and the next fill reaches all 6 * 4 = 24 pixels.
  EXPECT_EQ(s.dc.SelectClipRect(nullptr), SIMPLEREGION);
  EXPECT_EQ(s.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 6, 4));
  s.dc.FillSolidRect(CRect(0, 0, 6, 4), RGB(255, 255, 255));
  EXPECT_EQ(s.Count(kWhite), 24);
}

// Objects are made only in the shapes the context can draw; the rest is refused
// and leaves nothing behind.
TEST(DCObjects, ShapesOutsideWhatCanBeDrawnAreRefused) {
  struct TBitmapCase {
    int width, height;
    unsigned planes, bits;
    bool made;
  };
  // A bitmap needs one plane, 1 or 16 bits and sides from 1 to 1 << 20; one more than that is
  // refused. The last two cases have sides within the limit but 1,600,000,000 and 1,200,000,000
  // pixels, so the total size is bounded as well.
  const TBitmapCase bitmaps[] = {
      {3, 2, 1, 16, true},    {3, 2, 1, 1, true},      {0, 5, 1, 16, false},   {5, 0, 1, 16, false},
      {-1, 5, 1, 1, false},   {5, -1, 1, 1, false},    {3, 2, 2, 16, false},   {3, 2, 1, 8, false},
      {3, 2, 1, 24, false},   {1 << 20, 1, 1, 16, true}, {1, 1 << 20, 1, 1, true}, {(1 << 20) + 1, 1, 1, 1, false},
      {1, (1 << 20) + 1, 1, 1, false}, {40000, 40000, 1, 16, false}, {40000, 30000, 1, 1, false},
  };
  for (const TBitmapCase& c : bitmaps) {
    CBitmap bitmap;
    EXPECT_EQ(bitmap.CreateBitmap(c.width, c.height, c.planes, c.bits), c.made) << c.width << "x" << c.height << " " << c.bits;
    EXPECT_EQ(bitmap.IsValid(), c.made);
    // The pixel pointer has to agree with IsValid: a refused creation must not leave a buffer
    // behind.
    EXPECT_EQ(bitmap.GetBits() != nullptr, c.made);
  }
  int pixels = 0;
  CBitmap withBits;
  EXPECT_FALSE(withBits.CreateBitmap(1, 1, 1, 16, &pixels)) << "initial bits are not taken";

  for (int style : {PS_SOLID, PS_DASH, PS_DOT, PS_NULL}) {
    CPen pen;
    EXPECT_TRUE(pen.CreatePen(style, 1, RGB(1, 2, 3))) << style;
    EXPECT_EQ(pen.GetStyle(), style);
  }
  // Values outside the four styles above, one of them negative, must be refused and leave the pen
  // invalid instead of falling back to a solid line.
  for (int style : {3, 4, 6, -1}) {
    CPen pen;
    EXPECT_FALSE(pen.CreatePen(style, 1, RGB(1, 2, 3))) << style;
    EXPECT_FALSE(pen.IsValid());
  }
  CBrush brush;
  // The top byte is not part of the colour: 0xFF102030 is stored as 0x102030.
  EXPECT_TRUE(brush.CreateSolidBrush(0xFF102030));
  EXPECT_EQ(brush.GetColor(), 0x102030u) << "only the colour";
  EXPECT_FALSE(brush.IsHollow());
  CFont font;
  EXPECT_FALSE(font.CreateFont(0, false));
  EXPECT_FALSE(font.IsValid());
  EXPECT_TRUE(font.CreateFont(11, true, "Sans"));
  EXPECT_EQ(font.GetPixelHeight(), 11);
}

// On a monochrome bitmap white is the bit 1, whichever way it is drawn.
TEST(DCMonochrome, WhiteIsOneByPixelBrushPenAndPattern) {
  // Each way of drawing gets a fresh 3x1 surface and must set the middle pixel alone, so the zeros
  // on both sides catch a shape that is one pixel too wide.
  struct TCase {
    const char* how;
    std::function<void(CDC&)> draw;
  };
  const TCase cases[] = {
      {"pixel", [](CDC& dc) { dc.SetPixel(1, 0, RGB(255, 255, 255)); }},
      {"solid fill", [](CDC& dc) { dc.FillSolidRect(CRect(1, 0, 2, 1), RGB(200, 200, 200)); }},
      {"brush fill", [](CDC& dc) { dc.FillRect(CRect(1, 0, 2, 1), CBrush::Stock(WHITE_BRUSH)); }},
      {"pen",
       [](CDC& dc) {
         // A line leaves out its end point, so going from (1, 0) to (2, 0) draws one pixel; with
         // the end point included, the check on pixel 2 would fail.
         dc.SelectStockObject(WHITE_PEN);
         dc.MoveTo(1, 0);
         dc.LineTo(2, 0);
       }},
      {"pattern",
       [](CDC& dc) {
         dc.SelectStockObject(WHITE_BRUSH);
         // PATCOPY paints with the selected brush and reads no source, which is why a null source
         // context is accepted.
         dc.BitBlt(1, 0, 1, 1, nullptr, 0, 0, PATCOPY);
       }},
  };
  for (const TCase& c : cases) {
    TMonoSurface mono(3, 1);
    c.draw(mono.dc);
    EXPECT_EQ(mono.At(0, 0), 0) << c.how;
    EXPECT_EQ(mono.At(1, 0), 1) << c.how;
    EXPECT_EQ(mono.At(2, 0), 0) << c.how;
    // Reading back gives full white even for the (200, 200, 200) fill: one bit keeps which side of
    // the threshold the colour was on, not its shade.
    EXPECT_EQ(mono.dc.GetPixel(1, 0), RGB(255, 255, 255)) << c.how;
  }
  TMonoSurface mono(2, 1);
  // One step in one channel decides: (127, 128, 128) becomes 0 while (128, 128, 128) becomes 1.
  mono.dc.SetPixel(0, 0, RGB(127, 128, 128));
  mono.dc.SetPixel(1, 0, RGB(128, 128, 128));
  EXPECT_EQ(mono.At(0, 0), 0) << "below mid-grey is black";
  EXPECT_EQ(mono.At(1, 0), 1);
}

TEST(DCCompatibleBitmap, TakesTheFormatOfWhatTheContextHasSelected) {
  TSurface colour(2, 2);
  // Nothing is selected into this context, so it still holds its own 1x1 monochrome bitmap and a
  // compatible bitmap comes out with 1 bit. With no context at all the result is 16 bits.
  TMemoryDC fresh;
  CBitmap a, b, c;
  ASSERT_TRUE(a.CreateCompatibleBitmap(&colour.dc, 3, 3));
  ASSERT_TRUE(b.CreateCompatibleBitmap(&fresh, 3, 3));
  ASSERT_TRUE(c.CreateCompatibleBitmap(nullptr, 3, 3));
  EXPECT_EQ(a.GetBitsPixel(), 16);
  EXPECT_EQ(b.GetBitsPixel(), 1);
  EXPECT_EQ(c.GetBitsPixel(), 16);
}

// Raster operations on one colour pixel: destination 0x1234, source 0x0F0F.
TEST(DCBitBlt, RasterOperationsOnColour) {
  // Worked out: NOTSRCCOPY gives 0x70F0, SRCAND 0x0204, SRCPAINT 0x1F3F, SRCINVERT 0x1D3B and
  // DSTINVERT 0x6DCB. Both inversions keep bit 15 clear.
  const std::vector<std::tuple<std::uint32_t, unsigned short>> cases = {
      {SRCCOPY, 0x0F0F},          {NOTSRCCOPY, 0x7FFF & ~0x0F0F}, {SRCAND, 0x1234 & 0x0F0F}, {SRCPAINT, 0x1234 | 0x0F0F},
      {SRCINVERT, 0x1234 ^ 0x0F0F}, {DSTINVERT, 0x7FFF & ~0x1234}, {BLACKNESS, 0},             {WHITENESS, kWhite}};
  // None of them reads the brush, whichever is selected.
  for (int brush : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH})
    for (auto [rop, expected] : cases) {
      // Both surfaces are made anew for each case, since an operation that mixes in the
      // destination would otherwise start from the previous case's result.
      TSurface source(3, 3, 0x0F0F), dest(3, 3, 0x1234);
      dest.dc.SelectStockObject(brush);
      EXPECT_TRUE(dest.dc.BitBlt(1, 1, 1, 1, &source.dc, 0, 0, rop));
      EXPECT_EQ(dest.At(1, 1), expected) << std::hex << rop << " brush " << brush;
      EXPECT_EQ(dest.At(0, 0), 0x1234) << "outside the rectangle";
    }
}

// An operation that reads a source fails without one and draws nothing; one
// that does not read it needs none.
TEST(DCBitBlt, OperationsReadingASourceFailWithoutOne) {
  TSurface dest(2, 2, 0x1234);
  // A context without CreateCompatibleDC has no bitmap to read, so as a source it must fail just
  // as a null one does.
  CDC unmade;
  EXPECT_FALSE(dest.dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(dest.dc.BitBlt(0, 0, 2, 2, &unmade, 0, 0, SRCINVERT));
  EXPECT_EQ(dest.Count(0x1234), 4);
  EXPECT_TRUE(dest.dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, DSTINVERT));
  // Exactly one inversion, 0x1234 to 0x6DCB, on all four pixels: had either refused call drawn
  // something, this count would be off.
  EXPECT_EQ(dest.Count(0x7FFF & ~0x1234), 4);
}

TEST(DCBitBlt, ColourToMonochromeMarksTheSourceBackgroundColour) {
  TSurface source(3, 1);
  source.At(0, 0) = 0x7C1F;  // magenta
  source.At(1, 0) = 0x7C1E;  // one step off
  source.At(2, 0) = 0x7C1F;
  TMonoSurface mask(3, 1);
  // The colour is set on the source context, not on the mask: source pixels equal to it become 1
  // and others 0. RGB(255, 0, 255) is 0x7C1F, so 0x7C1E, one step less blue, gives 0.
  source.dc.SetBkColor(RGB(255, 0, 255));
  mask.dc.BitBlt(0, 0, 3, 1, &source.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mask.At(0, 0), 1);
  EXPECT_EQ(mask.At(1, 0), 0);
  EXPECT_EQ(mask.At(2, 0), 1);
  // Inverted copy of a monochrome picture.
  TMonoSurface inverse(3, 1);
  inverse.dc.BitBlt(0, 0, 3, 1, &mask.dc, 0, 0, NOTSRCCOPY);
  EXPECT_EQ(inverse.At(0, 0), 0);
  EXPECT_EQ(inverse.At(1, 0), 1);
}

TEST(DCBitBlt, MonochromeToColourTakesTextAndBackgroundColours) {
  TMonoSurface mono(2, 1);
  // Sets pixel (1, 0) directly, leaving the bits as 0, 1.
  mono.bitmap.GetBits()[1] = 1;
  TSurface dest(2, 1, 0x1111);
  // In this direction the colours come from the destination context, the opposite of the
  // colour-to-monochrome copy above.
  dest.dc.SetTextColor(RGB(255, 0, 0));
  dest.dc.SetBkColor(RGB(0, 0, 255));
  dest.dc.BitBlt(0, 0, 2, 1, &mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dest.At(0, 0), 0x7C00) << "0 bits take the text colour";
  EXPECT_EQ(dest.At(1, 0), 0x001F) << "1 bits take the background colour";
}

TEST(DCBitBlt, ClipsToSourceDestinationAndClipRectangle) {
  TSurface source(4, 4, 0x0101), dest(6, 6, 0x2222);
  // A destination column is its source column plus 1 and a destination row its source row minus 1.
  // Source row 0 therefore lands on row -1 and is lost, and rows 1 to 3 land on 0 to 2.
  dest.dc.BitBlt(-1, -1, 8, 8, &source.dc, -2, 0, SRCCOPY);
  // Source columns -2..5 of which 0..3 exist land on destination columns 1..4.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      bool copied = x >= 1 && x <= 4 && y <= 2;
      EXPECT_EQ(dest.At(x, y), copied ? 0x0101 : 0x2222) << x << "," << y;
    }
  TSurface clipped(6, 6, 0);
  // Leaves columns 2 to 3 and rows 2 to 4, while the 4x4 source ends at row 3, so the copy below
  // can fill just 2 * 2 pixels.
  clipped.dc.IntersectClipRect(2, 2, 4, 5);
  CRect box;
  EXPECT_EQ(clipped.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(2, 2, 4, 5));
  clipped.dc.BitBlt(0, 0, 6, 6, &source.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(clipped.Count(0x0101), 2 * 2) << "only rows 2..3 of the source exist inside the clip";
  EXPECT_EQ(clipped.dc.GetPixel(0, 0), CLR_INVALID);
}

TEST(DCBitBlt, OverlappingCopyWithinOneBitmap) {
  TSurface s(5, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      s.At(x, y) = static_cast<unsigned short>(y * 8 + x);
  // Source and destination overlap down and to the right. Copied in plain forward order, (1, 1)
  // would be overwritten with 0 before it is read for (2, 2), which should receive 9.
  s.dc.BitBlt(1, 1, 4, 4, &s.dc, 0, 0, SRCCOPY);
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 5; ++x)
      EXPECT_EQ(s.At(x, y), (y - 1) * 8 + (x - 1));
}

// A move within one bitmap reads each source pixel before the move writes over
// it, in every direction, for plain copies, for operations that mix in the
// destination, and on monochrome bitmaps.
TEST(DCBitBlt, OverlappingMovesWithinOneBitmapInEveryDirection) {
  // The 3x3 block at (1, 1) stays on a 6x5 bitmap under each move listed; the widest, {2, -1},
  // ends at column 5 and row 0. No clipping hides a mistake in the copy order.
  constexpr int W = 6, H = 5;
  const std::vector<std::tuple<int, int>> moves = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {2, -1}};
  // Computes the result from a snapshot taken before the move, so it cannot depend on copy order.
  // Pixels outside the moved block keep their old value; inside, the source is found by going back
  // by (dx, dy).
  auto expectedAt = [&](const std::vector<unsigned short>& before, int dx, int dy, bool invert, int x, int y) {
    const unsigned short d = before[std::size_t(y * W + x)];
    if (x < 1 + dx || x >= 4 + dx || y < 1 + dy || y >= 4 + dy)
      return d;
    const unsigned short s = before[std::size_t((y - dy) * W + (x - dx))];
    return invert ? static_cast<unsigned short>(s ^ d) : s;
  };
  for (auto [dx, dy] : moves) {
    for (std::uint32_t rop : {SRCCOPY, SRCINVERT}) {
      TSurface s(W, H);
      // The values run from 1 to 38, with no two alike. None is 0, because XOR with 0 would leave
      // the destination unchanged and a skipped pixel would pass unnoticed.
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          s.At(x, y) = static_cast<unsigned short>(y * 8 + x + 1);
      const auto before = s.Pixels();
      ASSERT_TRUE(s.dc.BitBlt(1 + dx, 1 + dy, 3, 3, &s.dc, 1, 1, rop));
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          EXPECT_EQ(s.At(x, y), expectedAt(before, dx, dy, rop == SRCINVERT, x, y))
              << "move " << dx << "," << dy << " rop " << std::hex << rop << std::dec << " at " << x << "," << y;
    }
    TMonoSurface m(W, H);
    std::vector<unsigned short> before;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // A fixed mix of ones and zeros, row 0 being 1, 0, 0, 1, 0, 1. It is recorded in `before`
        // as it is written, so the same expectedAt serves both formats.
        const bool bit = (x * 7 + y * 3) % 5 < 2;
        m.bitmap.GetBits()[y * m.bitmap.GetPitch() + x] = bit;
        before.push_back(bit);
      }
    ASSERT_TRUE(m.dc.BitBlt(1 + dx, 1 + dy, 3, 3, &m.dc, 1, 1, SRCCOPY));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        EXPECT_EQ(m.At(x, y), expectedAt(before, dx, dy, false, x, y))
            << "monochrome move " << dx << "," << dy << " at " << x << "," << y;
  }
}

TEST(DCStretchBlt, NearestPixelColourOnColour) {
  TSurface source(2, 2), dest(4, 4, 0x7FFF);
  source.At(0, 0) = 1;
  source.At(1, 0) = 2;
  source.At(0, 1) = 3;
  source.At(1, 1) = 4;
  // Each source pixel covers a 2x2 block: destination columns 0 and 1 read source column 0,
  // columns 2 and 3 read column 1, and rows go the same way.
  ASSERT_TRUE(dest.dc.StretchBlt(0, 0, 4, 4, &source.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(dest.Pixels(), (std::vector<unsigned short>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
  TSurface small(1, 1);
  // Shrinking picks one source pixel, here the 1 at the top left, and does not average the
  // sixteen.
  ASSERT_TRUE(small.dc.StretchBlt(0, 0, 1, 1, &dest.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(small.At(0, 0), 1);
  // Only what the source holds: past any of its edges nothing is read or drawn.
  constexpr unsigned short W = 0x7FFF;
  struct TOver {
    int sx, sy;
    std::vector<unsigned short> pixels;
  };
  // W marks pixels that must stay as they were. With sx = -1, destination column 0 would read
  // source column -1 and keeps W, while column 1 receives source column 0, the values 1 and 3.
  for (const TOver& c : {TOver{-1, 0, {W, 1, W, 3}}, TOver{1, 0, {2, W, 4, W}}, TOver{0, -1, {W, W, 1, 2}},
                         TOver{0, 1, {3, 4, W, W}}}) {
    TSurface part(2, 2, W);
    ASSERT_TRUE(part.dc.StretchBlt(0, 0, 2, 2, &source.dc, c.sx, c.sy, 2, 2, SRCCOPY));
    EXPECT_EQ(part.Pixels(), c.pixels) << c.sx << "," << c.sy;
  }
  // One pixel spread over many.
  TSurface spread(3, 2);
  ASSERT_TRUE(spread.dc.StretchBlt(0, 0, 3, 2, &source.dc, 1, 1, 1, 1, SRCCOPY));
  EXPECT_EQ(spread.Count(4), 6);
  TMonoSurface mono(2, 2);
  // Stretching from a colour source to a monochrome bitmap is refused, though BitBlt converts
  // between the two.
  EXPECT_FALSE(mono.dc.StretchBlt(0, 0, 2, 2, &source.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(dest.dc.StretchBlt(0, 0, 4, 4, nullptr, 0, 0, 2, 2, SRCCOPY));
  // Only plain copies stretch; anything else is refused and draws nothing.
  const auto copied = dest.Pixels();
  EXPECT_FALSE(dest.dc.StretchBlt(0, 0, 4, 4, &source.dc, 0, 0, 2, 2, SRCINVERT));
  // Nor do empty boxes on either side.
  const std::tuple<int, int, int, int> empty[] = {{0, 4, 2, 2}, {4, 0, 2, 2}, {4, 4, 0, 2}, {4, 4, 2, 0}, {-4, 4, 2, 2}};
  for (auto [w, h, sw, sh] : empty)
    EXPECT_FALSE(dest.dc.StretchBlt(0, 0, w, h, &source.dc, 0, 0, sw, sh, SRCCOPY)) << w << "x" << h << " from " << sw << "x" << sh;
  EXPECT_EQ(dest.Pixels(), copied);
}

TEST(DCLines, LinesLeaveOutTheirLastPoint) {
  TSurface s(8, 8);
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  TGDIObjectSelector<CPen> pen(s.dc, white);
  s.dc.MoveTo(1, 1);
  // The three segments draw (1,1) to (4,1), then (5,1) to (5,3), then (5,4), (4,5) and (3,6): 4 +
  // 3 + 3 pixels. Each corner belongs to the segment that starts there.
  s.dc.LineTo(5, 1);
  s.dc.LineTo(5, 4);
  s.dc.LineTo(2, 7);
  EXPECT_EQ(s.Count(kWhite), 4 + 3 + 3);
  EXPECT_EQ(s.At(1, 1), kWhite);
  EXPECT_EQ(s.At(4, 1), kWhite);
  EXPECT_EQ(s.At(5, 1), kWhite) << "first point of the next segment";
  EXPECT_EQ(s.At(4, 5), kWhite) << "diagonal";
  EXPECT_EQ(s.At(2, 7), 0) << "the last point";
  // The current position moves to the end point although that pixel is not drawn; this is what
  // lets the next LineTo join on without a gap.
  EXPECT_EQ(s.dc.GetCurrentPosition(), CPoint(2, 7));

  // A polyline needs two points and a context to draw on.
  s.Fill(0);
  const CPoint points[] = {{0, 0}, {7, 0}};
  CDC unmade;
  EXPECT_FALSE(unmade.Polyline(points, 2));
  EXPECT_FALSE(s.dc.Polyline(nullptr, 2));
  EXPECT_FALSE(s.dc.Polyline(points, 1));
  EXPECT_EQ(s.Count(kWhite), 0);
  // Seven pixels, x from 0 to 6, since the end point is left out here as well.
  EXPECT_TRUE(s.dc.Polyline(points, 2));
  EXPECT_EQ(s.Count(kWhite), 7);
}

TEST(DCLines, XorFiguresDrawnTwiceVanish) {
  TSurface s(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      s.At(x, y) = static_cast<unsigned short>(x * 300 + y * 7);
  const auto before = s.Pixels();
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  TGDIObjectSelector<CPen> pen(s.dc, white);
  // Without a brush the rectangles draw their outlines alone, so the XOR checks below concern just
  // the pen.
  s.dc.SelectStockObject(NULL_BRUSH);
  s.dc.SetROP2(R2_XORPEN);
  // The path closes on its starting point. As each segment leaves out its end, (1, 1) is drawn
  // once; drawn twice, XOR would restore it and leave a hole in the frame.
  const CPoint frame[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}};
  for (int pass = 0; pass < 2; ++pass) {
    s.dc.Rectangle(2, 3, 10, 11);
    s.dc.Rectangle(0, 0, 1, 6);  // one pixel wide
    s.dc.Rectangle(4, 4, 5, 5);  // one pixel
    s.dc.Polyline(frame, 5);
    if (pass == 0) {
      EXPECT_EQ(s.At(2, 3), (before[3 * 12 + 2] ^ kWhite)) << "the corner once, not twice";
      EXPECT_EQ(s.At(9, 1), (before[1 * 12 + 9] ^ kWhite)) << "the polyline's corner once";
      EXPECT_NE(s.Pixels(), before);
    }
  }
  // The second pass must undo the first exactly, over a background of differing values, so any
  // pixel touched an odd number of times in total shows up here.
  EXPECT_EQ(s.Pixels(), before);
}

TEST(DCLines, DottedPenGapsFollowTheBackgroundMode) {
  for (int mode : {TRANSPARENT, OPAQUE}) {
    // The fill is neither the pen's white nor the background's black, so an untouched gap can be
    // told from a painted one. The line covers x from 0 to 8: five white pixels and four gaps.
    TSurface s(9, 1, 0x0421);
    CPen dots(PS_DOT, 1, RGB(255, 255, 255));
    TGDIObjectSelector<CPen> pen(s.dc, dots);
    s.dc.SetBkMode(mode);
    s.dc.SetBkColor(RGB(0, 0, 0));
    s.dc.MoveTo(0, 0);
    s.dc.LineTo(9, 0);
    EXPECT_EQ(s.Count(kWhite), 5);
    EXPECT_EQ(s.Count(0), mode == OPAQUE ? 4 : 0);
  }
}

TEST(DCRectangles, OutlineWithThePenInsideWithTheBrush) {
  TSurface s(6, 6, 0x0001);
  CBrush red(RGB(255, 0, 0));
  TGDIObjectSelector<CBrush> brush(s.dc, red);
  // The box covers columns and rows 1 to 4, 16 pixels: 12 of outline and 2 * 2 inside.
  s.dc.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(s.Count(0), 12) << "black stock pen around";
  EXPECT_EQ(s.Count(0x7C00), 4) << "brush inside";
  EXPECT_EQ(s.At(5, 5), 0x0001) << "right and bottom outside";
  // The stock hollow brush leaves the inside as it was (the passability frames).
  s.Fill(0x0001);
  s.dc.SelectStockObject(NULL_BRUSH);
  s.dc.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(s.Count(0), 12);
  EXPECT_EQ(s.Count(0x0001), 36 - 12) << "nothing filled";
  s.dc.SelectObject(&red);
  s.Fill(0x0001);
  // With no pen the fill covers 3 * 3 pixels: it takes in part of the place of the outline but
  // still stops before the last row and column of the box.
  s.dc.SelectStockObject(NULL_PEN);
  s.dc.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(s.Count(0x7C00), 9) << "without a pen the fill stops one short";
  s.Fill(0x0001);
  // Cut to the surface, columns 0 to 2 and rows 4 to 5 remain. The two FillRect calls after it
  // must leave this count of 6 unchanged.
  s.dc.FillSolidRect(CRect(-2, 4, 3, 10), RGB(0, 0, 255));
  EXPECT_EQ(s.Count(0x001F), 3 * 2);
  s.dc.FillRect(CRect(0, 0, 6, 6), CBrush::Stock(NULL_BRUSH));
  EXPECT_EQ(s.Count(0x001F), 6) << "a hollow brush fills nothing";
  s.dc.FillRect(CRect(0, 0, 6, 6), nullptr);
  EXPECT_EQ(s.Count(0x001F), 6) << "nor does no brush";

  // Outline and inside never overlap: in XOR every pixel of the box changes once.
  s.Fill(0x0001);
  s.dc.SelectStockObject(WHITE_PEN);
  s.dc.SelectStockObject(WHITE_BRUSH);
  // The mode applies to the brush as well as the pen. A pixel painted by both would return to
  // 0x0001 and be missing from the 4 * 3 count.
  s.dc.SetROP2(R2_XORPEN);
  s.dc.Rectangle(1, 1, 5, 4);
  EXPECT_EQ(s.Count(0x0001 ^ kWhite), 4 * 3);
  EXPECT_EQ(s.Count(0x0001), 36 - 4 * 3);
}

// Rectangles one pixel high or wide draw their one row or column of outline,
// whichever corner they are given first; an empty box draws nothing.
TEST(DCRectangles, ThinRectanglesDrawTheirOneRowOrColumn) {
  // `inside` is a pixel that must be drawn and `outside` one that must not. The empty boxes use
  // (-1, -1) for `inside`, which is no pixel; the drawn > 0 test below keeps it from being read.
  struct TCase {
    CRect box;
    int drawn;
    CPoint inside, outside;
  };
  const TCase cases[] = {
      {CRect(1, 2, 5, 3), 4, CPoint(4, 2), CPoint(5, 2)}, {CRect(2, 1, 3, 5), 4, CPoint(2, 4), CPoint(2, 5)},
      {CRect(5, 3, 1, 2), 4, CPoint(1, 2), CPoint(1, 3)}, {CRect(3, 3, 4, 4), 1, CPoint(3, 3), CPoint(4, 3)},
      {CRect(1, 1, 5, 1), 0, CPoint(-1, -1), CPoint(1, 1)}, {CRect(1, 1, 1, 5), 0, CPoint(-1, -1), CPoint(1, 1)},
  };
  for (const TCase& c : cases) {
    TSurface s(6, 6, 0x0001);
    s.dc.SelectStockObject(WHITE_PEN);
    s.dc.SelectStockObject(NULL_BRUSH);
    // Corners may come in either order: (5, 3, 1, 2) draws columns 1 to 4 of row 2. An empty box
    // still counts as success, it just draws nothing.
    EXPECT_TRUE(s.dc.Rectangle(c.box.left, c.box.top, c.box.right, c.box.bottom));
    EXPECT_EQ(s.Count(kWhite), c.drawn) << c.box.left << "," << c.box.top << "," << c.box.right << "," << c.box.bottom;
    if (c.drawn > 0) {
      EXPECT_EQ(s.At(c.inside.x, c.inside.y), kWhite) << c.box.left << "," << c.box.top;
    }
    EXPECT_EQ(s.At(c.outside.x, c.outside.y), 0x0001) << c.box.left << "," << c.box.top;
  }
}

TEST(DCRectangles, EllipseInscribedInItsBox) {
  TSurface s(20, 20, 0x0001);
  s.dc.SelectStockObject(WHITE_BRUSH);
  s.dc.SelectStockObject(BLACK_PEN);
  ASSERT_TRUE(s.dc.Ellipse(0, 0, 20, 20));
  EXPECT_EQ(s.At(10, 10), kWhite);
  EXPECT_EQ(s.At(0, 0), 0x0001);
  EXPECT_EQ(s.At(19, 19), 0x0001);
  EXPECT_EQ(s.At(0, 10), 0) << "outline on the box's left edge";
  // Inside a larger surface: the outline touches each edge of the box and never
  // passes the right or bottom one.
  TSurface big(24, 24, 0x0001);
  big.dc.SelectStockObject(WHITE_BRUSH);
  big.dc.SelectStockObject(BLACK_PEN);
  ASSERT_TRUE(big.dc.Ellipse(2, 2, 22, 22));
  // (dx, dy) points out of the box, so adding it steps past the edge and subtracting it steps
  // inside. For x = 21, pixel 22 must be untouched, 21 black and 20 white.
  struct TEdge {
    int x, y;
    unsigned short on, past;
    int dx, dy;
  };
  for (const TEdge& e : {TEdge{2, 12, 0, 0x0001, -1, 0}, TEdge{21, 12, 0, 0x0001, 1, 0}, TEdge{12, 2, 0, 0x0001, 0, -1},
                         TEdge{12, 21, 0, 0x0001, 0, 1}}) {
    EXPECT_EQ(big.At(e.x, e.y), e.on) << e.x << "," << e.y;
    EXPECT_EQ(big.At(e.x + e.dx, e.y + e.dy), e.past) << e.x + e.dx << "," << e.y + e.dy;
    EXPECT_EQ(big.At(e.x - e.dx, e.y - e.dy), kWhite) << "filled inside the outline";
  }
}

// The panner draws its marker through the context's clip like any other shape.
TEST(DCRectangles, EllipseStaysInsideTheClip) {
  TSurface s(20, 20, 0x0001);
  s.dc.SelectStockObject(WHITE_BRUSH);
  s.dc.SelectStockObject(BLACK_PEN);
  // This clip lies wholly inside the ellipse's fill, so all 100 of its pixels must be white; a
  // black one would mean the outline had been moved to fit the clip.
  const CRect clip(5, 5, 15, 15);
  ASSERT_EQ(s.dc.SelectClipRect(&clip), SIMPLEREGION);
  ASSERT_TRUE(s.dc.Ellipse(0, 0, 20, 20));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(s.At(x, y), clip.PtInRect(CPoint(x, y)) ? kWhite : 0x0001) << x << "," << y;
}

TEST(DCText, TextDrawsInTheTextColourInsideItsCell) {
  TSurface s(120, 40, 0x0001);
  s.dc.SelectStockObject(DEFAULT_GUI_FONT);
  // Measured with the font selected just above, so the extent is the cell that TextOut is held to
  // further down.
  CSize extent = s.dc.GetTextExtent("W 12");
  ASSERT_GT(extent.cx, 0);
  ASSERT_GT(extent.cy, 0);
  TEXTMETRIC tm;
  ASSERT_TRUE(s.dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight, extent.cy);
  s.dc.SetTextColor(RGB(255, 0, 0));
  s.dc.SetBkMode(TRANSPARENT);
  ASSERT_TRUE(s.dc.TextOut(10, 5, "W 12"));
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      unsigned short p = s.At(x, y);
      ASSERT_TRUE(p == 0x0001 || p == 0x7C00) << "only the text colour, no blending";
      if (p == 0x7C00) {
        ++red;
        EXPECT_TRUE(x >= 10 && x < 10 + extent.cx && y >= 5 && y < 5 + extent.cy) << x << "," << y;
      }
    }
  // Guards against an empty result: the loop above would also pass if no text had been drawn.
  EXPECT_GT(red, 10);
  // Opaque: the whole cell in the background colour, text over it.
  s.Fill(0x0001);
  s.dc.SetBkMode(OPAQUE);
  s.dc.SetBkColor(RGB(0, 0, 255));
  s.dc.TextOut(10, 5, "W 12");
  // Background and text pixels together must fill the cell exactly, which rules out both gaps in
  // it and paint beyond it.
  EXPECT_EQ(s.Count(0x001F) + s.Count(0x7C00), extent.cx * extent.cy);
}

TEST(DCText, DrawTextCentresAndClipsToItsRectangle) {
  TSurface s(100, 30, 0x0001);
  // Transparent mode leaves the cell's background alone, so each white pixel counted below belongs
  // to a glyph.
  s.dc.SetBkMode(TRANSPARENT);
  s.dc.SetTextColor(RGB(255, 255, 255));
  const CRect cell(40, 10, 52, 22);
  s.dc.DrawText("88888", cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  int inside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x)
      if (s.At(x, y) == kWhite) {
        ASSERT_TRUE(cell.PtInRect(CPoint(x, y))) << x << "," << y;
        ++inside;
      }
  // The containment check in the loop is met by drawing nothing at all, so at least one pixel is
  // required here.
  EXPECT_GT(inside, 0);
}

TEST(DCText, EightBitWesternTextIsDrawnNotDropped) {
  TSurface s(60, 30, 0);
  s.dc.SetBkMode(TRANSPARENT);
  s.dc.SetTextColor(RGB(255, 255, 255));
  // e-acute and the euro sign of the code page.
  EXPECT_GT(s.dc.GetTextExtent("\xE9\x80").cx, 0);
  s.dc.TextOut(0, 0, "\xE9\x80");
  EXPECT_GT(s.Count(kWhite), 0);
}

}  // namespace
