// The mini map's geometry and clicks, the rulers' marks and the object palette's
// cells, help ids and clicks on unavailable types.
#include "EditorDemoData.h"
#include "EditorTest.h"

#include "Editor/MapDrawing.h"
#include "Editor/MiniMapWnd.h"
#include "Editor/ObjectPaletteWnd.h"
#include "Editor/TileRuler.h"
#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"
#include "model/Generator.h"
#include "model/HeroTables.h"
#include "model/MapObjects.h"
#include "model/TownTraits.h"
#include "model/ObjectType.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

namespace {

class TOriginRecorder : public TMapViewingWnd::TController {
public:
  std::vector<CPoint> origins;
  void OnOriginChanged(TMapViewingWnd*, CPoint p) override { origins.push_back(p); }
};

class TPaletteRecorder : public TObjectPaletteWndClient {
public:
  bool answer = false;
  std::vector<const TObjectType*> chosen;
  bool IsObjectTypeAvailable(TObjectPaletteWnd*, const TObjectType&) override { return answer; }
  void OnObjectTypeChosen(TObjectPaletteWnd*, const TObjectType& type) override { chosen.push_back(&type); }
};

TObjectType TypeOf(int objectClass, int subclass, int group, unsigned editorTerrains) {
  TObjectType type;
  type.SetObjectClass(objectClass);
  type.SetObjectSubclass(subclass);
  type.SetGroup(group);
  type.SetEditorTerrains(editorTerrains);
  return type;
}

} // namespace

using MiniMapPaletteTest = TEditorTest;

TEST_F(MiniMapPaletteTest, MiniMapCellsSplitThePictureByMapSize) {
  struct TCase {
    int size;
    std::vector<int> widths;  // of the first tiles
  };
  const TCase cases[] = {{36, {4, 4, 4}}, {72, {2, 2, 2}}, {108, {1, 1, 2, 1, 1, 2}}, {144, {1, 1, 1}}};
  for (const TCase& c : cases) {
    for (std::size_t x = 0; x < c.widths.size(); ++x) {
      const int tile = static_cast<int>(x);
      EXPECT_EQ(TMiniMapWnd::TileStart(tile + 1, c.size) - TMiniMapWnd::TileStart(tile, c.size), c.widths[x])
          << c.size << " tile " << x;
    }
    EXPECT_EQ(TMiniMapWnd::TileStart(c.size, c.size), TMiniMapWnd::PictureWidth);
    EXPECT_EQ(TMiniMapWnd::TileOfPixel(TMiniMapWnd::PictureWidth - 1, c.size), c.size - 1);
    // A partial repaint redraws the tiles of its pixels; each pixel must name the cell it lies in.
    for (int pixel = 0; pixel < TMiniMapWnd::PictureWidth; ++pixel) {
      const int tile = TMiniMapWnd::TileOfPixel(pixel, c.size);
      EXPECT_TRUE(TMiniMapWnd::TileStart(tile, c.size) <= pixel && pixel < TMiniMapWnd::TileStart(tile + 1, c.size))
          << c.size << " pixel " << pixel << " tile " << tile;
    }
  }
}

TEST_F(MiniMapPaletteTest, MiniMapClickCentresTheViewAsFarAsTheMapAllows) {
  TGameMap map(nullptr, 2, 1, false);  // 72 tiles
  TOriginRecorder recorder;
  TMiniMapWnd mini(nullptr, &recorder, &map, nullptr, 0);
  mini.SetViewExtent(CSize(20, 10));
  mini.OnLButtonDown(MK_LBUTTON, CPoint(72, 72));  // the middle: tile 36
  ASSERT_EQ(recorder.origins.size(), 1u);
  EXPECT_EQ(recorder.origins[0], CPoint(26, 31));
  mini.SetViewOrigin(recorder.origins[0]);
  mini.OnMouseMove(MK_LBUTTON, CPoint(143, 0));  // near the top-right corner
  ASSERT_EQ(recorder.origins.size(), 2u);
  EXPECT_EQ(recorder.origins[1], CPoint(72 - 20, 0));
  mini.OnLButtonUp(0, CPoint(143, 0));
  mini.OnMouseMove(0, CPoint(0, 0));
  EXPECT_EQ(recorder.origins.size(), 2u) << "no tracking without the button";

  // The picture shows each tile's colour; the frame's corner is inverted.
  mini.SetViewOrigin(CPoint(26, 31));
  mini.DrawPicture(CRect(0, 0, 144, 144));
  EXPECT_EQ(mini.GetPicture().GetRow(80)[80], MiniMapColour(map, 0, 40, 40));
  EXPECT_EQ(mini.GetPicture().GetRow(62)[52], MiniMapColour(map, 0, 26, 31) ^ 0x7fff);

  // On a 108-tile map cells are one or two pixels wide: a click centres on the tile
  // whose cell holds the pixel, as the picture is drawn.
  TGameMap large(nullptr, 2, 2, false);
  TMiniMapWnd largeMini(nullptr, &recorder, &large, nullptr, 0);
  largeMini.SetViewExtent(CSize(20, 10));
  largeMini.OnLButtonDown(MK_LBUTTON, CPoint(29, 29));  // tile 22's only pixel
  largeMini.OnLButtonUp(0, CPoint(29, 29));
  ASSERT_EQ(recorder.origins.size(), 3u);
  EXPECT_EQ(recorder.origins[2], CPoint(22 - 10, 22 - 5));
}

