/*
 * Runs the reward editor as a set of kind dialogs, one per reward type, starting from a clone of
 * the given reward. LoadValue sends the reward through the visitor, where the matching Visit
 * method loads one kind and selects it. On OK the selected kind stores its input and builds a new
 * reward, which replaces the clone.
 */
#include "Editor/dialogs/EditRewardDlg.h"

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"

#include <new>

TEditRewardDlg::TEditRewardDlg(CWnd* parent, const TSeersHut::TReward* current, int formatIndex)
    : TKindEditorDlg(333, parent,
                     {IdKindLabel,
                      {KindIds.begin(), KindIds.end()},
                      4,
                      EditorText::Entry<45, 0>,
                      EditorText::Entry<45, 1>,
                      {EditorText::Entry<45, 2>, EditorText::Entry<45, 3>, EditorText::Entry<45, 4>,
                       EditorText::Entry<45, 5>, EditorText::Entry<45, 6>, EditorText::Entry<45, 7>,
                       EditorText::Entry<45, 8>, EditorText::Entry<45, 9>, EditorText::Entry<45, 10>,
                       EditorText::Entry<45, 11>, EditorText::Entry<45, 12>}}) {
  try {
    table = std::make_unique<TKindTable>(formatIndex);
    // Working on a clone leaves the caller's reward untouched; a null `current` means there is
    // nothing to load.
    if (current)
      reward = current->Clone();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  // The positions are the kind numbers: they must agree with KindIds, the labels above and the
  // SelectKind calls below, where creature is 10 and experience is 1.
  kinds = {&table->none,         &table->experience,     &table->mana,     &table->morale,
           &table->luck,         &table->resource,       &table->primarySkill, &table->secondarySkill,
           &table->artifact,     &table->spell,          &table->creature};
}

// A virtual call in a destructor does not reach further overrides. It runs before the members are
// destroyed, so the kind table still exists while the windows are torn down.
TEditRewardDlg::~TEditRewardDlg() { OnDestroy(); }

void TEditRewardDlg::LoadValue() {
  // Without a reward no kind is selected here.
  if (reward)
    reward->Accept(*this);
}

void TEditRewardDlg::OnOK() {
  CDialog::OnOK();
  // `selected` indexes `kinds` below, so a value outside the range must return first, as must a
  // dialog that has not ended.
  if (!IsEnded() || selected < 0 || selected >= KindCount)
    return;
  TRewardTypeDlg& kind = *kinds[selected];
  // The kind's own OnOK goes first, and only then is it asked for the reward.
  kind.OnOK();
  try {
    // If this throws, the earlier reward is still in place, and the failure goes on as
    // TAllocationFailure.
    reward = kind.CreateReward();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

// Each Visit method loads the kind before selecting it, so the kind holds the reward's values by
// the time it is chosen.
void TEditRewardDlg::VisitCreature(const TSeersHut::TRewardCreature& r) { table->creature.Load(r); SelectKind(10); }
void TEditRewardDlg::VisitSpell(const TSeersHut::TRewardSpell& r) { table->spell.Load(r); SelectKind(9); }
void TEditRewardDlg::VisitArtifact(const TSeersHut::TRewardArtifact& r) { table->artifact.Load(r); SelectKind(8); }
void TEditRewardDlg::VisitSecondarySkill(const TSeersHut::TRewardSecondarySkill& r) {
  table->secondarySkill.Load(r);
  SelectKind(7);
}
void TEditRewardDlg::VisitPrimarySkill(const TSeersHut::TRewardPrimarySkill& r) {
  table->primarySkill.Load(r);
  SelectKind(6);
}
void TEditRewardDlg::VisitResource(const TSeersHut::TRewardResource& r) { table->resource.Load(r); SelectKind(5); }
void TEditRewardDlg::VisitLuck(const TSeersHut::TRewardLuck& r) { table->luck.Load(r); SelectKind(4); }
void TEditRewardDlg::VisitMorale(const TSeersHut::TRewardMorale& r) { table->morale.Load(r); SelectKind(3); }
void TEditRewardDlg::VisitMana(const TSeersHut::TRewardMana& r) { table->mana.Load(r); SelectKind(2); }
// Kind 0 has no Visit method, so no loaded reward selects it here.
void TEditRewardDlg::VisitExperience(const TSeersHut::TRewardExperience& r) {
  table->experience.Load(r);
  SelectKind(1);
}
