// The map editing window (coordinates, zoom, scrolling, selection) and the map
// view's handling of what it reports (dragging, pasting, document hints).
#include "EditorTest.h"

#include "Editor/EditorIds.h"
#include "Editor/MapDoc.h"
#include "Editor/MapDrawing.h"
#include "Editor/MapView.h"
#include "Editor/ObjectClipboard.h"
#include "Editor/ObjectEditDispatch.h"
#include "Editor/TileTagLayer.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "model/Monster.h"
#include "model/PlainObjects.h"
#include "QuietController.h"

#include <filesystem>
#include <map>
#include <vector>

namespace {

class TRecordingController : public TQuietController {
public:
  std::vector<CPoint> origins;
  std::vector<CSize> extents;
  std::vector<int> selections;
  std::vector<CRect> strokes;
  void OnOriginChanged(TMapViewingWnd* w, CPoint p) override {
    origins.push_back(p);
    TQuietController::OnOriginChanged(w, p);
  }
  void OnExtentChanged(TMapViewingWnd*, CSize page) override { extents.push_back(page); }
  void OnSelectedObjectChanged(TMapViewingWnd*, int index) override { selections.push_back(index); }
  void BeginToolStroke(TMapViewingWnd*, const CRect& r) override { strokes.push_back(r); }
  void ContinueToolStroke(TMapViewingWnd*, const CRect& r) override { strokes.push_back(r); }
};

std::map<std::string, std::string> Shapes;

// A w x h block of tiles ending at the anchor, all of them blocking.
TObjectType BlockType(const std::string& def, int w, int h) {
  TTileMask covered = 0;
  for (int dx = 0; dx < w; ++dx)
    for (int dy = 0; dy < h; ++dy)
      covered |= TTileMask(1) << TObjectType::BitNumber(dx, dy);
  std::string bytes(14, '\0');
  bytes[0] = static_cast<char>(w);
  bytes[1] = static_cast<char>(h);
  for (int i = 0; i < 6; ++i)
    bytes[2 + i] = static_cast<char>(covered >> (8 * i));
  Shapes[GetShapeResourceName(def)] = bytes;
  TObjectType type;
  type.SetDefName(def);
  type.SetPassability(~covered & AllTilesMask);
  type.SetTerrains(0x3ff);
  type.SetEditorTerrains(0x3ff);
  type.SetObjectClass(0);
  return type;
}

} // namespace

class MapViewTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    LoadDemoTexts();
    TMapDoc::SetAutosaveInterval(0);
    SetObjectShapeSource([](const std::string& name, std::string& bytes) {
      auto found = Shapes.find(name);
      if (found == Shapes.end())
        return false;
      bytes = found->second;
      return true;
    });
    TGameMap::SetObjectFactory(&factory);
    doc = std::make_unique<TMapDoc>();
    doc->AddView(&view);
    if (doc->IsAutosaveOwner() && std::filesystem::exists(doc->GetAutosavePath()))
      TModalScript::PushMessageBox(IDNO);
    ASSERT_TRUE(doc->OnNewDocument());
    view.OnInitialUpdate();
    rock = BlockType("rock", 1, 1);
  }
  void TearDown() override {
    doc->RemoveView(&view);
    doc.reset();
    TGameMap::SetObjectFactory(nullptr);
    TEditorTest::TearDown();
  }
  int AddRock(int x, int y) {
    const TPlacement placed = doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(rock, -1), x, y);
    return placed.index;
  }
  // A created edit window of the client size over the document's 72-tile map.
  std::unique_ptr<TMapEditWnd> MakeWnd(int zoom, int cx = 330, int cy = 250) {
    parent = std::make_unique<CWnd>();
    EXPECT_TRUE(parent->CreatePopup("map", CRect(0, 0, 800, 600)));
    auto wnd = std::make_unique<TMapEditWnd>(parent.get(), &controller, doc->GetMap(), 0, zoom, false, false);
    controller.wnd = wnd.get();
    wnd->MoveWindow(CRect(0, 0, cx, cy));
    const CRect client = wnd->GetClientRect();
    wnd->OnSize(client.Width(), client.Height());
    return wnd;
  }

  TPlainObjectFactory factory;
  TMapView view;
  std::unique_ptr<TMapDoc> doc;
  TObjectType rock;
  TRecordingController controller;
  std::unique_ptr<CWnd> parent;
};

