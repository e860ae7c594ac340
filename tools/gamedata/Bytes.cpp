/*
 * Saves bytes through a temporary file, so the final path changes only after a complete write and
 * close.
 */
#include "tools/gamedata/Bytes.h"

#include <cstdio>

#include "foundation/RuntimeError.h"

namespace gamedata {

void WriteFile(const std::string& path, const TBytes& data) {
  const std::string temp = path + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file)
    throw TRuntimeError("cannot write " + path);
  const bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
  // fclose flushes buffered bytes, so a full disk may show up only here.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw TRuntimeError("cannot write " + path);
  }
}

} // namespace gamedata
