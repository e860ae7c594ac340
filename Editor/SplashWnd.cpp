/*
 * Draws a small titled start-up window from a picture computed in memory. The constructor builds
 * the 16-bit pixels first, then centres, creates and shows the window; each paint copies the
 * pixels and writes the title over them.
 */
#include "Editor/SplashWnd.h"

#include "foundation/Bitmap.h"
#include "foundation/RuntimeError.h"
#include "platform/ui/Text.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// The splash picture: a sea fading to the horizon under a dusk sky, drawn once.
std::vector<std::uint16_t> MakePicture(int width, int height) {
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width) * height);
  int horizon = height * 3 / 5;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char r, g, b;
      if (y < horizon) {
        // Both parts scale their row to a 0-255 blend factor; with a height of 240 the horizon is
        // row 144, and row 72 gives 127.
        int t = y * 255 / horizon;
        r = static_cast<unsigned char>(40 + t * 180 / 255);
        g = static_cast<unsigned char>(30 + t * 90 / 255);
        b = static_cast<unsigned char>(90 + t * 30 / 255);
      } else {
        int t = (y - horizon) * 255 / (height - horizon);
        r = static_cast<unsigned char>(20 - t * 20 / 255);
        g = static_cast<unsigned char>(60 - t * 30 / 255);
        b = static_cast<unsigned char>(110 - t * 50 / 255);
      }
      pixels[static_cast<std::size_t>(y) * width + x] = PackColor555(r, g, b);
    }
  return pixels;
}

} // namespace

TSplashWnd::TSplashWnd(const std::string& title_) : picture(MakePicture(Width, Height)), title(title_) {
  CRect rect(0, 0, Width, Height);
  // Without a primary screen the window stays at the origin.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    int left = area.center().x() - Width / 2, top = area.center().y() - Height / 2;
    rect = CRect(left, top, left + Width, top + Height);
  }
  if (!CreatePopup(title, rect))
    throw TRuntimeError();
  ShowWindow(SW_SHOW);
  UpdateWindow();
}

// The window goes before picture and title, which OnPaint reads.
TSplashWnd::~TSplashWnd() { DestroyWindow(); }

void TSplashWnd::OnPaint(CPaintDC& dc) {
  // The last value is the row length in bytes, two per pixel, so 800.
  TSurfaceView view{picture.data(), Width, Height, Width * 2};
  dc.DrawSurface(view, CPoint(0, 0));
  QPainter& painter = dc.Painter();
  QFont font = painter.font();
  font.setPointSize(18);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(250, 236, 200));
  // The title is centred in the sky only, above the horizon row.
  painter.drawText(QRect(0, 0, Width, Height * 3 / 5), Qt::AlignCenter, ToQString(title));
}
