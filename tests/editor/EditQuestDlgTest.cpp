// The quest editor and its kind dialogs, driven as the user would.
#include "QuestTest.h"

#include "Editor/dialogs/EditCreatureStackDlg.h"
#include "Editor/dialogs/EditQuestDlg.h"
#include "Editor/dialogs/PickArtifact.h"
#include "Editor/dialogs/SelectArtifactDlg.h"
#include "foundation/tables/EditorTextTable.h"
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
#include <random>

namespace {

using Dlg = TEditQuestDlg;

// Fixture for the quest editor tests. While a test runs, the artifact picker is replaced by a hook
// that answers from picks and logs to pickerCalls. Run opens the editor modally and drives it from
// a queued script. Whatever a click will consume, a pick or a dialog script, has to be queued
// before that click, because the modal dialog runs inside it.
class EditQuestDlgTest : public QuestTest {
protected:
  // The base fixture is set up first. The hook holds this, so it must not outlive the fixture, and
  // TearDown takes it out again.
  void SetUp() override {
    QuestTest::SetUp();
    SetArtifactPickerHook([this](CWnd*, int format, int current) -> std::optional<int> {
      // Logged before the queue is looked at, so a pick that ends as cancelled is recorded too.
      pickerCalls.push_back({format, current});
      // An empty queue answers like a cancelled picker. Without this test front() would be called
      // on an empty deque, which is undefined.
      if (picks.empty())
        return std::nullopt;
      // Copied, not referenced: pop_front destroys the element before the return.
      const std::optional<int> pick = picks.front();
      picks.pop_front();
      return pick;
    });
  }
  void TearDown() override {
    // The hook goes before the base class tears down, the reverse of the order in SetUp.
    SetArtifactPickerHook(nullptr);
    QuestTest::TearDown();
  }

  // Runs the editor on the quest; `act` works in it and presses OK or Cancel itself
  // (OK is pressed for it when it leaves the dialog open). Returns DoModal's result.
  int Run(const TGameMap& map, const TQuest* quest, std::function<void(Dlg&)> act,
          std::unique_ptr<TQuest>* result = nullptr) {
    // The script is queued before DoModal, since DoModal returns only once the dialog has ended.
    // An act may therefore capture the caller's locals by reference: it runs while Run is still on
    // the stack.
    Dlg dialog(nullptr, quest, &map);
    TModalScript::PushDialog([act](CDialog& d) {
      auto& dlg = static_cast<Dlg&>(d);
      act(dlg);
      // A disabled OK does not end the dialog, so an act that leaves OK disabled has to press
      // Cancel itself.
      if (!dlg.IsEnded())
        d.PressButton(IDOK);
    });
    const int r = dialog.DoModal();
    // The quest is taken after Cancel as well as after OK, so callers can check what either one
    // gives back. Assigning it frees the quest an earlier run left in the same result.
    if (result)
      *result = dialog.ReleaseQuest();
    return r;
  }
  static bool OK(Dlg& d) { return Enabled(d, IDOK); }
  static CDialog& Kind(Dlg& d, int kind) { return d.GetKindDialog(kind); }
  // Kinds are numbered from 0 and KindIds turns the number into the control id of its button, so
  // tests can name a kind by its index.
  static void SelectKind(Dlg& d, int kind) { Click(d, Dlg::KindIds[kind]); }
  // One stack editor run: the creature and the count, then OK.
  static void PushStack(int creature, const std::string& count, std::vector<std::uintptr_t>* offered = nullptr) {
    // Captured by value because the script runs after PushStack has returned. Only the pointer
    // offered is copied, so the vector behind it must live until the click that opens the stack
    // editor is over.
    TModalScript::PushDialog([=](CDialog& d) {
      // The creatures on offer are read before the choice is made, as the editor shows them on
      // opening.
      if (offered)
        *offered = ComboData(d, TEditCreatureStackDlg::IdCreature);
      Choose(d, TEditCreatureStackDlg::IdCreature, static_cast<std::uintptr_t>(creature));
      Type(d, TEditCreatureStackDlg::IdCount, count);
      d.PressButton(IDOK);
    });
  }

