#pragma once
// How a scenario starts: the starting option offered to the player (a choice of
// bonuses, of the hero crossing over from an earlier scenario, or of a starting hero)
// and the eight kinds of starting bonus. Both families have a visitor, a cloner and
// an equivalency tester.
#include <array>
#include <memory>
#include <vector>

#include "foundation/RuntimeError.h"

// The cloner of a family (bonuses, options): the item's visit leaves its copy in
// m_result.
template <class Family>
class TFamilyCloner : public Family::TVisitor {
public:
  std::unique_ptr<Family> Clone(const Family& item) {
    m_result.reset();
    item.Accept(*this);
    if (!m_result)
      throw TAllocationFailure();
    return std::move(m_result);
  }

protected:
  std::unique_ptr<Family> m_result;
};

// Double dispatch: the left-hand side's visit calls Dispatch(lhs) of the derived
// tester, which lets m_rhs's visit compare when it is of the same kind.
template <class Family>
class TFamilyEquivalencyTester : public Family::TVisitor {
public:
  bool operator()(const Family& lhs, const Family& rhs) {
    m_rhs = &rhs;
    m_result = false;
    lhs.Accept(*this);
    return m_result;
  }

protected:
  const Family* m_rhs = nullptr;
  bool m_result = false;
};

// Hero choices besides the heroes 0..155.
constexpr int AnyPlayerHero = -3;        // a choice that every player offers
constexpr int MainTownHero = -2;         // the hero generated at the main town
constexpr int SpecialStartingHero = -1;  // starting-hero entries only

// Starting bonuses ------------------------------------------------------------------

class TScenarioBonusResource;
class TScenarioBonusSecondarySkill;
class TScenarioBonusPrimarySkill;
class TScenarioBonusSpellScroll;
class TScenarioBonusArtifact;
class TScenarioBonusBuilding;
class TScenarioBonusCreature;
class TScenarioBonusSpell;

class TScenarioStartingBonus {
public:
  // Slots in the reverse order of the file's kind codes; the base's do nothing.
  class TVisitor {
  public:
    virtual ~TVisitor() = default;
    virtual void VisitResource(const TScenarioBonusResource&) {}
    virtual void VisitSecondarySkill(const TScenarioBonusSecondarySkill&) {}
    virtual void VisitPrimarySkill(const TScenarioBonusPrimarySkill&) {}
    virtual void VisitSpellScroll(const TScenarioBonusSpellScroll&) {}
    virtual void VisitArtifact(const TScenarioBonusArtifact&) {}
    virtual void VisitBuilding(const TScenarioBonusBuilding&) {}
    virtual void VisitCreature(const TScenarioBonusCreature&) {}
    virtual void VisitSpell(const TScenarioBonusSpell&) {}
  };

  virtual ~TScenarioStartingBonus() = default;
  virtual void Accept(TVisitor& visitor) const = 0;
};

// A bonus given to a hero: -3, -2 or a hero of the player's hero list.
class TScenarioHeroBonus : public TScenarioStartingBonus {
public:
  int GetHero() const { return m_hero; }

protected:
  explicit TScenarioHeroBonus(int hero) : m_hero(hero) {}

private:
  int m_hero;
};

class TScenarioBonusSpell : public TScenarioHeroBonus {
public:
  TScenarioBonusSpell(int hero, int spell) : TScenarioHeroBonus(hero), m_spell(spell) {}
  int GetSpell() const { return m_spell; }
  void Accept(TVisitor& visitor) const override { visitor.VisitSpell(*this); }

private:
  int m_spell;
};

class TScenarioBonusCreature : public TScenarioHeroBonus {
public:
  TScenarioBonusCreature(int hero, int creature, int count)
    : TScenarioHeroBonus(hero), m_creature(creature), m_count(count) {}
  int GetCreature() const { return m_creature; }
  int GetCount() const { return m_count; }
  void Accept(TVisitor& visitor) const override { visitor.VisitCreature(*this); }

private:
  int m_creature;
  int m_count;
};

class TScenarioBonusBuilding : public TScenarioStartingBonus {
public:
  explicit TScenarioBonusBuilding(int building) : m_building(building) {}
  int GetBuilding() const { return m_building; }
  void Accept(TVisitor& visitor) const override { visitor.VisitBuilding(*this); }

private:
  int m_building;
};

