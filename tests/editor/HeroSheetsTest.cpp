// The hero sheets: every page applied on OK, defaults from the map's prototypes,
// the customise boxes, the counted OK button, and the general pages' choices.
#include "HeroEditorTest.h"

#include "EditorTest.h"
#include "ObjectTestSupport.h"
#include "UserTyping.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/HeroPropsSheet.h"
#include "Editor/dialogs/SpellsDlg.h"
#include "Editor/dialogs/TownPropsGeneralPage.h"
#include "Editor/dialogs/TownPropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "model/MapFile.h"
#include "model/Town.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"
#include "platform/ui/ModalScript.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Identified = TIdentifiedHeroPropsGeneralPage;

// Opens the hero and town property sheets on maps built in memory, plays the user's part while a
// sheet is modal, then checks what the map holds. A test sets up a map and a hero, hands its steps
// to Run or RunSheetOf, and reads the hero back afterwards. The steps travel through the script
// queue of TModalScript, so they have to be queued before the dialog opens, and they must end by
// pressing the button that closes it. Many tests keep a copy of the map and use shared storage to
// prove that nothing was written.
class HeroSheetsTest : public HeroEditorTest {
protected:
  // The base fixture is set up first, then the portrait pictures are added. A hero's sheet needs
  // them to be built: a test below damages just the last one, and that is enough to keep the sheet
  // from opening.
  void SetUp() override {
    HeroEditorTest::SetUp();
    AddPortraitPictures();
  }

  // A specific hero of class 1 with id `heroId` for player 0 at (5, 5).
  int AddSpecificHero(TGameMap& map, int heroId = 9) {
    // The hero is added with whatever id it gets, and the wanted id is then set through the map
    // instead of on the hero. The hero list test depends on this: an id set this way on another
    // hero is no longer offered.
    const int index = Add(map, Hero(1), 5, 5, 0);
    map.SetHeroId(false, index, heroId);
    return index;
  }
  // Works for a hero on the map and also for a town's index, where it yields the hero visiting the
  // town. There must be a hero, as the result is dereferenced at once. It hands out a hero that
  // can be changed, so tests that compare storage take their copy of the map after the last call,
  // or read through a const map.
  THero& HeroAt(TGameMap& map, int index) { return *FindEditedHero(map, 0, index); }
  // The specific hero with a customised army of one stack: 10 of creature 3.
  int AddHeroWithAStack(TGameMap& map) {
    const int index = AddSpecificHero(map);
    // With this flag on, the creatures page opens with its customise box on, so the first click on
    // that box in a test turns it off.
    HeroAt(map, index).SetCustom(CustomArmy, true);
    TArmy army;
    army.SetStack(0, 3, 10);
    HeroAt(map, index).SetArmy(army);
    return index;
  }

  // Shows the sheet and runs `act` inside its modal loop. `expected` is the button the sheet must
  // close with, so a test that cancels has to pass IDCANCEL. The result says whether the sheet
  // reported a change, whichever button closed it.
  template <class Sheet>
  bool Run(Sheet& sheet, const std::function<void(Sheet&)>& act, int expected = IDOK) {
    // The callback is queued before DoModal because DoModal returns only once the sheet is closed.
    // The cast holds because this sheet is the next dialog to open; a dialog opened from inside it
    // needs its own callback, pushed just before the click that opens it.
    TModalScript::PushDialog([&](CDialog& d) { act(static_cast<Sheet&>(d)); });
    EXPECT_EQ(sheet.DoModal(), expected);
    return sheet.IsModified();
  }

  // Opens the sheet of a hero (0), prison (1) or random hero (2), runs `act` on the
  // sheet's pages and returns whether it reported a change.
  template <class Act>
  bool RunSheetOf(int kind, TGameMap& map, int index, const Act& act) {
    return RunSheetOf(kind, map, index, IDOK, act);
  }
  // `act` stays a template parameter so that callers can pass a lambda taking `auto&`. The three
  // sheets are different types, and such a lambda is compiled for each of them, so its body must
  // be valid for each even where a run-time test on the kind skips a part.
  template <class Act>
  bool RunSheetOf(int kind, TGameMap& map, int index, int expected, const Act& act) {
    if (kind == 0) {
      // The last argument says whether the hero stands on the map itself; it is false for a hero
      // inside a town, which changes the owners offered. The prison's sheet takes no such
      // argument.
      TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
      return Run<TNonRandomHeroPropsSheet>(sheet, [&](TNonRandomHeroPropsSheet& s) { act(s); }, expected);
    }
    if (kind == 1) {
      TPrisonPropsSheet sheet(nullptr, &map, 0, index);
      return Run<TPrisonPropsSheet>(sheet, [&](TPrisonPropsSheet& s) { act(s); }, expected);
    }
    TRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
    return Run<TRandomHeroPropsSheet>(sheet, [&](TRandomHeroPropsSheet& s) { act(s); }, expected);
  }

  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
  static void Click(CDialog& page, int id) { page.GetDlgItemAs<CButton>(id)->Click(); }
  static std::string Text(CDialog& page, int id) { return page.GetDlgItem(id)->GetWindowText(); }
  // The values come in list order, so front() and back() of the result are the first and last
  // items of the box.
  static std::vector<int> Values(CDialog& page, int id) {
    const CComboBox& combo = *page.GetDlgItemAs<CComboBox>(id);
    std::vector<int> values;
    for (int i = 0; i < combo.GetCount(); ++i)
      values.push_back(ItemValue(combo, i));
    return values;
  }
  // Setting the selection from code sends no notification, so CBN_SELCHANGE is delivered by hand
  // afterwards. Without it the page would not run its reaction to the choice, such as refilling
  // the hero list for another class.
  static void Choose(CDialog& page, int id, int value) {
    CComboBox& combo = *page.GetDlgItemAs<CComboBox>(id);
    combo.SetCurSel(FindValueItem(combo, value));
    page.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
  }

  // A prototype of hero 9 that differs from the built-in one in every part.
  void CustomisePrototype(TGameMap& map, int heroId) {
    // The changes are made on a copy and reach the map only with SetHeroPrototype at the end. Each
    // part gets a value that can be recognised later, such as 777 for the experience or spell 11,
    // so a test can tell a default shown from the prototype from a value of the hero's own. The
    // biography has a line break in order to show the conversion to the edit's breaks.
    THeroPrototype prototype = map.GetHeroPrototype(heroId);
    prototype.SetBiography("line one\nline two");
    prototype.SetPrimarySkills(TPrimarySkills{{3, 4, 5, 6}});
    prototype.SetSecondarySkills({{2, 3}});
    THeroArtifacts artifacts;
    artifacts.SetWorn(0, 6);
    prototype.SetArtifacts(artifacts);
    THeroSpells spells;
    spells.set(11);
    prototype.SetSpells(spells);
    prototype.SetExperience(777);
    map.SetHeroPrototype(heroId, prototype);
  }
};

}  // namespace

// OK applies pages the user never opened, so each page must already have its controls when the
// sheet appears. A property sheet usually creates a page only when it is first shown, which is why
// creation is checked page by page.
TEST_F(HeroSheetsTest, OKWithoutVisitingAppliesEveryPageAndUnchangedIsNoChange) {
  TGameMap map = LandMap();
  const int index = AddSpecificHero(map);
  const TGameMap before = map;
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  EXPECT_FALSE(Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    EXPECT_EQ(s.GetActivePage(), &s.GeneralPage()) << "the sheet opens on its general page";
    for (int i = 0; i < s.GetPageCount(); ++i)
      EXPECT_TRUE(s.GetPage(i)->IsPageCreated()) << i;
    s.PressButton(IDOK);
  }));
  // Shared storage is a stricter test than equal contents: it shows that OK did not write the same
  // values back into the map.
  EXPECT_TRUE(map.SharesStorageWith(before));
}

