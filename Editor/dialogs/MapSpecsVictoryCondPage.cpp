/*
 * Chooses the map's special victory condition and edits its data. One index ties everything
 * together: it picks the kind button, its caption, its child dialog and the child that a Visit
 * method fills. OnInitDialog sends the copy's condition through Accept, which calls the Visit
 * method of its type. OnOK goes the other way: the selected child builds a new condition, which
 * the copy receives.
 */
#include "Editor/dialogs/MapSpecsVictoryCondPage.h"

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"

#include <new>

TMapSpecsVictoryCondPage::TMapSpecsVictoryCondPage(const TGameMap* source, TGameMap* copy,
                                                   const std::vector<TObjectKey>& towns,
                                                   const std::vector<TObjectKey>& heroes,
                                                   const std::vector<TObjectKey>& monsters)
    : TKindChoicePage(196, EditorText::Shared<169>.c_str(), KindButtonIds, IdLabel, IdPlaceholder, 2),
      source(source), copy(copy), hasTowns(!towns.empty()), hasHeroes(!heroes.empty()),
      hasMonsters(!monsters.empty()) {
  const TConditionObjects objects{copy, &towns, &heroes, &monsters};
  try {
    // The order is binding. Position 0 is no special condition, and the Visit methods name the
    // other positions by number together with the class expected there, so moving an entry means
    // changing them, the button ids, the captions and the kinds disabled in OnInitDialog.
    children = {std::make_unique<TNullVictoryConditionDlg>(),
                std::make_unique<TAquireArtifactDlg>(objects),
                std::make_unique<TAccumulateCreatureDlg>(objects),
                std::make_unique<TAccumulateResourceDlg>(),
                std::make_unique<TUpgradeTownDlg>(objects),
                std::make_unique<TBuildHolyGrailStructDlg>(objects),
                std::make_unique<TDefeatHeroDlg>(objects),
                std::make_unique<TCaptureTownDlg>(objects),
                std::make_unique<TDefeatMonsterDlg>(objects),
                std::make_unique<TFlagAllCreatureGeneratorsDlg>(),
                std::make_unique<TFlagAllMinesDlg>(),
                std::make_unique<TTransportArtifactDlg>(objects)};
  } catch (const std::bad_alloc&) {
    // Turns the library's exception into the program's own type, so callers see one kind of
    // allocation failure from here.
    throw TAllocationFailure();
  }
}

bool TMapSpecsVictoryCondPage::OnInitDialog() {
  // Entry 0 is the label; the caption of kind k is entry k + 1, so kind 4 takes entry 5.
  StartKinds(EditorText::Entry<28, 0>,
             {EditorText::Entry<28, 1>, EditorText::Entry<28, 2>, EditorText::Entry<28, 3>, EditorText::Entry<28, 4>,
              EditorText::Entry<28, 5>, EditorText::Entry<28, 6>, EditorText::Entry<28, 7>, EditorText::Entry<28, 8>,
              EditorText::Entry<28, 9>, EditorText::Entry<28, 10>, EditorText::Entry<28, 11>,
              EditorText::Entry<28, 12>});

  if (!hasTowns)
    for (int k : {4, 5, 7, 11})
      kindButtons[k].EnableWindow(false);
  if (!hasHeroes)
    kindButtons[6].EnableWindow(false);
  if (!hasMonsters)
    kindButtons[8].EnableWindow(false);

  // The children must be created before Accept, since the visit shows the condition's data in one
  // of them. Without a condition no Visit method runs.
  CreateChildren();
  if (const TVictoryCondition* condition = copy->GetVictoryCondition())
    condition->Accept(*this);
  return true;
}

void TMapSpecsVictoryCondPage::VisitAquireArtifact(const TVCAquireArtifact& c) {
  SelectChild<TAquireArtifactDlg>(1).Show(c);
}
void TMapSpecsVictoryCondPage::VisitAccumulateCreature(const TVCAccumulateCreature& c) {
  SelectChild<TAccumulateCreatureDlg>(2).Show(c);
}
void TMapSpecsVictoryCondPage::VisitAccumulateResource(const TVCAccumulateResource& c) {
  SelectChild<TAccumulateResourceDlg>(3).Show(c);
}
void TMapSpecsVictoryCondPage::VisitUpgradeTown(const TVCUpgradeTown& c) {
  SelectChild<TUpgradeTownDlg>(4).Show(c);
}
void TMapSpecsVictoryCondPage::VisitBuildHolyGrailStruct(const TVCBuildHolyGrailStruct& c) {
  SelectChild<TBuildHolyGrailStructDlg>(5).Show(c);
}
void TMapSpecsVictoryCondPage::VisitDefeatHero(const TVCDefeatHero& c) {
  // For a hero, town or monster the object's key is passed beside the condition.
  SelectChild<TDefeatHeroDlg>(6).ShowObject(c, c.hero);
}
void TMapSpecsVictoryCondPage::VisitCaptureTown(const TVCCaptureTown& c) {
  SelectChild<TCaptureTownDlg>(7).ShowObject(c, c.town);
}
void TMapSpecsVictoryCondPage::VisitDefeatMonster(const TVCDefeatMonster& c) {
  SelectChild<TDefeatMonsterDlg>(8).ShowObject(c, c.monster);
}
void TMapSpecsVictoryCondPage::VisitFlagAllCreatureGenerators(const TVCFlagAllCreatureGenerators& c) {
  SelectChild<TFlagAllCreatureGeneratorsDlg>(9).Show(c);
}
void TMapSpecsVictoryCondPage::VisitFlagAllMines(const TVCFlagAllMines& c) {
  SelectChild<TFlagAllMinesDlg>(10).Show(c);
}
void TMapSpecsVictoryCondPage::VisitTransportArtifact(const TVCTransportArtifact& c) {
  SelectChild<TTransportArtifactDlg>(11).Show(c);
}

void TMapSpecsVictoryCondPage::OnOK() {
  TVictoryConditionDlg& child = Child(selected);
  // The child handles OK before it is asked for a condition, so the condition is built from its
  // final state.
  child.OnOK();
  copy->SetVictoryCondition(child.CreateCondition());
  // Takes a comparison function because two separately built conditions can be equal in content
  // though they are different objects.
  NoteConditionChange(copy->GetVictoryCondition(), source->GetVictoryCondition(), VictoryConditionsAreEquivalent);
}
