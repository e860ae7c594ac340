// The commands the map view handles itself: tools and their choices, the owner
// of new objects, the level shown, undo and redo (the obstacle tags first), the
// map specifications and filling tagged areas with obstacles.
#include "Editor/EditorIds.h"
#include "Editor/EditorSettings.h"
#include "Editor/MapDoc.h"
#include "Editor/MapView.h"
#include "Editor/dialogs/MapSpecsSheet.h"

#include <array>

using namespace EditorCmd;

namespace {

// The position in this table is the size index 0-3 that the brush fields store, so BrushArea as
// the last entry gives index 3, the area mode.
constexpr std::array<unsigned, 4> BrushSizeCommands = {BrushSize1, BrushSize2, BrushSize4, BrushArea};
// The position is the value kept in terrainType: TerrainDirt + 8 gives 8 and TerrainRock gives 9.
// Reordering the entries changes which terrain a button picks.
constexpr std::array<unsigned, 10> TerrainCommands = {TerrainDirt,     TerrainDirt + 1, TerrainDirt + 2, TerrainDirt + 3,
                                                      TerrainDirt + 4, TerrainDirt + 5, TerrainDirt + 6, TerrainDirt + 7,
                                                      TerrainDirt + 8, TerrainRock};
// River and road types in button order; 0 erases.
constexpr std::array<unsigned, 5> RiverCommands = {RiverClear, RiverClear + 1, RiverClear + 2, RiverClear + 3, RiverErase};
// Read with the same index as RiverCommands, without a bounds check, so both tables must keep the
// same length and order. RiverErase at index 4, for example, yields type 0.
constexpr std::array<int, 5> RiverTypes = {1, 2, 3, 4, 0};
constexpr std::array<unsigned, 4> RoadCommands = {RoadDirt, RoadGravel, RoadCobblestone, RoadErase};
constexpr std::array<int, 4> RoadTypes = {1, 2, 3, 0};
// The position becomes obstacleBrush: the marking commands give 0-11 and the border unmarking ones
// 12-15. The field's initial 5 therefore lights the ObstacleMark1 + 5 button.
constexpr std::array<unsigned, 16> ObstacleCommands = {
    ObstacleMark1,      ObstacleMark1 + 1,  ObstacleMark1 + 2,  ObstacleMark1 + 3,     ObstacleMark1 + 4,
    ObstacleMark1 + 5,  ObstacleMark1 + 6,  ObstacleMark1 + 7,  ObstacleMark1 + 8,     ObstacleMark1 + 9,
    ObstacleMark1 + 10, ObstacleMark1 + 11, ObstacleUnmarkBorder1, ObstacleUnmarkBorder1 + 1,
    ObstacleUnmarkBorder1 + 2, ObstacleUnmarkBorder1 + 3};
// The position is the category handed to ShowObjectPalette: ObjectsAllTerrain is 9, ObjectsTowns
// 10 and ObjectsTreasures 14.
constexpr std::array<unsigned, 15> PaletteCommands = {
    ObjectsDirt,     ObjectsSand,     ObjectsSand + 1,  ObjectsSand + 2,  ObjectsSand + 3,
    ObjectsSand + 4, ObjectsSand + 5, ObjectsSand + 6,  ObjectsSand + 7,  ObjectsAllTerrain,
    ObjectsTowns,    ObjectsTowns + 1, ObjectsTowns + 2, ObjectsTowns + 3, ObjectsTreasures};

} // namespace

