/*
 * Turns table cells into numbers and reads short rows without failing, so that parsers need no
 * checks of their own for absent or malformed cells.
 */
#include "foundation/tables/TableText.h"

#include <cctype>
#include <charconv>
#include <climits>

int CellToInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at 2147483648 keeps the next multiplication within long long and still lets
    // "-2147483648" convert exactly.
    if (value > static_cast<long long>(INT_MAX) + 1)
      value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative)
    value = -value;
  if (value > INT_MAX)
    value = INT_MAX;
  return static_cast<int>(value);
}

// Tables write fractions with a point in every language; strtod would take the
// decimal comma of the locale the toolkit sets from the user's system.
double CellToDouble(const std::string& text) {
  const char* first = text.data();
  const char* const last = first + text.size();
  while (first != last && std::isspace(static_cast<unsigned char>(*first)))
    ++first;
  // from_chars accepts no plus sign, so it is skipped, except in "+-5", which thus gives 0 and not
  // -5.
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
    ++first;
  double value = 0;
  std::from_chars(first, last, value);
  return value;
}

const std::string& CellAt(const std::vector<std::string>& row, std::size_t c) {
  // Static, because the function returns a reference to it.
  static const std::string empty;
  return c < row.size() ? row[c] : empty;
}

bool CellIsMarked(const std::string& text) { return !text.empty() && text[0] != ' '; }
