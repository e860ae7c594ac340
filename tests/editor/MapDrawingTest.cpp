// Map drawing: the tints, a small map with terrain, river, road and objects drawn
// against a golden picture and hand-checked pixels, exact redraw of any rectangle at
// every zoom, tag tint, passability marks, the edge of the map and colour cycling.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "CatalogueObjects.h"
#include "Editor/GUIGameObject.h"
#include "Editor/MapDrawing.h"
#include "Editor/MapValidation.h"
#include "Editor/MapPainting.h"
#include "Editor/ObjectPaletteWnd.h"
#include "Editor/TileTagLayer.h"
#include "EditorDemoData.h"
#include "EditorTest.h"
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/ResourceName.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/Random.h"
#include "foundation/gdi/DIBSection.h"
#include "foundation/gdi/MemoryDC.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/MapColors.h"
#include "foundation/tables/ObjectSpriteNames.h"
#include "foundation/tables/TileSprites.h"
#include "model/ObjectType.h"

namespace {

TEST(DibTintTest, FillAndBlendsClipAndMixPerChannel) {
  T16bppDIBSection dib(4, 3);
  dib.FillRect(-2, -2, 100, 100, PackColor555(248, 0, 80));
  EXPECT_EQ(dib.GetRow(2)[3], PackColor555(248, 0, 80));
  struct TCase {
    unsigned short pixel, colour, mean, quarter;
  };
  const TCase cases[] = {
    {PackColor555(248, 0, 0), PackColor555(0, 0, 248), PackColor555(120, 0, 120), 0x5807},
    {0x7fff, 0x0000, 0x3def, 0x5ad7},
    {0x0000, 0x7fff, 0x3def, 0x1ce7},
    {0x1234, 0x1234, 0x1234 & 0x7bdf, 0x1234 & 0x7bdf},
  };
  for (const TCase& c : cases) {
    dib.FillRect(0, 0, 4, 3, c.pixel);
    dib.BlendRect50(1, 1, 1, 1, c.colour);
    dib.BlendRect25(2, 1, 5, 5, c.colour);
    EXPECT_EQ(dib.GetRow(1)[1], c.mean) << std::hex << c.pixel << " " << c.colour;
    EXPECT_EQ(dib.GetRow(1)[2], c.quarter) << std::hex << c.pixel << " " << c.colour;
    EXPECT_EQ(dib.GetRow(0)[1], c.pixel) << "outside the rectangle";
  }
  dib.FillRect(1, 1, 0, 5, 0);  // empty: nothing
  EXPECT_EQ(dib.GetRow(1)[1], cases[3].mean);
}

class MapDrawingTest : public TDemoDataTest {
protected:
  static constexpr int Tiles = 6;
  TGameMap map{nullptr, 2, 0, false};

  void SetUp() override {
    TDemoDataTest::SetUp();
    TMapLevel& level = map.GetMutableLevel(0);
    for (int y = 0; y < level.GetSize(); ++y)
      for (int x = 0; x < level.GetSize(); ++x) {
        TMapTile& tile = level.GetMutableTile(x, y);
        tile.SetTerrain(2);
        tile.SetTerrainFrame((x * 7 + y * 3) % 20);
        tile.SetMirrored(0, x % 2 == 1);
      }
    level.GetMutableTile(0, 5).SetTerrain(8);
    level.GetMutableTile(1, 5).SetTerrain(8);
    for (int x = 0; x < 4; ++x) {
      level.GetMutableTile(x, 0).SetRiverType(1);
      level.GetMutableTile(x, 0).SetRiverFrame(1);
    }
    for (int y = 0; y < Tiles; ++y) {
      level.GetMutableTile(0, y).SetRoadType(2);
      level.GetMutableTile(0, y).SetRoadFrame(2);
    }
    Place<TGUITown>(5, 4, -1);
    Place<TGUIStandardSpecializedObject<TSign>>(3, 3, 0);
    Place<TGUIOwnableSpecializedObject<TMine>>(4, 1, -1);
  }

  void TearDown() override {
    if (shaped) {
      SetObjectShapeSource(nullptr);
      ResetDefNameTable();
      LoadEditorObjectTypes();
    }
    TDemoDataTest::TearDown();
  }

  // Starts again on an empty grass map with types that carry their sprites' shapes,
  // so that objects stand on (and block) tiles.
  void UseShapedTypes() {
    shaped = true;
    ResetDefNameTable();
    UseArchiveObjectShapes();
    LoadEditorObjectTypes();
    map = TGameMap(nullptr, 2, 0, false);
    TMapLevel& level = map.GetMutableLevel(0);
    for (int y = 0; y < level.GetSize(); ++y)
      for (int x = 0; x < level.GetSize(); ++x)
        level.GetMutableTile(x, y).SetTerrain(2);
  }
  bool shaped = false;

  template <class C>
  int Place(int x, int y, int owner) {
    int index = 0;
    const bool placed = TakeCatalogueObject<C>(map, owner, [&](TGameMap::TObjectPtr& object) {
      try {
        index = map.InsertObject(false, std::move(object), x, y);
        return true;
      } catch (const std::exception&) {
        return false;
      }
    });
    if (!placed)
      ADD_FAILURE() << "cannot place a " << typeid(C).name();
    return index;
  }

