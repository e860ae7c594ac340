// Equivalence of conditions by double dispatch: the first visit finds the kind of the
// left condition, a tester of that kind then visits the right one; only its own kind's
// visit compares, so different kinds stay unequal.
#include "model/Conditions.h"

namespace {

// The SameData overloads compare only what is particular to one kind; flags shared by victory
// conditions are compared in Compare. Each overload takes two conditions of the same kind, so a
// new kind needs its own overload here and a visit in both testers.
bool SameData(const TVCAquireArtifact& a, const TVCAquireArtifact& b) { return a.artifact == b.artifact; }
bool SameData(const TVCAccumulateCreature& a, const TVCAccumulateCreature& b) {
  return a.creature == b.creature && a.amount == b.amount;
}
bool SameData(const TVCAccumulateResource& a, const TVCAccumulateResource& b) {
  return a.resource == b.resource && a.amount == b.amount;
}
bool SameData(const TVCUpgradeTown& a, const TVCUpgradeTown& b) {
  return a.town == b.town && a.hallLevel == b.hallLevel && a.castleLevel == b.castleLevel;
}
bool SameData(const TVCBuildHolyGrailStruct& a, const TVCBuildHolyGrailStruct& b) { return a.town == b.town; }
bool SameData(const TVCDefeatHero& a, const TVCDefeatHero& b) { return a.hero == b.hero; }
bool SameData(const TVCCaptureTown& a, const TVCCaptureTown& b) { return a.town == b.town; }
bool SameData(const TVCDefeatMonster& a, const TVCDefeatMonster& b) { return a.monster == b.monster; }
// This kind has no data of its own to compare, so two such conditions differ only by the shared
// flags.
bool SameData(const TVCFlagAllCreatureGenerators&, const TVCFlagAllCreatureGenerators&) { return true; }
bool SameData(const TVCFlagAllMines&, const TVCFlagAllMines&) { return true; }
bool SameData(const TVCTransportArtifact& a, const TVCTransportArtifact& b) {
  return a.artifact == b.artifact && a.town == b.town;
}
bool SameData(const TLCLoseTown& a, const TLCLoseTown& b) { return a.town == b.town; }
bool SameData(const TLCLoseHero& a, const TLCLoseHero& b) { return a.hero == b.hero; }
bool SameData(const TLCTimeExpires& a, const TLCTimeExpires& b) { return a.days == b.days; }

// Second half of the dispatch for victory conditions. Kind is the left condition's type, already
// found, and the visit tells the type of the right one. Every visit forwards to Compare, which is
// instantiated for each pair of Kind and visited type.
template <class Kind>
class TVictoryConditionRHSEquivalencyTester : public TVictoryCondition::TVisitor {
public:
  explicit TVictoryConditionRHSEquivalencyTester(const Kind& lhs) : m_lhs(lhs) {}
  bool Result() const { return m_result; }

  void VisitTransportArtifact(const TVCTransportArtifact& c) override { Compare(c); }
  void VisitFlagAllMines(const TVCFlagAllMines& c) override { Compare(c); }
  void VisitFlagAllCreatureGenerators(const TVCFlagAllCreatureGenerators& c) override { Compare(c); }
  void VisitDefeatMonster(const TVCDefeatMonster& c) override { Compare(c); }
  void VisitCaptureTown(const TVCCaptureTown& c) override { Compare(c); }
  void VisitDefeatHero(const TVCDefeatHero& c) override { Compare(c); }
  void VisitBuildHolyGrailStruct(const TVCBuildHolyGrailStruct& c) override { Compare(c); }
  void VisitUpgradeTown(const TVCUpgradeTown& c) override { Compare(c); }
  void VisitAccumulateResource(const TVCAccumulateResource& c) override { Compare(c); }
  void VisitAccumulateCreature(const TVCAccumulateCreature& c) override { Compare(c); }
  void VisitAquireArtifact(const TVCAquireArtifact& c) override { Compare(c); }

private:
  // With a left TVCDefeatHero and a right TVCCaptureTown, Kind and Other differ, the body is empty
  // and the result stays false, even if the hero and town values happen to match.
  template <class Other>
  void Compare(const Other& rhs) {
    // The test has to be made at compile time: a plain if would still compile the SameData call
    // for mixed kinds, for which no overload is written.
    if constexpr (std::is_same_v<Kind, Other>)
      m_result = m_lhs.StandardVictoryApplies() == rhs.StandardVictoryApplies() &&
                 m_lhs.AppliesToComputer() == rhs.AppliesToComputer() && SameData(m_lhs, rhs);
  }
  // Held by reference, so the left condition must outlive the tester; Test keeps the tester on its
  // own stack while that condition is being visited.
  const Kind& m_lhs;
  // Starts as unequal, and only a visit by the same kind can change it.
  bool m_result = false;
};

// First half of the dispatch. It holds the right condition and visits the left one, whose visit
// method fixes the static type that Test receives as Kind.
class TVictoryConditionEquivalencyTester : public TVictoryCondition::TVisitor {
public:
  explicit TVictoryConditionEquivalencyTester(const TVictoryCondition& rhs) : m_rhs(rhs) {}
  bool Result() const { return m_result; }

