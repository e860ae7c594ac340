// The quest editor and its kind dialogs, driven as the user would.
#include "QuestTest.h"

#include "Editor/dialogs/EditCreatureStackDlg.h"
#include "Editor/dialogs/EditQuestDlg.h"
#include "Editor/dialogs/PickArtifact.h"
#include "Editor/dialogs/SelectArtifactDlg.h"
#include "foundation/tables/GameTables.h"
#include "model/Hero.h"
#include "model/HeroTables.h"
#include "model/Monster.h"
#include "model/Town.h"
#include "platform/ui/ModalScript.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Dlg = TEditQuestDlg;

class EditQuestDlgTest : public QuestTest {
protected:
  void SetUp() override {
    QuestTest::SetUp();
    SetArtifactPickerHook([this](CWnd*, int format, int current) -> std::optional<int> {
      pickerCalls.push_back({format, current});
      if (picks.empty())
        return std::nullopt;
      const std::optional<int> pick = picks.front();
      picks.pop_front();
      return pick;
    });
  }
  void TearDown() override {
    SetArtifactPickerHook(nullptr);
    QuestTest::TearDown();
  }

  // Runs the editor on the quest; `act` works in it and presses OK or Cancel itself
  // (OK is pressed for it when it leaves the dialog open). Returns DoModal's result.
  int Run(const TGameMap& map, const TQuest* quest, std::function<void(Dlg&)> act,
          std::unique_ptr<TQuest>* result = nullptr) {
    Dlg dialog(nullptr, quest, &map);
    TModalScript::PushDialog([act](CDialog& d) {
      auto& dlg = static_cast<Dlg&>(d);
      act(dlg);
      if (!dlg.IsEnded())
        d.PressButton(IDOK);
    });
    const int r = dialog.DoModal();
    if (result)
      *result = dialog.ReleaseQuest();
    return r;
  }
  static bool OK(Dlg& d) { return Enabled(d, IDOK); }
  static CDialog& Kind(Dlg& d, int kind) { return d.GetKindDialog(kind); }
  static void SelectKind(Dlg& d, int kind) { Click(d, Dlg::KindIds[kind]); }
  // One stack editor run: the creature and the count, then OK.
  static void PushStack(int creature, const std::string& count, std::vector<std::uintptr_t>* offered = nullptr) {
    TModalScript::PushDialog([=](CDialog& d) {
      if (offered)
        *offered = ComboData(d, TEditCreatureStackDlg::IdCreature);
      Choose(d, TEditCreatureStackDlg::IdCreature, static_cast<std::uintptr_t>(creature));
      Type(d, TEditCreatureStackDlg::IdCount, count);
      d.PressButton(IDOK);
    });
  }

  std::deque<std::optional<int>> picks;
  std::vector<std::pair<int, int>> pickerCalls;
};

}  // namespace

