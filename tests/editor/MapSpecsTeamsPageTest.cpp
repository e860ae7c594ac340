// The teams page on maps whose players own towns.
#include "TestObjects.h"

#include "Editor/dialogs/MapSpecsSheet.h"
#include "Editor/dialogs/MapSpecsTeamsPage.h"
#include "foundation/tables/EditorTextTable.h"
#include "tools/gamedata/EditorTexts.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"
#include "platform/ui/ModalScript.h"

#include <functional>
#include <span>
#include <vector>

namespace {

using Page = TMapSpecsTeamsPage;

// Fixture that runs the sheet under TModalScript on maps from the model tests.
class TeamsPageTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    // A message reported by the script becomes a test failure instead of passing unnoticed. The
    // script has to be started before any test queues a dialog.
    TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
    LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, before the base fixture goes.
    TModalScript::Stop();
    ModelTest::TearDown();
  }
  // Gives players 0 to count - 1 one town each, four columns apart (2, 6, 10 and so on). The
  // remaining players own nothing and so count as absent on the page.
  TGameMap MapWithPlayers(int count) {
    TGameMap map = LandMap();
    for (int p = 0; p < count; ++p)
      Add(map, Town(), 2 + 4 * p, 3, p);
    return map;
  }
  // Runs the sheet on the teams page; returns whether it reported a change.
  bool Run(TGameMap& map, std::function<void(Page&)> act) {
    // The sheet lives only for this call, so `act` does its checks while the dialog is open and
    // the map is examined by the caller afterwards.
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([act](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      s.SetActivePage(&s.TeamsPage());
      act(s.TeamsPage());
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    return sheet.IsModified();
  }
  static bool Enabled(Page& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
  static void Click(Page& page, int id) { page.GetDlgItemAs<CButton>(id)->Click(); }
  static std::vector<int> TeamsOnPage(Page& page, int players) {
    std::vector<int> teams;
    for (int p = 0; p < players; ++p)
      teams.push_back(page.GetTeamOnPage(p));
    return teams;
  }
};

}  // namespace

TEST_F(TeamsPageTest, TwoPlayersCannotSwitchTeamsOn) {
  TGameMap map = MapWithPlayers(2);
  EXPECT_FALSE(Run(map, [](Page& page) {
    EXPECT_FALSE(Enabled(page, Page::IdTeamsOn));
    EXPECT_FALSE(Enabled(page, Page::IdFirstCount));
  }));
}

TEST_F(TeamsPageTest, SwitchingOnSpreadsPlayersAndLimitsTheCount) {
  TGameMap map = MapWithPlayers(5);
  EXPECT_TRUE(Run(map, [](Page& page) {
    Click(page, Page::IdTeamsOn);
    // Five players over two teams go in blocks of three and two, the earlier team taking the odd
    // one. Player 5 has no town and shows -1.
    EXPECT_EQ(TeamsOnPage(page, 6), (std::vector<int>{0, 0, 0, 1, 1, -1}));
    // The buttons stand for 2 to 7 teams. With five players at most four teams are offered, so c =
    // 2 is the last one enabled.
    for (int c = 0; c < 6; ++c)
      EXPECT_EQ(Enabled(page, Page::IdFirstCount + c), c + 2 <= 4) << c + 2 << " teams";
    EXPECT_FALSE(Enabled(page, Page::TeamButtonId(5, 0)));
    // Team 2 does not exist while the count is two.
    EXPECT_FALSE(Enabled(page, Page::TeamButtonId(0, 2)));
  }));
  const TMapTeams& teams = map.GetTeams();
  EXPECT_TRUE(teams.teamsOn);
  EXPECT_EQ(teams.teamCount, 2);
  // Absent players are stored as 0, although the page shows them as -1.
  EXPECT_EQ(std::vector<int>(teams.team.begin(), teams.team.end()), (std::vector<int>{0, 0, 0, 1, 1, 0, 0, 0}));
}

TEST_F(TeamsPageTest, NewCountSpreadsAndAnEmptiedTeamTakesFromALargestOne) {
  TGameMap map = MapWithPlayers(7);
  Run(map, [](Page& page) {
    Click(page, Page::IdTeamsOn);
    // The second count button means three teams, and seven players are dealt out anew as 3, 2 and
    // 2.
    Click(page, Page::IdFirstCount + 1);
    EXPECT_EQ(TeamsOnPage(page, 7), (std::vector<int>{0, 0, 0, 1, 1, 2, 2}));
    EXPECT_TRUE(Enabled(page, Page::TeamButtonId(0, 2)));
    EXPECT_FALSE(Enabled(page, Page::TeamButtonId(0, 3)));
    // Team 1 loses player 4 but keeps player 3: nothing else moves.
    Click(page, Page::TeamButtonId(4, 0));
    EXPECT_EQ(TeamsOnPage(page, 7), (std::vector<int>{0, 0, 0, 1, 0, 2, 2}));
    // Player 3 was team 1's only member: the first player after it in a largest team (0) takes its place.
    Click(page, Page::TeamButtonId(3, 2));
    // After the move team 0 has four members (0, 1, 2, 4) and team 2 has three. The search starts
    // behind player 3, so player 4 goes to team 1 and not player 0.
    EXPECT_EQ(TeamsOnPage(page, 7), (std::vector<int>{0, 0, 0, 2, 1, 2, 2}));
  });
  EXPECT_EQ(map.GetTeams().teamCount, 3);
  EXPECT_EQ(map.GetTeams().GetTeam(4), 1);
}

TEST_F(TeamsPageTest, SwitchingOffStoresNoTeams) {
  TGameMap map = MapWithPlayers(4);
  TMapTeams on;
  on.teamsOn = true;
  on.teamCount = 3;
  // Players 4 to 7 own nothing here; their zeros are filler, and the page shows -1 for player 4.
  on.team = {0, 1, 2, 2, 0, 0, 0, 0};
  map.SetTeams(on);
  EXPECT_TRUE(Run(map, [](Page& page) {
    EXPECT_EQ(TeamsOnPage(page, 5), (std::vector<int>{0, 1, 2, 2, -1}));
    Click(page, Page::IdTeamsOn);
    EXPECT_FALSE(Enabled(page, Page::TeamButtonId(0, 0)));
  }));
  // Equality with a default value means the count and the assignments are reset too, not just the
  // switch.
  EXPECT_EQ(map.GetTeams(), TMapTeams());
}
