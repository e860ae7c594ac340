// The treasure sheets, their guardians page and the monster sheet, driven as the user would.
#include "ObjectDlgTest.h"
#include "TraitNames.h"
#include "UserTyping.h"
#include "ObjectTestSupport.h"

#include "Editor/dialogs/ArtifactPropsSheet.h"
#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/BlackBoxPropsSheet.h"
#include "Editor/dialogs/EventPropsSheet.h"
#include "Editor/dialogs/MonsterPropsSheet.h"
#include "Editor/dialogs/ResourcePropsSheet.h"
#include "Editor/dialogs/SpellScrollPropsSheet.h"
#include "Editor/dialogs/TreasurePropsGuardiansPage.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"

#include <algorithm>
#include <string>

namespace {

using General = TTreasurePropsGeneralPage;

// Gives each test the same creature, spell and artifact tables, with a few odd entries set apart
// on purpose: spells 3 and 4 and artifact 7. The expected list sizes and choices below are
// computed from these values, so a change here shifts them.
class TreasurePropsSheetTest : public ObjectDlgTest {
protected:
  void SetUp() override {
    ObjectDlgTest::SetUp();
    NameCreaturesByNumber();
    for (int s = 0; s < SpellCount; ++s) {
      // The letter runs backwards while the number runs forwards: spell 0 is "Spellz0", spell 1
      // "Spelly1", spell 25 "Spella25", and spell 26 starts again at z. Order by name therefore
      // differs from order by number, and the tests go by the values in a list, not by positions.
      SpellTraits[s].name = "Spell" + std::string(1, static_cast<char>('z' - s % 26)) + std::to_string(s);
      SpellTraits[s].schools = 1;
      SpellTraits[s].level = 1 + s % 5;
    }
    SpellTraits[3].flags = 0x2000;  // never offered on scrolls
    // A spell that belongs to no school is missing from the scroll list as well, which makes two
    // gaps among the first 70 spells.
    SpellTraits[4].schools = 0;
    NameArtifactsByNumber();
    for (int a = 0; a < ArtifactCount; ++a)
      ArtifactTraits[a].classBit = 2;
    // Being the one artifact with another class bit, number 7 is the one the monster's treasure
    // list must leave out.
    ArtifactTraits[7].classBit = 1;  // special
  }
};

TEST_F(TreasurePropsSheetTest, MessageLineBreaksAndLimitFollowTheFormat) {
  for (int format : {0, 1, 2}) {
    // OK writes into the artifact, so each format starts with a fresh one.
    auto artifact = Make<TGameArtifact>(5);
    artifact.SetMessage("one\ntwo");
    TArtifactPropsSheet sheet(nullptr, &artifact, format);
    EXPECT_EQ(RunPage(sheet, 0, [&](CPropertyPage& p) {
      EXPECT_EQ(Text(p, General::IdMessage), "one\r\ntwo");
      // The paste replaces the whole text, so its 400 characters meet the limit alone: format 0
      // keeps 300 of them, while formats 1 and 2 take them all.
      PasteOver(*p.GetDlgItem(General::IdMessage), std::string(400, 'x'));
      EXPECT_EQ(Text(p, General::IdMessage).size(), format == 0 ? 300u : 400u);
      // Replacing the pasted text with a short one makes the stored result the same for every
      // format. It also shows the way back: the edit's "\r\n" is stored as "\n".
      Type(p, General::IdMessage, "three\r\nfour");
    }), IDOK);
    EXPECT_TRUE(sheet.IsModified());
    EXPECT_EQ(artifact.GetMessage(), "three\nfour");
  }
}

// The oldest format's limit counts a line break twice in the edit: a full
// message is shown whole and an untouched OK keeps it.
TEST_F(TreasurePropsSheetTest, FullOldFormatMessageWithLineBreaksIsNotCut) {
  // Thirty lines of nine letters and a line break make exactly 300 characters. With "\r\n" in the
  // edit they become 330, so a limit of 300 applied to the edit's own text would lose the end.
  std::string message;
  for (int i = 0; i < 30; ++i)
    message += std::string(9, static_cast<char>('a' + i % 26)) + '\n';
  auto artifact = Make<TGameArtifact>(5);
  artifact.SetMessage(message);
  // Makes sure that the setter took the message whole; otherwise the comparison after OK would
  // prove nothing about the sheet.
  ASSERT_EQ(artifact.GetMessage(), message);
  TArtifactPropsSheet sheet(nullptr, &artifact, 0);
  EXPECT_EQ(RunPage(sheet, 0, [](CPropertyPage&) {}), IDOK);
  EXPECT_FALSE(sheet.IsModified());
  EXPECT_EQ(artifact.GetMessage(), message);
}

TEST_F(TreasurePropsSheetTest, OkWithoutChangesAndCancelLeaveTheTreasure) {
  auto scroll = Make<TSpellScroll>(93);
  scroll.SetMessage("keep");
  scroll.SetSpell(10);
  // Both passes share one scroll, which works because neither may change it.
  for (int button : {IDOK, IDCANCEL}) {
    TSpellScrollPropsSheet sheet(nullptr, &scroll, 2);
    // The OK pass opens on the guardians page and touches nothing. The Cancel pass starts on the
    // general page, because it has to edit there before it moves on.
    EXPECT_EQ(RunPage(sheet, button == IDCANCEL ? 0 : 1, [&](CPropertyPage& p) {
      if (button == IDCANCEL) {
        // A change on each page, the first page left behind, then Cancel.
        Type(p, General::IdMessage, "changed");
        // The guardians page is made active before its box is clicked. A failing ASSERT here
        // returns from the lambda only, so the checks after the run are still made.
        ASSERT_TRUE(sheet.SetActivePage(1));
        Click(*sheet.GetPage(1), TTreasurePropsGuardiansPage::IdGuarded);
      }
    }, button), button);
    EXPECT_FALSE(sheet.IsModified());
    EXPECT_FALSE(scroll.HasGuards());
    EXPECT_EQ(scroll.GetSpell(), 10);
    EXPECT_EQ(scroll.GetMessage(), "keep");
  }
}

// Checks which spells the list offers, that a choice is stored, and that a stored spell outside
// the list survives an untouched OK.
TEST_F(TreasurePropsSheetTest, SpellScrollListsOfferedSpellsAndStoresTheChoice) {
  auto scroll = Make<TSpellScroll>(93);
  scroll.SetSpell(10);
  TSpellScrollPropsSheet sheet(nullptr, &scroll, 1);
  RunPage(sheet, 0, [&](CPropertyPage& p) {
    const std::vector<int> values = ComboValues(p, TSpellScrollPropsGeneralPage::IdSpell);
    EXPECT_EQ(values.size(), 68u) << "spells 0-69 without the flagged and the school-less";
    for (int v : values) {
      EXPECT_TRUE(v >= 0 && v < 70 && v != 3 && v != 4) << v;
    }
    EXPECT_EQ(ComboValue(p, TSpellScrollPropsGeneralPage::IdSpell), 10);
    Choose(p, TSpellScrollPropsGeneralPage::IdSpell, 20);
  });
  EXPECT_TRUE(sheet.IsModified());
  EXPECT_EQ(scroll.GetSpell(), 20);

  // A spell the list lacks opens with no selection and is kept.
  scroll.SetSpell(3);
  // Spell 3 carries the flag that keeps it out of the list, so no entry can be selected.
  // ComboValue then gives -100, which is no spell number, and OK must not write that back over the
  // 3.
  TSpellScrollPropsSheet again(nullptr, &scroll, 1);
  RunPage(again, 0, [&](CPropertyPage& p) { EXPECT_EQ(ComboValue(p, TSpellScrollPropsGeneralPage::IdSpell), -100); });
  EXPECT_FALSE(again.IsModified());
  EXPECT_EQ(scroll.GetSpell(), 3);
}

TEST_F(TreasurePropsSheetTest, ResourceAmountIsRandomOrGiven) {
  using Page = TResourcePropsGeneralPage;
  // One run of the page: the amount stored before, what the user does, and the amount expected
  // after OK. An amount of 0 stands for random, so "Random" and a typed 0 end in the same stored
  // value.
  struct TCase {
    int stored;
    std::function<void(CDialog&)> act;
    int expected;
  } cases[] = {
    {0, [](CDialog& p) {
       EXPECT_EQ(Text(p, Page::IdRandom), (EditorText::Entry<34, 2>.c_str()));
       EXPECT_EQ(Text(p, Page::IdGiven), (EditorText::Entry<34, 3>.c_str()));
       EXPECT_TRUE(Checked(p, Page::IdRandom));
       EXPECT_EQ(Text(p, Page::IdAmount), "");
       EXPECT_FALSE(Enabled(p, Page::IdAmount));
       EXPECT_FALSE(Enabled(p, Page::IdSpin));
       // Choosing a given amount puts 1 in the edit, since 0 would mean random again. An OK right
       // after the click therefore stores 1.
       Click(p, Page::IdGiven);
       EXPECT_EQ(Text(p, Page::IdAmount), "1");
       EXPECT_TRUE(Enabled(p, Page::IdAmount));
     }, 1},
    {500, [](CDialog& p) {
       EXPECT_EQ(Text(p, Page::IdAmount), "500");
       // The edit has to be left for the 0 to take effect while the page is still open: only then
       // does the choice jump back to random and the edit go grey.
       TypeAndLeave(p, Page::IdAmount, "0");
       EXPECT_TRUE(Checked(p, Page::IdRandom));
       EXPECT_FALSE(Enabled(p, Page::IdAmount));
     }, 0},
    {500, [](CDialog& p) { TypeAndLeave(p, Page::IdAmount, "99999"); }, 99999},
    {500, [](CDialog& p) { PasteOver(*p.GetDlgItem(Page::IdAmount), "123456"); }, 12345},
    // A stored amount wider than the edit is shown whole and kept while untouched.
    {123456, [](CDialog& p) { EXPECT_EQ(Text(p, Page::IdAmount), "123456"); }, 123456},
    {123456, [](CDialog& p) { TypeAndLeave(p, Page::IdAmount, "7"); }, 7},
    {500, [](CDialog& p) { Click(p, Page::IdRandom); }, 0},
  };
  // The edit takes five characters from the user, so pasting "123456" stores 12345. The stored
  // 123456 is set by the program, is not cut, and stays as it is until the user types.
  for (const TCase& c : cases) {
    auto resource = Make<TGameResource>(79);
    resource.SetAmount(c.stored);
    TResourcePropsSheet sheet(nullptr, &resource, 2);
    RunPage(sheet, 0, [&](CPropertyPage& p) { c.act(p); });
    EXPECT_EQ(resource.GetAmount(), c.expected) << c.stored;
    // The sheet counts as modified exactly when the amount really differs: the untouched 123456
    // gives false, while 500 turned into 0 gives true.
    EXPECT_EQ(sheet.IsModified(), c.expected != c.stored);
  }
}

TEST_F(TreasurePropsSheetTest, GuardiansKeepTheArmyWhileUnguarded) {
  auto artifact = Make<TGameArtifact>(5);
  TArmy guards;
  // Slot 0 holds 30 of creature 12. This stack must outlive the guarded box being switched off and
  // on again.
  guards.SetStack(0, 12, 30);
  artifact.SetGuards(guards);
  artifact.SetHasGuards(true);
  TArtifactPropsSheet sheet(nullptr, &artifact, 2);
  RunPage(sheet, 1, [&](CPropertyPage& p) {
    EXPECT_TRUE(Checked(p, TTreasurePropsGuardiansPage::IdGuarded));
    // Clears the box only. The army's controls go grey, but the army itself is still written, so
    // it can come back when the box is checked again.
    Click(p, TTreasurePropsGuardiansPage::IdGuarded);
    EXPECT_FALSE(Enabled(sheet.GuardiansPage().ArmyDialog(), TArmyDlg::IdCreature0));
  });
  EXPECT_TRUE(sheet.IsModified());
  EXPECT_FALSE(artifact.HasGuards());
  EXPECT_EQ(artifact.GetGuards(), guards);

  // Guarding again and adding a stack writes the new army.
  TArtifactPropsSheet again(nullptr, &artifact, 2);
  RunPage(again, 1, [&](CPropertyPage& p) {
    Click(p, TTreasurePropsGuardiansPage::IdGuarded);
    // A creature chosen in the empty second slot starts with a count of 1, while the first slot
    // still shows the kept stack. That is why the result is {12, 30} and {40, 1}.
    Choose(again.GuardiansPage().ArmyDialog(), TArmyDlg::IdCreature0 + 1, 40);
  });
  EXPECT_TRUE(artifact.HasGuards());
  EXPECT_EQ(artifact.GetGuards().GetStack(0), (TArmyStack{12, 30}));
  EXPECT_EQ(artifact.GetGuards().GetStack(1), (TArmyStack{40, 1}));
}

TEST_F(TreasurePropsSheetTest, EventPlayersOfAbsentPlayersAreKept) {
  using Page = TEventPropsGeneralPage;
  auto event = Make<TEvent>(26);
  event.SetPlayerAllowed(5, false);  // absent: kept off
  event.SetPlayerAllowed(6, true);   // absent: kept on
  // Players 0, 1 and 2 are present. The boxes of the others are greyed and unchecked, so what they
  // show must not be taken as their stored value.
  std::bitset<PlayerCount> present(0b00000111);
  TEventPropsSheet sheet(nullptr, &event, &present, 2);
  RunPage(sheet, 0, [&](CPropertyPage& p) {
    for (int k = 0; k < PlayerCount; ++k) {
      EXPECT_EQ(Enabled(p, Page::IdPlayer0 + k), present[k]) << k;
    }
    EXPECT_FALSE(Checked(p, Page::IdPlayer0 + 6)) << "absent players show unchecked";
    // Labels count players from 1, so the box at index 6 carries the number 7.
    EXPECT_EQ(Text(p, Page::IdPlayer0 + 6), FormatCString(EditorText::Entry<7, 1>.c_str(), 7));
    EXPECT_EQ(Text(p, Page::IdComputer), (EditorText::Entry<7, 2>.c_str()));
    EXPECT_EQ(Text(p, Page::IdCancelAfterVisit), (EditorText::Entry<7, 3>.c_str()));
    Click(p, Page::IdPlayer0 + 1);
    Click(p, Page::IdComputer);
    Click(p, Page::IdCancelAfterVisit);
  });
  EXPECT_TRUE(sheet.IsModified());
  // Bit k is player k. All bits start set except bit 5, cleared above; the click on player 1
  // clears bit 1, giving 11011101. Absent players 3, 4, 6 and 7 stay on although their boxes show
  // unchecked.
  EXPECT_EQ(event.GetPlayers(), std::bitset<8>(0b11011101));
  EXPECT_TRUE(event.GetComputerFlag());
  EXPECT_FALSE(event.GetCancelAfterVisit());

  // A player's box alone is a change too.
  TEventPropsSheet playerOnly(nullptr, &event, &present, 2);
  // Player 2's click clears bit 2 and nothing else, so 11011101 becomes 11011001.
  RunPage(playerOnly, 0, [&](CPropertyPage& p) { Click(p, Page::IdPlayer0 + 2); });
  EXPECT_TRUE(playerOnly.IsModified());
  EXPECT_EQ(event.GetPlayers(), std::bitset<8>(0b11011001));
}

TEST_F(TreasurePropsSheetTest, SheetsWriteOnlyTheirOwnPagesAndCaptionTheirClass) {
  ObjectClassTraits[5].name = "Artifact";
  ObjectClassTraits[6].name = "Box";
  ObjectClassTraits[79].name = "Resource";
  // Reads the title while the sheet is open, then leaves with Cancel so that looking at a caption
  // changes no object.
  auto caption = [](CPropertySheet& sheet) {
    std::string text;
    RunPage(sheet, 0, [&](CPropertyPage&) { text = sheet.GetWindowText(); }, IDCANCEL);
    return text;
  };
  auto box = Make<TBlackBox>(6);
  box.SetMessage("old");
  TBlackBoxPropsSheet captioned(nullptr, &box, 2);
  EXPECT_NE(caption(captioned).find("Box"), std::string::npos);
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunPage(sheet, 0, [&](CPropertyPage& p) { Type(p, General::IdMessage, "new"); });
  EXPECT_EQ(box.GetMessage(), "new");
  // Only the message was edited, so the box must not have gained guards from the OK.
  EXPECT_FALSE(box.HasGuards());

  // Several object classes share one caption: 65 and 93 take the name of class 5, 76 that of class
  // 79, and 71 that of class 54. The caption follows the kind of sheet, not the object's own
  // class.
  auto random = Make<TGameArtifact>(65);  // a random artifact still shows the artifact class
  TArtifactPropsSheet artifactSheet(nullptr, &random, 2);
  EXPECT_NE(caption(artifactSheet).find("Artifact"), std::string::npos);
  auto scroll = Make<TSpellScroll>(93);
  TSpellScrollPropsSheet scrollSheet(nullptr, &scroll, 2);
  EXPECT_NE(caption(scrollSheet).find("Artifact"), std::string::npos);
  auto pile = Make<TGameResource>(76);
  TResourcePropsSheet pileSheet(nullptr, &pile, 2);
  EXPECT_NE(caption(pileSheet).find("Resource"), std::string::npos);
  ObjectClassTraits[54].name = "Monster";
  // The random class gets a name of its own so that a caption taken from class 71 would fail the
  // exact comparison below.
  ObjectClassTraits[71].name = "Random Monster";
  auto monster = Make<TMonster>(71);  // a random monster shows the monster class
  TMonsterPropsSheet monsterSheet(nullptr, &monster, 2);
  EXPECT_EQ(caption(monsterSheet), FormatCString(EditorText::Shared<6>.c_str(), "Monster"));
  // The tabs: general, guardians and contents; a monster's general and treasure.
  TBlackBoxPropsSheet titled(nullptr, &box, 2);
  // Stops the test on a wrong page count, before a page that may not exist is asked for its title.
  ASSERT_EQ(titled.GetPageCount(), 3);
  EXPECT_EQ(titled.GetPage(0)->GetTitle(), EditorText::Shared<158>.c_str());
  EXPECT_EQ(titled.GetPage(1)->GetTitle(), EditorText::Shared<173>.c_str());
  EXPECT_EQ(titled.GetPage(2)->GetTitle(), EditorText::Shared<159>.c_str());
  ASSERT_EQ(monsterSheet.GetPageCount(), 2);
  EXPECT_EQ(monsterSheet.GetPage(0)->GetTitle(), EditorText::Shared<158>.c_str());
  EXPECT_EQ(monsterSheet.GetPage(1)->GetTitle(), EditorText::Shared<170>.c_str());
}

// The monster sheet ----------------------------------------------------------------------

TEST_F(TreasurePropsSheetTest, MonsterCountDispositionAndFlags) {
  using Page = TMonsterPropsGeneralPage;
  auto monster = Make<TMonster>(54, 3);
  // The page edits flags 0 and 1. Flag 2 is set beforehand to prove that OK leaves a flag it does
  // not show as it was.
  monster.SetFlag(2, true);  // not the page's: kept
  TMonsterPropsSheet sheet(nullptr, &monster, 2);
  RunPage(sheet, 0, [&](CPropertyPage& p) {
    // A new monster has a count of 0, which shows as random with an empty edit, and disposition 2.
    EXPECT_TRUE(Checked(p, Page::IdRandom));
    EXPECT_EQ(Text(p, Page::IdCount), "");
    EXPECT_TRUE(Checked(p, Page::IdDisposition0 + 2));
    // Each box and disposition by its own text: the two flags are stored apart.
    EXPECT_EQ(Text(p, Page::IdFlag0), (EditorText::Entry<30, 11>.c_str()));
    EXPECT_EQ(Text(p, Page::IdFlag1), (EditorText::Entry<30, 4>.c_str()));
    static constexpr TTextRef dispositions[5] = {EditorText::Entry<30, 6>, EditorText::Entry<30, 7>,
                                                 EditorText::Entry<30, 8>, EditorText::Entry<30, 9>,
                                                 EditorText::Entry<30, 10>};
    for (int d = 0; d < 5; ++d)
      EXPECT_EQ(Text(p, Page::IdDisposition0 + d), dispositions[d].c_str()) << d;
    Click(p, Page::IdGiven);
    EXPECT_EQ(Text(p, Page::IdCount), "1");
    // A count above the top is pulled down when the edit is left, so 5000 turns into 4000 before
    // OK is pressed.
    TypeAndLeave(p, Page::IdCount, "5000");
    EXPECT_EQ(Text(p, Page::IdCount), "4000");
    Click(p, Page::IdDisposition0 + 4);
    Click(p, Page::IdFlag1);
    Type(p, Page::IdMessage, "a\r\nb");
  });
  EXPECT_TRUE(sheet.IsModified());
  EXPECT_EQ(monster.GetCount(), 4000);
  EXPECT_EQ(monster.GetBehaviour(), 4);
  // The click on the second box must reach flag 1 alone; mixed-up boxes would show here as flag 0
  // set.
  EXPECT_FALSE(monster.GetFlag(0));
  EXPECT_TRUE(monster.GetFlag(1));
  EXPECT_TRUE(monster.GetFlag(2));
  EXPECT_EQ(monster.GetMessage(), "a\nb");

  TMonsterPropsSheet again(nullptr, &monster, 2);
  RunPage(again, 0, [&](CPropertyPage& p) {
    // A typed 0 makes the count random again, as with the resource amount.
    TypeAndLeave(p, Page::IdCount, "0");
    Click(p, Page::IdDisposition0);
  });
  EXPECT_EQ(monster.GetCount(), 0);
  EXPECT_EQ(monster.GetBehaviour(), 0) << "the first disposition is one like the others";

  // The second flag alone is a change too.
  TMonsterPropsSheet flagOnly(nullptr, &monster, 2);
  RunPage(flagOnly, 0, [&](CPropertyPage& p) { Click(p, Page::IdFlag1); });
  EXPECT_TRUE(flagOnly.IsModified());
  EXPECT_FALSE(monster.GetFlag(1));
}

TEST_F(TreasurePropsSheetTest, MonsterTreasureArtifactsFollowTheFormat) {
  using Page = TMonsterPropsTreasurePage;
  // Each row pairs a format with its number of artifacts. The list loses the special artifact 7
  // and gains the "none" entry -1, so its size equals the limit again: for format 0, 127 - 1 + 1 =
  // 127.
  for (const auto& row : {std::pair{0, 127}, {1, 129}, {2, 144}}) {
    const int format = row.first, limit = row.second;
    auto monster = Make<TMonster>(54);
    monster.SetArtifact(9);
    monster.SetResource(6, 800);
    TMonsterPropsSheet sheet(nullptr, &monster, format);
    RunPage(sheet, 1, [&](CPropertyPage& p) {
      const std::vector<int> values = ComboValues(p, Page::IdArtifact);
      EXPECT_EQ(static_cast<int>(values.size()), limit - 1 + 1) << "all but the special one, and none";
      EXPECT_EQ(std::count(values.begin(), values.end(), 7), 0);
      EXPECT_EQ(std::count(values.begin(), values.end(), -1), 1);
      EXPECT_EQ(ComboValue(p, Page::IdArtifact), 9);
      EXPECT_EQ(Text(p, Page::IdAmount0 + 6), "800");
      static constexpr TTextRef resourceTexts[7] = {EditorText::Entry<31, 1>, EditorText::Entry<31, 2>,
                                                    EditorText::Entry<31, 3>, EditorText::Entry<31, 4>,
                                                    EditorText::Entry<31, 5>, EditorText::Entry<31, 6>,
                                                    EditorText::Entry<31, 7>};
      for (int r = 0; r < 7; ++r)
        EXPECT_EQ(Text(p, Page::IdLabel0 + r), resourceTexts[r].c_str()) << r;
      int lower = 0, upper = 0;
      p.GetDlgItemAs<CSpinButtonCtrl>(Page::IdSpin0)->GetRange32(lower, upper);
      EXPECT_EQ(upper, 32767);
      // The spin's range ends at 32767, yet a typed amount is not held to it: 99999 is stored
      // whole. Resource 6 is left alone and must keep its 800.
      Type(p, Page::IdAmount0 + 1, "99999");
      Choose(p, Page::IdArtifact, -1);
    });
    EXPECT_EQ(monster.GetResource(1), 99999);
    EXPECT_EQ(monster.GetResource(6), 800);
    EXPECT_EQ(monster.GetArtifact(), -1);
  }
}

// Specific and random monsters as a file may hold them (a disposition outside the five
// choices, a full oldest-format message, an artifact the list lacks): OK without a
// change and Cancel, on either page, leave every byte of the record alone.
TEST_F(TreasurePropsSheetTest, MonsterUntouchedOkOrCancelKeepsTheRecord) {
  // Every 37th character is a line break, which puts 8 of them into the 300 characters. With
  // "\r\n" the edit needs 308, more than the oldest format's limit.
  std::string full;
  for (int i = 0; i < 300; ++i)
    full += i % 37 == 36 ? '\n' : static_cast<char>('a' + i % 26);
  // Dispositions 7, -1 and 127 match none of the five buttons. Artifact 7 is in no list, and 140
  // lies past the limits of formats 0 and 1. The message pointers refer into `full`, which must
  // not change from here on.
  const struct {
    int count, disposition;
    const char* message;
    int artifact;
  } cases[] = {{0, 2, "", -1}, {1, 0, "\n", 7}, {4000, 4, full.c_str(), 126},
               {17, 7, " \n\n x \n", 140}, {4000, -1, "", 143}, {2, 127, full.c_str(), -1}};
  for (int format : {0, 1, 2})
    for (int objectClass : {54, 71, 164})
      for (const auto& c : cases) {
        auto monster = Make<TMonster>(objectClass, objectClass == 54 ? CreatureCount - 1 : 0);
        monster.SetCount(c.count);
        monster.SetBehaviour(c.disposition);
        monster.SetFlag(0, c.count % 2 != 0);
        monster.SetFlag(1, c.count > 1);
        monster.SetMessage(c.message);
        // The count also picks the resource: 17 % 7 puts 17 into resource 3, and 4000 % 7 is 3
        // too, but stores 99999 there, an amount beyond the spin's range.
        monster.SetResource(c.count % 7, c.count == 4000 ? 99999 : c.count);
        monster.SetArtifact(c.artifact);
        // The record is written in format 2 whatever format the sheet is opened with, so both
        // sides of the comparison have the same layout.
        const std::string before = objtest::WriteRecord(monster, 2);
        // All four runs use the same monster and compare with the same first record, so a change
        // left by one run also shows in those after it.
        for (int button : {IDOK, IDCANCEL})
          for (int page : {0, 1}) {
            SCOPED_TRACE(testing::Message() << format << " " << objectClass << " " << c.disposition << " " << button
                                            << " " << page);
            TMonsterPropsSheet sheet(nullptr, &monster, format);
            RunPage(sheet, page, [](CPropertyPage&) {}, button);
            EXPECT_FALSE(sheet.IsModified());
            EXPECT_EQ(objtest::WriteRecord(monster, 2), before);
          }
      }
}

}  // namespace
