// The map's version of one hero: pages edit one working copy that replaces the
// map's prototype on OK with a change.
#include "HeroEditorTest.h"

#include "EditorTest.h"
#include "ObjectTestSupport.h"
#include "UserTyping.h"

#include "Editor/dialogs/ArtifactsDlg.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/HeroPortraits.h"
#include "Editor/dialogs/HeroPropsSheet.h"
#include "Editor/dialogs/HeroPrototypePropsSheet.h"
#include "Editor/dialogs/MapSpecsAvailableHeroesPage.h"
#include "Editor/dialogs/MapSpecsSheet.h"
#include "model/MapFile.h"
#include "Libraries/ResourceManager/Bitmap816.h"
#include "Libraries/ResourceManager/Resource.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/Town.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"
#include "platform/ui/ModalScript.h"

#include <QApplication>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <utility>

namespace {

using General = THeroPrototypePropsGeneralPage;

// What only a file gives a prototype: experience at both ends of the int range and
// below zero, portraits past the pictures, sexes off the choices, player sets of absent
// players or none, names past the field with line breaks or blank, long texts.
struct TOddPrototype {
  int experience, portrait, sex;
  // Bit j stands for player j: 0x81 names players 0 and 7, 0x10 names player 4, and 0x00 names
  // nobody.
  std::uint8_t players;
  std::string name, biography;
};
// The heroes page test picks rows with h % 4, so a row added here is not reached there until that
// number changes too. The smallest int is written as a difference because 2147483648 does not fit
// an int and the minus sign would be applied only afterwards. The last row's name is blank, which
// holds OK back; tests ask IsBlankString about it instead of relying on its position.
const TOddPrototype OddPrototypes[] = {
    {2147483647, 254, 127, 0x00, "a name\nwith a break past twelve", EveryTextByte()},
    {-2147483647 - 1, 163, 1, 0x81, "twelve chars", "\n\nend\n"},
    {-5, 0, -5, 0xff, " x ", std::string(5000, 'b')},
    {100000000, 200, 0, 0x10, "\n", " "},
};

// Runs the real sheet of hero 5 under a scripted callback and then looks at the map. Two checks of
// different reach recur: SharesBodyWith shows that the prototype was not replaced, even by an
// equal one, while comparing MapBytes shows that nothing in the saved file moved.
// MapWithOddPrototype supplies the stored values that the controls themselves could not produce.
class HeroPrototypeSheetTest : public HeroEditorTest {
protected:
  // The base comes first because it sets up the tables. The pictures have to be in the cache
  // before a sheet is built, since its general page loads one. TearDown undoes the steps in
  // reverse order.
  void SetUp() override {
    HeroEditorTest::SetUp();
    AddPortraitPictures();
    SetMapObjectTemplates(TObjectTypeList());
  }
  void TearDown() override {
    ResetMapObjectTemplates();
    HeroEditorTest::TearDown();
  }
  // Runs the sheet of hero 5; `act` ends it by pressing a button.
  bool Run(TGameMap& map, const std::function<void(THeroPrototypePropsSheet&)>& act, int expectedResult = IDOK) {
    THeroPrototypePropsSheet sheet(nullptr, &map, Hero);
    // The script receives a plain CDialog. The downcast holds because the sheet opened by the next
    // statement is the dialog that takes this script, so nothing else may be shown in between.
    TModalScript::PushDialog([&](CDialog& d) { act(static_cast<THeroPrototypePropsSheet&>(d)); });
    EXPECT_EQ(sheet.DoModal(), expectedResult);
    return sheet.IsModified();
  }
  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
  // The player boxes have consecutive ids, so player j's box is found by adding j to the first.
  static void ClickPlayer(General& page, int j) { page.GetDlgItemAs<CButton>(General::IdPlayer0 + j)->Click(); }

