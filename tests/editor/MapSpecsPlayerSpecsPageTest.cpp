// The player specifications page: who may play, main towns, town types.
#include "EditorDemoData.h"
#include "MapSpecsFixture.h"

#include "Editor/ObjectEditDispatch.h"
#include "Editor/dialogs/RandomGeneratorPropsDlg.h"

#include "Editor/dialogs/MapSpecsPlayerSpecsPage.h"
#include "Editor/dialogs/MapSpecsTeamsPage.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/Hero.h"
#include "model/MapBookkeeping.h"
#include "model/ObjectType.h"
#include "model/Town.h"
#include "model/TownTraits.h"

#include <optional>

namespace {

using Page = TMapSpecsPlayerSpecsPage;

// The tests set up players through the towns and heroes they own, let a script work on the player
// page inside the modal sheet, and compare the stored players afterwards. The page shows one
// player at a time but keeps working values for all of them, so a test switches players through
// the list and can look at hidden ones through the working set. Several rules depend on the map
// format, which is why the maps are built for formats 0, 1 and 2.
class MapSpecsPlayerSpecsPageTest : public TMapSpecsFixture {
protected:
  bool RunPlayers(TGameMap& map, std::function<void(Page&)> act, int button = IDOK) {
    return Run<Page>(map, &TMapSpecsSheet::PlayerSpecsPage, std::move(act), button);
  }
  static CComboBox& Combo(Page& page, int id) { return *page.GetDlgItemAs<CComboBox>(id); }
  static bool OKEnabled(Page& page) { return page.GetSheet()->IsOKEnabled(); }
  // Shows the player as the user's choice in the player list would.
  static void ShowPlayer(Page& page, int player) {
    // The list holds only players who are on the map, so a player's position may differ from its
    // number; the number is in the item data. A player not listed leaves the choice as it is.
    CComboBox& list = Combo(page, Page::IdPlayer);
    for (int i = 0; i < list.GetCount(); ++i)
      if (static_cast<int>(list.GetItemData(i)) == player)
        ChooseCombo(page, Page::IdPlayer, i);
  }
  // A town of player 0 holding a visiting hero; returns the town's index.
  int AddTownWithHero(TGameMap& map, int x, int y) {
    const int town = Add(map, Town(2), x, y, 0);
    auto object = map.CreateObject(Hero(), 0);
    // Ownership moves from the general object pointer to a hero pointer, because PutHeroInTown
    // takes over a THero.
    std::unique_ptr<THero> hero(dynamic_cast<THero*>(object.release()));
    map.PutHeroInTown(std::move(hero), false, town);
    return town;
  }
};

}  // namespace

TEST_F(MapSpecsPlayerSpecsPageTest, NoPlayablePlayerDisablesThePage) {
  TGameMap map = LandMap();
  // Kept so that the check after OK can show that a page without a player writes nothing.
  const TMapPlayers before = map.GetPlayers();
  EXPECT_FALSE(RunPlayers(map, [](Page& page) {
    EXPECT_EQ(page.GetCurrent(), -1);
    CComboBox& list = Combo(page, Page::IdPlayer);
    // The list is not left empty: one line of text stands in it, while the current player is -1.
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetLBText(0), EditorText::Shared<89>.c_str());
    for (int id : {Page::IdPlayer, Page::IdHuman, Page::IdMainTownOn, Page::IdCustom, Page::IdFirstType})
      EXPECT_FALSE(Enabled(page, id)) << id;
  }));
  EXPECT_EQ(map.GetPlayers(), before);
}

