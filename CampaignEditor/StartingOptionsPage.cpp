/*
 * Runs the page on which a scenario gets one of three kinds of starting option, with one child
 * dialog per kind stacked over a placeholder. Activating the page fills the children from the
 * copied campaign's scenario, then the stored option is sent through the visitor, which switches
 * to its kind and loads its entries. Leaving the page turns the shown child's entries into a new
 * option, stores it in the copy and empties the children. OK then compares the copy with the
 * document. In each child, list row i stands for element i of its vector, so the two must change
 * together.
 */
#include "CampaignEditor/StartingOptionsPage.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/StartingBonusDlg.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

using namespace CampaignText;

namespace {

// A starting hero can go to a human-playable player who also has at least one of the two hero
// flags; being playable is not enough.
bool IsHeroPlayer(const TScenarioMapPlayer& p) {
  return p.IsHumanPlayable() && (p.flags & (TScenarioMapPlayer::GeneratesHero | TScenarioMapPlayer::HasRandomHero));
}

// The colour name of a player; empty for no player.
std::string PlayerName(int player) {
  // The range check keeps -1, the mark for no player, from indexing the colour table.
  return player >= 0 && player < CampaignPlayerCount ? PlayerColorNames[std::size_t(player)] : std::string();
}

// A Qt widget holds one layout, so a second call must return the first one. The bonus dialog
// relies on this: it adds its player controls, then CreateListControls appends the list below them
// in the same column.
QVBoxLayout* LayoutOf(CDialog* dialog) {
  if (auto* existing = dynamic_cast<QVBoxLayout*>(dialog->GetWidget()->layout()))
    return existing;
  return new QVBoxLayout(dialog->GetWidget());
}

// The leading stretch takes the spare width and pushes the buttons to the right. addLayout hands
// the row to the parent layout, which then owns it.
void ButtonRow(QVBoxLayout* layout, std::initializer_list<CButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (CButton* b : buttons)
    row->addWidget(b->GetWidget());
  layout->addLayout(row);
}

} // namespace

// ---- Option dialog base

TScenarioStartingOptionsTypeDlg::TScenarioStartingOptionsTypeDlg(unsigned templateId, TCampaign& copy_, int slot_,
                                                                 int editionIndex_)
    : CDialog(templateId), copy(copy_), slot(slot_), editionIndex(editionIndex_) {
  // OnAdd and OnEdit are pure virtual here, but the lambdas call them when a click arrives, after
  // construction, so the derived dialog's versions run.
  MapNotify(IdAdd, BN_CLICKED, [this] { OnAdd(); });
  MapNotify(IdEdit, BN_CLICKED, [this] { OnEdit(); });
  MapNotify(IdRemove, BN_CLICKED, [this] { OnRemove(); });
}

int TScenarioStartingOptionsTypeDlg::EntryCount() const { return list.GetCount(); }

