// Mouse messages of own windows: presses pass the pre-translation of the target
// and its parents first, the middle button has its handlers, and the window
// holding the capture gets the messages even where Qt cannot grab the mouse.
#include "UiTest.h"

#include "platform/ui/Wnd.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Sends Qt input events to CWnd windows and compares the CWnd handlers they end in, written down
// as strings, with the expected lines. The fixture's popup and its two children write to one
// shared journal, so the order of calls across windows shows as well as the calls themselves.
// Keys, button flags, the wheel and the context menu use a second kind of window with a journal of
// its own. The capture belongs to the CWnd class and not to one window, so each test must end with
// it released.
class TJournalWnd : public CWnd {
public:
  // Inside the initialisers the bare names are the parameters. The journal is bound by reference
  // and so has to outlive the window.
  explicit TJournalWnd(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
  std::vector<std::string>& journal;
  std::string name;
  // Compared with msg.message; 0 matches none of the presses sent here, so by default they all
  // pass on.
  unsigned swallow = 0; // the press this window swallows in its pre-translation
  // An entry reads name, event, flags, position, as in "left lup 0 5,5".
  void Note(const std::string& what, unsigned flags, CPoint p) {
    journal.push_back(name + " " + what + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," +
                      std::to_string(p.y));
  }
  // The entry is written before the decision, so a swallowed press still shows that it came by.
  // While the message climbs to the parents its hwnd stays the target, which is how a window tells
  // its own press from a child's.
  bool PreTranslateMessage(const MSG& msg) override {
    Note("pre" + std::to_string(msg.message) + (msg.hwnd == this ? " own" : " child"), msg.flags, msg.pt);
    return msg.message == swallow;
  }
  void OnLButtonDown(unsigned flags, CPoint p) override { Note("ldown", flags, p); }
  void OnMButtonDown(unsigned flags, CPoint p) override { Note("mdown", flags, p); }
  void OnMButtonUp(unsigned flags, CPoint p) override { Note("mup", flags, p); }
  void OnLButtonUp(unsigned flags, CPoint p) override { Note("lup", flags, p); }
};

} // namespace

class MouseRoutingTest : public TUiTest {
protected:
  void SetUp() override {
    TUiTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a window
    // that was not created.
    ASSERT_TRUE(top.CreatePopup("top", CRect(0, 0, 300, 200)));
    ASSERT_TRUE(left.Create(&top, 1, CRect(0, 0, 100, 100)));
    // The corner lies at (150, 50), away from left's (0, 0), so coordinates tell the two windows
    // apart: left's (10, 20) becomes 10 - 150 = -140 and 20 - 50 = -30 here.
    ASSERT_TRUE(right.Create(&top, 2, CRect(150, 50, 250, 150)));
    top.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.GetWidget()));
  }
  void TearDown() override {
    // The capture is shared by all windows, so one left set would redirect the mouse of the next
    // test.
    CWnd::ReleaseCapture();
    TUiTest::TearDown();
  }
  // Declared before the windows: they keep a reference to it, and members are destroyed in reverse
  // order. For the same reason top outlives its children.
  std::vector<std::string> journal;
  TJournalWnd top{journal, "top"};
  TJournalWnd left{journal, "left"};
  TJournalWnd right{journal, "right"};
};

