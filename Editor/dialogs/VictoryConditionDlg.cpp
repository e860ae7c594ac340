/*
 * Implements the child dialogs in which the details of each victory condition are chosen. The base
 * class can lay a small general dialog with up to two check boxes over a placeholder at the top,
 * and the list and count parts handle the controls that several conditions share. OnInitDialog
 * fills the controls and sets defaults, and Show then loads an existing condition. OnOK reads the
 * controls into fields, and CreateCondition builds its result from those fields and not from the
 * controls, so it has to come after OnOK.
 */
#include "Editor/dialogs/VictoryConditionDlg.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/MapSpecsItems.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"
#include "model/GameObject.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

QVBoxLayout* Column(CDialog& dialog) {
  auto* layout = new QVBoxLayout(dialog.GetWidget());
  // Without margins the general dialog lines up with the controls of the dialog it is laid over.
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

void AddRow(QVBoxLayout* layout, CWnd& label, CWnd& control) {
  layout->addWidget(label.GetWidget());
  layout->addWidget(control.GetWidget());
}

}  // namespace

// General child ----------------------------------------------------------------

TVictoryConditionGeneralDlg::TVictoryConditionGeneralDlg(bool showNormal, bool showComputer)
    : CDialog(TemplateId, nullptr), showNormal(showNormal), showComputer(showComputer) {}

