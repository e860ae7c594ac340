#pragma once
// std::make_unique whose allocation failure is the program's own failure class.
#include "foundation/RuntimeError.h"

#include <memory>
#include <new>
#include <utility>

template <class T, class... A>
std::unique_ptr<T> NewUnique(A&&... args) {
  try {
    return std::make_unique<T>(std::forward<A>(args)...);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}
