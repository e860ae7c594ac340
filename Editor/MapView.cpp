#include "Editor/MapView.h"
#include "Editor/MapViewSearch.h"

#include "Editor/EditorSettings.h"
#include "Editor/MapDoc.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/ObjectFailures.h"
#include "platform/ui/MessageBox.h"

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

TMapView::TObjectEditor& ObjectEditor() {
  static TMapView::TObjectEditor editor;
  return editor;
}

TMapView::TToolStroke& ToolStroke() {
  static TMapView::TToolStroke stroke;
  return stroke;
}

std::string ClassName(int objectClass) {
  return IsValidObjectClass(objectClass) ? ObjectClassTraits[static_cast<std::size_t>(objectClass)].name : std::string();
}

void Report(const std::string& text) {
  MessageBeep(static_cast<unsigned>(-1));
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Beep and a message for the invalid placements that have one; a drop off the
// map stays silent.
void ReportInvalidPlacement(const TPlaceObjFailureInvalidPlacement& failure) {
  if (dynamic_cast<const TPlaceObjFailurePlacementNotOnMap*>(&failure))
    return;
  if (dynamic_cast<const TPlaceObjFailureHolyGrailTooCloseToEdge*>(&failure))
    Report(FormatCString(EditorText::Row<48>, 9));
  else
    MessageBeep(static_cast<unsigned>(-1));
}

} // namespace

TMapView::TMapView() {
  const TEditorSettings& s = EditorSettings();
  zoom = s.zoom;
  grid = s.grid;
  passability = s.passability;
  LiveViews().push_back(this);
  AddMapViewSearchCommands(*this);
}

TMapView::~TMapView() {
  std::erase(LiveViews(), this);
  editWnd.reset();
}

TMapDoc* TMapView::GetMapDoc() const { return dynamic_cast<TMapDoc*>(GetDocument()); }

void TMapView::SetObjectEditor(TObjectEditor editor) { ObjectEditor() = std::move(editor); }
void TMapView::SetToolStroke(TToolStroke stroke) { ToolStroke() = std::move(stroke); }

void TMapView::SetZoomForAllViews(int zoom) {
  ForAllViews([zoom](TMapView& v) {
    v.zoom = zoom;
    if (v.editWnd)
      v.editWnd->SetZoom(zoom);
  });
}

void TMapView::SetGridForAllViews(bool on) {
  ForAllViews([on](TMapView& v) {
    v.grid = on;
    if (v.editWnd)
      v.editWnd->SetGrid(on);
  });
}

void TMapView::SetPassabilityForAllViews(bool on) {
  ForAllViews([on](TMapView& v) {
    v.passability = on;
    if (v.editWnd)
      v.editWnd->SetPassability(on);
  });
}

void TMapView::AnimateAllViews(unsigned steps, bool cycling) {
  ForAllViews([steps, cycling](TMapView& v) {
    v.animationPhase += steps;
    if (v.editWnd)
      v.editWnd->AdvanceAnimation(steps, cycling);
  });
}

void TMapView::RepaintAllViews() {
  ForAllViews([](TMapView& v) {
    if (v.editWnd)
      v.editWnd->Invalidate();
  });
}

// ---- Children and state

void TMapView::CreateChildren() {
  TMapDoc* doc = GetMapDoc();
  // The edit window draws itself only once it has a parent window.
  editWnd = std::make_unique<TMapEditWnd>(IsCreated() ? this : nullptr, this, doc ? doc->GetMap() : nullptr, 0, zoom,
                                          grid, passability);
  editWnd->SetDlgCtrlID(28);
}

void TMapView::LayoutChildren(int cx, int cy) {
  if (editWnd && editWnd->IsCreated())
    editWnd->MoveWindow(CRect(0, 0, cx, cy));
}

