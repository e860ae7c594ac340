/*
 * Edits a garrison's owner, army and removable flag in one dialog, with the army handled by a
 * child TArmyDlg. The child is made in the constructor, gets its window in OnInitDialog over a
 * placeholder, and is told to finish in OnOK. The garrison stays as it was until DoModal sees both
 * OK and a change.
 */
#include "Editor/dialogs/GarrisonPropsDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/MapObjects.h"

#include <QVBoxLayout>

TGarrisonPropsDlg::TGarrisonPropsDlg(CWnd* parent, TGarrison* garrison, int formatIndex)
    : CDialog(TemplateId, parent), garrison(garrison), formatIndex(formatIndex) {
  // Running out of memory here is turned into TAllocationFailure; other exceptions pass through
  // unchanged.
  try {
    army = std::make_unique<TArmyDlg>(&garrison->GetArmy(), formatIndex, false);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

void TGarrisonPropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  radios.Create(*this);
  layout->addWidget(radios.group.GetWidget());
  armyGroup.Create(this, IdArmyGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* inGroup = new QVBoxLayout(armyGroup.GetWidget());
  // The placeholder marks the spot inside the group box that the army editor takes over, so it
  // must exist before OnInitDialog.
  placeholder.Create(this, IdPlaceholder);
  inGroup->addWidget(placeholder.GetWidget());
  layout->addWidget(armyGroup.GetWidget(), 1);
  removableBox.Create(this, IdRemovable, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
  layout->addWidget(removableBox.GetWidget());
  AddModalButtons(*this, layout, ok, cancel, help);
  SetWindowText(DialogCaption(*garrison));
}

void TGarrisonPropsDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, TOwnerRadios::IdNone, choice);
  DDX_Check(dx, IdRemovable, removable);
}

bool TGarrisonPropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  radios.SetTexts(EditorText::Entry<4, 0>.c_str(), EditorText::Entry<4, 1>.c_str(), EditorText::Entry<4, 2>.c_str());
  armyGroup.SetWindowText(EditorText::Entry<4, 3>.c_str());
  removableBox.SetWindowText(EditorText::Entry<4, 4>.c_str());
  modified = false;
  // The radio index is the owner plus one, and both values must be set before the base call shows
  // them.
  choice = garrison->GetOwner() + 1;
  removable = garrison->GetRemovableUnits() ? 1 : 0;
  CDialog::OnInitDialog();
  // The army lives where the placeholder was; a failure fails the window.
  if (!army->GetWidget() && !army->CreateOver(this, IdPlaceholder))
    return false;
  // In format 0 the flag is shown but cannot be changed.
  removableBox.EnableWindow(formatIndex != 0);
  return true;
}

void TGarrisonPropsDlg::OnOK() {
  if (!UpdateData(true))
    return;
  // The army editor must finish first, because its modified flag is read just below and its result
  // in DoModal.
  army->OnOK();
  // No radio chosen (an owner the file gave that is no player) keeps the stored one.
  modified = modified || (choice >= 0 && choice != garrison->GetOwner() + 1) ||
             (removable != 0) != garrison->GetRemovableUnits() ||
             army->modified;
  EndDialog(IDOK);
}

int TGarrisonPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  // With no change the garrison is not touched at all. With one, army and flag are written
  // together, and the owner only if a radio was chosen.
  if (result == IDOK && modified) {
    if (choice >= 0)
      garrison->SetOwner(choice - 1);
    garrison->SetArmy(army->result);
    garrison->SetRemovableUnits(removable != 0);
  }
  return result;
}
