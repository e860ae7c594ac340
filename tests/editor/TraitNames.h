#pragma once
// Plain names for the game tables of the object dialog tests: creature n is "C<n>"
// (level 1) and artifact n is "Art<n>".
#include "foundation/tables/GameTables.h"

#include <string>

inline void NameCreaturesByNumber() {
  for (int c = 0; c < CreatureCount; ++c) {
    CreatureTraits[c].singular = "C" + std::to_string(c);
    CreatureTraits[c].level = 1;
  }
}

inline void NameArtifactsByNumber() {
  for (int a = 0; a < ArtifactCount; ++a)
    ArtifactTraits[a].name = "Art" + std::to_string(a);
}
