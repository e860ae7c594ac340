// The game tables filled from arbitrary text: the first line is the player label
// format, the rest is read both as a text table and as a spreadsheet and handed to
// every table parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"

namespace {

template <class F>
void Refusable(F parse) {
  try {
    parse();
  } catch (const TRuntimeError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::size_t split = 0;
  while (split < size && text[split] != '\n')
    ++split;
  const std::string format(text, split);
  const std::size_t rest = split < size ? split + 1 : size;

  ResourceManager::TTextResource lines("fuzz.txt", text + rest, size - rest);
  ResourceManager::TSpreadsheetResource sheet("fuzz.txt", text + rest, size - rest);
  const TTextLines textLines(lines.GetLines().begin(), lines.GetLines().end());
  TTableRows rows;
  for (const auto& row : sheet.GetRows())
    rows.emplace_back(row.begin(), row.end());

  SetPlayerLabelFormat(format);
  Refusable([&] { ParsePlayerColorNames(textLines); });
  // A label holds the format's text and at most two bounded fields.
  for (int p = 0; p < PlayerCount; ++p)
    if (PlayerLabels[p].size() > format.size() + 2 * (FormatCStringDetail::MaxFieldSize + 32) +
                                     PlayerColorNames[p].size())
      __builtin_trap();
  Refusable([&] { ParseObjectClassNames(textLines); });
  Refusable([&] { ParseSkillLevelNames(textLines); });
  Refusable([&] { ParseDirectionNames(textLines); });
  Refusable([&] { ParsePrimarySkillNames(textLines); });
  Refusable([&] { ParseCreatureTraits(rows); });
  Refusable([&] { ParseArtifactTraits(rows, rows); });
  Refusable([&] { ParseSpellTraits(rows); });
  ResetGameTables();
  return 0;
}