TEST_F(MouseRoutingTest, PressesPassThePreTranslationOfTheTargetAndItsParents) {
  QTest::mousePress(left.GetWidget(), Qt::MiddleButton, Qt::ShiftModifier, QPoint(10, 20));
  QTest::mouseRelease(left.GetWidget(), Qt::MiddleButton, Qt::ShiftModifier, QPoint(10, 20));
  const std::string flags = std::to_string(MK_MBUTTON | MK_SHIFT);
  const std::string pre = "pre" + std::to_string(WM_MBUTTONDOWN);
  // The middle button counts as held in the press's flags and no longer in the release's, where
  // only Shift remains. The release has no "pre" entries: only the press is pre-translated.
  EXPECT_EQ(journal, (std::vector<std::string>{"left " + pre + " own " + flags + " 10,20",
                                               "top " + pre + " child " + flags + " 10,20",
                                               "left mdown " + flags + " 10,20",
                                               "left mup " + std::to_string(MK_SHIFT) + " 10,20"}));

  // A parent that swallows the press keeps it from the handler.
  journal.clear();
  top.swallow = WM_LBUTTONDOWN;
  QTest::mousePress(left.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(left.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  // The three are the press in left's pre-translation, the press in top's, and left's release; an
  // "ldown" that got through would make four.
  EXPECT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal.back(), "left lup 0 5,5") << "only the press was swallowed";
}

TEST_F(MouseRoutingTest, TheWindowHoldingTheCaptureGetsTheMouse) {
  // The events below are still aimed at left's widget, so it is the capture alone that makes them
  // come out at right.
  right.SetCapture();
  QTest::mousePress(left.GetWidget(), Qt::MiddleButton, {}, QPoint(10, 20));
  QTest::mouseRelease(left.GetWidget(), Qt::MiddleButton, {}, QPoint(10, 20));
  // back() on an empty vector is undefined, so the test has to stop here if nothing arrived.
  ASSERT_FALSE(journal.empty());
  // In the capture's own coordinates: (10, 20) of the left window is (-140, -30) of the right one.
  EXPECT_EQ(journal.back(), "right mup 0 -140,-30");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // also covers pre-translation: left must not see the press at all.
  for (const std::string& line : journal)
    EXPECT_EQ(line.rfind("left", 0), std::string::npos) << line;

  journal.clear();
  CWnd::ReleaseCapture();
  QTest::mousePress(left.GetWidget(), Qt::LeftButton, {}, QPoint(10, 20));
  ASSERT_FALSE(journal.empty());
  // The handler runs after the pre-translations, so its entry is the last one.
  EXPECT_EQ(journal.back(), "left ldown " + std::to_string(MK_LBUTTON) + " 10,20");
  // Let go, or the next test's presses come with the left button still held.
  QTest::mouseRelease(left.GetWidget(), Qt::LeftButton, {}, QPoint(10, 20));
}

// A window going away takes the capture with it only if it holds it: a drag keeps
// its mouse when another window (a tip, a dialog) closes meanwhile.
TEST_F(MouseRoutingTest, CaptureGoesOnlyWithTheWindowHoldingIt) {
  right.SetCapture();
  {
    // Windows go in three ways here while right holds the capture: one never created, one
    // destroyed with its scope, and below one ended by DestroyWindow while its object lives on.
    CWnd never;
    TJournalWnd passing{journal, "passing"};
    ASSERT_TRUE(passing.Create(&top, 4, CRect(0, 120, 50, 170), WS_VISIBLE));
  }
  CWnd destroyed;
  ASSERT_TRUE(destroyed.Create(&top, 5, CRect(60, 120, 110, 170), WS_VISIBLE));
  destroyed.DestroyWindow();
  EXPECT_EQ(CWnd::GetCapture(), &right);
  journal.clear();
  QTest::mousePress(left.GetWidget(), Qt::MiddleButton, {}, QPoint(10, 20));
  QTest::mouseRelease(left.GetWidget(), Qt::MiddleButton, {}, QPoint(10, 20));
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(), "right mup 0 -140,-30");

  // With false the destructor ends a live window; with true it meets a window already destroyed.
  // Both must leave no pointer to the dead holder as the capture.
  for (bool destroyWidgetFirst : {false, true}) {
    {
      TJournalWnd holder{journal, "holder"};
      ASSERT_TRUE(holder.Create(&top, 6, CRect(0, 120, 50, 170), WS_VISIBLE));
      // This takes the capture over from right. It is not handed back when holder goes: the result
      // is no capture, not right again.
      holder.SetCapture();
      EXPECT_EQ(CWnd::GetCapture(), &holder);
      if (destroyWidgetFirst)
        holder.DestroyWindow();
    }
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << destroyWidgetFirst;
  }
  journal.clear();
  QTest::mousePress(left.GetWidget(), Qt::MiddleButton, {}, QPoint(10, 20));
  QTest::mouseRelease(left.GetWidget(), Qt::MiddleButton, {}, QPoint(10, 20));
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(), "left mup 0 10,20");
}

