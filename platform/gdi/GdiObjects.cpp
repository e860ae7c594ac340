/*
 * Creates, describes and destroys the pixel buffers, brushes, pens and fonts that a device context
 * draws with. The bitmap creators all end in one allocation routine, which first discards the old
 * picture. A bitmap and its context point at each other, so deletion or destruction notifies the
 * context before the pixels go. Brushes, pens and fonts hold only plain values and a valid flag,
 * and their stock versions are shared objects built on first request.
 */
#include "platform/gdi/GdiObjects.h"

#include <new>

#include "platform/gdi/DC.h"

CBitmap::~CBitmap() {
  if (m_selectedIn)
    m_selectedIn->DropBitmap(this);
}

// The old picture goes first, so a failed call leaves the bitmap invalid, and a selected bitmap is
// taken out of its context even then.
bool CBitmap::Allocate(int width, int height, int bitsPerPixel) {
  DeleteObject();
  // Window- and picture-sized surfaces; a gigabyte or more is a size gone wrong.
  constexpr int kMaxSide = 1 << 20;
  constexpr std::size_t kMaxBytes = std::size_t(1) << 30;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || (bitsPerPixel != 1 && bitsPerPixel != 16))
    return false;
  // Colour rows round up to a multiple of 4 bytes: width 5 gives (10 + 3) & ~3 = 12. Monochrome
  // uses one byte a pixel without padding, so width 5 gives 5. The side limit keeps this sum
  // within an int.
  int pitch = bitsPerPixel == 16 ? (2 * width + 3) & ~3 : width;
  std::size_t bytes = std::size_t(pitch) * std::size_t(height);
  if (bytes > kMaxBytes)
    return false;
  // The nothrow form turns lack of memory into a false result, and the trailing parentheses zero
  // every pixel.
  std::unique_ptr<unsigned char[]> bits(new (std::nothrow) unsigned char[bytes]());
  if (!bits)
    return false;
  m_bits = std::move(bits);
  m_width = width;
  m_height = height;
  m_bitsPixel = bitsPerPixel;
  m_pitch = pitch;
  m_valid = true;
  return true;
}

bool CBitmap::CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits) {
  if (planes != 1 || bits != nullptr)
    return false;
  return Allocate(width, height, int(bitsPerPixel));
}

// The depth is read before Allocate runs, because dc may have this very bitmap selected and
// Allocate would clear it.
bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  int bpp = 16;
  if (dc && dc->IsCreated() && dc->GetCurrentBitmap())
    bpp = dc->GetCurrentBitmap()->GetBitsPixel();
  return Allocate(width, height, bpp);
}

// The bitmap keeps ownership; the pointer dies with the next create or delete. Step rows by the
// pitch, not the width: 5 pixels wide means 6 values a row.
std::uint16_t* CBitmap::CreateDIBSection555(int width, int height) {
  if (!Allocate(width, height, 16))
    return nullptr;
  return reinterpret_cast<std::uint16_t*>(m_bits.get());
}

bool CBitmap::DeleteObject() {
  if (!m_valid)
    return false;
  if (m_selectedIn)
    m_selectedIn->DropBitmap(this);
  m_bits.reset();
  m_width = m_height = m_bitsPixel = m_pitch = 0;
  m_valid = false;
  return true;
}

// bmBits points at the live pixels, not at a copy, and lasts only as long as they do.
bool CBitmap::GetBitmap(BITMAP* info) const {
  if (!m_valid || !info)
    return false;
  info->bmWidth = m_width;
  info->bmHeight = m_height;
  info->bmWidthBytes = m_pitch;
  info->bmPlanes = 1;
  info->bmBitsPixel = m_bitsPixel;
  info->bmBits = m_bits.get();
  return true;
}

bool CBrush::CreateSolidBrush(COLORREF colour) {
  // Only the three colour bytes are kept; the top byte is dropped.
  m_colour = colour & 0xFFFFFF;
  m_hollow = false;
  m_valid = true;
  return true;
}

bool CBrush::CreateStockObject(int index) {
  // Indexed directly by the stock number, so LTGRAY_BRUSH (1) gives 192 in each channel.
  static const int greys[] = {255, 192, 128, 64, 0};
  if (index >= WHITE_BRUSH && index <= BLACK_BRUSH)
    return CreateSolidBrush(RGB(greys[index], greys[index], greys[index]));
  if (index == NULL_BRUSH) {
    m_colour = 0;
    m_hollow = true;
    m_valid = true;
    return true;
  }
  return false;
}

// Only the flag changes; the colour stays readable afterwards.
bool CBrush::DeleteObject() {
  bool was = m_valid;
  m_valid = false;
  return was;
}

// An unknown style is refused before anything is stored, so the pen keeps its previous state.
bool CPen::CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL)
    return false;
  m_style = style;
  m_width = width;
  m_colour = colour & 0xFFFFFF;
  m_valid = true;
  return true;
}

bool CPen::CreateStockObject(int index) {
  switch (index) {
  case WHITE_PEN: return CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  case BLACK_PEN: return CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  case NULL_PEN: return CreatePen(PS_NULL, 1, 0);
  default: return false;
  }
}

bool CPen::DeleteObject() {
  bool was = m_valid;
  m_valid = false;
  return was;
}

bool CFont::CreateFont(int pixelHeight, bool bold, const std::string& face) {
  if (pixelHeight <= 0)
    return false;
  m_pixelHeight = pixelHeight;
  m_bold = bold;
  m_face = face;
  m_valid = true;
  return true;
}

bool CFont::CreateStockObject(int index) {
  switch (index) {
  case SYSTEM_FONT: return CreateFont(16, true);
  case DEFAULT_GUI_FONT:
  case ANSI_VAR_FONT: return CreateFont(13, false);
  default: return false;
  }
}

bool CFont::DeleteObject() {
  bool was = m_valid;
  m_valid = false;
  return was;
}

namespace {
// Each object type gets its own array, filled once on the first call. Callers share these objects:
// deleting one makes later requests for it return null, as the array is never refilled.
template <class T, int First, int Last>
T* StockOf(int index) {
  static T objects[Last - First + 1];
  static bool made = [] {
    for (int i = First; i <= Last; ++i)
      objects[i - First].CreateStockObject(i);
    return true;
  }();
  (void)made;
  // The range can have gaps: fonts span 12 to 17, but 14 to 16 create nothing, stay invalid and
  // give null.
  if (index < First || index > Last || !objects[index - First].IsValid())
    return nullptr;
  return &objects[index - First];
}
}  // namespace

CBrush* CBrush::Stock(int index) { return StockOf<CBrush, WHITE_BRUSH, NULL_BRUSH>(index); }
CPen* CPen::Stock(int index) { return StockOf<CPen, WHITE_PEN, NULL_PEN>(index); }
CFont* CFont::Stock(int index) { return StockOf<CFont, ANSI_VAR_FONT, DEFAULT_GUI_FONT>(index); }
