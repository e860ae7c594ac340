// The map file body: reader (the stream constructor of TGameMap) and writer.
#include "model/MapFile.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"
#include "model/Hero.h"
#include "model/MapBookkeeping.h"
#include "model/MapEvents.h"
#include "model/Monster.h"
#include "model/ObjectKinds.h"
#include "model/ObjectText.h"
#include "model/Quest.h"
#include "model/Town.h"

namespace {

// A hero or random hero record right after a town at its place is the town's visitor.
bool IsVisitorClass(int objectClass) { return objectClass == 34 || objectClass == 70; }

// Rumours past this number are still read from the stream, but not kept.
constexpr int MaxRumorsRead = 30;
constexpr std::size_t NameLimit = 30;
constexpr std::size_t DescriptionLimit = 300;
constexpr int HeaderReservedBytes = 31;
// Only the writer uses this: the reader takes nothing after the timed events.
constexpr int TrailerReservedBytes = 124;

// Object templates --------------------------------------------------------------------------

std::unique_ptr<TObjectTypeList> Templates;

// Counts are signed in the file. Zero is fine and simply makes the caller's loop run no times.
int ReadCount(TRawIStream& in, const char* what) {
  int n;
  in >> n;
  if (n < 0)
    throw TMapFileError(std::string("Negative count of ") + what + ".");
  return n;
}

// The count must lie in 0..128, the size of the buffer; the same holds for WriteZeros. A larger
// reserved block needs larger buffers in both.
void Skip(TRawIStream& in, int count) {
  unsigned char buffer[128];
  in.Read(buffer, static_cast<std::size_t>(count));
}

void WriteZeros(TRawOStream& out, int count) {
  const unsigned char zeros[128] = {};
  out.Write(zeros, static_cast<std::size_t>(count));
}

// Positions and keys ---------------------------------------------------------------------------

// The entrance tile of an object in a file position; none for the null key.
TMapPosition PositionOfKey(const TGameMap& map, const TObjectKey& key) {
  // The map keeps an object's anchor tile, the file the tile of its entrance. An object anchored
  // at (10, 8) with entrance column 2 and row 0 is written as (8, 8). KeyOfPosition goes the other
  // way.
  const TGameObject* object = map.FindObject(key);
  int x, y;
  // The tests run from left to right: x and y are filled in by GetObjectPosition, so they may be
  // used only after it has succeeded.
  if (key.index == 0 || !object || !map.GetObjectPosition(key.underground, key.index, x, y))
    return {};
  const TObjectType& type = object->GetObjectType();
  return {x - type.GetEntranceColumn(), y - type.GetEntranceRow(), key.underground ? 1 : 0};
}

enum class TWanted { Town, Monster, HeroOrTown };

bool IsWanted(const TGameObject* object, TWanted wanted) {
  switch (wanted) {
    case TWanted::Town: return dynamic_cast<const TTown*>(object) != nullptr;
    case TWanted::Monster: return dynamic_cast<const TMonster*>(object) != nullptr;
    // A town qualifies too, because a hero standing in a town has no slot of its own and is
    // reached through the town's key.
    case TWanted::HeroOrTown:
      return dynamic_cast<const TBasicHero*>(object) || dynamic_cast<const TTown*>(object);
  }
  return false;
}

// The object whose trigger lies on the file position; a position off the map names
// nothing (it is checked before any tile is looked at).
TObjectKey KeyOfPosition(const TGameMap& map, int x, int y, int z, TWanted wanted) {
  // A level of -1 marks a record that names no object. Level 1 must be refused here when the map
  // has no underground, before GetLevel is asked for it.
  if (x < 0 || z < 0 || z > 1 || (z == 1 && !map.HasUnderground()))
    return {};
  const TMapLevel& level = map.GetLevel(z);
  if (!level.IsOnLevel(x, y))
    return {};
  // Several objects can overlap on one tile. They are tried in the tile's own order and the first
  // one that fits is taken, so an object of another kind lying on top does not hide the wanted
  // one.
  for (int i = 0; i < level.GetObjectCountAt(x, y); ++i) {
    const int slot = level.GetObjectAt(x, y, i);
    const TGameObject* object = level.GetObject(slot);
    int ox, oy;
    if (!object || !level.GetObjectPosition(slot, ox, oy))
      continue;
    // The type block reaches left and up from the anchor, so the offsets are anchor minus tile.
    // For a tile at (8, 8) and an anchor at (10, 8) they are 2 and 0; a negative offset means that
    // the tile lies right of or below the anchor.
    const int dx = ox - x, dy = oy - y;
    if (dx < 0 || dx >= TypeBlockWidth || dy < 0 || dy >= TypeBlockHeight)
      continue;
    if (object->GetObjectType().IsTriggerAt(dx, dy) && IsWanted(object, wanted))
      return {z != 0, slot};
  }
  return {};
}

// Conditions to records ----------------------------------------------------------------------------

class TVictoryRecordMaker : public TVictoryCondition::TVisitor {
public:
  TVictoryRecordMaker(const TGameMap& map, TVictoryConditionRecord& r) : m_map(map), m_r(r) {}
  // The number given to Start is the record's kind and must match the case in ReadVictoryCondition
  // that builds the same condition. The item field is shared: it holds an artifact, a creature or
  // a resource, depending on the kind.
  void VisitTransportArtifact(const TVCTransportArtifact& c) override {
    Start(c, 10);
    m_r.item = c.artifact;
    Place(c.town);
  }
  void VisitFlagAllMines(const TVCFlagAllMines& c) override { Start(c, 9); }
  void VisitFlagAllCreatureGenerators(const TVCFlagAllCreatureGenerators& c) override { Start(c, 8); }
  void VisitDefeatMonster(const TVCDefeatMonster& c) override {
    Start(c, 7);
    Place(c.monster);
  }
  void VisitCaptureTown(const TVCCaptureTown& c) override {
    Start(c, 6);
    Place(c.town);
  }
  void VisitDefeatHero(const TVCDefeatHero& c) override {
    Start(c, 5);
    Place(c.hero);
  }
  void VisitBuildHolyGrailStruct(const TVCBuildHolyGrailStruct& c) override {
    Start(c, 4);
    Place(c.town);
  }
  void VisitUpgradeTown(const TVCUpgradeTown& c) override {
    Start(c, 3);
    Place(c.town);
    m_r.hallLevel = c.hallLevel;
    m_r.castleLevel = c.castleLevel;
  }
  void VisitAccumulateResource(const TVCAccumulateResource& c) override {
    Start(c, 2);
    m_r.item = c.resource;
    m_r.amount = c.amount;
  }
  void VisitAccumulateCreature(const TVCAccumulateCreature& c) override {
    Start(c, 1);
    m_r.item = c.creature;
    m_r.amount = c.amount;
  }
  void VisitAquireArtifact(const TVCAquireArtifact& c) override {
    Start(c, 0);
    m_r.item = c.artifact;
  }

private:
  // Both flags are recorded for each kind, although ReadVictoryCondition replaces one or both with
  // fixed values for some of them.
  void Start(const TVictoryCondition& c, int kind) {
    m_r.kind = kind;
    m_r.standardVictoryToo = c.StandardVictoryApplies();
    m_r.appliesToComputer = c.AppliesToComputer();
  }
  // Overwrites the -1 position that GetVictoryConditionRecord put in beforehand; kinds without an
  // object never come here and keep it.
  void Place(const TObjectKey& key) {
    const TMapPosition p = PositionOfKey(m_map, key);
    m_r.x = p.x;
    m_r.y = p.y;
    m_r.level = p.level;
  }
  const TGameMap& m_map;
  TVictoryConditionRecord& m_r;
};

class TLossRecordMaker : public TLossCondition::TVisitor {
public:
  TLossRecordMaker(const TGameMap& map, TLossConditionRecord& r) : m_map(map), m_r(r) {}
  // The kinds are 0 for a lost town, 1 for a lost hero and 2 for expired time, as in the switch of
  // ReadLossCondition.
  void VisitTimeExpires(const TLCTimeExpires& c) override {
    m_r.kind = 2;
    m_r.days = c.days;
  }
  void VisitLoseHero(const TLCLoseHero& c) override { Place(1, c.hero); }
  void VisitLoseTown(const TLCLoseTown& c) override { Place(0, c.town); }

private:
  void Place(int kind, const TObjectKey& key) {
    m_r.kind = kind;
    const TMapPosition p = PositionOfKey(m_map, key);
    m_r.x = p.x;
    m_r.y = p.y;
    m_r.level = p.level;
  }
  const TGameMap& m_map;
  TLossConditionRecord& m_r;
};

// The walk of the writer: levels in order, each level's list, a town's hero after it.
struct TWalkEntry {
  // For a hero held by a town, level, index and place are those of the town, and only the object
  // pointer is the hero's. The pointer is not owned, so a walk must not outlive a change to the
  // map.
  bool underground;
  int index;
  int x, y;
  const TGameObject* object;
};

// Both the header and the object records are made from this walk, so its order decides which hero
// becomes a player's main hero as well as how towns and visitors pair up on reading.
std::vector<TWalkEntry> WalkObjects(const TGameMap& map) {
  std::vector<TWalkEntry> walk;
  for (int z = 0; z < (map.HasUnderground() ? 2 : 1); ++z) {
    const TMapLevel& level = map.GetLevel(z);
    // Slot 0 is never an object; it ends the level's linked list.
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
      int x, y;
      level.GetObjectPosition(i, x, y);
      const TGameObject* object = level.GetObject(i);
      walk.push_back({z == 1, i, x, y, object});
      // A hero record right after a town at the town's place reads back as its visitor:
      // a hero standing there on its own goes before the town, and before every town
      // stacked there with it.
      if (IsVisitorClass(object->GetObjectClass()))
        for (std::size_t at = walk.size() - 1; at > 0; --at) {
          // Towns A and B and then hero H on one place go from A, B, H over A, H, B to H, A, B. A
          // held hero in between stops the move: that town already has its visitor, so the reader
          // takes the next hero as standing on its own.
          const TWalkEntry& before = walk[at - 1];
          if (before.underground != (z == 1) || before.x != x || before.y != y ||
              !dynamic_cast<const TTown*>(before.object))
            break;
          std::swap(walk[at - 1], walk[at]);
        }
      // The held hero has no entry in the level's list, so without this step it would be left out
      // of the file.
      if (const auto* town = dynamic_cast<const TTown*>(object))
        if (const THero* hero = town->GetHeldHero())
          walk.push_back({z == 1, i, x, y, hero});
    }
  }
  return walk;
}

