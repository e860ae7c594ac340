#include "Editor/MapEditWnd.h"

#include "Editor/EditorIds.h"
#include "Editor/GUIGameObject.h"
#include "Editor/MapDrawing.h"
#include "Editor/ObjectClipboard.h"
#include "Editor/ObjectPaletteWnd.h"
#include "Editor/ScrollPace.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/gdi/MemoryDC.h"
#include "model/GameMap.h"
#include "platform/core/TickCount.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Ids.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalScript.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned DeferredScroll = WM_USER;

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

} // namespace

TMapEditWnd::TMapEditWnd(CWnd* parent, TController* controller, const TGameMap* map, std::uint8_t level, int zoom,
                         bool grid, bool passability)
    : controller(controller), map(map), level(level), zoom(Clamp(zoom, 0, 2)), grid(grid), passability(passability) {
  cursorTile = CPoint(GetMapSize(), GetMapSize());
  if (parent && !Create(parent, 0, {}, WS_VISIBLE | WS_HSCROLL | WS_VSCROLL))
    throw TRuntimeError("The map window cannot be created.");
  panner = std::make_unique<TPannerCtrl>(IsCreated() ? this : nullptr, this);
  // Registered with the first editing window of the process.
  ObjectClipboardFormat();
  MapCommand(ID_EDIT_COPY, [this] { CopyObject(); });
  MapCommand(ID_EDIT_CUT, [this] {
    const int index = selected;
    if (index != 0 && CopyObject())
      this->controller->RemoveObject(this, index);
  });
  MapCommand(ID_EDIT_PASTE, [this] { PasteObject(); });
  MapCommand(EditorCmd::DeleteObject, [this] {
    if (selected != 0)
      this->controller->RemoveObject(this, selected);
  });
  MapCommand(EditorCmd::ObjectProperties, [this] {
    if (selected != 0)
      this->controller->EditObject(this, selected);
  });
  MapCommand(EditorCmd::ObjectHelp, [this] {
    const TGameMap* shown = this->map;
    const TGameObject* object = shown && selected != 0 ? shown->GetLevel(this->level).GetObject(selected) : nullptr;
    if (object)
      ShowObjectTypeHelp(object->GetObjectType());
  });
  for (unsigned id : {ID_EDIT_COPY, ID_EDIT_CUT, EditorCmd::DeleteObject, EditorCmd::ObjectProperties,
                      EditorCmd::ObjectHelp})
    MapUpdate(id, [this](CCmdUI& ui) { ui.Enable(selected != 0); });
  // The arrow keys scroll one tile; hover, cursor tile and brush follow.
  const struct {
    unsigned id;
    int bar, code;
  } keys[] = {{EditorCmd::ScrollLeft, SB_HORZ, SB_LINEUP},
              {EditorCmd::ScrollRight, SB_HORZ, SB_LINEDOWN},
              {EditorCmd::ScrollUp, SB_VERT, SB_LINEUP},
              {EditorCmd::ScrollDown, SB_VERT, SB_LINEDOWN}};
  for (const auto& k : keys)
    MapCommand(k.id, [this, bar = k.bar, code = k.code] {
      Scroll(bar, code, 0);
      ResendMouseMove();
    });
  MapUpdate(ID_EDIT_PASTE, [](CCmdUI& ui) { ui.Enable(IsObjectOnClipboard()); });
}

bool TMapEditWnd::CopyObject() {
  const TGameObject* object = map && selected != 0 ? map->GetLevel(level).GetObject(selected) : nullptr;
  return object && CopyObjectToClipboard(this, *object);
}

void TMapEditWnd::PasteObject() {
  if (!map)
    return;
  TGameMap::TObjectPtr object;
  try {
    object = PasteObjectFromClipboard(this);
  } catch (const TRuntimeError&) {
    // The clipboard is shared with other programs: a record that does not read
    // back is refused, rather than ending the editor with the map unsaved.
    MessageBeep(static_cast<unsigned>(-1));
    return;
  }
  if (!object)
    return;
  const CSize page = GetPageSize();
  controller->DropObjectAt(this, *object, CRect(origin.x, origin.y, origin.x + page.cx, origin.y + page.cy));
}

TMapEditWnd::~TMapEditWnd() = default;

int TMapEditWnd::GetMapSize() const { return map ? map->GetSize() : 0; }

CPoint TMapEditWnd::TileFromClient(CPoint p) const {
  const int s = GetTileSize();
  // Floor division, so points left of or above the window land outside the map.
  auto div = [s](int v) { return v >= 0 ? v / s : -((-v + s - 1) / s); };
  return CPoint(div(p.x) + origin.x, div(p.y) + origin.y);
}

CRect TMapEditWnd::ClientRectOfTiles(const CRect& t) const {
  const int s = GetTileSize();
  return CRect((t.left - origin.x) * s, (t.top - origin.y) * s, (t.right - origin.x) * s, (t.bottom - origin.y) * s);
}

