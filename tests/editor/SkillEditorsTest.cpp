// The primary skills, secondary skills and spells editors inside an owner.
#include "HeroEditorTest.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/PrimarySkillsDlg.h"
#include "Editor/dialogs/SecondarySkillsDlg.h"
#include "Editor/dialogs/SpellsDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

// Drives three child dialogs of an owner the way a user would: a helper changes a control, then
// sends the owner's notification through OnChildNotify, and the test compares the dialog's getter
// and the controls with what was meant. The order matters, since the handler looks at the control
// as it stands when the notification arrives. Rows and spells are addressed by the value an item
// carries rather than by its index, because the skill lists gain and lose items as other rows
// change and the spell list leaves some spells out.
class SkillEditorsTest : public HeroEditorTest {
protected:
  static CComboBox& Skills(CDialog& d, int row) {
    return *d.GetDlgItemAs<CComboBox>(TSecondarySkillsDlg::SkillIds[row]);
  }
  static CComboBox& Levels(CDialog& d, int row) {
    return *d.GetDlgItemAs<CComboBox>(TSecondarySkillsDlg::LevelIds[row]);
  }
  static void Choose(CDialog& d, int id, int value) {
    CComboBox& combo = *d.GetDlgItemAs<CComboBox>(id);
    combo.SetCurSel(FindValueItem(combo, value));
    d.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
  }
  // Item values in list order, so a comparison with an expected vector also checks the order. The
  // no-skill item appears as -1.
  static std::vector<int> Values(const CComboBox& combo) {
    std::vector<int> values;
    for (int i = 0; i < combo.GetCount(); ++i)
      values.push_back(ItemValue(combo, i));
    return values;
  }
  static CCheckListBox& SpellList(CDialog& d) { return *d.GetDlgItemAs<CCheckListBox>(TSpellsDlg::IdList); }
  // Searches by item data and returns -1 for a spell without an item. With two spells left out of
  // the list, an item index cannot stand in for the spell number.
  static int SpellItem(CDialog& d, int spell) {
    CCheckListBox& list = SpellList(d);
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetItemData(i) == std::uintptr_t(spell))
        return i;
    return -1;
  }
  // What the user's click on a spell's check box does.
  static void Tick(CDialog& d, int spell, bool on) {
    const int item = SpellItem(d, spell);
    // A failed ASSERT returns from this helper only, so the calling test carries on without the
    // tick.
    ASSERT_GE(item, 0);
    SpellList(d).SetCheck(item, on ? BST_CHECKED : BST_UNCHECKED);
    d.OnChildNotify(TSpellsDlg::IdList, TNotifyInfo{CLBN_CHKCHANGE, item});
  }
  // Walks spell numbers instead of list items, so the result is ascending however the list is
  // sorted, and spells without an item are passed over.
  static std::vector<int> Ticked(CDialog& d) {
    std::vector<int> spells;
    for (int s = 0; s < HeroSpellCount; ++s) {
      const int item = SpellItem(d, s);
      if (item >= 0 && SpellList(d).GetCheck(item) == BST_CHECKED)
        spells.push_back(s);
    }
    return spells;
  }
};

}  // namespace

TEST_F(SkillEditorsTest, PrimarySkillsReadBackClampedAndEmptyAsZero) {
  InOwner([](CDialog& owner) {
    TPrimarySkillsDlg dlg(&owner, ChildEditorPlaceholderId);
    EXPECT_EQ(dlg.GetDlgItem(TPrimarySkillsDlg::IdLabel0 + 3)->GetWindowText(), (EditorText::Entry<61, 3>.c_str()));
    EXPECT_EQ(dlg.GetValues(), TPrimarySkills{});
    // 150 lies over the upper bound of 99, while 0 and 99 sit on the two ends and must come back
    // unchanged.
    dlg.SetValues(TPrimarySkills{{150, 5, 0, 99}});
    EXPECT_EQ(dlg.GetDlgItem(TPrimarySkillsDlg::IdEdit0)->GetWindowText(), "150") << "shown as stored";
    EXPECT_EQ(dlg.GetValues(), (TPrimarySkills{{99, 5, 0, 99}})) << "a stored 150 reads back as 99";
    // Reading clamps without touching the text; it takes the focus notification to write 99 into
    // the edit.
    dlg.OnChildNotify(TPrimarySkillsDlg::IdEdit0, TNotifyInfo{EN_KILLFOCUS});
    EXPECT_EQ(dlg.GetDlgItem(TPrimarySkillsDlg::IdEdit0)->GetWindowText(), "99") << "leaving the edit holds it";
    struct TCase {
      const char* typed;
      int value;
      const char* afterLeaving;
    } cases[] = {{"", 0, ""}, {"42", 42, "42"}, {"7x", 7, "7x"}};
    // An empty edit counts as 0, and "7x" gives 7 because its leading digits are used.
    for (const TCase& c : cases) {
      CWnd& edit = *dlg.GetDlgItem(TPrimarySkillsDlg::IdEdit0 + 1);
      edit.SetWindowText(c.typed);
      dlg.OnChildNotify(TPrimarySkillsDlg::IdEdit0 + 1, TNotifyInfo{EN_KILLFOCUS});
      EXPECT_EQ(dlg.GetValues().values[1], c.value) << '"' << c.typed << '"';
    }
    // Enable has to reach both the edits and the spin controls beside them, so one of each kind is
    // looked at.
    dlg.Enable(false);
    EXPECT_FALSE(dlg.GetDlgItem(TPrimarySkillsDlg::IdEdit0)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(TPrimarySkillsDlg::IdSpin0 + 2)->IsWindowEnabled());
    dlg.Enable(true);
    EXPECT_TRUE(dlg.GetDlgItem(TPrimarySkillsDlg::IdSpin0 + 2)->IsWindowEnabled());
  });
}

