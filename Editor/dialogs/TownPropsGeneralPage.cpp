/*
 * Shows and edits a town's owner, name, alignment and held hero. Owner and hero actions change the
 * sheet's map copy as they happen, while the name and alignment wait in members and controls until
 * OK. Handlers fetch the town from the copy when they need it, and the hero texts are reloaded
 * from there after a hero is created or edited. Two pieces of state tie the handlers together:
 * blankName, which decides when the parent sheet's OK button is held, and heroChanged, which
 * remembers hero edits that the final comparison with the unedited town does not look for.
 */
#include "Editor/dialogs/TownPropsGeneralPage.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/HeroPortraits.h"
#include "Editor/dialogs/HeroPropsSheet.h"
#include "Editor/dialogs/SelectHeroClassDlg.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"
#include "model/Hero.h"
#include "model/Town.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Applies to maps of format 0; the other formats use MaxTownNameLength.
constexpr int OldFormatNameLimit = 12;

// True when the owner's player record names this very town as its main town and has the option
// flag set. The key is the underground flag plus the object index, so level 1, index 40 becomes
// {true, 40}. A town without an owner, -1, is turned away before the player array is indexed.
bool HasMainTownOption(const TGameMap& map, const TTown& town, int level, int index) {
  const int owner = town.GetOwner();
  if (owner < 0 || owner >= MapPlayerCount)
    return false;
  const TMapPlayer& player = map.GetPlayers()[owner];
  return player.mainTown == TObjectKey{level == 1, index} && player.HasFlag(TMapPlayer::MainTownOption);
}

}  // namespace

TTownPropsGeneralPage::TTownPropsGeneralPage(TParentSheet* parent, const TGameMap* source, TGameMap* copy, int level,
                                             int index)
    : TPropsPage(TemplateId, GeneralPageTitle()), parent(parent), source(source), copy(copy), level(level),
      index(index), unedited(dynamic_cast<const TTown*>(source->GetLevel(level).GetObject(index))) {
  // Taken once from the source map, so choosing another owner on this page does not change it.
  // While it is set, the Create button stays off at opening and after an owner change.
  mainTownOption = unedited && HasMainTownOption(*source, *unedited, level, index);
  MapNotify(IdName, EN_CHANGE, [this] { OnNameChanged(); });
  MapNotify(IdCustomName, BN_CLICKED, [this] { OnCustomNameClicked(); });
  MapNotify(IdOwner, CBN_SELCHANGE, [this] { OnOwnerChosen(); });
  MapNotify(IdCreate, BN_CLICKED, [this] { OnCreate(); });
  MapNotify(IdEdit, BN_CLICKED, [this] { OnEdit(); });
  MapNotify(IdRemove, BN_CLICKED, [this] { OnRemove(); });
}

TTown* TTownPropsGeneralPage::CopyTown() const {
  return dynamic_cast<TTown*>(copy->GetMutableLevel(level).GetMutableObject(index));
}

// Bit n of the mask stands for player n. With mask 5, binary 101, player 2 gives 5 >> 2 & 1 = 1
// and may take a hero, while player 1 gives 0. The range test comes first, because owner -1 would
// otherwise be a negative shift.
bool TTownPropsGeneralPage::CanTakeHero(int player) const {
  return player >= 0 && player < 8 && (copy->GetPlayersThatCanTakeHero() >> player & 1) != 0;
}

void TTownPropsGeneralPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  typeLabel.Create(this, IdTypeLabel);
  type.Create(this, IdType);
  ownerLabel.Create(this, IdOwnerLabel);
  ownerList.Create(this, IdOwner, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  nameLabel.Create(this, IdNameLabel);
  nameEdit.Create(this, IdName, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
  customName.Create(this, IdCustomName, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  grid->addWidget(typeLabel.GetWidget(), 0, 0);
  grid->addWidget(type.GetWidget(), 0, 1, 1, 2);
  grid->addWidget(ownerLabel.GetWidget(), 1, 0);
  grid->addWidget(ownerList.GetWidget(), 1, 1, 1, 2);
  grid->addWidget(nameLabel.GetWidget(), 2, 0);
  grid->addWidget(nameEdit.GetWidget(), 2, 1);
  grid->addWidget(customName.GetWidget(), 2, 2);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  heroGroup.Create(this, IdHeroGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* heroGrid = new QGridLayout(heroGroup.GetWidget());
  heroNameLabel.Create(this, IdHeroNameLabel);
  heroNameText.Create(this, IdHeroName);
  heroClassLabel.Create(this, IdHeroClassLabel);
  heroClassText.Create(this, IdHeroClass);
  createButton.Create(this, IdCreate, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  editButton.Create(this, IdEdit, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  removeButton.Create(this, IdRemove, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  heroGrid->addWidget(heroNameLabel.GetWidget(), 0, 0);
  heroGrid->addWidget(heroNameText.GetWidget(), 0, 1);
  heroGrid->addWidget(heroClassLabel.GetWidget(), 1, 0);
  heroGrid->addWidget(heroClassText.GetWidget(), 1, 1);
  auto* buttons = new QHBoxLayout;
  for (CButton* b : {&createButton, &editButton, &removeButton})
    buttons->addWidget(b->GetWidget());
  heroGrid->addLayout(buttons, 2, 0, 1, 2);
  heroGrid->setColumnStretch(1, 1);
  layout->addWidget(heroGroup.GetWidget());

  // The alignment row is created for every town; OnInitDialog hides it unless the town is a random
  // one.
  auto* alignmentRow = new QHBoxLayout;
  alignmentLabel.Create(this, IdAlignmentLabel);
  alignmentList.Create(this, IdAlignment, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  alignmentRow->addWidget(alignmentLabel.GetWidget());
  alignmentRow->addWidget(alignmentList.GetWidget(), 1);
  layout->addLayout(alignmentRow);
  layout->addStretch();
}

// Rebuilds both texts from the copy and leaves them empty when no hero stands in the town. It
// touches no control, so ShowHeroTexts or a direct SetWindowText has to follow.
void TTownPropsGeneralPage::LoadHeroTexts() {
  heroName.clear();
  heroClass.clear();
  const THero* hero = CopyTown()->GetHeldHero();
  if (!hero)
    return;
  // This local hides the check box member of the same name; here it concerns the hero's name, not
  // the town's.
  const bool customName = hero->IsCustom(CustomName);
  if (const auto* specific = dynamic_cast<const TNonRandomHero*>(hero)) {
    const int id = specific->GetHeroId();
    // An id outside the hero table gives an empty class, and an empty name too unless the hero
    // carries a custom one. The check keeps both table lookups in range.
    const bool known = id >= 0 && id < HeroCount;
    const int heroClassIndex = known ? HeroPrototypes[id].GetHeroClass() : -1;
    if (heroClassIndex >= 0 && heroClassIndex < HeroClassInfoCount)
      heroClass = HeroClassInfos[heroClassIndex].name;
    heroName = customName ? hero->GetName() : known ? copy->GetHeroPrototype(id).GetName() : std::string();
  } else {
    heroClass = EditorText::Shared<9>.c_str();
    heroName = customName ? hero->GetName() : std::string(EditorText::Shared<10>.c_str());
  }
}

void TTownPropsGeneralPage::ShowHeroTexts() {
  heroNameText.SetWindowText(heroName);
  heroClassText.SetWindowText(heroClass);
}

// Changing the edit's text raises EN_CHANGE, and OnNameChanged returns at once while showingName
// is set. Text set by the page should therefore go through here, or it could end up in keptName.
void TTownPropsGeneralPage::ShowName(const std::string& text) {
  // The program's own text in the edit is not the user's name.
  showingName = true;
  nameEdit.SetWindowText(text);
  showingName = false;
}

bool TTownPropsGeneralPage::OnInitDialog() {
  typeLabel.SetWindowText(EditorText::Entry<39, 0>.c_str());
  ownerLabel.SetWindowText(EditorText::Entry<39, 1>.c_str());
  nameLabel.SetWindowText(EditorText::Entry<39, 2>.c_str());
  customName.SetWindowText(EditorText::Entry<39, 3>.c_str());
  heroGroup.SetWindowText(EditorText::Entry<39, 4>.c_str());
  heroNameLabel.SetWindowText(EditorText::Entry<39, 5>.c_str());
  heroClassLabel.SetWindowText(EditorText::Entry<39, 6>.c_str());
  createButton.SetWindowText(EditorText::Entry<39, 7>.c_str());
  editButton.SetWindowText(EditorText::Entry<39, 8>.c_str());
  removeButton.SetWindowText(EditorText::Entry<39, 9>.c_str());
  alignmentLabel.SetWindowText(EditorText::Entry<39, 10>.c_str());

  ClearModified();
  heroChanged = false;
  const TTown* town = CopyTown();
  const int townType = town->GetTownType();
  type.SetWindowText(TownTypeTraitsTable()[townType].name);
  const bool custom = town->HasFlag(TownCustomName);
  // Holds the town's name whether or not the custom box is checked, so the edit can show a
  // placeholder text without losing it.
  keptName = town->GetName();
  LoadHeroTexts();
  CPropertyPage::OnInitDialog();
  customName.SetCheck(custom ? BST_CHECKED : BST_UNCHECKED);
  // A longer stored name is shown whole rather than cut by an OK that changed nothing.
  const int nameLimit = copy->GetFormat() == 0 ? OldFormatNameLimit : static_cast<int>(MaxTownNameLength);
  // With format 0 and a stored name of 15 characters the limit is max(12, 15) = 15; a stored name
  // of 5 leaves it at 12.
  nameEdit.LimitText(std::max(nameLimit, static_cast<int>(keptName.size())));
  ShowName(custom ? keptName : std::string(EditorText::Shared<10>.c_str()));
  ShowHeroTexts();

  ownerList.ResetContent();
  // Each entry carries its player number, with -1 for no owner, so the list is searched by value:
  // player 0 is the second entry, not the first.
  AddValueItem(ownerList, EditorText::Shared<8>.c_str(), -1);
  for (int p = 0; p < PlayerCount; ++p)
    AddValueItem(ownerList, PlayerColorNames[p], p);
  ownerList.SetCurSel(FindValueItem(ownerList, town->GetOwner()));

  nameEdit.EnableWindow(custom);
  // From here on OK is held exactly while the custom box is checked and keptName is blank.
  // blankName is also kept up to date for an unchecked box, because OnCustomNameClicked relies on
  // it.
  blankName = IsBlankString(keptName);
  if (custom && blankName)
    parent->DisableOK();

  const bool hasHero = town->GetHeldHero() != nullptr;
  // Creating needs an owner who can still take a hero, an empty place in the town and no main town
  // option.
  createButton.EnableWindow(!mainTownOption && !hasHero && town->GetOwner() != -1 && CanTakeHero(town->GetOwner()));
  editButton.EnableWindow(hasHero);
  removeButton.EnableWindow(hasHero);

  if (townType == RandomTownType) {
    alignmentList.ResetContent();
    AddValueItem(alignmentList, EditorText::Entry<39, 12>.c_str(), -1);
    for (int p = 0; p < PlayerCount; ++p)
      AddValueItem(alignmentList, FormatCString(EditorText::Entry<39, 11>.c_str(), PlayerColorNames[p].c_str()), p);
    alignmentList.SetCurSel(FindValueItem(alignmentList, town->GetAlignment()));
    // Maps below format 2 show the alignment of a random town but do not let it be changed.
    const bool canChoose = copy->GetFormat() >= 2;
    alignmentLabel.EnableWindow(canChoose);
    alignmentList.EnableWindow(canChoose);
  } else {
    alignmentLabel.ShowWindow(SW_HIDE);
    alignmentList.ShowWindow(SW_HIDE);
  }
  return true;
}

// Calls the parent only when the name turns blank or stops being blank. Going from "A" to ""
// disables OK once, and adding a space after that changes nothing.
void TTownPropsGeneralPage::OnNameChanged() {
  if (showingName || !customName.GetCheck())
    return;
  keptName = nameEdit.GetWindowText();
  const bool blank = IsBlankString(keptName);
  if (blank && !blankName) {
    blankName = true;
    parent->DisableOK();
  } else if (!blank && blankName) {
    blankName = false;
    parent->EnableOK();
  }
}

// Checking the box brings back keptName as it was before the box was cleared. A blank name holds
// OK only while the box is checked, so clearing the box releases it and checking it again holds
// it.
void TTownPropsGeneralPage::OnCustomNameClicked() {
  if (customName.GetCheck()) {
    nameEdit.EnableWindow(true);
    ShowName(keptName);
    if (blankName)
      parent->DisableOK();
    nameEdit.SetFocus();
  } else {
    if (blankName)
      parent->EnableOK();
    ShowName(EditorText::Shared<10>.c_str());
    nameEdit.EnableWindow(false);
  }
}

// Moves the town to the chosen owner in the copy at once. If a hero stands in the town and the new
// owner is nobody or cannot take one, the user must first agree to lose the hero.
void TTownPropsGeneralPage::OnOwnerChosen() {
  const int sel = ownerList.GetCurSel();
  if (sel < 0)
    return;
  const int owner = ItemValue(ownerList, sel);
  TTown* town = CopyTown();
  const int old = town->GetOwner();
  if (owner == old)
    return;
  // Asked before the hero is removed and the owner is set, so the answer describes the copy as it
  // was when the choice was made.
  const bool canTake = CanTakeHero(owner);
  if (town->GetHeldHero()) {
    const char* reason = owner == -1 ? EditorText::Shared<85>.c_str() : !canTake ? EditorText::Shared<86>.c_str() : nullptr;
    if (reason) {
      const std::string caption = EditorText::Shared<84>.c_str();
      if (AfxMessageBox(FormatCString(EditorText::Shared<87>.c_str(), reason), MB_YESNO | MB_ICONQUESTION, this,
                        &caption) != IDYES) {
        // The user refused and the copy is still untouched, so only the list has to go back to the
        // old owner.
        ownerList.SetCurSel(FindValueItem(ownerList, old));
        return;
      }
      // OnRemove turns the Create button on; the last branch below turns it off again, since this
      // path is reached only for an owner of -1 or one who cannot take a hero.
      OnRemove();
    }
  }
  copy->SetTownOwner(owner, Underground(), index);
  // Fetched again instead of carrying the earlier pointer across calls that change the copy.
  town = CopyTown();
  if (owner != -1 && canTake) {
    // A hero who stays in the town while it changes hands counts as a hero change, even if the old
    // owner is chosen again later.
    if (town->GetHeldHero())
      heroChanged = true;
    else if (!mainTownOption)
      createButton.EnableWindow(true);
  } else {
    createButton.EnableWindow(false);
  }
}

// Offers the hero classes the copy can still create for this owner, then puts the new hero in the
// town. Cancelling the picker or having no class available leaves the copy as it was.
void TTownPropsGeneralPage::OnCreate() {
  const int owner = CopyTown()->GetOwner();
  THeroClassEntries available;
  for (int k = 0; k < HeroClassInfoCount; ++k) {
    const TObjectType* heroType = HeroClassInfos[k].objectType;
    // A class record without an object type is never offered, so the dereference after the picker
    // is safe for any entry that passes the available check.
    available[k] = heroType && copy->CanCreateObject(*heroType, owner);
  }
  if (available.none()) {
    MessageBeep(MB_OK);
    AfxMessageBox(EditorText::Shared<88>.c_str(), MB_OK, this);
    return;
  }
  TSelectHeroClassDlg picker(this, available, copy->GetFormat());
  if (picker.DoModal() != IDOK)
    return;
  const int chosen = picker.chosenEntry;
  if (chosen < 0 || chosen >= HeroClassInfoCount || !available[chosen])
    return;
  TGameMap::TObjectPtr object = copy->CreateObject(*HeroClassInfos[chosen].objectType, owner);
  if (!object)
    throw TAllocationFailure();
  // Only a hero can stand in the town; a class record of another kind adds nothing.
  auto* hero = dynamic_cast<THero*>(object.get());
  if (!hero)
    return;
  // Ownership passes from object to the unique_ptr below. Until this line an early return still
  // destroys the new object; without the release both pointers would own it.
  object.release();
  heroChanged = true;
  copy->PutHeroInTown(std::unique_ptr<THero>(hero), Underground(), index);
  LoadHeroTexts();
  ShowHeroTexts();
  createButton.EnableWindow(false);
  editButton.EnableWindow(true);
  removeButton.EnableWindow(true);
}

// Opens the sheet that fits the kind of hero, working on this sheet's copy. The hero pointer only
// serves to choose the sheet; afterwards the texts are read anew through CopyTown.
void TTownPropsGeneralPage::OnEdit() {
  const THero* hero = CopyTown()->GetHeldHero();
  if (!hero)
    return;
  bool changed = false;
  // A sheet the game data cannot build (a portrait missing) is refused here, with
  // the town sheet still open, rather than ending the editor from inside its loop.
  try {
    if (dynamic_cast<const TNonRandomHero*>(hero)) {
      TNonRandomHeroPropsSheet sheet(this, copy, level, index, false);
      sheet.DoModal();
      changed = sheet.IsModified();
    } else {
      TRandomHeroPropsSheet sheet(this, copy, level, index, false);
      sheet.DoModal();
      changed = sheet.IsModified();
    }
  } catch (const TRuntimeError& failure) {
    ReportUnbuiltEditor(failure);
    return;
  }
  // Only ever sets the flag, so an editor closed without changes does not wipe out an earlier hero
  // change.
  if (changed)
    heroChanged = true;
  LoadHeroTexts();
  heroNameText.SetWindowText(heroName);
}

// Serves both the Remove button and an owner change that costs the town its hero. heroChanged
// stays set even if a hero is created again afterwards.
void TTownPropsGeneralPage::OnRemove() {
  heroChanged = true;
  copy->RemoveHeroFromTown(Underground(), index);
  heroName.clear();
  heroClass.clear();
  ShowHeroTexts();
  createButton.EnableWindow(true);
  editButton.EnableWindow(false);
  removeButton.EnableWindow(false);
}

// Owner and hero are already in the copy, so only the name, its flag and the alignment are written
// here. The name is stored even with the custom box clear. An owner changed and changed back
// counts as no change unless heroChanged was set on the way.
void TTownPropsGeneralPage::OnOK() {
  TTown* town = CopyTown();
  town->SetFlag(TownCustomName, customName.GetCheck() != 0);
  town->SetName(keptName);
  if (town->GetTownType() == RandomTownType) {
    const int sel = alignmentList.GetCurSel();
    // With nothing selected, the stored alignment is kept.
    if (sel >= 0)
      town->SetAlignment(ItemValue(alignmentList, sel));
  }
  NoteChange(heroChanged || town->GetOwner() != unedited->GetOwner() ||
             town->HasFlag(TownCustomName) != unedited->HasFlag(TownCustomName) ||
             town->GetName() != unedited->GetName() || town->GetAlignment() != unedited->GetAlignment());
}
