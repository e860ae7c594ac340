#pragma once
// The object factory for one choice of most-derived classes: every Create hands its
// model class and arguments to Maker::Make, which picks the class that is built (the
// model's own objects, or the editor's).
#include "model/GameMap.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/MapObjects.h"
#include "model/Monster.h"
#include "model/Quest.h"
#include "model/SeersHut.h"
#include "model/Town.h"
#include "model/Treasure.h"

// The flagged objects of class 87 have no model class of their own beyond this.
class TFlaggableObjectKind : public TFlaggableObject {
protected:
  TFlaggableObjectKind(const TObjectType& t, int owner) : TGameObject(t), TFlaggableObject(t, owner) {}
  TFlaggableObjectKind(const TObjectType& t, TRawIStream& in, int c) : TGameObject(t), TFlaggableObject(t, in, c) {}
  TFlaggableObjectKind(const TFlaggableObjectKind&) = default;
};

template <class Maker>
class TObjectFactoryOf : public TGameMap::TObjectFactory {
public:
  using P = TGameMap::TObjectPtr;
  using T = const TObjectType&;
  using In = TRawIStream&;

// Each kind is read from a record, or made new from its type alone or with an owner.
#define QV_CREATE(Name, Model)                                                                        \
  P Create##Name(T t, In in, int c) override { return Maker::template Make<Model>(t, in, c); }     \
  P Create##Name(T t) override { return Maker::template Make<Model>(t); }
#define QV_CREATE_OWNED(Name, Model)                                                                  \
  P Create##Name(T t, In in, int c) override { return Maker::template Make<Model>(t, in, c); }     \
  P Create##Name(T t, int owner) override { return Maker::template Make<Model>(t, owner); }
  QV_CREATE(GenericObject, TGenericObject)
  QV_CREATE_OWNED(HeroPlaceholder, THeroPlaceholder)
  QV_CREATE_OWNED(RandomHero, TRandomHero)
  QV_CREATE_OWNED(Town, TTown)
  QV_CREATE(Event, TEvent)
  QV_CREATE(Monster, TMonster)
  QV_CREATE(Sign, TSign)
  QV_CREATE_OWNED(FlaggableObject, TFlaggableObjectKind)
  QV_CREATE_OWNED(Mine, TMine)
  QV_CREATE(AbandonedMine, TAbandonedMine)
  QV_CREATE_OWNED(Garrison, TGarrison)
  QV_CREATE(GameArtifact, TGameArtifact)
  QV_CREATE(SpellScroll, TSpellScroll)
  QV_CREATE(GameResource, TGameResource)
  QV_CREATE(BlackBox, TBlackBox)
  QV_CREATE(Scholar, TScholar)
  QV_CREATE(SeersHut, TSeersHut)
  QV_CREATE(HolyGrail, THolyGrail)
  QV_CREATE(Shrine, TShrine)
  QV_CREATE_OWNED(Generator, TGenerator)
  QV_CREATE_OWNED(RandomlyAlignedGenerator, TRandomlyAlignedGenerator)
  QV_CREATE_OWNED(RandomlyLeveledGenerator, TRandomlyLeveledGenerator)
  QV_CREATE_OWNED(RandomGenerator, TRandomGenerator)
  QV_CREATE(QuestGuard, TQuestGuard)
  QV_CREATE(WitchHut, TWitchHut)
#undef QV_CREATE_OWNED
#undef QV_CREATE

  P CreateNonRandomHero(T t, In in, int c) override { return Maker::template Make<TNonRandomHero>(t, in, c); }
  P CreateNonRandomHero(T t, int owner, int heroId) override {
    return Maker::template Make<TNonRandomHero>(t, owner, heroId);
  }
  P CreatePrison(T t, In in, int c) override { return Maker::template Make<TPrison>(t, in, c); }
  P CreatePrison(T t, int heroId) override { return Maker::template Make<TPrison>(t, heroId); }
};