// A stored tight formation shows and is kept by an untouched OK; Loose stores loose.
TEST_F(HeroSheetsTest, StoredTightFormationShowsAndIsKept) {
  using C = THeroPropsCreaturesPage;
  TGameMap map = LandMap();
  const int index = AddSpecificHero(map);
  HeroAt(map, index).SetFormation(true);
  const TGameMap before = map;
  TNonRandomHeroPropsSheet untouched(nullptr, &map, 0, index, true);
  EXPECT_FALSE(Run<TNonRandomHeroPropsSheet>(untouched, [](TNonRandomHeroPropsSheet& s) {
    s.SetActivePage(&s.CreaturesPage());
    // Both buttons are checked, since a tight formation has to mark the one and leave the other
    // clear.
    EXPECT_EQ(s.CreaturesPage().GetDlgItemAs<CButton>(C::IdTight)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(s.CreaturesPage().GetDlgItemAs<CButton>(C::IdLoose)->GetCheck(), BST_UNCHECKED);
    s.PressButton(IDOK);
  }));
  EXPECT_TRUE(map.SharesStorageWith(before));
  TNonRandomHeroPropsSheet loosened(nullptr, &map, 0, index, true);
  EXPECT_TRUE(Run<TNonRandomHeroPropsSheet>(loosened, [](TNonRandomHeroPropsSheet& s) {
    s.SetActivePage(&s.CreaturesPage());
    // One click on Loose is the whole edit, so it must be enough on its own for the sheet to
    // report a change and store it.
    Click(s.CreaturesPage(), C::IdLoose);
    s.PressButton(IDOK);
  }));
  EXPECT_FALSE(HeroAt(map, index).GetFormation());
}

// A stored custom name or experience longer than its edit's limit is shown
// whole and kept by an OK that changed nothing.
TEST_F(HeroSheetsTest, LongerCustomNameAndExperienceSurviveAnUntouchedOK) {
  TGameMap map = LandMap();
  const int index = AddSpecificHero(map);
  // The name has 22 characters where 12 can be entered, and the experience nine digits where eight
  // can. Both are set on the hero directly, since they could not be entered through the page.
  HeroAt(map, index).SetName("A name of twenty chars");
  HeroAt(map, index).SetCustom(CustomName, true);
  HeroAt(map, index).SetExperience(123456789);
  HeroAt(map, index).SetCustom(CustomExperience, true);
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  EXPECT_FALSE(Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    EXPECT_EQ(Text(s.GeneralPage(), Identified::IdName), "A name of twenty chars");
    EXPECT_EQ(Text(s.GeneralPage(), Identified::IdExperience), "123456789");
    s.PressButton(IDOK);
  }));
  EXPECT_EQ(HeroAt(map, index).GetName(), "A name of twenty chars");
  EXPECT_EQ(HeroAt(map, index).GetExperience(), 123456789);
}

// A pasted custom name is held to 12 characters and a pasted experience to 8 digits.
TEST_F(HeroSheetsTest, PastedNameAndExperienceAreHeldToTheirLengths) {
  TGameMap map = LandMap();
  const int index = AddSpecificHero(map);
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  EXPECT_TRUE(Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    // The boxes go on first, because the experience field is disabled while its box is off and
    // would show the prototype's value.
    Click(s.GeneralPage(), Identified::IdCustomName);
    Click(s.GeneralPage(), Identified::IdCustomExperience);
    PasteOver(*s.GeneralPage().GetDlgItem(Identified::IdName), "A name of twenty chars");
    PasteOver(*s.GeneralPage().GetDlgItem(Identified::IdExperience), "123456789");
    s.PressButton(IDOK);
  }));
  // The cut keeps the front of what was pasted. Of the 22 characters the first 12 remain, ending
  // in the "tw" of "twenty", and of the nine digits the first eight, so 123456789 becomes the
  // number 12345678.
  EXPECT_EQ(HeroAt(map, index).GetName(), "A name of tw");
  EXPECT_EQ(HeroAt(map, index).GetExperience(), 12345678);
}

// Each box and choice that decides a stored value carries its own text; the default
// sex names the sex of the hero's prototype.
TEST_F(HeroSheetsTest, EachChoiceCarriesItsOwnText) {
  for (int sex : {0, 1}) {
    SCOPED_TRACE(sex);
    TGameMap map = LandMap();
    const int index = AddSpecificHero(map);
    THeroPrototype prototype = map.GetHeroPrototype(9);
    prototype.SetSex(sex);
    map.SetHeroPrototype(9, prototype);
    TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
    Run<TNonRandomHeroPropsSheet>(
      sheet,
      [sex](TNonRandomHeroPropsSheet& s) {
        // The default's text is a pattern filled in with the name of the prototype's sex. The two
        // names stand in the table in the opposite order to the sex numbers: sex 0 takes entry 12
        // and sex 1 takes entry 11.
        const std::string defaultSex = FormatCString(
          EditorText::Entry<19, 10>.c_str(), (sex == 0 ? EditorText::Entry<19, 12> : EditorText::Entry<19, 11>).c_str());
        // The page is part of each case because ids are unique only within a page: 1258 is the
        // customise box on four of them.
        const struct {
          CDialog& page;
          int id;
          std::string text;
        } cases[] = {
          {s.GeneralPage(), Identified::IdCustomExperience, EditorText::Entry<19, 15>.c_str()},
          {s.GeneralPage(), Identified::IdCustomName, EditorText::Entry<19, 7>.c_str()},
          {s.GeneralPage(), Identified::IdCustomPortrait, EditorText::Entry<19, 8>.c_str()},
          {s.GeneralPage(), Identified::IdSexDefault, defaultSex},
          {s.GeneralPage(), Identified::IdSex0, EditorText::Entry<19, 13>.c_str()},
          {s.GeneralPage(), Identified::IdSex1, EditorText::Entry<19, 14>.c_str()},
          {s.CreaturesPage(), 1258, EditorText::Shared<187>.c_str()},
          {s.CreaturesPage(), 1122, EditorText::Entry<20, 1>.c_str()},
          {s.CreaturesPage(), 1123, EditorText::Entry<20, 2>.c_str()},
          {s.BiographyPage(), 1833, EditorText::Entry<47, 1>.c_str()},
          {s.PriSkillsPage(), 1258, EditorText::Entry<52, 1>.c_str()},
          {s.SecSkillsPage(), 1258, EditorText::Shared<187>.c_str()},
          {s.ArtifactsPage(), 1258, EditorText::Shared<187>.c_str()},
          {s.SpellsPage(), 1925, EditorText::Entry<53, 1>.c_str()},
        };
        for (const auto& c : cases) {
          // An empty table entry would match a control that has no text, so the expected text
          // itself is checked first.
          EXPECT_FALSE(c.text.empty()) << c.id;
          ASSERT_NE(c.page.GetDlgItem(c.id), nullptr) << c.id;
          EXPECT_EQ(c.page.GetDlgItem(c.id)->GetWindowText(), c.text) << c.id;
        }
        s.PressButton(IDCANCEL);
      },
      IDCANCEL);
  }
}

// The hero has its own secondary skills and nothing else customised. The other pages must
// therefore show prototype 9 and switch to prototype 10 with the choice, while the skills {7: 1}
// stay through both.
TEST_F(HeroSheetsTest, UncustomisedHeroShowsItsMapPrototypeAndFollowsAnotherChoice) {
  TGameMap map = LandMap();
  const int index = AddSpecificHero(map, 9);
  CustomisePrototype(map, 9);
  // Prototype 10 starts out the same as 9, then gets another biography and other primary skills.
  // Those two are the parts compared after the choice, since the rest would look the same for both
  // heroes.
  CustomisePrototype(map, 10);
  THeroPrototype other = map.GetHeroPrototype(10);
  other.SetBiography("another");
  other.SetPrimarySkills(TPrimarySkills{{9, 9, 9, 9}});
  map.SetHeroPrototype(10, other);
  HeroAt(map, index).SetCustom(CustomSecondarySkills, true);
  HeroAt(map, index).SetSecondarySkills({{7, 1}});
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    // The prototype holds "\n" and the edit shows "\r\n"; the text is converted on its way into
    // the field.
    EXPECT_EQ(Text(s.BiographyPage(), THeroPropsBiographyPage::IdText), "line one\r\nline two");
    EXPECT_FALSE(Enabled(s.BiographyPage(), THeroPropsBiographyPage::IdText));
    EXPECT_EQ(s.PriSkillsPage().Editor()->GetValues(), (TPrimarySkills{{3, 4, 5, 6}}));
    EXPECT_EQ(s.ArtifactsPage().Editor()->GetArtifacts().GetWorn(0), 6);
    EXPECT_TRUE(s.SpellsPage().Editor()->GetSpells().test(11));
    EXPECT_EQ(Text(s.GeneralPage(), Identified::IdExperience), "777");
    EXPECT_EQ(s.SecSkillsPage().Editor()->GetSkills(), (TSecondarySkillMap{{7, 1}})) << "its own, customised";

    // The choice is made on the general page, yet the biography and skill pages must follow at
    // once, without being shown.
    Choose(s.GeneralPage(), Identified::IdHero, 10);
    EXPECT_EQ(Text(s.BiographyPage(), THeroPropsBiographyPage::IdText), "another");
    EXPECT_EQ(s.PriSkillsPage().Editor()->GetValues(), (TPrimarySkills{{9, 9, 9, 9}}));
    EXPECT_EQ(s.SecSkillsPage().Editor()->GetSkills(), (TSecondarySkillMap{{7, 1}}));
    // The name box is off, so the field shows the name of the newly chosen hero's prototype.
    EXPECT_EQ(Text(s.GeneralPage(), Identified::IdName), "Hero10");
    s.PressButton(IDOK);
  });
  EXPECT_TRUE(sheet.IsModified());
  const auto& hero = dynamic_cast<const TIdentifiedHero&>(*FindEditedHero(static_cast<const TGameMap&>(map), 0, index));
  EXPECT_EQ(hero.GetHeroId(), 10);
  // The biography page was showing "another" when OK was pressed. That text is only a default, so
  // it must not end up stored as the hero's own.
  EXPECT_TRUE(hero.GetBiography().empty()) << "no custom biography";
  // The map's record of heroes in use has to move with the identity: 9 becomes free for others and
  // 10 is taken.
  EXPECT_FALSE(map.GetUsedHeroes().test(9));
  EXPECT_TRUE(map.GetUsedHeroes().test(10));
}

