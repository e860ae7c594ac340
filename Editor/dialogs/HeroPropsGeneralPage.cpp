/*
 * Fills the first page of the hero sheets from a working copy of the map and writes the controls
 * back to that copy on OK. The constructors find the same hero in the received map and in the
 * copy; the received one serves just for comparison, and the result goes to NoteChange. Derived
 * pages extend the base step by step: CreateControls and OnOK call the base first, while
 * OnInitDialog sets labels and some state before the base call and fills its lists after it. A
 * newly picked hero lives in chosenHeroId until OK, and meanwhile the defaults on screen follow
 * it.
 */
#include "Editor/dialogs/HeroPropsGeneralPage.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/Town.h"
#include "platform/ui/Ids.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int PortraitWidth = 58;
constexpr int PortraitHeight = 64;

// Shared texts 193..203 name the patrol radii 0..10.
constexpr TTextRef PatrolTexts[] = {
  EditorText::Shared<193>, EditorText::Shared<194>, EditorText::Shared<195>, EditorText::Shared<196>,
  EditorText::Shared<197>, EditorText::Shared<198>, EditorText::Shared<199>, EditorText::Shared<200>,
  EditorText::Shared<201>, EditorText::Shared<202>, EditorText::Shared<203>};

// Selects the item of the value; a value no item has (a damaged file) gets an item
// of its own, so that it is shown and kept.
void SelectOrAddValue(CComboBox& list, int value) {
  int item = FindValueItem(list, value);
  if (item < 0)
    item = AddValueItem(list, std::to_string(value), value);
  list.SetCurSel(item);
}

// Players offered as owners: those that can take another hero when the hero
// stands on the map, and the current owner.
void FillOwnerList(CComboBox& list, const TGameMap& copy, int owner, bool openedFromMap) {
  // Bit p stands for player p: a mask of binary 101 offers players 0 and 2, and a current owner of
  // 1 makes it 111. When the hero was not opened from the map, the current owner is the sole
  // entry.
  unsigned players = openedFromMap ? copy.GetPlayersThatCanTakeHero() : 0u;
  // An owner outside the player range sets no bit, as a shift by a negative count is undefined.
  // The list then ends with nothing selected, and ApplyOwner leaves the owner alone.
  if (owner >= 0 && owner < PlayerCount)
    players |= 1u << owner;
  list.ResetContent();
  for (int p = 0; p < PlayerCount; ++p)
    if (players >> p & 1)
      AddValueItem(list, PlayerColorNames[p], p);
  list.SetCurSel(FindValueItem(list, owner));
}

// Changes the owner through the map, by level and index, instead of on the hero itself. Nothing
// selected or the same owner means no call at all.
void ApplyOwner(const CComboBox& list, TGameMap& copy, int level, int index, const THero& copyHero) {
  const int item = list.GetCurSel();
  if (item < 0)
    return;
  const int owner = ItemValue(list, item);
  if (owner != copyHero.GetOwner())
    copy.SetHeroOwner(level != 0, index, owner);
}

// Returns a reference, so the empty name has to be a static that outlives the call. HeroClassOf
// gives -1 for an invalid hero, which lands here.
const std::string& ClassName(int heroClass) {
  static const std::string none;
  return heroClass >= 0 && heroClass < HeroClassInfoCount ? HeroClassInfos[heroClass].name : none;
}

} // namespace

const THero* FindEditedHero(const TGameMap& map, int level, int index) {
  // A missing object needs no test of its own: dynamic_cast of a null pointer gives null, so both
  // casts fail and the result is null.
  const TGameObject* object = map.FindObject(level != 0, index);
  if (const auto* hero = dynamic_cast<const THero*>(object))
    return hero;
  if (const auto* town = dynamic_cast<const TTown*>(object))
    return town->GetHeldHero();
  return nullptr;
}

// The overload for the working copy: it takes the object through GetMutableObject, so the page may
// write to the hero it gets.
THero* FindEditedHero(TGameMap& map, int level, int index) {
  TGameObject* object = map.GetMutableObject(level != 0, index);
  if (auto* hero = dynamic_cast<THero*>(object))
    return hero;
  if (auto* town = dynamic_cast<TTown*>(object))
    return town->GetHeldHero();
  return nullptr;
}

