// Editor-side map objects: the factory makes every kind an editor object (new, read
// and cloned), edits reach the context operation of their kind, hit tests follow the
// sprite's pixels and the check mark, and owners colour the mini map.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "CatalogueObjects.h"
#include "Editor/GUIGameObject.h"
#include "Editor/MapDoc.h"
#include "EditorDemoData.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "foundation/Random.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/gdi/DIBSection.h"
#include "foundation/gdi/MemoryDC.h"
#include "foundation/tables/MapColors.h"
#include "model/ObjectType.h"

namespace {

// Remembers which operation an edit asked for; answers `answer`.
class TRecordingContext : public TGUIGameObject::TEditContext {
public:
  std::string last;
  const TGameObject* object = nullptr;
  bool answer = true;
#define QV_RECORD(Op, Model)                                      \
  bool Op(Model& o, TGameMap&, bool, int) override {              \
    last = #Op;                                                   \
    object = &static_cast<const TGameObject&>(o);                 \
    return answer;                                                \
  }
  QV_RECORD(EditWitchHut, TWitchHut)
  QV_RECORD(EditQuestGuard, TQuestGuard)
  QV_RECORD(EditRandomlyLeveledGenerator, TRandomlyLeveledGenerator)
  QV_RECORD(EditRandomlyAlignedGenerator, TRandomlyAlignedGenerator)
  QV_RECORD(EditRandomGenerator, TRandomGenerator)
  QV_RECORD(EditShrine, TShrine)
  QV_RECORD(EditHolyGrail, THolyGrail)
  QV_RECORD(EditSeersHut, TSeersHut)
  QV_RECORD(EditScholar, TScholar)
  QV_RECORD(EditBlackBox, TBlackBox)
  QV_RECORD(EditResource, TGameResource)
  QV_RECORD(EditSpellScroll, TSpellScroll)
  QV_RECORD(EditArtifact, TGameArtifact)
  QV_RECORD(EditSign, TSign)
  QV_RECORD(EditGarrison, TGarrison)
  QV_RECORD(EditAbandonedMine, TAbandonedMine)
  QV_RECORD(EditFlaggableObject, TFlaggableObject)
  QV_RECORD(EditMonster, TMonster)
  QV_RECORD(EditEvent, TEvent)
  QV_RECORD(EditTown, TTown)
  QV_RECORD(EditPrison, TPrison)
  QV_RECORD(EditRandomHero, TRandomHero)
  QV_RECORD(EditNonRandomHero, TNonRandomHero)
  QV_RECORD(EditHeroPlaceholder, THeroPlaceholder)
  QV_RECORD(EditGenericObject, TGameObject)
#undef QV_RECORD
};

class EditorObjectsTest : public TDemoDataTest {
protected:
  TGameMap map{nullptr, 2, 0, true};

  // A new object of the first catalogue type whose object has the dynamic type C.
  template <class C>
  std::unique_ptr<TGameObject> First(int owner = 0) {
    std::unique_ptr<TGameObject> found;
    TakeCatalogueObject<C>(map, owner, [&found](TGameMap::TObjectPtr& object) {
      found = std::move(object);
      return true;
    });
    if (!found)
      ADD_FAILURE() << "no catalogue type makes a " << typeid(C).name();
    return found;
  }

