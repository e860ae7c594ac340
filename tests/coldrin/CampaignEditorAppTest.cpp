// The application: start-up on the demo data with every table in order, the first
// campaign, a command-line file that fails to load, and the folder of opened files.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignEditorApp.h"
#include "CampaignEditor/CampaignMainFrame.h"
#include "CampaignEditor/CampaignPropsDlg.h"
#include "CampaignEditor/CampaignView.h"
#include "Libraries/ResourceManager/Bitmap816.h"
#include "CampaignEditor/ScenarioPropsGeneralPage.h"
#include "CampaignEditor/ScenarioPropsPages.h"
#include "CampaignEditor/ScenarioPropsSheet.h"
#include "CampaignEditor/StartingBonusDlg.h"
#include "CampaignEditor/StartingOptionsPage.h"
#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/tables/GameTables.h"
#include "platform/gdi/Menu.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Profile.h"
#include "tools/gamedata/CampaignEditorTexts.h"
#include "tools/gamedata/GameTableData.h"
#include "tools/gamedata/HeroTableData.h"
#include "tools/gamedata/TextWriter.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <typeinfo>

namespace {

// Step names in the order the application reports them to its start-up observer. Two tests compare
// the whole list with what they recorded, so a step added, dropped or moved in InitInstance has to
// be added, dropped or moved here too.
const std::vector<std::string> StartUpOrder = {
  "FindProgramFolder",        "StartResourceLibrary",      "LoadCampaignEditorTextTable",
  "LoadCampaignTypeTexts",    "LoadCampaignMusicList",     "LoadCampaignMovieList",
  "LoadPlayerColorNames",     "LoadArtifactTraits",        "LoadCampaignCreatureTraits",
  "LoadSpellTraits",          "LoadPrimarySkillNames",     "LoadSecondarySkillTraits",
  "LoadSkillLevelNames",      "LoadHeroClassTraits",       "LoadHeroTraits",
  "LoadTownTypeTexts",        "LoadCampaignResourceTypeNames",
};

// Fixture shared by the tests below. It records the start-up steps, builds applications on the
// demo data and lays out private program folders. Dialogs are answered by scripts queued in
// TModalScript before the call that opens them, because that call returns once the dialog has
// closed.
class CampaignEditorAppTest : public TColdrinTest {
protected:
  void SetUp() override {
    TColdrinTest::SetUp();
    // The observer is static while the lambda holds this fixture's pointer, so TearDown has to
    // take it off again before the fixture is gone.
    TCampaignEditorApp::SetStartUpObserver([this](const char* step) { steps.push_back(step); });
    // A callback left by an earlier test would answer File New in its place. With null, File New
    // opens the real dialog, which a test then answers through TModalScript::PushDialog.
    TCampaignDoc::SetNewCampaignDialog(nullptr);
  }
  void TearDown() override {
    // Taken off before the base class tears down: an application started later would otherwise
    // push its step names into a vector that no longer exists.
    TCampaignEditorApp::SetStartUpObserver(nullptr);
    TColdrinTest::TearDown();
  }
  // Builds an application without starting it. The caller runs InitInstance itself and can change
  // the settings first, as OpeningACampaignMakesItsFolderCurrent does with the module folder.
  std::unique_ptr<TCampaignEditorApp> Start(std::vector<std::string> arguments) {
    auto app = std::make_unique<TCampaignEditorApp>();
    app->SetModuleFolder(QV_BIN_DIR);
    // Put in front, so the caller's arguments keep their order behind it: Start({bad}) passes
    // "/Embedding" and then the file.
    arguments.insert(arguments.begin(), "/Embedding");  // no splash
    app->SetArguments(std::move(arguments));
    return app;
  }
  // Gives null when the template holds no document or one of another class. Tests ask again after
  // a campaign is created or opened instead of relying on an earlier pointer.
  static TCampaignDoc* Document(TCampaignEditorApp& app) {
    return dynamic_cast<TCampaignDoc*>(app.GetDocTemplate()->GetOnlyDocument());
  }

  // A program folder whose data are the demo archives with these loose files beside them.
  std::string ProgramWith(const std::string& name, const std::map<std::string, std::string>& files) {
    // The slash at the end is part of the result: callers append "Data/..." or "Maps" directly,
    // and the folder the application reports is compared with this exact string. Each call within
    // a test needs a name of its own, since create_symlink throws when the link is already there.
    const std::string program = temp.File(name) + "/";
    std::filesystem::create_directories(program + "Data");
    // The archives are linked, not copied. Removing an entry from the new folder removes the link
    // and leaves the demo file where it is.
    for (const auto& entry : std::filesystem::directory_iterator(QV_BIN_DIR "/Data"))
      std::filesystem::create_symlink(entry.path(), program + "Data/" + entry.path().filename().string());
    // Names in files must differ from those of the linked entries, because opening a link for
    // writing writes to the demo file behind it. Binary mode keeps line ends as given, which the
    // case with bare line feeds depends on.
    for (const auto& [file, text] : files)
      std::ofstream(program + "Data/" + file, std::ios::binary) << text;
    return program;
  }

  // Built with the folder that is current before SetUp runs. Starting the application and opening
  // campaigns both move the process's current folder, which outlives a single test.
  TScopedCurrentFolder keep{GetCurrentFolder()};
  // Filled by the observer in SetUp. Each test gets a new fixture, so it starts empty, but a
  // second InitInstance within one test appends to it.
  std::vector<std::string> steps;
};

TEST_F(CampaignEditorAppTest, StartsOnTheDemoDataWithEveryTableInOrder) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  // The streamed message is evaluated when the expectation fails, and then there is at least one
  // text, so front() is not called on an empty list.
  EXPECT_TRUE(SeenBoxTexts().empty()) << SeenBoxTexts().front();
  EXPECT_EQ(steps, StartUpOrder);
  EXPECT_TRUE(app->IsShellRegistrationWanted());
  EXPECT_EQ(app->m_pszAppName, "Quorvane Campaign Editor");
  ASSERT_NE(app->m_pMainWnd, nullptr);
  EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
  auto* frame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
  ASSERT_TRUE(frame && frame->MainWindow());
  EXPECT_TRUE(frame->MainWindow()->acceptDrops()) << "a campaign file dropped on the window opens";
  TCampaignDoc* doc = Document(*app);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetCampaign(), nullptr);
  // Type 1 and edition 2 are what a start without a file gives. Tests that open or create
  // something else use other values, so that this first campaign can't pass for the result.
  EXPECT_EQ(doc->GetCampaign()->GetType(), 1);
  EXPECT_EQ(doc->GetEditionIndex(), 2);
  std::string filter;
  app->GetDocTemplate()->GetDocString(filter, CSingleDocTemplate::filterName);
  EXPECT_EQ(filter, "Quorvane Campaigns");
}

