// The frame's command routing and bars, and documents in the single-document
// template: new, open, save, save as, the save-or-discard question, failures.
#include "UiTest.h"

#include "platform/core/TextCodec.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned CmdView = 32001, CmdFrame = 32002, CmdApp = 32003, CmdDoc = 32004, CmdNobody = 32005,
                   CmdDisabled = 32006, CmdShared = 32007;
std::vector<std::string> ran;

class TDoc : public CDocument {
public:
  std::string content;
  int cleared = 0;
  TDoc() {
    MapCommand(CmdDoc, [] { ran.push_back("doc"); });
    MapCommand(CmdShared, [] { ran.push_back("doc shared"); });
  }
  void DeleteContents() override {
    content.clear();
    ++cleared;
  }
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) {
      std::istream in(&ar.GetBuffer());
      content.assign(std::istreambuf_iterator<char>(in), {});
      if (content == "bad")
        throw std::runtime_error("unreadable");
    } else {
      std::ostream out(&ar.GetBuffer());
      out << content.substr(0, 2);
      if (content == "fail")
        throw std::runtime_error("disk full");
      out << content.substr(std::min<std::size_t>(2, content.size()));
    }
  }
};

class TView : public CView {
public:
  std::vector<std::intptr_t> hints;
  int initial = 0;
  TView() {
    MapCommand(CmdView, [] { ran.push_back("view"); });
    MapCommand(CmdShared, [] { ran.push_back("view shared"); });
  }
  void OnInitialUpdate() override {
    ++initial;
    CView::OnInitialUpdate();
  }
  void OnUpdate(CView*, std::intptr_t hint, void*) override { hints.push_back(hint); }
};

class TFrame : public CFrameWnd {
public:
  CToolBar bar;
  CStatusBar status;
  bool checked = false;
  int layoutsKept = 0;
  TFrame() {
    MapCommand(CmdFrame, [this] {
      ran.push_back("frame");
      checked = !checked;
    });
    MapUpdate(CmdFrame, [this](CCmdUI& ui) { ui.SetCheck(checked ? 1 : 0); });
    MapCommand(CmdDisabled, [] { ran.push_back("disabled ran"); });
    MapUpdate(CmdDisabled, [](CCmdUI& ui) { ui.Enable(false); });
  }
  int OnCreate() override {
    if (!bar.Create(this, AFX_IDW_TOOLBAR) || !status.Create(this))
      return -1;
    bar.SetButtons({CmdView, 0, CmdFrame, CmdNobody});
    status.SetIndicators(3);
    status.SetPaneInfo(1, 1, SBPS_NOBORDERS, 0);
    status.SetPaneInfo(2, 2, SBPS_NORMAL, 40);
    auto menuBar = std::make_unique<CMenu>();
    auto file = std::make_unique<CMenu>();
    file->AppendMenu(MF_STRING, ID_FILE_NEW, "&New\tCtrl+N");
    file->AppendMenu(MF_SEPARATOR);
    file->AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent file");
    file->AppendMenu(MF_SEPARATOR);
    file->AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    auto edit = std::make_unique<CMenu>();
    edit->AppendMenu(MF_STRING, CmdFrame, "toggle");
    edit->AppendMenu(MF_STRING, CmdNobody, "none");
    edit->AppendMenu(MF_STRING, CmdDisabled, "disabled");
    menuBar->AppendPopup("&File", std::move(file));
    menuBar->AppendPopup("&Edit", std::move(edit));
    SetMenu(std::move(menuBar));
    return 0;
  }
  void OnDestroyFrame() override { ++layoutsKept; }
  bool GetMessageString(unsigned id, std::string& out) const override {
    if (id == AFX_IDS_IDLEMESSAGE)
      out = "Ready";
    else if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
      out = "Opens this note";
    else if (id == CmdFrame)
      out = "Toggles the frame";
    else
      return false;
    return true;
  }
};

class TApp : public CWinApp {
public:
  TApp() : CWinApp("Doc test") {
    MapCommand(CmdApp, [] { ran.push_back("app"); });
    AddDocTemplate(new CSingleDocTemplate(
        "\nNotes\n\nNote files\n.note\nQuorvane.Note\nNote", [] { return new TDoc; }, [] { return new TFrame; },
        [] { return new TView; }));
  }
  TDoc* Doc() const { return static_cast<TDoc*>(GetDocTemplate()->GetOnlyDocument()); }
  TFrame* Frame() const { return static_cast<TFrame*>(m_pMainWnd); }
  TView* View() const { return static_cast<TView*>(Frame()->GetActiveView()); }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

QAction* MenuAction(CFrameWnd& frame, unsigned id) {
  for (QAction* a : frame.MainWindow()->findChildren<QAction*>())
    if (a->property("qv_command").toUInt() == id && !a->property("qv_recent").toBool())
      return a;
  return nullptr;
}

} // namespace

class FrameDocTest : public TUiTest {
protected:
  void SetUp() override {
    TUiTest::SetUp();
    ran.clear();
    app.OnFileNew();
    ASSERT_NE(app.Frame(), nullptr);
  }
  std::string Path(const char* name) const { return dir.path().toStdString() + "/" + name; }
  TApp app;
  QTemporaryDir dir;
};

TEST_F(FrameDocTest, CommandsRouteViewDocumentFrameApplication) {
  TFrame& frame = *app.Frame();
  for (unsigned id : {CmdView, CmdDoc, CmdFrame, CmdApp, CmdShared, CmdNobody, CmdDisabled})
    frame.ExecuteCommand(id);
  EXPECT_EQ(ran, (std::vector<std::string>{"view", "doc", "frame", "app", "view shared"}));
  EXPECT_EQ(frame.QueryCommand(CmdNobody).enabled, false) << "no handler: disabled";
  EXPECT_EQ(frame.QueryCommand(CmdApp).enabled, true);
  EXPECT_EQ(frame.QueryCommand(CmdFrame).checked, 1);

  // Tool bar buttons take the update handlers' state at idle time: the
  // application's own idle work brings them up to date.
  TApplication::Instance()->RestartIdle();
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(MenuAction(frame, CmdFrame)->isChecked());
  EXPECT_FALSE(MenuAction(frame, CmdNobody)->isEnabled());
  // Menu items take it when their menu opens.
  QMenu* editMenu = frame.MainWindow()->menuBar()->actions()[1]->menu();
  ASSERT_NE(editMenu, nullptr);
  emit editMenu->aboutToShow();
  EXPECT_FALSE(MenuAction(frame, CmdDisabled)->isEnabled());
  MenuAction(frame, CmdFrame)->trigger();
  EXPECT_EQ(ran.back(), "frame");
  // The prompt of a hovered item shows in the first pane.
  emit MenuAction(frame, CmdFrame)->hovered();
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), "Toggles the frame");

  // Separators stand where the menu and the tool bar have them.
  QMenu* fileMenu = frame.MainWindow()->menuBar()->actions()[0]->menu();
  ASSERT_NE(fileMenu, nullptr);
  std::vector<bool> separators;
  for (QAction* a : fileMenu->actions())
    separators.push_back(a->isSeparator());
  EXPECT_EQ(separators, (std::vector<bool>{false, true, false, true, false}));
  separators.clear();
  for (QAction* a : frame.bar.Bar()->actions())
    separators.push_back(a->isSeparator());
  EXPECT_EQ(separators, (std::vector<bool>{false, true, false, false}));

  // Menu texts set item by item show once the menus are rebuilt.
  frame.GetMenu()->GetSubMenu(1)->SetMenuItemText(0, "Umschalten");
  frame.RebuildMenus();
  EXPECT_EQ(MenuAction(frame, CmdFrame)->text().toStdString(), "Umschalten");

  // A popup menu runs the chosen command through its owner.
  CMenu popup;
  popup.AppendMenu(MF_STRING, CmdShared, "shared");
  TModalScript::PushPopupMenu(CmdShared);
  EXPECT_EQ(frame.TrackPopupMenu(popup, CPoint(1, 1), app.View()), CmdShared);
  EXPECT_EQ(ran.back(), "view shared");
}

