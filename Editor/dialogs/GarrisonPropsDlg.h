/*
 * Declares the garrison dialog, which holds its edits in members and owns the child army editor
 * for its whole life.
 */
#pragma once
// A garrison: its owner, its army and whether the army may be taken out.
#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/FlaggablePropsDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <memory>

class TGarrison;

class TGarrisonPropsDlg : public CDialog {
public:
  enum : int { IdArmyGroup = 1640, IdRemovable = 1847, IdPlaceholder = 1540 };
  static constexpr unsigned TemplateId = 208;

  TGarrisonPropsDlg(CWnd* parent, TGarrison* garrison, int formatIndex);
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // Set by OnOK when a value differs from the garrison; DoModal writes only then.
  bool modified = false;
  TArmyDlg& ArmyDialog() const { return *army; }

protected:
  void CreateControls() override;

private:
  // Not owned; it must outlive the dialog.
  TGarrison* garrison;
  int formatIndex;
  // Radio index: 0 for no owner, player + 1, or -1 when none is checked.
  int choice = 0;
  int removable = 0;
  std::unique_ptr<TArmyDlg> army;
  TOwnerRadios radios;
  CButton armyGroup, removableBox, ok, cancel, help;
  CStatic placeholder;
};
