// The middle-button panner of the editing window: when it starts and in which
// mode, how fast and which way it scrolls, sticky panning, what ending undoes,
// and the marker composed into the window's picture.
#include "EditorDemoData.h"

#include "Editor/MapEditWnd.h"
#include "Editor/PannerCtrl.h"
#include "foundation/gdi/DIBSection.h"
#include "model/GameMap.h"
#include "model/PlainObjects.h"
#include "platform/core/TickCount.h"
#include "QuietController.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

using TPanRecorder = TQuietController;

// Window sizes at 8 pixels a tile on a 36-tile (288-pixel) map.
constexpr CSize ScrollsBoth(200, 200);
// At 288 pixels the map is larger than 200 and smaller than 420, so the side given as 200 is the
// axis that can scroll. Here that is the width, in the next constant the height.
constexpr CSize ScrollsHorizontally(200, 420);
constexpr CSize ScrollsVertically(420, 200);
constexpr CSize FitsTheMap(420, 420);

} // namespace

// Holds the window under test with its parent, its controller and two maps. Tests reach the panner
// through the window, and most of them hand it times and positions directly, so pace and timeouts
// are checked without sleeping.
class PannerTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    // The factory is set before the maps are made and unset in TearDown after they are gone, so it
    // covers their whole life.
    TGameMap::SetObjectFactory(&factory);
    map = std::make_unique<TGameMap>(nullptr, 2, 0, false);
    bigMap = std::make_unique<TGameMap>(nullptr, 2, 3, false);
    parent = std::make_unique<CWnd>();
    ASSERT_TRUE(parent->CreatePopup("map", CRect(0, 0, 800, 600)));
    parent->ShowWindow(SW_SHOW);
    // The tests check visibility and focus and send simulated mouse events, so the parent has to
    // be really on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent->GetWidget()));
    MakeWnd(ScrollsBoth);
  }
  // The order matters: the window was given raw pointers to its parent and to a map, so it goes
  // before them. The factory is a member of this fixture and must be unset before the fixture
  // dies.
  void TearDown() override {
    wnd.reset();
    parent.reset();
    map.reset();
    bigMap.reset();
    TGameMap::SetObjectFactory(nullptr);
    TEditorTest::TearDown();
  }
  // Replaces the window by a new one of the given size, showing the small map when `shown` is
  // null. A test may call it repeatedly, and each call starts with an inactive panner and a fresh
  // origin.
  void MakeWnd(CSize size, const TGameMap* shown = nullptr) {
    // Cleared before the old window is destroyed, so the controller does not keep a pointer to a
    // dead window.
    recorder.wnd = nullptr;
    wnd.reset();
    wnd = std::make_unique<TMapEditWnd>(parent.get(), &recorder, shown ? shown : map.get(), 0, 2, false, false);
    recorder.wnd = wnd.get();
    wnd->MoveWindow(CRect(0, 0, size.cx, size.cy));
    const CRect client = wnd->GetClientRect();
    // Passes the client size on directly, so the result does not depend on when the platform
    // reports the new size.
    wnd->OnSize(client.Width(), client.Height());
  }
  TPannerCtrl& Panner() { return wnd->GetPanner(); }
  // What the platform does with a middle press: the pre-translation first, then the handler.
  void MiddleDown(unsigned flags, CPoint p, std::uint32_t time) {
    // The time travels in the message and becomes the moment panning started. Tests choose it
    // freely, even in the past.
    const MSG msg{wnd.get(), WM_MBUTTONDOWN, flags, p, time};
    if (!wnd->PreTranslateMessage(msg))
      wnd->OnMButtonDown(flags, p);
  }
  // Starts panning at the middle of the window; the marker's own coordinates follow.
  void StartAt(std::uint32_t time) {
    MiddleDown(MK_MBUTTON, CPoint(80, 80), time);
    // A fatal assertion in a helper leaves just the helper, so the calling test still runs on
    // after a failure here.
    ASSERT_NE(Panner().GetMode(), TPannerCtrl::Inactive);
  }
  // The centre in the marker's own coordinates, which Track, Tick and the button handlers take:
  // (14, 14) for the 28-pixel square.
  CPoint Centre() {
    const CRect r = Panner().GetPlacement();
    return CPoint(r.Width() / 2, r.Height() / 2);
  }
  void End() {
    // Losing the mouse ends panning, so releasing the capture is enough. The check makes the call
    // harmless when nothing holds the mouse.
    if (CWnd::GetCapture())
      CWnd::ReleaseCapture();
  }

  // Members are destroyed in reverse order, so the factory outlives the maps, and the controller
  // outlives the window that was given its address.
  TPlainObjectFactory factory;
  std::unique_ptr<TGameMap> map;
  std::unique_ptr<TGameMap> bigMap; // room to scroll far
  TPanRecorder recorder;
  std::unique_ptr<CWnd> parent;
  std::unique_ptr<TMapEditWnd> wnd;
};

