// The army editor inside an owner, and the one-stack editor, driven as the user would.
#include "ArmyRows.h"
#include "EditorTest.h"

#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditCreatureStackDlg.h"
#include "foundation/RawIStream.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/TownTraits.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stores each notification in arrival order, so a test can compare the whole sequence and would
// also notice an extra call.
struct TRecordingClient : TArmyDlgClient {
  void OnStackCountChanged(int newCount, int oldCount) override { calls.emplace_back(newCount, oldCount); }
  // Each pair is new count first, old count second: {2, 1} means the army grew from one stack to
  // two.
  std::vector<std::pair<int, int>> calls;
};

// Creature and class tables are shared between tests, so the fixture fills them with predictable
// names before each test and resets the creature traits afterwards.
class ArmyDlgTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    LoadDemoTexts();
    // The reset comes before the loop, so the names and the missing level below are laid over a
    // known table.
    ResetCreatureTraits();
    for (int c = 0; c < CreatureCount; ++c)
      CreatureTraits[c].singular = "C" + std::to_string(c);
    // One creature without a level: never offered.
    CreatureTraits[5].level = -1;
    // Class values run downward from -2, because -1 is the value of the empty item and numbers
    // from 0 up are creatures. R0 is thus -2 and R1 is -3.
    for (int i = 0; i < CreatureGeneratorClassCount; ++i)
      CreatureGeneratorClassNames[i] = {"R" + std::to_string(i), -2 - i};
  }
  void TearDown() override {
    // Creature 5 without a level would otherwise carry over into tests that run later in the same
    // process.
    ResetCreatureTraits();
    TEditorTest::TearDown();
  }

  static CComboBox& List(CDialog& d, int row) { return ArmyRowList(d, row); }
  static CWnd& Count(CDialog& d, int row) { return ArmyRowCount(d, row); }
  static void Choose(CDialog& d, int row, int value) { ChooseArmyRow(d, row, value); }
  static void TypeCount(CDialog& d, int row, const std::string& text) { TypeArmyRowCount(d, row, text); }
  // Reads the values in the order the list shows them, so callers can check sorting as well as
  // content.
  static std::vector<int> Values(const CComboBox& list) {
    std::vector<int> values;
    for (int i = 0; i < list.GetCount(); ++i)
      values.push_back(ItemValue(list, i));
    return values;
  }

  // Runs `act` on an army dialog placed in an owner dialog.
  template <class Act>
  void InOwner(TArmyDlg& army, Act act) {
    // The script has to be queued before DoModal, which runs it once the owner exists; the army
    // dialog needs that live owner to be created over. Cancel then ends only the owner's loop, so
    // a test that wants a result calls OnOK on the army dialog itself inside `act`.
    CDialog owner;
    TModalScript::PushDialog([&](CDialog& d) {
      ASSERT_TRUE(army.CreateOver(&d, 0));
      act(static_cast<CDialog&>(army));
      d.PressButton(IDCANCEL);
    });
    owner.DoModal();
  }

  // The test framework builds a new fixture object for each test, so every test starts with its
  // own army; loops within one test share it.
  TArmy army;
};

