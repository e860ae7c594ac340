// The map view's tools: strokes of the terrain, river, road and erase tools on
// the document, the obstacle tags with their own undo timeline, and the object
// palette's questions.
#include "Editor/MapDoc.h"
#include "Editor/MapView.h"
#include "Editor/rmg/ObstaclePlacer.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/ObjectFailures.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cstdint>

namespace {

void ReportCreation(const std::string& text) {
  MessageBeep(static_cast<unsigned>(-1));
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// ---- Strokes

void TMapView::RunToolStroke(TStrokeStep step, const CRect& rect) {
  // Begin opens a stroke in the document, Continue adds to it and End closes it; Once handles a
  // whole rectangle in one call. A document must be attached, and the tool and its type must stay
  // the same from Begin to End, since each step picks its document call from them again.
  TMapDoc& doc = *GetMapDoc();
  const int x = rect.left, y = rect.top, w = rect.Width(), h = rect.Height();
  switch (toolKind) {
  case TerrainTool:
    switch (step) {
    case TStrokeStep::Begin:
      doc.BeginTerrainStroke(level, terrainType);
      doc.PaintTerrain(x, y, w, h);
      break;
    case TStrokeStep::Continue: doc.PaintTerrain(x, y, w, h); break;
    case TStrokeStep::End: {
      CWaitCursor wait;
      doc.EndTerrainStroke();
      break;
    }
    case TStrokeStep::Once: {
      CWaitCursor wait;
      doc.BeginTerrainStroke(level, terrainType);
      doc.PaintTerrain(x, y, w, h);
      doc.EndTerrainStroke();
      break;
    }
    }
    break;
  case RiverTool:
    switch (step) {
    case TStrokeStep::Begin:
      // A type of 0 or less erases. Opening an erase takes no position, so the first tile is
      // erased by a call of its own, while a drawing stroke receives its first point as it opens.
      if (riverType > 0)
        doc.BeginRiverStroke(level, riverType, x, y);
      else {
        doc.BeginRiverErase(level);
        doc.EraseRiverAt(x, y);
      }
      break;
    case TStrokeStep::Continue:
      if (riverType > 0)
        doc.AddRiverPoint(x, y);
      else
        doc.EraseRiverAt(x, y);
      break;
    case TStrokeStep::End:
      if (riverType > 0)
        doc.EndRiverStroke();
      else
        doc.EndRiverErase();
      break;
    case TStrokeStep::Once: break;
    }
    break;
  case RoadTool:
    switch (step) {
    case TStrokeStep::Begin:
      if (roadType > 0)
        doc.BeginRoadStroke(level, roadType, x, y);
      else {
        doc.BeginRoadErase(level);
        doc.EraseRoadAt(x, y);
      }
      break;
    case TStrokeStep::Continue:
      if (roadType > 0)
        doc.AddRoadPoint(x, y);
      else
        doc.EraseRoadAt(x, y);
      break;
    case TStrokeStep::End:
      if (roadType > 0)
        doc.EndRoadStroke();
      else
        doc.EndRoadErase();
      break;
    case TStrokeStep::Once: break;
    }
    break;
  case EraseTool:
    switch (step) {
    case TStrokeStep::Begin:
      doc.BeginErase(level);
      doc.EraseArea(x, y, w, h);
      break;
    case TStrokeStep::Continue: doc.EraseArea(x, y, w, h); break;
    case TStrokeStep::End: doc.EndErase(); break;
    case TStrokeStep::Once: {
      CWaitCursor wait;
      doc.BeginErase(level);
      doc.EraseArea(x, y, w, h);
      doc.EndErase();
      break;
    }
    }
    break;
  case ObstacleTool:
    switch (step) {
    case TStrokeStep::Begin:
      // The state before the first change is stored once per drag, so one undo takes back the
      // whole drag.
      PushTagHistory();
      // The brush number joins an operation (quotient by 4) with a shape (remainder). Shape 3 is
      // applied in the Once step only, the others in Begin and Continue. Brush 7, for example, is
      // operation 1 with shape 3.
      if (obstacleBrush % 4 != 3)
        ApplyTagOperation(rect);
      break;
    case TStrokeStep::Continue:
      if (obstacleBrush % 4 != 3)
        ApplyTagOperation(rect);
      break;
    case TStrokeStep::End: break;
    case TStrokeStep::Once:
      PushTagHistory();
      if (obstacleBrush % 4 == 3)
        ApplyTagOperation(rect);
      break;
    }
    break;
  default: break;
  }
}

// ---- Obstacle tags

void TMapView::ApplyTagOperation(const CRect& rect) {
  switch (obstacleBrush / 4) {
  case 0: TagArea(rect); break;
  case 1: TagAreaWithBorder(rect); break;
  case 2: UntagArea(rect); break;
  default: UntagAreaWithBorder(rect); break;
  }
}

namespace {

// Calls f (x, y) for every tile of the one-tile ring around the rectangle that
// lies on the map.
template <class F> void ForRing(const CRect& r, int size, F f) {
  // The rows above and below take in the corners and the side columns leave them out, so no tile
  // is visited twice. For a rectangle from 2, 2 to 4, 4 (end exclusive) the rows at y 1 and 4 run
  // over x 1 to 4 and the columns at x 1 and 4 over y 2 to 3, 12 tiles in all. A side that would
  // fall off the map is skipped.
  const int left = std::max(r.left - 1, 0), right = std::min(r.right + 1, size);
  if (r.top > 0)
    for (int x = left; x < right; ++x)
      f(x, r.top - 1);
  if (r.bottom < size)
    for (int x = left; x < right; ++x)
      f(x, r.bottom);
  for (int y = r.top; y < r.bottom; ++y) {
    if (r.left > 0)
      f(r.left - 1, y);
    if (r.right < size)
      f(r.right, y);
  }
}

// The rectangle cut to the map.
CRect OnMap(const CRect& r, int size) {
  return CRect(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, size), std::min(r.bottom, size));
}

} // namespace

void TMapView::RepaintTagRect(const CRect& rect, int grow) {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap())
    return;
  const CRect r = OnMap(CRect(rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow),
                        doc->GetMap()->GetSize());
  RepaintTiles(r);
}

