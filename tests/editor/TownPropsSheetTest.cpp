// The town sheet and its pages, and the town event sheet, driven as the user would.
#include "EventListSession.h"
#include "ObjectDlgTest.h"
#include "ObjectTestSupport.h"
#include "UserTyping.h"

#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/BuildingTree.h"
#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/EditTownEventSheet.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/SelectHeroClassDlg.h"
#include "Editor/dialogs/EditTimedEventGeneralPage.h"
#include "Editor/dialogs/HeroPropsSheet.h"
#include "Editor/dialogs/TownPropsBuildingsPage.h"
#include "Editor/dialogs/TownPropsGarrisonPage.h"
#include "Editor/dialogs/TownPropsGeneralPage.h"
#include "Editor/dialogs/TownPropsSheet.h"
#include "Editor/dialogs/TownPropsSpellsPage.h"
#include "Editor/dialogs/TownPropsTimedEventsPage.h"
#include "foundation/Random.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/Town.h"

#include <QListWidget>

#include <climits>
#include <limits>
#include <set>
#include <string>

namespace {

// The values are page indexes and go to RunPage and SetActivePage as they stand, so their order
// must be the order in which the town sheet holds its pages. PagesAreTitledInTheirOrder pins that
// order by title. The loops that visit pages 1 to 4 count on the same five pages, so a page added
// to the sheet touches them as well.
enum Page { GeneralTab, GarrisonTab, BuildingsTab, SpellsTab, EventsTab };

// Fixture for the sheet tests. A town test makes a map with MapWithTown, acts on a page inside
// RunTown's callback, and afterwards reads the stored result from the map through TownOf.
// MapWithTown must come first, because it sets the townIndex that the other two use to find the
// town. The tests of the event sheet build their sheet themselves and borrow only the tree
// helpers.
class TownPropsSheetTest : public ObjectDlgTest {
protected:
  // The base set-up runs first, and the tables are written over it. Each creature and each player
  // colour gets a text made from its own index, so two rows of a list can't be mistaken for each
  // other, and all creatures share level 1.
  void SetUp() override {
    ObjectDlgTest::SetUp();
    LoadTownTexts();
    for (int c = 0; c < CreatureCount; ++c) {
      CreatureTraits[c].singular = "C" + std::to_string(c);
      CreatureTraits[c].level = 1;
    }
    for (int p = 0; p < PlayerCount; ++p)
      PlayerColorNames[p] = "Colour" + std::to_string(p);
  }

  // A map with a town of the type at (4, 4), owned by `owner`.
  TGameMap MapWithTown(int format, int townType = 0, int owner = 0, bool random = false) {
    TGameMap map = LandMap(format);
    // Kept in the fixture because the map's calls find a town by this index. Each call overwrites
    // it, so a test that builds several maps in a loop must finish with one before it makes the
    // next.
    townIndex = Add(map, Town(townType, random), 4, 4, owner);
    return map;
  }
  // The cast result is dereferenced at once, so townIndex must name a town on level 0. The
  // reference points at the map's own object, which an edit may replace; fetch it again after
  // RunTown instead of holding it. Two maps that still share the object give the same address
  // here, which some tests use to show that nothing was written.
  const TTown& TownOf(const TGameMap& map) const {
    return *dynamic_cast<const TTown*>(map.GetLevel(0).GetObject(townIndex));
  }
  // Runs the sheet on one page of the town; true when the map was changed.
  bool RunTown(TGameMap& map, Page page, std::function<void(CPropertyPage&, TTownPropsSheet&)> act,
               int button = IDOK) {
    // The sheet lives only for this call, so nothing that the callback takes from it, such as a
    // page or an army dialog, may be used after RunTown returns. What a test needs later has to be
    // copied out through a captured variable.
    TTownPropsSheet sheet(nullptr, &map, 0, townIndex);
    RunPage(sheet, page, [&](CPropertyPage& p) { act(p, sheet); }, button);
    return sheet.IsModified();
  }
  static CTreeCtrl& Tree(CDialog& d, int id) { return *d.GetDlgItemAs<CTreeCtrl>(id); }
  // Searches the whole tree, depth first, starting from null to reach all the roots. Only the low
  // 16 bits of an item's data are the building number; the buildings page keeps flags in the same
  // value, so a plain comparison would miss flagged items. The result is null when the tree has no
  // item for that building.
  static HTREEITEM ItemOf(CTreeCtrl& tree, int building) {
    HTREEITEM found = nullptr;
    // A std::function and not an auto lambda, because the body calls itself by name.
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM from) {
      for (HTREEITEM i = tree.GetChildItem(from); i; i = tree.GetNextSiblingItem(i)) {
        if (static_cast<int>(tree.GetItemData(i) & 0xffff) == building)
          found = i;
        walk(i);
      }
    };
    walk(nullptr);
    return found;
  }
  // A building of type 0 two steps below a root: {grandparent, parent, building}.
  static std::array<int, 3> Chain() {
    // Takes the first match in index order. For a building 5 whose parent is 4 and whose
    // grandparent is 3 the result is {3, 4, 5}. The grandparent only has to be present; whether it
    // has a parent of its own is not tested.
    const auto& b = TownTypeTraitsTable()[0].buildings;
    for (int i = 0; i < TownBuildingCount; ++i) {
      const int p = b[i].parent;
      // The order of these tests matters: a negative parent means there is none, so each parent is
      // tested before it is used as an index.
      if (b[i].present && p >= 0 && b[p].present && b[p].parent >= 0 && b[b[p].parent].present)
        return {b[p].parent, p, i};
    }
    // A function that returns a value can't use an ASSERT macro, which returns nothing. The
    // failure is recorded and valid indexes are returned, so that the caller can run on to its
    // end.
    ADD_FAILURE() << "no chain of three buildings";
    return {0, 0, 0};
  }

  int townIndex = 0;
};

// Two openings of the sheet on one map. The first takes the name through empty, too long, blank
// and usable, and ends with the box off; the second shows that the name typed then was stored
// without its flag and comes back when the box is ticked.
TEST_F(TownPropsSheetTest, CustomNameBlankHoldsOkAndTheNameLimitFollowsTheFormat) {
  using G = TTownPropsGeneralPage;
  for (int format : {0, 2}) {
    TGameMap map = MapWithTown(format);
    EXPECT_TRUE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet& sheet) {
      EXPECT_EQ(Text(p, G::IdCreate), (EditorText::Entry<39, 7>.c_str()));
      EXPECT_EQ(Text(p, G::IdEdit), (EditorText::Entry<39, 8>.c_str()));
      EXPECT_EQ(Text(p, G::IdRemove), (EditorText::Entry<39, 9>.c_str()));
      EXPECT_FALSE(Enabled(p, G::IdName));
      EXPECT_EQ(Text(p, G::IdName), EditorText::Shared<10>.c_str());
      Click(p, G::IdCustomName);
      EXPECT_FALSE(sheet.IsOKEnabled()) << "an empty custom name";
      // The pasted text has 17 characters, more than either format takes. The field cuts it to 12
      // in format 0 and to 14 in format 2, and what is left counts as a name, so OK comes back.
      PasteOver(*p.GetDlgItem(G::IdName), "Averlongtownnamez");
      EXPECT_EQ(Text(p, G::IdName).size(), format == 0 ? 12u : 14u);
      EXPECT_TRUE(sheet.IsOKEnabled());
      // Three spaces are not empty text, yet they must hold OK back just as an empty field does.
      Type(p, G::IdName, "   ");
      EXPECT_FALSE(sheet.IsOKEnabled());
      Click(p, G::IdCustomName);  // off: OK again, the typed name kept
      EXPECT_TRUE(sheet.IsOKEnabled());
      Click(p, G::IdCustomName);
      EXPECT_FALSE(sheet.IsOKEnabled());
      // Typed while the box is on, then hidden by turning it off. The field goes back to the
      // shared text, but the page has to remember "Keep", since the store on OK writes it.
      Type(p, G::IdName, "Keep");
      Click(p, G::IdCustomName);
      EXPECT_EQ(Text(p, G::IdName), EditorText::Shared<10>.c_str());
    }));
    // The flag and the name are stored apart: the flag says whether the name is custom, while the
    // text survives without it. That is why the second opening can bring "Keep" back with one
    // click.
    EXPECT_FALSE(TownOf(map).HasFlag(TownCustomName));
    EXPECT_EQ(TownOf(map).GetName(), "Keep");
    // Ticking the box alone over the kept name is a change.
    EXPECT_TRUE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) {
      Click(p, G::IdCustomName);
      EXPECT_EQ(Text(p, G::IdName), "Keep");
    }));
    EXPECT_TRUE(TownOf(map).HasFlag(TownCustomName));
  }
}

// A blank custom name from a file holds OK back from the start; Cancel keeps it.
TEST_F(TownPropsSheetTest, BlankCustomNameFromAFileHoldsOkAtOpening) {
  using G = TTownPropsGeneralPage;
  TGameMap map = MapWithTown(2);
  auto* town = dynamic_cast<TTown*>(map.GetMutableObject(false, townIndex));
  town->SetFlag(TownCustomName, true);
  town->SetName("  ");
  // Copied after the direct edits above, so both maps share their storage at this point and only a
  // write made by the sheet could part them.
  const TGameMap before = map;
  EXPECT_FALSE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet& sheet) {
    EXPECT_TRUE(Enabled(p, G::IdName));
    EXPECT_FALSE(sheet.IsOKEnabled());
    Type(p, G::IdName, "Named");
    EXPECT_TRUE(sheet.IsOKEnabled());
    sheet.PressButton(IDCANCEL);
  }, IDCANCEL));
  // Stricter than comparing values: even a town written back with identical contents would end the
  // sharing and fail here.
  EXPECT_TRUE(map.SharesStorageWith(before));
}

// A stored name longer than the oldest format's edit limit is shown whole and
// kept by an OK that changed nothing.
TEST_F(TownPropsSheetTest, LongerStoredNameSurvivesAnUntouchedOk) {
  TGameMap map = MapWithTown(0);
  auto* town = dynamic_cast<TTown*>(map.GetMutableObject(false, townIndex));
  ASSERT_NE(town, nullptr);
  town->SetFlag(TownCustomName, true);
  // The text has 14 characters, two more than the field accepts from the user in format 0. If the
  // edit limit were applied to stored text as well, the name would come back as "Fourteen cha" and
  // OK would report a change.
  town->SetName("Fourteen chars");
  EXPECT_FALSE(RunTown(map, GeneralTab, [](CPropertyPage& p, TTownPropsSheet&) {
    EXPECT_EQ(Text(p, TTownPropsGeneralPage::IdName), "Fourteen chars");
  }));
  EXPECT_EQ(TownOf(map).GetName(), "Fourteen chars");
}

// The tabs name their pages: general, garrison, buildings, spells, timed events; and
// the town event sheet's own two after the timed-event pages.
TEST_F(TownPropsSheetTest, PagesAreTitledInTheirOrder) {
  TGameMap map = MapWithTown(2);
  TTownPropsSheet sheet(nullptr, &map, 0, townIndex);
  const std::vector<TTextRef> titles = {EditorText::Shared<158>, EditorText::Shared<171>, EditorText::Shared<161>,
                                        EditorText::Shared<172>, EditorText::Shared<168>};
  // Asserted and not just expected, because the loop uses the page number as an index into titles.
  ASSERT_EQ(sheet.GetPageCount(), static_cast<int>(titles.size()));
  for (int i = 0; i < sheet.GetPageCount(); ++i)
    EXPECT_EQ(sheet.GetPage(i)->GetTitle(), titles[static_cast<std::size_t>(i)].c_str()) << "page " << i;
  // One bit for each player; here only player 0 is on the map.
  const std::bitset<8> present(0b1);
  TEditTownEventSheet eventSheet(nullptr, &present, 0, 2, TTownEvent());
  // The timed-event pages come first and the town's own two last: buildings at 2, creatures at 3.
  // Other tests find these two by counting back from GetPageCount, so they must stay at the end.
  ASSERT_EQ(eventSheet.GetPageCount(), 4);
  EXPECT_EQ(eventSheet.GetPage(2)->GetTitle(), EditorText::Shared<161>.c_str());
  EXPECT_EQ(eventSheet.GetPage(3)->GetTitle(), EditorText::Shared<162>.c_str());
}

TEST_F(TownPropsSheetTest, OkWithoutChangesAndCancelLeaveTheMap) {
  TGameMap map = MapWithTown(2);
  const TGameMap before = map;
  EXPECT_FALSE(RunTown(map, GeneralTab, [](CPropertyPage&, TTownPropsSheet& sheet) {
    // The sheet opens on page 0, and this shows the other four in turn. Each page then has had its
    // chance to load the town and to store something on OK.
    for (int page = 1; page < 5; ++page)
      sheet.SetActivePage(page);
  }));
  // Compares addresses, not contents. The copy shares the town object until someone writes to the
  // map, so an equal address shows that OK left the object itself in place.
  EXPECT_TRUE(&TownOf(map) == &TownOf(before)) << "the map was not replaced";
  EXPECT_FALSE(RunTown(map, GarrisonTab, [](CPropertyPage& p, TTownPropsSheet&) {
    Click(p, TTownPropsGarrisonPage::IdCustom);
  }, IDCANCEL));
  EXPECT_FALSE(TownOf(map).HasFlag(TownCustomGarrison));
}

