// Format texts from data completed with the argument kinds the editor passes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/RuntimeError.h"
#include "foundation/tables/FormatCString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The copy supplies the terminating zero that c_str() needs, which the raw input lacks. A zero
  // byte inside the input ends the text early for a C string reader.
  const std::string format(reinterpret_cast<const char*>(data), size);
  // Each call has its own try, so a format refused for one argument list is still tested with the
  // others.
  try { FormatCString(format.c_str()); } catch (const TRuntimeError&) {}
  try { FormatCString(format.c_str(), 7); } catch (const TRuntimeError&) {}
  try { FormatCString(format.c_str(), "name"); } catch (const TRuntimeError&) {}
  try { FormatCString(format.c_str(), 3, "Teal"); } catch (const TRuntimeError&) {}
  try { FormatCString(format.c_str(), "Mine", 4, 17, 1); } catch (const TRuntimeError&) {}
  try { FormatCString(format.c_str(), 12, "Imps", "Team 1", 30, "Imps"); } catch (const TRuntimeError&) {}
  return 0;
}
