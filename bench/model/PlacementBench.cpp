// Cost of terrain placement: one brush stroke must stay local (a 144 x 144 map
// costs about what a 36 x 36 one does), and repainting a whole level must stay
// linear in its tiles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "foundation/Random.h"
#include "model/TerrainPlacementOp.h"

namespace {

class TBenchGrid : public TTerrainPlacementOp::TAbstractMap {
public:
  explicit TBenchGrid(int size) : m_size(size), m_tiles(static_cast<size_t>(size) * size, {8, 0, 0, 0}) {
    TTerrainPlacementOp op(*this, 8, 4);
    op.PlaceRect(0, 0, size, size);
  }
  void SetTile(TGridPoint p, const TTerrainTile& tile) override { At(p) = tile; }
  void SetTileFrame(TGridPoint p, int frame) override { At(p).frame = frame; }
  TGridSize GetSize() const override { return {m_size, m_size}; }
  TTerrainTile GetTile(TGridPoint p) const override { return m_tiles[p.y * m_size + p.x]; }
  int GetTileTerrain(TGridPoint p) const override { return GetTile(p).terrain; }
  int GetTileFrame(TGridPoint p) const override { return GetTile(p).frame; }

private:
  TTerrainTile& At(TGridPoint p) { return m_tiles[p.y * m_size + p.x]; }
  int m_size;
  std::vector<TTerrainTile> m_tiles;
};

// One stroke: a 3 x 3 change of terrain in the middle of the map, alternating
// between two land terrains so that every stroke changes terrain and transitions.
void Stroke(TBenchGrid& grid, int size, int& turn) {
  TTerrainPlacementOp op(grid, turn++ % 2 ? 2 : 7, 4);
  op.PlaceRect(size / 2 - 1, size / 2 - 1, 3, 3);
}

double SecondsOf(TBenchGrid& grid, int size, int& turn, int strokes) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < strokes; ++i) Stroke(grid, size, turn);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BrushStroke(benchmark::State& state) {
  SeedRand(1);
  const int size = static_cast<int>(state.range(0));
  TBenchGrid grid(size);
  int turn = 0;
  for (auto _ : state) Stroke(grid, size, turn);
}
BENCHMARK(BM_BrushStroke)->Arg(36)->Arg(72)->Arg(144);

// The figure that matters: cost of a stroke on 144 x 144 over its cost on 36 x 36
// (must stay within 1.5).
void BM_BrushStrokeRatio(benchmark::State& state) {
  SeedRand(1);
  TBenchGrid small(36), large(144);
  int turnSmall = 0, turnLarge = 0;
  double small_s = 0, large_s = 0;
  for (auto _ : state) {
    small_s += SecondsOf(small, 36, turnSmall, 50);
    large_s += SecondsOf(large, 144, turnLarge, 50);
  }
  state.counters["ratio_144_over_36"] = large_s / small_s;
}
BENCHMARK(BM_BrushStrokeRatio)->Iterations(200);

void Repaint(TBenchGrid& grid, int size, int& turn) {
  TTerrainPlacementOp op(grid, turn++ % 2 ? 2 : 5, 4);
  op.PlaceRect(0, 0, size, size);
}

void BM_WholeLevelRepaint(benchmark::State& state) {
  SeedRand(1);
  const int size = static_cast<int>(state.range(0));
  TBenchGrid grid(size);
  int turn = 0;
  for (auto _ : state) Repaint(grid, size, turn);
  // Tiles counted in billions, so the inverted rate reads in nanoseconds per tile.
  state.counters["ns_per_tile"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * size * size / 1e9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeLevelRepaint)->Arg(36)->Arg(72)->Arg(108)->Arg(144);

// Per-tile cost of a whole-level repaint on 144 x 144 over that on 36 x 36
// (linear work keeps it near 1).
void BM_WholeLevelRepaintRatio(benchmark::State& state) {
  SeedRand(1);
  TBenchGrid small(36), large(144);
  int turnSmall = 0, turnLarge = 0;
  double small_s = 0, large_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 16; ++i) Repaint(small, 36, turnSmall);
    auto t1 = std::chrono::steady_clock::now();
    Repaint(large, 144, turnLarge);
    auto t2 = std::chrono::steady_clock::now();
    small_s += std::chrono::duration<double>(t1 - t0).count();
    large_s += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["per_tile_ratio_144_over_36"] = large_s / small_s;
}
BENCHMARK(BM_WholeLevelRepaintRatio)->Iterations(20);

}  // namespace
