#pragma once
// Windows: a CWnd is a QWidget seen through the shapes the editors use. Own
// windows (Create, CreatePopup) forward painting, mouse, keys, scrolling,
// timers and posted messages to virtual handlers; controls and dialogs derive
// from CWnd and wrap Qt's widgets.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Ids.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QPainter;
class QScrollBar;
class TWndHost;
class TWndPostbox;

// A 16-bit 5-5-5 pixel buffer owned by someone else.
struct TSurfaceView {
  const std::uint16_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0; // bytes per row
  bool IsValid() const;
};

// The painting context of OnPaint: the rectangle to repaint and a painter
// clipped to the invalidated region.
class CPaintDC {
public:
  CPaintDC(QPainter& painter, const CRect& paintRect) : m_rcPaint(paintRect), painter(painter) {}
  // Copies the surface (or its part `source`) with its top left at `dest`.
  // A buffer whose sizes do not fit together draws nothing.
  void DrawSurface(const TSurfaceView& surface, CPoint dest);
  void DrawSurface(const TSurfaceView& surface, CPoint dest, const CRect& source);
  void FillSolidRect(const CRect& rect, unsigned rgb);
  QPainter& Painter() { return painter; }

  const CRect m_rcPaint;

private:
  QPainter& painter;
};

class CWnd;

// A button press as the message loop hands it out, before its handler runs: the
// target, the message, the mouse flags, the point in the target's client area
// and the tick count when it was taken.
struct MSG {
  CWnd* hwnd = nullptr;
  unsigned message = 0;
  unsigned flags = 0;
  CPoint pt;
  std::uint32_t time = 0;
};

class CWnd : public CCmdTarget {
public:
  CWnd();
  ~CWnd() override;

  // A child window of ours (WS_HSCROLL and WS_VSCROLL add scroll bars).
  bool Create(CWnd* parent, int id, const CRect& rect = {}, unsigned style = WS_VISIBLE);
  // A top-level window without frame.
  bool CreatePopup(const std::string& title, const CRect& rect);
  void DestroyWindow();
  bool IsCreated() const { return !widget.isNull(); }

  QWidget* GetWidget() const { return widget.data(); }
  static CWnd* FromWidget(const QWidget* widget);

  int GetDlgCtrlID() const { return controlId; }
  void SetDlgCtrlID(int id) { controlId = id; }
  CWnd* GetParent() const { return parent; }
  // The control with the id among this window's controls (not those of child dialogs).
  CWnd* GetDlgItem(int id) const;
  template <class T> T* GetDlgItemAs(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }

  void ShowWindow(int show);
  bool IsWindowVisible() const;
  // Minimised (its window, for a child).
  bool IsIconic() const;
  // Disabling a window disables every control inside it.
  void EnableWindow(bool enable = true);
  bool IsWindowEnabled() const;
  virtual void SetWindowText(const std::string& text);
  virtual std::string GetWindowText() const;
  CRect GetClientRect() const;
  CRect GetWindowRect() const; // screen coordinates
  void MoveWindow(const CRect& rect);
  void ClientToScreen(CPoint& point) const;
  void ScreenToClient(CPoint& point) const;

  void Invalidate();
  void InvalidateRect(const CRect& rect);
  // Paints what is invalid now rather than later.
  void UpdateWindow();

  void SetFocus();
  static CWnd* GetFocus();
  void SetCapture();
  static void ReleaseCapture();
  static CWnd* GetCapture();

  // Restarting a running id restarts its period.
  void SetTimer(unsigned id, unsigned elapseMs);
  void KillTimer(unsigned id);
  bool HasTimer(unsigned id) const { return timers.count(id) != 0; }
  // Queues a private message for OnMessage; any thread may post.
  void PostMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  // Scroll bars of own windows. A page that covers the whole range disables the bar.
  void SetScrollInfo(int bar, int minPos, int maxPos, int page, int pos);
  void SetScrollPos(int bar, int pos);
  // A hidden bar takes no room from the client area (SB_BOTH for both bars).
  void ShowScrollBar(int bar, bool show);
  int GetScrollPos(int bar) const;
  // The largest position: max - page + 1, at least min.
  int GetScrollLimit(int bar) const;
  bool IsScrollBarEnabled(int bar) const;

