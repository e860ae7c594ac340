// The application: idle processing and its kick, the last-resort report,
// the profile, the clipboard and a window showing a 16-bit surface.
#include "UiTest.h"

#include "platform/core/Thread.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include "ScopedLocale.h"

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

class TIdleApp : public CWinApp {
public:
  std::vector<std::string> journal;
  std::function<void(long)> onIdle;
  bool OnIdle(long count) override {
    journal.push_back("idle " + std::to_string(count));
    if (onIdle)
      onIdle(count);
    return count < 3;
  }
};

class TMessageWnd : public CWnd {
public:
  std::function<void(unsigned)> onMessage;
  bool OnMessage(unsigned message, std::uintptr_t, std::intptr_t) override {
    onMessage(message);
    return true;
  }
};

// Bounds a nested event loop: a loop that does not end in time fails the test.
void RunLoop(QEventLoop& loop, int ms = 5000) {
  bool timedOut = false;
  QTimer::singleShot(ms, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  loop.exec();
  EXPECT_FALSE(timedOut) << "the event loop did not end in time";
}

} // namespace

class AppTest : public TUiTest {};

TEST_F(AppTest, IdleRunsWhenQueueEmptiesAgainWhileWantedAndOnKick) {
  TIdleApp app;
  TMessageWnd wnd;
  wnd.CreatePopup("messages", CRect(0, 0, 10, 10));
  wnd.onMessage = [&](unsigned m) { app.journal.push_back("message " + std::to_string(m)); };
  for (unsigned m : {WM_APP + 1, WM_APP + 2})
    wnd.PostMessage(m);

  QEventLoop loop;
  TThread kicker;
  int round = 0;
  app.onIdle = [&](long count) {
    if (count == 3 && round++ == 0) {
      // Idle work is done; only a kick from another thread starts it again.
      ASSERT_TRUE(kicker.Start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        app.KickIdle();
      }));
    } else if (count == 3) {
      loop.quit();
    }
  };
  TApplication::Instance()->RestartIdle();
  RunLoop(loop);
  kicker.Join();
  std::vector<std::string> expected{"message 32769", "message 32770", "idle 0", "idle 1", "idle 2", "idle 3",
                                    "idle 0",        "idle 1",        "idle 2", "idle 3"};
  EXPECT_EQ(app.journal, expected);
}

// Idle work that has finished starts again after a window's timer or a message
// posted to a window, as after the user's input: they may change what the bars show.
TEST_F(AppTest, IdleStartsAgainAfterAWindowsTimerOrPostedMessage) {
  class TTimerWnd : public TMessageWnd {
  public:
    std::function<void()> onTimer;
    void OnTimer(unsigned id) override {
      KillTimer(id);
      onTimer();
    }
  };
  TIdleApp app;
  TTimerWnd wnd;
  wnd.CreatePopup("timer", CRect(0, 0, 10, 10));
  wnd.onTimer = [&] { app.journal.push_back("timer"); };
  wnd.onMessage = [&](unsigned m) { app.journal.push_back("message " + std::to_string(m)); };
  QEventLoop loop;
  int round = 0;
  app.onIdle = [&](long count) {
    if (count != 3)
      return;
    if (round == 0)
      wnd.SetTimer(4, 20);
    else if (round == 1)
      wnd.PostMessage(WM_APP + 5);
    else
      loop.quit();
    ++round;
  };
  TApplication::Instance()->RestartIdle();
  RunLoop(loop);
  const std::vector<std::string> expected{"idle 0", "idle 1", "idle 2",  "idle 3",          "timer",
                                          "idle 0", "idle 1", "idle 2",  "idle 3",          "message 32773",
                                          "idle 0", "idle 1", "idle 2",  "idle 3"};
  EXPECT_EQ(app.journal, expected);
}

TEST_F(AppTest, FailureEscapingTheLoopIsReportedOnce) {
  CWinApp app("test");
  TMessageWnd wnd;
  wnd.CreatePopup("thrower", CRect(0, 0, 10, 10));
  wnd.onMessage = [](unsigned) { throw std::runtime_error("boom"); };
  wnd.PostMessage(WM_APP);
  wnd.PostMessage(WM_APP); // never reached: the first failure ends the loop
  TModalScript::PushMessageBox(IDOK);
  EXPECT_EQ(app.Run(), 0);
  ASSERT_FALSE(TModalScript::SeenMessageBoxes().empty());
  EXPECT_EQ(TModalScript::SeenMessageBoxes().back().text, "Fatal run-time error!\n\nboom");
  EXPECT_EQ(TModalScript::SeenMessageBoxes().back().type, MB_OK | MB_ICONSTOP);
  QCoreApplication::removePostedEvents(nullptr);
}

