/*
 * Checks the loaders that fill the campaign editor's global tables: interface texts, type and
 * region names, movies, music, creatures and resource names. Demo data from the gamedata writers
 * goes to the parsers, in several tests after the resource library has split it into lines, and
 * the tests then read the tables. Input that is missing or too short must be refused, by a false
 * result from some loaders and by an exception from others. As the tables outlive a test, the
 * fixture clears those shared by several tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "CampaignEditor/campaign/CampaignTypes.h"
#include "Libraries/ResourceManager/ResourceManager.h"
#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/GameTables.h"
#include "tools/gamedata/CampaignEditorTexts.h"
#include "tools/gamedata/DataSet.h"
#include "tools/gamedata/TextWriter.h"

namespace {

// The lines of a text as the resource library splits them.
std::vector<std::string> ResourceLines(const std::string& file) {
  ResourceManager::TTextResource resource("test.txt", file.data(), file.size());
  // Copies the lines into strings of their own, because the resource is a local that ends with
  // this function.
  return {resource.GetLines().begin(), resource.GetLines().end()};
}

class CampaignTextsTest : public ::testing::Test {
protected:
  void TearDown() override {
    CampaignEditorTextTable().Clear();
    ResetCampaignTypeTexts();
    ResetCampaignLists();
  }
};

TEST_F(CampaignTextsTest, UiTableGroupsStartWhereTheLayoutSays) {
  // First line and text count of groups 1 to 14, from the table's layout.
  const std::pair<unsigned, unsigned> layout[14] = {
    {2, 50}, {53, 9}, {63, 3}, {67, 23}, {91, 3}, {95, 5}, {101, 11},
    {113, 12}, {126, 3}, {130, 12}, {143, 3}, {147, 10}, {158, 2}, {161, 2},
  };
  // Nothing is loaded first, so the layout must hold without any texts. One row lies between
  // neighbouring groups: group 1 starts at row 2 with 50 texts and ends at row 51, row 52 is
  // skipped, and group 2 starts at 53.
  const TGroupedTextTable& table = CampaignEditorTextTable();
  ASSERT_EQ(table.GroupCount(), 14u);
  // This is the sum of the fourteen group sizes, without the rows between groups.
  EXPECT_EQ(table.SlotCount(), 148u);
  EXPECT_EQ(table.RowCount(), CampaignTextRowCount);
  for (unsigned g = 1; g <= 14; ++g) {
    EXPECT_EQ(table.FirstRow(g), layout[g - 1].first) << g;
    EXPECT_EQ(table.GroupSize(g), layout[g - 1].second) << g;
  }
  // The template counts texts from 1: group 4 starts at row 67, so its text 23 is at 67 + 22 = 89.
  // The extra parentheses keep the macro from splitting its arguments at the template's comma.
  EXPECT_EQ((CampaignText::Text<4, 23>.Row()), 89u);
  EXPECT_EQ(CampaignText::ExportEpilogue.Row(), 51u);
}

TEST_F(CampaignTextsTest, DemoUiTableReadsThroughTheResourceLibrary) {
  std::string file;
  for (const char* row : gamedata::CampaignEditorTextRows)
    file += std::string(row) + "\r\n";
  const std::vector<std::string> lines = ResourceLines(file);
  // These pointers refer into the strings of lines, which must stay alive and unchanged while rows
  // is in use.
  std::vector<const char*> rows;
  for (const std::string& line : lines)
    rows.push_back(line.c_str());
  LoadCampaignEditorTextTable(rows);

  EXPECT_STREQ(CampaignText::ApplicationTitle, "Quorvane Campaign Editor");
  // The ellipsis byte reads as three full stops.
  EXPECT_STREQ((CampaignText::Text<1, 20>), "Scenario Properties...");
  // A line feed inside a row stays in its text.
  EXPECT_STREQ((CampaignText::Text<1, 31>), "Quorvane Maps (*.ztm)\n.ztm");
  EXPECT_STREQ((CampaignText::Text<14, 2>), "&About Campaign Editor...");
  // Text(g, k) counts k from 0, unlike the template form above, which counts from 1.
  for (unsigned g = 1; g <= 14; ++g)
    for (unsigned k = 0; k < CampaignEditorTextTable().GroupSize(g); ++k)
      EXPECT_NE(std::string(CampaignEditorTextTable().Text(g, k)), "") << g << " " << k;

  // A single missing row is enough for the loader to refuse the table.
  rows.resize(CampaignTextRowCount - 1);
  EXPECT_THROW(LoadCampaignEditorTextTable(rows), TRuntimeError);
}

// Without its tables in the game data, each loader says so (start-up then ends) after
// the resource library's box; none takes the absence for an empty table.
TEST_F(CampaignTextsTest, MissingOrShortTablesFailTheirLoaders) {
  TTempDir dir;
  gamedata::TDataSet().Write(dir.Path().string());
  ResourceManager::SetDataDirectory((dir.Path().string() + "/").c_str());
  ASSERT_TRUE(ResourceManager::OpenArchives(true, true, nullptr));
  std::vector<std::string> boxes;
  // The hook collects the box texts in a local vector by reference, so the old hook has to be put
  // back before the test ends.
  const ResourceManager::TMessageHook old =
      ResourceManager::SetMissingResourceHook([&](const std::string&, const std::string& text) { boxes.push_back(text); });
  EXPECT_FALSE(LoadCampaignTypeTexts());
  EXPECT_FALSE(LoadCampaignMovieList());
  EXPECT_FALSE(LoadCampaignMusicList());
  EXPECT_FALSE(LoadCampaignCreatureTraits());
  EXPECT_THROW(LoadCampaignEditorTextTable(), TRuntimeError);
  EXPECT_THROW(LoadCampaignResourceTypeNames(), TRuntimeError);
  // One box for each of the six loaders, whether it returned false or threw.
  EXPECT_EQ(boxes.size(), 6u);
  ResourceManager::SetMissingResourceHook(old);
  ResourceManager::CloseArchives();

  // A creature table that is there but short fails its loader too.
  TTempDir shortDir;
  gamedata::TDataSet withShortTable;
  // One creature row is far too few for a table that is read up to index 149.
  withShortTable.Bitmaps().Add("crtraits.txt", gamedata::ToBytes("Wisp\tWisps\r\n"));
  withShortTable.Write(shortDir.Path().string());
  ResourceManager::SetDataDirectory((shortDir.Path().string() + "/").c_str());
  ASSERT_TRUE(ResourceManager::OpenArchives(true, true, nullptr));
  EXPECT_FALSE(LoadCampaignCreatureTraits());
  ResourceManager::CloseArchives();
}

TEST_F(CampaignTextsTest, TypeTextsFillTypesAndRegionsPastEmptyLines) {
  const std::vector<std::string> lines = ResourceLines(gamedata::JoinLines(gamedata::CampaignTypeTextLines()));
  ASSERT_TRUE(ParseCampaignTypeTexts(lines));
  EXPECT_EQ(GetCampaignTypeInfo(1).name, "The Ember Marches");
  EXPECT_EQ(GetCampaignTypeInfo(20).name, "Starfall Vale");
  // Type 5 follows two empty lines in the demo file.
  EXPECT_EQ(GetCampaignTypeInfo(5).regions[0].name, "Brightmoor Heights");
  EXPECT_EQ(GetCampaignTypeInfo(5).regions[3].name, "Windmere Coast");
  EXPECT_EQ(GetCampaignTypeInfo(19).regions[11].name, "Sablecliff Coast");
  // Types are numbered from 1, so entry 0 stays without a name.
  EXPECT_EQ(GetCampaignTypeInfo(0).name, "");

  // A short file is refused and changes nothing.
  std::vector<std::string> shorter = lines;
  // Only the last line is missing. The reset before the parse makes a partial fill visible: had
  // the parser stored names before noticing the shortage, type 1 would no longer be empty.
  shorter.pop_back();
  ResetCampaignTypeTexts();
  EXPECT_FALSE(ParseCampaignTypeTexts(shorter));
  EXPECT_EQ(GetCampaignTypeInfo(1).name, "");
  EXPECT_FALSE(ParseCampaignTypeTexts({"heading", "one type only"}));
}

TEST_F(CampaignTextsTest, MovieAndMusicListsAndWhatEachEditionOffers) {
  ResetCampaignLists();
  ASSERT_TRUE(ParseCampaignMovieList(ResourceLines(gamedata::JoinLines(gamedata::CampaignMovieLines()))));
  ASSERT_TRUE(ParseCampaignMusicList(ResourceLines(gamedata::JoinLines(gamedata::CampaignMusicLines()))));
  EXPECT_EQ(CampaignMovies[0].name, "Dawn 1");
  EXPECT_FALSE(CampaignMovies[100].name.empty());
  EXPECT_FALSE(CampaignMusic[48].name.empty());
  // Making one side a std::string compares the characters, not addresses.
  EXPECT_NE(std::string(CampaignMovies[100].resourceName), CampaignMovies[99].resourceName);

  // Each row is an edition, with its movie count and then its music count. The last edition offers
  // 101 and 49, matching the highest indices read above, 100 and 48.
  const int offered[3][2] = {{57, 48}, {57, 48}, {101, 49}};
  for (int edition = 0; edition < 3; ++edition) {
    EXPECT_EQ(OfferedMovieCount(edition), offered[edition][0]);
    EXPECT_EQ(OfferedMusicCount(edition), offered[edition][1]);
  }

  // Both lists are one entry short of the full 101 and 49. The first music name must still be the
  // one loaded earlier, not "music".
  EXPECT_FALSE(ParseCampaignMovieList(std::vector<std::string>(100, "movie")));
  EXPECT_FALSE(ParseCampaignMusicList(std::vector<std::string>(48, "music")));
  EXPECT_EQ(CampaignMusic[0].name, "Overture No. 1");
}

TEST_F(CampaignTextsTest, CreatureAndResourceTables) {
  ResetCreatureTraits();
  ASSERT_TRUE(ParseCreatureTraits(gamedata::CampaignCreatureRows()));
  EXPECT_EQ(CreatureTraits[0].singular, "Ash Wisp");
  EXPECT_FALSE(CreatureTraits[149].plural.empty());
  // The fixture's TearDown does not cover creatures, so the test empties that table itself.
  ResetCreatureTraits();

  // Two names are refused, while eight and exactly seven are both accepted. The second successful
  // parse replaces the names of the first, as index 0 and index 6 show.
  EXPECT_THROW(ParseCampaignResourceTypeNames({"Wood", "Mercury"}), TRuntimeError);
  ParseCampaignResourceTypeNames({"Wood", "Mercury", "Ore", "Sulfur", "Crystal", "Gems", "Gold", "Mithril"});
  EXPECT_EQ(CampaignResourceTypeNames[0], "Wood");
  EXPECT_EQ(CampaignResourceTypeNames[6], "Gold");
  ParseCampaignResourceTypeNames({"Timber", "Mercury", "Ore", "Sulfur", "Crystal", "Gems", "Coin"});
  EXPECT_EQ(CampaignResourceTypeNames[0], "Timber");
  EXPECT_EQ(CampaignResourceTypeNames[6], "Coin");
}

}  // namespace
