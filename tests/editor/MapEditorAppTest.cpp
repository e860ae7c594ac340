// The application: start-up on the demo data and with a resource missing, the
// settings in the profile, idle work and the view commands.
#include "EditorTest.h"
#include "ScopedLocale.h"

#include "Editor/AboutDlg.h"
#include "Editor/EditorIds.h"
#include "Editor/EditorSettings.h"
#include "Editor/MainFrame.h"
#include "Editor/MapDoc.h"
#include "Editor/MapEditorApp.h"
#include "Editor/MapView.h"
#include "Editor/OptionsDlg.h"
#include "Libraries/ResourceManager/LodFile.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/Generator.h"
#include "model/MapObjects.h"
#include "model/TownTraits.h"
#include "platform/gdi/Menu.h"
#include "platform/ui/Profile.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/EditorTexts.h"
#include "tools/gamedata/LodWriter.h"
#include "tools/gamedata/Random.h"

#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <array>

#include <filesystem>
#include <fstream>

namespace {

using namespace EditorCmd;

// Step names as the start-up observer reports them, in call order. Tests compare the recorded
// steps with this whole vector, so a step that is added, dropped, repeated or moved fails them and
// this list must change with the start-up code.
const std::vector<std::string> StartUpOrder = {
    "LoadTileSprites",          "LoadMapColors",          "LoadObjectClassTraits",
    "LoadResourceTypeNames",    "LoadPlayerColorNames",   "LoadCreatureTraits",
    "LoadCreatureGeneratorClassNames", "LoadArtifactTraits", "LoadSpellTraits",
    "LoadCreatureBankNames",    "LoadMonolithNames",      "LoadTentColorNames",
    "SeedNextObjectIdentifier", "LoadMineNames",          "LoadGarrisonNames",
    "LoadSecondarySkillTraits", "LoadHeroClassTraits",    "LoadHeroTraits",
    "LoadEditorObjectTypes",    "InitHeroTables",         "LoadTownTypeTexts",
    "LoadCreatureGeneratorNames", "BuildGeneratorLevelNames", "BuildGeneratorAlignmentNames",
    "LoadDirectionNames",
};

// Builds a new profile object for each call. The tests write through one object and read through
// another, so a value has to reach the shared store to be found again. The two strings must match
// the ones the application uses.
TProfile EditorProfile() { return TProfile("Varnhollow", "Quorvane Map Editor"); }

// Follows main window, active view and document, giving null as soon as one link is absent or of
// another type. A dynamic_cast of a null pointer gives null, so an application that did not start
// is handled as well.
TMapDoc* MapDocOf(const TMapEditorApp& app) {
  auto* frame = dynamic_cast<TMainFrame*>(app.m_pMainWnd);
  auto* view = frame ? dynamic_cast<TMapView*>(frame->GetActiveView()) : nullptr;
  return view ? view->GetMapDoc() : nullptr;
}

} // namespace

// Each test begins with default settings and with an observer that records the start-up steps. The
// settings and the observer are reached without an application object, so they outlive the
// TMapEditorApp a test creates and have to be reset around it.
class MapEditorAppTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    // EditorSettings() hands out the one shared settings object, so what an earlier test switched
    // on would still be on here.
    EditorSettings() = TEditorSettings();
    TMapEditorApp::SetStartUpObserver([this](const char* step) { steps.push_back(step); });
  }
  void TearDown() override {
    // The observer is static and its lambda holds this fixture's address. Left in place, the next
    // start-up would push its steps into a destroyed vector.
    TMapEditorApp::SetStartUpObserver(nullptr);
    TEditorTest::TearDown();
  }
  std::string LeaveCrashedAutosaveCopy();
  // Grows with each InitInstance call of a test, so a test that starts the editor more than once
  // must clear it before comparing it with StartUpOrder.
  std::vector<std::string> steps;
};