TEST_F(AppTest, CommandLineAsksForFileAndSplash) {
  struct TCase {
    std::vector<std::string> args;
    CCommandLineInfo::TShellCommand command;
    std::string file;
    bool splash;
  };
  const TCase cases[] = {
      {{}, CCommandLineInfo::FileNew, "", true},
      {{"/maps/a.ztm"}, CCommandLineInfo::FileOpen, "/maps/a.ztm", true},
      {{"/Embedding"}, CCommandLineInfo::FileNew, "", false},
      {{"-automation", "x.ztm"}, CCommandLineInfo::FileOpen, "x.ztm", false},
      // The first file named is the one opened.
      {{"a.ztm", "b.ztm"}, CCommandLineInfo::FileOpen, "a.ztm", true},
  };
  for (const TCase& c : cases) {
    CWinApp app;
    app.SetArguments(c.args);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_bShowSplash, c.splash);
  }
  EXPECT_GE(CWinApp::GetScreenBitsPerPixel(), 16);
}

// Flags match in any case for a user whose system speaks Turkish too, where the C
// library folds "I" to a dotless i (or, under UTF-8, leaves it a capital).
TEST_F(AppTest, CommandLineFlagsMatchInCapitalsInEveryLanguage) {
  const bool ran = InEachLocale({"tr_TR.ISO-8859-9", "tr_TR.UTF-8"}, [&] {
    for (const char* flag : {"/EMBEDDING", "-AUTOMATION"}) {
      CWinApp app;
      app.SetArguments({flag});
      CCommandLineInfo info;
      app.ParseCommandLine(info);
      EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew) << flag;
      EXPECT_EQ(info.m_strFileName, "") << flag;
      EXPECT_FALSE(info.m_bShowSplash) << flag;
    }
  });
  if (!ran)
    GTEST_SKIP() << TScopedLocale("tr_TR.ISO-8859-9").Missing();
}

namespace {

// A temporary HOME (and configuration folder) for one test.
class TTempHome {
public:
  TTempHome() : oldHome(qgetenv("HOME")), oldConfig(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", dir.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
  }
  ~TTempHome() {
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", oldConfig);
  }
  QTemporaryDir dir;

private:
  QByteArray oldHome, oldConfig;
};

} // namespace

TEST_F(AppTest, ProfileValuesRoundTripUnderTheUsersConfigFolder) {
  TTempHome home;
  CWinApp app("test");
  app.SetRegistryKey("Varnhollow");
  app.SetProfileName("Quorvane Map Editor");
  EXPECT_EQ(app.Profile().FileName(), home.dir.path().toStdString() + "/.config/Varnhollow/Quorvane Map Editor.ini");
  EXPECT_EQ(app.GetProfileInt("Settings", "Zoom", 7), 7) << "missing entries give the default";
  EXPECT_TRUE(app.WriteProfileInt("Settings", "Zoom", -2));
  EXPECT_TRUE(app.WriteProfileString("Settings", "Name/with slash", "caf\xE9"));
  std::vector<std::uint8_t> blob{0, 1, 2, 255, '\n', '='};
  EXPECT_TRUE(app.WriteProfileBinary("Layout", "ControlBars", blob));

  CWinApp again("test");
  again.SetRegistryKey("Varnhollow");
  again.SetProfileName("Quorvane Map Editor");
  EXPECT_EQ(again.GetProfileInt("Settings", "Zoom", 0), -2);
  EXPECT_EQ(again.GetProfileString("Settings", "Name/with slash"), "caf\xE9");
  std::vector<std::uint8_t> back;
  EXPECT_TRUE(again.GetProfileBinary("Layout", "ControlBars", back));
  EXPECT_EQ(back, blob);
  EXPECT_FALSE(again.GetProfileBinary("Settings", "Zoom", back)) << "a number is no blob";

  // A value damaged by hand reads as the default.
  again.WriteProfileString("Settings", "Grid", "12abc");
  EXPECT_EQ(again.GetProfileInt("Settings", "Grid", 1), 1);
  for (const char* outside : {"99999999999", "-2147483649"}) {
    again.WriteProfileString("Settings", "Grid", outside);
    EXPECT_EQ(again.GetProfileInt("Settings", "Grid", 1), 1) << outside;
  }
  again.WriteProfileString("Settings", "Grid", "-2147483648");
  EXPECT_EQ(again.GetProfileInt("Settings", "Grid", 1), -2147483647 - 1);
  EXPECT_EQ(again.GetProfileString("Layout", "ControlBars", "none"), "none") << "a blob is no text";

  // The recent-file list keeps four, most recent first, without repeats.
  again.LoadStdProfileSettings(4);
  for (const char* f : {"/a", "/b", "/c", "/d", "/e", "/c"})
    again.AddToRecentFileList(f);
  again.ExitInstance();
  CWinApp third("test");
  third.SetRegistryKey("Varnhollow");
  third.SetProfileName("Quorvane Map Editor");
  third.LoadStdProfileSettings(4);
  ASSERT_EQ(third.GetRecentFileList()->GetSize(), 4u);
  EXPECT_EQ((*third.GetRecentFileList())[0], "/c");
  EXPECT_EQ((*third.GetRecentFileList())[3], "/b");

  // A list edited by hand to name one file twice shows it once, where it comes first.
  third.WriteProfileString("Recent File List", "File3", "/c");
  third.LoadStdProfileSettings(4);
  ASSERT_EQ(third.GetRecentFileList()->GetSize(), 3u);
  EXPECT_EQ((*third.GetRecentFileList())[0], "/c");
  EXPECT_EQ((*third.GetRecentFileList())[1], "/e");
  EXPECT_EQ((*third.GetRecentFileList())[2], "/b");
}