// Sets the tiles of the rectangle to `tag`; with a border, the ring around it
// that holds `ringFrom` becomes an edge tile (1).
void TMapView::FillTagArea(const CRect& rect, int tag, bool border, int ringFrom) {
  TMapDoc* doc = GetMapDoc();
  if (!tags || !doc || !doc->GetMap())
    return;
  const int size = doc->GetMap()->GetSize();
  const CRect r = OnMap(rect, size);
  if (border)
    ForRing(r, size, [&](int x, int y) {
      // Other tags in the ring stay: tagging leaves neighbouring 2s alone, and untagging does not
      // touch 0s.
      if (tags->GetTag(x, y, level) == ringFrom)
        tags->SetTag(x, y, level, 1);
    });
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      tags->SetTag(x, y, level, tag);
  // The ring reaches one tile out; the repaint takes in one tile more.
  RepaintTagRect(r, border ? 2 : 0);
}

// Tag 2 marks a tile that must be filled, 1 an edge tile that may be covered, 0 an untagged one.
void TMapView::TagArea(const CRect& rect) { FillTagArea(rect, 2, false, 0); }
// On a row of 0 0 0, tagging the middle tile gives 1 2 1.
void TMapView::TagAreaWithBorder(const CRect& rect) { FillTagArea(rect, 2, true, 0); }
void TMapView::UntagArea(const CRect& rect) { FillTagArea(rect, 0, false, 0); }
// Only fully tagged neighbours become edges: clearing the middle of 2 2 2 2 2 gives 2 1 0 1 2.
void TMapView::UntagAreaWithBorder(const CRect& rect) { FillTagArea(rect, 0, true, 2); }