TEST_F(MapViewTest, TileAndPixelConversionAtEveryZoom) {
  for (int zoom = 0; zoom < 3; ++zoom) {
    SCOPED_TRACE(zoom);
    auto wnd = MakeWnd(zoom);
    const int s = 32 >> zoom;
    EXPECT_EQ(wnd->GetTileSize(), s);
    const CRect client = wnd->GetClientRect();
    EXPECT_EQ(wnd->GetPageSize(), CSize(client.Width() / s, client.Height() / s));
    wnd->SetOrigin(CPoint(3, 5));
    EXPECT_EQ(wnd->TileFromClient(CPoint(0, 0)), CPoint(3, 5));
    EXPECT_EQ(wnd->TileFromClient(CPoint(s - 1, 2 * s)), CPoint(3, 7));
    EXPECT_EQ(wnd->TileFromClient(CPoint(-1, -1)), CPoint(2, 4)) << "left of the window is the tile before";
    const CRect pixels = wnd->ClientRectOfTiles(CRect(4, 5, 6, 6));
    EXPECT_EQ(pixels.left, s);
    EXPECT_EQ(pixels.top, 0);
    EXPECT_EQ(pixels.right, 3 * s);
    EXPECT_EQ(pixels.bottom, s);
  }
}

TEST_F(MapViewTest, ZoomKeepsTheCentreAndSmallMapsShowWhole) {
  auto wnd = MakeWnd(1);
  const CSize page1 = wnd->GetPageSize();
  wnd->SetOrigin(CPoint(30, 30));
  controller.origins.clear();
  wnd->SetZoom(0);
  const CSize page0 = wnd->GetPageSize();
  const CPoint expected(30 + (page1.cx - page0.cx) / 2, 30 + (page1.cy - page0.cy) / 2);
  EXPECT_EQ(wnd->GetOrigin(), expected);
  ASSERT_FALSE(controller.extents.empty());
  EXPECT_EQ(controller.extents.back(), page0);

  // At the smallest zoom the 36-tile map fits: the page is the map and the origin 0.
  doc->SetNewMapParameters(TNewMapParameters(2, 0, false));
  ASSERT_TRUE(doc->OnNewDocument());
  auto small = MakeWnd(0, 600, 500);
  small->SetZoom(2);
  EXPECT_EQ(small->GetPageSize(), CSize(36, 36));
  EXPECT_EQ(small->GetOrigin(), CPoint(0, 0));
  EXPECT_FALSE(small->CanScrollHorz());
  EXPECT_FALSE(small->CanScrollVert());
}

