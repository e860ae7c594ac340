// The main frame: menus and command texts from the text tables, the status bar
// panes, and the layout kept in the profile.
#include "EditorTest.h"
#include "MenuShortcuts.h"

#include "Editor/EditorIds.h"
#include "Editor/MainFrame.h"
#include "Editor/MapView.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "platform/gdi/Menu.h"
#include "platform/ui/WinApp.h"

#include <QMainWindow>

namespace {

using namespace EditorCmd;

// The copy into std::string makes EXPECT_EQ compare characters rather than pointers, and lets a
// row text be compared directly with what menus and panes return.
std::string Text(unsigned row) { return EditorTextRow(row).c_str(); }

} // namespace

class MainFrameTest : public TEditorTest {
protected:
  // The base set-up runs first, then the player names are parsed before the texts load. The owner
  // prompts checked below contain these names: Red for OwnerPlayer1, Pink for OwnerPlayer1 + 7.
  void SetUp() override {
    TEditorTest::SetUp();
    ParsePlayerColorNames({"Red", "Blue", "Tan", "Green", "Orange", "Purple", "Teal", "Pink"});
    LoadDemoTexts();
  }
};

TEST_F(MainFrameTest, MenusTakeTheirTextsGroupByGroup) {
  // Creating the menu and filling in its texts are two steps, so the checks below compare ids and
  // texts separately at each position.
  auto bar = CreateMainMenu();
  FillMainMenuTexts(*bar);
  ASSERT_EQ(bar->GetMenuItemCount(), 6);
  // The six top-level captions are consecutive rows, 751 to 756.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(bar->GetMenuString(i), Text(751 + i));

  struct TCase {
    // {3, 0} goes to the fourth menu of the bar and from there to its first submenu; {0} stops at
    // the first menu.
    std::vector<int> path;  // submenu positions from the menu bar
    // Separators count as positions but take no text row. In the first menu, position 0 has row
    // 758 and position 5 has row 762: five positions on but four rows on, because one separator
    // lies between.
    int position;
    unsigned id;
    unsigned row;
  };
  const TCase cases[] = {
      {{0}, 0, ID_FILE_NEW, 758},
      {{0}, 5, ExportTexts, 762},           // after a separator
      {{0}, 8, ID_FILE_MRU_FILE1, 764},
      {{0}, 10, ID_APP_EXIT, 765},
      {{1}, 12, ObjectProperties, 776},
      {{2}, 3, ToggleLevel, 780},
      {{2}, 12, ViewStatusBar, 787},
      {{3, 0}, 5, TerrainDirt, 803},        // after the brushes and a separator
      {{3, 0}, 14, TerrainRock, 812},
      {{3, 1}, 4, RiverErase, 818},
      {{3, 2}, 0, RoadDirt, 820},
      {{3, 3}, 3, EraseBrush1 + 3, 828},
      {{3, 4}, 15, ObstacleUnmarkBorder1 + 3, 887},
      {{3, 4}, 17, FillObstacles, 888},
      {{3, 5}, 9, ObjectsAllTerrain, 839},
      {{3, 5}, 14, ObjectsTreasures, 844},
      {{3}, 7, MapSpecifications, 794},
      {{3}, 10, Options, 796},
      {{4}, 8, OwnerPlayer1 + 7, 854},
      {{5}, 2, ID_APP_ABOUT, 857},
  };
  for (const TCase& c : cases) {
    CMenu* menu = bar.get();
    for (int p : c.path)
      menu = menu->GetSubMenu(p);
    // An ASSERT rather than an EXPECT, since the next checks call through this pointer.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemID(c.position), static_cast<int>(c.id)) << c.row;
    EXPECT_EQ(menu->GetMenuString(c.position), Text(c.row)) << c.row;
  }
  // The Tools menu takes its texts out of order: the obstacles submenu gets the last.
  CMenu* tools = bar->GetSubMenu(3);
  // Position 4 takes row 797 and position 5 goes back to 793. The separator at 6 uses no row, so
  // MapSpecifications at position 7 continues with 794. Inserting a row in this range shifts the
  // texts of the items after it.
  EXPECT_EQ(tools->GetMenuString(4), Text(797));
  EXPECT_EQ(tools->GetMenuString(5), Text(793));
  EXPECT_TRUE(tools->IsSeparator(6));
}

