// The general page of the map specifications: edition, limits, levels.
#include "EditorTest.h"
#include "MapSpecsFixture.h"
#include "UserTyping.h"

#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/MapSpecsGeneralPage.h"
#include "Editor/dialogs/MapSpecsItems.h"
#include "foundation/tables/EditorTextTable.h"

namespace {

using Page = TMapSpecsGeneralPage;

class MapSpecsGeneralPageTest : public TMapSpecsFixture {
protected:
  bool RunGeneral(TGameMap& map, std::function<void(Page&)> act, int button = IDOK, int frequency = 0) {
    return Run<Page>(map, &TMapSpecsSheet::GeneralPage, std::move(act), button, frequency);
  }
};

}  // namespace

// An edition can be raised, never lowered; the level limit needs the second edition.
TEST_F(MapSpecsGeneralPageTest, EditionLimitsTheChoices) {
  struct TCase {
    int format;
    bool edition0, edition1, limit;
  };
  for (const TCase& c : {TCase{0, true, true, false}, TCase{1, false, true, true}, TCase{2, false, false, true}}) {
    SCOPED_TRACE(c.format);
    TGameMap map = LandMap(c.format);
    EXPECT_FALSE(RunGeneral(map, [&](Page& page) {
      EXPECT_EQ(Enabled(page, Page::IdEdition0), c.edition0);
      EXPECT_EQ(Enabled(page, Page::IdEdition1), c.edition1);
      EXPECT_TRUE(Enabled(page, Page::IdEdition2));
      EXPECT_EQ(Enabled(page, Page::IdLimitOn), c.limit);
      EXPECT_FALSE(Enabled(page, Page::IdLimit)) << "no limit stored";
    }));
  }
}

TEST_F(MapSpecsGeneralPageTest, RaisingTheEditionAndTextsReachTheMap) {
  TGameMap map = LandMap(0);
  EXPECT_TRUE(RunGeneral(map, [](Page& page) {
    Click(page, Page::IdEdition2);
    SetText(page, Page::IdName, "Isles");
    SetText(page, Page::IdDescription, "two\r\nlines");
    Click(page, Page::IdDifficulty4);
  }));
  EXPECT_EQ(map.GetFormat(), 2);
  EXPECT_EQ(map.GetName(), "Isles");
  EXPECT_EQ(map.GetDescription(), "two\nlines");
  EXPECT_EQ(map.GetDifficulty(), 4);

  // Shown again with the same line breaks; nothing typed is no change.
  EXPECT_FALSE(RunGeneral(map, [](Page& page) {
    EXPECT_EQ(page.GetDlgItem(Page::IdDescription)->GetWindowText(), "two\r\nlines");
  }));
}

// A full description whose line breaks take two characters in the edit, or one
// with non-breaking spaces and blanks at its ends, is neither cut nor changed
// nor reported as changed by an OK that touched nothing.
TEST_F(MapSpecsGeneralPageTest, FullDescriptionWithLineBreaksSurvivesAnUntouchedOK) {
  std::string full;
  for (int i = 0; i < 30; ++i)
    full += std::string(9, static_cast<char>('a' + i % 26)) + '\n';
  ASSERT_EQ(full.size(), 300u);
  for (const std::string& description : {full, std::string("Attention\xA0!\n\n  Fin\xA0\xA0 \n")}) {
    TGameMap map = LandMap(2);
    map.SetDescription(description);
    ASSERT_EQ(map.GetDescription(), description);
    EXPECT_FALSE(RunGeneral(map, [](Page&) {}));
    EXPECT_EQ(map.GetDescription(), description);
  }
}

// Every byte a name or description may hold, as a file holds it or as typed,
// passes the page unchanged: the page converts at the edit's edge only. A lone
// carriage return is left out (a multi-line edit makes it a line break).
TEST_F(MapSpecsGeneralPageTest, EveryByteOfTheTextsPassesThePage) {
  const std::string all = EveryTextByte();
  for (std::size_t start = 0; start < all.size(); start += Page::MaxName) {
    const std::string name = all.substr(start, Page::MaxName);
    const std::string description = all.substr(start / 2, Page::MaxDescription - 100);
    SCOPED_TRACE(start);
    TGameMap map = LandMap(2);
    map.SetName(name);
    map.SetDescription(description);
    EXPECT_FALSE(RunGeneral(map, [](Page&) {}));
    EXPECT_EQ(map.GetName(), name);
    EXPECT_EQ(map.GetDescription(), description);

    TGameMap typed = LandMap(2);
    EXPECT_TRUE(RunGeneral(typed, [&](Page& page) {
      SetText(page, Page::IdName, name);
      SetText(page, Page::IdDescription, ToEditLineBreaks(description));
    }));
    EXPECT_EQ(typed.GetName(), name);
    EXPECT_EQ(typed.GetDescription(), description);
  }
}

// What the user pastes is held to each text's length: 30 for the name, 300 for the
// description.
TEST_F(MapSpecsGeneralPageTest, PastedTextsAreHeldToTheirLengths) {
  TGameMap map = LandMap(2);
  EXPECT_TRUE(RunGeneral(map, [](Page& page) {
    PasteOver(*page.GetDlgItem(Page::IdName), std::string(40, 'n'));
    PasteOver(*page.GetDlgItem(Page::IdDescription), std::string(400, 'd'));
  }));
  EXPECT_EQ(map.GetName(), std::string(30, 'n'));
  EXPECT_EQ(map.GetDescription(), std::string(300, 'd'));
}

