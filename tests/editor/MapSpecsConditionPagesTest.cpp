// The victory and loss condition pages and their child dialogs.
#include "MapSpecsFixture.h"
#include "UserTyping.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/LossConditionDlg.h"
#include "Editor/dialogs/MapSpecsItems.h"
#include "Editor/dialogs/MapSpecsLossCondPage.h"
#include "Editor/dialogs/MapSpecsPlayerSpecsPage.h"
#include "Editor/dialogs/MapSpecsVictoryCondPage.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/Hero.h"
#include "model/HeroTables.h"
#include "model/Monster.h"
#include "model/TownTraits.h"

#include <map>
#include <string>
#include <vector>

namespace {

using VPage = TMapSpecsVictoryCondPage;
using LPage = TMapSpecsLossCondPage;

// Checks how the victory and loss pages turn a chosen kind and the entries of its child dialog
// into the condition stored in the map, and how a stored condition is shown again. A test opens
// the sheet through RunVictory or RunLoss, clicks a kind button by its number, fills in that
// kind's child, and after OK casts the map's condition to the expected class. Kind 0 stands for no
// condition, which the map reports as null. The object lists show texts, but what gets stored is
// the object's key, so rows, texts and keys are compared with one another.
class MapSpecsConditionPagesTest : public TMapSpecsFixture {
protected:
  // The result is true when pressing OK counted as a change, so tests that touch nothing expect
  // false.
  bool RunVictory(TGameMap& map, std::function<void(VPage&)> act) {
    return Run<VPage>(map, &TMapSpecsSheet::VictoryCondPage, std::move(act));
  }
  bool RunLoss(TGameMap& map, std::function<void(LPage&)> act) {
    return Run<LPage>(map, &TMapSpecsSheet::LossCondPage, std::move(act));
  }
  // A kind is an index into KindButtonIds, so the kind numbers in these tests follow the order of
  // that table.
  static void Kind(VPage& page, int kind) { Click(page, VPage::KindButtonIds[kind]); }
  static void Kind(LPage& page, int kind) { Click(page, LPage::KindButtonIds[kind]); }
  static CListBox& List(CDialog& child, int id) { return *child.GetDlgItemAs<CListBox>(id); }
  // The general child's boxes of a victory child.
  static void SetFlags(VPage& page, int kind, bool normal, bool computer) {
    TVictoryConditionGeneralDlg* general = page.Child(kind).General();
    // A kind may come without a general child. Callers therefore ask General() first or name a
    // kind that has one; the assertion ends this helper otherwise.
    ASSERT_NE(general, nullptr);
    // A box that the child does not have is skipped, so the same helper serves kinds that show
    // both boxes and kinds that do not.
    if (auto* box = general->GetDlgItemAs<CButton>(TVictoryConditionGeneralDlg::IdNormal))
      box->SetCheck(normal ? BST_CHECKED : BST_UNCHECKED);
    if (auto* box = general->GetDlgItemAs<CButton>(TVictoryConditionGeneralDlg::IdComputer))
      box->SetCheck(computer ? BST_CHECKED : BST_UNCHECKED);
  }
};

}  // namespace

TEST_F(MapSpecsConditionPagesTest, KindsNeedTheirObjects) {
  TGameMap empty = LandMap();
  RunVictory(empty, [](VPage& page) {
    for (int k = 0; k < VPage::KindCount; ++k) {
      // Kinds 4, 5 and 7 choose a town, 6 a hero and 8 a monster, so without objects their buttons
      // are off, and so is that of kind 11. Kind 5 can mean any town, yet it still needs one on
      // the map.
      const bool needsObjects = k == 4 || k == 5 || k == 6 || k == 7 || k == 8 || k == 11;
      EXPECT_EQ(Enabled(page, VPage::KindButtonIds[k]), !needsObjects) << k;
    }
  });
  RunLoss(empty, [](LPage& page) {
    // Losing a town or a hero needs one on the map, whereas the time limit of kind 3 needs no
    // object.
    EXPECT_FALSE(Enabled(page, LPage::KindButtonIds[1]));
    EXPECT_FALSE(Enabled(page, LPage::KindButtonIds[2]));
    EXPECT_TRUE(Enabled(page, LPage::KindButtonIds[3]));
  });
  TGameMap populated = PopulatedMap();
  RunVictory(populated, [](VPage& page) {
    for (int k = 0; k < VPage::KindCount; ++k)
      EXPECT_TRUE(Enabled(page, VPage::KindButtonIds[k])) << k;
  });
}

