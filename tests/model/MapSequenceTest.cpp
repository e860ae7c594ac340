// Long sequences of the map's operations, in the mix a map maker produces: after each
// step the counts must equal a recount of the objects, every reference must name a
// fitting object, the map must write and read back the same bytes, its texts must
// import unchanged, and the copy taken before the step must be untouched.
#include <array>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "MapFileObjects.h"
#include "foundation/Random.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/Monster.h"
#include "model/Quest.h"
#include "model/Town.h"

namespace {

// Guards each index into the per-player arrays, since an owner may be -1 for nobody. Step draws
// its player from -1 to 7 and leaves the sorting out to this check.
bool IsPlayer(int p) { return p >= 0 && p < MapPlayerCount; }

// Step changes the map by one random operation. The Expect methods then check the result without
// changing it: one compares the kept counts with Recount, two follow the references, and one
// writes, reads and imports the map again. New operations belong in Step, and the range of the
// draw in the test has to grow with them.
class MapSequenceTest : public MapFileTest {
protected:
  // Follows the object list of each level, surface first, until index 0 ends it. An object that is
  // lifted, or a hero inside a town, is not in these lists. Such a hero is reached through the key
  // of the town.
  static std::vector<TObjectKey> Keys(const TGameMap& map) {
    std::vector<TObjectKey> keys;
    for (int z = 0; z < (map.HasUnderground() ? 2 : 1); ++z)
      for (int i = map.GetLevel(z).GetFirstObject(); i != 0; i = map.GetLevel(z).GetNextObject(i))
        keys.push_back({z == 1, i});
    return keys;
  }
  // Selects by dynamic type, so asking for a base class such as TBasicHero also yields the objects
  // of its subclasses. The list order is kept, which lets a seeded run pick the same objects
  // again.
  template <class T>
  static std::vector<TObjectKey> Keys(const TGameMap& map) {
    std::vector<TObjectKey> keys;
    for (const TObjectKey& k : Keys(map))
      if (dynamic_cast<const T*>(map.FindObject(k)))
        keys.push_back(k);
    return keys;
  }
  // The list must not be empty, because the remainder by zero is undefined. Callers test for that
  // first.
  static TObjectKey Pick(const std::vector<TObjectKey>& keys) { return keys[Rand() % keys.size()]; }

  // The counts, computed again from the objects on the map.
  struct TRecount {
    TMapStatistics stats;
    std::array<TMapPlayerStatistics, MapPlayerCount> players;
    // Maps an identifier to the key under which the map should find it. For a hero held in a town
    // this is the key of the town.
    std::map<std::uint32_t, TObjectKey> identifiers;
  };

  // Adds one hero to the recount, with the key of the object that stands on the map, which is the
  // town for a held hero. The hero is counted for its owner first. Then random heroes and those
  // without an id leave early, because the remaining counts all need an id.
  static void CountHero(const TGameMap& map, const TBasicHero& hero, const TObjectKey& key, TRecount& r) {
    ++r.stats.heroCount;
    const int owner = hero.GetOwner(), id = hero.GetHeroId();
    // Stays null for a hero nobody owns. Such a hero still counts in heroCount, and with an id in
    // usedHeroes too, but in no player's record.
    TMapPlayerStatistics* ps = IsPlayer(owner) ? &r.players[owner] : nullptr;
    if (ps) {
      ++ps->owned;
      ++ps->heroes;
    }
    if (dynamic_cast<const TRandomHero*>(&hero)) {
      if (ps)
        ++ps->randomHeroes;
      return;
    }
    const bool placeholder = dynamic_cast<const THeroPlaceholder*>(&hero) != nullptr;
    // An id below zero must not reach the bit set or the arrays below. A placeholder in this state
    // is still open to any hero.
    if (id < 0) {
      if (ps)
        ++ps->openPlaceholders;
      return;
    }
    // A placeholder with an id uses that hero up just as a real hero does, but it gets no entry in
    // heroIndex, which is for real heroes only.
    r.stats.usedHeroes.set(id);
    if (!placeholder)
      r.stats.heroIndex.Mutable()[id] = key;
    if (ps) {
      (placeholder ? ps->placeholderIds : ps->heroIds).Mutable().insert(id);
      // The town type is found by way of the prototype of the hero on this map and its class, so a
      // placeholder with an id is counted here as well.
      ++ps->heroesByTownType[HeroClassInfos[map.GetHeroPrototype(id).GetHeroClass()].townType];
    }
  }

