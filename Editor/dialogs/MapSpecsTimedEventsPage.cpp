/*
 * Edits the map's timed events in a sorted list. The vector items holds the events in stored
 * order, and each list row carries its event's index in items as item data. InsertItem places a
 * row by day and then by index, so a move within a day swaps two events in items and places the
 * row anew. OnOK stores items in the map copy and notes a change against the source.
 */
#include "Editor/dialogs/MapSpecsTimedEventsPage.h"

#include "Editor/dialogs/EditTimedEventSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "model/GameMap.h"

TMapSpecsTimedEventsPage::TMapSpecsTimedEventsPage(const TGameMap* source, TGameMap* copy)
    : TItemListPage(170, EditorText::Shared<168>.c_str(), {IdList, IdAdd, IdEdit, IdRemove, IdRemoveAll, IdListLabel},
                    MaxEvents),
      source(source), copy(copy) {
  MapNotify(IdUp, BN_CLICKED, [this] { OnMove(-1); });
  MapNotify(IdDown, BN_CLICKED, [this] { OnMove(1); });
}

void TMapSpecsTimedEventsPage::CreateControls() {
  CreateListControls(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, {{&upButton, IdUp}, {&downButton, IdDown}});
}

bool TMapSpecsTimedEventsPage::OnInitDialog() {
  upButton.SetWindowText(EditorText::Entry<27, 5>.c_str());
  downButton.SetWindowText(EditorText::Entry<27, 6>.c_str());
  StartList({EditorText::Entry<27, 0>, EditorText::Entry<27, 1>, EditorText::Entry<27, 2>, EditorText::Entry<27, 3>,
             EditorText::Entry<27, 4>},
            copy->GetTimedEvents());
  return true;
}

// Below every item of an earlier day, and of the same day with a lower index.
int TMapSpecsTimedEventsPage::InsertItem(std::size_t index) {
  const TTimedEvent& event = items[index];
  // Climbs from the bottom past rows that belong below. An event of day 2 with index 3 passes a
  // row of day 5, then stops under a row of day 2 with index 1.
  int at = list.GetCount();
  while (at > 0) {
    const std::size_t above = list.GetItemData(at - 1);
    if (above >= items.size())
      break;
    const int day = items[above].firstDay;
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
  // Rows of different days are ordered by day alone, so a move makes sense only between neighbours
  // of one day.
  auto sameDay = [&](int other) {
    if (!selected || other < 0 || other >= list.GetCount())
      return false;
    const std::size_t a = list.GetItemData(item), b = list.GetItemData(other);
    return a < items.size() && b < items.size() && items[a].firstDay == items[b].firstDay;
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

std::optional<TTimedEvent> TMapSpecsTimedEventsPage::RunEditor(const TTimedEvent& event) {
  TEditTimedEventSheet sheet(this, PlayersPresent(), copy->GetFormat(), event);
  if (sheet.DoModal() != IDOK)
    return std::nullopt;
  return sheet.result;
}

// Swaps the selected event with its neighbour of the same day in the stored order.
void TMapSpecsTimedEventsPage::OnMove(int step) {
  const int item = list.GetCurSel();
  const int other = item + step;
  if (item < 0 || other < 0 || other >= list.GetCount())
    return;
  const std::size_t a = list.GetItemData(item), b = list.GetItemData(other);
  if (a >= items.size() || b >= items.size() || items[a].firstDay != items[b].firstDay)
    return;
  std::swap(items[a], items[b]);
  // After the swap the neighbour's event sits at a and the selected one at b. The neighbour's row
  // must be relabelled before the delete, which can shift its position, and before InsertItem,
  // which compares indexes. With a = 4 and b = 7 moving down, the neighbour becomes 4 and the
  // moved row goes below it as 7.
  list.SetItemData(other, a);
  list.DeleteString(item);
  list.SetCurSel(InsertItem(b));
  UpdateButtons();
}

void TMapSpecsTimedEventsPage::OnOK() {
  copy->SetTimedEvents(items);
  NoteChange(copy->GetTimedEvents() != source->GetTimedEvents());
}
