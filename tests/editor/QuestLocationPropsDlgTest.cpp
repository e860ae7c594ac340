// The quest guard and seer's hut dialogs on their own map copies.
#include "QuestTest.h"

#include "EditorTest.h"

#include "Editor/dialogs/EditQuestDlg.h"
#include "Editor/dialogs/EditRewardDlg.h"
#include "Editor/dialogs/QuestDescriptions.h"
#include "Editor/dialogs/QuestLocationPropsDlg.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/PropsSheet.h"
#include "ObjectTestSupport.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/ModalScript.h"

#include <functional>
#include <memory>
#include <sstream>

namespace {

using Dlg = TQuestLocationPropsDlg;

// Runs the seer's hut and quest guard dialogs on small maps and checks what they show, what OK
// stores and that an untouched OK or a Cancel leaves the map alone. Run plays a script inside the
// modal dialog, and nested scripts do the same for the quest and reward editors opened from it.
// Whether a dialog wrote anything is read from its modified flag, from storage shared with an
// earlier copy of the map, or from the written record. The two long tests at the end carry quests,
// rewards, deadlines and messages through the three map formats, first at the limits of the
// editors and then past them.
class QuestLocationPropsDlgTest : public QuestTest {
protected:
  // A seer's hut (or quest guard) at (5, 5) with the quest; its index.
  int Place(TGameMap& map, std::unique_ptr<TQuest> quest, bool guard = false) {
    // A null quest leaves the location as it was added, which the tests use for a hut without a
    // quest.
    const int index = Add(map, guard ? QuestGuard() : SeersHut(), 5, 5);
    if (quest)
      map.SetQuest({false, index}, std::move(quest));
    return index;
  }
  const TQuestLocation& Location(const TGameMap& map, int index) {
    // The reference cast throws if the object at the index is no quest location, so a wrong index
    // fails the test rather than giving a bad reference.
    return dynamic_cast<const TQuestLocation&>(*map.FindObject(false, index));
  }
  const TSeersHut& Hut(const TGameMap& map, int index) { return dynamic_cast<const TSeersHut&>(Location(map, index)); }

  // Runs the dialog of the object; `act` leaves it open for OK unless it ends it.
  template <class D = TSeersHutPropsDlg>
  bool Run(TGameMap& map, int index, std::function<void(Dlg&)> act, int* result = nullptr) {
    // The script is queued first and then played by DoModal. The return value is the dialog's
    // modified flag; the button that ended it goes to result where the caller asks for it.
    D dialog(nullptr, &map, false, index);
    TModalScript::PushDialog([act](CDialog& d) {
      act(static_cast<Dlg&>(d));
      // An act that pressed Cancel has already ended the dialog, and its result must stand, so OK
      // is pressed only while the dialog is still open.
      if (!d.IsEnded())
        d.PressButton(IDOK);
    });
    const int r = dialog.DoModal();
    if (result)
      *result = r;
    return dialog.IsModified();
  }
  // The quest editor run from the dialog: `act` works in it, then OK.
  static void EditQuest(Dlg& d, std::function<void(TEditQuestDlg&)> act) {
    // The script must be queued before the click, because the click opens the editor modally and
    // returns only once the editor has ended.
    TModalScript::PushDialog([act](CDialog& q) {
      act(static_cast<TEditQuestDlg&>(q));
      q.PressButton(IDOK);
    });
    Click(d, Dlg::IdEditQuest);
  }
  // The kind number is the index into KindIds; 0 stands for no quest.
  static void ChooseQuestKind(TEditQuestDlg& q, int kind) { Click(q, TEditQuestDlg::KindIds[kind]); }
  static void ShowTab(Dlg& d, int tab) {
    // As in Win32, setting the selection from code sends no notification, so TCN_SELCHANGE is
    // delivered by hand to make the dialog switch messages.
    d.GetDlgItemAs<CTabCtrl>(Dlg::IdTabs)->SetCurSel(tab);
    d.OnChildNotify(Dlg::IdTabs, TNotifyInfo{TCN_SELCHANGE});
  }
  // Messages are kept with "\n" but the edit control shows "\r\n", so the expected text is
  // converted. The column defaults to the one the seer's hut tests compare with.
  std::string Default(const TGameMap& map, const TQuest& quest, int message, int column = 1) {
    return ToEditLineBreaks(GetDefaultQuestMessage(map, quest, message, column));
  }
};

}  // namespace

TEST_F(QuestLocationPropsDlgTest, DeadlineDayIndex) {
  // A month has 28 days and the index counts from zero: 67 = 2 * 28 + 1 * 7 + 4 is month 3, week
  // 2, day 5. The highest case, 2771 = 98 * 28 + 3 * 7 + 6, is the last day of month 99, and 27
  // and 28 lie on either side of a month's end.
  struct TCase {
    int index, month, week, day;
  } cases[] = {{0, 1, 1, 1}, {67, 3, 2, 5}, {2771, 99, 4, 7}, {27, 1, 4, 7}, {28, 2, 1, 1}};
  for (const TCase& c : cases) {
    const TDeadline shown = TDeadline::FromDayIndex(c.index);
    EXPECT_EQ((std::array<int, 3>{shown.month, shown.week, shown.day}), (std::array<int, 3>{c.month, c.week, c.day}));
    // Converting back must give the same index, so both directions are held to one layout.
    EXPECT_EQ(shown.ToDayIndex(), c.index);
  }
}

