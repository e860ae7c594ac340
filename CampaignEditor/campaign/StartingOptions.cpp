/*
 * Copies and compares the starting options of a scenario and the bonuses inside them, without the
 * caller knowing the concrete kind. A cloner is itself a visitor: the item's Accept selects the
 * slot, and the slot leaves a new object in m_result for Clone to hand out. A comparison takes two
 * visits, the first fixing the left side's type and the second letting the right side answer
 * against it. Options that hold bonuses go through the bonus cloner and the bonus comparison for
 * their contents, so a change to a bonus kind affects both families.
 */
#include "CampaignEditor/campaign/StartingOptions.h"

#include <type_traits>

#include "foundation/NewUnique.h"

namespace {

bool FieldsEqual(const TScenarioBonusSpell& a, const TScenarioBonusSpell& b) {
  return a.GetHero() == b.GetHero() && a.GetSpell() == b.GetSpell();
}
bool FieldsEqual(const TScenarioBonusCreature& a, const TScenarioBonusCreature& b) {
  return a.GetHero() == b.GetHero() && a.GetCreature() == b.GetCreature() && a.GetCount() == b.GetCount();
}
bool FieldsEqual(const TScenarioBonusBuilding& a, const TScenarioBonusBuilding& b) {
  return a.GetBuilding() == b.GetBuilding();
}
bool FieldsEqual(const TScenarioBonusArtifact& a, const TScenarioBonusArtifact& b) {
  return a.GetHero() == b.GetHero() && a.GetArtifact() == b.GetArtifact();
}
// Holds the same two fields as a spell bonus, yet the two kinds do not compare equal: an overload
// takes two objects of one kind, and Match rejects mixed pairs before it gets here.
bool FieldsEqual(const TScenarioBonusSpellScroll& a, const TScenarioBonusSpellScroll& b) {
  return a.GetHero() == b.GetHero() && a.GetSpell() == b.GetSpell();
}
// The arrays compare element by element, so amounts of 1, 0, 0, 0 and 0, 1, 0, 0 differ although
// their sums agree.
bool FieldsEqual(const TScenarioBonusPrimarySkill& a, const TScenarioBonusPrimarySkill& b) {
  return a.GetHero() == b.GetHero() && a.GetAmounts() == b.GetAmounts();
}
bool FieldsEqual(const TScenarioBonusSecondarySkill& a, const TScenarioBonusSecondarySkill& b) {
  return a.GetHero() == b.GetHero() && a.GetSkill() == b.GetSkill() && a.GetLevel() == b.GetLevel();
}
bool FieldsEqual(const TScenarioBonusResource& a, const TScenarioBonusResource& b) {
  return a.GetResource() == b.GetResource() && a.GetAmount() == b.GetAmount();
}

// Comparing the sizes first keeps index i valid for both lists in the loop below.
bool FieldsEqual(const TScenarioOptionsBonus& a, const TScenarioOptionsBonus& b) {
  if (a.GetPlayer() != b.GetPlayer() || a.GetBonuses().size() != b.GetBonuses().size())
    return false;
  // Bonuses are compared by position through the pointed-to objects, since comparing the unique
  // pointers would test identity. The same two bonuses in swapped order count as different.
  // Entries must not be null, because both sides are dereferenced.
  for (std::size_t i = 0; i < a.GetBonuses().size(); ++i)
    if (!BonusesAreEquivalent(*a.GetBonuses()[i], *b.GetBonuses()[i]))
      return false;
  return true;
}

// Serves both entry-list options, whose classes derive from this template, by deduction to the
// base class. Vector equality checks the size and then the entries in order, using their defaulted
// operator==.
template <class Entry>
bool FieldsEqual(const TScenarioEntryListOptions<Entry>& a, const TScenarioEntryListOptions<Entry>& b) {
  return a.GetEntries() == b.GetEntries();
}

// The right-hand side of the double dispatch: only the slot of the left's kind
// compares; every other slot leaves the result false.
template <class L, class Visitor>
class TRHSEquivalencyTester : public Visitor {
public:
  explicit TRHSEquivalencyTester(const L& lhs) : m_lhs(lhs) {}
  bool Result() const { return m_result; }

protected:
  template <class R>
  void Match(const R& rhs) {
    // The branch has to be constexpr: for mixed kinds there is no FieldsEqual overload, so an
    // ordinary if would not compile. With a resource on the left and a spell on the right, the
    // body vanishes and m_result stays false.
    if constexpr (std::is_same_v<L, R>)
      m_result = FieldsEqual(m_lhs, rhs);
  }

private:
  // Held by reference, so the left side must outlive the tester; SameKindAndFields keeps the
  // tester on its stack for one comparison only.
  const L& m_lhs;
  bool m_result = false;
};

// Needs an override for each bonus kind. A kind left out would fall to the empty slot of the base
// visitor, and two equal bonuses of that kind would then compare as different.
template <class L>
class TScenarioStartingBonusRHSEquivalencyTester : public TRHSEquivalencyTester<L, TScenarioStartingBonus::TVisitor> {
public:
  using TRHSEquivalencyTester<L, TScenarioStartingBonus::TVisitor>::TRHSEquivalencyTester;
  void VisitResource(const TScenarioBonusResource& r) override { this->Match(r); }
  void VisitSecondarySkill(const TScenarioBonusSecondarySkill& r) override { this->Match(r); }
  void VisitPrimarySkill(const TScenarioBonusPrimarySkill& r) override { this->Match(r); }
  void VisitSpellScroll(const TScenarioBonusSpellScroll& r) override { this->Match(r); }
  void VisitArtifact(const TScenarioBonusArtifact& r) override { this->Match(r); }
  void VisitBuilding(const TScenarioBonusBuilding& r) override { this->Match(r); }
  void VisitCreature(const TScenarioBonusCreature& r) override { this->Match(r); }
  void VisitSpell(const TScenarioBonusSpell& r) override { this->Match(r); }
};

template <class L>
class TScenarioStartingOptionsRHSEquivalencyTester : public TRHSEquivalencyTester<L, TScenarioStartingOptions::TVisitor> {
public:
  using TRHSEquivalencyTester<L, TScenarioStartingOptions::TVisitor>::TRHSEquivalencyTester;
  void VisitStartingHero(const TScenarioOptionsStartingHero& r) override { this->Match(r); }
  void VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario& r) override { this->Match(r); }
  void VisitBonus(const TScenarioOptionsBonus& r) override { this->Match(r); }
};