TEST_F(HeroSheetsTest, RandomHeroShowsEmptyDefaultsAndOffersOwnersByWhereItStands) {
  TGameMap map = LandMap();
  const int index = Add(map, RandomHero(), 5, 5, 2);
  // Set without its custom flag, so the page must show empty skills and not these, and OK must
  // leave them as they are.
  HeroAt(map, index).SetPrimarySkills(TPrimarySkills{{1, 1, 1, 1}});
  // The order matters. The first round expects owner 2 as the only choice and changes nothing; the
  // second changes the owner to 5, after which the first round's expectation would no longer hold.
  for (bool fromMap : {false, true}) {
    TRandomHeroPropsSheet sheet(nullptr, &map, 0, index, fromMap);
    Run<TRandomHeroPropsSheet>(sheet, [fromMap](TRandomHeroPropsSheet& s) {
      EXPECT_EQ(s.PriSkillsPage().Editor()->GetValues(), TPrimarySkills{});
      EXPECT_TRUE(s.SecSkillsPage().Editor()->GetSkills().empty());
      EXPECT_EQ(s.ArtifactsPage().Editor()->GetArtifacts(), THeroArtifacts());
      EXPECT_TRUE(s.SpellsPage().Editor()->GetSpells().none());
      const std::vector<int> owners = Values(s.GeneralPage(), TRandomHeroPropsGeneralPage::IdOwner);
      EXPECT_EQ(owners, fromMap ? (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}) : std::vector<int>{2});
      if (fromMap)
        Choose(s.GeneralPage(), TRandomHeroPropsGeneralPage::IdOwner, 5);
      s.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.IsModified(), fromMap);
  }
  EXPECT_EQ(HeroAt(map, index).GetOwner(), 5);
  EXPECT_EQ(HeroAt(map, index).GetPrimarySkills(), (TPrimarySkills{{1, 1, 1, 1}})) << "kept while the box is off";
}

TEST_F(HeroSheetsTest, HeroInATownIsEditedInsideTheTownOfTheCopy) {
  TGameMap map = LandMap();
  const int town = Add(map, Town(), 8, 8, 1);
  TGameMap::TObjectPtr made = Create(map, Hero(1), 1);
  // Ownership passes from the created object to `hero`, and from there into the town with
  // PutHeroInTown. `hero` is empty after that, so the tests reach the hero only through the map.
  std::unique_ptr<THero> hero(dynamic_cast<THero*>(made.release()));
  ASSERT_TRUE(hero);
  map.PutHeroInTown(std::move(hero), false, town);
  // The index is the town's, not the hero's: the sheet has to find the hero inside the town and
  // store it back there.
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, town, false);
  Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    Identified& page = s.GeneralPage();
    // A hero in a town can only belong to the town's owner, player 1 here, so no other owner is
    // offered.
    EXPECT_EQ(Values(page, TNonRandomHeroPropsGeneralPage::IdOwner), std::vector<int>{1});
    Click(page, Identified::IdCustomName);
    page.GetDlgItem(Identified::IdName)->SetWindowText("Visitor");
    s.PressButton(IDOK);
  });
  const auto* stored = dynamic_cast<const TTown*>(static_cast<const TGameMap&>(map).FindObject(false, town));
  ASSERT_TRUE(stored && stored->GetHeldHero());
  EXPECT_EQ(stored->GetHeldHero()->GetName(), "Visitor");
  EXPECT_TRUE(stored->GetHeldHero()->IsCustom(CustomName));
}

// A specific hero visiting a town takes another identity through the town sheet:
// the town's OK keeps it and the map counts the heroes by their new ids.
TEST_F(HeroSheetsTest, VisitingHeroTakesAnotherIdentityThroughTheTownSheet) {
  TGameMap map = LandMap();
  const int town = Add(map, Town(), 8, 8, 1);
  TGameMap::TObjectPtr made = Create(map, Hero(1), 1);
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(made.release())), false, town);
  // The map picked this id when the hero was made. It is read here, before the sheet runs, to
  // check later that it has been freed.
  const int oldId = dynamic_cast<const TIdentifiedHero&>(HeroAt(map, town)).GetHeroId();
  const std::set<int> free = map.GetAvailableHeroes(1);
  ASSERT_FALSE(free.empty());
  // Any free hero of class 1 would do; the set is ordered, so this is the lowest.
  const int newId = *free.begin();
  TTownPropsSheet sheet(nullptr, &map, 0, town);
  Run<TTownPropsSheet>(sheet, [&](TTownPropsSheet& s) {
    CPropertyPage& general = *s.GetPage(0);
    // This callback is queued inside the town sheet's own, right before the click. Click returns
    // only when the hero sheet has closed, so nothing could be queued for it afterwards.
    TModalScript::PushDialog([&](CDialog& d) {
      auto& heroSheet = static_cast<TNonRandomHeroPropsSheet&>(d);
      Choose(heroSheet.GeneralPage(), Identified::IdHero, newId);
      heroSheet.PressButton(IDOK);
    });
    Click(general, TTownPropsGeneralPage::IdEdit);
    // The town page must show the new name as soon as the hero sheet closes, before the town's own
    // OK.
    EXPECT_EQ(Text(general, TTownPropsGeneralPage::IdHeroName), map.GetHeroPrototype(newId).GetName());
    s.PressButton(IDOK);
  });
  EXPECT_TRUE(sheet.IsModified());
  EXPECT_EQ(dynamic_cast<const TIdentifiedHero&>(HeroAt(map, town)).GetHeroId(), newId);
  // One count goes down and the other up: the new id is no longer available, and the old one can
  // be given to another hero of the class.
  EXPECT_EQ(map.GetAvailableHeroes(1).count(newId), 0u);
  EXPECT_EQ(map.GetAvailableHeroes(1).count(oldId), 1u);
}

// The game data hold the last portrait damaged: the visiting hero's sheet cannot be
// built. The town sheet's Edit shows why and the town sheet goes on, instead of the
// editor ending with the map unsaved.
TEST_F(HeroSheetsTest, AVisitingHerosSheetThatCannotBeBuiltIsReportedAndTheTownSheetGoesOn) {
  // Replaces the pictures that SetUp added. The returned text names the damaged picture, and the
  // message is expected to contain it.
  const std::string damaged = AddPortraitPicturesLastDamaged();
  TGameMap map = LandMap();
  const int town = Add(map, Town(), 8, 8, 1);
  TGameMap::TObjectPtr made = Create(map, Hero(1), 1);
  map.PutHeroInTown(std::unique_ptr<THero>(dynamic_cast<THero*>(made.release())), false, town);
  const TGameMap before = map;
  TTownPropsSheet sheet(nullptr, &map, 0, town);
  Run<TTownPropsSheet>(sheet, [&](TTownPropsSheet& s) {
    CPropertyPage& general = *s.GetPage(0);
    // The answer to the message box is queued before the click, because the box is modal and opens
    // while Click is still running.
    TModalScript::PushMessageBox(IDOK);
    // The failure to build the sheet has to be handled within Edit. If an exception passed out of
    // the click, it would also leave the town sheet's modal loop.
    EXPECT_NO_THROW(Click(general, TTownPropsGeneralPage::IdEdit));
    ASSERT_EQ(TModalScript::SeenMessageBoxes().size(), 1u);
    EXPECT_EQ(TModalScript::SeenMessageBoxes()[0].text, "Missing portrait " + damaged);
    s.PressButton(IDOK);
  });
  EXPECT_FALSE(sheet.IsModified());
  EXPECT_TRUE(map.SharesStorageWith(before));
}

