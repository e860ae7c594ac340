#include "Editor/PannerCtrl.h"

#include "Editor/ScrollPace.h"
#include "foundation/RuntimeError.h"
#include "foundation/gdi/DIBSection.h"
#include "foundation/gdi/GDIObjectSelector.h"
#include "foundation/gdi/MemoryDC.h"
#include "foundation/gdi/TransparentBitmap.h"
#include "platform/core/TickCount.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

constexpr int MarkerSize = 28;
constexpr int CursorSize = 32;

// Directions of the arrows, as unit steps on screen (y grows downwards).
struct TDirection {
  int dx;
  int dy;
};

// One filled arrow head pointing away from the centre.
void DrawArrow(QPainter& painter, QPointF centre, TDirection d, double apex, double base, double halfWidth) {
  const double length = std::hypot(d.dx, d.dy);
  const double ux = d.dx / length, uy = d.dy / length;
  const QPointF tip(centre.x() + ux * apex, centre.y() + uy * apex);
  const QPointF foot(centre.x() + ux * base, centre.y() + uy * base);
  const QPointF side(-uy * halfWidth, ux * halfWidth);
  painter.drawPolygon(QPolygonF({tip, foot + side, foot - side}));
}

std::vector<TDirection> ArrowsOfMode(int mode) {
  std::vector<TDirection> arrows;
  if (mode & 1)
    arrows.insert(arrows.end(), {{-1, 0}, {1, 0}});
  if (mode & 2)
    arrows.insert(arrows.end(), {{0, -1}, {0, 1}});
  return arrows;
}

unsigned NeutralCursor(int mode) {
  return mode == TPannerCtrl::Horizontal ? TPannerCtrl::CursorHorizontal
         : mode == TPannerCtrl::Vertical ? TPannerCtrl::CursorVertical
                                         : TPannerCtrl::CursorBoth;
}

int MarkerMode(unsigned id) {
  switch (id) {
  case TPannerCtrl::MarkerBoth: return TPannerCtrl::Both;
  case TPannerCtrl::MarkerHorizontal: return TPannerCtrl::Horizontal;
  case TPannerCtrl::MarkerVertical: return TPannerCtrl::Vertical;
  default: return TPannerCtrl::Inactive;
  }
}

// A neutral cursor shows the arrows of its mode around a dot; the others one
// arrow in the direction the map moves to.
QCursor DrawCursor(unsigned id) {
  QImage image(CursorSize, CursorSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.setBrush(Qt::black);
  const QPointF centre(CursorSize / 2.0, CursorSize / 2.0);
  painter.drawEllipse(centre, 3.0, 3.0);
  static const std::map<unsigned, TDirection> pointing = {
      {TPannerCtrl::CursorUp, {0, -1}},       {TPannerCtrl::CursorDown, {0, 1}},
      {TPannerCtrl::CursorRight, {1, 0}},     {TPannerCtrl::CursorLeft, {-1, 0}},
      {TPannerCtrl::CursorUpRight, {1, -1}},  {TPannerCtrl::CursorUpLeft, {-1, -1}},
      {TPannerCtrl::CursorDownRight, {1, 1}}, {TPannerCtrl::CursorDownLeft, {-1, 1}},
  };
  if (auto it = pointing.find(id); it != pointing.end()) {
    DrawArrow(painter, centre, it->second, 15, 5, 6);
  } else {
    for (TDirection d : ArrowsOfMode(MarkerMode(id - TPannerCtrl::CursorBoth + TPannerCtrl::MarkerBoth)))
      DrawArrow(painter, centre, d, 15, 8, 5);
  }
  painter.end();
  return QCursor(QPixmap::fromImage(image), CursorSize / 2, CursorSize / 2);
}

} // namespace

TPannerCtrl::TPannerCtrl(CWnd* parent, TPannerCtrlClient* client) : client(client) {
  if (!parent)
    return;
  if (!Create(parent, 0, {}, 0))
    throw TRuntimeError("The panner cannot be created.");
  // See-through: the panned window composes the marker into its own picture,
  // so what lies beneath must show.
  GetWidget()->setAttribute(Qt::WA_OpaquePaintEvent, false);
  GetWidget()->setAttribute(Qt::WA_NoSystemBackground);
  // Hidden outright: a child not hidden so would show with the program's window
  // and take the mouse over the map's top left corner.
  ShowWindow(SW_HIDE);
}

TPannerCtrl::~TPannerCtrl() = default;