// Alt and a letter choose one item of a menu, not the first of several: no two
// items of the menu bar, of one menu or of the map's context menu share their
// letter.
TEST_F(MainFrameTest, NoTwoItemsOfAMenuShareTheirLetter) {
  auto bar = CreateMainMenu();
  FillMainMenuTexts(*bar);
  // The result lists the clashes, so comparing it with an empty list prints the offending entries
  // when the check fails.
  EXPECT_EQ(SharedMnemonics(*bar), std::vector<std::string>{});
  std::vector<std::string> context;
  // The context menu is checked from its twelve texts, rows 859 to 870, without building a menu; a
  // text added outside this range would escape the check.
  for (unsigned row = 859; row <= 870; ++row)
    context.push_back(Text(row));
  EXPECT_EQ(SharedMnemonics(context), std::vector<std::string>{});
}

TEST_F(MainFrameTest, PromptsAndToolTipsComeFromTheCommandTable) {
  // This reference serves the checks on the full table. After the rebuild further down the table
  // is fetched again through CommandTextTable().
  const TCommandTextTable& table = CommandTextTable();
  EXPECT_EQ(table.size(), 126u + 8u);
  EXPECT_EQ(table.at(ID_FILE_NEW).prompt, "Create a new map");
  EXPECT_EQ(table.at(ID_FILE_NEW).toolTip, "New Map");
  EXPECT_EQ(table.at(AFX_IDS_IDLEMESSAGE).prompt, "Ready");
  // The upper bound is inclusive: each recent-file id has an entry of its own, although the text
  // is the same.
  for (unsigned id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id)
    EXPECT_EQ(table.at(id).prompt, "Open this map") << "all sixteen recent files share a row";
  EXPECT_EQ(table.at(OwnerNeutral).prompt, "New objects belong to no player");
  EXPECT_EQ(table.at(OwnerPlayer1).prompt, "New objects belong to the Red player");
  EXPECT_EQ(table.at(OwnerPlayer1 + 7).prompt, "New objects belong to the Pink player");
  EXPECT_EQ(table.at(OwnerPlayer1 + 7).toolTip, "Owner");
  EXPECT_EQ(table.at(RoadErase).prompt, "Erase roads");
  EXPECT_EQ(table.at(BrushSize1).toolTip, "Brush 1 x 1");

  // Short and damaged tables: missing rows and cells read as empty texts.
  BuildCommandTextTable({{"a"}, {"b"}, {"Ready only"}});
  // The third row supplies the idle message. It has one cell, so the tool tip is empty, and
  // RoadErase, whose row lies past the end, still has an entry for at() to find.
  EXPECT_EQ(CommandTextTable().at(AFX_IDS_IDLEMESSAGE).prompt, "Ready only");
  EXPECT_EQ(CommandTextTable().at(AFX_IDS_IDLEMESSAGE).toolTip, "");
  EXPECT_EQ(CommandTextTable().at(RoadErase).prompt, "");
  // The command table is shared state, so the full texts are put back after the damaged ones.
  LoadDemoTexts();
}

