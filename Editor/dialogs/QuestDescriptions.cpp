/*
 * Turns quests and rewards into text for the editor. Three visitor functors work the same way: the
 * call operator presets `result`, the quest or reward calls back the Visit method of its kind, and
 * the text written there is returned. Descriptions take their wording from the editor text table,
 * while default messages take theirs from a separate message table that is read on first need and
 * then kept. The small name helpers give an empty string for a bad index, and a link to a lost
 * object gives an empty entry, so a sentence is still formed.
 */
#include "Editor/dialogs/QuestDescriptions.h"

#include "Libraries/ResourceManager/Resource.h"
#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/Hero.h"
#include "model/HeroTables.h"
#include "model/Monster.h"
#include "model/Town.h"

#include <optional>

namespace {

// Object class numbers: 70 supplies the name shown for random heroes, and 54 is the class whose
// subclass is read as a creature number.
constexpr int RandomHeroClass = 70;
constexpr int MonsterClass = 54;

// Checks against the table's own size, so one template serves tables of different lengths; an
// index such as -1 gives an empty name.
template <class Table>
std::string NameAt(const Table& table, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < table.size() ? std::string(table[index]) : std::string();
}

std::string ArtifactName(int artifact) { return IsValidArtifact(artifact) ? ArtifactTraits[artifact].name : std::string(); }
std::string SpellName(int spell) { return IsValidSpell(spell) ? SpellTraits[spell].name : std::string(); }
std::string ResourceName(int resource) { return resource >= 0 && resource < 7 ? ResourceTypeNames[resource] : std::string(); }

// The name comes from the map's prototype, while HeroClassName reads the global table, so only the
// name follows the map.
std::string PrototypeName(const TGameMap& map, int heroId) {
  return IsValidHeroId(heroId) ? map.GetHeroPrototype(heroId).GetName() : std::string();
}

std::string HeroClassName(int heroId) {
  if (!IsValidHeroId(heroId))
    return {};
  const int heroClass = HeroPrototypes[heroId].GetHeroClass();
  // A valid hero can still carry a class number outside the table, so this index is checked
  // separately.
  return heroClass >= 0 && heroClass < HeroClassInfoCount ? HeroClassInfos[heroClass].name : std::string();
}

// "name the class" of a hero identifier as the map names it.
std::string SpecificHeroDescription(const TGameMap& map, int heroId) {
  return FormatCString(EditorText::Shared<78>, PrototypeName(map, heroId).c_str(), HeroClassName(heroId).c_str());
}

// Each item starts a new line with a tab before it. With no items the header stands alone, which
// is what a quest with an empty list shows.
std::string MultiLineList(const std::string& header, const std::vector<std::string>& items) {
  std::string text = header;
  for (const std::string& item : items)
    text += "\r\n\t" + item;
  return text;
}

std::string CountAndName(int count, const std::string& name) { return FormatCString("%d %s", count, name.c_str()); }

// The object of an identifier and the tile it stands on; null when the identifier
// is no longer on the map.
struct TPlacedObject {
  const TGameObject* object = nullptr;
  int x = 0, y = 0;
  bool underground = false;
};

TPlacedObject FindPlacedObject(const TGameMap& map, std::uint32_t id) {
  TPlacedObject found;
  // The search goes through a key because the key also carries the level and index that the
  // position lookup needs. When nothing is found, the tile fields keep their defaults and mean
  // nothing, so callers must test the object first.
  const TObjectKey key = map.FindObjectByIdentifier(id);
  found.object = map.FindObject(key);
  if (found.object) {
    found.underground = key.underground;
    map.GetObjectPosition(key.underground, key.index, found.x, found.y);
  }
  return found;
}

// The hero of a defeat-hero quest: on the map itself or visiting a town (the town
// gives the place).
const THero* PlacedHero(const TPlacedObject& placed, std::uint32_t id) {
  // Casting a null pointer gives null, so a lost object falls through to the last return. The
  // identifier is compared as well as the type: a town counts only when the hero it holds carries
  // the wanted identifier.
  if (const auto* hero = dynamic_cast<const THero*>(placed.object); hero && hero->GetIdentifier() == id)
    return hero;
  if (const auto* town = dynamic_cast<const TTown*>(placed.object);
      town && town->GetHeldHero() && town->GetHeldHero()->GetIdentifier() == id)
    return town->GetHeldHero();
  return nullptr;
}

const TMonster* PlacedMonster(const TPlacedObject& placed, std::uint32_t id) {
  const auto* monster = dynamic_cast<const TMonster*>(placed.object);
  // An object of another type or identifier counts as no monster, and the quest text then has an
  // empty entry.
  return monster && monster->GetIdentifier() == id ? monster : nullptr;
}

std::vector<std::string> ArtifactNames(const TQuestBringArtifacts& q) {
  std::vector<std::string> names;
  for (int a : q.GetArtifacts())
    names.push_back(ArtifactName(a));
  return names;
}

std::vector<std::string> CreatureItems(const TQuestBringCreatures& q) {
  std::vector<std::string> items;
  for (const auto& [creature, count] : q.GetCreatures())
    items.push_back(CountAndName(count, CreatureNameForCount(creature, count)));
  return items;
}

std::vector<std::string> ResourceItems(const TQuestBringResources& q) {
  std::vector<std::string> items;
  // Amounts of 0 are left out, so the size of the list tells the caller how many resources are
  // asked for and whether the one-item sentence fits.
  for (int r = 0; r < 7; ++r)
    if (q.GetAmount(r) != 0)
      items.push_back(CountAndName(q.GetAmount(r), ResourceName(r)));
  return items;
}

// The optional tells a table that was not read yet from one that was loaded empty; the empty one
// is not read again.
std::optional<std::vector<std::vector<std::string>>>& MessageTable() {
  static std::optional<std::vector<std::vector<std::string>>> table;
  return table;
}

const std::vector<std::vector<std::string>>& RequireMessageTable() {
  // A failed read throws before the table is set, so the next request tries again.
  if (!MessageTable())
    ReadQuestMessageTable("SeerHut.txt");
  return *MessageTable();
}

}  // namespace

