#pragma once
// Edits one creature stack (creature and count) of a quest or treasure list.
#include "Editor/dialogs/CreatureList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <utility>

class TEditCreatureStackDlg : public CDialog {
public:
  enum : int { IdCreature = 1090, IdCount = 1091, IdSpin = 1092, IdCreatureLabel = 1093, IdCountLabel = 1094 };
  static constexpr int TemplateId = 259;
  static constexpr int MaxCountDigits = 4;
  static constexpr int MaxCount = 9999;

  // A new stack: the lowest listed allowed creature by number, count 1. The set
  // must hold at least one listed creature (TRuntimeError otherwise).
  TEditCreatureStackDlg(CWnd* parent, int formatIndex, const TCreatureSet& allowed);
  // An existing stack; its creature is offered even when the set lacks it.
  TEditCreatureStackDlg(CWnd* parent, std::pair<int, int> stack, int formatIndex, const TCreatureSet& allowed);

  bool OnInitDialog() override;
  void OnOK() override;

  // Read after IDOK.
  int creature = -1;
  int count = 1;

protected:
  void CreateControls() override;

private:
  void OnCountKillFocus();

  CSpinButtonCtrl spin;
  CEdit countEdit;
  CComboBox list;
  CStatic creatureLabel, countLabel;
  CButton okButton, cancelButton, helpButton;
  int formatIndex;
  TCreatureSet allowed;
};

// Holds a count to 1..9999 (what does not parse counts as 0).
int HoldStackCount(int count);
