#include <functional>
#include <set>
#include <sstream>

#include "MapFileObjects.h"
#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"

namespace {

// A map body put together field by field, for files the writer would never make.
struct TBody {
  TMapHeader header;
  int rumorCount = 0;
  std::string heroRecords = std::string(HeroCount, '\0');  // one byte for each hero not customised
  std::string tiles;  // empty: water everywhere
  std::vector<TObjectType> types;
  int objectCount = 0;
  std::string objects;
  int eventCount = 0;

  std::string Compose() const {
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    header.Write(out, 2);
    const std::string fixed(31 + 18 + 13, '\0');
    out.Write(fixed.data(), fixed.size());
    out << rumorCount;
    out.Write(heroRecords.data(), heroRecords.size());
    std::string water;
    for (int i = 0; i < header.size * header.size * (header.twoLevels ? 2 : 1); ++i)
      water += std::string("\x08\0\0\0\0\0\0", 7);
    const std::string& t = tiles.empty() ? water : tiles;
    out.Write(t.data(), t.size());
    out << static_cast<int>(types.size());
    for (const TObjectType& type : types)
      WriteObjectType(out, type);
    out << objectCount;
    out.Write(objects.data(), objects.size());
    out << eventCount;
    const std::string trailer(124, '\0');
    out.Write(trailer.data(), trailer.size());
    return buffer.str();
  }
};

// One object record: place, type index, 5 reserved bytes, then the data.
std::string ObjectRecord(int x, int y, int level, int type, const std::string& data) {
  std::string r{static_cast<char>(x), static_cast<char>(y), static_cast<char>(level)};
  for (int i = 0; i < 4; ++i)
    r += static_cast<char>(type >> (8 * i));
  return r + std::string(5, '\0') + data;
}
class MapFileBodyTest : public MapFileTest {
protected:
  // The format-2 data record of an object made new, with the identifier given.
  std::string Data(TGameMap::TObjectPtr object, std::uint32_t identifier = 0) {
    if (auto* linkable = dynamic_cast<TLinkableObject*>(object.get()); linkable && identifier)
      linkable->SetIdentifier(identifier);
    return objtest::WriteRecord(*object, 2);
  }
  std::string TownData(int owner, std::uint32_t id) { return Data(factory.CreateTown(Town(0), owner), id); }
  std::string HeroData(int owner, int heroId, std::uint32_t id) {
    return Data(factory.CreateNonRandomHero(Hero(0), owner, heroId), id);
  }
  std::string MonsterData(std::uint32_t id) { return Data(factory.CreateMonster(Monster()), id); }
};

TEST_F(MapFileBodyTest, EmptyMapBodyHasTheSizeOfTheLayout) {
  // 36 x 36, one level, empty texts, no players, no objects, no templates.
  // Header: playable 1, size 4, two levels 1, name 4, description 4, difficulty 1 = 15,
  //   then the level limit (1) from format 1 on.
  // Player record (8 times): human 1, computer 1, tactic 1, [chosen 1: format 2],
  //   town types 1 (format 0) or 2, any 1, main town 1, random hero 1, main hero 1,
  //   [open placeholders 1 + hero count 4: format 1 on]
  //   = 8 / 14 / 15 bytes, so 64 / 112 / 120.
  // Victory kind 1, loss kind 1, team count 1 = 3.
  // Heroes for hire 16 / 20 / 20; placeholder count 4 from format 1 on; custom hero
  //   count 1 in format 2.
  //   Header 0: 15 + 64 + 3 + 16           = 98
  //   Header 1: 16 + 112 + 3 + 20 + 4      = 155
  //   Header 2: 16 + 120 + 3 + 20 + 4 + 1  = 164
  // Body: header + 31 reserved + artifacts (0 / 17 / 18) + spells and skills (13 in
  //   format 2) + rumour count 4 + hero records (156 in format 2) + tiles 36*36*7 = 9072
  //   + type count 4 + object count 4 + event count 4 + 124 reserved.
  //   Format 0: 98 + 31 + 4 + 9072 + 12 + 124                   = 9341
  //   Format 1: 155 + 31 + 17 + 4 + 9072 + 12 + 124             = 9415
  //   Format 2: 164 + 31 + 18 + 13 + 4 + 156 + 9072 + 12 + 124  = 9594
  const std::size_t expected[] = {9341, 9415, 9594};
  for (int f = 0; f < 3; ++f) {
    const TGameMap map(&client, f, 0, false);
    const std::string body = Write(map);
    EXPECT_EQ(body.size(), expected[f]) << "format " << f;
    const TGameMap back = Read(body, f);
    EXPECT_TRUE(Write(back) == body);
  }
}

// A tile's flag byte holds its six mirror flags and, in bit 6, whether it is land beside
// water; the reader takes the mirror flags only.
TEST_F(MapFileBodyTest, TileFlagBytesMarkCoastTilesAndHoldTheMirrorFlags) {
  TGameMap map(&client, 2, 0, false);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 36; ++x)
      map.GetMutableLevel(0).GetMutableTile(x, y).SetTerrain(x == 10 && y == 5 ? WaterTerrain : 2);
  for (int which = 0; which < 6; which += 2)
    map.GetMutableLevel(0).GetMutableTile(20, 20).SetMirrored(which, true);
  std::string body = Write(map);
  const std::size_t tiles = 386;  // the empty format-2 layout before the tiles, as above
  const auto flags = [&](int x, int y) -> char& {
    return body[tiles + 7 * static_cast<std::size_t>(36 * y + x) + 6];
  };
  ASSERT_EQ(body[tiles + 7 * (36 * 5 + 10)], WaterTerrain);
  EXPECT_EQ(flags(9, 4), 0x40) << "diagonal to the water";
  EXPECT_EQ(flags(11, 5), 0x40);
  EXPECT_EQ(flags(10, 6), 0x40);
  EXPECT_EQ(flags(10, 5), 0) << "water itself";
  EXPECT_EQ(flags(12, 5), 0) << "two tiles off";
  EXPECT_EQ(flags(20, 20), 0x15) << "the horizontal mirror flags of terrain, river and road";
  const std::string written = body;
  flags(10, 5) = 0x40;
  flags(12, 5) = 0x40;
  flags(9, 4) = 0;
  EXPECT_TRUE(Write(Read(body, 2)) == written);
}

TEST_F(MapFileBodyTest, EverySizeWithTwoLevelsReadsBackTheSame) {
  for (int sizeIndex = 0; sizeIndex < static_cast<int>(MapSizes.size()); ++sizeIndex) {
    SCOPED_TRACE(MapSizes[static_cast<std::size_t>(sizeIndex)]);
    TGameMap map(&client, 2, sizeIndex, true);
    const int n = map.GetSize();
    map.GetMutableLevel(1).GetMutableTile(n - 1, n - 1).SetRoadType(3);
    const std::string body = Write(map);
    const TGameMap back = Read(body, 2);
    EXPECT_EQ(back.GetSize(), n);
    EXPECT_EQ(back.GetLevel(1).GetTile(n - 1, n - 1).GetRoadType(), 3);
    EXPECT_TRUE(Write(back) == body);
  }
}

TEST_F(MapFileBodyTest, SeededMapsRoundTripRawAndThroughGzip) {
  for (int f = 0; f < 3; ++f)
    for (unsigned seed : {7u, 1234u}) {
      SCOPED_TRACE(testing::Message() << "format " << f << ", seed " << seed);
      const TGameMap map = SeededMap(f, seed);
      std::set<int> classes;
      for (int z = 0; z < 2; ++z)
        for (int i = map.GetLevel(z).GetFirstObject(); i != 0; i = map.GetLevel(z).GetNextObject(i))
          classes.insert(map.GetLevel(z).GetObject(i)->GetObjectClass());
      // Every class of the seeded list, but those of format 1 on in format 0.
      EXPECT_EQ(classes.size(), f == 0 ? 27u : 34u);
      ASSERT_GT(map.GetTownCount(), 1u);
      ASSERT_GT(map.GetHeroCount(), 3u);
      const std::string first = Write(map);
      const TGameMap back = Read(first, f);
      EXPECT_TRUE(Write(back) == first);
      EXPECT_TRUE(Write(map) == first) << "writing twice gives the same bytes";

      // The same through gzip, read straight off the inflating buffer.
      const std::string packed = Gzip(first);
      std::stringbuf source(packed);
      TGzInflateBuf inflate(&source);
      TRawIStream in(&inflate);
      const TGameMap unpacked(&client, f, in, GetFormatCode(f));
      EXPECT_TRUE(Gunzip(Gzip(Write(unpacked))) == first);

      EXPECT_EQ(back.GetName(), map.GetName());
      EXPECT_EQ(back.GetDescription(), map.GetDescription());
      EXPECT_EQ(back.GetRumors(), map.GetRumors());
      EXPECT_EQ(back.GetHeroCount(), map.GetHeroCount());
      EXPECT_EQ(back.GetTownCount(), map.GetTownCount());
      EXPECT_EQ(back.GetUsedHeroes(), map.GetUsedHeroes());
      EXPECT_EQ(back.GetTeams(), map.GetTeams());
      EXPECT_EQ(back.GetPlayers(), map.GetPlayers());
      EXPECT_EQ(back.GetAllowedHeroes(), map.GetAllowedHeroes());
      ASSERT_TRUE(back.GetVictoryCondition());
      EXPECT_TRUE(VictoryConditionsAreEquivalent(*back.GetVictoryCondition(), *map.GetVictoryCondition()));
      ASSERT_TRUE(back.GetLossCondition());
      EXPECT_TRUE(LossConditionsAreEquivalent(*back.GetLossCondition(), *map.GetLossCondition()));
      for (int z = 0; z < 2; ++z)
        for (int y = 0; y < map.GetSize(); ++y)
          for (int x = 0; x < map.GetSize(); ++x)
            ASSERT_EQ(back.GetLevel(z).GetTile(x, y).GetWord(), map.GetLevel(z).GetTile(x, y).GetWord());
      if (f == 2) {
        EXPECT_EQ(back.GetHeroPrototype(20), map.GetHeroPrototype(20));
        EXPECT_EQ(back.GetHeroPrototype(21).GetName(), "Only name");
        EXPECT_EQ(back.GetAllowedArtifacts(), map.GetAllowedArtifacts());
        EXPECT_EQ(back.GetAllowedSpells(), map.GetAllowedSpells());
        EXPECT_EQ(back.GetAllowedSecondarySkills(), map.GetAllowedSecondarySkills());
        EXPECT_EQ(back.GetTimedEvents(), map.GetTimedEvents());
      }
    }
}

