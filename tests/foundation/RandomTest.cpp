// The program's own random generator.
#include <gtest/gtest.h>

#include "foundation/Random.h"

TEST(Random, SequenceOfTheLinearCongruentialGenerator) {
  // state = state * 214013 + 2531011, draw = bits 16..30.
  SeedRand(1);
  // With seed 1 the state becomes 214013 + 2531011 = 2745024, and shifting it right by 16 gives
  // 41.
  EXPECT_EQ(Rand(), 41);
  EXPECT_EQ(Rand(), 18467);
  EXPECT_EQ(Rand(), 6334);
  EXPECT_EQ(Rand(), 26500);
  SeedRand(0);
  EXPECT_EQ(Rand(), 38);
  SeedRand(0xFFFFFFFFu);
  // Unsigned arithmetic wraps modulo 2^32, so the seed acts as -1: the state becomes 2531011 -
  // 214013 = 2316998 and the draw is 35.
  const std::uint32_t next = 0xFFFFFFFFu * 214013u + 2531011u;
  EXPECT_EQ(Rand(), static_cast<int>((next >> 16) & 0x7FFF));
}

TEST(Random, ReseedingRepeatsTheSequence) {
  SeedRand(1234);
  const int a = Rand();
  const int b = Rand();
  SeedRand(1234);
  EXPECT_EQ(Rand(), a);
  EXPECT_EQ(Rand(), b);
  EXPECT_GE(a, 0);
  EXPECT_LE(a, RandMax);
}

TEST(Random, PrivateStateGivesTheSameValuesWithoutTouchingTheProgramSequence) {
  for (std::uint32_t seed : {0u, 1u, 12345u, 0xffffffffu}) {
    SeedRand(seed);
    std::uint32_t state = seed;
    for (int i = 0; i < 100; ++i)
      ASSERT_EQ(Rand(), NextRand(state)) << seed << " step " << i;
  }
  // Drawing from a private state leaves the program's sequence where it was.
  SeedRand(7);
  const int expected = Rand();
  SeedRand(7);
  std::uint32_t other = 7;
  NextRand(other);
  NextRand(other);
  // Had NextRand advanced the shared state, this would be the third draw after seeding with 7
  // instead of the first.
  EXPECT_EQ(Rand(), expected);
}