TEST_F(MapEditorAppTest, StartsOnTheDemoDataWithEveryTableInOrder) {
  // Written before InitInstance, which reads them. Each value differs from its default (0, off, 0
  // and 4), so finding it later proves that it came from the profile. Grid is left out on purpose
  // of the check below that it stays off.
  EditorProfile().WriteInt("Settings", "Zoom", 2);
  EditorProfile().WriteInt("Settings", "Passability", 1);
  EditorProfile().WriteInt("Settings", "Autosave", 7);
  EditorProfile().WriteInt("Settings", "SpecialTileFreq", 3);
  auto app = std::make_unique<TMapEditorApp>();
  // The module folder and the arguments must be set before InitInstance, which looks for the Data
  // folder and handles the command line.
  app->SetModuleFolder(QV_BIN_DIR);
  app->SetArguments({"/Embedding"}); // no splash
  // The object name tables start empty, as in a fresh process.
  ResetObjectNameTables();
  // These tables are global. Names left by an earlier start-up in the same process would satisfy
  // the checks below even if a loader did nothing.
  ResetGeneratorNames();
  ResetTownTypeTraits();
  CreatureGeneratorClassNames.fill(TCreatureGeneratorClassName{});
  // ASSERT ends the test here on failure, because the lines below rely on the main window that a
  // successful start creates.
  ASSERT_TRUE(app->InitInstance());
  EXPECT_TRUE(SeenBoxTexts().empty()) << "no resource is missing: " << (SeenBoxTexts().empty() ? "" : SeenBoxTexts()[0]);
  EXPECT_EQ(steps, StartUpOrder);
  // The names that labels, find patterns and object dialogs show come from the data.
  for (const std::string* name : std::initializer_list<const std::string*>{&CreatureBankNames[0], &MonolithNames[0][0], &MonolithNames[1][0],
                                  &TentColorNames[0], &MineNames[0], &GarrisonNames[0],
                                  &TownTypeTraitsTable()[0].name, &CreatureGeneratorClassNames[0].name,
                                  &OneCreatureGeneratorInfos[0].name, &FourCreatureGeneratorInfos[0].name,
                                  &GeneratorLevelNames[0], &GeneratorAlignmentNames[0]})
    EXPECT_FALSE(name->empty());
  EXPECT_TRUE(app->IsShellRegistrationWanted()) << "the program folder has its Data folder";
  EXPECT_TRUE(app->IsKickThreadStarted());
  EXPECT_EQ(app->m_pszAppName, "Quorvane Map Editor");

  auto* frame = dynamic_cast<TMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(frame->GetMenu()->GetMenuString(0), "&File");
  auto* view = dynamic_cast<TMapView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetZoom(), 2) << "the stored zoom reached the view";
  EXPECT_TRUE(view->IsPassabilityShown());
  // The profile holds no Grid value, so the default of off applies.
  EXPECT_FALSE(view->IsGridShown());
  EXPECT_EQ(TMapDoc::GetAutosaveInterval(), 7u);
  EXPECT_EQ(TMapDoc::GetSpecialTileFrequency(), 3u);
  auto* doc = view->GetMapDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetMap(), nullptr);
  EXPECT_EQ(doc->GetMap()->GetSize(), 72) << "the first map is the default one, without a dialog";

  // Zoom in at 2 is disabled and does nothing; zoom out works down to 0.
  EXPECT_FALSE(frame->ExecuteCommand(ZoomIn));
  // From here the zoom runs 2, 1, 0 and back to 1. That last 1 is the value the profile must hold
  // after ExitInstance.
  EXPECT_TRUE(frame->ExecuteCommand(ZoomOut));
  EXPECT_EQ(EditorSettings().zoom, 1);
  EXPECT_EQ(view->GetZoom(), 1);
  // The state of a command is optional. Each value_or fallback in these checks is a value that
  // fails the check, so a command that reports no state is not mistaken for one with the right
  // state.
  EXPECT_TRUE(frame->QueryCommand(ZoomIn).enabled.value_or(false));
  EXPECT_TRUE(frame->ExecuteCommand(ZoomOut));
  EXPECT_FALSE(frame->QueryCommand(ZoomOut).enabled.value_or(true));
  EXPECT_TRUE(frame->QueryCommand(ZoomIn).enabled.value_or(false));
  EXPECT_TRUE(frame->ExecuteCommand(ZoomIn));
  EXPECT_EQ(view->GetZoom(), 1);
  EXPECT_TRUE(frame->QueryCommand(Options).enabled.value_or(false));
  EXPECT_EQ(frame->QueryCommand(ToggleGrid).checked.value_or(-1), 0);
  EXPECT_TRUE(frame->ExecuteCommand(ToggleGrid));
  EXPECT_TRUE(view->IsGridShown());
  EXPECT_EQ(frame->QueryCommand(ToggleGrid).checked.value_or(0), 1);
  // Each view switch shows its setting as a plain check mark, on and off again.
  const std::pair<unsigned, bool TEditorSettings::*> switches[] = {
      {ToggleAnimation, &TEditorSettings::animation},
      {ToggleCycling, &TEditorSettings::cycling},
      {TogglePassability, &TEditorSettings::passability}};
  for (const auto& [command, setting] : switches) {
    SCOPED_TRACE(command);
    // The loop starts from whatever the setting is now. Passability was stored as 1, so it goes
    // off and then on; the other two go on and then off. Each ends where it began.
    const bool before = EditorSettings().*setting;
    for (bool on : {!before, before}) {
      EXPECT_TRUE(frame->ExecuteCommand(command));
      EXPECT_EQ(EditorSettings().*setting, on);
      EXPECT_EQ(frame->QueryCommand(command).checked.value_or(-1), on ? 1 : 0);
    }
  }

  // The settings are written to the profile here, so the reads below must come after it.
  app->ExitInstance();
  // The fallback -7 is no valid zoom, so a key that was not written shows up as a failure and
  // cannot pass for a stored value.
  EXPECT_EQ(EditorProfile().GetInt("Settings", "Zoom", -7), 1);
  EXPECT_EQ(EditorProfile().GetInt("Settings", "Grid", -7), 1);
  // The interval and the frequency are static in TMapDoc and outlive the application. They go back
  // to the defaults, 0 and 4, so that later tests do not inherit 7 and 3.
  TMapDoc::SetAutosaveInterval(0);
  TMapDoc::SetSpecialTileFrequency(4);
}

// The About box: its caption, texts and OK from the text table, the product version
// completed into its format.
TEST_F(MapEditorAppTest, AboutBoxShowsTheTextTablesTextsAndTheVersion) {
  auto app = std::make_unique<TMapEditorApp>();
  app->SetModuleFolder(QV_BIN_DIR);
  app->SetArguments({"/Embedding"});
  ASSERT_TRUE(app->InitInstance());
  // Queued before the command is sent, because ExecuteCommand does not return until the modal
  // dialog has closed. The handler does the checks while the dialog is open and then presses OK to
  // end it.
  TModalScript::PushDialog([](CDialog& d) {
    EXPECT_EQ(d.GetWindowText(), EditorText::Row<177>.c_str());
    EXPECT_EQ(d.GetDlgItem(CAboutDlg::IdTitle)->GetWindowText(), EditorText::Row<2>.c_str());
    EXPECT_EQ(d.GetDlgItem(CAboutDlg::IdVersion)->GetWindowText(), "Version 1.0");
    EXPECT_EQ(d.GetDlgItem(CAboutDlg::IdNote)->GetWindowText(), EditorText::Row<51>.c_str());
    EXPECT_EQ(d.GetDlgItem(CAboutDlg::IdCopyright)->GetWindowText(), EditorText::Row<3>.c_str());
    EXPECT_EQ(d.GetDlgItem(IDOK)->GetWindowText(), EditorText::Row<157>.c_str());
    d.PressButton(IDOK);
  });
  EXPECT_TRUE(app->m_pMainWnd->ExecuteCommand(ID_APP_ABOUT));
  // Nothing left in the queue proves that the dialog opened and the handler ran. Without this
  // check, an About command that opened no box would skip the expectations inside the handler
  // unnoticed.
  EXPECT_EQ(TModalScript::Pending(), 0u);
  app->ExitInstance();
}

// The recent-file list is the program's own: read from its profile at start-up, four
// files long (a fifth stored entry is not offered), written back four long at the end.
TEST_F(MapEditorAppTest, KeepsFourRecentFilesInItsOwnProfile) {
  TProfile profile = EditorProfile();
  // Stores m1 to m5 under File1 to File5, one more than the list takes, so that the limit of four
  // is put to the test.
  for (int i = 1; i <= 5; ++i)
    profile.WriteString("Recent File List", "File" + std::to_string(i), "/maps/m" + std::to_string(i) + ".ztm");
  TMapEditorApp app;
  app.SetModuleFolder(QV_BIN_DIR);
  app.SetArguments({"/Embedding"});
  ASSERT_TRUE(app.InitInstance());
  const CRecentFileList* list = app.GetRecentFileList();
  ASSERT_NE(list, nullptr);
  // ASSERT guards the index 3 used below.
  ASSERT_EQ(list->GetSize(), 4u);
  EXPECT_EQ((*list)[0], "/maps/m1.ztm");
  EXPECT_EQ((*list)[3], "/maps/m4.ztm");
  // The new file goes to the front and the oldest falls off: m1, m2, m3, m4 becomes new, m1, m2,
  // m3. That is why File4 holds m3 after the exit.
  app.AddToRecentFileList("/maps/new.ztm");
  ASSERT_EQ(list->GetSize(), 4u);
  app.ExitInstance();
  EXPECT_EQ(EditorProfile().GetString("Recent File List", "File1"), "/maps/new.ztm");
  EXPECT_EQ(EditorProfile().GetString("Recent File List", "File4"), "/maps/m3.ztm");
  TMapDoc::SetAutosaveInterval(0);
  TMapDoc::SetSpecialTileFrequency(4);
}