// Header from the model -------------------------------------------------------------------------

// Every artifact that a quest of the map asks to be brought.
std::vector<int> QuestArtifactsOnMap(const std::vector<TWalkEntry>& walk) {
  // An artifact wanted by two quests appears twice, which does no harm where the list is used to
  // clear bits. A location without a quest yields a null pointer, which dynamic_cast passes on as
  // null.
  std::vector<int> artifacts;
  for (const TWalkEntry& e : walk)
    if (const auto* location = dynamic_cast<const TQuestLocation*>(e.object))
      if (const auto* quest = dynamic_cast<const TQuestBringArtifacts*>(location->GetQuest()))
        artifacts.insert(artifacts.end(), quest->GetArtifacts().begin(), quest->GetArtifacts().end());
  return artifacts;
}

// The portrait and name a hero has of its own: -1 and empty when it keeps the defaults.
int HeroOwnPortrait(const THero& hero) { return hero.IsCustom(CustomPortrait) ? hero.GetPortrait() : -1; }
std::string HeroOwnName(const THero& hero) { return hero.IsCustom(CustomName) ? hero.GetName() : std::string(); }

// A map counts as playable when it has a player, enough heroes, and at least one artifact left
// over once those reserved for other uses are taken out.
bool IsMapPlayable(const TGameMap& map, const std::vector<TWalkEntry>& walk) {
  const unsigned players = map.GetPlayerCount();
  if (players == 0)
    return false;
  // Despite its name the set marks the heroes that are withheld, as ApplyAllowedHeroes fills it,
  // so the heroes left are the total minus its count. The artifact set below is inverted for the
  // same reason.
  const std::size_t heroes = HeroCount - map.GetAllowedHeroes().count();
  // Each town needs one hero and each player ten. With 4 towns and 3 players that makes 34, so at
  // most 122 of the 156 heroes may be withheld.
  if (heroes < map.GetTownCount() + 10 * players)
    return false;
  TAllowedArtifacts available = ~map.GetAllowedArtifacts();
  for (int a = 0; a < ArtifactCount; ++a)
    if (ArtifactTraits[a].classBit & 1)
      available.reset(a);
  for (int a : QuestArtifactsOnMap(walk))
    if (IsValidArtifact(a))
      available.reset(a);
  // An artifact that decides the game is not counted as available, in either of the two conditions
  // that name one. A map without a special condition has a null pointer here.
  if (const TVictoryCondition* victory = map.GetVictoryCondition()) {
    if (const auto* c = dynamic_cast<const TVCAquireArtifact*>(victory); c && IsValidArtifact(c->artifact))
      available.reset(c->artifact);
    if (const auto* c = dynamic_cast<const TVCTransportArtifact*>(victory); c && IsValidArtifact(c->artifact))
      available.reset(c->artifact);
  }
  return available.any();
}

