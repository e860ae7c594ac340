// Covering a 1920x1080 surface with sprite frames, in pixels per second, against a
// memcpy of the same surface. Each drawing benchmark reports "x_memcpy": how many
// times slower than the copy it is (goals: tiles <= 8, objects with shadow <= 20),
// from the best run of each side: on a shared machine the mean mostly measures
// the neighbours.
#include <benchmark/benchmark.h>

#include "BestSeconds.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Libraries/ResourceManager/Sprite.h"
#include "tools/gamedata/SpriteEncoder.h"

namespace {

using namespace ResourceManager;

constexpr int kWidth = 1920, kHeight = 1080, kPitch = 2 * kWidth;

std::vector<std::uint16_t>& Surface() {
  static std::vector<std::uint16_t> pixels(std::size_t(kWidth) * kHeight, 0x1234);
  return pixels;
}

// Seconds of the best memcpy of the whole surface, measured once.
double MemcpySeconds() {
  static const double seconds = [] {
    std::vector<std::uint16_t> from(Surface()), to(Surface().size());
    return BestSeconds([&] {
      std::memcpy(to.data(), from.data(), to.size() * 2);
      benchmark::ClobberMemory();
      return to[0];
    }, 200);
  }();
  return seconds;
}

CSprite* MakeSprite(const char* name, int width, int height, int encoding, bool shadow) {
  gamedata::TIndexImage image(width, height);
  std::uint32_t state = 12345;
  auto next = [&] { return (state = state * 214013 + 2531011) >> 16 & 0x7FFF; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int v = 8 + int(next() % 200);
      if (shadow) {
        // An object: a body with transparent surroundings and a shadow at its foot.
        if (y < height / 4 || x < width / 6)
          v = 0;
        else if (y > height * 3 / 4)
          v = x % 9 == 0 ? 1 : 4;
      }
      image.At(x, y) = std::uint8_t(v);
    }
  gamedata::TDefWriter def(kSpriteKindSprite, width, height, gamedata::MakeTestPalette(3));
  def.AddFrame(0, std::string(name) + "f", image, encoding, gamedata::TFrameBox{0, 0, width, height});
  const gamedata::TBytes bytes = def.Build();
  return LoadSprite(name, bytes.data(), bytes.size());
}

void Report(benchmark::State& state, double pixels) {
  state.counters["pixels_per_s"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
  state.counters["x_memcpy"] = 0;  // filled below from the measured time
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint16_t> from(Surface()), to(Surface().size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * 2);
    benchmark::ClobberMemory();
  }
  state.counters["pixels_per_s"] = benchmark::Counter(double(to.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

void BM_Tiles(benchmark::State& state) {
  const int encoding = int(state.range(0));
  CSprite* sprite = MakeSprite(encoding ? "tile2.def" : "tile0.def", 32, 32, encoding, false);
  std::uint16_t* dest = Surface().data();
  double seconds = 1e30;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int y = 0; y < kHeight; y += 32)
      for (int x = 0; x < kWidth; x += 32)
        sprite->DrawFrameFlipped(0, 0, 0, 32, 32, dest, x, y, kWidth, kHeight, kPitch, (x / 32) & 1, (y / 32) & 1);
    benchmark::ClobberMemory();
    seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, double(kWidth) * kHeight * double(state.iterations()));
  state.counters["x_memcpy"] = seconds / MemcpySeconds();
  sprite->Release();
}
BENCHMARK(BM_Tiles)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ObjectsWithShadow(benchmark::State& state) {
  CSprite* sprite = MakeSprite("object3.def", 96, 64, 3, true);
  std::uint16_t* dest = Surface().data();
  double seconds = 1e30;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int y = 0; y < kHeight; y += 64)
      for (int x = 0; x < kWidth; x += 96) {
        sprite->DrawFrameShadow(0, 0, 0, 96, 64, dest, x, y, kWidth, kHeight, kPitch, false);
        sprite->DrawFrame(0, 0, 0, 96, 64, dest, x, y, kWidth, kHeight, kPitch, 0, false);
      }
    benchmark::ClobberMemory();
    seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, double(kWidth) * kHeight * double(state.iterations()));
  state.counters["x_memcpy"] = seconds / MemcpySeconds();
  sprite->Release();
}
BENCHMARK(BM_ObjectsWithShadow)->Unit(benchmark::kMicrosecond);

}  // namespace
