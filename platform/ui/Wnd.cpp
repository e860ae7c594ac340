/*
 * Backs a CWnd with a Qt widget and turns Qt's events into the handler calls of the desktop
 * platform. Create and CreatePopup make a TWndHost and Attach ties it to the CWnd: a widget
 * property leads back to the CWnd, and a postbox object receives its timers and posted messages.
 * Mouse events go to the one window held in captureWnd, if there is one, otherwise to the window
 * they hit. Scroll bar actions pass through OnBarAction and Scrolled to OnHScroll or OnVScroll,
 * and the window then moves the bar itself. Calls that need a widget do nothing, or return an
 * empty value, when there is none.
 */
#include "platform/ui/Wnd.h"

#include "platform/core/TickCount.h"
#include "platform/ui/Text.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>
#include <QToolTip>

namespace {

// Name of the widget property that holds the CWnd's address as a number; FromWidget reads it back.
const char* const WndProperty = "qv_cwnd";

// One event type serves all posted messages; the message number travels inside the event.
QEvent::Type PostedMessageType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class TPostedMessage : public QEvent {
public:
  TPostedMessage(unsigned m, std::uintptr_t w, std::intptr_t l)
      : QEvent(PostedMessageType()), message(m), wParam(w), lParam(l) {}
  unsigned message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// One holder for the whole program. It is reset by ReleaseCapture, by the holder's destructor and
// when the holder's widget is destroyed, so that it does not dangle.
CWnd* captureWnd = nullptr;

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The right and bottom edges are computed from the size because QRect::right() is the last column
// inside: left 10 and width 5 must give 15, not 14.
CRect FromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

} // namespace

// Receives posted messages and timers for any CWnd, whatever its widget.
class TWndPostbox : public QObject {
public:
  // Being a child of the widget, it dies with it, and Qt then drops its timers and the messages
  // still queued for it.
  TWndPostbox(CWnd* wnd, QObject* parent) : QObject(parent), wnd(wnd) {}
  CWnd* wnd;

protected:
  bool event(QEvent* e) override {
    if (e->type() == PostedMessageType()) {
      auto* m = static_cast<TPostedMessage*>(e);
      wnd->OnMessage(m->message, m->wParam, m->lParam);
      return true;
    }
    return QObject::event(e);
  }
  void timerEvent(QTimerEvent* e) override {
    // Translates Qt's timer id back into the program's own. The return right after OnTimer
    // matters: the handler may set or kill timers and so change the map this loop walks.
    for (auto& [id, qtId] : wnd->timers)
      if (qtId == e->timerId()) {
        wnd->OnTimer(id);
        return;
      }
  }
};

bool IsPostedWindowEvent(const QObject* receiver, const QEvent* event) {
  // Timer events count only when they go to a postbox, which keeps Qt's own timers from waking
  // idle work.
  return dynamic_cast<const TWndPostbox*>(receiver) &&
         (event->type() == PostedMessageType() || event->type() == QEvent::Timer);
}

// The widget of own windows: hands everything to the CWnd.
class TWndHost : public QWidget {
public:
  TWndHost(CWnd* wnd, QWidget* parent) : QWidget(parent), wnd(wnd) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt would report moves only while a button is held down.
    setMouseTracking(true);
    // We paint every pixel ourselves; no background erase between updates.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  CWnd* wnd;

protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter painter(this);
    // The save and restore keep a clip, transform or pen left behind by OnPaint from affecting the
    // corner fill below.
    painter.save();
    CPaintDC dc(painter, FromQRect(e->rect()));
    wnd->OnPaint(dc);
    painter.restore();
    // The square between two shown bars lies outside the client area, so the window
    // never paints it; it takes the background, whatever the window drew over it.
    QScrollBar* v = wnd->Bar(SB_VERT);
    QScrollBar* hb = wnd->Bar(SB_HORZ);
    if (v && hb && !v->isHidden() && !hb->isHidden())
      painter.fillRect(QRect(v->x(), hb->y(), width() - v->x(), height() - hb->y()), palette().color(QPalette::Window));
  }
  void resizeEvent(QResizeEvent*) override {
    wnd->LayoutScrollBars();
    // OnSize is given the client area, that is the widget without its shown scroll bars.
    CRect client = wnd->GetClientRect();
    wnd->OnSize(client.Width(), client.Height());
  }
  // The window that gets a mouse message and the point in its client area: the
  // one holding the capture, as on the desktop platform, even where Qt cannot
  // grab the mouse for it.
  CWnd* MouseTarget(const QSinglePointEvent* e, CPoint& p) const {
    const QPoint at = e->position().toPoint();
    p = CPoint(at.x(), at.y());
    CWnd* capture = captureWnd;
    // The event stays with this window when nobody holds the capture, when this window holds it
    // itself, or when the holder has no widget to map the point to.
    if (!capture || capture == wnd || !capture->widget)
      return wnd;
    // The event's own position is relative to this widget, so the point is taken through screen
    // coordinates into the holder's client area.
    const QPoint there = capture->widget->mapFromGlobal(e->globalPosition().toPoint());
    p = CPoint(there.x(), there.y());
    return capture;
  }
  void mousePressEvent(QMouseEvent* e) override {
    CPoint p;
    CWnd* target = MouseTarget(e, p);
    unsigned flags = CWnd::MouseFlags(e->buttons(), e->modifiers());
    const unsigned message = e->button() == Qt::LeftButton    ? WM_LBUTTONDOWN
                             : e->button() == Qt::RightButton ? WM_RBUTTONDOWN
                             : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                               : 0;
    // Other buttons, such as the side buttons of a mouse, have no message here and are dropped.
    if (message == 0)
      return;
    const MSG msg{target, message, flags, p, GetTickCount()};
    // The target and then its parents may swallow the press; the first to return true ends it and
    // no button handler runs. The point stays in the target's coordinates throughout.
    for (CWnd* w = target; w; w = w->GetParent())
      if (w->PreTranslateMessage(msg))
        return;
    if (message == WM_LBUTTONDOWN)
      target->OnLButtonDown(flags, p);
    else if (message == WM_RBUTTONDOWN)
      target->OnRButtonDown(flags, p);
    else
      target->OnMButtonDown(flags, p);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    CPoint p;
    CWnd* target = MouseTarget(e, p);
    // Qt no longer lists the released button in buttons(), so its own flag is missing here while
    // those of other held buttons remain.
    unsigned flags = CWnd::MouseFlags(e->buttons(), e->modifiers());
    if (e->button() == Qt::LeftButton)
      target->OnLButtonUp(flags, p);
    else if (e->button() == Qt::RightButton)
      target->OnRButtonUp(flags, p);
    else if (e->button() == Qt::MiddleButton)
      target->OnMButtonUp(flags, p);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    CPoint p;
    CWnd* target = MouseTarget(e, p);
    // Only the left button has a double-click handler; for the others the second click counts as a
    // plain press, so quick clicking loses none.
    if (e->button() == Qt::LeftButton)
      target->OnLButtonDblClk(CWnd::MouseFlags(e->buttons(), e->modifiers()), p);
    else
      mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    CPoint p;
    CWnd* target = MouseTarget(e, p);
    target->OnMouseMove(CWnd::MouseFlags(e->buttons(), e->modifiers()), p);
  }
  void wheelEvent(QWheelEvent* e) override {
    CPoint unused;
    CWnd* target = MouseTarget(e, unused);
    QPoint g = e->globalPosition().toPoint();
    // Unlike the other mouse handlers, this one gets the point in screen coordinates. An unhandled
    // turn is ignored so that Qt offers it to the parent widget.
    if (!target->OnMouseWheel(CWnd::MouseFlags(e->buttons(), e->modifiers()), e->angleDelta().y(), CPoint(g.x(), g.y())))
      e->ignore();
  }
  void keyPressEvent(QKeyEvent* e) override {
    unsigned repeat = e->isAutoRepeat() ? 1 : 0;
    // Keys that VirtualKey does not know give 0 and skip OnKeyDown, but their text still arrives
    // below. An auto-repeated press is marked with 0x4000.
    if (unsigned vk = CWnd::VirtualKey(e->key()))
      wnd->OnKeyDown(vk, 1, repeat ? 0x4000 : 0);
    std::string text = FromQString(e->text());
    // Characters follow the key-down, one call per Windows-1252 byte. Control characters other
    // than return and backspace are left out, so Tab gives only its OnKeyDown. The cast keeps
    // bytes above 0x7F positive: "é" arrives as 0xE9.
    for (char ch : text)
      if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\r' || ch == '\b')
        wnd->OnChar(static_cast<unsigned char>(ch), 1, 0);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (unsigned vk = CWnd::VirtualKey(e->key()))
      wnd->OnKeyUp(vk, 1, 0);
  }
  void focusInEvent(QFocusEvent*) override { wnd->OnSetFocus(); }
  void focusOutEvent(QFocusEvent*) override { wnd->OnKillFocus(); }
  void contextMenuEvent(QContextMenuEvent* e) override {
    wnd->OnContextMenu(CPoint(e->globalPos().x(), e->globalPos().y()));
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(e);
      CPoint p(help->pos().x(), help->pos().y());
      for (auto& [id, tip] : wnd->tips)
        if (tip.rect.PtInRect(p)) {
          // Passing the rectangle makes Qt hide the tip once the mouse leaves it.
          QToolTip::showText(help->globalPos(), ToToolTipText(tip.text), this, ToQRect(tip.rect));
          return true;
        }
      QToolTip::hideText();
      // Ignored, the event moves on to the parent widget, which may have a tip of its own.
      e->ignore();
      return true;
    }
    return QWidget::event(e);
  }
};

