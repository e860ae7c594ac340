#pragma once
// Drawing and hit-testing bitmaps with a transparent key colour: the editor's own
// bitmaps take the colour of their top-left pixel as the key.
#include "platform/gdi/DC.h"

// The top-left pixel's colour; CLR_INVALID when the bitmap cannot be read.
COLORREF GetBitmapKeyColor(CBitmap& bitmap);
// Draws the bitmap at (x, y) leaving out every pixel of the key colour. Nothing is
// drawn, and nothing reported, when a context or bitmap cannot be made.
void DrawTransparentBitmapKeyed(CDC& dc, CBitmap& bitmap, int x, int y, COLORREF key);
void DrawTransparentBitmap(CDC& dc, CBitmap& bitmap, int x, int y);
// Whether the pixel at (x, y) has that colour; false for a pixel that cannot be read.
bool IsBitmapPixelColor(CBitmap& bitmap, int x, int y, COLORREF colour);
bool IsTransparentBitmapPixel(CBitmap& bitmap, int x, int y);
