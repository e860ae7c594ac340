/*
 * Edits what a scholar teaches through four radio buttons, three of which have a list beside them
 * that is enabled only while its button is chosen. OnInitDialog copies the scholar's values into
 * the fields and controls, and OnOK reads the controls back and works out whether something
 * changed. The scholar itself is written only in DoModal after an OK, so cancelling leaves it as
 * it was. The kind field is the radio index, one above the stored bonus kind, which is -1 for
 * random.
 */
#include "Editor/dialogs/ScholarPropsDlg.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"
#include "model/MapObjects.h"

#include <QGridLayout>
#include <QVBoxLayout>

TScholarPropsDlg::TScholarPropsDlg(CWnd* parent, TScholar* scholar) : TObjectEditDlg(TemplateId, parent), scholar(scholar) {
  for (int id : {IdRandom, IdPrimary, IdSecondary, IdSpell})
    MapNotify(id, BN_CLICKED, [this] { OnKindClicked(); });
}

void TScholarPropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* grid = new QGridLayout(group.GetWidget());
  // These four are created in the order in which kind counts them, from random 0 to spell 3; their
  // ids do not run in sequence, so the order of these lines carries the meaning. The WS_GROUP
  // style on the lists keeps them out of the radio group.
  randomRadio.Create(this, IdRandom, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
  primaryRadio.Create(this, IdPrimary, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  secondaryRadio.Create(this, IdSecondary, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  spellRadio.Create(this, IdSpell, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  const unsigned listStyle = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | WS_GROUP;
  primaryList.Create(this, IdPrimaryList, listStyle);
  secondaryList.Create(this, IdSecondaryList, listStyle);
  spellList.Create(this, IdSpellList, listStyle | CBS_SORT);
  grid->addWidget(randomRadio.GetWidget(), 0, 0);
  grid->addWidget(primaryRadio.GetWidget(), 1, 0);
  grid->addWidget(primaryList.GetWidget(), 1, 1);
  grid->addWidget(secondaryRadio.GetWidget(), 2, 0);
  grid->addWidget(secondaryList.GetWidget(), 2, 1);
  grid->addWidget(spellRadio.GetWidget(), 3, 0);
  grid->addWidget(spellList.GetWidget(), 3, 1);
  grid->setColumnStretch(1, 1);
  layout->addWidget(group.GetWidget());
  FinishControls(layout, *scholar);
}

void TScholarPropsDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdRandom, kind); }

CComboBox* TScholarPropsDlg::ListOfKind(int k) {
  switch (k) {
  case 1: return &primaryList;
  case 2: return &secondaryList;
  case 3: return &spellList;
  default: return nullptr;
  }
}

bool TScholarPropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  group.SetWindowText(EditorText::Entry<35, 0>.c_str());
  randomRadio.SetWindowText(EditorText::Entry<35, 1>.c_str());
  primaryRadio.SetWindowText(EditorText::Entry<35, 2>.c_str());
  secondaryRadio.SetWindowText(EditorText::Entry<35, 3>.c_str());
  spellRadio.SetWindowText(EditorText::Entry<35, 4>.c_str());
  modified = false;
  // A stored -1 becomes button 0 and a stored 2 becomes button 3, the spell. This has to precede
  // the base OnInitDialog, whose data exchange sets the buttons.
  kind = scholar->GetBonusKind() + 1;
  primary = scholar->GetPrimarySkill();
  secondary = scholar->GetSecondarySkill();
  spell = scholar->GetSpell();
  CDialog::OnInitDialog();
  primaryList.ResetContent();
  for (int i = 0; i < static_cast<int>(PrimarySkillNames.size()); ++i)
    AddValueItem(primaryList, PrimarySkillNames[i], i);
  secondaryList.ResetContent();
  for (int i = 0; i < SecondarySkillCount; ++i)
    AddValueItem(secondaryList, SecondarySkillNames[i], i);
  spellList.ResetContent();
  for (int s = 0; s < SpellCount; ++s)
    if (IsTeachableSpell(s))
      AddValueItem(spellList, SpellTraits[s].name, s);
  SelectItemOfValue(primaryList, primary);
  SelectItemOfValue(secondaryList, secondary);
  SelectItemOfValue(spellList, spell);
  for (CComboBox* list : {&primaryList, &secondaryList, &spellList})
    list->EnableWindow(false);
  if (CComboBox* list = ListOfKind(kind))
    list->EnableWindow(true);
  return true;
}

void TScholarPropsDlg::OnKindClicked() {
  // The field still holds the previous choice here, so this switches off the old list before
  // UpdateData replaces it with the clicked kind. Reading first would leave the old list enabled.
  if (CComboBox* list = ListOfKind(kind))
    list->EnableWindow(false);
  UpdateData(true);
  if (CComboBox* list = ListOfKind(kind))
    list->EnableWindow(true);
}

void TScholarPropsDlg::OnOK() {
  if (!UpdateData(true))
    return;
  // A value without an item (one the tables lack) is kept.
  primary = SelectedValue(primaryList, scholar->GetPrimarySkill());
  secondary = SelectedValue(secondaryList, scholar->GetSecondarySkill());
  spell = SelectedValue(spellList, scholar->GetSpell());
  // With no button down the exchange gives -1, and the stored kind is kept.
  if (kind < 0)
    kind = scholar->GetBonusKind() + 1;
  // The scholar still holds its old values at this point, so it serves as the comparison; a flag
  // set earlier is not cleared.
  modified = modified || kind != scholar->GetBonusKind() + 1 || primary != scholar->GetPrimarySkill() ||
             secondary != scholar->GetSecondarySkill() || spell != scholar->GetSpell();
  EndDialog(IDOK);
}

int TScholarPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  if (result == IDOK) {
    // All four values go back, also those of disabled lists, so a pick made under another kind is
    // stored too.
    scholar->SetBonusKind(kind - 1);
    scholar->SetPrimarySkill(primary);
    scholar->SetSecondarySkill(secondary);
    scholar->SetSpell(spell);
  }
  return result;
}
