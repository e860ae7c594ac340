/*
 * Draws a bitmap with one colour left out, and tests pixels against that colour. The key is the
 * top-left pixel unless the caller passes one. Drawing combines background and image off screen
 * through two opposite masks, then copies the result to the target once. Failures to create or
 * select GDI objects end quietly: nothing is drawn, or the pixel reads as CLR_INVALID.
 */
#include "foundation/gdi/TransparentBitmap.h"

#include "foundation/gdi/GDIObjectSelector.h"
#include "foundation/gdi/MemoryDC.h"

namespace {

COLORREF ReadPixel(CBitmap& bitmap, int x, int y) {
  try {
    TMemoryDC dc;
    TGDIObjectSelector<CBitmap> selected(dc, bitmap);
    return dc.GetPixel(x, y);
  } catch (const TGDIObjectSelectorError&) {
  } catch (const TMemoryDC::TError&) {
  }
  return CLR_INVALID;
}

}  // namespace

COLORREF GetBitmapKeyColor(CBitmap& bitmap) { return ReadPixel(bitmap, 0, 0); }

void DrawTransparentBitmapKeyed(CDC& target, CBitmap& bitmap, int x, int y, COLORREF key) {
  const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  if (w <= 0 || h <= 0)
    return;
  try {
    TMemoryDC imageDC(&target), maskDC(&target), inverseDC(&target), workDC(&target), copyDC(&target);
    CBitmap mask, inverse, work, copy;
    if (!mask.CreateBitmap(w, h, 1, 1) || !inverse.CreateBitmap(w, h, 1, 1) ||
        !work.CreateCompatibleBitmap(&target, w, h) || !copy.CreateCompatibleBitmap(&target, w, h))
      return;
    // Declared after the contexts and bitmaps, so the selectors are destroyed first and each
    // bitmap is deselected before it is deleted.
    TGDIObjectSelector<CBitmap> s1(imageDC, bitmap), s2(maskDC, mask), s3(inverseDC, inverse), s4(workDC, work),
        s5(copyDC, copy);

    // Key-coloured pixels become 1 in the mask, all others 0.
    COLORREF oldBk = imageDC.SetBkColor(key);
    // A colour to monochrome copy compares with the source context's background colour, so the key
    // must be set before it.
    maskDC.BitBlt(0, 0, w, h, &imageDC, 0, 0, SRCCOPY);
    imageDC.SetBkColor(oldBk);
    inverseDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, NOTSRCCOPY);

    // The background survives where the key was, the image everywhere else.
    workDC.BitBlt(0, 0, w, h, &target, x, y, SRCCOPY);
    // Monochrome bits expand through workDC's default colours, 0 to black and 1 to white, so AND
    // clears or keeps each pixel.
    workDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, SRCAND);
    copyDC.BitBlt(0, 0, w, h, &imageDC, 0, 0, SRCCOPY);
    copyDC.BitBlt(0, 0, w, h, &inverseDC, 0, 0, SRCAND);
    workDC.BitBlt(0, 0, w, h, &copyDC, 0, 0, SRCPAINT);
    target.BitBlt(x, y, w, h, &workDC, 0, 0, SRCCOPY);
  } catch (const TGDIObjectSelectorError&) {
  } catch (const TMemoryDC::TError&) {
  }
}

void DrawTransparentBitmap(CDC& dc, CBitmap& bitmap, int x, int y) {
  COLORREF key = GetBitmapKeyColor(bitmap);
  if (key == CLR_INVALID)
    return;
  DrawTransparentBitmapKeyed(dc, bitmap, x, y, key);
}

bool IsBitmapPixelColor(CBitmap& bitmap, int x, int y, COLORREF colour) {
  COLORREF pixel = ReadPixel(bitmap, x, y);
  // Without the first test, a failed read would match a colour of CLR_INVALID.
  return pixel != CLR_INVALID && pixel == colour;
}

bool IsTransparentBitmapPixel(CBitmap& bitmap, int x, int y) {
  COLORREF key = GetBitmapKeyColor(bitmap);
  return key != CLR_INVALID && IsBitmapPixelColor(bitmap, x, y, key);
}