// Someone must stay playable by a human: the lowest playable player gets it back.
TEST_F(MapSpecsPlayerSpecsPageTest, LastHumanPlayerCannotBeTakenAway) {
  TGameMap map = PopulatedMap();
  TMapPlayers players = map.GetPlayers();
  // Player 1 loses the flag before the run, which makes player 0 the only one a human can play.
  players[1].flags &= static_cast<std::uint8_t>(~TMapPlayer::CanBeHuman);
  map.SetPlayers(players);
  EXPECT_FALSE(RunPlayers(map, [](Page& page) {
    ASSERT_EQ(page.GetCurrent(), 0);
    Click(page, Page::IdHuman);
    EXPECT_TRUE(Checked(page, Page::IdHuman)) << "the shown player takes the flag back";
  }));

  // Player 0 gets the flag back unseen: the map ends as it was.
  EXPECT_FALSE(RunPlayers(map, [](Page& page) {
    ShowPlayer(page, 1);
    Click(page, Page::IdHuman);  // player 1 may now be human too
    ShowPlayer(page, 0);
    Click(page, Page::IdHuman);
    ShowPlayer(page, 1);
    Click(page, Page::IdHuman);  // the last one
    EXPECT_FALSE(Checked(page, Page::IdHuman));
    // Player 0 is not the one shown, so its flag has to be read from the working players and not
    // from the box.
    EXPECT_TRUE(page.GetWorkingPlayers()[0].HasFlag(TMapPlayer::CanBeHuman));
  }));
  EXPECT_TRUE(map.GetPlayers()[0].HasFlag(TMapPlayer::CanBeHuman));
  EXPECT_FALSE(map.GetPlayers()[1].HasFlag(TMapPlayer::CanBeHuman));
}

TEST_F(MapSpecsPlayerSpecsPageTest, CustomTownTypesWithoutATypeHoldOK) {
  TGameMap map = PopulatedMap();
  EXPECT_TRUE(RunPlayers(map, [](Page& page) {
    Click(page, Page::IdCustom);
    // Custom types are on, but neither a type nor the any box is ticked, so the player would have
    // no town type to choose from and OK is held.
    EXPECT_FALSE(OKEnabled(page));
    Click(page, Page::IdCustom);
    EXPECT_TRUE(OKEnabled(page)) << "unticked, the empty choice no longer holds OK";
    Click(page, Page::IdCustom);
    EXPECT_FALSE(OKEnabled(page));
    Click(page, Page::IdFirstType + 3);
    EXPECT_TRUE(OKEnabled(page));
    Click(page, Page::IdFirstType + 3);
    EXPECT_FALSE(OKEnabled(page));
    // Another page or player does not release OK; the any box does.
    page.GetSheet()->SetActivePage(2);
    EXPECT_FALSE(OKEnabled(page));
    page.GetSheet()->SetActivePage(&page);
    ShowPlayer(page, 1);
    EXPECT_FALSE(OKEnabled(page));
    ShowPlayer(page, 0);
    Click(page, Page::IdAny);
    EXPECT_TRUE(OKEnabled(page));
    for (int t = 0; t < TownTypeCount; ++t)
      EXPECT_FALSE(Enabled(page, Page::IdFirstType + t));
  }));
  const TMapPlayer& stored = map.GetPlayers()[0];
  EXPECT_TRUE(stored.HasFlag(TMapPlayer::CustomTownTypes));
  EXPECT_TRUE(stored.anyTownType);
  // The any box also stores every single type as allowed, not just the any flag.
  EXPECT_EQ(stored.townTypes.count(), static_cast<std::size_t>(TownTypeCount));

  // Clearing the custom box of an empty choice releases OK as well.
  EXPECT_TRUE(RunPlayers(map, [](Page& page) {
    Click(page, Page::IdAny);
    Click(page, Page::IdCustom);
    EXPECT_TRUE(OKEnabled(page));
  }));
  EXPECT_FALSE(map.GetPlayers()[0].HasFlag(TMapPlayer::CustomTownTypes));
}

