// The artifacts editor with its entry dialog, and the artifact and hero class
// pickers, driven as the user would.
#include "HeroEditorTest.h"

#include "Editor/dialogs/ArtifactsDlg.h"
#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditArtifactDlg.h"
#include "Editor/dialogs/HeroDialogParts.h"
#include "Editor/dialogs/SelectArtifactDlg.h"
#include "Editor/dialogs/SelectHeroClassDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"
#include "platform/ui/ModalScript.h"

#include "ScopedLocale.h"

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Positions are used as bit numbers in the free-position masks: position 6 is bit 6, so Bit(6) is
// 0x40. The shift needs p from 0 to 31; the highest position the masks hold here is 18.
constexpr std::uint32_t Bit(int p) { return std::uint32_t(1) << p; }

// The helpers work the dialogs from outside, through their control ids and notifications. A modal
// dialog is scripted first with TModalScript::PushDialog and opened afterwards by a button press,
// a double click or DoModal, which runs the queued script before it returns. A script queued after
// the press would come too late.
class ArtifactPickersTest : public HeroEditorTest {
protected:
  static CListCtrl& Rows(TArtifactsDlg& dlg) { return *dlg.GetDlgItemAs<CListCtrl>(TArtifactsDlg::IdList); }
  static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
  static void SelectRow(TArtifactsDlg& dlg, int row) {
    // The third argument is the mask, so just the selected bit changes. No notification is sent by
    // hand here: a list view reports a state change to its parent by itself, and the tests find
    // Edit and Remove enabled right after this call.
    Rows(dlg).SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  // The values come back in the order the combo shows them, which lets a test check what is
  // offered first as well as what is offered at all.
  static std::vector<int> ComboValues(CDialog& d, int id) {
    const CComboBox& combo = *d.GetDlgItemAs<CComboBox>(id);
    std::vector<int> values;
    for (int i = 0; i < combo.GetCount(); ++i)
      values.push_back(ItemValue(combo, i));
    return values;
  }
  static std::vector<int> ListValues(CDialog& d, int id) {
    const CListBox& list = *d.GetDlgItemAs<CListBox>(id);
    std::vector<int> values;
    for (int i = 0; i < list.GetCount(); ++i)
      values.push_back(ListValue(list, i));
    return values;
  }
  // A selection made from code sends no CBN_SELCHANGE, so the notification is passed on by hand;
  // without it the dialog would not react to the new value. A value that is not offered is a fatal
  // failure, but the ASSERT leaves just this helper and the caller runs on.
  static void Choose(CDialog& d, int id, int value) {
    CComboBox& combo = *d.GetDlgItemAs<CComboBox>(id);
    const int item = FindValueItem(combo, value);
    ASSERT_GE(item, 0) << "value " << value << " is offered";
    combo.SetCurSel(item);
    d.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
  }
  // Queues the entry dialog: chooses the position and artifact and presses OK.
  static void QueueEntry(int position, int artifact) {
    // The lambda copies both numbers because it runs after this function has returned, when the
    // entry dialog opens. The position is chosen first since the artifacts offered depend on it:
    // position 9, for one, narrows them to RingArtifact.
    TModalScript::PushDialog([=](CDialog& d) {
      Choose(d, TEditArtifactDlg::IdPosition, position);
      Choose(d, TEditArtifactDlg::IdArtifact, artifact);
      d.PressButton(IDOK);
    });
  }
  static std::set<std::uintptr_t> RowData(TArtifactsDlg& dlg) {
    std::set<std::uintptr_t> data;
    for (int i = 0; i < Rows(dlg).GetItemCount(); ++i)
      data.insert(Rows(dlg).GetItemData(i));
    return data;
  }
};

}  // namespace