// The mode follows from which sides of the window are smaller than the map. A further button or a
// modifier key in the flags keeps the panner off even where both axes could scroll.
TEST_F(PannerTest, APlainMiddleClickStartsInTheModeOfTheScrollableAxes) {
  struct TCase {
    const char* name;
    CSize window;
    unsigned flags;
    TPannerCtrl::TMode mode;
    unsigned cursor;
  };
  const TCase cases[] = {
      {"both axes", ScrollsBoth, MK_MBUTTON, TPannerCtrl::Both, TPannerCtrl::CursorBoth},
      {"only across", ScrollsHorizontally, MK_MBUTTON, TPannerCtrl::Horizontal, TPannerCtrl::CursorHorizontal},
      {"only down", ScrollsVertically, MK_MBUTTON, TPannerCtrl::Vertical, TPannerCtrl::CursorVertical},
      {"the map fits", FitsTheMap, MK_MBUTTON, TPannerCtrl::Inactive, 0},
      {"with Ctrl", ScrollsBoth, MK_MBUTTON | MK_CONTROL, TPannerCtrl::Inactive, 0},
      {"with Shift", ScrollsBoth, MK_MBUTTON | MK_SHIFT, TPannerCtrl::Inactive, 0},
      {"with the left button", ScrollsBoth, MK_MBUTTON | MK_LBUTTON, TPannerCtrl::Inactive, 0},
      {"with the right button", ScrollsBoth, MK_MBUTTON | MK_RBUTTON, TPannerCtrl::Inactive, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWnd(c.window);
    MiddleDown(c.flags, CPoint(60, 70), 1000);
    EXPECT_EQ(Panner().GetMode(), c.mode);
    EXPECT_EQ(Panner().GetCursorId(), c.cursor);
    // A refused press must leave no trace: neither a visible marker nor a captured mouse.
    if (c.mode == TPannerCtrl::Inactive) {
      EXPECT_FALSE(Panner().IsWindowVisible());
      EXPECT_EQ(CWnd::GetCapture(), nullptr);
      continue;
    }
    // The marker stands centred on the click, shown, with the mouse and its timer.
    EXPECT_EQ(Panner().GetPlacement(), CRect(60 - 14, 70 - 14, 60 + 14, 70 + 14));
    EXPECT_TRUE(Panner().IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), &Panner());
    EXPECT_TRUE(Panner().HasTimer(TPannerCtrl::TimerId));
    // A second press while panning changes nothing.
    MiddleDown(MK_MBUTTON, CPoint(150, 150), 1010);
    // Had the second press been accepted, the marker would have moved to 150 - 14 = 136; it has to
    // stay at 46.
    EXPECT_EQ(Panner().GetPlacement().left, 60 - 14);
    End();
    EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Inactive);
  }
}

// Sends real Qt mouse events, so the routing is tested too: the press through pre-translation, the
// release to whichever window holds the mouse.
TEST_F(PannerTest, TheMiddleButtonReachesThePannerThroughThePlatform) {
  const QPoint click(90, 100);
  QTest::mousePress(wnd->GetWidget(), Qt::MiddleButton, Qt::ControlModifier, click);
  EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Inactive) << "Ctrl keeps the panner off";
  QTest::mouseRelease(wnd->GetWidget(), Qt::MiddleButton, Qt::ControlModifier, click);

  QTest::mousePress(wnd->GetWidget(), Qt::MiddleButton, Qt::NoModifier, click);
  ASSERT_EQ(Panner().GetMode(), TPannerCtrl::Both);
  EXPECT_EQ(Panner().GetPlacement(), CRect(90 - 14, 100 - 14, 90 + 14, 100 + 14));
  // The release goes to the panner, which holds the mouse: at once and on the
  // marker, so panning goes on without the button.
  QTest::mouseRelease(wnd->GetWidget(), Qt::MiddleButton, Qt::NoModifier, click);
  EXPECT_TRUE(Panner().IsSticky());
  EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Both);
  // The next button release ends it.
  QTest::mouseClick(wnd->GetWidget(), Qt::LeftButton, Qt::NoModifier, click);
  EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Inactive);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// Track stands for a mouse move and Tick for the timer, both with an explicit time. The number of
