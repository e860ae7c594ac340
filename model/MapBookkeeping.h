#pragma once
// What the map file reader needs of the map's own bookkeeping, which lives with the
// map in GameMap.cpp.
#include "model/GameMap.h"

// Counts an object the reader has put into its slot, as adding it would.
void RegisterReadObject(TGameMap& map, bool underground, int index);
