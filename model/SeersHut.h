/*
 * Gives a quest location an optional reward that it owns, and models the reward as a family of
 * small value classes under one abstract base. Code that needs the concrete kind passes a visitor
 * to Accept, which calls the visit method of the object's own class, so no cast is needed. The
 * reward classes have no setters, so a different reward is set by handing the hut a new object.
 * The free functions at the end compare rewards and carry them to and from a stream.
 */
#pragma once
// The seer's hut: a quest location with a reward (ten kinds, visited through
// TSeersHut::TReward::TVisitor) given once the quest is fulfilled.
#include <memory>

#include "model/Army.h"
#include "model/Quest.h"

class TSeersHut : public TQuestLocation {
public:
  // Only named here, so that the hut can hold a pointer to a reward; the definitions follow after
  // the class body because the kinds derive from TReward.
  class TReward;
  class TRewardExperience;
  class TRewardMana;
  class TRewardMorale;
  class TRewardLuck;
  class TRewardResource;
  class TRewardPrimarySkill;
  class TRewardSecondarySkill;
  class TRewardArtifact;
  class TRewardSpell;
  class TRewardCreature;

  // Not defined in the class body: TReward is still incomplete there, and unique_ptr needs the
  // complete type to delete it.
  ~TSeersHut() override;

  // The hut keeps ownership; the result is null while there is no reward.
  const TReward* GetReward() const { return m_reward.get(); }
  void SetReward(std::unique_ptr<TReward> reward);
  void ClearReward();
  // Removes the reward too.
  void ResetQuest() override;

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override;
  std::string DescribeFormatLoss(int formatIndex) const override;

protected:
  explicit TSeersHut(const TObjectType& type);
  TSeersHut(const TObjectType& type, TRawIStream& in, int formatCode);
  // A unique_ptr cannot be copied, so the implicit copy constructor would be deleted; a copied hut
  // needs a reward object of its own.
  TSeersHut(const TSeersHut& other);

private:
  std::unique_ptr<TReward> m_reward;
};

class TSeersHut::TReward {
public:
  // One visit per kind, in the reverse order of the kind codes.
  class TVisitor {
  public:
    // The empty bodies let a visitor override just the kinds it cares about. The price is that a
    // kind it forgets is passed over without any compile error.
    virtual void VisitCreature(const TRewardCreature&) {}
    virtual void VisitSpell(const TRewardSpell&) {}
    virtual void VisitArtifact(const TRewardArtifact&) {}
    virtual void VisitSecondarySkill(const TRewardSecondarySkill&) {}
    virtual void VisitPrimarySkill(const TRewardPrimarySkill&) {}
    virtual void VisitResource(const TRewardResource&) {}
    virtual void VisitLuck(const TRewardLuck&) {}
    virtual void VisitMorale(const TRewardMorale&) {}
    virtual void VisitMana(const TRewardMana&) {}
    virtual void VisitExperience(const TRewardExperience&) {}

  protected:
    // Protected and not virtual: a visitor cannot be deleted through a TVisitor pointer, so its
    // owner must hold it by its concrete type.
    ~TVisitor() = default;
  };

  virtual ~TReward() = default;
  // Each concrete kind overrides this itself, because the type of *this inside the override picks
  // the visit method.
  virtual void Accept(TVisitor& visitor) const = 0;
  std::unique_ptr<TReward> Clone() const;
};

// A reward of one amount; the editor keeps it between 1 and MaxAmount.
template <int Max>
class TSimpleBonusReward : public TSeersHut::TReward {
public:
  static constexpr int MaxAmount = Max;
  // Stores the amount unchecked; keeping it in range is up to the caller.
  explicit TSimpleBonusReward(int amount) : m_amount(amount) {}
  int GetAmount() const { return m_amount; }

private:
  int m_amount;
};

class TSeersHut::TRewardExperience : public TSimpleBonusReward<99999999> {
public:
  using TSimpleBonusReward::TSimpleBonusReward;
  void Accept(TVisitor& v) const override { v.VisitExperience(*this); }
};

