// The text and spreadsheet parsers over any bytes; every line and cell is read to its end.
#include <cstring>

#include "Libraries/ResourceManager/TextResource.h"

using namespace ResourceManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  volatile std::size_t sink = 0;
  TTextResource text("fuzz.txt", data, size);
  for (std::size_t i = 0; i < text.GetLineCount(); ++i)
    sink = sink + std::strlen(text[i]);
  TSpreadsheetResource sheet("fuzz.txt", data, size);
  for (std::size_t r = 0; r < sheet.GetRowCount(); ++r)
    for (const char* cell : sheet[r])
      sink = sink + std::strlen(cell);
  return 0;
}
