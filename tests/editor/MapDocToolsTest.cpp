// Terrain, river, road and erase strokes through the document: undo steps,
// repaint hints, and what a terrain change takes away.
#include "EditorTest.h"
#include "SettledTiles.h"

#include "Editor/EditorIds.h"
#include "Editor/MapDoc.h"
#include "foundation/Random.h"
#include "model/MapFile.h"
#include "model/MapLineFilter.h"
#include "model/PlainObjects.h"
#include "model/TerrainTransitions.h"
#include "tools/gamedata/Random.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace {

// Drives a map document the way the editor's tools would and checks what the map holds, which
// hints reached a recording view and how many undo steps exist. The fixture builds a fresh
// document for each test, serves object shapes from memory and has helpers that lay down land and
// blocking objects. An edit runs as a Begin call, optional painting or erasing calls, then the
// matching End, and leaves one undo step. The view gathers hints until it is cleared, so tests
// clear it just before the edit they look at. Later tests compare whole levels tile word by tile
// word across undo and redo.
constexpr int Grass = 2, Water = 8;

// Stands in for a window: it draws nothing and keeps what the document announces, in order, for
// the test to query afterwards.
class TRecordingView : public CView {
public:
  std::vector<int> codes;
  // Rectangles are copied out of the hint, so they can be read after the update call has returned.
  std::vector<TTilesChangedHint> tiles;
  int nullHints = 0;
  void OnUpdate(CView*, std::intptr_t hint, void*) override {
    // The hint travels as an integer that holds a pointer. Zero turns into a null pointer and is
    // counted apart, because there is no code to read from it.
    auto* h = reinterpret_cast<const TUpdateHint*>(hint);
    if (!h) {
      ++nullHints;
      return;
    }
    codes.push_back(h->code);
    // What `data` points to depends on the code, so it is read as a rectangle for TilesChanged
    // alone.
    if (h->code == TUpdateHint::TilesChanged)
      tiles.push_back(*reinterpret_cast<const TTilesChangedHint*>(h->data));
  }
  int Count(int code) const { return int(std::count(codes.begin(), codes.end(), code)); }
  // Right and bottom lie outside a rectangle: one with left 10 and right 13 covers x 10, 11 and
  // 12. With nothing recorded the answer is false.
  bool Covers(int x, int y) const {
    return std::any_of(tiles.begin(), tiles.end(), [&](const TTilesChangedHint& t) {
      return x >= t.left && x < t.right && y >= t.top && y < t.bottom;
    });
  }
  void Clear() {
    codes.clear();
    tiles.clear();
    nullHints = 0;
  }
};

// Shape bytes by resource name, filled by AddLandObject and read by the source set in SetUp. It
// lives outside the fixture, so the lambda needs no capture, and SetUp empties it so that shapes
// don't carry over between tests.
std::map<std::string, std::string> shapes;

class MapDocToolsTest : public TEditorTest {
protected:
  // The shape source, the object factory and the random seed are in place before the document is
  // made, and the view is attached before OnNewDocument, so hints from creating the map may
  // already be recorded when a test starts.
  void SetUp() override {
    TEditorTest::SetUp();
    LoadDemoTexts();
    // Keeps timed autosaves out of the tests; the one test about them sets its own interval and
    // puts 0 back.
    TMapDoc::SetAutosaveInterval(0);
    shapes.clear();
    SetObjectShapeSource([](const std::string& name, std::string& bytes) {
      auto found = shapes.find(name);
      // An unknown name reports failure and leaves `bytes` untouched.
      if (found == shapes.end())
        return false;
      bytes = found->second;
      return true;
    });
    // The map class gets the address of a fixture member, so TearDown has to reset it before the
    // fixture goes away.
    TGameMap::SetObjectFactory(&factory);
    // A fixed seed makes the picks drawn from this generator repeat from run to run.
    SeedRand(7);
    doc = std::make_unique<TMapDoc>();
    doc->AddView(&view);
    // An autosave left on disk by an earlier run can raise a question, so the answer No is
    // scripted beforehand. It is pushed only when such a file exists, so that no unused answer is
    // left waiting for a later box.
    if (doc->IsAutosaveOwner() && std::filesystem::exists(doc->GetAutosavePath()))
      TModalScript::PushMessageBox(IDNO);
    ASSERT_TRUE(doc->OnNewDocument());
  }
  // Takes things down in reverse: the view leaves the document, the document dies, and only then
  // do the factory, shape source and type tables that its objects relied on go.
  void TearDown() override {
    doc->RemoveView(&view);
    doc.reset();
    ResetObjectFactory();
    SetObjectShapeSource(nullptr);
    ResetObjectTypeRegistry();
    ResetDefNameTable();
    TEditorTest::TearDown();
  }

