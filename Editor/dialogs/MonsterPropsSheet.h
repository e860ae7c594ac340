#pragma once
// A monster on the map (random ones too): how many, how it meets heroes, its
// message, and the resources and artifact it guards. Edited directly: after
// the modal loop every modified page is written into the monster.
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "Editor/dialogs/ResourceQuantitiesDlg.h"
#include "model/MapEvents.h"
#include "platform/ui/Controls.h"

#include <array>
#include <string>

class TMonster;

class TMonsterPropsGeneralPage : public TPropsPage {
public:
  enum : int {
    IdNameLabel = 1650, IdName = 1651, IdCountGroup = 1662, IdRandom = 1663, IdGiven = 1664, IdCount = 1665,
    IdSpin = 1666, IdFlag1 = 1667, IdDispositionGroup = 1668, IdDisposition0 = 1670,  // + disposition
    IdFlag0 = 1675, IdMessageLabel = 1641, IdMessage = 1268
  };
  static constexpr unsigned TemplateId = 185;
  static constexpr int DispositionCount = 5;
  static constexpr int MaxDigits = 4;

  TMonsterPropsGeneralPage(const TMonster* monster, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  // After the loop: count, disposition, the two flag bits and the message.
  void WriteBack(TMonster& target) const;

protected:
  void CreateControls() override;

private:
  int GroupChoice() const { return givenRadio.GetCheck() ? 1 : 0; }

  const TMonster* monster;
  int formatIndex;
  int choice = 0, count = 0, disposition = 2, flag0 = 0, flag1 = 0;
  std::string message;
  CStatic nameLabel, name, messageLabel;
  CButton countGroup, randomRadio, givenRadio, flag1Box, dispositionGroup, flag0Box;
  std::array<CButton, DispositionCount> dispositionRadios;
  CEdit countEdit, messageEdit;
  CSpinButtonCtrl spin;
  TRandomAmountField field;
};

class TMonsterPropsTreasurePage : public TPropsPage {
public:
  enum : int { IdGroup = 1676, IdLabel0 = 1680, IdAmount0 = 1690, IdSpin0 = 1700, IdArtifactLabel = 1677, IdArtifact = 1678 };
  static constexpr unsigned TemplateId = 233;
  static constexpr int MaxDigits = 5;
  static constexpr int SpinMax = 32767;

  TMonsterPropsTreasurePage(const TMonster* monster, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;
  // After the loop: the seven amounts and the artifact.
  void WriteBack(TMonster& target) const;

protected:
  void CreateControls() override;

private:
  const TMonster* monster;
  int formatIndex;
  TResourceAmounts amounts;
  int artifact = -1;
  CButton group;
  std::array<TResourceAmountRow, ResourceCount> rows;
  CStatic artifactLabel;
  CComboBox artifactList;
};

class TMonsterPropsSheet : public TPropsSheet {
public:
  TMonsterPropsSheet(CWnd* parent, TMonster* monster, int formatIndex);
  int DoModal() override;
  TMonsterPropsGeneralPage& GeneralPage() const { return *general; }
  TMonsterPropsTreasurePage& TreasurePage() const { return *treasure; }

private:
  TMonster* monster;
  TMonsterPropsGeneralPage* general;
  TMonsterPropsTreasurePage* treasure;
};
