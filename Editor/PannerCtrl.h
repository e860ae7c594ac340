#pragma once
// The middle-button panner of the editing window: a round marker appears under
// the mouse and the map scrolls towards the mouse, the faster the farther it is.
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Wnd.h"

#include <QCursor>
#include <QPointer>

#include <cstdint>
#include <vector>

class CDC;
class T16bppDIBSection;

// What the panner asks of the window it pans.
class TPannerCtrlClient {
public:
  virtual ~TPannerCtrlClient() = default;
  virtual bool CanScrollHorz() const = 0;
  virtual bool CanScrollVert() const = 0;
  // Steps in tiles.
  virtual void ScrollBy(int dx, int dy) = 0;
};

class TPannerCtrl : public CWnd {
public:
  enum TMode { Inactive = 0, Horizontal = 1, Vertical = 2, Both = 3 };

  // Marker bitmaps (28 x 28) and cursors of the program's own resources.
  static constexpr unsigned MarkerBoth = 216;
  static constexpr unsigned MarkerHorizontal = 217;
  static constexpr unsigned MarkerVertical = 218;
  static constexpr unsigned CursorBoth = 219;
  static constexpr unsigned CursorHorizontal = 220;
  static constexpr unsigned CursorVertical = 221;
  static constexpr unsigned CursorUp = 222;
  static constexpr unsigned CursorDown = 223;
  static constexpr unsigned CursorRight = 224;
  static constexpr unsigned CursorLeft = 225;
  static constexpr unsigned CursorUpRight = 226;
  static constexpr unsigned CursorUpLeft = 227;
  static constexpr unsigned CursorDownRight = 228;
  static constexpr unsigned CursorDownLeft = 229;
  static constexpr unsigned TimerId = 1;
  static constexpr unsigned TimerPeriod = 50;

  // A hidden child of the panned window; without a parent it keeps its state
  // only. A window that cannot be created raises TRuntimeError.
  TPannerCtrl(CWnd* parent, TPannerCtrlClient* client);
  ~TPannerCtrl() override;

  // Offered every middle button press of the panned window.
  void BeginPanning(const MSG& msg);
  // Draws the marker with its top left at `at`.
  void Paint(CDC& dc, CPoint at);

  // Pixels of a picture covered by the marker while it is composed in.
  class TOverlay {
  public:
    void Undo(T16bppDIBSection& picture) const;

  private:
    friend class TPannerCtrl;
    CRect area;
    std::vector<std::uint16_t> saved;
  };
  // Adds the marker, while panning, to the parent's picture within `clip`.
  TOverlay ComposeInto(T16bppDIBSection& picture, const CRect& clip);

  // A mouse move or a timer tick sees the cursor at `point` (own coordinates)
  // at tick count `now`.
  void Track(CPoint point, std::uint32_t now);
  // A timer tick; `middleDown` tells whether the middle button is still held.
  void Tick(CPoint point, std::uint32_t now, bool middleDown);

  TMode GetMode() const { return mode; }
  bool IsSticky() const { return sticky; }
  unsigned GetCursorId() const { return cursorId; }
  // Where the marker stands, in the parent's client coordinates.
  CRect GetPlacement() const { return placement; }

  // The drawings of the resources; false (or the arrow) for an unknown id.
  static bool LoadMarker(unsigned id, CBitmap& bitmap);
  static const QCursor& LoadCursor(unsigned id);

  void OnPaint(CPaintDC& dc) override;
  void OnMouseMove(unsigned flags, CPoint point) override;
  void OnLButtonUp(unsigned flags, CPoint point) override;
  void OnRButtonUp(unsigned flags, CPoint point) override;
  void OnMButtonUp(unsigned flags, CPoint point) override;
  void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;
  bool OnMouseWheel(unsigned flags, int delta, CPoint screen) override;
  void OnTimer(unsigned id) override;
  void OnCaptureChanged() override;

private:
  struct TAxis {
    int distance = 0;
    int period = 0;
    int countdown = 0;
  };
  void EndPanning();
  void EndIfSticky();
  void ShowCursor(unsigned id);
  CPoint CursorPoint() const;

  TPannerCtrlClient* client;
  TMode mode = Inactive;
  bool sticky = false;
  QPointer<QWidget> focusBefore;
  CBitmap marker;
  int width = 0;
  int height = 0;
  std::uint32_t pressTime = 0;
  std::uint32_t lastTick = 0;
  CPoint lastPoint;
  TAxis x;
  TAxis y;
  CRect placement;
  unsigned cursorId = 0;
};