TEST_F(MainFrameTest, FrameShowsPromptsTipsAndPanes) {
  TMainFrame frame;
  TMapView view;
  ASSERT_TRUE(frame.LoadFrame("frame"));
  ASSERT_TRUE(frame.OnCreateClient(&view));
  // Creating the client also makes the frame the place where the view reports its status.
  EXPECT_EQ(view.GetStatusUI(), &frame);
  EXPECT_EQ(frame.GetTitle(), Text(2));
  ASSERT_NE(frame.GetMenu(), nullptr);
  EXPECT_EQ(frame.GetMenu()->GetMenuString(0), Text(751));

  // A recognisable starting value shows whether a failed lookup writes to its output.
  std::string prompt = "unchanged";
  EXPECT_FALSE(frame.GetMessageString(12345, prompt));
  EXPECT_EQ(prompt, "unchanged") << "an id without texts leaves the prompt alone";
  EXPECT_TRUE(frame.GetMessageString(ZoomIn, prompt));
  EXPECT_EQ(prompt, "Show the map larger");
  std::string tip;
  EXPECT_FALSE(frame.GetToolTipText(12345, tip));
  EXPECT_TRUE(frame.GetToolTipText(ZoomIn, tip));
  EXPECT_EQ(tip, "Zoom In");

  // A tool tip is cut to 79 characters.
  std::vector<std::vector<std::string>> rows(114, std::vector<std::string>{"p", std::string(100, 't')});
  // All 114 rows carry the same 100-character tip, so whichever row ZoomIn reads, 21 characters
  // must be cut off.
  BuildCommandTextTable(rows);
  EXPECT_TRUE(frame.GetToolTipText(ZoomIn, tip));
  EXPECT_EQ(tip, std::string(79, 't'));
  LoadDemoTexts();

  CStatusBar* status = frame.GetStatusBar();
  ASSERT_NE(status, nullptr);
  ASSERT_EQ(status->GetPaneCount(), 4);
  unsigned id, style;
  int width;
  // Pane 1 holds the object text, pane 2 the owner and pane 3 the position. GetPaneInfo fills all
  // three outputs, but the width is what matters here.
  status->GetPaneInfo(1, id, style, width);
  EXPECT_EQ(width, 0) << "the object pane starts hidden";
  frame.ShowObjectPane();
  status->GetPaneInfo(1, id, style, width);
  EXPECT_EQ(width, frame.GetObjectPaneWidth());
  // The width is a multiple of the average character width, so it follows the status bar's font
  // instead of being a fixed pixel count.
  EXPECT_EQ(width, 35 * status->GetAverageCharWidth());
  frame.SetObjectText("Windmill");
  EXPECT_EQ(status->GetPaneText(1), "Windmill");
  frame.HideObjectPane();
  // Hiding the pane clears its text too, so "Windmill" does not come back when the pane is next
  // shown.
  EXPECT_EQ(status->GetPaneText(1), "");

  // Owner numbers start at 0, so 2 is the third player. Both -1 and the out-of-range 99 give the
  // neutral text of row 31.
  frame.SetOwnerText(-1);
  EXPECT_EQ(status->GetPaneText(2), Text(31));
  frame.SetOwnerText(2);
  EXPECT_EQ(status->GetPaneText(2), PlayerLabels[2]);
  frame.SetOwnerText(99);
  EXPECT_EQ(status->GetPaneText(2), Text(31)) << "an owner out of range is no player";
  frame.SetPositionText(5, 7, true);
  // The last part is the level counted from 1: true gives 2 and false gives 1, while x and y are
  // shown as passed.
  EXPECT_EQ(status->GetPaneText(3), "5x7x2");
  frame.SetPositionText(143, 0, false);
  EXPECT_EQ(status->GetPaneText(3), "143x0x1");
  status->GetPaneInfo(3, id, style, width);
  // The pane must have room for three digits in both coordinates, or long positions would be cut
  // off.
  EXPECT_GE(width, status->GetTextExtent("143x143x2"));

  ASSERT_NE(frame.GetToolBar(MainToolBarId), nullptr);
  EXPECT_EQ(frame.GetToolBar(ToolsToolBarId)->GetButtons().size(), 21u);
  // The bars' captions, shown when a bar floats, and the main bar's buttons in order
  // (0 a separator).
  EXPECT_EQ(frame.GetToolBar(MainToolBarId)->GetWindowText(), Text(153));
  EXPECT_EQ(frame.GetToolBar(ToolsToolBarId)->GetWindowText(), Text(154));
  const std::vector<unsigned> mainButtons = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                             ID_EDIT_PASTE, 0, ID_EDIT_UNDO, ID_EDIT_REDO, 0, DeleteObject,
                                             ObjectProperties, 0, ZoomOut, ZoomIn, 0, ToggleLevel, ToggleGrid,
                                             TogglePassability};
  EXPECT_EQ(frame.GetToolBar(MainToolBarId)->GetButtons(), mainButtons);
}

TEST_F(MainFrameTest, LayoutIsSavedInSectionLayoutAndRestoredOnce) {
  // The frames are not handed the application, yet they keep their layout in its profile. It is
  // therefore set up before the first frame and outlives them all.
  CWinApp app("test");
  app.SetRegistryKey("Varnhollow");
  app.SetProfileName("Quorvane Map Editor");
  TWindowPlacement stored;
  stored.normalPosition = CRect(40, 30, 640, 480);
  stored.showCmd = SW_SHOWNORMAL;
  {
    TMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame("frame"));
    // Activation comes before the changes, because it is the step that restores a stored layout
    // and could otherwise replace the geometry set next. OnDestroyFrame then writes the changed
    // layout.
    frame.ActivateFrame();
    frame.MainWindow()->setGeometry(40, 30, 600, 450);
    frame.GetToolBar(ToolsToolBarId)->ShowWindow(SW_HIDE);
    frame.OnDestroyFrame();
  }
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(app.GetProfileBinary("Layout", "WindowPlacement", bytes));
  EXPECT_EQ(bytes.size(), TWindowPlacement::Size);
  ASSERT_TRUE(app.GetProfileBinary("Layout", "ControlBars", bytes));

  TMainFrame again;
  ASSERT_TRUE(again.LoadFrame("frame"));
  again.ActivateFrame();
  EXPECT_EQ(again.MainWindow()->geometry().width(), 600);
  EXPECT_EQ(again.MainWindow()->geometry().height(), 450);
  // isVisibleTo asks whether the bar itself is hidden, whatever the state of the window around it.
  EXPECT_FALSE(again.GetToolBar(ToolsToolBarId)->GetWidget()->isVisibleTo(again.MainWindow()))
      << "the hidden tool bar stays hidden";
  // Only the first activation restores.
  again.MainWindow()->resize(500, 400);
  // A second restore would bring the width back from 500 to the stored 600.
  again.ActivateFrame();
  EXPECT_EQ(again.MainWindow()->geometry().width(), 500);
}

