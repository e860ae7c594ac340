// Keyed transparent drawing through monochrome masks, key-colour hit tests and
// the menu text helpers.
#include <gtest/gtest.h>

#include "foundation/gdi/DIBSection.h"
#include "foundation/gdi/GDIObjectSelector.h"
#include "foundation/gdi/MemoryDC.h"
#include "foundation/gdi/MenuText.h"
#include "foundation/gdi/TransparentBitmap.h"

namespace {

// Full red and blue with no green. The ordinary pixel values from MakePicture stay within 0x0100
// to 0x0113, so none of them can match it by chance.
constexpr unsigned short kMagenta = PackColor555(255, 0, 255);

// A 4x3 picture: magenta where 'm', otherwise colour 0x0100 + x + 8y.
T16bppDIBSection* MakePicture(const char* rows[3]) {
  // The caller owns the returned picture; the tests put it straight into a unique_ptr.
  auto* b = new T16bppDIBSection(4, 3);
  // With x below 4 and a step of 8 per row, no two ordinary pixels share a value, so a pixel
  // copied from the wrong place shows up in a comparison.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      b->GetRow(y)[x] = rows[y][x] == 'm' ? kMagenta : static_cast<unsigned short>(0x0100 + x + 8 * y);
  return b;
}

TEST(TransparentBitmap, KeyColourIsTheTopLeftPixel) {
  const char* rows[3] = {"m..m", ".mm.", "...."};
  std::unique_ptr<T16bppDIBSection> picture(MakePicture(rows));
  EXPECT_EQ(GetBitmapKeyColor(*picture), RGB(255, 0, 255));
  EXPECT_TRUE(IsTransparentBitmapPixel(*picture, 3, 0));
  EXPECT_TRUE(IsTransparentBitmapPixel(*picture, 2, 1));
  EXPECT_FALSE(IsTransparentBitmapPixel(*picture, 1, 0));
  EXPECT_FALSE(IsTransparentBitmapPixel(*picture, 4, 0)) << "outside reads as no colour, not as the key";
  EXPECT_FALSE(IsTransparentBitmapPixel(*picture, -1, 0));
  // Pixel (1, 0) holds 0x0100 + 1 + 0 = 0x0101, turned into a COLORREF because the hit test
  // compares in that form.
  EXPECT_TRUE(IsBitmapPixelColor(*picture, 1, 0, Pixel555ToColorRef(0x0101)));
}

TEST(TransparentBitmap, MagentaPixelsLeaveTheBackground) {
  const char* rows[3] = {"m..m", ".mm.", "...."};
  std::unique_ptr<T16bppDIBSection> picture(MakePicture(rows));
  // Targets at several places, also partly outside at each edge.
  for (auto [px, py] : {std::pair{2, 1}, {-2, 0}, {0, -2}, {6, 3}, {3, 5}}) {
    // A fresh target for each position, so nothing drawn in an earlier round can hide a miss. Its
    // values start at 0x2000, apart from both the picture's values and the key.
    T16bppDIBSection target(8, 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        target.GetRow(y)[x] = static_cast<unsigned short>(0x2000 + x + 16 * y);
    TMemoryDC dc;
    {
      TGDIObjectSelector<CBitmap> selected(dc, target);
      DrawTransparentBitmap(dc, *picture, px, py);
    }
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        // Maps the target pixel back into the picture. Drawn at (-2, 0), target pixel (0, 0) gives
        // i = 2, j = 0, a '.' in the first row, so 0x0102 is expected there. Pixels that map
        // outside the picture or onto an 'm' must keep their background.
        int i = x - px, j = y - py;
        unsigned short expected = static_cast<unsigned short>(0x2000 + x + 16 * y);
        if (i >= 0 && i < 4 && j >= 0 && j < 3 && rows[j][i] != 'm')
          expected = picture->GetRow(j)[i];
        ASSERT_EQ(target.GetRow(y)[x], expected) << "at " << x << "," << y << " drawn at " << px << "," << py;
      }
    // The picture itself is untouched.
    EXPECT_EQ(picture->GetRow(0)[0], kMagenta);
  }
}

TEST(TransparentBitmap, AnotherKeyAndRespectsTheTargetClip) {
  const char* rows[3] = {"....", "....", "...."};
  std::unique_ptr<T16bppDIBSection> picture(MakePicture(rows));
  T16bppDIBSection target(6, 6);
  TMemoryDC dc;
  TGDIObjectSelector<CBitmap> selected(dc, target);
  // The fill has to come before the clip is narrowed, otherwise the rows below it would not be set
  // to black.
  dc.FillSolidRect(CRect(0, 0, 6, 6), RGB(0, 0, 0));
  // The right and bottom edges are exclusive, so only rows 0 and 1 can still be drawn on.
  dc.IntersectClipRect(0, 0, 6, 2);
  // Key = the colour of pixel (1, 1) only.
  DrawTransparentBitmapKeyed(dc, *picture, 0, 0, Pixel555ToColorRef(0x0109));
  // The top-left pixel is drawn here, because the key passed in decides and not the picture's own
  // corner.
  EXPECT_EQ(target.GetRow(0)[0], 0x0100);
  EXPECT_EQ(target.GetRow(1)[1], 0) << "the key";
  EXPECT_EQ(target.GetRow(1)[2], 0x010A);
  EXPECT_EQ(target.GetRow(2)[0], 0) << "clipped away";
}

// Pictures one pixel wide or high draw like any other.
TEST(TransparentBitmap, PicturesOfOneRowOrColumnDraw) {
  for (auto [w, h] : {std::pair{1, 1}, {1, 3}, {3, 1}}) {
    T16bppDIBSection picture(w, h);
    // None of these values is magenta, so with that key the whole picture must appear.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        picture.GetRow(y)[x] = static_cast<unsigned short>(0x0200 + x + 4 * y);
    T16bppDIBSection target(4, 4);
    TMemoryDC dc;
    TGDIObjectSelector<CBitmap> selected(dc, target);
    dc.FillSolidRect(CRect(0, 0, 4, 4), RGB(0, 0, 0));
    DrawTransparentBitmapKeyed(dc, picture, 1, 1, RGB(255, 0, 255));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        // Drawn at (1, 1), a 1x3 picture covers x = 1 and y = 1 to 3. Its last pixel is expected
        // as 0x0200 + 0 + 4 * 2 = 0x0208, and everything around it stays black.
        const bool inside = x >= 1 && x < 1 + w && y >= 1 && y < 1 + h;
        EXPECT_EQ(target.GetRow(y)[x], inside ? 0x0200 + (x - 1) + 4 * (y - 1) : 0) << w << "x" << h << " at " << x << "," << y;
      }
  }
}