// Format 0 asks for random choices and still gets none, format 1 does not ask for them, and format
// 2 asks and gets them.
TEST_F(ArmyDlgTest, ListsFollowFormatOrderAndRandomChoices) {
  struct TCase {
    int format;
    bool random;
    // Exclusive bound: with 118 the highest creature number offered is 117.
    int lastCreatureBound;
    bool withRandom;
  } cases[] = {{0, true, 118, false}, {1, false, 145, false}, {2, true, 145, true}};
  for (const TCase& c : cases) {
    TArmyDlg dlg(&army, c.format, c.random);
    InOwner(dlg, [&](CDialog& d) {
      const std::vector<int> values = Values(List(d, 0));
      ASSERT_FALSE(values.empty());
      EXPECT_EQ(values.front(), -1) << "the empty item comes first";
      int creatures = 0, randoms = 0;
      bool randomSeen = false;
      // Starts at 1 because item 0 is the empty one, already checked above.
      for (std::size_t i = 1; i < values.size(); ++i) {
        const int v = values[i];
        if (v <= -2) {
          randomSeen = true;
          ++randoms;
          continue;
        }
        EXPECT_FALSE(randomSeen) << "creatures stand before random choices";
        EXPECT_LT(v, c.lastCreatureBound);
        EXPECT_NE(v, 5) << "a creature without a level is never listed";
        // Only neighbouring creatures are compared, which is enough to prove the order of the
        // whole creature part.
        if (i > 1 && values[i - 1] >= 0) {
          EXPECT_TRUE(CreatureSortsBefore(values[i - 1], v)) << values[i - 1] << " before " << v;
        }
        ++creatures;
      }
      // One less than the bound because creature 5 has no level: numbers 0 to 117 are 118
      // creatures, of which 117 are listed.
      EXPECT_EQ(creatures, c.lastCreatureBound - 1) << "format " << c.format;
      EXPECT_EQ(randoms, c.withRandom ? CreatureGeneratorClassCount : 0);
      if (c.withRandom) {
        // -15 is -2 - 13, so the class with index 13 closes the list.
        EXPECT_EQ(values.back(), -15);
      }
    });
  }
}

TEST_F(ArmyDlgTest, RowsShowTheArmyAndEmptyRowsAreDisabled) {
  army.SetStack(0, 3, 12);
  army.SetStack(4, 100, 7);
  TArmyDlg dlg(&army, 2, false);
  InOwner(dlg, [&](CDialog& d) {
    EXPECT_EQ(dlg.OccupiedCount(), 2);
    EXPECT_EQ(ItemValue(List(d, 0), List(d, 0).GetCurSel()), 3);
    EXPECT_EQ(Count(d, 0).GetWindowText(), "12");
    EXPECT_EQ(ItemValue(List(d, 1), List(d, 1).GetCurSel()), -1);
    EXPECT_EQ(Count(d, 1).GetWindowText(), "");
    EXPECT_FALSE(Count(d, 1).IsWindowEnabled());
    // Spin control ids are consecutive, so the id of a row's spin is IdSpin0 plus the row number.
    EXPECT_FALSE(d.GetDlgItem(TArmyDlg::IdSpin0 + 1)->IsWindowEnabled());
    // Called directly, OnOK fills `result` and `modified` while the controls stay available for
    // further checks.
    dlg.OnOK();
    EXPECT_FALSE(dlg.modified) << "nothing changed";
    EXPECT_EQ(dlg.result, army);
  });
}

TEST_F(ArmyDlgTest, ChoosingAndEmptyingNotifyTheClientButSwappingDoesNot) {
  army.SetStack(0, 3, 12);
  TRecordingClient client;
  TArmyDlg dlg(&client, &army, 1, false);
  InOwner(dlg, [&](CDialog& d) {
    Choose(d, 1, 7);
    EXPECT_EQ(Count(d, 1).GetWindowText(), "1");
    EXPECT_TRUE(Count(d, 1).IsWindowEnabled());
    Choose(d, 0, 8);
    EXPECT_EQ(Count(d, 0).GetWindowText(), "1") << "another creature starts at 1";
    Choose(d, 1, -1);
    EXPECT_EQ(Count(d, 1).GetWindowText(), "");
    // Filling row 1 takes the army from one stack to two, and emptying it goes back to one.
    // Replacing creature 3 with 8 in row 0 leaves the number of stacks alone, so it adds no pair
    // between them.
    std::vector<std::pair<int, int>> expected{{2, 1}, {1, 2}};
    EXPECT_EQ(client.calls, expected);
    dlg.OnOK();
    EXPECT_TRUE(dlg.modified);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(dlg.result.GetStack(0), (TArmyStack{8, 1}));
    EXPECT_TRUE(dlg.result.GetStack(1).IsEmpty());
  });
  EXPECT_EQ(army.GetStack(0), (TArmyStack{3, 12})) << "the caller's army is only read";
}

