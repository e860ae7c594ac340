/*
 * Ties one map document to its editing window, mini map and tool panel, and turns what the mouse
 * does in them into document changes. The child windows call back into the controller methods,
 * which take a checkpoint, change the document and let its update hints return through OnUpdate to
 * repaint. An object in the mouse is either lifted off the map or owned here as heldObject, and a
 * null heldObject is how PlaceObject knows a move. Tool, level and brush changes first end
 * whatever the mouse still holds. Obstacle tags live outside the map, so their history is kept
 * here in step with undo and redo.
 */
#include "Editor/MapView.h"
#include "Editor/MapViewSearch.h"

#include "Editor/EditorIds.h"
#include "Editor/EditorSettings.h"
#include "Editor/MapDoc.h"
#include "Editor/dialogs/HeroPortraits.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/ObjectFailures.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <vector>

namespace {

// The commands that write the map to a file or change it.
bool WritesOrChangesMap(unsigned id) {
  using namespace EditorCmd;
  // OnCmdMsg blocks these while the mouse holds an object or a stroke; a new command that saves or
  // alters the map belongs in this list too.
  for (unsigned command : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ExportTexts, ImportTexts, RechooseTerrainVariants, ID_EDIT_UNDO,
                           ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_PASTE, DeleteObject, ObjectProperties, MapSpecifications,
                           FillObstacles})
    if (id == command)
      return true;
  return false;
}

// Holds plain pointers: the constructor adds a view and the destructor removes it, so the
// ForAllViews loops meet no destroyed view.
std::vector<TMapView*>& LiveViews() {
  static std::vector<TMapView*> views;
  return views;
}

template <class F> void ForAllViews(F f) {
  for (TMapView* view : LiveViews())
    f(*view);
}

// One editor serves all views. Until SetObjectEditor installs one it is empty, and EditObject then
// does nothing.
TMapView::TObjectEditor& ObjectEditor() {
  static TMapView::TObjectEditor editor;
  return editor;
}

TMapView::TToolStroke& ToolStroke() {
  static TMapView::TToolStroke stroke;
  return stroke;
}

// An out-of-range class gives an empty name instead of an index past the table.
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
  // The failure arrives as its base type, so the order of the casts picks the reaction: silence
  // off the map, a message for the edge rule, a plain beep for the rest.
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
  MapViewCommands();
  AddMapViewSearchCommands(*this);
}

TMapView::~TMapView() {
  std::erase(LiveViews(), this);
  // The children were given a pointer to this view, so they go while it is still whole, in the
  // reverse of the order CreateChildren makes them.
  toolkitWnd.reset();
  miniMap.reset();
  frameWnd.reset();
}

TMapDoc* TMapView::GetMapDoc() const { return dynamic_cast<TMapDoc*>(GetDocument()); }

void TMapView::SetObjectEditor(TObjectEditor editor) { ObjectEditor() = std::move(editor); }
void TMapView::SetToolStroke(TToolStroke stroke) { ToolStroke() = std::move(stroke); }

// The value is stored even in a view without windows yet, because CreateChildren passes it to the
// frame window later. Grid and passability work the same way.
void TMapView::SetZoomForAllViews(int zoom) {
  ForAllViews([zoom](TMapView& v) {
    v.zoom = zoom;
    if (v.frameWnd)
      v.frameWnd->SetZoom(zoom);
  });
}

void TMapView::SetGridForAllViews(bool on) {
  ForAllViews([on](TMapView& v) {
    v.grid = on;
    if (v.frameWnd)
      v.frameWnd->SetGrid(on);
  });
}

void TMapView::SetPassabilityForAllViews(bool on) {
  ForAllViews([on](TMapView& v) {
    v.passability = on;
    if (v.frameWnd)
      v.frameWnd->SetPassability(on);
  });
}

void TMapView::AnimateAllViews(unsigned steps, bool cycling) {
  ForAllViews([steps, cycling](TMapView& v) {
    v.animationPhase += steps;
    if (v.frameWnd)
      v.frameWnd->AdvanceAnimation(steps, cycling);
  });
}