TEST_F(AppTest, DamagedWindowPlacementIsIgnored) {
  TWindowPlacement good;
  good.showCmd = SW_SHOWMAXIMIZED;
  good.normalPosition = CRect(10, 20, 410, 320);
  std::vector<std::uint8_t> bytes = good.ToBytes();
  ASSERT_EQ(bytes.size(), 44u);
  TWindowPlacement read;
  ASSERT_TRUE(read.FromBytes(bytes));
  EXPECT_EQ(read.normalPosition, good.normalPosition);
  EXPECT_EQ(read.showCmd, SW_SHOWMAXIMIZED);
  // A window on a screen left of or above the first keeps its place.
  TWindowPlacement left = good;
  left.normalPosition = CRect(-1300, -20, -900, 280);
  ASSERT_TRUE(read.FromBytes(left.ToBytes()));
  EXPECT_EQ(read.normalPosition, left.normalPosition);

  auto damaged = [&](std::size_t at, std::int32_t value) {
    std::vector<std::uint8_t> b = bytes;
    for (int i = 0; i < 4; ++i)
      b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    return b;
  };
  const std::vector<std::vector<std::uint8_t>> bad{
      {},
      std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 40), // short
      [&] { auto b = bytes; b.push_back(0); return b; }(),          // long
      damaged(0, 40),                                               // length field
      damaged(8, 99),                                               // show command
      damaged(8, -1),                                               // show command below the first
      damaged(36, 10),                                              // right before left
      damaged(40, 20),                                              // no height
      damaged(40, 1 << 30),                                         // bottom far off
      damaged(28, -40000),                                          // left far off
  };
  for (const auto& b : bad) {
    TWindowPlacement p = good;
    p.normalPosition = CRect(1, 2, 3, 4);
    EXPECT_FALSE(p.FromBytes(b));
    EXPECT_EQ(p.normalPosition, CRect(1, 2, 3, 4)) << "a refused record changes nothing";
  }

  // Stored, damaged and read back through the profile: the frame keeps its place.
  TTempHome home;
  CWinApp app("test");
  app.SetRegistryKey("Varnhollow");
  app.SetProfileName("Test");
  app.WriteProfileBinary("Layout", "WindowPlacement", damaged(0, 12345));
  CFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame("frame"));
  frame.MoveWindow(CRect(5, 5, 305, 205));
  std::vector<std::uint8_t> stored;
  TWindowPlacement p;
  if (app.GetProfileBinary("Layout", "WindowPlacement", stored) && p.FromBytes(stored))
    frame.SetWindowPlacement(p);
  EXPECT_EQ(frame.GetWindowPlacement().normalPosition.Width(), 300);
  EXPECT_FALSE(frame.SetBarState({1, 2, 3, 4, 5})) << "a damaged bar layout is refused";
  EXPECT_FALSE(frame.SetBarState({})) << "no bar layout at all";
}