  // Goes through the document on each call, so after OnNewDocument it reads the new map rather
  // than the old one.
  const TMapTile& Tile(int x, int y, int level = 0) const { return doc->GetMap()->GetLevel(level).GetTile(x, y); }

  // A land area to draw rivers and roads on, as its own stroke.
  void PaintGrass(int x, int y, int w, int h, std::uint8_t level = 0) {
    // This is an undo step of its own, which tests that count steps must include.
    doc->BeginTerrainStroke(level, Grass);
    doc->PaintTerrain(x, y, w, h);
    doc->EndTerrainStroke();
  }

  // A blocking object allowed on land only, one row of `width` tiles ending at (x, y).
  void AddLandObject(int x, int y, std::uint8_t level = 0, int width = 1) {
    // Builds the shape by hand: width, height 1, then a bit mask from byte 2 on. A bit number of
    // 13, for instance, goes to byte 2 + 13 / 8 = 3 as bit 13 % 8 = 5.
    std::string shape(14, '\0');
    shape[0] = char(width);
    shape[1] = 1;
    TTileMask blocked = 0;
    for (int dx = 0; dx < width; ++dx) {
      const int bit = TObjectType::BitNumber(dx, 0);
      shape[2 + bit / 8] = char(shape[2 + bit / 8] | (1 << (bit % 8)));
      // The same bits are gathered for the type, so that shape and passability agree on which
      // tiles the object has.
      blocked |= TTileMask(1) << bit;
    }
    const std::string name = "stone" + std::to_string(width) + ".def";
    // Stored before CreateObject runs, so the shape source can already answer for this name.
    shapes[GetShapeResourceName(name)] = shape;
    TObjectType type;
    type.SetDefName(name);
    // A set bit means passable, so the object's own tiles are cleared from the full mask.
    type.SetPassability(AllTilesMask & ~blocked);
    // Sets bits 0 to 7. Water is terrain 8, so its bit stays clear and the object is kept to land.
    type.SetTerrains(0xff);
    type.SetEditorTerrains(0xff);
    auto object = doc->GetMap()->CreateObject(type, -1);
    // A failed ASSERT leaves this helper but not the calling test; a caller that must stop has to
    // ask HasFailure itself.
    ASSERT_TRUE(object);
    ASSERT_TRUE(doc->AddObject(level, std::move(object), x, y));
  }

  TPlainObjectFactory factory;
  TRecordingView view;
  std::unique_ptr<TMapDoc> doc;
};

TEST_F(MapDocToolsTest, TerrainStrokeIsOneUndoStepWithMergedRepaints) {
  view.Clear();
  doc->BeginTerrainStroke(0, Grass);
  EXPECT_TRUE(doc->IsToolOperationPending()) << "the autosave waits for the stroke";
  doc->PaintTerrain(10, 10, 3, 3);
  // Checked before the stroke ends: the repaint goes out with the paint call and does not wait for
  // EndTerrainStroke.
  EXPECT_EQ(view.Count(TUpdateHint::TilesChanged), 1) << "one step, one merged rectangle";
  doc->PaintTerrain(20, 20, 2, 2);
  doc->EndTerrainStroke();
  EXPECT_FALSE(doc->IsToolOperationPending());
  EXPECT_EQ(doc->GetUndoCount(), 1u);
  EXPECT_TRUE(doc->IsModified());
  // Corners of both brushes: 3 tiles from 10 end at 12, and 2 tiles from 20 end at 21.
  for (auto [x, y] : {std::pair{10, 10}, {12, 12}, {21, 21}}) {
    EXPECT_EQ(Tile(x, y).GetTerrain(), Grass);
    EXPECT_TRUE(view.Covers(x, y));
  }
  EXPECT_EQ(Tile(0, 0).GetTerrain(), Water);
  // One Undo has to take back both brushes, though they lie apart and were painted by separate
  // calls.
  doc->Undo();
  EXPECT_EQ(Tile(11, 11).GetTerrain(), Water);
  EXPECT_EQ(Tile(21, 21).GetTerrain(), Water);

  // A stroke without any step still is one undo step.
  doc->BeginTerrainStroke(1, Grass);
  doc->EndTerrainStroke();
  // Undo had left the count at 0 with one entry to redo; the empty stroke brings the count to 1.
  EXPECT_EQ(doc->GetUndoCount(), 1u) << "the redo entry was dropped, the new one taken";
  EXPECT_TRUE(doc->CanUndo());
}