// Customise off and on again over an army with a stack leaves OK enabled.
TEST_F(HeroSheetsTest, CustomiseAgainOverAFilledArmyKeepsOK) {
  TGameMap map = LandMap();
  const int index = AddHeroWithAStack(map);
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  EXPECT_FALSE(Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    // The first click turns the box off, as the hero starts with a custom army. The second turns
    // it on again, and the page must then count the stack it still holds; if it took the army for
    // empty, OK would be disabled.
    Click(s.CreaturesPage(), THeroPropsCreaturesPage::IdCustomise);
    EXPECT_TRUE(s.IsOKEnabled());
    Click(s.CreaturesPage(), THeroPropsCreaturesPage::IdCustomise);
    EXPECT_TRUE(s.IsOKEnabled());
    s.PressButton(IDOK);
  }));
  EXPECT_EQ(HeroAt(map, index).GetArmy().GetStack(0), (TArmyStack{3, 10}));
}

// OK is enabled only while no page is invalid. The steps take the count from 0 to 1 with the blank
// name, to 2 with the empty army, back to 1 and 0 as the two boxes go off, and to 1 again when the
// name box returns.
TEST_F(HeroSheetsTest, BlankNameAndEmptyArmyAreCountedAndCancelKeepsTheMap) {
  TGameMap map = LandMap();
  const int index = AddHeroWithAStack(map);
  const TGameMap before = map;
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  Run<TNonRandomHeroPropsSheet>(
      sheet,
      [](TNonRandomHeroPropsSheet& s) {
        Identified& general = s.GeneralPage();
        Click(general, Identified::IdCustomName);
        general.GetDlgItem(Identified::IdName)->SetWindowText("   ");
        EXPECT_FALSE(s.IsOKEnabled());
        general.GetDlgItem(Identified::IdName)->SetWindowText("Bob");
        EXPECT_TRUE(s.IsOKEnabled());
        general.GetDlgItem(Identified::IdName)->SetWindowText(" ");
        EXPECT_FALSE(s.IsOKEnabled()) << "a name typed and then cleared";
        CDialog& armyDlg = s.CreaturesPage().Army();
        CComboBox& stack = *armyDlg.GetDlgItemAs<CComboBox>(TArmyDlg::IdCreature0);
        // The item with value -1 stands for no creature. It empties the only stack, and a
        // customised army without a stack is invalid.
        stack.SetCurSel(FindValueItem(stack, -1));
        // The notification goes to the army dialog, which is the parent of this box, and not to
        // the creatures page around it.
        armyDlg.OnChildNotify(TArmyDlg::IdCreature0, TNotifyInfo{CBN_SELCHANGE});
        EXPECT_EQ(s.InvalidPageCount(), 2);
        Click(general, Identified::IdCustomName);
        EXPECT_FALSE(s.IsOKEnabled()) << "the army is still empty";
        Click(s.CreaturesPage(), THeroPropsCreaturesPage::IdCustomise);
        EXPECT_TRUE(s.IsOKEnabled()) << "an uncustomised army may be empty";
        // The blank text was kept while the box was off, so turning the box on makes the general
        // page invalid once more.
        Click(general, Identified::IdCustomName);
        EXPECT_FALSE(s.IsOKEnabled()) << "the blank name counts again";
        s.PressButton(IDCANCEL);
      },
      IDCANCEL);
  EXPECT_FALSE(sheet.IsModified());
  EXPECT_TRUE(map.SharesStorageWith(before));
}

TEST_F(HeroSheetsTest, PortraitRangeAndSexFollowTheFormat) {
  // `last` is the spinner's highest position in that format, which is not always the portrait
  // number: position 129 of format 0 stands for portrait 156.
  struct TCase {
    int format;
    int last;
  } cases[] = {{0, 129}, {1, 158}, {2, 162}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.format);
    TGameMap map = LandMap(c.format);
    const int index = AddSpecificHero(map);
    // A sex of -1 means the prototype's. The check on the default button below depends on the hero
    // starting out this way.
    ASSERT_EQ(HeroAt(map, index).GetSex(), -1);
    TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
    Run<TNonRandomHeroPropsSheet>(sheet, [&](TNonRandomHeroPropsSheet& s) {
      Identified& page = s.GeneralPage();
      // Format 0 cannot store a hero's sex, so the choice is disabled there.
      EXPECT_EQ(Enabled(page, Identified::IdSex0), c.format != 0);
      EXPECT_EQ(page.GetDlgItemAs<CButton>(Identified::IdSexDefault)->GetCheck(), BST_CHECKED)
        << "a hero of the default sex shows it";
      EXPECT_FALSE(Enabled(page, Identified::IdPortraitSpin));
      Click(page, Identified::IdCustomPortrait);
      auto& spin = *page.GetDlgItemAs<CSpinButtonCtrl>(Identified::IdPortraitSpin);
      spin.SetPos32(c.last - 1);
      // From the keyboard too: the portrait has no field to type into.
      QWidget* box = page.GetDlgItem(Identified::IdCustomPortrait)->GetWidget();
      box->setFocus();
      // Going back one stop from the customise box must land inside the spinner. The focused
      // widget may be a child of the spinner's widget, hence the test for an ancestor.
      QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
      QWidget* focus = box->window()->focusWidget();
      ASSERT_TRUE(focus && spin.GetWidget()->isAncestorOf(focus)) << "no key reaches the portrait";
      // In format 2 the key takes the spinner from 161 to 162. The step after it must stay at 162,
      // since the range ends there and does not wrap round.
      QTest::keyClick(focus, Qt::Key_Up);
      spin.Step(1);
      EXPECT_EQ(page.ShownPortrait(), c.format == 0 ? 156 : c.last) << "129 shows as 156 in the first edition";
      s.PressButton(IDOK);
    });
    // What is stored is the portrait shown, so format 0 stores 156 and not the position 129.
    EXPECT_EQ(HeroAt(map, index).GetPortrait(), c.format == 0 ? 156 : c.last);
    EXPECT_TRUE(HeroAt(map, index).IsCustom(CustomPortrait));
  }
}

// Each of these values changed alone is a change the sheet stores.
TEST_F(HeroSheetsTest, EachValueChangedAloneIsStored) {
  using Bio = THeroPropsBiographyPage;
  struct TCase {
    const char* what;
    std::function<void(TNonRandomHeroPropsSheet&)> act;
    std::function<bool(const THero&)> stored;
  } cases[] = {
    {"portrait",
     [](TNonRandomHeroPropsSheet& s) { s.GeneralPage().GetDlgItemAs<CSpinButtonCtrl>(Identified::IdPortraitSpin)->Step(1); },
     [](const THero& h) { return h.GetPortrait() == 6; }},
    {"sex", [](TNonRandomHeroPropsSheet& s) { Click(s.GeneralPage(), Identified::IdSex1); },
     [](const THero& h) { return h.GetSex() == 1; }},
    {"experience",
     [](TNonRandomHeroPropsSheet& s) { s.GeneralPage().GetDlgItem(Identified::IdExperience)->SetWindowText("200"); },
     [](const THero& h) { return h.GetExperience() == 200; }},
    {"biography", [](TNonRandomHeroPropsSheet& s) { s.BiographyPage().GetDlgItem(Bio::IdText)->SetWindowText("b"); },
     [](const THero& h) { return h.GetBiography() == "b"; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TGameMap map = LandMap();
    const int index = AddSpecificHero(map);
    THero& hero = HeroAt(map, index);
    // The boxes are on before the sheet opens, so the flags do not change in any case. Only the
    // value differs, say portrait 5 becoming 6, and the sheet has to notice that by comparing
    // values.
    hero.SetCustom(CustomPortrait, true);
    hero.SetPortrait(5);
    hero.SetCustom(CustomExperience, true);
    hero.SetExperience(100);
    hero.SetCustom(CustomBiography, true);
    hero.SetBiography("a");
    TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
    EXPECT_TRUE(Run<TNonRandomHeroPropsSheet>(sheet, [&](TNonRandomHeroPropsSheet& s) {
      c.act(s);
      s.PressButton(IDOK);
    }));
    // The hero is looked up again, because the reference above was taken before the sheet stored
    // its result.
    EXPECT_TRUE(c.stored(HeroAt(map, index)));
  }
}

TEST_F(HeroSheetsTest, ExperienceBoxOffAndOnStartsFromZeroAndPatrolIsStored) {
  TGameMap map = LandMap();
  const int index = AddSpecificHero(map);
  CustomisePrototype(map, 9);
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    Identified& page = s.GeneralPage();
    EXPECT_FALSE(Enabled(page, Identified::IdExperience));
    // Turning the box on starts from 0, not from the prototype's 777. Turning it off drops the
    // typed 5000 for good, unlike the biography, which remembers its text.
    Click(page, Identified::IdCustomExperience);
    EXPECT_EQ(Text(page, Identified::IdExperience), "0");
    page.GetDlgItem(Identified::IdExperience)->SetWindowText("5000");
    Click(page, Identified::IdCustomExperience);
    EXPECT_EQ(Text(page, Identified::IdExperience), "777") << "the prototype's again";
    Click(page, Identified::IdCustomExperience);
    EXPECT_EQ(Text(page, Identified::IdExperience), "0") << "what was typed is gone";
    page.GetDlgItem(Identified::IdExperience)->SetWindowText("1234");
    Choose(page, Identified::IdPatrol, 4);
    s.PressButton(IDOK);
  });
  EXPECT_EQ(HeroAt(map, index).GetExperience(), 1234);
  EXPECT_TRUE(HeroAt(map, index).IsCustom(CustomExperience));
  EXPECT_EQ(HeroAt(map, index).GetPatrolRadius(), 4);
}