bool TPannerCtrl::LoadMarker(unsigned id, CBitmap& bitmap) {
  const int markerMode = MarkerMode(id);
  if (markerMode == Inactive)
    return false;
  bitmap.DeleteObject();
  std::uint16_t* bits = bitmap.CreateDIBSection555(MarkerSize, MarkerSize);
  if (!bits)
    return false;
  // The top-left pixel gives the transparent colour; the panner draws the
  // round white ground beneath.
  QImage image(reinterpret_cast<uchar*>(bits), MarkerSize, MarkerSize, bitmap.GetPitch(), QImage::Format_RGB555);
  image.fill(QColor(255, 0, 255));
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  const QPointF centre(MarkerSize / 2.0, MarkerSize / 2.0);
  painter.drawEllipse(centre, 2.5, 2.5);
  for (TDirection d : ArrowsOfMode(markerMode))
    DrawArrow(painter, centre, d, 11.5, 6.5, 4);
  return true;
}

const QCursor& TPannerCtrl::LoadCursor(unsigned id) {
  // Loaded once for the process.
  static std::map<unsigned, QCursor> cursors;
  static const QCursor arrow(Qt::ArrowCursor);
  if (id < CursorBoth || id > CursorDownLeft)
    return arrow;
  auto it = cursors.find(id);
  if (it == cursors.end())
    it = cursors.emplace(id, DrawCursor(id)).first;
  return it->second;
}

void TPannerCtrl::BeginPanning(const MSG& msg) {
  // Only a plain middle click starts; Ctrl, Shift or another button keep it off.
  if (mode != Inactive || msg.flags != MK_MBUTTON)
    return;
  const bool h = client->CanScrollHorz();
  const bool v = client->CanScrollVert();
  if (!h && !v)
    return;
  const TMode next = h && v ? Both : h ? Horizontal : Vertical;
  const unsigned markerId = next == Both ? MarkerBoth : next == Horizontal ? MarkerHorizontal : MarkerVertical;
  if (!LoadMarker(markerId, marker))
    return;
  mode = next;
  if (IsCreated())
    SetTimer(TimerId, TimerPeriod);
  sticky = false;
  pressTime = lastTick = msg.time;
  width = marker.GetWidth();
  height = marker.GetHeight();
  lastPoint = CPoint(width / 2, height / 2);
  placement = CRect(msg.pt.x - width / 2, msg.pt.y - height / 2, msg.pt.x - width / 2 + width,
                    msg.pt.y - height / 2 + height);
  x = TAxis();
  y = TAxis();
  if (IsCreated()) {
    MoveWindow(placement);
    ShowWindow(SW_SHOW);
    // The marker is part of the parent's picture.
    GetParent()->InvalidateRect(placement);
    CWnd* focus = GetFocus();
    focusBefore = focus ? focus->GetWidget() : nullptr;
    SetFocus();
  }
  SetCapture();
  ShowCursor(NeutralCursor(mode));
}

void TPannerCtrl::ShowCursor(unsigned id) {
  if (id == cursorId)
    return;
  cursorId = id;
  if (IsCreated())
    SetCursor(LoadCursor(id));
}

void TPannerCtrl::Track(CPoint point, std::uint32_t now) {
  if (mode == Inactive || point == lastPoint)
    return;
  lastPoint = point;
  // Pixels beyond the marker's square; an axis the mode leaves out stays 0.
  auto beyond = [](int v, int extent) { return v < 0 ? v : v >= extent ? v - extent + 1 : 0; };
  const int dx = (mode & Horizontal) ? beyond(point.x, width) : 0;
  const int dy = (mode & Vertical) ? beyond(point.y, height) : 0;

  static constexpr unsigned cursors[3][3] = {
      {CursorUpLeft, CursorUp, CursorUpRight},
      {CursorLeft, 0, CursorRight},
      {CursorDownLeft, CursorDown, CursorDownRight},
  };
  const int col = (dx > 0) - (dx < 0) + 1, row = (dy > 0) - (dy < 0) + 1;
  const unsigned shown = cursors[row][col];
  ShowCursor(shown != 0 ? shown : NeutralCursor(mode));

  const int since = static_cast<int>(now - lastTick);
  const int sx = MoveScrollPace(dx, since, x.distance, x.period, x.countdown);
  const int sy = MoveScrollPace(dy, since, y.distance, y.period, y.countdown);
  if (sx != 0 || sy != 0)
    client->ScrollBy(sx, sy);
}

void TPannerCtrl::Tick(CPoint point, std::uint32_t now, bool middleDown) {
  if (mode == Inactive)
    return;
  Track(point, now);
  if (!sticky && !middleDown) {
    EndPanning();
    return;
  }
  const int elapsed = static_cast<int>(now - lastTick);
  lastTick = now;
  const int sx = TickScrollPace(elapsed, x.distance, x.period, x.countdown);
  const int sy = TickScrollPace(elapsed, y.distance, y.period, y.countdown);
  if (sx != 0 || sy != 0)
    client->ScrollBy(sx, sy);
}

