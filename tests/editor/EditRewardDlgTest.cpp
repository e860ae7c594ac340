// The reward editor and its kind dialogs.
#include "QuestTest.h"

#include "Editor/dialogs/EditRewardDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "platform/ui/ModalScript.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Dlg = TEditRewardDlg;
using TReward = TSeersHut::TReward;

// Runs the reward dialog through scripted modal sessions and checks the reward object it hands
// back. Each test passes Run a callback that works the controls while the dialog is open; checks
// on controls sit inside that callback, checks on the resulting reward come after Run returns.
// SetUp rewrites the global artifact and spell trait tables before each test, and the list sizes
// and the excluded entries expected below rest on those values. One kind number selects the radio
// button, the kind's sub-dialog and the expected label alike.
class EditRewardDlgTest : public QuestTest {
protected:
  void SetUp() override {
    QuestTest::SetUp();
    for (int a = 0; a < ArtifactCount; ++a)
      ArtifactTraits[a].classBit = 2;
    // Has to follow the loop, which would set this entry back to 2. Later tests rely on artifact 3
    // being the one that the lists leave out.
    ArtifactTraits[3].classBit = 1;  // the special class
    for (int s = 0; s < 70; ++s)
      SpellTraits[s].schools = s == 40 ? 0 : 8;
  }

  // Returns the reward the dialog ends with, owned by the caller, or null when kind 0 is chosen.
  // The callback may end the dialog itself, for example with IDCANCEL; otherwise OK is pressed for
  // it. The exit code is stored only if result is given.
  std::unique_ptr<TReward> Run(const TReward* reward, int format, std::function<void(Dlg&)> act,
                               int* result = nullptr) {
    Dlg dialog(nullptr, reward, format);
    // Queued before DoModal, which does not return until something ends the dialog.
    TModalScript::PushDialog([act](CDialog& d) {
      act(static_cast<Dlg&>(d));
      // Without this test a callback that had already cancelled would be followed by a press of
      // OK.
      if (!d.IsEnded())
        d.PressButton(IDOK);
    });
    const int r = dialog.DoModal();
    if (result)
      *result = r;
    // The dialog is a local, so the reward has to be taken out of it before it is destroyed.
    return dialog.ReleaseReward();
  }
  static CDialog& Kind(Dlg& d, int kind) { return d.GetKindDialog(kind); }
  static void SelectKind(Dlg& d, int kind) { Click(d, Dlg::KindIds[kind]); }
};

}  // namespace

