#pragma once
// The map editor's application: start-up, the message loop with its last-resort
// report, idle work (autosave, animation, colour cycling), the idle kick, exit,
// and the application-wide commands.
#include "platform/core/Event.h"
#include "platform/core/Thread.h"
#include "Editor/ProgramApp.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TMapEditorApp : public TProgramApp {
public:
  TMapEditorApp();
  ~TMapEditorApp() override;

  bool InitInstance() override;
  int Run() override;
  bool OnIdle(long count) override;
  int ExitInstance() override;

  // Idle work at a given tick count (OnIdle uses the clock).
  bool OnIdleAt(long count, std::uint32_t now);

  bool IsKickThreadStarted() const { return kickThreadStarted; }
  std::uint32_t GetLastStepTick() const { return lastStepTick; }
  void SetLastStepTick(std::uint32_t tick) { lastStepTick = tick; }
  std::uint32_t GetLastIdleTick() const { return lastIdleTick.load(); }

  // The colour-cycling step of the map drawing; none until the drawing has one.
  static void SetTilePaletteCycler(std::function<void(unsigned steps)> cycler);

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
  void CheckDisplayDepth();
  void HandOutSettings();
  void StartKickThread();
  void IdleKickThread();
  void DestroySplash();

  bool settingsLoaded = false;
  std::uint32_t lastStepTick = 0;
  std::atomic<std::uint32_t> lastIdleTick{0};
  bool kickThreadStarted = false;
  TThread kickThread;
  CEvent kickStopEvent{true, false};
};

// The game tables, in the order the start-up loads them.
void LoadGameTables();

// The whole program: the application objects, start-up, message loop and exit.
int RunMapEditor(int argc, char** argv);
