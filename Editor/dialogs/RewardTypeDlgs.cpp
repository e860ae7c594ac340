/*
 * Runs the input side of a seer's hut reward: the dialogs fill their controls from the game
 * tables, show a loaded reward, and turn the current values into a new reward object. Choices
 * travel as combo box item data, so sorted lists and skipped entries do not disturb the link
 * between an entry and its value. OnInitDialog must fill the lists before a Load call selects in
 * them; OnOK then copies the controls into the value fields, and CreateReward reads just those
 * fields. The base classes own this flow, while the concrete kinds supply labels, list contents
 * and limits.
 */
#include "Editor/dialogs/RewardTypeDlgs.h"

#include "Editor/dialogs/MapSpecsSpellsPage.h"

#include "Editor/dialogs/CreatureList.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/GameObject.h"
#include "model/HeroTables.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>

namespace {

constexpr int ExcludedSpell = 57;
constexpr int SpecialArtifactClass = 1;

QGridLayout* ChildGrid(CDialog& dialog) {
  auto* grid = new QGridLayout(dialog.GetWidget());
  grid->setContentsMargins(0, 0, 0, 0);
  return grid;
}

// The value is widened through the signed type first, so a negative one such as -1 comes back
// unchanged when a reader casts the other way.
void AddItem(CComboBox& combo, const std::string& text, int value) {
  combo.SetItemData(combo.AddString(text), static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value)));
}

// Selects the start value's item, or the first item when the tables do not offer it.
int StartItem(CComboBox& combo, int start) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (static_cast<int>(static_cast<std::intptr_t>(combo.GetItemData(i))) == start) {
      combo.SetCurSel(i);
      return start;
    }
  if (combo.GetCount() == 0)
    return start;
  combo.SetCurSel(0);
  // The first item's own value is handed back, so the caller's field matches what is shown: the
  // creature dialog's start of -1 matches no item and becomes the creature at the top of the list.
  return static_cast<int>(static_cast<std::intptr_t>(combo.GetItemData(0)));
}

}  // namespace

// Number 57 is refused even where the map specs list has it; a loaded reward holding it still
// shows, through the item SelectRewardItem adds.
bool IsOfferedRewardSpell(int spell) {
  return IsMapSpecsListedSpell(spell) && spell != ExcludedSpell;
}

// The range and validity tests come first because ArtifactTraits is indexed by the number right
// after them. The limit is exclusive: if a format's last artifact were 140, then 140 could pass
// and 141 could not.
bool IsOfferedRewardArtifact(int artifact, int formatIndex) {
  return artifact >= 0 && artifact < TRewardArtifactDlg::ArtifactLimit(formatIndex) && IsValidArtifact(artifact) &&
         !ArtifactTraits[artifact].hidden && ArtifactTraits[artifact].classBit != SpecialArtifactClass;
}

void SelectRewardItem(CComboBox& combo, int value) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (static_cast<int>(static_cast<std::intptr_t>(combo.GetItemData(i))) == value) {
      combo.SetCurSel(i);
      return;
    }
  // The new item may land anywhere in a sorted box, so its position is found by a second search,
  // which now succeeds and ends the recursion. Loading 200 where no item carries it adds one
  // reading "200"; loading 200 again reuses that item.
  AddItem(combo, std::to_string(value), value);
  SelectRewardItem(combo, value);
}

int RewardItemValue(const CComboBox& combo, int fallback) {
  const int sel = combo.GetCurSel();
  return sel < 0 ? fallback : static_cast<int>(static_cast<std::intptr_t>(combo.GetItemData(sel)));
}

// ---- Amounts

TRewardAmountDlg::TRewardAmountDlg(unsigned templateId, const TAmountLimits& limits)
    : TRewardTypeDlg(templateId), limits(limits) {
  // Leaving the edit pulls the amount into 1..maxAmount at once, while OnOK does the same for an
  // edit that still has the focus. The member is reached through this because the parameter hides
  // its name.
  MapNotify(limits.editId, EN_KILLFOCUS, [this] { amount = field.Clamp(1, this->limits.maxAmount); });
}

void TRewardAmountDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  const int row = CreateChoiceRows(grid);
  field.Create(*this, grid, row, limits.labelId, limits.editId, limits.spinId);
  grid->setRowStretch(row + 1, 1);
  grid->setColumnStretch(1, 1);
}

bool TRewardAmountDlg::OnInitDialog() {
  field.label.SetWindowText(AmountLabel());
  CDialog::OnInitDialog();
  InitChoices();
  // The spin range ends at spinMax, not at maxAmount: experience may go up to 99999999 when typed,
  // though its spin range stops at 32767.
  field.Limit(limits.maxChars, 1, limits.spinMax);
  ShowAmount(amount);
  return true;
}

// Stores the value unclamped, so a loaded amount outside the range is held until the edit loses
// focus or OnOK runs.
void TRewardAmountDlg::ShowAmount(int value) {
  amount = value;
  field.Show(value);
}