TEST_F(MapViewTest, ScrollingStaysWithinTheMap) {
  auto wnd = MakeWnd(0);
  const CSize page = wnd->GetPageSize();
  const int size = doc->GetMap()->GetSize();
  wnd->OnHScroll(SB_BOTTOM, 0);
  EXPECT_EQ(wnd->GetOrigin().x, size - page.cx);
  controller.origins.clear();
  wnd->OnHScroll(SB_LINEDOWN, 0);
  wnd->OnHScroll(SB_PAGEDOWN, 0);
  EXPECT_TRUE(controller.origins.empty()) << "nothing beyond the last column";
  wnd->OnVScroll(SB_THUMBTRACK, 1000);
  EXPECT_EQ(wnd->GetOrigin().y, size - page.cy);
  wnd->OnVScroll(SB_PAGEUP, 0);
  EXPECT_EQ(wnd->GetOrigin().y, size - 2 * page.cy);
  // The thumb released past either end, and the bar's own "scroll to top".
  wnd->OnVScroll(SB_THUMBPOSITION, -5);
  EXPECT_EQ(wnd->GetOrigin().y, 0);
  wnd->OnVScroll(SB_THUMBPOSITION, 1000);
  EXPECT_EQ(wnd->GetOrigin().y, size - page.cy);
  wnd->OnVScroll(SB_TOP, 0);
  EXPECT_EQ(wnd->GetOrigin().y, 0);
  controller.origins.clear();
  wnd->OnVScroll(SB_ENDSCROLL, 7);
  EXPECT_TRUE(controller.origins.empty()) << "the end of a scroll moves nothing";
  wnd->ScrollBy(-1000, -1000);
  EXPECT_EQ(wnd->GetOrigin(), CPoint(0, 0));
  controller.origins.clear();
  wnd->OnHScroll(SB_LINEUP, 0);
  EXPECT_TRUE(controller.origins.empty());
  // A wheel notch towards the user scrolls down; with Shift, right.
  wnd->OnMouseWheel(0, -120, CPoint());
  EXPECT_GT(wnd->GetOrigin().y, 0);
  wnd->OnMouseWheel(MK_SHIFT, -120, CPoint());
  EXPECT_GT(wnd->GetOrigin().x, 0);
}

// An object out of sight (a find) is brought to the middle of the window, as far as
// the map allows; one wholly in sight leaves the view where it is.
TEST_F(MapViewTest, AnObjectOutOfSightIsCentredAsFarAsTheMapAllows) {
  const TObjectType crag = BlockType("crag", 3, 2);
  auto add = [&](int x, int y) {
    return doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(crag, -1), x, y).index;
  };
  const int inSight = add(4, 3), far = add(40, 30), corner = add(70, 71);
  auto wnd = MakeWnd(0);
  const CSize page = wnd->GetPageSize();
  const int size = doc->GetMap()->GetSize();
  ASSERT_LT(page.cx, 20);
  wnd->EnsureObjectVisible(inSight);
  EXPECT_EQ(wnd->GetOrigin(), CPoint(0, 0));
  EXPECT_TRUE(controller.origins.empty());
  // The crag's tiles run from (38, 29) to (40, 30).
  wnd->EnsureObjectVisible(far);
  EXPECT_EQ(wnd->GetOrigin(), CPoint(38 + (3 - page.cx) / 2, 29 + (2 - page.cy) / 2));
  wnd->EnsureObjectVisible(corner);
  EXPECT_EQ(wnd->GetOrigin(), CPoint(size - page.cx, size - page.cy));
}

TEST_F(MapViewTest, SelectionHitTestAndRemovedObjects) {
  const int first = AddRock(2, 2);
  auto wnd = MakeWnd(0);
  const int s = wnd->GetTileSize();
  EXPECT_EQ(wnd->HitTest(CPoint(2 * s + 3, 2 * s + 3)), first);
  EXPECT_EQ(wnd->HitTest(CPoint(3 * s + 3, 2 * s + 3)), 0);
  EXPECT_EQ(wnd->HitTest(CPoint(-5, 3)), 0) << "outside the map";

  wnd->OnLButtonDown(0, CPoint(2 * s + 3, 2 * s + 3));
  wnd->OnLButtonUp(0, CPoint(2 * s + 3, 2 * s + 3));
  EXPECT_EQ(wnd->GetSelection(), first);
  ASSERT_FALSE(controller.selections.empty());
  EXPECT_EQ(controller.selections.back(), first);

  wnd->OnObjectRemoved(first);
  EXPECT_EQ(wnd->GetSelection(), 0);
  EXPECT_EQ(controller.selections.back(), 0);

  // Outside select mode a selection is ignored; the brush reports strokes instead.
  wnd->SetBrushMode(2, 2);
  wnd->SetSelection(first);
  EXPECT_EQ(wnd->GetSelection(), 0);
  wnd->OnLButtonDown(0, CPoint(5 * s, 5 * s));
  ASSERT_EQ(controller.strokes.size(), 1u);
  EXPECT_EQ(controller.strokes[0].Width(), 2);
  EXPECT_EQ(controller.strokes[0].Height(), 2);
}