void BuildPlayer(const TGameMap& map, int p, const std::vector<TWalkEntry>& walk, TMapHeaderPlayer& hp) {
  const TMapPlayer& m = map.GetPlayers()[p];
  const TMapPlayerStatistics& s = map.PlayerStatistics(p);
  hp.canBeHuman = m.HasFlag(TMapPlayer::CanBeHuman);
  hp.canBeComputer = m.HasFlag(TMapPlayer::CanBeComputer);
  hp.aiTactic = m.aiTactic;
  // For a player that neither a human nor the computer can take, the town types stay at the
  // header's defaults.
  if (hp.canBeHuman || hp.canBeComputer) {
    hp.townTypesChosen = m.HasFlag(TMapPlayer::CustomTownTypes);
    if (hp.townTypesChosen) {
      hp.townTypes = m.townTypes;
      hp.anyTownType = m.anyTownType;
    } else {
      // Without a choice by the user the types are worked out from the map, so the header still
      // carries usable values; townTypesChosen tells the reader which of the two it has.
      const TGameMap::TTownTypes derived = map.GetPlayerTownTypes(p);
      hp.townTypes = derived.types;
      hp.anyTownType = derived.any;
    }
  }
  hp.hasMainTown = m.HasFlag(TMapPlayer::HasMainTown);
  if (hp.hasMainTown) {
    hp.generateHeroAtMainTown = m.HasFlag(TMapPlayer::MainTownOption);
    // A main town that no longer exists gives a null pointer here, and its type is then written as
    // -1, just as for a town of class 77.
    const auto* town = dynamic_cast<const TTown*>(map.FindObject(m.mainTown));
    hp.mainTownType = town && town->GetObjectClass() != 77 ? town->GetTownType() : -1;
    hp.mainTown = PositionOfKey(map, m.mainTown);
  }
  hp.hasRandomHero = s.randomHeroes > 0;
  // The main hero is the first non-random hero of this player in walk order, and heroes held by
  // towns are part of the walk. The test on the id set spares the search for a player without such
  // heroes.
  if (!s.heroIds->empty()) {
    for (const TWalkEntry& e : walk) {
      const auto* hero = dynamic_cast<const TNonRandomHero*>(e.object);
      if (hero && hero->GetOwner() == p) {
        hp.mainHeroId = hero->GetHeroId();
        hp.mainHeroPortrait = HeroOwnPortrait(*hero);
        hp.mainHeroName = HeroOwnName(*hero);
        break;
      }
    }
  }
  hp.openPlaceholders = static_cast<int>(s.openPlaceholders);
  for (int id : *s.heroIds) {
    std::string name;
    // The index leads from a hero id to the key of an object on the map. When that object is a
    // town, the hero is the one it holds, hence the step through GetHeldHero. A hero that cannot
    // be found keeps an empty name.
    const auto found = map.GetStatistics().heroIndex->find(id);
    if (found != map.GetStatistics().heroIndex->end()) {
      const TGameObject* object = map.FindObject(found->second);
      if (const auto* town = dynamic_cast<const TTown*>(object))
        object = town->GetHeldHero();
      if (const auto* hero = dynamic_cast<const THero*>(object))
        name = HeroOwnName(*hero);
    }
    hp.heroes.push_back({id, name});
  }
  // Placeholders follow the heroes in the same list and have no name of their own.
  for (int id : *s.placeholderIds)
    hp.heroes.push_back({id, ""});
}

// Object type table ------------------------------------------------------------------------------

struct TTypeTable {
  // These point at the keys inside the map below. The nodes of a std::map do not move when it
  // grows, so the pointers stay valid, but a copied table would still point into the original.
  std::vector<const TObjectType*> records;
  std::map<TObjectType, int, bool (*)(const TObjectType&, const TObjectType&)> index{ObjectTypeLess};

  // Gives the type's number in the file, adding the type when it is new. The size is taken before
  // the record is appended: the first type gets 0, the second 1, and entering the first again
  // returns 0.
  int Enter(const TObjectType& type) {
    const auto [it, inserted] = index.emplace(type, static_cast<int>(records.size()));
    if (inserted)
      records.push_back(&it->first);
    return it->second;
  }
};

// Reading ----------------------------------------------------------------------------------------

struct TRecordHead {
  int x, y, level, type;
};

// x, y, level, type index, 5 reserved bytes: one read for the 12 bytes.
TRecordHead ReadRecordHead(TRawIStream& in) {
  unsigned char b[12];
  in >> b;
  // The index is little-endian: bytes 0x2C, 0x01, 0, 0 give 300. The top byte is made unsigned
  // before the shift so that it cannot run into the sign bit. An index too large for an int turns
  // negative, which CheckRecordHead refuses.
  const auto type = static_cast<std::uint32_t>(b[3] | b[4] << 8 | b[5] << 16) | static_cast<std::uint32_t>(b[6]) << 24;
  return {b[0], b[1], b[2], static_cast<int>(type)};
}

// Must run before the head's type is used as an index. Level comes from a byte and cannot be
// negative; x and y are judged later by IsReadObjectOnLevel, which drops the object instead of
// raising an error.
void CheckRecordHead(const TRecordHead& head, const TGameMap& map, std::size_t typeCount) {
  if (head.level > (map.HasUnderground() ? 1 : 0))
    throw TMapFileError("An object on level " + std::to_string(head.level) + ".");
  if (head.type < 0 || static_cast<std::size_t>(head.type) >= typeCount)
    throw TMapFileError("An object of type " + std::to_string(head.type) + " outside the type table.");
}

}  // namespace

// Object templates --------------------------------------------------------------------------------

const TObjectTypeList& GetMapObjectTemplates() {
  // The list is loaded on first use. It is stored only once Load has returned, so after a failed
  // load the next call tries again. The reference handed out ends with the next
  // SetMapObjectTemplates or ResetMapObjectTemplates.
  if (!Templates) {
    auto list = std::make_unique<TObjectTypeList>();
    list->Load("objtmplt.txt");
    Templates = std::move(list);
  }
  return *Templates;
}

void SetMapObjectTemplates(const TObjectTypeList& templates) {
  Templates = std::make_unique<TObjectTypeList>(templates);
}

void ResetMapObjectTemplates() { Templates.reset(); }

// Conditions ----------------------------------------------------------------------------------------

