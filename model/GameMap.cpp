/*
 * Keeps a map's objects, counts and settings in step while objects are created, placed, changed
 * and removed. Creation and reading go through the installed factory, picked by object class.
 * AddObject repairs and checks an object, inserts it in a level and calls Register, which counts
 * it for the map and its owner; removal runs Register backwards before erasing. State sits in
 * nested copy-on-write handles, so a reference obtained by reading may name an old copy after a
 * write. Objects are named by level and slot, where slot 0 means none, and linked to each other by
 * identifier.
 */
#include "model/GameMap.h"

#include <algorithm>

#include "foundation/Random.h"
#include "foundation/tables/GameTables.h"
#include "model/Hero.h"
#include "model/MapBookkeeping.h"
#include "model/Quest.h"
#include "model/Generator.h"
#include "model/MapObjects.h"
#include "model/Monster.h"
#include "model/ObjectKinds.h"
#include "model/Town.h"

namespace {

// One factory serves all maps in the program. It is a plain pointer that is never deleted here, so
// whoever installs it must keep it alive while objects are made or read.
TGameMap::TObjectFactory* ObjectFactory = nullptr;

// Owners outside 0 to MapPlayerCount - 1, such as -1, belong to nobody and are left out of all
// per-player counts.
bool IsPlayer(int owner) { return owner >= 0 && owner < MapPlayerCount; }

// The factory pair that makes objects of a class.
enum class TKind {
  // NewObject and ReadObjectOfType each switch over this list, so a new kind needs a case in both
  // as well as in KindOfType.
  Generic, HeroPlaceholder, NonRandomHero, RandomHero, Prison, Town, Event, Monster, Sign,
  Flaggable, Mine, AbandonedMine, Garrison, GameArtifact, SpellScroll, GameResource, BlackBox,
  Scholar, SeersHut, HolyGrail, Shrine, Generator, RandomlyAlignedGenerator,
  RandomlyLeveledGenerator, RandomGenerator, QuestGuard, WitchHut
};

// Classes not listed become Generic, so an unknown class still yields an object instead of an
// error.
TKind KindOfType(const TObjectType& type) {
  switch (type.GetObjectClass()) {
    case 5: case 65: case 66: case 67: case 68: case 69: return TKind::GameArtifact;
    case 6: return TKind::BlackBox;
    case 17: case 20: return TKind::Generator;
    case 26: return TKind::Event;
    case 33: case 219: return TKind::Garrison;
    case 34: return TKind::NonRandomHero;
    case 36: return TKind::HolyGrail;
    case 42: return TKind::Mine;
    // The subclass decides here: 6 still gives a Mine, 7 gives an AbandonedMine.
    case 53: case 220: return type.GetObjectSubclass() > 6 ? TKind::AbandonedMine : TKind::Mine;
    case 54: case 71: case 72: case 73: case 74: case 75: case 162: case 163: case 164:
      return TKind::Monster;
    case 59: case 91: return TKind::Sign;
    case 62: return TKind::Prison;
    case 70: return TKind::RandomHero;
    case 76: case 79: return TKind::GameResource;
    case 77: case 98: return TKind::Town;
    case 81: return TKind::Scholar;
    case 83: return TKind::SeersHut;
    case 87: return TKind::Flaggable;
    case 88: case 89: case 90: return TKind::Shrine;
    case 93: return TKind::SpellScroll;
    case 113: return TKind::WitchHut;
    case 214: return TKind::HeroPlaceholder;
    case 215: return TKind::QuestGuard;
    case 216: return TKind::RandomGenerator;
    case 217: return TKind::RandomlyAlignedGenerator;
    case 218: return TKind::RandomlyLeveledGenerator;
    default: return TKind::Generic;
  }
}

// Raises an error rather than returning null, so callers can use the result without a check.
TGameMap::TObjectFactory& Factory() {
  if (!ObjectFactory)
    throw TRuntimeError("No object factory is installed.");
  return *ObjectFactory;
}

// A factory that returns null is treated as out of memory, so code after creation never meets a
// null object.
TGameMap::TObjectPtr Checked(TGameMap::TObjectPtr object) {
  if (!object)
    throw TAllocationFailure();
  return object;
}

// A new object of a type whose checks have passed.
TGameMap::TObjectPtr NewObject(const TObjectType& t, int owner, int heroId) {
  TGameMap::TObjectFactory& f = Factory();
  // Only some kinds take an owner or a hero id; for the others the arguments are dropped. A prison
  // takes the hero id but no owner.
  switch (KindOfType(t)) {
    case TKind::Generic: return Checked(f.CreateGenericObject(t));
    case TKind::HeroPlaceholder: return Checked(f.CreateHeroPlaceholder(t, owner));
    case TKind::NonRandomHero: return Checked(f.CreateNonRandomHero(t, owner, heroId));
    case TKind::RandomHero: return Checked(f.CreateRandomHero(t, owner));
    case TKind::Prison: return Checked(f.CreatePrison(t, heroId));
    case TKind::Town: return Checked(f.CreateTown(t, owner));
    case TKind::Event: return Checked(f.CreateEvent(t));
    case TKind::Monster: return Checked(f.CreateMonster(t));
    case TKind::Sign: return Checked(f.CreateSign(t));
    case TKind::Flaggable: return Checked(f.CreateFlaggableObject(t, owner));
    case TKind::Mine: return Checked(f.CreateMine(t, owner));
    case TKind::AbandonedMine: return Checked(f.CreateAbandonedMine(t));
    case TKind::Garrison: return Checked(f.CreateGarrison(t, owner));
    case TKind::GameArtifact: return Checked(f.CreateGameArtifact(t));
    case TKind::SpellScroll: return Checked(f.CreateSpellScroll(t));
    case TKind::GameResource: return Checked(f.CreateGameResource(t));
    case TKind::BlackBox: return Checked(f.CreateBlackBox(t));
    case TKind::Scholar: return Checked(f.CreateScholar(t));
    case TKind::SeersHut: return Checked(f.CreateSeersHut(t));
    case TKind::HolyGrail: return Checked(f.CreateHolyGrail(t));
    case TKind::Shrine: return Checked(f.CreateShrine(t));
    case TKind::Generator: return Checked(f.CreateGenerator(t, owner));
    case TKind::RandomlyAlignedGenerator: return Checked(f.CreateRandomlyAlignedGenerator(t, owner));
    case TKind::RandomlyLeveledGenerator: return Checked(f.CreateRandomlyLeveledGenerator(t, owner));
    case TKind::RandomGenerator: return Checked(f.CreateRandomGenerator(t, owner));
    case TKind::QuestGuard: return Checked(f.CreateQuestGuard(t));
    case TKind::WitchHut: return Checked(f.CreateWitchHut(t));
  }
  // Each kind above returns, so only a value outside the enum would reach this line.
  return nullptr;
}

}  // namespace

void TGameMap::SetObjectFactory(TObjectFactory* factory) { ObjectFactory = factory; }
TGameMap::TObjectFactory* TGameMap::GetObjectFactory() { return ObjectFactory; }

// The reading twin of NewObject: the same kinds, but the factory builds each object from the
// stream. The format code c is passed on so that the object can read the layout it was stored in.
// No map limits are checked and nothing is registered.
TGameMap::TObjectPtr TGameMap::ReadObjectOfType(const TObjectType& t, TRawIStream& in, int c) {
  TObjectFactory& f = Factory();
  switch (KindOfType(t)) {
    case TKind::Generic: return Checked(f.CreateGenericObject(t, in, c));
    case TKind::HeroPlaceholder: return Checked(f.CreateHeroPlaceholder(t, in, c));
    case TKind::NonRandomHero: return Checked(f.CreateNonRandomHero(t, in, c));
    case TKind::RandomHero: return Checked(f.CreateRandomHero(t, in, c));
    case TKind::Prison: return Checked(f.CreatePrison(t, in, c));
    case TKind::Town: return Checked(f.CreateTown(t, in, c));
    case TKind::Event: return Checked(f.CreateEvent(t, in, c));
    case TKind::Monster: return Checked(f.CreateMonster(t, in, c));
    case TKind::Sign: return Checked(f.CreateSign(t, in, c));
    case TKind::Flaggable: return Checked(f.CreateFlaggableObject(t, in, c));
    case TKind::Mine: return Checked(f.CreateMine(t, in, c));
    case TKind::AbandonedMine: return Checked(f.CreateAbandonedMine(t, in, c));
    case TKind::Garrison: return Checked(f.CreateGarrison(t, in, c));
    case TKind::GameArtifact: return Checked(f.CreateGameArtifact(t, in, c));
    case TKind::SpellScroll: return Checked(f.CreateSpellScroll(t, in, c));
    case TKind::GameResource: return Checked(f.CreateGameResource(t, in, c));
    case TKind::BlackBox: return Checked(f.CreateBlackBox(t, in, c));
    case TKind::Scholar: return Checked(f.CreateScholar(t, in, c));
    case TKind::SeersHut: return Checked(f.CreateSeersHut(t, in, c));
    case TKind::HolyGrail: return Checked(f.CreateHolyGrail(t, in, c));
    case TKind::Shrine: return Checked(f.CreateShrine(t, in, c));
    case TKind::Generator: return Checked(f.CreateGenerator(t, in, c));
    case TKind::RandomlyAlignedGenerator: return Checked(f.CreateRandomlyAlignedGenerator(t, in, c));
    case TKind::RandomlyLeveledGenerator: return Checked(f.CreateRandomlyLeveledGenerator(t, in, c));
    case TKind::RandomGenerator: return Checked(f.CreateRandomGenerator(t, in, c));
    case TKind::QuestGuard: return Checked(f.CreateQuestGuard(t, in, c));
    case TKind::WitchHut: return Checked(f.CreateWitchHut(t, in, c));
  }
  return nullptr;
}

