// The map specifications sheet as a whole: every page, the objects it lists.
#include "MapSpecsFixture.h"

#include "Editor/dialogs/MapSpecsGeneralPage.h"
#include "Editor/dialogs/MapSpecsLossCondPage.h"
#include "Editor/dialogs/MapSpecsPlayerSpecsPage.h"
#include "Editor/dialogs/MapSpecsRumorsPage.h"
#include "Editor/dialogs/MapSpecsTeamsPage.h"
#include "Editor/dialogs/MapSpecsTimedEventsPage.h"
#include "Editor/dialogs/MapSpecsVictoryCondPage.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/Hero.h"

#include <QApplication>
#include <QTest>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Drives the map specifications sheet as a user would: a test builds a TGameMap, opens a
// TMapSpecsSheet on it and lets a scripted callback work the pages while DoModal runs. The
// callback has to be queued with TModalScript::PushDialog before DoModal, because DoModal returns
// only when the dialog is closed. Afterwards the test looks at the dialog result, the modified
// flags and the map. Where pages compete, as in the underground and edition tests, the expected
// map comes from calling the model directly on a copy, so the sheet is measured against the
// model's own rules.
class MapSpecsWholeSheetTest : public TMapSpecsFixture {
protected:
  // A map where every page has something to show.
  TGameMap RichMap(int format) {
    TGameMap map = PopulatedMap(format);
    map.SetName("name");
    map.SetDescription("one\ntwo");
    // Formats 1 and 2 get a limit of 12, while format 0 keeps 0.
    map.SetHeroLevelLimit(format > 0 ? 12 : 0);
    map.SetRumors({{"r", "text"}});
    TTimedEvent event;
    event.name = "e";
    event.firstDay = 3;
    event.repeatInterval = 7;
    map.SetTimedEvents({event});
    // In a TObjectKey the first member is true for the underground and the second is the object's
    // index on that level. These two conditions therefore depend on what PopulatedMap has put at
    // surface indexes 2 and 3.
    map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(true, true, TObjectKey{false, 2}, 1, 2));
    map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, 3}));
    TAllowedSpells spells;
    spells.set(3);
    map.SetAllowedSpells(spells);
    TAllowedArtifacts artifacts;
    artifacts.set(5);
    map.SetAllowedArtifacts(artifacts);
    // A set bit withholds a hero, it does not grant one: an empty TAllowedHeroes means that all
    // are available. This line takes hero 100 away and leaves the others.
    TAllowedHeroes heroes;
    heroes.set(100);
    map.SetAllowedHeroes(heroes);
    return map;
  }

  // Opens every page, lets `act` work on the general page and presses OK;
  // returns whether the sheet reported a change.
  static bool OkAfterVisitingEveryPage(TGameMap& map, const std::function<void(TMapSpecsGeneralPage&)>& act) {
    TMapSpecsSheet sheet(nullptr, &map, 0);
    // The callback runs inside DoModal further down, while this function is still active, so
    // holding `act` by reference is sound.
    TModalScript::PushDialog([&act](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      // Goes from the last page to page 0, so that every page has been opened and the general page
      // is the active one when `act` starts working on it.
      for (int p = s.GetPageCount() - 1; p >= 0; --p)
        s.SetActivePage(p);
      act(s.GeneralPage());
      d.PressButton(IDOK);
    });
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function returning bool.
    EXPECT_EQ(sheet.DoModal(), IDOK);
    return sheet.IsModified();
  }
};

}  // namespace

// Visiting every page and pressing OK changes nothing, in every edition.
TEST_F(MapSpecsWholeSheetTest, EveryPageShownAndNothingChangedIsNoChange) {
  // The formats are run one after another with a fresh map and sheet each; the trace names the
  // format when an expectation fails.
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    TGameMap map = RichMap(format);
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      for (int p = 0; p < s.GetPageCount(); ++p)
        EXPECT_TRUE(s.SetActivePage(p));
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The sheet's own flag is checked first and then each page's, so a page that wrongly marks
    // itself as changed just by being shown is named by its index.
    EXPECT_FALSE(sheet.IsModified());
    for (int p = 0; p < sheet.GetPageCount(); ++p)
      EXPECT_FALSE(static_cast<TPropsPage*>(sheet.GetPage(p))->IsModified()) << p;
  }
}