TEST(TransparentBitmap, ABitmapBusyInAnotherContextDrawsNothing) {
  const char* rows[3] = {"m...", "....", "...."};
  std::unique_ptr<T16bppDIBSection> picture(MakePicture(rows));
  TMemoryDC holder;
  // GDI allows a bitmap in only one memory context at a time, so while this selector lives the
  // picture can't be selected anywhere else.
  TGDIObjectSelector<CBitmap> busy(holder, *picture);
  T16bppDIBSection target(4, 3);
  TMemoryDC dc;
  TGDIObjectSelector<CBitmap> selected(dc, target);
  dc.FillSolidRect(CRect(0, 0, 4, 3), RGB(0, 0, 0));
  EXPECT_NO_THROW(DrawTransparentBitmap(dc, *picture, 0, 0));
  EXPECT_NO_THROW(DrawTransparentBitmapKeyed(dc, *picture, 0, 0, RGB(0, 0, 0)));
  // The picture holds 0x0109 here, which is neither key, so a draw that went through would have
  // changed this pixel.
  EXPECT_EQ(target.GetRow(1)[1], 0);
  EXPECT_EQ(GetBitmapKeyColor(*picture), CLR_INVALID);
  // This pixel is magenta and would be a hit if the key could be read.
  EXPECT_FALSE(IsTransparentBitmapPixel(*picture, 0, 0));
}