void TMapView::IdleUpdateAllViews() {
  ForAllViews([](TMapView& v) {
    if (!v.toolkitWnd)
      return;
    // The panel shows either a toolkit, which refreshes its bars, or something that is not a
    // TToolkitBase, taken to be the object palette. With no child shown there is nothing to
    // update.
    if (auto* toolkit = dynamic_cast<TToolkitBase*>(v.toolkitWnd->GetShownChild()))
      toolkit->UpdateBars();
    else if (v.toolkitWnd->GetShownChild())
      v.toolkitWnd->GetObjectPalette()->IdleUpdate();
  });
}

void TMapView::EndMouseHoldInAllViews() {
  ForAllViews([](TMapView& v) { v.EndMouseHold(); });
}

void TMapView::RepaintAllViews() {
  ForAllViews([](TMapView& v) {
    if (v.frameWnd && v.frameWnd->GetEditWnd()->IsCreated())
      v.frameWnd->GetEditWnd()->Invalidate();
  });
}

// ---- Children and state

void TMapView::CreateChildren() {
  TMapDoc* doc = GetMapDoc();
  const TGameMap* map = doc ? doc->GetMap() : nullptr;
  // The windows show themselves only once the view has a window.
  CWnd* parent = IsCreated() ? this : nullptr;
  // All three windows exist afterwards or none does. Other methods test only frameWnd before using
  // miniMap and toolkitWnd, so a half-built set would make them follow a null pointer.
  try {
    frameWnd = std::make_unique<TMapFrameWnd>(parent, this, map, 0, zoom, grid, passability);
    frameWnd->SetDlgCtrlID(28);
    frameWnd->SetTags(tags.get());
    // Focus given to the view before its children existed is passed on here, as OnSetFocus had no
    // window to hand it to.
    if (parent && GetFocus() == this)
      frameWnd->SetFocus();
    miniMap = std::make_unique<TMiniMapWnd>(parent, this, map, tags.get(), 0);
    toolkitWnd = std::make_unique<TToolkitWnd>(parent, this);
  } catch (...) {
    toolkitWnd.reset();
    miniMap.reset();
    frameWnd.reset();
    throw;
  }
}

void TMapView::LayoutChildren(int cx, int cy) {
  if (!frameWnd || !frameWnd->IsCreated())
    return;
  // The panel is as wide as the wider of the mini map and the toolkit. With cx 1000 and a panel of
  // 200, x is 800: the frame window takes columns 0 to 798, column 799 stays free as the line, and
  // the panel starts at 800.
  const int panel = std::max(TMiniMapWnd::PictureWidth, toolkitWnd->GetPreferredWidth());
  const int x = cx - panel;
  const int miniHeight = TMiniMapWnd::PictureHeight;
  miniMap->MoveWindow(CRect(x, 0, x + TMiniMapWnd::PictureWidth, miniHeight));
  frameWnd->MoveWindow(CRect(0, 0, std::max(x - 1, 0), cy));
  // The lower bound on the bottom edge keeps the rectangle from turning inside out when the view
  // is shorter than the mini map.
  toolkitWnd->MoveWindow(CRect(x, miniHeight + 1, cx, std::max(cy, miniHeight + 1)));
  const CRect frameClient = frameWnd->GetClientRect();
  frameWnd->OnSize(frameClient.Width(), frameClient.Height());
  const CRect toolkitClient = toolkitWnd->GetClientRect();
  toolkitWnd->OnSize(toolkitClient.Width(), toolkitClient.Height());
}

// Runs for each newly shown document, so it resets the level, tags, tag histories and origin, and
// creates the windows only the first time. Later calls give the existing windows the new map.
void TMapView::OnInitialUpdate() {
  level = 0;
  TMapDoc* doc = GetMapDoc();
  const TGameMap* map = doc ? doc->GetMap() : nullptr;
  if (statusUI) {
    statusUI->SetOwnerText(owner);
    if (map)
      statusUI->SetPositionText(map->GetSize(), map->GetSize(), map->HasUnderground());
  }
  // Without a map the tag layer still gets one tile, so that tags is never null for the windows
  // created below.
  const int size = map ? map->GetSize() : 1;
  tags = std::make_unique<TTileTagLayer>(size, size, map && map->HasUnderground());
  tagHistory.clear();
  tagHistoryPos = 0;
  savedTagHistories.clear();
  tagChangeId = doc ? doc->GetCurrentChangeId() : 0;
  if (!frameWnd) {
    CreateChildren();
    SetTool(TerrainTool);
  } else {
    if (frameWnd->IsCreated())
      frameWnd->MoveWindow(CRect());
    // The old layer was freed when tags was replaced above, so the windows must get the new
    // pointer before they next paint.
    frameWnd->SetTags(tags.get());
    frameWnd->SetMap(map, 0);
    miniMap->SetMap(map, tags.get(), 0);
  }
  origin = CPoint();
  if (IsCreated()) {
    const CRect client = GetClientRect();
    LayoutChildren(client.Width(), client.Height());
  }
  OnUpdate(nullptr, 0, nullptr);
}

