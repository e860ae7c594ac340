#pragma once
// Names of the sprites the editor draws objects with beyond their types' own: the
// player flags that heroes carry and the town pictures by town type and buildings.
#include <array>

// Players 0-7.
inline constexpr std::array<const char*, 8> FlagSpriteNames = {
  "FlagRed.def", "FlagBlue.def", "FlagTan.def", "FlagGren.def",
  "FlagOrng.def", "FlagPurp.def", "FlagTeal.def", "FlagPink.def",
};

// A row per town type (9 the random town); columns: neither the fort nor building 2
// built, the fort only, building 2.
inline constexpr std::array<std::array<const char*, 3>, 10> TownSpriteNames = {{
  {"TownA0.def", "TownA1.def", "TownA2.def"}, {"TownB0.def", "TownB1.def", "TownB2.def"},
  {"TownC0.def", "TownC1.def", "TownC2.def"}, {"TownD0.def", "TownD1.def", "TownD2.def"},
  {"TownE0.def", "TownE1.def", "TownE2.def"}, {"TownF0.def", "TownF1.def", "TownF2.def"},
  {"TownG0.def", "TownG1.def", "TownG2.def"}, {"TownH0.def", "TownH1.def", "TownH2.def"},
  {"TownI0.def", "TownI1.def", "TownI2.def"}, {"TownRnd0.def", "TownRnd1.def", "TownRnd2.def"},
}};