// A range of commands takes both its ends and nothing past them, for running as
// for asking their state.
TEST_F(FrameDocTest, CommandRangesTakeBothEndsAndNothingPast) {
  CCmdTarget target;
  std::vector<unsigned> got;
  target.MapCommandRange(100, 102, [&](unsigned id) { got.push_back(id); });
  target.MapUpdateRange(101, 102, [](CCmdUI& ui) { ui.Enable(false); });
  for (unsigned id = 99; id <= 103; ++id) {
    const bool inside = id >= 100 && id <= 102;
    EXPECT_EQ(target.OnCmdMsg(id, nullptr), inside) << id;
    CCmdUI ui(id);
    EXPECT_EQ(target.OnCmdMsg(id, &ui), inside) << id;
    if (inside) {
      EXPECT_EQ(ui.enabled, std::optional<bool>(id == 100)) << id;
    }
  }
  EXPECT_EQ(got, (std::vector<unsigned>{100, 101, 102}));
}

// A control's notification goes to the handler of its control and code, with
// what it carries; a click nobody took runs the command of the control's id.
TEST_F(FrameDocTest, NotificationsReachTheHandlerOfTheirControlAndCode) {
  CWnd owner;
  std::vector<std::string> got;
  owner.MapNotify(5, EN_CHANGE, [&] { got.push_back("5 change"); });
  owner.MapNotify(5, LVN_ITEMCHANGED, [&](const TNotifyInfo& info) { got.push_back("5 item " + std::to_string(info.item)); });
  owner.MapNotify(6, EN_CHANGE, [&] { got.push_back("6 change"); });
  owner.MapCommand(7, [&] { got.push_back("7 command"); });
  owner.MapCommand(5, [&] { got.push_back("5 command"); });
  // A click taken as a notification does not run the command as well.
  owner.MapNotify(9, BN_CLICKED, [&] { got.push_back("9 click"); });
  owner.MapCommand(9, [&] { got.push_back("9 command"); });
  TNotifyInfo item;
  item.code = LVN_ITEMCHANGED;
  item.item = 3;
  TNotifyInfo change, click, other;
  change.code = EN_CHANGE;
  click.code = BN_CLICKED;
  other.code = EN_KILLFOCUS;
  owner.OnChildNotify(5, item);
  owner.OnChildNotify(6, change);
  owner.OnChildNotify(5, change);
  owner.OnChildNotify(7, click);
  owner.OnChildNotify(5, other);
  owner.OnChildNotify(8, click);
  owner.OnChildNotify(9, click);
  EXPECT_EQ(got, (std::vector<std::string>{"5 item 3", "6 change", "5 change", "7 command", "9 click"}));
}

// Menus within menus are filled, stay enabled when their parent opens and give
// their own items' states when they open; a command straight on the bar shows
// its name and runs.
TEST_F(FrameDocTest, MenusWithinMenusAreFilledAndTakeTheirStates) {
  TFrame& frame = *app.Frame();
  auto inner = std::make_unique<CMenu>();
  inner->AppendMenu(MF_STRING, CmdView, "view");
  inner->AppendMenu(MF_STRING, CmdDisabled, "disabled");
  auto outer = std::make_unique<CMenu>();
  outer->AppendMenu(MF_STRING, CmdFrame, "toggle");
  outer->AppendPopup("&More", std::move(inner));
  auto menuBar = std::make_unique<CMenu>();
  menuBar->AppendPopup("&Edit", std::move(outer));
  menuBar->AppendMenu(MF_STRING, CmdApp, "&App");
  frame.SetMenu(std::move(menuBar));

  const QList<QAction*> top = frame.MainWindow()->menuBar()->actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[1]->text().toStdString(), "&App");
  QMenu* edit = top[0]->menu();
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->actions().size(), 2);
  QMenu* more = edit->actions()[1]->menu();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(edit->actions()[1]->text().toStdString(), "&More");
  ASSERT_EQ(more->actions().size(), 2);
  EXPECT_EQ(more->actions()[0]->text().toStdString(), "view");

  emit edit->aboutToShow();
  EXPECT_TRUE(edit->actions()[1]->isEnabled()) << "a menu within a menu is no command of its own";
  emit more->aboutToShow();
  EXPECT_TRUE(more->actions()[0]->isEnabled());
  EXPECT_FALSE(more->actions()[1]->isEnabled());
  more->actions()[0]->trigger();
  top[1]->trigger();
  EXPECT_EQ(ran, (std::vector<std::string>{"view", "app"}));
}

// An accelerator runs its command through the frame's route, unless the
// command is disabled.
TEST_F(FrameDocTest, AcceleratorsRunTheirCommandsWhileEnabled) {
  TFrame& frame = *app.Frame();
  frame.AddAccelerator(QKeySequence(QStringLiteral("Ctrl+T")), CmdView);
  frame.AddAccelerator(QKeySequence(QStringLiteral("Ctrl+D")), CmdDisabled);
  auto press = [&](const char* keys) {
    for (QShortcut* shortcut : frame.MainWindow()->findChildren<QShortcut*>())
      if (shortcut->key() == QKeySequence(QString::fromLatin1(keys)))
        emit shortcut->activated();
  };
  press("Ctrl+T");
  press("Ctrl+D");
  EXPECT_EQ(ran, std::vector<std::string>{"view"});
}

