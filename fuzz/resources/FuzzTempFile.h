#pragma once
// The archive and PCX readers work on files: each input goes to one temporary file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& FuzzTempPath(const char* suffix) {
  static const std::string path = [suffix] {
    std::string p = "/tmp/qvfuzz-" + std::to_string(getpid()) + suffix;
    std::atexit([] { std::remove(FuzzTempPath("").c_str()); });
    return p;
  }();
  return path;
}

inline bool WriteFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}