CSize TMapEditWnd::PageFor(int tileSize) const {
  const CRect client = GetClientRect();
  const int size = std::max(GetMapSize(), 1);
  return CSize(Clamp(client.Width() / tileSize, 1, size), Clamp(client.Height() / tileSize, 1, size));
}

CSize TMapEditWnd::GetPageSize() const { return PageFor(GetTileSize()); }

void TMapEditWnd::UpdateScrollBars(CSize page) {
  if (!IsCreated())
    return;
  const int size = std::max(GetMapSize(), 1);
  SetScrollInfo(SB_HORZ, 0, size - 1, page.cx, origin.x);
  SetScrollInfo(SB_VERT, 0, size - 1, page.cy, origin.y);
}

void TMapEditWnd::SetMap(const TGameMap* map_, std::uint8_t level_) {
  if (selected != 0) {
    selected = 0;
    controller->OnSelectedObjectChanged(this, 0);
  }
  // The hovered object's tool tip goes too; it names an object of the old map.
  Hover(0);
  pressed = 0;
  dragged = nullptr;
  map = map_;
  level = level_;
  origin = CPoint();
  pendingScroll = CPoint();
  paintedMidScroll = false;
  cursorTile = CPoint(GetMapSize(), GetMapSize());
  if (IsCreated()) {
    KillTimer(2);
    UpdateScrollBars(GetPageSize());
    Invalidate();
  }
}

void TMapEditWnd::SetTags(const TTileTagLayer* layer) {
  tags = layer;
  if (IsCreated())
    Invalidate();
}

void TMapEditWnd::ClearMap() {
  if (selected != 0) {
    selected = 0;
    controller->OnSelectedObjectChanged(this, 0);
  }
  Hover(0);
  pressed = 0;
  dragged = nullptr;
  map = nullptr;
  // The document's strokes ended with its map; a button still held paints no
  // more, on this map or the next.
  if (strokeInProgress) {
    StopAutoScroll();
    strokeInProgress = false;
    corner1 = corner2 = CPoint(-1, -1);
  }
  if (GetCapture() == this)
    ReleaseCapture();
}

void TMapEditWnd::SetOrigin(CPoint p) {
  if (p == origin)
    return;
  if (cursorTile.x != GetMapSize() || cursorTile.y != GetMapSize()) {
    CPoint tile = cursorTile;
    if (p.x != origin.x)
      tile.x = GetMapSize();
    if (p.y != origin.y)
      tile.y = GetMapSize();
    SetCursorTile(tile);
  }
  Hover(0);
  pendingScroll.x += p.x - origin.x;
  pendingScroll.y += p.y - origin.y;
  origin = p;
  if (IsCreated()) {
    SetScrollPos(SB_HORZ, p.x);
    SetScrollPos(SB_VERT, p.y);
    // Several origin changes before the posted message add up into one repaint.
    if (!scrollPosted) {
      scrollPosted = true;
      PostMessage(DeferredScroll);
    }
  }
}

bool TMapEditWnd::OnMessage(unsigned message, std::uintptr_t, std::intptr_t) {
  if (message != DeferredScroll)
    return false;
  scrollPosted = false;
  // Another window's update paints this one too; after a paint at an origin in
  // between, a scroll there and back must still repaint.
  const bool moved = pendingScroll != CPoint() || paintedMidScroll;
  paintedMidScroll = false;
  if (!moved)
    return true;
  // The off-screen picture is redrawn for every exposed rectangle, so a scroll
  // repaints the window; the coalescing keeps it to one repaint per burst.
  pendingScroll = CPoint();
  Invalidate();
  return true;
}

void TMapEditWnd::InvalidateTiles(const CRect& tiles) {
  if (!IsCreated() || tiles.IsRectEmpty())
    return;
  CRect r = ClientRectOfTiles(tiles);
  r.bottom += GetTileSize() / 2; // roads are drawn half a tile low
  const CRect client = GetClientRect();
  r = CRect(std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
            std::min(r.bottom, client.bottom));
  if (!r.IsRectEmpty())
    InvalidateRect(r);
}

void TMapEditWnd::SetZoom(int z) {
  z = Clamp(z, 0, 2);
  if (z == zoom)
    return;
  const CSize oldPage = PageFor(TileSize(zoom));
  const CSize newPage = PageFor(TileSize(z));
  zoom = z;
  const int size = GetMapSize();
  // The centre stays in place.
  CPoint p(Clamp(origin.x + (oldPage.cx - newPage.cx) / 2, 0, std::max(size - newPage.cx, 0)),
           Clamp(origin.y + (oldPage.cy - newPage.cy) / 2, 0, std::max(size - newPage.cy, 0)));
  const bool moved = p != origin;
  origin = p;
  UpdateScrollBars(newPage);
  if (moved)
    controller->OnOriginChanged(this, p);
  controller->OnExtentChanged(this, newPage);
  if (IsCreated())
    Invalidate();
}

void TMapEditWnd::SetGrid(bool on) {
  if (on != grid && IsCreated())
    Invalidate();
  grid = on;
}

void TMapEditWnd::SetPassability(bool on) {
  if (on != passability && IsCreated())
    Invalidate();
  passability = on;
}

