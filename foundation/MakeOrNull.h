#pragma once
// For the places where running out of memory is told by an empty holder rather than
// an exception: the caller decides what an empty holder means.
#include <memory>
#include <new>
#include <utility>

template <class C, class... A>
std::unique_ptr<C> MakeOrNull(A&&... args) {
  try {
    return std::make_unique<C>(std::forward<A>(args)...);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
