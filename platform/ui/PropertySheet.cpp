#include "platform/ui/PropertySheet.h"

#include "platform/ui/Controls.h"
#include "platform/ui/EventFilter.h"
#include "platform/ui/Text.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Moves a window back whole onto its screen where it fits there.
void KeepOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen)
    return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QPoint to(std::max(area.left(), std::min(frame.left(), area.left() + area.width() - frame.width())),
                  std::max(area.top(), std::min(frame.top(), area.top() + area.height() - frame.height())));
  if (to != frame.topLeft())
    window->move(to);
}

} // namespace

CPropertyPage::CPropertyPage(unsigned templateId, const std::string& title_) : CDialog(templateId), title(title_) {}

bool CPropertyPage::OnSetActive() {
  if (activatedBefore)
    UpdateData(false);
  activatedBefore = true;
  return true;
}

bool CPropertyPage::OnKillActive() { return UpdateData(true); }

bool CPropertyPage::OnApply() {
  OnOK();
  return true;
}

CPropertySheet::CPropertySheet(const std::string& caption_, CWnd* parent, int selectPage)
    : CDialog(0, parent), caption(caption_), startPage(selectPage) {}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page)
    return;
  page->sheet = this;
  pages.push_back(page);
  if (tabs) {
    auto* slot = new QWidget;
    slot->setLayout(new QVBoxLayout);
    slot->layout()->setContentsMargins(0, 0, 0, 0);
    pageSlots.push_back(slot);
    tabs->addTab(slot, ToQString(page->title));
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages[index] : nullptr;
}

void CPropertySheet::SetTitle(const std::string& caption_) {
  caption = caption_;
  SetWindowText(caption);
}

void CPropertySheet::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  tabs = new QTabWidget(GetWidget());
  layout->addWidget(tabs);
  pageSlots.clear();
  for (CPropertyPage* page : pages) {
    auto* slot = new QWidget;
    auto* slotLayout = new QVBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    pageSlots.push_back(slot);
    tabs->addTab(slot, ToQString(page->title));
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  okButton.Create(this, IDOK, "OK", BS_DEFPUSHBUTTON | WS_VISIBLE);
  cancelButton.Create(this, IDCANCEL, "Cancel");
  helpButton.Create(this, IDHELP, "Help");
  for (CButton* b : {&okButton, &cancelButton, &helpButton})
    buttons->addWidget(b->GetWidget());
  layout->addLayout(buttons);
  SetWindowText(caption);
  // A tab click asks the current page first; a refusal keeps it.
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int index) {
    if (index >= 0 && index != active)
      ShowPage(index);
  });
  tabs->setFocusPolicy(Qt::NoFocus);
  // Nor do the arrows that scroll a strip of tabs too long for the sheet, which
  // would else take the focus when the sheet opens and a stop of Tab after it.
  for (QToolButton* arrow : tabs->tabBar()->findChildren<QToolButton*>())
    arrow->setFocusPolicy(Qt::NoFocus);
  // The desktop platform sized a sheet for its largest page before showing it;
  // here a page made later grows a sheet centred for a smaller one, past the
  // screen's edge if nothing moves it, with OK and Cancel out of reach.
  GetWidget()->installEventFilter(new TEventFilter(GetWidget(), [](QObject* receiver, QEvent* e) {
    auto* window = static_cast<QWidget*>(receiver);
    if (e->type() == QEvent::Resize && window->isVisible()) {
      const auto* resize = static_cast<QResizeEvent*>(e);
      if (resize->size().height() > resize->oldSize().height() || resize->size().width() > resize->oldSize().width())
        KeepOnScreen(window);
    }
    return false;
  }));
  // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up turn the pages
  // wherever the focus is in the sheet, before any control sees them, as on the
  // desktop platform. Left to the tab widget they would be lost from the
  // buttons (and so on a page with nothing enabled) and swallowed by a
  // drop-down list's type-ahead.
  QWidget* window = GetWidget();
  qApp->installEventFilter(new TEventFilter(window, [this, window](QObject* receiver, QEvent* e) {
    auto* target = qobject_cast<QWidget*>(receiver);
    return e->type() == QEvent::KeyPress && target && target->window() == window &&
           TurnPageByKey(*static_cast<QKeyEvent*>(e));
  }));
  active = -1;
}

bool CPropertySheet::ShowPage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page || !tabs)
    return false;
  if (CPropertyPage* current = GetActivePage(); current && index != active && !current->OnKillActive()) {
    QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(active);
    return false;
  }
  if (!page->IsCreated()) {
    page->SetParentWnd(this);
    page->activatedBefore = false;
    // The page's window is made now, the first time it is shown.
    QWidget* slot = pageSlots[static_cast<std::size_t>(index)];
    page->BuildWindow(slot, true);
    slot->layout()->addWidget(page->GetWidget());
    page->OnInitDialog();
  }
  active = index;
  {
    QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(index);
  }
  page->OnSetActive();
  return true;
}

bool CPropertySheet::TurnPageByKey(const QKeyEvent& e) {
  const int count = GetPageCount();
  if (!tabs || active < 0 || count < 2 || (e.modifiers() & ~(Qt::ControlModifier | Qt::ShiftModifier)) ||
      !(e.modifiers() & Qt::ControlModifier))
    return false;
  int step = 0;
  switch (e.key()) {
  case Qt::Key_Tab: step = (e.modifiers() & Qt::ShiftModifier) ? -1 : 1; break;
  case Qt::Key_Backtab: step = -1; break;
  case Qt::Key_PageDown: step = 1; break;
  case Qt::Key_PageUp: step = -1; break;
  default: return false;
  }
  // Through the tab widget, as a click on the tab: the page may refuse to be left.
  tabs->setCurrentIndex((active + step + count) % count);
  return true;
}

bool CPropertySheet::SetActivePage(int index) { return ShowPage(index); }

bool CPropertySheet::SetActivePage(CPropertyPage* page) {
  for (int i = 0; i < GetPageCount(); ++i)
    if (pages[i] == page)
      return ShowPage(i);
  return false;
}

int CPropertySheet::DoModal() {
  QWidget* parentWidget = GetParentWnd() && GetParentWnd()->GetWidget() ? GetParentWnd()->GetWidget()->window() : nullptr;
  for (CPropertyPage* page : pages)
    page->sheet = this;
  if (!BuildWindow(parentWidget, false))
    return -1;
  OnInitDialog();
  if (GetPageCount() > 0)
    ShowPage(startPage >= 0 && startPage < GetPageCount() ? startPage : 0);
  int r = RunModalLoop();
  tabs = nullptr;
  pageSlots.clear();
  active = -1;
  return r;
}

void CPropertySheet::EnableOK(bool enable) {
  if (CWnd* ok = GetDlgItem(IDOK))
    ok->EnableWindow(enable);
}

bool CPropertySheet::IsOKEnabled() const {
  CWnd* ok = GetDlgItem(IDOK);
  return ok && ok->IsWindowEnabled();
}

void CPropertySheet::OnOK() {
  if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
    return;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = pages[i];
    if (!page->IsCreated())
      continue;
    if (!page->OnApply()) {
      ShowPage(i);
      return;
    }
  }
  EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  for (CPropertyPage* page : pages)
    if (page->IsCreated())
      page->OnReset();
  EndDialog(IDCANCEL);
}

void TCountingOKEnabler::DisableOK() {
  if (invalid++ == 0)
    sheet.EnableOK(false);
}

void TCountingOKEnabler::EnableOK() {
  // An unmatched report must not push the count below zero.
  if (invalid == 0)
    return;
  if (--invalid == 0)
    sheet.EnableOK(true);
}