// What each kind stores of the two flags, whatever the boxes say.
TEST_F(MapSpecsConditionPagesTest, KindsFixSomeFlags) {
  // The two flags are the ones expected in the stored condition, not the states given to the
  // boxes.
  struct TCase {
    int kind;
    bool normal, computer;
  };
  // All boxes cleared: the kinds that fix a flag store it set (or both cleared for a hero).
  for (const TCase& c : {TCase{1, true, false}, TCase{2, false, false}, TCase{4, false, true},
                         TCase{5, true, true}, TCase{6, false, false}, TCase{7, false, false},
                         TCase{8, false, true}, TCase{9, false, false}, TCase{11, true, false}}) {
    SCOPED_TRACE(c.kind);
    TGameMap map = PopulatedMap();
    EXPECT_TRUE(RunVictory(map, [&](VPage& page) {
      Kind(page, c.kind);
      EXPECT_EQ(page.GetSelectedKind(), c.kind);
      // Without a general child there are no boxes to clear, and the stored flags are then up to
      // the kind alone.
      if (page.Child(c.kind).General())
        SetFlags(page, c.kind, false, false);
    }));
    const TVictoryCondition* stored = map.GetVictoryCondition();
    ASSERT_NE(stored, nullptr);
    // With the boxes cleared, kind 4 still stores the computer flag, kind 5 stores both flags and
    // kind 6 stores neither.
    EXPECT_EQ(stored->StandardVictoryApplies(), c.normal);
    EXPECT_EQ(stored->AppliesToComputer(), c.computer);
  }
  // And the boxes count where they are shown.
  TGameMap map = PopulatedMap();
  RunVictory(map, [](VPage& page) {
    Kind(page, 10);
    SetFlags(page, 10, true, true);
  });
  ASSERT_NE(dynamic_cast<const TVCFlagAllMines*>(map.GetVictoryCondition()), nullptr);
  EXPECT_TRUE(map.GetVictoryCondition()->StandardVictoryApplies());
  EXPECT_TRUE(map.GetVictoryCondition()->AppliesToComputer());
}

TEST_F(MapSpecsConditionPagesTest, GrailStructureAnyTownIsTheNullKey) {
  TGameMap map = PopulatedMap();
  RunVictory(map, [](VPage& page) {
    Kind(page, 5);
    CListBox& list = List(page.Child(5), TBuildHolyGrailStructDlg::IdTowns);
    // The list holds two towns and, in row 0, the entry for any town. Rows are therefore one
    // higher here than in the other town lists, where row 0 is the first town.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetText(0), EditorText::Shared<76>.c_str());
    EXPECT_EQ(list.GetCurSel(), 0);
  });
  auto* grail = dynamic_cast<const TVCBuildHolyGrailStruct*>(map.GetVictoryCondition());
  ASSERT_NE(grail, nullptr);
  // Any town is stored as a default-made key, so that key does not lead to an object and has its
  // own meaning in this condition.
  EXPECT_EQ(grail->town, TObjectKey{});

  // A stored town is shown; choosing the second town stores its key.
  const TObjectKey second{false, 2};
  map.SetVictoryCondition(std::make_unique<TVCBuildHolyGrailStruct>(true, true, TObjectKey{false, 1}));
  RunVictory(map, [](VPage& page) {
    EXPECT_EQ(page.GetSelectedKind(), 5);
    CListBox& list = List(page.Child(5), TBuildHolyGrailStructDlg::IdTowns);
    // Town 1 sits in row 1, behind the entry for any town, so choosing row 2 below selects town 2.
    EXPECT_EQ(list.GetCurSel(), 1);
    list.SetCurSel(2);
  });
  // Fetched again, because the earlier pointer led to a condition that the map has since replaced.
  grail = dynamic_cast<const TVCBuildHolyGrailStruct*>(map.GetVictoryCondition());
  ASSERT_NE(grail, nullptr);
  EXPECT_EQ(grail->town, second);
}

