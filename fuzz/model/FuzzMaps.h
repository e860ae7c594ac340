#pragma once
// Maps for the harnesses: read on the plain object factory, every sprite given a small
// block of its own so that objects stand on the map, and written back as file bodies.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/GameMap.h"
#include "model/MapFile.h"
#include "model/PlainObjects.h"

namespace fuzzmaps {

inline bool Shape(const std::string& name, std::string& bytes) {
  const std::size_t h = std::hash<std::string>()(name);
  const int width = 1 + static_cast<int>(h % 3), height = 1 + static_cast<int>(h / 3 % 2);
  std::uint64_t covered = 0;
  for (int dx = 0; dx < width; ++dx)
    for (int dy = 0; dy < height; ++dy)
      covered |= std::uint64_t(1) << TObjectType::BitNumber(dx, dy);
  bytes.assign(14, '\0');
  bytes[0] = static_cast<char>(width);
  bytes[1] = static_cast<char>(height);
  for (int i = 0; i < 6; ++i)
    bytes[2 + i] = static_cast<char>(covered >> (8 * i));
  return true;
}

// Once per process, before the first map is read.
inline void Prepare() {
  static TPlainObjectFactory factory;
  static const bool ready = [] {
    TGameMap::SetObjectFactory(&factory);
    SetObjectShapeSource(Shape);
    SetMapObjectTemplates(TObjectTypeList());
    return true;
  }();
  (void)ready;
}

// Every level in bands of the eight land terrains and water (a new map is all water),
// so that objects of any terrain find a place.
inline void PaintTerrains(TGameMap& map) {
  for (int z = 0; z < (map.HasUnderground() ? 2 : 1); ++z) {
    TMapLevel& level = map.GetMutableLevel(z);
    for (int y = 0; y < level.GetSize(); ++y)
      for (int x = 0; x < level.GetSize(); ++x)
        level.GetMutableTile(x, y).SetTerrain((x / 5 + y / 5 + z) % 9);
  }
}

inline std::string Body(const TGameMap& map) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  map.Write(out);
  return buffer.str();
}

inline TGameMap ReadMap(const std::string& bytes, int format, int code) {
  std::stringbuf source(bytes);
  TRawIStream in(&source);
  return TGameMap(nullptr, format, in, code);
}

// The format index of a format code.
inline int FormatOfCode(int code) { return code >= 28 ? 2 : code >= 21 ? 1 : 0; }

// Maps the map reader's seeds hold (a format code byte, then the body): format 0, 1 and
// 2 each with texts of every kind, and an empty and a small map.
inline const char* const SeedMapNames[] = {"texts_format0", "texts_format1", "texts_format2",
                                           "empty_format0", "small_format1", "seeded_format2"};

struct TSeedMap {
  std::unique_ptr<TGameMap> map;
  int format = 0;
  std::string body;
};

// The seed maps of the folder, read once; a seed that does not read ends the run.
inline const std::vector<TSeedMap>& SeedMaps(const char* folder) {
  static const std::vector<TSeedMap> maps = [folder] {
    Prepare();
    std::vector<TSeedMap> read;
    for (const char* name : SeedMapNames) {
      std::ifstream file(std::string(folder) + "/" + name, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(file), {}};
      if (bytes.empty())
        std::abort();
      const int code = 14 + 7 * (static_cast<unsigned char>(bytes[0]) % 3);
      TSeedMap m;
      m.format = FormatOfCode(code);
      m.map = std::make_unique<TGameMap>(ReadMap(bytes.substr(1), m.format, code));
      m.body = Body(*m.map);
      read.push_back(std::move(m));
    }
    return read;
  }();
  return maps;
}

}  // namespace fuzzmaps