void TMapEditWnd::InvalidateObject(int index) {
  if (!map || index == 0)
    return;
  const TRect r = map->GetLevel(level).GetObjectRect(index);
  InvalidateTiles(CRect(r.left, r.top, r.left + r.width, r.top + r.height));
}

void TMapEditWnd::SetSelection(int index) {
  if (mode != SelectMode || index == selected)
    return;
  InvalidateObject(selected);
  selected = index;
  InvalidateObject(selected);
  controller->OnSelectedObjectChanged(this, index);
}

void TMapEditWnd::InvalidateMap() {
  if (mode == SelectMode && selected != 0) {
    selected = 0;
    controller->OnSelectedObjectChanged(this, 0);
  }
  Hover(0);
  if (IsCreated())
    Invalidate();
}

void TMapEditWnd::OnObjectRemoved(int index) {
  if (index == selected) {
    selected = 0;
    controller->OnSelectedObjectChanged(this, 0);
  }
  if (index == hovered)
    Hover(0);
  if (index == pressed)
    pressed = 0;
}

void TMapEditWnd::AdvanceAnimation(unsigned steps, bool cyclingChanged) {
  animationFrame += steps;
  if ((steps != 0 || cyclingChanged) && IsCreated())
    Invalidate();
}

void TMapEditWnd::ResetAnimation() {
  animationFrame = 0;
  if (IsCreated())
    Invalidate();
}

void TMapEditWnd::EnsureObjectVisible(int index) {
  if (!map || index == 0)
    return;
  const TRect r = map->GetLevel(level).GetObjectRect(index);
  const CSize page = GetPageSize();
  if (r.left >= origin.x && r.top >= origin.y && r.left + r.width <= origin.x + page.cx &&
      r.top + r.height <= origin.y + page.cy)
    return;
  const int size = GetMapSize();
  CPoint p(Clamp(r.left + (r.width - page.cx) / 2, 0, std::max(size - page.cx, 0)),
           Clamp(r.top + (r.height - page.cy) / 2, 0, std::max(size - page.cy, 0)));
  if (p != origin)
    controller->OnOriginChanged(this, p);
}

void TMapEditWnd::SetSelectMode() {
  mode = SelectMode;
  if (IsCreated())
    Invalidate();
}

void TMapEditWnd::SetBrushMode(int w, int h) {
  if (selected != 0) {
    selected = 0;
    controller->OnSelectedObjectChanged(this, 0);
  }
  Hover(0);
  mode = BrushMode;
  brushSize = CSize(std::max(w, 1), std::max(h, 1));
  if (IsCreated())
    Invalidate();
}

void TMapEditWnd::SetRectangleMode() {
  if (selected != 0) {
    selected = 0;
    controller->OnSelectedObjectChanged(this, 0);
  }
  Hover(0);
  mode = RectangleMode;
  corner1 = corner2 = CPoint(-1, -1);
  if (IsCreated())
    Invalidate();
}

void TMapEditWnd::BeginDrag(const TGameObject* object) {
  Hover(0);
  dragged = object;
  if (!dragged)
    return;
  if (IsCreated()) {
    SetCapture();
    lastMouse = CursorClientPoint();
  }
  dragTile = DragTileOf(lastMouse);
  ChooseDragCursor();
  InvalidateObjectAtDrag();
}

bool TMapEditWnd::CanScrollHorz() const { return GetPageSize().cx < GetMapSize(); }
bool TMapEditWnd::CanScrollVert() const { return GetPageSize().cy < GetMapSize(); }

void TMapEditWnd::ScrollBy(int dx, int dy) {
  const CSize page = GetPageSize();
  const int size = GetMapSize();
  CPoint p(Clamp(origin.x + dx, 0, std::max(size - page.cx, 0)), Clamp(origin.y + dy, 0, std::max(size - page.cy, 0)));
  if (p != origin)
    controller->OnOriginChanged(this, p);
}

void TMapEditWnd::Scroll(int bar, int code, int pos) {
  const CSize page = GetPageSize();
  const int size = GetMapSize();
  const int n = bar == SB_HORZ ? page.cx : page.cy;
  const int current = bar == SB_HORZ ? origin.x : origin.y;
  const int last = std::max(size - n, 0);
  int to = current;
  switch (code) {
  case SB_LINEUP: to = current > 0 ? current - 1 : current; break;
  case SB_LINEDOWN: to = current < last ? current + 1 : current; break;
  case SB_PAGEUP: to = std::max(current - n, 0); break;
  case SB_PAGEDOWN: to = std::min(current + n, last); break;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK: to = Clamp(pos, 0, last); break;
  case SB_TOP: to = 0; break;
  case SB_BOTTOM: to = last; break;
  default: return;
  }
  if (to != current)
    controller->OnOriginChanged(this, bar == SB_HORZ ? CPoint(to, origin.y) : CPoint(origin.x, to));
}

void TMapEditWnd::OnHScroll(int code, int pos) { Scroll(SB_HORZ, code, pos); }
void TMapEditWnd::OnVScroll(int code, int pos) { Scroll(SB_VERT, code, pos); }

