#include "CampaignEditor/CampaignEditorApp.h"

#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignMainFrame.h"
#include "CampaignEditor/CampaignView.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "Editor/AboutDlg.h"
#include "Editor/SplashWnd.h"
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Palette.h"
#include "Libraries/ResourceManager/Resource.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"
#include "model/HeroTables.h"
#include "model/TownTraits.h"
#include "platform/core/Folders.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <cstdlib>

namespace {

std::function<void(const char*)>& StartUpObserver() {
  static std::function<void(const char*)> observer;
  return observer;
}

template <class F> void Step(const char* name, F loader) {
  if (StartUpObserver())
    StartUpObserver()(name);
  loader();
}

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
  const std::array<TTableRows, 3> files = {RequiredRows("bldgneut.txt"), RequiredRows("bldgspec.txt"),
                                           RequiredRows("dwelling.txt")};
  ParseTownTypeTexts(RequiredTextLines("towntype.txt"), CampaignText::RandomTownName.c_str(), files,
                     RequiredTextLines("crgenerc.txt"));
}

} // namespace

void LoadCampaignEditorTables() {
  Step("LoadCampaignTypeTexts", [] { Required(LoadCampaignTypeTexts()); });
  Step("LoadCampaignMusicList", [] { Required(LoadCampaignMusicList()); });
  Step("LoadCampaignMovieList", [] { Required(LoadCampaignMovieList()); });
  Step("LoadPlayerColorNames", [] {
    SetPlayerLabelFormat(CampaignText::PlayerLabelFormat.c_str());
    LoadPlayerColorNames();
  });
  Step("LoadArtifactTraits", [] { Required(LoadArtifactTraits()); });
  Step("LoadCampaignCreatureTraits", [] { Required(LoadCampaignCreatureTraits()); });
  Step("LoadSpellTraits", [] { Required(LoadSpellTraits()); });
  Step("LoadPrimarySkillNames", LoadPrimarySkillNames);
  Step("LoadSecondarySkillTraits", [] { Required(LoadSecondarySkillTraits()); });
  Step("LoadSkillLevelNames", LoadSkillLevelNames);
  Step("LoadHeroClassTraits", [] { Required(LoadHeroClassTraits()); });
  Step("LoadHeroTraits", [] { Required(LoadHeroTraits()); });
  Step("LoadTownTypeTexts", LoadCampaignTownTypeTexts);
  Step("LoadCampaignResourceTypeNames", LoadCampaignResourceTypeNames);
}

// ---- Document template

TCampaignDocTemplate::TCampaignDocTemplate(std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView)
    : CSingleDocTemplate("\n\nztcamp\n\n.ztc\nQuorvaneCampaignEditor.Document\n", nullptr, std::move(makeFrame),
                         std::move(makeView)) {}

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
  AddDocument(doc);
  return doc;
}

CDocument* TCampaignDocTemplate::OpenDocumentFile(const char* path, bool makeVisible) {
  if (!path) {
    if (auto* doc = dynamic_cast<TCampaignDoc*>(GetOnlyDocument()))
      doc->SetAskForNewCampaign();
    return CSingleDocTemplate::OpenDocumentFile(nullptr, makeVisible);
  }
  if (CDocument* doc = CSingleDocTemplate::OpenDocumentFile(path, makeVisible))
    return doc;
  return CSingleDocTemplate::OpenDocumentFile(nullptr, makeVisible);
}

// ---- Application

TCampaignEditorApp::TCampaignEditorApp() {
  MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
}

TCampaignEditorApp::~TCampaignEditorApp() = default;

void TCampaignEditorApp::SetStartUpObserver(std::function<void(const char*)> observer) {
  StartUpObserver() = std::move(observer);
}