  // Builds the counts from nothing but the objects, so an error in the map's own bookkeeping
  // cannot repeat itself here. For example, a player whose only object is a random town holding a
  // random hero gets owned 2, randomTowns 1, heroes 1 and randomHeroes 1.
  static TRecount Recount(const TGameMap& map) {
    TRecount r;
    for (const TObjectKey& key : Keys(map)) {
      const TGameObject* object = map.FindObject(key);
      // The object itself, and for a town also the hero it holds, so that the loop below counts
      // both under the same key.
      std::vector<const TGameObject*> parts{object};
      if (const auto* town = dynamic_cast<const TTown*>(object)) {
        ++r.stats.townCount;
        if (IsPlayer(town->GetOwner())) {
          TMapPlayerStatistics& ps = r.players[town->GetOwner()];
          ++ps.owned;
          ps.towns.insert(key);
          if (town->GetObjectClass() == 77)
            ++ps.randomTowns;
          else
            ++ps.townsByType[town->GetTownType()];
        }
        if (town->GetHeldHero())
          parts.push_back(town->GetHeldHero());
      }
      for (const TGameObject* part : parts) {
        // Dwellings of this kind are kept out of the identifier table, so ExpectCountsKept asks
        // for no lookup by their identifiers.
        const bool aligned = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(part) != nullptr;
        if (const auto* linkable = dynamic_cast<const TLinkableObject*>(part); linkable && !aligned)
          r.identifiers[linkable->GetIdentifier()] = key;
        const int counter = GetInstanceCounter(part->GetObjectClass());
        if (counter >= 0)
          ++r.stats.instanceCounts[static_cast<std::size_t>(counter)];
        r.stats.grailPlaced = r.stats.grailPlaced || part->GetObjectClass() == 36;
        if (const auto* hero = dynamic_cast<const TBasicHero*>(part))
          CountHero(map, *hero, key, r);
      }
    }
    // Can only be done once all objects are counted. A player is present with one town or hero and
    // adds 1 however many there are.
    for (const TMapPlayerStatistics& ps : r.players)
      r.stats.playersPresent += ps.owned > 0 ? 1 : 0;
    return r;
  }

