/*
 * Checks that a map's player records, teams and statistics follow its towns and heroes as these
 * are added, removed or handed over. The scripted tests build a small map, edit it through
 * TGameMap and compare flags, teams, counts and header entries with fixed values. The seeded
 * sessions apply random edits instead: Step makes one edit, Inconsistencies recounts everything
 * from the objects themselves, and every sixth step the map is normally written, read back and
 * compared. Scripted cases place their objects before setting teams or main towns, because those
 * settings refer to players and towns already on the map.
 */
#include "MapFileObjects.h"
#include "TestObjects.h"

#include "foundation/Random.h"
#include "model/Hero.h"
#include "model/MapFile.h"
#include "model/Town.h"

#include <sstream>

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
  // Left empty when a case is only about teams: the check loops over this list, so an empty one
  // compares nothing.
  std::vector<std::uint8_t> flagsAfter;
  bool teamsOnAfter;
  int teamCountAfter;
  // Compared only for players still present; the entry of an absent player is a filler 0.
  std::vector<int> teamsAfter;     // of players 0..7
};

// A list shorter than eight is filled up with team 0, so {1, 0, 1} becomes {1, 0, 1, 0, 0, 0, 0,
// 0} and an empty list puts everyone in team 0.
TMapTeams Teams(bool on, int count, std::vector<int> team) {
  TMapTeams t;
  t.teamsOn = on;
  t.teamCount = count;
  for (int p = 0; p < 8; ++p)
    t.team[p] = p < static_cast<int>(team.size()) ? team[p] : 0;
  return t;
}