  // A newest-format map whose prototype of `id` holds the case and, besides, skills at odd
  // levels, artifacts where they do not fit and doubled, and spells at both ends, as
  // opened from its file.
  static TGameMap MapWithOddPrototype(TGameMap map, int id, const TOddPrototype& c) {
    // This is a copy: the changes below reach the map only when SetHeroPrototype puts the whole
    // prototype back.
    THeroPrototype p = map.GetHeroPrototype(id);
    p.SetExperience(c.experience);
    p.SetPortrait(c.portrait);
    p.SetSex(c.sex);
    p.SetPlayerMask(c.players);
    p.SetName(c.name);
    p.SetBiography(c.biography);
    // Each pair is a skill and its level. The levels include -128 and 127, the two ends of a
    // signed byte, and a 0, which is kept as an entry of its own.
    p.SetSecondarySkills({{0, 0}, {1, -1}, {5, -128}, {27, 127}, {9, 4}});
    THeroArtifacts artifacts;
    artifacts.SetWorn(0, 143);
    artifacts.SetWorn(SpellBookSlot, 5);
    // Position 18 takes kind 9 in the test table, whereas the combination is of kind 2, so this is
    // one of the artifacts that do not fit.
    artifacts.SetWorn(18, Combination);
    for (int a : {7, 7, 143, Combination})
      artifacts.AddToBackpack(a);
    p.SetArtifacts(artifacts);
    THeroSpells spells;
    for (std::size_t s : {0, 57, 69})
      spells.set(s);
    p.SetSpells(spells);
    p.SetPrimarySkills(TPrimarySkills{{0, 99, 7, 1}});
    map.SetHeroPrototype(id, p);
    // Going through the bytes makes the result what the loader yields. Tests therefore compare
    // with values read from this map, not with those set above.
    return MapFromBytes(MapBytes(map), 2);
  }

  // This constant hides the fixture's inherited Hero function, so a test that places a hero has to
  // write ModelTest::Hero.
  static constexpr int Hero = 5;
};

}  // namespace

TEST_F(HeroPrototypeSheetTest, ChangedBiographyReplacesThePrototypeAndCancelKeepsItShared) {
  TGameMap map = LandMap();
  // The copy shares its body with the map's prototype, which is what lets the later check notice a
  // replacement.
  const THeroPrototype before = map.GetHeroPrototype(Hero);
  EXPECT_FALSE(Run(
      map,
      [](THeroPrototypePropsSheet& s) {
        s.SetActivePage(&s.BiographyPage());
        s.BiographyPage().GetDlgItem(THeroPrototypePropsBiographyPage::IdText)->SetWindowText("gone");
        s.PressButton(IDCANCEL);
      },
      IDCANCEL));
  EXPECT_FALSE(Run(map, [](THeroPrototypePropsSheet& s) {
    // Showing a page fills its controls; that alone must not count as a change when OK is pressed.
    for (int i = 0; i < s.GetPageCount(); ++i)
      s.SetActivePage(i);
    s.PressButton(IDOK);
  }));
  EXPECT_TRUE(map.GetHeroPrototype(Hero).SharesBodyWith(before)) << "only looking shares the prototype still";

  EXPECT_TRUE(Run(map, [](THeroPrototypePropsSheet& s) {
    EXPECT_EQ(s.GetWindowText(), (EditorText::Entry<59, 0>.c_str()));
    s.SetActivePage(&s.BiographyPage());
    CWnd& text = *s.BiographyPage().GetDlgItem(THeroPrototypePropsBiographyPage::IdText);
    EXPECT_EQ(text.GetWindowText(), "Bio5");
    // The edit control uses CR LF line breaks and the prototype LF alone, so the stored text loses
    // the carriage return.
    text.SetWindowText("first\r\nsecond");
    s.PressButton(IDOK);
  }));
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetBiography(), "first\nsecond");
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetName(), before.GetName());
}

// The game data hold the last portrait damaged (a picture without pixels): the sheet
// cannot be built. Editing the prototype from the heroes page is refused with the
// failure shown and the map unchanged, instead of ending the editor unsaved.
TEST_F(HeroPrototypeSheetTest, ASheetWhosePortraitIsDamagedIsRefusedAndChangesNothing) {
  // SetUp has already cached sound pictures, so this call empties the cache first; otherwise the
  // damaged one would not be met.
  const std::string damaged = AddPortraitPicturesLastDamaged();
  TGameMap map = LandMap(2);
  const std::string before = map.GetHeroPrototype(Hero).GetBiography();
  // The answer has to be waiting before the call, because the failure is reported in a modal
  // message box.
  TModalScript::PushMessageBox(IDOK);
  // Starting from true makes the later check meaningful: if the call threw, the assignment would
  // not happen and the value would stay true.
  bool changed = true;
  EXPECT_NO_THROW(changed = EditHeroPrototype(nullptr, &map, Hero));
  EXPECT_FALSE(changed);
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetBiography(), before);
  // An ASSERT, since the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(TModalScript::SeenMessageBoxes().size(), 1u);
  EXPECT_EQ(TModalScript::SeenMessageBoxes()[0].text, "Missing portrait " + damaged);
}