  void ExpectCountsKept(const TGameMap& map) {
    const TRecount r = Recount(map);
    const TMapStatistics& s = map.GetStatistics();
    EXPECT_EQ(s.playersPresent, r.stats.playersPresent);
    EXPECT_EQ(s.townCount, r.stats.townCount);
    EXPECT_EQ(s.heroCount, r.stats.heroCount);
    EXPECT_EQ(s.grailPlaced, r.stats.grailPlaced);
    EXPECT_EQ(s.instanceCounts, r.stats.instanceCounts);
    EXPECT_EQ(s.usedHeroes, r.stats.usedHeroes);
    // The stars compare the contents of the two tables, not the holders around them. The same goes
    // for the id sets of the players below.
    EXPECT_EQ(*s.heroIndex, *r.stats.heroIndex);
    for (int p = 0; p < MapPlayerCount; ++p) {
      SCOPED_TRACE(testing::Message() << "player " << p);
      const TMapPlayerStatistics& a = map.PlayerStatistics(p);
      const TMapPlayerStatistics& b = r.players[p];
      EXPECT_EQ(a.owned, b.owned);
      EXPECT_EQ(a.towns, b.towns);
      EXPECT_EQ(a.randomTowns, b.randomTowns);
      EXPECT_EQ(a.townsByType, b.townsByType);
      EXPECT_EQ(a.heroes, b.heroes);
      EXPECT_EQ(a.randomHeroes, b.randomHeroes);
      EXPECT_EQ(a.openPlaceholders, b.openPlaceholders);
      EXPECT_EQ(*a.heroIds, *b.heroIds);
      EXPECT_EQ(*a.placeholderIds, *b.placeholderIds);
      EXPECT_EQ(a.heroesByTownType, b.heroesByTownType);
      const TMapPlayer& record = map.GetPlayers()[p];
      // A player with a town or hero must be playable, and one without must not be. The player
      // page in Step can leave somebody to the computer alone, so either flag has to be enough.
      EXPECT_EQ(record.HasFlag(TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer), b.owned > 0);
      if (record.HasFlag(TMapPlayer::HasMainTown)) {
        EXPECT_TRUE(dynamic_cast<const TTown*>(map.FindObject(record.mainTown))) << "main town";
      }
    }
    // A hero in a town must be found under the key of the town, because that is how Recount filed
    // it.
    for (const auto& [identifier, key] : r.identifiers)
      EXPECT_EQ(map.FindObjectByIdentifier(identifier), key) << "identifier " << identifier;
  }

  // Checks the links that go by identifier: from quests to heroes or monsters, and from random
  // dwellings to random towns. After a target is removed or changes its kind, no such link may be
  // left behind.
  static void ExpectLinksName(const TGameMap& map) {
    for (const TObjectKey& key : Keys(map)) {
      const TGameObject* object = map.FindObject(key);
      // A location without a quest, or with one that names no object, fails the inner cast and is
      // passed over.
      if (const auto* location = dynamic_cast<const TQuestLocation*>(object))
        if (const auto* quest = dynamic_cast<const TLinkedQuest*>(location->GetQuest())) {
          // This lookup returns the linked object itself, so a hero inside a town passes the THero
          // check, where a lookup by key would give the town.
          const TLinkableObject* target = map.FindLinkableObject(quest->GetLinkedObjectId());
          if (dynamic_cast<const TQuestDefeatHero*>(quest)) {
            EXPECT_TRUE(dynamic_cast<const THero*>(target)) << "a quest names a hero that is gone";
          } else {
            EXPECT_TRUE(dynamic_cast<const TMonster*>(target)) << "a quest names a monster that is gone";
          }
        }
      // A linked town of 0 means that the dwelling follows none. Otherwise the town must exist and
      // still be a random one, as an ordinary town would not do.
      if (const auto* generator = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(object))
        if (generator->GetLinkedTown() != 0) {
          const auto* town = dynamic_cast<const TTown*>(map.FindLinkableObject(generator->GetLinkedTown()));
          EXPECT_TRUE(town && town->GetObjectClass() == 77) << "a dwelling follows a town that is gone";
        }
    }
  }