// A popup's command goes to the window that owns the popup first, and to the
// frame's route when the owner does not take it.
TEST_F(FrameDocTest, PopupCommandsGoToTheirOwnerFirst) {
  TFrame& frame = *app.Frame();
  CWnd panel;
  panel.MapCommand(CmdNobody, [] { ran.push_back("panel"); });
  panel.MapCommand(CmdShared, [] { ran.push_back("panel shared"); });
  CMenu popup;
  for (unsigned id : {CmdNobody, CmdShared, CmdFrame})
    popup.AppendMenu(MF_STRING, id, "item");
  for (unsigned id : {CmdNobody, CmdShared, CmdFrame}) {
    TModalScript::PushPopupMenu(id);
    EXPECT_EQ(frame.TrackPopupMenu(popup, CPoint(1, 1), &panel), id);
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"panel", "panel shared", "frame"}));
  // Asked for the choice only, or cancelled, nothing runs.
  TModalScript::PushPopupMenu(CmdNobody);
  EXPECT_EQ(frame.TrackPopupMenu(popup, CPoint(1, 1), &panel, true), CmdNobody);
  panel.MapCommand(0, [] { ran.push_back("nothing chosen ran"); });
  TModalScript::PushPopupMenu(0);
  EXPECT_EQ(frame.TrackPopupMenu(popup, CPoint(1, 1), &panel), 0u);
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(FrameDocTest, BarsToggleAndTheirLayoutRoundTrips) {
  TFrame& frame = *app.Frame();
  frame.ActivateFrame();
  EXPECT_TRUE(frame.bar.IsWindowVisible());
  frame.ExecuteCommand(ID_VIEW_TOOLBAR);
  EXPECT_FALSE(frame.bar.IsWindowVisible());
  EXPECT_EQ(frame.QueryCommand(ID_VIEW_TOOLBAR).checked, 0);
  std::vector<std::uint8_t> state = frame.GetBarState();
  frame.ExecuteCommand(ID_VIEW_TOOLBAR);
  EXPECT_TRUE(frame.bar.IsWindowVisible());
  EXPECT_EQ(frame.QueryCommand(ID_VIEW_TOOLBAR).checked, 1);
  EXPECT_EQ(frame.QueryCommand(ID_VIEW_TOOLBAR + 2).enabled, false) << "no such bar";
  EXPECT_TRUE(frame.SetBarState(state));
  EXPECT_FALSE(frame.bar.IsWindowVisible()) << "the saved layout had the bar hidden";
  // The status bar comes back as it was kept, shown or hidden.
  for (bool shown : {false, true}) {
    frame.status.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    const std::vector<std::uint8_t> kept = frame.GetBarState();
    frame.status.ShowWindow(shown ? SW_HIDE : SW_SHOW);
    EXPECT_TRUE(frame.SetBarState(kept));
    EXPECT_EQ(frame.status.IsWindowVisible(), shown);
    EXPECT_EQ(frame.QueryCommand(ID_VIEW_STATUS_BAR).checked, shown ? 1 : 0);
  }
  // A layout kept without the status bar's visibility leaves the status bar as it is.
  const QByteArray qtOnly = frame.MainWindow()->saveState(1);
  const std::vector<std::uint8_t> withoutStatus(qtOnly.begin(), qtOnly.end());
  for (bool shown : {false, true}) {
    frame.status.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    EXPECT_TRUE(frame.SetBarState(withoutStatus));
    EXPECT_EQ(frame.status.IsWindowVisible(), shown);
  }
  // The bars' own menu names a bar by its caption.
  frame.bar.SetWindowText("Notes bar");
  std::unique_ptr<QMenu> bars(frame.MainWindow()->createPopupMenu());
  ASSERT_NE(bars, nullptr);
  ASSERT_FALSE(bars->actions().isEmpty());
  EXPECT_EQ(bars->actions().front()->text().toStdString(), "Notes bar");

  CStatusBar& status = frame.status;
  EXPECT_TRUE(status.SetPaneText(2, "3x4x1"));
  EXPECT_EQ(status.GetPaneText(2), "3x4x1");
  EXPECT_FALSE(status.SetPaneText(7, "x")) << "no such pane";
  EXPECT_FALSE(status.SetPaneText(3, "x")) << "no such pane";
  EXPECT_EQ(status.GetPaneText(3), "") << "no such pane";
  EXPECT_EQ(status.GetPaneText(-1), "");
  EXPECT_GT(status.GetTextExtent("444x444x4"), status.GetAverageCharWidth());
}

// Panes keep what they were given; the first stretches, a pane of width 0 without
// borders is hidden, and a count the bar cannot take is refused.
TEST_F(FrameDocTest, StatusPanesKeepTheirInfoAndTheFirstStretches) {
  TFrame& frame = *app.Frame();
  frame.ActivateFrame();
  CStatusBar& status = frame.status;
  struct TCase {
    int index;
    unsigned id, style;
    int width;
  };
  for (const TCase& c : {TCase{0, 0, SBPS_NORMAL, 0}, TCase{1, 1, SBPS_NOBORDERS, 0}, TCase{2, 2, SBPS_NORMAL, 40},
                         TCase{3, 0, 0, 0}, TCase{-1, 0, 0, 0}}) {
    unsigned id = 99, style = 99;
    int width = 99;
    status.GetPaneInfo(c.index, id, style, width);
    EXPECT_EQ(id, c.id) << c.index;
    EXPECT_EQ(style, c.style) << c.index;
    EXPECT_EQ(width, c.width) << c.index;
  }
  status.SetPaneInfo(3, 9, SBPS_NORMAL, 10); // past the count: nothing
  const auto labels = status.GetWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(labels.size(), 3);
  EXPECT_EQ(labels[0]->maximumWidth(), QWIDGETSIZE_MAX) << "the first pane stretches";
  EXPECT_TRUE(labels[0]->isVisible());
  EXPECT_FALSE(labels[1]->isVisible()) << "width 0 without borders";
  EXPECT_TRUE(labels[2]->isVisible());
  EXPECT_EQ(labels[2]->minimumWidth(), labels[2]->maximumWidth()) << "a fixed width";
  EXPECT_GE(labels[2]->width(), 40);
  EXPECT_LT(labels[0]->geometry().right(), labels[2]->x()) << "the prompt pane stands first, on the left";
  EXPECT_GT(labels[0]->width(), labels[2]->width());
  // Given a width, a pane without borders shows (the editor's object pane); a pane with
  // borders shows even when empty.
  status.SetPaneInfo(1, 1, SBPS_NOBORDERS, 30);
  EXPECT_TRUE(labels[1]->isVisible());
  status.SetPaneInfo(1, 1, SBPS_NORMAL, 0);
  EXPECT_TRUE(labels[1]->isVisible());
  status.SetPaneInfo(1, 1, SBPS_NOBORDERS, 0);
  EXPECT_FALSE(labels[1]->isVisible());
  EXPECT_EQ(labels[1]->frameShape(), QFrame::NoFrame);
  for (int i : {0, 2}) {
    EXPECT_EQ(labels[i]->frameShape(), QFrame::Panel) << i;
    EXPECT_EQ(labels[i]->frameShadow(), QFrame::Sunken) << i;
  }
  for (int count : {0, -1, 65})
    EXPECT_FALSE(status.SetIndicators(count)) << count;
  EXPECT_EQ(status.GetPaneCount(), 3) << "a refused count keeps the panes";
  EXPECT_TRUE(status.SetIndicators(64));
  EXPECT_EQ(status.GetPaneCount(), 64);
}