// Every object of a seeded map of each format, pasted into a seeded map of each
// format (heroes and towns already there): the target then saves, and reads back
// with every object's record, its players, teams and heroes unchanged.
TEST_F(MapFileBodyTest, PastedObjectsSaveAndReadBackTheSame) {
  // Type and data of every object in the layout of the format given.
  auto records = [](const TGameMap& map, int format) {
    std::vector<std::string> all;
    for (int z = 0; z < (map.HasUnderground() ? 2 : 1); ++z)
      for (int i = map.GetLevel(z).GetFirstObject(); i != 0; i = map.GetLevel(z).GetNextObject(i)) {
        const TGameObject& object = *map.GetLevel(z).GetObject(i);
        std::stringbuf buffer;
        TRawOStream out(&buffer);
        WriteObjectType(out, object.GetObjectType());
        object.WriteToStream(out, format);
        all.push_back(buffer.str());
      }
    return all;
  };
  for (int pair = 0; pair < MapFormatCount * MapFormatCount; ++pair) {
    const int from = pair / MapFormatCount, f = pair % MapFormatCount;
    SCOPED_TRACE(testing::Message() << "format " << from << " to " << f);
    const TGameMap source = SeededMap(from, 7);
    TGameMap target = SeededMap(f, 99);
    int pasted = 0;
    for (int z = 0; z < 2; ++z)
      for (int i = source.GetLevel(z).GetFirstObject(); i != 0; i = source.GetLevel(z).GetNextObject(i)) {
        std::stringbuf buffer;
        TRawOStream out(&buffer);
        source.WriteObject(out, *source.GetLevel(z).GetObject(i));
        TRawIStream in(&buffer);
        // Between two maps through the record; within one map a dragged copy (a town keeps its hero).
        const TGameMap::TObjectPtr object =
            from == f ? source.GetLevel(z).GetObject(i)->Clone() : target.ReadObject(in, 28);
        ASSERT_TRUE(object);
        bool done = false;
        for (int y = 1; y < target.GetSize() && !done; ++y)
          for (int x = 1; x < target.GetSize() && !done; ++x)
            try {
              target.AddObject(z != 0, object->Clone(), x, y);
              ++pasted;
              done = true;
            } catch (const TPlaceObjFailureInvalidPlacement&) {
            } catch (const TPlaceObjectFailure&) {
              done = true;
            }
      }
    EXPECT_GT(pasted, 20);
    std::string body;
    ASSERT_NO_THROW(body = Write(target));
    const TGameMap back = Read(body, f);
    EXPECT_EQ(back.GetHeroCount(), target.GetHeroCount());
    EXPECT_EQ(back.GetTownCount(), target.GetTownCount());
    EXPECT_EQ(back.GetPlayers(), target.GetPlayers());
    EXPECT_EQ(back.GetUsedHeroes(), target.GetUsedHeroes());
    EXPECT_EQ(back.GetTeams(), target.GetTeams());
    for (int h = 0; f == 2 && h < HeroCount; ++h)  // the older formats keep no prototypes
      EXPECT_EQ(back.GetHeroPrototype(h), target.GetHeroPrototype(h)) << "hero " << h;
    const std::vector<std::string> held = records(target, f), read = records(back, f);
    ASSERT_EQ(read.size(), held.size());
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_TRUE(read[i] == held[i]) << i << ": " << objtest::Hex(held[i]) << "\nread back as\n" << objtest::Hex(read[i]);
  }
}

TEST_F(MapFileBodyTest, TownHoldingAHeroWritesTwoRecordsAtOnePlace) {
  for (const bool random : {false, true}) {
    SCOPED_TRACE(random ? "random hero" : "hero");
    TGameMap map = LandMap(2);
    const int town = Add(map, Town(2), 10, 10, 4);
    TGameMap::TObjectPtr hero = map.CreateObject(random ? RandomHero() : Hero(4), 4);
    map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, town);
    const TGameMap back = Read(Write(map), 2);
    const auto* read = dynamic_cast<const TTown*>(back.FindObject(false, town));
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->GetHeldHero());
    EXPECT_EQ(read->GetHeldHero()->GetObjectClass(), random ? 70 : 34);
    EXPECT_EQ(back.GetLevel(0).GetFirstObject(), back.GetLevel(0).GetLastObject()) << "one object on the level";
    EXPECT_EQ(back.GetHeroCount(), 1u);
  }
}

// The towns and the heroes standing on their own on the surface; a town holding a
// visitor fails the test.
std::pair<int, int> TownsAndFreeHeroes(const TGameMap& map) {
  int towns = 0, heroes = 0;
  const TMapLevel& level = map.GetLevel(0);
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
    const TGameObject* object = level.GetObject(i);
    if (const auto* town = dynamic_cast<const TTown*>(object)) {
      ++towns;
      EXPECT_FALSE(town->GetHeldHero()) << "the hero became a town's visitor";
    }
    heroes += dynamic_cast<const THero*>(object) ? 1 : 0;
  }
  return {towns, heroes};
}

// A hero standing on a town's passable corner, at the town's own position, placed right
// after the town: the file must not turn it into the town's visitor.
TEST_F(MapFileBodyTest, HeroOnATownsCornerStaysOnTheMap) {
  const TObjectType town = MakeType({.def = "cornertown.def",
                                     .objectClass = 98,
                                     .objectSubclass = 1,
                                     .width = 3,
                                     .height = 2,
                                     .blocked = Block(3, 2) & ~Tiles({{0, 0}}),
                                     .trigger = Tiles({{1, 0}}),
                                     .terrains = 0xff});
  for (const bool random : {false, true}) {
    SCOPED_TRACE(random ? "random hero" : "hero");
    TGameMap map = LandMap(2);
    Add(map, town, 10, 10, 3);
    const int heroIndex = Add(map, random ? RandomHero() : Hero(1), 10, 10, 3);
    ASSERT_NE(heroIndex, 0);
    map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, heroIndex}));
    const std::string first = Write(map);
    const TGameMap back = Read(first, 2);
    EXPECT_EQ(back.GetHeroCount(), 1u);
    EXPECT_EQ(TownsAndFreeHeroes(back), std::make_pair(1, 1));
    const auto* lose = dynamic_cast<const TLCLoseHero*>(back.GetLossCondition());
    ASSERT_TRUE(lose);
    EXPECT_TRUE(dynamic_cast<const THero*>(back.FindObject(lose->hero)));
    EXPECT_TRUE(Write(back) == first) << "the saved map reads back the same";
  }
}

// The surface's last object a town, the underground's first a hero at the same column and
// row: the hero's record follows the town's, but on another level it is no visitor.
TEST_F(MapFileBodyTest, AHeroBelowATownStaysUnderground) {
  TGameMap map = LandMap(2, true);
  Add(map, Town(1), 10, 10, 3);
  const int hero = Add(map, Hero(1), 10, 10, 3, true);
  ASSERT_NE(hero, 0);
  const std::string first = Write(map);
  const TGameMap back = Read(first, 2);
  EXPECT_EQ(TownsAndFreeHeroes(back), std::make_pair(1, 0));
  EXPECT_TRUE(dynamic_cast<const THero*>(back.FindObject(true, back.GetLevel(1).GetFirstObject())));
  EXPECT_EQ(back.GetHeroCount(), 1u);
  EXPECT_TRUE(Write(back) == first);
}

// Only a hero at the town's own place goes before it: heroes in the town's column or
// row keep their place in the list, which is the order the objects are drawn in.
TEST_F(MapFileBodyTest, HeroesBesideATownKeepTheirPlaceInTheList) {
  TGameMap map = LandMap(2);
  Add(map, Town(1), 10, 10, 3);
  Add(map, Hero(1), 10, 13, 3);
  Add(map, Town(1), 20, 10, 3);
  Add(map, Hero(1), 23, 10, 3);
  const TGameMap back = Read(Write(map), 2);
  std::vector<std::pair<int, int>> places;
  const TMapLevel& level = back.GetLevel(0);
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
    int x = 0, y = 0;
    level.GetObjectPosition(i, x, y);
    places.emplace_back(x, y);
  }
  EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{10, 10}, {10, 13}, {20, 10}, {23, 10}}));
}

// A file may stack towns at one place and put a hero there further on. Once what stood
// between them is gone, the saved file must still give the hero standing on its own.
TEST_F(MapFileBodyTest, HeroAtThePlaceOfStackedTownsStaysOnTheMap) {
  for (const int towns : {1, 2, 3}) {
    SCOPED_TRACE(towns);
    TBody body;
    body.header.players[1].canBeHuman = true;
    body.types = {Town(0), Hero(0), Monster()};
    body.objectCount = towns + 2;
    for (int t = 0; t < towns; ++t)
      body.objects += ObjectRecord(10, 10, 0, 0, TownData(1, 500 + t));
    body.objects += ObjectRecord(20, 20, 0, 2, MonsterData(600)) + ObjectRecord(10, 10, 0, 1, HeroData(1, 7, 601));
    TGameMap map = Read(body.Compose(), 2);
    const TMapLevel& level = map.GetLevel(0);
    int monster = 0;
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
      if (dynamic_cast<const TMonster*>(level.GetObject(i)))
        monster = i;
    ASSERT_NE(monster, 0);
    map.RemoveObject(false, monster);
    const std::string saved = Write(map);
    const TGameMap back = Read(saved, 2);
    EXPECT_EQ(TownsAndFreeHeroes(back), std::make_pair(towns, 1));
    EXPECT_TRUE(Write(back) == saved) << "the saved map reads back the same";
  }
}