bool TMapEditWnd::OnMouseWheel(unsigned flags, int delta, CPoint) {
  const int steps = delta / -120 * 3;
  if (flags & MK_SHIFT)
    ScrollBy(steps, 0);
  else
    ScrollBy(0, steps);
  // As after the arrow keys: hover, cursor tile and brush follow the map.
  ResendMouseMove();
  return true;
}

void TMapEditWnd::OnSize(int cx, int cy) {
  if (cx <= 0 || cy <= 0)
    return;
  picture.Resize(cx, cy);
  const CSize page = GetPageSize();
  UpdateScrollBars(page);
  Invalidate();
  const int size = GetMapSize();
  CPoint p(std::min(origin.x, std::max(size - page.cx, 0)), std::min(origin.y, std::max(size - page.cy, 0)));
  if (p != origin)
    controller->OnOriginChanged(this, p);
  controller->OnExtentChanged(this, page);
}

void TMapEditWnd::SetCursorTile(CPoint tile) {
  if (tile == cursorTile)
    return;
  cursorTile = tile;
  controller->OnCursorTileChanged(this, tile);
}

void TMapEditWnd::Hover(int index) {
  if (index == hovered)
    return;
  if (hovered != 0 && IsCreated())
    RemoveToolTip(static_cast<unsigned>(hovered));
  hovered = index;
  if (index == 0 || !map || !IsCreated())
    return;
  const TRect r = map->GetLevel(level).GetObjectRect(index);
  const TGameObject* object = map->GetLevel(level).GetObject(index);
  std::string name = object ? object->GetTypeName() : std::string();
  if (name.size() > 200)
    name.resize(200);
  AddToolTip(static_cast<unsigned>(index), ClientRectOfTiles(CRect(r.left, r.top, r.left + r.width, r.top + r.height)),
             name);
}

int TMapEditWnd::HitTest(CPoint client) const {
  if (!map)
    return 0;
  const CPoint tile = TileFromClient(client);
  const TMapLevel& lv = map->GetLevel(level);
  if (!lv.IsOnLevel(tile.x, tile.y))
    return 0;
  // The occupant list is in drawing order: the last one whose picture covers
  // the point is drawn on top.
  const int lifted = lv.GetLiftedObject();
  const int s = GetTileSize();
  int hit = 0;
  for (int i = 0, n = lv.GetObjectCountAt(tile.x, tile.y); i < n; ++i) {
    const int index = lv.GetObjectAt(tile.x, tile.y, i);
    if (index == lifted)
      continue;
    const auto* gui = dynamic_cast<const TGUIGameObject*>(lv.GetObject(index));
    int ax = 0, ay = 0;
    // An object without a picture of its own is hit anywhere on its tiles.
    if (!gui || !lv.GetObjectPosition(index, ax, ay)) {
      hit = index;
      continue;
    }
    // Pixels left of and above the bottom-right pixel of the anchor tile.
    const int dx = (ax - origin.x + 1) * s - client.x - 1, dy = (ay - origin.y + 1) * s - client.y - 1;
    try {
      if (gui->HitTest(animationFrame, dx, dy, zoom))
        hit = index;
    } catch (const TRuntimeError&) {
      hit = index;  // no picture to test (a def the archives lack): the whole tile
    }
  }
  return hit;
}

CRect TMapEditWnd::BrushRect(CPoint tile) const {
  // The brush tile is its top-left corner; cut to the map for safety.
  const int size = GetMapSize();
  return CRect(std::max(tile.x, 0), std::max(tile.y, 0), std::min(tile.x + brushSize.cx, size),
               std::min(tile.y + brushSize.cy, size));
}

CRect TMapEditWnd::VisibleTiles() const {
  const int s = GetTileSize();
  const int size = GetMapSize();
  const CRect client = IsCreated() ? GetClientRect() : CRect();
  return CRect(origin.x, origin.y, std::min(origin.x + (client.Width() + s - 1) / s, size),
               std::min(origin.y + (client.Height() + s - 1) / s, size));
}

CPoint TMapEditWnd::BrushTileOf(CPoint p) const {
  const int s = GetTileSize();
  const int size = GetMapSize();
  const CRect visible = VisibleTiles();
  // The cursor sits at the brush's centre.
  int x = (p.x - (s * (brushSize.cx - 1)) / 2) / s + origin.x;
  int y = (p.y - (s * (brushSize.cy - 1)) / 2) / s + origin.y;
  // Within the visible tiles while the brush is smaller than them, else on the map.
  x = brushSize.cx < visible.Width() ? Clamp(x, visible.left, visible.right - brushSize.cx)
                                     : Clamp(x, 0, std::max(size - brushSize.cx, 0));
  y = brushSize.cy < visible.Height() ? Clamp(y, visible.top, visible.bottom - brushSize.cy)
                                      : Clamp(y, 0, std::max(size - brushSize.cy, 0));
  return CPoint(x, y);
}

