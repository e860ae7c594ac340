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
