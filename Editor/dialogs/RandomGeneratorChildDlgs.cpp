/*
 * Edits a random dwelling's owner, level range and alignment in three panels. OnInitDialog fills
 * the controls from the edited object, change handlers keep them consistent while the user works,
 * and OnOK writes the result to the edited object and raises modified if it differs from the
 * unedited one. The owner and level panels hold direct pointers to their objects; the alignment
 * panel finds its object in a map by level and index, because town links are made and undone
 * through the map. OnInitDialog must run before OnOK, which reads the controls it filled.
 */
#include "Editor/dialogs/RandomGeneratorChildDlgs.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/Town.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Object class that makes an object a link candidate; the alignment panel's constructor skips
// other classes.
constexpr int RandomTownClass = 77;
}

// ---- owner

TRandomGeneratorOwnerDlg::TRandomGeneratorOwnerDlg(const TFlaggableObject* unedited, TFlaggableObject* edited)
    : CDialog(TemplateId, nullptr), unedited(unedited), edited(edited) {}

void TRandomGeneratorOwnerDlg::CreateControls() {
  auto* layout = new QHBoxLayout(GetWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  label.Create(this, IdLabel);
  ownerList.Create(this, IdOwner, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  layout->addWidget(label.GetWidget());
  layout->addWidget(ownerList.GetWidget(), 1);
}

bool TRandomGeneratorOwnerDlg::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<50, 0>.c_str());
  modified = false;
  CDialog::OnInitDialog();
  ownerList.ResetContent();
  // The extra value -1 comes first, so list position 0 is -1 and position 1 is player 0. The code
  // selects and reads by value, not by position.
  AddValueItem(ownerList, EditorText::Shared<8>.c_str(), -1);
  for (int p = 0; p < PlayerCount; ++p)
    AddValueItem(ownerList, PlayerLabels[p], p);
  SelectItemOfValue(ownerList, edited->GetOwner());
  return true;
}

// Compares after writing, so picking the original owner again counts as no change. A modified flag
// that is already set stays set until OnInitDialog clears it.
void TRandomGeneratorOwnerDlg::OnOK() {
  edited->SetOwner(SelectedValue(ownerList, edited->GetOwner()));
  modified = modified || edited->GetOwner() != unedited->GetOwner();
}

// ---- levels

TRandomGeneratorLevelDlg::TRandomGeneratorLevelDlg(const TAbstractRandomlyLeveledGenerator* unedited,
                                                   TAbstractRandomlyLeveledGenerator* edited)
    : CDialog(TemplateId, nullptr), unedited(unedited), edited(edited) {
  MapNotify(IdMin, EN_CHANGE, [this] { OnMinChanged(); });
  MapNotify(IdMax, EN_CHANGE, [this] { OnMaxChanged(); });
}

void TRandomGeneratorLevelDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* grid = new QGridLayout(group.GetWidget());
  minLabel.Create(this, IdMinLabel);
  minEdit.Create(this, IdMin, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  minSpin.Create(this, IdMinSpin);
  minSpin.SetBuddy(&minEdit);
  maxLabel.Create(this, IdMaxLabel);
  maxEdit.Create(this, IdMax, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
  maxSpin.Create(this, IdMaxSpin);
  maxSpin.SetBuddy(&maxEdit);
  grid->addWidget(minLabel.GetWidget(), 0, 0);
  grid->addWidget(minEdit.GetWidget(), 0, 1);
  grid->addWidget(minSpin.GetWidget(), 0, 2);
  grid->addWidget(maxLabel.GetWidget(), 1, 0);
  grid->addWidget(maxEdit.GetWidget(), 1, 1);
  grid->addWidget(maxSpin.GetWidget(), 1, 2);
  layout->addWidget(group.GetWidget());
}

// A shown "3" gives level 2. A field that parses to 0 gives -1, which lies below the lowest level
// and is left to the callers to correct.
int TRandomGeneratorLevelDlg::Shown(const CEdit& edit) const { return ParseCount(edit.GetWindowText()) - 1; }

// Level 2 is written as "3". The correcting flag is up during the write because setting the text
// can raise EN_CHANGE, and the handlers would then run in the middle of a correction.
void TRandomGeneratorLevelDlg::Show(CEdit& edit, int level) {
  correcting = true;
  edit.SetWindowText(std::to_string(level + 1));
  correcting = false;
}

bool TRandomGeneratorLevelDlg::OnInitDialog() {
  group.SetWindowText(EditorText::Entry<50, 1>.c_str());
  minLabel.SetWindowText(EditorText::Entry<50, 2>.c_str());
  maxLabel.SetWindowText(EditorText::Entry<50, 3>.c_str());
  modified = false;
  CDialog::OnInitDialog();
  const int minimum = edited->GetMinimumLevel(), maximum = edited->GetMaximumLevel();
  minEdit.LimitText(1);
  maxEdit.LimitText(1);
  // The guard in Show matters here: if OnMinChanged ran while the maximum field was still empty, a
  // minimum of 2 would be pulled down to the empty field's -1.
  Show(minEdit, minimum);
  Show(maxEdit, maximum);
  // Each spin stops at the other field's value, in shown numbers: levels 2 to 4 give the minimum
  // spin 1 to 5 and the maximum spin 3 to 7.
  minSpin.SetRange32(1, maximum + 1);
  maxSpin.SetRange32(minimum + 1, TopLevel + 1);
  return true;
}

// Corrects the minimum on each edit and then moves the lower stop of maxSpin. With a maximum shown
// as 5, typing 7 reads as level 6, is cut to 4 and shows as 5.
void TRandomGeneratorLevelDlg::OnMinChanged() {
  if (correcting)
    return;
  int minimum = Shown(minEdit);
  const int maximum = Shown(maxEdit);
  const int typed = minimum;
  if (minimum < 0)
    minimum = 0;
  else if (minimum > maximum)
    minimum = maximum;
  // The field is rewritten only when the value was corrected, so valid text is left alone as it is
  // typed.
  if (minimum != typed)
    Show(minEdit, minimum);
  maxSpin.SetRange32(minimum + 1, TopLevel + 1);
}

// Mirrors OnMinChanged for the upper end. Typing 9 reads as level 8, is cut to 6 and shows as 7;
// typing 1 while the minimum shows 3 puts 3 back.
void TRandomGeneratorLevelDlg::OnMaxChanged() {
  if (correcting)
    return;
  const int minimum = Shown(minEdit);
  int maximum = Shown(maxEdit);
  const int typed = maximum;
  if (maximum < minimum)
    maximum = minimum;
  else if (maximum > TopLevel)
    maximum = TopLevel;
  if (maximum != typed)
    Show(maxEdit, maximum);
  minSpin.SetRange32(1, maximum + 1);
}

// The minimum is settled first because it is the lower bound of the second clamp. That keeps the
// stored range from being inverted, and an empty minimum is stored as level 0.
void TRandomGeneratorLevelDlg::OnOK() {
  const int minimum = std::clamp(Shown(minEdit), 0, TopLevel);
  const int maximum = std::clamp(Shown(maxEdit), minimum, TopLevel);
  edited->SetMinimumLevel(minimum);
  edited->SetMaximumLevel(maximum);
  modified = modified || minimum != unedited->GetMinimumLevel() || maximum != unedited->GetMaximumLevel();
}

// ---- alignment

TRandomGeneratorAlignmentDlg::TRandomGeneratorAlignmentDlg(const TGameMap* source, TGameMap* copy, int level,
                                                           int index)
    : CDialog(TemplateId, nullptr), source(source), copy(copy), level(level), index(index) {
  // Moves from an object's map position to its entrance by subtracting the entrance column and row
  // of its type. Returns false for an empty slot or an object without a position.
  auto entrance = [copy](const TObjectKey& key, int& x, int& y) {
    const TGameObject* object = copy->GetLevel(key.underground ? 1 : 0).GetObject(key.index);
    if (!object || !copy->GetObjectPosition(key.underground, key.index, x, y))
      return false;
    x -= object->GetObjectType().GetEntranceColumn();
    y -= object->GetObjectType().GetEntranceRow();
    return true;
  };
  int gx = 0, gy = 0;
  // The dwelling's own entrance is the point from which the town distances are measured.
  entrance(TObjectKey{level == 1, index}, gx, gy);
  struct TCandidate {
    TObjectKey key;
    bool otherLevel;
    long distance;
  };
  std::vector<TCandidate> found;
  for (int l = 0; l < (copy->HasUnderground() ? 2 : 1); ++l) {
    const TMapLevel& mapLevel = copy->GetLevel(l);
    // Follows the level's chain of objects; an index of 0 or one past the slot count ends the
    // walk.
    for (int i = mapLevel.GetFirstObject(); i > 0 && i < mapLevel.GetSlotCount(); i = mapLevel.GetNextObject(i)) {
      const TGameObject* object = mapLevel.GetObject(i);
      int x = 0, y = 0;
      if (!object || object->GetObjectClass() != RandomTownClass || !entrance(TObjectKey{l == 1, i}, x, y))
        continue;
      // The distance is rounded to whole tiles and ignores a difference in level: offsets 3 and 4
      // give 5, offsets 1 and 1 give 1.
      const double dx = x - gx, dy = y - gy;
      found.push_back({TObjectKey{l == 1, i}, l != level, std::lround(std::sqrt(dx * dx + dy * dy))});
    }
  }
  // Towns on the dwelling's level come first, then the nearer ones: 40 tiles away on the same
  // level beats 2 tiles away on the other. The stable sort keeps equal distances in the order of
  // the walk.
  std::stable_sort(found.begin(), found.end(), [](const TCandidate& a, const TCandidate& b) {
    return a.otherLevel != b.otherLevel ? !a.otherLevel : a.distance < b.distance;
  });
  for (const TCandidate& c : found)
    candidates.push_back(c.key);
  MapNotify(IdFromBoxes, BN_CLICKED, [this] { OnRadioClicked(); });
  MapNotify(IdSameAsTown, BN_CLICKED, [this] { OnRadioClicked(); });
  for (int t = 0; t < AlignmentCount; ++t)
    MapNotify(BoxId(t), BN_CLICKED, [this, t] { OnBoxClicked(t); });
}

// Callers use the result unchecked, so level and index must name a randomly aligned generator in
// the copy.
TAbstractRandomlyAlignedGenerator* TRandomGeneratorAlignmentDlg::Edited() const {
  return dynamic_cast<TAbstractRandomlyAlignedGenerator*>(copy->GetMutableLevel(level).GetMutableObject(index));
}

// Uses the same level and index in the source map, so the dwelling must occupy the same slot in
// both maps.
const TAbstractRandomlyAlignedGenerator* TRandomGeneratorAlignmentDlg::Unedited() const {
  return dynamic_cast<const TAbstractRandomlyAlignedGenerator*>(source->GetLevel(level).GetObject(index));
}

void TRandomGeneratorAlignmentDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  group.Create(this, IdGroup, "", BS_GROUPBOX | WS_VISIBLE);
  auto* grid = new QGridLayout(group.GetWidget());
  fromBoxes.Create(this, IdFromBoxes, "", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
  sameAsTown.Create(this, IdSameAsTown, "", BS_AUTORADIOBUTTON | WS_VISIBLE);
  grid->addWidget(fromBoxes.GetWidget(), 0, 0, 1, 3);
  for (int t = 0; t < AlignmentCount; ++t) {
    // Only box 0 starts a new group, which ends the group of the two radio buttons created before
    // it.
    boxes[t].Create(this, BoxId(t), "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP | (t == 0 ? WS_GROUP : 0));
    // Three boxes to a row below the first radio button: town type 7 goes to row 3, column 1,
    // which leaves row 4 for the second button.
    grid->addWidget(boxes[t].GetWidget(), 1 + t / 3, t % 3);
  }
  grid->addWidget(sameAsTown.GetWidget(), 4, 0, 1, 3);
  towns.Create(this, IdTowns, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  grid->addWidget(towns.GetWidget(), 5, 0, 1, 3);
  layout->addWidget(group.GetWidget());
}

bool TRandomGeneratorAlignmentDlg::OnInitDialog() {
  static const TTextRef boxTexts[AlignmentCount] = {
    EditorText::Entry<50, 7>,  EditorText::Entry<50, 8>,  EditorText::Entry<50, 9>,
    EditorText::Entry<50, 10>, EditorText::Entry<50, 11>, EditorText::Entry<50, 12>,
    EditorText::Entry<50, 13>, EditorText::Entry<50, 14>, EditorText::Entry<50, 15>};
  group.SetWindowText(EditorText::Entry<50, 4>.c_str());
  fromBoxes.SetWindowText(EditorText::Entry<50, 5>.c_str());
  sameAsTown.SetWindowText(EditorText::Entry<50, 6>.c_str());
  for (int t = 0; t < AlignmentCount; ++t)
    boxes[t].SetWindowText(boxTexts[t].c_str());
  modified = false;
  const TAbstractRandomlyAlignedGenerator* generator = Edited();
  // A linked town identifier of 0 means that the dwelling has no link.
  linked = generator->GetLinkedTown() != 0;
  alignments = generator->GetAllowedAlignments();
  CDialog::OnInitDialog();
  fromBoxes.SetCheck(linked ? BST_UNCHECKED : BST_CHECKED);
  sameAsTown.SetCheck(linked ? BST_CHECKED : BST_UNCHECKED);
  for (int t = 0; t < AlignmentCount; ++t)
    boxes[t].SetCheck(alignments[t] ? BST_CHECKED : BST_UNCHECKED);
  towns.ResetContent();
  const std::string& randomTownName = TownTypeTraitsTable()[RandomTownType].name;
  int selected = -1;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    const TObjectKey& key = candidates[c];
    int x = 0, y = 0;
    copy->GetObjectPosition(key.underground, key.index, x, y);
    const TGameObject* town = copy->GetLevel(key.underground ? 1 : 0).GetObject(key.index);
    // The list shows the entrance tile, the same point the constructor measured to.
    x -= town->GetObjectType().GetEntranceColumn();
    y -= town->GetObjectType().GetEntranceRow();
    const int item = towns.AddString(FormatCString(EditorText::Shared<77>.c_str(), randomTownName.c_str(), x, y,
                                                   key.underground ? 1 : 0));
    // Each item carries its index in candidates, so OnOK gets back to the town's key without
    // relying on list positions.
    towns.SetItemData(item, c);
    if (const auto* linkable = dynamic_cast<const TLinkableObject*>(town);
        linked && linkable && linkable->GetIdentifier() == generator->GetLinkedTown())
      selected = item;
  }
  if (linked) {
    for (CButton& box : boxes)
      box.EnableWindow(false);
    // If no candidate has the linked identifier, selected is still -1 and nothing is highlighted;
    // OnOK then leaves the existing link as it is.
    towns.SetCurSel(selected);
  } else {
    towns.EnableWindow(false);
    // Without a candidate the link option cannot be chosen, so OnRadioClicked can count on a first
    // item when it turns linking on.
    if (candidates.empty())
      sameAsTown.EnableWindow(false);
  }
  return true;
}

void TRandomGeneratorAlignmentDlg::OnRadioClicked() {
  const bool now = sameAsTown.GetCheck() != 0;
  // A click on the button already chosen must do nothing, or it would reset the selected town to
  // the first one.
  if (now == linked)
    return;
  linked = now;
  if (linked) {
    // Linking ticks all boxes and locks them. The alignment set is updated together with the
    // boxes, and the ticks remain if the user switches back.
    for (int t = 0; t < AlignmentCount; ++t) {
      if (!boxes[t].GetCheck()) {
        boxes[t].SetCheck(BST_CHECKED);
        alignments.set(t);
      }
      boxes[t].EnableWindow(false);
    }
    towns.EnableWindow(true);
    towns.SetCurSel(0);
  } else {
    towns.SetCurSel(-1);
    towns.EnableWindow(false);
    for (CButton& box : boxes)
      box.EnableWindow(true);
  }
}

// Keeps at least one alignment allowed. Clearing the last ticked box ticks the next town type,
// wrapping at the end: clearing 3 ticks 4, and clearing 8 ticks 0.
void TRandomGeneratorAlignmentDlg::OnBoxClicked(int townType) {
  alignments[townType] = boxes[townType].GetCheck() != 0;
  if (alignments.none()) {
    const int next = (townType + 1) % AlignmentCount;
    boxes[next].SetCheck(BST_CHECKED);
    alignments.set(next);
  }
}

void TRandomGeneratorAlignmentDlg::OnOK() {
  const TObjectKey self{level == 1, index};
  const std::uint32_t had = Edited()->GetLinkedTown();
  if (linked) {
    const int item = towns.GetCurSel();
    // No selection maps to an index past the end, which the next test rejects, so the link is not
    // touched.
    const std::size_t c = item >= 0 ? towns.GetItemData(item) : candidates.size();
    if (c < candidates.size()) {
      const TObjectKey& town = candidates[c];
      if (had == 0) {
        // An existing link to another town is undone before the new one is made; choosing the town
        // already linked changes nothing.
        copy->LinkGeneratorToTown(self, town);
      } else if (!(copy->FindObjectByIdentifier(had) == town)) {
        copy->UnlinkGenerator(self);
        copy->LinkGeneratorToTown(self, town);
      }
    }
  } else if (had != 0) {
    copy->UnlinkGenerator(self);
  }
  // Fetched after the link calls, so the set goes to the object as it now stands in the copy.
  TAbstractRandomlyAlignedGenerator* generator = Edited();
  generator->SetAllowedAlignments(alignments);
  const TAbstractRandomlyAlignedGenerator* unedited = Unedited();
  modified = modified || generator->GetLinkedTown() != unedited->GetLinkedTown() ||
             generator->GetAllowedAlignments() != unedited->GetAllowedAlignments();
}