// Three openings in a row on one map, each starting from what the last one stored. The owner goes
// from 1, where the answer No keeps it, to 3, and then to none, so the order of the steps can't be
// changed without changing the expected values.
TEST_F(TownPropsSheetTest, OwnerChangeThatLosesTheHeroAsksFirst) {
  using G = TTownPropsGeneralPage;
  TGameMap map = MapWithTown(2, 0, 1);
  auto hero = map.CreateObject(Hero(), 1);
  // CreateObject hands out the general object type, while PutHeroInTown wants to own a THero. The
  // pointer is therefore released, cast and wrapped again.
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, townIndex);
  // No: owner and hero stay.
  EXPECT_FALSE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    EXPECT_TRUE(Enabled(p, G::IdRemove));
    EXPECT_FALSE(Enabled(p, G::IdCreate));
    // The answer has to be queued before the choice is made, because the question opens and closes
    // inside Choose.
    TModalScript::PushMessageBox(IDNO);
    Choose(p, G::IdOwner, -1);
    // The combo already shows the new owner when the question appears, so after No the page must
    // set it back to 1 itself.
    EXPECT_EQ(ComboValue(p, G::IdOwner), 1);
  }));
  EXPECT_NE(TownOf(map).GetHeldHero(), nullptr);
  // The question names the reason and asks for confirmation in its title.
  ASSERT_FALSE(TModalScript::SeenMessageBoxes().empty());
  const TModalScript::TSeenBox& question = TModalScript::SeenMessageBoxes().back();
  // The question is one text with the reason put into it. Here the reason is shared text 85; a
  // player whose heroes are already at the limit gets text 86 instead, as
  // OwnerWithEightHeroesTakesTheTownWithoutAHero checks.
  EXPECT_EQ(question.text, FormatCString(EditorText::Shared<87>, EditorText::Shared<85>.c_str()));
  EXPECT_EQ(question.type, unsigned(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(question.caption, EditorText::Shared<84>.c_str());
  // A player who can take the hero: nothing asked, the hero goes with the town.
  EXPECT_TRUE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) { Choose(p, G::IdOwner, 3); }));
  EXPECT_EQ(TownOf(map).GetOwner(), 3);
  ASSERT_NE(TownOf(map).GetHeldHero(), nullptr);
  // Yes: the hero is removed and the town has no owner.
  EXPECT_TRUE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    TModalScript::PushMessageBox(IDYES);
    Choose(p, G::IdOwner, -1);
    // With the hero gone there is nothing to remove, and without an owner there is no player to
    // create a new hero for, so both buttons are off.
    EXPECT_FALSE(Enabled(p, G::IdRemove));
    EXPECT_FALSE(Enabled(p, G::IdCreate));
  }));
  EXPECT_EQ(TownOf(map).GetOwner(), -1);
  EXPECT_EQ(TownOf(map).GetHeldHero(), nullptr);
}

// A visiting random hero's custom name shows on the town's page.
TEST_F(TownPropsSheetTest, VisitingRandomHeroShowsItsCustomName) {
  using G = TTownPropsGeneralPage;
  TGameMap map = MapWithTown(2, 0, 1);
  auto random = map.CreateObject(RandomHero(), 1);
  auto* hero = dynamic_cast<THero*>(random.release());
  ASSERT_NE(hero, nullptr);
  hero->SetName("Wanderer");
  // The name alone is not enough: the flag marks it as the hero's own. Both are set before the
  // hero goes into the town, so the map receives the hero complete.
  hero->SetCustom(CustomName, true);
  map.PutHeroInTown(std::unique_ptr<THero>(hero), false, townIndex);
  EXPECT_FALSE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    EXPECT_EQ(Text(p, G::IdHeroName), "Wanderer");
    EXPECT_EQ(Text(p, G::IdHeroClass), EditorText::Shared<9>.c_str());
  }));
}

// A player with eight heroes can take neither the town's hero nor a new one.
TEST_F(TownPropsSheetTest, OwnerWithEightHeroesTakesTheTownWithoutAHero) {
  using G = TTownPropsGeneralPage;
  TGameMap map = MapWithTown(2, 0, 1);
  // Eight heroes for player 5 at x = 10, 12 and so on up to 24, which fills the number a player
  // may have.
  for (int i = 0; i < 8; ++i)
    Add(map, Hero(), 10 + 2 * i, 20, 5);
  auto hero = map.CreateObject(Hero(), 1);
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, townIndex);
  // The list of seen boxes keeps growing through the test, so the checks below compare against
  // this count instead of an absolute one.
  const std::size_t boxes = TModalScript::SeenMessageBoxes().size();
  EXPECT_TRUE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    TModalScript::PushMessageBox(IDYES);
    Choose(p, G::IdOwner, 5);
    EXPECT_FALSE(Enabled(p, G::IdRemove));
    EXPECT_FALSE(Enabled(p, G::IdCreate));
  }));
  ASSERT_EQ(TModalScript::SeenMessageBoxes().size(), boxes + 1);
  // Only the reason is searched for, since it stands inside a longer question.
  EXPECT_NE(TModalScript::SeenMessageBoxes().back().text.find(EditorText::Shared<86>.c_str()), std::string::npos);
  EXPECT_EQ(TownOf(map).GetOwner(), 5);
  EXPECT_EQ(TownOf(map).GetHeldHero(), nullptr);
  // Without a hero in the town nothing is asked, and Create stays off.
  RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    // Player 2 has no heroes and may have one created here; player 5 is still full, so Create goes
    // off again. The last choice is the owner already stored, and no hero is at stake, so the
    // number of questions stays the same.
    Choose(p, G::IdOwner, 2);
    EXPECT_TRUE(Enabled(p, G::IdCreate));
    Choose(p, G::IdOwner, 5);
    EXPECT_FALSE(Enabled(p, G::IdCreate));
  });
  EXPECT_EQ(TModalScript::SeenMessageBoxes().size(), boxes + 1);
}

// A town that is its owner's main town with a hero generated there never offers to
// create one, whatever owner is chosen meanwhile; the record's main town decides,
// not its "has a main town" bit.
TEST_F(TownPropsSheetTest, MainTownThatGeneratesAHeroOffersNoHeroToCreate) {
  using G = TTownPropsGeneralPage;
  // The option says whether the main town generates a hero, chosenBit whether the player's
  // HasMainTown flag stays set, and create is the state expected of the button. The second case
  // differs from the first only in the flag and expects the same result.
  struct Case {
    const char* what;
    bool option;
    bool chosenBit;
    bool create;
  } cases[] = {{"hero generated", true, true, false},
               {"hero generated, bit clear", true, false, false},
               {"no hero generated", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TGameMap map = MapWithTown(2, 0, 1);
    // A copy of the players' records: the changes reach the map only through SetPlayers below.
    TMapPlayers players = map.GetPlayers();
    players[1].SetMainTown({false, townIndex});
    players[1].SetMainTownOption(c.option);
    if (!c.chosenBit)
      players[1].flags &= static_cast<std::uint8_t>(~TMapPlayer::HasMainTown);
    map.SetPlayers(players);
    RunTown(
      map, GeneralTab,
      [&](CPropertyPage& p, TTownPropsSheet&) {
        // The same answer is expected three times. In the first two cases Create stays off even
        // while player 2 is chosen, who has no main town set, because the town's stored part as a
        // main town counts and not the owner shown in the combo.
        EXPECT_EQ(Enabled(p, G::IdCreate), c.create) << "at opening";
        Choose(p, G::IdOwner, 2);
        EXPECT_EQ(Enabled(p, G::IdCreate), c.create) << "another owner";
        Choose(p, G::IdOwner, 1);
        EXPECT_EQ(Enabled(p, G::IdCreate), c.create) << "owner back";
      },
      IDCANCEL);
  }
}

// The owner chosen away and back leaves the player's record, the teams and the
// heroes' player masks as they were, even when the player had nothing else on the
// map and the sheet stores other changes; a real owner change still lets the
// player leave.
TEST_F(TownPropsSheetTest, OwnerAwayAndBackKeepsThePlayersSetUp) {
  using G = TTownPropsGeneralPage;
  // Each case moves the town from player 1 to player 3; finalOwner then says whether it comes
  // back. The garrison flag adds a second edit, so that OK has something real to store besides the
  // owner.
  struct Case {
    const char* what;
    bool visitor;
    bool garrison;
    int finalOwner;
  };
  for (const Case& c : {Case{"garrison too", false, true, 1}, Case{"visiting hero", true, false, 1},
                        Case{"moved for good", false, true, 3}}) {
    SCOPED_TRACE(c.what);
    TGameMap map = MapWithTown(2, 0, 1);
    // Towns for players 3 and 5 keep both on the map whatever happens to the tested town. With
    // player 1 that makes the three players counted at the end.
    Add(map, Town(), 10, 4, 3);
    Add(map, Town(), 16, 4, 5);
    if (c.visitor) {
      auto hero = map.CreateObject(Hero(), 1);
      map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, townIndex);
    }
    TMapPlayers players = map.GetPlayers();
    // None of these are default values, so a record that was reset when the player seemed to
    // leave, and was not restored, shows up in the comparison.
    players[1].aiTactic = 2;
    players[1].SetMainTown({false, townIndex});
    players[1].SetMainTownOption(true);
    players[1].flags |= TMapPlayer::CustomTownTypes;
    players[1].townTypes.set(2);
    map.SetPlayers(players);
    TMapTeams teams;
    teams.teamsOn = true;
    teams.teamCount = 3;
    // Player 1 is in team 0, player 3 in team 1 and player 5 in team 2. No other player on the map
    // is in team 0, so when player 1 leaves for good its team goes too and the count falls from 3
    // to 2.
    teams.team = {0, 0, 0, 1, 0, 2, 0, 0};
    map.SetTeams(teams);
    THeroPrototype prototype = map.GetHeroPrototype(0);
    // Only the bit of player 3 is set. The masks of all heroes are compared below, so a mask
    // changed when player 1 left for a moment would be noticed.
    prototype.SetPlayerMask(1u << 3);
    map.SetHeroPrototype(0, prototype);
    const TGameMap before = map;

    // A change is expected in all three cases, also for the visiting hero, where the owner is back
    // at 1 and nothing else was edited. What must not change there is the set-up of the players.
    EXPECT_TRUE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet& sheet) {
      Choose(p, G::IdOwner, 3);
      if (c.finalOwner != 3)
        Choose(p, G::IdOwner, c.finalOwner);
      if (c.garrison) {
        sheet.SetActivePage(GarrisonTab);
        Click(sheet.GarrisonPage(), TTownPropsGarrisonPage::IdCustom);
      }
    }));
    EXPECT_EQ(TownOf(map).GetOwner(), c.finalOwner);
    EXPECT_EQ(TownOf(map).HasFlag(TownCustomGarrison), c.garrison);
    // The town was all that player 1 had, so a real move leaves the player with nothing on the
    // map. Its record must then equal a new one and its team is dropped.
    if (c.finalOwner == 3) {
      EXPECT_FALSE(map.PlayerHasTownOrHero(1));
      EXPECT_EQ(map.GetPlayers()[1], TMapPlayer());
      EXPECT_EQ(map.GetTeams().teamCount, 2);
      continue;
    }
    for (int p = 0; p < PlayerCount; ++p) {
      EXPECT_EQ(map.GetPlayers()[p], before.GetPlayers()[p]) << "player " << p;
      // The flags are compared on their own as well, so the check doesn't depend on which fields
      // the equality of two records covers.
      EXPECT_EQ(map.GetPlayers()[p].flags, before.GetPlayers()[p].flags) << "player " << p;
    }
    EXPECT_EQ(map.GetTeams(), before.GetTeams());
    for (int h = 0; h < HeroCount; ++h)
      EXPECT_EQ(map.GetHeroPrototype(h).GetPlayerMask(), before.GetHeroPrototype(h).GetPlayerMask()) << "hero " << h;
    EXPECT_EQ(map.GetPlayerCount(), 3u);
  }
}