TEST_F(EditQuestDlgTest, FormatAndMapDecideWhichKindsCanBeChosen) {
  struct TCase {
    int format;
    bool hero, heroInTown, monster;
    std::vector<bool> available;
  } cases[] = {
    {0, true, false, true, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    {1, false, false, false, {1, 1, 1, 0, 0, 1, 1, 1, 0, 0}},
    {1, false, false, true, {1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
    {2, false, true, false, {1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
    {2, true, false, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const TCase& c : cases) {
    TGameMap map = LandMap(c.format);
    if (c.hero)
      Add(map, Hero(), 4, 4, 0);
    if (c.heroInTown) {
      const int town = Add(map, Town(), 10, 10, 0);
      auto hero = map.CreateObject(Hero(), 0);
      map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, town);
    }
    if (c.monster)
      Add(map, Monster(), 20, 20);
    Run(map, nullptr, [&](Dlg& d) {
      for (int k = 0; k < Dlg::KindCount; ++k)
        EXPECT_EQ(Enabled(d, Dlg::KindIds[k]), c.available[k]) << "format " << c.format << " kind " << k;
      EXPECT_EQ(d.GetSelectedKind(), 0);
      EXPECT_TRUE(OK(d));
      d.PressButton(IDCANCEL);
    });
  }
}

TEST_F(EditQuestDlgTest, NoQuestYieldsNothingAndCancelKeepsTheClone) {
  TGameMap map = LandMap();
  const TQuestAchieveExperienceLevel level(7);
  std::unique_ptr<TQuest> result;
  EXPECT_EQ(Run(map, &level, [](Dlg& d) { SelectKind(d, 0); }, &result), IDOK);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(Run(map, &level, [](Dlg& d) { SelectKind(d, 2); d.PressButton(IDCANCEL); }, &result), IDCANCEL);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(QuestsAreEquivalent(*result, level));
}

TEST_F(EditQuestDlgTest, LoadedQuestOfAnUnavailableKindIsShownAndKept) {
  TGameMap map = LandMap(0);
  const TQuestAchieveExperienceLevel level(12);
  std::unique_ptr<TQuest> result;
  Run(map, &level, [](Dlg& d) {
    EXPECT_EQ(d.GetSelectedKind(), 1);
    EXPECT_FALSE(Enabled(d, Dlg::KindIds[1]));
    EXPECT_EQ(d.GetDlgItemAs<CButton>(Dlg::KindIds[1])->GetCheck(), BST_CHECKED);
    EXPECT_TRUE(Kind(d, 1).IsWindowVisible());
    EXPECT_FALSE(Kind(d, 0).IsWindowVisible());
    EXPECT_EQ(Text(Kind(d, 1), TQuestAchieveExperienceLevelDlg::IdLevel), "12");
  }, &result);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(QuestsAreEquivalent(*result, level));
}

TEST_F(EditQuestDlgTest, ExperienceLevelIsHeldToItsRange) {
  TGameMap map = LandMap();
  std::unique_ptr<TQuest> result;
  Run(map, nullptr, [](Dlg& d) {
    SelectKind(d, 1);
    CDialog& k = Kind(d, 1);
    EXPECT_TRUE(OK(d));
    Type(k, TQuestAchieveExperienceLevelDlg::IdLevel, "0");
    EXPECT_FALSE(OK(d));
    Leave(k, TQuestAchieveExperienceLevelDlg::IdLevel);
    EXPECT_EQ(Text(k, TQuestAchieveExperienceLevelDlg::IdLevel), "1");
    EXPECT_TRUE(OK(d));
    Type(k, TQuestAchieveExperienceLevelDlg::IdLevel, "42");
  }, &result);
  auto* level = dynamic_cast<TQuestAchieveExperienceLevel*>(result.get());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetLevel(), 42);
}

TEST_F(EditQuestDlgTest, AmountsNeedOneNonZeroValue) {
  TGameMap map = LandMap();
  struct TCase {
    int kind;
    int firstEdit, step;
    std::string typed;
  } cases[] = {{2, TQuestAchievePrimarySkillLevelDlg::IdLevel0, 1, "9"},
               {7, TQuestBringResourcesDlg::IdAmount0, 2, "99999"}};
  for (const TCase& c : cases) {
    std::unique_ptr<TQuest> result;
    Run(map, nullptr, [&](Dlg& d) {
      SelectKind(d, c.kind);
      CDialog& k = Kind(d, c.kind);
      EXPECT_FALSE(OK(d));
      Type(k, c.firstEdit + c.step, c.typed);
      EXPECT_TRUE(OK(d));
      Type(k, c.firstEdit + 2 * c.step, "3");
      Type(k, c.firstEdit + c.step, "");
      EXPECT_TRUE(OK(d)) << "one amount is left";
      Type(k, c.firstEdit + 2 * c.step, "0");
      EXPECT_FALSE(OK(d));
      // Another kind and back: the amounts and the OK state stay.
      SelectKind(d, 0);
      EXPECT_TRUE(OK(d));
      SelectKind(d, c.kind);
      EXPECT_FALSE(OK(d));
      Type(k, c.firstEdit + 3 * c.step, c.typed);
    }, &result);
    if (c.kind == 2) {
      auto* quest = dynamic_cast<TQuestAchievePrimarySkillLevel*>(result.get());
      ASSERT_NE(quest, nullptr);
      EXPECT_EQ(quest->GetLevels(), (std::array<int, 4>{0, 0, 0, 9}));
    } else {
      auto* quest = dynamic_cast<TQuestBringResources*>(result.get());
      ASSERT_NE(quest, nullptr);
      // Stored as typed, past what the up-down control reaches.
      EXPECT_EQ(quest->GetAmount(3), 99999);
      EXPECT_EQ(quest->GetAmount(1), 0);
    }
  }
}

TEST_F(EditQuestDlgTest, LoadedAmountsAreShownAndComplete) {
  TGameMap map = LandMap();
  const TQuestBringResources resources({0, 4, 0, 0, 0, 0, 700});
  std::unique_ptr<TQuest> result;
  Run(map, &resources, [](Dlg& d) {
    EXPECT_EQ(d.GetSelectedKind(), 7);
    EXPECT_TRUE(OK(d));
    EXPECT_EQ(Text(Kind(d, 7), TQuestBringResourcesDlg::IdAmount0 + 12), "700");
  }, &result);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(QuestsAreEquivalent(*result, resources));
}

// A file may hold negative amounts; they count as set like any other non-zero
// amount, so clearing one and typing another leaves OK enabled.
TEST_F(EditQuestDlgTest, LoadedNegativeAmountsCountAsSet) {
  TGameMap map = LandMap();
  const TQuestAchievePrimarySkillLevel levels({-56, 0, 0, 0});
  const TQuestBringResources resources({-5, 0, 0, 0, 0, 0, 0});
  struct TCase {
    const TQuest* quest;
    int kind;
    int firstEdit, step;
  } cases[] = {{&levels, 2, TQuestAchievePrimarySkillLevelDlg::IdLevel0, 1},
               {&resources, 7, TQuestBringResourcesDlg::IdAmount0, 2}};
  for (const TCase& c : cases) {
    std::unique_ptr<TQuest> result;
    Run(map, c.quest, [&](Dlg& d) {
      CDialog& k = Kind(d, c.kind);
      EXPECT_EQ(d.GetSelectedKind(), c.kind);
      EXPECT_TRUE(OK(d)) << "kind " << c.kind;
      Type(k, c.firstEdit, "0");
      EXPECT_FALSE(OK(d)) << "kind " << c.kind;
      Type(k, c.firstEdit + c.step, "3");
      EXPECT_TRUE(OK(d)) << "kind " << c.kind;
      Type(k, c.firstEdit + c.step, "0");
      EXPECT_FALSE(OK(d)) << "kind " << c.kind;
      Type(k, c.firstEdit + c.step, "4");
    }, &result);
    ASSERT_NE(result, nullptr) << "kind " << c.kind;
  }
  // Untouched, the loaded amounts come back as stored.
  for (const TCase& c : cases) {
    std::unique_ptr<TQuest> result;
    EXPECT_EQ(Run(map, c.quest, [](Dlg&) {}, &result), IDOK);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(QuestsAreEquivalent(*result, *c.quest)) << "kind " << c.kind;
  }
}

TEST_F(EditQuestDlgTest, ArtifactListFollowsTheCapacity) {
  {
    TGameMap map = LandMap(0);
    picks = {17};
    Run(map, nullptr, [](Dlg& d) {
      SelectKind(d, 5);
      CDialog& k = Kind(d, 5);
      EXPECT_FALSE(OK(d));
      Click(k, TQuestListDlg::IdAdd);
      EXPECT_TRUE(OK(d));
      EXPECT_FALSE(Enabled(k, TQuestListDlg::IdAdd)) << "one artifact in the first format";
      d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(pickerCalls, (std::vector<std::pair<int, int>>{{0, -1}}));
  }
  TGameMap map = LandMap(2);
  picks = {30, 10, 30, 20, 5};
  std::unique_ptr<TQuest> result;
  Run(map, nullptr, [](Dlg& d) {
    SelectKind(d, 5);
    CDialog& k = Kind(d, 5);
    for (int i = 0; i < 4; ++i)
      Click(k, TQuestListDlg::IdAdd);
    EXPECT_EQ(ListData(k, TQuestBringArtifactsDlg::IdList), (std::vector<std::uintptr_t>{30, 10, 30, 20}));
    EXPECT_FALSE(Enabled(k, TQuestListDlg::IdEdit));
    // Remove the second: the one now there is selected.
    SelectListItem(k, TQuestBringArtifactsDlg::IdList, 1);
    EXPECT_TRUE(Enabled(k, TQuestListDlg::IdEdit));
    Click(k, TQuestListDlg::IdRemove);
    EXPECT_EQ(SelectedData(k, TQuestBringArtifactsDlg::IdList), 30u);
    // Edit the last: replaced in place.
    SelectListItem(k, TQuestBringArtifactsDlg::IdList, 2);
    Click(k, TQuestListDlg::IdEdit);
    EXPECT_EQ(ListData(k, TQuestBringArtifactsDlg::IdList), (std::vector<std::uintptr_t>{30, 30, 5}));
  }, &result);
  EXPECT_EQ(pickerCalls.back(), (std::pair<int, int>{2, 20}));
  auto* quest = dynamic_cast<TQuestBringArtifacts*>(result.get());
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->GetArtifacts(), (TQuestBringArtifacts::TArtifacts{5, 30, 30}));
}

TEST_F(EditQuestDlgTest, RemoveAllEmptiesTheListAndDisablesOK) {
  TGameMap map = LandMap();
  const TQuestBringArtifacts artifacts({3, 9, 9});
  Run(map, &artifacts, [](Dlg& d) {
    CDialog& k = Kind(d, 5);
    EXPECT_EQ(ListData(k, TQuestBringArtifactsDlg::IdList), (std::vector<std::uintptr_t>{3, 9, 9}));
    EXPECT_TRUE(OK(d));
    Click(k, TQuestListDlg::IdRemoveAll);
    EXPECT_EQ(ListData(k, TQuestBringArtifactsDlg::IdList), std::vector<std::uintptr_t>{});
    EXPECT_FALSE(OK(d));
    EXPECT_FALSE(Enabled(k, TQuestListDlg::IdRemoveAll));
    d.PressButton(IDOK);
    EXPECT_FALSE(d.IsEnded()) << "OK is disabled";
    d.PressButton(IDCANCEL);
  });
}

TEST_F(EditQuestDlgTest, CreaturesAreListedOnceAndAtMostSeven) {
  TGameMap map = LandMap();
  std::unique_ptr<TQuest> result;
  Run(map, nullptr, [](Dlg& d) {
    SelectKind(d, 6);
    CDialog& k = Kind(d, 6);
    PushStack(12, "5");
    Click(k, TQuestListDlg::IdAdd);
    std::vector<std::uintptr_t> offered;
    PushStack(13, "2", &offered);
    Click(k, TQuestListDlg::IdAdd);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 12u), 0) << "creature 12 is listed already";
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 13u), 1);
    // Editing the first to creature 14 gives 12 back.
    SelectListItem(k, TQuestBringCreaturesDlg::IdList, 0);
    PushStack(14, "6");
    Click(k, TQuestListDlg::IdEdit);
    const auto& addable = static_cast<TQuestBringCreaturesDlg&>(k).GetAddable();
    EXPECT_TRUE(addable.test(12));
    EXPECT_FALSE(addable.test(14));
    for (int c = 20; c < 25; ++c) {
      PushStack(c, "1");
      Click(k, TQuestListDlg::IdAdd);
    }
    EXPECT_FALSE(Enabled(k, TQuestListDlg::IdAdd)) << "seven stacks";
  }, &result);
  auto* quest = dynamic_cast<TQuestBringCreatures*>(result.get());
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->GetCreatures(),
            (TQuestBringCreatures::TCreatures{{13, 2}, {14, 6}, {20, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}}));
}

