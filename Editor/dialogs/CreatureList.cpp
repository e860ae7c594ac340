/*
 * Gives creature drop-downs a common order and keeps each item's meaning in its item data, so that
 * callers can work with values instead of texts or positions. Creatures go in at their sorted
 * place, random choices are appended after them, and SelectValueItem adds an item for a value the
 * list lacks.
 */
#include "Editor/dialogs/CreatureList.h"

#include "foundation/tables/GameTables.h"
#include "model/TownTraits.h"

#include <charconv>
#include <cstdint>

int ListedCreatureCount(int formatIndex) { return formatIndex < 1 ? OldFormatCreatureLimit : CreatureListLimit; }

bool IsListableCreature(int creature) {
  return creature >= 0 && creature < CreatureListLimit && IsValidCreature(creature) &&
         CreatureTraits[creature].level >= 0;
}

bool CreatureSortsBefore(int a, int b) {
  // Town type -1 counts as 9 so that it sorts behind the lower town numbers.
  auto town = [](int c) {
    const int t = CreatureTraits.at(c).townType;
    return t == -1 ? 9 : t;
  };
  if (town(a) != town(b))
    return town(a) < town(b);
  const int la = CreatureTraits.at(a).level, lb = CreatureTraits.at(b).level;
  if (la != lb)
    return la < lb;
  return a < b;
}

int ItemValue(const CComboBox& list, int index) {
  // Going through the signed type restores negative values: -1 is stored with all bits set and
  // comes back as -1.
  return static_cast<int>(static_cast<std::intptr_t>(list.GetItemData(index)));
}

int AddValueItem(CComboBox& list, const std::string& text, int value) {
  const int index = list.AddString(text);
  list.SetItemData(index, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value)));
  return index;
}

int InsertCreatureSorted(CComboBox& list, int creature) {
  int at = list.GetCount();
  // Walks back from the end past every item the new creature sorts before. With items -1, A, C,
  // inserting B passes C, stops at A and lands at index 2. A random choice at the end stops the
  // walk at once, so insert the creatures before appending those.
  while (at > 0) {
    const int front = ItemValue(list, at - 1);
    // Random choices and unknown values are never creatures to sort against.
    if (front == -1 || !IsValidCreature(front) || !CreatureSortsBefore(creature, front))
      break;
    --at;
  }
  const int index = list.InsertString(at, CreatureTraits.at(creature).singular);
  list.SetItemData(index, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(creature)));
  return index;
}

int FindValueItem(const CComboBox& list, int value) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (ItemValue(list, i) == value)
      return i;
  return -1;
}

int SelectValueItem(CComboBox& list, int value) {
  int index = FindValueItem(list, value);
  if (index < 0) {
    std::string text;
    // A random choice's class index is -2 - value: -2 gives 0 and -15 gives 13.
    if (IsValidCreature(value))
      text = CreatureTraits[value].singular;
    else if (value <= -2 && value >= -1 - CreatureGeneratorClassCount)
      text = CreatureGeneratorClassNames[-2 - value].name;
    if (text.empty())
      text = std::to_string(value);
    index = AddValueItem(list, text, value);
  }
  list.SetCurSel(index);
  return index;
}

void AppendRandomCreatureChoices(CComboBox& list) {
  for (int i = 0; i < CreatureGeneratorClassCount; ++i)
    AddValueItem(list, CreatureGeneratorClassNames[i].name, -2 - i);
}

int ParseCount(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
    ++start;
  int value = 0;
  const char* first = text.data() + start;
  // Parsing stops at the first character that is not a digit, so "12x" gives 12. A leading plus or
  // a number too large for int gives 0, but a minus sign is accepted, so callers must expect
  // negative results.
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec != std::errc() || end == first)
    return 0;
  return value;
}