// Replacing or resetting the table ends the life of the strings that Cell returns by reference, so
// neither may happen while a message is being formatted.
void LoadQuestMessageTable(const std::vector<std::vector<std::string>>& rows) { MessageTable() = rows; }
// The next default message reads the table from its resource again.
void ResetQuestMessageTable() { MessageTable().reset(); }

void ReadQuestMessageTable(const char* resourceName) {
  ResourceManager::TResourcePtr<ResourceManager::TSpreadsheetResource> sheet(
      ResourceManager::AcquireSpreadsheet(resourceName));
  if (!sheet)
    throw TRuntimeError();
  // A copy of our own: the resource cache may be emptied before the program ends.
  std::vector<std::vector<std::string>> rows;
  // The rows are built aside and moved in last, so a failure on the way leaves the earlier table
  // as it was.
  for (const auto& row : sheet->GetRows())
    rows.emplace_back(row.begin(), row.end());
  MessageTable() = std::move(rows);
}

std::string CreatureNameForCount(int creature, int count) {
  if (!IsValidCreature(creature))
    return {};
  // Exactly 1 takes the singular; any other count, 0 included, takes the plural.
  return count == 1 ? CreatureTraits[creature].singular : CreatureTraits[creature].plural;
}

std::string HeroDescription(const TGameMap& map, const THero& hero) {
  const std::string& randomName = GetObjectClassName(RandomHeroClass);
  // Random heroes are handled before the hero identifier is used. They show the random hero's
  // class name, preceded by their own name when that is custom.
  if (dynamic_cast<const TRandomHero*>(&hero)) {
    if (hero.IsCustom(CustomName))
      return FormatCString(EditorText::Shared<78>, hero.GetName().c_str(), randomName.c_str());
    return randomName;
  }
  const int id = hero.GetHeroId();
  // A custom name replaces the prototype's, but the class still follows from the identifier.
  const std::string name = hero.IsCustom(CustomName) ? hero.GetName() : PrototypeName(map, id);
  return FormatCString(EditorText::Shared<78>, name.c_str(), HeroClassName(id).c_str());
}

std::string MonsterDescription(const TMonster& monster) {
  // Only for this class is the subclass taken as a creature; any other monster gets one of two
  // fixed texts, chosen by whether its count is 1.
  if (monster.GetObjectClass() == MonsterClass)
    return CreatureNameForCount(monster.GetObjectSubclass(), monster.GetCount());
  return monster.GetCount() == 1 ? EditorText::Shared<79>.c_str() : EditorText::Shared<80>.c_str();
}