// A zero size, as when the window is minimised, keeps the last layout.
void TMapView::OnSize(int cx, int cy) {
  if (cx > 0 && cy > 0 && frameWnd)
    LayoutChildren(cx, cy);
}

void TMapView::OnSetFocus() {
  if (frameWnd && frameWnd->IsCreated())
    frameWnd->SetFocus();
}

bool TMapView::OnCmdMsg(unsigned id, CCmdUI* ui) {
  // A lifted object is off the map and a stroke has not chosen its last frames:
  // saving, checkpointing or changing the map waits until the mouse lets go.
  if (WritesOrChangesMap(id)) {
    // The guard answers both uses of this call. With ui set the command is only being queried and
    // is shown disabled; without it the command is being run and is swallowed. Returning true
    // keeps it from going on to the frame window or the base class.
    TMapDoc* doc = GetMapDoc();
    if (doc && (doc->HasLiftedObject() || doc->IsToolOperationPending())) {
      if (ui)
        ui->Enable(false);
      return true;
    }
  }
  // The frame window gets the first chance at a command, the base class only what it declines.
  if (frameWnd && frameWnd->OnCmdMsg(id, ui))
    return true;
  return CView::OnCmdMsg(id, ui);
}

void TMapView::SetTool(int kind) {
  if (kind == toolKind)
    return;
  // A tool chosen from the menu while the mouse still holds a stroke or a moved
  // object: what the mouse began ends with the tool that began it.
  EndMouseHold();
  if (toolKind == ObjectTool && statusUI)
    statusUI->HideObjectPane();
  // Tags belong to the obstacle tool alone: leaving it drops the current ones and all saved
  // histories, so a later undo finds none to restore.
  if (toolKind == ObstacleTool) {
    tagHistory.clear();
    savedTagHistories.clear();
    tagHistoryPos = 0;
    if (tags) {
      // Read before Clear, which brings the count to zero; the repaint is needed only if tags were
      // visible on this level.
      const bool hadTags = level < tags->GetLevelCount() && tags->GetNonZeroCount(level) != 0;
      tags->Clear();
      if (hadTags)
        RepaintAll();
    }
  }
  // Set only after EndMouseHold, because RunStroke reads toolKind and the end of a stroke must
  // reach the tool that began it. It is also kept when no windows exist yet.
  toolKind = kind;
  if (!frameWnd)
    return;
  switch (kind) {
  case TerrainTool:
    toolkitWnd->ShowTerrainToolkit();
    ApplyBrushSize(terrainBrushSize);
    break;
  case RiverTool:
    toolkitWnd->ShowRiverToolkit();
    // Rivers and roads have no brush choice: size index 0 paints single tiles.
    ApplyBrushSize(0);
    break;
  case RoadTool:
    toolkitWnd->ShowRoadToolkit();
    ApplyBrushSize(0);
    break;
  case EraseTool:
    toolkitWnd->ShowEraseToolkit();
    ApplyBrushSize(eraseBrushSize);
    break;
  case ObjectTool:
    if (statusUI)
      statusUI->ShowObjectPane();
    toolkitWnd->ShowObjectPalette(paletteCategory);
    frameWnd->SetSelectMode();
    break;
  case ObstacleTool:
    toolkitWnd->ShowObstacleToolkit();
    ApplyObstacleBrush();
    break;
  default: frameWnd->SetSelectMode(); break;
  }
}