TEST_F(MapSpecsGeneralPageTest, LevelLimitIsClampedOnLeavingTheFieldAndOnOK) {
  struct TCase {
    const char* typed;
    const char* shown;
  };
  // The field holds two characters.
  for (const TCase& c : {TCase{"0", "1"}, TCase{"-5", "1"}, TCase{"ab", "1"}, TCase{"42", "42"}}) {
    SCOPED_TRACE(c.typed);
    TGameMap map = LandMap(1);
    EXPECT_TRUE(RunGeneral(map, [&](Page& page) {
      Click(page, Page::IdLimitOn);
      EXPECT_EQ(page.GetDlgItem(Page::IdLimit)->GetWindowText(), "1");
      SetText(page, Page::IdLimit, c.typed);
      KillFocus(page, Page::IdLimit);
      EXPECT_EQ(page.GetDlgItem(Page::IdLimit)->GetWindowText(), c.shown);
      SetText(page, Page::IdLimit, c.typed);  // OK with the field still holding it
    }));
    EXPECT_EQ(map.GetHeroLevelLimit(), std::stoi(c.shown));
  }
  TGameMap map = LandMap(1);
  map.SetHeroLevelLimit(20);
  EXPECT_TRUE(RunGeneral(map, [](Page& page) {
    EXPECT_TRUE(Checked(page, Page::IdLimitOn));
    EXPECT_EQ(page.GetDlgItem(Page::IdLimit)->GetWindowText(), "20");
    Click(page, Page::IdLimitOn);
    EXPECT_FALSE(Enabled(page, Page::IdLimit));
  }));
  EXPECT_EQ(map.GetHeroLevelLimit(), 0);
}

TEST_F(MapSpecsGeneralPageTest, RemovingTheUndergroundAsksFirst) {
  TGameMap map = LandMap(2, true);
  // No keeps the sheet open with nothing written; Cancel then ends it.
  TMapSpecsSheet sheet(nullptr, &map, 0);
  TModalScript::PushDialog([](CDialog& d) {
    auto& s = static_cast<TMapSpecsSheet&>(d);
    Click(s.GeneralPage(), Page::IdTwoLevels);
    SetText(s.GeneralPage(), Page::IdName, "changed");
    TModalScript::PushMessageBox(IDNO);
    d.PressButton(IDOK);
    EXPECT_FALSE(s.IsEnded());
    EXPECT_TRUE(s.GetCopy().HasUnderground());
    EXPECT_EQ(s.GetCopy().GetName(), "");
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(sheet.IsModified());
  ASSERT_EQ(TModalScript::SeenMessageBoxes().size(), 1u);
  EXPECT_EQ(TModalScript::SeenMessageBoxes()[0].text, EditorText::Shared<206>.c_str());
  EXPECT_EQ(TModalScript::SeenMessageBoxes()[0].caption, EditorText::Shared<84>.c_str());
  EXPECT_TRUE(map.HasUnderground());

  EXPECT_TRUE(RunGeneral(map, [](Page& page) {
    Click(page, Page::IdTwoLevels);
    TModalScript::PushMessageBox(IDYES);
  }));
  EXPECT_FALSE(map.HasUnderground());
}

TEST_F(MapSpecsGeneralPageTest, NewUndergroundIsFilledWithRock) {
  TGameMap map = LandMap(2);
  EXPECT_TRUE(RunGeneral(map, [](Page& page) { Click(page, Page::IdTwoLevels); }, IDOK, 4));
  ASSERT_TRUE(map.HasUnderground());
  const TMapLevel& level = map.GetLevel(1);
  for (int y = 0; y < map.GetSize(); ++y)
    for (int x = 0; x < map.GetSize(); ++x)
      ASSERT_EQ(level.GetTile(x, y).GetTerrain(), Page::TerrainOfNewLevel) << x << "," << y;
  EXPECT_EQ(map.GetLevel(0).GetTile(3, 3).GetTerrain(), 2) << "the surface keeps its land";
}

TEST(ClampTest, NumbersAreReadAsTheEditorsRead) {
  EXPECT_EQ(ClampLevelLimit("150"), 99);
  EXPECT_EQ(ClampLevelLimit("99999999999"), 99);
  EXPECT_EQ(ClampLevelLimit("-99999999999"), 1);
  EXPECT_EQ(ClampLevelLimit(" 7"), 7);
  EXPECT_EQ(ClampLevelLimit(""), 1);
  EXPECT_EQ(ParseClamped("150000", 1, 99999), 99999);
  EXPECT_EQ(ParseClamped("12abc", 1, 99999), 12);
}

TEST(TerrainPlacementMapAdapterTest, TouchesOnlyTheTerrainFields) {
  TGameMap map(nullptr, 2, 0, true);
  TMapTile& tile = map.GetMutableLevel(1).GetMutableTile(2, 3);
  tile.SetRoadType(2);
  tile.SetRiverFrame(5);
  TTerrainPlacementMapAdapter adapter(&map, true);
  adapter.SetTile({2, 3}, TTerrainTile{4, 17, 1, 0});
  EXPECT_EQ(adapter.GetTile({2, 3}), (TTerrainTile{4, 17, 1, 0}));
  adapter.SetTileFrame({2, 3}, 9);
  EXPECT_EQ(adapter.GetTileFrame({2, 3}), 9);
  EXPECT_EQ(adapter.GetTileTerrain({2, 3}), 4);
  const TMapTile& after = map.GetLevel(1).GetTile(2, 3);
  EXPECT_EQ(after.GetRoadType(), 2);
  EXPECT_EQ(after.GetRiverFrame(), 5);
  EXPECT_EQ(map.GetLevel(0).GetTile(2, 3).GetTerrain(), map.GetLevel(0).GetTile(0, 0).GetTerrain());
  EXPECT_EQ(adapter.GetSize().width, map.GetSize());
}
