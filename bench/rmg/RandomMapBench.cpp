// Time to generate and write a two-level map of 72 and of 144 tiles square in the
// synthetic world; the counter gives the larger map's cost per tile against the smaller.
#include <benchmark/benchmark.h>

#include "Editor/rmg/RandomMapGenerator.h"
#include "RmgWorld.h"

namespace {

void BM_GenerateTwoLevelMap(benchmark::State& state) {
  TTestTables tables;
  InstallWorld(tables);
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    type_random_map_parameters parameters(size, size, 2);
    parameters.water = 1;
    TMemoryFile file;
    const unsigned char result = parameters.run_random_map_generator(file, nullptr);
    if (result != kRandomMapWritten) state.SkipWithError("no map");
    benchmark::DoNotOptimize(file.bytes.data());
  }
  state.counters["tiles"] = 2.0 * size * size;
  state.counters["tiles_per_second"] =
      benchmark::Counter(2.0 * size * size, benchmark::Counter::kIsIterationInvariantRate);
  RemoveWorld(tables);
}
BENCHMARK(BM_GenerateTwoLevelMap)->Arg(72)->Arg(144)->Unit(benchmark::kMillisecond);

}  // namespace
