/*
 * Edits an army in rows of creature list, count edit and spin, without touching the caller's army.
 * A choice in a list updates the row's creature at once and tells the client when a slot fills or
 * empties. Typed counts stay in the edits until CommitCounts reads them, on OnOK or when the
 * dialog is switched off. OnOK then builds result from the caller's army plus the changed rows,
 * and the owner reads result and modified.
 */
#include "Editor/dialogs/ArmyDlg.h"

#include "Editor/dialogs/CreatureList.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/Ids.h"

#include <QGridLayout>

void TArmyDlgClient::OnStackCountChanged(int, int) {}

// With no client given the dialog is its own, and the empty OnStackCountChanged above takes the
// calls.
TArmyDlg::TArmyDlg(const TArmy* army, int formatIndex, bool randomChoices)
    : TArmyDlg(this, army, formatIndex, randomChoices) {}

TArmyDlg::TArmyDlg(TArmyDlgClient* client, const TArmy* army, int formatIndex, bool randomChoices)
    : CDialog(TemplateId, nullptr), client(client), army(army), formatIndex(formatIndex),
      randomChoices(randomChoices) {
  result.Clear();
  for (int i = 0; i < ArmySlotCount; ++i) {
    MapNotify(IdCreature0 + i, CBN_SELCHANGE, [this, i] { OnCreatureChosen(i); });
    MapNotify(IdCount0 + i, EN_KILLFOCUS, [this, i] { OnCountKillFocus(i); });
  }
}