TEST_F(MapSpecsPlayerSpecsPageTest, OlderEditionsShowImpliedTownTypesReadOnly) {
  TGameMap map = PopulatedMap(1);
  EXPECT_FALSE(RunPlayers(map, [](Page& page) {
    EXPECT_FALSE(Enabled(page, Page::IdCustom));
    EXPECT_FALSE(Enabled(page, Page::IdAny));
    // In this format the ticks follow from the towns the player owns, not from a stored choice, so
    // only the type of its one town is ticked.
    EXPECT_TRUE(Checked(page, Page::IdFirstType + 0)) << "the player's town is of type 0";
    EXPECT_FALSE(Checked(page, Page::IdFirstType + 1));
    EXPECT_FALSE(Enabled(page, Page::IdFirstType + 0));
  }));
}

TEST_F(MapSpecsPlayerSpecsPageTest, FirstEditionMainTownSkipsVisitedTownsAndGeneratesAHero) {
  TGameMap map = PopulatedMap(0);
  // Player 0 now has two towns, the one at (4, 4) without a hero and this one with a visiting
  // hero.
  AddTownWithHero(map, 28, 28);
  EXPECT_TRUE(RunPlayers(map, [](Page& page) {
    CComboBox& towns = Combo(page, Page::IdMainTown);
    ASSERT_EQ(towns.GetCount(), 1) << "the visited town is not offered";
    // The item text ends its place with the level, so the coordinates tell which of the two towns
    // was kept.
    EXPECT_NE(towns.GetLBText(0).find(" at (4, 4, 0)"), std::string::npos) << towns.GetLBText(0);
    EXPECT_FALSE(Enabled(page, Page::IdMainTown));
    Click(page, Page::IdMainTownOn);
    // Ticking the main town box selects the first town offered. In format 0 the hero box is then
    // ticked and locked, so a main town there comes with a generated hero.
    EXPECT_EQ(towns.GetCurSel(), 0);
    EXPECT_TRUE(Checked(page, Page::IdGenerateHero));
    EXPECT_FALSE(Enabled(page, Page::IdGenerateHero));
  }));
  const TMapPlayer& stored = map.GetPlayers()[0];
  EXPECT_TRUE(stored.HasFlag(TMapPlayer::HasMainTown));
  EXPECT_TRUE(stored.HasFlag(TMapPlayer::MainTownOption));
  // The town at (4, 4) was added first and is the first entry of the player's town list.
  EXPECT_EQ(stored.mainTown, *map.GetPlayerTowns(0).begin());
}

TEST_F(MapSpecsPlayerSpecsPageTest, VisitedMainTownCannotGenerateAHero) {
  TGameMap map = PopulatedMap(1);
  const int visited = AddTownWithHero(map, 28, 28);
  EXPECT_TRUE(RunPlayers(map, [&](Page& page) {
    CComboBox& towns = Combo(page, Page::IdMainTown);
    // Unlike format 0, format 1 offers the visited town as well, so the hero box has to follow the
    // chosen town.
    ASSERT_EQ(towns.GetCount(), 2);
    Click(page, Page::IdMainTownOn);
    for (int i = 0; i < towns.GetCount(); ++i) {
      // Each choice sends the selection notice, on which the page updates the hero box; setting
      // the selection alone would not reach it.
      ChooseCombo(page, Page::IdMainTown, i);
      const bool isVisited = towns.GetLBText(i).find("(28, 28, 0)") != std::string::npos;
      EXPECT_EQ(Enabled(page, Page::IdGenerateHero), !isVisited) << towns.GetLBText(i);
      if (isVisited) {
        EXPECT_FALSE(Checked(page, Page::IdGenerateHero));
      }
    }
    // Ends on the visited town.
    for (int i = 0; i < towns.GetCount(); ++i)
      if (towns.GetLBText(i).find("(28, 28, 0)") != std::string::npos)
        ChooseCombo(page, Page::IdMainTown, i);
  }));
  // The run ended on the visited town, so that town is stored as the main one but without the
  // option to generate a hero.
  EXPECT_EQ(map.GetPlayers()[0].mainTown, (TObjectKey{false, visited}));
  EXPECT_FALSE(map.GetPlayers()[0].HasFlag(TMapPlayer::MainTownOption));
}

