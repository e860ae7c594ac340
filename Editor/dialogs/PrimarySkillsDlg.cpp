/*
 * Edits four skill values as rows of label, edit and spin inside another dialog. The constructor
 * binds the focus handlers and then creates the window; after that the owner moves values in and
 * out with SetValues and GetValues. Numbers out of range are corrected when an edit loses focus
 * and again when values are read.
 */
#include "Editor/dialogs/PrimarySkillsDlg.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Ids.h"

#include <QGridLayout>

#include <algorithm>
#include <string>

namespace {
constexpr TTextRef LabelTexts[4] = {EditorText::Entry<61, 0>, EditorText::Entry<61, 1>, EditorText::Entry<61, 2>,
                                    EditorText::Entry<61, 3>};
} // namespace

TPrimarySkillsDlg::TPrimarySkillsDlg(CWnd* parent, int placeholderId) : CDialog(TemplateId, parent) {
  // `i` is captured by value, so each edit's handler keeps its own row.
  for (int i = 0; i < 4; ++i)
    MapNotify(IdEdit0 + i, EN_KILLFOCUS, [this, i] { OnEditKillFocus(i); });
  CreateChildEditor(*this, parent, placeholderId);
}

void TPrimarySkillsDlg::CreateControls() {
  auto* grid = new QGridLayout(GetWidget());
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    labels[i].Create(this, IdLabel0 + i);
    edits[i].Create(this, IdEdit0 + i, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
    spins[i].Create(this, IdSpin0 + i);
    spins[i].SetBuddy(&edits[i]);
    grid->addWidget(labels[i].GetWidget(), i, 0);
    grid->addWidget(edits[i].GetWidget(), i, 1);
    grid->addWidget(spins[i].GetWidget(), i, 2);
  }
  grid->setColumnStretch(1, 1);
  // The empty fifth row takes the spare height and keeps the skill rows together at the top.
  grid->setRowStretch(4, 1);
}

bool TPrimarySkillsDlg::OnInitDialog() {
  for (int i = 0; i < 4; ++i)
    labels[i].SetWindowText(LabelTexts[i].c_str());
  CDialog::OnInitDialog();
  for (int i = 0; i < 4; ++i) {
    edits[i].LimitText(2);
    spins[i].SetRange32(0, MaxValue);
    edits[i].SetWindowText("0");
  }
  return true;
}

void TPrimarySkillsDlg::SetValues(const TPrimarySkills& values) {
  // A stored value out of range is shown as it is; reading holds it to the range.
  for (int i = 0; i < 4; ++i)
    edits[i].SetWindowText(std::to_string(values.values[i]));
}

TPrimarySkills TPrimarySkillsDlg::GetValues() const {
  TPrimarySkills values;
  // Clamped here as well, because an edit that never had the focus was never corrected: a stored
  // 120 left alone reads as 99.
  for (int i = 0; i < 4; ++i)
    values.values[i] = std::clamp(ParseCount(edits[i].GetWindowText()), 0, MaxValue);
  return values;
}

void TPrimarySkillsDlg::OnEditKillFocus(int row) {
  const int value = ParseCount(edits.at(row).GetWindowText());
  // An entry within the range is not rewritten.
  if (value < 0 || value > MaxValue)
    edits[row].SetWindowText(std::to_string(std::clamp(value, 0, MaxValue)));
}

void TPrimarySkillsDlg::Enable(bool enable) {
  EnableWindow(enable);
  for (int i = 0; i < 4; ++i) {
    edits[i].EnableWindow(enable);
    spins[i].EnableWindow(enable);
  }
}
