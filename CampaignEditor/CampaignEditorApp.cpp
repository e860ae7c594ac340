/*
 * Takes the program from its entry point to a running main window. RunCampaignEditor creates the
 * toolkit and application objects, and InitInstance then prepares the folder, archives, texts and
 * tables before the command line opens a document. The order matters, because captions come from
 * the text table and the window is made only after the game tables are loaded. The document
 * template supplies the document, frame and view, and decides when File New asks its question.
 */
#include "CampaignEditor/CampaignEditorApp.h"

#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignMainFrame.h"
#include "CampaignEditor/CampaignView.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "Editor/AboutDlg.h"
#include "Editor/SplashWnd.h"
#include "Libraries/ResourceManager/Archives.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"
#include "model/HeroTables.h"
#include "model/TownTraits.h"
#include "platform/core/Folders.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <cstdlib>

namespace {

// A loader that reports a missing table with false ends the start-up.
void Required(bool loaded) {
  if (!loaded)
    throw TRuntimeError();
}

TTableRows RequiredRows(const char* name) {
  TTableRows rows;
  Required(AcquireTableRows(name, rows));
  return rows;
}

void LoadCampaignTownTypeTexts() {
  // The building tables are fetched before the parser is called, so a missing one ends the
  // start-up with nothing parsed.
  const std::array<TTableRows, 3> files = {RequiredRows("bldgneut.txt"), RequiredRows("bldgspec.txt"),
                                           RequiredRows("dwelling.txt")};
  ParseTownTypeTexts(RequiredTextLines("towntype.txt"), CampaignText::RandomTownName.c_str(), files,
                     RequiredTextLines("crgenerc.txt"));
}

} // namespace

void LoadCampaignEditorTables() {
  // Loaders that report with a bool are wrapped in Required; without it a false would be dropped
  // and the start-up would go on without the table.
  StartUpStep("LoadCampaignTypeTexts", [] { Required(LoadCampaignTypeTexts()); });
  StartUpStep("LoadCampaignMusicList", [] { Required(LoadCampaignMusicList()); });
  StartUpStep("LoadCampaignMovieList", [] { Required(LoadCampaignMovieList()); });
  StartUpStep("LoadPlayerColorNames", [] {
    // Set ahead of the names, so the format is in place while they are loaded.
    SetPlayerLabelFormat(CampaignText::PlayerLabelFormat.c_str());
    LoadPlayerColorNames();
  });
  StartUpStep("LoadArtifactTraits", [] { Required(LoadArtifactTraits()); });
  StartUpStep("LoadCampaignCreatureTraits", [] { Required(LoadCampaignCreatureTraits()); });
  StartUpStep("LoadSpellTraits", [] { Required(LoadSpellTraits()); });
  StartUpStep("LoadPrimarySkillNames", LoadPrimarySkillNames);
  StartUpStep("LoadSecondarySkillTraits", [] { Required(LoadSecondarySkillTraits()); });
  StartUpStep("LoadSkillLevelNames", LoadSkillLevelNames);
  StartUpStep("LoadHeroClassTraits", [] { Required(LoadHeroClassTraits()); });
  StartUpStep("LoadHeroTraits", [] { Required(LoadHeroTraits()); });
  StartUpStep("LoadTownTypeTexts", LoadCampaignTownTypeTexts);
  StartUpStep("LoadCampaignResourceTypeNames", LoadCampaignResourceTypeNames);
}

// ---- Document template

TCampaignDocTemplate::TCampaignDocTemplate(std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView)
    : CSingleDocTemplate("\n\nztcamp\n\n.ztc\nQuorvaneCampaignEditor.Document\n", nullptr, std::move(makeFrame),
                         std::move(makeView)) {}

// The string given to the constructor leaves these three fields empty, because their texts come
// from the text table. An empty table text returns false, the sign that there is no such string.
bool TCampaignDocTemplate::GetDocString(std::string& out, int index) const {
  switch (index) {
  case windowTitle: out = CampaignText::ApplicationTitle.c_str(); return !out.empty();
  case filterName: out = CampaignText::Text<1, 4>.c_str(); return !out.empty();
  case regFileTypeName: out = CampaignText::Text<1, 5>.c_str(); return !out.empty();
  default: return CSingleDocTemplate::GetDocString(out, index);
  }
}

CDocument* TCampaignDocTemplate::CreateNewDocument() {
  auto* doc = new TCampaignDoc;
  // Makes the document known to the template, which OpenDocumentFile relies on when it asks for
  // the only document.
  AddDocument(doc);
  return doc;
}

