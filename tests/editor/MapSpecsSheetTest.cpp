// The map specifications sheet and its rumours page, driven as the user would.
#include "EditorTest.h"
#include "UserTyping.h"

#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/MapSpecsRumorsPage.h"
#include "Editor/dialogs/MapSpecsSheet.h"
#include "model/GameMap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Fixture for the rumours tests. googletest builds a new fixture object for each test, so `map`
// starts out fresh and must outlive the sheets that are given its address.
class MapSpecsSheetTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    LoadDemoTexts();
  }

  // The cast holds only when the scripted dialog is the specifications sheet itself. The page is
  // made active first, as a user would have to do before touching its controls.
  static TMapSpecsRumorsPage& Rumors(CDialog& d) {
    auto& sheet = static_cast<TMapSpecsSheet&>(d);
    sheet.SetActivePage(&sheet.RumorsPage());
    return sheet.RumorsPage();
  }
  static CListBox& List(CDialog& page) { return *page.GetDlgItemAs<CListBox>(TMapSpecsRumorsPage::IdList); }
  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
  // Setting the selection from code sends no notification, so LBN_SELCHANGE is passed on by hand;
  // without it the page would not learn of the choice. Where names repeat, the first match is
  // taken.
  static void Select(CDialog& page, const std::string& name) {
    CListBox& list = List(page);
    list.SetCurSel(list.FindStringExact(-1, name));
    page.OnChildNotify(TMapSpecsRumorsPage::IdList, TNotifyInfo{LBN_SELCHANGE});
  }
  // The rumour dialog: types the name and text and presses OK.
  static void QueueRumor(const std::string& name, const std::string& text) {
    // Call this before the button press that opens the dialog, since that press runs the dialog to
    // its end. The strings are captured by value because the script runs after this call has
    // returned.
    TModalScript::PushDialog([name, text](CDialog& d) {
      d.GetDlgItem(TEditRumorDlg::IdName)->SetWindowText(name);
      d.GetDlgItem(TEditRumorDlg::IdText)->SetWindowText(text);
      d.PressButton(IDOK);
    });
  }

  TGameMap map{nullptr, 0, 1, false};
};

// Names start at 100 so that they all have three digits and sort as text in the same order as they
// are stored.
std::vector<TRumor> Numbered(int count) {
  std::vector<TRumor> rumors;
  for (int i = 0; i < count; ++i)
    rumors.push_back({"r" + std::to_string(100 + i), "text " + std::to_string(i)});
  return rumors;
}

}  // namespace