void TScenarioStartingOptionsTypeDlg::CreateListControls(int listId, int labelId, bool) {
  QVBoxLayout* layout = LayoutOf(this);
  listLabel.Create(this, labelId);
  list.Create(this, listId, WS_VISIBLE | WS_TABSTOP);
  addButton.Create(this, IdAdd, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  editButton.Create(this, IdEdit, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  removeButton.Create(this, IdRemove, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(listLabel.GetWidget());
  layout->addWidget(list.GetWidget(), 1);
  ButtonRow(layout, {&addButton, &editButton, &removeButton});
  // Double click and the delete key reach the same handlers as the buttons, even while those are
  // disabled, so the handlers test the selection themselves.
  MapNotify(listId, LBN_DBLCLK, [this] { OnEdit(); });
  MapNotify(listId, LBN_DELETEKEY, [this] { OnRemove(); });
  // Selecting a row cannot change whether another entry fits, so the add button is left alone
  // here.
  MapNotify(listId, LBN_SELCHANGE, [this] {
    editButton.EnableWindow(list.GetCurSel() >= 0);
    removeButton.EnableWindow(list.GetCurSel() >= 0);
  });
}

void TScenarioStartingOptionsTypeDlg::SetListTexts(TTextRef label) {
  listLabel.SetWindowText(label.c_str());
  addButton.SetWindowText(Text<10, 8>.c_str());
  editButton.SetWindowText(Text<10, 9>.c_str());
  removeButton.SetWindowText(Text<10, 10>.c_str());
}

// Call after each change to the entries, the offers or the selection made in code: CanAdd reads
// the first two, the other buttons the third.
void TScenarioStartingOptionsTypeDlg::UpdateButtons() {
  addButton.EnableWindow(CanAdd());
  const bool selected = list.GetCurSel() >= 0;
  editButton.EnableWindow(selected);
  removeButton.EnableWindow(selected);
}

// The derived dialog drops its element first, then the row with the same index goes. The selection
// stays at that index or moves to the new last row: removing row 2 of three gives min(2, 1) = 1,
// removing row 0 gives 0. An emptied list keeps no selection, which disables edit and remove.
void TScenarioStartingOptionsTypeDlg::OnRemove() {
  const int index = list.GetCurSel();
  if (index < 0)
    return;
  OnRemoveEntry(index);
  list.DeleteString(index);
  if (list.GetCount() > 0)
    list.SetCurSel(std::min(index, list.GetCount() - 1));
  UpdateButtons();
}

// ---- Bonus choice

TScenarioOptionsBonusDlg::TScenarioOptionsBonusDlg(TCampaign& copy_, int slot_, int edition)
    : TScenarioStartingOptionsTypeDlg(146, copy_, slot_, edition) {
  MapNotify(IdPlayers, CBN_SELCHANGE, [this] { OnPlayerChanged(); });
}

void TScenarioOptionsBonusDlg::CreateControls() {
  QVBoxLayout* layout = LayoutOf(this);
  playerLabel.Create(this, IdPlayerLabel);
  players.Create(this, IdPlayers, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  layout->addWidget(playerLabel.GetWidget());
  layout->addWidget(players.GetWidget());
  CreateListControls(IdList, IdListLabel, false);
}

bool TScenarioOptionsBonusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  playerLabel.SetWindowText(Text<10, 6>.c_str());
  SetListTexts(Text<10, 7>);
  return true;
}

void TScenarioOptionsBonusDlg::Activate() {
  // Map() dereferences the scenario's map, so without one the dialog must stop here. Deactivate
  // undoes the disabling.
  if (!Scenario().HasMap()) {
    EnableWindow(false);
    return;
  }
  players.ResetContent();
  for (int p = 0; p < CampaignPlayerCount; ++p)
    if (Map().GetPlayer(p).IsHumanPlayable())
      AddItem(players, PlayerColorNames[std::size_t(p)], p);
  // The first human-playable player becomes the default. The row number is not the player number,
  // as unplayable players are skipped, so the number is read from the item data.
  players.SetCurSel(0);
  player = SelectedData(players, -1);
  UpdateButtons();
}

void TScenarioOptionsBonusDlg::Deactivate() {
  // Activate did nothing but disable the window in this case, so enabling it again is all there is
  // to undo.
  if (!Scenario().HasMap()) {
    EnableWindow(true);
    return;
  }
  players.ResetContent();
  list.ResetContent();
  bonuses.clear();
  for (CButton* b : {&addButton, &editButton, &removeButton})
    b->EnableWindow(true);
}

// Hiding also discards the bonuses, so choosing another kind and coming back starts with an empty
// list. The chosen player is kept.
void TScenarioOptionsBonusDlg::HideOption() {
  ShowWindow(SW_HIDE);
  list.ResetContent();
  bonuses.clear();
  UpdateButtons();
}

// The name is taken before the move, since the pointer is null afterwards. Row and element are
// both added at the end, which keeps their indexes equal.
void TScenarioOptionsBonusDlg::Append(std::unique_ptr<TScenarioStartingBonus> bonus) {
  list.AddString(TGetScenarioStartingBonusNameFunc(Map(), player)(*bonus));
  bonuses.push_back(std::move(bonus));
}

// The caller must have emptied the list, which SwitchTo does through HideOption. The player is set
// before the first Append because the row text is made for that player. The bonuses are cloned, so
// edits here leave the scenario's own option untouched until the page stores a new one.
void TScenarioOptionsBonusDlg::ShowBonusOption(const TScenarioOptionsBonus& option) {
  player = option.GetPlayer();
  SelectItem(players, player);
  try {
    for (const auto& bonus : option.GetBonuses())
      Append(TScenarioStartingBonusCloner().Clone(*bonus));
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  UpdateButtons();
}

// The null bonus makes the edit dialog start from its default. A cancelled dialog leaves the list
// as it was.
void TScenarioOptionsBonusDlg::OnAdd() {
  if (!CanAdd() || player < 0)
    return;
  TEditStartingBonusDlg dialog(this, Map(), player, editionIndex, nullptr);
  if (dialog.DoModal() != IDOK)
    return;
  Append(dialog.TakeBonus());
  UpdateButtons();
}

void TScenarioOptionsBonusDlg::OnEdit() {
  const int index = list.GetCurSel();
  if (index < 0 || std::size_t(index) >= bonuses.size())
    return;
  TEditStartingBonusDlg dialog(this, Map(), player, editionIndex, bonuses[std::size_t(index)].get());
  if (dialog.DoModal() != IDOK)
    return;
  // The new bonus must be in place before its row text is built from it. The row is replaced by
  // delete and insert, which loses the selection, so it is set again; the count is unchanged and
  // the buttons still fit.
  bonuses[std::size_t(index)] = dialog.TakeBonus();
  list.DeleteString(index);
  list.InsertString(index, TGetScenarioStartingBonusNameFunc(Map(), player)(*bonuses[std::size_t(index)]));
  list.SetCurSel(index);
}

void TScenarioOptionsBonusDlg::OnRemoveEntry(int index) {
  if (std::size_t(index) < bonuses.size())
    bonuses.erase(bonuses.begin() + index);
}

// Removes the bonuses the new player cannot use. With an old main town of type 2, building bonuses
// survive if the new player has a main town of type 2, but go if it is of type 5 or missing. If
// the old player had no main town, this test drops no building.
void TScenarioOptionsBonusDlg::OnPlayerChanged() {
  const int before = player;
  player = SelectedData(players, player);
  if (before < 0 || before == player)
    return;
  const TScenarioMapPlayer& old = Map().GetPlayer(before);
  const TScenarioMapPlayer& now = Map().GetPlayer(player);
  // Buildings belong to the old player's town type.
  const bool dropBuildings = (old.flags & TScenarioMapPlayer::HasMainTown) &&
                             !((now.flags & TScenarioMapPlayer::HasMainTown) && now.mainTownType == old.mainTownType);
  // A bonus for a hero the new player does not have would be saved as if it named one,
  // and dropped without a word by the next reload of the map.
  for (int i = int(bonuses.size()) - 1; i >= 0; --i) {
    const TScenarioStartingBonus& bonus = *bonuses[std::size_t(i)];
    if ((dropBuildings && dynamic_cast<const TScenarioBonusBuilding*>(&bonus)) || !BonusHeroFitsPlayer(bonus, now)) {
      // The loop runs from the end, so erasing element i moves down just the elements already
      // checked. The bonus reference is dead after this line.
      bonuses.erase(bonuses.begin() + i);
      list.DeleteString(i);
    }
  }
  UpdateButtons();
}

// Clones the bonuses because the option takes its list over, while this dialog still holds its own
// until it is hidden.
std::unique_ptr<TScenarioStartingOptions> TScenarioOptionsBonusDlg::MakeOption() {
  TScenarioBonusList copies;
  for (const auto& bonus : bonuses)
    copies.push_back(TScenarioStartingBonusCloner().Clone(*bonus));
  return std::make_unique<TScenarioOptionsBonus>(player, std::move(copies));
}

// ---- Entry lists

template <class Option>
void TScenarioEntryOptionDlg<Option>::Deactivate() {
  // Entries are cleared without being released one by one, since the offers are emptied as well
  // and Activate builds them anew.
  if (!Scenario().HasMap())
    EnableWindow(true);
  ClearOffers();
  list.ResetContent();
  entries.clear();
  for (CButton* b : {&addButton, &editButton, &removeButton})
    b->EnableWindow(true);
}

template <class Option>
void TScenarioEntryOptionDlg<Option>::HideOption() {
  ShowWindow(SW_HIDE);
  // Entries are removed one at a time from the end so that each gives its choice back to the
  // offers. Merely clearing the vector would leave those choices taken when the user returns to
  // this kind.
  while (!entries.empty()) {
    OnRemoveEntry(int(entries.size()) - 1);
    list.DeleteString(list.GetCount() - 1);
  }
  UpdateButtons();
}

template <class Option>
void TScenarioEntryOptionDlg<Option>::Insert(int index, const TEntry& entry) {
  // The index must lie between 0 and the number of entries; that number itself appends. The choice
  // is marked taken last, so callers refresh the buttons after this.
  entries.insert(entries.begin() + index, entry);
  list.InsertString(index, EntryText(entry));
  OnEntryTaken(entry);
}

template <class Option>
void TScenarioEntryOptionDlg<Option>::OnRemoveEntry(int index) {
  // The entry is copied because erasing destroys the element. Erasing comes before the release, as
  // OnEntryReleased searches the remaining entries for another holder and would otherwise find
  // this one.
  const TEntry entry = entries.at(std::size_t(index));
  entries.erase(entries.begin() + index);
  OnEntryReleased(entry);
}

template <class Option>
void TScenarioEntryOptionDlg<Option>::OnAdd() {
  if (!CanAdd())
    return;
  // The entry dialog fills this in; on cancel it is dropped without touching the list.
  TEntry result{-1, -1};
  if (!RunEntryDialog(nullptr, result))
    return;
  Insert(int(entries.size()), result);
  UpdateButtons();
}

template <class Option>
void TScenarioEntryOptionDlg<Option>::OnEdit() {
  const int index = list.GetCurSel();
  if (index < 0)
    return;
  // Copied, since the element is erased below while the result is compared with it first. An
  // unchanged entry needs no update.
  const TEntry old = entries[std::size_t(index)];
  TEntry result{-1, -1};
  if (!RunEntryDialog(&old, result) || result == old)
    return;
  // The old choice is released before the new one is taken. If just the player changes, the same
  // choice is freed and taken again: with one other scenario on offer, the count goes from 1 to 2
  // and back to 1.
  OnRemoveEntry(index);
  list.DeleteString(index);
  Insert(index, result);
  list.SetCurSel(index);
  UpdateButtons();
}

template <class Option>
std::unique_ptr<TScenarioStartingOptions> TScenarioEntryOptionDlg<Option>::MakeOption() {
  // An empty crossover or hero list is thus stored as a bonus option, and the page opens on the
  // bonus kind next time. Map() needs a scenario with a map, which the page checks before calling.
  if (entries.empty())
    return std::make_unique<TScenarioOptionsBonus>(Map().FirstHumanPlayer());
  return std::make_unique<Option>(entries);
}

// The template's members are defined in this source file, so these two lines provide them for code
// elsewhere. Another option type would need its own line.
template class TScenarioEntryOptionDlg<TScenarioOptionsCrossoverScenario>;
template class TScenarioEntryOptionDlg<TScenarioOptionsStartingHero>;

// ---- Crossover scenario

TScenarioOptionsCrossoverScenarioDlg::TScenarioOptionsCrossoverScenarioDlg(TCampaign& copy_, int slot_, int edition)
    : TScenarioEntryOptionDlg(147, copy_, slot_, edition) {}

void TScenarioOptionsCrossoverScenarioDlg::CreateControls() { CreateListControls(IdList, IdListLabel, true); }

bool TScenarioOptionsCrossoverScenarioDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetListTexts(Text<10, 11>);
  return true;
}

void TScenarioOptionsCrossoverScenarioDlg::Activate() {
  if (!Scenario().HasMap()) {
    EnableWindow(false);
    return;
  }
  // The count must equal the number of set flags, so both start from zero. For slot 3 with
  // prerequisites 0 and 2, of which just 0 has a map, flag 0 is set and the count is 1.
  ClearOffers();
  for (int k = 0; k < copy.GetSlotCount(); ++k)
    if (k != slot && copy.GetScenario(k).HasMap() && copy.IsPrerequisite(slot, k)) {
      offerable[std::size_t(k)] = true;
      ++offerableCount;
    }
  UpdateButtons();
}

void TScenarioOptionsCrossoverScenarioDlg::ClearOffers() {
  offerable.fill(false);
  offerableCount = 0;
}

// A slot may have no map, and its title is then left blank. The tab sets the player apart from the
// scenario, as in "Title - Region", tab, colour. The scenario number must be a real slot, which
// ShowCrossoverOption checks for loaded entries.
std::string TScenarioOptionsCrossoverScenarioDlg::EntryText(const TEntry& entry) const {
  const TScenarioMapPtr& map = copy.GetScenario(entry.scenario).GetMap();
  return FormatCString("%s - %s\t%s", map ? map->GetTitle().c_str() : "", copy.GetRegionName(entry.scenario).c_str(),
                       PlayerName(entry.player).c_str());
}

void TScenarioOptionsCrossoverScenarioDlg::OnEntryTaken(const TEntry& entry) {
  // Counts down only when the flag was still set. Two loaded entries naming the same scenario
  // lower the count once, say from 2 to 1, not to 0.
  if (entry.scenario >= 0 && entry.scenario < MaxCampaignSlots && offerable[std::size_t(entry.scenario)]) {
    offerable[std::size_t(entry.scenario)] = false;
    --offerableCount;
  }
}

void TScenarioOptionsCrossoverScenarioDlg::OnEntryReleased(const TEntry& entry) {
  // A file may name one scenario twice: it stays taken while another entry holds it.
  const bool held = std::any_of(entries.begin(), entries.end(),
                                [&](const TEntry& other) { return other.scenario == entry.scenario; });
  // Repeats the conditions of Activate, so a loaded entry naming a scenario that was not on offer
  // does not put it on offer when removed. The last test keeps the count from rising twice for one
  // flag.
  if (!held && entry.scenario >= 0 && entry.scenario < copy.GetSlotCount() && entry.scenario != slot &&
      copy.GetScenario(entry.scenario).HasMap() && copy.IsPrerequisite(slot, entry.scenario) &&
      !offerable[std::size_t(entry.scenario)]) {
    offerable[std::size_t(entry.scenario)] = true;
    ++offerableCount;
  }
}

void TScenarioOptionsCrossoverScenarioDlg::ShowCrossoverOption(const TScenarioOptionsCrossoverScenario& option) {
  // Entries outside the campaign's slots are skipped, as the row text looks the scenario up. The
  // entry limit is not applied: four loaded entries would all be listed, with the add button
  // disabled.
  for (const TEntry& entry : option.GetEntries())
    if (entry.scenario >= 0 && entry.scenario < copy.GetSlotCount())
      Insert(int(entries.size()), entry);
  UpdateButtons();
}

bool TScenarioOptionsCrossoverScenarioDlg::RunEntryDialog(const TEntry* old, TEntry& result) {
  // The dialog works on its own copy of the flags, so offering the old entry's scenario again
  // there does not alter this list's offers.
  TEditCrossoverScenarioOptionDlg dialog(this, copy, offerable, Map(), old);
  if (dialog.DoModal() != IDOK || dialog.result.scenario < 0)
    return false;
  result = dialog.result;
  return true;
}

// ---- Starting hero

TScenarioOptionsStartingHeroDlg::TScenarioOptionsStartingHeroDlg(TCampaign& copy_, int slot_, int edition)
    : TScenarioEntryOptionDlg(148, copy_, slot_, edition) {}

void TScenarioOptionsStartingHeroDlg::CreateControls() { CreateListControls(IdList, IdListLabel, true); }

bool TScenarioOptionsStartingHeroDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetListTexts(Text<10, 12>);
  return true;
}

void TScenarioOptionsStartingHeroDlg::Activate() {
  if (!Scenario().HasMap()) {
    EnableWindow(false);
    return;
  }
  // Starts from the heroes the map allows plus the special choice; loading or adding entries then
  // takes theirs away.
  heroes = Map().GetAllowedHeroes();
  randomHero = true;
  UpdateButtons();
}

void TScenarioOptionsStartingHeroDlg::ClearOffers() {
  heroes.reset();
  randomHero = false;
}

bool TScenarioOptionsStartingHeroDlg::IsOffered() const {
  // Besides a free choice, some player must be able to receive a hero, or the entry dialog would
  // have an empty player list.
  if (!Scenario().HasMap() || !(heroes.any() || randomHero))
    return false;
  for (int p = 0; p < CampaignPlayerCount; ++p)
    if (IsHeroPlayer(Map().GetPlayer(p)))
      return true;
  return false;
}

// Other hero numbers are ignored, which matters because setting a bit outside a bitset throws.
void TScenarioOptionsStartingHeroDlg::Offer(int hero, bool offered) {
  if (hero == SpecialStartingHero)
    randomHero = offered;
  else if (hero >= 0 && hero < ScenarioMapHeroCount)
    heroes.set(std::size_t(hero), offered);
}

void TScenarioOptionsStartingHeroDlg::OnEntryReleased(const TEntry& entry) {
  // A file may name a hero the map does not allow, or one hero twice: only what the
  // map offers and no other entry holds comes back.
  const bool held =
      std::any_of(entries.begin(), entries.end(), [&](const TEntry& other) { return other.hero == entry.hero; });
  if (!held && Scenario().HasMap() && (entry.hero == SpecialStartingHero || Map().IsHeroAllowed(entry.hero)))
    Offer(entry.hero, true);
}

// The special choice is not a numbered hero of the map, so its name comes from the text table
// instead.
std::string TScenarioOptionsStartingHeroDlg::EntryText(const TEntry& entry) const {
  const std::string hero = entry.hero == SpecialStartingHero ? std::string(Text<1, 24>.c_str()) : Map().GetHeroName(entry.hero);
  return FormatCString("%s\t%s", hero.c_str(), PlayerName(entry.player).c_str());
}

void TScenarioOptionsStartingHeroDlg::ShowHeroOption(const TScenarioOptionsStartingHero& option) {
  for (const TEntry& entry : option.GetEntries())
    Insert(int(entries.size()), entry);
  UpdateButtons();
}

bool TScenarioOptionsStartingHeroDlg::RunEntryDialog(const TEntry* old, TEntry& result) {
  TEditStartingHeroOptionDlg dialog(this, heroes, randomHero, Map(), old);
  // The player is tested rather than the hero, since the hero may hold the special value instead
  // of a hero number.
  if (dialog.DoModal() != IDOK || dialog.result.player < 0)
    return false;
  result = dialog.result;
  return true;
}

// ---- Entry dialogs

TEditStartingOptionEntryDlg::TEditStartingOptionEntryDlg(CWnd* parent, const TShape& shape_)
    : CDialog(shape_.templateId, parent), shape(shape_) {}

// Builds the controls both entry dialogs share; the shape supplies the ids and texts in which they
// differ. The derived OnInitDialog fills the two lists.
void TEditStartingOptionEntryDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  choiceLabel.Create(this, shape.choiceLabelId);
  choices.Create(this, shape.choicesId, WS_VISIBLE | WS_TABSTOP);
  playerLabel.Create(this, IdPlayerLabel);
  players.Create(this, IdPlayers, WS_VISIBLE | WS_TABSTOP);
  for (CWnd* w : std::initializer_list<CWnd*>{&choiceLabel, &choices, &playerLabel, &players})
    layout->addWidget(w->GetWidget());
  AddModalButtons(*this, layout, okButton, cancelButton, helpButton);
  SetWindowText(shape.caption.c_str());
}

bool TEditStartingOptionEntryDlg::OnInitDialog() {
  SetCampaignButtonTexts(*this);
  choiceLabel.SetWindowText(shape.choiceLabel.c_str());
  playerLabel.SetWindowText(shape.playerLabel.c_str());
  return CDialog::OnInitDialog();
}

TEditCrossoverScenarioOptionDlg::TEditCrossoverScenarioOptionDlg(CWnd* parent, const TCampaign& campaign_,
                                                                 const std::array<bool, MaxCampaignSlots>& offerable_,
                                                                 const TCampaignScenarioMap& map_,
                                                                 const TScenarioOptionsCrossoverScenario::TEntry* entry)
    : TEditStartingOptionEntryDlg(parent, {145, IdScenarios, IdScenarioLabel, Text<3, 1>, Text<3, 2>, Text<3, 3>}),
      campaign(campaign_), offerable(offerable_), map(map_) {
  // The edited entry's own scenario is marked taken in the list, so it must be offered again here
  // or it could not be shown as selected.
  if (entry) {
    result = *entry;
    if (entry->scenario >= 0 && entry->scenario < MaxCampaignSlots)
      offerable[std::size_t(entry->scenario)] = true;
  }
}

bool TEditCrossoverScenarioOptionDlg::OnInitDialog() {
  TEditStartingOptionEntryDlg::OnInitDialog();
  // The slot number goes in as item data, because slots left out make row and slot differ: with
  // slots 1 and 4 on offer, row 1 means slot 4.
  for (int k = 0; k < campaign.GetSlotCount() && k < MaxCampaignSlots; ++k)
    if (offerable[std::size_t(k)] && campaign.GetScenario(k).HasMap())
      AddItem(choices, FormatCString("%s - %s", campaign.GetScenario(k).GetMap()->GetTitle().c_str(),
                                     campaign.GetRegionName(k).c_str()),
              k);
  for (int p = 0; p < CampaignPlayerCount; ++p)
    if (map.GetPlayer(p).IsHumanPlayable())
      AddItem(players, PlayerColorNames[std::size_t(p)], p);
  // A scenario of 0 or more marks an edited entry, as a new one starts at -1. New entries
  // preselect the first rows.
  if (result.scenario >= 0) {
    SelectItem(choices, result.scenario);
    SelectItem(players, result.player);
  } else {
    choices.SetCurSel(0);
    players.SetCurSel(0);
  }
  return true;
}

void TEditCrossoverScenarioOptionDlg::OnOK() {
  // The result is written before the check, so a refused OK leaves the dialog open with half a
  // pair in it. That does no harm: the caller reads the result after IDOK alone.
  result = {SelectedData(choices), SelectedData(players)};
  // Both halves of the pair must be chosen.
  if (result.scenario < 0 || result.player < 0)
    return;
  EndDialog(IDOK);
}

TEditStartingHeroOptionDlg::TEditStartingHeroOptionDlg(CWnd* parent, const TAllowedHeroes& heroes_, bool randomHero_,
                                                       const TCampaignScenarioMap& map_,
                                                       const TScenarioOptionsStartingHero::TEntry* entry)
    : TEditStartingOptionEntryDlg(parent, {149, IdHeroes, IdHeroLabel, Text<5, 1>, Text<5, 2>, Text<5, 3>}),
      heroes(heroes_), randomHero(randomHero_), map(map_) {
  // Puts the edited entry's hero back among the choices of this dialog's own copy. This also
  // covers a loaded hero the map does not allow.
  if (entry) {
    result = *entry;
    if (entry->hero == SpecialStartingHero)
      randomHero = true;
    else if (entry->hero >= 0 && entry->hero < ScenarioMapHeroCount)
      heroes.set(std::size_t(entry->hero));
  }
}

bool TEditStartingHeroOptionDlg::OnInitDialog() {
  TEditStartingOptionEntryDlg::OnInitDialog();
  if (randomHero)
    AddItem(choices, Text<1, 24>.c_str(), SpecialStartingHero);
  for (int h = 0; h < ScenarioMapHeroCount; ++h)
    if (heroes.test(std::size_t(h)))
      AddItem(choices, map.GetHeroName(h), h);
  for (int p = 0; p < CampaignPlayerCount; ++p)
    if (IsHeroPlayer(map.GetPlayer(p)))
      AddItem(players, PlayerColorNames[std::size_t(p)], p);
  // The player marks an edited entry here, not the hero, because of the special hero value.
  if (result.player >= 0) {
    SelectItem(choices, result.hero);
    SelectItem(players, result.player);
  } else {
    choices.SetCurSel(0);
    players.SetCurSel(0);
  }
  return true;
}

void TEditStartingHeroOptionDlg::OnOK() {
  // The rows are tested instead of the data, so no hero value, the special one included, can be
  // mistaken for a missing choice.
  if (choices.GetCurSel() < 0 || players.GetCurSel() < 0)
    return;
  result = {SelectedData(choices), SelectedData(players)};
  EndDialog(IDOK);
}

// ---- The page

TScenarioPropsStartingOptionsPage::TScenarioPropsStartingOptionsPage(const TCampaign& document_, TCampaign& copy_,
                                                                     int slot_, int editionIndex)
    : TPropsPage(144, Text<10, 1>.c_str()), document(document_), copy(copy_), slot(slot_) {
  try {
    // The positions are fixed: radio k belongs to option k, and the visitor functions cast options
    // 0, 1 and 2 to these types.
    options[0] = std::make_unique<TScenarioOptionsBonusDlg>(copy, slot, editionIndex);
    options[1] = std::make_unique<TScenarioOptionsCrossoverScenarioDlg>(copy, slot, editionIndex);
    options[2] = std::make_unique<TScenarioOptionsStartingHeroDlg>(copy, slot, editionIndex);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  for (int id : {IdBonus, IdCrossover, IdHero})
    MapNotify(id, BN_CLICKED, [this] { OnRadio(); });
}

TScenarioPropsStartingOptionsPage::~TScenarioPropsStartingOptionsPage() {
  for (auto& option : options)
    option.reset();
}

void TScenarioPropsStartingOptionsPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, IdLabel);
  layout->addWidget(label.GetWidget());
  const int ids[StartingOptionKindCount] = {IdBonus, IdCrossover, IdHero};
  auto* row = new QHBoxLayout;
  for (int k = 0; k < StartingOptionKindCount; ++k) {
    // WS_GROUP on the first button opens the group within which the automatic radio buttons
    // uncheck each other.
    radios[k].Create(this, ids[k], "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0u));
    row->addWidget(radios[k].GetWidget());
  }
  layout->addLayout(row);
  placeholder.Create(this, IdPlaceholder);
  layout->addWidget(placeholder.GetWidget(), 1);
  // The placeholder must exist by now, since each child is created over it.
  for (auto& option : options)
    if (!option->CreateInPage(this))
      throw TRuntimeError();
}

bool TScenarioPropsStartingOptionsPage::OnInitDialog() {
  label.SetWindowText(Text<10, 2>.c_str());
  radios[0].SetWindowText(Text<10, 3>.c_str());
  radios[1].SetWindowText(Text<10, 4>.c_str());
  radios[2].SetWindowText(Text<10, 5>.c_str());
  TPropsPage::OnInitDialog();
  ClearModified();
  // All children stay hidden until OnSetActive shows the one that applies.
  for (auto& option : options)
    option->ShowWindow(SW_HIDE);
  return true;
}

// Hiding the previous child empties it, so its entries are lost on a switch. Switching to the
// current kind is allowed and yields an empty, visible child, which VisitBonus uses when kind 0 is
// already set. A kind of -1 means the page is not active.
void TScenarioPropsStartingOptionsPage::SwitchTo(int newKind) {
  if (kind >= 0)
    options[std::size_t(kind)]->HideOption();
  kind = newKind;
  for (int k = 0; k < StartingOptionKindCount; ++k)
    radios[k].SetCheck(k == kind ? BST_CHECKED : BST_UNCHECKED);
  options[std::size_t(kind)]->ShowOption();
}

bool TScenarioPropsStartingOptionsPage::OnSetActive() {
  TPropsPage::OnSetActive();
  // Every child is prepared before IsOffered is asked, as the answers depend on the offers
  // Activate builds.
  for (auto& option : options)
    option->Activate();
  // The bonus kind is the starting point; a stored option then switches to its own kind through
  // the visitor.
  kind = 0;
  for (int k = 0; k < StartingOptionKindCount; ++k)
    radios[k].SetCheck(k == 0 ? BST_CHECKED : BST_UNCHECKED);
  options[0]->ShowOption();
  // The crossover radio is set twice because loading can change the answer. If no scenario is on
  // offer but the stored option names one, the first pass disables the radio and the second
  // enables it.
  if (copy.GetScenario(slot).HasMap()) {
    for (int k = 0; k < StartingOptionKindCount; ++k)
      radios[k].EnableWindow(options[std::size_t(k)]->IsOffered());
    if (const TScenarioStartingOptions* option = copy.GetScenario(slot).GetStartingOptions())
      option->Accept(*this);
    // The crossover kind is offered while its option holds entries.
    radios[1].EnableWindow(options[1]->IsOffered());
  } else {
    for (CWnd* w : std::initializer_list<CWnd*>{&label, &radios[0], &radios[1], &radios[2]})
      w->EnableWindow(false);
    EnableWindow(false);
  }
  return true;
}

bool TScenarioPropsStartingOptionsPage::OnKillActive() {
  if (!TPropsPage::OnKillActive())
    return false;
  // The option is made before HideOption, which empties the child it is built from. Storing
  // happens on each departure, changed or not. The test on kind keeps a page that is not active
  // from storing anything.
  if (kind >= 0) {
    if (copy.GetScenario(slot).HasMap())
      copy.SetScenarioStartingOptions(slot, options[std::size_t(kind)]->MakeOption());
    else {
      EnableWindow(true);
      for (CWnd* w : std::initializer_list<CWnd*>{&label, &radios[0], &radios[1], &radios[2]})
        w->EnableWindow(true);
    }
    options[std::size_t(kind)]->HideOption();
  }
  kind = -1;
  for (auto& option : options)
    option->Deactivate();
  return true;
}

// A click on the radio already chosen must do nothing, as SwitchTo would empty its list.
void TScenarioPropsStartingOptionsPage::OnRadio() {
  for (int k = 0; k < StartingOptionKindCount; ++k)
    if (radios[k].GetCheck() == BST_CHECKED && k != kind) {
      SwitchTo(k);
      return;
    }
}

// The switch comes first in this and the next two functions, because it clears the child that is
// then filled.
void TScenarioPropsStartingOptionsPage::VisitBonus(const TScenarioOptionsBonus& o) {
  SwitchTo(0);
  static_cast<TScenarioOptionsBonusDlg&>(*options[0]).ShowBonusOption(o);
}

void TScenarioPropsStartingOptionsPage::VisitCrossoverScenario(const TScenarioOptionsCrossoverScenario& o) {
  SwitchTo(1);
  static_cast<TScenarioOptionsCrossoverScenarioDlg&>(*options[1]).ShowCrossoverOption(o);
}

void TScenarioPropsStartingOptionsPage::VisitStartingHero(const TScenarioOptionsStartingHero& o) {
  SwitchTo(2);
  static_cast<TScenarioOptionsStartingHeroDlg&>(*options[2]).ShowHeroOption(o);
}

// Leaving the page stores a newly made option, so the pointers differ even without an edit and the
// contents are compared instead. One missing option against a present one counts as a change, two
// missing ones do not. The copy must already hold what OnKillActive stored.
void TScenarioPropsStartingOptionsPage::OnOK() {
  const TCampaignScenario& before = document.GetScenario(slot);
  const TCampaignScenario& after = copy.GetScenario(slot);
  bool differs = before.HasMap() != after.HasMap();
  if (!differs && before.HasMap()) {
    const TScenarioStartingOptions* a = before.GetStartingOptions();
    const TScenarioStartingOptions* b = after.GetStartingOptions();
    differs = (a == nullptr) != (b == nullptr) || (a && b && !StartingOptionsAreEquivalent(*a, *b));
  }
  NoteChange(differs);
}