  void SetCursor(const QCursor& cursor);
  // A tool tip shown while the mouse rests in the rectangle.
  void AddToolTip(unsigned id, const CRect& rect, const std::string& text);
  void RemoveToolTip(unsigned id);

  // What a control of this window reports; runs the mapped handler, a click of
  // an unmapped button goes on as the button's command.
  virtual void OnChildNotify(int controlId, const TNotifyInfo& info);
  // Whether GetDlgItem of an outer window stops here (dialogs and own windows).
  virtual bool OwnsItsControls() const { return true; }

  // Handlers of own windows.
  virtual void OnPaint(CPaintDC&) {}
  virtual void OnSize(int /*cx*/, int /*cy*/) {}
  virtual void OnLButtonDown(unsigned /*flags*/, CPoint) {}
  virtual void OnLButtonUp(unsigned /*flags*/, CPoint) {}
  virtual void OnLButtonDblClk(unsigned /*flags*/, CPoint) {}
  virtual void OnRButtonDown(unsigned /*flags*/, CPoint) {}
  virtual void OnRButtonUp(unsigned /*flags*/, CPoint) {}
  virtual void OnMButtonDown(unsigned /*flags*/, CPoint) {}
  virtual void OnMButtonUp(unsigned /*flags*/, CPoint) {}
  // Offered every button press of an own window, the target first and then its
  // parents, before the handler; true swallows the press.
  virtual bool PreTranslateMessage(const MSG& /*msg*/) { return false; }
  virtual void OnMouseMove(unsigned /*flags*/, CPoint) {}
  // True when handled; delta is in 120ths of a notch.
  virtual bool OnMouseWheel(unsigned /*flags*/, int /*delta*/, CPoint /*screen*/) { return false; }
  virtual void OnKeyDown(unsigned /*vk*/, unsigned /*repeat*/, unsigned /*flags*/) {}
  virtual void OnKeyUp(unsigned /*vk*/, unsigned /*repeat*/, unsigned /*flags*/) {}
  // One Windows-1252 character.
  virtual void OnChar(unsigned /*ch*/, unsigned /*repeat*/, unsigned /*flags*/) {}
  virtual void OnTimer(unsigned /*id*/) {}
  virtual void OnHScroll(int /*code*/, int /*pos*/) {}
  virtual void OnVScroll(int /*code*/, int /*pos*/) {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  virtual void OnCaptureChanged() {}
  virtual void OnContextMenu(CPoint /*screen*/) {}
  // A posted message; false leaves it unhandled.
  virtual bool OnMessage(unsigned /*message*/, std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/) { return false; }
  virtual void OnDestroy() {}

  // Controls of this window in creation order (the tab order of a template).
  std::vector<CWnd*> GetControls() const;

protected:
  friend class CControl;
  // Makes this object the face of the widget (controls, dialogs, frames).
  void Attach(QWidget* widget, CWnd* parent, int id);
  static unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  static unsigned VirtualKey(int qtKey);

private:
  friend class TWndHost;
  friend class TWndPostbox;
  void LayoutScrollBars();
  QScrollBar* Bar(int bar) const;
  void OnBarAction(int bar, int action);
  void Scrolled(int bar, int code, int pos);

  QPointer<QWidget> widget;
  TWndPostbox* postbox = nullptr;
  CWnd* parent = nullptr;
  int controlId = 0;
  QPointer<QScrollBar> bars[2];
  int barPage[2] = {0, 0};
  std::map<unsigned, int> timers; // our id -> Qt's id
  struct TTip {
    CRect rect;
    std::string text;
  };
  std::map<unsigned, TTip> tips;
  std::vector<QPointer<QWidget>> controlOrder;
  QPointer<QObject> radioGroup; // radio buttons since the last group start
};

// The wait cursor for the life of the object.
class CWaitCursor {
public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// The desktop's double-click time in milliseconds, and the square around a first
// click within which a second one still counts.
unsigned GetDoubleClickTime();
CSize GetDoubleClickSize();

// A cursor from one of the program's own 16-bit pictures; pixels of the
// transparent colour are see-through.
QCursor CursorFromSurface(const TSurfaceView& picture, std::uint16_t transparent, CPoint hotSpot);

// The event type of posted messages (the application counts them as activity).
bool IsPostedWindowEvent(const QObject* receiver, const QEvent* event);