CPoint TMapEditWnd::RectangleTileOf(CPoint p) const {
  const int s = GetTileSize();
  const CRect visible = VisibleTiles();
  return CPoint(Clamp(p.x / s + origin.x, visible.left, std::max(visible.right - 1, visible.left)),
                Clamp(p.y / s + origin.y, visible.top, std::max(visible.bottom - 1, visible.top)));
}

CPoint TMapEditWnd::DragTileOf(CPoint p) const {
  const int s = GetTileSize();
  const TObjectType& type = dragged->GetObjectType();
  // The cursor holds the object's middle; the anchor is its bottom-right tile.
  return CPoint(((s * (type.GetWidth() - 1)) / 2 + p.x) / s + origin.x,
                ((s * (type.GetHeight() - 1)) / 2 + p.y) / s + origin.y);
}

CRect TMapEditWnd::DragRect(CPoint anchor) const {
  const TObjectType& type = dragged->GetObjectType();
  return CRect(anchor.x - type.GetWidth() + 1, anchor.y - type.GetHeight() + 1, anchor.x + 1, anchor.y + 1);
}

bool TMapEditWnd::DragOverlapsVisible() const {
  CRect common;
  return dragged && common.IntersectRect(DragRect(dragTile), VisibleTiles());
}

void TMapEditWnd::ChooseDragCursor() {
  if (!IsCreated() || !dragged)
    return;
  const bool refused = DragOverlapsVisible() && !map->CanPlaceObject(level != 0, *dragged, dragTile.x, dragTile.y);
  SetCursor(QCursor(refused ? Qt::ForbiddenCursor : Qt::ClosedHandCursor));
}

void TMapEditWnd::InvalidateOutline(const CRect& t) {
  // The frame runs along the rectangle's edge tiles; the inside keeps its pixels.
  InvalidateTiles(CRect(t.left, t.top, t.right, t.top + 1));
  InvalidateTiles(CRect(t.left, t.bottom - 1, t.right, t.bottom));
  InvalidateTiles(CRect(t.left, t.top, t.left + 1, t.bottom));
  InvalidateTiles(CRect(t.right - 1, t.top, t.right, t.bottom));
}

CRect TMapEditWnd::CornersRect() const {
  return CRect(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y), std::max(corner1.x, corner2.x) + 1,
               std::max(corner1.y, corner2.y) + 1);
}

void TMapEditWnd::StartDrag() {
  // The press turns into a drag; the host answers with BeginDrag.
  KillTimer(4);
  const int index = pressed;
  pressed = 0;
  if (GetCapture() == this)
    ReleaseCapture();
  // A dialog opened from the keys while the button is down ends the press, as the
  // desktop ends it: picked up inside the dialog, the object would be off the map
  // the dialog copied, and that copy would then take the map's place.
  if (TModalDepth::Current() > 0)
    return;
  if (pressCopy)
    controller->CopyObjectForDrag(this, index);
  else
    controller->PickUpObject(this, index);
}

void TMapEditWnd::OnMouseMove(unsigned flags, CPoint point) {
  if (!map)
    return;
  lastMouse = point;
  const CPoint tile = TileFromClient(point);
  const int size = GetMapSize();
  const bool onMap = tile.x >= 0 && tile.y >= 0 && tile.x < size && tile.y < size;
  // The tick notices when the mouse has gone without a move inside to say so.
  if (IsCreated() && GetClientRect().PtInRect(point))
    SetTimer(2, 100);
  SetCursorTile(onMap ? tile : CPoint(size, size));

  switch (mode) {
  case SelectMode:
    if (dragged) {
      const CPoint next = DragTileOf(point);
      if (next != dragTile) {
        InvalidateObjectAtDrag();
        dragTile = next;
        InvalidateObjectAtDrag();
        ChooseDragCursor();
      }
    } else if (pressed != 0) {
      // Beyond the double-click square the press is a drag at once.
      if (std::abs(point.x - pressPoint.x) > DoubleClickWidth / 2 || std::abs(point.y - pressPoint.y) > DoubleClickHeight / 2)
        StartDrag();
    } else {
      Hover(HitTest(point));
    }
    break;
  case BrushMode: {
    if (IsCreated())
      SetTimer(3, 50);
    const bool wasShown = frameShown;
    frameShown = true;
    const CPoint next = BrushTileOf(point);
    // Only the frame's old and new places are painted again: a whole-window
    // repaint on every move made the brush lag on large windows.
    if (next != brushTile) {
      InvalidateTiles(BrushRect(brushTile));
      brushTile = next;
      if (strokeInProgress)
        controller->ContinueToolStroke(this, BrushRect(brushTile));
      InvalidateTiles(BrushRect(brushTile));
    } else if (!wasShown) {
      InvalidateTiles(BrushRect(brushTile));
    }
    if (strokeInProgress)
      UpdateAutoScroll(point, GetTickCount());
    break;
  }
  case RectangleMode:
    if (strokeInProgress) {
      const CPoint next = RectangleTileOf(point);
      if (next != corner2) {
        InvalidateOutline(CornersRect());
        corner2 = next;
        controller->ContinueRectangleStroke(this, CornersRect());
        InvalidateOutline(CornersRect());
      }
      UpdateAutoScroll(point, GetTickCount());
    }
    break;
  }
  (void)flags;
}

