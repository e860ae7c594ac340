#pragma once
// The kinds of map object that the bookkeeping and the map reader ask about for every
// object. A dynamic_cast through the virtual bases costs hundreds of instructions even
// when it fails; the answer depends only on the most-derived class, so it is worked out
// once per class and a cast is made only when it will succeed.
#include "model/GameObject.h"

enum TObjectKind : unsigned {
  LinkableKind = 1u << 0,
  HeroPlaceholderKind = 1u << 1,
  HeroKind = 1u << 2,
  IdentifiedHeroKind = 1u << 3,
  TownKind = 1u << 4,
  HolyGrailKind = 1u << 5,
  RandomlyAlignedGeneratorKind = 1u << 6,
};

unsigned GetObjectKinds(const TGameObject& object);

// The object as T when its class has the kind, else null.
template <class T>
const T* AsKind(const TGameObject& object, TObjectKind kind) {
  return (GetObjectKinds(object) & kind) ? dynamic_cast<const T*>(&object) : nullptr;
}
template <class T>
T* AsKind(TGameObject& object, TObjectKind kind) {
  return (GetObjectKinds(object) & kind) ? dynamic_cast<T*>(&object) : nullptr;
}
