// Which handler runs for a change made by the program and for the same change
// made by the user, control kind by control kind.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

enum Ctl { IdPush = 100, IdCheck, IdRadio, IdEdit, IdSpin, IdCombo, IdEditCombo, IdList, IdCheckList, IdListCtrl, IdTree, IdTab, IdSlider };

// A window with one control of every kind that records each notification.
class TRecorder : public CDialog {
public:
  CButton push, check, radio1, radio2;
  CEdit edit;
  CSpinButtonCtrl spin;
  CComboBox combo, editCombo;
  CListBox list;
  CCheckListBox checkList;
  CListCtrl listCtrl;
  CTreeCtrl tree;
  CTabCtrl tab;
  CSliderCtrl slider;
  std::vector<std::pair<int, int>> seen; // (control, code)
  std::vector<int> seenItems;             // the item each one names
  TNotifyInfo arrow;                       // the last up-down step reported

  void Build() {
    BuildHidden();
    GetWidget()->show();
  }
  // Built as a dialog is before its initialisation shows it.
  void BuildHidden() { BuildWindow(nullptr, false); }

protected:
  void CreateControls() override {
    auto* layout = new QVBoxLayout(GetWidget());
    push.Create(this, IdPush, "push");
    check.Create(this, IdCheck, "check", BS_AUTO3STATE | WS_VISIBLE);
    radio1.Create(this, IdRadio, "one", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE);
    radio2.Create(this, IdRadio + 1000, "two", BS_AUTORADIOBUTTON | WS_VISIBLE);
    edit.Create(this, IdEdit);
    spin.Create(this, IdSpin);
    spin.SetBuddy(&edit);
    spin.SetRange32(0, 10);
    combo.Create(this, IdCombo, WS_VISIBLE | CBS_DROPDOWNLIST);
    editCombo.Create(this, IdEditCombo, WS_VISIBLE | CBS_DROPDOWN | ES_NUMBER);
    list.Create(this, IdList);
    checkList.Create(this, IdCheckList);
    listCtrl.Create(this, IdListCtrl);
    listCtrl.InsertColumn(0, "name");
    tree.Create(this, IdTree);
    tab.Create(this, IdTab);
    slider.Create(this, IdSlider);
    slider.SetRange(0, 10);
    for (CWnd* c : GetControls())
      layout->addWidget(c->GetWidget());
    for (const char* text : {"a", "b", "c"}) {
      combo.AddString(text);
      editCombo.AddString(text);
      list.AddString(text);
      checkList.AddString(text);
      listCtrl.InsertItem(-1, text);
      tree.InsertItem(text);
      tab.InsertItem(tab.GetItemCount(), text);
    }
  }
  void OnChildNotify(int id, const TNotifyInfo& info) override {
    seen.push_back({id, info.code});
    seenItems.push_back(info.item);
    if (info.code == UDN_DELTAPOS)
      arrow = info;
  }
};

struct TCase {
  const char* name;
  std::function<void(TRecorder&)> byProgram;
  std::function<void(TRecorder&)> byUser;
  std::vector<std::pair<int, int>> programReports; // what the program's change reports
  std::pair<int, int> userReport;                  // what the user's change reports (among others)
};

QPoint RowCentre(QTreeWidget* tree, QTreeWidgetItem* item) { return tree->visualItemRect(item).center(); }

// Puts one more list of the given style, holding the given entries, on the
// recorder's window.
template <class TList>
void AddList(TRecorder& r, TList& list, int id, unsigned style, std::initializer_list<const char*> entries) {
  list.Create(&r, id, WS_VISIBLE | style);
  r.GetWidget()->layout()->addWidget(list.GetWidget());
  for (const char* text : entries)
    list.AddString(text);
}

} // namespace

class NotificationTest : public TUiTest {};

TEST_F(NotificationTest, ProgramChangesStayQuietExceptEditTreeAndListControl) {
  const TCase cases[] = {
      {"check box", [](TRecorder& r) { r.check.SetCheck(BST_INDETERMINATE); },
       [](TRecorder& r) { ClickIndicator(r.check.GetWidget()); }, {}, {IdCheck, BN_CLICKED}},
      {"radio button", [](TRecorder& r) { r.radio1.SetCheck(1); },
       [](TRecorder& r) { ClickIndicator(r.radio2.GetWidget()); }, {}, {IdRadio + 1000, BN_CLICKED}},
      {"push button", [](TRecorder& r) { r.push.SetWindowText("renamed"); },
       [](TRecorder& r) { QTest::mouseClick(r.push.GetWidget(), Qt::LeftButton); }, {}, {IdPush, BN_CLICKED}},
      {"edit", [](TRecorder& r) { r.edit.SetWindowText("7"); },
       [](TRecorder& r) { QTest::keyClicks(r.edit.GetWidget(), "8"); }, {{IdEdit, EN_CHANGE}}, {IdEdit, EN_CHANGE}},
      {"up-down", [](TRecorder& r) { r.spin.SetRange32(0, 20); },
       [](TRecorder& r) { QTest::mouseClick(r.spin.UpButton(), Qt::LeftButton); }, {}, {IdSpin, UDN_DELTAPOS}},
      {"combo", [](TRecorder& r) { r.combo.SetCurSel(2); },
       [](TRecorder& r) {
         QTest::keyClick(r.combo.GetWidget(), Qt::Key_Up);
       },
       {}, {IdCombo, CBN_SELCHANGE}},
      {"combo edit", [](TRecorder& r) { r.editCombo.SetWindowText("42"); },
       [](TRecorder& r) { QTest::keyClicks(r.editCombo.Combo()->lineEdit(), "5"); }, {}, {IdEditCombo, CBN_EDITCHANGE}},
      {"list box", [](TRecorder& r) { r.list.SetCurSel(1); },
       [](TRecorder& r) {
         QListWidget* l = r.list.List();
         QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center());
       },
       {}, {IdList, LBN_SELCHANGE}},
      {"check list box", [](TRecorder& r) { r.checkList.SetCheck(0, 1); },
       [](TRecorder& r) {
         QListWidget* l = r.checkList.List();
         l->setCurrentRow(1);
         l->setFocus();
         QTest::keyClick(l, Qt::Key_Space);
       },
       {}, {IdCheckList, CLBN_CHKCHANGE}},
      {"list control", [](TRecorder& r) { r.listCtrl.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); },
       [](TRecorder& r) {
         QTreeWidget* t = r.listCtrl.Tree();
         QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, RowCentre(t, t->topLevelItem(2)));
       },
       {{IdListCtrl, LVN_ITEMCHANGED}}, {IdListCtrl, LVN_ITEMCHANGED}},
      {"tree", [](TRecorder& r) { r.tree.SelectItem(r.tree.GetRootItem()); },
       [](TRecorder& r) {
         QTreeWidget* t = r.tree.Tree();
         QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, RowCentre(t, t->topLevelItem(2)));
       },
       {{IdTree, TVN_SELCHANGED}}, {IdTree, TVN_SELCHANGED}},
      {"tab", [](TRecorder& r) { r.tab.SetCurSel(1); },
       [](TRecorder& r) { QTest::mouseClick(r.tab.TabBar(), Qt::LeftButton, {}, r.tab.TabBar()->tabRect(2).center()); },
       {}, {IdTab, TCN_SELCHANGE}},
      {"slider", [](TRecorder& r) { r.slider.SetPos(4); },
       [](TRecorder& r) {
         r.slider.GetWidget()->setFocus();
         QTest::keyClick(r.slider.GetWidget(), Qt::Key_Right);
       },
       {}, {IdSlider, SLN_SCROLL}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRecorder recorder;
    recorder.Build();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(recorder.GetWidget()));
    recorder.seen.clear();
    c.byProgram(recorder);
    if (c.programReports.empty()) {
      EXPECT_TRUE(recorder.seen.empty()) << "the program's change reported code " << recorder.seen.front().second;
    } else {
      EXPECT_FALSE(recorder.seen.empty()) << "the program's change must report";
      for (auto& s : recorder.seen)
        EXPECT_EQ(s, c.programReports.front());
    }
    recorder.seen.clear();
    c.byUser(recorder);
    EXPECT_NE(std::find(recorder.seen.begin(), recorder.seen.end(), c.userReport), recorder.seen.end())
        << "the user's change did not report code " << c.userReport.second;
  }
}

