// The starting bonus dialog with its eight kinds and descriptions, and the starting
// options page with its three option dialogs.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/ScenarioPropsGeneralPage.h"
#include "CampaignEditor/ScenarioPropsSheet.h"
#include "CampaignEditor/StartingBonusDlg.h"
#include "CampaignEditor/StartingOptionsPage.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"
#include "model/TownTraits.h"

#include <QTest>

#include <algorithm>
#include <tuple>

namespace {

// The values double as indexes: RadioIds, Child() and GetKind() of the bonus dialog use the same
// numbering, and so does the table of fields in the last test. Building is 2, so fields[2] holds
// the building list's id 1049. Reordering the enumerators would point the tests at the wrong child
// dialogs.
enum Kind { Spell, Creature, Building, Artifact, Scroll, Primary, Secondary, Resource };

// Reads the item data and not the texts, in list order, so a comparison with an expected vector
// checks the order of the entries as well as which ones are there. An empty list gives an empty
// vector.
std::vector<int> Values(const CComboBox& list) {
  std::vector<int> values;
  for (int i = 0; i < list.GetCount(); ++i)
    values.push_back(ItemData(list, i));
  return values;
}

// Clicks the radio button as a user would and then checks that the dialog took the kind. The
// ASSERT returns from this helper alone, so a caller carries on after a failure. It stands outside
// the fixtures because the page tests use it too.
void PickKind(TEditStartingBonusDlg& dialog, Kind kind) {
  dialog.GetDlgItemAs<CButton>(TEditStartingBonusDlg::RadioIds[kind])->Click();
  ASSERT_EQ(dialog.GetKind(), int(kind));
}

// Drives the bonus dialog by itself, without the page that normally opens it. Tests hand Run a
// lambda that plays the user, then look at the bonus that comes back.
class StartingBonusDlgTest : public TColdrinDataTest {
protected:
  // Runs the dialog for player 0 of the demo map (main town of type 2, heroes 5 and 7).
  template <class Act> std::unique_ptr<TScenarioStartingBonus> Run(Act act, const TScenarioStartingBonus* bonus = nullptr,
                                                                    const TCampaignScenarioMap* on = nullptr, int player = 0) {
    // The 2 is the edition index. A test that needs another edition has to build the dialog
    // itself, as the test of the offered lists does. The bonus pointer may be null, which opens
    // the dialog for a new bonus.
    TEditStartingBonusDlg dialog(nullptr, on ? *on : *map, player, 2, bonus);
    // The script has to be queued before DoModal, which does not return until the dialog has
    // ended. The lambda gets the dialog both as its own type, for GetKind and Child, and as a
    // CDialog, for its buttons. It must press OK or Cancel, or nothing ends the dialog.
    TModalScript::PushDialog([&](CDialog& d) { act(dialog, d); });
    // Cancel gives null, so tests that press IDCANCEL ignore the result, and those that press IDOK
    // assert that it is not null before they dereference it.
    if (dialog.DoModal() != IDOK)
      return nullptr;
    // Ownership moves to the caller, which lets the bonus outlive the dialog that is destroyed
    // when this method returns.
    return dialog.TakeBonus();
  }
  static void Pick(TEditStartingBonusDlg& dialog, Kind kind) { PickKind(dialog, kind); }
  // Setting the text does not take the focus away, so leaving the field is played by sending
  // EN_KILLFOCUS by hand. With leave false the text stays as typed, and what becomes of it is up
  // to the OK button.
  static void Type(CDialog& child, int id, const std::string& text, bool leave) {
    child.GetDlgItem(id)->SetWindowText(text);
    if (leave)
      child.OnChildNotify(id, TNotifyInfo{EN_KILLFOCUS});
  }

  // GoogleTest builds a new fixture for each test, so no test sees a map that another one has
  // used.
  TScenarioMapPtr map = DemoScenarioMap("bonus.ztm");
};

// The values before the player's own heroes 5 and 7 are choices that name no particular hero: -3
// is described as "Any hero" and -2 as "Main town hero". Pressing OK without touching a field must
// give exactly the preselected pair, hero -3 and spell 15.
TEST_F(StartingBonusDlgTest, ANewBonusIsASpellForAnyHero) {
  auto bonus = Run([](TEditStartingBonusDlg& dialog, CDialog& d) {
    EXPECT_EQ(dialog.GetKind(), int(Spell));
    auto* heroes = dialog.Child(Spell).GetDlgItemAs<CComboBox>(TStartingHeroBonusDlg::IdHero);
    EXPECT_EQ(Values(*heroes), (std::vector<int>{-3, -2, 5, 7}));
    EXPECT_EQ(SelectedData(*heroes), -3);
    EXPECT_EQ(SelectedData(*dialog.Child(Spell).GetDlgItemAs<CComboBox>(1429)), 15);
    EXPECT_TRUE(d.GetDlgItem(TEditStartingBonusDlg::RadioIds[Building])->IsWindowEnabled());
    d.PressButton(IDOK);
  });
  ASSERT_TRUE(bonus);
  EXPECT_TRUE(BonusesAreEquivalent(*bonus, TScenarioBonusSpell(-3, 15)));
}

// The children lie over one another: a second one left visible would cover the fields
// of the kind that OK stores.
TEST_F(StartingBonusDlgTest, OnlyTheChildOfTheCheckedKindIsShown) {
  // Asks all eight children and collects the visible ones. Comparing the whole vector with a
  // single kind therefore fails both when the right child is hidden and when a second one is left
  // showing.
  auto shown = [](TEditStartingBonusDlg& dialog) {
    std::vector<int> kinds;
    for (int k = Spell; k <= Resource; ++k)
      if (dialog.Child(k).IsWindowVisible())
        kinds.push_back(k);
    return kinds;
  };
  const TScenarioBonusArtifact edited(5, 7);
  Run([&](TEditStartingBonusDlg& dialog, CDialog& d) {
    EXPECT_EQ(shown(dialog), std::vector<int>{Spell});
    // The round ends on Spell, the kind the dialog opened with, so going back to a child that was
    // hidden before is covered as well as going to new ones.
    for (Kind kind : {Resource, Creature, Primary, Spell}) {
      Pick(dialog, kind);
      EXPECT_EQ(shown(dialog), std::vector<int>{kind});
    }
    d.PressButton(IDCANCEL);
  });
  // An edited artifact bonus makes the dialog open on a kind other than the first, with no click
  // on a radio button. This checks the visibility set up at the start and not the one set by
  // switching.
  Run(
      [&](TEditStartingBonusDlg& dialog, CDialog& d) {
        EXPECT_EQ(shown(dialog), std::vector<int>{Artifact});
        d.PressButton(IDCANCEL);
      },
      &edited);
}

// Player 1 of this map is made human but gets no main town, so there is no town type whose
// buildings could be listed. The opposite case, a player with a town and the button enabled, is
// checked by the test of the new bonus.
TEST_F(StartingBonusDlgTest, BuildingsNeedAMainTown) {
  auto townless = std::make_shared<TTestScenarioMap>("townless.ztm");
  townless->Human(1);
  Run(
      [](TEditStartingBonusDlg&, CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(TEditStartingBonusDlg::RadioIds[Building])->IsWindowEnabled());
        d.PressButton(IDCANCEL);
      },
      nullptr, townless.get(), 1);
}

// An amount can be corrected at two moments: when the field loses the focus, and when OK is
// pressed while the field still has it. The table covers the first, the run after it covers the
// second.
TEST_F(StartingBonusDlgTest, CountsAndAmountsAreClampedWhenLeftAndOnOk) {
  struct TCase {
    Kind kind;
    int id;
    const char* typed;
    const char* shown;
  } cases[] = {{Creature, 1488, "0", "1"}, {Creature, 1488, "", "1"}, {Creature, 1488, "9999", "9999"},
               {Resource, 1074, "0", "1"}};
  // Each row gets a dialog of its own, so no text is carried over from the row before. An empty
  // field counts as too low and turns into "1", just as "0" does, while "9999" is the highest
  // creature count and stays.
  for (const TCase& c : cases)
    Run([&](TEditStartingBonusDlg& dialog, CDialog& d) {
      Pick(dialog, c.kind);
      Type(dialog.Child(c.kind), c.id, c.typed, true);
      EXPECT_EQ(dialog.Child(c.kind).GetDlgItem(c.id)->GetWindowText(), c.shown) << c.typed;
      d.PressButton(IDCANCEL);
    });
  auto bonus = Run([](TEditStartingBonusDlg& dialog, CDialog& d) {
    Pick(dialog, Resource);
    // The field is not left before OK, so the stored amount shows that OK reads the text itself.
    // 999999 is the upper limit and passes unchanged. The 6 in the expected bonus is the resource
    // preselected for a new bonus, as the test picks none.
    Type(dialog.Child(Resource), 1074, "999999", false);
    d.PressButton(IDOK);
  });
  ASSERT_TRUE(bonus);
  EXPECT_TRUE(BonusesAreEquivalent(*bonus, TScenarioBonusResource(6, 999999)));
}

