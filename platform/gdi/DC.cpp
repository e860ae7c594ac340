/*
 * Draws in software into the bitmap selected in a device context, either 16-bit 555 pixels or
 * monochrome with one byte per pixel. Colours pass through DeviceColor to become pixel values, and
 * drawing is confined to DrawableRect, the bitmap's area cut by the clip. Lines and outlines go
 * through PenLine to PenPixel, which applies the pen mix mode, while plain fills store values
 * directly and BitBlt applies a raster code. A bitmap's m_selectedIn points back to the context
 * holding it, so selecting, dropping and deleting must keep both sides in step.
 */
#include "platform/gdi/DC.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Result of a three-operand raster code on every bit at once.
inline std::uint16_t Rop3(unsigned code, std::uint16_t p, std::uint16_t s, std::uint16_t d) {
  // Each set bit i of the code adds the case where pattern, source and destination bits equal bits
  // 2, 1 and 0 of i. Code 0xCC has bits 2, 3, 6 and 7 set, exactly those with the source bit on,
  // so the result is s. The inversions can set the unused top bit, which callers mask away.
  std::uint16_t r = 0;
  for (unsigned i = 0; i < 8; ++i)
    if (code >> i & 1)
      r |= ((i & 4) ? p : std::uint16_t(~p)) & ((i & 2) ? s : std::uint16_t(~s)) & ((i & 1) ? d : std::uint16_t(~d));
  return r;
}

// Result of a pen mix mode (R2_*) on every bit at once.
inline std::uint16_t Rop2(int mode, std::uint16_t p, std::uint16_t d) {
  // Modes count from 1, so mode - 1 is the truth table: R2_XORPEN is 7, giving 6 or binary 0110,
  // which is true where pen and destination differ.
  unsigned code = unsigned(mode - 1) & 15;
  std::uint16_t r = 0;
  for (unsigned i = 0; i < 4; ++i)
    if (code >> i & 1)
      r |= ((i & 2) ? p : std::uint16_t(~p)) & ((i & 1) ? d : std::uint16_t(~d));
  return r;
}

// Whether a raster code depends on the operand whose index bit is `bit`.
bool RopUses(unsigned code, unsigned bit) {
  for (unsigned i = 0; i < 8; ++i)
    if ((code >> i & 1) != (code >> (i ^ bit) & 1))
      return true;
  return false;
}

inline std::uint16_t* Pixel16(CBitmap* b, int x, int y) {
  return reinterpret_cast<std::uint16_t*>(b->GetBits() + std::size_t(y) * b->GetPitch()) + x;
}
inline const std::uint16_t* Pixel16(const CBitmap* b, int x, int y) {
  return reinterpret_cast<const std::uint16_t*>(b->GetBits() + std::size_t(y) * b->GetPitch()) + x;
}

// Dash patterns as on/off runs of pixels.
bool DashOn(int style, int phase) {
  switch (style) {
  case PS_DOT: return phase % 2 == 0;
  case PS_DASH: return phase % 8 < 6;
  default: return true;
  }
}

}  // namespace

CDC::CDC() = default;

// Clears the selected bitmap's back pointer, which would otherwise outlive this object.
CDC::~CDC() { DeleteDC(); }

// The argument is ignored. A context already in use is deleted first and then starts again with
// stock objects, default colours, no clip and its own 1 by 1 monochrome bitmap, so a real bitmap
// must be selected before drawing in colour.
bool CDC::CreateCompatibleDC(CDC*) {
  DeleteDC();
  if (!m_defaultBitmap.IsValid() && !m_defaultBitmap.CreateBitmap(1, 1, 1, 1))
    return false;
  if (m_defaultBitmap.m_selectedIn)
    return false;
  m_created = true;
  m_bitmap = &m_defaultBitmap;
  m_defaultBitmap.m_selectedIn = this;
  m_brushObject = CBrush::Stock(WHITE_BRUSH);
  m_penObject = CPen::Stock(BLACK_PEN);
  m_fontObject = CFont::Stock(SYSTEM_FONT);
  m_brush = *m_brushObject;
  m_pen = *m_penObject;
  m_font = *m_fontObject;
  m_bkColour = RGB(255, 255, 255);
  m_textColour = RGB(0, 0, 0);
  m_bkMode = OPAQUE;
  m_rop2 = R2_COPYPEN;
  m_hasClip = false;
  m_clip = CRect();
  m_position = CPoint();
  return true;
}

