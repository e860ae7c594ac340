#pragma once
// The spell a shrine teaches: a random one of its level or a chosen one.
#include "Editor/dialogs/ObjectEditDlg.h"
#include "platform/ui/Controls.h"

class TShrine;

class TShrinePropsDlg : public TObjectEditDlg {
public:
  enum : int { IdGroup = 1596, IdRandom = 1593, IdThisSpell = 1594, IdList = 1262 };
  static constexpr unsigned TemplateId = 305;

  TShrinePropsDlg(CWnd* parent, TShrine* shrine);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  void OnRandomClicked();
  void OnThisSpellClicked();

  TShrine* shrine;
  bool specific = false;
  int spell = -1;
  CButton group, randomRadio, thisRadio;
  CListBox list;
};
