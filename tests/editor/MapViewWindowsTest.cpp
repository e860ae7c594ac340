// The map view's windows in the running program: the frame window with its
// rulers, the mini map, the toolkits and the object palette, driven as the user
// drives them, down to painted terrain and placed objects.
#include "EditorTest.h"

#include "Editor/EditorIds.h"
#include "Editor/EditorSettings.h"
#include "Editor/MainFrame.h"
#include "Editor/MapDoc.h"
#include "Editor/MapEditorApp.h"
#include "Editor/MapView.h"
#include "model/ObjectType.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QMainWindow>

#include <bit>

namespace {

using namespace EditorCmd;

constexpr int Grass = 2;

} // namespace

class MapViewWindowsTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    EditorSettings() = TEditorSettings();
    // The program's object types take their shapes from the archives; names that
    // earlier tests registered without shapes are forgotten.
    ResetDefNameTable();
    app = std::make_unique<TMapEditorApp>();
    app->SetModuleFolder(QV_BIN_DIR);
    app->SetArguments({"/Embedding"});
    ASSERT_TRUE(app->InitInstance());
    frame = dynamic_cast<TMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->MainWindow()->resize(1000, 700);
    QApplication::processEvents();
    view = dynamic_cast<TMapView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    doc = view->GetMapDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view->GetFrameWnd(), nullptr);
  }
  void TearDown() override {
    if (app)
      app->ExitInstance();
    app.reset();
    SetObjectShapeSource(nullptr);
    ResetDefNameTable();
    TEditorTest::TearDown();
  }
  TMapEditWnd& Edit() { return *view->GetEditWnd(); }
  // The client point at the middle of a tile of the editing window.
  CPoint PointOf(int x, int y) {
    const int s = Edit().GetTileSize();
    const CPoint origin = Edit().GetOrigin();
    return CPoint((x - origin.x) * s + s / 2, (y - origin.y) * s + s / 2);
  }
  // The new map is water; roads and most objects need land.
  void PaintGrass(int size) {
    doc->BeginTerrainStroke(0, Grass);
    doc->PaintTerrain(0, 0, size, size);
    doc->EndTerrainStroke();
  }
  int Terrain(int x, int y) { return doc->GetMap()->GetLevel(0).GetTile(x, y).GetTerrain(); }
  std::size_t ObjectCount() {
    const TMapLevel& level = doc->GetMap()->GetLevel(0);
    std::size_t n = 0;
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
      ++n;
    return n;
  }

  std::unique_ptr<TMapEditorApp> app;
  TMainFrame* frame = nullptr;
  TMapView* view = nullptr;
  TMapDoc* doc = nullptr;
};

TEST_F(MapViewWindowsTest, LayoutPutsThePanelRightOfTheFrameAndTheRulersAlongTheTiles) {
  const CRect client = view->GetClientRect();
  TToolkitWnd& toolkit = *view->GetToolkitWnd();
  const int panel = std::max(TMiniMapWnd::PictureWidth, toolkit.GetPreferredWidth());
  const CRect frameRect = view->GetFrameWnd()->GetClientRect();
  EXPECT_EQ(frameRect.Width(), client.Width() - panel - 1) << "one pixel between the frame and the panel";
  EXPECT_EQ(view->GetMiniMap()->GetClientRect().Width(), TMiniMapWnd::PictureWidth);

  // The rulers start where the tiles start and end where the scroll bars begin.
  TMapFrameWnd& fw = *view->GetFrameWnd();
  const CRect edit = Edit().GetClientRect();
  EXPECT_EQ(fw.GetHRuler()->GetClientRect().Width(), edit.Width());
  EXPECT_EQ(fw.GetVRuler()->GetClientRect().Height(), edit.Height());
  EXPECT_EQ(fw.GetHRuler()->GetMapSize(), doc->GetMap()->GetSize());

  // The cursor tile marks both rulers; leaving the map removes the marks.
  Edit().OnMouseMove(0, PointOf(3, 5));
  EXPECT_EQ(fw.GetHRuler()->GetCursorTile(), 3);
  EXPECT_EQ(fw.GetVRuler()->GetCursorTile(), 5);
  EXPECT_EQ(fw.GetHRuler()->GetCursorLabel(), "3");
  Edit().OnMouseMove(0, CPoint(-40, -40));
  EXPECT_EQ(fw.GetHRuler()->GetCursorTile(), doc->GetMap()->GetSize());
  EXPECT_EQ(fw.GetVRuler()->GetCursorTile(), doc->GetMap()->GetSize());

  // A zoom change reaches the rulers; scrolling moves their origins.
  ASSERT_TRUE(frame->ExecuteCommand(ZoomIn));
  EXPECT_EQ(fw.GetHRuler()->GetZoom(), view->GetZoom());
  Edit().ScrollBy(4, 6);
  EXPECT_EQ(fw.GetHRuler()->GetOrigin(), Edit().GetOrigin().x);
  EXPECT_EQ(fw.GetVRuler()->GetOrigin(), Edit().GetOrigin().y);
  EXPECT_EQ(view->GetMiniMap()->GetViewOrigin(), Edit().GetOrigin()) << "the mini map frames the visible area";
}