  // Every special condition names an object of the class its kind needs.
  static void ExpectConditionsName(const TGameMap& map) {
    // A cast of a null pointer gives null, so a key whose object is gone fails here without a
    // separate test.
    const auto town = [&](const TObjectKey& k) { return dynamic_cast<const TTown*>(map.FindObject(k)) != nullptr; };
    // Conditions name a hero in a town by the key of that town. A town therefore passes only while
    // it holds a hero, and taking the hero out must also deal with the condition.
    const auto hero = [&](const TObjectKey& k) {
      const TGameObject* object = map.FindObject(k);
      const auto* t = dynamic_cast<const TTown*>(object);
      return dynamic_cast<const TBasicHero*>(object) || (t && t->GetHeldHero());
    };
    const TVictoryCondition* v = map.GetVictoryCondition();
    if (const auto* c = dynamic_cast<const TVCCaptureTown*>(v)) {
      EXPECT_TRUE(town(c->town)) << "capture a town that is gone";
    }
    if (const auto* c = dynamic_cast<const TVCUpgradeTown*>(v)) {
      EXPECT_TRUE(town(c->town)) << "upgrade a town that is gone";
    }
    if (const auto* c = dynamic_cast<const TVCTransportArtifact*>(v)) {
      EXPECT_TRUE(town(c->town)) << "bring an artifact to a town that is gone";
    }
    // The default key is valid here and stands for no particular town. The other town conditions
    // need a real one.
    if (const auto* c = dynamic_cast<const TVCBuildHolyGrailStruct*>(v)) {
      EXPECT_TRUE(c->town == TObjectKey() || town(c->town)) << "build the grail in a town that is gone";
    }
    if (const auto* c = dynamic_cast<const TVCDefeatHero*>(v)) {
      EXPECT_TRUE(hero(c->hero)) << "defeat a hero who is gone";
    }
    if (const auto* c = dynamic_cast<const TVCDefeatMonster*>(v)) {
      EXPECT_TRUE(dynamic_cast<const TMonster*>(map.FindObject(c->monster))) << "defeat a monster that is gone";
    }
    const TLossCondition* l = map.GetLossCondition();
    if (const auto* c = dynamic_cast<const TLCLoseTown*>(l)) {
      EXPECT_TRUE(town(c->town)) << "lose a town that is gone";
    }
    if (const auto* c = dynamic_cast<const TLCLoseHero*>(l)) {
      EXPECT_TRUE(hero(c->hero)) << "lose a hero who is gone";
    }
  }

  // Comparing the bytes of two writes cannot show a value that writing drops, since it would be
  // missing from both. That is why flags, teams and allowed heroes are compared directly as well.
  void ExpectFileAndTextsRoundTrip(const TGameMap& map) {
    std::string first;
    ASSERT_NO_THROW(first = Write(map)) << "the map can be saved";
    // The map is built inside the macro on the next line but needed after it, so the optional is
    // declared outside.
    std::optional<TGameMap> back;
    ASSERT_NO_THROW(back.emplace(Read(first, map.GetFormat())));
    // Compared as a truth value so that a failure does not print two whole binary maps.
    EXPECT_TRUE(Write(*back) == first) << "the saved map reads back the same";
    for (int p = 0; p < MapPlayerCount; ++p)
      EXPECT_EQ(back->GetPlayers()[p].flags, map.GetPlayers()[p].flags) << "player " << p;
    EXPECT_EQ(back->GetTeams().teamsOn, map.GetTeams().teamsOn);
    // With teams off only the switch has to survive. The split among the players is not compared
    // then.
    if (map.GetTeams().teamsOn) {
      EXPECT_EQ(back->GetTeams(), map.GetTeams());
    }
    EXPECT_EQ(back->GetAllowedHeroes(), map.GetAllowedHeroes());

    std::ostringstream text, backText;
    map.ExportText(text);
    back->ExportText(backText);
    EXPECT_EQ(backText.str(), text.str());
    // The import goes into a copy, because the tested map must reach the next step unchanged.
    TGameMap imported = map;
    std::istringstream in(text.str());
    ASSERT_NO_THROW(imported.ImportText(in));
    EXPECT_TRUE(Write(imported) == first) << "the unchanged texts import unchanged";
  }

