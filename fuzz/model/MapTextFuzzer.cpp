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
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzMaps.h"
#include "foundation/tables/EditorTextTable.h"

using namespace fuzzmaps;

namespace {

// Format 0, 1 and 2 each with texts of every kind, and an empty and a small map.
const char* const MapNames[] = {"texts_format0", "texts_format1", "texts_format2",
                                "empty_format0", "small_format1", "seeded_format2"};
constexpr std::size_t MapCount = std::size(MapNames);

struct TFuzzMap {
  std::unique_ptr<TGameMap> map;
  int format = 0;
  std::string body;
};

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

std::vector<TFuzzMap> LoadMaps() {
  Prepare();
  LoadRows();
  std::vector<TFuzzMap> maps;
  for (const char* name : MapNames) {
    std::ifstream file(std::string(QV_MAP_SEEDS "/") + name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    if (bytes.empty())
      std::abort();
    const int code = 14 + 7 * (static_cast<unsigned char>(bytes[0]) % 3);
    TFuzzMap m;
    m.format = FormatOfCode(code);
    m.map = std::make_unique<TGameMap>(ReadMap(bytes.substr(1), m.format, code));
    m.body = Body(*m.map);
    maps.push_back(std::move(m));
  }
  return maps;
}

const std::vector<TFuzzMap>& Maps() {
  static const std::vector<TFuzzMap> maps = LoadMaps();
  return maps;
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
      std::ofstream out(std::string(folder) + "/" + MapNames[i], std::ios::binary);
      out << static_cast<char>(i) << Export(*Maps()[i].map);
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const TFuzzMap& chosen = Maps()[data[0] % MapCount];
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
