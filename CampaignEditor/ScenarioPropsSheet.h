#pragma once
// The property sheet of one scenario slot: it edits a copy of the campaign through
// five pages (general, prologue, epilogue, crossover, starting options), and the
// document takes the copy only on OK with a change.
#include "CampaignEditor/campaign/Campaign.h"
#include "Editor/dialogs/PropsSheet.h"

#include <memory>

class TCampaignDoc;
class TScenarioPropsGeneralPage;
class TScenarioPropsProloguePage;
class TScenarioPropsEpiloguePage;
class TScenarioPropsCrossoverPage;
class TScenarioPropsStartingOptionsPage;

// What the general page tells its sheet when the slot's map comes or goes.
class TScenarioPropsParentSheet {
public:
  virtual void ReplaceScenarioMap(TScenarioMapPtr map) = 0;
  virtual void RemoveScenarioMap() = 0;

protected:
  ~TScenarioPropsParentSheet() = default;
};

class TScenarioPropsSheet : public TPropsSheet, public TScenarioPropsParentSheet {
public:
  TScenarioPropsSheet(CWnd* parent, TCampaignDoc& doc, int slot);
  ~TScenarioPropsSheet() override;

  // On OK with a change the document's campaign takes the copy.
  int DoModal() override;

  TCampaign& GetCopy() { return copy; }
  TScenarioPropsGeneralPage& GetGeneralPage() { return *general; }

  void ReplaceScenarioMap(TScenarioMapPtr map) override;
  void RemoveScenarioMap() override;

private:
  void RefreshPages();

  TCampaignDoc& doc;
  int slot;
  TCampaign copy;
  TScenarioPropsGeneralPage* general = nullptr;
  TScenarioPropsProloguePage* prologue = nullptr;
  TScenarioPropsEpiloguePage* epilogue = nullptr;
  TScenarioPropsCrossoverPage* crossover = nullptr;
  TScenarioPropsStartingOptionsPage* startingOptions = nullptr;
};
