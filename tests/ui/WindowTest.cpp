// Own windows: timers by id, scroll bars, capture, and the controls' ranges.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

class TWindow : public CWnd {
public:
  std::vector<std::string> journal;
  std::function<void()> after;
  void OnTimer(unsigned id) override {
    journal.push_back("timer " + std::to_string(id));
    if (after)
      after();
  }
  void OnVScroll(int code, int pos) override { journal.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos)); }
  void OnHScroll(int code, int pos) override { journal.push_back("hscroll " + std::to_string(code) + " " + std::to_string(pos)); }
  void OnCaptureChanged() override { journal.push_back("capture lost"); }
  void OnDestroy() override { journal.push_back("destroyed"); }
};

} // namespace

class WindowTest : public TUiTest {};

TEST_F(WindowTest, TimersFireByIdUntilKilled) {
  TWindow wnd;
  ASSERT_TRUE(wnd.CreatePopup("timers", CRect(0, 0, 20, 20)));
  QEventLoop loop;
  int fired = 0;
  wnd.after = [&] {
    if (++fired == 3) {
      wnd.KillTimer(7);
      wnd.SetTimer(8, 1);
    } else if (fired == 4) {
      wnd.KillTimer(8);
      loop.quit();
    }
  };
  wnd.SetTimer(7, 1);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(wnd.journal, (std::vector<std::string>{"timer 7", "timer 7", "timer 7", "timer 8"}));
}

// A destroyed window is told once and goes from the screen and from its
// parent's items; destroying it again does nothing.
TEST_F(WindowTest, DestroyedWindowIsToldOnceAndGoes) {
  CWnd parent;
  ASSERT_TRUE(parent.CreatePopup("parent", CRect(0, 0, 100, 100)));
  TWindow child;
  ASSERT_TRUE(child.Create(&parent, 9, CRect(0, 0, 50, 50), WS_VISIBLE));
  parent.ShowWindow(SW_SHOW);
  ASSERT_TRUE(child.IsWindowVisible());
  child.DestroyWindow();
  child.DestroyWindow();
  EXPECT_EQ(child.journal, std::vector<std::string>{"destroyed"});
  EXPECT_EQ(child.GetWidget(), nullptr);
  EXPECT_FALSE(child.IsWindowVisible());
  EXPECT_EQ(parent.GetDlgItem(9), nullptr);
}

// A window's tip shows while the pointer rests inside its rectangle and goes
// when the pointer rests where the window has none.
TEST_F(WindowTest, ToolTipsShowInsideTheirRectangleAndGoOutside) {
  TWindow wnd;
  ASSERT_TRUE(wnd.CreatePopup("tips", CRect(0, 0, 100, 100)));
  wnd.ShowWindow(SW_SHOW);
  wnd.AddToolTip(1, CRect(10, 10, 30, 30), "first");
  wnd.AddToolTip(2, CRect(50, 50, 60, 60), "second");
  wnd.RemoveToolTip(2);
  auto restAt = [&](int x, int y) {
    QHelpEvent help(QEvent::ToolTip, QPoint(x, y), wnd.GetWidget()->mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(wnd.GetWidget(), &help);
  };
  restAt(20, 20);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "first");
  restAt(55, 55);
  // The tip fades out over a short while.
  QTest::qWait(600);
  EXPECT_FALSE(QToolTip::isVisible()) << "no tip where the removed one was";

  // A child's tip stays although its own window has none there (a palette's cells
  // in a tool window).
  TWindow child;
  ASSERT_TRUE(child.Create(&wnd, 3, CRect(60, 0, 100, 40), WS_VISIBLE));
  child.AddToolTip(1, CRect(0, 0, 20, 20), "cell");
  QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), child.GetWidget()->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(child.GetWidget(), &help);
  QTest::qWait(600);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "cell");
}