TEST_F(MapSpecsPlayerSpecsPageTest, ComputerClickSelectsTheFirstBehaviour) {
  TGameMap map = PopulatedMap();
  TMapPlayers players = map.GetPlayers();
  // Starts from a behaviour other than 0, so that the reset by the click can be seen and is
  // reported as a change.
  players[0].aiTactic = 2;
  map.SetPlayers(players);
  EXPECT_TRUE(RunPlayers(map, [](Page& page) {
    CComboBox& behaviour = Combo(page, Page::IdBehaviour);
    // The item data holds the stored behaviour value, which is compared instead of the position in
    // the list.
    EXPECT_EQ(behaviour.GetItemData(behaviour.GetCurSel()), 2u);
    EXPECT_EQ(page.GetDlgItemAs<CButton>(Page::IdComputer)->GetCheck(), BST_INDETERMINATE);
    Click(page, Page::IdComputer);
    // The click does not change the state of the box; its visible effect is the behaviour going
    // back to 0.
    EXPECT_EQ(page.GetDlgItemAs<CButton>(Page::IdComputer)->GetCheck(), BST_INDETERMINATE);
    EXPECT_EQ(behaviour.GetItemData(behaviour.GetCurSel()), 0u);
  }));
  EXPECT_EQ(map.GetPlayers()[0].aiTactic, 0);
}

// The four behaviours in their order, each stored as its own value.
TEST_F(MapSpecsPlayerSpecsPageTest, EveryBehaviourIsStoredAsListed) {
  static constexpr unsigned Texts[] = {9, 81, 82, 83};
  TGameMap map = PopulatedMap();
  // The behaviour choice is tested for a player the computer may play, so the flag is required
  // before any run.
  ASSERT_TRUE(map.GetPlayers()[0].HasFlag(TMapPlayer::CanBeComputer));
  // Counting down from 3 makes every run store a value different from the one before, so each can
  // expect a reported change.
  for (int b = 3; b >= 0; --b) {
    SCOPED_TRACE(b);
    EXPECT_TRUE(RunPlayers(map, [b](Page& page) {
      CComboBox& behaviour = Combo(page, Page::IdBehaviour);
      ASSERT_EQ(behaviour.GetCount(), 4);
      // The table row lies two above the listed number: for b = 1 the number is 81 and the text is
      // taken from row 83.
      EXPECT_EQ(behaviour.GetLBText(b), EditorTextRow(2 + Texts[b]).c_str());
      ChooseCombo(page, Page::IdBehaviour, b);
    }));
    EXPECT_EQ(map.GetPlayers()[0].aiTactic, b);
  }
}

// Comparing players ignores HasMainTown when it is the only difference, but MainTownOption counts.
// A test that cares about the first flag has to compare the flags themselves.
TEST(MapPlayerTest, MainTownFlagAloneIsNoDifference) {
  TMapPlayer a, b;
  b.flags = TMapPlayer::HasMainTown;
  EXPECT_TRUE(a == b);
  b.flags |= TMapPlayer::MainTownOption;
  EXPECT_FALSE(a == b);
}