// Four zeros would be a bonus that gives nothing, so OK is disabled as long as no value is above
// zero. The edits 1456 to 1459 stand for the four values in order: 1457 is index 1, which is why
// 42 ends up as {0, 42, 0, 0}.
TEST_F(StartingBonusDlgTest, PrimarySkillsNeedOneValueAboveZero) {
  auto bonus = Run([](TEditStartingBonusDlg& dialog, CDialog& d) {
    Pick(dialog, Primary);
    CWnd* ok = d.GetDlgItem(IDOK);
    EXPECT_FALSE(ok->IsWindowEnabled());
    // Pressing the disabled button must have no effect. If it ended the dialog here, the typing
    // below would act on a dialog that is already over.
    d.PressButton(IDOK);  // refused
    EXPECT_FALSE(d.IsEnded());
    // No notification is sent by hand here, so the button has to follow the change of the text
    // itself. It must not wait until the field is left.
    Type(dialog.Child(Primary), 1458, "3", false);
    EXPECT_TRUE(ok->IsWindowEnabled());
    // Going back to zero has to disable OK again. A check that ran on the first value above zero
    // and then stayed satisfied would be caught here.
    Type(dialog.Child(Primary), 1458, "0", false);
    EXPECT_FALSE(ok->IsWindowEnabled());
    Type(dialog.Child(Primary), 1457, "42", false);
    d.PressButton(IDOK);
  });
  ASSERT_TRUE(bonus);
  EXPECT_TRUE(BonusesAreEquivalent(*bonus, TScenarioBonusPrimarySkill(-3, {0, 42, 0, 0})));
}

TEST_F(StartingBonusDlgTest, AnEditedBonusOpensOnItsKind) {
  // None of the three values is the one a new bonus starts with: hero 7 is not the preselected -3,
  // and the level is the highest. An untouched OK can return them only if the dialog filled its
  // fields from the bonus.
  const TScenarioBonusSecondarySkill skill(7, 4, 3);
  auto bonus = Run(
      [](TEditStartingBonusDlg& dialog, CDialog& d) {
        EXPECT_EQ(dialog.GetKind(), int(Secondary));
        d.PressButton(IDOK);
      },
      &skill);
  EXPECT_TRUE(BonusesAreEquivalent(*bonus, skill));
}

// A spell table whose spell 15 belongs to no school does not offer it: a new spell or
// spell scroll bonus then starts on the first spell offered, and OK stores the spell shown.
TEST_F(StartingBonusDlgTest, ANewBonusStartsOnTheFirstSpellOfferedWhenSpell15IsNot) {
  // SpellTraits is a global table that other tests read too. The member takes the old value when
  // the object is made, and the destructor puts it back on any way out of the test, an ASSERT that
  // returns early included. The object must therefore be declared before the table is changed.
  struct TRestore {
    int schools = SpellTraits[15].schools;
    ~TRestore() { SpellTraits[15].schools = schools; }
  } restore;
  SpellTraits[15].schools = 0;
  for (Kind kind : {Spell, Scroll}) {
    SCOPED_TRACE(kind);
    int shown = -1, first = -1;
    auto bonus = Run([&](TEditStartingBonusDlg& dialog, CDialog& d) {
      // Spell is the kind the dialog opens with, so its child is checked as it stands, while the
      // scroll's child is first brought up by a click.
      if (kind != Spell)
        Pick(dialog, kind);
      auto* spells = dialog.Child(kind).GetDlgItemAs<CComboBox>(1429);
      ASSERT_GT(spells->GetCount(), 0);
      EXPECT_EQ(FindItem(*spells, 15), -1);
      first = ItemData(*spells, 0);
      shown = SelectedData(*spells);
      d.PressButton(IDOK);
    });
    ASSERT_TRUE(bonus);
    EXPECT_EQ(shown, first);
    // A dynamic_cast to a reference throws when the type does not match, so a bonus of the wrong
    // kind fails the test here and is not read as something else.
    const int stored = kind == Spell ? dynamic_cast<const TScenarioBonusSpell&>(*bonus).GetSpell()
                                     : dynamic_cast<const TScenarioBonusSpellScroll&>(*bonus).GetSpell();
    EXPECT_EQ(stored, first);
  }
}

TEST_F(StartingBonusDlgTest, AnUntouchedOkKeepsWhatTheListsDoNotOfferAndClampsWideValues) {
  // A campaign file may hold values that the dialog's lists do not offer, or that are
  // wider than their edits.
  int spell = -1, artifact = -1, creature = -1;
  // Takes the first spell that meets one of the three reasons for being left out of the list: an
  // index from 70 up, no school, or the flag 0x2000. The loop looks the spell up in the table, so
  // the test does not depend on a fixed number.
  for (int s = 0; s < SpellCount && spell < 0; ++s)
    if (s >= 70 || SpellTraits[std::size_t(s)].schools == 0 || (SpellTraits[std::size_t(s)].flags & 0x2000))
      spell = s;
  // Searches from the end of the table for an artifact that is hidden or is of class bit 1 without
  // being number 6, the one such artifact that is offered. Index 0 is not tried, and the assertion
  // below stops the test if nothing was found.
  for (int a = ArtifactCount - 1; a > 0 && artifact < 0; --a)
    if (ArtifactTraits[std::size_t(a)].hidden != 0 || (ArtifactTraits[std::size_t(a)].classBit == 1 && a != 6))
      artifact = a;
  // The table may hold no creature of negative level. Then creature stays -1 and the separate
  // check at the end of this test is skipped, while a missing spell or artifact fails the test.
  for (int c = 0; c < CreatureCount && creature < 0; ++c)
    if (CreatureTraits[std::size_t(c)].level < 0)
      creature = c;
  ASSERT_GE(spell, 0);
  ASSERT_GE(artifact, 0);
  const int otherHero = 9;  // not in player 0's hero list
  // A null expected value means that the stored bonus must come back unchanged. The last three
  // rows name another result: 20000 creatures become 9999, 1000000 of a resource becomes 999999,
  // and a primary skill of 120 becomes 99 while the 5 beside it stays.
  struct TCase {
    std::shared_ptr<TScenarioStartingBonus> stored, expected;
  } cases[] = {
    {std::make_shared<TScenarioBonusSpell>(-3, spell), nullptr},
    {std::make_shared<TScenarioBonusSpellScroll>(5, spell), nullptr},
    {std::make_shared<TScenarioBonusArtifact>(-3, artifact), nullptr},
    {std::make_shared<TScenarioBonusSpell>(otherHero, 15), nullptr},
    {std::make_shared<TScenarioBonusSecondarySkill>(otherHero, 4, 2), nullptr},
    {std::make_shared<TScenarioBonusCreature>(-3, 2, 20000), std::make_shared<TScenarioBonusCreature>(-3, 2, 9999)},
    {std::make_shared<TScenarioBonusResource>(3, 1000000), std::make_shared<TScenarioBonusResource>(3, 999999)},
    {std::make_shared<TScenarioBonusPrimarySkill>(-3, std::array<int, 4>{120, 0, 5, 0}),
     std::make_shared<TScenarioBonusPrimarySkill>(-3, std::array<int, 4>{99, 0, 5, 0})},
  };
  for (const TCase& c : cases) {
    // OK is pressed with no field touched, so a difference in the result comes from loading the
    // bonus into the fields and reading it back.
    auto bonus = Run([](TEditStartingBonusDlg&, CDialog& d) { d.PressButton(IDOK); }, c.stored.get());
    ASSERT_TRUE(bonus);
    // Only a reference is bound here; the objects belong to the table, which lives longer than the
    // loop body. The name function below is used just for the failure message.
    const TScenarioStartingBonus& expected = c.expected ? *c.expected : *c.stored;
    TGetScenarioStartingBonusNameFunc name(*map, 0);
    EXPECT_TRUE(BonusesAreEquivalent(*bonus, expected)) << name(*c.stored) << " became " << name(*bonus);
  }
  if (creature >= 0) {
    const TScenarioBonusCreature unlisted(5, creature, 3);
    auto bonus = Run([](TEditStartingBonusDlg&, CDialog& d) { d.PressButton(IDOK); }, &unlisted);
    ASSERT_TRUE(bonus);
    EXPECT_TRUE(BonusesAreEquivalent(*bonus, unlisted));
  }
}

TEST_F(StartingBonusDlgTest, OnlyOneSpecialArtifactIsOffered) {
  Run([](TEditStartingBonusDlg& dialog, CDialog& d) {
    Pick(dialog, Artifact);
    const std::vector<int> offered = Values(*dialog.Child(Artifact).GetDlgItemAs<CComboBox>(1134));
    // Artifacts of class bit 1 are the special ones, and of these number 6 alone may appear.
    // Artifacts with another class bit pass regardless of their number.
    for (int a : offered)
      EXPECT_TRUE(ArtifactTraits[std::size_t(a)].classBit != 1 || a == 6) << a;
    d.PressButton(IDCANCEL);
  });
}