  static std::unique_ptr<TGameObject> ReadBack(const TGameObject& object) {
    std::stringbuf out;
    TRawOStream os(&out);
    object.WriteToStream(os, 2);
    std::stringbuf in(out.str());
    TRawIStream is(&in);
    return TGameMap::ReadObjectOfType(object.GetObjectType(), is, GetFormatCode(2));
  }
};

const TGUIGameObject& Gui(const TGameObject& object) { return dynamic_cast<const TGUIGameObject&>(object); }

TEST_F(EditorObjectsTest, TheDocumentsFactoryIsInstalledAndMakesEditorObjectsNewReadAndCloned) {
  ASSERT_NE(dynamic_cast<TTheObjectFactory*>(TGameMap::GetObjectFactory()), nullptr);
  std::set<std::string> kinds;
  for (const TObjectType& type : EditorObjectTypes) {
    for (int owner : {0, -1}) {
      if (!map.CanCreateObject(type, owner))
        continue;
      SCOPED_TRACE(testing::Message() << "class " << type.GetObjectClass() << "." << type.GetObjectSubclass());
      std::unique_ptr<TGameObject> object;
      try {
        object = map.CreateObject(type, owner);
      } catch (const std::exception&) {
        continue;  // refused by the map's rules (no hero left for a prison)
      }
      const auto& made = *object;  // named: typeid evaluates no expression
      ASSERT_NE(dynamic_cast<TGUIGameObject*>(object.get()), nullptr) << typeid(made).name();
      kinds.insert(typeid(made).name());
      std::unique_ptr<TGameObject> read;
      try {
        read = ReadBack(*object);
      } catch (const std::exception& e) {
        ADD_FAILURE() << typeid(e).name() << " " << e.what();
        break;
      }
      ASSERT_TRUE(read);
      const auto& readBack = *read;
      EXPECT_EQ(typeid(readBack), typeid(made)) << "read back as the same editor class";
      auto clone = object->Clone();
      const auto& cloned = *clone;
      EXPECT_EQ(typeid(cloned), typeid(made)) << "cloned as the same editor class";
      break;
    }
  }
  // The demo catalogue places every kind but the prison and the non-random hero,
  // whose objects need a hero id; those two are made directly below.
  TGUIGameObjectFactory& factory = *dynamic_cast<TGUIGameObjectFactory*>(TGameMap::GetObjectFactory());
  auto randomHero = First<TGUIRandomHero>();
  ASSERT_TRUE(randomHero);
  const TObjectType& heroType = randomHero->GetObjectType();
  auto hero = factory.CreateNonRandomHero(heroType, 1, 5);
  auto prison = factory.CreatePrison(heroType, 5);
  const auto &madeHero = *hero, &madePrison = *prison;
  kinds.insert(typeid(madeHero).name());
  kinds.insert(typeid(madePrison).name());
  EXPECT_NE(dynamic_cast<TGUINonRandomHero*>(hero.get()), nullptr);
  EXPECT_NE(dynamic_cast<TGUIPrison*>(prison.get()), nullptr);
  EXPECT_EQ(kinds.size(), 27u);
}

TEST_F(EditorObjectsTest, EveryCopyDrawsANewAnimationPhase) {
  auto object = First<TGUIGenericObject>();
  ASSERT_TRUE(object);
  for (std::uint32_t seed : {7u, 99u}) {
    SeedRand(seed);
    std::uint32_t state = seed;
    const int expected = NextRand(state) & 0xff;
    auto clone = object->Clone();
    EXPECT_EQ(Gui(*clone).GetPhase(), expected);
  }
  SeedRand(5);
  auto a = object->Clone();
  auto b = a->Clone();
  EXPECT_NE(Gui(*a).GetPhase(), Gui(*b).GetPhase()) << "a copy never inherits the phase";
}

TEST_F(EditorObjectsTest, EditAsksTheContextOperationOfTheObjectsKind) {
  struct TCase {
    std::unique_ptr<TGameObject> object;
    const char* op;
  };
  TCase cases[] = {
    {First<TGUIGenericObject>(), "EditGenericObject"},
    {First<TGUIOwnableSpecializedObject<TMine>>(), "EditFlaggableObject"},
    {First<TGUIOwnableSpecializedObject<TFlaggableObjectKind>>(), "EditFlaggableObject"},
    {First<TGUIOwnableSpecializedObject<TGarrison>>(), "EditGarrison"},
    {First<TGUIAbandonedMine>(), "EditAbandonedMine"},
    {First<TGUITown>(), "EditTown"},
    {First<TGUIRandomHero>(), "EditRandomHero"},
    {First<TGUIHeroPlaceholder>(), "EditHeroPlaceholder"},
    {First<TGUIStandardSpecializedObject<TMonster>>(), "EditMonster"},
    {First<TGUIStandardSpecializedObject<TSeersHut>>(), "EditSeersHut"},
    {First<TGUIStandardSpecializedObject<TWitchHut>>(), "EditWitchHut"},
    {First<TGUIOwnableSpecializedObject<TRandomGenerator>>(), "EditRandomGenerator"},
  };
  for (TCase& c : cases) {
    ASSERT_TRUE(c.object);
    SCOPED_TRACE(c.op);
    for (bool answer : {true, false}) {
      TRecordingContext context;
      context.answer = answer;
      EXPECT_EQ(dynamic_cast<TGUIGameObject&>(*c.object).Edit(context, map, false, 1), answer);
      EXPECT_EQ(context.last, c.op);
      EXPECT_EQ(context.object, c.object.get()) << "the object itself, not a copy";
    }
  }
}

TEST_F(EditorObjectsTest, GeneratorIsOwnableOnlyWhenItsSubclassSaysSo) {
  auto object = First<TGUIGenerator>();
  ASSERT_TRUE(object);
  auto& generator = dynamic_cast<TGUIGenerator&>(*object);
  TRecordingContext context;
  EXPECT_TRUE(generator.IsOwnable());
  generator.Edit(context, map, false, 1);
  EXPECT_EQ(context.last, "EditFlaggableObject");
  EXPECT_EQ(generator.GetMiniMapColour(2), OwnerColour(generator.GetOwner()));

  auto& info = const_cast<TCreatureGeneratorInfo&>(generator.GetInfo());
  const int saved = info.ownable;
  info.ownable = 0;
  EXPECT_FALSE(generator.IsOwnable());
  generator.Edit(context, map, false, 1);
  EXPECT_EQ(context.last, "EditGenericObject");
  EXPECT_EQ(generator.GetMiniMapColour(2), generator.TerrainMiniMapColour(2));
  info.ownable = saved;
}

TEST_F(EditorObjectsTest, MiniMapColoursFollowClassAndOwner) {
  EXPECT_TRUE(IsMiniMapAlternateClass(116));
  EXPECT_FALSE(IsMiniMapAlternateClass(117));
  EXPECT_TRUE(IsMiniMapAlternateClass(211));
  EXPECT_THROW(IsMiniMapAlternateClass(232), std::out_of_range);

  auto generic = First<TGUIGenericObject>();
  const int c = generic->GetObjectClass();
  EXPECT_EQ(Gui(*generic).GetMiniMapColour(3), TerrainMapColors[3][IsMiniMapAlternateClass(c) ? 1 : 0]);
  EXPECT_FALSE(Gui(*generic).IsOwnable());
  // A class of the alternate list takes the terrain's second colour.
  std::unique_ptr<TGameObject> alternate;
  TakeCatalogueObject<TGUIGenericObject>(map, -1, [&alternate](TGameMap::TObjectPtr& object) {
    if (!IsMiniMapAlternateClass(object->GetObjectClass()))
      return false;
    alternate = std::move(object);
    return true;
  });
  ASSERT_TRUE(alternate) << "the catalogue has a type of an alternate class";
  ASSERT_NE(TerrainMapColors[3][0], TerrainMapColors[3][1]);
  EXPECT_EQ(Gui(*alternate).GetMiniMapColour(3), TerrainMapColors[3][1]);

  auto mine = First<TGUIOwnableSpecializedObject<TMine>>(3);
  ASSERT_TRUE(mine);
  EXPECT_TRUE(Gui(*mine).IsOwnable());
  EXPECT_EQ(Gui(*mine).GetMiniMapColour(0), PlayerColors[4]);
  dynamic_cast<TMine&>(*mine).SetOwner(-1);
  EXPECT_EQ(Gui(*mine).GetMiniMapColour(8), PlayerColors[0]);
  dynamic_cast<TMine&>(*mine).SetOwner(40);  // only a damaged file holds it
  EXPECT_EQ(Gui(*mine).GetMiniMapColour(8), PlayerColors[0]);
  // The last player has the last colour; a ninth player from a file is nobody's.
  for (auto [owner, entry] : {std::pair{7, 8}, std::pair{8, 0}}) {
    dynamic_cast<TMine&>(*mine).SetOwner(owner);
    EXPECT_EQ(Gui(*mine).GetMiniMapColour(8), PlayerColors[std::size_t(entry)]) << owner;
    EXPECT_EQ(OwnerColour(owner), PlayerColors[std::size_t(entry)]) << owner;
  }

  auto abandoned = First<TGUIAbandonedMine>();
  EXPECT_TRUE(Gui(*abandoned).IsOwnable());
  EXPECT_EQ(Gui(*abandoned).GetMiniMapColour(5), PlayerColors[0]);

  auto hero = First<TGUIRandomHero>(2);
  EXPECT_TRUE(Gui(*hero).IsOwnable());
  EXPECT_EQ(Gui(*hero).GetMiniMapColour(1), PlayerColors[3]);
}

TEST_F(EditorObjectsTest, HitTestFollowsTheSpritesPixelsAtEveryZoom) {
  auto object = First<TGUIStandardSpecializedObject<TSign>>();
  ASSERT_TRUE(object);
  const TGUIGameObject& sign = Gui(*object);
  ASSERT_FALSE(object->IsCustomized());
  // A one-tile pickup: its body is inset by 3 pixels in the tile.
  for (int zoom : {0, 1, 2}) {
    const int t = 32 >> zoom;
    SCOPED_TRACE(zoom);
    EXPECT_TRUE(sign.HitTest(0, t / 2, t / 2, zoom));
    EXPECT_FALSE(sign.HitTest(0, t + 4, t / 2, zoom)) << "outside the frame";
  }
}

TEST_F(EditorObjectsTest, ACustomisedObjectIsPickedByItsCheckMark) {
  auto object = First<TGUIStandardSpecializedObject<TSign>>();
  ASSERT_TRUE(object);
  const TGUIGameObject& sign = Gui(*object);
  // Right column of the 9 x 9 mark, top row: black; its left column, top row: grey.
  EXPECT_FALSE(sign.HitTest(0, 0, 31, 0));
  dynamic_cast<TSign&>(*object).SetMessage("Beware");
  EXPECT_TRUE(sign.HitTest(0, 0, 31, 0)) << "black pixel of the mark";
  EXPECT_FALSE(sign.HitTest(0, 8, 31, 0)) << "grey field of the mark";
  EXPECT_TRUE(sign.HitTest(0, 1, 30, 0)) << "white pixel of the mark";
  EXPECT_TRUE(sign.HitTest(0, 8, 29, 0)) << "black pixel in the mark's left column";
  // The 6 x 5 mark at zoom 2: row 0 is GGGGKG.
  EXPECT_TRUE(sign.HitTest(0, 1, 7, 2));
  EXPECT_FALSE(sign.HitTest(0, 0, 7, 2));
}

TEST_F(EditorObjectsTest, HeroIsPickedByItsFlagAndAnimatesWithIt) {
  // The flag's cloth reaches past the hero's body to the frame's right edge; the
  // last player's heroes carry their flag too.
  EXPECT_TRUE(Gui(*First<TGUIRandomHero>(7)).HitTest(0, 1, 23, 0));
  auto object = First<TGUIRandomHero>(0);
  ASSERT_TRUE(object);
  const TGUIGameObject& hero = Gui(*object);
  EXPECT_TRUE(hero.HitTest(0, 1, 23, 0));
  EXPECT_TRUE(hero.IsAnimated()) << "the flag sprite has two frames";
  auto prison = dynamic_cast<TGUIGameObjectFactory*>(TGameMap::GetObjectFactory())
                    ->CreatePrison(object->GetObjectType(), 3);
  EXPECT_FALSE(Gui(*prison).HitTest(0, 1, 23, 0)) << "a prison carries no flag";
  EXPECT_FALSE(Gui(*prison).IsOwnable());
}

TEST_F(EditorObjectsTest, TownPictureFollowsFortAndBuildingTwo) {
  auto object = First<TGUITown>(1);
  ASSERT_TRUE(object);
  auto& town = dynamic_cast<TGUITown&>(*object);
  EXPECT_EQ(town.GetTownSpriteColumn(), 1) << "a new town has its fort";
  TTownBuildingStates states = town.GetBuildingStates();
  states[2] |= BuildingBuilt;
  town.SetBuildingStates(states);
  EXPECT_EQ(town.GetTownSpriteColumn(), 2);
  states[2] = 0;
  states[3] = 0;
  town.SetBuildingStates(states);
  EXPECT_EQ(town.GetTownSpriteColumn(), 0);
  states[2] |= BuildingBuilt;
  town.SetBuildingStates(states);
  EXPECT_EQ(town.GetTownSpriteColumn(), 2) << "building 2 without the fort";
  states[2] = 0;
  town.SetBuildingStates(states);
  const auto& sprite = town.GetTownSprite();
  ResourceManager::CSprite* named = ResourceManager::GetSprite(TownSpriteNames[std::size_t(town.GetTownType())][0]);
  EXPECT_EQ(&sprite, named);
  named->Release();
  EXPECT_EQ(town.GetMiniMapColour(4), PlayerColors[2]);
  // The band drawn in the owner's colour (pixel 70, 38 of the 160 x 96 frame) picks the town.
  EXPECT_TRUE(town.HitTest(0, 159 - 70, 95 - 38, 0));
}

// The whole picture (what follows the mouse while an object is placed) is its cells
// drawn tile by tile (what the map shows) for every kind of object: a hero with its
// flag, a town, a generator in its owner's colour, a plain object and one with its
// check mark; every pixel that picks the object is painted.
TEST_F(EditorObjectsTest, TheWholePictureIsItsCellsTileByTile) {
  std::vector<std::pair<const char*, std::unique_ptr<TGameObject>>> objects;
  objects.emplace_back("hero", First<TGUIRandomHero>(2));
  objects.emplace_back("town", First<TGUITown>(1));
  objects.emplace_back("generator", First<TGUIGenerator>(3));
  objects.emplace_back("plain", First<TGUIGenericObject>());
  objects.emplace_back("marked", First<TGUIStandardSpecializedObject<TSign>>());
  for (const auto& [what, object] : objects)
    ASSERT_TRUE(object) << what;
  dynamic_cast<TSign&>(*objects.back().second).SetMessage("Beware");
  for (int zoom : {0, 1, 2}) {
    const int t = 32 >> zoom;
    const int W = (TypeBlockWidth + 2) * t, H = (TypeBlockHeight + 2) * t;
    // The anchor tile's bottom-right pixel, as the map and the drag give it.
    const int ax = (TypeBlockWidth + 1) * t - 1, ay = (TypeBlockHeight + 1) * t - 1;
    for (const auto& [what, object] : objects) {
      SCOPED_TRACE(testing::Message() << what << " zoom " << zoom);
      const TGUIGameObject& gui = Gui(*object);
      T16bppDIBSection whole(W, H), cells(W, H);
      whole.FillRect(0, 0, W, H, 0x1234);
      cells.FillRect(0, 0, W, H, 0x1234);
      {
        TMemoryDC dc;
        ASSERT_TRUE(dc.SelectObject(&whole));
        gui.Draw(0, dc, whole, ax, ay, zoom);
        dc.SelectObject(static_cast<CBitmap*>(nullptr));
      }
      for (int row = 0; row < TypeBlockHeight; ++row)
        for (int column = 0; column < TypeBlockWidth; ++column) {
          TMemoryDC dc;
          ASSERT_TRUE(dc.SelectObject(&cells));
          const int x = ax - column * t, y = ay - row * t;
          CRect tile(x - t + 1, y - t + 1, x + 1, y + 1);
          dc.SelectClipRect(&tile);
          gui.DrawCell(0, column, row, dc, cells, x, y, zoom);
          dc.SelectObject(static_cast<CBitmap*>(nullptr));
        }
      int differ = 0, drawn = 0, unpainted = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          differ += whole.GetRow(y)[x] != cells.GetRow(y)[x];
          drawn += whole.GetRow(y)[x] != 0x1234;
          // What the hit test takes is the body: drawn, not left as a shadow would leave it.
          if (ax - x >= 0 && ay - y >= 0 && gui.HitTest(0, ax - x, ay - y, zoom))
            unpainted += whole.GetRow(y)[x] == 0x1234;
        }
      EXPECT_EQ(differ, 0);
      EXPECT_GT(drawn, t) << "something is drawn";
      EXPECT_EQ(unpainted, 0);
    }
  }
}

