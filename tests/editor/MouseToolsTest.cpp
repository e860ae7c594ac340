// The editing window's mouse tools: the brush under the cursor, press and hold
// to drag, drops inside and outside the visible tiles, rectangle strokes and the
// auto-scroll's timing.
#include "EditorTest.h"

#include "Editor/MapEditWnd.h"
#include "model/GameMap.h"
#include "model/ObjectType.h"
#include "model/PlainObjects.h"
#include "QuietController.h"

#include <QWidget>

namespace {

class TToolRecorder : public TQuietController {
public:
  std::vector<std::string> calls;
  CPoint placedAt{-1, -1};
  TGameMap::TObjectPtr held;
  void PickUpObject(TMapViewingWnd*, int index) override { Lift("pick", index); }
  void CopyObjectForDrag(TMapViewingWnd*, int index) override { Lift("copy", index); }
  void PlaceObject(TMapViewingWnd*, const TGameObject*, int x, int y) override {
    calls.push_back("place");
    placedAt = CPoint(x, y);
  }
  void CancelDrag(TMapViewingWnd*, const TGameObject*) override { calls.push_back("cancel"); }
  void BeginToolStroke(TMapViewingWnd*, const CRect&) override { calls.push_back("begin"); }
  void EndToolStroke(TMapViewingWnd*) override { calls.push_back("end"); }
  void ContinueToolStroke(TMapViewingWnd*, const CRect&) override { calls.push_back("continue"); }
  void BeginRectangleStroke(TMapViewingWnd*, const CRect&) override { calls.push_back("rect"); }
  void ApplyToolOnce(TMapViewingWnd*, const CRect&) override { calls.push_back("once"); }

private:
  void Lift(const char* what, int index) {
    calls.push_back(what);
    held = wnd->GetMap()->GetLevel(0).GetObject(index)->Clone();
    wnd->BeginDrag(held.get());
  }
};

} // namespace

class MouseToolsTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    TGameMap::SetObjectFactory(&factory);
    map = std::make_unique<TGameMap>(nullptr, 2, 1, false);
    // One blocking tile.
    SetObjectShapeSource([](const std::string&, std::string& bytes) {
      bytes.assign(14, '\0');
      bytes[0] = bytes[1] = 1;
      const TTileMask covered = TTileMask(1) << TObjectType::BitNumber(0, 0);
      for (int i = 0; i < 6; ++i)
        bytes[2 + static_cast<std::size_t>(i)] = static_cast<char>(covered >> (8 * i));
      return true;
    });
    ResetDefNameTable();
    type.SetDefName("mouse-tools-rock");
    type.SetPassability(AllTilesMask & ~(TTileMask(1) << TObjectType::BitNumber(0, 0)));
    type.SetTerrains(0x3ff);
    type.SetEditorTerrains(0x3ff);
    parent = std::make_unique<CWnd>();
    ASSERT_TRUE(parent->CreatePopup("map", CRect(0, 0, 800, 600)));
    wnd = std::make_unique<TMapEditWnd>(parent.get(), &recorder, map.get(), 0, 0, false, false);
    recorder.wnd = wnd.get();
    wnd->MoveWindow(CRect(0, 0, 330, 250));
    const CRect client = wnd->GetClientRect();
    wnd->OnSize(client.Width(), client.Height());
  }
  void TearDown() override {
    wnd.reset();
    parent.reset();
    recorder.held.reset();
    map.reset();
    TGameMap::SetObjectFactory(nullptr);
    SetObjectShapeSource(nullptr);
    ResetDefNameTable();
    TEditorTest::TearDown();
  }
  CPoint Middle(int x, int y) const {
    const int s = wnd->GetTileSize();
    return CPoint((x - wnd->GetOrigin().x) * s + s / 2, (y - wnd->GetOrigin().y) * s + s / 2);
  }

  TPlainObjectFactory factory;
  std::unique_ptr<TGameMap> map;
  TObjectType type;
  TToolRecorder recorder;
  std::unique_ptr<CWnd> parent;
  std::unique_ptr<TMapEditWnd> wnd;
};