// A bar the user left floating on a display that is gone (a second screen, a larger
// one) comes back onto a screen, whole where it fits; one that fits stays where it was.
TEST_F(FrameDocTest, FloatingBarStoredOffTheScreensComesBackOntoOne) {
  TFrame& frame = *app.Frame();
  frame.ActivateFrame();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Qt's record after a bar's object name: shown flag, position, size, then the floating
  // rectangle packed into two words (bit 0 floating; x and y offset by 0x7fff).
  auto floatingAt = [&](QRect r) {
    std::vector<std::uint8_t> state = frame.GetBarState();
    QString name = frame.bar.GetWidget()->objectName();
    std::vector<std::uint8_t> utf16;
    for (QChar ch : name) {
      utf16.push_back(static_cast<std::uint8_t>(ch.unicode() >> 8));
      utf16.push_back(static_cast<std::uint8_t>(ch.unicode()));
    }
    auto at = std::search(state.begin(), state.end(), utf16.begin(), utf16.end());
    EXPECT_NE(at, state.end());
    auto put = [&](std::size_t where, std::uint32_t v) {
      for (int i = 0; i < 4; ++i)
        state.at(where + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    const std::size_t geometry = static_cast<std::size_t>(at - state.begin()) + utf16.size() + 1 + 4 + 4;
    put(geometry, 1u | (static_cast<std::uint32_t>(r.x() + 0x7fff) & 0xffff) << 1 |
                      static_cast<std::uint32_t>(r.width()) << 17);
    put(geometry + 4, (static_cast<std::uint32_t>(r.y() + 0x7fff) & 0xffff) | static_cast<std::uint32_t>(r.height()) << 16);
    return state;
  };
  struct TCase {
    const char* what;
    QRect stored;
    bool staysPut;
    std::optional<QPoint> lands; // wholly off every screen: the first screen's corner
  };
  const TCase cases[] = {
      {"on the screen", QRect(area.left() + 30, area.top() + 40, 120, 30), true, {}},
      {"off to the right", QRect(area.right() + 20000, area.top() + 10, 120, 30), false, area.topLeft()},
      {"above and left", QRect(area.left() - 9000, area.top() - 7000, 120, 30), false, area.topLeft()},
      {"over the bottom edge", QRect(area.left() + 50, area.bottom() - 10, 120, 30), false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(frame.SetBarState(floatingAt(c.stored)));
    QWidget* bar = frame.bar.GetWidget();
    ASSERT_TRUE(bar->isWindow()) << "the record was not taken as a floating bar";
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(area.contains(bar->geometry()))
        << bar->x() << "," << bar->y() << " " << bar->width() << "x" << bar->height();
    if (c.staysPut) {
      EXPECT_EQ(bar->pos(), c.stored.topLeft());
    }
    if (c.lands) {
      EXPECT_EQ(bar->pos(), *c.lands);
    }
  }
}

// A strip of pictures goes to the buttons in order, separators taking none; a
// strip too short leaves the last buttons without a picture.
TEST_F(FrameDocTest, ToolBarButtonsTakeTheStripsPicturesInOrder) {
  TFrame& frame = *app.Frame();
  QImage strip(8, 3, QImage::Format_RGB32);
  strip.fill(Qt::red);
  for (int y = 0; y < 3; ++y)
    for (int x = 4; x < 8; ++x)
      strip.setPixel(x, y, qRgb(0, 255, 0));
  strip.setPixel(1, 0, qRgb(0, 0, 255));
  frame.bar.SetButtonImages(strip, 4, 3);
  const auto colour = [&](unsigned id, int y = 1) {
    QAction* action = MenuAction(frame, id);
    EXPECT_NE(action, nullptr);
    return action && !action->icon().isNull() ? action->icon().pixmap(4, 3).toImage().pixel(1, y) : 0u;
  };
  EXPECT_EQ(colour(CmdView), qRgb(255, 0, 0));
  EXPECT_EQ(colour(CmdView, 0), qRgb(0, 0, 255)) << "the picture's top row";
  EXPECT_EQ(colour(CmdFrame), qRgb(0, 255, 0)) << "the separator took no picture";
  EXPECT_EQ(colour(CmdNobody), 0u) << "past the end of the strip";
  EXPECT_EQ(static_cast<QToolBar*>(frame.bar.GetWidget())->iconSize(), QSize(4, 3));
}

TEST_F(FrameDocTest, SaveAsOpenAndRecentFiles) {
  app.LoadStdProfileSettings(4);
  TDoc* doc = app.Doc();
  // No recent files: the placeholder shows, disabled.
  emit app.Frame()->MainWindow()->menuBar()->actions()[0]->menu()->aboutToShow();
  EXPECT_TRUE(MenuAction(*app.Frame(), ID_FILE_MRU_FILE1)->isVisible());
  EXPECT_FALSE(MenuAction(*app.Frame(), ID_FILE_MRU_FILE1)->isEnabled());
  EXPECT_EQ(app.View()->initial, 1);
  doc->content = "hello";
  doc->SetModifiedFlag();
  TModalScript::PushFileDialog(Path("first"));
  app.Frame()->ExecuteCommand(ID_FILE_SAVE_AS);
  EXPECT_EQ(ReadFile(Path("first.note")), "hello");
  EXPECT_EQ(doc->GetPathName(), Path("first.note"));
  EXPECT_EQ(doc->GetTitle(), "first.note");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(app.Frame()->MainWindow()->windowTitle().toStdString(), "first.note - ");

  WriteFile(Path("second.note"), "other");
  ASSERT_EQ(app.OpenDocumentFile(Path("second.note")), doc) << "one document, reused";
  EXPECT_EQ(doc->content, "other");
  EXPECT_EQ(app.View()->initial, 2);
  ASSERT_EQ(app.GetRecentFileList()->GetSize(), 2u);
  EXPECT_EQ((*app.GetRecentFileList())[0], Path("second.note"));

  // The File menu shows the entries numbered; an ampersand in a name shows as itself.
  WriteFile(Path("R&D.note"), "research");
  ASSERT_EQ(app.OpenDocumentFile(Path("R&D.note")), doc);
  QMenu* fileMenu = app.Frame()->MainWindow()->menuBar()->actions()[0]->menu();
  ASSERT_NE(fileMenu, nullptr);
  emit fileMenu->aboutToShow();
  std::vector<std::string> shown;
  std::vector<QAction*> entries;
  for (QAction* action : fileMenu->actions())
    if (action->isVisible() && action->text().startsWith(QLatin1Char('&')) && action->text().size() > 1 &&
        action->text()[1].isDigit()) {
      shown.push_back(action->text().toStdString());
      entries.push_back(action);
    }
  const auto escaped = [](std::string path) {
    for (std::size_t at = path.find('&'); at != std::string::npos; at = path.find('&', at + 2))
      path.insert(at, 1, '&');
    return path;
  };
  EXPECT_EQ(shown, (std::vector<std::string>{"&1 " + escaped(Path("R&D.note")), "&2 " + escaped(Path("second.note")),
                                             "&3 " + escaped(Path("first.note"))}));
  EXPECT_FALSE(MenuAction(*app.Frame(), ID_FILE_MRU_FILE1)->isVisible()) << "the placeholder goes with entries";

  // The third recent file opens when its entry is chosen.
  ASSERT_EQ(entries.size(), 3u);
  entries[2]->trigger();
  EXPECT_EQ(doc->content, "hello");
  // A recent file that is gone leaves the list.
  std::remove(Path("second.note").c_str());
  TModalScript::PushMessageBox(IDOK);
  app.Frame()->ExecuteCommand(ID_FILE_MRU_FILE1 + 2);
  EXPECT_EQ(app.GetRecentFileList()->GetSize(), 2u);
  // Opened again, the menu shows the list as it is now, each entry once.
  emit fileMenu->aboutToShow();
  shown.clear();
  for (QAction* action : fileMenu->actions())
    if (action->isVisible() && action->text().startsWith(QLatin1Char('&')) && action->text().size() > 1 &&
        action->text()[1].isDigit())
      shown.push_back(action->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"&1 " + escaped(Path("first.note")), "&2 " + escaped(Path("R&D.note"))}));
}

// Files dragged onto the window are taken and the first one that is a local file
// opens; a drag without files, or with only remote ones, is left alone.
TEST_F(FrameDocTest, DroppedFileOpensAndOtherDragsAreRefused) {
  app.Frame()->DragAcceptFiles(true);
  QWidget* window = app.Frame()->MainWindow();
  WriteFile(Path("dropped.note"), "dropped");
  WriteFile(Path("second.note"), "second");
  struct TCase {
    const char* what;
    QList<QUrl> urls;
    QString text;
    bool taken;
    const char* content;
  };
  const QUrl remote(QStringLiteral("https://example.invalid/remote.note"));
  for (const TCase& c : {TCase{"text only", {}, QStringLiteral("dropped.note"), false, ""},
                         TCase{"remote only", {remote}, QString(), true, ""},
                         TCase{"files", {remote, QUrl::fromLocalFile(QString::fromStdString(Path("dropped.note"))),
                                         QUrl::fromLocalFile(QString::fromStdString(Path("second.note")))},
                               QString(), true, "dropped"}}) {
    app.Doc()->content.clear();
    QMimeData data;
    if (!c.urls.isEmpty())
      data.setUrls(c.urls);
    if (!c.text.isEmpty())
      data.setText(c.text);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(window, &enter);
    EXPECT_EQ(enter.isAccepted(), c.taken) << c.what;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(window, &drop);
    EXPECT_EQ(app.Doc()->content, c.content) << c.what;
    EXPECT_EQ(drop.isAccepted(), *c.content != '\0') << "the drop is taken only when a file opens: " << c.what;
  }
  EXPECT_EQ(app.Doc()->GetPathName(), Path("dropped.note"));
}

// A chosen name gets the default extension only when it has none of its own,
// whatever dots its folders hold; without a default extension it stays as chosen.
TEST_F(FrameDocTest, FileDialogsAddTheExtensionOnlyToNamesWithoutOne) {
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/maps.old"));
  WriteFile(Path("bare"), "a file without an extension");
  struct TCase {
    bool open;
    const char* extension;
    std::string chosen, expected;
  };
  const TCase cases[] = {
      {false, "", Path("plain"), Path("plain")},
      {false, "note", Path("plain"), Path("plain.note")},
      {false, ".note", Path("plain"), Path("plain.note")},
      {false, "note", Path("v1.2"), Path("v1.2")},
      {false, "note", Path("maps.old/plan"), Path("maps.old/plan.note")},
      {true, "note", Path("bare"), Path("bare")},
      {true, "note", Path("missing"), Path("missing.note")},
      {true, "", Path("missing"), Path("missing")},
  };
  for (const TCase& c : cases) {
    CFileDialog dialog(c.open, c.extension, {}, "Notes|*.note||");
    TModalScript::PushFileDialog(c.chosen);
    ASSERT_EQ(dialog.DoModal(), IDOK) << c.chosen;
    EXPECT_EQ(dialog.GetPathName(), c.expected) << (c.open ? "open " : "save ") << c.chosen << " ." << c.extension;
  }
}

// The programs' filter strings become the toolkit's: a pattern list's semicolons
// part its patterns, a name already showing its patterns does not show them
// twice, a last pair without the closing bars still counts, and an empty name
// ends the list.
TEST_F(FrameDocTest, FileDialogFiltersKeepEveryNamedPair) {
  const std::pair<std::string, std::string> cases[] = {
      {"Maps|*.ztm;*.zt2||", "Maps (*.ztm *.zt2)"},
      {"Maps|*.ztm", "Maps (*.ztm)"},
      {"Maps|*.ztm|Texts|*.txt", "Maps (*.ztm);;Texts (*.txt)"},
      {"Maps|*.ztm||Texts|*.txt||", "Maps (*.ztm)"},
      {"Maps (*.ztm)|*.ztm|All files (*.*)|*.*||", "Maps (*.ztm);;All files (*.*)"},
      {"Maps (*.ztm)|*.ztm;*.zt2||", "Maps (*.ztm) (*.ztm *.zt2)"},
      {"Maps", ""},
      {"", ""},
  };
  for (const auto& [filter, expected] : cases)
    EXPECT_EQ(CFileDialog(true, "ztm", {}, filter).QtFilter(), expected) << filter;
}

// Save asks for a name only while the document has none, offering its title and
// its own file type; Open offers that type and every file, and Cancel opens nothing.
TEST_F(FrameDocTest, FileCommandsAskWithTheDocumentsTypeAndName) {
  TDoc* doc = app.Doc();
  doc->content = "draft";
  doc->SetModifiedFlag();
  TModalScript::PushFileDialog(Path("plan"));
  app.Frame()->ExecuteCommand(ID_FILE_SAVE);
  ASSERT_EQ(TModalScript::SeenFileDialogs().size(), 1u);
  const TModalScript::TSeenFileDialog saveAs = TModalScript::SeenFileDialogs().back();
  EXPECT_FALSE(saveAs.open);
  EXPECT_EQ(saveAs.fileName, "Notes");
  EXPECT_EQ(saveAs.filter, "Note files (*.note)");
  EXPECT_EQ(ReadFile(Path("plan.note")), "draft");
  EXPECT_FALSE(doc->IsModified());

  doc->content = "final";
  app.Frame()->ExecuteCommand(ID_FILE_SAVE);
  EXPECT_EQ(TModalScript::SeenFileDialogs().size(), 1u) << "a named document is saved under its name";
  EXPECT_EQ(ReadFile(Path("plan.note")), "final");

  WriteFile(Path("other.note"), "other");
  TModalScript::PushFileDialog(std::nullopt);
  app.Frame()->ExecuteCommand(ID_FILE_OPEN);
  ASSERT_EQ(TModalScript::SeenFileDialogs().size(), 2u);
  const TModalScript::TSeenFileDialog open = TModalScript::SeenFileDialogs().back();
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.filter, "Note files (*.note);;All files (*.*)");
  EXPECT_EQ(doc->GetPathName(), Path("plan.note"));
  TModalScript::PushFileDialog(Path("other"));
  app.Frame()->ExecuteCommand(ID_FILE_OPEN);
  EXPECT_EQ(doc->content, "other");
  EXPECT_EQ(doc->GetPathName(), Path("other.note"));
}

