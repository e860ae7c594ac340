#pragma once
// Little-endian byte building for the writers.
#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

using TBytes = std::vector<std::uint8_t>;

inline void PutU8(TBytes& out, unsigned v) { out.push_back(std::uint8_t(v)); }
inline void PutU16(TBytes& out, unsigned v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
inline void PutU32(TBytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(std::uint8_t(v >> (8 * i)));
}
inline void SetU32(TBytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
inline void SetU16(TBytes& out, std::size_t at, unsigned v) {
  out[at] = std::uint8_t(v);
  out[at + 1] = std::uint8_t(v >> 8);
}
inline void PutBytes(TBytes& out, const TBytes& more) { out.insert(out.end(), more.begin(), more.end()); }
inline void PutText(TBytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
// A name in a fixed field, zero padded; the caller makes sure it fits.
inline void PutName(TBytes& out, const std::string& name, std::size_t field) {
  for (std::size_t i = 0; i < field; ++i)
    out.push_back(i < name.size() ? std::uint8_t(name[i]) : 0);
}

inline TBytes ToBytes(const std::string& text) { return TBytes(text.begin(), text.end()); }

// Writes a file beside its final place and renames it over; raises TRuntimeError on failure.
void WriteFile(const std::string& path, const TBytes& data);

} // namespace gamedata