// The two level buttons chosen store their levels with the town, and come back shown.
TEST_F(MapSpecsConditionPagesTest, UpgradeTownStoresTheChosenTownAndLevels) {
  TGameMap map = PopulatedMap();
  EXPECT_TRUE(RunVictory(map, [](VPage& page) {
    Kind(page, 4);
    CDialog& child = page.Child(4);
    // The buttons of a group have consecutive ids, so adding the level picks the button: + 2 means
    // hall level 2, and + 1 in the second group means castle level 1.
    Click(child, TUpgradeTownDlg::IdFirstLevel0 + 2);
    Click(child, TUpgradeTownDlg::IdSecondLevel0 + 1);
    List(child, TUpgradeTownDlg::IdTowns).SetCurSel(1);
  }));
  auto* upgrade = dynamic_cast<const TVCUpgradeTown*>(map.GetVictoryCondition());
  ASSERT_NE(upgrade, nullptr);
  EXPECT_EQ(upgrade->town, (TObjectKey{false, 2}));
  EXPECT_EQ(upgrade->hallLevel, 2);
  EXPECT_EQ(upgrade->castleLevel, 1);
  RunVictory(map, [](VPage& page) {
    EXPECT_EQ(page.GetSelectedKind(), 4);
    CDialog& child = page.Child(4);
    // All three buttons of both groups are looked at, so a second button left ticked would fail as
    // well.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Checked(child, TUpgradeTownDlg::IdFirstLevel0 + i), i == 2) << i;
      EXPECT_EQ(Checked(child, TUpgradeTownDlg::IdSecondLevel0 + i), i == 1) << i;
    }
    EXPECT_EQ(List(child, TUpgradeTownDlg::IdTowns).GetCurSel(), 1);
  });
  upgrade = dynamic_cast<const TVCUpgradeTown*>(map.GetVictoryCondition());
  ASSERT_NE(upgrade, nullptr);
  EXPECT_EQ(upgrade->hallLevel, 2);
  EXPECT_EQ(upgrade->castleLevel, 1);

  // Levels from a file that no button shows select none and are kept.
  map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(false, true, TObjectKey{false, 2}, 5, 3));
  // Levels 5 and 3 lie outside the buttons' range of 0 to 2. With no button ticked, OK must keep
  // the stored level and not read the empty group as one. The flags false and true are what this
  // kind stores with its boxes cleared, so they add no difference of their own.
  EXPECT_FALSE(RunVictory(map, [](VPage& page) {
    CDialog& child = page.Child(4);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(Checked(child, TUpgradeTownDlg::IdFirstLevel0 + i)) << i;
      EXPECT_FALSE(Checked(child, TUpgradeTownDlg::IdSecondLevel0 + i)) << i;
    }
  }));
  upgrade = dynamic_cast<const TVCUpgradeTown*>(map.GetVictoryCondition());
  ASSERT_NE(upgrade, nullptr);
  EXPECT_EQ(upgrade->hallLevel, 5);
  EXPECT_EQ(upgrade->castleLevel, 3);
}

TEST_F(MapSpecsConditionPagesTest, AccumulateCountsAreClamped) {
  TGameMap map = PopulatedMap();
  RunVictory(map, [](VPage& page) {
    Kind(page, 2);
    CDialog& child = page.Child(2);
    SetText(child, TAccumulateCreatureDlg::IdCount, "0");
    // Losing the focus is what makes the child correct the text: 0 is below the smallest count and
    // becomes 1.
    KillFocus(child, TAccumulateCreatureDlg::IdCount);
    EXPECT_EQ(child.GetDlgItem(TAccumulateCreatureDlg::IdCount)->GetWindowText(), "1");
    PasteOver(*child.GetDlgItem(TAccumulateCreatureDlg::IdCount), "150000");  // five characters fit
    KillFocus(child, TAccumulateCreatureDlg::IdCount);
    EXPECT_EQ(child.GetDlgItem(TAccumulateCreatureDlg::IdCount)->GetWindowText(), "15000");
  });
  auto* creatures = dynamic_cast<const TVCAccumulateCreature*>(map.GetVictoryCondition());
  ASSERT_NE(creatures, nullptr);
  EXPECT_EQ(creatures->amount, 15000);
  // 99999 is the largest number that five characters can hold, so it must be shown without
  // correction.
  map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(true, true, 0, 99999));

  RunVictory(map, [](VPage& page) {
    EXPECT_EQ(page.GetDlgItem(VPage::KindButtonIds[2])->IsWindowEnabled(), true);
    EXPECT_EQ(page.Child(2).GetDlgItem(TAccumulateCreatureDlg::IdCount)->GetWindowText(), "99999");
    EXPECT_EQ(page.GetSelectedKind(), 2);
    Kind(page, 3);
    CDialog& child = page.Child(3);
    // With no resource condition stored, the child starts with resource 6 selected.
    EXPECT_EQ(child.GetDlgItemAs<CComboBox>(TAccumulateResourceDlg::IdResources)->GetCurSel(), 6);
    SetText(child, TAccumulateResourceDlg::IdAmount, "0");  // OK while the field holds it
  });
  auto* resources = dynamic_cast<const TVCAccumulateResource*>(map.GetVictoryCondition());
  ASSERT_NE(resources, nullptr);
  // The focus did not leave the field after 0 was set, so the correction to 1 has to happen on OK
  // as well.
  EXPECT_EQ(resources->amount, 1);
  EXPECT_EQ(resources->resource, 6);

  // A stored amount wider than the edit is shown whole and held to the
  // largest amount, not cut to its first digits.
  map.SetVictoryCondition(std::make_unique<TVCAccumulateResource>(true, true, 2, 12345678));
  // Nothing is edited here, yet OK does alter the condition: 12345678 is above the limit and
  // becomes 9999999. Cutting the text to seven digits would have given 1234567.
  RunVictory(map, [](VPage& page) {
    EXPECT_EQ(page.Child(3).GetDlgItem(TAccumulateResourceDlg::IdAmount)->GetWindowText(), "12345678");
  });
  resources = dynamic_cast<const TVCAccumulateResource*>(map.GetVictoryCondition());
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->amount, 9999999);
}