bool CDC::DeleteDC() {
  if (!m_created)
    return false;
  if (m_bitmap)
    m_bitmap->m_selectedIn = nullptr;
  m_bitmap = nullptr;
  m_created = false;
  return true;
}

// Lets go of a bitmap without the caller choosing a successor. The default bitmap steps in when it
// can; otherwise m_bitmap stays null and DrawableRect is empty.
void CDC::DropBitmap(CBitmap* bitmap) {
  if (m_bitmap != bitmap)
    return;
  bitmap->m_selectedIn = nullptr;
  m_bitmap = nullptr;
  if (bitmap != &m_defaultBitmap && m_defaultBitmap.IsValid() && !m_defaultBitmap.m_selectedIn) {
    m_bitmap = &m_defaultBitmap;
    m_defaultBitmap.m_selectedIn = this;
  }
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  if (!m_created || !bitmap || !bitmap->IsValid())
    return nullptr;
  // A bitmap can be in one context at a time; selecting it again in the same one is allowed.
  if (bitmap->m_selectedIn && bitmap->m_selectedIn != this)
    return nullptr;
  CBitmap* previous = m_bitmap;
  // Released before the new one is claimed: if both are the same bitmap, the reverse order would
  // leave it marked as unselected.
  if (previous)
    previous->m_selectedIn = nullptr;
  m_bitmap = bitmap;
  bitmap->m_selectedIn = this;
  return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  if (!m_created || !brush || !brush->IsValid())
    return nullptr;
  // Drawing reads m_brush; m_brushObject is kept so that the next selection can return the
  // caller's pointer. Pens and fonts follow the same pattern.
  m_brush = *brush;
  return std::exchange(m_brushObject, brush);
}

CPen* CDC::SelectObject(CPen* pen) {
  if (!m_created || !pen || !pen->IsValid())
    return nullptr;
  m_pen = *pen;
  return std::exchange(m_penObject, pen);
}

CFont* CDC::SelectObject(CFont* font) {
  if (!m_created || !font || !font->IsValid())
    return nullptr;
  m_font = *font;
  return std::exchange(m_fontObject, font);
}

// The index is offered to brushes, pens and fonts in turn, and the first kind that knows it is
// selected.
CGdiObject* CDC::SelectStockObject(int index) {
  if (CBrush* brush = CBrush::Stock(index))
    return SelectObject(brush);
  if (CPen* pen = CPen::Stock(index))
    return SelectObject(pen);
  if (CFont* font = CFont::Stock(index))
    return SelectObject(font);
  return nullptr;
}

COLORREF CDC::SetBkColor(COLORREF colour) { return std::exchange(m_bkColour, colour & 0xFFFFFF); }
COLORREF CDC::SetTextColor(COLORREF colour) { return std::exchange(m_textColour, colour & 0xFFFFFF); }

int CDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE)
    return 0;
  return std::exchange(m_bkMode, mode);
}

int CDC::SetROP2(int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE)
    return 0;
  return std::exchange(m_rop2, mode);
}

bool CDC::IsMono() const { return m_bitmap && m_bitmap->GetBitsPixel() == 1; }

std::uint16_t CDC::DeviceColor(COLORREF colour) const {
  // Monochrome goes by the sum of the channels, with 384 as the limit: RGB(128, 128, 128) reaches
  // it and gives 1, RGB(255, 100, 0) sums to 355 and gives 0.
  if (IsMono())
    return GetRValue(colour) + GetGValue(colour) + GetBValue(colour) >= 3 * 128 ? 1 : 0;
  return ColorRefTo555(colour);
}

