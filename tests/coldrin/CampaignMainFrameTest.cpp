// The main frame: command prompts and tool tips, menu texts, the status pane of the
// selected region, and the colour-depth refusal.
#include "ColdrinTest.h"
#include "MenuShortcuts.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignEditorApp.h"
#include "CampaignEditor/CampaignMainFrame.h"
#include "platform/gdi/Menu.h"
#include "platform/ui/Text.h"

#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

namespace {

// Checks the campaign editor's frame at two levels: some tests use a bare frame or menu, others
// start the whole application through Start and reach the frame by its main window. The tests
// share the command text table, which SetUp rebuilds before each one with made-up rows numbered by
// position, so an expected prompt shows which row a command read. Modal boxes and file dialogs are
// answered from a script that must be filled before the call that opens them.
class CampaignMainFrameTest : public TColdrinDataTest {
protected:
  void SetUp() override {
    TColdrinDataTest::SetUp();
    std::vector<std::vector<std::string>> rows(24);
    for (unsigned r = 0; r < rows.size(); ++r)
      rows[r] = {"Prompt " + std::to_string(r), "Tip " + std::to_string(r)};
    // A row without a second column: its tool tip must come out empty.
    rows[7] = {"About only"};
    // A tip of 120 characters, long enough that the tool tip test can see it cut to
    // MaxToolTipLength.
    rows[21] = {"Scenario", std::string(120, 't')};
    BuildCampaignCommandTextTable(rows);
  }

  // coldrin started on the demo data as for an embedded document.
  static void Start(TCampaignEditorApp& app) {
    TCampaignDoc::SetNewCampaignDialog(nullptr);
    app.SetModuleFolder(QV_BIN_DIR);
    app.SetArguments({"/Embedding"});
    // A failed ASSERT leaves only this helper, so callers wrap Start in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(app.InitInstance());
  }
};

TEST_F(CampaignMainFrameTest, PromptsAndToolTipsComeFromTheirRows) {
  TCampaignMainFrame frame;
  std::string text = "unchanged";
  // Every id of the recent-file range, both ends included, shares row 11.
  for (unsigned id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id) {
    ASSERT_TRUE(frame.GetMessageString(id, text));
    EXPECT_EQ(text, "Prompt 11");
  }
  text = "unchanged";
  EXPECT_FALSE(frame.GetMessageString(12345, text));
  EXPECT_EQ(text, "unchanged");
  // The string still holds "unchanged" here, so the empty result proves that the call overwrites
  // it.
  ASSERT_TRUE(frame.GetToolTipText(ID_APP_ABOUT, text));
  EXPECT_EQ(text, "");
  ASSERT_TRUE(frame.GetToolTipText(ColdrinCmd::ScenarioProperties, text));
  EXPECT_EQ(text.size(), TCampaignMainFrame::MaxToolTipLength);
  // Each command's prompt is its own row of the table (rows 7 and 21 are set above).
  const std::pair<unsigned, int> rows[] = {
    {AFX_IDS_IDLEMESSAGE, 2}, {ID_FILE_NEW, 3}, {ID_FILE_OPEN, 4}, {ID_FILE_SAVE, 5}, {ID_FILE_SAVE_AS, 6},
    {ID_APP_EXIT, 8}, {ID_HELP_FINDER, 9}, {ID_HELP, 10}, {ColdrinCmd::ReloadScenarioMaps, 18},
    {ColdrinCmd::ExtractScenarioMaps, 19}, {ColdrinCmd::CampaignProperties, 20}, {ColdrinCmd::ExportTexts, 22},
    {ColdrinCmd::ImportTexts, 23}};
  for (const auto& [id, row] : rows) {
    ASSERT_TRUE(frame.GetMessageString(id, text)) << id;
    EXPECT_EQ(text, "Prompt " + std::to_string(row)) << id;
  }
  // SetUp supplied only 24 rows; a shorter list does not shrink the table.
  EXPECT_EQ(CampaignCommandTextTable().size(), 37u);
}

TEST_F(CampaignMainFrameTest, MenusAreNamedFromTheTextTable) {
  std::unique_ptr<CMenu> bar = CreateCampaignMenu();
  FillCampaignMenuTexts(*bar);
  // The extra parentheses keep the comma of the template arguments from splitting the macro's
  // arguments. Menu positions count from 0 and these texts from 1.
  EXPECT_EQ(bar->GetMenuString(0), (CampaignText::Text<11, 1>.c_str()));
  EXPECT_EQ(bar->GetMenuString(2), (CampaignText::Text<11, 3>.c_str()));
  CMenu* file = bar->GetSubMenu(0);
  EXPECT_EQ(file->GetMenuString(0), (CampaignText::Text<12, 1>.c_str()));
  EXPECT_EQ(file->GetMenuItemID(file->GetMenuItemCount() - 1), int(ID_APP_EXIT));
  EXPECT_EQ(file->GetMenuString(file->GetMenuItemCount() - 1), (CampaignText::Text<12, 10>.c_str()));
  EXPECT_EQ(bar->GetSubMenu(1)->GetMenuString(1), (CampaignText::Text<13, 2>.c_str()));
  EXPECT_EQ(bar->GetSubMenu(2)->GetMenuString(2), (CampaignText::Text<14, 2>.c_str()));
  EXPECT_EQ(SharedMnemonics(*bar), std::vector<std::string>{}) << "Alt and a letter choose one item";
}

TEST_F(CampaignMainFrameTest, FewColoursRefuseToRestore) {
  TCampaignMainFrame frame;
  EXPECT_TRUE(frame.AllowRestore(16));
  // Queued only now, because 16 bits must pass without a message box.
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(frame.AllowRestore(8));
  EXPECT_EQ(SeenBoxTexts().back(), (CampaignText::Text<1, 6>.c_str()));
}

TEST_F(CampaignMainFrameTest, TheStatusBarNamesTheSelectedRegion) {
  // Declared before the app and therefore destroyed after it.
  TScopedCurrentFolder keep(GetCurrentFolder());
  TCampaignEditorApp app;
  ASSERT_NO_FATAL_FAILURE(Start(app));
  auto* frame = dynamic_cast<TCampaignMainFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<TCampaignView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetMapWnd(), nullptr);
  TCampaign* campaign = view->GetCampaign();
  ASSERT_NE(campaign, nullptr);
  // Nothing has been selected by the test yet: starting up already names region 0.
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(1), campaign->GetRegionName(0));
  view->SelectScenario(2);
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(1), campaign->GetRegionName(2));
  EXPECT_EQ(frame->GetMenu()->GetMenuString(0), (CampaignText::Text<11, 1>.c_str()));
}

