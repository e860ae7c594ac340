// The editor text table filled from arbitrary rows (one row per line of the input).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else if (data[i] != '\0')
      lines.back() += static_cast<char>(data[i]);
  }
  // Small inputs stand for the start of the table; pad them now and then so that
  // loads which succeed get exercised too.
  if (!lines.empty() && lines.front().size() % 2 == 1)
    lines.resize(EditorTextRowCount);
  std::vector<const char*> rows;
  for (const std::string& line : lines)
    rows.push_back(line.c_str());

  try {
    LoadEditorTextTable(rows);
    std::size_t total = 0;
    const TGroupedTextTable& table = EditorTextTable();
    for (unsigned g = 1; g <= table.GroupCount(); ++g)
      for (unsigned e = 0; e < table.GroupSize(g); ++e)
        total += std::string(table.Text(g, e)).size();
    if (total > 3 * size + table.SlotCount())
      __builtin_trap();
  } catch (const TRuntimeError&) {
  }
  return 0;
}
