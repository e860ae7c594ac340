#pragma once
// Resource and archive member names compare without regard to letter case. We fold
// ASCII only, the same way in the reader, the cache and the archive writer, so that
// the sorted entry table of an archive is searched in the order it was written.
#include <cstddef>
#include <string>

namespace ResourceManager {

inline char FoldNameChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// strcmp-like: negative, 0 or positive. Bytes compare as unsigned after folding.
int CompareNames(const char* a, const char* b);

// The cache key of a name: its first 12 characters, folded.
std::string ResourceKey(const char* name);

// Significant characters of a resource name.
constexpr std::size_t kResourceNameLength = 12;

} // namespace ResourceManager
