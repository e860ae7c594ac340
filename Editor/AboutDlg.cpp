#include "Editor/AboutDlg.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#ifndef QV_PRODUCT_VERSION
#define QV_PRODUCT_VERSION ""
#endif

std::string ReadProductVersion() { return QV_PRODUCT_VERSION; }

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(100, parent) {}

void CAboutDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  titleText.Create(this, IdTitle);
  versionText.Create(this, IdVersion);
  noteText.Create(this, IdNote);
  copyrightText.Create(this, IdCopyright);
  okButton.Create(this, IDOK, "", BS_DEFPUSHBUTTON | WS_VISIBLE);
  for (CWnd* text : {static_cast<CWnd*>(&titleText), static_cast<CWnd*>(&versionText),
                     static_cast<CWnd*>(&noteText), static_cast<CWnd*>(&copyrightText)})
    layout->addWidget(text->GetWidget());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton.GetWidget());
  layout->addLayout(buttons);
  SetWindowText(EditorText::Row<177>.c_str());
}

bool CAboutDlg::OnInitDialog() {
  // Computed once: neither the version nor the note changes while the program runs.
  static const std::string version = ReadProductVersion();
  static const std::string note = EditorText::Row<51>.c_str();
  okButton.SetWindowText(EditorText::Row<157>.c_str());
  titleText.SetWindowText(EditorText::Row<2>.c_str());
  versionText.SetWindowText(FormatCString(EditorText::Row<4>, version.c_str()));
  noteText.SetWindowText(note);
  copyrightText.SetWindowText(EditorText::Row<3>.c_str());
  return CDialog::OnInitDialog();
}
