#pragma once
// The common road of the acquirers: the cache first, then the loader.
#include "Libraries/ResourceManager/Resource.h"

namespace ResourceManager {

// A cached resource of another kind under the same name is never handed out as T: the
// asked kind is loaded and handed out uncached (its references still own it).
template <class T, class Loader>
T* Acquire(const char* name, Loader load) {
  if (resource* cached = FindCachedResource(name)) {
    if (T* hit = dynamic_cast<T*>(cached))
      return hit;
    cached->Release();
  }
  T* loaded = load(name);
  if (loaded)
    AddCachedResource(loaded);
  return loaded;
}

} // namespace ResourceManager
