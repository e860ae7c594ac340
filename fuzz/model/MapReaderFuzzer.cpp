// The map file reader over any bytes. The first byte picks the format code (the three
// of the document, or an older one the reader still knows). A map that reads is written
// back: the writer either refuses before writing or writes a body that reads back to
// the same bytes. Only the readers' own failures may come out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzMaps.h"

using namespace fuzzmaps;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Prepare();
  if (size == 0)
    return 0;
  const int code = data[0] < 192 ? 14 + 7 * (data[0] % 3) : data[0] - 192;
  const int format = FormatOfCode(code);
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