TEST_F(TownPropsSheetTest, CreateOffersTheClassesTheOwnerMayHave) {
  using G = TTownPropsGeneralPage;
  TGameMap map = MapWithTown(2, 0, 0);
  const TObjectType heroType = Hero();
  // A class can be offered only if it has an object type, so every class gets one here.
  // CreateWithoutAnyHeroClassBeepsAndChangesNothing clears the same pointers to get the opposite.
  for (THeroClassInfo& info : HeroClassInfos)
    info.objectType = &heroType;
  int offered = 0;
  EXPECT_TRUE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    ASSERT_TRUE(Enabled(p, G::IdCreate));
    // The script is queued first and runs when the click on Create opens the picker. The count is
    // copied to a captured variable, because the picker is gone by the time it is checked.
    TModalScript::PushDialog([&](CDialog& picker) {
      CListBox& list = *picker.GetDlgItemAs<CListBox>(TSelectHeroClassDlg::IdList);
      offered = list.GetCount();
      list.SetCurSel(0);
      // Setting the selection from code sends no notification, unlike a click by the user, so the
      // test sends it for the dialog to notice the choice.
      picker.OnChildNotify(TSelectHeroClassDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
      picker.PressButton(IDOK);
    });
    Click(p, G::IdCreate);
    EXPECT_FALSE(Enabled(p, G::IdCreate));
    EXPECT_TRUE(Enabled(p, G::IdEdit));
    EXPECT_FALSE(Text(p, G::IdHeroClass).empty());
  }));
  EXPECT_GT(offered, 0);
  ASSERT_NE(TownOf(map).GetHeldHero(), nullptr);
  // The picker asks only for a class. The new hero takes its owner from the town, which is player
  // 0 here.
  EXPECT_EQ(TownOf(map).GetHeldHero()->GetOwner(), 0);
}

TEST_F(TownPropsSheetTest, CreateWithoutAnyHeroClassBeepsAndChangesNothing) {
  using G = TTownPropsGeneralPage;
  for (THeroClassInfo& info : HeroClassInfos)
    info.objectType = nullptr;
  TGameMap map = MapWithTown(2, 0, 0);
  EXPECT_FALSE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    ASSERT_TRUE(Enabled(p, G::IdCreate));
    // Only a message box is scripted and no picker. With no class to offer, the click must end in
    // the message with shared text 88, and the town stays without a hero.
    TModalScript::PushMessageBox(IDOK);
    Click(p, G::IdCreate);
    ASSERT_FALSE(TModalScript::SeenMessageBoxes().empty());
    EXPECT_EQ(TModalScript::SeenMessageBoxes().back().text, EditorText::Shared<88>.c_str());
  }));
  EXPECT_EQ(TownOf(map).GetHeldHero(), nullptr);
}

TEST_F(TownPropsSheetTest, AlignmentOnlyForRandomTownsAndFromTheNewestFormat) {
  using G = TTownPropsGeneralPage;
  // Two different names make the caption check tell: a random town is of class 77, but its sheet
  // must show the name given to class 98.
  ObjectClassTraits[77].name = "Random Town";
  ObjectClassTraits[98].name = "Town";
  for (int format : {1, 2}) {
    TGameMap map = MapWithTown(format, 0, 0, true);
    RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet& sheet) {
      EXPECT_EQ(sheet.GetWindowText(), FormatCString(EditorText::Shared<6>.c_str(), "Town"))
          << "a random town's sheet names the town class";
      EXPECT_TRUE(p.GetDlgItem(G::IdAlignment)->IsWindowVisible());
      // The box is visible for a random town in both formats and lists its nine choices, but can
      // be used only in format 2. In format 1 nothing is chosen, and the alignment must still read
      // -1 after OK.
      EXPECT_EQ(Enabled(p, G::IdAlignment), format == 2);
      EXPECT_EQ(ComboValues(p, G::IdAlignment).size(), 9u);
      if (format == 2)
        Choose(p, G::IdAlignment, 5);
    });
    EXPECT_EQ(TownOf(map).GetAlignment(), format == 2 ? 5 : -1);
  }
  TGameMap map = MapWithTown(2);
  RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    EXPECT_FALSE(p.GetDlgItem(G::IdAlignment)->IsWindowVisible());
  });
}

TEST_F(TownPropsSheetTest, GarrisonCustomArmyAndFormation) {
  using P = TTownPropsGarrisonPage;
  TGameMap map = MapWithTown(2, 0, 0, true);
  EXPECT_TRUE(RunTown(map, GarrisonTab, [&](CPropertyPage& p, TTownPropsSheet& sheet) {
    TArmyDlg& army = sheet.GarrisonPage().ArmyDialog();
    // The creature boxes are off until the custom army is turned on, which is why the custom box
    // is clicked below before a creature is chosen.
    EXPECT_FALSE(Enabled(army, TArmyDlg::IdCreature0));
    // Random towns offer the random creature choices.
    EXPECT_EQ(ComboValues(army, TArmyDlg::IdCreature0).back(), -15);
    EXPECT_EQ(Text(p, P::IdSpread), (EditorText::Entry<40, 1>.c_str()));
    EXPECT_EQ(Text(p, P::IdGrouped), (EditorText::Entry<40, 2>.c_str()));
    // Clicked while the army is still not custom: the formation is a setting of its own and does
    // not wait for the custom box.
    Click(p, P::IdGrouped);
    Click(p, P::IdCustom);
    // No count is typed. Choosing a creature for an empty slot gives it a count of 1, hence the
    // stack {-3, 1} expected below. Random creatures have negative numbers.
    Choose(army, TArmyDlg::IdCreature0, -3);
  }));
  EXPECT_TRUE(TownOf(map).HasFlag(TownCustomGarrison));
  EXPECT_TRUE(TownOf(map).HasFlag(TownFormation));
  EXPECT_EQ(TownOf(map).GetGarrison().GetStack(0), (TArmyStack{-3, 1}));
}

// Editing the visiting hero replaces the sheet's copy with the hero sheet's; the
// garrison page, opened before or after, must not hold on to the old copy's town.
TEST_F(TownPropsSheetTest, GarrisonSurvivesAnEditOfTheVisitingHero) {
  using G = TTownPropsGeneralPage;
  for (bool garrisonFirst : {false, true}) {
    TGameMap map = MapWithTown(2, 0, 1);
    TArmy garrison;
    garrison.SetStack(0, 5, 12);
    auto* town = dynamic_cast<TTown*>(map.GetMutableObject(false, townIndex));
    town->SetGarrison(garrison);
    town->SetFlag(TownCustomGarrison, true);
    auto hero = map.CreateObject(RandomHero(), 1);
    map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, townIndex);
    EXPECT_TRUE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet& sheet) {
      if (garrisonFirst) {
        // Showing the garrison page first makes it load from the sheet's copy of the town before
        // the hero is edited. The other pass opens it only afterwards, so both orders are covered.
        sheet.SetActivePage(GarrisonTab);
        sheet.SetActivePage(GeneralTab);
      }
      TModalScript::PushDialog([](CDialog& d) {
        // The cast relies on the visiting hero being a random one, which is the kind of hero that
        // opens this sheet.
        auto& heroSheet = static_cast<TRandomHeroPropsSheet&>(d);
        Choose(heroSheet.GeneralPage(), TRandomHeroPropsGeneralPage::IdPatrol, 4);
        heroSheet.PressButton(IDOK);
      });
      Click(p, G::IdEdit);
      sheet.SetActivePage(GarrisonTab);
      // The page must read the garrison from the copy now in use. Creature 5 here, and the count
      // of 12 checked after OK, show that nothing was lost when the copy was replaced.
      EXPECT_EQ(ComboValue(sheet.GarrisonPage().ArmyDialog(), TArmyDlg::IdCreature0), 5);
    }));
    ASSERT_NE(TownOf(map).GetHeldHero(), nullptr);
    EXPECT_EQ(TownOf(map).GetHeldHero()->GetPatrolRadius(), 4);
    EXPECT_EQ(TownOf(map).GetGarrison().GetStack(0), (TArmyStack{5, 12}));
  }
}

// Changes on every page, the visiting hero edited in between, then OK stores
// each as shown; the same work ended with Cancel leaves the map alone.
TEST_F(TownPropsSheetTest, EditsOnEveryPageAroundAVisitingHeroEdit) {
  using G = TTownPropsGeneralPage;
  // The two passes do the same work and differ only in the button at the end, so everything stored
  // after OK is also shown to be dropped by Cancel.
  for (int button : {IDOK, IDCANCEL}) {
    TGameMap map = MapWithTown(2, 0, 1);
    auto made = map.CreateObject(RandomHero(), 1);
    map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(made.release())), false, townIndex);
    const TGameMap before = map;
    const bool changed = RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet& sheet) {
      Click(p, G::IdCustomName);
      Type(p, G::IdName, "Renamed");
      sheet.SetActivePage(GarrisonTab);
      Click(sheet.GarrisonPage(), TTownPropsGarrisonPage::IdCustom);
      Choose(sheet.GarrisonPage().ArmyDialog(), TArmyDlg::IdCreature0, 7);
      sheet.SetActivePage(GeneralTab);
      // The owner changes before the hero is edited. The hero sheet then works on a hero that
      // already belongs to player 4, and both the new owner and the new patrol radius have to come
      // out in the stored hero.
      Choose(p, G::IdOwner, 4);
      TModalScript::PushDialog([](CDialog& d) {
        auto& heroSheet = static_cast<TRandomHeroPropsSheet&>(d);
        Choose(heroSheet.GeneralPage(), TRandomHeroPropsGeneralPage::IdPatrol, 3);
        heroSheet.PressButton(IDOK);
      });
      // The name, the garrison and the owner have all been changed but not yet stored when the
      // hero is edited. The two checks after it show that these pending edits survive the exchange
      // of the town's copy.
      Click(p, G::IdEdit);
      EXPECT_EQ(Text(p, G::IdName), "Renamed");
      sheet.SetActivePage(GarrisonTab);
      EXPECT_EQ(ComboValue(sheet.GarrisonPage().ArmyDialog(), TArmyDlg::IdCreature0), 7);
    }, button);
    if (button == IDCANCEL) {
      EXPECT_FALSE(changed);
      EXPECT_TRUE(&TownOf(map) == &TownOf(before));
      EXPECT_EQ(TownOf(map).GetOwner(), 1);
      continue;
    }
    EXPECT_TRUE(changed);
    const TTown& town = TownOf(map);
    EXPECT_EQ(town.GetName(), "Renamed");
    EXPECT_TRUE(town.HasFlag(TownCustomName));
    EXPECT_EQ(town.GetOwner(), 4);
    EXPECT_EQ(town.GetGarrison().GetStack(0), (TArmyStack{7, 1}));
    ASSERT_NE(town.GetHeldHero(), nullptr);
    EXPECT_EQ(town.GetHeldHero()->GetOwner(), 4);
    EXPECT_EQ(town.GetHeldHero()->GetPatrolRadius(), 3);
  }
}

// One chain of three buildings is followed through three openings: build from the bottom, forbid
// in the middle, then allow again. Each opening starts from the states stored by the one before.
TEST_F(TownPropsSheetTest, BuildingTreeBuildsPrerequisitesAndForbidsDependents) {
  using B = TTownPropsBuildingsPage;
  const std::array<int, 3> chain = Chain();
  const int top = chain[0], middle = chain[1], leaf = chain[2];
  TGameMap map = MapWithTown(2);
  EXPECT_TRUE(RunTown(map, BuildingsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    EXPECT_FALSE(Enabled(p, B::IdTree));
    EXPECT_EQ(Text(p, B::IdAllowed), (EditorText::Entry<41, 2>.c_str()));
    EXPECT_EQ(Text(p, B::IdBuilt), (EditorText::Entry<41, 3>.c_str()));
    Click(p, B::IdCustom);
    CTreeCtrl& tree = Tree(p, B::IdTree);
    tree.SelectItem(ItemOf(tree, leaf));
    // One click on the lowest building builds the two above it as well. Bold is how the tree marks
    // a built item.
    Click(p, B::IdBuilt);
    EXPECT_TRUE(tree.IsItemBold(ItemOf(tree, top)));
    EXPECT_TRUE(tree.IsItemBold(ItemOf(tree, middle)));
    // Forbidding the middle one unbuilds the leaf and blocks it.
    tree.SelectItem(ItemOf(tree, middle));
    // The middle building is built at this point. Forbidding it clears its own built mark and also
    // that of the leaf below, while the top one, which doesn't depend on it, stays built.
    Click(p, B::IdAllowed);
    EXPECT_FALSE(Checked(p, B::IdBuilt));
    EXPECT_FALSE(Enabled(p, B::IdBuilt));
    tree.SelectItem(ItemOf(tree, leaf));
    EXPECT_FALSE(Checked(p, B::IdBuilt));
    EXPECT_FALSE(Enabled(p, B::IdBuilt)) << "blocked below a forbidden building";
    Click(p, B::IdAllowed);  // forbid the leaf itself, then allow it again
    // After two clicks the leaf's own mark is as before. Built must still be off, since it depends
    // on the whole way up and not just on the leaf.
    Click(p, B::IdAllowed);
    EXPECT_FALSE(Enabled(p, B::IdBuilt)) << "still below the forbidden middle";
  }));
  const TTown& town = TownOf(map);
  EXPECT_TRUE(town.HasFlag(TownCustomBuildings));
  EXPECT_EQ(town.GetBuildingStates()[top], BuildingBuilt);
  EXPECT_EQ(town.GetBuildingStates()[middle], BuildingDisabled);
  // Zero and not BuildingDisabled: the leaf is blocked only through the middle one. The block is
  // worked out from the tree and not stored, so allowing the middle one frees the leaf without
  // touching it.
  EXPECT_EQ(town.GetBuildingStates()[leaf], 0);

  // Allowing the middle one again frees it and the leaf below it to be built.
  EXPECT_TRUE(RunTown(map, BuildingsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    CTreeCtrl& tree = Tree(p, B::IdTree);
    tree.SelectItem(ItemOf(tree, middle));
    EXPECT_FALSE(Enabled(p, B::IdBuilt));
    Click(p, B::IdAllowed);
    EXPECT_TRUE(Enabled(p, B::IdBuilt));
    tree.SelectItem(ItemOf(tree, leaf));
    EXPECT_TRUE(Enabled(p, B::IdBuilt)) << "nothing above it is forbidden now";
    Click(p, B::IdBuilt);
  }));
  for (int b : {top, middle, leaf})
    EXPECT_EQ(TownOf(map).GetBuildingStates()[b], BuildingBuilt) << b;

  // Build all clears every forbidden bit and builds everything; clear all keeps none built.
  EXPECT_TRUE(RunTown(map, BuildingsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    Click(p, B::IdBuildAll);
    EXPECT_TRUE(Tree(p, B::IdTree).IsItemBold(ItemOf(Tree(p, B::IdTree), leaf)));
  }));
  // Buildings that the town type lacks must stay at 0 even after everything was built.
  for (int b = 0; b < TownBuildingCount; ++b)
    EXPECT_EQ(TownOf(map).GetBuildingStates()[b], TownTypeTraitsTable()[0].buildings[b].present ? BuildingBuilt : 0) << b;
}

