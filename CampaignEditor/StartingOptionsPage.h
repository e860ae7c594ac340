#pragma once
// The starting options page of the scenario property sheet: a choice of bonuses for
// one player, of the earlier scenario whose hero crosses over, or of a starting hero.
// Each kind has a child dialog over the same place; only the checked kind's is shown,
// and the kind checked when the page is left is what the scenario keeps.
#include "CampaignEditor/campaign/Campaign.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/TextRef.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr int StartingOptionKindCount = 3;
constexpr int MaxStartingOptionEntries = 3;

// Base of the three option dialogs.
class TScenarioStartingOptionsTypeDlg : public CDialog {
public:
  enum : int { IdPlaceholder = 1050, IdAdd = 1058, IdEdit = 1051, IdRemove = 1060, IdPlayerLabel = 1080 };

  TScenarioStartingOptionsTypeDlg(unsigned templateId, TCampaign& copy, int slot, int editionIndex);
  virtual bool CreateInPage(CWnd* page) { return CreateOver(page, IdPlaceholder); }
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual void HideOption() { ShowWindow(SW_HIDE); }
  virtual void ShowOption() { ShowWindow(SW_SHOW); }
  virtual std::unique_ptr<TScenarioStartingOptions> MakeOption() = 0;
  virtual bool IsOffered() const { return true; }

  int EntryCount() const;

protected:
  const TCampaignScenario& Scenario() const { return copy.GetScenario(slot); }
  const TCampaignScenarioMap& Map() const { return *Scenario().GetMap(); }
  // The list, its buttons and the label above it, laid out by the derived dialog.
  void CreateListControls(int listId, int labelId, bool tabbed);
  void SetListTexts(TTextRef label);
  void UpdateButtons();
  virtual bool CanAdd() const = 0;
  virtual void OnAdd() = 0;
  virtual void OnEdit() = 0;
  virtual void OnRemoveEntry(int index) = 0;
  void OnRemove();

  TCampaign& copy;
  int slot;
  int editionIndex;
  CListBox list;
  CStatic listLabel;
  CButton addButton, editButton, removeButton;
};

class TScenarioOptionsBonusDlg : public TScenarioStartingOptionsTypeDlg {
public:
  enum : int { IdList = 1057, IdListLabel = 1101, IdPlayers = 1054 };
  TScenarioOptionsBonusDlg(TCampaign& copy, int slot, int editionIndex);
  bool OnInitDialog() override;
  void Activate() override;
  void Deactivate() override;
  void HideOption() override;
  std::unique_ptr<TScenarioStartingOptions> MakeOption() override;
  void ShowBonusOption(const TScenarioOptionsBonus& option);
  int GetPlayer() const { return player; }
  const TScenarioBonusList& GetBonuses() const { return bonuses; }

protected:
  void CreateControls() override;
  bool CanAdd() const override { return bonuses.size() < MaxStartingOptionEntries; }
  void OnAdd() override;
  void OnEdit() override;
  void OnRemoveEntry(int index) override;

private:
  void Append(std::unique_ptr<TScenarioStartingBonus> bonus);
  void OnPlayerChanged();
  CStatic playerLabel;
  CComboBox players;
  int player = -1;
  TScenarioBonusList bonuses;
};

// The crossover scenario and starting hero dialogs: a list of entries, each a choice
// (an earlier scenario, a hero) and a player, edited in an entry dialog.
template <class Option>
class TScenarioEntryOptionDlg : public TScenarioStartingOptionsTypeDlg {
public:
  using TEntry = typename Option::TEntry;
  using TScenarioStartingOptionsTypeDlg::TScenarioStartingOptionsTypeDlg;
  void Deactivate() override;
  void HideOption() override;
  // No entries make a bonus option for the first human player.
  std::unique_ptr<TScenarioStartingOptions> MakeOption() override;
  const std::vector<TEntry>& GetEntries() const { return entries; }

protected:
  void OnAdd() override;
  void OnEdit() override;
  void OnRemoveEntry(int index) override;
  void Insert(int index, const TEntry& entry);
  virtual std::string EntryText(const TEntry& entry) const = 0;
  // The entry's choice is taken by the list, or free again.
  virtual void OnEntryTaken(const TEntry& entry) = 0;
  virtual void OnEntryReleased(const TEntry& entry) = 0;
  // Nothing is offered while the page is not shown.
  virtual void ClearOffers() = 0;
  // The entry dialog; true after OK with a complete entry in `result`.
  virtual bool RunEntryDialog(const TEntry* old, TEntry& result) = 0;

  std::vector<TEntry> entries;
};

