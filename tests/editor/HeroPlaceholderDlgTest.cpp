// The hero placeholder dialog: owner, rating or a specific hero, on a map copy.
#include "EditorTest.h"
#include "HeroEditorTest.h"

#include "Editor/dialogs/CreatureList.h"
#include "Editor/dialogs/HeroPlaceholderPropsDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"
#include "platform/ui/ModalScript.h"
#include "model/MapFile.h"

#include <functional>
#include <vector>

namespace {

using Dlg = THeroPlaceholderPropsDlg;

// Each test places a placeholder on a map and drives the real dialog through a scripted modal
// loop. Run queues a callback that works the controls by id and ends the dialog with a button, so
// what the controls show is checked inside the callback, and what the map holds is checked after
// Run returns, through At. Values, Selected and Choose deal in item values, not list positions.
class HeroPlaceholderDlgTest : public HeroEditorTest {
protected:
  // The script is queued before DoModal, which runs it, and act has to press a button itself. The
  // result tells whether the dialog changed the map, so an OK without a change returns false.
  bool Run(TGameMap& map, int index, const std::function<void(CDialog&)>& act, int expected = IDOK) {
    Dlg dlg(nullptr, &map, 0, index);
    TModalScript::PushDialog(act);
    EXPECT_EQ(dlg.DoModal(), expected);
    return dlg.modified;
  }
  const THeroPlaceholder& At(const TGameMap& map, int index) {
    return dynamic_cast<const THeroPlaceholder&>(*map.FindObject(false, index));
  }
  static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
  static std::vector<int> Values(CDialog& d, int id) {
    const CComboBox& combo = *d.GetDlgItemAs<CComboBox>(id);
    std::vector<int> values;
    for (int i = 0; i < combo.GetCount(); ++i)
      values.push_back(ItemValue(combo, i));
    return values;
  }
  static int Selected(CDialog& d, int id) {
    const CComboBox& combo = *d.GetDlgItemAs<CComboBox>(id);
    // An empty selection reads as -100, a value no test expects, so it fails the comparison
    // instead of reaching for item -1.
    return combo.GetCurSel() < 0 ? -100 : ItemValue(combo, combo.GetCurSel());
  }
  static void Choose(CDialog& d, int id, int value) {
    CComboBox& combo = *d.GetDlgItemAs<CComboBox>(id);
    combo.SetCurSel(FindValueItem(combo, value));
    // Setting the selection from code sends no notification in the Win32 model, so the dialog is
    // told by hand; without this the hero list would not follow the class.
    d.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
  }
  static void Click(CDialog& d, int id) { d.GetDlgItemAs<CButton>(id)->Click(); }
};

}  // namespace

TEST_F(HeroPlaceholderDlgTest, SwitchingToAHeroPicksTheFirstClassAndItsLowestFreeHero) {
  TGameMap map = LandMap();
  const int index = Add(map, Placeholder(), 5, 5, 0);
  const int taken = Add(map, Hero(0), 8, 8, 1);
  // Hero 0 now counts as used, which makes hero 1 the lowest free one of class 0.
  map.SetHeroId(false, taken, 0);
  EXPECT_TRUE(Run(map, index, [](CDialog& d) {
    EXPECT_FALSE(Enabled(d, Dlg::IdClass));
    EXPECT_EQ(d.GetDlgItem(Dlg::IdRating)->GetWindowText(), "1");
    Click(d, Dlg::IdSpecificHero);
    EXPECT_FALSE(Enabled(d, Dlg::IdRating));
    EXPECT_EQ(Selected(d, Dlg::IdClass), 0);
    EXPECT_EQ(Selected(d, Dlg::IdHero), 1) << "hero 0 is on the map";
    Choose(d, Dlg::IdClass, 2);
    // The expected ids fit blocks of eight heroes per class: class 2 starts at 2 * 8 = 16 and
    // holds 18.
    EXPECT_EQ(Selected(d, Dlg::IdHero), 16);
    Choose(d, Dlg::IdClass, 0);
    EXPECT_EQ(Selected(d, Dlg::IdHero), 1) << "the first class chosen again lists its heroes";
    Choose(d, Dlg::IdClass, 2);
    Choose(d, Dlg::IdHero, 18);
    d.PressButton(IDOK);
  }));
  EXPECT_EQ(At(map, index).GetHeroId(), 18);
  EXPECT_EQ(At(map, index).GetRating(), 1);
  EXPECT_TRUE(map.GetUsedHeroes().test(18));
}