TEST_F(HeroPrototypeSheetTest, PagesNeverShownWriteNothing) {
  TGameMap map = LandMap();
  EXPECT_TRUE(Run(map, [](THeroPrototypePropsSheet& s) {
    s.SetActivePage(&s.PriSkillsPage());
    s.PriSkillsPage().Editor()->SetValues(TPrimarySkills{{1, 2, 3, 4}});
    s.SetActivePage(&s.SecSkillsPage());
    s.SecSkillsPage().Editor()->SetSkills({{6, 2}});
    s.PressButton(IDOK);
  }));
  const THeroPrototype& prototype = map.GetHeroPrototype(Hero);
  EXPECT_EQ(prototype.GetPrimarySkills(), (TPrimarySkills{{1, 2, 3, 4}}));
  EXPECT_EQ(prototype.GetSecondarySkills(), (TSecondarySkillMap{{6, 2}}));
  // The artifacts and spells pages were not opened, so their values must still equal the game's
  // own table, not empty sets written by pages without filled editors.
  EXPECT_EQ(prototype.GetArtifacts(), HeroPrototypes[Hero].GetArtifacts());
  EXPECT_EQ(prototype.GetSpells(), HeroPrototypes[Hero].GetSpells());
}

// The artifact rows share the list's shown width, not the width it had before layout.
TEST_F(HeroPrototypeSheetTest, ArtifactColumnsShareTheShownWidthOfTheList) {
  TGameMap map = LandMap();
  Run(map, [](THeroPrototypePropsSheet& s) {
    s.SetActivePage(&s.ArtifactsPage());
    QTreeWidget* tree = s.ArtifactsPage().Editor()->GetDlgItemAs<CListCtrl>(TArtifactsDlg::IdList)->Tree();
    // The first pass checks the width as laid out, the second that the columns follow when the
    // sheet grows by 120 pixels.
    for (int grow : {0, 120}) {
      s.GetWidget()->resize(s.GetWidget()->width() + grow, s.GetWidget()->height());
      // Qt delivers layout changes as events, so without this the widths below could still be
      // those from before the resize.
      QApplication::processEvents();
      SCOPED_TRACE(grow);
      const int shown = tree->viewport()->width();
      // With a width of 0 both equalities below would hold trivially, so the list must first have
      // a real width.
      EXPECT_GT(shown, 200);
      // The division rounds down and the second column takes the rest, so no pixel is lost: a
      // width of 301 gives 200 and 101.
      EXPECT_EQ(tree->columnWidth(0), shown * 2 / 3);
      EXPECT_EQ(tree->columnWidth(0) + tree->columnWidth(1), shown);
    }
    s.PressButton(IDCANCEL);
  }, IDCANCEL);
}

TEST_F(HeroPrototypeSheetTest, GeneralPageEditsNameExperiencePortraitSex) {
  TGameMap map = LandMap(0);
  EXPECT_TRUE(Run(map, [](THeroPrototypePropsSheet& s) {
    General& page = s.GeneralPage();
    EXPECT_EQ(page.GetDlgItem(General::IdClassName)->GetWindowText(), HeroClassInfos[HeroPrototypes[Hero].GetHeroClass()].name);
    EXPECT_EQ(page.GetDlgItem(General::IdName)->GetWindowText(), "Hero5");
    page.GetDlgItem(General::IdName)->SetWindowText("Renamed");
    page.GetDlgItem(General::IdExperience)->SetWindowText("4500");
    auto& spin = *page.GetDlgItemAs<CSpinButtonCtrl>(General::IdPortraitSpin);
    // The whole range of portraits, whatever the format.
    spin.SetPos32(161);
    // Portraits run from 0 to 162. The first step goes from 161 to 162, and the second has to stop
    // there instead of wrapping round to 0.
    spin.Step(1);
    EXPECT_EQ(page.ShownPortrait(), 162);
    spin.Step(1);
    EXPECT_EQ(page.ShownPortrait(), 162) << "no portrait past the last";
    page.GetDlgItemAs<CButton>(General::IdSex1)->Click();
    s.PressButton(IDOK);
  }));
  const THeroPrototype& prototype = map.GetHeroPrototype(Hero);
  EXPECT_EQ(prototype.GetName(), "Renamed");
  EXPECT_EQ(prototype.GetExperience(), 4500);
  EXPECT_EQ(prototype.GetPortrait(), 162);
  EXPECT_EQ(prototype.GetSex(), 1);
}

