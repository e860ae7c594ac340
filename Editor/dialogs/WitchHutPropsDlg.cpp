/*
 * Lets the user tick which skills a hut may teach, working on a copy of the hut's set. Opening
 * refreshes the copy and fills the list from it, each tick changes only the copy, and OK stores it
 * in the hut if it differs.
 */
#include "Editor/dialogs/WitchHutPropsDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/HeroTables.h"

#include <QVBoxLayout>

TWitchHutPropsDlg::TWitchHutPropsDlg(CWnd* parent, TWitchHut* hut, int formatIndex)
    : CDialog(TemplateId, parent), hut(hut), formatIndex(formatIndex), skills(hut->GetSkills()) {
  MapNotify(IdList, CLBN_CHKCHANGE, [this](const TNotifyInfo& info) { OnCheckChanged(info.item); });
}

void TWitchHutPropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, IdLabel);
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT);
  layout->addWidget(label.GetWidget());
  layout->addWidget(list.GetWidget(), 1);
  AddModalButtons(*this, layout, ok, cancel, help);
  SetWindowText(DialogCaption(*hut));
}

bool TWitchHutPropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  label.SetWindowText(EditorText::Entry<51, 0>.c_str());
  modified = false;
  // Refreshed on each opening, so ticks left over from a cancelled run are dropped.
  skills = hut->GetSkills();
  CDialog::OnInitDialog();
  list.ResetContent();
  for (int s = 0; s < SecondarySkillCount; ++s) {
    const int item = list.AddString(SecondarySkillNames[s]);
    // The list is sorted by name, so an item's position is not its skill number; the number
    // travels as item data.
    list.SetItemData(item, static_cast<std::uintptr_t>(s));
  }
  for (int i = 0; i < list.GetCount(); ++i) {
    list.SetCheck(i, skills.test(list.GetItemData(i)) ? BST_CHECKED : BST_UNCHECKED);
    EnableCheckListItem(list, i, formatIndex != 0);
  }
  return true;
}

void TWitchHutPropsDlg::OnCheckChanged(int item) {
  const int count = list.GetCount();
  if (item < 0 || item >= count)
    return;
  skills.set(list.GetItemData(item), list.GetCheck(item) != 0);
  if (skills.none()) {
    // The set must not become empty, so unticking the last skill ticks the following item,
    // wrapping round: in a list of 5, unticking item 4 ticks item 0.
    const int next = (item + 1) % count;
    list.SetCheck(next, BST_CHECKED);
    skills.set(list.GetItemData(next));
  }
}

void TWitchHutPropsDlg::OnOK() {
  if (skills != hut->GetSkills()) {
    hut->SetSkills(skills);
    modified = true;
  }
  EndDialog(IDOK);
}