// steps follows from the time passed and the distance from the marker, so each pace can be checked
// exactly.
TEST_F(PannerTest, TrackingScrollsTowardsTheMouseFasterFartherAway) {
  MakeWnd(ScrollsBoth, bigMap.get());
  // Starting away from the map's edges leaves room to scroll in every direction, left and up
  // included.
  wnd->SetOrigin(CPoint(10, 10));
  StartAt(1000);
  const CPoint c = Centre();
  const int w = Panner().GetPlacement().Width();

  // 100 pixels right of the square: one step per 144 ms, the first one at once.
  Panner().Track(CPoint(w - 1 + 100, c.y), 1000);
  EXPECT_EQ(Panner().GetCursorId(), TPannerCtrl::CursorRight);
  EXPECT_EQ(wnd->GetOrigin(), CPoint(10, 10)) << "the move alone steps nothing yet";
  Panner().Tick(CPoint(w - 1 + 100, c.y), 1050, true);
  EXPECT_EQ(wnd->GetOrigin(), CPoint(11, 10));
  Panner().Tick(CPoint(w - 1 + 100, c.y), 1100, true);
  EXPECT_EQ(wnd->GetOrigin(), CPoint(11, 10));
  // The first step is due at once and the second 144 ms after the start, at 1144. The ticks at
  // 1050 and 1100 therefore share one step, and the tick at 1150 makes the second.
  Panner().Tick(CPoint(w - 1 + 100, c.y), 1150, true);
  EXPECT_EQ(wnd->GetOrigin(), CPoint(12, 10));

  // Each direction scrolls its way; the cursor shows it.
  struct TCase {
    CPoint offset;
    CPoint step;
    unsigned cursor;
  };
  const TCase cases[] = {
      {{0, 0}, {0, 0}, TPannerCtrl::CursorBoth},
      {{-60, 0}, {-1, 0}, TPannerCtrl::CursorLeft},
      {{0, -60}, {0, -1}, TPannerCtrl::CursorUp},
      {{0, 60}, {0, 1}, TPannerCtrl::CursorDown},
      {{60, -60}, {1, -1}, TPannerCtrl::CursorUpRight},
      {{-60, -60}, {-1, -1}, TPannerCtrl::CursorUpLeft},
      {{60, 60}, {1, 1}, TPannerCtrl::CursorDownRight},
      {{-60, 60}, {-1, 1}, TPannerCtrl::CursorDownLeft},
  };
  // The clock runs on through all the cases below, since the panner counts steps by elapsed time
  // and must not see it go back.
  std::uint32_t now = 2000;
  for (const TCase& t : cases) {
    wnd->SetOrigin(CPoint(10, 10));
    const CPoint at(c.x + t.offset.x, c.y + t.offset.y);
    Panner().Track(at, now);
    // At this distance a step takes longer than 50 ms, so just the immediate first step shows and
    // the origin moves by one tile at most on each axis.
    Panner().Tick(at, now + 50, true);
    now += 1000;
    EXPECT_EQ(Panner().GetCursorId(), t.cursor) << t.offset.x << "," << t.offset.y;
    EXPECT_EQ(wnd->GetOrigin(), CPoint(10 + t.step.x, 10 + t.step.y)) << t.offset.x << "," << t.offset.y;
    Panner().Track(c, now); // back on the marker before the next case
  }

  // Farther out, more tiles in the same time.
  auto tilesIn = [&](int beyond) {
    // With the origin at column 0, the column reached in the end is the number of steps made.
    wnd->SetOrigin(CPoint(0, 10));
    const CPoint at(w - 1 + beyond, c.y);
    Panner().Track(at, now);
    for (int t = 50; t <= 500; t += 50)
      Panner().Tick(at, now + static_cast<std::uint32_t>(t), true);
    now += 1000;
    Panner().Track(c, now);
    return wnd->GetOrigin().x;
  };
  const int near = tilesIn(40), middle = tilesIn(120), far = tilesIn(250);
  EXPECT_LT(near, middle);
  EXPECT_LT(middle, far);
  // The whole division gives 16 steps in 500 ms, and the immediate first one makes 17.
  EXPECT_EQ(far, 1 + 500 / 30) << "at the fastest, a step every 30 ms";

  // Moved farther out between two ticks, the mouse scrolls at once by the steps the
  // faster pace has already made due; moved closer, it waits for the next tick.
  wnd->SetOrigin(CPoint(0, 10));
  Panner().Track(CPoint(w - 1 + 40, c.y), now);
  Panner().Tick(CPoint(w - 1 + 40, c.y), now + 100, true);
  const int afterTick = wnd->GetOrigin().x;
  // The first move of this test stepped nothing because no time had passed since the start. Here
  // 150 ms have, and at 30 ms a step more tiles are due than the slow pace has scrolled.
  Panner().Track(CPoint(w - 1 + 250, c.y), now + 150);
  const int afterMove = wnd->GetOrigin().x;
  EXPECT_GT(afterMove, afterTick);
  Panner().Track(CPoint(w - 1 + 40, c.y), now + 160);
  EXPECT_EQ(wnd->GetOrigin().x, afterMove);
}