TEST_F(MapViewTest, PaintedTilesShowTheirMiniMapColours) {
  const int index = AddRock(1, 0);
  ASSERT_NE(index, 0);
  const std::uint16_t water = MiniMapColour(*doc->GetMap(), 0, 0, 0);
  const std::uint16_t blocked = MiniMapColour(*doc->GetMap(), 0, 1, 0);
  EXPECT_NE(water, 0);
  EXPECT_NE(blocked, water) << "a blocking object colours its tile";
  EXPECT_EQ(MiniMapColour(*doc->GetMap(), 0, 2, 0), water);
  // A covered cell that can be walked over keeps the colour of its ground.
  TObjectType gate = BlockType("gate", 2, 1);
  gate.SetPassability(gate.GetPassability() | (TTileMask(1) << TObjectType::BitNumber(0, 0)));
  ASSERT_NE(doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(gate, -1), 6, 0).index, 0);
  EXPECT_EQ(MiniMapColour(*doc->GetMap(), 0, 6, 0), water);
  EXPECT_EQ(MiniMapColour(*doc->GetMap(), 0, 5, 0), blocked);

  auto wnd = MakeWnd(2);
  T16bppDIBSection picture(64, 64);
  DrawMapTiles(picture, *doc->GetMap(), 0, CRect(0, 0, 8, 8), CPoint(), 2, 0, {});
  EXPECT_EQ(picture.GetRow(3)[3], water);
  EXPECT_EQ(picture.GetRow(3)[8 + 3], blocked);
}

TEST_F(MapViewTest, DroppingALiftedObjectOffTheMapRemovesItAndUndoBringsItBack) {
  const int index = AddRock(4, 4);
  view.PickUpObject(nullptr, index);
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetLiftedObject(), index);
  view.PlaceObject(nullptr, nullptr, -3, 500);
  EXPECT_EQ(doc->GetMap()->FindObject(false, index), nullptr);
  doc->Undo();
  EXPECT_NE(doc->GetMap()->FindObject(false, index), nullptr);
  EXPECT_TRUE(SeenBoxTexts().empty()) << "a drop off the map is silent";

}

// A grail moved or placed too close to the edge is refused with the distance it must
// keep; a moved one goes back where it stood, a new one is not placed.
TEST_F(MapViewTest, GrailDroppedTooCloseToTheEdgeSaysHowFarItMustStay) {
  TObjectType grailType = BlockType("grail", 1, 1);
  grailType.SetObjectClass(36);
  const int index = doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(grailType, -1), 20, 20).index;
  ASSERT_NE(index, 0);
  const std::string keep = FormatCString(EditorText::Row<48>, 9);

  view.PickUpObject(nullptr, index);
  TModalScript::PushMessageBox(IDOK);
  view.PlaceObject(nullptr, nullptr, 3, 30);
  ASSERT_EQ(SeenBoxTexts().size(), 1u);
  EXPECT_EQ(SeenBoxTexts().back(), keep);
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0);
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetObjectCountAt(20, 20), 1) << "back where it stood";

  // A grail taken from the palette onto a map without one.
  doc->GetMap()->RemoveObject(false, index);
  view.OnObjectTypeChosen(nullptr, grailType);
  TModalScript::PushMessageBox(IDOK);
  view.PlaceObject(nullptr, nullptr, 30, 66);
  ASSERT_EQ(SeenBoxTexts().size(), 2u);
  EXPECT_EQ(SeenBoxTexts().back(), keep);
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetObjectCountAt(30, 66), 0);
  EXPECT_FALSE(doc->GetMap()->IsHolyGrailPlaced());
}

