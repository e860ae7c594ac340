#pragma once
// A sequence of the program's own generator with a state of its own, so that the data
// writers and their tests draw fixed values without touching the program's sequence.
#include <cstdint>

#include "foundation/Random.h"

namespace gamedata {

class TRandom {
public:
  explicit TRandom(std::uint32_t seed) : m_state(seed) {}
  int Next() { return NextRand(m_state); }
private:
  std::uint32_t m_state;
};

} // namespace gamedata
