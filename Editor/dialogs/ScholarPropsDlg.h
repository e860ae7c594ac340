#pragma once
// What a scholar teaches: something random, a primary skill, a secondary skill or a spell.
#include "Editor/dialogs/ObjectEditDlg.h"
#include "platform/ui/Controls.h"

#include <array>

class TScholar;

class TScholarPropsDlg : public TObjectEditDlg {
public:
  enum : int {
    IdGroup = 1715, IdRandom = 1616, IdPrimary = 1613, IdSecondary = 1617, IdSpell = 1618,
    IdPrimaryList = 1614, IdSecondaryList = 1615, IdSpellList = 1619
  };
  static constexpr unsigned TemplateId = 200;

  TScholarPropsDlg(CWnd* parent, TScholar* scholar);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

protected:
  void CreateControls() override;

private:
  void OnKindClicked();
  // The list of kind 1, 2 or 3; none for the random kind.
  CComboBox* ListOfKind(int kind);

  TScholar* scholar;
  int kind = 0, primary = 0, secondary = 0, spell = 0;
  CButton group, randomRadio, primaryRadio, secondaryRadio, spellRadio;
  CComboBox primaryList, secondaryList, spellList;
};
