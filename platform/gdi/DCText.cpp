// Text and ellipses on a device context: Qt paints them onto a QImage that wraps
// the selected bitmap's own pixels.
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"

namespace {

// The text goes through UTF-8 because QString::fromStdString reads its bytes as UTF-8; code page
// bytes above 127 would come out wrong without the conversion.
QString FromCodePage(const std::string& text) { return QString::fromStdString(Win1252ToUtf8(text)); }

QFont ToQFont(const CFont& font) {
  QFont f;
  if (!font.GetFace().empty())
    f.setFamily(QString::fromStdString(font.GetFace()));
  // A CFont that was never created has height 0, which Qt does not accept as a pixel size, so 13
  // takes its place.
  f.setPixelSize(font.GetPixelHeight() > 0 ? font.GetPixelHeight() : 13);
  f.setBold(font.IsBold());
  // Exact text colours: no blending with the background.
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Qt's font classes need a running QGuiApplication, so every text method asks this before it
// touches a QFont.
bool HaveGui() { return QGuiApplication::instance() != nullptr; }

}  // namespace

// Measuring needs no selected bitmap. Without a context or application the size is 0 by 0.
CSize CDC::GetTextExtent(const std::string& text) const {
  if (!m_created || !HaveGui())
    return CSize();
  QFontMetrics metrics(ToQFont(m_font));
  return CSize(metrics.horizontalAdvance(FromCodePage(text)), metrics.height());
}

bool CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (!m_created || !tm || !HaveGui())
    return false;
  QFontMetrics metrics(ToQFont(m_font));
  tm->tmHeight = metrics.height();
  tm->tmAscent = metrics.ascent();
  tm->tmDescent = metrics.descent();
  tm->tmInternalLeading = 0;
  // Qt can report a negative leading for some fonts; it counts as no extra spacing.
  tm->tmExternalLeading = std::max(0, metrics.leading());
  tm->tmAveCharWidth = metrics.averageCharWidth();
  tm->tmMaxCharWidth = metrics.maxWidth();
  return true;
}

// Places one line of text from the format flags, clips it, then paints it into the bitmap's
// memory. The result is the line height, or 0 when drawing is impossible.
int CDC::DrawText(const std::string& text, const CRect& rect, unsigned format) {
  if (!m_created || !m_bitmap || IsMono() || !HaveGui())
    return 0;
  QFont font = ToQFont(m_font);
  QFontMetrics metrics(font);
  QString string = FromCodePage(text);
  int width = metrics.horizontalAdvance(string), height = metrics.height();
  int x = rect.left, y = rect.top;
  // With rect 10..110 and text 40 wide, centring gives x = 10 + (100 - 40) / 2 = 40. Text wider
  // than the rectangle starts left of it.
  if (format & DT_CENTER)
    x = rect.left + (rect.Width() - width) / 2;
  else if (format & DT_RIGHT)
    x = rect.right - width;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    y = rect.top + (rect.Height() - height) / 2;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
    y = rect.bottom - height;

  // DT_NOCLIP lifts only the limit of rect; the context's own drawable area still applies.
  CRect clip = DrawableRect();
  if (!(format & DT_NOCLIP))
    clip.IntersectRect(clip, rect);
  // Fully clipped text still reports its height, so callers can advance to the next line.
  if (clip.IsRectEmpty())
    return height;

  // The QImage borrows the pixels without copying, so painting changes the bitmap directly. The
  // layout holds only for 16-bit bitmaps, which is why monochrome ones were turned away above. The
  // painter is declared after the image and so is destroyed before it.
  QImage image(m_bitmap->GetBits(), m_bitmap->GetWidth(), m_bitmap->GetHeight(), m_bitmap->GetPitch(), QImage::Format_RGB555);
  QPainter painter(&image);
  painter.setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()));
  // Opaque mode fills just the text's own cell, not the whole of rect.
  if (m_bkMode == OPAQUE)
    painter.fillRect(QRect(x, y, width, height), ToQColor(m_bkColour));
  painter.setFont(font);
  painter.setPen(ToQColor(m_textColour));
  painter.drawText(QRect(x, y, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, string);
  return height;
}

bool CDC::TextOut(int x, int y, const std::string& text) {
  if (!m_created || !m_bitmap || IsMono() || !HaveGui())
    return false;
  // The rectangle is exactly the measured text, and DT_NOCLIP keeps glyph parts that overhang it
  // from being cut off.
  CSize extent = GetTextExtent(text);
  DrawText(text, CRect(x, y, x + extent.cx, y + extent.cy), DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  return true;
}

// Corners may come in either order. No application check is needed here, since no font is
// involved.
bool CDC::Ellipse(int left, int top, int right, int bottom) {
  if (!m_created || !m_bitmap || IsMono())
    return false;
  if (right < left)
    std::swap(left, right);
  if (bottom < top)
    std::swap(top, bottom);
  // A box under two pixels in either direction draws nothing yet counts as success.
  if (right - left < 2 || bottom - top < 2)
    return true;
  CRect clip = DrawableRect();
  if (clip.IsRectEmpty())
    return true;
  QImage image(m_bitmap->GetBits(), m_bitmap->GetWidth(), m_bitmap->GetHeight(), m_bitmap->GetPitch(), QImage::Format_RGB555);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()));
  if (m_pen.GetStyle() == PS_NULL)
    painter.setPen(Qt::NoPen);
  else
    painter.setPen(QPen(ToQColor(m_pen.GetColor()), 0));
  if (m_brush.IsHollow())
    painter.setBrush(Qt::NoBrush);
  else
    painter.setBrush(ToQColor(m_brush.GetColor()));
  // The outline stays inside the bounding box, right and bottom outside.
  painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
  return true;
}