void TRewardAmountDlg::OnOK() { amount = std::clamp(field.Value(), 1, limits.maxAmount); }

std::string TRewardExperienceDlg::AmountLabel() const { return EditorText::Entry<45, 13>.c_str(); }
std::unique_ptr<TSeersHut::TReward> TRewardExperienceDlg::CreateReward() const {
  return std::make_unique<TSeersHut::TRewardExperience>(amount);
}

std::string TRewardManaDlg::AmountLabel() const { return EditorText::Entry<45, 14>.c_str(); }
std::unique_ptr<TSeersHut::TReward> TRewardManaDlg::CreateReward() const {
  return std::make_unique<TSeersHut::TRewardMana>(amount);
}

// ---- Morale and luck

void TRewardBonusDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  label.Create(this, labelId);
  grid->addWidget(label.GetWidget(), 0, 0);
  auto* row = new QHBoxLayout;
  static const char* const literals[] = {"+1", "+2", "+3"};
  for (int i = 0; i < 3; ++i) {
    radios[i].Create(this, IdFirst + i, literals[i], BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
    row->addWidget(radios[i].GetWidget());
  }
  row->addStretch();
  grid->addLayout(row, 1, 0);
  grid->setRowStretch(2, 1);
}

void TRewardBonusDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdFirst, index); }

bool TRewardBonusDlg::OnInitDialog() {
  label.SetWindowText(LabelText());
  // Set before the base call, whose data exchange puts the index on the buttons; the starting
  // value 1 gives index 0, the +1 button.
  index = value - 1;
  CDialog::OnInitDialog();
  return true;
}

void TRewardBonusDlg::LoadValue(int loaded) {
  // A value no button stands for is kept until a button is chosen.
  value = loaded;
  // A loaded 2 gives index 1, the +2 button; a loaded 5 gives -1, which leaves the buttons clear
  // while value stays 5.
  index = loaded >= 1 && loaded <= 3 ? loaded - 1 : -1;
  UpdateData(false);
}

void TRewardBonusDlg::OnOK() {
  UpdateData(true);
  if (index >= 0)
    value = index + 1;
}

std::string TRewardMoraleDlg::LabelText() const { return EditorText::Entry<45, 15>.c_str(); }
std::unique_ptr<TSeersHut::TReward> TRewardMoraleDlg::CreateReward() const {
  return std::make_unique<TSeersHut::TRewardMorale>(GetValue());
}

std::string TRewardLuckDlg::LabelText() const { return EditorText::Entry<45, 16>.c_str(); }
std::unique_ptr<TSeersHut::TReward> TRewardLuckDlg::CreateReward() const {
  return std::make_unique<TSeersHut::TRewardLuck>(GetValue());
}

// ---- A choice with an amount