namespace {

// Every input handler of an own window, written down as it arrives.
class TInputWnd : public CWnd {
public:
  // Kept apart from the fixture's journal, where top writes its pre-translation of the presses
  // sent to this window.
  std::vector<std::string> journal;
  // The answer OnMouseWheel gives, which decides whether the Qt event ends up accepted.
  bool takesWheel = true;
  void Note(const std::string& what, unsigned a, int b) {
    journal.push_back(what + " " + std::to_string(a) + " " + std::to_string(b));
  }
  void OnLButtonDblClk(unsigned flags, CPoint p) override { Note("ldbl", flags, p.x); }
  void OnRButtonDown(unsigned flags, CPoint p) override { Note("rdown", flags, p.x); }
  void OnRButtonUp(unsigned flags, CPoint p) override { Note("rup", flags, p.x); }
  void OnMouseMove(unsigned flags, CPoint p) override { Note("move", flags, p.x); }
  bool OnMouseWheel(unsigned flags, int delta, CPoint screen) override {
    Note("wheel " + std::to_string(delta), flags, screen.x);
    return takesWheel;
  }
  // Packs two values into one number: repeat count 1 with flags 0 gives 0x10000, and with flag
  // 0x4000 gives 0x14000.
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override { Note("down", vk, int(repeat * 0x10000 + flags)); }
  void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override { Note("up", vk, int(repeat * 0x10000 + flags)); }
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override { Note("char", ch, int(repeat * 0x10000 + flags)); }
  // A screen position can be negative on some desktops; the cast wraps it, and the expected line
  // is built with the same cast.
  void OnContextMenu(CPoint screen) override { Note("context", unsigned(screen.x), screen.y); }
  void OnMButtonDown(unsigned flags, CPoint p) override { Note("mdown", flags, p.x); }
};

} // namespace

// Keys reach an own window as the desktop platform's virtual keys, typed text as
// characters of the program's code page; keys without a virtual key of their own
// give only their character.
TEST_F(MouseRoutingTest, KeysArriveAsVirtualKeysAndCodePageCharacters) {
  TInputWnd wnd;
  ASSERT_TRUE(wnd.Create(&top, 3, CRect(0, 100, 100, 200), WS_VISIBLE));
  // The expected lines stand for a repeat count of one and no flags, packed as Note's callers pack
  // them.
  const auto down = [](unsigned vk) { return "down " + std::to_string(vk) + " " + std::to_string(0x10000); };
  const auto up = [](unsigned vk) { return "up " + std::to_string(vk) + " " + std::to_string(0x10000); };
  const auto typed = [](unsigned ch) { return "char " + std::to_string(ch) + " " + std::to_string(0x10000); };
  struct TCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::vector<std::string> journal;
  };
  // Each row lists the whole journal, so a missing or extra call fails. Escape carries text but
  // gives no character, unlike Backspace and Return. The last two rows have no key calls, and
  // U+20AC arrives as the single byte 0x80.
  const TCase cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", {down('A'), typed('a'), up('A')}},
      {Qt::Key_Z, Qt::ShiftModifier, "Z", {down('Z'), typed('Z'), up('Z')}},
      {Qt::Key_0, Qt::NoModifier, "0", {down('0'), typed('0'), up('0')}},
      {Qt::Key_9, Qt::KeypadModifier, "9", {down('9'), typed('9'), up('9')}},
      {Qt::Key_F1, Qt::NoModifier, "", {down(VK_F1), up(VK_F1)}},
      {Qt::Key_F12, Qt::NoModifier, "", {down(VK_F1 + 11), up(VK_F1 + 11)}},
      {Qt::Key_Return, Qt::NoModifier, "\r", {down(VK_RETURN), typed('\r'), up(VK_RETURN)}},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", {down(VK_RETURN), typed('\r'), up(VK_RETURN)}},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", {down(VK_BACK), typed('\b'), up(VK_BACK)}},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", {down(VK_ESCAPE), up(VK_ESCAPE)}},
      {Qt::Key_Space, Qt::NoModifier, " ", {down(VK_SPACE), typed(' '), up(VK_SPACE)}},
      {Qt::Key_PageUp, Qt::NoModifier, "", {down(VK_PRIOR), up(VK_PRIOR)}},
      {Qt::Key_PageDown, Qt::NoModifier, "", {down(VK_NEXT), up(VK_NEXT)}},
      {Qt::Key_Home, Qt::NoModifier, "", {down(VK_HOME), up(VK_HOME)}},
      {Qt::Key_End, Qt::NoModifier, "", {down(VK_END), up(VK_END)}},
      {Qt::Key_Left, Qt::NoModifier, "", {down(VK_LEFT), up(VK_LEFT)}},
      {Qt::Key_Up, Qt::NoModifier, "", {down(VK_UP), up(VK_UP)}},
      {Qt::Key_Right, Qt::NoModifier, "", {down(VK_RIGHT), up(VK_RIGHT)}},
      {Qt::Key_Down, Qt::NoModifier, "", {down(VK_DOWN), up(VK_DOWN)}},
      {Qt::Key_Insert, Qt::NoModifier, "", {down(VK_INSERT), up(VK_INSERT)}},
      {Qt::Key_Delete, Qt::NoModifier, "", {down(VK_DELETE), up(VK_DELETE)}},
      {Qt::Key_Shift, Qt::ShiftModifier, "", {down(VK_SHIFT), up(VK_SHIFT)}},
      {Qt::Key_Control, Qt::ControlModifier, "", {down(VK_CONTROL), up(VK_CONTROL)}},
      {Qt::Key_Alt, Qt::AltModifier, "", {down(VK_MENU), up(VK_MENU)}},
      {Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)), {typed(0xE9)}},
      {Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)), {typed(0x80)}},
  };
  for (const TCase& c : cases) {
    wnd.journal.clear();
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
    // The release carries the same text, yet each character is expected once: it comes from the
    // press only.
    QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, c.text);
    // sendEvent delivers before it returns and does not take ownership, so events on the stack
    // will do and the journal is complete afterwards.
    QApplication::sendEvent(wnd.GetWidget(), &press);
    QApplication::sendEvent(wnd.GetWidget(), &release);
    EXPECT_EQ(wnd.journal, c.journal) << c.key;
  }

  // A held key repeats with the previous-state flag.
  wnd.journal.clear();
  // The last argument marks the event as an auto-repeat; with no text, no character follows.
  QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(wnd.GetWidget(), &repeated);
  EXPECT_EQ(wnd.journal, (std::vector<std::string>{"down " + std::to_string(VK_LEFT) + " " + std::to_string(0x14000)}));
}