void TMapView::ApplyBrushSize(int sizeIndex) {
  if (!frameWnd)
    return;
  // A stroke held by the mouse ends with the brush that began it: a brush stroke
  // ended in area mode would fill a rectangle from the map's corner.
  EndMouseHold();
  // Indexes from 3 up mean dragging out a rectangle instead of painting with a fixed square.
  if (sizeIndex >= 3)
    frameWnd->SetRectangleMode();
  else {
    // Index 0, 1 or 2 gives a square of side 1, 2 or 4. A negative index counts as 0, since
    // shifting by a negative amount is undefined.
    const int side = 1 << std::max(sizeIndex, 0);
    frameWnd->SetBrushMode(side, side);
  }
}

// Only the remainder by 4 sets the size: brush 6 gives index 2, a square of side 4, and brush 7
// gives index 3, the rectangle.
void TMapView::ApplyObstacleBrush() { ApplyBrushSize(obstacleBrush % 4); }

// Works by taking the mouse capture away, which the editing window answers by ending its drag or
// stroke. A capture held by another window is left alone.
void TMapView::EndMouseHold() {
  if (CWnd* edit = GetEditWnd(); edit && CWnd::GetCapture() == edit)
    CWnd::ReleaseCapture();
}

void TMapView::SetLevel(std::uint8_t level_) {
  // A drag or stroke that holds the mouse ends on the level it began on, as a
  // release there would end it; otherwise a lifted object stays off the map.
  EndMouseHold();
  // Changed only after the mouse hold has ended, since the controller methods apply strokes and
  // drops to the current level.
  level = level_;
  TMapDoc* doc = GetMapDoc();
  const TGameMap* map = doc ? doc->GetMap() : nullptr;
  if (frameWnd) {
    frameWnd->SetMap(map, level);
    // The origin is handed over again after the map, so the other level opens at the same place.
    frameWnd->SetOrigin(origin);
    miniMap->SetMap(map, tags.get(), level);
    miniMap->SetViewOrigin(origin);
    if (IsCreated()) {
      const CRect client = GetClientRect();
      if (!client.IsRectEmpty())
        LayoutChildren(client.Width(), client.Height());
    }
  }
}

void TMapView::SetOwner(int owner_) {
  owner = owner_;
  if (toolkitWnd)
    toolkitWnd->SetPaletteOwner(owner);
  if (statusUI)
    statusUI->SetOwnerText(owner);
}

// Tile coordinates refer to the level on show; callers check that a change belongs to it.
void TMapView::RepaintTiles(const CRect& tiles) {
  if (!frameWnd)
    return;
  frameWnd->InvalidateTiles(tiles);
  miniMap->InvalidateTiles(tiles);
}

void TMapView::RepaintAll() {
  TMapDoc* doc = GetMapDoc();
  if (!frameWnd || !doc || !doc->GetMap())
    return;
  const int size = doc->GetMap()->GetSize();
  frameWnd->InvalidateTiles(CRect(0, 0, size, size));
  miniMap->InvalidateTiles(CRect(0, 0, size, size));
}

// ---- Document hints

