/*
 * Adds a buildings page and a creatures page to the two pages that every timed event has, and runs
 * all four over one working copy of the town event. Each page loads from that copy in OnInitDialog
 * and collects its controls in OnOK, where it notes a change only if its values differ from the
 * copy. After the modal loop the sheet writes the modified parts back into it. In the building
 * tree a parent is what its children require, so granting works upwards and revoking works
 * downwards.
 */
#include "Editor/dialogs/EditTownEventSheet.h"

#include "Editor/dialogs/BuildingTree.h"
#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditTimedEventResourcesPage.h"
#include "Editor/dialogs/EditTimedEventSheet.h"
#include "Editor/dialogs/ResourceQuantitiesDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"

#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

// ---- buildings

TEditTownEventBuildingsPage::TEditTownEventBuildingsPage(const TTownEvent* event, int townType)
    : TPropsPage(TemplateId, EditorText::Shared<161>.c_str()), event(event), townType(townType),
      granted(event->buildings) {
  MapNotify(IdTree, TVN_SELCHANGED, [this] { OnSelectionChanged(); });
  MapNotify(IdGranted, BN_CLICKED, [this] { OnGrantedClicked(); });
}

void TEditTownEventBuildingsPage::CreateControls() {
  auto* layout = new QGridLayout(GetWidget());
  label.Create(this, IdLabel);
  tree.Create(this, IdTree, WS_VISIBLE | WS_TABSTOP);
  grantedBox.Create(this, IdGranted, "", BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP);
  layout->addWidget(label.GetWidget(), 0, 0);
  layout->addWidget(tree.GetWidget(), 1, 0);
  layout->addWidget(grantedBox.GetWidget(), 1, 1, Qt::AlignTop);
  layout->setColumnStretch(0, 1);
}

bool TEditTownEventBuildingsPage::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<13, 0>.c_str());
  grantedBox.SetWindowText(EditorText::Entry<13, 1>.c_str());
  ClearModified();
  granted = event->buildings;
  CPropertyPage::OnInitDialog();
  tree.DeleteAllItems();
  FillBuildingTree(tree, townType);
  // Bold type mirrors the Granted state for the eye; the state is what OnOK reads, so the two are
  // set together here and in Grant and Revoke.
  ForEachItemPreOrder(tree, TVI_ROOT, [this](HTREEITEM item) {
    const bool on = granted.test(static_cast<std::size_t>(BuildingOf(tree, item)));
    SetState(tree, item, Granted, on);
    tree.SetItemBold(item, on);
  });
  // Selected last, so that the selection handler finds the states already set when it updates the
  // check box.
  tree.SelectItem(tree.GetRootItem());
  return true;
}

// A file may grant a building without what it requires, so both walks go the whole
// way rather than stop at the first granted (or ungranted) building.
void TEditTownEventBuildingsPage::Grant(HTREEITEM item) {
  // The recursion climbs to the root before anything is set, then marks each building on the way
  // back down. In a chain A, B, C, granting C grants all three.
  if (HTREEITEM parent = tree.GetParentItem(item))
    Grant(parent);
  SetState(tree, item, Granted, true);
  tree.SetItemBold(item, true);
}

// Takes the building and everything below it, but neither its parent nor its siblings: in a fully
// granted chain A, B, C, revoking B clears B and C and leaves A.
void TEditTownEventBuildingsPage::Revoke(HTREEITEM item) {
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
    Revoke(child);
  SetState(tree, item, Granted, false);
  tree.SetItemBold(item, false);
}

// The one check box serves the whole tree, so it has to follow the selection. Without a selected
// item it is cleared.
void TEditTownEventBuildingsPage::OnSelectionChanged() {
  HTREEITEM item = tree.GetSelectedItem();
  grantedBox.SetCheck(item && HasState(tree, item, Granted) ? BST_CHECKED : BST_UNCHECKED);
}

void TEditTownEventBuildingsPage::OnGrantedClicked() {
  HTREEITEM item = tree.GetSelectedItem();
  if (!item)
    return;
  // The box has toggled itself by now, so its check is the state the user wants, not the one the
  // item has.
  if (grantedBox.GetCheck())
    Grant(item);
  else
    Revoke(item);
}

void TEditTownEventBuildingsPage::OnOK() {
  // Buildings the town type lacks have no item and keep their bits.
  ForEachItemPreOrder(tree, TVI_ROOT, [this](HTREEITEM item) {
    granted.set(static_cast<std::size_t>(BuildingOf(tree, item)), HasState(tree, item, Granted));
  });
  // Compares the end result, not the clicks: granting a building and revoking it again counts as
  // no change if what it requires was already granted.
  NoteChange(granted != event->buildings);
}

// ---- creatures