TEST_F(QuestLocationPropsDlgTest, OKWithoutChangesKeepsTheMap) {
  TGameMap map = LandMap();
  const int index = Place(map, std::make_unique<TQuestAchieveExperienceLevel>(10));
  map.GetMutableObject(false, index);
  auto& hut = dynamic_cast<TSeersHut&>(*map.GetMutableObject(false, index));
  hut.SetMessage(1, "Come back\nlater");
  hut.SetDeadline(67);
  hut.SetReward(std::make_unique<TSeersHut::TRewardMana>(5));
  // The copy is taken after the hut is set up and shares storage with the map. Any later write
  // through the map would part the two, which is how the test sees that OK wrote nothing.
  const TGameMap before = map;
  EXPECT_FALSE(Run(map, index, [&](Dlg& d) {
    EXPECT_EQ(d.GetWindowText(), DialogCaption(Location(map, index)));
    EXPECT_EQ(Text(d, Dlg::IdMonthLabel), (EditorText::Entry<36, 3>.c_str()));
    EXPECT_EQ(Text(d, Dlg::IdWeekLabel), (EditorText::Entry<36, 4>.c_str()));
    EXPECT_EQ(Text(d, Dlg::IdDayLabel), (EditorText::Entry<36, 5>.c_str()));
    EXPECT_EQ(Text(d, Dlg::IdQuestDesc), GetQuestDescription(map, Location(map, index).GetQuest()));
    EXPECT_EQ(Text(d, TSeersHutPropsDlg::IdRewardDesc), GetRewardDescription(Hut(map, index).GetReward()));
    EXPECT_EQ(d.GetDlgItemAs<CButton>(Dlg::IdDeadline)->GetCheck(), BST_CHECKED);
    // The three fields are read as one string: month 3, week 2 and day 5 of deadline 67.
    EXPECT_EQ(Text(d, Dlg::IdMonth) + Text(d, Dlg::IdWeek) + Text(d, Dlg::IdDay), "325");
    // The empty first message shows its default; the second is the map maker's own.
    EXPECT_EQ(Text(d, Dlg::IdMessage), Default(map, *Location(map, index).GetQuest(), 0));
    // A default text is shown read-only; only a custom message can be edited.
    EXPECT_FALSE(Enabled(d, Dlg::IdMessage));
    ShowTab(d, 1);
    EXPECT_EQ(Text(d, Dlg::IdMessage), "Come back\r\nlater");
    EXPECT_TRUE(Enabled(d, Dlg::IdMessage));
  }));
  EXPECT_TRUE(map.SharesStorageWith(before));
  // The default shown on the first tab is for display only and must not end up in the map.
  EXPECT_EQ(Location(map, index).GetMessage(0), "");
}

TEST_F(QuestLocationPropsDlgTest, DeadlineAndCustomMessagesAreStored) {
  TGameMap map = LandMap();
  const int index = Place(map, std::make_unique<TQuestBelongToASpecificPlayer>(2), true);
  EXPECT_TRUE(Run<TQuestGuardPropsDlg>(map, index, [&](Dlg& d) {
    EXPECT_FALSE(Enabled(d, Dlg::IdMonth));
    // Ticking the box enables the fields and starts them at 1.
    Click(d, Dlg::IdDeadline);
    EXPECT_EQ(Text(d, Dlg::IdMonth), "1");
    Type(d, Dlg::IdMonth, "3");
    Type(d, Dlg::IdWeek, "2");
    // Day 9 is past the end of a week. It is accepted while typing and brought down to 7 when the
    // field is left.
    Type(d, Dlg::IdDay, "9");
    Leave(d, Dlg::IdDay);
    EXPECT_EQ(Text(d, Dlg::IdDay), "7");
    Type(d, Dlg::IdDay, "5");
    // The third message made custom and given the default text unchanged stays custom.
    ShowTab(d, 2);
    Click(d, Dlg::IdCustom);
    EXPECT_TRUE(Enabled(d, Dlg::IdMessage));
    // Typing back the text already shown leaves it equal to the default, yet the ticked box still
    // decides that it is stored.
    Type(d, Dlg::IdMessage, Text(d, Dlg::IdMessage));
    ShowTab(d, 0);
    Click(d, Dlg::IdCustom);
    Type(d, Dlg::IdMessage, "Line one\r\nLine two");
  }));
  const TQuestLocation& guard = Location(map, index);
  // Month 3, week 2, day 5 gives 2 * 28 + 7 + 4 = 67.
  EXPECT_EQ(guard.GetDeadline(), 67);
  // The "\r\n" of the edit control is stored as "\n".
  EXPECT_EQ(guard.GetMessage(0), "Line one\nLine two");
  // A message left at its default is stored empty, so it can follow the quest later.
  EXPECT_EQ(guard.GetMessage(1), "");
  // The stored text has plain "\n" breaks, so it is compared with the default message without edit
  // conversion, in the column that belongs to the guard.
  EXPECT_EQ(guard.GetMessage(2), GetDefaultQuestMessage(map, *guard.GetQuest(), 2, TQuestGuardPropsDlg::MessageColumn));
}