// A stored name or experience longer than its edit's limit is shown whole and
// kept by an OK that changed nothing.
TEST_F(HeroPrototypeSheetTest, LongerNameAndExperienceSurviveAnUntouchedOK) {
  TGameMap map = LandMap();
  THeroPrototype prototype = map.GetHeroPrototype(Hero);
  // This name has 22 characters and the experience nine digits, past the 12 and 8 that the fields
  // accept from a user. The limits must not cut what the page itself fills in, or an untouched OK
  // would store the shortened value.
  prototype.SetName("A name of twenty chars");
  prototype.SetExperience(123456789);
  map.SetHeroPrototype(Hero, prototype);
  EXPECT_FALSE(Run(map, [](THeroPrototypePropsSheet& s) {
    EXPECT_EQ(s.GeneralPage().GetDlgItem(General::IdName)->GetWindowText(), "A name of twenty chars");
    EXPECT_EQ(s.GeneralPage().GetDlgItem(General::IdExperience)->GetWindowText(), "123456789");
    s.PressButton(IDOK);
  }));
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetName(), "A name of twenty chars");
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetExperience(), 123456789);
}

// A pasted name is held to 12 characters and a pasted experience to 8 digits.
TEST_F(HeroPrototypeSheetTest, PastedNameAndExperienceAreHeldToTheirLengths) {
  TGameMap map = LandMap();
  EXPECT_TRUE(Run(map, [](THeroPrototypePropsSheet& s) {
    // PasteOver stands for user input, which the length limits apply to; in the Win32 model text
    // set with SetWindowText is not cut. The first 12 characters are \"A name of tw\", counting
    // the spaces.
    PasteOver(*s.GeneralPage().GetDlgItem(General::IdName), "A name of twenty chars");
    PasteOver(*s.GeneralPage().GetDlgItem(General::IdExperience), "123456789");
    s.PressButton(IDOK);
  }));
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetName(), "A name of tw");
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetExperience(), 12345678);
}

TEST_F(HeroPrototypeSheetTest, BlankNameAndNoPlayerEachHoldOKDisabled) {
  TGameMap map = LandMap();
  // Only players 0 and 2 own a town, so only their boxes are enabled below.
  Add(map, Town(), 2, 3, 0);
  Add(map, Town(), 8, 3, 2);
  THeroPrototype prototype = map.GetHeroPrototype(Hero);
  // The mask becomes 0xfb: player 2 is left out although it has a town, and the players without
  // towns keep their bits.
  prototype.SetPlayerMask(0xff & ~0x04);
  map.SetHeroPrototype(Hero, prototype);
  EXPECT_TRUE(Run(map, [](THeroPrototypePropsSheet& s) {
    General& page = s.GeneralPage();
    for (int j = 0; j < 8; ++j)
      EXPECT_EQ(Enabled(page, General::IdPlayer0 + j), j == 0 || j == 2) << j;
    EXPECT_EQ(page.GetDlgItemAs<CButton>(General::IdPlayer0 + 2)->GetCheck(), BST_UNCHECKED);
    ClickPlayer(page, 0);
    // The mask still holds bits of players without towns, but those do not count: OK needs at
    // least one player whose box is enabled.
    EXPECT_FALSE(s.IsOKEnabled()) << "no player left";
    page.GetDlgItem(General::IdName)->SetWindowText("  ");
    // Both faults are on the general page and still count as two, so mending one of them must not
    // release OK.
    EXPECT_EQ(s.InvalidPageCount(), 2);
    // From 0xfb, clearing bit 0 and setting bit 2 gives 0xfe, the mask expected after OK.
    ClickPlayer(page, 2);
    EXPECT_FALSE(s.IsOKEnabled()) << "the name is still blank";
    page.GetDlgItem(General::IdName)->SetWindowText("Named");
    EXPECT_TRUE(s.IsOKEnabled());
    s.PressButton(IDOK);
  }));
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetPlayerMask(), 0xff & ~0x01) << "players without towns keep their bits";
}

