/*
 * Turns maps into raw file bytes and back, and fills maps with reproducible content for round-trip
 * tests. A map usually goes from SeededMap through Write to Read, and a second Write is compared
 * with the first byte for byte. SetUp has to install a template list before Write can work.
 * SeededMap draws on the shared random sequence, so adding, dropping or reordering a draw changes
 * the map a seed gives.
 */
#include "MapFileObjects.h"

#include <sstream>
#include <vector>

#include "GzipBytes.h"
#include "foundation/Random.h"
#include "model/MapObjects.h"

// The reference cast throws std::bad_cast when the object is not a TSign.
void SetSignMessage(TGameObject& sign, const std::string& message) { dynamic_cast<TSign&>(sign).SetMessage(message); }

// Fixture ---------------------------------------------------------------------------------------

void MapFileTest::SetUp() {
  ObjectsTest::SetUp();
  ObjectClassTraits[91].name = "Sign";
  // An empty list still counts as a list; with none set and no resource to load one from, Write
  // throws.
  SetMapObjectTemplates(TObjectTypeList());
}

void MapFileTest::TearDown() {
  ResetMapObjectTemplates();
  ObjectsTest::TearDown();
}

TObjectType MapFileTest::Sign() const {
  return MakeType({.def = "sign.def", .objectClass = 91, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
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
  // A negative code selects the format's usual one; a caller may force another, such as 14 for
  // format 0.
  TGameMap map(&client, formatIndex, in, formatCode < 0 ? GetFormatCode(formatIndex) : formatCode);
  // Counts the bytes left unread: an empty one-level format 2 map is 9594 bytes, so the reader
  // must stop after 9470. A mismatch fails the test but the map is still returned.
  EXPECT_EQ(buffer.in_avail(), 124) << "the reader takes all but the reserved trailer";
  return map;
}

// Without the leading :: the name would find this member itself and recurse without end.
std::string MapFileTest::Gzip(const std::string& bytes) { return ::Gzip(bytes); }

std::string MapFileTest::Gunzip(const std::string& bytes) { return ::Gunzip(bytes); }

TGameMap MapFileTest::SeededMap(int format, unsigned seed) {
  SeedRand(seed);
  TGameMap map = LandMap(format, true);
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < map.GetSize(); ++y)
      for (int x = 0; x < map.GetSize(); ++x) {
        TMapTile& tile = map.GetMutableLevel(z).GetMutableTile(x, y);
        const std::uint32_t bits = static_cast<std::uint32_t>(Rand()) << 17 | static_cast<std::uint32_t>(Rand()) << 2;
        // Set before the fields below, which it would otherwise overwrite. The low ten bits are
        // cleared, so 0x12345 becomes 0x12000.
        tile.SetWord(bits & ~0x3ffu);
        tile.SetTerrain(x > 30 && y > 30 ? WaterTerrain : static_cast<int>(Rand() % 8));
        // Types 0 to 4 here and 0 to 3 for roads: the writer refuses river type 5 and road type 4.
        tile.SetRiverType(static_cast<int>(Rand() % 5));
        tile.SetRoadType(static_cast<int>(Rand() % 4));
      }
  // Owner -1 stands for no player. The 36 entries cover 34 classes, as class 53 and the fixed hero
  // come twice; the round-trip test expects that count, so a new class changes it.
  struct Kind {
    TObjectType type;
    int owner;
  };
  // Every model class, by a class of its own; the ones a format does not allow are
  // refused by the creation rules and left out.
  const Kind kinds[] = {
      {Town(1), 0},        {Town(0, true), 1},  {Hero(2), 0},         {RandomHero(), 2},
      {Placeholder(), 3},  {Prison(), -1},      {Monster(), -1},      {Grail(), -1},
      {Sign(), -1},        {Type(59), -1},      {Type(42), 2},        {Type(53, 2), 2},
      {Type(53, 7), -1},   {Type(220, 7), -1},  {Shipyard(), 4},      {Type(5, 7), -1},
      {Type(93, 4), -1},   {Type(76, 3), -1},   {Type(79), -1},       {Type(6), -1},
      {Type(26), -1},      {Type(17, 3), 1},    {Type(20, 1), 1},     {Type(216), 1},
      {Type(217, 2), 1},   {Type(218, 3), -1},  {Type(33), 2},        {Type(219, 1), -1},
      {Type(81), -1},      {Type(83), -1},      {Type(88), -1},       {Type(113), -1},
      {Type(215), -1},     {Type(16, 2), -1},   {Rock(), -1},         {Hero(5), 5}};
  std::vector<TObjectKey> towns, heroes, monsters;
  for (int round = 0; round < 2; ++round)
    for (const Kind& kind : kinds)
      for (int attempt = 0; attempt < 20; ++attempt) {
        const bool underground = Rand() % 3 == 0;
        const int x = 1 + static_cast<int>(Rand() % 34), y = 1 + static_cast<int>(Rand() % 34);
        try {
          // Made anew on each attempt, because AddObject takes ownership of the object.
          TGameMap::TObjectPtr object = map.CreateObject(kind.type, kind.owner);
          if (auto* sign = dynamic_cast<TSign*>(object.get()))
            sign->SetMessage("Sign " + std::to_string(round));
          if (auto* monster = dynamic_cast<TMonster*>(object.get()))
            monster->SetMessage("Monster " + std::to_string(round));
          if (auto* hero = dynamic_cast<TNonRandomHero*>(object.get()); hero && format == 2) {
            hero->SetName("Named" + std::to_string(round));
            hero->SetCustom(CustomName, true);
          }
          const int index = map.AddObject(underground, std::move(object), x, y).index;
          // The pointer has been moved into the map, so the kind is asked of the object found at
          // its new index.
          const TGameObject* placed = map.FindObject(underground, index);
          if (dynamic_cast<const TTown*>(placed))
            towns.push_back({underground, index});
          if (dynamic_cast<const TBasicHero*>(placed))
            heroes.push_back({underground, index});
          if (dynamic_cast<const TMonster*>(placed))
            monsters.push_back({underground, index});
          break;
        } catch (const TCreateObjectFailure&) {
          // Another position would not help a refused creation. A refused placement instead goes
          // on to the next attempt with new coordinates, up to 20.
          break;
        } catch (const TPlaceObjectFailure&) {
        }
      }
  // A shipyard needs water at hand: the corner of water.
  map.AddObject(false, map.CreateObject(Shipyard(), 4), 30, 30);
  // A hero standing in each town of player 0.
  for (const TObjectKey& town : towns)
    if (dynamic_cast<const TTown*>(map.FindObject(town))->GetOwner() == 0 && map.GetHeroCount() < 150) {
      TGameMap::TObjectPtr hero = map.CreateObject(Hero(3), 0);
      // The hero becomes the town's visitor, not an object of its own on the level, yet the file
      // holds two records at one place.
      map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), town.underground, town.index);
    }
  if (!towns.empty()) {
    TMapPlayers players = map.GetPlayers();
    players[0].aiTactic = 2;
    if (format == 2) {  // the older formats derive them
      players[1].flags |= TMapPlayer::CustomTownTypes;
      // Bits 0, 2, 5, 7 and 8.
      players[1].townTypes = 0x1a5;
    }
    const auto* first = dynamic_cast<const TTown*>(map.FindObject(towns[0]));
    // The town must go to its own owner: the reader drops a main town that belongs to another
    // player.
    players[first->GetOwner()].SetMainTown(towns[0]);
    players[first->GetOwner()].SetMainTownOption(true);
    map.SetPlayers(players);
    map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(true, false, towns[0]));
  }
  if (!heroes.empty())
    map.SetLossCondition(std::make_unique<TLCLoseHero>(heroes.back()));
  TMapTeams teams;
  // Teams that are off read back as the default record, losing the count and the assignments.
  teams.teamsOn = true;
  teams.teamCount = 3;
  teams.team = {0, 1, 2, 0, 1, 2, 0, 1};
  map.SetTeams(teams);
  map.SetName("Seeded " + std::to_string(seed));
  map.SetDescription("Line one\nLine two");
  map.SetDifficulty(3);
  // Format 0 has no field for the limit, so only 0 is used there.
  map.SetHeroLevelLimit(format == 0 ? 0 : 12);
  std::vector<TRumor> rumors;
  for (int i = 0; i < 4; ++i)
    rumors.push_back({"Rumour " + std::to_string(i), "Said\nin the tavern " + std::to_string(i)});
  map.SetRumors(rumors);
  std::vector<TTimedEvent> events(3);
  for (int i = 0; i < 3; ++i) {
    events[i].name = "Event " + std::to_string(i);
    events[i].message = "Message " + std::to_string(i);
    // Days 10, 7 and 4, against the order of the list, with repeat intervals 0, 1 and 2.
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
  // Format 1 keeps 129 artifact bits, so 140 would be lost there; 100 fits.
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
  // Differs in its name alone, which travels in the header's custom heroes, while hero 20 also
  // fills the hero record in the body.
  THeroPrototype renamed = map.GetHeroPrototype(21);
  renamed.SetName("Only name");
  map.SetHeroPrototype(21, renamed);
  return map;
}
