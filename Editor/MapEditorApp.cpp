/*
 * Brings the map editor up, does its idle work and carries out the menu commands. InitInstance
 * works in a fixed order: program folder, archives, text table, display check, game tables,
 * settings, first document, then the kick thread. EditorSettings() is the shared state: menu
 * updates read it, commands change it and hand new values to the views and documents, and OnIdleAt
 * consults it for animation. Two tick counts drive the timing: lastStepTick belongs to the
 * animation, while lastIdleTick is written on the main thread and read by the kick thread.
 */
#include "Editor/MapEditorApp.h"
#include "Editor/MapPainting.h"

#include "Editor/AboutDlg.h"
#include "Editor/EditorIds.h"
#include "Editor/EditorSettings.h"
#include "Editor/MainFrame.h"
#include "Editor/MapDoc.h"
#include "Editor/MapView.h"
#include "Editor/MapViewSearch.h"
#include "Editor/OptionsDlg.h"
#include "Editor/SplashWnd.h"
#include "Libraries/ResourceManager/Archives.h"
#include "foundation/Random.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/MapColors.h"
#include "foundation/tables/TileSprites.h"
#include "model/GameObject.h"
#include "model/Generator.h"
#include "model/HeroTables.h"
#include "model/MapObjects.h"
#include "model/ObjectType.h"
#include "model/TownTraits.h"
#include "platform/core/Folders.h"
#include "platform/core/TickCount.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <cstdlib>
#include <ctime>

namespace {

constexpr std::uint32_t StepMs = 180;
constexpr std::uint32_t KickMs = 10000;

// The function object is built on first use, so it can be replaced at any point of the start-up.
// The default reduces the step count before the cast, so a huge count cannot turn negative: 65537
// steps become 1.
std::function<void(unsigned)>& TilePaletteCycler() {
  static std::function<void(unsigned)> cycler = [](unsigned steps) { CycleTilePalettes(int(steps % 0x10000)); };
  return cycler;
}

void CloseResourceLibrary() {
  ReleaseObjectSpriteCaches();
  ReleaseTileSprites();
  ResourceManager::CloseArchives();
}

} // namespace

// An empty function is allowed: OnIdleAt tests for it and then leaves the palettes alone.
void TMapEditorApp::SetTilePaletteCycler(std::function<void(unsigned)> cycler) {
  TilePaletteCycler() = std::move(cycler);
}

// Needs the archives open and the text table loaded, since the player label format and a hero
// class name come from that table.
void LoadGameTables() {
  // The false results of the spreadsheet loaders need no look: the missing-resource
  // box has told the user already, and the tables keep their built-in values.
  StartUpStep("LoadTileSprites", LoadTileSprites);
  StartUpStep("LoadMapColors", LoadMapColors);
  StartUpStep("LoadObjectClassTraits", LoadObjectClassTraits);
  StartUpStep("LoadResourceTypeNames", LoadResourceTypeNames);
  StartUpStep("LoadPlayerColorNames", [] {
    // The labels speak the language of the installed text table.
    SetPlayerLabelFormat(EditorText::PlayerLabelFormat.c_str());
    LoadPlayerColorNames();
  });
  StartUpStep("LoadCreatureTraits", LoadCreatureTraits);
  StartUpStep("LoadCreatureGeneratorClassNames", LoadCreatureGeneratorClassNames);
  StartUpStep("LoadArtifactTraits", LoadArtifactTraits);
  StartUpStep("LoadSpellTraits", LoadSpellTraits);
  StartUpStep("LoadCreatureBankNames", LoadCreatureBankNames);
  StartUpStep("LoadMonolithNames", LoadMonolithNames);
  StartUpStep("LoadTentColorNames", LoadTentColorNames);
  StartUpStep("SeedNextObjectIdentifier", [] {
    SeedNextObjectIdentifier(static_cast<std::uint32_t>(std::time(nullptr)), GetTickCount());
  });
  StartUpStep("LoadMineNames", LoadMineNames);
  StartUpStep("LoadGarrisonNames", LoadGarrisonNames);
  StartUpStep("LoadSecondarySkillTraits", LoadSecondarySkillTraits);
  StartUpStep("LoadHeroClassTraits", LoadHeroClassTraits);
  StartUpStep("LoadHeroTraits", LoadHeroTraits);
  StartUpStep("LoadEditorObjectTypes", LoadEditorObjectTypes);
  StartUpStep("InitHeroTables", [] {
    SetNoHeroClassName(EditorText::Row<11>.c_str());
    InitHeroTables();
  });
  // The subtype names of towns and dwellings: labels, find patterns and object dialogs show them.
  StartUpStep("LoadTownTypeTexts", LoadTownTypeTexts);
  StartUpStep("LoadCreatureGeneratorNames", LoadCreatureGeneratorNames);
  StartUpStep("BuildGeneratorLevelNames", BuildGeneratorLevelNames);
  StartUpStep("BuildGeneratorAlignmentNames", BuildGeneratorAlignmentNames);
  StartUpStep("LoadDirectionNames", LoadDirectionNames);
  // The tile sprites are loaded: the editing window now draws the real map.
  InstallMapPainting();
}