TEST_F(HeroPlaceholderDlgTest, BackToARatingLosesTheHeroAndClampsTheRating) {
  TGameMap map = LandMap();
  const int index = Add(map, Placeholder(), 5, 5, 0);
  // This marks hero 20 as used by the placeholder itself, so the dialog has to make an exception
  // for it when it lists the free heroes.
  map.SetPlaceholderHeroId(false, index, 20);
  EXPECT_TRUE(Run(map, index, [](CDialog& d) {
    EXPECT_EQ(Selected(d, Dlg::IdHero), 20) << "its own hero stays selectable";
    EXPECT_FALSE(Enabled(d, Dlg::IdRatingSpin));
    Click(d, Dlg::IdByRating);
    EXPECT_EQ(d.GetDlgItem(Dlg::IdRating)->GetWindowText(), "1");
    EXPECT_EQ(d.GetDlgItemAs<CComboBox>(Dlg::IdHero)->GetCount(), 0);
    d.GetDlgItem(Dlg::IdRating)->SetWindowText("0");
    // Text set from code is not clamped until the field loses focus, so that loss is sent by hand;
    // 0 then becomes 1 and, below, 9 becomes 8.
    d.OnChildNotify(Dlg::IdRating, TNotifyInfo{EN_KILLFOCUS});
    EXPECT_EQ(d.GetDlgItem(Dlg::IdRating)->GetWindowText(), "1");
    d.GetDlgItem(Dlg::IdRating)->SetWindowText("9");
    d.OnChildNotify(Dlg::IdRating, TNotifyInfo{EN_KILLFOCUS});
    EXPECT_EQ(d.GetDlgItem(Dlg::IdRating)->GetWindowText(), "8");
    d.PressButton(IDOK);
  }));
  EXPECT_EQ(At(map, index).GetHeroId(), -1);
  EXPECT_EQ(At(map, index).GetRating(), 8);
  EXPECT_FALSE(map.GetUsedHeroes().test(20));
}

TEST_F(HeroPlaceholderDlgTest, RatingTypedOutOfRangeIsClampedAtOK) {
  struct TCase {
    const char* typed;
    int stored;
    bool modified;
  } cases[] = {{"0", 1, false}, {"", 1, false}, {"5", 5, true}, {"9", 8, true}};
  for (const TCase& c : cases) {
    TGameMap map = LandMap();
    const int index = Add(map, Placeholder(), 5, 5, 0);
    EXPECT_EQ(Run(map, index, [&](CDialog& d) {
      // No loss of focus is sent here, so OK has to clamp by itself. Both 0 and the empty text end
      // as 1, the rating already stored, hence no change; 9 ends as 8, which is one.
      d.GetDlgItem(Dlg::IdRating)->SetWindowText(c.typed);
      d.PressButton(IDOK);
    }), c.modified) << '"' << c.typed << '"';
    EXPECT_EQ(At(map, index).GetRating(), c.stored);
  }
}

TEST_F(HeroPlaceholderDlgTest, OwnersAreThoseThatCanTakeAHeroAndCancelChangesNothing) {
  TGameMap map = LandMap();
  // Player 1 holds eight heroes and can take no more.
  for (int i = 0; i < 8; ++i)
    Add(map, RandomHero(), 2 + 3 * i, 20, 1);
  const int index = Add(map, Placeholder(), 5, 5, 0);
  // The copy shares storage with the map until one of them is written, so the later check catches
  // even a write of equal values.
  const TGameMap before = map;
  EXPECT_FALSE(Run(
      map, index,
      [](CDialog& d) {
        const std::vector<int> owners = Values(d, Dlg::IdOwner);
        EXPECT_EQ(owners, (std::vector<int>{0, 2, 3, 4, 5, 6, 7}));
        Choose(d, Dlg::IdOwner, 3);
        Click(d, Dlg::IdSpecificHero);
        d.PressButton(IDCANCEL);
      },
      IDCANCEL));
  EXPECT_TRUE(map.SharesStorageWith(before));
  EXPECT_TRUE(Run(map, index, [](CDialog& d) {
    Choose(d, Dlg::IdOwner, 3);
    d.PressButton(IDOK);
  }));
  EXPECT_EQ(At(map, index).GetOwner(), 3);
}

TEST_F(HeroPlaceholderDlgTest, NoFreeHeroDisablesTheSpecificHeroChoice) {
  TGameMap map = LandMap();
  TAllowedHeroes none;
  // A set bit bars a hero, so setting them all leaves none to choose.
  none.set();
  map.SetAllowedHeroes(none);
  const int index = Add(map, Placeholder(), 5, 5, 0);
  EXPECT_FALSE(Run(map, index, [](CDialog& d) {
    EXPECT_FALSE(Enabled(d, Dlg::IdSpecificHero));
    d.PressButton(IDOK);
  }));
}