TEST_F(MiniMapPaletteTest, RulerMarksClampToTheMapAndResetWithTheSize) {
  TTileHRuler ruler(nullptr, 72, 0);
  EXPECT_GT(ruler.GetThickness(), 0);
  EXPECT_EQ(ruler.GetCursorTile(), 72) << "no mark at first";
  ruler.SetCursorTile(10);
  EXPECT_EQ(ruler.GetCursorLabel(), "10");
  ruler.SetCursorTile(500);
  EXPECT_EQ(ruler.GetCursorTile(), 72);
  EXPECT_EQ(ruler.GetCursorLabel(), "");
  ruler.SetCursorTile(7);
  ruler.SetOrigin(5);
  // The label box is at least a tile wide and centred on the tile.
  ruler.SetZoom(2);
  int start = 0, end = 0;
  ruler.GetLabelBox(start, end);
  EXPECT_GE(end - start, 8);
  EXPECT_NEAR((start + end) / 2.0, (7 - 5) * 8 + 4, 1.0);
  ruler.SetMapSize(36);
  EXPECT_EQ(ruler.GetCursorTile(), 36);
  EXPECT_EQ(ruler.GetOrigin(), 0);
}

// Both rulers show tile t's number in t's cell whatever the origin (a cell's picture
// follows its number), end each cell with a line, and mark the cursor's tile in the
// same way at every origin.
TEST_F(MiniMapPaletteTest, RulerNumbersFollowTheOriginAndTheMarkItsTile) {
  CWnd parent;
  ASSERT_TRUE(parent.CreatePopup("rulers", CRect(0, 0, 800, 600)));
  const QColor text = QApplication::palette().color(QPalette::Text);
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TTileRuler ruler(&parent, 72, 0, vertical);
    ruler.MoveTo(0, 0, 8 * 32);
    const int t = ruler.GetThickness();
    auto cell = [&](int k) {
      const QImage all = ruler.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      return vertical ? all.copy(0, k * 32, t, 32) : all.copy(k * 32, 0, 32, t);
    };
    ruler.SetOrigin(10);
    const QImage eleven = cell(1), twelve = cell(2);
    ASSERT_FALSE(eleven.isNull());
    EXPECT_NE(eleven, twelve);
    EXPECT_EQ(vertical ? eleven.pixelColor(t / 2, 31) : eleven.pixelColor(31, t / 2), text) << "the cell's last pixel";
    ruler.SetOrigin(11);
    EXPECT_EQ(cell(0), eleven);
    EXPECT_EQ(cell(1), twelve);
    // The mark: the same picture wherever the origin puts tile 12.
    ruler.SetCursorTile(12);
    const QImage marked = cell(1);
    EXPECT_NE(marked, twelve);
    ruler.SetOrigin(9);
    EXPECT_EQ(cell(3), marked);
    EXPECT_EQ(cell(2), eleven) << "the mark is on its own tile only";
  }
}

TEST_F(MiniMapPaletteTest, PaletteSortsTypesAndStillOffersUnavailableOnes) {
  const TObjectTypeList saved = EditorObjectTypes;
  EditorObjectTypes.clear();
  EditorObjectTypes.push_back(TypeOf(10, 0, 0, 0x004));  // grass only
  EditorObjectTypes.push_back(TypeOf(11, 0, 0, 0x007));  // three terrains
  EditorObjectTypes.push_back(TypeOf(12, 0, 0, 0x00f));  // four: all-terrain
  EditorObjectTypes.push_back(TypeOf(98, 1, 1, 0x3ff));  // towns
  EditorObjectTypes.push_back(TypeOf(5, 3, 5, 0x3ff));   // treasures
  {
    TPaletteRecorder client;
    TObjectPaletteWnd palette(nullptr, &client);
    EXPECT_EQ(palette.GetTypes(2).size(), 2u);
    EXPECT_EQ(palette.GetTypes(0).size(), 1u);
    EXPECT_EQ(palette.GetTypes(9).size(), 1u);
    EXPECT_EQ(palette.GetTypes(10).size(), 1u);
    EXPECT_EQ(palette.GetTypes(14).size(), 1u);
    EXPECT_TRUE(palette.GetTypes(8).empty());

    palette.SetCategory(2);
    EXPECT_FALSE(palette.IsCellAvailable(0));
    palette.OnLButtonDown(0, CPoint(TObjectPaletteWnd::CellWidth + 3, 3));
    ASSERT_EQ(client.chosen.size(), 1u) << "a greyed cell still starts the attempt";
    EXPECT_EQ(client.chosen[0]->GetObjectClass(), 11);
    palette.OnLButtonDown(0, CPoint(2 * TObjectPaletteWnd::CellWidth + 3, 3));
    EXPECT_EQ(client.chosen.size(), 1u) << "no type there";
    client.answer = true;
    palette.IdleUpdate();
    EXPECT_TRUE(palette.IsCellAvailable(0));

    // A right click on a cell shows the help of its type, elsewhere nothing.
    std::vector<unsigned> shown;
    SetObjectTypeHelpHandler([&shown](unsigned id) { shown.push_back(id); });
    palette.OnRButtonDown(0, CPoint(TObjectPaletteWnd::CellWidth + 3, 3));
    palette.OnRButtonDown(0, CPoint(2 * TObjectPaletteWnd::CellWidth + 3, 3));
    EXPECT_EQ(shown, std::vector<unsigned>{196608 + 11});

    // An empty category offers nothing.
    palette.SetCategory(8);
    palette.OnLButtonDown(0, CPoint(3, 3));
    palette.OnRButtonDown(0, CPoint(3, 3));
    SetObjectTypeHelpHandler(nullptr);
    EXPECT_EQ(client.chosen.size(), 1u);
    EXPECT_EQ(shown.size(), 1u);
  }
  EditorObjectTypes = saved;
}

