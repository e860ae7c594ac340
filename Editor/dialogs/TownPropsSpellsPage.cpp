/*
 * Edits which spells a town's mage guild must offer and which it may offer, one guild level at a
 * time. Opening the page loads both spell sets from the map copy's town, and the two check lists
 * show the part of them that belongs to the chosen level. Each click updates the sets in memory,
 * so switching levels loses nothing. The required list also keeps a count per level and disables
 * further choices once the level is full. OK writes both sets to the copy.
 */
#include "Editor/dialogs/TownPropsSpellsPage.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TTownPropsSpellsPage::TTownPropsSpellsPage(const TGameMap* source, TGameMap* copy, int level, int index)
    : TPropsPage(TemplateId, EditorText::Shared<172>.c_str()), source(source), copy(copy), level(level), index(index),
      unedited(dynamic_cast<const TTown*>(source->GetLevel(level).GetObject(index))) {
  MapNotify(IdLevel, CBN_SELCHANGE, [this] { OnLevelChosen(); });
  MapNotify(IdRequired, CLBN_CHKCHANGE, [this](const TNotifyInfo& info) { OnRequiredChanged(info.item); });
  MapNotify(IdAllowed, CLBN_CHKCHANGE, [this](const TNotifyInfo& info) { OnAllowedChanged(info.item); });
}

TTown* TTownPropsSpellsPage::CopyTown() const {
  return dynamic_cast<TTown*>(copy->GetMutableLevel(level).GetMutableObject(index));
}

void TTownPropsSpellsPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* top = new QHBoxLayout;
  levelLabel.Create(this, IdLevelLabel);
  levelList.Create(this, IdLevel, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  top->addWidget(levelLabel.GetWidget());
  top->addWidget(levelList.GetWidget());
  top->addStretch();
  layout->addLayout(top);
  auto* line = new QFrame(GetWidget());
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  auto* columns = new QGridLayout;
  requiredLabel.Create(this, IdRequiredLabel);
  // Sorting by name means a row number says nothing about the spell, so each row carries the spell
  // number as item data.
  requiredList.Create(this, IdRequired, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT);
  allowedLabel.Create(this, IdAllowedLabel);
  allowedList.Create(this, IdAllowed, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT);
  auto* divider = new QFrame(GetWidget());
  divider->setFrameShape(QFrame::VLine);
  columns->addWidget(requiredLabel.GetWidget(), 0, 0);
  columns->addWidget(requiredList.GetWidget(), 1, 0);
  columns->addWidget(divider, 0, 1, 2, 1);
  columns->addWidget(allowedLabel.GetWidget(), 0, 2);
  columns->addWidget(allowedList.GetWidget(), 1, 2);
  layout->addLayout(columns, 1);
}

bool TTownPropsSpellsPage::OnInitDialog() {
  levelLabel.SetWindowText(EditorText::Entry<42, 0>.c_str());
  requiredLabel.SetWindowText(EditorText::Entry<42, 1>.c_str());
  allowedLabel.SetWindowText(EditorText::Entry<42, 2>.c_str());
  ClearModified();
  const TTown* town = CopyTown();
  townType = town->GetTownType();
  required = town->GetRequiredSpells();
  forbidden = town->GetForbiddenSpells();
  requiredCount.fill(0);
  for (int s = 0; s < HeroSpellCount; ++s) {
    // Only spells of a guild level count; a stored spell of no level is kept but not counted.
    const int l = IsValidSpell(s) && SpellTraits[s].level > 0 ? SpellTraits[s].level - 1 : -1;
    // All levels are counted up front, since the lists show just one at a time. A required spell
    // of level 3 adds to requiredCount[2].
    if (required[s] && l >= 0 && l < GuildLevels)
      ++requiredCount[l];
  }
  CPropertyPage::OnInitDialog();
  levelList.ResetContent();
  const TTownTypeTraits& traits = TownTypeTraitsTable()[townType];
  for (int l = 0; l < GuildLevels; ++l)
    if (traits.HasMageGuildLevel(l))
      AddValueItem(levelList, std::to_string(l + 1), l);
  requiredList.ResetContent();
  allowedList.ResetContent();
  // A town type without guild levels leaves both spell lists empty.
  if (levelList.GetCount() > 0) {
    levelList.SetCurSel(0);
    FillLists(ItemValue(levelList, 0));
  }
  return true;
}

