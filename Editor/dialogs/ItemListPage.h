#pragma once
// A page that edits a list of the map's items (rumours, timed events) in a
// working copy: a list box whose item values index the copy, and Add, Edit,
// Remove and Remove All beside it. Add stops at the page's most items.
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Controls.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TItemListIds {
  int list, add, edit, remove, removeAll, label;
};

// The label on top, the list with the push buttons in a column to its right.
void CreateItemListControls(CDialog& page, CStatic& label, int labelId, CListBox& list, int listId,
                            unsigned listStyle, const std::vector<std::pair<CButton*, int>>& buttons);

template <class Item>
class TItemListPage : public TPropsPage {
public:
  const std::vector<Item>& GetWorkingList() const { return items; }

protected:
  TItemListPage(unsigned templateId, const std::string& title, const TItemListIds& ids, std::size_t maxItems)
      : TPropsPage(templateId, title), ids(ids), maxItems(maxItems) {
    MapNotify(ids.add, BN_CLICKED, [this] { OnAdd(); });
    MapNotify(ids.edit, BN_CLICKED, [this] { OnEdit(); });
    MapNotify(ids.remove, BN_CLICKED, [this] { OnRemove(); });
    MapNotify(ids.removeAll, BN_CLICKED, [this] { OnRemoveAll(); });
    MapNotify(ids.list, LBN_SELCHANGE, [this] { UpdateButtons(); });
    MapNotify(ids.list, LBN_DBLCLK, [this] { OnEdit(); });
    MapNotify(ids.list, LBN_DELETEKEY, [this] { OnRemove(); });
  }

  // The four buttons first, then `more`.
  void CreateListControls(unsigned listStyle, std::initializer_list<std::pair<CButton*, int>> more = {}) {
    std::vector<std::pair<CButton*, int>> buttons = {{&addButton, ids.add},
                                                     {&editButton, ids.edit},
                                                     {&removeButton, ids.remove},
                                                     {&removeAllButton, ids.removeAll}};
    buttons.insert(buttons.end(), more.begin(), more.end());
    CreateItemListControls(*this, listLabel, ids.label, list, ids.list, listStyle, buttons);
  }

  // The texts of the label and the four buttons, then the items listed with
  // nothing selected.
  void StartList(const std::array<TTextRef, 5>& texts, const std::vector<Item>& stored) {
    listLabel.SetWindowText(texts[0].c_str());
    addButton.SetWindowText(texts[1].c_str());
    editButton.SetWindowText(texts[2].c_str());
    removeButton.SetWindowText(texts[3].c_str());
    removeAllButton.SetWindowText(texts[4].c_str());
    ClearModified();
    items = stored;
    CPropertyPage::OnInitDialog();
    list.ResetContent();
    for (std::size_t k = 0; k < items.size(); ++k)
      InsertItem(k);
    list.SetCurSel(-1);
    addButton.EnableWindow(list.GetCount() < static_cast<int>(maxItems));
    UpdateButtons();
    removeAllButton.EnableWindow(list.GetCount() > 0);
  }

  // Lists items[index] with that value; returns the item.
  virtual int InsertItem(std::size_t index) = 0;
  // The item as the user edited it; none when the edit was cancelled.
  virtual std::optional<Item> RunEditor(const Item& item) = 0;
  // The buttons that depend on the selection.
  virtual void UpdateButtons() {
    const bool selected = list.GetCurSel() >= 0;
    editButton.EnableWindow(selected);
    removeButton.EnableWindow(selected);
  }

  CButton addButton, editButton, removeButton, removeAllButton;
  CListBox list;
  CStatic listLabel;
  std::vector<Item> items;

private:
  void OnAdd() {
    // The list is full however Add was reached.
    if (items.size() >= maxItems)
      return;
    std::optional<Item> added = RunEditor(Item{});
    if (!added)
      return;
    items.push_back(std::move(*added));
    list.SetCurSel(InsertItem(items.size() - 1));
    UpdateButtons();
    addButton.EnableWindow(list.GetCount() < static_cast<int>(maxItems));
    removeAllButton.EnableWindow(true);
  }

  // The index the selected item holds; none without a selection or with a
  // value outside the working copy.
  std::optional<std::size_t> SelectedIndex() const {
    const int item = list.GetCurSel();
    if (item < 0 || list.GetItemData(item) >= items.size())
      return std::nullopt;
    return list.GetItemData(item);
  }

  void OnEdit() {
    const std::optional<std::size_t> index = SelectedIndex();
    if (!index)
      return;
    const int item = list.GetCurSel();
    std::optional<Item> edited = RunEditor(items[*index]);
    if (!edited)
      return;
    items[*index] = std::move(*edited);
    list.DeleteString(item);
    list.SetCurSel(InsertItem(*index));
    UpdateButtons();
  }

  void OnRemove() {
    const std::optional<std::size_t> selected = SelectedIndex();
    if (!selected)
      return;
    const int item = list.GetCurSel();
    const std::size_t index = *selected;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    list.DeleteString(item);
    const int count = list.GetCount();
    if (count == 0) {
      addButton.EnableWindow(true);
      UpdateButtons();
      removeAllButton.EnableWindow(false);
      addButton.SetFocus();
      return;
    }
    addButton.EnableWindow(count < static_cast<int>(maxItems));
    for (int i = 0; i < count; ++i)
      if (const std::size_t value = list.GetItemData(i); value > index)
        list.SetItemData(i, value - 1);
    list.SetCurSel(item < count ? item : count - 1);
    UpdateButtons();
  }

  void OnRemoveAll() {
    if (list.GetCurSel() < 0)
      list.SetCurSel(0);
    for (int n = list.GetCount(); n > 0; --n)
      OnRemove();
  }

  TItemListIds ids;
  std::size_t maxItems;
};
