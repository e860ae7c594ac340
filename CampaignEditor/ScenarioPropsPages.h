#pragma once
// The crossover, prologue and epilogue pages of the scenario property sheet. Each is
// enabled only while the slot holds a map, and is refreshed by the sheet when the
// general page adds or removes the map.
#include "CampaignEditor/campaign/Campaign.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/gdi/DIBSection.h"
#include "platform/ui/Controls.h"

#include <array>
#include <memory>

// What every page of the three has: the scenario in the document and in the copy.
class TScenarioPropsMapPage : public TPropsPage {
public:
  TScenarioPropsMapPage(unsigned templateId, const std::string& title, const TCampaign& document, TCampaign& copy,
                        int slot, int editionIndex);
  // After the map changed: enabled with a map, disabled without.
  virtual void Refresh();
  bool IsInitialised() const { return initialised; }

protected:
  const TCampaignScenario& DocumentScenario() const { return document.GetScenario(slot); }
  const TCampaignScenario& CopyScenario() const { return copy.GetScenario(slot); }
  TCampaignScenario& WritableScenario() { return copy.GetScenarioForWriting(slot); }
  // Enables or disables every control of the page.
  virtual void EnablePage(bool enable);
  void OnDestroy() override { initialised = false; }

  const TCampaign& document;
  TCampaign& copy;
  int slot;
  int editionIndex;
  bool initialised = false;
};

class TScenarioPropsCrossoverPage : public TScenarioPropsMapPage {
public:
  enum : int { IdGroup = 1097, IdFlag0 = 1023, IdCreatureLabel = 1098, IdCreatures = 1028, IdCheckAll = 1029,
               IdUncheckAll = 1030, IdArtifactLabel = 1099, IdArtifacts = 1031 };

  TScenarioPropsCrossoverPage(const TCampaign& document, TCampaign& copy, int slot, int editionIndex);
  bool OnInitDialog() override;
  void OnOK() override;
  void Refresh() override;

protected:
  void CreateControls() override;

private:
  void ShowRecord(const TScenarioCrossover& record);
  TScenarioCrossover ReadRecord() const;
  void CheckAllCreatures(bool check);

  CButton group;
  std::array<CButton, CrossoverFlagCount> flags;
  CStatic creatureLabel, artifactLabel;
  CCheckListBox creatures, artifacts;
  CButton checkAll, uncheckAll;
};

// Prologue and epilogue: a movie with its still picture, a piece of music and a text.
class TScenarioPropsProloguePageBase : public TScenarioPropsMapPage {
public:
  enum : int { IdCheck = 1032, IdMovie = 1036, IdPreview = 1038, IdMusic = 1037, IdText = 1268,
               IdLabel0 = 1039, IdLabel1 = 1040, IdLabel2 = 1041 };
  static constexpr int PreviewWidth = 128;
  static constexpr int PreviewHeight = 96;

  TScenarioPropsProloguePageBase(const std::string& title, unsigned helpId, const TCampaign& document, TCampaign& copy,
                                 int slot, int editionIndex);
  bool OnInitDialog() override;
  void OnOK() override;

  // The preview as drawn last.
  const T16bppDIBSection& GetPreview() const { return preview; }
  // How many movie stills were loaded in this program run.
  static int LoadedStillCount();

protected:
  virtual std::string GetCheckText() const = 0;
  virtual const TScenarioPrologue* GetRecord(const TCampaignScenario& scenario) const = 0;
  virtual void SetRecord(TCampaignScenario& scenario, std::unique_ptr<TScenarioPrologue> record) = 0;
  virtual void ClearRecord(TCampaignScenario& scenario) = 0;

  void CreateControls() override;
  void EnablePage(bool enable) override;

private:
  void ShowRecord(const TScenarioPrologue& record);
  void ShowNoRecord();
  void OnCheck();
  void DrawPreview();

  CButton check;
  CStatic labels[3];
  CComboBox movies;
  CStatic previewControl;
  CListBox music;
  CEdit textEdit;
  T16bppDIBSection preview;
};

class TScenarioPropsProloguePage : public TScenarioPropsProloguePageBase {
public:
  TScenarioPropsProloguePage(const TCampaign& document, TCampaign& copy, int slot, int editionIndex);

protected:
  std::string GetCheckText() const override;
  const TScenarioPrologue* GetRecord(const TCampaignScenario& scenario) const override { return scenario.GetPrologue(); }
  void SetRecord(TCampaignScenario& scenario, std::unique_ptr<TScenarioPrologue> record) override {
    scenario.SetPrologue(std::move(record));
  }
  void ClearRecord(TCampaignScenario& scenario) override { scenario.ClearPrologue(); }
};

class TScenarioPropsEpiloguePage : public TScenarioPropsProloguePageBase {
public:
  TScenarioPropsEpiloguePage(const TCampaign& document, TCampaign& copy, int slot, int editionIndex);

protected:
  std::string GetCheckText() const override;
  const TScenarioPrologue* GetRecord(const TCampaignScenario& scenario) const override { return scenario.GetEpilogue(); }
  void SetRecord(TCampaignScenario& scenario, std::unique_ptr<TScenarioPrologue> record) override {
    scenario.SetEpilogue(std::move(record));
  }
  void ClearRecord(TCampaignScenario& scenario) override { scenario.ClearEpilogue(); }
};
