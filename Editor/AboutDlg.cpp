/*
 * Builds the About box and fills in its texts. The base class lays out the controls and sets the
 * wording from a table of texts given at construction, while the derived class supplies those
 * texts and the note through the virtual Note(). Controls are created without wording, which
 * OnInitDialog then adds.
 */
#include "Editor/AboutDlg.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#ifndef QV_PRODUCT_VERSION
// A build that does not define the macro gets an empty version string.
#define QV_PRODUCT_VERSION ""
#endif

std::string ReadProductVersion() { return QV_PRODUCT_VERSION; }

TAboutBox::TAboutBox(CWnd* parent, const TTexts& texts_) : CDialog(100, parent), texts(texts_) {}

void TAboutBox::CreateControls() {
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
  SetWindowText(texts.caption.c_str());
}

bool TAboutBox::OnInitDialog() {
  // Read once: the version does not change while the program runs.
  static const std::string version = ReadProductVersion();
  // Note() is virtual and pure in the base, so it is asked for here and not in the constructor,
  // where the derived override is not yet in effect.
  const std::string& note = Note();
  okButton.SetWindowText(texts.ok.c_str());
  titleText.SetWindowText(texts.title.c_str());
  versionText.SetWindowText(FormatCString(texts.versionFormat, version.c_str()));
  noteText.SetWindowText(note);
  copyrightText.SetWindowText(texts.copyright.c_str());
  return CDialog::OnInitDialog();
}

CAboutDlg::CAboutDlg(CWnd* parent)
    : TAboutBox(parent, {EditorText::Row<177>, EditorText::Row<157>, EditorText::Row<2>, EditorText::Row<4>,
                         EditorText::Row<3>}) {}

const std::string& CAboutDlg::Note() const {
  // Read once: the note does not change while the program runs.
  static const std::string note = EditorText::Row<51>.c_str();
  return note;
}
