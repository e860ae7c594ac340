#pragma once
// The editor's main window: menus filled from the text table, two tool bars, the
// status bar that shows what the view reports, command prompts and tool tips from
// "editrcmd.txt", and its placement and bar layout kept in section "Layout".
#include "Editor/MapView.h"
#include "platform/ui/FrameWnd.h"

#include <map>
#include <memory>
#include <string>

class CMenu;

// Status-bar prompt and tool tip of one command.
struct TCommandText {
  std::string prompt;
  std::string toolTip;
};

using TCommandTextTable = std::map<unsigned, TCommandText>;

// The process-wide table, built by the first main frame; empty before.
const TCommandTextTable& CommandTextTable();
// Builds it from the rows of "editrcmd.txt" (tests fill it from memory).
void BuildCommandTextTable(const std::vector<std::vector<std::string>>& rows);

// The menu bar of the main frame with placeholder texts, and its filling from the
// editor text table.
std::unique_ptr<CMenu> CreateMainMenu();
void FillMainMenuTexts(CMenu& menuBar);

class TMainFrame : public CFrameWnd, public TMapView::TStatusUI {
public:
  // Raises TRuntimeError when "editrcmd.txt" is missing.
  TMainFrame();
  ~TMainFrame() override;

  int OnCreate() override;
  bool OnCreateClient(CView* view) override;
  void ActivateFrame(int showCmd = -1) override;
  void OnDestroyFrame() override;
  bool GetMessageString(unsigned id, std::string& out) const override;
  bool GetToolTipText(unsigned id, std::string& out) const override;

  // TMapView::TStatusUI
  void ShowObjectPane() override;
  void HideObjectPane() override;
  void SetObjectText(const std::string& text) override;
  void SetOwnerText(int owner) override;
  void SetPositionText(int x, int y, bool underground) override;

  int GetObjectPaneWidth() const { return objectPaneWidth; }
  CToolBar& GetMainToolBar() { return mainToolBar; }
  CToolBar& GetToolsToolBar() { return toolsToolBar; }

  static constexpr std::size_t MaxToolTipLength = 79;

private:
  bool CreateBars();
  void SizePanes();
  void AddAccelerators();

  CStatusBar statusBar;
  CToolBar mainToolBar;
  CToolBar toolsToolBar;
  bool restoreLayoutPending = true;
  int objectPaneWidth = 0;
};