void TMapEditWnd::InvalidateObjectAtDrag() {
  if (!dragged || dragTile.x < 0)
    return;
  InvalidateTiles(DragRect(dragTile));
}

void TMapEditWnd::OnLButtonDown(unsigned flags, CPoint point) {
  if (!map)
    return;
  lastMouse = point;
  switch (mode) {
  case SelectMode: {
    if (dragged)
      return;
    const int hit = HitTest(point);
    SetSelection(hit);
    if (hit != 0) {
      // Press and hold: the drag starts when the double-click time has passed.
      pressed = hit;
      pressCopy = (flags & MK_CONTROL) != 0;
      pressPoint = point;
      if (IsCreated()) {
        SetTimer(4, DoubleClickTime);
        SetCapture();
      }
    }
    break;
  }
  case BrushMode:
    brushTile = BrushTileOf(point);
    frameShown = true;
    strokeInProgress = true;
    if (IsCreated()) {
      SetCapture();
      Invalidate();
    }
    StartAutoScroll(point, GetTickCount());
    controller->BeginToolStroke(this, BrushRect(brushTile));
    break;
  case RectangleMode: {
    const CPoint tile = TileFromClient(point);
    const int size = GetMapSize();
    if (tile.x < 0 || tile.y < 0 || tile.x >= size || tile.y >= size)
      return;
    strokeInProgress = true;
    corner1 = corner2 = tile;
    if (IsCreated()) {
      SetCapture();
      Invalidate();
    }
    StartAutoScroll(point, GetTickCount());
    controller->BeginRectangleStroke(this, CornersRect());
    break;
  }
  }
}

void TMapEditWnd::OnRButtonDown(unsigned, CPoint point) {
  if (mode == SelectMode && GetCapture() != this && !dragged)
    SetSelection(HitTest(point));
}

void TMapEditWnd::OnTimer(unsigned id) {
  switch (id) {
  case 2:
    // The cursor tile goes when the mouse is taken by another window, covered by
    // one or outside this one.
    if (!IsCreated() || (GetCapture() != nullptr && GetCapture() != this) || !IsCursorOverThis()) {
      KillTimer(2);
      SetCursorTile(CPoint(GetMapSize(), GetMapSize()));
    }
    break;
  case 3:
    // The brush frame goes when the mouse has left the window.
    if (!strokeInProgress &&
        (!IsCreated() || GetCapture() != nullptr || !GetClientRect().PtInRect(CursorClientPoint()))) {
      KillTimer(3);
      frameShown = false;
      Invalidate();
    }
    break;
  case 4:
    if (pressed != 0)
      StartDrag();
    else
      KillTimer(4);
    break;
  case 5:
    if (autoScroll.active)
      AutoScrollTick(CursorClientPoint(), GetTickCount());
    break;
  default: break;
  }
}

bool TMapEditWnd::IsCursorOverThis() const {
  if (!GetClientRect().PtInRect(CursorClientPoint()))
    return false;
  const QWidget* under = QApplication::widgetAt(QCursor::pos());
  // Without a window system that reports one (offscreen), the point alone decides.
  return !under || under == GetWidget();
}

CPoint TMapEditWnd::CursorClientPoint() const {
  if (!IsCreated())
    return lastMouse;
  CPoint p(QCursor::pos().x(), QCursor::pos().y());
  ScreenToClient(p);
  return p;
}

void TMapEditWnd::OnLButtonUp(unsigned, CPoint point) {
  lastMouse = point;
  // The end of every action comes with the capture change.
  if (GetCapture() == this)
    ReleaseCapture();
  else
    OnCaptureChanged();
}

void TMapEditWnd::OnCaptureChanged() {
  if (mode == SelectMode && dragged) {
    const TGameObject* object = dragged;
    const bool place = DragOverlapsVisible();
    const CPoint at = dragTile;
    InvalidateObjectAtDrag();
    dragged = nullptr;
    dragTile = CPoint(-1, -1);
    if (IsCreated())
      SetCursor(QCursor(Qt::ArrowCursor));
    if (place)
      controller->PlaceObject(this, object, at.x, at.y);
    else
      controller->CancelDrag(this, object);
    return;
  }
  if (mode == SelectMode && pressed != 0) {
    KillTimer(4);
    pressed = 0;
    return;
  }
  EndStroke();
}

void TMapEditWnd::EndStroke() {
  if (!strokeInProgress)
    return;
  StopAutoScroll();
  strokeInProgress = false;
  if (mode == BrushMode)
    controller->EndToolStroke(this);
  else if (mode == RectangleMode) {
    corner2 = RectangleTileOf(lastMouse);
    const CRect r = CornersRect();
    corner1 = corner2 = CPoint(-1, -1);
    controller->ApplyToolOnce(this, r);
    if (IsCreated())
      Invalidate();
  }
}

// ---- Auto-scroll

