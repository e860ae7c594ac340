// Map drawing against game data whose sprites vary: frames of odd sizes and counts,
// larger than a tile or one pixel, empty, with their boxes anywhere, no frames at all,
// no first group, damaged and missing sprites, on a map whose tile frames reach past
// the tile sets' frames (a file holds any 7-bit terrain frame).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CatalogueObjects.h"
#include "Editor/GUIGameObject.h"
#include "Editor/MapPainting.h"
#include "EditorDemoData.h"
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/ResourceManager.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/gdi/DIBSection.h"
#include "foundation/tables/ObjectSpriteNames.h"
#include "foundation/tables/TileSprites.h"
#include "model/ObjectType.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/SpriteEncoder.h"

namespace {

using gamedata::TBytes;
using gamedata::TDefWriter;
using gamedata::TFrameBox;
using gamedata::TIndexImage;

// A frame of the full size with a filled box of colours (and shadow and highlight
// runs along its bottom row).
TIndexImage Filled(int w, int h, TFrameBox box, int seed) {
  TIndexImage image(w, h);
  for (int y = box.top; y < box.top + box.height; ++y)
    for (int x = box.left; x < box.left + box.width; ++x)
      image.At(x, y) = std::uint8_t(y == box.top + box.height - 1 ? (x % 3 == 0 ? 4 : x % 3 == 1 ? 1 : 5)
                                                                   : 8 + (x * 7 + y * 3 + seed) % 240);
  return image;
}

struct TFrameSpec {
  int w, h;
  TFrameBox box;
  int encoding;
};

int g_serial = 0;

// A sprite of one group (number `group`) holding the frames; frame names are new each time, as
// frames are cached by name across sprites.
TBytes OddSprite(int type, const std::vector<TFrameSpec>& frames, int group = 0) {
  TDefWriter def(type, 64, 64, gamedata::MakeTestPalette(std::uint32_t(7 + g_serial)));
  for (const TFrameSpec& f : frames) {
    const std::string name = "odd" + std::to_string(g_serial++);
    def.AddFrame(group, name, Filled(f.w, f.h, f.box, g_serial), f.encoding, f.box);
  }
  return def.Build();
}

// Every odd shape a frame may take: one pixel, much larger than a tile with its box
// inside, empty, a box at odd columns and rows, taller than wide, and every encoding.
std::vector<TFrameSpec> ManyFrames() {
  return {
      {1, 1, {0, 0, 1, 1}, 0},
      {100, 80, {37, 11, 33, 7}, 1},
      {64, 64, {0, 0, 0, 0}, 2},
      {96, 70, {3, 5, 64, 61}, 3},
      {17, 9, {1, 1, 15, 7}, 0},
      {300, 250, {1, 3, 299, 247}, 1},
      {31, 95, {0, 0, 31, 95}, 2},
      {33, 33, {1, 1, 32, 32}, 3},
  };
}

struct TVariant {
  const char* what;
  // Replaces the sprites of the data set; `defs` are the placed objects' def names.
  std::function<void(gamedata::TDataSet&, const std::vector<std::string>&)> change;
};

void ReplaceAll(gamedata::TDataSet& data, const std::vector<std::string>& defs,
                const std::function<TBytes(int kind)>& make) {
  using namespace ResourceManager;
  for (const std::string& def : defs)
    data.Sprites().Add(def, make(kSpriteKindAdvObj), true, kSpriteKindAdvObj);
  for (const char* name : FlagSpriteNames)
    data.Sprites().Add(name, make(kSpriteKindAdvObj), true, kSpriteKindAdvObj);
  for (const auto& row : TownSpriteNames)
    for (const char* name : row)
      data.Sprites().Add(name, make(kSpriteKindAdvObj), true, kSpriteKindAdvObj);
}

// Every variant, or only those named in `only`.
std::vector<TVariant> Variants(std::initializer_list<std::string_view> only = {}) {
  using namespace ResourceManager;
  std::vector<TVariant> v;
  v.push_back({"the demo data", [](gamedata::TDataSet&, const std::vector<std::string>&) {}});
  v.push_back({"many frames of odd sizes", [](gamedata::TDataSet& data, const std::vector<std::string>& defs) {
                 ReplaceAll(data, defs, [](int kind) { return OddSprite(kind, ManyFrames()); });
                 for (int t = 0; t < 10; ++t)
                   data.Sprites().Add(TerrainSpriteNames[std::size_t(t)], OddSprite(kSpriteKindTileset, ManyFrames()),
                                      true, kSpriteKindTileset);
                 for (const char* name : RiverSpriteNames)
                   data.Sprites().Add(name, OddSprite(kSpriteKindTileset, ManyFrames()), true, kSpriteKindTileset);
                 for (const char* name : RoadSpriteNames)
                   data.Sprites().Add(name, OddSprite(kSpriteKindTileset, ManyFrames()), true, kSpriteKindTileset);
               }});
  v.push_back({"one frame larger than the object", [](gamedata::TDataSet& data, const std::vector<std::string>& defs) {
                 ReplaceAll(data, defs, [](int kind) { return OddSprite(kind, {{300, 250, {0, 0, 300, 250}, 1}}); });
               }});
  v.push_back({"one pixel", [](gamedata::TDataSet& data, const std::vector<std::string>& defs) {
                 ReplaceAll(data, defs, [](int kind) { return OddSprite(kind, {{1, 1, {0, 0, 1, 1}, 2}}); });
               }});
  v.push_back({"no frames", [](gamedata::TDataSet& data, const std::vector<std::string>& defs) {
                 ReplaceAll(data, defs, [](int kind) { return OddSprite(kind, {}); });
               }});
  v.push_back({"only another group", [](gamedata::TDataSet& data, const std::vector<std::string>& defs) {
                 ReplaceAll(data, defs, [](int kind) { return OddSprite(kind, ManyFrames(), 3); });
               }});
  v.push_back({"a kind without groups", [](gamedata::TDataSet& data, const std::vector<std::string>& defs) {
                 ReplaceAll(data, defs, [](int) { return OddSprite(0x41, ManyFrames()); });
               }});
  v.push_back({"a box beyond the frame", [](gamedata::TDataSet& data, const std::vector<std::string>& defs) {
                 ReplaceAll(data, defs, [](int kind) {
                   TBytes bytes = OddSprite(kind, {{64, 64, {10, 10, 40, 40}, 1}});
                   // The only frame's offset follows its name; its header's left (at 24)
                   // now puts the box past the frame's right edge.
                   std::uint32_t offset = 0;
                   std::memcpy(&offset, bytes.data() + 784 + 16 + 13, 4);
                   bytes[offset + 24] = 40;
                   return bytes;
                 });
               }});
  v.push_back({"missing", [](gamedata::TDataSet& data, const std::vector<std::string>& defs) {
                 for (const std::string& def : defs)
                   data.Sprites().Remove(def);
                 for (const char* name : FlagSpriteNames)
                   data.Sprites().Remove(name);
                 for (const auto& row : TownSpriteNames)
                   for (const char* name : row)
                     data.Sprites().Remove(name);
               }});
  if (only.size() != 0)
    std::erase_if(v, [&](const TVariant& variant) { return std::find(only.begin(), only.end(), variant.what) == only.end(); });
  return v;
}

class OddSpritesTest : public TArchiveShapesTest {
protected:
  static constexpr int Size = 36;
  TGameMap map{nullptr, 2, 0, true};
  std::vector<std::string> defs;