// Every town type of the catalogue, the first included, shows its own row's picture
// for the fort it has.
TEST_F(EditorObjectsTest, EveryTownTypeShowsItsOwnPicture) {
  std::set<int> types;
  TakeCatalogueObject<TGUITown>(map, 1, [&](TGameMap::TObjectPtr& object) {
    const auto& town = dynamic_cast<const TGUITown&>(*object);
    const int type = town.GetTownType();
    SCOPED_TRACE(type);
    types.insert(type);
    ResourceManager::CSprite* named =
        ResourceManager::GetSprite(TownSpriteNames.at(std::size_t(type)).at(std::size_t(town.GetTownSpriteColumn())));
    EXPECT_NO_THROW(EXPECT_EQ(&town.GetTownSprite(), named));
    named->Release();
    return false;
  });
  EXPECT_EQ(types.count(0), 1u) << "the catalogue has towns of the first type";
  EXPECT_GT(types.size(), 2u);
}

// An animated picture shows, at each step of the animation, the frame its own phase
// reaches: the hero's flag lowers its cloth by one row in its second frame.
TEST_F(EditorObjectsTest, AnAnimatedPictureShowsTheFrameOfItsPhaseAndStep) {
  auto object = First<TGUIRandomHero>(0);
  ASSERT_TRUE(object);
  const TGUIGameObject& hero = Gui(*object);
  const int side = 2 * 32, x = side - 1, y = side - 1;
  for (unsigned step = 0; step < 4; ++step) {
    const bool second = (step + hero.GetPhase()) % 2 == 1;
    SCOPED_TRACE(testing::Message() << "step " << step << " phase " << int(hero.GetPhase()));
    T16bppDIBSection dib(side, side);
    dib.FillRect(0, 0, side, side, 0x1234);
    TMemoryDC dc;
    ASSERT_TRUE(dc.SelectObject(&dib));
    hero.Draw(step, dc, dib, x, y, 0);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    // Column 62 of the frame holds only the cloth: rows 36 to 43, or 37 to 44.
    EXPECT_EQ(dib.GetRow(36)[62] != 0x1234, !second);
    EXPECT_EQ(dib.GetRow(44)[62] != 0x1234, second);
    EXPECT_EQ(hero.HitTest(step, 1, side - 1 - 36, 0), !second);
    EXPECT_EQ(hero.HitTest(step, 1, side - 1 - 44, 0), second);
  }
}