TEST_F(HeroPrototypeSheetTest, SpellsAndArtifactsPagesWriteTheirEditors) {
  TGameMap map = LandMap(1);
  EXPECT_TRUE(Run(map, [](THeroPrototypePropsSheet& s) {
    s.SetActivePage(&s.SpellsPage());
    EXPECT_TRUE(s.SpellsPage().Editor()->ChecksEnabled());
    s.SetActivePage(&s.ArtifactsPage());
    THeroArtifacts worn;
    // Artifact 6 has kind 1 + 6 % 6 = 1 in the test table, so it belongs at position 0.
    worn.SetWorn(0, 6);
    s.ArtifactsPage().Editor()->SetArtifacts(worn);
    s.PressButton(IDOK);
  }));
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetArtifacts().GetWorn(0), 6);
}

// Each page shows the file's value, and visiting every page in either order then OK or
// Cancel keeps the prototype shared and the file byte for byte (a blank name holds OK
// back, so Cancel ends that sheet).
TEST_F(HeroPrototypeSheetTest, FileValuesAreShownAndKeptByAnUntouchedSheet) {
  for (const TOddPrototype& c : OddPrototypes) {
    SCOPED_TRACE(c.experience);
    TGameMap map = MapWithOddPrototype(LandMap(), Hero, c);
    const THeroPrototype stored = map.GetHeroPrototype(Hero);
    // Checks the setup itself: if saving or loading had forced 127 or -5 into 0 or 1, the test
    // would no longer cover a sex off the choices.
    ASSERT_EQ(stored.GetSex(), c.sex);
    const std::string bytes = MapBytes(map);
    const bool blank = IsBlankString(c.name);
    for (int button : {IDOK, IDCANCEL})
      for (bool backwards : {false, true}) {
        SCOPED_TRACE(testing::Message() << "button " << button << (backwards ? ", last page first" : ""));
        EXPECT_FALSE(Run(
            map,
            [&](THeroPrototypePropsSheet& s) {
              for (int k = 0; k < s.GetPageCount(); ++k)
                s.SetActivePage(backwards ? s.GetPageCount() - 1 - k : k);
              General& g = s.GeneralPage();
              EXPECT_EQ(g.GetDlgItem(General::IdName)->GetWindowText(), c.name);
              EXPECT_EQ(g.GetDlgItem(General::IdExperience)->GetWindowText(), std::to_string(c.experience));
              // A portrait number without a picture shows as -1: 163, 200 and 254 do, while 0
              // shows as itself. The stored number must survive all the same.
              EXPECT_EQ(g.ShownPortrait(), c.portrait < HeroPortraitCount ? c.portrait : -1);
              // A sex that is neither 0 nor 1 leaves both buttons unchecked, and OK must not take
              // that for a choice.
              EXPECT_EQ(g.GetDlgItemAs<CButton>(General::IdSex0)->GetCheck(), c.sex == 0 ? BST_CHECKED : BST_UNCHECKED);
              EXPECT_EQ(g.GetDlgItemAs<CButton>(General::IdSex1)->GetCheck(), c.sex == 1 ? BST_CHECKED : BST_UNCHECKED);
              EXPECT_EQ(s.BiographyPage().GetDlgItem(THeroPrototypePropsBiographyPage::IdText)->GetWindowText(),
                        ToEditLineBreaks(c.biography));
              EXPECT_EQ(s.PriSkillsPage().Editor()->GetValues(), stored.GetPrimarySkills());
              EXPECT_EQ(s.SecSkillsPage().Editor()->GetSkills(), stored.GetSecondarySkills());
              EXPECT_EQ(s.ArtifactsPage().Editor()->GetArtifacts(), stored.GetArtifacts());
              EXPECT_EQ(s.SpellsPage().Editor()->GetSpells(), stored.GetSpells());
              EXPECT_EQ(s.IsOKEnabled(), !blank);
              s.PressButton(blank ? IDCANCEL : button);
            },
            blank ? IDCANCEL : button));
        // Shared storage rules out a replacement by an equal prototype; the bytes then cover the
        // rest of the map.
        EXPECT_TRUE(map.GetHeroPrototype(Hero).SharesBodyWith(stored));
        EXPECT_TRUE(MapBytes(map) == bytes);
      }
  }
}