// Every command the pointer rests on names itself in the first pane: the recent
// files in the File menu too, and a tool bar button only while the pointer is on it.
TEST_F(FrameDocTest, PromptsFollowThePointerOverRecentFilesAndToolBarButtons) {
  app.LoadStdProfileSettings(4);
  WriteFile(Path("one.note"), "one");
  ASSERT_EQ(app.OpenDocumentFile(Path("one.note")), app.Doc());
  TFrame& frame = *app.Frame();
  QMenu* fileMenu = frame.MainWindow()->menuBar()->actions()[0]->menu();
  ASSERT_NE(fileMenu, nullptr);
  emit fileMenu->aboutToShow();
  emit MenuAction(frame, CmdFrame)->hovered();
  QAction* recent = nullptr;
  for (QAction* action : fileMenu->actions())
    if (action->property("qv_recent").toBool())
      recent = action;
  ASSERT_NE(recent, nullptr);
  emit recent->hovered();
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), "Opens this note");
  // A submenu's own item names no command.
  emit frame.MainWindow()->menuBar()->actions()[1]->hovered();
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), "");
  // A menu that closes gives the idle prompt back.
  emit recent->hovered();
  emit fileMenu->aboutToHide();
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), "Ready");

  frame.ActivateFrame();
  QWidget* button = frame.bar.Bar()->widgetForAction(MenuAction(frame, CmdFrame));
  ASSERT_NE(button, nullptr);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), "Toggles the frame");
  QApplication::sendEvent(button, &leave);
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), "Ready") << "the idle prompt once the pointer has left";
}