  // Draws rect of the map into the surface through a memory context clipped to it.
  void Draw(T16bppDIBSection& dib, const CRect& rect, TMapDrawParams params) {
    params.map = &map;
    TMemoryDC dc;
    ASSERT_NE(dc.SelectObject(&dib), nullptr);
    dc.SelectClipRect(&rect);
    DrawMapRect(dc, dib, rect, params);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }

  std::unique_ptr<T16bppDIBSection> Drawn(int zoom, TMapDrawParams params = {}) {
    const int side = Tiles * (32 >> zoom);
    auto dib = std::make_unique<T16bppDIBSection>(side, side);
    dib->FillRect(0, 0, side, side, 0x1234);
    params.zoom = zoom;
    Draw(*dib, CRect(0, 0, side, side), params);
    return dib;
  }

  static unsigned short At(const T16bppDIBSection& dib, int x, int y) { return dib.GetRow(y)[x]; }
};

QImage ToImage(const T16bppDIBSection& dib) {
  QImage image(dib.GetWidth(), dib.GetHeight(), QImage::Format_RGB555);
  for (int y = 0; y < dib.GetHeight(); ++y)
    std::memcpy(image.scanLine(y), dib.GetRow(y), std::size_t(dib.GetWidth()) * 2);
  return image;
}

TEST_F(MapDrawingTest, SmallMapMatchesTheGoldenPictureAndHandCheckedPixels) {
  TMapDrawParams params;
  params.showGrid = true;
  auto dib = Drawn(0, params);
  const QImage image = ToImage(*dib);
  const QString golden = QV_TEST_DATA_DIR "/map_drawing_zoom0.png";
  if (std::getenv("QV_UPDATE_GOLDEN"))
    image.save(golden);
  QImage expected(golden);
  ASSERT_FALSE(expected.isNull()) << "golden picture missing";
  EXPECT_TRUE(expected.convertToFormat(QImage::Format_RGB555) == image) << "drawing differs from the golden picture";

  // Grid: every tile has a black border of its own.
  for (int p : {0, 31, 32, 63, 191})
    EXPECT_EQ(At(*dib, p, 10), 0) << p;
  EXPECT_EQ(At(*dib, 10, 32), 0);
  EXPECT_NE(At(*dib, 10, 33), 0);

}

TEST_F(MapDrawingTest, AnyRectangleRedrawsExactlyAtEveryZoom) {
  for (int zoom : {0, 1, 2}) {
    SCOPED_TRACE(zoom);
    TMapDrawParams params;
    params.showGrid = true;
    params.showPassability = true;
    params.zoom = zoom;
    auto whole = Drawn(zoom, params);
    const int side = whole->GetWidth();
    T16bppDIBSection pieces(side, side);
    pieces.FillRect(0, 0, side, side, 0x1234);
    // Cuts through tiles, so roads from the row above and objects from the next
    // tiles must show their parts.
    const int cut = side / 2 + 3;
    for (const CRect& r : {CRect(0, 0, cut, cut), CRect(cut, 0, side, cut), CRect(0, cut, cut, side),
                           CRect(cut, cut, side, side)})
      Draw(pieces, r, params);
    int differing = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        differing += At(*whole, x, y) != At(pieces, x, y);
    EXPECT_EQ(differing, 0);
  }
}

// A map file may name a def the archives lack: that object is drawn as nothing,
// the rest of the map as before, and its sprite is asked for once, not at every paint.
TEST_F(MapDrawingTest, ObjectWithoutItsPictureIsDrawnAsNothing) {
  std::vector<std::unique_ptr<T16bppDIBSection>> before;
  for (int zoom : {0, 1, 2})
    before.push_back(Drawn(zoom));
  const TMapLevel& level = map.GetLevel(0);
  TObjectType type = level.GetObject(level.GetNextObject(level.GetFirstObject()))->GetObjectType();
  ASSERT_TRUE(type.GetObjectClass() == 59 || type.GetObjectClass() == 91) << "the sign";
  // One covered tile, the anchor (bit 47 of the mask).
  SetObjectShapeSource([](const std::string&, std::string& bytes) {
    bytes = std::string("\x01\x01\0\0\0\0\0\x80\0\0\0\0\0\0", 14);
    return true;
  });
  type.SetDefName("nosuch.def");
  SetObjectShapeSource(nullptr);
  ASSERT_TRUE(type.IsCoveredAt(0, 0));
  ASSERT_NE(map.InsertObject(false, map.CreateObject(type, -1), 2, 3), 0);
  int boxes = 0;
  const auto previous = ResourceManager::SetMissingResourceHook([&boxes](const std::string&, const std::string&) { ++boxes; });
  for (int zoom : {0, 1, 2}) {
    SCOPED_TRACE(zoom);
    std::unique_ptr<T16bppDIBSection> after;
    ASSERT_NO_THROW(after = Drawn(zoom));
    const T16bppDIBSection& old = *before[std::size_t(zoom)];
    EXPECT_EQ(std::memcmp(old.GetPixels(), after->GetPixels(), std::size_t(old.GetRowLength() * old.GetHeight())), 0);
  }
  ResourceManager::SetMissingResourceHook(previous);
  EXPECT_EQ(boxes, 2) << "the library's box (shown twice for one failed load), once for every paint after";
}

// The town and flag pictures have names of their own, not an object's def: when the
// data files lack them the town and the hero's flag are drawn as nothing, and each
// picture is asked for once, not at every paint.
TEST_F(MapDrawingTest, TownAndFlagWithoutTheirPicturesAreAskedForOnce) {
  UseShapedTypes();
  const int town = Place<TGUITown>(5, 5, 0);
  ASSERT_NE(town, 0);
  const int hero = Place<TGUIRandomHero>(1, 5, 0);
  ASSERT_NE(hero, 0);

  // A copy of the demo data whose sprite archives name none of those pictures: the
  // last letter of each such entry's name moves on by one, which keeps the order.
  ReleaseObjectSpriteCaches();
  ReleaseTileSprites();
  ResourceManager::CloseArchives();
  const std::filesystem::path data = temp.Path() / "Data";
  std::filesystem::copy(QV_BIN_DIR "/Data", data, std::filesystem::copy_options::recursive);
  std::vector<std::string> hidden(FlagSpriteNames.begin(), FlagSpriteNames.end());
  for (const auto& row : TownSpriteNames)
    hidden.insert(hidden.end(), row.begin(), row.end());
  int renamed = 0;
  for (const char* archive : ResourceManager::kSpriteArchiveNames) {
    std::fstream file(data / archive, std::ios::in | std::ios::out | std::ios::binary);
    char head[12];
    ASSERT_TRUE(file.read(head, sizeof head));
    const std::uint32_t count = std::uint8_t(head[8]) | std::uint8_t(head[9]) << 8 | std::uint8_t(head[10]) << 16;
    for (std::uint32_t i = 0; i < count; ++i) {
      char name[17] = {};
      const std::streamoff at = 92 + 32 * std::streamoff(i);
      file.seekg(at);
      ASSERT_TRUE(file.read(name, 16));
      if (std::none_of(hidden.begin(), hidden.end(),
                       [&](const std::string& h) { return ResourceManager::CompareNames(h.c_str(), name) == 0; }))
        continue;
      ++name[std::strlen(name) - 1];
      file.seekp(at);
      ASSERT_TRUE(file.write(name, 16));
      ++renamed;
    }
  }
  ASSERT_EQ(renamed, int(hidden.size()));
  ResourceManager::SetDataDirectory((data.string() + "/").c_str());
  ASSERT_TRUE(ResourceManager::OpenArchives(true, true, nullptr));
  LoadTileSprites();

  int boxes = 0;
  const auto previous = ResourceManager::SetMissingResourceHook([&boxes](const std::string&, const std::string&) { ++boxes; });
  for (int round = 0; round < 2; ++round)
    for (int zoom : {0, 1, 2}) {
      SCOPED_TRACE(zoom);
      EXPECT_NO_THROW(Drawn(zoom));
    }
  const auto& level = map.GetLevel(0);
  for (int index : {town, hero}) {
    const auto* object = dynamic_cast<const TGUIGameObject*>(level.GetObject(index));
    ASSERT_NE(object, nullptr);
    // A picture that is missing throws for the editing window to catch.
    try {
      object->HitTest(0, 0, 0, 0);
    } catch (const TRuntimeError&) {
    }
  }
  ResourceManager::SetMissingResourceHook(previous);
  EXPECT_EQ(boxes, 4) << "the library's box twice for the town and twice for the flag, and not again";
}

// A tile that an object blocks shows that object's own mini-map colour: the owner's
// entry of the player colours for ownable objects (the first entry when unowned),
// the terrain's colours for the others.
TEST_F(MapDrawingTest, MiniMapTilesTakeTheBlockingObjectsMiniMapColour) {
  UseShapedTypes();
  const int placed[] = {
      Place<TGUITown>(8, 6, 0),
      Place<TGUIOwnableSpecializedObject<TMine>>(18, 6, 3),
      Place<TGUIOwnableSpecializedObject<TMine>>(28, 6, -1),
      Place<TGUIRandomHero>(8, 16, 7),
      Place<TGUIStandardSpecializedObject<TSign>>(18, 16, 0),
  };
  const TMapLevel& level = map.GetLevel(0);
  for (int index : placed) {
    ASSERT_NE(index, 0);
    const auto* object = dynamic_cast<const TGUIGameObject*>(level.GetObject(index));
    ASSERT_NE(object, nullptr);
    SCOPED_TRACE(testing::Message() << "class " << object->GetObjectClass());
    int ax = 0, ay = 0;
    ASSERT_TRUE(level.GetObjectPosition(index, ax, ay));
    int blocked = 0;
    for (int dy = 0; dy < TypeBlockHeight; ++dy)
      for (int dx = 0; dx < TypeBlockWidth; ++dx) {
        if (object->GetObjectType().IsPassableAt(dx, dy) || ax < dx || ay < dy)
          continue;
        ++blocked;
        const int x = ax - dx, y = ay - dy;
        EXPECT_EQ(MiniMapColour(map, 0, x, y), object->GetMiniMapColour(level.GetTile(x, y).GetTerrain()))
            << x << ", " << y;
      }
    EXPECT_GT(blocked, 0);
  }
  const auto* town = dynamic_cast<const TGUIGameObject*>(level.GetObject(placed[0]));
  EXPECT_EQ(town->GetMiniMapColour(2), PlayerColors[1]) << "player 0 is the entry after the colour of no owner";
}

// The passability view marks each tile after the first object of its list that marks
// it: its trigger cell yellow, else its blocked cell red (a quarter tint and an
// outline of the cell), one mark a tile; objects laid over each other make their
// triggers and blocked cells meet. Unmarked tiles stay as drawn.
TEST_F(MapDrawingTest, PassabilityMarksFollowTheFirstMarkingObjectOfEachTile) {
  UseShapedTypes();
  for (CPoint at : {CPoint(8, 6), CPoint(9, 6), CPoint(10, 7), CPoint(14, 8), CPoint(15, 8)}) {
    Place<TGUITown>(at.x, at.y, 0);
    Place<TGUIOwnableSpecializedObject<TMine>>(at.x, at.y, 1);
    Place<TGUIStandardSpecializedObject<TSign>>(at.x + 1, at.y, 0);
  }
  constexpr int Wide = 20, High = 12;
  const TMapLevel& level = map.GetLevel(0);
  auto draw = [&](bool passability) {
    auto dib = std::make_unique<T16bppDIBSection>(Wide * 32, High * 32);
    TMapDrawParams params;
    params.showPassability = passability;
    Draw(*dib, CRect(0, 0, Wide * 32, High * 32), params);
    return dib;
  };
  const auto plain = draw(false), marked = draw(true);
  const std::uint16_t yellow = PackColor555(255, 255, 0), red = PackColor555(255, 0, 0);
  int meetings = 0, marks = 0;
  for (int y = 0; y < High; ++y)
    for (int x = 0; x < Wide; ++x) {
      SCOPED_TRACE(testing::Message() << "tile " << x << "," << y);
      std::vector<std::uint16_t> candidates;
      for (int i = 0; i < level.GetObjectCountAt(x, y); ++i) {
        const int slot = level.GetObjectAt(x, y, i);
        int ax = 0, ay = 0;
        ASSERT_TRUE(level.GetObjectPosition(slot, ax, ay));
        const TObjectType& type = level.GetObject(slot)->GetObjectType();
        const int dx = ax - x, dy = ay - y;
        if (dx < 0 || dy < 0 || dx >= TypeBlockWidth || dy >= TypeBlockHeight)
          continue;
        if (type.IsTriggerAt(dx, dy))
          candidates.push_back(yellow);
        else if (!type.IsPassableAt(dx, dy))
          candidates.push_back(red);
      }
      meetings += candidates.size() > 1 &&
                  std::find(candidates.begin(), candidates.end(), candidates[0] == red ? yellow : red) != candidates.end();
      const int left = x * 32, top = y * 32;
      if (candidates.empty()) {
        for (int py = top; py < top + 32; ++py)
          ASSERT_EQ(std::memcmp(plain->GetRow(py) + left, marked->GetRow(py) + left, 32 * 2), 0) << "row " << py;
        continue;
      }
      ++marks;
      const std::uint16_t colour = candidates[0];
      for (CPoint edge : {CPoint(left, top + 9), CPoint(left + 31, top + 20), CPoint(left + 9, top), CPoint(left + 20, top + 31)})
        EXPECT_EQ(At(*marked, edge.x, edge.y), colour) << "outline at " << edge.x << "," << edge.y;
      T16bppDIBSection tinted(1, 1);
      tinted.FillRect(0, 0, 1, 1, At(*plain, left + 16, top + 16));
      tinted.BlendRect25(0, 0, 1, 1, colour);
      EXPECT_EQ(At(*marked, left + 16, top + 16), At(tinted, 0, 0)) << "a quarter of the colour inside";
    }
  EXPECT_GT(marks, 20);
  EXPECT_GT(meetings, 0) << "a trigger and a blocked cell of two objects meet on some tile";
}

// Where objects laid over each other block one tile, the mini map shows the last of
// them in the tile's list, except that an object showing an owner, once chosen, gives
// way only to another one showing an owner.
TEST_F(MapDrawingTest, MiniMapCellsTakeTheLastBlockingObjectOwnersFirst) {
  UseShapedTypes();
  for (CPoint at : {CPoint(8, 6), CPoint(9, 6), CPoint(10, 7), CPoint(14, 8), CPoint(15, 8)}) {
    Place<TGUIStandardSpecializedObject<TSign>>(at.x, at.y, 0);
    Place<TGUITown>(at.x, at.y, 0);
    Place<TGUIOwnableSpecializedObject<TMine>>(at.x, at.y, 1);
    Place<TGUIStandardSpecializedObject<TSign>>(at.x + 1, at.y, 0);
    Place<TGUIAbandonedMine>(at.x, at.y - 1, -1);
    Place<TGUIGenericObject>(at.x, at.y + 1, -1);
    Place<TGUIGenericObject>(at.x - 2, at.y + 1, -1);
  }
  const TMapLevel& level = map.GetLevel(0);
  int ownerKept = 0, lastTaken = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      std::vector<const TGUIGameObject*> blocking;
      for (int i = 0; i < level.GetObjectCountAt(x, y); ++i) {
        const int slot = level.GetObjectAt(x, y, i);
        int ax = 0, ay = 0;
        ASSERT_TRUE(level.GetObjectPosition(slot, ax, ay));
        const auto* object = dynamic_cast<const TGUIGameObject*>(level.GetObject(slot));
        ASSERT_NE(object, nullptr);
        const int dx = ax - x, dy = ay - y;
        if (dx >= 0 && dy >= 0 && dx < TypeBlockWidth && dy < TypeBlockHeight &&
            !object->GetObjectType().IsPassableAt(dx, dy))
          blocking.push_back(object);
      }
      const int terrain = level.GetTile(x, y).GetTerrain();
      const TGUIGameObject* chosen = nullptr;
      for (const TGUIGameObject* object : blocking)
        if (!chosen || object->IsOwnable() || !chosen->IsOwnable())
          chosen = object;
      const std::uint16_t expected = chosen ? chosen->GetMiniMapColour(terrain) : TerrainMapColors[std::size_t(terrain)][0];
      EXPECT_EQ(MiniMapColour(map, 0, x, y), expected) << "tile " << x << "," << y;
      if (blocking.size() > 1) {
        ownerKept += blocking.back()->GetMiniMapColour(terrain) != expected;
        lastTaken += blocking.front()->GetMiniMapColour(terrain) != expected;
      }
    }
  EXPECT_GT(ownerKept, 0) << "a tile whose last blocking object shows no owner after one that does";
  EXPECT_GT(lastTaken, 0) << "a tile whose first and last blocking objects differ in colour";
}