// Gives the lowest format index, 0 to 2, in which the type may be used. The class ranges are
// settled first; below 165 only certain subclasses of a few classes need more than format 0.
int GetMinimumFormat(const TObjectType& type) {
  const int c = type.GetObjectClass(), s = type.GetObjectSubclass();
  if (c >= 222)
    return 2;
  if (c >= 165 && c <= 221)
    return 1;
  switch (c) {
    case 43: case 44: case 45: return s >= 3 ? 2 : 0;
    // For class 5, subclass 126 gives 0, 127 and 128 give 1, and 129 gives 2.
    case 5: return s > 128 ? 2 : (s == 127 || s == 128 ? 1 : 0);
    case 17: return s >= 59 ? 1 : 0;
    case 34: return s >= 16 ? 1 : 0;
    case 54: return s >= 118 ? 1 : 0;
    case 98: return s >= 8 ? 1 : 0;
    default: return 0;
  }
}

// Turns a format index into the code used for streams: 0 gives 14, 1 gives 21 and 2 gives 28.
int GetFormatCode(int formatIndex) { return 14 + 7 * formatIndex; }

// Map specs ------------------------------------------------------------------------------

TMapSpecs::TMapSpecs()
    : players(TCowPtr<TMapPlayers>::Make()),
      teams(TCowPtr<TMapTeams>::Make()),
      rumors(TCowPtr<std::vector<TRumor>>::Make()),
      timedEvents(TCowPtr<std::vector<TTimedEvent>>::Make()),
      victoryCondition(TCowPtr<std::unique_ptr<const TVictoryCondition>>::Make()),
      lossCondition(TCowPtr<std::unique_ptr<const TLossCondition>>::Make()),
      heroPrototypes(TCowPtr<THeroPrototypeTable>::Make(HeroPrototypes)) {
  // Sets the bit of each artifact whose combination is not -1; 127 and 128 are added by hand
  // because they are to be set whatever the table says.
  for (int a = 0; a < ArtifactCount; ++a)
    if (ArtifactTraits[a].combination != -1)
      allowedArtifacts.set(a);
  allowedArtifacts.set(127);
  allowedArtifacts.set(128);
}

// The map's own helpers --------------------------------------------------------------------

struct TGameMap::_TImpl {
  using TMap = TGameMap;

  // Read-only access that never copies a block. The level must exist: asking for the underground
  // of a map without one fails in at().
  static const TMapLevel& Level(const TMap& m, bool underground) {
    return *m.m_impl->levels.at(underground ? 1 : 0);
  }
  // Gives the level to this map alone first, copying it if another map or the other level still
  // shares the block. Objects and references read from the level before this call may belong to
  // the old copy, so fetch them again afterwards.
  static TMapLevel& MutableLevel(TMap& m, bool underground) {
    return m.Impl().levels.at(underground ? 1 : 0).Mutable();
  }
  static bool HasLevel(const TMap& m, bool underground) {
    return !underground || m.m_impl->hasUnderground;
  }
  // These helpers detach each layer on the way down. Once the map owns a block alone, a later call
  // returns the same one, which is why several of these references can be held together.
  static TMapStatistics& Stats(TMap& m) { return m.Impl().statistics.Mutable(); }
  static TMapPlayerStatistics& PStats(TMap& m, int p) { return m.Impl().playerStatistics[p].Mutable(); }
  static TMapPlayers& Players(TMap& m) { return m.MutableSpecs().players.Mutable(); }
  static TMapTeams& Teams(TMap& m) { return m.MutableSpecs().teams.Mutable(); }

  // TownTypeCount stands for no town type; CountTownType ignores it because it lies outside the
  // array.
  static int HeroTownType(const TMap& m, int heroId) {
    const int heroClass = m.GetHeroPrototype(heroId).GetHeroClass();
    return IsValidHeroClass(heroClass) ? HeroClassInfos[heroClass].townType : TownTypeCount;
  }

  static void CountTownType(std::array<unsigned, TownTypeCount>& counts, int type, int delta) {
    if (type >= 0 && type < TownTypeCount)
      counts[type] += delta;
  }

  // Presence of players -------------------------------------------------------------------
  static void PlayableAdd(TMap& m, int o) {
    if (!IsPlayer(o))
      return;
    // The count holds the towns, heroes and placeholders of the player. Only the step from 0 to 1
    // makes the player present; later objects just raise the number.
    if (PStats(m, o).owned++ != 0)
      return;
    TMapStatistics& stats = Stats(m);
    TMapPlayers& players = Players(m);
    // The first player on the map may be played by a human or the computer; players who come later
    // start as computer only.
    if (stats.playersPresent == 0) {
      players[o].flags |= TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer;
    } else {
      const TMapTeams& teams = m.GetTeams();
      if (teams.teamsOn && teams.teamCount > 0) {
        // Counts the members of each team without the newcomer, whose stored team may be a
        // leftover. Teams outside the valid range are skipped so that they cannot index past the
        // vector.
        std::vector<int> members(teams.teamCount, 0);
        for (int p = 0; p < MapPlayerCount; ++p)
          if (p != o && (players[p].flags & (TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer)) &&
              teams.team[p] >= 0 && teams.team[p] < teams.teamCount)
            ++members[teams.team[p]];
        // On a tie min_element returns the first, so the lowest team number wins: with members 2,
        // 1, 1 the newcomer joins team 1.
        const int fewest = static_cast<int>(std::min_element(members.begin(), members.end()) - members.begin());
        Teams(m).SetTeam(o, fewest);
      }
      players[o].flags |= TMapPlayer::CanBeComputer;
    }
    ++stats.playersPresent;
  }

  static bool IsPresent(const TMap& m, int p) { return m.PlayerStatistics(p).owned > 0; }

  // Undoes PlayableAdd. When the player's last object goes, the player is reset to defaults, and
  // the human flag, the teams and the hero masks are put right for those who stay. A count already
  // at 0 is left alone, so it cannot drop below zero.
  static void PlayableRemove(TMap& m, int o) {
    if (!IsPlayer(o) || PStats(m, o).owned == 0)
      return;
    if (--PStats(m, o).owned != 0)
      return;
    TMapPlayers& players = Players(m);
    players[o] = TMapPlayer();
    TMapStatistics& stats = Stats(m);
    --stats.playersPresent;
    // As long as players remain, at least one should be open to a human. If the leaver was the
    // only one, the first player who can be a computer gets the flag as well.
    if (stats.playersPresent > 0) {
      bool anyHuman = false;
      for (const TMapPlayer& p : players)
        anyHuman = anyHuman || p.HasFlag(TMapPlayer::CanBeHuman);
      if (!anyHuman)
        for (TMapPlayer& p : players)
          if (p.HasFlag(TMapPlayer::CanBeComputer)) {
            p.flags |= TMapPlayer::CanBeHuman;
            break;
          }
    }
    if (m.GetTeams().teamsOn)
      RebuildTeamsAfterLeaving(m, o);
    UpdatePlayerMasks(m, o);
  }

  // Keeps team numbers without gaps and the team count below the number of players. It runs after
  // the leaver's owned count and playersPresent have dropped, so IsPresent is already false for
  // that player.
  static void RebuildTeamsAfterLeaving(TMap& m, int o) {
    TMapTeams& teams = Teams(m);
    // Teams switched off keep no count or teams: the teams page stores them so, and
    // would otherwise see a change on an OK that touched nothing.
    if (m.GetPlayerCount() == 2) {
      teams = TMapTeams();
      return;
    }
    const int t = teams.team[o];
    teams.team[o] = 0;
    bool teamStillUsed = false;
    for (int p = 0; p < MapPlayerCount; ++p)
      teamStillUsed = teamStillUsed || (IsPresent(m, p) && teams.team[p] == t);
    if (teamStillUsed) {
      // Example: teams 0, 0, 1, 2 and a player of team 0 leaves. Three players in three teams
      // would each stand alone, so the player of team 2 moves to team 0 and the count becomes 2.
      if (static_cast<int>(m.GetPlayerCount()) == teams.teamCount) {
        // The last team joins team 0. With no empty team it has one player; a file
        // may leave a team empty, and then every player of the last team must move,
        // or one would stay in a team beyond the count.
        for (int p = 0; p < MapPlayerCount; ++p)
          if (IsPresent(m, p) && teams.team[p] == teams.teamCount - 1)
            teams.team[p] = 0;
        --teams.teamCount;
      }
    } else if (teams.teamCount == 2) {
      // One of two teams has emptied, so everybody left would be on the same side; teams are
      // switched off instead.
      teams = TMapTeams();
      return;
    } else {
      // Closes the gap left by the empty team. With teams 0, 1, 2, 2 and the only player of team 1
      // gone, the rest become 0, 1, 1 and the count drops from 3 to 2.
      for (int p = 0; p < MapPlayerCount; ++p)
        if (IsPresent(m, p) && teams.team[p] > t)
          --teams.team[p];
      --teams.teamCount;
    }
    // An absent player's team means nothing, but a file may have given it one, and the
    // map is saved with every player's team within the count.
    for (int p = 0; p < MapPlayerCount; ++p)
      if (!IsPresent(m, p) && teams.team[p] >= teams.teamCount)
        teams.team[p] = 0;
  }

  // A hero's player mask never ends up without a player who is still there.
  static void UpdatePlayerMasks(TMap& m, int o) {
    // Stays -1 when nobody else is present; presentOthers is then 0, so the shift that uses this
    // value is not reached.
    int firstOther = -1;
    std::uint8_t presentOthers = 0;
    for (int p = 0; p < MapPlayerCount; ++p)
      if (p != o && IsPresent(m, p)) {
        presentOthers |= static_cast<std::uint8_t>(1u << p);
        if (firstOther < 0)
          firstOther = p;
      }
    const std::uint8_t own = static_cast<std::uint8_t>(1u << o);
    // Bits are only added. If player 2 leaves while 0 and 1 stay, mask 0b011 gains the leaver's
    // bit and becomes 0b111, while 0b100 names nobody who stays and gains the first other player,
    // giving 0b101.
    for (int h = 0; h < HeroCount; ++h) {
      std::uint8_t mask = m.GetHeroPrototype(h).GetPlayerMask();
      if (!(mask & own))
        mask |= own;
      else if (presentOthers && !(mask & presentOthers))
        mask |= static_cast<std::uint8_t>(1u << firstOther);
      // Writing only on a change avoids copying the prototype table when it is shared with another
      // map.
      if (mask != m.GetHeroPrototype(h).GetPlayerMask())
        m.MutableSpecs().heroPrototypes.Mutable()[h].SetPlayerMask(mask);
    }
  }