int TMapEditWnd::AutoScrollDistance(int v, int innerStart, int innerEnd) {
  if (v < innerStart)
    return v - innerStart - 32;
  if (v >= innerEnd)
    return v - innerEnd + 33;
  return 0;
}

void TMapEditWnd::StartAutoScroll(CPoint point, std::uint32_t now) {
  if (IsCreated())
    SetTimer(5, 50);
  autoScroll = TAutoScroll();
  autoScroll.active = true;
  autoScroll.lastPoint = point;
  autoScroll.lastTick = now;
}

void TMapEditWnd::StopAutoScroll() {
  if (IsCreated())
    KillTimer(5);
  autoScroll.active = false;
}

void TMapEditWnd::UpdateAutoScroll(CPoint point, std::uint32_t now) {
  if (!autoScroll.active || point == autoScroll.lastPoint)
    return;
  autoScroll.lastPoint = point;
  const CRect client = IsCreated() ? GetClientRect() : CRect(0, 0, 0, 0);
  const int dx = AutoScrollDistance(point.x, client.left + 16, client.right - 16);
  const int dy = AutoScrollDistance(point.y, client.top + 16, client.bottom - 16);
  const int since = static_cast<int>(now - autoScroll.lastTick);
  const int sx = MoveScrollPace(dx, since, autoScroll.xDistance, autoScroll.xPeriod, autoScroll.xCountdown);
  const int sy = MoveScrollPace(dy, since, autoScroll.yDistance, autoScroll.yPeriod, autoScroll.yCountdown);
  if (sx != 0 || sy != 0) {
    ScrollBy(sx, sy);
    ResendMouseMove();
  }
}

void TMapEditWnd::AutoScrollTick(CPoint point, std::uint32_t now) {
  UpdateAutoScroll(point, now);
  const int elapsed = static_cast<int>(now - autoScroll.lastTick);
  autoScroll.lastTick = now;
  const int sx = TickScrollPace(elapsed, autoScroll.xDistance, autoScroll.xPeriod, autoScroll.xCountdown);
  const int sy = TickScrollPace(elapsed, autoScroll.yDistance, autoScroll.yPeriod, autoScroll.yCountdown);
  if (sx != 0 || sy != 0) {
    ScrollBy(sx, sy);
    ResendMouseMove();
  }
}

// ---- The panner

bool TMapEditWnd::PreTranslateMessage(const MSG& msg) {
  if (msg.hwnd == this && msg.message == WM_MBUTTONDOWN)
    panner->BeginPanning(msg);
  return false;
}

void TMapEditWnd::OnMButtonDown(unsigned, CPoint) {
  // The panner has just taken the mouse: the cursor tile and the brush frame
  // learn it now rather than at their next tick.
  for (unsigned id : {2u, 3u})
    if (HasTimer(id))
      OnTimer(id);
}

void TMapEditWnd::ResendMouseMove() {
  if (!IsCreated())
    return;
  const CPoint p = CursorClientPoint();
  if (GetCapture() == this || GetClientRect().PtInRect(p))
    OnMouseMove(strokeInProgress ? MK_LBUTTON : 0, p);
}

namespace {

CFrameWnd* FrameOf(const CWnd* wnd) {
  for (CWnd* w = wnd ? wnd->GetParent() : nullptr; w; w = w->GetParent())
    if (auto* frame = dynamic_cast<CFrameWnd*>(w))
      return frame;
  return nullptr;
}

} // namespace

std::unique_ptr<CMenu> TMapEditWnd::BuildContextMenu() const {
  // The items in menu order; 0 stands for a separator.
  const struct {
    unsigned id;
    const char* text;
  } items[] = {{EditorCmd::ObjectHelp, EditorText::Row<859>.c_str()},
               {0, nullptr},
               {ID_EDIT_UNDO, EditorText::Row<860>.c_str()},
               {ID_EDIT_REDO, EditorText::Row<861>.c_str()},
               {0, nullptr},
               {ID_EDIT_CUT, EditorText::Row<862>.c_str()},
               {ID_EDIT_COPY, EditorText::Row<863>.c_str()},
               {ID_EDIT_PASTE, EditorText::Row<864>.c_str()},
               {EditorCmd::DeleteObject, EditorText::Row<865>.c_str()},
               {0, nullptr},
               {ID_EDIT_FIND, EditorText::Row<866>.c_str()},
               {EditorCmd::FindNext, EditorText::Row<867>.c_str()},
               {EditorCmd::FindPrevious, EditorText::Row<868>.c_str()},
               {0, nullptr},
               {EditorCmd::FillObstacles, EditorText::Row<870>.c_str()},
               {0, nullptr},
               {EditorCmd::ObjectProperties, EditorText::Row<869>.c_str()}};
  auto menu = std::make_unique<CMenu>();
  CFrameWnd* frame = FrameOf(this);
  if (!frame)
    return menu;
  bool separator = false;
  for (const auto& item : items) {
    if (item.id == 0) {
      separator = true;
      continue;
    }
    if (!frame->QueryCommand(item.id).enabled.value_or(true))
      continue;
    if (separator && menu->GetMenuItemCount() > 0)
      menu->AppendMenu(MF_SEPARATOR);
    separator = false;
    menu->AppendMenu(MF_STRING, item.id, item.text);
  }
  return menu;
}

