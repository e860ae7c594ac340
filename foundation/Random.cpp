#include "foundation/Random.h"

namespace {
std::uint32_t RandState = 1;
}

int Rand() {
  RandState = RandState * 214013u + 2531011u;
  return static_cast<int>((RandState >> 16) & 0x7fff);
}

void SeedRand(std::uint32_t seed) { RandState = seed; }