// Each experience preset and each patrol choice is stored as listed.
TEST_F(HeroSheetsTest, ExperiencePresetsAndPatrolChoicesAreStoredAsListed) {
  static constexpr int Presets[] = {0, 1000, 2000, 3200, 4500, 6000, 7700, 9000, 11000, 13200, 15500, 18500};
  TGameMap map = LandMap();
  const int index = AddSpecificHero(map);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
    Run<TNonRandomHeroPropsSheet>(sheet, [i](TNonRandomHeroPropsSheet& s) {
      Identified& page = s.GeneralPage();
      // The same hero goes through the twelve rounds, so the box may still be on from the round
      // before. A click without this test would then turn it off.
      if (page.GetDlgItemAs<CButton>(Identified::IdCustomExperience)->GetCheck() != BST_CHECKED)
        Click(page, Identified::IdCustomExperience);
      CComboBox& experience = *page.GetDlgItemAs<CComboBox>(Identified::IdExperience);
      ASSERT_EQ(experience.GetCount(), 12);
      // No notification follows either selection, so OK must read both boxes as they stand.
      experience.SetCurSel(i);
      CComboBox& patrol = *page.GetDlgItemAs<CComboBox>(Identified::IdPatrol);
      ASSERT_EQ(patrol.GetCount(), 12);
      // "None" first, then one text per radius from 0 to 10.
      EXPECT_EQ(patrol.GetLBText(i), EditorTextRow(2 + (i == 0 ? 8 : 193 + static_cast<unsigned>(i) - 1)).c_str());
      patrol.SetCurSel(i);
      s.PressButton(IDOK);
    });
    EXPECT_EQ(HeroAt(map, index).GetExperience(), Presets[i]);
    // The list is one ahead of the radius: item 0 stores -1 for no patrol, item 1 stores 0 and
    // item 11 stores 10.
    EXPECT_EQ(HeroAt(map, index).GetPatrolRadius(), i - 1);
  }
}

// The first two formats store a hero's experience only when it is not 0 and
// read a 0 back as no custom experience: the box on with 0 must not leave a
// hero that no save of the map can write.
TEST_F(HeroSheetsTest, CustomExperienceOfZeroKeepsTheMapSaveableInEveryFormat) {
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    TGameMap map = LandMap(format);
    const int index = AddSpecificHero(map);
    TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
    const bool changed = Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
      Click(s.GeneralPage(), Identified::IdCustomExperience);
      EXPECT_EQ(Text(s.GeneralPage(), Identified::IdExperience), "0");
      s.PressButton(IDOK);
    });
    // In formats 0 and 1 OK drops the flag again, so the hero ends as it began and no change is
    // reported. Format 2 can hold a custom 0, so the flag alone counts as a change.
    EXPECT_EQ(changed, format == 2);
    EXPECT_EQ(HeroAt(map, index).IsCustom(CustomExperience), format == 2);
    EXPECT_EQ(HeroAt(map, index).GetExperience(), 0);
    EXPECT_EQ(HeroAt(map, index).DescribeFormatLoss(format), "") << "the save would refuse the hero";
  }
}

TEST_F(HeroSheetsTest, HeroListOffersFreeHeroesOfTheClassAndPrisonChangesClass) {
  TGameMap map = LandMap();
  const int index = AddSpecificHero(map, 9);
  const int other = Add(map, Hero(1), 9, 9, 1);
  map.SetHeroId(false, other, 11);
  TAllowedHeroes allowed = map.GetAllowedHeroes();
  allowed.set(12);  // barred from the map
  map.SetAllowedHeroes(allowed);
  {
    TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
    Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
      // Of 8 to 15 and 146, hero 11 is missing because the other hero has it, and 12 because the
      // map bars it. Hero 9 is in use too, but it is the one being edited and must stay in its own
      // list.
      EXPECT_EQ(Values(s.GeneralPage(), Identified::IdHero), (std::vector<int>{8, 9, 10, 13, 14, 15, 146}));
      s.PressButton(IDCANCEL);
    }, IDCANCEL);
  }
  const int prison = Add(map, Prison(), 12, 12);
  map.SetHeroId(false, prison, 20);  // class 2
  TPrisonPropsSheet sheet(nullptr, &map, 0, prison);
  Run<TPrisonPropsSheet>(sheet, [](TPrisonPropsSheet& s) {
    Identified& page = s.GeneralPage();
    const std::vector<int> classes = Values(page, TPrisonPropsGeneralPage::IdClass);
    // The prison's present class must be among the choices, and must not be listed twice.
    EXPECT_EQ(std::count(classes.begin(), classes.end(), 2), 1);
    // Another class refills the hero list and also picks a hero from it, so the prison is never
    // left with a hero of the old class.
    Choose(page, TPrisonPropsGeneralPage::IdClass, 3);
    EXPECT_EQ(page.ChosenHeroId(), 24) << "the lowest free hero of the class";
    EXPECT_EQ(Values(page, Identified::IdHero).front(), 24);
    s.PressButton(IDOK);
  });
  EXPECT_EQ(dynamic_cast<const TIdentifiedHero&>(HeroAt(map, prison)).GetHeroId(), 24);
  // Back to its own class: the prison's own hero is among those offered again.
  TPrisonPropsSheet again(nullptr, &map, 0, prison);
  Run<TPrisonPropsSheet>(again, [&](TPrisonPropsSheet& s) {
    Identified& page = s.GeneralPage();
    // The map does not count 24 as available while the prison holds it. The page therefore has to
    // add it to the list itself when its class is chosen again.
    for (int id : map.GetAvailableHeroes(3))
      ASSERT_NE(id, 24) << "taken by the prison itself";
    Choose(page, TPrisonPropsGeneralPage::IdClass, 2);
    Choose(page, TPrisonPropsGeneralPage::IdClass, 3);
    const std::vector<int> offered = Values(page, Identified::IdHero);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 24), 1);
    // Going back to the class picks the lowest hero offered, with the prison's own 24 among the
    // candidates: 24 itself, or a lower free one if there is any.
    EXPECT_EQ(page.ChosenHeroId(), std::min(24, *map.GetAvailableHeroes(3).begin()));
    s.PressButton(IDCANCEL);
  }, IDCANCEL);
}