// An object editor that reports a change leaves a modified document, one undo
// step, and an undo that brings the object's old state back; one that reports none
// (a cancelled dialog) leaves the document as it was, whatever it did to its copy.
TEST_F(MapViewTest, AnEditedObjectMarksTheDocumentModified) {
  const int index = AddRock(4, 4);
  doc->SetModifiedFlag(false);
  const std::size_t undo = doc->GetUndoCount();
  const std::string name = doc->GetMap()->GetName();
  TMapView::SetObjectEditor([](CWnd*, TGameMap& copy, std::uint8_t, int) {
    copy.SetName("cancelled");
    return false;
  });
  view.EditObject(nullptr, index);
  EXPECT_EQ(doc->GetMap()->GetName(), name);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetUndoCount(), undo);
  TMapView::SetObjectEditor([index](CWnd*, TGameMap& copy, std::uint8_t level, int i) {
    EXPECT_EQ(level, 0);
    EXPECT_EQ(i, index);
    copy.SetName("renamed");
    return true;
  });
  view.EditObject(nullptr, index);
  TMapView::SetObjectEditor(nullptr);
  EXPECT_EQ(doc->GetMap()->GetName(), "renamed");
  EXPECT_TRUE(doc->IsModified()) << "closing must offer to save the edit";
  EXPECT_EQ(doc->GetUndoCount(), undo + 1);
  doc->Undo();
  EXPECT_NE(doc->GetMap()->GetName(), "renamed");
}

// A hero's sheet cannot be built when the game data lack a portrait picture: the
// failure is shown and the map stays as it was, instead of ending the editor with the
// map unsaved.
TEST_F(MapViewTest, AnEditorThatCannotBeBuiltIsReportedAndChangesNothing) {
  const int index = AddRock(4, 4);
  doc->SetModifiedFlag(false);
  const std::string name = doc->GetMap()->GetName();
  const std::size_t undo = doc->GetUndoCount();
  TMapView::SetObjectEditor([](CWnd*, TGameMap& copy, std::uint8_t, int) -> bool {
    copy.SetName("half edited");
    throw TRuntimeError("Missing portrait HPL0.pcx");
  });
  TModalScript::PushMessageBox(IDOK);
  EXPECT_NO_THROW(view.EditObject(nullptr, index));
  InstallObjectEditDispatch();
  ASSERT_EQ(SeenBoxTexts().size(), 1u);
  EXPECT_EQ(SeenBoxTexts().back(), "Missing portrait HPL0.pcx");
  EXPECT_EQ(doc->GetMap()->GetName(), name);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetUndoCount(), undo);
}

// The river and road erase buttons take what a held stroke crosses, in one undo
// step, and leave the rest of the line; Undo brings it back. Each stroke, laid or
// erasing, is over when the mouse is released.
TEST_F(MapViewTest, RiverAndRoadEraseStrokesTakeWhatTheyCross) {
  struct TCase {
    const char* what;
    unsigned lay, erase;
    int (TMapTile::*type)() const;
  };
  const TCase cases[] = {{"river", EditorCmd::RiverClear + 1, EditorCmd::RiverErase, &TMapTile::GetRiverType},
                         {"road", EditorCmd::RoadDirt, EditorCmd::RoadErase, &TMapTile::GetRoadType}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(doc->OnNewDocument());
    view.OnInitialUpdate();
    TMapLevel& level = doc->GetMap()->GetMutableLevel(0);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        level.GetMutableTile(x, y).SetTerrain(2);
    auto on = [&](int x) { return (doc->GetMap()->GetLevel(0).GetTile(x, 5).*c.type)() != 0; };
    auto stroke = [&](std::initializer_list<int> xs) {
      bool first = true;
      for (int x : xs) {
        if (first)
          view.BeginToolStroke(nullptr, CRect(x, 5, x + 1, 6));
        else
          view.ContinueToolStroke(nullptr, CRect(x, 5, x + 1, 6));
        first = false;
      }
      view.EndToolStroke(nullptr);
      EXPECT_FALSE(doc->IsToolOperationPending()) << "the stroke is over: the map can be saved";
    };
    view.OnCmdMsg(c.lay, nullptr);
    stroke({4, 10});
    for (int x = 4; x <= 10; ++x)
      ASSERT_TRUE(on(x)) << x;
    const std::size_t undo = doc->GetUndoCount();
    view.OnCmdMsg(c.erase, nullptr);
    stroke({6, 7, 8});
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    for (int x = 4; x <= 10; ++x)
      EXPECT_EQ(on(x), x < 6 || x > 8) << x;
    doc->Undo();
    for (int x = 4; x <= 10; ++x)
      EXPECT_TRUE(on(x)) << x;
  }
}