// Every shortcut that a menu item's text names is a key of that item's command
// and of no other: Ctrl+O opens a campaign.
TEST_F(CampaignMainFrameTest, EveryShortcutAMenuItemNamesRunsThatItem) {
  TScopedCurrentFolder keep(GetCurrentFolder());
  TCampaignEditorApp app;
  ASSERT_NO_FATAL_FAILURE(Start(app));
  QMainWindow* window = app.m_pMainWnd->MainWindow();
  const std::vector<TNamedShortcut> named = ShortcutsNamedInMenus(window);
  // Keeps the loop below from passing on an empty or nearly empty list.
  EXPECT_GE(named.size(), 6u);
  for (const TNamedShortcut& item : named) {
    SCOPED_TRACE(item.item);
    ASSERT_FALSE(item.keys.isEmpty()) << "a shortcut no key spells";
    // Comparing with a list of one rejects a missing command, a wrong one and a second one on the
    // same keys.
    EXPECT_EQ(CommandsOfKeys(window, item.keys), std::vector<unsigned>{item.command});
  }
  window->show();
  window->activateWindow();
  // Qt matches shortcuts against the active window, so the key click has to wait for activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  TModalScript::PushFileDialog(std::nullopt);
  QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
  // The scripted answer is used up only if Ctrl+O really opened the file dialog.
  EXPECT_EQ(TModalScript::Pending(), 0u) << "no campaign was asked for";
  app.ExitInstance();
}

// A tool bar button's tip shows the command text table's text as it stands, even
// where it looks like markup.
TEST_F(CampaignMainFrameTest, AToolBarTipShowsItsTextAsItStands) {
  TScopedCurrentFolder keep(GetCurrentFolder());
  TCampaignEditorApp app;
  ASSERT_NO_FATAL_FAILURE(Start(app));
  QToolBar* bar = app.m_pMainWnd->GetToolBar(AFX_IDW_TOOLBAR)->Bar();
  QWidget* button = bar->widgetForAction(bar->actions().front());
  ASSERT_NE(button, nullptr);
  const auto seen = [&] { return ShownToolTip(button, 2, 2); };
  // Read as rich text, these would lose the double space, the tags or the spelled-out entity.
  for (const std::string tip : {"Plain  tip", "<b>New</b> campaign", "Fish &lt; Chips", "Road <A> to <B>"}) {
    SCOPED_TRACE(tip);
    // All 24 rows get the same tip, so it does not matter which row the first button reads. The
    // table changes while the frame is running, so the new tip must show without a restart.
    BuildCampaignCommandTextTable(std::vector<std::vector<std::string>>(24, {"Prompt", tip}));
    EXPECT_EQ(seen(), tip);
    // Takes the old tip away before the next text is tried.
    QToolTip::hideText();
  }
  app.ExitInstance();
}

} // namespace
