#pragma once
// One starting bonus: eight kinds chosen by radio buttons, each edited by a child
// dialog over the same place; and the one-line description a bonus is listed under.
#include "CampaignEditor/campaign/ScenarioMap.h"
#include "CampaignEditor/campaign/StartingOptions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <memory>
#include <string>

constexpr int StartingBonusKindCount = 8;
constexpr int BonusPlaceholderId = 1050;

class TStartingBonusTypeDlg : public CDialog {
public:
  class TClient {
  public:
    virtual void ValidityChanged(TStartingBonusTypeDlg& child, bool valid) = 0;

  protected:
    ~TClient() = default;
  };

  TStartingBonusTypeDlg(unsigned templateId, TClient& client, const TCampaignScenarioMap& map, int player,
                        int editionIndex);
  // Creates the window over the owner's placeholder.
  virtual bool CreateInParent(CWnd* parent);
  virtual bool IsOffered() const { return true; }
  // A new bonus of the kind from the fields.
  virtual std::unique_ptr<TScenarioStartingBonus> MakeBonus() = 0;
  // Loads a bonus of the kind.
  virtual void Load(const TScenarioStartingBonus& bonus) = 0;
  bool IsValid() const { return valid; }

protected:
  void SetValid(bool valid);

  TClient& client;
  const TCampaignScenarioMap& map;
  int player;
  int editionIndex;
  bool valid = true;
};

class TStartingHeroBonusDlg : public TStartingBonusTypeDlg {
public:
  enum : int { IdHeroLabel = 1082, IdHero = 1062 };
  using TStartingBonusTypeDlg::TStartingBonusTypeDlg;
  bool OnInitDialog() override;

protected:
  void CreateControls() override;
  int Hero() const;
  void SelectHero(int hero);

  CStatic heroLabel;
  CComboBox heroes;
  // Kept when the list does not offer it (a hero the player's list lacks).
  int shownHero = AnyPlayerHero;
};

class TEditStartingBonusDlg : public CDialog, private TScenarioStartingBonus::TVisitor, private TStartingBonusTypeDlg::TClient {
public:
  static constexpr int RadioIds[StartingBonusKindCount] = {1042, 1043, 1044, 1045, 1063, 1046, 1047, 1075};
  enum : int { IdKindLabel = 1081 };

  // Without a bonus: a spell bonus for hero -3 and spell 15.
  TEditStartingBonusDlg(CWnd* parent, const TCampaignScenarioMap& map, int player, int editionIndex,
                        const TScenarioStartingBonus* bonus);
  ~TEditStartingBonusDlg() override;

  bool OnInitDialog() override;
  void OnOK() override;
  // The edited bonus, after OK; the dialog keeps a fresh default.
  std::unique_ptr<TScenarioStartingBonus> TakeBonus();
  int GetKind() const { return kind; }
  TStartingBonusTypeDlg& Child(int kind) { return *children[std::size_t(kind)]; }

protected:
  void CreateControls() override;

private:
  void SwitchTo(int kind);
  void OnRadio();
  void ValidityChanged(TStartingBonusTypeDlg& child, bool valid) override;
  void VisitResource(const TScenarioBonusResource& b) override;
  void VisitSecondarySkill(const TScenarioBonusSecondarySkill& b) override;
  void VisitPrimarySkill(const TScenarioBonusPrimarySkill& b) override;
  void VisitSpellScroll(const TScenarioBonusSpellScroll& b) override;
  void VisitArtifact(const TScenarioBonusArtifact& b) override;
  void VisitBuilding(const TScenarioBonusBuilding& b) override;
  void VisitCreature(const TScenarioBonusCreature& b) override;
  void VisitSpell(const TScenarioBonusSpell& b) override;
  void Show(int kind, const TScenarioStartingBonus& b);

  std::unique_ptr<TScenarioStartingBonus> bonus;
  std::array<std::unique_ptr<TStartingBonusTypeDlg>, StartingBonusKindCount> children;
  std::array<CButton, StartingBonusKindCount> radios;
  CStatic kindLabel;
  CStatic placeholder;
  CButton okButton, cancelButton, helpButton;
  int kind = 0;
  bool suspended = true;
  bool editing = false;  // a bonus was given, not the new default
};

// The line a bonus is listed under.
class TGetScenarioStartingBonusNameFunc : private TScenarioStartingBonus::TVisitor {
public:
  TGetScenarioStartingBonusNameFunc(const TCampaignScenarioMap& map, int player) : map(map), player(player) {}
  std::string operator()(const TScenarioStartingBonus& bonus);

private:
  std::string HeroName(int hero) const;
  std::string ForHero(const std::string& thing, const TScenarioHeroBonus& bonus) const;
  void VisitResource(const TScenarioBonusResource& b) override;
  void VisitSecondarySkill(const TScenarioBonusSecondarySkill& b) override;
  void VisitPrimarySkill(const TScenarioBonusPrimarySkill& b) override;
  void VisitSpellScroll(const TScenarioBonusSpellScroll& b) override;
  void VisitArtifact(const TScenarioBonusArtifact& b) override;
  void VisitBuilding(const TScenarioBonusBuilding& b) override;
  void VisitCreature(const TScenarioBonusCreature& b) override;
  void VisitSpell(const TScenarioBonusSpell& b) override;

  const TCampaignScenarioMap& map;
  int player;
  std::string result;
};

// The resource list's names: 0-6 the resources, -3 and -2 the two combined choices.
std::string StartingResourceName(int resource);
