#pragma once
// Best of a few runs, in seconds: steadier than a mean on a shared machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

template <class F>
double BestSeconds(F&& f, int runs) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}
