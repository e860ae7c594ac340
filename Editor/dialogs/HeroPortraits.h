#pragma once
// The large hero portraits of the hero general pages: all of them converted to
// 16-bit bitmaps once, and the frame that shows one stretched over itself.
#include "foundation/Bitmap.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <string>
#include <vector>

constexpr int HeroPortraitCount = 163;

using TPortraitBitmap = TBitmap<unsigned short, unsigned long>;

class TRuntimeError;

// A sheet that cannot be built (a portrait picture the game data lack or hold damaged)
// is refused with its failure shown, and the map stays as it was; let through, the
// failure would end the editor with the map unsaved.
void ReportUnbuiltEditor(const TRuntimeError& failure);

// The picture of portrait index 0..162.
std::string HeroPortraitPictureName(int index);

class THeroPortraits {
public:
  // Loads every portrait picture: TRuntimeError when one is missing,
  // TAllocationFailure when memory runs out.
  THeroPortraits();
  const TPortraitBitmap& Get(int index) const { return *bitmaps.at(index); }

private:
  std::vector<std::unique_ptr<TPortraitBitmap>> bitmaps;
};

// A static picture control showing one portrait, or the button face colour for
// an index without one.
class TPortraitFrame : public CStatic {
public:
  void Show(const THeroPortraits& portraits, int index);
  // The portrait shown last, -1 for none.
  int ShownIndex() const { return shown; }

private:
  TPortraitBitmap picture;
  int shown = -1;
};