void TMapView::OnUpdate(CView*, std::intptr_t hint, void*) {
  if (!frameWnd)
    return;
  TMapDoc* doc = GetMapDoc();
  const TGameMap* map = doc ? doc->GetMap() : nullptr;
  // A zero hint carries no details, so everything is redrawn. Any other value is a pointer to a
  // TUpdateHint, whose code says whether data is a pointer to more details or a plain change id.
  if (hint == 0) {
    frameWnd->InvalidateMap();
    RepaintAll();
    return;
  }
  const auto* h = reinterpret_cast<const TUpdateHint*>(hint);
  switch (h->code) {
  case TUpdateHint::TilesChanged: {
    // A change on the other level needs no repaint here, because SetLevel gives the windows the
    // map again when that level is shown.
    const auto* t = reinterpret_cast<const TTilesChangedHint*>(h->data);
    if (t && t->level == level)
      RepaintTiles(CRect(t->left, t->top, t->right, t->bottom));
    break;
  }
  case TUpdateHint::MapReset:
    // The windows let go of the map and the frame window of the tag layer before the layer is
    // freed. Until OnInitialUpdate makes a new one, tags is null.
    frameWnd->ClearMap();
    miniMap->ClearMap();
    // A copy or palette choice still in the mouse goes with the map: the editing
    // window no longer drags it, and kept here it would stand in for the next
    // object picked up.
    heldObject.reset();
    draggedObject = nullptr;
    frameWnd->SetTags(nullptr);
    tags.reset();
    tagHistory.clear();
    tagHistoryPos = 0;
    savedTagHistories.clear();
    break;
  case TUpdateHint::ObjectRemoved: {
    const auto* r = reinterpret_cast<const TObjectRemovedHint*>(h->data);
    // Object indexes are per level, so the same index on the other level is a different object and
    // must not be touched.
    if (r && (r->underground ? 1 : 0) == level)
      frameWnd->OnObjectRemoved(r->index);
    break;
  }
  case TUpdateHint::CheckpointTaken:
    if (toolKind == ObstacleTool)
      SaveTagTimeline();
    // Follows SaveTagTimeline, which therefore still runs with the id of the state being left.
    // Undo and redo below keep the same order.
    tagChangeId = static_cast<int>(h->data);
    break;
  case TUpdateHint::UndoDiscarded:
    // An undo state that can no longer be reached takes its tag history with it.
    if (toolKind == ObstacleTool)
      savedTagHistories.erase(static_cast<int>(h->data));
    break;
  case TUpdateHint::UndoDone:
  case TUpdateHint::RedoDone: {
    if (toolKind == ObstacleTool && tags) {
      // The tags of the state being left are saved first, so that going the other way can bring
      // them back. Then the history stored under the target id, if any, is taken out of the map
      // and becomes the current one.
      SaveTagTimeline();
      auto found = savedTagHistories.find(static_cast<int>(h->data));
      if (found == savedTagHistories.end()) {
        tags->Clear();
      } else {
        tagHistory = std::move(found->second);
        savedTagHistories.erase(found);
        if (tagHistory.empty()) {
          tags->Clear();
        } else if (h->code == TUpdateHint::UndoDone) {
          *tags = tagHistory.back();
          // Undo lands at the end of the older state's strokes. With three snapshots stored, the
          // last becomes the live tags, two remain and the position is 2.
          tagHistory.pop_back();
          tagHistoryPos = static_cast<unsigned>(tagHistory.size());
        } else {
          *tags = tagHistory.front();
          // Redo lands at the start of the newer state's strokes: of three snapshots the first
          // becomes the live tags, the later two remain ahead and the position is 0.
          tagHistory.erase(tagHistory.begin());
          tagHistoryPos = 0;
        }
      }
    }
    tagChangeId = static_cast<int>(h->data);
    // The restored state may have an underground the tags lack, or lack one.
    FitTagLevels();
    // The map is another object now; an underground that is gone takes the
    // view back to the surface.
    if (level == 1 && map && !map->HasUnderground())
      level = 0;
    frameWnd->SetMap(map, level);
    // The editing window has let go of a copy or palette choice it dragged; kept
    // here it would stand in for the next object picked up.
    heldObject.reset();
    // Does not own its object. After the reset above, or once the old map is gone, it would
    // dangle.
    draggedObject = nullptr;
    frameWnd->SetOrigin(origin);
    miniMap->SetMap(map, tags.get(), level);
    miniMap->SetViewOrigin(origin);
    RepaintAll();
    break;
  }
  default: break;
  }
}

void TMapView::OnDraw(CPaintDC& dc) {
  // The children leave room beside the mini map and a line between the frame window
  // and the panel: the panel's button face.
  const CRect r = dc.m_rcPaint;
  dc.Painter().fillRect(QRect(r.left, r.top, r.Width(), r.Height()), QApplication::palette().color(QPalette::Button));
}

// ---- Controller

void TMapView::OnOriginChanged(TMapViewingWnd*, CPoint p) {
  // Kept here as well as in the windows, so that SetLevel and undo can restore the scroll position
  // after giving them a map.
  origin = p;
  if (frameWnd) {
    frameWnd->SetOrigin(p);
    miniMap->SetViewOrigin(p);
  }
}

