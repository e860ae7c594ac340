#pragma once
// The view of the campaign: the region map window over its whole client area, the
// selected region's name in the status bar, and the campaign and scenario property
// dialogs.
#include "CampaignEditor/CampaignMapWnd.h"
#include "platform/ui/Document.h"

#include <memory>
#include <string>

class TCampaignDoc;

class TCampaignView : public CView, public TCampaignMapWndClient {
public:
  class TStatusUI {
  public:
    virtual void SetRegionText(const std::string& text) = 0;

  protected:
    ~TStatusUI() = default;
  };

  TCampaignView();
  ~TCampaignView() override;

  TCampaignDoc* GetCampaignDoc() const;
  void SetStatusUI(TStatusUI* ui) { statusUI = ui; }
  // Made once the view's own window exists (the frame's client creation).
  void CreateMapWindow();
  TCampaignMapWnd* GetMapWnd() const { return mapWnd.get(); }

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, std::intptr_t hint, void* hintObject) override;
  void OnSize(int cx, int cy) override;
  bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

  // Command 32774.
  void OnCampaignProperties();

  // TCampaignMapWndClient
  TCampaign* GetCampaign() override;
  void SelectScenario(int slot) override;
  void EditScenario(int slot) override;

private:
  TStatusUI* statusUI = nullptr;
  std::unique_ptr<TCampaignMapWnd> mapWnd;
};