TVictoryConditionRecord GetVictoryConditionRecord(const TGameMap& map, const TVictoryCondition* condition) {
  TVictoryConditionRecord r;
  // A position of -1 says that no object is named. Kinds without an object leave it so, and
  // KeyOfPosition turns it back into the null key.
  r.x = r.y = r.level = -1;
  if (condition) {
    TVictoryRecordMaker maker(map, r);
    condition->Accept(maker);
  }
  return r;
}

TLossConditionRecord GetLossConditionRecord(const TGameMap& map, const TLossCondition* condition) {
  TLossConditionRecord r;
  r.x = r.y = r.level = -1;
  if (condition) {
    TLossRecordMaker maker(map, r);
    condition->Accept(maker);
  }
  return r;
}

// The objects must already stand on the map, since a position is turned into a key by looking at
// its tile. For kinds whose flags are fixed, the constants here win over what the record says:
// defeating a hero, for example, is always built with both flags false.
std::unique_ptr<TVictoryCondition> ReadVictoryCondition(const TGameMap& map, const TVictoryConditionRecord& r) {
  const bool s = r.standardVictoryToo, c = r.appliesToComputer;
  // A lambda, so that a position is looked up only for the kinds that have one, each with its own
  // wanted kind of object.
  const auto key = [&](TWanted wanted) { return KeyOfPosition(map, r.x, r.y, r.level, wanted); };
  switch (r.kind) {
    case 0: return std::make_unique<TVCAquireArtifact>(true, c, r.item);
    case 1: return std::make_unique<TVCAccumulateCreature>(s, c, r.item, r.amount);
    case 2: return std::make_unique<TVCAccumulateResource>(s, c, r.item, r.amount);
    case 3: return std::make_unique<TVCUpgradeTown>(s, true, key(TWanted::Town), r.hallLevel, r.castleLevel);
    case 4: return std::make_unique<TVCBuildHolyGrailStruct>(true, true, key(TWanted::Town));
    case 5: return std::make_unique<TVCDefeatHero>(false, false, key(TWanted::HeroOrTown));
    case 6: return std::make_unique<TVCCaptureTown>(s, c, key(TWanted::Town));
    case 7: return std::make_unique<TVCDefeatMonster>(s, true, key(TWanted::Monster));
    case 8: return std::make_unique<TVCFlagAllCreatureGenerators>(s, c);
    case 9: return std::make_unique<TVCFlagAllMines>(s, c);
    case 10: return std::make_unique<TVCTransportArtifact>(true, c, r.item, key(TWanted::Town));
    // Any other kind means that the map has no special victory condition.
    default: return nullptr;
  }
}

std::unique_ptr<TLossCondition> ReadLossCondition(const TGameMap& map, const TLossConditionRecord& r) {
  switch (r.kind) {
    case 0: return std::make_unique<TLCLoseTown>(KeyOfPosition(map, r.x, r.y, r.level, TWanted::Town));
    case 1: return std::make_unique<TLCLoseHero>(KeyOfPosition(map, r.x, r.y, r.level, TWanted::HeroOrTown));
    case 2: return std::make_unique<TLCTimeExpires>(r.days);
    default: return nullptr;
  }
}

// Header ----------------------------------------------------------------------------------------------

TMapHeader BuildMapHeader(const TGameMap& map) {
  const std::vector<TWalkEntry> walk = WalkObjects(map);
  TMapHeader h;
  h.playable = IsMapPlayable(map, walk);
  h.size = map.GetSize();
  h.twoLevels = map.HasUnderground();
  h.name = map.GetName();
  h.description = map.GetDescription();
  h.difficulty = map.GetDifficulty();
  h.heroLevelLimit = map.GetHeroLevelLimit();
  for (int p = 0; p < MapPlayerCount; ++p)
    BuildPlayer(map, p, walk, h.players[p]);
  h.victory = GetVictoryConditionRecord(map, map.GetVictoryCondition());
  h.loss = GetLossConditionRecord(map, map.GetLossCondition());
  const TMapTeams& teams = map.GetTeams();
  // With teams off the count is not set here; the reader takes a count of 0 to mean that there are
  // no teams.
  if (teams.teamsOn) {
    h.teamCount = teams.teamCount;
    h.teams = teams.team;
  }
  // A hero is for hire when it is neither on the map already nor withheld.
  h.heroesForHire = ~(map.GetUsedHeroes() | map.GetAllowedHeroes());
  // The heroes page leaves the heroes it does not list available; one the format
  // lacks is still no hero to hire (the reader withholds it again).
  for (int id = 0; id < HeroCount; ++id)
    if (!map.GetHeroPrototype(id).ExistsInFormat(map.GetFormat()))
      h.heroesForHire.reset(static_cast<std::size_t>(id));
  for (int p = 0; p < MapPlayerCount; ++p)
    for (int id : *map.PlayerStatistics(p).placeholderIds)
      h.placeholderHeroIds.push_back(id);
  // Name, portrait and player mask are compared with the program-wide prototype, and a hero that
  // differs in one of them gets an entry. In that entry, -1 and an empty name stand for an
  // unchanged portrait and name, which the reader skips; the mask is given each time.
  for (int id = 0; id < HeroCount; ++id) {
    const THeroPrototype& own = map.GetHeroPrototype(id);
    const THeroPrototype& standard = HeroPrototypes[id];
    const bool name = own.GetName() != standard.GetName();
    const bool portrait = own.GetPortrait() != standard.GetPortrait();
    if (name || portrait || own.GetPlayerMask() != standard.GetPlayerMask())
      h.customHeroes.push_back({id, portrait ? own.GetPortrait() : -1, name ? own.GetName() : "",
                                own.GetPlayerMask()});
  }
  return h;
}

// Writing -----------------------------------------------------------------------------------------------