// Tests the mini map itself, since CreateChildren makes the frame window before it.
void TMapView::OnExtentChanged(TMapViewingWnd*, CSize page) {
  if (miniMap)
    miniMap->SetViewExtent(page);
}

void TMapView::OnCursorTileChanged(TMapViewingWnd*, CPoint tile) {
  TMapDoc* doc = GetMapDoc();
  if (statusUI && doc && doc->GetMap())
    statusUI->SetPositionText(tile.x, tile.y, level != 0);
}

// Index 0 stands for no object, so callers can pass a cleared selection and get null.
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
  // The editor works on a copy of the whole map. A cancelled or failed edit is dropped with the
  // copy, leaving the document and its undo list untouched.
  TGameMap copy = *doc->GetMap();
  bool changed = false;
  try {
    changed = ObjectEditor()(this, copy, level, index);
  } catch (const TRuntimeError& failure) {
    ReportUnbuiltEditor(failure);
    return;
  }
  if (!changed)
    return;
  // Taken before SetMap, so that the undo step holds the map as it was before the edit.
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

// Starts a move. The checkpoint comes first, so Undo restores the object even if it is later
// discarded, and heldObject stays empty, which marks the drag as a move.
void TMapView::PickUpObject(TMapViewingWnd*, int index) {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap())
    return;
  doc->Checkpoint();
  draggedObject = ObjectOfLevel(index);
  // Read before the lift, while the object still has a place on the map; PlaceObject returns it
  // here if the drop is refused.
  doc->GetMap()->GetObjectPosition(level != 0, index, liftedFromX, liftedFromY);
  doc->LiftObject(level, index);
  if (frameWnd)
    frameWnd->BeginDrag(draggedObject);
}

// Leaves the original in place and drags a clone owned by heldObject. No checkpoint is needed yet:
// the map changes only when PlaceObject drops the copy.
void TMapView::CopyObjectForDrag(TMapViewingWnd*, int index) {
  const TGameObject* object = ObjectOfLevel(index);
  if (!object)
    return;
  heldObject = object->Clone();
  if (!heldObject)
    throw TAllocationFailure();
  draggedObject = heldObject.get();
  if (frameWnd)
    frameWnd->BeginDrag(draggedObject);
}

// Takes ownership of the object; a null one clears the held state and starts no drag.
void TMapView::HoldNewObject(TGameMap::TObjectPtr object) {
  heldObject = std::move(object);
  draggedObject = heldObject.get();
  if (frameWnd && draggedObject)
    frameWnd->BeginDrag(draggedObject);
}

// A new object is selected at once, so that Delete, Copy and Properties act on it.
void TMapView::SelectPlaced(int index) {
  if (index != 0 && frameWnd)
    frameWnd->SetSelection(index);
}