TEST_F(WindowTest, ScrollBarsReportAndMoveOnlyWhenTold) {
  CWnd parent;
  parent.CreatePopup("parent", CRect(0, 0, 200, 200));
  TWindow wnd;
  ASSERT_TRUE(wnd.Create(&parent, 5, CRect(0, 0, 100, 100), WS_VISIBLE | WS_VSCROLL));
  EXPECT_EQ(parent.GetDlgItem(5), &wnd);
  EXPECT_LT(wnd.GetClientRect().Width(), 100) << "the bar takes its room from the client area";
  EXPECT_FALSE(wnd.IsScrollBarEnabled(SB_VERT)) << "nothing to scroll until the window says";
  wnd.SetScrollInfo(SB_VERT, 0, 99, 100, 0);
  EXPECT_FALSE(wnd.IsScrollBarEnabled(SB_VERT)) << "the page shows everything";
  wnd.SetScrollInfo(SB_VERT, 0, 99, 99, 0);
  EXPECT_TRUE(wnd.IsScrollBarEnabled(SB_VERT)) << "a page one short of everything still scrolls";
  EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 1);
  wnd.SetScrollInfo(SB_VERT, 5, 5, 0, 5);
  EXPECT_FALSE(wnd.IsScrollBarEnabled(SB_VERT)) << "a range of one position";
  wnd.SetScrollInfo(SB_VERT, 0, 99, 0, 200);
  EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 99) << "an empty page scrolls to the last position, not past it";
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 99);
  wnd.SetScrollInfo(SB_VERT, 0, 99, 10, 95);
  EXPECT_TRUE(wnd.IsScrollBarEnabled(SB_VERT));
  EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 90);
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 90) << "the position is kept inside the limit";
  wnd.SetScrollPos(SB_VERT, 40);
  auto* bar = wnd.GetWidget()->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(wnd.journal.back(), "vscroll " + std::to_string(SB_PAGEDOWN) + " 50");
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 40) << "the window moves its bar itself";
  // The bar the window does not have is at 0, with nothing to scroll.
  wnd.SetScrollInfo(SB_HORZ, 0, 99, 10, 30);
  wnd.SetScrollPos(SB_HORZ, 20);
  EXPECT_EQ(wnd.GetScrollPos(SB_HORZ), 0);
  EXPECT_EQ(wnd.GetScrollLimit(SB_HORZ), 0);
  EXPECT_FALSE(wnd.IsScrollBarEnabled(SB_HORZ));

  wnd.SetCapture();
  EXPECT_EQ(CWnd::GetCapture(), &wnd);
  CWnd::ReleaseCapture();
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(wnd.journal.back(), "capture lost");
}