TEST_F(EditQuestDlgTest, DefeatTargetsOnBothLevels) {
  TGameMap map = LandMap(2, true);
  auto& near = AddAt<TMonster>(map, Monster(), 4, 5);
  near.SetCount(1);
  auto& deep = AddAt<TMonster>(map, Monster(), 7, 8, true);
  deep.SetCount(3);
  std::unique_ptr<TQuest> result;
  const TQuestDefeatMonster loaded(deep.GetIdentifier());
  Run(map, &loaded, [&](Dlg& d) {
    CDialog& k = Kind(d, 4);
    EXPECT_EQ(d.GetSelectedKind(), 4);
    EXPECT_EQ(ComboData(k, TQuestDefeatMonsterDlg::IdList),
              (std::vector<std::uintptr_t>{near.GetIdentifier(), deep.GetIdentifier()}));
    EXPECT_EQ(SelectedData(k, TQuestDefeatMonsterDlg::IdList), deep.GetIdentifier());
    Choose(k, TQuestDefeatMonsterDlg::IdList, near.GetIdentifier());
  }, &result);
  auto* quest = dynamic_cast<TQuestDefeatMonster*>(result.get());
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->GetLinkedObjectId(), near.GetIdentifier());

  // A target no longer on the map is not replaced by another behind the user's back.
  const TQuestDefeatMonster gone(424242);
  Run(map, &gone, [&](Dlg& d) {
    EXPECT_EQ(d.GetSelectedKind(), 4);
    EXPECT_FALSE(OK(d));
    Choose(Kind(d, 4), TQuestDefeatMonsterDlg::IdList, deep.GetIdentifier());
    EXPECT_TRUE(OK(d));
  }, &result);
  ASSERT_NE(dynamic_cast<TQuestDefeatMonster*>(result.get()), nullptr);
  EXPECT_EQ(static_cast<TQuestDefeatMonster&>(*result).GetLinkedObjectId(), deep.GetIdentifier());
}