// With a map that fits in height, the vertical part of the mouse's position must affect neither
// the origin nor the cursor.
TEST_F(PannerTest, TheModeLimitsTheAxis) {
  MakeWnd(ScrollsHorizontally);
  wnd->SetOrigin(CPoint(10, 0));
  StartAt(1000);
  ASSERT_EQ(Panner().GetMode(), TPannerCtrl::Horizontal);
  const CPoint c = Centre();
  // Below and to the right: only across.
  const CPoint at(c.x + 200, c.y + 200);
  Panner().Track(at, 1000);
  // The same position in the mode for both axes would give the down-right cursor.
  EXPECT_EQ(Panner().GetCursorId(), TPannerCtrl::CursorRight);
  Panner().Tick(at, 1100, true);
  EXPECT_GT(wnd->GetOrigin().x, 10);
  EXPECT_EQ(wnd->GetOrigin().y, 0);
  // Straight below: the neutral cursor and no scrolling.
  const CPoint below(c.x, c.y + 200);
  const CPoint origin = wnd->GetOrigin();
  Panner().Track(below, 1200);
  Panner().Tick(below, 1300, true);
  // The neutral cursor is that of the mode, not the one for both axes.
  EXPECT_EQ(Panner().GetCursorId(), TPannerCtrl::CursorHorizontal);
  EXPECT_EQ(wnd->GetOrigin(), origin);
}

TEST_F(PannerTest, AQuickReleaseOnTheMarkerTurnsStickyAndTheNextReleaseEnds) {
  // A release counts as on the marker within a box of the double-click size around its centre.
  // Half that size away is still inside, as the sticky cases below use, and the full size away is
  // outside.
  const CSize square = GetDoubleClickSize();
  // Not sticky: a slow release, a release off the marker, or letting go of the
  // button before the next tick ends it; a left or right release does not.
  StartAt(GetTickCount() - 4 * GetDoubleClickTime());
  Panner().OnMButtonUp(0, Centre());
  EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Inactive) << "a slow release";
  StartAt(GetTickCount());
  Panner().OnMButtonUp(0, CPoint(Centre().x + square.cx, Centre().y));
  EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Inactive) << "a release off the marker";
  StartAt(GetTickCount());
  Panner().OnLButtonUp(0, Centre());
  Panner().OnKeyUp(VK_SHIFT, 1, 0);
  EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Both) << "other releases while the middle button is held";
  // The last argument tells whether the middle button is still down. Before panning is sticky, a
  // tick without the button ends it, which covers a release the panner did not receive.
  Panner().Tick(Centre(), GetTickCount(), false);
  EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Inactive) << "the button let go";

  // Sticky: the timer goes on without the button; then any release, key or wheel ends.
  struct TCase {
    const char* name;
    void (*end)(TPannerCtrl&);
  };
  // The middle release lands on the marker's centre, where a first quick release would turn
  // panning sticky. Being sticky already, it ends instead.
  const TCase cases[] = {
      {"left", [](TPannerCtrl& p) { p.OnLButtonUp(0, CPoint()); }},
      {"right", [](TPannerCtrl& p) { p.OnRButtonUp(0, CPoint()); }},
      {"middle", [](TPannerCtrl& p) { p.OnMButtonUp(0, CPoint(14, 14)); }},
      {"key", [](TPannerCtrl& p) { p.OnKeyUp(VK_ESCAPE, 1, 0); }},
      {"wheel", [](TPannerCtrl& p) { p.OnMouseWheel(0, 120, CPoint()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t now = GetTickCount();
    StartAt(now);
    Panner().OnMButtonUp(0, CPoint(Centre().x + square.cx / 2, Centre().y - square.cy / 2));
    ASSERT_TRUE(Panner().IsSticky());
    // The same tick without the button that ended panning above must leave it running now.
    Panner().Tick(CPoint(Centre().x + 100, Centre().y), now + 50, false);
    EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Both);
    c.end(Panner());
    EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Inactive);
    EXPECT_FALSE(Panner().IsSticky());
  }
}