// The record of a player that owns a town comes back whole: chosen town types with the
// any flag, tactic, main town and its option.
TEST_F(MapFileBodyTest, PlayerRecordOfAnOwnerReadsBack) {
  TGameMap map = LandMap(2);
  const int town = Add(map, Town(1), 10, 10, 3);
  TMapPlayers players = map.GetPlayers();
  TMapPlayer& p = players[3];
  p.flags |= TMapPlayer::CustomTownTypes;
  p.townTypes = std::bitset<TownTypeCount>(0x105);
  p.anyTownType = true;
  p.aiTactic = 2;
  p.SetMainTown({false, town});
  p.SetMainTownOption(true);
  map.SetPlayers(players);
  const TGameMap back = Read(Write(map), 2);
  EXPECT_TRUE(back.GetPlayers()[3] == map.GetPlayers()[3]);
  EXPECT_TRUE(back.GetPlayers()[3].anyTownType);
}

// What a model state becomes after one write and read.
TEST_F(MapFileBodyTest, ReadingNormalises) {
  TGameMap map = LandMap(2);
  const int town = Add(map, Town(1), 10, 10, 2);
  const int other = Add(map, Town(3), 20, 10, 5);
  const int hero = Add(map, Hero(1), 12, 14, 2);
  const TObjectKey heroKey{false, hero};
  map.SetName(std::string(40, 'n'));
  map.SetDescription(std::string(350, 'd'));
  map.SetRumors(std::vector<TRumor>(35, TRumor{"Rumour", std::string(310, 'r')}));
  TMapPlayers players = map.GetPlayers();
  players[6].flags = TMapPlayer::CanBeHuman | TMapPlayer::CustomTownTypes;  // owns nothing
  players[6].aiTactic = 3;
  players[2].flags &= static_cast<std::uint8_t>(~TMapPlayer::CanBeComputer);
  players[2].SetMainTown({false, other});  // a town of player 5
  players[5].SetMainTown({false, other});
  map.SetPlayers(players);
  TAllowedHeroes withheld = map.GetAllowedHeroes();
  const int heroId = dynamic_cast<const TBasicHero*>(map.FindObject(heroKey))->GetHeroId();
  withheld.set(static_cast<std::size_t>(heroId));
  map.SetAllowedHeroes(withheld);
  TMapTeams teams;
  teams.teamCount = 5;
  teams.team = {1, 2, 3, 4, 0, 1, 2, 3};
  map.SetTeams(teams);

  struct Case {
    std::unique_ptr<TVictoryCondition> victory;
    bool standard, computer;
  };
  Case cases[] = {
      {std::make_unique<TVCAquireArtifact>(false, false, 9), true, false},
      {std::make_unique<TVCDefeatHero>(true, true, heroKey), false, false},
      {std::make_unique<TVCBuildHolyGrailStruct>(false, false, TObjectKey()), true, true},
      {std::make_unique<TVCUpgradeTown>(false, false, TObjectKey{false, town}, 2, 1), false, true},
      {std::make_unique<TVCTransportArtifact>(false, true, 9, TObjectKey{false, town}), true, true},
      {std::make_unique<TVCCaptureTown>(false, true, TObjectKey{false, 77}), false, true},
  };
  for (Case& c : cases) {
    map.SetVictoryCondition(std::move(c.victory));
    const TGameMap back = Read(Write(map), 2);
    ASSERT_TRUE(back.GetVictoryCondition());
    EXPECT_EQ(back.GetVictoryCondition()->StandardVictoryApplies(), c.standard);
    EXPECT_EQ(back.GetVictoryCondition()->AppliesToComputer(), c.computer);
  }
  const TGameMap back = Read(Write(map), 2);
  EXPECT_EQ(back.GetName(), std::string(30, 'n'));
  EXPECT_EQ(back.GetDescription().size(), 300u);
  EXPECT_EQ(back.GetRumors().size(), 30u);
  EXPECT_EQ(back.GetRumors()[0].text.size(), 300u);
  EXPECT_EQ(back.GetPlayers()[6], TMapPlayer()) << "a player owning nothing gets a default record";
  EXPECT_TRUE(back.GetPlayers()[2].HasFlag(TMapPlayer::CanBeComputer)) << "registration sets it";
  EXPECT_FALSE(back.GetPlayers()[2].HasFlag(TMapPlayer::HasMainTown)) << "another player's town";
  EXPECT_EQ(back.GetPlayers()[5].mainTown, (TObjectKey{false, other}));
  EXPECT_FALSE(back.GetAllowedHeroes()[static_cast<std::size_t>(heroId)]) << "a hero on the map is never withheld";
  EXPECT_EQ(back.GetTeams(), TMapTeams()) << "teams off come back as the default record";
  const auto* capture = dynamic_cast<const TVCCaptureTown*>(back.GetVictoryCondition());
  ASSERT_TRUE(capture);
  EXPECT_EQ(capture->town, TObjectKey()) << "a condition naming nothing keeps the null key";

  // An object lying wholly off its level is dropped.
  TGameMap off = LandMap(2);
  Add(off, Rock(), 3, 3);
  off.InsertObject(false, off.CreateObject(Rock(), -1), 40, 3);
  ASSERT_EQ(off.GetLevel(0).GetSlotCount(), 3);
  const TGameMap dropped = Read(Write(off), 2);
  EXPECT_EQ(dropped.GetLevel(0).GetFirstObject(), dropped.GetLevel(0).GetLastObject());
}

// A damaged file of the oldest format may already hold hero 144, which that edition
// lacks. Raising the format must not give hero 4 that id too: the saved map has to
// open and read back the same.
TEST_F(MapFileBodyTest, RaisingADamagedOldestFormatKeepsHeroIdsUnique) {
  const std::function<void(TGameMap&)> holders[] = {
      [&](TGameMap& m) { m.AddObject(false, factory.CreateNonRandomHero(Hero(0), 1, 144), 20, 20); },
      [&](TGameMap& m) { m.AddObject(false, factory.CreatePrison(Prison(), 144), 20, 20); },
      [&](TGameMap& m) {
        const int town = m.AddObject(false, factory.CreateTown(Town(0), 2), 20, 20).index;
        auto hero = factory.CreateNonRandomHero(Hero(0), 2, 144);
        m.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, town);
      },
  };
  for (std::size_t h = 0; h < std::size(holders); ++h) {
    TGameMap map = LandMap(1);
    holders[h](map);
    ASSERT_TRUE(map.GetUsedHeroes()[144]) << h;
    // Lowering only stores the index: the map now stands for such a damaged file.
    map.SetFormat(0);
    TAllowedHeroes withheld = map.GetAllowedHeroes();
    withheld.reset(4);
    map.SetAllowedHeroes(withheld);
    map.AddObject(false, factory.CreateNonRandomHero(Hero(0), 1, 4), 5, 5);
    ASSERT_TRUE(map.GetUsedHeroes()[4]) << h;
    const TGameMap old = Read(Write(map), 0, 14);
    for (int to : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "holder " << h << ", format " << to);
      TGameMap raised = old;
      raised.SetFormat(to);
      EXPECT_EQ(raised.GetHeroCount(), 2u);
      EXPECT_TRUE(raised.GetUsedHeroes()[4] && raised.GetUsedHeroes()[144]);
      const std::string bytes = Write(raised);
      const TGameMap back = Read(bytes, to);
      EXPECT_EQ(back.GetUsedHeroes(), raised.GetUsedHeroes());
      EXPECT_TRUE(Write(back) == bytes);
    }
  }
}

TEST_F(MapFileBodyTest, TownNotFollowedByItsHeroKeepsTheNextRecordAsAnObject) {
  TBody body;
  body.header.players[1].canBeHuman = true;
  body.types = {Town(0), Hero(0), Rock()};
  // A town at (10, 10), then a hero at (12, 10), then a hero at the town's place.
  body.objectCount = 3;
  body.objects = ObjectRecord(10, 10, 0, 0, TownData(1, 500)) + ObjectRecord(12, 10, 0, 1, HeroData(1, 7, 501)) +
                 ObjectRecord(10, 10, 0, 1, HeroData(1, 8, 502));
  const TGameMap map = Read(body.Compose(), 2);
  const TMapLevel& level = map.GetLevel(0);
  const auto* town = dynamic_cast<const TTown*>(level.GetObject(level.GetFirstObject()));
  ASSERT_TRUE(town);
  EXPECT_FALSE(town->GetHeldHero());
  EXPECT_EQ(map.GetHeroCount(), 2u);
  EXPECT_TRUE(map.GetUsedHeroes()[7] && map.GetUsedHeroes()[8]);
}

// Only a town takes the hero record after it as its visitor: after any other object at
// the same place the hero stands on its own.
TEST_F(MapFileBodyTest, HeroAfterAnObjectThatIsNoTownStandsOnItsOwn) {
  TBody body;
  body.header.players[1].canBeHuman = true;
  body.types = {Monster(), Hero(0)};
  body.objectCount = 2;
  body.objects = ObjectRecord(10, 10, 0, 0, MonsterData(500)) + ObjectRecord(10, 10, 0, 1, HeroData(1, 7, 501));
  const TGameMap map = Read(body.Compose(), 2);
  const TMapLevel& level = map.GetLevel(0);
  ASSERT_NE(level.GetFirstObject(), level.GetLastObject()) << "two objects";
  EXPECT_TRUE(dynamic_cast<const TMonster*>(level.GetObject(level.GetFirstObject())));
  EXPECT_TRUE(dynamic_cast<const TNonRandomHero*>(level.GetObject(level.GetLastObject())));
  EXPECT_EQ(map.GetHeroCount(), 1u);
}

