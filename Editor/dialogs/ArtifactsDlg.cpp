/*
 * Edits a hero's worn artifacts and backpack as rows of a list, with the spell book as a check
 * box. The working copy is current, and a row's item data packs its position and artifact, so rows
 * and copy must change together; AddEntry and RemoveEntry do this. For worn artifacts they also
 * keep lockCounts, from which RecomputeFreePositions derives freePositions, and the add and edit
 * dialogs are given both. The owner loads with SetArtifacts and reads the outcome with
 * GetArtifacts.
 */
#include "Editor/dialogs/ArtifactsDlg.h"

#include "Editor/dialogs/EditArtifactDlg.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "Libraries/ResourceManager/ResourceName.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/EventFilter.h"
#include "platform/ui/Ids.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint32_t Bit(int position) { return std::uint32_t(1) << position; }
constexpr int SpellBookArtifact = 0;

// These two undo RowData. Position 19 with artifact -2 is stored as 19 * 65536 + 65534 = 1310718;
// dividing gives 19, and the remainder 65534 read as a signed 16-bit number gives -2 again.
int PositionOf(std::uintptr_t data) { return static_cast<int>(data / 65536u); }
int ArtifactOf(std::uintptr_t data) { return static_cast<std::int16_t>(data % 65536u); }

// Case-insensitive order of two names; negative, 0 or positive. ASCII folds only: the
// names are in the game's code page, which the user's locale knows nothing of.
int CompareNoCase(const std::string& a, const std::string& b) {
  return ResourceManager::CompareNames(a.c_str(), b.c_str());
}

} // namespace

TArtifactsDlg::TArtifactsDlg(CWnd* parent, int formatIndex, int placeholderId)
    : CDialog(TemplateId, parent), formatIndex(formatIndex) {
  MapCommand(IdAdd, [this] { OnAdd(); });
  MapCommand(IdEdit, [this] { OnEdit(); });
  MapCommand(IdRemove, [this] { OnRemove(); });
  MapCommand(IdRemoveAll, [this] { OnRemoveAll(); });
  MapCommand(IdSpellBook, [this] { OnSpellBook(); });
  MapNotify(IdList, LVN_ITEMCHANGED, [this](const TNotifyInfo&) { UpdateRowButtons(); });
  MapNotify(IdList, LVN_COLUMNCLICK, [this](const TNotifyInfo& info) { SortBy(info.item); });
  // Only a double click on the selected row edits; one on empty space has a negative item.
  MapNotify(IdList, NM_DBLCLK, [this](const TNotifyInfo& info) {
    if (info.item >= 0 && info.item == SelectedRow())
      OnEdit();
  });
  // Comes last because it creates the window at once, and the handlers above must be mapped by
  // then.
  CreateChildEditor(*this, parent, placeholderId);
}

void TArtifactsDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  spellBook.Create(this, IdSpellBook, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  label.Create(this, IdLabel);
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL);
  addButton.Create(this, IdAdd, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  editButton.Create(this, IdEdit, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  removeButton.Create(this, IdRemove, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  removeAllButton.Create(this, IdRemoveAll, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(spellBook.GetWidget());
  layout->addWidget(label.GetWidget());
  auto* row = new QHBoxLayout;
  row->addWidget(list.GetWidget(), 1);
  auto* buttons = new QVBoxLayout;
  for (CButton* b : {&addButton, &editButton, &removeButton, &removeAllButton})
    buttons->addWidget(b->GetWidget());
  buttons->addStretch();
  row->addLayout(buttons);
  layout->addLayout(row, 1);
}

bool TArtifactsDlg::OnInitDialog() {
  spellBook.SetWindowText(EditorText::Entry<22, 0>.c_str());
  label.SetWindowText(EditorText::Entry<22, 1>.c_str());
  addButton.SetWindowText(EditorText::Entry<22, 4>.c_str());
  editButton.SetWindowText(EditorText::Entry<22, 5>.c_str());
  removeButton.SetWindowText(EditorText::Entry<22, 6>.c_str());
  removeAllButton.SetWindowText(EditorText::Entry<22, 7>.c_str());
  current = THeroArtifacts();
  freePositions = ManagedPositions();
  lockCounts.fill(0);
  CDialog::OnInitDialog();
  const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int usable = std::max(list.GetClientRect().Width() - scrollBar, 90);
  list.InsertColumn(0, EditorText::Entry<22, 2>.c_str(), usable * 2 / 3);
  // The second column takes the remainder rather than a third of its own, so rounding loses
  // nothing: 100 splits into 66 and 34.
  list.InsertColumn(1, EditorText::Entry<22, 3>.c_str(), usable - usable * 2 / 3);
  // The list is not laid out yet: share its shown width again once it has it.
  QTreeWidget* tree = list.Tree();
  tree->viewport()->installEventFilter(new TEventFilter(tree, [tree](QObject*, QEvent* e) {
    if (e->type() == QEvent::Resize && tree->viewport()->width() > 0) {
      const int shown = std::max(tree->viewport()->width(), 90);
      tree->setColumnWidth(0, shown * 2 / 3);
      tree->setColumnWidth(1, shown - shown * 2 / 3);
    }
    // False lets the viewport go on to handle the resize itself.
    return false;
  }));
  editButton.EnableWindow(false);
  removeButton.EnableWindow(false);
  removeAllButton.EnableWindow(false);
  return true;
}

std::uint32_t TArtifactsDlg::ManagedPositions() const {
  std::uint32_t managed = Bit(16) - 1;  // 0..15
  if (formatIndex >= 2)
    managed |= Bit(18);
  return managed;
}

// The locks tell how many positions of a kind are held, not which ones, so a kind closes as a
// whole. With four positions, two worn and one locked, 1 + 2 is below 4 and the other two stay
// free; a second lock makes 4 and clears them. Positions this format does not manage are absent
// from free and so count as taken.
void TArtifactsDlg::RecomputeFreePositions() {
  std::uint32_t free = ManagedPositions();
  for (int p = 0; p < WornSlotCount; ++p)
    if (current.GetWorn(p) != -1)
      free &= ~Bit(p);
  for (int kind = 0; kind < ArtifactSlotKindCount; ++kind) {
    if (lockCounts[kind] == 0)
      continue;
    const std::uint32_t positions = ArtifactSlotKinds[kind];
    const int taken = std::popcount(positions & ~free);
    // A record from a file may lock more than the kind has; it is full all the same.
    if (lockCounts[kind] + taken >= std::popcount(positions))
      free &= ~positions;
  }
  freePositions = free;
}

// The row is completed first and withdrawn if a step fails, so a return of -1 leaves the worn
// artifacts and the locks as they were.
int TArtifactsDlg::AddEntry(int index, int artifact, int position) {
  const int row = list.InsertItem(index, ArtifactName(artifact));
  if (row < 0)
    return -1;
  if (!list.SetItemText(row, 1, ArtifactPositionName(position)) ||
      !list.SetItemData(row, RowData(position, artifact))) {
    list.DeleteItem(row);
    return -1;
  }
  if (position == BackpackPosition) {
    if (!current.AddToBackpack(artifact)) {
      list.DeleteItem(row);
      return -1;
    }
    return row;
  }
  current.SetWorn(position, artifact);
  const std::vector<int> components = CombinationComponents(artifact);
  // A component locks one position of its kind, and one lock is given back for the combination's
  // own kind, since the position it is worn in already counts as taken. For an artifact of kind 2
  // with components of kinds 2, 5 and 5, kind 2 nets 0 and kind 5 gains 2.
  if (!components.empty()) {
    for (int component : components)
      ++lockCounts[ArtifactKind(component)];
    --lockCounts[ArtifactKind(artifact)];
  }
  RecomputeFreePositions();
  return row;
}

void TArtifactsDlg::RemoveEntry(int row) {
  // Read first, because the data goes with the row.
  const std::uintptr_t data = list.GetItemData(row);
  if (!list.DeleteItem(row))
    return;
  const int position = PositionOf(data), artifact = ArtifactOf(data);
  if (position == BackpackPosition) {
    current.RemoveFromBackpack(artifact);
    return;
  }
  if (position < 0 || position >= WornSlotCount)
    return;
  // The exact reverse of AddEntry. A change to one must be made in the other, or locks stay behind
  // after a combination is taken off.
  const std::vector<int> components = CombinationComponents(artifact);
  if (!components.empty()) {
    ++lockCounts[ArtifactKind(artifact)];
    for (int component : components)
      --lockCounts[ArtifactKind(component)];
  }
  current.SetWorn(position, -1);
  RecomputeFreePositions();
}

void TArtifactsDlg::RemoveAllEntries() {
  // Bounded by the starting count, so a row that cannot be deleted does not keep the loop running.
  for (int n = list.GetItemCount(); n > 0; --n)
    RemoveEntry(0);
}

// Rows are built through AddEntry, so locks and free positions come out as if the artifacts had
// been added by hand. The spell book slot is copied directly: a value other than SpellBookArtifact
// shows an unticked box, yet stays in current until the box is clicked.
void TArtifactsDlg::SetArtifacts(const THeroArtifacts& artifacts) {
  RemoveAllEntries();
  const std::uint32_t managed = ManagedPositions();
  for (int p = 0; p < WornSlotCount; ++p)
    if ((managed & Bit(p)) && artifacts.GetWorn(p) != -1)
      AddEntry(list.GetItemCount(), artifacts.GetWorn(p), p);
  for (int artifact : artifacts.GetBackpack())
    AddEntry(list.GetItemCount(), artifact, BackpackPosition);
  if (enabled && !CanAddMore())
    addButton.EnableWindow(false);
  if (list.GetItemCount() > 0) {
    SortBy(0);
    if (enabled)
      removeAllButton.EnableWindow(true);
  }
  current.SetWorn(SpellBookSlot, artifacts.GetWorn(SpellBookSlot));
  spellBook.SetCheck(current.GetWorn(SpellBookSlot) == SpellBookArtifact ? BST_CHECKED : BST_UNCHECKED);
  UpdateRowButtons();
}

bool TArtifactsDlg::CanAddMore() const {
  return freePositions != 0 || static_cast<int>(current.GetBackpack().size()) < MaxBackpack;
}

// Sorts by the names the rows show, with the other column breaking ties. The order is not
// remembered: a row added later goes to the end.
void TArtifactsDlg::SortBy(int column) {
  list.SortItems([column](std::uintptr_t a, std::uintptr_t b) {
    const std::string artA = ArtifactName(ArtifactOf(a)), artB = ArtifactName(ArtifactOf(b));
    const std::string posA = ArtifactPositionName(PositionOf(a)), posB = ArtifactPositionName(PositionOf(b));
    const int byArtifact = CompareNoCase(artA, artB), byPosition = CompareNoCase(posA, posB);
    if (column == 1)
      return byPosition != 0 ? byPosition : byArtifact;
    return byArtifact != 0 ? byArtifact : byPosition;
  });
}

int TArtifactsDlg::SelectedRow() const { return list.GetNextItem(-1, LVNI_SELECTED); }

void TArtifactsDlg::SelectRow(int row) {
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(row);
  UpdateRowButtons();
}

void TArtifactsDlg::UpdateRowButtons() {
  const bool selected = SelectedRow() >= 0;
  if (selected && !enabled) {
    // A row selected while the editor is off is deselected again; Enable has already turned the
    // buttons off.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    return;
  }
  editButton.EnableWindow(enabled && selected);
  removeButton.EnableWindow(enabled && selected);
}

void TArtifactsDlg::OnAdd() {
  if (!enabled)
    return;
  const bool full = static_cast<int>(current.GetBackpack().size()) >= MaxBackpack;
  TEditArtifactDlg dlg(this, &freePositions, &lockCounts, full, formatIndex);
  if (dlg.DoModal() != IDOK)
    return;
  if (AddEntry(list.GetItemCount(), dlg.chosenArtifact, dlg.chosenPosition) < 0)
    return;
  if (!CanAddMore())
    addButton.EnableWindow(false);
  removeAllButton.EnableWindow(true);
}

void TArtifactsDlg::OnEdit() {
  const int row = SelectedRow();
  if (!enabled || row < 0)
    return;
  const std::uintptr_t data = list.GetItemData(row);
  // The entry is taken out before the dialog opens, so its own position and locks can be chosen
  // again. If the dialog is cancelled or the new entry fails, the old one goes back at the same
  // row from data, which is why data is read first.
  RemoveEntry(row);
  const bool full = static_cast<int>(current.GetBackpack().size()) >= MaxBackpack;
  TEditArtifactDlg dlg(this, &freePositions, &lockCounts, full, formatIndex, ArtifactOf(data), PositionOf(data));
  int added = -1;
  if (dlg.DoModal() == IDOK)
    added = AddEntry(row, dlg.chosenArtifact, dlg.chosenPosition);
  if (added < 0)
    added = AddEntry(row, ArtifactOf(data), PositionOf(data));
  if (added >= 0)
    SelectRow(added);
  addButton.EnableWindow(CanAddMore());
}

void TArtifactsDlg::OnRemove() {
  const int row = SelectedRow();
  if (!enabled || row < 0)
    return;
  RemoveEntry(row);
  if (CanAddMore())
    addButton.EnableWindow(true);
  const int count = list.GetItemCount();
  if (count == 0) {
    removeAllButton.EnableWindow(false);
    UpdateRowButtons();
  } else {
    // Selects the row that moved up, or the new last one. Removing index 1 of 5 rows selects 1
    // again; removing index 4 leaves 4 rows and selects 3.
    SelectRow(std::min(row, count - 1));
  }
}

void TArtifactsDlg::OnRemoveAll() {
  RemoveAllEntries();
  if (enabled) {
    addButton.EnableWindow(true);
    removeAllButton.EnableWindow(false);
  }
  UpdateRowButtons();
}

void TArtifactsDlg::OnSpellBook() {
  current.SetWorn(SpellBookSlot, spellBook.GetCheck() == BST_CHECKED ? SpellBookArtifact : -1);
}

void TArtifactsDlg::Enable(bool enable) {
  // Set first because UpdateRowButtons reads it. Turning the editor off drops the selection but
  // keeps the rows and current, so GetArtifacts still gives the same artifacts.
  enabled = enable;
  if (enable) {
    list.EnableWindow(true);
    spellBook.EnableWindow(true);
    addButton.EnableWindow(CanAddMore());
    removeAllButton.EnableWindow(list.GetItemCount() > 0);
    UpdateRowButtons();
  } else {
    list.SetItemState(-1, 0, LVIS_SELECTED);
    list.EnableWindow(false);
    spellBook.EnableWindow(false);
    for (CButton* b : {&addButton, &editButton, &removeButton, &removeAllButton})
      b->EnableWindow(false);
  }
}