// An obstacle brush held across the map tags every tile it crosses, not only the
// first; the area brush tags nothing until it is released.
TEST_F(MapViewTest, ObstacleBrushStrokesTagEveryTileTheyCross) {
  struct TCase {
    const char* what;
    unsigned brush;
    std::vector<int> tagged;  // of x 4 to 8 on row 5, after the stroke's last move
  };
  const TCase cases[] = {{"one-tile brush", EditorCmd::ObstacleMark1, {4, 5, 6}},
                         {"area brush", EditorCmd::ObstacleMark1 + 3, {}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(doc->OnNewDocument());
    view.OnInitialUpdate();
    view.OnCmdMsg(c.brush, nullptr);
    ASSERT_EQ(view.GetTool(), TMapView::ObstacleTool);
    ASSERT_NE(view.GetTags(), nullptr);
    view.BeginToolStroke(nullptr, CRect(4, 5, 5, 6));
    view.ContinueToolStroke(nullptr, CRect(5, 5, 6, 6));
    view.ContinueToolStroke(nullptr, CRect(6, 5, 7, 6));
    std::vector<int> tagged;
    for (int x = 4; x <= 8; ++x)
      if (view.GetTags()->GetTag(x, 5, 0) != 0)
        tagged.push_back(x);
    EXPECT_EQ(tagged, c.tagged);
    view.EndToolStroke(nullptr);
  }
}

TEST_F(MapViewTest, PasteSearchesTheVisibleAreaAndReportsWhenNothingFits) {
  auto object = doc->GetMap()->CreateObject(rock, -1);
  const std::size_t undo = doc->GetUndoCount();
  view.DropObjectAt(nullptr, *object, CRect(10, 10, 13, 13));
  EXPECT_EQ(doc->GetUndoCount(), undo + 1);
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetObjectCountAt(10, 10), 1) << "the first candidate is the top-left tile";

  // Candidates beyond the map are skipped like occupied ones; none left: text row 49.
  TModalScript::PushMessageBox(IDOK);
  view.DropObjectAt(nullptr, *object, CRect(72, 72, 75, 75));
  ASSERT_FALSE(SeenBoxTexts().empty());
  EXPECT_EQ(SeenBoxTexts().back(), std::string(EditorText::Row<49>.c_str()));
  EXPECT_EQ(doc->GetUndoCount(), undo + 2) << "the checkpoint stays";
}