TEST_F(PlayersTest, PresenceFlagsAndTeamsFollowObjects) {
  // In the flag lists 3 is a player open to human and computer, 2 computer only, 0 absent. Two
  // rules drive the team results. A team that loses its last member is closed and the higher ones
  // move down: {0,1,1,2} without player 0 leaves players 1 to 3 in 0, 0, 1. The team count must
  // also stay below the number of players: the same teams without player 1 leave three players for
  // three teams, so team 2 merges into 0. If fewer than two teams could remain, teams go off and
  // every entry returns to 0.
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
      {"two teams, the only member of one leaves three behind: teams off",
       {0, 1, 2, 3}, Teams(true, 2, {0, 1, 1, 1}), {}, 0,
       {}, false, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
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
  // Each case gets a map of its own, so flags and teams left by one case cannot reach the next.
  for (const TPresenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TGameMap map = LandMap();
    std::vector<int> slots;
    // Towns stand three tiles apart in one row, the eighth at x = 23, so that they do not overlap.
    int x = 2;
    for (int owner : c.owners) {
      slots.push_back(Add(map, Town(), x, 3, owner));
      x += 3;
    }
    // Set only now, because adding a player while teams are on would itself assign that player a
    // team.
    map.SetTeams(c.teams);
    for (std::size_t p = 0; p < c.flagsBefore.size(); ++p) {
      EXPECT_EQ(map.GetPlayers()[p].flags, c.flagsBefore[p]) << "player " << p;
    }
    // No case lists an owner twice, so the number of towns is also the number of players.
    EXPECT_EQ(map.GetPlayerCount(), c.owners.size());
    // The slot list runs parallel to the owners, which is how the towns of the leaving player are
    // found.
    for (std::size_t i = 0; i < c.owners.size(); ++i)
      if (c.owners[i] == c.leaving)
        map.RemoveObject(false, slots[i]);
    EXPECT_FALSE(map.PlayerHasTownOrHero(c.leaving));
    // Nothing of the leaving player's record may survive, apart from what the record's comparison
    // ignores; MapPlayerTest below shows that it ignores HasMainTown.
    EXPECT_EQ(map.GetPlayers()[c.leaving], TMapPlayer());
    for (std::size_t p = 0; p < c.flagsAfter.size(); ++p) {
      EXPECT_EQ(map.GetPlayers()[p].flags, c.flagsAfter[p]) << "player " << p;
    }
    EXPECT_EQ(map.GetTeams().teamsOn, c.teamsOnAfter);
    EXPECT_EQ(map.GetTeams().teamCount, c.teamCountAfter);
    for (int p = 0; p < 8; ++p) {
      // An absent player's team is not compared here, although some cases give one to an absent
      // player on purpose; those reach the header validation below.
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
  // Player 1 is alone in team 0, players 0 and 2 share team 1, and team 2 is empty, so the
  // newcomer goes to team 2. The sizes are then 1, 2, 1, and the tie between teams 0 and 2 goes to
  // the lower number.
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
  // Built through the factory instead of Add because the checks below need a known hero id, 17.
  const int hero = map.AddObject(false, factory.CreateNonRandomHero(Hero(2), 2, 17), 12, 4).index;
  const int placeholder = Add(map, Placeholder(), 14, 4, 2);
  const int randomHero = Add(map, RandomHero(), 16, 4, 5);
  const int obelisk = Add(map, Limited(57), 20, 20);

  // Kept as a reference and read once more after the placeholder edit below, so it has to show the
  // edited state, not a snapshot.
  const TMapPlayerStatistics& p2 = map.PlayerStatistics(2);
  // Two towns, the hero and the placeholder; the obelisk has no owner and the random hero belongs
  // to player 5.
  EXPECT_EQ(p2.owned, 4u);
  EXPECT_EQ(p2.towns, (std::set<TObjectKey>{{false, town}, {false, random}}));
  // The random town is not counted under any type, only in randomTowns.
  EXPECT_EQ(p2.townsByType[3], 1u);
  EXPECT_EQ(p2.randomTowns, 1u);
  // A placeholder counts as a hero here, while its id, once it has one, is kept in placeholderIds
  // and not in heroIds.
  EXPECT_EQ(p2.heroes, 2u);
  EXPECT_EQ(p2.openPlaceholders, 1u);
  EXPECT_EQ(*p2.heroIds, std::set<int>{17});
  EXPECT_EQ(p2.heroesByTownType[1], 1u) << "class 2 belongs to town type 1";
  EXPECT_EQ(map.PlayerStatistics(5).randomHeroes, 1u);
  EXPECT_EQ(map.GetTownCount(), 2u);
  // The hero, the placeholder and player 5's random hero.
  EXPECT_EQ(map.GetHeroCount(), 3u);
  EXPECT_EQ(map.GetObeliskCount(), 1u);
  EXPECT_TRUE(map.GetUsedHeroes()[17]);
  EXPECT_EQ(map.GetStatistics().heroIndex->at(17), (TObjectKey{false, hero}));

  EXPECT_TRUE(map.GetPlayerTownTypes(2).any) << "a random town allows every type";
  map.RemoveObject(false, random);
  // With the random town gone only the type 3 town is left, so the mask is the single bit 1 << 3,
  // which is 8.
  EXPECT_EQ(map.GetPlayerTownTypes(2).types.to_ulong(), 1u << 3);
  EXPECT_FALSE(map.GetPlayerTownTypes(2).any);

  // Naming a hero closes the placeholder and reserves id 40 for the whole map, just as a real hero
  // would.
  map.SetPlaceholderHeroId(false, placeholder, 40);
  EXPECT_EQ(p2.openPlaceholders, 0u);
  EXPECT_TRUE(map.GetUsedHeroes()[40]);
  EXPECT_EQ(*map.PlayerStatistics(2).placeholderIds, std::set<int>{40});
  // The id is cleared before the removal, so this covers giving the id back and then dropping an
  // open placeholder.
  map.ClearPlaceholderHeroId(false, placeholder);
  map.RemoveObject(false, placeholder);
  EXPECT_EQ(map.PlayerStatistics(2).openPlaceholders, 0u);
  EXPECT_FALSE(map.GetUsedHeroes()[40]);

  // A changed id has to free the old one as well as take the new one, or hero 17 would stay
  // blocked.
  map.SetHeroId(false, hero, 18);
  EXPECT_FALSE(map.GetUsedHeroes()[17]);
  EXPECT_EQ(*map.PlayerStatistics(2).heroIds, std::set<int>{18});
  map.SetHeroOwner(false, hero, 4);
  EXPECT_EQ(map.PlayerStatistics(2).heroes, 0u);
  EXPECT_EQ(*map.PlayerStatistics(4).heroIds, std::set<int>{18});
  EXPECT_TRUE(map.PlayerHasTownOrHero(4));

  // The town is the last thing player 2 owns: the random town and the placeholder were removed and
  // the hero went to player 4. Note the argument order, owner first, unlike SetHeroOwner.
  map.SetTownOwner(6, false, town);
  EXPECT_FALSE(map.PlayerHasTownOrHero(2));
  EXPECT_EQ(map.GetPlayerTowns(6).size(), 1u);

  map.RemoveObject(false, obelisk);
  map.RemoveObject(false, randomHero);
  EXPECT_EQ(map.GetObeliskCount(), 0u);
  // Only the hero with id 18 is left.
  EXPECT_EQ(map.GetHeroCount(), 1u);
  // Player 4 through the hero and player 6 through the town.
  EXPECT_EQ(map.GetPlayerCount(), 2u);
}

// The hero standing in a town goes with it to its new owner.
TEST_F(PlayersTest, ATownGivenAwayTakesItsVisitingHeroAlong) {
  TGameMap map = LandMap();
  const int town = Add(map, Town(), 10, 10, 1);
  auto visitor = map.CreateObject(Hero(), 1);
  // The id is read now because the next statement gives the object away to the map.
  const int heroId = dynamic_cast<const TBasicHero&>(*visitor).GetHeroId();
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(visitor.release())), false, town);
  // Makes player 2 present before the handover, so the town changes hands between two existing
  // players.
  Add(map, Town(), 20, 10, 2);
  map.SetTownOwner(2, false, town);
  const auto* held = dynamic_cast<const TTown*>(map.FindObject(false, town))->GetHeldHero();
  EXPECT_EQ(held->GetOwner(), 2);
  // Player 1 had nothing but this town and its visitor, so a hero left behind in the old owner's
  // name would keep the player present.
  EXPECT_FALSE(map.PlayerHasTownOrHero(1));
  EXPECT_EQ(map.PlayerStatistics(2).heroes, 1u);
  EXPECT_EQ(*map.PlayerStatistics(2).heroIds, std::set<int>{heroId});
  EXPECT_TRUE(map.PlayerStatistics(1).heroIds->empty());
  const TMapHeader header = BuildMapHeader(map);
  // The header is built from the map, so it shows whether the visitor is saved under the new
  // owner; -1 stands for no main hero.
  EXPECT_EQ(header.players[2].mainHeroId, heroId);
  EXPECT_EQ(header.players[1].mainHeroId, -1);
}

// A player without towns takes its town types from its heroes, unless one is random; the
// oldest format has no type 8 to report.
TEST_F(PlayersTest, TownTypesComeFromTownsElseFromHeroes) {
  TGameMap map = LandMap(1);
  map.AddObject(false, factory.CreateNonRandomHero(Hero(2), 1, 17), 12, 4);
  EXPECT_EQ(map.GetPlayerTownTypes(1).types.to_ulong(), 1u << 1) << "class 2 belongs to town type 1";
  EXPECT_FALSE(map.GetPlayerTownTypes(1).any);
  const int randomHero = Add(map, RandomHero(), 16, 4, 1);
  EXPECT_TRUE(map.GetPlayerTownTypes(1).types.all());
  EXPECT_TRUE(map.GetPlayerTownTypes(1).any) << "a random hero may be of any class";
  Add(map, Town(3), 20, 10, 1);
  // The random hero is still there and had opened every type, yet one town is enough to narrow the
  // mask to its own bit.
  EXPECT_EQ(map.GetPlayerTownTypes(1).types.to_ulong(), 1u << 3) << "towns decide, not heroes";
  map.RemoveObject(false, randomHero);
  EXPECT_EQ(map.GetPlayerTownTypes(1).types.to_ulong(), 1u << 3);

  Add(map, Town(8), 20, 20, 3);
  EXPECT_EQ(map.GetPlayerTownTypes(3).types.to_ulong(), 1u << 8);
  EXPECT_FALSE(map.GetPlayerTownTypes(3).any);
  // The town of type 8 is still on the map, but in format 0 the player reports every type and the
  // any flag, not an empty mask.
  map.SetFormat(0);
  EXPECT_TRUE(map.GetPlayerTownTypes(3).types.all());
  EXPECT_TRUE(map.GetPlayerTownTypes(3).any);
}

TEST_F(PlayersTest, PlayerMasksKeepAPresentPlayer) {
  TGameMap map = LandMap();
  Add(map, Town(), 2, 3, 0);
  Add(map, Town(), 5, 3, 1);
  const int leaving = Add(map, Town(), 8, 3, 2);
  THeroPrototype onlyTwo = map.GetHeroPrototype(10);
  // This hero is open to player 2 alone, so when that player leaves no present player could use
  // it.
  onlyTwo.SetPlayerMask(1u << 2);
  map.SetHeroPrototype(10, onlyTwo);
  THeroPrototype withoutTwo = map.GetHeroPrototype(11);
  // This one is open to player 0 but closed to the player about to leave.
  withoutTwo.SetPlayerMask(1u << 0);
  map.SetHeroPrototype(11, withoutTwo);
  map.RemoveObject(false, leaving);
  // Removing player 2 sets bit 2 in both masks, and a mask without a present player also gets one,
  // here player 0. Mask 4 becomes 5 by the second rule, mask 1 becomes 5 by the first, and the
  // untouched 0xff has nothing to gain.
  EXPECT_EQ(map.GetHeroPrototype(10).GetPlayerMask(), (1u << 2) | (1u << 0));
  EXPECT_EQ(map.GetHeroPrototype(11).GetPlayerMask(), (1u << 0) | (1u << 2));
  EXPECT_EQ(map.GetHeroPrototype(12).GetPlayerMask(), 0xff);
}

// The player page keeps its edits only when a record differs in what the page edits;
// the has-main-town flag goes with the main town itself.
TEST(MapPlayerTest, RecordsDifferInEveryFieldThePlayerPageEdits) {
  const struct {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // a simple array.
    void (*change)(TMapPlayer&);
    bool differs;
  } cases[] = {
      {"can be human", [](TMapPlayer& p) { p.flags ^= TMapPlayer::CanBeHuman; }, true},
      {"can be computer", [](TMapPlayer& p) { p.flags ^= TMapPlayer::CanBeComputer; }, true},
      {"hero at main town", [](TMapPlayer& p) { p.flags ^= TMapPlayer::MainTownOption; }, true},
      {"custom town types", [](TMapPlayer& p) { p.flags ^= TMapPlayer::CustomTownTypes; }, true},
      {"has main town", [](TMapPlayer& p) { p.flags ^= TMapPlayer::HasMainTown; }, false},
      {"tactic", [](TMapPlayer& p) { p.aiTactic = 2; }, true},
      {"main town", [](TMapPlayer& p) { p.mainTown = TObjectKey{true, 3}; }, true},
      {"town types", [](TMapPlayer& p) { p.townTypes.flip(8); }, true},
      {"any town type", [](TMapPlayer& p) { p.anyTownType = !p.anyTownType; }, true},
  };
  TMapPlayer before;
  // Starting values are chosen so that each change really alters its field: the tactic goes from 1
  // to 2, and the main town keeps index 3 and changes only its level.
  before.flags = TMapPlayer::CanBeHuman | TMapPlayer::HasMainTown;
  before.aiTactic = 1;
  before.mainTown = TObjectKey{false, 3};
  before.townTypes.set(0);
  for (const auto& c : cases) {
    TMapPlayer after = before;
    // Written with == and a negation because the equality operator of the record is what is being
    // tested.
    c.change(after);
    EXPECT_EQ(!(after == before), c.differs) << c.what;
  }
}

// Removed, or picked up and dropped off the map: either way the town is gone.
TEST_F(PlayersTest, RemovingATownClearsMainTownAndGeneratorLinks) {
  for (const bool discarded : {false, true}) {
    SCOPED_TRACE(discarded ? "lifted and discarded" : "removed");
    TGameMap map = LandMap();
    // A second town keeps player 1 present, so the flags checked at the end are cleared because
    // the main town went, not because the whole record was reset.
    Add(map, Town(), 20, 20, 1);
    const int town = Add(map, Town(0, true), 4, 4, 1);
    const int generator = Add(map, MakeType({.def = "dwelling.def", .objectClass = 217, .terrains = 0xff}), 9, 9, 1);
    map.LinkGeneratorToTown({false, generator}, {false, town});
    const auto* g = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(map.FindObject(false, generator));
    const auto* t = dynamic_cast<const TTown*>(map.FindObject(false, town));
    // The link holds the town's identifier, not its slot, and 0 means no link.
    EXPECT_EQ(g->GetLinkedTown(), t->GetIdentifier());
    // GetPlayers is copied, edited and handed back as a whole; changing the copy alone does not
    // touch the map.
    TMapPlayers players = map.GetPlayers();
    players[1].SetMainTown({false, town});
    players[1].SetMainTownOption(true);
    map.SetPlayers(players);
    // Bit 1 is player 1, who can still take a hero at this point.
    EXPECT_EQ(map.GetPlayersThatCanTakeHero() & 2, 2);
    if (discarded) {
      map.LiftObject(false, town);
      map.DiscardLiftedObject(false);
    } else {
      map.RemoveObject(false, town);
    }
    // The generator is looked up again after the edit instead of trusting the earlier pointer.
    g = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(map.FindObject(false, generator));
    EXPECT_EQ(g->GetLinkedTown(), 0u);
    EXPECT_FALSE(map.GetPlayers()[1].HasFlag(TMapPlayer::HasMainTown));
    EXPECT_FALSE(map.GetPlayers()[1].HasFlag(TMapPlayer::MainTownOption));
    EXPECT_EQ(map.GetTownCount(), 1u);
  }
  // Only a random town's links go: a file may link a dwelling to a town of fixed type.
  TGameMap map = LandMap();
  const int fixed = Add(map, Town(2), 4, 4, 1);
  const int generator = Add(map, MakeType({.def = "dwelling.def", .objectClass = 217, .terrains = 0xff}), 9, 9, 1);
  map.LinkGeneratorToTown({false, generator}, {false, fixed});
  // Read before the removal, since the town is gone afterwards and the link must still hold this
  // value.
  const std::uint32_t linked = dynamic_cast<const TTown&>(*map.FindObject(false, fixed)).GetIdentifier();
  map.RemoveObject(false, fixed);
  EXPECT_EQ(dynamic_cast<const TAbstractRandomlyAlignedGenerator&>(*map.FindObject(false, generator)).GetLinkedTown(),
            linked);
}

// A town that changed hands stays its old owner's main-town choice; once it is removed,
// the choice must not pass to whatever object takes its slot next.
TEST_F(PlayersTest, RemovingATownThatChangedHandsClearsTheOldOwnersMainTown) {
  TGameMap map = LandMap();
  const int town = Add(map, Town(), 4, 4, 1);
  // Keeps player 1 present after the first town is given away; otherwise the whole record would be
  // reset and the test would show nothing about the main town.
  Add(map, Town(), 12, 4, 1);
  TMapPlayers players = map.GetPlayers();
  players[1].SetMainTown({false, town});
  players[1].SetMainTownOption(true);
  map.SetPlayers(players);
  map.SetTownOwner(2, false, town);
  // A precondition: handing the town over leaves the old owner's choice standing, so there is
  // still something for the removal to clear.
  ASSERT_TRUE(map.GetPlayers()[1].HasFlag(TMapPlayer::HasMainTown));
  map.RemoveObject(false, town);
  const int next = Add(map, Town(), 4, 4, 3);
  // Also a precondition: without the reused slot, a stale main town key would point at nothing and
  // the mix-up could not show.
  ASSERT_EQ(next, town) << "the slot is taken again";
  EXPECT_FALSE(map.GetPlayers()[1].HasFlag(TMapPlayer::HasMainTown));
  EXPECT_FALSE(map.GetPlayers()[1].HasFlag(TMapPlayer::MainTownOption));
  EXPECT_FALSE(BuildMapHeader(map).players[1].hasMainTown) << "player 3's town saved as player 1's main town";
}

// Owner edits of every kind in seeded sessions: after each step the players present
// are the players with a record, the teams fit them, a main town names a town, the
// counts are those of the objects, and a save reads back the same.
class PlayerSessionTest : public MapFileTest {
protected:
  // Walks the object list of each level, where index 0 marks the end. A hero visiting a town is
  // not listed by itself; callers reach it through GetHeldHero.
  std::vector<TObjectKey> TownsAndHeroes(const TGameMap& map) const {
    std::vector<TObjectKey> all;
    for (int z = 0; z < (map.HasUnderground() ? 2 : 1); ++z)
      for (int i = map.GetLevel(z).GetFirstObject(); i != 0; i = map.GetLevel(z).GetNextObject(i))
        if (dynamic_cast<const TTown*>(map.GetLevel(z).GetObject(i)) ||
            dynamic_cast<const TBasicHero*>(map.GetLevel(z).GetObject(i)))
          all.push_back({z == 1, i});
    return all;
  }
  // Makes one random edit. The object, the player and canTake are drawn up front for all cases; a
  // case whose conditions do not hold does nothing, which still counts as a step.
  void Step(TGameMap& map) {
    const std::vector<TObjectKey> owned = TownsAndHeroes(map);
    const TObjectKey any = owned.empty() ? TObjectKey() : owned[Rand() % owned.size()];
    const auto* town = dynamic_cast<const TTown*>(map.FindObject(any));
    const int player = static_cast<int>(Rand() % 8);
    // The result is a mask with one bit per player; the shift binds tighter than &, so this tests
    // the bit of the drawn player.
    const bool canTake = (map.GetPlayersThatCanTakeHero() >> player & 1) != 0;
    // A random spot or object may be refused. The failure is swallowed below, and the consistency
    // check after the step then also covers the refused edit.
    try {
      // Adding comes up more often, so that most sessions have several players.
      switch (const unsigned kind = Rand() % 11; kind > 8 ? kind - 9 : kind) {
        // Draws 9 and 10 are folded onto 0 and 1, so adding a town or a hero takes 4 draws out of
        // 11.
        case 0: {
          const TObjectType type = Rand() % 3 ? Town(static_cast<int>(Rand() % 8)) : Town(0, true);
          // Taking 0 or 1 off the player turns player 0 into -1 about half the time, which gives a
          // town without an owner.
          map.AddObject(Rand() % 3 == 0, map.CreateObject(type, player - static_cast<int>(Rand() % 2)),
                        2 + static_cast<int>(Rand() % 32), 2 + static_cast<int>(Rand() % 32));
          break;
        }
        case 1: {
          // Two in three are heroes of a fixed class. The rest are random heroes, or half of them
          // placeholders, which are used only above format 0.
          const TObjectType type = Rand() % 3 ? Hero(static_cast<int>(Rand() % 16))
                                   : map.GetFormat() > 0 && Rand() % 2 ? Placeholder() : RandomHero();
          map.AddObject(Rand() % 3 == 0, map.CreateObject(type, player), 2 + static_cast<int>(Rand() % 32),
                        2 + static_cast<int>(Rand() % 32));
          break;
        }
        case 2:
          if (!owned.empty())
            map.RemoveObject(any.underground, any.index);
          break;
        case 3:
          // As the town sheet does: a visitor the new owner cannot take goes first.
          if (town) {
            const int owner = player - static_cast<int>(Rand() % 2);
            // Asked only when the owner really changes: -1 cannot hold a hero, and a player may
            // have no room for another.
            if (town->GetHeldHero() && owner != town->GetOwner() && (owner < 0 || !canTake))
              map.RemoveHeroFromTown(any.underground, any.index);
            map.SetTownOwner(owner, any.underground, any.index);
          }
          break;
        case 4:
          // Placeholders have an owner setter of their own, and an owner who cannot take a hero is
          // never tried.
          if (!town && !owned.empty() && canTake) {
            if (dynamic_cast<const THeroPlaceholder*>(map.FindObject(any)))
              map.SetPlaceholderOwner(any.underground, any.index, player);
            else
              map.SetHeroOwner(any.underground, any.index, player);
          }
          break;
        case 5:
          // A visitor is put only into an owned, empty town whose owner can take a hero and has no
          // main town chosen; case 6 keeps the same rule from the other side.
          if (town && !town->GetHeldHero() && town->GetOwner() >= 0 &&
              (map.GetPlayersThatCanTakeHero() >> town->GetOwner() & 1) &&
              !map.GetPlayers()[town->GetOwner()].HasFlag(TMapPlayer::HasMainTown)) {
            auto hero = map.CreateObject(Hero(static_cast<int>(Rand() % 16)), town->GetOwner());
            map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), any.underground,
                              any.index);
          }
          break;
        case 6: {
          // As the player page does: one of the player's own towns, or none.
          TMapPlayers players = map.GetPlayers();
          const auto& towns = map.GetPlayerTowns(player);
          if (towns.empty() || Rand() % 4 == 0) {
            if (players[player].HasFlag(TMapPlayer::HasMainTown))
              players[player].ClearMainTown();
          } else {
            // The towns are kept in an ordered set without indexing, so the drawn one is reached
            // by stepping the iterator.
            const TObjectKey chosen = *std::next(towns.begin(), static_cast<long>(Rand() % towns.size()));
            // Leaves before SetPlayers, so the edited copy is dropped and the map keeps its
            // earlier choice.
            if (dynamic_cast<const TTown*>(map.FindObject(chosen))->GetHeldHero())
              break;
            players[player].SetMainTown(chosen);
            // In format 0 the option goes with the main town whenever the player can take a hero;
            // in later formats it is drawn.
            players[player].SetMainTownOption(canTake && (map.GetFormat() == 0 || Rand() % 2));
          }
          map.SetPlayers(players);
          break;
        }
        case 7: {
          // As the teams page does: 2 to P - 1 teams, spread in player order.
          const int present = static_cast<int>(map.GetPlayerCount());
          TMapTeams teams;
          if (present >= 3 && Rand() % 3) {
            teams.teamsOn = true;
            // With 5 players present this gives 2 to 4 teams, always fewer than players.
            teams.teamCount = 2 + static_cast<int>(Rand() % static_cast<unsigned>(present - 2));
            // Counts present players only. For 5 players and 3 teams, next * 3 / 5 gives 0, 0, 1,
            // 1, 2, so no team stays empty; absent players keep team 0.
            int next = 0;
            for (int p = 0; p < MapPlayerCount; ++p)
              if (map.PlayerHasTownOrHero(p))
                teams.team[p] = next++ * teams.teamCount / present;
          }
          // When no teams were drawn this passes the default value, which turns teams off.
          map.SetTeams(teams);
          break;
        }
        default:
          // The format only ever rises, up to 2. Otherwise the underground is now and then dropped
          // and added again, which removes everything standing there in one edit.
          if (map.GetFormat() < 2 && Rand() % 3 == 0)
            map.SetFormat(map.GetFormat() + 1);
          else if (Rand() % 4 == 0)
            map.RemoveUnderground(), map.AddUnderground();
      }
    } catch (const TCreateObjectFailure&) {
    } catch (const TPlaceObjectFailure&) {
    }
  }

  // What is wrong with the players, teams and counts of the map; empty when nothing.
  std::string Inconsistencies(const TGameMap& map) const {
    std::ostringstream bad;
    unsigned present = 0, towns = 0, heroes = 0;
    bool human = false;
    std::array<std::set<TObjectKey>, MapPlayerCount> playerTowns;
    std::array<unsigned, MapPlayerCount> playerHeroes{};
    for (const TObjectKey& key : TownsAndHeroes(map)) {
      const TGameObject* object = map.FindObject(key);
      if (const auto* town = dynamic_cast<const TTown*>(object)) {
        ++towns;
        if (town->GetOwner() >= 0)
          playerTowns[static_cast<std::size_t>(town->GetOwner())].insert(key);
        // From here on the visitor takes the town's place, so the branch below counts free and
        // visiting heroes alike; for an empty town the cast gives null and nothing is counted.
        object = town->GetHeldHero();
      }
      if (const auto* hero = dynamic_cast<const TBasicHero*>(object)) {
        ++heroes;
        if (hero->GetOwner() >= 0)
          ++playerHeroes[static_cast<std::size_t>(hero->GetOwner())];
      }
    }
    for (int p = 0; p < MapPlayerCount; ++p) {
      const TMapPlayer& record = map.GetPlayers()[p];
      present += map.PlayerHasTownOrHero(p);
      human = human || record.HasFlag(TMapPlayer::CanBeHuman);
      // A computer-only player has just one of the two bits, so this relies on HasFlag being true
      // when either is set.
      if (map.PlayerHasTownOrHero(p) != record.HasFlag(TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer))
        bad << "player " << p << " present but no record, or the reverse; ";
      // With a main town the key must lead to a town; without one the hero option must be off too.
      if (record.HasFlag(TMapPlayer::HasMainTown) ? !dynamic_cast<const TTown*>(map.FindObject(record.mainTown))
                                                    : record.HasFlag(TMapPlayer::MainTownOption))
        bad << "player " << p << " main town names no town; ";
      if (map.GetPlayerTowns(p) != playerTowns[static_cast<std::size_t>(p)] ||
          map.PlayerStatistics(p).heroes != playerHeroes[static_cast<std::size_t>(p)])
        bad << "player " << p << " counts; ";
    }
    // A map with players also needs at least one whom a human can play.
    if (present != map.GetPlayerCount() || (present > 0 && !human))
      bad << "players present or human; ";
    if (towns != map.GetTownCount() || heroes != map.GetHeroCount())
      bad << "map counts; ";
    const TMapTeams& teams = map.GetTeams();
    if (teams.teamsOn) {
      // Three players allow only two teams, and two players allow none.
      if (teams.teamCount < 2 || teams.teamCount >= static_cast<int>(present))
        bad << "team count " << teams.teamCount << " for " << present << " players; ";
      std::set<int> used;
      for (int p = 0; p < MapPlayerCount; ++p) {
        if (teams.team[p] < 0 || teams.team[p] >= teams.teamCount)
          bad << "team of player " << p << "; ";
        else if (map.PlayerHasTownOrHero(p))
          used.insert(teams.team[p]);
        else if (teams.team[p] != 0)
          bad << "absent player " << p << " in a team; ";
      }
      // Only valid teams of present players were collected, so a smaller set means a team without
      // members.
      if (static_cast<int>(used.size()) != teams.teamCount)
        bad << "an empty team; ";
    } else if (!(teams == TMapTeams())) {
      // Switched off, the teams must equal the default value, so no old count or membership can
      // return later.
      bad << "teams off but not cleared; ";
    }
    return bad.str();
  }

  // A main town that changed hands stays its old owner's choice, and the reader drops it.
  static bool MainTownChangedHands(const TGameMap& map) {
    for (int p = 0; p < MapPlayerCount; ++p) {
      const TMapPlayer& record = map.GetPlayers()[p];
      const auto* town = dynamic_cast<const TTown*>(map.FindObject(record.mainTown));
      // The flag is tested as well as the town, since a key without the flag is not a choice.
      if (record.HasFlag(TMapPlayer::HasMainTown) && town && town->GetOwner() != p)
        return true;
    }
    return false;
  }
};