  // A hero of the newest format whose class is not the first: the lowest id, or the highest.
  static int HeroOfALaterClass(bool highest) {
    // Walks the ids upwards, or downwards when highest is set: i = 0 then gives HeroCount - 1. The
    // first class is left out so that a test cannot pass merely because a list stands on its first
    // entry. The result is -1 when no hero fits, so callers check it before indexing
    // HeroPrototypes.
    for (int i = 0; i < HeroCount; ++i) {
      const int id = highest ? HeroCount - 1 - i : i;
      if (HeroPrototypes[id].ExistsInFormat(2) && HeroPrototypes[id].GetHeroClass() > 0 &&
          HeroPrototypes[id].GetHeroClass() < HeroClassCount)
        return id;
    }
    return -1;
  }

  // Answers for the picker, used from the front; nullopt stands for a cancelled pick.
  std::deque<std::optional<int>> picks;
  // Format and current artifact of each hook call, in call order. Current is -1 when adding and
  // the row's artifact when editing.
  std::vector<std::pair<int, int>> pickerCalls;
};

}  // namespace

// Each case gives a map and, by kind number, which buttons must be enabled. Format 0 offers only
// kinds 0 and 5, even with a hero and a monster on the map. Format 1 adds 1, 2, 6 and 7, and 4
// once there is a monster. Format 2 adds 8 and 9, and 3 when there is a hero, for which one inside
// a town is enough.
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
      // CreateObject returns the general object pointer while the town takes a THero, so ownership
      // is released and wrapped again under the derived type.
      map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(hero.release())), false, town);
    }
    if (c.monster)
      Add(map, Monster(), 20, 20);
    Run(map, nullptr, [&](Dlg& d) {
      EXPECT_EQ(d.GetWindowText(), (EditorText::Entry<44, 0>.c_str()));
      // Written out in full because the entries are not consecutive: kinds 0 to 7 use 2 to 9, but
      // kinds 8 and 9 use 31 and 32.
      static constexpr TTextRef kindTexts[Dlg::KindCount] = {
        EditorText::Entry<44, 2>, EditorText::Entry<44, 3>, EditorText::Entry<44, 4>,  EditorText::Entry<44, 5>,
        EditorText::Entry<44, 6>, EditorText::Entry<44, 7>, EditorText::Entry<44, 8>,  EditorText::Entry<44, 9>,
        EditorText::Entry<44, 31>, EditorText::Entry<44, 32>};
      for (int k = 0; k < Dlg::KindCount; ++k)
        EXPECT_EQ(Text(d, Dlg::KindIds[k]), kindTexts[k].c_str()) << "kind " << k;
      for (int k = 0; k < Dlg::KindCount; ++k)
        EXPECT_EQ(Enabled(d, Dlg::KindIds[k]), c.available[k]) << "format " << c.format << " kind " << k;
      // With no quest handed in the editor opens on kind 0, which needs no further input, so OK is
      // enabled at once.
      EXPECT_EQ(d.GetSelectedKind(), 0);
      EXPECT_TRUE(OK(d));
      d.PressButton(IDCANCEL);
    });
  }
}

// Kind 0 stands for no quest: OK on it gives null even though a quest was loaded. Cancel after
// switching to another kind still gives back a quest equal to the loaded one, so changing the kind
// alone must not alter it.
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

// Format 0 does not offer kind 1, but a quest of that kind from a file must still be displayed.
// Its button is checked though disabled, its page is the visible one, and the OK pressed by Run
// returns the level 12 unchanged.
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
    // Typing an out-of-range level only disables OK; the text is corrected when the field loses
    // the focus. Here "0" stays until Leave turns it into "1", which enables OK again.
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