// What the dialog stores is what a saved map holds, in both editions and across a
// raise; an untouched OK afterwards changes nothing.
TEST_F(HeroPlaceholderDlgTest, ChoicesSurviveSaveReopenAndARaise) {
  SetMapObjectTemplates(TObjectTypeList());
  for (int format : {1, 2}) {
    TGameMap map = LandMap(format);
    const int byRating = Add(map, Placeholder(), 5, 5, 0);
    const int byHero = Add(map, Placeholder(), 8, 5, 0);
    EXPECT_TRUE(Run(map, byRating, [](CDialog& d) {
      Choose(d, Dlg::IdOwner, 2);
      d.GetDlgItem(Dlg::IdRating)->SetWindowText("5");
      d.PressButton(IDOK);
    }));
    int hero = -1;  // the last one offered: a hero of the 156-hero editions
    EXPECT_TRUE(Run(map, byHero, [&](CDialog& d) {
      Click(d, Dlg::IdSpecificHero);
      Choose(d, Dlg::IdClass, Values(d, Dlg::IdClass).back());
      hero = Values(d, Dlg::IdHero).back();
      Choose(d, Dlg::IdHero, hero);
      d.PressButton(IDOK);
    }));
    EXPECT_GE(hero, 128);
    // The same checks run on the edited map, on the map read back from its bytes and, for format
    // 1, on that reopened map raised to format 2 and read back again: three stages for format 1,
    // two for format 2.
    std::vector<TGameMap> stages{map, MapFromBytes(MapBytes(map), format)};
    if (format == 1) {
      TGameMap raised = stages.back();
      raised.SetFormat(2);
      stages.push_back(MapFromBytes(MapBytes(raised), 2));
    }
    for (TGameMap& back : stages) {
      SCOPED_TRACE(testing::Message() << "format " << format << " format now " << back.GetFormat());
      EXPECT_EQ(At(back, byRating).GetOwner(), 2);
      EXPECT_EQ(At(back, byRating).GetHeroId(), -1);
      EXPECT_EQ(At(back, byRating).GetRating(), 5);
      EXPECT_EQ(At(back, byHero).GetHeroId(), hero);
      EXPECT_EQ(At(back, byHero).GetRating(), 1);
      // The placeholder with a rating counts as open; the one naming a hero is instead listed by
      // that hero's id under its owner, player 0.
      EXPECT_EQ(back.PlayerStatistics(2).openPlaceholders, 1u);
      EXPECT_EQ(*back.PlayerStatistics(0).placeholderIds, std::set<int>{hero});
      for (int index : {byRating, byHero}) {
        const TGameMap before = back;
        EXPECT_FALSE(Run(back, index, [](CDialog& d) { d.PressButton(IDOK); }));
        EXPECT_TRUE(back.SharesStorageWith(before));
      }
    }
  }
  // The template list set at the start outlives the test body, so it is put back before later
  // tests run.
  ResetMapObjectTemplates();
}

// The two ways of naming the hero, and the fields of each, carry their own texts.
TEST_F(HeroPlaceholderDlgTest, EachChoiceCarriesItsOwnText) {
  TGameMap map = LandMap();
  const int index = Add(map, Placeholder(), 5, 5, 0);
  Run(
    map, index,
    [](CDialog& d) {
      const struct {
        int id;
        const TTextRef& text;
      } cases[] = {
        {Dlg::IdOwnerLabel, EditorText::Entry<46, 0>}, {Dlg::IdGroup, EditorText::Entry<46, 1>},
        {Dlg::IdByRating, EditorText::Entry<46, 2>},   {Dlg::IdSpecificHero, EditorText::Entry<46, 3>},
        {Dlg::IdRatingLabel, EditorText::Entry<46, 4>}, {Dlg::IdClassLabel, EditorText::Entry<46, 5>},
        {Dlg::IdHeroLabel, EditorText::Entry<46, 6>},
      };
      for (const auto& c : cases) {
        // Two empty texts would compare equal, so the expected one is first shown to hold
        // something.
        EXPECT_FALSE(std::string(c.text.c_str()).empty()) << c.id;
        EXPECT_EQ(d.GetDlgItem(c.id)->GetWindowText(), c.text.c_str()) << c.id;
      }
      d.PressButton(IDCANCEL);
    },
    IDCANCEL);
}