// A session ended as the user ends it, by File Exit or by the window's close box, comes
// back at the next start: window, bars, zoom, grid and the file just saved.
TEST_F(MapEditorAppTest, ASessionClosedByTheUserComesBackAtTheNextStart) {
  // Runs the whole session twice, once for each way of ending it. The second pass also maximises
  // the window, to check that the maximised state and the normal size are kept apart.
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box, maximised" : "File Exit");
    // The profile lives under this folder. Removing it keeps the second pass from finding the
    // window, bars and zoom that the first pass stored, which the toggles below would then
    // reverse.
    std::filesystem::remove_all(temp.File("home"));
    const std::string map = temp.File(closeBox ? "boxed.ztm" : "exited.ztm");
    {
      // The inner block destroys the first application before the second one is created, so the
      // two never exist side by side.
      EditorSettings() = TEditorSettings();
      TMapEditorApp app;
      app.SetModuleFolder(QV_BIN_DIR);
      app.SetArguments({"/Embedding"});
      // The program's own run: start-up, the user's steps inside its message loop, exit.
      QTimer::singleShot(0, [&] {
        // The timer fires once the message loop runs, which is after start-up, so the main window
        // exists by now. The captured locals stay valid because WinMain does not return before the
        // loop has ended.
        CFrameWnd* frame = app.m_pMainWnd;
        // The answer has to be queued before Save As opens its file dialog. The same path is
        // expected at the head of the recent-file list after the second start.
        TModalScript::PushFileDialog(map);
        frame->ExecuteCommand(ID_FILE_SAVE_AS);
        frame->ExecuteCommand(ZoomIn);
        frame->ExecuteCommand(ToggleGrid);
        frame->ExecuteCommand(ViewToolsToolBar);
        frame->ExecuteCommand(ViewStatusBar);
        // Set before the window is maximised, so that 640 by 480 becomes the normal size the next
        // start has to bring back in both passes.
        frame->MainWindow()->setGeometry(60, 70, 640, 480);
        if (closeBox) {
          frame->MainWindow()->showMaximized();
          frame->MainWindow()->close();
        } else {
          frame->ExecuteCommand(ID_APP_EXIT);
        }
      });
      // Blocks until one of the two endings above stops the message loop.
      app.WinMain();
    }
    EditorSettings() = TEditorSettings();  // as a new process starts
    TMapEditorApp app;
    app.SetModuleFolder(QV_BIN_DIR);
    app.SetArguments({"/Embedding"});
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<TMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<TMapView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetZoom(), 1);
    EXPECT_TRUE(view->IsGridShown());
    // These states are compared as optionals. An empty one equals neither 0 nor 1, so a missing
    // check mark fails too.
    EXPECT_EQ(frame->QueryCommand(ViewToolsToolBar).checked, 0);
    EXPECT_EQ(frame->QueryCommand(ViewStatusBar).checked, 0);
    // This bar was not toggled. It shows that the restored state belongs to each bar and that the
    // bars are not simply all hidden.
    EXPECT_EQ(frame->QueryCommand(ViewMainToolBar).checked, 1);
    EXPECT_EQ(frame->MainWindow()->isMaximized(), closeBox);
    // The normal geometry is the size the window returns to when it is no longer maximised, so the
    // same 640 by 480 is expected in both passes.
    EXPECT_EQ(frame->MainWindow()->normalGeometry().size(), QSize(640, 480));
    ASSERT_GE(app.GetRecentFileList()->GetSize(), 1u);
    EXPECT_EQ((*app.GetRecentFileList())[0], map);
    app.ExitInstance();
  }
  TMapDoc::SetAutosaveInterval(0);
  TMapDoc::SetSpecialTileFrequency(4);
}

// An editor ended without closing and left its autosave copy: the copy holds a water
// map with terrain 2 at (3, 4). Beside it, "plain.ztm" holds the untouched water map.
// Returns the title a new map gets.
std::string MapEditorAppTest::LeaveCrashedAutosaveCopy() {
  std::string title;
  const std::string crashed = temp.File("crashed.ztm");
  {
    TMapEditorApp app;
    app.SetModuleFolder(QV_BIN_DIR);
    app.SetArguments({"/Embedding"});
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns a string. The missing document is therefore handled by hand below, with an
    // empty title.
    EXPECT_TRUE(app.InitInstance());
    auto* doc = MapDocOf(app);
    if (!doc)
      return title;
    title = doc->GetTitle();
    // Saved before the tile is changed, so this file keeps the terrain 8 of the water map at (3,
    // 4). The tests tell the two files apart by that one tile.
    EXPECT_TRUE(doc->OnSaveDocument(temp.File("plain.ztm")));
    doc->Checkpoint();
    doc->GetMap()->GetMutableLevel(0).GetMutableTile(3, 4).SetTerrain(2);
    doc->RepaintTiles(0, 3, 4, 1, 1);
    EXPECT_TRUE(doc->OnSaveDocument(crashed));
    doc->SetModifiedFlag(false);
    app.ExitInstance();
  }
  // Put in place only after the editor has ended, because a normal exit deletes the autosave file.
  // copy_file throws if the target already exists, so a second call in one test needs the earlier
  // copy to be gone.
  std::filesystem::copy_file(crashed, TMapDoc::BuildAutosavePath(".ztm"));
  return title;
}

// The next editor is started on a file that does not open. The copy must survive that
// failure and be offered.
TEST_F(MapEditorAppTest, FailedOpenFromTheCommandLineStillOffersTheAutosaveCopy) {
  LeaveCrashedAutosaveCopy();
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // editor tries to open the file.
  std::ofstream(temp.File("broken.ztm"), std::ios::binary) << "not a map";

  // Answers are used up in the order they are queued. The load failure must therefore come first
  // and the offer second, as the check on the second box text confirms.
  TModalScript::PushMessageBox(IDOK);  // the load failure
  TModalScript::PushMessageBox(IDYES); // the offer
  TMapEditorApp app;
  app.SetModuleFolder(QV_BIN_DIR);
  app.SetArguments({"/Embedding", temp.File("broken.ztm")});
  ASSERT_TRUE(app.InitInstance());
  std::vector<std::string> boxes = SeenBoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], EditorText::Row<137>.c_str());
  auto* doc = MapDocOf(app);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetMap(), nullptr);
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(3, 4).GetTerrain(), 2) << "the recovered map";
  // The recovered map counts as unsaved work, although nothing was edited in this session.
  EXPECT_TRUE(doc->IsModified());
  doc->SetModifiedFlag(false);
  app.ExitInstance();
}