class TScenarioBonusArtifact : public TScenarioHeroBonus {
public:
  TScenarioBonusArtifact(int hero, int artifact) : TScenarioHeroBonus(hero), m_artifact(artifact) {}
  int GetArtifact() const { return m_artifact; }
  void Accept(TVisitor& visitor) const override { visitor.VisitArtifact(*this); }

private:
  int m_artifact;
};

class TScenarioBonusSpellScroll : public TScenarioHeroBonus {
public:
  TScenarioBonusSpellScroll(int hero, int spell) : TScenarioHeroBonus(hero), m_spell(spell) {}
  int GetSpell() const { return m_spell; }
  void Accept(TVisitor& visitor) const override { visitor.VisitSpellScroll(*this); }

private:
  int m_spell;
};

class TScenarioBonusPrimarySkill : public TScenarioHeroBonus {
public:
  TScenarioBonusPrimarySkill(int hero, const std::array<int, 4>& amounts)
    : TScenarioHeroBonus(hero), m_amounts(amounts) {}
  // Attack, defence, power, knowledge.
  const std::array<int, 4>& GetAmounts() const { return m_amounts; }
  void Accept(TVisitor& visitor) const override { visitor.VisitPrimarySkill(*this); }

private:
  std::array<int, 4> m_amounts;
};

class TScenarioBonusSecondarySkill : public TScenarioHeroBonus {
public:
  TScenarioBonusSecondarySkill(int hero, int skill, int level)
    : TScenarioHeroBonus(hero), m_skill(skill), m_level(level) {}
  int GetSkill() const { return m_skill; }
  int GetLevel() const { return m_level; }
  void Accept(TVisitor& visitor) const override { visitor.VisitSecondarySkill(*this); }

private:
  int m_skill;
  int m_level;
};

// Resource 0..6, or -3 and -2 for the two combined choices.
class TScenarioBonusResource : public TScenarioStartingBonus {
public:
  TScenarioBonusResource(int resource, int amount) : m_resource(resource), m_amount(amount) {}
  int GetResource() const { return m_resource; }
  int GetAmount() const { return m_amount; }
  void Accept(TVisitor& visitor) const override { visitor.VisitResource(*this); }

private:
  int m_resource;
  int m_amount;
};

using TScenarioBonusList = std::vector<std::unique_ptr<TScenarioStartingBonus>>;

class TScenarioStartingBonusCloner : private TFamilyCloner<TScenarioStartingBonus> {
public:
  using TFamilyCloner::Clone;

private:
  void VisitResource(const TScenarioBonusResource& b) override;
  void VisitSecondarySkill(const TScenarioBonusSecondarySkill& b) override;
  void VisitPrimarySkill(const TScenarioBonusPrimarySkill& b) override;
  void VisitSpellScroll(const TScenarioBonusSpellScroll& b) override;
  void VisitArtifact(const TScenarioBonusArtifact& b) override;
  void VisitBuilding(const TScenarioBonusBuilding& b) override;
  void VisitCreature(const TScenarioBonusCreature& b) override;
  void VisitSpell(const TScenarioBonusSpell& b) override;
};

// Same kind and equal fields, by double dispatch.
class TScenarioStartingBonusEquivalencyTester : private TFamilyEquivalencyTester<TScenarioStartingBonus> {
public:
  using TFamilyEquivalencyTester::operator();

private:
  template <class T>
  void Dispatch(const T& lhs);
  void VisitResource(const TScenarioBonusResource& b) override { Dispatch(b); }
  void VisitSecondarySkill(const TScenarioBonusSecondarySkill& b) override { Dispatch(b); }
  void VisitPrimarySkill(const TScenarioBonusPrimarySkill& b) override { Dispatch(b); }
  void VisitSpellScroll(const TScenarioBonusSpellScroll& b) override { Dispatch(b); }
  void VisitArtifact(const TScenarioBonusArtifact& b) override { Dispatch(b); }
  void VisitBuilding(const TScenarioBonusBuilding& b) override { Dispatch(b); }
  void VisitCreature(const TScenarioBonusCreature& b) override { Dispatch(b); }
  void VisitSpell(const TScenarioBonusSpell& b) override { Dispatch(b); }
};

