/*
 * Edits a hero placeholder, which stands either for a hero of some rating or for one specific
 * hero. The dialog works on a full copy of the map, so the lists of free players and heroes and
 * the edits share one state and Cancel needs no undo. OnInitDialog fills the lists and enables the
 * controls of the current mode, OnModeClicked swaps the two sets, and OnOK applies the choices to
 * the copy. DoModal assigns the copy to the received map only after OK with a real difference.
 */
#include "Editor/dialogs/HeroPlaceholderPropsDlg.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/Ids.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {
constexpr int MinRating = 1;
constexpr int MaxRating = 8;
} // namespace

// Level and index find the placeholder twice: in the received map for comparing and in the copy
// for editing. The map must not be null, as it is copied at once.
THeroPlaceholderPropsDlg::THeroPlaceholderPropsDlg(CWnd* parent, TGameMap* map, int level, int index)
    : TObjectEditDlg(TemplateId, parent), received(map), level(level), index(index),
      receivedPlaceholder(dynamic_cast<const THeroPlaceholder*>(static_cast<const TGameMap&>(*map).FindObject(level != 0, index))),
      copy(*map), copyPlaceholder(dynamic_cast<THeroPlaceholder*>(copy.GetMutableObject(level != 0, index))) {
  // Reached when no object is there or it is of another type; later methods use both pointers
  // without checking.
  if (!receivedPlaceholder || !copyPlaceholder)
    throw TRuntimeError();
  // Both radios share one handler, which finds the new mode by reading the radio group.
  MapCommand(IdByRating, [this] { OnModeClicked(); });
  MapCommand(IdSpecificHero, [this] { OnModeClicked(); });
  MapNotify(IdRating, EN_KILLFOCUS, [this] { OnRatingKillFocus(); });
  MapNotify(IdClass, CBN_SELCHANGE, [this] { OnClassChanged(); });
}

void THeroPlaceholderPropsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* top = new QGridLayout;
  ownerLabel.Create(this, IdOwnerLabel);
  ownerList.Create(this, IdOwner, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  top->addWidget(ownerLabel.GetWidget(), 0, 0);
  top->addWidget(ownerList.GetWidget(), 0, 1);
  top->setColumnStretch(1, 1);
  layout->addLayout(top);
  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  byRating.Create(this, IdByRating, "", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE | WS_TABSTOP);
  specificHero.Create(this, IdSpecificHero, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  ratingLabel.Create(this, IdRatingLabel);
  ratingEdit.Create(this, IdRating, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  ratingSpin.Create(this, IdRatingSpin);
  // Ties the spin control to the edit box, so its arrows step the rating shown there.
  ratingSpin.SetBuddy(&ratingEdit);
  classLabel.Create(this, IdClassLabel);
  classList.Create(this, IdClass, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  heroLabel.Create(this, IdHeroLabel);
  heroList.Create(this, IdHero, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  auto* grid = new QGridLayout(group.GroupBox());
  grid->addWidget(byRating.GetWidget(), 0, 0, 1, 3);
  grid->addWidget(ratingLabel.GetWidget(), 1, 0);
  grid->addWidget(ratingEdit.GetWidget(), 1, 1);
  grid->addWidget(ratingSpin.GetWidget(), 1, 2);
  grid->addWidget(specificHero.GetWidget(), 2, 0, 1, 3);
  grid->addWidget(classLabel.GetWidget(), 3, 0);
  grid->addWidget(classList.GetWidget(), 3, 1, 1, 2);
  grid->addWidget(heroLabel.GetWidget(), 4, 0);
  grid->addWidget(heroList.GetWidget(), 4, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  layout->addWidget(group.GetWidget());
  FinishControls(layout, *receivedPlaceholder);
}

// Mode 0 is by rating and 1 is a specific hero, following the order in which the two radios were
// created.
void THeroPlaceholderPropsDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IdByRating, mode); }

bool THeroPlaceholderPropsDlg::OnInitDialog() {
  SetModalButtonTexts(*this);
  ownerLabel.SetWindowText(EditorText::Entry<46, 0>.c_str());
  group.SetWindowText(EditorText::Entry<46, 1>.c_str());
  byRating.SetWindowText(EditorText::Entry<46, 2>.c_str());
  specificHero.SetWindowText(EditorText::Entry<46, 3>.c_str());
  ratingLabel.SetWindowText(EditorText::Entry<46, 4>.c_str());
  classLabel.SetWindowText(EditorText::Entry<46, 5>.c_str());
  heroLabel.SetWindowText(EditorText::Entry<46, 6>.c_str());
  modified = false;
  const int heroId = copyPlaceholder->GetHeroId();
  // A hero id of -1 marks a placeholder chosen by rating.
  mode = heroId != -1 ? 1 : 0;
  shownMode = mode;
  // An id outside the hero table has no class here, so it is not added to any class list.
  const int ownClass = IsValidHeroId(heroId) ? HeroPrototypes[heroId].GetHeroClass() : -1;
  for (int c = 0; c < HeroClassCount; ++c) {
    classHeroes[c] = copy.GetAvailableHeroes(c);
    // The placeholder's own hero is used already, and still its to keep.
    if (c == ownClass)
      classHeroes[c].insert(heroId);
  }
  CDialog::OnInitDialog();

  const int owner = copyPlaceholder->GetOwner();
  // One bit per player. The current owner is added because it must stay selectable: with players 0
  // and 1 free and owner 2, the mask goes from 3 to 7.
  unsigned players = copy.GetPlayersThatCanTakeHero();
  if (owner >= 0 && owner < PlayerCount)
    players |= 1u << owner;
  ownerList.ResetContent();
  for (int p = 0; p < PlayerCount; ++p)
    if (players >> p & 1)
      AddValueItem(ownerList, PlayerColorNames[p], p);
  ownerList.SetCurSel(FindValueItem(ownerList, owner));

  // One digit is enough because the highest rating is 8.
  ratingEdit.LimitText(1);
  ratingSpin.SetRange32(MinRating, MaxRating);

  classList.ResetContent();
  // Classes with no available hero are left out, so a row number is not a class number; the class
  // is read from the row's value.
  for (int c = 0; c < HeroClassCount; ++c)
    if (!classHeroes[c].empty())
      AddValueItem(classList, HeroClassInfos[c].name, c);

  if (mode == 0) {
    for (CWnd* w : std::initializer_list<CWnd*>{&classLabel, &classList, &heroLabel, &heroList})
      w->EnableWindow(false);
    // With no class to offer, the specific hero mode would have nothing to choose from.
    if (classList.GetCount() == 0)
      specificHero.EnableWindow(false);
    ratingEdit.SetWindowText(std::to_string(copyPlaceholder->GetRating()));
  } else {
    for (CWnd* w : std::initializer_list<CWnd*>{&ratingLabel, &ratingEdit, &ratingSpin})
      w->EnableWindow(false);
    classList.SetCurSel(FindValueItem(classList, ownClass));
    FillHeroes(ownClass);
    heroList.SetCurSel(FindValueItem(heroList, heroId));
  }
  return true;
}

void THeroPlaceholderPropsDlg::FillHeroes(int heroClass) {
  heroList.ResetContent();
  // A class of -1 is allowed and leaves the list empty.
  if (heroClass < 0 || heroClass >= HeroClassCount)
    return;
  for (int id : classHeroes[heroClass])
    AddValueItem(heroList, copy.GetHeroPrototype(id).GetName(), id);
}

void THeroPlaceholderPropsDlg::OnModeClicked() {
  UpdateData(true);
  // A click on the radio already chosen stops here; going on would reset the class, hero or rating
  // the user has entered.
  if (mode == shownMode || mode < 0)
    return;
  shownMode = mode;
  if (mode == 1) {
    ratingEdit.SetWindowText("");
    for (CWnd* w : std::initializer_list<CWnd*>{&ratingLabel, &ratingEdit, &ratingSpin})
      w->EnableWindow(false);
    for (CWnd* w : std::initializer_list<CWnd*>{&classLabel, &classList, &heroLabel, &heroList})
      w->EnableWindow(true);
    classList.SetCurSel(0);
    // Starts with the first class and its first hero; with no classes, -1 leaves the hero list
    // empty.
    FillHeroes(classList.GetCount() > 0 ? ItemValue(classList, 0) : -1);
    heroList.SetCurSel(0);
  } else {
    // Heroes are cleared because they depend on the class. The class rows stay, only deselected,
    // ready for a switch back.
    heroList.ResetContent();
    heroLabel.EnableWindow(false);
    heroList.EnableWindow(false);
    classList.SetCurSel(-1);
    classLabel.EnableWindow(false);
    classList.EnableWindow(false);
    for (CWnd* w : std::initializer_list<CWnd*>{&ratingLabel, &ratingEdit, &ratingSpin})
      w->EnableWindow(true);
    // The earlier rating is not remembered: returning to this mode starts at 1.
    ratingEdit.SetWindowText(std::to_string(MinRating));
  }
}

int THeroPlaceholderPropsDlg::RatingFromEdit() const {
  // Brings a typed number into 1 to 8: 9 gives 8 and 0 gives 1.
  return std::clamp(ParseCount(ratingEdit.GetWindowText()), MinRating, MaxRating);
}

void THeroPlaceholderPropsDlg::OnRatingKillFocus() {
  const int value = ParseCount(ratingEdit.GetWindowText());
  // The text is rewritten only when out of range, so a valid entry stays as typed. OnOK clamps
  // again and does not depend on the focus having left the box.
  if (value < MinRating || value > MaxRating)
    ratingEdit.SetWindowText(std::to_string(RatingFromEdit()));
}

void THeroPlaceholderPropsDlg::OnClassChanged() {
  const int item = classList.GetCurSel();
  // Cleared before the check, so heroes of the former class do not remain when no class is
  // selected.
  heroList.ResetContent();
  if (item < 0)
    return;
  FillHeroes(ItemValue(classList, item));
  heroList.SetCurSel(0);
}

void THeroPlaceholderPropsDlg::OnOK() {
  if (!UpdateData(true))
    return;
  const bool underground = level != 0;
  const int ownerItem = ownerList.GetCurSel();
  if (ownerItem >= 0) {
    const int owner = ItemValue(ownerList, ownerItem);
    // Owner and hero go through the map copy, and only when they differ from the present value.
    // The placeholder is read again afterwards through the same pointer.
    if (owner != copyPlaceholder->GetOwner())
      copy.SetPlaceholderOwner(underground, index, owner);
  }
  const int heroItem = heroList.GetCurSel();
  // If no hero is selected in this mode, neither branch runs, and the stored hero and rating stay.
  if (mode == 1 && heroItem >= 0) {
    const int hero = ItemValue(heroList, heroItem);
    if (copyPlaceholder->GetHeroId() != hero)
      copy.SetPlaceholderHeroId(underground, index, hero);
    // The rating has no use beside a specific hero, so it is set to 1.
    copyPlaceholder->SetRating(MinRating);
  } else if (mode == 0) {
    if (copyPlaceholder->GetHeroId() != -1)
      copy.ClearPlaceholderHeroId(underground, index);
    copyPlaceholder->SetRating(RatingFromEdit());
  }
  const THeroPlaceholder& a = *copyPlaceholder;
  const THeroPlaceholder& b = *receivedPlaceholder;
  const bool anyA = a.GetHeroId() == -1, anyB = b.GetHeroId() == -1;
  // The rating counts only when both sides are by rating. With the same hero on both sides, a
  // stored rating of 3 against the 1 set above is no change, and the received map keeps its 3.
  modified = modified || a.GetOwner() != b.GetOwner() || anyA != anyB || (anyA && a.GetRating() != b.GetRating()) ||
             (!anyA && !anyB && a.GetHeroId() != b.GetHeroId());
  EndDialog(IDOK);
}

int THeroPlaceholderPropsDlg::DoModal() {
  const int result = CDialog::DoModal();
  // The whole map is replaced, not just the placeholder, so whatever the setters changed elsewhere
  // in the copy is carried over too.
  if (result == IDOK && modified)
    *received = copy;
  return result;
}