void TMapView::OnInitialUpdate() {
  level = 0;
  TMapDoc* doc = GetMapDoc();
  const TGameMap* map = doc ? doc->GetMap() : nullptr;
  if (statusUI) {
    statusUI->SetOwnerText(owner);
    if (map)
      statusUI->SetPositionText(map->GetSize(), map->GetSize(), map->HasUnderground());
  }
  if (!editWnd) {
    CreateChildren();
    SetTool(TerrainTool);
  } else {
    editWnd->SetMap(map, 0);
  }
  origin = CPoint();
  if (IsCreated()) {
    const CRect client = GetClientRect();
    LayoutChildren(client.Width(), client.Height());
  }
  OnUpdate(nullptr, 0, nullptr);
}

void TMapView::OnSize(int cx, int cy) {
  if (cx > 0 && cy > 0 && editWnd)
    LayoutChildren(cx, cy);
}

void TMapView::OnSetFocus() {
  if (editWnd && editWnd->IsCreated())
    editWnd->SetFocus();
}

void TMapView::SetTool(int kind) {
  if (kind == toolKind)
    return;
  if (toolKind == ObjectTool && statusUI)
    statusUI->HideObjectPane();
  toolKind = kind;
  if (!editWnd)
    return;
  switch (kind) {
  case TerrainTool: ApplyBrushSize(terrainBrushSize); break;
  case RiverTool:
  case RoadTool: ApplyBrushSize(0); break;
  case EraseTool: ApplyBrushSize(eraseBrushSize); break;
  case ObjectTool:
    if (statusUI)
      statusUI->ShowObjectPane();
    editWnd->SetSelectMode();
    break;
  default: editWnd->SetSelectMode(); break;
  }
}

void TMapView::ApplyBrushSize(int sizeIndex) {
  if (!editWnd)
    return;
  if (sizeIndex >= 3)
    editWnd->SetRectangleMode();
  else {
    const int side = 1 << std::max(sizeIndex, 0);
    editWnd->SetBrushMode(side, side);
  }
}

void TMapView::SetLevel(std::uint8_t level_) {
  level = level_;
  TMapDoc* doc = GetMapDoc();
  if (editWnd) {
    editWnd->SetMap(doc ? doc->GetMap() : nullptr, level);
    editWnd->SetOrigin(origin);
  }
}

void TMapView::SetOwner(int owner_) {
  owner = owner_;
  if (statusUI)
    statusUI->SetOwnerText(owner);
}

void TMapView::RepaintTiles(const CRect& tiles) {
  if (editWnd)
    editWnd->InvalidateTiles(tiles);
}

// ---- Document hints

void TMapView::OnUpdate(CView*, std::intptr_t hint, void*) {
  if (!editWnd)
    return;
  TMapDoc* doc = GetMapDoc();
  const TGameMap* map = doc ? doc->GetMap() : nullptr;
  if (hint == 0) {
    editWnd->InvalidateMap();
    return;
  }
  const auto* h = reinterpret_cast<const TUpdateHint*>(hint);
  switch (h->code) {
  case TUpdateHint::TilesChanged: {
    const auto* t = reinterpret_cast<const TTilesChangedHint*>(h->data);
    if (t && t->level == level)
      RepaintTiles(CRect(t->left, t->top, t->right, t->bottom));
    break;
  }
  case TUpdateHint::MapReset: editWnd->ClearMap(); break;
  case TUpdateHint::ObjectRemoved: {
    const auto* r = reinterpret_cast<const TObjectRemovedHint*>(h->data);
    if (r && (r->underground ? 1 : 0) == level)
      editWnd->OnObjectRemoved(r->index);
    break;
  }
  case TUpdateHint::UndoDone:
  case TUpdateHint::RedoDone:
    // The map is another object now; an underground that is gone takes the
    // view back to the surface.
    if (level == 1 && map && !map->HasUnderground())
      level = 0;
    editWnd->SetMap(map, level);
    editWnd->SetOrigin(origin);
    break;
  default: break;
  }
}

void TMapView::OnDraw(CPaintDC& dc) {
  // The editing window covers the view; this shows only before it exists.
  dc.FillSolidRect(GetClientRect(), 0x00603010);
}

// ---- Controller

void TMapView::OnOriginChanged(TMapViewingWnd*, CPoint p) {
  origin = p;
  if (editWnd)
    editWnd->SetOrigin(p);
}