TEST_F(NotificationTest, UpDownWritesItsBuddyAndKeepsInRange) {
  TRecorder r;
  r.Build();
  r.spin.SetRange32(0, 3);
  r.spin.SetPos32(2);
  EXPECT_EQ(r.edit.GetWindowText(), "2");
  r.spin.Step(+1);
  r.spin.Step(+1);
  EXPECT_EQ(r.spin.GetPos32(), 3);
  r.edit.SetWindowText("-50");
  EXPECT_EQ(r.spin.GetPos32(), 0) << "the buddy's number is clamped into the range";
  r.edit.SetWindowText("junk");
  EXPECT_EQ(r.spin.GetPos32(), 3) << "unreadable text keeps the last position";
}

// Both arrows stand within the height of the edit beside them, so that a grid
// of counts (an army's seven stacks) is no taller than its edits make it, and
// keep together when the up-down is given more height.
TEST_F(NotificationTest, UpDownIsNoTallerThanItsBuddy) {
  TRecorder r;
  r.Build();
  QApplication::processEvents();
  const QWidget* spin = r.spin.GetWidget();
  EXPECT_LE(spin->height(), r.edit.GetWidget()->height() + 1);
  for (const QWidget* arrow : {static_cast<QWidget*>(r.spin.UpButton()), static_cast<QWidget*>(r.spin.DownButton())}) {
    EXPECT_GE(arrow->height(), r.edit.GetWidget()->height() / 2 - 1);
    EXPECT_TRUE(spin->rect().contains(arrow->geometry()));
  }
  // Given a taller place, the two arrows keep together.
  r.spin.GetWidget()->setFixedHeight(4 * r.edit.GetWidget()->height());
  QApplication::processEvents();
  EXPECT_EQ(r.spin.DownButton()->geometry().top(), r.spin.UpButton()->geometry().bottom() + 1);
}

// An arrow reports the position it starts from and the step it takes, then
// moves within the range, whichever bound is the larger; a reversed range runs
// the arrows the other way.
TEST_F(NotificationTest, UpDownArrowsStepWithinEitherBound) {
  const struct {
    int lower, upper, start;
    bool up;
    int delta, after;
  } cases[] = {
      {1, 5, 1, false, -1, 1}, {1, 5, 2, false, -1, 1}, {1, 5, 5, true, 1, 5},   {1, 5, 4, true, 1, 5},
      {-3, 3, -3, false, -1, -3}, {5, 1, 3, true, -1, 2}, {5, 1, 1, true, -1, 1}, {5, 1, 5, false, 1, 5},
  };
  for (const auto& c : cases)
    for (bool byKey : {false, true}) {
      SCOPED_TRACE(testing::Message() << "range " << c.lower << ".." << c.upper << " at " << c.start
                                      << (c.up ? " up" : " down") << (byKey ? " by the arrow key in the edit" : ""));
      TRecorder r;
      r.Build();
      r.spin.SetRange32(c.lower, c.upper);
      r.spin.SetPos32(c.start);
      r.seen.clear();
      if (byKey)
        QTest::keyClick(r.edit.GetWidget(), c.up ? Qt::Key_Up : Qt::Key_Down);
      else
        QTest::mouseClick(c.up ? r.spin.UpButton() : r.spin.DownButton(), Qt::LeftButton);
      ASSERT_FALSE(r.seen.empty());
      EXPECT_EQ(r.seen.front(), std::make_pair(int(IdSpin), int(UDN_DELTAPOS)));
      EXPECT_EQ(r.arrow.position, c.start);
      EXPECT_EQ(r.arrow.delta, c.delta);
      EXPECT_EQ(r.spin.GetPos32(), c.after);
      EXPECT_EQ(r.edit.GetWindowText(), std::to_string(c.after));
    }
  // A disabled up-down is not stepped from its edit.
  TRecorder r;
  r.Build();
  r.spin.SetPos32(3);
  r.spin.EnableWindow(false);
  QTest::keyClick(r.edit.GetWidget(), Qt::Key_Up);
  EXPECT_EQ(r.edit.GetWindowText(), "3");
}

// An up-down with no buddy to type into (a portrait chooser) stands in the tab
// order, and the arrow keys step it as its arrows do; one with a buddy leaves the
// keys to the buddy and Tab passes it by.
TEST_F(NotificationTest, UpDownWithoutABuddyTakesTheKeys) {
  class TLoneUpDown : public CDialog {
  public:
    CEdit before;
    CSpinButtonCtrl spin;
    CButton after;
    std::vector<int> deltas;

    void Build() {
      BuildWindow(nullptr, false);
      GetWidget()->show();
    }

  protected:
    void CreateControls() override {
      auto* layout = new QVBoxLayout(GetWidget());
      before.Create(this, IdEdit);
      spin.Create(this, IdSpin);
      spin.SetRange32(0, 5);
      after.Create(this, IdPush, "after");
      for (CWnd* c : GetControls())
        layout->addWidget(c->GetWidget());
    }
    void OnChildNotify(int, const TNotifyInfo& info) override {
      if (info.code == UDN_DELTAPOS)
        deltas.push_back(info.delta);
    }
  };
  TLoneUpDown d;
  d.Build();
  d.GetWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.GetWidget()));
  d.spin.SetPos32(2);
  d.before.GetWidget()->setFocus();
  QTest::keyClick(d.before.GetWidget(), Qt::Key_Tab);
  QWidget* focus = d.GetWidget()->focusWidget();
  ASSERT_TRUE(focus && d.spin.GetWidget()->isAncestorOf(focus)) << "Tab passed the up-down by, to " << (focus ? focus->metaObject()->className() : "none");
  QTest::keyClick(focus, Qt::Key_Up);
  QTest::keyClick(focus, Qt::Key_Up);
  QTest::keyClick(focus, Qt::Key_Down);
  EXPECT_EQ(d.deltas, (std::vector<int>{1, 1, -1}));
  EXPECT_EQ(d.spin.GetPos32(), 3);
  EXPECT_EQ(d.GetWidget()->focusWidget(), focus) << "the arrow keys step, they do not move the focus";
  QTest::keyClick(focus, Qt::Key_Tab);
  EXPECT_EQ(d.GetWidget()->focusWidget(), d.after.GetWidget());

  TRecorder r;
  r.Build();
  r.edit.GetWidget()->setFocus();
  QTest::keyClick(r.edit.GetWidget(), Qt::Key_Tab);
  EXPECT_EQ(r.GetWidget()->focusWidget(), r.combo.GetWidget()) << "from the buddy Tab goes on to the next control";
}