TEST_F(MouseToolsTest, BrushStaysWithinTheVisibleTilesWhileSmallerThanThem) {
  const CRect visible = wnd->VisibleTiles();
  wnd->SetBrushMode(4, 4);
  EXPECT_EQ(wnd->BrushTileOf(CPoint(-100, -100)), CPoint(visible.left, visible.top));
  EXPECT_EQ(wnd->BrushTileOf(CPoint(5000, 5000)), CPoint(visible.right - 4, visible.bottom - 4));
  // The cursor sits at the brush's centre.
  EXPECT_EQ(wnd->BrushTileOf(Middle(5, 5)), CPoint(4, 4));
  // A brush wider than the visible range is only kept on the map.
  wnd->SetBrushMode(visible.Width() + 2, 2);
  const CPoint tile = wnd->BrushTileOf(CPoint(5000, 5000));
  EXPECT_EQ(tile.x, map->GetSize() - (visible.Width() + 2));
  EXPECT_EQ(tile.y, visible.bottom - 2);

  // A stroke reports its rectangles, the brush tile and its size.
  wnd->SetBrushMode(2, 2);
  wnd->OnLButtonDown(MK_LBUTTON, Middle(3, 3));
  wnd->OnMouseMove(MK_LBUTTON, Middle(3, 3));
  wnd->OnMouseMove(MK_LBUTTON, Middle(6, 3));
  wnd->OnLButtonUp(0, Middle(6, 3));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "continue", "end"}));
}

TEST_F(MouseToolsTest, PressAndHoldDragsAndDropsOutsideTheVisibleTilesCancel) {
  const int index = map->AddObject(false, map->CreateObject(type, -1), 3, 3).index;
  ASSERT_NE(index, 0);
  // A press released before the double-click time only selects.
  wnd->OnLButtonDown(MK_LBUTTON, Middle(3, 3));
  EXPECT_TRUE(wnd->IsPressPending());
  wnd->OnLButtonUp(0, Middle(3, 3));
  EXPECT_EQ(wnd->GetSelection(), index);
  EXPECT_TRUE(recorder.calls.empty());

  // Holding still until the time has passed picks the object up; with Ctrl a copy.
  struct TCase {
    unsigned flags;
    const char* expected;
  };
  for (const TCase& c : {TCase{MK_LBUTTON, "pick"}, TCase{MK_LBUTTON | MK_CONTROL, "copy"}}) {
    recorder.calls.clear();
    wnd->OnLButtonDown(c.flags, Middle(3, 3));
    wnd->OnTimer(4);
    ASSERT_EQ(recorder.calls, std::vector<std::string>{c.expected});
    ASSERT_NE(wnd->GetDraggedObject(), nullptr);
    wnd->OnMouseMove(MK_LBUTTON, Middle(6, 5));
    EXPECT_EQ(wnd->GetDragTile(), CPoint(6, 5));
    wnd->OnLButtonUp(0, Middle(6, 5));
    EXPECT_EQ(recorder.calls.back(), "place");
    EXPECT_EQ(recorder.placedAt, CPoint(6, 5));
    EXPECT_EQ(wnd->GetDraggedObject(), nullptr);
  }

  // Moving beyond the double-click square starts the drag at once; released
  // wholly outside the visible tiles it is cancelled.
  recorder.calls.clear();
  wnd->OnLButtonDown(MK_LBUTTON, Middle(3, 3));
  wnd->OnMouseMove(MK_LBUTTON, CPoint(Middle(3, 3).x + TMapEditWnd::DoubleClickWidth, Middle(3, 3).y));
  ASSERT_EQ(recorder.calls, std::vector<std::string>{"pick"});
  wnd->OnMouseMove(MK_LBUTTON, CPoint(-200, -200));
  wnd->OnLButtonUp(0, CPoint(-200, -200));
  EXPECT_EQ(recorder.calls.back(), "cancel");
}

