#pragma once
// The archive and PCX readers work on files: each input goes to one temporary file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& FuzzTempPath(const char* suffix) {
  // Never destroyed: a static string registered after this handler would be gone
  // before the handler runs, and the file would stay behind.
  static const std::string& path = *new std::string("/tmp/qvfuzz-" + std::to_string(getpid()) + suffix);
  static const bool removeAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)removeAtExit;
  return path;
}

inline bool WriteFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}