bool TSurfaceView::IsValid() const {
  // Pixels take two bytes, so a row needs at least width * 2 and an even pitch: for width 5,
  // pitches 10 and 12 pass while 8 and 11 fail.
  return bits && width > 0 && height > 0 && pitch >= width * 2 && pitch % 2 == 0;
}

void CPaintDC::DrawSurface(const TSurfaceView& surface, CPoint dest) {
  DrawSurface(surface, dest, CRect(0, 0, surface.width, surface.height));
}

void CPaintDC::DrawSurface(const TSurfaceView& surface, CPoint dest, const CRect& source) {
  if (!surface.IsValid())
    return;
  CRect part;
  // Only the part of the source that lies inside the surface is drawn; with no overlap nothing is.
  if (!part.IntersectRect(source, CRect(0, 0, surface.width, surface.height)))
    return;
  // Wraps the caller's memory; nothing is copied until it reaches the window.
  QImage image(reinterpret_cast<const uchar*>(surface.bits), surface.width, surface.height, surface.pitch,
               QImage::Format_RGB555);
  // The destination shifts by what was cut off, so the picture keeps its place: a source starting
  // at -10 is cut to 0 and drawn 10 pixels right of dest.x.
  painter.drawImage(QPoint(dest.x + part.left - source.left, dest.y + part.top - source.top), image, ToQRect(part));
}