// The object palette draws every type in the colour of the owner it offers (the
// colour of no owner for none): a town picture's highlight band takes that colour.
TEST_F(MapDrawingTest, ObjectPaletteDrawsTypesInTheOwnersColour) {
  const auto categorised = std::find_if(EditorObjectTypes.begin(), EditorObjectTypes.end(),
                                        [](const TObjectType& t) { return t.GetGroup() >= 1 && t.GetGroup() <= 5; });
  ASSERT_NE(categorised, EditorObjectTypes.end());
  TObjectType town = *categorised;
  town.SetDefName(TownSpriteNames[0][0]);  // its picture has a band of highlight pixels
  struct TRestore {
    std::size_t size = EditorObjectTypes.size();
    ~TRestore() { EditorObjectTypes.resize(size); }
  } restore;
  EditorObjectTypes.push_back(town);
  struct TClient : TObjectPaletteWndClient {
    bool IsObjectTypeAvailable(TObjectPaletteWnd*, const TObjectType&) override { return true; }
    void OnObjectTypeChosen(TObjectPaletteWnd*, const TObjectType&) override {}
  } client;
  {
    TObjectPaletteWnd palette(nullptr, &client);
    const int category = TObjectPaletteWnd::CategoryCount - 5 + town.GetGroup() - 1;
    const auto& types = palette.GetTypes(category);
    const auto at = std::find(types.begin(), types.end(), &EditorObjectTypes.back());
    ASSERT_NE(at, types.end());
    const int cell = int(at - types.begin());
    palette.SetCategory(category);
    const int width = TObjectPaletteWnd::Columns * TObjectPaletteWnd::CellWidth;
    const int height = (cell / 3 + 1) * TObjectPaletteWnd::CellHeight;
    palette.OnSize(width, height);
    const CRect rect((cell % 3) * TObjectPaletteWnd::CellWidth, (cell / 3) * TObjectPaletteWnd::CellHeight,
                     (cell % 3 + 1) * TObjectPaletteWnd::CellWidth, (cell / 3 + 1) * TObjectPaletteWnd::CellHeight);
    auto shows = [&](std::uint16_t colour) {
      QImage image(width, height, QImage::Format_RGB555);
      image.fill(Qt::black);
      {
        QPainter painter(&image);
        CPaintDC dc(painter, CRect(0, 0, width, height));
        palette.OnPaint(dc);
      }
      QImage one(1, 1, QImage::Format_RGB555);
      *reinterpret_cast<std::uint16_t*>(one.scanLine(0)) = colour;
      int count = 0;
      for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
          count += image.pixel(x, y) == one.pixel(0, 0);
      return count;
    };
    for (int owner : {-1, 0, 5}) {
      SCOPED_TRACE(owner);
      palette.SetOwner(owner);
      EXPECT_GT(shows(OwnerColour(owner)), 0);
    }
  }
}