// A picture that runs past the target's edges keeps every pixel that falls inside,
// the first and last rows and columns included (an object half scrolled out of the
// editing window): drawn shifted, it is the same picture shifted.
TEST_F(EditorObjectsTest, APictureCutByTheTargetsEdgesKeepsItsPixelsUpToThem) {
  std::vector<std::pair<const char*, std::unique_ptr<TGameObject>>> objects;
  objects.emplace_back("hero", First<TGUIRandomHero>(2));
  objects.emplace_back("town", First<TGUITown>(1));
  objects.emplace_back("plain", First<TGUIGenericObject>());
  for (const auto& [what, object] : objects)
    ASSERT_TRUE(object) << what;
  for (int zoom : {0, 1, 2}) {
    const int t = 32 >> zoom;
    const int W = (TypeBlockWidth + 2) * t, H = (TypeBlockHeight + 2) * t;
    const int ax = (TypeBlockWidth + 1) * t - 1, ay = (TypeBlockHeight + 1) * t - 1;
    for (const auto& [what, object] : objects) {
      const TGUIGameObject& gui = Gui(*object);
      auto drawn = [&](int x, int y) {
        auto dib = std::make_unique<T16bppDIBSection>(W, H);
        dib->FillRect(0, 0, W, H, 0x1234);
        TMemoryDC dc;
        EXPECT_TRUE(dc.SelectObject(dib.get()));
        gui.Draw(0, dc, *dib, x, y, zoom);
        dc.SelectObject(static_cast<CBitmap*>(nullptr));
        return dib;
      };
      const auto whole = drawn(ax, ay);
      // The picture's painted box.
      int left = W, top = H, right = -1, bottom = -1;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (whole->GetRow(y)[x] != 0x1234) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      ASSERT_LE(left, right) << what;
      // Shifted so that the box is cut by the left and top edges, then by the right and bottom.
      for (const auto& [dx, dy] : {std::pair{-left - 1, -top - 1}, std::pair{W - right, H - bottom}}) {
        SCOPED_TRACE(testing::Message() << what << " zoom " << zoom << " shift " << dx << ", " << dy);
        const auto shifted = drawn(ax + dx, ay + dy);
        int differ = 0;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const int sx = x - dx, sy = y - dy;
            const std::uint16_t expected =
                sx >= 0 && sx < W && sy >= 0 && sy < H ? whole->GetRow(sy)[sx] : std::uint16_t(0x1234);
            differ += shifted->GetRow(y)[x] != expected;
          }
        EXPECT_EQ(differ, 0);
      }
    }
  }
}

}  // namespace