TEST_F(HeroSheetsTest, CustomiseBoxesKeepOrDropEditsAsEachPageSays) {
  // Format 2 is needed because it is the only one in which the primary skills box can be turned
  // on.
  TGameMap map = LandMap(2);
  const int index = AddSpecificHero(map);
  CustomisePrototype(map, 9);
  THero& hero = HeroAt(map, index);
  hero.SetCustom(CustomSpells, true);
  THeroSpells own;
  own.set(30);
  hero.SetSpells(own);
  hero.SetPrimarySkills(TPrimarySkills{{120, 1, 2, 3}});
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    // Spells: ticks made before turning the box off are not kept.
    CDialog& spells = s.SpellsPage();
    // The hero has spell 30 of its own and the prototype has 11. Off shows 11 and on brings back
    // the stored 30.
    Click(spells, THeroPropsSpellsPage::IdCustomise);
    EXPECT_TRUE(s.SpellsPage().Editor()->GetSpells().test(11)) << "the default";
    Click(spells, THeroPropsSpellsPage::IdCustomise);
    EXPECT_TRUE(s.SpellsPage().Editor()->GetSpells().test(30));
    // Biography: the text typed survives off and on.
    CDialog& bio = s.BiographyPage();
    Click(bio, THeroPropsBiographyPage::IdCustomise);
    bio.GetDlgItem(THeroPropsBiographyPage::IdText)->SetWindowText("mine\r\nall mine");
    Click(bio, THeroPropsBiographyPage::IdCustomise);
    EXPECT_EQ(Text(bio, THeroPropsBiographyPage::IdText), "line one\r\nline two");
    Click(bio, THeroPropsBiographyPage::IdCustomise);
    EXPECT_EQ(Text(bio, THeroPropsBiographyPage::IdText), "mine\r\nall mine");
    // Artifacts: edits survive off and on.
    CDialog& arts = s.ArtifactsPage();
    Click(arts, THeroPropsArtifactsPage::IdCustomise);
    THeroArtifacts edited;
    edited.SetWorn(1, 7);
    // The artifacts go straight into the editor. The page has to read them from there when the box
    // goes off, because the editor then shows the prototype's artifact 6 instead.
    s.ArtifactsPage().Editor()->SetArtifacts(edited);
    Click(arts, THeroPropsArtifactsPage::IdCustomise);
    EXPECT_FALSE(s.ArtifactsPage().Editor()->IsEnabled());
    EXPECT_EQ(s.ArtifactsPage().Editor()->GetArtifacts().GetWorn(0), 6);
    Click(arts, THeroPropsArtifactsPage::IdCustomise);
    EXPECT_EQ(s.ArtifactsPage().Editor()->GetArtifacts(), edited);
    // Primary skills: turned on, a stored 120 is stored back as 99.
    Click(s.PriSkillsPage(), THeroPropsPriSkillsPage::IdCustomise);
    s.PressButton(IDOK);
  });
  const THero& stored = HeroAt(map, index);
  // The edit's "\r\n" is turned back into "\n" for storage, the reverse of what happens on
  // display.
  EXPECT_EQ(stored.GetBiography(), "mine\nall mine");
  EXPECT_EQ(stored.GetSpells(), own);
  EXPECT_EQ(stored.GetArtifacts().GetWorn(1), 7);
  EXPECT_EQ(stored.GetPrimarySkills(), (TPrimarySkills{{99, 1, 2, 3}}));
}

// The boxes start on and each is turned off by one click. Spells and biography are then emptied,
// while primary skills and artifacts stay on the hero without their flags, so the pages cannot
// share one rule for a box that is off.
TEST_F(HeroSheetsTest, BoxesOffStoreWhatEachPageSays) {
  TGameMap map = LandMap(2);
  const int index = AddSpecificHero(map);
  THero& hero = HeroAt(map, index);
  hero.SetCustomFlags(CustomSpells | CustomPrimarySkills | CustomArtifacts | CustomBiography);
  THeroSpells own;
  own.set(30);
  hero.SetSpells(own);
  hero.SetPrimarySkills(TPrimarySkills{{7, 7, 7, 7}});
  THeroArtifacts artifacts;
  artifacts.SetWorn(2, 8);
  hero.SetArtifacts(artifacts);
  hero.SetBiography("own");
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  EXPECT_TRUE(Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    Click(s.SpellsPage(), THeroPropsSpellsPage::IdCustomise);
    Click(s.PriSkillsPage(), THeroPropsPriSkillsPage::IdCustomise);
    Click(s.ArtifactsPage(), THeroPropsArtifactsPage::IdCustomise);
    Click(s.BiographyPage(), THeroPropsBiographyPage::IdCustomise);
    s.PressButton(IDOK);
  }));
  const THero& stored = HeroAt(map, index);
  EXPECT_EQ(stored.GetCustomFlags(), 0u);
  EXPECT_TRUE(stored.GetSpells().none()) << "spells off store an empty set";
  EXPECT_TRUE(stored.GetBiography().empty());
  EXPECT_EQ(stored.GetPrimarySkills(), (TPrimarySkills{{7, 7, 7, 7}})) << "kept";
  EXPECT_EQ(stored.GetArtifacts(), artifacts) << "kept";
}

// A middle-format file may give a hero a spell the list does not offer (the
// excluded one, one of no school): ticking a listed spell makes it the hero's
// one spell, and the map still saves.
TEST_F(HeroSheetsTest, TickedSpellReplacesAnUnlistedOneInTheMiddleFormat) {
  for (int unlisted : {57, 3}) {
    SCOPED_TRACE(unlisted);
    TGameMap map = LandMap(1);
    const int index = AddSpecificHero(map);
    THero& hero = HeroAt(map, index);
    hero.SetCustom(CustomSpells, true);
    THeroSpells own;
    own.set(static_cast<std::size_t>(unlisted));
    hero.SetSpells(own);
    TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
    EXPECT_TRUE(Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
      CCheckListBox& list = *s.SpellsPage().Editor()->GetDlgItemAs<CCheckListBox>(TSpellsDlg::IdList);
      // An item's data is its spell id, so the row of spell 10 is searched for instead of assumed.
      // If the spell is not listed, the loop ends at the item count and the test stops there.
      int item = 0;
      while (item < list.GetCount() && list.GetItemData(item) != 10)
        ++item;
      ASSERT_LT(item, list.GetCount());
      list.SetCheck(item, BST_CHECKED);
      // Setting the check from code does not tell the dialog, so the change is reported by hand
      // together with the item's index.
      s.SpellsPage().Editor()->OnChildNotify(TSpellsDlg::IdList, TNotifyInfo{CLBN_CHKCHANGE, item});
      s.PressButton(IDOK);
    }));
    // The result must be spell 10 alone. The earlier spell has no item that could be unticked, so
    // the tick itself has to remove it.
    THeroSpells expected;
    expected.set(10);
    EXPECT_EQ(HeroAt(map, index).GetSpells(), expected);
    EXPECT_EQ(HeroAt(map, index).DescribeFormatLoss(1), "") << "the save would refuse the hero";
  }
}

TEST_F(HeroSheetsTest, FormatsDisableTheBoxesTheyCannotStore) {
  // Each format adds to the one before: format 0 stores none of the three, format 1 adds spells
  // and biography, and format 2 adds primary skills. Secondary skills can be customised in each of
  // them.
  struct TCase {
    int format;
    bool primary, spells, biography;
  } cases[] = {{0, false, false, false}, {1, false, true, true}, {2, true, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.format);
    TGameMap map = LandMap(c.format);
    const int index = AddSpecificHero(map);
    TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
    Run<TNonRandomHeroPropsSheet>(sheet, [&](TNonRandomHeroPropsSheet& s) {
      EXPECT_EQ(Enabled(s.PriSkillsPage(), THeroPropsPriSkillsPage::IdCustomise), c.primary);
      EXPECT_EQ(Enabled(s.SpellsPage(), THeroPropsSpellsPage::IdCustomise), c.spells);
      EXPECT_EQ(Enabled(s.BiographyPage(), THeroPropsBiographyPage::IdCustomise), c.biography);
      EXPECT_TRUE(Enabled(s.SecSkillsPage(), THeroPropsSecSkillsPage::IdCustomise));
      s.PressButton(IDCANCEL);
    }, IDCANCEL);
  }
}

// Secondary skills: what was set survives the box going off and on; OK with the
// box off stores the default flag and keeps what the editor last held.
TEST_F(HeroSheetsTest, SecondarySkillsKeepEditsWhileTheBoxIsOff) {
  TGameMap map = LandMap(2);
  const int index = AddSpecificHero(map);
  CustomisePrototype(map, 9);
  HeroAt(map, index).SetCustom(CustomSecondarySkills, true);
  HeroAt(map, index).SetSecondarySkills({{7, 1}});
  TNonRandomHeroPropsSheet sheet(nullptr, &map, 0, index, true);
  EXPECT_TRUE(Run<TNonRandomHeroPropsSheet>(sheet, [](TNonRandomHeroPropsSheet& s) {
    CDialog& page = s.SecSkillsPage();
    s.SecSkillsPage().Editor()->SetSkills({{4, 2}});
    Click(page, THeroPropsSecSkillsPage::IdCustomise);
    EXPECT_EQ(s.SecSkillsPage().Editor()->GetSkills(), (TSecondarySkillMap{{2, 3}})) << "the prototype's";
    Click(page, THeroPropsSecSkillsPage::IdCustomise);
    EXPECT_EQ(s.SecSkillsPage().Editor()->GetSkills(), (TSecondarySkillMap{{4, 2}}));
    // The box ends off with the prototype's {2: 3} on show. What OK stores is the remembered edit
    // {4: 2}, neither the values shown nor the hero's former {7: 1}.
    Click(page, THeroPropsSecSkillsPage::IdCustomise);
    s.PressButton(IDOK);
  }));
  EXPECT_FALSE(HeroAt(map, index).IsCustom(CustomSecondarySkills));
  EXPECT_EQ(HeroAt(map, index).GetSecondarySkills(), (TSecondarySkillMap{{4, 2}}));
}