void CPaintDC::FillSolidRect(const CRect& rect, unsigned rgb) {
  // Red is in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
  painter.fillRect(ToQRect(rect), QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // Reset directly, not through ReleaseCapture, whose OnCaptureChanged could no longer reach a
  // derived class from this destructor.
  if (captureWnd == this)
    captureWnd = nullptr;
  if (widget) {
    // The link is cut before the widget goes, so that FromWidget does not return this
    // half-destroyed object during the deletion.
    widget->setProperty(WndProperty, QVariant());
    delete widget.data();
  }
}

void CWnd::Attach(QWidget* w, CWnd* parent_, int id) {
  widget = w;
  parent = parent_;
  controlId = id;
  w->setProperty(WndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  postbox = new TWndPostbox(this, w);
  // Qt deletes child widgets along with their parent, possibly before the CWnd itself goes; the
  // capture must not stay with a window whose widget is gone.
  QObject::connect(w, &QObject::destroyed, postbox, [this] {
    if (captureWnd == this)
      captureWnd = nullptr;
  });
}

CWnd* CWnd::FromWidget(const QWidget* w) {
  if (!w)
    return nullptr;
  QVariant v = w->property(WndProperty);
  // Null for widgets no CWnd was attached to, such as the scroll bars made in Create.
  return v.isValid() ? reinterpret_cast<CWnd*>(v.value<quintptr>()) : nullptr;
}

bool CWnd::Create(CWnd* parent_, int id, const CRect& rect, unsigned style) {
  // A window that already has a widget is refused, not replaced.
  if (widget)
    return false;
  auto* host = new TWndHost(this, parent_ ? parent_->GetWidget() : nullptr);
  Attach(host, parent_, id);
  // An empty rectangle leaves the geometry to Qt.
  if (!rect.IsRectEmpty())
    host->setGeometry(ToQRect(rect));
  for (int bar : {SB_HORZ, SB_VERT})
    if (style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) {
      auto* b = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, host);
      b->setFocusPolicy(Qt::NoFocus);
      // Stays disabled until SetScrollInfo gives it a range worth scrolling.
      b->setEnabled(false);
      QObject::connect(b, &QAbstractSlider::actionTriggered, host, [this, bar](int action) { OnBarAction(bar, action); });
      // The end of a thumb drag is reported as two messages, the final position first and then the
      // end of scrolling.
      QObject::connect(b, &QAbstractSlider::sliderReleased, host, [this, bar] {
        QScrollBar* s = Bar(bar);
        int pos = s->sliderPosition();
        Scrolled(bar, SB_THUMBPOSITION, pos);
        Scrolled(bar, SB_ENDSCROLL, pos);
      });
      bars[bar] = b;
    }
  LayoutScrollBars();
  if (style & WS_DISABLED)
    host->setEnabled(false);
  if (style & WS_VISIBLE)
    host->show();
  return true;
}

bool CWnd::CreatePopup(const std::string& title, const CRect& rect) {
  if (widget)
    return false;
  auto* host = new TWndHost(this, nullptr);
  // A frameless window without a parent. It is left hidden, so the caller has to show it.
  host->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  Attach(host, nullptr, 0);
  host->setWindowTitle(ToQString(title));
  host->setGeometry(ToQRect(rect));
  return true;
}

void CWnd::DestroyWindow() {
  if (!widget)
    return;
  // Called while the widget still exists, so the handler can still use the window; only then is
  // the link cut and the widget deleted.
  OnDestroy();
  widget->setProperty(WndProperty, QVariant());
  delete widget.data();
}

void CWnd::OnBarAction(int bar, int action) {
  QScrollBar* s = Bar(bar);
  if (!s)
    return;
  int code = -1;
  switch (action) {
  case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
  case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
  case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
  case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
  case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
  case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
  case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
  default: return;
  }
  // Qt raises the signal after moving sliderPosition but before changing value. With value 20 and
  // a page of 10, a page down gives pos 30; the slider is then put back to 20 and the handler
  // hears 30.
  int pos = s->sliderPosition();
  // The window moves its bars itself (SetScrollPos), as the desktop platform
  // expects; only the thumb being dragged follows the mouse.
  if (code != SB_THUMBTRACK)
    s->setSliderPosition(s->value());
  Scrolled(bar, code, pos);
}

void CWnd::Scrolled(int bar, int code, int pos) {
  if (bar == SB_HORZ)
    OnHScroll(code, pos);
  else
    OnVScroll(code, pos);
}

// Other values, such as SB_BOTH, yield null and do not index outside the array.
QScrollBar* CWnd::Bar(int bar) const { return bar == SB_HORZ || bar == SB_VERT ? bars[bar].data() : nullptr; }

void CWnd::LayoutScrollBars() {
  if (!widget)
    return;
  int w = widget->width(), h = widget->height();
  QScrollBar* v = Bar(SB_VERT);
  QScrollBar* hb = Bar(SB_HORZ);
  // isHidden is asked, not isVisible: a bar in a window that has not been shown yet is not visible
  // but still needs its room.
  int vw = v && !v->isHidden() ? v->sizeHint().width() : 0;
  int hh = hb && !hb->isHidden() ? hb->sizeHint().height() : 0;
  // Each bar stops short of the other. In a 200 by 100 widget with bars 16 thick, the vertical one
  // starts at x 184 and is 84 high, the horizontal one starts at y 84 and is 184 wide.
  if (v)
    v->setGeometry(w - vw, 0, vw, h - hh);
  if (hb)
    hb->setGeometry(0, h - hh, w - vw, hh);
}

CRect CWnd::GetClientRect() const {
  if (!widget)
    return {};
  int w = widget->width(), h = widget->height();
  if (QScrollBar* v = Bar(SB_VERT); v && !v->isHidden())
    w -= v->sizeHint().width();
  if (QScrollBar* hb = Bar(SB_HORZ); hb && !hb->isHidden())
    h -= hb->sizeHint().height();
  // A widget smaller than its bars gives a size of 0, not a negative one.
  return CRect(0, 0, std::max(w, 0), std::max(h, 0));
}

CRect CWnd::GetWindowRect() const {
  if (!widget)
    return {};
  QPoint g = widget->mapToGlobal(QPoint(0, 0));
  return CRect(g.x(), g.y(), g.x() + widget->width(), g.y() + widget->height());
}

void CWnd::MoveWindow(const CRect& rect) {
  if (widget)
    widget->setGeometry(ToQRect(rect));
}

void CWnd::ClientToScreen(CPoint& p) const {
  if (!widget)
    return;
  QPoint g = widget->mapToGlobal(QPoint(p.x, p.y));
  p = CPoint(g.x(), g.y());
}

void CWnd::ScreenToClient(CPoint& p) const {
  if (!widget)
    return;
  QPoint l = widget->mapFromGlobal(QPoint(p.x, p.y));
  p = CPoint(l.x(), l.y());
}

namespace {

CWnd* FindItem(const QWidget* w, int id, const CWnd* self) {
  // Searches depth first, so with duplicate ids the first one met is returned. Plain Qt widgets in
  // between, which have no CWnd, are searched through.
  for (QObject* o : w->children()) {
    auto* child = qobject_cast<QWidget*>(o);
    if (!child)
      continue;
    CWnd* wnd = CWnd::FromWidget(child);
    if (wnd && wnd != self) {
      if (wnd->GetDlgCtrlID() == id)
        return wnd;
      // Such a window can itself be the match, but its inside is not searched, so the ids of its
      // controls do not mix with those of this window.
      if (wnd->OwnsItsControls())
        continue;
    }
    if (CWnd* found = FindItem(child, id, self))
      return found;
  }
  return nullptr;
}

} // namespace

CWnd* CWnd::GetDlgItem(int id) const { return widget ? FindItem(widget, id, this) : nullptr; }

std::vector<CWnd*> CWnd::GetControls() const {
  std::vector<CWnd*> controls;
  // Entries whose widget no longer leads to a CWnd are left out.
  for (const auto& w : controlOrder)
    if (CWnd* wnd = FromWidget(w.data()))
      controls.push_back(wnd);
  return controls;
}

void CWnd::ShowWindow(int show) {
  if (!widget)
    return;
  if (show == SW_HIDE)
    widget->hide();
  else if (show == SW_SHOWMAXIMIZED)
    widget->showMaximized();
  else if (show == SW_SHOWMINIMIZED)
    widget->showMinimized();
  else
    widget->show();
}

// Asks the top-level window, so a control inside a minimized frame answers true as well.
bool CWnd::IsIconic() const { return GetWidget() && GetWidget()->window()->isMinimized(); }

bool CWnd::IsWindowVisible() const { return widget && widget->isVisible(); }

void CWnd::EnableWindow(bool enable) {
  if (widget)
    widget->setEnabled(enable);
}

bool CWnd::IsWindowEnabled() const { return widget && widget->isEnabled(); }

void CWnd::SetWindowText(const std::string& text) {
  if (widget)
    widget->setWindowTitle(ToQString(text));
}

std::string CWnd::GetWindowText() const { return widget ? FromQString(widget->windowTitle()) : std::string(); }

void CWnd::Invalidate() {
  if (widget)
    widget->update();
}

void CWnd::InvalidateRect(const CRect& rect) {
  if (widget && !rect.IsRectEmpty())
    widget->update(ToQRect(rect));
}

void CWnd::UpdateWindow() {
  // Delivers a pending repaint now instead of at the next turn of the loop. The second call covers
  // a child window, whose repaint may be queued at its top-level window.
  if (widget && widget->isVisible())
    QCoreApplication::sendPostedEvents(widget, QEvent::UpdateRequest);
  if (widget && widget->window() && widget->window() != widget)
    QCoreApplication::sendPostedEvents(widget->window(), QEvent::UpdateRequest);
}

void CWnd::SetFocus() {
  if (widget)
    widget->setFocus(Qt::OtherFocusReason);
}

CWnd* CWnd::GetFocus() {
  // Climbs from the focused widget to the nearest one with a CWnd, so a plain Qt widget inside a
  // control reports that control.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (CWnd* wnd = FromWidget(w))
      return wnd;
  return nullptr;
}

void CWnd::SetCapture() {
  if (captureWnd == this)
    return;
  // The previous holder is released first and so hears of its loss through OnCaptureChanged.
  if (captureWnd)
    ReleaseCapture();
  captureWnd = this;
  // Qt can grab only for a visible widget; without the grab, MouseTarget still redirects the
  // events that reach other host windows.
  if (widget && widget->isVisible())
    widget->grabMouse();
}

void CWnd::ReleaseCapture() {
  CWnd* old = captureWnd;
  if (!old)
    return;
  // Reset before the handler is called, so that OnCaptureChanged finds no capture and may release
  // or set it again without recursing.
  captureWnd = nullptr;
  if (old->widget)
    old->widget->releaseMouse();
  old->OnCaptureChanged();
}

CWnd* CWnd::GetCapture() { return captureWnd; }

void CWnd::SetTimer(unsigned id, unsigned elapseMs) {
  if (!postbox)
    return;
  // Setting an id that is already running restarts it with the new interval instead of adding a
  // second timer.
  KillTimer(id);
  // startTimer takes an int, so longer intervals are cut to the largest one; 0xFFFFFFFF would
  // otherwise turn negative.
  timers[id] = postbox->startTimer(static_cast<int>(std::min(elapseMs, 0x7FFFFFFFu)));
}

void CWnd::KillTimer(unsigned id) {
  auto it = timers.find(id);
  if (it == timers.end())
    return;
  if (postbox)
    postbox->killTimer(it->second);
  timers.erase(it);
}

void CWnd::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // The queue takes ownership of the event, and TWndPostbox::event hands it to OnMessage later.
  // Without a postbox the message is dropped.
  if (postbox)
    QCoreApplication::postEvent(postbox, new TPostedMessage(message, wParam, lParam));
}