// The next editor is started on a good file, as a file manager does: the copy is offered
// before anything can overwrite or delete it. Yes shows the copy as an unsaved new map,
// No the requested file.
TEST_F(MapEditorAppTest, OpenFromTheCommandLineOffersTheAutosaveCopy) {
  // An opened file makes its folder the current one; the temporary folder goes at the end.
  struct TRestoreCurrentFolder {
    // Taken when the object is created. The destructor puts the folder back on each way out of the
    // test, including the early return of a failed ASSERT, and does so before TearDown runs.
    std::filesystem::path old = std::filesystem::current_path();
    ~TRestoreCurrentFolder() { std::filesystem::current_path(old); }
  } restore;
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    // Made anew for each answer, since the normal exit of the pass before has deleted the copy.
    const std::string title = LeaveCrashedAutosaveCopy();
    const std::string autosave = TMapDoc::BuildAutosavePath(".ztm");
    // The list of seen boxes covers the whole test, so the second pass still holds the box of the
    // first. Comparing with the count taken here finds exactly one new box in each pass.
    const std::size_t seenBefore = SeenBoxTexts().size();
    // Queued after the helper has run its own editor, so that the answer is there for the offer
    // made by the editor below.
    TModalScript::PushMessageBox(answer);
    {
      TMapEditorApp app;
      app.SetModuleFolder(QV_BIN_DIR);
      app.SetArguments({"/Embedding", temp.File("plain.ztm")});
      ASSERT_TRUE(app.InitInstance());
      std::vector<std::string> boxes = SeenBoxTexts();
      ASSERT_EQ(boxes.size(), seenBefore + 1);
      EXPECT_EQ(boxes.back(), EditorText::Row<137>.c_str());
      auto* doc = MapDocOf(app);
      ASSERT_NE(doc, nullptr);
      ASSERT_NE(doc->GetMap(), nullptr);
      // Checked for both answers: refusing the offer does not delete the copy at once either.
      EXPECT_TRUE(std::filesystem::exists(autosave)) << "kept until the editor ends";
      if (answer == IDYES) {
        EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(3, 4).GetTerrain(), 2) << "the recovered map";
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetPathName(), "") << "Save asks for a name";
        EXPECT_EQ(doc->GetTitle(), title);
      } else {
        // Terrain 8 is the untouched water of plain.ztm; the copy would show 2 at this tile.
        EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(3, 4).GetTerrain(), 8) << "the requested file";
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->GetPathName(), temp.File("plain.ztm"));
      }
      doc->SetModifiedFlag(false);
      app.ExitInstance();
    }
    EXPECT_FALSE(std::filesystem::exists(autosave)) << "a normal end deletes the copy";
  }
}

TEST_F(MapEditorAppTest, PlayerLabelsTakeTheFormatOfTheTextTable) {
  // A translated text table beside the demo archives: a loose file is read before them.
  const std::string program = temp.File("translated") + "/";
  std::filesystem::create_directories(program + "Data");
  // Only the archives are linked. The new Data folder then holds one loose file, the text table
  // written below.
  for (const char* archive : {"ztsprite.lod", "ztkx_spr.lod", "ztbitmap.lod", "ztkx_bmp.lod"})
    std::filesystem::create_symlink(std::string(QV_BIN_DIR "/Data/") + archive, program + "Data/" + archive);
  {
    // The inner block closes the stream, so the whole table has been flushed to disk before the
    // editor reads it.
    std::ofstream texts(program + "Data/ZEditr.txt", std::ios::binary);
    // Each row is written, even those the test does not look at, because texts are found by their
    // row number. Leaving one out would shift the rows after it.
    for (std::size_t row = 0; row < gamedata::EditorTextRowCount; ++row)
      texts << (row == EditorText::PlayerLabelFormat.Row() ? "Spieler %d: %s" : gamedata::EditorTextRows[row]) << "\r\n";
  }
  {
    TMapEditorApp app;
    app.SetModuleFolder(program);
    app.SetArguments({"/Embedding"});
    ASSERT_TRUE(app.InitInstance());
    // The format takes the player number first and the colour name second. Numbers count from one,
    // so index 0 gives 1 and index 7 gives 8.
    EXPECT_EQ(PlayerLabels[0], "Spieler 1: " + PlayerColorNames[0]);
    EXPECT_EQ(PlayerLabels[7], "Spieler 8: " + PlayerColorNames[7]);
    app.ExitInstance();
  }
}

TEST_F(MapEditorAppTest, MissingResourceEndsTheStartUpWithTheFatalBox) {
  // A program folder whose data lacks the tile sets.
  std::string program = temp.File("program") + "/";
  {
    // The data set is built from the defaults and the text tables alone, so the first start-up
    // step fails when it asks for its first tile sprite.
    gamedata::TDataSet data;
    gamedata::AddResourceDefaults(data);
    gamedata::AddEditorTexts(data);
    gamedata::AddEditorCommandTexts(data);
    data.Write(program + "Data");
  }
  // 17 differs from the default of 0. If the exit saved settings that were never loaded, it would
  // write 0 over this value and the last check would see it.
  EditorProfile().WriteInt("Settings", "Autosave", 17);
  // The resource library's boxes (it looks for the sprite twice), then the fatal error.
  for (int i = 0; i < 3; ++i)
    TModalScript::PushMessageBox(IDOK);
  {
    TMapEditorApp app;
    app.SetModuleFolder(program);
    app.SetArguments({"/Embedding"});
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // ExitInstance is called even though the start failed, so it has to cope with having no main
    // window.
    app.ExitInstance();
  }
  std::vector<std::string> boxes = SeenBoxTexts();
  ASSERT_EQ(boxes.size(), 3u);
  // Stops one short of the end: boxes 0 and 1 come from the library, and the last one, checked
  // after the loop, is the fatal error.
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    EXPECT_NE(boxes[i].find("\"TileDirt.def\""), std::string::npos) << boxes[i];
    // The library's own box: its own title, an OK button and no icon.
    EXPECT_EQ(TModalScript::SeenMessageBoxes()[i].type, unsigned(MB_OK));
    EXPECT_EQ(TModalScript::SeenMessageBoxes()[i].caption, "ResourceManager");
  }
  EXPECT_EQ(boxes.back(), "Fatal run-time error!") << "the loader's failure has no text of its own";
  EXPECT_EQ(TModalScript::SeenMessageBoxes().back().type, MB_OK | MB_ICONSTOP);
  // The name is recorded although the step fails, so the observer is told before the step
  // finishes. No later step follows.
  EXPECT_EQ(steps, std::vector<std::string>{"LoadTileSprites"});
  EXPECT_EQ(EditorProfile().GetInt("Settings", "Autosave", 0), 17) << "settings never read are not overwritten";
}