// One value changed on one page: the map file then holds that change and every other
// value as the file gave it.
TEST_F(HeroPrototypeSheetTest, OneChangedPageKeepsEveryOtherFileValue) {
  for (const TOddPrototype& c : OddPrototypes) {
    // A blank name keeps OK disabled, so this row could not be saved with a change.
    if (IsBlankString(c.name))
      continue;
    for (int changed = 0; changed < 6; ++changed) {
      SCOPED_TRACE(testing::Message() << "experience " << c.experience << ", page " << changed);
      TGameMap map = MapWithOddPrototype(LandMap(), Hero, c);
      const THeroPrototype stored = map.GetHeroPrototype(Hero);
      EXPECT_TRUE(Run(map, [&](THeroPrototypePropsSheet& s) {
        // Every page is shown before the change so that each has filled its controls and could
        // write on OK. A page that tidied up an odd value would be caught here.
        for (int k = 0; k < s.GetPageCount(); ++k)
          s.SetActivePage(k);
        switch (changed) {
        case 0: s.GeneralPage().GetDlgItem(General::IdExperience)->SetWindowText("4500"); break;
        case 1: s.BiographyPage().GetDlgItem(THeroPrototypePropsBiographyPage::IdText)->SetWindowText("new"); break;
        case 2: s.PriSkillsPage().Editor()->SetValues(TPrimarySkills{{1, 2, 3, 4}}); break;
        case 3: s.SecSkillsPage().Editor()->SetSkills({{6, 2}}); break;
        case 4: s.ArtifactsPage().Editor()->SetArtifacts(THeroArtifacts()); break;
        default: s.SpellsPage().Editor()->SetSpells(THeroSpells()); break;
        }
        s.PressButton(IDOK);
      }));
      const TGameMap reopened = MapFromBytes(MapBytes(map), 2);
      const THeroPrototype& now = reopened.GetHeroPrototype(Hero);
      EXPECT_EQ(now.GetExperience(), changed == 0 ? 4500 : stored.GetExperience());
      // The comparison works both ways: the biography must differ when page 1 was changed and be
      // equal otherwise. This relies on the new values in the switch differing from those of every
      // row used.
      EXPECT_EQ(now.GetBiography() == stored.GetBiography(), changed != 1);
      EXPECT_EQ(now.GetPrimarySkills() == stored.GetPrimarySkills(), changed != 2);
      EXPECT_EQ(now.GetSecondarySkills() == stored.GetSecondarySkills(), changed != 3);
      EXPECT_EQ(now.GetArtifacts() == stored.GetArtifacts(), changed != 4);
      EXPECT_EQ(now.GetSpells() == stored.GetSpells(), changed != 5);
      EXPECT_EQ(now.GetName(), stored.GetName());
      EXPECT_EQ(now.GetPortrait(), stored.GetPortrait());
      EXPECT_EQ(now.GetSex(), stored.GetSex());
      EXPECT_EQ(now.GetPlayerMask(), stored.GetPlayerMask());
    }
  }
}