// Switching kinds keeps each child's entries; only the kind shown at OK counts.
TEST_F(MapSpecsConditionPagesTest, OnlyTheSelectedKindIsStored) {
  TGameMap map = PopulatedMap();
  map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(true, false, TObjectKey{false, 2}));
  EXPECT_FALSE(RunVictory(map, [](VPage& page) {
    EXPECT_EQ(page.GetSelectedKind(), 7);
    EXPECT_EQ(List(page.Child(7), TCaptureTownDlg::IdTowns).GetCurSel(), 1);
    // Going to kind 8 and back must leave no trace: the monster child's own selection must not
    // count as a change.
    Kind(page, 8);
    Kind(page, 7);
  })) << "the same kind with the same data is no change";

  // The row chosen under kind 7 survives a visit to kind 6, but kind 0 is the one selected when OK
  // is pressed, so nothing of that choice is stored.
  EXPECT_TRUE(RunVictory(map, [](VPage& page) {
    List(page.Child(7), TCaptureTownDlg::IdTowns).SetCurSel(0);
    Kind(page, 6);
    Kind(page, 7);
    EXPECT_EQ(List(page.Child(7), TCaptureTownDlg::IdTowns).GetCurSel(), 0);
    Kind(page, 0);
  }));
  EXPECT_EQ(map.GetVictoryCondition(), nullptr);
}

// A stored monster or generators condition opens on its kind, and an untouched OK keeps it.
TEST_F(MapSpecsConditionPagesTest, StoredMonsterAndGeneratorKindsOpenShown) {
  TGameMap map = PopulatedMap();
  map.SetVictoryCondition(std::make_unique<TVCDefeatMonster>(false, true, TObjectKey{false, 4}));
  // Monster 4 is the one monster on the map, hence row 0. The flags false and true are what kind 8
  // stores with its boxes cleared, so OK finds nothing to change.
  EXPECT_FALSE(RunVictory(map, [](VPage& page) {
    EXPECT_EQ(page.GetSelectedKind(), 8);
    EXPECT_EQ(List(page.Child(8), TDefeatMonsterDlg::IdMonsters).GetCurSel(), 0);
  }));
  auto* monster = dynamic_cast<const TVCDefeatMonster*>(map.GetVictoryCondition());
  ASSERT_NE(monster, nullptr);
  EXPECT_EQ(monster->monster, (TObjectKey{false, 4}));

  map.SetVictoryCondition(std::make_unique<TVCFlagAllCreatureGenerators>(false, false));
  EXPECT_FALSE(RunVictory(map, [](VPage& page) { EXPECT_EQ(page.GetSelectedKind(), 9); }));
  EXPECT_NE(dynamic_cast<const TVCFlagAllCreatureGenerators*>(map.GetVictoryCondition()), nullptr);
}

// A key the sheet does not list selects nothing and is kept.
TEST_F(MapSpecsConditionPagesTest, UnlistedKeysAreKept) {
  TGameMap map = PopulatedMap();
  map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{true, 77}));
  // Object 77 is not in the hero list, so the selection is -1. OK then has to keep the old key and
  // must not derive one from that row.
  EXPECT_FALSE(RunVictory(map, [](VPage& page) {
    EXPECT_EQ(List(page.Child(6), TDefeatHeroDlg::IdHeroes).GetCurSel(), -1);
  }));
  map.SetLossCondition(std::make_unique<TLCTimeExpires>(1000));
  // No choice stands for 1000 days, and the same rule applies: no row is selected and the stored
  // number stays.
  EXPECT_FALSE(RunLoss(map, [](LPage& page) {
    EXPECT_EQ(List(page.Child(3), TTimeExpiresDlg::IdTimes).GetCurSel(), -1);
  }));
}

TEST_F(MapSpecsConditionPagesTest, ObjectItemsNameTownsHeroesAndMonsters) {
  TGameMap map = PopulatedMap();
  // A placeholder for a chosen hero is named after that hero.
  const int placeholder = Add(map, Placeholder(), 30, 30, 1);
  map.SetPlaceholderHeroId(false, placeholder, 20);
  const std::string heroName = map.GetHeroPrototype(20).GetName();
  // An empty name would let the prefix check below pass for any text.
  ASSERT_FALSE(heroName.empty());
  RunVictory(map, [&](VPage& page) {
    CListBox& heroes = List(page.Child(6), TDefeatHeroDlg::IdHeroes);
    ASSERT_EQ(heroes.GetCount(), 2);
    // The rows need not follow the order in which the sheet collected the heroes, so the item data
    // tells them apart: 0 is the hero that was on the map first. With two rows, 1 - first is the
    // other one.
    const int first = heroes.GetItemData(0) == 0 ? 0 : 1;
    EXPECT_NE(heroes.GetText(first).find(" at (20, 10, 0)"), std::string::npos) << heroes.GetText(first);
    const std::string placed = heroes.GetText(1 - first);
    // With a start of 0, rfind can match at the front alone, so this checks that the text begins
    // with the name.
    EXPECT_EQ(placed.rfind(heroName, 0), 0u) << placed;
    EXPECT_NE(placed.find(" at (30, 30, 0)"), std::string::npos) << placed;
    CListBox& monsters = List(page.Child(8), TDefeatMonsterDlg::IdMonsters);
    ASSERT_EQ(monsters.GetCount(), 1);
    EXPECT_NE(monsters.GetText(0).find(" at (25, 20, 0)"), std::string::npos) << monsters.GetText(0);
  });
}