// The demo archives rewritten as a map maker's installation may hold them: the editor
// finds every table and sprite through both search lists, and where both archives of a
// list hold a name, whatever its letter case, the first archive's member is read.
TEST_F(MapEditorAppTest, StartsOnArchivesOfEveryLayoutReadingTheFirstArchiveOfAList) {
  // One archive member held in memory with its contents unpacked. The flag says how it is to be
  // packed when the archive is written again, so a case can change the packing without touching
  // the data.
  struct TMember {
    std::string name;
    gamedata::TBytes data;
    bool compressed;
  };
  // The order carries meaning. Entries 0 and 1 form the sprite list, 2 and 3 the bitmap list, so
  // the cases reach the second archive of a list as first + 1 with first being 0 or 2.
  const char* const archives[4] = {"ztsprite.lod", "ztkx_spr.lod", "ztbitmap.lod", "ztkx_bmp.lod"};
  using TSet = std::array<std::vector<TMember>, 4>;
  TSet demo;
  for (std::size_t i = 0; i < 4; ++i) {
    ResourceManager::t_lod_file lod;
    ASSERT_EQ(lod.open((std::string(QV_BIN_DIR "/Data/") + archives[i]).c_str(), ResourceManager::t_lod_file::kReadOnly), 0);
    const auto entries = lod.entries();
    for (const ResourceManager::t_lod_entry& entry : entries) {
      // The buffer is sized for the unpacked contents before the read below fills it. A compressed
      // size of zero is taken to mean that the member is stored plain.
      TMember member{ResourceManager::t_lod_file::entry_name(entry), gamedata::TBytes(entry.size), entry.compressed_size != 0};
      ASSERT_TRUE(lod.select_entry(member.name.c_str()));
      ASSERT_EQ(lod.read(member.data.data(), member.data.size()), 0) << member.name;
      demo[i].push_back(std::move(member));
    }
  }
  // Capitals in ASCII, as an installation names its archives' members; the start-up runs
  // under Turkish where the machine has it, whose C library folds "i" its own way.
  auto capitals = [](std::string name) {
    // Plain arithmetic is used because toupper follows the current locale. Here "i", 0x69, becomes
    // 0x49 under any locale, while bytes outside a to z stay as they are.
    for (char& c : name)
      if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    return name;
  };
  // Set after the demo archives have been read and kept to the end of the test, so both layouts
  // are written and started under it.
  TScopedLocale turkish("tr_TR.ISO-8859-9");
  struct TCase {
    // A layout is described by a function that rearranges the set it is given in place.
    const char* what;
    std::function<void(TSet&)> change;
  } cases[] = {
      {"every member in the second archive of its list, named in capitals and compressed",
       [&](TSet& set) {
         for (std::size_t first : {0u, 2u}) {
           for (TMember& m : set[first]) {
             m.name = capitals(m.name);
             m.compressed = true;
           }
           // The members must be appended before the first list is cleared. Afterwards archives 0
           // and 2 are written without a single member, so the editor also has to accept an empty
           // first archive and go on to the second.
           set[first + 1].insert(set[first + 1].end(), set[first].begin(), set[first].end());
           set[first].clear();
         }
       }},
      {"a garbled twin in capitals behind every member",
       [&](TSet& set) {
         // The fixed seed gives the same garbage on each run, so a failure can be repeated.
         gamedata::TRandom random(7);
         for (std::size_t first : {0u, 2u})
           for (const TMember& m : set[first]) {
             // The twin has the same size but random bytes, a name in capitals and the opposite
             // packing. If the editor read the second archive in place of the first, the start-up
             // would work on garbage.
             TMember twin{capitals(m.name), m.data, !m.compressed};
             for (auto& byte : twin.data)
               byte = std::uint8_t(random.Next());
             set[first + 1].push_back(std::move(twin));
           }
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes its own copy. The first one empties two of the archives, which would leave
    // the second case nothing to make twins of.
    TSet set = demo;
    c.change(set);
    // The distance from the start of the array is the case number, so the two cases use the
    // folders layout0 and layout1.
    const std::string program = temp.File("layout" + std::to_string(&c - cases)) + "/";
    std::filesystem::create_directories(program + "Data");
    for (std::size_t i = 0; i < 4; ++i) {
      gamedata::TLodWriter writer;
      for (const TMember& m : set[i])
        writer.Add(m.name, m.data, m.compressed);
      writer.Write(program + "Data/" + archives[i]);
    }
    // The first pass fills the global tables. Without the reset, the second could pass the name
    // check below on old contents.
    ResetObjectNameTables();
    ResetGeneratorNames();
    ResetTownTypeTraits();
    steps.clear();
    const std::size_t seen = SeenBoxTexts().size();
    TMapEditorApp app;
    app.SetModuleFolder(program);
    app.SetArguments({"/Embedding"});
    EXPECT_TRUE(app.InitInstance());
    // The message is evaluated only on failure. The counts differ only if a box was added, so
    // back() has an element to return.
    EXPECT_EQ(SeenBoxTexts().size(), seen) << SeenBoxTexts().back();
    EXPECT_EQ(steps, StartUpOrder);
    EXPECT_FALSE(MineNames[0].empty());
    // InitInstance is checked with EXPECT, so the test goes on after a failed start and there may
    // be no document here.
    if (TMapDoc* doc = MapDocOf(app))
      doc->SetModifiedFlag(false);
    app.ExitInstance();
  }
}

TEST_F(MapEditorAppTest, ProgramFolderWithoutDataFallsBackToTheCurrentFolder) {
  std::string program = temp.File("bare") + "/";
  std::filesystem::create_directories(program);
  std::filesystem::path old = std::filesystem::current_path();
  // The current folder belongs to the whole process and has to be changed before InitInstance,
  // which searches it when the program folder has no Data.
  std::filesystem::current_path(QV_BIN_DIR);
  TMapEditorApp app;
  app.SetModuleFolder(program);
  app.SetArguments({"/Embedding"});
  bool started = app.InitInstance();
  // Put back before the first check, so that no failing expectation leaves later tests in another
  // folder.
  std::filesystem::current_path(old);
  EXPECT_TRUE(started);
  // The counterpart of the first test: shell registration is wanted when the program folder holds
  // the data itself, and not when the data came from the current folder.
  EXPECT_FALSE(app.IsShellRegistrationWanted());
  // The slash is added because path comparison counts a trailing one: "a" and "a/" are different
  // paths.
  EXPECT_EQ(std::filesystem::path(app.GetProgramFolder()), std::filesystem::path(std::string(QV_BIN_DIR) + "/"));
}

TEST_F(MapEditorAppTest, SettingsAreCorrectedOnReadingAndWrittenAsIntegers) {
  struct TCase {
    const char* key;
    int stored;
    int expected;
    // Exactly one of the three member pointers is set in each case and names the field to check.
    // Three are needed because the fields have different types.
    int TEditorSettings::*intField;
    unsigned TEditorSettings::*unsignedField;
    bool TEditorSettings::*boolField;
  };
  // A number out of range gives the default and not the nearest limit: zoom 3 and -1 both give 0,
  // frequency 9 gives 4, autosave 61 gives 0. Limits inside the range are kept, such as autosave
  // 60 and frequency 0. For a switch any non-zero number is on, so Grid 7 reads as 1.
  const TCase cases[] = {
      {"Zoom", 2, 2, &TEditorSettings::zoom, nullptr, nullptr},
      {"Zoom", 3, 0, &TEditorSettings::zoom, nullptr, nullptr},
      {"Zoom", -1, 0, &TEditorSettings::zoom, nullptr, nullptr},
      {"SpecialTileFreq", 9, 4, nullptr, &TEditorSettings::specialTileFreq, nullptr},
      {"SpecialTileFreq", 0, 0, nullptr, &TEditorSettings::specialTileFreq, nullptr},
      {"Autosave", 61, 0, nullptr, &TEditorSettings::autosave, nullptr},
      {"Autosave", -5, 0, nullptr, &TEditorSettings::autosave, nullptr},
      {"Autosave", 60, 60, nullptr, &TEditorSettings::autosave, nullptr},
      {"Grid", 7, 1, nullptr, nullptr, &TEditorSettings::grid},
      {"Cycling", 0, 0, nullptr, nullptr, &TEditorSettings::cycling},
  };
  for (const TCase& c : cases) {
    // Starts from the defaults again, so that a value read for one case cannot show through in the
    // next. The profile itself is not cleared; each case overwrites the key it checks.
    EditorSettings() = TEditorSettings();
    TProfile profile = EditorProfile();
    profile.WriteInt("Settings", c.key, c.stored);
    LoadEditorSettings(profile);
    const TEditorSettings& s = EditorSettings();
    // Picks the field whose pointer is set. The bool is converted to 0 or 1, which allows one
    // comparison for all three types.
    int got = c.intField ? s.*c.intField : c.unsignedField ? static_cast<int>(s.*c.unsignedField) : s.*c.boolField;
    EXPECT_EQ(got, c.expected) << c.key << " " << c.stored;
  }

  // Missing keys keep the current values; saving writes all seven.
  std::filesystem::remove_all(temp.File("home"));
  EditorSettings() = TEditorSettings();
  // On is not the default for animation. If a missing key reset the field instead of leaving it
  // alone, the check after the load would find it off.
  EditorSettings().animation = true;
  LoadEditorSettings(EditorProfile());
  EXPECT_TRUE(EditorSettings().animation);
  EXPECT_EQ(EditorSettings().specialTileFreq, 4u);
  EditorSettings().passability = true;
  EditorSettings().autosave = 12;
  EditorSettings().cycling = true;
  TProfile profile = EditorProfile();
  SaveEditorSettings(profile);
  // Back to the defaults, so the values found after the next load can only have come from the
  // store.
  EditorSettings() = TEditorSettings();
  LoadEditorSettings(EditorProfile());
  EXPECT_TRUE(EditorSettings().animation);
  EXPECT_TRUE(EditorSettings().passability);
  EXPECT_FALSE(EditorSettings().grid);
  EXPECT_EQ(EditorSettings().autosave, 12u);
  EXPECT_TRUE(EditorSettings().cycling);
  EXPECT_EQ(EditorProfile().GetInt("Settings", "Passability", -1), 1);
  // The grid is off, which is also its default, and still has to be written as 0. The fallback -1
  // would show a key that was left out.
  EXPECT_EQ(EditorProfile().GetInt("Settings", "Grid", -1), 0);
  EXPECT_EQ(EditorProfile().GetInt("Settings", "Cycling", -1), 1);
}

TEST_F(MapEditorAppTest, IdleStepsEvery180MillisecondsWhileAnimating) {
  TMapEditorApp app;
  // The view is not handed to the application, yet the idle steps move its animation phase on.
  TMapView view;
  int cycled = 0;
  // The cycler is static and refers to a local variable, so it has to be removed before the test
  // returns.
  TMapEditorApp::SetTilePaletteCycler([&](unsigned steps) { cycled += static_cast<int>(steps); });

  // The time is passed in as a number, so the test needs no real waiting. The first argument stays
  // 1 throughout.
  EXPECT_FALSE(app.OnIdleAt(1, 1000)) << "nothing animates: idle work stops after the autosave check";
  EXPECT_EQ(app.GetLastIdleTick(), 1000u);

  EditorSettings().animation = true;
  app.SetLastStepTick(1000);
  // 100 ms have passed, less than the 180 of a step, so nothing moves. The result is still true
  // because animation wants further idle calls.
  EXPECT_TRUE(app.OnIdleAt(1, 1100));
  EXPECT_EQ(view.GetAnimationPhase(), 0u) << "less than one step";
  // 500 ms hold two whole steps of 180. The step clock moves by 360 to 1360, not to the current
  // time, so the remainder is not lost and the animation does not slow down.
  EXPECT_TRUE(app.OnIdleAt(1, 1500));
  EXPECT_EQ(view.GetAnimationPhase(), 2u);
  EXPECT_EQ(app.GetLastStepTick(), 1360u) << "the remaining 140 ms count towards the next step";
  EXPECT_EQ(cycled, 0);

  EditorSettings().cycling = true;
  // 540 ms after 1360 make three steps and bring the clock to 1900. The phase goes from 2 to 5 and
  // the cycler is told of 3 steps.
  EXPECT_TRUE(app.OnIdleAt(1, 1360 + 3 * 180));
  EXPECT_EQ(cycled, 3);
  EXPECT_EQ(view.GetAnimationPhase(), 5u);

  // Switching animation off while cycling goes on: colours move, objects stand.
  app.OnToggleAnimation();
  // One more step, at 2080. Only the cycler count moves, from 3 to 4, while the phase stays at 5.
  EXPECT_TRUE(app.OnIdleAt(1, 1900 + 180));
  EXPECT_EQ(view.GetAnimationPhase(), 5u);
  EXPECT_EQ(cycled, 4);
  // Switching it on again while cycling is on keeps the step clock.
  std::uint32_t clock = app.GetLastStepTick();
  // Cycling has kept the clock current, so there is no gap to skip. Restarting the clock here
  // would disturb the rhythm of the colours.
  app.OnToggleAnimation();
  EXPECT_EQ(app.GetLastStepTick(), clock);

  // A minimised main window: the autosave check still runs, nothing steps or repaints.
  CFrameWnd main;
  ASSERT_TRUE(main.CreatePopup("main", CRect(0, 0, 100, 100)));
  main.ShowWindow(SW_SHOWMINIMIZED);
  // The application now points to a local window, which is destroyed before the application is.
  // The pointer is therefore set back to null at the end.
  app.m_pMainWnd = &main;
  // Five steps of 180 ms, 900 in all, have passed since the clock stood at 2080. They are neither
  // taken nor dropped: the step clock stays, so they are still due when the window comes back.
  EXPECT_FALSE(app.OnIdleAt(1, clock + 5 * 180));
  EXPECT_EQ(app.GetLastIdleTick(), clock + 5 * 180);
  EXPECT_EQ(app.GetLastStepTick(), clock);
  EXPECT_EQ(view.GetAnimationPhase(), 5u);
  EXPECT_EQ(cycled, 4);
  main.ShowWindow(SW_SHOWMAXIMIZED);
  // The same time as in the call above, so the difference comes from the window state alone. 900 /
  // 180 gives 5 steps and the phase goes from 5 to 10.
  EXPECT_TRUE(app.OnIdleAt(1, clock + 5 * 180));
  EXPECT_EQ(view.GetAnimationPhase(), 10u) << "the steps missed are taken at once";
  app.m_pMainWnd = nullptr;
  TMapEditorApp::SetTilePaletteCycler(nullptr);
}

TEST_F(MapEditorAppTest, OptionsDialogShowsItsTextsProposesFiveMinutesAndLimitsTheEdit) {
  // This test does not call InitInstance, so the text table has to be loaded separately before the
  // dialog can show its texts.
  LoadDemoTexts();
  EditorSettings().autosave = 0;
  EditorSettings().specialTileFreq = 4;
  TMapEditorApp app;
  TModalScript::PushDialog([](CDialog& d) {
    const std::pair<int, const char*> texts[] = {
        {TOptionsDlg::IdFrequencyGroup, EditorText::Row<539>.c_str()}, {TOptionsDlg::IdFrequencyRare, EditorText::Row<540>.c_str()},
        {TOptionsDlg::IdFrequencyOften, EditorText::Row<541>.c_str()}, {TOptionsDlg::IdApplyNow, EditorText::Row<542>.c_str()},
        {TOptionsDlg::IdAutosaveGroup, EditorText::Row<543>.c_str()},  {TOptionsDlg::IdAutosave, EditorText::Row<544>.c_str()},
        {TOptionsDlg::IdEvery, EditorText::Row<545>.c_str()},          {TOptionsDlg::IdMinutesUnit, EditorText::Row<546>.c_str()},
        {IDOK, EditorText::Row<157>.c_str()}, {IDCANCEL, EditorText::Row<158>.c_str()}, {IDHELP, EditorText::Row<159>.c_str()}};
    EXPECT_EQ(d.GetWindowText(), EditorText::Row<185>.c_str());
    for (const auto& [id, text] : texts)
      EXPECT_EQ(d.GetDlgItem(id)->GetWindowText(), text) << id;
    auto* autosave = d.GetDlgItemAs<CButton>(TOptionsDlg::IdAutosave);
    auto* minutes = d.GetDlgItemAs<CEdit>(TOptionsDlg::IdMinutes);
    // An interval of 0 means that autosave is off. The dialog then shows an empty, disabled field
    // and no zero.
    EXPECT_FALSE(minutes->IsWindowEnabled());
    EXPECT_EQ(minutes->GetWindowText(), "");
    autosave->Click();
    EXPECT_TRUE(minutes->IsWindowEnabled());
    EXPECT_EQ(minutes->GetWindowText(), "5");
    minutes->SetWindowText("75");
    // Setting the text does not move the focus, so the notification is sent by hand. The limits
    // are applied at this point: 75 becomes 60, and 0 becomes 1 in the step below.
    d.OnChildNotify(TOptionsDlg::IdMinutes, TNotifyInfo{EN_KILLFOCUS});
    EXPECT_EQ(minutes->GetWindowText(), "60");
    minutes->SetWindowText("0");
    d.OnChildNotify(TOptionsDlg::IdMinutes, TNotifyInfo{EN_KILLFOCUS});
    EXPECT_EQ(minutes->GetWindowText(), "1");
    minutes->SetWindowText("12");
    d.GetDlgItemAs<CSliderCtrl>(TOptionsDlg::IdFrequency)->SetPos(7);
    d.PressButton(IDOK);
  });
  // Returns once the handler has pressed OK. The result must arrive in two places, the settings
  // that are saved and the static values that TMapDoc works with.
  app.OnOptions();
  EXPECT_EQ(EditorSettings().autosave, 12u);
  EXPECT_EQ(TMapDoc::GetAutosaveInterval(), 12u);
  EXPECT_EQ(EditorSettings().specialTileFreq, 7u);
  EXPECT_EQ(TMapDoc::GetSpecialTileFrequency(), 7u);

  // Clearing the box stores 0; Cancel changes nothing.
  TModalScript::PushDialog([](CDialog& d) {
    auto* minutes = d.GetDlgItemAs<CEdit>(TOptionsDlg::IdMinutes);
    EXPECT_EQ(minutes->GetWindowText(), "12");
    // The box is ticked when the dialog opens, because 12 is stored, so this click clears it.
    d.GetDlgItemAs<CButton>(TOptionsDlg::IdAutosave)->Click();
    EXPECT_EQ(minutes->GetWindowText(), "0");
    d.PressButton(IDCANCEL);
  });
  app.OnOptions();
  EXPECT_EQ(EditorSettings().autosave, 12u);
  // The same click as before, now confirmed with OK. With the box cleared 0 is stored, although an
  // entered number is held between 1 and 60.
  TModalScript::PushDialog([](CDialog& d) {
    d.GetDlgItemAs<CButton>(TOptionsDlg::IdAutosave)->Click();
    d.PressButton(IDOK);
  });
  app.OnOptions();
  EXPECT_EQ(EditorSettings().autosave, 0u);
  TMapDoc::SetAutosaveInterval(0);
  TMapDoc::SetSpecialTileFrequency(4);
}

// A profile edited by hand, cut short or damaged: each bad value falls back to its
// default alone, the editor starts with its window shown, and exit writes sound values.
TEST_F(MapEditorAppTest, StartsOverADamagedProfileKeepingTheSoundValues) {
  // The text of a profile file and the values expected from it, both after the start and in the
  // profile after the exit.
  struct TCase {
    const char* name;
    std::string ini;
    int zoom;
    bool animation;
    unsigned autosave, frequency;
  };
  // In the third case Animation=1 is kept while its neighbours fall back: "abc" is no number, the
  // autosave value does not fit an int and -1 is out of range. In the last case a blob costs only
  // the zoom, and 7 and 8 are kept; 8 is a frequency still in range, as 9 is not.
  const TCase cases[] = {
      {"not a settings file", "\x01\x02\xff\xfe [[[\n=\n", 0, false, 0, 4},
      {"cut short after a sound value", "[Settings]\nZoom=2\nAutos", 2, false, 0, 4},
      {"wrong kinds and sizes beside sound values",
       "[Settings]\nZoom=abc\nAnimation=1\nAutosave=99999999999999\nSpecialTileFreq=-1\n"
       "[Layout]\nWindowPlacement=text\nControlBars=@ByteArray(\\0\\0\\0\\xff)\n",
       0, true, 0, 4},
      {"a blob for a number", "[Settings]\nZoom=@ByteArray(\\x2)\nAutosave=7\nSpecialTileFreq=8\n", 0, false, 7, 8},
  };
  const std::string file = EditorProfile().FileName();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An output stream creates the file but not its folder, and no profile may have been written
    // yet in this test.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // Replaces the file as a whole, including what the exit of the pass before wrote, so each case
    // starts from exactly its own text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.ini;
    EditorSettings() = TEditorSettings();
    TMapEditorApp app;
    app.SetModuleFolder(QV_BIN_DIR);
    app.SetArguments({"/Embedding"});
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    // The third case stores plain text as the window placement. The window must still be shown.
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
    // A cast to a reference throws if the main window is of another type, where the pointer form
    // would give null.
    auto* view = dynamic_cast<TMapView*>(dynamic_cast<TMainFrame&>(*app.m_pMainWnd).GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetZoom(), c.zoom);
    EXPECT_EQ(EditorSettings().animation, c.animation);
    EXPECT_EQ(TMapDoc::GetAutosaveInterval(), c.autosave);
    EXPECT_EQ(TMapDoc::GetSpecialTileFrequency(), c.frequency);
    app.ExitInstance();
    // Read back after the exit: the damaged entries have been replaced by the values in use, and
    // the fallback -1 would reveal a missing key.
    EXPECT_EQ(EditorProfile().GetInt("Settings", "Zoom", -1), c.zoom);
    EXPECT_EQ(EditorProfile().GetInt("Settings", "Animation", -1), c.animation ? 1 : 0);
    EXPECT_EQ(EditorProfile().GetInt("Settings", "Autosave", -1), static_cast<int>(c.autosave));
    EXPECT_EQ(EditorProfile().GetInt("Settings", "SpecialTileFreq", -1), static_cast<int>(c.frequency));
  }
  TMapDoc::SetAutosaveInterval(0);
  TMapDoc::SetSpecialTileFrequency(4);
}

// The game data are found and read beside the program in a folder whose name is any
// bytes: not UTF-8, with a line break, blanks and a dash.
TEST_F(MapEditorAppTest, StartsFromAProgramFolderOfAnyBytes) {
  // The bytes FF and 81 cannot occur here in valid UTF-8, so a path that passes through a text
  // conversion on its way would no longer name this folder.
  const std::string program = temp.File("program \xFF\x81\n -x") + "/";
  std::filesystem::create_directories(program + "Data");
  for (const auto& entry : std::filesystem::directory_iterator(QV_BIN_DIR "/Data"))
    std::filesystem::create_symlink(entry.path(), program + "Data/" + entry.path().filename().string());
  ResetObjectNameTables();
  ResetGeneratorNames();
  ResetTownTypeTraits();
  TMapEditorApp app;
  app.SetModuleFolder(program);
  app.SetArguments({"/Embedding"});
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(SeenBoxTexts().empty()) << SeenBoxTexts().front();
  EXPECT_EQ(steps, StartUpOrder);
  EXPECT_FALSE(MineNames[0].empty());
  // Compared as a string, so the folder must come back byte for byte, with its closing slash.
  EXPECT_EQ(app.GetProgramFolder(), program);
  EXPECT_TRUE(app.IsShellRegistrationWanted());
  if (TMapDoc* doc = MapDocOf(app))
    doc->SetModifiedFlag(false);
  app.ExitInstance();
}

// The first map of a run points the file dialogs at the program's Maps folder; a later
// File New leaves the folder the user went to alone.
TEST_F(MapEditorAppTest, TheFirstNewMapStartsTheFileDialogsInTheMapsFolder) {
  // Both the start-up and the test itself change the current folder, and to places inside the
  // temporary folder. The destructor leaves them again on each way out.
  struct TRestoreCurrentFolder {
    std::filesystem::path old = std::filesystem::current_path();
    ~TRestoreCurrentFolder() { std::filesystem::current_path(old); }
  } restore;
  const std::string program = temp.File("program") + "/";
  std::filesystem::create_directories(program + "Data");
  std::filesystem::create_directories(program + "Maps");
  std::filesystem::create_directories(temp.File("elsewhere"));
  for (const auto& entry : std::filesystem::directory_iterator(QV_BIN_DIR "/Data"))
    std::filesystem::create_symlink(entry.path(), program + "Data/" + entry.path().filename().string());
  // Starts somewhere other than Maps, so that the move made by the start-up can be seen.
  std::filesystem::current_path(temp.File("elsewhere"));
  TMapEditorApp app;
  app.SetModuleFolder(program);
  app.SetArguments({"/Embedding"});
  ASSERT_TRUE(app.InitInstance());
  // Compares the folders themselves and not their spelling, so links or a closing slash in one of
  // the paths make no difference. Both folders must exist.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), program + "Maps"));

  // Stands for the user going to another folder between the first map and the next.
  std::filesystem::current_path(temp.File("elsewhere"));
  // Installed after the start, whose first map needs no dialog. It accepts the proposed parameters
  // unchanged, so File New runs without waiting for input. It is static and is removed right after
  // the command.
  TMapDoc::SetNewMapDialog([](CWnd*, TNewMapParameters&) { return true; });
  auto* frame = dynamic_cast<TMainFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_NEW));
  TMapDoc::SetNewMapDialog(nullptr);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), temp.File("elsewhere")));
  if (TMapDoc* doc = MapDocOf(app))
    doc->SetModifiedFlag(false);
  app.ExitInstance();
}