// A hero placed with that identity shows the prototype's file values on its sheet, each
// box turned on and off again and an untouched OK or Cancel keep its record and the file;
// copied into another map it reads back the same, and removed it leaves the prototype
// as it was (but for the leaving player, whom the masks take in).
TEST_F(HeroPrototypeSheetTest, HeroesOfAPrototypeWithFileValuesShowAndKeepThem) {
  for (const TOddPrototype& c : OddPrototypes) {
    SCOPED_TRACE(c.experience);
    TGameMap made = LandMap();
    // The hero is placed with the class of the prototype, so that the identity given next belongs
    // to its class.
    const int index = Add(made, ModelTest::Hero(HeroPrototypes[Hero].GetHeroClass()), 5, 5, 0);
    made.SetHeroId(false, index, Hero);
    TGameMap map = MapWithOddPrototype(made, Hero, c);
    const THeroPrototype stored = map.GetHeroPrototype(Hero);
    // Passing the map as const means that taking the record cannot alter the map whose bytes are
    // compared later.
    const std::string record = objtest::WriteRecord(*FindEditedHero(std::as_const(map), 0, index), 2);
    const std::string bytes = MapBytes(map);
    for (int button : {IDOK, IDCANCEL}) {
      SCOPED_TRACE(button);
      TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
      TModalScript::PushDialog([&](CDialog& d) {
        auto& s = static_cast<TNonRandomHeroPropsSheet&>(d);
        for (int i = 0; i < s.GetPageCount(); ++i)
          s.SetActivePage(i);
        EXPECT_EQ(s.GeneralPage().GetDlgItem(THeroPropsGeneralPage::IdExperience)->GetWindowText(),
                  std::to_string(c.experience));
        EXPECT_EQ(s.GeneralPage().GetDlgItem(TIdentifiedHeroPropsGeneralPage::IdName)->GetWindowText(), c.name);
        EXPECT_EQ(s.BiographyPage().GetDlgItem(THeroPropsBiographyPage::IdText)->GetWindowText(),
                  ToEditLineBreaks(c.biography));
        // Two clicks bring each box back to where it started. Turning it off again has to restore
        // the prototype's values in the editor; a single click would leave the hero customised and
        // the sheet modified.
        for (int k = 0; k < 2; ++k) {
          s.SecSkillsPage().GetDlgItemAs<CButton>(THeroPropsSecSkillsPage::IdCustomise)->Click();
          s.ArtifactsPage().GetDlgItemAs<CButton>(THeroPropsArtifactsPage::IdCustomise)->Click();
          s.SpellsPage().GetDlgItemAs<CButton>(THeroPropsSpellsPage::IdCustomise)->Click();
          s.PriSkillsPage().GetDlgItemAs<CButton>(THeroPropsPriSkillsPage::IdCustomise)->Click();
          s.BiographyPage().GetDlgItemAs<CButton>(THeroPropsBiographyPage::IdCustomise)->Click();
        }
        EXPECT_EQ(s.PriSkillsPage().Editor()->GetValues(), stored.GetPrimarySkills());
        EXPECT_EQ(s.SecSkillsPage().Editor()->GetSkills(), stored.GetSecondarySkills());
        EXPECT_EQ(s.ArtifactsPage().Editor()->GetArtifacts(), stored.GetArtifacts());
        EXPECT_EQ(s.SpellsPage().Editor()->GetSpells(), stored.GetSpells());
        s.PressButton(button);
      });
      sheet.DoModal();
      EXPECT_FALSE(sheet.IsModified());
      // The hero's own record is compared as well as the whole file, which tells a change in the
      // hero from one elsewhere.
      EXPECT_TRUE(objtest::WriteRecord(*FindEditedHero(std::as_const(map), 0, index), 2) == record);
      EXPECT_TRUE(MapBytes(map) == bytes);
    }

    std::stringbuf clipboard;
    TRawOStream out(&clipboard);
    map.WriteObject(out, *map.FindObject(false, index));
    // The object has to be flushed out of the stream's buffer before the other stream reads from
    // the same clipboard.
    out.Flush();
    TGameMap other = LandMap();
    TRawIStream in(&clipboard);
    // Index 0 means that the object was not added, in which case the comparison of bytes would
    // prove nothing about it.
    ASSERT_NE(other.AddObject(false, other.ReadObject(in, GetFormatCode(2)), 9, 9).index, 0);
    const std::string otherBytes = MapBytes(other);
    EXPECT_TRUE(MapBytes(MapFromBytes(otherBytes, 2)) == otherBytes);

    map.RemoveObject(false, index);
    THeroPrototype left = MapFromBytes(MapBytes(map), 2).GetHeroPrototype(Hero);
    // The hero belonged to player 0, whose bit is set on removal: a mask of 0x10 becomes 0x11,
    // while 0x81 and 0xff already have it.
    EXPECT_EQ(left.GetPlayerMask(), stored.GetPlayerMask() | 0x01);
    // With the one expected difference taken back, a single comparison covers all the other
    // values.
    left.SetPlayerMask(stored.GetPlayerMask());
    EXPECT_TRUE(left == stored);
  }
}

