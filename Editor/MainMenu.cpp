// The menu bar of the main frame: the items of menu resource 128 with placeholder
// texts, and their texts from the editor text table, menu by menu.
#include "Editor/EditorIds.h"
#include "Editor/MainFrame.h"
#include "foundation/gdi/MenuText.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/gdi/Menu.h"

#include <initializer_list>
#include <vector>

namespace {

using namespace EditorCmd;

// Marks a separator in the id lists given to Items, so no command with id 0 can be listed there.
constexpr unsigned Sep = 0;

std::unique_ptr<CMenu> Items(std::initializer_list<unsigned> ids) {
  auto menu = std::make_unique<CMenu>();
  for (unsigned id : ids)
    if (id == Sep)
      menu->AppendMenu(MF_SEPARATOR);
    else
      menu->AppendMenu(MF_STRING, id, "#");
  return menu;
}

// Both ends are included: Range(EraseBrush1, EraseBrush1 + 3) makes four items. The ids must be
// consecutive, as every number between the ends becomes an item.
std::unique_ptr<CMenu> Range(unsigned first, unsigned last) {
  auto menu = std::make_unique<CMenu>();
  for (unsigned id = first; id <= last; ++id)
    menu->AppendMenu(MF_STRING, id, "#");
  return menu;
}

// Gives each item that is not a separator the next of the texts.
void FillTexts(CMenu& menu, const std::vector<unsigned>& rows) {
  // Starts past any leading separator; the position then moves on with each text set.
  int position = FindFirstMenuTextItem(menu);
  // Ends quietly when either the rows or the items run out, so a count that doesn't match leaves
  // placeholders or drops texts without an error.
  for (unsigned row : rows)
    if (position >= menu.GetMenuItemCount() || !SetMenuItemTextAndAdvance(menu, position, EditorTextRow(row).c_str()))
      break;
}

std::vector<unsigned> Rows(unsigned first, unsigned last) {
  std::vector<unsigned> rows;
  for (unsigned row = first; row <= last; ++row)
    rows.push_back(row);
  return rows;
}

// Zero-based positions in the bar, used to find the submenus again. They must follow the order of
// the AppendPopup calls in CreateMainMenu.
enum MenuBarItem { FileMenu, EditMenu, ViewMenu, ToolsMenu, PlayerMenu, HelpMenu };
// Positions in the tools menu, where a separator counts as well. They hold because the six
// submenus come before its first separator.
enum ToolsItem { TerrainMenu, RiverMenu, RoadMenu, EraseMenu, ObstaclesMenu, ObjectsMenu };

} // namespace

