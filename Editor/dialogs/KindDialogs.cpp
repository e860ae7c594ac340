/*
 * Supports dialogs that swap child dialogs in one place, and wraps a label, number edit and spin
 * button as one field. The children are all created hidden, then shown one at a time.
 */
#include "Editor/dialogs/KindDialogs.h"

#include "Editor/dialogs/CreatureList.h"

#include <QGridLayout>

#include <algorithm>

bool CreateKindDialogs(CWnd& owner, const std::vector<CDialog*>& kinds, int placeholderId) {
  for (CDialog* kind : kinds) {
    // Stops at the first failure; the children made before it stay created and hidden.
    if (!kind->CreateOver(&owner, placeholderId))
      return false;
    kind->ShowWindow(SW_HIDE);
  }
  return true;
}

void ShowKindDialog(const std::vector<CDialog*>& kinds, int& shown, int index) {
  // An index outside the list, such as -1, hides nothing here and shows nothing below, so it can
  // stand for no kind.
  if (shown >= 0 && shown < static_cast<int>(kinds.size()))
    kinds[shown]->ShowWindow(SW_HIDE);
  shown = index;
  if (index >= 0 && index < static_cast<int>(kinds.size()))
    kinds[index]->ShowWindow(SW_SHOW);
}

void AddKindPlaceholder(CDialog& owner, CStatic& placeholder, QGridLayout* grid, int row, int columns) {
  placeholder.Create(&owner, KindPlaceholderId);
  grid->addWidget(placeholder.GetWidget(), row, 0, 1, columns);
}

void TNumberField::Create(CDialog& dialog, QGridLayout* grid, int row, int labelId, int editId, int spinId) {
  label.Create(&dialog, labelId);
  edit.Create(&dialog, editId, WS_VISIBLE | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL);
  spin.Create(&dialog, spinId);
  spin.SetBuddy(&edit);
  grid->addWidget(label.GetWidget(), row, 0);
  grid->addWidget(edit.GetWidget(), row, 1);
  grid->addWidget(spin.GetWidget(), row, 2);
}

// Bounds the text length and the spin button only; a typed number can still lie outside the range
// until Clamp is called.
void TNumberField::Limit(int maxChars, int lower, int upper) {
  edit.LimitText(maxChars);
  spin.SetRange32(lower, upper);
}

int TNumberField::Value() const { return ParseCount(edit.GetWindowText()); }

// Needs lower <= upper, as std::clamp does. With 150 typed and a range of 1 to 99, it shows and
// returns 99; a value already in range leaves the text untouched.
int TNumberField::Clamp(int lower, int upper) {
  const int value = Value();
  const int held = std::clamp(value, lower, upper);
  if (held != value)
    Show(held);
  return held;
}