// The artifact list follows the campaign's edition; the spell lists leave out a spell
// the spell table marks as not to be given; creatures come by town (those of no town
// last), then level, then index.
TEST_F(StartingBonusDlgTest, ListsOfferWhatTheEditionAndTheTablesAllowInTheirOrder) {
  int marked = -1;
  // Looks for a spell that would be offered if it were not marked: it is below 70 and has a
  // school. Spell 15 is passed over because it is the one a new bonus starts with, and it should
  // stay in the list.
  for (int s = 0; s < 70 && marked < 0; ++s)
    if (SpellTraits[std::size_t(s)].schools != 0 && s != 15)
      marked = s;
  ASSERT_GE(marked, 0);
  // Holds the flags as they were before the next statement changes them, and its destructor
  // restores them in the global table however the test ends. The braces copy the old value, so
  // this line has to come before the marking.
  struct TRestore {
    int spell;
    unsigned flags;
    ~TRestore() { SpellTraits[std::size_t(spell)].flags = flags; }
  } restore{marked, SpellTraits[std::size_t(marked)].flags};
  SpellTraits[std::size_t(marked)].flags |= 0x2000;
  // Builds a key that sorts as the creature list should: tuples compare by town type, then level,
  // then index. A negative town type becomes 99 and so comes after the real ones; a townless
  // creature 5 of level 2 gets (99, 2, 5). The index makes two different creatures never equal.
  const auto creatureKey = [](int c) {
    const TCreatureTraits& t = CreatureTraits[std::size_t(c)];
    return std::tuple(t.townType < 0 ? 99 : t.townType, t.level, c);
  };
  for (int edition : {0, 1, 2}) {
    SCOPED_TRACE(edition);
    // The highest artifact index depends on the edition: 126 for edition 0, 128 for edition 1 and
    // 143 for edition 2. The expected list is then built from the table in index order, leaving
    // out hidden artifacts and the special ones other than 6.
    const int last = edition == 0 ? 126 : edition == 1 ? 128 : 143;
    std::vector<int> artifacts;
    for (int a = 0; a <= last; ++a)
      if (ArtifactTraits[std::size_t(a)].hidden == 0 && (ArtifactTraits[std::size_t(a)].classBit != 1 || a == 6))
        artifacts.push_back(a);
    // Built here and not through Run, because Run fixes the edition at 2.
    TEditStartingBonusDlg dialog(nullptr, *map, 0, edition, nullptr);
    TModalScript::PushDialog([&](CDialog& d) {
      for (Kind kind : {Spell, Scroll}) {
        Pick(dialog, kind);
        const std::vector<int> spells = Values(*dialog.Child(kind).GetDlgItemAs<CComboBox>(1429));
        EXPECT_FALSE(spells.empty());
        EXPECT_EQ(std::count(spells.begin(), spells.end(), marked), 0) << kind;
      }
      Pick(dialog, Artifact);
      EXPECT_EQ(Values(*dialog.Child(Artifact).GetDlgItemAs<CComboBox>(1134)), artifacts);
      Pick(dialog, Creature);
      const std::vector<int> creatures = Values(*dialog.Child(Creature).GetDlgItemAs<CComboBox>(1537));
      ASSERT_FALSE(creatures.empty());
      // Starts at 1 because each entry is compared with the one before it; the assertion above
      // rules out an empty list. Strictly less also means that no creature may be listed twice.
      for (std::size_t i = 1; i < creatures.size(); ++i)
        EXPECT_LT(creatureKey(creatures[i - 1]), creatureKey(creatures[i])) << i;
      d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
}

// coldrin's start-up reads the skill table without the hero tables that vexmere builds.
TEST_F(StartingBonusDlgTest, SecondarySkillsAreListedAndDescribedByTheirNames) {
  // Filled while the dialog is open and compared after it has closed, as the controls are gone by
  // then.
  std::vector<std::string> listed, levels;
  std::vector<int> levelValues;
  Run([&](TEditStartingBonusDlg& dialog, CDialog& d) {
    Pick(dialog, Secondary);
    auto* skills = dialog.Child(Secondary).GetDlgItemAs<CComboBox>(1533);
    for (int i = 0; i < skills->GetCount(); ++i)
      listed.push_back(skills->GetLBText(i));
    auto* levelList = dialog.Child(Secondary).GetDlgItemAs<CComboBox>(1534);
    for (int i = 0; i < levelList->GetCount(); ++i)
      levels.push_back(levelList->GetLBText(i));
    levelValues = Values(*levelList);
    d.PressButton(IDCANCEL);
  });
  // The level names are counted from 0 but the stored levels from 1, so level n is named by
  // SkillLevelNames[n - 1]. The description of level 3 further down therefore begins with
  // SkillLevelNames[2].
  EXPECT_EQ(levels, (std::vector<std::string>{SkillLevelNames[0], SkillLevelNames[1], SkillLevelNames[2]}));
  EXPECT_EQ(levelValues, (std::vector<int>{1, 2, 3}));
  // The lengths have to agree before the loop indexes the list with skill numbers. The loop then
  // takes the first and the last skill, where a shift by one would show.
  ASSERT_EQ(listed.size(), std::size_t(SecondarySkillCount));
  TGetScenarioStartingBonusNameFunc name(*map, 0);
  for (int s : {0, SecondarySkillCount - 1}) {
    const std::string& skill = SecondarySkillTraits[std::size_t(s)].name;
    ASSERT_FALSE(skill.empty());
    EXPECT_EQ(listed[std::size_t(s)], skill);
    EXPECT_EQ(name(TScenarioBonusSecondarySkill(-3, s, 3)), SkillLevelNames[2] + " " + skill + " for Any hero");
  }
}

// Compares whole strings, so the wording, the separators and the order of the parts are all fixed
// here. The names themselves are taken from the tables, which lets the test hold for whatever
// names the data brings.
TEST_F(StartingBonusDlgTest, DescriptionsNameTheThingAndTheHero) {
  TGetScenarioStartingBonusNameFunc name(*map, 0);
  const std::string spell = SpellTraits[15].name;
  const std::string& resources0 = CampaignResourceTypeNames[0];
  const std::string& resources2 = CampaignResourceTypeNames[2];
  EXPECT_EQ(name(TScenarioBonusSpell(-3, 15)), spell + " spell for Any hero");
  EXPECT_EQ(name(TScenarioBonusSpellScroll(-2, 15)), spell + " " + ArtifactTraits[1].name + " for Main town hero");
  // The count chooses the form of the creature's name: 1 takes the singular, 4 on the next line
  // the plural. Hero 5 is named as the map names it.
  EXPECT_EQ(name(TScenarioBonusCreature(5, 2, 1)), "1 " + CreatureTraits[2].singular + " for Vessa");
  EXPECT_EQ(name(TScenarioBonusCreature(5, 2, 4)), "4 " + CreatureTraits[2].plural + " for Vessa");
  // Skills with the value 0 are left out of the text, so {1, 0, 2, 0} names just the skills at
  // index 0 and 2.
  EXPECT_EQ(name(TScenarioBonusPrimarySkill(-3, {1, 0, 2, 0})),
            "+1 " + PrimarySkillNames[0] + ", +2 " + PrimarySkillNames[2] + " for Any hero");
  EXPECT_EQ(name(TScenarioBonusSecondarySkill(-3, 4, 2)), SkillLevelNames[1] + " " + SecondarySkillNames[4] + " for Any hero");
  // A negative resource number stands for a group: -3 covers resources 0 and 2, and -2 covers 1,
  // 3, 4 and 5. The last two names are joined by "or", those before by commas. A number from 0 up,
  // such as 3 below, names a single resource.
  EXPECT_EQ(name(TScenarioBonusResource(-3, 5)), "5 " + resources0 + " or " + resources2);
  const auto& resources = CampaignResourceTypeNames;
  EXPECT_EQ(name(TScenarioBonusResource(-2, 7)),
            "7 " + resources[1] + ", " + resources[3] + ", " + resources[4] + " or " + resources[5]);
  EXPECT_EQ(name(TScenarioBonusResource(3, 250)), "250 " + resources[3]);
  EXPECT_EQ(name(TScenarioBonusBuilding(11)), TownTypeTraitsTable()[2].buildings[11].name + " built");
  // A building that only the player's town type names so: the name is that type's.
  int own = -1;
  // A name shared by several town types would match even if it were read from the wrong type's
  // table. The search therefore takes the first building whose name is not empty and differs from
  // the name at the same index in all the other town types.
  for (int b = 0; b < TownBuildingCount && own < 0; ++b) {
    const std::string& mine = TownTypeTraitsTable()[2].buildings[std::size_t(b)].name;
    bool unique = !mine.empty();
    for (int t = 0; t < TownTypeCount; ++t)
      if (t != 2 && TownTypeTraitsTable()[std::size_t(t)].buildings[std::size_t(b)].name == mine)
        unique = false;
    if (unique)
      own = b;
  }
  ASSERT_GE(own, 0);
  EXPECT_EQ(name(TScenarioBonusBuilding(own)), TownTypeTraitsTable()[2].buildings[std::size_t(own)].name + " built");
}

// ---- The page

class StartingOptionsPageTest : public TColdrinDataTest {
protected:
  // The base class has to set up first. Slot 0 then holds a map with player 0 as the tests know
  // it, and slot 1 is left without one until a test gives it a map or checks that case.
  void SetUp() override {
    TColdrinDataTest::SetUp();
    NewCampaign(doc);
    doc.GetCampaign()->SetScenarioMap(0, DemoScenarioMap("start.ztm", "Start"));
  }
  // Opens the property sheet for a slot and brings the options page, index 4, to the front before
  // the lambda runs. The cast relies on that index. The lambda has to end the sheet with OK or
  // Cancel, and the test then reads the outcome through Stored.
  template <class Act> void Run(int slot, Act act) {
    TScenarioPropsSheet sheet(nullptr, doc, slot);
    TModalScript::PushDialog([&](CDialog& d) {
      auto& s = static_cast<CPropertySheet&>(d);
      // An ASSERT in a lambda returns from the lambda alone. After a failure in the script the
      // rest of the test still runs, which is why the checks behind Run test their pointers again.
      ASSERT_TRUE(s.SetActivePage(4));
      act(s, static_cast<TScenarioPropsStartingOptionsPage&>(*s.GetPage(4)));
    });
    sheet.DoModal();
  }
  static void AddBonus(TScenarioPropsStartingOptionsPage& page) {
    // Clicking Add opens a second modal dialog on top of the sheet and returns when that dialog
    // has ended, so its script has to be queued before the click. OK without a change adds the
    // default bonus, spell 15 for any hero.
    TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
    page.Option(0).GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
  }
  // Reads from the campaign and not from the page, so it shows what OK has written. The pointer is
  // borrowed from the campaign, so a test calls this again after each run that may store something
  // new.
  const TScenarioStartingOptions* Stored(int slot) { return doc.GetCampaign()->GetScenario(slot).GetStartingOptions(); }

  TCampaignDoc doc;
};

// The starting-hero kind needs a player who can be given a hero: one whose main town
// generates one or who has a random hero.
TEST_F(StartingOptionsPageTest, TheHeroKindNeedsAPlayerWhoCanBeGivenAHero) {
  TMapHeader header = DemoMapHeader("No hero");
  header.players[0].generateHeroAtMainTown = false;
  header.players[0].hasRandomHero = false;
  // Slot 0 already has the demo map, for which the hero kind is enabled, so the map without a hero
  // goes into slot 1.
  doc.GetCampaign()->SetScenarioMap(
      1, std::make_shared<TGzDeflatedScenarioMap>("nohero.ztm", MapFileBytes(header, 28, 2), 2, false));
  Run(1, [](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    EXPECT_TRUE(page.GetDlgItem(TScenarioPropsStartingOptionsPage::IdBonus)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(TScenarioPropsStartingOptionsPage::IdHero)->IsWindowEnabled());
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(StartingOptionsPageTest, ThreeBonusesFillTheListAndSwitchingKindsDropsThem) {
  Run(0, [](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    EXPECT_EQ(page.GetKind(), 0);
    EXPECT_FALSE(page.GetDlgItem(TScenarioPropsStartingOptionsPage::IdCrossover)->IsWindowEnabled())
        << "no earlier scenario to cross over from";
    EXPECT_TRUE(page.GetDlgItem(TScenarioPropsStartingOptionsPage::IdHero)->IsWindowEnabled());
    CWnd* add = page.Option(0).GetDlgItem(TScenarioStartingOptionsTypeDlg::IdAdd);
    // Three is the most a scenario can hold. The button must go grey at the third entry and come
    // back as soon as one is deleted.
    for (int i = 0; i < 3; ++i)
      AddBonus(page);
    EXPECT_EQ(page.Option(0).EntryCount(), 3);
    EXPECT_FALSE(add->IsWindowEnabled());
    auto* list = page.Option(0).GetDlgItemAs<CListBox>(TScenarioOptionsBonusDlg::IdList);
    list->SetCurSel(1);
    // The list selection is set without telling the dialog, so the delete key has to act on the
    // entry that is current in the list at that moment.
    page.Option(0).OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_DELETEKEY});
    EXPECT_EQ(page.Option(0).EntryCount(), 2);
    EXPECT_TRUE(add->IsWindowEnabled());
    // Going to the hero kind and back empties the bonus list. The one bonus added afterwards is
    // then all that may be stored, which the size of 1 below confirms.
    page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdHero)->Click();
    page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdBonus)->Click();
    EXPECT_EQ(page.Option(0).EntryCount(), 0);
    AddBonus(page);
    sheet.PressButton(IDOK);
  });
  auto* option = dynamic_cast<const TScenarioOptionsBonus*>(Stored(0));
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->GetPlayer(), 0);
  ASSERT_EQ(option->GetBonuses().size(), 1u);
  EXPECT_TRUE(BonusesAreEquivalent(*option->GetBonuses()[0], TScenarioBonusSpell(-3, 15)));
  // Storing the starting options must leave the rest of the scenario alone, its map above all.
  EXPECT_TRUE(doc.GetCampaign()->GetScenario(0).HasMap());
}

TEST_F(StartingOptionsPageTest, BonusesEditedAndRemovedAtTheListsEndsKeepTheirOrderAcrossPages) {
  {
    // Three different entries, so that each can be told from the others by value: spell 15, 100 of
    // resource 6, spell 16. The middle one is never edited or removed in the run that is stored
    // and serves as the fixed point for the order.
    TScenarioBonusList bonuses;
    bonuses.push_back(std::make_unique<TScenarioBonusSpell>(-3, 15));
    bonuses.push_back(std::make_unique<TScenarioBonusResource>(6, 100));
    bonuses.push_back(std::make_unique<TScenarioBonusSpell>(-3, 16));
    doc.GetCampaign()->SetScenarioStartingOptions(0, std::make_unique<TScenarioOptionsBonus>(0, std::move(bonuses)));
  }
  doc.SetModifiedFlag(false);
  Run(0, [](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    CDialog& option = page.Option(0);
    auto* list = option.GetDlgItemAs<CListBox>(TScenarioOptionsBonusDlg::IdList);
    CWnd* add = option.GetDlgItem(TScenarioStartingOptionsTypeDlg::IdAdd);
    CWnd* edit = option.GetDlgItem(TScenarioStartingOptionsTypeDlg::IdEdit);
    CWnd* remove = option.GetDlgItem(TScenarioStartingOptionsTypeDlg::IdRemove);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_FALSE(add->IsWindowEnabled());
    // The text of the middle entry is kept to recognise it later, when entries before and after it
    // have changed or gone.
    const std::string middle = list->GetText(1);
    // The last entry edited into another kind stays last and selected.
    list->SetCurSel(2);
    option.OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    // A double click opens the same dialog as the Edit button, so the script must be waiting
    // before the notification is sent.
    TModalScript::PushDialog([](CDialog& d) {
      d.GetDlgItemAs<CButton>(TEditStartingBonusDlg::RadioIds[Resource])->Click();
      d.PressButton(IDOK);
    });
    option.OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_DBLCLK});
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_TRUE(edit->IsWindowEnabled());
    EXPECT_TRUE(remove->IsWindowEnabled());
    // Away to another page and back: the list is shown again as left.
    ASSERT_TRUE(sheet.SetActivePage(0));
    ASSERT_TRUE(sheet.SetActivePage(4));
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetText(1), middle);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_FALSE(edit->IsWindowEnabled());
    EXPECT_FALSE(remove->IsWindowEnabled());
    // Removing the first selects the new first; removing the last the new last.
    list->SetCurSel(0);
    option.OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    // Removing entry 0 leaves the selection at 0, which is now the former middle entry. Removing
    // the last entry, at 1, moves it to 0, since no entry 1 is left. Once the list is empty the
    // buttons must be disabled.
    option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdRemove)->Click();
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(list->GetText(0), middle);
    EXPECT_TRUE(add->IsWindowEnabled());
    list->SetCurSel(1);
    option.OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_DELETEKEY});
    EXPECT_EQ(list->GetCurSel(), 0);
    option.OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_DELETEKEY});
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(edit->IsWindowEnabled());
    EXPECT_FALSE(remove->IsWindowEnabled());
    // Cancel has to drop everything, including the edit that was handed over when the page was
    // left for a while. The next run checks this by finding three entries again.
    sheet.PressButton(IDCANCEL);
  });
  // A second run stores the edits of the ends.
  Run(0, [](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    CDialog& option = page.Option(0);
    auto* list = option.GetDlgItemAs<CListBox>(TScenarioOptionsBonusDlg::IdList);
    ASSERT_EQ(list->GetCount(), 3) << "Cancel kept nothing";
    list->SetCurSel(2);
    option.OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    TModalScript::PushDialog([](CDialog& d) {
      d.GetDlgItemAs<CButton>(TEditStartingBonusDlg::RadioIds[Resource])->Click();
      d.PressButton(IDOK);
    });
    // The same edit as before, but by the button. A spell turned into a resource starts with the
    // defaults of the new kind, resource 6 and amount 1, which gives spell 15, 100 of resource 6
    // and 1 of resource 6. Removing the first leaves the two expected below.
    option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdEdit)->Click();
    list->SetCurSel(0);
    option.OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdRemove)->Click();
    // OK is pressed from another page, so the edits reach the campaign only if the options page
    // gave them up when it was left.
    ASSERT_TRUE(sheet.SetActivePage(0));
    sheet.PressButton(IDOK);
  });
  auto* option = dynamic_cast<const TScenarioOptionsBonus*>(Stored(0));
  ASSERT_NE(option, nullptr);
  ASSERT_EQ(option->GetBonuses().size(), 2u);
  EXPECT_TRUE(BonusesAreEquivalent(*option->GetBonuses()[0], TScenarioBonusResource(6, 100)));
  EXPECT_TRUE(BonusesAreEquivalent(*option->GetBonuses()[1], TScenarioBonusResource(6, 1)));
}

