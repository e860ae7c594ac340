// The map's text import over any text. The first byte picks the map, one of the map
// reader's seeds, the rest is the text. The import either takes the text or fails with
// the map's import failure, and it works on a copy the way the document does: the map
// the copy came from writes the same bytes afterwards. A map that took a text writes a
// body that reads back to the same bytes, and takes its own export again.
// Seeds: QV_WRITE_SEEDS=folder fuzz_map_text writes each map's export there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzMaps.h"
#include "foundation/tables/EditorTextTable.h"

using namespace fuzzmaps;

namespace {

constexpr std::size_t MapCount = std::size(SeedMapNames);

// Every row of the editor text table reads "Row n", so that headings and labels differ;
// the held hero's heading has its conversion.
void LoadRows() {
  static std::vector<std::string> rows = [] {
    std::vector<std::string> r(EditorTextRowCount);
    for (unsigned i = 0; i < EditorTextRowCount; ++i)
      r[i] = "Row " + std::to_string(i);
    r[149] = "Hero %s";
    return r;
  }();
  std::vector<const char*> pointers;
  for (const std::string& row : rows)
    pointers.push_back(row.c_str());
  LoadEditorTextTable(pointers);
}

const std::vector<TSeedMap>& Maps() {
  static const bool rows = (LoadRows(), true);
  (void)rows;
  return SeedMaps(QV_MAP_SEEDS);
}

std::string Export(const TGameMap& map) {
  std::ostringstream out;
  map.ExportText(out);
  return out.str();
}

void Import(TGameMap& map, const std::string& text) {
  std::istringstream in(text);
  map.ImportText(in);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("QV_WRITE_SEEDS")) {
    for (std::size_t i = 0; i < MapCount; ++i) {
      std::ofstream out(std::string(folder) + "/" + SeedMapNames[i], std::ios::binary);
      out << static_cast<char>(i) << Export(*Maps()[i].map);
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const TSeedMap& chosen = Maps()[data[0] % MapCount];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  TGameMap copy = *chosen.map;
  bool taken = true;
  try {
    Import(copy, text);
  } catch (const TGameMap::TImportTextFailure&) {
    taken = false;
  }
  if (Body(*chosen.map) != chosen.body)
    __builtin_trap();
  if (!taken)
    return 0;
  const std::string body = Body(copy);
  if (Body(ReadMap(body, chosen.format, 14 + 7 * chosen.format)) != body)
    __builtin_trap();
  // Its own export imports; a line break the text brought into a one-line name comes
  // back from that as a space, after which the texts hold.
  TGameMap again = copy;
  Import(again, Export(copy));
  TGameMap third = again;
  Import(third, Export(again));
  if (Body(third) != Body(again))
    __builtin_trap();
  return 0;
}
