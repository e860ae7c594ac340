/*
 * Loads the portrait pictures into 16-bit bitmaps up front and scales one of them into a frame on
 * request. A page builds one THeroPortraits and passes it to TPortraitFrame::Show with an index,
 * so showing a portrait reads no resources. Building is all or nothing: the first bad picture ends
 * it with an exception.
 */
#include "Editor/dialogs/HeroPortraits.h"

#include "Libraries/ResourceManager/Bitmap816.h"
#include "foundation/RuntimeError.h"
#include "model/HeroTables.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <new>

namespace {
// Frames too small to see (a window not laid out yet) still get a picture.
constexpr int MinFrameSide = 16;
} // namespace

// A failure without text gives just a beep, since a message box would be empty.
void ReportUnbuiltEditor(const TRuntimeError& failure) {
  if (*failure.what())
    AfxMessageBox(failure.what(), MB_OK | MB_ICONEXCLAMATION);
  else
    MessageBeep(static_cast<unsigned>(-1));
}

std::string HeroPortraitPictureName(int index) {
  // The range test comes first, so HeroTraits is not read outside its bounds.
  if (index >= 0 && index < HeroCount && !HeroTraits[index].largePortrait.empty())
    return HeroTraits[index].largePortrait;
  // The portraits past the heroes' own follow the same naming.
  return "HPL" + std::to_string(index) + ".pcx";
}

THeroPortraits::THeroPortraits() {
  try {
    bitmaps.reserve(HeroPortraitCount);
    for (int i = 0; i < HeroPortraitCount; ++i) {
      const std::string name = HeroPortraitPictureName(i);
      ResourceManager::TResourcePtr<ResourceManager::Bitmap816> picture(ResourceManager::GetBitmap816(name.c_str()));
      if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        throw TRuntimeError("Missing portrait " + name);
      auto bitmap = std::make_unique<TPortraitBitmap>();
      bitmap->Resize(picture->GetWidth(), picture->GetHeight());
      // The source is drawn at its own size; scaling waits until Show knows the frame.
      picture->Draw(0, 0, picture->GetWidth(), picture->GetHeight(), bitmap->GetPixels(), 0, 0, bitmap->GetWidth(),
                    bitmap->GetHeight(), bitmap->GetRowLength(), false);
      bitmaps.push_back(std::move(bitmap));
    }
  } catch (const std::bad_alloc&) {
    // Memory failure becomes the editor's own exception type.
    throw TAllocationFailure();
  }
}

void TPortraitFrame::Show(const THeroPortraits& portraits, int index) {
  const CRect client = GetClientRect();
  const int width = std::max(client.Width(), MinFrameSide), height = std::max(client.Height(), MinFrameSide);
  picture.Resize(width, height);
  if (index < 0 || index >= HeroPortraitCount) {
    const QColor face = QApplication::palette().color(QPalette::Button);
    const unsigned short fill = PackColor555(static_cast<unsigned char>(face.red()), static_cast<unsigned char>(face.green()),
                                             static_cast<unsigned char>(face.blue()));
    for (int y = 0; y < height; ++y)
      std::fill_n(picture.GetRow(y), width, fill);
    shown = -1;
  } else {
    // Colour on colour: every frame pixel takes the nearest portrait pixel.
    const TPortraitBitmap& source = portraits.Get(index);
    for (int y = 0; y < height; ++y) {
      // Integer division picks the row: with 64 source rows and a frame 32 high, row 5 reads row
      // 10. As y stays below height, the result stays below the source height.
      const unsigned short* row = source.GetRow(y * source.GetHeight() / height);
      unsigned short* out = picture.GetRow(y);
      for (int x = 0; x < width; ++x)
        out[x] = row[x * source.GetWidth() / width];
    }
    shown = index;
  }
  if (QLabel* label = Label()) {
    // QImage wraps the pixels of picture without owning them. The deep copy keeps the label's
    // pixmap apart from that buffer, which the next Show resizes and overwrites.
    const QImage image(reinterpret_cast<const uchar*>(picture.GetPixels()), width, height, picture.GetRowLength(),
                       QImage::Format_RGB555);
    label->setPixmap(QPixmap::fromImage(image.copy()));
  }
}
