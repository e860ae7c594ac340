/*
 * Builds the property pages on the sheet's own copy of the campaign and assigns that copy back as
 * a whole when the dialog closes. A map that comes or goes meanwhile changes the copy alone, and
 * the pages that depend on it are then refreshed.
 */
#include "CampaignEditor/ScenarioPropsSheet.h"

#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/ScenarioPropsGeneralPage.h"
#include "CampaignEditor/ScenarioPropsPages.h"
#include "CampaignEditor/StartingOptionsPage.h"
#include "CampaignEditor/campaign/CampaignTexts.h"

TScenarioPropsSheet::TScenarioPropsSheet(CWnd* parent, TCampaignDoc& doc_, int slot_)
    : TPropsSheet(CampaignText::Text<1, 36>.c_str(), parent), doc(doc_), slot(slot_), copy(*doc_.GetCampaign()) {
  // This refers to the document's campaign itself, not to a snapshot, so its content changes once
  // DoModal assigns the copy to it.
  const TCampaign& original = *doc.GetCampaign();
  const int edition = doc.GetEditionIndex();
  general = &AddOwnedPage<TScenarioPropsGeneralPage>(*this, doc, copy, slot);
  prologue = &AddOwnedPage<TScenarioPropsProloguePage>(original, copy, slot, edition);
  epilogue = &AddOwnedPage<TScenarioPropsEpiloguePage>(original, copy, slot, edition);
  crossover = &AddOwnedPage<TScenarioPropsCrossoverPage>(original, copy, slot, edition);
  startingOptions = &AddOwnedPage<TScenarioPropsStartingOptionsPage>(original, copy, slot, edition);
}

TScenarioPropsSheet::~TScenarioPropsSheet() = default;

int TScenarioPropsSheet::DoModal() {
  const int result = TPropsSheet::DoModal();
  // In the other cases the copy is dropped with the sheet, so Cancel also undoes a map
  // replacement.
  if (result == IDOK && IsModified())
    *doc.GetCampaign() = copy;
  return result;
}

void TScenarioPropsSheet::ReplaceScenarioMap(TScenarioMapPtr map) {
  copy.SetScenarioMap(slot, std::move(map));
  RefreshPages();
}

void TScenarioPropsSheet::RemoveScenarioMap() {
  copy.ClearScenarioMap(slot);
  RefreshPages();
}

void TScenarioPropsSheet::RefreshPages() {
  // The starting options page reads the scenario whenever it becomes active.
  prologue->Refresh();
  epilogue->Refresh();
  crossover->Refresh();
}
