/*
 * Keeps the program-wide state that Rand advances and SeedRand replaces.
 */
#include "foundation/Random.h"

namespace {
std::uint32_t RandState = 1;
}

int Rand() { return NextRand(RandState); }

void SeedRand(std::uint32_t seed) { RandState = seed; }