// Each thing the user does to a scroll bar reaches the window as its code, on
// the bar it was done to: arrows, page clicks, the ends, and a thumb dragged
// (followed while dragged, then its final place and the end of the scroll).
TEST_F(WindowTest, ScrollBarActionsReachTheWindowAsTheirCodes) {
  CWnd parent;
  parent.CreatePopup("parent", CRect(0, 0, 200, 200));
  TWindow wnd;
  ASSERT_TRUE(wnd.Create(&parent, 5, CRect(0, 0, 100, 100), WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
  const struct {
    QAbstractSlider::SliderAction action;
    int code, pos;
  } cases[] = {{QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN, 41}, {QAbstractSlider::SliderSingleStepSub, SB_LINEUP, 39},
               {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN, 50},   {QAbstractSlider::SliderPageStepSub, SB_PAGEUP, 30},
               {QAbstractSlider::SliderToMinimum, SB_TOP, 0},           {QAbstractSlider::SliderToMaximum, SB_BOTTOM, 90}};
  for (int which : {SB_HORZ, SB_VERT}) {
    const std::string name = which == SB_HORZ ? "hscroll " : "vscroll ";
    SCOPED_TRACE(name);
    wnd.SetScrollInfo(which, 0, 99, 10, 40);
    QScrollBar* bar = nullptr;
    for (auto* b : wnd.GetWidget()->findChildren<QScrollBar*>())
      if (b->orientation() == (which == SB_HORZ ? Qt::Horizontal : Qt::Vertical))
        bar = b;
    ASSERT_NE(bar, nullptr);
    for (const auto& c : cases) {
      wnd.journal.clear();
      bar->triggerAction(c.action);
      EXPECT_EQ(wnd.journal, std::vector<std::string>{name + std::to_string(c.code) + " " + std::to_string(c.pos)});
      EXPECT_EQ(wnd.GetScrollPos(which), 40) << "the window moves its bar itself";
    }
    wnd.journal.clear();
    bar->setSliderDown(true);
    bar->setSliderPosition(70);
    bar->setSliderDown(false);
    EXPECT_EQ(wnd.journal, (std::vector<std::string>{name + std::to_string(SB_THUMBTRACK) + " 70",
                                                     name + std::to_string(SB_THUMBPOSITION) + " 70",
                                                     name + std::to_string(SB_ENDSCROLL) + " 70"}));
  }
}

// The square between two shown scroll bars is the window's background, whatever the
// window paints in its client area and whatever the memory behind the screen held.
TEST_F(WindowTest, SquareBetweenTheScrollBarsIsPainted) {
  class TRedWindow : public CWnd {
  public:
    void OnPaint(CPaintDC& dc) override {
      dc.Painter().fillRect(QRect(0, 0, 1000, 1000), Qt::red);
      // A window may leave its painter changed.
      dc.Painter().setClipRect(QRect(0, 0, 1, 1));
    }
  };
  CWnd parent;
  parent.CreatePopup("parent", CRect(0, 0, 200, 200));
  TRedWindow wnd, oneBar;
  ASSERT_TRUE(wnd.Create(&parent, 5, CRect(0, 0, 120, 100), WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
  ASSERT_TRUE(oneBar.Create(&parent, 6, CRect(0, 100, 120, 200), WS_VISIBLE | WS_VSCROLL));
  QWidget* top = parent.GetWidget();
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  QApplication::processEvents();
  const CRect client = wnd.GetClientRect();
  ASSERT_LT(client.Width(), 120);
  ASSERT_LT(client.Height(), 100);
  const QImage shown =
      top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb background = wnd.GetWidget()->palette().color(QPalette::Window).rgb();
  for (int y = client.bottom; y < 100; ++y)
    for (int x = client.right; x < 120; ++x)
      ASSERT_EQ(shown.pixel(x, y), background) << x << "," << y;
  EXPECT_EQ(shown.pixel(client.right - 1, client.bottom - 1), QColor(Qt::red).rgb()) << "the client area is the window's";
  EXPECT_EQ(shown.pixel(2, 198), QColor(Qt::red).rgb()) << "a window with one bar has no square";
}

TEST_F(WindowTest, ProgressTakesTheWholeIntRange) {
  CDialog owner;
  TModalScript::PushDialog([&](CDialog& d) {
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(&d, 50));
    progress.SetRange32(-2000000000, 2000000000);
    progress.SetPos(0);
    EXPECT_EQ(progress.GetPos(), 0);
    EXPECT_EQ(progress.Bar()->value(), progress.Bar()->maximum() / 2);
    progress.SetPos(2100000000);
    EXPECT_EQ(progress.GetPos(), 2000000000) << "clamped to the range";
    EXPECT_EQ(progress.Bar()->value(), progress.Bar()->maximum());
    d.PressButton(IDHELP); // a help request without a topic shows nothing and fails nothing
    EXPECT_EQ(LastHelpRequest(), 321u);
    d.PressButton(IDCANCEL);
  });
  owner.SetHelpID(321);
  EXPECT_EQ(owner.DoModal(), IDCANCEL);
}

// The client area is what the shown bars leave, at the right and the bottom; a
// hidden bar gives its room back, and a resize reports the new client size.
// A label shows its text as given: a name that looks like markup is not turned
// into formatting, at creation or when set later.
TEST_F(WindowTest, StaticShowsTextThatLooksLikeMarkupAsGiven) {
  CDialog owner;
  TModalScript::PushDialog([&](CDialog& d) {
    CStatic label;
    const std::string markup = "<b>Ann</b> &amp; <i>Bo</i>";
    ASSERT_TRUE(label.Create(&d, 50, markup));
    auto shownInFull = [&] {
      QLabel* l = label.Label();
      return l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(l->text());
    };
    EXPECT_TRUE(shownInFull());
    label.SetWindowText("<u>" + markup);
    EXPECT_TRUE(shownInFull());
    EXPECT_EQ(label.GetWindowText(), "<u>" + markup);
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(owner.DoModal(), IDCANCEL);
}

TEST_F(WindowTest, ClientAreaIsWhatTheShownBarsLeave) {
  class TSizedWindow : public CWnd {
  public:
    CSize reported;
    void OnSize(int cx, int cy) override { reported = CSize(cx, cy); }
  };
  CWnd parent;
  parent.CreatePopup("parent", CRect(0, 0, 300, 300));
  parent.ShowWindow(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.GetWidget()));
  struct TCase {
    unsigned style;
    int hidden; // bars hidden after creation: -1 none, or SB_HORZ, SB_VERT, SB_BOTH
    bool vert, horz; // bars that take room
  };
  const TCase cases[] = {
      {0, -1, false, false},
      {WS_VSCROLL, -1, true, false},
      {WS_HSCROLL, -1, false, true},
      {WS_VSCROLL | WS_HSCROLL, -1, true, true},
      {WS_VSCROLL | WS_HSCROLL, SB_VERT, false, true},
      {WS_VSCROLL | WS_HSCROLL, SB_HORZ, true, false},
      {WS_VSCROLL | WS_HSCROLL, SB_BOTH, false, false},
  };
  int id = 10;
  for (const TCase& c : cases) {
    TSizedWindow wnd;
    ASSERT_TRUE(wnd.Create(&parent, id++, CRect(10, 20, 130, 120), WS_VISIBLE | c.style));
    if (c.hidden >= 0)
      wnd.ShowScrollBar(c.hidden, false);
    QScrollBar* v = nullptr;
    QScrollBar* h = nullptr;
    for (QScrollBar* b : wnd.GetWidget()->findChildren<QScrollBar*>())
      (b->orientation() == Qt::Vertical ? v : h) = b;
    const int vw = c.vert ? v->sizeHint().width() : 0;
    const int hh = c.horz ? h->sizeHint().height() : 0;
    EXPECT_EQ(wnd.GetClientRect(), CRect(0, 0, 120 - vw, 100 - hh)) << c.style << " " << c.hidden;
    // The window's own rectangle on the screen holds the bars too.
    CPoint corner(0, 0);
    wnd.ClientToScreen(corner);
    EXPECT_EQ(wnd.GetWindowRect(), CRect(corner.x, corner.y, corner.x + 120, corner.y + 100));
    CPoint back = corner;
    wnd.ScreenToClient(back);
    EXPECT_EQ(back, CPoint(0, 0));
    if (c.vert) {
      EXPECT_EQ(v->geometry(), QRect(120 - vw, 0, vw, 100 - hh)) << c.style << " " << c.hidden;
    }
    if (c.horz) {
      EXPECT_EQ(h->geometry(), QRect(0, 100 - hh, 120 - vw, hh)) << c.style << " " << c.hidden;
    }

    wnd.MoveWindow(CRect(0, 0, 90, 70));
    EXPECT_EQ(wnd.reported, CSize(90 - vw, 70 - hh)) << c.style << " " << c.hidden;
    if (c.vert) {
      EXPECT_EQ(v->geometry(), QRect(90 - vw, 0, vw, 70 - hh));
    }
    if (c.horz) {
      EXPECT_EQ(h->geometry(), QRect(0, 70 - hh, 90 - vw, hh));
    }
    // Narrower and lower than its bars: no client area is left, not less than none.
    for (QScrollBar* bar : {v, h}) {
      if (bar) {
        ASSERT_GT(std::min(bar->sizeHint().width(), bar->sizeHint().height()), 4);
      }
    }
    wnd.MoveWindow(CRect(0, 0, 4, 4));
    EXPECT_EQ(wnd.GetClientRect(), CRect(0, 0, c.vert ? 0 : 4, c.horz ? 0 : 4)) << c.style << " " << c.hidden;
    EXPECT_EQ(wnd.reported, CSize(c.vert ? 0 : 4, c.horz ? 0 : 4)) << c.style << " " << c.hidden;
  }
}

// A cursor from one of the program's pictures: the transparent colour is
// see-through, the others widen to full colours, and the hot spot stays on it.
TEST_F(WindowTest, CursorFromAPictureKeepsItsColoursAndHotSpotOnIt) {
  const std::uint16_t pixels[2][4] = {{0x7C1F, 0x7C00, 0x801F, 0}, {0x03E0, 0xFC1F, 0x0000, 0}};
  const TSurfaceView picture{&pixels[0][0], 3, 2, 8};
  const QImage image = CursorFromSurface(picture, 0x7C1F, CPoint(1, 1)).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the transparent colour";
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "the transparent colour, whatever the top bit";
  EXPECT_EQ(image.pixel(1, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(0, 1), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 0));
  struct TCase {
    CPoint asked;
    QPoint hotSpot;
  };
  for (const TCase& c : {TCase{CPoint(1, 1), QPoint(1, 1)}, TCase{CPoint(0, 0), QPoint(0, 0)}, TCase{CPoint(2, 1), QPoint(2, 1)},
                         TCase{CPoint(-4, 7), QPoint(0, 1)}, TCase{CPoint(9, -1), QPoint(2, 0)}})
    EXPECT_EQ(CursorFromSurface(picture, 0x7C1F, c.asked).hotSpot(), c.hotSpot) << c.asked.x << "," << c.asked.y;
  EXPECT_EQ(CursorFromSurface(TSurfaceView{nullptr, 3, 2, 8}, 0, CPoint()).shape(), Qt::ArrowCursor);
  // Rows without padding: only the picture's own pixels are read.
  const std::vector<std::uint16_t> tight{0x7C00, 0x001F};
  const QImage packed = CursorFromSurface(TSurfaceView{tight.data(), 2, 1, 4}, 0, CPoint()).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(packed.size(), QSize(2, 1));
  EXPECT_EQ(packed.pixel(1, 0), qRgb(0, 0, 255));
}

// A popup (the splash) stands where its rectangle says, at its size.
TEST_F(WindowTest, PopupTakesItsRectangle) {
  CWnd popup;
  ASSERT_TRUE(popup.CreatePopup("splash", CRect(30, 40, 130, 90)));
  popup.ShowWindow(SW_SHOW);
  EXPECT_EQ(popup.GetClientRect(), CRect(0, 0, 100, 50));
  EXPECT_EQ(popup.GetWindowRect(), CRect(30, 40, 130, 90));
}

// Minimised is the state of the window a window stands in; the editor stops its
// animation only while it is so.
TEST_F(WindowTest, MinimisedIsTheStateOfTheTopWindow) {
  CWnd top;
  ASSERT_TRUE(top.CreatePopup("top", CRect(0, 0, 100, 100)));
  CWnd child;
  ASSERT_TRUE(child.Create(&top, 3, CRect(0, 0, 50, 50), WS_VISIBLE));
  EXPECT_FALSE(CWnd().IsIconic()) << "a window not made";
  for (int show : {SW_SHOW, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED}) {
    top.ShowWindow(show);
    EXPECT_EQ(top.IsIconic(), show == SW_SHOWMINIMIZED) << show;
    EXPECT_EQ(child.IsIconic(), show == SW_SHOWMINIMIZED) << show;
  }
}
