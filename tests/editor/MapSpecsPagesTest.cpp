// The teams and secondary skills pages on maps whose players own towns.
#include "TestObjects.h"

#include "Editor/dialogs/MapSpecsSecSkillsPage.h"
#include "Editor/dialogs/MapSpecsSheet.h"
#include "model/Town.h"
#include "Editor/dialogs/MapSpecsTeamsPage.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "tools/gamedata/EditorTexts.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"
#include "platform/ui/ModalScript.h"

#include <QListWidget>

#include <functional>
#include <span>
#include <type_traits>
#include <vector>

namespace {

using Page = TMapSpecsTeamsPage;

// Each test builds a map, queues a script that works on one page of the real sheet and presses OK,
// and then checks whether the sheet reported a change and what the map holds. The script has to be
// queued before DoModal, which runs it. Checks inside the script see the page's working state,
// those after the run see what OK stored. The editor texts are loaded for each test because the
// pages take their wording from them.
class MapSpecsPagesTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Anything the script itself reports becomes a failure of the running test.
    TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
    LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
  }
  void TearDown() override {
    TModalScript::Stop();
    ModelTest::TearDown();
  }
  // Gives each player from 0 to count - 1 a single town and no hero, so removing that town takes
  // the player off the map. With seven players the last town stands at x = 26.
  TGameMap MapWithPlayers(int count) {
    TGameMap map = LandMap();
    for (int p = 0; p < count; ++p)
      Add(map, Town(), 2 + 4 * p, 3, p);
    return map;
  }
  // Runs the sheet on one page; returns whether it reported a change.
  template <class P = Page>
  bool Run(TGameMap& map, std::function<void(std::type_identity_t<P>&)> act,
           std::type_identity_t<P>& (TMapSpecsSheet::*which)() const = &TMapSpecsSheet::TeamsPage) {
    TMapSpecsSheet sheet(nullptr, &map, 0);
    // The action and the page getter are copied into the script, which runs later, inside DoModal.
    TModalScript::PushDialog([act, which](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      P& page = (s.*which)();
      s.SetActivePage(&page);
      act(page);
      d.PressButton(IDOK);
    });
    // Makes sure the sheet was closed by OK, so the callers only have to judge the reported
    // change.
    EXPECT_EQ(sheet.DoModal(), IDOK);
    return sheet.IsModified();
  }
  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
  static void Click(Page& page, int id) { page.GetDlgItemAs<CButton>(id)->Click(); }
  // A player who is not on the map reads as -1, so asking for one row more than there are players
  // also checks an absent one.
  static std::vector<int> TeamsOnPage(Page& page, int players) {
    std::vector<int> teams;
    for (int p = 0; p < players; ++p)
      teams.push_back(page.GetTeamOnPage(p));
    return teams;
  }
};

}  // namespace

// Each row of the team grid names its player by number and colour.
TEST_F(MapSpecsPagesTest, TeamRowsNameTheirPlayers) {
  // The colour names are global; they are put back at the end so that later tests find them as
  // they were.
  const auto saved = PlayerColorNames;
  for (int p = 0; p < 8; ++p)
    PlayerColorNames[static_cast<std::size_t>(p)] = "Colour" + std::to_string(p);
  TGameMap map = MapWithPlayers(3);
  Run(map, [](Page& page) {
    // All eight rows are checked, including those of the five players without a town.
    for (int p = 0; p < 8; ++p)
      EXPECT_EQ(page.GetDlgItem(Page::IdFirstRow + p)->GetWindowText(),
                FormatCString((EditorText::Entry<25, 4>.c_str()), p + 1, ("Colour" + std::to_string(p)).c_str()))
        << p;
  });
  PlayerColorNames = saved;
}

TEST_F(MapSpecsPagesTest, TwoPlayersCannotSwitchTeamsOn) {
  TGameMap map = MapWithPlayers(2);
  EXPECT_FALSE(Run(map, [](Page& page) {
    EXPECT_FALSE(Enabled(page, Page::IdTeamsOn));
    EXPECT_FALSE(Enabled(page, Page::IdFirstCount));
  }));
}

