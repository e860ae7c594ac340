/*
 * Lets the user make or edit one starting bonus of a campaign scenario, and puts such a bonus into
 * words. The dialog lays eight child dialogs over one placeholder, one per kind of bonus, and
 * shows the one whose radio button is checked. A bonus to be edited comes in through a visitor
 * call, which picks the kind and loads the child. On OK the visible child builds a new bonus, and
 * the caller collects it with TakeBonus. Children report changes of validity, and the dialog
 * enables OK by them. The naming functor uses the same visitor to write its text.
 */
#include "CampaignEditor/StartingBonusDlg.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"
#include "model/MapPlayers.h"
#include "model/TownTraits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <new>
#include <vector>

using namespace CampaignText;

namespace {

// Used for the default bonus, for the first selection in the spell list and as a fallback when
// that list has no selection.
constexpr int NewBonusSpell = 15;
constexpr int SpellListCount = 70;
// Spells with this flag bit are left out of the list.
constexpr unsigned SpellExcluded = 0x2000;
// The one artifact that is listed although its classBit is 1.
constexpr int SpecialArtifactOffered = 6;
// Its name follows the spell's name in the description of a scroll bonus.
constexpr int SpellScrollArtifact = 1;

int ParseNumber(const std::string& text) { return ParseCount(text); }

// An edit with its spin; the value is clamped into [low, high] when asked.
struct TNumberField {
  CEdit edit;
  CSpinButtonCtrl spin;
  void Create(CDialog* owner, int editId, int spinId, int chars, int low, int high) {
    edit.Create(owner, editId, WS_VISIBLE | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL);
    spin.Create(owner, spinId);
    spin.SetBuddy(&edit);
    // This range belongs to the spin. Clamp and Show take their own limits from the caller, so a
    // change of range has to be made in those calls as well.
    spin.SetRange32(low, high);
    limitChars = chars;
  }
  // Call it after Create, which stores the limit applied here.
  void Init() { edit.LimitText(limitChars); }
  int Value() const { return ParseNumber(edit.GetWindowText()); }
  // A stored value shown within the range: wider text would be cut by the edit's limit.
  void Show(int value, int low, int high) { edit.SetWindowText(std::to_string(std::clamp(value, low, high))); }
  // Rewrites the text when it was out of range; returns the clamped value.
  int Clamp(int low, int high) {
    // With limits 0 and 99, a typed 150 is rewritten as 99. An empty field is rewritten even if
    // its parsed value is in range, so the edit never stays blank after a clamp. Text that is
    // already good is left alone, which spares a needless change notification.
    const int v = Value();
    const int clamped = std::clamp(v, low, high);
    if (clamped != v || edit.GetWindowText().empty())
      edit.SetWindowText(std::to_string(clamped));
    return clamped;
  }
  int limitChars = 0;
};

void RowOf(QVBoxLayout* layout, CWnd& label, CWnd& control) {
  layout->addWidget(label.GetWidget());
  layout->addWidget(control.GetWidget());
}

// A widget can have just one layout in Qt. When the hero base class has already made one, a
// derived child gets the same layout back and its rows go below the hero row; a child without a
// hero row gets a new one here.
QVBoxLayout* PageLayout(CDialog* dialog) {
  if (auto* existing = dynamic_cast<QVBoxLayout*>(dialog->GetWidget()->layout()))
    return existing;
  return new QVBoxLayout(dialog->GetWidget());
}

// ---- Kinds

class TSpellChild : public TStartingHeroBonusDlg {
public:
  // One class serves kinds 0 and 4. The scroll flag decides which bonus type MakeBonus builds and
  // which type Load casts to; the list and the controls are the same for both.
  TSpellChild(TClient& client, const TCampaignScenarioMap& map, int player, int edition, bool scroll)
      : TStartingHeroBonusDlg(138, client, map, player, edition), scroll(scroll) {}
  bool OnInitDialog() override {
    TStartingHeroBonusDlg::OnInitDialog();
    spellLabel.SetWindowText(Text<4, 16>.c_str());
    for (int s = 0; s < SpellListCount; ++s) {
      const TSpellTraits& traits = SpellTraits[std::size_t(s)];
      // A spell is offered when it belongs to some school and lacks the excluded bit. Skipped
      // spells make list positions differ from spell numbers, so the number goes along as the
      // item's data.
      if (traits.schools != 0 && !(traits.flags & SpellExcluded))
        AddItem(spells, traits.name, s);
    }
    // A table may put spell 15 in no school: the first spell offered is shown then,
    // and it is the one a new bonus gets.
    if (FindItem(spells, NewBonusSpell) >= 0)
      SelectItem(spells, NewBonusSpell);
    else
      spells.SetCurSel(0);
    shownSpell = SelectedData(spells, NewBonusSpell);
    return true;
  }
  std::unique_ptr<TScenarioStartingBonus> MakeBonus() override {
    // With nothing selected, as after loading a spell that the list leaves out, the remembered
    // number goes into the new bonus. Opening and confirming such a bonus therefore does not
    // change its spell.
    const int spell = SelectedData(spells, shownSpell);
    if (scroll)
      return std::make_unique<TScenarioBonusSpellScroll>(Hero(), spell);
    return std::make_unique<TScenarioBonusSpell>(Hero(), spell);
  }
  void Load(const TScenarioStartingBonus& bonus) override {
    // The hero is read through the base that both spell bonuses share. The casts below are
    // unchecked: they rely on the dialog passing a plain spell to the child without the scroll
    // flag and a scroll to the child with it.
    const auto& b = static_cast<const TScenarioHeroBonus&>(bonus);
    SelectHero(b.GetHero());
    shownSpell = scroll ? static_cast<const TScenarioBonusSpellScroll&>(bonus).GetSpell()
                        : static_cast<const TScenarioBonusSpell&>(bonus).GetSpell();
    SelectItem(spells, shownSpell);
  }

protected:
  void CreateControls() override {
    // The base call comes first, because it creates the layout and puts the hero row at the top.
    TStartingHeroBonusDlg::CreateControls();
    spellLabel.Create(this, 1596);
    spells.Create(this, 1429, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
    RowOf(PageLayout(this), spellLabel, spells);
  }

private:
  bool scroll;
  // Kept when the list does not offer it (a value read from a file).
  int shownSpell = NewBonusSpell;
  CStatic spellLabel;
  CComboBox spells;
};

class TCreatureChild : public TStartingHeroBonusDlg {
public:
  TCreatureChild(TClient& client, const TCampaignScenarioMap& map, int player, int edition)
      : TStartingHeroBonusDlg(139, client, map, player, edition) {
    // The count is corrected when the focus leaves and not at each key, so the user can empty the
    // field and type a new number. A 0 left behind becomes 1.
    MapNotify(1488, EN_KILLFOCUS, [this] { count.Clamp(1, 9999); });
  }
  bool OnInitDialog() override {
    TStartingHeroBonusDlg::OnInitDialog();
    creatureLabel.SetWindowText(Text<4, 13>.c_str());
    countLabel.SetWindowText(Text<4, 14>.c_str());
    std::vector<int> order;
    // Creatures with a negative level are not offered.
    for (int c = 0; c < CreatureCount; ++c)
      if (CreatureTraits[std::size_t(c)].level >= 0)
        order.push_back(c);
    // Creatures that the comparison ranks equal keep the order of their numbers.
    std::stable_sort(order.begin(), order.end(), CreatureSortsBefore);
    for (int c : order)
      AddItem(creatures, CreatureTraits[std::size_t(c)].singular, c);
    // The first item is the first in sorted order, which need not be creature 0; MakeBonus reads
    // the number from the item's data.
    creatures.SetCurSel(0);
    count.Init();
    count.edit.SetWindowText("1");
    return true;
  }
  std::unique_ptr<TScenarioStartingBonus> MakeBonus() override {
    // Enter can confirm the dialog while the edit still has the focus, so the count is clamped
    // here too and does not depend on the focus handler having run.
    const int n = count.Clamp(1, 9999);
    return std::make_unique<TScenarioBonusCreature>(Hero(), SelectedData(creatures, shownCreature), n);
  }
  void Load(const TScenarioStartingBonus& bonus) override {
    const auto& b = static_cast<const TScenarioBonusCreature&>(bonus);
    SelectHero(b.GetHero());
    // Remembered before the selection is tried, so a creature missing from the list still reaches
    // MakeBonus.
    shownCreature = b.GetCreature();
    SelectItem(creatures, shownCreature);
    // A stored count of 12000 appears as 9999, and OK then stores 9999.
    count.Show(b.GetCount(), 1, 9999);
  }

protected:
  void CreateControls() override {
    TStartingHeroBonusDlg::CreateControls();
    creatureLabel.Create(this, 1200);
    creatures.Create(this, 1537, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
    countLabel.Create(this, 1631);
    // Four characters are just enough for the upper limit of 9999.
    count.Create(this, 1488, 1489, 4, 1, 9999);
    QVBoxLayout* layout = PageLayout(this);
    RowOf(layout, creatureLabel, creatures);
    auto* row = new QHBoxLayout;
    row->addWidget(countLabel.GetWidget());
    row->addWidget(count.edit.GetWidget());
    row->addWidget(count.spin.GetWidget());
    layout->addLayout(row);
  }

private:
  CStatic creatureLabel, countLabel;
  CComboBox creatures;
  TNumberField count;
  int shownCreature = 0;
};

class TBuildingChild : public TStartingBonusTypeDlg {
public:
  TBuildingChild(TClient& client, const TCampaignScenarioMap& map, int player, int edition)
      : TStartingBonusTypeDlg(140, client, map, player, edition) {}
  // The building names come from the traits of the main town's type, so without a usable type
  // there is nothing to choose from and the dialog disables this kind's radio button.
  bool IsOffered() const override { return TownType() >= 0; }
  bool OnInitDialog() override {
    TStartingBonusTypeDlg::OnInitDialog();
    buildingLabel.SetWindowText(Text<4, 15>.c_str());
    // The child is created even when its kind is not offered. The list then stays empty, and a
    // loaded building number survives in shownBuilding.
    if (const int type = TownType(); type >= 0) {
      const TTownTypeTraits& traits = TownTypeTraitsTable()[std::size_t(type)];
      // Building slots without a name in this town type are skipped; the slot number is kept as
      // the item's data.
      for (int b = 0; b < TownBuildingCount; ++b)
        if (!traits.buildings[std::size_t(b)].name.empty())
          AddItem(buildings, traits.buildings[std::size_t(b)].name, b);
    }
    buildings.SetCurSel(0);
    return true;
  }
  std::unique_ptr<TScenarioStartingBonus> MakeBonus() override {
    return std::make_unique<TScenarioBonusBuilding>(SelectedData(buildings, shownBuilding));
  }
  void Load(const TScenarioStartingBonus& bonus) override {
    shownBuilding = static_cast<const TScenarioBonusBuilding&>(bonus).GetBuilding();
    SelectItem(buildings, shownBuilding);
  }

protected:
  void CreateControls() override {
    buildingLabel.Create(this, 1048);
    buildings.Create(this, 1049, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
    RowOf(PageLayout(this), buildingLabel, buildings);
  }

private:
  // The main town's type when it is one of the nine; -1 otherwise.
  int TownType() const {
    // The result is used as an index into the town type table, so the range is checked here once
    // for both callers.
    const TScenarioMapPlayer& p = map.GetPlayer(player);
    return (p.flags & TScenarioMapPlayer::HasMainTown) && p.mainTownType >= 0 && p.mainTownType < TownTypeCount
               ? p.mainTownType
               : -1;
  }
  CStatic buildingLabel;
  CComboBox buildings;
  int shownBuilding = 0;
};

class TArtifactChild : public TStartingHeroBonusDlg {
public:
  TArtifactChild(TClient& client, const TCampaignScenarioMap& map, int player, int edition)
      : TStartingHeroBonusDlg(143, client, map, player, edition) {}
  bool OnInitDialog() override {
    TStartingHeroBonusDlg::OnInitDialog();
    artifactLabel.SetWindowText(Text<4, 12>.c_str());
    // The edition limits the artifact numbers: index 0 ends at 126, index 1 at 128 and any other
    // index at 143. The loop also stops at ArtifactCount, so the last number cannot lead past the
    // table.
    const int last = editionIndex == 0 ? 126 : editionIndex == 1 ? 128 : 143;
    for (int a = 0; a <= last && a < ArtifactCount; ++a) {
      const TArtifactTraits& traits = ArtifactTraits[std::size_t(a)];
      // Hidden artifacts are left out, and so are those with classBit 1, apart from the single
      // exception.
      if (traits.hidden == 0 && (traits.classBit != 1 || a == SpecialArtifactOffered))
        AddItem(artifacts, traits.name, a);
    }
    artifacts.SetCurSel(0);
    return true;
  }
  std::unique_ptr<TScenarioStartingBonus> MakeBonus() override {
    return std::make_unique<TScenarioBonusArtifact>(Hero(), SelectedData(artifacts, shownArtifact));
  }
  void Load(const TScenarioStartingBonus& bonus) override {
    const auto& b = static_cast<const TScenarioBonusArtifact&>(bonus);
    SelectHero(b.GetHero());
    // An artifact that the list leaves out, for example one above the edition's last number, is
    // kept here and returned by MakeBonus while nothing is selected.
    shownArtifact = b.GetArtifact();
    SelectItem(artifacts, shownArtifact);
  }

protected:
  void CreateControls() override {
    TStartingHeroBonusDlg::CreateControls();
    artifactLabel.Create(this, 1669);
    artifacts.Create(this, 1134, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
    RowOf(PageLayout(this), artifactLabel, artifacts);
  }

private:
  CStatic artifactLabel;
  CComboBox artifacts;
  int shownArtifact = 0;
};

class TPrimarySkillChild : public TStartingHeroBonusDlg {
public:
  TPrimarySkillChild(TClient& client, const TCampaignScenarioMap& map, int player, int edition)
      : TStartingHeroBonusDlg(141, client, map, player, edition) {
    // Each handler captures its own i by value, so it still knows its field after the loop has
    // ended. A change updates the validity while the user types; loss of focus tidies the text.
    for (int i = 0; i < 4; ++i) {
      MapNotify(1456 + i, EN_CHANGE, [this, i] { OnChange(i); });
      MapNotify(1456 + i, EN_KILLFOCUS, [this, i] { fields[std::size_t(i)].Clamp(0, 99); });
    }
  }
  bool OnInitDialog() override {
    TStartingHeroBonusDlg::OnInitDialog();
    constexpr TTextRef texts[4] = {Text<4, 17>, Text<4, 18>, Text<4, 19>, Text<4, 20>};
    for (int i = 0; i < 4; ++i) {
      labels[i].SetWindowText(texts[i].c_str());
      fields[std::size_t(i)].Init();
      fields[std::size_t(i)].edit.SetWindowText("0");
    }
    // All four amounts start at 0, which counts as no bonus, so this kind is not valid until an
    // amount is raised or a bonus is loaded.
    UpdateValidity();
    return true;
  }
  std::unique_ptr<TScenarioStartingBonus> MakeBonus() override {
    std::array<int, 4> amounts{};
    for (int i = 0; i < 4; ++i)
      amounts[std::size_t(i)] = fields[std::size_t(i)].Clamp(0, 99);
    return std::make_unique<TScenarioBonusPrimarySkill>(Hero(), amounts);
  }
  void Load(const TScenarioStartingBonus& bonus) override {
    const auto& b = static_cast<const TScenarioBonusPrimarySkill&>(bonus);
    SelectHero(b.GetHero());
    // Stored amounts outside 0 to 99 are shown at the nearer limit: -3 appears as 0 and 120 as 99.
    // The validity is then worked out from what is shown.
    for (int i = 0; i < 4; ++i)
      fields[std::size_t(i)].Show(b.GetAmounts()[std::size_t(i)], 0, 99);
    UpdateValidity();
  }

protected:
  void CreateControls() override {
    TStartingHeroBonusDlg::CreateControls();
    QVBoxLayout* layout = PageLayout(this);
    auto* form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
      labels[i].Create(this, 1083 + i);
      // The ids run in step with the index: edits 1456 to 1459, spins 1460 to 1463 and labels 1083
      // to 1086. The notification handlers in the constructor count on the same edit ids.
      fields[std::size_t(i)].Create(this, 1456 + i, 1460 + i, 2, 0, 99);
      auto* row = new QHBoxLayout;
      row->addWidget(fields[std::size_t(i)].edit.GetWidget());
      row->addWidget(fields[std::size_t(i)].spin.GetWidget());
      form->addRow(labels[i].GetWidget(), row);
    }
    layout->addLayout(form);
  }

private:
  void OnChange(int i) {
    TNumberField& field = fields[std::size_t(i)];
    // Only a value that is too high is corrected during typing. An emptied field is left as it is
    // until it loses the focus, or clearing it to type a new number would be impossible. If the
    // rewritten text causes another change notification, the value is 99 by then and no second
    // clamp follows.
    if (field.Value() > 99)
      field.Clamp(0, 99);
    UpdateValidity();
  }
  // One amount above zero is enough: 0, 0, 3, 0 is valid and 0, 0, 0, 0 is not. Values are clamped
  // for the test without touching the text.
  void UpdateValidity() {
    bool any = false;
    for (const TNumberField& field : fields)
      any = any || std::clamp(field.Value(), 0, 99) > 0;
    SetValid(any);
  }
  CStatic labels[4];
  std::array<TNumberField, 4> fields;
};

class TSecondarySkillChild : public TStartingHeroBonusDlg {
public:
  TSecondarySkillChild(TClient& client, const TCampaignScenarioMap& map, int player, int edition)
      : TStartingHeroBonusDlg(142, client, map, player, edition) {}
  bool OnInitDialog() override {
    TStartingHeroBonusDlg::OnInitDialog();
    skillLabel.SetWindowText(Text<4, 21>.c_str());
    levelLabel.SetWindowText(Text<4, 22>.c_str());
    for (int s = 0; s < SecondarySkillCount; ++s)
      AddItem(skills, SecondarySkillNames[std::size_t(s)], s);
    // Levels count from 1 while their names are stored from 0, so level 1 takes the name at index
    // 0. The item's data is the level itself.
    for (int level = 1; level <= 3; ++level)
      AddItem(levels, SkillLevelNames[std::size_t(level - 1)], level);
    skills.SetCurSel(0);
    levels.SetCurSel(0);
    return true;
  }
  std::unique_ptr<TScenarioStartingBonus> MakeBonus() override {
    // With no selection the bonus gets skill 0 at level 1.
    return std::make_unique<TScenarioBonusSecondarySkill>(Hero(), SelectedData(skills, 0), SelectedData(levels, 1));
  }
  void Load(const TScenarioStartingBonus& bonus) override {
    const auto& b = static_cast<const TScenarioBonusSecondarySkill&>(bonus);
    SelectHero(b.GetHero());
    SelectItem(skills, b.GetSkill());
    SelectItem(levels, b.GetLevel());
  }

protected:
  void CreateControls() override {
    TStartingHeroBonusDlg::CreateControls();
    skillLabel.Create(this, 1654);
    skills.Create(this, 1533, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
    levelLabel.Create(this, 1655);
    levels.Create(this, 1534, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
    QVBoxLayout* layout = PageLayout(this);
    RowOf(layout, skillLabel, skills);
    RowOf(layout, levelLabel, levels);
  }

private:
  CStatic skillLabel, levelLabel;
  CComboBox skills, levels;
};

class TResourceChild : public TStartingBonusTypeDlg {
public:
  TResourceChild(TClient& client, const TCampaignScenarioMap& map, int player, int edition)
      : TStartingBonusTypeDlg(150, client, map, player, edition) {
    // As with the creature count, the text is corrected on loss of focus and once more in
    // MakeBonus.
    MapNotify(1074, EN_KILLFOCUS, [this] { amount.Clamp(1, 999999); });
  }
  bool OnInitDialog() override {
    TStartingBonusTypeDlg::OnInitDialog();
    resourceLabel.SetWindowText(Text<4, 23>.c_str());
    amountLabel.SetWindowText(Text<4, 14>.c_str());
    // The single resources use their own index as item data. The two negative codes added after
    // them stand for groups of resources and go into the bonus unchanged.
    for (int r = 0; r < CampaignResourceCount; ++r)
      AddItem(resources, StartingResourceName(r), r);
    AddItem(resources, StartingResourceName(-3), -3);
    AddItem(resources, StartingResourceName(-2), -2);
    // Resource 6 is the first choice for a new bonus and also the fallback in MakeBonus.
    SelectItem(resources, 6);
    amount.Init();
    amount.edit.SetWindowText("1");
    return true;
  }
  std::unique_ptr<TScenarioStartingBonus> MakeBonus() override {
    const int n = amount.Clamp(1, 999999);
    return std::make_unique<TScenarioBonusResource>(SelectedData(resources, 6), n);
  }
  void Load(const TScenarioStartingBonus& bonus) override {
    const auto& b = static_cast<const TScenarioBonusResource&>(bonus);
    SelectItem(resources, b.GetResource());
    amount.Show(b.GetAmount(), 1, 999999);
  }

protected:
  void CreateControls() override {
    resourceLabel.Create(this, 1087);
    resources.Create(this, 1071, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
    amountLabel.Create(this, 1631);
    // The spin stops at 32767, while typing reaches further: six characters and the clamp allow up
    // to 999999.
    amount.Create(this, 1074, 1073, 6, 1, 32767);
    QVBoxLayout* layout = PageLayout(this);
    RowOf(layout, resourceLabel, resources);
    auto* row = new QHBoxLayout;
    row->addWidget(amountLabel.GetWidget());
    row->addWidget(amount.edit.GetWidget());
    row->addWidget(amount.spin.GetWidget());
    layout->addLayout(row);
  }

private:
  CStatic resourceLabel, amountLabel;
  CComboBox resources;
  TNumberField amount;
};

} // namespace

// Names a single resource or one of two groups: -3 gives resources 0 and 2, and -2 gives resources
// 1, 3, 4 and 5, with a joining word before the last. Any other number gives an empty string, so
// the name table is not read outside its bounds.
std::string StartingResourceName(int resource) {
  const auto& names = CampaignResourceTypeNames;
  if (resource >= 0 && resource < CampaignResourceCount)
    return names[std::size_t(resource)];
  if (resource == -3)
    return FormatCString("%s %s %s", names[0], Text<1, 23>.c_str(), names[2]);
  if (resource == -2)
    return FormatCString("%s, %s, %s %s %s", names[1], names[3], names[4], Text<1, 23>.c_str(), names[5]);
  return {};
}

// ---- Child base

TStartingBonusTypeDlg::TStartingBonusTypeDlg(unsigned templateId, TClient& client_, const TCampaignScenarioMap& map_,
                                             int player_, int editionIndex_)
    : CDialog(templateId), client(client_), map(map_), player(player_), editionIndex(editionIndex_) {}

// Needs the placeholder control to exist in the parent already. The dialog treats a false result
// as fatal.
bool TStartingBonusTypeDlg::CreateInParent(CWnd* parent) { return CreateOver(parent, BonusPlaceholderId); }

// Only a change is reported. The dialog ignores reports from children that are not current, so it
// has to ask IsValid itself when it switches to one.
void TStartingBonusTypeDlg::SetValid(bool valid_) {
  if (valid_ == valid)
    return;
  valid = valid_;
  client.ValidityChanged(*this, valid);
}

bool TStartingHeroBonusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  heroLabel.SetWindowText(Text<4, 11>.c_str());
  AddItem(heroes, Text<1, 21>.c_str(), AnyPlayerHero);
  const TScenarioMapPlayer& p = map.GetPlayer(player);
  // The hero of the main town is offered only when the map generates one for this player.
  if (p.GeneratesMainTownHero())
    AddItem(heroes, Text<1, 22>.c_str(), MainTownHero);
  // A hero without a name of its own in the player's list is shown under the name the map gives
  // for its number.
  for (const auto& [hero, name] : p.heroes)
    AddItem(heroes, name.empty() ? map.GetHeroName(hero) : name, hero);
  SelectHero(AnyPlayerHero);
  return true;
}

// Derived children call this before adding their own controls, so the hero row is the first in the
// layout.
void TStartingHeroBonusDlg::CreateControls() {
  QVBoxLayout* layout = PageLayout(this);
  heroLabel.Create(this, IdHeroLabel);
  heroes.Create(this, IdHero, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  RowOf(layout, heroLabel, heroes);
}

// When the list does not offer the loaded hero, the remembered number is returned. A bonus for the
// main town's hero thus keeps its hero even if the player no longer generates one.
int TStartingHeroBonusDlg::Hero() const { return SelectedData(heroes, shownHero); }

void TStartingHeroBonusDlg::SelectHero(int hero) {
  shownHero = hero;
  SelectItem(heroes, hero);
}

// ---- The dialog

TEditStartingBonusDlg::TEditStartingBonusDlg(CWnd* parent, const TCampaignScenarioMap& map, int player,
                                             int editionIndex, const TScenarioStartingBonus* edited)
    : CDialog(137, parent), editing(edited != nullptr) {
  TStartingBonusTypeDlg::TClient& self = *this;
  try {
    // The dialog works on a clone, so the caller's bonus stays untouched whether the user confirms
    // or cancels.
    bonus = edited ? TScenarioStartingBonusCloner().Clone(*edited)
                   : std::make_unique<TScenarioBonusSpell>(AnyPlayerHero, NewBonusSpell);
    // The position in this array is the kind number. It has to agree with RadioIds, with the order
    // of the texts in OnInitDialog and with the numbers used in the Visit methods.
    children[0] = std::make_unique<TSpellChild>(self, map, player, editionIndex, false);
    children[1] = std::make_unique<TCreatureChild>(self, map, player, editionIndex);
    children[2] = std::make_unique<TBuildingChild>(self, map, player, editionIndex);
    children[3] = std::make_unique<TArtifactChild>(self, map, player, editionIndex);
    children[4] = std::make_unique<TSpellChild>(self, map, player, editionIndex, true);
    children[5] = std::make_unique<TPrimarySkillChild>(self, map, player, editionIndex);
    children[6] = std::make_unique<TSecondarySkillChild>(self, map, player, editionIndex);
    children[7] = std::make_unique<TResourceChild>(self, map, player, editionIndex);
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as the program's own exception type; other exceptions pass
    // through unchanged.
    throw TAllocationFailure();
  }
  // The buttons share one handler, which finds out for itself which of them is checked.
  for (int id : RadioIds)
    MapNotify(id, BN_CLICKED, [this] { OnRadio(); });
}

TEditStartingBonusDlg::~TEditStartingBonusDlg() {
  // Children hold a reference to this dialog and could report while they are being destroyed. The
  // flag makes ValidityChanged return before it looks at the children array, where the current
  // entry may be gone already.
  suspended = true;
  // The children go in reverse order of creation, while the dialog's own controls still exist.
  for (int k = StartingBonusKindCount - 1; k >= 0; --k)
    children[std::size_t(k)].reset();
}

void TEditStartingBonusDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* body = new QHBoxLayout;
  auto* radioColumn = new QVBoxLayout;
  kindLabel.Create(this, IdKindLabel);
  radioColumn->addWidget(kindLabel.GetWidget());
  for (int k = 0; k < StartingBonusKindCount; ++k) {
    // Only the first button starts a group, so the eight buttons form a single one in which
    // checking a button clears the others.
    radios[std::size_t(k)].Create(this, RadioIds[k], "",
                                  BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0u));
    radioColumn->addWidget(radios[std::size_t(k)].GetWidget());
  }
  radioColumn->addStretch();
  body->addLayout(radioColumn);
  placeholder.Create(this, BonusPlaceholderId);
  body->addWidget(placeholder.GetWidget(), 1);
  layout->addLayout(body, 1);
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(Text<4, 1>.c_str());
  // This comes last because the children are placed over the placeholder created above. A child
  // that cannot be created stops the dialog, since its kind would have nothing to show.
  for (auto& child : children)
    if (!child->CreateInParent(this))
      throw TRuntimeError();
}

bool TEditStartingBonusDlg::OnInitDialog() {
  // Reports from the children are ignored until the end of the setup; SwitchTo sets the OK button
  // directly in the meantime.
  suspended = true;
  SetCampaignButtonTexts(*this);
  kindLabel.SetWindowText(Text<4, 2>.c_str());
  constexpr TTextRef texts[StartingBonusKindCount] = {Text<4, 3>, Text<4, 4>, Text<4, 5>, Text<4, 6>,
                                                      Text<4, 7>, Text<4, 8>, Text<4, 9>, Text<4, 10>};
  for (int k = 0; k < StartingBonusKindCount; ++k)
    radios[std::size_t(k)].SetWindowText(texts[k].c_str());
  CDialog::OnInitDialog();
  // The children were initialised when they were created over the placeholder.
  for (auto& child : children)
    child->ShowWindow(SW_HIDE);
  // A kind that is not offered keeps its button, but the user cannot click it.
  for (int k = 0; k < StartingBonusKindCount; ++k)
    radios[std::size_t(k)].EnableWindow(children[std::size_t(k)]->IsOffered());
  // SwitchTo first hides the child of the current kind, so kind must be a valid index before the
  // call.
  kind = 0;
  SwitchTo(0);
  // A new bonus is what the spell kind shows already; loading the default would
  // select spell 15 even where the list does not offer it.
  if (editing)
    bonus->Accept(*this);
  suspended = false;
  return true;
}

// Also works when newKind is the current kind: the child is hidden and shown again. The radio
// buttons are set here because the switch can come from a loaded bonus and not from a click.
void TEditStartingBonusDlg::SwitchTo(int newKind) {
  children[std::size_t(kind)]->ShowWindow(SW_HIDE);
  kind = newKind;
  for (int k = 0; k < StartingBonusKindCount; ++k)
    radios[std::size_t(k)].SetCheck(k == kind ? BST_CHECKED : BST_UNCHECKED);
  children[std::size_t(kind)]->ShowWindow(SW_SHOW);
  // The new child may have changed its validity while it was hidden, when its reports were
  // ignored, so its present state is read. Switching to primary skills with four zeros turns OK
  // off.
  okButton.EnableWindow(children[std::size_t(kind)]->IsValid());
}

void TEditStartingBonusDlg::OnRadio() {
  // A click on the button of the current kind changes nothing, as that kind is skipped.
  for (int k = 0; k < StartingBonusKindCount; ++k)
    if (radios[std::size_t(k)].GetCheck() == BST_CHECKED && k != kind) {
      SwitchTo(k);
      return;
    }
}

// A hidden child must not change the OK button, which belongs to the visible one.
void TEditStartingBonusDlg::ValidityChanged(TStartingBonusTypeDlg& child, bool valid) {
  if (!suspended && &child == children[std::size_t(kind)].get())
    okButton.EnableWindow(valid);
}

// Loading comes before the switch, because SwitchTo reads the validity that the loaded values
// produce. IsOffered is not asked, so a stored building bonus is shown even when its radio button
// is disabled.
void TEditStartingBonusDlg::Show(int newKind, const TScenarioStartingBonus& b) {
  children[std::size_t(newKind)]->Load(b);
  SwitchTo(newKind);
}

// The kind number given here must lead to the child whose Load casts to the same bonus type, as
// that cast is unchecked.
void TEditStartingBonusDlg::VisitSpell(const TScenarioBonusSpell& b) { Show(0, b); }
void TEditStartingBonusDlg::VisitCreature(const TScenarioBonusCreature& b) { Show(1, b); }
void TEditStartingBonusDlg::VisitBuilding(const TScenarioBonusBuilding& b) { Show(2, b); }
void TEditStartingBonusDlg::VisitArtifact(const TScenarioBonusArtifact& b) { Show(3, b); }
void TEditStartingBonusDlg::VisitSpellScroll(const TScenarioBonusSpellScroll& b) { Show(4, b); }
void TEditStartingBonusDlg::VisitPrimarySkill(const TScenarioBonusPrimarySkill& b) { Show(5, b); }
void TEditStartingBonusDlg::VisitSecondarySkill(const TScenarioBonusSecondarySkill& b) { Show(6, b); }
void TEditStartingBonusDlg::VisitResource(const TScenarioBonusResource& b) { Show(7, b); }

void TEditStartingBonusDlg::OnOK() {
  TStartingBonusTypeDlg& child = *children[std::size_t(kind)];
  // Input that is not valid cannot be confirmed, however OK was reached.
  if (!child.IsValid())
    return;
  // The old bonus is released only after the new one has been built, so it is still there if
  // MakeBonus throws.
  bonus = child.MakeBonus();
  EndDialog(IDOK);
}

// Ownership passes to the caller. A default spell bonus takes the place of the one taken, so the
// member is not left null and a second call returns that default. After Cancel the caller gets the
// clone of the edited bonus, or the default when there was none.
std::unique_ptr<TScenarioStartingBonus> TEditStartingBonusDlg::TakeBonus() {
  std::unique_ptr<TScenarioStartingBonus> taken = std::move(bonus);
  bonus = std::make_unique<TScenarioBonusSpell>(AnyPlayerHero, NewBonusSpell);
  return taken;
}

// ---- Descriptions

std::string TGetScenarioStartingBonusNameFunc::operator()(const TScenarioStartingBonus& bonus) {
  // The visit methods leave their text in this member, so it is cleared first to keep the previous
  // bonus's text from showing through.
  result.clear();
  bonus.Accept(*this);
  return result;
}

// The two special codes are tested first, as they are not looked up as heroes. For the rest, the
// player's own name for the hero goes before the map's, the same choice as in the dialog's hero
// list, so both show the same name.
std::string TGetScenarioStartingBonusNameFunc::HeroName(int hero) const {
  if (hero == AnyPlayerHero)
    return Text<1, 21>.c_str();
  if (hero == MainTownHero)
    return Text<1, 22>.c_str();
  const THeroNames& heroes = map.GetPlayer(player).heroes;
  auto it = heroes.find(hero);
  if (it != heroes.end() && !it->second.empty())
    return it->second;
  return map.GetHeroName(hero);
}

std::string TGetScenarioStartingBonusNameFunc::ForHero(const std::string& thing, const TScenarioHeroBonus& bonus) const {
  return FormatCString(Text<1, 38>, thing.c_str(), HeroName(bonus.GetHero()).c_str());
}

namespace {
// A number outside the table gives an empty name, so a bonus with an unknown spell or artifact can
// still be described.
std::string SpellName(int spell) { return IsValidSpell(spell) ? SpellTraits[std::size_t(spell)].name : std::string(); }
std::string ArtifactName(int a) { return IsValidArtifact(a) ? ArtifactTraits[std::size_t(a)].name : std::string(); }
} // namespace

void TGetScenarioStartingBonusNameFunc::VisitSpell(const TScenarioBonusSpell& b) {
  result = ForHero(FormatCString(Text<1, 37>, SpellName(b.GetSpell()).c_str()), b);
}

void TGetScenarioStartingBonusNameFunc::VisitCreature(const TScenarioBonusCreature& b) {
  std::string name;
  if (IsValidCreature(b.GetCreature())) {
    const TCreatureTraits& traits = CreatureTraits[std::size_t(b.GetCreature())];
    // Only a count of exactly 1 takes the singular; 0 and 5 both take the plural. An invalid
    // creature leaves the name empty and the description keeps the count.
    name = b.GetCount() == 1 ? traits.singular : traits.plural;
  }
  result = ForHero(FormatCString("%d %s", b.GetCount(), name.c_str()), b);
}

void TGetScenarioStartingBonusNameFunc::VisitBuilding(const TScenarioBonusBuilding& b) {
  std::string name;
  const TScenarioMapPlayer& p = map.GetPlayer(player);
  // The town type and the building number both come from data and are both checked before they
  // index the table. If either is out of range, the name stays empty.
  if (p.mainTownType >= 0 && p.mainTownType < TownTypeCount && b.GetBuilding() >= 0 && b.GetBuilding() < TownBuildingCount)
    name = TownTypeTraitsTable()[std::size_t(p.mainTownType)].buildings[std::size_t(b.GetBuilding())].name;
  // A building bonus has no hero, so this text does not go through ForHero.
  result = FormatCString(Text<1, 39>, name.c_str());
}

void TGetScenarioStartingBonusNameFunc::VisitArtifact(const TScenarioBonusArtifact& b) {
  result = ForHero(ArtifactName(b.GetArtifact()), b);
}

void TGetScenarioStartingBonusNameFunc::VisitSpellScroll(const TScenarioBonusSpellScroll& b) {
  result = ForHero(FormatCString("%s %s", SpellName(b.GetSpell()).c_str(), ArtifactName(SpellScrollArtifact).c_str()), b);
}

void TGetScenarioStartingBonusNameFunc::VisitPrimarySkill(const TScenarioBonusPrimarySkill& b) {
  std::string thing;
  for (int i = 0; i < 4; ++i) {
    const int v = b.GetAmounts()[std::size_t(i)];
    // Zero amounts are left out. The amounts 0, 2, 0, 1 give "+2" with the second skill's name,
    // then ", +1" with the fourth's; the comma depends on whether anything has been written yet.
    if (v == 0)
      continue;
    thing += FormatCString(thing.empty() ? "+%d %s" : ", +%d %s", v, PrimarySkillNames[std::size_t(i)].c_str());
  }
  result = ForHero(thing, b);
}

void TGetScenarioStartingBonusNameFunc::VisitSecondarySkill(const TScenarioBonusSecondarySkill& b) {
  // Levels 1 to 3 map to name indices 0 to 2. A level or skill outside its range becomes an empty
  // string.
  const std::string level = b.GetLevel() >= 1 && b.GetLevel() <= 3 ? SkillLevelNames[std::size_t(b.GetLevel() - 1)] : "";
  const std::string skill = IsValidSecondarySkill(b.GetSkill()) ? SecondarySkillNames[std::size_t(b.GetSkill())] : "";
  result = ForHero(FormatCString("%s %s", level.c_str(), skill.c_str()), b);
}

void TGetScenarioStartingBonusNameFunc::VisitResource(const TScenarioBonusResource& b) {
  // The resource may be one of the group codes, for which StartingResourceName lists the members.
  // No hero is named, as the bonus carries none.
  result = FormatCString(Text<1, 40>, b.GetAmount(), StartingResourceName(b.GetResource()).c_str());
}