TEST_F(QuestLocationPropsDlgTest, BlankCustomMessageHoldsOKUntilMended) {
  TGameMap map = LandMap();
  const int index = Place(map, std::make_unique<TQuestAchieveExperienceLevel>(3));
  int result = 0;
  EXPECT_FALSE(Run(map, index, [&](Dlg& d) {
    Click(d, Dlg::IdCustom);
    // Spaces and line breaks alone count as blank.
    Type(d, Dlg::IdMessage, "  \r\n ");
    EXPECT_FALSE(Enabled(d, IDOK));
    ShowTab(d, 1);
    Click(d, Dlg::IdCustom);
    Type(d, Dlg::IdMessage, "");
    // The blank messages of both tabs are counted, although only one of them is on show.
    EXPECT_EQ(d.GetBlankCount(), 2);
    // Clearing the custom box brings the default back; the other still holds OK.
    Click(d, Dlg::IdCustom);
    EXPECT_EQ(Text(d, Dlg::IdMessage), Default(map, *Location(map, index).GetQuest(), 1));
    EXPECT_FALSE(Enabled(d, IDOK));
    ShowTab(d, 0);
    // This mends the last blank message: the count has gone from 2 to 1 by clearing the box and
    // now drops to 0.
    Type(d, Dlg::IdMessage, "Visible");
    EXPECT_TRUE(Enabled(d, IDOK));
    // The message is made blank again so that Cancel is tried while OK is held back.
    Type(d, Dlg::IdMessage, "");
    d.PressButton(IDCANCEL);
  }, &result));
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(Location(map, index).GetMessage(0), "");
}

TEST_F(QuestLocationPropsDlgTest, FirstFormatOffersNoDeadlineOrCustomMessages) {
  TGameMap map = LandMap(0);
  // The quest asks for a single artifact because the first format can hold no other kind.
  const int index = Place(map, std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{4}));
  EXPECT_FALSE(Run(map, index, [&](Dlg& d) {
    EXPECT_FALSE(Enabled(d, Dlg::IdDeadline));
    EXPECT_FALSE(Enabled(d, Dlg::IdCustom));
    EXPECT_FALSE(Enabled(d, Dlg::IdMessage));
    // The tabs still work in this format, so each default message can be read although none can be
    // edited.
    ShowTab(d, 2);
    EXPECT_EQ(Text(d, Dlg::IdMessage), Default(map, *Location(map, index).GetQuest(), 2));
    EXPECT_FALSE(Enabled(d, Dlg::IdCustom));
  }));
}

TEST_F(QuestLocationPropsDlgTest, QuestChangesFromTheQuestEditor) {
  TGameMap map = LandMap();
  const int index = Place(map, std::make_unique<TQuestAchieveExperienceLevel>(10));
  EXPECT_TRUE(Run(map, index, [&](Dlg& d) {
    Click(d, Dlg::IdCustom);
    Type(d, Dlg::IdMessage, "Mine");
    // An equivalent quest changes nothing.
    const std::string description = Text(d, Dlg::IdQuestDesc);
    // OK in an untouched quest editor hands back an equivalent quest, which must not disturb the
    // sheet.
    EditQuest(d, [](TEditQuestDlg&) {});
    EXPECT_EQ(Text(d, Dlg::IdQuestDesc), description);
    // Another kind: the default messages follow, the custom one stays.
    EditQuest(d, [](TEditQuestDlg& q) {
      ChooseQuestKind(q, 9);
      // The kind's own dialog exists inside the editor, so the player is chosen in it after the
      // kind has been selected.
      Choose(q.GetKindDialog(9), TQuestBelongToASpecificPlayerDlg::IdPlayer, 4);
    });
    const TQuestBelongToASpecificPlayer player(4);
    EXPECT_EQ(Text(d, Dlg::IdQuestDesc), GetQuestDescription(map, &player));
    EXPECT_EQ(Text(d, Dlg::IdMessage), "Mine");
    ShowTab(d, 1);
    // The second message was never made custom, so it now shows the default for the new quest.
    EXPECT_EQ(Text(d, Dlg::IdMessage), Default(map, player, 1));
  }));
  const TQuestLocation& hut = Location(map, index);
  ASSERT_NE(dynamic_cast<const TQuestBelongToASpecificPlayer*>(hut.GetQuest()), nullptr);
  EXPECT_EQ(hut.GetMessage(0), "Mine");
  // Even after the refresh the default text is not stored.
  EXPECT_EQ(hut.GetMessage(1), "");
}

TEST_F(QuestLocationPropsDlgTest, RemovingTheQuestClearsEverything) {
  TGameMap map = LandMap();
  const int index = Place(map, std::make_unique<TQuestAchieveExperienceLevel>(10));
  auto& hut = dynamic_cast<TSeersHut&>(*map.GetMutableObject(false, index));
  hut.SetDeadline(5);
  hut.SetMessage(2, "Done");
  hut.SetReward(std::make_unique<TSeersHut::TRewardLuck>(1));
  EXPECT_TRUE(Run(map, index, [&](Dlg& d) {
    Click(d, Dlg::IdCustom);
    // The message is made blank first, so that removing the quest has a held OK to release.
    Type(d, Dlg::IdMessage, "");
    EXPECT_FALSE(Enabled(d, IDOK));
    // Choosing kind 0 takes the quest away, and with it the deadline, the messages and the reward.
    EditQuest(d, [](TEditQuestDlg& q) { ChooseQuestKind(q, 0); });
    EXPECT_TRUE(Enabled(d, IDOK)) << "the blank message went with the quest";
    EXPECT_EQ(d.GetDlgItemAs<CButton>(Dlg::IdDeadline)->GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(d, Dlg::IdDeadline));
    EXPECT_FALSE(Enabled(d, Dlg::IdTabs));
    EXPECT_EQ(Text(d, Dlg::IdMessage), "");
    EXPECT_FALSE(Enabled(d, TSeersHutPropsDlg::IdEditReward));
    EXPECT_EQ(Text(d, TSeersHutPropsDlg::IdRewardDesc), GetRewardDescription(nullptr));
  }));
  const TSeersHut& after = Hut(map, index);
  EXPECT_EQ(after.GetQuest(), nullptr);
  EXPECT_EQ(after.GetReward(), nullptr);
  // A deadline of -1 means there is none; 0 would be the first day.
  EXPECT_EQ(after.GetDeadline(), -1);
  EXPECT_EQ(after.GetMessage(2), "");
}