// A menu of items and separators written as a pattern: 'i' item, '-' separator.
std::unique_ptr<CMenu> MakeMenu(const char* pattern) {
  auto menu = std::make_unique<CMenu>();
  // The id also advances over separators, so an item's id is its position plus one.
  for (unsigned id = 1; *pattern; ++pattern, ++id)
    menu->AppendMenu(*pattern == '-' ? MF_SEPARATOR : MF_STRING, id, "old");
  return menu;
}

TEST(MenuText, FillsItemsInOrderSkippingSeparators) {
  auto menu = MakeMenu("--i-ii--i");
  int position = FindFirstMenuTextItem(*menu);
  EXPECT_EQ(position, 2);
  const char* texts[] = {"A", "B", "C", "D"};
  std::vector<int> positions;
  std::vector<bool> results;
  for (const char* text : texts) {
    // Recorded before the call, since SetMenuItemTextAndAdvance moves position on to the next
    // item.
    positions.push_back(position);
    results.push_back(SetMenuItemTextAndAdvance(*menu, position, text));
  }
  EXPECT_EQ(positions, (std::vector<int>{2, 4, 5, 8}));
  // False after "D" means no further item follows, not that the write failed: position 8 does hold
  // the new text.
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, false})) << "the last item reaches the end";
  EXPECT_EQ(menu->GetMenuString(2), "A");
  EXPECT_EQ(menu->GetMenuString(5), "C");
  EXPECT_EQ(menu->GetMenuString(8), "D");
  EXPECT_TRUE(menu->IsSeparator(6));
  EXPECT_EQ(menu->GetMenuString(6), "");
  // More texts than items: nothing is written past the end.
  EXPECT_FALSE(SetMenuItemTextAndAdvance(*menu, position, "E"));
  EXPECT_EQ(menu->GetMenuItemCount(), 9);
}

TEST(MenuText, OnlySeparatorsAndPopups) {
  // With no item to find, the result equals the item count, one past the last position.
  EXPECT_EQ(FindFirstMenuTextItem(*MakeMenu("---")), 3);
  EXPECT_EQ(FindFirstMenuTextItem(*MakeMenu("")), 0);
  CMenu bar;
  // The bar takes over the popup menu, and the returned pointer stays usable for looking into it.
  CMenu* file = bar.AppendPopup("File", MakeMenu("i-i"));
  bar.AppendPopup("Edit", MakeMenu("i"));
  int position = FindFirstMenuTextItem(bar);
  EXPECT_TRUE(SetMenuItemTextAndAdvance(bar, position, "&File"));
  EXPECT_EQ(bar.GetMenuString(0), "&File");
  EXPECT_EQ(bar.GetSubMenu(0), file);
  // An entry that opens a popup has no command id, which is reported as -1.
  EXPECT_EQ(bar.GetMenuItemID(0), -1);
  EXPECT_EQ(file->GetMenuItemID(2), 3);
  EXPECT_EQ(bar.GetMenuString(1), "Edit");
  EXPECT_TRUE(bar.SetMenuItemText(1, "&Edit"));
  EXPECT_EQ(bar.GetMenuString(1), "&Edit");
  // Separators and places outside the menu take no text.
  EXPECT_FALSE(file->SetMenuItemText(1, "line"));
  EXPECT_EQ(file->GetMenuString(1), "");
  EXPECT_FALSE(bar.SetMenuItemText(2, "past"));
  EXPECT_FALSE(bar.SetMenuItemText(-1, "before"));
  EXPECT_EQ(bar.GetMenuItemCount(), 2);
}

}  // namespace