TMapEditorApp::TMapEditorApp() {
  using namespace EditorCmd;
  MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
  MapCommand(ID_FILE_NEW, [this] {
    // The first new map of a run starts the file dialogs in the maps folder.
    if (!m_pMainWnd)
      SetCurrentFolder(programFolder + "Maps");
    CWinApp::OnFileNew();
  });
  MapCommand(ToggleAnimation, [this] { OnToggleAnimation(); });
  // The check marks are read from the settings at each update, so the toggles need not touch the
  // menu.
  MapUpdate(ToggleAnimation, [](CCmdUI& ui) { ui.SetCheck(EditorSettings().animation ? 1 : 0); });
  MapCommand(ToggleGrid, [this] { OnToggleGrid(); });
  MapUpdate(ToggleGrid, [](CCmdUI& ui) { ui.SetCheck(EditorSettings().grid ? 1 : 0); });
  MapCommand(TogglePassability, [this] { OnTogglePassability(); });
  MapUpdate(TogglePassability, [](CCmdUI& ui) { ui.SetCheck(EditorSettings().passability ? 1 : 0); });
  MapCommand(ToggleCycling, [this] { OnToggleCycling(); });
  MapUpdate(ToggleCycling, [](CCmdUI& ui) { ui.SetCheck(EditorSettings().cycling ? 1 : 0); });
  MapCommand(Options, [this] { OnOptions(); });
  MapUpdate(Options, [](CCmdUI& ui) { ui.Enable(true); });
  MapCommand(ZoomIn, [this] { OnZoomIn(); });
  // The zoom value runs from 0 to 2 and a higher one means smaller tiles: 32 >> 0 is 32 pixels, 32
  // >> 2 is 8.
  MapUpdate(ZoomIn, [](CCmdUI& ui) { ui.Enable(EditorSettings().zoom < 2); });
  MapCommand(ZoomOut, [this] { OnZoomOut(); });
  MapUpdate(ZoomOut, [](CCmdUI& ui) { ui.Enable(EditorSettings().zoom > 0); });
}

// The thread's function uses this object, so it has to end before the members go. Setting the
// event wakes it at once instead of after a wait of up to ten seconds; the flag avoids joining a
// thread that never started.
TMapEditorApp::~TMapEditorApp() {
  if (kickThreadStarted) {
    kickStopEvent.SetEvent();
    kickThread.Join();
  }
}

// A display of 8 bits per pixel gets the message and the process ends here. std::exit does not
// unwind the stack, but it does destroy static objects, the resource library among them.
void TMapEditorApp::CheckDisplayDepth() {
  if (GetScreenBitsPerPixel() >= 16)
    return;
  AfxMessageBox(EditorText::Row<52>.c_str(), MB_OK);
  std::exit(-1);
}

// Called before the first document is opened. A setting that views or documents must know at
// start-up needs a line here as well as in the command that changes it.
void TMapEditorApp::HandOutSettings() {
  const TEditorSettings& s = EditorSettings();
  TMapView::SetZoomForAllViews(s.zoom);
  TMapView::SetPassabilityForAllViews(s.passability);
  TMapView::SetGridForAllViews(s.grid);
  TMapDoc::SetAutosaveInterval(s.autosave);
  TMapDoc::SetSpecialTileFrequency(s.specialTileFreq);
}