  // Identifiers ----------------------------------------------------------------------------
  static void IdentifierAdd(TMap& m, std::uint32_t id, const TObjectKey& key) {
    // Overwrites an existing entry, so identifiers must be unique before this call;
    // MakeIdentifierUnique sees to that in AddObject and PutHeroInTown.
    m.Impl().identifiers.Mutable()[id] = key;
  }

  static void IdentifierRemove(TMap& m, std::uint32_t id) {
    // Quests that name the leaving object go with it.
    for (int level = 0; level < (m.HasUnderground() ? 2 : 1); ++level)
      for (int i = Level(m, level).GetFirstObject(); i != 0; i = Level(m, level).GetNextObject(i)) {
        // The level is looked up anew at each step because ClearQuest may replace it with a
        // private copy. The slot number i stays valid in that copy, while pointers from the old
        // one are not reused.
        const auto* location = dynamic_cast<const TQuestLocation*>(Level(m, level).GetObject(i));
        const auto* quest = location ? dynamic_cast<const TLinkedQuest*>(location->GetQuest()) : nullptr;
        if (quest && quest->GetLinkedObjectId() == id)
          m.ClearQuest({level == 1, i});
      }
    m.Impl().identifiers.Mutable().erase(id);
  }

  // 0 means "none" to generator and quest links: an object may not keep it.
  static void MakeIdentifierUnique(const TMap& m, TLinkableObject& object) {
    // Draws new identifiers until one is neither 0 nor in the index. It changes the object, so it
    // has to run before Register stores the identifier.
    while (object.GetIdentifier() == 0 || m.m_impl->identifiers->count(object.GetIdentifier()))
      object.SetIdentifier(TakeObjectIdentifier());
  }

  // Registration ----------------------------------------------------------------------------
  static void AsHero(TMap& m, int owner, int delta) {
    // Presence is added before the hero counts and removed after them, so the player counts as
    // present the whole time its numbers change.
    if (delta > 0)
      PlayableAdd(m, owner);
    Stats(m).heroCount += delta;
    if (IsPlayer(owner))
      PStats(m, owner).heroes += delta;
    if (delta < 0)
      PlayableRemove(m, owner);
  }

  // A placeholder without a valid hero id counts as open for its owner. One with an id takes that
  // hero out of use for the whole map, and its class counts towards the owner's town types.
  static void PlaceholderId(TMap& m, int owner, int heroId, int delta) {
    if (!IsValidHeroId(heroId)) {
      if (IsPlayer(owner))
        PStats(m, owner).openPlaceholders += delta;
      return;
    }
    Stats(m).usedHeroes.set(heroId, delta > 0);
    if (IsPlayer(owner)) {
      TMapPlayerStatistics& ps = PStats(m, owner);
      if (delta > 0)
        ps.placeholderIds.Mutable().insert(heroId);
      else
        ps.placeholderIds.Mutable().erase(heroId);
      CountTownType(ps.heroesByTownType, HeroTownType(m, heroId), delta);
    }
  }

  // Books the hero id: where the hero is, that it is in use, and whose it is. For a hero inside a
  // town the key is the town's. Removal must be given the id that was added, so call it before
  // changing the hero.
  static void IdentifiedHeroId(TMap& m, int owner, int heroId, const TObjectKey& key, int delta) {
    if (!IsValidHeroId(heroId))
      return;
    TMapStatistics& stats = Stats(m);
    if (delta > 0)
      stats.heroIndex.Mutable()[heroId] = key;
    else
      stats.heroIndex.Mutable().erase(heroId);
    stats.usedHeroes.set(heroId, delta > 0);
    if (IsPlayer(owner)) {
      TMapPlayerStatistics& ps = PStats(m, owner);
      if (delta > 0)
        ps.heroIds.Mutable().insert(heroId);
      else
        ps.heroIds.Mutable().erase(heroId);
      CountTownType(ps.heroesByTownType, HeroTownType(m, heroId), delta);
    }
  }

  // GetInstanceCounter gives a negative index for classes whose number is not tracked; these are
  // skipped.
  static void Counter(TMap& m, int objectClass, int delta) {
    const int k = GetInstanceCounter(objectClass);
    if (k >= 0)
      Stats(m).instanceCounts[k] += delta;
  }

  // Adds (delta 1) or removes (delta -1) the object from every count. Identity covers
  // the identifier index; owner changes leave it alone.
  static void Register(TMap& m, const TObjectKey& key, const TGameObject& object, int delta, bool identity) {
    // The order of the branches matters. Heroes and towns are linkable too, so they must be caught
    // before the general linkable branch, which would only count them by class.
    const unsigned kinds = GetObjectKinds(object);
    if (const auto* placeholder = AsKind<THeroPlaceholder>(object, HeroPlaceholderKind)) {
      const int owner = placeholder->GetOwner();
      if (delta > 0) {
        AsHero(m, owner, delta);
        PlaceholderId(m, owner, placeholder->GetHeroId(), delta);
      } else {
        PlaceholderId(m, owner, placeholder->GetHeroId(), delta);
        AsHero(m, owner, delta);
      }
    } else if (const auto* hero = AsKind<THero>(object, HeroKind)) {
      const int owner = hero->GetOwner();
      const auto* identified = AsKind<TIdentifiedHero>(object, IdentifiedHeroKind);
      if (delta > 0) {
        // An owner change passes identity as false. Dropping the identifier would call
        // IdentifierRemove and clear the quests that name the hero, although it stays on the map.
        if (identity)
          IdentifierAdd(m, hero->GetIdentifier(), key);
        AsHero(m, owner, delta);
        if (identified)
          IdentifiedHeroId(m, owner, identified->GetHeroId(), key, delta);
        else if (IsPlayer(owner))
          ++PStats(m, owner).randomHeroes;
      } else {
        if (identified)
          IdentifiedHeroId(m, owner, identified->GetHeroId(), key, delta);
        else if (IsPlayer(owner))
          --PStats(m, owner).randomHeroes;
        AsHero(m, owner, delta);
        if (identity)
          IdentifierRemove(m, hero->GetIdentifier());
      }
    } else if (const auto* town = AsKind<TTown>(object, TownKind)) {
      const int owner = town->GetOwner();
      if (delta > 0) {
        if (identity)
          IdentifierAdd(m, town->GetIdentifier(), key);
        PlayableAdd(m, owner);
        TownCounts(m, *town, key, delta);
        // The held hero is registered under the town's key, as it has no slot of its own.
        // FindLinkableObject and NamesHero rely on this.
        if (town->GetHeldHero())
          Register(m, key, *town->GetHeldHero(), delta, identity);
      } else {
        // Removal runs in reverse: the hero first, then the town's counts, and the owner's
        // presence last. The hero's own removal cannot end the presence, because the town still
        // counts for its owner if both have the same one.
        if (town->GetHeldHero())
          Register(m, key, *town->GetHeldHero(), delta, identity);
        TownCounts(m, *town, key, delta);
        PlayableRemove(m, owner);
        if (identity)
          IdentifierRemove(m, town->GetIdentifier());
      }
    } else if (kinds & HolyGrailKind) {
      Counter(m, object.GetObjectClass(), delta);
      // A flag and not a count, since AddObject refuses a second one.
      Stats(m).grailPlaced = delta > 0;
    } else if (kinds & RandomlyAlignedGeneratorKind) {
      // These generators get no entry in the identifier index; they point to a town by its
      // identifier.
      Counter(m, object.GetObjectClass(), delta);
    } else if (const auto* linkable = AsKind<TLinkableObject>(object, LinkableKind)) {
      if (delta > 0 && identity)
        IdentifierAdd(m, linkable->GetIdentifier(), key);
      Counter(m, object.GetObjectClass(), delta);
      if (delta < 0 && identity)
        IdentifierRemove(m, linkable->GetIdentifier());
    } else {
      Counter(m, object.GetObjectClass(), delta);
    }
  }

  // Every town counts for the map, but only a player's town enters the per-player set. Class 77
  // towns have no fixed type, so they are counted apart and not by type.
  static void TownCounts(TMap& m, const TTown& town, const TObjectKey& key, int delta) {
    Stats(m).townCount += delta;
    const int owner = town.GetOwner();
    if (!IsPlayer(owner))
      return;
    TMapPlayerStatistics& ps = PStats(m, owner);
    if (delta > 0)
      ps.towns.insert(key);
    else
      ps.towns.erase(key);
    if (town.GetObjectClass() == 77)
      ps.randomTowns += delta;
    else
      CountTownType(ps.townsByType, town.GetTownType(), delta);
  }