// Call this before the tags are altered. The history holds the states other than the current one:
// entries before tagHistoryPos are for undo, those from it on for redo. A new change drops the
// redo entries and appends a copy of the current tags.
void TMapView::PushTagHistory() {
  if (!tags)
    return;
  tagHistory.erase(tagHistory.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(tagHistoryPos, tagHistory.size())),
                   tagHistory.end());
  tagHistory.push_back(*tags);
  tagHistoryPos = static_cast<unsigned>(tagHistory.size());
}

// The swap puts the state being left into the slot just read, where redo finds it. With history A
// B, current C and position 2, an undo gives history A C, current B and position 1.
void TMapView::TagUndo() {
  if (!tags || tagHistoryPos == 0)
    return;
  --tagHistoryPos;
  std::swap(*tags, tagHistory[tagHistoryPos]);
  RepaintAll();
}

// The mirror of undo: the swap comes before the step, because the next redo entry lies at the
// position itself.
void TMapView::TagRedo() {
  if (!tags || tagHistoryPos >= tagHistory.size())
    return;
  std::swap(*tags, tagHistory[tagHistoryPos]);
  ++tagHistoryPos;
  RepaintAll();
}

// Puts a copy of the current tags among the others at its place, so history A C with current B at
// position 1 is saved as A B C under tagChangeId. The live history is empty afterwards, while the
// current tags stay.
void TMapView::SaveTagTimeline() {
  if (!tags)
    return;
  std::vector<TTileTagLayer> timeline = std::move(tagHistory);
  timeline.insert(timeline.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(tagHistoryPos, timeline.size())),
                  *tags);
  // A timeline already saved for that state stays as it was.
  savedTagHistories.emplace(tagChangeId, std::move(timeline));
  tagHistory.clear();
  tagHistoryPos = 0;
}

void TMapView::FitTagLevels() {
  TMapDoc* doc = GetMapDoc();
  if (!tags || !doc || !doc->GetMap())
    return;
  // The tag layer follows the map here: it gains a second level with an underground and loses it
  // without one.
  const bool underground = doc->GetMap()->HasUnderground();
  if (underground && tags->GetLevelCount() == 1)
    tags->AddLevel();
  else if (!underground && tags->GetLevelCount() == 2)
    tags->RemoveLevel();
}

// ---- Filling tagged areas with obstacles

namespace {

// The random map generator's obstacle placer works on one level of the
// document's map through this; handles are object indices.
class TObstaclePlacerMap : public t_random_object_map {
public:
  // Keeps references to the map and the tags, so both must outlive the adapter.
  TObstaclePlacerMap(TGameMap& map, const TTileTagLayer& tags, std::uint8_t level)
      : t_random_object_map(map.GetSize(), map.GetSize()), map(map), tags(tags), level(level) {}

  bool first_object(t_handle& handle) override { return Found(map.GetLevel(level).GetFirstObject(), handle); }
  bool next_object(t_handle& handle) override {
    return Found(map.GetLevel(level).GetNextObject(Index(handle)), handle);
  }
  const TObjectType& object_type(t_handle handle) override {
    return map.GetLevel(level).GetObject(Index(handle))->GetObjectType();
  }
  void object_position(t_handle handle, int& x, int& y) override {
    map.GetLevel(level).GetObjectPosition(Index(handle), x, y);
  }
  int terrain_at(int x, int y) override { return map.GetLevel(level).GetTile(x, y).GetTerrain() & 0xf; }
  bool may_cover(int x, int y) override { return tags.GetTag(x, y, level) == 1; }
  bool must_fill(int x, int y) override { return tags.GetTag(x, y, level) == 2; }
  void add_object(const TObjectType& type, int x, int y) override {
    map.InsertObject(level != 0, map.CreateObject(type, -1), x, y);
  }
  // Through the map's own removal: a hero, monster or town from a file may lack an
  // entrance too, and its counts, identifier, quests and conditions must go with it.
  void remove_object(t_handle handle) override { map.RemoveObject(level != 0, Index(handle)); }

private:
  // A handle is the index itself cast to the handle type and must not be dereferenced. Index 0
  // becomes the null handle and ends the walk over the objects.
  static int Index(t_handle handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)); }
  static bool Found(int index, t_handle& handle) {
    handle = reinterpret_cast<t_handle>(static_cast<std::intptr_t>(index));
    return index != 0;
  }

  TGameMap& map;
  const TTileTagLayer& tags;
  std::uint8_t level;
};

} // namespace