TEST_F(MapDrawingTest, TaggedTilesAreTintedBlueOnlyWhileTagsExist) {
  TTileTagLayer tags(36, 36, false);
  TMapDrawParams params;
  params.tags = &tags;
  auto plain = Drawn(1);
  auto none = Drawn(1, params);
  EXPECT_EQ(std::memcmp(plain->GetPixels(), none->GetPixels(), std::size_t(plain->GetRowLength() * plain->GetHeight())), 0);
  tags.SetTag(3, 1, 0, 2);
  tags.SetTag(4, 1, 0, 1);
  auto tinted = Drawn(1, params);
  const unsigned blue = PackColor555(0, 0, 255);
  for (int y = 16; y < 32; ++y) {
    const unsigned short a = At(*plain, 3 * 16 + 5, y), b = At(*plain, 4 * 16 + 5, y);
    EXPECT_EQ(At(*tinted, 3 * 16 + 5, y), ((a & 0xfbdfu) + (blue & 0xfbdfu)) >> 1);
    const unsigned q = b & 0xfbdfu;
    EXPECT_EQ(At(*tinted, 4 * 16 + 5, y), (q + ((((blue & 0xfbdfu) + q) >> 1) & 0xfbdfu)) >> 1);
  }
  EXPECT_EQ(At(*tinted, 5 * 16 + 5, 20), At(*plain, 5 * 16 + 5, 20));
  tags.Clear();
  auto cleared = Drawn(1, params);
  EXPECT_EQ(std::memcmp(plain->GetPixels(), cleared->GetPixels(), std::size_t(plain->GetRowLength() * plain->GetHeight())), 0);
}