  // Before a town leaves the map: random dwellings lose their link to a random town,
  // and any main town choice of it goes.
  static void ForgetTown(TMap& m, const TObjectKey& key, const TTown& town) {
    // Only class 77 towns can be the target of a kept link, so the walk over all objects is
    // skipped for other towns. It must run while the town is still there, since its identifier is
    // compared.
    if (town.GetObjectClass() == 77) {
      for (int level = 0; level < (m.HasUnderground() ? 2 : 1); ++level)
        for (int i = Level(m, level).GetFirstObject(); i != 0; i = Level(m, level).GetNextObject(i)) {
          // The const pointer is tested first and the mutable one fetched only on a match, so a
          // level without such a link is not copied.
          const auto* g = dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(Level(m, level).GetObject(i));
          if (g && g->GetLinkedTown() == town.GetIdentifier())
            dynamic_cast<TAbstractRandomlyAlignedGenerator*>(MutableLevel(m, level == 1).GetMutableObject(i))
                ->SetLinkedTown(0);
        }
    }
    // Not only the owner's: a town that changed hands stays its old owner's choice, and
    // the key would otherwise name whatever takes the slot next.
    for (int p = 0; p < MapPlayerCount; ++p) {
      const TMapPlayer& player = m.GetPlayers()[p];
      if (player.HasFlag(TMapPlayer::HasMainTown) && player.mainTown == key)
        Players(m)[p].ClearMainTown();
    }
  }

  // Heroes ---------------------------------------------------------------------------------
  static bool IsHeroAvailable(const TMap& m, int heroId) {
    // A set bit in allowedHeroes makes the hero unavailable, despite the name: the map constructor
    // sets it for heroes that are withheld by default or missing from the format. A hero already
    // on the map or named by a placeholder is unavailable too.
    return IsValidHeroId(heroId) && m.GetHeroPrototype(heroId).ExistsInFormat(m.GetFormat()) &&
           !m.GetStatistics().usedHeroes[heroId] && !m.GetAllowedHeroes()[heroId];
  }

  // Picks a random available hero of the class, or returns -1 when none is left or the class is
  // invalid. It reserves nothing; the id counts as used only after Register.
  static int ChooseHero(const TMap& m, int heroClass) {
    if (!IsValidHeroClass(heroClass))
      return -1;
    // The first round takes only heroes whose prototype is not withheld; withheld ones are
    // considered only if that round finds nobody.
    for (int withheld = 0; withheld < 2; ++withheld) {
      std::vector<int> candidates;
      for (int id : HeroClassInfos[heroClass].heroIds)
        if (IsHeroAvailable(m, id) && (m.GetHeroPrototype(id).GetWithheld() != 0) == (withheld != 0))
          candidates.push_back(id);
      if (!candidates.empty())
        return candidates[Rand() % candidates.size()];
    }
    return -1;
  }

  static bool PlayerIsFullOfHeroes(const TMap& m, int owner) {
    if (!IsPlayer(owner))
      return false;
    // The main town option brings a hero of its own when the flag is set, so such a player is full
    // with one hero fewer on the map.
    const unsigned mainTownHero = m.GetPlayers()[owner].HasFlag(TMapPlayer::MainTownOption) ? 1 : 0;
    return m.PlayerStatistics(owner).heroes + mainTownHero >= MaxHeroesPerPlayer;
  }

  // Placement ----------------------------------------------------------------------------------
  // A class-87 object needs water on at least one of these tiles around its anchor.
  static constexpr TOffset YardWaterOffsets[12] = {{1, 1},   {1, 0},   {1, -1}, {0, 1},  {0, -1}, {-1, 1},
                                                   {-1, -1}, {-2, 1}, {-2, -1}, {-3, 1}, {-3, 0}, {-3, -1}};

  // The offsets ring the three tiles from the anchor to two columns left of it. One water tile is
  // enough, and tiles beyond the map edge are skipped, so an anchor near the border is no error.
  static bool WaterNear(const TMapLevel& level, int x, int y) {
    for (const TOffset& o : YardWaterOffsets)
      if (level.IsOnLevel(x + o.dx, y + o.dy) &&
          level.GetTile(x + o.dx, y + o.dy).GetTerrain() == WaterTerrain)
        return true;
    return false;
  }

  // Tells whether the type can stand with its anchor at (x, y). The footprint grows left and up
  // from there, so cell (dx, dy) lies on tile (x - dx, y - dy). It looks at terrain, trigger and
  // blocking tiles and drawing depth, but not at formats or limits.
  static bool Occupancy(const TMapLevel& level, const TObjectType& type, int x, int y) {
    const TDepthKeys keys = ComputeDepthKeys(type);
    std::set<int> below, above;
    for (int dx = 0; dx < type.GetWidth(); ++dx)
      for (int dy = 0; dy < type.GetHeight(); ++dy) {
        const int tx = x - dx, ty = y - dy;
        if (!level.IsOnLevel(tx, ty)) {
          // Parts of the bounding block may hang over the edge as long as the object covers
          // nothing there.
          if (type.IsCoveredAt(dx, dy))
            return false;
          continue;
        }
        if (!type.IsCoveredAt(dx, dy))
          continue;
        const TMapTile& tile = level.GetTile(tx, ty);
        const unsigned k = keys[dx][dy];
        // From the first occupant with a higher key on, each later one in the list also counts as
        // above, whatever its own key. An occupant with an equal key before that point goes in
        // neither set.
        bool reachedAbove = false;
        for (std::size_t i = 0; i < tile.GetObjectCount(); ++i) {
          const TOccupant& o = tile.GetOccupant(i);
          if (o.key > k)
            reachedAbove = true;
          if (reachedAbove)
            above.insert(o.slot);
          else if (o.key < k)
            below.insert(o.slot);
        }
        const bool blocking = !type.IsPassableAt(dx, dy);
        // Passable cells may lie on any terrain unless the type is an overlay, for which each
        // covered cell must fit.
        if ((blocking || type.IsOverlay()) && !type.AllowsTerrain(tile.GetTerrain()))
          return false;
        if (blocking && tile.GetObjectCount() > 0) {
          const bool trigger = type.IsTriggerAt(dx, dy);
          for (std::size_t i = 0; i < tile.GetObjectCount(); ++i) {
            const int slot = tile.GetOccupant(i).slot;
            int ox, oy;
            level.GetObjectPosition(slot, ox, oy);
            const TObjectType& other = level.GetObject(slot)->GetObjectType();
            // Turns the tile into a cell of the other object: with its anchor at (10, 10), tile
            // (9, 10) is its cell (1, 0).
            const int odx = ox - tx, ody = oy - ty;
            if (odx < 0 || odx >= TypeBlockWidth || ody < 0 || ody >= TypeBlockHeight)
              continue;
            // Two plain blocking cells may overlap. Refused are a blocking cell on another
            // object's trigger, and this object's trigger on another's blocking cell, as either
            // would cover a trigger.
            if (!trigger ? other.IsTriggerAt(odx, ody) : !other.IsPassableAt(odx, ody))
              return false;
          }
        }
      }
    // An object drawn below this one on one tile and above it on another has no consistent drawing
    // order, so the place is refused.
    for (int slot : below)
      if (above.count(slot))
        return false;
    if (type.GetObjectClass() == 87 && !WaterNear(level, x, y))
      return false;
    return true;
  }

  // Runs the checks that apply to objects of each kind and then inserts the object. All failures
  // are thrown before the level is made mutable, so a refused object leaves the map unchanged. The
  // caller still has to call Register.
  static TPlacement PlaceCore(TMap& m, bool underground, TObjectPtr object, int x, int y) {
    const TObjectType& type = object->GetObjectType();
    const TMapLevel& level = Level(m, underground);
    if (!IsObjectOnLevel(level, type, x, y))
      throw TPlaceObjFailurePlacementNotOnMap();
    const int minimum = GetMinimumFormat(type);
    if (minimum > m.GetFormat())
      throw TPlaceObjFailureNotSupportedByReleaseVersion(minimum);
    // An object of a newer map (a paste) may hold data this format has no room for;
    // placed, it would make every save of the map fail.
    if (!object->DescribeFormatLoss(m.GetFormat()).empty()) {
      // Finds the format to name in the message. From format 0 it tries 1 and reports it if
      // nothing would be lost there; otherwise it reports 2 without testing it.
      int needed = m.GetFormat() + 1;
      while (needed < 2 && !object->DescribeFormatLoss(needed).empty())
        ++needed;
      throw TPlaceObjFailureNotSupportedByReleaseVersion(needed);
    }
    const int k = GetInstanceCounter(type.GetObjectClass());
    // The limit is inclusive: with a limit of 48, the 48th object is accepted and the 49th
    // refused. The failure names the first class of the group that shares the counter.
    if (k >= 0 && m.GetStatistics().instanceCounts[k] >= InstanceLimitTable()[k].limit)
      throw TPlaceObjFailureTooManyInstancesOfTypeOnMap(InstanceLimitTable()[k].classes[0],
                                                        static_cast<int>(InstanceLimitTable()[k].limit));
    if (!Occupancy(level, type, x, y))
      throw TPlaceObjFailureInvalidPlacement();
    TMapLevel& mutableLevel = MutableLevel(m, underground);
    const int index = mutableLevel.InsertObject(std::move(object), x, y);
    return {index, mutableLevel.GetObjectRect(index)};
  }

  // The map's limit is tested before the player's, so a full map is reported first. Owners who are
  // not players face only the map's limit.
  static void HeroChecks(const TMap& m, int owner) {
    if (m.GetHeroCount() >= MaxHeroesOnMap)
      throw TPlaceObjFailureTooManyHeroesOnMap();
    if (PlayerIsFullOfHeroes(m, owner))
      throw TPlaceObjFailureTooManyHeroesForPlayer();
  }

  // Removal --------------------------------------------------------------------------------------
  static TRect RemoveCore(TMap& m, bool underground, int index) {
    const TGameObject* object = Level(m, underground).GetObject(index);
    if (!object)
      return {};
    // The key is built before anything changes, as main town choices, identifiers and conditions
    // are all matched against it.
    const TObjectKey key{underground, index};
    if (const auto* town = dynamic_cast<const TTown*>(object))
      ForgetTown(m, key, *town);
    // ForgetTown may have made a private copy of the level, so the object is fetched again; the
    // earlier pointer could name the old copy.
    object = Level(m, underground).GetObject(index);
    Register(m, key, *object, -1, true);
    // Taken before the erase, because the slot has no rectangle afterwards.
    const TRect rect = Level(m, underground).GetObjectRect(index);
    MutableLevel(m, underground).EraseObject(index);
    // Must follow the erase: the conditions look their keys up on the map, and the object would
    // still be found before it.
    ValidateConditions(m);
    if (TClient* client = m.m_impl->client)
      client->OnObjectRemoved(underground, index);
    return rect;
  }

