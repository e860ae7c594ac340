#pragma once
// What the applications of both programs share: the program folder and its data,
// the resource library on it, the start-up steps and their guard, and the current
// folder following the opened document.
#include "platform/ui/WinApp.h"

#include <functional>
#include <memory>
#include <string>

class TSplashWnd;

class TProgramApp : public CWinApp {
public:
  TProgramApp();
  ~TProgramApp() override;

  // Opening a document makes its folder the current one.
  CDocument* OpenDocumentFile(const std::string& path) override;

  // The folder the program runs from (ends in '/'); the program file's own
  // unless one was set before InitInstance.
  void SetModuleFolder(const std::string& folder) { moduleFolder = folder; }
  const std::string& GetProgramFolder() const { return programFolder; }
  bool IsShellRegistrationWanted() const { return shellRegistration; }
  // Each start-up step reports its name first (tests follow the order).
  static void SetStartUpObserver(std::function<void(const char* step)> observer);

protected:
  // Which archives a program opens and what closes them again.
  struct TResourceLibrary {
    bool spriteArchives;
    void (*close)();
    std::string openedFolder = {};
    bool cleanupRegistered = false;
  };

  // The program file's folder when a "Data" folder stands in it; otherwise the
  // current folder, and the desktop's file types are none of the program's business.
  void FindProgramFolder();
  // The archives of the data folder, once per process unless the folder moved
  // (tests start several programs).
  void StartResourceLibrary(TResourceLibrary& library);
  // Runs the start-up; a failure that escapes it takes the splash away, is
  // reported and makes the start-up fail.
  bool GuardedStartUp(const std::function<bool()>& startUp);

  std::unique_ptr<TSplashWnd> splash;
  std::string programFolder;

private:
  std::string moduleFolder;
  bool shellRegistration = true;
};

// One step of a start-up: its name goes to the observer, then it runs.
void ReportStartUpStep(const char* name);
template <class F>
void StartUpStep(const char* name, F step) {
  ReportStartUpStep(name);
  step();
}