void TCampaignEditorApp::FindProgramFolder() {
  shellRegistration = true;
  programFolder = moduleFolder.empty() ? GetModuleFolder() : moduleFolder;
  if (!programFolder.empty() && programFolder.back() != '/')
    programFolder += '/';
  if (programFolder.empty() || !IsFolder(programFolder + "Data")) {
    programFolder = GetCurrentFolder();
    if (!programFolder.empty() && programFolder.back() != '/')
      programFolder += '/';
    shellRegistration = false;
  }
}

void TCampaignEditorApp::StartResourceLibrary() {
  // Once per process, unless the data folder moved (tests start several programs).
  static std::string openedFolder;
  static bool cleanupRegistered = false;
  const std::string dataFolder = programFolder + "Data/";
  if (openedFolder == dataFolder)
    return;
  if (!openedFolder.empty())
    ResourceManager::CloseArchives();
  ResourceManager::SetMissingResourceHook([](const std::string&, const std::string& text) {
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  });
  ResourceManager::SetDataDirectory(dataFolder.c_str());
  ResourceManager::t_open_errors errors = 0;
  // Only the bitmap archives: coldrin draws no sprites.
  ResourceManager::OpenArchives(false, true, &errors);
  ResourceManager::SetPixelFormat(0x7C00, 0x3E0, 0x1F);
  openedFolder = dataFolder;
  if (!cleanupRegistered) {
    ResourceManager::ClearResourceCache();
    std::atexit([] { ResourceManager::CloseArchives(); });
    cleanupRegistered = true;
  }
}

bool TCampaignEditorApp::InitInstance() {
  try {
    Step("FindProgramFolder", [this] { FindProgramFolder(); });
    Step("StartResourceLibrary", [this] { StartResourceLibrary(); });
    Step("LoadCampaignEditorTextTable", [] { LoadCampaignEditorTextTable(); });
    m_pszAppName = CampaignText::ApplicationTitle.c_str();
    SetMessageBoxCaption(m_pszAppName);
    if (GetScreenBitsPerPixel() < 16) {
      AfxMessageBox(CampaignText::Text<1, 6>.c_str(), MB_OK);
      std::exit(-1);
    }

    CCommandLineInfo info;
    ParseCommandLine(info);
    if (info.m_bShowSplash)
      splash = std::make_unique<TSplashWnd>(m_pszAppName);

    LoadCampaignEditorTables();

    SetRegistryKey("Varnhollow");
    SetProfileName("Quorvane Campaign Editor");
    LoadStdProfileSettings(4);
    AddDocTemplate(new TCampaignDocTemplate([] { return new TCampaignMainFrame; }, [] { return new TCampaignView; }));
    // Registration with the desktop's file types is left to the installation.

    CCommandLineInfo command;
    ParseCommandLine(command);
    const bool done = ProcessShellCommand(command);
    if (done && m_pMainWnd) {
      m_pMainWnd->UpdateWindow();
      m_pMainWnd->DragAcceptFiles();
    }
    splash.reset();
    return done;
  } catch (const std::exception& e) {
    splash.reset();
    ReportFatalError(e.what());
  } catch (const CException& e) {
    splash.reset();
    std::string message;
    e.GetErrorMessage(message);
    ReportFatalError(message.substr(0, 256));
  }
  return false;
}

void TCampaignEditorApp::OnFileNew() {
  // The first new campaign of a run starts the file dialogs in the maps folder.
  if (!m_pMainWnd)
    SetCurrentFolder(programFolder + "Maps");
  CWinApp::OnFileNew();
}

CDocument* TCampaignEditorApp::OpenDocumentFile(const std::string& path) {
  CDocument* doc = CWinApp::OpenDocumentFile(path);
  if (doc && !doc->GetPathName().empty()) {
    const std::string& opened = doc->GetPathName();
    auto slash = opened.rfind('/');
    if (slash != std::string::npos)
      SetCurrentFolder(opened.substr(0, slash + 1));
  }
  return doc;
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
  TApplication qtApp(argc, argv);
  TCampaignEditorApp app;
  return app.WinMain();
}
