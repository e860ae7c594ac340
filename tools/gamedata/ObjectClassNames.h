#pragma once
// Invented names of the 232 object classes: the lines of "objnames.txt", also the
// names the demo catalogue's object kinds go by.
#include <array>

namespace gamedata {

inline constexpr int ObjectClassNameCount = 232;
extern const std::array<const char*, ObjectClassNameCount> ObjectClassNames;

}  // namespace gamedata
