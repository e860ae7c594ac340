#pragma once
// The scrolling surface that shows one level of the map and reports every
// request (edit, delete, move, paint) to its host; it never changes the map.
#include "Editor/PannerCtrl.h"
#include "foundation/gdi/DIBSection.h"
#include "platform/gdi/Menu.h"
#include "platform/ui/Wnd.h"

#include <cstdint>
#include <memory>

class TGameMap;
class TGameObject;
class TTileTagLayer;

// Base of every window that shows a map (the mini map and the editing windows).
class TMapViewingWnd : public CWnd {
public:
  class TController {
  public:
    virtual ~TController() = default;
    virtual void OnOriginChanged(TMapViewingWnd* wnd, CPoint origin) = 0;
  };
};

class TMapEditingWnd : public TMapViewingWnd {
public:
  // Positions are tiles of the shown level; rectangles have exclusive right and bottom.
  class TController : public TMapViewingWnd::TController {
  public:
    virtual void OnExtentChanged(TMapViewingWnd* wnd, CSize page) = 0;
    virtual void OnCursorTileChanged(TMapViewingWnd* wnd, CPoint tile) = 0;
    virtual void OnSelectedObjectChanged(TMapViewingWnd* wnd, int index) = 0;
    virtual void EditObject(TMapViewingWnd* wnd, int index) = 0;
    virtual void RemoveObject(TMapViewingWnd* wnd, int index) = 0;
    virtual void PickUpObject(TMapViewingWnd* wnd, int index) = 0;
    virtual void CopyObjectForDrag(TMapViewingWnd* wnd, int index) = 0;
    virtual void PlaceObject(TMapViewingWnd* wnd, const TGameObject* dragged, int x, int y) = 0;
    virtual void CancelDrag(TMapViewingWnd* wnd, const TGameObject* dragged) = 0;
    virtual void DropObjectAt(TMapViewingWnd* wnd, const TGameObject& object, const CRect& visible) = 0;
    virtual void BeginToolStroke(TMapViewingWnd* wnd, const CRect& rect) = 0;
    virtual void EndToolStroke(TMapViewingWnd* wnd) = 0;
    virtual void ContinueToolStroke(TMapViewingWnd* wnd, const CRect& rect) = 0;
    virtual void BeginRectangleStroke(TMapViewingWnd* wnd, const CRect& rect) = 0;
    virtual void ContinueRectangleStroke(TMapViewingWnd* wnd, const CRect& rect) = 0;
    virtual void ApplyToolOnce(TMapViewingWnd* wnd, const CRect& rect) = 0;
  };
};

class TMapEditWnd : public TMapEditingWnd, public TPannerCtrlClient {
public:
  enum TMode { SelectMode = 0, BrushMode = 1, RectangleMode = 2 };

  TMapEditWnd(CWnd* parent, TController* controller, const TGameMap* map, std::uint8_t level, int zoom, bool grid,
              bool passability);
  ~TMapEditWnd() override;

  // 32, 16 or 8 pixels a side.
  static int TileSize(int zoom) { return 32 >> zoom; }
  int GetTileSize() const { return TileSize(zoom); }
  int GetMapSize() const;
  CPoint TileFromClient(CPoint client) const;
  // The client pixels of the tiles (right and bottom exclusive).
  CRect ClientRectOfTiles(const CRect& tiles) const;
  // Whole tiles that fit, per axis at least 1 and at most the map size.
  CSize GetPageSize() const;

  // Host operations.
  void SetMap(const TGameMap* map, std::uint8_t level);
  void ClearMap();
  // The obstacle tags tinted over the map; null for none.
  void SetTags(const TTileTagLayer* layer);
  const TGameMap* GetMap() const { return map; }
  std::uint8_t GetLevel() const { return level; }
  CPoint GetOrigin() const { return origin; }
  void SetOrigin(CPoint p);
  void InvalidateTiles(const CRect& tiles);
  int GetZoom() const { return zoom; }
  void SetZoom(int z);
  void SetGrid(bool on);
  void SetPassability(bool on);
  bool IsGridShown() const { return grid; }
  bool IsPassabilityShown() const { return passability; }
  void SetSelection(int index);
  int GetSelection() const { return selected; }
  int GetHovered() const { return hovered; }
  void InvalidateMap();
  void OnObjectRemoved(int index);
  void AdvanceAnimation(unsigned steps, bool cyclingChanged);
  void ResetAnimation();
  unsigned GetAnimationFrame() const { return animationFrame; }
  void EnsureObjectVisible(int index);
  // The clipboard: the selected object onto it (false when it could not be put
  // there), and the object on it handed to the view for the visible tiles.
  bool CopyObject();
  void PasteObject();
  CPoint GetCursorTile() const { return cursorTile; }

  // Mouse tools.
  TMode GetMode() const { return mode; }
  void SetSelectMode();
  void SetBrushMode(int w, int h);
  void SetRectangleMode();
  void BeginDrag(const TGameObject* object);
  const TGameObject* GetDraggedObject() const { return dragged; }

