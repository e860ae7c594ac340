// The start-up loaders of the editor text table, the tile sprites and the map
// colours, on the demo data and on data sets with one resource removed or cut short.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Libraries/ResourceManager/ResourceManager.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/MapColors.h"
#include "foundation/tables/TileSprites.h"
#include "resources/ResourceTestSupport.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/EditorTexts.h"
#include "tools/gamedata/TileSpriteData.h"

using namespace ResourceManager;

namespace {

std::uint16_t Color555(const gamedata::TRgb& rgb) {
  return ConvertColor(rgb[0], rgb[1], rgb[2]);
}

// Unloads what a test loaded, before the archives close and delete the cache.
void UnloadTables() {
  ReleaseTileSprites();
  EditorTextTable().Clear();
  CloseArchives();
}

// Whether a frame shows any of the colour-cycled entries of its sprite.
bool ShowsCycledEntries(const CSpriteFrame& frame, TPaletteCycle::TKind kind, int type) {
  for (int y = 0; y < frame.GetFullHeight(); ++y)
    for (int x = 0; x < frame.GetFullWidth(); ++x) {
      const int pixel = frame.GetPixel(x, y);
      for (const TPaletteCycle& cycle : TilePaletteCycles)
        if (cycle.kind == kind && cycle.type == type && pixel >= cycle.first && pixel <= cycle.last)
          return true;
    }
  return false;
}

TEST(DemoTablesData, LoadersRunInStartUpOrderOnTheBuiltData) {
  qvtest::TMessageRecorder boxes;
  SetDataDirectory(QV_BUILD_DATA_DIR "/");
  ASSERT_TRUE(OpenArchives(true, true, nullptr));

  LoadEditorTextTable();
  LoadTileSprites();
  LoadMapColors();

  EXPECT_EQ(EditorText::Row<2>.view(), "Quorvane Map Editor");
  EXPECT_EQ(EditorText::Row<213>.view(), "Generating the map...");
  EXPECT_EQ(EditorText::Row<3>.view(), "Copyright \xA9 the Quorvane Map Editor team");
  EXPECT_EQ(EditorText::Row<138>.view(), "Text Files\n.txt");  // a line feed inside a row
  EXPECT_EQ(EditorText::Row<758>.view(), "&New...\tCtrl+N");
  EXPECT_EQ(EditorText::PlayerLabelFormat.view(), "Player %d (%s)");
  // Every slot holds its row's text, with the ellipses written out.
  for (unsigned row = 2; row < EditorTextRowCount; ++row) {
    std::string expected = gamedata::EditorTextRows[row];
    if (expected.starts_with("#"))
      continue;
    for (std::size_t at; (at = expected.find('\x85')) != std::string::npos;)
      expected.replace(at, 1, "...");
    EXPECT_EQ(EditorTextRow(row).view(), expected) << row;
  }

  for (int t = 0; t < TerrainTypeCount; ++t) {
    const CSprite* sprite = GetTerrainSprite(t);
    ASSERT_NE(sprite, nullptr) << t;
    const TTerrainTileTraits& traits = TerrainTileTraits[std::size_t(t)];
    ASSERT_EQ(sprite->GetGroup(0)->GetCount(), traits.frameCount) << t;
    for (int f = 0; f < traits.frameCount; ++f)
      EXPECT_EQ(ShowsCycledEntries(*sprite->GetFrame(0, f), TPaletteCycle::Terrain, t), traits.IsCyclingFrame(f))
          << "terrain " << t << " frame " << f;
    EXPECT_EQ(TerrainMapColors[std::size_t(t)][0], Color555(gamedata::TerrainMapRgb[t][0]));
    EXPECT_EQ(TerrainMapColors[std::size_t(t)][1], Color555(gamedata::TerrainMapRgb[t][1]));
  }
  for (int r = 1; r <= RiverTypeCount; ++r) {
    const CSprite* sprite = GetRiverSprite(r);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->GetGroup(0)->GetCount(), RiverFrameCount);
    EXPECT_EQ(ShowsCycledEntries(*sprite->GetFrame(0, 0), TPaletteCycle::River, r), RiverTileCycles[std::size_t(r - 1)]);
  }
  for (int r = 1; r <= RoadTypeCount; ++r) {
    ASSERT_NE(GetRoadSprite(r), nullptr);
    EXPECT_EQ(GetRoadSprite(r)->GetGroup(0)->GetCount(), RoadFrameCount);
  }
  // Types outside each kind's range have no sprite, not a neighbouring kind's.
  EXPECT_EQ(GetTerrainSprite(10), nullptr);
  EXPECT_EQ(GetTerrainSprite(-1), nullptr);
  EXPECT_EQ(GetRiverSprite(0), nullptr);
  EXPECT_EQ(GetRiverSprite(5), nullptr);
  EXPECT_EQ(GetRoadSprite(0), nullptr);
  EXPECT_EQ(GetRoadSprite(4), nullptr);
  for (int p = 0; p < 9; ++p)
    EXPECT_EQ(PlayerColors[std::size_t(p)], Color555(gamedata::PlayerRgb[p])) << p;

