// Property sheets, child dialogs over a placeholder, and the modal test hook.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> journal;

class TPage : public CPropertyPage {
public:
  TPage(const std::string& name_, bool refuse_ = false) : CPropertyPage(200, name_), name(name_), refuse(refuse_) {}
  std::string name;
  bool refuse;
  bool enabled = true;
  bool withList = false; // a drop-down list 1001 after the edit
  int height = 0;         // the least height of the page, when not 0
  int inits = 0;

  bool OnInitDialog() override {
    ++inits;
    journal.push_back("init " + name);
    return CPropertyPage::OnInitDialog();
  }
  bool OnApply() override {
    journal.push_back("apply " + name);
    return !refuse;
  }

protected:
  void CreateControls() override {
    auto* layout = new QVBoxLayout(GetWidget());
    text.Create(this, 1000);
    text.EnableWindow(enabled);
    layout->addWidget(text.GetWidget());
    if (withList) {
      list.Create(this, 1001);
      list.AddString("Tanner");
      list.AddString("Tinker");
      layout->addWidget(list.GetWidget());
    }
    if (height > 0)
      GetWidget()->setMinimumHeight(height);
  }
  CEdit text;
  CComboBox list;
};

class TSheet : public CPropertySheet {
public:
  TSheet() : CPropertySheet("sheet"), counting(*this) {}
  TCountingOKEnabler counting;
};

} // namespace

class SheetTest : public TUiTest {
protected:
  void SetUp() override {
    TUiTest::SetUp();
    journal.clear();
  }
};