// Set-ups of several players, main towns on both levels, visiting heroes and teams:
// the player and teams pages show every player as stored, and an untouched OK keeps it.
TEST_F(MapSpecsPlayerSpecsPageTest, PlayersAndTeamsShowTheStoredSetUpAndKeepIt) {
  struct TCase {
    const char* name;
    int format;
    std::vector<std::pair<int, bool>> towns;  // owner, underground; the second is a random town
    std::vector<int> visitedTowns;            // towns holding a hero of their owner
    std::vector<int> heroOwners;              // heroes standing alone
    std::vector<std::pair<int, int>> mains;   // player, its main town
    std::vector<int> teams;                   // of the present players in order; empty: off
  };
  // The first case makes a visited town a main town, which format 0 does not offer; the format 0
  // case therefore uses player 0's other town. The last case has players 1 and 7 with heroes only,
  // so the present players are 0, 1, 3, 6 and 7.
  const TCase cases[] = {
      {"newest format, main towns below and beside a visited one", 2,
       {{0, false}, {1, false}, {1, true}, {2, false}, {3, true}}, {1, 3}, {4}, {{1, 2}, {2, 3}, {3, 4}},
       {0, 1, 2, 2, 1}},
      {"oldest format, no teams", 0, {{0, false}, {0, true}, {2, false}}, {0}, {5, 5}, {{0, 1}, {2, 2}}, {}},
      {"middle format, a player of heroes only", 1, {{0, false}, {3, true}, {6, false}}, {2}, {1, 1, 7},
       {{3, 1}, {0, 0}}, {0, 0, 1, 1, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TGameMap map = LandMap(c.format, true);
    std::vector<TObjectKey> towns;
    for (std::size_t i = 0; i < c.towns.size(); ++i) {
      const auto [owner, below] = c.towns[i];
      // Towns stand in one row five tiles apart, so the five towns of the first case are at x = 3,
      // 8, 13, 18 and 23.
      const int x = 3 + 5 * static_cast<int>(i);
      towns.push_back({below, Add(map, Town(static_cast<int>(i), i == 1), x, 4, owner, below)});
    }
    for (int t : c.visitedTowns) {
      const TObjectKey town = towns[static_cast<std::size_t>(t)];
      // The hero is created for the owner of the town it visits.
      auto hero = map.CreateObject(Hero(), c.towns[static_cast<std::size_t>(t)].first);
      map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), town.underground, town.index);
    }
    for (std::size_t h = 0; h < c.heroOwners.size(); ++h)
      Add(map, Hero(), 3 + 4 * static_cast<int>(h), 12, c.heroOwners[h]);
    // The players are copied only after all towns and heroes are placed, so that what the map
    // noted about them is in the copy that is changed and set again.
    TMapPlayers players = map.GetPlayers();
    for (const auto& [player, town] : c.mains) {
      const TObjectKey key = towns[static_cast<std::size_t>(town)];
      players[player].SetMainTown(key);
      // The option to generate a hero is set only for a main town without a held hero. Any other
      // set-up could not be shown by the page and kept by OK.
      players[player].SetMainTownOption(!dynamic_cast<const TTown*>(map.FindObject(key))->GetHeldHero());
    }
    // Only one player gets another behaviour, so a page that showed the same behaviour for all
    // would be noticed.
    players[c.mains.front().first].aiTactic = 3;
    map.SetPlayers(players);
    if (!c.teams.empty()) {
      TMapTeams teams;
      teams.teamsOn = true;
      // Teams are numbered from 0, so the count is the highest number plus one: {0, 1, 2, 2, 1}
      // gives three.
      teams.teamCount = *std::max_element(c.teams.begin(), c.teams.end()) + 1;
      // k moves on only for players who are present. In the last case the five teams go to players
      // 0, 1, 3, 6 and 7, and the absent ones keep their default.
      for (int p = 0, k = 0; p < MapPlayerCount; ++p)
        if (map.PlayerHasTownOrHero(p))
          teams.team[p] = c.teams[static_cast<std::size_t>(k++)];
      map.SetTeams(teams);
    }
    // OK may write to the map, so a copy from before the run is needed for the comparison.
    const TGameMap before = map;

    EXPECT_FALSE(RunPlayers(map, [&](Page& page) {
      CComboBox& list = Combo(page, Page::IdPlayer);
      ASSERT_EQ(list.GetCount(), static_cast<int>(map.GetPlayerCount()));
      for (int item = 0; item < list.GetCount(); ++item) {
        ChooseCombo(page, Page::IdPlayer, item);
        const int p = page.GetCurrent();
        SCOPED_TRACE(testing::Message() << "player " << p);
        const TMapPlayer& stored = map.GetPlayers()[p];
        EXPECT_EQ(Checked(page, Page::IdHuman), stored.HasFlag(TMapPlayer::CanBeHuman));
        EXPECT_EQ(Checked(page, Page::IdMainTownOn), stored.HasFlag(TMapPlayer::HasMainTown));
        CComboBox& mainList = Combo(page, Page::IdMainTown);
        if (stored.HasFlag(TMapPlayer::HasMainTown)) {
          // Without a selection there would be no item data to read below, so the script stops
          // here in that case.
          ASSERT_GE(mainList.GetCurSel(), 0);
          const auto& own = map.GetPlayerTowns(p);
          // The item data is the town's position in the player's town list, not its object index,
          // so the key is found by stepping through that list.
          EXPECT_EQ(*std::next(own.begin(), static_cast<long>(mainList.GetItemData(mainList.GetCurSel()))),
                    stored.mainTown);
          EXPECT_EQ(Checked(page, Page::IdGenerateHero), stored.HasFlag(TMapPlayer::MainTownOption));
        }
        CComboBox& behaviour = Combo(page, Page::IdBehaviour);
        EXPECT_EQ(static_cast<int>(behaviour.GetItemData(behaviour.GetCurSel())), stored.aiTactic);
      }
      // The teams page is checked within the same run, so a single OK has to keep what both pages
      // hold.
      auto& sheet = static_cast<TMapSpecsSheet&>(*page.GetSheet());
      TMapSpecsTeamsPage& teams = sheet.TeamsPage();
      sheet.SetActivePage(&teams);
      // A player shows a team only when teams are on and the player is present. In the case
      // without teams all eight rows must give -1.
      for (int p = 0; p < MapPlayerCount; ++p)
        EXPECT_EQ(teams.GetTeamOnPage(p),
                  map.GetTeams().teamsOn && map.PlayerHasTownOrHero(p) ? map.GetTeams().team[p] : -1)
            << "player " << p;
    }));
    // The flags are compared one by one because comparing whole players does not notice a lone
    // HasMainTown flag.
    for (int p = 0; p < MapPlayerCount; ++p)
      EXPECT_EQ(map.GetPlayers()[p].flags, before.GetPlayers()[p].flags) << "player " << p;
    EXPECT_EQ(map.GetPlayers(), before.GetPlayers());
    EXPECT_EQ(map.GetTeams(), before.GetTeams());
  }
}

