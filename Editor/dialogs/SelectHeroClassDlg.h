#pragma once
// Picks a hero class, or the random hero, from the offered entries.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <bitset>

// Entries 0..17 the hero classes, 18 the random hero.
using THeroClassEntries = std::bitset<19>;

class TSelectHeroClassDlg : public CDialog {
public:
  enum : int { IdList = 1198 };
  static constexpr int TemplateId = 192;
  static constexpr int RandomHeroEntry = 18;

  TSelectHeroClassDlg(CWnd* parent, const THeroClassEntries& offered, int formatIndex);

  bool OnInitDialog() override;
  void OnOK() override;

  // Valid after IDOK.
  int chosenEntry = RandomHeroEntry;

protected:
  void CreateControls() override;

private:
  CButton okButton, cancelButton, helpButton;
  CListBox list;
  THeroClassEntries offered;
  int formatIndex;
};
