// The map's version of one hero: pages edit one working copy that replaces the
// map's prototype on OK with a change.
#include "HeroEditorTest.h"

#include "Editor/dialogs/HeroPortraits.h"
#include "Editor/dialogs/HeroPrototypePropsSheet.h"
#include "Editor/dialogs/MapSpecsAvailableHeroesPage.h"
#include "Libraries/ResourceManager/Bitmap816.h"
#include "Libraries/ResourceManager/Resource.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/Town.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"
#include "platform/ui/ModalScript.h"

#include <functional>

namespace {

using General = THeroPrototypePropsGeneralPage;

class HeroPrototypeSheetTest : public HeroEditorTest {
protected:
  void SetUp() override {
    HeroEditorTest::SetUp();
    AddPortraitPictures();
  }
  // Runs the sheet of hero 5; `act` ends it by pressing a button.
  bool Run(TGameMap& map, const std::function<void(THeroPrototypePropsSheet&)>& act, int expectedResult = IDOK) {
    THeroPrototypePropsSheet sheet(nullptr, &map, Hero);
    TModalScript::PushDialog([&](CDialog& d) { act(static_cast<THeroPrototypePropsSheet&>(d)); });
    EXPECT_EQ(sheet.DoModal(), expectedResult);
    return sheet.IsModified();
  }
  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
  static void ClickPlayer(General& page, int j) { page.GetDlgItemAs<CButton>(General::IdPlayer0 + j)->Click(); }

  static constexpr int Hero = 5;
};

}  // namespace

TEST_F(HeroPrototypeSheetTest, ChangedBiographyReplacesThePrototypeAndCancelKeepsItShared) {
  TGameMap map = LandMap();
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
  const std::string damaged = AddPortraitPicturesLastDamaged();
  TGameMap map = LandMap(2);
  const std::string before = map.GetHeroPrototype(Hero).GetBiography();
  TModalScript::PushMessageBox(IDOK);
  bool changed = true;
  EXPECT_NO_THROW(changed = EditHeroPrototype(nullptr, &map, Hero));
  EXPECT_FALSE(changed);
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetBiography(), before);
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
  EXPECT_EQ(prototype.GetArtifacts(), HeroPrototypes[Hero].GetArtifacts());
  EXPECT_EQ(prototype.GetSpells(), HeroPrototypes[Hero].GetSpells());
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

TEST_F(HeroPrototypeSheetTest, BlankNameAndNoPlayerEachHoldOKDisabled) {
  TGameMap map = LandMap();
  Add(map, Town(), 2, 3, 0);
  Add(map, Town(), 8, 3, 2);
  THeroPrototype prototype = map.GetHeroPrototype(Hero);
  prototype.SetPlayerMask(0xff & ~0x04);
  map.SetHeroPrototype(Hero, prototype);
  EXPECT_TRUE(Run(map, [](THeroPrototypePropsSheet& s) {
    General& page = s.GeneralPage();
    for (int j = 0; j < 8; ++j)
      EXPECT_EQ(Enabled(page, General::IdPlayer0 + j), j == 0 || j == 2) << j;
    EXPECT_EQ(page.GetDlgItemAs<CButton>(General::IdPlayer0 + 2)->GetCheck(), BST_UNCHECKED);
    ClickPlayer(page, 0);
    EXPECT_FALSE(s.IsOKEnabled()) << "no player left";
    page.GetDlgItem(General::IdName)->SetWindowText("  ");
    EXPECT_EQ(s.InvalidPageCount(), 2);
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
    worn.SetWorn(0, 6);
    s.ArtifactsPage().Editor()->SetArtifacts(worn);
    s.PressButton(IDOK);
  }));
  EXPECT_EQ(map.GetHeroPrototype(Hero).GetArtifacts().GetWorn(0), 6);
}