// The window opens showing the whole region map; a window the user has sized keeps
// its size when another campaign opens.
TEST_F(CampaignEditorAppTest, TheWindowOpensShowingTheWholeRegionMap) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  auto* view = dynamic_cast<TCampaignView*>(app->m_pMainWnd->GetActiveView());
  ASSERT_NE(view, nullptr);
  // Lets the resize and layout events still in the queue run before the sizes are read. The same
  // is needed after the later resize.
  QApplication::processEvents();
  const CSize map = TCampaignMapWnd::GetDefaultSize();
  EXPECT_EQ(view->GetWidget()->size(), QSize(map.cx, map.cy));
  EXPECT_EQ(view->GetMapWnd()->GetWidget()->size(), QSize(map.cx, map.cy));
  QMainWindow* window = app->m_pMainWnd->MainWindow();
  // Chosen smaller than the map, so the last expectation can tell a window that kept its size from
  // one that grew back to show the whole map.
  window->resize(300, 200);
  // Queued before the command, because the New dialog opens and closes inside ExecuteCommand.
  // Pending() at zero afterwards shows that the dialog did open and used up this script.
  TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
  app->m_pMainWnd->ExecuteCommand(ID_FILE_NEW);
  EXPECT_EQ(TModalScript::Pending(), 0u);
  QApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(300, 200));
  EXPECT_LT(view->GetWidget()->height(), map.cy);
}

// The recent-file list is coldrin's own, apart from vexmere's: read from its profile
// at start-up, four files long, written back four long at the end.
TEST_F(CampaignEditorAppTest, KeepsFourRecentFilesInItsOwnProfile) {
  // The profile has to be filled before InitInstance, which reads the recent files from it.
  TProfile profile("Varnhollow", "Quorvane Campaign Editor");
  // One entry more than the list holds: c1 to c4 are expected in the list and c5 is dropped.
  for (int i = 1; i <= 5; ++i)
    profile.WriteString("Recent File List", "File" + std::to_string(i), "/campaigns/c" + std::to_string(i) + ".ztc");
  TProfile("Varnhollow", "Quorvane Map Editor").WriteString("Recent File List", "File1", "/maps/m.ztm");
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  const CRecentFileList* list = app->GetRecentFileList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetSize(), 4u);
  EXPECT_EQ((*list)[0], "/campaigns/c1.ztc");
  EXPECT_EQ((*list)[3], "/campaigns/c4.ztc");
  // The new path goes to the front and the list stays at four: c1, c2, c3, c4 becomes new, c1, c2,
  // c3. That is why File4 is c3 after the exit.
  app->AddToRecentFileList("/campaigns/new.ztc");
  ASSERT_EQ(list->GetSize(), 4u);
  // The profile is read back after this call, since the list is written at exit.
  app->ExitInstance();
  EXPECT_EQ(profile.GetString("Recent File List", "File1"), "/campaigns/new.ztc");
  EXPECT_EQ(profile.GetString("Recent File List", "File4"), "/campaigns/c3.ztc");
  EXPECT_EQ(TProfile("Varnhollow", "Quorvane Map Editor").GetString("Recent File List", "File1"), "/maps/m.ztm");
  // Nothing but the recent files: coldrin keeps no settings and no layout.
  std::ifstream ini(profile.FileName());
  std::vector<std::string> sections;
  for (std::string line; std::getline(ini, line);)
    if (!line.empty() && line[0] == '[')
      sections.push_back(line);
  // The section name is compared as it is stored in the file, with its blanks written as %20.
  // Comparing the whole vector also fails when any further section is present.
  EXPECT_EQ(sections, std::vector<std::string>{"[Recent%20File%20List]"});
}

// coldrin draws no sprites: it opens only the picture archives and starts without
// the sprite archives that vexmere needs.
TEST_F(CampaignEditorAppTest, StartsWithoutTheSpriteArchives) {
  const std::string program = ProgramWith("pictures only", {});
  // Removes the links in this test's own folder. The assertion on remove makes sure both were
  // there, so the start below really runs without them.
  for (const char* archive : {"ztsprite.lod", "ztkx_spr.lod"})
    ASSERT_TRUE(std::filesystem::remove(program + "Data/" + archive)) << archive;
  TCampaignEditorApp app;
  app.SetModuleFolder(program);
  app.SetArguments({"/Embedding"});
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(SeenBoxTexts().empty()) << SeenBoxTexts().front();
  // The same order as in a start with all archives: no step is skipped or added because the sprite
  // archives are absent.
  EXPECT_EQ(steps, StartUpOrder);
  ASSERT_NE(Document(app), nullptr);
  EXPECT_NE(Document(app)->GetCampaign(), nullptr);
  app.ExitInstance();
}

TEST_F(CampaignEditorAppTest, CommandLineFileThatFailsLeavesANewCampaign) {
  const std::string bad = temp.File("broken.ztc");
  // Two bytes that can't be read as a campaign. The file exists, so it is the loading that fails
  // and not the search for it.
  WriteBytes(bad, {'x', 'y'});
  auto app = Start({bad});
  // Has to be queued before InitInstance, because the file on the command line is opened during
  // the start and the box appears there. The start is still expected to succeed.
  TModalScript::PushMessageBox(IDOK);
  ASSERT_TRUE(app->InitInstance());
  ASSERT_EQ(SeenBoxTexts().size(), 1u);
  EXPECT_EQ(SeenBoxTexts()[0], "The campaign file could not be loaded.");
  TCampaignDoc* doc = Document(*app);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetCampaign(), nullptr);
  EXPECT_EQ(doc->GetCampaign()->GetType(), 1);
}

TEST_F(CampaignEditorAppTest, OpeningACampaignMakesItsFolderCurrent) {
  std::filesystem::create_directories(temp.Path() / "elsewhere");
  const std::string path = temp.File("elsewhere/saved.ztc");
  // Type 3 and edition 1 differ from the type 1 and edition 2 of the start-up campaign, so the
  // checks after OpenDocumentFile show that the file's values took their place.
  WriteBytes(path, WriteCampaignBytes(TCampaign(3), 1));
  const std::string program = ProgramWith("program", {});
  // ProgramWith makes just the Data folder. Maps has to exist before the start, since the first
  // campaign makes it current.
  std::filesystem::create_directories(program + "Maps");
  auto app = Start({});
  // Replaces the module folder that Start has set; this works because the application has not been
  // started yet.
  app->SetModuleFolder(program);
  ASSERT_TRUE(app->InitInstance());
  EXPECT_EQ(GetCurrentFolder(), program + "Maps/") << "a run's first campaign starts in the program's maps folder";
  ASSERT_NE(app->OpenDocumentFile(path), nullptr);
  EXPECT_EQ(GetCurrentFolder(), temp.File("elsewhere") + "/");
  EXPECT_EQ(Document(*app)->GetCampaign()->GetType(), 3);
  EXPECT_EQ(Document(*app)->GetEditionIndex(), 1);
  // A later new campaign keeps that folder: only a run's first one starts in "Maps".
  TCampaignDoc::SetNewCampaignDialog([](CWnd*, int& edition, int& type) {
    // The callback stands in for the dialog: it writes the choice through its two references and
    // returns true for OK. It stays installed until the next test's SetUp clears it.
    edition = 2;
    type = 5;
    return true;
  });
  EXPECT_TRUE(app->m_pMainWnd->ExecuteCommand(ID_FILE_NEW));
  EXPECT_EQ(Document(*app)->GetCampaign()->GetType(), 5);
  EXPECT_EQ(GetCurrentFolder(), temp.File("elsewhere") + "/");
}

