#pragma once
// A device context over a bitmap in memory: everything draws in software on the
// selected bitmap, clipped to it and to the context's clip rectangle.
#include <cstdint>
#include <string>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/GdiTypes.h"

class CDC {
public:
  CDC();
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A memory context compatible with dc (or with the screen when dc is null);
  // it starts with a 1x1 monochrome bitmap, the white brush, the black pen, the
  // system font, white background, black text, opaque background, copy pen.
  bool CreateCompatibleDC(CDC* dc);
  bool DeleteDC();
  bool IsCreated() const { return m_created; }
  const void* GetSafeHdc() const { return m_created ? this : nullptr; }

  // Each returns the object selected before, or null when the object is refused
  // (not created, or a bitmap already selected into another context).
  CBitmap* SelectObject(CBitmap* bitmap);
  CBrush* SelectObject(CBrush* brush);
  CPen* SelectObject(CPen* pen);
  CFont* SelectObject(CFont* font);
  CGdiObject* SelectStockObject(int index);
  CBitmap* GetCurrentBitmap() const { return m_bitmap; }

  COLORREF SetBkColor(COLORREF colour);
  COLORREF GetBkColor() const { return m_bkColour; }
  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_textColour; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_bkMode; }
  int SetROP2(int mode);
  int GetROP2() const { return m_rop2; }

  // Clipping: the clip rectangle (none: the whole bitmap) always meets the bitmap.
  int SelectClipRect(const CRect* rect);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int GetClipBox(CRect* rect) const;

  COLORREF GetPixel(int x, int y) const;
  COLORREF SetPixel(int x, int y, COLORREF colour);

  // Lines leave out their last point; the pen's mix mode applies.
  CPoint MoveTo(int x, int y);
  CPoint GetCurrentPosition() const { return m_position; }
  bool LineTo(int x, int y);
  bool Polyline(const CPoint* points, int count);
  // Outline with the pen and inside with the brush, right and bottom outside.
  bool Rectangle(int left, int top, int right, int bottom);
  bool Ellipse(int left, int top, int right, int bottom);
  void FillRect(const CRect& rect, const CBrush* brush);
  void FillSolidRect(const CRect& rect, COLORREF colour);

  // Copies with a raster operation. A monochrome source drawn on colour becomes
  // this context's text colour (0) and background colour (1); a colour source
  // drawn on monochrome becomes 1 where it has the source context's background
  // colour and 0 elsewhere. Pixels whose source lies outside the source bitmap
  // are left alone.
  bool BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, std::uint32_t rop);
  // Nearest-pixel scaling, colour on colour, copy only.
  bool StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sWidth, int sHeight,
                  std::uint32_t rop);

  // Text in the selected font, in the 8-bit Western code page; y is the top of
  // the text cell. Needs the GUI application object and a colour bitmap.
  bool TextOut(int x, int y, const std::string& text);
  int DrawText(const std::string& text, const CRect& rect, unsigned format);
  CSize GetTextExtent(const std::string& text) const;
  bool GetTextMetrics(TEXTMETRIC* metrics) const;

protected:
  // The surface drawn on: the bitmap intersected with the clip rectangle.
  CRect DrawableRect() const;

private:
  friend class CBitmap;
  void DropBitmap(CBitmap* bitmap);
  void PenPixel(int x, int y, std::uint16_t pen);
  void MixRect(const CRect& rect, std::uint16_t pen, int rop2);
  void PatternRect(const CRect& rect, std::uint16_t pattern);
  void PenLine(int x0, int y0, int x1, int y1);
  std::uint16_t DeviceColor(COLORREF colour) const;
  bool IsMono() const;

  bool m_created = false;
  CBitmap m_defaultBitmap;
  CBitmap* m_bitmap = nullptr;
  CBrush* m_brushObject = nullptr;
  CPen* m_penObject = nullptr;
  CFont* m_fontObject = nullptr;
  CBrush m_brush;  // what is drawn with: copies of the selected objects
  CPen m_pen;
  CFont m_font;
  COLORREF m_bkColour = RGB(255, 255, 255);
  COLORREF m_textColour = RGB(0, 0, 0);
  int m_bkMode = OPAQUE;
  int m_rop2 = R2_COPYPEN;
  bool m_hasClip = false;
  CRect m_clip;
  CPoint m_position;
  int m_dashPhase = 0;
};