TEST_F(MapSpecsConditionPagesTest, TimeExpiresChoices) {
  TGameMap map = LandMap();
  map.SetLossCondition(std::make_unique<TLCTimeExpires>(56));
  EXPECT_TRUE(RunLoss(map, [](LPage& page) {
    EXPECT_EQ(page.GetSelectedKind(), 3);
    CListBox& times = List(page.Child(3), TTimeExpiresDlg::IdTimes);
    ASSERT_EQ(times.GetCount(), 23);
    // The second block starts in row 6 with 14 days and goes up by seven, so 14, 21, 28, 35, 42,
    // 49 and 56 fill rows 6 to 12.
    EXPECT_EQ(times.GetCurSel(), 12) << "the seventh choice of the second block";
    EXPECT_EQ(times.GetText(12), EditorText::Shared<65>.c_str());
    times.SetCurSel(0);
  }));
  auto* time = dynamic_cast<const TLCTimeExpires*>(map.GetLossCondition());
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->days, 2);

  // An untouched OK counts as no change; the run after it selects kind 0, which removes the
  // condition.
  EXPECT_FALSE(RunLoss(map, [](LPage& page) { EXPECT_EQ(page.GetSelectedKind(), 3); }));
  EXPECT_TRUE(RunLoss(map, [](LPage& page) { Kind(page, 0); }));
  EXPECT_EQ(map.GetLossCondition(), nullptr);
}

// Each of the 23 choices shows its own text and stores its own number of days.
TEST_F(MapSpecsConditionPagesTest, EveryTimeChoiceStoresItsDays) {
  // Rows 0 to 5 go up by one day, rows 6 to 12 by seven, and rows 13 to 22 by 28, from 84 to 336.
  static constexpr int Days[] = {2,  3,   4,   5,   6,   7,   14,  21,  28,  35,  42, 49,
                                 56, 84, 112, 140, 168, 196, 224, 252, 280, 308, 336};
  // One map serves all rounds, so a round starts from the previous choice and its own row has to
  // count as a change.
  TGameMap map = LandMap();
  for (int i = 0; i < 23; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(RunLoss(map, [i](LPage& page) {
      Kind(page, 3);
      CListBox& times = List(page.Child(3), TTimeExpiresDlg::IdTimes);
      ASSERT_EQ(times.GetCount(), 23);
      // The texts lie in the order of the choices. Row 12 asks for 2 + 53 + 12 = 67, the text that
      // the test above reads as Shared<65>.
      EXPECT_EQ(times.GetText(i), EditorTextRow(2 + 53 + static_cast<unsigned>(i)).c_str());
      times.SetCurSel(i);
    }));
    auto* time = dynamic_cast<const TLCTimeExpires*>(map.GetLossCondition());
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->days, Days[i]);
  }
}

TEST_F(MapSpecsConditionPagesTest, LoseTownAndHeroStoreTheChosenKey) {
  TGameMap map = PopulatedMap();
  EXPECT_TRUE(RunLoss(map, [](LPage& page) {
    Kind(page, 1);
    List(page.Child(1), TLoseTownDlg::IdTowns).SetCurSel(1);
  }));
  auto* town = dynamic_cast<const TLCLoseTown*>(map.GetLossCondition());
  ASSERT_NE(town, nullptr);
  EXPECT_EQ(town->town, (TObjectKey{false, 2}));
  // After kind 2 is clicked no row is picked by hand. Hero 3, the one hero on the map, is stored
  // all the same, so its list opens with a row selected.
  EXPECT_TRUE(RunLoss(map, [](LPage& page) {
    EXPECT_EQ(List(page.Child(1), TLoseTownDlg::IdTowns).GetCurSel(), 1);
    Kind(page, 2);
  }));
  auto* hero = dynamic_cast<const TLCLoseHero*>(map.GetLossCondition());
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->hero, (TObjectKey{false, 3}));
}

