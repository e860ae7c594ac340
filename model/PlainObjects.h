#pragma once
// Most-derived map objects without an editor side, and a factory that makes them:
// for the programs and tools that read and write maps without windows (tests, fuzz
// harnesses, the random map generator's checks). The editor has its own factory.
#include <memory>
#include <utility>

#include "model/GameMap.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/MapObjects.h"
#include "model/Monster.h"
#include "model/Quest.h"
#include "model/SeersHut.h"
#include "model/Town.h"
#include "model/Treasure.h"

template <class TBase>
class TPlainObject final : public TBase {
public:
  template <class... A>
  explicit TPlainObject(const TObjectType& type, A&&... args)
      : TGameObject(type), TBase(type, std::forward<A>(args)...) {}
  TPlainObject(const TPlainObject& other) : TGameObject(other), TBase(other) {}
  std::unique_ptr<TGameObject> Clone() const override { return std::make_unique<TPlainObject>(*this); }
};

class TPlainObjectFactory : public TGameMap::TObjectFactory {
public:
  using P = TGameMap::TObjectPtr;
  using T = const TObjectType&;
  using In = TRawIStream&;
  P CreateGenericObject(T t, In in, int c) override { return Make<TGenericObject>(t, in, c); }
  P CreateGenericObject(T t) override { return Make<TGenericObject>(t); }
  P CreateHeroPlaceholder(T t, In in, int c) override { return Make<THeroPlaceholder>(t, in, c); }
  P CreateHeroPlaceholder(T t, int owner) override { return Make<THeroPlaceholder>(t, owner); }
  P CreateNonRandomHero(T t, In in, int c) override { return Make<TNonRandomHero>(t, in, c); }
  P CreateNonRandomHero(T t, int owner, int heroId) override { return Make<TNonRandomHero>(t, owner, heroId); }
  P CreateRandomHero(T t, In in, int c) override { return Make<TRandomHero>(t, in, c); }
  P CreateRandomHero(T t, int owner) override { return Make<TRandomHero>(t, owner); }
  P CreatePrison(T t, In in, int c) override { return Make<TPrison>(t, in, c); }
  P CreatePrison(T t, int heroId) override { return Make<TPrison>(t, heroId); }
  P CreateTown(T t, In in, int c) override { return Make<TTown>(t, in, c); }
  P CreateTown(T t, int owner) override { return Make<TTown>(t, owner); }
  P CreateEvent(T t, In in, int c) override { return Make<TEvent>(t, in, c); }
  P CreateEvent(T t) override { return Make<TEvent>(t); }
  P CreateMonster(T t, In in, int c) override { return Make<TMonster>(t, in, c); }
  P CreateMonster(T t) override { return Make<TMonster>(t); }
  P CreateSign(T t, In in, int c) override { return Make<TSign>(t, in, c); }
  P CreateSign(T t) override { return Make<TSign>(t); }
  P CreateFlaggableObject(T t, In in, int c) override { return Make<TFlaggable>(t, in, c); }
  P CreateFlaggableObject(T t, int owner) override { return Make<TFlaggable>(t, owner); }
  P CreateMine(T t, In in, int c) override { return Make<TMine>(t, in, c); }
  P CreateMine(T t, int owner) override { return Make<TMine>(t, owner); }
  P CreateAbandonedMine(T t, In in, int c) override { return Make<TAbandonedMine>(t, in, c); }
  P CreateAbandonedMine(T t) override { return Make<TAbandonedMine>(t); }
  P CreateGarrison(T t, In in, int c) override { return Make<TGarrison>(t, in, c); }
  P CreateGarrison(T t, int owner) override { return Make<TGarrison>(t, owner); }
  P CreateGameArtifact(T t, In in, int c) override { return Make<TGameArtifact>(t, in, c); }
  P CreateGameArtifact(T t) override { return Make<TGameArtifact>(t); }
  P CreateSpellScroll(T t, In in, int c) override { return Make<TSpellScroll>(t, in, c); }
  P CreateSpellScroll(T t) override { return Make<TSpellScroll>(t); }
  P CreateGameResource(T t, In in, int c) override { return Make<TGameResource>(t, in, c); }
  P CreateGameResource(T t) override { return Make<TGameResource>(t); }
  P CreateBlackBox(T t, In in, int c) override { return Make<TBlackBox>(t, in, c); }
  P CreateBlackBox(T t) override { return Make<TBlackBox>(t); }
  P CreateScholar(T t, In in, int c) override { return Make<TScholar>(t, in, c); }
  P CreateScholar(T t) override { return Make<TScholar>(t); }
  P CreateSeersHut(T t, In in, int c) override { return Make<TSeersHut>(t, in, c); }
  P CreateSeersHut(T t) override { return Make<TSeersHut>(t); }
  P CreateHolyGrail(T t, In in, int c) override { return Make<THolyGrail>(t, in, c); }
  P CreateHolyGrail(T t) override { return Make<THolyGrail>(t); }
  P CreateShrine(T t, In in, int c) override { return Make<TShrine>(t, in, c); }
  P CreateShrine(T t) override { return Make<TShrine>(t); }
  P CreateGenerator(T t, In in, int c) override { return Make<TGenerator>(t, in, c); }
  P CreateGenerator(T t, int owner) override { return Make<TGenerator>(t, owner); }
  P CreateRandomlyAlignedGenerator(T t, In in, int c) override { return Make<TRandomlyAlignedGenerator>(t, in, c); }
  P CreateRandomlyAlignedGenerator(T t, int owner) override { return Make<TRandomlyAlignedGenerator>(t, owner); }
  P CreateRandomlyLeveledGenerator(T t, In in, int c) override { return Make<TRandomlyLeveledGenerator>(t, in, c); }
  P CreateRandomlyLeveledGenerator(T t, int owner) override { return Make<TRandomlyLeveledGenerator>(t, owner); }
  P CreateRandomGenerator(T t, In in, int c) override { return Make<TRandomGenerator>(t, in, c); }
  P CreateRandomGenerator(T t, int owner) override { return Make<TRandomGenerator>(t, owner); }
  P CreateQuestGuard(T t, In in, int c) override { return Make<TQuestGuard>(t, in, c); }
  P CreateQuestGuard(T t) override { return Make<TQuestGuard>(t); }
  P CreateWitchHut(T t, In in, int c) override { return Make<TWitchHut>(t, in, c); }
  P CreateWitchHut(T t) override { return Make<TWitchHut>(t); }

protected:
  // The flagged objects of class 87, which have no class of their own.
  class TFlaggable : public TFlaggableObject {
  protected:
    TFlaggable(const TObjectType& t, int owner) : TGameObject(t), TFlaggableObject(t, owner) {}
    TFlaggable(const TObjectType& t, TRawIStream& in, int c) : TGameObject(t), TFlaggableObject(t, in, c) {}
    TFlaggable(const TFlaggable&) = default;
  };

  template <class TBase, class... A>
  static P Make(const TObjectType& type, A&&... args) {
    return std::make_unique<TPlainObject<TBase>>(type, std::forward<A>(args)...);
  }
};