CPoint TPannerCtrl::CursorPoint() const {
  if (!IsCreated())
    return lastPoint;
  CPoint p(QCursor::pos().x(), QCursor::pos().y());
  ScreenToClient(p);
  return p;
}

void TPannerCtrl::OnTimer(unsigned id) {
  if (id != TimerId)
    return;
  if (mode == Inactive) {
    KillTimer(TimerId);
    return;
  }
  Tick(CursorPoint(), GetTickCount(), (QGuiApplication::mouseButtons() & Qt::MiddleButton) != 0);
}

void TPannerCtrl::OnMouseMove(unsigned, CPoint point) { Track(point, GetTickCount()); }

void TPannerCtrl::OnMButtonUp(unsigned, CPoint point) {
  if (mode == Inactive)
    return;
  if (sticky) {
    EndPanning();
    return;
  }
  // A quick click on the marker keeps panning without the button held.
  const CSize square = GetDoubleClickSize();
  const bool quick = GetTickCount() - pressTime <= GetDoubleClickTime();
  const bool onMarker = std::abs(point.x - width / 2) <= square.cx / 2 && std::abs(point.y - height / 2) <= square.cy / 2;
  if (quick && onMarker)
    sticky = true;
  else
    EndPanning();
}

void TPannerCtrl::EndIfSticky() {
  if (mode != Inactive && sticky)
    EndPanning();
}

void TPannerCtrl::OnLButtonUp(unsigned, CPoint) { EndIfSticky(); }
void TPannerCtrl::OnRButtonUp(unsigned, CPoint) { EndIfSticky(); }
void TPannerCtrl::OnKeyUp(unsigned, unsigned, unsigned) { EndIfSticky(); }

bool TPannerCtrl::OnMouseWheel(unsigned, int, CPoint) {
  EndIfSticky();
  return true;
}

void TPannerCtrl::EndPanning() {
  // Ending is the capture change, whoever causes it.
  if (GetCapture() == this)
    ReleaseCapture();
  else
    OnCaptureChanged();
}

void TPannerCtrl::OnCaptureChanged() {
  if (mode == Inactive)
    return;
  // Cleared first: giving the focus back must not find us still panning.
  mode = Inactive;
  sticky = false;
  if (IsCreated()) {
    if (CWnd* before = FromWidget(focusBefore.data()))
      before->SetFocus();
    else if (GetWidget()->hasFocus())
      GetWidget()->clearFocus();
    ShowWindow(SW_HIDE);
    GetParent()->InvalidateRect(placement);
    KillTimer(TimerId);
  }
  focusBefore = nullptr;
  marker.DeleteObject();
  cursorId = 0;
}

void TPannerCtrl::Paint(CDC& dc, CPoint at) {
  if (mode == Inactive)
    return;
  try {
    {
      TGDIObjectSelector<CBrush> brush(dc, *CBrush::Stock(WHITE_BRUSH));
      TGDIObjectSelector<CPen> pen(dc, *CPen::Stock(BLACK_PEN));
      dc.Ellipse(at.x, at.y, at.x + width, at.y + height);
    }
    DrawTransparentBitmap(dc, marker, at.x, at.y);
  } catch (const TGDIObjectSelectorError&) {
    // A context that refuses the stock objects shows no marker.
  }
}

void TPannerCtrl::OnPaint(CPaintDC&) {
  // Nothing of our own: the panned window has composed the marker into its
  // picture beneath this see-through window.
}

TPannerCtrl::TOverlay TPannerCtrl::ComposeInto(T16bppDIBSection& picture, const CRect& clip) {
  TOverlay overlay;
  CRect visible;
  if (mode == Inactive || !visible.IntersectRect(clip, CRect(0, 0, picture.GetWidth(), picture.GetHeight())) ||
      !overlay.area.IntersectRect(placement, visible)) {
    overlay.area = CRect();
    return overlay;
  }
  const CRect& a = overlay.area;
  for (int row = a.top; row < a.bottom; ++row)
    overlay.saved.insert(overlay.saved.end(), picture.GetRow(row) + a.left, picture.GetRow(row) + a.right);
  try {
    TMemoryDC dc;
    TGDIObjectSelector<CBitmap> selected(dc, picture);
    dc.SelectClipRect(&a);
    Paint(dc, CPoint(placement.left, placement.top));
  } catch (const TRuntimeError&) {
    // No context, no marker; the saved pixels are put back all the same.
  }
  return overlay;
}

void TPannerCtrl::TOverlay::Undo(T16bppDIBSection& picture) const {
  if (saved.empty())
    return;
  auto from = saved.begin();
  for (int row = area.top; row < area.bottom; ++row, from += area.Width())
    std::copy(from, from + area.Width(), picture.GetRow(row) + area.left);
}