// A stored condition's object is shown chosen wherever the sheet now lists it: after
// the objects listed before it were removed, and after it was moved (a move lists it
// last on its level).
TEST_F(MapSpecsConditionPagesTest, StoredObjectStaysChosenWhenOthersGoOrItMoves) {
  // One stored condition to try. The heroOfTown flag marks cases where the list shows a hero but
  // the key names the town that the hero is visiting.
  struct TCase {
    bool victory;
    int kind;
    int list;
    bool heroOfTown;
    std::function<void(TGameMap&, const TObjectKey&)> store;
  };
  // The flags given to the victory conditions are ones that their kinds can store, so an untouched
  // OK has no reason to report a change.
  const TCase cases[] = {
      {true, 7, TCaptureTownDlg::IdTowns, false,
       [](TGameMap& m, const TObjectKey& k) { m.SetVictoryCondition(std::make_unique<TVCCaptureTown>(true, true, k)); }},
      {true, 6, TDefeatHeroDlg::IdHeroes, false,
       [](TGameMap& m, const TObjectKey& k) { m.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, k)); }},
      {true, 6, TDefeatHeroDlg::IdHeroes, true,
       [](TGameMap& m, const TObjectKey& k) { m.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, k)); }},
      {true, 8, TDefeatMonsterDlg::IdMonsters, false,
       [](TGameMap& m, const TObjectKey& k) { m.SetVictoryCondition(std::make_unique<TVCDefeatMonster>(true, true, k)); }},
      {false, 1, TLoseTownDlg::IdTowns, false,
       [](TGameMap& m, const TObjectKey& k) { m.SetLossCondition(std::make_unique<TLCLoseTown>(k)); }},
      {false, 2, TLoseHeroDlg::IdHeroes, true,
       [](TGameMap& m, const TObjectKey& k) { m.SetLossCondition(std::make_unique<TLCLoseHero>(k)); }},
  };
  for (const bool move : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << (move ? "moved" : "others removed") << ", kind " << c.kind
                                      << (c.victory ? " of victory" : " of loss"));
      TGameMap map = PopulatedMap();  // towns 1 and 2, hero 3, monster 4
      const int town = Add(map, Town(3), 20, 20, 1);
      // This hero is created apart from the map and handed over to the town. It gets no place of
      // its own on the map, so in the hero lists the town's key stands for it.
      auto visitor = map.CreateObject(Hero(), 1);
      map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(visitor.release())), false, town);
      const int hero = Add(map, Hero(), 26, 20, 0);
      const int monster = Add(map, Monster(), 30, 20);
      Add(map, Town(4), 20, 28, 1);  // listed after the stored objects
      Add(map, Hero(), 26, 28, 1);
      Add(map, Monster(), 30, 28);
      // Picks the object that the key will name: the monster for the monster list, the town for
      // the capture dialog's list id or for a visiting hero, and otherwise the hero standing on
      // the map.
      const int index = c.list == TDefeatMonsterDlg::IdMonsters ? monster
                        : c.list == TCaptureTownDlg::IdTowns || c.heroOfTown ? town
                                                                             : hero;
      const TObjectKey key{false, index};
      c.store(map, key);
      if (move) {
        // Lifting and dropping keeps the object's index, so the stored key still leads to it,
        // while its position and its place in the lists change.
        map.LiftObject(false, index);
        map.DropObject(false, 10, 32);
      } else {
        // These are the first town, the hero and the monster of the populated map. Without them
        // the stored object moves up in its list while its index stays, so a selection remembered
        // by row would land on another object.
        for (const int first : {1, 3, 4})
          map.RemoveObject(false, first);
      }
      // Read after the move or the removals, because the text includes the object's position.
      const std::string expected = ObjectItemText(map, key, c.heroOfTown);
      ASSERT_NE(expected, "");
      // A starting value unlike the expected text, so that a list with no selection fails the
      // comparison.
      std::string shown = "(none)";
      const auto read = [&](CDialog& child) {
        CListBox& list = List(child, c.list);
        if (list.GetCurSel() >= 0)
          shown = list.GetText(list.GetCurSel());
      };
      if (c.victory)
        EXPECT_FALSE(RunVictory(map, [&](VPage& page) {
          EXPECT_EQ(page.GetSelectedKind(), c.kind);
          read(page.Child(c.kind));
        }));
      else
        EXPECT_FALSE(RunLoss(map, [&](LPage& page) {
          EXPECT_EQ(page.GetSelectedKind(), c.kind);
          read(page.Child(c.kind));
        }));
      EXPECT_EQ(shown, expected);
    }
  }
}

