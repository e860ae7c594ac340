/*
 * Holds the small rules that object editors share: which spells and artifacts a list offers, how
 * list items map to stored values, and how an amount moves between random and given. The amount
 * field keeps its mode in the owner's `choice`. Show sets up the controls, OnChoice and
 * OnKillFocus keep mode and controls in step, and Read turns them back into a number.
 */
#include "Editor/dialogs/ObjectPropsHelpers.h"

#include "Editor/dialogs/CreatureList.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Ids.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

std::string ClassSheetCaption(int objectClass) {
  return FormatCString(EditorText::Shared<6>.c_str(), GetObjectClassName(objectClass).c_str());
}

void LimitMessageEdit(CEdit& edit, int formatIndex) {
  if (formatIndex == 0)
    edit.LimitText(OldFormatMessageLimit);
}

bool IsListedSpell(int spell) {
  // The range test comes first, so the table is never indexed with a bad number.
  return spell >= 0 && spell < ListedSpellLimit && (SpellTraits[spell].flags & 0x2000) == 0 &&
         SpellTraits[spell].schools != 0;
}

bool IsTeachableSpell(int spell) {
  return IsValidSpell(spell) && (SpellTraits[spell].flags & 0x20) == 0 && SpellTraits[spell].schools != 0;
}

int ListedArtifactCount(int formatIndex) {
  switch (formatIndex) {
  case 0: return 127;
  case 1: return 129;
  default: return ArtifactCount;
  }
}

bool IsListableArtifact(int artifact) { return IsValidArtifact(artifact) && ArtifactTraits[artifact].classBit != 1; }

void SelectItemOfValue(CComboBox& list, int value) { list.SetCurSel(FindValueItem(list, value)); }

void SelectItemOfValue(CListBox& list, int value) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (static_cast<int>(list.GetItemData(i)) == value) {
      list.SetCurSel(i);
      return;
    }
  list.SetCurSel(-1);
}

int SelectedValue(const CComboBox& list, int none) {
  const int sel = list.GetCurSel();
  return sel < 0 ? none : ItemValue(list, sel);
}

int SelectedValue(const CListBox& list, int none) {
  const int sel = list.GetCurSel();
  return sel < 0 ? none : static_cast<int>(list.GetItemData(sel));
}

// `choice` must already hold the stored mode, because it alone decides whether the amount or the
// empty, disabled edit appears.
void TRandomAmountField::Show(int amount, int digits, int spinMax) {
  spin.SetRange32(1, spinMax);
  // Only a given amount above the most is held: with a most of 4000, a stored 5000 is remembered
  // as text and number.
  heldText = choice == 1 && amount > maxAmount ? std::to_string(amount) : std::string();
  heldAmount = amount;
  if (choice == 1) {
    edit.SetWindowText(std::to_string(amount));
  } else {
    ShowRandom();
  }
  // A stored amount wider than the edit is shown whole.
  edit.LimitText(std::max(digits, static_cast<int>(edit.GetWindowText().size())));
}

void TRandomAmountField::ShowRandom() {
  edit.SetWindowText("");
  edit.EnableWindow(false);
  spin.EnableWindow(false);
}

void TRandomAmountField::OnKillFocus() {
  if (choice != 1)
    return;
  const int amount = ParseCount(edit.GetWindowText());
  // 0 cannot be a given amount, since it is how random is stored, so the field changes mode and
  // sets both radio buttons itself.
  if (amount == 0) {
    choice = 0;
    randomRadio.SetCheck(BST_CHECKED);
    givenRadio.SetCheck(BST_UNCHECKED);
    ShowRandom();
  } else if (amount > maxAmount) {
    edit.SetWindowText(std::to_string(maxAmount));
  }
}

void TRandomAmountField::OnChoice(int newChoice) {
  // A repeated click must not reset a typed amount to 1.
  if (newChoice == choice || newChoice < 0)
    return;
  choice = newChoice;
  if (choice == 0) {
    ShowRandom();
  } else {
    edit.EnableWindow(true);
    spin.EnableWindow(true);
    // ShowRandom emptied the edit, so a given amount starts from the smallest one allowed.
    edit.SetWindowText("1");
  }
}

int TRandomAmountField::Read() const {
  if (choice != 1)
    return 0;
  const std::string text = edit.GetWindowText();
  // The held amount returns only while the edit shows exactly its text; with a most of 4000, a
  // typed 4500 gives 4000.
  if (!heldText.empty() && text == heldText)
    return heldAmount;
  return std::min(ParseCount(text), maxAmount);
}

void AddModalButtons(CDialog& dialog, QBoxLayout* layout, CButton& ok, CButton& cancel, CButton& help) {
  ok.Create(&dialog, IDOK, "", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  cancel.Create(&dialog, IDCANCEL, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  help.Create(&dialog, IDHELP, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (CButton* b : {&ok, &cancel, &help})
    buttons->addWidget(b->GetWidget());
  layout->addLayout(buttons);
}

void EnableCheckListItem(CCheckListBox& list, int index, bool enable) {
  QListWidget* widget = list.List();
  if (!widget || index < 0 || index >= widget->count())
    return;
  // Changing an item's flags makes a QListWidget emit itemChanged, which a handler could take for
  // a tick by the user.
  const QSignalBlocker quiet(widget);
  QListWidgetItem* item = widget->item(index);
  item->setFlags(enable ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

bool IsCheckListItemEnabled(const CCheckListBox& list, int index) {
  QListWidget* widget = list.List();
  if (!widget || index < 0 || index >= widget->count())
    return false;
  return (widget->item(index)->flags() & Qt::ItemIsEnabled) != 0;
}
