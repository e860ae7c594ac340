/*
 * Looks over a whole map for settings that would leave it unplayable or already decided, and
 * returns one text line for each finding. Validate clears the report, runs the general checks in a
 * fixed order and then hands this object as a visitor to the victory and loss conditions, which
 * call back the matching Visit method. The checks report through AddMessage, whose counter tells
 * Validate at the end whether nothing was found. They walk the objects with ForEachObject, and the
 * label helpers turn an object's level and index into the name and place shown in a line.
 */
#include "Editor/MapValidation.h"

#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/HeroTables.h"
#include "model/MapObjects.h"
#include "model/Monster.h"
#include "model/Quest.h"
#include "model/SeersHut.h"
#include "model/Town.h"
#include "model/Treasure.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>

namespace {

constexpr int WaterTerrainType = 8;
constexpr int RockTerrainType = 9;

// Every object of the levels the map has, in level order.
void ForEachObject(const TGameMap& map, const std::function<void(bool, int, const TGameObject&)>& f) {
  for (int level = 0; level < (map.HasUnderground() ? 2 : 1); ++level) {
    const TMapLevel& l = map.GetLevel(level);
    // Index 0 ends the chain, so no object has it; TownOf and HeroOf read a key with index 0 as
    // naming nothing.
    for (int i = l.GetFirstObject(); i != 0; i = l.GetNextObject(i))
      if (const TGameObject* object = l.GetObject(i))
        f(level != 0, i, *object);
  }
}

const TObjectClassTraits* ClassTraits(int objectClass) {
  return IsValidObjectClass(objectClass) ? &ObjectClassTraits[static_cast<std::size_t>(objectClass)] : nullptr;
}

// The three flags get their meaning in IsReachable: with 1 a trigger tile of the class blocks from
// every side, with 2 the object may be entered from all eight directions, and with 3 it is no
// obstacle. Any flag number but 1 or 2 reads flag3; an unknown class has none set.
bool ClassFlag(int objectClass, int flag) {
  const TObjectClassTraits* t = ClassTraits(objectClass);
  if (!t)
    return false;
  return (flag == 1 ? t->flag1 : flag == 2 ? t->flag2 : t->flag3) != 0;
}

// Mask bits outside the type's block answer false instead of raising.
bool TriggerAt(const TObjectType& type, int dx, int dy) {
  return dx >= 0 && dy >= 0 && dx < TypeBlockWidth && dy < TypeBlockHeight && type.IsTriggerAt(dx, dy);
}
// Outside its block an object covers nothing, so the answer is true, the opposite of TriggerAt.
bool PassableAt(const TObjectType& type, int dx, int dy) {
  return dx < 0 || dy < 0 || dx >= TypeBlockWidth || dy >= TypeBlockHeight || type.IsPassableAt(dx, dy);
}

std::string ArtifactName(int artifact) {
  return IsValidArtifact(artifact) ? ArtifactTraits[static_cast<std::size_t>(artifact)].name : std::string();
}

std::string CreatureName(int creature, std::int64_t number) {
  if (creature < 0 || creature > 150 || !IsValidCreature(creature))
    return std::string();
  const TCreatureTraits& t = CreatureTraits[static_cast<std::size_t>(creature)];
  return number == 1 ? t.singular : t.plural;
}

std::string PlayerLabel(int player) {
  return player >= 0 && player < static_cast<int>(PlayerLabels.size()) ? PlayerLabels[static_cast<std::size_t>(player)]
                                                                        : std::string();
}

std::string HeroClassName(int heroClass) {
  return heroClass >= 0 && heroClass < HeroClassInfoCount ? HeroClassInfos[static_cast<std::size_t>(heroClass)].name
                                                          : std::string();
}

std::string BuildingName(int townType, int building) {
  const auto& table = TownTypeTraitsTable();
  if (townType < 0 || townType >= static_cast<int>(table.size()) || building < 0 || building >= TownBuildingCount)
    return std::string();
  return table[static_cast<std::size_t>(townType)].buildings[static_cast<std::size_t>(building)].name;
}

std::uint8_t BuildingState(const TTown& town, int building) {
  // No range check here: callers pass fixed indexes or ones they have brought into range.
  return town.GetBuildingStates()[static_cast<std::size_t>(building)];
}

// A file may hold thousands of full armies, so sums go past the int range.
std::int64_t SumOfCreature(const TArmy& army, int creature) {
  std::int64_t sum = 0;
  for (int s = 0; s < ArmySlotCount; ++s)
    if (army.GetStack(s).type == creature)
      sum += army.GetStack(s).count;
  return sum;
}

} // namespace

void TMapValidationFunc::AddMessage(const std::string& text) {
  report += text;
  report += "\r\n";
  ++count;
}

bool TMapValidationFunc::OwnsTownOrHero(int player) const { return map.PlayerHasTownOrHero(player); }