// Needs a document and a held object. Failures that have nothing to do with the position are
// reported here and thrown on; an invalid placement passes through unreported, so that PlaceObject
// can show it while DropObjectAt simply tries the next tile.
void TMapView::PlaceNewObjectReporting(int x, int y) {
  TMapDoc* doc = GetMapDoc();
  try {
    // The document keeps a copy: the held object stays for another attempt.
    TGameMap::TObjectPtr copy = heldObject->Clone();
    if (!copy)
      throw TAllocationFailure();
    SelectPlaced(doc->AddObject(level, std::move(copy), x, y));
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
  // No held object means that the lifted one is being moved. Its checkpoint was taken by
  // PickUpObject, so none is added here.
  if (!heldObject) {
    try {
      doc->DropObject(level, x, y);
    } catch (const TPlaceObjFailurePlacementNotOnMap&) {
      // Dragging an object off the map deletes it. This handler must stand before the one for the
      // base type, which would put the object back instead.
      doc->GetMap()->DiscardLiftedObject(level != 0);
    } catch (const TPlaceObjectFailure& failure) {
      if (auto* invalid = dynamic_cast<const TPlaceObjFailureInvalidPlacement*>(&failure))
        ReportInvalidPlacement(*invalid);
      try {
        // A refused move goes back to where it was picked up. If even that fails the object is
        // discarded, so that none stays lifted and keeps blocking the commands in OnCmdMsg.
        doc->DropObject(level, liftedFromX, liftedFromY);
      } catch (const TPlaceObjectFailure&) {
        doc->GetMap()->DiscardLiftedObject(level != 0);
      }
    }
  } else {
    // Unlike a move, a new object has no checkpoint yet.
    doc->Checkpoint();
    try {
      PlaceNewObjectReporting(x, y);
    } catch (const TPlaceObjFailureInvalidPlacement& failure) {
      ReportInvalidPlacement(failure);
    } catch (const TPlaceObjectFailure&) {
      // Reported already.
    }
    // One drop uses the held object up, whether or not it was placed.
    heldObject.reset();
  }
  draggedObject = nullptr;
}

void TMapView::CancelDrag(TMapViewingWnd*, const TGameObject*) {
  TMapDoc* doc = GetMapDoc();
  // A held copy never reached the map and is just freed; a lifted object has to be discarded from
  // the level it came from.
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
  // The start is shifted by the size less one, so that the object's left and top edges begin
  // inside the visible area: width 3 at visible.left 10 starts at x 12. Both end values are
  // exclusive.
  const int x0 = visible.left + w - 1, xEnd = visible.right + w - 2;
  const int y0 = visible.top + h - 1, yEnd = visible.bottom + h - 2;
  // PlaceNewObjectReporting clones heldObject, so the member is borrowed for the search. The
  // previous content is moved aside, not freed, and put back at the early return and after the
  // loop.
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
      // Only the first try goes through the reporting version, so a failure such as a full object
      // limit is shown once and not for each tile.
      if (first)
        PlaceNewObjectReporting(x, y);
      else {
        TGameMap::TObjectPtr copy = heldObject->Clone();
        if (!copy)
          throw TAllocationFailure();
        SelectPlaced(doc->AddObject(level, std::move(copy), x, y));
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
    // Steps down and to the left along one diagonal. From (0,0) the order is (0,0), (1,0), (0,1),
    // (2,0), (1,1), (0,2).
    if (y + 1 < yEnd && x > x0) {
      --x;
      ++y;
    } else {
      // The column where the next diagonal meets the top row: after (0,1) with y0 at 0 it is 0 + 1
      // + 1 = 2, so the search goes on at (2,0).
      const int next = x + (y - y0) + 1;
      if (next < xEnd) {
        x = next;
        y = y0;
      } else {
        // Past the right edge the diagonal starts lower, in the last column. With xEnd 3 and y0 0,
        // after (0,2) next is 3, ny is 1 and the search goes on at (2,1). Once ny reaches yEnd,
        // all positions have been tried.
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

// The single way from the mouse to the tools. An End step passes even when its level is gone, so
// that a stroke already begun can still be closed.
void TMapView::RunStroke(TStrokeStep step, const CRect& rect) {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap())
    return;
  // An area drag held while the map specifications took the underground away ends
  // on a level that is gone: nothing is painted or tagged there.
  if (step != TStrokeStep::End && level != 0 && !doc->GetMap()->HasUnderground())
    return;
  // An installed stroke stands in for the document's tools (tests record them).
  if (ToolStroke() && toolKind >= TerrainTool && toolKind <= EraseTool)
    ToolStroke()(*doc, toolKind, level, step, rect);
  else
    RunToolStroke(step, rect);
}

void TMapView::BeginToolStroke(TMapViewingWnd*, const CRect& rect) { RunStroke(TStrokeStep::Begin, rect); }
void TMapView::ContinueToolStroke(TMapViewingWnd*, const CRect& rect) { RunStroke(TStrokeStep::Continue, rect); }
// An end has no tiles of its own, hence the empty rectangle.
void TMapView::EndToolStroke(TMapViewingWnd*) { RunStroke(TStrokeStep::End, CRect()); }
void TMapView::ApplyToolOnce(TMapViewingWnd*, const CRect& rect) {
  // River, road and object tools ignore a single application. The wait cursor covers terrain and
  // erasing and lasts until the block is left, even by an exception.
  if (toolKind == TerrainTool || toolKind == EraseTool) {
    CWaitCursor wait;
    RunStroke(TStrokeStep::Once, rect);
  } else if (toolKind == ObstacleTool) {
    RunStroke(TStrokeStep::Once, rect);
  }
}
