/*
 * Builds the main window on QMainWindow and routes commands between menus, tool bars, shortcuts
 * and their handlers. A user action ends in ExecuteCommand, which first asks for the command's
 * state through OnCmdMsg and then runs it the same way: active view, frame, application. The
 * QAction for an id is shared by menu bar and tool bars, so a state or text set on it shows in
 * both. LoadFrame has to come first, since bars, menus and shortcuts need the main window it
 * creates. Window placement and bar layout are turned into bytes and back, with rectangles pulled
 * onto the present screens.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/ui/Document.h"
#include "platform/ui/ModalScript.h"
#include "platform/ui/Text.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegion>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// Holds the command id on a QAction, so that menu updates, tool tips and popup choices can get
// from the action back to the command.
const char* const CommandProperty = "qv_command";
// Marks the entries made by AddRecentFiles, which deletes and rebuilds them and which UpdateMenu
// passes over.
const char* const RecentProperty = "qv_recent";

// Appends the low byte first, whatever the machine's own byte order: 0x12345678 becomes 78 56 34
// 12. The shifts work on an unsigned copy so that negative values keep their bit pattern; -2
// becomes FE FF FF FF.
void PutInt(std::vector<std::uint8_t>& out, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// Reverses PutInt. It checks no bounds, so the caller must make sure that at + 4 does not pass the
// end; FromBytes does this by testing the size first.
std::int32_t GetInt(const std::vector<std::uint8_t>& in, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// Stored on a larger display or one that is gone: a window comes back whole onto the
// screen it overlaps most (else the first), so that it can be reached. One that the
// screens hold as it is (across two of them, say) stays so. The margins are those of
// the window's frame, where it has one.
QRect OntoScreens(QRect wanted, const QMargins& frameMargins) {
  // The union of the screens' usable areas. If nothing of the rectangle sticks out of it, the
  // window is left alone even when it spans two screens.
  QRegion desktop;
  for (QScreen* screen : QGuiApplication::screens())
    desktop += screen->availableGeometry();
  if (QRegion(wanted).subtracted(desktop).isEmpty())
    return wanted;
  QScreen* target = nullptr;
  long long most = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    QRect common = screen->availableGeometry().intersected(wanted);
    long long overlap = common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
    // The comparison is strict and starts from 0: on a tie the earlier screen stays, and a screen
    // that is merely touched does not count.
    if (overlap > most) {
      most = overlap;
      target = screen;
    }
  }
  // Without overlap the primary screen takes the window at its top left corner; clamping alone
  // would push it to whichever edge was nearer.
  if (!target && (target = QGuiApplication::primaryScreen()) != nullptr)
    wanted.moveTopLeft(target->availableGeometry().topLeft());
  // No screen at all: there is nothing to fit to, so the rectangle goes back unchanged.
  if (!target)
    return wanted;
  // Shrink first, then move: once the size fits, the upper bound of each clamp cannot lie below
  // the lower one. On an area of 1920 x 1040 at 0,0, a 400 x 300 window at 1800,900 keeps its size
  // and moves to 1520,740.
  const QRect area = target->availableGeometry().marginsRemoved(frameMargins);
  wanted.setSize(wanted.size().boundedTo(area.size()));
  wanted.moveLeft(std::clamp(wanted.left(), area.left(), area.left() + area.width() - wanted.width()));
  wanted.moveTop(std::clamp(wanted.top(), area.top(), area.top() + area.height() - wanted.height()));
  return wanted;
}

} // namespace

// The main window: closing asks the frame, dropped files go to it.
class TFrameWidget : public QMainWindow {
public:
  explicit TFrameWidget(CFrameWnd* frame) : frame(frame) {}
  CFrameWnd* frame;

protected:
  // Two passes: a close asked for by the user is ignored here and handed to OnClose, which may
  // refuse it. While OnClose itself closes the window, `closing` is set and the event is accepted,
  // so the document is not asked twice.
  void closeEvent(QCloseEvent* e) override {
    if (frame->closing) {
      e->accept();
      return;
    }
    e->ignore();
    frame->OnClose();
  }
  // Looks just for URLs of whatever kind; dropEvent picks out the local files and does nothing
  // when there are none.
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasUrls())
      e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    std::vector<std::string> paths;
    for (const QUrl& url : e->mimeData()->urls())
      if (url.isLocalFile())
        paths.push_back(PathFromQString(url.toLocalFile()));
    if (!paths.empty()) {
      e->acceptProposedAction();
      frame->OnDropFiles(paths);
    }
  }
};

// Writes 11 values of 4 bytes, which makes the 44 of Size, with the length itself in front.
// FromBytes reads by fixed offsets, so the order here must match them: showCmd at 8, the normal
// rectangle from 28.
std::vector<std::uint8_t> TWindowPlacement::ToBytes() const {
  std::vector<std::uint8_t> out;
  for (std::int32_t v : {std::int32_t(Size), flags, showCmd, std::int32_t(minPosition.x), std::int32_t(minPosition.y),
                         std::int32_t(maxPosition.x), std::int32_t(maxPosition.y), std::int32_t(normalPosition.left),
                         std::int32_t(normalPosition.top), std::int32_t(normalPosition.right),
                         std::int32_t(normalPosition.bottom)})
    PutInt(out, v);
  return out;
}

// Fills a local record and copies it over at the end, so a refused one leaves the object as it
// was. The size test stands before the first GetInt and keeps the reads inside the buffer.
bool TWindowPlacement::FromBytes(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() != Size || GetInt(bytes, 0) != static_cast<std::int32_t>(Size))
    return false;
  TWindowPlacement p;
  p.flags = GetInt(bytes, 4);
  p.showCmd = GetInt(bytes, 8);
  p.minPosition = CPoint(GetInt(bytes, 12), GetInt(bytes, 16));
  p.maxPosition = CPoint(GetInt(bytes, 20), GetInt(bytes, 24));
  p.normalPosition = CRect(GetInt(bytes, 28), GetInt(bytes, 32), GetInt(bytes, 36), GetInt(bytes, 40));
  constexpr int Limit = 32767;
  const CRect& r = p.normalPosition;
  if (p.showCmd < 0 || p.showCmd > 11)
    return false;
  // The edges are bounded before the width and height are taken, so those differences stay small:
  // at most 32767 - (-32767) = 65534.
  for (int v : {r.left, r.top, r.right, r.bottom})
    if (v < -Limit || v > Limit)
      return false;
  if (r.Width() <= 0 || r.Height() <= 0)
    return false;
  *this = p;
  return true;
}

// ---- CToolBar

bool CToolBar::Create(CFrameWnd* frame_, unsigned id) {
  // Works once per object and needs LoadFrame to have run, as the bar becomes a child of the main
  // window.
  if (IsCreated() || !frame_ || !frame_->MainWindow())
    return false;
  frame = frame_;
  auto* bar = new QToolBar(frame->MainWindow());
  // saveState and restoreState recognise a tool bar by its object name, so the id must stay the
  // same from one run to the next for a stored layout to fit.
  bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
  bar->setIconSize(QSize(16, 15));
  frame->MainWindow()->addToolBar(Qt::TopToolBarArea, bar);
  Attach(bar, frame, static_cast<int>(id));
  // The map keeps a plain pointer for GetToolBar, UpdateToolBars and SetBarState; it does not own
  // the bar.
  frame->toolBars[id] = this;
  // Tool tips come from the frame's command texts when asked for.
  class TTipFilter : public QObject {
  public:
    // Being a child of the tool bar, the filter goes away with it.
    TTipFilter(QToolBar* bar, CFrameWnd* frame) : QObject(bar), bar(bar), frame(frame) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
      // A button's prompt shows while the pointer rests on it, then the idle one again.
      if (e->type() == QEvent::Leave && watched != bar) {
        frame->ShowPrompt(AFX_IDS_IDLEMESSAGE);
        return false;
      }
      if (e->type() != QEvent::ToolTip)
        return false;
      auto* help = static_cast<QHelpEvent*>(e);
      auto* w = qobject_cast<QWidget*>(watched);
      // The event's position is relative to the watched button, while actionAt wants bar
      // coordinates.
      QPoint inBar = w ? w->mapTo(bar, help->pos()) : help->pos();
      QAction* action = bar->actionAt(inBar);
      std::string tip;
      if (action && frame->GetToolTipText(action->property(CommandProperty).toUInt(), tip) && !tip.empty())
        QToolTip::showText(help->globalPos(), ToToolTipText(tip), bar);
      else
        QToolTip::hideText();
      // Reporting the event as handled keeps Qt from showing its own tip made from the action's
      // text.
      return true;
    }
    QToolBar* bar;
    CFrameWnd* frame;
  };
  auto* filter = new TTipFilter(bar, frame);
  bar->installEventFilter(filter);
  // SetButtons finds the filter again through this property and installs it on the new buttons.
  bar->setProperty("qv_tip_filter", QVariant::fromValue<QObject*>(filter));
  return true;
}

QToolBar* CToolBar::Bar() const { return static_cast<QToolBar*>(GetWidget()); }

// Replaces the whole row. Clearing the bar does not delete the actions, which belong to the main
// window and may also stand in a menu.
void CToolBar::SetButtons(const std::vector<unsigned>& ids) {
  if (!Bar())
    return;
  Bar()->clear();
  buttons = ids;
  auto* filter = Bar()->property("qv_tip_filter").value<QObject*>();
  for (unsigned id : ids) {
    if (id == 0) {
      Bar()->addSeparator();
      continue;
    }
    QAction* action = frame->Action(id);
    Bar()->addAction(action);
    // The pointer rests on the button widget, not on the bar, so the filter has to sit on the
    // button to see its Leave and ToolTip events.
    if (QWidget* button = Bar()->widgetForAction(action); button && filter)
      button->installEventFilter(filter);
  }
}

// Cuts the strip by counting non-separator buttons: with ids 10, 0, 11 and a width of 16, button
// 11 takes the columns from 16 to 31. Call it after SetButtons, whose list it walks.
void CToolBar::SetButtonImages(const QImage& strip, int w, int h) {
  if (!Bar() || w <= 0 || h <= 0)
    return;
  int index = 0;
  for (unsigned id : buttons) {
    if (id == 0)
      continue;
    // A strip shorter than the buttons leaves the rest without pictures.
    if ((index + 1) * w <= strip.width() && h <= strip.height()) {
      QAction* action = frame->Action(id);
      action->setIcon(QIcon(QPixmap::fromImage(strip.copy(index * w, 0, w, h))));
      // The action is shared with the menus, which would otherwise show the picture too.
      action->setIconVisibleInMenu(false);
    }
    ++index;
  }
  Bar()->setIconSize(QSize(w, h));
}

void CToolBar::SetWindowText(const std::string& caption) {
  if (Bar())
    Bar()->setWindowTitle(ToQString(caption));
}

// ---- CStatusBar

bool CStatusBar::Create(CFrameWnd* frame, unsigned id) {
  if (IsCreated() || !frame || !frame->MainWindow())
    return false;
  // QMainWindow makes its status bar on the first call of statusBar(), so nothing is created by
  // hand here.
  QStatusBar* bar = frame->MainWindow()->statusBar();
  bar->setSizeGripEnabled(true);
  Attach(bar, frame, static_cast<int>(id));
  frame->statusBar = this;
  return true;
}

// Accepts 1 to 64 panes and starts them afresh: ids, styles, widths and texts from before are
// lost, so SetPaneInfo has to follow.
bool CStatusBar::SetIndicators(int count) {
  auto* bar = static_cast<QStatusBar*>(GetWidget());
  if (!bar || count <= 0 || count > 64)
    return false;
  // The panes hold the sole pointers to the labels, so these are deleted before assign overwrites
  // them.
  for (auto& pane : panes)
    delete pane.label;
  panes.assign(static_cast<std::size_t>(count), TPane{});
  for (int i = 0; i < count; ++i) {
    auto* label = new QLabel(bar);
    label->setTextFormat(Qt::PlainText);
    panes[i].label = label;
    if (i == 0)
      bar->addWidget(label, 1);
    else
      bar->addPermanentWidget(label);
    ApplyStyle(panes[i], i == 0);
  }
  return true;
}

void CStatusBar::ApplyStyle(TPane& pane, bool stretch) {
  // The shape comes first because frameWidth(), read further down, depends on it.
  pane.label->setFrameShape(pane.style & SBPS_NOBORDERS ? QFrame::NoFrame : QFrame::Panel);
  pane.label->setFrameShadow(pane.style & SBPS_POPOUT ? QFrame::Raised : QFrame::Sunken);
  // A stretching pane has its width limits lifted, which also undoes a fixed width set by an
  // earlier style.
  if (stretch || (pane.style & SBPS_STRETCH)) {
    pane.label->setMinimumWidth(0);
    pane.label->setMaximumWidth(QWIDGETSIZE_MAX);
    pane.label->show();
    return;
  }
  // A pane of width 0 without borders is a hidden pane.
  int frame = pane.style & SBPS_NOBORDERS ? 0 : 2 * pane.label->frameWidth();
  // The width is that of the contents, to which the frame on both sides and 4 pixels of air are
  // added: 50 with a frame width of 1 gives 50 + 2 + 4 = 56. A bordered pane of width 0 stays
  // visible as its bare frame.
  pane.label->setFixedWidth(std::max(pane.width, 0) + frame + (pane.width > 0 ? 4 : 0));
  pane.label->setVisible(pane.width > 0 || !(pane.style & SBPS_NOBORDERS));
}

// Pane 0 stretches whatever its style says; its width is stored for GetPaneInfo but not applied.
// An index out of range is ignored.
void CStatusBar::SetPaneInfo(int index, unsigned id, unsigned style, int width) {
  if (index < 0 || index >= GetPaneCount())
    return;
  TPane& pane = panes[index];
  pane.id = id;
  pane.style = style;
  pane.width = width;
  ApplyStyle(pane, index == 0);
}

void CStatusBar::GetPaneInfo(int index, unsigned& id, unsigned& style, int& width) const {
  if (index < 0 || index >= GetPaneCount()) {
    id = style = 0;
    width = 0;
    return;
  }
  id = panes[index].id;
  style = panes[index].style;
  width = panes[index].width;
}

bool CStatusBar::SetPaneText(int index, const std::string& text, bool update) {
  if (index < 0 || index >= GetPaneCount())
    return false;
  panes[index].label->setText(ToQString(text));
  // repaint draws at once instead of waiting for the event loop, so a text set before long work is
  // seen during that work.
  if (update && panes[index].label->isVisible())
    panes[index].label->repaint();
  return true;
}

std::string CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetPaneCount() ? FromQString(panes[index].label->text()) : std::string();
}

int CStatusBar::GetAverageCharWidth() const { return GetWidget() ? GetWidget()->fontMetrics().averageCharWidth() : 0; }

int CStatusBar::GetTextExtent(const std::string& text) const {
  return GetWidget() ? GetWidget()->fontMetrics().horizontalAdvance(ToQString(text)) : 0;
}

// ---- CFrameWnd

CFrameWnd::CFrameWnd() {
  // The distance from ID_VIEW_TOOLBAR is also the distance from AFX_IDW_TOOLBAR: the third command
  // of the range switches the third bar id. The status bar is not in toolBars and is picked out by
  // its own id.
  MapCommandRange(ID_VIEW_TOOLBAR, ID_VIEW_LAST_BAR, [this](unsigned id) {
    unsigned barId = AFX_IDW_TOOLBAR + (id - ID_VIEW_TOOLBAR);
    CWnd* bar = barId == AFX_IDW_STATUS_BAR ? static_cast<CWnd*>(statusBar) : GetToolBar(barId);
    if (bar)
      bar->ShowWindow(bar->GetWidget()->isVisibleTo(MainWindow()) ? SW_HIDE : SW_SHOW);
  });
  MapUpdateRange(ID_VIEW_TOOLBAR, ID_VIEW_LAST_BAR, [this](CCmdUI& ui) {
    unsigned barId = AFX_IDW_TOOLBAR + (ui.m_nID - ID_VIEW_TOOLBAR);
    CWnd* bar = barId == AFX_IDW_STATUS_BAR ? static_cast<CWnd*>(statusBar) : GetToolBar(barId);
    ui.Enable(bar != nullptr);
    // isVisibleTo asks whether the bar would show with its main window, so the check mark is right
    // even while that window is hidden.
    ui.SetCheck(bar && bar->GetWidget() && bar->GetWidget()->isVisibleTo(MainWindow()) ? 1 : 0);
  });
}

CFrameWnd::~CFrameWnd() {
  // The bars' widgets belong to the main window; their faces must not delete them twice.
  toolBars.clear();
  statusBar = nullptr;
}

QMainWindow* CFrameWnd::MainWindow() const { return static_cast<QMainWindow*>(GetWidget()); }

bool CFrameWnd::LoadFrame(const std::string& title_) {
  if (IsCreated())
    return false;
  title = title_;
  auto* w = new TFrameWidget(this);
  // Attached before OnCreate, because the bars created there refuse to work without a main window.
  // When OnCreate returns -1 the window is destroyed again.
  Attach(w, nullptr, 0);
  w->setWindowTitle(ToWindowTitle(ToQString(title)));
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  return true;
}

// No view counts as success and leaves the frame without a central widget. A created one becomes
// the active view, the first to be offered commands and the source of the active document.
bool CFrameWnd::OnCreateClient(CView* view) {
  if (!view)
    return true;
  if (!view->Create(this, 0xE900))
    return false;
  MainWindow()->setCentralWidget(view->GetWidget());
  activeView = view;
  return true;
}

void CFrameWnd::ActivateFrame(int showCmd) {
  if (!MainWindow())
    return;
  ShowWindow(showCmd < 0 ? SW_SHOW : showCmd);
  MainWindow()->raise();
  MainWindow()->activateWindow();
}

// SaveModified comes first, as it may refuse, and then nothing has changed. OnDestroyFrame runs
// while the window still exists, so that a derived frame can read its layout.
void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->SaveModified())
    return;
  OnDestroyFrame();
  // Set around close() so that closeEvent accepts the event instead of calling OnClose again.
  closing = true;
  if (MainWindow())
    MainWindow()->close();
  closing = false;
  // Closing a frame that is not the application's main window leaves the program running.
  if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
    QCoreApplication::quit();
}

void CFrameWnd::OnUpdateFrameTitle() {
  if (!MainWindow())
    return;
  CDocument* doc = GetActiveDocument();
  if (!doc || doc->GetTitle().empty()) {
    MainWindow()->setWindowTitle(ToWindowTitle(ToQString(title)));
    return;
  }
  // A document with a file is titled with the file's name, spelt as the file system
  // spells it; one without takes its title from the program's texts.
  const QString name = doc->GetPathName().empty() ? ToQString(doc->GetTitle()) : PathToQString(doc->GetTitle());
  MainWindow()->setWindowTitle(ToWindowTitle(name + ToQString(" - " + title)));
}

CDocument* CFrameWnd::GetActiveDocument() const { return activeView ? activeView->GetDocument() : nullptr; }

// Makes the action on first use and hands out the same one afterwards. The main window owns it, so
// it must exist by then. Triggering goes through ExecuteCommand, hovering shows the prompt.
QAction* CFrameWnd::Action(unsigned id) {
  auto it = actions.find(id);
  if (it != actions.end())
    return it->second;
  auto* action = new QAction(MainWindow());
  action->setProperty(CommandProperty, id);
  QObject::connect(action, &QAction::triggered, action, [this, id] { ExecuteCommand(id); });
  QObject::connect(action, &QAction::hovered, action, [this, id] { ShowPrompt(id); });
  actions[id] = action;
  return action;
}

void CFrameWnd::SetMenu(std::unique_ptr<CMenu> menuBar) {
  menuModel = std::move(menuBar);
  RebuildMenus();
}

void CFrameWnd::RebuildMenus() {
  if (!MainWindow())
    return;
  QMenuBar* bar = MainWindow()->menuBar();
  bar->clear();
  if (!menuModel)
    return;
  for (int pos = 0; pos < menuModel->GetMenuItemCount(); ++pos) {
    if (CMenu* popup = menuModel->GetSubMenu(pos)) {
      FillMenu(bar->addMenu(ToQString(menuModel->GetMenuString(pos))), *popup);
    } else if (!menuModel->IsSeparator(pos)) {
      // An item directly on the bar that opens no popup works as a command itself.
      QAction* action = Action(static_cast<unsigned>(menuModel->GetMenuItemID(pos)));
      action->setText(ToQString(menuModel->GetMenuString(pos)));
      bar->addAction(action);
    }
  }
}

void CFrameWnd::FillMenu(QMenu* menu, const CMenu& items) {
  // A submenu's own item names no command: the last item's prompt goes.
  QObject::connect(menu->menuAction(), &QAction::hovered, menu, [this] { SetMessageText(std::string()); });
  for (int pos = 0; pos < items.GetMenuItemCount(); ++pos) {
    if (items.IsSeparator(pos)) {
      menu->addSeparator();
    } else if (CMenu* popup = items.GetSubMenu(pos)) {
      FillMenu(menu->addMenu(ToQString(items.GetMenuString(pos))), *popup);
    } else {
      QAction* action = Action(static_cast<unsigned>(items.GetMenuItemID(pos)));
      action->setText(ToQString(items.GetMenuString(pos)));
      menu->addAction(action);
    }
  }
  // States are asked for when the menu opens, as the desktop platform did.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { UpdateMenu(menu); });
  QObject::connect(menu, &QMenu::aboutToHide, menu, [this] { ShowPrompt(AFX_IDS_IDLEMESSAGE); });
}

// Runs when the menu opens. The placeholder stays in the menu, hidden if need be, because the new
// entries are inserted before it and so keep the list's order.
void CFrameWnd::AddRecentFiles(QMenu* menu, QAction* placeholder) {
  for (QAction* old : menu->actions())
    if (old->property(RecentProperty).toBool()) {
      menu->removeAction(old);
      delete old;
    }
  CRecentFileList* list = AfxGetApp() ? AfxGetApp()->GetRecentFileList() : nullptr;
  std::size_t count = list ? list->GetSize() : 0;
  // No recent files: the placeholder shows, disabled.
  placeholder->setVisible(count == 0);
  placeholder->setEnabled(false);
  for (std::size_t i = 0; i < count; ++i) {
    unsigned id = ID_FILE_MRU_FILE1 + static_cast<unsigned>(i);
    // An ampersand in a name would mark a mnemonic and vanish from the label.
    QString name = PathToQString((*list)[i]);
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The number is the mnemonic: a first file named R&D.txt reads "&1 R&&D.txt" here and "1
    // R&D.txt" on screen.
    auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), menu);
    entry->setProperty(RecentProperty, true);
    entry->setProperty(CommandProperty, id);
    QObject::connect(entry, &QAction::triggered, entry, [this, id] { ExecuteCommand(id); });
    QObject::connect(entry, &QAction::hovered, entry, [this, id] { ShowPrompt(id); });
    menu->insertAction(placeholder, entry);
  }
}

void CFrameWnd::UpdateMenu(QMenu* menu) {
  // actions() returns a copy, so the menu may change during the loop. AddRecentFiles deletes the
  // old entries, but they stand before the placeholder and have been passed by then.
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || action->menu() || action->property(RecentProperty).toBool())
      continue;
    unsigned id = action->property(CommandProperty).toUInt();
    if (id == ID_FILE_MRU_FILE1) {
      AddRecentFiles(menu, action);
      continue;
    }
    ApplyUI(action, QueryCommand(id));
  }
}

// Applies what the handler has set and leaves the rest of the action as it was. A check value
// other than 0 shows as checked.
void CFrameWnd::ApplyUI(QAction* action, const CCmdUI& ui) {
  if (ui.enabled)
    action->setEnabled(*ui.enabled);
  if (ui.checked) {
    action->setCheckable(true);
    action->setChecked(*ui.checked != 0);
  }
  if (ui.text)
    action->setText(ToQString(*ui.text));
}

// Commands go to the owner first and then to the frame; the test against `this` keeps the frame
// from being asked twice when it is the owner.
unsigned CFrameWnd::TrackPopupMenu(const CMenu& popup, CPoint screen, CWnd* owner, bool returnCommand) {
  if (!owner)
    owner = this;
  auto route = [this, owner](unsigned id, CCmdUI* ui) { return owner->OnCmdMsg(id, ui) || (owner != this && OnCmdMsg(id, ui)); };
  unsigned chosen = 0;
  // With a script active no menu opens: the choice is the command of its next step, or 0 when
  // there is none.
  if (TModalScript::IsActive()) {
    TModalDepth depth;
    if (auto step = TModalScript::Next(TModalScript::Kind::PopupMenu, "popup menu"))
      chosen = step->command;
  } else {
    QMenu menu(MainWindow());
    std::function<void(QMenu*, const CMenu&)> fill = [&](QMenu* m, const CMenu& items) {
      for (int pos = 0; pos < items.GetMenuItemCount(); ++pos) {
        if (items.IsSeparator(pos)) {
          m->addSeparator();
        } else if (CMenu* sub = items.GetSubMenu(pos)) {
          fill(m->addMenu(ToQString(items.GetMenuString(pos))), *sub);
        } else {
          auto id = static_cast<unsigned>(items.GetMenuItemID(pos));
          // The popup gets its own actions rather than those of Action(), so its texts and states
          // do not reach the menu bar, and a pick runs nothing until it is routed below.
          QAction* action = m->addAction(ToQString(items.GetMenuString(pos)));
          action->setProperty(CommandProperty, id);
          CCmdUI ui(id);
          if (!route(id, &ui))
            ui.Enable(false);
          ApplyUI(action, ui);
        }
      }
    };
    fill(&menu, popup);
    TModalDepth depth;
    // Blocks until the menu closes; null means it was dismissed, which becomes 0.
    QAction* picked = menu.exec(QPoint(screen.x, screen.y));
    chosen = picked ? picked->property(CommandProperty).toUInt() : 0;
  }
  if (chosen && !returnCommand)
    route(chosen, nullptr);
  return chosen;
}

void CFrameWnd::AddAccelerator(const QKeySequence& keys, unsigned id) {
  if (!MainWindow())
    return;
  auto* shortcut = new QShortcut(keys, MainWindow());
  shortcut->setContext(Qt::WindowShortcut);
  shortcut->setProperty(CommandProperty, id);
  QObject::connect(shortcut, &QShortcut::activated, shortcut, [this, id] { ExecuteCommand(id); });
}

bool CFrameWnd::GetMessageString(unsigned, std::string&) const { return false; }

bool CFrameWnd::GetToolTipText(unsigned, std::string&) const { return false; }

// An id without a message leaves `prompt` empty, and that clears the previous prompt from the
// pane.
void CFrameWnd::ShowPrompt(unsigned id) {
  std::string prompt;
  GetMessageString(id, prompt);
  SetMessageText(prompt);
}

void CFrameWnd::SetMessageText(const std::string& text) {
  if (statusBar && statusBar->GetPaneCount() > 0)
    statusBar->SetPaneText(0, text);
}

CStatusBar* CFrameWnd::GetStatusBar() const { return statusBar; }

CToolBar* CFrameWnd::GetToolBar(unsigned id) const {
  auto it = toolBars.find(id);
  return it == toolBars.end() ? nullptr : it->second;
}

CCmdUI CFrameWnd::QueryCommand(unsigned id) {
  CCmdUI ui(id);
  // Nobody handles it: shown disabled.
  if (!OnCmdMsg(id, &ui))
    ui.Enable(false);
  return ui;
}

// Asks for the state afresh, since what a menu or button shows may be out of date. A handler that
// says nothing about enabling lets the command run; a command that nobody handles comes back
// disabled and gives false.
bool CFrameWnd::ExecuteCommand(unsigned id) {
  CCmdUI ui = QueryCommand(id);
  // A command that became disabled is not run, whatever asked for it.
  if (ui.enabled && !*ui.enabled)
    return false;
  return OnCmdMsg(id, nullptr);
}

// The actions are shared, so this also refreshes menu bar items with the same ids.
void CFrameWnd::UpdateToolBars() {
  for (auto& [barId, bar] : toolBars)
    for (unsigned id : bar->GetButtons())
      if (id != 0)
        ApplyUI(Action(id), QueryCommand(id));
}

// A null `ui` runs the command, otherwise its state is asked for. The first to answer true ends
// the search, so a view can take over a command that the frame or the application handles too.
bool CFrameWnd::OnCmdMsg(unsigned id, CCmdUI* ui) {
  if (activeView && activeView->OnCmdMsg(id, ui))
    return true;
  if (HandleOwnCommand(id, ui))
    return true;
  return AfxGetApp() && AfxGetApp()->OnCmdMsg(id, ui);
}

namespace {

// Qt's record leaves the status bar out; its visibility follows as a tail.
constexpr std::string_view StatusBarTail = "QvStatusBar";

} // namespace

std::vector<std::uint8_t> CFrameWnd::GetBarState() const {
  if (!MainWindow())
    return {};
  // The 1 is the layout version; restoreState refuses a record whose version differs from the one
  // it is given, so both calls must change together.
  QByteArray state = MainWindow()->saveState(1);
  std::vector<std::uint8_t> bytes(state.begin(), state.end());
  if (statusBar && statusBar->GetWidget()) {
    bytes.insert(bytes.end(), StatusBarTail.begin(), StatusBarTail.end());
    bytes.push_back(statusBar->GetWidget()->isVisibleTo(MainWindow()) ? 1 : 0);
  }
  return bytes;
}

bool CFrameWnd::SetBarState(const std::vector<std::uint8_t>& bytes) {
  if (!MainWindow() || bytes.empty())
    return false;
  std::size_t size = bytes.size();
  std::optional<bool> statusShown;
  // The tail is 11 characters and one flag byte. In a record of 300 bytes it starts at 288, the
  // flag is at 299, and Qt gets the first 288. A record without the tail goes to Qt whole and
  // leaves the status bar as it is.
  if (size > StatusBarTail.size() + 1 &&
      std::equal(StatusBarTail.begin(), StatusBarTail.end(), bytes.end() - static_cast<std::ptrdiff_t>(StatusBarTail.size()) - 1)) {
    statusShown = bytes.back() != 0;
    size -= StatusBarTail.size() + 1;
  }
  // Qt checks the record and refuses a damaged one.
  if (!MainWindow()->restoreState(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(size)), 1))
    return false;
  // Done after Qt has accepted the record, so a refused one does not touch the status bar either.
  if (statusShown && statusBar)
    statusBar->ShowWindow(*statusShown ? SW_SHOW : SW_HIDE);
  // Qt puts a floating bar back wherever it was, screen or not.
  for (auto& [id, bar] : toolBars)
    if (QWidget* w = bar->GetWidget(); w && w->isWindow())
      w->setGeometry(OntoScreens(w->geometry(), {}));
  return true;
}

TWindowPlacement CFrameWnd::GetWindowPlacement() const {
  TWindowPlacement p;
  if (!MainWindow())
    return p;
  // The rectangle to return to from a maximised or minimised state; where Qt has none yet, the
  // current geometry serves.
  QRect r = MainWindow()->normalGeometry();
  if (!r.isValid())
    r = MainWindow()->geometry();
  // CRect's right and bottom lie one past the last pixel, while QRect::right() names the last
  // pixel itself. Left 100 and width 800 give 900, not 899.
  p.normalPosition = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
  p.showCmd = MainWindow()->isMaximized() ? SW_SHOWMAXIMIZED
              : MainWindow()->isMinimized() ? SW_SHOWMINIMIZED
                                            : SW_SHOWNORMAL;
  return p;
}

bool CFrameWnd::SetWindowPlacement(const TWindowPlacement& p) {
  if (!MainWindow() || p.normalPosition.IsRectEmpty())
    return false;
  const CRect& r = p.normalPosition;
  // Where the window's frame is known already, it must fit as well.
  const QRect inner = MainWindow()->geometry(), outer = MainWindow()->frameGeometry();
  // The frame's thickness on each side: contents at 108,130 in a frame at 100,100 give 8 on the
  // left and 30 on top. The stored rectangle is that of the contents, so OntoScreens has to leave
  // this room around it.
  const QMargins frameMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                              outer.bottom() - inner.bottom());
  // The normal rectangle is set before the show command, so a window that opens maximised has a
  // place to return to. SW_HIDE sets the geometry and leaves the visibility alone.
  MainWindow()->setGeometry(OntoScreens(QRect(r.left, r.top, r.Width(), r.Height()), frameMargins));
  if (p.showCmd != SW_HIDE)
    ShowWindow(p.showCmd);
  return true;
}

void CFrameWnd::DragAcceptFiles(bool accept) {
  if (MainWindow())
    MainWindow()->setAcceptDrops(accept);
}

void CFrameWnd::OnDropFiles(const std::vector<std::string>& paths) {
  if (!paths.empty() && AfxGetApp())
    AfxGetApp()->OpenDocumentFile(paths.front());
}
