#pragma once
// The plain shapes in which the start-up tables reach their parsers: a text resource
// as lines, a spreadsheet resource as rows of cells. Parsers take these so that tests
// can feed them from memory; the loaders turn the acquired resource into them.
#include <string>
#include <vector>

using TTextLines = std::vector<std::string>;
using TTableRows = std::vector<std::vector<std::string>>;

// Decimal conversion of a table cell: leading blanks and a sign allowed, stops at the
// first other character, no digits give 0. Values beyond 32 bits saturate instead of
// being undefined.
int CellToInt(const std::string& text);
double CellToDouble(const std::string& text);

// Cell c of a row, or an empty text when the row is shorter.
const std::string& CellAt(const std::vector<std::string>& row, std::size_t c);

// A selection column (artifact slot, spell school) counts when the cell is not empty
// and does not begin with a space.
bool CellIsMarked(const std::string& text);
