/*
 * Edits one stack by offering the allowed creatures in sorted order beside a count field with a
 * spin control. The constructors settle the starting creature and count, OnInitDialog puts them
 * into the controls, and OnOK writes the result back to the same public fields. The count is held
 * to 1..9999 when it is first shown, when its field loses focus and again on OK.
 */
#include "Editor/dialogs/EditCreatureStackDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Ids.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

// For example, 0 becomes 1 and 12000 becomes 9999.
int HoldStackCount(int count) { return std::clamp(count, 1, TEditCreatureStackDlg::MaxCount); }

TEditCreatureStackDlg::TEditCreatureStackDlg(CWnd* parent, int formatIndex, const TCreatureSet& allowed)
    : CDialog(TemplateId, parent), formatIndex(formatIndex), allowed(allowed) {
  int c = 0;
  // The bound is checked right after the increment, because testing bit 145 of the set would throw
  // std::out_of_range.
  while (!(allowed.test(c) && IsListableCreature(c)))
    if (++c >= CreatureListLimit)
      throw TRuntimeError("no creature to offer");
  creature = c;
  count = 1;
  MapNotify(IdCount, EN_KILLFOCUS, [this] { OnCountKillFocus(); });
}

TEditCreatureStackDlg::TEditCreatureStackDlg(CWnd* parent, std::pair<int, int> stack, int formatIndex,
                                             const TCreatureSet& allowed)
    : CDialog(TemplateId, parent), creature(stack.first), count(stack.second), formatIndex(formatIndex),
      allowed(allowed) {
  // The parameter hides the member, hence `this->`. The range check keeps set() from throwing for
  // a creature outside the set, such as -1.
  if (creature >= 0 && creature < CreatureListLimit)
    this->allowed.set(creature);
  MapNotify(IdCount, EN_KILLFOCUS, [this] { OnCountKillFocus(); });
}

void TEditCreatureStackDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  creatureLabel.Create(this, IdCreatureLabel);
  list.Create(this, IdCreature, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  countLabel.Create(this, IdCountLabel);
  countEdit.Create(this, IdCount, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  spin.Create(this, IdSpin);
  spin.SetBuddy(&countEdit);
  grid->addWidget(creatureLabel.GetWidget(), 0, 0);
  grid->addWidget(list.GetWidget(), 0, 1, 1, 2);
  grid->addWidget(countLabel.GetWidget(), 1, 0);
  grid->addWidget(countEdit.GetWidget(), 1, 1);
  grid->addWidget(spin.GetWidget(), 1, 2);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Shared<177>.c_str());
}

bool TEditCreatureStackDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  creatureLabel.SetWindowText(EditorText::Entry<11, 0>.c_str());
  countLabel.SetWindowText(EditorText::Entry<11, 1>.c_str());
  CDialog::OnInitDialog();
  const int listed = ListedCreatureCount(formatIndex);
  // ListedCreatureCount returns at most CreatureListLimit, the size of the set, so test() stays in
  // range.
  for (int c = 0; c < listed; ++c)
    if (allowed.test(c) && IsListableCreature(c))
      InsertCreatureSorted(list, c);
  // A stack whose creature the format does not list keeps it as an item of its own.
  SelectValueItem(list, creature);
  countEdit.LimitText(MaxCountDigits);
  countEdit.SetWindowText(std::to_string(HoldStackCount(count)));
  spin.SetRange32(1, MaxCount);
  return true;
}

void TEditCreatureStackDlg::OnCountKillFocus() {
  const int value = ParseCount(countEdit.GetWindowText());
  // Empty or unreadable text parses as 0 and so becomes 1. OnOK clamps again by itself, so its
  // result does not depend on this handler having run.
  if (value <= 0)
    countEdit.SetWindowText("1");
  else if (value > MaxCount)
    countEdit.SetWindowText(std::to_string(MaxCount));
}

void TEditCreatureStackDlg::OnOK() {
  const int sel = list.GetCurSel();
  // With nothing selected the stack keeps the creature it had.
  const int chosen = sel >= 0 ? ItemValue(list, sel) : creature;
  const int typed = HoldStackCount(ParseCount(countEdit.GetWindowText()));
  EndDialog(IDOK);
  // After construction this class changes the two fields only here, so a cancelled dialog leaves
  // the starting stack in them.
  creature = chosen;
  count = typed;
}