// Every command that a menu item, tool bar button or key offers reaches a handler:
// a command nobody handles is shown disabled and does nothing.
TEST_F(CampaignEditorAppTest, EveryOfferedCommandReachesAHandler) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  CFrameWnd* frame = app->m_pMainWnd;
  ASSERT_NE(frame, nullptr);
  std::vector<unsigned> offered;
  const CMenu* bar = frame->GetMenu();
  ASSERT_NE(bar, nullptr);
  // Walks the menu bar one level deep and gathers the command of every item that is no separator.
  // Entries of the bar without a popup are passed over.
  for (int pop = 0; pop < bar->GetMenuItemCount(); ++pop)
    if (const CMenu* popup = bar->GetSubMenu(pop))
      for (int pos = 0; pos < popup->GetMenuItemCount(); ++pos)
        if (!popup->IsSeparator(pos))
          offered.push_back(static_cast<unsigned>(popup->GetMenuItemID(pos)));
  ASSERT_NE(frame->GetToolBar(AFX_IDW_TOOLBAR), nullptr);
  // An id of 0 on the tool bar marks an entry without a command, so it is left out.
  for (unsigned id : frame->GetToolBar(AFX_IDW_TOOLBAR)->GetButtons())
    if (id != 0)
      offered.push_back(id);
  // The keys: Ctrl+R, Ctrl+E, Ctrl+Enter, Enter and F1.
  offered.insert(offered.end(), {32771u, 32772u, 32774u, 32773u, ID_HELP});
  // A lower bound on the commands gathered, the five keys included and duplicates counted. Without
  // it, a menu or tool bar that came up empty would leave the loop below little to check and the
  // test would still pass.
  EXPECT_GE(offered.size(), 21u);
  for (unsigned id : offered) {
    if (id == ID_FILE_MRU_FILE1)
      continue;  // enabled only while the recent-file list has an entry
    // The enabled state is optional. When it was not set the command counts as enabled, so the
    // expectation fails just for a command that is explicitly disabled.
    const CCmdUI ui = frame->QueryCommand(id);
    EXPECT_TRUE(ui.enabled.value_or(true)) << "command " << id << " has no handler";
  }
}

// Enter opens the selected scenario's sheet and Ctrl+Enter the campaign's
// properties, from the main keys and the number pad alike, wherever the focus is.
TEST_F(CampaignEditorAppTest, BothEnterKeysReachScenarioAndCampaignProperties) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  auto* frame = dynamic_cast<TCampaignMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<TCampaignView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetMapWnd(), nullptr);
  // Qt tells the main Enter key from the one on the number pad by both key code and modifier, so
  // each pairing is listed by itself. With two places for the focus, the four cases make eight
  // runs.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* what;
  } cases[] = {
      {Qt::Key_Return, Qt::NoModifier, "Enter: the scenario"},
      {Qt::Key_Enter, Qt::KeypadModifier, "pad Enter: the scenario"},
      {Qt::Key_Return, Qt::ControlModifier, "Ctrl+Enter: the campaign"},
      {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl+pad Enter: the campaign"},
  };
  for (bool mapFocused : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(mapFocused ? "the region map has the focus" : "the main window has the focus");
      std::string opened;
      // Runs while the key event is being handled. Since d is a reference to a polymorphic class,
      // typeid gives the class of the dialog that really opened. Cancel closes it without changing
      // the campaign for the next run.
      TModalScript::PushDialog([&opened](CDialog& d) {
        opened = typeid(d).name();
        d.PressButton(IDCANCEL);
      });
      frame->MainWindow()->activateWindow();
      // Key events depend on the active window, and activation is asynchronous, so the test waits
      // for it before it sends anything.
      ASSERT_TRUE(QTest::qWaitForWindowActive(frame->MainWindow()));
      QWidget* target = mapFocused ? view->GetMapWnd()->GetWidget() : frame->MainWindow();
      // Takes the focus from whatever held it in the run before; otherwise the run for the main
      // window could still have the focus on the map.
      if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
      if (mapFocused)
        target->setFocus();
      QTest::keyClick(target, c.key, c.modifiers);
      QApplication::processEvents();
      const char* expected = (c.modifiers & Qt::ControlModifier) ? typeid(TCampaignPropsDlg).name()
                                                                 : typeid(TScenarioPropsSheet).name();
      // Ends the test at once: a script that no dialog used would stay queued and answer the
      // dialog of the next case.
      ASSERT_FALSE(opened.empty()) << "no dialog opened";
      EXPECT_EQ(opened, expected);
    }
}

// The scenario sheet opened by the command marks the campaign modified only when OK
// takes a change: an untouched OK, or Cancel after a change, leaves it as saved.
TEST_F(CampaignEditorAppTest, TheScenarioSheetMarksTheCampaignModifiedOnlyForAChangeTaken) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  CFrameWnd* frame = app->m_pMainWnd;
  TCampaignDoc& doc = *Document(*app);
  // The order matters, because all cases work on the same campaign. The two that must leave region
  // colour 0 come first; the last one stores 5 for good.
  const struct {
    const char* what;
    bool change;
    int button;
    bool modified;
  } cases[] = {{"untouched OK", false, IDOK, false}, {"Cancel after a change", true, IDCANCEL, false},
               {"OK after a change", true, IDOK, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts as if the campaign had just been saved, so the flag read after the command
    // can come from that command alone.
    doc.SetModifiedFlag(false);
    TModalScript::PushDialog([&](CDialog& d) {
      auto& sheet = static_cast<CPropertySheet&>(d);
      if (c.change) {
        // FindItem turns the value 5 into a list position for SetCurSel. The test then sends the
        // selection-change notification itself, so that the page handles the choice as one made by
        // a user.
        auto* colour = sheet.GetPage(0)->GetDlgItemAs<CComboBox>(TScenarioPropsGeneralPage::IdColour);
        colour->SetCurSel(FindItem(*colour, 5));
        sheet.GetPage(0)->OnChildNotify(TScenarioPropsGeneralPage::IdColour, TNotifyInfo{CBN_SELCHANGE});
      }
      sheet.PressButton(c.button);
    });
    frame->ExecuteCommand(ColdrinCmd::ScenarioProperties);
    EXPECT_EQ(doc.IsModified(), c.modified);
    // Checks the data as well as the flag: after a cancelled change the colour must still be 0,
    // and after OK it must be 5.
    EXPECT_EQ(doc.GetCampaign()->GetScenario(0).GetRegionColour(), c.modified ? 5 : 0);
  }
}

