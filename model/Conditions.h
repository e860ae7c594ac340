/*
 * Holds each special way to win or lose a map in an object of its own class and lets code act on
 * the kind without casts. A caller passes a visitor to Accept, the concrete class calls the Visit
 * method of its own kind with itself, and the visitor reads the public data there. Towns, heroes
 * and monsters are named by TObjectKey, not by pointer, so a condition does not notice when its
 * object leaves; TGameMap checks the keys after removals. Two flat records carry the same facts
 * for the file header.
 */
#pragma once
// Special victory and loss conditions of a map, one class per kind, told apart
// through visitors.
#include <memory>

#include "model/MapPlayers.h"

// Declared ahead because the visitor's signatures name these classes before their bodies appear.
class TVCAquireArtifact;
class TVCAccumulateCreature;
class TVCAccumulateResource;
class TVCUpgradeTown;
class TVCBuildHolyGrailStruct;
class TVCDefeatHero;
class TVCCaptureTown;
class TVCDefeatMonster;
class TVCFlagAllCreatureGenerators;
class TVCFlagAllMines;
class TVCTransportArtifact;

class TVictoryCondition {
public:
  // The methods are pure, so a new kind added here makes every visitor fail to compile until it
  // handles that kind.
  class TVisitor {
  public:
    virtual ~TVisitor() = default;
    virtual void VisitTransportArtifact(const TVCTransportArtifact&) = 0;
    virtual void VisitFlagAllMines(const TVCFlagAllMines&) = 0;
    virtual void VisitFlagAllCreatureGenerators(const TVCFlagAllCreatureGenerators&) = 0;
    virtual void VisitDefeatMonster(const TVCDefeatMonster&) = 0;
    virtual void VisitCaptureTown(const TVCCaptureTown&) = 0;
    virtual void VisitDefeatHero(const TVCDefeatHero&) = 0;
    virtual void VisitBuildHolyGrailStruct(const TVCBuildHolyGrailStruct&) = 0;
    virtual void VisitUpgradeTown(const TVCUpgradeTown&) = 0;
    virtual void VisitAccumulateResource(const TVCAccumulateResource&) = 0;
    virtual void VisitAccumulateCreature(const TVCAccumulateCreature&) = 0;
    virtual void VisitAquireArtifact(const TVCAquireArtifact&) = 0;
  };

  // Both flags are fixed at construction; there are no setters, so changing one means building a
  // new condition.
  TVictoryCondition(bool standardVictoryToo, bool appliesToComputer)
      : m_standardVictoryToo(standardVictoryToo), m_appliesToComputer(appliesToComputer) {}
  virtual ~TVictoryCondition() = default;
  virtual void Accept(TVisitor& visitor) const = 0;

  bool StandardVictoryApplies() const { return m_standardVictoryToo; }
  bool AppliesToComputer() const { return m_appliesToComputer; }

private:
  bool m_standardVictoryToo;
  bool m_appliesToComputer;
};