// A filled map drawn through any rectangle, on or off the picture, at any origin up
// to past the map's end, into pictures of odd sizes, at every zoom with the grid,
// passability marks and tags: only the rectangle's own pixels change, and drawing
// it in four pieces gives the same pixels as drawing it whole.
TEST_F(MapDrawingTest, AnyRectangleAtAnyOriginChangesOnlyItsOwnPixels) {
  UseShapedTypes();
  std::uint32_t state = 118;
  auto in = [&state](int lo, int hi) { return lo + NextRand(state) % (hi - lo + 1); };
  const int n = map.GetSize();
  TMapLevel& level = map.GetMutableLevel(0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      TMapTile& tile = level.GetMutableTile(x, y);
      tile.SetTerrain(in(0, 9));
      tile.SetTerrainFrame(in(0, 127));
      for (int flag = 0; flag < 6; ++flag)
        tile.SetMirrored(flag, in(0, 1) == 1);
      if (in(0, 4) == 0) {
        tile.SetRiverType(in(1, 4));
        tile.SetRiverFrame(in(0, 15));
      }
      if (in(0, 4) == 0) {
        tile.SetRoadType(in(1, 3));
        tile.SetRoadFrame(in(0, 31));
      }
    }
  // Objects of any type, many of them at the edges.
  auto edgy = [&] { return in(0, 3) == 0 ? (in(0, 1) == 0 ? in(0, 2) : n - 1 - in(0, 2)) : in(0, n - 1); };
  for (int k = 0; k < 400; ++k) {
    const TObjectType& type = EditorObjectTypes[std::size_t(in(0, int(EditorObjectTypes.size()) - 1))];
    const int owner = in(-1, 7);
    if (!map.CanCreateObject(type, owner))
      continue;
    try {
      map.InsertObject(false, map.CreateObject(type, owner), edgy(), edgy());
    } catch (const std::exception&) {
      // refused by the map's rules: another type next time
    }
  }
  ASSERT_GT(level.GetSlotCount(), 100);
  TTileTagLayer tags(n, n, false);
  for (int k = 0; k < 200; ++k)
    tags.SetTag(in(0, n - 1), in(0, n - 1), 0, in(0, 3));

  for (int k = 0; k < 120; ++k) {
    const int width = in(1, 160), height = in(1, 160);
    T16bppDIBSection dib(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        dib.GetRow(y)[x] = static_cast<unsigned short>((x * 13 + y * 7) & 0x7fff);
    TMapDrawParams params;
    params.origin = CPoint(in(0, n + 2), in(0, n + 2));
    params.zoom = in(0, 2);
    params.step = static_cast<unsigned>(in(0, 99));
    params.showGrid = in(0, 1) == 1;
    params.showPassability = in(0, 1) == 1;
    params.tags = in(0, 1) == 1 ? &tags : nullptr;
    params.background = RGB(8, 16, 24);
    CRect rect(in(-40, width), in(-40, height), 0, 0);
    rect.right = rect.left + in(0, 120);
    rect.bottom = rect.top + in(0, 120);
    std::vector<unsigned short> old;
    for (int y = 0; y < height; ++y)
      old.insert(old.end(), dib.GetRow(y), dib.GetRow(y) + width);
    Draw(dib, rect, params);
    std::vector<unsigned short> whole;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (!rect.PtInRect(CPoint(x, y))) {
          ASSERT_EQ(At(dib, x, y), old[std::size_t(y * width + x)]) << "case " << k << " at " << x << "," << y;
        }
        whole.push_back(At(dib, x, y));
      }
    const int cx = in(rect.left, rect.right), cy = in(rect.top, rect.bottom);
    for (const CRect& piece : {CRect(rect.left, rect.top, cx, cy), CRect(cx, rect.top, rect.right, cy),
                               CRect(rect.left, cy, cx, rect.bottom), CRect(cx, cy, rect.right, rect.bottom)})
      Draw(dib, piece, params);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(At(dib, x, y), whole[std::size_t(y * width + x)]) << "case " << k << " in pieces at " << x << "," << y;
  }
}