int TRewardChoiceAmountDlg::CreateChoiceRows(QGridLayout* grid) {
  choiceLabel.Create(this, choiceLabelId);
  combo.Create(this, choiceId, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  grid->addWidget(choiceLabel.GetWidget(), 0, 0);
  grid->addWidget(combo.GetWidget(), 0, 1, 1, 2);
  return 1;
}

void TRewardChoiceAmountDlg::InitChoices() {
  choiceLabel.SetWindowText(ChoiceLabel());
  FillChoices(combo);
  choice = StartItem(combo, choice);
}

// Needs the list already filled: on an empty box SelectRewardItem would add a bare number, and
// InitChoices would later add the real entry beside it.
void TRewardChoiceAmountDlg::LoadChoice(int value, int amountValue) {
  choice = value;
  SelectRewardItem(combo, value);
  ShowAmount(amountValue);
}

void TRewardChoiceAmountDlg::OnOK() {
  TRewardAmountDlg::OnOK();
  choice = RewardItemValue(combo, choice);
}

std::string TRewardResourceDlg::ChoiceLabel() const { return EditorText::Entry<45, 17>.c_str(); }
std::string TRewardResourceDlg::AmountLabel() const { return EditorText::Entry<45, 18>.c_str(); }
void TRewardResourceDlg::FillChoices(CComboBox& combo) {
  for (int r = 0; r < 7; ++r)
    AddItem(combo, ResourceTypeNames[r], r);
}
std::unique_ptr<TSeersHut::TReward> TRewardResourceDlg::CreateReward() const {
  return std::make_unique<TSeersHut::TRewardResource>(GetChoice(), amount);
}

std::string TRewardPrimarySkillDlg::ChoiceLabel() const { return EditorText::Entry<45, 19>.c_str(); }
std::string TRewardPrimarySkillDlg::AmountLabel() const { return EditorText::Entry<45, 20>.c_str(); }
void TRewardPrimarySkillDlg::FillChoices(CComboBox& combo) {
  for (int s = 0; s < 4; ++s)
    AddItem(combo, PrimarySkillNames[s], s);
}
std::unique_ptr<TSeersHut::TReward> TRewardPrimarySkillDlg::CreateReward() const {
  // The amount goes first here, the reverse of the resource reward's argument order.
  return std::make_unique<TSeersHut::TRewardPrimarySkill>(amount, GetChoice());
}

std::string TRewardCreatureDlg::ChoiceLabel() const { return EditorText::Entry<45, 25>.c_str(); }
std::string TRewardCreatureDlg::AmountLabel() const { return EditorText::Entry<45, 18>.c_str(); }
void TRewardCreatureDlg::FillChoices(CComboBox& combo) {
  // The format bounds the creature numbers, and the sorted insert may put them out of number
  // order, so a position in the list is not a creature number.
  for (int c = 0; c < ListedCreatureCount(formatIndex); ++c)
    if (IsListableCreature(c))
      InsertCreatureSorted(combo, c);
}
std::unique_ptr<TSeersHut::TReward> TRewardCreatureDlg::CreateReward() const {
  return std::make_unique<TSeersHut::TRewardCreature>(TArmyStack{GetChoice(), amount});
}

// ---- Choices without an amount

TRewardChoiceDlg::TRewardChoiceDlg(unsigned templateId, int rows, TRowSpec first, TRowSpec second)
    : TRewardTypeDlg(templateId), rows(rows), specs{first, second} {}

void TRewardChoiceDlg::CreateControls() {
  auto* grid = ChildGrid(*this);
  for (int r = 0; r < rows; ++r) {
    labels[r].Create(this, specs[r].labelId);
    combos[r].Create(this, specs[r].comboId,
                     WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | (specs[r].sorted ? CBS_SORT : 0));
    grid->addWidget(labels[r].GetWidget(), r, 0);
    grid->addWidget(combos[r].GetWidget(), r, 1);
  }
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(rows, 1);
}

bool TRewardChoiceDlg::OnInitDialog() {
  for (int r = 0; r < rows; ++r)
    labels[r].SetWindowText(RowLabel(r));
  CDialog::OnInitDialog();
  for (int r = 0; r < rows; ++r) {
    choices[r] = StartItem(combos[r], FillRow(r, combos[r]));
  }
  return true;
}

void TRewardChoiceDlg::LoadChoices(int first, int second) {
  const int values[] = {first, second};
  for (int r = 0; r < rows; ++r) {
    choices[r] = values[r];
    SelectRewardItem(combos[r], values[r]);
  }
}

void TRewardChoiceDlg::OnOK() {
  for (int r = 0; r < rows; ++r)
    choices[r] = RewardItemValue(combos[r], choices[r]);
}

std::string TRewardSecondarySkillDlg::RowLabel(int row) const {
  return row == 0 ? EditorText::Entry<45, 21>.c_str() : EditorText::Entry<45, 22>.c_str();
}
int TRewardSecondarySkillDlg::FillRow(int row, CComboBox& combo) {
  if (row == 0) {
    for (int s = 0; s < SecondarySkillCount; ++s)
      AddItem(combo, SecondarySkillNames[s], s);
    return 0;
  }
  // Levels run from 1 while the name table starts at 0, so level 3 takes name 2.
  for (int level = 1; level <= 3; ++level)
    AddItem(combo, SkillLevelNames[level - 1], level);
  return 1;
}
std::unique_ptr<TSeersHut::TReward> TRewardSecondarySkillDlg::CreateReward() const {
  return std::make_unique<TSeersHut::TRewardSecondarySkill>(GetChoice(0), GetChoice(1));
}

std::string TRewardArtifactDlg::RowLabel(int) const { return EditorText::Entry<45, 23>.c_str(); }
int TRewardArtifactDlg::FillRow(int, CComboBox& combo) {
  for (int a = 0; a < ArtifactCount; ++a)
    if (IsOfferedRewardArtifact(a, formatIndex))
      AddItem(combo, ArtifactTraits[a].name, a);
  // The box is sorted, so item 0 is the first artifact by name, not the lowest number; an empty
  // list gives -1, which StartItem passes on.
  return combo.GetCount() > 0 ? static_cast<int>(combo.GetItemData(0)) : -1;
}
std::unique_ptr<TSeersHut::TReward> TRewardArtifactDlg::CreateReward() const {
  return std::make_unique<TSeersHut::TRewardArtifact>(GetChoice(0));
}

std::string TRewardSpellDlg::RowLabel(int) const { return EditorText::Entry<45, 24>.c_str(); }
int TRewardSpellDlg::FillRow(int, CComboBox& combo) {
  for (int s = 0; s < 70; ++s)
    if (IsOfferedRewardSpell(s))
      AddItem(combo, SpellTraits[s].name, s);
  // If the tables do not offer this spell, StartItem takes the first item of the sorted list
  // instead.
  return StartSpell;
}
std::unique_ptr<TSeersHut::TReward> TRewardSpellDlg::CreateReward() const {
  return std::make_unique<TSeersHut::TRewardSpell>(GetChoice(0));
}