  // Conditions ------------------------------------------------------------------------------------
  static bool NamesTown(const TMap& m, const TObjectKey& key) {
    return dynamic_cast<const TTown*>(m.FindObject(key)) != nullptr;
  }
  // A key to a town also names a hero when the town holds one, because a held hero is known by the
  // town's key.
  static bool NamesHero(const TMap& m, const TObjectKey& key) {
    const TGameObject* object = m.FindObject(key);
    if (dynamic_cast<const TBasicHero*>(object))
      return true;
    const auto* town = dynamic_cast<const TTown*>(object);
    return town && town->GetHeldHero();
  }

  // Run starts from valid, and only the kinds that name an object can turn that to false. A map
  // without a condition therefore counts as valid, and kinds without a key, such as resources,
  // never fail.
  class _TVictoryConditionValidater : public TVictoryCondition::TVisitor {
  public:
    explicit _TVictoryConditionValidater(const TMap& m) : m_map(m) {}
    bool Run(const TVictoryCondition* c) {
      m_valid = true;
      if (c)
        c->Accept(*this);
      return std::exchange(m_valid, false);
    }
    void VisitTransportArtifact(const TVCTransportArtifact& c) override { m_valid = NamesTown(m_map, c.town); }
    void VisitFlagAllMines(const TVCFlagAllMines&) override {}
    void VisitFlagAllCreatureGenerators(const TVCFlagAllCreatureGenerators&) override {}
    void VisitDefeatMonster(const TVCDefeatMonster& c) override {
      m_valid = dynamic_cast<const TMonster*>(m_map.FindObject(c.monster)) != nullptr;
    }
    void VisitCaptureTown(const TVCCaptureTown& c) override { m_valid = NamesTown(m_map, c.town); }
    void VisitDefeatHero(const TVCDefeatHero& c) override { m_valid = NamesHero(m_map, c.hero); }
    void VisitBuildHolyGrailStruct(const TVCBuildHolyGrailStruct& c) override {
      // The null key stands for any town and names nothing that could leave the map.
      m_valid = c.town == TObjectKey() || NamesTown(m_map, c.town);
    }
    void VisitUpgradeTown(const TVCUpgradeTown& c) override { m_valid = NamesTown(m_map, c.town); }
    void VisitAccumulateResource(const TVCAccumulateResource&) override {}
    void VisitAccumulateCreature(const TVCAccumulateCreature&) override {}
    void VisitAquireArtifact(const TVCAquireArtifact&) override {}

  private:
    const TMap& m_map;
    bool m_valid = false;
  };

  class _TLossConditionValidater : public TLossCondition::TVisitor {
  public:
    explicit _TLossConditionValidater(const TMap& m) : m_map(m) {}
    bool Run(const TLossCondition* c) {
      m_valid = true;
      if (c)
        c->Accept(*this);
      return std::exchange(m_valid, false);
    }
    void VisitTimeExpires(const TLCTimeExpires&) override {}
    void VisitLoseHero(const TLCLoseHero& c) override { m_valid = NamesHero(m_map, c.hero); }
    void VisitLoseTown(const TLCLoseTown& c) override { m_valid = NamesTown(m_map, c.town); }

  private:
    const TMap& m_map;
    bool m_valid = false;
  };

  // Drops a condition whose object is gone. Valid ones are not written back, so shared specs are
  // not copied for nothing. Call it after each change that can take a town, hero or monster off
  // the map.
  static void ValidateConditions(TMap& m) {
    _TLossConditionValidater loss(m);
    if (!loss.Run(m.GetLossCondition()))
      m.SetLossCondition(nullptr);
    _TVictoryConditionValidater victory(m);
    if (!victory.Run(m.GetVictoryCondition()))
      m.SetVictoryCondition(nullptr);
  }

  template <class T>
  static T* MutableAs(TMap& m, bool underground, int index) {
    // Checks level and type through const access first, so a wrong index or kind returns null
    // without copying a shared level. The pointer belongs to the current copy of the level and
    // should not be kept.
    if (!HasLevel(m, underground))
      return nullptr;
    if (!dynamic_cast<const T*>(Level(m, underground).GetObject(index)))
      return nullptr;
    return dynamic_cast<T*>(MutableLevel(m, underground).GetMutableObject(index));
  }
};

// Construction -----------------------------------------------------------------------------------

TGameMap::TGameMap(TClient* client, int format, int sizeIndex, bool hasUnderground) {
  // Everything is built in a local block and moved into the map at the end.
  _TImplData data;
  data.client = client;
  data.format = format;
  data.sizeIndex = sizeIndex;
  data.hasUnderground = hasUnderground;
  data.specs = TCowPtr<TMapSpecs>::Make();
  data.statistics = TCowPtr<TMapStatistics>::Make();
  for (auto& ps : data.playerStatistics)
    ps = TCowPtr<TMapPlayerStatistics>::Make();
  data.identifiers = TCowPtr<std::map<std::uint32_t, TObjectKey>>::Make();
  const auto level = TCowPtr<TMapLevel>::Make(sizeIndex);
  // Both levels start as handles to the same empty block; the first write to either one gives it
  // its own copy.
  data.levels.assign(hasUnderground ? 2 : 1, level);
  TAllowedHeroes& heroes = data.specs.Mutable().allowedHeroes;
  for (int h = 0; h < HeroCount; ++h) {
    const THeroTraits& r = HeroTraits[h];
    const unsigned char exists = format == 0 ? r.existsInFormat0 : r.existsInFormat1;
    // A set bit blocks the hero. Format 0 has its own column for the heroes it knows, while all
    // later formats use the column of format 1.
    heroes.set(h, r.withheldByDefault != 0 || exists == 0);
  }
  m_impl = TCowPtr<_TImplData>::Make(std::move(data));
}

TGameMap::~TGameMap() = default;

// Queries ----------------------------------------------------------------------------------------

const TGameObject* TGameMap::FindObject(bool underground, int index) const {
  if (!_TImpl::HasLevel(*this, underground))
    return nullptr;
  return _TImpl::Level(*this, underground).GetObject(index);
}

bool TGameMap::GetObjectPosition(bool underground, int index, int& x, int& y) const {
  return _TImpl::HasLevel(*this, underground) &&
         _TImpl::Level(*this, underground).GetObjectPosition(index, x, y);
}

// Returns the null key for an unknown identifier. For a hero inside a town the result is the key
// of the town.
TObjectKey TGameMap::FindObjectByIdentifier(std::uint32_t identifier) const {
  const auto& index = *m_impl->identifiers;
  const auto found = index.find(identifier);
  return found == index.end() ? TObjectKey() : found->second;
}

const TLinkableObject* TGameMap::FindLinkableObject(std::uint32_t identifier) const {
  const TObjectKey key = FindObjectByIdentifier(identifier);
  const auto* object = dynamic_cast<const TLinkableObject*>(FindObject(key));
  if (object && object->GetIdentifier() != identifier) {
    // The hero standing in a town is indexed under the town's key.
    const auto* held = dynamic_cast<const TLinkableObject*>(object->GetHeldObject());
    return held && held->GetIdentifier() == identifier ? held : nullptr;
  }
  return object;
}

unsigned TGameMap::GetObeliskCount() const { return GetInstanceCount(57); }

unsigned TGameMap::GetInstanceCount(int objectClass) const {
  // Classes without a counter report 0 even if such objects are on the map, since their number is
  // not tracked.
  const int k = GetInstanceCounter(objectClass);
  return k >= 0 ? m_impl->statistics->instanceCounts[k] : 0;
}

std::uint8_t TGameMap::GetPlayersThatCanTakeHero() const {
  // Bit p stands for player p: if only players 0 and 2 have room, the result is 0b101.
  std::uint8_t result = 0;
  for (int p = 0; p < MapPlayerCount; ++p)
    if (!_TImpl::PlayerIsFullOfHeroes(*this, p))
      result |= static_cast<std::uint8_t>(1u << p);
  return result;
}

// Works out which town types a player can have. Towns decide if there are any, otherwise the
// classes of the heroes. One random town or, without towns, one random hero makes the answer open,
// and then all bits and any are set. A player with one town of type 2 gets just bit 2.
TGameMap::TTownTypes TGameMap::GetPlayerTownTypes(int player) const {
  const TMapPlayerStatistics& ps = PlayerStatistics(player);
  const int n = GetFormat() == 0 ? 8 : 9;
  TTownTypes result;
  const auto fromCounts = [&](const std::array<unsigned, TownTypeCount>& counts) {
    for (int t = 0; t < n; ++t)
      if (counts[t] > 0)
        result.types.set(t);
  };
  if (!ps.towns.empty()) {
    if (ps.randomTowns == 0)
      fromCounts(ps.townsByType);
  } else if (ps.randomHeroes == 0) {
    fromCounts(ps.heroesByTownType);
  }
  if (result.types.none()) {
    result.types.set();
    result.any = true;
  }
  return result;
}

// Map specs ------------------------------------------------------------------------------------

