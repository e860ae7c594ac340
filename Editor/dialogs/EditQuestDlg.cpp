/*
 * Runs the quest editor as ten kind dialogs behind radio buttons, starting from a clone of the
 * given quest. LoadValue sends that quest through the visitor, where the matching Visit method
 * fills one kind dialog and selects it. The kind dialogs report through EnableOK whether OK may be
 * used, and on OK the selected kind builds the quest that replaces the clone. The `initialising`
 * flag mutes these reports during set-up and after the window is destroyed.
 */
#include "Editor/dialogs/EditQuestDlg.h"

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"

#include <new>

TEditQuestDlg::TKindTable::TKindTable(TQuestTypeDlg::TClient* client, const TGameMap& map)
    : none(client), experience(client, map.GetFormat()), primarySkills(client, map.GetFormat()),
      defeatHero(client, map), defeatMonster(client, map), artifacts(client, map.GetFormat()),
      creatures(client, map.GetFormat()), resources(client, map.GetFormat()), specificHero(client, map),
      specificPlayer(client, map.GetFormat()) {}

TEditQuestDlg::TEditQuestDlg(CWnd* parent, const TQuest* current, const TGameMap* map)
    : TKindEditorDlg(325, parent,
                     {IdKindLabel,
                      {KindIds.begin(), KindIds.end()},
                      5,
                      EditorText::Entry<44, 0>,
                      EditorText::Entry<44, 1>,
                      {EditorText::Entry<44, 2>, EditorText::Entry<44, 3>, EditorText::Entry<44, 4>,
                       EditorText::Entry<44, 5>, EditorText::Entry<44, 6>, EditorText::Entry<44, 7>,
                       EditorText::Entry<44, 8>, EditorText::Entry<44, 9>, EditorText::Entry<44, 31>,
                       EditorText::Entry<44, 32>}}) {
  try {
    // The map is dereferenced here, so it must not be null. The kinds receive `this` while it is
    // still being constructed; `initialising` is already true by then, so an early EnableOK leaves
    // the button alone.
    table = std::make_unique<TKindTable>(this, *map);
    if (current)
      quest = current->Clone();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  // The order must match KindIds, the labels above and the numbers the Visit methods pass to
  // SelectKind: defeatMonster stands at index 4 and VisitDefeatMonster selects 4.
  kinds = {&table->none,      &table->experience, &table->primarySkills, &table->defeatHero,   &table->defeatMonster,
           &table->artifacts, &table->creatures,  &table->resources,     &table->specificHero, &table->specificPlayer};
}

// The kind dialogs' windows live in ours; they go first.
TEditQuestDlg::~TEditQuestDlg() { OnDestroy(); }

bool TEditQuestDlg::OnInitDialog() {
  // Set before the base call so that reports made during initialisation are ignored until
  // LoadValue clears the flag.
  initialising = true;
  return TKindEditorDlg::OnInitDialog();
}

void TEditQuestDlg::KindsCreated() {
  for (int k = 0; k < KindCount; ++k)
    radios[k].EnableWindow(kinds[k]->IsAvailable());
}

void TEditQuestDlg::LoadValue() {
  if (quest)
    quest->Accept(*this);
  // From here on the kind dialogs' reports reach the OK button.
  initialising = false;
}

void TEditQuestDlg::EnableOK(TQuestTypeDlg&, bool enable) {
  if (!initialising)
    okButton.EnableWindow(enable);
}

// Reports may have been muted while the kind was loaded, so the button state is asked from the
// kind itself.
void TEditQuestDlg::KindShown(int kind) { okButton.EnableWindow(kinds[kind]->IsComplete()); }

void TEditQuestDlg::OnOK() {
  // However OK was reached, an incomplete kind builds nothing.
  if (selected < 0 || selected >= KindCount || !kinds[selected]->IsComplete())
    return;
  CDialog::OnOK();
  // If the base call did not end the dialog, the stored quest stays unchanged.
  if (!IsEnded())
    return;
  TQuestTypeDlg& kind = *kinds[selected];
  kind.OnOK();
  try {
    // If building the quest throws, the assignment does not happen and the earlier quest is kept.
    quest = kind.CreateQuest();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

void TEditQuestDlg::OnDestroy() {
  TKindEditorDlg::OnDestroy();
  // Later reports from the kind dialogs must no longer reach the OK button.
  initialising = true;
}

void TEditQuestDlg::VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer& q) {
  // Load comes before SelectKind so that the kind already holds the quest's values when its
  // completeness is asked. The other Visit methods follow the same order.
  table->specificPlayer.Load(q);
  SelectKind(9);
}
void TEditQuestDlg::VisitBeASpecificHero(const TQuestBeASpecificHero& q) {
  table->specificHero.Load(q);
  SelectKind(8);
}
void TEditQuestDlg::VisitBringResources(const TQuestBringResources& q) {
  table->resources.Load(q);
  SelectKind(7);
}
void TEditQuestDlg::VisitBringCreatures(const TQuestBringCreatures& q) {
  table->creatures.Load(q);
  SelectKind(6);
}
void TEditQuestDlg::VisitBringArtifacts(const TQuestBringArtifacts& q) {
  table->artifacts.Load(q);
  SelectKind(5);
}
void TEditQuestDlg::VisitDefeatMonster(const TQuestDefeatMonster& q) {
  table->defeatMonster.Load(q);
  SelectKind(4);
}
void TEditQuestDlg::VisitDefeatHero(const TQuestDefeatHero& q) {
  table->defeatHero.Load(q);
  SelectKind(3);
}
void TEditQuestDlg::VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel& q) {
  table->primarySkills.Load(q);
  SelectKind(2);
}
void TEditQuestDlg::VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel& q) {
  table->experience.Load(q);
  SelectKind(1);
}
