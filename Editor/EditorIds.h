#pragma once
// Command ids of the map editor's menus, tool bars and accelerators, and the
// numbers of its own resources. The standard ones live in platform/ui/Ids.h.
#include "platform/ui/Ids.h"

namespace EditorCmd {

// Resources of the main frame.
constexpr unsigned MainFrameResource = 128;   // menu, accelerators, main tool bar, document string
constexpr unsigned ToolsToolBarResource = 314;
constexpr unsigned SplashBitmap = 303;

// View toggles and level.
constexpr unsigned ToggleLevel = 32775;
constexpr unsigned TogglePassability = 32777;
constexpr unsigned ToggleAnimation = 32805;
constexpr unsigned ToggleGrid = 32881;
constexpr unsigned ToggleCycling = 32899;
constexpr unsigned ZoomIn = 32908;
constexpr unsigned ZoomOut = 32909;
constexpr unsigned Options = 32900;

// Tools.
constexpr unsigned ToolTerrain = 32778;
constexpr unsigned ToolRivers = 32779;
constexpr unsigned ToolRoads = 32780;
constexpr unsigned ToolErase = 32783;
constexpr unsigned ToolObstacles = 32913;

// Terrain brushes and types.
constexpr unsigned TerrainBrush1 = 32809;  // .. 32812
constexpr unsigned TerrainDirt = 32813;    // .. 32821: dirt to water
constexpr unsigned TerrainRock = 32868;
constexpr unsigned BrushSize1 = 32888;     // then 32890 .. 32892
constexpr unsigned BrushSize2 = 32890;
constexpr unsigned BrushSize4 = 32891;
constexpr unsigned BrushArea = 32892;

// Rivers and roads.
constexpr unsigned RiverClear = 32825;  // .. 32828
constexpr unsigned RiverErase = 32934;
constexpr unsigned RoadDirt = 32847;
constexpr unsigned RoadGravel = 32830;
constexpr unsigned RoadCobblestone = 32831;
constexpr unsigned RoadErase = 32935;

// Erase brushes.
constexpr unsigned EraseBrush1 = 32834;  // .. 32837

// Object palette categories, in palette order.
constexpr unsigned ObjectsDirt = 32784;
constexpr unsigned ObjectsSand = 32786;  // .. 32793: sand to water objects
constexpr unsigned ObjectsAllTerrain = 32887;
constexpr unsigned ObjectsTowns = 32795;  // .. 32798: towns, monsters, heroes, artifacts
constexpr unsigned ObjectsTreasures = 32800;

// Owner of new objects: neutral, then players 1 to 8.
constexpr unsigned OwnerNeutral = 32838;
constexpr unsigned OwnerPlayer1 = 32839;  // .. 32846

// Obstacle brushes and the fill.
constexpr unsigned ObstacleMark1 = 32915;     // .. 32926
constexpr unsigned ObstacleUnmarkBorder1 = 32928;  // .. 32931
constexpr unsigned FillObstacles = 32927;

// Map commands.
constexpr unsigned MapSpecifications = 32807;
constexpr unsigned ValidateMap = 32897;
constexpr unsigned DeleteObject = 32870;
constexpr unsigned ObjectProperties = 32871;
constexpr unsigned ObjectHelp = 32903;
constexpr unsigned ExportTexts = 32901;
constexpr unsigned ImportTexts = 32902;
constexpr unsigned RechooseTerrainVariants = 32904;
constexpr unsigned FindNext = 32906;
constexpr unsigned FindPrevious = 32907;

// Scrolling keys of the editing window.
constexpr unsigned ScrollLeft = 32873;
constexpr unsigned ScrollRight = 32874;
constexpr unsigned ScrollUp = 32875;
constexpr unsigned ScrollDown = 32876;

// Bars (the class library's bar commands and ids).
constexpr unsigned ViewMainToolBar = ID_VIEW_TOOLBAR;     // 59392
constexpr unsigned ViewStatusBar = ID_VIEW_STATUS_BAR;    // 59393
constexpr unsigned ViewToolsToolBar = 59396;
constexpr unsigned MainToolBarId = 0xE800;
constexpr unsigned ToolsToolBarId = 0xE804;

// System menu commands that have prompts.
constexpr unsigned SysSize = 61184;
constexpr unsigned SysMove = 61185;
constexpr unsigned SysMinimize = 61186;
constexpr unsigned SysMaximize = 61187;
constexpr unsigned SysClose = 61190;
constexpr unsigned SysRestore = 61202;

// Panes.
constexpr unsigned NextPane = 57680;
constexpr unsigned PreviousPane = 57681;

} // namespace EditorCmd