// Uses real key events where the other tests call Click or send notifications, because here the
// question is which control a key reaches. The outcome depends on the focus, so it is set before
// the keys are sent.
TEST_F(StartingOptionsPageTest, EnterOnAFocusedListButtonPressesItAndDeleteRemovesTheEntry) {
  Run(0, [](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    CDialog& option = page.Option(0);
    auto* list = option.GetDlgItemAs<CListBox>(TScenarioOptionsBonusDlg::IdList);
    QWidget* add = option.GetDlgItem(TScenarioStartingOptionsTypeDlg::IdAdd)->GetWidget();
    for (int i = 0; i < 2; ++i) {
      // Enter on the focused Add button has to open the bonus dialog. If the key went to the
      // sheet's default button, the sheet would end, which the check after the loop would notice.
      TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
      add->setFocus();
      QTest::keyClick(add, Qt::Key_Return);
    }
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_FALSE(sheet.IsEnded());
    list->GetWidget()->setFocus();
    list->SetCurSel(1);
    option.OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    QTest::keyClick(list->GetWidget(), Qt::Key_Delete);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetCurSel(), 0);
    // On the list the same key has the other meaning and closes the sheet with OK. No button is
    // pressed in this script, as this key ends it.
    QTest::keyClick(list->GetWidget(), Qt::Key_Return);
    EXPECT_TRUE(sheet.IsEnded()) << "Enter on the list is the sheet's OK";
  });
  auto* option = dynamic_cast<const TScenarioOptionsBonus*>(Stored(0));
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->GetBonuses().size(), 1u);
}