std::string LocationEntry(const std::string& description, const TGameObject& placed, int x, int y, bool underground) {
  const TObjectType& type = placed.GetObjectType();
  // The entry shows the entrance tile, not the stored position: x 10 with entrance column 2 is
  // printed as 8. The level is printed as 1 for underground and 0 for the surface.
  return FormatCString(EditorText::Shared<77>, description.c_str(), x - type.GetEntranceColumn(),
                       y - type.GetEntranceRow(), underground ? 1 : 0);
}

std::string JoinedList(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The table's word replaces the comma before the last item. With W for that word, three items
    // read "a, b W c" and two read "a W b"; a single item gets no separator.
    if (i > 0)
      text += i + 1 == items.size() ? std::string(" ") + EditorText::Shared<230>.c_str() + " " : std::string(", ");
    text += items[i];
  }
  return text;
}

// Quest descriptions ---------------------------------------------------------------

std::string TGetQuestDescFunc::operator()(const TQuest* quest) {
  // This text remains when there is no quest; otherwise the Visit method replaces it.
  result = EditorText::Shared<216>.c_str();
  if (quest)
    quest->Accept(*this);
  return result;
}

void TGetQuestDescFunc::VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel& q) {
  result = FormatCString(EditorText::Shared<217>, q.GetLevel());
}

void TGetQuestDescFunc::VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel& q) {
  std::vector<std::string> items;
  for (int s = 0; s < 4; ++s)
    if (q.GetLevel(s) > 0)
      items.push_back(FormatCString(EditorText::Shared<218>, PrimarySkillNames[s].c_str(), q.GetLevel(s)));
  // One skill gets a sentence of its own. Several, or none at all, go through the list form, which
  // needs no first item; the artifact, creature and resource quests choose in the same way.
  result = items.size() == 1 ? FormatCString(EditorText::Shared<219>, items[0].c_str())
                             : MultiLineList(EditorText::Shared<220>.c_str(), items);
}

void TGetQuestDescFunc::VisitDefeatHero(const TQuestDefeatHero& q) {
  const TPlacedObject found = FindPlacedObject(map, q.GetLinkedObjectId());
  const THero* hero = PlacedHero(found, q.GetLinkedObjectId());
  // The place is taken from the found object, not from the hero: a hero inside a town has the
  // town's tile and entrance.
  const std::string entry =
      hero ? LocationEntry(HeroDescription(map, *hero), *found.object, found.x, found.y, found.underground)
           : std::string();
  result = FormatCString(EditorText::Shared<221>, entry.c_str());
}

void TGetQuestDescFunc::VisitDefeatMonster(const TQuestDefeatMonster& q) {
  const TPlacedObject found = FindPlacedObject(map, q.GetLinkedObjectId());
  const TMonster* monster = PlacedMonster(found, q.GetLinkedObjectId());
  const std::string entry =
      monster ? LocationEntry(MonsterDescription(*monster), *monster, found.x, found.y, found.underground)
              : std::string();
  // A lost monster leaves the entry empty but keeps the sentence around it.
  result = FormatCString(EditorText::Shared<222>, entry.c_str());
}

void TGetQuestDescFunc::VisitBringArtifacts(const TQuestBringArtifacts& q) {
  const std::vector<std::string> names = ArtifactNames(q);
  result = names.size() == 1 ? FormatCString(EditorText::Shared<224>, names[0].c_str())
                             : MultiLineList(EditorText::Shared<223>.c_str(), names);
}

void TGetQuestDescFunc::VisitBringCreatures(const TQuestBringCreatures& q) {
  const std::vector<std::string> items = CreatureItems(q);
  result = items.size() == 1 ? FormatCString(EditorText::Shared<225>, items[0].c_str())
                             : MultiLineList(EditorText::Shared<223>.c_str(), items);
}

void TGetQuestDescFunc::VisitBringResources(const TQuestBringResources& q) {
  const std::vector<std::string> items = ResourceItems(q);
  result = items.size() == 1 ? FormatCString(EditorText::Shared<226>, items[0].c_str())
                             : MultiLineList(EditorText::Shared<223>.c_str(), items);
}