TEST_F(EditRewardDlgTest, AmountsAreHeldToTheirRanges) {
  struct TCase {
    int kind;
    int edit;
    std::string typed;
    int expected;
  } cases[] = {
    {1, TRewardExperienceDlg::IdAmount, "0", 1},
    {1, TRewardExperienceDlg::IdAmount, "99999999", 99999999},
    {2, TRewardManaDlg::IdAmount, "", 1},
    {2, TRewardManaDlg::IdAmount, "999", 999},
    {5, TRewardResourceDlg::IdAmount, "99999", 99999},
    {6, TRewardPrimarySkillDlg::IdAmount, "0", 1},
    {10, TRewardCreatureDlg::IdCount, "0", 1},
  };
  for (const TCase& c : cases) {
    auto reward = Run(nullptr, 2, [&](Dlg& d) {
      SelectKind(d, c.kind);
      EXPECT_EQ(Text(Kind(d, c.kind), c.edit), "1") << "every kind starts valid";
      EXPECT_TRUE(Enabled(d, IDOK));
      // The field is not left here, so the range must also hold when OK is pressed straight after
      // typing: an empty mana field still gives 1.
      Type(Kind(d, c.kind), c.edit, c.typed);
    });
    ASSERT_NE(reward, nullptr) << c.kind;
    // No case expects -1, so a reward of a type that none of the casts match fails the comparison.
    int amount = -1;
    if (auto* e = dynamic_cast<TSeersHut::TRewardExperience*>(reward.get())) amount = e->GetAmount();
    if (auto* m = dynamic_cast<TSeersHut::TRewardMana*>(reward.get())) amount = m->GetAmount();
    if (auto* r = dynamic_cast<TSeersHut::TRewardResource*>(reward.get())) amount = r->GetAmount();
    if (auto* p = dynamic_cast<TSeersHut::TRewardPrimarySkill*>(reward.get())) amount = p->GetAmount();
    if (auto* cr = dynamic_cast<TSeersHut::TRewardCreature*>(reward.get())) amount = cr->GetStack().count;
    EXPECT_EQ(amount, c.expected) << "kind " << c.kind << " typed " << c.typed;
  }
  // Leaving the field writes the held value back.
  Run(nullptr, 2, [](Dlg& d) {
    // The extra parentheses keep the comma of the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ(d.GetWindowText(), (EditorText::Entry<45, 0>.c_str()));
    // Indexed by kind, with the label of kind k in entry k + 2: kind 8 takes entry 10.
    static constexpr TTextRef kindTexts[Dlg::KindCount] = {
      EditorText::Entry<45, 2>, EditorText::Entry<45, 3>, EditorText::Entry<45, 4>,  EditorText::Entry<45, 5>,
      EditorText::Entry<45, 6>, EditorText::Entry<45, 7>, EditorText::Entry<45, 8>,  EditorText::Entry<45, 9>,
      EditorText::Entry<45, 10>, EditorText::Entry<45, 11>, EditorText::Entry<45, 12>};
    for (int k = 0; k < Dlg::KindCount; ++k)
      EXPECT_EQ(d.GetDlgItem(Dlg::KindIds[static_cast<std::size_t>(k)])->GetWindowText(), kindTexts[k].c_str())
          << "kind " << k;
    SelectKind(d, 2);
    Type(Kind(d, 2), TRewardManaDlg::IdAmount, "0");
    Leave(Kind(d, 2), TRewardManaDlg::IdAmount);
    EXPECT_EQ(Text(Kind(d, 2), TRewardManaDlg::IdAmount), "1");
    d.PressButton(IDCANCEL);
  });
}

TEST_F(EditRewardDlgTest, ListsFollowTheFormat) {
  struct TCase {
    int format;
    std::size_t artifacts;  // candidates less the three excluded and the special one
    // Exclusive: with 118 the highest creature id allowed in the list is 117.
    int creatureBound;
  } cases[] = {{0, 126, 118}, {1, 128, 145}, {2, 140, 145}};
  for (const TCase& c : cases) {
    Run(nullptr, c.format, [&](Dlg& d) {
      const auto artifacts = ComboData(Kind(d, 8), TRewardArtifactDlg::IdArtifact);
      EXPECT_EQ(artifacts.size(), c.artifacts) << "format " << c.format;
      EXPECT_EQ(std::count(artifacts.begin(), artifacts.end(), 3u), 0);
      const auto creatures = ComboData(Kind(d, 10), TRewardCreatureDlg::IdCreature);
      // Guards the max_element and front calls below, which need a non-empty list. A failure
      // leaves only this callback, so Run then closes the dialog with OK.
      ASSERT_FALSE(creatures.empty());
      EXPECT_LT(static_cast<int>(*std::max_element(creatures.begin(), creatures.end())), c.creatureBound);
      EXPECT_EQ(SelectedData(Kind(d, 10), TRewardCreatureDlg::IdCreature), creatures.front());
      const auto spells = ComboData(Kind(d, 9), TRewardSpellDlg::IdSpell);
      // SetUp fills 70 spells; taking away 40 and 57 leaves 68.
      EXPECT_EQ(spells.size(), 68u) << "no school for 40, 57 excluded";
      EXPECT_EQ(SelectedData(Kind(d, 9), TRewardSpellDlg::IdSpell), 15u);
      EXPECT_EQ(SelectedData(Kind(d, 5), TRewardResourceDlg::IdResource), 6u);
      d.PressButton(IDCANCEL);
    });
  }
}