// Each kind of stroke holds the autosave back from its start to its end, and is one
// undo step.
TEST_F(MapDocToolsTest, EveryKindOfStrokeIsPendingUntilItEnds) {
  // Land first, since the river and road cases begin on tiles inside it.
  PaintGrass(0, 0, 20, 20);
  const struct {
    const char* kind;
    std::function<void(TMapDoc&)> begin, end;
  } cases[] = {
      {"terrain", [](TMapDoc& d) { d.BeginTerrainStroke(0, Grass); }, [](TMapDoc& d) { d.EndTerrainStroke(); }},
      {"river", [](TMapDoc& d) { d.BeginRiverStroke(0, 1, 4, 4); }, [](TMapDoc& d) { d.EndRiverStroke(); }},
      {"road", [](TMapDoc& d) { d.BeginRoadStroke(0, 1, 6, 6); }, [](TMapDoc& d) { d.EndRoadStroke(); }},
      {"river erase", [](TMapDoc& d) { d.BeginRiverErase(0); }, [](TMapDoc& d) { d.EndRiverErase(); }},
      {"road erase", [](TMapDoc& d) { d.BeginRoadErase(0); }, [](TMapDoc& d) { d.EndRoadErase(); }},
      {"erase", [](TMapDoc& d) { d.BeginErase(0); }, [](TMapDoc& d) { d.EndErase(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Read anew for each case, because the cases share one document and each adds a step, even the
    // erasers that are ended without erasing anything.
    const std::size_t steps = doc->GetUndoCount();
    ASSERT_FALSE(doc->IsToolOperationPending());
    c.begin(*doc);
    EXPECT_TRUE(doc->IsToolOperationPending());
    c.end(*doc);
    EXPECT_FALSE(doc->IsToolOperationPending());
    EXPECT_EQ(doc->GetUndoCount(), steps + 1);
  }
}

TEST_F(MapDocToolsTest, SingleClickRiverAndWaterOverItInOneUndoStep) {
  PaintGrass(5, 5, 12, 12);
  view.Clear();
  // Begin alone draws the starting tile, so a click without a drag still leaves a river there.
  doc->BeginRiverStroke(0, 1, 10, 10);
  doc->EndRiverStroke();
  EXPECT_EQ(Tile(10, 10).GetRiverType(), 1);
  EXPECT_TRUE(view.Covers(10, 10));
  // One step for the grass and one for the river.
  EXPECT_EQ(doc->GetUndoCount(), 2u);

  view.Clear();
  doc->BeginTerrainStroke(0, Water);
  doc->PaintTerrain(10, 10, 1, 1);
  // Looked at while the stroke is still open: the river goes during PaintTerrain, not at the end.
  EXPECT_EQ(Tile(10, 10).GetRiverType(), 0) << "no river stays on water";
  doc->EndTerrainStroke();
  EXPECT_TRUE(view.Covers(10, 10));
  EXPECT_EQ(doc->GetUndoCount(), 3u);
  doc->Undo();
  EXPECT_EQ(Tile(10, 10).GetTerrain(), Grass);
  EXPECT_EQ(Tile(10, 10).GetRiverType(), 1) << "terrain and river come back together";
}

TEST_F(MapDocToolsTest, RoadLineRepaintsEveryPointAndRoadEraseClearsACell) {
  PaintGrass(0, 0, 20, 20);
  view.Clear();
  doc->BeginRoadStroke(0, 2, 3, 3);
  // A point extends the line from the previous one and fills the tiles between: from (3, 3) to (8,
  // 3) that is six road tiles.
  doc->AddRoadPoint(8, 3);
  EXPECT_TRUE(view.Covers(8, 3));
  // Forgets the first segment's rectangles, so that finding (8, 3) covered below can come only
  // from adding the second segment.
  view.Clear();
  doc->AddRoadPoint(8, 7);
  EXPECT_TRUE(view.Covers(8, 7));
  EXPECT_TRUE(view.Covers(8, 3)) << "the end that became a corner is drawn again";
  doc->EndRoadStroke();
  for (int x = 3; x <= 8; ++x)
    EXPECT_EQ(Tile(x, 3).GetRoadType(), 2) << x;
  for (int y = 3; y <= 7; ++y)
    EXPECT_EQ(Tile(8, y).GetRoadType(), 2) << y;
  EXPECT_EQ(Tile(3, 3).GetRiverType(), 0) << "roads and rivers keep to their own fields";

  doc->BeginRoadErase(0);
  // Cleared after Begin, so the rectangle found next belongs to the erase itself.
  view.Clear();
  doc->EraseRoadAt(5, 3);
  EXPECT_TRUE(view.Covers(5, 3));
  doc->EndRoadErase();
  EXPECT_EQ(Tile(5, 3).GetRoadType(), 0);
  EXPECT_EQ(Tile(4, 3).GetRoadType(), 2);
  doc->Undo();
  EXPECT_EQ(Tile(5, 3).GetRoadType(), 2);

  doc->BeginRiverStroke(0, 3, 12, 12);
  view.Clear();
  doc->AddRiverPoint(12, 16);
  EXPECT_TRUE(view.Covers(12, 16));
  doc->EndRiverStroke();
  doc->BeginRiverErase(0);
  view.Clear();
  // Takes a tile from the middle of the column from y 12 to 16; its neighbour at 13 must keep type
  // 3.
  doc->EraseRiverAt(12, 14);
  EXPECT_TRUE(view.Covers(12, 14));
  doc->EndRiverErase();
  EXPECT_EQ(Tile(12, 14).GetRiverType(), 0);
  EXPECT_EQ(Tile(12, 13).GetRiverType(), 3);
}

// A river or road eraser takes the one tile clicked, where two lines cross, and
// leaves the four around it.
TEST_F(MapDocToolsTest, LineEraserTakesOnlyTheTileClicked) {
  PaintGrass(0, 0, 20, 20);
  for (bool river : {true, false}) {
    SCOPED_TRACE(river ? "river" : "road");
    auto type = [&](int x, int y) { return river ? Tile(x, y).GetRiverType() : Tile(x, y).GetRoadType(); };
    // Two separate strokes, one along row 10 and one along column 10, each from 6 to 14, so they
    // cross at (10, 10).
    for (auto [from, to] : {std::pair{std::pair{6, 10}, std::pair{14, 10}}, {{10, 6}, {10, 14}}}) {
      if (river) {
        doc->BeginRiverStroke(0, 1, from.first, from.second);
        doc->AddRiverPoint(to.first, to.second);
        doc->EndRiverStroke();
      } else {
        doc->BeginRoadStroke(0, 1, from.first, from.second);
        doc->AddRoadPoint(to.first, to.second);
        doc->EndRoadStroke();
      }
    }
    ASSERT_EQ(type(10, 10), 1);
    if (river) {
      doc->BeginRiverErase(0);
      doc->EraseRiverAt(10, 10);
      doc->EndRiverErase();
    } else {
      doc->BeginRoadErase(0);
      doc->EraseRoadAt(10, 10);
      doc->EndRoadErase();
    }
    EXPECT_EQ(type(10, 10), 0);
    for (auto [x, y] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}}) EXPECT_EQ(type(x, y), 1) << x << "," << y;
    // The first Undo returns the crossing. The next two remove both lines, so the road pass starts
    // on bare grass like the river pass.
    doc->Undo();
    EXPECT_EQ(type(10, 10), 1);
    doc->Undo();
    doc->Undo();
  }
}

TEST_F(MapDocToolsTest, EraseToolTakesRiversRoadsAndEveryObject) {
  PaintGrass(0, 0, 20, 20);
  doc->BeginRiverStroke(0, 1, 4, 4);
  doc->AddRiverPoint(6, 4);
  doc->EndRiverStroke();
  doc->BeginRoadStroke(0, 1, 4, 6);
  doc->EndRoadStroke();
  AddLandObject(5, 5);
  AddLandObject(6, 6);
  ASSERT_EQ(Tile(5, 5).GetObjectCount(), 1u);
  view.Clear();
  doc->BeginErase(0);
  // Covers x and y from 3 to 7, which takes in the river, the road and both objects.
  doc->EraseArea(3, 3, 5, 5);
  // Reaches x and y from -2 to 0, so (0, 0) is its one tile on the map. It belongs to the same
  // stroke, so the later Undo reverts both areas.
  doc->EraseArea(-2, -2, 3, 3);  // partly off the map
  doc->EndErase();
  EXPECT_EQ(Tile(5, 4).GetRiverType(), 0);
  EXPECT_EQ(Tile(4, 6).GetRoadType(), 0);
  EXPECT_TRUE(view.Covers(5, 4)) << "the river taken is drawn again";
  EXPECT_TRUE(view.Covers(4, 6)) << "the road taken is drawn again";
  EXPECT_EQ(Tile(5, 5).GetObjectCount(), 0u);
  EXPECT_EQ(Tile(6, 6).GetObjectCount(), 0u);
  // One hint per object, even though a single call removed both.
  EXPECT_EQ(view.Count(TUpdateHint::ObjectRemoved), 2);
  EXPECT_FALSE(doc->IsToolOperationPending());
  doc->Undo();
  EXPECT_EQ(Tile(5, 5).GetObjectCount(), 1u);
  EXPECT_EQ(Tile(5, 4).GetRiverType(), 1);
}

TEST_F(MapDocToolsTest, WaterOverALandObjectRemovesIt) {
  PaintGrass(0, 0, 20, 20);
  AddLandObject(8, 8);
  view.Clear();
  doc->BeginTerrainStroke(0, Water);
  // The object's terrain mask lacks Water, so it can't stay once its tile turns to water, and it
  // leaves within the terrain stroke's own undo step.
  doc->PaintTerrain(8, 8, 1, 1);
  doc->EndTerrainStroke();
  EXPECT_EQ(Tile(8, 8).GetObjectCount(), 0u);
  EXPECT_EQ(view.Count(TUpdateHint::ObjectRemoved), 1);
  doc->Undo();
  EXPECT_EQ(Tile(8, 8).GetObjectCount(), 1u);
}

// Water under one end of an object eight tiles wide takes all of it, and the screen
// draws again where its far end stood.
TEST_F(MapDocToolsTest, WaterUnderAWideObjectRedrawsAllOfIt) {
  PaintGrass(0, 0, 30, 30);
  AddLandObject(20, 20, 0, 8);
  // Eight tiles ending at x = 20 begin at 20 - 7 = 13.
  ASSERT_EQ(Tile(13, 20).GetObjectCount(), 1u);
  view.Clear();
  doc->BeginTerrainStroke(0, Water);
  doc->PaintTerrain(20, 20, 1, 1);
  doc->EndTerrainStroke();
  EXPECT_EQ(Tile(13, 20).GetObjectCount(), 0u);
  // The brush touched x = 20 alone, seven tiles away, so this repaint has to follow from the
  // object's extent and not from the painted area.
  EXPECT_TRUE(view.Covers(13, 20)) << "the far end of the object is still drawn";
  doc->Undo();
  EXPECT_EQ(Tile(13, 20).GetObjectCount(), 1u);
}

TEST_F(MapDocToolsTest, RechooseCommandCoversBothLevelsInOneStep) {
  view.Clear();
  // Cleared first, so that the later check shows the command itself marks the document as
  // modified.
  doc->SetModifiedFlag(false);
  ASSERT_TRUE(doc->OnCmdMsg(EditorCmd::RechooseTerrainVariants, nullptr));
  // A single hint without data stands in for the whole map, so no tile rectangles are expected
  // beside it.
  EXPECT_EQ(view.nullHints, 1);
  EXPECT_EQ(view.Count(TUpdateHint::TilesChanged), 0);
  EXPECT_EQ(doc->GetUndoCount(), 1u);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Tile(30, 30, 0).GetTerrain(), Water) << "only frames change";
  EXPECT_EQ(Tile(30, 30, 1).GetTerrain(), 9);
}

