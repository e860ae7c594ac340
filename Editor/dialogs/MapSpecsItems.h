#pragma once
// What the map specifications pages share: numbers read from edits and
// clamped, items found by their value, the items that name a town, hero or
// monster of the map, and the artifacts a map may name.
#include "model/MapPlayers.h"
#include "platform/ui/Controls.h"

#include <cstdint>
#include <string>
#include <vector>

class TGameMap;

// A decimal number clamped into [low, high]; text that is no number reads as
// 0 before clamping, and numbers too large for an int count as very large.
int ParseClamped(const std::string& text, int low, int high);

// The first item whose value is `value`; -1 when there is none (drop-down
// lists: CreatureList.h).
int FindValueItem(const CListBox& list, std::uintptr_t value);

// The text of a town, hero or monster item: its description and the level and
// coordinates of its entrance tile. A town is named by its type, or by its
// visiting hero in a list of heroes.
std::string ObjectItemText(const TGameMap& map, const TObjectKey& key, bool heroOfTown = false);
// One item per key, valued by the key's index in `keys`.
void AddObjectItems(CListBox& list, const TGameMap& map, const std::vector<TObjectKey>& keys,
                    bool heroOfTown = false);

// An artifact of one of the four ordinary rarity classes that the lists offer.
bool IsOfferedArtifact(int artifact);