void TGameMap::SetName(const std::string& name) { MutableSpecs().name = name; }
void TGameMap::SetDescription(const std::string& description) { MutableSpecs().description = description; }
void TGameMap::SetDifficulty(int difficulty) { MutableSpecs().difficulty = difficulty; }
void TGameMap::SetHeroLevelLimit(int limit) { MutableSpecs().heroLevelLimit = limit; }
void TGameMap::SetPlayers(const TMapPlayers& players) {
  // The copy is made before the specs are touched, so a failed allocation leaves the map as it
  // was. The setters below follow the same order.
  auto block = TCowPtr<TMapPlayers>::Make(players);
  MutableSpecs().players = std::move(block);
}
void TGameMap::SetTeams(const TMapTeams& teams) {
  auto block = TCowPtr<TMapTeams>::Make(teams);
  MutableSpecs().teams = std::move(block);
}
void TGameMap::SetRumors(const std::vector<TRumor>& rumors) {
  auto block = TCowPtr<std::vector<TRumor>>::Make(rumors);
  MutableSpecs().rumors = std::move(block);
}
void TGameMap::SetTimedEvents(const std::vector<TTimedEvent>& events) {
  auto block = TCowPtr<std::vector<TTimedEvent>>::Make(events);
  MutableSpecs().timedEvents = std::move(block);
}
// Takes ownership; null removes the condition. The key inside is not checked here but at the next
// ValidateConditions.
void TGameMap::SetVictoryCondition(std::unique_ptr<TVictoryCondition> condition) {
  auto holder = TCowPtr<std::unique_ptr<const TVictoryCondition>>::Make(std::move(condition));
  MutableSpecs().victoryCondition = std::move(holder);
}
void TGameMap::SetLossCondition(std::unique_ptr<TLossCondition> condition) {
  auto holder = TCowPtr<std::unique_ptr<const TLossCondition>>::Make(std::move(condition));
  MutableSpecs().lossCondition = std::move(holder);
}
void TGameMap::SetAllowedHeroes(const TAllowedHeroes& heroes) { MutableSpecs().allowedHeroes = heroes; }
void TGameMap::SetAllowedArtifacts(const TAllowedArtifacts& artifacts) {
  MutableSpecs().allowedArtifacts = artifacts;
}
void TGameMap::SetAllowedSpells(const TAllowedSpells& spells) { MutableSpecs().allowedSpells = spells; }
void TGameMap::SetAllowedSecondarySkills(const TAllowedSkills& skills) {
  MutableSpecs().allowedSkills = skills;
}

void TGameMap::SetHeroPrototype(int heroId, const THeroPrototype& prototype) {
  // An equal prototype returns early so that the shared table is not copied. Otherwise only the
  // body is taken over from the argument.
  if (GetHeroPrototype(heroId) == prototype)
    return;
  MutableSpecs().heroPrototypes.Mutable().at(heroId).SetBody(prototype.GetBody());
}

// Creation ------------------------------------------------------------------------------------------

std::set<int> TGameMap::GetAvailableHeroes(int heroClass) const {
  std::set<int> result;
  if (!IsValidHeroClass(heroClass))
    return result;
  for (int id : HeroClassInfos[heroClass].heroIds)
    if (_TImpl::IsHeroAvailable(*this, id))
      result.insert(id);
  return result;
}

// Makes a new object with default data after checking limits, and throws the failure that tells
// the user why not. The map is const here, so nothing is counted or reserved: two objects made
// before either is placed may carry the same hero or identifier, and AddObject settles that.
TGameMap::TObjectPtr TGameMap::CreateObject(const TObjectType& type, int owner) const {
  const int minimum = GetMinimumFormat(type);
  if (minimum > GetFormat())
    throw TCreateObjFailureNotSupportedByReleaseVersion(minimum);
  const int k = GetInstanceCounter(type.GetObjectClass());
  if (k >= 0 && GetStatistics().instanceCounts[k] >= InstanceLimitTable()[k].limit)
    throw TCreateObjFailureTooManyInstancesOfTypeOnMap(InstanceLimitTable()[k].classes[0],
                                                       static_cast<int>(InstanceLimitTable()[k].limit));
  const auto heroChecks = [&] {
    if (GetHeroCount() >= MaxHeroesOnMap)
      throw TCreateObjFailureTooManyHeroesOnMap();
    // Only heroes and placeholders need an owner. A prison does not use this check and is made
    // with owner -1.
    if (owner == -1)
      throw TCreateObjFailureNoOwnerForHero();
    if (_TImpl::PlayerIsFullOfHeroes(*this, owner))
      throw TCreateObjFailureTooManyHeroesForPlayer();
  };
  const auto makeUnique = [&](TObjectPtr object) {
    // Objects without an identifier pass through unchanged.
    if (auto* linkable = dynamic_cast<TLinkableObject*>(object.get()))
      _TImpl::MakeIdentifierUnique(*this, *linkable);
    return object;
  };
  switch (type.GetObjectClass()) {
    case 77:
    case 98:
      if (GetTownCount() >= MaxTownsOnMap)
        throw TCreateObjFailureTooManyTownsOnMap();
      return NewObject(type, owner, -1);
    case 34: {
      heroChecks();
      // The subclass of a class 34 object is its hero class, so the hero must come from that class
      // alone.
      const int heroId = _TImpl::ChooseHero(*this, type.GetObjectSubclass());
      if (heroId < 0)
        throw TCreateObjFailureNoAvailableHeroesInClass();
      return makeUnique(NewObject(type, owner, heroId));
    }
    case 70:
      heroChecks();
      return makeUnique(NewObject(type, owner, -1));
    case 214:
      heroChecks();
      return NewObject(type, owner, -1);
    case 62: {
      if (GetHeroCount() >= MaxHeroesOnMap)
        throw TCreateObjFailureTooManyHeroesOnMap();
      int heroId = -1;
      // A prison may hold a hero of any class, so the classes are tried in order until one still
      // has an available hero.
      for (int c = 0; c < HeroClassCount && heroId < 0; ++c)
        heroId = _TImpl::ChooseHero(*this, c);
      if (heroId < 0)
        throw TCreateObjFailureTooManyHeroesOnMap();
      return NewObject(type, -1, heroId);
    }
    case 36:
      if (IsHolyGrailPlaced())
        throw TCreateObjFailureHolyGrailAlreadyPlaced();
      return NewObject(type, owner, -1);
    default:
      return NewObject(type, owner, -1);
  }
}

// The quiet counterpart of CreateObject for enabling commands: it applies the same limits but
// returns false instead of throwing. A limit changed in one must be changed in the other.
bool TGameMap::CanCreateObject(const TObjectType& type, int owner) const {
  if (GetMinimumFormat(type) > GetFormat())
    return false;
  const int k = GetInstanceCounter(type.GetObjectClass());
  if (k >= 0 && GetStatistics().instanceCounts[k] >= InstanceLimitTable()[k].limit)
    return false;
  const bool heroRoom = owner != -1 && GetHeroCount() < MaxHeroesOnMap &&
                        !_TImpl::PlayerIsFullOfHeroes(*this, owner);
  switch (type.GetObjectClass()) {
    case 34: return heroRoom && !GetAvailableHeroes(type.GetObjectSubclass()).empty();
    case 36: return !IsHolyGrailPlaced();
    case 62: return GetHeroCount() < MaxHeroesOnMap;
    case 70: case 214: return heroRoom;
    case 77: case 98: return GetTownCount() < MaxTownsOnMap;
    default: return true;
  }
}

// Reads what WriteObject wrote: first the type, which selects the factory method, then the
// object's data. The result is not on the map and still has to go through AddObject.
TGameMap::TObjectPtr TGameMap::ReadObject(TRawIStream& in, int formatCode) const {
  TObjectType type;
  ReadObjectType(in, type);
  return ReadObjectOfType(type, in, formatCode);
}

void TGameMap::WriteObject(TRawOStream& out, const TGameObject& object) const {
  WriteObjectType(out, object.GetObjectType());
  // The clipboard record always has the newest layout: its reader takes code 28.
  object.WriteToStream(out, MapFormatCount - 1);
}

// Tests only tiles, terrain and depth, so AddObject may still refuse for a limit or the format.
bool TGameMap::CanPlaceObject(bool underground, const TGameObject& object, int x, int y) const {
  return _TImpl::HasLevel(*this, underground) &&
         _TImpl::Occupancy(_TImpl::Level(*this, underground), object.GetObjectType(), x, y);
}

// Placement ----------------------------------------------------------------------------------------