TEST_F(ArtifactPickersTest, FormatDecidesWhichWornPositionsAreShownAndKept) {
  // The record has an entry in an ordinary position, one each in 16, 17 and 18, and the same
  // artifact twice in the backpack. Format is the one thing that changes between the passes, so a
  // difference in the rows comes from it.
  THeroArtifacts record;
  record.SetWorn(0, 5);
  record.SetWorn(16, 7);
  record.SetWorn(17, 0);
  record.SetWorn(18, RingArtifact);
  record.AddToBackpack(9);
  record.AddToBackpack(9);
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    InOwner([&](CDialog& owner) {
      TArtifactsDlg dlg(&owner, format, ChildEditorPlaceholderId);
      dlg.SetArtifacts(record);
      // Position 0 and the two backpack entries make three rows, and position 18 adds a fourth in
      // format 2. Position 16 is dropped, and 17 is shown by the spell book box instead of a row.
      EXPECT_EQ(Rows(dlg).GetItemCount(), format == 2 ? 4 : 3);
      const THeroArtifacts& result = dlg.GetArtifacts();
      EXPECT_EQ(result.GetWorn(0), 5);
      EXPECT_EQ(result.GetWorn(16), -1) << "position 16 is never kept";
      EXPECT_EQ(result.GetWorn(17), 0) << "the spell book survives";
      EXPECT_EQ(result.GetWorn(18), format == 2 ? RingArtifact : -1);
      EXPECT_EQ(result.GetBackpack(), record.GetBackpack());
      // Artifact 0 in position 17 is a real entry, so the box must start checked; an empty
      // position holds -1. Pressing the checked box then has to write that -1 back.
      EXPECT_EQ(dlg.GetDlgItemAs<CButton>(TArtifactsDlg::IdSpellBook)->GetCheck(), BST_CHECKED);
      dlg.PressButton(TArtifactsDlg::IdSpellBook);
      EXPECT_EQ(dlg.GetArtifacts().GetWorn(17), -1);
    });
  }
}

TEST_F(ArtifactPickersTest, RowsCarryPositionAndArtifactAndSortByEitherColumn) {
  THeroArtifacts record;
  record.SetWorn(3, 9);   // Art1009 at Pos103
  record.SetWorn(1, 13);  // Art1013 at Pos101
  record.AddToBackpack(4);
  InOwner([&](CDialog& owner) {
    TArtifactsDlg dlg(&owner, 2, ChildEditorPlaceholderId);
    dlg.SetArtifacts(record);
    CListCtrl& rows = Rows(dlg);
    ASSERT_EQ(rows.GetItemCount(), 3);
    // The names run Art1004, Art1009, Art1013, so the backpack entry leads although it was added
    // last.
    EXPECT_EQ(rows.GetItemText(0, 0), "Art1004") << "sorted by artifact name at first";
    EXPECT_EQ(rows.GetItemText(0, 1), EditorText::Shared<11>.c_str());
    // A row's data holds the position and the artifact together, with 19 standing for the
    // backpack. The tests find rows by this value, since the row index changes with the sorting.
    EXPECT_EQ(rows.GetItemData(0), TArtifactsDlg::RowData(19, 4));
    EXPECT_EQ(rows.GetItemData(1), TArtifactsDlg::RowData(3, 9));
    // Column 1 holds the position. The rows are now ordered by its text, which puts "Backpack"
    // before "Pos101" and "Pos103", although the backpack's number 19 is the highest of the three.
    dlg.OnChildNotify(TArtifactsDlg::IdList, TNotifyInfo{LVN_COLUMNCLICK, 1});
    EXPECT_EQ(rows.GetItemText(0, 1), "Backpack");
    EXPECT_EQ(rows.GetItemText(1, 1), "Pos101");
    EXPECT_EQ(rows.GetItemText(2, 1), "Pos103");
    // Nothing has been selected yet, and Edit needs a selected row; choosing row 1 then enables
    // Edit and Remove together.
    EXPECT_FALSE(Enabled(dlg, TArtifactsDlg::IdEdit));
    SelectRow(dlg, 1);
    EXPECT_TRUE(Enabled(dlg, TArtifactsDlg::IdEdit));
    EXPECT_TRUE(Enabled(dlg, TArtifactsDlg::IdRemove));
  });
}