// The options are numbered 0 for bonuses, 1 for crossover and 2 for starting heroes, both in
// GetKind and in Option. The second run opens on 2 because the stored option is of that type.
TEST_F(StartingOptionsPageTest, AStartingHeroEntryIsStoredAndAnEmptyOneFallsBackToBonuses) {
  Run(0, [](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdHero)->Click();
    TModalScript::PushDialog([](CDialog& d) {
      // The first hero offered has the item value -1, and a plain OK takes it. The entry is stored
      // as {-1, 0}.
      EXPECT_EQ(ItemData(*d.GetDlgItemAs<CListBox>(TEditStartingHeroOptionDlg::IdHeroes), 0), -1);
      d.PressButton(IDOK);
    });
    page.Option(2).GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
    sheet.PressButton(IDOK);
  });
  auto* heroes = dynamic_cast<const TScenarioOptionsStartingHero*>(Stored(0));
  ASSERT_NE(heroes, nullptr);
  EXPECT_EQ(heroes->GetEntries(), (std::vector<TScenarioOptionsStartingHero::TEntry>{{-1, 0}}));

  Run(0, [](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    EXPECT_EQ(page.GetKind(), 2);
    auto* list = page.Option(2).GetDlgItemAs<CListBox>(TScenarioOptionsStartingHeroDlg::IdList);
    list->SetCurSel(0);
    page.Option(2).OnChildNotify(TScenarioOptionsStartingHeroDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    page.Option(2).GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdRemove)->Click();
    sheet.PressButton(IDOK);
  });
  // A hero option without entries is not stored as such. In its place the scenario gets a bonus
  // option for player 0 that holds no bonuses.
  auto* bonus = dynamic_cast<const TScenarioOptionsBonus*>(Stored(0));
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(bonus->GetPlayer(), 0);
  EXPECT_TRUE(bonus->GetBonuses().empty());
}