namespace {

// Each hero starts with a flag, and each optional part has a flag of its own, so an unchanged hero
// costs only the first. The parts must come in the order in which ReadHeroRecords takes them.
void WriteHeroRecords(TRawOStream& out, const TGameMap& map) {
  for (int id = 0; id < HeroCount; ++id) {
    const THeroPrototype& own = map.GetHeroPrototype(id);
    const THeroPrototype& standard = HeroPrototypes[id];
    const bool customised = !(own == standard);
    out << customised;
    if (!customised)
      continue;
    const bool experience = own.GetExperience() != standard.GetExperience();
    out << experience;
    if (experience)
      out << own.GetExperience();
    const bool skills = own.GetSecondarySkills() != standard.GetSecondarySkills();
    out << skills;
    if (skills)
      WriteSecondarySkills(out, own.GetSecondarySkills());
    const bool artifacts = !(own.GetArtifacts() == standard.GetArtifacts());
    out << artifacts;
    // The index is fixed at 2 because hero records are written only in that format.
    if (artifacts)
      WriteHeroArtifacts(out, own.GetArtifacts(), 2);
    const bool biography = own.GetBiography() != standard.GetBiography();
    out << biography;
    if (biography)
      out << own.GetBiography();
    // This part has no flag: -1 itself says that the default applies. That is why
    // ValidateHeroRecords refuses a changed sex of -1.
    out << static_cast<signed char>(own.GetSex() != standard.GetSex() ? own.GetSex() : -1);
    const bool spells = own.GetSpells() != standard.GetSpells();
    out << spells;
    if (spells)
      WriteHeroSpells(out, own.GetSpells());
    const bool primary = !(own.GetPrimarySkills() == standard.GetPrimarySkills());
    out << primary;
    if (primary)
      WritePrimarySkills(out, own.GetPrimarySkills());
  }
}

// Values of the hero records that their bytes cannot hold.
void ValidateHeroRecords(const TGameMap& map) {
  for (int id = 0; id < HeroCount; ++id) {
    const THeroPrototype& own = map.GetHeroPrototype(id);
    const THeroPrototype& standard = HeroPrototypes[id];
    // The record holds a signed byte whose -1 stands for the hero's default.
    if (own.GetSex() != standard.GetSex() && (own.GetSex() < -128 || own.GetSex() > 127 || own.GetSex() == -1))
      throw TMapValueNotSaveable("The sex " + std::to_string(own.GetSex()) + " of hero " + std::to_string(id) +
                                 " cannot be saved.");
    // The level must fit a signed byte and the skill must be one of the table's 28, or the save
    // stops before anything is written.
    for (const auto& [skill, level] : own.GetSecondarySkills())
      if (skill < 0 || skill >= SecondarySkillCount || level < -128 || level > 127)
        throw TMapValueNotSaveable("A secondary skill of hero " + std::to_string(id) + " cannot be saved.");
  }
}

void WriteTiles(TRawOStream& out, const TMapLevel& level) {
  const int n = level.GetSize();
  // Seven bytes per tile. The one row buffer is used again for each row, with all seven bytes of
  // each tile overwritten.
  std::vector<unsigned char> row(static_cast<std::size_t>(7 * n));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const TMapTile& tile = level.GetTile(x, y);
      unsigned char* t = &row[static_cast<std::size_t>(7 * x)];
      t[0] = static_cast<unsigned char>(tile.GetTerrain());
      t[1] = static_cast<unsigned char>(tile.GetTerrainFrame());
      t[2] = static_cast<unsigned char>(tile.GetRiverType());
      t[3] = static_cast<unsigned char>(tile.GetRiverFrame());
      t[4] = static_cast<unsigned char>(tile.GetRoadType());
      t[5] = static_cast<unsigned char>(tile.GetRoadFrame());
      // The upper six bits of the tile word go to bits 0..5, and 0x40 marks a coast tile. The mark
      // is worked out from the map at each save: upper bits of 3 on a coast tile give 0x43.
      // ReadTiles masks it off, so it never enters the word.
      t[6] = static_cast<unsigned char>((tile.GetWord() >> 26) | (IsCoastTile(level, x, y) ? 0x40 : 0));
    }
    out.Write(row.data(), row.size());
  }
}

// The event's days live in 16 bits in the file.
void ValidateTimedEvent(const TTimedEvent& event) {
  // The fields are public, so a value can get in without the clamping setters. Write would cut it
  // to 16 bits without a word.
  for (int days : {event.firstDay, event.repeatInterval})
    if (days < -32768 || days > 32767)
      throw TMapValueNotSaveable("The timed event \"" + event.name + "\" cannot be saved.");
}

// A tile word the reader would refuse (the model itself never holds one).
void ValidateTiles(const TMapLevel& level) {
  // The limits must stay the same as those in ReadTiles.
  const int n = level.GetSize();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const TMapTile& tile = level.GetTile(x, y);
      if (tile.GetTerrain() >= TerrainCount || tile.GetRiverType() > 4 || tile.GetRoadType() > 3)
        throw TMapValueNotSaveable("The tile at " + std::to_string(x) + ", " + std::to_string(y) +
                                   " cannot be saved.");
    }
}

// The header refuses a position outside its bytes; one that fits them but lies right of
// or below the map (the entrance of an object a file hangs over that edge) would read
// back as naming nothing.
void ValidateNamedPositions(const TMapHeader& h) {
  // A level below 0 names no object and passes. On a map of size 36 the last column is 35, so an
  // entrance at x = 36 is refused.
  const auto check = [&h](int x, int y, int level, const std::string& what) {
    if (level >= 0 && (x >= h.size || y >= h.size))
      throw TMapValueNotSaveable(what + " at " + std::to_string(x) + ", " + std::to_string(y) +
                                 " lies off the map and cannot be saved.");
  };
  check(h.victory.x, h.victory.y, h.victory.level, "The victory condition's object");
  check(h.loss.x, h.loss.y, h.loss.level, "The loss condition's object");
  for (std::size_t p = 0; p < h.players.size(); ++p)
    if (h.players[p].hasMainTown)
      check(h.players[p].mainTown.x, h.players[p].mainTown.y, h.players[p].mainTown.level,
            "The main town of player " + std::to_string(p + 1));
}

}  // namespace