void TArmyDlg::CreateControls() {
  auto* grid = new QGridLayout(GetWidget());
  grid->setContentsMargins(0, 0, 0, 0);
  creatureHeading.Create(this, IdCreatureHeading);
  countHeading.Create(this, IdCountHeading);
  grid->addWidget(creatureHeading.GetWidget(), 0, 1);
  grid->addWidget(countHeading.GetWidget(), 0, 2, 1, 2);
  for (int i = 0; i < ArmySlotCount; ++i) {
    TRow& row = rows[i];
    labels[i].Create(this, IdLabel0 + i);
    row.list.Create(this, IdCreature0 + i, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    row.countEdit.Create(this, IdCount0 + i, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
    row.spin.Create(this, IdSpin0 + i);
    row.spin.SetBuddy(&row.countEdit);
    grid->addWidget(labels[i].GetWidget(), i + 1, 0);
    grid->addWidget(row.list.GetWidget(), i + 1, 1);
    grid->addWidget(row.countEdit.GetWidget(), i + 1, 2);
    grid->addWidget(row.spin.GetWidget(), i + 1, 3);
  }
  grid->setColumnStretch(1, 1);
}

bool TArmyDlg::OnInitDialog() {
  creatureHeading.SetWindowText(EditorText::Entry<3, 0>.c_str());
  countHeading.SetWindowText(EditorText::Entry<3, 1>.c_str());
  for (int i = 0; i < ArmySlotCount; ++i)
    labels[i].SetWindowText(FormatCString(EditorText::Entry<3, 2>.c_str(), i + 1));

  modified = false;
  result = *army;
  CDialog::OnInitDialog();
  occupied = 0;
  const int listed = ListedCreatureCount(formatIndex);
  for (int i = 0; i < ArmySlotCount; ++i) {
    TRow& row = rows[i];
    const TArmyStack& stack = army->GetStack(i);
    row.creature = stack.type;
    row.count = stack.count;
    row.list.ResetContent();
    // The value -1 is also the type of an empty slot, so selecting this item is how a row is
    // emptied.
    AddValueItem(row.list, EditorText::Shared<8>.c_str(), -1);
    for (int c = 0; c < listed; ++c)
      if (IsListableCreature(c))
        InsertCreatureSorted(row.list, c);
    if (formatIndex >= 1 && randomChoices)
      AppendRandomCreatureChoices(row.list);
    SelectValueItem(row.list, row.creature);
    row.countEdit.LimitText(MaxCountDigits);
    row.spin.SetRange32(1, MaxCount);
    if (row.creature == -1) {
      ShowEmpty(row);
    } else {
      ++occupied;
      ShowCount(row);
    }
  }
  return true;
}

void TArmyDlg::ShowEmpty(TRow& row) {
  row.spin.EnableWindow(false);
  row.countEdit.SetWindowText("");
  row.countEdit.EnableWindow(false);
}

void TArmyDlg::ShowCount(TRow& row) {
  // A file's count may be wider than the four digits a user types; it is shown whole,
  // so an untouched edit gives it back and the row shows what it stores.
  row.countEdit.SetWindowText(std::to_string(row.count));
}

// Filling a slot starts it at 1 and raises the occupied count, emptying it lowers the count, and
// the client gets the new and old numbers, such as 3 and 2. Swapping one creature for another
// resets the edit to 1 but returns before the call, since as many slots are occupied as before.
// row.count is left for CommitCounts to set.
void TArmyDlg::OnCreatureChosen(int i) {
  TRow& row = rows.at(i);
  const int sel = row.list.GetCurSel();
  if (sel < 0)
    return;
  const int value = ItemValue(row.list, sel);
  if (value == row.creature)
    return;
  const int wasCreature = row.creature;
  row.creature = value;
  const int old = occupied;
  if (value == -1) {
    ShowEmpty(row);
    occupied = old - 1;
  } else if (wasCreature == -1) {
    row.countEdit.EnableWindow(true);
    row.spin.EnableWindow(true);
    row.countEdit.SetWindowText("1");
    occupied = old + 1;
  } else {
    row.countEdit.SetWindowText("1");
    return;
  }
  client->OnStackCountChanged(occupied, old);
}

void TArmyDlg::OnCountKillFocus(int i) {
  TRow& row = rows.at(i);
  if (row.creature == -1)
    return;
  if (ParseCount(row.countEdit.GetWindowText()) == 0) {
    // The handler is called directly after the selection moves, so the occupied count and the
    // client follow as they do for a user's choice.
    row.list.SetCurSel(FindValueItem(row.list, -1));
    OnCreatureChosen(i);
  }
}

void TArmyDlg::CommitCounts() {
  for (int i = 0; i < ArmySlotCount; ++i) {
    TRow& row = rows[i];
    if (row.creature != -1) {
      row.count = ParseCount(row.countEdit.GetWindowText());
      if (row.count == 0) {
        row.list.SetCurSel(FindValueItem(row.list, -1));
        OnCreatureChosen(i);
      }
    }
    // An emptied row must not keep the count of its former creature, because OnOK compares the
    // count with the caller's stack.
    if (row.creature == -1)
      row.count = 0;
  }
}

void TArmyDlg::OnOK() {
  // While the window is off the edits are blank and would read as 0, emptying the occupied rows;
  // their counts were read when it was switched off.
  if (IsWindowEnabled())
    CommitCounts();
  // A row left as the caller's stack keeps it as it is: the army holds the counts it
  // is given within its limits, and a file's count may be any 16-bit number.
  TArmy applied = *army;
  bool differs = false;
  for (int i = 0; i < ArmySlotCount; ++i) {
    if (rows[i].creature == army->GetStack(i).type && rows[i].count == army->GetStack(i).count)
      continue;
    applied.SetStack(i, rows[i].creature, rows[i].count);
    // Compared after SetStack, so what counts is the stack the army really holds, not the number
    // typed.
    differs = differs || !(applied.GetStack(i) == army->GetStack(i));
  }
  result = applied;
  modified = modified || differs;
}

void TArmyDlg::Enable(bool enable) {
  // Tested before EnableWindow below: a second Enable(false) must not read the blank edits the
  // first one left.
  if (!enable && IsWindowEnabled())
    CommitCounts();
  EnableWindow(enable);
  for (TRow& row : rows) {
    if (!enable) {
      if (row.creature != -1) {
        // Only the display is emptied; row.creature stays, and the branch below uses it to show
        // the row again.
        row.list.SetCurSel(FindValueItem(row.list, -1));
        ShowEmpty(row);
      }
      row.list.EnableWindow(false);
    } else {
      row.list.EnableWindow(true);
      SelectValueItem(row.list, row.creature);
      if (row.creature != -1) {
        ShowCount(row);
        row.countEdit.EnableWindow(true);
        row.spin.EnableWindow(true);
      }
    }
  }
}