TEST_F(MapViewWindowsTest, TerrainToolkitPaintsAndUndoTakesItBack) {
  TToolkitWnd& toolkit = *view->GetToolkitWnd();
  EXPECT_EQ(toolkit.GetShownChild(), toolkit.GetTerrainToolkit()) << "the first tool is the terrain";
  TToolkitBaseToolBar* terrains = toolkit.GetTerrainToolkit()->GetBar(141);
  ASSERT_NE(terrains, nullptr);
  EXPECT_EQ(terrains->GetButtonCount(), 10);
  terrains->PressButton(TerrainDirt + Grass);
  EXPECT_EQ(view->GetTerrainType(), Grass);
  EXPECT_TRUE(terrains->IsButtonChecked(TerrainDirt + Grass)) << "the new state shows at once";
  EXPECT_FALSE(terrains->IsButtonChecked(TerrainDirt));

  TToolkitBaseToolBar* sizes = toolkit.GetTerrainToolkit()->GetBar(137);
  ASSERT_NE(sizes, nullptr);
  sizes->PressButton(BrushSize1);
  EXPECT_EQ(view->GetTerrainBrushSize(), 0);
  EXPECT_TRUE(sizes->IsButtonChecked(BrushSize1));

  ASSERT_NE(Terrain(10, 10), Grass);
  const CPoint p = PointOf(10, 10);
  Edit().OnMouseMove(0, p);
  Edit().OnLButtonDown(MK_LBUTTON, p);
  Edit().OnLButtonUp(0, p);
  Edit().OnCaptureChanged();
  EXPECT_EQ(Terrain(10, 10), Grass);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(frame->QueryCommand(ID_EDIT_UNDO).enabled.value_or(false));
  EXPECT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_NE(Terrain(10, 10), Grass);
  EXPECT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
  EXPECT_EQ(Terrain(10, 10), Grass);
}

TEST_F(MapViewWindowsTest, RiverAndRoadToolkitsEndWithTheirEraseButton) {
  TToolkitWnd& toolkit = *view->GetToolkitWnd();
  ASSERT_TRUE(frame->ExecuteCommand(ToolRivers));
  EXPECT_EQ(toolkit.GetShownChild(), toolkit.GetRiverToolkit());
  TToolkitBaseToolBar* rivers = toolkit.GetRiverToolkit()->GetBar(151);
  ASSERT_NE(rivers, nullptr);
  EXPECT_EQ(rivers->GetButtonCount(), 5);
  EXPECT_EQ(rivers->GetCommands().back(), RiverErase);
  rivers->PressButton(RiverErase);
  EXPECT_EQ(view->GetRiverType(), 0);
  TToolkitBaseToolBar* roads = toolkit.GetRoadToolkit()->GetBar(148);
  ASSERT_NE(roads, nullptr);
  EXPECT_EQ(roads->GetButtonCount(), 4);
  EXPECT_EQ(roads->GetCommands().back(), RoadErase);
  roads->PressButton(RoadGravel);
  EXPECT_EQ(view->GetTool(), TMapView::RoadTool);
  EXPECT_EQ(view->GetRoadType(), 2);
  EXPECT_EQ(toolkit.GetShownChild(), toolkit.GetRoadToolkit());

  // A road stroke lays road on the tiles it passes.
  PaintGrass(20);
  Edit().OnMouseMove(0, PointOf(5, 5));
  Edit().OnLButtonDown(MK_LBUTTON, PointOf(5, 5));
  Edit().OnMouseMove(MK_LBUTTON, PointOf(6, 5));
  Edit().OnMouseMove(MK_LBUTTON, PointOf(7, 5));
  Edit().OnLButtonUp(0, PointOf(7, 5));
  Edit().OnCaptureChanged();
  EXPECT_NE(doc->GetMap()->GetLevel(0).GetTile(6, 5).GetRoadType(), 0);
}