// A map saved with full game data, opened where the data lack the shape of a sprite it
// uses, or hold a damaged one: the type then covers no tile. Its objects stay where
// they stood, so that saving does not write the map over the user's file without them.
TEST_F(MapFileBodyTest, ObjectsWhoseShapeTheDataLackStayOnTheMap) {
  const TObjectType stone = MakeType({.def = "stone.def", .width = 2, .height = 2, .terrains = 0xff});
  const TObjectType town = MakeType({.def = "towns.def", .objectClass = 98, .width = 2, .height = 2,
                                     .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  const TObjectType monster = MakeType({.def = "beast.def", .objectClass = 54, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  TGameMap map = LandMap(2);
  Add(map, stone, 4, 4);
  Add(map, town, 35, 35, 2);
  Add(map, monster, 20, 9);
  const std::string saved = Write(map);
  struct TCase {
    const char* what;
    const char* def;  // as long as the saved names, and never seen in this run
    bool damagedShape;
  };
  const TCase cases[] = {
      {"no shape and no default shape", "lostx.def", false},
      {"a damaged shape", "broke.def", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.damagedShape)
      AddShape(c.def, 9, 2, Block(2, 2));  // wider than an object's block
    std::string body = saved;
    for (const std::string name : {"stone.def", "towns.def", "beast.def"}) {
      const std::size_t at = body.find(name);
      ASSERT_NE(at, std::string::npos);
      body.replace(at, name.size(), c.def);
    }
    const TGameMap opened = Read(body, 2);
    std::vector<std::pair<int, int>> places;
    const TMapLevel& level = opened.GetLevel(0);
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
      int x = 0, y = 0;
      opened.GetObjectPosition(false, i, x, y);
      places.emplace_back(x, y);
    }
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{4, 4}, {35, 35}, {20, 9}}));
    const std::string again = Write(opened);
    EXPECT_EQ(Write(Read(again, 2)), again) << "saved, it reads back the same";
  }
}

TEST_F(MapFileBodyTest, EveryTruncationIsAReadFailure) {
  TGameMap map = LandMap(2, true);
  Add(map, Town(1), 10, 10, 2);
  Add(map, Sign(), 5, 5, -1, true);
  map.SetRumors({{"R", "Text"}});
  TTimedEvent event;
  event.name = "E";
  map.SetTimedEvents({event});
  const std::string body = Write(map);
  // Every cut inside the header, objects and events (one in each tile row); the
  // reserved trailer is not read.
  const std::size_t end = body.size() - 124;
  for (std::size_t n = 0; n < end; n += (n > 400 && n + 800 < end) ? 251 : 1) {
    std::stringbuf buffer(body.substr(0, n));
    TRawIStream in(&buffer);
    EXPECT_THROW(TGameMap(&client, 2, in, 28), TRawIStream::TReadFailure) << n;
  }
}

TEST_F(MapFileBodyTest, MalformedFilesFailCleanly) {
  const TObjectType rock = Rock();
  const std::string rockData = Data(factory.CreateGenericObject(rock));
  struct Case {
    const char* what;
    std::string body;
  };
  std::vector<Case> failing;
  const auto withObjects = [&](int count, const std::string& records, std::vector<TObjectType> types) {
    TBody b;
    b.types = std::move(types);
    b.objectCount = count;
    b.objects = records;
    return b.Compose();
  };
  failing.push_back({"level 1 without underground", withObjects(1, ObjectRecord(3, 3, 1, 0, rockData), {rock})});
  failing.push_back({"type index past the table", withObjects(1, ObjectRecord(3, 3, 0, 1, rockData), {rock})});
  failing.push_back({"negative type index", withObjects(1, ObjectRecord(3, 3, 0, -1, rockData), {rock})});
  // Each byte of the index counts: read short of one, these would name the first type.
  failing.push_back({"type index in its third byte", withObjects(1, ObjectRecord(3, 3, 0, 1 << 16, rockData), {rock})});
  failing.push_back({"type index in its fourth byte", withObjects(1, ObjectRecord(3, 3, 0, 1 << 24, rockData), {rock})});
  {
    TBody twoLevels;
    twoLevels.header.twoLevels = true;
    twoLevels.types = {rock};
    twoLevels.objectCount = 1;
    twoLevels.objects = ObjectRecord(3, 3, 2, 0, rockData);
    failing.push_back({"level 2 below the underground", twoLevels.Compose()});
  }
  failing.push_back({"negative object count", withObjects(-1, "", {rock})});
  failing.push_back({"hero id 156", withObjects(1, ObjectRecord(3, 3, 0, 0, HeroData(1, 156, 9)), {Hero(0)})});
  failing.push_back({"two heroes of one id",
                     withObjects(2,
                                 ObjectRecord(3, 3, 0, 0, HeroData(1, 5, 9)) + ObjectRecord(6, 3, 0, 0, HeroData(1, 5, 10)),
                                 {Hero(0)})});
  {
    auto placeholder = factory.CreateHeroPlaceholder(Placeholder(), 1);
    dynamic_cast<THeroPlaceholder&>(*placeholder).SetHeroId(5);
    failing.push_back({"a placeholder of a hero's id",
                       withObjects(2,
                                   ObjectRecord(3, 3, 0, 0, HeroData(1, 5, 9)) +
                                       ObjectRecord(6, 3, 0, 1, objtest::WriteRecord(*placeholder, 2)),
                                   {Hero(0), Placeholder()})});
  }
  // A town's visitor is checked as any other hero.
  failing.push_back({"visitor of hero id 156",
                     withObjects(2, ObjectRecord(3, 3, 0, 0, TownData(1, 9)) + ObjectRecord(3, 3, 0, 1, HeroData(1, 156, 10)),
                                 {Town(0), Hero(0)})});
  failing.push_back({"visitor of a placed hero's id",
                     withObjects(3,
                                 ObjectRecord(8, 3, 0, 1, HeroData(1, 5, 8)) + ObjectRecord(3, 3, 0, 0, TownData(1, 9)) +
                                     ObjectRecord(3, 3, 0, 1, HeroData(1, 5, 10)),
                                 {Town(0), Hero(0)})});
  failing.push_back({"type index past the table right after a town",
                     withObjects(2, ObjectRecord(3, 3, 0, 0, TownData(1, 9)) + ObjectRecord(3, 3, 0, 7, rockData),
                                 {Town(0), rock})});
  TBody negativeRumours;
  negativeRumours.rumorCount = -5;
  failing.push_back({"negative rumour count", negativeRumours.Compose()});
  TBody negativeEvents;
  negativeEvents.eventCount = -1;
  failing.push_back({"negative event count", negativeEvents.Compose()});
  for (int field : {0, 2, 4}) {
    TBody tiles;
    tiles.tiles.assign(36 * 36 * 7, '\0');
    tiles.tiles[7 * 40 + static_cast<std::size_t>(field)] = field == 0 ? 10 : field == 2 ? 5 : 4;
    failing.push_back({"tile value outside its table", tiles.Compose()});
  }
  for (const Case& c : failing) {
    std::stringbuf buffer(c.body);
    TRawIStream in(&buffer);
    EXPECT_THROW(TGameMap(&client, 2, in, 28), TRuntimeError) << c.what;
  }

  // Huge counts and lengths end in the data's end, not in an allocation.
  TBody huge;
  huge.rumorCount = 0x7fffffff;
  std::stringbuf hugeBuffer(huge.Compose());
  TRawIStream hugeIn(&hugeBuffer);
  EXPECT_THROW(TGameMap(&client, 2, hugeIn, 28), TRawIStream::TReadFailure);
  TBody longName;
  longName.header.name = "x";
  std::string bytes = longName.Compose();
  bytes[1 + 4 + 1] = '\xff';
  bytes[1 + 4 + 1 + 3] = '\x7f';
  std::stringbuf longBuffer(bytes);
  TRawIStream longIn(&longBuffer);
  EXPECT_THROW(TGameMap(&client, 2, longIn, 28), TRawIStream::TReadFailure);
}

// Texts past their limits are cut as the rest of the file's texts are: a line break
// another tool stored as CR LF is never split, which would leave a lone CR that the
// dialogs then turn into a line break of their own.
TEST_F(MapFileBodyTest, OverlongTextsAreCutWithoutSplittingALineBreak) {
  const struct {
    const char* what;
    std::size_t limit;
    std::string TMapHeader::*field;
    const std::string& (TGameMap::*read)() const;
  } cases[] = {{"name", 30, &TMapHeader::name, &TGameMap::GetName},
               {"description", 300, &TMapHeader::description, &TGameMap::GetDescription}};
  for (const auto& c : cases)
    // The line break across the limit, just inside it and just past it.
    for (std::size_t at : {c.limit - 1, c.limit - 2, c.limit}) {
      SCOPED_TRACE(testing::Message() << c.what << ", line break at " << at);
      TBody b;
      b.header.*c.field = std::string(at, 'a') + "\r\n" + std::string(c.limit, 'b');
      const TGameMap map = Read(b.Compose(), 2);
      EXPECT_EQ((map.*c.read)(), (b.header.*c.field).substr(0, at == c.limit - 1 ? at : c.limit));
    }
}

