/*
 * Edits the set of forbidden secondary skills in a private bitset that OnOK writes to the map
 * copy. A set bit forbids a skill while a check mark allows it, so each transfer between list and
 * set inverts the value.
 */
#include "Editor/dialogs/MapSpecsSecSkillsPage.h"

#include "foundation/tables/EditorTextTable.h"
#include "model/HeroTables.h"

TMapSpecsSecSkillsPage::TMapSpecsSecSkillsPage(const TGameMap* source, TGameMap* copy)
    : TMapSpecsCheckListPage(346, EditorText::Entry<63, 0>.c_str(), IdList, IdLabel, source, copy) {}

bool TMapSpecsSecSkillsPage::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<63, 1>.c_str());
  ClearModified();
  skills = copy->GetAllowedSecondarySkills();
  CPropertyPage::OnInitDialog();
  list.ResetContent();
  for (int s = 0; s < SecondarySkillCount; ++s)
    list.SetItemData(list.AddString(SecondarySkillNames[s]), static_cast<std::uintptr_t>(s));
  SplitIntoColumns();
  // Older editions know no choice of skills: everything shows as available.
  const bool editable = copy->GetFormat() >= 2;
  for (int i = 0; i < list.GetCount(); ++i)
    list.SetCheck(i, !editable || !skills.test(list.GetItemData(i)) ? BST_CHECKED : BST_UNCHECKED);
  list.EnableWindow(editable);
  return true;
}

void TMapSpecsSecSkillsPage::OnCheckChanged(int item) {
  if (item < 0 || item >= list.GetCount())
    return;
  const std::size_t skill = list.GetItemData(item);
  // Keeps a bad item value away from bitset::test, which throws when out of range.
  if (skill >= skills.size())
    return;
  if (list.GetCheck(item) == BST_CHECKED) {
    skills.reset(skill);
    return;
  }
  if (skills.test(skill))
    return;
  skills.set(skill);
  // Clear bits are the available skills.
  if (static_cast<int>(skills.size() - skills.count()) >= MinAvailable)
    return;
  // Too few left: the next unchecked skill in the list becomes available again.
  const int count = list.GetCount();
  // The search starts after the clicked item and wraps round, reaching that item last. If
  // unchecking item 5 leaves three skills, and item 6 is checked but 7 is not, item 7 gets
  // checked.
  for (int step = 1; step <= count; ++step) {
    int next = (item + step) % count;
    if (list.GetCheck(next) != BST_CHECKED) {
      list.SetCheck(next, BST_CHECKED);
      skills.reset(list.GetItemData(next));
      break;
    }
  }
}

void TMapSpecsSecSkillsPage::OnOK() {
  copy->SetAllowedSecondarySkills(skills);
  NoteChange(copy->GetAllowedSecondarySkills() != source->GetAllowedSecondarySkills());
}
