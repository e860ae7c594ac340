/*
 * Locates the program's folder, opens the resource archives in it and keeps the current folder
 * beside the opened document. FindProgramFolder has to run before StartResourceLibrary, which
 * builds the data path from its result. Failures inside GuardedStartUp are reported there, and
 * step names go to one observer shared by the whole process.
 */
#include "Editor/ProgramApp.h"

#include "Editor/SplashWnd.h"
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Palette.h"
#include "Libraries/ResourceManager/Resource.h"
#include "platform/core/Exception.h"
#include "platform/core/Folders.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"

#include <cstdlib>

namespace {

std::function<void(const char*)>& StartUpObserver() {
  static std::function<void(const char*)> observer;
  return observer;
}

} // namespace

// Without an observer the step passes silently; calling an empty std::function would throw.
void ReportStartUpStep(const char* name) {
  if (StartUpObserver())
    StartUpObserver()(name);
}

TProgramApp::TProgramApp() = default;

TProgramApp::~TProgramApp() = default;

void TProgramApp::SetStartUpObserver(std::function<void(const char*)> observer) {
  StartUpObserver() = std::move(observer);
}

// A folder set beforehand wins over the module's own: "/opt/editor" becomes "/opt/editor/" and is
// kept if "/opt/editor/Data" is a folder. The current folder taken otherwise is not tested for
// Data.
void TProgramApp::FindProgramFolder() {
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

void TProgramApp::StartResourceLibrary(TResourceLibrary& library) {
  const std::string dataFolder = programFolder + "Data/";
  if (library.openedFolder == dataFolder)
    return;
  if (!library.openedFolder.empty())
    library.close();
  // The library's box keeps its own caption and shows no icon.
  ResourceManager::SetMissingResourceHook([](const std::string& caption, const std::string& text) {
    AfxMessageBox(text, MB_OK, nullptr, &caption);
  });
  ResourceManager::SetDataDirectory(dataFolder.c_str());
  ResourceManager::t_open_errors errors = 0;
  ResourceManager::OpenArchives(library.spriteArchives, true, &errors);
  ResourceManager::SetPixelFormat(0x7C00, 0x3E0, 0x1F);
  library.openedFolder = dataFolder;
  // The flag outlives a change of folder, so close is registered with atexit only once per
  // library.
  if (!library.cleanupRegistered) {
    // The cache must exist before the handler is registered, so that the handler
    // runs while the cache still stands.
    ResourceManager::ClearResourceCache();
    std::atexit(library.close);
    library.cleanupRegistered = true;
  }
}

// Passes on the result of startUp. The splash goes before the report so that it cannot cover the
// message. Exceptions of other types pass through.
bool TProgramApp::GuardedStartUp(const std::function<bool()>& startUp) {
  try {
    return startUp();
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

CDocument* TProgramApp::OpenDocumentFile(const std::string& path) {
  CDocument* doc = CWinApp::OpenDocumentFile(path);
  if (doc && !doc->GetPathName().empty()) {
    const std::string& opened = doc->GetPathName();
    // The slash itself is kept, so "/one.map" gives the root "/" and not an empty folder.
    auto slash = opened.rfind('/');
    if (slash != std::string::npos)
      SetCurrentFolder(opened.substr(0, slash + 1));
  }
  return doc;
}