// Each kind needs its own override, since *this has the concrete type only inside that class. The
// argument is pasted after Visit, so it must match a visitor method exactly: Accept with
// FlagAllMines calls VisitFlagAllMines.
#define QV_VICTORY_ACCEPT(Kind) \
  void Accept(TVisitor& visitor) const override { visitor.Visit##Kind(*this); }

class TVCAquireArtifact : public TVictoryCondition {
public:
  // In the constructors of these classes s is standardVictoryToo and c is appliesToComputer,
  // passed straight to the base. The order matters, as two bools swapped by mistake would still
  // compile.
  TVCAquireArtifact(bool s, bool c, int artifact) : TVictoryCondition(s, c), artifact(artifact) {}
  QV_VICTORY_ACCEPT(AquireArtifact)
  int artifact;
};

class TVCAccumulateCreature : public TVictoryCondition {
public:
  TVCAccumulateCreature(bool s, bool c, int creature, int amount)
      : TVictoryCondition(s, c), creature(creature), amount(amount) {}
  QV_VICTORY_ACCEPT(AccumulateCreature)
  int creature;
  int amount;
};

class TVCAccumulateResource : public TVictoryCondition {
public:
  TVCAccumulateResource(bool s, bool c, int resource, int amount)
      : TVictoryCondition(s, c), resource(resource), amount(amount) {}
  QV_VICTORY_ACCEPT(AccumulateResource)
  int resource;
  int amount;
};

class TVCUpgradeTown : public TVictoryCondition {
public:
  TVCUpgradeTown(bool s, bool c, TObjectKey town, int hallLevel, int castleLevel)
      : TVictoryCondition(s, c), town(town), hallLevel(hallLevel), castleLevel(castleLevel) {}
  QV_VICTORY_ACCEPT(UpgradeTown)
  TObjectKey town;
  int hallLevel;
  int castleLevel;
};

class TVCBuildHolyGrailStruct : public TVictoryCondition {
public:
  // The null key means any town.
  TVCBuildHolyGrailStruct(bool s, bool c, TObjectKey town) : TVictoryCondition(s, c), town(town) {}
  QV_VICTORY_ACCEPT(BuildHolyGrailStruct)
  TObjectKey town;
};

class TVCDefeatHero : public TVictoryCondition {
public:
  TVCDefeatHero(bool s, bool c, TObjectKey hero) : TVictoryCondition(s, c), hero(hero) {}
  QV_VICTORY_ACCEPT(DefeatHero)
  TObjectKey hero;
};

class TVCCaptureTown : public TVictoryCondition {
public:
  TVCCaptureTown(bool s, bool c, TObjectKey town) : TVictoryCondition(s, c), town(town) {}
  QV_VICTORY_ACCEPT(CaptureTown)
  TObjectKey town;
};

class TVCDefeatMonster : public TVictoryCondition {
public:
  TVCDefeatMonster(bool s, bool c, TObjectKey monster) : TVictoryCondition(s, c), monster(monster) {}
  QV_VICTORY_ACCEPT(DefeatMonster)
  TObjectKey monster;
};

class TVCFlagAllCreatureGenerators : public TVictoryCondition {
public:
  using TVictoryCondition::TVictoryCondition;
  // This kind has no data of its own, so the inherited constructor with the two flags is enough.
  QV_VICTORY_ACCEPT(FlagAllCreatureGenerators)
};

class TVCFlagAllMines : public TVictoryCondition {
public:
  using TVictoryCondition::TVictoryCondition;
  QV_VICTORY_ACCEPT(FlagAllMines)
};

class TVCTransportArtifact : public TVictoryCondition {
public:
  TVCTransportArtifact(bool s, bool c, int artifact, TObjectKey town)
      : TVictoryCondition(s, c), artifact(artifact), town(town) {}
  QV_VICTORY_ACCEPT(TransportArtifact)
  int artifact;
  // The key must name a town that is on the map; otherwise TGameMap drops the condition at its
  // next validation.
  TObjectKey town;
};

#undef QV_VICTORY_ACCEPT

class TLCLoseTown;
class TLCLoseHero;
class TLCTimeExpires;

// Works like TVictoryCondition but has no flags, so the concrete classes carry only their own
// data.
class TLossCondition {
public:
  class TVisitor {
  public:
    virtual ~TVisitor() = default;
    virtual void VisitTimeExpires(const TLCTimeExpires&) = 0;
    virtual void VisitLoseHero(const TLCLoseHero&) = 0;
    virtual void VisitLoseTown(const TLCLoseTown&) = 0;
  };
  virtual ~TLossCondition() = default;
  virtual void Accept(TVisitor& visitor) const = 0;
};

class TLCLoseTown : public TLossCondition {
public:
  explicit TLCLoseTown(TObjectKey town) : town(town) {}
  void Accept(TVisitor& visitor) const override { visitor.VisitLoseTown(*this); }
  TObjectKey town;
};

class TLCLoseHero : public TLossCondition {
public:
  explicit TLCLoseHero(TObjectKey hero) : hero(hero) {}
  void Accept(TVisitor& visitor) const override { visitor.VisitLoseHero(*this); }
  TObjectKey hero;
};

class TLCTimeExpires : public TLossCondition {
public:
  explicit TLCTimeExpires(int days) : days(days) {}
  void Accept(TVisitor& visitor) const override { visitor.VisitTimeExpires(*this); }
  int days;
};

// The victory and loss records of the map file header. Kinds -1 = none.
struct TVictoryConditionRecord {
  int kind = -1;
  bool standardVictoryToo = false;
  bool appliesToComputer = false;
  // One field serves three kinds, so its value can be read only together with kind.
  int item = 0;  // artifact, creature or resource
  int amount = 0;
  int x = 255, y = 0, level = 0;
  int hallLevel = 0;
  int castleLevel = 0;
};
struct TLossConditionRecord {
  int kind = -1;
  int x = 255, y = 0, level = 0;
  int days = 0;
};

// Same kind and equal data (both given).
bool VictoryConditionsAreEquivalent(const TVictoryCondition& a, const TVictoryCondition& b);
// Order of the arguments follows the victory version; both are references, so a map without a
// condition has to be handled by the caller beforehand.
bool LossConditionsAreEquivalent(const TLossCondition& a, const TLossCondition& b);
