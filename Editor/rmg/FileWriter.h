#pragma once
// Little-endian fields onto the resource library's abstract file. The file reports a
// refused byte only by a short count: after the first short write nothing more is
// written and ok() stays false.
#include <cstdint>
#include <string>

#include "Libraries/ResourceManager/LodFile.h"

class t_file_writer {
public:
  explicit t_file_writer(ResourceManager::TAbstractFile& file) : m_file(file) {}

  bool ok() const { return m_ok; }
  bool bytes(const void* data, std::size_t n);
  bool byte(int value) {
    const unsigned char b = static_cast<unsigned char>(value);
    return bytes(&b, 1);
  }
  bool int16(int value);
  bool int32(std::int32_t value);
  bool zeros(std::size_t n);
  bool string(const std::string& text);
  // A set of n flags as ceil(n / 8) bytes, flag i in bit i mod 8 of byte i / 8.
  template <class Flags>
  bool bit_set(const Flags& flags, int n) {
    for (int i = 0; i < n; i += 8) {
      int b = 0;
      for (int k = 0; k < 8 && i + k < n; ++k)
        if (flags(i + k)) b |= 1 << k;
      if (!byte(b)) return false;
    }
    return m_ok;
  }

private:
  ResourceManager::TAbstractFile& m_file;
  bool m_ok = true;
};