TEST_F(MapFileBodyTest, OutOfPlaceValuesAreNeutralised) {
  TBody b;
  b.header.players[2].canBeHuman = true;
  b.header.players[2].hasMainTown = true;
  b.header.players[2].mainTown = {200, 3, 0};  // off the map
  b.header.victory = {.kind = 6, .x = 100, .y = 100, .level = 1};
  b.header.loss = {.kind = 0, .x = 3, .y = 3, .level = 1};  // no second level
  b.types = {Town(0), Monster()};
  b.objectCount = 4;
  std::string zeroIdentifier = MonsterData(1);
  zeroIdentifier.replace(0, 4, std::string(4, '\0'));  // 0 means none
  b.objects = ObjectRecord(10, 10, 0, 0, TownData(2, 77)) +
              ObjectRecord(15, 10, 0, 1, MonsterData(77)) +  // the same identifier
              ObjectRecord(16, 10, 0, 1, zeroIdentifier) +
              ObjectRecord(250, 250, 0, 1, MonsterData(78));  // wholly off the map
  const TGameMap map = Read(b.Compose(), 2);
  EXPECT_FALSE(map.GetPlayers()[2].HasFlag(TMapPlayer::HasMainTown));
  EXPECT_EQ(dynamic_cast<const TVCCaptureTown*>(map.GetVictoryCondition())->town, TObjectKey());
  EXPECT_EQ(dynamic_cast<const TLCLoseTown*>(map.GetLossCondition())->town, TObjectKey());
  std::set<std::uint32_t> identifiers;
  int objects = 0;
  for (int i = map.GetLevel(0).GetFirstObject(); i != 0; i = map.GetLevel(0).GetNextObject(i), ++objects)
    identifiers.insert(dynamic_cast<const TLinkableObject*>(map.GetLevel(0).GetObject(i))->GetIdentifier());
  EXPECT_EQ(objects, 3);
  EXPECT_EQ(identifiers.size(), 3u) << "repeated identifiers are renewed";
  EXPECT_FALSE(identifiers.count(0));
  EXPECT_EQ(map.FindObjectByIdentifier(77).index, map.GetLevel(0).GetFirstObject());
}

// An identifier a file repeats, or gives as 0, is renewed; the renewed one must be
// none that a later object of the file holds as its own, or a random dwelling linked
// to that later town would read back linked to the renewed one. The program-wide
// counter is set so that each renewal of the first three records could take such an
// identifier.
TEST_F(MapFileBodyTest, RenewedIdentifiersLeaveLaterObjectsTheirOwn) {
  const std::uint32_t kept = 1003;
  auto randomTown = [&](std::uint32_t id) { return Data(factory.CreateTown(Town(0, true), 1), id); };
  auto dwelling = [&](std::uint32_t linked) {
    auto g = factory.CreateRandomGenerator(Type(216), -1);
    dynamic_cast<TAbstractRandomlyAlignedGenerator&>(*g).SetLinkedTown(linked);
    return objtest::WriteRecord(*g, 2);
  };
  for (std::uint32_t start = kept - 6; start <= kept + 1; ++start) {
    SCOPED_TRACE(testing::Message() << "counter at " << start);
    TBody b;
    b.types = {Town(0, true), Type(216), Hero(0)};
    b.objectCount = 7;
    std::string zero = randomTown(1);
    zero.replace(0, 4, std::string(4, '\0'));
    b.objects = ObjectRecord(5, 5, 0, 0, randomTown(7)) +
                ObjectRecord(5, 5, 0, 2, HeroData(1, 3, 7)) +  // the town's visitor, the town's identifier
                ObjectRecord(10, 5, 0, 0, randomTown(7)) + ObjectRecord(15, 5, 0, 0, zero) +
                ObjectRecord(20, 5, 0, 0, randomTown(kept)) + ObjectRecord(25, 5, 0, 0, randomTown(kept + 1)) +
                ObjectRecord(30, 10, 0, 1, dwelling(kept));
    SetNextObjectIdentifier(start);
    const TGameMap map = Read(b.Compose(), 2);
    std::set<std::uint32_t> identifiers;
    int count = 0;
    const TMapLevel& level = map.GetLevel(0);
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
      if (const auto* town = dynamic_cast<const TTown*>(level.GetObject(i))) {
        identifiers.insert(town->GetIdentifier());
        ++count;
        if (const auto* hero = dynamic_cast<const TLinkableObject*>(town->GetHeldObject())) {
          identifiers.insert(hero->GetIdentifier());
          ++count;
        }
      }
    EXPECT_EQ(count, 6);
    EXPECT_EQ(identifiers.size(), 6u) << "no identifier twice";
    EXPECT_FALSE(identifiers.count(0));
    const TObjectKey town = map.FindObjectByIdentifier(kept);
    int x = 0, y = 0;
    ASSERT_TRUE(map.GetObjectPosition(town.underground, town.index, x, y));
    EXPECT_EQ(x, 20) << "the town of identifier " << kept << " keeps it";
    ASSERT_TRUE(map.GetObjectPosition(false, map.FindObjectByIdentifier(kept + 1).index, x, y));
    EXPECT_EQ(x, 25);
    ASSERT_TRUE(map.GetObjectPosition(false, map.FindObjectByIdentifier(7).index, x, y));
    EXPECT_EQ(x, 5) << "the first holder of a repeated identifier keeps it";
    const auto* linked = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(map.FindObject(false, level.GetLastObject()));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(map.FindObjectByIdentifier(linked->GetLinkedTown()), town) << "the dwelling names its own town";
  }
}

// A town's visitor holds its identifier too: an earlier renewal must not take it. The
// counter is set so that the renewal could take it (reading takes some on the way).
TEST_F(MapFileBodyTest, RenewalsLeaveAVisitorItsIdentifier) {
  const std::uint32_t visitor = 2001;
  TBody b;
  b.types = {Town(0), Hero(0)};
  b.objectCount = 3;
  std::string zero = TownData(1, 1);
  zero.replace(0, 4, std::string(4, '\0'));
  b.objects = ObjectRecord(5, 5, 0, 0, zero) + ObjectRecord(10, 5, 0, 0, TownData(1, 900)) +
              ObjectRecord(10, 5, 0, 1, HeroData(1, 3, visitor));
  for (std::uint32_t start = visitor - 4; start <= visitor; ++start) {
    SCOPED_TRACE(testing::Message() << "counter at " << start);
    SetNextObjectIdentifier(start);
    const TGameMap map = Read(b.Compose(), 2);
    const TMapLevel& level = map.GetLevel(0);
    const auto* first = dynamic_cast<const TTown*>(level.GetObject(level.GetFirstObject()));
    const auto* second = dynamic_cast<const TTown*>(level.GetObject(level.GetLastObject()));
    ASSERT_TRUE(first && second && second->GetHeldHero());
    EXPECT_EQ(dynamic_cast<const TLinkableObject*>(second->GetHeldHero())->GetIdentifier(), visitor);
    EXPECT_NE(first->GetIdentifier(), visitor);
    EXPECT_NE(first->GetIdentifier(), 0u);
  }
}

// The object a read condition names, as "class x y level", or "none".
std::string ConditionTarget(const TGameMap& map) {
  TObjectKey key;
  if (const auto* c = dynamic_cast<const TVCCaptureTown*>(map.GetVictoryCondition()))
    key = c->town;
  else if (const auto* c = dynamic_cast<const TVCDefeatMonster*>(map.GetVictoryCondition()))
    key = c->monster;
  else if (const auto* c = dynamic_cast<const TVCDefeatHero*>(map.GetVictoryCondition()))
    key = c->hero;
  else if (const auto* c = dynamic_cast<const TVCBuildHolyGrailStruct*>(map.GetVictoryCondition()))
    key = c->town;
  else if (const auto* c = dynamic_cast<const TLCLoseHero*>(map.GetLossCondition()))
    key = c->hero;
  else if (const auto* c = dynamic_cast<const TLCLoseTown*>(map.GetLossCondition()))
    key = c->town;
  else
    return "no condition";
  const TGameObject* object = map.FindObject(key);
  int x = 0, y = 0;
  if (key.index == 0 || !object || !map.GetObjectPosition(key.underground, key.index, x, y))
    return "none";
  return std::to_string(object->GetObjectClass()) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
         std::to_string(key.underground ? 1 : 0);
}