TEST_F(NotificationTest, ListsSortWithoutCaseAndKeepItemData) {
  TRecorder r;
  r.Build();
  CListBox sorted;
  sorted.Create(&r, 500, WS_VISIBLE | LBS_SORT);
  for (const char* s : {"beta", "Alpha", "gamma", "alpha"})
    sorted.SetItemData(sorted.AddString(s), reinterpret_cast<std::uintptr_t>(s));
  EXPECT_EQ(sorted.GetText(0), "Alpha");
  EXPECT_EQ(sorted.GetText(1), "alpha");
  EXPECT_EQ(sorted.GetText(3), "gamma");
  EXPECT_STREQ(reinterpret_cast<const char*>(sorted.GetItemData(2)), "beta");
  EXPECT_EQ(sorted.GetItemData(99), 0u) << "an index past the end reads nothing";
  EXPECT_EQ(sorted.DeleteString(-1), LB_ERR);

  // The Delete key in a list box reaches the parent.
  r.seen.clear();
  r.list.GetWidget()->setFocus();
  QTest::keyClick(r.list.GetWidget(), Qt::Key_Delete);
  EXPECT_EQ(r.seen, (std::vector<std::pair<int, int>>{{IdList, LBN_DELETEKEY}}));

  // A list control sorted by its items' data.
  for (int i = 0; i < 3; ++i)
    r.listCtrl.SetItemData(i, static_cast<std::uintptr_t>(10 - i));
  r.listCtrl.SortItems([](std::uintptr_t a, std::uintptr_t b) { return a < b ? -1 : a > b ? 1 : 0; });
  EXPECT_EQ(r.listCtrl.GetItemText(0, 0), "c");
  EXPECT_EQ(r.listCtrl.GetItemData(2), 10u);
}

// A limit holds back what the user types or pastes, in every kind of edit; it
// never cuts text the program sets, nor what an undo brings back.
TEST_F(NotificationTest, EditLimitHoldsBackTypingOnly) {
  TRecorder r;
  r.Build();
  struct TKind {
    const char* name;
    unsigned style;
    bool combo, multiLine;
  };
  const TKind kinds[] = {{"line", WS_VISIBLE | ES_AUTOHSCROLL, false, false},
                         {"digits", WS_VISIBLE | ES_NUMBER, false, false},
                         {"multi-line", WS_VISIBLE | ES_MULTILINE, false, true},
                         {"combo box", WS_VISIBLE | CBS_DROPDOWN | ES_NUMBER, true, false}};
  int id = 600;
  for (const TKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    CEdit edit;
    CComboBox combo;
    CWnd* control = kind.combo ? static_cast<CWnd*>(&combo) : &edit;
    QWidget* input;
    if (kind.combo) {
      combo.Create(&r, id++, kind.style);
      input = combo.Combo()->lineEdit();
    } else {
      edit.Create(&r, id++, kind.style);
      input = edit.GetWidget();
    }
    auto limit = [&](int n) { kind.combo ? combo.LimitText(n) : edit.LimitText(n); };
    auto type = [&](const char* keys) { QTest::keyClicks(input, keys); };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(input, k, m); };
    input->setFocus();

    control->SetWindowText("123456");
    limit(4);
    EXPECT_EQ(control->GetWindowText(), "123456") << "setting the limit cuts nothing";
    control->SetWindowText("9876543");
    EXPECT_EQ(control->GetWindowText(), "9876543") << "nor does setting the text";
    key(Qt::Key_End);
    type("0");
    EXPECT_EQ(control->GetWindowText(), "9876543") << "a text past the limit takes no more";
    key(Qt::Key_Backspace);
    type("0");
    EXPECT_EQ(control->GetWindowText(), "987654");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(control->GetWindowText(), "9876543") << "undo brings the text back whole";
    key(Qt::Key_Backspace);
    key(Qt::Key_A, Qt::ControlModifier);
    type("5");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(control->GetWindowText(), "987654") << "also a text the user changed";

    control->SetWindowText("12");
    key(Qt::Key_End);
    type("345");
    EXPECT_EQ(control->GetWindowText(), "1234") << "typing stops at the limit";
    control->SetWindowText("1");
    key(Qt::Key_End);
    QGuiApplication::clipboard()->setText("23456");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(control->GetWindowText(), "1234") << "a paste keeps what fits";
    if (!kind.multiLine) {
      control->SetWindowText("1");
      key(Qt::Key_End);
      QGuiApplication::clipboard()->setText("2\r\n34\r\n");
      key(Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(control->GetWindowText(), "12") << "a one-line edit takes a paste up to its first line break";
    }
    control->SetWindowText("9876543");
    key(Qt::Key_A, Qt::ControlModifier);
    type("5");
    EXPECT_EQ(control->GetWindowText(), "5") << "typing over a selection replaces it";
  }

  // Digits only, and a multi-line edit counts a line break as two.
  CEdit digits, multi;
  digits.Create(&r, 700, WS_VISIBLE | ES_NUMBER);
  digits.LimitText(3);
  QTest::keyClicks(digits.GetWidget(), "1a2-345");
  EXPECT_EQ(digits.GetWindowText(), "123");
  multi.Create(&r, 701, WS_VISIBLE | ES_MULTILINE);
  multi.LimitText(5);
  multi.SetWindowText("one\r\ntwo");
  EXPECT_EQ(multi.GetWindowText(), "one\r\ntwo");
  multi.SetWindowText("ab");
  multi.GetWidget()->setFocus();
  QTest::keyClick(multi.GetWidget(), Qt::Key_End);
  QTest::keyClick(multi.GetWidget(), Qt::Key_Return);
  QTest::keyClicks(multi.GetWidget(), "cd");
  EXPECT_EQ(multi.GetWindowText(), "ab\r\nc");
  multi.SetWindowText("abc");
  QTest::keyClick(multi.GetWidget(), Qt::Key_End);
  QGuiApplication::clipboard()->setText("d\r\ne");
  QTest::keyClick(multi.GetWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(multi.GetWindowText(), "abcd") << "a pasted line break is not split";
  // Text in the game's code page survives the widget.
  r.edit.SetWindowText("caf\xE9 \x80");
  EXPECT_EQ(r.edit.GetWindowText(), "caf\xE9 \x80");
}

// What the user types in an edit, one-line or multi-line, is reported as a
// change, and refused by a read-only edit; Tab moves on to the next control
// and is never typed into the text.
TEST_F(NotificationTest, EditsReportTypingRefuseItWhenReadOnlyAndPassTabOn) {
  TRecorder r;
  r.Build();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
  const struct {
    const char* name;
    unsigned style;
  } kinds[] = {{"line", 0},
               {"multi-line", ES_MULTILINE | ES_WANTRETURN},
               {"read-only line", ES_READONLY},
               {"read-only multi-line", ES_MULTILINE | ES_READONLY}};
  int id = 800;
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const bool readOnly = kind.style & ES_READONLY;
    CEdit edit, next;
    edit.Create(&r, id, WS_VISIBLE | WS_TABSTOP | kind.style);
    next.Create(&r, id + 1, WS_VISIBLE | WS_TABSTOP);
    r.GetWidget()->layout()->addWidget(edit.GetWidget());
    r.GetWidget()->layout()->addWidget(next.GetWidget());
    edit.SetWindowText("ab");
    edit.GetWidget()->setFocus();
    QApplication::processEvents();
    r.seen.clear();
    QTest::keyClick(edit.GetWidget(), Qt::Key_End);
    QTest::keyClicks(edit.GetWidget(), "c");
    EXPECT_EQ(edit.GetWindowText(), readOnly ? "ab" : "abc");
    EXPECT_EQ(std::count(r.seen.begin(), r.seen.end(), std::make_pair(id, int(EN_CHANGE))), readOnly ? 0 : 1);
    QTest::keyClick(edit.GetWidget(), Qt::Key_Tab);
    EXPECT_EQ(edit.GetWindowText(), readOnly ? "ab" : "abc") << "Tab is not typed";
    EXPECT_EQ(QApplication::focusWidget(), next.GetWidget()) << "Tab moves on";
    // Let go of the focus while both are alive: they report losing it.
    for (CEdit* e : {&edit, &next})
      e->GetWidget()->clearFocus();
    id += 2;
  }
}

