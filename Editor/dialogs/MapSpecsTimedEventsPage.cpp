#include "Editor/dialogs/MapSpecsTimedEventsPage.h"

#include "Editor/dialogs/EditTimedEventSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "model/GameMap.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TMapSpecsTimedEventsPage::TMapSpecsTimedEventsPage(const TGameMap* source, TGameMap* copy)
    : TPropsPage(170, EditorText::Shared<168>.c_str()), source(source), copy(copy) {
  MapNotify(IdAdd, BN_CLICKED, [this] { OnAdd(); });
  MapNotify(IdEdit, BN_CLICKED, [this] { OnEdit(); });
  MapNotify(IdRemove, BN_CLICKED, [this] { OnRemove(); });
  MapNotify(IdRemoveAll, BN_CLICKED, [this] { OnRemoveAll(); });
  MapNotify(IdUp, BN_CLICKED, [this] { OnMove(-1); });
  MapNotify(IdDown, BN_CLICKED, [this] { OnMove(1); });
  MapNotify(IdList, LBN_SELCHANGE, [this] { UpdateButtons(); });
  MapNotify(IdList, LBN_DBLCLK, [this] { OnEdit(); });
  MapNotify(IdList, LBN_DELETEKEY, [this] { OnRemove(); });
}

void TMapSpecsTimedEventsPage::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  listLabel.Create(this, IdListLabel);
  layout->addWidget(listLabel.GetWidget());
  auto* row = new QHBoxLayout;
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
  row->addWidget(list.GetWidget(), 1);
  auto* buttons = new QVBoxLayout;
  addButton.Create(this, IdAdd, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  editButton.Create(this, IdEdit, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  removeButton.Create(this, IdRemove, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  removeAllButton.Create(this, IdRemoveAll, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  upButton.Create(this, IdUp, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  downButton.Create(this, IdDown, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  for (CButton* b : {&addButton, &editButton, &removeButton, &removeAllButton, &upButton, &downButton})
    buttons->addWidget(b->GetWidget());
  buttons->addStretch();
  row->addLayout(buttons);
  layout->addLayout(row, 1);
}

bool TMapSpecsTimedEventsPage::OnInitDialog() {
  listLabel.SetWindowText(EditorText::Entry<27, 0>.c_str());
  addButton.SetWindowText(EditorText::Entry<27, 1>.c_str());
  editButton.SetWindowText(EditorText::Entry<27, 2>.c_str());
  removeButton.SetWindowText(EditorText::Entry<27, 3>.c_str());
  removeAllButton.SetWindowText(EditorText::Entry<27, 4>.c_str());
  upButton.SetWindowText(EditorText::Entry<27, 5>.c_str());
  downButton.SetWindowText(EditorText::Entry<27, 6>.c_str());
  ClearModified();
  events = copy->GetTimedEvents();
  CPropertyPage::OnInitDialog();
  list.ResetContent();
  for (std::size_t k = 0; k < events.size(); ++k)
    Insert(k);
  list.SetCurSel(-1);
  addButton.EnableWindow(list.GetCount() < MaxEvents);
  for (CButton* b : {&editButton, &removeButton, &upButton, &downButton})
    b->EnableWindow(false);
  removeAllButton.EnableWindow(list.GetCount() > 0);
  return true;
}

// Below every item of an earlier day, and of the same day with a lower index.
int TMapSpecsTimedEventsPage::Insert(std::size_t index) {
  const TTimedEvent& event = events[index];
  int at = list.GetCount();
  while (at > 0) {
    const std::size_t above = list.GetItemData(at - 1);
    if (above >= events.size())
      break;
    const int day = events[above].firstDay;
    if (day > event.firstDay || (day == event.firstDay && above >= index))
      --at;
    else
      break;
  }
  const int item =
    list.InsertString(at, FormatCString(EditorText::Shared<149>.c_str(), event.firstDay + 1, event.name.c_str()));
  list.SetItemData(item, index);
  return item;
}

void TMapSpecsTimedEventsPage::UpdateButtons() {
  const int item = list.GetCurSel();
  const bool selected = item >= 0;
  editButton.EnableWindow(selected);
  removeButton.EnableWindow(selected);
  auto sameDay = [&](int other) {
    if (!selected || other < 0 || other >= list.GetCount())
      return false;
    const std::size_t a = list.GetItemData(item), b = list.GetItemData(other);
    return a < events.size() && b < events.size() && events[a].firstDay == events[b].firstDay;
  };
  upButton.EnableWindow(sameDay(item - 1));
  downButton.EnableWindow(sameDay(item + 1));
}

std::uint8_t TMapSpecsTimedEventsPage::PlayersPresent() const {
  unsigned present = 0;
  for (int p = 0; p < MapPlayerCount; ++p)
    if (copy->PlayerHasTownOrHero(p))
      present |= 1u << p;
  return static_cast<std::uint8_t>(present);
}

void TMapSpecsTimedEventsPage::OnAdd() {
  // The list is full however Add was reached.
  if (events.size() >= MaxEvents)
    return;
  TEditTimedEventSheet sheet(this, PlayersPresent(), copy->GetFormat(), TTimedEvent{});
  if (sheet.DoModal() != IDOK)
    return;
  events.push_back(sheet.result);
  list.SetCurSel(Insert(events.size() - 1));
  UpdateButtons();
  addButton.EnableWindow(list.GetCount() < MaxEvents);
  removeAllButton.EnableWindow(true);
}

void TMapSpecsTimedEventsPage::OnEdit() {
  int item = list.GetCurSel();
  if (item < 0)
    return;
  const std::size_t index = list.GetItemData(item);
  if (index >= events.size())
    return;
  TEditTimedEventSheet sheet(this, PlayersPresent(), copy->GetFormat(), events[index]);
  if (sheet.DoModal() != IDOK)
    return;
  events[index] = sheet.result;
  list.DeleteString(item);
  list.SetCurSel(Insert(index));
  UpdateButtons();
}

void TMapSpecsTimedEventsPage::OnRemove() {
  const int item = list.GetCurSel();
  if (item < 0)
    return;
  const std::size_t index = list.GetItemData(item);
  if (index >= events.size())
    return;
  events.erase(events.begin() + static_cast<std::ptrdiff_t>(index));
  list.DeleteString(item);
  const int count = list.GetCount();
  if (count == 0) {
    addButton.EnableWindow(true);
    for (CButton* b : {&editButton, &removeButton, &removeAllButton, &upButton, &downButton})
      b->EnableWindow(false);
    addButton.SetFocus();
    return;
  }
  addButton.EnableWindow(count < MaxEvents);
  for (int i = 0; i < count; ++i)
    if (const std::size_t value = list.GetItemData(i); value > index)
      list.SetItemData(i, value - 1);
  list.SetCurSel(item < count ? item : count - 1);
  UpdateButtons();
}

void TMapSpecsTimedEventsPage::OnRemoveAll() {
  if (list.GetCurSel() < 0)
    list.SetCurSel(0);
  for (int n = list.GetCount(); n > 0; --n)
    OnRemove();
}

// Swaps the selected event with its neighbour of the same day in the stored order.
void TMapSpecsTimedEventsPage::OnMove(int step) {
  const int item = list.GetCurSel();
  const int other = item + step;
  if (item < 0 || other < 0 || other >= list.GetCount())
    return;
  const std::size_t a = list.GetItemData(item), b = list.GetItemData(other);
  if (a >= events.size() || b >= events.size() || events[a].firstDay != events[b].firstDay)
    return;
  std::swap(events[a], events[b]);
  list.SetItemData(other, a);
  list.DeleteString(item);
  list.SetCurSel(Insert(b));
  UpdateButtons();
}

void TMapSpecsTimedEventsPage::OnOK() {
  copy->SetTimedEvents(events);
  NoteChange(copy->GetTimedEvents() != source->GetTimedEvents());
}
