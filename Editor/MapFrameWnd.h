#pragma once
// The map view's editing area: the editing window with the two tile rulers. It
// passes the view's calls on and stands between the editing window and the view,
// keeping the rulers in step with what the editing window reports.
#include "Editor/MapEditWnd.h"
#include "Editor/TileRuler.h"

#include <memory>

class TMapFrameWnd : public TMapEditingWnd, public TMapEditingWnd::TController {
public:
  // Without a parent nothing is shown (the windows exist as objects only).
  TMapFrameWnd(CWnd* parent, TMapEditingWnd::TController* host, const TGameMap* map, std::uint8_t level, int zoom,
               bool grid, bool passability);
  ~TMapFrameWnd() override;

  TMapEditWnd* GetEditWnd() const { return editWnd.get(); }
  TTileHRuler* GetHRuler() const { return hRuler.get(); }
  TTileVRuler* GetVRuler() const { return vRuler.get(); }

  // Host operations.
  void SetMap(const TGameMap* map, std::uint8_t level);
  void ClearMap();
  void SetTags(const TTileTagLayer* tags) { editWnd->SetTags(tags); }
  void SetOrigin(CPoint p);
  void SetZoom(int z);
  void InvalidateTiles(const CRect& tiles) { editWnd->InvalidateTiles(tiles); }
  void SetGrid(bool on) { editWnd->SetGrid(on); }
  void SetPassability(bool on) { editWnd->SetPassability(on); }
  void SetSelection(int index) { editWnd->SetSelection(index); }
  int GetSelection() const { return editWnd->GetSelection(); }
  void BeginDrag(const TGameObject* object) { editWnd->BeginDrag(object); }
  void InvalidateMap() { editWnd->InvalidateMap(); }
  void OnObjectRemoved(int index) { editWnd->OnObjectRemoved(index); }
  void AdvanceAnimation(unsigned steps, bool cycling) { editWnd->AdvanceAnimation(steps, cycling); }
  void ResetAnimation() { editWnd->ResetAnimation(); }
  void EnsureObjectVisible(int index) { editWnd->EnsureObjectVisible(index); }
  void SetSelectMode() { editWnd->SetSelectMode(); }
  void SetBrushMode(int w, int h) { editWnd->SetBrushMode(w, h); }
  void SetRectangleMode() { editWnd->SetRectangleMode(); }

  // Commands go to the editing window only.
  bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
  void OnSize(int cx, int cy) override;
  void OnSetFocus() override;
  void OnPaint(CPaintDC& dc) override;

  // TMapEditingWnd::TController: everything goes to the host as this window's report.
  void OnOriginChanged(TMapViewingWnd* wnd, CPoint origin) override;
  void OnExtentChanged(TMapViewingWnd* wnd, CSize page) override;
  void OnCursorTileChanged(TMapViewingWnd* wnd, CPoint tile) override;
  void OnSelectedObjectChanged(TMapViewingWnd* wnd, int index) override;
  void EditObject(TMapViewingWnd* wnd, int index) override;
  void RemoveObject(TMapViewingWnd* wnd, int index) override;
  void PickUpObject(TMapViewingWnd* wnd, int index) override;
  void CopyObjectForDrag(TMapViewingWnd* wnd, int index) override;
  void PlaceObject(TMapViewingWnd* wnd, const TGameObject* dragged, int x, int y) override;
  void CancelDrag(TMapViewingWnd* wnd, const TGameObject* dragged) override;
  void DropObjectAt(TMapViewingWnd* wnd, const TGameObject& object, const CRect& visible) override;
  void BeginToolStroke(TMapViewingWnd* wnd, const CRect& rect) override;
  void EndToolStroke(TMapViewingWnd* wnd) override;
  void ContinueToolStroke(TMapViewingWnd* wnd, const CRect& rect) override;
  void BeginRectangleStroke(TMapViewingWnd* wnd, const CRect& rect) override;
  void ContinueRectangleStroke(TMapViewingWnd* wnd, const CRect& rect) override;
  void ApplyToolOnce(TMapViewingWnd* wnd, const CRect& rect) override;

private:
  TMapEditingWnd::TController* host;
  std::unique_ptr<TMapEditWnd> editWnd;
  std::unique_ptr<TTileHRuler> hRuler;
  std::unique_ptr<TTileVRuler> vRuler;
};