// An untouched OK stores what the edit gives back, so every text the program
// puts in must come back byte for byte.
TEST_F(NotificationTest, EditGivesBackTheTextItWasGiven) {
  TRecorder r;
  r.Build();
  std::string everyByte;
  for (int c = 1; c < 256; ++c)
    if (c != '\r' && c != '\n')
      everyByte += static_cast<char>(c);
  // The last is past the user's default limit, which holds back only typing.
  const std::string texts[] = {everyByte, "  two  spaces  ", "\xA0non-breaking\xA0", "tab\tin", std::string("nul\0in", 6),
                               std::string(40000, 'x')};
  CEdit line, multi;
  line.Create(&r, 710, WS_VISIBLE | ES_AUTOHSCROLL);
  multi.Create(&r, 711, WS_VISIBLE | ES_MULTILINE);
  for (const std::string& text : texts) {
    line.SetWindowText(text);
    EXPECT_EQ(line.GetWindowText(), text);
    multi.SetWindowText(text);
    EXPECT_EQ(multi.GetWindowText(), text);
  }
  for (const char* lines : {"one\r\ntwo", "\r\nfirst empty", "last empty\r\n", "\r\n\r\n", "a\xA0\r\n\xA0" "b "}) {
    multi.SetWindowText(lines);
    EXPECT_EQ(multi.GetWindowText(), lines);
  }
}

TEST_F(NotificationTest, TreeItemsCarryDataBoldAndExpansion) {
  TRecorder r;
  r.Build();
  HTREEITEM root = r.tree.InsertItem("root");
  HTREEITEM child = r.tree.InsertItem("child", root);
  r.tree.SetItemData(child, 77);
  r.tree.SetItemBold(root, true);
  EXPECT_TRUE(r.tree.IsItemBold(root));
  EXPECT_EQ(r.tree.GetChildItem(root), child);
  EXPECT_EQ(r.tree.GetParentItem(child), root);
  EXPECT_EQ(r.tree.GetItemData(child), 77u);
  r.seen.clear();
  r.tree.Expand(root, TVE_EXPAND);
  EXPECT_TRUE(r.tree.IsExpanded(root));
  EXPECT_TRUE(r.seen.empty()) << "expanding by program reports nothing";
  r.tree.SelectItem(child);
  EXPECT_EQ(r.tree.GetSelectedItem(), child);
  ASSERT_FALSE(r.seen.empty());
  EXPECT_EQ(r.seen.back(), std::make_pair(int(IdTree), TVN_SELCHANGED));
}

// A tree's lone item is its root, and an item the program selects far down
// the tree is scrolled into view.
TEST_F(NotificationTest, TreeFindsALoneRootAndShowsTheSelectedItem) {
  TRecorder r;
  r.Build();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
  CTreeCtrl& tree = r.tree;
  ASSERT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetRootItem(), nullptr);
  HTREEITEM first = tree.InsertItem("first");
  EXPECT_EQ(tree.GetRootItem(), first);
  HTREEITEM last = first;
  for (int i = 0; i < 200; ++i)
    last = tree.InsertItem("row " + std::to_string(i));
  QTreeWidget* view = tree.Tree();
  QApplication::processEvents();
  ASSERT_FALSE(view->viewport()->rect().contains(view->visualItemRect(last)));
  ASSERT_TRUE(tree.SelectItem(last));
  QApplication::processEvents();
  EXPECT_EQ(tree.GetSelectedItem(), last);
  EXPECT_TRUE(view->viewport()->rect().contains(view->visualItemRect(last)));
}

// A list box brings the entry the program selects into view, on screen or before the
// window first shows (a dialog choosing the stored value as it opens), as the desktop's
// list box does: else the value chosen lies out of sight.
TEST_F(NotificationTest, ListShowsTheEntryTheProgramSelects) {
  for (bool shownFirst : {true, false}) {
    SCOPED_TRACE(shownFirst ? "on screen" : "before showing");
    TRecorder r;
    r.BuildHidden();
    for (int i = 0; i < 200; ++i)
      r.list.AddString("row " + std::to_string(i));
    if (shownFirst) {
      r.GetWidget()->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
    }
    QListWidget* view = r.list.List();
    for (int row : {150, 1}) {
      ASSERT_EQ(r.list.SetCurSel(row), row);
      if (!shownFirst && row == 150) {
        r.GetWidget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
      }
      QApplication::processEvents();
      EXPECT_TRUE(view->viewport()->rect().contains(view->visualItemRect(view->item(row)))) << row;
    }
    EXPECT_TRUE(r.seen.empty()) << "the program's choice stays quiet";
  }
}

// Entries the program adds or removes while the list is on screen are shown
// and can be clicked, and removing the selected entry selects nothing, as on
// the desktop platform.
TEST_F(NotificationTest, ListEntriesChangedOnScreenAreShownAndClickable) {
  TRecorder r;
  r.Build();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
  QListWidget* l = r.list.List();
  r.list.AddString("d");
  r.list.InsertString(0, "first");
  QApplication::processEvents();
  ASSERT_EQ(r.list.GetCount(), 5);
  const QRect rect = l->visualItemRect(l->item(4));
  ASSERT_FALSE(rect.isEmpty()) << "the added entry has no place in the list";
  r.seen.clear();
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(r.list.GetCurSel(), 4);
  EXPECT_EQ(r.list.GetText(4), "d");

  for (CWnd* control : {static_cast<CWnd*>(&r.list), static_cast<CWnd*>(&r.combo)}) {
    auto* list = dynamic_cast<CListBox*>(control);
    auto* combo = dynamic_cast<CComboBox*>(control);
    const int count = list ? list->GetCount() : combo->GetCount();
    list ? list->SetCurSel(1) : combo->SetCurSel(1);
    list ? list->DeleteString(0) : combo->DeleteString(0);
    EXPECT_EQ(list ? list->GetCurSel() : combo->GetCurSel(), 0) << "an entry before the selection moves it up";
    list ? list->DeleteString(0) : combo->DeleteString(0);
    EXPECT_EQ(list ? list->GetCurSel() : combo->GetCurSel(), -1) << "the selected entry went";
    EXPECT_EQ(list ? list->GetCount() : combo->GetCount(), count - 2);
  }
}