// A placement stored on a larger or another display: the window comes back whole onto
// the screen, so that its menu, title and status bar can be reached.
TEST_F(AppTest, WindowPlacementLargerThanTheScreenFitsOnIt) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  const int w = area.width(), h = area.height();
  struct TCase {
    const char* what;
    CRect stored;
    QSize size; // as restored
  };
  const TCase cases[] = {
      {"fits as it is", CRect(area.left() + 10, area.top() + 20, area.left() + 410, area.top() + 320), QSize(400, 300)},
      {"larger than the screen", CRect(area.left() + 100, area.top() + 100, area.left() + 100 + 3 * w, area.top() + 100 + 2 * h),
       QSize(w, h)},
      {"reaching in from above and left", CRect(area.left() - 3 * w, area.top() - 2 * h, area.left() + 50, area.top() + 40),
       QSize(w, h)},
      {"hanging over the bottom right", CRect(area.right() - 20, area.bottom() - 20, area.right() + 380, area.bottom() + 280),
       QSize(400, 300)},
      {"off every screen", CRect(area.right() + 5000, area.top(), area.right() + 5400, area.top() + 300), QSize(400, 300)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFrameWnd frame;
    ASSERT_TRUE(frame.LoadFrame("frame"));
    TWindowPlacement p;
    p.showCmd = SW_SHOWNORMAL;
    p.normalPosition = c.stored;
    ASSERT_TRUE(frame.SetWindowPlacement(p));
    // A platform that draws a frame may add its border on each side, and may place
    // either the frame or the inside at the stored corner.
    const QRect g = frame.MainWindow()->geometry(), outer = frame.MainWindow()->frameGeometry();
    const QMargins border(g.left() - outer.left(), g.top() - outer.top(), outer.right() - g.right(),
                          outer.bottom() - g.bottom());
    EXPECT_EQ(g.size(), c.size);
    EXPECT_TRUE(area.marginsAdded(border * 2).contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    const QRect stored(c.stored.left, c.stored.top, c.stored.Width(), c.stored.Height());
    if (area.contains(stored)) {
      EXPECT_EQ(g.topLeft(), QPoint(c.stored.left, c.stored.top)) << "a placement that fits stays where it was";
    }
    if (area.intersects(stored)) {
      EXPECT_TRUE(outer.intersects(stored)) << "one partly on the screen is only pushed onto it";
    }
  }
}

// A maximised window keeps the place it had before, so that the next session's
// restored window comes back there rather than over the whole screen.
TEST_F(AppTest, MaximisedWindowKeepsItsNormalPlace) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const CRect normal(area.left() + 10, area.top() + 20, area.left() + 410, area.top() + 320);
  CFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame("frame"));
  TWindowPlacement p;
  p.showCmd = SW_SHOWNORMAL;
  p.normalPosition = normal;
  ASSERT_TRUE(frame.SetWindowPlacement(p));
  EXPECT_EQ(frame.GetWindowPlacement().normalPosition, normal);
  EXPECT_EQ(frame.GetWindowPlacement().showCmd, SW_SHOWNORMAL);
  frame.ShowWindow(SW_SHOWMAXIMIZED);
  QCoreApplication::processEvents();
  ASSERT_TRUE(frame.MainWindow()->isMaximized());
  ASSERT_NE(frame.MainWindow()->geometry().size(), QSize(400, 300));
  EXPECT_EQ(frame.GetWindowPlacement().normalPosition, normal);
  EXPECT_EQ(frame.GetWindowPlacement().showCmd, SW_SHOWMAXIMIZED);
}

