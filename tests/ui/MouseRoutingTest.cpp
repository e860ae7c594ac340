// Mouse messages of own windows: presses pass the pre-translation of the target
// and its parents first, the middle button has its handlers, and the window
// holding the capture gets the messages even where Qt cannot grab the mouse.
#include "UiTest.h"

#include "platform/ui/Wnd.h"

namespace {

class TJournalWnd : public CWnd {
public:
  explicit TJournalWnd(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
  std::vector<std::string>& journal;
  std::string name;
  unsigned swallow = 0; // the press this window swallows in its pre-translation
  void Note(const std::string& what, unsigned flags, CPoint p) {
    journal.push_back(name + " " + what + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," +
                      std::to_string(p.y));
  }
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
    ASSERT_TRUE(top.CreatePopup("top", CRect(0, 0, 300, 200)));
    ASSERT_TRUE(left.Create(&top, 1, CRect(0, 0, 100, 100)));
    ASSERT_TRUE(right.Create(&top, 2, CRect(150, 50, 250, 150)));
    top.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.GetWidget()));
  }
  void TearDown() override {
    CWnd::ReleaseCapture();
    TUiTest::TearDown();
  }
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
  EXPECT_EQ(journal, (std::vector<std::string>{"left " + pre + " own " + flags + " 10,20",
                                               "top " + pre + " child " + flags + " 10,20",
                                               "left mdown " + flags + " 10,20",
                                               "left mup " + std::to_string(MK_SHIFT) + " 10,20"}));

  // A parent that swallows the press keeps it from the handler.
  journal.clear();
  top.swallow = WM_LBUTTONDOWN;
  QTest::mousePress(left.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(left.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal.back(), "left lup 0 5,5") << "only the press was swallowed";
}

TEST_F(MouseRoutingTest, TheWindowHoldingTheCaptureGetsTheMouse) {
  right.SetCapture();
  QTest::mousePress(left.GetWidget(), Qt::MiddleButton, {}, QPoint(10, 20));
  QTest::mouseRelease(left.GetWidget(), Qt::MiddleButton, {}, QPoint(10, 20));
  ASSERT_FALSE(journal.empty());
  // In the capture's own coordinates: (10, 20) of the left window is (-140, -30) of the right one.
  EXPECT_EQ(journal.back(), "right mup 0 -140,-30");
  for (const std::string& line : journal)
    EXPECT_EQ(line.rfind("left", 0), std::string::npos) << line;

  journal.clear();
  CWnd::ReleaseCapture();
  QTest::mousePress(left.GetWidget(), Qt::LeftButton, {}, QPoint(10, 20));
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(), "left ldown " + std::to_string(MK_LBUTTON) + " 10,20");
  // Let go, or the next test's presses come with the left button still held.
  QTest::mouseRelease(left.GetWidget(), Qt::LeftButton, {}, QPoint(10, 20));
}