  void SetUp() override {
    TArchiveShapesTest::SetUp();
    for (int level = 0; level < 2; ++level) {
      TMapLevel& lv = map.GetMutableLevel(level);
      for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
          TMapTile& tile = lv.GetMutableTile(x, y);
          tile.SetTerrain((x / 4 + y / 4 + level) % 9 == 7 ? 2 : (x / 4 + y / 4 + level) % 9);
          // Up to 89: some beyond the tile set's frames, as a file may hold.
          tile.SetTerrainFrame((x * 7 + y * 3) % 90);
          tile.SetMirrored(0, x % 2 == 1);
          tile.SetMirrored(1, y % 3 == 1);
          if (x == y || x == Size - 1 || y == 0) {
            tile.SetRiverType(1 + (x + y) % 4);
            tile.SetRiverFrame((x + y) % 20);
            tile.SetMirrored(2, x % 2 == 0);
          }
          if (x == 0 || y == Size - 1 || x + y == Size) {
            tile.SetRoadType(1 + (x + y) % 3);
            tile.SetRoadFrame((x * 5 + y) % 20);
            tile.SetMirrored(5, y % 2 == 0);
          }
        }
    }
    // At every corner and on the edges, on both levels.
    const CPoint spots[] = {{0, 0}, {Size - 1, 0}, {0, Size - 1}, {Size - 1, Size - 1}, {7, 0}, {0, 9}, {20, 20},
                            {Size - 1, 15}, {15, Size - 1}, {4, 4}};
    int i = 0;
    for (int level = 0; level < 2; ++level)
      for (const CPoint& p : spots) {
        switch (i++ % 5) {
        case 0: Place<TGUITown>(level, p.x, p.y, 1); break;
        case 1: Place<TGUIRandomHero>(level, p.x, p.y, 2); break;
        case 2: Place<TGUIOwnableSpecializedObject<TMine>>(level, p.x, p.y, 3); break;
        case 3: Place<TGUIStandardSpecializedObject<TSign>>(level, p.x, p.y, -1); break;
        default: Place<TGUIRandomHero>(level, p.x, p.y, 7); break;
        }
      }
    for (int level = 0; level < 2; ++level) {
      const TMapLevel& lv = map.GetLevel(level);
      for (int index = lv.GetFirstObject(); index != 0; index = lv.GetNextObject(index))
        defs.push_back(lv.GetObject(index)->GetObjectType().GetDefName());
    }
    std::sort(defs.begin(), defs.end());
    defs.erase(std::unique(defs.begin(), defs.end()), defs.end());
  }