void TGetQuestDescFunc::VisitBeASpecificHero(const TQuestBeASpecificHero& q) {
  // The hero is named with the class here, while the default message gives the name alone.
  result = FormatCString(EditorText::Entry<36, 9>, SpecificHeroDescription(map, q.GetHero()).c_str());
}

void TGetQuestDescFunc::VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer& q) {
  result = FormatCString(EditorText::Entry<36, 10>, NameAt(PlayerLabels, q.GetPlayer()).c_str());
}

// Default messages --------------------------------------------------------------------

std::string TGetDefaultQuestMessageFunc::operator()(const TQuest& quest) {
  result.clear();
  quest.Accept(*this);
  return result;
}

// Each kind, counted from 1, has a block of five rows, the first starting at row 2 counted from 0.
// `message` picks one of the first three rows: kind 4 with message 1 gives 5 * 3 + 2 + 1 = 18. The
// column is the same for all kinds.
const std::string& TGetDefaultQuestMessageFunc::Cell(int kind) const {
  // Static because the method returns a reference, which must outlive the call.
  static const std::string none;
  const auto& rows = RequireMessageTable();
  // A short table or row gives an empty message rather than a read past its end.
  const std::size_t row = static_cast<std::size_t>(5 * (kind - 1) + 2 + message);
  // `message` needs its own test, since a wrong one could still hit an existing row: kind 1 with
  // message 5 would give row 7, where the block of kind 2 begins.
  if (message < 0 || message > 2 || row >= rows.size() || column < 0 ||
      static_cast<std::size_t>(column) >= rows[row].size())
    return none;
  return rows[row][column];
}

void TGetDefaultQuestMessageFunc::VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel& q) {
  // The cell itself is the format, so its placeholders must match the arguments: a number for this
  // kind, texts for the others.
  result = FormatCString(Cell(1), q.GetLevel());
}

void TGetDefaultQuestMessageFunc::VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel& q) {
  std::vector<std::string> items;
  for (int s = 0; s < 4; ++s)
    if (q.GetLevel(s) > 0)
      items.push_back(FormatCString("%s %d", PrimarySkillNames[s].c_str(), q.GetLevel(s)));
  // The same skills as in the description, but joined into one running phrase because they stand
  // inside a sentence.
  result = FormatCString(Cell(2), JoinedList(items).c_str());
}

void TGetDefaultQuestMessageFunc::VisitDefeatHero(const TQuestDefeatHero& q) {
  std::string name;
  // No place is mentioned in this message, so the linked object is enough and its tile is not
  // looked up.
  const TLinkableObject* linked = map.FindLinkableObject(q.GetLinkedObjectId());
  if (dynamic_cast<const TRandomHero*>(linked)) {
    // A random hero goes by the class name here, even with a custom name.
    name = GetObjectClassName(RandomHeroClass);
  } else if (const auto* hero = dynamic_cast<const THero*>(linked)) {
    name = hero->IsCustom(CustomName) ? hero->GetName() : PrototypeName(map, hero->GetHeroId());
  }
  result = FormatCString(Cell(3), name.c_str());
}

void TGetDefaultQuestMessageFunc::VisitDefeatMonster(const TQuestDefeatMonster& q) {
  std::string name, direction;
  const TPlacedObject found = FindPlacedObject(map, q.GetLinkedObjectId());
  if (const TMonster* monster = PlacedMonster(found, q.GetLinkedObjectId())) {
    const int subclass = monster->GetObjectSubclass();
    // The plural is used whatever the monster's count; classes other than this one go by the class
    // name.
    name = monster->GetObjectClass() == MonsterClass
               ? (IsValidCreature(subclass) ? CreatureTraits[subclass].plural : std::string())
               : GetObjectClassName(monster->GetObjectClass());
    const int size = map.GetSize();
    // The map is square, so its size serves as both width and height. A sector outside the table
    // gives an empty direction.
    direction = NameAt(DirectionNames, GetDirectionSector(found.x, found.y, size, size));
    if (found.underground)
      direction += std::string(" ") + EditorText::Shared<231>.c_str();
  }
  // When the monster is gone, both texts are empty and the cell is still formatted.
  result = FormatCString(Cell(4), name.c_str(), direction.c_str());
}

void TGetDefaultQuestMessageFunc::VisitBringArtifacts(const TQuestBringArtifacts& q) {
  result = FormatCString(Cell(5), JoinedList(ArtifactNames(q)).c_str());
}