// The three option dialogs lie over one another on the page.
TEST_F(StartingOptionsPageTest, OnlyTheDialogOfTheCheckedKindIsShown) {
  const auto shown = [](TScenarioPropsStartingOptionsPage& page) {
    std::vector<int> kinds;
    for (int k = 0; k < 3; ++k)
      if (page.Option(k).IsWindowVisible())
        kinds.push_back(k);
    return kinds;
  };
  // Storing a hero option first makes the page open on the third dialog, so the initial state is
  // checked with a kind other than the default.
  doc.GetCampaign()->SetScenarioStartingOptions(
      0, std::make_unique<TScenarioOptionsStartingHero>(std::vector<TScenarioOptionsStartingHero::TEntry>{{-1, 0}}));
  Run(0, [&](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    EXPECT_EQ(shown(page), std::vector<int>{2});
    page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdBonus)->Click();
    EXPECT_EQ(shown(page), std::vector<int>{0});
    page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdHero)->Click();
    EXPECT_EQ(shown(page), std::vector<int>{2});
    sheet.PressButton(IDCANCEL);
  });
  // A slot without a map shows the empty bonus choice alone.
  Run(1, [&](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    EXPECT_EQ(shown(page), std::vector<int>{0});
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(StartingOptionsPageTest, HeroesTakenComeBackWhenTheKindIsSwitchedAndStayTakenAcrossPages) {
  // The heroes the entry dialog offers, in order.
  const auto offers = [](TScenarioPropsStartingOptionsPage& page, bool edit) {
    std::vector<int> offered;
    TModalScript::PushDialog([&](CDialog& d) {
      const auto* heroes = d.GetDlgItemAs<CListBox>(TEditStartingHeroOptionDlg::IdHeroes);
      for (int i = 0; i < heroes->GetCount(); ++i)
        offered.push_back(ItemData(*heroes, i));
      d.PressButton(IDCANCEL);
    });
    page.Option(2).GetDlgItemAs<CButton>(edit ? TScenarioStartingOptionsTypeDlg::IdEdit : TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
    return offered;
  };
  // Accepts the hero preselected in the dialog, which is the first one offered. Two calls in a row
  // thus take the first two heroes of the full list, and the offers that remain start at
  // all.begin() + 2.
  const auto add = [](TScenarioPropsStartingOptionsPage& page) {
    TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
    page.Option(2).GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
  };
  Run(0, [&](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    auto* hero = page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdHero);
    auto* list = page.Option(2).GetDlgItemAs<CListBox>(TScenarioOptionsStartingHeroDlg::IdList);
    hero->Click();
    // Taken before anything is added, this is the full list the later offers are measured against.
    // At least three heroes are needed so that one is still left to offer after two have been
    // added.
    const std::vector<int> all = offers(page, false);
    ASSERT_GE(all.size(), 3u);
    ASSERT_EQ(all[0], -1);
    add(page);
    add(page);
    EXPECT_EQ(offers(page, false), std::vector<int>(all.begin() + 2, all.end()));
    page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdBonus)->Click();
    hero->Click();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(offers(page, false), all) << "dropped entries give their heroes back";
    add(page);
    // After a change of page the dialog is filled from the stored entries again, and the hero of
    // the one entry must count as taken once more: the offers lack all[0] and nothing else.
    ASSERT_TRUE(sheet.SetActivePage(0));
    ASSERT_TRUE(sheet.SetActivePage(4));
    EXPECT_EQ(page.GetKind(), 2);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(offers(page, false), std::vector<int>(all.begin() + 1, all.end()));
    list->SetCurSel(0);
    page.Option(2).OnChildNotify(TScenarioOptionsStartingHeroDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    // Without its own hero in the list, an entry could not be opened and confirmed unchanged. The
    // hero comes back in its old place, so the offers equal the full list, order included.
    EXPECT_EQ(offers(page, true), all) << "an edit offers its own hero as well";
    sheet.PressButton(IDOK);
  });
  auto* heroes = dynamic_cast<const TScenarioOptionsStartingHero*>(Stored(0));
  ASSERT_NE(heroes, nullptr);
  EXPECT_EQ(heroes->GetEntries(), (std::vector<TScenarioOptionsStartingHero::TEntry>{{-1, 0}}));
}

// A campaign file may name a hero the map does not allow, or one hero or scenario in
// two entries: an entry that goes gives back only what the map offers and no other
// entry still holds, whether it is removed, edited into another or dropped by
// switching the kind away and back.
TEST_F(StartingOptionsPageTest, EntriesFromAFileGiveBackOnlyWhatIsOfferedAndFree) {
  using THeroEntries = std::vector<TScenarioOptionsStartingHero::TEntry>;
  using TCrossoverEntries = std::vector<TScenarioOptionsCrossoverScenario::TEntry>;
  const int barred = 9;
  TMapHeader header = DemoMapHeader("Barred");
  // Takes hero 9 out of the heroes the map allows. A stored entry can still name him, but the
  // dialog must not offer him, even when that entry goes.
  header.heroesForHire.reset(std::size_t(barred));
  for (int slot : {0, 1})
    doc.GetCampaign()->SetScenarioMap(slot, std::make_shared<TGzDeflatedScenarioMap>(
                                                "barred" + std::to_string(slot) + ".ztm", MapFileBytes(header, 28, 2), 2, false));
  // Makes slot 0 an earlier scenario of slot 1, which the crossover part at the end of this test
  // needs.
  doc.GetCampaign()->SetPrerequisite(1, 0, true);
  const auto offers = [](CDialog& option, int listId) {
    std::vector<int> offered;
    TModalScript::PushDialog([&](CDialog& d) {
      const auto* list = d.GetDlgItemAs<CListBox>(listId);
      for (int i = 0; i < list->GetCount(); ++i)
        offered.push_back(ItemData(*list, i));
      d.PressButton(IDCANCEL);
    });
    option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
    return offered;
  };
  // The selection is set and then announced by hand, as the dialog enables its Edit and Remove
  // buttons on this notification.
  const auto select = [](CDialog& option, int listId, int index) {
    option.GetDlgItemAs<CListBox>(listId)->SetCurSel(index);
    option.OnChildNotify(listId, TNotifyInfo{LBN_SELCHANGE});
  };
  enum Way { Remove, Edit, Switch };
  for (Way way : {Remove, Edit, Switch}) {
    SCOPED_TRACE(way == Remove ? "removed" : way == Edit ? "edited" : "kind switched");
    // The option is stored anew for each way, with hero 5 in two entries and the barred hero in
    // one. As the runs end with Cancel, none of them changes what is stored.
    doc.GetCampaign()->SetScenarioStartingOptions(
        0, std::make_unique<TScenarioOptionsStartingHero>(THeroEntries{{barred, 0}, {5, 0}, {5, 0}}));
    Run(0, [&](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
      CDialog& option = page.Option(2);
      const int list = TScenarioOptionsStartingHeroDlg::IdList;
      if (way == Switch) {
        page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdBonus)->Click();
        page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdHero)->Click();
      } else {
        if (way == Edit) {
          // Turns the barred hero's entry into one for -1. The list then holds -1, 5 and 5, and
          // the hero that was replaced must not come back as an offer.
          select(option, list, 0);
          TModalScript::PushDialog([](CDialog& d) {
            auto* heroes = d.GetDlgItemAs<CListBox>(TEditStartingHeroOptionDlg::IdHeroes);
            heroes->SetCurSel(FindItem(*heroes, -1));
            d.PressButton(IDOK);
          });
          option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdEdit)->Click();
        }
        // After an edit, entry 1 is removed, which leaves -1 and 5. Otherwise entries 1 and 0 go
        // in this order, the higher index first so that the lower one still fits, which leaves a
        // single 5. Either way one entry keeps hero 5.
        for (int index : way == Edit ? std::vector<int>{1} : std::vector<int>{1, 0}) {
          select(option, list, index);
          option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdRemove)->Click();
        }
        // The helper that reads the offers clicks Add. If the button were disabled no dialog would
        // open and the queued script would be left waiting, so this is checked first.
        ASSERT_TRUE(option.GetDlgItem(TScenarioStartingOptionsTypeDlg::IdAdd)->IsWindowEnabled());
      }
      const std::vector<int> offered = offers(option, TEditStartingHeroOptionDlg::IdHeroes);
      EXPECT_EQ(std::count(offered.begin(), offered.end(), barred), 0) << "a hero the map does not allow";
      // Switching the kind drops both entries of hero 5, so he is free and must be listed once,
      // not twice. In the other two ways an entry still holds him and he must not be listed.
      EXPECT_EQ(std::count(offered.begin(), offered.end(), 5), way == Switch ? 1 : 0) << "a hero an entry still holds";
      sheet.PressButton(IDCANCEL);
    });
  }
  // Both entries name scenario 0, the one earlier scenario there is. Removing one frees nothing,
  // as the other still holds it, so there is nothing to add and the button stays disabled.
  doc.GetCampaign()->SetScenarioStartingOptions(
      1, std::make_unique<TScenarioOptionsCrossoverScenario>(TCrossoverEntries{{0, 0}, {0, 0}}));
  Run(1, [&](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    CDialog& option = page.Option(1);
    select(option, TScenarioOptionsCrossoverScenarioDlg::IdList, 1);
    option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdRemove)->Click();
    EXPECT_FALSE(option.GetDlgItem(TScenarioStartingOptionsTypeDlg::IdAdd)->IsWindowEnabled())
        << "the scenario an entry still holds";
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(StartingOptionsPageTest, CrossoverEntriesAtTheListsEndsGiveTheirScenarioBackAndTakeTheNewOne) {
  doc.SetModifiedFlag(false);
  // Starts a campaign with room for four scenarios, in place of the one from SetUp, so that the
  // last scenario has three before it.
  NewCampaign(doc, 4);
  TCampaign& campaign = *doc.GetCampaign();
  ASSERT_GE(campaign.GetSlotCount(), 4);
  for (int k = 0; k < 4; ++k)
    campaign.SetScenarioMap(k, DemoScenarioMap("m" + std::to_string(k) + ".ztm", "Map " + std::to_string(k)));
  // Links the scenarios as a chain, 0 before 1 before 2 before 3. Scenario 3 names just scenario 2
  // as its direct prerequisite, yet 0, 1 and 2 can all cross over to it, so earlier means along
  // the whole chain.
  for (int k = 1; k < 4; ++k)
    campaign.SetPrerequisite(k, k - 1, true);
  // The scenarios the entry dialog offers; it ends with OK picking the entry given, or Cancel.
  const auto run = [](TScenarioPropsStartingOptionsPage& page, int button, int pick) {
    std::vector<int> offered;
    TModalScript::PushDialog([&](CDialog& d) {
      auto* scenarios = d.GetDlgItemAs<CListBox>(TEditCrossoverScenarioOptionDlg::IdScenarios);
      for (int i = 0; i < scenarios->GetCount(); ++i)
        offered.push_back(ItemData(*scenarios, i));
      if (pick < 0) {
        d.PressButton(IDCANCEL);
        return;
      }
      SelectItem(*scenarios, pick);
      d.PressButton(IDOK);
    });
    page.Option(1).GetDlgItemAs<CButton>(button)->Click();
    return offered;
  };
  const auto select = [](TScenarioPropsStartingOptionsPage& page, int index) {
    page.Option(1).GetDlgItemAs<CListBox>(TScenarioOptionsCrossoverScenarioDlg::IdList)->SetCurSel(index);
    page.Option(1).OnChildNotify(TScenarioOptionsCrossoverScenarioDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
  };
  using Ids = std::vector<int>;
  constexpr int Add = TScenarioStartingOptionsTypeDlg::IdAdd, Edit = TScenarioStartingOptionsTypeDlg::IdEdit;
  Run(3, [&](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    auto* crossover = page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdCrossover);
    auto* list = page.Option(1).GetDlgItemAs<CListBox>(TScenarioOptionsCrossoverScenarioDlg::IdList);
    CWnd* add = page.Option(1).GetDlgItem(Add);
    ASSERT_TRUE(crossover->IsWindowEnabled());
    crossover->Click();
    // Three adds pick 2, then 0, then 1, so the list holds them in that order and not sorted. The
    // offers shrink from {0, 1, 2} to {0, 1} to {1}, and with nothing left Add is disabled.
    EXPECT_EQ(run(page, Add, 2), (Ids{0, 1, 2}));
    EXPECT_EQ(run(page, Add, 0), (Ids{0, 1}));
    EXPECT_EQ(run(page, Add, 1), (Ids{1}));
    EXPECT_FALSE(add->IsWindowEnabled());
    select(page, 2);
    EXPECT_EQ(run(page, Edit, -1), (Ids{1})) << "only the edited entry's own scenario is free";
    // Removing the first entry frees scenario 2 and leaves 0 and 1. Editing the last entry then
    // offers its own 1 and the free 2; picking 2 gives 0 and 2, and the next Add can offer 1
    // alone.
    select(page, 0);
    page.Option(1).GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdRemove)->Click();
    ASSERT_TRUE(add->IsWindowEnabled());
    select(page, 1);
    EXPECT_EQ(run(page, Edit, 2), (Ids{1, 2})) << "the removed first entry gave its scenario back";
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(run(page, Add, 1), (Ids{1})) << "the edited last entry gave its scenario back";
    // Away and back: the entries hold their scenarios still.
    ASSERT_TRUE(sheet.SetActivePage(0));
    ASSERT_TRUE(sheet.SetActivePage(4));
    EXPECT_EQ(page.GetKind(), 1);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_FALSE(add->IsWindowEnabled());
    // The list now holds 0, 2 and 1, so entry 2 is the one for scenario 1. That it is offered
    // nothing else shows that the two others still count as taken after the change of page.
    select(page, 2);
    EXPECT_EQ(run(page, Edit, -1), (Ids{1}));
    page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdHero)->Click();
    crossover->Click();
    // Checked with Cancel, so the list is still empty when the next line adds scenario 1, which is
    // then the single entry stored.
    EXPECT_EQ(run(page, Add, -1), (Ids{0, 1, 2})) << "switching kinds gave every scenario back";
    run(page, Add, 1);
    sheet.PressButton(IDOK);
  });
  auto* stored = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(Stored(3));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetEntries(), (std::vector<TScenarioOptionsCrossoverScenario::TEntry>{{1, 0}}));
}