TEST_F(EditQuestDlgTest, SpecificHeroByClassAndSpecificPlayer) {
  // Which heroes each class offers comes from the hero tables.
  int hero = -1;
  for (int id = 0; id < HeroCount && hero < 0; ++id)
    if (HeroPrototypes[id].ExistsInFormat(2) && HeroPrototypes[id].GetHeroClass() > 0 &&
        HeroPrototypes[id].GetHeroClass() < HeroClassCount)
      hero = id;
  ASSERT_GE(hero, 0);
  const int heroClass = HeroPrototypes[hero].GetHeroClass();
  TGameMap map = LandMap(2);
  const TQuestBeASpecificHero loaded(hero);
  std::unique_ptr<TQuest> result;
  Run(map, &loaded, [&](Dlg& d) {
    CDialog& k = Kind(d, 8);
    EXPECT_EQ(ComboData(k, TQuestBeASpecificHeroDlg::IdClass).size(), static_cast<std::size_t>(HeroClassCount));
    EXPECT_EQ(SelectedData(k, TQuestBeASpecificHeroDlg::IdClass), static_cast<std::uintptr_t>(heroClass));
    EXPECT_EQ(SelectedData(k, TQuestBeASpecificHeroDlg::IdHero), static_cast<std::uintptr_t>(hero));
    for (std::uintptr_t id : ComboData(k, TQuestBeASpecificHeroDlg::IdHero))
      EXPECT_EQ(HeroPrototypes[id].GetHeroClass(), heroClass);
    SelectKind(d, 9);
    Choose(Kind(d, 9), TQuestBelongToASpecificPlayerDlg::IdPlayer, 5);
  }, &result);
  auto* player = dynamic_cast<TQuestBelongToASpecificPlayer*>(result.get());
  ASSERT_NE(player, nullptr) << "OK builds the kind chosen last";
  EXPECT_EQ(player->GetPlayer(), 5);
}