TEST_F(SkillEditorsTest, ASkillIsChosenInOneRowAtMostAndReturnsInOrder) {
  InOwner([](CDialog& owner) {
    TSecondarySkillsDlg dlg(&owner, ChildEditorPlaceholderId);
    EXPECT_EQ(dlg.GetDlgItem(TSecondarySkillsDlg::IdSkillHeading)->GetWindowText(), (EditorText::Entry<21, 0>.c_str()));
    EXPECT_EQ(dlg.GetDlgItem(TSecondarySkillsDlg::IdLevelHeading)->GetWindowText(), (EditorText::Entry<21, 1>.c_str()));
    // Labels count rows from one, so index 4 carries the number 5.
    EXPECT_EQ(dlg.GetDlgItem(TSecondarySkillsDlg::LabelIds[4])->GetWindowText(),
              FormatCString(EditorText::Entry<21, 2>.c_str(), 5));
    // The extra item is the no-skill one, which an empty row has selected.
    EXPECT_EQ(Values(Skills(dlg, 0)).size(), std::size_t(SecondarySkillCount + 1));
    EXPECT_FALSE(Levels(dlg, 3).IsWindowEnabled());
    Choose(dlg, TSecondarySkillsDlg::SkillIds[3], 12);
    EXPECT_TRUE(Levels(dlg, 3).IsWindowEnabled());
    EXPECT_EQ(ItemValue(Levels(dlg, 3), Levels(dlg, 3).GetCurSel()), 1) << "a new skill starts at level 1";
    for (int r : {0, 2, 4, 7}) {
      const std::vector<int> v = Values(Skills(dlg, r));
      EXPECT_EQ(std::count(v.begin(), v.end(), 12), 0) << "row " << r;
    }
    // Moving row 3 from 12 to 20 must free 12 for the other rows and take 20 away from them in the
    // same step.
    Choose(dlg, TSecondarySkillsDlg::SkillIds[3], 20);
    std::vector<int> expected = {-1};
    for (int s = 0; s < SecondarySkillCount; ++s)
      if (s != 20)
        expected.push_back(s);
    EXPECT_EQ(Values(Skills(dlg, 5)), expected) << "12 is back at its place";
    // Choosing the no-skill item empties the row: its level list loses its selection as well as
    // its enabled state, and the row adds nothing to GetSkills.
    Choose(dlg, TSecondarySkillsDlg::SkillIds[3], -1);
    EXPECT_FALSE(Levels(dlg, 3).IsWindowEnabled());
    EXPECT_EQ(Levels(dlg, 3).GetCurSel(), -1);
    EXPECT_TRUE(dlg.GetSkills().empty());
  });
}