CDocument* TCampaignDocTemplate::OpenDocumentFile(const char* path, bool makeVisible) {
  if (!path) {
    // At the first File New of a run there is no document yet, so nothing is flagged: the campaign
    // gets the default edition 2 and type 1 without a question.
    if (auto* doc = dynamic_cast<TCampaignDoc*>(GetOnlyDocument()))
      doc->SetAskForNewCampaign();
    return CSingleDocTemplate::OpenDocumentFile(nullptr, makeVisible);
  }
  if (CDocument* doc = CSingleDocTemplate::OpenDocumentFile(path, makeVisible))
    return doc;
  // The flag is not set on this path, so the replacement campaign appears without the question
  // about edition and type.
  return CSingleDocTemplate::OpenDocumentFile(nullptr, makeVisible);
}

// ---- Application

TCampaignEditorApp::TCampaignEditorApp() {
  MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
}

TCampaignEditorApp::~TCampaignEditorApp() = default;

bool TCampaignEditorApp::InitInstance() {
  return GuardedStartUp([this] {
    StartUpStep("FindProgramFolder", [this] { FindProgramFolder(); });
    // Only the bitmap archives: coldrin draws no sprites.
    static TResourceLibrary library{false, [] { ResourceManager::CloseArchives(); }};
    // The library is static and so outlives this call. A local one would be destroyed when the
    // lambda returns, with the program still running.
    StartUpStep("StartResourceLibrary", [this] { StartResourceLibrary(library); });
    StartUpStep("LoadCampaignEditorTextTable", [] { LoadCampaignEditorTextTable(); });
    m_pszAppName = CampaignText::ApplicationTitle.c_str();
    // Comes before the colour check, whose message box already needs the caption.
    SetMessageBoxCaption(m_pszAppName);
    if (GetScreenBitsPerPixel() < 16) {
      AfxMessageBox(CampaignText::Text<1, 6>.c_str(), MB_OK);
      // Ends the process right here: std::exit does not unwind the stack, so nothing after this
      // line runs and local objects are not destroyed.
      std::exit(-1);
    }

    // Parsed ahead of the tables to learn whether the splash is wanted, so that it can be on
    // screen while they load. The command to carry out is parsed into a fresh object below.
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (info.m_bShowSplash)
      splash = std::make_unique<TSplashWnd>(m_pszAppName);

    LoadCampaignEditorTables();

    SetRegistryKey("Varnhollow");
    SetProfileName("Quorvane Campaign Editor");
    // Reads the stored settings, with room for four recent files. The key and the profile name
    // above say where to look and so must be set first.
    LoadStdProfileSettings(4);
    // Has to be added before the shell command runs, which needs a template to create or open a
    // document. The lambdas only make a frame and a view when called.
    AddDocTemplate(new TCampaignDocTemplate([] { return new TCampaignMainFrame; }, [] { return new TCampaignView; }));
    // Registration with the desktop's file types is left to the installation.

    CCommandLineInfo command;
    ParseCommandLine(command);
    const bool done = ProcessShellCommand(command);
    if (done && m_pMainWnd) {
      m_pMainWnd->UpdateWindow();
      m_pMainWnd->DragAcceptFiles();
    }
    // Dropped after the main window has been updated, and also when the command failed.
    splash.reset();
    return done;
  });
}

void TCampaignEditorApp::OnFileNew() {
  // The first new campaign of a run starts the file dialogs in the maps folder.
  if (!m_pMainWnd)
    SetCurrentFolder(programFolder + "Maps");
  CWinApp::OnFileNew();
}

void TCampaignEditorApp::OnAppAbout() {
  TCampaignAboutDlg about(m_pMainWnd);
  about.DoModal();
}

// ---- About box

TCampaignAboutDlg::TCampaignAboutDlg(CWnd* parent)
    : TAboutBox(parent, {CampaignText::Text<1, 10>, CampaignText::Text<1, 9>, CampaignText::ApplicationTitle,
                         CampaignText::Text<1, 3>, CampaignText::Text<1, 2>}) {}

const std::string& TCampaignAboutDlg::Note() const {
  // Read once: the note does not change while the program runs.
  static const std::string note = CampaignText::Text<1, 8>.c_str();
  return note;
}

int RunCampaignEditor(int argc, char** argv) {
  // Widgets need the toolkit object to exist. Declared first, it is also destroyed last, after the
  // application and what that owns.
  TApplication qtApp(argc, argv);
  TCampaignEditorApp app;
  return app.WinMain();
}