void CWnd::SetScrollInfo(int bar, int minPos, int maxPos, int page, int pos) {
  QScrollBar* s = Bar(bar);
  if (!s)
    return;
  page = std::max(page, 0);
  barPage[bar] = page;
  // maxPos is the last line of the content, while Qt wants the last position of the thumb: 0 to 99
  // with page 10 gives 90. A page of 0 counts as 1, and a page larger than the range leaves only
  // minPos.
  int limit = std::max(minPos, maxPos - std::max(page, 1) + 1);
  // Keeps Qt's signals quiet while the program itself changes the bar.
  QSignalBlocker quiet(s);
  s->setRange(minPos, limit);
  s->setPageStep(std::max(page, 1));
  s->setValue(std::clamp(pos, minPos, limit));
  // Nothing to scroll when the page shows the whole range.
  s->setEnabled(maxPos > minPos && page <= maxPos - minPos);
}

void CWnd::SetScrollPos(int bar, int pos) {
  if (QScrollBar* s = Bar(bar)) {
    QSignalBlocker quiet(s);
    s->setValue(pos);
  }
}

void CWnd::ShowScrollBar(int bar, bool show) {
  // SB_BOTH switches the two bars together; the layout afterwards gives the freed or taken room to
  // the remaining bar.
  for (int one : {SB_HORZ, SB_VERT})
    if (QScrollBar* s = Bar(one); s && (bar == one || bar == SB_BOTH))
      s->setHidden(!show);
  LayoutScrollBars();
}