TEST_F(TownPropsSheetTest, TurningCustomOffKeepsTheFortAndUnbuildsWhatNeedsIt) {
  using B = TTownPropsBuildingsPage;
  const auto& buildings = TownTypeTraitsTable()[0].buildings;
  int needsFort = -1;
  // Finds a building directly below the fort; the loop doesn't stop, so the last one in index
  // order is taken.
  for (int b = 0; b < TownBuildingCount; ++b)
    if (buildings[b].present && buildings[b].parent == B::Fort)
      needsFort = b;
  ASSERT_GE(needsFort, 0);
  TGameMap map = MapWithTown(2);
  // All states are set to 0, so the fort starts unbuilt and gets built only as a requirement of
  // needsFort.
  dynamic_cast<TTown*>(map.GetMutableLevel(0).GetMutableObject(townIndex))->SetBuildingStates({});
  EXPECT_TRUE(RunTown(map, BuildingsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    EXPECT_FALSE(Checked(p, B::IdFort));
    Click(p, B::IdCustom);
    CTreeCtrl& tree = Tree(p, B::IdTree);
    tree.SelectItem(ItemOf(tree, needsFort));
    Click(p, B::IdBuilt);
    // With custom buildings off the town keeps only the question of whether it has a fort. The
    // fort that was built as a requirement therefore stays, shown by its own box, and the building
    // that needed it goes.
    Click(p, B::IdCustom);
    EXPECT_TRUE(Checked(p, B::IdFort));
    EXPECT_TRUE(Enabled(p, B::IdFort));
  }));
  EXPECT_FALSE(TownOf(map).HasFlag(TownCustomBuildings));
  EXPECT_EQ(TownOf(map).GetBuildingStates()[B::Fort], BuildingBuilt);
  EXPECT_EQ(TownOf(map).GetBuildingStates()[needsFort], 0);
  // Unchanged fort with custom off: nothing to write.
  EXPECT_FALSE(RunTown(map, BuildingsTab, [](CPropertyPage&, TTownPropsSheet&) {}));
}

// A town turned back to standard buildings keeps only its fort, as its record
// does: its picture, the map checks, a paste and the saved map agree.
TEST_F(TownPropsSheetTest, StandardBuildingsKeepOnlyTheFortAsTheRecordDoes) {
  using B = TTownPropsBuildingsPage;
  for (int type : {0, RandomTownType}) {
    TGameMap map = MapWithTown(2, type, 0, type == RandomTownType);
    auto* town = dynamic_cast<TTown*>(map.GetMutableLevel(0).GetMutableObject(townIndex));
    ASSERT_NE(town, nullptr);
    TTownBuildingStates custom{};
    // Four buildings besides the fort are built and one is forbidden, so that there is something
    // to lose when the custom box is turned off.
    for (int b : {0, 1, 2, 3, 16})
      custom[b] = BuildingBuilt;
    custom[17] = BuildingDisabled;
    town->SetFlag(TownCustomBuildings, true);
    town->SetBuildingStates(custom);
    EXPECT_TRUE(RunTown(map, BuildingsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
      Click(p, B::IdCustom);
      EXPECT_TRUE(Checked(p, B::IdFort));
    }));
    const TTown& edited = TownOf(map);
    // A record without custom buildings holds just a fort byte. Anything else left in memory would
    // vanish on saving, so the edited town is compared with what its own record gives back.
    const auto reread = objtest::ReadRecord(edited.GetObjectType(), objtest::WriteRecord(edited, 2), 28);
    EXPECT_FALSE(edited.HasFlag(TownCustomBuildings));
    EXPECT_EQ(edited.GetBuildingStates(), dynamic_cast<const TTown&>(*reread).GetBuildingStates()) << type;
    EXPECT_EQ(edited.GetBuildingStates()[2], 0) << "no capitol in the town's picture";
  }
}

// Seeded sessions in the tree of every town type, the random town's too: what OK
// stores reads back the same from the town's record, keeps the tree's rules (a
// built building stands on built prerequisites and is not forbidden through
// them, a building the type lacks has no state), and an untouched OK keeps it.
TEST_F(TownPropsSheetTest, TreeSessionsOfEveryTownTypeReadBackTheSame) {
  using B = TTownPropsBuildingsPage;
  // A fixed seed makes a failure repeatable. The sequence runs on through all types and sessions,
  // so another number of steps changes every session after it.
  std::uint32_t seed = 5;
  auto next = [&seed](int n) { return NextRand(seed) % n; };
  // The upper bound is included: the traits table has an entry for the random town after the fixed
  // types. Such a town is made with type 0 and the random flag.
  for (int type = 0; type <= RandomTownType; ++type) {
    const auto& buildings = TownTypeTraitsTable()[type].buildings;
    for (int session = 0; session < 6; ++session) {
      SCOPED_TRACE(testing::Message() << "town type " << type << " session " << session);
      TGameMap map = MapWithTown(2, type == RandomTownType ? 0 : type, 0, type == RandomTownType);
      RunTown(map, BuildingsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
        Click(p, B::IdCustom);
        CTreeCtrl& tree = Tree(p, B::IdTree);
        ASSERT_NE(tree.GetRootItem(), nullptr);
        for (int step = 0; step < 30; ++step) {
          // The number drawn may be a building that this town type lacks; ItemOf then gives null
          // and the step is skipped.
          HTREEITEM item = ItemOf(tree, next(TownBuildingCount));
          if (!item)
            continue;
          tree.SelectItem(item);
          const int action = next(9);
          // Of nine draws, 0 to 4 toggle Built if that is enabled, and otherwise fall through to
          // the next branch, which also takes 5 to 7 and toggles Allowed. A draw of 8 builds all
          // one time in three and clears all the other two.
          if (action < 5 && Enabled(p, B::IdBuilt))
            Click(p, B::IdBuilt);
          else if (action < 8)
            Click(p, B::IdAllowed);
          else
            Click(p, next(3) == 0 ? B::IdBuildAll : B::IdClearAll);
        }
        // The sixth session turns the custom box off before OK, so the short record with only the
        // fort is covered too.
        if (session == 5)
          Click(p, B::IdCustom);
      });
      const TTown& town = TownOf(map);
      const auto reread = objtest::ReadRecord(town.GetObjectType(), objtest::WriteRecord(town, 2), 28);
      const TTown& back = dynamic_cast<const TTown&>(*reread);
      EXPECT_EQ(town.GetBuildingStates(), back.GetBuildingStates());
      for (int b = 0; b < TownBuildingCount; ++b) {
        const std::uint8_t state = town.GetBuildingStates()[b];
        EXPECT_EQ(town.IsBuildingDisabled(b), back.IsBuildingDisabled(b)) << b;
        if (!buildings[b].present) {
          EXPECT_EQ(state, 0) << b;
        } else if (state & BuildingBuilt) {
          EXPECT_FALSE(town.IsBuildingDisabled(b)) << b;
          // The rule about parents is checked only for custom buildings. In a standard town only
          // the fort is kept, whatever stands above it in the tree.
          if (buildings[b].parent >= 0 && town.HasFlag(TownCustomBuildings)) {
            EXPECT_TRUE(town.GetBuildingStates()[buildings[b].parent] & BuildingBuilt) << b;
          }
        }
      }
      EXPECT_FALSE(RunTown(map, BuildingsTab, [](CPropertyPage&, TTownPropsSheet&) {}));
    }
  }
}

TEST_F(TownPropsSheetTest, SpellsRespectTheGuildCapacityAndTheTownsChances) {
  using S = TTownPropsSpellsPage;
  // Spells 0 to 9 share level 4, so the list of that level has ten rows and row i is spell i.
  // Spell 5 gets no chance in any town. The three-digit names sort in the same order as the
  // indexes.
  for (int s = 0; s < SpellCount; ++s) {
    SpellTraits[s].name = "Spell" + std::to_string(100 + s);
    SpellTraits[s].schools = 1;
    SpellTraits[s].level = s < 10 ? 4 : 1;  // level 4 (capacity 2): spells 0-9
    SpellTraits[s].townValues.fill(s == 5 ? 0 : 10);
  }
  const TTownTypeTraits& traits = TownTypeTraitsTable()[0];
  // Guild levels count from 0 here, so 3 is the guild's level 4, the one chosen below.
  ASSERT_TRUE(traits.HasMageGuildLevel(3));
  int guildLevels = 0;
  for (int l = 0; l < 5; ++l)
    guildLevels += traits.HasMageGuildLevel(l) ? 1 : 0;
  for (int format : {0, 2}) {
    TGameMap map = MapWithTown(format);
    RunTown(map, SpellsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
      EXPECT_EQ(ComboValues(p, S::IdLevel).size(), static_cast<std::size_t>(guildLevels));
      EXPECT_EQ(Text(p, S::IdRequiredLabel), (EditorText::Entry<42, 1>.c_str()));
      EXPECT_EQ(Text(p, S::IdAllowedLabel), (EditorText::Entry<42, 2>.c_str()));
      Choose(p, S::IdLevel, 3);
      CCheckListBox& required = *p.GetDlgItemAs<CCheckListBox>(S::IdRequired);
      CCheckListBox& allowed = *p.GetDlgItemAs<CCheckListBox>(S::IdAllowed);
      ASSERT_EQ(required.GetCount(), 10);
      EXPECT_FALSE(IsCheckListItemEnabled(allowed, 5)) << "no chance in this town";
      EXPECT_EQ(allowed.GetCheck(5), BST_UNCHECKED);
      // The oldest format has no required spells, so the list is off. The return leaves only the
      // callback, and the loop goes on with format 2.
      if (format == 0) {
        EXPECT_FALSE(IsCheckListItemEnabled(required, 0));
        return;
      }
      // Level 4 has two places. With spells 2 and 4 required it is full, so all other rows go off,
      // while these two stay on so that they can be unchecked.
      required.List()->item(2)->setCheckState(Qt::Checked);
      required.List()->item(4)->setCheckState(Qt::Checked);
      for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(IsCheckListItemEnabled(required, i), i == 2 || i == 4) << i;
      }
      // Giving up spell 2 frees one place and the other rows come back. Spell 7 takes it, so 4 and
      // 7 are stored.
      required.List()->item(2)->setCheckState(Qt::Unchecked);
      EXPECT_TRUE(IsCheckListItemEnabled(required, 7));
      required.List()->item(7)->setCheckState(Qt::Checked);
      allowed.List()->item(3)->setCheckState(Qt::Unchecked);
    });
    if (format == 2) {
      EXPECT_EQ(TownOf(map).GetRequiredSpells(), TTownSpells().set(4).set(7));
      // Spell 5 was shown unchecked as well, but because it has no chance and not because it was
      // forbidden, so only spell 3 may be stored.
      EXPECT_EQ(TownOf(map).GetForbiddenSpells(), TTownSpells().set(3));
    }
  }
}

