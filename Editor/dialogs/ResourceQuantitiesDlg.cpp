/*
 * Edits one signed amount for each resource as an unsigned number plus a give or take button.
 * OnInitDialog splits each amount into its size and sign, and OnOK joins them again in result and
 * raises modified if any differs from the input. The input amounts are only read. Amounts too long
 * for the edit are remembered as text, so leaving them alone does not alter them.
 */
#include "Editor/dialogs/ResourceQuantitiesDlg.h"

#include "Editor/dialogs/CreatureList.h"
#include "foundation/tables/EditorTextTable.h"

#include <QGridLayout>

#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The index is not checked and must lie between 0 and ResourceCount - 1.
const TTextRef& ResourceLabel(int i) {
  static const TTextRef labels[ResourceCount] = {EditorText::Entry<9, 0>, EditorText::Entry<9, 1>,
                                                 EditorText::Entry<9, 2>, EditorText::Entry<9, 3>,
                                                 EditorText::Entry<9, 4>, EditorText::Entry<9, 5>,
                                                 EditorText::Entry<9, 6>};
  return labels[i];
}

}  // namespace

void TResourceAmountRow::Create(CDialog& dialog, int labelId, int amountId, int spinId) {
  label.Create(&dialog, labelId);
  amount.Create(&dialog, amountId, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  spin.Create(&dialog, spinId);
  spin.SetBuddy(&amount);
}

// Takes up three columns from the given one, which is why the dialog puts its radio buttons in
// columns 3 and 4.
void TResourceAmountRow::AddTo(QGridLayout* grid, int row, int column) {
  grid->addWidget(label.GetWidget(), row, column);
  grid->addWidget(amount.GetWidget(), row, column + 1);
  grid->addWidget(spin.GetWidget(), row, column + 2);
}

TResourceQuantitiesDlg::TResourceQuantitiesDlg(const TResourceAmounts* amounts)
    : CDialog(TemplateId, nullptr), result(*amounts), amounts(amounts) {}

void TResourceQuantitiesDlg::CreateControls() {
  auto* grid = new QGridLayout(GetWidget());
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < ResourceCount; ++i) {
    TRow& row = rows[i];
    row.Create(*this, IdLabel0 + i, IdAmount0 + i, IdSpin0 + i);
    // WS_GROUP on each give button makes every row its own pair, so choosing in one row does not
    // clear another.
    row.give.Create(this, IdGive0 + i, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
    row.take.Create(this, IdTake0 + i, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
    row.AddTo(grid, i, 0);
    grid->addWidget(row.give.GetWidget(), i, 3);
    grid->addWidget(row.take.GetWidget(), i, 4);
  }
  grid->setColumnStretch(1, 1);
}

void TResourceQuantitiesDlg::DoDataExchange(CDataExchange* dx) {
  // sign is the position in the pair: 0 for give, 1 for take.
  for (int i = 0; i < ResourceCount; ++i)
    DDX_Radio(dx, IdGive0 + i, rows[i].sign);
}

bool TResourceQuantitiesDlg::OnInitDialog() {
  for (int i = 0; i < ResourceCount; ++i) {
    rows[i].label.SetWindowText(ResourceLabel(i).c_str());
    rows[i].give.SetWindowText(EditorText::Entry<9, 7>.c_str());
    rows[i].take.SetWindowText(EditorText::Entry<9, 8>.c_str());
  }
  modified = false;
  result = *amounts;
  for (int i = 0; i < ResourceCount; ++i)
    rows[i].sign = result[i] < 0 ? 1 : 0;
  CDialog::OnInitDialog();
  for (int i = 0; i < ResourceCount; ++i) {
    TRow& row = rows[i];
    row.amount.LimitText(MaxDigits);
    // The absolute value of the file's most negative amount does not fit an int.
    const std::string text = std::to_string(std::llabs(static_cast<long long>(result[i])));
    row.amount.SetWindowText(text);
    // Keeps the text as the control returns it, so OnOK can tell by plain comparison whether the
    // user touched it. It stays empty for amounts that fit.
    row.heldText = text.size() > MaxDigits ? row.amount.GetWindowText() : std::string();
    row.spin.SetRange32(0, SpinMax);
  }
  return true;
}

void TResourceQuantitiesDlg::OnOK() {
  UpdateData(true);
  bool differs = false;
  for (int i = 0; i < ResourceCount; ++i) {
    const TRow& row = rows[i];
    const std::string text = row.amount.GetWindowText();
    const int stored = (*amounts)[i];
    // An untouched long amount is taken from the stored value instead of being parsed. If the sign
    // was switched it is negated, except that -2147483648 becomes 2147483647, because its negation
    // does not fit an int.
    if (!row.heldText.empty() && text == row.heldText) {
      const bool wasNegative = stored < 0;
      const bool negative = row.sign == 1;
      result[i] = negative == wasNegative ? stored
                  : stored == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                              : -stored;
    } else {
      const int amount = ParseCount(text);
      // Taking 0 gives 0 again, so switching the button on an empty amount is not a change.
      result[i] = row.sign == 1 ? -amount : amount;
    }
    differs = differs || result[i] != (*amounts)[i];
  }
  modified = modified || differs;
}