int CWnd::GetScrollPos(int bar) const {
  QScrollBar* s = Bar(bar);
  return s ? s->value() : 0;
}

int CWnd::GetScrollLimit(int bar) const {
  QScrollBar* s = Bar(bar);
  // The highest thumb position, not the maxPos passed to SetScrollInfo: 90 for the range 0 to 99
  // with page 10.
  return s ? s->maximum() : 0;
}

bool CWnd::IsScrollBarEnabled(int bar) const {
  QScrollBar* s = Bar(bar);
  return s && s->isEnabled();
}

void CWnd::SetCursor(const QCursor& cursor) {
  if (widget)
    widget->setCursor(cursor);
}

// An id already in use has its tip replaced. TWndHost looks the tips up when Qt asks for one, with
// the rectangle in the widget's coordinates.
void CWnd::AddToolTip(unsigned id, const CRect& rect, const std::string& text) { tips[id] = {rect, text}; }

void CWnd::RemoveToolTip(unsigned id) { tips.erase(id); }

void CWnd::OnChildNotify(int id, const TNotifyInfo& info) {
  // The window's own notification handlers come first; a click none of them took becomes a command
  // with the control's id.
  if (HandleOwnNotify(id, info))
    return;
  if (info.code == BN_CLICKED)
    OnCmdMsg(static_cast<unsigned>(id), nullptr);
}

