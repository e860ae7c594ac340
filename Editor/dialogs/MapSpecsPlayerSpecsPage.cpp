/*
 * Edits the player records one at a time in a private array, `players`, with one set of controls.
 * ShowCurrent loads the record at `current` into the controls and StoreCurrent writes them back,
 * so a store has to come before each change of `current`. The map copy receives the array only in
 * OnOK, which then compares it with the source. Town types are edited in `working`, whose count of
 * chosen types decides when the click handlers tell the parent sheet to disable or enable OK.
 */
#include "Editor/dialogs/MapSpecsPlayerSpecsPage.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/MapSpecsItems.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/Town.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The position in this array is the value kept in a record's aiTactic, so the order must not
// change.
constexpr TTextRef BehaviourTexts[] = {EditorText::Shared<9>, EditorText::Shared<81>, EditorText::Shared<82>,
                                       EditorText::Shared<83>};

bool CanBePlayed(const TMapPlayer& player) {
  return player.HasFlag(TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer);
}

}  // namespace

TMapSpecsPlayerSpecsPage::TMapSpecsPlayerSpecsPage(TParentSheet* parent, const TGameMap* source, TGameMap* copy)
    : TPropsPage(163, EditorText::Shared<165>.c_str()), parent(parent), source(source), copy(copy) {
  MapNotify(IdPlayer, CBN_SELCHANGE, [this] { OnPlayerChanged(); });
  MapNotify(IdMainTownOn, BN_CLICKED, [this] { OnMainTownOnClicked(); });
  MapNotify(IdMainTown, CBN_SELCHANGE, [this] { OnMainTownChanged(); });
  MapNotify(IdHuman, BN_CLICKED, [this] { OnHumanClicked(); });
  MapNotify(IdComputer, BN_CLICKED, [this] { OnComputerClicked(); });
  MapNotify(IdCustom, BN_CLICKED, [this] { OnCustomClicked(); });
  MapNotify(IdAny, BN_CLICKED, [this] { OnAnyClicked(); });
  // The lambda captures t by value, so each button keeps its own type index after the loop ends.
  for (int t = 0; t < TownTypeCount; ++t)
    MapNotify(IdFirstType + t, BN_CLICKED, [this, t] { OnTypeClicked(t); });
}

void TMapSpecsPlayerSpecsPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* top = new QHBoxLayout;
  playerLabel.Create(this, IdPlayerLabel);
  playerList.Create(this, IdPlayer, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  top->addWidget(playerLabel.GetWidget());
  top->addWidget(playerList.GetWidget(), 1);
  layout->addLayout(top);

  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* grid = new QGridLayout(group.GroupBox());
  humanBox.Create(this, IdHuman, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  computerBox.Create(this, IdComputer, "", BS_AUTO3STATE | WS_VISIBLE | WS_TABSTOP);
  behaviourLabel.Create(this, IdBehaviourLabel);
  behaviourList.Create(this, IdBehaviour, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  mainTownOn.Create(this, IdMainTownOn, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  mainTownList.Create(this, IdMainTown, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  generateHeroBox.Create(this, IdGenerateHero, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  grid->addWidget(humanBox.GetWidget(), 0, 0);
  grid->addWidget(computerBox.GetWidget(), 1, 0);
  grid->addWidget(behaviourLabel.GetWidget(), 1, 1);
  grid->addWidget(behaviourList.GetWidget(), 1, 2);
  grid->addWidget(mainTownOn.GetWidget(), 2, 0);
  grid->addWidget(mainTownList.GetWidget(), 2, 1, 1, 2);
  grid->addWidget(generateHeroBox.GetWidget(), 3, 1, 1, 2);
  grid->setColumnStretch(2, 1);
  layout->addWidget(group.GetWidget());

  typesGroup.Create(this, IdTypesGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* types = new QGridLayout(typesGroup.GroupBox());
  customBox.Create(this, IdCustom, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  anyBox.Create(this, IdAny, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  types->addWidget(customBox.GetWidget(), 0, 0, 1, 3);
  types->addWidget(anyBox.GetWidget(), 1, 0, 1, 3);
  for (int t = 0; t < TownTypeCount; ++t) {
    typeBoxes[t].Create(this, IdFirstType + t, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
    // Three boxes to a row, below the two boxes that span the width: type 4 lands in row 3, column
    // 1.
    types->addWidget(typeBoxes[t].GetWidget(), 2 + t / 3, t % 3);
  }
  layout->addWidget(typesGroup.GetWidget());
  layout->addStretch();
}

// Gives the page its first player and OnHumanClicked its fallback; -1 means that nobody can be
// played.
int TMapSpecsPlayerSpecsPage::LowestPlayable() const {
  for (int p = 0; p < MapPlayerCount; ++p)
    if (CanBePlayed(players[p]))
      return p;
  return -1;
}

// A dynamic_cast of null yields null, so a key that leads to no object, or to one that is not a
// town, counts as holding no hero.
bool TMapSpecsPlayerSpecsPage::TownHoldsHero(const TObjectKey& key) const {
  const auto* town = dynamic_cast<const TTown*>(copy->FindObject(key));
  return town && town->GetHeldHero();
}

bool TMapSpecsPlayerSpecsPage::OnInitDialog() {
  static constexpr TTextRef texts[] = {
    EditorText::Entry<24, 0>, EditorText::Entry<24, 1>, EditorText::Entry<24, 2>, EditorText::Entry<24, 3>,
    EditorText::Entry<24, 4>, EditorText::Entry<24, 5>, EditorText::Entry<24, 6>, EditorText::Entry<24, 7>,
    EditorText::Entry<24, 8>, EditorText::Entry<24, 9>};
  // Paired with `texts` by position, so both arrays must keep the same order and length.
  CWnd* const labelled[] = {&playerLabel, &generateHeroBox, &group, &humanBox, &computerBox,
                            &behaviourLabel, &mainTownOn, &typesGroup, &customBox, &anyBox};
  for (std::size_t i = 0; i < std::size(texts); ++i)
    labelled[i]->SetWindowText(texts[i].c_str());
  static constexpr TTextRef typeTexts[] = {
    EditorText::Entry<24, 10>, EditorText::Entry<24, 11>, EditorText::Entry<24, 12>,
    EditorText::Entry<24, 13>, EditorText::Entry<24, 14>, EditorText::Entry<24, 15>,
    EditorText::Entry<24, 16>, EditorText::Entry<24, 17>, EditorText::Entry<24, 18>};
  for (int t = 0; t < TownTypeCount; ++t)
    typeBoxes[t].SetWindowText(typeTexts[t].c_str());

  ClearModified();
  // Edits stay in this array until OnOK; leaving the dialog without it does not touch the copy's
  // players.
  players = copy->GetPlayers();
  current = LowestPlayable();
  humanCount = 0;
  mayGenerateHero = 0;
  if (current >= 0) {
    mayGenerateHero = copy->GetPlayersThatCanTakeHero();
    // A player whose record already has the option is added to the mask even if the map does not
    // report it, so the stored choice can still be shown. Player 2 sets bit 2, which is the value
    // 4.
    for (int p = 0; p < MapPlayerCount; ++p) {
      if (players[p].HasFlag(TMapPlayer::MainTownOption))
        mayGenerateHero |= 1u << p;
      if (players[p].HasFlag(TMapPlayer::CanBeHuman))
        ++humanCount;
    }
  }
  CPropertyPage::OnInitDialog();

  playerList.ResetContent();
  // With nobody playable the list holds a single explanatory entry and all controls are disabled.
  // `current` stays -1, which OnPlayerChanged and OnOK check before they index `players`.
  if (current < 0) {
    playerList.SetCurSel(playerList.AddString(EditorText::Shared<89>.c_str()));
    for (CWnd* control : GetControls())
      control->EnableWindow(false);
    return true;
  }
  // Only playable players get a row, so the player number travels as item data: if just players 1
  // and 4 are playable, rows 0 and 1 carry the values 1 and 4.
  for (int p = 0; p < MapPlayerCount; ++p)
    if (CanBePlayed(players[p]))
      playerList.SetItemData(playerList.AddString(PlayerLabels[p]), static_cast<std::uintptr_t>(p));
  playerList.SetCurSel(FindValueItem(playerList, current));
  behaviourList.ResetContent();
  for (int b = 0; b < 4; ++b)
    behaviourList.SetItemData(behaviourList.AddString(BehaviourTexts[b].c_str()), static_cast<std::uintptr_t>(b));
  ShowCurrent();
  return true;
}

void TMapSpecsPlayerSpecsPage::ShowCurrent() {
  const TMapPlayer& record = players[current];
  const int format = copy->GetFormat();
  mainTownList.ResetContent();
  const auto& owned = copy->GetPlayerTowns(current);
  towns.assign(owned.begin(), owned.end());
  // Format 0 leaves out towns that hold a hero, so a row can differ from the index in `towns`.
  // Readers of the list must go through the item data k.
  for (std::size_t k = 0; k < towns.size(); ++k)
    if (format >= 1 || !TownHoldsHero(towns[k]))
      mainTownList.SetItemData(mainTownList.AddString(ObjectItemText(*copy, towns[k])), k);

  // A stored main town that is not listed (no longer the player's, or holding
  // a hero on the first edition) shows as no main town.
  int mainItem = -1;
  if (record.HasFlag(TMapPlayer::HasMainTown)) {
    for (std::size_t k = 0; k < towns.size() && mainItem < 0; ++k)
      if (towns[k] == record.mainTown)
        mainItem = FindValueItem(mainTownList, static_cast<int>(k));
  }
  if (mainItem >= 0) {
    mainTownOn.EnableWindow(true);
    mainTownOn.SetCheck(BST_CHECKED);
    mainTownList.EnableWindow(true);
    mainTownList.SetCurSel(mainItem);
    // A hero can be generated only for a player allowed to take one, and only in a town that holds
    // none. Format 0 shows the stored choice but keeps the box disabled.
    if (MayGenerateHero(current) && !TownHoldsHero(record.mainTown)) {
      generateHeroBox.EnableWindow(format != 0);
      generateHeroBox.SetCheck(record.HasFlag(TMapPlayer::MainTownOption) ? BST_CHECKED : BST_UNCHECKED);
    } else {
      generateHeroBox.EnableWindow(false);
      generateHeroBox.SetCheck(BST_UNCHECKED);
    }
  } else {
    mainTownOn.EnableWindow(mainTownList.GetCount() > 0);
    mainTownOn.SetCheck(BST_UNCHECKED);
    mainTownList.SetCurSel(-1);
    mainTownList.EnableWindow(false);
    generateHeroBox.EnableWindow(false);
    generateHeroBox.SetCheck(BST_UNCHECKED);
  }

  humanBox.SetCheck(record.HasFlag(TMapPlayer::CanBeHuman) ? BST_CHECKED : BST_UNCHECKED);
  computerBox.SetCheck(BST_INDETERMINATE);
  behaviourLabel.EnableWindow(true);
  behaviourList.EnableWindow(true);
  behaviourList.SetCurSel(FindValueItem(behaviourList, record.aiTactic));

  // `own` is the set stored in the player's record and `implied` the one the map works out for the
  // player. Both must be loaded before ApplyCustom, which copies one of them into `working`.
  own = {record.townTypes, record.anyTownType};
  const TGameMap::TTownTypes types = copy->GetPlayerTownTypes(current);
  implied = {types.types, types.any};
  const bool on = record.HasFlag(TMapPlayer::CustomTownTypes);
  customBox.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  ApplyCustom(on);
  if (format < 2)
    customBox.EnableWindow(false);
}

// Clicks on the type boxes change only `working`; `own` takes them over in StoreCurrent. Switching
// custom off and on again therefore brings back the types last loaded or stored.
void TMapSpecsPlayerSpecsPage::ApplyCustom(bool on) {
  custom = on;
  working = on ? own : implied;
  anyBox.EnableWindow(on);
  for (CButton& box : typeBoxes)
    box.EnableWindow(on);
  if (working.any) {
    anyBox.SetCheck(BST_CHECKED);
    // "Any" sets every bit as well, so the count below equals TownTypeCount and the choice cannot
    // pass for an empty one.
    working.types.set();
    for (CButton& box : typeBoxes) {
      box.SetCheck(BST_CHECKED);
      if (on)
        box.EnableWindow(false);
    }
  } else {
    anyBox.SetCheck(BST_UNCHECKED);
    for (int t = 0; t < TownTypeCount; ++t)
      typeBoxes[t].SetCheck(working.types.test(t) ? BST_CHECKED : BST_UNCHECKED);
  }
  workingCount = static_cast<int>(working.types.count());
}

void TMapSpecsPlayerSpecsPage::StoreCurrent() {
  TMapPlayer& record = players[current];
  if (humanBox.GetCheck() == BST_CHECKED)
    record.flags |= TMapPlayer::CanBeHuman;
  else
    record.flags &= static_cast<std::uint8_t>(~TMapPlayer::CanBeHuman);
  const int behaviour = behaviourList.GetCurSel();
  // The behaviour is kept only for players the computer may play; for others, or with nothing
  // selected, it is stored as 0.
  record.aiTactic = record.HasFlag(TMapPlayer::CanBeComputer) && behaviour >= 0
                        ? static_cast<int>(behaviourList.GetItemData(behaviour))
                        : 0;
  const int item = mainTownList.GetCurSel();
  // No selection maps to towns.size(), which fails the range test below, so the main town is
  // cleared instead of read from a wrong index.
  const std::size_t k = item >= 0 ? mainTownList.GetItemData(item) : towns.size();
  if (mainTownOn.GetCheck() == BST_CHECKED && k < towns.size()) {
    record.SetMainTown(towns[k]);
    record.SetMainTownOption(generateHeroBox.GetCheck() == BST_CHECKED);
  } else if (record.HasFlag(TMapPlayer::HasMainTown)) {
    record.ClearMainTown();
  }
  if (custom) {
    record.flags |= TMapPlayer::CustomTownTypes;
    // Copied only while custom is on; otherwise the implied types would be saved as the player's
    // own.
    own = working;
  } else {
    record.flags &= static_cast<std::uint8_t>(~TMapPlayer::CustomTownTypes);
  }
  record.townTypes = own.types;
  record.anyTownType = own.any;
}

void TMapSpecsPlayerSpecsPage::OnPlayerChanged() {
  const int item = playerList.GetCurSel();
  if (current < 0 || item < 0)
    return;
  // The controls still show the old player here, so they must be stored before `current` moves on.
  StoreCurrent();
  current = static_cast<int>(playerList.GetItemData(item));
  ShowCurrent();
}

void TMapSpecsPlayerSpecsPage::OnMainTownOnClicked() {
  if (mainTownOn.GetCheck() == BST_CHECKED) {
    mainTownList.EnableWindow(true);
    mainTownList.SetCurSel(0);
    // Called directly so that the hero box follows the town just selected.
    OnMainTownChanged();
    // OnMainTownChanged returns at once on format 0, so the box is set here.
    if (copy->GetFormat() == 0)
      generateHeroBox.SetCheck(BST_CHECKED);
    return;
  }
  if (MayGenerateHero(current)) {
    generateHeroBox.SetCheck(BST_UNCHECKED);
    generateHeroBox.EnableWindow(false);
  }
  mainTownList.SetCurSel(-1);
  mainTownList.EnableWindow(false);
}

// Keeps the hero box in step with the selected town: a town with a held hero clears and disables
// it, another one enables it and leaves its check mark alone.
void TMapSpecsPlayerSpecsPage::OnMainTownChanged() {
  if (copy->GetFormat() < 1 || !MayGenerateHero(current))
    return;
  const int item = mainTownList.GetCurSel();
  const std::size_t k = item >= 0 ? mainTownList.GetItemData(item) : towns.size();
  if (k < towns.size() && TownHoldsHero(towns[k])) {
    generateHeroBox.SetCheck(BST_UNCHECKED);
    generateHeroBox.EnableWindow(false);
  } else {
    generateHeroBox.EnableWindow(true);
  }
}

void TMapSpecsPlayerSpecsPage::OnHumanClicked() {
  if (humanBox.GetCheck() == BST_CHECKED) {
    ++humanCount;
    return;
  }
  // Other human players remain, so nothing needs repair. The count includes the box on screen,
  // whose flag reaches the record only in StoreCurrent.
  if (--humanCount > 0)
    return;
  // Someone must stay playable by a human: the lowest playable player.
  const int lowest = LowestPlayable();
  // The current player's flag comes from the box when stored, so the box is set; another player's
  // flag goes straight into its record. If player 3 was the only human and player 0 is the lowest
  // playable, player 0 becomes human.
  if (lowest == current)
    humanBox.SetCheck(BST_CHECKED);
  else
    players[lowest].flags |= TMapPlayer::CanBeHuman;
  // One player was made human again above, which brings the count from 0 back to 1.
  ++humanCount;
}

void TMapSpecsPlayerSpecsPage::OnComputerClicked() {
  // The box is put back to its third state after each click, and the behaviour returns to the
  // entry with value 0.
  computerBox.SetCheck(BST_INDETERMINATE);
  behaviourLabel.EnableWindow(true);
  behaviourList.EnableWindow(true);
  behaviourList.SetCurSel(FindValueItem(behaviourList, 0));
}

void TMapSpecsPlayerSpecsPage::OnCustomClicked() {
  const bool checked = customBox.GetCheck() == BST_CHECKED;
  // Acting only when the box and `custom` differ keeps a repeated notification from reaching the
  // sheet's counter twice.
  if (checked && !custom) {
    ApplyCustom(true);
    if (workingCount == 0)
      parent->DisableOK();
  } else if (!checked && custom) {
    // Asked before ApplyCustom, which replaces workingCount with the count of the implied types.
    if (workingCount == 0)
      parent->EnableOK();
    ApplyCustom(false);
  }
}

void TMapSpecsPlayerSpecsPage::OnAnyClicked() {
  const bool checked = anyBox.GetCheck() == BST_CHECKED;
  if (checked && !working.any) {
    // The old count must be read before it is overwritten below; OK is released only if no type
    // was chosen until now.
    if (workingCount == 0)
      parent->EnableOK();
    working.types.set();
    for (CButton& box : typeBoxes) {
      box.SetCheck(BST_CHECKED);
      box.EnableWindow(false);
    }
    workingCount = TownTypeCount;
    working.any = true;
  } else if (!checked && working.any) {
    for (CButton& box : typeBoxes)
      box.EnableWindow(true);
    // The type bits and check marks stay set, so the user starts from all types and removes the
    // unwanted ones; workingCount remains right.
    working.any = false;
  }
}

void TMapSpecsPlayerSpecsPage::OnTypeClicked(int type) {
  const bool checked = typeBoxes[type].GetCheck() == BST_CHECKED;
  if (checked && !working.types.test(type)) {
    // The sheet hears only of the steps between 0 and 1: the old count is tested here, the new one
    // when a type is removed.
    if (workingCount++ == 0)
      parent->EnableOK();
    working.types.set(type);
  } else if (!checked && working.types.test(type)) {
    if (--workingCount == 0)
      parent->DisableOK();
    working.types.reset(type);
  }
}

void TMapSpecsPlayerSpecsPage::OnOK() {
  if (current >= 0) {
    StoreCurrent();
    copy->SetPlayers(players);
  }
  // Read after SetPlayers, so the comparison sees what the copy now holds.
  const TMapPlayers& now = copy->GetPlayers();
  const TMapPlayers& before = source->GetPlayers();
  bool differs = false;
  for (int p = 0; p < MapPlayerCount; ++p)
    differs = differs || !(now[p] == before[p]);
  NoteChange(differs);
}
