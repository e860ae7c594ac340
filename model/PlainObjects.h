#pragma once
// Most-derived map objects without an editor side, and a factory that makes them:
// for the programs and tools that read and write maps without windows (tests, fuzz
// harnesses, the random map generator's checks). The editor has its own factory.
#include <memory>
#include <utility>

#include "model/ObjectFactoryOf.h"

template <class TBase>
class TPlainObject final : public TBase {
public:
  template <class... A>
  explicit TPlainObject(const TObjectType& type, A&&... args)
      : TGameObject(type), TBase(type, std::forward<A>(args)...) {}
  TPlainObject(const TPlainObject& other) : TGameObject(other), TBase(other) {}
  std::unique_ptr<TGameObject> Clone() const override { return std::make_unique<TPlainObject>(*this); }
};

struct TPlainObjectMaker {
  template <class TBase, class... A>
  static TGameMap::TObjectPtr Make(const TObjectType& type, A&&... args) {
    return std::make_unique<TPlainObject<TBase>>(type, std::forward<A>(args)...);
  }
};

class TPlainObjectFactory : public TObjectFactoryOf<TPlainObjectMaker> {};
