/*
 * Paints a strip of tile numbers and a highlighted box for one marked tile, lying or standing. The
 * setters change origin, zoom or mark, return early when nothing changes, and repaint only once
 * the window exists. Sizes along the strip come from the zoom, and the thickness comes from the
 * font. GetLabelBox serves both invalidating and painting, so the two agree on the area of the
 * mark.
 */
#include "Editor/TileRuler.h"

#include "foundation/RuntimeError.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

QFont RulerFont() { return QApplication::font(); }

} // namespace

// The parameter hides the member, so this->mapSize picks the clamped value; mapSize must stay
// declared before cursorTile for this to work.
TTileRuler::TTileRuler(CWnd* parent, int mapSize, int zoom, bool vertical)
    : vertical(vertical), mapSize(std::max(mapSize, 0)), cursorTile(this->mapSize), zoom(std::clamp(zoom, 0, 2)) {
  const QFontMetrics metrics(RulerFont());
  thickness = metrics.height() + metrics.leading();
  if (parent && !Create(parent, 0, {}, WS_VISIBLE))
    throw TRuntimeError("The ruler cannot be created.");
}

void TTileRuler::SetMapSize(int size) {
  mapSize = std::max(size, 0);
  // A tile equal to the map size means no mark, so the label is emptied with it.
  cursorTile = mapSize;
  cursorLabel.clear();
  origin = 0;
  if (IsCreated())
    Invalidate();
}

void TTileRuler::SetOrigin(int first) {
  if (first == origin)
    return;
  origin = first;
  if (IsCreated()) {
    Invalidate();
    UpdateWindow();
  }
}

void TTileRuler::SetZoom(int z) {
  z = std::clamp(z, 0, 2);
  if (z == zoom)
    return;
  zoom = z;
  if (IsCreated()) {
    Invalidate();
    UpdateWindow();
  }
}

void TTileRuler::GetLabelBox(int& start, int& end) const {
  const int s = TileSize();
  const QFontMetrics metrics(RulerFont());
  const int box = std::max(metrics.horizontalAdvance(QString::fromStdString(cursorLabel)) + 4, s);
  // The box is centred on the tile and may overlap its neighbours: at 32 pixels per tile, tile 5
  // with origin 3 and a 40-pixel box spans 60 to 100.
  start = (cursorTile - origin) * s - (box - s) / 2;
  end = start + box;
}

void TTileRuler::InvalidateLabel() {
  if (cursorTile < 0 || cursorTile >= mapSize || !IsCreated())
    return;
  int start = 0, end = 0;
  GetLabelBox(start, end);
  InvalidateRect(vertical ? CRect(0, start, thickness, end) : CRect(start, 0, end, thickness));
}

void TTileRuler::SetCursorTile(int tile) {
  tile = std::clamp(tile, 0, mapSize);
  if (tile == cursorTile)
    return;
  // This must run before the tile and label change, since the old box is computed from them; the
  // second call covers the new box.
  InvalidateLabel();
  cursorTile = tile;
  cursorLabel = tile < mapSize ? std::to_string(tile) : std::string();
  InvalidateLabel();
  if (IsCreated())
    UpdateWindow();
}

void TTileRuler::MoveTo(int x, int y, int length) {
  MoveWindow(vertical ? CRect(x, y, x + thickness, y + length) : CRect(x, y, x + length, y + thickness));
}

void TTileRuler::OnPaint(CPaintDC& dc) {
  QPainter& painter = dc.Painter();
  const QPalette palette = QApplication::palette();
  const QColor background = palette.color(QPalette::Base);
  const QColor text = palette.color(QPalette::Text);
  const CRect clip = dc.m_rcPaint;
  painter.fillRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()), background);
  painter.setFont(RulerFont());
  const int s = TileSize();
  // Along the ruler, the clip box's start and end.
  const int from = vertical ? clip.top : clip.left;
  const int to = vertical ? clip.bottom : clip.right;
  // A cell of the ruler in window coordinates; the standing ruler turns its
  // numbers a quarter to the left so they read from bottom to top.
  auto drawNumber = [&](int start, int length, const QString& number, const QColor& colour) {
    painter.save();
    if (vertical) {
      // Moving to the cell's lower end before turning makes the text's x axis run upwards and its
      // y axis run to the right.
      painter.translate(0, start + length);
      painter.rotate(-90);
    } else {
      painter.translate(start, 0);
    }
    const QRect cell(0, 0, length, thickness);
    painter.setClipRect(cell);
    painter.setPen(colour);
    painter.drawText(cell, Qt::AlignCenter, number);
    painter.restore();
  };
  // The end is rounded up so a partly exposed tile is drawn: 100 pixels at 32 per tile reach four
  // tiles past the origin.
  const int last = std::min(mapSize, origin + (to + s - 1) / s);
  for (int t = origin + std::max(from, 0) / s; t < last; ++t) {
    const int start = (t - origin) * s;
    painter.setPen(text);
    const int edge = start + s - 1;
    if (vertical)
      painter.drawLine(0, edge, thickness, edge);
    else
      painter.drawLine(edge, 0, edge, thickness);
    drawNumber(start, s - 1, QString::number(t), text);
  }
  // The mark comes last because its box can cover neighbouring numbers.
  if (cursorTile >= 0 && cursorTile < mapSize) {
    int start = 0, end = 0;
    GetLabelBox(start, end);
    const QRect box = vertical ? QRect(0, start, thickness, end - start) : QRect(start, 0, end - start, thickness);
    painter.fillRect(box, text);
    drawNumber(start, end - start, QString::fromStdString(cursorLabel), background);
  }
}
