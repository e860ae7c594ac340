#pragma once
// The program's one random generator, in place of the C library's rand():
// state = state * 214013 + 2531011 (mod 2^32), result = bits 16..30 of the new state.
// Every random choice of the editors draws from it; tests seed it to get fixed results.
#include <cstdint>

constexpr int RandMax = 0x7fff;

// Next value 0..RandMax.
int Rand();
// Restarts the sequence; the program seeds it once at start-up from the tick count.
void SeedRand(std::uint32_t seed);

// One step of the same generator on a state of the caller's own, for sequences that
// must not disturb the program's (the synthetic data writers and their tests).
inline int NextRand(std::uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7fff);
}