// The entry that failed to open leaves the list, even when saving the current
// document first put another name in front of it.
TEST_F(FrameDocTest, FailedRecentFileLeavesTheListAfterASaveMovedItsPlace) {
  app.LoadStdProfileSettings(4);
  WriteFile(Path("a.note"), "a");
  WriteFile(Path("b.note"), "b");
  ASSERT_NE(app.OpenDocumentFile(Path("a.note")), nullptr);
  ASSERT_NE(app.OpenDocumentFile(Path("b.note")), nullptr);
  std::remove(Path("a.note").c_str());
  app.OnFileNew();
  app.Doc()->content = "draft";
  app.Doc()->SetModifiedFlag();
  // Save changes? Yes; the untitled draft is saved as c; a.note cannot be read.
  TModalScript::PushMessageBox(IDYES);
  TModalScript::PushFileDialog(Path("c"));
  TModalScript::PushMessageBox(IDOK);
  app.Frame()->ExecuteCommand(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(ReadFile(Path("c.note")), "draft");
  CRecentFileList& list = *app.GetRecentFileList();
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < list.GetSize(); ++i)
    entries.push_back(list[i]);
  EXPECT_EQ(entries, (std::vector<std::string>{Path("c.note"), Path("b.note")}));
}

// A file's name is shown in the title as the file system spells it; a title of the
// program's own texts (a new document's) as the texts spell it.
TEST_F(FrameDocTest, TitleShowsFileNamesAndTextsAsTheyAre) {
  const std::string name = "K\xC3\xB6ln \xD0\xBA\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0.note";  // UTF-8
  WriteFile(Path(name.c_str()), "map");
  ASSERT_EQ(app.OpenDocumentFile(Path(name.c_str())), app.Doc());
  EXPECT_EQ(app.Frame()->MainWindow()->windowTitle(), QString::fromUtf8(name + " - "));
  app.OnFileNew();
  app.Doc()->SetTitle("Caf\xE9");  // Windows-1252, as the text tables are
  EXPECT_EQ(app.Frame()->MainWindow()->windowTitle(), QString::fromUtf8("Caf\xC3\xA9 - "));
  // A document without a title leaves the frame's own title, not the last one shown.
  app.Doc()->SetTitle("");
  EXPECT_EQ(app.Frame()->MainWindow()->windowTitle(), "");
}

// "[*]" in a window title marks where the toolkit shows unsaved changes, and is
// otherwise hidden: a file name holding it still shows whole, as do the program's texts.
TEST_F(FrameDocTest, TitleShowsTheModifiedMarkOfTheToolkitAsItIs) {
  QWidget* window = app.Frame()->MainWindow();
  window->show();
  ASSERT_NE(window->windowHandle(), nullptr);
  for (const char* name : {"a[*]b.note", "[*][*].note", "[*]"}) {
    SCOPED_TRACE(name);
    WriteFile(Path(name), "map");
    ASSERT_EQ(app.OpenDocumentFile(Path(name)), app.Doc());
    EXPECT_EQ(window->windowHandle()->title().toStdString(), std::string(name) + " - ");
  }
  app.OnFileNew();
  app.Doc()->SetTitle("New [*] map");
  EXPECT_EQ(window->windowHandle()->title().toStdString(), "New [*] map - ");
}