// Runs the same steps on the skill page and the resource page. Step is the distance between the
// ids of neighbouring edits, 1 for skills and 2 for resources, so row 3 is firstEdit + 3 or
// firstEdit + 6.
TEST_F(EditQuestDlgTest, AmountsNeedOneNonZeroValue) {
  TGameMap map = LandMap();
  struct TCase {
    int kind;
    int firstEdit, step;
    std::string typed;
    int firstLabel;
    std::vector<TTextRef> labels;
  } cases[] = {{2, TQuestAchievePrimarySkillLevelDlg::IdLevel0, 1, "9", TQuestAchievePrimarySkillLevelDlg::IdLabel0,
                {EditorText::Entry<44, 11>, EditorText::Entry<44, 12>, EditorText::Entry<44, 13>,
                 EditorText::Entry<44, 14>}},
               {7, TQuestBringResourcesDlg::IdAmount0, 2, "99999", TQuestBringResourcesDlg::IdLabel0,
                {EditorText::Entry<44, 24>, EditorText::Entry<44, 25>, EditorText::Entry<44, 26>,
                 EditorText::Entry<44, 27>, EditorText::Entry<44, 28>, EditorText::Entry<44, 29>,
                 EditorText::Entry<44, 30>}}};
  for (const TCase& c : cases) {
    std::unique_ptr<TQuest> result;
    Run(map, nullptr, [&](Dlg& d) {
      SelectKind(d, c.kind);
      CDialog& k = Kind(d, c.kind);
      for (std::size_t i = 0; i < c.labels.size(); ++i)
        EXPECT_EQ(Text(k, c.firstLabel + static_cast<int>(i)), c.labels[i].c_str()) << "row " << i;
      EXPECT_FALSE(OK(d));
      Type(k, c.firstEdit + c.step, c.typed);
      EXPECT_TRUE(OK(d));
      // Row 2 is filled before row 1 is emptied, so one non-zero amount remains and OK stays
      // enabled. Setting row 2 to "0" then removes the last one. An empty field counts as zero
      // just as "0" does.
      Type(k, c.firstEdit + 2 * c.step, "3");
      Type(k, c.firstEdit + c.step, "");
      EXPECT_TRUE(OK(d)) << "one amount is left";
      Type(k, c.firstEdit + 2 * c.step, "0");
      EXPECT_FALSE(OK(d));
      // Another kind and back: the amounts and the OK state stay.
      SelectKind(d, 0);
      // Kind 0 is complete by itself, so OK is enabled there. Going back must bring up the amounts
      // page's own state, still without a value, and not carry over the one from kind 0.
      EXPECT_TRUE(OK(d));
      SelectKind(d, c.kind);
      EXPECT_FALSE(OK(d));
      // A value in row 3 makes the page complete again, so the OK that Run presses can end the
      // dialog.
      Type(k, c.firstEdit + 3 * c.step, c.typed);
    }, &result);
    if (c.kind == 2) {
      auto* quest = dynamic_cast<TQuestAchievePrimarySkillLevel*>(result.get());
      ASSERT_NE(quest, nullptr);
      // Only the last typed row is left: rows 1 and 2 were cleared on the way, and row 0 was never
      // touched.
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
    // Row 6 of the resources: the edit ids are 2 apart, so its offset is 6 * 2 = 12.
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
      // The page can be used without SelectKind because loading the quest has already chosen its
      // kind.
      CDialog& k = Kind(d, c.kind);
      EXPECT_EQ(d.GetSelectedKind(), c.kind);
      EXPECT_TRUE(OK(d)) << "kind " << c.kind;
      Type(k, c.firstEdit, "0");
      EXPECT_FALSE(OK(d)) << "kind " << c.kind;
      Type(k, c.firstEdit + c.step, "3");
      EXPECT_TRUE(OK(d)) << "kind " << c.kind;
      Type(k, c.firstEdit + c.step, "0");
      EXPECT_FALSE(OK(d)) << "kind " << c.kind;
      // Leaves one amount set; with all of them at zero the OK pressed by Run would be disabled.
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

// The list holds one artifact in format 0, so Add is disabled after the first. In format 2 the
// four adds take 30, 10, 30 and 20 from the queue, and the edit takes the 5.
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
    // The single call was an add, so the hook was told there is no current artifact (-1).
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
    // Removing the 10 from 30, 10, 30, 20 moves the second 30 up to row 1, and the selection stays
    // at that index.
    EXPECT_EQ(SelectedData(k, TQuestBringArtifactsDlg::IdList), 30u);
    // Edit the last: replaced in place.
    SelectListItem(k, TQuestBringArtifactsDlg::IdList, 2);
    Click(k, TQuestListDlg::IdEdit);
    EXPECT_EQ(ListData(k, TQuestBringArtifactsDlg::IdList), (std::vector<std::uintptr_t>{30, 30, 5}));
  }, &result);
  // The last call came from the edit, which passes on the artifact being replaced, here 20.
  EXPECT_EQ(pickerCalls.back(), (std::pair<int, int>{2, 20}));
  auto* quest = dynamic_cast<TQuestBringArtifacts*>(result.get());
  ASSERT_NE(quest, nullptr);
  // The rows ended as 30, 30, 5. The quest's container keeps doubles but not the row order, so the
  // comparison is with 5, 30, 30.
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
    // Pressed on purpose while disabled: the dialog has to stay open, and only the Cancel below
    // ends it.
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
    // Filled by the script during the next click, while this local is still alive.
    std::vector<std::uintptr_t> offered;
    PushStack(13, "2", &offered);
    Click(k, TQuestListDlg::IdAdd);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 12u), 0) << "creature 12 is listed already";
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 13u), 1);
    // Editing the first to creature 14 gives 12 back.
    SelectListItem(k, TQuestBringCreaturesDlg::IdList, 0);
    PushStack(14, "6");
    Click(k, TQuestListDlg::IdEdit);
    // The set of creatures not yet in the list. The edit has to do both halves: free 12 and take
    // 14.
    const auto& addable = static_cast<TQuestBringCreaturesDlg&>(k).GetAddable();
    EXPECT_TRUE(addable.test(12));
    EXPECT_FALSE(addable.test(14));
    // Two stacks are listed at this point, 14 and 13, so these five bring the list to its limit of
    // seven.
    for (int c = 20; c < 25; ++c) {
      PushStack(c, "1");
      Click(k, TQuestListDlg::IdAdd);
    }
    EXPECT_FALSE(Enabled(k, TQuestListDlg::IdAdd)) << "seven stacks";
  }, &result);
  auto* quest = dynamic_cast<TQuestBringCreatures*>(result.get());
  ASSERT_NE(quest, nullptr);
  // Compared in creature order, not row order: 14 took the first row from 12 but is stored after
  // 13.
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
  // The quest is loaded with the second monster as its target, so a list that merely stands on its
  // first entry would fail the selection check.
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
  // The kind is still chosen although the id matches no monster in the list. OK stays disabled
  // until the user picks a target.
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
  const int hero = HeroOfALaterClass(false);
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
    // Switching to kind 9 after the hero page was shown checks that the result comes from the page
    // chosen last and not from the loaded quest.
    SelectKind(d, 9);
    Choose(Kind(d, 9), TQuestBelongToASpecificPlayerDlg::IdPlayer, 5);
  }, &result);
  auto* player = dynamic_cast<TQuestBelongToASpecificPlayer*>(result.get());
  ASSERT_NE(player, nullptr) << "OK builds the kind chosen last";
  EXPECT_EQ(player->GetPlayer(), 5);
}

