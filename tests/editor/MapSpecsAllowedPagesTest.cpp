// The heroes, artifacts, spells and secondary skills allowed on the map.
#include "EditorTest.h"
#include "MapSpecsFixture.h"

#include "Editor/dialogs/HeroPrototypePropsSheet.h"
#include "Editor/dialogs/MapSpecsArtifactsPage.h"
#include "Editor/dialogs/MapSpecsAvailableHeroesPage.h"
#include "Editor/dialogs/MapSpecsGeneralPage.h"
#include "Editor/dialogs/MapSpecsItems.h"
#include "Editor/dialogs/MapSpecsSecSkillsPage.h"
#include "Editor/dialogs/MapSpecsSpellsPage.h"
#include "HeroEditorTest.h"
#include "foundation/tables/GameTables.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <array>
#include <random>

namespace {

// Drives the list pages of the map specifications sheet and checks that their ticks agree with the
// map's sets, in which a set bit withholds an entry. A test builds a map, hands a callback to the
// modal dialog, flips boxes through Toggle or real key presses, and reads the sets once OK has
// stored them. Callbacks run while the dialog is open, so they can look at a page's working set
// before the map changes. The last two tests also save and reopen the map and compare bytes, so
// that boxes, sets and file agree.
class MapSpecsAllowedPagesTest : public TMapSpecsFixture {
protected:
  static CCheckListBox& Checks(CDialog& page, int id) { return *page.GetDlgItemAs<CCheckListBox>(id); }
  // Searches by item data, since a row number does not tell which spell, artifact or hero it
  // holds. The answer is a row, and -1 means that the value is not listed.
  static int ItemOf(CCheckListBox& list, int value) {
    for (int i = 0; i < list.GetCount(); ++i)
      if (static_cast<int>(list.GetItemData(i)) == value)
        return i;
    return -1;
  }
  // The user's click on an item's check box.
  static void Toggle(CDialog& page, int id, int item) {
    CCheckListBox& list = Checks(page, id);
    // The box is flipped before the notification goes out, so the page's handler finds the new
    // state in place and can still put it back or tick another item.
    list.SetCheck(item, list.GetCheck(item) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    TNotifyInfo info{CLBN_CHKCHANGE};
    info.item = item;
    page.OnChildNotify(id, info);
  }
  // The items whose box does not show the set's bit (a set bit withholds); on a
  // list that cannot be edited every box shows the item available.
  template <class S>
  static std::vector<int> ShownOtherwise(CCheckListBox& list, const S& withheld, bool editable = true) {
    // Collects the wrong rows instead of stopping at the first, so a comparison with an empty
    // vector prints them together on failure.
    std::vector<int> wrong;
    // With editable true, a value whose bit is set must be unticked and one whose bit is clear
    // must be ticked. With editable false the right-hand side is true whatever the bit, so any
    // unticked box is wrong.
    for (int i = 0; i < list.GetCount(); ++i)
      if ((list.GetCheck(i) == BST_CHECKED) != (!editable || !withheld.test(list.GetItemData(i))))
        wrong.push_back(i);
    return wrong;
  }
  // The map saved and opened again in its format.
  static TGameMap Reopened(const TGameMap& map) { return MapFromBytes(MapBytes(map), map.GetFormat()); }
  // Every page of the sheet shown, each list checked against the map, and OK pressed.
  static bool UntouchedOk(TGameMap& map) {
    TMapSpecsSheet sheet(nullptr, &map, 0);
    // Spells and secondary skills can be edited in format 2 alone. Below that their boxes stand
    // ticked whatever the map holds, so the bits must not be consulted there.
    const bool editable = map.GetFormat() == 2;
    TModalScript::PushDialog([&map, editable](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      // Walks from the last page back to page 0, so that OK acts on pages that have all been
      // shown.
      for (int p = s.GetPageCount() - 1; p >= 0; --p)
        s.SetActivePage(p);
      EXPECT_EQ(ShownOtherwise(Checks(s.ArtifactsPage(), TMapSpecsArtifactsPage::IdList), map.GetAllowedArtifacts()),
                std::vector<int>());
      EXPECT_EQ(ShownOtherwise(Checks(s.SpellsPage(), TMapSpecsSpellsPage::IdList), map.GetAllowedSpells(), editable),
                std::vector<int>());
      EXPECT_EQ(ShownOtherwise(Checks(s.SecSkillsPage(), TMapSpecsSecSkillsPage::IdList),
                               map.GetAllowedSecondarySkills(), editable),
                std::vector<int>());
      EXPECT_EQ(ShownOtherwise(Checks(s.AvailableHeroesPage(), TMapSpecsAvailableHeroesPage::IdList),
                               map.GetAllowedHeroes()),
                std::vector<int>());
      d.PressButton(IDOK);
    });
    sheet.DoModal();
    return sheet.IsModified();
  }
};

}  // namespace

TEST_F(MapSpecsAllowedPagesTest, OlderEditionsShowEverythingFixed) {
  using Heroes = TMapSpecsAvailableHeroesPage;
  using Spells = TMapSpecsSpellsPage;
  for (int format : {0, 1}) {
    SCOPED_TRACE(format);
    TGameMap map = LandMap(format);
    // Spell 4 is withheld so that the stored set and the fully ticked list disagree. If OK wrote
    // the boxes back, the bit would be lost and the comparison after the run would fail.
    TAllowedSpells withheld;
    withheld.set(4);
    map.SetAllowedSpells(withheld);
    EXPECT_FALSE(Run<Spells>(map, &TMapSpecsSheet::SpellsPage, [](Spells& page) {
      CCheckListBox& list = Checks(page, Spells::IdList);
      EXPECT_FALSE(list.IsWindowEnabled());
      for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(list.GetCheck(i), BST_CHECKED);
    }));
    EXPECT_EQ(map.GetAllowedSpells(), withheld) << "stored unchanged";
    Run<Heroes>(map, &TMapSpecsSheet::AvailableHeroesPage, [&](Heroes& page) {
      // Format 0 shows the hero list disabled and format 1 already enables it, while the Edit
      // button stays off in both.
      EXPECT_EQ(Checks(page, Heroes::IdList).IsWindowEnabled(), format > 0);
      EXPECT_FALSE(Enabled(page, Heroes::IdEdit));
    });
  }
}

// Each list shares the width it is shown at among its columns (four for the heroes, two
// for the others), so the names can be read, and again when the sheet grows.
TEST_F(MapSpecsAllowedPagesTest, ListsShareTheirShownWidthAmongTheirColumns) {
  TGameMap map = LandMap(2);
  TMapSpecsSheet sheet(nullptr, &map, 0);
  TModalScript::PushDialog([](CDialog& d) {
    auto& s = static_cast<TMapSpecsSheet&>(d);
    struct TList {
      CPropertyPage* page;
      int id, columns;
    };
    const TList lists[] = {{&s.AvailableHeroesPage(), TMapSpecsAvailableHeroesPage::IdList, 4},
                           {&s.ArtifactsPage(), TMapSpecsArtifactsPage::IdList, 2},
                           {&s.SpellsPage(), TMapSpecsSpellsPage::IdList, 2},
                           {&s.SecSkillsPage(), TMapSpecsSecSkillsPage::IdList, 2}};
    for (const TList& l : lists) {
      s.SetActivePage(l.page);
      QListWidget* list = Checks(*l.page, l.id).List();
      // The first pass measures the sheet as it stands, the second after 120 more pixels. The
      // growth is added to the current width, so it carries over to the lists tried later.
      for (int grow : {0, 120}) {
        d.GetWidget()->resize(d.GetWidget()->width() + grow, d.GetWidget()->height());
        // Delivers the pending resize and layout events; without this the list could still report
        // its old width.
        QApplication::processEvents();
        SCOPED_TRACE(testing::Message() << "list " << l.id << " grown by " << grow);
        // Keeps the next check meaningful: a list without any width would pass it with 0 equal to
        // 0 / 4.
        EXPECT_GT(list->viewport()->width(), 200);
        // The division drops the remainder, so a viewport of 403 over four columns gives cells of
        // 100.
        EXPECT_EQ(list->gridSize().width(), list->viewport()->width() / l.columns);
      }
    }
    d.PressButton(IDCANCEL);
  });
  sheet.DoModal();
}

TEST_F(MapSpecsAllowedPagesTest, SpellListSkipsSpellsWithoutSchoolOrExcluded) {
  using Page = TMapSpecsSpellsPage;
  TGameMap map = LandMap();
  SpellTraits[10].schools = 0;
  Run<Page>(map, &TMapSpecsSheet::SpellsPage, [](Page& page) {
    CCheckListBox& list = Checks(page, Page::IdList);
    // Of the 70 spells, 10 has just lost its schools and 57 is left out unchanged, which leaves
    // 68.
    EXPECT_EQ(list.GetCount(), 68);
    EXPECT_EQ(ItemOf(list, 57), -1);
    EXPECT_EQ(ItemOf(list, 10), -1);
  });
}

// The last spell of a level comes back: the next one of the level in the list.
TEST_F(MapSpecsAllowedPagesTest, EverySpellLevelKeepsOneSpell) {
  using Page = TMapSpecsSpellsPage;
  TGameMap map = LandMap();
  TAllowedSpells withheld;
  // Level 1 spells are 0, 5, 10, ...: only 0 and 5 stay available.
  for (int s = 10; s < 70; s += 5)
    withheld.set(s);
  map.SetAllowedSpells(withheld);
  EXPECT_TRUE(Run<Page>(map, &TMapSpecsSheet::SpellsPage, [](Page& page) {
    CCheckListBox& list = Checks(page, Page::IdList);
    Toggle(page, Page::IdList, ItemOf(list, 0));
    EXPECT_TRUE(page.GetWorkingSet().test(0));
    const int five = ItemOf(list, 5);
    // Spell 5 is now the last one available in level 1. Unticking it would empty the level, so the
    // page accepts the untick and ticks 10 instead.
    Toggle(page, Page::IdList, five);
    // The next level-1 spell after 5 in the list order is 10.
    EXPECT_EQ(list.GetCheck(five), BST_UNCHECKED);
    EXPECT_EQ(list.GetCheck(ItemOf(list, 10)), BST_CHECKED);
    EXPECT_FALSE(page.GetWorkingSet().test(10));
  }));
  EXPECT_TRUE(map.GetAllowedSpells().test(0));
  EXPECT_TRUE(map.GetAllowedSpells().test(5));
  EXPECT_FALSE(map.GetAllowedSpells().test(10));

  // The only listed spell of a level cannot go at all.
  for (int s = 2; s < 70; s += 5)
    if (s != 7)
      SpellTraits[s].schools = 0;
  // With the other spells of this level stripped of their schools, 7 is the one candidate to bring
  // back. Its own box is therefore ticked again and its bit stays clear.
  Run<Page>(map, &TMapSpecsSheet::SpellsPage, [](Page& page) {
    const int seven = ItemOf(Checks(page, Page::IdList), 7);
    Toggle(page, Page::IdList, seven);
    EXPECT_EQ(Checks(page, Page::IdList).GetCheck(seven), BST_CHECKED);
    EXPECT_FALSE(page.GetWorkingSet().test(7));
  });
}

// A spell the table gives no level 1-5 keeps no minimum, but its check still counts.
TEST_F(MapSpecsAllowedPagesTest, SpellsOutsideTheLevelsAreStoredAsChecked) {
  using Page = TMapSpecsSpellsPage;
  for (int level : {0, 6, -1}) {
    SCOPED_TRACE(level);
    TGameMap map = LandMap();
    SpellTraits[3].level = level;
    EXPECT_TRUE(Run<Page>(map, &TMapSpecsSheet::SpellsPage, [](Page& page) {
      CCheckListBox& list = Checks(page, Page::IdList);
      const int item = ItemOf(list, 3);
      // A missing spell would give row -1 and make the toggles meaningless. The assertion returns
      // from this callback only; the checks after the run still execute.
      ASSERT_GE(item, 0);
      Toggle(page, Page::IdList, item);
      EXPECT_EQ(list.GetCheck(item), BST_UNCHECKED);
      EXPECT_TRUE(page.GetWorkingSet().test(3));
      Toggle(page, Page::IdList, item);
      EXPECT_FALSE(page.GetWorkingSet().test(3));
      // The third flip leaves the spell withheld, so OK has a difference to store. After two flips
      // the set would be back where it began.
      Toggle(page, Page::IdList, item);
    }));
    EXPECT_TRUE(map.GetAllowedSpells().test(3));
    EXPECT_EQ(map.GetAllowedSpells().count(), 1u);
  }
}

TEST_F(MapSpecsAllowedPagesTest, LastArtifactBringsBackTheNextItem) {
  using Page = TMapSpecsArtifactsPage;
  TGameMap map = LandMap();
  TAllowedArtifacts withheld;
  withheld.set();
  withheld.reset(12);
  map.SetAllowedArtifacts(withheld);
  // No change is expected, because the steps inside end with artifact 12 alone available, just as
  // the map began.
  EXPECT_FALSE(Run<Page>(map, &TMapSpecsSheet::ArtifactsPage, [](Page& page) {
    CCheckListBox& list = Checks(page, Page::IdList);
    EXPECT_EQ(ItemOf(list, 141), -1) << "hidden";
    EXPECT_EQ(ItemOf(list, 2), -1) << "special class";
    const int twelve = ItemOf(list, 12);
    ASSERT_GE(twelve, 0);
    EXPECT_EQ(list.GetCheck(twelve), BST_CHECKED);
    Toggle(page, Page::IdList, twelve);
    // Unticking 12 brings back the row below it, and unticking that row brings back the one after,
    // so the tick moves down while one artifact stays available.
    EXPECT_EQ(list.GetCheck(twelve + 1), BST_CHECKED);
    EXPECT_FALSE(page.GetWorkingSet().test(list.GetItemData(twelve + 1)));
    Toggle(page, Page::IdList, twelve + 1);
    EXPECT_EQ(list.GetCheck(twelve + 2), BST_CHECKED);
    Toggle(page, Page::IdList, twelve);  // back to the map's choice
    Toggle(page, Page::IdList, twelve + 2);
  }));
  // The last item wraps to the first.
  Run<Page>(map, &TMapSpecsSheet::ArtifactsPage, [](Page& page) {
    CCheckListBox& list = Checks(page, Page::IdList);
    const int last = list.GetCount() - 1;
    Toggle(page, Page::IdList, ItemOf(list, 12));
    Toggle(page, Page::IdList, ItemOf(list, 12) + 1);
    // The last row is ticked by hand while the row two below 12 holds the minimum. Removing that
    // row leaves the last one as the sole entry, and since nothing follows it, unticking it brings
    // back row 0.
    Toggle(page, Page::IdList, last);
    Toggle(page, Page::IdList, ItemOf(list, 12) + 2);
    Toggle(page, Page::IdList, last);
    EXPECT_EQ(list.GetCheck(0), BST_CHECKED);
  });
}

TEST_F(MapSpecsAllowedPagesTest, HeroesOnTheMapStayAvailable) {
  using Page = TMapSpecsAvailableHeroesPage;
  TGameMap map = PopulatedMap();
  const TAllowedHeroes used = map.GetUsedHeroes();
  // The search below stops at the first set bit, so there has to be one; on an empty set it would
  // run past the end.
  ASSERT_EQ(used.count(), 1u);
  int usedHero = 0;
  while (!used.test(usedHero))
    ++usedHero;
  const int other = usedHero == 0 ? 1 : 0;
  EXPECT_TRUE(Run<Page>(map, &TMapSpecsSheet::AvailableHeroesPage, [&](Page& page) {
    CCheckListBox& list = Checks(page, Page::IdList);
    Toggle(page, Page::IdList, ItemOf(list, usedHero));
    EXPECT_EQ(list.GetCheck(ItemOf(list, usedHero)), BST_CHECKED);
    Toggle(page, Page::IdList, ItemOf(list, other));
    EXPECT_EQ(list.GetCheck(ItemOf(list, other)), BST_UNCHECKED);
  }));
  EXPECT_FALSE(map.GetAllowedHeroes().test(usedHero));
  EXPECT_TRUE(map.GetAllowedHeroes().test(other));
}

// Heroes of other editions are not listed and end up available.
TEST_F(MapSpecsAllowedPagesTest, HeroesOfOtherEditionsAreStoredAvailable) {
  using Page = TMapSpecsAvailableHeroesPage;
  ASSERT_FALSE(HeroPrototypes[152].ExistsInFormat(0));
  TAllowedHeroes withheld;
  withheld.set(3);
  withheld.set(152);
  TGameMap first = LandMap(0);
  first.SetAllowedHeroes(withheld);
  // The callback changes no box, yet a change is expected, because storing the page clears the bit
  // of hero 152.
  EXPECT_TRUE(Run<Page>(first, &TMapSpecsSheet::AvailableHeroesPage, [](Page& page) {
    CCheckListBox& list = Checks(page, Page::IdList);
    for (int i = 0; i < list.GetCount(); ++i)
      EXPECT_TRUE(HeroPrototypes[list.GetItemData(i)].ExistsInFormat(0));
    EXPECT_EQ(ItemOf(list, 152), -1);
    EXPECT_EQ(list.GetCheck(ItemOf(list, 3)), BST_UNCHECKED);
  }));
  EXPECT_TRUE(first.GetAllowedHeroes().test(3));
  EXPECT_FALSE(first.GetAllowedHeroes().test(152));
}

// Edit works on the third edition only; a renamed hero keeps its place, and
// the change counts even when the map specifications are cancelled.
TEST_F(MapSpecsAllowedPagesTest, EditingAHeroRenamesItsItemInPlace) {
  using Page = TMapSpecsAvailableHeroesPage;
  TGameMap older = LandMap(1);
  Run<Page>(older, &TMapSpecsSheet::AvailableHeroesPage, [](Page& page) {
    // A row is selected first, so the Edit button is off because of the format and not for want of
    // a selection.
    Choose(page, Page::IdList, 4);
    EXPECT_FALSE(Enabled(page, Page::IdEdit));
    page.OnChildNotify(Page::IdList, TNotifyInfo{LBN_DBLCLK});  // no sheet is opened
  });

  // The hero editors' portraits, for the prototype sheet's general page.
  struct TPortraits : HeroEditorTest {
    using HeroEditorTest::AddPortraitPictures;
  };
  TPortraits::AddPortraitPictures();
  TGameMap map = LandMap(2);
  const TGameMap before = map;
  int hero = -1;
  EXPECT_TRUE(Run<Page>(
    map, &TMapSpecsSheet::AvailableHeroesPage,
    [&](Page& page) {
      CCheckListBox& list = Checks(page, Page::IdList);
      hero = static_cast<int>(list.GetItemData(4));
      // Unticked before the rename, so that the check afterwards can tell a kept state from a box
      // reset to ticked.
      Toggle(page, Page::IdList, 4);
      Choose(page, Page::IdList, 4);
      ASSERT_TRUE(Enabled(page, Page::IdEdit));
      // Queued before the button is pressed, since the press opens the prototype sheet and comes
      // back after it has closed.
      TModalScript::PushDialog([](CDialog& d) {
        auto& sheet = static_cast<THeroPrototypePropsSheet&>(d);
        SetText(sheet.GeneralPage(), THeroPrototypePropsGeneralPage::IdName, "Renamed");
        d.PressButton(IDOK);
      });
      page.PressButton(Page::IdEdit);
      EXPECT_EQ(list.GetText(4), "Renamed");
      EXPECT_EQ(list.GetItemData(4), static_cast<std::uintptr_t>(hero));
      EXPECT_EQ(list.GetCheck(4), BST_UNCHECKED);
      EXPECT_EQ(list.GetCurSel(), 4);
      // Cancel of the prototype sheet changes nothing.
      TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDCANCEL); });
      page.OnChildNotify(Page::IdList, TNotifyInfo{LBN_DBLCLK});
      EXPECT_EQ(list.GetText(4), "Renamed");
    },
    IDCANCEL));
  // The outer sheet was cancelled, so the map still has the old name although the run reported a
  // change.
  EXPECT_EQ(map.GetHeroPrototype(hero).GetName(), before.GetHeroPrototype(hero).GetName());
  EXPECT_EQ(map.GetAllowedHeroes(), before.GetAllowedHeroes());
}