TEST_F(StartingOptionsPageTest, AnEarlierScenarioCanCrossOver) {
  doc.GetCampaign()->SetScenarioMap(1, DemoScenarioMap("next.ztm", "Next"));
  doc.GetCampaign()->SetPrerequisite(1, 0, true);
  doc.SetModifiedFlag(false);
  Run(1, [](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    ASSERT_TRUE(page.GetDlgItem(TScenarioPropsStartingOptionsPage::IdCrossover)->IsWindowEnabled());
    page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdCrossover)->Click();
    TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
    CWnd* add = page.Option(1).GetDlgItem(TScenarioStartingOptionsTypeDlg::IdAdd);
    // Accepts the scenario preselected in the dialog. With slot 0 as the only prerequisite no
    // second one can follow, and the stored entry is {0, 0}.
    page.Option(1).GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
    EXPECT_FALSE(add->IsWindowEnabled()) << "the only earlier scenario is taken";
    sheet.PressButton(IDOK);
  });
  auto* crossover = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(Stored(1));
  ASSERT_NE(crossover, nullptr);
  EXPECT_EQ(crossover->GetEntries(), (std::vector<TScenarioOptionsCrossoverScenario::TEntry>{{0, 0}}));

  // Its only entry removed, the scenario falls back to no bonuses for the first human.
  Run(1, [](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
    EXPECT_EQ(page.GetKind(), 1);
    auto* list = page.Option(1).GetDlgItemAs<CListBox>(TScenarioOptionsCrossoverScenarioDlg::IdList);
    list->SetCurSel(0);
    page.Option(1).OnChildNotify(TScenarioOptionsCrossoverScenarioDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
    page.Option(1).GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdRemove)->Click();
    sheet.PressButton(IDOK);
  });
  auto* bonus = dynamic_cast<const TScenarioOptionsBonus*>(Stored(1));
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(bonus->GetPlayer(), 0);
  EXPECT_TRUE(bonus->GetBonuses().empty());
}

// Another player chosen for the bonuses: what the list keeps is what the player can
// be given (buildings of its own town type; heroes -3, -2 while its main town
// generates one, and its own), what OK stores is what the list shows, and a reload
// of the unchanged map keeps it all.
TEST_F(StartingOptionsPageTest, AnotherBonusPlayerKeepsOnlyTheBonusesItCanBeGiven) {
  // The campaign knows its map by the bare name "start.ztm". The reload at the end of each case
  // looks for that file, so the current folder has to be the one where the map is written.
  TScopedCurrentFolder here(temp.Path().string());
  TMapHeader header = DemoMapHeader("Players");  // player 0: town type 2 that generates a hero, heroes 5 and 7
  // Fills in one player of the header. A negative town type means no main town. The town's
  // position is worked out from the player number, so no two towns share a place: player 1 gets
  // {4, 4, 0}, player 4 gets {16, 4, 0}.
  const auto human = [&header](int p, int townType, bool generates, std::vector<TMapHeaderHero> heroes) {
    TMapHeaderPlayer& player = header.players[std::size_t(p)];
    player.canBeHuman = player.canBeComputer = true;
    player.hasMainTown = townType >= 0;
    player.mainTownType = townType;
    player.generateHeroAtMainTown = generates;
    player.mainTown = {4 * p, 4, 0};
    player.heroes = std::move(heroes);
  };
  // The three players differ in what they can be given: player 1 has the same town type as player
  // 0 and a generated hero, player 2 has no main town, and player 4 has a town of another type
  // that generates no hero.
  human(1, 2, true, {{9, "Nine"}});
  human(2, -1, false, {{11, ""}});
  human(4, 4, false, {});
  const TByteVector bytes = MapFileBytes(header, 28, 2);
  // The file has the same bytes as the map held by the campaign, which makes the later reload one
  // of an unchanged map.
  WriteBytes(temp.File("start.ztm"), bytes);
  // From a player without a main town no building bonus goes: there was no town type
  // for it to belong to.
  const struct {
    int from, player;
    std::vector<Kind> kept;
  } cases[] = {{0, 1, {Creature, Building}}, {0, 2, {}}, {0, 4, {}}, {2, 1, {Creature, Building}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.player));
    TCampaign& campaign = *doc.GetCampaign();
    // Map and option are set again for each case, because OK in the case before has stored another
    // player and perhaps fewer bonuses.
    campaign.SetScenarioMap(0, std::make_shared<TGzDeflatedScenarioMap>("start.ztm", bytes, 2, false));
    TScenarioBonusList bonuses;
    bonuses.push_back(std::make_unique<TScenarioBonusArtifact>(5, 9));
    bonuses.push_back(std::make_unique<TScenarioBonusCreature>(MainTownHero, 3, 20));
    bonuses.push_back(std::make_unique<TScenarioBonusBuilding>(5));
    campaign.SetScenarioStartingOptions(0, std::make_unique<TScenarioOptionsBonus>(c.from, std::move(bonuses)));
    std::vector<std::string> shown;
    Run(0, [&](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
      CDialog& option = page.Option(0);
      auto* players = option.GetDlgItemAs<CComboBox>(TScenarioOptionsBonusDlg::IdPlayers);
      players->SetCurSel(FindItem(*players, c.player));
      // Choosing an item in code does not count as the user's choice, so the notification is sent
      // by hand. It is what makes the dialog drop the bonuses the new player cannot have.
      option.OnChildNotify(TScenarioOptionsBonusDlg::IdPlayers, TNotifyInfo{CBN_SELCHANGE});
      auto* list = option.GetDlgItemAs<CListBox>(TScenarioOptionsBonusDlg::IdList);
      for (int i = 0; i < list->GetCount(); ++i)
        shown.push_back(list->GetText(i));
      sheet.PressButton(IDOK);
    });
    const auto* stored = dynamic_cast<const TScenarioOptionsBonus*>(Stored(0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetPlayer(), c.player);
    ASSERT_EQ(stored->GetBonuses().size(), c.kept.size());
    ASSERT_EQ(shown.size(), c.kept.size());
    for (std::size_t i = 0; i < c.kept.size(); ++i) {
      const TScenarioStartingBonus& bonus = *stored->GetBonuses()[i];
      // The texts are those built for the player shown first (player 0's and 1's towns are of one type).
      if (c.from == 0) {
        EXPECT_EQ(shown[i], TGetScenarioStartingBonusNameFunc(*campaign.GetScenario(0).GetMap(), c.player)(bonus));
      }
      const TScenarioBonusCreature creature(MainTownHero, 3, 20);
      const TScenarioBonusBuilding building(5);
      // The kept kinds in the table are Creature and Building and no others, so two expected
      // objects are enough. The cast to the base class gives both branches of the conditional a
      // common type.
      EXPECT_TRUE(BonusesAreEquivalent(bonus, c.kept[i] == Creature ? static_cast<const TScenarioStartingBonus&>(creature)
                                                                    : building));
    }
    // Compares the whole campaign as written bytes, not just the list of bonuses, so a change of
    // the player or of another part of the scenario would show too.
    const TByteVector before = WriteCampaignBytes(campaign, 2);
    doc.OnReloadScenarioMaps();
    EXPECT_EQ(WriteCampaignBytes(*doc.GetCampaign(), 2), before) << "a reload of the unchanged map lost bonuses";
  }
}