TEST_F(SheetTest, OkAppliesOnlyShownPagesInOrder) {
  TSheet sheet;
  TPage a("a"), b("b"), c("c");
  for (TPage* p : {&a, &b, &c})
    sheet.AddPage(p);
  TModalScript::PushDialog([&](CDialog& d) {
    EXPECT_TRUE(a.IsPageCreated());
    EXPECT_FALSE(c.IsPageCreated()) << "pages are made when first shown";
    // The user clicks the third tab, then OK.
    auto* tabs = d.GetWidget()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(c.IsPageCreated());
    // A page the sheet does not have is refused and leaves the shown one.
    TPage stranger("stranger");
    for (int missing : {-1, 3}) {
      EXPECT_FALSE(sheet.SetActivePage(missing));
      EXPECT_EQ(sheet.GetActiveIndex(), 2);
    }
    EXPECT_FALSE(sheet.SetActivePage(&stranger));
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_TRUE(sheet.SetActivePage(&a));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(journal, (std::vector<std::string>{"init a", "init c", "apply a", "apply c"}));
  EXPECT_EQ(b.inits, 0);
}

// A sheet opens on the page asked for, the first one when there is no such
// page, even when it has a single page; closed, it shows none, and it can be
// opened again with a page added.
TEST_F(SheetTest, SheetOpensOnTheAskedPageOrTheFirst) {
  const struct {
    int pages, start, shown;
  } cases[] = {{3, -1, 0}, {3, 0, 0}, {3, 2, 2}, {3, 3, 0}, {3, 7, 0}, {1, 0, 0}, {1, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, asked for " << c.start);
    CPropertySheet sheet("sheet", nullptr, c.start);
    TPage a("a"), b("b"), z("z"), added("added");
    for (TPage* p : {&a, &b, &z})
      if (sheet.GetPageCount() < c.pages)
        sheet.AddPage(p);
    TModalScript::PushDialog([&](CDialog& d) {
      EXPECT_EQ(sheet.GetActiveIndex(), c.shown);
      EXPECT_TRUE(sheet.GetPage(c.shown)->IsPageCreated());
      d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(sheet.GetActiveIndex(), -1);
    sheet.AddPage(&added);
    TModalScript::PushDialog([&](CDialog& d) {
      EXPECT_EQ(d.GetWidget()->findChild<QTabWidget*>()->count(), c.pages + 1);
      EXPECT_TRUE(sheet.SetActivePage(&added));
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
  }
}

// Pages are made when first shown, so a sheet opens at the size of its first
// page, centred for it. A taller page shown later grows it: the whole sheet, OK
// and Cancel with it, stays on the screen.
TEST_F(SheetTest, SheetGrownByALaterPageStaysOnTheScreen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  TSheet sheet;
  TPage small("small"), tall("tall");
  tall.height = area.height() * 4 / 5;
  sheet.AddPage(&small);
  sheet.AddPage(&tall);
  TModalScript::PushDialog([&](CDialog& d) {
    QWidget* window = d.GetWidget();
    QApplication::processEvents();
    const int opened = window->frameGeometry().height();
    ASSERT_LT(opened, area.height() / 2);
    sheet.SetActivePage(&tall);
    QApplication::processEvents();
    EXPECT_GT(window->frameGeometry().height(), area.height() * 4 / 5);
    EXPECT_TRUE(area.contains(window->frameGeometry())) << "sheet at " << window->frameGeometry().y() << ", "
                                                         << window->frameGeometry().height() << " high";
    for (int id : {IDOK, IDCANCEL}) {
      QWidget* button = d.GetDlgItem(id)->GetWidget();
      EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << id;
    }
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(SheetTest, RefusingPageKeepsSheetOpen) {
  TSheet sheet;
  TPage a("a"), b("b", true);
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  TModalScript::PushDialog([&](CDialog& d) {
    sheet.SetActivePage(1);
    sheet.SetActivePage(0);
    d.PressButton(IDOK);
    EXPECT_FALSE(d.IsEnded()) << "the refusing page keeps the sheet open";
    EXPECT_EQ(sheet.GetActiveIndex(), 1) << "and is brought to the front";
  });
  TModalScript::PushDialog([&](CDialog& d) {
    b.refuse = false;
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(journal, (std::vector<std::string>{"init a", "init b", "apply a", "apply b", "apply a", "apply b"}));
}

// A page whose field cannot be taken is not left, neither for another tab nor
// by OK: the question comes, the page stays in front and nothing is applied.
TEST_F(SheetTest, PageWithAFieldItCannotTakeIsNotLeft) {
  class TNumberPage : public TPage {
  public:
    using TPage::TPage;
    int number = 3;
    CEdit& Edit() { return text; }

  protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1000, number); }
  };
  TSheet sheet;
  TNumberPage a("a");
  TPage b("b");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  TModalScript::PushDialog([&](CDialog& d) {
    auto* tabs = d.GetWidget()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    a.Edit().SetWindowText("x");
    TModalScript::PushMessageBox(IDOK); // "Please enter an integer."
    tabs->setCurrentIndex(1);
    EXPECT_EQ(TModalScript::Pending(), 0u);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(tabs->currentIndex(), 0) << "the tab goes back to the page";
    EXPECT_FALSE(b.IsPageCreated());
    TModalScript::PushMessageBox(IDOK);
    d.PressButton(IDOK);
    EXPECT_EQ(TModalScript::Pending(), 0u);
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(journal, std::vector<std::string>{"init a"}) << "nothing applied";
    a.Edit().SetWindowText("8");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(a.number, 8);
  EXPECT_EQ(journal, (std::vector<std::string>{"init a", "init b", "apply a", "apply b"}));
}

// A page left stores what its controls show, and shown again shows what its
// data holds by then (another page may have changed it), so OK stores that.
TEST_F(SheetTest, PageShownAgainShowsWhatItsDataHoldsNow) {
  class TNamePage : public CPropertyPage {
  public:
    explicit TNamePage(const std::string& title) : CPropertyPage(200, title) {}
    std::string name;
    CEdit edit;

  protected:
    void CreateControls() override {
      auto* layout = new QVBoxLayout(GetWidget());
      edit.Create(this, 1000);
      layout->addWidget(edit.GetWidget());
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1000, name); }
  };
  TSheet sheet;
  TNamePage a("a"), b("b");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  a.name = "Ann";
  TModalScript::PushDialog([&](CDialog& d) {
    EXPECT_EQ(a.edit.GetWindowText(), "Ann");
    a.edit.SetWindowText("Bea");
    // Two pages are enough for the keys to turn them.
    QTest::keyClick(a.edit.GetWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(a.name, "Bea");
    a.name = "Cy";
    ASSERT_TRUE(sheet.SetActivePage(0));
    EXPECT_EQ(d.GetWidget()->findChild<QTabWidget*>()->currentIndex(), 0) << "the tab follows the page";
    EXPECT_EQ(a.edit.GetWindowText(), "Cy");
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(a.name, "Cy");
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up turn the pages
// from wherever the focus is, as on the desktop platform: also from the sheet's
// buttons, the only place the focus can be on a page whose controls are all
// disabled, and from a drop-down list, whose type-ahead must not take the key.
// From a page's control the key turns one page, not two.
TEST_F(SheetTest, CtrlTabTurnsThePagesFromAnyFocus) {
  struct TStep {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;
  };
  const TStep steps[] = {
      {Qt::Key_Tab, Qt::ControlModifier, 1},
      {Qt::Key_Tab, Qt::ControlModifier, 2},
      {Qt::Key_Tab, Qt::ControlModifier, 0},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
      {Qt::Key_PageUp, Qt::ControlModifier, 1},
      {Qt::Key_PageDown, Qt::ControlModifier, 2},
  };
  for (int focus : {IDOK, IDCANCEL, 1000, 1001}) {
    SCOPED_TRACE(focus);
    TSheet sheet;
    TPage a("a"), b("b"), c("c");
    b.enabled = false;
    a.withList = c.withList = true;
    for (TPage* p : {&a, &b, &c})
      sheet.AddPage(p);
    TModalScript::PushDialog([&](CDialog& d) {
      d.GetWidget()->activateWindow();
      QWidget* start = focus >= 1000 ? a.GetDlgItem(focus)->GetWidget() : d.GetDlgItem(focus)->GetWidget();
      start->setFocus();
      QApplication::processEvents();
      for (const TStep& step : steps) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : start;
        QTest::keyClick(target, step.key, step.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(sheet.GetActiveIndex(), step.page) << "key " << step.key;
        if (QWidget* now = QApplication::focusWidget(); now && !now->isVisible())
          ADD_FAILURE() << "the focus is on a hidden control";
      }
      EXPECT_FALSE(d.IsEnded());
      d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  }
}

// A sheet with more tabs than its width shows opens with the focus on OK, and
// Tab goes round its controls and buttons alone: the arrows that scroll the tabs
// are for the mouse.
TEST_F(SheetTest, TabsTooManyToShowKeepTheirArrowsOutOfTheTabOrder) {
  CPropertySheet sheet("sheet");
  std::vector<std::unique_ptr<TPage>> pages;
  for (int i = 0; i < 9; ++i) {
    pages.push_back(std::make_unique<TPage>("A rather long page title " + std::to_string(i)));
    sheet.AddPage(pages.back().get());
  }
  TModalScript::PushDialog([&](CDialog& d) {
    QWidget* window = d.GetWidget();
    window->resize(300, 200);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTabBar* bar = window->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    bool arrowShown = false;
    for (QToolButton* arrow : bar->findChildren<QToolButton*>())
      arrowShown = arrowShown || arrow->isVisible();
    ASSERT_TRUE(arrowShown) << "the tabs fit: nothing to show";
    EXPECT_EQ(QApplication::focusWidget(), d.GetDlgItem(IDOK)->GetWidget());
    std::set<QWidget*> met;
    for (int i = 0; i < 8; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      met.insert(QApplication::focusWidget());
    }
    const std::set<QWidget*> expected = {d.GetDlgItem(IDOK)->GetWidget(), d.GetDlgItem(IDCANCEL)->GetWidget(),
                                         d.GetDlgItem(IDHELP)->GetWidget(), pages[0]->GetDlgItem(1000)->GetWidget()};
    EXPECT_EQ(met, expected);
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(SheetTest, CountingOkStaysDisabledUntilEveryPageIsValid) {
  TSheet sheet;
  TPage a("a"), b("b");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  TModalScript::PushDialog([&](CDialog& d) {
    EXPECT_TRUE(sheet.IsOKEnabled());
    sheet.counting.DisableOK(); // page a turns invalid
    EXPECT_FALSE(sheet.IsOKEnabled()) << "one invalid page holds OK";
    sheet.counting.DisableOK(); // page b too
    EXPECT_FALSE(sheet.IsOKEnabled());
    sheet.counting.EnableOK(); // a is valid again
    EXPECT_FALSE(sheet.IsOKEnabled()) << "b still holds OK";
    d.PressButton(IDOK);
    EXPECT_FALSE(d.IsEnded()) << "a disabled OK does nothing";
    sheet.counting.EnableOK();
    EXPECT_TRUE(sheet.IsOKEnabled());
    sheet.counting.EnableOK(); // an unmatched report
    EXPECT_EQ(sheet.counting.InvalidCount(), 0);
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(journal, (std::vector<std::string>{"init a"})) << "Cancel applies nothing";
}

namespace {

constexpr int Placeholder = 1540;

class TOwner : public CDialog {
public:
  CEdit before, after;
  CStatic placeholder;

protected:
  void CreateControls() override {
    auto* layout = new QVBoxLayout(GetWidget());
    before.Create(this, 10);
    placeholder.Create(this, Placeholder, "placeholder");
    after.Create(this, 11);
    for (CWnd* c : GetControls())
      layout->addWidget(c->GetWidget());
  }
};

class TEditor : public CDialog {
public:
  CEdit first;
  CButton second;

protected:
  void CreateControls() override {
    auto* layout = new QVBoxLayout(GetWidget());
    first.Create(this, 20);
    second.Create(this, 21, "check", BS_AUTOCHECKBOX | WS_VISIBLE);
    layout->addWidget(first.GetWidget());
    layout->addWidget(second.GetWidget());
  }
};

} // namespace

TEST_F(SheetTest, ChildDialogTakesThePlaceholdersPlaceAndTabOrder) {
  TOwner owner;
  TModalScript::PushDialog([&](CDialog& d) {
    TEditor editor, other;
    ASSERT_TRUE(editor.CreateOver(&d, Placeholder));
    ASSERT_TRUE(other.CreateOver(&d, Placeholder)) << "another kind shares the placeholder";
    other.ShowWindow(SW_HIDE);
    QTest::qWait(1);
    // In the layout, between the controls around the placeholder.
    QWidget* host = ChildDialogHost(&d, Placeholder);
    ASSERT_NE(host, nullptr);
    auto* layout = d.GetWidget()->layout();
    EXPECT_EQ(layout->indexOf(host), 1);
    EXPECT_FALSE(owner.placeholder.IsWindowVisible());
    // In the tab order, in the same place.
    std::vector<QWidget*> order;
    for (QWidget* w = owner.before.GetWidget(); order.size() < 4; w = w->nextInFocusChain())
      if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(d.GetWidget()))
        order.push_back(w);
    EXPECT_EQ(order, (std::vector<QWidget*>{owner.before.GetWidget(), editor.first.GetWidget(), editor.second.GetWidget(),
                                            owner.after.GetWidget()}));
    // Disabled as a whole.
    editor.EnableWindow(false);
    EXPECT_FALSE(editor.first.IsWindowEnabled());
    EXPECT_FALSE(editor.second.IsWindowEnabled());
    EXPECT_TRUE(owner.after.IsWindowEnabled());
    EXPECT_EQ(d.GetDlgItem(20), nullptr) << "the child dialog's controls are its own";
    EXPECT_EQ(editor.GetDlgItem(20), &editor.first);
    EXPECT_EQ(editor.GetParent(), &d) << "made without a parent, the owner becomes it";
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(owner.DoModal(), IDCANCEL);
}

TEST_F(SheetTest, ChildDialogOverAnIdWithNoControlJoinsTheOwnersLayout) {
  TOwner owner;
  TModalScript::PushDialog([&](CDialog& d) {
    constexpr int Missing = Placeholder + 1;
    TEditor editor;
    ASSERT_EQ(d.GetDlgItem(Missing), nullptr);
    ASSERT_TRUE(editor.CreateOver(&d, Missing));
    EXPECT_EQ(ChildDialogHost(&d, Missing), nullptr);
    EXPECT_EQ(d.GetWidget()->layout()->indexOf(editor.GetWidget()), 3) << "after the owner's own controls";
    EXPECT_EQ(editor.GetDlgItem(20), &editor.first) << "initialised like any child dialog";
    EXPECT_TRUE(owner.placeholder.IsWindowVisible()) << "the real placeholder is left alone";
    EXPECT_EQ(ChildDialogHost(&d, Placeholder), nullptr);
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(owner.DoModal(), IDCANCEL);
}

TEST_F(SheetTest, ModalLoopsRunWhatTheTestQueued) {
  TModalScript::PushMessageBox(IDNO);
  EXPECT_EQ(AfxMessageBox("Replace it?", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_FALSE(TModalScript::SeenMessageBoxes().empty());
  EXPECT_EQ(TModalScript::SeenMessageBoxes().back().text, "Replace it?");

  TModalScript::PushFileDialog(std::string("/tmp/maps/new"));
  CFileDialog save(false, ".ztm", {}, "Maps (*.ztm)|*.ztm|All files (*.*)|*.*||");
  EXPECT_EQ(save.QtFilter(), "Maps (*.ztm);;All files (*.*)");
  EXPECT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), "/tmp/maps/new.ztm") << "the default extension is added";
  TModalScript::PushFileDialog(std::nullopt);
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  // An open dialog returns the file the user picked, even one without an extension
  // beside one that has it.
  QTemporaryDir dir;
  const std::string picked = dir.path().toStdString() + "/notes";
  for (const std::string& name : {picked, picked + ".ztm"})
    std::ofstream(name) << name;
  CFileDialog open(true, ".ztm", {}, "Maps (*.ztm)|*.ztm|All files (*.*)|*.*||");
  TModalScript::PushFileDialog(picked);
  EXPECT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), picked);

  // Unscripted: a name typed without its extension is checked with it, so an
  // existing file is not replaced without the question.
  std::ofstream(dir.path().toStdString() + "/plan.ztm") << "plan";
  TModalScript::Stop();
  // Qt's own dialog, which the test can drive on any platform.
  const bool nativeOff = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
  bool typed = false, asked = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      asked = true;
      box->button(QMessageBox::No)->click();
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      if (typed)
        return files->reject();
      typed = true;
      // Typed into the name field: selectFile leaves the field alone while it has
      // the focus, which it has once the application is active.
      auto* name = files->findChild<QLineEdit*>("fileNameEdit");
      if (!name) {
        ADD_FAILURE() << "the file dialog has no name field";
        return files->reject();
      }
      name->setText("plan");
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    }
  });
  user.start(20);
  CFileDialog saveAs(false, ".ztm", {}, "Maps (*.ztm)|*.ztm|All files (*.*)|*.*||");
  saveAs.SetInitialFolder(dir.path().toStdString());
  EXPECT_EQ(saveAs.DoModal(), IDCANCEL);
  user.stop();
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, nativeOff);
  EXPECT_TRUE(asked) << "plan.ztm would have been replaced without a question";
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });

  // An answer the box does not offer is a fault of the test, reported.
  std::vector<std::string> failures;
  TModalScript::Start([&](const std::string& m) { failures.push_back(m); });
  TModalScript::PushMessageBox(IDYES);
  EXPECT_EQ(AfxMessageBox("Done.", MB_OK), IDOK);
  // Nothing queued: the loop fails instead of waiting.
  CDialog plain;
  EXPECT_EQ(plain.DoModal(), IDCANCEL);
  EXPECT_EQ(failures.size(), 2u);
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
}

// The real file dialogs: a name typed without its extension names the file
// with it; saving asks before that file is replaced, opening finds it.
TEST_F(SheetTest, FileDialogsCompleteTheTypedNameBeforeCheckingIt) {
  TModalScript::Stop();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    QFile old(dir.filePath("old.ztm"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep");
  }
  struct TCase {
    const char* typed;
    bool asked;
    int result;
    const char* path;
  };
  const TCase cases[] = {{"old", true, IDCANCEL, ""}, {"old.ztm", true, IDCANCEL, ""}, {"new", false, IDOK, "new.ztm"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    bool asked = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(c.typed);
      // A question about replacing is answered No.
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          asked = true;
          box->button(QMessageBox::No)->click();
        }
      });
      static_cast<QDialog*>(dialog)->accept();
      if (dialog->isVisible())
        dialog->reject();
    });
    CFileDialog save(false, ".ztm", {}, "Maps (*.ztm)|*.ztm|All files (*.*)|*.*||");
    save.SetInitialFolder(dir.path().toStdString());
    EXPECT_EQ(save.DoModal(), c.result);
    QApplication::processEvents(); // the question's timer, when nothing asked
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(save.GetPathName(), *c.path ? dir.filePath(c.path).toStdString() : std::string());
  }
  QFile old(dir.filePath("old.ztm"));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "keep");

  // The open dialog finds the file a name typed without its extension names, and
  // keeps an existing file typed as it is.
  for (const char* name : {"plain", "plain.ztm"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const std::pair<QString, QString> typedAndOpened[] = {{"old", "old.ztm"}, {"plain", "plain"}};
  for (const auto& row : typedAndOpened) {
    const QString& typedName = row.first;
    const QString& opened = row.second;
    bool complained = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typedName);
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          complained = true;
          box->buttons().front()->click();
        }
      });
      static_cast<QDialog*>(dialog)->accept();
      if (dialog->isVisible())
        dialog->reject();
    });
    CFileDialog open(true, ".ztm", {}, "Maps (*.ztm)|*.ztm|All files (*.*)|*.*||");
    open.SetInitialFolder(dir.path().toStdString());
    EXPECT_EQ(open.DoModal(), IDOK) << typedName.toStdString();
    QApplication::processEvents();
    EXPECT_FALSE(complained) << typedName.toStdString();
    EXPECT_EQ(open.GetPathName(), dir.filePath(opened).toStdString());
  }
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
}

// A real box answered with Enter, or closed by the user with Escape or its
// close box. Enter presses the first button, as the desktop platform makes it
// the default: Yes saves. Escape and the close box answer only a box with a
// Cancel button (or a lone OK); a Yes/No question stays open until one of its
// buttons is pressed, so nothing is decided behind the user.
TEST_F(SheetTest, MessageBoxKeysAnswerAsOnTheDesktop) {
  TModalScript::Stop();
  enum TKey { Enter, Escape, CloseBox };
  struct TCase {
    unsigned type;
    TKey key;
    int expected; // 0: the box stays open
  };
  const TCase cases[] = {
      {MB_YESNOCANCEL, Enter, IDYES},     {MB_YESNO, Enter, IDYES},          {MB_OKCANCEL, Enter, IDOK},
      {MB_OK, Enter, IDOK},               {MB_YESNOCANCEL, Escape, IDCANCEL}, {MB_YESNOCANCEL, CloseBox, IDCANCEL},
      {MB_OKCANCEL, Escape, IDCANCEL},    {MB_OK, Escape, IDOK},             {MB_OK, CloseBox, IDOK},
      {MB_YESNO, Escape, 0},              {MB_YESNO, CloseBox, 0},
  };
  for (const TCase& c : cases) {
    bool leftOpen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // Keys go where the user's would: to the widget with the focus.
      QWidget* target = box->focusWidget() ? box->focusWidget() : box;
      if (c.key == Enter)
        QTest::keyClick(target, Qt::Key_Return);
      else if (c.key == Escape)
        QTest::keyClick(target, Qt::Key_Escape);
      else
        box->close();
      // Still open: the user then answers No.
      QTimer::singleShot(0, [box = QPointer<QMessageBox>(box), &leftOpen] {
        if (box && box->isVisible()) {
          leftOpen = true;
          if (QAbstractButton* no = box->button(QMessageBox::No))
            no->click();
          else
            box->buttons().front()->click();
        }
      });
    });
    const int answer = AfxMessageBox("Question?", c.type | MB_ICONQUESTION);
    QApplication::processEvents(); // the follow-up's timer, when the box answered
    EXPECT_EQ(leftOpen, c.expected == 0) << "type " << c.type << " key " << c.key;
    EXPECT_EQ(answer, c.expected ? c.expected : IDNO) << "type " << c.type << " key " << c.key;
  }
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
}

// A real box shows its text as it stands: a file name that looks like markup,
// as a text export or import names it, is neither formatted nor dropped.
TEST_F(SheetTest, MessageBoxShowsItsTextAsItStands) {
  TModalScript::Stop();
  for (const std::string text : {"The texts were imported from /tmp/<b>Isles</b>.txt.", "Fish &lt; Chips.txt"}) {
    std::string seen = "(no box)";
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      const bool rich = box->textFormat() == Qt::RichText ||
                        (box->textFormat() == Qt::AutoText && Qt::mightBeRichText(box->text()));
      seen = FromQString(rich ? QTextDocumentFragment::fromHtml(box->text()).toPlainText() : box->text());
      box->buttons().front()->click();
    });
    AfxMessageBox(text, MB_OK);
    EXPECT_EQ(seen, text);
  }
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
}

// Enter, on the main keys or the number pad, presses the push button that has
// the focus, as on the desktop platform; elsewhere it presses the default button.
TEST_F(SheetTest, EnterPressesTheFocusedPushButtonElseTheDefault) {
  constexpr int IdRemove = 50;
  class TKeys : public CDialog {
  public:
    TKeys() { MapCommand(IdRemove, [this] { ++removed; }); }
    int removed = 0;
    CEdit edit;
    CButton ok, cancel, remove;

  protected:
    void CreateControls() override {
      auto* layout = new QVBoxLayout(GetWidget());
      edit.Create(this, 1000);
      remove.Create(this, IdRemove, "Remove");
      ok.Create(this, IDOK, "OK", BS_DEFPUSHBUTTON | WS_VISIBLE);
      cancel.Create(this, IDCANCEL, "Cancel");
      for (CWnd* c : GetControls())
        layout->addWidget(c->GetWidget());
    }
  };
  struct TCase {
    int focus;    // the control that has the focus
    int result;   // 0: the dialog stays open
    int removed;
  };
  const TCase cases[] = {{1000, IDOK, 0}, {IDCANCEL, IDCANCEL, 0}, {IdRemove, 0, 1}, {IDOK, IDOK, 0}};
  for (bool pad : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.focus);
      SCOPED_TRACE(pad ? "pad Enter" : "Enter");
      TKeys d;
      TModalScript::PushDialog([&](CDialog&) {
        QWidget* w = d.GetDlgItem(c.focus)->GetWidget();
        w->setFocus();
        if (pad)
          QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        else
          QTest::keyClick(w, Qt::Key_Return);
        EXPECT_EQ(d.removed, c.removed);
        EXPECT_EQ(d.IsEnded(), c.result != 0);
        if (!d.IsEnded())
          d.PressButton(IDCANCEL);
      });
      EXPECT_EQ(d.DoModal(), c.result ? c.result : IDCANCEL);
    }
  }
  // Another key presses nothing; with no default button Enter is OK while
  // OK is enabled, and a disabled default button takes no Enter either.
  const struct {
    Qt::Key key;
    bool okDefault, okEnabled;
    int result; // 0: the dialog stays open
  } others[] = {{Qt::Key_A, true, true, 0}, {Qt::Key_F5, true, true, 0}, {Qt::Key_Return, false, true, IDOK},
                {Qt::Key_Return, false, false, 0}, {Qt::Key_A, false, true, 0}, {Qt::Key_Escape, true, true, IDCANCEL},
                {Qt::Key_Escape, false, false, IDCANCEL}, {Qt::Key_Return, true, false, 0}};
  for (const auto& c : others) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << (c.okDefault ? ", OK default" : ", no default")
                                    << (c.okEnabled ? "" : ", OK disabled"));
    TKeys d;
    TModalScript::PushDialog([&](CDialog&) {
      if (!c.okDefault)
        static_cast<QPushButton*>(d.ok.GetWidget())->setDefault(false);
      d.ok.EnableWindow(c.okEnabled);
      QWidget* w = d.GetDlgItem(c.okDefault && c.okEnabled ? IDOK : 1000)->GetWidget();
      w->setFocus();
      QTest::keyClick(w, c.key);
      EXPECT_EQ(d.IsEnded(), c.result != 0);
      if (!d.IsEnded())
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(d.DoModal(), c.result ? c.result : IDCANCEL);
  }
  // The close box is Cancel.
  TKeys d;
  TModalScript::PushDialog([&](CDialog&) {
    d.GetWidget()->close();
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_EQ(d.DoModal(), IDCANCEL);
}

// A modal dialog or sheet belongs to its owner's window, or with no owner to
// the active window, so it stays above that window.
TEST_F(SheetTest, ModalDialogsBelongToTheirOwnersWindow) {
  CDialog owner;
  ASSERT_TRUE(owner.Create(nullptr));
  owner.GetWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(owner.GetWidget()));
  CDialog owned(0, &owner), ownerless;
  CPropertySheet sheet("sheet", &owner);
  for (CDialog* d : {&owned, &ownerless, static_cast<CDialog*>(&sheet)}) {
    TModalScript::PushDialog([&](CDialog& shown) {
      EXPECT_EQ(shown.GetWidget()->parentWidget(), owner.GetWidget());
      shown.PressButton(IDCANCEL);
    });
    EXPECT_EQ(d->DoModal(), IDCANCEL);
  }
  owner.DestroyWindow();
}

TEST_F(SheetTest, DataExchangeMovesValuesBothWays) {
  class TForm : public CDialog {
  public:
    std::string name = "Ann";
    int count = 5, flag = 1, choice = 1, side = 0;
    CEdit nameEdit, countEdit;
    CButton check, r0, r1, r2, s0, s1;

  protected:
    void CreateControls() override {
      auto* layout = new QVBoxLayout(GetWidget());
      nameEdit.Create(this, 1);
      countEdit.Create(this, 2);
      check.Create(this, 3, "flag", BS_AUTOCHECKBOX | WS_VISIBLE);
      r0.Create(this, 4, "r0", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE);
      r1.Create(this, 5, "r1", BS_AUTORADIOBUTTON | WS_VISIBLE);
      r2.Create(this, 6, "r2", BS_AUTORADIOBUTTON | WS_VISIBLE);
      // A second group right after the first keeps a value of its own.
      s0.Create(this, 7, "s0", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE);
      s1.Create(this, 8, "s1", BS_AUTORADIOBUTTON | WS_VISIBLE);
      for (CWnd* c : GetControls())
        layout->addWidget(c->GetWidget());
    }
    void DoDataExchange(CDataExchange* dx) override {
      DDX_Text(dx, 1, name);
      DDX_Text(dx, 2, count);
      DDX_Check(dx, 3, flag);
      DDX_Radio(dx, 4, choice);
      DDX_Radio(dx, 7, side);
    }
  } form;
  TModalScript::PushDialog([&](CDialog&) {
    EXPECT_EQ(form.nameEdit.GetWindowText(), "Ann");
    EXPECT_EQ(form.check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(form.r1.GetCheck(), BST_CHECKED);
    EXPECT_EQ(form.s0.GetCheck(), BST_CHECKED);
    // A group with no button checked gives -1.
    form.r1.SetCheck(BST_UNCHECKED);
    ASSERT_TRUE(form.UpdateData(true));
    EXPECT_EQ(form.choice, -1);
    form.r0.SetCheck(BST_CHECKED);
    ASSERT_TRUE(form.UpdateData(true));
    EXPECT_EQ(form.choice, 0) << "the group's first button";
    form.r0.SetCheck(BST_UNCHECKED);
    form.r1.SetCheck(BST_CHECKED);
    form.countEdit.SetWindowText("x1");
    form.PressButton(IDOK);
    EXPECT_FALSE(form.IsEnded()) << "a bad number keeps the dialog open";
  });
  TModalScript::PushMessageBox(IDOK); // "Please enter an integer."
  TModalScript::PushDialog([&](CDialog&) {
    form.countEdit.SetWindowText(" 12 ");
    ClickIndicator(form.r2.GetWidget());
    ClickIndicator(form.check.GetWidget());
    ClickIndicator(form.s1.GetWidget());
    form.PressButton(IDOK);
  });
  EXPECT_EQ(form.DoModal(), IDOK);
  EXPECT_EQ(form.count, 12);
  EXPECT_EQ(form.choice, 2);
  EXPECT_EQ(form.side, 1);
  EXPECT_EQ(form.flag, 0);
  EXPECT_EQ(form.r1.GetCheck(), BST_UNCHECKED);
}

// A number field takes a whole number with blanks and a sign around it and
// nothing else: anything it cannot hold whole is refused with the question
// again, and the value stays as it was. Lists give back the entry shown.
TEST_F(SheetTest, DataExchangeTakesWholeNumbersAndTheEntryShown) {
  class TForm : public CDialog {
  public:
    int count = 5, kind = 1, entry = 2;
    CEdit countEdit;
    CComboBox kinds;
    CListBox entries;

  protected:
    void CreateControls() override {
      auto* layout = new QVBoxLayout(GetWidget());
      countEdit.Create(this, 1);
      kinds.Create(this, 2, CBS_DROPDOWNLIST | WS_VISIBLE);
      entries.Create(this, 3, WS_VISIBLE);
      for (const char* name : {"Ore", "Wood", "Gold"}) {
        kinds.AddString(name);
        entries.AddString(name);
      }
      for (CWnd* c : GetControls())
        layout->addWidget(c->GetWidget());
    }
    void DoDataExchange(CDataExchange* dx) override {
      DDX_Text(dx, 1, count);
      DDX_CBIndex(dx, 2, kind);
      DDX_LBIndex(dx, 3, entry);
    }
  } form;
  TModalScript::PushDialog([&](CDialog& d) {
    d.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.GetWidget()));
    form.entries.GetWidget()->setFocus();
    EXPECT_EQ(form.countEdit.GetWindowText(), "5");
    EXPECT_EQ(form.kinds.GetCurSel(), 1);
    EXPECT_EQ(form.entries.GetCurSel(), 2);
    const struct {
      const char* text;
      bool taken;
      int value;
    } cases[] = {{"7", true, 7},          {"+7", true, 7},
                 {"-3", true, -3},        {" \t12\t ", true, 12},
                 {"0", true, 0},          {"2147483647", true, 2147483647},
                 {"-2147483648", true, -2147483647 - 1},
                 {"", false, 0},          {"  ", false, 0},
                 {"+", false, 0},         {"-", false, 0},
                 {"1x", false, 0},        {"x1", false, 0},
                 {"1 2", false, 0},       {"2147483648", false, 0},
                 {"1.5", false, 0}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      form.count = 99;
      form.countEdit.SetWindowText(c.text);
      if (!c.taken)
        TModalScript::PushMessageBox(IDOK);
      EXPECT_EQ(form.UpdateData(true), c.taken);
      EXPECT_EQ(form.count, c.taken ? c.value : 99);
      EXPECT_EQ(TModalScript::Pending(), 0u);
      if (!c.taken) {
        EXPECT_TRUE(form.countEdit.GetWidget()->hasFocus()) << "the field to mend has the focus";
        form.entries.GetWidget()->setFocus();
      }
    }
    form.countEdit.SetWindowText("4");
    form.kinds.SetCurSel(0);
    form.entries.SetCurSel(-1);
    ASSERT_TRUE(form.UpdateData(true));
    EXPECT_EQ(form.kind, 0);
    EXPECT_EQ(form.entry, -1);
    form.kind = 2;
    form.entry = 1;
    form.UpdateData(false);
    EXPECT_EQ(form.kinds.GetLBText(form.kinds.GetCurSel()), "Gold");
    EXPECT_EQ(form.entries.GetText(form.entries.GetCurSel()), "Wood");
    form.PressButton(IDCANCEL);
  });
  EXPECT_EQ(form.DoModal(), IDCANCEL);
}