TEditTownEventCreaturesPage::TEditTownEventCreaturesPage(const TTownEvent* event, int townType)
    : TPropsPage(TemplateId, EditorText::Shared<162>.c_str()), event(event), townType(townType),
      counts(event->creatures) {}

void TEditTownEventCreaturesPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  auto* grid = new QGridLayout;
  labelHeading.Create(this, IdLabelHeading);
  countHeading.Create(this, IdCountHeading);
  grid->addWidget(labelHeading.GetWidget(), 0, 0);
  grid->addWidget(countHeading.GetWidget(), 0, 1, 1, 2);
  // Row 0 holds the headings, so level i sits in row i + 1. Its caption also counts from one:
  // level 0 starts as "&1 (%s/%s):", where the ampersand marks the access key.
  for (int i = 0; i < DwellingLevelCount; ++i) {
    TRow& row = rows[i];
    // The label's own text is the format that the dwelling names complete.
    row.label.Create(this, IdLabel0 + i, "&" + std::to_string(i + 1) + " (%s/%s):");
    row.count.Create(this, IdCount0 + i, WS_VISIBLE | WS_TABSTOP | ES_NUMBER);
    row.spin.Create(this, IdSpin0 + i);
    row.spin.SetBuddy(&row.count);
    grid->addWidget(row.label.GetWidget(), i + 1, 0);
    grid->addWidget(row.count.GetWidget(), i + 1, 1);
    grid->addWidget(row.spin.GetWidget(), i + 1, 2);
  }
  grid->setColumnStretch(0, 1);
  layout->addLayout(grid);
  note.Create(this, IdNote);
  note.Label()->setWordWrap(true);
  layout->addWidget(note.GetWidget());
  layout->addStretch();
}

bool TEditTownEventCreaturesPage::OnInitDialog() {
  labelHeading.SetWindowText(EditorText::Entry<14, 0>.c_str());
  countHeading.SetWindowText(EditorText::Entry<14, 1>.c_str());
  note.SetWindowText(EditorText::Entry<14, 2>.c_str());
  ClearModified();
  counts = event->creatures;
  CPropertyPage::OnInitDialog();
  // A town type outside the table gives no traits, and the labels then keep the text they were
  // created with.
  const TTownTypeTraits* traits =
      townType >= 0 && townType < TownTypeTraitsCount ? &TownTypeTraitsTable()[townType] : nullptr;
  for (int i = 0; i < DwellingLevelCount; ++i) {
    TRow& row = rows[i];
    // The label is both the source of the format and its destination, so the names can be filled
    // in only once for each created control.
    const TTownGeneratorTraits* dwelling = traits ? traits->dwellings[i].get() : nullptr;
    if (dwelling)
      row.label.SetWindowText(FormatCString(row.label.GetWindowText().c_str(), dwelling->GetDwellingName().c_str(),
                                            dwelling->GetUpgradedDwellingName().c_str()));
    // Four digits and the spin range agree: 9999 is the largest count either lets the user enter.
    // MaxDigits and MaxCount must be changed together.
    row.count.LimitText(MaxDigits);
    row.count.SetWindowText(std::to_string(counts[i]));
    row.spin.SetRange32(0, MaxCount);
  }
  return true;
}

void TEditTownEventCreaturesPage::OnOK() {
  bool differs = false;
  for (int i = 0; i < DwellingLevelCount; ++i) {
    counts[i] = ParseCount(rows[i].count.GetWindowText());
    // `differs` stays true once set, while the count before it is stored for every level, so
    // `counts` is complete even when an early level already differs.
    differs = differs || counts[i] != event->creatures[i];
  }
  NoteChange(differs);
}

// ---- sheet

TEditTownEventSheet::TEditTownEventSheet(CWnd* parent, const std::bitset<8>* present, int townType, int formatIndex,
                                         const TTownEvent& event)
    : TPropsSheet(EventSheetCaption(), parent), working(event) {
  general = &AddOwnedPage<TEditTimedEventGeneralPage>(this, &working, static_cast<std::uint8_t>(present->to_ulong()),
                                                      formatIndex);
  resources = &AddOwnedPage<TEditTimedEventResourcesPage>(&working);
  buildings = &AddOwnedPage<TEditTownEventBuildingsPage>(&working, townType);
  creatures = &AddOwnedPage<TEditTownEventCreaturesPage>(&working, townType);
}

int TEditTownEventSheet::DoModal() {
  const int result = TPropsSheet::DoModal();
  // The pages' OnOK compare with `working`, so it must stay as it was until the loop is over. The
  // answer is not looked at here; the caller checks it before taking the event.
  TakeTimedEventPages(*general, *resources, working);
  if (buildings->IsModified())
    working.buildings = buildings->GetGranted();
  if (creatures->IsModified())
    working.creatures = creatures->GetCounts();
  return result;
}