TPlacement TGameMap::AddObject(bool underground, TObjectPtr object, int x, int y) {
  // Null is reported as a failed allocation, as in Checked.
  if (!object)
    throw TAllocationFailure();
  if (!_TImpl::HasLevel(*this, underground))
    throw TPlaceObjFailurePlacementNotOnMap();
  const TObjectType& type = object->GetObjectType();
  const int n = GetSize();
  if (auto* placeholder = dynamic_cast<THeroPlaceholder*>(object.get())) {
    // A placeholder whose hero is taken here becomes an open one instead of being refused.
    if (placeholder->GetHeroId() != -1 && !_TImpl::IsHeroAvailable(*this, placeholder->GetHeroId()))
      placeholder->SetHeroId(-1);
    _TImpl::HeroChecks(*this, placeholder->GetOwner());
  } else if (auto* randomHero = dynamic_cast<TRandomHero*>(object.get())) {
    _TImpl::MakeIdentifierUnique(*this, *randomHero);
    _TImpl::HeroChecks(*this, randomHero->GetOwner());
  } else if (auto* hero = dynamic_cast<TIdentifiedHero*>(object.get())) {
    // A pasted hero is often already in use, for instance by the one it was copied from. It gets
    // another hero of the same class; a prison may fall back on any class, while others fail when
    // the class is used up.
    if (!_TImpl::IsHeroAvailable(*this, hero->GetHeroId())) {
      const bool prison = dynamic_cast<TPrison*>(hero) != nullptr;
      int heroId = -1;
      if (IsValidHeroId(hero->GetHeroId()))
        heroId = _TImpl::ChooseHero(*this, GetHeroPrototype(hero->GetHeroId()).GetHeroClass());
      for (int c = 0; prison && c < HeroClassCount && heroId < 0; ++c)
        heroId = _TImpl::ChooseHero(*this, c);
      if (heroId < 0)
        throw TPlaceObjFailureNoAvailableHeroesInClass();
      hero->SetHeroIdValue(heroId);
    }
    _TImpl::MakeIdentifierUnique(*this, *hero);
    _TImpl::HeroChecks(*this, hero->GetOwner());
  } else if (auto* town = dynamic_cast<TTown*>(object.get())) {
    if (GetTownCount() >= MaxTownsOnMap)
      throw TPlaceObjFailureTooManyTownsOnMap();
    // The held hero counts as a hero of the town's owner, so the hero limits can refuse the whole
    // town.
    if (THero* held = town->GetHeldHero()) {
      _TImpl::HeroChecks(*this, town->GetOwner());
      auto* identified = dynamic_cast<TIdentifiedHero*>(held);
      if (identified && !_TImpl::IsHeroAvailable(*this, identified->GetHeroId())) {
        int heroId = -1;
        if (IsValidHeroId(identified->GetHeroId()))
          heroId = _TImpl::ChooseHero(*this, GetHeroPrototype(identified->GetHeroId()).GetHeroClass());
        // Unlike a hero on the map, a held hero without a replacement is simply left out, and the
        // town is placed without it.
        if (heroId < 0)
          town->SetHeldHero(nullptr);
        else
          identified->SetHeroIdValue(heroId);
      }
      if (THero* stillHeld = town->GetHeldHero())
        _TImpl::MakeIdentifierUnique(*this, *stillHeld);
    }
    _TImpl::MakeIdentifierUnique(*this, *town);
  } else if (dynamic_cast<THolyGrail*>(object.get())) {
    if (IsHolyGrailPlaced())
      throw TPlaceObjFailureHolyGrailAlreadyPlaced();
    // Keeps nine tiles free on each side: on a map of size 36, x and y may run from 9 to 26.
    if (x < 9 || x > n - 10 || y < 9 || y > n - 10)
      throw TPlaceObjFailureHolyGrailTooCloseToEdge();
  } else if (auto* generator = dynamic_cast<TAbstractRandomlyAlignedGenerator*>(object.get())) {
    if (generator->GetLinkedTown() != 0) {
      const TGameObject* linked = FindLinkableObject(generator->GetLinkedTown());
      // A link is kept only if it leads to a class 77 town on this map. An identifier from another
      // map may be unknown here or belong to something else, and is then set to 0.
      if (!dynamic_cast<const TTown*>(linked) || linked->GetObjectClass() != 77)
        generator->SetLinkedTown(0);
    }
  } else if (auto* linkable = dynamic_cast<TLinkableObject*>(object.get())) {
    _TImpl::MakeIdentifierUnique(*this, *linkable);
  } else if (auto* location = dynamic_cast<TQuestLocation*>(object.get())) {
    const TQuest* quest = location->GetQuest();
    if (const auto* defeatHero = dynamic_cast<const TQuestDefeatHero*>(quest)) {
      // A quest to defeat a hero is cleared if its identifier names no hero here, which includes
      // heroes inside towns. Monsters are treated the same way below.
      if (!dynamic_cast<const THero*>(FindLinkableObject(defeatHero->GetLinkedObjectId())))
        location->ClearQuest();
    } else if (const auto* defeatMonster = dynamic_cast<const TQuestDefeatMonster*>(quest)) {
      if (!dynamic_cast<const TMonster*>(FindLinkableObject(defeatMonster->GetLinkedObjectId())))
        location->ClearQuest();
    }
  }
  (void)type;
  const TPlacement placement = _TImpl::PlaceCore(*this, underground, std::move(object), x, y);
  // The object was moved into the level, so it is read back from its slot for counting.
  _TImpl::Register(*this, {underground, placement.index},
                   *_TImpl::Level(*this, underground).GetObject(placement.index), 1, true);
  return placement;
}

TRect TGameMap::RemoveObject(bool underground, int index) {
  if (!FindObject(underground, index))
    return {};
  return _TImpl::RemoveCore(*this, underground, index);
}

// Puts the object in the level without checks, repairs or counts. Whoever uses it must register
// the object afterwards, as RegisterReadObject does, or the statistics and links will not know it.
int TGameMap::InsertObject(bool underground, TObjectPtr object, int x, int y) {
  return _TImpl::MutableLevel(*this, underground).InsertObject(std::move(object), x, y);
}

// Frees the slot only; counts, links and conditions stay as they are. RemoveObject is the call
// that keeps them in step.
void TGameMap::EraseObject(bool underground, int index) {
  _TImpl::MutableLevel(*this, underground).EraseObject(index);
}

// Begins a move. The object keeps its slot, counts and identifier, so quests and conditions that
// name it survive. It ends with DropObject or DiscardLiftedObject.
TRect TGameMap::LiftObject(bool underground, int index) {
  if (!FindObject(underground, index))
    return {};
  const TRect rect = _TImpl::Level(*this, underground).GetObjectRect(index);
  _TImpl::MutableLevel(*this, underground).LiftObject(index);
  return rect;
}

// Ends a move at the new place. All checks come before the change, so after a failure the object
// is still lifted and can be dropped elsewhere. Limits and format are not checked again, because
// the object never left the counts.
TRect TGameMap::DropObject(bool underground, int x, int y) {
  const TMapLevel& level = _TImpl::Level(*this, underground);
  const int index = level.GetLiftedObject();
  if (index == 0)
    return {};
  const TGameObject& object = *level.GetObject(index);
  const int n = GetSize();
  if (!IsObjectOnLevel(level, object.GetObjectType(), x, y))
    throw TPlaceObjFailurePlacementNotOnMap();
  // The same border as in AddObject: with size 36, 27 is the first coordinate refused.
  if (dynamic_cast<const THolyGrail*>(&object) && (x < 9 || y < 9 || x >= n - 9 || y >= n - 9))
    throw TPlaceObjFailureHolyGrailTooCloseToEdge();
  if (!_TImpl::Occupancy(level, object.GetObjectType(), x, y))
    throw TPlaceObjFailureInvalidPlacement();
  TMapLevel& mutableLevel = _TImpl::MutableLevel(*this, underground);
  mutableLevel.DropLiftedObject(x, y);
  return mutableLevel.GetObjectRect(index);
}

// Removes a lifted object for good, with the same steps in the same order as RemoveCore. It
// returns no rectangle, since the object stands nowhere.
void TGameMap::DiscardLiftedObject(bool underground) {
  const int index = _TImpl::Level(*this, underground).GetLiftedObject();
  if (index == 0)
    return;
  const TObjectKey key{underground, index};
  const TGameObject* object = _TImpl::Level(*this, underground).GetObject(index);
  if (const auto* town = dynamic_cast<const TTown*>(object))
    _TImpl::ForgetTown(*this, key, *town);
  _TImpl::Register(*this, key, *_TImpl::Level(*this, underground).GetObject(index), -1, true);
  _TImpl::MutableLevel(*this, underground).EraseObject(index);
  _TImpl::ValidateConditions(*this);
  if (TClient* client = m_impl->client)
    client->OnObjectRemoved(underground, index);
}

bool TGameMap::RemoveObjectsUnfitForTerrain(bool underground, int x, int y, int previousTerrain,
                                            TRect& rect) {
  rect = TRect();
  bool removed = false;
  const TMapLevel& level = _TImpl::Level(*this, underground);
  const int terrain = level.GetTile(x, y).GetTerrain();
  // The slots are copied first because each removal changes the tile's occupant list.
  std::vector<int> occupants;
  for (int i = 0; i < level.GetObjectCountAt(x, y); ++i)
    occupants.push_back(level.GetObjectAt(x, y, i));
  for (int slot : occupants) {
    const TGameObject* object = _TImpl::Level(*this, underground).GetObject(slot);
    if (!object)
      continue;
    const TObjectType& type = object->GetObjectType();
    int ox, oy;
    _TImpl::Level(*this, underground).GetObjectPosition(slot, ox, oy);
    const int dx = ox - x, dy = oy - y;
    // The same terrain rule as in Occupancy: an overlay stands on each tile it covers, other types
    // only on those they block.
    const bool stands = type.IsOverlay() ? type.IsCoveredAt(dx, dy) : !type.IsPassableAt(dx, dy);
    if (!type.AllowsTerrain(terrain) && stands) {
      rect = UnionRect(rect, RemoveObject(underground, slot));
      removed = true;
    }
  }
  // Only a tile that was water can have been the one a class 87 object depended on.
  if (previousTerrain == WaterTerrain) {
    // Class-87 objects in the occupant list of (tx, ty) that have lost the water
    // they need; with `anchoredThere`, only those whose anchor is that tile.
    auto removeDry = [&](int tx, int ty, bool anchoredThere) {
      const TMapLevel& current = _TImpl::Level(*this, underground);
      if (!current.IsOnLevel(tx, ty) || current.GetTile(tx, ty).GetTerrain() == WaterTerrain)
        return;
      std::vector<int> around;
      for (int i = 0; i < current.GetObjectCountAt(tx, ty); ++i)
        around.push_back(current.GetObjectAt(tx, ty, i));
      for (int slot : around) {
        const TMapLevel& now = _TImpl::Level(*this, underground);
        const TGameObject* object = now.GetObject(slot);
        int ox, oy;
        // The object may have gone in an earlier pass, so the slot is checked again each time.
        if (!object || object->GetObjectClass() != 87 || !now.GetObjectPosition(slot, ox, oy))
          continue;
        if (anchoredThere && (ox != tx || oy != ty))
          continue;
        if (!_TImpl::WaterNear(now, ox, oy)) {
          rect = UnionRect(rect, RemoveObject(underground, slot));
          removed = true;
        }
      }
    };
    for (const TOffset& o : NeighbourOffsets)
      removeDry(x + o.dx, y + o.dy, false);
    // The water tiles reach three columns left of the anchor, beyond the
    // neighbours of a narrow object's tiles: look for the anchors as well.
    for (const TOffset& o : _TImpl::YardWaterOffsets)
      removeDry(x - o.dx, y - o.dy, true);
  }
  return removed;
}