TEST_F(PannerTest, EndingGivesTheFocusBackHidesThePannerAndStopsItsTimer) {
  CWnd other;
  ASSERT_TRUE(other.Create(parent.get(), 0, CRect(500, 0, 600, 100), WS_VISIBLE));
  // Keyboard focus takes effect in an active window, so the parent is activated before the focus
  // is set.
  parent->GetWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(parent->GetWidget()));
  other.SetFocus();
  ASSERT_EQ(CWnd::GetFocus(), &other);

  StartAt(GetTickCount());
  // Holding the focus is what brings key releases to the panner, one of the ways to end sticky
  // panning.
  EXPECT_EQ(CWnd::GetFocus(), &Panner());
  EXPECT_TRUE(Panner().IsWindowVisible());
  EXPECT_TRUE(Panner().HasTimer(TPannerCtrl::TimerId));

  // Another window taking the mouse ends it too.
  other.SetCapture();
  EXPECT_EQ(Panner().GetMode(), TPannerCtrl::Inactive);
  // `other` took just the mouse here, so the focus can have come back only from the panner, which
  // returns it to the window that had it before.
  EXPECT_EQ(CWnd::GetFocus(), &other);
  EXPECT_FALSE(Panner().IsWindowVisible());
  EXPECT_FALSE(Panner().HasTimer(TPannerCtrl::TimerId));
  // The capture is shared by all windows, so it is let go before `other` is destroyed.
  CWnd::ReleaseCapture();
}

// No timer handler is called by hand: the press itself has to notice that the mouse has gone and
// stop timer 3.
TEST_F(PannerTest, TheMiddlePressRunsTheBrushFrameCheckAtOnce) {
  wnd->SetBrushMode(1, 1);
  wnd->OnMouseMove(0, CPoint(40, 40));
  ASSERT_TRUE(wnd->HasTimer(3));
  // Ctrl keeps the panner off, and the mouse is still the window's to show the frame.
  MiddleDown(MK_MBUTTON | MK_CONTROL, CPoint(40, 40), 1000);
  MiddleDown(MK_MBUTTON, CPoint(40, 40), 1000);
  ASSERT_EQ(CWnd::GetCapture(), &Panner());
  EXPECT_FALSE(wnd->HasTimer(3)) << "the panner holds the mouse: the brush frame goes";
}

// Covers two ways of losing the mouse: to the panner, where the press updates the window at once,
// and to an unrelated window, which is noticed at the next run of timer 2.
TEST_F(PannerTest, TheCursorTileGoesWhenAnotherWindowTakesTheMouse) {
  const int size = wnd->GetMapSize();
  wnd->OnMouseMove(0, CPoint(40, 40));
  ASSERT_TRUE(wnd->HasTimer(2)) << "a move inside starts tracking";
  // 40 pixels at 8 a tile is tile 5, with the origin at 0.
  EXPECT_EQ(wnd->GetCursorTile(), CPoint(5, 5));
  MiddleDown(MK_MBUTTON, CPoint(40, 40), 1000);
  ASSERT_EQ(CWnd::GetCapture(), &Panner());
  EXPECT_FALSE(wnd->HasTimer(2));
  // Tiles run from 0 to size - 1, so (size, size) lies outside the map and stands for no tile.
  EXPECT_EQ(wnd->GetCursorTile(), CPoint(size, size)) << "no tile is under the cursor while the panner has it";
  CWnd::ReleaseCapture();

  CWnd other;
  ASSERT_TRUE(other.CreatePopup("other", CRect(0, 0, 10, 10)));
  wnd->OnMouseMove(0, CPoint(40, 40));
  ASSERT_TRUE(wnd->HasTimer(2));
  other.SetCapture();
  // Runs the timer's handler directly instead of waiting for it to fire.
  wnd->OnTimer(2);
  EXPECT_FALSE(wnd->HasTimer(2));
  EXPECT_EQ(wnd->GetCursorTile(), CPoint(size, size));
  CWnd::ReleaseCapture();
}