// Values only a file holds (skill levels no item stands for, a spell book slot
// holding another artifact, a combination, a doubled backpack entry, the last
// worn slot) survive every box going off and on and an OK.
TEST_F(HeroSheetsTest, FileValuesSurviveBoxesOffAndOnAndOK) {
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    TGameMap map = LandMap(format);
    const int index = AddSpecificHero(map);
    CustomisePrototype(map, 9);
    THero& hero = HeroAt(map, index);
    // The spells flag is left out in format 0, where the spells box is disabled and could not be
    // clicked.
    hero.SetCustomFlags(CustomSecondarySkills | CustomArtifacts | (format > 0 ? CustomSpells : 0u));
    // Levels 0, 5 and -2 are the odd ones; {8: 2} is an ordinary skill beside them, to show that
    // both sorts are kept together.
    hero.SetSecondarySkills({{1, 0}, {3, 5}, {6, -2}, {8, 2}});
    THeroArtifacts artifacts;
    artifacts.SetWorn(0, Combination);
    artifacts.SetWorn(1, RingArtifact);
    artifacts.SetWorn(SpellBookSlot, 5);
    if (format == 2)
      artifacts.SetWorn(18, RingArtifact);
    for (int artifact : {7, 7, Combination})
      artifacts.AddToBackpack(artifact);
    hero.SetArtifacts(artifacts);
    THeroSpells spells;
    // Format 1 gets a single spell, as it can hold no more, and format 2 gets three. Format 0
    // leaves the set empty.
    if (format > 0)
      spells.set(57);
    if (format == 2)
      spells.set(3), spells.set(12);
    hero.SetSpells(spells);
    const TSecondarySkillMap skills = hero.GetSecondarySkills();
    const unsigned flags = hero.GetCustomFlags();
    // The untouched OK comes first, then the one with the boxes toggled. Both work on the same map
    // and are compared with the same values, so a loss in the first round would show up in the
    // second as well.
    for (bool toggle : {false, true}) {
      SCOPED_TRACE(toggle);
      RunSheetOf(0, map, index, [&](auto& s) {
        for (int i = 0; i < s.GetPageCount(); ++i)
          s.SetActivePage(i);
        // Two passes take each box off and on again, so the flags must end where they began.
        for (int k = 0; toggle && k < 2; ++k) {
          Click(s.SecSkillsPage(), THeroPropsSecSkillsPage::IdCustomise);
          Click(s.ArtifactsPage(), THeroPropsArtifactsPage::IdCustomise);
          if (format > 0)
            Click(s.SpellsPage(), THeroPropsSpellsPage::IdCustomise);
        }
        s.PressButton(IDOK);
      });
      const THero& stored = HeroAt(map, index);
      EXPECT_EQ(stored.GetSecondarySkills(), skills);
      EXPECT_EQ(stored.GetArtifacts(), artifacts);
      EXPECT_EQ(stored.GetSpells(), spells);
      EXPECT_EQ(stored.GetCustomFlags(), flags);
    }
  }
}

// Eight skills, worn and carried artifacts with a combination and the format's
// last artifacts, and spells set on the sheets of a hero, a prison and a random
// hero read back from the file, and an untouched OK there changes nothing.
TEST_F(HeroSheetsTest, EveryHeroKindsPagesReadBackFromTheFile) {
  // The templates are shared by the whole test program, so the empty list set here is put back
  // with ResetMapObjectTemplates at the end.
  SetMapObjectTemplates(TObjectTypeList());
  for (int kind : {0, 1, 2}) {
    for (int format : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " format " << format);
      TGameMap map = LandMap(format);
      const int index = kind == 0   ? AddSpecificHero(map)
                        : kind == 1 ? Add(map, Prison(), 5, 5, -1)
                                    : Add(map, RandomHero(), 5, 5, 0);
      RunSheetOf(kind, map, index, [&](auto& s) {
        for (int i = 0; i < s.GetPageCount(); ++i)
          s.SetActivePage(i);
        Click(s.SecSkillsPage(), THeroPropsSecSkillsPage::IdCustomise);
        s.SecSkillsPage().Editor()->SetSkills({{1, 1}, {3, 3}, {6, 2}, {8, 2}, {9, 1}, {10, 1}, {11, 3}, {12, 2}});
        Click(s.ArtifactsPage(), THeroPropsArtifactsPage::IdCustomise);
        THeroArtifacts artifacts;
        artifacts.SetWorn(0, Combination);
        artifacts.SetWorn(9, RingArtifact);
        artifacts.SetWorn(SpellBookSlot, 0);
        if (format == 2)
          artifacts.SetWorn(18, RingArtifact);
        for (int artifact : {7, 7, format == 0 ? 126 : format == 1 ? 128 : 143})
          artifacts.AddToBackpack(artifact);
        s.ArtifactsPage().Editor()->SetArtifacts(artifacts);
        // The spells box cannot be used in format 0. Format 1 gets one spell and format 2 two, in
        // keeping with what each can store.
        if (format > 0) {
          Click(s.SpellsPage(), THeroPropsSpellsPage::IdCustomise);
          THeroSpells spells;
          spells.set(10);
          if (format == 2)
            spells.set(20);
          s.SpellsPage().Editor()->SetSpells(spells);
        }
        s.PressButton(IDOK);
      });
      const THero& edited = *FindEditedHero(map, 0, index);
      // Makes sure that the eight skills reached the hero. Otherwise the comparison with the file
      // could succeed on two equally incomplete heroes.
      EXPECT_EQ(edited.GetSecondarySkills().size(), 8u);
      TGameMap reopened = MapFromBytes(MapBytes(map), format);
      const THero& read = *FindEditedHero(reopened, 0, index);
      EXPECT_EQ(read.GetSecondarySkills(), edited.GetSecondarySkills());
      EXPECT_EQ(read.GetArtifacts(), edited.GetArtifacts());
      EXPECT_EQ(read.GetSpells(), edited.GetSpells());
      EXPECT_EQ(read.GetCustomFlags(), edited.GetCustomFlags());
      // The copy is taken after `read` has been fetched from the map that can be changed, so that
      // only the sheet can separate the two.
      const TGameMap before = reopened;
      EXPECT_FALSE(RunSheetOf(kind, reopened, index, [](auto& s) {
        for (int i = 0; i < s.GetPageCount(); ++i)
          s.SetActivePage(i);
        s.PressButton(IDOK);
      }));
      EXPECT_TRUE(reopened.SharesStorageWith(before));
    }
  }
  ResetMapObjectTemplates();
}

