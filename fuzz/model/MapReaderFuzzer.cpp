// The map file reader over any bytes. The first byte picks the format code (the three
// of the document, or an older one the reader still knows). A map that reads is written
// back: the writer either refuses before writing or writes a body that reads back to
// the same bytes. Only the readers' own failures may come out.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "model/GameMap.h"
#include "model/MapFile.h"
#include "model/PlainObjects.h"

namespace {

// Every sprite gets a small block of its own, so that objects stand on the map.
bool Shape(const std::string& name, std::string& bytes) {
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

std::string Body(const TGameMap& map) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  map.Write(out);
  return buffer.str();
}

TGameMap ReadMap(const std::string& bytes, int format, int code) {
  std::stringbuf source(bytes);
  TRawIStream in(&source);
  return TGameMap(nullptr, format, in, code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TPlainObjectFactory factory;
  static const bool ready = [] {
    TGameMap::SetObjectFactory(&factory);
    SetObjectShapeSource(Shape);
    SetMapObjectTemplates(TObjectTypeList());
    return true;
  }();
  (void)ready;
  if (size == 0)
    return 0;
  const int code = data[0] < 192 ? 14 + 7 * (data[0] % 3) : data[0] - 192;
  const int format = code >= 28 ? 2 : code >= 21 ? 1 : 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string first;
  try {
    first = Body(ReadMap(bytes, format, code));
  } catch (const TRuntimeError&) {
    return 0;
  }
  // What the writer wrote must read, and read to the same bytes.
  try {
    if (Body(ReadMap(first, format, 14 + 7 * format)) != first)
      __builtin_trap();
  } catch (...) {
    __builtin_trap();
  }
  return 0;
}