// What the user types into a combo box's edit is what the edit holds: the
// list's entries are not completed into it.
TEST_F(NotificationTest, ComboEditKeepsWhatIsTyped) {
  TRecorder r;
  r.Build();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
  r.editCombo.ResetContent();
  for (const char* preset : {"1000", "15500", "2000"})
    r.editCombo.AddString(preset);
  QLineEdit* line = r.editCombo.Combo()->lineEdit();
  for (const char* typed : {"1", "15", "2", "150"}) {
    r.editCombo.SetWindowText("");
    line->setFocus();
    QTest::keyClicks(line, typed);
    EXPECT_EQ(r.editCombo.GetWindowText(), typed);
  }
  // An entry the program selects shows in the edit; selecting none empties it.
  EXPECT_EQ(r.editCombo.SetCurSel(1), 1);
  EXPECT_EQ(r.editCombo.GetWindowText(), "15500");
  EXPECT_EQ(r.editCombo.SetCurSel(3), CB_ERR);
  EXPECT_EQ(r.editCombo.GetCurSel(), CB_ERR);
  EXPECT_EQ(r.editCombo.GetWindowText(), "");
}

// A popup opened over an edit (its context menu) does not take the focus from
// it, as on the desktop platform: the edit reports neither losing nor getting
// the focus, so a count the user is retyping is not committed half way.
TEST_F(NotificationTest, PopupOverAnEditIsNoFocusChange) {
  TRecorder r;
  r.Build();
  r.GetWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(r.GetWidget()));
  r.edit.GetWidget()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), r.edit.GetWidget());
  r.seen.clear();
  QMenu menu;
  menu.addAction("Paste");
  menu.popup(r.edit.GetWidget()->mapToGlobal(QPoint(2, 2)));
  QApplication::processEvents();
  menu.close();
  QApplication::processEvents();
  EXPECT_EQ(r.seen, (std::vector<std::pair<int, int>>{}));
  // Leaving for another control still reports.
  r.combo.GetWidget()->setFocus();
  EXPECT_EQ(r.seen, (std::vector<std::pair<int, int>>{{IdEdit, EN_KILLFOCUS}}));
}

// A click (or double click) below the last entry of a list box keeps what is
// selected, as on the desktop platform, whatever the selection style.
TEST_F(NotificationTest, ClickBelowTheEntriesKeepsTheSelection) {
  TRecorder r;
  r.Build();
  CListBox extended;
  AddList(r, extended, 600, LBS_EXTENDEDSEL, {"a", "b", "c"});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
  for (CListBox* list : {&r.list, &extended}) {
    list->SetCurSel(1);
    list->SetSel(1);
    r.seen.clear();
    QListWidget* l = list->List();
    const QPoint below(5, l->visualItemRect(l->item(2)).bottom() + 5);
    ASSERT_TRUE(l->viewport()->rect().contains(below));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(list->GetSelItems(), std::vector<int>{1});
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(r.seen.empty());
  }
}

// Every entry of a check list, wherever it lands, takes the user's check and
// reports it under its own index.
TEST_F(NotificationTest, EveryCheckListEntryTakesTheUsersCheck) {
  TRecorder r;
  r.Build();
  CCheckListBox sorted;
  AddList(r, sorted, 800, LBS_SORT, {"m", "z", "a"});
  const int added = sorted.AddString("n");
  EXPECT_EQ(sorted.GetText(added), "n") << "an entry added comes back at its sorted place";
  EXPECT_EQ(sorted.GetCheck(added), BST_UNCHECKED);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
  for (CCheckListBox* list : {&r.checkList, &sorted}) {
    QListWidget* l = list->List();
    for (int i = 0; i < list->GetCount(); ++i) {
      SCOPED_TRACE(list->GetText(i));
      r.seen.clear();
      r.seenItems.clear();
      l->setCurrentRow(i);
      l->setFocus();
      QTest::keyClick(l, Qt::Key_Space);
      EXPECT_EQ(list->GetCheck(i), BST_CHECKED);
      std::vector<int> checked;
      for (std::size_t k = 0; k < r.seen.size(); ++k)
        if (r.seen[k].second == CLBN_CHKCHANGE)
          checked.push_back(r.seenItems[k]);
      EXPECT_EQ(checked, std::vector<int>{i});
    }
  }
}

// Walking a tree from its root through children and siblings meets every item
// once, in order: the building trees are read back this way. Items fold as told.
TEST_F(NotificationTest, TreeWalkMeetsEveryItemOnce) {
  TRecorder r;
  r.Build();
  r.tree.DeleteAllItems();
  HTREEITEM a = r.tree.InsertItem("a");
  r.tree.InsertItem("a1", a);
  r.tree.InsertItem("a2", a);
  r.tree.InsertItem("b");
  HTREEITEM c = r.tree.InsertItem("c");
  HTREEITEM c1 = r.tree.InsertItem("c1", c);
  r.tree.InsertItem("c11", c1);
  std::string walked;
  std::function<void(HTREEITEM)> walk = [&](HTREEITEM first) {
    for (HTREEITEM item = first; item && walked.size() < 100; item = r.tree.GetNextSiblingItem(item)) {
      walked += r.tree.GetItemText(item) + " ";
      walk(r.tree.GetChildItem(item));
    }
  };
  walk(r.tree.GetRootItem());
  EXPECT_EQ(walked, "a a1 a2 b c c1 c11 ");
  EXPECT_EQ(r.tree.GetChildItem(nullptr), a) << "the children of no item are the top level";
  EXPECT_EQ(r.tree.GetParentItem(c1), c);
  // Collapsing twice leaves an item collapsed; a toggle turns it over.
  const struct {
    int code;
    bool expanded;
  } steps[] = {{TVE_COLLAPSE, false}, {TVE_COLLAPSE, false}, {TVE_TOGGLE, true}, {TVE_EXPAND, true}, {TVE_TOGGLE, false}};
  for (const auto& step : steps) {
    r.tree.Expand(c, step.code);
    EXPECT_EQ(r.tree.IsExpanded(c), step.expanded) << "after code " << step.code;
  }
  r.tree.DeleteAllItems();
  EXPECT_EQ(r.tree.GetRootItem(), nullptr);
}

