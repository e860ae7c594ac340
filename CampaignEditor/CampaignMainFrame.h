#pragma once
// coldrin's main window: menus named from the text table, a small tool bar, a status
// bar of two panes (prompts, the selected region), command prompts and tool tips
// from "CmpEdCmd.txt", a size no larger than the region map needs, and the guard
// against restoring the window on a display of too few colours.
#include "CampaignEditor/CampaignView.h"
#include "Editor/MainFrame.h"
#include "platform/ui/FrameWnd.h"

#include <string>
#include <vector>

// The process-wide command texts of the campaign editor, built by the first frame.
const TCommandTextTable& CampaignCommandTextTable();
// Builds it from the rows of "CmpEdCmd.txt" (tests fill it from memory).
void BuildCampaignCommandTextTable(const std::vector<std::vector<std::string>>& rows);

// The menu bar with placeholder texts, and its texts from the text table.
std::unique_ptr<CMenu> CreateCampaignMenu();
void FillCampaignMenuTexts(CMenu& menuBar);

class TCampaignMainFrame : public CFrameWnd, public TCampaignView::TStatusUI {
public:
  // Raises TRuntimeError when "CmpEdCmd.txt" is missing.
  TCampaignMainFrame();
  ~TCampaignMainFrame() override;

  int OnCreate() override;
  bool OnCreateClient(CView* view) override;
  void ActivateFrame(int showCmd = -1) override;
  bool GetMessageString(unsigned id, std::string& out) const override;
  bool GetToolTipText(unsigned id, std::string& out) const override;

  // TCampaignView::TStatusUI
  void SetRegionText(const std::string& text) override;

  // The outer size the frame never exceeds.
  CSize GetMaximumSize() const;
  // Restoring or maximising on a display below 15 bits per pixel is refused with a
  // message; true when the request may go on.
  bool AllowRestore(int bitsPerPixel);

  static constexpr std::size_t MaxToolTipLength = 79;

private:
  CStatusBar statusBar;
  CToolBar toolBar;
  TCampaignView* view = nullptr;
};