void TGetDefaultQuestMessageFunc::VisitBringCreatures(const TQuestBringCreatures& q) {
  // The items carry their counts, as in the description, so 1 of a creature is named in the
  // singular and 5 in the plural.
  result = FormatCString(Cell(6), JoinedList(CreatureItems(q)).c_str());
}

void TGetDefaultQuestMessageFunc::VisitBringResources(const TQuestBringResources& q) {
  result = FormatCString(Cell(7), JoinedList(ResourceItems(q)).c_str());
}

void TGetDefaultQuestMessageFunc::VisitBeASpecificHero(const TQuestBeASpecificHero& q) {
  result = FormatCString(Cell(8), PrototypeName(map, q.GetHero()).c_str());
}

void TGetDefaultQuestMessageFunc::VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer& q) {
  // Players go by their colour names here, while the description uses the player labels.
  result = FormatCString(Cell(9), NameAt(PlayerColorNames, q.GetPlayer()).c_str());
}

// Reward descriptions -----------------------------------------------------------------

std::string TGetRewardDescFunc::operator()(const TSeersHut::TReward* reward) {
  // Stays as the text when there is no reward.
  result = EditorText::Shared<232>.c_str();
  if (reward)
    reward->Accept(*this);
  return result;
}

void TGetRewardDescFunc::VisitExperience(const TSeersHut::TRewardExperience& r) {
  result = FormatCString(EditorText::Shared<233>, r.GetAmount());
}
void TGetRewardDescFunc::VisitMana(const TSeersHut::TRewardMana& r) {
  result = FormatCString(EditorText::Shared<234>, r.GetAmount());
}
void TGetRewardDescFunc::VisitMorale(const TSeersHut::TRewardMorale& r) {
  result = FormatCString(EditorText::Shared<235>, r.GetAmount());
}
void TGetRewardDescFunc::VisitLuck(const TSeersHut::TRewardLuck& r) {
  result = FormatCString(EditorText::Shared<236>, r.GetAmount());
}
void TGetRewardDescFunc::VisitResource(const TSeersHut::TRewardResource& r) {
  // An unknown resource number leaves the amount with an empty name.
  result = CountAndName(r.GetAmount(), ResourceName(r.GetResource()));
}
void TGetRewardDescFunc::VisitPrimarySkill(const TSeersHut::TRewardPrimarySkill& r) {
  result = FormatCString("+%d %s", r.GetAmount(), NameAt(PrimarySkillNames, r.GetSkill()).c_str());
}
void TGetRewardDescFunc::VisitSecondarySkill(const TSeersHut::TRewardSecondarySkill& r) {
  // Levels count from 1 but the name table from 0: level 1 reads entry 0, and level 0 becomes -1,
  // which NameAt turns into an empty name.
  result = FormatCString("%s %s", NameAt(SkillLevelNames, r.GetLevel() - 1).c_str(),
                         NameAt(SecondarySkillNames, r.GetSkill()).c_str());
}
void TGetRewardDescFunc::VisitArtifact(const TSeersHut::TRewardArtifact& r) { result = ArtifactName(r.GetArtifact()); }
void TGetRewardDescFunc::VisitSpell(const TSeersHut::TRewardSpell& r) {
  result = FormatCString(EditorText::Shared<237>, SpellName(r.GetSpell()).c_str());
}
void TGetRewardDescFunc::VisitCreature(const TSeersHut::TRewardCreature& r) {
  const TArmyStack& stack = r.GetStack();
  // The count is used twice, once as the printed number and once to choose between singular and
  // plural.
  result = CountAndName(stack.count, CreatureNameForCount(stack.type, stack.count));
}

std::string GetQuestDescription(const TGameMap& map, const TQuest* quest) { return TGetQuestDescFunc(map)(quest); }

// Throws TRuntimeError when no table is loaded and its resource cannot be acquired. A message
// outside 0 to 2, or a column the row lacks, makes the format empty.
std::string GetDefaultQuestMessage(const TGameMap& map, const TQuest& quest, int message, int column) {
  return TGetDefaultQuestMessageFunc(map, message, column)(quest);
}

std::string GetRewardDescription(const TSeersHut::TReward* reward) { return TGetRewardDescFunc()(reward); }