// Tells whether a human could play this player's side. Without teams that is the player's own
// flag; with teams one member who can be human and owns a town or hero is enough, so a
// computer-only player counts as human side beside such a team mate. Players outside the range,
// such as an unowned object's owner, give false.
bool TMapValidationFunc::IsHumanSide(int player) const {
  if (player < 0 || player >= MapPlayerCount)
    return false;
  const TMapPlayers& players = map.GetPlayers();
  const TMapTeams& teams = map.GetTeams();
  if (!teams.teamsOn)
    return players[static_cast<std::size_t>(player)].HasFlag(TMapPlayer::CanBeHuman);
  for (int p = 0; p < MapPlayerCount; ++p)
    if (teams.GetTeam(p) == teams.GetTeam(player) && OwnsTownOrHero(p) &&
        players[static_cast<std::size_t>(p)].HasFlag(TMapPlayer::CanBeHuman))
      return true;
  return false;
}

// An artifact counts as obtainable when it lies on the map, is carried by a hero, held by a
// monster, kept in a TBlackBox or given as a seer's reward. excluded is the hut whose own quest
// asks for it: a reward that needs the artifact first cannot supply it. Null excludes no hut.
bool TMapValidationFunc::IsArtifactObtainable(int artifact, const TSeersHut* excluded) const {
  // A placed grail or a single obelisk is enough for artifact 2, before any object is looked at.
  if (artifact == 2 && (map.IsHolyGrailPlaced() || map.GetObeliskCount() != 0))
    return true;
  bool found = false;
  ForEachObject(map, [&](bool, int, const TGameObject& object) {
    if (found)
      return;
    if (object.GetObjectClass() == 5 && object.GetObjectSubclass() == artifact)
      found = true;
    else if (auto* hero = dynamic_cast<const THero*>(&object); hero && hero->HasArtifact(artifact))
      found = true;
    else if (auto* town = dynamic_cast<const TTown*>(&object);
             town && town->GetHeldHero() && town->GetHeldHero()->HasArtifact(artifact))
      found = true;
    else if (auto* monster = dynamic_cast<const TMonster*>(&object); monster && monster->GetArtifact() == artifact)
      found = true;
    else if (auto* box = dynamic_cast<const TBlackBox*>(&object)) {
      for (int a : box->GetContents().GetArtifacts())
        if (a == artifact)
          found = true;
    } else if (auto* hut = dynamic_cast<const TSeersHut*>(&object); hut && hut != excluded) {
      auto* reward = dynamic_cast<const TSeersHut::TRewardArtifact*>(hut->GetReward());
      if (reward && reward->GetArtifact() == artifact)
        found = true;
    }
  });
  return found;
}

// ---- Labels

std::string TMapValidationFunc::ObjectLabel(const TGameObject& object, bool underground, int index) const {
  int x = 0, y = 0;
  map.GetObjectPosition(underground, index, x, y);
  // The stored position less the entrance offset gives the entrance tile: position 20 with
  // entrance column 2 is shown as 18.
  const TObjectType& type = object.GetObjectType();
  return FormatCString(EditorText::Row<79>.c_str(), object.GetTypeName().c_str(), x - type.GetEntranceColumn(),
                       y - type.GetEntranceRow(), underground ? 1 : 0);
}

std::string TMapValidationFunc::TownLabel(const TTown& town, bool underground, int index) const {
  int x = 0, y = 0;
  map.GetObjectPosition(underground, index, x, y);
  const TObjectType& type = town.GetObjectType();
  const auto& table = TownTypeTraitsTable();
  int townType = town.GetTownType();
  std::string name = townType >= 0 && townType < static_cast<int>(table.size())
                         ? table[static_cast<std::size_t>(townType)].name
                         : std::string();
  return FormatCString(EditorText::Row<79>.c_str(), name.c_str(), x - type.GetEntranceColumn(),
                       y - type.GetEntranceRow(), underground ? 1 : 0);
}

// `hero` stands at (underground, index) or is the visiting hero of the town there.
std::string TMapValidationFunc::HeroLabel(const TGameObject& hero, bool underground, int index) const {
  std::string name;
  // Prefers the hero's own name and falls back on the map's prototype. The class comes from the
  // prototype in both cases; an id out of range keeps class -1, for which HeroClassName returns an
  // empty string.
  auto prototypeName = [this](int heroId, const std::string& own) {
    std::string heroName = own;
    int heroClass = -1;
    if (heroId >= 0 && heroId < HeroCount) {
      const THeroPrototype& prototype = map.GetHeroPrototype(heroId);
      if (heroName.empty())
        heroName = prototype.GetName();
      heroClass = prototype.GetHeroClass();
    }
    return FormatCString(EditorText::Row<80>.c_str(), heroName.c_str(), HeroClassName(heroClass).c_str());
  };
  // Heroes with an id are tried first, since the plain THero branch further down uses neither
  // prototype nor hero class.
  if (auto* identified = dynamic_cast<const TIdentifiedHero*>(&hero)) {
    name = prototypeName(identified->GetHeroId(),
                         identified->IsCustom(CustomName) ? identified->GetName() : std::string());
  } else if (auto* placeholder = dynamic_cast<const THeroPlaceholder*>(&hero)) {
    // A negative id means the placeholder names no particular hero, so the object class name is
    // used.
    name = placeholder->GetHeroId() >= 0 ? prototypeName(placeholder->GetHeroId(), std::string())
                                         : GetObjectClassName(214);
  } else if (auto* other = dynamic_cast<const THero*>(&hero); other && other->IsCustom(CustomName)) {
    name = FormatCString(EditorText::Row<80>.c_str(), other->GetName().c_str(), GetObjectClassName(70).c_str());
  } else {
    name = GetObjectClassName(70);
  }
  int x = 0, y = 0;
  map.GetObjectPosition(underground, index, x, y);
  // For a hero visiting a town, the object standing there is the town, and the entrance offset
  // must come from its type. The hero's own type serves only when nothing is found at the key.
  const TGameObject* standing = map.FindObject(underground, index);
  const TObjectType& type = (standing ? *standing : hero).GetObjectType();
  return FormatCString(EditorText::Row<79>.c_str(), name.c_str(), x - type.GetEntranceColumn(),
                       y - type.GetEntranceRow(), underground ? 1 : 0);
}