void TMapView::OnExtentChanged(TMapViewingWnd*, CSize) {}

void TMapView::OnCursorTileChanged(TMapViewingWnd*, CPoint tile) {
  TMapDoc* doc = GetMapDoc();
  if (statusUI && doc && doc->GetMap())
    statusUI->SetPositionText(tile.x, tile.y, level != 0);
}

const TGameObject* TMapView::ObjectOfLevel(int index) const {
  TMapDoc* doc = GetMapDoc();
  return doc && doc->GetMap() && index != 0 ? doc->GetMap()->FindObject(level != 0, index) : nullptr;
}

void TMapView::OnSelectedObjectChanged(TMapViewingWnd*, int index) {
  if (!statusUI)
    return;
  const TGameObject* object = ObjectOfLevel(index);
  statusUI->SetObjectText(object ? object->GetTypeName() : std::string());
}

void TMapView::EditObject(TMapViewingWnd*, int index) {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap() || !ObjectEditor())
    return;
  TGameMap copy = *doc->GetMap();
  if (!ObjectEditor()(this, copy, level, index))
    return;
  doc->Checkpoint();
  doc->SetMap(copy);
  doc->RepaintObject(level, index);
}

void TMapView::RemoveObject(TMapViewingWnd*, int index) {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap())
    return;
  doc->Checkpoint();
  doc->RemoveObject(level, index);
}

void TMapView::PickUpObject(TMapViewingWnd*, int index) {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap())
    return;
  doc->Checkpoint();
  draggedObject = ObjectOfLevel(index);
  doc->GetMap()->GetObjectPosition(level != 0, index, liftedFromX, liftedFromY);
  doc->LiftObject(level, index);
  if (editWnd)
    editWnd->BeginDrag(draggedObject);
}

void TMapView::CopyObjectForDrag(TMapViewingWnd*, int index) {
  const TGameObject* object = ObjectOfLevel(index);
  if (!object)
    return;
  heldObject = object->Clone();
  if (!heldObject)
    throw TAllocationFailure();
  draggedObject = heldObject.get();
  if (editWnd)
    editWnd->BeginDrag(draggedObject);
}

void TMapView::HoldNewObject(TGameMap::TObjectPtr object) {
  heldObject = std::move(object);
  draggedObject = heldObject.get();
  if (editWnd && draggedObject)
    editWnd->BeginDrag(draggedObject);
}

void TMapView::PlaceNewObjectReporting(int x, int y) {
  TMapDoc* doc = GetMapDoc();
  try {
    // The document keeps a copy: the held object stays for another attempt.
    TGameMap::TObjectPtr copy = heldObject->Clone();
    if (!copy)
      throw TAllocationFailure();
    doc->AddObject(level, std::move(copy), x, y);
  } catch (const TPlaceObjFailureTooManyInstancesOfTypeOnMap& e) {
    Report(FormatCString(EditorText::Row<43>, e.limit, ClassName(e.objectClass)));
    throw;
  } catch (const TPlaceObjFailureNoAvailableHeroesInClass&) {
    Report(EditorText::Row<44>.c_str());
    throw;
  } catch (const TPlaceObjFailureTooManyHeroesForPlayer&) {
    Report(FormatCString(EditorText::Row<46>, 8));
    throw;
  } catch (const TPlaceObjFailureHolyGrailAlreadyPlaced&) {
    Report(EditorText::Row<47>.c_str());
    throw;
  } catch (const TPlaceObjFailureNotSupportedByReleaseVersion&) {
    Report(EditorText::Row<217>.c_str());
    throw;
  }
}