// What the object lists call each object: a hero by its own name or else its
// prototype's in this map, with its class; a placeholder without a hero and a random
// hero by their kind; a monster by its creature's name for its count, or by the
// shared words for one or many when it stands for no one creature.
TEST_F(MapSpecsConditionPagesTest, ObjectItemsNameWhatTheyStandFor) {
  // Distinct names go into the tables, so the text of an item shows which table it was taken from.
  ObjectClassTraits[70].name = "Wanderer";
  ObjectClassTraits[214].name = "Stand-in";
  CreatureTraits[0].singular = "Imp";
  CreatureTraits[0].plural = "Imps";
  const std::vector<int> ids(HeroClassInfos[1].heroIds.begin(), HeroClassInfos[1].heroIds.end());
  // Three heroes of this class are needed: one with a name of its own, one named by its prototype
  // and one for the placeholder.
  ASSERT_GE(ids.size(), 3u);
  const std::string className = HeroClassInfos[1].name;
  TGameMap map = LandMap();
  THeroPrototype prototype = map.GetHeroPrototype(ids[1]);
  prototype.SetName("Proto");
  // The renamed copy is set in this map, not in the shared table, so an item that read the shared
  // table would not show "Proto".
  map.SetHeroPrototype(ids[1], prototype);
  const int own = Add(map, Hero(1), 3, 3, 0);
  map.SetHeroId(false, own, ids[0]);
  auto& ownHero = dynamic_cast<THero&>(*map.GetMutableObject(false, own));
  // Marks the name as custom before it is given. The hero in plain gets neither call and so shows
  // its prototype's name.
  ownHero.SetCustom(CustomName, true);
  ownHero.SetName("Zed");
  const int plain = Add(map, Hero(1), 5, 3, 0);
  map.SetHeroId(false, plain, ids[1]);
  const int nameless = Add(map, RandomHero(), 7, 3, 1);
  const int named = Add(map, RandomHero(), 9, 3, 1);
  dynamic_cast<THero&>(*map.GetMutableObject(false, named)).SetName("Rover");
  const int anyone = Add(map, Placeholder(), 11, 3, 0);
  const int someone = Add(map, Placeholder(), 13, 3, 0);
  map.SetPlaceholderHeroId(false, someone, ids[2]);
  const TObjectType randomMonster =
    MakeType({.def = "monster.def", .objectClass = 71, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  const auto monster = [&](const TObjectType& type, int x, int count) {
    const int index = Add(map, type, x, 9);
    dynamic_cast<TMonster&>(*map.GetMutableObject(false, index)).SetCount(count);
    return index;
  };
  // A town stands in the hero lists for the hero visiting it.
  const int town = Add(map, Town(), 15, 3, 1);
  auto visitor = map.CreateObject(Hero(1), 1);
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(visitor.release())), false, town);
  // The test did not choose the visiting hero's id, so it is read back from the town for the
  // expected text.
  const int visitorId = dynamic_cast<const TIdentifiedHero&>(*dynamic_cast<const TTown&>(*map.FindObject(false, town)).GetHeldHero()).GetHeroId();
  const int one = monster(Monster(), 3, 1), many = monster(Monster(), 5, 7);
  // For a monster of no one creature, a count of 1 takes the words for one, and a count of 0 takes
  // the words for many.
  const int oneOf = monster(randomMonster, 7, 1), someOf = monster(randomMonster, 9, 0);

  const auto hero = [](const std::string& name, const std::string& kind) {
    return FormatCString(EditorText::Shared<78>.c_str(), name.c_str(), kind.c_str());
  };
  // Keyed by object index. The texts lack the position, which check adds for each row.
  const std::map<int, std::string> expected = {
    {own, hero("Zed", className)},
    {plain, hero("Proto", className)},
    {nameless, "Wanderer"},
    {named, hero("Rover", "Wanderer")},
    {anyone, "Stand-in"},
    {someone, hero(map.GetHeroPrototype(ids[2]).GetName(), className)},
    {town, hero(map.GetHeroPrototype(visitorId).GetName(), className)},
    {one, "Imp"},
    {many, "Imps"},
    {oneOf, EditorText::Shared<79>.c_str()},
    {someOf, EditorText::Shared<80>.c_str()},
  };
  TMapSpecsSheet sheet(nullptr, &map, 0);
  // The lists' item data are indexes into these vectors. They come from a separate sheet on the
  // same map, which the runs below leave unedited, so the order is the same.
  const std::vector<TObjectKey> heroes = sheet.GetHeroes(), monsters = sheet.GetMonsters();
  const auto check = [&](CListBox& list, const std::vector<TObjectKey>& keys) {
    ASSERT_EQ(static_cast<std::size_t>(list.GetCount()), keys.size());
    for (int i = 0; i < list.GetCount(); ++i) {
      const TObjectKey& key = keys.at(list.GetItemData(i));
      const TObjectType& type = map.FindObject(key)->GetObjectType();
      int x = 0, y = 0;
      ASSERT_TRUE(map.GetObjectPosition(false, key.index, x, y));
      // The text gives the tile of the entrance, so the entrance's column and row are taken off
      // the object's position: x 15 with an entrance in column 2 would be shown as 13.
      EXPECT_EQ(list.GetText(i), FormatCString(EditorText::Shared<77>.c_str(), expected.at(key.index).c_str(),
                                               x - type.GetEntranceColumn(), y - type.GetEntranceRow(), 0));
    }
  };
  RunVictory(map, [&](VPage& page) {
    check(List(page.Child(6), TDefeatHeroDlg::IdHeroes), heroes);
    check(List(page.Child(8), TDefeatMonsterDlg::IdMonsters), monsters);
  });
  RunLoss(map, [&](LPage& page) { check(List(page.Child(2), TLoseHeroDlg::IdHeroes), heroes); });

  // In the town lists, and in the players page's choice of a main town, a town is
  // named by its type, whoever visits it.
  ParseTownTypeTexts({"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"}, "Anywhere", {}, TTextLines(14, "G"));
  // The town names live in shared tables. Resetting them in a destructor also works when a failed
  // assertion returns early from the test.
  struct TResetTownTypes {
    ~TResetTownTypes() { ResetTownTypeTraits(); }
  } resetTownTypes;
  const int random = Add(map, Town(0, true), 19, 3, 1);
  const TObjectType& townType = map.FindObject(false, town)->GetObjectType();
  int x = 0, y = 0;
  ASSERT_TRUE(map.GetObjectPosition(false, town, x, y));
  // The same object that the hero lists name after its visitor is expected here under its town
  // type.
  const std::string visited = FormatCString(EditorText::Shared<77>.c_str(), "T0", x - townType.GetEntranceColumn(),
                                            y - townType.GetEntranceRow(), 0);
  ASSERT_TRUE(map.GetObjectPosition(false, random, x, y));
  const std::string anywhere = FormatCString(EditorText::Shared<77>.c_str(), "Anywhere",
                                             x - townType.GetEntranceColumn(), y - townType.GetEntranceRow(), 0);
  RunVictory(map, [&](VPage& page) {
    CListBox& towns = List(page.Child(7), TCaptureTownDlg::IdTowns);
    ASSERT_EQ(towns.GetCount(), 2);
    EXPECT_EQ(towns.GetText(0), visited);
    EXPECT_EQ(towns.GetText(1), anywhere);
  });
  Run<TMapSpecsPlayerSpecsPage>(map, &TMapSpecsSheet::PlayerSpecsPage, [&](TMapSpecsPlayerSpecsPage& page) {
    CComboBox& list = *page.GetDlgItemAs<CComboBox>(TMapSpecsPlayerSpecsPage::IdPlayer);
    // The player with value 1 is chosen, in whose list both towns appear. Setting the selection
    // does not inform the page, so the notification is sent by hand.
    list.SetCurSel(FindValueItem(list, 1));
    page.OnChildNotify(TMapSpecsPlayerSpecsPage::IdPlayer, TNotifyInfo{CBN_SELCHANGE});
    const CComboBox& mainTowns = *page.GetDlgItemAs<CComboBox>(TMapSpecsPlayerSpecsPage::IdMainTown);
    ASSERT_EQ(mainTowns.GetCount(), 2);
    EXPECT_EQ(mainTowns.GetLBText(0), visited);
    EXPECT_EQ(mainTowns.GetLBText(1), anywhere);
  });
}

