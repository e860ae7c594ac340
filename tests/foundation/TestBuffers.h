#pragma once
// Stream buffers and data that the foundation tests share.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <streambuf>
#include <string>

// A sink that takes at most `room` bytes and then refuses, and whose sync result
// can be chosen: stands for a full disk.
class TLimitedSink : public std::streambuf {
public:
  explicit TLimitedSink(std::size_t room, int syncResult = 0) : m_room(room), m_syncResult(syncResult) {}
  const std::string& Data() const { return m_data; }

protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), m_room - m_data.size());
    m_data.append(s, take);
    return static_cast<std::streamsize>(take);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return 0;
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override { return m_syncResult; }

private:
  std::size_t m_room;
  int m_syncResult;
  std::string m_data;
};

// Deterministic bytes that compress somewhat, like map data: runs of words picked
// by the program's generator.
inline std::string TestBytes(std::size_t n, std::uint32_t seed = 1) {
  static const char* const words[] = {"grass ", "dirt ", "\x01\x02\x03", "swamp ", "\0\0\0\0", "lava", "\xff\xfe", "rough "};
  std::string out;
  std::uint32_t state = seed;
  while (out.size() < n) {
    state = state * 214013u + 2531011u;
    const unsigned r = (state >> 16) & 0x7fff;
    if (r % 5 == 0)
      out += static_cast<char>(r >> 3);
    else
      out.append(words[r % 8], r % 8 == 4 ? 4 : std::char_traits<char>::length(words[r % 8]));
  }
  out.resize(n);
  return out;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}
