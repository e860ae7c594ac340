/*
 * Lets the user tick which of resources 1 to 6 a mine may hold, working on a copy of the mine's
 * set. Clicks keep the copy and its count in step, OnOK reads the boxes once more and notes
 * whether they differ from the mine, and DoModal writes the copy back only in that case.
 */
#include "Editor/dialogs/AbandonedMinePropsDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"

#include <QVBoxLayout>

namespace {

const TTextRef& ResourceText(int resource) {
  static const TTextRef texts[6] = {EditorText::Entry<2, 1>, EditorText::Entry<2, 2>, EditorText::Entry<2, 3>,
                                    EditorText::Entry<2, 4>, EditorText::Entry<2, 5>, EditorText::Entry<2, 6>};
  // Resources count from 1 and the table from 0: resource 6 reads texts[5], and 0 would read
  // before the table.
  return texts[resource - 1];
}

}  // namespace

TAbandonedMinePropsDlg::TAbandonedMinePropsDlg(CWnd* parent, TAbandonedMine* mine)
    : TObjectEditDlg(TemplateId, parent), mine(mine), resources(mine->GetResources()) {
  for (int r = 1; r <= 6; ++r)
    MapNotify(BoxIds[r - 1], BN_CLICKED, [this, r] { OnBoxClicked(r); });
}

void TAbandonedMinePropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* inGroup = new QVBoxLayout(group.GetWidget());
  for (int r = 1; r <= 6; ++r) {
    boxes[r - 1].Create(this, BoxIds[r - 1], "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
    inGroup->addWidget(boxes[r - 1].GetWidget());
  }
  layout->addWidget(group.GetWidget());
  FinishControls(layout, *mine);
}

bool TAbandonedMinePropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  group.SetWindowText(EditorText::Entry<2, 0>.c_str());
  for (int r = 1; r <= 6; ++r)
    boxes[r - 1].SetWindowText(ResourceText(r).c_str());
  // Cleared on each run, so a dialog left without OnOK makes DoModal write nothing.
  modified = false;
  resources = mine->GetResources();
  setCount = static_cast<int>(resources.count());
  CDialog::OnInitDialog();
  for (int r = 1; r <= 6; ++r)
    boxes[r - 1].SetCheck(resources.test(r) ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

// Unticking the last resource ticks the following one, wrapping at the end: with only 6 set,
// clearing it gives 6 % 6 + 1 = 1, and with only 2 set it gives 3. The early returns keep setCount
// right when a box already agrees with the set.
void TAbandonedMinePropsDlg::OnBoxClicked(int resource) {
  if (boxes[resource - 1].GetCheck()) {
    if (!resources.test(resource)) {
      resources.set(resource);
      ++setCount;
    }
    return;
  }
  if (!resources.test(resource))
    return;
  resources.reset(resource);
  --setCount;
  if (setCount == 0) {
    const int next = resource % 6 + 1;
    resources.set(next);
    ++setCount;
    boxes[next - 1].SetCheck(BST_CHECKED);
  }
}

void TAbandonedMinePropsDlg::OnOK() {
  bool differs = false;
  for (int r = 1; r <= 6; ++r) {
    resources.set(r, boxes[r - 1].GetCheck() != 0);
    differs = differs || resources.test(r) != mine->HasResource(r);
  }
  modified = differs;
  CDialog::OnOK();
}

int TAbandonedMinePropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  if (modified)
    for (int r = 1; r <= 6; ++r)
      mine->SetResource(r, resources.test(r));
  return result;
}
