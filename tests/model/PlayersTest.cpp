#include "TestObjects.h"

#include "model/MapFile.h"

namespace {

class PlayersTest : public ModelTest {};

// One scripted case: set-up objects per player, teams, then remove the objects of one
// player and compare flags and teams.
struct TPresenceCase {
  const char* name;
  std::vector<int> owners;         // one town per entry, placed in order
  TMapTeams teams;                 // set after placing
  std::vector<std::uint8_t> flagsBefore;  // flags of players 0..7 after placing (if not empty)
  int leaving;                     // player whose towns are removed
  std::vector<std::uint8_t> flagsAfter;
  bool teamsOnAfter;
  int teamCountAfter;
  std::vector<int> teamsAfter;     // of players 0..7
};

TMapTeams Teams(bool on, int count, std::vector<int> team) {
  TMapTeams t;
  t.teamsOn = on;
  t.teamCount = count;
  for (int p = 0; p < 8; ++p)
    t.team[p] = p < static_cast<int>(team.size()) ? team[p] : 0;
  return t;
}

TEST_F(PlayersTest, PresenceFlagsAndTeamsFollowObjects) {
  const TPresenceCase cases[] = {
      {"first town gives human and computer, next player computer only",
       {3, 5}, Teams(false, 2, {}), {0, 0, 0, 3, 0, 2, 0, 0}, 5,
       {0, 0, 0, 3, 0, 0, 0, 0}, false, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"the human player leaves: the lowest computer player becomes human",
       {0, 4, 2}, Teams(false, 2, {}), {3, 0, 2, 0, 2, 0, 0, 0}, 0,
       {0, 0, 3, 0, 2, 0, 0, 0}, false, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"teams {0,1,1,2}: the only member of team 0 leaves",
       {0, 1, 2, 3}, Teams(true, 3, {0, 1, 1, 2}), {}, 0,
       {}, true, 2, {0, 0, 0, 1, 0, 0, 0, 0}},
      {"three present: two left turn teams off, with nothing kept of them",
       {0, 1, 2}, Teams(true, 3, {0, 1, 2}), {}, 0,
       {}, false, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"a shared team stays; with as many players as teams the last team merges into 0",
       {0, 1, 2, 3}, Teams(true, 3, {0, 1, 1, 2}), {}, 1,
       {}, true, 2, {0, 0, 1, 0, 0, 0, 0, 0}},
      {"a team that stays used and more players than teams: nothing moves",
       {0, 1, 2, 3, 4}, Teams(true, 3, {0, 1, 1, 2, 2}), {}, 1,
       {}, true, 3, {0, 0, 1, 2, 2, 0, 0, 0}},
      {"teams with an empty team, as a file may hold: the whole last team merges into team 0",
       {0, 1, 2, 3}, Teams(true, 3, {2, 2, 0, 2}), {}, 3,
       {}, true, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"one player alone leaves an empty map",
       {4}, Teams(false, 2, {}), {0, 0, 0, 0, 3, 0, 0, 0}, 4,
       {0, 0, 0, 0, 0, 0, 0, 0}, false, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"eight players in eight teams: the teams above the leaving one close up",
       {0, 1, 2, 3, 4, 5, 6, 7}, Teams(true, 8, {0, 1, 2, 3, 4, 5, 6, 7}), {3, 2, 2, 2, 2, 2, 2, 2}, 3,
       {3, 2, 2, 0, 2, 2, 2, 2}, true, 7, {0, 1, 2, 0, 3, 4, 5, 6}},
      {"eight players all in team 0 of two: nothing moves",
       {0, 1, 2, 3, 4, 5, 6, 7}, Teams(true, 2, {}), {}, 0,
       {0, 3, 2, 2, 2, 2, 2, 2}, true, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
      // A file may give an absent player a team; once the count drops it must still fit.
      {"an absent player in the last team, the last team merges into team 0",
       {0, 1, 2, 3}, Teams(true, 3, {0, 1, 1, 2, 0, 0, 0, 2}), {}, 0,
       {}, true, 2, {0, 0, 0, 1, 0, 0, 0, 0}},
      {"an absent player in the last team, the last team empties",
       {0, 1, 2, 3}, Teams(true, 3, {0, 0, 1, 2, 0, 0, 2, 1}), {}, 3,
       {}, true, 2, {0, 0, 1, 0, 0, 0, 0, 0}},
  };
  for (const TPresenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TGameMap map = LandMap();
    std::vector<int> slots;
    int x = 2;
    for (int owner : c.owners) {
      slots.push_back(Add(map, Town(), x, 3, owner));
      x += 3;
    }
    map.SetTeams(c.teams);
    for (std::size_t p = 0; p < c.flagsBefore.size(); ++p) {
      EXPECT_EQ(map.GetPlayers()[p].flags, c.flagsBefore[p]) << "player " << p;
    }
    EXPECT_EQ(map.GetPlayerCount(), c.owners.size());
    for (std::size_t i = 0; i < c.owners.size(); ++i)
      if (c.owners[i] == c.leaving)
        map.RemoveObject(false, slots[i]);
    EXPECT_FALSE(map.PlayerHasTownOrHero(c.leaving));
    EXPECT_EQ(map.GetPlayers()[c.leaving], TMapPlayer());
    for (std::size_t p = 0; p < c.flagsAfter.size(); ++p) {
      EXPECT_EQ(map.GetPlayers()[p].flags, c.flagsAfter[p]) << "player " << p;
    }
    EXPECT_EQ(map.GetTeams().teamsOn, c.teamsOnAfter);
    EXPECT_EQ(map.GetTeams().teamCount, c.teamCountAfter);
    for (int p = 0; p < 8; ++p) {
      if (map.PlayerHasTownOrHero(p)) {
        EXPECT_EQ(map.GetTeams().GetTeam(p), c.teamsAfter[p]) << "player " << p;
      }
    }
    // Whatever is left can be saved.
    EXPECT_NO_THROW(BuildMapHeader(map).Validate(2));
  }
}

TEST_F(PlayersTest, NewPlayerJoinsTheSmallestTeam) {
  TGameMap map = LandMap();
  Add(map, Town(), 2, 3, 0);
  Add(map, Town(), 5, 3, 1);
  Add(map, Town(), 8, 3, 2);
  map.SetTeams(Teams(true, 3, {1, 0, 1}));
  Add(map, Hero(1), 12, 3, 6);
  EXPECT_EQ(map.GetTeams().GetTeam(6), 2);
  Add(map, Hero(1), 14, 3, 7);
  EXPECT_EQ(map.GetTeams().GetTeam(7), 0) << "lowest of the least populated";
}

TEST_F(PlayersTest, StatisticsFollowObjectsAndOwners) {
  TGameMap map = LandMap(1);
  const int town = Add(map, Town(3), 4, 4, 2);
  const int random = Add(map, Town(0, true), 8, 4, 2);
  const int hero = map.AddObject(false, factory.CreateNonRandomHero(Hero(2), 2, 17), 12, 4).index;
  const int placeholder = Add(map, Placeholder(), 14, 4, 2);
  const int randomHero = Add(map, RandomHero(), 16, 4, 5);
  const int obelisk = Add(map, Limited(57), 20, 20);

  const TMapPlayerStatistics& p2 = map.PlayerStatistics(2);
  EXPECT_EQ(p2.owned, 4u);
  EXPECT_EQ(p2.towns, (std::set<TObjectKey>{{false, town}, {false, random}}));
  EXPECT_EQ(p2.townsByType[3], 1u);
  EXPECT_EQ(p2.randomTowns, 1u);
  EXPECT_EQ(p2.heroes, 2u);
  EXPECT_EQ(p2.openPlaceholders, 1u);
  EXPECT_EQ(*p2.heroIds, std::set<int>{17});
  EXPECT_EQ(p2.heroesByTownType[1], 1u) << "class 2 belongs to town type 1";
  EXPECT_EQ(map.PlayerStatistics(5).randomHeroes, 1u);
  EXPECT_EQ(map.GetTownCount(), 2u);
  EXPECT_EQ(map.GetHeroCount(), 3u);
  EXPECT_EQ(map.GetObeliskCount(), 1u);
  EXPECT_TRUE(map.GetUsedHeroes()[17]);
  EXPECT_EQ(map.GetStatistics().heroIndex->at(17), (TObjectKey{false, hero}));

  EXPECT_TRUE(map.GetPlayerTownTypes(2).any) << "a random town allows every type";
  map.RemoveObject(false, random);
  EXPECT_EQ(map.GetPlayerTownTypes(2).types.to_ulong(), 1u << 3);
  EXPECT_FALSE(map.GetPlayerTownTypes(2).any);

  map.SetPlaceholderHeroId(false, placeholder, 40);
  EXPECT_EQ(p2.openPlaceholders, 0u);
  EXPECT_TRUE(map.GetUsedHeroes()[40]);
  EXPECT_EQ(*map.PlayerStatistics(2).placeholderIds, std::set<int>{40});
  map.ClearPlaceholderHeroId(false, placeholder);
  map.RemoveObject(false, placeholder);
  EXPECT_EQ(map.PlayerStatistics(2).openPlaceholders, 0u);
  EXPECT_FALSE(map.GetUsedHeroes()[40]);

  map.SetHeroId(false, hero, 18);
  EXPECT_FALSE(map.GetUsedHeroes()[17]);
  EXPECT_EQ(*map.PlayerStatistics(2).heroIds, std::set<int>{18});
  map.SetHeroOwner(false, hero, 4);
  EXPECT_EQ(map.PlayerStatistics(2).heroes, 0u);
  EXPECT_EQ(*map.PlayerStatistics(4).heroIds, std::set<int>{18});
  EXPECT_TRUE(map.PlayerHasTownOrHero(4));

  map.SetTownOwner(6, false, town);
  EXPECT_FALSE(map.PlayerHasTownOrHero(2));
  EXPECT_EQ(map.GetPlayerTowns(6).size(), 1u);

  map.RemoveObject(false, obelisk);
  map.RemoveObject(false, randomHero);
  EXPECT_EQ(map.GetObeliskCount(), 0u);
  EXPECT_EQ(map.GetHeroCount(), 1u);
  EXPECT_EQ(map.GetPlayerCount(), 2u);
}

TEST_F(PlayersTest, PlayerMasksKeepAPresentPlayer) {
  TGameMap map = LandMap();
  Add(map, Town(), 2, 3, 0);
  Add(map, Town(), 5, 3, 1);
  const int leaving = Add(map, Town(), 8, 3, 2);
  THeroPrototype onlyTwo = map.GetHeroPrototype(10);
  onlyTwo.SetPlayerMask(1u << 2);
  map.SetHeroPrototype(10, onlyTwo);
  THeroPrototype withoutTwo = map.GetHeroPrototype(11);
  withoutTwo.SetPlayerMask(1u << 0);
  map.SetHeroPrototype(11, withoutTwo);
  map.RemoveObject(false, leaving);
  EXPECT_EQ(map.GetHeroPrototype(10).GetPlayerMask(), (1u << 2) | (1u << 0));
  EXPECT_EQ(map.GetHeroPrototype(11).GetPlayerMask(), (1u << 0) | (1u << 2));
  EXPECT_EQ(map.GetHeroPrototype(12).GetPlayerMask(), 0xff);
}

TEST_F(PlayersTest, RemovingATownClearsMainTownAndGeneratorLinks) {
  TGameMap map = LandMap();
  const int town = Add(map, Town(0, true), 4, 4, 1);
  const int generator = Add(map, MakeType({.def = "dwelling.def", .objectClass = 217, .terrains = 0xff}), 9, 9, 1);
  map.LinkGeneratorToTown({false, generator}, {false, town});
  const auto* g = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(map.FindObject(false, generator));
  const auto* t = dynamic_cast<const TTown*>(map.FindObject(false, town));
  EXPECT_EQ(g->GetLinkedTown(), t->GetIdentifier());
  TMapPlayers players = map.GetPlayers();
  players[1].SetMainTown({false, town});
  players[1].SetMainTownOption(true);
  map.SetPlayers(players);
  EXPECT_EQ(map.GetPlayersThatCanTakeHero() & 2, 2);
  map.RemoveObject(false, town);
  g = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(map.FindObject(false, generator));
  EXPECT_EQ(g->GetLinkedTown(), 0u);
  EXPECT_FALSE(map.GetPlayers()[1].HasFlag(TMapPlayer::HasMainTown));
}

// A town that changed hands stays its old owner's main-town choice; once it is removed,
// the choice must not pass to whatever object takes its slot next.
TEST_F(PlayersTest, RemovingATownThatChangedHandsClearsTheOldOwnersMainTown) {
  TGameMap map = LandMap();
  const int town = Add(map, Town(), 4, 4, 1);
  Add(map, Town(), 12, 4, 1);
  TMapPlayers players = map.GetPlayers();
  players[1].SetMainTown({false, town});
  players[1].SetMainTownOption(true);
  map.SetPlayers(players);
  map.SetTownOwner(2, false, town);
  ASSERT_TRUE(map.GetPlayers()[1].HasFlag(TMapPlayer::HasMainTown));
  map.RemoveObject(false, town);
  const int next = Add(map, Town(), 4, 4, 3);
  ASSERT_EQ(next, town) << "the slot is taken again";
  EXPECT_FALSE(map.GetPlayers()[1].HasFlag(TMapPlayer::HasMainTown));
  EXPECT_FALSE(map.GetPlayers()[1].HasFlag(TMapPlayer::MainTownOption));
  EXPECT_FALSE(BuildMapHeader(map).players[1].hasMainTown) << "player 3's town saved as player 1's main town";
}

}  // namespace