// A grail's positions too close to the edge are skipped like occupied ones: nothing
// says so on its own, the search goes on to the first position far enough inside.
TEST_F(MapViewTest, PastedGrailSkipsPositionsTooCloseToTheEdgeSilently) {
  TObjectType grailType = BlockType("grail", 1, 1);
  grailType.SetObjectClass(36);
  auto grail = doc->GetMap()->CreateObject(grailType, -1);
  TModalScript::PushMessageBox(IDOK);
  view.DropObjectAt(nullptr, *grail, CRect(0, 0, 9, 9));
  ASSERT_EQ(SeenBoxTexts().size(), 1u);
  EXPECT_EQ(SeenBoxTexts().back(), std::string(EditorText::Row<49>.c_str())) << "nothing fits, said once";
  EXPECT_FALSE(doc->GetMap()->IsHolyGrailPlaced());

  view.DropObjectAt(nullptr, *grail, CRect(0, 0, 20, 20));
  EXPECT_EQ(SeenBoxTexts().size(), 1u) << "no word about the positions skipped";
  EXPECT_TRUE(doc->GetMap()->IsHolyGrailPlaced());
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetObjectCountAt(9, 9), 1) << "the first position nine tiles inside";
}

// An object copied in a map of the newest format and pasted into one of the oldest:
// data that format cannot store is refused like a type it lacks (placed, it would make
// every later save of the map fail).
TEST_F(MapViewTest, PasteRefusesDataTheMapsFormatCannotStore) {
  TObjectType monsterType = BlockType("monster", 1, 1);
  monsterType.SetObjectClass(54);
  TGameMap newer(nullptr, 2, 0, false);
  TGameMap::TObjectPtr copied = newer.CreateObject(monsterType, -1);
  dynamic_cast<TMonster&>(*copied).SetArtifact(130);
  TGameMap::TObjectPtr pasted = ReadObjectRecord(WriteObjectRecord(*copied));

  doc->SetNewMapParameters(TNewMapParameters(0, 0, false));
  ASSERT_TRUE(doc->OnNewDocument());
  view.OnInitialUpdate();
  TModalScript::PushMessageBox(IDOK);
  view.DropObjectAt(nullptr, *pasted, CRect(10, 10, 13, 13));
  ASSERT_EQ(SeenBoxTexts().size(), 1u);
  EXPECT_EQ(SeenBoxTexts().back(), std::string(EditorText::Row<217>.c_str()));
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetFirstObject(), 0) << "nothing was placed";
}

// A property dialog's OK is a change like any other: after a save, leaving must offer
// to save it, and undoing it brings back the saved state.
TEST_F(MapViewTest, EditedPropertiesMarkTheMapModified) {
  const int index = AddRock(4, 4);
  doc->SetModifiedFlag(false);  // what a save does
  TMapView::SetObjectEditor([](CWnd*, TGameMap& copy, std::uint8_t, int) {
    copy.SetName("Edited");
    return true;
  });
  view.EditObject(nullptr, index);
  InstallObjectEditDispatch();
  EXPECT_EQ(doc->GetMap()->GetName(), "Edited");
  EXPECT_TRUE(doc->IsModified());
  doc->Undo();
  EXPECT_FALSE(doc->IsModified()) << "the saved state is current again";
  doc->Redo();
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(MapViewTest, HintsReachTheEditingWindow) {
  const int index = AddRock(3, 3);
  TMapEditWnd* wnd = view.GetEditWnd();
  ASSERT_NE(wnd, nullptr);
  wnd->SetSelectMode();
  wnd->SetSelection(index);
  ASSERT_EQ(wnd->GetSelection(), index);
  doc->Checkpoint();
  doc->RemoveObject(0, index);
  EXPECT_EQ(wnd->GetSelection(), 0) << "the removed object is no longer selected";

  // Choosing the current tool again changes nothing; the object tool selects.
  view.SetTool(TMapView::ObjectTool);
  EXPECT_EQ(wnd->GetMode(), TMapEditWnd::SelectMode);
  view.SetTool(TMapView::TerrainTool);
  EXPECT_EQ(wnd->GetMode(), TMapEditWnd::BrushMode);
  view.SetTool(TMapView::TerrainTool);
  EXPECT_EQ(wnd->GetMode(), TMapEditWnd::BrushMode);
  view.SetTool(TMapView::EraseTool);
  view.ApplyBrushSize(3);
  EXPECT_EQ(wnd->GetMode(), TMapEditWnd::RectangleMode);

}
