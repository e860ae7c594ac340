#pragma once
// A set of spells as a check list: one spell at most in the first two map
// formats, any number in the third. A child dialog without buttons.
#include "model/HeroTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class TSpellsDlg : public CDialog {
public:
  enum : int { IdList = 1926, IdLabel = 1927 };
  static constexpr int TemplateId = 362;

  // Creates the window at once over the owner's placeholder; TRuntimeError when
  // that fails.
  TSpellsDlg(CWnd* parent, int formatIndex, int placeholderId);

  bool OnInitDialog() override;
  void SetSpells(const THeroSpells& spells);
  const THeroSpells& GetSpells() const { return spells; }
  // Whether the user may tick and untick; the list still scrolls while not.
  void EnableChecks(bool enable);
  bool ChecksEnabled() const { return checksEnabled; }

protected:
  void CreateControls() override;

private:
  void OnCheckChanged(int item);
  void ShowSet();

  int formatIndex;
  THeroSpells spells;
  CCheckListBox list;
  CStatic label;
  bool checksEnabled = true;
};

// Whether a spell is ever offered in lists: it has a school and is not excluded.
bool IsListableSpell(int spell);