// The right button, double clicks, moves and the wheel reach the window with the
// buttons held and the keys down; a wheel the window does not take goes on.
TEST_F(MouseRoutingTest, ButtonsMovesAndTheWheelCarryTheirFlags) {
  TInputWnd wnd;
  ASSERT_TRUE(wnd.Create(&top, 3, CRect(0, 100, 100, 200), WS_VISIBLE));
  QWidget* w = wnd.GetWidget();
  // The button is the one that changed, while held is the state after the event, so a release
  // leaves its own button out. The expected flags follow held.
  const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers keys) {
    const QPointF at(7, 9);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, keys);
    QApplication::sendEvent(w, &e);
  };
  const auto line = [](const std::string& what, unsigned flags, int x) {
    return what + " " + std::to_string(flags) + " " + std::to_string(x);
  };
  mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
  mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton | Qt::LeftButton, Qt::ShiftModifier);
  mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier | Qt::ControlModifier);
  mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // A second right press has no double-click entry of its own: it is expected as another "rdown".
  mouse(QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  // The side buttons are no buttons of the desktop platform's windows: not even
  // the parents' pre-translation sees them.
  journal.clear();
  mouse(QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, Qt::NoModifier);
  EXPECT_EQ(journal, std::vector<std::string>{});
  // This journal was not cleared before the side button, so exactly five entries also prove that
  // the side button added none.
  EXPECT_EQ(wnd.journal, (std::vector<std::string>{line("rdown", MK_RBUTTON | MK_CONTROL, 7),
                                                   line("move", MK_LBUTTON | MK_RBUTTON | MK_SHIFT, 7),
                                                   line("rup", MK_SHIFT | MK_CONTROL, 7), line("ldbl", MK_LBUTTON, 7),
                                                   line("rdown", MK_RBUTTON, 7)}));

  const QPoint screen = w->mapToGlobal(QPoint(7, 9));
  for (bool takes : {true, false}) {
    wnd.journal.clear();
    wnd.takesWheel = takes;
    // The angle of -240 is two wheel steps of 120 and must arrive undivided. Unlike the other
    // mouse handlers, this one gets the position on the screen.
    QWheelEvent wheel(QPointF(7, 9), QPointF(screen), QPoint(), QPoint(0, -240), Qt::MiddleButton, Qt::ShiftModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    EXPECT_EQ(wnd.journal, (std::vector<std::string>{line("wheel -240", MK_MBUTTON | MK_SHIFT, screen.x())}));
    // Qt offers an unaccepted wheel event to the parent widgets, so the handler's false must leave
    // the event unaccepted.
    EXPECT_EQ(wheel.isAccepted(), takes);
  }

  // The context menu key or click names its place on the screen.
  wnd.journal.clear();
  QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(7, 9), screen);
  QApplication::sendEvent(w, &context);
  EXPECT_EQ(wnd.journal, (std::vector<std::string>{line("context", unsigned(screen.x()), screen.y())}));

  // A click gives the window the keys.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
  // Asks the top window for its focus child, which does not depend on the window being the active
  // one.
  EXPECT_EQ(top.GetWidget()->focusWidget(), w);
}
