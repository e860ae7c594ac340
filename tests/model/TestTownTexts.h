#pragma once
// Invented town texts: town types "Town0".."Town8" and "Random town", generic names
// "Generic0".."Generic13", every building named "B<file>/<row>" with the
// description "D<row>".
#include <array>
#include <string>

#include "model/TownTraits.h"

inline void LoadTestTownTexts() {
  TTextLines towns, generic;
  for (int t = 0; t < 9; ++t)
    towns.push_back("Town" + std::to_string(t));
  for (int i = 0; i < 14; ++i)
    generic.push_back("Generic" + std::to_string(i));
  std::array<TTableRows, 3> files;
  for (int f = 0; f < 3; ++f)
    for (int r = 0; r < 140; ++r)
      files[f].push_back({"B" + std::to_string(f) + "/" + std::to_string(r), "D" + std::to_string(r)});
  ParseTownTypeTexts(towns, "Random town", files, generic);
}