TEST_F(MapSpecsConditionPagesTest, ArtifactsFollowTheEdition) {
  for (int format : {0, 2}) {
    SCOPED_TRACE(format);
    TGameMap map = PopulatedMap(format);
    RunVictory(map, [&](VPage& page) {
      Kind(page, 1);
      CListBox& list = List(page.Child(1), TAquireArtifactDlg::IdArtifacts);
      // Records whether an artifact numbered 127 or higher was listed: in format 0 none may be,
      // and in format 2 at least one must be.
      bool beyond = false;
      for (int i = 0; i < list.GetCount(); ++i) {
        beyond = beyond || list.GetItemData(i) >= 127u;
        EXPECT_LT(list.GetItemData(i), 141u) << "hidden artifacts are never offered";
        if (i > 0) {
          // Strictly ascending texts mean a list sorted by name, and two equal neighbours would
          // fail as well.
          EXPECT_LT(list.GetText(i - 1), list.GetText(i));
        }
      }
      EXPECT_EQ(beyond, format == 2);
      // Artifact 2 is selected at the start. It is offered here although the page of allowed
      // artifacts leaves it out.
      EXPECT_EQ(list.GetItemData(list.GetCurSel()), 2u);
      list.SetCurSel(3);
    });
    auto* artifact = dynamic_cast<const TVCAquireArtifact*>(map.GetVictoryCondition());
    ASSERT_NE(artifact, nullptr);
    // Row 3 was chosen and artifact 5 is stored, so the number has to come from the item data and
    // not from the row.
    EXPECT_EQ(artifact->artifact, 5);
  }
}