// From the keyboard alone every page can be reached, forwards and backwards,
// whatever holds the focus: the players page's drop-down list, or nothing of a
// page at all (the teams page of a two-player map and, in the first edition,
// the heroes, artifacts, spells and skills pages have nothing enabled).
TEST_F(MapSpecsWholeSheetTest, CtrlTabReachesEveryPageFromTheKeyboard) {
  // Formats 0 and 2 differ in which pages have enabled controls, which decides whether a page can
  // hold the keyboard focus at all.
  for (int format : {0, 2}) {
    SCOPED_TRACE(format);
    TGameMap map = PopulatedMap(format);
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      d.GetWidget()->activateWindow();
      // Puts the focus on a known control of the general page, so the walk starts from page 0. The
      // events are processed afterwards so that Qt has delivered the focus change before
      // focusWidget is asked.
      s.GeneralPage().GetDlgItem(TMapSpecsGeneralPage::IdName)->SetFocus();
      QApplication::processEvents();
      const int count = s.GetPageCount();
      // The forward round takes as many steps as there are pages and so ends on page 0 again,
      // which is where the backward round has to start.
      for (bool back : {false, true})
        for (int k = 1; k <= count; ++k) {
          // focusWidget is null when nothing holds the focus, as on a page with no enabled
          // control; the key then goes to the dialog's own widget. It is asked anew at each step
          // because changing the page moves the focus.
          QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : d.GetWidget();
          // Qt reports Shift+Tab as Key_Backtab, so going backwards needs that key together with
          // both modifiers.
          if (back)
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
          else
            QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
          QApplication::processEvents();
          // With 11 pages the forward steps give 1, 2, ... 10 and 11 % 11 = 0; backwards the first
          // step gives 11 - 1 = 10 and the last one 0.
          ASSERT_EQ(s.GetActiveIndex(), (back ? count - k : k) % count) << (back ? "backwards" : "forwards");
        }
      d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  }
}

TEST_F(MapSpecsWholeSheetTest, CancelAfterChangesOnSeveralPagesLeavesTheMap) {
  TGameMap map = RichMap(2);
  // The copy shares its storage with the map until one of them is written to, which the last
  // expectation of this test relies on.
  const TGameMap before = map;
  TMapSpecsSheet sheet(nullptr, &map, 0);
  TModalScript::PushDialog([](CDialog& d) {
    auto& s = static_cast<TMapSpecsSheet&>(d);
    // Changes go to three different pages, so that dropping them is shown for the sheet as a whole
    // and not just for one page.
    SetText(s.GeneralPage(), TMapSpecsGeneralPage::IdName, "other");
    s.SetActivePage(&s.VictoryCondPage());
    Click(s.VictoryCondPage(), TMapSpecsVictoryCondPage::KindButtonIds[0]);
    s.SetActivePage(&s.LossCondPage());
    Click(s.LossCondPage(), TMapSpecsLossCondPage::KindButtonIds[3]);
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // The edits were made and then cancelled, so the sheet must not claim a change to its caller.
  EXPECT_FALSE(sheet.IsModified());
  EXPECT_EQ(map.GetName(), before.GetName());
  EXPECT_NE(map.GetVictoryCondition(), nullptr);
  EXPECT_NE(dynamic_cast<const TLCLoseHero*>(map.GetLossCondition()), nullptr);
  // Stronger than comparing values: a write that put the same values back would pass the checks
  // above but would separate the two storages.
  EXPECT_TRUE(map.SharesStorageWith(before)) << "the map was not even touched";
}

// A town holding a hero is listed as a town and, under its own key, as a hero.
TEST_F(MapSpecsWholeSheetTest, ObjectListsComeFromEveryLevel) {
  TGameMap map = LandMap(2, true);
  // Placed on the surface for player 0. The town's index serves twice below, once as a town and
  // once as the hero it holds.
  const int town = Add(map, Town(), 4, 4, 0);
  auto object = map.CreateObject(Hero(), 0);
  // The town takes over the hero, who gets no index of his own on the level. CreateObject returns
  // a general object pointer, so ownership is released and taken up again as a THero pointer.
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(object.release())), false, town);
  const int below = Add(map, Monster(), 9, 9, -1, true);
  const int hero = Add(map, Hero(), 20, 10, 1, true);
  TMapSpecsSheet sheet(nullptr, &map, 0);
  // The lists are ready once the sheet is constructed; no dialog has to run. Surface objects come
  // before those underground, so the hero in the town precedes the one below.
  EXPECT_EQ(sheet.GetTowns(), (std::vector<TObjectKey>{{false, town}}));
  EXPECT_EQ(sheet.GetHeroes(), (std::vector<TObjectKey>{{false, town}, {true, hero}}));
  EXPECT_EQ(sheet.GetMonsters(), (std::vector<TObjectKey>{{true, below}}));
  EXPECT_EQ(sheet.GetPageCount(), 11);
}