void TMapEditWnd::OnContextMenu(CPoint screen) {
  if (GetCapture() == this)
    return;
  CFrameWnd* frame = FrameOf(this);
  const std::unique_ptr<CMenu> menu = BuildContextMenu();
  if (frame && menu->GetMenuItemCount() > 0)
    frame->TrackPopupMenu(*menu, screen, frame);
}

void TMapEditWnd::OnLButtonDblClk(unsigned, CPoint) {
  if (mode == SelectMode && selected != 0)
    controller->EditObject(this, selected);
}

// ---- Painting

void TMapEditWnd::XorFrame(const CRect& r, const CRect& clip) {
  auto xorPixel = [&](int x, int y) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom && x >= 0 && y >= 0 &&
        x < picture.GetWidth() && y < picture.GetHeight())
      picture.GetRow(y)[x] ^= 0x7fff;
  };
  for (int x = r.left; x < r.right; ++x) {
    xorPixel(x, r.top);
    if (r.bottom - 1 != r.top)
      xorPixel(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    xorPixel(r.left, y);
    if (r.right - 1 != r.left)
      xorPixel(r.right - 1, y);
  }
}

void TMapEditWnd::XorSelectionMarker(const CRect& clip) {
  if (selected == 0 || !map || map->GetLevel(level).GetLiftedObject() == selected)
    return;
  const TRect r = map->GetLevel(level).GetObjectRect(selected);
  XorFrame(ClientRectOfTiles(CRect(r.left, r.top, r.left + r.width, r.top + r.height)), clip);
}

void TMapEditWnd::DrawRect(const CRect& rect) {
  const int s = GetTileSize();
  const CRect tiles(rect.left / s + origin.x, rect.top / s + origin.y, (rect.right + s - 1) / s + origin.x,
                    (rect.bottom + s - 1) / s + origin.y);
  DrawMapTiles(picture, *map, level, tiles, origin, zoom, animationFrame, {grid, passability, tags});
}

void TMapEditWnd::OnPaint(CPaintDC& dc) {
  if (!map || picture.GetWidth() == 0)
    return;
  const CRect rect = dc.m_rcPaint;
  if (pendingScroll != CPoint())
    paintedMidScroll = true;
  DrawRect(rect);
  // Overlays go into the picture for this copy only and are undone after it,
  // so the picture keeps the clean map.
  const bool marker = mode == SelectMode;
  const bool frame = mode == BrushMode && frameShown && brushTile.x >= 0;
  const bool area = mode == RectangleMode && corner1.x >= 0;
  if (marker)
    XorSelectionMarker(rect);
  // The dragged object on top, over saved pixels.
  std::vector<std::uint16_t> saved;
  CRect dragPixels;
  const auto* gui = dynamic_cast<const TGUIGameObject*>(dragged);
  if (marker && gui && dragTile.x >= 0 &&
      dragPixels.IntersectRect(ClientRectOfTiles(DragRect(dragTile)), CRect(std::max(rect.left, 0), std::max(rect.top, 0),
                                                                            std::min(rect.right, picture.GetWidth()),
                                                                            std::min(rect.bottom, picture.GetHeight())))) {
    for (int y = dragPixels.top; y < dragPixels.bottom; ++y)
      saved.insert(saved.end(), picture.GetRow(y) + dragPixels.left, picture.GetRow(y) + dragPixels.right);
    try {
      TMemoryDC mdc;
      if (mdc.SelectObject(&picture)) {
        mdc.SelectClipRect(&dragPixels);
        const int s = GetTileSize();
        gui->Draw(0, mdc, picture, (dragTile.x - origin.x + 1) * s - 1, (dragTile.y - origin.y + 1) * s - 1, zoom);
        mdc.SelectObject(static_cast<CBitmap*>(nullptr));
      }
    } catch (const TRuntimeError&) {
      // An object without its picture is dragged unseen.
    }
  }
  if (frame)
    XorFrame(ClientRectOfTiles(BrushRect(brushTile)), rect);
  if (area)
    XorFrame(ClientRectOfTiles(CornersRect()), rect);
  TSurfaceView view{picture.GetPixels(), picture.GetWidth(), picture.GetHeight(), picture.GetRowLength()};
  const TPannerCtrl::TOverlay pannerOverlay = panner->ComposeInto(picture, rect);
  dc.DrawSurface(view, CPoint(rect.left, rect.top), rect);
  pannerOverlay.Undo(picture);
  if (!saved.empty()) {
    auto from = saved.begin();
    for (int y = dragPixels.top; y < dragPixels.bottom; ++y, from += dragPixels.Width())
      std::copy(from, from + dragPixels.Width(), picture.GetRow(y) + dragPixels.left);
  }
  if (area)
    XorFrame(ClientRectOfTiles(CornersRect()), rect);
  if (frame)
    XorFrame(ClientRectOfTiles(BrushRect(brushTile)), rect);
  if (marker)
    XorSelectionMarker(rect);
}