// Seeded sessions on the spells page of every town type in both formats that
// hold required spells: the record keeps what the page stored (the reader's
// filter drops nothing the page offers) and the guild's capacity holds.
TEST_F(TownPropsSheetTest, SpellSessionsOfEveryTownTypeReadBackTheSame) {
  using S = TTownPropsSpellsPage;
  // The values are spread so that the page and the reader have something to filter. Spells 3, 14,
  // 25 and so on have no school, the levels run from 1 to 5 in turn, and for town type 0 every
  // fourth spell has no chance, shifted by one for each further type.
  for (int s = 0; s < SpellCount; ++s) {
    SpellTraits[s].name = "Spell" + std::to_string(100 + s);
    SpellTraits[s].schools = s % 11 == 3 ? 0 : 1;
    SpellTraits[s].flags = s == 57 ? 0x2000 : 0;
    SpellTraits[s].level = 1 + s % 5;
    for (int t = 0; t < 9; ++t)
      SpellTraits[s].townValues[t] = (s + t) % 4 == 0 ? 0 : 5;
  }
  std::uint32_t seed = 9;
  auto next = [&seed](int n) { return NextRand(seed) % n; };
  for (int format : {1, 2}) {
    for (int type = 0; type <= RandomTownType; ++type) {
      SCOPED_TRACE(testing::Message() << "format " << format << " town type " << type);
      TGameMap map = MapWithTown(format, type == RandomTownType ? 0 : type, 0, type == RandomTownType);
      RunTown(map, SpellsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
        const std::vector<int> levels = ComboValues(p, S::IdLevel);
        ASSERT_FALSE(levels.empty());
        for (int step = 0; step < 30; ++step) {
          Choose(p, S::IdLevel, levels[static_cast<std::size_t>(next(static_cast<int>(levels.size())))]);
          CCheckListBox& list = *p.GetDlgItemAs<CCheckListBox>(next(2) ? S::IdRequired : S::IdAllowed);
          const int item = next(list.GetCount());
          // A row that is off can't be clicked by a user, so it is left alone; setting its state
          // from code would store something that the page never offers.
          if (IsCheckListItemEnabled(list, item))
            list.List()->item(item)->setCheckState(list.GetCheck(item) ? Qt::Unchecked : Qt::Checked);
        }
      });
      const TTown& town = TownOf(map);
      // Makes sure that the session left something in both sets, without which the comparisons
      // below would pass on empty ones. Another seed or fewer steps may break this without any
      // fault in the page.
      EXPECT_TRUE(town.GetRequiredSpells().any());
      EXPECT_TRUE(town.GetForbiddenSpells().any());
      const auto reread =
          objtest::ReadRecord(town.GetObjectType(), objtest::WriteRecord(town, format), GetFormatCode(format));
      const TTown& back = dynamic_cast<const TTown&>(*reread);
      EXPECT_EQ(town.GetRequiredSpells(), back.GetRequiredSpells());
      EXPECT_EQ(town.GetForbiddenSpells(), back.GetForbiddenSpells());
      // Counts the required spells of each level. Level 1 has 5 places, level 2 has 4, and so on
      // down to 1 at level 5, which is 5 - l for an index l from 0.
      std::array<int, 5> perLevel{};
      for (int s = 0; s < HeroSpellCount; ++s)
        perLevel[static_cast<std::size_t>(SpellTraits[s].level - 1)] += town.GetRequiredSpells()[s] ? 1 : 0;
      for (int l = 0; l < 5; ++l)
        EXPECT_LE(perLevel[static_cast<std::size_t>(l)], 5 - l) << "guild level " << l + 1;
      // Looking at each level refills the lists, and that must not count as an edit.
      EXPECT_FALSE(RunTown(map, SpellsTab, [](CPropertyPage& p, TTownPropsSheet&) {
        for (int level : ComboValues(p, S::IdLevel))
          Choose(p, S::IdLevel, level);
      }));
    }
  }
}

// Spell 0 gets the lowest int as its level. Code that turns a level into an index by subtracting 1
// would overflow on it, so the page has to test the range first. The spell must neither use up a
// place in the guild nor be dropped on OK.
TEST_F(TownPropsSheetTest, ARequiredSpellOfALevelBelowEveryGuildIsKeptButNotCounted) {
  using S = TTownPropsSpellsPage;
  for (int s = 0; s < SpellCount; ++s) {
    SpellTraits[s].name = "Spell" + std::to_string(100 + s);
    SpellTraits[s].schools = 1;
    SpellTraits[s].level = 1;
    SpellTraits[s].townValues.fill(10);
  }
  // The level is a cell of the spell table and may be any int.
  SpellTraits[0].level = INT_MIN;
  TGameMap map = MapWithTown(2);
  const_cast<TTown&>(TownOf(map)).SetRequiredSpells(TTownSpells().set(0));
  EXPECT_FALSE(RunTown(map, SpellsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    // Index 0 is the guild's level 1, where all the other spells are. With no place taken, its
    // first row must be free to check.
    Choose(p, S::IdLevel, 0);
    CCheckListBox& required = *p.GetDlgItemAs<CCheckListBox>(S::IdRequired);
    ASSERT_GT(required.GetCount(), 0);
    EXPECT_TRUE(IsCheckListItemEnabled(required, 0)) << "the guild's places are all free";
  }));
  EXPECT_EQ(TownOf(map).GetRequiredSpells(), TTownSpells().set(0));
}

TEST_F(TownPropsSheetTest, TimedEventsKeepDayOrderAndMoveWithinADay) {
  using E = TTownPropsTimedEventsPage;
  TGameMap map = MapWithTown(2);
  std::vector<TTownEvent> events(3);
  events[0].name = "late";
  events[0].firstDay = 9;
  events[1].name = "a";
  events[1].firstDay = 2;
  events[2].name = "b";
  events[2].firstDay = 2;
  {
    // The reference is kept inside this block, because running the sheet may replace the town
    // object it points to.
    TTown& town = *dynamic_cast<TTown*>(map.GetMutableLevel(0).GetMutableObject(townIndex));
    town.SetEvents(events);
  }
  EXPECT_TRUE(RunTown(map, EventsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    CListBox& list = *p.GetDlgItemAs<CListBox>(E::IdList);
    ASSERT_EQ(list.GetCount(), 3);
    // Rows are in order of day, while each row's data is the event's index in the town: first 1
    // and 2, which share day 2, and last 0 with day 9.
    EXPECT_EQ(list.GetItemData(0), 1u);
    EXPECT_EQ(list.GetItemData(2), 0u);
    EXPECT_FALSE(Enabled(p, E::IdEdit));
    list.SetCurSel(1);
    p.OnChildNotify(E::IdList, TNotifyInfo{LBN_SELCHANGE});
    // Row 1 is "b". The row above fires on the same day, so the two may change places; the row
    // below is on day 9, and moving past it would break the order of days.
    EXPECT_TRUE(Enabled(p, E::IdUp));
    EXPECT_FALSE(Enabled(p, E::IdDown)) << "the next event fires on another day";
    Click(p, E::IdUp);
    EXPECT_EQ(list.GetCurSel(), 0);
    // A new event has the defaults; it needs a name before OK takes it.
    TModalScript::PushDialog([](CDialog& d) {
      auto& sheet = static_cast<TEditTownEventSheet&>(d);
      Type(sheet.GeneralPage(), TEditTimedEventGeneralPage::IdName, "new");
      d.PressButton(IDOK);
    });
    Click(p, E::IdAdd);
    EXPECT_EQ(list.GetCount(), 4);
    // The new event is selected in the list and carries index 3, the next after the three given,
    // wherever its day puts the row.
    EXPECT_EQ(list.GetItemData(list.GetCurSel()), 3u);
  }));
  const std::vector<TTownEvent>& stored = TownOf(map).GetEvents();
  ASSERT_EQ(stored.size(), 4u);
  // Moving the row up swapped the two events in their own places 1 and 2. "late" is still at 0 and
  // the new event is added at the end: the town's list is not sorted by day, only the rows are.
  EXPECT_EQ(stored[1].name, "b");
  EXPECT_EQ(stored[2].name, "a");
  TTownEvent added;
  added.name = "new";
  EXPECT_EQ(stored[3], added);
}

// Long sessions on the town's events, each step checked: the town keeps the events
// in the order meant.
TEST_F(TownPropsSheetTest, TimedEventsLongSessionsKeepRowsChoiceAndStoredOrderInStep) {
  using E = TTownPropsTimedEventsPage;
  const TEventListIds ids{E::IdList, E::IdAdd, E::IdEdit, E::IdDelete, E::IdDeleteAll, E::IdUp, E::IdDown};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    TGameMap map = MapWithTown(2);
    std::vector<TTownEvent> before(3);
    for (std::size_t i = 0; i < before.size(); ++i) {
      before[i].name = std::string(1, static_cast<char>('a' + i));
      // The days are 1, 0 and 1. "b" is listed first although it is stored second, and "a" and "c"
      // share a day, so they can be moved past each other from the start.
      before[i].firstDay = i == 1 ? 0 : 1;
    }
    dynamic_cast<TTown*>(map.GetMutableLevel(0).GetMutableObject(townIndex))->SetEvents(before);
    std::vector<TTownEvent> meant;
    RunTown(map, EventsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
      // The session acts on the page and returns the events as they should end up. It can't know
      // the town's own event sheet, so the callback tells it where to find the general page of the
      // dialog that opens.
      meant = RunEventListSession(
        p, ids, E::MaxEvents,
        [](CDialog& d) -> TEditTimedEventGeneralPage& { return static_cast<TEditTownEventSheet&>(d).GeneralPage(); },
        before, seed, 40);
    });
    const std::vector<TTownEvent>& stored = TownOf(map).GetEvents();
    // With both ends given, std::equal also fails when the lengths differ.
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), meant.begin(), meant.end(), TownEventsEqual));
  }
}

TEST_F(TownPropsSheetTest, TimedEventsDeletingTheLastLeavesOnlyAdd) {
  using E = TTownPropsTimedEventsPage;
  TGameMap map = MapWithTown(2);
  {
    TTown& town = *dynamic_cast<TTown*>(map.GetMutableLevel(0).GetMutableObject(townIndex));
    town.SetEvents(std::vector<TTownEvent>(2));
  }
  EXPECT_TRUE(RunTown(map, EventsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    Click(p, E::IdDeleteAll);
    EXPECT_TRUE(Enabled(p, E::IdAdd));
    // Once the list is empty there is nothing to edit, delete or move, so only Add is left.
    for (int id : {E::IdEdit, E::IdDelete, E::IdDeleteAll, E::IdUp, E::IdDown})
      EXPECT_FALSE(Enabled(p, id)) << id;
  }));
  EXPECT_TRUE(TownOf(map).GetEvents().empty());
}

// The town event sheet ----------------------------------------------------------------------

TEST_F(TownPropsSheetTest, TownEventGrantsPrerequisitesAndRevokesDependents) {
  using B = TEditTownEventBuildingsPage;
  const std::array<int, 3> chain = Chain();
  const int top = chain[0], middle = chain[1], leaf = chain[2];
  const std::bitset<8> present(0xff);
  TTownEvent event;
  event.name = "named";
  // A bit without an item in the tree. The page can't show it, so it has to carry it over when it
  // stores the rest.
  event.buildings.set(40);  // not a building of the type's tree: kept
  TEditTownEventSheet sheet(nullptr, &present, 0, 2, event);
  const int buildingsTab = sheet.GetPageCount() - 2;
  RunPage(sheet, buildingsTab, [&](CPropertyPage& p) {
    CTreeCtrl& tree = Tree(p, B::IdTree);
    tree.SelectItem(ItemOf(tree, leaf));
    // Granting works like building in the town's tree: one click on the leaf grants the two above
    // it.
    Click(p, B::IdGranted);
    EXPECT_TRUE(tree.IsItemBold(ItemOf(tree, top)));
    tree.SelectItem(ItemOf(tree, top));
    EXPECT_TRUE(Checked(p, B::IdGranted));
    tree.SelectItem(ItemOf(tree, middle));
    // The middle one is granted by now, so this click takes it back, and the leaf that requires it
    // goes too. The top one doesn't depend on either and stays granted.
    Click(p, B::IdGranted);
    EXPECT_FALSE(tree.IsItemBold(ItemOf(tree, leaf)));
  });
  TTownBuildingSet expected;
  expected.set(top).set(40);
  EXPECT_EQ(sheet.GetEvent().buildings, expected);
}

TEST_F(TownPropsSheetTest, TownEventCreatureCounts) {
  using C = TEditTownEventCreaturesPage;
  const std::bitset<8> present(0xff);
  TTownEvent event;
  event.name = "named";
  event.creatures[6] = 3;
  // A random town has no creatures of its own, so the labels are made of general names, which the
  // check for "Generic0" relies on.
  TEditTownEventSheet sheet(nullptr, &present, RandomTownType, 2, event);
  RunPage(sheet, sheet.GetPageCount() - 1, [&](CPropertyPage& p) {
    EXPECT_EQ(Text(p, C::IdCount0 + 6), "3");
    EXPECT_EQ(Text(p, C::IdLabelHeading), (EditorText::Entry<14, 0>.c_str()));
    EXPECT_EQ(Text(p, C::IdCountHeading), (EditorText::Entry<14, 1>.c_str()));
    EXPECT_NE(Text(p, C::IdLabel0).find("Generic0"), std::string::npos) << Text(p, C::IdLabel0);
    Type(p, C::IdCount0, "12");
    // An emptied field means a count of 0. It must not leave the old 3 in place.
    Type(p, C::IdCount0 + 6, "");
  });
  EXPECT_EQ(sheet.GetEvent().creatures[0], 12);
  EXPECT_EQ(sheet.GetEvent().creatures[6], 0);

  // After Cancel the sheet has to give back the event it was opened with, although a count was
  // typed.
  TEditTownEventSheet cancelled(nullptr, &present, 0, 2, event);
  RunPage(cancelled, cancelled.GetPageCount() - 1, [&](CPropertyPage& p) { Type(p, C::IdCount0, "12"); }, IDCANCEL);
  EXPECT_EQ(cancelled.GetEvent(), event);
}