// Conditions whose file position names a tile that is no object's entrance: another
// trigger tile of a town, a tile a town covers without a trigger, a tile shared by a
// monster and a town, the other level, a place off the map, an object of the wrong
// kind. Each names what the lookup finds there, saves at that object's entrance and
// names the same object again after reopening; one naming nothing or the wrong kind
// goes at the next removal, but for the grail structure, which then means any town.
TEST_F(MapFileBodyTest, ConditionsAtOddPlacesNameWhatTheLookupFinds) {
  // Triggers at (1, 2) and (2, 1) of its block; the entrance is the one of the upper row.
  const TObjectType deep = MakeType({.def = "deeptown.def", .objectClass = 98, .width = 3, .height = 3,
                                     .trigger = Tiles({{1, 2}, {2, 1}}), .terrains = 0xff});
  TBody b;
  b.header.twoLevels = true;
  b.header.players[1].canBeHuman = true;
  b.types = {Town(0), Hero(0), Monster(), deep};
  b.objectCount = 8;
  b.objects = ObjectRecord(10, 10, 0, 3, Data(factory.CreateTown(deep, 1), 500)) +  // triggers (9, 8), (8, 9)
              ObjectRecord(20, 10, 0, 0, TownData(1, 501)) + ObjectRecord(20, 10, 1, 0, TownData(1, 502)) +
              ObjectRecord(24, 10, 0, 1, HeroData(1, 7, 503)) + ObjectRecord(28, 10, 0, 2, MonsterData(504)) +
              // A monster on a tile the town beside it covers without a trigger.
              ObjectRecord(30, 20, 0, 2, MonsterData(505)) + ObjectRecord(31, 20, 0, 0, TownData(1, 506)) +
              ObjectRecord(0, 30, 0, 0, TownData(1, 507));
  struct TCase {
    const char* what;
    TVictoryConditionRecord victory;
    TLossConditionRecord loss;
    const char* target;  // as read and as read again after a save
    bool kept;           // after the next removal
  };
  const TCase cases[] = {
      {"another trigger of a town", {.kind = 6, .x = 9, .y = 8, .level = 0}, {}, "98 10 10 0", true},
      {"its entrance", {.kind = 6, .x = 8, .y = 9, .level = 0}, {}, "98 10 10 0", true},
      {"a covered tile without a trigger", {.kind = 6, .x = 10, .y = 10, .level = 0}, {}, "none", false},
      {"the other level", {.kind = 6, .x = 20, .y = 10, .level = 1}, {}, "98 20 10 1", true},
      {"a monster where a town covers", {.kind = 7, .x = 30, .y = 20, .level = 0}, {}, "54 30 20 0", true},
      {"a town where a monster stands", {.kind = 6, .x = 30, .y = 20, .level = 0}, {}, "none", false},
      {"a town without a hero to defeat", {.kind = 5, .x = 20, .y = 10, .level = 0}, {}, "98 20 10 0", false},
      {"a hero as a monster", {.kind = 7, .x = 24, .y = 10, .level = 0}, {}, "none", false},
      {"a grail structure where no town is", {.kind = 4, .x = 28, .y = 10, .level = 0}, {}, "none", true},
      {"a hero to keep", {}, {.kind = 1, .x = 24, .y = 10, .level = 0}, "34 24 10 0", true},
      {"a town to keep off the map", {}, {.kind = 0, .x = 40, .y = 5, .level = 0}, "none", false},
      {"a town to keep underground", {}, {.kind = 0, .x = 20, .y = 10, .level = 1}, "98 20 10 1", true},
      {"a town in the first column", {.kind = 6, .x = 0, .y = 30, .level = 0}, {}, "98 0 30 0", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    b.header.victory = c.victory;
    b.header.loss = c.loss;
    TGameMap map = Read(b.Compose(), 2);
    EXPECT_EQ(ConditionTarget(map), c.target);
    const std::string saved = Write(map);
    const TGameMap back = Read(saved, 2);
    EXPECT_EQ(ConditionTarget(back), c.target);
    EXPECT_TRUE(Write(back) == saved) << "the saved map reads back the same";
    // Any removal validates the conditions; the monster at (28, 10) is named by none.
    const TMapLevel& level = map.GetLevel(0);
    int monster = 0;
    for (int i = level.GetFirstObject(); i != 0 && monster == 0; i = level.GetNextObject(i)) {
      int x = 0, y = 0;
      level.GetObjectPosition(i, x, y);
      if (x == 28 && y == 10)
        monster = i;
    }
    ASSERT_NE(monster, 0);
    map.RemoveObject(false, monster);
    EXPECT_EQ(ConditionTarget(map), c.kept ? c.target : "no condition");
  }
}

// A file may give a hero's own sex any signed byte; all but -1 (the record's "as the
// hero's default") save back as they were read.
TEST_F(MapFileBodyTest, HeroPrototypeSexesOfEveryByteButDefaultSaveBack) {
  for (int sex : {-128, -5, -2, 0, 2, 127}) {
    SCOPED_TRACE(sex);
    TBody b;
    // Hero 3 customised in its sex alone: six flags and the sex byte.
    b.heroRecords = std::string(3, '\0') + std::string("\x01\0\0\0\0", 5) + static_cast<char>(sex) +
                    std::string(2, '\0') + std::string(HeroCount - 4, '\0');
    const TGameMap map = Read(b.Compose(), 2);
    EXPECT_EQ(map.GetHeroPrototype(3).GetSex(), sex);
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    ASSERT_NO_THROW(map.Write(out));
    out.Flush();
    EXPECT_EQ(Read(buffer.str(), 2).GetHeroPrototype(3).GetSex(), sex);
  }
}

// A hero's name, portrait and player set travel in the header's custom heroes: each
// differing alone is enough for the hero to be listed.
TEST_F(MapFileBodyTest, EachCustomHeroPartAloneReadsBack) {
  const std::function<void(THeroPrototype&)> changes[] = {
      [](THeroPrototype& h) { h.SetName("Own name"); },
      [](THeroPrototype& h) { h.SetPortrait(h.GetPortrait() + 1); },
      [](THeroPrototype& h) { h.SetPortrait(0); },  // the first portrait, not "none"
      [](THeroPrototype& h) { h.SetPlayerMask(0x81); },
  };
  for (std::size_t c = 0; c < std::size(changes); ++c) {
    SCOPED_TRACE(c);
    TGameMap map = LandMap(2);
    THeroPrototype hero = map.GetHeroPrototype(5);
    changes[c](hero);
    ASSERT_FALSE(hero == HeroPrototypes[5]);
    map.SetHeroPrototype(5, hero);
    const TGameMap back = Read(Write(map), 2);
    const THeroPrototype& read = back.GetHeroPrototype(5);
    EXPECT_EQ(read.GetName(), hero.GetName());
    EXPECT_EQ(read.GetPortrait(), hero.GetPortrait());
    EXPECT_EQ(read.GetPlayerMask(), hero.GetPlayerMask());
    // The header names only what differs: 255 and an empty name stand for the defaults.
    const bool name = hero.GetName() != HeroPrototypes[5].GetName();
    const bool portrait = hero.GetPortrait() != HeroPrototypes[5].GetPortrait();
    EXPECT_EQ(BuildMapHeader(map).customHeroes,
              (std::vector<TMapHeaderCustomHero>{{.heroId = 5,
                                                  .portrait = portrait ? hero.GetPortrait() : -1,
                                                  .name = name ? hero.GetName() : "",
                                                  .players = hero.GetPlayerMask()}}));
  }
}

// A hero record flags only the parts that differ from the hero's defaults; its sex is -1
// unless that differs.
TEST_F(MapFileBodyTest, AHeroRecordHoldsOnlyThePartsThatDiffer) {
  const TGameMap plain = LandMap(2);
  TGameMap map = plain;
  THeroPrototype hero = map.GetHeroPrototype(5);
  hero.SetBiography("Own story");
  map.SetHeroPrototype(5, hero);
  const std::string before = Write(plain), after = Write(map);
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(before.begin(), before.end(), after.begin()).first - before.begin());
  using objtest::U8;
  // customised; no experience, skills or artifacts; the biography; sex -1; no spells or
  // primary skills
  const std::string record =
      U8(1) + U8(0) + U8(0) + U8(0) + U8(1) + objtest::Str("Own story") + U8(0xff) + U8(0) + U8(0);
  EXPECT_EQ(after.substr(at, record.size()), record);
  EXPECT_TRUE(after.substr(at + record.size()) == before.substr(at + 1)) << "in place of hero 5's byte";
}

TEST_F(MapFileBodyTest, UnsaveableValuesRefuseBeforeWriting) {
  struct Case {
    const char* what;
    int format;
    void (*change)(TGameMap&);
  };
  const Case cases[] = {
      {"difficulty", 2, [](TGameMap& m) { m.SetDifficulty(128); }},
      {"hero level limit", 2, [](TGameMap& m) { m.SetHeroLevelLimit(256); }},
      {"artifact in a signed byte", 0, [](TGameMap& m) { m.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(true, false, 130)); }},
      {"creature", 1, [](TGameMap& m) { m.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(true, false, 150, 5)); }},
      {"days", 2, [](TGameMap& m) { m.SetLossCondition(std::make_unique<TLCTimeExpires>(70000)); }},
      {"event day", 1, [](TGameMap& m) { TTimedEvent e; e.firstDay = 40000; m.SetTimedEvents({e}); }},
      {"hero sex", 2, [](TGameMap& m) { THeroPrototype h = m.GetHeroPrototype(3); h.SetSex(300); m.SetHeroPrototype(3, h); }},
      {"hero sex below a byte", 2, [](TGameMap& m) { THeroPrototype h = m.GetHeroPrototype(3); h.SetSex(-129); m.SetHeroPrototype(3, h); }},
      {"hero sex of the default", 2, [](TGameMap& m) { THeroPrototype h = m.GetHeroPrototype(3); h.SetSex(-1); m.SetHeroPrototype(3, h); }},
      {"team count", 2, [](TGameMap& m) { TMapTeams t; t.teamsOn = true; t.teamCount = 9; m.SetTeams(t); }},
      {"hero sex above a byte", 2, [](TGameMap& m) { THeroPrototype h = m.GetHeroPrototype(3); h.SetSex(128); m.SetHeroPrototype(3, h); }},
      // The reader refuses a skill outside the table: such a save would never open again.
      {"first hero's secondary skill past the table", 2, [](TGameMap& m) { THeroPrototype h = m.GetHeroPrototype(0); h.SetSecondarySkills({{SecondarySkillCount, 1}}); m.SetHeroPrototype(0, h); }},
      {"negative secondary skill", 2, [](TGameMap& m) { THeroPrototype h = m.GetHeroPrototype(5); h.SetSecondarySkills({{-1, 1}}); m.SetHeroPrototype(5, h); }},
      {"secondary skill level above a byte", 2, [](TGameMap& m) { THeroPrototype h = m.GetHeroPrototype(5); h.SetSecondarySkills({{2, 128}}); m.SetHeroPrototype(5, h); }},
      {"secondary skill level below a byte", 2, [](TGameMap& m) { THeroPrototype h = m.GetHeroPrototype(5); h.SetSecondarySkills({{2, -129}}); m.SetHeroPrototype(5, h); }},
      // Tiles the reader refuses, on each level and in the first column and row.
      {"terrain past the table", 1, [](TGameMap& m) { m.AddUnderground(); m.GetMutableLevel(1).GetMutableTile(35, 35).SetTerrain(TerrainCount); }},
      {"river type past the table", 0, [](TGameMap& m) { m.GetMutableLevel(0).GetMutableTile(0, 35).SetRiverType(5); }},
      {"road type past the table", 2, [](TGameMap& m) { m.AddUnderground(); m.GetMutableLevel(1).GetMutableTile(35, 0).SetRoadType(4); }},
      {"event day one past 16 bits", 2, [](TGameMap& m) { TTimedEvent e; e.firstDay = 32768; m.SetTimedEvents({e}); }},
      {"event interval one below 16 bits", 0, [](TGameMap& m) { TTimedEvent e; e.repeatInterval = -32769; m.SetTimedEvents({e}); }},
  };
  for (const Case& c : cases) {
    TGameMap map(&client, c.format, 0, false);
    c.change(map);
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    EXPECT_THROW(map.Write(out), TMapValueNotSaveable) << c.what;
    EXPECT_TRUE(buffer.str().empty()) << c.what;
  }
  // The ends of a secondary skill's level byte save and read back.
  {
    TGameMap map(&client, 2, 0, false);
    THeroPrototype h = map.GetHeroPrototype(0);
    h.SetSecondarySkills({{0, 127}, {SecondarySkillCount - 1, -128}});
    map.SetHeroPrototype(0, h);
    EXPECT_EQ(Read(Write(map), 2).GetHeroPrototype(0).GetSecondarySkills(), h.GetSecondarySkills());
  }
  // The ends of the 16 bits an event's days take save and read back.
  TGameMap map(&client, 1, 0, false);
  TTimedEvent e;
  e.name = "Ends";
  e.firstDay = 32767;
  e.repeatInterval = -32768;
  map.SetTimedEvents({e});
  const TGameMap back = Read(Write(map), 1);
  ASSERT_EQ(back.GetTimedEvents().size(), 1u);
  EXPECT_TRUE(TimedEventsEqual(back.GetTimedEvents()[0], e));
}