TEST_F(ArmyDlgTest, ZeroOrEmptyCountEmptiesTheStack) {
  for (const char* text : {"0", "", "0000"}) {
    // The army is shared by the three passes, so it is rebuilt for each one.
    army.Clear();
    army.SetStack(2, 4, 9);
    TRecordingClient client;
    TArmyDlg dlg(&client, &army, 1, false);
    InOwner(dlg, [&](CDialog& d) {
      TypeCount(d, 2, text);
      EXPECT_EQ(ItemValue(List(d, 2), List(d, 2).GetCurSel()), -1) << '"' << text << '"';
      // Exactly one call: emptying the row must not notify a second time when the list falls back
      // to the empty item.
      EXPECT_EQ(client.calls.size(), 1u);
      dlg.OnOK();
      EXPECT_TRUE(dlg.result.GetStack(2).IsEmpty());
      EXPECT_TRUE(dlg.modified);
    });
  }
}

TEST_F(ArmyDlgTest, ApplyReadsCountsAndModifiedIsSticky) {
  army.SetStack(0, 3, 12);
  TArmyDlg dlg(&army, 1, false);
  InOwner(dlg, [&](CDialog& d) {
    // The text is set straight on the control, so this checks that OnOK reads the edit itself.
    Count(d, 0).SetWindowText("40");
    dlg.OnOK();
    EXPECT_TRUE(dlg.modified) << "a count alone is a change";
    EXPECT_EQ(dlg.result.GetStack(0).count, 40);
    // Going back to 12 makes the result equal to the original army again, yet the flag set by the
    // first apply remains.
    Count(d, 0).SetWindowText("12");
    dlg.OnOK();
    EXPECT_TRUE(dlg.modified) << "once set, it stays";
    EXPECT_EQ(dlg.result, army);
  });
}

TEST_F(ArmyDlgTest, DisablingKeepsTheRowsForEnablingAndApply) {
  army.SetStack(0, 3, 12);
  army.SetStack(3, 0, 5);  // the first creature, whose number is 0
  army.SetStack(6, 9, 2);
  TArmyDlg dlg(&army, 1, false);
  InOwner(dlg, [&](CDialog& d) {
    // Not applied yet when the dialog is disabled, so disabling has to take the pending text over
    // before it blanks the rows.
    Count(d, 6).SetWindowText("30");
    dlg.Enable(false);
    for (const int row : {0, 3}) {
      EXPECT_EQ(ItemValue(List(d, row), List(d, row).GetCurSel()), -1) << row;
      EXPECT_EQ(Count(d, row).GetWindowText(), "") << row;
    }
    EXPECT_FALSE(List(d, 0).IsWindowEnabled());
    // The count comes from the stored stacks, not from the rows, which look empty at this point.
    EXPECT_EQ(dlg.OccupiedCount(), 3);
    dlg.OnOK();
    EXPECT_EQ(dlg.result.GetStack(0), (TArmyStack{3, 12}));
    EXPECT_EQ(dlg.result.GetStack(3), (TArmyStack{0, 5}));
    EXPECT_EQ(dlg.result.GetStack(6), (TArmyStack{9, 30})) << "the count typed before disabling";
    dlg.Enable(true);
    EXPECT_EQ(ItemValue(List(d, 0), List(d, 0).GetCurSel()), 3);
    // Creature 0 is a real creature, so a row holding it must come back as occupied; a test for
    // nonzero would lose it.
    EXPECT_EQ(ItemValue(List(d, 3), List(d, 3).GetCurSel()), 0);
    EXPECT_EQ(Count(d, 3).GetWindowText(), "5");
    EXPECT_EQ(Count(d, 6).GetWindowText(), "30");
    EXPECT_TRUE(Count(d, 6).IsWindowEnabled());
  });
}

TEST_F(ArmyDlgTest, UnlistedCreatureIsShownAndKept) {
  army.SetStack(0, 130, 5);  // not offered in format index 0
  army.SetStack(1, -3, 4);   // a random choice in a list without them
  TArmyDlg dlg(&army, 0, false);
  InOwner(dlg, [&](CDialog& d) {
    EXPECT_EQ(ItemValue(List(d, 0), List(d, 0).GetCurSel()), 130);
    // -3 is -2 - 1, the class with index 1, hence the name R1.
    EXPECT_EQ(List(d, 1).GetLBText(List(d, 1).GetCurSel()), "R1");
    dlg.OnOK();
    EXPECT_FALSE(dlg.modified);
    EXPECT_EQ(dlg.result, army);
  });
}