  // One step of a map maker, the way the dialogs and tools call the map.
  void Step(TGameMap& map, int op) {
    const int player = static_cast<int>(Rand() % 9) - 1;
    // Bit p of the mask tells whether player p has room for another hero. With a mask of 5,
    // players 0 and 2 can take one. IsPlayer comes first because shifting by -1 is undefined.
    const auto canTakeHero = [&](int p) { return IsPlayer(p) && (map.GetPlayersThatCanTakeHero() >> p & 1); };
    const auto spot = [] { return static_cast<int>(Rand() % 36); };
    switch (op) {
      case 0:  // delete
        if (const auto all = Keys(map); !all.empty()) {
          const TObjectKey k = Pick(all);
          map.RemoveObject(k.underground, k.index);
        }
        break;
      case 1:  // drag: dropped elsewhere, back in place, or thrown away
        if (const auto all = Keys(map); !all.empty()) {
          const TObjectKey k = Pick(all);
          int x, y;
          // Read before lifting, because the object leaves its tiles then and this place is needed
          // if the drop is refused.
          map.GetObjectPosition(k.underground, k.index, x, y);
          // From here each path has to end in a drop or a discard. An object left lifted would be
          // missing from Keys and so from the recount.
          map.LiftObject(k.underground, k.index);
          try {
            map.DropObject(k.underground, spot(), spot());
          } catch (const TPlaceObjectFailure&) {
            if (Rand() % 2)
              map.DiscardLiftedObject(k.underground);
            else
              map.DropObject(k.underground, x, y);
          }
        }
        break;
      case 2:  // a hero into a town, or out of it
        if (const auto towns = Keys<TTown>(map); !towns.empty()) {
          const TObjectKey k = Pick(towns);
          const auto* town = dynamic_cast<const TTown*>(map.FindObject(k));
          if (town->GetHeldHero()) {
            map.RemoveHeroFromTown(k.underground, k.index);
          } else if (canTakeHero(town->GetOwner())) {
            TGameMap::TObjectPtr hero = map.CreateObject(Rand() % 2 ? Hero(Rand() % 4) : RandomHero(), town->GetOwner());
            map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), k.underground, k.index);
          }
        }
        break;
      case 3:  // a town changes hands (a held hero goes first when its new owner cannot take it)
        if (const auto towns = Keys<TTown>(map); !towns.empty()) {
          const TObjectKey k = Pick(towns);
          const auto* town = dynamic_cast<const TTown*>(map.FindObject(k));
          // Taken before the changes below, which may put another copy of the town in the map:
          // objects shared with a copied map are cloned when written.
          const int old = town->GetOwner();
          if (old == player)
            break;
          if (town->GetHeldHero() && !canTakeHero(player))
            map.RemoveHeroFromTown(k.underground, k.index);
          map.SetTownOwner(player, k.underground, k.index);
          // The old owner's choice of this town as main town is left to the player page.
          if (IsPlayer(old) && map.GetPlayers()[old].mainTown == k) {
            // The player records are changed in a copy and handed back all together, so the map
            // can take them as one change.
            TMapPlayers players = map.GetPlayers();
            players[old].ClearMainTown();
            map.SetPlayers(players);
          }
        }
        break;
      case 4:  // a hero changes hands, gets another id, a placeholder another hero
        if (const auto heroes = Keys<TNonRandomHero>(map); !heroes.empty()) {
          const TObjectKey k = Pick(heroes);
          const auto* hero = dynamic_cast<const TNonRandomHero*>(map.FindObject(k));
          if (hero->GetOwner() != player && canTakeHero(player))
            map.SetHeroOwner(k.underground, k.index, player);
          // The new hero is of the same class as the present one. With none available the id
          // stays.
          const auto available = map.GetAvailableHeroes(map.GetHeroPrototype(hero->GetHeroId()).GetHeroClass());
          if (!available.empty())
            map.SetHeroId(k.underground, k.index, *available.begin());
        }
        if (const auto placeholders = Keys<THeroPlaceholder>(map); !placeholders.empty()) {
          const TObjectKey k = Pick(placeholders);
          const auto available = map.GetAvailableHeroes(static_cast<int>(Rand() % 4));
          if (!available.empty() && Rand() % 2)
            map.SetPlaceholderHeroId(k.underground, k.index, *available.begin());
          else
            map.ClearPlaceholderHeroId(k.underground, k.index);
          // Looked up again rather than kept from before, since setting or clearing the id may
          // have replaced the object.
          if (dynamic_cast<const THeroPlaceholder*>(map.FindObject(k))->GetOwner() != player && canTakeHero(player))
            map.SetPlaceholderOwner(k.underground, k.index, player);
        }
        break;
      case 5: {  // conditions naming objects
        const auto towns = Keys<TTown>(map), monsters = Keys<TMonster>(map);
        auto heroes = Keys<TBasicHero>(map);
        // Adds towns holding a hero, so that conditions on held heroes are tried too, under the
        // key of the town.
        for (const TObjectKey& k : towns)
          if (dynamic_cast<const TTown*>(map.FindObject(k))->GetHeldHero())
            heroes.push_back(k);
        // A kind that lacks its objects falls through to the last branch. Kind 0 on a map without
        // towns, for instance, sets a monster condition if there is a monster, and otherwise
        // nothing changes.
        const unsigned kind = Rand() % 6;
        if (!towns.empty() && kind == 0)
          map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(true, true, Pick(towns)));
        else if (!towns.empty() && kind == 1)
          map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(false, true, Pick(towns), 2, 1));
        else if (!towns.empty() && kind == 2)
          map.SetVictoryCondition(std::make_unique<TVCTransportArtifact>(true, false, 7, Pick(towns)));
        else if (kind == 3)
          map.SetVictoryCondition(std::make_unique<TVCBuildHolyGrailStruct>(
              true, true, towns.empty() || Rand() % 2 ? TObjectKey() : Pick(towns)));
        else if (!heroes.empty() && kind == 4)
          map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, Pick(heroes)));
        else if (!monsters.empty())
          map.SetVictoryCondition(std::make_unique<TVCDefeatMonster>(true, true, Pick(monsters)));
        if (!heroes.empty() && Rand() % 2)
          map.SetLossCondition(std::make_unique<TLCLoseHero>(Pick(heroes)));
        else if (!towns.empty())
          map.SetLossCondition(std::make_unique<TLCLoseTown>(Pick(towns)));
        break;
      }
      case 6:  // a main town
        if (const auto towns = Keys<TTown>(map); !towns.empty()) {
          const TObjectKey k = Pick(towns);
          const int owner = dynamic_cast<const TTown*>(map.FindObject(k))->GetOwner();
          // A town nobody owns has no player record that could name it as main town.
          if (IsPlayer(owner)) {
            TMapPlayers players = map.GetPlayers();
            players[owner].SetMainTown(k);
            // The oldest format always generates a hero there.
            players[owner].SetMainTownOption(map.GetFormat() == 0 || Rand() % 2);
            map.SetPlayers(players);
          }
        }
        break;
      case 7: {  // teams of the present players, any split (a file may leave a team empty)
        const int present = static_cast<int>(map.GetPlayerCount());
        TMapTeams teams;
        teams.teamsOn = present > 2 && Rand() % 3 != 0;
        if (teams.teamsOn) {
          // Gives from 2 teams up to one for each present player: with 3 present, 2 + (0 or 1).
          // Teams are on only above two players, so the divisor is at least 2.
          teams.teamCount = 2 + static_cast<int>(Rand() % static_cast<unsigned>(present - 1));
          // A file may give absent players a team as well.
          const bool absentToo = Rand() % 2;
          for (int p = 0; p < MapPlayerCount; ++p)
            if (absentToo || map.PlayerHasTownOrHero(p))
              teams.team[p] = static_cast<int>(Rand() % static_cast<unsigned>(teams.teamCount));
        }
        map.SetTeams(teams);
        break;
      }
      case 8: {  // a terrain change takes away what may not stand there
        const bool underground = map.HasUnderground() && Rand() % 2;
        const int x = spot(), y = spot();
        // Must be read before the next line overwrites it, as the removal needs the terrain from
        // before the change.
        const int previous = map.GetLevel(underground).GetTile(x, y).GetTerrain();
        map.GetMutableLevel(underground).GetMutableTile(x, y).SetTerrain(static_cast<int>(Rand() % 10));
        TRect rect;
        map.RemoveObjectsUnfitForTerrain(underground, x, y, previous, rect);
        break;
      }
      case 9:
      case 10: {  // a new object from the palette
        const TObjectType types[] = {Town(Rand() % 3), Town(0, true), Hero(Rand() % 4), RandomHero(), Placeholder(),
                                     Prison(), Monster(), Grail(), Sign(), Shipyard(), Rock(), Type(217, 2),
                                     Type(216), Type(83), Type(215)};
        const TObjectType& type = types[Rand() % std::size(types)];
        // Owner and place are drawn blindly, so a refusal is an ordinary result here. The test
        // catches it and still expects a consistent map.
        map.AddObject(map.HasUnderground() && Rand() % 2, map.CreateObject(type, player), spot(), spot());
        break;
      }
      case 11:  // quests that name a hero (also one in a town) or a monster
        if (const auto locations = Keys<TQuestLocation>(map); !locations.empty() && map.GetFormat() >= 1) {
          std::vector<std::uint32_t> heroes, monsters;
          for (const TObjectKey& k : Keys(map)) {
            const TGameObject* object = map.FindObject(k);
            // Replaces the town by its held hero, or by null when there is none. The casts below
            // then simply find nothing.
            if (const auto* town = dynamic_cast<const TTown*>(object))
              object = town->GetHeldHero();
            if (const auto* hero = dynamic_cast<const THero*>(object))
              heroes.push_back(hero->GetIdentifier());
            if (const auto* monster = dynamic_cast<const TMonster*>(object))
              monsters.push_back(monster->GetIdentifier());
          }
          const TObjectKey k = Pick(locations);
          if (!heroes.empty() && Rand() % 2)
            map.SetQuest(k, std::make_unique<TQuestDefeatHero>(heroes[Rand() % heroes.size()]));
          else if (!monsters.empty())
            map.SetQuest(k, std::make_unique<TQuestDefeatMonster>(monsters[Rand() % monsters.size()]));
          // The line break makes the text export and import carry a message of more than one line.
          if (auto* location = dynamic_cast<TQuestLocation*>(map.GetMutableObject(k.underground, k.index)))
            location->SetMessage(0, "Proposal\nsecond line");
        }
        break;
      case 12: {  // a random dwelling follows a random town
        const auto dwellings = Keys<TAbstractRandomlyAlignedGenerator>(map);
        std::vector<TObjectKey> randomTowns;
        // Only random towns qualify, the same rule that ExpectLinksName checks afterwards.
        for (const TObjectKey& k : Keys<TTown>(map))
          if (map.FindObject(k)->GetObjectClass() == 77)
            randomTowns.push_back(k);
        if (!dwellings.empty() && !randomTowns.empty())
          map.LinkGeneratorToTown(Pick(dwellings), Pick(randomTowns));
        break;
      }
      case 14: {  // the player page: human or computer only, behaviour, chosen town types
        if (!IsPlayer(player) || !map.PlayerHasTownOrHero(player))
          break;
        TMapPlayers players = map.GetPlayers();
        TMapPlayer& record = players[player];
        record.flags ^= TMapPlayer::CanBeHuman;
        // Someone stays playable by a human: the lowest present player, as the page does.
        bool anyHuman = false;
        for (const TMapPlayer& p : players)
          anyHuman = anyHuman || p.HasFlag(TMapPlayer::CanBeHuman);
        // Runs only if the switch above took away the last human. With players 2 and 5 present and
        // only 5 human, switching 5 off makes player 2 human. A lone player gets the flag straight
        // back.
        for (int p = 0; p < MapPlayerCount && !anyHuman; ++p)
          if (map.PlayerHasTownOrHero(p)) {
            players[p].flags |= TMapPlayer::CanBeHuman;
            anyHuman = true;
          }
        record.aiTactic = static_cast<int>(Rand() % 4);
        // Only the newest format keeps town types of the user's choice.
        if (map.GetFormat() == 2 && Rand() % 2) {
          record.flags |= TMapPlayer::CustomTownTypes;
          // Draws 1 to 511, so at least one of the nine lowest bits is set and the choice is never
          // empty.
          record.townTypes = std::bitset<TownTypeCount>(Rand() % 511 + 1);
          record.anyTownType = record.townTypes.all();
        } else {
          record.flags &= static_cast<std::uint8_t>(~TMapPlayer::CustomTownTypes);
          record.townTypes.reset();
          record.anyTownType = false;
        }
        map.SetPlayers(players);
        break;
      }
      case 15:  // copy (or cut) and paste: the clipboard record placed elsewhere
        if (const auto all = Keys(map); !all.empty()) {
          const TObjectKey k = Pick(all);
          // Some types of these tests allow terrain 9, which no type record holds.
          if (map.FindObject(k)->GetObjectType().GetTerrains() > 0x1ff)
            break;
          // The record is written and flushed before a cut can remove the object. Without the
          // flush, bytes still held by the stream could be missing from the buffer. If the new
          // place is refused after a cut, the object stays gone, and the counts must agree with
          // that.
          std::stringbuf buffer;
          TRawOStream out(&buffer);
          map.WriteObject(out, *map.FindObject(k));
          out.Flush();
          if (Rand() % 2)
            map.RemoveObject(k.underground, k.index);
          std::stringbuf record(buffer.str(), std::ios::in);
          TRawIStream in(&record);
          map.AddObject(map.HasUnderground() && Rand() % 2, map.ReadObject(in, 28), spot(), spot());
        }
        break;
      case 13:  // the second level goes or comes; the format is raised
        if (Rand() % 4 != 0)
          break;
        // The format rises one step at a time and is never lowered, so a run that starts at 0 can
        // also cover the change to the later formats.
        if (Rand() % 2 && map.GetFormat() < 2)
          map.SetFormat(map.GetFormat() + 1);
        else if (map.HasUnderground())
          map.RemoveUnderground();
        else
          map.AddUnderground();
        break;
    }
  }
};