// The rows sort ignoring case in the game's code page, whatever the user's language:
// Turkish folds "I" to a letter of its own (or not at all under UTF-8), KOI8-R folds
// bytes that are small letters in the game's code page.
TEST_F(ArtifactPickersTest, RowsSortIgnoringCaseTheSameInEveryLanguage) {
  // The names are written into the shared ArtifactTraits table, so a copy is kept and put back at
  // the end; otherwise later tests would see these names.
  const auto held = ArtifactTraits;
  ArtifactTraits[9].name = "Iron Sword";
  ArtifactTraits[13].name = "helm";
  ArtifactTraits[4].name = "Jade";
  // The literal is split because a hex escape takes in all hex digits that follow it: in one
  // piece, the "c" of "cu" would be read as part of the number. The "a" of "ark" below needs the
  // same split.
  ArtifactTraits[5].name = "\xE9" "cu";   // small e acute in the game's code page
  ArtifactTraits[6].name = "\xD0" "ark";  // capital eth
  THeroArtifacts record;
  for (int artifact : {9, 13, 4, 5, 6})
    record.AddToBackpack(artifact);
  const bool ran = InEachLocale({"tr_TR.ISO-8859-9", "tr_TR.UTF-8", "ru_RU.KOI8-R"}, [&] {
    InOwner([&](CDialog& owner) {
      TArtifactsDlg dlg(&owner, 2, ChildEditorPlaceholderId);
      dlg.SetArtifacts(record);
      std::vector<std::string> names;
      for (int i = 0; i < Rows(dlg).GetItemCount(); ++i)
        names.push_back(Rows(dlg).GetItemText(i, 0));
      EXPECT_EQ(names, (std::vector<std::string>{"helm", "Iron Sword", "Jade", "\xD0" "ark", "\xE9" "cu"}));
    });
  });
  // The table is restored before the skip below, because GTEST_SKIP returns from the test at once.
  ArtifactTraits = held;
  if (!ran)
    GTEST_SKIP() << TScopedLocale("tr_TR.ISO-8859-9").Missing();
}

// A damaged file may hold negative artifact numbers; removing such a row clears
// its own place and no other.
TEST_F(ArtifactPickersTest, RemovingARowOfANegativeArtifactLeavesTheOthers) {
  // Both negative artifacts sit beside ordinary entries, one worn and one in the backpack. A row's
  // data joins position and artifact, so the sign of -5 must not spill into the position when the
  // row is read back.
  THeroArtifacts record;
  record.SetWorn(2, 8);
  record.SetWorn(3, -5);
  record.SetWorn(18, RingArtifact);
  record.AddToBackpack(-7);
  InOwner([&](CDialog& owner) {
    TArtifactsDlg dlg(&owner, 2, ChildEditorPlaceholderId);
    dlg.SetArtifacts(record);
    CListCtrl& rows = Rows(dlg);
    ASSERT_EQ(rows.GetItemCount(), 4);
    // These artifacts have no name and are listed by their number. The row is looked up afresh for
    // each of the two, because the first removal shifts the rows below it.
    for (const char* name : {"-5", "-7"}) {
      for (int i = 0; i < rows.GetItemCount(); ++i)
        if (rows.GetItemText(i, 0) == name)
          SelectRow(dlg, i);
      dlg.PressButton(TArtifactsDlg::IdRemove);
    }
    EXPECT_EQ(rows.GetItemCount(), 2);
    const THeroArtifacts& left = dlg.GetArtifacts();
    EXPECT_EQ(left.GetWorn(2), 8);
    // The worn place becomes -1, the mark of an empty position, while the backpack entry
    // disappears altogether.
    EXPECT_EQ(left.GetWorn(3), -1);
    EXPECT_EQ(left.GetWorn(18), RingArtifact);
    EXPECT_TRUE(left.GetBackpack().empty());
  });
}

TEST_F(ArtifactPickersTest, CombinationLocksOnePositionOfItsComponentsKind) {
  THeroArtifacts record;
  record.SetWorn(1, Combination);  // kind 2; components 71 (kind 7) and 123 (kind 3)
  InOwner([&](CDialog& owner) {
    TArtifactsDlg dlg(&owner, 2, ChildEditorPlaceholderId);
    dlg.SetArtifacts(record);
    // Positions 6 and 7 both take kind 7, and component 71 needs just one of them. Which one is
    // left open, so neither is taken out of the free mask until the other is filled.
    EXPECT_TRUE(dlg.GetFreePositions() & Bit(6));
    EXPECT_TRUE(dlg.GetFreePositions() & Bit(7)) << "both stay free while both are empty";
    EXPECT_FALSE(dlg.GetFreePositions() & Bit(2)) << "the only position of kind 3 is locked";
    // The script has to be waiting before Add is pressed, since the press opens the entry dialog
    // and runs it to its end.
    QueueEntry(6, PairArtifact);
    dlg.PressButton(TArtifactsDlg::IdAdd);
    EXPECT_EQ(dlg.GetArtifacts().GetWorn(6), PairArtifact);
    EXPECT_FALSE(dlg.GetFreePositions() & Bit(7)) << "the other one is locked now";
    CListCtrl& rows = Rows(dlg);
    // The row is found by its data, as its index depends on how the two artifact names sort.
    for (int i = 0; i < rows.GetItemCount(); ++i)
      if (rows.GetItemData(i) == TArtifactsDlg::RowData(1, Combination))
        SelectRow(dlg, i);
    dlg.PressButton(TArtifactsDlg::IdRemove);
    EXPECT_TRUE(dlg.GetFreePositions() & Bit(7));
    EXPECT_TRUE(dlg.GetFreePositions() & Bit(2));
    // Removing the combination gives back all that it locked. PairArtifact still fills position 6,
    // but a worn artifact without components adds nothing to the counts.
    EXPECT_EQ(dlg.GetLockCounts(), TArtifactLockCounts{});
  });
}

