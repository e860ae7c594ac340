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
bool FieldsEqual(const TScenarioBonusSpellScroll& a, const TScenarioBonusSpellScroll& b) {
  return a.GetHero() == b.GetHero() && a.GetSpell() == b.GetSpell();
}
bool FieldsEqual(const TScenarioBonusPrimarySkill& a, const TScenarioBonusPrimarySkill& b) {
  return a.GetHero() == b.GetHero() && a.GetAmounts() == b.GetAmounts();
}
bool FieldsEqual(const TScenarioBonusSecondarySkill& a, const TScenarioBonusSecondarySkill& b) {
  return a.GetHero() == b.GetHero() && a.GetSkill() == b.GetSkill() && a.GetLevel() == b.GetLevel();
}
bool FieldsEqual(const TScenarioBonusResource& a, const TScenarioBonusResource& b) {
  return a.GetResource() == b.GetResource() && a.GetAmount() == b.GetAmount();
}

bool FieldsEqual(const TScenarioOptionsBonus& a, const TScenarioOptionsBonus& b) {
  if (a.GetPlayer() != b.GetPlayer() || a.GetBonuses().size() != b.GetBonuses().size())
    return false;
  for (std::size_t i = 0; i < a.GetBonuses().size(); ++i)
    if (!BonusesAreEquivalent(*a.GetBonuses()[i], *b.GetBonuses()[i]))
      return false;
  return true;
}
bool FieldsEqual(const TScenarioOptionsCrossoverScenario& a, const TScenarioOptionsCrossoverScenario& b) {
  return a.GetEntries() == b.GetEntries();
}
bool FieldsEqual(const TScenarioOptionsStartingHero& a, const TScenarioOptionsStartingHero& b) {
  return a.GetEntries() == b.GetEntries();
}

// The right-hand side of the double dispatch: only the slot of the left's kind
// compares; every other slot leaves the result false.
template <class L>
class TScenarioStartingBonusRHSEquivalencyTester : public TScenarioStartingBonus::TVisitor {
public:
  explicit TScenarioStartingBonusRHSEquivalencyTester(const L& lhs) : m_lhs(lhs) {}
  bool Result() const { return m_result; }

  void VisitResource(const TScenarioBonusResource& r) override { Match(r); }
  void VisitSecondarySkill(const TScenarioBonusSecondarySkill& r) override { Match(r); }
  void VisitPrimarySkill(const TScenarioBonusPrimarySkill& r) override { Match(r); }
  void VisitSpellScroll(const TScenarioBonusSpellScroll& r) override { Match(r); }
  void VisitArtifact(const TScenarioBonusArtifact& r) override { Match(r); }
  void VisitBuilding(const TScenarioBonusBuilding& r) override { Match(r); }
  void VisitCreature(const TScenarioBonusCreature& r) override { Match(r); }
  void VisitSpell(const TScenarioBonusSpell& r) override { Match(r); }

private:
  template <class R>
  void Match(const R& rhs) {
    if constexpr (std::is_same_v<L, R>)
      m_result = FieldsEqual(m_lhs, rhs);
  }

  const L& m_lhs;
  bool m_result = false;
};

template <class L>
class TScenarioStartingOptionsRHSEquivalencyTester : public TScenarioStartingOptions::TVisitor {
public:
  explicit TScenarioStartingOptionsRHSEquivalencyTester(const L& lhs) : m_lhs(lhs) {}
  bool Result() const { return m_result; }

  void VisitStartingHero(const TScenarioOptionsStartingHero& r) override { Match(r); }
  void VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario& r) override { Match(r); }
  void VisitBonus(const TScenarioOptionsBonus& r) override { Match(r); }

private:
  template <class R>
  void Match(const R& rhs) {
    if constexpr (std::is_same_v<L, R>)
      m_result = FieldsEqual(m_lhs, rhs);
  }

  const L& m_lhs;
  bool m_result = false;
};

}  // namespace

// Bonus cloner ------------------------------------------------------------------------

std::unique_ptr<TScenarioStartingBonus> TScenarioStartingBonusCloner::Clone(const TScenarioStartingBonus& bonus) {
  m_result.reset();
  bonus.Accept(*this);
  if (!m_result)
    throw TAllocationFailure();
  return std::move(m_result);
}

void TScenarioStartingBonusCloner::VisitResource(const TScenarioBonusResource& b) {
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
  TScenarioStartingBonusRHSEquivalencyTester<T> tester(lhs);
  m_rhs->Accept(tester);
  m_result = tester.Result();
}

bool TScenarioStartingBonusEquivalencyTester::operator()(const TScenarioStartingBonus& lhs,
                                                          const TScenarioStartingBonus& rhs) {
  m_rhs = &rhs;
  m_result = false;
  lhs.Accept(*this);
  return m_result;
}

bool BonusesAreEquivalent(const TScenarioStartingBonus& lhs, const TScenarioStartingBonus& rhs) {
  return TScenarioStartingBonusEquivalencyTester()(lhs, rhs);
}

// Options cloner ----------------------------------------------------------------------

std::unique_ptr<TScenarioStartingOptions> TScenarioStartingOptionsCloner::Clone(const TScenarioStartingOptions& options) {
  m_result.reset();
  options.Accept(*this);
  if (!m_result)
    throw TAllocationFailure();
  return std::move(m_result);
}

void TScenarioStartingOptionsCloner::VisitStartingHero(const TScenarioOptionsStartingHero& o) {
  m_result = NewUnique<TScenarioOptionsStartingHero>(o.GetEntries());
}

void TScenarioStartingOptionsCloner::VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario& o) {
  m_result = NewUnique<TScenarioOptionsCrossoverScenario>(o.GetEntries());
}

void TScenarioStartingOptionsCloner::VisitBonus(const TScenarioOptionsBonus& o) {
  auto copy = NewUnique<TScenarioOptionsBonus>(o.GetPlayer());
  TScenarioStartingBonusCloner cloner;
  for (const auto& bonus : o.GetBonuses())
    copy->AddBonus(cloner.Clone(*bonus));
  m_result = std::move(copy);
}

// Options equivalence -------------------------------------------------------------------

template <class T>
void TScenarioStartingOptionsEquivalencyTester::Dispatch(const T& lhs) {
  TScenarioStartingOptionsRHSEquivalencyTester<T> tester(lhs);
  m_rhs->Accept(tester);
  m_result = tester.Result();
}

bool TScenarioStartingOptionsEquivalencyTester::operator()(const TScenarioStartingOptions& lhs,
                                                            const TScenarioStartingOptions& rhs) {
  m_rhs = &rhs;
  m_result = false;
  lhs.Accept(*this);
  return m_result;
}

bool StartingOptionsAreEquivalent(const TScenarioStartingOptions& lhs, const TScenarioStartingOptions& rhs) {
  return TScenarioStartingOptionsEquivalencyTester()(lhs, rhs);
}
