/*
 * Turns each field into bytes in a fixed order, whatever the machine's own, and passes them all
 * through bytes(), which holds the one failure flag.
 */
#include "Editor/rmg/FileWriter.h"

bool t_file_writer::bytes(const void* data, std::size_t n) {
  if (!m_ok) return false;
  if (n != 0 && m_file.Write(data, n) != n) m_ok = false;
  return m_ok;
}

bool t_file_writer::int16(int value) {
  const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  return bytes(b, 2);
}

bool t_file_writer::int32(std::int32_t value) {
  // Unsigned, so a negative value splits cleanly: -1 gives four bytes of 255.
  const auto v = static_cast<std::uint32_t>(value);
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return bytes(b, 4);
}

bool t_file_writer::zeros(std::size_t n) {
  static const unsigned char block[32] = {};
  // 70 zeros go out as blocks of 32, 32 and 6.
  while (n > 0 && m_ok) {
    const std::size_t k = n < sizeof block ? n : sizeof block;
    bytes(block, k);
    n -= k;
  }
  return m_ok;
}

// An empty text is a length of 0 and nothing more.
bool t_file_writer::string(const std::string& text) {
  return int32(static_cast<std::int32_t>(text.size())) && bytes(text.data(), text.size());
}
