/*
 * Edits a sign's message in a text box. The text is converted to the edit control's line breaks on
 * the way in and back on the way out, and DoModal stores it after OK.
 */
#include "Editor/dialogs/SignPropsDlg.h"

#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/MapObjects.h"

#include <QVBoxLayout>

TSignPropsDlg::TSignPropsDlg(CWnd* parent, TSign* sign) : TObjectEditDlg(TemplateId, parent), sign(sign) {}

void TSignPropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, IdLabel);
  edit.Create(this, IdText, MessageEditStyle);
  layout->addWidget(label.GetWidget());
  layout->addWidget(edit.GetWidget(), 1);
  FinishControls(layout, *sign);
}

bool TSignPropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  label.SetWindowText(EditorText::Entry<38, 0>.c_str());
  modified = false;
  text = ToEditLineBreaks(sign->GetMessage());
  CDialog::OnInitDialog();
  edit.SetWindowText(text);
  edit.LimitText(static_cast<int>(MaxSignMessageLength));
  return true;
}

void TSignPropsDlg::OnOK() {
  text = FromEditLineBreaks(edit.GetWindowText());
  // Both sides use the stored form of line breaks here, so the conversion alone does not count as
  // a change.
  modified = modified || text != sign->GetMessage();
  EndDialog(IDOK);
}

int TSignPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  // After a cancel `text` still has the edit control's line breaks and must not reach the sign.
  if (result == IDOK)
    sign->SetMessage(text);
  return result;
}