// Message boxes take the program's texts (Windows-1252): a file name put into one is
// converted from the file system's spelling, as the window title shows it.
TEST_F(FrameDocTest, MessagesSpellFileNamesAsTheTitleDoes) {
  TDoc* doc = app.Doc();
  const std::string good = "K\xC3\xB6ln.note", bad = "M\xC3\xBCll.note";  // UTF-8
  WriteFile(Path(good.c_str()), "map");
  WriteFile(Path(bad.c_str()), "bad");
  ASSERT_EQ(app.OpenDocumentFile(Path(good.c_str())), doc);
  doc->SetModifiedFlag();
  TModalScript::PushMessageBox(IDCANCEL);
  app.Frame()->ExecuteCommand(ID_FILE_NEW);
  EXPECT_EQ(TModalScript::SeenMessageBoxes().back().text, "Save changes to K\xF6ln.note?");
  doc->SetModifiedFlag(false);
  TModalScript::PushMessageBox(IDOK);
  EXPECT_EQ(app.OpenDocumentFile(Path(bad.c_str())), nullptr);
  EXPECT_NE(TModalScript::SeenMessageBoxes().back().text.find("M\xFCll.note."), std::string::npos)
      << TModalScript::SeenMessageBoxes().back().text;

  // The reason below the first line names the file too: a missing file, and a
  // read-only one that a save refuses.
  TModalScript::PushMessageBox(IDOK);
  EXPECT_EQ(app.OpenDocumentFile(Path("M\xC3\xBCll-gone.note")), nullptr);
  const std::string missing = TModalScript::SeenMessageBoxes().back().text;
  EXPECT_EQ(missing.find('\xC3'), std::string::npos) << missing;
  EXPECT_NE(missing.find("\n\nCannot open the file " + PathToText(Path("M\xC3\xBCll-gone.note"))), std::string::npos)
      << missing;
  ASSERT_EQ(app.OpenDocumentFile(Path(good.c_str())), doc);
  ASSERT_EQ(::chmod(Path(good.c_str()).c_str(), 0444), 0);
  doc->SetModifiedFlag();
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(doc->DoFileSave());
  const std::string refused = TModalScript::SeenMessageBoxes().back().text;
  EXPECT_EQ(refused.find('\xC3'), std::string::npos) << refused;
  EXPECT_NE(refused.find("\n\n" + PathToText(Path(good.c_str()))), std::string::npos) << refused;
}

// A file name is any bytes: names that are not UTF-8, start with a dash or a blank, or
// hold a line break are saved, opened from the recent files and saved again as they are.
TEST_F(FrameDocTest, FileNamesOfAnyBytesSaveOpenAndReopen) {
  app.LoadStdProfileSettings(4);
  TDoc* doc = app.Doc();
  std::string highBytes = "h";
  for (int c = 0x80; c < 0x100; ++c)
    highBytes += static_cast<char>(c);
  const std::string names[] = {highBytes + ".note", "-dash.note", " lead.note", "trail .note", "a\nb.note", "\n.note",
                               "\xC3.note", "\x81\x8D\x8F\x90\x9D.note", "tab\there.note"};
  for (const std::string& name : names) {
    SCOPED_TRACE(testing::PrintToString(name));
    const std::string path = Path(name.c_str());
    doc->content = "first " + name;
    doc->SetModifiedFlag();
    TModalScript::PushFileDialog(path);
    app.Frame()->ExecuteCommand(ID_FILE_SAVE_AS);
    ASSERT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), name);
    EXPECT_EQ(ReadFile(path), "first " + name);
    EXPECT_EQ((*app.GetRecentFileList())[0], path);
    app.OnFileNew();
    app.Frame()->ExecuteCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(doc->content, "first " + name);
    EXPECT_EQ(doc->GetPathName(), path);
    doc->content = "second " + name;
    doc->SetModifiedFlag();
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(ReadFile(path), "second " + name);
    // The toolkit's folder cleaning cannot spell such names.
    std::remove(path.c_str());
  }
  EXPECT_TRUE(TModalScript::SeenMessageBoxes().empty());
}

// A file opened by a relative name (the command line, say) keeps pointing at the
// same file after the current folder changes: the document's path and its
// recent-file entry are full paths, so the same file has one entry.
TEST_F(FrameDocTest, RelativeNameBecomesAFullPath) {
  app.LoadStdProfileSettings(4);
  TDoc* doc = app.Doc();
  WriteFile(Path("rel.note"), "relative");
  struct TRestoreCurrentFolder {
    std::string old = QDir::currentPath().toStdString();
    ~TRestoreCurrentFolder() { EXPECT_EQ(::chdir(old.c_str()), 0); }
  } restore;
  ASSERT_EQ(::chdir(dir.path().toStdString().c_str()), 0);
  const char* names[] = {"rel.note", "./rel.note", "sub/../rel.note"};
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(app.OpenDocumentFile(name), doc);
    EXPECT_EQ(doc->GetPathName(), Path("rel.note"));
  }
  ASSERT_EQ(::chdir("/"), 0);
  ASSERT_EQ(app.GetRecentFileList()->GetSize(), 1u);
  EXPECT_EQ((*app.GetRecentFileList())[0], Path("rel.note"));
  doc->content = "saved";
  doc->SetModifiedFlag();
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_EQ(ReadFile(Path("rel.note")), "saved");
}

// ".." after a linked folder leads to the parent of the link's target, where the
// system opened the file: the save must go back there, not to a file of that name
// beside the link.
TEST_F(FrameDocTest, NameThroughALinkedFolderAndUpKeepsItsFile) {
  TDoc* doc = app.Doc();
  ASSERT_TRUE(QDir(dir.path()).mkpath("deep/down"));
  ASSERT_EQ(::symlink("deep/down", Path("link").c_str()), 0);
  WriteFile(Path("deep/map.note"), "opened");
  WriteFile(Path("map.note"), "bystander");
  ASSERT_EQ(app.OpenDocumentFile(Path("link/../map.note").c_str()), doc);
  EXPECT_EQ(doc->content, "opened");
  EXPECT_EQ(doc->GetPathName(), Path("deep/map.note"));
  doc->content = "saved";
  doc->SetModifiedFlag();
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_EQ(ReadFile(Path("deep/map.note")), "saved");
  EXPECT_EQ(ReadFile(Path("map.note")), "bystander");
}

TEST_F(FrameDocTest, FailedSaveKeepsTheOldFileAndReports) {
  TDoc* doc = app.Doc();
  WriteFile(Path("keep.note"), "original");
  ASSERT_TRUE(app.OpenDocumentFile(Path("keep.note")));
  doc->content = "fail";
  doc->SetModifiedFlag();
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_EQ(ReadFile(Path("keep.note")), "original");
  EXPECT_TRUE(doc->IsModified());
  ASSERT_FALSE(TModalScript::SeenMessageBoxes().empty());
  EXPECT_NE(TModalScript::SeenMessageBoxes().back().text.find("disk full"), std::string::npos);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";

  // A file whose folder went away while it was open cannot be made again there.
  doc->SetModifiedFlag(false);
  ASSERT_TRUE(QDir(dir.path()).mkdir("gone"));
  WriteFile(Path("gone/lost.note"), "original");
  ASSERT_TRUE(app.OpenDocumentFile(Path("gone/lost.note")));
  ASSERT_TRUE(QDir(dir.filePath("gone")).removeRecursively());
  doc->content = "changed";
  doc->SetModifiedFlag();
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_NE(TModalScript::SeenMessageBoxes().back().text.find("\n\nCannot create the file " +
                                                              PathToText(Path("gone/lost.note")) + "."),
            std::string::npos)
      << TModalScript::SeenMessageBoxes().back().text;
}

