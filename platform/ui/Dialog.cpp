/*
 * Runs dialogs on Qt widgets and moves data between their controls and variables. DoModal, Create
 * and CreateOver each go through BuildWindow, which attaches a widget and calls CreateControls,
 * and then OnInitDialog, which fills the controls through DoDataExchange. Enter, Escape and
 * closing become commands for OnCmdMsg; OnOK reads the controls back and ends the dialog only if
 * that succeeds. EndDialog records the result and the ended flag, which the modal loop, the close
 * handler and Create consult.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalScript.h"
#include "platform/ui/Text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>

// The window of top-level dialogs: Enter, Escape and the close box become the
// commands IDOK and IDCANCEL, as on the desktop platform.
class TDialogWidget : public QDialog {
public:
  TDialogWidget(CDialog* dialog, QWidget* parent) : QDialog(parent), dialog(dialog) {}
  CDialog* dialog;

  // QDialog calls this for Escape. The base is not called, so the window stays open unless the
  // command's handler ends the dialog.
  void reject() override { dialog->OnCmdMsg(IDCANCEL, nullptr); }

protected:
  void keyPressEvent(QKeyEvent* e) override {
    // The number pad's Enter is the same key on the desktop platform.
    const bool enter = (e->key() == Qt::Key_Return && e->modifiers() == Qt::NoModifier) ||
                       (e->key() == Qt::Key_Enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
    if (enter) {
      // A push button with the focus is the default one while it has it.
      if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isVisible()) {
        // A disabled button still swallows Enter, so the key does not go on to the default button
        // or to IDOK.
        if (focused->isEnabled())
          focused->click();
        return;
      }
      for (auto* button : findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible()) {
          if (button->isEnabled())
            button->click();
          return;
        }
      // Without an IDOK control the command is sent all the same; a disabled one blocks it.
      CWnd* ok = dialog->GetDlgItem(IDOK);
      if (!ok || ok->IsWindowEnabled())
        dialog->OnCmdMsg(IDOK, nullptr);
      return;
    }
    QDialog::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    // The window may close only after EndDialog; until then the close is refused and becomes
    // IDCANCEL, so an OnCancel override can keep the dialog open.
    if (dialog->ended) {
      e->accept();
      return;
    }
    e->ignore();
    dialog->OnCmdMsg(IDCANCEL, nullptr);
  }
};

[[noreturn]] void CDataExchange::Fail(int id) {
  if (CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr)
    control->SetFocus();
  // Leaves DoDataExchange at once: variables exchanged earlier keep their new values, later ones
  // are not reached.
  throw TDataExchangeFailure{id};
}

// A missing control leaves the variable untouched in both directions.
void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
  if (!control)
    return;
  if (dx->m_bSaveAndValidate)
    value = control->GetWindowText();
  else
    control->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
  if (!control)
    return;
  if (!dx->m_bSaveAndValidate) {
    control->SetWindowText(std::to_string(value));
    return;
  }
  std::string text = control->GetWindowText();
  auto first = text.find_first_not_of(" \t");
  auto last = text.find_last_not_of(" \t");
  int parsed = 0;
  // Blank text gives an empty range, which the test below rejects. For " +42 " the range is "+42".
  const char* begin = first == std::string::npos ? text.data() : text.data() + first;
  const char* end = first == std::string::npos ? text.data() : text.data() + last + 1;
  // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
  if (begin != end && *begin == '+')
    ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, parsed);
  // An empty range covers blank text and a lone plus, ec covers numbers too large for int, and ptr
  // short of end covers "12a", where parsing stops at the a.
  if (begin == end || ec != std::errc() || ptr != end) {
    // The message has to come first, because Fail does not return.
    AfxMessageBox("Please enter an integer.", MB_OK | MB_ICONEXCLAMATION, dx->m_pDlgWnd);
    dx->Fail(id);
  }
  // Written only after a full parse, so a bad entry leaves the old number in place.
  value = parsed;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  auto* button = dx->m_pDlgWnd->GetDlgItemAs<CButton>(id);
  if (!button)
    return;
  if (dx->m_bSaveAndValidate)
    value = button->GetCheck();
  else
    button->SetCheck(value);
}

// The group runs from the radio button `id` up to the next control that is no radio button or
// starts a new group. With three buttons and the second one checked, saving gives 1; loading 1
// checks the second and clears the other two.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  std::vector<CButton*> group;
  bool inGroup = false;
  for (CWnd* control : dx->m_pDlgWnd->GetControls()) {
    auto* button = dynamic_cast<CButton*>(control);
    if (!inGroup) {
      // The first button's own group-start flag is not tested, since it would end the group before
      // it began.
      inGroup = control->GetDlgCtrlID() == id && button && button->IsRadio();
    } else if (!button || !button->IsRadio() || button->IsGroupStart()) {
      break;
    }
    if (inGroup)
      group.push_back(button);
  }
  if (dx->m_bSaveAndValidate) {
    // Stays -1 when no button is checked or `id` is not a radio button.
    value = -1;
    for (std::size_t i = 0; i < group.size(); ++i)
      if (group[i]->GetCheck())
        value = static_cast<int>(i);
  } else {
    for (std::size_t i = 0; i < group.size(); ++i)
      group[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  auto* combo = dx->m_pDlgWnd->GetDlgItemAs<CComboBox>(id);
  if (!combo)
    return;
  if (dx->m_bSaveAndValidate)
    index = combo->GetCurSel();
  else
    combo->SetCurSel(index);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  auto* list = dx->m_pDlgWnd->GetDlgItemAs<CListBox>(id);
  if (!list)
    return;
  if (dx->m_bSaveAndValidate)
    index = list->GetCurSel();
  else
    list->SetCurSel(index);
}

CDialog::CDialog(unsigned templateId_, CWnd* parent)
    : templateId(templateId_), helpId(templateId_), parentWnd(parent) {}

CDialog::~CDialog() = default;

bool CDialog::BuildWindow(QWidget* parentWidget, bool child) {
  // A dialog object has one window at a time; it can be built again once that window is destroyed.
  if (IsCreated())
    return false;
  QWidget* w;
  if (child) {
    // A child is a plain widget without the key and close handling of TDialogWidget.
    w = new QWidget(parentWidget);
  } else {
    auto* d = new TDialogWidget(this, parentWidget);
    d->setSizeGripEnabled(false);
    w = d;
  }
  Attach(w, parentWnd, 0);
  // Reset for each window, so that a dialog object run a second time does not start out ended.
  ended = false;
  result = IDCANCEL;
  // Comes after Attach, because the controls are laid out on GetWidget().
  CreateControls();
  return true;
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  if (!UpdateData(true))
    return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Only a failed exchange becomes false; other exceptions from DoDataExchange pass through to the
// caller.
bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const TDataExchangeFailure&) {
    return false;
  }
  return true;
}

void CDialog::EndDialog(int result_) {
  result = result_;
  // Set before the widget is touched, so that a close event coming out of it is accepted.
  ended = true;
  if (auto* d = qobject_cast<QDialog*>(GetWidget())) {
    // Only a running exec() needs done() to return; a modeless or scripted dialog is just hidden.
    // A child dialog is no QDialog, so for it only the result and the flag change.
    if (inExec)
      d->done(result_);
    else
      d->hide();
  }
}

bool CDialog::OnCmdMsg(unsigned id, CCmdUI* ui) {
  // Mapped handlers come first, so a dialog can map IDOK or IDCANCEL itself and bypass OnOK or
  // OnCancel.
  if (HandleOwnCommand(id, ui))
    return true;
  // A call that carries a ui must not run the default actions below.
  if (ui)
    return false;
  switch (id) {
  case IDOK: OnOK(); return true;
  case IDCANCEL: OnCancel(); return true;
  case IDHELP: ShowContextHelp(helpId); return true;
  default: return false;
  }
}

// A disabled button does nothing. Without a button the command is sent directly, so IDCANCEL works
// in a dialog that has no such button.
void CDialog::PressButton(int id) {
  if (auto* button = GetDlgItemAs<CButton>(id)) {
    if (button->IsWindowEnabled())
      button->Click();
    return;
  }
  OnCmdMsg(static_cast<unsigned>(id), nullptr);
}

namespace {

QWidget* ModalParent(CWnd* parent) {
  if (parent && parent->GetWidget())
    return parent->GetWidget()->window();
  return QApplication::activeWindow();
}

} // namespace

// Gives -1 when the dialog already has a window.
int CDialog::DoModal() {
  if (!BuildWindow(ModalParent(parentWnd), false))
    return -1;
  OnInitDialog();
  return RunModalLoop();
}

int CDialog::RunModalLoop() {
  auto* d = qobject_cast<QDialog*>(GetWidget());
  TModalDepth depth;
  // OnInitDialog may already have ended the dialog; then it is never shown.
  if (!ended) {
    if (TModalScript::IsActive()) {
      // Shown, so that controls are visible and take events, but not waited on.
      d->show();
      while (!ended) {
        auto step = TModalScript::Next(TModalScript::Kind::Dialog, GetWindowText());
        // When the script has no step left the dialog is cancelled, otherwise this loop would not
        // end.
        if (!step) {
          EndDialog(IDCANCEL);
          break;
        }
        step->act(*this);
      }
    } else {
      d->setModal(true);
      // Tells EndDialog that done() is needed to leave exec().
      inExec = true;
      d->exec();
      inExec = false;
    }
  }
  int r = result;
  // From here on the controls cannot be read, so OnOK must have stored their values before.
  DestroyWindow();
  return r;
}

bool CDialog::Create(CWnd* parent) {
  parentWnd = parent;
  if (!BuildWindow(parent ? parent->GetWidget()->window() : nullptr, false))
    return false;
  OnInitDialog();
  // True is returned even if OnInitDialog ended the dialog; the window then stays hidden, and
  // IsEnded tells.
  if (!ended)
    GetWidget()->show();
  return true;
}

namespace {

// The property on the placeholder's widget that holds its host, so later child dialogs find the
// same one.
const char* const HostProperty = "qv_child_dialog_host";

// The tab order of the host's dialogs follows the placeholder's place: their
// controls come right after the last focusable control before it.
void ChainAfter(QWidget* placeholder, QWidget* w) {
  std::vector<QWidget*> chain;
  // Collects the focusable widgets inside `w` in their present order; the walk stops at the first
  // widget outside it.
  for (QWidget* next = w->nextInFocusChain(); next && next != w && w->isAncestorOf(next); next = next->nextInFocusChain())
    if (next->focusPolicy() != Qt::NoFocus)
      chain.push_back(next);
  if (chain.empty())
    return;
  QWidget* window = placeholder->window();
  QWidget* anchor = nullptr;
  // The focus chain is a ring, so the walk back stops at the window. If an earlier child dialog's
  // controls stand before the placeholder, the last of them becomes the anchor, and the new
  // controls follow it.
  for (QWidget* prev = placeholder->previousInFocusChain(); prev && prev != placeholder; prev = prev->previousInFocusChain()) {
    if (prev == window)
      break;
    if (prev->focusPolicy() != Qt::NoFocus && !w->isAncestorOf(prev)) {
      anchor = prev;
      break;
    }
  }
  QWidget* before = anchor;
  // Links pair by pair: with anchor A and controls X and Y, the calls are (A, X) and (X, Y).
  // Without an anchor the first pair is left out.
  for (QWidget* next : chain) {
    if (before)
      QWidget::setTabOrder(before, next);
    before = next;
  }
  if (!anchor) {
    // Nothing focusable before the placeholder: the first after it follows ours.
    for (QWidget* next = placeholder->nextInFocusChain(); next && next != placeholder; next = next->nextInFocusChain())
      if (next->focusPolicy() != Qt::NoFocus && !w->isAncestorOf(next) && next != window) {
        QWidget::setTabOrder(chain.back(), next);
        break;
      }
  }
}

// False when there is no layout or it does not hold `from`; old is then null and deleting it does
// nothing.
bool ReplaceInLayout(QLayout* layout, QWidget* from, QWidget* to) {
  // The layout hands the placeholder's old item back to us.
  QLayoutItem* old = layout ? layout->replaceWidget(from, to, Qt::FindChildrenRecursively) : nullptr;
  delete old;
  return old != nullptr;
}

} // namespace

QWidget* ChildDialogHost(CWnd* owner, int placeholderId) {
  CWnd* placeholder = owner ? owner->GetDlgItem(placeholderId) : nullptr;
  if (!placeholder)
    return nullptr;
  QVariant v = placeholder->GetWidget()->property(HostProperty);
  return v.isValid() ? static_cast<QWidget*>(v.value<QObject*>()) : nullptr;
}

bool CDialog::CreateOver(CWnd* owner, int placeholderId) {
  parentWnd = owner;
  if (!owner || !owner->GetWidget())
    return false;
  CWnd* placeholder = owner->GetDlgItem(placeholderId);
  QWidget* host = ChildDialogHost(owner, placeholderId);
  // The host is also null when the placeholder itself is missing, so both are tested.
  if (placeholder && !host) {
    // The first child dialog over this placeholder: a host takes its place,
    // and every child dialog of the placeholder lives in that host.
    QWidget* ph = placeholder->GetWidget();
    host = new QWidget(ph->parentWidget());
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    // Without a layout to take the slot from, the host copies the placeholder's position and size.
    if (!ReplaceInLayout(ph->parentWidget() ? ph->parentWidget()->layout() : nullptr, ph, host))
      host->setGeometry(ph->geometry());
    // Hidden but not deleted: the placeholder still carries the host property and marks the place
    // in the tab order.
    ph->hide();
    ph->setProperty(HostProperty, QVariant::fromValue<QObject*>(host));
    host->show();
  }
  QWidget* parentWidget = host ? host : owner->GetWidget();
  if (!BuildWindow(parentWidget, true))
    return false;
  if (host) {
    // Child dialogs of one placeholder share this single cell and lie on top of each other. The
    // cast relies on the grid layout given to the host above.
    static_cast<QGridLayout*>(host->layout())->addWidget(GetWidget(), 0, 0);
    ChainAfter(placeholder->GetWidget(), GetWidget());
  } else if (QLayout* layout = owner->GetWidget()->layout()) {
    layout->addWidget(GetWidget());
  }
  OnInitDialog();
  return true;
}