  void VisitTransportArtifact(const TVCTransportArtifact& c) override { Test(c); }
  void VisitFlagAllMines(const TVCFlagAllMines& c) override { Test(c); }
  void VisitFlagAllCreatureGenerators(const TVCFlagAllCreatureGenerators& c) override { Test(c); }
  void VisitDefeatMonster(const TVCDefeatMonster& c) override { Test(c); }
  void VisitCaptureTown(const TVCCaptureTown& c) override { Test(c); }
  void VisitDefeatHero(const TVCDefeatHero& c) override { Test(c); }
  void VisitBuildHolyGrailStruct(const TVCBuildHolyGrailStruct& c) override { Test(c); }
  void VisitUpgradeTown(const TVCUpgradeTown& c) override { Test(c); }
  void VisitAccumulateResource(const TVCAccumulateResource& c) override { Test(c); }
  void VisitAccumulateCreature(const TVCAccumulateCreature& c) override { Test(c); }
  void VisitAquireArtifact(const TVCAquireArtifact& c) override { Test(c); }

private:
  // Kind is deduced from the visit that called, which turns the left condition's runtime type into
  // a template argument.
  template <class Kind>
  void Test(const Kind& lhs) {
    TVictoryConditionRHSEquivalencyTester<Kind> tester(lhs);
    // The right condition now visits the tester built for the left kind. The result must be copied
    // out afterwards because the tester ends with this call.
    m_rhs.Accept(tester);
    m_result = tester.Result();
  }
  const TVictoryCondition& m_rhs;
  bool m_result = false;
};

// The loss counterpart of the right-hand tester, with the same rule that different kinds leave the
// result false.
template <class Kind>
class TLossConditionRHSEquivalencyTester : public TLossCondition::TVisitor {
public:
  explicit TLossConditionRHSEquivalencyTester(const Kind& lhs) : m_lhs(lhs) {}
  bool Result() const { return m_result; }
  void VisitTimeExpires(const TLCTimeExpires& c) override { Compare(c); }
  void VisitLoseHero(const TLCLoseHero& c) override { Compare(c); }
  void VisitLoseTown(const TLCLoseTown& c) override { Compare(c); }

private:
  template <class Other>
  void Compare(const Other& rhs) {
    // Loss conditions are compared by their own data alone, with no shared flags: two
    // TLCTimeExpires are equal exactly when their days are equal.
    if constexpr (std::is_same_v<Kind, Other>)
      m_result = SameData(m_lhs, rhs);
  }
  const Kind& m_lhs;
  bool m_result = false;
};

// Finds the left loss condition's kind, then passes the right condition to a tester of that kind.
class TLossConditionEquivalencyTester : public TLossCondition::TVisitor {
public:
  explicit TLossConditionEquivalencyTester(const TLossCondition& rhs) : m_rhs(rhs) {}
  bool Result() const { return m_result; }
  void VisitTimeExpires(const TLCTimeExpires& c) override { Test(c); }
  void VisitLoseHero(const TLCLoseHero& c) override { Test(c); }
  void VisitLoseTown(const TLCLoseTown& c) override { Test(c); }

private:
  template <class Kind>
  void Test(const Kind& lhs) {
    // A fresh tester for each visit starts from false, so no earlier result can carry over.
    TLossConditionRHSEquivalencyTester<Kind> tester(lhs);
    m_rhs.Accept(tester);
    m_result = tester.Result();
  }
  const TLossCondition& m_rhs;
  bool m_result = false;
};

}  // namespace

// The tester takes b and a accepts it, so a is the left side. Swapping them would not change the
// answer, since the comparisons are plain equalities.
bool VictoryConditionsAreEquivalent(const TVictoryCondition& a, const TVictoryCondition& b) {
  TVictoryConditionEquivalencyTester tester(b);
  a.Accept(tester);
  return tester.Result();
}

// Same order as for victory conditions: the tester keeps b, a is visited first, and Result is read
// only after Accept has returned.
bool LossConditionsAreEquivalent(const TLossCondition& a, const TLossCondition& b) {
  TLossConditionEquivalencyTester tester(b);
  a.Accept(tester);
  return tester.Result();
}