// Removing the underground on the general page takes the objects there with it;
// the pages applied after it, opened before, must not bring back what the
// removal cleared (players without objects, a main town, teams, conditions).
TEST_F(MapSpecsWholeSheetTest, RemovingTheUndergroundWinsOverPagesOpenedBefore) {
  TGameMap map = LandMap(2, true);
  Add(map, Town(), 4, 4, 0);
  const int below = Add(map, Town(1), 12, 4, 1, true);
  Add(map, Hero(), 20, 10, 2, true);
  TMapPlayers players = map.GetPlayers();
  // Player 1's main town, the victory condition and the loss condition all name the same
  // underground town, so a single removal has to clear all three.
  players[1].SetMainTown({true, below});
  map.SetPlayers(players);
  TMapTeams teams = map.GetTeams();
  teams.teamsOn = true;
  teams.teamCount = 2;
  teams.team = {0, 1, 1, 0, 0, 0, 0, 0};
  map.SetTeams(teams);
  map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(true, true, TObjectKey{true, below}));
  map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{true, below}));
  // The model's own RemoveUnderground on a copy gives the reference, so the test needs no list of
  // what the removal clears.
  TGameMap expected = map;
  expected.RemoveUnderground();
  // Player 1 owned nothing but the town below. If the removal did not take the player's flags
  // away, the comparison further down would prove nothing.
  ASSERT_FALSE(expected.GetPlayers()[1].HasFlag(TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer));

  EXPECT_TRUE(OkAfterVisitingEveryPage(map, [](TMapSpecsGeneralPage& general) {
    // The answer is queued after the click because the question comes when OK is pressed, which
    // the helper does once this callback returns.
    Click(general, TMapSpecsGeneralPage::IdTwoLevels);
    TModalScript::PushMessageBox(IDYES);
  }));
  ASSERT_FALSE(map.HasUnderground());
  for (int p = 0; p < MapPlayerCount; ++p)
    EXPECT_TRUE(map.GetPlayers()[p] == expected.GetPlayers()[p]) << p;
  EXPECT_TRUE(map.GetTeams() == expected.GetTeams());
  // Both conditions named the town that went with the underground, so neither may survive, even
  // though their pages were open before.
  EXPECT_EQ(map.GetVictoryCondition(), nullptr);
  EXPECT_EQ(map.GetLossCondition(), nullptr);
}

// Raising the edition holds back the heroes the new edition lacks; the heroes
// page, opened before, must not make them available again.
TEST_F(MapSpecsWholeSheetTest, RaisingTheEditionWinsOverPagesOpenedBefore) {
  TGameMap map = PopulatedMap(0);
  map.SetAllowedHeroes(TAllowedHeroes());  // every hero available, as the page stores them
  // The copy raised by the model itself is the reference. The ASSERT after it makes sure that
  // raising the format really changes the set of heroes, as otherwise a page overwriting it would
  // go unnoticed.
  TGameMap expected = map;
  expected.SetFormat(1);
  ASSERT_NE(expected.GetAllowedHeroes(), map.GetAllowedHeroes());
  EXPECT_TRUE(OkAfterVisitingEveryPage(map, [](TMapSpecsGeneralPage& general) {
    Click(general, TMapSpecsGeneralPage::IdEdition1);
  }));
  EXPECT_EQ(map.GetFormat(), 1);
  EXPECT_EQ(map.GetAllowedHeroes(), expected.GetAllowedHeroes());
}