// The left-hand side's kind is known: the right-hand side's visit compares.
template <template <class> class RHSTester, class L, class Family>
bool SameKindAndFields(const L& lhs, const Family& rhs) {
  // L is the static type found by the first visit, while rhs is still known only as its family's
  // base; its Accept supplies the second type.
  RHSTester<L> tester(lhs);
  rhs.Accept(tester);
  return tester.Result();
}

}  // namespace

// Bonus cloner ------------------------------------------------------------------------

void TScenarioStartingBonusCloner::VisitResource(const TScenarioBonusResource& b) {
  // Clone resets m_result before the visit and moves it out afterwards. A slot that stored nothing
  // would make Clone throw TAllocationFailure.
  m_result = NewUnique<TScenarioBonusResource>(b);
}
void TScenarioStartingBonusCloner::VisitSecondarySkill(const TScenarioBonusSecondarySkill& b) {
  m_result = NewUnique<TScenarioBonusSecondarySkill>(b);
}
void TScenarioStartingBonusCloner::VisitPrimarySkill(const TScenarioBonusPrimarySkill& b) {
  m_result = NewUnique<TScenarioBonusPrimarySkill>(b);
}
void TScenarioStartingBonusCloner::VisitSpellScroll(const TScenarioBonusSpellScroll& b) {
  m_result = NewUnique<TScenarioBonusSpellScroll>(b);
}
void TScenarioStartingBonusCloner::VisitArtifact(const TScenarioBonusArtifact& b) {
  m_result = NewUnique<TScenarioBonusArtifact>(b);
}
void TScenarioStartingBonusCloner::VisitBuilding(const TScenarioBonusBuilding& b) {
  m_result = NewUnique<TScenarioBonusBuilding>(b);
}
void TScenarioStartingBonusCloner::VisitCreature(const TScenarioBonusCreature& b) {
  m_result = NewUnique<TScenarioBonusCreature>(b);
}
void TScenarioStartingBonusCloner::VisitSpell(const TScenarioBonusSpell& b) {
  m_result = NewUnique<TScenarioBonusSpell>(b);
}

// Bonus equivalence ---------------------------------------------------------------------

template <class T>
void TScenarioStartingBonusEquivalencyTester::Dispatch(const T& lhs) {
  // m_rhs is set by operator() before the left side is visited, so it is valid whenever a slot
  // gets here.
  m_result = SameKindAndFields<TScenarioStartingBonusRHSEquivalencyTester>(lhs, *m_rhs);
}

bool BonusesAreEquivalent(const TScenarioStartingBonus& lhs, const TScenarioStartingBonus& rhs) {
  // A new tester for each call keeps m_rhs and m_result apart when bonus comparisons run inside an
  // options comparison.
  return TScenarioStartingBonusEquivalencyTester()(lhs, rhs);
}

// Options cloner ----------------------------------------------------------------------

void TScenarioStartingOptionsCloner::VisitStartingHero(const TScenarioOptionsStartingHero& o) {
  m_result = NewUnique<TScenarioOptionsStartingHero>(o.GetEntries());
}

void TScenarioStartingOptionsCloner::VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario& o) {
  m_result = NewUnique<TScenarioOptionsCrossoverScenario>(o.GetEntries());
}

void TScenarioStartingOptionsCloner::VisitBonus(const TScenarioOptionsBonus& o) {
  // The bonus list holds unique pointers and cannot be copied as a whole, so the copy starts with
  // the player alone and receives its own clone of each bonus.
  auto copy = NewUnique<TScenarioOptionsBonus>(o.GetPlayer());
  // One cloner serves the whole loop, because each Clone call clears the previous result. The
  // order is kept, which the comparison by position relies on.
  TScenarioStartingBonusCloner cloner;
  for (const auto& bonus : o.GetBonuses())
    copy->AddBonus(cloner.Clone(*bonus));
  m_result = std::move(copy);
}

// Options equivalence -------------------------------------------------------------------

template <class T>
void TScenarioStartingOptionsEquivalencyTester::Dispatch(const T& lhs) {
  m_result = SameKindAndFields<TScenarioStartingOptionsRHSEquivalencyTester>(lhs, *m_rhs);
}

bool StartingOptionsAreEquivalent(const TScenarioStartingOptions& lhs, const TScenarioStartingOptions& rhs) {
  return TScenarioStartingOptionsEquivalencyTester()(lhs, rhs);
}
