/*
 * Extends the treasure property sheet with a drop-down list for the scroll's spell. The general
 * page reads the scroll when it opens, gathers message and spell in OnOK, and changes an object
 * only in WriteBack. The sheet adds that page first and the guardians page after it.
 */
#include "Editor/dialogs/SpellScrollPropsSheet.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/MapObjects.h"

#include <QGridLayout>

TSpellScrollPropsGeneralPage::TSpellScrollPropsGeneralPage(const TSpellScroll* scroll, int formatIndex)
    : TTreasurePropsGeneralPage(TemplateId, scroll, formatIndex), scroll(scroll), spell(scroll->GetSpell()) {
  // The scroll shares the artifact page's help.
  SetHelpID(238);
}

void TSpellScrollPropsGeneralPage::CreateControls() {
  auto* grid = new QGridLayout(GetWidget());
  // The name takes row 0, the spell row 1 and the message starts at row 2.
  AddNameLine(grid, 0);
  spellLabel.Create(this, IdSpellLabel);
  spellList.Create(this, IdSpell, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT);
  grid->addWidget(spellLabel.GetWidget(), 1, 0);
  grid->addWidget(spellList.GetWidget(), 1, 1);
  AddMessage(grid, 2, true);
}

bool TSpellScrollPropsGeneralPage::OnInitDialog() {
  nameLabel.SetWindowText(EditorText::Entry<5, 0>.c_str());
  messageLabel.SetWindowText(EditorText::Entry<5, 1>.c_str());
  note.SetWindowText(EditorText::Entry<5, 2>.c_str());
  spellLabel.SetWindowText(EditorText::Entry<5, 3>.c_str());
  name.SetWindowText(treasure->GetTypeName());
  ClearModified();
  LoadMessage();
  // Read again when the page opens, so the list starts from the scroll's present spell and not
  // from the one at construction.
  spell = scroll->GetSpell();
  CPropertyPage::OnInitDialog();
  ShowMessage();
  spellList.ResetContent();
  for (int s = 0; s < ListedSpellLimit; ++s)
    if (IsListedSpell(s))
      AddValueItem(spellList, SpellTraits[s].name, s);
  // A scroll of a spell the list lacks shows no selection and keeps its spell.
  SelectItemOfValue(spellList, spell);
  return true;
}

void TSpellScrollPropsGeneralPage::OnOK() {
  const bool messageDiffers = ReadMessage();
  // The second argument is the fallback for a list without a selection.
  spell = SelectedValue(spellList, scroll->GetSpell());
  NoteChange(messageDiffers || spell != scroll->GetSpell());
}

// The base class writes the shared treasure part; the spell follows only if the target really is a
// scroll.
void TSpellScrollPropsGeneralPage::WriteBack(TTreasure& target) const {
  TTreasurePropsGeneralPage::WriteBack(target);
  if (auto* s = dynamic_cast<TSpellScroll*>(&target))
    s->SetSpell(spell);
}

TSpellScrollPropsSheet::TSpellScrollPropsSheet(CWnd* parent, TSpellScroll* scroll, int formatIndex)
    : TTreasurePropsSheet(5, parent, scroll) {
  // The sheet owns the page; `general` merely points at it, with its exact type kept for
  // GeneralPage().
  general = &AddOwnedPage<TSpellScrollPropsGeneralPage>(scroll, formatIndex);
  SetGeneralPage(*general);
  AddGuardiansPage(formatIndex, 282);
}