// A right click on a region selects it, and the context menu's one command opens the
// sheet of that scenario.
TEST_F(CampaignEditorAppTest, TheRegionMapsContextMenuOpensTheScenarioClicked) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  auto* view = dynamic_cast<TCampaignView*>(app->m_pMainWnd->GetActiveView());
  ASSERT_NE(view, nullptr);
  TCampaignMapWnd* wnd = view->GetMapWnd();
  // A client point inside the region of slot 1 as the map is laid out at start-up. The assertion
  // on the selected slot confirms this before the menu is used.
  const CPoint centre1{225, 94};
  wnd->OnRButtonDown(0, centre1);
  ASSERT_EQ(wnd->GetSelectedSlot(), 1);
  // Queued together with the sheet's script, because both are used inside OnContextMenu: the menu
  // choice opens the sheet. Pending() at zero shows that neither was left over.
  TModalScript::PushPopupMenu(ColdrinCmd::ScenarioProperties);
  TModalScript::PushDialog([&](CDialog& d) {
    auto& sheet = static_cast<CPropertySheet&>(d);
    auto* colour = sheet.GetPage(0)->GetDlgItemAs<CComboBox>(TScenarioPropsGeneralPage::IdColour);
    colour->SetCurSel(FindItem(*colour, 5));
    sheet.GetPage(0)->OnChildNotify(TScenarioPropsGeneralPage::IdColour, TNotifyInfo{CBN_SELCHANGE});
    sheet.PressButton(IDOK);
  });
  wnd->OnContextMenu(centre1);
  EXPECT_EQ(TModalScript::Pending(), 0u);
  EXPECT_EQ(Document(*app)->GetCampaign()->GetScenario(1).GetRegionColour(), 5);
  EXPECT_EQ(Document(*app)->GetCampaign()->GetScenario(0).GetRegionColour(), 0);
}

TEST_F(CampaignEditorAppTest, HelpContentsAndF1AskForTheHelpContents) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  for (unsigned id : {ID_HELP_FINDER, ID_HELP}) {
    // Leaves a request other than 0 behind, so the 0 expected below has to come from the command
    // and not from the round before.
    ShowContextHelp(321);
    EXPECT_TRUE(app->m_pMainWnd->ExecuteCommand(id)) << id;
    EXPECT_EQ(LastHelpRequest(), 0u) << id;
  }
}

TEST_F(CampaignEditorAppTest, AboutBoxShowsTheVersionFromTheTextTable) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  // The expectations run inside OnAppAbout, while the box and its controls exist. The button press
  // at the end closes the box and lets that call return.
  TModalScript::PushDialog([](CDialog& d) {
    EXPECT_EQ(d.GetWindowText(), "About the Campaign Editor");
    EXPECT_EQ(d.GetDlgItem(TCampaignAboutDlg::IdVersion)->GetWindowText(), "Version 1.0");
    EXPECT_EQ(d.GetDlgItem(IDOK)->GetWindowText(), "OK");
    d.PressButton(IDOK);
  });
  app->OnAppAbout();
}

// The tool tip under a mouse that rests on a region names the scenario as it is
// after a command given by the keys: a reload, the scenario's sheet.
TEST_F(CampaignEditorAppTest, TheToolTipUnderARestingMouseFollowsTheCampaign) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  CFrameWnd* frame = app->m_pMainWnd;
  auto* view = dynamic_cast<TCampaignView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  TCampaignMapWnd* wnd = view->GetMapWnd();
  TCampaign& campaign = *Document(*app)->GetCampaign();
  // Slot 1's map is known by the bare name "one.ztm", so a folder has to be current in which the
  // reload can find it.
  TScopedCurrentFolder here(temp.Path().string());
  // The map with the old title is set directly in the campaign. The file with the new title is
  // written within the case, just before the reload command, so "New title" can appear only if the
  // file was read again.
  campaign.SetScenarioMap(1, DemoScenarioMap("one.ztm", "Old title"));
  const std::string chosen = WriteMapFile("zero.ztm", "Chosen");
  const CPoint centre0{79, 89}, centre1{225, 94};
  // The expected texts are put together here, before any case has run. That is possible because
  // they consist of the title to come and the region's name, which the commands leave alone.
  const struct {
    const char* what;
    CPoint at;
    std::function<void()> act;
    std::string expected;
  } cases[] = {
      {"reload", centre1,
       [&] {
         WriteMapFile("one.ztm", "New title");
         frame->ExecuteCommand(ColdrinCmd::ReloadScenarioMaps);
       },
       "New title - " + campaign.GetRegionName(1)},
      {"scenario sheet", centre0,
       [&] {
         TModalScript::PushDialog([&](CDialog& d) {
           auto& sheet = static_cast<CPropertySheet&>(d);
           // Queued from inside the sheet's script, right before the click on the choose button
           // that opens the file dialog.
           TModalScript::PushFileDialog(chosen);
           sheet.GetPage(0)->GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdChoose)->Click();
           sheet.PressButton(IDOK);
         });
         frame->ExecuteCommand(ColdrinCmd::ScenarioProperties);
       },
       "Chosen - " + campaign.GetRegionName(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The mouse is placed on the region before the command and not moved afterwards. The tip
    // therefore has to be made from the campaign as it is when asked for, not from what the last
    // mouse move found.
    wnd->OnMouseMove(0, c.at);
    c.act();
    // Asks for a tip the way Qt does for a resting mouse, with the point given both in the
    // widget's and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, QPoint(c.at.x, c.at.y), wnd->GetWidget()->mapToGlobal(QPoint(c.at.x, c.at.y)));
    QApplication::sendEvent(wnd->GetWidget(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), c.expected);
    // Clears the text, so that a tip left from this case can't satisfy the next one.
    QToolTip::hideText();
  }
  EXPECT_TRUE(SeenBoxTexts().empty()) << SeenBoxTexts().front();
}