  UnloadTables();
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(DemoTablesData, CycledPaletteRangesRotate) {
  SetDataDirectory(QV_BUILD_DATA_DIR "/");
  ASSERT_TRUE(OpenArchives(true, true, nullptr));
  LoadTileSprites();
  // Every cycled range of the demo sprites holds distinct colours, so one step shows.
  for (const TPaletteCycle& cycle : TilePaletteCycles) {
    CSprite* sprite = cycle.kind == TPaletteCycle::Terrain ? GetTerrainSprite(cycle.type) : GetRiverSprite(cycle.type);
    ASSERT_NE(sprite, nullptr);
    const std::uint16_t first = sprite->GetColors()[cycle.first];
    EXPECT_NE(first, sprite->GetColors()[cycle.last]) << cycle.type << " " << cycle.first;
  }
  UnloadTables();
}

// One resource of the demo data removed or cut short, and what the loaders do.
enum class TChange { Remove, KeepBytes, KeepRows };
struct TDamageCase {
  std::string name;
  TChange change;
  std::size_t keep;     // bytes or rows kept
  bool withDefaults;    // the library's stand-ins, "default.pal" among them
  // The loader that must fail; the ones before it must succeed.
  enum TLoader { Texts, Sprites, Colors, None } failing;
  bool emptyMessage;    // a missing resource fails with an empty message
};

std::string RowsOfEditorTexts(std::size_t rows) {
  const std::string file = gamedata::EditorTextFile();
  std::size_t at = 0;
  for (std::size_t i = 0; i < rows; ++i)
    at = file.find("\r\n", at) + 2;
  return file.substr(0, at);
}

class DamagedTablesData : public ::testing::TestWithParam<TDamageCase> {
protected:
  void TearDown() override { UnloadTables(); }
};

TEST_P(DamagedTablesData, LoadersRaiseExactlyWhereTheResourceIsMissing) {
  const TDamageCase& c = GetParam();
  struct TMember {
    std::string name;
    gamedata::TBytes bytes;
    bool sprite;
  };
  std::vector<TMember> members;
  members.push_back({"ZEditr.txt", gamedata::ToBytes(gamedata::EditorTextFile()), false});
  for (int t = 0; t < TerrainTypeCount; ++t)
    members.push_back({TerrainSpriteNames[std::size_t(t)], gamedata::TerrainTileSprite(t), true});
  for (int r = 1; r <= RiverTypeCount; ++r)
    members.push_back({RiverSpriteNames[std::size_t(r - 1)], gamedata::RiverTileSprite(r), true});
  for (int r = 1; r <= RoadTypeCount; ++r)
    members.push_back({RoadSpriteNames[std::size_t(r - 1)], gamedata::RoadTileSprite(r), true});
  members.push_back({"game.pal", gamedata::GamePaletteFile(), false});

  qvtest::TTempDir dir;
  gamedata::TDataSet data;
  if (c.withDefaults)
    gamedata::AddResourceDefaults(data);
  bool found = false;
  for (TMember& m : members) {
    if (m.name == c.name) {
      found = true;
      if (c.change == TChange::Remove)
        continue;
      if (c.change == TChange::KeepRows)
        m.bytes = gamedata::ToBytes(RowsOfEditorTexts(c.keep));
      else
        m.bytes.resize(c.keep);
    }
    (m.sprite ? data.Sprites() : data.Bitmaps()).Add(m.name, m.bytes, true);
  }
  ASSERT_TRUE(found) << c.name;
  data.Write(dir.Path());

  qvtest::TMessageRecorder boxes;
  SetDataDirectory((dir.Path() + "/").c_str());
  ASSERT_TRUE(OpenArchives(true, true, nullptr));

  const std::function<void()> loaders[] = {[] { LoadEditorTextTable(); }, [] { LoadTileSprites(); },
                                           [] { LoadMapColors(); }};
  for (int i = 0; i < 3; ++i) {
    if (i != c.failing) {
      EXPECT_NO_THROW(loaders[i]()) << "loader " << i;
      continue;
    }
    try {
      loaders[i]();
      ADD_FAILURE() << "loader " << i << " accepted the data";
    } catch (const TRuntimeError& e) {
      if (c.emptyMessage) {
        EXPECT_STREQ(e.what(), "");
      }
    }
    break;
  }
  // A loader that failed left its table as it was: empty here.
  if (c.failing == TDamageCase::Texts) {
    EXPECT_STREQ(EditorText::Row<2>.c_str(), "");
  }
  if (c.failing == TDamageCase::Sprites) {
    EXPECT_EQ(GetTerrainSprite(0), nullptr);
  }
  // A missing resource was reported in the library's box before the failure.
  if (c.change == TChange::Remove) {
    EXPECT_FALSE(boxes.texts.empty());
  }
}

std::vector<TDamageCase> DamageCases() {
  std::vector<TDamageCase> cases = {
    {"ZEditr.txt", TChange::Remove, 0, true, TDamageCase::Texts, true},
    // Short tables count as missing instead of being read past their end.
    {"ZEditr.txt", TChange::KeepRows, 888, true, TDamageCase::Texts, true},
    {"ZEditr.txt", TChange::KeepRows, 250, true, TDamageCase::Texts, true},
    {"ZEditr.txt", TChange::KeepBytes, 9000, true, TDamageCase::Texts, true},
    {"ZEditr.txt", TChange::KeepBytes, 0, true, TDamageCase::Texts, true},
    // The whole table and nothing more loads.
    {"ZEditr.txt", TChange::KeepRows, 889, true, TDamageCase::None, true},
    // Without "game.pal" the library falls back to its default palette...
    {"game.pal", TChange::Remove, 0, true, TDamageCase::None, true},
    // ...and when that is missing too, the colours cannot be loaded.
    {"game.pal", TChange::Remove, 0, false, TDamageCase::Colors, true},
  };
  for (const char* name : TerrainSpriteNames)
    cases.push_back({name, TChange::Remove, 0, true, TDamageCase::Sprites, true});
  for (const char* name : RiverSpriteNames)
    cases.push_back({name, TChange::Remove, 0, true, TDamageCase::Sprites, true});
  for (const char* name : RoadSpriteNames)
    cases.push_back({name, TChange::Remove, 0, true, TDamageCase::Sprites, true});
  // A damaged definition fails with the library's own failure, which has a message.
  cases.push_back({"TileWatr.def", TChange::KeepBytes, 900, true, TDamageCase::Sprites, false});
  cases.push_back({"RoadCobl.def", TChange::KeepBytes, 20, true, TDamageCase::Sprites, false});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(OneResourceAtATime, DamagedTablesData, ::testing::ValuesIn(DamageCases()),
                         [](const auto& info) {
                           const TDamageCase& c = info.param;
                           std::string name = c.name;
                           if (c.change == TChange::Remove)
                             name += "_removed";
                           else
                             name += (c.change == TChange::KeepRows ? "_rows" : "_bytes") + std::to_string(c.keep);
                           if (!c.withDefaults)
                             name += "_nodefaults";
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

}  // namespace