unsigned CWnd::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton)
    flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton)
    flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton)
    flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier)
    flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier)
    flags |= MK_CONTROL;
  return flags;
}

unsigned CWnd::VirtualKey(int key) {
  // For letters and digits, Qt's key codes and the virtual-key codes are both the ASCII values, so
  // they pass unchanged.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<unsigned>(key);
  // Both sets number the function keys in sequence, so F5 becomes VK_F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
    return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
  switch (key) {
  case Qt::Key_Backspace: return VK_BACK;
  case Qt::Key_Tab: return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter: return VK_RETURN;
  case Qt::Key_Shift: return VK_SHIFT;
  case Qt::Key_Control: return VK_CONTROL;
  case Qt::Key_Alt: return VK_MENU;
  case Qt::Key_Escape: return VK_ESCAPE;
  case Qt::Key_Space: return VK_SPACE;
  case Qt::Key_PageUp: return VK_PRIOR;
  case Qt::Key_PageDown: return VK_NEXT;
  case Qt::Key_End: return VK_END;
  case Qt::Key_Home: return VK_HOME;
  case Qt::Key_Left: return VK_LEFT;
  case Qt::Key_Up: return VK_UP;
  case Qt::Key_Right: return VK_RIGHT;
  case Qt::Key_Down: return VK_DOWN;
  case Qt::Key_Insert: return VK_INSERT;
  case Qt::Key_Delete: return VK_DELETE;
  default: return 0;
  }
}

