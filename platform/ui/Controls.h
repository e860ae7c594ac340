#pragma once
// Controls addressed by id. The rule the editors rely on lives here and only
// here: a change made by the program reports nothing to the parent, except the
// text change of an edit box, the selection of a tree and the item changes of
// a list control, which report whoever made them.
#include "platform/ui/Wnd.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QSlider;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

// Styles (the desktop platform's values where it has them).
constexpr unsigned BS_PUSHBUTTON = 0x0;
constexpr unsigned BS_DEFPUSHBUTTON = 0x1;
constexpr unsigned BS_AUTOCHECKBOX = 0x3;
constexpr unsigned BS_AUTO3STATE = 0x6;
constexpr unsigned BS_GROUPBOX = 0x7;
constexpr unsigned BS_AUTORADIOBUTTON = 0x9;
constexpr unsigned BS_TYPEMASK = 0xF;
constexpr unsigned ES_MULTILINE = 0x4;
constexpr unsigned ES_AUTOHSCROLL = 0x80;
constexpr unsigned ES_READONLY = 0x800;
constexpr unsigned ES_WANTRETURN = 0x1000;
constexpr unsigned ES_NUMBER = 0x2000;
constexpr unsigned CBS_DROPDOWN = 0x2;
constexpr unsigned CBS_DROPDOWNLIST = 0x3;
constexpr unsigned CBS_SORT = 0x100;
constexpr unsigned LBS_SORT = 0x2;
constexpr unsigned LBS_MULTIPLESEL = 0x8;
constexpr unsigned LBS_MULTICOLUMN = 0x200;
constexpr unsigned LBS_EXTENDEDSEL = 0x800;
constexpr unsigned LVS_REPORT = 0x1;
constexpr unsigned LVS_SINGLESEL = 0x4;
constexpr unsigned LVS_NOSORTHEADER = 0x8000;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;
constexpr int LVNI_SELECTED = 0x2;

using HTREEITEM = QTreeWidgetItem*;
constexpr HTREEITEM TVI_ROOT = nullptr;
constexpr int TVE_COLLAPSE = 1;
constexpr int TVE_EXPAND = 2;
constexpr int TVE_TOGGLE = 3;

// Base of every control: creation under a parent window, the notification to
// that parent, and program changes that stay quiet.
class CControl : public CWnd {
public:
  bool OwnsItsControls() const override { return false; }

protected:
  // Registers the widget as control `id` of `parent`, in creation order.
  void AttachControl(QWidget* widget, CWnd* parent, int id, unsigned style);
  // A change caused by the user (or one that the platform reports anyway).
  void Notify(int code, TNotifyInfo info = {});
  // Runs a program change with the widget's signals blocked.
  void Quietly(const std::function<void()>& change);
  // Radio buttons exclude each other from a WS_GROUP one (or the first after
  // another kind of control) up to the next; true when this one starts a run.
  bool JoinRadioGroup(QAbstractButton* button, CWnd* parent, unsigned style);
};

class CStatic : public CControl {
public:
  bool Create(CWnd* parent, int id, const std::string& text = {}, unsigned style = WS_VISIBLE);
  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;
  QLabel* Label() const;
};

// Push button, check box (two or three states), radio button or group box.
// Radio buttons exclude each other from a WS_GROUP one up to the next.
class CButton : public CControl {
public:
  bool Create(CWnd* parent, int id, const std::string& text, unsigned style = BS_PUSHBUTTON | WS_VISIBLE);
  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;
  int GetCheck() const;
  void SetCheck(int check);
  bool IsRadio() const { return (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON; }
  bool IsGroupStart() const { return groupStart; }
  // What a click of the user does (tests and keyboard handlers).
  void Click();
  // The group box's frame; its contents go in a layout set on it.
  QGroupBox* GroupBox() const;

private:
  unsigned style = 0;
  bool groupStart = false;
};

class CEdit : public CControl {
public:
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE | ES_AUTOHSCROLL);
  // Multi-line edits use "\r\n" line breaks in both directions.
  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;
  void LimitText(int maxChars);
  void SetReadOnly(bool readOnly = true);
  void SetSel(int start, int end);
  bool IsMultiLine() const { return multiLine; }
  QLineEdit* LineEdit() const;
  QPlainTextEdit* TextEdit() const;

private:
  void EnforceLimit();
  bool multiLine = false;
  int limit = 0;
};