TEST_F(TownPropsSheetTest, TownEventTimedPartComesFromTheTimedEventPages) {
  using T = TEditTimedEventGeneralPage;
  const std::bitset<8> present(0b1);
  TTownEvent event;
  event.name = "old";
  // Only player 0 is present, so the sheet has no say over player 3. Clearing the bit makes it
  // differ from a default event, so a sheet that filled in defaults would be caught.
  event.SetPlayer(3, false);  // absent: kept
  TEditTownEventSheet sheet(nullptr, &present, 0, 2, event);
  RunPage(sheet, 0, [&](CPropertyPage& p) {
    EXPECT_EQ(sheet.GetWindowText(), EditorText::Shared<7>.c_str()) << "the timed-event sheet's caption";
    // A single space is no name for an event either, and OK goes off as it does on the town's
    // page.
    Type(p, T::IdName, " ");
    EXPECT_FALSE(sheet.IsOKEnabled());
    Type(p, T::IdName, "new");
    EXPECT_TRUE(sheet.IsOKEnabled());
  });
  EXPECT_EQ(sheet.GetEvent().name, "new");
  EXPECT_FALSE(sheet.GetEvent().IsPlayerSet(3));
  EXPECT_EQ(sheet.GetEvent().buildings, event.buildings);
}

// Towns as another tool writes them: names at the limit with a line break, owners
// past the players, counts past 9999 and negative, random creatures in a fixed
// town, an alignment on a town of a type, a visiting hero. Every page visited with
// an untouched OK or Cancel, each box turned away and back, and each of the two
// pages alone leave the town's record and its hero's as they were, and the pages
// show the stored values.
TEST_F(TownPropsSheetTest, FileValuesSurviveEveryPageUntouched) {
  using G = TTownPropsGeneralPage;
  using P = TTownPropsGarrisonPage;
  // A garrison lists its stacks from slot 0, with type -1 for an empty slot, and slots past its
  // end are filled with empty stacks. An empty list means that the garrison is not custom.
  struct Case {
    const char* what;
    int townType;
    bool random;
    int owner;
    const char* name;  // custom when not null
    std::vector<TArmyStack> garrison;
    bool formation;
    int alignment;  // format 2 only
    bool hero;
  };
  const std::vector<Case> cases = {
      {"name of 14 with a line break", 1, false, 1, "Line one\nLine2", {}, false, -1, false},
      {"owner 8, counts past 9999", 4, false, 8, nullptr, {{5, 20000}, {-1, 0}, {7, 32767}}, true, -1, false},
      {"owner 100, random creature", 5, false, 100, nullptr, {{5, -5}, {-3, 4}}, false, -1, false},
      {"owner -5, lowest count", 6, false, -5, "Twelve chars", {{116, 4}, {3, -32768}}, false, -1, false},
      {"alignment on a typed town", 7, false, 0, nullptr, {}, false, 5, false},
      {"random town", 0, true, 2, "Rnd", {{-15, 9}, {-1, 0}, {-3, 20000}}, true, 7, false},
      {"visiting random hero", 0, true, 1, nullptr, {}, false, -1, true},
  };
  for (int format : {0, 1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "format " << format << ": " << c.what);
      TGameMap opened = MapWithTown(format, c.townType, 0, c.random);
      if (c.hero) {
        auto made = opened.CreateObject(RandomHero(), 0);
        opened.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(made.release())), false, townIndex);
      }
      opened.SetTownOwner(c.owner, false, townIndex);
      auto* town = dynamic_cast<TTown*>(opened.GetMutableObject(false, townIndex));
      ASSERT_NE(town, nullptr);
      town->SetFlag(TownCustomName, c.name != nullptr);
      town->SetName(c.name ? c.name : "");
      if (!c.garrison.empty()) {
        // Read as the file holds it: the reader keeps any 16-bit count.
        std::string bytes;
        // Writes the army as the file stores it: the creature takes one byte in format 0 and two
        // in later ones, the count always two. Going through the reader gives the town the same
        // values that opening such a file would.
        for (std::size_t i = 0; i < ArmySlotCount; ++i) {
          const TArmyStack s = i < c.garrison.size() ? c.garrison[i] : TArmyStack{};
          bytes += (format == 0 ? objtest::U8(s.type) : objtest::I16(s.type)) + objtest::I16(s.count);
        }
        std::stringbuf buffer(bytes);
        TRawIStream in(&buffer);
        TArmy army;
        army.Read(in, GetFormatCode(format));
        town->SetGarrison(army);
        town->SetFlag(TownCustomGarrison, true);
      }
      town->SetFlag(TownFormation, c.formation);
      if (format == 2)
        town->SetAlignment(c.alignment);
      // Refers to the town in `opened`, which stays unchanged from here on. The sheets work on
      // copies of that map, so the reference keeps showing the file's values.
      const TTown& stored = TownOf(opened);
      // The hero's record is added to the town's, so a change to the visitor is noticed as well as
      // one to the town.
      auto recordOf = [&](const TGameMap& m) {
        std::string record = objtest::WriteRecord(TownOf(m), format);
        if (const THero* hero = TownOf(m).GetHeldHero())
          record += objtest::WriteRecord(*hero, format);
        return record;
      };
      const std::string baseline = recordOf(opened);
      auto showsStored = [&](CPropertyPage& p, TTownPropsSheet& sheet) {
        const int owner = stored.GetOwner();
        // For an owner the combo can list, such as 1 or 2, the choice must match. For 8, 100 or -5
        // the choice is compared with itself, so nothing is asked of it there; those owners are
        // covered by comparing records.
        EXPECT_EQ(ComboValue(p, G::IdOwner), owner >= -1 && owner < PlayerCount ? owner : ComboValue(p, G::IdOwner));
        if (c.name) {
          EXPECT_EQ(Text(p, G::IdName), c.name);
        }
        if (c.random && format == 2) {
          EXPECT_EQ(ComboValue(p, G::IdAlignment), stored.GetAlignment());
        }
        sheet.SetActivePage(GarrisonTab);
        EXPECT_EQ(Checked(sheet.GarrisonPage(), P::IdGrouped), c.formation);
        TArmyDlg& army = sheet.GarrisonPage().ArmyDialog();
        for (int i = 0; i < ArmySlotCount && i < static_cast<int>(c.garrison.size()); ++i)
          if (c.garrison[i].type != -1) {
            EXPECT_EQ(Text(army, TArmyDlg::IdCount0 + i), std::to_string(c.garrison[i].count)) << i;
          }
        // Goes back to the first page, because the caller goes on with the general page it was
        // given.
        sheet.SetActivePage(GeneralTab);
      };
      for (int button : {IDOK, IDCANCEL}) {
        TGameMap map = opened;
        EXPECT_FALSE(RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet& sheet) {
          showsStored(p, sheet);
          for (int page = 1; page < 5; ++page)
            sheet.SetActivePage(page);
        }, button)) << button;
        EXPECT_EQ(recordOf(map), baseline) << button;
      }
      TGameMap map = opened;
      // Each setting is changed and set back before OK. The returned flag is not checked: only the
      // record has to be the same, whether or not the sheet wrote the town again.
      RunTown(map, GeneralTab, [&](CPropertyPage& p, TTownPropsSheet& sheet) {
        Click(p, G::IdCustomName);
        Click(p, G::IdCustomName);
        if (stored.GetHeldHero()) {
          // The hero's sheet is confirmed without an edit. Even so the town's copy may be
          // exchanged, and the hero's record must come out unchanged.
          TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
          Click(p, G::IdEdit);
        }
        if (c.random && format == 2) {
          Choose(p, G::IdAlignment, 3);
          Choose(p, G::IdAlignment, stored.GetAlignment());
        }
        sheet.SetActivePage(GarrisonTab);
        CPropertyPage& g = sheet.GarrisonPage();
        Click(g, P::IdCustom);
        Click(g, P::IdCustom);
        // First the formation that is not set, then the one that was: for a grouped town Spread
        // and then Grouped.
        Click(g, c.formation ? P::IdSpread : P::IdGrouped);
        Click(g, c.formation ? P::IdGrouped : P::IdSpread);
        showsStored(p, sheet);
      });
      EXPECT_EQ(recordOf(map), baseline) << "turned away and back";
      // One page is opened and no other, so OK must not store anything in the name of a page that
      // was never shown.
      for (Page page : {GeneralTab, GarrisonTab}) {
        map = opened;
        EXPECT_FALSE(RunTown(map, page, [](CPropertyPage&, TTownPropsSheet&) {})) << page;
        EXPECT_EQ(recordOf(map), baseline) << page;
      }
    }
  }
}

// Town events as another tool writes them: a long name and a message at the oldest
// format's limit, both with line breaks, resources past the fields and negative, no
// player or only absent ones, a repeat no choice names, buildings the type lacks and
// every bit of the set, creature counts past the fields and negative, and more events
// than the page adds. Each event's sheet with every page shown and an untouched OK or
// Cancel, then the town sheet's OK or Cancel, leave the town's record as it was.
TEST_F(TownPropsSheetTest, TownEventsFromAFileSurviveUntouchedEventSheets) {
  using E = TTownPropsTimedEventsPage;
  using T = TEditTimedEventGeneralPage;
  using C = TEditTownEventCreaturesPage;
  // Makes a text of the given length with line breaks at 7, 18, 29 and so on. The breaks count
  // towards the length, so 300 means 300 characters in the record.
  auto lined = [](std::size_t size) {
    std::string text(size, 'm');
    for (std::size_t i = 7; i < size; i += 11)
      text[i] = '\n';
    return text;
  };
  std::vector<TTownEvent> events(3);
  events[0].name = lined(260);
  events[0].message = lined(300);
  events[0].resources = {1000000, std::numeric_limits<int>::min(), -5, 99999, 100000, 0, std::numeric_limits<int>::max()};
  events[0].players = 0;
  events[0].appliesToComputer = false;
  events[0].repeatInterval = 9;
  events[0].buildings.set();
  events[0].creatures = {32767, -5, 10000, -32768, 9999, 0, -1};
  events[1].name = "absent";
  // Bits 5 and 7: two players who are not on this map, so no box can show them.
  events[1].players = 0b10100000;
  events[1].appliesToComputer = true;
  events[1].firstDay = 671;
  events[1].repeatInterval = 32767;
  events[1].buildings.set(TownBuildingCount - 1).set(40);
  events[1].creatures = {-32768, 32767, 1, 2, 3, 4, 5};
  events[2].name = "many";
  events[2].repeatInterval = -7;
  // Filled up with copies of the last event to two more than the page would let a user add. That
  // is why Add must be off while all the events are still listed and kept.
  events.resize(E::MaxEvents + 2, events[2]);
  for (int format : {0, 1, 2}) {
    for (int townType : {0, RandomTownType}) {
      TGameMap opened = MapWithTown(format, townType == RandomTownType ? 0 : townType, 0, townType == RandomTownType);
      std::vector<TTownEvent> stored = events;
      if (format == 2)
        stored[0].appliesToHuman = false;
      dynamic_cast<TTown*>(opened.GetMutableObject(false, townIndex))->SetEvents(stored);
      const std::string baseline = objtest::WriteRecord(TownOf(opened), format);
      // The first two events have odd values of different kinds; the last stands for the repeated
      // ones and lies beyond the page's own maximum.
      for (std::size_t which : {std::size_t{0}, std::size_t{1}, stored.size() - 1}) {
        for (int eventButton : {IDOK, IDCANCEL}) {
          for (int townButton : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", type " << townType << ", event " << which
                                            << ", buttons " << eventButton << " " << townButton);
            TGameMap map = opened;
            EXPECT_FALSE(RunTown(map, EventsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
              CListBox& list = *p.GetDlgItemAs<CListBox>(E::IdList);
              ASSERT_EQ(list.GetCount(), static_cast<int>(stored.size()));
              EXPECT_FALSE(Enabled(p, E::IdAdd));
              // The row is found by its data, since rows follow the day while the data is the
              // index in the town. The event on day 671 is stored second but isn't listed second.
              for (int item = 0; item < list.GetCount(); ++item)
                if (list.GetItemData(item) == which)
                  list.SetCurSel(item);
              p.OnChildNotify(E::IdList, TNotifyInfo{LBN_SELCHANGE});
              const TTownEvent& event = stored[which];
              // The checks on the event run only inside the scripted dialog. If Edit opened
              // nothing they would be passed over in silence, so this flag proves that they ran.
              bool shown = false;
              TModalScript::PushDialog([&](CDialog& d) {
                shown = true;
                auto& sheet = static_cast<TEditTownEventSheet&>(d);
                // From the last page to the first, so every page has been shown and the sheet ends
                // on its general page.
                for (int page = sheet.GetPageCount() - 1; page >= 0; --page)
                  sheet.SetActivePage(page);
                EXPECT_EQ(Text(sheet.GeneralPage(), T::IdName), event.name);
                EXPECT_EQ(FromEditLineBreaks(Text(sheet.GeneralPage(), T::IdMessage)), event.message);
                // Days are stored from 0 and shown from 1, so the stored 671 reads 672.
                EXPECT_EQ(Text(sheet.GeneralPage(), T::IdFirstDay), std::to_string(event.firstDay + 1));
                // The intervals 9, 32767 and -7 have no entry in the box, so nothing may be
                // selected. Choosing the nearest entry would change the event on OK.
                EXPECT_EQ(sheet.GeneralPage().GetDlgItemAs<CComboBox>(T::IdRepeat)->GetCurSel(), -1);
                // Only player 0 is on the map. The other boxes stay unchecked even if the event
                // names those players, and the stored bits are kept all the same.
                for (int player = 0; player < 8; ++player)
                  EXPECT_EQ(Checked(sheet.GeneralPage(), T::IdFirstPlayer + player), player == 0 && event.IsPlayerSet(0))
                      << player;
                for (int i = 0; i < DwellingLevelCount; ++i)
                  EXPECT_EQ(Text(sheet.CreaturesPage(), C::IdCount0 + i), std::to_string(event.creatures[i])) << i;
                d.PressButton(eventButton);
              });
              Click(p, E::IdEdit);
              EXPECT_TRUE(shown);
            }, townButton));
            EXPECT_EQ(objtest::WriteRecord(TownOf(map), format), baseline);
          }
        }
      }
      // A name and a count changed keep every other value the file gave.
      TGameMap map = opened;
      EXPECT_TRUE(RunTown(map, EventsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
        CListBox& list = *p.GetDlgItemAs<CListBox>(E::IdList);
        for (int item = 0; item < list.GetCount(); ++item)
          if (list.GetItemData(item) == 0)
            list.SetCurSel(item);
        p.OnChildNotify(E::IdList, TNotifyInfo{LBN_SELCHANGE});
        TModalScript::PushDialog([](CDialog& d) {
          auto& sheet = static_cast<TEditTownEventSheet&>(d);
          Type(sheet.GeneralPage(), T::IdName, "renamed");
          sheet.SetActivePage(sheet.GetPageCount() - 1);
          Type(sheet.CreaturesPage(), C::IdCount0 + 6, "1");
          d.PressButton(IDOK);
        });
        Click(p, E::IdEdit);
      }));
      // The expected list is the file's own with two values changed, so the other odd numbers of
      // the same event, such as the count of -32768, must still be there after a real edit.
      std::vector<TTownEvent> meant = stored;
      meant[0].name = "renamed";
      meant[0].creatures[6] = 1;
      const std::vector<TTownEvent>& got = TownOf(map).GetEvents();
      EXPECT_TRUE(std::equal(got.begin(), got.end(), meant.begin(), meant.end(), TownEventsEqual));
    }
  }
}

}  // namespace