// A player with eight heroes gets a main town but cannot have a hero generated there.
TEST_F(MapSpecsPlayerSpecsPageTest, PlayerWithEightHeroesCannotGenerateAHero) {
  TGameMap map = PopulatedMap(1);
  // The populated map already has one hero of player 0, so seven more make eight.
  for (int i = 0; i < 7; ++i)
    Add(map, Hero(), 8 + 3 * i, 30, 0);
  EXPECT_TRUE(RunPlayers(map, [](Page& page) {
    Click(page, Page::IdMainTownOn);
    EXPECT_FALSE(Enabled(page, Page::IdGenerateHero));
    EXPECT_FALSE(Checked(page, Page::IdGenerateHero));
  }));
  const TMapPlayer& stored = map.GetPlayers()[0];
  EXPECT_TRUE(stored.HasFlag(TMapPlayer::HasMainTown));
  // The main town itself is accepted; the limit on heroes only takes away the option to generate
  // one.
  EXPECT_FALSE(stored.HasFlag(TMapPlayer::MainTownOption));
}

namespace {

// The demo data set as a map maker sees it.
class DemoPlayerSpecsPageTest : public TDemoDataTest {
protected:
  void SetUp() override {
    TDemoDataTest::SetUp();
    LoadDemoTexts();
    // A factory of its own is made only when the map class has no TTheObjectFactory in place, and
    // the optional keeps it for as long as the test object lives.
    if (!dynamic_cast<TTheObjectFactory*>(TGameMap::GetObjectFactory()))
      ownFactory.emplace();
  }
  std::optional<TTheObjectFactory> ownFactory;
};

}  // namespace