TEST_F(MapSequenceTest, CountsReferencesFileAndTextsHoldThroughEditing) {
  for (int format = 0; format < MapFormatCount; ++format)
    for (unsigned seed : {7u, 11u}) {
      TGameMap map = SeededMap(format, seed);
      // Seeded again after the map is built, so the steps do not depend on how many numbers the
      // building used. A failure can be repeated from the traced format and seed.
      SeedRand(seed * 77);
      for (int step = 0; step < 115; ++step) {
        // The range 0 to 15 matches the cases in Step. An operation that finds nothing to work on
        // does nothing, and the checks run all the same.
        const int op = static_cast<int>(Rand() % 16);
        SCOPED_TRACE(testing::Message() << "format " << format << ", seed " << seed << ", step " << step
                                        << ", operation " << op);
        // The copy shares its objects and tiles with the map until one is written. Its bytes are
        // recorded before the step, so a change that skips the cloning shows up in them.
        const TGameMap before = map;
        const std::string beforeBytes = Write(before);
        // A refused step may already have done part of its work, such as the cut before a paste.
        // The checks below therefore run after an exception too.
        try {
          Step(map, op);
        } catch (const TCreateObjectFailure&) {
        } catch (const TPlaceObjectFailure&) {
        }
        EXPECT_TRUE(Write(before) == beforeBytes) << "the copy taken before the step changed";
        ExpectCountsKept(map);
        ExpectLinksName(map);
        ExpectConditionsName(map);
        ExpectFileAndTextsRoundTrip(map);
        // A fatal assertion leaves only the helper it is in, so the test has to stop here itself.
        // Further steps would start from a map already known to be wrong.
        if (HasFailure())
          return;
      }
    }
}

}  // namespace