// Seeded sessions over the eight rows: skills and levels chosen, rows emptied, lists
// from a file loaded (up to ten skills, levels no item stands for), the editor turned
// off and on. After every step each row offers the no-skill item and every skill no
// other row holds, in skill order, its level list is enabled exactly when it holds a
// skill, and the skills read back are those meant.
TEST_F(SkillEditorsTest, SecondarySkillSessionsKeepEachSkillInOneRow) {
  InOwner([](CDialog& owner) {
    TSecondarySkillsDlg dlg(&owner, ChildEditorPlaceholderId);
    using Dlg = TSecondarySkillsDlg;
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(seed);
      // n must be above zero. A plain remainder of mt19937 output gives the same session for a
      // seed with every standard library, which the standard distributions do not promise.
      auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      // Each row's skill (-1 for none) and level, as the user meant them.
      std::array<std::pair<int, int>, Dlg::RowCount> rows;
      // Loads a random map into the dialog and sets the model to what the rows should then hold.
      auto load = [&] {
        static constexpr int Levels[] = {1, 2, 3, 0, -1, 4, 127};
        TSecondarySkillMap file;
        // The loop runs on the map's size, not on a count of draws: a skill drawn twice only
        // replaces its level, so n, from 0 to 10, is the number of distinct skills.
        for (int n = below(11); static_cast<int>(file.size()) < n;)
          file[below(SecondarySkillCount)] = Levels[below(7)];
        dlg.SetSkills(file);
        rows.fill({-1, 0});
        // Rows fill in ascending skill order. With ten skills the two highest find no row and are
        // dropped.
        auto entry = file.begin();
        for (std::size_t r = 0; r < rows.size() && entry != file.end(); ++r, ++entry)
          rows[r] = *entry;
      };
      load();
      for (int step = 0; step < 40 && !HasFatalFailure(); ++step) {
        SCOPED_TRACE(step);
        const int r = below(Dlg::RowCount);
        // These are references into the model, so assigning to them updates the row. A load in
        // case 3 refills the same array and leaves them valid.
        auto& [skill, level] = rows[static_cast<std::size_t>(r)];
        // Two steps in five choose a skill and one in five a level. A load needs a further one in
        // six, so about one step in thirty, or one or two in a session of 40.
        switch (below(5)) {
        case 0:
        case 1: {
          // The choice comes from what the control offers now, so it may be the skill the row
          // already holds; then even an unshown level such as 127 must survive.
          const std::vector<int> offered = Values(Skills(dlg, r));
          const int chosen = offered[static_cast<std::size_t>(below(static_cast<int>(offered.size())))];
          Choose(dlg, Dlg::SkillIds[r], chosen);
          if (chosen != skill) {
            // A row without a level shown starts the new skill at level 1.
            const bool shown = skill != -1 && level >= 1 && level <= 3;
            // From level 2 a new skill keeps 2, from 127 or from an empty row it gets 1, and an
            // emptied row goes to 0. The level is worked out before skill is overwritten because
            // it depends on the old skill.
            level = chosen == -1 ? 0 : shown ? level : 1;
            skill = chosen;
          }
          break;
        }
        case 2:
          if (skill != -1) {
            level = 1 + below(3);
            Choose(dlg, Dlg::LevelIds[r], level);
          }
          break;
        case 3:
          if (below(6) == 0)
            load();
          break;
        default:
          // Turning the editor back on must not enable the level lists of empty rows, which the
          // checks after the switch would catch.
          dlg.Enable(false);
          dlg.Enable(true);
          break;
        }
        TSecondarySkillMap meant;
        for (const auto& [s, l] : rows)
          if (s != -1)
            meant[s] = l;
        // Compared as maps, so the order of the rows plays no part here; the loop below checks
        // which row holds which skill. A failure leaves the whole lambda, ending the later seeds
        // too.
        ASSERT_EQ(dlg.GetSkills(), meant);
        // All rows are checked after a change to one, since each choice alters what the others
        // offer.
        for (int o = 0; o < Dlg::RowCount; ++o) {
          std::vector<int> offered = {-1};
          for (int s = 0; s < SecondarySkillCount; ++s)
            if (std::none_of(rows.begin(), rows.end(), [&](const auto& row) { return row.first == s; }) ||
                rows[static_cast<std::size_t>(o)].first == s)
              offered.push_back(s);
          ASSERT_EQ(Values(Skills(dlg, o)), offered) << "row " << o;
          EXPECT_EQ(ItemValue(Skills(dlg, o), Skills(dlg, o).GetCurSel()), rows[static_cast<std::size_t>(o)].first)
            << "row " << o;
          EXPECT_EQ(Levels(dlg, o).IsWindowEnabled(), rows[static_cast<std::size_t>(o)].first != -1) << "row " << o;
        }
      }
    }
  });
}