void TGameMap::Write(TRawOStream& out) const {
  const int f = GetFormat();
  // Everything that may refuse runs before the first byte goes out: the templates'
  // resource, the header's values, the tiles and hero records, and the objects'
  // own writers (into a buffer of the whole body).
  const TObjectTypeList& templates = GetMapObjectTemplates();
  const TMapHeader header = BuildMapHeader(*this);
  header.Validate(f);
  ValidateNamedPositions(header);
  // The other formats do not write hero records, so their values cannot stop the save there.
  if (f == 2)
    ValidateHeroRecords(*this);
  for (int z = 0; z < (HasUnderground() ? 2 : 1); ++z)
    ValidateTiles(GetLevel(z));
  for (const TTimedEvent& event : GetTimedEvents())
    ValidateTimedEvent(event);

  const std::vector<TWalkEntry> walk = WalkObjects(*this);
  TTypeTable types;
  // The templates go in first and so take the lowest numbers. All of them are written to the
  // file's type table, whether an object uses them or not.
  for (const TObjectType& type : templates)
    types.Enter(type);
  // Runs parallel to the walk: entry i holds the type number of walk[i]. The numbers must be
  // complete before the body is written, because the type table comes before the objects.
  std::vector<int> typeOfEntry;
  typeOfEntry.reserve(walk.size());
  for (const TWalkEntry& e : walk) {
    // The record head has one byte for each coordinate, and a cast would move the object
    // elsewhere.
    if (e.x < 0 || e.x > 255 || e.y < 0 || e.y > 255)
      throw TMapValueNotSaveable("An object at " + std::to_string(e.x) + ", " + std::to_string(e.y) +
                                 " cannot be saved.");
    typeOfEntry.push_back(types.Enter(e.object->GetObjectType()));
  }

  // All writers go into this buffer. If one of them throws, nothing has reached the real stream
  // yet.
  std::stringbuf body;
  TRawOStream o(&body);
  header.Write(o, f);
  WriteZeros(o, HeaderReservedBytes);
  // Format 0 has no artifact set at all. The first number is the field's size in bytes, the second
  // the count of bits in use: 17 bytes give room for 136 bits, of which 129 are used.
  if (f == 1)
    WriteBitSet(o, GetAllowedArtifacts(), 17, 129);
  else if (f == 2)
    WriteBitSet(o, GetAllowedArtifacts(), 18, ArtifactCount);
  // Likewise 9 bytes hold the 70 spells and 4 bytes the 28 secondary skills.
  if (f == 2) {
    WriteBitSet(o, GetAllowedSpells(), 9, HeroSpellCount);
    WriteBitSet(o, GetAllowedSecondarySkills(), 4, SecondarySkillCount);
  }
  o << static_cast<int>(GetRumors().size());
  for (const TRumor& rumor : GetRumors())
    WriteRumor(o, rumor);
  if (f == 2)
    WriteHeroRecords(o, *this);
  for (int z = 0; z < (HasUnderground() ? 2 : 1); ++z)
    WriteTiles(o, GetLevel(z));
  o << static_cast<int>(types.records.size());
  for (const TObjectType* type : types.records)
    WriteObjectType(o, *type);
  // The count includes the heroes held by towns, since each has a record of its own. ReadObjects
  // counts them the same way.
  o << static_cast<int>(walk.size());
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const TWalkEntry& e = walk[i];
    o << static_cast<unsigned char>(e.x) << static_cast<unsigned char>(e.y)
      << static_cast<unsigned char>(e.underground ? 1 : 0) << typeOfEntry[i];
    // Completes the head of 12 bytes that ReadRecordHead takes in one go: three single bytes, four
    // for the type and these five.
    WriteZeros(o, 5);
    e.object->WriteToStream(o, f);
  }
  o << static_cast<int>(GetTimedEvents().size());
  for (const TTimedEvent& event : GetTimedEvents())
    event.Write(o, f);
  WriteZeros(o, TrailerReservedBytes);

  // A view into the buffer, not a copy, so the body must not be written to from here on.
  const std::string_view bytes = body.view();
  out.Write(bytes.data(), bytes.size());
}

// Reading --------------------------------------------------------------------------------------------------