class TScenarioOptionsCrossoverScenarioDlg : public TScenarioEntryOptionDlg<TScenarioOptionsCrossoverScenario> {
public:
  enum : int { IdList = 1061, IdListLabel = 1079 };
  TScenarioOptionsCrossoverScenarioDlg(TCampaign& copy, int slot, int editionIndex);
  bool OnInitDialog() override;
  void Activate() override;
  bool IsOffered() const override { return offerableCount > 0 || !entries.empty(); }
  void ShowCrossoverOption(const TScenarioOptionsCrossoverScenario& option);

protected:
  void CreateControls() override;
  bool CanAdd() const override { return entries.size() < MaxStartingOptionEntries && offerableCount > 0; }
  std::string EntryText(const TEntry& entry) const override;
  void OnEntryTaken(const TEntry& entry) override;
  void OnEntryReleased(const TEntry& entry) override;
  void ClearOffers() override;
  bool RunEntryDialog(const TEntry* old, TEntry& result) override;

private:
  std::array<bool, MaxCampaignSlots> offerable{};
  int offerableCount = 0;
};

class TScenarioOptionsStartingHeroDlg : public TScenarioEntryOptionDlg<TScenarioOptionsStartingHero> {
public:
  enum : int { IdList = 1065, IdListLabel = 1102 };
  TScenarioOptionsStartingHeroDlg(TCampaign& copy, int slot, int editionIndex);
  bool OnInitDialog() override;
  void Activate() override;
  bool IsOffered() const override;
  void ShowHeroOption(const TScenarioOptionsStartingHero& option);

protected:
  void CreateControls() override;
  bool CanAdd() const override { return entries.size() < MaxStartingOptionEntries && (heroes.any() || randomHero); }
  std::string EntryText(const TEntry& entry) const override;
  void OnEntryTaken(const TEntry& entry) override { Offer(entry.hero, false); }
  void OnEntryReleased(const TEntry& entry) override;
  void ClearOffers() override;
  bool RunEntryDialog(const TEntry* old, TEntry& result) override;

private:
  void Offer(int hero, bool offered);
  TAllowedHeroes heroes;
  bool randomHero = false;
};

// The entry dialogs: a choice (an earlier scenario, a hero) and a player, each
// picked from a list.
class TEditStartingOptionEntryDlg : public CDialog {
public:
  enum : int { IdPlayers = 1054, IdPlayerLabel = 1080 };
  bool OnInitDialog() override;

protected:
  struct TShape {
    unsigned templateId;
    int choicesId, choiceLabelId;
    TTextRef caption, choiceLabel, playerLabel;
  };
  TEditStartingOptionEntryDlg(CWnd* parent, const TShape& shape);
  void CreateControls() override;

  TShape shape;
  CStatic choiceLabel, playerLabel;
  CListBox choices, players;
  CButton okButton, cancelButton, helpButton;
};

class TEditCrossoverScenarioOptionDlg : public TEditStartingOptionEntryDlg {
public:
  enum : int { IdScenarios = 1055, IdScenarioLabel = 1079 };
  // `entry` null for a new entry.
  TEditCrossoverScenarioOptionDlg(CWnd* parent, const TCampaign& campaign, const std::array<bool, MaxCampaignSlots>& offerable,
                                  const TCampaignScenarioMap& map, const TScenarioOptionsCrossoverScenario::TEntry* entry);
  bool OnInitDialog() override;
  void OnOK() override;
  TScenarioOptionsCrossoverScenario::TEntry result{-1, -1};

private:
  const TCampaign& campaign;
  std::array<bool, MaxCampaignSlots> offerable;
  const TCampaignScenarioMap& map;
};

class TEditStartingHeroOptionDlg : public TEditStartingOptionEntryDlg {
public:
  enum : int { IdHeroes = 1066, IdHeroLabel = 1088 };
  TEditStartingHeroOptionDlg(CWnd* parent, const TAllowedHeroes& heroes, bool randomHero, const TCampaignScenarioMap& map,
                             const TScenarioOptionsStartingHero::TEntry* entry);
  bool OnInitDialog() override;
  void OnOK() override;
  TScenarioOptionsStartingHero::TEntry result{-1, -1};

private:
  TAllowedHeroes heroes;
  bool randomHero;
  const TCampaignScenarioMap& map;
};

class TScenarioPropsStartingOptionsPage : public TPropsPage, private TScenarioStartingOptions::TVisitor {
public:
  enum : int { IdLabel = 1100, IdBonus = 1055, IdCrossover = 1056, IdHero = 1064, IdPlaceholder = 1050 };

  TScenarioPropsStartingOptionsPage(const TCampaign& document, TCampaign& copy, int slot, int editionIndex);
  ~TScenarioPropsStartingOptionsPage() override;

  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  void OnOK() override;

  int GetKind() const { return kind; }
  TScenarioStartingOptionsTypeDlg& Option(int kind) { return *options[std::size_t(kind)]; }

protected:
  void CreateControls() override;

private:
  void SwitchTo(int kind);
  void OnRadio();
  void VisitStartingHero(const TScenarioOptionsStartingHero& o) override;
  void VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario& o) override;
  void VisitBonus(const TScenarioOptionsBonus& o) override;

  const TCampaign& document;
  TCampaign& copy;
  int slot;
  int kind = -1;
  CStatic label;
  CButton radios[StartingOptionKindCount];
  CStatic placeholder;
  std::array<std::unique_ptr<TScenarioStartingOptionsTypeDlg>, StartingOptionKindCount> options;
};