TEST_F(SkillEditorsTest, SecondarySkillsRoundTripAndDamagedMapsDoNotHang) {
  InOwner([](CDialog& owner) {
    TSecondarySkillsDlg dlg(&owner, ChildEditorPlaceholderId);
    const TSecondarySkillMap two = {{4, 3}, {9, 2}};
    dlg.SetSkills(two);
    EXPECT_EQ(dlg.GetSkills(), two);
    // Row 1 holds skill 9, as rows follow the map's ascending order, so only that level changes.
    Choose(dlg, TSecondarySkillsDlg::LevelIds[1], 1);
    EXPECT_EQ(dlg.GetSkills(), (TSecondarySkillMap{{4, 3}, {9, 1}}));
    // Levels no item stands for (a file's) show no level and come back as they were.
    const TSecondarySkillMap odd = {{2, 0}, {5, 7}, {6, 2}};
    dlg.SetSkills(odd);
    EXPECT_LT(Levels(dlg, 0).GetCurSel(), 0);
    EXPECT_EQ(dlg.GetSkills(), odd);
    // Choosing a real level replaces the 7 kept for skill 5, while skill 2 in row 0 still returns
    // its 0.
    Choose(dlg, TSecondarySkillsDlg::LevelIds[1], 3);
    EXPECT_EQ(dlg.GetSkills(), (TSecondarySkillMap{{2, 0}, {5, 3}, {6, 2}}));
    // Another skill chosen in a row that shows no level starts at level 1, as shown;
    // one chosen in a row with a level keeps it.
    Choose(dlg, TSecondarySkillsDlg::SkillIds[0], 12);
    EXPECT_EQ(ItemValue(Levels(dlg, 0), Levels(dlg, 0).GetCurSel()), 1);
    Choose(dlg, TSecondarySkillsDlg::SkillIds[2], 13);
    EXPECT_EQ(dlg.GetSkills(), (TSecondarySkillMap{{5, 3}, {12, 1}, {13, 2}}));
    // Twelve entries for eight rows. -3 and 40 are no skills and must not use up a row: -3 sorts
    // first, yet skills 0 to 7 all fit and only 8 and 9 are left over.
    TSecondarySkillMap damaged = {{-3, 1}, {40, 2}};
    for (int s = 0; s < 10; ++s)
      damaged[s] = 1 + s % 3;
    dlg.SetSkills(damaged);
    const TSecondarySkillMap shown = dlg.GetSkills();
    EXPECT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.begin()->first, 0);
    EXPECT_EQ(shown.rbegin()->first, 7);
    dlg.Enable(false);
    EXPECT_FALSE(Skills(dlg, 0).IsWindowEnabled());
    dlg.Enable(true);
    EXPECT_TRUE(Levels(dlg, 0).IsWindowEnabled());
  });
}

TEST_F(SkillEditorsTest, SpellsKeepOneInOldFormatsAndAnyNumberInTheLast) {
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    InOwner([format](CDialog& owner) {
      TSpellsDlg dlg(&owner, format, ChildEditorPlaceholderId);
      EXPECT_EQ(SpellItem(dlg, 57), -1) << "the excluded spell";
      EXPECT_EQ(SpellItem(dlg, 3), -1) << "a spell of no school";
      // The two spells looked up above account for everything the list leaves out.
      EXPECT_EQ(SpellList(dlg).GetCount(), HeroSpellCount - 2);
      Tick(dlg, 10, true);
      Tick(dlg, 20, true);
      // In formats 0 and 1 ticking 20 unticks 10; format 2 keeps both.
      const std::vector<int> expected = format == 2 ? std::vector<int>{10, 20} : std::vector<int>{20};
      EXPECT_EQ(Ticked(dlg), expected);
      THeroSpells set;
      for (int s : expected)
        set.set(s);
      EXPECT_EQ(dlg.GetSpells(), set);
      // Unticking the last choice leaves formats 0 and 1 with an empty set, and does not bring 10
      // back.
      Tick(dlg, 20, false);
      set.reset(20);
      EXPECT_EQ(dlg.GetSpells(), set);
    });
  }
}

TEST_F(SkillEditorsTest, SpellChecksOffShowTheSetAndRefuseTicks) {
  InOwner([](CDialog& owner) {
    TSpellsDlg dlg(&owner, 2, ChildEditorPlaceholderId);
    THeroSpells set;
    set.set(5).set(6);
    dlg.SetSpells(set);
    EXPECT_EQ(Ticked(dlg), (std::vector<int>{5, 6}));
    dlg.EnableChecks(false);
    // The helper sets the box itself before notifying, so the dialog has to restore the box as
    // well as keep its set unchanged.
    Tick(dlg, 7, true);
    EXPECT_EQ(Ticked(dlg), (std::vector<int>{5, 6}));
    EXPECT_EQ(dlg.GetSpells(), set);
    dlg.EnableChecks(true);
    Tick(dlg, 7, true);
    EXPECT_EQ(Ticked(dlg), (std::vector<int>{5, 6, 7}));
  });
}
