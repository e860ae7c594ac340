#pragma once
// The creature drop-down lists shared by the army, stack, quest and treasure
// editors: one order for every list of creatures, items that carry their value.
#include "platform/ui/Controls.h"

#include <bitset>

// Creature numbers the lists may hold below format index 1 and from it on.
constexpr int OldFormatCreatureLimit = 118;
constexpr int CreatureListLimit = 145;
using TCreatureSet = std::bitset<CreatureListLimit>;

// How many creature numbers a map of the format offers.
int ListedCreatureCount(int formatIndex);
// Whether the creature has a level (creatures without one are never listed).
bool IsListableCreature(int creature);
// Town type (neutral last), then level, then number.
bool CreatureSortsBefore(int a, int b);

// The item's value: a creature number, -1 for none, -2..-15 for a random choice.
int ItemValue(const CComboBox& list, int index);
int AddValueItem(CComboBox& list, const std::string& text, int value);
// Inserts the creature's name at its place; the empty item stays first and
// appended random choices stay last.
int InsertCreatureSorted(CComboBox& list, int creature);
// The first item of the value, -1 when there is none.
int FindValueItem(const CComboBox& list, int value);
// Selects the item of the value. A value with no item gets one appended (the
// creature's name, the random choice's name or the bare number) so that it is
// shown and kept rather than lost.
int SelectValueItem(CComboBox& list, int value);
// The 14 random creature choices, values -2 down to -15.
void AppendRandomCreatureChoices(CComboBox& list);

// Parses a count as the editors do: text that is not a number counts as 0.
int ParseCount(const std::string& text);