TEST_F(PlayerSessionTest, OwnerEditsKeepPlayersTeamsAndCountsAndSaveTheSame) {
  for (int format = 0; format < MapFormatCount; ++format)
    for (unsigned seed : {3u, 17u, 40u, 123u}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", seed " << seed);
      // Seeded per session, so a failure can be repeated from the format and seed in the trace.
      SeedRand(seed);
      TGameMap map = LandMap(format, true);
      for (int step = 0; step < 90; ++step) {
        Step(map);
        ASSERT_EQ(Inconsistencies(map), "") << "step " << step;
        // Saves after steps 5, 11 and so on up to 89. A map whose main town changed hands is
        // passed over, because the reader drops that choice and the second save would differ.
        if (step % 6 != 5 || MainTownChangedHands(map))
          continue;
        const std::string saved = Write(map);
        // The map's present format is used, not the loop's, because Step may have raised it.
        const TGameMap back = Read(saved, map.GetFormat());
        // Compared inside ASSERT_TRUE so that a failure does not print two whole map files.
        ASSERT_TRUE(Write(back) == saved) << "step " << step;
        ASSERT_EQ(back.GetTeams(), map.GetTeams()) << "step " << step;
        for (int p = 0; p < MapPlayerCount; ++p) {
          const TMapPlayer& a = map.GetPlayers()[p];
          const TMapPlayer& b = back.GetPlayers()[p];
          ASSERT_EQ(a.flags, b.flags) << "player " << p << ", step " << step;
          int ax = -1, ay = -1, bx = -1, by = -1;
          // Main towns are compared by level and position, since the reader may give the same town
          // another index.
          map.GetObjectPosition(a.mainTown.underground, a.mainTown.index, ax, ay);
          back.GetObjectPosition(b.mainTown.underground, b.mainTown.index, bx, by);
          ASSERT_EQ(std::tie(a.mainTown.underground, ax, ay), std::tie(b.mainTown.underground, bx, by))
              << "player " << p << ", step " << step;
          ASSERT_EQ(map.PlayerStatistics(p).heroes, back.PlayerStatistics(p).heroes);
          // The id sets are reached through pointers, so they are dereferenced to compare
          // contents.
          ASSERT_EQ(*map.PlayerStatistics(p).heroIds, *back.PlayerStatistics(p).heroIds);
        }
      }
    }
}

}  // namespace