  // The panner's client side.
  bool CanScrollHorz() const override;
  bool CanScrollVert() const override;
  void ScrollBy(int dx, int dy) override;
  TPannerCtrl& GetPanner() const { return *panner; }
  // A middle press starts the panner before its handler runs.
  bool PreTranslateMessage(const MSG& msg) override;
  void OnMButtonDown(unsigned flags, CPoint point) override;

  // The object drawn on top at a client point; 0 for none.
  int HitTest(CPoint client) const;
  // The picture of the last paint (tests look at its pixels).
  const T16bppDIBSection& GetPicture() const { return picture; }

  void OnPaint(CPaintDC& dc) override;
  void OnSize(int cx, int cy) override;
  void OnHScroll(int code, int pos) override;
  void OnVScroll(int code, int pos) override;
  void OnMouseMove(unsigned flags, CPoint point) override;
  void OnLButtonDown(unsigned flags, CPoint point) override;
  void OnLButtonUp(unsigned flags, CPoint point) override;
  void OnLButtonDblClk(unsigned flags, CPoint point) override;
  void OnRButtonDown(unsigned flags, CPoint point) override;
  void OnTimer(unsigned id) override;
  void OnContextMenu(CPoint screen) override;

  // The context menu as it would open now: the enabled commands only, with a
  // separator only between two groups that each kept a command.
  std::unique_ptr<CMenu> BuildContextMenu() const;

  // The brush's top-left tile for a client point (cursor at the brush's centre,
  // kept within the visible tiles while the brush is smaller than them).
  CPoint BrushTileOf(CPoint client) const;
  CPoint GetBrushTile() const { return brushTile; }
  // The anchor of the dragged object for a client point (cursor at its middle).
  CPoint DragTileOf(CPoint client) const;
  CPoint GetDragTile() const { return dragTile; }
  // Visible tiles, partly visible ones included, cut to the map.
  CRect VisibleTiles() const;
  bool IsPressPending() const { return pressed != 0; }

  // Auto-scroll during strokes; times in milliseconds (tests pass their own).
  struct TAutoScroll {
    bool active = false;
    CPoint lastPoint;
    std::uint32_t lastTick = 0;
    int xDistance = 0, xPeriod = 0, xCountdown = 0;
    int yDistance = 0, yPeriod = 0, yCountdown = 0;
  };
  const TAutoScroll& GetAutoScroll() const { return autoScroll; }
  void StartAutoScroll(CPoint point, std::uint32_t now);
  void UpdateAutoScroll(CPoint point, std::uint32_t now);
  void AutoScrollTick(CPoint point, std::uint32_t now);
  // Signed distance beyond the inner margin along one axis, 0 inside.
  static int AutoScrollDistance(int v, int innerStart, int innerEnd);

  static constexpr unsigned DoubleClickTime = 500;
  static constexpr int DoubleClickWidth = 4;
  static constexpr int DoubleClickHeight = 4;
  bool OnMouseWheel(unsigned flags, int delta, CPoint screen) override;
  bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void OnCaptureChanged() override;

private:
  void Scroll(int bar, int code, int pos);
  void UpdateScrollBars(CSize page);
  CSize PageFor(int tileSize) const;
  void SetCursorTile(CPoint tile);
  void Hover(int index);
  void InvalidateObject(int index);
  void InvalidateObjectAtDrag();
  void InvalidateOutline(const CRect& tiles);
  void EndStroke();
  CRect BrushRect(CPoint tile) const;
  CPoint RectangleTileOf(CPoint client) const;
  CRect DragRect(CPoint anchor) const;
  bool DragOverlapsVisible() const;
  void ChooseDragCursor();
  void StartDrag();
  void StopAutoScroll();
  void ResendMouseMove();
  CPoint CursorClientPoint() const;
  // The mouse is inside the client area with no other window over it.
  bool IsCursorOverThis() const;
  CRect CornersRect() const;
  void DrawRect(const CRect& rect);
  void XorSelectionMarker(const CRect& clip);
  void XorFrame(const CRect& pixels, const CRect& clip);

  TController* controller;
  const TGameMap* map;
  const TTileTagLayer* tags = nullptr;
  std::uint8_t level;
  CPoint origin;
  T16bppDIBSection picture;
  unsigned animationFrame = 0;
  bool strokeInProgress = false;
  CPoint cursorTile;
  CPoint pendingScroll;
  bool scrollPosted = false;
  // Painted while a scroll was pending: the screen may hold an origin in between.
  bool paintedMidScroll = false;
  TMode mode = SelectMode;
  int zoom;
  bool grid;
  bool passability;
  int selected = 0;
  int hovered = 0;
  const TGameObject* dragged = nullptr;
  CPoint dragTile{-1, -1};
  int pressed = 0;
  bool pressCopy = false;
  CPoint pressPoint;
  CPoint brushTile{-1, -1};
  CSize brushSize{1, 1};
  CPoint corner1{-1, -1};
  CPoint corner2{-1, -1};
  bool frameShown = false;
  CPoint lastMouse;
  TAutoScroll autoScroll;
  std::unique_ptr<TPannerCtrl> panner;
};
