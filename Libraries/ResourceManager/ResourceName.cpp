/*
 * Folds ASCII letter case away to order resource names and to build their cache keys.
 */
#include "Libraries/ResourceManager/ResourceName.h"

namespace ResourceManager {

int CompareNames(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const auto ca = static_cast<unsigned char>(FoldNameChar(*a));
    const auto cb = static_cast<unsigned char>(FoldNameChar(*b));
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (ca == 0)
      return 0;
  }
}

std::string ResourceKey(const char* name) {
  std::string key;
  // Testing the length first keeps a full 12-character name without a terminator from being
  // overread.
  for (std::size_t i = 0; i < kResourceNameLength && name[i] != 0; ++i)
    key += FoldNameChar(name[i]);
  return key;
}

} // namespace ResourceManager
