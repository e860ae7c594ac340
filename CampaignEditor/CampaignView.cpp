/*
 * Shows the region map in a child window and turns what happens there into status text and
 * property dialogs. CreateMapWindow makes the child once the view's own window exists; until then
 * updates and size changes do nothing. The child gets the view both as parent and as client, the
 * interface through which it reaches the campaign and asks for a scenario to be selected or
 * edited.
 */
#include "CampaignEditor/CampaignView.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignPropsDlg.h"
#include "CampaignEditor/ScenarioPropsSheet.h"

#include <algorithm>

TCampaignView::TCampaignView() {
  MapCommand(ColdrinCmd::CampaignProperties, [this] { OnCampaignProperties(); });
}

TCampaignView::~TCampaignView() { mapWnd.reset(); }

TCampaignDoc* TCampaignView::GetCampaignDoc() const { return dynamic_cast<TCampaignDoc*>(GetDocument()); }

void TCampaignView::CreateMapWindow() {
  if (mapWnd || !IsCreated())
    return;
  mapWnd = std::make_unique<TCampaignMapWnd>(this, this);
  const CRect client = GetClientRect();
  // Sizes the new window at once instead of waiting for the next size change.
  OnSize(client.Width(), client.Height());
}

void TCampaignView::OnInitialUpdate() {
  CreateMapWindow();
  if (mapWnd)
    mapWnd->LoadBitmaps();
}

void TCampaignView::OnUpdate(CView*, std::intptr_t, void*) {
  if (!mapWnd)
    return;
  // The mouse may rest on a region whose scenario has just changed.
  mapWnd->RefreshToolTip();
  mapWnd->Invalidate();
}

void TCampaignView::OnSize(int cx, int cy) {
  if (!mapWnd)
    return;
  const CSize most = TCampaignMapWnd::GetDefaultSize();
  // Fits the map to the client area but never beyond its default size: with a default of 800 by
  // 600, a client of 1000 by 300 gives 800 by 300.
  mapWnd->MoveWindow(CRect(0, 0, std::min(cx, most.cx), std::min(cy, most.cy)));
}

bool TCampaignView::OnCmdMsg(unsigned id, CCmdUI* ui) {
  // The region map window first: it owns the scenario properties command.
  return (mapWnd && mapWnd->OnCmdMsg(id, ui)) || CView::OnCmdMsg(id, ui);
}

TCampaign* TCampaignView::GetCampaign() {
  TCampaignDoc* doc = GetCampaignDoc();
  return doc ? doc->GetCampaign() : nullptr;
}

void TCampaignView::SelectScenario(int slot) {
  TCampaign* campaign = GetCampaign();
  if (statusUI && campaign)
    statusUI->SetRegionText(campaign->GetRegionName(slot));
}

void TCampaignView::EditScenario(int slot) {
  TCampaignDoc* doc = GetCampaignDoc();
  if (!doc || !doc->GetCampaign())
    return;
  TScenarioPropsSheet sheet(this, *doc, slot);
  if (sheet.DoModal() == IDOK && sheet.IsModified()) {
    doc->SetModifiedFlag(true);
    // The null sender leaves no view out, so this one refreshes its map too.
    doc->UpdateAllViews(nullptr, 0, nullptr);
  }
}

void TCampaignView::OnCampaignProperties() {
  TCampaignDoc* doc = GetCampaignDoc();
  if (!doc || !doc->GetCampaign())
    return;
  TCampaignPropsDlg dialog(this, *doc);
  dialog.DoModal();
}