// The invariant behind pixel access: a non-empty result means that a bitmap is selected and that
// each point inside it lies within that bitmap, so callers need no further checks.
CRect CDC::DrawableRect() const {
  if (!m_created || !m_bitmap)
    return CRect();
  CRect r(0, 0, m_bitmap->GetWidth(), m_bitmap->GetHeight());
  if (m_hasClip)
    r.IntersectRect(r, m_clip);
  return r;
}

// Null removes the clip. The rectangle is stored as given and cut to the bitmap on each use, so it
// also holds for a bitmap selected later.
int CDC::SelectClipRect(const CRect* rect) {
  if (!m_created)
    return ERROR;
  m_hasClip = rect != nullptr;
  if (rect)
    m_clip = *rect;
  return DrawableRect().IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  if (!m_created)
    return ERROR;
  CRect r(left, top, right, bottom);
  if (m_hasClip)
    m_clip.IntersectRect(m_clip, r);
  else
    m_clip = r;
  // Stays set even when nothing is left: the clip is then all zero and blocks drawing, whereas
  // false would open the whole bitmap.
  m_hasClip = true;
  return DrawableRect().IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::GetClipBox(CRect* rect) const {
  if (!m_created || !rect)
    return ERROR;
  *rect = DrawableRect();
  return rect->IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

COLORREF CDC::GetPixel(int x, int y) const {
  if (!DrawableRect().PtInRect(CPoint(x, y)))
    return CLR_INVALID;
  if (IsMono())
    return m_bitmap->GetBits()[std::size_t(y) * m_bitmap->GetPitch() + x] ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return Pixel555ToColorRef(*Pixel16(m_bitmap, x, y) & 0x7FFF);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
  if (!DrawableRect().PtInRect(CPoint(x, y)))
    return CLR_INVALID;
  std::uint16_t value = DeviceColor(colour);
  if (IsMono())
    m_bitmap->GetBits()[std::size_t(y) * m_bitmap->GetPitch() + x] = std::uint8_t(value);
  else
    *Pixel16(m_bitmap, x, y) = value;
  // Reads the pixel back, so the caller learns the colour after reduction to what the bitmap can
  // hold.
  return GetPixel(x, y);
}

void CDC::PenPixel(int x, int y, std::uint16_t pen) {
  if (!DrawableRect().PtInRect(CPoint(x, y)))
    return;
  if (IsMono()) {
    std::uint8_t& d = m_bitmap->GetBits()[std::size_t(y) * m_bitmap->GetPitch() + x];
    d = std::uint8_t(Rop2(m_rop2, pen, d) & 1);
  } else {
    std::uint16_t* d = Pixel16(m_bitmap, x, y);
    *d = Rop2(m_rop2, pen, *d) & 0x7FFF;
  }
}

// Bresenham from (x0, y0) towards (x1, y1), the last point left out; the dash
// pattern runs on across the segments of one figure.
void CDC::PenLine(int x0, int y0, int x1, int y1) {
  if (m_pen.GetStyle() == PS_NULL)
    return;
  const std::uint16_t ink = DeviceColor(m_pen.GetColor());
  const std::uint16_t gap = DeviceColor(m_bkColour);
  // dy is kept negative, so err balances both axes. From (0,0) to (3,1), dx is 3, dy is -1 and err
  // starts at 2; the pixels drawn are (0,0), (1,0) and (2,1).
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0, y = y0;
  while (x != x1 || y != y1) {
    // The phase advances for clipped pixels too, so a clip does not shift the dashes. Gaps are
    // painted in the background colour only in OPAQUE mode.
    if (DashOn(m_pen.GetStyle(), m_dashPhase++))
      PenPixel(x, y, ink);
    else if (m_bkMode == OPAQUE)
      PenPixel(x, y, gap);
    // Both tests must use the same e2; taking it again after the x step would change the slope.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
}

// Restarts the dash pattern, while successive LineTo calls carry it on round corners.
CPoint CDC::MoveTo(int x, int y) {
  m_dashPhase = 0;
  return std::exchange(m_position, CPoint(x, y));
}

bool CDC::LineTo(int x, int y) {
  if (!m_created)
    return false;
  PenLine(m_position.x, m_position.y, x, y);
  m_position = CPoint(x, y);
  return true;
}

bool CDC::Polyline(const CPoint* points, int count) {
  if (!m_created || !points || count < 2)
    return false;
  m_dashPhase = 0;
  for (int i = 1; i < count; ++i)
    PenLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  return true;
}

void CDC::MixRect(const CRect& rect, std::uint16_t pen, int rop2) {
  CRect r;
  if (!r.IntersectRect(rect, DrawableRect()))
    return;
  // PenPixel takes the mix mode from m_rop2, so the mode is swapped in for the loop and put back
  // afterwards.
  int saved = std::exchange(m_rop2, rop2);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      PenPixel(x, y, pen);
  m_rop2 = saved;
}

// Stores the value as it is, without the pen mix mode; unlike MixRect it never reads the
// destination.
void CDC::PatternRect(const CRect& rect, std::uint16_t pattern) {
  CRect r;
  if (!r.IntersectRect(rect, DrawableRect()))
    return;
  for (int y = r.top; y < r.bottom; ++y) {
    if (IsMono()) {
      std::memset(m_bitmap->GetBits() + std::size_t(y) * m_bitmap->GetPitch() + r.left, pattern, std::size_t(r.Width()));
    } else {
      std::uint16_t* d = Pixel16(m_bitmap, r.left, y);
      for (int x = 0; x < r.Width(); ++x)
        d[x] = pattern;
    }
  }
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
  if (!m_created)
    return false;
  if (right < left)
    std::swap(left, right);
  if (bottom < top)
    std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1)
    return true;
  bool outline = m_pen.GetStyle() != PS_NULL;
  if (!m_brush.IsHollow()) {
    // The right and bottom edges are outside the figure. With an outline, Rectangle(0, 0, 10, 10)
    // fills 1 to 8 and frames 0 and 9; without one it fills 0 to 8.
    CRect inside = outline ? CRect(left + 1, top + 1, right - 1, bottom - 1) : CRect(left, top, right - 1, bottom - 1);
    if (!inside.IsRectEmpty())
      MixRect(inside, DeviceColor(m_brush.GetColor()), m_rop2);
  }
  if (outline) {
    // Clockwise around the border, every pixel once, so that an XOR frame drawn
    // twice vanishes.
    int r = right - 1, b = bottom - 1;
    m_dashPhase = 0;
    // A figure one pixel high or wide is a single line; the four-sided walk would go over it twice
    // and an XOR pen would erase it. The far end is passed as right or bottom because PenLine
    // omits its last point.
    if (b == top) {
      PenLine(left, top, right, top);
    } else if (r == left) {
      PenLine(left, top, left, bottom);
    } else {
      // Each side omits its last point and the next begins there, so the corners are drawn once.
      PenLine(left, top, r, top);
      PenLine(r, top, r, b);
      PenLine(r, b, left, b);
      PenLine(left, b, left, top);
    }
  }
  return true;
}

void CDC::FillRect(const CRect& rect, const CBrush* brush) {
  if (!m_created || !brush || !brush->IsValid() || brush->IsHollow())
    return;
  PatternRect(rect, DeviceColor(brush->GetColor()));
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
  if (!m_created)
    return;
  PatternRect(rect, DeviceColor(colour));
}

bool CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, std::uint32_t rop) {
  if (!m_created || !m_bitmap)
    return false;
  // Bits 16 to 23 of rop hold the truth table for Rop3. If it ignores the source, source may be
  // null.
  const unsigned code = rop >> 16 & 0xFF;
  const bool usesSource = RopUses(code, 2);
  const CBitmap* src = nullptr;
  CRect r(x, y, x + width, y + height);
  if (usesSource) {
    if (!source || !source->m_created || !source->m_bitmap)
      return false;
    src = source->m_bitmap;
    // Only where the source exists.
    r.IntersectRect(r, CRect(x - sx, y - sy, x - sx + src->GetWidth(), y - sy + src->GetHeight()));
  }
  // Nothing visible counts as success. From here on r is clipped on both sides, so neither bitmap
  // is accessed outside its bounds.
  if (!r.IntersectRect(r, DrawableRect()))
    return true;

  const bool dstMono = IsMono();
  const bool srcMono = src && src->GetBitsPixel() == 1;
  const std::uint16_t mask = dstMono ? 1 : 0x7FFF;
  const std::uint16_t pattern = m_brush.IsHollow() ? 0 : DeviceColor(m_brush.GetColor());
  // Colour <-> monochrome conversion values.
  const std::uint16_t monoZero = DeviceColor(m_textColour), monoOne = DeviceColor(m_bkColour);
  const std::uint16_t srcKey = source ? ColorRefTo555(source->m_bkColour) : 0;

  // A copy within one bitmap runs against the direction of the move.
  const bool upward = src == m_bitmap && sy < y;
  const bool leftward = src == m_bitmap && sy == y && sx < x;
  for (int row = 0; row < r.Height(); ++row) {
    const int py = upward ? r.bottom - 1 - row : r.top + row;
    // Undoes the offset between the two areas: with y = 10 and sy = 4, destination row 12 comes
    // from source row 6.
    const int ry = py - y + sy;
    // A plain colour copy goes row by row; memmove copes with overlap inside a row, so leftward is
    // not needed here.
    if (!dstMono && src && !srcMono && code == (SRCCOPY >> 16 & 0xFF)) {
      std::memmove(Pixel16(m_bitmap, r.left, py), Pixel16(src, r.left - x + sx, ry), sizeof(std::uint16_t) * std::size_t(r.Width()));
      continue;
    }
    for (int col = 0; col < r.Width(); ++col) {
      const int px = leftward ? r.right - 1 - col : r.left + col;
      std::uint16_t s = 0;
      if (src) {
        const int rx = px - x + sx;
        if (srcMono) {
          bool bit = src->GetBits()[std::size_t(ry) * src->GetPitch() + rx] != 0;
          // From monochrome to colour, 0 takes this context's text colour and 1 its background
          // colour. In the other direction a pixel equal to the source's background colour becomes
          // 1 and the rest 0.
          s = dstMono ? std::uint16_t(bit) : (bit ? monoOne : monoZero);
        } else {
          std::uint16_t v = *Pixel16(src, rx, ry) & 0x7FFF;
          s = dstMono ? std::uint16_t(v == srcKey) : v;
        }
      }
      if (dstMono) {
        std::uint8_t& d = m_bitmap->GetBits()[std::size_t(py) * m_bitmap->GetPitch() + px];
        d = std::uint8_t(Rop3(code, pattern, s, d) & mask);
      } else {
        std::uint16_t* d = Pixel16(m_bitmap, px, py);
        *d = Rop3(code, pattern, s, *d) & mask;
      }
    }
  }
  return true;
}

// Supports only SRCCOPY between two colour bitmaps with positive sizes, so mirrored copies are
// refused. Each destination pixel takes one source pixel, with no blending.
bool CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sWidth, int sHeight,
                     std::uint32_t rop) {
  if (rop != SRCCOPY || !m_created || !m_bitmap || IsMono() || !source || !source->m_created || !source->m_bitmap ||
      source->IsMono() || width <= 0 || height <= 0 || sWidth <= 0 || sHeight <= 0)
    return false;
  const CBitmap* src = source->m_bitmap;
  CRect r;
  if (!r.IntersectRect(CRect(x, y, x + width, y + height), DrawableRect()))
    return true;
  for (int py = r.top; py < r.bottom; ++py) {
    // Works back from the destination, in 64 bits so the product cannot overflow. Stretching 2
    // rows to 4 gives offsets 0, 0, 1, 1. Positions outside the source leave the destination
    // unchanged.
    long long ry = sy + (long long)(py - y) * sHeight / height;
    if (ry < 0 || ry >= src->GetHeight())
      continue;
    std::uint16_t* d = Pixel16(m_bitmap, 0, py);
    const std::uint16_t* s = Pixel16(src, 0, int(ry));
    for (int px = r.left; px < r.right; ++px) {
      long long rx = sx + (long long)(px - x) * sWidth / width;
      if (rx >= 0 && rx < src->GetWidth())
        d[px] = s[rx] & 0x7FFF;
    }
  }
  return true;
}