TEST_F(EditRewardDlgTest, LoadedRewardsComeBackEqual) {
  std::shared_ptr<TReward> rewards[] = {
    std::make_shared<TSeersHut::TRewardExperience>(1234567),
    std::make_shared<TSeersHut::TRewardMana>(77),
    std::make_shared<TSeersHut::TRewardMorale>(2),
    std::make_shared<TSeersHut::TRewardLuck>(3),
    std::make_shared<TSeersHut::TRewardResource>(2, 500),
    std::make_shared<TSeersHut::TRewardPrimarySkill>(9, 3),
    std::make_shared<TSeersHut::TRewardSecondarySkill>(21, 2),
    std::make_shared<TSeersHut::TRewardArtifact>(99),
    std::make_shared<TSeersHut::TRewardSpell>(33),
    std::make_shared<TSeersHut::TRewardCreature>(TArmyStack{60, 250}),
  };
  for (const auto& reward : rewards) {
    const int kind = GetRewardKindCode(*reward);
    // The callback changes nothing, so OK has to give back what was loaded. The dialog only
    // borrows the pointer, as the original is compared again afterwards.
    auto back = Run(reward.get(), 2, [&](Dlg& d) {
      EXPECT_EQ(d.GetSelectedKind(), kind);
      EXPECT_EQ(d.GetDlgItemAs<CButton>(Dlg::KindIds[kind])->GetCheck(), BST_CHECKED);
      EXPECT_TRUE(Kind(d, kind).IsWindowVisible());
    });
    ASSERT_NE(back, nullptr) << kind;
    EXPECT_TRUE(RewardsAreEquivalent(*back, *reward)) << kind;
  }
  // A loaded luck of 1 to 3 shows its own button.
  for (int value = 1; value <= 3; ++value) {
    const TSeersHut::TRewardLuck luck(value);
    Run(&luck, 2, [&](Dlg& d) {
      // Button IdFirst + i stands for value i + 1, so a luck of 2 checks IdFirst + 1 and leaves
      // the other two clear.
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Kind(d, 4).GetDlgItemAs<CButton>(TRewardBonusDlg::IdFirst + i)->GetCheck() == BST_CHECKED,
                  i == value - 1) << value;
    });
  }
  // Kind 0 yields none; Cancel leaves the clone.
  const TSeersHut::TRewardMorale morale(1);
  EXPECT_EQ(Run(&morale, 2, [](Dlg& d) { SelectKind(d, 0); }), nullptr);
  int result = 0;
  // Another kind is selected before Cancel to show that the selection alone does not replace the
  // loaded reward.
  auto kept = Run(&morale, 2, [](Dlg& d) { SelectKind(d, 1); d.PressButton(IDCANCEL); }, &result);
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(RewardsAreEquivalent(*kept, morale));
}

TEST_F(EditRewardDlgTest, ChoicesAreRead) {
  auto luck = Run(nullptr, 1, [](Dlg& d) {
    SelectKind(d, 4);
    Click(Kind(d, 4), TRewardBonusDlg::IdFirst + 2);
  });
  // Must be fatal: the next line dereferences the pointer through an unchecked cast.
  ASSERT_NE(dynamic_cast<TSeersHut::TRewardLuck*>(luck.get()), nullptr);
  EXPECT_EQ(static_cast<TSeersHut::TRewardLuck&>(*luck).GetAmount(), 3);
  auto skill = Run(nullptr, 1, [](Dlg& d) {
    SelectKind(d, 7);
    // Skill and level get different numbers, so a mix-up of the two would show.
    Choose(Kind(d, 7), TRewardSecondarySkillDlg::IdSkill, 5);
    Choose(Kind(d, 7), TRewardSecondarySkillDlg::IdLevel, 3);
  });
  ASSERT_NE(dynamic_cast<TSeersHut::TRewardSecondarySkill*>(skill.get()), nullptr);
  EXPECT_EQ(static_cast<TSeersHut::TRewardSecondarySkill&>(*skill).GetSkill(), 5);
  EXPECT_EQ(static_cast<TSeersHut::TRewardSecondarySkill&>(*skill).GetLevel(), 3);
  // A loaded artifact the format does not offer is shown and kept.
  const TSeersHut::TRewardArtifact special(3);
  // Artifact 3 has the special class from SetUp, so pressing OK untouched must not swap it for an
  // artifact from the list.
  auto kept = Run(&special, 0, [](Dlg&) {});
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(RewardsAreEquivalent(*kept, special));
}
