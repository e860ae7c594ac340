#include "foundation/tables/FormatCString.h"

namespace FormatCStringDetail {

void Refuse(std::string_view format, const char* reason) {
  throw TFormatCStringError(fmt::format("Invalid format text \"{}\": {}.", format, reason));
}

void RefuseNullFormat() {
  throw TFormatCStringError("Missing format text.");
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits; false when its value exceeds the limit.
bool ReadNumber(std::string_view format, std::size_t& i) {
  unsigned value = 0;
  bool small = true;
  for (; i < format.size() && IsDigit(format[i]); ++i) {
    value = value * 10 + static_cast<unsigned>(format[i] - '0');
    if (value > MaxFieldSize) {
      small = false;
      value = MaxFieldSize + 1;  // keeps the sum from wrapping
    }
  }
  return small;
}
}  // namespace

void CheckConversions(std::string_view format) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%')
      continue;
    ++i;
    if (i < format.size() && format[i] == '%')
      continue;
    // Optional argument number ("%2$s"): digits followed by '$'.
    std::size_t start = i;
    ReadNumber(format, i);
    if (i < format.size() && format[i] == '$' && i > start)
      ++i;
    else
      i = start;
    while (i < format.size() && (format[i] == '-' || format[i] == '+' || format[i] == ' ' ||
                                 format[i] == '#' || format[i] == '0'))
      ++i;
    if (i < format.size() && format[i] == '*')
      Refuse(format, "a field width taken from an argument");
    if (!ReadNumber(format, i))
      Refuse(format, "field width too large");
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (i < format.size() && format[i] == '*')
        Refuse(format, "a precision taken from an argument");
      if (!ReadNumber(format, i))
        Refuse(format, "precision too large");
    }
    // The formatter's own "?" quotes and escapes a text; printf has no such conversion.
    const std::size_t type = format.find_first_not_of("hljztL", i);
    if (type != std::string_view::npos && format[type] == '?')
      Refuse(format, "unknown conversion");
    --i;  // the loop's step moves on to the conversion's next character
  }
}

}  // namespace FormatCStringDetail