// A new quest: choosing a class offers that class's heroes, and OK stores the one chosen.
TEST_F(EditQuestDlgTest, SpecificHeroFollowsTheChosenClass) {
  const int hero = HeroOfALaterClass(true);
  ASSERT_GE(hero, 0);
  const int heroClass = HeroPrototypes[hero].GetHeroClass();
  TGameMap map = LandMap(2);
  std::unique_ptr<TQuest> result;
  Run(map, nullptr, [&](Dlg& d) {
    SelectKind(d, 8);
    CDialog& k = Kind(d, 8);
    Choose(k, TQuestBeASpecificHeroDlg::IdClass, static_cast<std::uintptr_t>(heroClass));
    const std::vector<std::uintptr_t> offered = ComboData(k, TQuestBeASpecificHeroDlg::IdHero);
    // ASSERT leaves only this lambda; Run then goes on to press OK, and the checks after Run are
    // still reached.
    ASSERT_FALSE(offered.empty());
    for (std::uintptr_t id : offered)
      EXPECT_EQ(HeroPrototypes[id].GetHeroClass(), heroClass);
    Choose(k, TQuestBeASpecificHeroDlg::IdHero, static_cast<std::uintptr_t>(hero));
  }, &result);
  auto* chosen = dynamic_cast<TQuestBeASpecificHero*>(result.get());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetHero(), hero);
}