// Pairs each command with an update handler that works out the button's state from the view's
// fields, so no separate button state has to be kept in step. The handlers run long after the
// loops have ended, which is why they capture loop values by copy.
void TMapView::MapViewCommands() {
  struct TTool {
    unsigned id;
    int kind;
  };
  for (const TTool& t : {TTool{ToolTerrain, TerrainTool}, TTool{ToolRivers, RiverTool}, TTool{ToolRoads, RoadTool},
                         TTool{ToolErase, EraseTool}, TTool{ToolObstacles, ObstacleTool}}) {
    // The kind is copied out of t because t refers to an element of a temporary list that is gone
    // when the handler runs.
    MapCommand(t.id, [this, kind = t.kind] { SetTool(kind); });
    MapUpdate(t.id, [this, kind = t.kind](CCmdUI& ui) { ui.SetRadio(toolKind == kind); });
  }
  for (int i = 0; i < 4; ++i) {
    const unsigned id = TerrainBrush1 + static_cast<unsigned>(i);
    MapCommand(id, [this, i] {
      // The tool is switched even if the size stays the same, so pressing the current size of an
      // inactive tool still selects that tool.
      SetTool(TerrainTool);
      if (terrainBrushSize != i) {
        terrainBrushSize = i;
        ApplyBrushSize(i);
      }
    });
    MapUpdate(id, [this, i](CCmdUI& ui) { ui.SetRadio(toolKind == TerrainTool && terrainBrushSize == i); });
    const unsigned erase = EraseBrush1 + static_cast<unsigned>(i);
    MapCommand(erase, [this, i] {
      SetTool(EraseTool);
      if (eraseBrushSize != i) {
        eraseBrushSize = i;
        ApplyBrushSize(i);
      }
    });
    MapUpdate(erase, [this, i](CCmdUI& ui) { ui.SetRadio(toolKind == EraseTool && eraseBrushSize == i); });
    // The toolkits' brush sizes belong to whichever of the two tools is chosen.
    MapCommand(BrushSizeCommands[static_cast<std::size_t>(i)], [this, i] {
      // With any tool other than terrain or erase the pointer is null and the command changes
      // nothing. The chosen field is written through the pointer, so each tool keeps its own size.
      int* size = toolKind == TerrainTool ? &terrainBrushSize : toolKind == EraseTool ? &eraseBrushSize : nullptr;
      if (size && *size != i) {
        *size = i;
        ApplyBrushSize(i);
      }
    });
    MapUpdate(BrushSizeCommands[static_cast<std::size_t>(i)], [this, i](CCmdUI& ui) {
      ui.SetRadio((toolKind == TerrainTool && terrainBrushSize == i) || (toolKind == EraseTool && eraseBrushSize == i));
    });
  }
  for (std::size_t i = 0; i < TerrainCommands.size(); ++i) {
    const int type = static_cast<int>(i);
    MapCommand(TerrainCommands[i], [this, type] {
      SetTool(TerrainTool);
      terrainType = type;
    });
    MapUpdate(TerrainCommands[i], [this, type](CCmdUI& ui) { ui.SetRadio(toolKind == TerrainTool && terrainType == type); });
  }
  for (std::size_t i = 0; i < RiverCommands.size(); ++i) {
    const int type = RiverTypes[i];
    MapCommand(RiverCommands[i], [this, type] {
      SetTool(RiverTool);
      // A river stroke held by the mouse ends as it began: placing or erasing.
      if (riverType != type)
        EndMouseHold();
      riverType = type;
    });
    MapUpdate(RiverCommands[i], [this, type](CCmdUI& ui) { ui.SetRadio(toolKind == RiverTool && riverType == type); });
  }
  for (std::size_t i = 0; i < RoadCommands.size(); ++i) {
    const int type = RoadTypes[i];
    MapCommand(RoadCommands[i], [this, type] {
      SetTool(RoadTool);
      // The hold ends while roadType still has its old value; assigning first would let a running
      // stroke finish with the new type.
      if (roadType != type)
        EndMouseHold();
      roadType = type;
    });
    MapUpdate(RoadCommands[i], [this, type](CCmdUI& ui) { ui.SetRadio(toolKind == RoadTool && roadType == type); });
  }
  for (std::size_t i = 0; i < ObstacleCommands.size(); ++i) {
    const int brush = static_cast<int>(i);
    MapCommand(ObstacleCommands[i], [this, brush] {
      SetTool(ObstacleTool);
      if (obstacleBrush != brush) {
        // An area drag held by the mouse ends with the brush that began it.
        EndMouseHold();
        obstacleBrush = brush;
        // Takes no argument, so obstacleBrush has to be set before this call.
        ApplyObstacleBrush();
      }
    });
    MapUpdate(ObstacleCommands[i], [this, brush](CCmdUI& ui) { ui.SetRadio(toolKind == ObstacleTool && obstacleBrush == brush); });
  }
  for (std::size_t i = 0; i < PaletteCommands.size(); ++i) {
    const int category = static_cast<int>(i);
    MapCommand(PaletteCommands[i], [this, category] {
      SetTool(ObjectTool);
      // Stored even when there is no toolkit window, so the radio state below stays right without
      // one.
      paletteCategory = category;
      if (toolkitWnd)
        toolkitWnd->ShowObjectPalette(category);
    });
    MapUpdate(PaletteCommands[i], [this, category](CCmdUI& ui) {
      ui.SetRadio(toolKind == ObjectTool && paletteCategory == category);
    });
  }
  for (int o = -1; o < 8; ++o) {
    // Owners -1 to 7 map to nine consecutive ids: -1 gives OwnerNeutral itself and 7 gives
    // OwnerNeutral + 8.
    const unsigned id = OwnerNeutral + static_cast<unsigned>(o + 1);
    MapCommand(id, [this, o] { SetOwner(o); });
    MapUpdate(id, [this, o](CCmdUI& ui) { ui.SetRadio(owner == o); });
  }

  MapCommand(ToggleLevel, [this] {
    TMapDoc* doc = GetMapDoc();
    // Levels are only 0 and 1, so 1 - level flips between them; without an underground the command
    // does nothing.
    if (doc && doc->GetMap() && doc->GetMap()->HasUnderground())
      SetLevel(static_cast<std::uint8_t>(1 - level));
  });
  MapUpdate(ToggleLevel, [this](CCmdUI& ui) {
    TMapDoc* doc = GetMapDoc();
    const bool underground = doc && doc->GetMap() && doc->GetMap()->HasUnderground();
    ui.Enable(underground);
    ui.SetCheck(underground ? level : 0);
  });
  MapCommand(ID_EDIT_UNDO, [this] { OnUndo(); });
  MapUpdate(ID_EDIT_UNDO, [this](CCmdUI& ui) {
    TMapDoc* doc = GetMapDoc();
    // Must match the conditions in OnUndo, otherwise the command could be enabled with nothing to
    // undo, or disabled while a step remains.
    ui.Enable((toolKind == ObstacleTool && tagHistoryPos > 0) || (doc && doc->CanUndo()));
  });
  MapCommand(ID_EDIT_REDO, [this] { OnRedo(); });
  MapUpdate(ID_EDIT_REDO, [this](CCmdUI& ui) {
    TMapDoc* doc = GetMapDoc();
    // A position equal to the history's size means there is no tag step left to redo.
    ui.Enable((toolKind == ObstacleTool && tagHistoryPos < tagHistory.size()) || (doc && doc->CanRedo()));
  });
  MapCommand(MapSpecifications, [this] { OnMapSpecifications(); });
  MapUpdate(MapSpecifications, [](CCmdUI& ui) { ui.Enable(true); });
  MapCommand(FillObstacles, [this] { OnFillObstacles(); });
  MapUpdate(FillObstacles, [this](CCmdUI& ui) { ui.Enable(CanFillObstacles()); });
}