// What the program sets on a check box or radio button is what it reads back,
// however often it is set: a page shown again sets every button once more.
TEST_F(NotificationTest, ButtonsKeepTheCheckTheProgramSets) {
  TRecorder r;
  r.Build();
  CButton twoState;
  twoState.Create(&r, 810, "two", BS_AUTOCHECKBOX | WS_VISIBLE);
  struct TCase {
    const char* name;
    CButton* button;
    int set, expected;
  };
  const TCase cases[] = {
      {"three states, checked", &r.check, BST_CHECKED, BST_CHECKED},
      {"three states, indeterminate", &r.check, BST_INDETERMINATE, BST_INDETERMINATE},
      {"three states, unchecked", &r.check, BST_UNCHECKED, BST_UNCHECKED},
      {"two states, checked", &twoState, BST_CHECKED, BST_CHECKED},
      {"two states, indeterminate shows checked", &twoState, BST_INDETERMINATE, BST_CHECKED},
      {"two states, unchecked", &twoState, BST_UNCHECKED, BST_UNCHECKED},
      {"radio, checked", &r.radio1, BST_CHECKED, BST_CHECKED},
      {"radio, unchecked", &r.radio1, BST_UNCHECKED, BST_UNCHECKED},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int time = 0; time < 2; ++time) {
      c.button->SetCheck(c.set);
      EXPECT_EQ(c.button->GetCheck(), c.expected) << "set " << time + 1 << " times";
    }
  }
  r.radio1.SetCheck(BST_CHECKED);
  r.radio2.SetCheck(BST_CHECKED);
  EXPECT_EQ(r.radio1.GetCheck(), BST_UNCHECKED) << "a radio group holds one choice";
  EXPECT_EQ(r.radio2.GetCheck(), BST_CHECKED);
  // Any other control ends a run of radio buttons: one made after the
  // recorder's other controls is a choice of its own.
  CButton later;
  later.Create(&r, 811, "later", BS_AUTORADIOBUTTON | WS_VISIBLE);
  later.SetCheck(BST_CHECKED);
  EXPECT_EQ(r.radio2.GetCheck(), BST_CHECKED);
  for (int i = 0; i < r.checkList.GetCount(); ++i) {
    r.checkList.SetCheck(i, i % 2);
    EXPECT_EQ(r.checkList.GetCheck(i), i % 2 ? BST_CHECKED : BST_UNCHECKED);
  }
}

// A radio group is one tab stop, entered at the choice the program made there,
// from either side, and the arrow keys move the choice within it.
TEST_F(NotificationTest, TabEntersARadioGroupAtItsCheckedButton) {
  TRecorder r;
  r.Build();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
  const struct {
    const char* name;
    CButton* chosen;
    CWnd* from;
    Qt::Key key;
  } cases[] = {{"second, Tab", &r.radio2, &r.check, Qt::Key_Tab},
               {"first, Tab", &r.radio1, &r.check, Qt::Key_Tab},
               {"second, Shift+Tab", &r.radio2, &r.edit, Qt::Key_Backtab},
               {"first, Shift+Tab", &r.radio1, &r.edit, Qt::Key_Backtab}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.chosen->SetCheck(BST_CHECKED);
    c.from->GetWidget()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), c.chosen->GetWidget());
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), r.radio2.GetWidget());
  EXPECT_EQ(r.radio2.GetCheck(), BST_CHECKED);
  EXPECT_EQ(r.radio1.GetCheck(), BST_UNCHECKED);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), r.edit.GetWidget()) << "the group is left by one Tab";
  r.edit.GetWidget()->clearFocus();
}

// The selection the program gives a list control is the one it reads back:
// the first row is found, "no row" is not row 0, and a sort keeps it.
TEST_F(NotificationTest, ListControlFindsTheSelectedRows) {
  TRecorder r;
  r.Build();
  CListCtrl& list = r.listCtrl;
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1) << "nothing selected";
  EXPECT_EQ(list.GetNextItem(-1, 0), 0);
  EXPECT_EQ(list.GetNextItem(2, 0), -1);
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
  EXPECT_EQ(list.GetNextItem(0, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetNextItem(2, LVNI_SELECTED), -1);
  list.SetItemState(-1, 0, LVIS_SELECTED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1) << "every row let go";
  list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedCount(), 3);

  // A sort orders every row by its data, the last one too, and the selected
  // entry stays selected.
  const std::uintptr_t data[] = {1, 3, 2};
  for (int i = 0; i < 3; ++i)
    list.SetItemData(i, data[i]);
  list.SetItemState(-1, 0, LVIS_SELECTED);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  list.SortItems([](std::uintptr_t a, std::uintptr_t b) { return a < b ? -1 : a > b ? 1 : 0; });
  EXPECT_EQ(list.GetItemText(0, 0) + list.GetItemText(1, 0) + list.GetItemText(2, 0), "acb");
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetNextItem(2, LVNI_SELECTED), -1);
}

// A double click on a list control's row reports that row, a click on a column
// heading that column (the artifact list edits and sorts by them).
TEST_F(NotificationTest, ListControlReportsTheRowDoubleClickedAndTheHeadingClicked) {
  TRecorder r;
  r.Build();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.GetWidget()));
  r.listCtrl.InsertColumn(1, "kind", 40);
  QTreeWidget* t = r.listCtrl.Tree();
  const auto reported = [&r](int code) {
    std::vector<int> items;
    for (std::size_t i = 0; i < r.seen.size(); ++i)
      if (r.seen[i] == std::pair<int, int>(IdListCtrl, code))
        items.push_back(r.seenItems[i]);
    return items;
  };
  r.seen.clear();
  r.seenItems.clear();
  // As the desktop delivers one: press, release, press with the double click, release.
  const QPointF row = RowCentre(t, t->topLevelItem(1));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent e(type, row, t->viewport()->mapToGlobal(row), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &e);
  }
  EXPECT_EQ(reported(NM_DBLCLK), std::vector<int>{1});
  QHeaderView* header = t->header();
  for (int column : {1, 0}) {
    SCOPED_TRACE(column);
    r.seen.clear();
    r.seenItems.clear();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(reported(LVN_COLUMNCLICK), std::vector<int>{column});
  }
}

// Removing a row of a single-selection list control selects no other row, as
// on the desktop platform: the view would select the removed current row's
// neighbour, and a row selected next would be the second one shown selected.
TEST_F(NotificationTest, RemovedRowOfASingleSelectionListSelectsNoOther) {
  const struct {
    int selected, current, removed;
    const char* selectedAfter; // the texts of the rows left selected
  } cases[] = {
      {1, 1, 1, ""}, {2, 2, 2, ""}, {0, 0, 0, ""}, {1, -1, 1, ""}, {1, 1, 0, "b"}, {1, 1, 2, "b"}, {1, 0, 0, "b"}, {2, 0, 0, "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", current " << c.current << ", removed "
                                    << c.removed);
    TRecorder r;
    r.Build();
    CListCtrl& list = r.listCtrl;
    if (c.current >= 0) {
      list.SetItemState(c.current, LVIS_FOCUSED, LVIS_FOCUSED);
      ASSERT_EQ(list.GetItemState(c.current, LVIS_FOCUSED | LVIS_SELECTED), unsigned(LVIS_FOCUSED));
    }
    list.SetItemState(c.selected, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_FALSE(list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED)) << "no such row";
    ASSERT_TRUE(list.DeleteItem(c.removed));
    std::string selected;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
      selected += list.GetItemText(i, 0);
    EXPECT_EQ(selected, c.selectedAfter);
    // The editor puts an entry back in place and selects it.
    list.InsertItem(c.removed, "new");
    list.SetItemState(c.removed, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetSelectedCount(), *c.selectedAfter ? 2 : 1);
  }
}