// ---- THeroPropsGeneralPage

THeroPropsGeneralPage::THeroPropsGeneralPage(unsigned templateId, const TGameMap* received, TGameMap* copy, int level,
                                             int index)
    : TPropsPage(templateId, GeneralPageTitle()), receivedMap(received), copyMap(copy), level(level), index(index),
      receivedHero(FindEditedHero(*received, level, index)), copyHero(FindEditedHero(*copy, level, index)) {
  // The handlers and OnOK use both pointers without testing them, so a page must not come into
  // being when either hero is missing.
  if (!receivedHero || !copyHero)
    throw TRuntimeError();
  MapCommand(IdCustomExperience, [this] { OnCustomExperience(); });
}

// Makes the grid that the derived pages extend. They have to call this before using Grid(), which
// is null until then.
void THeroPropsGeneralPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  grid = new QGridLayout;
  layout->addLayout(grid);
  layout->addStretch();
  experienceLabel.Create(this, IdExperienceLabel);
  // CBS_DROPDOWN leaves the field open to typing, so any number can be entered besides the listed
  // ones; the patrol list below allows a choice from its items alone.
  experience.Create(this, IdExperience, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | ES_NUMBER);
  customExperienceBox.Create(this, IdCustomExperience, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  patrolLabel.Create(this, IdPatrolLabel);
  patrol.Create(this, IdPatrol, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  // NextRow hands out each row once. This page takes rows 0 and 1, so a derived page starts at row
  // 2.
  int row = NextRow();
  grid->addWidget(experienceLabel.GetWidget(), row, 0);
  grid->addWidget(experience.GetWidget(), row, 1);
  grid->addWidget(customExperienceBox.GetWidget(), row, 2);
  row = NextRow();
  grid->addWidget(patrolLabel.GetWidget(), row, 0);
  grid->addWidget(patrol.GetWidget(), row, 1);
  grid->setColumnStretch(1, 1);
}

bool THeroPropsGeneralPage::OnInitDialog() {
  experienceLabel.SetWindowText(EditorText::Entry<19, 4>.c_str());
  patrolLabel.SetWindowText(EditorText::Entry<19, 6>.c_str());
  customExperienceBox.SetWindowText(EditorText::Entry<19, 15>.c_str());
  ClearModified();
  // The flag and the value are set before any control is filled, because ShowDefaultExperience
  // depends on the flag. A hero without custom experience starts with experienceValue 0, which is
  // what the field shows when the box is first ticked.
  customExperience = copyHero->IsCustom(CustomExperience);
  experienceValue = customExperience ? copyHero->GetExperience() : 0;
  CPropertyPage::OnInitDialog();
  FillExperienceList(experience);
  if (customExperience) {
    experience.SetWindowText(std::to_string(experienceValue));
    customExperienceBox.SetCheck(BST_CHECKED);
  } else {
    ShowDefaultExperience(copyHero->GetHeroId());
    experience.EnableWindow(false);
    customExperienceBox.SetCheck(BST_UNCHECKED);
  }
  patrol.ResetContent();
  // Items are matched by value and not by position: the entry for -1 comes first, so radius 0 is
  // the second item and radius 10 the twelfth.
  AddValueItem(patrol, EditorText::Shared<8>.c_str(), -1);
  for (int radius = 0; radius <= 10; ++radius)
    AddValueItem(patrol, PatrolTexts[radius].c_str(), radius);
  SelectOrAddValue(patrol, copyHero->GetPatrolRadius());
  return true;
}

void THeroPropsGeneralPage::ShowDefaultExperience(int heroId) {
  // Custom experience belongs to the hero and not to the prototype, so picking another hero must
  // not overwrite what the user typed.
  if (customExperience)
    return;
  const int value = IsValidHeroId(heroId) ? copyMap->GetHeroPrototype(heroId).GetExperience() : 0;
  experience.SetWindowText(std::to_string(value));
}

void THeroPropsGeneralPage::OnCustomExperience() {
  // The box is compared with the flag, so a click that leaves both in agreement does nothing and
  // the typed text survives.
  const bool on = customExperienceBox.GetCheck() == BST_CHECKED;
  if (on && !customExperience) {
    experience.EnableWindow(true);
    experience.SetWindowText(std::to_string(experienceValue));
    customExperience = true;
  } else if (!on && customExperience) {
    // What was typed is not kept: turning the box on again starts from 0.
    customExperience = false;
    // The flag has to be cleared by now, or ShowDefaultExperience would return at once and leave
    // the typed number on screen.
    ShowDefaultExperience(copyHero->GetHeroId());
    experience.EnableWindow(false);
    experienceValue = 0;
  }
}

void THeroPropsGeneralPage::OnOK() {
  // Runs DoDataExchange from the controls to the members. TIdentifiedHeroPropsGeneralPage relies
  // on this: its OnOK reads sexChoice after calling this method.
  UpdateData(true);
  // Without the custom flag the number on screen is the prototype's, so 0 is stored in its place.
  // With the box ticked and 0 entered, a map of format 1 ends up not custom, while one of format 2
  // keeps a custom 0.
  const int value = customExperience ? ParseCount(experience.GetWindowText()) : 0;
  // The first two formats cannot store a custom experience of 0: their files read
  // it back as none, and the save refuses it.
  copyHero->SetCustom(CustomExperience, customExperience && (value != 0 || copyMap->GetFormat() >= 2));
  copyHero->SetExperience(value);
  // With no item selected, the stored radius stays as it is.
  const int item = patrol.GetCurSel();
  if (item >= 0)
    copyHero->SetPatrolRadius(ItemValue(patrol, item));
  // Compares with the received hero and not with the values the page opened with, so a field set
  // back to its received value does not count as a change.
  NoteChange(copyHero->IsCustom(CustomExperience) != receivedHero->IsCustom(CustomExperience) ||
             copyHero->GetExperience() != receivedHero->GetExperience() ||
             copyHero->GetPatrolRadius() != receivedHero->GetPatrolRadius());
}

// ---- TRandomHeroPropsGeneralPage

TRandomHeroPropsGeneralPage::TRandomHeroPropsGeneralPage(const TGameMap* received, TGameMap* copy, int level,
                                                         int index, bool openedFromMap)
    : THeroPropsGeneralPage(TemplateId, received, copy, level, index), openedFromMap(openedFromMap) {
  // This is the template number of TNonRandomHeroPropsGeneralPage, not the 209 of this page.
  SetHelpID(173);
}

void TRandomHeroPropsGeneralPage::CreateControls() {
  THeroPropsGeneralPage::CreateControls();
  ownerLabel.Create(this, IdOwnerLabel);
  owner.Create(this, IdOwner, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  // Row 2, right after the two rows of the base page.
  const int row = NextRow();
  Grid()->addWidget(ownerLabel.GetWidget(), row, 0);
  Grid()->addWidget(owner.GetWidget(), row, 1);
}

bool TRandomHeroPropsGeneralPage::OnInitDialog() {
  ownerLabel.SetWindowText(EditorText::Entry<19, 1>.c_str());
  THeroPropsGeneralPage::OnInitDialog();
  // The list needs the owner from the working copy, which stays unchanged until OnOK.
  FillOwnerList(owner, *copyMap, copyHero->GetOwner(), openedFromMap);
  return true;
}

void TRandomHeroPropsGeneralPage::OnOK() {
  THeroPropsGeneralPage::OnOK();
  ApplyOwner(owner, *copyMap, level, index, *copyHero);
  // Has to follow ApplyOwner, which may just have changed the owner in the copy. The base OnOK
  // reports on its own fields and knows nothing of the owner.
  NoteChange(copyHero->GetOwner() != receivedHero->GetOwner());
}

// ---- TIdentifiedHeroPropsGeneralPage

TIdentifiedHeroPropsGeneralPage::TIdentifiedHeroPropsGeneralPage(unsigned templateId,
                                                                 TIdentifiedHeroPropsGeneralPageParentSheet* sheet,
                                                                 const TGameMap* received, TGameMap* copy, int level,
                                                                 int index)
    : THeroPropsGeneralPage(templateId, received, copy, level, index), parentSheet(sheet),
      receivedIdentified(dynamic_cast<const TIdentifiedHero*>(receivedHero)),
      copyIdentified(dynamic_cast<TIdentifiedHero*>(copyHero)) {
  // A hero found by the base need not be an identified one, and then the cast gives null. By this
  // point the portraits member has been built, so a missing picture throws before this test is
  // reached.
  if (!receivedIdentified || !copyIdentified)
    throw TRuntimeError();
  // CBN_SELCHANGE comes from a choice by the user, not from SetCurSel, so code that selects a hero
  // itself has to call Refresh, as SelectHero does.
  MapNotify(IdHero, CBN_SELCHANGE, [this] { OnHeroSelected(); });
  MapNotify(IdName, EN_CHANGE, [this] { OnNameChanged(); });
  MapCommand(IdCustomName, [this] { OnCustomName(); });
  MapCommand(IdCustomPortrait, [this] { OnCustomPortrait(); });
  MapNotify(IdPortraitSpin, UDN_DELTAPOS, [this](const TNotifyInfo& info) { OnPortraitDelta(info); });
}

void TIdentifiedHeroPropsGeneralPage::CreateControls() {
  THeroPropsGeneralPage::CreateControls();
  QGridLayout* g = Grid();
  heroLabel.Create(this, IdHeroLabel);
  heroList.Create(this, IdHero, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  nameLabel.Create(this, IdNameLabel);
  nameEdit.Create(this, IdName, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
  customName.Create(this, IdCustomName, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  portraitLabel.Create(this, IdPortraitLabel);
  portraitFrame.Create(this, IdPortrait);
  // TPortraitFrame::Show scales to the client area of the control, so the fixed size also fixes
  // the size of the drawn portrait.
  portraitFrame.GetWidget()->setFixedSize(PortraitWidth, PortraitHeight);
  portraitSpin.Create(this, IdPortraitSpin);
  customPortrait.Create(this, IdCustomPortrait, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  sexLabel.Create(this, IdSexLabel);
  // WS_GROUP opens the radio group, and the two buttons after it belong to the same group. Their
  // order gives the numbers DDX_Radio uses: 0 for the default, 1 for sex0, 2 for sex1.
  sexDefault.Create(this, IdSexDefault, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE | WS_TABSTOP);
  sex0.Create(this, IdSex0, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  sex1.Create(this, IdSex1, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  int row = NextRow();
  g->addWidget(heroLabel.GetWidget(), row, 0);
  g->addWidget(heroList.GetWidget(), row, 1);
  row = NextRow();
  g->addWidget(nameLabel.GetWidget(), row, 0);
  g->addWidget(nameEdit.GetWidget(), row, 1);
  g->addWidget(customName.GetWidget(), row, 2);
  row = NextRow();
  g->addWidget(portraitLabel.GetWidget(), row, 0);
  auto* portraitRow = new QHBoxLayout;
  portraitRow->addWidget(portraitFrame.GetWidget());
  portraitRow->addWidget(portraitSpin.GetWidget());
  portraitRow->addStretch();
  g->addLayout(portraitRow, row, 1);
  g->addWidget(customPortrait.GetWidget(), row, 2);
  row = NextRow();
  g->addWidget(sexLabel.GetWidget(), row, 0);
  auto* sexRow = new QHBoxLayout;
  for (CButton* b : {&sexDefault, &sex0, &sex1})
    sexRow->addWidget(b->GetWidget());
  sexRow->addStretch();
  // Spans two columns, as this row has no check box in the third.
  g->addLayout(sexRow, row, 1, 1, 2);
}

// Moves the position of the checked button in the group to or from sexChoice, with -1 for none
// checked.
void TIdentifiedHeroPropsGeneralPage::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdSexDefault, sexChoice); }

// Portraits are numbered from 0, so the highest is one less than the count: 129 for format 0, 158
// for format 1, and 162 from format 2 on.
int TIdentifiedHeroPropsGeneralPage::PortraitCount() const {
  switch (copyMap->GetFormat()) {
  case 0: return 130;
  case 1: return 159;
  default: return HeroPortraitCount;
  }
}

// Reads the class from the global HeroPrototypes, while names, portraits, sex and experience come
// from the map's own prototypes. An invalid id gives -1, which matches no class.
int TIdentifiedHeroPropsGeneralPage::HeroClassOf(int heroId) const {
  return IsValidHeroId(heroId) ? HeroPrototypes[heroId].GetHeroClass() : -1;
}

// For an invalid hero the -1 makes the frame show the plain button face.
int TIdentifiedHeroPropsGeneralPage::PrototypePortrait() const {
  return IsValidHeroId(chosenHeroId) ? copyMap->GetHeroPrototype(chosenHeroId).GetPortrait() : -1;
}

std::string TIdentifiedHeroPropsGeneralPage::PrototypeName() const {
  return IsValidHeroId(chosenHeroId) ? copyMap->GetHeroPrototype(chosenHeroId).GetName() : std::string();
}

// Offers the available heroes of one class in order of id. The hero stored in the copy is added
// when it is of that class, so the user can return to it after picking another; the set drops it
// if it is listed already. An invalid class leaves the list empty.
void TIdentifiedHeroPropsGeneralPage::FillHeroList(int heroClass) {
  heroList.ResetContent();
  std::set<int> ids;
  if (IsValidHeroClass(heroClass))
    ids = copyMap->GetAvailableHeroes(heroClass);
  const int own = copyIdentified->GetHeroId();
  if (IsValidHeroId(own) && HeroClassOf(own) == heroClass)
    ids.insert(own);
  for (int id : ids)
    AddValueItem(heroList, copyMap->GetHeroPrototype(id).GetName(), id);
}

// Puts the sex of the chosen hero's prototype into the label of the default button. An invalid
// hero gets the same wording as a prototype whose sex is not 0.
void TIdentifiedHeroPropsGeneralPage::SetDefaultSexText() {
  const bool sexZero = IsValidHeroId(chosenHeroId) && copyMap->GetHeroPrototype(chosenHeroId).GetSex() == 0;
  sexDefault.SetWindowText(FormatCString(EditorText::Entry<19, 10>.c_str(),
                                         sexZero ? EditorText::Entry<19, 12>.c_str() : EditorText::Entry<19, 11>.c_str()));
}

void TIdentifiedHeroPropsGeneralPage::DrawPortrait(int portrait) {
  // The first edition keeps two portraits at the places the later ones use.
  if (copyMap->GetFormat() == 0) {
    // In a format 0 map, 128 is drawn as 146 and 129 as 156, the same mapping OnOK applies before
    // storing. Just the parameter changes here, so portraitValue keeps its number.
    if (portrait == 128)
      portrait = 146;
    else if (portrait == 129)
      portrait = 156;
  }
  portraitFrame.Show(portraits, portrait);
}

bool TIdentifiedHeroPropsGeneralPage::OnInitDialog() {
  heroLabel.SetWindowText(EditorText::Entry<19, 2>.c_str());
  nameLabel.SetWindowText(EditorText::Entry<19, 3>.c_str());
  portraitLabel.SetWindowText(EditorText::Entry<19, 5>.c_str());
  customName.SetWindowText(EditorText::Entry<19, 7>.c_str());
  customPortrait.SetWindowText(EditorText::Entry<19, 8>.c_str());
  sexLabel.SetWindowText(EditorText::Entry<19, 9>.c_str());
  sex0.SetWindowText(EditorText::Entry<19, 13>.c_str());
  sex1.SetWindowText(EditorText::Entry<19, 14>.c_str());
  // PrototypeName, PrototypePortrait and SetDefaultSexText all read chosenHeroId, so it is set
  // before anything is shown.
  chosenHeroId = copyIdentified->GetHeroId();
  customNameText = copyHero->GetName();
  portraitValue = copyHero->GetPortrait();
  const int sex = copyHero->GetSex();
  // Shifts the stored sex to a button position: -1 becomes 0, 0 becomes 1 and 1 becomes 2.
  // Anything else gives -1, which checks no button. It is set before the base call, as dialog
  // initialisation is where MFC-style exchange moves members into controls.
  sexChoice = sex >= -1 && sex <= 1 ? sex + 1 : -1;
  THeroPropsGeneralPage::OnInitDialog();

  // An invalid hero has class -1, so the list stays empty and the next line selects nothing.
  FillHeroList(HeroClassOf(chosenHeroId));
  heroList.SetCurSel(FindValueItem(heroList, chosenHeroId));

  // A blank name from the file holds OK back only once the user touches it.
  blankName = IsBlankString(customNameText);
  const bool nameOn = copyHero->IsCustom(CustomName);
  customName.SetCheck(nameOn ? BST_CHECKED : BST_UNCHECKED);
  // Setting the text raises EN_CHANGE, and OnNameChanged ignores it while the field is disabled.
  // Were the field enabled here, the prototype's name would be taken for a typed one and replace
  // customNameText.
  nameEdit.EnableWindow(false);
  // A longer stored name is shown whole rather than cut by an OK that changed nothing.
  nameEdit.LimitText(std::max(MaxNameLength, static_cast<int>(customNameText.size())));
  nameEdit.SetWindowText(nameOn ? customNameText : PrototypeName());
  nameEdit.EnableWindow(nameOn);

  const bool portraitOn = copyHero->IsCustom(CustomPortrait);
  DrawPortrait(portraitOn ? portraitValue : PrototypePortrait());
  customPortrait.SetCheck(portraitOn ? BST_CHECKED : BST_UNCHECKED);
  // The upper end is inclusive, so a format 1 map stops at 158.
  portraitSpin.SetRange32(0, PortraitCount() - 1);
  portraitSpin.EnableWindow(portraitOn);
  if (portraitOn)
    portraitSpin.SetPos32(portraitValue);

  SetDefaultSexText();
  // In a format 0 map neither explicit sex can be picked, which leaves the default as the one
  // enabled choice.
  if (copyMap->GetFormat() == 0) {
    sex0.EnableWindow(false);
    sex1.EnableWindow(false);
  }
  return true;
}

void TIdentifiedHeroPropsGeneralPage::OnPortraitDelta(const TNotifyInfo& info) {
  // UDN_DELTAPOS arrives before the spin moves, so the new position is the old one plus the step.
  // In a format 0 map a step up from 129 gives 130, which is refused, and the picture stays.
  const int next = info.position + info.delta;
  if (next < 0 || next >= PortraitCount())
    return;
  portraitValue = next;
  DrawPortrait(portraitValue);
}

void TIdentifiedHeroPropsGeneralPage::OnNameChanged() {
  // A disabled field means the text was set by code, as when the prototype's name is shown. Taking
  // it would lose the name the user typed.
  if (!nameEdit.IsWindowEnabled())
    return;
  customNameText = nameEdit.GetWindowText();
  const bool blank = IsBlankString(customNameText);
  // OK is held or released when the text turns blank or stops being blank, not at each keystroke.
  // Clearing the field calls DisableOK once, and a space typed next changes nothing, because
  // blankName is already set.
  if (blank && !blankName) {
    parentSheet->DisableOK();
    blankName = true;
  } else if (!blank && blankName) {
    parentSheet->EnableOK();
    blankName = false;
  }
}

void TIdentifiedHeroPropsGeneralPage::OnCustomName() {
  if (customName.GetCheck() == BST_CHECKED) {
    // The text goes in before the field is enabled, so OnNameChanged does not treat it as typing.
    // customNameText has kept the name from before the box was turned off.
    nameEdit.SetWindowText(customNameText);
    nameEdit.EnableWindow(true);
    nameEdit.SetFocus();
    if (blankName)
      parentSheet->DisableOK();
  } else {
    // Disabling comes first for the same reason: the prototype's name set next must not reach
    // customNameText.
    nameEdit.EnableWindow(false);
    nameEdit.SetWindowText(PrototypeName());
    // The flag stays: turning the box on again holds OK back again.
    if (blankName)
      parentSheet->EnableOK();
  }
}

void TIdentifiedHeroPropsGeneralPage::OnCustomPortrait() {
  if (customPortrait.GetCheck() == BST_CHECKED) {
    // portraitValue outlives the box being off, so ticking it again brings back the portrait last
    // picked, and the spin is set to match.
    DrawPortrait(portraitValue);
    portraitSpin.EnableWindow(true);
    portraitSpin.SetPos32(portraitValue);
  } else {
    DrawPortrait(PrototypePortrait());
    portraitSpin.EnableWindow(false);
  }
}

void TIdentifiedHeroPropsGeneralPage::OnHeroSelected() {
  const int item = heroList.GetCurSel();
  if (item < 0)
    return;
  const int id = ItemValue(heroList, item);
  // Choosing the same hero again ends here, so the sheet is not told of a change that did not
  // happen.
  if (id == chosenHeroId)
    return;
  // Refresh and the helpers it calls read this member, so it has to change first. The hero in the
  // copy keeps its old id until OnOK.
  chosenHeroId = id;
  Refresh();
}

// Updates what follows from the prototype and leaves custom values alone: with the name ticked and
// the portrait not, a new hero changes the picture but not the name. The sheet is told last, when
// this page already shows the new hero.
void TIdentifiedHeroPropsGeneralPage::Refresh() {
  ShowDefaultExperience(chosenHeroId);
  if (customName.GetCheck() != BST_CHECKED)
    nameEdit.SetWindowText(PrototypeName());
  if (customPortrait.GetCheck() != BST_CHECKED)
    DrawPortrait(PrototypePortrait());
  SetDefaultSexText();
  parentSheet->OnHeroChanged(chosenHeroId);
}

void TIdentifiedHeroPropsGeneralPage::SelectHero(int heroId) {
  // Compares with the class of the previous hero, so it has to run before chosenHeroId is
  // replaced. Without the refill, a hero of another class would not be found in the list.
  if (HeroClassOf(heroId) != HeroClassOf(chosenHeroId))
    FillHeroList(HeroClassOf(heroId));
  chosenHeroId = heroId;
  heroList.SetCurSel(FindValueItem(heroList, heroId));
  Refresh();
}

void TIdentifiedHeroPropsGeneralPage::OnOK() {
  THeroPropsGeneralPage::OnOK();
  // The id is changed through the map, by level and index, and not on the hero. An unchanged or
  // invalid choice makes no call.
  if (IsValidHeroId(chosenHeroId) && chosenHeroId != copyIdentified->GetHeroId())
    copyMap->SetHeroId(level != 0, index, chosenHeroId);
  const bool nameOn = customName.GetCheck() == BST_CHECKED;
  copyHero->SetCustom(CustomName, nameOn);
  // With the box off the stored name becomes empty, so the prototype's name on screen is not saved
  // as the hero's own.
  copyHero->SetName(nameOn ? nameEdit.GetWindowText() : std::string());
  const bool portraitOn = customPortrait.GetCheck() == BST_CHECKED;
  copyHero->SetCustom(CustomPortrait, portraitOn);
  // With the box off the stored portrait number is left as it was; the cleared flag alone says
  // that it is not custom.
  if (portraitOn) {
    int stored = portraitValue;
    if (copyMap->GetFormat() == 0)
      stored = stored == 128 ? 146 : stored == 129 ? 156 : stored;
    copyHero->SetPortrait(stored);
  }
  // No radio chosen (a sex the file should not hold) keeps the stored one.
  if (sexChoice >= 0)
    copyHero->SetSex(sexChoice - 1);
  NoteChange(copyIdentified->GetHeroId() != receivedIdentified->GetHeroId() ||
             copyHero->IsCustom(CustomName) != receivedHero->IsCustom(CustomName) ||
             copyHero->GetName() != receivedHero->GetName() ||
             copyHero->IsCustom(CustomPortrait) != receivedHero->IsCustom(CustomPortrait) ||
             copyHero->GetPortrait() != receivedHero->GetPortrait() || copyHero->GetSex() != receivedHero->GetSex());
}

// ---- TNonRandomHeroPropsGeneralPage

TNonRandomHeroPropsGeneralPage::TNonRandomHeroPropsGeneralPage(TIdentifiedHeroPropsGeneralPageParentSheet* sheet,
                                                               const TGameMap* received, TGameMap* copy, int level,
                                                               int index, bool openedFromMap)
    : TIdentifiedHeroPropsGeneralPage(TemplateId, sheet, received, copy, level, index), openedFromMap(openedFromMap) {}

void TNonRandomHeroPropsGeneralPage::CreateControls() {
  TIdentifiedHeroPropsGeneralPage::CreateControls();
  classLabel.Create(this, IdClassLabel);
  className.Create(this, IdClassName);
  ownerLabel.Create(this, IdOwnerLabel);
  owner.Create(this, IdOwner, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  // The base pages have used rows 0 to 5, so the class goes to row 6 and the owner to row 7.
  int row = NextRow();
  Grid()->addWidget(classLabel.GetWidget(), row, 0);
  Grid()->addWidget(className.GetWidget(), row, 1);
  row = NextRow();
  Grid()->addWidget(ownerLabel.GetWidget(), row, 0);
  Grid()->addWidget(owner.GetWidget(), row, 1);
}

bool TNonRandomHeroPropsGeneralPage::OnInitDialog() {
  classLabel.SetWindowText(EditorText::Entry<19, 0>.c_str());
  ownerLabel.SetWindowText(EditorText::Entry<19, 1>.c_str());
  // Set once and not refreshed: the hero list of this page holds heroes of the stored hero's class
  // alone, so a new choice cannot change the class.
  className.SetWindowText(ClassName(HeroClassOf(copyIdentified->GetHeroId())));
  TIdentifiedHeroPropsGeneralPage::OnInitDialog();
  FillOwnerList(owner, *copyMap, copyHero->GetOwner(), openedFromMap);
  return true;
}

void TNonRandomHeroPropsGeneralPage::OnOK() {
  TIdentifiedHeroPropsGeneralPage::OnOK();
  // Comes after the base OnOK, which may have given the hero a new id; both changes address the
  // hero by the same level and index.
  ApplyOwner(owner, *copyMap, level, index, *copyHero);
  NoteChange(copyHero->GetOwner() != receivedHero->GetOwner());
}

// ---- TPrisonPropsGeneralPage

TPrisonPropsGeneralPage::TPrisonPropsGeneralPage(TIdentifiedHeroPropsGeneralPageParentSheet* sheet,
                                                 const TGameMap* received, TGameMap* copy, int level, int index)
    : TIdentifiedHeroPropsGeneralPage(TemplateId, sheet, received, copy, level, index) {
  // The class list exists on this page alone, so its handler is added here to those the base
  // constructor has set up.
  MapNotify(IdClass, CBN_SELCHANGE, [this] { OnClassChanged(); });
}

void TPrisonPropsGeneralPage::CreateControls() {
  TIdentifiedHeroPropsGeneralPage::CreateControls();
  classLabel.Create(this, IdClassLabel);
  classList.Create(this, IdClass, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  const int row = NextRow();
  Grid()->addWidget(classLabel.GetWidget(), row, 0);
  Grid()->addWidget(classList.GetWidget(), row, 1);
}

bool TPrisonPropsGeneralPage::OnInitDialog() {
  classLabel.SetWindowText(EditorText::Entry<19, 0>.c_str());
  // Remembered so that OnClassChanged can tell a new class from a repeated choice. An invalid hero
  // gives -1.
  chosenClass = HeroClassOf(copyIdentified->GetHeroId());
  TIdentifiedHeroPropsGeneralPage::OnInitDialog();
  classList.ResetContent();
  // Lists the classes that still have an available hero. The prisoner's own class is listed even
  // when none is left in it, as otherwise the current class could not be shown.
  for (int c = 0; c < HeroClassCount; ++c)
    if (c == chosenClass || !copyMap->GetAvailableHeroes(c).empty())
      AddValueItem(classList, ClassName(c), c);
  classList.SetCurSel(FindValueItem(classList, chosenClass));
  return true;
}

void TPrisonPropsGeneralPage::OnClassChanged() {
  const int item = classList.GetCurSel();
  if (item < 0)
    return;
  const int heroClass = ItemValue(classList, item);
  // Picking the current class again must not replace the chosen hero with the first of the class.
  if (heroClass == chosenClass)
    return;
  chosenClass = heroClass;
  // Builds the same set as FillHeroList, so the hero picked from it is found in the refilled list.
  std::set<int> ids = copyMap->GetAvailableHeroes(heroClass);
  const int own = copyIdentified->GetHeroId();
  if (HeroClassOf(own) == heroClass)
    ids.insert(own);
  // The set is ordered, so the lowest id wins: with 18 and 21 available and the prisoner's own
  // hero 16 in the class, 16 is selected. SelectHero then refills the hero list and refreshes the
  // defaults.
  if (!ids.empty())
    SelectHero(*ids.begin());
}