namespace {

void ReadTiles(TRawIStream& in, TMapLevel& level) {
  // On the stack: a heap block this size costs the allocator a sweep of its caches.
  constexpr int MaxSize = 144;
  const int n = level.GetSize();
  // Guards the two fixed arrays below; a larger map size needs a larger MaxSize.
  if (n > MaxSize)
    throw std::logic_error("A level larger than the tile reader's rows.");
  unsigned char row[7 * MaxSize];
  std::uint32_t words[MaxSize];
  for (int y = 0; y < n; ++y) {
    in.Read(row, static_cast<std::size_t>(7 * n));
    // The row is checked as a whole, without a branch per tile; only a bad row is
    // searched for its first bad tile.
    bool bad = false;
    for (int x = 0; x < n; ++x) {
      const unsigned char* t = &row[7 * x];
      const std::uint32_t terrain = t[0] & 0x0fu, river = t[2] & 0x07u, road = t[4] & 0x07u;
      bad |= (terrain >= static_cast<std::uint32_t>(TerrainCount)) | (river > 4) | (road > 3);
      // Packs the seven bytes into one word: terrain in bits 0..3, river 4..6, road 7..9, terrain
      // frame 10..16, river frame 17..20, road frame 21..25 and the rest from 26. Terrain 2, river
      // 1, road 3 and terrain frame 5 give 2 + 16 + 384 + 5120 = 5522.
      words[x] = terrain | river << 4 | road << 7 | (t[1] & 0x7fu) << 10 | (t[3] & 0x0fu) << 17 |
                 (t[5] & 0x1fu) << 21 | (t[6] & 0x3fu) << 26;
    }
    if (bad)
      for (int x = 0; x < n; ++x) {
        // The three values are taken back out of the packed word, which kept them in full even
        // when they are out of range.
        const std::uint32_t terrain = words[x] & 0x0fu, river = words[x] >> 4 & 0x07u, road = words[x] >> 7 & 0x07u;
        if (terrain >= static_cast<std::uint32_t>(TerrainCount) || river > 4 || road > 3)
          throw TMapFileError("A tile of terrain " + std::to_string(terrain) + ", river " + std::to_string(river) +
                              " and road " + std::to_string(road) + ".");
      }
    // A row reaches the level only after it has passed the check.
    level.SetTileRowWords(y, std::span<const std::uint32_t>(words, static_cast<std::size_t>(n)));
  }
}

void ReadHeroRecords(TRawIStream& in, TGameMap& map, int v) {
  for (int id = 0; id < HeroCount; ++id) {
    bool customised;
    in >> customised;
    if (!customised)
      continue;
    // Works on a copy of the map's prototype, which already carries the name, portrait and player
    // mask from the header. Parts absent from the record therefore keep what is there.
    THeroPrototype hero = map.GetHeroPrototype(id);
    // The one flag is read anew before each optional part; only the sex has none.
    bool present;
    in >> present;
    if (present) {
      int experience;
      in >> experience;
      hero.SetExperience(experience);
    }
    in >> present;
    if (present) {
      // Starts empty, so the record's skills replace the default ones and are not merged with
      // them. The artifacts, spells and primary skills below work alike.
      TSecondarySkillMap skills;
      ReadSecondarySkills(in, skills);
      hero.SetSecondarySkills(skills);
    }
    in >> present;
    if (present) {
      THeroArtifacts artifacts;
      ReadHeroArtifacts(in, artifacts, v);
      hero.SetArtifacts(artifacts);
    }
    in >> present;
    if (present) {
      std::string biography;
      in >> biography;
      hero.SetBiography(biography);
    }
    signed char sex;
    in >> sex;
    if (sex != -1)
      hero.SetSex(sex);
    in >> present;
    if (present) {
      THeroSpells spells;
      ReadHeroSpells(in, spells);
      hero.SetSpells(spells);
    }
    in >> present;
    if (present) {
      TPrimarySkills primary;
      ReadPrimarySkills(in, primary);
      hero.SetPrimarySkills(primary);
    }
    map.SetHeroPrototype(id, hero);
  }
}

// A hero read from a file must name one of the game's heroes, and one that no other
// hero of the map already is: the counts of the map could not hold two.
void CheckHeroId(const TGameMap& map, const TGameObject& object) {
  // Has to run before the hero is counted on the map, or it would find its own id in use. Objects
  // that are neither an identified hero nor a placeholder pass unchecked.
  int id = -1;
  const auto* identified = AsKind<TIdentifiedHero>(object, IdentifiedHeroKind);
  if (identified)
    id = identified->GetHeroId();
  else if (const auto* placeholder = AsKind<THeroPlaceholder>(object, HeroPlaceholderKind))
    id = placeholder->GetHeroId();
  else
    return;
  // Only a placeholder may go without an id; for an identified hero -1 is an error.
  if (id == -1 && !identified)
    return;
  if (!IsValidHeroId(id))
    throw TMapFileError("A hero of id " + std::to_string(id) + ".");
  if (map.GetUsedHeroes()[id])
    throw TMapFileError("Two heroes of id " + std::to_string(id) + ".");
}

// Identifiers link quests and generators to objects: a repeated one (or 0, which means
// none) gets a fresh identifier, as a newly placed object would, but never one that
// another object of the file holds (`held`, sorted), or what links to that object
// would name this one instead.
void MakeIdentifierUnique(const TGameMap& map, TGameObject& object, const std::vector<std::uint32_t>& held) {
  auto* linkable = AsKind<TLinkableObject>(object, LinkableKind);
  if (!linkable)
    return;
  // Looks only at objects already placed. The `held` list cannot be asked at this point, because
  // it contains this object's own identifier and every object would then be renewed.
  auto taken = [&](std::uint32_t id) { return id == 0 || map.FindObjectByIdentifier(id).index != 0; };
  if (!taken(linkable->GetIdentifier()))
    return;
  // Of two objects with identifier 7 the first keeps it and the second comes here. If the fresh
  // number is 8 but a later record holds 8, another one is taken, so that links to that later
  // object stay right.
  do
    linkable->SetIdentifier(TakeObjectIdentifier());
  while (taken(linkable->GetIdentifier()) ||
         std::binary_search(held.begin(), held.end(), linkable->GetIdentifier()));
}

// An object lying wholly off its level is dropped. A type that covers no tile (the game
// data lack its sprite's shape, or hold a damaged one) is judged by its anchor tile:
// otherwise every object of such a type would vanish, and the next save would write the
// map without them over the user's file.
bool IsReadObjectOnLevel(const TMapLevel& level, const TObjectType& type, int x, int y) {
  if (type.GetCoveredMask() == 0)
    return level.IsOnLevel(x, y);
  return IsObjectOnLevel(level, type, x, y);
}

// A record kept for the map: the object, and the hero standing in it when it is a town.
struct TReadRecord {
  TRecordHead head;
  TGameMap::TObjectPtr object;
  std::unique_ptr<THero> visitor;
};

void ReadObjects(TRawIStream& in, TGameMap& map, int v, const std::vector<TObjectType>& types) {
  // The first pass reads the records and pairs towns with their visitors, the second places them
  // on the map.
  const int n = ReadCount(in, "objects");
  // Every record is read before any is placed: a renewed identifier must be none that
  // a later record holds.
  std::vector<TReadRecord> records;
  std::vector<std::uint32_t> held;
  auto hold = [&held](const TGameObject& object) {
    if (const auto* linkable = AsKind<TLinkableObject>(object, LinkableKind))
      held.push_back(linkable->GetIdentifier());
  };
  // The head after a town has to be read to see whether a visitor follows. The bytes are not read
  // twice, so a head that turns out to be another object's is kept here for the next turn.
  std::optional<TRecordHead> pending;
  for (int i = 0; i < n; ++i) {
    const TRecordHead head = pending ? *pending : ReadRecordHead(in);
    pending.reset();
    CheckRecordHead(head, map, types.size());
    const TObjectType& type = types[static_cast<std::size_t>(head.type)];
    // The body is read even for an object that is then dropped, since only this brings the stream
    // to the next record.
    TGameMap::TObjectPtr object = TGameMap::ReadObjectOfType(type, in, v);
    if (!IsReadObjectOnLevel(map.GetLevel(head.level), type, head.x, head.y))
      continue;
    // A dropped object does not get this far, so its identifier remains free for others.
    hold(*object);
    TReadRecord& record = records.emplace_back(TReadRecord{head, std::move(object), nullptr});
    // After the last record there is no further head: the bytes that follow are the count of timed
    // events.
    if ((GetObjectKinds(*record.object) & TownKind) == 0 || i + 1 >= n)
      continue;
    const TRecordHead next = ReadRecordHead(in);
    CheckRecordHead(next, map, types.size());
    const TObjectType& nextType = types[static_cast<std::size_t>(next.type)];
    const int nextClass = nextType.GetObjectClass();
    if (next.x != head.x || next.y != head.y || next.level != head.level || !IsVisitorClass(nextClass)) {
      pending = next;
      continue;
    }
    // The visitor's record counts as one of the n. With a town, its hero and a mine, the turn for
    // i = 0 reads two records, and the next turn starts at i = 2 with the mine.
    ++i;
    TGameMap::TObjectPtr read = TGameMap::ReadObjectOfType(nextType, in, v);
    auto* hero = dynamic_cast<THero*>(read.get());
    if (!hero)
      throw TMapFileError("A hero record that holds no hero.");
    // Ownership passes from the general pointer to one of the hero's type. The release comes after
    // the check, so the object is still freed when the check throws.
    read.release();
    record.visitor.reset(hero);
    hold(*hero);
  }
  // MakeIdentifierUnique searches this list with binary_search, which needs it sorted.
  std::sort(held.begin(), held.end());
  for (TReadRecord& record : records) {
    const bool underground = record.head.level == 1;
    // Each object is checked, placed and counted before the next one's turn, because both checks
    // compare it with what the map already holds. A visitor follows its own town, whose slot it
    // needs.
    CheckHeroId(map, *record.object);
    MakeIdentifierUnique(map, *record.object, held);
    const int index = map.InsertObject(underground, std::move(record.object), record.head.x, record.head.y);
    RegisterReadObject(map, underground, index);
    if (record.visitor) {
      CheckHeroId(map, *record.visitor);
      MakeIdentifierUnique(map, *record.visitor, held);
      map.PutHeroInTown(std::move(record.visitor), underground, index);
    }
  }
}

void ApplyPlayers(TGameMap& map, const TMapHeader& header, int v) {
  // The changes are made on a copy and handed back in one step at the end.
  TMapPlayers players = map.GetPlayers();
  for (int p = 0; p < MapPlayerCount; ++p) {
    TMapPlayer& m = players[p];
    if (!m.HasFlag(TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer))
      continue;
    const TMapHeaderPlayer& hp = header.players[p];
    // Only the CanBeHuman bit is taken from the header; the other bits of the flags stay as they
    // are.
    m.flags = static_cast<std::uint8_t>(hp.canBeHuman ? m.flags | TMapPlayer::CanBeHuman
                                                      : m.flags & ~TMapPlayer::CanBeHuman);
    m.aiTactic = hp.aiTactic;
    // Files up to code 25 do not tell a chosen set of town types from a derived one, so theirs is
    // not taken as the user's choice.
    if (v > 25 && hp.townTypesChosen) {
      m.flags |= TMapPlayer::CustomTownTypes;
      m.townTypes = hp.townTypes;
      m.anyTownType = hp.anyTownType;
    }
    if (v > 8 && hp.hasMainTown) {
      // Only a town of this player can be its main town.
      const TObjectKey key = KeyOfPosition(map, hp.mainTown.x, hp.mainTown.y, hp.mainTown.level, TWanted::Town);
      const auto* town = dynamic_cast<const TTown*>(map.FindObject(key));
      // If no town is found or it has another owner, the player keeps the main town settings it
      // had.
      if (town && town->GetOwner() == p) {
        m.SetMainTown(key);
        m.SetMainTownOption(hp.generateHeroAtMainTown);
      }
    }
  }
  map.SetPlayers(players);
}

void ApplyAllowedHeroes(TGameMap& map, const TMapHeader& header, int v) {
  // Collects the heroes that are not available, which is what SetAllowedHeroes takes. Heroes
  // already on the map are left out; BuildMapHeader adds them again when it works out who is for
  // hire.
  TAllowedHeroes withheld;
  const TAllowedHeroes used = map.GetUsedHeroes();
  for (int id = 0; id < HeroCount; ++id) {
    if (used[id])
      continue;
    const THeroTraits& t = HeroTraits[id];
    const unsigned char exists = map.GetFormat() == 0 ? t.existsInFormat0 : t.existsInFormat1;
    // From code 18 on the file says who is for hire, but codes 18 and 19 also keep back the heroes
    // withheld by default. A default-withheld hero that the file offers is thus refused at code 19
    // and available at code 20. Older files go by the traits table alone.
    if (v >= 18)
      withheld[id] = !header.heroesForHire[id] || exists == 0 || (v < 20 && t.withheldByDefault != 0);
    else
      withheld[id] = t.withheldByDefault != 0 || exists == 0;
  }
  map.SetAllowedHeroes(withheld);
}

}  // namespace