TEST_F(QuestLocationPropsDlgTest, RewardNeedsAQuest) {
  TGameMap map = LandMap();
  const int index = Place(map, nullptr);
  EXPECT_TRUE(Run(map, index, [&](Dlg& d) {
    // A hut without a quest can hold no reward, so the button stays disabled until a quest is set.
    EXPECT_FALSE(Enabled(d, TSeersHutPropsDlg::IdEditReward));
    EXPECT_FALSE(Enabled(d, Dlg::IdTabs));
    EditQuest(d, [](TEditQuestDlg& q) {
      ChooseQuestKind(q, 1);
      Type(q.GetKindDialog(1), TQuestAchieveExperienceLevelDlg::IdLevel, "20");
    });
    EXPECT_TRUE(Enabled(d, Dlg::IdTabs));
    EXPECT_TRUE(Enabled(d, Dlg::IdDeadline));
    // If the button were disabled, the click below would open nothing and the queued script would
    // be left waiting, so the assertion leaves the lambda first. Run then still presses OK.
    ASSERT_TRUE(Enabled(d, TSeersHutPropsDlg::IdEditReward));
    TModalScript::PushDialog([](CDialog& r) {
      auto& reward = static_cast<TEditRewardDlg&>(r);
      Click(reward, TEditRewardDlg::KindIds[2]);
      Type(reward.GetKindDialog(2), TRewardManaDlg::IdAmount, "50");
      r.PressButton(IDOK);
    });
    Click(d, TSeersHutPropsDlg::IdEditReward);
    // A separate reward of the same value supplies the expected text, since the map is not written
    // before OK.
    const TSeersHut::TRewardMana mana(50);
    EXPECT_EQ(Text(d, TSeersHutPropsDlg::IdRewardDesc), GetRewardDescription(&mana));
  }));
  const TSeersHut& hut = Hut(map, index);
  ASSERT_NE(dynamic_cast<const TQuestAchieveExperienceLevel*>(hut.GetQuest()), nullptr);
  ASSERT_NE(hut.GetReward(), nullptr);
  // The rewards are compared by content, because the stored one is a different object.
  EXPECT_TRUE(RewardsAreEquivalent(*hut.GetReward(), TSeersHut::TRewardMana(50)));
}

// With the quest kept: a message left at its default follows a new quest, and a
// reward changed to none goes from the hut.
TEST_F(QuestLocationPropsDlgTest, NewQuestRefreshesDefaultMessageAndNoRewardClearsIt) {
  TGameMap map = LandMap();
  const int index = Place(map, std::make_unique<TQuestAchieveExperienceLevel>(10));
  dynamic_cast<TSeersHut&>(*map.GetMutableObject(false, index))
      .SetReward(std::make_unique<TSeersHut::TRewardLuck>(1));
  EXPECT_TRUE(Run(map, index, [&](Dlg& d) {
    EditQuest(d, [](TEditQuestDlg& q) {
      ChooseQuestKind(q, 9);
      Choose(q.GetKindDialog(9), TQuestBelongToASpecificPlayerDlg::IdPlayer, 3);
    });
    // The message box was on its default, so it changes with the quest at once, without a change
    // of tab.
    EXPECT_EQ(Text(d, Dlg::IdMessage), Default(map, TQuestBelongToASpecificPlayer(3), 0));
    TModalScript::PushDialog([](CDialog& r) {
      // Kind 0 in the reward editor means no reward.
      Click(r, TEditRewardDlg::KindIds[0]);
      r.PressButton(IDOK);
    });
    Click(d, TSeersHutPropsDlg::IdEditReward);
    EXPECT_EQ(Text(d, TSeersHutPropsDlg::IdRewardDesc), GetRewardDescription(nullptr));
  }));
  const TSeersHut& hut = Hut(map, index);
  ASSERT_NE(dynamic_cast<const TQuestBelongToASpecificPlayer*>(hut.GetQuest()), nullptr);
  EXPECT_EQ(hut.GetReward(), nullptr);
  // The new default is shown but still stored as an empty message.
  EXPECT_EQ(hut.GetMessage(0), "");
}

