#pragma once
// std::make_unique with the two ways a place may want a failed allocation told.
#include "foundation/RuntimeError.h"

#include <memory>
#include <new>
#include <utility>

// Raises the program's own failure class.
template <class T, class... A>
std::unique_ptr<T> NewUnique(A&&... args) {
  try {
    return std::make_unique<T>(std::forward<A>(args)...);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

// Gives an empty holder: for callers that decide what one means.
template <class T, class... A>
std::unique_ptr<T> MakeOrNull(A&&... args) {
  try {
    return std::make_unique<T>(std::forward<A>(args)...);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