TEST_F(MapDocToolsTest, NewMapEndsAPendingStroke) {
  doc->BeginRoadStroke(0, 1, 2, 2);
  // Begun while the road stroke is still open, so the new document has more than one started
  // stroke to put behind it.
  doc->BeginTerrainStroke(0, Grass);
  EXPECT_TRUE(doc->IsToolOperationPending());
  EXPECT_TRUE(doc->OnNewDocument());
  EXPECT_FALSE(doc->IsToolOperationPending());
  EXPECT_EQ(Tile(2, 2).GetRoadType(), 0);
}

// An object being dragged is off the map until it is dropped: a copy written then
// would lack it, so the autosave waits as it does for a stroke.
// On either level of a map of one or two: the file would lack the object the mouse holds.
TEST_F(MapDocToolsTest, ObjectBeingMovedPostponesTheAutosaveAndTheSave) {
  // The checks on the autosave file mean something only if this document is the one allowed to
  // write it.
  ASSERT_TRUE(doc->IsAutosaveOwner());
  SetMapObjectTemplates(TObjectTypeList());
  const struct {
    bool twoLevels;
    std::uint8_t level;
  } cases[] = {{true, 0}, {true, 1}, {false, 0}};
  for (const auto& [twoLevels, level] : cases) {
    SCOPED_TRACE(std::to_string(twoLevels) + " " + std::to_string(level));
    // Set before OnNewDocument, which builds the next map from these parameters.
    doc->SetNewMapParameters(TNewMapParameters(2, 0, twoLevels));
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_EQ(doc->GetMap()->HasUnderground(), twoLevels);
    // Removed so that a file found later must have been written in this round.
    std::filesystem::remove(doc->GetAutosavePath());
    PaintGrass(0, 0, 20, 20, level);
    AddLandObject(5, 5, level);
    // LiftObject takes the object's slot in the level, which is read here from the tile it stands
    // on.
    const int index = Tile(5, 5, level).GetOccupant(0).slot;
    TMapDoc::SetAutosaveInterval(1);
    const std::uint32_t start = doc->GetAutosaveTick();
    doc->Checkpoint();
    doc->LiftObject(level, index);
    EXPECT_TRUE(doc->HasLiftedObject());
    doc->CheckAutosaveAt(start + 90000);
    // 90000 is past the interval, yet the tick must not move: the autosave stays due and can run
    // as soon as the object is dropped.
    EXPECT_EQ(doc->GetAutosaveTick(), start);
    EXPECT_FALSE(std::filesystem::exists(doc->GetAutosavePath()));
    const std::string path = temp.File("held" + std::to_string(twoLevels) + std::to_string(level) + ".ztm");
    // An explicit save is refused too, and must leave no file behind nor mark the document as
    // saved.
    EXPECT_FALSE(doc->OnSaveDocument(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(doc->IsModified());

    doc->DropObject(level, 7, 7);
    EXPECT_FALSE(doc->HasLiftedObject());
    doc->CheckAutosaveAt(start + 90000);
    // The tick advances by one interval of 60000, not to the time of the check at 90000.
    EXPECT_EQ(doc->GetAutosaveTick(), start + 60000);
    for (const std::string& file : {doc->GetAutosavePath(), path}) {
      // The autosave was already written by CheckAutosaveAt; the named file is saved here, now
      // that nothing is held.
      if (file == path) {
        EXPECT_TRUE(doc->OnSaveDocument(path));
      }
      // Reads the file back into a separate document, so the check is on what was written and not
      // on the map in memory.
      TMapDoc copy;
      ASSERT_TRUE(copy.OnOpenDocument(file));
      EXPECT_EQ(copy.GetMap()->GetLevel(level).GetTile(7, 7).GetObjectCount(), 1u) << file;
    }
  }
  TMapDoc::SetAutosaveInterval(0);
  ResetMapObjectTemplates();
}

// ---- random strokes on both levels through the document

std::vector<std::uint32_t> LevelWords(const TGameMap& map, int level) {
  std::vector<std::uint32_t> words;
  for (int y = 0; y < map.GetSize(); ++y)
    for (int x = 0; x < map.GetSize(); ++x) words.push_back(map.GetLevel(level).GetTile(x, y).GetWord());
  return words;
}

// Every tile word of both levels.
std::vector<std::uint32_t> TileWords(const TGameMap& map) {
  std::vector<std::uint32_t> words = LevelWords(map, 0);
  if (map.HasUnderground()) {
    const std::vector<std::uint32_t> underground = LevelWords(map, 1);
    words.insert(words.end(), underground.begin(), underground.end());
  }
  return words;
}

// Stops at the first unsettled tile, but ends only this helper; the random test's loop sees the
// failure through HasFailure.
void ExpectLevelSettled(const TMapLevel& level) {
  for (int y = 0; y < level.GetSize(); ++y)
    for (int x = 0; x < level.GetSize(); ++x) ASSERT_TRUE(TileIsSettled(level, x, y)) << "tile " << x << "," << y;
}

// Brushes of every terrain, water and rock among them, across rivers and roads at
// the edges and corners of both levels; each stroke is one undo step that gives
// back exactly the tiles it found, and redo exactly the tiles it left.
TEST_F(MapDocToolsTest, RandomStrokesOnBothLevelsLeaveEveryTileSettled) {
  ASSERT_TRUE(doc->GetMap()->HasUnderground());
  const int n = doc->GetMap()->GetSize();
  // A generator of its own with a fixed seed, so picking strokes doesn't draw from the one seeded
  // in SetUp.
  gamedata::TRandom dice(2026);
  // Land over most of both levels, so that lines have somewhere to go.
  for (std::uint8_t level : {0, 1}) {
    doc->BeginTerrainStroke(level, level == 0 ? Grass : 6);
    // Leaves the last four rows as they were, so the map keeps a border between two terrains.
    doc->PaintTerrain(0, 0, n, n - 4);
    doc->EndTerrainStroke();
  }
  // Sums river and road tiles after each stroke, so a tile that keeps its river counts again every
  // time its level is drawn on. It guards against a run in which hardly any line was drawn.
  int lineCells = 0;
  auto coord = [&] {  // the edges and corners come up often
    // Of eight outcomes, one gives 0, one n - 1 and one 1; the other five pick evenly from the
    // whole side.
    const int r = int(dice.Next() % 8);
    return r == 0 ? 0 : r == 1 ? n - 1 : r == 2 ? 1 : int(dice.Next() % unsigned(n));
  };
  for (int stroke = 0; stroke < 80 && !HasFailure(); ++stroke) {
    const std::uint8_t level = std::uint8_t(dice.Next() % 2);
    const std::vector<std::uint32_t> before = TileWords(*doc->GetMap());
    const std::vector<std::uint32_t> otherBefore = LevelWords(*doc->GetMap(), 1 - level);
    // Kinds 0 and 1 both paint terrain, so that comes up twice as often as the others; 5 falls to
    // the default, the area eraser.
    const unsigned kind = dice.Next() % 6;
    switch (kind) {
      case 0:
      case 1: {
        doc->BeginTerrainStroke(level, int(dice.Next() % 10));
        for (int k = 1 + int(dice.Next() % 3); k > 0; --k) {
          const int brush = 1 + int(dice.Next() % 3);
          // Held to n - brush, so the whole brush lies on the map: a brush of 3 starts at n - 3 at
          // the latest.
          const int x = std::min(coord(), n - brush), y = std::min(coord(), n - brush);
          doc->PaintTerrain(x, y, brush, brush);
        }
        doc->EndTerrainStroke();
        break;
      }
      case 2:
        doc->BeginRiverStroke(level, 1 + int(dice.Next() % 4), coord(), coord());
        // Zero to three further points, so some lines are single clicks.
        for (int k = int(dice.Next() % 4); k > 0; --k) doc->AddRiverPoint(coord(), coord());
        doc->EndRiverStroke();
        break;
      case 3:
        doc->BeginRoadStroke(level, 1 + int(dice.Next() % 3), coord(), coord());
        for (int k = int(dice.Next() % 4); k > 0; --k) doc->AddRoadPoint(coord(), coord());
        doc->EndRoadStroke();
        break;
      case 4:
        if (dice.Next() % 2) {
          doc->BeginRiverErase(level);
          doc->EraseRiverAt(coord(), coord());
          doc->EndRiverErase();
        } else {
          doc->BeginRoadErase(level);
          doc->EraseRoadAt(coord(), coord());
          doc->EndRoadErase();
        }
        break;
      default: {
        const int brush = 1 + int(dice.Next() % 3);
        doc->BeginErase(level);
        doc->EraseArea(std::min(coord(), n - brush), std::min(coord(), n - brush), brush, brush);
        doc->EndErase();
      }
    }
    SCOPED_TRACE(::testing::Message() << "stroke " << stroke << " of kind " << kind << " on level " << int(level));
    const TMapLevel& drawn = doc->GetMap()->GetLevel(level);
    ExpectLevelSettled(drawn);
    ASSERT_TRUE(LevelWords(*doc->GetMap(), 1 - level) == otherBefore) << "the other level is left alone";
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) lineCells += (drawn.GetTile(x, y).GetRiverType() != 0) + (drawn.GetTile(x, y).GetRoadType() != 0);
    // About one stroke in four is undone and redone. Redo restores the state after the stroke, so
    // the next one carries on from there either way.
    if (dice.Next() % 4 == 0) {
      const std::vector<std::uint32_t> after = TileWords(*doc->GetMap());
      doc->Undo();
      ASSERT_TRUE(TileWords(*doc->GetMap()) == before) << "undo gives back the tiles the stroke found";
      doc->Redo();
      ASSERT_TRUE(TileWords(*doc->GetMap()) == after) << "redo gives back the tiles the stroke left";
    }
  }
  EXPECT_GT(lineCells, 1000) << "the strokes drew rivers and roads";
}

// An erase area takes the objects of its own tiles on its own level, and only
// those, at the corners and edges too and where it reaches past them; one undo
// step brings them all back.
TEST_F(MapDocToolsTest, EraseAreaTakesObjectsOfItsTilesOnItsLevelOnly) {
  const int n = doc->GetMap()->GetSize();
  // Areas at opposite corners, past the top left, past the right and bottom edges, and a single
  // tile on the left edge.
  const struct {
    std::uint8_t level;
    int x, y, w, h;
  } cases[] = {{0, 0, 0, 2, 2},      {1, n - 2, n - 2, 2, 2}, {0, -1, -1, 3, 3},
               {1, n - 2, 5, 4, 3}, {0, 10, n - 1, 3, 2},    {1, 0, 20, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << int(c.level) << " area " << c.x << "," << c.y << " " << c.w
                                      << "x" << c.h);
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_TRUE(doc->GetMap()->HasUnderground());
    // Objects on every map tile of the area and of the ring around it, on both levels.
    const int left = std::max(c.x - 1, 0), top = std::max(c.y - 1, 0);
    // The ring is clipped to the map. For the area of 2 by 2 at (0, 0) it gives 3 by 3 tiles, so
    // of nine objects on that level four go and five stay.
    const int right = std::min(c.x + c.w + 1, n), bottom = std::min(c.y + c.h + 1, n);
    for (std::uint8_t level : {0, 1}) {
      PaintGrass(0, 0, n, n, level);
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) AddLandObject(x, y, level);
    }
    // AddLandObject can fail without ending this test, and the counts below need every object in
    // place.
    if (HasFailure())
      return;
    const std::size_t steps = doc->GetUndoCount();
    doc->BeginErase(c.level);
    doc->EraseArea(c.x, c.y, c.w, c.h);
    doc->EndErase();
    EXPECT_EQ(doc->GetUndoCount(), steps + 1);
    for (std::uint8_t level : {0, 1})
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
          // Uses the unclipped area; x and y are already on the map, so the parts past the edge
          // never match.
          const bool inside = level == c.level && x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
          EXPECT_EQ(Tile(x, y, level).GetObjectCount(), inside ? 0u : 1u) << x << "," << y << " on " << int(level);
        }
    doc->Undo();
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) EXPECT_EQ(Tile(x, y, c.level).GetObjectCount(), 1u) << x << "," << y;
  }
}