// A list control's row lands where asked (at the end for an index outside the
// rows) and the row it reports is the one holding the text; a text goes to the
// named row and column only, a place outside them is refused; emptied, it has no row.
TEST_F(NotificationTest, ListControlRowsAndTextsLandWhereAsked) {
  const struct {
    int at, row;
    const char* order;
  } cases[] = {{0, 0, "Nabc"}, {1, 1, "aNbc"}, {3, 3, "abcN"}, {-1, 3, "abcN"}, {7, 3, "abcN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "inserted at " << c.at);
    TRecorder r;
    r.Build();
    CListCtrl& list = r.listCtrl;
    EXPECT_FALSE(list.SetItemText(0, 1, "x")) << "one column only";
    list.InsertColumn(1, "place");
    const int row = list.InsertItem(c.at, "N");
    ASSERT_EQ(row, c.row);
    std::string order;
    for (int i = 0; i < list.GetItemCount(); ++i)
      order += list.GetItemText(i, 0);
    EXPECT_EQ(order, c.order);
    EXPECT_TRUE(list.SetItemText(row, 1, "here"));
    for (auto [item, sub] : {std::pair{4, 0}, {-1, 0}, {row, 2}, {row, -1}})
      EXPECT_FALSE(list.SetItemText(item, sub, "x")) << item << "," << sub;
    for (int i = 0; i < list.GetItemCount(); ++i)
      EXPECT_EQ(list.GetItemText(i, 1), i == row ? "here" : "") << i;
    EXPECT_EQ(list.GetItemText(row, 0), "N");
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, 0), -1);
  }
}

// An entry inserted at, before or after the selected one leaves the same entry
// selected in a list box and a drop-down alike.
TEST_F(NotificationTest, InsertedEntriesKeepTheSelectedEntry) {
  TRecorder r;
  r.Build();
  const struct {
    int selected, at, selectedAfter;
  } cases[] = {{1, 0, 2}, {1, 1, 2}, {1, 2, 1}, {1, -1, 1}, {0, 0, 1}, {0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", inserted at " << c.at);
    for (CWnd* control : {static_cast<CWnd*>(&r.list), static_cast<CWnd*>(&r.combo)}) {
      auto* list = dynamic_cast<CListBox*>(control);
      auto* combo = dynamic_cast<CComboBox*>(control);
      list ? list->ResetContent() : combo->ResetContent();
      for (const char* text : {"a", "b", "c"})
        list ? list->AddString(text) : combo->AddString(text);
      list ? list->SetCurSel(c.selected) : combo->SetCurSel(c.selected);
      list ? list->InsertString(c.at, "new") : combo->InsertString(c.at, "new");
      const int selected = list ? list->GetCurSel() : combo->GetCurSel();
      EXPECT_EQ(selected, c.selectedAfter);
      EXPECT_EQ(list ? list->GetText(selected) : combo->GetLBText(selected), c.selected ? "b" : "a");
    }
  }
}

// An entry inserted or removed beside the selected one leaves that entry
// selected (nothing, once it goes) with its data, and a drop-down's typed
// text as it was; an index past the end is refused. List box, drop-down list
// and drop-down alike.
TEST_F(NotificationTest, EntriesInsertedOrRemovedKeepSelectionDataAndTypedText) {
  const struct {
    bool insert;
    int at, result;
    const char* entries;  // first letters, in order
    const char* selected; // the selected entry's text after
  } cases[] = {
      {true, 0, 0, "nabc", "b"},  {true, 1, 1, "anbc", "b"},  {true, 3, 3, "abcn", "b"},  {true, -1, 3, "abcn", "b"},
      {true, 4, -1, "abc", "b"},  {false, 0, 2, "bc", "b"},   {false, 2, 2, "ab", "b"},   {false, 1, 2, "ac", ""},
      {false, 3, -1, "abc", "b"}, {false, -1, -1, "abc", "b"},
  };
  TRecorder r;
  r.Build();
  for (const auto& c : cases) {
    for (CWnd* control : {static_cast<CWnd*>(&r.list), static_cast<CWnd*>(&r.combo), static_cast<CWnd*>(&r.editCombo)}) {
      auto* list = dynamic_cast<CListBox*>(control);
      auto* combo = dynamic_cast<CComboBox*>(control);
      SCOPED_TRACE(testing::Message() << (c.insert ? "insert at " : "remove ") << c.at << " in "
                                      << (list ? "list" : combo == &r.editCombo ? "drop-down" : "drop-down list"));
      list ? list->ResetContent() : combo->ResetContent();
      for (const char* text : {"a", "b", "c"}) {
        const int i = list ? list->AddString(text) : combo->AddString(text);
        list ? list->SetItemData(i, std::uintptr_t(text[0])) : combo->SetItemData(i, std::uintptr_t(text[0]));
      }
      EXPECT_EQ(list ? list->GetCurSel() : combo->GetCurSel(), -1) << "no entry picks itself";
      list ? list->SetCurSel(1) : combo->SetCurSel(1);
      if (combo == &r.editCombo)
        combo->SetWindowText("42");
      const int result = c.insert ? (list ? list->InsertString(c.at, "n") : combo->InsertString(c.at, "n"))
                                  : (list ? list->DeleteString(c.at) : combo->DeleteString(c.at));
      EXPECT_EQ(result, c.result);
      std::string entries;
      const int count = list ? list->GetCount() : combo->GetCount();
      for (int i = 0; i < count; ++i) {
        const std::string text = list ? list->GetText(i) : combo->GetLBText(i);
        entries += text;
        EXPECT_EQ(list ? list->GetItemData(i) : combo->GetItemData(i), text == "n" ? 0u : std::uintptr_t(text[0]));
      }
      EXPECT_EQ(entries, c.entries);
      const int selected = list ? list->GetCurSel() : combo->GetCurSel();
      EXPECT_EQ(selected < 0 ? std::string() : list ? list->GetText(selected) : combo->GetLBText(selected), c.selected);
      if (combo == &r.editCombo) {
        EXPECT_EQ(combo->GetWindowText(), "42") << "the typed text stays";
      }
      // Selecting past the end selects nothing and says so.
      EXPECT_EQ(list ? list->SetCurSel(count) : combo->SetCurSel(count), -1);
      EXPECT_EQ(list ? list->GetCurSel() : combo->GetCurSel(), -1);
      EXPECT_EQ(list ? list->SetCurSel(count - 1) : combo->SetCurSel(count - 1), count - 1);
    }
  }
}