// Only the boxes shown are made; the applies-to-computer box alone takes the
// first place.
void TVictoryConditionGeneralDlg::CreateControls() {
  QVBoxLayout* layout = Column(*this);
  if (showNormal) {
    normalBox.Create(this, IdNormal, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
    layout->addWidget(normalBox.GetWidget());
  }
  if (showComputer) {
    computerBox.Create(this, IdComputer, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
    layout->addWidget(computerBox.GetWidget());
  }
}

bool TVictoryConditionGeneralDlg::OnInitDialog() {
  // A box that is not shown was never created, so each method tests the same flags before touching
  // it.
  if (showNormal)
    normalBox.SetWindowText(EditorText::Entry<28, 13>.c_str());
  if (showComputer)
    computerBox.SetWindowText(EditorText::Entry<28, 14>.c_str());
  // Hidden boxes keep this false, since neither OnOK nor Show changes the field of a box that is
  // not there.
  normal = computer = false;
  CDialog::OnInitDialog();
  return true;
}

// Does not call the base OnOK, which in MFC would end the dialog; it only gathers the values.
void TVictoryConditionGeneralDlg::OnOK() {
  if (showNormal)
    normal = normalBox.GetCheck() == BST_CHECKED;
  if (showComputer)
    computer = computerBox.GetCheck() == BST_CHECKED;
}

void TVictoryConditionGeneralDlg::Show(const TVictoryCondition& condition) {
  if (showNormal) {
    normal = condition.StandardVictoryApplies();
    normalBox.SetCheck(normal ? BST_CHECKED : BST_UNCHECKED);
  }
  if (showComputer) {
    computer = condition.AppliesToComputer();
    computerBox.SetCheck(computer ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Base ---------------------------------------------------------------------------

TVictoryConditionDlg::TVictoryConditionDlg(unsigned templateId, bool showNormal, bool showComputer)
    : CDialog(templateId, nullptr) {
  // With neither box wanted there is no general dialog at all, so every use of the pointer tests
  // it first.
  if (showNormal || showComputer)
    general = std::make_unique<TVictoryConditionGeneralDlg>(showNormal, showComputer);
}

// Has to be called first in CreateControls of a derived dialog: it makes the layout and reserves
// the top place for the general dialog, which OnInitDialog later looks up by the placeholder's id.
QVBoxLayout* TVictoryConditionDlg::StartColumn() {
  QVBoxLayout* layout = Column(*this);
  if (general) {
    placeholder.Create(this, IdPlaceholder);
    layout->addWidget(placeholder.GetWidget());
  }
  return layout;
}

bool TVictoryConditionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a placeholder the general dialog is not created, and the IsCreated tests in OnOK and
  // ShowGeneral then skip it.
  if (general && GetDlgItem(IdPlaceholder))
    general->CreateOver(this, IdPlaceholder);
  return true;
}

// Reads the general boxes and then lets the derived dialog read its own controls through
// ReadControls. As in the general dialog, the base OnOK is left out.
void TVictoryConditionDlg::OnOK() {
  if (general && general->IsCreated())
    general->OnOK();
  ReadControls();
}

void TVictoryConditionDlg::ShowGeneral(const TVictoryCondition& condition) {
  if (general && general->IsCreated())
    general->Show(condition);
}

// Lists ----------------------------------------------------------------------------

void TObjectListPart::Fill(const TGameMap& map, const std::vector<TObjectKey>& keys_, bool heroOfTown) {
  // Only the address is kept, so the vector has to outlive this part and keep its order while the
  // list is in use. Item data are positions in it.
  keys = &keys_;
  list.ResetContent();
  AddObjectItems(list, map, keys_, heroOfTown);
  if (list.GetCount() > 0) {
    list.SetCurSel(0);
    // Set together with the selection, so there is a usable key even if the list is never read. An
    // empty list leaves the key as it was.
    key = keys_.front();
  }
}

// Goes through the item data, not the row number. With no row selected the key stays, so an object
// that Show could not find in the list survives OK.
void TObjectListPart::Read() {
  const int item = list.GetCurSel();
  if (item >= 0 && keys && list.GetItemData(item) < keys->size())
    key = (*keys)[list.GetItemData(item)];
}

// Stores the key even when it is not in the list; the item then stays -1 and the selection is
// cleared. It depends on Fill having run, since without keys nothing can be found.
void TObjectListPart::Show(const TObjectKey& shown) {
  key = shown;
  int item = -1;
  for (std::size_t k = 0; keys && k < keys->size() && item < 0; ++k)
    if ((*keys)[k] == shown)
      item = FindValueItem(list, k);
  list.SetCurSel(item);
}

void TArtifactListPart::Fill(int formatIndex) {
  list.ResetContent();
  constexpr int first = 2;
  // The default artifact is added without the tests below, so it is present whatever the format
  // offers. The loop skips it to avoid a second row.
  list.SetItemData(list.AddString(ArtifactTraits[first].name), first);
  for (int i = 0; i < EditionArtifactCount(formatIndex); ++i)
    if (i != first && IsOfferedArtifact(i))
      list.SetItemData(list.AddString(ArtifactTraits[i].name), static_cast<std::uintptr_t>(i));
  artifact = first;
  // The row is looked up by value, because a sorted list can place the first added item anywhere.
  list.SetCurSel(FindValueItem(list, first));
}

void TArtifactListPart::Read() {
  const int item = list.GetCurSel();
  // The item data is the artifact's number; without a selection the earlier artifact is kept.
  if (item >= 0)
    artifact = static_cast<int>(list.GetItemData(item));
}

void TArtifactListPart::Show(int shown) {
  artifact = shown;
  // A negative number selects nothing. It is tested before the cast, which would turn -1 into a
  // huge unsigned value.
  list.SetCurSel(shown >= 0 ? FindValueItem(list, static_cast<std::uintptr_t>(shown)) : -1);
}

void TCountPart::Create(CDialog& dialog, QVBoxLayout* layout, CStatic& label, int labelId, int editId, int spinId) {
  label.Create(&dialog, labelId);
  edit.Create(&dialog, editId, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  spin.Create(&dialog, spinId);
  // Both controls must exist before they are paired; in Windows the spin control then steps the
  // number in its buddy edit.
  spin.SetBuddy(&edit);
  auto* row = new QHBoxLayout;
  row->addWidget(label.GetWidget());
  row->addWidget(edit.GetWidget());
  row->addWidget(spin.GetWidget());
  layout->addLayout(row);
}

// Resets the count to 1 and sets how many digits can be typed. The spin range is separate from low
// and high, which Read applies to the text.
void TCountPart::Start(int startDigits) {
  digits = startDigits;
  value = 1;
  edit.SetWindowText("1");
  edit.LimitText(digits);
  spin.SetRange32(1, 32767);
}

void TCountPart::Show(int shown) {
  value = shown;
  // A stored count wider than the edit is shown whole; reading holds it to the range.
  const std::string text = std::to_string(shown);
  // With digits 5, a stored 1234567 raises the limit to 7, while 42 leaves it at 5.
  edit.LimitText(std::max(digits, static_cast<int>(text.size())));
  edit.SetWindowText(text);
}

void TCountPart::Read() { value = ParseClamped(edit.GetWindowText(), low, high); }

// Brings the edit in line with the value that was read: with 7 in range, 007 becomes 7. A stored
// count outside the range, which Show displays whole, is therefore held to the range as soon as
// the edit loses focus, and not just at OK. Text that already matches is left alone.
void TCountPart::OnKillFocus() {
  const std::string text = edit.GetWindowText();
  Read();
  if (text != std::to_string(value))
    edit.SetWindowText(std::to_string(value));
}

// Acquire artifact --------------------------------------------------------------------

TAquireArtifactDlg::TAquireArtifactDlg(const TConditionObjects& objects)
    : TVictoryConditionDlg(286, false, true), objects(objects) {}

void TAquireArtifactDlg::CreateControls() {
  QVBoxLayout* layout = StartColumn();
  label.Create(this, IdLabel);
  // Sorted by name, so rows do not follow the artifact numbers and each number is kept as item
  // data.
  artifacts.list.Create(this, IdArtifacts, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT);
  AddRow(layout, label, artifacts.list);
}

bool TAquireArtifactDlg::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<28, 15>.c_str());
  TVictoryConditionDlg::OnInitDialog();
  // Selects the default artifact, so a condition to be edited has to be passed to Show after this.
  artifacts.Fill(objects.map->GetFormat());
  return true;
}

std::unique_ptr<TVictoryCondition> TAquireArtifactDlg::CreateCondition() const {
  // The first flag is fixed at true because this dialog offers only the computer box.
  return std::make_unique<TVCAquireArtifact>(true, Computer(), artifacts.artifact);
}

void TAquireArtifactDlg::Show(const TVCAquireArtifact& condition) {
  ShowGeneral(condition);
  artifacts.Show(condition.artifact);
}

// Accumulate ------------------------------------------------------------------------------

TAccumulateDlg::TAccumulateDlg(unsigned templateId, const TIds& ids, unsigned choicesStyle, int first, int maxCount)
    : TVictoryConditionDlg(templateId, true, true), choice(first), ids(ids), choicesStyle(choicesStyle),
      first(first) {
  // Upper bound for the count when it is read, given by the derived dialog.
  count.high = maxCount;
  MapNotify(ids.count, EN_KILLFOCUS, [this] { count.OnKillFocus(); });
}

// Uses the control ids and the style of the choices from the derived dialog, so the creature and
// resource dialogs share this layout.
void TAccumulateDlg::CreateControls() {
  QVBoxLayout* layout = StartColumn();
  choiceLabel.Create(this, ids.choiceLabel);
  choices.Create(this, ids.choices, choicesStyle);
  AddRow(layout, choiceLabel, choices);
  count.Create(*this, layout, countLabel, ids.countLabel, ids.count, ids.spin);
}

// Has to follow the filling of the choices, since it finds the default row by its value. It also
// resets the count to 1.
void TAccumulateDlg::StartChoice(int digits) {
  choice = first;
  choices.SetCurSel(FindValueItem(choices, choice));
  count.Start(digits);
}

// Reads the value attached to the selected row. Without a selection the earlier choice stays, so
// one that ShowChoice could not find is kept at OK.
void TAccumulateDlg::ReadControls() {
  const int item = choices.GetCurSel();
  if (item >= 0)
    choice = ItemValue(choices, item);
  count.Read();
}

// The choice is stored before the lookup and kept even if no row carries it.
void TAccumulateDlg::ShowChoice(const TVictoryCondition& condition, int shown, int amount) {
  ShowGeneral(condition);
  choice = shown;
  choices.SetCurSel(FindValueItem(choices, choice));
  count.Show(amount);
}

// Creature 0 is the default choice.
TAccumulateCreatureDlg::TAccumulateCreatureDlg(const TConditionObjects& objects)
    : TAccumulateDlg(287, {IdCreatures, IdCreatureLabel, IdCount, IdSpin, IdCountLabel},
                     WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, MaxCount),
      objects(objects) {}

bool TAccumulateCreatureDlg::OnInitDialog() {
  choiceLabel.SetWindowText(EditorText::Entry<28, 16>.c_str());
  countLabel.SetWindowText(EditorText::Entry<28, 17>.c_str());
  TVictoryConditionDlg::OnInitDialog();
  choices.ResetContent();
  const int listed = ListedCreatureCount(objects.map->GetFormat());
  // The bound depends on the map's format, and creatures that may not be listed are left out. Rows
  // are inserted in sorted order, so the row number is not the creature number.
  for (int c = 0; c < listed; ++c)
    if (IsListableCreature(c))
      InsertCreatureSorted(choices, c);
  // Called last, once the list is filled; the count takes up to five digits.
  StartChoice(5);
  return true;
}

std::unique_ptr<TVictoryCondition> TAccumulateCreatureDlg::CreateCondition() const {
  return std::make_unique<TVCAccumulateCreature>(Normal(), Computer(), choice, count.value);
}

// The default choice is resource 6, not the first row.
TAccumulateResourceDlg::TAccumulateResourceDlg()
    : TAccumulateDlg(288, {IdResources, IdResourceLabel, IdAmount, IdSpin, IdAmountLabel},
                     WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 6, MaxAmount) {}

bool TAccumulateResourceDlg::OnInitDialog() {
  choiceLabel.SetWindowText(EditorText::Entry<28, 18>.c_str());
  countLabel.SetWindowText(EditorText::Entry<28, 17>.c_str());
  TVictoryConditionDlg::OnInitDialog();
  choices.ResetContent();
  // Rows follow the resource numbers, yet the number is still attached to each, because the shared
  // reading code uses the item data.
  for (int r = 0; r < ResourceCount; ++r)
    choices.SetItemData(choices.AddString(ResourceTypeNames[r]), static_cast<std::uintptr_t>(r));
  StartChoice(7);
  return true;
}

std::unique_ptr<TVictoryCondition> TAccumulateResourceDlg::CreateCondition() const {
  return std::make_unique<TVCAccumulateResource>(Normal(), Computer(), choice, count.value);
}

// Upgrade town ------------------------------------------------------------------------------

TUpgradeTownDlg::TUpgradeTownDlg(const TConditionObjects& objects)
    : TVictoryConditionDlg(295, true, false), objects(objects) {}

void TUpgradeTownDlg::CreateControls() {
  QVBoxLayout* layout = StartColumn();
  townLabel.Create(this, IdTownLabel);
  towns.list.Create(this, IdTowns, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  AddRow(layout, townLabel, towns.list);
  auto* row = new QHBoxLayout;
  firstGroup.Create(this, IdFirstGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* first = new QVBoxLayout(firstGroup.GroupBox());
  for (int i = 0; i < 3; ++i) {
    // The ids run on from IdFirstLevel0 and only the first button has WS_GROUP. The data exchange
    // depends on both to treat the three buttons as one group and to number them 0 to 2.
    firstButtons[i].Create(this, IdFirstLevel0 + i, "",
                           BS_AUTORADIOBUTTON | WS_VISIBLE | (i == 0 ? WS_GROUP | WS_TABSTOP : 0));
    first->addWidget(firstButtons[i].GetWidget());
  }
  secondGroup.Create(this, IdSecondGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* second = new QVBoxLayout(secondGroup.GroupBox());
  for (int i = 0; i < 3; ++i) {
    // WS_GROUP on the first button starts a second group, so a choice here does not clear the one
    // for the first level.
    secondButtons[i].Create(this, IdSecondLevel0 + i, "",
                            BS_AUTORADIOBUTTON | WS_VISIBLE | (i == 0 ? WS_GROUP | WS_TABSTOP : 0));
    second->addWidget(secondButtons[i].GetWidget());
  }
  row->addWidget(firstGroup.GetWidget());
  row->addWidget(secondGroup.GetWidget());
  layout->addLayout(row);
}

// Each level is the position of the checked button in its group, or -1 when none is checked.
void TUpgradeTownDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, IdFirstLevel0, firstLevel);
  DDX_Radio(dx, IdSecondLevel0, secondLevel);
}

bool TUpgradeTownDlg::OnInitDialog() {
  townLabel.SetWindowText(EditorText::Entry<28, 19>.c_str());
  firstGroup.SetWindowText(EditorText::Entry<28, 20>.c_str());
  firstButtons[0].SetWindowText(EditorText::Entry<28, 21>.c_str());
  firstButtons[1].SetWindowText(EditorText::Entry<28, 22>.c_str());
  firstButtons[2].SetWindowText(EditorText::Entry<28, 23>.c_str());
  secondGroup.SetWindowText(EditorText::Entry<28, 24>.c_str());
  secondButtons[0].SetWindowText(EditorText::Entry<28, 25>.c_str());
  secondButtons[1].SetWindowText(EditorText::Entry<28, 26>.c_str());
  secondButtons[2].SetWindowText(EditorText::Entry<28, 27>.c_str());
  // Set before the base initialisation, so that the exchange it runs in MFC checks the first
  // button of each group.
  firstLevel = secondLevel = 0;
  TVictoryConditionDlg::OnInitDialog();
  towns.Fill(*objects.map, *objects.towns);
  return true;
}

void TUpgradeTownDlg::ReadControls() {
  // Remembered because the exchange writes -1 when no button is checked. If Show was given hall
  // level 5, no button is checked and firstLevel is 5; the exchange makes it -1, and the test
  // below puts 5 back.
  const int oldFirst = firstLevel, oldSecond = secondLevel;
  UpdateData(true);
  if (firstLevel < 0)
    firstLevel = oldFirst;
  if (secondLevel < 0)
    secondLevel = oldSecond;
  towns.Read();
}

std::unique_ptr<TVictoryCondition> TUpgradeTownDlg::CreateCondition() const {
  // The second flag is fixed at true, as the dialog has no computer box.
  return std::make_unique<TVCUpgradeTown>(Normal(), true, towns.key, firstLevel, secondLevel);
}

void TUpgradeTownDlg::Show(const TVCUpgradeTown& condition) {
  ShowGeneral(condition);
  towns.Show(condition.town);
  // Levels the buttons cannot show select none and are kept.
  firstLevel = condition.hallLevel >= 0 && condition.hallLevel < 3 ? condition.hallLevel : -1;
  secondLevel = condition.castleLevel >= 0 && condition.castleLevel < 3 ? condition.castleLevel : -1;
  // Has to run while unshowable levels are still -1. A hall level of 4 goes out as -1, which
  // checks no button, and is then put back into the field as 4.
  UpdateData(false);
  if (firstLevel < 0)
    firstLevel = condition.hallLevel;
  if (secondLevel < 0)
    secondLevel = condition.castleLevel;
}

// Build grail structure ------------------------------------------------------------------------

TBuildHolyGrailStructDlg::TBuildHolyGrailStructDlg(const TConditionObjects& objects)
    : TVictoryConditionDlg(301, false, false), objects(objects) {}

void TBuildHolyGrailStructDlg::CreateControls() {
  // This dialog has neither general box, so no placeholder is made and the town label comes first.
  QVBoxLayout* layout = StartColumn();
  townLabel.Create(this, IdTownLabel);
  list.Create(this, IdTowns, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  AddRow(layout, townLabel, list);
}

bool TBuildHolyGrailStructDlg::OnInitDialog() {
  townLabel.SetWindowText(EditorText::Entry<28, 19>.c_str());
  TVictoryConditionDlg::OnInitDialog();
  list.ResetContent();
  key = TObjectKey{};
  const std::vector<TObjectKey>& towns = *objects.towns;
  if (!towns.empty()) {
    // This extra row stands for no particular town. Its value is the number of towns, which cannot
    // clash with a real position: with three towns the positions are 0 to 2 and this row carries
    // 3.
    list.SetItemData(list.AddString(EditorText::Shared<76>.c_str()), towns.size());
    AddObjectItems(list, *objects.map, towns);
    list.SetCurSel(0);
  }
  return true;
}

// A value below the number of towns picks that town, and the extra row's value gives an empty key.
// Without a selection the earlier key stays.
void TBuildHolyGrailStructDlg::ReadControls() {
  const int item = list.GetCurSel();
  if (item < 0)
    return;
  const std::size_t value = list.GetItemData(item);
  key = value < objects.towns->size() ? (*objects.towns)[value] : TObjectKey{};
}

std::unique_ptr<TVictoryCondition> TBuildHolyGrailStructDlg::CreateCondition() const {
  // Both flags are fixed at true because there are no boxes to read them from.
  return std::make_unique<TVCBuildHolyGrailStruct>(true, true, key);
}

void TBuildHolyGrailStructDlg::Show(const TVCBuildHolyGrailStruct& condition) {
  key = condition.town;
  const std::vector<TObjectKey>& towns = *objects.towns;
  int item = -1;
  // An empty key belongs to the extra row, and any other key is searched among the towns. A town
  // that is not found clears the selection but stays in the key, so OK keeps it.
  if (key == TObjectKey{}) {
    item = FindValueItem(list, towns.size());
  } else {
    for (std::size_t k = 0; k < towns.size() && item < 0; ++k)
      if (towns[k] == key)
        item = FindValueItem(list, k);
  }
  list.SetCurSel(item);
}

// One object -------------------------------------------------------------------------------------

TObjectConditionDlg::TObjectConditionDlg(unsigned templateId, bool showNormal, bool showComputer,
                                         const TConditionObjects& objects, Which which, int listId, int labelId)
    : TVictoryConditionDlg(templateId, showNormal, showComputer), objects(objects), which(which), listId(listId),
      labelId(labelId) {}

// Shared by the dialogs that pick one town, hero or monster; the ids come from the constructor.
void TObjectConditionDlg::CreateControls() {
  QVBoxLayout* layout = StartColumn();
  label.Create(this, labelId);
  objectList.list.Create(this, listId, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  AddRow(layout, label, objectList.list);
}

bool TObjectConditionDlg::OnInitDialog() {
  label.SetWindowText(which == Towns    ? EditorText::Entry<28, 19>.c_str()
                      : which == Heroes ? EditorText::Entry<28, 28>.c_str()
                                        : EditorText::Entry<28, 29>.c_str());
  TVictoryConditionDlg::OnInitDialog();
  // Binds to the vector in the condition objects and makes no copy, which matters because Fill
  // keeps its address after this method returns.
  const std::vector<TObjectKey>& keys = which == Towns    ? *objects.towns
                                        : which == Heroes ? *objects.heroes
                                                          : *objects.monsters;
  objectList.Fill(*objects.map, keys, which == Heroes);
  return true;
}

// Needs the list to be filled already, as the object is found through the keys given to Fill.
void TObjectConditionDlg::ShowObject(const TVictoryCondition& condition, const TObjectKey& key) {
  ShowGeneral(condition);
  objectList.Show(key);
}

std::unique_ptr<TVictoryCondition> TDefeatHeroDlg::CreateCondition() const {
  // Both flags are fixed at false, so the general boxes play no part in this condition.
  return std::make_unique<TVCDefeatHero>(false, false, GetKey());
}

std::unique_ptr<TVictoryCondition> TCaptureTownDlg::CreateCondition() const {
  return std::make_unique<TVCCaptureTown>(Normal(), Computer(), GetKey());
}

std::unique_ptr<TVictoryCondition> TDefeatMonsterDlg::CreateCondition() const {
  // Only the first flag comes from a box; the one for the computer is fixed at true.
  return std::make_unique<TVCDefeatMonster>(Normal(), true, GetKey());
}

// Flag all ------------------------------------------------------------------------------------------

void TFlagAllCreatureGeneratorsDlg::CreateControls() {
  QVBoxLayout* layout = StartColumn();
  // There is nothing to choose here but the general boxes; the stretch keeps them at the top.
  layout->addStretch();
}

std::unique_ptr<TVictoryCondition> TFlagAllCreatureGeneratorsDlg::CreateCondition() const {
  return std::make_unique<TVCFlagAllCreatureGenerators>(Normal(), Computer());
}

std::unique_ptr<TVictoryCondition> TFlagAllMinesDlg::CreateCondition() const {
  // Carries only the two general flags, with no object or amount.
  return std::make_unique<TVCFlagAllMines>(Normal(), Computer());
}

// Transport artifact ----------------------------------------------------------------------------------

TTransportArtifactDlg::TTransportArtifactDlg(const TConditionObjects& objects)
    : TVictoryConditionDlg(294, false, true), objects(objects) {}

void TTransportArtifactDlg::CreateControls() {
  QVBoxLayout* layout = StartColumn();
  artifactLabel.Create(this, IdArtifactLabel);
  artifacts.list.Create(this, IdArtifacts, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT);
  AddRow(layout, artifactLabel, artifacts.list);
  destinationLabel.Create(this, IdDestinationLabel);
  towns.list.Create(this, IdTowns, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  AddRow(layout, destinationLabel, towns.list);
}

bool TTransportArtifactDlg::OnInitDialog() {
  artifactLabel.SetWindowText(EditorText::Entry<28, 15>.c_str());
  destinationLabel.SetWindowText(EditorText::Entry<28, 30>.c_str());
  TVictoryConditionDlg::OnInitDialog();
  // The condition needs a destination, so without towns both lists stay empty, the artifacts
  // included, and neither part gets its default.
  if (!objects.towns->empty()) {
    artifacts.Fill(objects.map->GetFormat());
    towns.Fill(*objects.map, *objects.towns);
  }
  return true;
}

// Each part keeps its earlier value when its list has no selection, so the empty lists of a map
// without towns change nothing.
void TTransportArtifactDlg::ReadControls() {
  artifacts.Read();
  towns.Read();
}

std::unique_ptr<TVictoryCondition> TTransportArtifactDlg::CreateCondition() const {
  // The first flag is fixed at true, as only the computer box is offered.
  return std::make_unique<TVCTransportArtifact>(true, Computer(), artifacts.artifact, towns.key);
}

// Sets the two parts separately, so an artifact missing from its list does not stop the town from
// being selected.
void TTransportArtifactDlg::Show(const TVCTransportArtifact& condition) {
  ShowGeneral(condition);
  artifacts.Show(condition.artifact);
  towns.Show(condition.town);
}
