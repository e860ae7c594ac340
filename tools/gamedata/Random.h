#pragma once
// The program's own generator: state * 214013 + 2531011 modulo 2^32, result bits 16 to 30.
#include <cstdint>

namespace gamedata {

class TRandom {
public:
  explicit TRandom(std::uint32_t seed) : m_state(seed) {}
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return int(m_state >> 16 & 0x7FFF);
  }
private:
  std::uint32_t m_state;
};

} // namespace gamedata