  template <class C>
  void Place(int level, int x, int y, int owner) {
    const bool placed = TakeCatalogueObject<C>(map, owner, [&](TGameMap::TObjectPtr& object) {
      try {
        return map.InsertObject(level != 0, std::move(object), x, y) != 0;
      } catch (const std::exception&) {
        return false;
      }
    });
    if (!placed)
      ADD_FAILURE() << "cannot place a " << typeid(C).name() << " at " << x << "," << y;
  }

  void UseData(const TVariant& variant) {
    ReleaseObjectSpriteCaches();
    ReleaseTileSprites();
    ResourceManager::CloseArchives();
    gamedata::TDataSet data;
    gamedata::AddMapEditorTables(data);
    gamedata::AddEditorObjectSprites(data);
    variant.change(data, defs);
    const std::filesystem::path folder = temp.Path() / ("Data" + std::to_string(g_serial));
    data.Write(folder.string());
    ResourceManager::SetDataDirectory((folder.string() + "/").c_str());
    ASSERT_TRUE(ResourceManager::OpenArchives(true, true, nullptr));
    LoadTileSprites();
  }

  void Draw(T16bppDIBSection& dib, const CRect& rect, int level, int zoom, CPoint origin, unsigned step) {
    TMapDrawParams params;
    params.map = &map;
    params.level = std::uint8_t(level);
    params.zoom = zoom;
    params.origin = origin;
    params.step = step;
    params.showGrid = false;
    params.showPassability = false;
    DrawMapInto(dib, params, rect);
  }
};

// Whole, in pieces cut through tiles, and over another earlier picture: the same
// pixels at every zoom, on both levels, at the corners and edges, as frames change.
TEST_F(OddSpritesTest, EveryVariantDrawsTheSamePictureWholeInPiecesAndOverAnyEarlierOne) {
  const auto previous = ResourceManager::SetMissingResourceHook([](const std::string&, const std::string&) {});
  for (const TVariant& variant : Variants()) {
    SCOPED_TRACE(variant.what);
    ASSERT_NO_FATAL_FAILURE(UseData(variant));
    for (int level = 0; level < 2; ++level)
      for (int zoom = 0; zoom < 3; ++zoom) {
        const int s = 32 >> zoom;
        const int W = 13 * s + 5, H = 9 * s + 3;
        for (const CPoint origin : {CPoint(0, 0), CPoint(Size - 13, Size - 9), CPoint(Size - 5, 0), CPoint(0, Size - 4)})
          for (unsigned step : {0u, 5u}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " zoom " << zoom << " origin " << origin.x << ","
                                            << origin.y << " step " << step);
            T16bppDIBSection whole(W, H), pieces(W, H), over(W, H);
            whole.FillRect(0, 0, W, H, 0x1234);
            pieces.FillRect(0, 0, W, H, 0x1234);
            over.FillRect(0, 0, W, H, 0x6a5b);
            Draw(whole, CRect(0, 0, W, H), level, zoom, origin, step);
            Draw(over, CRect(0, 0, W, H), level, zoom, origin, step);
            const int cx = W / 2 + 3, cy = H / 3 + 1;
            for (const CRect& r : {CRect(0, 0, cx, cy), CRect(cx, 0, W, cy), CRect(0, cy, cx, H), CRect(cx, cy, W, H)})
              Draw(pieces, r, level, zoom, origin, step);
            int inPieces = 0, overOther = 0;
            for (int y = 0; y < H; ++y)
              for (int x = 0; x < W; ++x) {
                inPieces += whole.GetRow(y)[x] != pieces.GetRow(y)[x];
                overOther += whole.GetRow(y)[x] != over.GetRow(y)[x];
              }
            EXPECT_EQ(inPieces, 0);
            EXPECT_EQ(overOther, 0) << "pixels left from the earlier picture";
          }
      }
  }
  ResourceManager::SetMissingResourceHook(previous);
}