// Tag steps are tried only while the obstacle tool is active. Once tagHistoryPos is 0, or with
// another tool, the same command undoes the document's edits instead.
void TMapView::OnUndo() {
  TMapDoc* doc = GetMapDoc();
  if (toolKind == ObstacleTool && tagHistoryPos > 0) {
    CWaitCursor wait;
    TagUndo();
    // The tags belong to the view and not to the document, so this branch asks for the repaint
    // itself.
    if (frameWnd)
      frameWnd->InvalidateMap();
  } else if (doc && doc->CanUndo()) {
    CWaitCursor wait;
    doc->Undo();
  }
}

// Mirrors OnUndo: the tag history goes first under the obstacle tool, then the document.
void TMapView::OnRedo() {
  TMapDoc* doc = GetMapDoc();
  if (toolKind == ObstacleTool && tagHistoryPos < tagHistory.size()) {
    CWaitCursor wait;
    TagRedo();
    if (frameWnd)
      frameWnd->InvalidateMap();
  } else if (doc && doc->CanRedo()) {
    CWaitCursor wait;
    doc->Redo();
  }
}

void TMapView::OnMapSpecifications() {
  TMapDoc* doc = GetMapDoc();
  if (!doc || !doc->GetMap())
    return;
  // The sheet edits this copy, so leaving it without changes needs no rollback of the document.
  TGameMap copy = *doc->GetMap();
  TMapSpecsSheet sheet(this, &copy, static_cast<int>(EditorSettings().specialTileFreq));
  sheet.DoModal();
  if (!sheet.IsModified())
    return;
  // Has to precede SetMap, while the document still holds the map from before the sheet.
  doc->Checkpoint();
  doc->SetMap(copy);
  // Fetched after SetMap so that the checks below see the new map.
  const TGameMap& map = *doc->GetMap();
  FitTagLevels();
  // If the underground was removed while it was on screen, the view returns to the surface, as
  // level 1 no longer exists.
  if (level == 1 && !map.HasUnderground())
    SetLevel(0);
}
