#include "platform/ui/MessageBox.h"

#include "platform/core/Folders.h"
#include "platform/ui/ModalScript.h"
#include "platform/ui/Text.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>
#include <QCursor>

#include <algorithm>
#include <map>

namespace {

std::string& Caption() {
  static std::string caption;
  return caption;
}

std::map<unsigned, std::string>& HelpTopics() {
  static std::map<unsigned, std::string> topics;
  return topics;
}

unsigned lastHelpRequest = 0;

QWidget* OwnerWidget(CWnd* owner) {
  if (owner && owner->GetWidget())
    return owner->GetWidget()->window();
  return QApplication::activeWindow();
}

std::vector<int> Buttons(unsigned type) {
  switch (type & MB_TYPEMASK) {
  case MB_OKCANCEL: return {IDOK, IDCANCEL};
  case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
  case MB_YESNO: return {IDYES, IDNO};
  default: return {IDOK};
  }
}

// As on the desktop platform, Escape and the close box answer only a box
// with a Cancel button or a lone OK; a Yes/No question waits for a button.
class TMessageBox : public QMessageBox {
public:
  TMessageBox(QWidget* parent, bool canEscape) : QMessageBox(parent), canEscape(canEscape) {
    if (!canEscape)
      setWindowFlag(Qt::WindowCloseButtonHint, false);
  }

protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!canEscape && e->matches(QKeySequence::Cancel)) {
      e->accept();
      return;
    }
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (!canEscape && !clickedButton()) {
      e->ignore();
      return;
    }
    QMessageBox::closeEvent(e);
  }

private:
  bool canEscape;
};

// An open dialog finds a name typed without its extension ("old" for old.ztm),
// while an existing file picked as it is, extension or not, stays that file.
class TOpenFileDialog : public QFileDialog {
public:
  TOpenFileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                  const QString& extension)
      : QFileDialog(parent, title, start, filter), extension(extension) {}

  void accept() override {
    const QStringList files = selectedFiles();
    if (!extension.isEmpty() && files.size() == 1) {
      const QFileInfo typed(files.front());
      const QString completed = files.front() + "." + extension;
      if (!typed.exists() && !typed.fileName().contains('.') && QFileInfo(completed).isFile())
        selectFile(completed);
    }
    QFileDialog::accept();
  }

private:
  QString extension;
};

} // namespace

void SetMessageBoxCaption(const std::string& caption) { Caption() = caption; }

int AfxMessageBox(const std::string& text, unsigned type, CWnd* owner, const std::string* caption) {
  TModalDepth depth;
  std::vector<int> buttons = Buttons(type);
  if (TModalScript::IsActive()) {
    TModalScript::NoteMessageBox(text, type, caption ? *caption : Caption());
    auto step = TModalScript::Next(TModalScript::Kind::MessageBox, text);
    int cancel = buttons.size() == 1 ? IDOK : buttons.back() == IDCANCEL ? IDCANCEL : IDNO;
    if (!step)
      return cancel;
    if (std::find(buttons.begin(), buttons.end(), step->answer) == buttons.end()) {
      TModalScript::Fail("the answer " + std::to_string(step->answer) + " is not a button of the box \"" + text + "\"");
      return cancel;
    }
    return step->answer;
  }
  TMessageBox box(OwnerWidget(owner), buttons.size() == 1 || buttons.back() == IDCANCEL);
  box.setWindowTitle(ToQString(caption ? *caption : Caption()));
  // Texts name files and maps as the user typed them: never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(text));
  switch (type & MB_ICONMASK) {
  case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
  case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
  case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
  case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
  default: break;
  }
  std::map<QAbstractButton*, int> ids;
  for (int id : buttons) {
    QMessageBox::StandardButton standard = id == IDOK       ? QMessageBox::Ok
                                           : id == IDCANCEL ? QMessageBox::Cancel
                                           : id == IDYES    ? QMessageBox::Yes
                                                            : QMessageBox::No;
    ids[static_cast<QAbstractButton*>(box.addButton(standard))] = id;
  }
  if (buttons.size() > 1 && buttons.back() == IDCANCEL)
    box.setEscapeButton(box.button(QMessageBox::Cancel));
  box.exec();
  auto it = ids.find(box.clickedButton());
  // A box ended without a button (the application quitting) answers as its last one.
  return it != ids.end() ? it->second : buttons.back();
}

void MessageBeep(unsigned) { QApplication::beep(); }

void SetHelpTopicTitle(unsigned helpId, const std::string& title) { HelpTopics()[helpId] = title; }

void ShowContextHelp(unsigned helpId) {
  lastHelpRequest = helpId;
  auto it = HelpTopics().find(helpId);
  // A tool tip, not a modal box: help must never interrupt or fail.
  if (it != HelpTopics().end() && QApplication::instance())
    QToolTip::showText(QCursor::pos(), ToQString(it->second));
}

unsigned LastHelpRequest() { return lastHelpRequest; }

CFileDialog::CFileDialog(bool openFileDialog, const std::string& defaultExtension_, const std::string& fileName_,
                         const std::string& filter_, CWnd* parent_)
    : open(openFileDialog), defaultExtension(defaultExtension_), fileName(fileName_), filter(filter_), parent(parent_) {
  if (!defaultExtension.empty() && defaultExtension.front() == '.')
    defaultExtension.erase(0, 1);
}

std::string CFileDialog::QtFilter() const {
  // "Name|patterns|Name|patterns||": Qt wants "Name (patterns);;...".
  std::vector<std::string> parts;
  std::string part;
  for (char ch : filter) {
    if (ch == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += ch;
    }
  }
  if (!part.empty())
    parts.push_back(part);
  std::string out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty())
      break;
    std::string patterns = parts[i + 1];
    for (char& ch : patterns)
      if (ch == ';')
        ch = ' ';
    if (!out.empty())
      out += ";;";
    // Names from the text tables mostly show their patterns already, as the
    // desktop dialog shows the name alone: Qt's would show them twice.
    const std::string shown = " (" + patterns + ")";
    out += parts[i];
    if (!parts[i].ends_with(shown))
      out += shown;
  }
  return out;
}

std::string CFileDialog::Complete(const std::string& chosen) const {
  if (chosen.empty() || defaultExtension.empty())
    return chosen;
  // A file picked to be opened is that file, with or without an extension.
  if (open && PathExists(chosen) && !IsFolder(chosen))
    return chosen;
  auto slash = chosen.rfind('/');
  auto dot = chosen.rfind('.');
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return hasExtension ? chosen : chosen + "." + defaultExtension;
}

int CFileDialog::DoModal() {
  TModalDepth depth;
  path.clear();
  if (TModalScript::IsActive()) {
    TModalScript::NoteFileDialog(open, fileName, QtFilter());
    auto step = TModalScript::Next(TModalScript::Kind::FileDialog, open ? "open" : "save");
    if (!step || !step->path)
      return IDCANCEL;
    path = Complete(*step->path);
    return IDOK;
  }
  QString start = PathToQString(folder);
  if (!fileName.empty())
    start = start.isEmpty() ? PathToQString(fileName) : start + "/" + PathToQString(fileName);
  TOpenFileDialog dialog(OwnerWidget(parent), ToQString(title), start, ToQString(QtFilter()),
                         open ? ToQString(defaultExtension) : QString());
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // A saved name is completed by the dialog itself, so that it asks before
  // replacing the file that will really be written.
  if (!open && !defaultExtension.empty())
    dialog.setDefaultSuffix(ToQString(defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return IDCANCEL;
  path = Complete(PathFromQString(dialog.selectedFiles().first()));
  return IDOK;
}