// A file's count beyond the four digits a user may type is shown whole: the row shows
// what it stores, an untouched apply keeps it, and 9999 typed over it is 9999.
TEST_F(ArmyDlgTest, CountAboveTheEditsDigitsIsShownWholeAndSurvivesAnUntouchedApply) {
  army.SetStack(0, 3, 20000);
  // One number of four digits and one shorter, both below the stored 20000, so keeping the old
  // count by mistake would show.
  for (const char* typed : {"9999", "500"}) {
    TArmyDlg dlg(&army, 1, false);
    InOwner(dlg, [&](CDialog& d) {
      EXPECT_EQ(Count(d, 0).GetWindowText(), "20000");
      dlg.OnOK();
      EXPECT_EQ(dlg.result.GetStack(0).count, 20000);
      EXPECT_FALSE(dlg.modified);
      // Enabling writes the rows anew, which must not cut 20000 down to four digits.
      dlg.Enable(false);
      dlg.Enable(true);
      EXPECT_EQ(Count(d, 0).GetWindowText(), "20000");
      TypeCount(d, 0, typed);
      dlg.OnOK();
      EXPECT_EQ(dlg.result.GetStack(0).count, std::stoi(typed));
      EXPECT_TRUE(dlg.modified);
    });
  }
}

// Once the row's creature changes, its count is the one typed, not the larger count
// the old stack held.
TEST_F(ArmyDlgTest, CountTypedAfterTheCreatureChangesIsStoredAsTyped) {
  army.SetStack(0, 3, 20000);
  // The last two sequences end on creature 3, where the row began. Comparing only the final
  // creature with the original would bring 20000 back; any change in between has to drop the old
  // count.
  const std::vector<std::vector<int>> choices = {{4}, {-1, 3}, {4, 3}};
  for (const std::vector<int>& chosen : choices) {
    TArmyDlg dlg(&army, 1, false);
    InOwner(dlg, [&](CDialog& d) {
      for (int value : chosen)
        Choose(d, 0, value);
      EXPECT_EQ(Count(d, 0).GetWindowText(), "1");
      TypeCount(d, 0, "9999");
      dlg.OnOK();
      EXPECT_EQ(dlg.result.GetStack(0), (TArmyStack{chosen.back(), 9999})) << chosen.size();
      // Turned off and on again, the row shows what it stores.
      dlg.Enable(false);
      dlg.Enable(true);
      EXPECT_EQ(Count(d, 0).GetWindowText(), "9999");
      dlg.OnOK();
      EXPECT_EQ(dlg.result.GetStack(0).count, 9999);
    });
  }
}

// A file holds each count as a signed 16-bit number: a negative one is kept by an
// untouched apply as well, and only a count typed over it replaces it.
TEST_F(ArmyDlgTest, NegativeCountOfAFileSurvivesAnUntouchedApply) {
  std::string bytes;
  // Seven pairs of creature and count, where -1 with 0 is an empty stack.
  for (int v : {3, -5, 4, 10, -1, 0, 6, -32768, -1, 0, -1, 0, -1, 0}) {
    // Low byte first: -5 is written as FB, then FF.
    bytes += static_cast<char>(v & 0xff);
    bytes += static_cast<char>(v >> 8 & 0xff);
  }
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  army.Read(in, 28);
  // Stops here if the sign was lost while reading, since the checks below would then prove
  // nothing.
  ASSERT_EQ(army.GetStack(0), (TArmyStack{3, -5}));
  TArmyDlg dlg(&army, 2, false);
  InOwner(dlg, [&](CDialog& d) {
    dlg.OnOK();
    EXPECT_FALSE(dlg.modified);
    EXPECT_EQ(dlg.result, army);
    Count(d, 0).SetWindowText("7");
    dlg.OnOK();
    EXPECT_TRUE(dlg.modified);
    EXPECT_EQ(dlg.result.GetStack(0), (TArmyStack{3, 7}));
    // Typing in row 0 must not disturb the negative count in row 3, here the lowest a signed
    // 16-bit number can hold.
    EXPECT_EQ(dlg.result.GetStack(3), (TArmyStack{6, -32768}));
  });
}