// A map replaced on the general page: the starting options page shows the option as
// the campaign fitted it to the new map, and OK stores what it shows.
TEST_F(StartingOptionsPageTest, AMapReplacedInTheSheetShowsTheFittedOption) {
  // Builds the header for the map before and the map after. Both have the same player 1 apart from
  // the hero's name, or, with withPlayer1 false, the demo map's player 1 without a main town or
  // hero 9 from here.
  const auto header = [](bool withPlayer1, const std::string& heroName) {
    TMapHeader h = DemoMapHeader("Map");
    if (withPlayer1) {
      TMapHeaderPlayer& p1 = h.players[1];
      p1.canBeHuman = p1.canBeComputer = p1.hasMainTown = true;
      p1.mainTownType = 4;
      p1.mainTown = {20, 20, 0};
      p1.heroes = {{9, heroName}};
    }
    return h;
  };
  // If the new map still has player 1, he stays chosen. If not, the option moves to player 0.
  const struct {
    bool withPlayer1;
    int player;  // shown and stored
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    TCampaign& campaign = *doc.GetCampaign();
    // The first map has player 1 in both cases; what differs is the map that replaces it. It is
    // set again for each case since the one before has stored "b.ztm".
    campaign.SetScenarioMap(0, std::make_shared<TGzDeflatedScenarioMap>("a.ztm", MapFileBytes(header(true, "Nine"), 28, 2), 2, false));
    auto choice = std::make_unique<TScenarioOptionsBonus>(1);
    // One bonus depends on the player's town type, one on his hero 9, and one is for any hero.
    // Their order matters below: the artifact is entry 1, whose text must name the hero.
    choice->AddBonus(std::make_unique<TScenarioBonusBuilding>(5));
    choice->AddBonus(std::make_unique<TScenarioBonusArtifact>(9, 9));
    choice->AddBonus(std::make_unique<TScenarioBonusSpell>(AnyPlayerHero, 15));
    campaign.SetScenarioStartingOptions(0, std::move(choice));
    const std::string path = temp.File("b.ztm");
    WriteBytes(path, MapFileBytes(header(c.withPlayer1, "Renamed Nine"), 28, 2));

    TScenarioPropsSheet sheet(nullptr, doc, 0);
    TModalScript::PushDialog([&](CDialog& d) {
      auto& s = static_cast<CPropertySheet&>(d);
      // The option page seen first hands its option back when left.
      ASSERT_TRUE(s.SetActivePage(4));
      ASSERT_TRUE(s.SetActivePage(0));
      // Replace opens a file dialog, so the answer has to be queued before the click.
      TModalScript::PushFileDialog(path);
      s.GetPage(0)->GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdReplace)->Click();
      ASSERT_TRUE(s.SetActivePage(4));
      auto& page = static_cast<TScenarioPropsStartingOptionsPage&>(*s.GetPage(4));
      EXPECT_EQ(page.GetKind(), 0);
      EXPECT_EQ(SelectedData(*page.Option(0).GetDlgItemAs<CComboBox>(TScenarioOptionsBonusDlg::IdPlayers)), c.player);
      auto* list = page.Option(0).GetDlgItemAs<CListBox>(TScenarioOptionsBonusDlg::IdList);
      // With player 1 all three bonuses stay. Moved to player 0, the building belonged to another
      // town type and hero 9 is not his, so the spell for any hero is the one left.
      ASSERT_EQ(list->GetCount(), int(c.withPlayer1 ? 3 : 1));
      if (c.withPlayer1) {
        // Hero 9 is still the same hero but has another name in the new map. The list must not
        // show a text made from the old one.
        EXPECT_NE(list->GetText(1).find("Renamed Nine"), std::string::npos) << list->GetText(1);
      }
      s.PressButton(IDOK);
    });
    sheet.DoModal();
    auto* stored = dynamic_cast<const TScenarioOptionsBonus*>(Stored(0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetPlayer(), c.player);
    EXPECT_EQ(stored->GetBonuses().size(), c.withPlayer1 ? 3u : 1u);
    EXPECT_EQ(doc.GetCampaign()->GetScenario(0).GetMap()->GetFileName(), "b.ztm");
  }
}

// Every kind with the last entry of each list and values typed beyond their limits,
// for the last player (the last town type, the last hero): the list shows what the
// campaign stores, and a save, a reopen and a raised edition give back the same bonuses.
TEST_F(StartingOptionsPageTest, BonusesAtTheirLimitsSurviveSaveReopenAndARaisedEdition) {
  TScopedCurrentFolder here(temp.Path().string());
  TMapHeader header = DemoMapHeader("Limits");
  // Player 7 is the last of the eight and gets the highest town type and the highest hero number.
  // One of his heroes has no name of its own in the map, the other has one of twelve characters.
  TMapHeaderPlayer& last = header.players[7];
  last.canBeHuman = last.canBeComputer = last.hasMainTown = last.generateHeroAtMainTown = true;
  last.mainTownType = TownTypeCount - 1;
  last.mainTown = {30, 30, 0};
  last.heroes = {{140, ""}, {HeroCount - 1, std::string(12, 'x')}};
  const TByteVector bytes = MapFileBytes(header, 21, 1);
  doc.SetEditionIndex(1);
  doc.GetCampaign()->SetScenarioMap(0, std::make_shared<TGzDeflatedScenarioMap>("lim.ztm", bytes, 1, false));
  // The controls to fill for each kind, indexed by Kind: fields[Resource], for example, is the
  // resource list 1071 and the amount 1074. The hero list is not in the table, as six of the kinds
  // share it; it is added where the fields are filled.
  const std::vector<std::vector<int>> fields = {{1429}, {1537, 1488}, {1049}, {1134},
                                                {1429}, {1456, 1457, 1458, 1459}, {1533, 1534}, {1071, 1074}};
  // A scenario takes at most three bonuses, so the eight kinds are spread over three runs of 3, 3
  // and 2.
  const std::vector<std::vector<Kind>> runs = {{Spell, Creature, Building}, {Artifact, Scroll, Primary}, {Secondary, Resource}};
  const std::string path = temp.File("lim.ztc");
  for (const auto& kinds : runs) {
    std::vector<std::string> shown;
    Run(0, [&](CPropertySheet& sheet, TScenarioPropsStartingOptionsPage& page) {
      CDialog& option = page.Option(0);
      auto* players = option.GetDlgItemAs<CComboBox>(TScenarioOptionsBonusDlg::IdPlayers);
      players->SetCurSel(FindItem(*players, 7));
      option.OnChildNotify(TScenarioOptionsBonusDlg::IdPlayers, TNotifyInfo{CBN_SELCHANGE});
      auto* list = option.GetDlgItemAs<CListBox>(TScenarioOptionsBonusDlg::IdList);
      // From the second run on, the list opens with the bonuses stored by the run before. They are
      // removed from the front until none is left, or Add would stay disabled.
      while (list->GetCount() > 0) {
        list->SetCurSel(0);
        option.OnChildNotify(TScenarioOptionsBonusDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
        option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdRemove)->Click();
      }
      for (Kind kind : kinds) {
        TModalScript::PushDialog([&](CDialog& d) {
          auto& dialog = static_cast<TEditStartingBonusDlg&>(d);
          PickKind(dialog, kind);
          CDialog& child = dialog.Child(kind);
          std::vector<int> ids = fields[std::size_t(kind)];
          // Buildings and resources go to the player and not to a hero, so their child dialogs
          // have no hero list.
          if (kind != Building && kind != Resource)
            ids.push_back(TStartingHeroBonusDlg::IdHero);
          // A combo box is set to its last entry. Any other control is taken for an edit and gets
          // 9999999, above the highest amount of each kind, followed by the notifications for a
          // change and for leaving the field, which brings the value down to the limit before OK.
          for (int id : ids)
            if (auto* combo = dynamic_cast<CComboBox*>(child.GetDlgItem(id)))
              combo->SetCurSel(combo->GetCount() - 1);
            else {
              child.GetDlgItem(id)->SetWindowText("9999999");
              child.OnChildNotify(id, TNotifyInfo{EN_CHANGE});
              child.OnChildNotify(id, TNotifyInfo{EN_KILLFOCUS});
            }
          d.PressButton(IDOK);
        });
        option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
      }
      for (int i = 0; i < list->GetCount(); ++i)
        shown.push_back(list->GetText(i));
      sheet.PressButton(IDOK);
    });
    // Makes the texts anew from the campaign given, so the same comparison serves for the stored,
    // the reopened and the edited campaign. EXPECT does not stop the lambda, hence the second test
    // of the pointer before it is used.
    const auto describe = [](const TCampaign& campaign) {
      std::vector<std::string> texts;
      const auto* o = dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(0).GetStartingOptions());
      EXPECT_TRUE(o && o->GetPlayer() == 7);
      if (o)
        for (const auto& bonus : o->GetBonuses())
          texts.push_back(TGetScenarioStartingBonusNameFunc(*campaign.GetScenario(0).GetMap(), 7)(*bonus));
      return texts;
    };
    ASSERT_EQ(shown.size(), kinds.size());
    EXPECT_EQ(describe(*doc.GetCampaign()), shown);
    // An empty name in the middle of a text leaves two spaces side by side, so this finds a name
    // missing from the tables without knowing what the name should be.
    for (const std::string& text : shown)
      EXPECT_EQ(text.find("  "), std::string::npos) << "a name is missing: " << text;
    ASSERT_TRUE(doc.OnSaveDocument(path));
    TCampaignDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_EQ(describe(*opened.GetCampaign()), shown);
    // The reopened campaign is raised from edition 1 to 2 and saved over the same file. Reading it
    // once more shows that the higher edition's format holds the same bonuses.
    opened.SetEditionIndex(2);
    ASSERT_TRUE(opened.OnSaveDocument(path));
    TCampaignDoc raised;
    ASSERT_TRUE(raised.OnOpenDocument(path));
    EXPECT_EQ(raised.GetEditionIndex(), 2);
    // Compares the bonuses themselves with those stored at the start, as equal texts alone could
    // hide a difference in the values.
    ASSERT_TRUE(StartingOptionsAreEquivalent(*Stored(0), *raised.GetCampaign()->GetScenario(0).GetStartingOptions()));
  }
}

} // namespace