// Edge tiles count too, as any non-zero tag does. The underground is looked at only when the map
// and the tag layer both have it.
bool TMapView::CanFillObstacles() const {
  TMapDoc* doc = GetMapDoc();
  if (!tags || toolKind != ObstacleTool || !doc || !doc->GetMap())
    return false;
  const bool underground = doc->GetMap()->HasUnderground() && tags->GetLevelCount() > 1;
  return tags->GetNonZeroCount(0) != 0 || (underground && tags->GetNonZeroCount(1) != 0);
}

void TMapView::OnFillObstacles() {
  if (!CanFillObstacles())
    return;
  TMapDoc& doc = *GetMapDoc();
  CWaitCursor wait;
  // Taken before the map is touched, so that the checkpoint comes ahead of the new obstacles.
  doc.Checkpoint();
  TGameMap& map = *doc.GetMap();
  const int levels = map.HasUnderground() && tags->GetLevelCount() > 1 ? 2 : 1;
  for (int l = 0; l < levels; ++l) {
    if (tags->GetNonZeroCount(l) == 0)
      continue;
    TObstaclePlacerMap adapter(map, *tags, static_cast<std::uint8_t>(l));
    place_random_obstacles(adapter, true, nullptr, map.GetFormat());
  }
  // Cleared only after the last level is done, since the adapter reads the tags while obstacles
  // are placed.
  tags->Clear();
  doc.SetModifiedFlag();
  RepaintAll();
  if (frameWnd)
    frameWnd->InvalidateMap();
}

// ---- The object palette

bool TMapView::IsObjectTypeAvailable(CWnd*, const TObjectType& type) {
  TMapDoc* doc = GetMapDoc();
  return doc && doc->GetMap() && doc->GetMap()->CanCreateObject(type, owner);
}

void TMapView::OnObjectTypeChosen(CWnd*, const TObjectType& type) {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap())
    return;
  // The object is created but not yet inserted into the map; on success its ownership moves to the
  // view, which holds it. A failure is reported and ends the call. The general handler must stay
  // last, because handlers are tried in order and it would take any failure derived from it.
  TGameMap::TObjectPtr object;
  try {
    object = doc->GetMap()->CreateObject(type, owner);
  } catch (const TCreateObjFailureTooManyInstancesOfTypeOnMap& e) {
    ReportCreation(FormatCString(EditorText::Row<43>, e.limit, GetObjectClassName(e.objectClass)));
    return;
  } catch (const TCreateObjFailureNoAvailableHeroesInClass&) {
    ReportCreation(EditorText::Row<44>.c_str());
    return;
  } catch (const TCreateObjFailureNoOwnerForHero&) {
    ReportCreation(EditorText::Row<45>.c_str());
    return;
  } catch (const TCreateObjFailureTooManyHeroesForPlayer&) {
    ReportCreation(FormatCString(EditorText::Row<46>, 8));
    return;
  } catch (const TCreateObjFailureHolyGrailAlreadyPlaced&) {
    ReportCreation(EditorText::Row<47>.c_str());
    return;
  } catch (const TCreateObjFailureNotSupportedByReleaseVersion& e) {
    ReportCreation(e.minimumFormat == 1 ? EditorText::Row<217>.c_str() : EditorText::Row<247>.c_str());
    return;
  } catch (const TCreateObjectFailure& e) {
    ReportCreation(e.what());
    return;
  }
  if (!object)
    return;
  HoldNewObject(std::move(object));
}