namespace {

// Building states and spell sets as another tool writes them into a town's
// record, read through the town's reader: `built` and `forbidden` are the
// record's two 48-bit masks, the spell sets its two 72-bit sets.
struct TownFileValues {
  const char* what;
  bool custom;
  int fortByte;  // the record's fort byte when not custom
  // Asked for 48 bits, more than the town has buildings, so b can lie past the building tables. A
  // test that reads the tables must check the range first, as Present does.
  std::function<bool(int type, int b)> built, forbidden;
  // Asked for 72 bits each. The required set is left out of the record in format 0, so its
  // function has no effect there.
  std::function<bool(int s)> required, barred;
};

// Packs flags from the lowest bit up: flag i goes to byte i / 8, bit i % 8. Flag 10 of 48 sets the
// value 4 in byte 1 of six. The number of bits must be a multiple of 8, or the last ones would
// have no byte.
std::string Mask(int bits, const std::function<bool(int)>& set) {
  std::string bytes(static_cast<std::size_t>(bits / 8), '\0');
  for (int i = 0; i < bits; ++i)
    if (set(i))
      bytes[static_cast<std::size_t>(i / 8)] = static_cast<char>(bytes[static_cast<std::size_t>(i / 8)] | 1 << (i % 8));
  return bytes;
}

// Adds to the town fixture a spell table full of odd values and a way to give a town states that
// the pages can't produce. The states pass through the town's own reader, so the tests start from
// what it makes of such a record and not from raw numbers.
class TownFileStatesTest : public TownPropsSheetTest {
protected:
  void SetUp() override {
    TownPropsSheetTest::SetUp();
    // Levels the guild cannot hold (0, 6, -1), spells of no school, one never
    // offered, spells with no chance in some town types, spells past 69.
    for (int s = 0; s < SpellCount; ++s) {
      SpellTraits[s].name = "Spell" + std::to_string(100 + s);
      SpellTraits[s].schools = s % 13 == 4 ? 0 : 1;
      SpellTraits[s].flags = s == 57 ? 0x2000 : 0;
      // The first rule that fits wins. Spells 5, 22 and 39 get level 0, spells 6, 25 and 44 get
      // level 6, spells 7, 30 and 53 get -1, and the others run from 1 to 5 in turn.
      SpellTraits[s].level = s % 17 == 5 ? 0 : s % 19 == 6 ? 6 : s % 23 == 7 ? -1 : 1 + s % 5;
      for (int t = 0; t < 9; ++t)
        SpellTraits[s].townValues[t] = (s + t) % 4 == 0 ? 0 : 5;
    }
  }
  // Counts the steps up to a building without a parent, which itself has depth 0. The limit ends
  // the walk if the table's parents ever form a circle. The building must lie inside the table, so
  // callers test Present first.
  static int Depth(int type, int b) {
    int depth = 0;
    for (int p = TownTypeTraitsTable()[type].buildings[b].parent; p >= 0 && depth <= TownBuildingCount;
         p = TownTypeTraitsTable()[type].buildings[p].parent)
      ++depth;
    return depth;
  }
  // The range is tested first, because the record's masks ask about numbers up to 47.
  static bool Present(int type, int b) { return b < TownBuildingCount && TownTypeTraitsTable()[type].buildings[b].present; }

  // The map's town given the values as its record read from a file holds them.
  void GiveFileValues(TGameMap& map, int format, int type, const TownFileValues& v) {
    TTown& town = *dynamic_cast<TTown*>(map.GetMutableObject(false, townIndex));
    town.SetFlag(TownCustomBuildings, true);
    // Written with the custom flag on, so that the buildings take up two masks of six bytes and
    // the offsets below can be counted from the end.
    std::string record = objtest::WriteRecord(town, format);
    const std::size_t tail = 4 + (format == 2 ? 1 : 0) + 3;  // event count, alignment, reserved
    const std::size_t spells = format > 0 ? 18 : 9;
    // The front of a record varies in length with its name and garrison, so the masks are found
    // from the back. In format 2 a record of 100 bytes has a tail of 8 and spells of 18, so the
    // masks start at 100 - 8 - 18 - 12 = 62. The town must have no events yet, or the tail would
    // be longer.
    const std::size_t masks = record.size() - tail - spells - 12;
    // Stops one byte before the masks, so the old custom flag at that place is left out and
    // written anew below.
    std::string file = record.substr(0, masks - 1);
    if (v.custom) {
      file += objtest::U8(1) + Mask(48, [&](int b) { return v.built(type, b); }) +
              Mask(48, [&](int b) { return v.forbidden(type, b); });
    } else {
      file += objtest::U8(0) + objtest::U8(v.fortByte);
    }
    if (format > 0)
      file += Mask(72, v.required);
    file += Mask(72, v.barred) + record.substr(record.size() - tail);
    const auto read = objtest::ReadRecord(town.GetObjectType(), file, GetFormatCode(format));
    const TTown& fromFile = dynamic_cast<const TTown&>(*read);
    // Only what the new bytes describe is taken over. The town stays the same object on the map,
    // with its place and owner.
    town.SetFlags(fromFile.GetFlags());
    town.SetBuildingStates(fromFile.GetBuildingStates());
    town.SetRequiredSpells(fromFile.GetRequiredSpells());
    town.SetForbiddenSpells(fromFile.GetForbiddenSpells());
  }
};

// Towns of a fixed type and random towns whose records hold building states and
// spells the pages never produce show the stored values on the buildings and
// spells pages; an untouched OK or Cancel keeps the record byte for byte and
// reports no change; one building or spell changed changes only that.
TEST_F(TownFileStatesTest, FileStatesSurviveTheBuildingsAndSpellsPages) {
  using B = TTownPropsBuildingsPage;
  using S = TTownPropsSpellsPage;
  auto none = [](int, int) { return false; };
  const std::vector<TownFileValues> cases = {
      {"buildings without what they require, a forbidden one above built ones", true, 0,
       [](int type, int b) { return Present(type, b) && Depth(type, b) % 2 == 1; },
       [](int type, int b) { return Present(type, b) && Depth(type, b) == 0 && b != 3; },
       [](int s) { return s % 2 == 0; }, [](int s) { return s % 3 == 0; }},
      {"everything required and barred, bits past the tables", true, 0,
       [](int type, int b) { return !Present(type, b) ? b >= TownBuildingCount : Depth(type, b) >= 2; },
       [](int type, int b) { return b >= TownBuildingCount || (Present(type, b) && Depth(type, b) == 1); },
       [](int) { return true; }, [](int) { return true; }},
      {"nothing built, every spell barred", true, 0, none, none, [](int) { return false; }, [](int) { return true; }},
      {"standard buildings, fort byte 0xff", false, 0xff, none, none, [](int s) { return s > 60; },
       [](int s) { return s < 10; }},
      {"standard buildings, no fort", false, 0, none, none, [](int) { return false; }, [](int) { return false; }},
  };
  for (int format : {0, 1, 2}) {
    for (int type : {0, 5, RandomTownType}) {
      for (const TownFileValues& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << format << ", type " << type << ": " << c.what);
        TGameMap opened = MapWithTown(format, type == RandomTownType ? 0 : type, 0, type == RandomTownType);
        GiveFileValues(opened, format, type, c);
        const TTown& stored = TownOf(opened);
        const std::string baseline = objtest::WriteRecord(stored, format);
        auto showsStored = [&](TTownPropsSheet& sheet) {
          sheet.SetActivePage(BuildingsTab);
          CPropertyPage& b = *sheet.GetPage(BuildingsTab);
          EXPECT_EQ(Checked(b, B::IdCustom), c.custom);
          // The fort's box speaks for standard buildings only. With custom buildings it must be
          // unchecked even if the fort, building 3, is built, since the tree shows it then.
          EXPECT_EQ(Checked(b, B::IdFort), !c.custom && (stored.GetBuildingStates()[3] & BuildingBuilt));
          CTreeCtrl& tree = Tree(b, B::IdTree);
          for (int i = 0; i < TownBuildingCount && c.custom; ++i) {
            HTREEITEM item = ItemOf(tree, i);
            if (!item)
              continue;
            const std::uint8_t state = stored.GetBuildingStates()[static_cast<std::size_t>(i)];
            EXPECT_EQ(tree.IsItemBold(item), (state & BuildingBuilt) != 0) << i;
            // The item's flag stands for the building's own state. One that is only blocked by a
            // forbidden building above it must not carry the flag, or an untouched OK would store
            // it as forbidden.
            EXPECT_EQ((tree.GetItemData(item) & B::Forbidden) != 0, state == BuildingDisabled) << i;
            tree.SelectItem(item);
            EXPECT_EQ(Checked(b, B::IdBuilt), (state & BuildingBuilt) != 0) << i;
            EXPECT_EQ(Checked(b, B::IdAllowed), state != BuildingDisabled) << i;
          }
          sheet.SetActivePage(SpellsTab);
          CPropertyPage& s = *sheet.GetPage(SpellsTab);
          for (int level : ComboValues(s, S::IdLevel)) {
            Choose(s, S::IdLevel, level);
            CCheckListBox& required = *s.GetDlgItemAs<CCheckListBox>(S::IdRequired);
            CCheckListBox& allowed = *s.GetDlgItemAs<CCheckListBox>(S::IdAllowed);
            for (int i = 0; i < required.GetCount(); ++i) {
              const auto spell = static_cast<std::size_t>(required.GetItemData(i));
              EXPECT_EQ(required.GetCheck(i) != 0, stored.GetRequiredSpells()[spell]) << spell;
              // A row that is off, for instance for a spell with no chance in this town, may be
              // unchecked whatever the record says, so only rows in use are compared with the
              // stored set.
              if (IsCheckListItemEnabled(allowed, i)) {
                EXPECT_EQ(allowed.GetCheck(i) == 0, stored.GetForbiddenSpells()[spell]) << spell;
              }
            }
          }
        };
        for (int button : {IDOK, IDCANCEL}) {
          TGameMap map = opened;
          EXPECT_FALSE(RunTown(map, GeneralTab, [&](CPropertyPage&, TTownPropsSheet& sheet) {
            for (int page = 1; page < 5; ++page)
              sheet.SetActivePage(page);
            showsStored(sheet);
          }, button)) << button;
          // As hex, so that a failure shows which bytes differ.
          EXPECT_EQ(objtest::Hex(objtest::WriteRecord(TownOf(map), format)), objtest::Hex(baseline)) << button;
        }
        for (Page page : {BuildingsTab, SpellsTab}) {
          TGameMap map = opened;
          EXPECT_FALSE(RunTown(map, page, [](CPropertyPage&, TTownPropsSheet&) {})) << page;
          EXPECT_EQ(objtest::WriteRecord(TownOf(map), format), baseline) << page;
        }
        // One building, one allowed and one required spell changed: only they change.
        TGameMap meant = opened;
        TTown& meantTown = *dynamic_cast<TTown*>(meant.GetMutableObject(false, townIndex));
        // The expected states are worked out next to the clicks, starting from the file's values,
        // and written to a second map afterwards. Comparing the two records then shows that
        // nothing but these changes was stored.
        TTownBuildingStates states = stored.GetBuildingStates();
        TTownSpells required = stored.GetRequiredSpells(), barred = stored.GetForbiddenSpells();
        TGameMap map = opened;
        EXPECT_TRUE(RunTown(map, BuildingsTab, [&](CPropertyPage& b, TTownPropsSheet& sheet) {
          if (c.custom) {
            CTreeCtrl& tree = Tree(b, B::IdTree);
            HTREEITEM leaf = nullptr;
            // Takes the last item without children that isn't forbidden already. A building with
            // others below it won't do: forbidding it would unbuild those too, and more than one
            // state would change.
            ForEachItemPreOrder(tree, TVI_ROOT, [&](HTREEITEM item) {
              if (!tree.GetChildItem(item) && !(tree.GetItemData(item) & B::Forbidden))
                leaf = item;
            });
            ASSERT_NE(leaf, nullptr);
            tree.SelectItem(leaf);
            Click(b, B::IdAllowed);
            states[static_cast<std::size_t>(BuildingOf(tree, leaf))] = BuildingDisabled;
          } else {
            Click(b, B::IdFort);
            // The click turns the fort over, so the built bit is flipped in the expected state
            // whatever it was: off for the fort byte 0xff, on for the town without a fort.
            states[3] = static_cast<std::uint8_t>(states[3] ^ BuildingBuilt);
          }
          sheet.SetActivePage(SpellsTab);
          CPropertyPage& s = *sheet.GetPage(SpellsTab);
          CCheckListBox& allowed = *s.GetDlgItemAs<CCheckListBox>(S::IdAllowed);
          // Works on the level that the page opens with and stops after the first row in use.
          // Checking a box allows the spell and unchecking bars it, so either way its bit in the
          // barred set flips.
          for (int i = 0; i < allowed.GetCount(); ++i)
            if (IsCheckListItemEnabled(allowed, i)) {
              allowed.List()->item(i)->setCheckState(allowed.GetCheck(i) ? Qt::Unchecked : Qt::Checked);
              barred.flip(static_cast<std::size_t>(allowed.GetItemData(i)));
              break;
            }
          CCheckListBox& requiredList = *s.GetDlgItemAs<CCheckListBox>(S::IdRequired);
          // Takes back the first required spell if the level has one. In cases without any, and in
          // format 0, nothing is found and the expected set stays as it was.
          for (int i = 0; i < requiredList.GetCount(); ++i)
            if (requiredList.GetCheck(i)) {
              requiredList.List()->item(i)->setCheckState(Qt::Unchecked);
              required.reset(static_cast<std::size_t>(requiredList.GetItemData(i)));
              break;
            }
        }));
        meantTown.SetBuildingStates(states);
        meantTown.SetRequiredSpells(required);
        meantTown.SetForbiddenSpells(barred);
        EXPECT_EQ(objtest::Hex(objtest::WriteRecord(TownOf(map), format)),
                  objtest::Hex(objtest::WriteRecord(meantTown, format)));
      }
    }
  }
}