TEST_F(MapDrawingTest, BeyondTheMapEdgeIsTheBackground) {
  TMapDrawParams params;
  params.origin = CPoint(33, 33);
  params.background = RGB(255, 0, 255);
  auto dib = Drawn(0, params);
  const unsigned short magenta = PackColor555(255, 0, 255);
  EXPECT_EQ(At(*dib, 3 * 32 + 1, 5), magenta);
  EXPECT_EQ(At(*dib, 5, 3 * 32 + 1), magenta);
  EXPECT_NE(At(*dib, 5, 5), magenta);
  EXPECT_NE(At(*dib, 5, 5), 0x1234) << "the last map tiles are drawn";
}

TEST_F(MapDrawingTest, ColourCyclingRotatesWaterLavaAndRiverPalettes) {
  auto* water = GetTerrainSprite(8);
  auto* lava = GetTerrainSprite(7);
  auto* icy = GetRiverSprite(2);
  ASSERT_TRUE(water && lava && icy);
  using TColours = std::array<std::uint16_t, 256>;
  auto copy = [](const ResourceManager::CSprite* s) {
    TColours c;
    std::memcpy(c.data(), s->GetColors(), sizeof c);
    return c;
  };
  const TColours w = copy(water), l = copy(lava), i = copy(icy);
  CycleTilePalettes(1);
  EXPECT_NE(std::memcmp(water->GetColors() + 229, w.data() + 229, 12 * 2), 0) << "the range turned";
  EXPECT_EQ(water->GetColors()[241], w[241]) << "between the ranges";
  EXPECT_NE(std::memcmp(lava->GetColors() + 246, l.data() + 246, 9 * 2), 0);
  EXPECT_EQ(lava->GetColors()[245], l[245]);
  EXPECT_EQ(std::memcmp(icy->GetColors(), i.data(), sizeof i), 0) << "type 2 does not cycle";
  CycleTilePalettes(35);  // 36 steps in all: whole turns of the 12- and 9-entry ranges
  EXPECT_EQ(std::memcmp(water->GetColors(), w.data(), sizeof w), 0);
  EXPECT_EQ(std::memcmp(lava->GetColors(), l.data(), sizeof l), 0);
}