// A town type has one name: the players page's main town list and its town type
// boxes, and the random dwelling's alignment boxes, name each type as the town
// type table does.
TEST_F(DemoPlayerSpecsPageTest, EveryTownTypeIsNamedAlikeOnThePageAndInTheDwelling) {
  TGameMap map(nullptr, 2, 1, false);
  // Finds the first object type of a class; a negative subclass accepts any. The result is null
  // when the data has no such type, which the callers check before using it.
  const auto typeOf = [](int objectClass, int subclass) -> const TObjectType* {
    for (const TObjectType& type : EditorObjectTypes)
      if (type.GetObjectClass() == objectClass && (subclass < 0 || type.GetObjectSubclass() == subclass))
        return &type;
    return nullptr;
  };
  // Counted as the file reader counts them: the new map is all water.
  for (int t = 0; t < TownTypeCount; ++t) {
    const TObjectType* type = typeOf(98, t);
    ASSERT_NE(type, nullptr) << "town type " << t;
    // All the towns belong to player 0, so its main town list gets one entry for each town type,
    // in the order they were inserted.
    RegisterReadObject(map, false, map.InsertObject(false, map.CreateObject(*type, 0), 5 + 7 * t, 5));
  }
  TMapSpecsSheet sheet(nullptr, &map, 0);
  TModalScript::PushDialog([](CDialog& d) {
    auto& specs = static_cast<TMapSpecsSheet&>(d);
    Page& page = specs.PlayerSpecsPage();
    specs.SetActivePage(&page);
    page.GetDlgItemAs<CButton>(Page::IdMainTownOn)->Click();
    CComboBox& towns = *page.GetDlgItemAs<CComboBox>(Page::IdMainTown);
    ASSERT_EQ(towns.GetCount(), TownTypeCount);
    for (int t = 0; t < TownTypeCount; ++t) {
      const std::string name = TownTypeTraitsTable()[t].name;
      EXPECT_EQ(page.GetDlgItem(Page::IdFirstType + t)->GetWindowText(), name);
      // The item must start with the type's name followed by a blank. The blank keeps a name from
      // matching the beginning of a longer one.
      EXPECT_EQ(towns.GetLBText(t).rfind(name + " ", 0), 0u) << towns.GetLBText(t);
    }
    d.PressButton(IDCANCEL);
  });
  sheet.DoModal();

  const TObjectType* dwelling = typeOf(216, -1);
  ASSERT_NE(dwelling, nullptr);
  // The dwelling is created without an owner, given as -1.
  const int index = map.InsertObject(false, map.CreateObject(*dwelling, -1), 20, 20);
  TModalScript::PushDialog([](CDialog& d) {
    // The cast also checks that editing this object opens the random dwelling's own dialog.
    auto* dlg = dynamic_cast<TRandomGeneratorPropsDlg*>(&d);
    ASSERT_NE(dlg, nullptr);
    for (int t = 0; t < TownTypeCount; ++t) {
      // The boxes of types 0 to 7 have consecutive ids, while the next one has an id of its own
      // and cannot be reached by adding t.
      const int id = t < 8 ? TRandomGeneratorAlignmentDlg::IdBox0 + t : TRandomGeneratorAlignmentDlg::IdBox8;
      const CWnd* box = dlg->AlignmentPart()->GetDlgItem(id);
      ASSERT_NE(box, nullptr) << "town type " << t;
      EXPECT_EQ(box->GetWindowText(), TownTypeTraitsTable()[t].name);
    }
    d.PressButton(IDCANCEL);
  });
  // The script leaves by Cancel, so the edit must report that nothing changed.
  EXPECT_FALSE(TObjectEditDispatch(nullptr).EditObject(map, 0, index));
}