// A file may hold a town whose entrance lies off the map, on any side (the reader
// keeps any object with a tile on the map). No file position can name that entrance,
// so a condition or main town naming the town is refused, not written as a position
// that reads back as naming nothing.
TEST_F(MapFileBodyTest, ObjectsWhoseEntranceLiesOffTheMapCannotBeNamed) {
  const TObjectType gateTown = MakeType({.def = "gatetown.def", .objectClass = 98, .width = 2, .height = 2,
                                         .trigger = Tiles({{1, 0}}), .terrains = 0xff});
  const TObjectType town = Town();
  struct TPlace {
    const char* side;
    const TObjectType* type;
    int x, y;
  };
  const int n = TMapHeader().size;
  const TPlace places[] = {{"left", &gateTown, 0, 5}, {"right", &town, n, 5}, {"below", &town, 5, n}};
  for (const TPlace& place : places) {
    SCOPED_TRACE(place.side);
    TBody b;
    b.types = {*place.type};
    b.objectCount = 1;
    b.objects = ObjectRecord(place.x, place.y, 0, 0, Data(factory.CreateTown(*place.type, 0), 7));
    const TGameMap read = Read(b.Compose(), 2);
    const TObjectKey key{false, read.GetLevel(0).GetFirstObject()};
    ASSERT_NE(key.index, 0);
    const std::function<void(TGameMap&)> cases[] = {
        [&](TGameMap& m) { m.SetVictoryCondition(std::make_unique<TVCCaptureTown>(true, false, key)); },
        [&](TGameMap& m) { m.SetVictoryCondition(std::make_unique<TVCBuildHolyGrailStruct>(true, true, key)); },
        [&](TGameMap& m) { m.SetLossCondition(std::make_unique<TLCLoseTown>(key)); },
        [&](TGameMap& m) {
          TMapPlayers players = m.GetPlayers();
          players[0].SetMainTown(key);
          m.SetPlayers(players);
        },
        [&](TGameMap& m) {
          TMapPlayers players = m.GetPlayers();
          players[MapPlayerCount - 1].SetMainTown(key);
          m.SetPlayers(players);
        },
    };
    for (const auto& change : cases) {
      TGameMap map = read;
      change(map);
      std::stringbuf buffer;
      TRawOStream out(&buffer);
      EXPECT_THROW(map.Write(out), TMapValueNotSaveable);
      EXPECT_TRUE(buffer.str().empty());
    }
    TGameMap named = read;
    TMapPlayers players = named.GetPlayers();
    players[0].SetMainTown(key);
    named.SetPlayers(players);
    try {
      Write(named);
      ADD_FAILURE() << "saved";
    } catch (const TMapValueNotSaveable& e) {
      // Left of the map the header's own column check speaks first.
      if (place.x != 0) {
        EXPECT_EQ(std::string(e.what()).rfind("The main town of player 1 at ", 0), 0u) << e.what();
      }
    }
    // Without anything naming it the town saves and reads back where it was.
    const TGameMap back = Read(Write(read), 2);
    int x = -1, y = -1;
    ASSERT_TRUE(back.GetObjectPosition(false, back.GetLevel(0).GetFirstObject(), x, y));
    EXPECT_EQ(x, place.x);
    EXPECT_EQ(y, place.y);
  }
}

// The middle format keeps 129 artifact bits in 17 bytes: the last kept bit reads back,
// and nothing past it is written.
TEST_F(MapFileBodyTest, MiddleFormatKeepsItsArtifactBitsAndNoMore) {
  TGameMap map = LandMap(1);
  const TAllowedArtifacts usual = map.GetAllowedArtifacts();
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last);
    TAllowedArtifacts withheld = usual;
    withheld.set(128, last);
    withheld.flip(129);
    map.SetAllowedArtifacts(withheld);
    const std::string body = Write(map);
    const TGameMap back = Read(body, 1);
    EXPECT_EQ(back.GetAllowedArtifacts()[128], last);
    EXPECT_EQ(back.GetAllowedArtifacts()[129], usual[129]);
    EXPECT_TRUE(Write(back) == body);
  }
}

// Heroes withheld from hire at both ends of the hero bits read back withheld, and their
// neighbours stay for hire (the oldest format's reader takes the game's defaults).
TEST_F(MapFileBodyTest, HeroesWithheldAtTheEndsReadBack) {
  for (int f : {1, 2}) {
    SCOPED_TRACE(f);
    const std::size_t last = HeroCount - 1;
    TGameMap map = LandMap(f);
    TAllowedHeroes withheld;
    withheld.set(0);
    withheld.set(last);
    map.SetAllowedHeroes(withheld);
    const TAllowedHeroes read = Read(Write(map), f).GetAllowedHeroes();
    EXPECT_TRUE(read[0] && read[last]);
    EXPECT_FALSE(read[1] || read[last - 1]);
  }
}

// Every victory and loss kind goes through the file with its data and the object it
// names, in each format (the flags the reader fixes are given as it fixes them).
TEST_F(MapFileBodyTest, EveryConditionReadsBackThroughTheFile) {
  for (int f = 0; f < 3; ++f) {
    TGameMap map = LandMap(f);
    const TObjectKey town{false, Add(map, Town(1), 10, 10, 2)};
    const TObjectKey hero{false, Add(map, Hero(1), 14, 10, 2)};
    const TObjectKey monster{false, Add(map, Monster(), 20, 10)};
    const std::function<std::unique_ptr<TVictoryCondition>()> victories[] = {
        [] { return std::make_unique<TVCAquireArtifact>(true, true, 3); },
        [] { return std::make_unique<TVCAccumulateCreature>(false, true, 5, 20); },
        [] { return std::make_unique<TVCAccumulateResource>(true, false, 2, 500); },
        [&] { return std::make_unique<TVCUpgradeTown>(false, true, town, 2, 1); },
        [&] { return std::make_unique<TVCBuildHolyGrailStruct>(true, true, town); },
        [&] { return std::make_unique<TVCDefeatHero>(false, false, hero); },
        [&] { return std::make_unique<TVCCaptureTown>(true, false, town); },
        [&] { return std::make_unique<TVCDefeatMonster>(false, true, monster); },
        [] { return std::make_unique<TVCFlagAllCreatureGenerators>(true, true); },
        [] { return std::make_unique<TVCFlagAllMines>(false, true); },
        [&] { return std::make_unique<TVCTransportArtifact>(true, false, 7, town); },
    };
    const std::function<std::unique_ptr<TLossCondition>()> losses[] = {
        [&] { return std::make_unique<TLCLoseTown>(town); },
        [&] { return std::make_unique<TLCLoseHero>(hero); },
        [] { return std::make_unique<TLCTimeExpires>(57); },
    };
    for (std::size_t i = 0; i < std::size(victories); ++i) {
      SCOPED_TRACE(testing::Message() << "format " << f << ", condition " << i);
      TGameMap m = map;
      m.SetVictoryCondition(victories[i]());
      m.SetLossCondition(i < std::size(losses) ? losses[i]() : nullptr);
      const TGameMap back = Read(Write(m), f);
      ASSERT_TRUE(back.GetVictoryCondition());
      EXPECT_TRUE(VictoryConditionsAreEquivalent(*back.GetVictoryCondition(), *victories[i]()));
      if (i < std::size(losses)) {
        ASSERT_TRUE(back.GetLossCondition());
        EXPECT_TRUE(LossConditionsAreEquivalent(*back.GetLossCondition(), *losses[i]()));
      }
    }
  }
}

// Real template lists hold hundreds of types: a type index takes more than one byte.
TEST_F(MapFileBodyTest, TypeIndexesPastOneByteReadBack) {
  TObjectTypeList templates;
  for (int i = 0; i < 300; ++i)
    templates.push_back(MakeType({.def = "t" + std::to_string(i) + ".def", .terrains = 0xff}));
  SetMapObjectTemplates(templates);
  TGameMap map = LandMap(2);
  Add(map, templates[299], 4, 4);
  Add(map, Sign(), 6, 4);  // index 300, past the templates
  Add(map, templates[1], 8, 4);
  const std::string body = Write(map);
  const TGameMap back = Read(body, 2);
  std::vector<std::string> defs;
  const TMapLevel& level = back.GetLevel(0);
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
    defs.push_back(level.GetObject(i)->GetObjectType().GetDefName());
  EXPECT_EQ(defs, (std::vector<std::string>{"t299.def", "sign.def", "t1.def"}));
  EXPECT_TRUE(Write(back) == body);
}

