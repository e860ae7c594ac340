#pragma once
// The new-map dialog: format, size and levels, and on request the random map
// generator's options, every random choice resolved here except the water.
#include "Editor/MapDoc.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"


class TNewMapDlg : public CDialog {
public:
  TNewMapDlg(CWnd* parent, const TNewMapParameters& parameters);

  enum : int {
    IdFormatGroup = 1850, IdFormat0 = 1848, IdFormat1 = 1849, IdFormat2 = 1922,
    IdSizeGroup = 1706, IdSize0 = 1020, IdSize1 = 1021, IdSize2 = 1022, IdSize3 = 1023,
    IdTwoLevels = 1185, IdRandomMap = 1822, IdSeparator = 65535,
    IdPlayersGroup = 1865, IdHumanLabel = 1866, IdComputerLabel = 1867, IdHumans = 1852, IdComputers = 1853,
    IdTeamsGroup = 1689, IdHumanTeamsLabel = 1868, IdComputerTeamsLabel = 1869, IdHumanTeams = 1854,
    IdComputerTeams = 1855,
    IdWaterGroup = 1870, IdWaterRandom = 1863, IdWaterNone = 1856, IdWaterNormal = 1859, IdWaterIslands = 1858,
    IdMonstersGroup = 1871, IdMonstersRandom = 1864, IdMonstersWeak = 1860, IdMonstersNormal = 1861,
    IdMonstersStrong = 1862,
  };
  // Item data of the "random" entries of the combo boxes.
  static constexpr int RandomItem = -1;

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The user's choice after IDOK.
  TNewMapParameters params;

protected:
  void CreateControls() override;

private:
  void OnRandomMapClicked();
  void OnHumansChanged();
  void OnComputersChanged();
  void ShowRandomPart(bool show);

  int sizeIndex = 0;
  int twoLevels = 0;
  int formatIndex = 0;
  int waterIndex = 0;
  int monsterIndex = 0;

  CButton formatGroup, sizeGroup, playersGroup, teamsGroup, waterGroup, monstersGroup;
  CButton formats[3], sizes[4], waters[4], monsters[4];
  CButton twoLevelsBox, randomMapBox;
  CStatic separator, humanLabel, computerLabel, humanTeamsLabel, computerTeamsLabel;
  CComboBox humans, computers, humanTeams, computerTeams;
  CButton okButton, cancelButton, helpButton;
};

// Installs the dialog as the document's new-map dialog.
void InstallNewMapDialog();