// Qt stacks override cursors, so these objects may nest; the destructor takes off one level.
CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

CWaitCursor::~CWaitCursor() { QApplication::restoreOverrideCursor(); }

unsigned GetDoubleClickTime() { return static_cast<unsigned>(std::max(QApplication::doubleClickInterval(), 1)); }

CSize GetDoubleClickSize() {
  // Qt gives the distance from the first click; the square spans it both ways.
  const int d = std::max(QGuiApplication::styleHints()->mouseDoubleClickDistance(), 1);
  // A distance of 5 gives a square of 10 by 10.
  return CSize(2 * d, 2 * d);
}

QCursor CursorFromSurface(const TSurfaceView& picture, std::uint16_t transparent, CPoint hotSpot) {
  if (!picture.IsValid())
    return QCursor(Qt::ArrowCursor);
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height; ++y) {
    // The pitch counts bytes and may exceed width * 2, so the row is found through a char pointer
    // before it is read as 16-bit pixels.
    auto* row = reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const char*>(picture.bits) + y * picture.pitch);
    for (int x = 0; x < picture.width; ++x) {
      // The top bit carries no colour in this 5-5-5 format, so it is masked off here and in the
      // transparent colour before they are compared.
      std::uint16_t p = row[x] & 0x7FFF;
      if (p == (transparent & 0x7FFF)) {
        image.setPixel(x, y, 0);
        continue;
      }
      int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
      // Stretches 5 bits to 8 so that 31 becomes a full 255 and 16 becomes 131; qRgb makes the
      // pixel opaque.
      image.setPixel(x, y, qRgb(r * 255 / 31, g * 255 / 31, b * 255 / 31));
    }
  }
  // The hot spot is kept inside the picture: in one 32 wide, an x of 40 becomes 31.
  return QCursor(QPixmap::fromImage(image), std::clamp(hotSpot.x, 0, picture.width - 1),
                 std::clamp(hotSpot.y, 0, picture.height - 1));
}
