/*
 * Lets the user tick which spells the map may hold. OnInitDialog loads the bit set from the map
 * copy, lists the spells that pass the filter and counts the available ones of each level.
 * OnCheckChanged then keeps bits, counts and check marks in step, so it depends on OnInitDialog
 * having run. OnOK puts the set into the copy and notes a change against the source.
 */
#include "Editor/dialogs/MapSpecsSpellsPage.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"

#include <QVBoxLayout>

namespace {
constexpr unsigned ExcludedSpellFlag = 0x2000;
}

bool IsMapSpecsListedSpell(int spell) {
  // The range test must stay first, because the table is indexed with the spell right after it.
  return IsValidSpell(spell) && SpellTraits[spell].schools != 0 && (SpellTraits[spell].flags & ExcludedSpellFlag) == 0;
}

TMapSpecsSpellsPage::TMapSpecsSpellsPage(const TGameMap* source, TGameMap* copy)
    : TPropsPage(345, EditorText::Entry<64, 0>.c_str()), source(source), copy(copy) {
  MapNotify(IdList, CLBN_CHKCHANGE, [this](const TNotifyInfo& info) { OnCheckChanged(info.item); });
}

void TMapSpecsSpellsPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, IdLabel);
  // The list sorts itself, so an item's position says nothing about its spell; the spell number
  // travels as item data.
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | LBS_SORT | LBS_MULTICOLUMN);
  layout->addWidget(label.GetWidget());
  layout->addWidget(list.GetWidget(), 1);
}

int TMapSpecsSpellsPage::LevelIndex(std::size_t spell) {
  if (spell >= static_cast<std::size_t>(SpellCount))
    return -1;
  const int level = SpellTraits[spell].level;
  // Level 3 gives index 2, while level 0 or 6 gives -1.
  return level >= 1 && level <= SpellLevels ? level - 1 : -1;
}

bool TMapSpecsSpellsPage::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<64, 1>.c_str());
  ClearModified();
  spells = copy->GetAllowedSpells();
  available.fill(0);
  CPropertyPage::OnInitDialog();
  list.ResetContent();
  for (int i = 0; i < static_cast<int>(spells.size()); ++i)
    if (IsMapSpecsListedSpell(i))
      list.SetItemData(list.AddString(SpellTraits[i].name), static_cast<std::uintptr_t>(i));
  if (list.GetWidget())
    list.SplitIntoColumns(2);
  // Older editions know no choice of spells: everything shows as available.
  const bool editable = copy->GetFormat() >= 2;
  for (int item = 0; item < list.GetCount(); ++item) {
    const std::size_t spell = list.GetItemData(item);
    // In an older format every box is checked whatever the bits say. The bits stay as loaded and
    // OnOK stores them again.
    const bool on = !editable || !spells.test(spell);
    list.SetCheck(item, on ? BST_CHECKED : BST_UNCHECKED);
    if (editable && on && LevelIndex(spell) >= 0)
      ++available[static_cast<std::size_t>(LevelIndex(spell))];
  }
  list.EnableWindow(editable);
  return true;
}

void TMapSpecsSpellsPage::OnCheckChanged(int item) {
  const int count = list.GetCount();
  if (item < 0 || item >= count)
    return;
  const std::size_t spell = list.GetItemData(item);
  const int level = LevelIndex(spell);
  if (spell >= spells.size())
    return;
  // A spell of no level 1-5 in the table keeps no minimum; its bit still follows the check.
  if (level < 0) {
    spells.set(spell, list.GetCheck(item) != BST_CHECKED);
    return;
  }
  int& left = available[static_cast<std::size_t>(level)];
  if (list.GetCheck(item) == BST_CHECKED) {
    // Only a bit that really changes moves the count, so a repeated notification cannot count a
    // spell twice.
    if (spells.test(spell)) {
      spells.reset(spell);
      ++left;
    }
    return;
  }
  if (spells.test(spell))
    return;
  spells.set(spell);
  if (--left > 0)
    return;
  // The level's last spell: the next of the level in the list (maybe this one) returns.
  for (int step = 1; step <= count; ++step) {
    // The search wraps: with 10 items and item 8 clicked it visits 9, 0, 1 and so on, and item 8
    // itself at step 10.
    const int next = (item + step) % count;
    const std::size_t other = list.GetItemData(next);
    if (other < spells.size() && LevelIndex(other) == level) {
      list.SetCheck(next, BST_CHECKED);
      spells.reset(other);
      ++left;
      return;
    }
  }
}

void TMapSpecsSpellsPage::OnOK() {
  copy->SetAllowedSpells(spells);
  NoteChange(copy->GetAllowedSpells() != source->GetAllowedSpells());
}
