/*
 * Builds object types with made-up shapes, and sets up and clears the program-wide tables around
 * each test of the fixture. MakeType turns a description into a type and stores its shape bytes in
 * Shapes, where the source installed by SetUp finds them by name. SetUp empties Shapes, so it has
 * to run before a type is made. Helpers such as Town and Hero only fill in descriptions, and
 * LandMap gives a map to put the objects on.
 */
#include "TestObjects.h"

#include "foundation/Random.h"
#include "foundation/tables/GameTables.h"

namespace {

std::map<std::string, std::string> Shapes;

}  // namespace

// Repeated tiles merge, as their bits are ORed. An empty list gives 0, which MakeType takes as
// "use the default" for covered and blocked.
TTileMask Tiles(std::initializer_list<std::pair<int, int>> tiles) {
  TTileMask mask = 0;
  for (auto [dx, dy] : tiles)
    mask |= TTileMask(1) << TObjectType::BitNumber(dx, dy);
  return mask;
}

TTileMask Block(int w, int h) {
  TTileMask mask = 0;
  for (int dx = 0; dx < w; ++dx)
    for (int dy = 0; dy < h; ++dy)
      mask |= TTileMask(1) << TObjectType::BitNumber(dx, dy);
  return mask;
}

void AddShape(const std::string& def, int width, int height, TTileMask covered, TTileMask overlap) {
  // Width, height, six bytes of covered tiles, six of overlap: 8 x 6 tiles need 48 bits. The
  // lowest byte comes first, so bit 9 of covered lands in bytes[3] as 0x02.
  std::string bytes(14, '\0');
  bytes[0] = static_cast<char>(width);
  bytes[1] = static_cast<char>(height);
  for (int i = 0; i < 6; ++i) {
    bytes[2 + i] = static_cast<char>(covered >> (8 * i));
    bytes[8 + i] = static_cast<char>(overlap >> (8 * i));
  }
  Shapes[GetShapeResourceName(def)] = bytes;
}

TObjectType MakeType(const TTypeDesc& s) {
  const TTileMask covered = s.covered ? s.covered : Block(s.width, s.height);
  AddShape(s.def, s.width, s.height, covered);
  TObjectType type;
  type.SetDefName(s.def);
  // Passability marks the tiles left open, so the blocked ones are inverted, and the mask drops
  // bits beyond the object's block.
  type.SetPassability(~(s.blocked ? s.blocked : covered) & AllTilesMask);
  type.SetTriggerMask(s.trigger);
  type.SetTerrains(s.terrains);
  type.SetEditorTerrains(s.terrains);
  type.SetObjectClass(s.objectClass);
  type.SetObjectSubclass(s.objectSubclass);
  type.SetOverlay(s.overlay);
  return type;
}

// Fixture ---------------------------------------------------------------------------------

void ModelTest::SetUp() {
  previousFactory = TGameMap::GetObjectFactory();
  ResetGameTables();
  ResetHeroTables();
  Shapes.clear();
  // Looks Shapes up at call time, so types made later in a test are found too. An unknown name
  // leaves bytes untouched.
  SetObjectShapeSource([](const std::string& name, std::string& bytes) {
    auto found = Shapes.find(name);
    if (found == Shapes.end())
      return false;
    bytes = found->second;
    return true;
  });
  // Names start at row 2, so 20 rows hold at most 18 classes.
  TTableRows classes(20, std::vector<std::string>(2));
  for (int c = 0; c < HeroClassCount; ++c)
    classes[2 + c][0] = "Class" + std::to_string(c);
  ParseHeroClassTraits(classes);
  TTextLines heroTypes(20);
  heroTypes[0] = "19";
  TTextLines bios(HeroCount);
  for (int h = 0; h < HeroCount; ++h) {
    HeroTraits[h].name = "Hero" + std::to_string(h);
    bios[h] = "Bio" + std::to_string(h);
  }
  BuildHeroPrototypes(heroTypes, bios);
  TGameMap::SetObjectFactory(&factory);
  SeedRand(12345);
  SetNextObjectIdentifier(1000);
}

// The test factory is a member of the fixture, so the global pointer has to leave it before the
// fixture is destroyed.
void ModelTest::TearDown() {
  // Editor tests build on this fixture in a process whose own factory stays in place.
  TGameMap::SetObjectFactory(previousFactory);
  SetObjectShapeSource(nullptr);
  ResetHeroTables();
  // Checked before the registry is reset, which would hide a type that is still held.
  EXPECT_TRUE(ObjectTypeRegistry().empty()) << "every object is gone and its type with it";
  ResetObjectTypeRegistry();
  ResetDefNameTable();
}

TObjectType ModelTest::Rock() const { return MakeType({.def = "rock.def", .terrains = 0xff}); }
TObjectType ModelTest::Town(int townType, bool random) const {
  return MakeType({.def = random ? "rndtown.def" : "town" + std::to_string(townType) + ".def",
                   .objectClass = random ? 77 : 98,
                   .objectSubclass = random ? 0 : townType,
                   .width = 2,
                   .height = 2,
                   .trigger = Tiles({{0, 0}}),
                   .terrains = 0xff});
}
TObjectType ModelTest::Hero(int heroClass) const {
  return MakeType({.def = "hero.def", .objectClass = 34, .objectSubclass = heroClass, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
}
TObjectType ModelTest::RandomHero() const {
  return MakeType({.def = "rndhero.def", .objectClass = 70, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
}
TObjectType ModelTest::Placeholder() const {
  return MakeType({.def = "placeholder.def", .objectClass = 214, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
}
TObjectType ModelTest::Prison() const {
  return MakeType({.def = "prison.def", .objectClass = 62, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
}
TObjectType ModelTest::Monster() const {
  return MakeType({.def = "monster.def", .objectClass = 54, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
}
TObjectType ModelTest::Grail() const {
  return MakeType({.def = "grail.def", .objectClass = 36, .covered = Tiles({{0, 0}}), .blocked = Tiles({{0, 0}}), .terrains = 0xff, .overlay = true});
}
TObjectType ModelTest::Limited(int objectClass) const {
  return MakeType({.def = "limited" + std::to_string(objectClass) + ".def", .objectClass = objectClass, .terrains = 0xff});
}
TObjectType ModelTest::Shipyard() const {
  return MakeType({.def = "shipyard.def", .objectClass = 87, .terrains = 0xff});
}

TGameMap ModelTest::LandMap(int format, bool underground, int sizeIndex) {
  // The map is given the address of the fixture's client, so keep it within the test.
  TGameMap map(&client, format, sizeIndex, underground);
  for (int level = 0; level < (underground ? 2 : 1); ++level)
    for (int y = 0; y < map.GetSize(); ++y)
      for (int x = 0; x < map.GetSize(); ++x)
        map.GetMutableLevel(level).GetMutableTile(x, y).SetTerrain(2);
  return map;
}
