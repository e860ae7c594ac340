/*
 * Lists one town's timed events and lets the user add, edit, delete and reorder them in the
 * working copy of the map. The vector `events` is the stored order, while the list box shows the
 * events sorted by first day; each row's item data holds the event's index in the vector. Insert
 * sets that link for a new row, but deleting and moving have to renumber the other rows
 * themselves. OnInitDialog loads the vector from the copy, and nothing goes back into the map
 * until OnOK.
 */
#include "Editor/dialogs/TownPropsTimedEventsPage.h"

#include "Editor/dialogs/EditTownEventSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "model/GameMap.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TTownPropsTimedEventsPage::TTownPropsTimedEventsPage(const TGameMap* source, TGameMap* copy, int level, int index)
    : TPropsPage(TemplateId, EditorText::Shared<168>.c_str()), source(source), copy(copy), level(level), index(index),
      unedited(dynamic_cast<const TTown*>(source->GetLevel(level).GetObject(index))) {
  // Taken once here; EditEvent passes its address to each sheet it opens, so later changes to who
  // owns towns or heroes are not seen.
  for (int p = 0; p < 8; ++p)
    present[p] = copy->PlayerHasTownOrHero(p);
  MapNotify(IdAdd, BN_CLICKED, [this] { OnAdd(); });
  MapNotify(IdEdit, BN_CLICKED, [this] { OnEdit(); });
  MapNotify(IdDelete, BN_CLICKED, [this] { OnDelete(); });
  MapNotify(IdDeleteAll, BN_CLICKED, [this] { OnDeleteAll(); });
  MapNotify(IdUp, BN_CLICKED, [this] { OnMove(-1); });
  MapNotify(IdDown, BN_CLICKED, [this] { OnMove(1); });
  MapNotify(IdList, LBN_SELCHANGE, [this] { OnSelectionChanged(); });
  MapNotify(IdList, LBN_DBLCLK, [this] { OnEdit(); });
  MapNotify(IdList, LBN_DELETEKEY, [this] { OnDelete(); });
}

TTown* TTownPropsTimedEventsPage::CopyTown() const {
  // The cast gives null for any other kind of object, so level and index have to name a town.
  return dynamic_cast<TTown*>(copy->GetMutableLevel(level).GetMutableObject(index));
}

void TTownPropsTimedEventsPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, IdLabel);
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  layout->addWidget(label.GetWidget());
  layout->addWidget(list.GetWidget(), 1);
  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  addButton.Create(this, IdAdd, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  editButton.Create(this, IdEdit, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  deleteButton.Create(this, IdDelete, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  deleteAllButton.Create(this, IdDeleteAll, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  upButton.Create(this, IdUp, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  downButton.Create(this, IdDown, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  for (CButton* b : {&addButton, &editButton, &deleteButton, &deleteAllButton})
    row1->addWidget(b->GetWidget());
  row2->addWidget(upButton.GetWidget());
  row2->addWidget(downButton.GetWidget());
  row2->addStretch();
  layout->addLayout(row1);
  layout->addLayout(row2);
}

bool TTownPropsTimedEventsPage::OnInitDialog() {
  label.SetWindowText(EditorText::Entry<43, 0>.c_str());
  addButton.SetWindowText(EditorText::Entry<43, 1>.c_str());
  editButton.SetWindowText(EditorText::Entry<43, 2>.c_str());
  deleteButton.SetWindowText(EditorText::Entry<43, 3>.c_str());
  deleteAllButton.SetWindowText(EditorText::Entry<43, 4>.c_str());
  upButton.SetWindowText(EditorText::Entry<43, 5>.c_str());
  downButton.SetWindowText(EditorText::Entry<43, 6>.c_str());
  ClearModified();
  // Read from the copy, not the source, so that changes already stored in the copy show up again.
  events = CopyTown()->GetEvents();
  CPropertyPage::OnInitDialog();
  list.ResetContent();
  for (std::size_t i = 0; i < events.size(); ++i)
    Insert(i);
  // No row is selected at first, so the buttons that act on a row start disabled until
  // OnSelectionChanged enables them.
  list.SetCurSel(-1);
  addButton.EnableWindow(events.size() < MaxEvents);
  for (CButton* b : {&editButton, &deleteButton, &upButton, &downButton})
    b->EnableWindow(false);
  deleteAllButton.EnableWindow(!events.empty());
  return true;
}

// Walks up from the end past rows with a later day, or with the same day and a higher index, and
// inserts there. With rows for day 0 (index 1) and day 4 (index 0), an event of day 4 with index 2
// stops at once and goes last. The rows already present must be in this order and carry valid
// indices.
int TTownPropsTimedEventsPage::Insert(std::size_t i) {
  const TTownEvent& event = events[i];
  int at = list.GetCount();
  while (at > 0) {
    const std::size_t before = list.GetItemData(at - 1);
    const TTownEvent& other = events.at(before);
    if (other.firstDay > event.firstDay || (other.firstDay == event.firstDay && before > i))
      --at;
    else
      break;
  }
  // Days are stored from zero and shown from one, so firstDay 0 appears as 1.
  const int item = list.InsertString(at, FormatCString(EditorText::Shared<149>.c_str(), event.firstDay + 1,
                                                       event.name.c_str()));
  list.SetItemData(item, i);
  return item;
}

void TTownPropsTimedEventsPage::OnSelectionChanged() {
  const int item = list.GetCurSel();
  if (item < 0) {
    for (CButton* b : {&editButton, &deleteButton, &upButton, &downButton})
      b->EnableWindow(false);
    return;
  }
  editButton.EnableWindow(true);
  deleteButton.EnableWindow(true);
  // Up and Down work only within one day. With rows on days 1, 1 and 4 and the second selected, Up
  // is enabled and Down is not. The range test covers the neighbours missing at either end.
  const int day = events.at(list.GetItemData(item)).firstDay;
  auto sameDay = [&](int other) {
    return other >= 0 && other < list.GetCount() && events.at(list.GetItemData(other)).firstDay == day;
  };
  upButton.EnableWindow(sameDay(item - 1));
  downButton.EnableWindow(sameDay(item + 1));
}

bool TTownPropsTimedEventsPage::EditEvent(TTownEvent& event) {
  TEditTownEventSheet sheet(this, &present, CopyTown()->GetTownType(), copy->GetFormat(), event);
  if (sheet.DoModal() != IDOK)
    return false;
  // Assigned only after OK, so a cancelled sheet leaves the caller's event as it was.
  event = sheet.GetEvent();
  return true;
}

void TTownPropsTimedEventsPage::OnAdd() {
  if (events.size() >= MaxEvents)
    return;
  TTownEvent event;
  if (!EditEvent(event))
    return;
  events.push_back(event);
  // The new event has the highest index, so it lands last among the events of its day.
  list.SetCurSel(Insert(events.size() - 1));
  OnSelectionChanged();
  addButton.EnableWindow(events.size() < MaxEvents);
  deleteAllButton.EnableWindow(true);
}

void TTownPropsTimedEventsPage::OnEdit() {
  int item = list.GetCurSel();
  if (item < 0)
    return;
  const std::size_t i = list.GetItemData(item);
  TTownEvent event = events.at(i);
  if (!EditEvent(event))
    return;
  events[i] = event;
  // The old row must go, as Insert adds a fresh one where the possibly changed day belongs. The
  // index stays the same, so the stored order is untouched.
  list.DeleteString(item);
  list.SetCurSel(Insert(i));
  OnSelectionChanged();
}

void TTownPropsTimedEventsPage::OnDelete() {
  const int item = list.GetCurSel();
  if (item < 0)
    return;
  const std::size_t i = list.GetItemData(item);
  if (i >= events.size())
    return;
  events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
  list.DeleteString(item);
  const int count = list.GetCount();
  if (count == 0) {
    addButton.EnableWindow(true);
    for (CButton* b : {&editButton, &deleteButton, &deleteAllButton, &upButton, &downButton})
      b->EnableWindow(false);
    addButton.SetFocus();
    return;
  }
  addButton.EnableWindow(events.size() < MaxEvents);
  // Erasing shifted the later events down by one, so rows pointing past i must follow: deleting
  // index 2 of five turns 3 and 4 into 2 and 3. This has to happen before OnSelectionChanged looks
  // events up through these indices.
  for (int k = 0; k < count; ++k)
    if (const std::size_t value = list.GetItemData(k); value > i)
      list.SetItemData(k, value - 1);
  // Selects the row that moved into the gap, or the new last row when the last one was deleted.
  list.SetCurSel(item < count ? item : count - 1);
  OnSelectionChanged();
}

void TTownPropsTimedEventsPage::OnDeleteAll() {
  // OnDelete acts on the selection and leaves one behind while rows remain, so one selected row is
  // enough to carry the loop to the end.
  if (list.GetCurSel() < 0)
    list.SetCurSel(0);
  for (int n = list.GetCount(); n > 0; --n)
    OnDelete();
}

void TTownPropsTimedEventsPage::OnMove(int direction) {
  const int item = list.GetCurSel();
  const int other = item + direction;
  if (item < 0 || other < 0 || other >= list.GetCount())
    return;
  const std::size_t i = list.GetItemData(item);
  const std::size_t j = list.GetItemData(other);
  // Only events of one day change places; the buttons say so, and so does this.
  if (events.at(i).firstDay != events.at(j).firstDay)
    return;
  // The two events trade indices. Moving index 2 down past index 5 makes the neighbour 2 and the
  // moved event 5. The neighbour's row must get its new index before Insert compares indices to
  // place the moved one.
  std::swap(events[i], events[j]);
  list.SetItemData(other, i);
  list.DeleteString(item);
  list.SetCurSel(Insert(j));
  OnSelectionChanged();
}

void TTownPropsTimedEventsPage::OnOK() {
  TTown* town = CopyTown();
  town->SetEvents(events);
  // Compared with the source's town by content, so edits that cancel each other out do not count
  // as a change.
  NoteChange(!std::equal(events.begin(), events.end(), unedited->GetEvents().begin(), unedited->GetEvents().end(),
                         TownEventsEqual));
}
