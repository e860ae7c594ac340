#include "MapFileObjects.h"

#include <sstream>
#include <vector>

#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"
#include "foundation/Random.h"
#include "foundation/tables/EditorTextTable.h"

namespace {

std::vector<std::string> TextRows;

}  // namespace

// Fixture ---------------------------------------------------------------------------------------

void MapFileTest::SetUp() {
  ModelTest::SetUp();
  TGameMap::SetObjectFactory(&records);
  TextRows.assign(EditorTextRowCount, "");
  for (unsigned r = 0; r < EditorTextRowCount; ++r)
    TextRows[r] = "Text " + std::to_string(r);
  std::vector<const char*> rows;
  for (const std::string& row : TextRows)
    rows.push_back(row.c_str());
  LoadEditorTextTable(rows);
  SetMapObjectTemplates(TObjectTypeList());
}

void MapFileTest::TearDown() {
  ResetMapObjectTemplates();
  EditorTextTable().Clear();
  ModelTest::TearDown();
}

TObjectType MapFileTest::Sign() const {
  return MakeType({.def = "sign.def", .objectClass = 91, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
}
TObjectType MapFileTest::Mine() const {
  return MakeType({.def = "mine.def", .objectClass = 42, .objectSubclass = 1, .width = 3, .height = 2,
                   .trigger = Tiles({{1, 0}}), .terrains = 0xff});
}
TObjectType MapFileTest::AlignedGenerator() const {
  return MakeType({.def = "aligned.def", .objectClass = 217, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
}

std::string MapFileTest::Write(const TGameMap& map) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  map.Write(out);
  return buffer.str();
}

TGameMap MapFileTest::Read(const std::string& body, int formatIndex, int formatCode) {
  std::stringbuf buffer(body);
  TRawIStream in(&buffer);
  TGameMap map(&client, formatIndex, in, formatCode < 0 ? GetFormatCode(formatIndex) : formatCode);
  EXPECT_EQ(buffer.in_avail(), 124) << "the reader takes all but the reserved trailer";
  return map;
}

std::string MapFileTest::Gzip(const std::string& bytes) {
  std::stringbuf sink;
  {
    TGzDeflateBuf deflate(&sink);
    TRawOStream out(&deflate);
    out.Write(bytes.data(), bytes.size());
    deflate.Finish();
  }
  return sink.str();
}

std::string MapFileTest::Gunzip(const std::string& bytes) {
  std::stringbuf source(bytes);
  TGzInflateBuf inflate(&source);
  std::ostringstream all;
  all << &inflate;
  return all.str();
}

TGameMap MapFileTest::SeededMap(int format, unsigned seed) {
  SeedRand(seed);
  TGameMap map = LandMap(format, true);
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < map.GetSize(); ++y)
      for (int x = 0; x < map.GetSize(); ++x) {
        TMapTile& tile = map.GetMutableLevel(z).GetMutableTile(x, y);
        const std::uint32_t bits = static_cast<std::uint32_t>(Rand()) << 17 | static_cast<std::uint32_t>(Rand()) << 2;
        tile.SetWord(bits & ~0x3ffu);
        tile.SetTerrain(x > 30 && y > 30 ? WaterTerrain : static_cast<int>(Rand() % 8));
        tile.SetRiverType(static_cast<int>(Rand() % 5));
        tile.SetRoadType(static_cast<int>(Rand() % 4));
      }
  struct Kind {
    TObjectType type;
    int owner;
  };
  const Kind kinds[] = {{Town(1), 0},       {Town(0, true), 1},   {Hero(2), 0},      {RandomHero(), 2},
                        {Placeholder(), 3}, {Prison(), -1},       {Monster(), -1},   {Grail(), -1},
                        {Sign(), -1},       {Mine(), 2},          {Shipyard(), 4},   {AlignedGenerator(), 1},
                        {Rock(), -1},       {Limited(83), -1},    {Limited(5), -1},  {Hero(5), 5}};
  std::vector<TObjectKey> towns, heroes, monsters;
  for (int round = 0; round < 3; ++round)
    for (const Kind& kind : kinds)
      for (int attempt = 0; attempt < 20; ++attempt) {
        const bool underground = Rand() % 3 == 0;
        const int x = 1 + static_cast<int>(Rand() % 34), y = 1 + static_cast<int>(Rand() % 34);
        try {
          TGameMap::TObjectPtr object = map.CreateObject(kind.type, kind.owner);
          if (kind.type.GetObjectClass() == 91)
            SetSignMessage(*object, "Sign " + std::to_string(round));
          const int index = map.AddObject(underground, std::move(object), x, y).index;
          const TGameObject* placed = map.FindObject(underground, index);
          if (dynamic_cast<const TTown*>(placed))
            towns.push_back({underground, index});
          if (dynamic_cast<const TBasicHero*>(placed))
            heroes.push_back({underground, index});
          if (dynamic_cast<const TMonster*>(placed))
            monsters.push_back({underground, index});
          break;
        } catch (const TCreateObjectFailure&) {
          break;
        } catch (const TPlaceObjectFailure&) {
        }
      }
  // A hero standing in each town of player 0.
  for (const TObjectKey& town : towns)
    if (dynamic_cast<const TTown*>(map.FindObject(town))->GetOwner() == 0 && map.GetHeroCount() < 150) {
      TGameMap::TObjectPtr hero = map.CreateObject(Hero(3), 0);
      map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), town.underground, town.index);
    }
  if (!towns.empty()) {
    TMapPlayers players = map.GetPlayers();
    players[0].aiTactic = 2;
    if (format == 2) {  // the older formats derive them
      players[1].flags |= TMapPlayer::CustomTownTypes;
      players[1].townTypes = 0x1a5;
    }
    const auto* first = dynamic_cast<const TTown*>(map.FindObject(towns[0]));
    players[first->GetOwner()].SetMainTown(towns[0]);
    players[first->GetOwner()].SetMainTownOption(true);
    map.SetPlayers(players);
    map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(true, false, towns[0]));
  }
  if (!heroes.empty())
    map.SetLossCondition(std::make_unique<TLCLoseHero>(heroes.back()));
  TMapTeams teams;
  teams.teamsOn = true;
  teams.teamCount = 3;
  teams.team = {0, 1, 2, 0, 1, 2, 0, 1};
  map.SetTeams(teams);
  map.SetName("Seeded " + std::to_string(seed));
  map.SetDescription("Line one\nLine two");
  map.SetDifficulty(3);
  map.SetHeroLevelLimit(format == 0 ? 0 : 12);
  std::vector<TRumor> rumors;
  for (int i = 0; i < 4; ++i)
    rumors.push_back({"Rumour " + std::to_string(i), "Said\nin the tavern " + std::to_string(i)});
  map.SetRumors(rumors);
  std::vector<TTimedEvent> events(3);
  for (int i = 0; i < 3; ++i) {
    events[i].name = "Event " + std::to_string(i);
    events[i].message = "Message " + std::to_string(i);
    events[i].firstDay = 10 - 3 * i;
    events[i].repeatInterval = i;
    events[i].resources.amounts[i] = 100 * i;
    events[i].SetPlayer(i, false);
    events[i].appliesToComputer = i == 1;
  }
  map.SetTimedEvents(events);
  TAllowedSpells spells;
  spells.set(3).set(69);
  map.SetAllowedSpells(spells);
  TAllowedSkills skills;
  skills.set(27);
  map.SetAllowedSecondarySkills(skills);
  TAllowedArtifacts artifacts = map.GetAllowedArtifacts();
  artifacts.set(7).set(format == 2 ? 140 : 100);
  map.SetAllowedArtifacts(artifacts);
  THeroPrototype hero = map.GetHeroPrototype(20);
  hero.SetName("Custom");
  hero.SetBiography("Born\nsomewhere");
  hero.SetExperience(1234);
  hero.SetSex(1);
  hero.SetPortrait(99);
  hero.SetSecondarySkills({{4, 2}, {9, 1}});
  THeroSpells heroSpells;
  heroSpells.set(11);
  hero.SetSpells(heroSpells);
  hero.SetPrimarySkills({{1, 2, 3, 4}});
  THeroArtifacts heroArtifacts;
  heroArtifacts.SetWorn(0, 12);
  heroArtifacts.AddToBackpack(30);
  hero.SetArtifacts(heroArtifacts);
  map.SetHeroPrototype(20, hero);
  THeroPrototype renamed = map.GetHeroPrototype(21);
  renamed.SetName("Only name");
  map.SetHeroPrototype(21, renamed);
  return map;
}