TEST_F(AppTest, PrivateClipboardFormatRoundTrip) {
  unsigned format = RegisterClipboardFormat("Quorvane Map Object");
  EXPECT_EQ(RegisterClipboardFormat("Quorvane Map Object"), format);
  EXPECT_EQ(ClipboardFormatMimeType(format), "application/x-Quorvane-Map-Object");
  unsigned other = RegisterClipboardFormat("Other");
  EXPECT_NE(other, format);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);

  std::vector<std::uint8_t> bytes{1, 0, 2, 0xFF};
  ASSERT_TRUE(CClipboard::Open());
  EXPECT_FALSE(CClipboard::Open()) << "one opener at a time";
  EXPECT_TRUE(CClipboard::Empty());
  EXPECT_TRUE(CClipboard::SetData(format, bytes));
  EXPECT_FALSE(CClipboard::SetData(12345, bytes)) << "an unregistered format";
  CClipboard::Close();

  EXPECT_TRUE(CClipboard::IsFormatAvailable(format));
  EXPECT_FALSE(CClipboard::IsFormatAvailable(other));
  EXPECT_EQ(CClipboard::GetData(format), bytes);
  EXPECT_FALSE(CClipboard::GetData(other).has_value());
  EXPECT_FALSE(CClipboard::SetData(format, bytes)) << "closed clipboards take nothing";
  EXPECT_FALSE(CClipboard::Empty()) << "nor are they emptied";
  EXPECT_EQ(CClipboard::GetData(format), bytes);

  QGuiApplication::clipboard()->setText(QStringLiteral("someone else's text"));
  EXPECT_FALSE(CClipboard::IsFormatAvailable(format));

  // Emptied and closed with nothing put in, the clipboard holds nothing of ours or anyone's.
  ASSERT_TRUE(CClipboard::Open());
  CClipboard::SetData(format, bytes);
  CClipboard::Close();
  ASSERT_TRUE(CClipboard::Open());
  EXPECT_TRUE(CClipboard::Empty());
  CClipboard::Close();
  EXPECT_FALSE(CClipboard::IsFormatAvailable(format));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

namespace {

class TSurfaceWnd : public CWnd {
public:
  static constexpr int W = 64, H = 48;
  std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(W * H, 0x7C00); // red
  std::vector<CRect> painted;
  void OnPaint(CPaintDC& dc) override {
    painted.push_back(dc.m_rcPaint);
    dc.DrawSurface(TSurfaceView{pixels.data(), W, H, W * 2}, CPoint(0, 0));
  }
};

QRgb PixelAt(CWnd& wnd, int x, int y) {
  QPixmap grab = wnd.GetWidget()->screen()->grabWindow(wnd.GetWidget()->winId());
  return grab.toImage().pixel(x, y);
}

} // namespace

TEST_F(AppTest, SurfaceWindowRepaintsOnlyTheInvalidatedRectangle) {
  TSurfaceWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup("surface", CRect(0, 0, TSurfaceWnd::W, TSurfaceWnd::H)));
  wnd.ShowWindow(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetWidget()));
  wnd.Invalidate();
  wnd.UpdateWindow();
  ASSERT_FALSE(wnd.painted.empty());
  EXPECT_EQ(PixelAt(wnd, 40, 30), qRgb(255, 0, 0));

  std::fill(wnd.pixels.begin(), wnd.pixels.end(), std::uint16_t(0x001F)); // all blue now
  wnd.painted.clear();
  wnd.InvalidateRect(CRect(8, 8, 24, 20));
  wnd.UpdateWindow();
  ASSERT_EQ(wnd.painted.size(), 1u);
  EXPECT_EQ(wnd.painted[0], CRect(8, 8, 24, 20));
  EXPECT_EQ(PixelAt(wnd, 8, 8), qRgb(0, 0, 255));
  EXPECT_EQ(PixelAt(wnd, 23, 19), qRgb(0, 0, 255));
  EXPECT_EQ(PixelAt(wnd, 24, 19), qRgb(255, 0, 0)) << "outside the rectangle nothing was drawn";
  EXPECT_EQ(PixelAt(wnd, 40, 30), qRgb(255, 0, 0));
}

TEST_F(AppTest, BadSurfaceDrawsNothing) {
  TSurfaceWnd wnd;
  wnd.CreatePopup("surface", CRect(0, 0, TSurfaceWnd::W, TSurfaceWnd::H));
  QImage target(10, 10, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  CPaintDC dc(painter, CRect(0, 0, 10, 10));
  std::uint16_t pixel = 0x7C00;
  for (TSurfaceView bad : {TSurfaceView{nullptr, 1, 1, 2}, TSurfaceView{&pixel, 2, 1, 2}, TSurfaceView{&pixel, 1, -1, 2},
                           TSurfaceView{&pixel, 1, 1, 3}})
    dc.DrawSurface(bad, CPoint(0, 0));
  dc.DrawSurface(TSurfaceView{&pixel, 1, 1, 2}, CPoint(0, 0), CRect(-5, -5, 50, 50)); // source clipped to the surface
  painter.end();
  EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255)) << "bad buffers drew nothing";
  EXPECT_EQ(target.pixel(5, 5), qRgb(255, 0, 0)) << "the surface's one pixel lands where the source asked";
  EXPECT_EQ(target.pixel(6, 6), qRgb(255, 255, 255));
}