// Full lists of texts at their length limits, line breaks included: the lists refuse
// more, and opening entries and pressing OK everywhere changes none of them.
TEST_F(MapSpecsWholeSheetTest, FullListsOfLongestTextsComeBackUntouched) {
  using Rumors = TMapSpecsRumorsPage;
  using Events = TMapSpecsTimedEventsPage;
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    TGameMap map = PopulatedMap(format);
    // 149 + 1 + 150 = 300 characters. The line break lies inside the text, so a conversion of line
    // ends in the edit field would show up as a changed or cut text.
    const std::string longest = std::string(149, 'a') + "\n" + std::string(150, 'b');
    map.SetRumors(std::vector<TRumor>(Rumors::MaxRumors, TRumor{std::string(60, 'r'), longest}));
    std::vector<TTimedEvent> events(Events::MaxEvents);
    // The names differ and the first days run downwards from 671, so no two events are alike and
    // the list is not in the order of its days.
    for (int i = 0; i < Events::MaxEvents; ++i) {
      events[i].name = "Event " + std::to_string(i);
      events[i].message = longest;
      events[i].firstDay = 671 - i;
    }
    map.SetTimedEvents(events);
    const TGameMap before = map;
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      // Shows a page whose list is full, checks that nothing can be added and opens the given
      // entries, closing each with OK.
      const auto openEntries = [&s](CPropertyPage& page, int list, int add, int edit,
                                    std::initializer_list<int> items) {
        s.SetActivePage(&page);
        EXPECT_FALSE(page.GetDlgItem(add)->IsWindowEnabled());
        for (int i : items) {
          Choose(page, list, i);
          // Has to be queued before the edit button is pressed, because that press opens the
          // entry's dialog and waits until it is closed.
          TModalScript::PushDialog([](CDialog& e) { e.PressButton(IDOK); });
          page.PressButton(edit);
        }
      };
      // The first and the last entry are opened, the two ends where a wrong index would show.
      openEntries(s.RumorsPage(), Rumors::IdList, Rumors::IdAdd, Rumors::IdEdit, {0, Rumors::MaxRumors - 1});
      openEntries(s.TimedEventsPage(), Events::IdList, Events::IdAdd, Events::IdEdit, {0, Events::MaxEvents - 1});
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(sheet.RumorsPage().IsModified());
    EXPECT_FALSE(sheet.TimedEventsPage().IsModified());
    // The sizes are asserted before the loop, which uses the same index into both vectors.
    ASSERT_EQ(map.GetRumors().size(), before.GetRumors().size());
    for (std::size_t i = 0; i < map.GetRumors().size(); ++i)
      EXPECT_EQ(map.GetRumors()[i].text, before.GetRumors()[i].text) << i;
    ASSERT_EQ(map.GetTimedEvents().size(), before.GetTimedEvents().size());
    for (std::size_t i = 0; i < map.GetTimedEvents().size(); ++i)
      EXPECT_EQ(map.GetTimedEvents()[i].message, before.GetTimedEvents()[i].message) << i;
  }
}