std::string TMapValidationFunc::TeamLabel(int team) const { return FormatCString(EditorText::Row<93>.c_str(), team + 1); }

const TTown* TMapValidationFunc::TownOf(const TObjectKey& key) const {
  return key.index == 0 ? nullptr : dynamic_cast<const TTown*>(map.FindObject(key));
}

// Finds the hero a key points to, standing on the map or held by the town at that key. labelKey is
// set even when null is returned; for a held hero it is the town's key, which is what HeroLabel
// needs to work out the place.
const TGameObject* TMapValidationFunc::HeroOf(const TObjectKey& key, TObjectKey& labelKey) const {
  labelKey = key;
  if (key.index == 0)
    return nullptr;
  const TGameObject* object = map.FindObject(key);
  if (auto* town = dynamic_cast<const TTown*>(object))
    return town->GetHeldHero();
  return dynamic_cast<const TBasicHero*>(object) ? object : nullptr;
}

// ---- The checks

std::string TMapValidationFunc::Validate() {
  // Starting afresh lets the same object validate again after the map was changed.
  report.clear();
  count = 0;
  // 1. Players and towns.
  if (map.GetPlayerCount() == 0)
    AddMessage(EditorText::Row<94>.c_str());
  else if (map.GetTownCount() == 0)
    AddMessage(EditorText::Row<95>.c_str());
  // 2. Enough heroes to hire.
  unsigned allowed = static_cast<unsigned>(HeroCount - map.GetAllowedHeroes().count());
  // Set bits in the hero set mark withheld heroes, which is why their count was subtracted above.
  // Three towns and two players need 3 + 10 * 2 = 23 heroes.
  unsigned needed = map.GetTownCount() + 10 * map.GetPlayerCount();
  if (allowed < needed)
    AddMessage(FormatCString(EditorText::Row<245>.c_str(), static_cast<int>(allowed), static_cast<int>(needed)));
  // 3. Name and description.
  if (IsBlankString(map.GetName()))
    AddMessage(EditorText::Row<96>.c_str());
  if (IsBlankString(map.GetDescription()))
    AddMessage(EditorText::Row<97>.c_str());
  // 4. A grail nobody can find.
  if (map.IsHolyGrailPlaced() && map.GetObeliskCount() == 0)
    AddMessage(EditorText::Row<98>.c_str());
  CheckUnreachableObjects();
  CheckFlagsWithoutBase();
  CheckShipyards();
  CheckObjectPairs();
  CheckArtifactPool();
  // 10. A single player.
  if (map.GetPlayerCount() == 1) {
    // A lone player is reported both when there is no special condition and when the special one
    // leaves the standard victory in force.
    const TVictoryCondition* victory = map.GetVictoryCondition();
    if (!victory)
      AddMessage(EditorText::Row<108>.c_str());
    else if (victory->StandardVictoryApplies())
      AddMessage(EditorText::Row<109>.c_str());
  }
  // 11. The special conditions.
  if (const TVictoryCondition* victory = map.GetVictoryCondition())
    victory->Accept(static_cast<TVictoryCondition::TVisitor&>(*this));
  if (const TLossCondition* loss = map.GetLossCondition())
    loss->Accept(static_cast<TLossCondition::TVisitor&>(*this));
  // Has to come after every check, because it adds its line just when none of them did.
  if (count == 0)
    AddMessage(EditorText::Row<110>.c_str());
  return report;
}

void TMapValidationFunc::CheckUnreachableObjects() {
  ForEachObject(map, [this](bool underground, int index, const TGameObject& object) {
    if (!object.GetObjectType().HasTrigger() || object.GetObjectClass() == 27)
      return;
    int x = 0, y = 0;
    map.GetObjectPosition(underground, index, x, y);
    if (!IsReachable(underground ? 1 : 0, object, x, y))
      AddMessage(FormatCString(EditorText::Row<156>.c_str(), ObjectLabel(object, underground, index).c_str()));
  });
}