// The other tests work on types without shapes: a test that loads the catalogue with
// other shapes loads it that way again when it ends.
struct TShapelessCatalogueAgain {
  TShapelessCatalogueAgain() = default;
  TShapelessCatalogueAgain(const TShapelessCatalogueAgain&) = delete;
  TShapelessCatalogueAgain& operator=(const TShapelessCatalogueAgain&) = delete;
  ~TShapelessCatalogueAgain() {
    SetObjectShapeSource(nullptr);
    ResetDefNameTable();
    LoadEditorObjectTypes();
  }
};

// Every catalogue type at the corners and edges of the smallest and the largest map,
// on both levels: refused exactly when a covered tile is off the map (not on the map
// at all when none is on it), and once placed, indexed and drawn within the map.
TEST_F(MapDrawingTest, EveryCatalogueTypeAtTheEdgesStaysWithinTheMap) {
  // The catalogue with the shapes of the sprites, as the editor has it; the other
  // tests work on types without shapes, so it is loaded again that way after.
  ResetDefNameTable();
  UseArchiveObjectShapes();
  LoadEditorObjectTypes();
  const TShapelessCatalogueAgain shapelessAgain;
  std::size_t placedCount = 0;
  for (int sizeIndex : {0, 3}) {
    TGameMap edges(nullptr, 2, sizeIndex, true);
    const int n = edges.GetSize();
    for (const TObjectType& type : EditorObjectTypes) {
      if (type.GetObjectClass() == 36 || type.GetObjectClass() == 87)
        continue;  // the grail's and the shipyard's own rules have their tests
      int terrain = 0;
      while (terrain < 10 && !type.AllowsTerrain(terrain))
        ++terrain;
      const int w = type.GetWidth(), h = type.GetHeight();
      for (int level = 0; level < 2; ++level) {
        TMapLevel& tiles = edges.GetMutableLevel(level);
        if (tiles.GetTile(0, 0).GetTerrain() != (terrain < 10 ? terrain : 0))
          for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
              tiles.GetMutableTile(x, y).SetTerrain(terrain < 10 ? terrain : 0);
        for (int x : {-1, 0, w - 2, w - 1, n - 1, n, n + w - 2, n + w - 1})
          for (int y : {-1, 0, h - 2, h - 1, n - 1, n, n + h - 2, n + h - 1}) {
            bool anyOn = false, allOn = true;
            for (int dx = 0; dx < w; ++dx)
              for (int dy = 0; dy < h; ++dy)
                if (type.IsCoveredAt(dx, dy)) {
                  const bool on = x - dx >= 0 && x - dx < n && y - dy >= 0 && y - dy < n;
                  anyOn |= on;
                  allOn &= on;
                }
            TGameMap::TObjectPtr object;
            try {
              object = edges.CreateObject(type, 0);
            } catch (const TCreateObjectFailure&) {
              continue;
            }
            SCOPED_TRACE(type.GetDefName() + " at " + std::to_string(x) + "," + std::to_string(y) + " on level " +
                         std::to_string(level) + " of " + std::to_string(n));
            int index = 0;
            std::string outcome = "ok";
            try {
              index = edges.AddObject(level == 1, std::move(object), x, y).index;
            } catch (const TPlaceObjFailurePlacementNotOnMap&) {
              outcome = "not on map";
            } catch (const TPlaceObjFailureInvalidPlacement&) {
              outcome = "invalid";
            }
            const std::string expected = !anyOn ? "not on map" : !allOn || terrain == 10 ? "invalid" : "ok";
            EXPECT_EQ(outcome, expected);
            if (index == 0)
              continue;
            ++placedCount;
            const TRect r = edges.GetLevel(level).GetObjectRect(index);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left + r.width <= n && r.top + r.height <= n);
            for (int zoom : {0, 2}) {
              const int tile = 32 >> zoom;
              T16bppDIBSection dib(4 * tile, 4 * tile);
              ASSERT_NO_FATAL_FAILURE(DrawMapInto(
                  dib, edges, level, zoom, CPoint(std::clamp(x - 1, -1, n - 3), std::clamp(y - 1, -1, n - 3))));
            }
            edges.RemoveObject(level == 1, index);
          }
      }
    }
  }
  EXPECT_GT(placedCount, EditorObjectTypes.size());
}