TEST_F(MapSpecsSheetTest, AddEditRemoveReachTheMapOnOK) {
  // Deliberately unsorted: zeta is stored at 0, alpha at 1 and mid at 2, while the list shows
  // alpha, mid, zeta.
  map.SetRumors({{"zeta", "last"}, {"alpha", "first"}, {"mid", "middle"}});
  TMapSpecsSheet sheet(nullptr, &map, 4);
  TModalScript::PushDialog([](CDialog& d) {
    TMapSpecsRumorsPage& page = Rumors(d);
    // Sorted by name; item values still index the working list.
    CListBox& list = List(page);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetText(0), "alpha");
    // Row 0 shows alpha, whose place in the working list is 1, so row and item value differ.
    EXPECT_EQ(list.GetItemData(0), 1u);
    // Nothing is chosen yet, which rules out Edit, while Remove All needs just a list that is not
    // empty.
    EXPECT_FALSE(Enabled(page, TMapSpecsRumorsPage::IdEdit));
    EXPECT_TRUE(Enabled(page, TMapSpecsRumorsPage::IdRemoveAll));

    // The edit control breaks lines with \r\n; the map is expected to get a plain \n.
    QueueRumor("beta", "two\r\nlines");
    page.PressButton(TMapSpecsRumorsPage::IdAdd);
    EXPECT_EQ(list.GetText(list.GetCurSel()), "beta");
    EXPECT_TRUE(Enabled(page, TMapSpecsRumorsPage::IdEdit));

    Select(page, "zeta");
    // Removing zeta from place 0 moves alpha to 0, mid to 1 and beta to 2, so the item values left
    // in the list must be renumbered. The loop finds a stale one by comparing names.
    page.PressButton(TMapSpecsRumorsPage::IdRemove);
    for (int i = 0; i < list.GetCount(); ++i)
      EXPECT_EQ(page.GetWorkingList()[list.GetItemData(i)].name, list.GetText(i));

    Select(page, "mid");
    // Renaming mid moves its row, but the rumour keeps its place between alpha and beta in the
    // working list.
    QueueRumor("omega", "changed");
    page.PressButton(TMapSpecsRumorsPage::IdEdit);
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(sheet.IsModified());
  // This is the stored order, not the sorted one: omega stands where mid was and beta comes last
  // because it was added last.
  const std::vector<TRumor> expected = {{"alpha", "first"}, {"omega", "changed"}, {"beta", "two\nlines"}};
  EXPECT_EQ(map.GetRumors(), expected);
}

TEST_F(MapSpecsSheetTest, CancelAndUnchangedOKLeaveTheMap) {
  map.SetRumors({{"alpha", "first"}});
  const std::vector<TRumor> before = map.GetRumors();
  {
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([](CDialog& d) {
      // The page empties its working list, not the map, so Cancel has nothing to undo.
      Rumors(d).PressButton(TMapSpecsRumorsPage::IdRemoveAll);
      d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_FALSE(sheet.IsModified());
  }
  {
    // Changing a rumour and changing it back is no change.
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([](CDialog& d) {
      TMapSpecsRumorsPage& page = Rumors(d);
      Select(page, "alpha");
      // The chosen row follows the rumour through the rename, so the second Edit needs no new
      // selection. The final list equals the map's, which a mere "something was edited" flag would
      // wrongly report as a change.
      QueueRumor("other", "first");
      page.PressButton(TMapSpecsRumorsPage::IdEdit);
      QueueRumor("alpha", "first");
      page.PressButton(TMapSpecsRumorsPage::IdEdit);
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(sheet.IsModified());
  }
  EXPECT_EQ(map.GetRumors(), before);
}

TEST_F(MapSpecsSheetTest, ThirtyRumorsDisableAddAndRemoveAllEmptiesTheList) {
  // Filling to MaxRumors exactly puts the page at the limit from the start, so a single removal
  // must bring Add back.
  map.SetRumors(Numbered(TMapSpecsRumorsPage::MaxRumors));
  TMapSpecsSheet sheet(nullptr, &map, 0);
  TModalScript::PushDialog([](CDialog& d) {
    TMapSpecsRumorsPage& page = Rumors(d);
    EXPECT_FALSE(Enabled(page, TMapSpecsRumorsPage::IdAdd));
    Select(page, "r105");
    page.PressButton(TMapSpecsRumorsPage::IdRemove);
    EXPECT_TRUE(Enabled(page, TMapSpecsRumorsPage::IdAdd));
    // r105 stood in row 5; after its removal r106 has moved up into that row and is the one
    // chosen.
    EXPECT_EQ(List(page).GetText(List(page).GetCurSel()), "r106");
    page.PressButton(TMapSpecsRumorsPage::IdRemoveAll);
    EXPECT_EQ(List(page).GetCount(), 0);
    EXPECT_TRUE(page.GetWorkingList().empty());
    EXPECT_TRUE(Enabled(page, TMapSpecsRumorsPage::IdAdd));
    for (int id : {TMapSpecsRumorsPage::IdEdit, TMapSpecsRumorsPage::IdRemove, TMapSpecsRumorsPage::IdRemoveAll})
      EXPECT_FALSE(Enabled(page, id));
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(map.GetRumors().empty());
}

// Long sessions on the sorted list, each step checked: every row shows the rumour
// its item value names, the chosen row stays on the chosen rumour (after a removal,
// on the row now at its place), and OK stores the rumours in the order meant.
TEST_F(MapSpecsSheetTest, LongSessionsKeepEveryRowOnItsRumour) {
  // Names differing only in case and names with bytes above 0x7F try the sorting and lookup harder
  // than plain letters would.
  const char* const names[] = {"b", "a", "B", "\xE9t\xE9", "z", "\x80uro"};
  // The seeds are fixed, so a failing session can be repeated, and the trace names the seed.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // A plain remainder gives the same steps with every standard library; the results of
    // std::uniform_int_distribution may differ between them.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    map.SetRumors({{"b", "one"}, {"a", "two"}, {"b", "three"}});
    // `meant` is the model the page is compared with, kept in stored order. `chosen` below is an
    // index into it, not a list row.
    std::vector<TRumor> meant = map.GetRumors();
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([&](CDialog& d) {
      TMapSpecsRumorsPage& page = Rumors(d);
      CListBox& list = List(page);
      std::optional<std::size_t> chosen;
      // A failed ASSERT leaves just this lambda, not the session, which is why the step loop also
      // looks at HasFatalFailure().
      auto check = [&](const std::string& step) {
        ASSERT_EQ(page.GetWorkingList(), meant) << step;
        ASSERT_EQ(list.GetCount(), static_cast<int>(meant.size())) << step;
        // With as many rows as rumours, item values in range and none repeated, each rumour is
        // shown exactly once.
        std::vector<bool> listed(meant.size());
        for (int row = 0; row < list.GetCount(); ++row) {
          const std::size_t k = list.GetItemData(row);
          ASSERT_TRUE(k < meant.size() && !listed[k]) << step << ", row " << row;
          listed[k] = true;
          ASSERT_EQ(list.GetText(row), meant[k].name) << step;
        }
        ASSERT_EQ(list.GetCurSel() >= 0, chosen.has_value()) << step;
        if (chosen) {
          ASSERT_EQ(list.GetItemData(list.GetCurSel()), *chosen) << step;
        }
        EXPECT_EQ(Enabled(page, TMapSpecsRumorsPage::IdEdit), chosen.has_value()) << step;
        EXPECT_EQ(Enabled(page, TMapSpecsRumorsPage::IdRemove), chosen.has_value()) << step;
        EXPECT_EQ(Enabled(page, TMapSpecsRumorsPage::IdAdd), meant.size() < TMapSpecsRumorsPage::MaxRumors) << step;
      };
      check("start");
      for (int step = 0; step < 50 && !HasFatalFailure(); ++step) {
        const std::string what = "step " + std::to_string(step);
        // The text carries the step number, so rumours that share a name can still be told apart.
        const TRumor typed{names[below(6)], what};
        switch (below(6)) {
        case 0:
          // At the limit the step is skipped, because a disabled Add would open no dialog for the
          // queued script.
          if (meant.size() < TMapSpecsRumorsPage::MaxRumors) {
            QueueRumor(typed.name, typed.text);
            page.PressButton(TMapSpecsRumorsPage::IdAdd);
            meant.push_back(typed);
            chosen = meant.size() - 1;
            check(what + ": add");
          }
          break;
        case 1:
          if (list.GetCount() > 0) {
            const int row = below(list.GetCount());
            Select(page, list.GetText(row));  // the first row of that name
            // Read back from the list rather than taken from `row`: if rows 1 and 2 are both "b"
            // and row 2 was drawn, the selection lands on row 1.
            chosen = list.GetItemData(list.GetCurSel());
            check(what + ": choose");
          }
          break;
        case 2:
          if (chosen) {
            // One edit in three is cancelled, and then neither the model nor the chosen rumour may
            // change.
            const bool ok = below(3) != 0;
            TModalScript::PushDialog([typed, ok](CDialog& r) {
              r.GetDlgItem(TEditRumorDlg::IdName)->SetWindowText(typed.name);
              r.GetDlgItem(TEditRumorDlg::IdText)->SetWindowText(typed.text);
              r.PressButton(ok ? IDOK : IDCANCEL);
            });
            page.PressButton(TMapSpecsRumorsPage::IdEdit);
            if (ok)
              meant[*chosen] = typed;
            check(what + ": edit");
          }
          break;
        case 3:
          if (chosen) {
            // Taken before the removal, which moves the selection. Removing row 3 of four must
            // leave row 2 chosen; removing row 1 leaves row 1.
            const int row = list.GetCurSel();
            if (below(2))
              page.PressButton(TMapSpecsRumorsPage::IdRemove);
            else
              page.OnChildNotify(TMapSpecsRumorsPage::IdList, TNotifyInfo{LBN_DELETEKEY});
            // The indices after the erased rumour shift down by one, so `chosen` is void until it
            // is read from the list again.
            meant.erase(meant.begin() + static_cast<std::ptrdiff_t>(*chosen));
            chosen.reset();
            if (!meant.empty()) {
              ASSERT_EQ(list.GetCurSel(), std::min(row, list.GetCount() - 1)) << what;
              chosen = list.GetItemData(list.GetCurSel());
            }
            check(what + ": remove");
          }
          break;
        case 4:
          // Emptying the list is kept rare so that it has a chance to grow between times.
          if (below(4) == 0) {
            page.PressButton(TMapSpecsRumorsPage::IdRemoveAll);
            meant.clear();
            chosen.reset();
            check(what + ": remove all");
          }
          break;
        default:
          list.SetCurSel(-1);
          page.OnChildNotify(TMapSpecsRumorsPage::IdList, TNotifyInfo{LBN_SELCHANGE});
          chosen.reset();
          // The Delete key reaches the list with nothing chosen as well.
          page.OnChildNotify(TMapSpecsRumorsPage::IdList, TNotifyInfo{LBN_DELETEKEY});
          check(what + ": nothing chosen");
          break;
        }
      }
      d.PressButton(IDOK);
    });
    sheet.DoModal();
    EXPECT_EQ(map.GetRumors(), meant);
  }
}

// A blank name or text keeps OK disabled; Cancel of the rumour dialog adds nothing.
TEST_F(MapSpecsSheetTest, BlankRumorCannotBeConfirmed) {
  TMapSpecsSheet sheet(nullptr, &map, 0);
  // Scripts nest: this one runs inside the sheet's DoModal and queues the next for the rumour
  // dialog that Add opens.
  TModalScript::PushDialog([](CDialog& d) {
    TMapSpecsRumorsPage& page = Rumors(d);
    TModalScript::PushDialog([](CDialog& r) {
      EXPECT_FALSE(r.GetDlgItem(IDOK)->IsWindowEnabled());
      r.GetDlgItem(TEditRumorDlg::IdName)->SetWindowText("name");
      // The name is filled in by now, so it is the text of nothing but white space that keeps OK
      // disabled.
      r.GetDlgItem(TEditRumorDlg::IdText)->SetWindowText(" \r\n\t");
      EXPECT_FALSE(r.GetDlgItem(IDOK)->IsWindowEnabled());
      r.GetDlgItem(TEditRumorDlg::IdText)->SetWindowText("words");
      EXPECT_TRUE(r.GetDlgItem(IDOK)->IsWindowEnabled());
      r.PressButton(IDCANCEL);
    });
    page.PressButton(TMapSpecsRumorsPage::IdAdd);
    EXPECT_EQ(List(page).GetCount(), 0);
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_FALSE(sheet.IsModified());
}

// A full rumour whose line breaks take two characters in the edit comes back
// whole from an OK that changed nothing.
TEST_F(MapSpecsSheetTest, FullRumorWithLineBreaksIsNotCut) {
  // Thirty lines of nine letters and a \n make 300 characters, but 330 in the edit control, where
  // each break is \r\n. A limit counting those would lose the end.
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += std::string(9, static_cast<char>('a' + i % 26)) + '\n';
  TRumor rumor;
  rumor.Assign("full", text);
  // Checks that Assign itself cut nothing, or the comparison at the end would prove nothing about
  // the dialog.
  ASSERT_EQ(rumor.text, text);
  TEditRumorDlg dlg(nullptr, rumor);
  TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.result.text, text);
}

// A pasted rumour text is held to 300 characters; the name has no limit of its own.
TEST_F(MapSpecsSheetTest, PastedRumorTextIsHeldTo300Characters) {
  TEditRumorDlg dlg(nullptr, TRumor{});
  TModalScript::PushDialog([](CDialog& d) {
    // Pasting matters here: an edit control's text limit binds what the user enters, not what
    // SetWindowText puts in.
    PasteOver(*d.GetDlgItem(TEditRumorDlg::IdName), std::string(400, 'n'));
    PasteOver(*d.GetDlgItem(TEditRumorDlg::IdText), std::string(400, 't'));
    d.PressButton(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.result.name, std::string(400, 'n'));
  EXPECT_EQ(dlg.result.text, std::string(300, 't'));
}

TEST(EditLineBreaksTest, RoundTrip) {
  EXPECT_EQ(ToEditLineBreaks("a\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(FromEditLineBreaks("a\r\nb\r\n"), "a\nb\n");
  // A \r without a \n after it is not an edit line break and stays.
  EXPECT_EQ(FromEditLineBreaks("a\rb"), "a\rb");
}
