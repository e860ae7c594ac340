/*
 * Holds the editing window and two rulers, and relays calls in both directions. Calls from the
 * host go down to the editing window, and a change of map size, origin or zoom also goes to the
 * rulers. Reports come up through the controller methods, which replace the sender with this frame
 * before calling the host. The host pointer is not owned and must outlive the reports.
 */
#include "Editor/MapFrameWnd.h"

#include "foundation/RuntimeError.h"
#include "model/GameMap.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

TMapFrameWnd::TMapFrameWnd(CWnd* parent, TMapEditingWnd::TController* host, const TGameMap* map, std::uint8_t level,
                           int zoom, bool grid, bool passability)
    : host(host) {
  if (parent && !Create(parent, 0, {}, WS_VISIBLE))
    throw TRuntimeError("The map frame cannot be created.");
  // Without a parent this frame was not created as a window, so the children get a null parent
  // too.
  CWnd* self = parent ? this : nullptr;
  editWnd = std::make_unique<TMapEditWnd>(self, this, map, level, zoom, grid, passability);
  const int size = map ? map->GetSize() : 0;
  hRuler = std::make_unique<TTileHRuler>(self, size, zoom);
  vRuler = std::make_unique<TTileVRuler>(self, size, zoom);
}

// The editing window goes last and explicitly, while this frame, its controller, is still whole.
TMapFrameWnd::~TMapFrameWnd() {
  vRuler.reset();
  hRuler.reset();
  editWnd.reset();
}

// A null map gives the rulers a size of 0.
void TMapFrameWnd::SetMap(const TGameMap* map, std::uint8_t level) {
  const int size = map ? map->GetSize() : 0;
  hRuler->SetMapSize(size);
  vRuler->SetMapSize(size);
  editWnd->SetMap(map, level);
}

// The rulers keep their size until the next SetMap.
void TMapFrameWnd::ClearMap() { editWnd->ClearMap(); }

// The horizontal ruler follows x and the vertical one y, both in tiles.
void TMapFrameWnd::SetOrigin(CPoint p) {
  editWnd->SetOrigin(p);
  hRuler->SetOrigin(p.x);
  vRuler->SetOrigin(p.y);
}

// All three must share one zoom, or the ruler marks would no longer match the tile widths.
void TMapFrameWnd::SetZoom(int z) {
  editWnd->SetZoom(z);
  hRuler->SetZoom(z);
  vRuler->SetZoom(z);
}

bool TMapFrameWnd::OnCmdMsg(unsigned id, CCmdUI* ui) { return editWnd->OnCmdMsg(id, ui); }

void TMapFrameWnd::OnSize(int cx, int cy) {
  if (cx <= 0 || cy <= 0 || !editWnd->IsCreated())
    return;
  const int vt = vRuler->GetThickness(), ht = hRuler->GetThickness();
  // The maximum keeps the rectangle from turning inside out in a tiny frame: with a ruler 20 thick
  // and a width of 12, the right edge becomes 20 and the width 0.
  editWnd->MoveWindow(CRect(vt, ht, std::max(cx, vt), std::max(cy, ht)));
  // The rulers end where the scroll bars begin, so they line up with the tiles.
  const CRect client = editWnd->GetClientRect();
  editWnd->OnSize(client.Width(), client.Height());
  hRuler->MoveTo(vt, 0, client.Width());
  vRuler->MoveTo(0, ht, client.Height());
}

// Only the squares the rulers and the editing window leave free show through (the
// rulers' meeting corner and their ends beside the scroll bars): they take the rulers'
// background.
void TMapFrameWnd::OnPaint(CPaintDC& dc) {
  const CRect clip = dc.m_rcPaint;
  dc.Painter().fillRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()),
                        QApplication::palette().color(QPalette::Base));
}

// Hands the keyboard focus on, so key presses reach the editing window and not this frame.
void TMapFrameWnd::OnSetFocus() {
  if (editWnd->IsCreated())
    editWnd->SetFocus();
}

// Does not move the rulers; they follow when SetOrigin is called on this frame.
void TMapFrameWnd::OnOriginChanged(TMapViewingWnd*, CPoint origin) { host->OnOriginChanged(this, origin); }
void TMapFrameWnd::OnExtentChanged(TMapViewingWnd*, CSize page) { host->OnExtentChanged(this, page); }

// The one report that is also used here: after the host has it, the rulers receive the column and
// the row.
void TMapFrameWnd::OnCursorTileChanged(TMapViewingWnd*, CPoint tile) {
  host->OnCursorTileChanged(this, tile);
  hRuler->SetCursorTile(tile.x);
  vRuler->SetCursorTile(tile.y);
}

void TMapFrameWnd::OnSelectedObjectChanged(TMapViewingWnd*, int index) { host->OnSelectedObjectChanged(this, index); }
void TMapFrameWnd::EditObject(TMapViewingWnd*, int index) { host->EditObject(this, index); }
void TMapFrameWnd::RemoveObject(TMapViewingWnd*, int index) { host->RemoveObject(this, index); }
void TMapFrameWnd::PickUpObject(TMapViewingWnd*, int index) { host->PickUpObject(this, index); }
void TMapFrameWnd::CopyObjectForDrag(TMapViewingWnd*, int index) { host->CopyObjectForDrag(this, index); }
void TMapFrameWnd::PlaceObject(TMapViewingWnd*, const TGameObject* dragged, int x, int y) {
  host->PlaceObject(this, dragged, x, y);
}
// The dragged pointer passes through as it came; the frame neither keeps nor frees it.
void TMapFrameWnd::CancelDrag(TMapViewingWnd*, const TGameObject* dragged) { host->CancelDrag(this, dragged); }
void TMapFrameWnd::DropObjectAt(TMapViewingWnd*, const TGameObject& object, const CRect& visible) {
  host->DropObjectAt(this, object, visible);
}
void TMapFrameWnd::BeginToolStroke(TMapViewingWnd*, const CRect& rect) { host->BeginToolStroke(this, rect); }
void TMapFrameWnd::EndToolStroke(TMapViewingWnd*) { host->EndToolStroke(this); }
void TMapFrameWnd::ContinueToolStroke(TMapViewingWnd*, const CRect& rect) { host->ContinueToolStroke(this, rect); }
void TMapFrameWnd::BeginRectangleStroke(TMapViewingWnd*, const CRect& rect) { host->BeginRectangleStroke(this, rect); }
void TMapFrameWnd::ContinueRectangleStroke(TMapViewingWnd*, const CRect& rect) {
  host->ContinueRectangleStroke(this, rect);
}
void TMapFrameWnd::ApplyToolOnce(TMapViewingWnd*, const CRect& rect) { host->ApplyToolOnce(this, rect); }
