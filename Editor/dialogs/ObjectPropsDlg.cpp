/*
 * Builds a dialog with one text above OK and Help buttons. The controls are created without
 * captions and get them from the editor text table during initialisation.
 */
#include "Editor/dialogs/ObjectPropsDlg.h"

#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/GameObject.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TObjectPropsDlg::TObjectPropsDlg(CWnd* parent, TGameObject& object) : CDialog(279, parent), object(object) {}

void TObjectPropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  text.Create(this, IdText);
  layout->addWidget(text.GetWidget());
  okButton.Create(this, IDOK, "", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  helpButton.Create(this, IDHELP, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  auto* buttons = new QHBoxLayout;
  // The stretch takes the spare width, which pushes both buttons to the right.
  buttons->addStretch();
  buttons->addWidget(okButton.GetWidget());
  buttons->addWidget(helpButton.GetWidget());
  layout->addLayout(buttons);
  SetWindowText(DialogCaption(object));
}

bool TObjectPropsDlg::OnInitDialog() {
  // The captions are set before the base initialisation runs.
  okButton.SetWindowText(EditorText::Row<157>.c_str());
  helpButton.SetWindowText(EditorText::Row<159>.c_str());
  text.SetWindowText(EditorText::Row<207>.c_str());
  CDialog::OnInitDialog();
  return true;
}
