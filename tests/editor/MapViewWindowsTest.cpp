// The map view's windows in the running program: the frame window with its
// rulers, the mini map, the toolkits and the object palette, driven as the user
// drives them, down to painted terrain and placed objects.
#include "CatalogueObjects.h"
#include "EditorTest.h"
#include "GzipBytes.h"
#include "MenuShortcuts.h"
#include "SettledTiles.h"

#include "Editor/EditorIds.h"
#include "Editor/EditorSettings.h"
#include "Editor/FindDlg.h"
#include "Editor/MainFrame.h"
#include "Editor/MapDoc.h"
#include "Editor/MapEditorApp.h"
#include "Editor/MapPainting.h"
#include "Editor/MapView.h"
#include "Editor/ObjectClipboard.h"
#include "Editor/ObjectEditDispatch.h"
#include "Editor/NewMapDlg.h"
#include "Editor/OptionsDlg.h"
#include "Editor/ObjectPaletteWnd.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/MapSpecsGeneralPage.h"
#include "Editor/dialogs/MapSpecsSheet.h"
#include "Editor/dialogs/RandomGeneratorPropsDlg.h"
#include "Editor/MapValidation.h"
#include "Editor/rmg/AbstractGenerator.h"
#include "Editor/rmg/RandomMap.h"
#include "Editor/rmg/RandomMapGenerator.h"
#include "Libraries/ResourceManager/Resource.h"
#include "Libraries/ResourceManager/ResourceManager.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "Libraries/ResourceManager/StreamBufFile.h"
#include "foundation/Random.h"
#include "model/MapFile.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/ObjectCatalogueData.h"
#include "tools/gamedata/ShapeWriter.h"
#include "tools/gamedata/Random.h"
#include "foundation/RawIStream.h"
#include "foundation/gdi/DIBSection.h"
#include "foundation/RawOStream.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/Conditions.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/HeroTables.h"
#include "model/MapLevel.h"
#include "model/MapPlayers.h"
#include "model/MapObjects.h"
#include "model/Monster.h"
#include "model/ObjectFailures.h"
#include "model/ObjectType.h"
#include "model/Quest.h"
#include "model/SeersHut.h"
#include "model/Town.h"
#include "model/Treasure.h"
#include "platform/gdi/Menu.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Text.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <typeinfo>
#include <sstream>
#include <vector>

namespace {

using namespace EditorCmd;

constexpr int Grass = 2;
constexpr int Snow = 3;

// Every pixel of an off-screen picture, row by row.
std::vector<std::uint16_t> PicturePixels(const T16bppDIBSection& picture) {
  std::vector<std::uint16_t> all;
  for (int y = 0; y < picture.GetHeight(); ++y)
    all.insert(all.end(), picture.GetRow(y), picture.GetRow(y) + picture.GetWidth());
  return all;
}

} // namespace

class MapViewWindowsTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    EditorSettings() = TEditorSettings();
    // The program's object types take their shapes from the archives; names that
    // earlier tests registered without shapes are forgotten.
    ResetDefNameTable();
    StartEditor(QV_BIN_DIR);
  }
  // The editor started on the game data beside the given folder, with its window at a
  // fixed size.
  void StartEditor(const std::string& moduleFolder) {
    app = std::make_unique<TMapEditorApp>();
    app->SetModuleFolder(moduleFolder.c_str());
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
  // The editing window shows, once its paints are done, what a fresh drawing of the
  // map at its origin, zoom and level gives.
  void ExpectFreshPicture(const std::string& after) {
    QApplication::processEvents();
    QApplication::processEvents();
    const T16bppDIBSection& shown = Edit().GetPicture();
    T16bppDIBSection fresh(shown.GetWidth(), shown.GetHeight());
    fresh.FillRect(0, 0, fresh.GetWidth(), fresh.GetHeight(), 0x1234);
    TMapDrawParams params;
    params.map = doc->GetMap();
    params.level = view->GetLevel();
    params.origin = Edit().GetOrigin();
    params.zoom = Edit().GetZoom();
    params.step = Edit().GetAnimationFrame();
    params.showGrid = Edit().IsGridShown();
    params.showPassability = Edit().IsPassabilityShown();
    ASSERT_NO_FATAL_FAILURE(DrawMapInto(fresh, params, CRect(0, 0, fresh.GetWidth(), fresh.GetHeight())));
    EXPECT_TRUE(PicturePixels(shown) == PicturePixels(fresh)) << "after " << after;
  }
  // The client point at the middle of a tile of the editing window.
  CPoint PointOf(int x, int y) {
    const int s = Edit().GetTileSize();
    const CPoint origin = Edit().GetOrigin();
    return CPoint((x - origin.x) * s + s / 2, (y - origin.y) * s + s / 2);
  }
  // A mouse drag over the editing window from one tile to another, through the tile between.
  void DragTiles(CPoint from, CPoint to, unsigned keys = 0) {
    Edit().OnMouseMove(keys, PointOf(from.x, from.y));
    Edit().OnLButtonDown(MK_LBUTTON | keys, PointOf(from.x, from.y));
    Edit().OnMouseMove(MK_LBUTTON | keys, PointOf((from.x + to.x) / 2, (from.y + to.y) / 2));
    Edit().OnMouseMove(MK_LBUTTON | keys, PointOf(to.x, to.y));
    Edit().OnLButtonUp(keys, PointOf(to.x, to.y));
    Edit().OnCaptureChanged();
  }
  // A drag along one row that reports every tile it passes.
  void StrokeRow(int y, int fromX, int toX) {
    Edit().OnMouseMove(0, PointOf(fromX, y));
    Edit().OnLButtonDown(MK_LBUTTON, PointOf(fromX, y));
    for (int x = fromX + 1; x <= toX; ++x)
      Edit().OnMouseMove(MK_LBUTTON, PointOf(x, y));
    Edit().OnLButtonUp(0, PointOf(toX, y));
    Edit().OnCaptureChanged();
  }
  // A press on one tile and a move to another, the button still held.
  void PressAndHold(CPoint from, CPoint to) {
    Edit().OnMouseMove(0, PointOf(from.x, from.y));
    Edit().OnLButtonDown(MK_LBUTTON, PointOf(from.x, from.y));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(to.x, to.y));
  }
  // The new map is water; roads and most objects need land.
  void PaintGrass(int size, std::uint8_t level = 0) {
    doc->BeginTerrainStroke(level, Grass);
    doc->PaintTerrain(0, 0, size, size);
    doc->EndTerrainStroke();
  }
  // The first treasure of the demo data, placed on level 0 at (x, y); 0 if none.
  int PlaceTreasure(int x, int y) {
    if (!frame->ExecuteCommand(ObjectsTreasures))
      return 0;
    const auto& types = view->GetToolkitWnd()->GetObjectPalette()->GetTypes(14);
    if (types.empty())
      return 0;
    return doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(*types[0], -1), x, y).index;
  }
  // A new empty map of the format and levels, 36 tiles a side, shown from its start.
  void NewMap(int format, bool twoLevels) {
    doc->SetNewMapParameters(TNewMapParameters(format, 0, twoLevels));
    ASSERT_TRUE(doc->OnNewDocument());
    view->OnInitialUpdate();
  }
  int Terrain(int x, int y) { return doc->GetMap()->GetLevel(0).GetTile(x, y).GetTerrain(); }
  // The record of an object with the identity a placement may give anew (identifier,
  // hero id) taken from another.
  static std::vector<std::uint8_t> NormalisedRecord(const TGameObject& object, const TGameObject& as) {
    TGameMap::TObjectPtr copy = object.Clone();
    if (auto* linkable = dynamic_cast<TLinkableObject*>(copy.get()))
      linkable->SetIdentifier(dynamic_cast<const TLinkableObject&>(as).GetIdentifier());
    if (auto* hero = dynamic_cast<TIdentifiedHero*>(copy.get()))
      hero->SetHeroIdValue(dynamic_cast<const TIdentifiedHero&>(as).GetHeroId());
    return WriteObjectRecord(*copy);
  }
  // A new object of each model kind the catalogue makes for player 3, shaped by
  // `customise` and placed on the surface of the current map where one fits (some need
  // water or a place a grass map lacks); the indices of those placed.
  std::vector<int> PlaceOneOfEachKind(const std::function<void(TGameObject&)>& customise) {
    std::vector<int> placed;
    std::set<std::string> kinds;
    int x = 3, y = 4;
    for (const TObjectType& type : EditorObjectTypes) {
      TGameMap& map = *doc->GetMap();
      if (!map.CanCreateObject(type, 3))
        continue;
      TGameMap::TObjectPtr object = map.CreateObject(type, 3);
      const auto& made = *object;  // named: typeid evaluates no expression
      if (!kinds.insert(typeid(made).name()).second)
        continue;
      customise(*object);
      int index = 0;
      for (int tries = 0; tries < 12 && index == 0; ++tries) {
        try {
          index = map.AddObject(false, object->Clone(), x, y).index;
        } catch (const TPlaceObjectFailure&) {
        }
        x += 4;
        if (x > 33) {
          x = 3;
          y += 4;
        }
      }
      if (index != 0)
        placed.push_back(index);
    }
    return placed;
  }
  std::size_t ObjectCount() {
    const TMapLevel& level = doc->GetMap()->GetLevel(0);
    std::size_t n = 0;
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
      ++n;
    return n;
  }

  // One click on a tile with the current tool.
  void ClickTile(int x, int y, unsigned keys = 0) {
    Edit().OnMouseMove(keys, PointOf(x, y));
    Edit().OnLButtonDown(MK_LBUTTON | keys, PointOf(x, y));
    Edit().OnLButtonUp(keys, PointOf(x, y));
    Edit().OnCaptureChanged();
  }
  // A new two-level grass map of the newest format holding one treasure at (8, 8),
  // the map every kind of edit below starts from.
  void NewEditMap() {
    NewMap(2, true);
    ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
    PaintGrass(36);
    editTreasure = PlaceTreasure(8, 8);
    ASSERT_NE(editTreasure, 0);
  }
  void SelectEditTreasure() {
    ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
    Edit().SetSelectMode();
    Edit().SetSelection(editTreasure);
  }
  struct TEditKind {
    const char* what;
    std::function<void()> edit;
  };
  // Strokes, object edits and whole-map commands on the map NewEditMap makes.
  std::vector<TEditKind> EditKinds() {
    return {
        {"river", [this] { ASSERT_TRUE(frame->ExecuteCommand(RiverClear)); DragTiles({3, 14}, {9, 14}); }},
        {"road", [this] { ASSERT_TRUE(frame->ExecuteCommand(RoadDirt)); DragTiles({3, 16}, {9, 16}); }},
        {"erase", [this] { ASSERT_TRUE(frame->ExecuteCommand(EraseBrush1 + 2)); ClickTile(8, 8); }},
        {"place from the palette",
         [this] {
           ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
           view->GetToolkitWnd()->GetObjectPalette()->OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
           ASSERT_NE(Edit().GetDraggedObject(), nullptr);
           Edit().OnMouseMove(MK_LBUTTON, PointOf(16, 12));
           Edit().OnLButtonUp(0, PointOf(16, 12));
           Edit().OnCaptureChanged();
         }},
        {"move", [this] { ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures)); DragTiles({8, 8}, {14, 12}); }},
        {"copy-drag",
         [this] {
           ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
           DragTiles({8, 8}, {14, 12}, MK_CONTROL);
         }},
        {"delete", [this] { SelectEditTreasure(); ASSERT_TRUE(frame->ExecuteCommand(DeleteObject)); }},
        {"cut", [this] { SelectEditTreasure(); ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_CUT)); }},
        {"paste",
         [this] {
           SelectEditTreasure();
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
         }},
        {"properties",
         [this] {
           SelectEditTreasure();
           TMapView::SetObjectEditor([](CWnd*, TGameMap& copy, std::uint8_t, int) {
             copy.SetName("Edited");
             return true;
           });
           ASSERT_TRUE(frame->ExecuteCommand(ObjectProperties));
           InstallObjectEditDispatch();
         }},
        {"underground removed while shown",
         [this] {
           ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
           TakeUndergroundAway();
         }},
        {"obstacles filled",
         [this] {
           ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 3));
           DragTiles({16, 2}, {21, 7});
           ASSERT_TRUE(frame->ExecuteCommand(FillObstacles));
         }},
        {"terrain variants",
         [this] { ASSERT_TRUE(frame->ExecuteCommand(EditorCmd::RechooseTerrainVariants)); }},
        {"texts imported",
         [this] {
           TGameMap renamed = *doc->GetMap();
           renamed.SetName("Imported");
           const std::string texts = temp.File("imported.txt");
           {
             std::ofstream out(texts, std::ios::binary);
             renamed.ExportText(out);
           }
           TModalScript::PushFileDialog(texts);
           TModalScript::PushMessageBox(IDOK);
           ASSERT_TRUE(frame->ExecuteCommand(ImportTexts));
         }},
    };
  }

  // The page lies on the map, and the mini map's frame, the rulers and the scroll
  // bars show the editing window's origin and page.
  void ExpectViewFramedEverywhere() {
    const int n = doc->GetMap()->GetSize();
    const CPoint o = Edit().GetOrigin();
    const CSize page = Edit().GetPageSize();
    EXPECT_GE(o.x, 0);
    EXPECT_GE(o.y, 0);
    EXPECT_LE(o.x + page.cx, n);
    EXPECT_LE(o.y + page.cy, n);
    EXPECT_EQ(view->GetMiniMap()->GetViewOrigin(), o);
    EXPECT_EQ(view->GetMiniMap()->GetViewExtent(), page);
    TMapFrameWnd& f = *view->GetFrameWnd();
    EXPECT_EQ(f.GetHRuler()->GetOrigin(), o.x);
    EXPECT_EQ(f.GetVRuler()->GetOrigin(), o.y);
    EXPECT_EQ(f.GetHRuler()->GetMapSize(), n);
    EXPECT_EQ(f.GetVRuler()->GetMapSize(), n);
    EXPECT_EQ(Edit().GetScrollPos(SB_HORZ), o.x);
    EXPECT_EQ(Edit().GetScrollPos(SB_VERT), o.y);
    EXPECT_EQ(Edit().GetScrollLimit(SB_HORZ), n - page.cx);
    EXPECT_EQ(Edit().GetScrollLimit(SB_VERT), n - page.cy);
  }

  // The map specifications' two-levels box cleared and the question answered Yes.
  void TakeUndergroundAway() {
    TModalScript::PushDialog([](CDialog& d) {
      auto& sheet = static_cast<TMapSpecsSheet&>(d);
      sheet.GeneralPage().GetDlgItemAs<CButton>(TMapSpecsGeneralPage::IdTwoLevels)->Click();
      TModalScript::PushMessageBox(IDYES);
      d.PressButton(IDOK);
    });
    ASSERT_TRUE(frame->ExecuteCommand(MapSpecifications));
  }

  // The commands that the menu items and tool bar buttons offer.
  std::vector<unsigned> OfferedCommands() const {
    std::vector<unsigned> offered;
    std::function<void(const CMenu&)> collect = [&](const CMenu& menu) {
      for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (menu.IsSeparator(pos))
          continue;
        if (const CMenu* popup = menu.GetSubMenu(pos))
          collect(*popup);
        else
          offered.push_back(static_cast<unsigned>(menu.GetMenuItemID(pos)));
      }
    };
    EXPECT_NE(frame->GetMenu(), nullptr);
    if (frame->GetMenu())
      collect(*frame->GetMenu());
    for (unsigned bar : {MainToolBarId, ToolsToolBarId}) {
      EXPECT_NE(frame->GetToolBar(bar), nullptr);
      if (frame->GetToolBar(bar))
        for (unsigned id : frame->GetToolBar(bar)->GetButtons())
          if (id != 0)
            offered.push_back(id);
    }
    return offered;
  }

  // Defined with the session helpers further down.
  void TrySession(const std::function<int(int)>& rnd, int steps);
  // Picks below n from the program's generator stepped by hand from sessionSeed, so a
  // session repeats exactly from its seed.
  std::function<int(int)> SessionPicker() {
    return [this](int n) {
      sessionSeed = sessionSeed * 214013u + 2531011u;
      return n <= 0 ? 0 : static_cast<int>((sessionSeed >> 16 & 0x7fff) % unsigned(n));
    };
  }
  std::uint32_t sessionSeed = 0;

  std::unique_ptr<TMapEditorApp> app;
  TMainFrame* frame = nullptr;
  TMapView* view = nullptr;
  TMapDoc* doc = nullptr;
  int editTreasure = 0;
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

// Every river and road button lays its own kind along the stroke, and the erase
// button of the same toolkit takes it up again.
TEST_F(MapViewWindowsTest, EveryRiverAndRoadButtonLaysItsOwnKindAndEraseTakesItUp) {
  PaintGrass(20);
  const struct {
    unsigned button, erase;
    int kind;
    bool river;
  } cases[] = {
      {RiverClear, RiverErase, 1, true},    {RiverClear + 1, RiverErase, 2, true}, {RiverClear + 2, RiverErase, 3, true},
      {RiverClear + 3, RiverErase, 4, true}, {RoadDirt, RoadErase, 1, false},        {RoadGravel, RoadErase, 2, false},
      {RoadCobblestone, RoadErase, 3, false},
  };
  auto kindAt = [&](int x, bool river) {
    const TMapTile& tile = doc->GetMap()->GetLevel(0).GetTile(x, 8);
    return river ? tile.GetRiverType() : tile.GetRoadType();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(frame->ExecuteCommand(c.button));
    DragTiles({5, 8}, {11, 8});
    for (int x = 6; x <= 10; ++x)
      EXPECT_EQ(kindAt(x, c.river), c.kind) << "at " << x;
    // The stroke is over: the map saves, and one undo takes it back.
    EXPECT_FALSE(doc->IsToolOperationPending());
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_EQ(kindAt(8, c.river), 0);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
    EXPECT_EQ(kindAt(8, c.river), c.kind);
    // Erasing takes up the tiles the mouse passes over, one by one.
    ASSERT_TRUE(frame->ExecuteCommand(c.erase));
    StrokeRow(8, 4, 12);
    for (int x = 4; x <= 12; ++x)
      EXPECT_EQ(kindAt(x, c.river), 0) << "erased at " << x;
    EXPECT_FALSE(doc->IsToolOperationPending());
  }
}

// A brush size chosen while its tool is already in hand, from the menu or the
// toolkit, is the size the next click paints or erases (a lone terrain tile may
// grow to a block, so terrain starts at 2); an erase drag takes up every tile it
// passes, the first among them.
TEST_F(MapViewWindowsTest, BrushSizeChosenWithItsToolInHandIsTheSizeItWorksAt) {
  PaintGrass(36);
  const int row = 10;
  auto roadLess = [&] {
    int n = 0;
    for (int x = 2; x <= 20; ++x)
      n += doc->GetMap()->GetLevel(0).GetTile(x, row).GetRoadType() == 0;
    return n;
  };
  doc->BeginRoadStroke(0, 1, 2, row);
  doc->AddRoadPoint(20, row);
  doc->EndRoadStroke();
  ASSERT_EQ(roadLess(), 0);
  auto snowTiles = [&] {
    int n = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 36; ++x)
        n += Terrain(x, y) == Snow;
    return n;
  };
  const struct {
    unsigned first, size;
    bool terrain;
    int side;
  } cases[] = {
      {TerrainBrush1, TerrainBrush1 + 1, true, 2}, {TerrainBrush1, TerrainBrush1 + 2, true, 4},
      {TerrainBrush1, BrushSize4, true, 4},        {TerrainBrush1 + 2, BrushSize2, true, 2},
      {EraseBrush1, EraseBrush1 + 1, false, 2},    {EraseBrush1, EraseBrush1 + 2, false, 4},
      {EraseBrush1, BrushSize4, false, 4},          {EraseBrush1 + 1, BrushSize1, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    ASSERT_TRUE(frame->ExecuteCommand(c.first));
    if (c.terrain) {
      ASSERT_TRUE(frame->ExecuteCommand(TerrainDirt + Snow));
    }
    ASSERT_TRUE(frame->ExecuteCommand(c.size));
    ClickTile(10, row);
    if (c.terrain)
      EXPECT_EQ(snowTiles(), c.side * c.side);
    else
      EXPECT_EQ(roadLess(), c.side);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    ASSERT_EQ(snowTiles(), 0);
    ASSERT_EQ(roadLess(), 0);
  }
  ASSERT_TRUE(frame->ExecuteCommand(EraseBrush1));
  StrokeRow(row, 4, 8);
  for (int x = 2; x <= 20; ++x)
    EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(x, row).GetRoadType() == 0, x >= 4 && x <= 8) << x;
  // The area brush erases the rectangle dragged out.
  ASSERT_TRUE(frame->ExecuteCommand(EraseBrush1 + 3));
  DragTiles({12, row - 1}, {15, row + 1});
  for (int x = 2; x <= 20; ++x)
    EXPECT_EQ(doc->GetMap()->GetLevel(0).GetTile(x, row).GetRoadType() == 0, (x >= 4 && x <= 8) || (x >= 12 && x <= 15))
        << x;
}

// The palettes' tool tips read the command texts in the program's code page, as
// the frame's tool bars do: curly quotes and dashes are not control characters, and
// what looks like markup is shown as it stands.
TEST_F(MapViewWindowsTest, ToolkitToolTipsSpellTheCommandTextsAsTheFrameDoes) {
  for (const std::string tip : {"Brush \x96 the \x93wide\x94 one\x85", "<b>Brush</b> &lt; one"}) {
    SCOPED_TRACE(tip);
    BuildCommandTextTable(std::vector<std::vector<std::string>>(114, std::vector<std::string>{"prompt", tip}));
    TTerrainToolkit terrain(view->GetToolkitWnd());
    LoadDemoTexts();
    const QList<QToolButton*> buttons = terrain.GetWidget()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 14);
    for (QToolButton* button : buttons) {
      const QString shown = button->toolTip();
      const QString read = Qt::mightBeRichText(shown) ? QTextDocumentFragment::fromHtml(shown).toPlainText() : shown;
      EXPECT_EQ(FromQString(read), tip);
    }
  }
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

// Each tool chosen shows its whole toolkit in the panel below the mini map: the
// toolkit fills the panel, every button lies inside it and is what a click at its
// centre reaches (no other toolkit's remains lie over it), back to the first.
TEST_F(MapViewWindowsTest, EachToolChosenShowsItsWholeToolkitInThePanel) {
  TToolkitWnd& toolkit = *view->GetToolkitWnd();
  QWidget* panel = toolkit.GetWidget();
  const struct {
    unsigned tool;
    TToolkitBase* kit;
  } tools[] = {{ToolRivers, toolkit.GetRiverToolkit()},    {ToolRoads, toolkit.GetRoadToolkit()},
               {ToolErase, toolkit.GetEraseToolkit()},     {ToolObstacles, toolkit.GetObstacleToolkit()},
               {ToolTerrain, toolkit.GetTerrainToolkit()}};
  for (const auto& t : tools) {
    SCOPED_TRACE(t.tool);
    ASSERT_TRUE(frame->ExecuteCommand(t.tool));
    QApplication::processEvents();
    ASSERT_EQ(toolkit.GetShownChild(), t.kit);
    QWidget* kit = t.kit->GetWidget();
    EXPECT_TRUE(kit->isVisible());
    EXPECT_EQ(QRect(kit->mapTo(panel, QPoint(0, 0)), kit->size()), panel->rect()) << "the toolkit fills the panel";
    int buttons = 0;
    for (const auto& bar : t.kit->GetBars())
      for (QToolButton* b : bar->GetWidget()->findChildren<QToolButton*>()) {
        ++buttons;
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(panel->rect().contains(QRect(b->mapTo(panel, QPoint(0, 0)), b->size())));
        EXPECT_EQ(panel->childAt(b->mapTo(panel, b->rect().center())), b);
      }
    EXPECT_GE(buttons, 4);
  }
}

// The object palette after the window is made very small or very large, shown
// or hidden while it happens, scrolled to its end before: it fills the panel,
// its scroll position stays in range and the visible cells are the bound ones.
TEST_F(MapViewWindowsTest, PaletteFollowsTheWindowToVerySmallAndVeryLargeSizes) {
  TToolkitWnd& toolkit = *view->GetToolkitWnd();
  TObjectPaletteWnd& palette = *toolkit.GetObjectPalette();
  int category = 0;
  for (int k = 1; k < TObjectPaletteWnd::CategoryCount; ++k)
    if (palette.GetTypes(k).size() > palette.GetTypes(category).size())
      category = k;
  const int count = static_cast<int>(palette.GetTypes(category).size());
  ASSERT_GT(count, 12) << "the demo data fills a category beyond one screen";
  const int contentHeight = (count + 2) / 3 * TObjectPaletteWnd::CellHeight;
  const unsigned showPalette = category == 0    ? ObjectsDirt
                               : category <= 8  ? ObjectsSand + static_cast<unsigned>(category - 1)
                               : category == 9  ? ObjectsAllTerrain
                               : category <= 13 ? ObjectsTowns + static_cast<unsigned>(category - 10)
                                                : ObjectsTreasures;
  const struct {
    int width, height;
    bool hidden;
  } sizes[] = {{1000, 700, false}, {420, 290, false}, {330, 250, false}, {2400, 1800, false},
               {400, 260, true},   {2400, 1800, true}, {1000, 700, false}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << (size.hidden ? " hidden" : ""));
    ASSERT_TRUE(frame->ExecuteCommand(showPalette));
    ASSERT_EQ(palette.GetCategory(), category);
    palette.OnVScroll(SB_BOTTOM, 0);
    if (size.hidden) {
      ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
    }
    frame->MainWindow()->resize(size.width, size.height);
    QApplication::processEvents();
    ASSERT_TRUE(frame->ExecuteCommand(showPalette));
    QApplication::processEvents();
    ASSERT_EQ(toolkit.GetShownChild(), &palette);
    const CRect client = palette.GetClientRect();
    ASSERT_GT(toolkit.GetClientRect().Height(), 0);
    EXPECT_EQ(palette.GetWidget()->size(), toolkit.GetWidget()->size());
    const int scroll = palette.GetScrollPosition();
    EXPECT_GE(scroll, 0);
    EXPECT_LE(scroll, std::max(contentHeight - client.Height(), 0));
    const int firstRow = scroll / TObjectPaletteWnd::CellHeight;
    const int lastRow = (scroll + client.Height() - 1) / TObjectPaletteWnd::CellHeight;
    EXPECT_EQ(palette.GetFirstBound(), static_cast<unsigned>(std::min(firstRow * 3, count)));
    EXPECT_EQ(palette.GetBoundEnd(), static_cast<unsigned>(std::min((lastRow + 1) * 3, count)));
    EXPECT_EQ(palette.CellAt(CPoint(1, client.Height() - 1)),
              (client.Height() - 1 + scroll) / TObjectPaletteWnd::CellHeight * 3 < count
                  ? (client.Height() - 1 + scroll) / TObjectPaletteWnd::CellHeight * 3
                  : -1);
  }

  // The bar's steps: a line is one cell, a page the window's height, top the start;
  // each stops at the ends, and the end of a scroll moves nothing.
  const int page = palette.GetClientRect().Height();
  const int last = std::max(contentHeight - page, 0);
  ASSERT_GT(last, 0);
  const struct {
    int code;
    int to;
  } steps[] = {{SB_TOP, 0},
               {SB_LINEDOWN, std::min(TObjectPaletteWnd::CellHeight, last)},
               {SB_LINEUP, 0},
               {SB_LINEUP, 0},
               {SB_PAGEDOWN, std::min(page, last)},
               {SB_PAGEUP, 0},
               {SB_BOTTOM, last},
               {SB_LINEDOWN, last},
               {SB_PAGEDOWN, last},
               {SB_ENDSCROLL, last}};
  for (const auto& step : steps) {
    palette.OnVScroll(step.code, 0);
    EXPECT_EQ(palette.GetScrollPosition(), step.to) << step.code;
  }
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
  EXPECT_EQ(Edit().GetSelection(), doc->GetMap()->GetLevel(0).GetLastObject()) << "the new object is selected";
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(SeenBoxTexts().empty());

  // Undo removes it again, and its selection with it.
  EXPECT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_EQ(Edit().GetSelection(), 0);
}

// The palette follows the map's format: a type the format lacks is offered greyed
// and refused when chosen; once the format has it, it can be chosen, and a choice
// still held when Undo takes the format back cannot be placed.
TEST_F(MapViewWindowsTest, PaletteFollowsTheMapsFormat) {
  doc->SetNewMapParameters(TNewMapParameters(0, 0, false));
  ASSERT_TRUE(doc->OnNewDocument());
  view->OnInitialUpdate();
  PaintGrass(36);
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
  // A type of each newer format says which format it needs.
  const TObjectType* newest[3] = {};
  for (const TObjectType& type : EditorObjectTypes)
    if (GetMinimumFormat(type) > 0 && !newest[GetMinimumFormat(type)] && type.GetObjectClass() != 34 &&
        type.GetObjectClass() != 36 && type.AllowsTerrain(Grass))
      newest[GetMinimumFormat(type)] = &type;
  ASSERT_TRUE(newest[1] && newest[2]) << "the demo data has types of both newer formats";
  for (int format : {1, 2}) {
    EXPECT_FALSE(view->IsObjectTypeAvailable(nullptr, *newest[format]));
    TModalScript::PushMessageBox(IDOK);
    view->OnObjectTypeChosen(nullptr, *newest[format]);
    ASSERT_EQ(SeenBoxTexts().size(), static_cast<std::size_t>(format));
    EXPECT_EQ(SeenBoxTexts().back(),
              std::string(format == 1 ? EditorText::Row<217>.c_str() : EditorText::Row<247>.c_str()));
    EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
  }
  const TObjectType* newer = newest[1];

  doc->Checkpoint();
  doc->GetMap()->SetFormat(2);
  EXPECT_TRUE(view->IsObjectTypeAvailable(nullptr, *newer));
  view->OnObjectTypeChosen(nullptr, *newer);
  ASSERT_NE(Edit().GetDraggedObject(), nullptr);
  EXPECT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_EQ(doc->GetMap()->GetFormat(), 0);
  const CPoint target = PointOf(10, 10);
  Edit().OnMouseMove(MK_LBUTTON, target);
  Edit().OnLButtonUp(0, target);
  Edit().OnCaptureChanged();
  EXPECT_EQ(ObjectCount(), 0u);
  EXPECT_EQ(SeenBoxTexts().size(), 2u) << "nothing else to report";
}

namespace {

// Types a map refuses one more of, from the demo data: the grail, a hero, and the first
// type of a class with a small instance limit; each fits a grass tile of every format.
struct TRefusedTypes {
  const TObjectType* grail = nullptr;
  const TObjectType* hero = nullptr;
  const TObjectType* limited = nullptr;
  unsigned limit = 0;
  int limitedClass = -1;
};

TRefusedTypes RefusedTypes() {
  const auto typeOf = [](int objectClass) -> const TObjectType* {
    for (const TObjectType& type : EditorObjectTypes)
      if (type.GetObjectClass() == objectClass && GetMinimumFormat(type) == 0 && type.AllowsTerrain(Grass) &&
          type.GetWidth() <= 3 && type.GetHeight() <= 3)
        return &type;
    return nullptr;
  };
  TRefusedTypes t{typeOf(36), typeOf(34)};
  for (const TInstanceLimit& l : InstanceLimitTable())
    if (!t.limited && l.limit <= 64 && typeOf(l.classes[0])) {
      t.limited = typeOf(l.classes[0]);
      t.limit = l.limit;
      t.limitedClass = l.classes[0];
    }
  return t;
}

// Adds `count` objects of a type, eight to a row four tiles apart, from row `top`.
void PutInRows(TGameMap& map, const TObjectType& type, int owner, unsigned count, int top) {
  for (unsigned i = 0; i < count; ++i)
    map.AddObject(false, map.CreateObject(type, owner), 4 + static_cast<int>(i % 8) * 4,
                  top + static_cast<int>(i / 8) * 4);
}

// Withholds every hero of a class from the map.
void WithholdHeroClass(TGameMap& map, int heroClass) {
  TAllowedHeroes withheld = map.GetAllowedHeroes();
  for (int id : HeroClassInfos[heroClass].heroIds)
    withheld.set(static_cast<std::size_t>(id));
  map.SetAllowedHeroes(withheld);
}

}  // namespace

// A palette choice the map cannot take says why and leaves nothing in the hand: a
// second grail, a hero for no owner, for an owner who has eight already, of a class
// whose heroes are all taken, and one more of a type at its limit.
TEST_F(MapViewWindowsTest, PaletteChoicesTheMapCannotTakeSayWhy) {
  const TRefusedTypes t = RefusedTypes();
  ASSERT_TRUE(t.grail && t.hero && t.limited) << "the demo data has a grail, a hero and a limited type";
  const TObjectType *grail = t.grail, *hero = t.hero, *limited = t.limited;
  const auto put = [](TGameMap& map, const TObjectType& type, int owner, unsigned count) {
    PutInRows(map, type, owner, count, 4);
  };
  struct TCase {
    const char* what;
    const TObjectType* type;
    int owner;
    std::function<void(TGameMap&)> setUp;
    std::string text;
  };
  const TCase cases[] = {
      {"second grail", grail, -1,
       [&](TGameMap& map) { map.AddObject(false, map.CreateObject(*grail, -1), 18, 18); },
       EditorText::Row<47>.c_str()},
      {"hero without owner", hero, -1, [](TGameMap&) {}, EditorText::Row<45>.c_str()},
      {"ninth hero", hero, 0, [&](TGameMap& map) { put(map, *hero, 0, 8); }, FormatCString(EditorText::Row<46>, 8)},
      {"class without a free hero", hero, 0,
       [&](TGameMap& map) { WithholdHeroClass(map, hero->GetObjectSubclass()); },
       EditorText::Row<44>.c_str()},
      {"type at its limit", limited, -1, [&](TGameMap& map) { put(map, *limited, -1, t.limit); },
       FormatCString(EditorText::Row<43>, t.limit, GetObjectClassName(t.limitedClass))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    doc->SetNewMapParameters(TNewMapParameters(2, 0, false));
    ASSERT_TRUE(doc->OnNewDocument());
    view->OnInitialUpdate();
    PaintGrass(36);
    ASSERT_TRUE(frame->ExecuteCommand(OwnerNeutral + static_cast<unsigned>(c.owner + 1)));
    ASSERT_NO_THROW(c.setUp(*doc->GetMap()));
    EXPECT_FALSE(view->IsObjectTypeAvailable(nullptr, *c.type)) << "offered greyed";
    const std::size_t seen = SeenBoxTexts().size();
    TModalScript::PushMessageBox(IDOK);
    view->OnObjectTypeChosen(nullptr, *c.type);
    ASSERT_EQ(SeenBoxTexts().size(), seen + 1);
    EXPECT_EQ(SeenBoxTexts().back(), c.text);
    EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
  }
}

// A paste the map cannot take says why, as the palette does, and places nothing: a
// second grail, a ninth hero for one player, a hero of a class with no free hero
// left, one more of a type at its limit. The object copied is the map's first.
TEST_F(MapViewWindowsTest, PastesTheMapCannotTakeSayWhy) {
  const TRefusedTypes t = RefusedTypes();
  ASSERT_TRUE(t.grail && t.hero && t.limited) << "the demo data has a grail, a hero and a limited type";
  const TObjectType *grail = t.grail, *hero = t.hero, *limited = t.limited;
  const auto put = [](TGameMap& map, const TObjectType& type, int owner, unsigned count) {
    PutInRows(map, type, owner, count, 12);
  };
  struct TCase {
    const char* what;
    std::function<void(TGameMap&)> setUp;
    std::string text;
  };
  const TCase cases[] = {
      {"second grail", [&](TGameMap& map) { map.AddObject(false, map.CreateObject(*grail, -1), 18, 18); },
       EditorText::Row<47>.c_str()},
      {"ninth hero", [&](TGameMap& map) { put(map, *hero, 0, 8); }, FormatCString(EditorText::Row<46>, 8)},
      {"class without a free hero",
       [&](TGameMap& map) {
         put(map, *hero, 0, 1);
         WithholdHeroClass(map, hero->GetObjectSubclass());
       },
       EditorText::Row<44>.c_str()},
      {"type at its limit", [&](TGameMap& map) { put(map, *limited, -1, t.limit); },
       FormatCString(EditorText::Row<43>, t.limit, GetObjectClassName(t.limitedClass))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    doc->SetNewMapParameters(TNewMapParameters(2, 0, false));
    ASSERT_TRUE(doc->OnNewDocument());
    view->OnInitialUpdate();
    PaintGrass(36);
    ASSERT_NO_THROW(c.setUp(*doc->GetMap()));
    const std::size_t objects = ObjectCount();
    Edit().SetSelectMode();
    Edit().SetSelection(doc->GetMap()->GetLevel(0).GetFirstObject());
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
    const std::size_t seen = SeenBoxTexts().size();
    TModalScript::PushMessageBox(IDOK);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
    ASSERT_EQ(SeenBoxTexts().size(), seen + 1);
    EXPECT_EQ(SeenBoxTexts().back(), c.text);
    EXPECT_EQ(ObjectCount(), objects) << "nothing was placed";
  }
}

// Cut and Paste from the menu reach the editing window: the cut is one undo
// step, each paste places a copy in the visible tiles as another.
TEST_F(MapViewWindowsTest, CutAndPasteCommandsMoveAnObjectThroughTheClipboard) {
  PaintGrass(40);
  const auto& types = view->GetToolkitWnd()->GetObjectPalette()->GetTypes(14);
  ASSERT_FALSE(types.empty()) << "the demo data has treasures";
  const TObjectType& type = *types[0];
  const int index = doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(type, -1), 20, 20).index;
  ASSERT_NE(index, 0);
  Edit().SetSelectMode();
  Edit().SetSelection(index);
  const std::size_t undo = doc->GetUndoCount();
  EXPECT_TRUE(frame->ExecuteCommand(ID_EDIT_CUT));
  EXPECT_EQ(ObjectCount(), 0u);
  EXPECT_EQ(doc->GetUndoCount(), undo + 1);

  for (std::size_t pasted = 1; pasted <= 2; ++pasted) {
    EXPECT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
    EXPECT_EQ(ObjectCount(), pasted);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1 + pasted);
    EXPECT_EQ(Edit().GetSelection(), doc->GetMap()->GetLevel(0).GetLastObject()) << "the pasted copy is selected";
  }
  const CPoint origin = Edit().GetOrigin();
  const CSize page = Edit().GetPageSize();
  const TMapLevel& level = doc->GetMap()->GetLevel(0);
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
    const TRect r = level.GetObjectRect(i);
    EXPECT_GE(r.left, origin.x);
    EXPECT_GE(r.top, origin.y);
    EXPECT_LE(r.left + r.width, origin.x + page.cx);
    EXPECT_LE(r.top + r.height, origin.y + page.cy);
  }
  // Delete right after a paste takes the pasted copy.
  const int last = level.GetLastObject();
  EXPECT_TRUE(frame->ExecuteCommand(DeleteObject));
  EXPECT_EQ(doc->GetMap()->FindObject(false, last), nullptr);
  EXPECT_EQ(ObjectCount(), 1u);
  EXPECT_TRUE(SeenBoxTexts().empty());

  // Another program's damaged record under our format: the paste is refused, and
  // the map, its history and the editor go on as they were.
  const std::vector<std::uint8_t> record = WriteObjectRecord(*level.GetObject(level.GetFirstObject()));
  std::vector<std::uint8_t> hugeName = record;
  hugeName[0] = hugeName[1] = hugeName[2] = 0xff;
  hugeName[3] = 0x7f;
  for (const auto& damaged : {std::vector<std::uint8_t>(record.begin(), record.begin() + 5),
                              std::vector<std::uint8_t>(record.begin(), record.end() - 1), hugeName}) {
    ASSERT_TRUE(CClipboard::Open());
    ASSERT_TRUE(CClipboard::Empty());
    ASSERT_TRUE(CClipboard::SetData(ObjectClipboardFormat(), damaged));
    CClipboard::Close();
    const std::size_t history = doc->GetUndoCount(), objects = ObjectCount();
    EXPECT_NO_THROW(frame->ExecuteCommand(ID_EDIT_PASTE)) << damaged.size();
    EXPECT_EQ(ObjectCount(), objects);
    EXPECT_EQ(doc->GetUndoCount(), history);
    ASSERT_TRUE(CClipboard::Open()) << "the failed paste closed the clipboard";
    CClipboard::Close();
  }
}

// An object of every kind, with data of its own, copied in a map of each format and
// pasted into a map of each format, on the surface and underground: it arrives with
// the same data (only its identifier and a hero id taken in the target may change),
// or, when the target's format cannot hold its type or data, is refused with a
// message and the map is untouched. Undo and redo give the exact maps, and the
// target saves and reopens with the pasted objects as they were.
TEST_F(MapViewWindowsTest, EveryObjectKindKeepsItsDataThroughTheClipboardIntoEveryFormat) {
  TArmy army;
  army.SetStack(0, 3, 17);
  army.SetStack(4, 10, 2);
  // Data every kind holds in the source format (sf).
  auto customise = [&](TGameObject& o, int sf) {
    if (auto* hero = dynamic_cast<THero*>(&o)) {
      hero->SetCustom(CustomName, true);
      hero->SetName("Wanderer");
      hero->SetCustom(CustomExperience, true);
      hero->SetExperience(777);
      hero->SetCustom(CustomArmy, true);
      hero->SetArmy(army);
      hero->SetPatrolRadius(3);
      if (sf > 0) {
        hero->SetCustom(CustomBiography, true);
        hero->SetBiography("Born\nat sea");
        hero->SetSex(1);
      }
      if (sf > 1) {
        hero->SetCustom(CustomPrimarySkills, true);
        hero->SetPrimarySkills(TPrimarySkills{{1, 2, 3, 4}});
      }
    }
    if (auto* town = dynamic_cast<TTown*>(&o)) {
      town->SetFlags(TownCustomName | TownCustomGarrison | TownFormation);
      town->SetName("Harbour");
      town->SetGarrison(army);
      TTownEvent event;
      event.name = "Fair";
      event.message = "Come one";
      event.SetPlayer(2, true);
      event.creatures[1] = 3;
      town->SetEvents({event});
      if (sf > 1 && o.GetObjectClass() == 77)
        town->SetAlignment(4);
    }
    if (auto* monster = dynamic_cast<TMonster*>(&o)) {
      monster->SetCount(33);
      monster->SetMessage("Grr");
      monster->SetArtifact(7);
      monster->SetResource(2, 50);
    }
    if (auto* event = dynamic_cast<TEvent*>(&o)) {
      event->SetPlayerAllowed(3, false);
      event->SetComputerFlag(true);
    }
    if (auto* box = dynamic_cast<TBlackBox*>(&o))
      box->GetMutableContents().SetExperience(55);
    if (auto* treasure = dynamic_cast<TTreasure*>(&o)) {
      treasure->SetMessage("Guarded");
      treasure->SetHasGuards(true);
      treasure->SetGuards(army);
    }
    if (auto* hut = dynamic_cast<TSeersHut*>(&o); hut && sf == 0) {
      auto bring = std::make_unique<TQuestBringArtifacts>();
      bring->AddArtifact(7);
      hut->SetQuest(std::move(bring));
    } else if (auto* location = dynamic_cast<TQuestLocation*>(&o)) {
      location->SetQuest(std::make_unique<TQuestAchieveExperienceLevel>(7));
      location->SetDeadline(40);
      location->SetMessage(0, "Prove yourself");
      if (sf > 0)
        location->SetMessage(2, "Too late");
    }
    if (auto* hut = dynamic_cast<TSeersHut*>(&o))
      hut->SetReward(std::make_unique<TSeersHut::TRewardExperience>(500));
    if (auto* garrison = dynamic_cast<TGarrison*>(&o)) {
      garrison->SetArmy(army);
      garrison->SetRemovableUnits(sf == 0);
    }
    if (auto* sign = dynamic_cast<TSign*>(&o))
      sign->SetMessage("Turn back\nnow");
    if (auto* leveled = dynamic_cast<TRandomlyLeveledGenerator*>(&o)) {
      leveled->SetMinimumLevel(2);
      leveled->SetMaximumLevel(4);
    }
  };
  auto paintBoth = [&] {
    for (std::uint8_t level = 0; level < 2; ++level) {
      doc->BeginTerrainStroke(level, Grass);
      doc->PaintTerrain(0, 0, 36, 36);
      doc->EndTerrainStroke();
    }
  };
  for (int sf = 0; sf < MapFormatCount; ++sf) {
    // One object of each model kind the catalogue makes, placed and customised.
    NewMap(sf, false);
    PaintGrass(36);
    std::vector<TGameMap::TObjectPtr> objects;
    for (int index : PlaceOneOfEachKind([&](TGameObject& object) {
           customise(object, sf);
           EXPECT_EQ(object.DescribeFormatLoss(sf), "");
         })) {
      // Through the copy command, as a user copies.
      Edit().SetSelectMode();
      Edit().SetSelection(index);
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
      ASSERT_TRUE(IsObjectOnClipboard());
      objects.push_back(doc->GetMap()->GetLevel(0).GetObject(index)->Clone());
    }
    ASSERT_GE(objects.size(), 20u) << "nearly every kind of object takes part";
    for (int tf = 0; tf < MapFormatCount; ++tf) {
      for (std::uint8_t level = 0; level < 2; ++level) {
        SCOPED_TRACE(testing::Message() << "format " << sf << " into " << tf << " level " << int(level));
        NewMap(tf, true);
        paintBoth();
        if (level == 1) {
          ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
        }
        std::vector<std::pair<CPoint, std::vector<std::uint8_t>>> pasted;
        for (const auto& original : objects) {
          SCOPED_TRACE(original->GetTypeName());
          ASSERT_TRUE(CopyObjectToClipboard(nullptr, *original));
          const std::string before = MapBytes(*doc->GetMap());
          const std::size_t boxes = SeenBoxTexts().size();
          const int last = doc->GetMap()->GetLevel(level).GetLastObject();
          const bool fits =
              GetMinimumFormat(original->GetObjectType()) <= tf && original->DescribeFormatLoss(tf).empty();
          if (!fits)
            TModalScript::PushMessageBox(IDOK);
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
          if (!fits) {
            EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "refused";
            EXPECT_EQ(SeenBoxTexts().size(), boxes + 1) << "with a message";
            continue;
          }
          const int index = doc->GetMap()->GetLevel(level).GetLastObject();
          ASSERT_NE(index, last) << "placed";
          const TGameObject& placed = *doc->GetMap()->GetLevel(level).GetObject(index);
          EXPECT_EQ(NormalisedRecord(placed, *original), WriteObjectRecord(*original));
          CPoint at;
          doc->GetMap()->GetObjectPosition(level != 0, index, at.x, at.y);
          pasted.emplace_back(at, WriteObjectRecord(placed));
          const std::string after = MapBytes(*doc->GetMap());
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
          EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "undo";
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
          EXPECT_TRUE(MapBytes(*doc->GetMap()) == after) << "redo";
        }
        const std::string path = temp.File("pasted.ztm");
        ASSERT_TRUE(doc->OnSaveDocument(path));
        ASSERT_TRUE(doc->OnOpenDocument(path));
        const TMapLevel& back = doc->GetMap()->GetLevel(level);
        for (const auto& [at, record] : pasted) {
          const TGameObject* found = nullptr;
          for (int i = back.GetFirstObject(); i != 0; i = back.GetNextObject(i)) {
            int ox = 0, oy = 0;
            back.GetObjectPosition(i, ox, oy);
            if (CPoint(ox, oy) == at)
              found = back.GetObject(i);
          }
          ASSERT_NE(found, nullptr) << "reopened";
          // The oldest format keeps no identifiers.
          const TGameMap::TObjectPtr expected = ReadObjectRecord(record);
          EXPECT_EQ(NormalisedRecord(*found, *expected), record);
        }
      }
    }
  }
}

// Another program's clipboard record may hold any value its bytes can say (armies of odd
// counts, owners past the players, quests, rewards and contents off the lists). Pasted
// into each format, such an object is either refused with its reason, leaving the map as
// it was, or placed as the record says, apart from what placing gives anew; Undo and Redo
// give the exact maps, and the save reads back with the same object.
TEST_F(MapViewWindowsTest, RecordsFromAnotherProgramPasteIntoEveryFormatAsTheySayOrNotAtAll) {
  NewMap(2, false);
  PaintGrass(36);
  struct TSource {
    std::vector<std::uint8_t> record;
    std::size_t typeSize;
  };
  std::vector<TSource> sources;
  for (int index : PlaceOneOfEachKind([](TGameObject&) {})) {
    const TGameObject& object = *doc->GetMap()->GetLevel(0).GetObject(index);
    std::stringbuf typeBytes;
    TRawOStream out(&typeBytes);
    WriteObjectType(out, object.GetObjectType());
    out.Flush();
    sources.push_back({WriteObjectRecord(object), typeBytes.str().size()});
  }
  ASSERT_GE(sources.size(), 20u) << "nearly every kind of object takes part";
  // Placing also drops a link to a random town that is not on the map.
  auto unlinked = [](const TGameObject& object) {
    TGameMap::TObjectPtr copy = object.Clone();
    if (auto* generator = dynamic_cast<TAbstractRandomlyAlignedGenerator*>(copy.get()))
      generator->SetLinkedTown(0);
    return copy;
  };
  // Refusals show their reason; the script answers each box.
  std::size_t boxes = 0;
  TModalScript::Stop();
  TModalScript::Start([&](const std::string&) { ++boxes; });
  std::mt19937 random(14);
  const std::uint8_t changed[] = {0, 1, 8, 20, 0x7f, 0x80, 0x81, 0xfe, 0xff};
  int placedCount = 0, refusedCount = 0;
  for (int tf = 0; tf < MapFormatCount; ++tf) {
    NewMap(tf, false);
    PaintGrass(36);
    for (const TSource& source : sources) {
      for (int round = 0; round < 5; ++round) {
        std::vector<std::uint8_t> record = source.record;
        const std::size_t dataSize = record.size() - source.typeSize;
        for (int n = round == 0 || dataSize == 0 ? 0 : 1 + static_cast<int>(random() % 3); n > 0; --n) {
          const std::size_t at = source.typeSize + random() % dataSize;
          record[at] = random() % 2 ? changed[random() % std::size(changed)] : static_cast<std::uint8_t>(random());
        }
        TGameMap::TObjectPtr read;
        try {
          read = ReadObjectRecord(record);
        } catch (const TRuntimeError&) {
          continue;  // refused with a beep (the damaged-data tests)
        }
        SCOPED_TRACE(testing::Message() << read->GetTypeName() << " into format " << tf);
        ASSERT_TRUE(CClipboard::Open(nullptr));
        ASSERT_TRUE(CClipboard::Empty());
        ASSERT_TRUE(CClipboard::SetData(ObjectClipboardFormat(), record));
        CClipboard::Close();
        const std::string before = MapBytes(*doc->GetMap());
        const unsigned undoPosition = doc->GetUndoPosition();
        const int last = doc->GetMap()->GetLevel(0).GetLastObject();
        const std::size_t boxesBefore = boxes;
        ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
        const int index = doc->GetMap()->GetLevel(0).GetLastObject();
        if (index == last) {
          ++refusedCount;
          EXPECT_EQ(boxes, boxesBefore + 1) << "refused with its reason";
          EXPECT_TRUE(MapBytes(*doc->GetMap()) == before);
        } else {
          ++placedCount;
          const TGameObject& placed = *doc->GetMap()->GetLevel(0).GetObject(index);
          EXPECT_EQ(NormalisedRecord(placed, *read), WriteObjectRecord(*unlinked(*read)));
          const std::string after = MapBytes(*doc->GetMap());
          const TGameMap back = MapFromBytes(after, tf);
          EXPECT_TRUE(MapBytes(back) == after);
          int px = 0, py = 0, bx = -1, by = -1;
          doc->GetMap()->GetObjectPosition(false, index, px, py);
          const TMapLevel& level = back.GetLevel(0);
          const int reopened = level.GetLastObject();
          ASSERT_NE(reopened, 0);
          level.GetObjectPosition(reopened, bx, by);
          EXPECT_EQ(CPoint(bx, by), CPoint(px, py));
          EXPECT_EQ(NormalisedRecord(*level.GetObject(reopened), placed), WriteObjectRecord(placed));
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
          EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "undo";
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
          EXPECT_TRUE(MapBytes(*doc->GetMap()) == after) << "redo";
        }
        while (doc->GetUndoPosition() > undoPosition)
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      }
    }
  }
  EXPECT_GT(placedCount, 100);
  EXPECT_GT(refusedCount, 0);
}

// Paste while the mouse holds a copy (Ctrl-drag) places the clipboard's object
// and leaves the copy in the mouse; each is an undo step, and undoing both, or a
// cut and its paste, gives back the map's exact bytes.
TEST_F(MapViewWindowsTest, PasteWhileACopyIsHeldAndUndoGiveBackTheExactMap) {
  PaintGrass(40);
  auto bytes = [&] { return MapBytes(*doc->GetMap()); };
  const int index = PlaceTreasure(10, 10);
  ASSERT_NE(index, 0);
  doc->Checkpoint();
  Edit().SetSelectMode();
  Edit().SetSelection(index);
  const std::string start = bytes();
  const std::size_t undo = doc->GetUndoCount();
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_CUT));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
  EXPECT_EQ(ObjectCount(), 1u);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_TRUE(bytes() == start) << "cut, paste, undo twice";
  EXPECT_EQ(doc->GetUndoPosition(), undo);

  Edit().SetSelection(index);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
  Edit().OnLButtonDown(MK_LBUTTON | MK_CONTROL, PointOf(10, 10));
  Edit().OnMouseMove(MK_LBUTTON | MK_CONTROL, PointOf(14, 12));
  Edit().OnMouseMove(MK_LBUTTON | MK_CONTROL, PointOf(20, 16));
  const TGameObject* held = Edit().GetDraggedObject();
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0);
  ASSERT_TRUE(frame->QueryCommand(ID_EDIT_PASTE).enabled.value_or(false));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
  EXPECT_EQ(ObjectCount(), 2u);
  EXPECT_EQ(Edit().GetDraggedObject(), held) << "the copy stays in the mouse";
  const CPoint at = Edit().GetDragTile();
  Edit().OnLButtonUp(0, PointOf(20, 16));
  EXPECT_EQ(ObjectCount(), 3u);
  const int last = doc->GetMap()->GetLevel(0).GetLastObject();
  int x = -1, y = -1;
  ASSERT_TRUE(doc->GetMap()->GetLevel(0).GetObjectPosition(last, x, y));
  EXPECT_EQ(CPoint(x, y), at);
  EXPECT_EQ(doc->GetUndoCount(), undo + 2);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_TRUE(bytes() == start) << "paste and drop of the copy, undo twice";
  EXPECT_TRUE(SeenBoxTexts().empty());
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

// The object commands of the five group categories are named after what their
// palettes hold, in the menu and in their tool tips.
TEST_F(MapViewWindowsTest, PaletteCommandsOfTheGroupsNameWhatTheyHold) {
  std::function<std::string(const CMenu&, unsigned)> label = [&](const CMenu& menu, unsigned id) -> std::string {
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
      if (menu.IsSeparator(pos))
        continue;
      if (const CMenu* popup = menu.GetSubMenu(pos)) {
        if (std::string found = label(*popup, id); !found.empty())
          return found;
      } else if (static_cast<unsigned>(menu.GetMenuItemID(pos)) == id) {
        return menu.GetMenuString(pos);
      }
    }
    return "";
  };
  TGameMap& map = *doc->GetMap();
  auto is = [](auto* kind) { return kind != nullptr; };
  using TKinds = std::function<bool(const TGameObject&)>;
  const TKinds town = [&](const TGameObject& o) { return is(dynamic_cast<const TTown*>(&o)); };
  const TKinds hero = [&](const TGameObject& o) { return is(dynamic_cast<const TBasicHero*>(&o)); };
  const TKinds monster = [&](const TGameObject& o) { return is(dynamic_cast<const TMonster*>(&o)); };
  const TKinds artifact = [&](const TGameObject& o) { return is(dynamic_cast<const TGameArtifact*>(&o)); };
  const TKinds resource = [&](const TGameObject& o) { return is(dynamic_cast<const TGameResource*>(&o)); };
  const TKinds dwelling = [&](const TGameObject& o) {
    return is(dynamic_cast<const TGenerator*>(&o)) || is(dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(&o)) ||
           is(dynamic_cast<const TAbstractRandomlyLeveledGenerator*>(&o));
  };
  const TKinds mine = [&](const TGameObject& o) { return is(dynamic_cast<const TMine*>(&o)); };
  const struct {
    unsigned command;
    const char* name;
    std::vector<TKinds> holds;  // each kind at least once
  } cases[] = {
      {ObjectsTowns, "Towns and Heroes", {town, hero}},
      {ObjectsTowns + 1, "Monsters", {monster}},
      {ObjectsTowns + 2, "Treasures", {artifact, resource}},
      {ObjectsTowns + 3, "Dwellings and Mines", {dwelling, mine}},
      {ObjectsTreasures, "Places to Visit", {}},
  };
  const std::vector<TKinds> named = {town, hero, monster, artifact, resource, dwelling, mine};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tip;
    ASSERT_TRUE(frame->GetToolTipText(c.command, tip));
    EXPECT_EQ(tip, c.name);
    ASSERT_NE(frame->GetMenu(), nullptr);
    EXPECT_EQ(label(*frame->GetMenu(), c.command), c.name);
    ASSERT_TRUE(frame->ExecuteCommand(c.command));
    std::vector<int> seen(c.holds.size(), 0);
    int elsewhere = 0;
    for (const TObjectType* type : view->GetToolkitWnd()->GetObjectPalette()->GetTypes(view->GetPaletteCategory())) {
      TGameMap::TObjectPtr object;
      for (int owner : {0, -1})
        if (!object && map.CanCreateObject(*type, owner)) {
          try {
            object = map.CreateObject(*type, owner);
          } catch (const TCreateObjectFailure&) {
          }
        }
      if (!object)
        continue;
      for (std::size_t k = 0; k < c.holds.size(); ++k)
        seen[k] += c.holds[k](*object);
      // The last category holds none of the kinds the others are named after.
      if (c.holds.empty())
        for (const TKinds& kind : named)
          elsewhere += kind(*object);
    }
    for (std::size_t k = 0; k < c.holds.size(); ++k)
      EXPECT_GT(seen[k], 0) << "kind " << k;
    EXPECT_EQ(elsewhere, 0);
  }
}

namespace {

// What a placement on a copy of the map answers: "" when it stands, else how the
// view reports the refusal: "box" (beep and message), "beep" or "silent".
std::string PlacementAnswer(const std::function<void()>& place) {
  try {
    place();
  } catch (const TPlaceObjFailureHolyGrailTooCloseToEdge&) {
    return "box";
  } catch (const TPlaceObjFailurePlacementNotOnMap&) {
    return "silent";
  } catch (const TPlaceObjFailureInvalidPlacement&) {
    return "beep";
  } catch (const TPlaceObjectFailure&) {
    return "box";
  }
  return "";
}

// Every tile the type covers lies on the level.
bool WhollyOnLevel(const TMapLevel& level, const TObjectType& type, int x, int y) {
  for (int dx = 0; dx < type.GetWidth(); ++dx)
    for (int dy = 0; dy < type.GetHeight(); ++dy)
      if (type.IsCoveredAt(dx, dy) && !level.IsOnLevel(x - dx, y - dy))
        return false;
  return true;
}

} // namespace

// The mouse alone, on the surface and underground of the oldest and newest formats:
// the first and last cell of every palette category dropped at corners, edges, past
// the edge and onto other objects; then every placed object dragged (every other
// one as a Ctrl copy) the same way. Each drop puts the object the cell shows, or
// moves or copies the object, wholly on its level at the tile under the mouse, as
// the placement rules on a copy of the map decide; a refusal leaves the map, the
// mouse and the selection as they were and reports as the rules say; a move
// dropped off the map removes the object. Reread, the file gives the same map and
// the same counts, and Undo and Redo walk the whole session.
TEST_F(MapViewWindowsTest, MouseDropsAtTheEdgesFollowThePlacementRules) {
  const unsigned categories[] = {ObjectsDirt,       ObjectsSand,       ObjectsSand + 1, ObjectsSand + 2,
                                 ObjectsSand + 3,   ObjectsSand + 4,   ObjectsSand + 5, ObjectsSand + 6,
                                 ObjectsSand + 7,   ObjectsAllTerrain, ObjectsTowns,    ObjectsTowns + 1,
                                 ObjectsTowns + 2,  ObjectsTowns + 3,  ObjectsTreasures};
  const CPoint targets[] = {{0, 0},   {35, 35}, {0, 35}, {35, 0}, {17, 0}, {36, 20},
                            {20, 37}, {18, 18}, {6, 6},  {10, 25}, {14, 12}};
  std::size_t turn = 0, drags = 0, placed = 0, moved = 0, removed = 0, refused = 0;
  const auto counts = [](const TGameMap& map) {
    const TMapStatistics& s = map.GetStatistics();
    std::ostringstream out;
    out << s.townCount << ' ' << s.heroCount << ' ' << s.grailPlaced << ' ' << s.usedHeroes.count();
    for (unsigned c : s.instanceCounts)
      out << ' ' << c;
    for (int p = 0; p < 8; ++p)
      out << " p" << map.PlayerStatistics(p).owned << '/' << map.PlayerStatistics(p).heroes;
    return out.str();
  };
  for (int format : {0, 2}) {
    SCOPED_TRACE(format);
    NewMap(format, true);
    TMapView::SetZoomForAllViews(1);
    ASSERT_EQ(Edit().GetPageSize().cx, 36) << "the whole map shows";
    ASSERT_EQ(Edit().GetPageSize().cy, 36);
    // Land on the left, water on the right; dirt on part of the rock below.
    doc->BeginTerrainStroke(0, Grass);
    doc->PaintTerrain(0, 0, 24, 36);
    doc->EndTerrainStroke();
    doc->BeginTerrainStroke(1, 0);
    doc->PaintTerrain(0, 0, 18, 36);
    doc->EndTerrainStroke();
    ASSERT_TRUE(frame->ExecuteCommand(OwnerPlayer1));
    for (int level = 0; level < 2; ++level) {
      SCOPED_TRACE(level);
      if (view->GetLevel() != level) {
        ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
      }
      // The level as the document's map holds it now (each edit makes a new one).
      const auto shown = [&]() -> const TMapLevel& { return doc->GetMap()->GetLevel(level); };
      // A drop at the target: the drag tile under the mouse and what the rules say of it.
      const auto dropAt = [&](CPoint target, unsigned keys, const std::function<std::string(CPoint)>& answer) {
        Edit().OnMouseMove(MK_LBUTTON | keys, PointOf(target.x, target.y));
        const CPoint at = Edit().GetDragTile();
        const std::string expected = answer(at);
        const std::size_t boxes = SeenBoxTexts().size();
        if (expected == "box")
          TModalScript::PushMessageBox(IDOK);
        Edit().OnLButtonUp(keys, PointOf(target.x, target.y));
        EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(shown().GetLiftedObject(), 0);
        EXPECT_EQ(SeenBoxTexts().size(), boxes + (expected == "box" ? 1 : 0)) << expected;
        return std::make_pair(at, expected);
      };

      for (unsigned command : categories) {
        ASSERT_TRUE(frame->ExecuteCommand(command));
        TObjectPaletteWnd& palette = *view->GetToolkitWnd()->GetObjectPalette();
        const auto& types = palette.GetTypes(palette.GetCategory());
        std::set<unsigned> cells;
        if (!types.empty())
          cells = {0u, static_cast<unsigned>(types.size() - 1)};
        for (unsigned cell : cells) {
          const TObjectType& type = *types[cell];
          SCOPED_TRACE(type.GetObjectClass());
          palette.OnVScroll(SB_THUMBPOSITION, static_cast<int>(cell / 3) * TObjectPaletteWnd::CellHeight);
          TMapView::IdleUpdateAllViews();
          const CPoint point(static_cast<int>(cell % 3) * TObjectPaletteWnd::CellWidth + 5,
                             static_cast<int>(cell / 3) * TObjectPaletteWnd::CellHeight - palette.GetScrollPosition() + 5);
          ASSERT_EQ(palette.CellAt(point), static_cast<int>(cell));
          const bool creatable = doc->GetMap()->CanCreateObject(type, 0);
          EXPECT_EQ(palette.IsCellAvailable(cell), creatable);
          const std::string before = MapBytes(*doc->GetMap());
          const std::size_t boxes = SeenBoxTexts().size();
          if (!creatable)
            TModalScript::PushMessageBox(IDOK);
          palette.OnLButtonDown(MK_LBUTTON, point);
          const TGameObject* held = Edit().GetDraggedObject();
          if (!creatable) {
            EXPECT_EQ(held, nullptr);
            EXPECT_EQ(SeenBoxTexts().size(), boxes + 1);
            EXPECT_EQ(MapBytes(*doc->GetMap()), before);
            continue;
          }
          ASSERT_NE(held, nullptr);
          EXPECT_TRUE(held->GetObjectType() == type) << "the cell's own type follows the mouse";
          const int last = shown().GetLastObject();
          const auto [at, expected] = dropAt(targets[turn++ % std::size(targets)], 0, [&](CPoint tile) {
            TGameMap copy = *doc->GetMap();
            return PlacementAnswer([&] { copy.AddObject(level != 0, held->Clone(), tile.x, tile.y); });
          });
          if (!expected.empty()) {
            ++refused;
            EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << expected;
            continue;
          }
          ++placed;
          const int index = shown().GetLastObject();
          ASSERT_NE(index, last);
          EXPECT_TRUE(shown().GetObject(index)->GetObjectType() == type);
          int x = -1, y = -1;
          shown().GetObjectPosition(index, x, y);
          EXPECT_EQ(CPoint(x, y), at);
          EXPECT_TRUE(WhollyOnLevel(shown(), type, x, y));
          EXPECT_EQ(Edit().GetSelection(), index);
        }
      }

      // Every object on the level, by the mouse, to the next target, twice over.
      ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
      std::vector<int> indices;
      for (int i = shown().GetFirstObject(); i != 0; i = shown().GetNextObject(i))
        indices.push_back(i);
      indices.insert(indices.end(), indices.begin(), indices.end());
      for (int index : indices) {
        if (!shown().GetObject(index))
          continue;  // dropped off the map in the first round
        int x = -1, y = -1;
        shown().GetObjectPosition(index, x, y);
        const TObjectType type = shown().GetObject(index)->GetObjectType();
        // A pixel of its picture that picks it.
        const CRect pixels = Edit().ClientRectOfTiles(CRect(x - type.GetWidth() + 1, y - type.GetHeight() + 1, x + 1, y + 1));
        CPoint grip(-1, -1);
        for (int py = pixels.bottom - 1; py >= pixels.top && grip.x < 0; --py)
          for (int px = pixels.right - 1; px >= pixels.left && grip.x < 0; --px)
            if (Edit().HitTest(CPoint(px, py)) == index)
              grip = CPoint(px, py);
        if (grip.x < 0)
          continue;  // covered by what was dropped on it
        const bool copy = drags++ % 3 == 2;
        const unsigned keys = copy ? MK_CONTROL : 0;
        const std::string before = MapBytes(*doc->GetMap());
        const int last = shown().GetLastObject();
        Edit().OnMouseMove(keys, grip);
        Edit().OnLButtonDown(MK_LBUTTON | keys, grip);
        Edit().OnMouseMove(MK_LBUTTON | keys, CPoint(grip.x + 20, grip.y + 20));
        ASSERT_NE(Edit().GetDraggedObject(), nullptr) << "beyond the double-click square the drag starts";
        const TGameObject* dragged = Edit().GetDraggedObject();
        const auto [at, expected] = dropAt(targets[turn++ % std::size(targets)], keys, [&](CPoint tile) {
          TGameMap probe = *doc->GetMap();
          if (copy)
            return PlacementAnswer([&] { probe.AddObject(level != 0, dragged->Clone(), tile.x, tile.y); });
          return PlacementAnswer([&] { probe.DropObject(level != 0, tile.x, tile.y); });
        });
        int nx = -1, ny = -1;
        const bool stands = shown().GetObjectPosition(index, nx, ny);
        if (copy && expected.empty()) {
          ++placed;
          ASSERT_NE(shown().GetLastObject(), last);
          shown().GetObjectPosition(shown().GetLastObject(), nx, ny);
          EXPECT_EQ(CPoint(nx, ny), at);
          EXPECT_TRUE(WhollyOnLevel(shown(), type, nx, ny));
        } else if (!copy && expected.empty()) {
          ++moved;
          EXPECT_EQ(CPoint(nx, ny), at);
          EXPECT_TRUE(WhollyOnLevel(shown(), type, nx, ny));
        } else if (!copy && expected == "silent") {
          ++removed;
          EXPECT_FALSE(stands) << "dropped off the map";
          EXPECT_EQ(Edit().GetSelection(), 0);
        } else {
          ++refused;
          EXPECT_TRUE(stands);
          EXPECT_EQ(CPoint(nx, ny), CPoint(x, y)) << "back where it stood";
        }
        if (Edit().GetSelection() != 0) {
          EXPECT_NE(shown().GetObject(Edit().GetSelection()), nullptr);
        }
        if (copy && !expected.empty()) {
          EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << expected;
        }
      }
      const std::string body = MapBytes(*doc->GetMap());
      std::stringbuf buffer(body);
      TRawIStream in(&buffer);
      const TGameMap back(nullptr, format, in, GetFormatCode(format));
      EXPECT_TRUE(MapBytes(back) == body);
      EXPECT_EQ(counts(back), counts(*doc->GetMap()));
    }
    const std::string end = MapBytes(*doc->GetMap());
    while (doc->CanUndo())
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    while (doc->GetUndoPosition() < doc->GetUndoCount())
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == end);
  }
  // The session met every outcome.
  EXPECT_GT(placed, 0u);
  EXPECT_GT(moved, 0u);
  EXPECT_GT(removed, 0u);
  EXPECT_GT(refused, 0u);
}

// Through the window system: a press on a palette cell, the mouse taken to the
// map and let go there places the object, though the press began in the palette;
// a double click on it then opens that object's editor.
TEST_F(MapViewWindowsTest, PaletteChoiceCarriedToTheMapByWindowEventsAndDoubleClicked) {
  PaintGrass(36);
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
  TObjectPaletteWnd& palette = *view->GetToolkitWnd()->GetObjectPalette();
  ASSERT_FALSE(palette.GetTypes(14).empty());
  QWidget* map = Edit().GetWidget();
  const CPoint target = PointOf(10, 10);
  QTest::mousePress(palette.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_NE(Edit().GetDraggedObject(), nullptr);
  QTest::mouseMove(map, QPoint(target.x, target.y));
  const CPoint at = Edit().GetDragTile();
  QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(target.x, target.y));
  EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  const TMapLevel& level = doc->GetMap()->GetLevel(0);
  const int index = level.GetLastObject();
  ASSERT_NE(index, 0);
  EXPECT_TRUE(level.GetObject(index)->GetObjectType() == *palette.GetTypes(14)[0]);
  int x = -1, y = -1;
  level.GetObjectPosition(index, x, y);
  EXPECT_EQ(CPoint(x, y), at);

  int edited = 0;
  TMapView::SetObjectEditor([&edited](CWnd*, TGameMap&, std::uint8_t, int i) {
    edited = i;
    return false;
  });
  // As the window system sends it: press, release, double click, release.
  QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(target.x, target.y));
  QTest::mouseDClick(map, Qt::LeftButton, {}, QPoint(target.x, target.y));
  QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(target.x, target.y));
  InstallObjectEditDispatch();
  EXPECT_EQ(edited, index);
  EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0);
}

TEST_F(MapViewWindowsTest, ToolCommandsSetTheirChoiceAndTheRadioState) {
  struct TCase {
    unsigned id;
    int tool;
    int (TMapView::*value)() const;
    int expected;
  };
  const TCase cases[] = {
      {TerrainBrush1 + 2, TMapView::TerrainTool, &TMapView::GetTerrainBrushSize, 2},
      {TerrainRock, TMapView::TerrainTool, &TMapView::GetTerrainType, 9},
      {TerrainDirt + 8, TMapView::TerrainTool, &TMapView::GetTerrainType, 8},
      {RiverClear + 3, TMapView::RiverTool, &TMapView::GetRiverType, 4},
      {RiverErase, TMapView::RiverTool, &TMapView::GetRiverType, 0},
      {RoadDirt, TMapView::RoadTool, &TMapView::GetRoadType, 1},
      {RoadErase, TMapView::RoadTool, &TMapView::GetRoadType, 0},
      {EraseBrush1 + 3, TMapView::EraseTool, &TMapView::GetEraseBrushSize, 3},
      {ObstacleMark1 + 11, TMapView::ObstacleTool, &TMapView::GetObstacleBrush, 11},
      {ObstacleUnmarkBorder1, TMapView::ObstacleTool, &TMapView::GetObstacleBrush, 12},
      {ObjectsSand + 7, TMapView::ObjectTool, &TMapView::GetPaletteCategory, 8},
      {ObjectsAllTerrain, TMapView::ObjectTool, &TMapView::GetPaletteCategory, 9},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Each choice takes its tool in hand from another.
    ASSERT_TRUE(frame->ExecuteCommand(c.tool == TMapView::RiverTool ? ToolRoads : ToolRivers));
    ASSERT_TRUE(frame->ExecuteCommand(c.id));
    EXPECT_EQ(view->GetTool(), c.tool);
    EXPECT_EQ((view->*c.value)(), c.expected);
    const CCmdUI ui = frame->QueryCommand(c.id);
    EXPECT_TRUE(ui.radio);
    EXPECT_EQ(ui.checked.value_or(0), 1);
  }
  EXPECT_EQ(view->GetToolkitWnd()->GetObjectPalette()->GetCategory(), 9);
  // Area mode takes the erase brush to rectangle mode.
  ASSERT_TRUE(frame->ExecuteCommand(EraseBrush1 + 3));
  EXPECT_EQ(Edit().GetMode(), TMapEditWnd::RectangleMode);

  // The toolkit's brush sizes belong to the terrain and erase tools only.
  ASSERT_TRUE(frame->ExecuteCommand(ToolRivers));
  const int terrainSize = view->GetTerrainBrushSize(), eraseSize = view->GetEraseBrushSize();
  for (unsigned id : {BrushSize1, BrushSize2, BrushSize4, BrushArea})
    frame->ExecuteCommand(id);
  EXPECT_EQ(view->GetTool(), TMapView::RiverTool);
  EXPECT_EQ(view->GetTerrainBrushSize(), terrainSize);
  EXPECT_EQ(view->GetEraseBrushSize(), eraseSize);
  EXPECT_EQ(frame->QueryCommand(BrushSize1).checked.value_or(0), 0);
  ASSERT_TRUE(frame->ExecuteCommand(ToolErase));
  ASSERT_TRUE(frame->ExecuteCommand(BrushSize4));
  EXPECT_EQ(view->GetEraseBrushSize(), 2);
  EXPECT_EQ(Edit().GetMode(), TMapEditWnd::BrushMode);

  // Owners: neutral, then players 1 to 8.
  ASSERT_TRUE(frame->ExecuteCommand(OwnerPlayer1 + 2));
  EXPECT_EQ(view->GetOwner(), 2);
  EXPECT_EQ(view->GetToolkitWnd()->GetObjectPalette()->GetOwner(), 2) << "the palette draws the owner's flags";
  EXPECT_EQ(frame->QueryCommand(OwnerPlayer1 + 2).checked.value_or(0), 1);
  ASSERT_TRUE(frame->ExecuteCommand(OwnerNeutral));
  EXPECT_EQ(view->GetOwner(), -1);
}

// Every button of every toolkit, in its order: it takes its tool in hand and
// sets its own choice, and the tool's button and that choice alone show checked
// (the terrain and erase brush sizes only while their tool is in hand).
TEST_F(MapViewWindowsTest, EveryToolkitButtonSetsItsOwnChoiceAndAloneShowsChecked) {
  const unsigned tools[] = {ToolTerrain, ToolRivers, ToolRoads, ToolErase, ToolObstacles};
  const int toolKinds[] = {TMapView::TerrainTool, TMapView::RiverTool, TMapView::RoadTool, TMapView::EraseTool,
                           TMapView::ObstacleTool};
  struct TFamily {
    const char* what;
    int tool;
    int (TMapView::*value)() const;
    std::vector<unsigned> ids;  // in button order
    std::vector<int> values;    // what each sets
  };
  const auto sequence = [](unsigned first, int count) {
    std::vector<unsigned> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(first + static_cast<unsigned>(i));
    return ids;
  };
  const auto upTo = [](int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
      values.push_back(i);
    return values;
  };
  const auto join = [](std::vector<unsigned> a, const std::vector<unsigned>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const TFamily families[] = {
      {"terrain brushes", TMapView::TerrainTool, &TMapView::GetTerrainBrushSize, sequence(TerrainBrush1, 4), upTo(4)},
      {"terrains", TMapView::TerrainTool, &TMapView::GetTerrainType, join(sequence(TerrainDirt, 9), {TerrainRock}),
       upTo(10)},
      {"rivers", TMapView::RiverTool, &TMapView::GetRiverType, join(sequence(RiverClear, 4), {RiverErase}),
       {1, 2, 3, 4, 0}},
      {"roads", TMapView::RoadTool, &TMapView::GetRoadType, {RoadDirt, RoadGravel, RoadCobblestone, RoadErase},
       {1, 2, 3, 0}},
      {"erase brushes", TMapView::EraseTool, &TMapView::GetEraseBrushSize, sequence(EraseBrush1, 4), upTo(4)},
      {"obstacle brushes", TMapView::ObstacleTool, &TMapView::GetObstacleBrush,
       join(sequence(ObstacleMark1, 12), sequence(ObstacleUnmarkBorder1, 4)), upTo(16)},
      {"object categories", TMapView::ObjectTool, &TMapView::GetPaletteCategory,
       join(join({ObjectsDirt}, sequence(ObjectsSand, 8)),
            join({ObjectsAllTerrain}, join(sequence(ObjectsTowns, 4), {ObjectsTreasures}))),
       upTo(15)},
  };
  const auto checked = [&](unsigned id) {
    const CCmdUI ui = frame->QueryCommand(id);
    EXPECT_TRUE(ui.radio) << "command " << id;
    return ui.checked.value_or(0) == 1;
  };
  for (const TFamily& f : families) {
    SCOPED_TRACE(f.what);
    ASSERT_EQ(f.ids.size(), f.values.size());
    for (std::size_t i = f.ids.size(); i-- > 0;) {
      SCOPED_TRACE(i);
      // From another tool each time, so that each button takes its tool in hand.
      ASSERT_TRUE(frame->ExecuteCommand(f.tool == TMapView::RoadTool ? ToolRivers : ToolRoads));
      ASSERT_TRUE(frame->ExecuteCommand(f.ids[i]));
      EXPECT_EQ(view->GetTool(), f.tool);
      EXPECT_EQ((view->*f.value)(), f.values[i]);
      for (std::size_t j = 0; j < f.ids.size(); ++j)
        EXPECT_EQ(checked(f.ids[j]), j == i) << "button " << j;
      for (std::size_t t = 0; t < std::size(tools); ++t)
        EXPECT_EQ(checked(tools[t]), toolKinds[t] == f.tool) << "tool button " << t;
    }
  }
  // The brush sizes left on the terrain and erase tools show only with their tool,
  // in their own toolkit and in the shared brush size buttons.
  const unsigned shared[] = {BrushSize1, BrushSize2, BrushSize4, BrushArea};
  const auto expectSizes = [&](unsigned inHand, unsigned other, int size) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "tool button " << inHand << " size " << i);
      EXPECT_EQ(checked(inHand + static_cast<unsigned>(i)), i == size);
      EXPECT_EQ(checked(shared[i]), i == size);
      EXPECT_FALSE(checked(other + static_cast<unsigned>(i))) << "the other tool's sizes show unchecked";
    }
  };
  ASSERT_TRUE(frame->ExecuteCommand(TerrainBrush1 + 1));
  ASSERT_TRUE(frame->ExecuteCommand(EraseBrush1 + 2));
  expectSizes(EraseBrush1, TerrainBrush1, 2);
  ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
  expectSizes(TerrainBrush1, EraseBrush1, 1);
  ASSERT_TRUE(frame->ExecuteCommand(ToolRivers));
  for (unsigned id : shared)
    EXPECT_FALSE(checked(id)) << "no brush size with the river tool";
}

TEST_F(MapViewWindowsTest, LevelToggleNeedsAnUnderground) {
  ASSERT_TRUE(doc->GetMap()->HasUnderground()) << "the default map has two levels";
  EXPECT_EQ(frame->QueryCommand(ToggleLevel).checked.value_or(-1), 0);
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  EXPECT_EQ(view->GetLevel(), 1);
  EXPECT_EQ(Edit().GetLevel(), 1);
  EXPECT_EQ(frame->QueryCommand(ToggleLevel).checked.value_or(-1), 1);
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  EXPECT_EQ(view->GetLevel(), 0);

  doc->SetNewMapParameters(TNewMapParameters(2, 0, false));
  ASSERT_TRUE(doc->OnNewDocument());
  view->OnInitialUpdate();
  const CCmdUI ui = frame->QueryCommand(ToggleLevel);
  EXPECT_FALSE(ui.enabled.value_or(true));
  EXPECT_EQ(ui.checked.value_or(0), 0);
  EXPECT_FALSE(frame->ExecuteCommand(ToggleLevel));
  EXPECT_EQ(view->GetLevel(), 0);
}

// A change in the map specifications that keeps the underground keeps the view
// on it.
TEST_F(MapViewWindowsTest, MapSpecificationsKeepingTheUndergroundKeepTheViewThere) {
  ASSERT_TRUE(doc->GetMap()->HasUnderground());
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  ASSERT_EQ(view->GetLevel(), 1);
  TModalScript::PushDialog([](CDialog& d) {
    auto& sheet = static_cast<TMapSpecsSheet&>(d);
    sheet.GeneralPage().GetDlgItem(TMapSpecsGeneralPage::IdName)->SetWindowText("Renamed");
    d.PressButton(IDOK);
  });
  ASSERT_TRUE(frame->ExecuteCommand(MapSpecifications));
  ASSERT_EQ(doc->GetMap()->GetName(), "Renamed");
  EXPECT_EQ(view->GetLevel(), 1);
  EXPECT_EQ(Edit().GetLevel(), 1);
}

// The tag layer follows the map's levels through undo and redo as it does
// through the map specifications: obstacle tags on an underground that an undo
// brought back are kept like any others.
TEST_F(MapViewWindowsTest, TagLayerFollowsAnUndergroundThatUndoAndRedoBringAndTake) {
  ASSERT_TRUE(doc->GetMap()->HasUnderground());
  PaintGrass(10);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_EQ(view->GetTags()->GetLevelCount(), 2) << "an undo that keeps the underground keeps its tags";
  TakeUndergroundAway();
  ASSERT_FALSE(doc->GetMap()->HasUnderground());
  EXPECT_EQ(view->GetTags()->GetLevelCount(), 1);

  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  ASSERT_TRUE(doc->GetMap()->HasUnderground());
  EXPECT_EQ(view->GetTags()->GetLevelCount(), 2);
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  ASSERT_EQ(view->GetLevel(), 1);
  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1));  // tag area, 1 x 1
  Edit().OnMouseMove(0, PointOf(3, 3));
  Edit().OnLButtonDown(MK_LBUTTON, PointOf(3, 3));
  Edit().OnLButtonUp(0, PointOf(3, 3));
  Edit().OnCaptureChanged();
  EXPECT_EQ(view->GetTags()->GetTag(3, 3, 1), 2);
  EXPECT_TRUE(frame->QueryCommand(FillObstacles).enabled.value_or(false));

  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));  // the tag
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));  // the tag again
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));  // the underground goes
  EXPECT_FALSE(doc->GetMap()->HasUnderground());
  EXPECT_EQ(view->GetLevel(), 0);
  EXPECT_EQ(view->GetTags()->GetLevelCount(), 1);
}

// An area dragged with the erase tool takes the objects of its tiles and leaves
// those beside it, as one undo step.
TEST_F(MapViewWindowsTest, AnEraseAreaTakesTheObjectsOfItsTilesAsOneUndoStep) {
  PaintGrass(40);
  const int inside = PlaceTreasure(10, 10), beside = PlaceTreasure(24, 10);
  ASSERT_TRUE(inside && beside);
  ASSERT_TRUE(frame->ExecuteCommand(EraseBrush1 + 3));
  ASSERT_EQ(Edit().GetMode(), TMapEditWnd::RectangleMode);
  const std::size_t steps = doc->GetUndoCount();
  DragTiles({9, 9}, {11, 11});
  EXPECT_EQ(doc->GetMap()->FindObject(false, inside), nullptr);
  EXPECT_NE(doc->GetMap()->FindObject(false, beside), nullptr);
  EXPECT_EQ(doc->GetUndoCount(), steps + 1);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_NE(doc->GetMap()->FindObject(false, inside), nullptr);
}

// The editing window's own keys and menu items: Delete removes the selected
// object as one undo step, Enter opens its editor, the help item shows its
// type's help, and the arrow keys scroll one tile.
TEST_F(MapViewWindowsTest, EditWindowCommandsActOnTheSelectedObjectAndScroll) {
  PaintGrass(40);
  const int index = PlaceTreasure(10, 10);
  ASSERT_NE(index, 0);
  const TObjectType type = doc->GetMap()->GetLevel(0).GetObject(index)->GetObjectType();
  for (unsigned id : {DeleteObject, ObjectProperties, ObjectHelp})
    EXPECT_FALSE(frame->QueryCommand(id).enabled.value_or(false)) << id << " needs a selected object";

  Edit().SetSelection(index);
  for (unsigned id : {DeleteObject, ObjectProperties, ObjectHelp})
    EXPECT_TRUE(frame->QueryCommand(id).enabled.value_or(false)) << id;
  int edited = 0;
  TMapView::SetObjectEditor([&edited](CWnd*, TGameMap&, std::uint8_t, int i) {
    edited = i;
    return false;
  });
  EXPECT_TRUE(frame->ExecuteCommand(ObjectProperties));
  InstallObjectEditDispatch();
  EXPECT_EQ(edited, index);
  unsigned help = 0;
  SetObjectTypeHelpHandler([&help](unsigned id) { help = id; });
  EXPECT_TRUE(frame->ExecuteCommand(ObjectHelp));
  SetObjectTypeHelpHandler(nullptr);
  EXPECT_EQ(help, ObjectTypeHelpId(type));

  const std::size_t undo = doc->GetUndoCount();
  EXPECT_TRUE(frame->ExecuteCommand(DeleteObject));
  EXPECT_EQ(doc->GetMap()->FindObject(false, index), nullptr);
  EXPECT_EQ(doc->GetUndoCount(), undo + 1);
  EXPECT_EQ(Edit().GetSelection(), 0);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_NE(doc->GetMap()->FindObject(false, index), nullptr);

  ASSERT_TRUE(Edit().CanScrollHorz() && Edit().CanScrollVert()) << "the default map is larger than the window";
  const struct {
    unsigned id;
    CPoint to;
  } scrolls[] = {{ScrollRight, {1, 0}}, {ScrollDown, {1, 1}}, {ScrollLeft, {0, 1}}, {ScrollUp, {0, 0}},
                 {ScrollUp, {0, 0}}};
  for (const auto& c : scrolls) {
    frame->ExecuteCommand(c.id);
    EXPECT_EQ(Edit().GetOrigin(), c.to) << c.id;
  }
}

// The editing window's context menu holds the enabled commands only, never
// opens empty, and runs what is chosen from it.
TEST_F(MapViewWindowsTest, ContextMenuOffersTheEnabledCommands) {
  auto ids = [](const CMenu& menu) {
    std::vector<unsigned> out;
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos)
      out.push_back(menu.IsSeparator(pos) ? 0u : static_cast<unsigned>(menu.GetMenuItemID(pos)));
    return out;
  };
  auto wellFormed = [](const std::vector<unsigned>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == 0 && (i == 0 || i + 1 == items.size() || items[i - 1] == 0))
        return false;
    return true;
  };
  // Nothing to undo, nothing selected, no clipboard object: no menu at all.
  ASSERT_TRUE(CClipboard::Open());
  CClipboard::Empty();
  CClipboard::Close();
  ASSERT_FALSE(doc->CanUndo());
  EXPECT_TRUE(ids(*Edit().BuildContextMenu()).empty());
  Edit().OnContextMenu(CPoint(10, 10));  // a popup here would find no scripted choice and fail

  PaintGrass(40);
  const int index = PlaceTreasure(10, 10);
  ASSERT_NE(index, 0);
  Edit().SetSelection(index);
  const std::vector<unsigned> items = ids(*Edit().BuildContextMenu());
  EXPECT_TRUE(wellFormed(items));
  const std::vector<unsigned> expected = {ObjectHelp, 0, ID_EDIT_UNDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, DeleteObject,
                                          0, ID_EDIT_FIND, 0, ObjectProperties};
  EXPECT_EQ(items, expected);
  const std::unique_ptr<CMenu> built = Edit().BuildContextMenu();
  const CMenu& menu = *built;
  EXPECT_EQ(menu.GetMenuString(0), EditorText::Row<859>.c_str());
  EXPECT_EQ(menu.GetMenuString(menu.GetMenuItemCount() - 1), EditorText::Row<869>.c_str());

  TModalScript::PushPopupMenu(DeleteObject);
  Edit().OnContextMenu(CPoint(10, 10));
  EXPECT_EQ(doc->GetMap()->FindObject(false, index), nullptr);

  // Each command carries its own label in whatever state offers it; the last two
  // rows of the menu's texts go to properties and fill in the other order.
  const std::map<unsigned, std::string> labels = {
      {ObjectHelp, EditorText::Row<859>.c_str()},    {ID_EDIT_UNDO, EditorText::Row<860>.c_str()},
      {ID_EDIT_REDO, EditorText::Row<861>.c_str()},  {ID_EDIT_CUT, EditorText::Row<862>.c_str()},
      {ID_EDIT_COPY, EditorText::Row<863>.c_str()},  {ID_EDIT_PASTE, EditorText::Row<864>.c_str()},
      {DeleteObject, EditorText::Row<865>.c_str()},  {ID_EDIT_FIND, EditorText::Row<866>.c_str()},
      {FindNext, EditorText::Row<867>.c_str()},      {FindPrevious, EditorText::Row<868>.c_str()},
      {FillObstacles, EditorText::Row<870>.c_str()}, {ObjectProperties, EditorText::Row<869>.c_str()}};
  std::set<unsigned> offered;
  auto checkLabels = [&] {
    const std::unique_ptr<CMenu> shown = Edit().BuildContextMenu();
    for (int pos = 0; pos < shown->GetMenuItemCount(); ++pos) {
      if (shown->IsSeparator(pos))
        continue;
      const auto id = static_cast<unsigned>(shown->GetMenuItemID(pos));
      ASSERT_EQ(labels.count(id), 1u) << id;
      EXPECT_EQ(shown->GetMenuString(pos), labels.at(id)) << id;
      offered.insert(id);
    }
  };
  // Undo and redo, the object back on the clipboard, and a find to repeat.
  doc->Undo();
  ASSERT_NE(doc->GetMap()->FindObject(false, index), nullptr);
  Edit().SetSelection(index);
  ASSERT_TRUE(CopyObjectToClipboard(nullptr, *doc->GetMap()->FindObject(false, index)));
  view->SetFindPattern(0);
  checkLabels();
  // Fill with obstacles, in the obstacle tool over tagged tiles.
  ASSERT_TRUE(frame->ExecuteCommand(ToolObstacles));
  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1));
  ClickTile(20, 20);
  checkLabels();
  EXPECT_EQ(offered.size(), labels.size());
}

// A right click in select mode selects the object under the pointer, or nothing on
// empty ground, so that the context menu acts on what was clicked; a double click
// with nothing selected opens no editor.
TEST_F(MapViewWindowsTest, RightClickSelectsWhatTheContextMenuActsOn) {
  PaintGrass(40);
  const int index = PlaceTreasure(10, 10);
  ASSERT_NE(index, 0);
  Edit().SetSelectMode();
  ASSERT_EQ(Edit().HitTest(PointOf(10, 10)), index);
  Edit().OnRButtonDown(MK_RBUTTON, PointOf(10, 10));
  EXPECT_EQ(Edit().GetSelection(), index);
  Edit().OnRButtonDown(MK_RBUTTON, PointOf(20, 20));
  EXPECT_EQ(Edit().GetSelection(), 0);
  bool edited = false;
  TMapView::SetObjectEditor([&edited](CWnd*, TGameMap&, std::uint8_t, int) {
    edited = true;
    return false;
  });
  Edit().OnLButtonDblClk(MK_LBUTTON, PointOf(20, 20));
  InstallObjectEditDispatch();
  EXPECT_FALSE(edited);

  Edit().OnRButtonDown(MK_RBUTTON, PointOf(10, 10));
  TModalScript::PushPopupMenu(DeleteObject);
  Edit().OnContextMenu(PointOf(10, 10));
  EXPECT_EQ(doc->GetMap()->FindObject(false, index), nullptr);
}

// The mini map's frame of the visible area survives whatever hands the windows
// the map again without resizing them: a level switch, an undo, a redo.
TEST_F(MapViewWindowsTest, MiniMapKeepsFramingTheVisibleAreaWhenTheMapIsHandedAgain) {
  PaintGrass(10);
  const CSize page = Edit().GetPageSize();
  ASSERT_EQ(view->GetMiniMap()->GetViewExtent(), page);
  const struct {
    const char* what;
    unsigned command;
  } cases[] = {{"level switch", ToggleLevel}, {"level switch back", ToggleLevel}, {"undo", ID_EDIT_UNDO},
               {"redo", ID_EDIT_REDO}};
  for (const auto& c : cases) {
    ASSERT_TRUE(frame->ExecuteCommand(c.command)) << c.what;
    EXPECT_EQ(Edit().GetPageSize(), page) << c.what;
    EXPECT_EQ(view->GetMiniMap()->GetViewExtent(), page) << c.what;
    EXPECT_EQ(view->GetMiniMap()->GetViewOrigin(), Edit().GetOrigin()) << c.what;
  }
}

// The mouse holds a dragged object by its middle: whatever tile of it was
// pressed, at every zoom, moved in two steps and scrolled under the held mouse
// by the arrow keys and the wheel, its anchor follows at the tile under the
// mouse plus half its width and height (a 5x3 town pressed on its anchor and
// moved by 4,2 tiles shows and lands 6,3 tiles away). It lands where it was
// shown, moved or copied; Undo gives back the exact map and Redo the landing.
TEST_F(MapViewWindowsTest, DraggedObjectsAreHeldByTheirMiddleAtEveryZoom) {
  doc->SetNewMapParameters(TNewMapParameters(2, 1, false));
  ASSERT_TRUE(doc->OnNewDocument());
  view->OnInitialUpdate();
  PaintGrass(doc->GetMap()->GetSize());
  // The smallest and the largest shapes of the palette and a treasure.
  std::vector<const TObjectType*> types;
  for (unsigned command : {ObjectsTowns, ObjectsTowns + 2, ObjectsAllTerrain, ObjectsDirt, ObjectsTreasures}) {
    ASSERT_TRUE(frame->ExecuteCommand(command));
    TObjectPaletteWnd& palette = *view->GetToolkitWnd()->GetObjectPalette();
    for (const TObjectType* type : palette.GetTypes(palette.GetCategory()))
      types.push_back(type);
  }
  ASSERT_FALSE(types.empty());
  const auto area = [](const TObjectType* t) { return t->GetWidth() * t->GetHeight(); };
  const auto [smallest, largest] = std::minmax_element(types.begin(), types.end(),
                                                       [&](auto a, auto b) { return area(a) < area(b); });
  const TObjectType* const shapes[] = {*largest, *smallest, types.back()};
  EXPECT_GT(area(*largest), area(*smallest));

  // The pointer goes where the window system says it is.
  const auto pointTo = [&](CPoint p, unsigned keys) {
    CPoint screen = p;
    Edit().ClientToScreen(screen);
    QCursor::setPos(screen.x, screen.y);
    Edit().OnMouseMove(keys, p);
  };
  // The anchor the rules hold the object at: the tile under the pointer plus half its size.
  const auto heldAt = [&](CPoint p, const TObjectType& type) {
    const int s = Edit().GetTileSize();
    const CPoint o = Edit().GetOrigin();
    return CPoint(p.x / s + o.x + type.GetWidth() / 2, p.y / s + o.y + type.GetHeight() / 2);
  };
  std::size_t dragged = 0;
  for (int zoom : {0, 1, 2}) {
    for (const TObjectType* type : shapes) {
      for (bool copy : {false, true}) {
        for (CPoint grab : {CPoint(0, 0), CPoint(type->GetWidth() - 1, type->GetHeight() - 1)}) {
          SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", " << type->GetWidth() << "x" << type->GetHeight()
                                          << ", pressed " << grab.x << "," << grab.y << " from the anchor"
                                          << (copy ? ", copy" : ""));
          TMapView::SetZoomForAllViews(zoom);
          view->OnOriginChanged(nullptr, CPoint(0, 0));
          // The level as the document's map holds it now (each edit makes a new one).
          const auto level = [&]() -> const TMapLevel& { return doc->GetMap()->GetLevel(0); };
          while (level().GetFirstObject() != 0)
            doc->GetMap()->RemoveObject(false, level().GetFirstObject());
          const int index = doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(*type, 0), 10, 10).index;
          doc->Checkpoint();
          view->OnUpdate(nullptr, 0, nullptr);
          ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
          const std::string before = MapBytes(*doc->GetMap());
          // The middle of the pressed tile, where a pixel of the object is hit.
          const int s = Edit().GetTileSize();
          const CPoint press = PointOf(10 - grab.x, 10 - grab.y);
          if (Edit().HitTest(press) != index)
            continue;  // no picture there to press
          const unsigned keys = copy ? MK_CONTROL : 0;
          pointTo(press, keys);
          Edit().OnLButtonDown(MK_LBUTTON | keys, press);
          const CPoint first(press.x + 4 * s, press.y + 2 * s), second(press.x + 8 * s, press.y + 5 * s);
          pointTo(first, MK_LBUTTON | keys);
          ASSERT_NE(Edit().GetDraggedObject(), nullptr);
          EXPECT_EQ(Edit().GetDragTile(), heldAt(first, *type));
          if (grab == CPoint(0, 0)) {
            EXPECT_EQ(Edit().GetDragTile(), CPoint(14 + type->GetWidth() / 2, 12 + type->GetHeight() / 2));
          }
          pointTo(second, MK_LBUTTON | keys);
          EXPECT_EQ(Edit().GetDragTile(), heldAt(second, *type));
          // Scrolled under the held mouse, the object stays under it.
          ASSERT_TRUE(frame->ExecuteCommand(ScrollRight));
          ASSERT_TRUE(frame->ExecuteCommand(ScrollDown));
          Edit().OnMouseWheel(0, -120, second);
          EXPECT_EQ(Edit().GetDragTile(), heldAt(second, *type));
          const CPoint at = Edit().GetDragTile();
          Edit().OnLButtonUp(keys, second);
          EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
          int x = -1, y = -1;
          ASSERT_TRUE(level().GetObjectPosition(copy ? level().GetLastObject() : index, x, y));
          EXPECT_EQ(CPoint(x, y), at);
          if (copy) {
            ASSERT_TRUE(level().GetObjectPosition(index, x, y));
            EXPECT_EQ(CPoint(x, y), CPoint(10, 10)) << "the original stays";
          }
          const std::string after = MapBytes(*doc->GetMap());
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
          EXPECT_TRUE(MapBytes(*doc->GetMap()) == before);
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
          EXPECT_TRUE(MapBytes(*doc->GetMap()) == after);
          ++dragged;
        }
      }
    }
  }
  // Every zoom and shape met at least one press on the object's picture.
  EXPECT_GE(dragged, std::size(shapes) * 3);
}

// Switching the level shown while an object is dragged ends the drag on the
// level it came from: the object lands where it is held, it is not left lifted
// out of the map.
TEST_F(MapViewWindowsTest, LevelSwitchDuringADragPlacesTheObjectOnItsOwnLevel) {
  PaintGrass(40);
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
  const auto& types = view->GetToolkitWnd()->GetObjectPalette()->GetTypes(14);
  ASSERT_FALSE(types.empty());
  const TObjectType& type = *types[0];
  const TPlacement placed = doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(type, -1), 10, 10);
  const int index = placed.index;
  ASSERT_NE(index, 0);
  const std::size_t before = ObjectCount();

  view->PickUpObject(nullptr, index);
  ASSERT_EQ(Edit().GetDraggedObject(), doc->GetMap()->FindObject(false, index));
  Edit().OnMouseMove(MK_LBUTTON, PointOf(15, 15));
  const CPoint at = Edit().GetDragTile();
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  EXPECT_EQ(view->GetLevel(), 1);
  Edit().OnLButtonUp(0, PointOf(15, 15));

  const TMapLevel& surface = doc->GetMap()->GetLevel(0);
  EXPECT_EQ(surface.GetLiftedObject(), 0);
  EXPECT_EQ(ObjectCount(), before);
  int x = -1, y = -1;
  surface.GetObjectPosition(index, x, y);
  EXPECT_EQ(CPoint(x, y), at);
  EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// A tool, a brush size or a river or road type chosen from the menu by the
// keyboard while the mouse still holds a stroke or a moved object: what the mouse
// began ends as a release would end it, as one undo step.
TEST_F(MapViewWindowsTest, ToolChosenWhileTheMouseHoldsAStrokeOrObjectEndsItFirst) {
  const struct {
    unsigned begun, chosen;
    bool move;
  } cases[] = {{RiverClear, RiverErase, false},      {RiverClear, ToolTerrain, false},
               {RoadDirt, TerrainBrush1 + 1, false}, {RoadErase, RoadGravel, false},
               {TerrainBrush1, ToolRivers, false},   {EraseBrush1, ObjectsAllTerrain, false},
               {ObjectsTreasures, ToolTerrain, true}, {ObjectsTreasures, RiverClear, true},
               {TerrainBrush1, BrushArea, false},     {EraseBrush1 + 1, EraseBrush1 + 3, false},
               {TerrainBrush1 + 3, TerrainBrush1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.begun << " then " << c.chosen);
    doc->SetNewMapParameters(TNewMapParameters(2, 0, true));
    ASSERT_TRUE(doc->OnNewDocument());
    view->OnInitialUpdate();
    ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
    PaintGrass(36);
    const int treasure = PlaceTreasure(16, 14);
    ASSERT_NE(treasure, 0);
    // Something to take away for the erasers.
    doc->BeginRiverStroke(0, 1, 4, 6);
    doc->AddRiverPoint(12, 6);
    doc->EndRiverStroke();
    doc->BeginRoadStroke(0, 1, 4, 10);
    doc->AddRoadPoint(12, 10);
    doc->EndRoadStroke();
    const std::string before = MapBytes(*doc->GetMap());
    const std::size_t undo = doc->GetUndoCount();

    ASSERT_TRUE(frame->ExecuteCommand(c.begun));
    const CPoint from = c.move ? CPoint(16, 14) : CPoint(4, c.begun == RoadErase ? 10 : 6);
    Edit().OnMouseMove(0, PointOf(from.x, from.y));
    Edit().OnLButtonDown(MK_LBUTTON, PointOf(from.x, from.y));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(from.x + 2, from.y));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(from.x + 4, from.y + 1));
    ASSERT_EQ(CWnd::GetCapture(), &Edit()) << "the mouse holds what it began";
    ASSERT_TRUE(frame->ExecuteCommand(c.chosen));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(from.x + 6, from.y + 2));
    Edit().OnLButtonUp(0, PointOf(from.x + 6, from.y + 2));
    Edit().OnCaptureChanged();

    EXPECT_FALSE(doc->IsToolOperationPending()) << "the stroke never ended";
    EXPECT_FALSE(doc->HasLiftedObject()) << "the moved object stayed off the map";
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_TRUE(frame->QueryCommand(ID_FILE_SAVE).enabled.value_or(true));
    const std::string edited = MapBytes(*doc->GetMap());
    EXPECT_TRUE(edited != before);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == before);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == edited);
  }
}

// While the mouse holds a lifted object or a tool stroke, the commands that
// would write the map to a file or change it are off and do nothing if they
// arrive anyway: no save, no undo step, no dialog holds a map that lacks the
// held object or the stroke's last frames. Released, the work is whole.
TEST_F(MapViewWindowsTest, MapCommandsWaitForTheHeldObjectOrStroke) {
  PaintGrass(40);
  const std::string path = temp.File("held.vmp");
  doc->SetPathName(path, false);
  const unsigned waiting[] = {ID_FILE_SAVE,   ID_FILE_SAVE_AS, ID_EDIT_UNDO,   ID_EDIT_REDO,
                              ID_EDIT_CUT,    ID_EDIT_PASTE,   DeleteObject,   ObjectProperties,
                              MapSpecifications, FillObstacles, ExportTexts,   ImportTexts,
                              EditorCmd::RechooseTerrainVariants};
  // Each command while held: refused from the keys, and ignored when sent anyway.
  auto tryAll = [&](const char* what) {
    SCOPED_TRACE(what);
    const std::size_t undo = doc->GetUndoCount();
    const unsigned position = doc->GetUndoPosition();
    for (unsigned id : waiting) {
      SCOPED_TRACE(id);
      EXPECT_FALSE(frame->QueryCommand(id).enabled.value_or(true));
      EXPECT_FALSE(frame->ExecuteCommand(id));
      frame->OnCmdMsg(id, nullptr);
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_EQ(doc->GetUndoCount(), undo);
      EXPECT_EQ(doc->GetUndoPosition(), position);
    }
  };

  // An object pressed and moved: lifted out of the map until it is dropped.
  const int index = PlaceTreasure(10, 10);
  ASSERT_NE(index, 0);
  const std::size_t before = ObjectCount();
  Edit().OnLButtonDown(MK_LBUTTON, PointOf(10, 10));
  Edit().OnMouseMove(MK_LBUTTON, PointOf(12, 10));
  Edit().OnMouseMove(MK_LBUTTON, PointOf(14, 12));
  ASSERT_NE(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0);
  const CPoint at = Edit().GetDragTile();
  tryAll("object held");
  Edit().OnLButtonUp(0, PointOf(14, 12));
  EXPECT_EQ(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0);
  EXPECT_EQ(ObjectCount(), before);
  int x = -1, y = -1;
  ASSERT_TRUE(doc->GetMap()->GetLevel(0).GetObjectPosition(index, x, y));
  EXPECT_EQ(CPoint(x, y), at);

  // A terrain stroke pressed and moved: its last frames are chosen on release.
  ASSERT_TRUE(frame->ExecuteCommand(TerrainBrush1 + 1));
  Edit().OnMouseMove(0, PointOf(20, 20));
  Edit().OnLButtonDown(MK_LBUTTON, PointOf(20, 20));
  Edit().OnMouseMove(MK_LBUTTON, PointOf(24, 20));
  ASSERT_TRUE(doc->IsToolOperationPending());
  tryAll("stroke held");
  const std::size_t undo = doc->GetUndoCount();
  Edit().OnLButtonUp(0, PointOf(24, 20));
  EXPECT_FALSE(doc->IsToolOperationPending());
  EXPECT_EQ(doc->GetUndoCount(), undo);

  // Once let go, the same commands work again.
  EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(frame->QueryCommand(ID_EDIT_UNDO).enabled.value_or(false));
}

// A new map asked for while the mouse holds an object or a stroke offers to save
// the old one first; answered Yes, that save waits as Ctrl+S does, and so does
// the new map. Let go, the same answer saves the whole map.
TEST_F(MapViewWindowsTest, SaveBeforeANewMapWaitsForTheHeldObjectOrStroke) {
  PaintGrass(40);
  const std::string path = temp.File("held.vmp");
  const int index = PlaceTreasure(10, 10);
  ASSERT_NE(index, 0);
  const struct {
    unsigned tool;  // 0: drag the object
    const char* what;
  } cases[] = {{0, "object held"}, {TerrainBrush1 + 1, "terrain stroke held"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    doc->SetPathName(path, false);
    doc->SetModifiedFlag();
    const CPoint from = c.tool ? PointOf(20, 20) : PointOf(10, 10);
    if (c.tool) {
      ASSERT_TRUE(frame->ExecuteCommand(c.tool));
    }
    Edit().OnMouseMove(0, from);
    Edit().OnLButtonDown(MK_LBUTTON, from);
    const CPoint to = c.tool ? PointOf(24, 22) : PointOf(14, 12);
    Edit().OnMouseMove(MK_LBUTTON, CPoint(from.x + 2 * Edit().GetTileSize(), from.y));
    Edit().OnMouseMove(MK_LBUTTON, to);
    ASSERT_TRUE(doc->HasLiftedObject() || doc->IsToolOperationPending());
    const TGameMap* before = doc->GetMap();
    TModalScript::PushMessageBox(IDYES);
    frame->ExecuteCommand(ID_FILE_NEW);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(doc->GetMap(), before) << "the new map waits";
    Edit().OnLButtonUp(0, to);
    EXPECT_FALSE(doc->HasLiftedObject());
    EXPECT_FALSE(doc->IsToolOperationPending());
  }
  TModalScript::PushMessageBox(IDYES);
  TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NEW));
  ASSERT_TRUE(doc->OnOpenDocument(path));
  EXPECT_EQ(ObjectCount(), 1u);
}

TEST_F(MapViewWindowsTest, ObstacleUndoWalksTheTagsBeforeTheDocument) {
  PaintGrass(10);  // one document undo step
  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 4));  // tag with border, 1 x 1
  ASSERT_EQ(view->GetObstacleBrush(), 4);
  EXPECT_FALSE(frame->QueryCommand(FillObstacles).enabled.value_or(true)) << "nothing tagged yet";
  for (int x : {12, 14}) {
    Edit().OnMouseMove(0, PointOf(x, 10));
    Edit().OnLButtonDown(MK_LBUTTON, PointOf(x, 10));
    Edit().OnLButtonUp(0, PointOf(x, 10));
    Edit().OnCaptureChanged();
  }
  const TTileTagLayer& tags = *view->GetTags();
  EXPECT_EQ(tags.GetTag(12, 10, 0), 2);
  EXPECT_EQ(tags.GetTag(13, 10, 0), 1) << "the border ring";
  EXPECT_EQ(tags.GetTag(14, 10, 0), 2);
  EXPECT_EQ(view->GetTagHistoryPos(), 2u);
  EXPECT_TRUE(frame->QueryCommand(FillObstacles).enabled.value_or(false));

  const std::size_t undo = doc->GetUndoCount();
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_EQ(tags.GetTag(14, 10, 0), 0);
  EXPECT_EQ(tags.GetTag(12, 10, 0), 2);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
  EXPECT_EQ(tags.GetTag(14, 10, 0), 2);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_EQ(tags.GetNonZeroCount(0), 0);
  EXPECT_EQ(doc->GetUndoCount(), undo) << "the document is untouched so far";
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_NE(Terrain(0, 0), Grass) << "then the document undoes";

  // Leaving the obstacle tool drops the tags and their history.
  Edit().OnLButtonDown(MK_LBUTTON, PointOf(5, 5));
  Edit().OnLButtonUp(0, PointOf(5, 5));
  Edit().OnCaptureChanged();
  ASSERT_NE(tags.GetNonZeroCount(0), 0);
  ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
  EXPECT_EQ(view->GetTags()->GetNonZeroCount(0), 0);
  EXPECT_EQ(view->GetTagHistorySize(), 0u);
}

// On a map with nothing to undo, Undo and Redo with the obstacle tool in hand are
// offered exactly while a tag step lies behind or ahead.
TEST_F(MapViewWindowsTest, ObstacleToolOffersUndoAndRedoOnlyForItsTagSteps) {
  NewMap(2, false);
  ASSERT_FALSE(doc->CanUndo());
  ASSERT_FALSE(doc->CanRedo());
  const auto offered = [&](bool undo, bool redo) {
    EXPECT_EQ(frame->QueryCommand(ID_EDIT_UNDO).enabled.value_or(true), undo);
    EXPECT_EQ(frame->QueryCommand(ID_EDIT_REDO).enabled.value_or(true), redo);
  };
  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1));  // tag area, 1 x 1
  offered(false, false);
  DragTiles({5, 5}, {5, 5});
  ASSERT_EQ(view->GetTags()->GetTag(5, 5, 0), 2);
  offered(true, false);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_EQ(view->GetTags()->GetTag(5, 5, 0), 0);
  offered(false, true);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
  EXPECT_EQ(view->GetTags()->GetTag(5, 5, 0), 2);
  offered(true, false);
  // Another tool drops the tags and their steps.
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
  offered(false, false);
}

// An area drag of the obstacle, terrain or erase tool held on the underground while
// the map specifications take the underground away: the drag ends on the level
// that is gone without touching anything, the view returns to the surface, the map
// saves, and Undo brings the underground back as it was.
TEST_F(MapViewWindowsTest, AreaDragHeldWhileTheUndergroundIsTakenAwayTouchesNothing) {
  const struct {
    unsigned brush;
    const char* what;
  } cases[] = {{ObstacleMark1 + 3, "tag area"}, {TerrainBrush1 + 3, "terrain area"}, {EraseBrush1 + 3, "erase area"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewMap(2, true);
    ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    ASSERT_TRUE(frame->ExecuteCommand(c.brush));
    ASSERT_EQ(Edit().GetMode(), TMapEditWnd::RectangleMode);
    const std::string before = MapBytes(*doc->GetMap());
    const std::size_t undo = doc->GetUndoCount();
    PressAndHold({4, 4}, {8, 8});
    ASSERT_EQ(CWnd::GetCapture(), &Edit());
    EXPECT_NO_THROW(TakeUndergroundAway());
    Edit().OnLButtonUp(0, PointOf(8, 8));
    Edit().OnCaptureChanged();

    EXPECT_EQ(view->GetLevel(), 0);
    EXPECT_EQ(view->GetTags()->GetLevelCount(), 1);
    EXPECT_EQ(view->GetTags()->GetNonZeroCount(0), 0) << "nothing tagged on the surface";
    EXPECT_EQ(doc->GetUndoCount(), undo + 1) << "the map specifications alone";
    EXPECT_FALSE(doc->IsToolOperationPending());
    EXPECT_TRUE(frame->QueryCommand(ID_FILE_SAVE).enabled.value_or(false));
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == before);
  }
}

// Another obstacle brush chosen while an area drag is held: the drag ends with the
// brush that began it, as one tag step, and the new brush follows.
TEST_F(MapViewWindowsTest, ObstacleBrushChosenDuringAnAreaDragEndsItWithItsOwnBrush) {
  const struct {
    int from, to;
    int inside, ring;  // tags of (6, 6) and (9, 9) afterwards
  } cases[] = {{3, 0, 2, 0}, {3, 11, 2, 0}, {7, 1, 2, 1}, {7, 3, 2, 1}};
  auto command = [](int brush) {
    return brush < 12 ? ObstacleMark1 + unsigned(brush) : ObstacleUnmarkBorder1 + unsigned(brush - 12);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    NewMap(2, false);
    ASSERT_TRUE(frame->ExecuteCommand(command(c.from)));
    PressAndHold({4, 4}, {8, 8});
    ASSERT_TRUE(frame->ExecuteCommand(command(c.to)));
    Edit().OnLButtonUp(0, PointOf(8, 8));
    Edit().OnCaptureChanged();

    const TTileTagLayer& tags = *view->GetTags();
    EXPECT_EQ(tags.GetTag(6, 6, 0), c.inside);
    EXPECT_EQ(tags.GetTag(9, 9, 0), c.ring);
    EXPECT_EQ(view->GetTagHistoryPos(), 1u);
    EXPECT_EQ(view->GetObstacleBrush(), c.to);
    EXPECT_EQ(Edit().GetMode(), c.to % 4 == 3 ? TMapEditWnd::RectangleMode : TMapEditWnd::BrushMode);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_EQ(tags.GetNonZeroCount(0), 0);
  }
}

// Area drags of the four tag operations against the map's corners and edges and on
// both levels: every tile of the layer ends as the operations' rules say (the ring
// is cut at the map's edge, a ring tile is marked only from no tag and unmarked
// only from an area tag), and undo walks back through each state.
// A click with each brush of the obstacle tool: its square of tiles tagged or
// untagged, and with a border brush the ring around it made an edge.
TEST_F(MapViewWindowsTest, ObstacleBrushClickWorksOnItsSquareAndRing) {
  NewMap(2, false);
  TMapView::SetZoomForAllViews(2);  // the whole map in sight
  ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
  EXPECT_FALSE(frame->QueryCommand(FillObstacles).enabled.value_or(true)) << "only the obstacle tool fills";
  ASSERT_TRUE(frame->ExecuteCommand(ToolObstacles));
  const int n = doc->GetMap()->GetSize();
  auto count = [&](int tag) {
    int k = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        k += view->GetTags()->GetTag(x, y, 0) == tag;
    return k;
  };
  const struct {
    unsigned command;
    bool untag;  // over a tagged 10 by 10 area
    int x, y, tagged, edge;
  } cases[] = {
      {ObstacleMark1, false, 10, 10, 1, 0},
      {ObstacleMark1 + 1, false, 10, 10, 4, 0},
      {ObstacleMark1 + 2, false, 10, 10, 16, 0},
      {ObstacleMark1 + 4, false, 10, 10, 1, 8},
      {ObstacleMark1 + 5, false, 10, 10, 4, 12},
      {ObstacleMark1 + 6, false, 10, 10, 16, 20},
      {ObstacleMark1 + 8, true, 10, 10, 99, 0},
      {ObstacleMark1 + 9, true, 10, 10, 96, 0},
      {ObstacleMark1 + 10, true, 10, 10, 84, 0},
      {ObstacleUnmarkBorder1, true, 10, 10, 91, 8},
      {ObstacleUnmarkBorder1 + 1, true, 10, 10, 84, 12},
      {ObstacleUnmarkBorder1 + 2, true, 10, 10, 64, 20},
      // The ring stops at the map's edges, and reaches them from the next tile in.
      {ObstacleMark1 + 4, false, 10, 1, 1, 8},
      {ObstacleMark1 + 4, false, 1, 10, 1, 8},
      {ObstacleMark1 + 4, false, n - 2, 10, 1, 8},
      {ObstacleMark1 + 4, false, 10, n - 2, 1, 8},
      {ObstacleMark1 + 4, false, 0, 0, 1, 3},
      {ObstacleMark1 + 4, false, n - 1, n - 1, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " at " << c.x << "," << c.y);
    // Leaving the tool clears the tags.
    ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
    ASSERT_TRUE(frame->ExecuteCommand(ToolObstacles));
    ASSERT_EQ(count(0), n * n);
    if (c.untag) {
      ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 3));
      DragTiles({5, 5}, {14, 14});
      ASSERT_EQ(count(2), 100);
    }
    ASSERT_TRUE(frame->ExecuteCommand(c.command));
    ClickTile(c.x, c.y);
    EXPECT_EQ(count(2), c.tagged);
    EXPECT_EQ(count(1), c.edge);
  }
  // A drag works on every tile it passes.
  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 3));
  DragTiles({5, 5}, {14, 14});
  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 8));
  StrokeRow(6, 6, 9);
  EXPECT_EQ(count(2), 1 + 100 - 4);
}

TEST_F(MapViewWindowsTest, AreaTagOperationsAtTheMapsEdgesFollowTheirRules) {
  NewMap(2, true);
  TMapView::SetZoomForAllViews(2);  // the whole map in sight
  ASSERT_TRUE(frame->ExecuteCommand(ToolObstacles));
  const int n = doc->GetMap()->GetSize();
  ASSERT_GE(Edit().VisibleTiles().right, n);
  std::vector<int> model(std::size_t(2 * n * n), 0);
  auto at = [&](int x, int y, int l) -> int& { return model[std::size_t((l * n + y) * n + x)]; };
  auto layer = [&] {
    std::vector<int> all;
    for (int l = 0; l < 2; ++l)
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
          all.push_back(view->GetTags()->GetTag(x, y, l));
    return all;
  };
  enum { Tag = 3, TagBorder = 7, Untag = 11, UntagBorder = 15 };
  const struct {
    int brush, level;
    CRect r;  // left, top, right, bottom (exclusive)
  } steps[] = {
      {TagBorder, 0, {0, 0, 3, 3}},      {TagBorder, 0, {n - 4, 0, n, 2}}, {TagBorder, 0, {0, n - 2, 5, n}},
      {TagBorder, 0, {n - 3, n - 3, n, n}}, {Tag, 0, {10, 0, 20, n}},     {TagBorder, 1, {5, 5, 9, 9}},
      {UntagBorder, 0, {12, 4, 16, 8}},  {Untag, 0, {0, 1, n, 2}},         {UntagBorder, 0, {0, 0, 2, 2}},
      {TagBorder, 1, {0, 8, n, 10}},     {UntagBorder, 1, {6, 6, 8, 8}},   {UntagBorder, 0, {n - 2, n - 2, n, n}},
  };
  std::vector<std::vector<int>> states{layer()};
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "brush " << step.brush << " level " << step.level << " at " << step.r.left
                                    << "," << step.r.top);
    if (view->GetLevel() != step.level) {
      ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    }
    ASSERT_TRUE(frame->ExecuteCommand(step.brush == UntagBorder ? ObstacleUnmarkBorder1 + 3
                                                                : ObstacleMark1 + unsigned(step.brush)));
    DragTiles({step.r.left, step.r.top}, {step.r.right - 1, step.r.bottom - 1});
    const CRect& r = step.r;
    const int l = step.level;
    const bool border = step.brush == TagBorder || step.brush == UntagBorder;
    const int ringFrom = step.brush == TagBorder ? 0 : 2;
    for (int y = std::max(r.top - 1, 0); border && y < std::min(r.bottom + 1, n); ++y)
      for (int x = std::max(r.left - 1, 0); x < std::min(r.right + 1, n); ++x)
        if (!r.PtInRect(CPoint(x, y)) && at(x, y, l) == ringFrom)
          at(x, y, l) = 1;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        at(x, y, l) = step.brush == Tag || step.brush == TagBorder ? 2 : 0;
    ASSERT_TRUE(layer() == model);
    states.push_back(model);
  }
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_TRUE(layer() == states[i]) << "after undoing step " << i;
  }
}

// Tags tint the editing window and the mini map on their own level only, at every
// zoom, and the tint goes with a tag undo and with leaving the obstacle tool.
TEST_F(MapViewWindowsTest, TagsTintOnlyTheirOwnLevelAndGoWithUndoAndTheTool) {
  frame->MainWindow()->show();
  auto shown = [&] {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QTest::qWait(5);
    }
    return std::pair(PicturePixels(Edit().GetPicture()), PicturePixels(view->GetMiniMap()->GetPicture()));
  };
  for (int zoom : {0, 1, 2}) {
    SCOPED_TRACE(zoom);
    NewMap(2, true);
    TMapView::SetZoomForAllViews(zoom);
    const auto clean0 = shown();
    ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    const auto clean1 = shown();
    ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 6));  // tag with border, 4 x 4
    DragTiles({2, 2}, {6, 3});
    const auto tinted = shown();
    EXPECT_FALSE(tinted.first == clean0.first);
    EXPECT_FALSE(tinted.second == clean0.second);
    ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    EXPECT_TRUE(shown() == clean1) << "the underground holds no tag";
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    EXPECT_TRUE(shown() == clean0) << "after a tag undo on the other level";
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
    EXPECT_TRUE(shown() == tinted) << "after the redo";
    ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
    EXPECT_TRUE(shown() == clean0) << "after leaving the obstacle tool";
  }
}

TEST_F(MapViewWindowsTest, FillingTaggedTilesPlacesObstaclesInOneUndoStep) {
  PaintGrass(30);
  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 3));  // tag area, rectangle
  ASSERT_EQ(Edit().GetMode(), TMapEditWnd::RectangleMode);
  Edit().OnLButtonDown(MK_LBUTTON, PointOf(4, 4));
  Edit().OnMouseMove(MK_LBUTTON, PointOf(12, 12));
  Edit().OnLButtonUp(0, PointOf(12, 12));
  Edit().OnCaptureChanged();
  ASSERT_EQ(view->GetTags()->GetTag(12, 12, 0), 2);
  ASSERT_EQ(view->GetTags()->GetTag(13, 13, 0), 0);
  const std::size_t undo = doc->GetUndoCount();
  const std::size_t before = ObjectCount();
  ASSERT_TRUE(frame->ExecuteCommand(FillObstacles));
  EXPECT_EQ(doc->GetUndoCount(), undo + 1);
  EXPECT_GT(ObjectCount(), before) << "obstacles fill the tagged area";
  EXPECT_EQ(view->GetTags()->GetNonZeroCount(0), 0) << "the tags are used up";
  // Every new object stands inside the tagged area.
  const TMapLevel& level = doc->GetMap()->GetLevel(0);
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
    int x = 0, y = 0;
    ASSERT_TRUE(level.GetObjectPosition(i, x, y));
    EXPECT_TRUE(x >= 4 && x <= 12 && y >= 4 && y <= 12) << x << "," << y;
  }
  // Undo takes the obstacles away and gives back the tags they were filled from.
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_EQ(view->GetTags()->GetTag(12, 12, 0), 2);
  EXPECT_EQ(view->GetTags()->GetTag(13, 13, 0), 0);
}

// The editing window shows the filled obstacles, and no tint of the tags used up,
// as soon as the fill is done.
TEST_F(MapViewWindowsTest, FillingShowsItsObstaclesWithoutTheTagsAtOnce) {
  frame->MainWindow()->show();
  PaintGrass(36);
  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 7));  // tag with border, rectangle
  DragTiles({4, 4}, {12, 12});
  QApplication::processEvents();
  const auto tinted = PicturePixels(Edit().GetPicture());
  const std::size_t before = ObjectCount();
  ASSERT_TRUE(frame->ExecuteCommand(FillObstacles));
  ASSERT_GT(ObjectCount(), before);
  ExpectFreshPicture("filling");
  EXPECT_FALSE(PicturePixels(Edit().GetPicture()) == tinted);
}

// The tiles an obstacle blocks stay on the tiles tagged to fill; a border lets
// obstacles reach onto its ring too, and fills come out along it.
TEST_F(MapViewWindowsTest, FilledObstaclesBlockOnlyTaggedTilesAndTheBorderRing) {
  const struct {
    unsigned brush;
    bool border;
  } cases[] = {{ObstacleMark1 + 3, false}, {ObstacleMark1 + 7, true}};  // rectangles
  for (const auto& c : cases) {
    SCOPED_TRACE(c.border ? "with border" : "without border");
    NewMap(2, false);
    PaintGrass(36);
    ASSERT_TRUE(frame->ExecuteCommand(c.brush));
    DragTiles({8, 8}, {19, 19});
    const TTileTagLayer tags = *view->GetTags();
    ASSERT_EQ(tags.GetTag(7, 7, 0), c.border ? 1 : 0);
    ASSERT_TRUE(frame->ExecuteCommand(FillObstacles));
    const TMapLevel& level = doc->GetMap()->GetLevel(0);
    int onRing = 0, blocked = 0;
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
      int ox = 0, oy = 0;
      level.GetObjectPosition(i, ox, oy);
      const TObjectType& type = level.GetObject(i)->GetObjectType();
      for (int dy = 0; dy < TypeBlockHeight; ++dy)
        for (int dx = 0; dx < TypeBlockWidth; ++dx) {
          const int x = ox - dx, y = oy - dy;
          if (type.IsPassableAt(dx, dy) || x < 0 || y < 0)
            continue;
          ++blocked;
          const int tag = tags.GetTag(x, y, 0);
          EXPECT_NE(tag, 0) << "an obstacle blocks (" << x << ", " << y << ")";
          onRing += tag == 1;
        }
    }
    EXPECT_GT(blocked, 0);
    if (c.border) {
      EXPECT_GT(onRing, 0) << "the ring may be covered";
    }
  }
}

// Objects of every kind on an underground tagged from edge to edge, in each format:
// filling keeps each of them, lays no obstacle over a tile that one of them blocks or
// enters by, leaves the surface alone, and the map saves, reads back and imports its
// own texts unchanged; one undo gives back the exact map.
TEST_F(MapViewWindowsTest, FillingAroundObjectsOnTheUndergroundLeavesThemAndTheirEntrances) {
  for (int format = 0; format < MapFormatCount; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    doc->SetNewMapParameters(TNewMapParameters(format, 0, true));
    ASSERT_TRUE(doc->OnNewDocument());
    view->OnInitialUpdate();
    doc->BeginTerrainStroke(1, Grass);
    doc->PaintTerrain(0, 0, 36, 36);
    doc->EndTerrainStroke();
    TGameMap& map = *doc->GetMap();
    std::set<int> objects;
    CPoint at(3, 5);
    TakeCatalogueObject<TGameObject>(map, 0, [&](TGameMap::TObjectPtr& object) {
      if (object->GetObjectType().HasTrigger() && map.CanPlaceObject(true, *object, at.x, at.y)) {
        objects.insert(map.AddObject(true, std::move(object), at.x, at.y).index);
        at = at.x > 28 ? CPoint(3, at.y + 5) : CPoint(at.x + 5, at.y);
      }
      return at.y > 33;
    });
    ASSERT_GT(objects.size(), 20u);
    const std::string before = MapBytes(map);
    ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 7));  // tag with border, rectangle
    DragTiles({0, 0}, {35, 35});
    ASSERT_TRUE(frame->ExecuteCommand(FillObstacles));

    const TGameMap& filled = *doc->GetMap();
    EXPECT_EQ(filled.GetLevel(0).GetFirstObject(), 0) << "the surface stays empty";
    const TMapLevel& level = filled.GetLevel(1);
    std::size_t obstacles = 0;
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
      if (objects.count(i))
        continue;
      ++obstacles;
      int ox = 0, oy = 0;
      level.GetObjectPosition(i, ox, oy);
      const TObjectType& obstacle = level.GetObject(i)->GetObjectType();
      for (int k : objects) {
        ASSERT_NE(level.GetObject(k), nullptr) << "an object went";
        int kx = 0, ky = 0;
        level.GetObjectPosition(k, kx, ky);
        const TObjectType& type = level.GetObject(k)->GetObjectType();
        for (int dy = 0; dy < TypeBlockHeight; ++dy)
          for (int dx = 0; dx < TypeBlockWidth; ++dx) {
            const int odx = ox - (kx - dx), ody = oy - (ky - dy);
            if ((type.IsPassableAt(dx, dy) && !type.IsTriggerAt(dx, dy)) || odx < 0 || ody < 0 ||
                odx >= TypeBlockWidth || ody >= TypeBlockHeight)
              continue;
            EXPECT_TRUE(obstacle.IsPassableAt(odx, ody))
                << "an obstacle on (" << kx - dx << ", " << ky - dy << ") of class " << type.GetObjectClass();
          }
      }
    }
    EXPECT_GT(obstacles, 0u);
    const std::string bytes = MapBytes(filled);
    EXPECT_TRUE(MapBytes(MapFromBytes(bytes, filled.GetFormat())) == bytes) << "the saved map reads back the same";
    TGameMap imported = filled;
    ASSERT_NO_THROW(ImportTextsOf(filled, imported));
    EXPECT_TRUE(MapBytes(imported) == bytes);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "undo";
  }
}

// Filling removes every object without an entrance that lies wholly on tagged tiles.
// The catalogue's heroes and monsters all have one, but a map file may carry a type
// record without: such a hero or monster leaves as a delete would take it, with its
// count, the loss condition and the quest that name it, and the map saves as it reads.
TEST_F(MapViewWindowsTest, FillingTakesAHeroOrMonsterWithoutAnEntranceAsADeleteWould) {
  doc->SetNewMapParameters(TNewMapParameters(2, 0, false));
  ASSERT_TRUE(doc->OnNewDocument());
  view->OnInitialUpdate();
  PaintGrass(36);
  TGameMap& map = *doc->GetMap();
  auto withoutEntrance = [&](TGameMap::TObjectPtr& object, int owner, int x, int y) {
    TObjectType type = object->GetObjectType();
    type.SetTriggerMask(0);
    return map.AddObject(false, map.CreateObject(type, owner), x, y).index;
  };
  int hero = 0, monster = 0, hut = 0;
  ASSERT_TRUE(TakeCatalogueObject<THero>(map, 0, [&](TGameMap::TObjectPtr& o) {
    return (hero = withoutEntrance(o, 0, 8, 8)) != 0;
  }));
  ASSERT_TRUE(TakeCatalogueObject<TMonster>(map, -1, [&](TGameMap::TObjectPtr& o) {
    return (monster = withoutEntrance(o, -1, 12, 8)) != 0;
  }));
  ASSERT_TRUE(TakeCatalogueObject<TSeersHut>(map, -1, [&](TGameMap::TObjectPtr& o) {
    return (hut = map.AddObject(false, std::move(o), 28, 28).index) != 0;
  }));
  const auto* named = dynamic_cast<const TMonster*>(map.FindObject(false, monster));
  ASSERT_NE(named, nullptr);
  map.SetQuest({false, hut}, std::make_unique<TQuestDefeatMonster>(named->GetIdentifier()));
  map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, hero}));
  const std::string path = temp.File("without-entrances.ztm");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  ASSERT_TRUE(doc->OnOpenDocument(path));
  view->OnInitialUpdate();
  ASSERT_EQ(doc->GetMap()->GetHeroCount(), 1u);
  ASSERT_NE(doc->GetMap()->GetLossCondition(), nullptr);
  const std::string opened = MapBytes(*doc->GetMap());

  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 3));
  DragTiles({4, 4}, {16, 12});
  ASSERT_TRUE(frame->ExecuteCommand(FillObstacles));
  const TGameMap& filled = *doc->GetMap();
  const TMapLevel& level = filled.GetLevel(0);
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
    EXPECT_EQ(dynamic_cast<const TBasicHero*>(level.GetObject(i)), nullptr) << "the hero is gone";
    EXPECT_EQ(dynamic_cast<const TMonster*>(level.GetObject(i)), nullptr) << "the monster is gone";
  }
  EXPECT_EQ(filled.GetHeroCount(), 0u);
  EXPECT_EQ(filled.GetLossCondition(), nullptr);
  const auto* location = dynamic_cast<const TSeersHut*>(filled.FindObject(false, hut));
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->GetQuest(), nullptr);
  const std::string bytes = MapBytes(filled);
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  const TGameMap back(nullptr, filled.GetFormat(), in, GetFormatCode(filled.GetFormat()));
  EXPECT_TRUE(MapBytes(back) == bytes) << "the saved map reads back the same";

  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_TRUE(MapBytes(*doc->GetMap()) == opened) << "undo";
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
  EXPECT_TRUE(MapBytes(*doc->GetMap()) == bytes) << "redo";
}

// Monsters on both levels, named by seer's huts and quest guards on both levels, some
// of them taken by area erases on each level: every quest naming an erased monster
// goes (a hut's reward with it), every other quest stays, and Undo and Redo give the
// exact maps.
TEST_F(MapViewWindowsTest, ErasingNamedMonstersTakesExactlyTheQuestsNamingThem) {
  NewMap(2, true);
  PaintGrass(36, 0);
  PaintGrass(36, 1);
  TGameMap& map = *doc->GetMap();
  TGameMap::TObjectPtr monsterModel, hutModel, guardModel;
  ASSERT_TRUE(TakeCatalogueObject<TMonster>(map, -1, [&](TGameMap::TObjectPtr& o) { return bool(monsterModel = std::move(o)); }));
  ASSERT_TRUE(TakeCatalogueObject<TSeersHut>(map, -1, [&](TGameMap::TObjectPtr& o) { return bool(hutModel = std::move(o)); }));
  ASSERT_TRUE(TakeCatalogueObject<TQuestGuard>(map, -1, [&](TGameMap::TObjectPtr& o) { return bool(guardModel = std::move(o)); }));
  struct TNamed {
    TObjectKey key;
    std::uint32_t identifier;
  };
  std::vector<TNamed> monsters;
  std::vector<TObjectKey> locations;
  for (int level = 0; level < 2; ++level) {
    for (int y = 4; y <= 12; y += 4)
      for (int x = 4; x <= 32; x += 4) {
        const int index = map.AddObject(level == 1, monsterModel->Clone(), x, y).index;
        ASSERT_NE(index, 0);
        monsters.push_back({{level == 1, index}, dynamic_cast<const TMonster&>(*map.FindObject(level == 1, index)).GetIdentifier()});
      }
    for (int y = 24; y <= 32; y += 4)
      for (int x = 4; x <= 32; x += 4) {
        const TGameObject& model = (x / 4) % 2 ? *hutModel : *guardModel;
        const int index = map.AddObject(level == 1, model.Clone(), x, y).index;
        ASSERT_NE(index, 0);
        locations.push_back({level == 1, index});
      }
  }
  // Each location names a monster, half of them on the other level.
  for (std::size_t i = 0; i < locations.size(); ++i) {
    const TNamed& named = monsters[(i * 7) % monsters.size()];
    map.SetQuest(locations[i], std::make_unique<TQuestDefeatMonster>(named.identifier));
    if (auto* hut = dynamic_cast<TSeersHut*>(map.GetMutableObject(locations[i].underground, locations[i].index)))
      hut->SetReward(std::make_unique<TSeersHut::TRewardLuck>(2));
  }
  const std::string before = MapBytes(map);

  ASSERT_TRUE(frame->ExecuteCommand(EraseBrush1 + 3));  // area
  DragTiles({3, 3}, {13, 9});
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  DragTiles({7, 7}, {13, 13});
  const std::string erased = MapBytes(*doc->GetMap());
  const TGameMap& after = *doc->GetMap();
  std::set<std::uint32_t> gone;
  for (const TNamed& m : monsters) {
    if (!after.FindObject(m.key))
      gone.insert(m.identifier);
  }
  EXPECT_EQ(gone.size(), 10u) << "six monsters on the surface, four underground";
  std::size_t cleared = 0;
  for (std::size_t i = 0; i < locations.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "location " << i);
    const auto* location = dynamic_cast<const TQuestLocation*>(after.FindObject(locations[i]));
    ASSERT_NE(location, nullptr);
    const std::uint32_t named = monsters[(i * 7) % monsters.size()].identifier;
    if (gone.count(named)) {
      ++cleared;
      EXPECT_EQ(location->GetQuest(), nullptr);
      if (const auto* hut = dynamic_cast<const TSeersHut*>(location)) {
        EXPECT_EQ(hut->GetReward(), nullptr);
      }
    } else {
      const auto* quest = dynamic_cast<const TQuestDefeatMonster*>(location->GetQuest());
      ASSERT_NE(quest, nullptr);
      EXPECT_EQ(quest->GetLinkedObjectId(), named);
      if (const auto* hut = dynamic_cast<const TSeersHut*>(location)) {
        EXPECT_NE(hut->GetReward(), nullptr);
      }
    }
  }
  EXPECT_GT(cleared, 0u);
  EXPECT_LT(cleared, locations.size());

  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "undo";
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
  EXPECT_TRUE(MapBytes(*doc->GetMap()) == erased) << "redo";
}

// Enter and Ctrl+Enter act alike from the main keys and from the number pad.
TEST_F(MapViewWindowsTest, BothEnterKeysReachPropertiesAndMapSpecifications) {
  frame->MainWindow()->show();
  frame->MainWindow()->activateWindow();
  QApplication::processEvents();
  PaintGrass(40);
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
  const auto& types = view->GetToolkitWnd()->GetObjectPalette()->GetTypes(14);
  ASSERT_FALSE(types.empty());
  Edit().SetSelection(doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(*types[0], -1), 10, 10).index);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* what;
  } cases[] = {
      {Qt::Key_Enter, Qt::KeypadModifier, "pad Enter: the selected object's properties"},
      {Qt::Key_Return, Qt::NoModifier, "Enter: the selected object's properties"},
      {Qt::Key_Return, Qt::ControlModifier, "Ctrl+Enter: the map specifications"},
      {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl+pad Enter: the map specifications"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string opened;
    TModalScript::PushDialog([&opened](CDialog& d) {
      opened = typeid(d).name();
      d.PressButton(IDCANCEL);
    });
    // A closed dialog may leave no window active; shortcuts need an active main window.
    frame->MainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->MainWindow()));
    QTest::keyClick(frame->MainWindow(), c.key, c.modifiers);
    QApplication::processEvents();
    ASSERT_FALSE(opened.empty()) << "no dialog opened";
    EXPECT_EQ(opened == typeid(TMapSpecsSheet).name(), (c.modifiers & Qt::ControlModifier) != 0) << opened;
  }
}

// The clipboard's second keys, which no menu item names, and the Delete key act on
// the selected object as the Edit menu's items do.
TEST_F(MapViewWindowsTest, ClipboardKeysNoMenuNamesActOnTheSelectedObject) {
  frame->MainWindow()->show();
  PaintGrass(40);
  const int treasure = PlaceTreasure(10, 10);
  ASSERT_NE(treasure, 0);
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* what;
    bool selectFirst;     // the first object, else whatever the last key left selected
    bool fillsClipboard;  // emptied before, holds the object after
    std::size_t objects;  // on the map afterwards
  } cases[] = {
      {Qt::Key_Insert, Qt::ControlModifier, "Ctrl+Insert copies", true, true, 1},
      {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert pastes and selects the copy", false, false, 2},
      {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete cuts the copy", false, true, 1},
      {Qt::Key_Backspace, Qt::AltModifier, "Alt+Backspace undoes the cut", false, false, 2},
      {Qt::Key_Delete, Qt::NoModifier, "Delete removes the first", true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.selectFirst)
      Edit().SetSelection(treasure);
    if (c.fillsClipboard)
      QApplication::clipboard()->clear();
    frame->MainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->MainWindow()));
    QTest::keyClick(frame->MainWindow(), c.key, c.modifiers);
    QApplication::processEvents();
    EXPECT_EQ(ObjectCount(), c.objects);
    EXPECT_TRUE(!c.fillsClipboard || IsObjectOnClipboard());
  }
  EXPECT_EQ(doc->GetMap()->FindObject(false, treasure), nullptr);
}

// Every shortcut that a menu item's text names is a key of that item's command
// and of no other.
TEST_F(MapViewWindowsTest, EveryShortcutAMenuItemNamesRunsThatItem) {
  const std::vector<TNamedShortcut> named = ShortcutsNamedInMenus(frame->MainWindow());
  EXPECT_GE(named.size(), 20u);
  for (const TNamedShortcut& item : named) {
    SCOPED_TRACE(item.item);
    ASSERT_FALSE(item.keys.isEmpty()) << "a shortcut no key spells";
    EXPECT_EQ(CommandsOfKeys(frame->MainWindow(), item.keys), std::vector<unsigned>{item.command});
  }
}

// Every command a menu item or tool bar button offers reaches a handler somewhere on
// the route (application, frame, view, document, editing window), whether or not
// it is enabled just now. Help is left to the class library and has none here.
TEST_F(MapViewWindowsTest, EveryOfferedCommandReachesAHandler) {
  const std::vector<unsigned> offered = OfferedCommands();
  EXPECT_GE(offered.size(), 60u);
  for (unsigned id : offered) {
    if (id == ID_HELP_FINDER || id == ID_HELP || id == ID_CONTEXT_HELP)
      continue;
    CCmdUI ui(id);
    EXPECT_TRUE(frame->OnCmdMsg(id, &ui)) << "command " << id << " has no handler";
  }
}

// Every command that a menu item, tool bar button or key offers is enabled exactly
// as its rule says, in the states the editor can be in: maps of each format and
// levels, a selection or none, the clipboard holding an object or text, an object,
// a copy or a stroke held by the mouse, obstacle tags, the underground taken away
// while shown, and a failed open.
TEST_F(MapViewWindowsTest, EveryOfferedCommandIsEnabledByItsRule) {
  std::vector<unsigned> offered = OfferedCommands();
  // Keys that no menu item offers.
  offered.insert(offered.end(), {ScrollLeft, ScrollRight, ScrollUp, ScrollDown, ObjectHelp});
  QApplication::clipboard()->clear();

  struct TState {
    const char* what;
    bool selected, underground, held;
    bool clipboardObject = false;
    bool tags = false;
  };
  auto check = [&](const TState& state) {
    SCOPED_TRACE(state.what);
    const bool objectTool = view->GetTool() == TMapView::ObjectTool;
    const bool obstacleTool = view->GetTool() == TMapView::ObstacleTool;
    for (unsigned id : offered) {
      if (id == ID_HELP_FINDER || id == ID_FILE_MRU_FILE1)
        continue;  // left to the class library; the recent files have their own test
      bool expected = true;
      switch (id) {
      case ToggleLevel: expected = state.underground; break;
      case ID_EDIT_UNDO: expected = !state.held && (doc->CanUndo() || (obstacleTool && view->GetTagHistoryPos() > 0)); break;
      case ID_EDIT_REDO:
        expected = !state.held && (doc->CanRedo() || (obstacleTool && view->GetTagHistoryPos() < view->GetTagHistorySize()));
        break;
      case ID_EDIT_COPY:
      case ObjectHelp: expected = state.selected; break;
      case ID_EDIT_CUT:
      case DeleteObject:
      case ObjectProperties: expected = state.selected && !state.held; break;
      case ID_EDIT_PASTE: expected = state.clipboardObject && !state.held; break;
      case FillObstacles: expected = state.tags && !state.held; break;
      case FindNext:
      case FindPrevious: expected = false; break;
      case ID_EDIT_FIND: expected = objectTool; break;
      case ZoomIn: expected = EditorSettings().zoom < 2; break;
      case ZoomOut: expected = EditorSettings().zoom > 0; break;
      case ID_FILE_SAVE:
      case ID_FILE_SAVE_AS:
      case ExportTexts:
      case ImportTexts:
      case MapSpecifications: expected = !state.held; break;
      default: break;
      }
      EXPECT_EQ(frame->QueryCommand(id).enabled.value_or(true), expected) << "command " << id;
    }
    EXPECT_TRUE(view->GetLevel() == 0 || doc->GetMap()->HasUnderground()) << "a level the map lacks is shown";
  };
  auto press = [&](CPoint tile, unsigned keys) {
    Edit().OnMouseMove(keys, PointOf(tile.x, tile.y));
    Edit().OnLButtonDown(MK_LBUTTON | keys, PointOf(tile.x, tile.y));
    Edit().OnMouseMove(MK_LBUTTON | keys, PointOf(tile.x + 2, tile.y));
    Edit().OnMouseMove(MK_LBUTTON | keys, PointOf(tile.x + 4, tile.y + 2));
  };
  auto release = [&] {
    Edit().OnLButtonUp(0, PointOf(20, 20));
    Edit().OnCaptureChanged();
  };

  PaintGrass(40);
  check({"a fresh map", false, true, false});
  const int index = PlaceTreasure(10, 10);
  ASSERT_NE(index, 0);
  Edit().SetSelection(index);
  ASSERT_EQ(Edit().GetSelection(), index);
  check({"an object selected", true, true, false});
  Edit().OnLButtonDown(MK_LBUTTON, PointOf(10, 10));
  Edit().OnMouseMove(MK_LBUTTON, PointOf(14, 12));
  ASSERT_NE(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0);
  check({"an object held", true, true, true});
  Edit().OnLButtonUp(0, PointOf(14, 12));

  NewMap(2, false);
  check({"one level", false, false, false});

  for (int format : {0, 1}) {
    SCOPED_TRACE(format);
    NewMap(format, true);
    PaintGrass(36);
    const int placed = PlaceTreasure(10, 10);
    ASSERT_NE(placed, 0);
    Edit().SetSelection(placed);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
    check({"an object copied", true, true, false, true});
    press({10, 10}, MK_CONTROL);
    ASSERT_NE(Edit().GetDraggedObject(), nullptr);
    check({"a copy held by the mouse", true, true, false, true});
    release();
    QApplication::clipboard()->setText("not an object");
    check({"text on the clipboard", true, true, false});
  }

  ASSERT_TRUE(frame->ExecuteCommand(TerrainBrush1 + 1));
  press({4, 4}, 0);
  ASSERT_TRUE(doc->IsToolOperationPending());
  check({"a terrain stroke held", false, true, true});
  release();

  ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 4));
  press({6, 6}, 0);
  check({"obstacle tags being painted", false, true, false, false, true});
  release();
  check({"obstacle tags", false, true, false, false, true});
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));

  // The underground shown, then taken away again by Redo.
  TakeUndergroundAway();
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  ASSERT_EQ(view->GetLevel(), 1);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
  check({"the underground taken away while shown", false, false, false});

  // A failed open leaves a new map behind.
  const std::string damaged = temp.File("damaged.ztm");
  std::ofstream(damaged) << "not a map";
  doc->SetModifiedFlag(false);
  const std::size_t boxes = SeenBoxTexts().size();
  TModalScript::PushFileDialog(damaged);
  TModalScript::PushMessageBox(IDOK);
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_OPEN));
  ASSERT_EQ(SeenBoxTexts().size(), boxes + 1) << "the failure is reported";
  check({"after a failed open", false, doc->GetMap()->HasUnderground(), false});
}

// A new map made from the keyboard while the mouse still paints ends the
// stroke with the old map: the moves that follow paint nothing on the new one.
TEST_F(MapViewWindowsTest, NewMapDuringAStrokeEndsIt) {
  for (unsigned tool : {TerrainBrush1 + 1, RiverClear, RoadDirt, RiverErase, EraseBrush1 + 1, ObstacleMark1 + 1}) {
    SCOPED_TRACE(tool);
    PaintGrass(40);
    ASSERT_TRUE(frame->ExecuteCommand(tool));
    Edit().OnMouseMove(0, PointOf(5, 5));
    Edit().OnLButtonDown(MK_LBUTTON, PointOf(5, 5));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(6, 6));
    TModalScript::PushMessageBox(IDNO);  // keep the painted map unsaved
    TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NEW));
    ASSERT_EQ(view->GetMapDoc(), doc);
    ASSERT_FALSE(doc->IsModified());
    Edit().OnMouseMove(MK_LBUTTON, PointOf(9, 9));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(12, 9));
    Edit().OnLButtonUp(0, PointOf(12, 9));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->IsToolOperationPending());
    EXPECT_EQ(Terrain(9, 9), 8) << "still water";
    if (view->GetTags()) {
      EXPECT_EQ(view->GetTags()->GetNonZeroCount(0), 0);
    }
  }
}

// A new map, or an undo or redo, made from the keyboard while the mouse holds a copy
// of an object or a palette choice lets go of what it holds: the next object
// moved is moved, not swapped for what was held.
TEST_F(MapViewWindowsTest, NewMapUndoAndRedoDropTheObjectTheMouseHolds) {
  enum TLetGo { NewMap, Undo, Redo };
  const struct {
    bool fromPalette;
    TLetGo letGo;
    const char* what;
  } cases[] = {{false, NewMap, "a copy held, a new map"},  {true, NewMap, "a palette choice held, a new map"},
               {false, Undo, "a copy held, undo"},         {true, Undo, "a palette choice held, undo"},
               {false, Redo, "a copy held, redo"},         {true, Redo, "a palette choice held, redo"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaintGrass(40);
    int moved = PlaceTreasure(8, 8);
    ASSERT_NE(moved, 0);
    doc->Checkpoint();
    if (c.letGo == Redo) {
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      ASSERT_TRUE(doc->CanRedo());
    }
    if (c.fromPalette) {
      view->GetToolkitWnd()->GetObjectPalette()->OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
    } else {
      Edit().OnLButtonDown(MK_LBUTTON | MK_CONTROL, PointOf(8, 8));
      Edit().OnMouseMove(MK_LBUTTON | MK_CONTROL, PointOf(12, 10));
    }
    ASSERT_NE(Edit().GetDraggedObject(), nullptr);
    ASSERT_EQ(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0);
    if (c.letGo == NewMap) {
      TModalScript::PushMessageBox(IDNO);
      TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
      ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NEW));
    } else {
      ASSERT_TRUE(frame->ExecuteCommand(c.letGo == Undo ? ID_EDIT_UNDO : ID_EDIT_REDO));
    }
    const std::size_t before = c.letGo == NewMap ? 0u : 1u;
    Edit().OnMouseMove(0, PointOf(14, 14));
    Edit().OnLButtonUp(0, PointOf(14, 14));
    EXPECT_EQ(ObjectCount(), before) << "nothing held lands on the map";

    if (c.letGo == NewMap) {
      PaintGrass(40);
      moved = PlaceTreasure(8, 8);
      ASSERT_NE(moved, 0);
    }
    Edit().OnLButtonDown(MK_LBUTTON, PointOf(8, 8));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(10, 8));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(12, 10));
    ASSERT_NE(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0);
    const CPoint at = Edit().GetDragTile();
    Edit().OnLButtonUp(0, PointOf(12, 10));
    EXPECT_EQ(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0) << "the moved object is back on the map";
    EXPECT_EQ(ObjectCount(), 1u);
    int x = -1, y = -1;
    EXPECT_TRUE(doc->GetMap()->GetLevel(0).GetObjectPosition(moved, x, y));
    EXPECT_EQ(CPoint(x, y), at);
    EXPECT_TRUE(frame->QueryCommand(ID_FILE_SAVE).enabled.value_or(true));
    // The next case starts on a new map.
    TModalScript::PushMessageBox(IDNO);
    TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NEW));
  }
}

// Another map opened from the keyboard (open, a recent file, new) while the
// mouse holds an object, a copy, a palette choice or a stroke, the old map's
// changes given up: the next map is exactly the file or the new map, and the
// release that follows puts nothing on it.
TEST_F(MapViewWindowsTest, AnotherMapWhileTheMouseHoldsSomethingIsLeftWhole) {
  NewMap(1, false);
  PaintGrass(36);
  ASSERT_NE(PlaceTreasure(5, 5), 0);
  const std::string other = temp.File("other.ztm");
  ASSERT_TRUE(doc->OnSaveDocument(other));
  const std::string otherBytes = MapBytes(*doc->GetMap());
  app->AddToRecentFileList(other);

  const struct {
    const char* what;
    unsigned tool;  // 0: the object tool
    unsigned keys;
    bool palette;
  } holds[] = {{"an object lifted", 0, 0, false},
               {"a copy held", 0, MK_CONTROL, false},
               {"a palette choice held", 0, 0, true},
               {"a terrain stroke", TerrainBrush1 + 1, 0, false},
               {"an obstacle tag stroke", ObstacleMark1 + 1, 0, false}};
  for (const auto& h : holds)
    for (unsigned command : {unsigned(ID_FILE_OPEN), unsigned(ID_FILE_MRU_FILE1), unsigned(ID_FILE_NEW)}) {
      SCOPED_TRACE(testing::Message() << h.what << ", command " << command);
      NewMap(2, true);
      PaintGrass(36);
      ASSERT_TRUE(frame->ExecuteCommand(h.tool ? h.tool : ObjectsTreasures));
      const int placed = PlaceTreasure(10, 10);
      ASSERT_NE(placed, 0);
      if (!h.tool) {
        Edit().SetSelectMode();
        Edit().SetSelection(placed);
      }
      const CPoint from = h.tool ? PointOf(4, 4) : PointOf(10, 10);
      if (h.palette) {
        view->GetToolkitWnd()->GetObjectPalette()->OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
        Edit().OnMouseMove(0, PointOf(15, 15));
      } else {
        Edit().OnMouseMove(h.keys, from);
        Edit().OnLButtonDown(MK_LBUTTON | h.keys, from);
        Edit().OnMouseMove(MK_LBUTTON | h.keys, CPoint(from.x + 2 * Edit().GetTileSize(), from.y));
        Edit().OnMouseMove(MK_LBUTTON | h.keys, CPoint(from.x + 4 * Edit().GetTileSize(), from.y + Edit().GetTileSize()));
      }
      if (command == ID_FILE_OPEN)
        TModalScript::PushFileDialog(other);
      TModalScript::PushMessageBox(IDNO);  // the painted map is given up
      if (command == ID_FILE_NEW)
        TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
      ASSERT_TRUE(frame->ExecuteCommand(command));
      ASSERT_EQ(TModalScript::Pending(), 0u);
      Edit().OnMouseMove(MK_LBUTTON, PointOf(12, 12));
      Edit().OnLButtonUp(0, PointOf(12, 12));
      Edit().OnCaptureChanged();

      EXPECT_FALSE(doc->HasLiftedObject());
      EXPECT_FALSE(doc->IsToolOperationPending());
      EXPECT_FALSE(doc->IsModified());
      EXPECT_FALSE(doc->CanUndo());
      if (command == ID_FILE_NEW) {
        EXPECT_EQ(ObjectCount(), 0u);
        EXPECT_TRUE(doc->GetPathName().empty());
      } else {
        EXPECT_TRUE(MapBytes(*doc->GetMap()) == otherBytes);
        EXPECT_EQ(doc->GetPathName(), other);
      }
    }
}

// Leaving a changed map for another file (by the dialog or the recent-file list) or a
// new map, titled or never saved: Yes writes the changed map to its own file, or to
// the name asked for, No leaves every file as it was, and the next map comes exactly as
// its file holds it, with nothing to undo; Cancel keeps the changed map and its undo.
// Ending the editor asks the same: Cancel keeps it running, Yes saves before it ends.
TEST_F(MapViewWindowsTest, LeavingAChangedMapSavesOnlyThatMapAndOnlyOnYes) {
  const std::string a = temp.File("a.ztm"), b = temp.File("b.ztm"), named = temp.File("named.ztm");
  // What a file holds, as the next reading of it sees it.
  auto fileMap = [](const std::string& path) {
    TMapDoc reader;
    return std::filesystem::exists(path) && reader.OnOpenDocument(path) ? MapBytes(*reader.GetMap()) : std::string();
  };
  NewMap(1, true);
  PaintGrass(36);
  ASSERT_NE(PlaceTreasure(5, 5), 0);
  ASSERT_TRUE(doc->OnSaveDocument(a));
  const std::string pristine = temp.File("pristine.ztm");
  std::filesystem::copy_file(a, pristine);
  NewMap(0, false);
  ASSERT_TRUE(doc->OnSaveDocument(b));
  const std::string aBytes = fileMap(a), bBytes = fileMap(b);
  ASSERT_TRUE(aBytes != bBytes);
  TMapDoc::SetNewMapDialog([](CWnd*, TNewMapParameters& p) {
    p = TNewMapParameters(2, 0, false);
    return true;
  });
  // Shows a.ztm, or a never saved new map, with one stroke on it.
  auto changedMap = [&](bool titled) {
    std::filesystem::copy_file(pristine, a, std::filesystem::copy_options::overwrite_existing);
    doc->SetModifiedFlag(false);
    if (titled)
      TModalScript::PushFileDialog(a);
    ASSERT_TRUE(frame->ExecuteCommand(titled ? ID_FILE_OPEN : ID_FILE_NEW));
    ASSERT_TRUE(frame->ExecuteCommand(TerrainDirt));
    ClickTile(6, 6);
    ASSERT_TRUE(doc->IsModified());
  };

  enum TLeave { Open, Recent, New };
  const struct {
    TLeave leave;
    int answer;
    bool titled;
  } cases[] = {{Open, IDYES, true},    {Open, IDNO, true},     {Open, IDYES, false},   {Recent, IDYES, true},
               {Recent, IDNO, false},  {Recent, IDYES, false}, {New, IDYES, true},     {New, IDNO, true},
               {New, IDCANCEL, true},  {New, IDYES, false},    {New, IDCANCEL, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "leave " << c.leave << ", answer " << c.answer << (c.titled ? ", a.ztm" : ", untitled"));
    changedMap(c.titled);
    const std::string changed = MapBytes(*doc->GetMap());
    const std::string title = doc->GetTitle();
    std::filesystem::remove(named);
    if (c.leave == Open)
      TModalScript::PushFileDialog(b);
    if (c.leave == Recent)
      app->AddToRecentFileList(b);
    TModalScript::PushMessageBox(c.answer);
    if (c.answer == IDYES && !c.titled)
      TModalScript::PushFileDialog(named);
    ASSERT_TRUE(frame->ExecuteCommand(c.leave == Open ? ID_FILE_OPEN : c.leave == Recent ? ID_FILE_MRU_FILE1 : ID_FILE_NEW));
    ASSERT_EQ(TModalScript::Pending(), 0u);
    EXPECT_EQ(SeenBoxTexts().back(), "Save changes to " + title + "?");

    EXPECT_TRUE(fileMap(a) == (c.answer == IDYES && c.titled ? changed : aBytes));
    EXPECT_TRUE(fileMap(b) == bBytes);
    EXPECT_TRUE(fileMap(named) == (c.answer == IDYES && !c.titled ? changed : std::string()));
    if (c.answer == IDCANCEL) {
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == changed);
      EXPECT_TRUE(doc->IsModified());
      EXPECT_TRUE(doc->CanUndo());
      EXPECT_EQ(doc->GetTitle(), title);
      continue;
    }
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(Edit().GetMap(), doc->GetMap());
    if (c.leave == New) {
      EXPECT_TRUE(doc->GetPathName().empty());
      EXPECT_EQ(ObjectCount(), 0u);
    } else {
      EXPECT_EQ(doc->GetPathName(), b);
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == bBytes);
    }
  }
  TMapDoc::SetNewMapDialog(nullptr);

  changedMap(true);
  const std::string changed = MapBytes(*doc->GetMap());
  TModalScript::PushMessageBox(IDCANCEL);
  ASSERT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
  EXPECT_TRUE(frame->MainWindow()->isVisible());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(fileMap(a) == aBytes);
  TModalScript::PushMessageBox(IDYES);
  ASSERT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
  EXPECT_FALSE(frame->MainWindow()->isVisible());
  EXPECT_TRUE(fileMap(a) == changed);
}

// A save that fails keeps what the user had: after Save As to a folder that does not
// exist, and after Yes to "Save changes?" when the file cannot be replaced on a new
// map or at exit, the map stays with its name, title, mark and history, and the
// program stays open.
TEST_F(MapViewWindowsTest, FailedSavesKeepTheChangedMapItsNameAndTheProgram) {
  const std::string path = temp.File("kept.ztm");
  PaintGrass(36);
  TModalScript::PushFileDialog(path);
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE_AS));
  ASSERT_TRUE(frame->ExecuteCommand(TerrainDirt));
  ClickTile(6, 6);
  ASSERT_TRUE(doc->IsModified());
  const std::string changed = MapBytes(*doc->GetMap());
  const std::string title = frame->MainWindow()->windowTitle().toStdString();
  const std::size_t history = doc->GetUndoCount();
  const auto expectKept = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(TModalScript::Pending(), 0u);
    EXPECT_EQ(SeenBoxTexts().back().rfind("Failed to save document", 0), 0u) << SeenBoxTexts().back();
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == changed);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(frame->MainWindow()->windowTitle().toStdString(), title);
    EXPECT_EQ(doc->GetUndoCount(), history);
    EXPECT_TRUE(frame->MainWindow()->isVisible());
  };
  frame->MainWindow()->show();
  TModalScript::PushFileDialog(temp.File("no such folder/other.ztm"));
  TModalScript::PushMessageBox(IDOK);
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE_AS));
  expectKept("save as");

  // The map's own file cannot be replaced by a folder of its name.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  for (unsigned leave : {unsigned(ID_FILE_NEW), unsigned(ID_APP_EXIT)}) {
    TModalScript::PushMessageBox(IDYES);
    TModalScript::PushMessageBox(IDOK);
    ASSERT_TRUE(frame->ExecuteCommand(leave));
    expectKept(leave == ID_FILE_NEW ? "new" : "exit");
  }
}

// A dialog opened from the keys while the mouse button still presses an object
// (before the press became a drag) ends the press. Picked up inside the dialog,
// the object was off the map the dialog had copied; the map taken from that copy
// left the undo history a step holding the lifted object, and undoing to it left
// the map with an object off it and nothing in the mouse: saving refused for good.
TEST_F(MapViewWindowsTest, DialogOpenedDuringAPressEndsThePress) {
  const struct {
    unsigned command;
    bool changeMap;
    const char* what;
  } cases[] = {{MapSpecifications, true, "map specifications that take the underground away"},
               {MapSpecifications, false, "map specifications cancelled"},
               {ValidateMap, false, "validation"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewMap(2, true);
    PaintGrass(40);
    const int index = PlaceTreasure(10, 10);
    ASSERT_NE(index, 0);
    Edit().SetSelectMode();
    Edit().OnMouseMove(0, PointOf(10, 10));
    Edit().OnLButtonDown(MK_LBUTTON, PointOf(10, 10));
    ASSERT_EQ(CWnd::GetCapture(), &Edit());
    const std::size_t undo = doc->GetUndoCount();
    TModalScript::PushDialog([&](CDialog& d) {
      // The press-and-hold time runs out while the dialog is open.
      EXPECT_TRUE(QTest::qWaitFor([&] { return CWnd::GetCapture() != &Edit() || doc->HasLiftedObject(); }, 5000));
      EXPECT_FALSE(doc->HasLiftedObject()) << "picked up while the dialog runs";
      if (c.changeMap) {
        static_cast<TMapSpecsSheet&>(d).GeneralPage().GetDlgItemAs<CButton>(TMapSpecsGeneralPage::IdTwoLevels)->Click();
        TModalScript::PushMessageBox(IDYES);
        d.PressButton(IDOK);
      } else {
        d.PressButton(IDCANCEL);
      }
    });
    ASSERT_TRUE(frame->ExecuteCommand(c.command));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(12, 10));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(14, 12));
    Edit().OnLButtonUp(0, PointOf(14, 12));
    Edit().OnCaptureChanged();

    EXPECT_EQ(doc->GetUndoCount(), undo + (c.changeMap ? 1 : 0));
    EXPECT_EQ(doc->GetMap()->HasUnderground(), !c.changeMap);
    int x = -1, y = -1;
    EXPECT_TRUE(doc->GetMap()->GetLevel(0).GetObjectPosition(index, x, y));
    EXPECT_EQ(CPoint(x, y), CPoint(10, 10)) << "the object stays where it was pressed";
    // Every step back keeps the object on the map and the map savable.
    while (doc->CanUndo()) {
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      EXPECT_FALSE(doc->HasLiftedObject());
      EXPECT_TRUE(frame->QueryCommand(ID_FILE_SAVE).enabled.value_or(true));
    }
  }
}

// The map specifications take the underground away while the underground is shown
// and the mouse holds a palette choice: the view goes back to the surface and
// nothing lands on the level that is gone.
TEST_F(MapViewWindowsTest, UndergroundRemovedWhileAChoiceIsHeldOnIt) {
  ASSERT_TRUE(doc->GetMap()->HasUnderground());
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  ASSERT_EQ(view->GetLevel(), 1);
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsAllTerrain));
  view->GetToolkitWnd()->GetObjectPalette()->OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
  ASSERT_NE(Edit().GetDraggedObject(), nullptr);
  Edit().OnMouseMove(0, PointOf(10, 10));
  TakeUndergroundAway();
  ASSERT_FALSE(doc->GetMap()->HasUnderground());
  EXPECT_EQ(view->GetLevel(), 0);
  EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
  Edit().OnLButtonUp(0, PointOf(10, 10));
  EXPECT_FALSE(doc->GetMap()->HasUnderground());
}

// A click picks the object whose picture is under the point, not any object
// listed on the tile: the transparent margin of a sprite picks nothing.
TEST_F(MapViewWindowsTest, ClicksPickObjectsByTheirPixels) {
  PaintGrass(40);
  const int index = PlaceTreasure(10, 10);
  ASSERT_NE(index, 0);
  for (int zoom : {0, 1}) {
    TMapView::SetZoomForAllViews(zoom);
    const CRect anchor = Edit().ClientRectOfTiles(CRect(10, 10, 11, 11));
    EXPECT_EQ(Edit().HitTest(PointOf(10, 10)), index) << zoom;
    EXPECT_EQ(Edit().HitTest(CPoint(anchor.left, anchor.top)), 0) << "the demo sprites leave the corners clear";
    Edit().OnLButtonDown(0, CPoint(anchor.left, anchor.top));
    Edit().OnLButtonUp(0, CPoint(anchor.left, anchor.top));
    EXPECT_EQ(Edit().GetSelection(), 0);
    Edit().OnLButtonDown(0, PointOf(10, 10));
    Edit().OnLButtonUp(0, PointOf(10, 10));
    EXPECT_EQ(Edit().GetSelection(), index);
    Edit().SetSelection(0);
  }
}

// Shown by the program, the window hands the mouse over the map's top left corner
// to the map at every zoom: the panner's window waits hidden for a middle press.
TEST_F(MapViewWindowsTest, ShownWindowHandsTheMouseOverTheTopLeftTilesToTheMap) {
  PaintGrass(40);
  const int index = PlaceTreasure(2, 1);
  ASSERT_NE(index, 0);
  frame->ActivateFrame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->MainWindow()));
  QCoreApplication::processEvents();  // the layout settles after the first exposure
  QWindow* window = frame->MainWindow()->windowHandle();
  const auto inWindow = [&](CPoint tile) {
    const CPoint p = PointOf(tile.x, tile.y);
    return Edit().GetWidget()->mapTo(frame->MainWindow(), QPoint(p.x, p.y));
  };
  for (int zoom : {0, 1, 2}) {
    SCOPED_TRACE(zoom);
    TMapView::SetZoomForAllViews(zoom);
    for (CPoint tile : {CPoint(0, 0), CPoint(2, 0), CPoint(0, 1), CPoint(5, 2)}) {
      QTest::mouseMove(window, inWindow(tile));
      EXPECT_EQ(Edit().GetCursorTile(), tile);
    }
    if (zoom == 0)
      continue;  // the object's tile lies below the corner at full size
    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(CPoint(2, 1)));
    EXPECT_EQ(Edit().GetSelection(), index);
    Edit().SetSelection(0);
  }
}

// An object whose def the archives lack (a map file may name any) is picked anywhere
// on its tiles, and its sprite is asked for once: the mouse must not end the program.
TEST_F(MapViewWindowsTest, ObjectWithoutItsPictureIsPickedAnywhereOnItsTile) {
  PaintGrass(40);
  const int treasure = PlaceTreasure(10, 10);
  ASSERT_NE(treasure, 0);
  TObjectType type = doc->GetMap()->GetLevel(0).GetObject(treasure)->GetObjectType();
  SetObjectShapeSource([](const std::string&, std::string& bytes) {
    bytes = std::string("\x01\x01\0\0\0\0\0\x80\0\0\0\0\0\0", 14);  // the anchor tile alone
    return true;
  });
  type.SetDefName("nosuch.def");
  UseArchiveObjectShapes();
  const int index = doc->GetMap()->AddObject(false, doc->GetMap()->CreateObject(type, -1), 14, 10).index;
  ASSERT_NE(index, 0);
  int boxes = 0;
  const auto previous = ResourceManager::SetMissingResourceHook([&boxes](const std::string&, const std::string&) { ++boxes; });
  const CRect anchor = Edit().ClientRectOfTiles(CRect(14, 10, 15, 11));
  int hit = 0;
  ASSERT_NO_THROW(hit = Edit().HitTest(CPoint(anchor.left, anchor.top)));
  EXPECT_EQ(hit, index);
  EXPECT_EQ(Edit().HitTest(PointOf(14, 10)), index);
  EXPECT_EQ(Edit().HitTest(PointOf(10, 10)), treasure) << "other objects keep their pixels";
  ResourceManager::SetMissingResourceHook(previous);
  EXPECT_EQ(boxes, 2) << "the library's box (twice for one failed load), and not again";
}

// The wheel and the arrow keys both scroll under a resting mouse; afterwards
// the cursor tile (status bar, rulers) is the tile under the mouse either way.
TEST_F(MapViewWindowsTest, WheelAndArrowKeysKeepTheCursorTileUnderTheMouse) {
  const CPoint point = PointOf(5, 5);
  CPoint screen = point;
  Edit().ClientToScreen(screen);
  QCursor::setPos(screen.x, screen.y);
  Edit().OnMouseMove(0, point);
  ASSERT_EQ(Edit().GetCursorTile(), CPoint(5, 5));
  ASSERT_TRUE(frame->ExecuteCommand(ScrollDown));
  EXPECT_EQ(Edit().GetOrigin(), CPoint(0, 1));
  EXPECT_EQ(Edit().GetCursorTile(), CPoint(5, 6)) << "arrow key";
  ASSERT_TRUE(Edit().OnMouseWheel(0, -120, screen));
  ASSERT_EQ(Edit().GetOrigin(), CPoint(0, 4));
  EXPECT_EQ(Edit().GetCursorTile(), CPoint(5, 9)) << "wheel";
  EXPECT_EQ(view->GetFrameWnd()->GetVRuler()->GetCursorTile(), 9);
}

// The tool tip of an object goes with the map it was shown for: after a level
// switch the spot shows no name of an object of the other level.
TEST_F(MapViewWindowsTest, ObjectToolTipsGoWithTheMapShown) {
  ASSERT_TRUE(doc->GetMap()->HasUnderground());
  PaintGrass(40);
  const int index = PlaceTreasure(10, 10);
  ASSERT_NE(index, 0);
  const std::string name = doc->GetMap()->FindObject(false, index)->GetTypeName();
  ASSERT_FALSE(name.empty());
  auto tipAt = [&](CPoint p) {
    // A tip fades out after a delay; wait until it is gone.
    QToolTip::hideText();
    QTest::qWait(400);
    CPoint screen = p;
    Edit().ClientToScreen(screen);
    QHelpEvent help(QEvent::ToolTip, QPoint(p.x, p.y), QPoint(screen.x, screen.y));
    QApplication::sendEvent(Edit().GetWidget(), &help);
    return QToolTip::text().toStdString();
  };
  Edit().OnMouseMove(0, PointOf(10, 10));
  ASSERT_EQ(Edit().GetHovered(), index);
  EXPECT_EQ(tipAt(PointOf(10, 10)), name);
  // A name from the tables longer than 200 characters shows its first 200.
  {
    const auto objectClass = static_cast<std::size_t>(doc->GetMap()->FindObject(false, index)->GetObjectClass());
    const std::string keep = ObjectClassTraits[objectClass].name;
    ObjectClassTraits[objectClass].name = std::string(199, 'a') + "bc";
    const bool named = doc->GetMap()->FindObject(false, index)->GetTypeName() == ObjectClassTraits[objectClass].name;
    Edit().OnMouseMove(0, PointOf(20, 20));
    Edit().OnMouseMove(0, PointOf(10, 10));
    const std::string tip = tipAt(PointOf(10, 10));
    ObjectClassTraits[objectClass].name = keep;
    ASSERT_TRUE(named) << "the treasure is named after its class";
    EXPECT_EQ(tip, std::string(199, 'a') + "b");
  }
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  Edit().OnMouseMove(0, PointOf(10, 10));
  EXPECT_EQ(Edit().GetHovered(), 0);
  EXPECT_EQ(tipAt(PointOf(10, 10)), "") << "the surface object's name on the underground";
  QToolTip::hideText();
}

namespace {

// Every tile word and occupant count of both levels, for exact comparisons.
std::vector<std::uint64_t> TileWords(const TGameMap& map) {
  std::vector<std::uint64_t> words;
  for (int l = 0; l < (map.HasUnderground() ? 2 : 1); ++l)
    for (int y = 0; y < map.GetSize(); ++y)
      for (int x = 0; x < map.GetSize(); ++x) {
        const TMapTile& t = map.GetLevel(l).GetTile(x, y);
        words.push_back(std::uint64_t(t.GetWord()) | std::uint64_t(t.GetObjectCount()) << 32);
      }
  return words;
}

} // namespace

// Every brush, drawn from inside the map across a corner and out of the window,
// on both levels of the smallest and the largest map: one undo step, and undo
// and redo give back the exact tiles.
TEST_F(MapViewWindowsTest, StrokesAcrossEveryCornerUndoExactly) {
  const unsigned tools[] = {TerrainBrush1,     TerrainBrush1 + 1, TerrainBrush1 + 2, TerrainBrush1 + 3, RiverClear,
                            RoadDirt,          RiverErase,        EraseBrush1 + 2,   EraseBrush1 + 3};
  for (int sizeIndex : {0, 3}) {
    doc->SetNewMapParameters(TNewMapParameters(2, sizeIndex, true));
    ASSERT_TRUE(doc->OnNewDocument());
    view->OnInitialUpdate();
    const int size = doc->GetMap()->GetSize();
    PaintGrass(size);
    TMapView::SetZoomForAllViews(2);
    EXPECT_EQ(view->GetMiniMap()->GetViewExtent(), Edit().GetPageSize()) << "the mini map frames the new page";
    for (int level = 0; level < 2; ++level) {
      if (view->GetLevel() != level) {
        ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
      }
      for (unsigned tool : tools) {
        ASSERT_TRUE(frame->ExecuteCommand(tool));
        for (int corner = 0; corner < 4; ++corner) {
          SCOPED_TRACE(testing::Message() << size << " level " << level << " tool " << tool << " corner " << corner);
          const int cx = corner & 1 ? size - 1 : 0, cy = corner & 2 ? size - 1 : 0;
          Edit().ScrollBy(cx == 0 ? -size : size, cy == 0 ? -size : size);
          const auto before = TileWords(*doc->GetMap());
          const std::size_t undo = doc->GetUndoCount();
          const CPoint inner = PointOf(cx == 0 ? 3 : size - 4, cy == 0 ? 3 : size - 4);
          const CPoint at = PointOf(cx, cy);
          const CPoint outside(cx == 0 ? -50 : at.x + 80, cy == 0 ? -50 : at.y + 80);
          Edit().OnMouseMove(0, inner);
          Edit().OnLButtonDown(MK_LBUTTON, inner);
          Edit().OnMouseMove(MK_LBUTTON, at);
          Edit().OnMouseMove(MK_LBUTTON, outside);
          Edit().OnLButtonUp(0, outside);
          const auto after = TileWords(*doc->GetMap());
          if (after == before)
            continue;
          EXPECT_EQ(doc->GetUndoCount(), std::min<std::size_t>(undo + 1, TMapDoc::MaxUndoEntries));
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
          EXPECT_TRUE(TileWords(*doc->GetMap()) == before);
          ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
          EXPECT_TRUE(TileWords(*doc->GetMap()) == after);
        }
      }
    }
  }
}

// Strokes of every tool and brush on both levels, water among them over a river
// and an object: after each stroke, its undo and its redo, the mini map and the
// editing window show what a full repaint shows; the saved map opens with the
// tiles the strokes left.
TEST_F(MapViewWindowsTest, StrokesUndoAndRedoRepaintWhatChangedAndSaveIt) {
  frame->MainWindow()->show();
  NewEditMap();
  TMapView::SetZoomForAllViews(1);
  auto expectPicturesShowTheMap = [&](const char* when) {
    QApplication::processEvents();
    QApplication::processEvents();
    TMiniMapWnd& mini = *view->GetMiniMap();
    const auto shownMini = PicturePixels(mini.GetPicture());
    mini.DrawPicture(CRect(0, 0, TMiniMapWnd::PictureWidth, TMiniMapWnd::PictureHeight));
    EXPECT_TRUE(PicturePixels(mini.GetPicture()) == shownMini) << "the mini map after the " << when;
    const auto shownEdit = PicturePixels(Edit().GetPicture());
    Edit().Invalidate();
    QApplication::processEvents();
    EXPECT_TRUE(PicturePixels(Edit().GetPicture()) == shownEdit) << "the editing window after the " << when;
  };
  struct TStroke {
    const char* what;
    unsigned tool, choice;
    CPoint from, to;
    int level;
  };
  const TStroke strokes[] = {
      {"river", RiverClear + 2, RiverClear + 2, {3, 10}, {9, 10}, 0},
      {"road", RoadGravel, RoadGravel, {3, 12}, {9, 14}, 0},
      {"second river", RiverClear, RiverClear, {3, 20}, {9, 20}, 0},
      {"second road", RoadDirt, RoadDirt, {3, 22}, {9, 22}, 0},
      {"water over the river, the road and the treasure", TerrainDirt + 8, TerrainBrush1 + 2, {8, 8}, {6, 12}, 0},
      {"rock across the corner", TerrainRock, TerrainBrush1 + 1, {2, 2}, {-3, -3}, 0},
      {"sand rectangle", TerrainDirt + 1, TerrainBrush1 + 3, {14, 3}, {19, 9}, 0},
      {"river erase", RiverErase, RiverErase, {3, 20}, {5, 20}, 0},
      {"road erase", RoadErase, RoadErase, {3, 22}, {5, 22}, 0},
      {"erase brush", EraseBrush1 + 1, EraseBrush1 + 1, {6, 20}, {9, 22}, 0},
      {"subterranean", TerrainDirt + 6, TerrainBrush1, {5, 5}, {12, 7}, 1},
      {"lava rectangle", TerrainDirt + 7, TerrainBrush1 + 3, {0, 0}, {6, 4}, 1},
      {"road underground", RoadCobblestone, RoadCobblestone, {5, 5}, {12, 6}, 1},
  };
  for (const TStroke& stroke : strokes) {
    SCOPED_TRACE(stroke.what);
    if (view->GetLevel() != stroke.level) {
      ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    }
    ASSERT_TRUE(frame->ExecuteCommand(stroke.tool));
    ASSERT_TRUE(frame->ExecuteCommand(stroke.choice));
    expectPicturesShowTheMap("choice");
    const auto before = TileWords(*doc->GetMap());
    DragTiles(stroke.from, stroke.to);
    const auto after = TileWords(*doc->GetMap());
    ASSERT_TRUE(after != before);
    expectPicturesShowTheMap("stroke");
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_TRUE(TileWords(*doc->GetMap()) == before);
    expectPicturesShowTheMap("undo");
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
    EXPECT_TRUE(TileWords(*doc->GetMap()) == after);
    expectPicturesShowTheMap("redo");
  }
  EXPECT_EQ(doc->GetMap()->FindObject(false, editTreasure), nullptr) << "water took the treasure";
  const auto painted = TileWords(*doc->GetMap());
  const std::string path = temp.File("painted.ztm");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  ASSERT_TRUE(doc->OnOpenDocument(path));
  view->OnInitialUpdate();
  EXPECT_TRUE(TileWords(*doc->GetMap()) == painted);
}

// Clicks and drags on the mini map, at its corners, its middle and outside it,
// on every map size at every zoom, with the view scrolled to the far corner of
// the map shown before: the view never leaves the map, and the mini map's
// frame and the rulers follow the editing window.
TEST_F(MapViewWindowsTest, MiniMapClicksKeepTheViewOnEveryMapAndZoom) {
  const CPoint points[] = {{0, 0}, {143, 143}, {0, 143}, {143, 0}, {72, 72}, {-40, -40}, {400, 400}, {-40, 400}};
  for (int zoom = 0; zoom < 3; ++zoom)
    for (int sizeIndex : {3, 0, 3}) {
      Edit().ScrollBy(1000, 1000);
      doc->SetNewMapParameters(TNewMapParameters(2, sizeIndex, true));
      ASSERT_TRUE(doc->OnNewDocument());
      view->OnInitialUpdate();
      TMapView::SetZoomForAllViews(zoom);
      const int n = doc->GetMap()->GetSize();
      TMiniMapWnd& mini = *view->GetMiniMap();
      auto check = [&](const char* what) {
        SCOPED_TRACE(testing::Message() << "size " << n << " zoom " << zoom << " " << what);
        ExpectViewFramedEverywhere();
      };
      check("new map");
      for (CPoint p : points) {
        mini.OnLButtonDown(MK_LBUTTON, CPoint(72, 72));
        mini.OnMouseMove(MK_LBUTTON, p);
        mini.OnLButtonUp(0, p);
        check("drag");
        const CPoint inside(std::clamp(p.x, 0, 143), std::clamp(p.y, 0, 143));
        mini.OnLButtonDown(MK_LBUTTON, inside);
        mini.OnLButtonUp(0, inside);
        check("click");
      }
    }
}


// From a window narrower than a tile to one larger than the map, at every zoom and
// scrolled to the far corner before each resize: the page is what fits, and the
// mini map's frame, the rulers and the scroll bars follow it.
TEST_F(MapViewWindowsTest, ViewFollowsTheWindowFromUnderATileToBeyondTheMap) {
  doc->SetNewMapParameters(TNewMapParameters(2, 3, true));
  ASSERT_TRUE(doc->OnNewDocument());
  view->OnInitialUpdate();
  const int panel = std::max(TMiniMapWnd::PictureWidth, view->GetToolkitWnd()->GetPreferredWidth());
  const int n = doc->GetMap()->GetSize();
  // Sizes of the view: the editing window takes what the panel leaves.
  const QSize sizes[] = {{900, 600}, {panel + 50, 160}, {panel + 70, 600}, {5000, 3800}, {540, 380}};
  for (int zoom = 0; zoom < 3; ++zoom)
    for (const QSize& size : sizes) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " view " << size.width() << "x" << size.height());
      TMapView::SetZoomForAllViews(zoom);
      Edit().ScrollBy(n, n);
      const CRect was = view->GetClientRect();
      frame->MainWindow()->resize(frame->MainWindow()->size() + size - QSize(was.Width(), was.Height()));
      QApplication::processEvents();
      ASSERT_EQ(view->GetClientRect().Width(), size.width());
      const CRect client = Edit().GetClientRect();
      ASSERT_FALSE(client.IsRectEmpty());
      const int s = Edit().GetTileSize();
      EXPECT_EQ(Edit().GetPageSize(),
                CSize(std::clamp(client.Width() / s, 1, n), std::clamp(client.Height() / s, 1, n)));
      ExpectViewFramedEverywhere();
      ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
      ExpectViewFramedEverywhere();
    }
}
// Every kind of edit the user makes, after a save: undo gives back the saved map
// byte for byte and clears the modified mark, redo gives back the edited map and
// sets it again, the selection never names an object that is gone, and a new edit
// after an undo leaves nothing to redo.
TEST_F(MapViewWindowsTest, EveryKindOfEditUndoesAndRedoesToTheExactBytes) {
  std::vector<TEditKind> cases = {
      {"terrain 2x2 at a corner", [&] { ASSERT_TRUE(frame->ExecuteCommand(TerrainBrush1 + 1)); ClickTile(0, 0); }},
      {"terrain 4x4 on the underground",
       [&] {
         ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
         ASSERT_TRUE(frame->ExecuteCommand(TerrainDirt + Grass));
         ASSERT_TRUE(frame->ExecuteCommand(TerrainBrush1 + 2));
         ClickTile(21, 16);
       }},
      {"map name",
       [&] {
         TModalScript::PushDialog([](CDialog& d) {
           auto& sheet = static_cast<TMapSpecsSheet&>(d);
           sheet.GeneralPage().GetDlgItem(TMapSpecsGeneralPage::IdName)->SetWindowText("Renamed");
           d.PressButton(IDOK);
         });
         ASSERT_TRUE(frame->ExecuteCommand(MapSpecifications));
       }},
  };
  for (TEditKind& kind : EditKinds())
    cases.push_back(std::move(kind));
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(NewEditMap());
    const std::string path = temp.File("saved" + std::to_string(n++) + ".ztm");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_FALSE(doc->IsModified());
    const std::string saved = MapBytes(*doc->GetMap());
    const std::size_t undo = doc->GetUndoCount();

    c.edit();
    const std::string edited = MapBytes(*doc->GetMap());
    ASSERT_TRUE(edited != saved) << "the edit changed nothing " << testing::PrintToString(SeenBoxTexts());
    EXPECT_EQ(doc->GetUndoCount(), undo + 1) << "one undo step";
    EXPECT_TRUE(doc->IsModified());
    auto selectionIsReal = [&](const char* when) {
      const int s = Edit().GetSelection();
      EXPECT_TRUE(s == 0 || doc->GetMap()->FindObject(view->GetLevel() != 0, s) != nullptr) << when;
      EXPECT_EQ(doc->GetMap()->GetLevel(0).GetLiftedObject(), 0) << when;
    };
    selectionIsReal("after the edit");

    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == saved) << "undo";
    EXPECT_FALSE(doc->IsModified()) << "back at the saved map";
    selectionIsReal("after undo");
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == edited) << "redo";
    EXPECT_TRUE(doc->IsModified());
    selectionIsReal("after redo");

    // Saved again, undone and redone: the mark follows the new saved state.
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == edited);

    // A new edit after an undo leaves nothing to redo.
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    if (view->GetLevel() != 0) {
      ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    }
    ASSERT_TRUE(frame->ExecuteCommand(TerrainBrush1));
    ClickTile(20, 15);
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_FALSE(frame->QueryCommand(ID_EDIT_REDO).enabled.value_or(true));
  }
}

// A town made its owner's main town and named by both special conditions, then
// moved, copied, cut, pasted and deleted through the editing window, each step undone and
// redone: after every step the main town and the conditions name that town (or
// nothing once it is gone), and the map saves, reads back and imports its own
// texts unchanged.
TEST_F(MapViewWindowsTest, MainTownAndTownConditionsFollowTheTownThroughEveryEdit) {
  // The town the main town names, checked against the conditions, the file and the texts.
  auto check = [&](bool townThere) {
    const TGameMap& map = *doc->GetMap();
    const TMapPlayer& player = map.GetPlayers()[0];
    const auto* capture = dynamic_cast<const TVCCaptureTown*>(map.GetVictoryCondition());
    const auto* lose = dynamic_cast<const TLCLoseTown*>(map.GetLossCondition());
    if (townThere) {
      ASSERT_TRUE(player.HasFlag(TMapPlayer::HasMainTown));
      const auto* town = dynamic_cast<const TTown*>(map.FindObject(player.mainTown));
      ASSERT_NE(town, nullptr);
      EXPECT_EQ(town->GetOwner(), 0);
      EXPECT_EQ(town->GetName(), "Capital");
      ASSERT_TRUE(capture && lose);
      EXPECT_EQ(capture->town, player.mainTown);
      EXPECT_EQ(lose->town, player.mainTown);
    } else {
      EXPECT_FALSE(player.HasFlag(TMapPlayer::HasMainTown));
      EXPECT_EQ(capture, nullptr);
      EXPECT_EQ(lose, nullptr);
    }
    const std::string bytes = MapBytes(map);
    std::stringbuf buffer(bytes);
    TRawIStream in(&buffer);
    const TGameMap back(nullptr, map.GetFormat(), in, GetFormatCode(map.GetFormat()));
    EXPECT_TRUE(MapBytes(back) == bytes) << "the saved map reads back the same";
    // The reader numbers the objects in file order: the main town is the town at the same place.
    const TMapPlayer& backPlayer = back.GetPlayers()[0];
    EXPECT_EQ(backPlayer.flags, player.flags);
    if (townThere) {
      int x = 0, y = 0, backX = -1, backY = -1;
      map.GetObjectPosition(false, player.mainTown.index, x, y);
      back.GetObjectPosition(false, backPlayer.mainTown.index, backX, backY);
      EXPECT_EQ(CPoint(backX, backY), CPoint(x, y));
    }
    std::ostringstream text, backText;
    map.ExportText(text);
    back.ExportText(backText);
    EXPECT_EQ(backText.str(), text.str());
    TGameMap imported = map;
    std::istringstream textIn(text.str());
    ASSERT_NO_THROW(imported.ImportText(textIn));
    EXPECT_TRUE(MapBytes(imported) == bytes) << "the unchanged texts import unchanged";
  };

  for (int format = 0; format < MapFormatCount; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    doc->SetNewMapParameters(TNewMapParameters(format, 0, false));
    ASSERT_TRUE(doc->OnNewDocument());
    view->OnInitialUpdate();
    PaintGrass(36);
    ASSERT_TRUE(frame->ExecuteCommand(ObjectsTowns));
    const auto& types = view->GetToolkitWnd()->GetObjectPalette()->GetTypes(10);
    const auto townType = std::find_if(types.begin(), types.end(),
                                       [](const TObjectType* t) { return t->GetObjectClass() == 98; });
    ASSERT_NE(townType, types.end());
    TGameMap& map = *doc->GetMap();
    const int town = map.AddObject(false, map.CreateObject(**townType, 0), 10, 10).index;
    // Another town of the player keeps it present when the first one goes.
    map.AddObject(false, map.CreateObject(**townType, 0), 28, 28);
    auto* named = dynamic_cast<TTown*>(map.GetMutableObject(false, town));
    ASSERT_NE(named, nullptr);
    named->SetFlag(TownCustomName, true);
    named->SetName("Capital");
    TMapPlayers players = map.GetPlayers();
    players[0].SetMainTown({false, town});
    players[0].SetMainTownOption(true);
    map.SetPlayers(players);
    map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(true, true, TObjectKey{false, town}));
    map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{false, town}));
    check(true);

    int x = 0, y = 0;
    ASSERT_TRUE(map.GetObjectPosition(false, town, x, y));
    const struct {
      const char* what;
      std::function<void()> edit;
      bool townThere;
    } steps[] = {
        {"move", [&] { DragTiles({x - 1, y}, {x + 4, y + 5}); }, true},
        {"copy-drag", [&] { DragTiles({x - 1, y}, {x + 4, y + 5}, MK_CONTROL); }, true},
        {"cut", [&] { Edit().SetSelection(town); ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_CUT)); }, false},
        {"delete", [&] { Edit().SetSelection(town); ASSERT_TRUE(frame->ExecuteCommand(DeleteObject)); }, false},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      const std::string before = MapBytes(*doc->GetMap());
      ASSERT_TRUE(frame->ExecuteCommand(ObjectsTowns));
      Edit().SetSelectMode();
      step.edit();
      ASSERT_FALSE(MapBytes(*doc->GetMap()) == before) << "the step changed nothing";
      check(step.townThere);
      if (std::string(step.what) == "cut") {
        // The pasted town is a new town: neither main town nor named by a condition.
        ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
        check(false);
        ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      }
      const std::string edited = MapBytes(*doc->GetMap());
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "undo";
      check(true);
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == edited) << "redo";
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    }
  }
}

// Random dwellings linked to a random town on each level through their own dialog,
// then the towns moved, copied, cut, deleted, the underground taken away, the edition
// raised and a dwelling pasted, each step undone and redone: every link names its town
// while the town is on the map and nothing once it is gone, the dialog shows the
// linked town, and the saved map reads back with the same links.
TEST_F(MapViewWindowsTest, RandomDwellingLinksFollowTheirTownsThroughEveryEdit) {
  for (int format = 1; format < MapFormatCount; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    doc->SetNewMapParameters(TNewMapParameters(format, 0, true));
    ASSERT_TRUE(doc->OnNewDocument());
    view->OnInitialUpdate();
    PaintGrass(36);
    PaintGrass(36, 1);
    TGameMap& map = *doc->GetMap();
    auto place = [&map](int objectClass, bool underground, int x, int y) {
      int index = 0;
      TakeCatalogueObject<TGameObject>(map, -1, [&](TGameMap::TObjectPtr& object) {
        if (object->GetObjectClass() != objectClass)
          return false;
        index = map.AddObject(underground, std::move(object), x, y).index;
        return true;
      });
      return index;
    };
    // Random towns above and below, a dwelling of random alignment and level and one of random alignment.
    const int above = place(77, false, 10, 10);
    const int below = place(77, true, 10, 12);
    const int dwellings[] = {place(216, false, 20, 25), place(217, false, 26, 25)};
    ASSERT_TRUE(above && below && dwellings[0] && dwellings[1]) << "the demo catalogue has random towns and dwellings";
    auto identifier = [&](bool underground, int index) {
      return dynamic_cast<const TTown&>(*doc->GetMap()->FindObject(underground, index)).GetIdentifier();
    };
    const std::uint32_t towns[] = {identifier(false, above), identifier(true, below)};
    auto alignmentPart = [](CDialog& d) -> TRandomGeneratorAlignmentDlg& {
      if (auto* both = dynamic_cast<TRandomGeneratorPropsDlg*>(&d))
        return *both->AlignmentPart();
      return *dynamic_cast<TRandomlyAlignedGeneratorPropsDlg&>(d).AlignmentPart();
    };
    const auto select = [&](bool underground, int index) {
      if ((view->GetLevel() != 0) != underground) {
        ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
      }
      Edit().SetSelectMode();
      Edit().SetSelection(index);
    };
    // The town each dwelling's dialog shows as linked, by identifier; 0 for none.
    auto shownLink = [&](int d) {
      std::uint32_t shown = 0;
      select(false, dwellings[d]);
      const std::string before = MapBytes(*doc->GetMap());
      const std::size_t steps = doc->GetUndoCount();
      TModalScript::PushDialog([&](CDialog& dlg) {
        TRandomGeneratorAlignmentDlg& part = alignmentPart(dlg);
        auto& list = *part.GetDlgItemAs<CListBox>(TRandomGeneratorAlignmentDlg::IdTowns);
        if (part.GetDlgItemAs<CButton>(TRandomGeneratorAlignmentDlg::IdSameAsTown)->GetCheck() && list.GetCurSel() >= 0)
          shown = dynamic_cast<const TTown&>(
                      *doc->GetMap()->FindObject(part.Candidates()[list.GetItemData(list.GetCurSel())]))
                      .GetIdentifier();
        dlg.PressButton(IDOK);
      });
      EXPECT_TRUE(frame->ExecuteCommand(ObjectProperties));
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "an untouched OK changes nothing";
      EXPECT_EQ(doc->GetUndoCount(), steps);
      return shown;
    };
    // Each dwelling links its own town, or nothing, in the map, the dialog and the file.
    auto check = [&](bool aboveThere, bool belowThere) {
      const std::uint32_t expected[] = {aboveThere ? towns[0] : 0u, belowThere ? towns[1] : 0u};
      const TGameMap back = MapFromBytes(MapBytes(*doc->GetMap()), doc->GetMap()->GetFormat());
      for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(testing::Message() << "dwelling " << d);
        const auto& g =
            dynamic_cast<const TAbstractRandomlyAlignedGenerator&>(*doc->GetMap()->FindObject(false, dwellings[d]));
        EXPECT_EQ(g.GetLinkedTown(), expected[d]);
        EXPECT_EQ(shownLink(d), expected[d]);
        // The reader numbers the objects in file order: the dwelling is the one at the same place.
        int x = 0, y = 0;
        doc->GetMap()->GetObjectPosition(false, dwellings[d], x, y);
        const TMapLevel& level = back.GetLevel(0);
        const TAbstractRandomlyAlignedGenerator* backDwelling = nullptr;
        for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
          int backX = -1, backY = -1;
          back.GetObjectPosition(false, i, backX, backY);
          if (backX == x && backY == y)
            backDwelling = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(level.GetObject(i));
        }
        ASSERT_NE(backDwelling, nullptr);
        EXPECT_EQ(backDwelling->GetLinkedTown(), expected[d]) << "read back";
        if (expected[d] != 0) {
          const TGameObject* town = back.FindLinkableObject(expected[d]);
          EXPECT_TRUE(town && town->GetObjectClass() == 77) << "the saved link names its town";
        }
      }
    };
    // Linked through the dialogs: the first to the nearest town, the second to the town below.
    for (int d = 0; d < 2; ++d) {
      select(false, dwellings[d]);
      TModalScript::PushDialog([&, d](CDialog& dlg) {
        TRandomGeneratorAlignmentDlg& part = alignmentPart(dlg);
        part.GetDlgItemAs<CButton>(TRandomGeneratorAlignmentDlg::IdSameAsTown)->Click();
        auto& list = *part.GetDlgItemAs<CListBox>(TRandomGeneratorAlignmentDlg::IdTowns);
        list.SetCurSel(d == 0 ? 0 : list.GetCount() - 1);
        dlg.PressButton(IDOK);
      });
      ASSERT_TRUE(frame->ExecuteCommand(ObjectProperties));
    }
    check(true, true);

    int x = 0, y = 0;
    ASSERT_TRUE(doc->GetMap()->GetObjectPosition(false, above, x, y));
    const struct {
      const char* what;
      std::function<void()> edit;
      bool aboveThere, belowThere;
    } steps[] = {
        {"move", [&] { select(false, 0); DragTiles({x - 1, y}, {x + 4, y + 5}); }, true, true},
        {"copy-drag", [&] { select(false, 0); DragTiles({x - 1, y}, {x + 4, y + 5}, MK_CONTROL); }, true, true},
        {"cut", [&] { select(false, above); ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_CUT)); }, false, true},
        {"delete", [&] { select(true, below); ASSERT_TRUE(frame->ExecuteCommand(DeleteObject)); }, true, false},
        {"underground removed", [&] { select(false, 0); TakeUndergroundAway(); }, true, false},
        {"dwelling pasted",
         [&] {
           select(false, dwellings[1]);
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
           const auto* pasted = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(
               doc->GetMap()->FindObject(false, doc->GetMap()->GetLevel(0).GetLastObject()));
           ASSERT_NE(pasted, nullptr);
           EXPECT_EQ(pasted->GetLinkedTown(), towns[1]);
         },
         true, true},
        {"edition raised",
         [&] {
           select(false, 0);
           TModalScript::PushDialog([](CDialog& d) {
             static_cast<TMapSpecsSheet&>(d).GeneralPage().GetDlgItemAs<CButton>(TMapSpecsGeneralPage::IdEdition2)->Click();
             d.PressButton(IDOK);
           });
           ASSERT_TRUE(frame->ExecuteCommand(MapSpecifications));
         },
         true, true},
    };
    for (const auto& step : steps) {
      if (format == 2 && std::string(step.what) == "edition raised")
        continue;
      SCOPED_TRACE(step.what);
      const std::string before = MapBytes(*doc->GetMap());
      step.edit();
      ASSERT_FALSE(MapBytes(*doc->GetMap()) == before) << "the step changed nothing";
      check(step.aboveThere, step.belowThere);
      const std::string edited = MapBytes(*doc->GetMap());
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "undo";
      check(true, true);
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == edited) << "redo";
      check(step.aboveThere, step.belowThere);
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    }
  }
}

// Seer's huts and quest guards on both levels asking to defeat a hero visiting a town, a
// prison, a random hero below and a monster; then those objects moved and copied by the
// mouse, copied, pasted, cut and deleted through the commands, a hut pasted, the
// underground taken away and the edition raised, each step undone and redone. Every quest
// names its own target while that stays on the map (copies take identifiers of their
// own) and goes, with the hut's reward, when it leaves; the saved map reads back naming
// the objects at the same places, and its texts import unchanged.
TEST_F(MapViewWindowsTest, QuestTargetsFollowTheirObjectsThroughEveryEdit) {
  enum TExpect { Names, Cleared, Gone };
  for (int format = 1; format < MapFormatCount; ++format) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    NewMap(format, true);
    TMapView::SetZoomForAllViews(1);
    PaintGrass(36);
    PaintGrass(36, 1);
    TGameMap& map = *doc->GetMap();
    auto place = [&map](int objectClass, int owner, bool underground, int x, int y) {
      int index = 0;
      TakeCatalogueObject<TGameObject>(map, owner, [&](TGameMap::TObjectPtr& object) {
        if (object->GetObjectClass() != objectClass)
          return false;
        index = map.AddObject(underground, std::move(object), x, y).index;
        return true;
      });
      return TObjectKey{underground, index};
    };
    const TObjectKey town = place(98, 0, false, 10, 10);
    ASSERT_NE(town.index, 0);
    ASSERT_TRUE(TakeCatalogueObject<TNonRandomHero>(map, 0, [&](TGameMap::TObjectPtr& hero) {
      map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, town.index);
      return true;
    }));
    // The targets, and where each one is found by its identifier: the visitor by its town.
    const TObjectKey targets[] = {town, place(62, -1, false, 20, 8), place(70, 1, true, 12, 14),
                                  place(54, -1, false, 26, 20)};
    const TObjectKey locations[] = {place(83, -1, false, 5, 26), place(215, -1, false, 12, 26),
                                    place(83, -1, true, 20, 26), place(215, -1, true, 28, 26)};
    std::uint32_t ids[4] = {};
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(targets[i].index, 0) << i;
      ASSERT_NE(locations[i].index, 0) << i;
      const TGameObject* target = map.FindObject(targets[i]);
      if (const auto* t = dynamic_cast<const TTown*>(target))
        target = t->GetHeldHero();
      ids[i] = dynamic_cast<const TLinkableObject&>(*target).GetIdentifier();
      if (i == 3)
        map.SetQuest(locations[i], std::make_unique<TQuestDefeatMonster>(ids[i]));
      else
        map.SetQuest(locations[i], std::make_unique<TQuestDefeatHero>(ids[i]));
      if (auto* hut = dynamic_cast<TSeersHut*>(map.GetMutableObject(locations[i].underground, locations[i].index)))
        hut->SetReward(std::make_unique<TSeersHut::TRewardLuck>(2));
    }
    // What the quest of a location names: "class x y level" of the object that holds
    // the identifier (the visitor's town), "none" for no quest, "gone" for no location.
    auto named = [](const TGameMap& m, bool underground, int index) -> std::string {
      const auto* location = dynamic_cast<const TQuestLocation*>(m.FindObject(underground, index));
      if (!location)
        return "gone";
      const auto* quest = dynamic_cast<const TLinkedQuest*>(location->GetQuest());
      const auto* hut = dynamic_cast<const TSeersHut*>(location);
      if (!quest) {
        EXPECT_TRUE(location->GetQuest() == nullptr && (!hut || !hut->GetReward())) << "the reward goes with the quest";
        return "none";
      }
      if (hut) {
        EXPECT_NE(hut->GetReward(), nullptr);
      }
      const TObjectKey key = m.FindObjectByIdentifier(quest->GetLinkedObjectId());
      const TGameObject* holder = m.FindObject(key);
      const TGameObject* target = m.FindLinkableObject(quest->GetLinkedObjectId());
      int x = -1, y = -1;
      if (!holder || !target || !m.GetObjectPosition(key.underground, key.index, x, y))
        return "missing";
      EXPECT_TRUE(dynamic_cast<const TQuestDefeatHero*>(quest) ? dynamic_cast<const THero*>(target) != nullptr
                                                                 : dynamic_cast<const TMonster*>(target) != nullptr);
      return std::to_string(holder->GetObjectClass()) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
             std::to_string(key.underground ? 1 : 0);
    };
    auto placeOf = [](const TGameMap& m, const TObjectKey& key) {
      int x = -1, y = -1;
      m.GetObjectPosition(key.underground, key.index, x, y);
      return std::to_string(m.FindObject(key)->GetObjectClass()) + " " + std::to_string(x) + " " +
             std::to_string(y) + " " + std::to_string(key.underground ? 1 : 0);
    };
    auto check = [&](const std::array<TExpect, 4>& expect) {
      const TGameMap& now = *doc->GetMap();
      // No identifier twice on the map, a visitor's included.
      std::set<std::uint32_t> seen;
      for (int level = 0; level < (now.HasUnderground() ? 2 : 1); ++level)
        for (int i = now.GetLevel(level).GetFirstObject(); i != 0; i = now.GetLevel(level).GetNextObject(i)) {
          const TGameObject* object = now.GetLevel(level).GetObject(i);
          if (const auto* linkable = dynamic_cast<const TLinkableObject*>(object)) {
            EXPECT_TRUE(seen.insert(linkable->GetIdentifier()).second) << "an identifier held twice";
          }
          if (const auto* t = dynamic_cast<const TTown*>(object); t && t->GetHeldHero()) {
            EXPECT_TRUE(seen.insert(t->GetHeldHero()->GetIdentifier()).second) << "an identifier held twice";
          }
        }
      const TGameMap back = MapFromBytes(MapBytes(now), now.GetFormat());
      EXPECT_TRUE(MapBytes(back) == MapBytes(now)) << "the saved map reads back the same";
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "location " << i);
        const std::string name = named(now, locations[i].underground, locations[i].index);
        if (expect[i] == Names) {
          EXPECT_EQ(now.FindObjectByIdentifier(ids[i]), targets[i]);
          EXPECT_EQ(name, placeOf(now, targets[i]));
        } else {
          EXPECT_EQ(name, expect[i] == Cleared ? "none" : "gone");
        }
        if (expect[i] == Gone)
          continue;
        // The reader numbers the objects in file order: the location is the one at the same place.
        int x = 0, y = 0;
        now.GetObjectPosition(locations[i].underground, locations[i].index, x, y);
        const TMapLevel& level = back.GetLevel(locations[i].underground ? 1 : 0);
        int backIndex = 0;
        for (int j = level.GetFirstObject(); j != 0; j = level.GetNextObject(j)) {
          int bx = -1, by = -1;
          level.GetObjectPosition(j, bx, by);
          if (bx == x && by == y && dynamic_cast<const TQuestLocation*>(level.GetObject(j)))
            backIndex = j;
        }
        ASSERT_NE(backIndex, 0);
        EXPECT_EQ(named(back, locations[i].underground, backIndex), name) << "read back";
      }
      TGameMap imported = now;
      ImportTextsOf(now, imported);
      EXPECT_TRUE(MapBytes(imported) == MapBytes(now)) << "the unchanged texts import unchanged";
    };
    check({Names, Names, Names, Names});

    const auto select = [&](const TObjectKey& key) {
      if ((view->GetLevel() != 0) != key.underground) {
        ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
      }
      ASSERT_TRUE(frame->ExecuteCommand(ObjectsTowns));
      Edit().SetSelectMode();
      Edit().SetSelection(key.index);
    };
    // A pixel of the object's picture that picks it, then a drag from there by (dx, dy) tiles.
    const auto dragBy = [&](const TObjectKey& key, int dx, int dy, unsigned keys) {
      select(key);
      int x = 0, y = 0;
      doc->GetMap()->GetObjectPosition(key.underground, key.index, x, y);
      const TObjectType& type = doc->GetMap()->FindObject(key)->GetObjectType();
      const CRect pixels =
          Edit().ClientRectOfTiles(CRect(x - type.GetWidth() + 1, y - type.GetHeight() + 1, x + 1, y + 1));
      CPoint grip(-1, -1);
      for (int py = pixels.bottom - 1; py >= pixels.top && grip.x < 0; --py)
        for (int px = pixels.right - 1; px >= pixels.left && grip.x < 0; --px)
          if (Edit().HitTest(CPoint(px, py)) == key.index)
            grip = CPoint(px, py);
      ASSERT_GE(grip.x, 0);
      const CPoint to(grip.x + dx * Edit().GetTileSize(), grip.y + dy * Edit().GetTileSize());
      Edit().OnMouseMove(keys, grip);
      Edit().OnLButtonDown(MK_LBUTTON | keys, grip);
      Edit().OnMouseMove(MK_LBUTTON | keys, CPoint((grip.x + to.x) / 2, (grip.y + to.y) / 2));
      Edit().OnMouseMove(MK_LBUTTON | keys, to);
      Edit().OnLButtonUp(keys, to);
      Edit().OnCaptureChanged();
    };
    const struct {
      const char* what;
      std::function<void()> edit;
      std::size_t undoSteps;
      std::array<TExpect, 4> expect;
    } steps[] = {
        {"town moved", [&] { dragBy(town, 4, 5, 0); }, 1, {Names, Names, Names, Names}},
        {"town copied by the mouse", [&] { dragBy(town, 6, 8, MK_CONTROL); }, 1, {Names, Names, Names, Names}},
        {"town copied and pasted twice",
         [&] {
           select(town);
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
         },
         2, {Names, Names, Names, Names}},
        {"town cut", [&] { select(town); ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_CUT)); }, 1,
         {Cleared, Names, Names, Names}},
        {"prison deleted", [&] { select(targets[1]); ASSERT_TRUE(frame->ExecuteCommand(DeleteObject)); }, 1,
         {Names, Cleared, Names, Names}},
        {"prison copied by the mouse", [&] { dragBy(targets[1], 3, 6, MK_CONTROL); }, 1, {Names, Names, Names, Names}},
        {"random hero cut and pasted back",
         [&] {
           select(targets[2]);
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_CUT));
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
         },
         2, {Names, Names, Cleared, Names}},
        {"monster moved", [&] { dragBy(targets[3], -3, 4, 0); }, 1, {Names, Names, Names, Names}},
        {"hut pasted",
         [&] {
           select(locations[0]);
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
           ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
           // The copy asks for the same hero: it stays on the map.
           const int pasted = doc->GetMap()->GetLevel(0).GetLastObject();
           ASSERT_NE(pasted, locations[0].index);
           EXPECT_EQ(named(*doc->GetMap(), false, pasted), placeOf(*doc->GetMap(), town));
         },
         1, {Names, Names, Names, Names}},
        {"underground taken away", [&] { select(town); TakeUndergroundAway(); }, 1, {Names, Names, Gone, Gone}},
        {"edition raised",
         [&] {
           select(town);
           TModalScript::PushDialog([](CDialog& d) {
             static_cast<TMapSpecsSheet&>(d).GeneralPage().GetDlgItemAs<CButton>(TMapSpecsGeneralPage::IdEdition2)->Click();
             d.PressButton(IDOK);
           });
           ASSERT_TRUE(frame->ExecuteCommand(MapSpecifications));
         },
         1, {Names, Names, Names, Names}},
    };
    for (const auto& step : steps) {
      if (format == 2 && std::string(step.what) == "edition raised")
        continue;
      SCOPED_TRACE(step.what);
      const std::string before = MapBytes(*doc->GetMap());
      const std::size_t undo = doc->GetUndoPosition();
      step.edit();
      ASSERT_FALSE(MapBytes(*doc->GetMap()) == before) << "the step changed nothing";
      ASSERT_EQ(doc->GetUndoPosition(), undo + step.undoSteps);
      check(step.expect);
      const std::string edited = MapBytes(*doc->GetMap());
      for (std::size_t k = 0; k < step.undoSteps; ++k)
        ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "undo";
      check({Names, Names, Names, Names});
      for (std::size_t k = 0; k < step.undoSteps; ++k)
        ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == edited) << "redo";
      check(step.expect);
      for (std::size_t k = 0; k < step.undoSteps; ++k)
        ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    }
  }
}

// A long session of random edits, saves, undos and redos, and of commands given
// from the keyboard while the mouse holds a stroke, a moved object, a copy or a
// palette choice: every change of the map comes with an undo step, undo and redo
// walk back and forth through the same bytes, an unsaved map is marked modified,
// the selection names a real object and nothing is left held.
TEST_F(MapViewWindowsTest, RandomEditingSessionKeepsEveryChangeUndoable) {
  // Random placements meet every refusal of the model; their message boxes get OK.
  TModalScript::Stop();
  TModalScript::Start([](const std::string&) {});
  std::uint32_t seed = 12345;
  auto rnd = [&seed](std::size_t n) {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16 & 0x7fff) % n);
  };
  doc->SetNewMapParameters(TNewMapParameters(2, 0, true));
  ASSERT_TRUE(doc->OnNewDocument());
  view->OnInitialUpdate();
  PaintGrass(36);
  const std::string path = temp.File("session.ztm");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  // The map after each undo step as far as known ("" where not), the current
  // step, and the step last saved (-1 none left, -2 not known).
  std::vector<std::string> states(doc->GetUndoCount() + 1);
  std::size_t pos = doc->GetUndoPosition();
  states[pos] = MapBytes(*doc->GetMap());
  long saved = static_cast<long>(pos);
  auto known = [&](std::size_t i) { return !states[i].empty(); };
  // After an action that took at most one step (or, unsure, any number of steps).
  auto follow = [&](int before, bool unsure) {
    const std::string now = MapBytes(*doc->GetMap());
    if (doc->GetCurrentChangeId() == before) {
      EXPECT_TRUE(!known(pos) || now == states[pos]) << "a change without an undo step";
    } else if (unsure) {
      states.assign(doc->GetUndoCount() + 1, std::string());
      pos = doc->GetUndoPosition();
      states[pos] = now;
      saved = doc->IsModified() ? -2 : static_cast<long>(pos);
    } else {
      states.resize(pos + 1);
      if (saved > static_cast<long>(pos))
        saved = -1;
      states.push_back(now);
      ++pos;
      if (states.size() > TMapDoc::MaxUndoEntries + 1) {
        states.erase(states.begin());
        --pos;
        if (saved >= 0)
          --saved;
      }
    }
    if (saved == -1 || (saved >= 0 && known(std::size_t(saved)) && now != states[std::size_t(saved)])) {
      EXPECT_TRUE(doc->IsModified()) << "an unsaved change is not marked";
    }
  };
  auto walk = [&](unsigned command) {
    if (view->GetTool() == TMapView::ObstacleTool)
      frame->ExecuteCommand(ToolTerrain);  // leaves the tags' own timeline
    const bool undo = command == ID_EDIT_UNDO;
    if (!(undo ? doc->CanUndo() : doc->CanRedo()))
      return;
    ASSERT_TRUE(frame->ExecuteCommand(command));
    pos = undo ? pos - 1 : pos + 1;
    const std::string now = MapBytes(*doc->GetMap());
    EXPECT_TRUE(!known(pos) || now == states[pos]) << (undo ? "undo" : "redo");
    states[pos] = now;
    if (saved >= 0 && known(std::size_t(saved)) && now != states[std::size_t(saved)]) {
      EXPECT_TRUE(doc->IsModified());
    }
  };
  const CSize page = Edit().GetPageSize();
  auto tile = [&] { return CPoint(rnd(std::size_t(page.cx)), rnd(std::size_t(page.cy))); };
  auto down = [&](CPoint a, unsigned keys) {
    Edit().OnMouseMove(keys, PointOf(a.x, a.y));
    Edit().OnLButtonDown(MK_LBUTTON | keys, PointOf(a.x, a.y));
  };
  auto up = [&](CPoint b, unsigned keys) {
    Edit().OnMouseMove(MK_LBUTTON | keys, PointOf(b.x, b.y));
    Edit().OnLButtonUp(keys, PointOf(b.x, b.y));
    Edit().OnCaptureChanged();
  };
  const unsigned tools[] = {TerrainBrush1, TerrainBrush1 + 1, TerrainBrush1 + 2, RiverClear, RiverClear + 2, RiverErase,
                            RoadDirt,      RoadGravel,        RoadErase,         EraseBrush1, EraseBrush1 + 1,
                            ObstacleMark1 + 1};
  const unsigned palettes[] = {ObjectsDirt,  ObjectsSand,      ObjectsSand + 3, ObjectsSand + 7,
                               ObjectsTowns, ObjectsTowns + 2, ObjectsTreasures};
  const unsigned onObjects[] = {DeleteObject, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
  const unsigned whileHeld[] = {ToolTerrain, RiverErase,    RoadGravel,   ObjectsTowns,  ObstacleMark1 + 2,
                                ToggleLevel, ZoomIn,        ZoomOut,      ScrollRight,   ID_EDIT_UNDO,
                                ID_EDIT_REDO, DeleteObject, ID_EDIT_PASTE, ID_EDIT_CUT,  FillObstacles,
                                EditorCmd::RechooseTerrainVariants, OwnerPlayer1, BrushArea, TerrainDirt + 3, RiverClear + 1};
  for (int step = 0; step < 300 && !HasFailure(); ++step) {
    const int action = rnd(12);
    SCOPED_TRACE(testing::Message() << "step " << step << " action " << action);
    const int before = doc->GetCurrentChangeId();
    switch (action) {
    case 0:
    case 1:
      ASSERT_TRUE(frame->ExecuteCommand(tools[rnd(std::size(tools))]));
      if (view->GetTool() == TMapView::TerrainTool)
        frame->ExecuteCommand(TerrainDirt + unsigned(rnd(10)));
      down(tile(), 0);
      up(tile(), 0);
      if (view->GetTool() == TMapView::ObstacleTool)
        frame->ExecuteCommand(FillObstacles);
      follow(before, false);
      break;
    case 2:
      ASSERT_TRUE(frame->ExecuteCommand(palettes[rnd(std::size(palettes))]));
      view->GetToolkitWnd()->GetObjectPalette()->OnLButtonDown(MK_LBUTTON, CPoint(5 + 66 * rnd(3), 5 + 66 * rnd(3)));
      up(tile(), 0);
      follow(before, false);
      break;
    case 3: {
      ASSERT_TRUE(frame->ExecuteCommand(ObjectsAllTerrain));
      const unsigned keys = rnd(2) ? MK_CONTROL : 0;
      down(tile(), keys);
      up(tile(), keys);
      follow(before, false);
      break;
    }
    case 4: {
      ASSERT_TRUE(frame->ExecuteCommand(ObjectsAllTerrain));
      const CPoint t = tile();
      down(t, 0);
      up(t, 0);
      frame->ExecuteCommand(onObjects[rnd(std::size(onObjects))]);
      follow(before, false);
      break;
    }
    case 5:
      if (rnd(3) == 0 && doc->GetMap()->HasUnderground()) {
        TakeUndergroundAway();
      } else {
        TModalScript::PushDialog([step](CDialog& d) {
          static_cast<TMapSpecsSheet&>(d).GeneralPage().GetDlgItem(TMapSpecsGeneralPage::IdName)->SetWindowText(
              "Map " + std::to_string(step));
          d.PressButton(IDOK);
        });
        ASSERT_TRUE(frame->ExecuteCommand(MapSpecifications));
      }
      follow(before, false);
      break;
    case 6:
    case 7:
      walk(ID_EDIT_UNDO);
      break;
    case 8:
      walk(ID_EDIT_REDO);
      break;
    case 9:
      ASSERT_TRUE(doc->OnSaveDocument(path));
      saved = static_cast<long>(pos);
      states[pos] = MapBytes(*doc->GetMap());
      break;
    case 10:
      if (doc->GetMap()->HasUnderground()) {
        ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
      }
      break;
    default: {
      // A stroke, a move, a copy or a palette choice held while a command arrives.
      const unsigned begins[] = {TerrainBrush1 + 1, RiverClear, RiverErase,        RoadDirt,        RoadErase,
                                 EraseBrush1,       ObstacleMark1 + 1, ObjectsAllTerrain, ObjectsTreasures};
      const unsigned begun = begins[rnd(std::size(begins))];
      ASSERT_TRUE(frame->ExecuteCommand(begun));
      if (begun == ObjectsTreasures)
        view->GetToolkitWnd()->GetObjectPalette()->OnLButtonDown(MK_LBUTTON, CPoint(5 + 66 * rnd(3), 5));
      else
        down(tile(), rnd(3) == 0 ? MK_CONTROL : 0);
      const CPoint t = tile();
      Edit().OnMouseMove(MK_LBUTTON, PointOf(t.x, t.y));
      frame->ExecuteCommand(whileHeld[rnd(std::size(whileHeld))]);
      up(tile(), 0);
      follow(before, true);
      break;
    }
    }
    EXPECT_EQ(doc->GetUndoPosition(), pos);
    const int selected = Edit().GetSelection();
    EXPECT_TRUE(selected == 0 || doc->GetMap()->FindObject(view->GetLevel() != 0, selected));
    EXPECT_FALSE(doc->HasLiftedObject());
    EXPECT_FALSE(doc->IsToolOperationPending());
    EXPECT_EQ(Edit().GetDraggedObject(), nullptr);
  }
}

namespace {

// What the main window shows now, as the screen holds it.
QImage Grab(QWidget* top) {
  QApplication::processEvents();
  return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What it shows once it stays the same: the timers that hide the brush frame and
// the cursor tile (the test's mouse is not over the window) have run.
QImage Shown(QWidget* top) {
  QImage last = Grab(top);
  for (int i = 0; i < 20; ++i) {
    QTest::qWait(150);
    QImage now = Grab(top);
    if (now == last)
      break;
    last = now;
  }
  return last;
}

// The same window after every part of it has been painted anew.
QImage Repainted(QWidget* top) {
  top->update();
  for (QWidget* w : top->findChildren<QWidget*>())
    w->update();
  return Grab(top);
}

// The smallest rectangle holding every differing pixel, named by the widget under its first one.
std::string Difference(QWidget* top, const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return "sizes differ";
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        box |= QRect(x, y, 1, 1);
  if (box.isNull())
    return {};
  QWidget* w = top->childAt(box.topLeft());
  std::ostringstream s;
  s << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << " in "
    << (w ? w->metaObject()->className() : "top") << (w ? " " + w->objectName().toStdString() : "");
  return s.str();
}

} // namespace

// Every kind of edit, its undo and its redo: what the screen shows is what a full
// repaint of every window paints (no region left unpainted, no stale overlay).
TEST_F(MapViewWindowsTest, ScreenShowsTheMapAfterEveryKindOfEdit) {
  QWidget* top = frame->MainWindow();
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  std::vector<TEditKind> cases = {
      {"terrain", [&] { ASSERT_TRUE(frame->ExecuteCommand(TerrainBrush1 + 1)); ClickTile(2, 2); }},
      {"level", [&] { ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel)); }},
  };
  for (TEditKind& kind : EditKinds())
    cases.push_back(std::move(kind));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(NewEditMap());
    doc->UpdateAllViews(nullptr);
    Shown(top);
    for (const char* step : {"edit", "undo", "redo"}) {
      SCOPED_TRACE(step);
      if (std::string(step) == "edit")
        c.edit();
      else
        ASSERT_TRUE(frame->ExecuteCommand(std::string(step) == "undo" ? ID_EDIT_UNDO : ID_EDIT_REDO));
      const QImage shown = Shown(top);
      const QImage fresh = Repainted(top);
      EXPECT_EQ(Difference(top, shown, fresh), "") << "a region left unpainted";
    }
  }
}

// New maps of other sizes, Save As and Open, each followed by scrolling: the screen
// holds what a full repaint paints (no stale view frame on the 108-tile mini map,
// whose cells are one or two pixels wide), the scroll ranges follow the map's size
// and the title names the file.
TEST_F(MapViewWindowsTest, ScreenShowsTheMapAfterOpenNewAndSaveAs) {
  QWidget* top = frame->MainWindow();
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    const QImage shown = Shown(top);
    const QImage fresh = Repainted(top);
    EXPECT_EQ(Difference(top, shown, fresh), "") << "a region left unpainted";
    const int size = doc->GetMap()->GetSize();
    for (int bar : {SB_HORZ, SB_VERT}) {
      EXPECT_LE(Edit().GetScrollPos(bar), std::max(Edit().GetScrollLimit(bar), 0));
      EXPECT_EQ(Edit().GetScrollLimit(bar), std::max(0, size - (bar == SB_HORZ ? Edit().GetPageSize().cx : Edit().GetPageSize().cy)))
          << "bar " << bar << " size " << size;
    }
    const CPoint o = Edit().GetOrigin();
    EXPECT_TRUE(o.x >= 0 && o.y >= 0 && o.x + Edit().GetPageSize().cx <= std::max(size, Edit().GetPageSize().cx))
        << o.x << "," << o.y;
  };
  TMapDoc::SetNewMapDialog([](CWnd*, TNewMapParameters& p) {
    p = TNewMapParameters(2, 2, true);
    return true;
  });
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NEW));
  check("new108");
  PaintGrass(108);
  ASSERT_NE(PlaceTreasure(100, 100), 0);
  Edit().OnVScroll(SB_BOTTOM, 0);
  Edit().OnHScroll(SB_BOTTOM, 0);
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  check("scrolled");
  const std::string big = temp.File("big.ztm");
  TModalScript::PushFileDialog(big);
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE_AS));
  check("savedas");
  EXPECT_TRUE(top->windowTitle().startsWith("big.ztm - "));
  TMapDoc::SetNewMapDialog([](CWnd*, TNewMapParameters& p) {
    p = TNewMapParameters(0, 0, false);
    return true;
  });
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NEW));
  check("new36");
  EXPECT_FALSE(top->windowTitle().contains("big.ztm"));
  TModalScript::PushFileDialog(big);
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_OPEN));
  check("opened");
  EXPECT_TRUE(top->windowTitle().startsWith("big.ztm - "));
  Edit().OnVScroll(SB_BOTTOM, 0);
  check("vscrolled");
  Edit().OnHScroll(SB_BOTTOM, 0);
  check("scrolled again");
  TMapDoc::SetNewMapDialog(nullptr);
}

namespace {

// The parts of a widget that its paints since the last Clear covered.
class TPaintedRegion : public QObject {
public:
  explicit TPaintedRegion(QWidget* widget) : widget(widget) { widget->installEventFilter(this); }
  ~TPaintedRegion() override { widget->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;

private:
  QWidget* widget;
};

} // namespace

// Moving the brush, hovering or in a stroke, paints the editing window again only
// where its frame was and now is (the tiles the stroke changes come on their own), and
// nothing when it stays on its tile; so does the area frame, along its edges only. The
// screen then holds what a full repaint paints, with no piece of a frame left behind.
TEST_F(MapViewWindowsTest, MovingAToolFrameRepaintsOnlyWhereItWasAndIs) {
  QWidget* top = frame->MainWindow();
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  ASSERT_NO_FATAL_FAILURE(NewEditMap());
  ASSERT_TRUE(frame->ExecuteCommand(TerrainBrush1 + 1));
  ASSERT_EQ(Edit().GetMode(), TMapEditWnd::BrushMode);
  const int s = Edit().GetTileSize();
  // The cursor stays over the window, so the frame is not taken away.
  auto moveTo = [&](CPoint client, unsigned buttons) {
    CPoint screen = client;
    Edit().ClientToScreen(screen);
    QCursor::setPos(screen.x, screen.y);
    Edit().OnMouseMove(buttons, client);
  };
  auto frameAt = [&](CPoint tile) {
    const CRect r = Edit().ClientRectOfTiles(CRect(tile.x, tile.y, tile.x + 2, tile.y + 2));
    return QRect(r.left, r.top, r.Width(), r.Height());
  };
  auto Nudged = [](CPoint p, int dx, int dy) { return CPoint(p.x + dx, p.y + dy); };
  moveTo(PointOf(5, 5), 0);
  Shown(top);
  TPaintedRegion paints(Edit().GetWidget());
  struct TMove {
    CPoint point;
    unsigned buttons;
    bool moves;
  };
  const TMove moves[] = {{PointOf(6, 5), 0, true},           {Nudged(PointOf(6, 5), 3, 2), 0, false},
                         {PointOf(9, 8), 0, true},           {PointOf(12, 8), MK_LBUTTON, true},
                         {PointOf(13, 9), MK_LBUTTON, true}, {Nudged(PointOf(13, 9), 2, 0), MK_LBUTTON, false}};
  bool pressed = false;
  for (const TMove& m : moves) {
    SCOPED_TRACE(testing::Message() << m.point.x << "," << m.point.y << " buttons " << m.buttons);
    if (m.buttons && !pressed) {
      // The stroke begins where the brush stands.
      Edit().OnLButtonDown(MK_LBUTTON, PointOf(9, 8));
      QApplication::processEvents();
      pressed = true;
    }
    const CPoint before = Edit().GetBrushTile();
    paints.painted = QRegion();
    moveTo(m.point, m.buttons);
    QApplication::processEvents();
    const CPoint after = Edit().GetBrushTile();
    EXPECT_EQ(after != before, m.moves);
    if (!m.moves) {
      EXPECT_TRUE(paints.painted.isEmpty()) << paints.painted.boundingRect().width();
      continue;
    }
    // The stroke's own tiles (with their neighbours, which transitions touch) may come too.
    const int margin = m.buttons ? s : 0;
    QRect allowed = frameAt(before).adjusted(-margin, -margin, margin, margin) |
                    frameAt(after).adjusted(-margin, -margin, margin, margin);
    allowed.adjust(0, 0, 0, s / 2);
    EXPECT_TRUE((QRegion(frameAt(before)) - paints.painted).isEmpty()) << "the earlier frame's place is painted again";
    EXPECT_TRUE(allowed.contains(paints.painted.boundingRect()))
        << paints.painted.boundingRect().x() << "," << paints.painted.boundingRect().y() << " "
        << paints.painted.boundingRect().width() << "x" << paints.painted.boundingRect().height();
  }
  Edit().OnLButtonUp(0, PointOf(13, 9));
  Edit().OnCaptureChanged();
  moveTo(PointOf(20, 12), 0);
  const QImage shown = Shown(top);
  EXPECT_EQ(Difference(top, shown, Repainted(top)), "") << "a piece of a frame left behind";
  EXPECT_EQ(Edit().GetBrushTile(), Edit().BrushTileOf(PointOf(20, 12)));

  // The area frame: its four edges, a tile wide, before and after.
  ASSERT_TRUE(frame->ExecuteCommand(EraseBrush1 + 3));
  ASSERT_EQ(Edit().GetMode(), TMapEditWnd::RectangleMode);
  auto edges = [&](const CRect& t) {
    QRegion all;
    for (const CRect& e : {CRect(t.left, t.top, t.right, t.top + 1), CRect(t.left, t.bottom - 1, t.right, t.bottom),
                           CRect(t.left, t.top, t.left + 1, t.bottom), CRect(t.right - 1, t.top, t.right, t.bottom)}) {
      const CRect r = Edit().ClientRectOfTiles(e);
      all += QRect(r.left, r.top, r.Width(), r.Height() + s / 2);
    }
    return all;
  };
  moveTo(PointOf(4, 4), 0);
  Edit().OnLButtonDown(MK_LBUTTON, PointOf(4, 4));
  QApplication::processEvents();
  CRect area(4, 4, 5, 5);
  for (const CPoint corner : {CPoint(10, 9), CPoint(12, 13), CPoint(6, 7), CPoint(6, 7)}) {
    SCOPED_TRACE(testing::Message() << "corner " << corner.x << "," << corner.y);
    const CRect next(4, 4, corner.x + 1, corner.y + 1);
    paints.painted = QRegion();
    moveTo(Nudged(PointOf(corner.x, corner.y), area == next ? 3 : 0, 0), MK_LBUTTON);
    QApplication::processEvents();
    if (area == next) {
      EXPECT_TRUE(paints.painted.isEmpty());
      continue;
    }
    EXPECT_FALSE(paints.painted.isEmpty());
    EXPECT_TRUE((paints.painted - edges(area) - edges(next)).isEmpty())
        << paints.painted.boundingRect().width() << "x" << paints.painted.boundingRect().height();
    EXPECT_TRUE((edges(area) - paints.painted).isEmpty()) << "the earlier frame's place is painted again";
    area = next;
  }
  // Letting go erases the area and takes the frame away.
  Edit().OnLButtonUp(0, PointOf(6, 7));
  Edit().OnCaptureChanged();
  moveTo(PointOf(20, 12), 0);
  EXPECT_EQ(Difference(top, Shown(top), Repainted(top)), "") << "a piece of the area frame left behind";
  QCursor::setPos(0, 0);
}

// The map's file dialogs name map files with the text table's filter name, and a
// name typed without an extension is saved, titled and opened again as a map file.
TEST_F(MapViewWindowsTest, FileDialogsOfferMapFilesAndANameWithoutExtensionBecomesAMapFile) {
  const std::string maps = std::string(EditorText::Row<5>.c_str()) + " (*.ztm)";
  PaintGrass(72);
  TModalScript::PushFileDialog(temp.File("Forest"));
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE_AS));
  ASSERT_FALSE(TModalScript::SeenFileDialogs().empty());
  EXPECT_FALSE(TModalScript::SeenFileDialogs().back().open);
  EXPECT_EQ(TModalScript::SeenFileDialogs().back().filter, maps);
  const std::string saved = temp.File("Forest.ztm");
  EXPECT_EQ(doc->GetPathName(), saved);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(frame->MainWindow()->windowTitle().toStdString(),
            std::string("Forest.ztm - ") + EditorText::Row<2>.c_str());
  const std::string bytes = MapBytes(*doc->GetMap());

  TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NEW));
  TModalScript::PushFileDialog(temp.File("Forest"));
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_OPEN));
  ASSERT_FALSE(TModalScript::SeenFileDialogs().empty());
  EXPECT_TRUE(TModalScript::SeenFileDialogs().back().open);
  EXPECT_EQ(TModalScript::SeenFileDialogs().back().filter, maps + ";;All files (*.*)");
  EXPECT_EQ(doc->GetPathName(), saved);
  EXPECT_TRUE(MapBytes(*doc->GetMap()) == bytes);
}

// The squares that neither ruler nor the editing window's picture covers show a
// background, never what the memory behind the screen held: the rulers' corner and
// their ends take the rulers' background, the square between the scroll bars the
// window's, and what the view's children leave free (beside the mini map, the lines
// between the frame window and the panel and between the mini map and the toolkits)
// the button face of the panel.
TEST_F(MapViewWindowsTest, ScreenPaintsTheSquaresBesideTheRulersAndBetweenTheScrollBars) {
  QWidget* top = frame->MainWindow();
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  TMapFrameWnd& fw = *view->GetFrameWnd();
  QWidget* frameWidget = fw.GetWidget();
  QWidget* editWidget = Edit().GetWidget();
  const int vt = fw.GetVRuler()->GetThickness(), ht = fw.GetHRuler()->GetThickness();
  const CRect edit = Edit().GetClientRect();
  const QColor rulers = QApplication::palette().color(QPalette::Base);
  const QColor face = QApplication::palette().color(QPalette::Button);
  // The mini map's rectangle in the view (right and bottom exclusive).
  const QRect miniWidget = view->GetMiniMap()->GetWidget()->geometry();
  const CRect mini(miniWidget.x(), miniWidget.y(), miniWidget.x() + miniWidget.width(),
                   miniWidget.y() + miniWidget.height());
  ASSERT_LT(mini.right, view->GetWidget()->width()) << "the panel is wider than the mini map";
  const struct {
    const char* what;
    QWidget* in;
    QRect square;
    QColor colour;
  } squares[] = {
      {"the rulers' corner", frameWidget, QRect(0, 0, vt, ht), rulers},
      {"the top ruler's end", frameWidget, QRect(vt + edit.Width(), 0, frameWidget->width() - vt - edit.Width(), ht),
       rulers},
      {"the left ruler's end", frameWidget,
       QRect(0, ht + edit.Height(), vt, frameWidget->height() - ht - edit.Height()), rulers},
      {"between the scroll bars", editWidget,
       QRect(edit.Width(), edit.Height(), editWidget->width() - edit.Width(), editWidget->height() - edit.Height()),
       editWidget->palette().color(QPalette::Window)},
      {"beside the mini map", view->GetWidget(),
       QRect(mini.right, 0, view->GetWidget()->width() - mini.right, mini.Height()), face},
      {"between the frame window and the panel", view->GetWidget(),
       QRect(mini.left - 1, 0, 1, view->GetWidget()->height()), face},
      {"between the mini map and the toolkits", view->GetWidget(),
       QRect(mini.left, mini.bottom, view->GetWidget()->width() - mini.left, 1), face},
  };
  const QImage shown = Shown(top);
  for (const auto& sq : squares) {
    SCOPED_TRACE(sq.what);
    ASSERT_FALSE(sq.square.isEmpty());
    const QRect r(sq.in->mapTo(top, sq.square.topLeft()), sq.square.size());
    int wrong = 0;
    QRgb seen = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (shown.pixel(x, y) != sq.colour.rgb() && wrong++ == 0)
          seen = shown.pixel(x, y);
    EXPECT_EQ(wrong, 0) << "first wrong pixel " << std::hex << seen << " instead of " << sq.colour.rgb();
  }
}

// Scrolling there and back before the deferred scroll runs (keys or wheel notches
// handled in one burst): what the window painted at the origin between, the object
// held under the mouse or an animation step, is painted again at the origin it ends
// on, so the tiles stay under their ruler numbers.
TEST_F(MapViewWindowsTest, ScrollingThereAndBackInOneBurstLeavesNothingOfTheOriginBetween) {
  QWidget* top = frame->MainWindow();
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  // Striped columns: a picture one tile off shows.
  for (int x = 0; x < 36; x += 3) {
    doc->BeginTerrainStroke(0, Grass);
    doc->PaintTerrain(x, 0, 1, 36);
    doc->EndTerrainStroke();
  }
  const auto holdPaletteObjectAt = [&](CPoint tile) {
    ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
    view->GetToolkitWnd()->GetObjectPalette()->OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
    ASSERT_NE(Edit().GetDraggedObject(), nullptr);
    CPoint screen = PointOf(tile.x, tile.y);
    Edit().ClientToScreen(screen);
    QCursor::setPos(screen.x, screen.y);
    Edit().OnMouseMove(MK_LBUTTON, PointOf(tile.x, tile.y));
  };
  const struct {
    const char* what;
    std::function<void()> before, there, back, after;
  } cases[] = {
      {"wheel after an animation step", [&] { TMapView::AnimateAllViews(1, true); },
       [&] { Edit().OnMouseWheel(0, -120, CPoint()); }, [&] { Edit().OnMouseWheel(0, 120, CPoint()); }, [] {}},
      {"arrow keys with an object held",
       [&] { holdPaletteObjectAt({8, 8}); },
       [&] { ASSERT_TRUE(frame->ExecuteCommand(ScrollRight)); },
       [&] { ASSERT_TRUE(frame->ExecuteCommand(ScrollLeft)); },
       [&] {
         Edit().OnLButtonUp(0, PointOf(8, 8));
         Edit().OnCaptureChanged();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Shown(top);
    const CPoint origin = Edit().GetOrigin();
    c.before();
    c.there();
    ASSERT_NE(Edit().GetOrigin(), origin);
    c.back();
    ASSERT_EQ(Edit().GetOrigin(), origin);
    c.after();
    const QImage shown = Shown(top);
    EXPECT_EQ(Difference(top, shown, Repainted(top)), "") << "pixels of the origin between";
  }
}

// A map file may number a tile's terrain frame (7 bits) beyond its tile set's frames (only
// other tools or damage write one): such tiles show black after opening, scrolling,
// zooming and switching levels, never what the window showed there before.
TEST_F(MapViewWindowsTest, TilesWithoutATerrainFrameShowNothingOfAnEarlierPicture) {
  frame->MainWindow()->show();
  NewMap(2, true);
  PaintGrass(36);
  PaintGrass(36, 1);
  TGameMap map = *doc->GetMap();
  for (int level : {0, 1})
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 36; ++x)
        if ((x + y) % 3 == 0)
          map.GetMutableLevel(level).GetMutableTile(x, y).SetTerrainFrame(100);
  const std::string file = temp.File("frames.ztm");
  std::ofstream(file, std::ios::binary) << Gzip(std::string("\x1c\0\0\0", 4) + MapBytes(map));  // format code 28
  doc->SetModifiedFlag(false);
  TModalScript::PushFileDialog(file);
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_OPEN));
  ASSERT_EQ(doc->GetMap()->GetLevel(0).GetTile(3, 0).GetTerrainFrame(), 100);
  ExpectFreshPicture("opening");
  ASSERT_TRUE(frame->ExecuteCommand(ScrollRight));
  ExpectFreshPicture("scrolling");
  ASSERT_TRUE(frame->ExecuteCommand(ZoomIn));
  ExpectFreshPicture("zooming in");
  ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  ExpectFreshPicture("switching levels");
  ASSERT_TRUE(frame->ExecuteCommand(ZoomOut));
  ExpectFreshPicture("zooming out");
}

namespace {

// Where each condition's object stands, as "kind level x y class"; "none" for no target.
std::string ConditionTargets(const TGameMap& map) {
  auto place = [&](const char* kind, const TObjectKey& key) {
    const TGameObject* object = map.FindObject(key);
    int x = -1, y = -1;
    if (!object || !map.GetObjectPosition(key.underground, key.index, x, y))
      return std::string(kind) + " none";
    return std::string(kind) + " " + std::to_string(key.underground) + " " + std::to_string(x) + " " +
           std::to_string(y) + " " + std::to_string(object->GetObjectClass());
  };
  std::string targets;
  if (auto* c = dynamic_cast<const TVCCaptureTown*>(map.GetVictoryCondition()))
    targets += place("capture", c->town);
  if (auto* c = dynamic_cast<const TLCLoseHero*>(map.GetLossCondition()))
    targets += "; " + place("lose", c->hero);
  return targets;
}

// A town to capture and a hero to keep, through the mouse and the commands: a move and
// a level change while the hero is held keep the conditions on their objects, a cut
// drops the one naming the cut town and Undo brings it back; after every step the saved
// map reads back the same and names the same objects.
TEST_F(MapViewWindowsTest, ConditionsFollowTheirObjectsThroughEditsUndoAndSaves) {
  for (int format : {0, 2}) {
    SCOPED_TRACE(format);
    NewMap(format, true);
    ASSERT_TRUE(frame->ExecuteCommand(ToolTerrain));
    PaintGrass(36);
    TGameMap& map = *doc->GetMap();
    int town = 0, hero = 0;
    ASSERT_TRUE(TakeCatalogueObject<TTown>(map, 1, [&](TGameMap::TObjectPtr& o) {
      return (town = map.AddObject(false, std::move(o), 16, 8).index) != 0;
    }));
    ASSERT_TRUE(TakeCatalogueObject<THero>(map, 0, [&](TGameMap::TObjectPtr& o) {
      return (hero = map.AddObject(false, std::move(o), 10, 12).index) != 0;
    }));
    map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, false, TObjectKey{false, town}));
    map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, hero}));
    doc->Checkpoint();
    const TObjectType& townType = map.FindObject(false, town)->GetObjectType();
    const int ex = 16 - townType.GetEntranceColumn(), ey = 8 - townType.GetEntranceRow();
    auto step = [&](const char* what, const std::string& expected) {
      SCOPED_TRACE(what);
      const TGameMap& now = *doc->GetMap();
      EXPECT_EQ(ConditionTargets(now), expected);
      const std::string bytes = MapBytes(now);
      std::stringbuf buffer(bytes);
      TRawIStream in(&buffer);
      const TGameMap back(nullptr, now.GetFormat(), in, GetFormatCode(now.GetFormat()));
      EXPECT_TRUE(MapBytes(back) == bytes) << "the saved map reads back the same";
      EXPECT_EQ(ConditionTargets(back), expected);
    };
    const std::string heroAt = "; lose 0 10 12 34";
    step("placed", "capture 0 16 8 77" + heroAt);

    ASSERT_TRUE(frame->ExecuteCommand(ObjectsTowns));
    DragTiles({ex, ey - 1}, {ex + 4, ey + 3});
    step("town moved", "capture 0 20 12 77" + heroAt);

    ASSERT_TRUE(frame->ExecuteCommand(ObjectsTowns + 2));
    Edit().OnMouseMove(0, PointOf(10, 12));
    Edit().OnLButtonDown(MK_LBUTTON, PointOf(10, 12));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(11, 13));
    Edit().OnMouseMove(MK_LBUTTON, PointOf(12, 14));
    ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    Edit().OnLButtonUp(0, PointOf(12, 14));
    Edit().OnCaptureChanged();
    // Placed where a release would place it, which keeps the grip on the hero's picture.
    const std::string moved = "capture 0 20 12 77; lose 0 13 15 34";
    step("hero placed by a level change", moved);
    ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));

    Edit().SetSelectMode();
    Edit().SetSelection(town);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_CUT));
    step("town cut", moved.substr(moved.find(';')));
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
    step("town pasted", moved.substr(moved.find(';')));
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    step("cut and paste undone", moved);

    TakeUndergroundAway();
    step("underground removed", moved);
    const std::string path = temp.File("conditions.ztm");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    view->OnInitialUpdate();
    step("reopened", moved);
  }
}

// Each choice of the new-map dialog through File New, then the map's general
// specifications: an untouched OK and a Cancel change nothing; what OK stores
// (every byte the texts may hold, over the cases) is what the saved file holds and
// the page shows again, Undo and Redo walk it and the modified mark back and forth,
// and raising the edition keeps it.
TEST_F(MapViewWindowsTest, EveryNewMapChoiceKeepsItsSpecificationsThroughSaveUndoAndRaise) {
  using Page = TMapSpecsGeneralPage;
  struct TCase {
    int format, sizeIndex;
    bool twoLevels;
  };
  const int formats[] = {TNewMapDlg::IdFormat0, TNewMapDlg::IdFormat1, TNewMapDlg::IdFormat2};
  const int sizes[] = {TNewMapDlg::IdSize0, TNewMapDlg::IdSize1, TNewMapDlg::IdSize2, TNewMapDlg::IdSize3};
  // Every byte reaches the texts in one case or another.
  const std::string all = EveryTextByte();
  std::size_t next = 0;
  InstallNewMapDialog();
  for (const TCase& c : {TCase{0, 0, false}, TCase{0, 1, true}, TCase{0, 2, false}, TCase{0, 3, true},
                         TCase{1, 0, true}, TCase{1, 1, false}, TCase{1, 2, true}, TCase{1, 3, false},
                         TCase{2, 0, false}, TCase{2, 1, true}, TCase{2, 2, false}, TCase{2, 3, true}}) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << " size " << c.sizeIndex << " levels " << c.twoLevels);
    if (doc->IsModified())
      TModalScript::PushMessageBox(IDNO);
    TModalScript::PushDialog([&c, &formats, &sizes](CDialog& d) {
      d.GetDlgItemAs<CButton>(formats[c.format])->Click();
      d.GetDlgItemAs<CButton>(sizes[c.sizeIndex])->Click();
      d.GetDlgItemAs<CButton>(TNewMapDlg::IdTwoLevels)->SetCheck(c.twoLevels ? BST_CHECKED : BST_UNCHECKED);
      d.PressButton(IDOK);
    });
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NEW));
    ASSERT_EQ(doc->GetMap()->GetFormat(), c.format);
    ASSERT_EQ(doc->GetMap()->GetSize(), 36 * (c.sizeIndex + 1));
    ASSERT_EQ(doc->GetMap()->HasUnderground(), c.twoLevels);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    const std::string fresh = MapBytes(*doc->GetMap());
    const std::string name = (all + all).substr(next, Page::MaxName);
    const std::string description = (all + all).substr(next, 100) + "\n\nEnd \xA0";
    next += 22;

    // Runs the sheet on its general page; returns whether it took an undo step.
    const auto specs = [this](const std::function<void(CDialog&)>& act, int button) {
      const std::size_t steps = doc->GetUndoCount();
      TModalScript::PushDialog([act, button](CDialog& d) {
        act(static_cast<TMapSpecsSheet&>(d).GeneralPage());
        d.PressButton(button);
      });
      EXPECT_TRUE(frame->ExecuteCommand(MapSpecifications));
      return doc->GetUndoCount() != steps;
    };
    EXPECT_FALSE(specs([](CDialog&) {}, IDOK));
    EXPECT_FALSE(specs([](CDialog& p) {
      p.GetDlgItem(Page::IdName)->SetWindowText("Other");
      p.GetDlgItemAs<CButton>(Page::IdDifficulty3)->Click();
      p.GetDlgItemAs<CButton>(Page::IdEdition2)->Click();
    }, IDCANCEL));
    EXPECT_EQ(MapBytes(*doc->GetMap()), fresh);
    EXPECT_FALSE(doc->IsModified());

    const bool limitOffered = c.format > 0;
    EXPECT_TRUE(specs([&](CDialog& p) {
      EXPECT_EQ(p.GetDlgItem(Page::IdLimitOn)->IsWindowEnabled(), limitOffered);
      p.GetDlgItem(Page::IdName)->SetWindowText(name);
      p.GetDlgItem(Page::IdDescription)->SetWindowText(ToEditLineBreaks(description));
      p.GetDlgItemAs<CButton>(Page::IdDifficulty4)->Click();
      if (limitOffered) {
        p.GetDlgItemAs<CButton>(Page::IdLimitOn)->Click();
        p.GetDlgItem(Page::IdLimit)->SetWindowText("42");
      }
    }, IDOK));
    EXPECT_TRUE(doc->IsModified());
    const std::string edited = MapBytes(*doc->GetMap());
    const std::string path = temp.File("specs.ztm");
    TModalScript::PushFileDialog(path);
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE_AS));
    EXPECT_FALSE(doc->IsModified());
    TMapDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(MapBytes(*reopened.GetMap()), edited);
    const TGameMap& back = *reopened.GetMap();
    EXPECT_EQ(back.GetName(), name);
    EXPECT_EQ(back.GetDescription(), description);
    EXPECT_EQ(back.GetDifficulty(), 4);
    EXPECT_EQ(back.GetHeroLevelLimit(), limitOffered ? 42 : 0);

    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_EQ(MapBytes(*doc->GetMap()), fresh);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
    EXPECT_EQ(MapBytes(*doc->GetMap()), edited);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(specs([&](CDialog& p) {
      EXPECT_EQ(p.GetDlgItem(Page::IdName)->GetWindowText(), name);
      EXPECT_EQ(p.GetDlgItem(Page::IdDescription)->GetWindowText(), ToEditLineBreaks(description));
      EXPECT_EQ(p.GetDlgItem(Page::IdLimit)->GetWindowText(), limitOffered ? "42" : "");
    }, IDOK));

    if (c.format < 2) {
      EXPECT_TRUE(specs([](CDialog& p) { p.GetDlgItemAs<CButton>(Page::IdEdition2)->Click(); }, IDOK));
      const TGameMap& raised = *doc->GetMap();
      EXPECT_EQ(raised.GetFormat(), 2);
      EXPECT_EQ(raised.GetName(), name);
      EXPECT_EQ(raised.GetDescription(), description);
      EXPECT_EQ(raised.GetDifficulty(), 4);
      EXPECT_EQ(raised.GetHeroLevelLimit(), limitOffered ? 42 : 0);
    }
  }
  TMapDoc::SetNewMapDialog(nullptr);
}

// Every placeable type of the catalogue, once, on alternate levels of a large
// map: find next with each pattern visits that pattern's objects in the levels'
// order, surface first, comes back to the first, and shows each where it lies.
TEST_F(MapViewWindowsTest, FindNextVisitsEveryMatchOfEveryPlaceableTypeAndShowsIt) {
  doc->SetNewMapParameters(TNewMapParameters(2, 3, true));
  ASSERT_TRUE(doc->OnNewDocument());
  view->OnInitialUpdate();
  TGameMap& map = *doc->GetMap();
  const int size = map.GetSize();
  PaintGrass(size);
  PaintGrass(size, 1);
  int slot = 0;
  for (const TObjectType& type : EditorObjectTypes) {
    const int x = 3 + (slot / 2 % 30) * 4, y = 3 + (slot / 60) * 4;
    if (y >= size || !map.CanCreateObject(type, -1))
      continue;
    try {
      if (map.AddObject(slot % 2 == 1, map.CreateObject(type, -1), x, y).index != 0)
        ++slot;
    } catch (const std::exception&) {
      // refused by the map's rules or the terrain
    }
  }
  ASSERT_GT(slot, 400);
  std::set<int> patterns;
  for (int l = 0; l < 2; ++l)
    for (int i = map.GetLevel(l).GetFirstObject(); i != 0; i = map.GetLevel(l).GetNextObject(i))
      if (int pattern = FindPatternForObject(*map.GetLevel(l).GetObject(i)); pattern >= 0)
        patterns.insert(pattern);
  ASSERT_GT(patterns.size(), 150u);

  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
  for (int pattern : patterns) {
    std::vector<TFindPosition> matches;
    for (int l = 0; l < 2; ++l)
      for (int i = map.GetLevel(l).GetFirstObject(); i != 0; i = map.GetLevel(l).GetNextObject(i))
        if (GetFindPatterns()[static_cast<std::size_t>(pattern)]->Matches(*map.GetLevel(l).GetObject(i)))
          matches.push_back({l, i});
    view->SetFindPattern(pattern);
    Edit().SetSelection(0);
    for (std::size_t k = 0; k <= matches.size(); ++k) {
      ASSERT_TRUE(frame->ExecuteCommand(FindNext));
      const TFindPosition want = matches[k % matches.size()];
      ASSERT_EQ((TFindPosition{view->GetLevel(), Edit().GetSelection()}), want) << pattern << " step " << k;
      const TRect r = map.GetLevel(want.level).GetObjectRect(want.index);
      const CPoint o = Edit().GetOrigin();
      const CSize page = Edit().GetPageSize();
      EXPECT_TRUE(r.left >= o.x && r.top >= o.y && r.left + r.width <= o.x + page.cx &&
                  r.top + r.height <= o.y + page.cy)
          << pattern << " step " << k;
      EXPECT_EQ(view->GetMiniMap()->GetViewOrigin(), o);
    }
  }
  EXPECT_TRUE(TModalScript::SeenMessageBoxes().empty());
}

// Find, find next and find previous go on from what the map holds after a
// delete, an undo, an underground taken away and brought back, and a new map.
TEST_F(MapViewWindowsTest, FindGoesOnFromTheMapAsEditsAndUndoLeaveIt) {
  NewEditMap();
  PaintGrass(36, 1);
  TGameMap& map = *doc->GetMap();
  const int under = map.AddObject(true, map.CreateObject(map.GetLevel(0).GetObject(editTreasure)->GetObjectType(), -1), 30, 30).index;
  ASSERT_NE(under, 0);
  const TFindPosition surface{0, editTreasure}, underground{1, under};
  auto at = [this] { return TFindPosition{view->GetLevel(), Edit().GetSelection()}; };
  auto find = [this](unsigned id) { EXPECT_TRUE(frame->ExecuteCommand(id)); };

  SelectEditTreasure();
  const int pattern = FindPatternForObject(*map.GetLevel(0).GetObject(editTreasure));
  TModalScript::PushDialog([&](CDialog& d) {
    auto& list = *d.GetDlgItemAs<CListBox>(TFindDlg::IdList);
    EXPECT_EQ(static_cast<int>(list.GetItemData(list.GetCurSel())), pattern) << "the selected object's pattern";
    d.PressButton(TFindDlg::IdFindNext);
  });
  find(ID_EDIT_FIND);
  EXPECT_EQ(at(), underground);
  const CPoint o = Edit().GetOrigin();
  const CSize page = Edit().GetPageSize();
  EXPECT_TRUE(30 >= o.x && 30 < o.x + page.cx && 30 >= o.y && 30 < o.y + page.cy);

  find(DeleteObject);
  EXPECT_EQ(at(), (TFindPosition{1, 0}));
  find(FindNext);
  EXPECT_EQ(at(), surface) << "the only match left";
  find(ID_EDIT_UNDO);
  find(FindNext);
  EXPECT_EQ(at(), surface);
  find(FindNext);
  EXPECT_EQ(at(), underground) << "the restored object is found again";
  find(FindPrevious);
  EXPECT_EQ(at(), surface);

  find(FindNext);
  TakeUndergroundAway();
  ASSERT_FALSE(doc->GetMap()->HasUnderground());
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
  for (unsigned id : {FindNext, FindPrevious}) {
    find(id);
    EXPECT_EQ(at(), surface) << id;
  }
  find(ID_EDIT_UNDO);
  ASSERT_TRUE(doc->GetMap()->HasUnderground());
  find(FindPrevious);
  EXPECT_EQ(at(), underground) << "from no selection, the last match of the underground";

  const std::size_t shown = TModalScript::SeenMessageBoxes().size();
  NewMap(2, true);
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
  TModalScript::PushMessageBox(IDOK);
  find(FindNext);
  ASSERT_EQ(TModalScript::SeenMessageBoxes().size(), shown + 1);
  EXPECT_EQ(TModalScript::SeenMessageBoxes().back().text, EditorText::Row<152>.c_str());
  EXPECT_EQ(view->GetFindPattern(), pattern);
}

// "Apply to the current map" confirmed in the options dialog while the mouse
// still holds a stroke or a moved object: the held work ends as a release would,
// then the reshuffle follows as an undo step of its own.
TEST_F(MapViewWindowsTest, OptionsApplyNowEndsTheHeldStrokeOrObjectFirst) {
  const struct {
    const char* what;
    unsigned tool;  // 0: drag the treasure at (8, 8)
    bool underground;
    CPoint from, to;
  } cases[] = {
      {"terrain stroke", TerrainBrush1 + 1, false, {20, 20}, {24, 20}},
      {"object dragged", 0, false, {8, 8}, {12, 10}},
      {"erase area on the underground", EraseBrush1 + 3, true, {4, 4}, {9, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewEditMap();
    PaintGrass(36, 1);
    const std::string original = MapBytes(*doc->GetMap());
    const unsigned position = doc->GetUndoPosition();
    if (c.underground) {
      ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    }
    if (c.tool) {
      ASSERT_TRUE(frame->ExecuteCommand(c.tool));
    } else {
      SelectEditTreasure();
    }
    PressAndHold(c.from, c.to);
    TModalScript::PushDialog([](CDialog& d) {
      d.GetDlgItemAs<CSliderCtrl>(TOptionsDlg::IdFrequency)->SetPos(8);
      d.GetDlgItemAs<CButton>(TOptionsDlg::IdApplyNow)->SetCheck(1);
      d.PressButton(IDOK);
    });
    ASSERT_TRUE(frame->ExecuteCommand(Options));
    EXPECT_EQ(TMapDoc::GetSpecialTileFrequency(), 8u);
    EXPECT_FALSE(doc->IsToolOperationPending());
    EXPECT_FALSE(doc->HasLiftedObject());
    EXPECT_EQ(doc->GetUndoPosition(), position + 2) << "the held work, then the reshuffle";
    // The release that follows changes nothing more.
    const std::string reshuffled = MapBytes(*doc->GetMap());
    Edit().OnLButtonUp(0, PointOf(c.to.x, c.to.y));
    Edit().OnCaptureChanged();
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == reshuffled);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_FALSE(MapBytes(*doc->GetMap()) == reshuffled) << "the reshuffle was a step of its own";
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == original);
    if (c.underground) {
      ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    }
    TMapDoc::SetSpecialTileFrequency(4);
    EditorSettings().specialTileFreq = 4;
  }
}

// The box for applying the frequency now rechooses the frames even when the frequency
// stays; an untouched OK takes no step.
TEST_F(MapViewWindowsTest, OptionsApplyNowRechoosesWithTheFrequencyUnchanged) {
  PaintGrass(72);
  const unsigned position = doc->GetUndoPosition();
  const unsigned frequency = TMapDoc::GetSpecialTileFrequency();
  doc->SetModifiedFlag(false);
  TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
  ASSERT_TRUE(frame->ExecuteCommand(Options));
  EXPECT_EQ(doc->GetUndoPosition(), position);
  EXPECT_FALSE(doc->IsModified());
  TModalScript::PushDialog([](CDialog& d) {
    d.GetDlgItemAs<CButton>(TOptionsDlg::IdApplyNow)->SetCheck(1);
    d.PressButton(IDOK);
  });
  ASSERT_TRUE(frame->ExecuteCommand(Options));
  EXPECT_EQ(TMapDoc::GetSpecialTileFrequency(), frequency);
  EXPECT_EQ(doc->GetUndoPosition(), position + 1);
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace

// A map file holding values beyond what the map specifications offer (a difficulty
// past the five, texts at their limits with line breaks, events repeating off the
// list for every player, an unlisted creature, a time off the list): opened, every
// page of the sheet shown and OK pressed, then the sheet cancelled, the map saves
// to the same bytes as the file.
TEST_F(MapViewWindowsTest, FileValuesBeyondTheMapSpecificationsSaveAsTheyWere) {
  const auto fileBytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (int format = 0; format < MapFormatCount; ++format) {
    SCOPED_TRACE(format);
    NewMap(format, false);
    PaintGrass(36);
    TGameMap& map = *doc->GetMap();
    const std::string text = std::string(100, 'a') + "\n\n" + std::string(197, 'b') + "\n";
    map.SetDifficulty(5);
    map.SetName(std::string(14, 'n') + "\n" + std::string(15, 'm'));
    map.SetDescription(text);
    map.SetRumors(std::vector<TRumor>(30, TRumor{"\n", text}));
    std::vector<TTimedEvent> events(3);
    for (int i = 0; i < 3; ++i) {
      events[i].name = "event";
      events[i].message = text;
      events[i].repeatInterval = i == 0 ? -1 : i == 1 ? 8 : 32767;
      events[i].firstDay = 671;
      events[i].resources[6] = 2147483647;
    }
    map.SetTimedEvents(events);
    map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, true, 149, 99999));
    map.SetLossCondition(std::make_unique<TLCTimeExpires>(57));
    const std::string path = temp.File("beyond.ztm");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    view->OnInitialUpdate();
    for (int button : {IDOK, IDCANCEL}) {
      TModalScript::PushDialog([button](CDialog& d) {
        auto& sheet = static_cast<TMapSpecsSheet&>(d);
        for (int p = 0; p < sheet.GetPageCount(); ++p)
          sheet.SetActivePage(p);
        d.PressButton(button);
      });
      ASSERT_TRUE(frame->ExecuteCommand(MapSpecifications));
    }
    const std::string saved = temp.File("saved.ztm");
    ASSERT_TRUE(doc->OnSaveDocument(saved));
    EXPECT_TRUE(fileBytes(saved) == fileBytes(path));
  }
}

// Terrain of every kind with every brush, rivers and roads of every type and their
// erasers, and the erase tool, stroked and clicked with the mouse at the edges and
// corners of both levels: every tile shows the terrain frame and the river and road
// pieces its neighbours ask for, the window shows what a fresh drawing gives, undo
// and redo give back the tiles exactly, and each format's file reads them back.
TEST_F(MapViewWindowsTest, StrokesOfEveryToolShowTheirPiecesOnScreenAndInTheFile) {
  frame->MainWindow()->show();
  gamedata::TRandom dice(4099);
  NewMap(0, true);
  TMapView::SetZoomForAllViews(2);  // the whole map in sight
  const int n = doc->GetMap()->GetSize();
  auto coord = [&] {
    const unsigned r = dice.Next() % 8;
    return r < 4 ? std::array<int, 4>{0, 1, n - 2, n - 1}[r] : int(dice.Next() % unsigned(n));
  };
  struct TTool {
    const char* what;
    std::vector<unsigned> choices;  // one is taken per stroke
    std::vector<unsigned> brushes;  // and one of these, if any
  };
  const TTool tools[] = {
      {"terrain",
       {TerrainDirt, TerrainDirt + 1, TerrainDirt + 2, TerrainDirt + 3, TerrainDirt + 4, TerrainDirt + 5,
        TerrainDirt + 6, TerrainDirt + 7, TerrainDirt + 8, TerrainRock},
       {TerrainBrush1, TerrainBrush1 + 1, TerrainBrush1 + 2, TerrainBrush1 + 3}},
      {"river", {RiverClear, RiverClear + 1, RiverClear + 2, RiverClear + 3, RiverErase}, {}},
      {"road", {RoadDirt, RoadGravel, RoadCobblestone, RoadErase}, {}},
      {"erase", {}, {EraseBrush1, EraseBrush1 + 1, EraseBrush1 + 2, EraseBrush1 + 3}},
  };
  // Land over most of both levels with the area brush, so that lines have somewhere to go.
  ASSERT_TRUE(frame->ExecuteCommand(TerrainBrush1 + 3));
  for (unsigned terrain : {TerrainDirt + 2, TerrainDirt + 6}) {
    ASSERT_TRUE(frame->ExecuteCommand(terrain));
    DragTiles({0, 0}, {n - 1, n - 5});
    ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
  }
  std::set<int> terrains;
  int rivers = 0, roads = 0;  // cells seen after each stroke
  for (int stroke = 0; stroke < 48 && !HasFailure(); ++stroke) {
    if (dice.Next() % 6 == 0) {
      ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    }
    // Terrain half of the time, so that lines find land.
    const TTool& tool = tools[dice.Next() % 2 ? 0 : 1 + dice.Next() % 3];
    for (const std::vector<unsigned>* list : {&tool.choices, &tool.brushes})
      if (!list->empty()) {
        ASSERT_TRUE(frame->ExecuteCommand((*list)[dice.Next() % list->size()]));
      }
    const CPoint from(coord(), coord()), to(coord(), coord());
    SCOPED_TRACE(::testing::Message() << "stroke " << stroke << ": " << tool.what << " on level " << view->GetLevel()
                                      << " from " << from.x << "," << from.y << " to " << to.x << "," << to.y);
    const auto before = TileWords(*doc->GetMap());
    if (dice.Next() % 3 == 0)
      ClickTile(from.x, from.y);
    else
      DragTiles(from, to);
    ExpectFreshPicture("the stroke");
    for (int level : {0, 1})
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const TMapTile& tile = doc->GetMap()->GetLevel(level).GetTile(x, y);
          ASSERT_TRUE(TileIsSettled(doc->GetMap()->GetLevel(level), x, y)) << "level " << level;
          terrains.insert(tile.GetTerrain());
          rivers += tile.GetRiverType() != 0;
          roads += tile.GetRoadType() != 0;
        }
    if (stroke % 4 == 3) {
      const auto after = TileWords(*doc->GetMap());
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      EXPECT_TRUE(TileWords(*doc->GetMap()) == before) << "undo";
      ExpectFreshPicture("undo");
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
      EXPECT_TRUE(TileWords(*doc->GetMap()) == after) << "redo";
      ExpectFreshPicture("redo");
    }
  }
  EXPECT_GE(terrains.size(), 8u) << "terrains met";
  EXPECT_GT(rivers, 100) << "river cells met";
  EXPECT_GT(roads, 100) << "road cells met";
  for (int format = 0; format < 3; ++format) {
    TGameMap copy = *doc->GetMap();
    copy.SetFormat(format);
    EXPECT_TRUE(TileWords(MapFromBytes(MapBytes(copy), format)) == TileWords(*doc->GetMap())) << "format " << format;
  }
}

// Road pieces are drawn half a tile low, so a road laid or erased along a row shows
// in the top of the row below: the window's repaint of the changed tiles reaches
// there too. The brush frame repaints the whole window on every mouse move, so the
// changes come from the document here.
TEST_F(MapViewWindowsTest, RoadChangesRepaintTheHalfTileBelowTheirRow) {
  frame->MainWindow()->show();
  NewMap(2, false);
  PaintGrass(36);
  for (int zoom : {0, 2}) {
    TMapView::SetZoomForAllViews(zoom);
    ExpectFreshPicture("the zoom");
    doc->BeginRoadStroke(0, 2, 2, 5 + zoom);
    doc->AddRoadPoint(9, 5 + zoom);
    doc->EndRoadStroke();
    ExpectFreshPicture("a road laid");
    doc->BeginRoadErase(0);
    doc->EraseRoadAt(5, 5 + zoom);
    doc->EndRoadErase();
    ExpectFreshPicture("a road cell erased");
  }
}

namespace {

// What is wrong with a level's per-tile lists: each tile on the level a listed object
// covers names it once, no tile names anything else, and depth keys never fall.
std::string TileListFaults(const TMapLevel& level) {
  std::map<std::pair<int, int>, std::multiset<int>> covered, overlapped;
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
    int x = 0, y = 0;
    level.GetObjectPosition(i, x, y);
    const TObjectType& type = level.GetObject(i)->GetObjectType();
    for (int dx = 0; dx < type.GetWidth(); ++dx)
      for (int dy = 0; dy < type.GetHeight(); ++dy)
        if (level.IsOnLevel(x - dx, y - dy)) {
          if (type.IsCoveredAt(dx, dy))
            covered[{x - dx, y - dy}].insert(i);
          if (type.IsOverlapAt(dx, dy))
            overlapped[{x - dx, y - dy}].insert(i);
        }
  }
  std::ostringstream faults;
  for (int y = 0; y < level.GetSize(); ++y)
    for (int x = 0; x < level.GetSize(); ++x) {
      std::multiset<int> occupants, overlaps;
      for (int i = 0; i < level.GetObjectCountAt(x, y); ++i) {
        occupants.insert(level.GetObjectAt(x, y, i));
        if (i > 0 && level.GetDepthKeyAt(x, y, i) < level.GetDepthKeyAt(x, y, i - 1))
          faults << "keys fall at " << x << "," << y << "; ";
      }
      for (int i = 0; i < level.GetOverlapCountAt(x, y); ++i)
        overlaps.insert(level.GetOverlapAt(x, y, i));
      if (occupants != covered[{x, y}])
        faults << "occupants at " << x << "," << y << "; ";
      if (overlaps != overlapped[{x, y}])
        faults << "overlaps at " << x << "," << y << "; ";
    }
  return faults.str();
}

// Each tile's occupants by their places in the level's object order, which a file
// keeps (slot numbers it does not).
std::vector<std::vector<int>> DepthOrder(const TMapLevel& level) {
  std::map<int, int> place;
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
    place.emplace(i, static_cast<int>(place.size()));
  std::vector<std::vector<int>> order;
  for (int y = 0; y < level.GetSize(); ++y)
    for (int x = 0; x < level.GetSize(); ++x) {
      order.emplace_back();
      for (int i = 0; i < level.GetObjectCountAt(x, y); ++i)
        order.back().push_back(place[level.GetObjectAt(x, y, i)]);
    }
  return order;
}

// Every object of a level with its slot, place and record.
std::vector<std::tuple<int, int, int, std::vector<std::uint8_t>>> LevelRecords(const TMapLevel& level) {
  std::vector<std::tuple<int, int, int, std::vector<std::uint8_t>>> all;
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
    int x = 0, y = 0;
    level.GetObjectPosition(i, x, y);
    all.emplace_back(i, x, y, WriteObjectRecord(*level.GetObject(i)));
  }
  return all;
}

} // namespace

// A map file from another tool stacks objects: a dozen of one type at one place, many
// kinds overlapping, and pictures hanging over every edge of both levels. Through the
// mouse at each zoom: a click selects the object drawn on top under the pointer;
// Delete takes that object alone; a press and drag lifts that one; the eraser and the
// erase area and obstacle filling take what they cover. After each edit the tile lists
// match the objects, the saved file reads back with the same bytes and the same
// depth order, and Undo and Redo give back the exact bytes.
TEST_F(MapViewWindowsTest, ObjectsAFileStacksAndHangsOverTheEdgesFollowTheMouse) {
  constexpr int n = 36;
  for (int format : {0, 2}) {
    SCOPED_TRACE(format);
    NewMap(format, true);
    PaintGrass(n, 0);
    PaintGrass(n, 1);
    TGameMap& map = *doc->GetMap();
    // Catalogue types of every shape that stand on grass; heroes keep ids of their own.
    std::vector<const TObjectType*> types;
    for (const TObjectType& type : EditorObjectTypes) {
      if (types.size() == 24)
        break;
      if (!map.CanCreateObject(type, -1) || !(type.GetTerrains() >> Grass & 1) || type.GetCoveredMask() == 0)
        continue;
      try {
        const TGameMap::TObjectPtr object = map.CreateObject(type, -1);
        if (!dynamic_cast<TBasicHero*>(object.get()) && !dynamic_cast<THolyGrail*>(object.get()))
          types.push_back(&type);
      } catch (const std::exception&) {
      }
    }
    ASSERT_GE(types.size(), 8u);
    // Over the top and left edges, in the last row and column, and anchored past them.
    const CPoint edges[] = {{0, 0},     {1, 0},     {0, 1},      {2, 2},      {n - 1, n - 1}, {n, n - 3}, {n - 3, n},
                            {n + 1, n + 1}, {n - 1, 5}, {5, n - 1}, {n + 2, 10}, {10, n + 2},  {1, 20},    {20, 1}};
    for (int l = 0; l < 2; ++l) {
      for (int k = 0; k < 12; ++k)
        map.InsertObject(l != 0, map.CreateObject(*types[0], -1), 10, 10);
      for (std::size_t t = 0; t < types.size(); ++t) {
        map.InsertObject(l != 0, map.CreateObject(*types[t], -1), 12 + int(t % 4), 12 + int(t % 3));
        for (std::size_t e = t % 3; e < std::size(edges); e += 3)
          if (IsObjectOnLevel(map.GetLevel(l), *types[t], edges[e].x, edges[e].y))
            map.InsertObject(l != 0, map.CreateObject(*types[t], -1), edges[e].x, edges[e].y);
      }
    }
    const std::string path = temp.File("stacked.ztm");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    view->OnInitialUpdate();
    const std::string opened = MapBytes(*doc->GetMap());

    // The lists, the file read back and Undo and Redo after an edit made from `before`.
    const auto expectSound = [&](const std::string& what, const std::string& before) {
      SCOPED_TRACE(what);
      const std::string after = MapBytes(*doc->GetMap());
      const TGameMap back = MapFromBytes(after, format);
      EXPECT_TRUE(MapBytes(back) == after) << "the saved map reads back the same";
      for (int l = 0; l < 2; ++l) {
        const TMapLevel& level = doc->GetMap()->GetLevel(l);
        EXPECT_EQ(TileListFaults(level), "") << l;
        EXPECT_TRUE(DepthOrder(back.GetLevel(l)) == DepthOrder(level)) << "drawn in another order once reopened " << l;
      }
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == before) << "undo";
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == after) << "redo";
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
    };

    for (int zoom : {0, 2}) {
      TMapView::SetZoomForAllViews(zoom);
      for (int l = 0; l < 2; ++l) {
        SCOPED_TRACE(zoom * 10 + l);
        if (view->GetLevel() != l) {
          ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
        }
        ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
        const auto level = [&]() -> const TMapLevel& { return doc->GetMap()->GetLevel(l); };
        const int s = Edit().GetTileSize();
        Edit().ScrollBy(-n, -n);
        QApplication::processEvents();
        ASSERT_EQ(Edit().GetOrigin(), CPoint(0, 0));
        const CSize page = Edit().GetPageSize();
        const int right = std::min<int>(n, page.cx), bottom = std::min<int>(n, page.cy);
        const CPoint targets[] = {{7, 16}, {0, 0}, {16, 5}, {10, 10}, {5, 8}, {12, 13}, {n - 1, n - 1}, {0, 12}};
        int turn = 0;
        for (int y = 0; y < bottom; ++y)
          for (int x = 0; x < right; ++x) {
            if (level().GetObjectCountAt(x, y) == 0 || (x + y) % 3 != 0)
              continue;
            const CPoint p(x * s + s / 2, y * s + s / 2);
            const int hit = Edit().HitTest(p);
            if (hit == 0)
              continue;
            const std::string before = MapBytes(*doc->GetMap());
            // The object hit is the one drawn there: the others of the tile add nothing.
            {
              TGameMap alone = *doc->GetMap();
              for (int i = 0; i < level().GetObjectCountAt(x, y); ++i)
                if (level().GetObjectAt(x, y, i) != hit)
                  alone.EraseObject(l != 0, level().GetObjectAt(x, y, i));
              const T16bppDIBSection& shown = Edit().GetPicture();
              T16bppDIBSection all(shown.GetWidth(), shown.GetHeight()), one(shown.GetWidth(), shown.GetHeight());
              TMapDrawParams params;
              params.level = l;
              params.zoom = zoom;
              params.step = Edit().GetAnimationFrame();
              params.map = doc->GetMap();
              ASSERT_NO_FATAL_FAILURE(DrawMapInto(all, params, CRect(p.x, p.y, p.x + 1, p.y + 1)));
              params.map = &alone;
              ASSERT_NO_FATAL_FAILURE(DrawMapInto(one, params, CRect(p.x, p.y, p.x + 1, p.y + 1)));
              if (!level().GetObject(hit)->GetObjectType().IsOverlay()) {
                EXPECT_EQ(all.GetRow(p.y)[p.x], one.GetRow(p.y)[p.x]) << "the object hit is on top at " << x << "," << y;
              }
            }
            if (turn++ % 2 == 0) {
              // Clicked and deleted.
              ClickTile(x, y);
              EXPECT_EQ(Edit().GetSelection(), hit);
              auto others = LevelRecords(level());
              std::erase_if(others, [&](const auto& r) { return std::get<0>(r) == hit; });
              ASSERT_TRUE(frame->ExecuteCommand(DeleteObject));
              EXPECT_TRUE(LevelRecords(level()) == others) << "only the picked object goes";
              expectSound("delete", before);
              continue;
            }
            // Pressed, dragged and let go at a target.
            CPoint screen = p;
            Edit().ClientToScreen(screen);
            QCursor::setPos(screen.x, screen.y);
            Edit().OnMouseMove(0, p);
            Edit().OnLButtonDown(MK_LBUTTON, p);
            Edit().OnMouseMove(MK_LBUTTON, CPoint(p.x + 20, p.y + 20));
            ASSERT_NE(Edit().GetDraggedObject(), nullptr);
            EXPECT_EQ(level().GetLiftedObject(), hit) << "the picked object is lifted";
            const CPoint target = targets[turn / 2 % std::size(targets)];
            const CPoint drop(std::min<int>(target.x, right - 1) * s + s / 2, std::min<int>(target.y, bottom - 1) * s + s / 2);
            screen = drop;
            Edit().ClientToScreen(screen);
            QCursor::setPos(screen.x, screen.y);
            Edit().OnMouseMove(MK_LBUTTON, drop);
            Edit().OnLButtonUp(0, drop);
            Edit().OnCaptureChanged();
            EXPECT_EQ(level().GetLiftedObject(), 0);
            expectSound("drag", before);
          }
        // The eraser at each size, and the erase area, over the stacks and the corners.
        for (unsigned brush : {EraseBrush1, EraseBrush1 + 2, EraseBrush1 + 3}) {
          ASSERT_TRUE(frame->ExecuteCommand(brush));
          for (const CPoint at : {CPoint(0, 0), CPoint(10, 10), CPoint(13, 13), CPoint(right - 1, bottom - 1)}) {
            const std::string before = MapBytes(*doc->GetMap());
            const CPoint to(std::min<int>(at.x + 2, right - 1), std::min<int>(at.y + 2, bottom - 1));
            if (brush == EraseBrush1 + 3)
              DragTiles(at, to);
            else
              ClickTile(at.x, at.y);
            const CRect area = brush == EraseBrush1 + 3 ? CRect(at.x, at.y, to.x + 1, to.y + 1) : CRect();
            for (int y = area.top; y < area.bottom; ++y)
              for (int x = area.left; x < area.right; ++x)
                EXPECT_EQ(level().GetObjectCountAt(x, y), 0) << "erased " << x << "," << y;
            expectSound("erase", before);
          }
        }
        // Obstacles filled over the stacks and the top-left corner.
        ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 3));
        const std::string before = MapBytes(*doc->GetMap());
        DragTiles(CPoint(0, 0), CPoint(std::min<int>(16, right - 1), std::min<int>(16, bottom - 1)));
        ASSERT_TRUE(frame->ExecuteCommand(FillObstacles));
        expectSound("fill", before);
      }
    }
    EXPECT_TRUE(MapBytes(*doc->GetMap()) == opened);
  }
}

namespace {

// The owner an object shows, or -1 for an object without one.
int OwnerOfObject(const TGameObject& object) {
  if (auto* playable = dynamic_cast<const TPlayableObject*>(&object))
    return playable->GetOwner();
  if (auto* flaggable = dynamic_cast<const TFlaggableObject*>(&object))
    return flaggable->GetOwner();
  return -1;
}

void SetOwnerOfObject(TGameObject& object, int owner) {
  if (auto* playable = dynamic_cast<TPlayableObject*>(&object))
    playable->SetOwner(owner);
  else if (auto* flaggable = dynamic_cast<TFlaggableObject*>(&object))
    flaggable->SetOwner(owner);
}

}  // namespace

// A map from another tool whose objects hold what the editor's dialogs never give:
// owners past the players and odd forms of no owner, subtypes at the far ends of
// their tables, objects hanging over the map's left and top edges. Drawn at every
// zoom on both levels with grid and passability, hovered, picked, found with every
// pattern, framed by the mini map and dragged, they leave the map as the file gave it,
// and the status bar names each object by its own stored type.
TEST_F(MapViewWindowsTest, ObjectsHoldingFileValuesAreShownFoundAndDraggedAsStored) {
  static constexpr int Codes[] = {14, 21, 28};
  const int owners[] = {-128, -2, 8, 127, 50};
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "format " << Codes[format]);
    NewMap(format, true);
    PaintGrass(36);
    PaintGrass(36, 1);
    TGameMap& built = *doc->GetMap();
    std::set<int> classes, heroIds;
    int slot = 0, oddOwners = 0, oddSubtypes = 0, hanging = 0;
    // One object of each class the catalogue makes, with an odd owner, and its record read
    // again as a type whose subtype lies at the far end of what the reader takes.
    for (const TObjectType& type : EditorObjectTypes) {
      if (slot >= 162)
        break;
      if (!built.CanCreateObject(type, 0) || !classes.insert(type.GetObjectClass()).second)
        continue;
      TGameMap::TObjectPtr made;
      try {
        made = built.CreateObject(type, 0);
      } catch (const std::exception&) {
        continue;
      }
      SetOwnerOfObject(*made, owners[slot % 5]);
      std::stringbuf record;
      {
        TRawOStream out(&record);
        made->WriteToStream(out, format);
        out.Flush();
      }
      std::vector<TObjectType> kinds{type};
      for (int subtype : {79, 17, 8, 7, 6, 1, 1000000})
        if (subtype != type.GetObjectSubclass() && IsValidObjectSubclass(type.GetObjectClass(), subtype)) {
          kinds.push_back(type);
          kinds.back().SetObjectSubclass(subtype);
          break;
        }
      for (const TObjectType& kind : kinds) {
        std::stringbuf bytes(record.str());
        TRawIStream in(&bytes);
        TGameMap::TObjectPtr object = TGameMap::ReadObjectOfType(kind, in, Codes[format]);
        int heroId = -1;
        if (auto* hero = dynamic_cast<const TIdentifiedHero*>(object.get()))
          heroId = hero->GetHeroId();
        else if (auto* placeholder = dynamic_cast<const THeroPlaceholder*>(object.get()))
          heroId = placeholder->GetHeroId();
        if ((heroId >= 0 && !heroIds.insert(heroId).second) || slot >= 162)
          continue;
        const int owner = OwnerOfObject(*object);
        oddOwners += owner < -1 || owner > 7;
        oddSubtypes += kind.GetObjectSubclass() != type.GetObjectSubclass();
        // Every third one over the left or the top edge.
        const int x = slot % 3 == 1 ? 0 : 2 + slot % 9 * 4, y = slot % 3 == 2 ? 0 : 2 + slot / 9 % 9 * 4;
        hanging += (x == 0 && kind.GetWidth() > 1) || (y == 0 && kind.GetHeight() > 1);
        ASSERT_NE(built.InsertObject(slot / 81 == 1, std::move(object), x, y), 0);
        ++slot;
      }
    }
    ASSERT_GT(oddOwners, 10);
    ASSERT_GT(oddSubtypes, 5);
    ASSERT_GT(hanging, 10);
    const std::string path = temp.File("odd.ztm");
    {
      std::stringbuf body;
      TRawOStream out(&body);
      out << Codes[format];
      built.Write(out);
      out.Flush();
      std::ofstream file(path, std::ios::binary);
      const std::string gz = Gzip(body.str());
      file.write(gz.data(), static_cast<std::streamsize>(gz.size()));
    }
    ASSERT_TRUE(doc->OnOpenDocument(path));
    view->OnInitialUpdate();
    const TGameMap& map = *doc->GetMap();
    const std::string stored = MapBytes(map);
    ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
    CStatusBar& status = *frame->GetStatusBar();
    auto untouched = [&](const char* after) {
      EXPECT_FALSE(doc->IsModified()) << after;
      EXPECT_TRUE(MapBytes(*doc->GetMap()) == stored) << after;
    };
    auto shownName = [&](int level, int index) {
      const std::string name = map.FindObject(level != 0, index)->GetTypeName();
      EXPECT_FALSE(name.empty()) << "class " << map.FindObject(level != 0, index)->GetObjectClass();
      return name;
    };

    for (int level = 0; level < 2; ++level) {
      if (view->GetLevel() != level) {
        ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
      }
      for (int zoom : {0, 1, 2}) {
        TMapView::SetZoomForAllViews(zoom);
        for (bool overlays : {true, false}) {
          TMapView::SetGridForAllViews(overlays);
          TMapView::SetPassabilityForAllViews(overlays);
          const CSize page = Edit().GetPageSize();
          for (int oy = 0; oy < 36; oy += page.cy)
            for (int ox = 0; ox < 36; ox += page.cx) {
              view->OnOriginChanged(nullptr, CPoint(std::min(ox, 36 - page.cx), std::min(oy, 36 - page.cy)));
              ExpectFreshPicture("a page shown");
            }
        }
        // Each object hovered and picked where its picture is.
        std::vector<int> indexes;
        for (int i = map.GetLevel(level).GetFirstObject(); i != 0; i = map.GetLevel(level).GetNextObject(i))
          indexes.push_back(i);
        for (int index : indexes) {
          Edit().SetSelection(0);
          Edit().EnsureObjectVisible(index);
          QApplication::processEvents();
          const int s = Edit().GetTileSize();
          const CSize page = Edit().GetPageSize();
          CPoint hit(-1, -1);
          for (int py = 0; py < page.cy * s && hit.x < 0; py += std::max(1, s / 4))
            for (int px = 0; px < page.cx * s && hit.x < 0; px += std::max(1, s / 4))
              if (Edit().HitTest(CPoint(px, py)) == index)
                hit = CPoint(px, py);
          if (hit.x < 0)
            continue;  // covered by others everywhere
          Edit().OnMouseMove(0, hit);
          EXPECT_EQ(Edit().GetHovered(), index);
          Edit().OnLButtonDown(MK_LBUTTON, hit);
          Edit().OnLButtonUp(0, hit);
          Edit().OnCaptureChanged();
          ASSERT_EQ(Edit().GetSelection(), index);
          EXPECT_EQ(status.GetPaneText(1), shownName(level, index));
          const CPoint tile = Edit().GetCursorTile();
          EXPECT_EQ(status.GetPaneText(3), std::to_string(tile.x) + "x" + std::to_string(tile.y) + "x" +
                                               std::to_string(level + 1));
        }
      }
    }
    untouched("drawing, hovering and picking");

    for (int pattern = 0; pattern < static_cast<int>(GetFindPatterns().size()); ++pattern) {
      const TObjectPattern& wanted = *GetFindPatterns()[static_cast<std::size_t>(pattern)];
      bool any = false;
      for (int l = 0; l < 2; ++l)
        for (int i = map.GetLevel(l).GetFirstObject(); i != 0; i = map.GetLevel(l).GetNextObject(i))
          any = any || wanted.Matches(*map.GetLevel(l).GetObject(i));
      view->SetFindPattern(pattern);
      Edit().SetSelection(0);
      for (unsigned command : {FindNext, FindPrevious}) {
        if (!any)
          TModalScript::PushMessageBox(IDOK);
        ASSERT_TRUE(frame->ExecuteCommand(command));
        const int index = Edit().GetSelection();
        ASSERT_EQ(index != 0, any) << pattern;
        if (index != 0) {
          EXPECT_TRUE(wanted.Matches(*map.FindObject(view->GetLevel() != 0, index))) << pattern;
          EXPECT_EQ(status.GetPaneText(1), shownName(view->GetLevel(), index)) << pattern;
        }
      }
    }
    for (int p = 0; p < 144; p += 13) {
      view->GetMiniMap()->OnLButtonDown(MK_LBUTTON, CPoint(p, 143 - p));
      view->GetMiniMap()->OnMouseMove(MK_LBUTTON, CPoint(143 - p, p));
      view->GetMiniMap()->OnLButtonUp(0, CPoint(143 - p, p));
      view->GetMiniMap()->OnCaptureChanged();
      ExpectViewFramedEverywhere();
    }
    QApplication::processEvents();
    untouched("find and the mini map");

    // Those with odd owners moved and copied by the mouse; Undo gives the file's map back.
    for (int level = 0; level < 2; ++level) {
      if (view->GetLevel() != level) {
        ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
      }
      std::vector<int> indexes;
      for (int i = map.GetLevel(level).GetFirstObject(); i != 0; i = map.GetLevel(level).GetNextObject(i))
        if (const int owner = OwnerOfObject(*map.GetLevel(level).GetObject(i)); owner < -1 || owner > 7)
          indexes.push_back(i);
      for (int index : indexes)
        for (unsigned keys : {0u, unsigned(MK_CONTROL)}) {
          Edit().SetSelection(0);
          Edit().EnsureObjectVisible(index);
          QApplication::processEvents();
          const TRect r = doc->GetMap()->GetLevel(level).GetObjectRect(index);
          CPoint from(-1, -1);
          for (int y = r.top; y < r.top + r.height && from.x < 0; ++y)
            for (int x = r.left; x < r.left + r.width && from.x < 0; ++x)
              if (Edit().HitTest(PointOf(x, y)) == index)
                from = CPoint(x, y);
          if (from.x < 0)
            continue;
          const CPoint to(std::min(from.x + 3, 35), std::min(from.y + 2, 35));
          CPoint screen = PointOf(to.x, to.y);
          Edit().ClientToScreen(screen);
          QCursor::setPos(screen.x, screen.y);
          DragTiles(from, to, keys);
          ExpectFreshPicture("a drag");
          while (doc->CanUndo())
            doc->Undo();
          EXPECT_TRUE(MapBytes(*doc->GetMap()) == stored) << "Undo after a drag of " << index;
        }
    }
  }
}

namespace {

// Odd entries of the object catalogues, each a shape and the sets of a catalogue line:
// every size up to the largest, blocking every tile or none, every tile a visiting
// tile or none, the visiting tile off the bottom row, terrains none or all.
struct TOddShape {
  int width, height;
  std::uint64_t covered, blocked, trigger;
  int terrains;  // -1: as the entry has them
  bool overlay;
};

std::uint64_t OddBlock(int w, int h) {
  std::uint64_t mask = 0;
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx)
      mask |= gamedata::TileBit(dx, dy);
  return mask;
}

const TOddShape OddShapes[] = {
    {8, 6, OddBlock(8, 6), OddBlock(8, 6), OddBlock(8, 6), -1, false},
    {8, 6, OddBlock(8, 6), 0, 0, 0x1ff, false},
    {0, 0, 0, 0, 0, -1, false},
    {3, 2, OddBlock(3, 2), OddBlock(3, 2), gamedata::TileBit(1, 1), -1, false},
    {1, 1, OddBlock(8, 6), OddBlock(8, 6), gamedata::TileBit(5, 3), -1, false},
    {2, 2, OddBlock(2, 2), OddBlock(2, 2), 0, 0, false},
    {5, 1, OddBlock(5, 1), gamedata::TileBit(4, 0), gamedata::TileBit(4, 0), 0x1ff, true},
    {1, 6, OddBlock(1, 6), OddBlock(1, 6), gamedata::TileBit(0, 5), 0x100, false},
};

// The demo data with every other catalogue entry made odd: some also keep their plain
// entry (two for one class and subclass), some name a sprite the archives lack.
void WriteOddCatalogueData(const std::string& folder) {
  gamedata::TDataSet data;
  gamedata::AddMapEditorTables(data);
  gamedata::AddCampaignEditorTexts(data);
  gamedata::AddRandomMapTables(data);
  gamedata::AddEditorObjectSprites(data);
  gamedata::AddHeroPortraits(data);
  gamedata::AddQuestMessages(data);
  struct TShapeMember {
    std::string def;
    TOddShape shape;
  };
  std::vector<TShapeMember> members;
  int k = 0;
  const auto odd = [&](gamedata::TCatalogueEntry e) {
    const TOddShape& s = OddShapes[std::size_t(k) % std::size(OddShapes)];
    e.def = "odd" + std::to_string(k++) + ".def";
    e.width = std::max(s.width, 1);
    e.height = std::max(s.height, 1);
    e.covered = OddBlock(e.width, e.height);
    e.blocked = s.blocked;
    e.trigger = s.trigger;
    if (s.terrains >= 0)
      e.terrains = e.editorTerrains = unsigned(s.terrains);
    e.overlay = s.overlay;
    members.push_back({e.def, s});
    return e;
  };
  std::vector<gamedata::TCatalogueEntry> editor, templates, missing;
  int n = 0;
  for (const gamedata::TCatalogueEntry& e : gamedata::EditorCatalogue()) {
    if (n++ % 2 == 0) {
      editor.push_back(e);
      continue;
    }
    if (n % 7 == 0)
      editor.push_back(e);
    editor.push_back(odd(e));
    if (n % 11 == 0)
      missing.push_back(editor.back());
  }
  for (const gamedata::TCatalogueEntry& e : gamedata::TemplateCatalogue()) {
    templates.push_back(odd(e));
    templates.push_back(templates.back());
    templates.push_back(e);
  }
  data.Bitmaps().Add("ZEObjts.txt", gamedata::ToBytes(gamedata::CatalogueFile(editor)), true, 2);
  data.Bitmaps().Add("objtmplt.txt", gamedata::ToBytes(gamedata::CatalogueFile(templates)), true, 2);
  const auto isMissing = [&](const std::string& def) {
    return std::any_of(missing.begin(), missing.end(), [&](const auto& m) { return m.def == def; });
  };
  for (const auto* list : {&editor, &templates})
    for (const gamedata::TCatalogueEntry& e : *list)
      if (!isMissing(e.def))
        gamedata::AddObjectSprite(data, e);
  // The shapes as they are, sizes 0 and coverings past the size included.
  for (const TShapeMember& m : members)
    if (!isMissing(m.def))
      data.Sprites().Add(m.def.substr(0, m.def.rfind('.')) + ".msg",
                         gamedata::WriteShape(m.shape.width, m.shape.height, m.shape.covered, 0), false,
                         ResourceManager::kSpriteKindAdvMask);
  data.Write(folder);
}

// Objects of the level that break what their shapes say: a covered tile off the level, or
// a blocking tile on a terrain the type does not allow.
std::vector<std::string> ObjectsAgainstTheirShapes(const TMapLevel& level) {
  std::vector<std::string> found;
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
    int x = 0, y = 0;
    level.GetObjectPosition(i, x, y);
    const TObjectType& type = level.GetObject(i)->GetObjectType();
    for (int dx = 0; dx < type.GetWidth(); ++dx)
      for (int dy = 0; dy < type.GetHeight(); ++dy) {
        if (!type.IsCoveredAt(dx, dy))
          continue;
        if (!level.IsOnLevel(x - dx, y - dy) ||
            ((!type.IsPassableAt(dx, dy) || type.IsOverlay()) && !type.AllowsTerrain(level.GetTile(x - dx, y - dy).GetTerrain())))
          found.push_back(type.GetDefName() + " at " + std::to_string(x) + "," + std::to_string(y));
      }
  }
  return found;
}

} // namespace

// The running editor on catalogues of odd shapes: the palette's objects dropped at the
// corners and edges of both levels, dragged, copied and pasted keep to their shapes;
// the map draws with passability, fills obstacles, validates, saves and reads back the
// same bytes, exports and imports its texts; the generator makes maps of them that read
// back and save stably.
TEST_F(MapViewWindowsTest, CataloguesOfOddShapesKeepEveryObjectToItsShapeThroughASession) {
  const std::filesystem::path folder = temp.Path() / "odd";
  ASSERT_NO_THROW(WriteOddCatalogueData((folder / "Data").string()));
  // The odd catalogues do not reach the tests after this one.
  struct TRestore {
    TObjectTypeList editor = EditorObjectTypes;
    ~TRestore() {
      EditorObjectTypes = editor;
      ResetMapObjectTemplates();
    }
  } restore;
  app->ExitInstance();
  ResetDefNameTable();
  ResetMapObjectTemplates();
  StartEditor(folder.string());
  if (HasFatalFailure())
    return;
  ResourceManager::SetMissingResourceHook([](const std::string&, const std::string&) {});
  // Refusals beep or show their boxes; what counts is the map.
  TModalScript::Start([](const std::string&) {});

  NewMap(2, true);
  TMapView::SetZoomForAllViews(1);
  for (std::uint8_t z = 0; z < 2; ++z) {
    doc->BeginTerrainStroke(z, Grass);
    doc->PaintTerrain(0, 0, 24, 36);
    doc->EndTerrainStroke();
    doc->BeginTerrainStroke(z, 0);
    doc->PaintTerrain(3, 20, 10, 10);
    doc->EndTerrainStroke();
  }
  ASSERT_TRUE(frame->ExecuteCommand(OwnerPlayer1 + 2));
  const CPoint targets[] = {{0, 0},   {35, 35}, {0, 35},  {35, 0}, {17, 0}, {36, 20}, {20, 37},
                            {18, 18}, {6, 6},   {10, 25}, {14, 12}, {1, 1}, {34, 34}, {23, 5}};
  const unsigned categories[] = {ObjectsDirt,       ObjectsSand,       ObjectsSand + 1, ObjectsSand + 2,
                                 ObjectsSand + 3,   ObjectsSand + 4,   ObjectsSand + 5, ObjectsSand + 6,
                                 ObjectsSand + 7,   ObjectsAllTerrain, ObjectsTowns,    ObjectsTowns + 1,
                                 ObjectsTowns + 2,  ObjectsTowns + 3,  ObjectsTreasures};
  std::size_t turn = 0, placed = 0;
  for (int level = 0; level < 2; ++level) {
    SCOPED_TRACE(level);
    if (view->GetLevel() != level) {
      ASSERT_TRUE(frame->ExecuteCommand(ToggleLevel));
    }
    const auto shown = [&]() -> const TMapLevel& { return doc->GetMap()->GetLevel(level); };
    for (unsigned command : categories) {
      ASSERT_TRUE(frame->ExecuteCommand(command));
      TObjectPaletteWnd& palette = *view->GetToolkitWnd()->GetObjectPalette();
      const auto& types = palette.GetTypes(palette.GetCategory());
      for (std::size_t cell = 0; cell < types.size(); cell += 5) {
        palette.OnVScroll(SB_THUMBPOSITION, static_cast<int>(cell / 3) * TObjectPaletteWnd::CellHeight);
        TMapView::IdleUpdateAllViews();
        const CPoint point(static_cast<int>(cell % 3) * TObjectPaletteWnd::CellWidth + 5,
                           static_cast<int>(cell / 3) * TObjectPaletteWnd::CellHeight - palette.GetScrollPosition() + 5);
        ASSERT_EQ(palette.CellAt(point), static_cast<int>(cell));
        palette.OnLButtonDown(MK_LBUTTON, point);
        if (!Edit().GetDraggedObject())
          continue;
        const CPoint target = targets[turn++ % std::size(targets)];
        const int last = shown().GetLastObject();
        Edit().OnMouseMove(MK_LBUTTON, PointOf(target.x, target.y));
        Edit().OnLButtonUp(0, PointOf(target.x, target.y));
        Edit().OnCaptureChanged();
        placed += shown().GetLastObject() != last;
      }
    }
    EXPECT_EQ(ObjectsAgainstTheirShapes(shown()), std::vector<std::string>{}) << "placed from the palette";

    ASSERT_TRUE(frame->ExecuteCommand(ObjectsTreasures));
    std::vector<int> indices;
    for (int i = shown().GetFirstObject(); i != 0; i = shown().GetNextObject(i))
      indices.push_back(i);
    for (std::size_t k = 0; k < indices.size(); ++k) {
      if (!shown().GetObject(indices[k]))
        continue;
      int x = 0, y = 0;
      shown().GetObjectPosition(indices[k], x, y);
      DragTiles({x, y}, targets[(turn++ * 5) % std::size(targets)], k % 3 == 0 ? MK_CONTROL : 0);
    }
    EXPECT_EQ(ObjectsAgainstTheirShapes(shown()), std::vector<std::string>{}) << "dragged";

    for (std::size_t k = 0; k < indices.size(); k += 3) {
      if (!shown().GetObject(indices[k]))
        continue;
      Edit().SetSelectMode();
      Edit().SetSelection(indices[k]);
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
    }
    EXPECT_EQ(ObjectsAgainstTheirShapes(shown()), std::vector<std::string>{}) << "pasted";

    for (int zoom = 0; zoom < 3; ++zoom) {
      T16bppDIBSection picture(36 * (32 >> zoom), 36 * (32 >> zoom));
      DrawMapInto(picture, *doc->GetMap(), level, zoom, CPoint(), true);
    }
    // Obstacles may reach past the top and left edges, as the placer's rules allow.
    ASSERT_TRUE(frame->ExecuteCommand(ObstacleMark1 + 3));
    DragTiles({0, 0}, {35, 35});
    ASSERT_TRUE(frame->ExecuteCommand(FillObstacles));
  }
  EXPECT_GT(placed, 40u);
  TMapValidationFunc(*doc->GetMap()).Validate();
  const std::string bytes = MapBytes(*doc->GetMap());
  TGameMap read = MapFromBytes(bytes, 2);
  EXPECT_TRUE(MapBytes(read) == bytes) << "read back otherwise";
  ImportTextsOf(*doc->GetMap(), read);
  EXPECT_TRUE(MapBytes(read) == bytes) << "texts";

  SeedRand(5);
  type_random_map_parameters parameters(36, 36, 2);
  std::stringbuf written;
  ResourceManager::TStreamBufFile file(&written);
  ASSERT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
  const TGameMap generated = MapFromBytes(written.str().substr(4), parameters.map_format);
  const std::string saved = MapBytes(generated);
  EXPECT_TRUE(MapBytes(MapFromBytes(saved, parameters.map_format)) == saved) << "a second save differs";
  TMapValidationFunc(generated).Validate();
}

namespace {

// The player counts and hero lists the map keeps as objects come and go, as text.
std::string Bookkeeping(const TGameMap& map) {
  std::ostringstream s;
  const TMapStatistics& st = map.GetStatistics();
  s << st.playersPresent << " towns " << st.townCount << " heroes " << st.heroCount << " used "
    << st.usedHeroes.to_string() << " counts";
  for (unsigned c : st.instanceCounts)
    s << " " << c;
  for (const auto& entry : *st.heroIndex)
    s << " hero " << entry.first;
  for (int p = 0; p < MapPlayerCount; ++p) {
    const TMapPlayerStatistics& ps = map.PlayerStatistics(p);
    s << "\nplayer " << p << ": " << ps.owned << " " << ps.towns.size() << " " << ps.randomTowns << " "
      << ps.heroes << " " << ps.randomHeroes << " " << ps.openPlaceholders << " ids";
    for (int id : *ps.heroIds)
      s << " " << id;
    s << " placeholders";
    for (int id : *ps.placeholderIds)
      s << " " << id;
    for (std::size_t t = 0; t < ps.townsByType.size(); ++t)
      s << " " << ps.townsByType[t] << "/" << ps.heroesByTownType[t];
  }
  return s.str();
}

// The map as its saved file reads back: a town given to another player stays its old
// owner's main town until then, and the reader takes only a player's own town.
TGameMap AsReadBack(const TGameMap& map) {
  TGameMap read = map;
  TMapPlayers players = read.GetPlayers();
  for (int p = 0; p < MapPlayerCount; ++p) {
    TMapPlayer& player = players[std::size_t(p)];
    const auto* town = dynamic_cast<const TTown*>(read.FindObject(player.mainTown));
    if (player.HasFlag(TMapPlayer::HasMainTown) && town && town->GetOwner() != p)
      player.ClearMainTown();
  }
  read.SetPlayers(players);
  return read;
}

// The quests, dwelling links, main towns and conditions that name an object which is
// not there, and objects covering a tile off the map; empty when none.
std::string DanglingReferences(const TGameMap& map) {
  std::ostringstream f;
  for (int l = 0; l < (map.HasUnderground() ? 2 : 1); ++l) {
    const TMapLevel& level = map.GetLevel(l);
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
      const TGameObject* o = level.GetObject(i);
      if (auto* location = dynamic_cast<const TQuestLocation*>(o)) {
        if (auto* q = dynamic_cast<const TQuestDefeatHero*>(location->GetQuest()))
          if (!dynamic_cast<const THero*>(map.FindLinkableObject(q->GetLinkedObjectId())))
            f << "hero quest at " << l << ":" << i << "; ";
        if (auto* q = dynamic_cast<const TQuestDefeatMonster*>(location->GetQuest()))
          if (!dynamic_cast<const TMonster*>(map.FindLinkableObject(q->GetLinkedObjectId())))
            f << "monster quest at " << l << ":" << i << "; ";
      }
      if (auto* g = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(o))
        if (g->GetLinkedTown() != 0 && !dynamic_cast<const TTown*>(map.FindLinkableObject(g->GetLinkedTown())))
          f << "dwelling link at " << l << ":" << i << "; ";
      // The obstacle placer may hang an obstacle over the edge; nothing else may.
      if (is_obstacle_class(o->GetObjectClass()))
        continue;
      int x = 0, y = 0;
      level.GetObjectPosition(i, x, y);
      const TObjectType& type = o->GetObjectType();
      for (int dx = 0; dx < type.GetWidth(); ++dx)
        for (int dy = 0; dy < type.GetHeight(); ++dy)
          if (type.IsCoveredAt(dx, dy) && !level.IsOnLevel(x - dx, y - dy))
            f << "off the map at " << l << ":" << i << "; ";
    }
  }
  for (int p = 0; p < MapPlayerCount; ++p) {
    const TMapPlayer& player = map.GetPlayers()[std::size_t(p)];
    if (player.HasFlag(TMapPlayer::HasMainTown) && !dynamic_cast<const TTown*>(map.FindObject(player.mainTown)))
      f << "main town of " << p << "; ";
  }
  auto names = [&](const char* what, const TObjectKey& key) {
    if (!map.FindObject(key))
      f << what << "; ";
  };
  const TVictoryCondition* victory = map.GetVictoryCondition();
  if (auto* c = dynamic_cast<const TVCCaptureTown*>(victory))
    names("town to capture", c->town);
  if (auto* c = dynamic_cast<const TVCDefeatHero*>(victory))
    names("hero to defeat", c->hero);
  if (auto* c = dynamic_cast<const TVCDefeatMonster*>(victory))
    names("monster to defeat", c->monster);
  if (auto* c = dynamic_cast<const TVCUpgradeTown*>(victory))
    names("town to upgrade", c->town);
  if (auto* c = dynamic_cast<const TVCTransportArtifact*>(victory))
    names("town to bring the artifact to", c->town);
  if (auto* c = dynamic_cast<const TLCLoseTown*>(map.GetLossCondition()))
    names("town to keep", c->town);
  if (auto* c = dynamic_cast<const TLCLoseHero*>(map.GetLossCondition()))
    names("hero to keep", c->hero);
  return f.str();
}

// A user trying the controls of a dialog at random: boxes and buttons clicked, numbers
// typed, entries chosen, on a few pages of a sheet. A dialog a button opens is tried
// the same way once more, then confirmed or cancelled.
class TDialogPoker {
public:
  explicit TDialogPoker(std::function<int(int)> rnd) : rnd(std::move(rnd)) {}

  void Try(CDialog& d, int depth = 0) {
    auto* sheet = dynamic_cast<CPropertySheet*>(&d);
    for (int round = 0; round < (sheet ? 3 : 1); ++round) {
      CWnd* pane = &d;
      if (sheet) {
        sheet->SetActivePage(rnd(sheet->GetPageCount()));
        pane = sheet->GetActivePage();
      }
      for (int i = 0, n = 1 + rnd(6); i < n; ++i) {
        const std::vector<CWnd*> controls = Controls(*pane);
        if (controls.empty())
          break;
        TryControl(*controls[std::size_t(rnd(int(controls.size())))], depth);
      }
    }
  }

private:
  static std::vector<CWnd*> Controls(CWnd& pane) {
    std::vector<CWnd*> found;
    for (QWidget* child : pane.GetWidget()->findChildren<QWidget*>()) {
      CWnd* c = CWnd::FromWidget(child);
      const int id = c ? c->GetDlgCtrlID() : 0;
      if (id != 0 && id != IDOK && id != IDCANCEL && c->IsWindowEnabled() && child->isVisibleTo(pane.GetWidget()) &&
          (dynamic_cast<CButton*>(c) || dynamic_cast<CEdit*>(c) || dynamic_cast<CComboBox*>(c) ||
           dynamic_cast<CListBox*>(c) || dynamic_cast<CListCtrl*>(c) || dynamic_cast<CSpinButtonCtrl*>(c)) &&
          std::find(found.begin(), found.end(), c) == found.end())
        found.push_back(c);
    }
    return found;
  }
  static void Restart() {
    TModalScript::Stop();
    TModalScript::Start([](const std::string&) {});
  }
  void TryControl(CWnd& c, int depth) {
    CWnd* parent = c.GetParent();
    const int id = c.GetDlgCtrlID();
    auto notify = [&](int code) {
      if (parent)
        parent->OnChildNotify(id, TNotifyInfo{code});
    };
    if (auto* button = dynamic_cast<CButton*>(&c)) {
      if (depth < 1) {
        const bool ok = rnd(3) != 0;
        TModalScript::PushDialog([this, ok, depth](CDialog& inner) {
          Try(inner, depth + 1);
          inner.PressButton(ok ? IDOK : IDCANCEL);
        });
      }
      button->Click();
      // What the button did not open (or a question it asked) ends unanswered.
      if (TModalScript::Pending())
        Restart();
    } else if (auto* edit = dynamic_cast<CEdit*>(&c)) {
      static const char* odd[] = {"", "-1", "255", "4000", "99999", "2147483647", "abc", "x\ny"};
      edit->SetWindowText(rnd(4) ? std::to_string(rnd(rnd(2) ? 10 : 200)) : odd[rnd(int(std::size(odd)))]);
      notify(EN_KILLFOCUS);
    } else if (auto* combo = dynamic_cast<CComboBox*>(&c)) {
      if (combo->GetCount() > 0) {
        combo->SetCurSel(rnd(combo->GetCount()));
        notify(CBN_SELCHANGE);
      }
    } else if (auto* checks = dynamic_cast<CCheckListBox*>(&c)) {
      if (checks->GetCount() > 0) {
        const int i = rnd(checks->GetCount());
        checks->SetCurSel(i);
        notify(LBN_SELCHANGE);
        checks->SetCheck(i, rnd(2));
        notify(CLBN_CHKCHANGE);
      }
    } else if (auto* list = dynamic_cast<CListBox*>(&c)) {
      if (list->GetCount() > 0) {
        list->SetCurSel(rnd(list->GetCount()));
        notify(LBN_SELCHANGE);
      }
    } else if (auto* rows = dynamic_cast<CListCtrl*>(&c)) {
      if (rows->GetItemCount() > 0)
        rows->SetItemState(rnd(rows->GetItemCount()), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(&c)) {
      spin->Step(rnd(2) ? 1 : -1);
    }
  }

  std::function<int(int)> rnd;
};

}  // namespace

// A seeded session on the map the document holds: objects placed from the palette,
// dragged, deleted, cut and pasted, their property dialogs and the map specifications
// tried at random and confirmed or cancelled, Undo and Redo. After every step the map
// reads back the same bytes with the same player counts and hero lists, nothing names
// an object that is gone, and validation runs; Undo and Redo then walk the whole
// history through the bytes each step left.
void MapViewWindowsTest::TrySession(const std::function<int(int)>& rnd, int steps) {
  // The clicks below do not move the pointer, and where it rests (an earlier test may
  // have left it over the editing window) changes the path a session takes; kept at
  // the screen's corner, a session repeats from its seed whatever ran before it.
  QCursor::setPos(0, 0);
  TDialogPoker poker(rnd);
  view->OnInitialUpdate();
  // The map as each change id left it: an undo step brings back exactly that.
  std::map<int, std::string> states;
  auto expectKnown = [&](const char* what) {
    const std::string now = MapBytes(*doc->GetMap());
    auto found = states.find(doc->GetCurrentChangeId());
    EXPECT_TRUE(found == states.end() || found->second == now) << what;
    states[doc->GetCurrentChangeId()] = now;
  };
  expectKnown("start");
  auto tile = [&] {
    const CPoint o = Edit().GetOrigin();
    const CSize page = Edit().GetPageSize();
    return CPoint(o.x + rnd(int(page.cx)), o.y + rnd(int(page.cy)));
  };
  // A tile where a click picks a random object of the level shown (mostly not an obstacle).
  auto objectTile = [&] {
    const TMapLevel& level = doc->GetMap()->GetLevel(view->GetLevel());
    std::vector<int> all;
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
      if (!is_obstacle_class(level.GetObject(i)->GetObjectClass()) || rnd(8) == 0)
        all.push_back(i);
    if (all.empty())
      return tile();
    const int index = all[std::size_t(rnd(int(all.size())))];
    Edit().EnsureObjectVisible(index);
    int x = 0, y = 0;
    level.GetObjectPosition(index, x, y);
    for (int dy = 0; dy < 6; ++dy)
      for (int dx = 0; dx < 8; ++dx)
        if (level.IsOnLevel(x - dx, y - dy) && Edit().HitTest(PointOf(x - dx, y - dy)) == index)
          return CPoint(x - dx, y - dy);
    return tile();
  };
  auto drag = [&](CPoint a, CPoint b, unsigned keys) {
    Edit().OnMouseMove(keys, PointOf(a.x, a.y));
    Edit().OnLButtonDown(MK_LBUTTON | keys, PointOf(a.x, a.y));
    Edit().OnMouseMove(MK_LBUTTON | keys, PointOf(b.x, b.y));
    Edit().OnLButtonUp(keys, PointOf(b.x, b.y));
    Edit().OnCaptureChanged();
  };
  auto walk = [&](bool undo) {
    if (!(undo ? doc->CanUndo() : doc->CanRedo()))
      return;
    ASSERT_TRUE(frame->ExecuteCommand(undo ? ID_EDIT_UNDO : ID_EDIT_REDO));
    expectKnown(undo ? "undo" : "redo");
  };
  const unsigned palettes[] = {ObjectsDirt,  ObjectsSand,      ObjectsSand + 3,  ObjectsSand + 7, ObjectsTowns,
                               ObjectsTowns + 1, ObjectsTowns + 2, ObjectsTowns + 3, ObjectsTreasures};
  for (int step = 0; step < steps && !HasFailure(); ++step) {
    const int action = rnd(9);
    SCOPED_TRACE(testing::Message() << "step " << step << " action " << action);
    const int before = doc->GetCurrentChangeId();
    switch (action) {
    case 0: {
      ASSERT_TRUE(frame->ExecuteCommand(OwnerNeutral + unsigned(rnd(9))));
      ASSERT_TRUE(frame->ExecuteCommand(palettes[rnd(int(std::size(palettes)))]));
      view->GetToolkitWnd()->GetObjectPalette()->OnLButtonDown(MK_LBUTTON, CPoint(5 + 66 * rnd(3), 5 + 66 * rnd(3)));
      const CPoint t = tile();
      Edit().OnMouseMove(MK_LBUTTON, PointOf(t.x, t.y));
      Edit().OnLButtonUp(0, PointOf(t.x, t.y));
      Edit().OnCaptureChanged();
      break;
    }
    case 1:
      ASSERT_TRUE(frame->ExecuteCommand(ObjectsAllTerrain));
      drag(objectTile(), tile(), rnd(2) ? MK_CONTROL : 0);
      break;
    case 2: {
      ASSERT_TRUE(frame->ExecuteCommand(ObjectsAllTerrain));
      const CPoint t = objectTile();
      drag(t, t, 0);
      const unsigned commands[] = {DeleteObject, ID_EDIT_CUT, ID_EDIT_PASTE};
      frame->ExecuteCommand(commands[rnd(3)]);
      break;
    }
    case 3:
    case 4: {
      ASSERT_TRUE(frame->ExecuteCommand(ObjectsAllTerrain));
      const CPoint t = objectTile();
      drag(t, t, 0);
      if (Edit().GetSelection() == 0)
        break;
      const bool ok = rnd(4) != 0;
      TModalScript::PushDialog([&poker, ok](CDialog& d) {
        poker.Try(d);
        d.PressButton(ok ? IDOK : IDCANCEL);
      });
      frame->ExecuteCommand(ObjectProperties);
      break;
    }
    case 5: {
      const bool ok = rnd(5) != 0;
      const int answer = rnd(2) ? IDYES : IDNO;
      TModalScript::PushDialog([&poker, ok, answer](CDialog& d) {
        poker.Try(d);
        TModalScript::PushMessageBox(answer);  // removing the underground asks first
        d.PressButton(ok ? IDOK : IDCANCEL);
      });
      frame->ExecuteCommand(MapSpecifications);
      break;
    }
    case 6:
    case 7:
      ASSERT_NO_FATAL_FAILURE(walk(true));
      break;
    default:
      ASSERT_NO_FATAL_FAILURE(walk(false));
      break;
    }
    TModalScript::Stop();
    TModalScript::Start([](const std::string&) {});
    if (action < 6)
      expectKnown(doc->GetCurrentChangeId() == before ? "a change without an undo step" : "edit");
    const TGameMap& map = *doc->GetMap();
    const TGameMap back = MapFromBytes(MapBytes(map), map.GetFormat());
    EXPECT_TRUE(MapBytes(back) == MapBytes(AsReadBack(map))) << "read back";
    EXPECT_EQ(Bookkeeping(back), Bookkeeping(map));
    EXPECT_EQ(DanglingReferences(map), "");
    TMapValidationFunc(map).Validate();
    EXPECT_FALSE(doc->HasLiftedObject());
    const int selected = Edit().GetSelection();
    EXPECT_TRUE(selected == 0 || map.FindObject(view->GetLevel() != 0, selected));
  }
  while (doc->CanUndo() && !HasFailure())
    ASSERT_NO_FATAL_FAILURE(walk(true));
  while (doc->CanRedo() && !HasFailure())
    ASSERT_NO_FATAL_FAILURE(walk(false));
}

// Seeded sessions (see TrySession) on generated maps of each format.
TEST_F(MapViewWindowsTest, SessionsOnGeneratedMapsKeepTheirCountsAndReferences) {
  TModalScript::Stop();
  TModalScript::Start([](const std::string&) {});
  const auto rnd = SessionPicker();
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    sessionSeed = 1000u + unsigned(format);
    static std::uint32_t clock = 0;
    clock = sessionSeed;
    set_generator_clock([] { return clock; });
    TNewMapParameters parameters(format, 0, true);
    parameters.randomOptions = std::make_unique<TRandomMapOptions>(TRandomMapOptions{2, 0, 1, 0, 0, 0});
    doc->SetNewMapParameters(parameters);
    const bool made = doc->OnNewDocument();
    set_generator_clock(nullptr);
    ASSERT_TRUE(made);
    ASSERT_NE(doc->GetMap()->GetLevel(0).GetFirstObject(), 0);
    ASSERT_NO_FATAL_FAILURE(TrySession(rnd, 40));
  }
}

// Seeded sessions (see TrySession) on a map of each format that a map maker filled over
// weeks and saved: towns with events, spells and a visiting hero, customised heroes and a
// prisoner, seer's huts and a quest guard whose quests name heroes and monsters, random
// dwellings linked to a random town, main towns, conditions naming objects, teams,
// rumours, timed events and changed lists, opened from the file.
TEST_F(MapViewWindowsTest, SessionsOnMapsFullOfQuestsLinksAndConditionsKeepTheirReferences) {
  TModalScript::Stop();
  TModalScript::Start([](const std::string&) {});
  const auto rnd = SessionPicker();
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    sessionSeed = 2000u + unsigned(format);
    ASSERT_NO_FATAL_FAILURE(NewMap(format, true));
    PaintGrass(36);
    PaintGrass(36, 1);
    TGameMap& map = *doc->GetMap();
    // Objects of a kind on a grid of free places, surface first.
    int slot = 0;
    auto place = [&]<class C>(int owner, int count) {
      std::vector<TObjectKey> keys;
      for (int k = 0; k < count; ++k)
        TakeCatalogueObject<C>(map, owner, [&](TGameMap::TObjectPtr& object) {
          for (; slot < 72; ++slot)
            try {
              const bool underground = slot >= 36;
              const int x = 4 + slot % 6 * 5, y = 4 + slot % 36 / 6 * 5;
              keys.push_back({underground, map.AddObject(underground, std::move(object), x, y).index});
              ++slot;
              return true;
            } catch (const TPlaceObjectFailure&) {
            }
          return false;
        });
      return keys;
    };
    const std::vector<TObjectKey> towns = place.operator()<TTown>(0, 2), randomTowns = place.operator()<TTown>(1, 1);
    const std::vector<TObjectKey> heroes = place.operator()<TNonRandomHero>(1, 3);
    const std::vector<TObjectKey> monsters = place.operator()<TMonster>(-1, 2);
    const std::vector<TObjectKey> huts = place.operator()<TSeersHut>(-1, 3);
    const std::vector<TObjectKey> dwellings = place.operator()<TAbstractRandomlyAlignedGenerator>(-1, 2);
    place.operator()<TPrison>(-1, 1);
    ASSERT_EQ(towns.size(), 2u);
    ASSERT_EQ(heroes.size(), 3u);
    ASSERT_EQ(monsters.size(), 2u);
    ASSERT_EQ(huts.size(), 3u);
    auto identifier = [&](const TObjectKey& key) {
      return dynamic_cast<const TLinkableObject*>(map.FindObject(key))->GetIdentifier();
    };
    // Quests and rewards the format holds.
    for (std::size_t i = 0; i < huts.size(); ++i) {
      if (format == 0) {
        map.SetQuest(huts[i], std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{7 + int(i)}));
      } else {
        if (i == 2)
          map.SetQuest(huts[i], std::make_unique<TQuestBringResources>());
        else if (i == 1)
          map.SetQuest(huts[i], std::make_unique<TQuestDefeatMonster>(identifier(monsters[1])));
        else
          map.SetQuest(huts[i], std::make_unique<TQuestDefeatHero>(identifier(heroes[2])));
        auto& location = dynamic_cast<TQuestLocation&>(*map.GetMutableObject(huts[i].underground, huts[i].index));
        location.SetDeadline(30 + int(i));
        location.SetMessage(0, "Bring it\nhere");
      }
      if (auto* hut = dynamic_cast<TSeersHut*>(map.GetMutableObject(huts[i].underground, huts[i].index)))
        hut->SetReward(std::make_unique<TSeersHut::TRewardCreature>(TArmyStack{3, 12}));
    }
    // Towns: a name, events with resources and creatures, a visiting hero.
    for (const TObjectKey& key : towns) {
      auto& town = dynamic_cast<TTown&>(*map.GetMutableObject(key.underground, key.index));
      town.SetName("Holdfast");
      town.SetFlag(TownCustomName, true);
      TTownEvent event;
      event.name = "Harvest";
      event.message = "The fields\ngave";
      event.resources[6] = 500;
      event.creatures[1] = 8;
      event.buildings.set(3);
      event.SetFirstDay(7);
      event.SetRepeatInterval(7);
      town.SetEvents({event, event});
    }
    TakeCatalogueObject<TNonRandomHero>(map, 0, [&](TGameMap::TObjectPtr& object) {
      map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(object.release())), towns[0].underground,
                        towns[0].index);
      return true;
    });
    // A customised hero.
    auto& hero = dynamic_cast<THero&>(*map.GetMutableObject(heroes[0].underground, heroes[0].index));
    hero.SetName("Wanderer");
    hero.SetSecondarySkills({{2, 3}});
    TArmy army;
    army.SetStack(0, 5, 20);
    hero.SetArmy(army);
    hero.SetCustomFlags(CustomName | CustomSecondarySkills | CustomArmy);
    if (format > 0) {  // the oldest format has no biographies
      hero.SetBiography("Came from\nthe north");
      hero.SetCustom(CustomBiography, true);
    }
    for (const TObjectKey& dwelling : dwellings)
      if (!randomTowns.empty() && map.FindObject(randomTowns[0])->GetObjectClass() == 77)
        map.LinkGeneratorToTown(dwelling, randomTowns[0]);
    TMapPlayers players = map.GetPlayers();
    players[0].SetMainTown(towns[1]);
    players[0].SetMainTownOption(true);
    map.SetPlayers(players);
    TMapTeams teams;
    teams.teamsOn = true;
    teams.teamCount = 2;
    teams.team = {0, 1, 0, 1, 0, 1, 0, 1};
    map.SetTeams(teams);
    map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(true, false, heroes[1]));
    map.SetLossCondition(std::make_unique<TLCLoseTown>(towns[0]));
    map.SetRumors({{"Old road", "Nobody\nwalks it"}, {"Well", "Is dry"}});
    TTimedEvent gift;
    gift.name = "Gift";
    gift.message = "Gold";
    gift.resources[6] = 1000;
    gift.SetFirstDay(3);
    map.SetTimedEvents({gift});
    TAllowedSpells spells = map.GetAllowedSpells();
    spells.reset(9);
    map.SetAllowedSpells(spells);
    TAllowedHeroes allowed = map.GetAllowedHeroes();
    allowed.reset(30);
    map.SetAllowedHeroes(allowed);
    // Written and opened as a file of that format.
    const std::string path = temp.File("rich.ztm");
    ASSERT_TRUE(doc->OnSaveDocument(path)) << testing::PrintToString(SeenBoxTexts());
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_EQ(DanglingReferences(*doc->GetMap()), "");
    ASSERT_NE(doc->GetMap()->GetVictoryCondition(), nullptr);
    ASSERT_NO_FATAL_FAILURE(TrySession(rnd, 30));
  }
}

// The editor of an object of every kind, opened by a double click on the selected object
// and tried at random until OK changes something: Cancel of the same tries changes
// nothing, the change is one undo step, Undo gives back the bytes from before and Redo
// the changed ones.
TEST_F(MapViewWindowsTest, EveryKindsEditorChangeUndoesAndRedoesToTheExactBytes) {
  TModalScript::Stop();
  TModalScript::Start([](const std::string&) {});
  sessionSeed = 3000u;
  TDialogPoker poker(SessionPicker());
  ASSERT_NO_FATAL_FAILURE(NewMap(2, false));
  PaintGrass(36);
  const std::vector<int> placed = PlaceOneOfEachKind([](TGameObject&) {});
  ASSERT_GE(placed.size(), 20u);
  ASSERT_TRUE(frame->ExecuteCommand(ObjectsAllTerrain));
  auto open = [&](int index, int button) {
    Edit().SetSelectMode();
    Edit().SetSelection(index);
    TModalScript::PushDialog([&poker, button](CDialog& d) {
      poker.Try(d);
      d.PressButton(button);
    });
    Edit().OnLButtonDblClk(MK_LBUTTON, CPoint(1, 1));
    EXPECT_EQ(TModalScript::Pending(), 0u) << "an editor opened";
    TModalScript::Stop();
    TModalScript::Start([](const std::string&) {});
  };
  std::set<std::string> changedKinds;
  for (int index : placed) {
    const TGameObject* object = doc->GetMap()->FindObject(false, index);
    ASSERT_NE(object, nullptr);
    const std::string kind = typeid(*object).name();
    SCOPED_TRACE(kind);
    for (int tries = 0; tries < 12 && !changedKinds.count(kind) && !HasFailure(); ++tries) {
      const std::string before = MapBytes(*doc->GetMap());
      const int id = doc->GetCurrentChangeId();
      const std::size_t steps = doc->GetUndoCount();
      open(index, IDCANCEL);
      ASSERT_TRUE(MapBytes(*doc->GetMap()) == before) << "Cancel changed the map";
      ASSERT_EQ(doc->GetCurrentChangeId(), id);
      open(index, IDOK);
      const std::string after = MapBytes(*doc->GetMap());
      if (doc->GetCurrentChangeId() == id) {
        ASSERT_TRUE(after == before) << "a change without an undo step";
        continue;
      }
      ASSERT_EQ(doc->GetUndoCount(), steps + 1);
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_UNDO));
      ASSERT_TRUE(MapBytes(*doc->GetMap()) == before) << "Undo";
      ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_REDO));
      ASSERT_TRUE(MapBytes(*doc->GetMap()) == after) << "Redo";
      ASSERT_EQ(DanglingReferences(*doc->GetMap()), "");
      changedKinds.insert(kind);
    }
  }
  EXPECT_GE(changedKinds.size(), 16u) << testing::PrintToString(changedKinds);
}