// A loaded hero the lists lack (one the map's edition does not have, from a file)
// selects no hero, and an OK that chose none keeps it.
TEST_F(EditQuestDlgTest, SpecificHeroTheListsLackIsKept) {
  int hero = -1;
  for (int id = 0; id < HeroCount && hero < 0; ++id)
    if (!HeroPrototypes[id].ExistsInFormat(2))
      hero = id;
  ASSERT_GE(hero, 0);
  TGameMap map = LandMap(2);
  const TQuestBeASpecificHero loaded(hero);
  std::unique_ptr<TQuest> result;
  Run(map, &loaded, [&](Dlg& d) {
    const CComboBox& heroes = *Kind(d, 8).GetDlgItemAs<CComboBox>(TQuestBeASpecificHeroDlg::IdHero);
    EXPECT_LT(heroes.GetCurSel(), 0);
  }, &result);
  auto* kept = dynamic_cast<TQuestBeASpecificHero*>(result.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetHero(), hero);
}

TEST_F(EditQuestDlgTest, AddRunsTheArtifactPicker) {
  SetArtifactPickerHook(nullptr);
  for (int a = 0; a < ArtifactCount; ++a)
    ArtifactTraits[a].classBit = 2;  // an ordinary rarity: offered
  TGameMap map = LandMap(1);
  std::uintptr_t offered = 0;
  std::unique_ptr<TQuest> result;
  Run(map, nullptr, [&](Dlg& d) {
    SelectKind(d, 5);
    TModalScript::PushDialog([&](CDialog& picker) {
      const auto items = ListData(picker, TSelectArtifactDlg::IdList);
      ASSERT_FALSE(items.empty());
      offered = items.back();
      SelectListItem(picker, TSelectArtifactDlg::IdList, static_cast<int>(items.size()) - 1);
      picker.PressButton(IDOK);
    });
    Click(Kind(d, 5), TQuestListDlg::IdAdd);
    // Cancel in the picker adds nothing.
    TModalScript::PushDialog([](CDialog& picker) { picker.PressButton(IDCANCEL); });
    Click(Kind(d, 5), TQuestListDlg::IdAdd);
    EXPECT_EQ(ListData(Kind(d, 5), TQuestBringArtifactsDlg::IdList).size(), 1u);
  }, &result);
  auto* quest = dynamic_cast<TQuestBringArtifacts*>(result.get());
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->GetArtifacts(), (TQuestBringArtifacts::TArtifacts{static_cast<int>(offered)}));
}