// The window's paint context fills in the colour asked for and puts the asked part
// of a surface with its corner at the point given.
TEST_F(AppTest, PaintContextFillsTheColourAskedAndPlacesSurfaceParts) {
  QImage target(12, 12, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  CPaintDC dc(painter, CRect(0, 0, 12, 12));
  dc.FillSolidRect(CRect(0, 0, 4, 2), RGB(0x10, 0x30, 0x60));
  // A 3x2 surface, each pixel its own colour; its part from (1, 0) to (3, 2) at (5, 5).
  const std::uint16_t pixels[2][4] = {{0x7C00, 0x03E0, 0x001F, 0}, {0x7FFF, 0x4210, 0x0421, 0}};
  dc.DrawSurface(TSurfaceView{&pixels[0][0], 3, 2, 8}, CPoint(4, 5), CRect(1, 0, 3, 2));
  // The whole surface, its first column and row included.
  dc.DrawSurface(TSurfaceView{&pixels[0][0], 3, 2, 8}, CPoint(8, 9));
  painter.end();
  EXPECT_EQ(target.pixel(8, 9), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(10, 9), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(8, 10), qRgb(255, 255, 255));
  EXPECT_EQ(target.pixel(11, 9), qRgb(255, 255, 255)) << "right of the surface";
  EXPECT_EQ(target.pixel(8, 11), qRgb(255, 255, 255)) << "below the surface";
  EXPECT_EQ(target.pixel(7, 9), qRgb(255, 255, 255)) << "left of the surface";
  EXPECT_EQ(target.pixel(0, 0), qRgb(0x10, 0x30, 0x60));
  EXPECT_EQ(target.pixel(3, 1), qRgb(0x10, 0x30, 0x60));
  EXPECT_EQ(target.pixel(4, 1), qRgb(255, 255, 255));
  EXPECT_EQ(target.pixel(0, 2), qRgb(255, 255, 255));
  EXPECT_EQ(target.pixel(3, 5), qRgb(255, 255, 255)) << "left of the part";
  EXPECT_EQ(target.pixel(4, 5), qRgb(0, 255, 0));
  EXPECT_EQ(target.pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(6, 5), qRgb(255, 255, 255)) << "right of the part";
  EXPECT_EQ(target.pixel(4, 4), qRgb(255, 255, 255)) << "above the part";
  const QColor grey(target.pixel(4, 6));
  EXPECT_TRUE(grey.red() == grey.blue() && grey.red() == grey.green() && grey.red() > 100 && grey.red() < 160) << "grey";
  EXPECT_EQ(target.pixel(4, 7), qRgb(255, 255, 255)) << "below the surface";
}

// A file name is any bytes but '/' and NUL: the recent-file list gives each back
// from the settings file as it was, whatever the toolkit's settings format makes of it.
TEST_F(AppTest, RecentFilesOfAnyBytesComeBackFromTheSettings) {
  TTempHome home;
  std::string everyByte = "/";
  for (int c = 1; c < 256; ++c)
    everyByte += static_cast<char>(c);
  const std::vector<std::string> paths = {
      everyByte,        "/f/ lead",        "/f/trail ",      "/f/-dash",        "/f/a\nb",         "/f/a\r\nb",
      "@ByteArray(x)",  "@Variant(x)",     "/f/a;b #c",      "/f/a=b",          "/f/\"q\", x",      "/f/\\x41\\n",
      "/f/\xFF\xFE \xC3", "/f/\xEF\xBF\xBD", "/f/\x81\x8D\x8F\x90\x9D\xA0\xAD"};
  CWinApp app("test");
  app.SetRegistryKey("Varnhollow");
  app.SetProfileName("Quorvane Map Editor");
  app.LoadStdProfileSettings(16);
  for (auto it = paths.rbegin(); it != paths.rend(); ++it)
    app.AddToRecentFileList(*it);
  app.ExitInstance();
  CWinApp again("test");
  again.SetRegistryKey("Varnhollow");
  again.SetProfileName("Quorvane Map Editor");
  again.LoadStdProfileSettings(16);
  std::vector<std::string> read;
  for (std::size_t i = 0; i < again.GetRecentFileList()->GetSize(); ++i)
    read.push_back((*again.GetRecentFileList())[i]);
  EXPECT_EQ(read, paths);
}