// A new campaign of another type, or the new campaign that follows a file that fails
// to open, starts on its first region whatever region of the last campaign was
// selected or under the mouse; its last region is opened by a double click, gets a
// map and loses it again through the sheet, and is drawn and named as it is now.
TEST_F(CampaignEditorAppTest, TheRegionMapFollowsEachNewCampaignType) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  CFrameWnd* frame = app->m_pMainWnd;
  auto* mainFrame = dynamic_cast<TCampaignMainFrame*>(frame);
  auto* view = dynamic_cast<TCampaignView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  TCampaignMapWnd* wnd = view->GetMapWnd();
  TScopedCurrentFolder here(temp.Path().string());
  const std::string chosen = WriteMapFile("zero.ztm", "Chosen");
  // Finds a client point that the map window itself assigns to the given slot. It goes through the
  // box of the region's selected picture row by row and returns the first point that is visible
  // and hits the slot, since a pixel in that box may belong to no region or to another one. The
  // result is (-1, -1) when there is none, and it holds just for the present campaign and scroll
  // position.
  auto pointIn = [&](int slot) {
    TCampaign* campaign = Document(*app)->GetCampaign();
    const TCampaignRegionInfo& region = GetCampaignTypeInfo(campaign->GetType()).regions[std::size_t(slot)];
    ResourceManager::TResourcePtr<ResourceManager::Bitmap816> shape(
        ResourceManager::GetBitmap816(region.SelectedPicture(0).c_str()));
    for (int py = 0; py < shape->GetHeight(); ++py)
      for (int px = 0; px < shape->GetWidth(); ++px) {
        // From map to client coordinates: with a region at x 100, picture column 5 and a
        // horizontal scroll of 20, the point lies at 100 + 5 - 20 = 85.
        const CPoint p(region.x + px - wnd->GetScrollPos(SB_HORZ), region.y + py - wnd->GetScrollPos(SB_VERT));
        if (wnd->GetClientRect().PtInRect(p) && wnd->HitTestRegion(p) == slot)
          return p;
      }
    return CPoint(-1, -1);
  };
  frame->MainWindow()->show();
  // A large window brings more of the map into the client area, which pointIn needs, as it accepts
  // visible points alone.
  frame->MainWindow()->resize(1000, 1000);
  QApplication::processEvents();
  // Goes from a type with many regions to one with fewer and back, with 19 used twice, so a slot
  // number kept from the campaign before would show up as wrong or out of range.
  for (int type : {19, 1, 13, 19, 3}) {
    SCOPED_TRACE(type);
    TCampaignDoc::SetNewCampaignDialog([type](CWnd*, int& edition, int& t) {
      edition = 2;
      t = type;
      return true;
    });
    // The round before has changed the campaign. With the flag cleared File New has no changes to
    // ask about, and no message box is scripted here.
    Document(*app)->SetModifiedFlag(false);
    frame->ExecuteCommand(ID_FILE_NEW);
    TCampaign* campaign = Document(*app)->GetCampaign();
    ASSERT_NE(campaign, nullptr);
    ASSERT_EQ(campaign->GetType(), type);
    EXPECT_EQ(wnd->GetSelectedSlot(), 0);
    // The slot count, one past the last slot, stands for no region under the mouse. It differs
    // between types, so the value has to be set anew for each campaign.
    EXPECT_EQ(wnd->GetHoveredSlot(), campaign->GetSlotCount());
    EXPECT_EQ(mainFrame->GetStatusBar()->GetPaneText(1), campaign->GetRegionName(0));
    const int last = campaign->GetSlotCount() - 1;
    const CPoint p = pointIn(last);
    ASSERT_NE(p.x, -1);
    // Leaves both the hovered and the selected slot on the last region, which is the state that
    // the next round's new campaign has to reset.
    wnd->OnMouseMove(0, p);
    wnd->OnLButtonDown(0, p);
    EXPECT_EQ(wnd->GetSelectedSlot(), last);
    EXPECT_EQ(mainFrame->GetStatusBar()->GetPaneText(1), campaign->GetRegionName(last));
    // A double click opens the sheet: a map is chosen, OK.
    TModalScript::PushDialog([&](CDialog& d) {
      auto& sheet = static_cast<CPropertySheet&>(d);
      TModalScript::PushFileDialog(chosen);
      sheet.GetPage(0)->GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdChoose)->Click();
      sheet.PressButton(IDOK);
    });
    wnd->OnLButtonDblClk(0, p);
    EXPECT_TRUE(campaign->GetScenario(last).HasMap());
    EXPECT_EQ(wnd->ToolTipText(last), "Chosen - " + campaign->GetRegionName(last));
    // Selects the first region, so that the last one is drawn unselected. The pixel read below
    // then depends on whether its scenario has a map and not on the selection.
    wnd->OnLButtonDown(0, pointIn(0));
    // Draws into the surface at once, without waiting for a paint event, so the pixel read next
    // shows the present state.
    wnd->Compose(wnd->GetClientRect());
    const std::uint16_t available = wnd->GetSurface().GetRow(p.y)[p.x];
    // Remove it again through the scenario properties command.
    wnd->OnLButtonDown(0, p);
    // The properties command works on the selected scenario, which is why the last region was
    // clicked again just before.
    TModalScript::PushDialog([&](CDialog& d) {
      auto& sheet = static_cast<CPropertySheet&>(d);
      sheet.GetPage(0)->GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdRemove)->Click();
      sheet.PressButton(IDOK);
    });
    frame->ExecuteCommand(ColdrinCmd::ScenarioProperties);
    EXPECT_FALSE(campaign->GetScenario(last).HasMap());
    wnd->OnLButtonDown(0, pointIn(0));
    wnd->Compose(wnd->GetClientRect());
    // The same point, again unselected, must have another colour now that the map is gone. An
    // equal value would mean that the region is still drawn as one with a map.
    EXPECT_NE(wnd->GetSurface().GetRow(p.y)[p.x], available);
    EXPECT_EQ(wnd->ToolTipText(last), campaign->GetRegionName(last));
  }
  EXPECT_TRUE(SeenBoxTexts().empty()) << SeenBoxTexts().front();
  TCampaignDoc::SetNewCampaignDialog(nullptr);
  // Open a type-19 file, select its last slot, then a broken file.
  const std::string good = temp.File("big.ztc");
  WriteBytes(good, WriteCampaignBytes(TCampaign(19), 2));
  Document(*app)->SetModifiedFlag(false);
  ASSERT_NE(app->OpenDocumentFile(good), nullptr);
  ASSERT_EQ(Document(*app)->GetCampaign()->GetType(), 19);
  // Taken while the type 19 campaign is shown and kept for later use: the same point is clicked
  // again after the type has changed.
  const CPoint p = pointIn(11);
  wnd->OnMouseMove(0, p);
  wnd->OnLButtonDown(0, p);
  EXPECT_EQ(wnd->GetSelectedSlot(), 11);
  const std::string bad = temp.File("broken.ztc");
  WriteBytes(bad, {'x', 'y'});
  TModalScript::PushMessageBox(IDOK);
  // The returned pointer is not looked at; what counts is the state left behind. The load fails
  // inside this call, so the box had to be scripted before it.
  app->OpenDocumentFile(bad);
  QApplication::processEvents();
  TCampaign* campaign = Document(*app)->GetCampaign();
  ASSERT_NE(campaign, nullptr);
  EXPECT_EQ(campaign->GetType(), 1);
  EXPECT_EQ(wnd->GetSelectedSlot(), 0);
  EXPECT_EQ(wnd->GetHoveredSlot(), campaign->GetSlotCount());
  EXPECT_EQ(mainFrame->GetStatusBar()->GetPaneText(1), campaign->GetRegionName(0));
  // Where slot 11 was: this type has no such slot.
  wnd->OnMouseMove(0, p);
  wnd->OnLButtonDown(0, p);
  // The point may lie on some region of the new type or on none, so the test asks for valid slot
  // numbers and not for a certain one. The hovered slot may also equal the slot count, meaning no
  // region, hence the + 1 in the next check. The status bar must agree with whatever is selected.
  EXPECT_LT(wnd->GetSelectedSlot(), campaign->GetSlotCount());
  EXPECT_LT(wnd->GetHoveredSlot(), campaign->GetSlotCount() + 1);
  EXPECT_EQ(mainFrame->GetStatusBar()->GetPaneText(1), campaign->GetRegionName(wnd->GetSelectedSlot()));
}