// Takes a zero-based level: 0 lists spells of level 1, of which the guild holds Capacity[0] = 5.
void TTownPropsSpellsPage::FillLists(int guildLevel) {
  requiredList.ResetContent();
  allowedList.ResetContent();
  // Uses >= because a stored town may already require more spells than the level holds.
  const bool atCapacity = requiredCount[guildLevel] >= Capacity[guildLevel];
  for (int s = 0; s < HeroSpellCount; ++s) {
    if (!IsListedSpell(s) || SpellTraits[s].level != guildLevel + 1)
      continue;
    int item = requiredList.AddString(SpellTraits[s].name);
    requiredList.SetItemData(item, static_cast<std::uintptr_t>(s));
    // In format 0 no spell can be marked as required. Otherwise a full level disables only the
    // unchecked spells; the checked ones stay usable so that one can be given up.
    if (copy->GetFormat() == 0) {
      EnableCheckListItem(requiredList, item, false);
    } else if (required[s]) {
      requiredList.SetCheck(item, BST_CHECKED);
    } else if (atCapacity) {
      EnableCheckListItem(requiredList, item, false);
    }
    item = allowedList.AddString(SpellTraits[s].name);
    allowedList.SetItemData(item, static_cast<std::uintptr_t>(s));
    // For a random town the left side decides, and townValues is not indexed with its type. A
    // spell that cannot appear is shown disabled, but its entry in forbidden is left as it is.
    const bool canAppear = townType == RandomTownType || SpellTraits[s].townValues[townType] > 0;
    if (canAppear)
      allowedList.SetCheck(item, forbidden[s] ? BST_UNCHECKED : BST_CHECKED);
    else
      EnableCheckListItem(allowedList, item, false);
  }
}

void TTownPropsSpellsPage::OnLevelChosen() {
  const int sel = levelList.GetCurSel();
  if (sel >= 0)
    FillLists(ItemValue(levelList, sel));
}

// Compares the old and new state, so a repeated notification for the same state does not count a
// spell twice.
void TTownPropsSpellsPage::OnRequiredChanged(int item) {
  if (item < 0 || item >= requiredList.GetCount())
    return;
  const int s = static_cast<int>(requiredList.GetItemData(item));
  const int l = SpellTraits[s].level - 1;
  const bool was = required[s];
  const bool now = requiredList.GetCheck(item) != 0;
  required[s] = now;
  // Skips required spells, so reaching the limit never locks a checked one.
  auto enableOthers = [&](bool enable) {
    for (int i = 0; i < requiredList.GetCount(); ++i)
      if (i != item && !required[requiredList.GetItemData(i)])
        EnableCheckListItem(requiredList, i, enable);
  };
  if (now && !was) {
    if (++requiredCount[l] == Capacity[l])
      enableOthers(false);
  } else if (was && !now) {
    // Tested before the decrement, because only leaving the exact limit frees a place. On level 1,
    // with capacity 5, going from 6 to 5 keeps the others disabled and going from 5 to 4 enables
    // them.
    if (requiredCount[l] == Capacity[l])
      enableOthers(true);
    --requiredCount[l];
  }
}

// The list shows what is allowed while the set stores what is forbidden, so the check is inverted.
void TTownPropsSpellsPage::OnAllowedChanged(int item) {
  if (item < 0 || item >= allowedList.GetCount())
    return;
  forbidden[allowedList.GetItemData(item)] = allowedList.GetCheck(item) == 0;
}

// Comparing whole sets means a spell checked and then unchecked again leaves no change to report.
void TTownPropsSpellsPage::OnOK() {
  TTown* town = CopyTown();
  town->SetRequiredSpells(required);
  town->SetForbiddenSpells(forbidden);
  NoteChange(required != unedited->GetRequiredSpells() || forbidden != unedited->GetForbiddenSpells());
}