// Every item starts as "#"; FillMainMenuTexts later replaces the texts by position, not by id. An
// item added, removed or moved here therefore needs the same change in the row lists there.
std::unique_ptr<CMenu> CreateMainMenu() {
  auto bar = std::make_unique<CMenu>();
  bar->AppendPopup("#", Items({ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, Sep, ExportTexts, ImportTexts,
                               Sep, ID_FILE_MRU_FILE1, Sep, ID_APP_EXIT}));
  bar->AppendPopup("#", Items({ID_EDIT_UNDO, ID_EDIT_REDO, Sep, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, DeleteObject,
                               Sep, ID_EDIT_FIND, FindNext, FindPrevious, Sep, ObjectProperties}));
  bar->AppendPopup("#", Items({ZoomOut, ZoomIn, Sep, ToggleLevel, Sep, ToggleGrid, TogglePassability, ToggleAnimation,
                               ToggleCycling, Sep, ViewMainToolBar, ViewToolsToolBar, ViewStatusBar}));

  auto tools = std::make_unique<CMenu>();
  auto terrain = Range(TerrainBrush1, TerrainBrush1 + 3);
  terrain->AppendMenu(MF_SEPARATOR);
  // Nine consecutive ids; with the four brushes before and the rock item after, the menu takes 14
  // texts.
  for (unsigned id = TerrainDirt; id <= TerrainDirt + 8; ++id)
    terrain->AppendMenu(MF_STRING, id, "#");
  terrain->AppendMenu(MF_STRING, TerrainRock, "#");
  tools->AppendPopup("#", std::move(terrain));
  tools->AppendPopup("#", Items({RiverClear, RiverClear + 1, RiverClear + 2, RiverClear + 3, RiverErase}));
  tools->AppendPopup("#", Items({RoadDirt, RoadGravel, RoadCobblestone, RoadErase}));
  tools->AppendPopup("#", Range(EraseBrush1, EraseBrush1 + 3));
  // Twelve mark items, four unmark items and the fill item make 17 texts; the separator takes
  // none.
  auto obstacles = Range(ObstacleMark1, ObstacleMark1 + 11);
  for (unsigned id = ObstacleUnmarkBorder1; id <= ObstacleUnmarkBorder1 + 3; ++id)
    obstacles->AppendMenu(MF_STRING, id, "#");
  obstacles->AppendMenu(MF_SEPARATOR);
  obstacles->AppendMenu(MF_STRING, FillObstacles, "#");
  tools->AppendPopup("#", std::move(obstacles));
  auto objects = Items({ObjectsDirt});
  for (unsigned id = ObjectsSand; id <= ObjectsSand + 7; ++id)
    objects->AppendMenu(MF_STRING, id, "#");
  objects->AppendMenu(MF_STRING, ObjectsAllTerrain, "#");
  for (unsigned id = ObjectsTowns; id <= ObjectsTowns + 3; ++id)
    objects->AppendMenu(MF_STRING, id, "#");
  objects->AppendMenu(MF_STRING, ObjectsTreasures, "#");
  tools->AppendPopup("#", std::move(objects));
  tools->AppendMenu(MF_SEPARATOR);
  tools->AppendMenu(MF_STRING, MapSpecifications, "#");
  tools->AppendMenu(MF_STRING, ValidateMap, "#");
  tools->AppendMenu(MF_SEPARATOR);
  tools->AppendMenu(MF_STRING, Options, "#");
  bar->AppendPopup("#", std::move(tools));

  bar->AppendPopup("#", Range(OwnerNeutral, OwnerNeutral + 8));
  bar->AppendPopup("#", Items({ID_HELP_FINDER, Sep, ID_APP_ABOUT}));
  return bar;
}

// Expects the layout CreateMainMenu builds, since each submenu is fetched by position and used
// without a null check.
void FillMainMenuTexts(CMenu& bar) {
  FillTexts(bar, Rows(751, 756));
  // Eight rows for eight items: 758 to 761 go to New through Save As, 762 and 763 to the text
  // export and import, 764 to the recent file, 765 to Exit.
  FillTexts(*bar.GetSubMenu(FileMenu), Rows(758, 765));
  FillTexts(*bar.GetSubMenu(EditMenu), Rows(767, 776));
  FillTexts(*bar.GetSubMenu(ViewMenu), Rows(778, 787));
  CMenu& tools = *bar.GetSubMenu(ToolsMenu);
  // The obstacles submenu, fifth in the menu, takes the group's last text.
  FillTexts(tools, {789, 790, 791, 792, 797, 793, 794, 795, 796});
  FillTexts(*tools.GetSubMenu(TerrainMenu), Rows(799, 812));
  FillTexts(*tools.GetSubMenu(RiverMenu), Rows(814, 818));
  FillTexts(*tools.GetSubMenu(RoadMenu), Rows(820, 823));
  FillTexts(*tools.GetSubMenu(EraseMenu), Rows(825, 828));
  // These 17 rows lie apart from the other groups, after the help texts.
  FillTexts(*tools.GetSubMenu(ObstaclesMenu), Rows(872, 888));
  FillTexts(*tools.GetSubMenu(ObjectsMenu), Rows(830, 844));
  FillTexts(*bar.GetSubMenu(PlayerMenu), Rows(846, 854));
  FillTexts(*bar.GetSubMenu(HelpMenu), Rows(856, 857));
}