// Reuses the fixture's tables, including creature 5 without a level, under a suite name of its
// own.
class EditCreatureStackDlgTest : public ArmyDlgTest {};

TEST_F(EditCreatureStackDlgTest, NewStackStartsAtLowestAllowedByNumber) {
  TCreatureSet allowed;
  allowed.set(5);   // no level: skipped
  allowed.set(90);
  allowed.set(20);
  TEditCreatureStackDlg dlg(nullptr, 1, allowed);
  // The lowest number wins, whatever the order in which the set was filled; 5 is lower than 20 but
  // cannot be listed.
  EXPECT_EQ(dlg.creature, 20);
  EXPECT_EQ(dlg.count, 1);
  TModalScript::PushDialog([](CDialog& d) {
    EXPECT_EQ(d.GetWindowText(), EditorText::Shared<177>.c_str());
    auto& list = *d.GetDlgItemAs<CComboBox>(TEditCreatureStackDlg::IdCreature);
    EXPECT_EQ(list.GetCount(), 2) << "no empty item, only allowed listed creatures";
    list.SetCurSel(FindValueItem(list, 90));
    d.GetDlgItem(TEditCreatureStackDlg::IdCount)->SetWindowText("250");
    d.PressButton(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.creature, 90);
  EXPECT_EQ(dlg.count, 250);
  // With only creature 5 allowed there is nothing to offer, so the constructor throws instead of
  // giving a dialog with an empty list.
  EXPECT_THROW(TEditCreatureStackDlg(nullptr, 1, TCreatureSet().set(5)), TRuntimeError);
}

TEST_F(EditCreatureStackDlgTest, ExistingStackOffersItsCreatureAndHoldsCounts) {
  TCreatureSet allowed;
  allowed.set(1);
  // Unlike an army row, this dialog has no empty stack: zero or no text becomes 1.
  struct TCase {
    const char* typed;
    std::string shown;
    int count;
  } cases[] = {{"0", "1", 1}, {"", "1", 1}, {"9999", "9999", 9999}, {"37", "37", 37}};
  for (const TCase& c : cases) {
    TEditCreatureStackDlg dlg(nullptr, {60, 3}, 2, allowed);
    TModalScript::PushDialog([&](CDialog& d) {
      auto& list = *d.GetDlgItemAs<CComboBox>(TEditCreatureStackDlg::IdCreature);
      EXPECT_EQ(ItemValue(list, list.GetCurSel()), 60) << "offered though not allowed";
      EXPECT_EQ(d.GetDlgItem(TEditCreatureStackDlg::IdCount)->GetWindowText(), "3");
      d.GetDlgItem(TEditCreatureStackDlg::IdCount)->SetWindowText(c.typed);
      // Setting the text does not move the focus, so the notification is sent by hand; the
      // correction must be visible on leaving the field, before OK is pressed.
      d.OnChildNotify(TEditCreatureStackDlg::IdCount, TNotifyInfo{EN_KILLFOCUS});
      EXPECT_EQ(d.GetDlgItem(TEditCreatureStackDlg::IdCount)->GetWindowText(), c.shown);
      d.PressButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.creature, 60);
    EXPECT_EQ(dlg.count, c.count);
  }
  TEditCreatureStackDlg cancelled(nullptr, {60, 3}, 2, allowed);
  TModalScript::PushDialog([](CDialog& d) {
    d.GetDlgItem(TEditCreatureStackDlg::IdCount)->SetWindowText("8");
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // The typed 8 is dropped, because only OK copies the controls into the dialog's fields.
  EXPECT_EQ(cancelled.count, 3);
}

// Text without a number counts as 0, the same as an empty field, and a leading space is skipped.
TEST(CreatureListTest, ParseCountTakesOnlyNumbers) {
  EXPECT_EQ(ParseCount("42"), 42);
  EXPECT_EQ(ParseCount(""), 0);
  EXPECT_EQ(ParseCount("abc"), 0);
  EXPECT_EQ(ParseCount(" 7"), 7);
}

}  // namespace