// Frames larger and smaller than the object, with boxes anywhere in them: an object
// changes only the cells of the tiles it stands on or overlaps.
TEST_F(OddSpritesTest, AnObjectDrawsOnlyInsideTheCellsOfItsTiles) {
  for (const TVariant& variant : Variants({"many frames of odd sizes", "one frame larger than the object"})) {
    SCOPED_TRACE(variant.what);
    ASSERT_NO_FATAL_FAILURE(UseData(variant));
    const TGameMap full = map;
    for (int level = 0; level < 2; ++level) {
      std::vector<int> indices;
      const TMapLevel& lv = full.GetLevel(level);
      for (int index = lv.GetFirstObject(); index != 0; index = lv.GetNextObject(index))
        indices.push_back(index);
      for (int index : indices) {
        int ax = 0, ay = 0;
        ASSERT_TRUE(lv.GetObjectPosition(index, ax, ay));
        const TObjectType type = lv.GetObject(index)->GetObjectType();
        // Each object starts its animation at a phase of its own, so step 0 shows
        // different frames.
        for (int zoom = 0; zoom < 3; ++zoom) {
          SCOPED_TRACE(testing::Message() << "level " << level << " object " << index << " at " << ax << "," << ay
                                          << " zoom " << zoom);
          const int s = 32 >> zoom;
          const int W = Size * s, H = Size * s;
          map = full;
          T16bppDIBSection with(W, H), without(W, H);
          with.FillRect(0, 0, W, H, 0x1234);
          without.FillRect(0, 0, W, H, 0x1234);
          Draw(with, CRect(0, 0, W, H), level, zoom, CPoint(0, 0), 0);
          map.RemoveObject(level != 0, index);
          Draw(without, CRect(0, 0, W, H), level, zoom, CPoint(0, 0), 0);
          int outside = 0;
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
              if (with.GetRow(y)[x] == without.GetRow(y)[x])
                continue;
              const int dx = ax - x / s, dy = ay - y / s;
              const bool own = dx >= 0 && dy >= 0 && dx < 8 && dy < 6 && (type.IsCoveredAt(dx, dy) || type.IsOverlapAt(dx, dy));
              if (!own && outside++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " tile " << x / s << "," << y / s;
            }
        }
      }
    }
    map = full;
  }
}

// A picture without frames in its first group shows nothing, and nothing of it can be
// clicked: the object is not picked anywhere in its block.
TEST_F(OddSpritesTest, AnObjectWhosePictureHasNoFramesIsPickedNowhere) {
  for (const TVariant& variant : Variants({"no frames", "only another group"})) {
    SCOPED_TRACE(variant.what);
    ASSERT_NO_FATAL_FAILURE(UseData(variant));
    const TMapLevel& lv = map.GetLevel(0);
    int checked = 0;
    for (int index = lv.GetFirstObject(); index != 0; index = lv.GetNextObject(index)) {
      const auto* object = dynamic_cast<const TGUIGameObject*>(lv.GetObject(index));
      ASSERT_NE(object, nullptr);
      if (object->IsCustomized())
        continue;  // its check mark is no part of its picture
      ++checked;
      for (int zoom = 0; zoom < 3; ++zoom) {
        const int s = 32 >> zoom;
        int picked = 0;
        for (int dy = 0; dy < 6 * s; ++dy)
          for (int dx = 0; dx < 8 * s; ++dx)
            picked += object->HitTest(0, dx, dy, zoom);
        EXPECT_EQ(picked, 0) << "object " << index << " zoom " << zoom;
      }
    }
    EXPECT_GE(checked, 3);
  }
}

} // namespace
