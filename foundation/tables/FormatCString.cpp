#include "foundation/tables/FormatCString.h"

namespace FormatCStringDetail {

void Refuse(std::string_view format, const char* reason) {
  throw TFormatCStringError(fmt::format("Invalid format text \"{}\": {}.", format, reason));
}

void RefuseNullFormat() {
  throw TFormatCStringError("Missing format text.");
}

}  // namespace FormatCStringDetail
