/*
 * Edits the grail's radius in a number field with a spin button. The value is read from the grail
 * at start, held to the maximum while typing and again on OK, and stored in the grail only after
 * the modal loop ends with OK.
 */
#include "Editor/dialogs/HolyGrailPropsDlg.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/MapObjects.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

THolyGrailPropsDlg::THolyGrailPropsDlg(CWnd* parent, THolyGrail* grail) : TObjectEditDlg(TemplateId, parent), grail(grail) {
  MapNotify(IdRadius, EN_CHANGE, [this] { OnRadiusChanged(); });
}

void THolyGrailPropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* row = new QHBoxLayout;
  label.Create(this, IdLabel);
  radiusEdit.Create(this, IdRadius, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  spin.Create(this, IdSpin);
  spin.SetBuddy(&radiusEdit);
  row->addWidget(label.GetWidget());
  row->addWidget(radiusEdit.GetWidget());
  row->addWidget(spin.GetWidget());
  layout->addLayout(row);
  FinishControls(layout, *grail);
}

bool THolyGrailPropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  label.SetWindowText(EditorText::Shared<192>.c_str());
  modified = false;
  radius = grail->GetRadius();
  CDialog::OnInitDialog();
  // Three digits still admit numbers up to 999, so the limit alone does not keep the radius in
  // range.
  radiusEdit.LimitText(3);
  radiusEdit.SetWindowText(std::to_string(radius));
  spin.SetRange32(0, MaxRadius);
  return true;
}

void THolyGrailPropsDlg::OnRadiusChanged() {
  // Typing 300 turns the text into 127. Should setting the text raise another change notice, 127
  // is not above the maximum and the handler stops there.
  if (ParseCount(radiusEdit.GetWindowText()) > MaxRadius)
    radiusEdit.SetWindowText(std::to_string(MaxRadius));
}

void THolyGrailPropsDlg::OnOK() {
  radius = ParseCount(radiusEdit.GetWindowText());
  // A negative result also becomes 127, not 0.
  if (radius < 0 || radius > MaxRadius)
    radius = MaxRadius;
  // Compared before DoModal stores the new radius, while the grail still has the old one; an
  // earlier change stays noted.
  modified = modified || radius != grail->GetRadius();
  EndDialog(IDOK);
}

int THolyGrailPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  if (result == IDOK)
    grail->SetRadius(radius);
  return result;
}
