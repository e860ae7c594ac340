#include "foundation/tables/TableText.h"

#include <cctype>
#include <climits>
#include <cstdlib>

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
    if (value > static_cast<long long>(INT_MAX) + 1)
      value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative)
    value = -value;
  if (value > INT_MAX)
    value = INT_MAX;
  return static_cast<int>(value);
}

double CellToDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

const std::string& CellAt(const std::vector<std::string>& row, std::size_t c) {
  static const std::string empty;
  return c < row.size() ? row[c] : empty;
}

bool CellIsMarked(const std::string& text) { return !text.empty() && text[0] != ' '; }
