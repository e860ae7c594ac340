/*
 * Joins strings into one text; the last line gets its line end too, and cells go in unchanged,
 * without quoting of tabs or line ends.
 */
#include "tools/gamedata/TextWriter.h"

namespace gamedata {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines)
    out += line + "\r\n";
  return out;
}

std::string JoinRows(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      out += (i ? "\t" : "") + row[i];
    out += "\r\n";
  }
  return out;
}

} // namespace gamedata
