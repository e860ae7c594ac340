#pragma once
// The spell a shrine teaches: a random one of its level or a chosen one.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class TShrine;

class TShrinePropsDlg : public CDialog {
public:
  enum : int { IdGroup = 1596, IdRandom = 1593, IdThisSpell = 1594, IdList = 1262 };
  static constexpr unsigned TemplateId = 305;

  TShrinePropsDlg(CWnd* parent, TShrine* shrine);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;

  bool modified = false;

protected:
  void CreateControls() override;

private:
  void OnRandomClicked();
  void OnThisSpellClicked();

  TShrine* shrine;
  bool specific = false;
  int spell = -1;
  CButton group, randomRadio, thisRadio, ok, cancel, help;
  CListBox list;
};
