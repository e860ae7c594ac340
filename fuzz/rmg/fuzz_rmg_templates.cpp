// The template table "rmg.txt" from arbitrary text: rows at line ends, cells at tabs, as
// the spreadsheet resource splits them. The first byte picks the requested map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Editor/rmg/Templates.h"
#include "Libraries/ResourceManager/TextResource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pick = data[0];
  ResourceManager::TSpreadsheetResource sheet("rmg.txt", data + 1, size - 1);
  TTableRows rows;
  for (const auto& row : sheet.GetRows()) rows.emplace_back(row.begin(), row.end());
  t_template_request request;
  request.width = request.height = 36 * (1 + (pick & 3));
  request.levels = 1 + (pick >> 2 & 1);
  request.water = pick >> 3 & 3;
  request.humans = 1 + (pick >> 5 & 3);
  request.computers = pick >> 7;
  request.map_format = pick % 3;
  const auto templates = parse_templates(rows, request);
  for (const auto& t : templates)
    for (const auto& z : t->zones) {
      // Every connection points at a zone of the same template, with its index as id.
      for (const auto& c : z->connections)
        if (c.other->id < 0 || c.other->id >= static_cast<int>(t->zones.size()) ||
            t->zones[c.other->id].get() != c.other)
          __builtin_trap();
      if (z->pick_town_type() > 8) __builtin_trap();
    }
  return 0;
}
