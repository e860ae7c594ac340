#pragma once
// The general page of a scenario: its map file (choose, replace, save as, remove),
// region colour, prerequisite scenarios, choice value and text.
#include "CampaignEditor/campaign/Campaign.h"
#include "Editor/dialogs/PropsSheet.h"
#include "platform/ui/Controls.h"

class TCampaignDoc;
class TScenarioPropsParentSheet;

class TScenarioPropsGeneralPage : public TPropsPage {
public:
  enum : int {
    IdChoose = 1017, IdReplace = 1018, IdSave = 1019, IdRemove = 1020, IdRegion = 1015, IdTitle = 1021,
    IdFileName = 1016, IdColour = 1070, IdChoice = 1069, IdPrerequisites = 1022, IdText = 1268, IdGroup = 1093,
  };
  static constexpr int LabelIds[6] = {1090, 1091, 1092, 1094, 1095, 1096};

  TScenarioPropsGeneralPage(TScenarioPropsParentSheet& sheet, TCampaignDoc& doc, TCampaign& copy, int slot);

  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  const TCampaignScenario& Scenario() const { return copy.GetScenario(slot); }
  void ShowMap();
  void FillPrerequisites();
  void SetPrerequisiteStates();
  void OnPrerequisiteChanged(int index);
  void OnChoose();
  void OnReplace();
  void OnSave();
  void OnRemove();
  // The map file dialog; empty when cancelled.
  std::string AskMapFile(bool open, const std::string& fileName);
  // Loads the chosen file and gives it to the sheet; false when nothing loaded.
  bool TakeMapFile(const std::string& path);

  CComboBox colourList, choiceList;
  CEdit textEdit;
  CButton chooseButton, replaceButton, saveButton, removeButton, group;
  CStatic regionText, titleText, fileNameText;
  CStatic labels[6];
  CCheckListBox prerequisites;
  TScenarioPropsParentSheet& sheet;
  TCampaignDoc& doc;
  TCampaign& copy;
  int slot;
  bool mapChanged = false;
};