// A palette cell's tool tip names its type by the table of its class; a subtype
// beyond that table, or a class without one, is named by its class.
TEST_F(MiniMapPaletteTest, PaletteNamesTakeTheClassNameBeyondTheirTable) {
  const auto savedClasses = ObjectClassTraits;
  const auto savedArtifacts = ArtifactTraits;
  const auto savedCreatures = CreatureTraits;
  ObjectClassTraits[5].name = "Artifact";
  ObjectClassTraits[54].name = "Monster";
  ObjectClassTraits[42].name = "Lighthouse";
  ArtifactTraits[3].name = "Third artifact";
  CreatureTraits[7].singular = "Seventh creature";
  struct TCase {
    int objectClass, subclass;
    const char* name;
  };
  const TCase cases[] = {{5, 3, "Third artifact"}, {5, ArtifactCount, "Artifact"}, {5, -1, "Artifact"},
                         {54, 7, "Seventh creature"}, {54, CreatureCount, "Monster"}, {42, 3, "Lighthouse"}};
  for (const TCase& c : cases)
    EXPECT_EQ(ObjectTypePaletteName(TypeOf(c.objectClass, c.subclass, 0, 0)), c.name)
        << c.objectClass << " " << c.subclass;
  ObjectClassTraits = savedClasses;
  ArtifactTraits = savedArtifacts;
  CreatureTraits = savedCreatures;
}

// A palette cell's tip names the type by the table of its kind: classes 219 and 220
// share the tables of 33 and 53, and every other class takes its class name.
using PaletteNamesTest = TDemoDataTest;

TEST_F(PaletteNamesTest, EveryKindOfTypeIsNamedByItsOwnTable) {
  const struct TCase {
    int objectClass, subclass;
    std::string name;
  } cases[] = {
      {5, 7, ArtifactTraits[7].name},
      {16, 6, CreatureBankNames[6]},
      {17, 79, OneCreatureGeneratorInfos[79].name},
      {20, 1, FourCreatureGeneratorInfos[1].name},
      {33, 1, GarrisonNames[1]},
      {219, 0, GarrisonNames[0]},
      {34, 15, HeroClassTraits[15].name},
      {53, 7, MineNames[7]},
      {220, 0, MineNames[0]},
      {54, 144, CreatureTraits[144].singular},
      {79, 6, ResourceTypeNames[6]},
      {98, 8, TownTypeTraitsTable()[8].name},
      {217, 6, GeneratorLevelNames[6]},
      {218, 8, GeneratorAlignmentNames[8]},
      {70, 3, GetObjectClassName(70)},
      {214, 0, GetObjectClassName(214)},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.name.empty()) << c.objectClass << ": the demo data names every entry";
    EXPECT_EQ(ObjectTypePaletteName(TypeOf(c.objectClass, c.subclass, 0, 0)), c.name) << c.objectClass;
  }
}

TEST_F(MiniMapPaletteTest, HelpIdsByClassAndSubtype) {
  ResetObjectClassTraits();
  struct TCase {
    int objectClass, subclass;
    unsigned id;
  };
  const TCase cases[] = {{5, 7, 197632 + 7},     {16, 1, 198656 + 1},     {17, 2, 199168 + 2},
                         {20, 0, 199680},         {34, 5, 201216 + 5},     {53, 3, 201728 + 3},
                         {54, 100, 202240 + 100}, {98, 3, 203776 + 3},     {217, 4, 204288 + 4},
                         {218, 2, 204800 + 2},    {219, 1, 200704 + 1},    {42, 9, 196608 + 42}};
  for (const TCase& c : cases)
    EXPECT_EQ(ObjectTypeHelpId(TypeOf(c.objectClass, c.subclass, 0, 0)), c.id) << c.objectClass;
  unsigned shown = 0;
  SetObjectTypeHelpHandler([&shown](unsigned id) { shown = id; });
  ShowObjectTypeHelp(TypeOf(79, 4, 0, 0));
  EXPECT_EQ(shown, 203264u + 4);
  SetObjectTypeHelpHandler(nullptr);
}