TEST_F(ArtifactPickersTest, EntryDialogOffersWhatFitsTheFormatAndTheFreePositions) {
  struct TCase {
    int format;
    // The masks leave positions 0 to 15 free, and format 2 adds 18. The middle case has a full
    // backpack, so its list of positions must start at 0 instead of 19.
    bool backpackFull;
    std::uint32_t free;
  } cases[] = {{0, false, 0xffff}, {1, true, 0xffff}, {2, false, 0xffff | Bit(18)}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.format);
    TArtifactLockCounts locks{};
    // The free positions and lock counts are passed by address, so both must stay alive and
    // unchanged until DoModal has returned.
    TEditArtifactDlg dlg(nullptr, &c.free, &locks, c.backpackFull, c.format);
    TModalScript::PushDialog([&](CDialog& d) {
      const std::vector<int> positions = ComboValues(d, TEditArtifactDlg::IdPosition);
      EXPECT_EQ(positions.front(), c.backpackFull ? 0 : 19) << "the backpack comes first unless full";
      EXPECT_EQ(std::count(positions.begin(), positions.end(), 18), c.format == 2 ? 1 : 0);
      EXPECT_FALSE(Enabled(d, IDOK)) << "no artifact chosen yet";
      if (!c.backpackFull) {
        const std::vector<int> all = ComboValues(d, TEditArtifactDlg::IdArtifact);
        // The backpack takes artifacts from 2 up to the last one of the format, which gives last -
        // 1 entries: for format 0 that is 2 to 126, or 125 entries.
        const int last = c.format == 0 ? 126 : c.format == 1 ? 128 : 140;
        EXPECT_EQ(all.size(), std::size_t(last - 1));
        for (int never : {0, 1, 141, 142, 143})
          EXPECT_EQ(std::count(all.begin(), all.end(), never), 0) << never;
      }
      // Moving from the first position to 9 has to rebuild the artifact list; OK becomes available
      // once an artifact from the new list is chosen.
      Choose(d, TEditArtifactDlg::IdPosition, 9);
      EXPECT_EQ(ComboValues(d, TEditArtifactDlg::IdArtifact), std::vector<int>{RingArtifact});
      Choose(d, TEditArtifactDlg::IdArtifact, RingArtifact);
      EXPECT_TRUE(Enabled(d, IDOK));
      d.PressButton(IDOK);
    });
    // DoModal runs the script queued above, so the expectations inside it are checked here, before
    // the chosen values are read.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.chosenArtifact, RingArtifact);
    EXPECT_EQ(dlg.chosenPosition, 9);
  }
}

TEST_F(ArtifactPickersTest, CombinationFitsOnlyWhileItsComponentsFindRoom) {
  TArtifactLockCounts locks{};
  const std::uint32_t withRoom = 0xffff;
  // Clearing bit 2 turns 0xffff into 0xfffb. Position 2 is the only one for component 123, so the
  // combination cannot go in although its own position 1 is free.
  const std::uint32_t noKind3 = 0xffff & ~Bit(2);
  TEditArtifactDlg roomy(nullptr, &withRoom, &locks, false, 2);
  TEditArtifactDlg cramped(nullptr, &noKind3, &locks, false, 2);
  EXPECT_TRUE(roomy.Fits(Combination, 1));
  EXPECT_FALSE(roomy.Fits(Combination, 0)) << "not a position of its kind";
  EXPECT_FALSE(cramped.Fits(Combination, 1));
  // The dialog was built before this change and still sees it, because it reads the counts through
  // the pointer it was given. Kind 7 has two positions; with both locked, component 71 has nowhere
  // to go.
  locks[7] = 2;
  EXPECT_FALSE(roomy.Fits(Combination, 1)) << "both positions of kind 7 already locked";
}

