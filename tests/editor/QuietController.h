/*
 * Gives every controller callback listed here a body, empty but for the origin one, so a test
 * class overrides just those it wants to observe. Origin requests go back into the window held in
 * wnd, which a test has to set first.
 */
#pragma once
// An editing window's controller that follows origin requests at once, as the view
// does, and ignores the rest; tests override what they record.
#include "Editor/MapEditWnd.h"

class TQuietController : public TMapEditingWnd::TController {
public:
  // Not owned. While it is null, origin requests are dropped.
  TMapEditWnd* wnd = nullptr;
  // The position goes to wnd, not to the window passed as the argument, which stays unused.
  void OnOriginChanged(TMapViewingWnd*, CPoint p) override {
    if (wnd)
      wnd->SetOrigin(p);
  }
  void OnExtentChanged(TMapViewingWnd*, CSize) override {}
  void OnCursorTileChanged(TMapViewingWnd*, CPoint) override {}
  void OnSelectedObjectChanged(TMapViewingWnd*, int) override {}
  void EditObject(TMapViewingWnd*, int) override {}
  void RemoveObject(TMapViewingWnd*, int) override {}
  void PickUpObject(TMapViewingWnd*, int) override {}
  void CopyObjectForDrag(TMapViewingWnd*, int) override {}
  void PlaceObject(TMapViewingWnd*, const TGameObject*, int, int) override {}
  void CancelDrag(TMapViewingWnd*, const TGameObject*) override {}
  void DropObjectAt(TMapViewingWnd*, const TGameObject&, const CRect&) override {}
  void BeginToolStroke(TMapViewingWnd*, const CRect&) override {}
  void EndToolStroke(TMapViewingWnd*) override {}
  void ContinueToolStroke(TMapViewingWnd*, const CRect&) override {}
  void BeginRectangleStroke(TMapViewingWnd*, const CRect&) override {}
  void ContinueRectangleStroke(TMapViewingWnd*, const CRect&) override {}
  void ApplyToolOnce(TMapViewingWnd*, const CRect&) override {}
};