// Rechoosing the variants picks new interior pictures on both levels, keeps every
// terrain and every tile settled, and is one step that undo and redo give back exactly.
TEST_F(MapDocToolsTest, RechosenVariantsChangeBothLevelsAndUndoExactly) {
  const int n = doc->GetMap()->GetSize();
  // Covering both levels with one terrain leaves hardly any borders, so nearly all tiles are
  // interior ones.
  for (std::uint8_t level : {0, 1}) PaintGrass(0, 0, n, n, level);
  const std::vector<std::uint32_t> before = TileWords(*doc->GetMap());
  const std::size_t steps = doc->GetUndoCount();
  ASSERT_TRUE(doc->OnCmdMsg(EditorCmd::RechooseTerrainVariants, nullptr));
  EXPECT_EQ(doc->GetUndoCount(), steps + 1);
  const std::vector<std::uint32_t> after = TileWords(*doc->GetMap());
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    int changed = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        TMapTile old;
        // A scratch tile unpacks the old word to read its frame. With n = 72, tile (3, 2) of level
        // 1 is at (72 + 2) * 72 + 3 = 5331.
        old.SetWord(before[std::size_t((level * n + y) * n + x)]);
        EXPECT_EQ(Tile(x, y, level).GetTerrain(), Grass);
        changed += Tile(x, y, level).GetTerrainFrame() != old.GetTerrainFrame();
      }
    // A new pick may match the old one, so not every tile has to change; more than one row's worth
    // must.
    EXPECT_GT(changed, n) << "few interior pictures were chosen again";
    ExpectLevelSettled(doc->GetMap()->GetLevel(level));
  }
  doc->Undo();
  EXPECT_TRUE(TileWords(*doc->GetMap()) == before);
  doc->Redo();
  EXPECT_TRUE(TileWords(*doc->GetMap()) == after);
}

} // namespace