TEST_F(MapSpecsPagesTest, SwitchingOnSpreadsPlayersAndLimitsTheCount) {
  TGameMap map = MapWithPlayers(5);
  EXPECT_TRUE(Run(map, [](Page& page) {
    Click(page, Page::IdTeamsOn);
    // Five players over two teams go in blocks of three and two, the earlier team taking the odd
    // one; player 5 has no town and shows -1.
    EXPECT_EQ(TeamsOnPage(page, 6), (std::vector<int>{0, 0, 0, 1, 1, -1}));
    // Button c stands for c + 2 teams. Five players allow at most four teams, so buttons 0 to 2
    // are enabled and 3 to 5 are not.
    for (int c = 0; c < 6; ++c)
      EXPECT_EQ(Enabled(page, Page::IdFirstCount + c), c + 2 <= 4) << c + 2 << " teams";
    // Player 5 is absent, and team 2 does not exist while there are only two teams, so neither
    // button may be used.
    EXPECT_FALSE(Enabled(page, Page::TeamButtonId(5, 0)));
    EXPECT_FALSE(Enabled(page, Page::TeamButtonId(0, 2)));
  }));
  const TMapTeams& teams = map.GetTeams();
  EXPECT_TRUE(teams.teamsOn);
  EXPECT_EQ(teams.teamCount, 2);
  // Absent players are stored with team 0, although the page shows them as -1.
  EXPECT_EQ(std::vector<int>(teams.team.begin(), teams.team.end()), (std::vector<int>{0, 0, 0, 1, 1, 0, 0, 0}));
}

TEST_F(MapSpecsPagesTest, NewCountSpreadsAndAnEmptiedTeamTakesFromALargestOne) {
  TGameMap map = MapWithPlayers(7);
  Run(map, [](Page& page) {
    Click(page, Page::IdTeamsOn);
    Click(page, Page::IdFirstCount + 1);
    // The second count button means three teams, and seven players are spread anew as three, two
    // and two.
    EXPECT_EQ(TeamsOnPage(page, 7), (std::vector<int>{0, 0, 0, 1, 1, 2, 2}));
    EXPECT_TRUE(Enabled(page, Page::TeamButtonId(0, 2)));
    EXPECT_FALSE(Enabled(page, Page::TeamButtonId(0, 3)));
    // Team 1 loses player 4 but keeps player 3: nothing else moves.
    Click(page, Page::TeamButtonId(4, 0));
    EXPECT_EQ(TeamsOnPage(page, 7), (std::vector<int>{0, 0, 0, 1, 0, 2, 2}));
    // Player 3 was team 1's only member: the first player after it in a largest team (0) takes its place.
    Click(page, Page::TeamButtonId(3, 2));
    // After the click team 0 has four members (0, 1, 2 and 4) and team 2 has three. The search
    // goes forward from player 3, so player 4 moves and not player 0.
    EXPECT_EQ(TeamsOnPage(page, 7), (std::vector<int>{0, 0, 0, 2, 1, 2, 2}));
  });
  EXPECT_EQ(map.GetTeams().teamCount, 3);
  EXPECT_EQ(map.GetTeams().GetTeam(4), 1);
}

TEST_F(MapSpecsPagesTest, SwitchingOffStoresNoTeams) {
  TGameMap map = MapWithPlayers(4);
  TMapTeams on;
  on.teamsOn = true;
  on.teamCount = 3;
  on.team = {0, 1, 2, 2, 0, 0, 0, 0};
  map.SetTeams(on);
  EXPECT_TRUE(Run(map, [](Page& page) {
    EXPECT_EQ(TeamsOnPage(page, 5), (std::vector<int>{0, 1, 2, 2, -1}));
    Click(page, Page::IdTeamsOn);
    EXPECT_FALSE(Enabled(page, Page::TeamButtonId(0, 0)));
  }));
  // The whole set-up returns to its default, the team count and numbers included, not just the
  // switch.
  EXPECT_EQ(map.GetTeams(), TMapTeams());
}