TEST_F(QuestLocationPropsDlgTest, CancelChangesNothing) {
  TGameMap map = LandMap();
  const int index = Place(map, std::make_unique<TQuestAchieveExperienceLevel>(10));
  const TGameMap before = map;
  int result = 0;
  EXPECT_FALSE(Run(map, index, [&](Dlg& d) {
    Click(d, Dlg::IdDeadline);
    // The quest editor is closed with OK, so the sheet holds a real change at the moment it is
    // cancelled.
    EditQuest(d, [](TEditQuestDlg& q) { ChooseQuestKind(q, 0); });
    d.PressButton(IDCANCEL);
  }, &result));
  EXPECT_EQ(result, IDCANCEL);
  // The map still shares storage with the copy, so neither the ticked deadline nor the removed
  // quest was written to it.
  EXPECT_TRUE(map.SharesStorageWith(before));
}

namespace {

// The records of every quest location on the surface, as the map's format writes them.
std::string LocationRecords(const TGameMap& map) {
  std::string records;
  const TMapLevel& level = map.GetLevel(0);
  // Index 0 ends the chain of objects. Objects of other classes give a null cast and are passed
  // over.
  for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i))
    if (const auto* location = dynamic_cast<const TQuestLocation*>(level.GetObject(i)))
      records += objtest::WriteRecord(*location, map.GetFormat());
  return records;
}

// The assertions stop only this helper, not the calling test. Each of them stands before a
// dereference: once both sides agree on having a quest, a hut or a reward, testing one side is
// enough for both.
void ExpectSameLocation(const TQuestLocation& a, const TQuestLocation& b) {
  ASSERT_EQ(a.GetQuest() != nullptr, b.GetQuest() != nullptr);
  if (a.GetQuest()) {
    EXPECT_TRUE(QuestsAreEquivalent(*a.GetQuest(), *b.GetQuest()));
  }
  EXPECT_EQ(a.GetDeadline(), b.GetDeadline());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(a.GetMessage(i), b.GetMessage(i));
  const auto* hutA = dynamic_cast<const TSeersHut*>(&a);
  const auto* hutB = dynamic_cast<const TSeersHut*>(&b);
  ASSERT_EQ(hutA != nullptr, hutB != nullptr);
  if (!hutA)
    return;
  ASSERT_EQ(hutA->GetReward() != nullptr, hutB->GetReward() != nullptr);
  if (hutA->GetReward()) {
    EXPECT_TRUE(RewardsAreEquivalent(*hutA->GetReward(), *hutB->GetReward()));
  }
}

}  // namespace