bool TMapEditorApp::InitInstance() {
  SeedRand(GetTickCount());
  return GuardedStartUp([this] {
    FindProgramFolder();
    // The archives close when the process ends, after the tile sprites went back.
    static TResourceLibrary library{true, CloseResourceLibrary};
    StartResourceLibrary(library);
    LoadEditorTextTable();
    m_pszAppName = EditorText::Row<2>.c_str();
    SetMessageBoxCaption(m_pszAppName);
    CheckDisplayDepth();

    // This first parse only decides about the splash window, which has to appear before the tables
    // are loaded.
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (info.m_bShowSplash)
      splash = std::make_unique<TSplashWnd>(m_pszAppName);

    // Object types take their shapes (size, covered tiles) from the archives.
    UseArchiveObjectShapes();
    LoadGameTables();

    // Key and profile name come first, because the two loads below read from the place they name.
    // The 4 is the length of the recent file list.
    SetRegistryKey("Varnhollow");
    SetProfileName("Quorvane Map Editor");
    LoadStdProfileSettings(4);
    LoadEditorSettings(Profile());
    settingsLoaded = true;
    HandOutSettings();

    InstallMapDialogs();
    AddDocTemplate(new TMapDocTemplate([] { return new TMainFrame; }, [] { return new TMapView; }));
    // Registration with the desktop's file types is left to the installation.

    CCommandLineInfo command;
    ParseCommandLine(command);
    // On failure the kick thread has not been started yet, so only the splash window needs to be
    // taken down.
    if (!ProcessShellCommand(command)) {
      DestroySplash();
      return false;
    }
    if (m_pMainWnd) {
      m_pMainWnd->UpdateWindow();
      m_pMainWnd->DragAcceptFiles();
    }
    StartKickThread();
    DestroySplash();
    return true;
  });
}

void TMapEditorApp::DestroySplash() { splash.reset(); }

// The flag is set only after a successful start, so when this throws the destructor does not wait
// for a thread.
void TMapEditorApp::StartKickThread() {
  if (!kickThread.Start([this] { IdleKickThread(); }))
    throw TRuntimeError();
  kickThreadStarted = true;
}

// Runs on the kick thread. Lock returns true once the stop event is set, which ends the loop; on a
// timeout the age of the last idle call is checked. With a last idle at 3000, a wake-up at 14000
// kicks (11000 >= 10000), one at 12000 does not. The unsigned difference stays right when the tick
// count wraps.
void TMapEditorApp::IdleKickThread() {
  while (!kickStopEvent.Lock(KickMs))
    if (GetTickCount() - lastIdleTick.load() >= KickMs)
      KickIdle();
}

// Both clocks start here so that the time before the loop does not count. From a lastStepTick of
// 0, a tick count of 900000 would give 5000 animation steps at once.
int TMapEditorApp::Run() {
  lastStepTick = GetTickCount();
  lastIdleTick = lastStepTick;
  return CWinApp::Run();
}

bool TMapEditorApp::OnIdle(long count) { return OnIdleAt(count, GetTickCount()); }

// A true result asks the message loop for another idle call, which keeps the animation running
// without a timer; false lets it sleep until the next message. The idle tick is stored first, so
// the kick thread sees that the loop is alive.
bool TMapEditorApp::OnIdleAt(long count, std::uint32_t now) {
  lastIdleTick = now;
  CWinApp::OnIdle(count);
  if (count == 0)
    TMapView::IdleUpdateAllViews();
  // Stands above the early returns, so autosaving goes on while the window is minimised or the
  // animation is off.
  CheckAllAutosaves();
  if (m_pMainWnd && m_pMainWnd->IsIconic())
    return false;
  const TEditorSettings& s = EditorSettings();
  if (!s.animation && !s.cycling)
    return false;
  std::uint32_t elapsed = now - lastStepTick;
  if (elapsed < StepMs)
    return true;
  std::uint32_t steps = elapsed / StepMs;
  // Advances by whole steps only, keeping the remainder for the next call: 500 ms elapsed give 2
  // steps, the clock moves 360 and 140 ms stay in hand.
  lastStepTick += steps * StepMs;
  if (s.cycling && TilePaletteCycler())
    TilePaletteCycler()(steps);
  // With only cycling on, the step count is 0: the object frames stand still while the views still
  // learn that the colours moved.
  TMapView::AnimateAllViews(s.animation ? steps : 0, s.cycling);
  return true;
}