// File New through the real dialog, then the campaign properties: the type and
// edition chosen, and what the properties dialog stored and raised, come back from
// the saved file; an untouched OK before and after changes nothing.
TEST_F(CampaignEditorAppTest, ANewCampaignsTypeEditionAndPropertiesSurviveSaveAndReopen) {
  auto app = Start({});
  ASSERT_TRUE(app->InitInstance());
  CFrameWnd* frame = app->m_pMainWnd;
  TScopedCurrentFolder here(temp.Path().string());
  // The two cases take both ways out of the New dialog, a double click on the type and the OK
  // button, and both editions.
  struct TCase {
    int edition, type;
    bool doubleClick;
  } cases[] = {{1, 13, true}, {2, 20, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.type);
    TModalScript::PushDialog([&](CDialog& d) {
      // Edition 2 needs no click, as the dialog opens with it chosen. The second case relies on
      // that, and the assertion on GetEditionIndex would show if it changed.
      if (c.edition == 1)
        d.GetDlgItemAs<CButton>(TNewCampaignDlg::IdEdition1)->Click();
      auto* list = d.GetDlgItemAs<CListBox>(TNewCampaignDlg::IdTypeList);
      list->SetCurSel(FindItem(*list, c.type));
      if (c.doubleClick)
        d.OnChildNotify(TNewCampaignDlg::IdTypeList, TNotifyInfo{LBN_DBLCLK});
      else
        d.PressButton(IDOK);
    });
    Document(*app)->SetModifiedFlag(false);
    frame->ExecuteCommand(ID_FILE_NEW);
    TCampaignDoc* doc = Document(*app);
    ASSERT_EQ(doc->GetCampaign()->GetType(), c.type);
    ASSERT_EQ(doc->GetEditionIndex(), c.edition);
    // An OK without any change must not mark the new campaign as modified, although the dialog has
    // passed all its fields through its controls.
    TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
    frame->ExecuteCommand(ColdrinCmd::CampaignProperties);
    EXPECT_FALSE(doc->IsModified());
    // Set inside the next dialog script, as the value behind the last entry of the music list. The
    // test thus needs no knowledge of how the list is ordered, and compares the value after
    // reopening.
    int music = -1;
    TModalScript::PushDialog([&](CDialog& d) {
      d.GetDlgItem(TCampaignPropsDlg::IdName)->SetWindowText("Name " + std::to_string(c.type));
      // The edit control holds its line break as carriage return and line feed, while the campaign
      // keeps a line feed alone. The reopened description is therefore expected as "One\nTwo".
      d.GetDlgItem(TCampaignPropsDlg::IdDescription)->SetWindowText("One\r\nTwo");
      d.GetDlgItemAs<CButton>(TCampaignPropsDlg::IdOptionFlag)->Click();
      auto* list = d.GetDlgItemAs<CComboBox>(TCampaignPropsDlg::IdMusic);
      list->SetCurSel(list->GetCount() - 1);
      music = ItemData(*list, list->GetCount() - 1);
      // Raises the first case from edition 1 to 2 and leaves the second as it is, so the reopened
      // file has edition 2 in both.
      d.GetDlgItemAs<CButton>(TCampaignPropsDlg::IdEdition2)->Click();
      d.PressButton(IDOK);
    });
    frame->ExecuteCommand(ColdrinCmd::CampaignProperties);
    EXPECT_TRUE(doc->IsModified());
    const std::string path = temp.File("new" + std::to_string(c.type) + ".ztc");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    // Fetched again after the file was opened, so that the checks read the document the
    // application now holds.
    doc = Document(*app);
    const TCampaign& read = *doc->GetCampaign();
    EXPECT_EQ(doc->GetEditionIndex(), 2);
    EXPECT_EQ(read.GetType(), c.type);
    EXPECT_EQ(read.GetName(), "Name " + std::to_string(c.type));
    EXPECT_EQ(read.GetDescription(), "One\nTwo");
    EXPECT_EQ(read.GetOptionFlag(), 1);
    EXPECT_EQ(read.GetMusic(), music);
    TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
    frame->ExecuteCommand(ColdrinCmd::CampaignProperties);
    EXPECT_FALSE(doc->IsModified());
  }
  EXPECT_TRUE(SeenBoxTexts().empty());
}

