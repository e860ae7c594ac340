#pragma once
// Drawing objects that a device context selects: bitmaps (16-bit 5-5-5 colour or
// monochrome, in memory), solid brushes, pens and fonts.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/GdiTypes.h"

class CDC;

class CGdiObject {
public:
  virtual ~CGdiObject() = default;
  // Whether the object exists (has been created and not deleted).
  bool IsValid() const { return m_valid; }
  const void* GetSafeHandle() const { return m_valid ? this : nullptr; }

protected:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = default;
  CGdiObject& operator=(const CGdiObject&) = default;
  bool m_valid = false;
};

// A picture in memory: 16 bits a pixel in the 5-5-5 format with rows padded to 4
// bytes (the layout of a top-down device-independent section), or 1 bit a pixel
// (kept as one byte of 0 or 1 a pixel). A bitmap is selected into at most one
// device context at a time.
class CBitmap : public CGdiObject {
public:
  CBitmap() = default;
  ~CBitmap() override;
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  // bitsPerPixel 1 or 16, one plane; initial bits are not supported (must be null).
  bool CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits = nullptr);
  // The format of what dc has selected (a memory context starts with a 1x1
  // monochrome bitmap); the screen's 16 bits when dc is null.
  bool CreateCompatibleBitmap(CDC* dc, int width, int height);
  // A 16-bit top-down section whose pixels the caller writes directly; null when
  // it cannot be created. Pixels start black.
  std::uint16_t* CreateDIBSection555(int width, int height);
  // Deletes the picture; a bitmap still selected is taken out of its context first.
  bool DeleteObject();

  bool GetBitmap(BITMAP* info) const;
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetBitsPixel() const { return m_bitsPixel; }
  int GetPitch() const { return m_pitch; }
  unsigned char* GetBits() { return m_bits.get(); }
  const unsigned char* GetBits() const { return m_bits.get(); }
  CDC* GetSelectedDC() const { return m_selectedIn; }

private:
  friend class CDC;
  bool Allocate(int width, int height, int bitsPerPixel);

  int m_width = 0;
  int m_height = 0;
  int m_bitsPixel = 0;
  int m_pitch = 0;
  std::unique_ptr<unsigned char[]> m_bits;
  CDC* m_selectedIn = nullptr;
};

// Solid or hollow brushes only.
class CBrush : public CGdiObject {
public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  // The shared stock brush of that index, or null.
  static CBrush* Stock(int index);
  bool CreateSolidBrush(COLORREF colour);
  bool CreateStockObject(int index);
  bool DeleteObject();
  bool IsHollow() const { return m_hollow; }
  COLORREF GetColor() const { return m_colour; }

private:
  COLORREF m_colour = 0;
  bool m_hollow = false;
};

// One-pixel cosmetic pens: solid, dashed, dotted or null. A wider pen draws one
// pixel wide; the editors draw only one-pixel lines.
class CPen : public CGdiObject {
public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  static CPen* Stock(int index);
  bool CreatePen(int style, int width, COLORREF colour);
  bool CreateStockObject(int index);
  bool DeleteObject();
  int GetStyle() const { return m_style; }
  int GetWidth() const { return m_width; }
  COLORREF GetColor() const { return m_colour; }

private:
  int m_style = PS_SOLID;
  int m_width = 1;
  COLORREF m_colour = 0;
};

// A font described by face (empty: the system's default face), cell height in
// pixels and boldness.
class CFont : public CGdiObject {
public:
  CFont() = default;
  static CFont* Stock(int index);
  bool CreateFont(int pixelHeight, bool bold, const std::string& face = std::string());
  bool CreateStockObject(int index);
  bool DeleteObject();
  int GetPixelHeight() const { return m_pixelHeight; }
  bool IsBold() const { return m_bold; }
  const std::string& GetFace() const { return m_face; }

private:
  int m_pixelHeight = 0;
  bool m_bold = false;
  std::string m_face;
};