int TMapEditorApp::ExitInstance() {
  // Settings never read must not overwrite the stored ones with defaults.
  if (settingsLoaded) {
    TProfile profile = Profile();
    SaveEditorSettings(profile);
  }
  return CWinApp::ExitInstance();
}

void TMapEditorApp::OnAppAbout() {
  CAboutDlg about(m_pMainWnd);
  about.DoModal();
}

// Switching on restarts the step clock, or the whole time spent off would be played as steps. If
// cycling is on, OnIdleAt has kept the clock going and it is left alone. OnToggleCycling mirrors
// this.
void TMapEditorApp::OnToggleAnimation() {
  TEditorSettings& s = EditorSettings();
  s.animation = !s.animation;
  if (!s.animation)
    TMapView::RepaintAllViews();
  else if (!s.cycling)
    lastStepTick = GetTickCount();
}

void TMapEditorApp::OnToggleCycling() {
  TEditorSettings& s = EditorSettings();
  s.cycling = !s.cycling;
  if (s.cycling && !s.animation)
    lastStepTick = GetTickCount();
}

void TMapEditorApp::OnToggleGrid() {
  TEditorSettings& s = EditorSettings();
  s.grid = !s.grid;
  TMapView::SetGridForAllViews(s.grid);
}

void TMapEditorApp::OnTogglePassability() {
  TEditorSettings& s = EditorSettings();
  s.passability = !s.passability;
  TMapView::SetPassabilityForAllViews(s.passability);
}

void TMapEditorApp::OnZoomIn() {
  TEditorSettings& s = EditorSettings();
  // Repeats the limit of the menu update, so the value cannot pass 2 however the command arrives.
  if (s.zoom > 1)
    return;
  CWaitCursor wait;
  ++s.zoom;
  TMapView::SetZoomForAllViews(s.zoom);
}

void TMapEditorApp::OnZoomOut() {
  TEditorSettings& s = EditorSettings();
  if (s.zoom <= 0)
    return;
  CWaitCursor wait;
  --s.zoom;
  TMapView::SetZoomForAllViews(s.zoom);
}

void TMapEditorApp::OnOptions() {
  TOptionsDlg dialog(m_pMainWnd);
  if (dialog.DoModal() != IDOK)
    return;
  TEditorSettings& s = EditorSettings();
  // Only a changed value is stored and handed on, so confirming the dialog unchanged does not set
  // the autosave interval again.
  if (static_cast<unsigned>(dialog.autosaveMinutes) != s.autosave) {
    s.autosave = static_cast<unsigned>(dialog.autosaveMinutes);
    TMapDoc::SetAutosaveInterval(s.autosave);
  }
  if (static_cast<unsigned>(dialog.specialTileFrequency) != s.specialTileFreq) {
    s.specialTileFreq = static_cast<unsigned>(dialog.specialTileFrequency);
    TMapDoc::SetSpecialTileFrequency(s.specialTileFreq);
  }
  // Comes after the new frequency was handed to the documents, and runs even if that value did not
  // change. The null second argument means execute, not update.
  if (dialog.applyNow && m_pMainWnd) {
    // Confirmed while the mouse still holds a stroke or a moved object: that work
    // ends first, as a release would, or the map would refuse the reshuffle.
    TMapView::EndMouseHoldInAllViews();
    m_pMainWnd->OnCmdMsg(EditorCmd::RechooseTerrainVariants, nullptr);
  }
}

int RunMapEditor(int argc, char** argv) {
  // Must be constructed before the editor object and, as a local declared earlier, is destroyed
  // after it.
  TApplication application(argc, argv);
  TMapEditorApp app;
  return app.WinMain();
}