// Every prototype customised from the file and the edited hero barred: the heroes page
// lists the map's names, its edit button opens the sheet, and untouched OK and Cancel
// there and OK or Cancel of the map specifications keep the file byte for byte.
TEST_F(HeroPrototypeSheetTest, ManyFilePrototypesAndABarredOneThroughTheHeroesPage) {
  using Page = TMapSpecsAvailableHeroesPage;
  TGameMap made = LandMap();
  for (int h = 0; h < HeroCount; ++h) {
    const TOddPrototype& c = OddPrototypes[h % 4];
    THeroPrototype p = made.GetHeroPrototype(h);
    p.SetExperience(c.experience);
    p.SetPortrait(c.portrait);
    p.SetSex(c.sex);
    p.SetPlayerMask(c.players);
    // A blank name would keep OK disabled in the sheet, so heroes of the last row get one made
    // from their id, such as N3 for hero 3.
    p.SetName(IsBlankString(c.name) ? "N" + std::to_string(h) : c.name);
    p.SetBiography(c.biography);
    // The level runs from -3 to 3 over the heroes; hero 5 gets 5 % 7 - 3 = 2.
    p.SetSecondarySkills({{h % SecondarySkillCount, h % 7 - 3}});
    made.SetHeroPrototype(h, p);
  }
  // A set bit bars the hero, the opposite of the check mark in the list, which is why the box is
  // expected unchecked below.
  TAllowedHeroes barred = made.GetAllowedHeroes();
  barred.set(Hero);
  made.SetAllowedHeroes(barred);
  // The bytes to compare with are taken after a reload, so that differences between a built map
  // and a loaded one play no part.
  TGameMap map = MapFromBytes(MapBytes(made), 2);
  ASSERT_TRUE(map.GetAllowedHeroes().test(Hero));
  const std::string bytes = MapBytes(map);
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    TMapSpecsSheet sheet(nullptr, &map, 0);
    TModalScript::PushDialog([&](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      Page& page = s.AvailableHeroesPage();
      s.SetActivePage(&page);
      auto& list = *page.GetDlgItemAs<CCheckListBox>(Page::IdList);
      int item = -1;
      for (int i = 0; i < list.GetCount(); ++i) {
        // An item's position need not be the hero's id, so the id comes from the item data and
        // hero 5's row is searched for.
        const int h = static_cast<int>(list.GetItemData(i));
        EXPECT_EQ(list.GetText(i), map.GetHeroPrototype(h).GetName()) << h;
        if (h == Hero)
          item = i;
      }
      ASSERT_GE(item, 0);
      EXPECT_EQ(list.GetCheck(item), BST_UNCHECKED);
      list.SetCurSel(item);
      // The page is told of the selection by hand, so that the edit button acts on hero 5.
      page.OnChildNotify(Page::IdList, TNotifyInfo{LBN_SELCHANGE});
      for (int inner : {IDOK, IDCANCEL}) {
        // The edit button opens a second modal loop inside the running one, so the inner script
        // has to be queued before the button is pressed. The page stays open between the two
        // rounds, so the second sheet opens after an untouched OK of the first.
        TModalScript::PushDialog([inner](CDialog& p) {
          auto& prototype = static_cast<THeroPrototypePropsSheet&>(p);
          for (int k = prototype.GetPageCount() - 1; k >= 0; --k)
            prototype.SetActivePage(k);
          p.PressButton(inner);
        });
        page.PressButton(Page::IdEdit);
      }
      // Visiting the prototype's sheet must not allow the barred hero again.
      EXPECT_EQ(list.GetCheck(item), BST_UNCHECKED);
      d.PressButton(button);
    });
    sheet.DoModal();
    EXPECT_TRUE(MapBytes(map) == bytes);
  }
}
