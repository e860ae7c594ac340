/*
 * Edits a set of secondary skills as rows of a skill list and a level list inside a parent page. A
 * skill chosen in one row is removed from the other rows' lists and put back when given up, so two
 * rows cannot hold the same one. The skill and level fields of a row are the real state, with -1
 * for an empty row; SetSkills fills them through the same handler that a user's selection reaches,
 * and GetSkills reads them back as a map.
 */
#include "Editor/dialogs/SecondarySkillsDlg.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/Ids.h"

#include <QGridLayout>

TSecondarySkillsDlg::TSecondarySkillsDlg(CWnd* parent, int placeholderId) : CDialog(TemplateId, parent) {
  for (int r = 0; r < RowCount; ++r) {
    MapNotify(SkillIds[r], CBN_SELCHANGE, [this, r] { OnSkillChanged(r); });
    MapNotify(LevelIds[r], CBN_SELCHANGE, [this, r] { OnLevelChanged(r); });
  }
  CreateChildEditor(*this, parent, placeholderId);
}

void TSecondarySkillsDlg::CreateControls() {
  auto* grid = new QGridLayout(GetWidget());
  grid->setContentsMargins(0, 0, 0, 0);
  skillHeading.Create(this, IdSkillHeading);
  levelHeading.Create(this, IdLevelHeading);
  grid->addWidget(skillHeading.GetWidget(), 0, 1);
  grid->addWidget(levelHeading.GetWidget(), 0, 2);
  for (int r = 0; r < RowCount; ++r) {
    TRow& row = rows[r];
    row.label.Create(this, LabelIds[r]);
    row.skillList.Create(this, SkillIds[r], WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    row.levelList.Create(this, LevelIds[r], WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
    grid->addWidget(row.label.GetWidget(), r + 1, 0);
    grid->addWidget(row.skillList.GetWidget(), r + 1, 1);
    grid->addWidget(row.levelList.GetWidget(), r + 1, 2);
  }
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);
}

bool TSecondarySkillsDlg::OnInitDialog() {
  skillHeading.SetWindowText(EditorText::Entry<21, 0>.c_str());
  levelHeading.SetWindowText(EditorText::Entry<21, 1>.c_str());
  for (int r = 0; r < RowCount; ++r) {
    rows[r].label.SetWindowText(FormatCString(EditorText::Entry<21, 2>.c_str(), r + 1));
    rows[r].skill = -1;
    rows[r].level = 0;
  }
  CDialog::OnInitDialog();
  for (TRow& row : rows) {
    row.skillList.ResetContent();
    // The -1 item stands first in each list and the rest follow in skill number order;
    // OnSkillChanged relies on that order when it puts a skill back.
    AddValueItem(row.skillList, EditorText::Shared<8>.c_str(), -1);
    for (int s = 0; s < SecondarySkillCount; ++s)
      AddValueItem(row.skillList, SecondarySkillNames[s], s);
    row.levelList.ResetContent();
    for (int level = 1; level <= 3; ++level)
      AddValueItem(row.levelList, SkillLevelNames[level - 1], level);
    row.skillList.SetCurSel(0);
    row.levelList.SetCurSel(-1);
    row.levelList.EnableWindow(false);
  }
  return true;
}

void TSecondarySkillsDlg::OnSkillChanged(int r) {
  TRow& row = rows.at(r);
  const int item = row.skillList.GetCurSel();
  if (item < 0)
    return;
  const int chosen = ItemValue(row.skillList, item);
  if (chosen == row.skill)
    return;
  const int old = row.skill;
  row.skill = chosen;
  if (old == -1) {
    if (enabled)
      row.levelList.EnableWindow(true);
  } else {
    // The skill is free again for the other rows, at its place in skill order.
    for (int o = 0; o < RowCount; ++o) {
      if (o == r)
        continue;
      CComboBox& list = rows[o].skillList;
      // Counts past the -1 item and each lower number: with items -1, 0, 1, 4 and an old skill of
      // 3, the skill goes in at position 3, before 4.
      int at = 0;
      while (at < list.GetCount() && ItemValue(list, at) <= old)
        ++at;
      const int index = list.InsertString(at, SecondarySkillNames.at(old));
      list.SetItemData(index, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(old)));
    }
  }
  if (chosen == -1) {
    row.level = 0;
    row.levelList.SetCurSel(-1);
    row.levelList.EnableWindow(false);
    // Returning here matters: the removal below would otherwise take the empty item out of the
    // other rows' lists.
    return;
  }
  if (row.levelList.GetCurSel() < 0) {
    // An empty row, or one whose level from a file no item stands for: the new
    // skill starts at level 1, as shown, instead of taking a level unseen.
    row.levelList.SetCurSel(FindValueItem(row.levelList, 1));
    row.level = 1;
  }
  for (int o = 0; o < RowCount; ++o) {
    if (o == r)
      continue;
    CComboBox& list = rows[o].skillList;
    const int at = FindValueItem(list, chosen);
    if (at >= 0)
      list.DeleteString(at);
  }
}

void TSecondarySkillsDlg::OnLevelChanged(int r) {
  TRow& row = rows.at(r);
  const int item = row.levelList.GetCurSel();
  // Without a selection the level is left alone, which keeps one that was loaded from a file.
  if (item >= 0)
    row.level = ItemValue(row.levelList, item);
}

void TSecondarySkillsDlg::ChooseSkill(int r, int skill) {
  TRow& row = rows[r];
  const int item = FindValueItem(row.skillList, skill);
  if (item < 0)
    return;
  row.skillList.SetCurSel(item);
  // Selecting from code sends no CBN_SELCHANGE, so the handler is called directly; it needs the
  // selection already set.
  OnSkillChanged(r);
}

void TSecondarySkillsDlg::SetSkills(const TSecondarySkillMap& skills) {
  // Emptying the rows first returns their skills to the lists; ChooseSkill would not find a skill
  // that another row still held.
  for (int r = 0; r < RowCount; ++r)
    if (rows[r].skill != -1)
      ChooseSkill(r, -1);
  // Eight rows of known skills: anything past them (a damaged file) is not shown.
  int r = 0;
  for (const auto& [skill, level] : skills) {
    if (r >= RowCount)
      break;
    // A skipped skill uses up no row, since r moves on only after a shown one.
    if (!IsValidSecondarySkill(skill))
      continue;
    ChooseSkill(r, skill);
    const int item = FindValueItem(rows[r].levelList, level);
    if (item < 0) {
      // A level no item stands for (a file's) shows none and is kept until one is chosen.
      rows[r].levelList.SetCurSel(-1);
      rows[r].level = level;
    } else if (level != rows[r].level) {
      // ChooseSkill has already put the row at level 1, so a level of 1 needs no step here, while
      // a 3 is selected and taken over by OnLevelChanged.
      rows[r].levelList.SetCurSel(item);
      OnLevelChanged(r);
    }
    ++r;
  }
}

TSecondarySkillMap TSecondarySkillsDlg::GetSkills() const {
  TSecondarySkillMap skills;
  for (const TRow& row : rows)
    if (row.skill != -1)
      skills[row.skill] = row.level;
  return skills;
}

void TSecondarySkillsDlg::Enable(bool enable) {
  // Remembered so that OnSkillChanged does not turn on a level list while the editor is disabled.
  enabled = enable;
  for (TRow& row : rows) {
    row.skillList.EnableWindow(enable);
    row.levelList.EnableWindow(enable && row.skill != -1);
  }
}
