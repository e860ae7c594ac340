/*
 * Runs a modal editor in which a set of radio buttons picks the one child dialog that is visible
 * below them. CreateControls lays out the frame, then OnInitDialog creates the child dialogs and
 * hands over to LoadValue, which can rely on all of them existing. The index in selected follows
 * the radio buttons and the one in shown follows the visible child; SelectKind and a click both
 * bring the two together through ShowKindDialog.
 */
#include "Editor/dialogs/KindEditorDlg.h"

#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/KindDialogs.h"
#include "Editor/dialogs/PropsSheet.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <utility>

TKindEditorDlg::TKindEditorDlg(unsigned templateId, CWnd* parent, TLayout kindLayout)
    : CDialog(templateId, parent), layout(std::move(kindLayout)) {
  radios = std::make_unique<CButton[]>(layout.kindIds.size());
  for (int id : layout.kindIds)
    MapNotify(id, BN_CLICKED, [this] { OnKindClicked(); });
}

void TKindEditorDlg::CreateControls() {
  const int rows = layout.kindsPerColumn;
  // Rounds up so that a part-filled column still counts: 10 kinds at 4 to a column give (10 + 3) /
  // 4 = 3. kindsPerColumn must be above 0.
  const int columns = (Kinds() + rows - 1) / rows;
  auto* box = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  kindLabel.Create(this, layout.labelId);
  grid->addWidget(kindLabel.GetWidget(), 0, 0, 1, columns);
  for (int k = 0; k < Kinds(); ++k) {
    // WS_GROUP on the first button alone makes them one group, which DDX_Radio needs to turn the
    // checked button into an index.
    radios[k].Create(this, layout.kindIds[k], "",
                     BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0));
    grid->addWidget(radios[k].GetWidget(), 1 + k % rows, k / rows);
  }
  AddKindPlaceholder(*this, placeholder, grid, 1 + rows, columns);
  box->addLayout(grid, 1);
  AddModalButtons(*this, box, okButton, cancelButton, helpButton);
  SetWindowText(layout.title.c_str());
}

void TKindEditorDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, layout.kindIds.front(), selected); }

bool TKindEditorDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  kindLabel.SetWindowText(layout.label.c_str());
  for (int k = 0; k < Kinds(); ++k)
    radios[k].SetWindowText(layout.kindTexts[k].c_str());
  // Set before the base call, which moves the fields into the controls.
  selected = 0;
  CDialog::OnInitDialog();
  if (!CreateKindDialogs(*this, KindWindows())) {
    EndDialog(IDCANCEL);
    return true;
  }
  KindsCreated();
  // No child is visible yet, so ShowKindDialog must find nothing to hide.
  shown = -1;
  ShowKindDialog(KindWindows(), shown, 0);
  LoadValue();
  return true;
}

void TKindEditorDlg::SelectKind(int kind) {
  selected = kind;
  UpdateData(false);
  ShowKindDialog(KindWindows(), shown, kind);
  KindShown(kind);
}

void TKindEditorDlg::OnKindClicked() {
  UpdateData(true);
  // The index is -1 when no button is checked.
  if (selected < 0 || selected >= Kinds())
    return;
  ShowKindDialog(KindWindows(), shown, selected);
  KindShown(selected);
}

void TKindEditorDlg::OnDestroy() {
  // Skips children that were never created, as after a failed CreateKindDialogs.
  for (CDialog* kind : KindWindows())
    if (kind && kind->IsCreated())
      kind->DestroyWindow();
}