// A file may build a building without what it requires (an upgraded dwelling
// without its dwelling). Building still builds the whole chain it requires;
// unbuilding or forbidding a building, even an unbuilt one, unbuilds everything
// that requires it; clear all leaves nothing built.
TEST_F(TownFileStatesTest, TheTreeRulesHoldOverBuildingsBuiltWithoutWhatTheyRequire) {
  using B = TTownPropsBuildingsPage;
  // Builds only at odd depths: each built building stands on an unbuilt one, which clicking in the
  // tree can't produce.
  const TownFileValues oddTree = {"odd depths built", true, 0,
                                  [](int type, int b) { return Present(type, b) && Depth(type, b) % 2 == 1; },
                                  [](int, int) { return false; }, [](int) { return false; }, [](int) { return false; }};
  enum Act { BuildDeep, Unbuild, Forbid, ForbidRoot, ClearAll };
  for (int type : {0, RandomTownType}) {
    for (Act act : {BuildDeep, Unbuild, Forbid, ForbidRoot, ClearAll}) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", act " << act);
      TGameMap map = MapWithTown(2, type == RandomTownType ? 0 : type, 0, type == RandomTownType);
      GiveFileValues(map, 2, type, oddTree);
      // A building at depth 2 (unbuilt, under a built one, under an unbuilt root)
      // with a built building below it.
      int chosen = -1;
      // Looks for a building at depth 2 that has another one below it. With oddTree the way down
      // is then: root unbuilt, its child built, the chosen one unbuilt, the one below built.
      for (int b = 0; b < TownBuildingCount && chosen < 0; ++b)
        if (Present(type, b) && Depth(type, b) == 2)
          for (int below = 0; below < TownBuildingCount; ++below)
            if (Present(type, below) && TownTypeTraitsTable()[type].buildings[below].parent == b)
              chosen = b;
      ASSERT_GE(chosen, 0);
      // Always a built one, since it is at depth 1. The acts that work downwards start here,
      // except ForbidRoot, which starts one step higher at the unbuilt root.
      const int built = TownTypeTraitsTable()[type].buildings[chosen].parent;
      // Forbidding an unbuilt root above built buildings unbuilds them too.
      const int parent = act == ForbidRoot ? TownTypeTraitsTable()[type].buildings[built].parent : built;
      RunTown(map, BuildingsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
        CTreeCtrl& tree = Tree(p, B::IdTree);
        switch (act) {
          case BuildDeep:
            tree.SelectItem(ItemOf(tree, chosen));
            Click(p, B::IdBuilt);
            break;
          case Unbuild:
            tree.SelectItem(ItemOf(tree, parent));
            // The click toggles, so the building must be built at this point for the act to be an
            // unbuild.
            ASSERT_TRUE(Checked(p, B::IdBuilt));
            Click(p, B::IdBuilt);
            break;
          case Forbid:
          case ForbidRoot:
            tree.SelectItem(ItemOf(tree, parent));
            Click(p, B::IdAllowed);
            break;
          case ClearAll:
            Click(p, B::IdClearAll);
            break;
        }
      });
      const TTown& town = TownOf(map);
      if (act == BuildDeep) {
        // From the chosen building up to the root, every step must be built now, including the
        // root that the file left out.
        for (int up = chosen; up >= 0; up = TownTypeTraitsTable()[type].buildings[up].parent)
          EXPECT_TRUE(town.GetBuildingStates()[static_cast<std::size_t>(up)] & BuildingBuilt) << up;
        continue;
      }
      for (int b = 0; b < TownBuildingCount; ++b) {
        bool underParent = false;
        // Walks up from each building to see whether it meets the one acted on; that one counts as
        // under itself. The walk passes through unbuilt buildings, as the page has to when it
        // unbuilds.
        for (int up = b; up >= 0 && !underParent; up = TownTypeTraitsTable()[type].buildings[up].parent)
          underParent = up == parent;
        if (act == ClearAll || underParent) {
          EXPECT_FALSE(town.GetBuildingStates()[static_cast<std::size_t>(b)] & BuildingBuilt) << b;
        }
      }
    }
  }
}

// The same for a town event whose file grants a building without what it
// requires: granting grants the whole chain, revoking everything below.
TEST_F(TownFileStatesTest, EventGrantsFollowTheWholeChainOverAFilesGrants) {
  using E = TEditTownEventBuildingsPage;
  const std::bitset<8> present(0xff);
  for (int type : {0, RandomTownType}) {
    const auto& buildings = TownTypeTraitsTable()[type].buildings;
    int chosen = -1;  // at depth 2 with a building below it
    // The test for depth 2 is in the inner loop's condition, so that loop runs only for buildings
    // that qualify.
    for (int b = 0; b < TownBuildingCount && chosen < 0; ++b)
      for (int below = 0; below < TownBuildingCount && Present(type, b) && Depth(type, b) == 2; ++below)
        if (Present(type, below) && buildings[below].parent == b)
          chosen = b;
    ASSERT_GE(chosen, 0);
    const int parent = buildings[chosen].parent;
    for (bool grant : {true, false}) {
      SCOPED_TRACE(testing::Message() << "type " << type << (grant ? ", grant" : ", revoke"));
      TTownEvent event;
      event.name = "granted";
      for (int b = 0; b < TownBuildingCount; ++b)
        event.buildings.set(static_cast<std::size_t>(b), Present(type, b) && Depth(type, b) % 2 == 1);
      TEditTownEventSheet sheet(nullptr, &present, type, 2, event);
      RunPage(sheet, sheet.GetPageCount() - 2, [&](CPropertyPage& p) {
        CTreeCtrl& tree = Tree(p, E::IdTree);
        // Granting starts at the ungranted building at depth 2, so the chain above has a gap at
        // the root to fill. Revoking starts at its parent, which the file grants, because the
        // click toggles.
        tree.SelectItem(ItemOf(tree, grant ? chosen : parent));
        Click(p, E::IdGranted);
      });
      const TTownBuildingSet& got = sheet.GetEvent().buildings;
      for (int b = 0; b < TownBuildingCount; ++b) {
        // Two walks for each building: `below` is true for the parent and all that stands under
        // it, `above` for the chosen one and all it requires. A grant is checked against the
        // second, a revoke against the first, and other buildings are left unchecked.
        bool below = false;
        for (int up = b; up >= 0 && !below; up = buildings[up].parent)
          below = up == parent;
        bool above = false;
        for (int up = chosen; up >= 0 && !above; up = buildings[up].parent)
          above = up == b;
        if (grant && above) {
          EXPECT_TRUE(got[static_cast<std::size_t>(b)]) << b;
        } else if (!grant && below) {
          EXPECT_FALSE(got[static_cast<std::size_t>(b)]) << b;
        }
      }
    }
  }
}

// A castle built over an unbuilt citadel, as a file may hold it: turning custom
// buildings off unbuilds it with everything else that requires the fort, so
// turning them on again does not bring it back.
TEST_F(TownFileStatesTest, CustomOffUnbuildsWhatRequiresTheFortThroughUnbuiltBuildings) {
  using B = TTownPropsBuildingsPage;
  const int citadel = 4, castle = 5;
  // The test depends on these places in the tree: castle on citadel, citadel on fort. If the table
  // changes, it stops here instead of checking the wrong buildings.
  ASSERT_EQ(TownTypeTraitsTable()[0].buildings[citadel].parent, B::Fort);
  ASSERT_EQ(TownTypeTraitsTable()[0].buildings[castle].parent, citadel);
  const TownFileValues castleOnly = {"castle without citadel", true, 0,
                                     [](int, int b) { return b == B::Fort || b == castle; }, [](int, int) { return false; },
                                     [](int) { return false; }, [](int) { return false; }};
  TGameMap map = MapWithTown(2);
  GiveFileValues(map, 2, 0, castleOnly);
  // Shows that the reader keeps the castle without its citadel; otherwise there would be nothing
  // to unbuild and the test would prove nothing.
  ASSERT_EQ(TownOf(map).GetBuildingStates()[castle], BuildingBuilt);
  RunTown(map, BuildingsTab, [&](CPropertyPage& p, TTownPropsSheet&) {
    // Turning the box off has to find the castle through the unbuilt citadel. A search that went
    // on only below built buildings would stop at the citadel and leave the castle standing,
    // hidden until the box is turned on again.
    Click(p, B::IdCustom);
    EXPECT_TRUE(Checked(p, B::IdFort));
    Click(p, B::IdCustom);
    EXPECT_FALSE(Tree(p, B::IdTree).IsItemBold(ItemOf(Tree(p, B::IdTree), castle)));
  });
  EXPECT_EQ(TownOf(map).GetBuildingStates()[B::Fort], BuildingBuilt);
  EXPECT_EQ(TownOf(map).GetBuildingStates()[castle], 0);
}

}  // namespace