// While an object is dragged the cursor tells whether the map takes it there: the
// "no" cursor over a terrain its type refuses, the drop cursor on ground it takes and
// outside the visible tiles (a drop there is cancelled, not refused), the arrow after.
TEST_F(MouseToolsTest, TheDragCursorShowsWhereTheMapRefusesTheObject) {
  TObjectType notOnSand = type;
  notOnSand.SetTerrains(0x3ff & ~(1 << 2));
  map->GetMutableLevel(0).GetMutableTile(3, 3).SetTerrain(2);
  TGameMap::TObjectPtr held = map->CreateObject(notOnSand, -1);
  ASSERT_TRUE(held);
  auto shape = [this] { return wnd->GetWidget()->cursor().shape(); };
  wnd->BeginDrag(held.get());
  wnd->OnMouseMove(MK_LBUTTON, Middle(6, 5));
  ASSERT_EQ(wnd->GetDragTile(), CPoint(6, 5));
  ASSERT_TRUE(map->CanPlaceObject(false, *held, 6, 5));
  const Qt::CursorShape taken = shape();
  EXPECT_NE(taken, Qt::ForbiddenCursor);
  wnd->OnMouseMove(MK_LBUTTON, Middle(3, 3));
  ASSERT_EQ(wnd->GetDragTile(), CPoint(3, 3));
  ASSERT_FALSE(map->CanPlaceObject(false, *held, 3, 3));
  EXPECT_EQ(shape(), Qt::ForbiddenCursor);
  wnd->OnMouseMove(MK_LBUTTON, CPoint(-200, -200));
  EXPECT_EQ(shape(), taken);
  wnd->OnLButtonUp(0, CPoint(-200, -200));
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"cancel"});
  EXPECT_EQ(shape(), Qt::ArrowCursor);
}

TEST_F(MouseToolsTest, RectanglePressOutsideTheMapDoesNothing) {
  wnd->SetRectangleMode();
  wnd->SetOrigin(CPoint(0, 0));
  wnd->OnLButtonDown(MK_LBUTTON, CPoint(-5, -5));
  EXPECT_TRUE(recorder.calls.empty());
  wnd->OnLButtonDown(MK_LBUTTON, Middle(2, 2));
  wnd->OnMouseMove(MK_LBUTTON, CPoint(5000, 5000));
  wnd->OnLButtonUp(0, CPoint(5000, 5000));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"rect", "once"}));

  // A map smaller than the window: presses right of it, below it and beyond both.
  TGameMap small(nullptr, 2, 0, false);
  wnd->SetMap(&small, 0);
  wnd->SetZoom(2);
  wnd->MoveWindow(CRect(0, 0, 330, 330));
  wnd->OnSize(330, 330);
  ASSERT_GT(wnd->GetClientRect().Height(), 36 * 8 + 3);
  for (CPoint p : {CPoint(36 * 8 + 3, 10), CPoint(10, 36 * 8 + 3), CPoint(36 * 8 + 3, 36 * 8 + 3)}) {
    recorder.calls.clear();
    wnd->OnLButtonDown(MK_LBUTTON, p);
    EXPECT_TRUE(recorder.calls.empty()) << p.x << "," << p.y;
  }
  wnd->SetMap(map.get(), 0);
}

TEST_F(MouseToolsTest, AutoScrollStepsFasterFurtherOutAndRestartsOnReversal) {
  EXPECT_EQ(TMapEditWnd::AutoScrollDistance(50, 16, 300), 0);
  EXPECT_EQ(TMapEditWnd::AutoScrollDistance(10, 16, 300), 10 - 16 - 32);
  EXPECT_EQ(TMapEditWnd::AutoScrollDistance(300, 16, 300), 33);

  wnd->SetOrigin(CPoint(20, 20));
  const CRect client = wnd->GetClientRect();
  wnd->StartAutoScroll(CPoint(100, 100), 1000);
  // Just beyond the right margin: one step per 1.2 s.
  const CPoint right(client.right - 16, 100);
  wnd->UpdateAutoScroll(right, 1000);
  EXPECT_EQ(wnd->GetAutoScroll().xDistance, 33);
  EXPECT_EQ(wnd->GetAutoScroll().xPeriod, 1200);
  EXPECT_EQ(wnd->GetAutoScroll().xCountdown, 0) << "the countdown starts at the time since the last tick";
  wnd->AutoScrollTick(right, 1050);
  EXPECT_EQ(wnd->GetOrigin().x, 21) << "the step that was due";
  EXPECT_EQ(wnd->GetAutoScroll().xCountdown, 1200 - 50);
  wnd->AutoScrollTick(right, 1100);
  EXPECT_EQ(wnd->GetOrigin().x, 21);

  // Far out: every 30 ms.
  const CPoint far(client.right + 300, 100);
  wnd->UpdateAutoScroll(far, 1100);
  EXPECT_EQ(wnd->GetAutoScroll().xPeriod, 30);
  // Reversing the direction restarts the countdown.
  wnd->UpdateAutoScroll(CPoint(client.left - 10, 100), 1100);
  EXPECT_LT(wnd->GetAutoScroll().xDistance, 0);
  EXPECT_EQ(wnd->GetAutoScroll().xCountdown, 0);
}
