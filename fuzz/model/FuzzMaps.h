#pragma once
// Maps for the harnesses: read on the plain object factory, every sprite given a small
// block of its own so that objects stand on the map, and written back as file bodies.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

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

}  // namespace fuzzmaps