// Teams that went off because players left hold nothing the page could show: an
// untouched OK changes nothing.
TEST_F(MapSpecsPagesTest, TeamsSwitchedOffByLeavingPlayersAreNoChange) {
  struct TCase {
    const char* name;
    int players;
    int teamCount;
    std::array<int, MapPlayerCount> team;
    std::vector<int> leaving;
  };
  // In the second case player 0 is the only member of team 0, so its leaving empties that team
  // while three players remain. In the third, player 0 empties team 0 first and player 1 then
  // leaves only two players.
  const TCase cases[] = {
      {"two players remain", 3, 2, {0, 1, 1}, {0}},
      {"one of two teams empties", 4, 2, {0, 1, 1, 1}, {0}},
      {"a team empties, then two players remain", 4, 3, {0, 1, 2, 2}, {0, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TGameMap map = MapWithPlayers(c.players);
    TMapTeams on;
    on.teamsOn = true;
    on.teamCount = c.teamCount;
    on.team = c.team;
    map.SetTeams(on);
    // Each player owns one town, so the first entry of its town list is the one whose removal
    // makes it leave.
    for (int p : c.leaving)
      map.RemoveObject(false, map.GetPlayerTowns(p).begin()->index);
    // The map has to switch the teams off by itself as players leave; without that the run below
    // would not meet the state under test.
    ASSERT_FALSE(map.GetTeams().teamsOn);
    EXPECT_FALSE(Run(map, [](Page& page) { EXPECT_FALSE(Enabled(page, Page::TeamButtonId(0, 0))); }));
  }
}

namespace {
using SkillsPage = TMapSpecsSecSkillsPage;

// The user's click on an item's check box.
void ToggleSkill(SkillsPage& page, int skill) {
  auto* list = page.GetDlgItemAs<CCheckListBox>(SkillsPage::IdList);
  // Items are found by the skill number in their data, so the order of the list does not matter.
  for (int i = 0; i < list->GetCount(); ++i)
    if (static_cast<int>(list->GetItemData(i)) == skill) {
      // The Qt item is changed directly, so the list gets Qt's own item change signal as it would
      // from a click.
      QListWidgetItem* item = list->List()->item(i);
      item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}
}  // namespace

TEST_F(MapSpecsPagesTest, AtLeastFourSkillsStayAvailable) {
  TGameMap map = MapWithPlayers(1);
  TAllowedSkills few;
  // A set bit bars a skill and a clear bit leaves it available. Setting all bits and clearing five
  // therefore starts the map with five available skills.
  few.set();
  for (int s : {3, 7, 11, 20, 21})
    few.reset(s);
  map.SetAllowedSecondarySkills(few);
  EXPECT_TRUE(Run<SkillsPage>(map, [](SkillsPage& page) {
    EXPECT_TRUE(Enabled(page, SkillsPage::IdList));
    ToggleSkill(page, 20);
    EXPECT_TRUE(page.GetWorkingSet().test(20));
    // A fifth-to-last is refused: the next unchecked skill comes back.
    ToggleSkill(page, 3);
    // Barring skill 20 left four available. Barring skill 3 would leave three, so another skill
    // returns and the clear bits still number four.
    EXPECT_EQ(page.GetWorkingSet().size() - page.GetWorkingSet().count(), 4u);
    EXPECT_TRUE(page.GetWorkingSet().test(3));
    ToggleSkill(page, 27);
    EXPECT_FALSE(page.GetWorkingSet().test(27));
  }, &TMapSpecsSheet::SecSkillsPage));
  // Ticking skill 27 adds a fifth available skill, which is never refused since the rule is only a
  // lower bound.
  EXPECT_EQ(map.GetAllowedSecondarySkills().size() - map.GetAllowedSecondarySkills().count(), 5u);
  EXPECT_FALSE(map.GetAllowedSecondarySkills().test(27));
}

TEST_F(MapSpecsPagesTest, OlderEditionsShowEverySkillAndStoreTheSetUnchanged) {
  TGameMap map = LandMap(1);
  TAllowedSkills some;
  // Skill 5 is barred in the map, yet the page of this format has to show it ticked like the rest,
  // and OK must not write that display back.
  some.set(5);
  map.SetAllowedSecondarySkills(some);
  EXPECT_FALSE(Run<SkillsPage>(map, [](SkillsPage& page) {
    auto* list = page.GetDlgItemAs<CCheckListBox>(SkillsPage::IdList);
    EXPECT_FALSE(list->IsWindowEnabled());
    for (int i = 0; i < list->GetCount(); ++i)
      EXPECT_EQ(list->GetCheck(i), BST_CHECKED);
  }, &TMapSpecsSheet::SecSkillsPage));
  EXPECT_EQ(map.GetAllowedSecondarySkills(), some);
}

TEST_F(MapSpecsPagesTest, SheetCollectsTownsHeroesAndMonstersOfBothLevels) {
  TGameMap map = LandMap(2, true);
  int town = Add(map, Town(), 4, 4, 0);
  int hero = Add(map, Hero(), 10, 4, 1);
  int monster = Add(map, Monster(), 14, 4);
  int below = Add(map, Town(), 4, 4, 2, true);
  int prison = Add(map, Prison(), 10, 4, -1, true);
  // The held hero is never placed on the map itself. It can only be found through the underground
  // town that holds it.
  auto held = map.CreateObject(Hero(), 2);
  dynamic_cast<TTown*>(map.GetMutableObject(true, below))->SetHeldHero(dynamic_cast<const THero*>(held.get()));
  TMapSpecsSheet sheet(nullptr, &map, 0);
  // The sheet is not run here; the lists can be read once it is constructed. A key is the
  // underground flag and the object's index, and surface objects come first.
  EXPECT_EQ(sheet.GetTowns(), (std::vector<TObjectKey>{{false, town}, {true, below}}));
  // A held hero is listed under the key of its town, and a prison counts as a hero, so three
  // entries come from one hero on the map, one town and one prison.
  EXPECT_EQ(sheet.GetHeroes(), (std::vector<TObjectKey>{{false, hero}, {true, below}, {true, prison}}));
  EXPECT_EQ(sheet.GetMonsters(), (std::vector<TObjectKey>{{false, monster}}));
}
