/*
 * Edits which buildings of a town are built and which are forbidden. `states` holds one byte per
 * building: ShowStates turns the bytes into flags on the tree items, the handlers for single
 * buildings change those flags, and ReadTree turns them back into bytes. With custom buildings
 * off, the tree is stripped and disabled and the fort box edits `states` directly. OnOK stores the
 * result in the town of the copied map and compares it with the source map to report a change.
 */
#include "Editor/dialogs/TownPropsBuildingsPage.h"

#include "Editor/dialogs/BuildingTree.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The two bits this page edits; other bits of a state byte are carried through unchanged.
constexpr std::uint8_t BuiltAndDisabled = BuildingBuilt | BuildingDisabled;

// Compares the edited bits alone, so a difference in any other bit is not a change.
bool StatesEqual(const TTownBuildingStates& a, const TTownBuildingStates& b) {
  for (int i = 0; i < TownBuildingCount; ++i)
    if ((a[i] & BuiltAndDisabled) != (b[i] & BuiltAndDisabled))
      return false;
  return true;
}

// Null when the object at that index is not a town.
const TTown* FindTown(const TGameMap& map, int level, int index) {
  return dynamic_cast<const TTown*>(map.GetLevel(level).GetObject(index));
}

}  // namespace

// `copy` receives the edits and `source` is the baseline. `unedited` points into the source map,
// which therefore has to outlive the page.
TTownPropsBuildingsPage::TTownPropsBuildingsPage(const TGameMap* source, TGameMap* copy, int level, int index)
    : TPropsPage(TemplateId, EditorText::Shared<161>.c_str()), source(source), copy(copy), level(level), index(index),
      unedited(FindTown(*source, level, index)) {
  MapNotify(IdCustom, BN_CLICKED, [this] { OnCustomClicked(); });
  MapNotify(IdFort, BN_CLICKED, [this] { OnFortClicked(); });
  MapNotify(IdBuilt, BN_CLICKED, [this] { OnBuiltClicked(); });
  MapNotify(IdAllowed, BN_CLICKED, [this] { OnAllowedClicked(); });
  MapNotify(IdBuildAll, BN_CLICKED, [this] { OnBuildAll(); });
  MapNotify(IdClearAll, BN_CLICKED, [this] { OnClearAll(); });
  MapNotify(IdTree, TVN_SELCHANGED, [this] { ShowSelection(); });
}

// Level and index must name a town in the copy, since callers use the result without a test.
TTown* TTownPropsBuildingsPage::CopyTown() const {
  return dynamic_cast<TTown*>(copy->GetMutableLevel(level).GetMutableObject(index));
}

void TTownPropsBuildingsPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* top = new QHBoxLayout;
  customBox.Create(this, IdCustom, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  fortBox.Create(this, IdFort, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  top->addWidget(customBox.GetWidget());
  top->addWidget(fortBox.GetWidget());
  top->addStretch();
  layout->addLayout(top);
  auto* line = new QFrame(GetWidget());
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  treeLabel.Create(this, IdTreeLabel);
  layout->addWidget(treeLabel.GetWidget());
  auto* middle = new QHBoxLayout;
  tree.Create(this, IdTree, WS_VISIBLE | WS_TABSTOP);
  middle->addWidget(tree.GetWidget(), 1);
  auto* side = new QVBoxLayout;
  allowedBox.Create(this, IdAllowed, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  builtBox.Create(this, IdBuilt, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  buildAllButton.Create(this, IdBuildAll, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  clearAllButton.Create(this, IdClearAll, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  for (CButton* b : {&allowedBox, &builtBox, &buildAllButton, &clearAllButton})
    side->addWidget(b->GetWidget());
  side->addStretch();
  middle->addLayout(side);
  layout->addLayout(middle, 1);
  description.Create(this, IdDescription);
  description.Label()->setWordWrap(true);
  layout->addWidget(description.GetWidget());
}

bool TTownPropsBuildingsPage::OnInitDialog() {
  customBox.SetWindowText(EditorText::Shared<187>.c_str());
  fortBox.SetWindowText(EditorText::Entry<41, 0>.c_str());
  treeLabel.SetWindowText(EditorText::Entry<41, 1>.c_str());
  allowedBox.SetWindowText(EditorText::Entry<41, 2>.c_str());
  builtBox.SetWindowText(EditorText::Entry<41, 3>.c_str());
  buildAllButton.SetWindowText(EditorText::Entry<41, 4>.c_str());
  clearAllButton.SetWindowText(EditorText::Entry<41, 5>.c_str());
  ClearModified();
  const TTown* town = CopyTown();
  custom = town->HasFlag(TownCustomBuildings);
  states = town->GetBuildingStates();
  townType = town->GetTownType();
  CPropertyPage::OnInitDialog();
  tree.DeleteAllItems();
  FillBuildingTree(tree, townType);
  if (custom) {
    customBox.SetCheck(BST_CHECKED);
    fortBox.EnableWindow(false);
    ShowStates();
    // Selecting comes after ShowStates because ShowSelection reads the flags that ShowStates puts
    // on the items.
    tree.SelectItem(tree.GetRootItem());
  } else {
    customBox.SetCheck(BST_UNCHECKED);
    fortBox.SetCheck(states[Fort] & BuildingBuilt ? BST_CHECKED : BST_UNCHECKED);
    // The fort box stays enabled, as it is the one choice a standard town offers.
    EnableTree(false);
  }
  return true;
}

void TTownPropsBuildingsPage::EnableTree(bool enable) {
  for (CWnd* w : std::initializer_list<CWnd*>{&treeLabel, &tree, &allowedBox, &builtBox, &buildAllButton, &clearAllButton})
    w->EnableWindow(enable);
}

// Expects items that carry only their building number, without flags.
void TTownPropsBuildingsPage::ShowStates() {
  // Children must be visited before their parent. SetItemData replaces all flags of an item, so in
  // the opposite order a child would wipe the Blocked flag its forbidden parent had just given it.
  // With a forbidden parent and a free child, the child first gets its plain number, then the
  // parent's Block adds Blocked.
  ForEachItemPostOrder(tree, TVI_ROOT, [this](HTREEITEM item) {
    const std::uint8_t state = states[BuildingOf(tree, item)];
    const std::uintptr_t building = static_cast<std::uintptr_t>(BuildingOf(tree, item));
    // Built is tested first, so a building with both bits set appears as built, and ReadTree then
    // drops its disabled bit.
    if (state & BuildingBuilt) {
      tree.SetItemBold(item, true);
      tree.SetItemData(item, building | Built);
    } else if (state & BuildingDisabled) {
      // Block has to run before the Forbidden flag is set, as it returns at once on a forbidden
      // item.
      Block(item);
      tree.SetItemData(item, building | Forbidden | Blocked);
    } else {
      tree.SetItemData(item, building);
    }
  });
}

// Marks the item and everything below it as not buildable. It stops at a forbidden item, whose own
// branch has been blocked on its account.
void TTownPropsBuildingsPage::Block(HTREEITEM item) {
  if (HasState(tree, item, Forbidden))
    return;
  SetState(tree, item, Blocked, true);
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
    Block(child);
}

// Undoes Block, but stops at forbidden items: what lies below them stays blocked by them.
void TTownPropsBuildingsPage::Unblock(HTREEITEM item) {
  if (HasState(tree, item, Forbidden))
    return;
  SetState(tree, item, Blocked, false);
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
    Unblock(child);
}

// A file may build a building without what it requires, so both walks go the whole
// way rather than stop at the first built (or unbuilt) building.
void TTownPropsBuildingsPage::Build(HTREEITEM item) {
  // Requirements come first: for a chain A, B, C with C clicked, the recursion marks A, then B,
  // then C.
  if (HTREEITEM parent = tree.GetParentItem(item))
    Build(parent);
  SetState(tree, item, Built, true);
  tree.SetItemBold(item, true);
}

void TTownPropsBuildingsPage::Unbuild(HTREEITEM item) {
  // Whatever requires this building goes with it, down to the last descendant.
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
    Unbuild(child);
  SetState(tree, item, Built, false);
  tree.SetItemBold(item, false);
}

// Buildings without a tree item are not visited, so callers clear the two bits of all states
// beforehand.
void TTownPropsBuildingsPage::ReadTree() {
  ForEachItemPreOrder(tree, TVI_ROOT, [this](HTREEITEM item) {
    std::uint8_t& state = states[BuildingOf(tree, item)];
    state = static_cast<std::uint8_t>(state & ~BuiltAndDisabled);
    if (HasState(tree, item, Built))
      state |= BuildingBuilt;
    if (HasState(tree, item, Forbidden))
      state |= BuildingDisabled;
  });
}

// Clears the built bit of every building that directly or indirectly requires the given one, which
// itself keeps its state. This works on `states` and the parent numbers of the town type table,
// not on the tree.
void TTownPropsBuildingsPage::UnbuildDependents(int building) {
  const TTownTypeTraits& traits = TownTypeTraitsTable()[townType];
  // Through unbuilt buildings too: a file may build below them.
  for (int b = 0; b < TownBuildingCount; ++b)
    if (b != building && traits.buildings[b].parent == building) {
      // The test against `building` above keeps an entry that names itself as parent from
      // recursing without end.
      UnbuildDependents(b);
      states[b] = static_cast<std::uint8_t>(states[b] & ~BuildingBuilt);
    }
}

void TTownPropsBuildingsPage::ShowSelection() {
  HTREEITEM item = tree.GetSelectedItem();
  // Deselecting also arrives here and leaves both boxes in a neutral state, with builtBox enabled.
  if (!item) {
    builtBox.SetCheck(BST_UNCHECKED);
    builtBox.EnableWindow(true);
    allowedBox.SetCheck(BST_CHECKED);
    description.SetWindowText("");
    return;
  }
  builtBox.SetCheck(HasState(tree, item, Built) ? BST_CHECKED : BST_UNCHECKED);
  // A forbidden building, or one below a forbidden building, cannot be built, so its box is
  // locked.
  builtBox.EnableWindow(!HasState(tree, item, Forbidden) && !HasState(tree, item, Blocked));
  allowedBox.SetCheck(HasState(tree, item, Forbidden) ? BST_UNCHECKED : BST_CHECKED);
  const TTownBuildingInfo* info = TownTypeTraitsTable()[townType].GetBuilding(BuildingOf(tree, item));
  description.SetWindowText(info ? info->description : std::string());
}

void TTownPropsBuildingsPage::OnBuiltClicked() {
  HTREEITEM item = tree.GetSelectedItem();
  if (!item)
    return;
  if (builtBox.GetCheck())
    Build(item);
  else
    Unbuild(item);
}

void TTownPropsBuildingsPage::OnAllowedClicked() {
  HTREEITEM item = tree.GetSelectedItem();
  if (!item)
    return;
  if (allowedBox.GetCheck()) {
    // The flag goes first because Unblock returns at once on a forbidden item.
    SetState(tree, item, Forbidden, false);
    // Still below a forbidden building: it stays blocked.
    if (HTREEITEM parent = tree.GetParentItem(item); parent && HasState(tree, parent, Blocked))
      return;
    Unblock(item);
    builtBox.EnableWindow(true);
  } else {
    // Also when the item itself is not built: a file may build below it.
    Unbuild(item);
    builtBox.SetCheck(BST_UNCHECKED);
    builtBox.EnableWindow(false);
    // Block before Forbidden, the same order as in ShowStates; the other way round the branch
    // below would stay unblocked.
    Block(item);
    SetState(tree, item, Forbidden, true);
  }
}

void TTownPropsBuildingsPage::OnBuildAll() {
  // Parents come before children here. Unblock on a parent stops at a forbidden child, and the
  // walk reaches that child next, lifts its ban and unblocks the rest.
  ForEachItemPreOrder(tree, TVI_ROOT, [this](HTREEITEM item) {
    if (HasState(tree, item, Forbidden)) {
      SetState(tree, item, Forbidden, false);
      Unblock(item);
    }
    if (!HasState(tree, item, Built))
      Build(item);
  });
  HTREEITEM selected = tree.GetSelectedItem();
  // Selecting the item that is already selected sends no notification, so it is deselected first
  // to make ShowSelection refresh the boxes.
  tree.SelectItem(nullptr);
  tree.SelectItem(selected);
}

void TTownPropsBuildingsPage::OnClearAll() {
  // The top-level items suffice, since Unbuild descends by itself. Forbidden flags are left as
  // they are.
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
    Unbuild(item);
  HTREEITEM selected = tree.GetSelectedItem();
  tree.SelectItem(nullptr);
  tree.SelectItem(selected);
}

void TTownPropsBuildingsPage::OnCustomClicked() {
  if (customBox.GetCheck()) {
    fortBox.SetCheck(BST_UNCHECKED);
    fortBox.EnableWindow(false);
    EnableTree(true);
    // The fort box wrote to `states`, so a fort ticked there now appears as built in the tree.
    ShowStates();
    tree.SelectItem(tree.GetRootItem());
    return;
  }
  // Cleared for all buildings, including any that has no tree item for ReadTree to visit.
  for (std::uint8_t& state : states)
    state = static_cast<std::uint8_t>(state & ~BuiltAndDisabled);
  ReadTree();
  // The fort box can now remove the fort alone, so nothing that needs a fort may remain built.
  UnbuildDependents(Fort);
  // This runs ShowSelection, which enables builtBox and ticks allowedBox; the lines that reset the
  // boxes must therefore come later.
  tree.SelectItem(nullptr);
  ForEachItemPreOrder(tree, TVI_ROOT, [this](HTREEITEM item) {
    tree.Expand(item, TVE_COLLAPSE);
    tree.SetItemBold(item, false);
    // Dropping the flags loses nothing, as ReadTree has saved them. It also prepares the next
    // ShowStates, whose Block would stop at a leftover Forbidden flag.
    tree.SetItemData(item, static_cast<std::uintptr_t>(BuildingOf(tree, item)));
  });
  treeLabel.EnableWindow(false);
  tree.EnableWindow(false);
  builtBox.SetCheck(BST_UNCHECKED);
  allowedBox.SetCheck(BST_UNCHECKED);
  builtBox.EnableWindow(false);
  allowedBox.EnableWindow(false);
  buildAllButton.EnableWindow(false);
  clearAllButton.EnableWindow(false);
  fortBox.EnableWindow(true);
  fortBox.SetCheck(states[Fort] & BuildingBuilt ? BST_CHECKED : BST_UNCHECKED);
}

void TTownPropsBuildingsPage::OnFortClicked() {
  if (fortBox.GetCheck()) {
    // Building the fort lifts a ban on it, so the two bits are not set together.
    states[Fort] = static_cast<std::uint8_t>((states[Fort] | BuildingBuilt) & ~BuildingDisabled);
  } else {
    states[Fort] = static_cast<std::uint8_t>(states[Fort] & ~BuildingBuilt);
  }
}

void TTownPropsBuildingsPage::OnOK() {
  TTown* town = CopyTown();
  custom = customBox.GetCheck() != 0;
  town->SetFlag(TownCustomBuildings, custom);
  if (custom) {
    for (std::uint8_t& state : states)
      state = static_cast<std::uint8_t>(state & ~BuiltAndDisabled);
    // The tree holds the current edits in custom mode; `states` is out of date until this call.
    ReadTree();
  } else {
    // Standard buildings: only the fort is kept, as in the town's record, so the
    // picture and the map checks show what a save keeps.
    for (int b = 0; b < TownBuildingCount; ++b)
      states[b] = static_cast<std::uint8_t>(states[b] & ~(b == Fort ? BuildingDisabled : BuiltAndDisabled));
  }
  // In standard mode a built fort stays built, while any other building loses both bits even if it
  // was built in the tree.
  town->SetBuildingStates(states);
  // The comparison is with the source map and not with the last accepted state, so an edit that
  // has been taken back counts as no change.
  NoteChange(town->HasFlag(TownCustomBuildings) != unedited->HasFlag(TownCustomBuildings) ||
             !StatesEqual(town->GetBuildingStates(), unedited->GetBuildingStates()));
}