class TSeersHut::TRewardMana : public TSimpleBonusReward<999> {
public:
  using TSimpleBonusReward::TSimpleBonusReward;
  void Accept(TVisitor& v) const override { v.VisitMana(*this); }
};

// Shares the base TSimpleBonusReward<3> with TRewardLuck, so the base type alone cannot tell the
// two apart; the visit can.
class TSeersHut::TRewardMorale : public TSimpleBonusReward<3> {
public:
  using TSimpleBonusReward::TSimpleBonusReward;
  void Accept(TVisitor& v) const override { v.VisitMorale(*this); }
};

class TSeersHut::TRewardLuck : public TSimpleBonusReward<3> {
public:
  using TSimpleBonusReward::TSimpleBonusReward;
  void Accept(TVisitor& v) const override { v.VisitLuck(*this); }
};

class TSeersHut::TRewardResource : public TSeersHut::TReward {
public:
  TRewardResource(int resource, int amount) : m_resource(resource), m_amount(amount) {}
  int GetResource() const { return m_resource; }
  int GetAmount() const { return m_amount; }
  void Accept(TVisitor& v) const override { v.VisitResource(*this); }

private:
  int m_resource;
  int m_amount;
};

class TSeersHut::TRewardPrimarySkill : public TSimpleBonusReward<99> {
public:
  // The amount comes first here, whereas TRewardResource and TRewardSecondarySkill take the id
  // first. Both parameters are int, so swapped arguments still compile.
  TRewardPrimarySkill(int amount, int skill) : TSimpleBonusReward(amount), m_skill(skill) {}
  int GetSkill() const { return m_skill; }
  void Accept(TVisitor& v) const override { v.VisitPrimarySkill(*this); }

private:
  int m_skill;
};

class TSeersHut::TRewardSecondarySkill : public TSeersHut::TReward {
public:
  TRewardSecondarySkill(int skill, int level) : m_skill(skill), m_level(level) {}
  int GetSkill() const { return m_skill; }
  int GetLevel() const { return m_level; }
  void Accept(TVisitor& v) const override { v.VisitSecondarySkill(*this); }

private:
  int m_skill;
  int m_level;
};

class TSeersHut::TRewardArtifact : public TSeersHut::TReward {
public:
  explicit TRewardArtifact(int artifact) : m_artifact(artifact) {}
  int GetArtifact() const { return m_artifact; }
  void Accept(TVisitor& v) const override { v.VisitArtifact(*this); }

private:
  int m_artifact;
};

class TSeersHut::TRewardSpell : public TSeersHut::TReward {
public:
  explicit TRewardSpell(int spell) : m_spell(spell) {}
  int GetSpell() const { return m_spell; }
  void Accept(TVisitor& v) const override { v.VisitSpell(*this); }

private:
  int m_spell;
};

class TSeersHut::TRewardCreature : public TSeersHut::TReward {
public:
  // Keeps its own TArmyStack object, not a reference to the caller's.
  explicit TRewardCreature(const TArmyStack& stack) : m_stack(stack) {}
  const TArmyStack& GetStack() const { return m_stack; }
  void Accept(TVisitor& v) const override { v.VisitCreature(*this); }

private:
  TArmyStack m_stack;
};

// Same kind and every field equal.
bool RewardsAreEquivalent(const TSeersHut::TReward& a, const TSeersHut::TReward& b);
// Takes a reference, so the record's code 0 for no reward has to be handled by the caller.
int GetRewardKindCode(const TSeersHut::TReward& reward);

// Reward record: the kind code (0 = none) and the kind's data. The reader refuses an
// unknown kind and ids outside the game's tables with TObjectRecordError.
void WriteReward(TRawOStream& out, const TSeersHut::TReward* reward, int formatIndex);
// The caller owns the result and can pass it straight to SetReward.
std::unique_ptr<TSeersHut::TReward> ReadReward(TRawIStream& in, int formatCode);
