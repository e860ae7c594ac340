#pragma once
// The map editor's application: start-up, the message loop with its last-resort
// report, idle work (autosave, animation, colour cycling), the idle kick, exit,
// and the application-wide commands.
#include "platform/core/Event.h"
#include "platform/core/Thread.h"
#include "platform/ui/WinApp.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TSplashWnd;

class TMapEditorApp : public CWinApp {
public:
  TMapEditorApp();
  ~TMapEditorApp() override;

  bool InitInstance() override;
  int Run() override;
  bool OnIdle(long count) override;
  int ExitInstance() override;
  CDocument* OpenDocumentFile(const std::string& path) override;

  // Idle work at a given tick count (OnIdle uses the clock).
  bool OnIdleAt(long count, std::uint32_t now);

  // The folder the program runs from (ends in '/'); the program file's own
  // unless one was set before InitInstance.
  void SetModuleFolder(const std::string& folder) { moduleFolder = folder; }
  const std::string& GetProgramFolder() const { return programFolder; }
  bool IsShellRegistrationWanted() const { return shellRegistration; }
  bool IsKickThreadStarted() const { return kickThreadStarted; }
  std::uint32_t GetLastStepTick() const { return lastStepTick; }
  void SetLastStepTick(std::uint32_t tick) { lastStepTick = tick; }
  std::uint32_t GetLastIdleTick() const { return lastIdleTick.load(); }

  // The colour-cycling step of the map drawing; none until the drawing has one.
  static void SetTilePaletteCycler(std::function<void(unsigned steps)> cycler);
  // Each start-up step calls this with its loader's name first (tests follow the order).
  static void SetStartUpObserver(std::function<void(const char* step)> observer);

  // Commands.
  void OnAppAbout();
  void OnToggleAnimation();
  void OnToggleCycling();
  void OnToggleGrid();
  void OnTogglePassability();
  void OnZoomIn();
  void OnZoomOut();
  void OnOptions();

private:
  void FindProgramFolder();
  void StartResourceLibrary();
  void CheckDisplayDepth();
  void HandOutSettings();
  void StartKickThread();
  void IdleKickThread();
  void DestroySplash();

  std::string moduleFolder;
  std::string programFolder;
  bool shellRegistration = true;
  bool settingsLoaded = false;
  std::uint32_t lastStepTick = 0;
  std::atomic<std::uint32_t> lastIdleTick{0};
  bool kickThreadStarted = false;
  TThread kickThread;
  CEvent kickStopEvent{true, false};
  std::unique_ptr<TSplashWnd> splash;
};

// The game tables, in the order the start-up loads them.
void LoadGameTables();

// The whole program: the application objects, start-up, message loop and exit.
int RunMapEditor(int argc, char** argv);
