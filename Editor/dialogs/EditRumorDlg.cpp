/*
 * Edits a private copy of a rumour and gives it back in `result`. The text makes a round trip:
 * line feeds become CR LF on the way into the edit box and go back to LF on the way out. `name`
 * and `text` are the buffers of the data exchange, while `result` changes only in OnOK, after both
 * have passed the blank check.
 */
#include "Editor/dialogs/EditRumorDlg.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"

#include <QGridLayout>
#include <QVBoxLayout>

// Expects LF alone: "a\nb" becomes "a\r\nb". A CR already in front of a line feed gets a second
// one, which the reverse conversion takes off again.
std::string ToEditLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

// Drops a CR only where an LF follows directly, so a lone CR, also one at the very end, is kept.
std::string FromEditLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;
    out += text[i];
  }
  return out;
}

TEditRumorDlg::TEditRumorDlg(CWnd* parent, const TRumor& rumor) : CDialog(167, parent), result(rumor) {
  MapNotify(IdName, EN_CHANGE, [this] { OnChange(); });
  MapNotify(IdText, EN_CHANGE, [this] { OnChange(); });
}

void TEditRumorDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  nameLabel.Create(this, IdNameLabel);
  nameEdit.Create(this, IdName, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
  textLabel.Create(this, IdTextLabel);
  textEdit.Create(this, IdText, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN);
  grid->addWidget(nameLabel.GetWidget(), 0, 0);
  grid->addWidget(nameEdit.GetWidget(), 0, 1);
  grid->addWidget(textLabel.GetWidget(), 1, 0, Qt::AlignTop);
  grid->addWidget(textEdit.GetWidget(), 1, 1);
  layout->addLayout(grid, 1);
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(EditorText::Shared<178>.c_str());
}

void TEditRumorDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IdName, name);
  DDX_Text(dx, IdText, text);
}

bool TEditRumorDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  nameLabel.SetWindowText(EditorText::Entry<16, 0>.c_str());
  textLabel.SetWindowText(EditorText::Entry<16, 1>.c_str());
  // The buffers must be filled before the base call, which moves them into the controls.
  name = result.name;
  text = ToEditLineBreaks(result.text);
  CDialog::OnInitDialog();
  textEdit.LimitText(MaxTextLength);
  if (IsBlankString(name) || IsBlankString(text))
    okButton.EnableWindow(false);
  return true;
}

void TEditRumorDlg::OnChange() {
  okButton.EnableWindow(!IsBlankString(nameEdit.GetWindowText()) && !IsBlankString(textEdit.GetWindowText()));
}

void TEditRumorDlg::OnOK() {
  if (!UpdateData(true))
    return;
  // A blank rumour cannot be confirmed, however OK was reached.
  if (IsBlankString(name) || IsBlankString(text))
    return;
  result.Assign(name, FromEditLineBreaks(text));
  EndDialog(IDOK);
}