// A catalogue may name types whose shape fills the whole 8 x 6 block, with the entrance
// on any edge of it, and sprites the archives lack: in each corner of both levels they
// are placed, drawn at every zoom, validated, and saved and reopened byte for byte.
TEST_F(MapDrawingTest, FullBlockTypesWithEdgeEntrancesPlaceDrawAndSaveAtTheCorners) {
  ResetDefNameTable();
  const std::string bigShape = GetShapeResourceName("FullBlock");
  SetObjectShapeSource([bigShape](const std::string& name, std::string& bytes) {
    if (name != bigShape) {
      std::vector<std::uint8_t> data;
      if (!ResourceManager::ReadSpriteListResource("SetDefName", name.c_str(), data))
        return false;
      bytes.assign(data.begin(), data.end());
      return true;
    }
    bytes.assign(14, '\0');
    bytes[0] = TypeBlockWidth;
    bytes[1] = TypeBlockHeight;
    bytes.replace(2, 6, 6, char(0xff));
    return true;
  });
  LoadEditorObjectTypes();
  const TShapelessCatalogueAgain shapelessAgain;
  for (int group = 1; group <= 5; ++group) {
    const auto base = std::find_if(EditorObjectTypes.begin(), EditorObjectTypes.end(), [&](const TObjectType& t) {
      return t.GetGroup() == group && t.GetObjectClass() != 36 && t.GetObjectClass() != 87;
    });
    ASSERT_NE(base, EditorObjectTypes.end());
    const int corners[][2] = {{0, 0}, {7, 0}, {0, 5}, {7, 5}, {3, 5}};
    for (const auto& entrance : corners) {
      TObjectType type = *base;
      type.SetDefName("FullBlock");
      type.SetPassability(0);
      type.SetTriggerMask(TTileMask(1) << TObjectType::BitNumber(entrance[0], entrance[1]));
      type.SetTerrains(0x1ff);
      SCOPED_TRACE(testing::Message() << "class " << type.GetObjectClass() << ", entrance " << entrance[0] << ","
                                      << entrance[1]);
      TGameMap m(nullptr, 2, 0, true);
      const int n = m.GetSize();
      for (int z = 0; z < 2; ++z)
        for (int y = 0; y < n; ++y)
          for (int x = 0; x < n; ++x)
            m.GetMutableLevel(z).GetMutableTile(x, y).SetTerrain(2);
      const int places[][3] = {{7, 5, 0}, {n - 1, n - 1, 0}, {7, n - 1, 0}, {n - 1, 5, 0}, {20, 20, 1}};
      for (const auto& at : places)
        EXPECT_NO_THROW(m.AddObject(at[2] == 1, m.CreateObject(type, 0), at[0], at[1])) << at[0] << "," << at[1];
      for (int zoom : {0, 1, 2})
        for (int z = 0; z < 2; ++z) {
          T16bppDIBSection dib(n * (32 >> zoom), n * (32 >> zoom));
          ASSERT_NO_FATAL_FAILURE(DrawMapInto(dib, m, z, zoom));
        }
      TMapValidationFunc validation(m);
      validation.Validate();
      const std::string body = MapBytes(m);
      std::stringbuf buffer(body);
      TRawIStream in(&buffer);
      const TGameMap back(nullptr, 2, in, GetFormatCode(2));
      EXPECT_EQ(MapBytes(back), body);
      std::size_t count = 0;
      for (int z = 0; z < 2; ++z)
        for (int i = back.GetLevel(z).GetFirstObject(); i != 0; i = back.GetLevel(z).GetNextObject(i))
          ++count;
      EXPECT_EQ(count, std::size(places));
    }
  }
}

// Every class a catalogue record may name, with subclasses at the ends of their tables,
// is created, saved and reopened byte for byte in each format that takes it.
TEST_F(MapDrawingTest, EveryClassACatalogueMayNameSavesAndReopensInEachFormat) {
  UseShapedTypes();
  const auto base = std::find_if(EditorObjectTypes.begin(), EditorObjectTypes.end(), [](const TObjectType& t) {
    return t.GetWidth() == 1 && t.GetHeight() == 1 && t.HasTrigger();
  });
  ASSERT_NE(base, EditorObjectTypes.end());
  int saved = 0;
  for (int c = 0; c < ObjectClassCount; ++c)
    for (int s : {0, 1, 6, 7, 8, 17, 79, 143, 144, 150, 1000}) {
      if (c == 36 || !IsValidObjectSubclass(c, s))
        continue;  // the grail keeps away from the edge: its own tests place it
      for (int f = 0; f < 3; ++f) {
        TObjectType type = *base;
        type.SetObjectClass(c);
        type.SetObjectSubclass(s);
        type.SetTerrains(0x1ff);
        TGameMap m(nullptr, f, 0, false);
        TGameMap::TObjectPtr object;
        try {
          object = m.CreateObject(type, 0);
        } catch (const TCreateObjectFailure&) {
          continue;  // a class this format or the editor does not place
        }
        SCOPED_TRACE(testing::Message() << "class " << c << "/" << s << ", format " << f);
        ASSERT_NO_THROW(m.AddObject(false, std::move(object), 5, 5));
        const std::string body = MapBytes(m);
        std::stringbuf buffer(body);
        TRawIStream in(&buffer);
        const TGameMap back(nullptr, f, in, GetFormatCode(f));
        EXPECT_EQ(MapBytes(back), body);
        ++saved;
      }
    }
  EXPECT_GT(saved, 1000);
}

}  // namespace
