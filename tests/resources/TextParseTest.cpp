// Parsing of text and spreadsheet resources, byte string by byte string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libraries/ResourceManager/TextResource.h"

using namespace ResourceManager;

namespace {

struct TextCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// In these cases the number of lines equals the number of carriage returns, including one skipped
// as a line feed: "a\r\rb" has two, so "b" counts as a line, while "rest" after a single one is
// dropped. Tabs at the end go first. Then a line that starts with a quote loses its first and last
// character, and a run of quotes left inside becomes one.
const TextCase kTextCases[] = {
    {"tabs before the line end are cut", "a\tb\t\t\r\n", {"a\tb"}},
    {"quoted line", "\"x\"\"y\"\r\n", {"x\"y"}},
    {"several lines", "one\r\ntwo\r\n", {"one", "two"}},
    {"empty lines", "\r\n\r\nz\r\n", {"", "", "z"}},
    {"no carriage return", "no line end", {}},
    {"line feeds alone", "a\nb\n", {}},
    {"empty text", "", {}},
    {"text after the last line end", "a\r\nrest", {"a"}},
    {"a quote alone", "\"\r\nnext\r\n", {"", "next"}},
    {"a quote and tabs", "\"\t\t\r\n", {""}},
    {"four quotes", "\"\"\"\"\r\n", {"\""}},
    {"quoted with tab after", "\"q\"\t\r\n", {"q"}},
    {"only tabs", "\t\t\r\n", {""}},
    {"last line end without line feed", "a\r", {"a"}},
    // A line feed is assumed after each carriage return.
    {"carriage returns alone", "a\rb\rc\r", {"a", "", ""}},
    {"a carriage return taken as the line feed", "a\r\rb", {"a", "b"}},
    {"runs of quotes inside", "a\"\"\"b\r\n", {"a\"b"}},
    {"8-bit text", "caf\xe9\r\n", {"caf\xe9"}},
};

TEST(TextParse, LinesOfByteStrings) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.what);
    TTextResource text("t.txt", c.bytes.data(), c.bytes.size());
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < text.GetLineCount(); ++i)
      lines.emplace_back(text[i]);
    // Comparing whole vectors checks the number of lines as well as their text, so an extra empty
    // line fails too.
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(text.GetType(), kTypeText);
  }
}

struct SheetCase {
  const char* what;
  std::string bytes;
  std::vector<std::vector<std::string>> rows;
};

// Cells are split at tabs before quotes are looked at. In "a\tb" the first cell is a quote and an
// a, which lose both characters as if the a were the closing quote, and the second keeps its quote
// because it does not start with one. Unlike text lines, rows keep empty cells at the end, and an
// empty row still has one cell.
const SheetCase kSheetCases[] = {
    {"quoted cell and empty last cell", "1\t\"two\"\t\r\n", {{"1", "two", ""}}},
    {"rows of different widths", "a\tb\r\nc\r\n", {{"a", "b"}, {"c"}}},
    {"quotes do not protect tabs", "\"a\tb\"\r\n", {{"", "b\""}}},
    {"a quote alone", "\"\r\nx\r\n", {{""}, {"x"}}},
    {"quote runs", "\"\"\"\"\t\"\"\r\n", {{"\"", ""}}},
    {"empty row", "\r\n", {{""}}},
    {"no carriage return", "x\ty", {}},
    {"trailing tabs", "a\t\t\r\n", {{"a", "", ""}}},
    {"cells are not trimmed", " a \t b\r\n", {{" a ", " b"}}},
    {"carriage returns alone", "a\rb\r", {{"a"}, {""}}},
    {"a carriage return taken as the line feed", "a\r\rb\tc", {{"a"}, {"b", "c"}}},
    {"last row without line feed", "a\tb\r", {{"a", "b"}}},
};

TEST(TextParse, RowsAndCellsOfByteStrings) {
  for (const SheetCase& c : kSheetCases) {
    SCOPED_TRACE(c.what);
    TSpreadsheetResource sheet("s.txt", c.bytes.data(), c.bytes.size());
    std::vector<std::vector<std::string>> rows;
    // Each row is copied by its own range, as rows of one sheet may differ in width.
    for (std::size_t r = 0; r < sheet.GetRowCount(); ++r)
      rows.emplace_back(sheet[r].begin(), sheet[r].end());
    EXPECT_EQ(rows, c.rows);
  }
}

} // namespace