// The two list pages label their list and each button with its own text.
TEST_F(MapSpecsWholeSheetTest, ListPagesLabelTheListAndEachButton) {
  using Rumors = TMapSpecsRumorsPage;
  using Events = TMapSpecsTimedEventsPage;
  TGameMap map = RichMap(2);
  TMapSpecsSheet sheet(nullptr, &map, 0);
  TModalScript::PushDialog([](CDialog& d) {
    auto& s = static_cast<TMapSpecsSheet&>(d);
    // Both pages are shown before the table is walked, since the loop reads the text of their
    // controls.
    s.SetActivePage(&s.RumorsPage());
    s.SetActivePage(&s.TimedEventsPage());
    // The entries hold references to the sheet's pages and to the text table, so they are good
    // only while the sheet is open.
    const struct {
      CDialog& page;
      int id;
      const TTextRef& text;
    } cases[] = {
      {s.RumorsPage(), Rumors::IdListLabel, EditorText::Entry<26, 0>},
      {s.RumorsPage(), Rumors::IdAdd, EditorText::Entry<26, 1>},
      {s.RumorsPage(), Rumors::IdEdit, EditorText::Entry<26, 2>},
      {s.RumorsPage(), Rumors::IdRemove, EditorText::Entry<26, 3>},
      {s.RumorsPage(), Rumors::IdRemoveAll, EditorText::Entry<26, 4>},
      {s.TimedEventsPage(), Events::IdListLabel, EditorText::Entry<27, 0>},
      {s.TimedEventsPage(), Events::IdAdd, EditorText::Entry<27, 1>},
      {s.TimedEventsPage(), Events::IdEdit, EditorText::Entry<27, 2>},
      {s.TimedEventsPage(), Events::IdRemove, EditorText::Entry<27, 3>},
      {s.TimedEventsPage(), Events::IdRemoveAll, EditorText::Entry<27, 4>},
      {s.TimedEventsPage(), Events::IdUp, EditorText::Entry<27, 5>},
      {s.TimedEventsPage(), Events::IdDown, EditorText::Entry<27, 6>},
    };
    for (const auto& c : cases) {
      // An empty text in the table would equal the text of a control that was never labelled, and
      // the comparison below would pass for the wrong reason.
      EXPECT_FALSE(std::string(c.text.c_str()).empty()) << c.id;
      EXPECT_EQ(c.page.GetDlgItem(c.id)->GetWindowText(), c.text.c_str()) << c.id;
    }
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// Each choice that decides a stored value carries its own text: difficulties,
// editions and levels; who may play a player and the town types; teams; the kinds
// of victory and loss and the flags and levels of their dialogs.
TEST_F(MapSpecsWholeSheetTest, ChoicePagesLabelEachChoice) {
  using General = TMapSpecsGeneralPage;
  using Players = TMapSpecsPlayerSpecsPage;
  TGameMap map = RichMap(2);
  TMapSpecsSheet sheet(nullptr, &map, 0);
  TModalScript::PushDialog([](CDialog& d) {
    auto& s = static_cast<TMapSpecsSheet&>(d);
    // Every page is opened, the general page last, so that the controls of all of them, child
    // dialogs included, can be asked for their texts.
    for (int p = s.GetPageCount() - 1; p >= 0; --p)
      s.SetActivePage(p);
    CDialog& accumulate = *s.VictoryCondPage().Child(2).General();
    CDialog& upgrade = s.VictoryCondPage().Child(4);
    // The page is part of each case because a number alone does not identify a control: 1207
    // occurs on the victory page and on the loss page with different texts.
    const struct {
      CDialog& page;
      int id;
      const TTextRef& text;
    } cases[] = {
      {s.GeneralPage(), General::IdDifficulty0, EditorText::Entry<23, 1>},
      {s.GeneralPage(), General::IdDifficulty1, EditorText::Entry<23, 2>},
      {s.GeneralPage(), General::IdDifficulty2, EditorText::Entry<23, 3>},
      {s.GeneralPage(), General::IdDifficulty3, EditorText::Entry<23, 4>},
      {s.GeneralPage(), General::IdDifficulty4, EditorText::Entry<23, 5>},
      {s.GeneralPage(), General::IdTwoLevels, EditorText::Entry<23, 6>},
      {s.GeneralPage(), General::IdLimitOn, EditorText::Entry<23, 9>},
      {s.GeneralPage(), General::IdEdition0, EditorText::Entry<23, 11>},
      {s.GeneralPage(), General::IdEdition1, EditorText::Entry<23, 12>},
      {s.GeneralPage(), General::IdEdition2, EditorText::Entry<23, 13>},
      {s.PlayerSpecsPage(), Players::IdGenerateHero, EditorText::Entry<24, 1>},
      {s.PlayerSpecsPage(), Players::IdHuman, EditorText::Entry<24, 3>},
      {s.PlayerSpecsPage(), Players::IdComputer, EditorText::Entry<24, 4>},
      {s.PlayerSpecsPage(), Players::IdMainTownOn, EditorText::Entry<24, 6>},
      {s.PlayerSpecsPage(), Players::IdCustom, EditorText::Entry<24, 8>},
      {s.PlayerSpecsPage(), Players::IdAny, EditorText::Entry<24, 9>},
      {s.PlayerSpecsPage(), 1947, EditorText::Entry<24, 10>},
      {s.PlayerSpecsPage(), 1955, EditorText::Entry<24, 18>},
      {s.TeamsPage(), TMapSpecsTeamsPage::IdTeamsOn, EditorText::Entry<25, 0>},
      {s.VictoryCondPage(), 1207, EditorText::Entry<28, 1>},
      {s.VictoryCondPage(), 1206, EditorText::Entry<28, 2>},
      {s.VictoryCondPage(), 1208, EditorText::Entry<28, 3>},
      {s.VictoryCondPage(), 1209, EditorText::Entry<28, 4>},
      {s.VictoryCondPage(), 1214, EditorText::Entry<28, 5>},
      {s.VictoryCondPage(), 1210, EditorText::Entry<28, 6>},
      {s.VictoryCondPage(), 1211, EditorText::Entry<28, 7>},
      {s.VictoryCondPage(), 1212, EditorText::Entry<28, 8>},
      {s.VictoryCondPage(), 1213, EditorText::Entry<28, 9>},
      {s.VictoryCondPage(), 1215, EditorText::Entry<28, 10>},
      {s.VictoryCondPage(), 1216, EditorText::Entry<28, 11>},
      {s.VictoryCondPage(), 1217, EditorText::Entry<28, 12>},
      {accumulate, TVictoryConditionGeneralDlg::IdNormal, EditorText::Entry<28, 13>},
      {accumulate, TVictoryConditionGeneralDlg::IdComputer, EditorText::Entry<28, 14>},
      {upgrade, 1235, EditorText::Entry<28, 21>},
      {upgrade, 1236, EditorText::Entry<28, 22>},
      {upgrade, 1237, EditorText::Entry<28, 23>},
      {upgrade, 1241, EditorText::Entry<28, 25>},
      {upgrade, 1242, EditorText::Entry<28, 26>},
      {upgrade, 1243, EditorText::Entry<28, 27>},
      {s.LossCondPage(), 1207, EditorText::Entry<29, 1>},
      {s.LossCondPage(), 1317, EditorText::Entry<29, 2>},
      {s.LossCondPage(), 1318, EditorText::Entry<29, 3>},
      {s.LossCondPage(), 1319, EditorText::Entry<29, 4>},
    };
    for (const auto& c : cases) {
      EXPECT_FALSE(std::string(c.text.c_str()).empty()) << c.id;
      // ASSERT, because the next line follows the pointer: an id missing from its page ends the
      // callback here instead of crashing.
      ASSERT_NE(c.page.GetDlgItem(c.id), nullptr) << c.id;
      EXPECT_EQ(c.page.GetDlgItem(c.id)->GetWindowText(), c.text.c_str()) << c.id;
    }
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// Remove all is offered from the start exactly when a page lists something.
TEST_F(MapSpecsWholeSheetTest, RemoveAllIsOfferedWhenTheListHoldsSomething) {
  using Rumors = TMapSpecsRumorsPage;
  using Events = TMapSpecsTimedEventsPage;
  // Zero is the only count for which the button must be disabled; one is the boundary and two a
  // list with more than a single entry.
  for (std::size_t count : {0u, 1u, 2u}) {
    SCOPED_TRACE(count);
    TGameMap map = PopulatedMap(2);
    map.SetRumors(std::vector<TRumor>(count, TRumor{"r", "text"}));
    TTimedEvent event;
    event.name = "e";
    map.SetTimedEvents(std::vector<TTimedEvent>(count, event));
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([count](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      // Showing the pages is the only thing done to them. The button's state must come from the
      // list as loaded, not from an edit.
      s.SetActivePage(&s.RumorsPage());
      s.SetActivePage(&s.TimedEventsPage());
      EXPECT_EQ(Enabled(s.RumorsPage(), Rumors::IdRemoveAll), count > 0);
      EXPECT_EQ(Enabled(s.TimedEventsPage(), Events::IdRemoveAll), count > 0);
      d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  }
}