TEST_F(MapViewWindowsTest, PanelKeepsItsWidthAcrossPalettes) {
  TToolkitWnd& toolkit = *view->GetToolkitWnd();
  const int width = view->GetMiniMap()->GetClientRect().Width();
  (void)width;
  for (TToolkitBase* t : {static_cast<TToolkitBase*>(toolkit.GetTerrainToolkit()),
                          static_cast<TToolkitBase*>(toolkit.GetRiverToolkit()),
                          static_cast<TToolkitBase*>(toolkit.GetRoadToolkit()),
                          static_cast<TToolkitBase*>(toolkit.GetEraseToolkit()),
                          static_cast<TToolkitBase*>(toolkit.GetObstacleToolkit())})
    EXPECT_LE(t->GetPreferredWidth(), toolkit.GetPreferredWidth());
  EXPECT_LE(TObjectPaletteWnd::GetPreferredSize().cx, toolkit.GetPreferredWidth());
  const CRect before = toolkit.GetClientRect();
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTowns));
  ASSERT_TRUE(frame->ExecuteCommand(ToolObstacles));
  EXPECT_EQ(toolkit.GetClientRect(), before);
}

TEST_F(MapViewWindowsTest, PaletteCellPlacesItsObjectOnTheMap) {
  PaintGrass(40);
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
  EXPECT_EQ(view->GetTool(), TMapView::ObjectTool);
  EXPECT_EQ(view->GetPaletteCategory(), 14);
  TObjectPaletteWnd& palette = *view->GetToolkitWnd()->GetObjectPalette();
  EXPECT_EQ(view->GetToolkitWnd()->GetShownChild(), &palette);
  const auto& types = palette.GetTypes(14);
  ASSERT_FALSE(types.empty()) << "the demo data has treasures";
  ASSERT_TRUE(palette.IsCellAvailable(0));
  const std::size_t before = ObjectCount();

  palette.OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
  ASSERT_NE(Edit().GetDraggedObject(), nullptr) << "the chosen type follows the mouse";
  const TObjectType& type = *types[0];
  const CPoint target = PointOf(12 + type.GetWidth(), 12 + type.GetHeight());
  Edit().OnMouseMove(MK_LBUTTON, target);
  Edit().OnLButtonUp(0, target);
  Edit().OnCaptureChanged();
  EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
  EXPECT_EQ(ObjectCount(), before + 1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(SeenBoxTexts().empty());

  // Undo removes it again.
  EXPECT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_EQ(ObjectCount(), before);
}

TEST_F(MapViewWindowsTest, PaletteCategoriesFollowTheEditorTerrainsAndGroups) {
  TObjectPaletteWnd& palette = *view->GetToolkitWnd()->GetObjectPalette();
  std::size_t total = 0;
  for (int k = 0; k < TObjectPaletteWnd::CategoryCount; ++k) {
    for (const TObjectType* type : palette.GetTypes(k)) {
      const int terrains = std::popcount(type->GetEditorTerrains());
      if (k < 9) {
        EXPECT_EQ(type->GetGroup(), 0);
        EXPECT_TRUE(type->GetEditorTerrains() >> k & 1);
        EXPECT_LE(terrains, 3);
      } else if (k == 9) {
        EXPECT_EQ(type->GetGroup(), 0);
        EXPECT_GE(terrains, 4);
      } else {
        EXPECT_EQ(type->GetGroup(), k - 9);
      }
    }
    total += palette.GetTypes(k).size();
  }
  EXPECT_GT(total, 0u);
}