// Every quest kind and every reward kind at the limits of the editors and of the file,
// with deadlines and messages, in each format: the save refuses exactly what the
// format cannot hold; what it writes reads back the same; an untouched OK of either
// sheet changes nothing; each newer format, the text export and import and a paste
// into another map keep it.
TEST_F(QuestLocationPropsDlgTest, EveryQuestAndRewardSurvivesTheMapMakersWay) {
  using TQuestMaker = std::function<std::unique_ptr<TQuest>(std::uint32_t hero, std::uint32_t monster)>;
  // Each entry is a function because the hero and monster identifiers exist only once the map is
  // filled, and because every location needs a quest object of its own.
  const std::vector<TQuestMaker> quests = {
      [](auto, auto) { return std::make_unique<TQuestAchieveExperienceLevel>(99); },
      [](auto, auto) { return std::make_unique<TQuestAchievePrimarySkillLevel>(std::array<int, 4>{99, 0, 1, 99}); },
      [](auto hero, auto) { return std::make_unique<TQuestDefeatHero>(hero); },
      [](auto, auto monster) { return std::make_unique<TQuestDefeatMonster>(monster); },
      [](auto, auto) { return std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{7}); },
      [](auto, auto) {
        return std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{7, 7, 140, 0, 1, 2, 3, 128});
      },
      [](auto, auto) {
        return std::make_unique<TQuestBringCreatures>(TQuestBringCreatures::TCreatures{{0, 1}, {144, 9999}, {117, 65535}});
      },
      [](auto, auto) {
        TResourceAmounts amounts;
        amounts[0] = 99999;
        amounts[6] = 1;
        return std::make_unique<TQuestBringResources>(amounts);
      },
      [](auto, auto) { return std::make_unique<TQuestBeASpecificHero>(155); },
      [](auto, auto) { return std::make_unique<TQuestBelongToASpecificPlayer>(7); },
  };
  const std::vector<std::function<std::unique_ptr<TSeersHut::TReward>()>> rewards = {
      [] { return nullptr; },
      [] { return std::make_unique<TSeersHut::TRewardExperience>(99999999); },
      [] { return std::make_unique<TSeersHut::TRewardMana>(999); },
      [] { return std::make_unique<TSeersHut::TRewardMorale>(3); },
      [] { return std::make_unique<TSeersHut::TRewardLuck>(3); },
      [] { return std::make_unique<TSeersHut::TRewardResource>(6, 99999); },
      [] { return std::make_unique<TSeersHut::TRewardPrimarySkill>(99, 3); },
      [] { return std::make_unique<TSeersHut::TRewardSecondarySkill>(27, 3); },
      [] { return std::make_unique<TSeersHut::TRewardArtifact>(126); },
      [] { return std::make_unique<TSeersHut::TRewardArtifact>(140); },
      [] { return std::make_unique<TSeersHut::TRewardSpell>(69); },
      [] { return std::make_unique<TSeersHut::TRewardCreature>(TArmyStack{117, 9999}); },
      [] { return std::make_unique<TSeersHut::TRewardCreature>(TArmyStack{144, 1}); },
  };
  // The values are no deadline, the first day and the last day the fields can show.
  const int deadlines[] = {-1, 0, 2771};
  for (int format = 0; format < 3; ++format)
    for (std::size_t c = 0; c < rewards.size(); ++c) {
      // The rewards set the number of rounds, so the shorter quest list starts again: c = 10 pairs
      // quest 0 with reward 10. Deadline and messages change at different rates, so c = 0 to 8
      // covers each of their nine pairings; c = 4 has deadline 0 and one message.
      const std::size_t q = c % quests.size(), r = c % rewards.size();
      const int deadline = deadlines[c % 3], messages = static_cast<int>(c / 3 % 3);
      SCOPED_TRACE(testing::Message() << "format " << format << " quest " << q << " reward " << r << " deadline "
                                      << deadline << " messages " << messages);
      TGameMap map = LandMap(format);
      const int heroIndex = Add(map, Hero(), 10, 10, 0);
      const int monsterIndex = Add(map, Monster(), 20, 20);
      const auto identifier = [&](int index) {
        return dynamic_cast<const TLinkableObject&>(*map.FindObject(false, index)).GetIdentifier();
      };
      // The hero and the monster are on the map already, so quests that name them point at real
      // targets.
      const int hut = Place(map, quests[q](identifier(heroIndex), identifier(monsterIndex)));
      // The oldest format has no quest guards.
      int guard = hut;
      if (format > 0) {
        guard = Add(map, QuestGuard(), 7, 5);
        // SetQuest takes ownership, so the guard gets a second quest built from the same maker.
        map.SetQuest({false, guard}, quests[q](identifier(heroIndex), identifier(monsterIndex)));
      }
      for (int index : {hut, guard}) {
        auto& location = dynamic_cast<TQuestLocation&>(*map.GetMutableObject(false, index));
        location.SetDeadline(deadline);
        if (messages >= 1)
          location.SetMessage(0, "first\nline");
        // The third text has spaces at both ends, which must survive along with the line break in
        // the first.
        if (messages >= 2) {
          location.SetMessage(1, "second");
          location.SetMessage(2, "  third ");
        }
      }
      // The first maker returns null, in which case the hut keeps having no reward.
      if (auto reward = rewards[r]())
        dynamic_cast<TSeersHut&>(*map.GetMutableObject(false, hut)).SetReward(std::move(reward));
      // An empty loss text means the format can hold both locations. It is compared with what the
      // write really does, in both directions.
      const std::string loss =
          map.FindObject(false, hut)->DescribeFormatLoss(format) + map.FindObject(false, guard)->DescribeFormatLoss(format);
      std::string saved;
      try {
        saved = LocationRecords(map);
      } catch (const std::exception& e) {
        // A refused write must have been announced by the loss text. Nothing below can run without
        // a record, so the round ends here.
        EXPECT_FALSE(loss.empty()) << "refused without a reason: " << e.what();
        continue;
      }
      // The other direction: a write that succeeded must have had no loss announced.
      EXPECT_EQ(loss, "");

      for (int index : {hut, guard}) {
        const TGameObject& object = *map.FindObject(false, index);
        // The record is read back with the code of the format it was written in, since the layout
        // depends on it.
        const auto back =
            objtest::ReadRecord(object.GetObjectType(), objtest::WriteRecord(object, format), GetFormatCode(format));
        ExpectSameLocation(Location(map, index), dynamic_cast<const TQuestLocation&>(*back));
        // The texts themselves are not compared here; the calls only have to get through with
        // values at the limits.
        GetQuestDescription(map, Location(map, index).GetQuest());
        for (int i = 0; i < 3; ++i)
          GetDefaultQuestMessage(map, *Location(map, index).GetQuest(), i, 1);
      }
      GetRewardDescription(Hut(map, hut).GetReward());

      // The copy shares storage with the map, so a write by either dialog below would show.
      const TGameMap before = map;
      EXPECT_FALSE(Run(map, hut, [](Dlg&) {}));
      if (guard != hut) {
        EXPECT_FALSE(Run<TQuestGuardPropsDlg>(map, guard, [](Dlg&) {}));
      }
      EXPECT_TRUE(map.SharesStorageWith(before));

      // Raising is tried on a copy for each newer format; for the newest one the loop does not
      // run.
      for (int newer = format + 1; newer < 3; ++newer) {
        TGameMap raised = map;
        raised.SetFormat(newer);
        EXPECT_NO_THROW(LocationRecords(raised)) << "raised to " << newer;
      }

      // The texts are taken from the map and put into a copy of it, which must then write the same
      // records.
      TGameMap imported = map;
      ImportTextsOf(map, imported);
      EXPECT_EQ(LocationRecords(imported), saved);

      for (int target = 0; target < 3; ++target) {
        TGameMap other = LandMap(target);
        try {
          // A clone is added, so the map keeps its own hut for the next target format.
          const int pasted = other.AddObject(false, map.FindObject(false, hut)->Clone(), 5, 5).index;
          EXPECT_NO_THROW(LocationRecords(other)) << "pasted into format " << target;
          // Quests 2 and 3 name a hero or a monster by identifier, and the receiving map has
          // neither, so their equality is not expected.
          if (q != 2 && q != 3) {
            ExpectSameLocation(Location(other, pasted), Location(map, hut));
          }
        } catch (const TPlaceObjectFailure&) {
          // A refusal is accepted only when pasting into an older format; into the same or a newer
          // one it fails the test.
          EXPECT_LT(target, format) << "only an older format may refuse the paste";
        }
      }
    }
}