// Up-down arrows beside a buddy edit box whose text holds the position.
class CSpinButtonCtrl : public CControl {
public:
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE);
  void SetBuddy(CEdit* buddy);
  void SetRange32(int lower, int upper);
  void GetRange32(int& lower, int& upper) const;
  // Writes the buddy's text (which reports its own change).
  void SetPos32(int pos);
  // The buddy's number clamped into the range.
  int GetPos32() const;
  // The user pressing an arrow (+1 up, -1 down).
  void Step(int delta);
  QToolButton* UpButton() const { return up; }
  QToolButton* DownButton() const { return down; }

private:
  CEdit* buddy = nullptr;
  int lower = 0;
  int upper = 100;
  int pos = 0;
  QToolButton* up = nullptr;
  QToolButton* down = nullptr;
};

class CComboBox : public CControl {
public:
  // CBS_DROPDOWNLIST or CBS_DROPDOWN (ES_NUMBER: its edit takes digits only); CBS_SORT.
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE | CBS_DROPDOWNLIST);
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  std::string GetLBText(int index) const;
  int FindStringExact(int startAfter, const std::string& text) const;
  std::uintptr_t GetItemData(int index) const;
  int SetItemData(int index, std::uintptr_t data);
  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;
  void LimitText(int maxChars);
  QComboBox* Combo() const;

private:
  bool sorted = false;
};

class CListBox : public CControl {
public:
  // LBS_SORT, LBS_MULTICOLUMN, LBS_EXTENDEDSEL or LBS_MULTIPLESEL.
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE);
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  std::string GetText(int index) const;
  std::uintptr_t GetItemData(int index) const;
  int SetItemData(int index, std::uintptr_t data);
  int FindStringExact(int startAfter, const std::string& text) const;
  int GetSel(int index) const;
  int SetSel(int index, bool select = true);
  int GetSelCount() const;
  std::vector<int> GetSelItems() const;
  void SetColumnWidth(int width);
  // Columns of an equal share of the list's client width, kept as the list is laid out
  // and resized: at initialisation a page's list does not have its shown width yet.
  void SplitIntoColumns(int columns);
  QListWidget* List() const;

protected:
  bool sorted = false;
};

class CCheckListBox : public CListBox {
public:
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE);
  int AddString(const std::string& text);
  int GetCheck(int index) const;
  void SetCheck(int index, int check);
};

// A list control in report view.
class CListCtrl : public CControl {
public:
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL);
  int InsertColumn(int column, const std::string& heading, int width = 100);
  int InsertItem(int index, const std::string& text);
  bool SetItemText(int item, int subItem, const std::string& text);
  std::string GetItemText(int item, int subItem) const;
  bool SetItemData(int item, std::uintptr_t data);
  std::uintptr_t GetItemData(int item) const;
  bool DeleteItem(int item);
  bool DeleteAllItems();
  int GetItemCount() const;
  // Selection through item states (LVIS_SELECTED).
  bool SetItemState(int item, unsigned state, unsigned mask);
  unsigned GetItemState(int item, unsigned mask) const;
  int GetNextItem(int start, int flags) const;
  int GetSelectedCount() const;
  bool EnsureVisible(int item);
  // Orders the items by their data with the comparison (negative, 0, positive).
  bool SortItems(const std::function<int(std::uintptr_t, std::uintptr_t)>& compare);
  QTreeWidget* Tree() const;
};

class CTreeCtrl : public CControl {
public:
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE);
  HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = nullptr);
  bool DeleteItem(HTREEITEM item);
  bool DeleteAllItems();
  std::string GetItemText(HTREEITEM item) const;
  bool SetItemText(HTREEITEM item, const std::string& text);
  std::uintptr_t GetItemData(HTREEITEM item) const;
  bool SetItemData(HTREEITEM item, std::uintptr_t data);
  bool SetItemBold(HTREEITEM item, bool bold);
  bool IsItemBold(HTREEITEM item) const;
  bool Expand(HTREEITEM item, int code);
  bool IsExpanded(HTREEITEM item) const;
  bool SelectItem(HTREEITEM item);
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  int GetCount() const;
  QTreeWidget* Tree() const;
};

class CTabCtrl : public CControl {
public:
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE);
  int InsertItem(int index, const std::string& text);
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  bool DeleteAllItems();
  QTabBar* TabBar() const;
};

class CSliderCtrl : public CControl {
public:
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE);
  void SetRange(int minPos, int maxPos);
  void SetPos(int pos);
  int GetPos() const;
  QSlider* Slider() const;
};

// A progress bar with a 32-bit range that paints at once, so that it moves
// while the main thread is busy with the work it shows.
class CProgressCtrl : public CControl {
public:
  bool Create(CWnd* parent, int id, unsigned style = WS_VISIBLE);
  void SetRange32(int lower, int upper);
  void SetPos(int pos);
  int GetPos() const;
  QProgressBar* Bar() const;
};
