/*
 * Lets the user choose between a random spell, stored as -1, and a particular spell of the
 * shrine's level. OnInitDialog loads the shrine into `spell` and `specific`, the radio handlers
 * switch `specific` together with the list, and OnOK turns both into the final `spell`. The shrine
 * itself is written in DoModal, after the dialog has closed.
 */
#include "Editor/dialogs/ShrinePropsDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/MapObjects.h"

#include <QVBoxLayout>

TShrinePropsDlg::TShrinePropsDlg(CWnd* parent, TShrine* shrine) : TObjectEditDlg(TemplateId, parent), shrine(shrine) {
  MapNotify(IdRandom, BN_CLICKED, [this] { OnRandomClicked(); });
  MapNotify(IdThisSpell, BN_CLICKED, [this] { OnThisSpellClicked(); });
  MapNotify(IdList, LBN_DBLCLK, [this] { OnOK(); });
}

void TShrinePropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* inGroup = new QVBoxLayout(group.GetWidget());
  randomRadio.Create(this, IdRandom, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
  thisRadio.Create(this, IdThisSpell, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT);
  inGroup->addWidget(randomRadio.GetWidget());
  inGroup->addWidget(thisRadio.GetWidget());
  inGroup->addWidget(list.GetWidget(), 1);
  layout->addWidget(group.GetWidget(), 1);
  FinishControls(layout, *shrine);
}

bool TShrinePropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  const int level = shrine->GetLevel();
  group.SetWindowText(FormatCString(EditorText::Entry<37, 0>.c_str(), level));
  randomRadio.SetWindowText(EditorText::Entry<37, 1>.c_str());
  thisRadio.SetWindowText(EditorText::Entry<37, 2>.c_str());
  modified = false;
  spell = shrine->GetSpell();
  specific = spell != -1;
  CDialog::OnInitDialog();
  randomRadio.SetCheck(specific ? BST_UNCHECKED : BST_CHECKED);
  thisRadio.SetCheck(specific ? BST_CHECKED : BST_UNCHECKED);
  list.ResetContent();
  // The list offers teachable spells of the shrine's own level, so a shrine of level 3 shows level
  // 3 spells.
  for (int s = 0; s < SpellCount; ++s)
    if (IsTeachableSpell(s) && SpellTraits[s].level == level)
      list.SetItemData(list.AddString(SpellTraits[s].name), static_cast<std::uintptr_t>(s));
  if (specific)
    SelectItemOfValue(list, spell);
  else
    list.EnableWindow(false);
  return true;
}

void TShrinePropsDlg::OnThisSpellClicked() {
  // A click on the radio button that is already checked must not move the selection back to the
  // first row.
  if (specific)
    return;
  specific = true;
  list.EnableWindow(true);
  list.SetCurSel(0);
}

void TShrinePropsDlg::OnRandomClicked() {
  if (!specific)
    return;
  specific = false;
  // The selection is dropped as well as disabled, so that the list does not suggest a spell while
  // random is chosen.
  list.SetCurSel(-1);
  list.EnableWindow(false);
}

void TShrinePropsDlg::OnOK() {
  // A spell without an item (of another level, or one the table flags) is kept.
  spell = specific ? SelectedValue(list, shrine->GetSpell()) : -1;
  // The comparison runs before DoModal writes, so the shrine still holds the old spell; a change
  // flagged earlier stays flagged.
  modified = modified || spell != shrine->GetSpell();
  EndDialog(IDOK);
}

int TShrinePropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  // `spell` changes in OnOK alone once the dialog is up, so after a cancel it still equals the
  // shrine's spell.
  if (modified)
    shrine->SetSpell(spell);
  return result;
}