// A file reached through a symbolic link is saved where the link points; the link
// stays a link (replacing it would leave the real file out of date).
TEST_F(FrameDocTest, SaveThroughALinkWritesTheLinkedFile) {
  TDoc* doc = app.Doc();
  WriteFile(Path("real.note"), "original");
  ASSERT_EQ(::symlink("real.note", Path("link.note").c_str()), 0);
  ASSERT_TRUE(app.OpenDocumentFile(Path("link.note")));
  doc->content = "changed";
  doc->SetModifiedFlag();
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_EQ(ReadFile(Path("real.note")), "changed");
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("link.note"))).isSymLink());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2) << "no temporary file is left";
}

// A read-only file is refused as the desktop refuses to write it, not replaced.
TEST_F(FrameDocTest, ReadOnlyFileIsNotReplaced) {
  TDoc* doc = app.Doc();
  WriteFile(Path("locked.note"), "original");
  ASSERT_EQ(::chmod(Path("locked.note").c_str(), 0444), 0);
  ASSERT_TRUE(app.OpenDocumentFile(Path("locked.note")));
  doc->content = "changed";
  doc->SetModifiedFlag();
  TModalScript::PushMessageBox(IDOK);
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_EQ(ReadFile(Path("locked.note")), "original");
  EXPECT_EQ(QFileInfo(QString::fromStdString(Path("locked.note"))).permissions() & QFileDevice::WriteOwner, 0);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(TModalScript::SeenMessageBoxes().size(), 1u) << "the refusal is reported";
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

// Closing the window keeps its layout once, when it really closes: not while the
// user cancels the question about unsaved changes. The window's close box asks
// the same question as the Exit command, and Cancel keeps the window and the work.
TEST_F(FrameDocTest, ClosingKeepsTheLayoutOnlyWhenTheWindowCloses) {
  TFrame& frame = *app.Frame();
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "close command");
    const auto closeFrame = [&] {
      if (closeBox)
        frame.MainWindow()->close();
      else
        frame.OnClose();
    };
    const int kept = frame.layoutsKept;
    frame.ActivateFrame();
    app.Doc()->content = "unsaved";
    app.Doc()->SetModifiedFlag();
    TModalScript::PushMessageBox(IDCANCEL);
    closeFrame();
    EXPECT_EQ(frame.layoutsKept, kept);
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_TRUE(app.Doc()->IsModified());
    // Yes whose save fails keeps the window and the work as well.
    app.Doc()->content = "fail";
    app.Doc()->SetPathName(Path("failing.note"), false);
    TModalScript::PushMessageBox(IDYES);
    TModalScript::PushMessageBox(IDOK);
    closeFrame();
    EXPECT_EQ(frame.layoutsKept, kept);
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_EQ(app.Doc()->content, "fail");
    EXPECT_TRUE(app.Doc()->IsModified());
    TModalScript::PushMessageBox(IDNO);
    closeFrame();
    EXPECT_EQ(frame.layoutsKept, kept + 1);
    // Through the close box the program quits as it returns, the window with it.
    if (!closeBox) {
      EXPECT_FALSE(frame.IsWindowVisible());
    }
  }
}

TEST_F(FrameDocTest, FailedOpenIsReportedAndLeavesNoContents) {
  TDoc* doc = app.Doc();
  WriteFile(Path("bad.note"), "bad");
  TModalScript::PushMessageBox(IDOK);
  EXPECT_EQ(app.OpenDocumentFile(Path("bad.note")), nullptr);
  EXPECT_EQ(doc->content, "");
  EXPECT_FALSE(doc->IsModified()) << "an emptied document has nothing to save";
  EXPECT_NE(TModalScript::SeenMessageBoxes().back().text.find("unreadable"), std::string::npos);
  TModalScript::PushMessageBox(IDOK);
  EXPECT_EQ(app.OpenDocumentFile(Path("missing.note")), nullptr);
}

TEST_F(FrameDocTest, SaveOrDiscardQuestion) {
  TDoc* doc = app.Doc();
  struct TCase {
    int answer;
    bool newDocument;
  };
  for (TCase c : {TCase{IDCANCEL, false}, TCase{IDNO, true}}) {
    doc->content = "unsaved";
    doc->SetModifiedFlag();
    TModalScript::PushMessageBox(c.answer);
    app.Frame()->ExecuteCommand(ID_FILE_NEW);
    EXPECT_EQ(TModalScript::SeenMessageBoxes().back().type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(doc->content.empty(), c.newDocument);
    EXPECT_EQ(doc->IsModified(), !c.newDocument) << "a new document starts unchanged";
  }
  // Yes saves first; cancelling the file dialog then cancels the new document.
  doc->content = "unsaved";
  doc->SetModifiedFlag();
  TModalScript::PushMessageBox(IDYES);
  TModalScript::PushFileDialog(std::nullopt);
  app.Frame()->ExecuteCommand(ID_FILE_NEW);
  EXPECT_EQ(doc->content, "unsaved");
  // Yes with a save that fails: the failure is reported and the work stays.
  doc->content = "fail";
  TModalScript::PushMessageBox(IDYES);
  TModalScript::PushFileDialog(Path("failed"));
  TModalScript::PushMessageBox(IDOK);
  app.Frame()->ExecuteCommand(ID_FILE_NEW);
  EXPECT_NE(TModalScript::SeenMessageBoxes().back().text.find("disk full"), std::string::npos);
  EXPECT_EQ(doc->content, "fail");
  EXPECT_TRUE(doc->IsModified());
  doc->content = "unsaved";
  TModalScript::PushMessageBox(IDYES);
  TModalScript::PushFileDialog(Path("saved"));
  app.Frame()->ExecuteCommand(ID_FILE_NEW);
  EXPECT_EQ(ReadFile(Path("saved.note")), "unsaved");
  EXPECT_EQ(doc->content, "");
  EXPECT_EQ(doc->GetPathName(), "") << "a new document has no file yet";
  EXPECT_EQ(doc->GetTitle(), "Notes");
  // Update hints reach the view.
  doc->UpdateAllViews(nullptr, 42);
  EXPECT_EQ(app.View()->hints.back(), 42);
}