TEST_F(MainFrameTest, StoredShowStateAppliesOnlyToANormalStartAndNeverHidesTheFrame) {
  CWinApp app("test");
  app.SetRegistryKey("Varnhollow");
  app.SetProfileName("Quorvane Map Editor");
  struct TCase {
    // The first value is the show state written to the profile, the second the one passed to
    // ActivateFrame.
    int stored, start;
    bool visible, minimised, maximised;
  };
  // A stored maximised state wins over a normal start, but a minimised start wins over a stored
  // normal state. A minimised window still counts as visible in Qt, hence true in both columns of
  // the second case.
  const TCase cases[] = {
      {SW_SHOWMAXIMIZED, SW_SHOWNORMAL, true, false, true},
      {SW_SHOWNORMAL, SW_SHOWMINIMIZED, true, true, false},
      // A damaged or hand-edited profile must not leave the editor without a window.
      {SW_HIDE, SW_SHOWNORMAL, true, false, false},
      {SW_HIDE, -1, true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", start " << c.start);
    TWindowPlacement stored;
    stored.normalPosition = CRect(40, 30, 640, 480);
    stored.showCmd = c.stored;
    // The record is written before the frame exists and replaces that of the previous case, so
    // each case starts from its own stored state.
    ASSERT_TRUE(app.WriteProfileBinary("Layout", "WindowPlacement", stored.ToBytes()));
    TMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame("frame"));
    frame.ActivateFrame(c.start);
    EXPECT_EQ(frame.MainWindow()->isVisible(), c.visible);
    EXPECT_EQ(frame.MainWindow()->isMinimized(), c.minimised);
    EXPECT_EQ(frame.MainWindow()->isMaximized(), c.maximised);
  }
}

// The status bar is one of the frame's bars: hidden at exit, it starts hidden. A
// record of tool bars alone, as earlier runs stored it, still restores them.
TEST_F(MainFrameTest, HiddenStatusBarStaysHiddenAndToolBarsOnlyRecordsStillRestore) {
  CWinApp app("test");
  app.SetRegistryKey("Varnhollow");
  app.SetProfileName("Quorvane Map Editor");
  std::vector<std::uint8_t> toolBarsOnly;
  {
    TMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame("frame"));
    frame.ActivateFrame();
    frame.GetToolBar(ToolsToolBarId)->ShowWindow(SW_HIDE);
    // Qt's saveState covers tool bars and dock widgets but not the status bar, which makes this a
    // record of tool bars alone. It is taken after the tools bar is hidden, so that restoring it
    // has a visible effect. The 1 is the version number, which restoreState must be given again to
    // accept the data.
    QByteArray state = frame.MainWindow()->saveState(1);
    toolBarsOnly.assign(state.begin(), state.end());
    ASSERT_TRUE(frame.ExecuteCommand(ID_VIEW_STATUS_BAR));
    EXPECT_EQ(frame.QueryCommand(ID_VIEW_STATUS_BAR).checked, 0);
    frame.OnDestroyFrame();
  }
  // The order matters: the first pass reads the record that OnDestroyFrame wrote, and the second
  // overwrites it.
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "tool bars only" : "as saved");
    if (older) {
      ASSERT_TRUE(app.WriteProfileBinary("Layout", "ControlBars", toolBarsOnly));
    }
    TMainFrame again;
    ASSERT_TRUE(again.LoadFrame("frame"));
    again.ActivateFrame();
    // The older record says nothing about the status bar, so it starts shown; the full record
    // keeps it hidden. The tool bars come out the same in both passes.
    EXPECT_EQ(again.QueryCommand(ID_VIEW_STATUS_BAR).checked, older ? 1 : 0);
    EXPECT_EQ(again.QueryCommand(ViewToolsToolBar).checked, 0);
    EXPECT_EQ(again.QueryCommand(ViewMainToolBar).checked, 1);
  }
}

