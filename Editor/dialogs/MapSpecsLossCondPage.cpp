/*
 * Edits the special loss condition of a working copy through four child dialogs. Button texts,
 * kind buttons, children and the numbers in the Visit methods share one index order: 0 none, 1
 * town, 2 hero, 3 time. A change to one of them must be made in all.
 */
#include "Editor/dialogs/MapSpecsLossCondPage.h"

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"

#include <new>

TMapSpecsLossCondPage::TMapSpecsLossCondPage(const TGameMap* source, TGameMap* copy,
                                             const std::vector<TObjectKey>& towns,
                                             const std::vector<TObjectKey>& heroes)
    : TKindChoicePage(203, EditorText::Shared<164>.c_str(), KindButtonIds, IdLabel, IdPlaceholder, 1),
      source(source), copy(copy), hasTowns(!towns.empty()), hasHeroes(!heroes.empty()) {
  try {
    children = {std::make_unique<TNullLossConditionDlg>(), std::make_unique<TLoseTownDlg>(copy, towns),
                std::make_unique<TLoseHeroDlg>(copy, heroes), std::make_unique<TTimeExpiresDlg>()};
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

bool TMapSpecsLossCondPage::OnInitDialog() {
  StartKinds(EditorText::Entry<29, 0>, {EditorText::Entry<29, 1>, EditorText::Entry<29, 2>,
                                        EditorText::Entry<29, 3>, EditorText::Entry<29, 4>});
  // A kind with no object to choose from cannot be picked.
  if (!hasTowns)
    kindButtons[1].EnableWindow(false);
  if (!hasHeroes)
    kindButtons[2].EnableWindow(false);
  CreateChildren();
  // The condition calls back the Visit method for its own type, which selects the matching child
  // and fills it; with none stored, no such call happens.
  if (const TLossCondition* condition = copy->GetLossCondition())
    condition->Accept(*this);
  return true;
}

void TMapSpecsLossCondPage::VisitTimeExpires(const TLCTimeExpires& c) {
  SelectChild<TTimeExpiresDlg>(3).Show(c);
}
void TMapSpecsLossCondPage::VisitLoseHero(const TLCLoseHero& c) {
  SelectChild<TLoseHeroDlg>(2).Show(c.hero);
}
void TMapSpecsLossCondPage::VisitLoseTown(const TLCLoseTown& c) {
  SelectChild<TLoseTownDlg>(1).Show(c.town);
}

void TMapSpecsLossCondPage::OnOK() {
  TLossConditionDlg& child = Child(selected);
  // The child completes its own OnOK before it is asked for a condition, and the comparison with
  // source needs the new condition already in copy.
  child.OnOK();
  copy->SetLossCondition(child.CreateCondition());
  NoteConditionChange(copy->GetLossCondition(), source->GetLossCondition(), LossConditionsAreEquivalent);
}