TEST_F(MapFileBodyTest, TemplatesOpenTheTypeTableAndAMissingListFailsFirst) {
  TObjectTypeList templates;
  templates.push_back(Rock());
  templates.push_back(Monster());
  SetMapObjectTemplates(templates);
  TGameMap map = LandMap(1);
  Add(map, Monster(), 4, 4);
  Add(map, Sign(), 6, 4);
  const std::string body = Write(map);
  const TGameMap back = Read(body, 1);
  EXPECT_TRUE(Write(back) == body);
  EXPECT_NE(body.find("monster.def"), std::string::npos);
  EXPECT_LT(body.find("rock.def"), body.find("monster.def")) << "templates first, in list order";
  EXPECT_LT(body.find("monster.def"), body.find("sign.def"));
  EXPECT_EQ(body.find("monster.def", body.find("monster.def") + 1), std::string::npos) << "entered once";

  // Without the list and without a resource to load it from, nothing is written.
  ResetMapObjectTemplates();
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  EXPECT_THROW(map.Write(out), TRuntimeError);
  EXPECT_TRUE(buffer.str().empty());
}

}  // namespace

namespace {

class MapHeaderFromModelTest : public MapFileTest {};

TEST_F(MapHeaderFromModelTest, WriterDerivesPlayersHeroesAndPlayability) {
  TGameMap map = LandMap(2);
  Add(map, Town(1), 10, 10, 2);
  const int heroIndex = Add(map, Hero(1), 14, 10, 2);
  auto* hero = dynamic_cast<TNonRandomHero*>(map.GetMutableObject(false, heroIndex));
  hero->SetName("Zed");
  hero->SetCustom(CustomName, true);
  hero->SetPortrait(5);
  hero->SetCustom(CustomPortrait, true);
  const int heroId = hero->GetHeroId();
  Add(map, RandomHero(), 16, 10, 2);
  const int placeholder = Add(map, Placeholder(), 18, 10, 2);
  map.SetPlaceholderHeroId(false, placeholder, 100);

  TMapHeader h = BuildMapHeader(map);
  const TMapHeaderPlayer& p = h.players[2];
  EXPECT_EQ(p.mainHeroId, heroId);
  EXPECT_EQ(p.mainHeroName, "Zed");
  EXPECT_EQ(p.mainHeroPortrait, 5);
  EXPECT_TRUE(p.hasRandomHero);
  EXPECT_FALSE(h.players[1].hasRandomHero) << "a player without a random hero";
  EXPECT_EQ(p.heroes, (std::vector<TMapHeaderHero>{{heroId, "Zed"}, {100, ""}}));
  EXPECT_EQ(h.placeholderHeroIds, std::vector<int>{100});
  EXPECT_FALSE(h.heroesForHire[static_cast<std::size_t>(heroId)]) << "used heroes are not for hire";
  EXPECT_FALSE(h.heroesForHire[100]);
  EXPECT_FALSE(h.playable) << "every artifact of the test tables is of class bit 1";

  // Playable needs one artifact left over that nothing asks for.
  ArtifactTraits[9].classBit = 2;
  EXPECT_TRUE(BuildMapHeader(map).playable);
  TAllowedArtifacts withheld;
  withheld.set();
  withheld.reset(9);
  map.SetAllowedArtifacts(withheld);
  EXPECT_TRUE(BuildMapHeader(map).playable);
  map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(true, false, 9));
  EXPECT_FALSE(BuildMapHeader(map).playable);
  map.SetVictoryCondition(std::make_unique<TVCTransportArtifact>(true, false, 9, TObjectKey()));
  EXPECT_FALSE(BuildMapHeader(map).playable) << "the artifact to carry";
  map.SetVictoryCondition(nullptr);
  {
    // An artifact a seer's hut asks to be brought is none left over either.
    TGameMap asked = map;
    auto hut = factory.CreateSeersHut(Type(83));
    dynamic_cast<TSeersHut&>(*hut).SetQuest(std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{9}));
    asked.AddObject(false, std::move(hut), 30, 30);
    EXPECT_FALSE(BuildMapHeader(asked).playable);
  }
  withheld.set(9);
  map.SetAllowedArtifacts(withheld);
  EXPECT_FALSE(BuildMapHeader(map).playable);
  EXPECT_FALSE(BuildMapHeader(LandMap(2)).playable) << "no player";

  // Enough heroes for hire means the towns' count and ten for each player present.
  withheld.reset(9);
  map.SetAllowedArtifacts(withheld);
  const std::size_t needed = map.GetTownCount() + 10 * map.GetPlayerCount();
  TAllowedHeroes forHire;
  forHire.set();
  std::vector<std::size_t> freed;
  for (std::size_t id = HeroCount; freed.size() < needed;)
    if (!map.GetUsedHeroes()[--id])
      freed.push_back(id);
  for (std::size_t id : freed)
    forHire.reset(id);
  map.SetAllowedHeroes(forHire);
  EXPECT_TRUE(BuildMapHeader(map).playable);
  forHire.set(freed.back());
  map.SetAllowedHeroes(forHire);
  EXPECT_FALSE(BuildMapHeader(map).playable) << "one hero short";

  // The main hero is the player's first hero in the walk.
  Add(map, Hero(1), 20, 10, 2);
  EXPECT_EQ(BuildMapHeader(map).players[2].mainHeroId, heroId);
}

// What the header tells of each player without opening the body: the town types of the
// towns owned, the main town's type, the names of heroes visiting towns, open placeholders.
TEST_F(MapHeaderFromModelTest, PlayersTownsAndHeroesComeFromWhatTheyOwn) {
  TGameMap map = LandMap(2);
  const int firstHero = Add(map, Hero(1), 6, 6, 1);  // first in the walk, another player's
  Add(map, Town(3), 10, 10, 1);
  Add(map, Town(5), 14, 10, 1);
  const int fixed = Add(map, Town(4), 10, 16, 2);
  const int random = Add(map, Town(0, true), 14, 16, 3);
  const int holding = Add(map, Town(6), 18, 16, 4);
  TGameMap::TObjectPtr object = map.CreateObject(Hero(1), 4);
  auto* visitor = dynamic_cast<TNonRandomHero*>(object.get());
  visitor->SetName("Held");
  visitor->SetCustom(CustomName, true);
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(object.release())), false, holding);
  const auto* town = dynamic_cast<const TTown*>(map.FindObject(false, holding));
  ASSERT_TRUE(town && town->GetHeldHero());
  const int heroId = town->GetHeldHero()->GetHeroId();
  Add(map, Placeholder(), 20, 10, 5);
  Add(map, Placeholder(), 22, 10, 5);
  map.SetPlaceholderHeroId(false, Add(map, Placeholder(), 24, 10, 0), 100);
  THeroPrototype first = map.GetHeroPrototype(0);
  first.SetName("First");
  map.SetHeroPrototype(0, first);
  TMapPlayers players = map.GetPlayers();
  players[2].SetMainTown({false, fixed});
  players[3].SetMainTown({false, random});
  map.SetPlayers(players);

  const TMapHeader h = BuildMapHeader(map);
  EXPECT_FALSE(h.players[1].townTypesChosen);
  EXPECT_EQ(h.players[1].townTypes.to_ulong(), 0x28u);
  EXPECT_FALSE(h.players[1].anyTownType);
  EXPECT_TRUE(h.players[3].townTypes.all()) << "a random town may become any type";
  EXPECT_TRUE(h.players[3].anyTownType);
  EXPECT_EQ(h.players[2].mainTownType, 4);
  EXPECT_TRUE(h.players[3].hasMainTown);
  EXPECT_EQ(h.players[3].mainTownType, -1) << "a random town's type is not known yet";
  EXPECT_EQ(h.players[4].heroes, (std::vector<TMapHeaderHero>{{heroId, "Held"}}));
  EXPECT_EQ(h.players[4].mainHeroId, heroId) << "the first hero of the player's own";
  EXPECT_EQ(h.players[1].mainHeroId, dynamic_cast<const TBasicHero*>(map.FindObject(false, firstHero))->GetHeroId());
  EXPECT_EQ(h.players[4].mainHeroPortrait, -1) << "the hero's portrait is not its own";
  EXPECT_EQ(h.players[5].openPlaceholders, 2);
  EXPECT_EQ(h.players[1].openPlaceholders, 0);
  EXPECT_EQ(h.placeholderHeroIds, std::vector<int>{100}) << "player 0's placeholder";
  ASSERT_FALSE(h.customHeroes.empty());
  EXPECT_EQ(h.customHeroes[0],
            (TMapHeaderCustomHero{.heroId = 0, .portrait = -1, .name = "First", .players = first.GetPlayerMask()}));
}

// The heroes page stores every hero it does not list as available, hero 4 of the
// later formats included: the file must not offer for hire a hero the map's
// format lacks, and it reads back and saves to the same bytes.
TEST_F(MapHeaderFromModelTest, HeroesTheFormatLacksAreNotForHire) {
  for (int f : {1, 2}) {
    SCOPED_TRACE(f);
    TGameMap map = LandMap(f);
    Add(map, Town(1), 10, 10, 2);
    ASSERT_FALSE(map.GetHeroPrototype(4).ExistsInFormat(f));
    map.SetAllowedHeroes(TAllowedHeroes());
    const TMapHeader h = BuildMapHeader(map);
    EXPECT_FALSE(h.heroesForHire[4]);
    EXPECT_TRUE(h.heroesForHire[144]);
    const std::string body = Write(map);
    EXPECT_TRUE(Write(Read(body, f)) == body);
  }
  // Another tool's file may offer it for hire: it is withheld all the same, as the
  // heroes the map counts for playability and the heroes page are the format's own.
  TBody offered;
  offered.header.heroesForHire.set();
  const TGameMap read = Read(offered.Compose(), 2);
  EXPECT_TRUE(read.GetAllowedHeroes()[4]);
  EXPECT_FALSE(read.GetAllowedHeroes()[144]);
}

}  // namespace