TGameMap::TGameMap(TClient* client, int format, TRawIStream& in, int v) {
  const TMapHeader header(in, v);
  // The map is built from an index into MapSizes, while the header holds the size itself. The
  // assignment after this replaces the whole map, so no setter may come before it.
  const int sizeIndex = static_cast<int>(std::find(MapSizes.begin(), MapSizes.end(), header.size) - MapSizes.begin());
  *this = TGameMap(client, format, sizeIndex, header.twoLevels);

  SetName(CutText(header.name, NameLimit));
  SetDescription(CutText(header.description, DescriptionLimit));
  SetDifficulty(header.difficulty);
  SetHeroLevelLimit(header.heroLevelLimit);
  for (const TMapHeaderCustomHero& custom : header.customHeroes) {
    // Name, portrait and mask go in before ReadHeroRecords, which builds on the prototypes set
    // here.
    THeroPrototype hero = GetHeroPrototype(custom.heroId);
    if (custom.portrait >= 0)
      hero.SetPortrait(custom.portrait);
    if (!custom.name.empty())
      hero.SetName(custom.name);
    hero.SetPlayerMask(custom.players);
    SetHeroPrototype(custom.heroId, hero);
  }

  Skip(in, HeaderReservedBytes);
  // Starts from the set of the fresh map, which files below code 20 keep because they have none of
  // their own.
  TAllowedArtifacts artifacts = GetAllowedArtifacts();
  if (v >= 27)
    ReadBitSet(in, artifacts, 18, ArtifactCount);
  else if (v >= 21)
    ReadBitSet(in, artifacts, 17, 129);
  else if (v == 20)
    ReadBitSet(in, artifacts, 16, 127);
  SetAllowedArtifacts(artifacts);
  if (v > 21) {
    TAllowedSpells spells;
    ReadBitSet(in, spells, 9, HeroSpellCount);
    SetAllowedSpells(spells);
    TAllowedSkills skills;
    ReadBitSet(in, skills, 4, SecondarySkillCount);
    SetAllowedSecondarySkills(skills);
  }
  std::vector<TRumor> rumors;
  const int rumorCount = ReadCount(in, "rumours");
  // The loop runs through all rumours, kept or not, or the stream would stand in the wrong place
  // for what follows.
  for (int i = 0; i < rumorCount; ++i) {
    TRumor rumor;
    ReadRumor(in, rumor);
    if (i < MaxRumorsRead)
      rumors.push_back(std::move(rumor));
  }
  SetRumors(rumors);
  if (v > 24)
    ReadHeroRecords(in, *this, v);

  for (int z = 0; z < (header.twoLevels ? 2 : 1); ++z)
    ReadTiles(in, GetMutableLevel(z));

  // An object's type number is a position in this list, so types are kept in file order, repeated
  // ones included.
  std::vector<TObjectType> types;
  const int typeCount = ReadCount(in, "object types");
  for (int i = 0; i < typeCount; ++i) {
    TObjectType type;
    ReadObjectType(in, type);
    types.push_back(std::move(type));
  }
  ReadObjects(in, *this, v, types);

  std::vector<TTimedEvent> events;
  const int eventCount = ReadCount(in, "timed events");
  for (int i = 0; i < eventCount; ++i) {
    TTimedEvent event;
    event.Read(in, v);
    events.push_back(std::move(event));
  }
  SetTimedEvents(events);

  // From here on the header is applied to a map that has its objects. The main towns and both
  // conditions are found through tiles, and the allowed heroes depend on which heroes are in use,
  // so none of this can move above ReadObjects.
  ApplyPlayers(*this, header, v);
  if (header.teamCount != 0) {
    TMapTeams teams;
    teams.teamsOn = true;
    teams.teamCount = header.teamCount;
    teams.team = header.teams;
    SetTeams(teams);
  }
  SetVictoryCondition(ReadVictoryCondition(*this, header.victory));
  SetLossCondition(ReadLossCondition(*this, header.loss));
  ApplyAllowedHeroes(*this, header, v);
}