bool BonusesAreEquivalent(const TScenarioStartingBonus& lhs, const TScenarioStartingBonus& rhs);

// Starting options -------------------------------------------------------------------

class TScenarioOptionsBonus;
class TScenarioOptionsCrossoverScenario;
class TScenarioOptionsStartingHero;

class TScenarioStartingOptions {
public:
  // Slots in the reverse order of the file's kind codes; the base's do nothing.
  class TVisitor {
  public:
    virtual ~TVisitor() = default;
    virtual void VisitStartingHero(const TScenarioOptionsStartingHero&) {}
    virtual void VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario&) {}
    virtual void VisitBonus(const TScenarioOptionsBonus&) {}
  };

  virtual ~TScenarioStartingOptions() = default;
  virtual void Accept(TVisitor& visitor) const = 0;
};

// The player picks one of the bonuses.
class TScenarioOptionsBonus : public TScenarioStartingOptions {
public:
  explicit TScenarioOptionsBonus(int player, TScenarioBonusList bonuses = {})
    : m_player(player), m_bonuses(std::move(bonuses)) {}

  int GetPlayer() const { return m_player; }
  void SetPlayer(int player) { m_player = player; }
  const TScenarioBonusList& GetBonuses() const { return m_bonuses; }
  TScenarioBonusList& GetBonuses() { return m_bonuses; }
  void AddBonus(std::unique_ptr<TScenarioStartingBonus> bonus) { m_bonuses.push_back(std::move(bonus)); }

  void Accept(TVisitor& visitor) const override { visitor.VisitBonus(*this); }

private:
  int m_player;
  TScenarioBonusList m_bonuses;
};

// The options whose player picks one of a list of entries, each a choice and a player.
template <class Entry>
class TScenarioEntryListOptions : public TScenarioStartingOptions {
public:
  using TEntry = Entry;
  explicit TScenarioEntryListOptions(std::vector<TEntry> entries = {}) : m_entries(std::move(entries)) {}

  const std::vector<TEntry>& GetEntries() const { return m_entries; }
  std::vector<TEntry>& GetEntries() { return m_entries; }

private:
  std::vector<TEntry> m_entries;
};

struct TCrossoverScenarioEntry {
  int scenario;
  int player;
  friend bool operator==(const TCrossoverScenarioEntry&, const TCrossoverScenarioEntry&) = default;
};

// The player picks which earlier scenario's hero crosses over.
class TScenarioOptionsCrossoverScenario : public TScenarioEntryListOptions<TCrossoverScenarioEntry> {
public:
  using TScenarioEntryListOptions::TScenarioEntryListOptions;
  void Accept(TVisitor& visitor) const override { visitor.VisitCrossoverScenario(*this); }
};

struct TStartingHeroEntry {
  int hero;
  int player;
  friend bool operator==(const TStartingHeroEntry&, const TStartingHeroEntry&) = default;
};

// The player picks a starting hero.
class TScenarioOptionsStartingHero : public TScenarioEntryListOptions<TStartingHeroEntry> {
public:
  using TScenarioEntryListOptions::TScenarioEntryListOptions;
  void Accept(TVisitor& visitor) const override { visitor.VisitStartingHero(*this); }
};

class TScenarioStartingOptionsCloner : private TFamilyCloner<TScenarioStartingOptions> {
public:
  using TFamilyCloner::Clone;

private:
  void VisitStartingHero(const TScenarioOptionsStartingHero& o) override;
  void VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario& o) override;
  void VisitBonus(const TScenarioOptionsBonus& o) override;
};

class TScenarioStartingOptionsEquivalencyTester : private TFamilyEquivalencyTester<TScenarioStartingOptions> {
public:
  using TFamilyEquivalencyTester::operator();

private:
  template <class T>
  void Dispatch(const T& lhs);
  void VisitStartingHero(const TScenarioOptionsStartingHero& o) override { Dispatch(o); }
  void VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario& o) override { Dispatch(o); }
  void VisitBonus(const TScenarioOptionsBonus& o) override { Dispatch(o); }
};

bool StartingOptionsAreEquivalent(const TScenarioStartingOptions& lhs, const TScenarioStartingOptions& rhs);