// The program selects only a tab that exists and learns the one it leaves;
// emptied, the bar selects nothing, and a tab put past the end goes last.
TEST_F(NotificationTest, TabSelectionTakesOnlyTabsThatExist) {
  TRecorder r;
  r.Build();
  const struct {
    int index, returned, after;
  } cases[] = {{1, 0, 1}, {2, 1, 2}, {3, -1, 2}, {-1, -1, 2}, {0, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(r.tab.SetCurSel(c.index), c.returned);
    EXPECT_EQ(r.tab.GetCurSel(), c.after);
  }
  EXPECT_TRUE(r.tab.DeleteAllItems());
  EXPECT_EQ(r.tab.GetItemCount(), 0);
  EXPECT_EQ(r.tab.GetCurSel(), -1);
  EXPECT_EQ(r.tab.InsertItem(0, "x"), 0);
  EXPECT_EQ(r.tab.InsertItem(7, "y"), 1);
  EXPECT_EQ(r.tab.TabBar()->tabText(1), "y");
}

// A limit holds for text an input method commits as for typed text and for
// text typed in the middle, and a line break that just fits goes in.
TEST_F(NotificationTest, EditLimitHoldsForInputMethodsMidTextAndLineBreaksThatFit) {
  TRecorder r;
  r.Build();
  CEdit line, multi;
  line.Create(&r, 820, WS_VISIBLE | ES_AUTOHSCROLL);
  multi.Create(&r, 821, WS_VISIBLE | ES_MULTILINE);
  for (CEdit* edit : {&line, &multi}) {
    SCOPED_TRACE(edit->IsMultiLine() ? "multi-line" : "one line");
    edit->LimitText(4);
    edit->SetWindowText("ab");
    edit->GetWidget()->setFocus();
    QTest::keyClick(edit->GetWidget(), Qt::Key_End);
    QInputMethodEvent commit;
    commit.setCommitString("cdef");
    QApplication::sendEvent(edit->GetWidget(), &commit);
    EXPECT_EQ(edit->GetWindowText(), "abcd");
  }
  // In the middle of a one-line edit only what fits goes in, and the text after
  // the cursor stays.
  const struct {
    const char* text;
    int at;
    const char* typed;
    const char* expected;
  } middles[] = {{"abcde", 2, "x", "abcde"}, {"abcde", 0, "x", "abcde"}, {"abcd", 2, "xy", "abxcd"}, {"abcd", 0, "xy", "xabcd"}};
  line.LimitText(5);
  for (const auto& m : middles) {
    SCOPED_TRACE(testing::Message() << m.typed << " at " << m.at << " of " << m.text);
    line.SetWindowText(m.text);
    QTest::keyClick(line.GetWidget(), Qt::Key_Home);
    for (int i = 0; i < m.at; ++i)
      QTest::keyClick(line.GetWidget(), Qt::Key_Right);
    QTest::keyClicks(line.GetWidget(), m.typed);
    EXPECT_EQ(line.GetWindowText(), m.expected);
  }
  multi.SetWindowText("ab");
  multi.GetWidget()->setFocus();
  QTest::keyClick(multi.GetWidget(), Qt::Key_End);
  QTest::keyClick(multi.GetWidget(), Qt::Key_Return);
  QTest::keyClicks(multi.GetWidget(), "c");
  EXPECT_EQ(multi.GetWindowText(), "ab\r\n") << "a line break costs two of the four";
  // Without a limit a multi-line edit takes whatever is typed,
  CEdit open;
  open.Create(&r, 822, WS_VISIBLE | ES_MULTILINE);
  open.GetWidget()->setFocus();
  QTest::keyClicks(open.GetWidget(), "abc");
  QTest::keyClick(open.GetWidget(), Qt::Key_Return);
  EXPECT_EQ(open.GetWindowText(), "abc\r\n");
  // and whatever an input method gives it.
  QInputMethodEvent accent;
  accent.setCommitString(QStringLiteral(u"\u00e9"));
  QApplication::sendEvent(open.GetWidget(), &accent);
  EXPECT_EQ(open.GetWindowText(), "abc\r\n\xE9");
}

// What an edit lets the user put in, case by case: the digits a number field
// takes, where a paste cut at a line break or at the limit leaves the cursor,
// and the limits 0 and 1 set by the program.
TEST_F(NotificationTest, EditTakesWhatTheUserPutsInCaseByCase) {
  TRecorder r;
  r.Build();
  // A one-line edit holds 32767 characters until the program sets a limit.
  const std::string full(32766, 'a');
  const struct {
    const char* name;
    unsigned style;
    std::vector<int> limits; // LimitText calls, in order
    std::string text;
    int at;                  // cursor; -1 for the end
    const char* pasted;      // null: nothing pasted
    const char* typed;
    std::string expected;
    Qt::Key key;             // pressed last, if any (Return with Shift)
  } cases[] = {
      {"every digit", ES_NUMBER, {}, "", -1, nullptr, "0123456789", "0123456789", Qt::Key_unknown},
      {"the digits' neighbours", ES_NUMBER, {}, "", -1, nullptr, "/:", "", Qt::Key_unknown},
      {"typing after a paste cut at its line break", ES_NUMBER, {}, "19", 1, "2\r\n3", "4", "1249", Qt::Key_unknown},
      {"a paste that starts with a line break", ES_AUTOHSCROLL, {}, "1", -1, "\r\n1", "", "1", Qt::Key_unknown},
      {"limit 0 gives the default back", ES_AUTOHSCROLL, {4, 0}, "1234", -1, nullptr, "56", "123456", Qt::Key_unknown},
      {"limit 1", ES_AUTOHSCROLL, {1}, "", -1, nullptr, "12", "1", Qt::Key_unknown},
      {"no limit set", ES_AUTOHSCROLL, {}, full, -1, nullptr, "bc", full + "b", Qt::Key_unknown},
      {"typing after a paste cut at the limit", ES_AUTOHSCROLL, {4}, "19", 1, "2345", "\bx", "12x9", Qt::Key_unknown},
      {"a pasted line break that just fits", ES_MULTILINE, {5}, "ab", -1, "\r\nc", "", "ab\r\nc", Qt::Key_unknown},
      {"two pasted line feeds", ES_MULTILINE, {4}, "", -1, "\n\nc", "", "\r\n\r\n", Qt::Key_unknown},
      {"a typed line break with room for one", ES_MULTILINE, {4}, "abc", -1, nullptr, "\r", "abc", Qt::Key_unknown},
      {"the number pad's Enter with room for one", ES_MULTILINE, {4}, "abc", -1, nullptr, "", "abc", Qt::Key_Enter},
      {"a multi-line limit of 1", ES_MULTILINE, {1}, "", -1, nullptr, "ab", "a", Qt::Key_unknown},
      {"a paste into a multi-line limit of 1", ES_MULTILINE, {1}, "", -1, "ab", "", "a", Qt::Key_unknown},
      {"a paste into a multi-line edit without a limit", ES_MULTILINE, {}, "", -1, "one\r\ntwo", "", "one\r\ntwo",
       Qt::Key_unknown},
      {"a line break typed with Shift", ES_MULTILINE, {}, "ab", -1, nullptr, "", "ab\r\n", Qt::Key_Return},
      // Pasted line and paragraph separators become line breaks, and cost as much.
      {"a pasted line separator with room for one", ES_MULTILINE, {3}, "", -1, "ab\xE2\x80\xA8", "", "ab",
       Qt::Key_unknown},
      {"a pasted paragraph separator with room for one", ES_MULTILINE, {3}, "", -1, "ab\xE2\x80\xA9", "", "ab",
       Qt::Key_unknown},
  };
  int id = 830;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEdit edit;
    edit.Create(&r, id++, WS_VISIBLE | c.style);
    for (int limit : c.limits)
      edit.LimitText(limit);
    edit.SetWindowText(c.text);
    edit.GetWidget()->setFocus();
    if (c.at < 0)
      QTest::keyClick(edit.GetWidget(), Qt::Key_End);
    else
      edit.SetSel(c.at, c.at);
    if (c.pasted) {
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keyClick(edit.GetWidget(), Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClicks(edit.GetWidget(), c.typed);
    if (c.key != Qt::Key_unknown)
      QTest::keyClick(edit.GetWidget(), c.key,
                      c.key == Qt::Key_Enter    ? Qt::KeypadModifier
                      : c.key == Qt::Key_Return ? Qt::ShiftModifier
                                                : Qt::NoModifier);
    EXPECT_EQ(edit.GetWindowText(), c.expected);
  }
}