// coldrin's own lists given as loose files beside the demo archives: one a line short,
// or with line feeds alone, ends the start-up with the fatal box and no window; extra
// lines, quotes and trailing tabs are read as the text resources' rules say.
TEST_F(CampaignEditorAppTest, ShortListsEndTheStartUpAndLongerOnesAreRead) {
  // Joins exactly count lines, each with the line end after it, the last one too. The resize cuts
  // a longer list and fills a shorter one with empty lines, so join(music, 48) gives the first 48
  // entries and a count above the size adds blank lines at the end.
  auto join = [](std::vector<std::string> lines, std::size_t count, const char* end = "\r\n") {
    lines.resize(count);
    std::string text;
    for (const std::string& line : lines)
      text += line + end;
    return text;
  };
  const std::vector<std::string> ui(gamedata::CampaignEditorTextRows,
                                    gamedata::CampaignEditorTextRows + gamedata::CampaignEditorTextRowCount);
  const auto types = gamedata::CampaignTypeTextLines();
  const auto movies = gamedata::CampaignMovieLines();
  auto music = gamedata::CampaignMusicLines();
  // One loose file for each case, with whether the application is expected to start on it. The
  // music list appears three times: 48 lines are too few, a 49th line without its line end does
  // not count either, and a list with an extra line in front is accepted.
  struct TCase {
    const char* file;
    std::string text;
    bool starts;
  } cases[] = {
      {"ZCmpEdtr.txt", join(ui, ui.size() - 1), false},
      {"ZCmpEdtr.txt", join(ui, ui.size(), "\n"), false},
      {"camptext.txt", join(types, types.size() - 1), false},
      {"CmpMovie.txt", join(movies, 100), false},
      {"ZCmpMus.txt", join(music, 48), false},
      {"ZCmpMus.txt", join(music, 48) + music[48], false},
      {"restypes.txt", join({"a", "b", "c", "d", "e", "f"}, 6), false},
      {"ZCmpMus.txt", "\"Rain \"\"Night\"\"\"\t\r\n" + join(music, 50), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file + std::to_string(c.text.size()));
    // Since c refers into the array, the difference of the addresses is the case's index. It gives
    // each case a folder of its own, as several cases replace the same file and links can't be
    // made twice in one folder.
    const std::string program = ProgramWith("program" + std::to_string(&c - cases), {{c.file, c.text}});
    // The box texts add up over the whole test. The count before the start is kept, and that many
    // texts are cut off afterwards, which leaves those of this case.
    const std::size_t seen = SeenBoxTexts().size();
    if (!c.starts)
      TModalScript::PushMessageBox(IDOK);
    TCampaignEditorApp app;
    app.SetModuleFolder(program);
    app.SetArguments({"/Embedding"});
    EXPECT_EQ(app.InitInstance(), c.starts);
    std::vector<std::string> boxes = SeenBoxTexts();
    boxes.erase(boxes.begin(), boxes.begin() + std::ptrdiff_t(seen));
    if (c.starts) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(CampaignMusic[0].name, "Rain \"Night\"");
      EXPECT_EQ(CampaignMusic[48].name, music[47]);
      ASSERT_NE(Document(app), nullptr);
      Document(app)->SetModifiedFlag(false);
    } else {
      // A failed start must leave no main window and must have shown exactly one box. ExitInstance
      // is still called after it, as after a good start.
      EXPECT_EQ(app.m_pMainWnd, nullptr);
      EXPECT_EQ(boxes, std::vector<std::string>{"Fatal run-time error!"});
    }
    app.ExitInstance();
  }
}

