#pragma once
// A picture of palette indices, rows from the top: the source of sprite frames,
// archive pictures and PCX files.
#include <cstdint>
#include <vector>

namespace gamedata {

struct TIndexImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  TIndexImage() = default;
  TIndexImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), 0) {}
  std::uint8_t& At(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  std::uint8_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

} // namespace gamedata
