#pragma once
// Cloning and comparing over a family of kinds (the quests, the seer's rewards). Kinds
// gives Visit(x, f), which hands x to f as its own kind, and Data(k), the data of a
// kind that the comparison looks at.
#include <memory>
#include <type_traits>

#include "foundation/NewUnique.h"

// A copy of x of its own kind; null when memory runs out.
template <class Kinds, class Base>
std::unique_ptr<Base> CloneOfKind(const Base& x) {
  std::unique_ptr<Base> copy;
  Kinds::Visit(x, [&copy](const auto& kind) { copy = MakeOrNull<std::remove_cvref_t<decltype(kind)>>(kind); });
  return copy;
}

// Equal only for two of one kind with equal data.
template <class Kinds, class Base>
bool SameKindAndData(const Base& a, const Base& b) {
  bool equal = false;
  Kinds::Visit(a, [&](const auto& lhs) {
    Kinds::Visit(b, [&](const auto& rhs) {
      if constexpr (std::is_same_v<decltype(lhs), decltype(rhs)>)
        equal = Kinds::Data(lhs) == Kinds::Data(rhs);
    });
  });
  return equal;
}