TEST_F(ArtifactPickersTest, FullEditorDisablesAddUntilARowGoes) {
  THeroArtifacts record;
  // Positions 0 to 15 are all filled: 6 and 7 with the artifact for the pair, 9 to 12 with rings,
  // and the others with artifact 2 + p, such as 2 in position 0.
  for (int p = 0; p < 16; ++p)
    record.SetWorn(p, p == 6 || p == 7 ? PairArtifact : p >= 9 && p <= 12 ? RingArtifact : 2 + p);
  for (int i = 0; i < TArtifactsDlg::MaxBackpack; ++i)
    record.AddToBackpack(2 + i % 100);
  InOwner([&](CDialog& owner) {
    // Format 1 has no position 18, so sixteen worn artifacts leave the free mask at 0. Together
    // with the full backpack this leaves Add nothing to offer.
    TArtifactsDlg dlg(&owner, 1, ChildEditorPlaceholderId);
    dlg.SetArtifacts(record);
    EXPECT_EQ(dlg.GetFreePositions(), 0u);
    EXPECT_FALSE(Enabled(dlg, TArtifactsDlg::IdAdd));
    EXPECT_TRUE(Enabled(dlg, TArtifactsDlg::IdRemoveAll));
    // Removing row 5 moves the following row up to index 5, and the selection stays at that index
    // so that Remove can be pressed again.
    SelectRow(dlg, 5);
    dlg.PressButton(TArtifactsDlg::IdRemove);
    EXPECT_TRUE(Enabled(dlg, TArtifactsDlg::IdAdd));
    EXPECT_EQ(Rows(dlg).GetNextItem(-1, LVNI_SELECTED), 5) << "the next row is selected";
    dlg.PressButton(TArtifactsDlg::IdRemoveAll);
    EXPECT_EQ(Rows(dlg).GetItemCount(), 0);
    EXPECT_EQ(dlg.GetArtifacts(), THeroArtifacts());
    EXPECT_FALSE(Enabled(dlg, TArtifactsDlg::IdRemoveAll));
  });
  // Adding the entry that fills the last place disables Add as well.
  THeroArtifacts oneShort = record;
  oneShort.RemoveFromBackpack(2);
  InOwner([&](CDialog& owner) {
    TArtifactsDlg dlg(&owner, 1, ChildEditorPlaceholderId);
    dlg.SetArtifacts(oneShort);
    ASSERT_TRUE(Enabled(dlg, TArtifactsDlg::IdAdd));
    // The backpack is the one place with room. The new entry brings the rows to sixteen worn plus
    // MaxBackpack, and Add has to be disabled again after the dialog closes.
    QueueEntry(TArtifactsDlg::BackpackPosition, 50);
    dlg.PressButton(TArtifactsDlg::IdAdd);
    EXPECT_EQ(Rows(dlg).GetItemCount(), 16 + TArtifactsDlg::MaxBackpack);
    EXPECT_FALSE(Enabled(dlg, TArtifactsDlg::IdAdd));
  });
}

