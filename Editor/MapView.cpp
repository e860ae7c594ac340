#include "Editor/MapView.h"

#include "Editor/EditorSettings.h"
#include "Editor/MapDoc.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TMapView*>& LiveViews() {
  static std::vector<TMapView*> views;
  return views;
}

template <class F> void ForAllViews(F f) {
  for (TMapView* view : LiveViews())
    f(*view);
}

} // namespace

TMapView::TMapView() {
  const TEditorSettings& s = EditorSettings();
  zoom = s.zoom;
  grid = s.grid;
  passability = s.passability;
  LiveViews().push_back(this);
}

TMapView::~TMapView() { std::erase(LiveViews(), this); }

TMapDoc* TMapView::GetMapDoc() const { return dynamic_cast<TMapDoc*>(GetDocument()); }

void TMapView::SetZoomForAllViews(int zoom) {
  ForAllViews([zoom](TMapView& v) {
    v.zoom = zoom;
    v.Invalidate();
  });
}

void TMapView::SetGridForAllViews(bool on) {
  ForAllViews([on](TMapView& v) {
    v.grid = on;
    v.Invalidate();
  });
}

void TMapView::SetPassabilityForAllViews(bool on) {
  ForAllViews([on](TMapView& v) {
    v.passability = on;
    v.Invalidate();
  });
}

void TMapView::AnimateAllViews(unsigned steps, bool cycling) {
  ForAllViews([steps, cycling](TMapView& v) {
    v.animationPhase += steps;
    if (steps > 0 || cycling)
      v.Invalidate();
  });
}

void TMapView::RepaintAllViews() {
  ForAllViews([](TMapView& v) { v.Invalidate(); });
}

void TMapView::OnUpdate(CView*, std::intptr_t, void*) { Invalidate(); }

void TMapView::OnDraw(CPaintDC& dc) {
  // Until the map is drawn: the colour of deep water.
  dc.FillSolidRect(GetClientRect(), 0x00603010);
}
