// The signed resource amounts editor inside an owner, driven as the user would.
#include "EditorTest.h"

#include "Editor/dialogs/ResourceQuantitiesDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"

#include <limits>
#include <string>

namespace {

class ResourceQuantitiesDlgTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    LoadDemoTexts();
  }

  // Runs `act` on the dialog while it sits inside a live modal owner. The script is queued first
  // because DoModal blocks until a button ends the owner, so everything the test does to the
  // dialog has to happen in that callback.
  template <class Act>
  void InOwner(TResourceQuantitiesDlg& dlg, Act act) {
    CDialog owner;
    TModalScript::PushDialog([&](CDialog& d) {
      ASSERT_TRUE(dlg.CreateOver(&d, 0));
      act(static_cast<CDialog&>(dlg));
      // Cancel only ends the owner's loop. The tests read `modified` and `result` from `dlg`,
      // which the caller owns and which outlives the owner.
      d.PressButton(IDCANCEL);
    });
    owner.DoModal();
  }
  // Control ids run consecutively by row, so row r edits entry r of the amounts.
  static CWnd& Amount(CDialog& d, int row) { return *d.GetDlgItem(TResourceQuantitiesDlg::IdAmount0 + row); }
  static CButton& Take(CDialog& d, int row) { return *d.GetDlgItemAs<CButton>(TResourceQuantitiesDlg::IdTake0 + row); }
  static CButton& Give(CDialog& d, int row) { return *d.GetDlgItemAs<CButton>(TResourceQuantitiesDlg::IdGive0 + row); }
};

TEST_F(ResourceQuantitiesDlgTest, RowsShowSizeAndSign) {
  TResourceAmounts amounts;
  amounts[0] = 500;
  // The edit holds only the size and the radio pair holds the sign: -20 shows as "20" with Take
  // checked.
  amounts[1] = -20;
  TResourceQuantitiesDlg dlg(&amounts);
  InOwner(dlg, [&](CDialog& d) {
    EXPECT_EQ(Amount(d, 0).GetWindowText(), "500");
    EXPECT_EQ(Give(d, 0).GetCheck(), BST_CHECKED);
    EXPECT_EQ(Amount(d, 1).GetWindowText(), "20");
    EXPECT_EQ(Take(d, 1).GetCheck(), BST_CHECKED);
    EXPECT_EQ(Give(d, 1).GetCheck(), BST_UNCHECKED);
    static constexpr TTextRef rowTexts[7] = {EditorText::Entry<9, 0>, EditorText::Entry<9, 1>, EditorText::Entry<9, 2>,
                                             EditorText::Entry<9, 3>, EditorText::Entry<9, 4>, EditorText::Entry<9, 5>,
                                             EditorText::Entry<9, 6>};
    for (int r = 0; r < 7; ++r)
      EXPECT_EQ(d.GetDlgItem(TResourceQuantitiesDlg::IdLabel0 + r)->GetWindowText(), rowTexts[r].c_str()) << r;
    // The first button stores the amount as typed, the second negated.
    EXPECT_EQ(Give(d, 3).GetWindowText(), (EditorText::Entry<9, 7>.c_str()));
    EXPECT_EQ(Take(d, 3).GetWindowText(), (EditorText::Entry<9, 8>.c_str()));
    EXPECT_EQ(Amount(d, 2).GetWindowText(), "0");
    // Starting at -1 makes the checks fail if GetRange32 fills in nothing.
    int lower = -1, upper = -1;
    d.GetDlgItemAs<CSpinButtonCtrl>(TResourceQuantitiesDlg::IdSpin0)->GetRange32(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 32767);
    dlg.OnOK();
  });
  EXPECT_FALSE(dlg.modified);
  EXPECT_EQ(dlg.result, amounts);
}

TEST_F(ResourceQuantitiesDlgTest, OkStoresTypedAmountsWithTheirSign) {
  // Zero has no sign, so "0" taken stays 0, and an empty edit counts as 0. 99999 is past the spin
  // range of 32767 but is still stored whole.
  struct TCase {
    std::string text;
    bool take;
    int expected;
  } cases[] = {{"750", false, 750}, {"750", true, -750}, {"0", true, 0}, {"", true, 0}, {"99999", true, -99999}};
  for (const TCase& c : cases) {
    TResourceAmounts amounts;
    // No case expects 5, so `modified` must come out true in each of them.
    amounts[3] = 5;
    TResourceQuantitiesDlg dlg(&amounts);
    InOwner(dlg, [&](CDialog& d) {
      Amount(d, 3).SetWindowText(c.text);
      (c.take ? Take(d, 3) : Give(d, 3)).Click();
      dlg.OnOK();
    });
    EXPECT_EQ(dlg.result[3], c.expected) << c.text << (c.take ? " taken" : " given");
    EXPECT_EQ(dlg.modified, c.expected != 5);
    // The other rows start at zero and must stay there, which catches a value written to the wrong
    // row.
    for (int i = 0; i < ResourceCount; ++i)
      if (i != 3) {
        EXPECT_EQ(dlg.result[i], 0);
      }
  }
}

TEST_F(ResourceQuantitiesDlgTest, AmountTooLongForTheEditIsKeptWhenUntouched) {
  TResourceAmounts amounts;
  amounts[0] = 250000;
  // The minimum, -2147483648, has no positive counterpart in an int, so its size cannot simply be
  // negated and stored.
  amounts[1] = std::numeric_limits<int>::min();
  TResourceQuantitiesDlg dlg(&amounts);
  InOwner(dlg, [&](CDialog&) { dlg.OnOK(); });
  EXPECT_FALSE(dlg.modified);
  EXPECT_EQ(dlg.result, amounts);

  TResourceQuantitiesDlg retyped(&amounts);
  InOwner(retyped, [&](CDialog& d) {
    Amount(d, 0).SetWindowText("12");
    // Only the sign of row 1 changes here. Its size of 2147483648 does not fit as a positive int,
    // so the result stops at 2147483647.
    Give(d, 1).Click();
    retyped.OnOK();
  });
  EXPECT_TRUE(retyped.modified);
  EXPECT_EQ(retyped.result[0], 12);
  EXPECT_EQ(retyped.result[1], std::numeric_limits<int>::max());
}

}  // namespace
