/*
 * Runs an editable list box whose rows carry their whole entry as item data, so the list itself is
 * the only store of the entries. The constructor ties the owner dialog's notifications to the
 * private handlers, which call the derived class for the limit, the editor and the row text.
 * CreateListControls has to run before the texts are set or Refill is called. Rows are put in
 * through Insert, which reports EntryAdded, and the edit and remove handlers report EntryRemoved,
 * so a derived class can keep its own record in step.
 */
#include "Editor/dialogs/EntryListPart.h"

#include "platform/ui/Dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <utility>

// The casts to unsigned keep the halves apart: a sign-extended first number would overwrite the
// second. The pair (-2, 5) becomes 0x5FFFE, which splits back into -2 and 5. The first number has
// to fit 16 signed bits.
std::uintptr_t EntryPair(int first, int second) {
  return static_cast<std::uintptr_t>(static_cast<std::uint32_t>(second)) << 16 | static_cast<std::uint16_t>(first);
}
// The first number is signed: a stack from a file may hold a random creature (-2 .. -15).
int EntryPairFirst(std::uintptr_t data) { return static_cast<std::int16_t>(data & 0xffff); }
int EntryPairSecond(std::uintptr_t data) { return static_cast<int>(data >> 16); }

TEntryListPart::TEntryListPart(CDialog& owner, TIds ids, std::vector<THeader> headers,
                               const TButtonTexts& buttonTexts, unsigned listStyle, TInsert insert)
    : owner(owner), ids(ids), headers(std::move(headers)), buttonTexts(buttonTexts), listStyle(listStyle),
      insert(insert) {
  // The handlers capture this part's address, so it must stay in place for as long as the owner
  // can send notifications.
  owner.MapNotify(ids.add, BN_CLICKED, [this] { OnAdd(); });
  owner.MapNotify(ids.edit, BN_CLICKED, [this] { OnEdit(); });
  owner.MapNotify(ids.remove, BN_CLICKED, [this] { OnRemove(); });
  owner.MapNotify(ids.removeAll, BN_CLICKED, [this] { OnRemoveAll(); });
  owner.MapNotify(ids.list, LBN_SELCHANGE, [this] { OnSelChange(); });
  owner.MapNotify(ids.list, LBN_DBLCLK, [this] {
    if (list.GetCurSel() >= 0)
      OnEdit();
  });
  owner.MapNotify(ids.list, LBN_DELETEKEY, [this] {
    if (list.GetCurSel() >= 0)
      OnRemove();
  });
}

void TEntryListPart::CreateListControls(QGridLayout* grid) {
  // A single header takes both grid columns; headers beyond the two controls are ignored.
  const int span = headers.size() == 1 ? 2 : 1;
  for (std::size_t i = 0; i < headers.size() && i < headerControls.size(); ++i) {
    headerControls[i].Create(&owner, headers[i].id);
    grid->addWidget(headerControls[i].GetWidget(), 0, static_cast<int>(i), 1, span);
  }
  list.Create(&owner, ids.list, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | listStyle);
  grid->addWidget(list.GetWidget(), 1, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  // Ids, controls and buttonTexts share one order: add, edit, remove, remove all. Changing one
  // means changing all, SetListTexts included.
  const int buttonIds[] = {ids.add, ids.edit, ids.remove, ids.removeAll};
  CButton* controls[] = {&add, &edit, &remove, &removeAll};
  for (int i = 0; i < 4; ++i) {
    controls[i]->Create(&owner, buttonIds[i], "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
    buttons->addWidget(controls[i]->GetWidget());
  }
  grid->addLayout(buttons, 2, 0, 1, 2);
  grid->setRowStretch(1, 1);
}

void TEntryListPart::SetListTexts() {
  for (std::size_t i = 0; i < headers.size() && i < headerControls.size(); ++i)
    headerControls[i].SetWindowText(headers[i].text.c_str());
  CButton* controls[] = {&add, &edit, &remove, &removeAll};
  for (int i = 0; i < 4; ++i)
    controls[i]->SetWindowText(buttonTexts[i].c_str());
}

void TEntryListPart::Refill(const std::vector<std::uintptr_t>& entries) {
  // Clearing reports no EntryRemoved for the rows dropped, while each row put back reports
  // EntryAdded.
  list.ResetContent();
  for (std::uintptr_t data : entries)
    Insert(list.GetCount(), data);
  list.SetCurSel(-1);
  // CanAdd is asked after the inserts, so its answer can take the new entries into account.
  add.EnableWindow(CanAdd());
  edit.EnableWindow(false);
  remove.EnableWindow(false);
  removeAll.EnableWindow(list.GetCount() > 0);
  EntriesChanged();
}

void TEntryListPart::Insert(int index, std::uintptr_t data) {
  // The data goes to the index InsertString returns, so text and data land on the same row.
  list.SetItemData(list.InsertString(index, EntryText(data)), data);
  EntryAdded(data);
}

std::vector<std::uintptr_t> TEntryListPart::Entries() const {
  std::vector<std::uintptr_t> entries;
  for (int i = 0; i < list.GetCount(); ++i)
    entries.push_back(list.GetItemData(i));
  return entries;
}

void TEntryListPart::OnAdd() {
  if (!CanAdd())
    return;
  const std::optional<std::uintptr_t> data = EditEntry(std::nullopt);
  if (!data)
    return;
  const int sel = list.GetCurSel();
  // With three rows and row 1 selected, BeforeSelection inserts at 1; with no selection, or with
  // AtEnd, the index is 3.
  Insert(insert == TInsert::BeforeSelection && sel >= 0 ? sel : list.GetCount(), *data);
  add.EnableWindow(CanAdd());
  removeAll.EnableWindow(true);
  EntriesChanged();
}

void TEntryListPart::OnEdit() {
  const int sel = list.GetCurSel();
  if (sel < 0)
    return;
  const std::uintptr_t old = list.GetItemData(sel);
  const std::optional<std::uintptr_t> data = EditEntry(old);
  if (!data || *data == old)
    return;
  // The old entry is reported gone before Insert reports the new one, and the row keeps its index.
  // An edit does not call EntriesChanged.
  EntryRemoved(old);
  list.DeleteString(sel);
  Insert(sel, *data);
  list.SetCurSel(sel);
  add.EnableWindow(CanAdd());
}

void TEntryListPart::OnRemove() {
  const int sel = list.GetCurSel();
  if (sel < 0)
    return;
  // The data must be read before the row is deleted.
  EntryRemoved(list.GetItemData(sel));
  list.DeleteString(sel);
  if (list.GetCount() == 0) {
    add.EnableWindow(true);
    edit.EnableWindow(false);
    remove.EnableWindow(false);
    removeAll.EnableWindow(false);
    LastEntryRemoved();
  } else {
    add.EnableWindow(CanAdd());
    // The selection stays at the same index, or moves to the new last row: removing row 2 of three
    // gives min(2, 1) = 1.
    list.SetCurSel(std::min(sel, list.GetCount() - 1));
    edit.EnableWindow(true);
    remove.EnableWindow(true);
  }
  EntriesChanged();
}

void TEntryListPart::OnRemoveAll() {
  // OnRemove needs a selection and leaves one while rows remain, so choosing a first row is enough
  // for the loop to empty the list.
  if (list.GetCurSel() < 0 && list.GetCount() > 0)
    list.SetCurSel(0);
  for (int n = list.GetCount(); n > 0; --n)
    OnRemove();
}

void TEntryListPart::OnSelChange() {
  const bool selected = list.GetCurSel() >= 0;
  edit.EnableWindow(selected);
  remove.EnableWindow(selected);
}