TEST(PannerResourcesTest, MarkersAreSquaresWithAClearCornerAndUnknownIdsFail) {
  for (unsigned id : {TPannerCtrl::MarkerBoth, TPannerCtrl::MarkerHorizontal, TPannerCtrl::MarkerVertical}) {
    CBitmap marker;
    ASSERT_TRUE(TPannerCtrl::LoadMarker(id, marker)) << id;
    EXPECT_EQ(marker.GetWidth(), 28);
    EXPECT_EQ(marker.GetHeight(), 28);
    // The pitch counts bytes, so the step to the middle row is made on the byte pointer before it
    // is read as 16-bit pixels.
    const auto* row = reinterpret_cast<const std::uint16_t*>(marker.GetBits() + 14 * marker.GetPitch());
    EXPECT_EQ(row[14], 0) << "a dark centre";
    EXPECT_NE(row[0], 0) << "the key colour in the corner";
  }
  CBitmap none;
  EXPECT_FALSE(TPannerCtrl::LoadMarker(215, none));
  EXPECT_FALSE(TPannerCtrl::LoadMarker(219, none));
}

class PannerPaintTest : public TDemoDataTest {};

// Compares the window painted before, during and after panning. The marker may appear in the
// painted output but not in the window's stored picture, so the map can return once panning ends.
TEST_F(PannerPaintTest, TheMarkerIsComposedIntoThePaintAndTheCleanMapKept) {
  TGameMap shown(nullptr, 2, 0, false);
  TMapLevel& level = shown.GetMutableLevel(0);
  // One terrain everywhere gives the marker an even background.
  for (int y = 0; y < level.GetSize(); ++y)
    for (int x = 0; x < level.GetSize(); ++x)
      level.GetMutableTile(x, y).SetTerrain(8);
  TPanRecorder recorder;
  CWnd parent;
  ASSERT_TRUE(parent.CreatePopup("map", CRect(0, 0, 400, 400)));
  TMapEditWnd wnd(&parent, &recorder, &shown, 0, 2, false, false);
  recorder.wnd = &wnd;
  wnd.MoveWindow(CRect(0, 0, 200, 200));
  wnd.OnSize(wnd.GetClientRect().Width(), wnd.GetClientRect().Height());

  // Paints the whole client area into an image of its own, so several paintings can be compared.
  // The painter is ended before the image is returned, as it must not outlive its work on it.
  auto paint = [&] {
    const CRect client = wnd.GetClientRect();
    QImage target(client.Width(), client.Height(), QImage::Format_RGB32);
    QPainter painter(&target);
    CPaintDC dc(painter, client);
    wnd.OnPaint(dc);
    painter.end();
    return target;
  };
  const QImage before = paint();
  const CPoint at(90, 80);
  const QRgb map = before.pixel(at.x, at.y);
  const std::uint16_t clean = wnd.GetPicture().GetRow(at.y)[at.x];

  const MSG msg{&wnd, WM_MBUTTONDOWN, MK_MBUTTON, at, 1000};
  wnd.PreTranslateMessage(msg);
  ASSERT_EQ(wnd.GetPanner().GetMode(), TPannerCtrl::Both);
  const QImage during = paint();
  EXPECT_EQ(during.pixel(at.x, at.y), qRgb(0, 0, 0)) << "the marker's dark centre";
  EXPECT_EQ(during.pixel(at.x + 5, at.y + 5), qRgb(255, 255, 255)) << "its white ground";
  // (76, 66) is the first pixel of the marker's square. Its key colour is left out when the marker
  // is composed, so the map shows through.
  EXPECT_EQ(during.pixel(at.x - 14, at.y - 14), before.pixel(at.x - 14, at.y - 14))
      << "the corner of its square shows the map";
  // 40 pixels from the centre is well past the marker's half width of 14.
  EXPECT_EQ(during.pixel(at.x + 40, at.y), before.pixel(at.x + 40, at.y)) << "beside it the map";
  EXPECT_EQ(wnd.GetPicture().GetRow(at.y)[at.x], clean) << "the picture keeps the clean map";

  CWnd::ReleaseCapture();
  EXPECT_EQ(paint().pixel(at.x, at.y), map);
}