TEST_F(ArtifactPickersTest, EditPutsTheChoiceOrOnCancelTheSameEntryBackInPlace) {
  THeroArtifacts record;
  record.SetWorn(0, 6);  // each of its position's kind
  record.SetWorn(1, 7);
  record.SetWorn(2, 8);
  InOwner([&](CDialog& owner) {
    TArtifactsDlg dlg(&owner, 2, ChildEditorPlaceholderId);
    dlg.SetArtifacts(record);
    // The row data is noted in order, so the comparison after Cancel catches a row that came back
    // at another index as well as one with a changed value.
    const std::vector<std::uintptr_t> before = {Rows(dlg).GetItemData(0), Rows(dlg).GetItemData(1),
                                                Rows(dlg).GetItemData(2)};
    SelectRow(dlg, 1);
    TModalScript::PushDialog([](CDialog& d) {
      EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled()) << "the entry's artifact is chosen";
      d.PressButton(IDCANCEL);
    });
    dlg.PressButton(TArtifactsDlg::IdEdit);
    const std::vector<std::uintptr_t> after = {Rows(dlg).GetItemData(0), Rows(dlg).GetItemData(1),
                                               Rows(dlg).GetItemData(2)};
    EXPECT_EQ(after, before);
    EXPECT_EQ(Rows(dlg).GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(dlg.GetArtifacts(), record);

    // The double click carries row 1, whose entry goes from worn position 1 to the backpack. The
    // row keeps index 1 even though artifact 50 would sort after the others, so an edit does not
    // sort the list again.
    QueueEntry(19, 50);
    dlg.OnChildNotify(TArtifactsDlg::IdList, TNotifyInfo{NM_DBLCLK, 1});
    EXPECT_EQ(Rows(dlg).GetItemData(1), TArtifactsDlg::RowData(19, 50));
    EXPECT_EQ(Rows(dlg).GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(Rows(dlg).GetSelectedCount(), 1) << "the row below the edited one stays unselected";
    // The old position must be emptied when the entry moves, or the record would hold the artifact
    // in one place and its replacement in another.
    EXPECT_EQ(dlg.GetArtifacts().GetWorn(1), -1);
    EXPECT_EQ(dlg.GetArtifacts().GetBackpack(), std::multiset<int>{50});
  });
}

TEST_F(ArtifactPickersTest, DisabledEditorKeepsItsRowsButOffersNothing) {
  THeroArtifacts record;
  record.SetWorn(0, 7);
  InOwner([&](CDialog& owner) {
    TArtifactsDlg dlg(&owner, 2, ChildEditorPlaceholderId);
    dlg.SetArtifacts(record);
    SelectRow(dlg, 0);
    dlg.Enable(false);
    for (int id : {TArtifactsDlg::IdAdd, TArtifactsDlg::IdEdit, TArtifactsDlg::IdRemove, TArtifactsDlg::IdRemoveAll,
                   TArtifactsDlg::IdSpellBook, TArtifactsDlg::IdList})
      EXPECT_FALSE(Enabled(dlg, id)) << id;
    // Disabling also drops the selection. That is why Edit stays disabled after the editor is
    // enabled again, while Add and Remove all come back.
    EXPECT_EQ(Rows(dlg).GetSelectedCount(), 0);
    dlg.Enable(true);
    EXPECT_TRUE(Enabled(dlg, TArtifactsDlg::IdAdd));
    EXPECT_TRUE(Enabled(dlg, TArtifactsDlg::IdRemoveAll));
    EXPECT_FALSE(Enabled(dlg, TArtifactsDlg::IdEdit));
    EXPECT_EQ(dlg.GetArtifacts(), record);
  });
}

TEST_F(ArtifactPickersTest, SelectArtifactListsTreasureOfTheFormatAndKeepsThePreselection) {
  // -1 means that no artifact is preselected. OK must then wait for a choice, whereas 60 arrives
  // selected and can be confirmed as it is.
  for (int preselected : {-1, 60}) {
    TSelectArtifactDlg dlg(nullptr, 1, preselected);
    TModalScript::PushDialog([&](CDialog& d) {
      const std::vector<int> values = ListValues(d, TSelectArtifactDlg::IdList);
      EXPECT_EQ(std::count(values.begin(), values.end(), Classless), 0);
      EXPECT_EQ(*std::max_element(values.begin(), values.end()), 128);
      EXPECT_EQ(values.size(), 128u) << "0..128 less the class-less one";
      CListBox& list = *d.GetDlgItemAs<CListBox>(TSelectArtifactDlg::IdList);
      if (preselected == -1) {
        EXPECT_FALSE(Enabled(d, IDOK));
        list.SetCurSel(FindListValueItem(list, 77));
        d.OnChildNotify(TSelectArtifactDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
        EXPECT_TRUE(Enabled(d, IDOK));
        // The double click closes the dialog with IDOK by itself, so this branch presses no
        // button.
        d.OnChildNotify(TSelectArtifactDlg::IdList, TNotifyInfo{LBN_DBLCLK});
      } else {
        EXPECT_EQ(ListValue(list, list.GetCurSel()), preselected);
        EXPECT_TRUE(Enabled(d, IDOK));
        d.PressButton(IDOK);
      }
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.chosenArtifact, preselected == -1 ? 77 : preselected);
  }
  // A double click on the first entry picks it as well.
  TSelectArtifactDlg first(nullptr, 1, -1);
  // Which artifact comes first depends on the sorting, so the script notes its value for the
  // comparison after the dialog has closed.
  int firstValue = -1;
  TModalScript::PushDialog([&](CDialog& d) {
    CListBox& list = *d.GetDlgItemAs<CListBox>(TSelectArtifactDlg::IdList);
    list.SetCurSel(0);
    firstValue = ListValue(list, 0);
    d.OnChildNotify(TSelectArtifactDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    d.OnChildNotify(TSelectArtifactDlg::IdList, TNotifyInfo{LBN_DBLCLK});
  });
  EXPECT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.chosenArtifact, firstValue);
}

TEST_F(ArtifactPickersTest, SelectHeroClassOffersOnlyWhatTheFormatKnows) {
  THeroClassEntries offered;
  // Entry 18 is listed in both formats, while 16 and 17 appear in format 2 and not in format 0.
  // Entry 18 comes last in both lists, which is what the check of the last text relies on.
  offered.set(1).set(16).set(17).set(18);
  struct TCase {
    int format;
    std::vector<int> listed;
  } cases[] = {{0, {1, 18}}, {2, {1, 16, 17, 18}}};
  for (const TCase& c : cases) {
    TSelectHeroClassDlg dlg(nullptr, offered, c.format);
    TModalScript::PushDialog([&](CDialog& d) {
      EXPECT_EQ(ListValues(d, TSelectHeroClassDlg::IdList), c.listed);
      CListBox& list = *d.GetDlgItemAs<CListBox>(TSelectHeroClassDlg::IdList);
      EXPECT_EQ(list.GetText(list.GetCount() - 1), EditorText::Shared<9>.c_str());
      EXPECT_EQ(list.GetText(0), "Class1");
      EXPECT_FALSE(Enabled(d, IDOK));
      list.SetCurSel(0);
      d.OnChildNotify(TSelectHeroClassDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
      d.PressButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.chosenEntry, 1);
  }
  // A double click on an entry picks it as well.
  TSelectHeroClassDlg picked(nullptr, offered, 2);
  TModalScript::PushDialog([&](CDialog& d) {
    // Index 2 of the listed 1, 16, 17, 18 is entry 17. No LBN_SELCHANGE is sent, so the double
    // click has to read the list's selection itself.
    d.GetDlgItemAs<CListBox>(TSelectHeroClassDlg::IdList)->SetCurSel(2);
    d.OnChildNotify(TSelectHeroClassDlg::IdList, TNotifyInfo{LBN_DBLCLK});
  });
  EXPECT_EQ(picked.DoModal(), IDOK);
  EXPECT_EQ(picked.chosenEntry, 17);
}

// Seeded sessions over records a file may give (any artifact in any worn position,
// combination artifacts, a backpack past the editor's 64): adds, edits and removals,
// each confirmed or cancelled, Remove all, sorting, the spell book box and choices.
// After every step the rows are the record, the lock counts are those of the worn
// combination artifacts, no free position is taken, and the buttons follow.
TEST_F(ArtifactPickersTest, SessionsOverFileRecordsKeepRowsRecordAndLocksInStep) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rnd(seed);
    // The C++ standard fixes the numbers mt19937 gives for a seed, and the plain remainder keeps
    // them the same on each platform, which uniform_int_distribution does not promise. A failing
    // seed can therefore be repeated. n must be above 0.
    auto below = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
    const int format = below(3);
    SCOPED_TRACE(testing::Message() << "seed " << seed << " format " << format);
    THeroArtifacts record;
    const int worn = below(8);
    // A position may be drawn twice, and the later artifact then replaces the earlier one. The
    // draw includes positions 16, 17 and 18, which the editor treats apart from the rest.
    for (int i = 0; i < worn; ++i)
      record.SetWorn(below(WornSlotCount), below(4) == 0 ? Combination : below(ArtifactCount));
    // One seed in three or so gets 60 to 79 backpack entries. With 70, seven must go before the
    // backpack has room again.
    const int pack = below(3) == 0 ? 60 + below(20) : below(10);
    for (int i = 0; i < pack; ++i)
      record.AddToBackpack(below(ArtifactCount));
    InOwner([&](CDialog& owner) {
      TArtifactsDlg dlg(&owner, format, ChildEditorPlaceholderId);
      dlg.SetArtifacts(record);
      CListCtrl& rows = Rows(dlg);
      // An ASSERT inside Choose leaves just that helper, so the loop looks at HasFatalFailure to
      // stop the session.
      for (int step = 0; step < 60 && !HasFatalFailure(); ++step) {
        const int sel = rows.GetNextItem(-1, LVNI_SELECTED);
        std::string what;
        auto queue = [&] {
          // The script captures by reference, which works because it is run by the button press
          // that follows in the same step.
          TModalScript::PushDialog([&](CDialog& e) {
            const std::vector<int> positions = ComboValues(e, TEditArtifactDlg::IdPosition);
            // One dialog in four is cancelled, and so is one that offers no position, as below
            // cannot draw from an empty list.
            if (positions.empty() || below(4) == 0) {
              e.PressButton(IDCANCEL);
              return;
            }
            Choose(e, TEditArtifactDlg::IdPosition, positions[below(static_cast<int>(positions.size()))]);
            const std::vector<int> arts = ComboValues(e, TEditArtifactDlg::IdArtifact);
            if (arts.empty()) {
              e.PressButton(IDCANCEL);
              return;
            }
            Choose(e, TEditArtifactDlg::IdArtifact, arts[below(static_cast<int>(arts.size()))]);
            e.PressButton(IDOK);
          });
        };
        switch (below(7)) {
        case 0:
          what = "add";
          // The dialog is queued only if Add is enabled. A disabled button would open nothing and
          // leave the script waiting for the next dialog.
          if (Enabled(dlg, TArtifactsDlg::IdAdd)) {
            queue();
            dlg.PressButton(TArtifactsDlg::IdAdd);
          }
          break;
        case 1:
          what = "edit";
          if (sel >= 0) {
            queue();
            dlg.PressButton(TArtifactsDlg::IdEdit);
          }
          break;
        case 2:
          what = "remove";
          if (sel >= 0)
            dlg.PressButton(TArtifactsDlg::IdRemove);
          break;
        case 3:
          what = "remove all";
          if (below(6) == 0)
            dlg.PressButton(TArtifactsDlg::IdRemoveAll);
          break;
        case 4:
          what = "sort";
          dlg.OnChildNotify(TArtifactsDlg::IdList, TNotifyInfo{LVN_COLUMNCLICK, below(2)});
          break;
        case 5:
          what = "book";
          if (below(4) == 0)
            dlg.PressButton(TArtifactsDlg::IdSpellBook);
          break;
        default:
          what = "select";
          // Row -1 addresses the whole list, so the old selection is cleared before one row is
          // chosen.
          rows.SetItemState(-1, 0, LVIS_SELECTED);
          if (rows.GetItemCount() > 0)
            rows.SetItemState(below(rows.GetItemCount()), LVIS_SELECTED, LVIS_SELECTED);
          break;
        }
        ASSERT_EQ(TModalScript::Pending(), 0u) << what;
        // Rows and the record agree.
        std::multiset<std::uintptr_t> fromRows, fromRecord;
        for (int i = 0; i < rows.GetItemCount(); ++i)
          fromRows.insert(rows.GetItemData(i));
        const THeroArtifacts& cur = dlg.GetArtifacts();
        TArtifactLockCounts locks{};
        for (int p = 0; p < WornSlotCount; ++p) {
          // The spell book's position has no row, so it is left out of the expected rows.
          if (p == 17)
            continue;
          const int a = cur.GetWorn(p);
          if (a == -1)
            continue;
          fromRecord.insert(TArtifactsDlg::RowData(p, a));
          const std::vector<int> comps = CombinationComponents(a);
          if (!comps.empty()) {
            // The expected locks are worked out afresh from the record. Each component adds one to
            // its kind and the combination takes one off its own kind, as it fills a place itself.
            // For Combination, the components raise kinds 7 and 3 by one each, and kind 2 is
            // lowered by one.
            for (int comp : comps)
              ++locks[static_cast<std::size_t>(ArtifactKind(comp))];
            --locks[static_cast<std::size_t>(ArtifactKind(a))];
          }
        }
        for (int a : cur.GetBackpack())
          fromRecord.insert(TArtifactsDlg::RowData(19, a));
        ASSERT_EQ(fromRows, fromRecord) << "step " << step << " " << what;
        ASSERT_EQ(dlg.GetLockCounts(), locks) << "step " << step << " " << what;
        EXPECT_EQ(cur.GetWorn(16), -1);
        if (format < 2) {
          EXPECT_EQ(cur.GetWorn(18), -1);
        }
        // Add needs either a free position or fewer than 64 backpack entries, so a file's longer
        // backpack does not block it while a worn position is open.
        const bool canAdd = dlg.GetFreePositions() != 0 || cur.GetBackpack().size() < 64;
        EXPECT_EQ(Enabled(dlg, TArtifactsDlg::IdAdd), canAdd) << "step " << step << " " << what;
        EXPECT_EQ(Enabled(dlg, TArtifactsDlg::IdRemoveAll), rows.GetItemCount() > 0) << what;
        const bool selected = rows.GetNextItem(-1, LVNI_SELECTED) >= 0;
        EXPECT_EQ(Enabled(dlg, TArtifactsDlg::IdEdit), selected) << what;
        // Free positions: no free position is taken.
        for (int p = 0; p < 19; ++p)
          if (dlg.GetFreePositions() & Bit(p)) {
            EXPECT_EQ(cur.GetWorn(p), -1) << p;
          }
      }
    });
  }
}