void TMapView::PlaceObject(TMapViewingWnd*, const TGameObject*, int x, int y) {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap()) {
    heldObject.reset();
    draggedObject = nullptr;
    return;
  }
  if (!heldObject) {
    try {
      doc->DropObject(level, x, y);
    } catch (const TPlaceObjFailurePlacementNotOnMap&) {
      doc->GetMap()->DiscardLiftedObject(level != 0);
    } catch (const TPlaceObjectFailure& failure) {
      if (auto* invalid = dynamic_cast<const TPlaceObjFailureInvalidPlacement*>(&failure))
        ReportInvalidPlacement(*invalid);
      try {
        doc->DropObject(level, liftedFromX, liftedFromY);
      } catch (const TPlaceObjectFailure&) {
        doc->GetMap()->DiscardLiftedObject(level != 0);
      }
    }
  } else {
    doc->Checkpoint();
    try {
      PlaceNewObjectReporting(x, y);
    } catch (const TPlaceObjFailureInvalidPlacement& failure) {
      ReportInvalidPlacement(failure);
    } catch (const TPlaceObjectFailure&) {
      // Reported already.
    }
    heldObject.reset();
  }
  draggedObject = nullptr;
}

void TMapView::CancelDrag(TMapViewingWnd*, const TGameObject*) {
  TMapDoc* doc = GetMapDoc();
  if (heldObject)
    heldObject.reset();
  else if (doc && doc->GetMap() && doc->GetMap()->GetLevel(level).GetLiftedObject() != 0)
    // The pick-up's checkpoint lets Undo bring it back.
    doc->GetMap()->DiscardLiftedObject(level != 0);
  draggedObject = nullptr;
  if (doc)
    doc->UpdateAllViews(nullptr);
}

void TMapView::DropObjectAt(TMapViewingWnd*, const TGameObject& object, const CRect& visible) {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap())
    return;
  doc->Checkpoint();
  const int w = object.GetObjectType().GetWidth(), h = object.GetObjectType().GetHeight();
  const int x0 = visible.left + w - 1, xEnd = visible.right + w - 2;
  const int y0 = visible.top + h - 1, yEnd = visible.bottom + h - 2;
  TGameMap::TObjectPtr saved = std::move(heldObject);
  heldObject = object.Clone();
  if (!heldObject)
    throw TAllocationFailure();
  bool placed = false;
  bool first = true;
  int x = x0, y = y0;
  // Anti-diagonals from the top-left corner of the visible area.
  while (x < xEnd && y < yEnd) {
    try {
      if (first)
        PlaceNewObjectReporting(x, y);
      else {
        TGameMap::TObjectPtr copy = heldObject->Clone();
        if (!copy)
          throw TAllocationFailure();
        doc->AddObject(level, std::move(copy), x, y);
      }
      placed = true;
      break;
    } catch (const TPlaceObjFailureInvalidPlacement&) {
    } catch (const TPlaceObjectFailure&) {
      // Does not depend on the position; reported on the first attempt.
      if (first) {
        heldObject = std::move(saved);
        return;
      }
      break;
    }
    first = false;
    if (y + 1 < yEnd && x > x0) {
      --x;
      ++y;
    } else {
      const int next = x + (y - y0) + 1;
      if (next < xEnd) {
        x = next;
        y = y0;
      } else {
        const int ny = y0 + (next - xEnd) + 1;
        if (ny >= yEnd)
          break;
        x = xEnd - 1;
        y = ny;
      }
    }
  }
  heldObject = std::move(saved);
  if (!placed)
    Report(EditorText::Row<49>.c_str());
}

void TMapView::RunStroke(TStrokeStep step, const CRect& rect) {
  TMapDoc* doc = GetMapDoc();
  if (doc && doc->GetMap() && ToolStroke() && toolKind >= TerrainTool && toolKind <= EraseTool)
    ToolStroke()(*doc, toolKind, level, step, rect);
}

void TMapView::BeginToolStroke(TMapViewingWnd*, const CRect& rect) { RunStroke(TStrokeStep::Begin, rect); }
void TMapView::ContinueToolStroke(TMapViewingWnd*, const CRect& rect) { RunStroke(TStrokeStep::Continue, rect); }
void TMapView::EndToolStroke(TMapViewingWnd*) { RunStroke(TStrokeStep::End, CRect()); }
void TMapView::ApplyToolOnce(TMapViewingWnd*, const CRect& rect) {
  if (toolKind == TerrainTool || toolKind == EraseTool) {
    CWaitCursor wait;
    RunStroke(TStrokeStep::Once, rect);
  }
}
