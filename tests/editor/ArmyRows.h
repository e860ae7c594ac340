#pragma once
// The rows of an army editor worked as the user works them: a creature chosen from a
// row's list, a count typed into its edit and the edit left.
#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/CreatureList.h"

#include <string>

inline CComboBox& ArmyRowList(CDialog& army, int row) {
  return *army.GetDlgItemAs<CComboBox>(TArmyDlg::IdCreature0 + row);
}
inline CWnd& ArmyRowCount(CDialog& army, int row) { return *army.GetDlgItem(TArmyDlg::IdCount0 + row); }

inline void ChooseArmyRow(CDialog& army, int row, int value) {
  ArmyRowList(army, row).SetCurSel(FindValueItem(ArmyRowList(army, row), value));
  army.OnChildNotify(TArmyDlg::IdCreature0 + row, TNotifyInfo{CBN_SELCHANGE});
}

// Leaving the edit is what commits a count of 0 at once.
inline void TypeArmyRowCount(CDialog& army, int row, const std::string& text, bool leave = true) {
  ArmyRowCount(army, row).SetWindowText(text);
  if (leave)
    army.OnChildNotify(TArmyDlg::IdCount0 + row, TNotifyInfo{EN_KILLFOCUS});
}