// Values only a file gives the general and biography pages (experience past the
// field, portraits the format does not list, patrol radii and owners no item stands
// for, blank names and texts holding every byte) are shown as stored, and an
// untouched OK or a Cancel leaves every byte of the record alone.
TEST_F(HeroSheetsTest, GeneralAndBiographyFileValuesSurviveAnUntouchedOKOrCancel) {
  SetMapObjectTemplates(TObjectTypeList());
  // The experience values include both ends of an int; the lowest is written as a subtraction
  // because 2147483648 does not fit an int. Patrol and sex use both ends of a signed byte, 127 and
  // -128. The owners -1 and 20 belong to no player, so the owner box must show no selection for
  // them.
  const struct {
    int experience, portrait, patrol, owner;
    std::string name, biography;
    int sex;
  } cases[] = {
      {2147483647, 254, 127, 6, "twelve chars", "", 127},
      {-2147483647 - 1, 163, -128, 7, "thirteen\nchars", std::string(3000, 'b') + "\n\nend\n", -128},
      {-5, 130, 11, -1, "  ", "\n", 2},
      {100000000, 159, -2, 20, "\n", " x ", -2},
      {12345678, 128, 10, 3, EveryTextByte(), EveryTextByte(), 1},
  };
  for (int kind : {0, 1, 2})
    for (int format : {0, 1, 2})
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " format " << format << " experience " << c.experience);
        TGameMap made = LandMap(format);
        const int index = kind == 0   ? AddSpecificHero(made)
                          : kind == 1 ? Add(made, Prison(), 5, 5, -1)
                                      : Add(made, RandomHero(), 5, 5, 0);
        // A prison keeps the -1 it was added with, and its sheet has no owner box to check.
        if (kind != 1)
          made.SetHeroOwner(false, index, c.owner);
        THero& hero = HeroAt(made, index);
        hero.SetCustomFlags(CustomExperience | CustomPortrait | CustomName | (format > 0 ? CustomBiography : 0u));
        hero.SetExperience(c.experience);
        // The oldest format keeps 146 where the file says 128.
        hero.SetPortrait(format == 0 && c.portrait == 128 ? 146 : c.portrait);
        hero.SetPatrolRadius(c.patrol);
        hero.SetName(c.name);
        if (format > 0) {
          hero.SetBiography(c.biography);
          hero.SetSex(c.sex);
        }
        // The map is saved and read again before the sheet opens, so the sheet meets the values as
        // the reader leaves them and not as the setters did.
        TGameMap map = MapFromBytes(MapBytes(made), format);
        // The hero's own record is compared byte by byte, which also covers values that no control
        // shows.
        const std::string record = objtest::WriteRecord(*FindEditedHero(std::as_const(map), 0, index), format);
        // OK comes first. As it must change nothing, the round with Cancel starts from the same
        // record.
        for (int button : {IDOK, IDCANCEL}) {
          SCOPED_TRACE(button);
          const TGameMap before = map;
          EXPECT_FALSE(RunSheetOf(kind, map, index, button, [&](auto& s) {
            // The pages are visited from the last to the first, so the general page is the active
            // one when its fields are read.
            for (int i = s.GetPageCount() - 1; i >= 0; --i)
              s.SetActivePage(i);
            CDialog& page = s.GeneralPage();
            EXPECT_EQ(Text(page, THeroPropsGeneralPage::IdExperience), std::to_string(c.experience));
            const CComboBox& patrol = *page.GetDlgItemAs<CComboBox>(THeroPropsGeneralPage::IdPatrol);
            // The usual list runs from -1 to 10, yet a stored 127 or -2 must also be selected as
            // an item with that very value. Otherwise OK would have nothing to write it back from.
            EXPECT_EQ(ItemValue(patrol, patrol.GetCurSel()), c.patrol);
            if (kind != 1) {
              const CComboBox& owner = *page.GetDlgItemAs<CComboBox>(TRandomHeroPropsGeneralPage::IdOwner);
              EXPECT_EQ(owner.GetCurSel() < 0 ? -1 : ItemValue(owner, owner.GetCurSel()),
                        c.owner >= 0 && c.owner < PlayerCount ? c.owner : -1);
            }
            if (kind != 2) {
              EXPECT_EQ(Text(page, Identified::IdName), c.name);
              if (format > 0) {
                // The biography page is reached by its number, as this lambda is also compiled for
                // the random hero's sheet although this part does not run for it.
                EXPECT_EQ(Text(*s.GetPage(1), THeroPropsBiographyPage::IdText), ToEditLineBreaks(c.biography));
              }
            }
            s.PressButton(button);
          }));
          // The map is read as const here, so that this check cannot itself disturb the shared
          // storage tested next.
          EXPECT_EQ(objtest::WriteRecord(*FindEditedHero(std::as_const(map), 0, index), format), record);
          EXPECT_TRUE(map.SharesStorageWith(before));
        }
      }
  ResetMapObjectTemplates();
}

// The general and biography pages set at both ends of their ranges on a hero, a
// prison and a random hero: what they stored reads back the same from the file,
// from the texts exported and imported, and from each newer format after a raise.
TEST_F(HeroSheetsTest, GeneralAndBiographyValuesAtTheirEndsReadBackFromFileTextsAndRaise) {
  SetMapObjectTemplates(TObjectTypeList());
  for (int kind : {0, 1, 2})
    for (int format : {0, 1, 2})
      for (bool high : {false, true}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " format " << format << " high " << high);
        TGameMap map = LandMap(format);
        const int index = kind == 0   ? AddSpecificHero(map)
                          : kind == 1 ? Add(map, Prison(), 5, 5, -1)
                                      : Add(map, RandomHero(), 5, 5, 0);
        // The end of each list: ascending values, so the last item is the highest.
        const auto end = [high](CDialog& page, int id) {
          const std::vector<int> values = Values(page, id);
          Choose(page, id, high ? values.back() : values.front());
        };
        EXPECT_TRUE(RunSheetOf(kind, map, index, [&](auto& s) {
          CDialog& page = s.GeneralPage();
          Click(page, THeroPropsGeneralPage::IdCustomExperience);
          // The low end is 1 and not 0, because the first two formats do not keep a custom
          // experience of 0. The high end is the eight digits the field takes.
          page.GetDlgItem(THeroPropsGeneralPage::IdExperience)->SetWindowText(high ? "99999999" : "1");
          end(page, THeroPropsGeneralPage::IdPatrol);
          if (kind != 1)
            end(page, TRandomHeroPropsGeneralPage::IdOwner);
          // The name, portrait, sex and biography steps below are for a hero or a prison, so the
          // random hero's part ends here with its own OK.
          if (kind == 2) {
            s.PressButton(IDOK);
            return;
          }
          // A prison is given a class, which picks the hero by itself; a hero on the map is given
          // the hero directly.
          end(page, kind == 1 ? int{TPrisonPropsGeneralPage::IdClass} : int{Identified::IdHero});
          Click(page, Identified::IdCustomName);
          // The long name fills the 12 characters exactly. The short one has blanks on both sides,
          // which must be stored and not trimmed.
          page.GetDlgItem(Identified::IdName)->SetWindowText(high ? "Abcdefghijkl" : " a ");
          Click(page, Identified::IdCustomPortrait);
          auto& spin = *page.GetDlgItemAs<CSpinButtonCtrl>(Identified::IdPortraitSpin);
          // As many steps as there are portraits reach the end from any start, since the spinner
          // stops at the end of its range.
          for (int i = 0; i < HeroPortraitCount; ++i)
            spin.Step(high ? 1 : -1);
          if (format > 0) {
            Click(page, high ? Identified::IdSex1 : Identified::IdSex0);
            CDialog& biography = *s.GetPage(1);
            Click(biography, THeroPropsBiographyPage::IdCustomise);
            biography.GetDlgItem(THeroPropsBiographyPage::IdText)
                ->SetWindowText(high ? std::string(5000, 'b') + "\r\n\r\nend\r\n" : " ");
          }
          s.PressButton(IDOK);
        }));
        const THero& edited = *FindEditedHero(std::as_const(map), 0, index);
        EXPECT_EQ(edited.GetExperience(), high ? 99999999 : 1);
        EXPECT_EQ(edited.GetPatrolRadius(), high ? 10 : -1);
        if (kind != 2) {
          // The low end is portrait 0 in each format. The high end is the format's last one, with
          // 156 for format 0, where the spinner's last position shows that portrait.
          EXPECT_EQ(edited.GetPortrait(), !high ? 0 : format == 0 ? 156 : format == 1 ? 158 : 162);
        }
        const std::string record = objtest::WriteRecord(edited, format);
        TGameMap reopened = MapFromBytes(MapBytes(map), format);
        EXPECT_EQ(objtest::WriteRecord(*FindEditedHero(std::as_const(reopened), 0, index), format), record);
        TGameMap imported = reopened;
        // The texts of the edited map are brought into a copy that already has them, so the import
        // must leave the record exactly as it was.
        ImportTextsOf(map, imported);
        EXPECT_EQ(objtest::WriteRecord(*FindEditedHero(std::as_const(imported), 0, index), format), record);
        for (int newer = format + 1; newer < MapFormatCount; ++newer) {
          // Each raise starts from a new copy of the reopened map, so a format is reached directly
          // and not by way of the one between.
          TGameMap raised = reopened;
          raised.SetFormat(newer);
          // The raised hero is written in the newer format and compared with itself after a save.
          // The older record is no use here, because the formats write a hero differently.
          const std::string raisedRecord = objtest::WriteRecord(*FindEditedHero(std::as_const(raised), 0, index), newer);
          TGameMap back = MapFromBytes(MapBytes(raised), newer);
          EXPECT_EQ(objtest::WriteRecord(*FindEditedHero(std::as_const(back), 0, index), newer), raisedRecord) << newer;
        }
        const TGameMap before = reopened;
        EXPECT_FALSE(RunSheetOf(kind, reopened, index, [](auto& s) { s.PressButton(IDOK); }));
        EXPECT_TRUE(reopened.SharesStorageWith(before));
      }
  ResetMapObjectTemplates();
}