// A loaded hero the lists lack (one the map's edition does not have, from a file)
// selects no hero, and an OK that chose none keeps it.
TEST_F(EditQuestDlgTest, SpecificHeroTheListsLackIsKept) {
  int hero = -1;
  // Stops at the first hero that format 2 lacks; hero stays -1 if there is none, which the
  // assertion below reports.
  for (int id = 0; id < HeroCount && hero < 0; ++id)
    if (!HeroPrototypes[id].ExistsInFormat(2))
      hero = id;
  ASSERT_GE(hero, 0);
  TGameMap map = LandMap(2);
  const TQuestBeASpecificHero loaded(hero);
  std::unique_ptr<TQuest> result;
  Run(map, &loaded, [&](Dlg& d) {
    const CComboBox& heroes = *Kind(d, 8).GetDlgItemAs<CComboBox>(TQuestBeASpecificHeroDlg::IdHero);
    // A negative index means that the box has no selection.
    EXPECT_LT(heroes.GetCurSel(), 0);
  }, &result);
  auto* kept = dynamic_cast<TQuestBeASpecificHero*>(result.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetHero(), hero);
}

TEST_F(EditQuestDlgTest, AddRunsTheArtifactPicker) {
  // Without the hook, Add opens the real picker dialog, which the scripts below then answer.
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
      // The last item is chosen, and its data is kept in offered to compare with the quest at the
      // end.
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

// Seeded sessions over the two quest lists, starting from lists a file gives: more
// artifacts than the dialog holds (up to 255, the most a quest stores) with doubles,
// and more creature stacks than seven with counts the stack editor does not offer.
// After every add, edit (button or double click), removal (button or Delete key),
// Remove all and choice, the rows, the buttons, OK and the creatures still offered
// agree with the entries meant; OK gives exactly those entries, Cancel nothing.
TEST_F(EditQuestDlgTest, ListSessionsFromFileListsKeepTheEntriesMeant) {
  using List = TQuestListDlg;
  std::vector<int> valid;
  for (int a = 0; a < ArtifactCount; ++a)
    if (IsValidArtifact(a))
      valid.push_back(a);
  // The sessions draw their file lists from the first three valid artifacts, so at least that many
  // must exist.
  ASSERT_GT(valid.size(), 3u);
  for (unsigned seed = 1; seed <= 4; ++seed) {
    for (int format : {0, 1, 2}) {
      for (int kind : {5, 6}) {
        if (kind == 6 && format == 0)
          continue;  // the oldest format asks for artifacts only
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", format " << format << ", kind " << kind);
        // Every combination gets its own seed: format * 2 + kind spans 5 to 10, less than the 7
        // between seeds. Seed 1, format 2, kind 6 gives 7 + 4 + 6 = 17. The generator's output is
        // fixed by the standard and below uses a plain remainder, so a failing session can be
        // repeated.
        std::mt19937 random(seed * 7 + static_cast<unsigned>(format * 2 + kind));
        auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        const TGameMap map = LandMap(format);
        const int listId = kind == 5 ? int{TQuestBringArtifactsDlg::IdList} : int{TQuestBringCreaturesDlg::IdList};
        // The most rows Add may reach. A list from a file can start above it, and then Add stays
        // disabled until enough rows are removed.
        const std::size_t capacity = kind == 5 ? (format == 0 ? 1 : 8) : 7;
        // The file's list, as the rows show it.
        std::vector<std::uintptr_t> rows;
        std::unique_ptr<TQuest> quest;
        if (kind == 5) {
          TQuestBringArtifacts::TArtifacts file;
          // Indexed by seed % 4: seed 1 starts with 2 artifacts, seed 2 with 9, seed 3 with the
          // most a quest stores, and seed 4 with none. An empty list leaves quest null, so the
          // session starts as a new quest.
          const std::size_t sizes[] = {0, 2, 9, MaxQuestListSize};
          for (std::size_t i = sizes[seed % 4]; i > 0; --i)
            file.insert(valid[below(3)]);  // few artifacts, so most are doubled
          rows.assign(file.begin(), file.end());
          if (!file.empty())
            quest = std::make_unique<TQuestBringArtifacts>(file);
        } else {
          TQuestBringCreatures::TCreatures file;
          const std::size_t sizes[] = {0, 3, 7, 12};
          // Values at and beyond both ends of the stack editor's range of 1 to 9999.
          const int counts[] = {0, 1, 9999, 10000, 65535};
          // Loops on the size, not on a count of draws, because a creature drawn twice only
          // overwrites its count and an unlistable one is skipped.
          while (file.size() < sizes[seed % 4])
            if (const int c = static_cast<int>(below(static_cast<std::size_t>(ListedCreatureCount(format))));
                IsListableCreature(c))
              file[c] = counts[below(5)];
          for (const auto& [creature, count] : file)
            rows.push_back(EntryPair(creature, count));
          if (!file.empty())
            quest = std::make_unique<TQuestBringCreatures>(file);
        }
        bool cancelled = false;
        std::unique_ptr<TQuest> result;
        Run(map, quest.get(), [&](Dlg& d) {
          if (!quest)
            SelectKind(d, kind);
          CDialog& k = Kind(d, kind);
          CListBox& list = *k.GetDlgItemAs<CListBox>(listId);
          // Compares the dialog with rows, the model each step updates by hand. A wrong list is
          // fatal: ASSERT leaves only this lambda, but HasFatalFailure then stops the step loop.
          auto check = [&](const std::string& step) {
            ASSERT_EQ(ListData(k, listId), rows) << step;
            const bool chosen = list.GetCurSel() >= 0;
            EXPECT_EQ(Enabled(k, List::IdAdd), rows.size() < capacity) << step;
            EXPECT_EQ(Enabled(k, List::IdEdit), chosen) << step;
            EXPECT_EQ(Enabled(k, List::IdRemove), chosen) << step;
            EXPECT_EQ(Enabled(k, List::IdRemoveAll), !rows.empty()) << step;
            EXPECT_EQ(OK(d), !rows.empty()) << step;
            if (kind == 6) {
              const auto& addable = static_cast<TQuestBringCreaturesDlg&>(k).GetAddable();
              // The set says only whether a creature is absent from the rows, so ids that cannot
              // be listed count as addable too. That is why queueEditor also asks
              // IsListableCreature.
              for (std::size_t c = 0; c < addable.size(); ++c)
                EXPECT_EQ(addable.test(c), std::none_of(rows.begin(), rows.end(), [&](std::uintptr_t r) {
                            return EntryPairFirst(r) == static_cast<int>(c);
                          })) << step << ", creature " << c;
            }
          };
          // Queues what the entry editor does; the entry it gives, none after Cancel.
          auto queueEditor = [&](std::optional<std::uintptr_t> current) -> std::optional<std::uintptr_t> {
            const bool ok = below(4) != 0;
            if (kind == 5) {
              const int pick = valid[below(valid.size())];
              // Assigned rather than appended, so no earlier answer can be left in front of this
              // one.
              picks = {ok ? std::optional<int>(pick) : std::nullopt};
              return ok ? std::optional<std::uintptr_t>(static_cast<std::uintptr_t>(pick)) : std::nullopt;
            }
            std::vector<int> offered;
            // Rebuilds what the stack editor should offer: listable creatures not in the list,
            // plus the edited row's own creature, which may be kept.
            for (int c = 0; c < ListedCreatureCount(format); ++c)
              if (IsListableCreature(c) &&
                  (static_cast<TQuestBringCreaturesDlg&>(Kind(d, 6)).GetAddable().test(static_cast<std::size_t>(c)) ||
                   (current && EntryPairFirst(*current) == c)))
                offered.push_back(c);
            // With nothing to choose from, Cancel is the only answer left, whatever was drawn.
            if (!ok || offered.empty()) {
              TModalScript::PushDialog([](CDialog& s) { s.PressButton(IDCANCEL); });
              return std::nullopt;
            }
            if (current && below(3) == 0) {
              // Untouched: the count comes into the editor's range.
              TModalScript::PushDialog([](CDialog& s) { s.PressButton(IDOK); });
              // A file count of 0 becomes 1, and 10000 or 65535 becomes 9999, although the user
              // typed nothing.
              return EntryPair(EntryPairFirst(*current), std::clamp(EntryPairSecond(*current), 1, 9999));
            }
            const int creature = offered[below(offered.size())];
            const int count = 1 + static_cast<int>(below(9999));
            PushStack(creature, std::to_string(count));
            return EntryPair(creature, count);
          };
          check("start");
          for (int step = 0; step < 40 && !HasFatalFailure(); ++step) {
            const std::string name = "step " + std::to_string(step);
            // Taken before the step acts, because the expected row and the selection afterwards
            // are worked out from it.
            const int sel = list.GetCurSel();
            switch (below(7)) {
            case 0:
              // With a full list no editor may open, so no script is queued; one would remain
              // pending and fail the check at the end of the step.
              if (rows.size() >= capacity) {
                k.PressButton(List::IdAdd);
              } else if (const auto added = queueEditor(std::nullopt)) {
                Click(k, List::IdAdd);
                rows.push_back(*added);
              } else {
                Click(k, List::IdAdd);
              }
              check(name + ": add");
              break;
            case 1:
            // Choosing gets two of the seven cases, since edit and remove do nothing without a
            // selected row.
            case 2:
              if (!rows.empty()) {
                SelectListItem(k, listId, static_cast<int>(below(rows.size())));
                check(name + ": choose");
              }
              break;
            case 3:
              if (sel >= 0) {
                // Queued before either way of opening the editor. The button and the double click
                // must give the same outcome.
                const auto edited = queueEditor(rows[static_cast<std::size_t>(sel)]);
                if (below(2))
                  Click(k, List::IdEdit);
                else
                  k.OnChildNotify(listId, TNotifyInfo{LBN_DBLCLK});
                if (edited)
                  rows[static_cast<std::size_t>(sel)] = *edited;
                check(name + ": edit");
                // Both an accepted and a cancelled edit leave the same row selected.
                EXPECT_EQ(list.GetCurSel(), sel) << name;
              }
              break;
            case 4:
              if (sel >= 0) {
                if (below(2))
                  Click(k, List::IdRemove);
                else
                  k.OnChildNotify(listId, TNotifyInfo{LBN_DELETEKEY});
                rows.erase(rows.begin() + sel);
                check(name + ": remove");
                // The selection stays at the index, or moves to the new last row: removing row 2
                // of 3 selects row 1. Removing the only row gives min(0, -1) = -1, no selection.
                EXPECT_EQ(list.GetCurSel(), std::min(sel, static_cast<int>(rows.size()) - 1)) << name;
              }
              break;
            case 5:
              // Taken only one time in five, so that sessions are not emptied too often to reach
              // longer lists. The list may already be empty, and then nothing should change.
              if (below(5) == 0) {
                k.PressButton(List::IdRemoveAll);
                rows.clear();
                check(name + ": remove all");
              }
              break;
            default:
              SelectListItem(k, listId, -1);
              check(name + ": nothing chosen");
              break;
            }
            // Each queued script must have been used within its step, or it would answer a dialog
            // opened by a later one.
            EXPECT_EQ(TModalScript::Pending(), 0u) << name;
          }
          // An empty list leaves OK disabled, so Cancel is the only way out; otherwise about one
          // session in four is cancelled.
          cancelled = rows.empty() || below(4) == 0;
          if (cancelled)
            d.PressButton(IDCANCEL);
        }, &result);
        if (cancelled) {
          // The quest handed in is not touched; Cancel gives it back as it was.
          EXPECT_TRUE(quest ? result && QuestsAreEquivalent(*result, *quest) : !result);
          continue;
        }
        ASSERT_NE(result, nullptr);
        if (kind == 5) {
          auto* artifacts = dynamic_cast<TQuestBringArtifacts*>(result.get());
          ASSERT_NE(artifacts, nullptr);
          // Building the container from the rows drops their order but keeps doubles, so a list
          // longer than the dialog's capacity must come back whole.
          EXPECT_EQ(artifacts->GetArtifacts(), TQuestBringArtifacts::TArtifacts(rows.begin(), rows.end()));
        } else {
          auto* creatures = dynamic_cast<TQuestBringCreatures*>(result.get());
          ASSERT_NE(creatures, nullptr);
          TQuestBringCreatures::TCreatures meant;
          // No creature is in two rows, so no entry overwrites another. Rows left alone keep the
          // file's count, even one outside the stack editor's range.
          for (std::uintptr_t r : rows)
            meant[EntryPairFirst(r)] = EntryPairSecond(r);
          EXPECT_EQ(creatures->GetCreatures(), meant);
        }
      }
    }
  }
}
