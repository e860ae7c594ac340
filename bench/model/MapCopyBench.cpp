// Copying a map must not depend on its size: the undo list and every property dialog
// copy whole maps. Prints the ratio of a 144 x 144 two-level copy to a 36 x 36 one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "model/GameMap.h"

namespace {

double NanosecondsPerCopy(int sizeIndex, bool underground) {
  TGameMap map(nullptr, 2, sizeIndex, underground);
  for (int y = 0; y < map.GetSize(); y += 6)
    map.GetMutableLevel(0).GetMutableTile(y, y).SetTerrain(2);  // detach a diagonal of blocks
  constexpr int copies = 200000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < copies; ++i) {
    TGameMap copy = map;
    benchmark::DoNotOptimize(copy);
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / copies;
}

void BM_CopyMap(benchmark::State& state) {
  TGameMap map(nullptr, 2, static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    TGameMap copy = map;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyMap)->Args({0, 0})->Args({3, 1});

void BM_CopyRatio(benchmark::State& state) {
  double ratio = 0;
  for (auto _ : state) {
    const double small = NanosecondsPerCopy(0, false);
    const double large = NanosecondsPerCopy(3, true);
    ratio = large / small;
  }
  state.counters["large_over_small"] = ratio;
  std::printf("copy 144x144x2 / copy 36x36: %.3f (must stay <= 1.2)\n", ratio);
}
BENCHMARK(BM_CopyRatio)->Iterations(1);

}  // namespace
