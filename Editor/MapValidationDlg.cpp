/*
 * Shows what the map checks found in a modal dialog. ShowMapValidation runs the checks, the
 * constructor stores their text with its line ends adapted, and OnInitDialog hands a normalised
 * copy to the text box, while GetReport keeps returning the stored form.
 */
#include "Editor/MapValidationDlg.h"

#include "Editor/MapValidation.h"
#include "foundation/tables/EditorTextTable.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TMapValidationDlg::TMapValidationDlg(CWnd* parent, const std::string& findings) : CDialog(299, parent) {
  // The edit box breaks lines at "\r\n" only.
  report.reserve(findings.size());
  // A finding that already ends in "\r\n" is stored with "\r\r\n"; a bare "\n" becomes "\r\n".
  for (char c : findings) {
    if (c == '\n')
      report += '\r';
    report += c;
  }
}

void TMapValidationDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, IdLabel);
  text.Create(this, IdReport, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY);
  layout->addWidget(label.GetWidget());
  layout->addWidget(text.GetWidget(), 1);
  okButton.Create(this, IDOK, "", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  helpButton.Create(this, IDHELP, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton.GetWidget());
  buttons->addWidget(helpButton.GetWidget());
  layout->addLayout(buttons);
  SetWindowText(EditorText::Row<183>.c_str());
}

bool TMapValidationDlg::OnInitDialog() {
  okButton.SetWindowText(EditorText::Row<157>.c_str());
  helpButton.SetWindowText(EditorText::Row<159>.c_str());
  label.SetWindowText(EditorText::Row<206>.c_str());
  CDialog::OnInitDialog();
  text.SetFocus();
  // The desktop edit box showed the doubled carriage return as one line break.
  std::string shown;
  // Drops a '\r' that is directly followed by another, so "a\r\r\n" is shown as "a\r\n".
  shown.reserve(report.size());
  for (std::size_t i = 0; i < report.size(); ++i)
    if (!(report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\r'))
      shown += report[i];
  text.SetWindowText(shown);
  // False tells the dialog code that the focus was already set, here to the text box.
  return false;
}

void ShowMapValidation(CWnd* parent, const TGameMap& map) {
  TMapValidationFunc check(map);
  TMapValidationDlg dialog(parent, check.Validate());
  dialog.DoModal();
}
