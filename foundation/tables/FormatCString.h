#pragma once
// printf-style completion of the format texts of the text tables.
// The formats come from data files, so every conversion is checked against its
// argument (fmt::sprintf); a format that does not fit is a failure of the text.
#include <string>
#include <string_view>

#include <fmt/printf.h>

#include "foundation/RuntimeError.h"
#include "foundation/tables/TextRef.h"

// A format text that is malformed or does not fit the arguments given.
class TFormatCStringError : public TRuntimeError {
public:
  explicit TFormatCStringError(const std::string& message) : TRuntimeError(message) {}
};

namespace FormatCStringDetail {
// Turns a refusal of the formatter into the program's failure; never returns.
[[noreturn]] void Refuse(std::string_view format, const char* reason);
[[noreturn]] void RefuseNullFormat();
// Refuses field widths and precisions that would make the formatter allocate
// without bound (explicit ones above MaxFieldSize and ones taken from an argument),
// and the formatter's own "?" conversion, which printf does not have.
void CheckConversions(std::string_view format);
inline constexpr unsigned MaxFieldSize = 1024;
}

// Arguments a format does not consume are ignored, as printf does: a translated
// text may leave a value out.
template <typename... Args>
std::string FormatCString(const char* format, const Args&... args) {
  if (!format)
    FormatCStringDetail::RefuseNullFormat();
  const std::string_view view(format);
  FormatCStringDetail::CheckConversions(view);
  try {
    return fmt::sprintf(view, args...);
  } catch (const fmt::format_error& e) {
    FormatCStringDetail::Refuse(view, e.what());
  }
}

template <typename... Args>
std::string FormatCString(const std::string& format, const Args&... args) {
  return FormatCString(format.c_str(), args...);
}

template <typename... Args>
std::string FormatCString(const TTextRef& format, const Args&... args) {
  return FormatCString(format.c_str(), args...);
}