// Every box unticked in turn, from either end and twice around: each list keeps its
// minimum, and what is left comes back from the file and shows again as stored.
TEST_F(MapSpecsAllowedPagesTest, EveryEntryUntickedInTurnKeepsEachMinimumThroughTheFile) {
  for (int format : {1, 2})
    for (bool fromTheEnd : {false, true}) {
      SCOPED_TRACE(testing::Message() << "format " << format << (fromTheEnd ? ", last to first" : ", first to last"));
      TGameMap map = PopulatedMap(format);
      TMapSpecsSheet sheet(nullptr, &map, 0);
      TModalScript::PushDialog([format, fromTheEnd](CDialog& d) {
        auto& s = static_cast<TMapSpecsSheet&>(d);
        const auto untickAll = [&](CPropertyPage& page, int id) {
          s.SetActivePage(&page);
          CCheckListBox& list = Checks(page, id);
          // The second round meets the items brought back in the first. With three artifacts A, B
          // and C, all ticked and taken in order, unticking C brings back A; the second round then
          // moves the tick to B, to C and round to A again.
          for (int round = 0; round < 2; ++round)
            for (int k = 0; k < list.GetCount(); ++k)
              if (const int item = fromTheEnd ? list.GetCount() - 1 - k : k; list.GetCheck(item) == BST_CHECKED)
                Toggle(page, id, item);
        };
        untickAll(s.ArtifactsPage(), TMapSpecsArtifactsPage::IdList);
        // Compared with the working set, since OK has not been pressed and the map still holds its
        // old values.
        EXPECT_EQ(ShownOtherwise(Checks(s.ArtifactsPage(), TMapSpecsArtifactsPage::IdList),
                                 s.ArtifactsPage().GetWorkingSet()),
                  std::vector<int>());
        if (format == 2) {
          untickAll(s.SpellsPage(), TMapSpecsSpellsPage::IdList);
          untickAll(s.SecSkillsPage(), TMapSpecsSecSkillsPage::IdList);
          EXPECT_EQ(ShownOtherwise(Checks(s.SpellsPage(), TMapSpecsSpellsPage::IdList), s.SpellsPage().GetWorkingSet()),
                    std::vector<int>());
          EXPECT_EQ(ShownOtherwise(Checks(s.SecSkillsPage(), TMapSpecsSecSkillsPage::IdList),
                                   s.SecSkillsPage().GetWorkingSet()),
                    std::vector<int>());
        }
        untickAll(s.AvailableHeroesPage(), TMapSpecsAvailableHeroesPage::IdList);
        d.PressButton(IDOK);
      });
      sheet.DoModal();
      EXPECT_TRUE(sheet.IsModified());

      int artifacts = 0;
      for (int a = 0; a < ArtifactCount; ++a)
        artifacts += IsOfferedArtifact(a) && !map.GetAllowedArtifacts().test(a) ? 1 : 0;
      EXPECT_GE(artifacts, 1);
      if (format == 2) {
        EXPECT_EQ(artifacts, 1);
        // Index 0 stands for level 1. Five ones in the result mean that each level is down to its
        // minimum of one listed spell.
        std::array<int, 5> perLevel{};
        for (int spell = 0; spell < HeroSpellCount; ++spell)
          if (IsMapSpecsListedSpell(spell) && !map.GetAllowedSpells().test(spell))
            ++perLevel[static_cast<std::size_t>(SpellTraits[spell].level - 1)];
        EXPECT_EQ(perLevel, (std::array<int, 5>{1, 1, 1, 1, 1}));
        // The size less the withheld bits gives the skills still available: four, the minimum this
        // list keeps.
        EXPECT_EQ(map.GetAllowedSecondarySkills().size() - map.GetAllowedSecondarySkills().count(), 4u);
      }
      for (int hero = 0; hero < HeroCount; ++hero)
        if (HeroPrototypes[hero].ExistsInFormat(format)) {
          // Heroes have no minimum count: those placed on the map stay available, and the others
          // of this edition can all be withheld.
          EXPECT_EQ(map.GetAllowedHeroes().test(hero), !map.GetUsedHeroes().test(hero)) << hero;
        }

      TGameMap back = Reopened(map);
      // Saving the reopened map must give the same bytes again. With the comparison inside
      // EXPECT_TRUE, a failure does not print the file's contents.
      EXPECT_TRUE(MapBytes(back) == MapBytes(map)) << "the file keeps every set as the format holds it";
      const std::string saved = MapBytes(back);
      UntouchedOk(back);
      EXPECT_TRUE(MapBytes(back) == saved);
    }
}