// What only another tool's file holds (levels and amounts past the fields, targets
// missing or of another class, doubled and overlong lists, artifacts, spells, skills,
// creatures and heroes the lists lack, format-like and multi-line messages) in each
// format: the sheet shows the stored quest and reward, and an untouched OK or a Cancel
// of the sheet, of the quest editor and of the reward editor, also after the kind is
// switched away and back, leaves the record byte for byte. Amounts the reward editor
// holds to its fields are left to its own tests; here only its Cancel runs on them.
TEST_F(QuestLocationPropsDlgTest, FileValuesPastTheEditorsSurviveUntouchedDialogs) {
  using TQuestMaker = std::function<std::unique_ptr<TQuest>(std::uint32_t hero, std::uint32_t monster)>;
  // The list runs parallel to the rewards below: both have 15 entries, so quest c always meets
  // reward c.
  const std::vector<TQuestMaker> quests = {
      [](auto, auto) { return std::make_unique<TQuestAchieveExperienceLevel>(0); },
      [](auto, auto) { return std::make_unique<TQuestAchieveExperienceLevel>(2147483647); },
      [](auto, auto) { return std::make_unique<TQuestAchievePrimarySkillLevel>(std::array<int, 4>{-1, 0, 100, 127}); },
      [](auto, auto) { return std::make_unique<TQuestAchievePrimarySkillLevel>(std::array<int, 4>{-128, 0, 0, 0}); },
      [](auto, auto monster) { return std::make_unique<TQuestDefeatHero>(monster); },
      [](auto hero, auto) { return std::make_unique<TQuestDefeatMonster>(hero); },
      [](auto, auto) { return std::make_unique<TQuestDefeatMonster>(0xFFFFFFFFu); },
      [](auto, auto) { return std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{7, 7, 140, 3}); },
      [](auto, auto) {
        TQuestBringArtifacts::TArtifacts artifacts;
        // The 255 entries run over 150 numbers, so 0 to 104 appear twice and 105 to 149 once.
        for (int i = 0; i < 255; ++i)
          artifacts.insert(artifacts.end(), i % 150);
        return std::make_unique<TQuestBringArtifacts>(artifacts);
      },
      [](auto, auto) {
        // Two entries are set directly, one of them with a count of 0, and the loop adds creatures
        // 0, 7 and so on up to 77 with counts from 0 to 11000, giving 14 in all.
        TQuestBringCreatures::TCreatures creatures{{149, 0}, {144, 65535}};
        for (int i = 0; i < 12; ++i)
          creatures[i * 7] = i * 1000;
        return std::make_unique<TQuestBringCreatures>(creatures);
      },
      [](auto, auto) {
        TResourceAmounts amounts;
        amounts[0] = -5;
        amounts[3] = 2147483647;
        return std::make_unique<TQuestBringResources>(amounts);
      },
      [](auto, auto) { return std::make_unique<TQuestBeASpecificHero>(155); },
      [](auto, auto) { return std::make_unique<TQuestBelongToASpecificPlayer>(7); },
      // The oldest format's only quest: one artifact.
      [](auto, auto) { return std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{140}); },
      [](auto, auto) { return std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{3}); },
  };
  struct TRewardCase {
    std::function<std::unique_ptr<TSeersHut::TReward>()> make;
    // True marks a reward whose amount the editor's OK would bring into the range of its field.
    // That would change the record, so the RewardOK action is left out for it.
    bool heldToField;
  };
  const std::vector<TRewardCase> rewards = {
      {[] { return nullptr; }, false},
      {[] { return std::make_unique<TSeersHut::TRewardExperience>(-5); }, true},
      {[] { return std::make_unique<TSeersHut::TRewardMana>(2147483647); }, true},
      {[] { return std::make_unique<TSeersHut::TRewardMorale>(0); }, false},
      {[] { return std::make_unique<TSeersHut::TRewardLuck>(-3); }, false},
      {[] { return std::make_unique<TSeersHut::TRewardLuck>(4); }, false},
      {[] { return std::make_unique<TSeersHut::TRewardResource>(6, -1); }, true},
      {[] { return std::make_unique<TSeersHut::TRewardPrimarySkill>(127, 0); }, true},
      {[] { return std::make_unique<TSeersHut::TRewardSecondarySkill>(27, 0); }, false},
      {[] { return std::make_unique<TSeersHut::TRewardSecondarySkill>(0, -128); }, false},
      {[] { return std::make_unique<TSeersHut::TRewardArtifact>(3); }, false},
      {[] { return std::make_unique<TSeersHut::TRewardArtifact>(140); }, false},
      {[] { return std::make_unique<TSeersHut::TRewardSpell>(57); }, false},
      {[] { return std::make_unique<TSeersHut::TRewardCreature>(TArmyStack{149, 0}); }, true},
      {[] { return std::make_unique<TSeersHut::TRewardCreature>(TArmyStack{144, 65535}); }, true},
  };
  std::string longText(1000, 'x');
  // Breaks fall at 0, 37 and so on up to 27 * 37 = 999, so the text both begins and ends with a
  // line break.
  for (std::size_t i = 0; i < longText.size(); i += 37)
    longText[i] = '\n';
  // The "%s%n%d" entry must be treated as plain text and never as a format, and "a\r\nb" already
  // holds the break that the edit control uses.
  const std::vector<std::string> texts = {"", longText, "%s%n%d", "\n", "a\r\nb"};
  const int deadlines[] = {-1, 0, 2771};
  enum TAction { SheetOK, SheetCancel, QuestOK, QuestKindCancel, RewardOK, RewardKindCancel, ActionCount };
  // In the quest or reward editor: switch the kind to none and back where the
  // kind can be chosen, then OK or Cancel (OK may be held back: then Cancel).
  const auto work = [](CDialog& editor, const auto& kindIds, bool cancel) {
    // The checked kind is looked up first because it is needed to switch back; it stays -1 if no
    // button is checked.
    int loaded = -1;
    for (std::size_t k = 0; k < kindIds.size(); ++k)
      if (editor.GetDlgItemAs<CButton>(kindIds[k])->GetCheck() == BST_CHECKED)
        loaded = static_cast<int>(k);
    if (cancel) {
      Click(editor, kindIds[0]);
      // The button of the loaded kind may be disabled for this map, and then the editor is
      // cancelled while kind 0 is chosen.
      if (loaded >= 0 && Enabled(editor, kindIds[loaded]))
        Click(editor, kindIds[loaded]);
      editor.PressButton(IDCANCEL);
      return;
    }
    editor.PressButton(IDOK);
    // An editor that holds OK back is still open at this point. Without the Cancel its modal run
    // would not end.
    if (!editor.IsEnded())
      editor.PressButton(IDCANCEL);
  };
  for (int format = 0; format < 3; ++format)
    for (std::size_t c = 0; c < quests.size(); ++c)
      for (bool guardKind : {false, true}) {
        // The oldest format has no quest guards to place.
        if (guardKind && format == 0)
          continue;
        const std::size_t r = c % rewards.size();
        TGameMap map = LandMap(format);
        const auto identifier = [&](int index) {
          return dynamic_cast<const TLinkableObject&>(*map.FindObject(false, index)).GetIdentifier();
        };
        const std::uint32_t hero = identifier(Add(map, Hero(), 10, 10, 0));
        const std::uint32_t monster = identifier(Add(map, Monster(), 20, 20));
        const int index = Place(map, quests[c](hero, monster), guardKind);
        auto& location = dynamic_cast<TQuestLocation&>(*map.GetMutableObject(false, index));
        location.SetDeadline(deadlines[c % 3]);
        // The texts shift by one per message and per round: for c = 4 the three messages take
        // entries 4, 0 and 1.
        for (int i = 0; i < 3; ++i)
          location.SetMessage(i, texts[(c + i) % texts.size()]);
        // Only a hut can hold a reward; for a guard the cast below would throw.
        if (!guardKind)
          if (auto reward = rewards[r].make())
            dynamic_cast<TSeersHut&>(*map.GetMutableObject(false, index)).SetReward(std::move(reward));
        // A quest the oldest format cannot hold is refused by its save (tested above).
        if (!map.FindObject(false, index)->DescribeFormatLoss(format).empty())
          continue;
        // The record and both texts are taken before any dialog runs and serve as the expected
        // values for every action.
        const std::string saved = objtest::WriteRecord(*map.FindObject(false, index), format);
        const std::string questShown = GetQuestDescription(map, Location(map, index).GetQuest());
        const std::string rewardShown = guardKind ? "" : GetRewardDescription(Hut(map, index).GetReward());
        for (int action = 0; action < ActionCount; ++action) {
          if (action == RewardOK && rewards[r].heldToField)
            continue;
          SCOPED_TRACE(testing::Message() << "format " << format << " quest " << c << " reward " << r << " guard "
                                          << guardKind << " action " << action);
          // Each action works on a fresh copy, so a change made by one cannot hide or cause a
          // failure in the next.
          TGameMap edited = map;
          const auto act = [&](Dlg& d) {
            // The sheet has to show the stored values as they are, before anything in it is
            // touched.
            EXPECT_EQ(Text(d, Dlg::IdQuestDesc), questShown);
            if (!guardKind) {
              EXPECT_EQ(Text(d, TSeersHutPropsDlg::IdRewardDesc), rewardShown);
            }
            if (action == SheetCancel) {
              // This ends the dialog, so Run does not press OK after it.
              d.PressButton(IDCANCEL);
            } else if (action == QuestOK || action == QuestKindCancel) {
              // Capturing by reference holds here because the nested script is played during the
              // click, while this call is still running.
              TModalScript::PushDialog([&](CDialog& q) { work(q, TEditQuestDlg::KindIds, action == QuestKindCancel); });
              Click(d, Dlg::IdEditQuest);
            } else if ((action == RewardOK || action == RewardKindCancel) && !guardKind) {
              TModalScript::PushDialog(
                  [&](CDialog& e) { work(e, TEditRewardDlg::KindIds, action == RewardKindCancel); });
              Click(d, TSeersHutPropsDlg::IdEditReward);
            }
          };
          const bool modified = guardKind ? Run<TQuestGuardPropsDlg>(edited, index, act) : Run(edited, index, act);
          EXPECT_FALSE(modified);
          // The flag alone would miss a silent write, so the record is written again and compared
          // byte for byte.
          EXPECT_EQ(objtest::WriteRecord(*edited.FindObject(false, index), format), saved);
        }
      }
}