// Use this for data that no count depends on. Owners, hero ids and identifiers need the methods
// below, which keep the statistics right.
TGameObject* TGameMap::GetMutableObject(bool underground, int index) {
  if (!FindObject(underground, index))
    return nullptr;
  return _TImpl::MutableLevel(*this, underground).GetMutableObject(index);
}

// Object changes -------------------------------------------------------------------------------------

void TGameMap::SetPlaceholderHeroId(bool underground, int index, int heroId) {
  auto* placeholder = _TImpl::MutableAs<THeroPlaceholder>(*this, underground, index);
  if (!placeholder)
    return;
  const int owner = placeholder->GetOwner();
  // The old id must be taken out of the counts before it is overwritten. Only the id's entries
  // change, so the owner stays present and keeps its settings even if this is its sole object.
  _TImpl::PlaceholderId(*this, owner, placeholder->GetHeroId(), -1);
  placeholder->SetHeroId(IsValidHeroId(heroId) ? heroId : -1);
  _TImpl::PlaceholderId(*this, owner, placeholder->GetHeroId(), 1);
}

void TGameMap::ClearPlaceholderHeroId(bool underground, int index) {
  SetPlaceholderHeroId(underground, index, -1);
}

void TGameMap::SetPlaceholderOwner(bool underground, int index, int owner) {
  auto* placeholder = _TImpl::MutableAs<THeroPlaceholder>(*this, underground, index);
  if (!placeholder)
    return;
  const TObjectKey key{underground, index};
  // Takes the placeholder out under the old owner and adds it under the new one. If it was the old
  // owner's last object, that player leaves the map and loses its settings.
  _TImpl::Register(*this, key, *placeholder, -1, false);
  placeholder->SetOwner(owner);
  _TImpl::Register(*this, key, *placeholder, 1, false);
}

void TGameMap::SetHeroId(bool underground, int index, int heroId) {
  TIdentifiedHero* hero = _TImpl::MutableAs<TIdentifiedHero>(*this, underground, index);
  // With no hero in the slot itself, a town there is tried for the hero it holds.
  if (!hero)
    if (auto* town = _TImpl::MutableAs<TTown>(*this, underground, index))
      hero = dynamic_cast<TIdentifiedHero*>(town->GetHeldHero());
  if (!hero || !IsValidHeroId(heroId))
    return;
  const TObjectKey key{underground, index};
  // Frees the old id before the new one is booked under the same key. The caller must pass an id
  // that is not in use, since this is not checked here.
  _TImpl::IdentifiedHeroId(*this, hero->GetOwner(), hero->GetHeroId(), key, -1);
  hero->SetHeroIdValue(heroId);
  _TImpl::IdentifiedHeroId(*this, hero->GetOwner(), heroId, key, 1);
}

void TGameMap::SetHeroOwner(bool underground, int index, int owner) {
  auto* hero = _TImpl::MutableAs<THero>(*this, underground, index);
  if (!hero)
    return;
  const TObjectKey key{underground, index};
  // Identity is false, so the identifier stays indexed and quests to defeat this hero remain.
  _TImpl::Register(*this, key, *hero, -1, false);
  hero->SetOwner(owner);
  _TImpl::Register(*this, key, *hero, 1, false);
}

void TGameMap::PutHeroInTown(std::unique_ptr<THero> hero, bool underground, int townIndex) {
  auto* town = _TImpl::MutableAs<TTown>(*this, underground, townIndex);
  if (!town || !hero)
    return;
  // The hero needs its unique identifier before Register indexes it under the town's key. The town
  // itself is already counted. A hero already in the town must be taken out with
  // RemoveHeroFromTown first, as its counts are not undone here.
  _TImpl::MakeIdentifierUnique(*this, *hero);
  town->SetHeldHero(std::move(hero));
  _TImpl::Register(*this, {underground, townIndex}, *town->GetHeldHero(), 1, true);
}

void TGameMap::RemoveHeroFromTown(bool underground, int townIndex) {
  auto* town = _TImpl::MutableAs<TTown>(*this, underground, townIndex);
  if (!town || !town->GetHeldHero())
    return;
  // Unregistered while the town still holds it, since Register reads the hero's data. The
  // conditions are checked last, when the town no longer counts as naming a hero.
  _TImpl::Register(*this, {underground, townIndex}, *town->GetHeldHero(), -1, true);
  town->SetHeldHero(nullptr);
  _TImpl::ValidateConditions(*this);
}

void TGameMap::SetTownOwner(int owner, bool underground, int townIndex) {
  auto* town = _TImpl::MutableAs<TTown>(*this, underground, townIndex);
  if (!town)
    return;
  const TObjectKey key{underground, townIndex};
  // Town and held hero are taken out together, both get the new owner, and both are added again.
  // Changing the hero's owner outside this pair would leave it counted for the wrong player.
  _TImpl::Register(*this, key, *town, -1, false);
  town->SetOwner(owner);
  if (THero* hero = town->GetHeldHero())
    hero->SetOwner(owner);
  _TImpl::Register(*this, key, *town, 1, false);
}

void TGameMap::LinkGeneratorToTown(const TObjectKey& generator, const TObjectKey& town) {
  const auto* linked = dynamic_cast<const TTown*>(FindObject(town));
  if (!linked)
    return;
  // Copied out before MutableAs, which may replace the level the town was read from.
  const std::uint32_t identifier = linked->GetIdentifier();
  if (auto* g = _TImpl::MutableAs<TAbstractRandomlyAlignedGenerator>(*this, generator.underground, generator.index))
    g->SetLinkedTown(identifier);
}

void TGameMap::UnlinkGenerator(const TObjectKey& generator) {
  if (auto* g = _TImpl::MutableAs<TAbstractRandomlyAlignedGenerator>(*this, generator.underground, generator.index))
    g->SetLinkedTown(0);
}

// Takes ownership of the quest. A key that names no quest location is ignored, and the quest is
// then destroyed.
void TGameMap::SetQuest(const TObjectKey& key, std::unique_ptr<TQuest> quest) {
  if (auto* location = _TImpl::MutableAs<TQuestLocation>(*this, key.underground, key.index))
    location->SetQuest(std::move(quest));
}

void TGameMap::ClearQuest(const TObjectKey& key) {
  if (auto* location = _TImpl::MutableAs<TQuestLocation>(*this, key.underground, key.index))
    location->ClearQuest();
}

// Levels and format ---------------------------------------------------------------------------------

TMapLevel& TGameMap::GetMutableLevel(int level) { return Impl().levels.at(level).Mutable(); }

void TGameMap::SetFormat(int format) {
  // Raises the format one step at a time, so going from 0 to 2 first runs the conversion to 1
  // below and then only sets the number.
  if (format > GetFormat() + 1)
    SetFormat(format - 1);
  if (GetFormat() != 0 || format != 1) {
    Impl().format = format;
    return;
  }
  TMapSpecs& specs = MutableSpecs();
  // Clearing the bit makes a hero available: those that are new since format 0 and not withheld by
  // default are opened up.
  for (int h = 0; h < HeroCount; ++h)
    if (!HeroTraits[h].existsInFormat0 && !HeroTraits[h].withheldByDefault)
      specs.allowedHeroes.reset(h);
  Impl().format = 1;
  for (int level = 0; level < (HasUnderground() ? 2 : 1); ++level) {
    const TMapLevel& l = GetLevel(level);
    bool found = false;
    for (int i = l.GetFirstObject(); i != 0 && !found; i = l.GetNextObject(i)) {
      const TGameObject* object = l.GetObject(i);
      // Looks inside towns as well; SetHeroId then finds the held hero through the town's slot.
      if (const auto* town = dynamic_cast<const TTown*>(object))
        object = town->GetHeldHero();
      const auto* hero = dynamic_cast<const TIdentifiedHero*>(object);
      if (hero && hero->GetHeroId() == 4) {
        // A damaged file may already hold hero 144; two of one id could not be read back.
        if (!GetUsedHeroes()[144])
          SetHeroId(level == 1, i, 144);
        // Set even if the id was left alone, because an id is expected only once on a map and the
        // search can end.
        found = true;
      }
    }
    if (found)
      break;
  }
  // Blocks the heroes that format 1 does not have, so they can no longer be chosen for new
  // objects.
  for (int h = 0; h < HeroCount; ++h)
    if (!HeroTraits[h].existsInFormat1)
      MutableSpecs().allowedHeroes.set(h);
}

void TGameMap::AddUnderground() {
  if (HasUnderground())
    return;
  // Allocated before the map is changed, and the flag is set last, so a failure does not leave a
  // map that claims a level it lacks.
  auto level = TCowPtr<TMapLevel>::Make(GetSizeIndex());
  _TImplData& impl = Impl();
  impl.levels.push_back(std::move(level));
  impl.hasUnderground = true;
}

void TGameMap::RemoveUnderground() {
  if (!HasUnderground())
    return;
  // Each object goes through the normal removal, so counts, links, quests and conditions forget
  // it; cutting off the level alone would leave keys to a level that is gone. The first object is
  // asked for anew each time, as the previous one has been erased.
  DiscardLiftedObject(true);
  while (int index = GetLevel(1).GetFirstObject())
    RemoveObject(true, index);
  _TImplData& impl = Impl();
  impl.levels.resize(1);
  // Must come last: FindObject returns null for the underground once the flag is off, so
  // RemoveObject would do nothing and the loop above would not end.
  impl.hasUnderground = false;
}

// The map file reader's way into the bookkeeping.
void RegisterReadObject(TGameMap& map, bool underground, int index) {
  // Call it once for each object put in with InsertObject, and only with a slot that holds one, as
  // the result of FindObject is used directly. No limits are checked.
  TGameMap::_TImpl::Register(map, {underground, index}, *map.FindObject(underground, index), 1, true);
}