// Seeded sessions of Space presses on the lists' first, last and other entries, in
// every format, some raising the format and some cancelled: the boxes follow the
// page's sets, Cancel keeps the map, and the file gives back what OK stored.
TEST_F(MapSpecsAllowedPagesTest, SessionsOfKeyPressesComeBackFromTheFile) {
  // The fixed seed, with an engine whose output the C++ standard defines, repeats the same
  // sequence on each run, so a failing session can be reproduced.
  std::mt19937 random(7);
  for (int session = 0; session < 12; ++session) {
    const int format = session % 3;
    // Sessions 3, 7 and 11 are cancelled, in formats 0, 1 and 2. Sessions 1 and 9 raise the
    // format, from 1 to 2 and from 0 to 1; session 5 does not, as it is already in format 2.
    const bool cancel = session % 4 == 3, raise = session % 4 == 1 && format < 2;
    SCOPED_TRACE(testing::Message() << "session " << session << ", format " << format);
    TGameMap map = PopulatedMap(format);
    if (format > 0) {
      // As a file of this format may hold them.
      TAllowedArtifacts artifacts;
      TAllowedSpells spells;
      TAllowedSkills skills;
      for (std::size_t i = 0; i < artifacts.size(); ++i)
        artifacts[i] = random() % 3 == 0;
      for (std::size_t i = 0; i < spells.size(); ++i)
        spells[i] = random() % 3 == 0;
      for (std::size_t i = 0; i < skills.size(); ++i)
        skills[i] = random() % 3 == 0;
      map.SetAllowedArtifacts(artifacts);
      map.SetAllowedSpells(spells);
      map.SetAllowedSecondarySkills(skills);
      map = Reopened(map);
    }
    const std::string before = MapBytes(map);
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([&](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      // The working set comes as a callable because it has to be read after the key presses; a
      // value taken at the call would be the set before them.
      const auto press = [&](CPropertyPage& page, int id, const auto& working, bool editable) {
        s.SetActivePage(&page);
        QListWidget* list = Checks(page, id).List();
        ASSERT_NE(list, nullptr);
        for (int step = 0; step < 40 && list->isEnabled(); ++step) {
          // The rows go first, last, random and over again: 40 steps give 14 presses on the first
          // row and 13 each on the last and on random rows. At the ends the search for a next item
          // has to wrap.
          list->setCurrentRow(step % 3 == 0   ? 0
                              : step % 3 == 1 ? list->count() - 1
                                              : static_cast<int>(random() % static_cast<unsigned>(list->count())));
          // A key event passes through the list widget itself, unlike Toggle, which calls the
          // page's handler directly.
          QTest::keyClick(list, Qt::Key_Space);
        }
        if (editable) {
          EXPECT_EQ(ShownOtherwise(Checks(page, id), working()), std::vector<int>());
        }
      };
      press(s.ArtifactsPage(), TMapSpecsArtifactsPage::IdList, [&] { return s.ArtifactsPage().GetWorkingSet(); },
            true);
      press(s.SpellsPage(), TMapSpecsSpellsPage::IdList, [&] { return s.SpellsPage().GetWorkingSet(); }, format == 2);
      press(s.SecSkillsPage(), TMapSpecsSecSkillsPage::IdList, [&] { return s.SecSkillsPage().GetWorkingSet(); },
            format == 2);
      press(s.AvailableHeroesPage(), TMapSpecsAvailableHeroesPage::IdList,
            [&] { return TAllowedHeroes(); }, false);
      // The format is raised after the lists were edited, so OK has to store those choices under
      // the new format.
      if (raise)
        Click(s.GeneralPage(), format == 0 ? TMapSpecsGeneralPage::IdEdition1 : TMapSpecsGeneralPage::IdEdition2);
      d.PressButton(cancel ? IDCANCEL : IDOK);
    });
    sheet.DoModal();
    if (cancel) {
      EXPECT_FALSE(sheet.IsModified());
      EXPECT_TRUE(MapBytes(map) == before);
      continue;
    }
    EXPECT_EQ(map.GetFormat(), raise ? format + 1 : format);
    TGameMap back = Reopened(map);
    EXPECT_TRUE(MapBytes(back) == MapBytes(map));
    for (int hero = 0; hero < HeroCount; ++hero)
      if (HeroPrototypes[hero].ExistsInFormat(map.GetFormat())) {
        EXPECT_EQ(back.GetAllowedHeroes().test(hero), map.GetAllowedHeroes().test(hero)) << hero;
      }
    // Full equality of these three sets is asked in format 2 alone; for the lower formats the byte
    // comparison above has to do.
    if (map.GetFormat() == 2) {
      EXPECT_EQ(back.GetAllowedArtifacts(), map.GetAllowedArtifacts());
      EXPECT_EQ(back.GetAllowedSpells(), map.GetAllowedSpells());
      EXPECT_EQ(back.GetAllowedSecondarySkills(), map.GetAllowedSecondarySkills());
    }
    const std::string saved = MapBytes(back);
    UntouchedOk(back);
    EXPECT_TRUE(MapBytes(back) == saved);
  }
}
