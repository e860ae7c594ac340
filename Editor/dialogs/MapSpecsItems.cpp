/*
 * Reads clamped numbers from edit text and builds the list items that name map objects.
 * AddObjectItems asks ObjectItemText for each key's text; that looks the object up in the map,
 * lets Description choose the wording by the object's dynamic type, and adds the entrance
 * coordinates. Item values are indices into the caller's key vector, so the vector must keep its
 * order while the list is in use, and FindValueItem leads from a value back to its row.
 */
#include "Editor/dialogs/MapSpecsItems.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"
#include "model/Hero.h"
#include "model/Monster.h"
#include "model/Town.h"
#include "model/TownTraits.h"

#include <charconv>

int ParseClamped(const std::string& text, int low, int high) {
  std::size_t start = 0;
  // std::from_chars does not skip leading blanks, so without this loop " 5" would read as 0.
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
    ++start;
  long long value = 0;
  const char* first = text.data() + start;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  // On overflow from_chars leaves value unmodified, so the sign picks the bound: a minus followed
  // by thirty nines gives low.
  if (ec == std::errc::result_out_of_range)
    value = *first == '-' ? low : high;
  else if (ec != std::errc() || end == first)
    value = 0;
  // Parsing stops at the first character that is no digit, so "12abc" counts as 12. With low 1 and
  // high 99, "abc" becomes 0 above and 1 here.
  if (value < low)
    return low;
  if (value > high)
    return high;
  return static_cast<int>(value);
}

int FindValueItem(const CListBox& list, std::uintptr_t value) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetItemData(i) == value)
      return i;
  return -1;
}

namespace {

std::string HeroClassName(int heroClass) {
  return heroClass >= 0 && heroClass < HeroClassCount ? HeroClassInfos[heroClass].name : std::string();
}

std::string IdentifiedHeroText(const TGameMap& map, int heroId, const std::string& ownName) {
  if (heroId < 0 || heroId >= HeroCount)
    return ownName;
  // A hero without a name of its own shows the name that the map's prototype for its id carries.
  const std::string& name = ownName.empty() ? map.GetHeroPrototype(heroId).GetName() : ownName;
  return FormatCString(EditorText::Shared<78>.c_str(), name.c_str(),
                       HeroClassName(HeroPrototypes[heroId].GetHeroClass()).c_str());
}

std::string HeroDescription(const TGameMap& map, const TGameObject* object) {
  if (const auto* placeholder = dynamic_cast<const THeroPlaceholder*>(object)) {
    if (placeholder->GetHeroId() == -1)
      return GetObjectClassName(214);
    return IdentifiedHeroText(map, placeholder->GetHeroId(), {});
  }
  if (const auto* hero = dynamic_cast<const TIdentifiedHero*>(object))
    return IdentifiedHeroText(map, hero->GetHeroId(), hero->GetName());
  if (const auto* hero = dynamic_cast<const THero*>(object)) {
    if (hero->GetName().empty())
      return GetObjectClassName(70);
    return FormatCString(EditorText::Shared<78>.c_str(), hero->GetName().c_str(), GetObjectClassName(70).c_str());
  }
  return {};
}

std::string MonsterDescription(const TMonster& monster) {
  const bool one = monster.GetCount() == 1;
  // Only object class 54 has a creature as its subclass; the others get a general text for one or
  // several.
  if (monster.GetObjectClass() != 54)
    return one ? EditorText::Shared<79>.c_str() : EditorText::Shared<80>.c_str();
  const int creature = monster.GetObjectSubclass();
  if (!IsValidCreature(creature))
    return {};
  return one ? CreatureTraits[creature].singular : CreatureTraits[creature].plural;
}

std::string Description(const TGameMap& map, const TGameObject* object, bool heroOfTown) {
  if (const auto* town = dynamic_cast<const TTown*>(object)) {
    // The held hero replaces the town's type name only if the caller asks for it; an empty town
    // falls through to its type.
    if (const THero* hero = town->GetHeldHero(); hero && heroOfTown)
      return HeroDescription(map, hero);
    const int type = town->GetTownType();
    return type >= 0 && type < TownTypeTraitsCount ? TownTypeTraitsTable()[type].name : std::string();
  }
  if (const auto* monster = dynamic_cast<const TMonster*>(object))
    return MonsterDescription(*monster);
  return HeroDescription(map, object);
}

}  // namespace

std::string ObjectItemText(const TGameMap& map, const TObjectKey& key, bool heroOfTown) {
  const TGameObject* object = map.FindObject(key);
  int x = 0, y = 0;
  if (!object || !map.GetObjectPosition(key.underground, key.index, x, y))
    return {};
  const TObjectType& type = object->GetObjectType();
  // The entrance offset is taken off the object's position: x 10 with entrance column 2 shows as
  // 8.
  return FormatCString(EditorText::Shared<77>.c_str(), Description(map, object, heroOfTown).c_str(),
                       x - type.GetEntranceColumn(), y - type.GetEntranceRow(), key.underground ? 1 : 0);
}

void AddObjectItems(CListBox& list, const TGameMap& map, const std::vector<TObjectKey>& keys, bool heroOfTown) {
  for (std::size_t i = 0; i < keys.size(); ++i)
    list.SetItemData(list.AddString(ObjectItemText(map, keys[i], heroOfTown)), i);
}

bool IsOfferedArtifact(int artifact) {
  // The range check must come first, because the id indexes the traits table below.
  if (!IsValidArtifact(artifact))
    return false;
  const TArtifactTraits& traits = ArtifactTraits[artifact];
  // The class must equal one of the four values exactly; a combination such as 6 is refused.
  const bool ordinary = traits.classBit == 2 || traits.classBit == 4 || traits.classBit == 8 || traits.classBit == 16;
  return ordinary && traits.hidden == 0;
}