// The object is reachable when at least one trigger tile has a neighbour that is on the level, of
// matching ground and not blocked. It looks only one step out and does not search for a path, so a
// walled-in pocket still passes.
bool TMapValidationFunc::IsReachable(int level, const TGameObject& object, int x, int y) const {
  // E, SE, S, SW, W, NW, N, NE; the first five unless the class allows all eight.
  static constexpr std::array<std::array<int, 2>, 8> Offsets = {
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
  const int directions = ClassFlag(object.GetObjectClass(), 2) ? 8 : 5;
  const TMapLevel& l = map.GetLevel(level);
  const TObjectType& type = object.GetObjectType();
  for (int dy = 0; dy < type.GetHeight(); ++dy)
    for (int dx = 0; dx < type.GetWidth(); ++dx) {
      if (!TriggerAt(type, dx, dy))
        continue;
      // The position is the block's bottom right corner, and dx and dy count left and up from it:
      // x 10 with dx 2 is tile 8.
      const int tx = x - dx, ty = y - dy;
      // A trigger tile off the map cannot be visited.
      if (!l.IsOnLevel(tx, ty))
        continue;
      // Land is entered from land and water from water, so a shore tile does not help an object
      // whose trigger lies in the water.
      const bool water = l.GetTile(tx, ty).GetTerrain() == WaterTerrainType;
      for (int d = 0; d < directions; ++d) {
        const int nx = tx + Offsets[static_cast<std::size_t>(d)][0];
        const int ny = ty + Offsets[static_cast<std::size_t>(d)][1];
        if (!l.IsOnLevel(nx, ny))
          continue;
        const int terrain = l.GetTile(nx, ny).GetTerrain();
        if (terrain == RockTerrainType || (terrain == WaterTerrainType) != water)
          continue;
        bool blocked = false;
        for (int i = 0; i < l.GetObjectCountAt(nx, ny) && !blocked; ++i) {
          const int slot = l.GetObjectAt(nx, ny, i);
          const TGameObject* occupant = l.GetObject(slot);
          int px = 0, py = 0;
          if (!occupant || !l.GetObjectPosition(slot, px, py))
            continue;
          const int occupantClass = occupant->GetObjectClass();
          if (ClassFlag(occupantClass, 3))
            continue;
          const TObjectType& ptype = occupant->GetObjectType();
          // The neighbour tile's offset within the occupant's block, for the occupant's own masks:
          // an occupant at 12 seen from tile 11 gives 1.
          const int ox = px - nx, oy = py - ny;
          // A neighbour that is itself a trigger tile blocks with flag 1 and is free with flag 2
          // alone. With neither flag it blocks only from the south side: the step from there goes
          // up, across the edge by which such an object is not entered.
          if (TriggerAt(ptype, ox, oy)) {
            if (ClassFlag(occupantClass, 1))
              blocked = true;
            else if (!ClassFlag(occupantClass, 2))
              blocked = d >= 1 && d <= 3;  // SE, S or SW of the trigger tile
          } else if (!PassableAt(ptype, ox, oy)) {
            blocked = true;
          }
        }
        if (!blocked)
          return true;
      }
    }
  return false;
}

void TMapValidationFunc::CheckFlagsWithoutBase() {
  // Marks are gathered first, so a player gets one line however many objects carry the flag.
  // Owners outside the range count for nobody.
  std::array<bool, MapPlayerCount> flags{};
  ForEachObject(map, [&](bool, int, const TGameObject& object) {
    if (auto* flaggable = dynamic_cast<const TFlaggableObject*>(&object)) {
      int owner = flaggable->GetOwner();
      if (owner >= 0 && owner < MapPlayerCount)
        flags[static_cast<std::size_t>(owner)] = true;
    }
  });
  for (int p = 0; p < MapPlayerCount; ++p)
    if (flags[static_cast<std::size_t>(p)] && !OwnsTownOrHero(p))
      AddMessage(FormatCString(EditorText::Row<99>.c_str(), PlayerLabel(p).c_str()));
}

void TMapValidationFunc::CheckShipyards() {
  ForEachObject(map, [this](bool underground, int index, const TGameObject& object) {
    auto* town = dynamic_cast<const TTown*>(&object);
    if (!town || !(BuildingState(*town, 16) & BuildingBuilt))
      return;
    int ax = 0, ay = 0;
    map.GetObjectPosition(underground, index, ax, ay);
    const int x = ax - object.GetObjectType().GetEntranceColumn();
    const int y = ay - object.GetObjectType().GetEntranceRow();
    const TMapLevel& l = map.GetLevel(underground ? 1 : 0);
    bool water = false;
    // Only two tiles count, two rows below the entrance and one column to either side: entrance
    // (20, 30) looks at (19, 32) and (21, 32). One with water is enough.
    for (int wx : {x - 1, x + 1})
      if (l.IsOnLevel(wx, y + 2) && l.GetTile(wx, y + 2).GetTerrain() == WaterTerrainType)
        water = true;
    if (!water)
      AddMessage(FormatCString(EditorText::Row<100>.c_str(), TownLabel(*town, underground, index).c_str()));
  });
}

void TMapValidationFunc::CheckObjectPairs() {
  // Per subtype: classes 9, 10, 43, 44, 45 and 212; in total 27, 37 and 111; 103 per level.
  std::array<std::array<int, 8>, 6> bySubtype{};
  // Turns an object class into its row of bySubtype; -1 means it is not counted there. The
  // references below name the same rows, so both lists must keep the same order.
  auto column = [](int objectClass) {
    switch (objectClass) {
    case 9: return 0;
    case 10: return 1;
    case 43: return 2;
    case 44: return 3;
    case 45: return 4;
    case 212: return 5;
    default: return -1;
    }
  };
  int c27 = 0, c37 = 0, c111 = 0;
  std::array<int, 2> c103{};
  ForEachObject(map, [&](bool underground, int, const TGameObject& object) {
    const int objectClass = object.GetObjectClass();
    const int subtype = object.GetObjectSubclass();
    if (int k = column(objectClass); k >= 0 && subtype >= 0 && subtype < 8)
      ++bySubtype[static_cast<std::size_t>(k)][static_cast<std::size_t>(subtype)];
    if (objectClass == 27) ++c27;
    if (objectClass == 37) ++c37;
    if (objectClass == 111) ++c111;
    if (objectClass == 103) ++c103[underground ? 1 : 0];
  });
  const auto& guards = bySubtype[0];
  const auto& tents = bySubtype[1];
  const auto& entrances = bySubtype[2];
  const auto& exits = bySubtype[3];
  const auto& twoWay = bySubtype[4];
  const auto& gates = bySubtype[5];
  // A single one has no partner; none, or two and more, pass.
  for (std::size_t i = 0; i < 8; ++i)
    if (twoWay[i] == 1)
      AddMessage(FormatCString(EditorText::Row<101>.c_str(), MonolithNames[0][i].c_str()));
  for (std::size_t i = 0; i < 8; ++i) {
    const char* name = MonolithNames[1][i].c_str();
    if (entrances[i] && !exits[i])
      AddMessage(FormatCString(EditorText::Row<102>.c_str(), name, name));
    else if (!entrances[i] && exits[i])
      AddMessage(FormatCString(EditorText::Row<103>.c_str(), name, name));
  }
  if (!map.HasUnderground()) {
    // Without an underground the class 103 objects on the surface have no partner level, so a
    // single one is reported. Otherwise just the two level counts are compared, not the places.
    if (c103[0] > 0)
      AddMessage(EditorText::Row<104>.c_str());
  } else if (c103[0] > c103[1]) {
    AddMessage(EditorText::Row<105>.c_str());
  } else if (c103[0] < c103[1]) {
    AddMessage(EditorText::Row<106>.c_str());
  }
  if (c111 == 1)
    AddMessage(EditorText::Row<155>.c_str());
  // The rows hold 8 columns, so TentColorNames must have no more than that.
  for (std::size_t i = 0; i < TentColorNames.size(); ++i) {
    const char* colour = TentColorNames[i].c_str();
    // A tent is in order when a guard or a gate of its colour exists, but a missing tent is
    // reported separately for guards and gates, so one colour may add two lines.
    if (tents[i] && !guards[i] && !gates[i])
      AddMessage(FormatCString(EditorText::Row<240>.c_str(), colour, colour));
    if (!tents[i]) {
      if (guards[i])
        AddMessage(FormatCString(EditorText::Row<241>.c_str(), colour, colour));
      if (gates[i])
        AddMessage(FormatCString(EditorText::Row<242>.c_str(), colour, colour));
    }
  }
  // Only presence counts here: three of one class and one of the other pass.
  if (c37 && !c27)
    AddMessage(EditorText::Row<243>.c_str());
  else if (!c37 && c27)
    AddMessage(EditorText::Row<244>.c_str());
}

// Builds the set of artifacts left once withheld and unusable ones and those claimed by a quest or
// the victory condition are taken out, and reports when it ends empty. Quest locations without a
// quest and quests for unobtainable artifacts are reported on the way.
void TMapValidationFunc::CheckArtifactPool() {
  const TAllowedArtifacts& withheld = map.GetAllowedArtifacts();
  pool.reset();
  for (std::size_t a = 0; a < pool.size(); ++a) {
    // The table is read only for ids it covers; ids beyond it stay usable unless withheld.
    const bool usable = a >= ArtifactTraits.size() ||
                        (!(ArtifactTraits[a].classBit & 1) && !ArtifactTraits[a].hidden);
    pool[a] = !withheld[a] && usable;
  }
  ForEachObject(map, [this](bool underground, int index, const TGameObject& object) {
    auto* location = dynamic_cast<const TQuestLocation*>(&object);
    if (!location)
      return;
    const TQuest* quest = location->GetQuest();
    if (!quest) {
      AddMessage(FormatCString(EditorText::Row<216>.c_str(), ObjectLabel(object, underground, index).c_str()));
      return;
    }
    auto* bring = dynamic_cast<const TQuestBringArtifacts*>(quest);
    if (!bring)
      return;
    // Null for a quest location that is not a seer's hut, in which case no reward is left out of
    // the search.
    auto* hut = dynamic_cast<const TSeersHut*>(&object);
    for (int artifact : bring->GetArtifacts()) {
      if (artifact >= 0 && artifact < static_cast<int>(pool.size()))
        pool[static_cast<std::size_t>(artifact)] = false;
      if (!IsArtifactObtainable(artifact, hut))
        AddMessage(FormatCString(EditorText::Row<107>.c_str(), ObjectLabel(object, underground, index).c_str(),
                                 ArtifactName(artifact).c_str()));
    }
  });
  if (const TVictoryCondition* victory = map.GetVictoryCondition()) {
    int artifact = -1;
    if (auto* acquire = dynamic_cast<const TVCAquireArtifact*>(victory))
      artifact = acquire->artifact;
    else if (auto* transport = dynamic_cast<const TVCTransportArtifact*>(victory))
      artifact = transport->artifact;
    if (artifact >= 0 && artifact < static_cast<int>(pool.size()))
      pool[static_cast<std::size_t>(artifact)] = false;
  }
  if (pool.none())
    AddMessage(EditorText::Row<246>.c_str());
}

// ---- Victory conditions

void TMapValidationFunc::VisitAquireArtifact(const TVCAquireArtifact& condition) {
  // No hero can be holding an artifact that failed this test, so the search for holders is left
  // out.
  if (!IsArtifactObtainable(condition.artifact, nullptr)) {
    AddMessage(FormatCString(EditorText::Row<111>.c_str(), ArtifactName(condition.artifact).c_str()));
    return;
  }
  ForEachObject(map, [&](bool underground, int index, const TGameObject& object) {
    const THero* hero = dynamic_cast<const THero*>(&object);
    if (auto* town = dynamic_cast<const TTown*>(&object))
      hero = town->GetHeldHero();
    if (!hero || !hero->HasArtifact(condition.artifact))
      return;
    int owner = hero->GetOwner();
    // A holder matters only if that side may win by the condition: any player when computers may,
    // otherwise a human side. Each such hero adds a line.
    if (owner < 0 || owner >= MapPlayerCount || !(condition.AppliesToComputer() || IsHumanSide(owner)))
      return;
    AddMessage(FormatCString(EditorText::Row<112>.c_str(), ArtifactName(condition.artifact).c_str(),
                             HeroLabel(*hero, underground, index).c_str()));
  });
}

void TMapValidationFunc::VisitAccumulateCreature(const TVCAccumulateCreature& condition) {
  std::array<std::int64_t, MapPlayerCount> sums{};
  auto add = [&](int owner, const TArmy& army) {
    if (owner >= 0 && owner < MapPlayerCount)
      sums[static_cast<std::size_t>(owner)] += SumOfCreature(army, condition.creature);
  };
  ForEachObject(map, [&](bool, int, const TGameObject& object) {
    if (auto* town = dynamic_cast<const TTown*>(&object)) {
      add(town->GetOwner(), town->GetGarrison());
      // The held hero's troops go to the town's owner. Hero armies count only when the map sets
      // them itself.
      if (const THero* visiting = town->GetHeldHero(); visiting && visiting->IsCustom(CustomArmy))
        add(town->GetOwner(), visiting->GetArmy());
    } else if (auto* hero = dynamic_cast<const THero*>(&object)) {
      if (hero->IsCustom(CustomArmy))
        add(hero->GetOwner(), hero->GetArmy());
    } else if (auto* garrison = dynamic_cast<const TGarrison*>(&object)) {
      add(garrison->GetOwner(), garrison->GetArmy());
    }
  });
  const int amount = condition.amount;
  auto tell = [&](const std::string& side, std::int64_t sum) {
    AddMessage(FormatCString(EditorText::Row<113>.c_str(), amount, CreatureName(condition.creature, amount).c_str(),
                             side.c_str(), sum, CreatureName(condition.creature, sum).c_str()));
  };
  const TMapTeams& teams = map.GetTeams();
  const TMapPlayers& players = map.GetPlayers();
  // Team mates' creatures are added up: for 100 wanted, 60 and 50 in one team make 110 and are
  // reported, while without teams neither player is. A player without a town or hero adds nothing,
  // and one member able to win is enough for the team.
  if (teams.teamsOn) {
    std::array<std::int64_t, MapPlayerCount> teamSums{};
    std::array<bool, MapPlayerCount> mayWin{};
    for (int p = 0; p < MapPlayerCount; ++p) {
      int t = teams.GetTeam(p);
      if (!OwnsTownOrHero(p) || t < 0 || t >= MapPlayerCount)
        continue;
      teamSums[static_cast<std::size_t>(t)] += sums[static_cast<std::size_t>(p)];
      if (condition.AppliesToComputer() || players[static_cast<std::size_t>(p)].HasFlag(TMapPlayer::CanBeHuman))
        mayWin[static_cast<std::size_t>(t)] = true;
    }
    for (int t = 0; t < teams.teamCount && t < MapPlayerCount; ++t)
      if (mayWin[static_cast<std::size_t>(t)] && teamSums[static_cast<std::size_t>(t)] >= amount)
        tell(TeamLabel(t), teamSums[static_cast<std::size_t>(t)]);
  } else {
    for (int p = 0; p < MapPlayerCount; ++p) {
      if (!OwnsTownOrHero(p))
        continue;
      bool mayWin = condition.AppliesToComputer() || players[static_cast<std::size_t>(p)].HasFlag(TMapPlayer::CanBeHuman);
      if (mayWin && sums[static_cast<std::size_t>(p)] >= amount)
        tell(PlayerLabel(p), sums[static_cast<std::size_t>(p)]);
    }
  }
}

void TMapValidationFunc::VisitUpgradeTown(const TVCUpgradeTown& condition) {
  const TTown* town = TownOf(condition.town);
  if (!town)
    return;
  const int hall = condition.hallLevel >= 0 && condition.hallLevel <= 2 ? condition.hallLevel : 0;
  // Buildings 0-2 are the hall levels and 3-5 the fort levels, so castleLevel 2 is building 5. A
  // level outside 0-2 falls back to the first, which keeps the indexes valid for BuildingState.
  const int fort = condition.castleLevel >= 0 && condition.castleLevel <= 2 ? 3 + condition.castleLevel : 3;
  const int type = town->GetTownType();
  const std::string hallName = BuildingName(type, hall), fortName = BuildingName(type, fort);
  const std::string label = TownLabel(*town, condition.town.underground, condition.town.index);
  // With both built the condition is met from the start; failing that, one disabled building is
  // enough to make it impossible.
  if ((BuildingState(*town, hall) & BuildingBuilt) && (BuildingState(*town, fort) & BuildingBuilt))
    AddMessage(FormatCString(EditorText::Row<114>.c_str(), hallName.c_str(), fortName.c_str(), label.c_str()));
  else if (town->IsBuildingDisabled(hall) || town->IsBuildingDisabled(fort))
    AddMessage(FormatCString(EditorText::Row<115>.c_str(), hallName.c_str(), fortName.c_str(), label.c_str()));
}

void TMapValidationFunc::VisitBuildHolyGrailStruct(const TVCBuildHolyGrailStruct& condition) {
  constexpr int GrailBuilding = 17;
  // A key names one town; index 0 means any town will do.
  if (condition.town.index != 0) {
    const TTown* town = TownOf(condition.town);
    if (!town)
      return;
    const std::string label = TownLabel(*town, condition.town.underground, condition.town.index);
    if (BuildingState(*town, GrailBuilding) & BuildingBuilt)
      AddMessage(FormatCString(EditorText::Row<116>.c_str(), label.c_str()));
    else if (BuildingState(*town, GrailBuilding) & BuildingDisabled)
      AddMessage(FormatCString(EditorText::Row<117>.c_str(), label.c_str()));
    return;
  }
  // Stays true until a town turns up that can still build the structure. A map without towns
  // therefore reports too.
  bool everyTownDone = true;
  ForEachObject(map, [&](bool, int, const TGameObject& object) {
    if (auto* town = dynamic_cast<const TTown*>(&object))
      if (!(BuildingState(*town, GrailBuilding) & (BuildingBuilt | BuildingDisabled)))
        everyTownDone = false;
  });
  if (everyTownDone)
    AddMessage(EditorText::Row<118>.c_str());
}

void TMapValidationFunc::VisitCaptureTown(const TVCCaptureTown& condition) {
  const TTown* town = TownOf(condition.town);
  if (!town)
    return;
  const int owner = town->GetOwner();
  if (owner < 0 || owner >= MapPlayerCount)
    return;
  const std::string label = TownLabel(*town, condition.town.underground, condition.town.index);
  // If computers may win too, any owner already has the town and meets the condition; otherwise
  // just an owner on a human side does.
  if (condition.AppliesToComputer())
    AddMessage(FormatCString(EditorText::Row<120>.c_str(), label.c_str(), PlayerLabel(owner).c_str()));
  else if (IsHumanSide(owner))
    AddMessage(FormatCString(EditorText::Row<121>.c_str(), label.c_str(), PlayerLabel(owner).c_str()));
}

void TMapValidationFunc::VisitDefeatHero(const TVCDefeatHero& condition) {
  TObjectKey key;
  const TGameObject* hero = HeroOf(condition.hero, key);
  auto* basic = dynamic_cast<const TBasicHero*>(hero);
  if (!basic)
    return;
  const int owner = basic->GetOwner();
  // Reported when the hero to be defeated belongs to a side that a human could play.
  if (owner >= 0 && owner < MapPlayerCount && IsHumanSide(owner))
    AddMessage(FormatCString(EditorText::Row<119>.c_str(), HeroLabel(*hero, key.underground, key.index).c_str(),
                             PlayerLabel(owner).c_str()));
}

void TMapValidationFunc::CheckFlagAll(bool appliesToComputer, bool mines) {
  int total = 0;
  std::array<int, MapPlayerCount> owned{};
  ForEachObject(map, [&](bool, int, const TGameObject& object) {
    const TFlaggableObject* flaggable = mines ? static_cast<const TFlaggableObject*>(dynamic_cast<const TMine*>(&object))
                                              : dynamic_cast<const TGenerator*>(&object);
    if (!flaggable)
      return;
    ++total;
    if (int owner = flaggable->GetOwner(); owner >= 0 && owner < MapPlayerCount)
      ++owned[static_cast<std::size_t>(owner)];
  });
  if (total == 0) {
    AddMessage(mines ? EditorText::Row<124>.c_str() : EditorText::Row<122>.c_str());
    return;
  }
  const char* format = mines ? EditorText::Row<125>.c_str() : EditorText::Row<123>.c_str();
  const TMapTeams& teams = map.GetTeams();
  const TMapPlayers& players = map.GetPlayers();
  if (teams.teamsOn) {
    std::array<int, MapPlayerCount> teamTotals{};
    std::array<bool, MapPlayerCount> mayWin{};
    for (int p = 0; p < MapPlayerCount; ++p) {
      int t = teams.GetTeam(p);
      if (!OwnsTownOrHero(p) || t < 0 || t >= MapPlayerCount)
        continue;
      teamTotals[static_cast<std::size_t>(t)] += owned[static_cast<std::size_t>(p)];
      if (appliesToComputer || players[static_cast<std::size_t>(p)].HasFlag(TMapPlayer::CanBeHuman))
        mayWin[static_cast<std::size_t>(t)] = true;
    }
    // The first team with anything settles it: if it holds 2 of 5, no other can hold all 5, so the
    // loop ends either way.
    for (int t = 0; t < MapPlayerCount; ++t)
      if (teamTotals[static_cast<std::size_t>(t)] != 0) {
        if (teamTotals[static_cast<std::size_t>(t)] == total && mayWin[static_cast<std::size_t>(t)])
          AddMessage(FormatCString(format, TeamLabel(t).c_str()));
        break;
      }
  } else {
    // Same reasoning as for teams; owning a town or hero is tested here because the counts were
    // taken for every player.
    for (int p = 0; p < MapPlayerCount; ++p)
      if (owned[static_cast<std::size_t>(p)] != 0) {
        bool mayWin = appliesToComputer || players[static_cast<std::size_t>(p)].HasFlag(TMapPlayer::CanBeHuman);
        if (owned[static_cast<std::size_t>(p)] == total && OwnsTownOrHero(p) && mayWin)
          AddMessage(FormatCString(format, PlayerLabel(p).c_str()));
        break;
      }
  }
}

void TMapValidationFunc::VisitFlagAllCreatureGenerators(const TVCFlagAllCreatureGenerators& condition) {
  CheckFlagAll(condition.AppliesToComputer(), false);
}

void TMapValidationFunc::VisitFlagAllMines(const TVCFlagAllMines& condition) {
  CheckFlagAll(condition.AppliesToComputer(), true);
}

void TMapValidationFunc::VisitTransportArtifact(const TVCTransportArtifact& condition) {
  // A hero already carrying it is no finding here, unlike in VisitAquireArtifact, as it still has
  // to be brought somewhere.
  if (!IsArtifactObtainable(condition.artifact, nullptr))
    AddMessage(FormatCString(EditorText::Row<126>.c_str(), ArtifactName(condition.artifact).c_str()));
}

// ---- Loss conditions

void TMapValidationFunc::CheckLoss(int owner, const std::string& label, bool hero) {
  // Judges a loss condition by the owner of the town or hero to be kept; hero picks the matching
  // text. At most one line is added: for an unowned object, an owner whose side no human can play,
  // or one human side among several.
  const char* l = label.c_str();
  if (owner < 0 || owner >= MapPlayerCount) {
    AddMessage(FormatCString(hero ? EditorText::Row<132>.c_str() : EditorText::Row<127>.c_str(), l));
    return;
  }
  const TMapTeams& teams = map.GetTeams();
  const TMapPlayers& players = map.GetPlayers();
  auto canBeHuman = [&](int p) { return players[static_cast<std::size_t>(p)].HasFlag(TMapPlayer::CanBeHuman); };
  if (teams.teamsOn) {
    // A team counts as human when a member owns a town or hero and can be human. With the owner in
    // team 0, the set {0} adds nothing, {0, 2} adds the second message and {2} the first.
    std::set<int> humanTeams;
    for (int p = 0; p < MapPlayerCount; ++p)
      if (OwnsTownOrHero(p) && canBeHuman(p))
        humanTeams.insert(teams.GetTeam(p));
    const int team = teams.GetTeam(owner);
    if (!humanTeams.count(team))
      AddMessage(FormatCString(hero ? EditorText::Row<133>.c_str() : EditorText::Row<128>.c_str(), l,
                               TeamLabel(team).c_str()));
    else if (humanTeams.size() > 1)
      AddMessage(FormatCString(hero ? EditorText::Row<134>.c_str() : EditorText::Row<129>.c_str(), l));
  } else {
    // Without teams the flag alone counts, and the owner is among those counted, so 2 means one
    // more human besides the owner.
    int humans = 0;
    for (int p = 0; p < MapPlayerCount; ++p)
      humans += canBeHuman(p) ? 1 : 0;
    if (!canBeHuman(owner))
      AddMessage(FormatCString(hero ? EditorText::Row<135>.c_str() : EditorText::Row<130>.c_str(), l,
                               PlayerLabel(owner).c_str()));
    else if (humans >= 2)
      AddMessage(FormatCString(hero ? EditorText::Row<136>.c_str() : EditorText::Row<131>.c_str(), l));
  }
}

void TMapValidationFunc::VisitLoseTown(const TLCLoseTown& condition) {
  if (const TTown* town = TownOf(condition.town))
    CheckLoss(town->GetOwner(), TownLabel(*town, condition.town.underground, condition.town.index), false);
}

void TMapValidationFunc::VisitLoseHero(const TLCLoseHero& condition) {
  TObjectKey key;
  const TGameObject* hero = HeroOf(condition.hero, key);
  // For a held hero the owner is the hero's own, while the place in the label comes from the town.
  if (auto* basic = dynamic_cast<const TBasicHero*>(hero))
    CheckLoss(basic->GetOwner(), HeroLabel(*hero, key.underground, key.index), true);
}