// Game tables whose names hold printf conversions, a lone "%", a line feed or
// thousands of characters, and whose numbers lie far outside any range or are empty,
// start coldrin without a word. The names are shown, listed and written into bonus
// descriptions as they stand (never read as formats), and a campaign built on them
// through the dialogs saves, reopens and round-trips its texts unchanged.
TEST_F(CampaignEditorAppTest, OddNamesAndNumbersInTheGameTablesAreShownAsTheyStand) {
  // Returns a table's text with some cells of one row replaced. The text is read with the resource
  // library's own spreadsheet reader and joined again. An unknown row throws through at(), while a
  // row that is too short grows: setting column 7 in a row of three cells makes it eight cells
  // long, the new ones empty.
  auto edit = [](const std::string& text, std::size_t row, const std::map<std::size_t, std::string>& cells) {
    const ResourceManager::TSpreadsheetResource table("table", text.data(), text.size());
    std::vector<std::vector<std::string>> rows;
    for (const auto& cellsOfRow : table.GetRows())
      rows.emplace_back(cellsOfRow.begin(), cellsOfRow.end());
    for (const auto& [column, value] : cells) {
      if (rows.at(row).size() <= column)
        rows[row].resize(column + 1);
      rows[row][column] = value;
    }
    return gamedata::JoinRows(rows);
  };
  const std::string spell = "%s%n", scroll = "Scroll %d", special = "%", skill = "%n%n%n";
  const std::string hero = "Ka%sel\nof the %", plural = std::string(3000, 'W') + "%s";
  const std::string region = "%s%n " + std::string(2000, 'R');
  // Both lie outside the 32-bit int range: the first far above 2147483647, the second one below
  // the smallest value, -2147483648.
  const std::string huge = "99999999999", below = "-2147483649";
  std::vector<std::string> typeTexts = gamedata::CampaignTypeTextLines();
  // Finds the first region of type 1 by its present name, not by a fixed line. The assertion has
  // to come before the write, since the end iterator can't be written through.
  const auto firstRegion =
      std::find(typeTexts.begin() + 21, typeTexts.end(), GetCampaignTypeInfo(1).regions[0].name);
  ASSERT_NE(firstRegion, typeTexts.end());
  *firstRegion = region;
  auto creatures = gamedata::CampaignCreatureRows();
  creatures[4][1] = plural;  // creature 2
  // Fills columns 2 to 22 in turn: even columns are emptied and odd ones get the huge number, so
  // both kinds of odd input meet in one row.
  for (std::size_t c = 2; c <= 22; ++c)
    creatures[4][c] = c % 2 ? huge : "";
  // The first number given to edit is a row of the file, not an id. For creatures, artifacts,
  // heroes and secondary skills the row is the id plus 2: row 9 is hero 7, row 8 artifact 6, row 6
  // skill 4. Spell 15 stands in row 23. The ids used further down depend on these rows. The
  // artifact file is edited twice, the inner call's result being the outer call's input.
  const std::string program = ProgramWith(
      "odd", {{"sptraits.txt", edit(gamedata::SpellTraitsFile(), 23, {{0, spell}, {2, below}, {7, huge}, {16, ""}})},
              {"artraits.txt", edit(edit(gamedata::ArtifactTraitsFile(), 3, {{0, scroll}, {1, huge}}), 8,
                                    {{0, special}, {1, below}})},
              {"crtraits.txt", gamedata::JoinRows(creatures)},
              {"hotraits.txt", edit(gamedata::HeroTraitsFile(), 9, {{0, hero}, {1, below}, {2, huge}, {4, ""}})},
              {"sstraits.txt", edit(gamedata::SecondarySkillTraitsFile(), 6, {{0, skill}})},
              {"camptext.txt", gamedata::JoinLines(typeTexts)}});
  {
    TCampaignEditorApp app;
    app.SetModuleFolder(program);
    app.SetArguments({"/Embedding"});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(SeenBoxTexts().empty()) << SeenBoxTexts().front();
    TCampaignDoc& doc = *Document(app);
    auto* view = dynamic_cast<TCampaignView*>(app.m_pMainWnd->GetActiveView());
    ASSERT_NE(view, nullptr);
    TScopedCurrentFolder here(temp.Path().string());
    const std::string map = WriteMapFile("odd.ztm", "Odd map");

    // Slot 0 gets the map and three bonuses for player 0 (heroes 5 "Vessa" and 7).
    std::vector<std::string> listed, crossoverCreatures;
    TModalScript::PushDialog([&](CDialog& d) {
      auto& sheet = static_cast<CPropertySheet&>(d);
      TModalScript::PushFileDialog(map);
      sheet.GetPage(0)->GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdChoose)->Click();
      // The page is made active before its controls are used, and the same is done for page 3
      // below.
      sheet.SetActivePage(4);
      auto& page = static_cast<TScenarioPropsStartingOptionsPage&>(*sheet.GetPage(4));
      // Adds one bonus through the nested dialog. It queues the script first and then clicks Add,
      // which opens the dialog and returns after its OK. The kind picks both the radio button and
      // the child page, thingId is the combo box on that page, and a null count leaves the count
      // field alone.
      auto add = [&](int kind, int heroId, int thingId, int thing, const char* count) {
        TModalScript::PushDialog([=](CDialog& dd) {
          auto& dialog = static_cast<TEditStartingBonusDlg&>(dd);
          dialog.GetDlgItemAs<CButton>(TEditStartingBonusDlg::RadioIds[kind])->Click();
          CDialog& child = dialog.Child(kind);
          SelectItem(*child.GetDlgItemAs<CComboBox>(TStartingHeroBonusDlg::IdHero), heroId);
          SelectItem(*child.GetDlgItemAs<CComboBox>(thingId), thing);
          if (count)
            child.GetDlgItem(1488)->SetWindowText(count);
          dd.PressButton(IDOK);
        });
        page.Option(0).GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
      };
      // Kinds 0, 1 and 4 give a spell, creatures and a spell scroll. Hero id -3 is the entry shown
      // as "Any hero", and "4" is the number of creatures. The expected texts below are in the
      // same order as these calls.
      add(0, 7, 1429, 15, nullptr);
      add(1, 5, 1537, 2, "4");
      add(4, -3, 1429, 15, nullptr);
      auto* list = page.Option(0).GetDlgItemAs<CListBox>(TScenarioOptionsBonusDlg::IdList);
      for (int i = 0; i < list->GetCount(); ++i)
        listed.push_back(list->GetText(i));
      sheet.SetActivePage(3);
      // Gathers every entry whose data is creature 2. The comparison with a list of one text
      // checks the name and also that the creature is listed once.
      auto* names = sheet.GetPage(3)->GetDlgItemAs<CListBox>(TScenarioPropsCrossoverPage::IdCreatures);
      for (int i = 0; i < names->GetCount(); ++i)
        if (ItemData(*names, i) == 2)
          crossoverCreatures.push_back(names->GetText(i));
      sheet.PressButton(IDOK);
    });
    app.m_pMainWnd->ExecuteCommand(ColdrinCmd::ScenarioProperties);
    EXPECT_EQ(listed, (std::vector<std::string>{spell + " spell for " + hero, "4 " + plural + " for Vessa",
                                                spell + " " + scroll + " for Any hero"}));
    EXPECT_EQ(crossoverCreatures, std::vector<std::string>{CreatureTraits[2].singular});
    const TCampaignScenario& scenario = doc.GetCampaign()->GetScenario(0);
    // An assertion and not an expectation, because the next line dereferences the map.
    ASSERT_TRUE(scenario.HasMap());
    TGetScenarioStartingBonusNameFunc name(*scenario.GetMap(), 0);
    // Artifacts and secondary skills are not added through the dialog, so their descriptions are
    // made directly. Skill levels count from 1 and the names from 0: level 2 reads
    // SkillLevelNames[1].
    EXPECT_EQ(name(TScenarioBonusArtifact(7, 6)), special + " for " + hero);
    EXPECT_EQ(name(TScenarioBonusSecondarySkill(5, 4, 2)), SkillLevelNames[1] + " " + skill + " for Vessa");

    // The region map and the status bar name the region as it stands.
    TCampaignMapWnd* wnd = view->GetMapWnd();
    // The tip's full text would have 2015 characters: 10 for "Odd map - " and 2005 for the region.
    // The window cuts it at its limit, while the status bar keeps the whole name.
    EXPECT_EQ(wnd->ToolTipText(0), ("Odd map - " + region).substr(0, TCampaignMapWnd::ToolTipLimit));
    EXPECT_EQ(dynamic_cast<TCampaignMainFrame*>(app.m_pMainWnd)->GetStatusBar()->GetPaneText(1), region);
    // No result is compared. The call makes sure that drawing the map with these names comes to
    // its end.
    wnd->Compose(wnd->GetClientRect());

    // Save and reopen, then the texts out and back in: nothing changes.
    TCampaignDoc reopened;
    const std::string saved = temp.File("odd.ztc");
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    ASSERT_TRUE(reopened.OnOpenDocument(saved));
    // Serialising both campaigns to bytes compares all that the file format stores. The same bytes
    // serve again after the import, to show that exporting and importing the texts changed
    // nothing.
    const std::vector<char> bytes = WriteCampaignBytes(*doc.GetCampaign(), 2);
    EXPECT_TRUE(WriteCampaignBytes(*reopened.GetCampaign(), reopened.GetEditionIndex()) == bytes);
    const std::string texts = temp.File("odd.txt");
    TModalScript::PushFileDialog(texts);
    doc.OnExportTexts();
    const std::vector<char> exported = ReadBytes(texts);
    // The title and region line is searched for with line ends on both sides, so it must fill a
    // line by itself and not be cut short.
    EXPECT_NE(std::string(exported.begin(), exported.end()).find("\r\nOdd map - " + region + "\r\n"), std::string::npos);
    TModalScript::PushFileDialog(texts);
    TModalScript::PushMessageBox(IDOK);
    doc.OnImportTexts();
    EXPECT_TRUE(WriteCampaignBytes(*doc.GetCampaign(), 2) == bytes);
    // The one box allowed in this test is the one scripted for the import. A warning about the odd
    // tables, at the start or while saving, would raise the count.
    ASSERT_EQ(SeenBoxTexts().size(), 1u);
    doc.SetModifiedFlag(false);
    app.ExitInstance();
  }
  // The demo tables back for whatever runs next in this process.
  auto demo = Start({});
  ASSERT_TRUE(demo->InitInstance());
  demo->ExitInstance();
}

} // namespace

// The game data are found and read beside the program in a folder whose name is any
// bytes: not UTF-8, with a line break, blanks and a dash.
TEST_F(CampaignEditorAppTest, StartsFromAProgramFolderOfAnyBytes) {
  // The name is used as plain bytes from the links up to the start of the application. Converting
  // it to text and back on the way would lose the two bytes that are not UTF-8, and the archives
  // would not be found.
  const std::string program = ProgramWith("program \xFF\x81\n -x", {});
  TCampaignEditorApp app;
  app.SetModuleFolder(program);
  app.SetArguments({"/Embedding"});
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(SeenBoxTexts().empty()) << SeenBoxTexts().front();
  // Compared byte for byte, the slash at the end included.
  EXPECT_EQ(app.GetProgramFolder(), program);
  EXPECT_TRUE(app.IsShellRegistrationWanted());
  ASSERT_NE(Document(app), nullptr);
  Document(app)->SetModifiedFlag(false);
}
