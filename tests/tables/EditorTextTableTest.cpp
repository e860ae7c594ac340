/*
 * Checks that the editor's text rows land in the right group and entry, and that every ellipsis
 * byte is stored as three dots. Fixture tests build numbered rows, load them into the one shared
 * table, then read them back through group and entry lookups, row lookups and the compile-time
 * named references. Because that table outlives a test, the fixture clears it after each one. The
 * last two tests need no shared state: one expands single strings, the other loads a small local
 * table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"

namespace {

// The group layout as the table of the editor text table gives it: first row and
// number of texts of groups 1 to 78. Kept apart from the code's own arithmetic.
struct TGroupRows {
  unsigned first;
  unsigned count;
};
// Group g is at index g - 1. One header row separates neighbouring groups, so each first row is
// the previous first plus its count plus 1: 2 + 248 + 1 = 251.
const TGroupRows LayoutTable[78] = {
  {2, 248}, {251, 7}, {259, 3}, {263, 5}, {269, 4}, {274, 1}, {276, 4}, {281, 28},
  {310, 9}, {320, 5}, {326, 2}, {329, 8}, {338, 2}, {341, 3}, {345, 2}, {348, 2},
  {351, 3}, {355, 3}, {359, 16}, {376, 3}, {380, 3}, {384, 8}, {393, 14}, {408, 19},
  {428, 5}, {434, 5}, {440, 7}, {448, 31}, {480, 8}, {489, 13}, {503, 9}, {513, 25},
  {539, 8}, {548, 7}, {556, 5}, {562, 11}, {574, 3}, {578, 1}, {580, 13}, {594, 3},
  {598, 6}, {605, 3}, {609, 7}, {617, 36}, {654, 26}, {681, 7}, {689, 2}, {692, 1},
  {694, 2}, {697, 16}, {714, 1}, {716, 2}, {719, 2}, {722, 1}, {724, 1}, {726, 3},
  {730, 1}, {732, 1}, {734, 1}, {736, 1}, {738, 4}, {743, 1}, {745, 2}, {748, 2},
  {751, 6}, {758, 8}, {767, 10}, {778, 10}, {789, 9}, {799, 14}, {814, 5}, {820, 4},
  {825, 4}, {830, 15}, {846, 9}, {856, 2}, {859, 12}, {872, 17},
};

// Rows that say which row they are; every seventh row ends in an ellipsis byte.
struct TRowData {
  std::vector<std::string> texts;
  std::vector<const char*> rows;

  explicit TRowData(unsigned count) {
    // All texts are built before any pointer is taken, since a growing vector moves its strings
    // and can leave earlier c_str() pointers dangling. The rows borrow from texts, so this object
    // must outlive their use.
    for (unsigned r = 0; r < count; ++r)
      texts.push_back("row " + std::to_string(r) + (r % 7 == 0 ? "\x85" : ""));
    for (const std::string& t : texts)
      rows.push_back(t.c_str());
  }
  static std::string Expected(unsigned r) {
    return "row " + std::to_string(r) + (r % 7 == 0 ? "..." : "");
  }
};

class EditorTextTableTest : public ::testing::Test {
protected:
  // Without this, ReferencesReadEmptyBeforeLoading would see texts left by a test that ran earlier
  // in the same process.
  void TearDown() override { EditorTextTable().Clear(); }
};

TEST_F(EditorTextTableTest, EverySlotReadsItsRow) {
  TRowData data(EditorTextRowCount);
  LoadEditorTextTable(data.rows);

  const TGroupedTextTable& table = EditorTextTable();
  ASSERT_EQ(table.GroupCount(), 78u);
  ASSERT_EQ(table.SlotCount(), 810u);
  // 810 texts, 78 group headers and one more row ahead of the first header make 889.
  ASSERT_EQ(table.RowCount(), 889u);

  // Counts the entries visited, so the sizes in LayoutTable must also add up to the table's own
  // slot count.
  unsigned slots = 0;
  for (unsigned g = 1; g <= 78; ++g) {
    const TGroupRows& expected = LayoutTable[g - 1];
    ASSERT_EQ(table.GroupSize(g), expected.count) << "group " << g;
    for (unsigned e = 0; e < expected.count; ++e, ++slots) {
      const unsigned row = expected.first + e;
      EXPECT_EQ(table.Text(g, e), TRowData::Expected(row)) << "group " << g << " entry " << e;
      const TTextRef byRow = EditorTextRow(row);
      EXPECT_EQ(byRow.Group(), g);
      EXPECT_EQ(byRow.Index(), e);
      EXPECT_EQ(byRow.Row(), row);
    }
  }
  EXPECT_EQ(slots, 810u);
}

TEST_F(EditorTextTableTest, NamedReferencesReadTheirRows) {
  TRowData data(EditorTextRowCount);
  LoadEditorTextTable(data.rows);

  EXPECT_EQ(EditorText::Row<2>.view(), "row 2");
  // Shared counts from 0 within group 1, whose first text is row 2, hence 155 + 2 = 157.
  EXPECT_EQ(EditorText::Shared<155>.view(), "row 157");
  EXPECT_EQ(EditorText::PlayerLabelFormat.view(), "row 30");
  EXPECT_EQ(EditorText::Row<274>.view(), "row 274");    // group 6, its only text
  EXPECT_EQ((EditorText::Entry<6, 0>.view()), "row 274");
  EXPECT_EQ((EditorText::Entry<36, 9>.view()), "row 571");
  EXPECT_EQ((EditorText::Entry<78, 16>.view()), "row 888");  // the last text
  EXPECT_EQ(EditorText::Row<259>.view(), "row 259...");   // 259 = 7 x 37
}

TEST_F(EditorTextTableTest, ReferencesReadEmptyBeforeLoading) {
  EXPECT_STREQ(EditorText::Shared<0>.c_str(), "");
  EXPECT_STREQ(EditorText::Row<888>.c_str(), "");
}

TEST_F(EditorTextTableTest, HeaderRowsAndRowsPastTheEndHaveNoSlot) {
  // Rows 0 and 1 precede the first text; 250, 258 and 871 are the headers of groups 2, 3 and 78;
  // 889 is one past the last text.
  for (unsigned row : {0u, 1u, 250u, 258u, 871u, 889u, 100000u})
    EXPECT_THROW(EditorTextRow(row), TRuntimeError) << row;
}

TEST_F(EditorTextTableTest, ShortTableIsRefusedLikeAMissingOne) {
  TRowData full(EditorTextRowCount);
  LoadEditorTextTable(full.rows);

  // 250 rows still hold group 1 complete, and 888 lack only the very last text; both must be
  // refused as a whole.
  for (unsigned count : {0u, 2u, 250u, 888u}) {
    TRowData shortData(count);
    try {
      LoadEditorTextTable(shortData.rows);
      ADD_FAILURE() << count << " rows were accepted";
    } catch (const TRuntimeError& e) {
      EXPECT_STREQ(e.what(), "") << count;
    }
    // The texts loaded before are kept.
    EXPECT_EQ(EditorText::Row<888>.view(), "row 888");
  }

  // Surplus rows are accepted; only too few are an error.
  TRowData longer(EditorTextRowCount + 5);
  EXPECT_NO_THROW(LoadEditorTextTable(longer.rows));
}

TEST_F(EditorTextTableTest, ReloadWithLongerTextsGetsNewBlocks) {
  TRowData first(EditorTextRowCount);
  LoadEditorTextTable(first.rows);

  // Each text grows from 202 to 206 characters, plus a NUL, so group 1 needs 248 x 207 = 51336
  // bytes. Checking the last text of group 1 and of the table shows whether the blocks were sized
  // by expanded length.
  std::vector<std::string> texts(EditorTextRowCount, std::string(200, 'x') + "\x85\x85");
  std::vector<const char*> rows;
  for (const std::string& t : texts)
    rows.push_back(t.c_str());
  LoadEditorTextTable(rows);
  EXPECT_EQ(EditorText::Shared<247>.view(), std::string(200, 'x') + "......");
  EXPECT_EQ(EditorText::Row<888>.view(), std::string(200, 'x') + "......");
}

TEST(EllipsisExpansion, ExpandsEveryEllipsisByte) {
  struct TCase {
    const char* row;
    const char* expanded;
  };
  // The literal is split after \x85 because a hex escape takes every hex digit that follows, and b
  // is one.
  const TCase cases[] = {
    {"", ""},
    {"Options\x85", "Options..."},            // 7 letters + ellipsis: 10 characters
    {"\x85", "..."},
    {"a\x85" "b\x85\x85", "a...b......"},
    {"caf\xE9 \xA9", "caf\xE9 \xA9"},          // other high bytes stay as they are
  };
  for (const TCase& c : cases) {
    const std::string expected = c.expanded;
    EXPECT_EQ(EllipsisExpandedLength(c.row), expected.size()) << expected;
    // The spare '#' bytes reveal an overrun: for "Options..." the NUL belongs at index 10 and
    // index 11 must still hold '#'.
    std::string buffer(expected.size() + 4, '#');
    CopyExpandingEllipses(buffer.data(), c.row);
    EXPECT_EQ(buffer.substr(0, expected.size()), expected);
    EXPECT_EQ(buffer[expected.size()], '\0');
    EXPECT_EQ(buffer[expected.size() + 1], '#');  // nothing written past the NUL
  }
}

TEST(GroupedTextTable, EmptyRowsAndOneBlockPerGroup) {
  const unsigned short sizes[] = {3, 1};
  TGroupedTextTable table(sizes);
  EXPECT_EQ(table.RowCount(), 7u);  // 2 headers, 3 texts, 1 header, 1 text

  const char* rows[] = {"h0", "h1", "", "two\x85", "", "header", "last"};
  table.Load(rows);
  EXPECT_STREQ(table.Text(1, 0), "");
  EXPECT_STREQ(table.Text(1, 1), "two...");
  EXPECT_STREQ(table.Text(1, 2), "");
  EXPECT_STREQ(table.Text(2, 0), "last");
  // The texts of a group lie back to back in row order.
  EXPECT_EQ(table.Text(1, 1), table.Text(1, 0) + 1);
  // "two..." takes 6 characters and a NUL, measured after expansion.
  EXPECT_EQ(table.Text(1, 2), table.Text(1, 1) + 7);

  EXPECT_THROW(table.Text(0, 0), TRuntimeError);
  EXPECT_THROW(table.Text(3, 0), TRuntimeError);
  EXPECT_THROW(table.Text(2, 1), TRuntimeError);
  // Rows of the texts, the group headers counted; none past a group's last text.
  EXPECT_EQ(table.FirstRow(2), 6u);
  EXPECT_EQ(table.GroupSize(1), 3u);
  EXPECT_EQ(table.RowOf(1, 2), 4u);
  EXPECT_EQ(table.RowOf(2, 0), 6u);
  // Plain addition would give 2 + 3 = 5, the header row of group 2, so the entry must be checked
  // against the group's size.
  EXPECT_THROW(table.RowOf(1, 3), TRuntimeError);
  EXPECT_THROW(table.RowOf(3, 0), TRuntimeError);
}

}  // namespace
