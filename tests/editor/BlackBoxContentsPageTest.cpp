// The treasure contents page of the box and event sheets, driven as the user would.
#include "ObjectDlgTest.h"
#include "ObjectTestSupport.h"
#include "TraitNames.h"

#include "Editor/dialogs/BlackBoxPropsContentsPage.h"
#include "Editor/dialogs/BlackBoxPropsSheet.h"
#include "Editor/dialogs/EditCreatureStackDlg.h"
#include "Editor/dialogs/EntryListPart.h"
#include "Editor/dialogs/EventPropsSheet.h"
#include "Editor/dialogs/PickArtifact.h"
#include "Editor/dialogs/ResourceQuantitiesDlg.h"
#include "Editor/dialogs/TreasurePropsGuardiansPage.h"
#include "foundation/RawIStream.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace {

using Page = TBlackBoxPropsContentsPage;
// Counted from 0: page 1 of these sheets is the guardians page, and the contents page follows it.
constexpr int ContentsPageIndex = 2;

// The fixture gives creatures, spells, artifacts and skills predictable names and replaces the
// artifact picker with a hook, so a test sets nextArtifact instead of scripting that dialog. The
// other entry editors are still queued through TModalScript before the click that opens them.
// Categories are plain numbers: 0 to 5 hold single values, 6 to 9 the lists of skills, artifacts,
// spells and creatures.
class BlackBoxContentsPageTest : public ObjectDlgTest {
protected:
  void SetUp() override {
    ObjectDlgTest::SetUp();
    NameCreaturesByNumber();
    for (int s = 0; s < SpellCount; ++s) {
      // Names sort in the reverse of the numbers.
      SpellTraits[s].name = "Spell" + std::to_string(200 - s);
      // A spell with no school is not offered by the spell list, so a test starts with nothing on
      // offer and gives a school to the spells it needs.
      SpellTraits[s].schools = 0;
    }
    NameArtifactsByNumber();
    for (int s = 0; s < SecondarySkillCount; ++s)
      SecondarySkillNames[s] = "Skill" + std::to_string(s);
    SkillLevelNames = {"Basic", "Advanced", "Expert"};
    // The hook notes the format and the artifact passed to the picker and answers with
    // nextArtifact, where nullopt stands for Cancel. It captures the fixture, so it has to be
    // taken out again before the fixture is destroyed.
    SetArtifactPickerHook([this](CWnd*, int format, int current) -> std::optional<int> {
      pickerCalls.push_back({format, current});
      return nextArtifact;
    });
  }
  void TearDown() override {
    // The hook is removed first, while the fixture it points to still exists.
    SetArtifactPickerHook(nullptr);
    ObjectDlgTest::TearDown();
  }

  // Runs the box sheet on the contents page with category `category` shown.
  int RunContents(TBlackBoxPropsSheet& sheet, int category, std::function<void(Page&, CDialog&)> act,
                  int button = IDOK) {
    // The action runs while the sheet is open, and the given button then closes it. The category
    // is chosen through the combo, and the page must report it and show its dialog before the
    // action gets it.
    return RunPage(sheet, ContentsPageIndex, [&](CPropertyPage& p) {
      auto& page = dynamic_cast<Page&>(p);
      Choose(page, Page::IdCategory, category);
      EXPECT_EQ(page.ShownCategory(), category);
      EXPECT_TRUE(page.Category(category).IsWindowVisible());
      act(page, page.Category(category));
    }, button);
  }

  // Setting the selection from code sends no LBN_SELCHANGE, so it is passed on by hand to let the
  // buttons follow. Index -1 clears the selection, which makes the next Add append.
  static void Select(CDialog& d, int id, int index) {
    d.GetDlgItemAs<CListBox>(id)->SetCurSel(index);
    d.OnChildNotify(id, TNotifyInfo{LBN_SELCHANGE});
  }
  // Returns the item data in row order. For spells and artifacts it is the number itself; for
  // skills and creatures it is a packed pair, so one comparison covers both values and the order.
  static std::vector<std::uintptr_t> Items(CDialog& d, int id) {
    std::vector<std::uintptr_t> data;
    const CListBox& list = *d.GetDlgItemAs<CListBox>(id);
    for (int i = 0; i < list.GetCount(); ++i)
      data.push_back(list.GetItemData(i));
    return data;
  }
  // The ids are given in the order Add, Edit, Remove, Remove all.
  static void ExpectButtons(CDialog& d, const std::array<int, 4>& ids, std::array<bool, 4> enabled) {
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Enabled(d, ids[i]), enabled[i]) << "button " << i;
  }

  std::vector<std::pair<int, int>> pickerCalls;
  // The answer stays in force until it is changed, unlike a queued dialog script, which is used up
  // by one dialog. Two clicks on Add therefore add the same artifact twice.
  std::optional<int> nextArtifact;
};

TEST_F(BlackBoxContentsPageTest, LoadedValuesShowAndOkOrCancelChangeNothing) {
  auto box = Make<TBlackBox>(6);
  TBlackBoxContents& c = box.GetMutableContents();
  c.SetExperience(500);
  // The mana page has an amount and a gain or loss button, so -25 must show as "25" with loss
  // checked.
  c.SetMana(-25);
  c.SetMorale(2);
  c.SetLuck(-3);
  c.SetPrimarySkills({{1, 2, 3, 4}});
  c.SetArtifacts({3, 3, 1});
  c.SetCreatures({{12, 30}, {4, 1}});
  // A copy is taken to compare against, since c refers to the contents inside the box.
  const TBlackBoxContents before = c;
  for (int button : {IDOK, IDCANCEL}) {
    // A new sheet is built for each closing button, because a sheet loads its values from the box.
    TBlackBoxPropsSheet sheet(nullptr, &box, 2);
    RunPage(sheet, ContentsPageIndex, [&](CPropertyPage& p) {
      auto& page = dynamic_cast<Page&>(p);
      EXPECT_EQ(ComboValues(page, Page::IdCategory), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
      EXPECT_EQ(page.ShownCategory(), 0);
      EXPECT_EQ(Text(page.Category(0), TExperienceBonusDlg::IdEdit), "500");
      CDialog& mana = page.Category(1);
      EXPECT_EQ(Text(mana, TManaBonusDlg::IdEdit), "25");
      EXPECT_TRUE(Checked(mana, TManaBonusDlg::IdLoss));
      EXPECT_EQ(Text(mana, TManaBonusDlg::IdGain), (EditorText::Entry<8, 18>.c_str()));
      EXPECT_EQ(Text(mana, TManaBonusDlg::IdLoss), (EditorText::Entry<8, 19>.c_str()));
      EXPECT_TRUE(Checked(page.Category(2), TBonusRadiosDlg::RadioIds[3 - 1]));  // +2: third button
      // The buttons stand for 0, +1, +2, +3, -1, -2, -3, each with its own text.
      static constexpr TTextRef bonusTexts[7] = {EditorText::Entry<8, 10>, EditorText::Entry<8, 11>,
                                                 EditorText::Entry<8, 12>, EditorText::Entry<8, 13>,
                                                 EditorText::Entry<8, 14>, EditorText::Entry<8, 15>,
                                                 EditorText::Entry<8, 16>};
      for (int category : {2, 3})
        for (int i = 0; i < 7; ++i)
          EXPECT_EQ(Text(page.Category(category), TBonusRadiosDlg::RadioIds[static_cast<std::size_t>(i)]),
                    bonusTexts[i].c_str())
              << "category " << category << " button " << i;
      // Index 0 is no change, 1 to 3 are the bonuses, and a penalty of n is at 3 + n, so luck -3
      // is index 6.
      EXPECT_TRUE(Checked(page.Category(3), TBonusRadiosDlg::RadioIds[6]));
      EXPECT_EQ(Text(page.Category(5), TPrimarySkillBonusesDlg::EditIds[3]), "4");
      static constexpr TTextRef skillTexts[4] = {EditorText::Entry<8, 21>, EditorText::Entry<8, 22>,
                                                 EditorText::Entry<8, 23>, EditorText::Entry<8, 24>};
      for (int s = 0; s < 4; ++s)
        EXPECT_EQ(Text(page.Category(5), TPrimarySkillBonusesDlg::LabelIds[static_cast<std::size_t>(s)]),
                  skillTexts[s].c_str())
            << s;
      // The categories do not take their texts in ascending order: the seventh uses entry 27,
      // ahead of 21, 23 and 25. The table here fixes which text belongs to which category number.
      static constexpr TTextRef categoryTexts[10] = {
        EditorText::Shared<12>, EditorText::Shared<13>, EditorText::Shared<14>, EditorText::Shared<15>,
        EditorText::Shared<17>, EditorText::Shared<19>, EditorText::Shared<27>, EditorText::Shared<21>,
        EditorText::Shared<23>, EditorText::Shared<25>};
      CComboBox& categories = *page.GetDlgItemAs<CComboBox>(Page::IdCategory);
      for (int i = 0; i < 10; ++i)
        EXPECT_EQ(categories.GetLBText(i), categoryTexts[i].c_str()) << "category " << i;
      // The repeated 3 and the unsorted order must show exactly as stored, because the order of a
      // list is part of the contents.
      EXPECT_EQ(Items(page.Category(7), TContentsArtifactsDlg::IdList), (std::vector<std::uintptr_t>{3, 3, 1}));
      EXPECT_EQ(page.Category(9).GetDlgItemAs<CListBox>(TCreaturesDlg::IdList)->GetText(0), "C12\t30");
      // Before Cancel the pages are really changed, so the checks after closing prove that the
      // edits are dropped and not merely absent.
      if (button == IDCANCEL) {
        Type(page.Category(0), TExperienceBonusDlg::IdEdit, "7");
        Click(page.Category(2), TBonusRadiosDlg::RadioIds[0]);
      }
    }, button);
    EXPECT_FALSE(sheet.IsModified());
    EXPECT_EQ(box.GetContents(), before);
  }
  // Never shown: nothing is read or written.
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  // The contents page is never activated here, so pressing OK must not store values from controls
  // that were not loaded.
  RunPage(sheet, 0, [](CPropertyPage&) {});
  EXPECT_FALSE(sheet.IsModified());
  EXPECT_EQ(box.GetContents(), before);
}

TEST_F(BlackBoxContentsPageTest, NumberCategoriesWriteTheirValuesIntoADetachedBlock) {
  auto box = Make<TBlackBox>(6);
  // A non-zero mana in the shared block shows later that the other box kept its own value.
  box.GetMutableContents().SetMana(10);
  auto sharer = box;  // shares the contents block until one of them writes
  ASSERT_TRUE(box.SharesContentsWith(sharer));
  TBlackBoxPropsSheet sheet(nullptr, &box, 1);
  RunPage(sheet, ContentsPageIndex, [&](CPropertyPage& p) {
    auto& page = dynamic_cast<Page&>(p);
    // The values go into the category dialogs without choosing them in the combo first. OK must
    // collect all the categories, not just the one on show.
    Type(page.Category(0), TExperienceBonusDlg::IdEdit, "1234");
    Type(page.Category(1), TManaBonusDlg::IdEdit, "30");
    // The amount is typed without a sign and the loss button makes it negative, so 30 is stored as
    // -30.
    Click(page.Category(1), TManaBonusDlg::IdLoss);
    Click(page.Category(2), TBonusRadiosDlg::RadioIds[4]);  // fifth: -1
    Click(page.Category(3), TBonusRadiosDlg::RadioIds[3]);  // +3
    auto& quantities = dynamic_cast<TResourcesDlg&>(page.Category(4)).Quantities();
    Type(quantities, TResourceQuantitiesDlg::IdAmount0 + 2, "7");
    // The take box does the same for a resource: amount 7 in slot 2 is stored as -7, while 900 in
    // slot 6, with its box left alone, stays positive.
    Click(quantities, TResourceQuantitiesDlg::IdTake0 + 2);
    Type(quantities, TResourceQuantitiesDlg::IdAmount0 + 6, "900");
    Type(page.Category(5), TPrimarySkillBonusesDlg::EditIds[1], "9");
    // An emptied edit counts as 0 and leaves the other skills alone.
    Type(page.Category(5), TPrimarySkillBonusesDlg::EditIds[2], "");
  });
  EXPECT_TRUE(sheet.IsModified());
  // The write must give the box a contents block of its own. Without that, the other box would
  // receive the same edits, which the last two checks rule out.
  EXPECT_FALSE(box.SharesContentsWith(sharer));
  const TBlackBoxContents& c = box.GetContents();
  EXPECT_EQ(c.GetExperience(), 1234);
  EXPECT_EQ(c.GetMana(), -30);
  EXPECT_EQ(c.GetMorale(), -1);
  EXPECT_EQ(c.GetLuck(), 3);
  EXPECT_EQ(c.GetResources().amounts, (std::array<int, 7>{0, 0, -7, 0, 0, 0, 900}));
  EXPECT_EQ(c.GetPrimarySkills().values, (std::array<int, 4>{0, 9, 0, 0}));
  EXPECT_EQ(sharer.GetContents().GetMana(), 10);
  EXPECT_EQ(sharer.GetContents().GetExperience(), 0);
}

// Stored values no control can show (from a file) survive an OK that did not touch them.
TEST_F(BlackBoxContentsPageTest, UntouchedValuesBeyondTheControlsAreKept) {
  auto box = Make<TBlackBox>(6);
  TBlackBoxContents& c = box.GetMutableContents();
  c.SetExperience(123456789);
  c.SetMana(-1500);
  c.SetMorale(5);
  c.SetLuck(-7);
  c.SetPrimarySkills({{-5, 120, 0, 0}});
  const TBlackBoxContents before = c;
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunContents(sheet, 2, [](Page&, CDialog& morale) {
    // Morale 5 has no button, so none may be checked; showing the nearest one would turn into a
    // stored change on OK.
    for (int id : TBonusRadiosDlg::RadioIds)
      EXPECT_FALSE(Checked(morale, id));
  });
  EXPECT_FALSE(sheet.IsModified());
  EXPECT_EQ(box.GetContents(), before);

  TBlackBoxPropsSheet changed(nullptr, &box, 2);
  // One category is really changed this time. The others hold values their controls cannot show,
  // so they have to be kept from the loaded contents instead of being read back from the controls.
  RunContents(changed, 2, [](Page&, CDialog& morale) { Click(morale, TBonusRadiosDlg::RadioIds[1]); });
  EXPECT_EQ(box.GetContents().GetMorale(), 1);
  EXPECT_EQ(box.GetContents().GetMana(), -1500);
  EXPECT_EQ(box.GetContents().GetExperience(), 123456789);
}

// A file may give a stack one of the random creatures (-2 .. -15) or the empty
// type: the list shows it, and an OK on the page keeps it as it was.
TEST_F(BlackBoxContentsPageTest, StoredStacksOfNegativeTypesAreKept) {
  auto box = Make<TBlackBox>(6);
  // The last stack is an empty one, type -1 with count 0. It still counts as a row, so the list
  // has four entries.
  box.GetMutableContents().SetCreatures({{-3, 10}, {12, 5}, {-15, 1}, {-1, 0}});
  const TBlackBoxContents before = box.GetContents();
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunContents(sheet, 9, [](Page&, CDialog& creatures) {
    const CListBox& list = *creatures.GetDlgItemAs<CListBox>(TCreaturesDlg::IdList);
    ASSERT_EQ(list.GetCount(), 4);
    // A type without a creature name is listed by its number, with a tab between it and the count.
    EXPECT_EQ(list.GetText(0), "-3\t10");
    EXPECT_EQ(list.GetText(1), "C12\t5");
    EXPECT_EQ(list.GetText(2), "-15\t1");
  });
  EXPECT_FALSE(sheet.IsModified());
  EXPECT_EQ(box.GetContents(), before);

  // Another category changed: the whole contents are written, the stacks as they were.
  TBlackBoxPropsSheet changed(nullptr, &box, 2);
  RunContents(changed, 0, [](Page&, CDialog& experience) { Type(experience, TExperienceBonusDlg::IdEdit, "40"); });
  EXPECT_TRUE(changed.IsModified());
  EXPECT_EQ(box.GetContents().GetExperience(), 40);
  EXPECT_EQ(box.GetContents().GetCreatures(), before.GetCreatures());
}

// A file holds each stack count as a signed 16-bit number: a negative one stays as
// it is when another category is changed and the whole contents are written.
TEST_F(BlackBoxContentsPageTest, NegativeStackCountsOfAFileSurviveAChangeElsewhere) {
  // 45 zero bytes stand for all that comes before the creatures: experience, mana, morale and
  // luck, seven resources, four primary skills, and the empty skill, artifact and spell lists with
  // one count byte each. The byte 2 added next is the number of stacks.
  std::string bytes(4 + 4 + 2 + 7 * 4 + 4 + 3, '\0');
  bytes += '\2';
  for (int v : {3, -5, 4, 10}) {
    // Numbers are written with the low byte first, type before count. For -5 the two bytes are
    // 0xFB and 0xFF, which must be read back as a signed value.
    bytes += static_cast<char>(v & 0xff);
    bytes += static_cast<char>(v >> 8 & 0xff);
  }
  bytes += std::string(8, '\0');
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  auto box = Make<TBlackBox>(6);
  // 28 is the code of the newest of the three formats used here, the one with index 2; its
  // creature types take two bytes.
  box.GetMutableContents().Read(in, 28);
  const std::vector<TArmyStack> stacks = {{3, -5}, {4, 10}};
  // This makes sure that the negative count was read correctly, so a later difference can be put
  // down to the page.
  ASSERT_EQ(box.GetContents().GetCreatures(), stacks);
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunContents(sheet, 0, [](Page&, CDialog& experience) { Type(experience, TExperienceBonusDlg::IdEdit, "40"); });
  EXPECT_TRUE(sheet.IsModified());
  EXPECT_EQ(box.GetContents().GetExperience(), 40);
  EXPECT_EQ(box.GetContents().GetCreatures(), stacks);
}

// Such a stack can still be edited: a new count is taken and the creature kept.
TEST_F(BlackBoxContentsPageTest, EditedCountOfARandomStackIsTaken) {
  auto box = Make<TBlackBox>(6);
  box.GetMutableContents().SetCreatures({{12, 5}, {-3, 10}});
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunContents(sheet, 9, [](Page&, CDialog& creatures) {
    Select(creatures, TCreaturesDlg::IdList, 1);
    TModalScript::PushDialog([](CDialog& e) {
      // The editor must offer the stack's own type although it is a negative number. If it were
      // missing, OK would have no creature to store with the new count.
      EXPECT_EQ(ComboValue(e, TEditCreatureStackDlg::IdCreature), -3);
      Type(e, TEditCreatureStackDlg::IdCount, "25");
      e.PressButton(IDOK);
    });
    // 1492 is the Edit button of the creature list. The script is already queued, and the Pending
    // check below shows that the click really opened the dialog.
    Click(creatures, 1492);
    EXPECT_EQ(TModalScript::Pending(), 0u);
    EXPECT_EQ(creatures.GetDlgItemAs<CListBox>(TCreaturesDlg::IdList)->GetText(1), "-3\t25");
  });
  EXPECT_TRUE(sheet.IsModified());
  EXPECT_EQ(box.GetContents().GetCreatures(), (std::vector<TArmyStack>{{12, 5}, {-3, 25}}));
}

TEST_F(BlackBoxContentsPageTest, ListCategoriesShowTheirHeadersAndButtons) {
  // Each case names a list category, its header labels with their texts, and its four buttons in
  // the order Add, Edit, Remove, Remove all. The four lists share the same button texts under
  // different ids.
  struct Case {
    int category;
    std::vector<std::pair<int, TTextRef>> headers;
    std::array<int, 4> buttons;
  };
  const Case cases[] = {
    {6, {{1654, EditorText::Entry<8, 25>}, {1655, EditorText::Entry<8, 26>}}, {1471, 1472, 1473, 1474}},
    {7, {{1645, EditorText::Entry<8, 5>}}, {1129, 1130, 1131, 1132}},
    {8, {{1656, EditorText::Entry<8, 27>}}, {1483, 1484, 1485, 1486}},
    {9, {{1200, EditorText::Entry<8, 6>}, {1631, EditorText::Entry<8, 7>}}, {1491, 1492, 1493, 1494}},
  };
  const TTextRef buttonTexts[] = {EditorText::Entry<8, 1>, EditorText::Entry<8, 2>, EditorText::Entry<8, 3>,
                                  EditorText::Entry<8, 4>};
  auto box = Make<TBlackBox>(6);
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunPage(sheet, ContentsPageIndex, [&](CPropertyPage& p) {
    auto& page = dynamic_cast<Page&>(p);
    for (const Case& c : cases) {
      CDialog& d = page.Category(c.category);
      for (const auto& [id, text] : c.headers) {
        // The text is checked to be non-empty first, since two empty strings would match and prove
        // nothing.
        EXPECT_FALSE(std::string(text.c_str()).empty());
        EXPECT_EQ(Text(d, id), text.c_str()) << "category " << c.category << " header " << id;
      }
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Text(d, c.buttons[i]), buttonTexts[i].c_str()) << "category " << c.category << " button " << i;
      // Nothing listed, nothing selected.
      for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(Enabled(d, c.buttons[i])) << "category " << c.category << " button " << i;
    }
  }, IDCANCEL);
}

TEST_F(BlackBoxContentsPageTest, SecondarySkillsOfferEachSkillOnceUpToEight) {
  using D = TContentsSecondarySkillsDlg;
  const std::array<int, 4> buttons = {1471, 1472, 1473, 1474};
  auto box = Make<TBlackBox>(6);
  // One skill is stored at the start, so there is a taken skill to leave out and a row to insert
  // before.
  box.GetMutableContents().SetSecondarySkills({{5, 2}});
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunContents(sheet, 6, [&](Page&, CDialog& d) {
    // With a row listed but not selected, Add and Remove all are available, while Edit and Remove
    // wait for a selection.
    ExpectButtons(d, buttons, {true, false, false, true});
    EXPECT_EQ(d.GetDlgItemAs<CListBox>(D::IdList)->GetText(0), "Skill5\tAdvanced");
    // A new entry starts at the lowest skill left, level 1; skill 5 is not offered.
    TModalScript::PushDialog([](CDialog& e) {
      EXPECT_EQ(e.GetWindowText(), EditorText::Shared<179>.c_str());
      EXPECT_EQ(ComboValue(e, TEditSecondarySkillDlg::IdSkill), 0);
      EXPECT_TRUE(Checked(e, TEditSecondarySkillDlg::IdLevel1));
      const std::vector<int> offered = ComboValues(e, TEditSecondarySkillDlg::IdSkill);
      // 28 skills less the one already listed.
      EXPECT_EQ(offered.size(), 27u);
      EXPECT_EQ(std::count(offered.begin(), offered.end(), 5), 0);
      Choose(e, TEditSecondarySkillDlg::IdSkill, 9);
      Click(e, TEditSecondarySkillDlg::IdLevel3);
      e.PressButton(IDOK);
    });
    Select(d, D::IdList, 0);
    Click(d, buttons[0]);  // inserted before the selected entry
    // The item data has the level in the upper part and the skill in the low 16 bits, so 3 << 16 |
    // 9 is skill 9 at level 3.
    EXPECT_EQ(Items(d, D::IdList), (std::vector<std::uintptr_t>{3 << 16 | 9, 2 << 16 | 5}));
    // Editing offers the entry's own skill too.
    Select(d, D::IdList, 1);
    TModalScript::PushDialog([](CDialog& e) {
      EXPECT_EQ(ComboValue(e, TEditSecondarySkillDlg::IdSkill), 5);
      EXPECT_TRUE(Checked(e, TEditSecondarySkillDlg::IdLevel2));
      // Two skills are listed now, 9 and 5, but the entry being edited gives its own back: 28 less
      // skill 9 is again 27.
      EXPECT_EQ(ComboValues(e, TEditSecondarySkillDlg::IdSkill).size(), 27u);
      Choose(e, TEditSecondarySkillDlg::IdSkill, 6);
      e.PressButton(IDOK);
    });
    Click(d, buttons[1]);
    EXPECT_EQ(Items(d, D::IdList)[1], std::uintptr_t{2 << 16 | 6});
    // After the change from 5 to 6 the two must trade places: 6 is taken and 5 can be offered once
    // more.
    EXPECT_FALSE(dynamic_cast<D&>(d).Allowed().test(6));
    EXPECT_TRUE(dynamic_cast<D&>(d).Allowed().test(5));
    // With the selection cleared, the six skills that follow are appended in the order of the
    // loop. They bring the list from two entries to eight, its limit.
    Select(d, D::IdList, -1);
    for (int skill = 10; skill < 16; ++skill) {
      TModalScript::PushDialog([skill](CDialog& e) {
        Choose(e, TEditSecondarySkillDlg::IdSkill, skill);
        e.PressButton(IDOK);
      });
      Click(d, buttons[0]);
    }
    EXPECT_EQ(dynamic_cast<D&>(d).GetEntryCount(), 8);
    EXPECT_FALSE(Enabled(d, buttons[0]));
    // Remove gives the skill back and selects the entry now in its place.
    Select(d, D::IdList, 7);
    Click(d, buttons[2]);
    EXPECT_TRUE(Enabled(d, buttons[0]));
    // The last row was removed, so there is no entry at index 7 and the selection falls back to
    // the new last one, 6.
    EXPECT_EQ(d.GetDlgItemAs<CListBox>(D::IdList)->GetCurSel(), 6);
    EXPECT_TRUE(dynamic_cast<D&>(d).Allowed().test(15));
  });
  EXPECT_TRUE(sheet.IsModified());
  // Skill 9 leads because it was inserted before the first entry, 6 stands where 5 was, and 15 is
  // missing because it was removed. The others kept level 1, which a new entry starts with.
  const std::vector<TSecondarySkillLevel> expected = {{9, 3}, {6, 2}, {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}};
  EXPECT_EQ(box.GetContents().GetSecondarySkills(), expected);
}

TEST_F(BlackBoxContentsPageTest, ArtifactsRepeatUpToSixtyFourAndRemoveAllEmptiesTheList) {
  using D = TContentsArtifactsDlg;
  const std::array<int, 4> buttons = {1129, 1130, 1131, 1132};
  auto box = Make<TBlackBox>(6);
  // 62 equal artifacts leave room for two more and show that, unlike skills, artifacts may repeat.
  box.GetMutableContents().SetArtifacts(std::vector<int>(62, 8));
  TBlackBoxPropsSheet sheet(nullptr, &box, 1);
  RunContents(sheet, 7, [&](Page&, CDialog& d) {
    nextArtifact = 8;
    Click(d, buttons[0]);
    EXPECT_TRUE(Enabled(d, buttons[0]));
    nextArtifact = std::nullopt;  // Cancel adds nothing
    Click(d, buttons[0]);
    EXPECT_EQ(dynamic_cast<D&>(d).GetEntryCount(), 63);
    nextArtifact = 20;
    Click(d, buttons[0]);
    EXPECT_EQ(dynamic_cast<D&>(d).GetEntryCount(), 64);
    EXPECT_FALSE(Enabled(d, buttons[0]));
    // The picker gets the sheet's format, and -1 in place of a current artifact when an entry is
    // added.
    EXPECT_EQ(pickerCalls.front(), (std::pair{1, -1}));
    // Edit passes the selected artifact and replaces it in place.
    Select(d, D::IdList, 63);
    nextArtifact = 21;
    Click(d, buttons[1]);
    // Index 63 is the 64th entry, the 20 added just before, so that is what the picker must be
    // given to start from.
    EXPECT_EQ(pickerCalls.back(), (std::pair{1, 20}));
    EXPECT_EQ(Items(d, D::IdList).back(), 21u);
    // A double click edits, the Delete key removes the selected entry.
    nextArtifact = 22;
    // No new selection is made in between: an edit leaves its entry selected, so the double click
    // and then the Delete key act on the same row.
    d.OnChildNotify(D::IdList, TNotifyInfo{LBN_DBLCLK});
    EXPECT_EQ(Items(d, D::IdList).back(), 22u);
    d.OnChildNotify(D::IdList, TNotifyInfo{LBN_DELETEKEY});
    EXPECT_EQ(dynamic_cast<D&>(d).GetEntryCount(), 63);
    EXPECT_TRUE(Enabled(d, buttons[0]));
    Click(d, buttons[3]);
    EXPECT_EQ(dynamic_cast<D&>(d).GetEntryCount(), 0);
    // With the list empty there is nothing to select or remove, and only Add is left.
    ExpectButtons(d, buttons, {true, false, false, false});
    nextArtifact = 4;
    // The hook gives the same answer to both clicks, so the stored result is 4 twice.
    Click(d, buttons[0]);
    Click(d, buttons[0]);
  });
  EXPECT_EQ(box.GetContents().GetArtifacts(), (std::vector<int>{4, 4}));
}

TEST_F(BlackBoxContentsPageTest, SpellsLeaveTheOfferedSetAndComeBack) {
  using D = TContentsSpellsDlg;
  const std::array<int, 4> buttons = {1483, 1484, 1485, 1486};
  for (int s : {1, 2, 6, 57, 75})
    SpellTraits[s].schools = 1;  // 57 is excluded, 75 lies beyond the lists
  auto box = Make<TBlackBox>(6);
  // Spell 2 has a school and is taken by being listed; 4 shows that a stored spell is listed even
  // if it could not be offered.
  box.GetMutableContents().SetSpells({2, 4});  // 4 has no school: shown, never offered
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunContents(sheet, 8, [&](Page&, CDialog& d) {
    auto& spells = dynamic_cast<D&>(d);
    // Of the five spells given a school, 2 is already listed, 57 is excluded and 75 is beyond the
    // range, which leaves 1 and 6.
    EXPECT_EQ(spells.Allowed(), TContentsSpellSet().set(1).set(6));
    TModalScript::PushDialog([](CDialog& e) {
      EXPECT_EQ(e.GetWindowText(), EditorText::Shared<186>.c_str());
      // Sorted by name: the higher number first.
      EXPECT_EQ(Items(e, TSelectSpellDlg::IdList), (std::vector<std::uintptr_t>{6, 1}));
      EXPECT_FALSE(Enabled(e, IDOK));
      Select(e, TSelectSpellDlg::IdList, 0);
      EXPECT_TRUE(Enabled(e, IDOK));
      e.PressButton(IDOK);
    });
    Click(d, buttons[0]);
    // A double click picks the entry as OK does.
    TModalScript::PushDialog([](CDialog& e) {
      // The first dialog took spell 6, so row 0 is now spell 1.
      Select(e, TSelectSpellDlg::IdList, 0);
      e.OnChildNotify(TSelectSpellDlg::IdList, TNotifyInfo{LBN_DBLCLK});
    });
    Click(d, buttons[0]);
    // Both offered spells are listed now, and Add is disabled although the list is far from full.
    EXPECT_FALSE(Enabled(d, buttons[0]));
    // Removing the school-less spell offers nothing new.
    EXPECT_EQ(Items(d, D::IdList), (std::vector<std::uintptr_t>{2, 4, 6, 1}));
    Select(d, D::IdList, 1);
    Click(d, buttons[2]);
    // Spell 4 has no school, so its removal must not put it on offer; Add stays disabled.
    EXPECT_FALSE(Enabled(d, buttons[0]));
    // Editing offers the entry's own spell, selected.
    Select(d, D::IdList, 0);
    TModalScript::PushDialog([](CDialog& e) {
      // Nothing else is left on offer, so the list consists of the edited spell alone. It must be
      // there and selected, or the editor would open empty.
      EXPECT_EQ(Items(e, TSelectSpellDlg::IdList), (std::vector<std::uintptr_t>{2}));
      EXPECT_EQ(e.GetDlgItemAs<CListBox>(TSelectSpellDlg::IdList)->GetCurSel(), 0);
      e.PressButton(IDCANCEL);
    });
    Click(d, buttons[1]);
    // The cancelled edit left the row selected. Removing spell 2, which has a school, puts it back
    // on offer and enables Add.
    Click(d, buttons[2]);
    EXPECT_TRUE(Enabled(d, buttons[0]));
  });
  EXPECT_TRUE(sheet.IsModified());
  EXPECT_EQ(box.GetContents().GetSpells(), (std::vector<int>{6, 1}));
}

TEST_F(BlackBoxContentsPageTest, EventCreaturesUpToSevenAndAnotherOrderCountsAsAChange) {
  using D = TCreaturesDlg;
  const std::array<int, 4> buttons = {1491, 1492, 1493, 1494};
  auto event = Make<TEvent>(26);
  event.GetMutableContents().SetCreatures({{3, 10}, {4, 20}});
  // The value 1 sets bit 0, so the first player alone is present.
  std::bitset<PlayerCount> present(1);
  TEventPropsSheet sheet(nullptr, &event, &present, 2);
  RunPage(sheet, ContentsPageIndex, [&](CPropertyPage& p) {
    auto& page = dynamic_cast<Page&>(p);
    Choose(page, Page::IdCategory, 9);
    CDialog& d = page.Category(9);
    // Move the first stack to the end: remove it and add it again.
    Select(d, D::IdList, 0);
    Click(d, buttons[2]);
    // The second stack moved up to row 0 and is selected. Without the clearing that follows, the
    // new stacks would be inserted before it.
    EXPECT_EQ(d.GetDlgItemAs<CListBox>(D::IdList)->GetCurSel(), 0);
    Select(d, D::IdList, -1);
    for (int i = 0; i < 6; ++i) {
      TModalScript::PushDialog([](CDialog& e) {
        // The same creature is added six times: a type may repeat in the stacks, and one entry
        // plus six reaches the limit of seven.
        Choose(e, TEditCreatureStackDlg::IdCreature, 3);
        Type(e, TEditCreatureStackDlg::IdCount, "10");
        e.PressButton(IDOK);
      });
      Click(d, buttons[0]);
    }
    EXPECT_EQ(dynamic_cast<D&>(d).GetEntryCount(), 7);
    EXPECT_FALSE(Enabled(d, buttons[0]));
  });
  EXPECT_TRUE(sheet.IsModified());
  // The stack left from the start comes first and the six added ones follow.
  std::vector<TArmyStack> expected(7, TArmyStack{3, 10});
  expected[0] = {4, 20};
  EXPECT_EQ(event.GetContents().GetCreatures(), expected);

  // The same entries in another order are a change too.
  TEventPropsSheet again(nullptr, &event, &present, 2);
  RunPage(again, ContentsPageIndex, [&](CPropertyPage& p) {
    auto& page = dynamic_cast<Page&>(p);
    CDialog& d = page.Category(9);
    // Taking the first stack out and adding an equal one at the end leaves the same seven entries,
    // so a comparison that ignored the order would miss the change.
    Select(d, D::IdList, 0);
    Click(d, buttons[2]);
    Select(d, D::IdList, -1);
    TModalScript::PushDialog([](CDialog& e) {
      Choose(e, TEditCreatureStackDlg::IdCreature, 4);
      Type(e, TEditCreatureStackDlg::IdCount, "20");
      e.PressButton(IDOK);
    });
    Click(d, buttons[0]);  // nothing selected: appended
  });
  EXPECT_TRUE(again.IsModified());
  // Rotating by one moves {4, 20} from the front to the back, just as the removal and the new
  // entry did.
  std::rotate(expected.begin(), expected.begin() + 1, expected.end());
  EXPECT_EQ(event.GetContents().GetCreatures(), expected);
}

// A file may list any spell of the table, also those beyond the offered 70, and the
// game data may give such a spell a school: the list shows it, keeps it through an
// untouched OK, and removing it offers nothing new.
TEST_F(BlackBoxContentsPageTest, SpellsBeyondTheOfferedOnesStayListedWhateverTheirSchool) {
  using D = TContentsSpellsDlg;
  // 70 is the first number past the offered range of 0 to 69. Three of these four are past it, so
  // a school alone must not be enough to put a spell on offer.
  for (int s : {2, 70, 75, SpellCount - 1})
    SpellTraits[s].schools = 1;
  auto box = Make<TBlackBox>(6);
  const std::vector<int> stored = {75, 2, SpellCount - 1, 70, 75};
  box.GetMutableContents().SetSpells(stored);
  for (int button : {IDOK, IDCANCEL}) {
    TBlackBoxPropsSheet sheet(nullptr, &box, 2);
    RunContents(sheet, 8, [&](Page&, CDialog& d) {
      EXPECT_EQ(Items(d, D::IdList), (std::vector<std::uintptr_t>{75, 2, SpellCount - 1, 70, 75}));
      // The name is made from 200 - 75.
      EXPECT_EQ(d.GetDlgItemAs<CListBox>(D::IdList)->GetText(0), "Spell125");
      // Spell 2 could be offered but is listed already, and the others are out of range, so
      // nothing is left.
      EXPECT_TRUE(dynamic_cast<D&>(d).Allowed().none());
    }, button);
    EXPECT_FALSE(sheet.IsModified());
    EXPECT_EQ(box.GetContents().GetSpells(), stored);
  }
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunContents(sheet, 8, [&](Page&, CDialog& d) {
    Select(d, D::IdList, 0);
    Click(d, 1485);
    // 75 was stored twice and one copy is still listed. It would not be offered even after the
    // second was removed, because it lies past the range.
    EXPECT_TRUE(dynamic_cast<D&>(d).Allowed().none());
    EXPECT_FALSE(Enabled(d, 1483));
  });
  EXPECT_TRUE(sheet.IsModified());
  EXPECT_EQ(box.GetContents().GetSpells(), (std::vector<int>{2, SpellCount - 1, 70, 75}));
}

// The contents hold at most 127 spells; a file may already list that many, so no
// spell is offered that the contents could not take.
TEST_F(BlackBoxContentsPageTest, SpellsStopAtTheContentsLimit) {
  using D = TContentsSpellsDlg;
  const std::array<int, 4> buttons = {1483, 1484, 1485, 1486};
  SpellTraits[1].schools = 1;
  auto box = Make<TBlackBox>(6);
  box.GetMutableContents().SetSpells(std::vector<int>(MaxContentsListSize, 4));
  TBlackBoxPropsSheet sheet(nullptr, &box, 2);
  RunContents(sheet, 8, [&](Page&, CDialog& d) {
    // Spell 1 is available, so it is the length of the list and not a lack of spells that holds
    // Add back.
    EXPECT_TRUE(dynamic_cast<D&>(d).Allowed().test(1));
    ExpectButtons(d, buttons, {false, false, false, true});
    Select(d, D::IdList, 0);
    Click(d, buttons[2]);
    EXPECT_TRUE(Enabled(d, buttons[0]));
    // The removal left a row selected; clearing it makes the new spell go to the end, where the
    // expected list has it.
    Select(d, D::IdList, -1);
    TModalScript::PushDialog([](CDialog& e) {
      Select(e, TSelectSpellDlg::IdList, 0);
      e.PressButton(IDOK);
    });
    Click(d, buttons[0]);
    EXPECT_EQ(TModalScript::Pending(), 0u);
    EXPECT_EQ(dynamic_cast<D&>(d).GetEntryCount(), static_cast<int>(MaxContentsListSize));
    EXPECT_FALSE(Enabled(d, buttons[0]));
  });
  EXPECT_TRUE(sheet.IsModified());
  std::vector<int> expected(MaxContentsListSize, 4);
  expected.back() = 1;
  EXPECT_EQ(box.GetContents().GetSpells(), expected);
}

// The record of a box or an event as a file of the format may hold it: values no
// control offers, negative amounts and counts, doubled entries, skills at levels no
// button stands for, artifacts and spells the lists do not offer, a message with
// line breaks.
std::string RecordFromFile(int formatCode, bool event) {
  using namespace objtest;
  // Records of a format code below 20 hold a creature type in one byte, later ones in two; the
  // count takes two bytes in both. In one byte, type -3 is written as 0xFD.
  const auto stack = [formatCode](int type, int count) {
    return (formatCode < 20 ? U8(type) : I16(type)) + I16(count);
  };
  std::string r = U8(1) + Str(" a\n\nb \n") + U8(1);
  // Seven stacks follow, mixing ordinary, random and empty types with counts such as -5 and the
  // 16-bit maximum 32767.
  r += stack(3, 20000) + stack(-3, 5) + stack(-1, 0) + stack(149, 1) + stack(2, -5) + stack(-1, 0) + stack(0, 32767);
  r += Zeros(4);
  // Experience, mana, morale and luck, in that order. The mana is the lowest 32-bit number, which
  // has no positive counterpart, so it cannot be taken apart into an amount and a sign and put
  // together again as an int.
  r += I32(-5) + I32(-2147483648LL) + U8(5) + U8(-128);
  for (long long amount : {-2147483648LL, 2147483647LL, 100000LL, -1LL, 0LL, 99999LL, -100000LL})
    r += I32(amount);
  r += U8(-128) + U8(127) + U8(100) + U8(-1);
  // The count 4 is followed by pairs of skill and level. Skill 0 comes twice, and the levels 0, 5,
  // -1 and -128 all lie outside the 1 to 3 that have buttons.
  r += U8(4) + U8(27) + U8(0) + U8(0) + U8(5) + U8(0) + U8(-1) + U8(3) + U8(-128);
  // Below code 21 an artifact takes one byte and the numbers used go up to 127; later codes use
  // two bytes and numbers up to 143. Both lists repeat an artifact.
  const std::vector<int> artifacts =
      formatCode < 21 ? std::vector<int>{126, 127, 0, 127} : std::vector<int>{143, 128, 143, 0};
  r += U8(static_cast<int>(artifacts.size()));
  for (int a : artifacts)
    r += formatCode < 21 ? U8(a) : I16(a);
  r += U8(6) + U8(SpellCount - 1) + U8(57) + U8(0) + U8(0) + U8(70) + U8(1);
  // In the one-byte form 254 is the byte of -2, a random creature. The five stacks include the
  // lowest and the highest 16-bit count.
  r += U8(5) + stack(formatCode < 20 ? 254 : 149, -32768) + stack(-1, 5) + stack(-15, 0) + stack(149, 32767) +
       stack(3, 20000);
  r += Zeros(8);
  // An event goes on for seven more bytes after the part it shares with a box.
  if (event)
    r += U8(0x5a) + U8(7) + U8(0) + Zeros(4);
  return r;
}

// Such a record keeps every byte through an OK that changed nothing and through a
// Cancel, after every page and every category was shown, the guarded box turned off
// and on, and each list entry opened in its editor and cancelled.
TEST_F(BlackBoxContentsPageTest, FileRecordsKeepEveryByteThroughUntouchedSheets) {
  // Spells 1, 4, 7 and so on up to 67 get a school, so the spell editor has something to offer
  // when it is opened below.
  for (int s = 1; s < 70; s += 3)
    SpellTraits[s].schools = 1;
  SpellTraits[SpellCount - 1].schools = 1;  // as game data may give it one
  struct List {
    int category, list, edit;
  };
  const List lists[] = {{6, TContentsSecondarySkillsDlg::IdList, 1472},
                        {7, TContentsArtifactsDlg::IdList, 1130},
                        {8, TContentsSpellsDlg::IdList, 1484},
                        {9, TCreaturesDlg::IdList, 1492}};
  // The sheets take a format index and the records a code: 0, 1 and 2 go with 14, 21 and 28. The
  // two must be used together, or the record would be read in another layout.
  const int codes[] = {14, 21, 28};
  for (int format = 0; format < 3; ++format)
    for (bool isEvent : {false, true})
      for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(testing::Message() << "format " << format << (isEvent ? " event" : " box") << " button "
                                        << button);
        const TObjectType type = MakeType({.def = isEvent ? "event.def" : "box.def", .objectClass = isEvent ? 26 : 6,
                                           .trigger = Tiles({{0, 0}}), .terrains = 0xff});
        const TGameMap::TObjectPtr object =
            objtest::ReadRecord(type, RecordFromFile(codes[format], isEvent), codes[format]);
        auto& box = objtest::As<TBlackBox>(object);
        // The comparison is between two writes of the same object, before and after the sheet, so
        // it measures what the sheet changed.
        const std::string before = objtest::WriteRecord(box, format);
        const std::bitset<PlayerCount> present(0x0f);
        // One of the two sheets is created. Both pointers live outside the branches because the
        // sheet is run through its base class and then asked through its own type whether it was
        // modified.
        std::unique_ptr<TEventPropsSheet> eventSheet;
        std::unique_ptr<TBlackBoxPropsSheet> boxSheet;
        if (isEvent)
          eventSheet = std::make_unique<TEventPropsSheet>(nullptr, dynamic_cast<TEvent*>(&box), &present, format);
        else
          boxSheet = std::make_unique<TBlackBoxPropsSheet>(nullptr, &box, format);
        CPropertySheet& sheet = isEvent ? static_cast<CPropertySheet&>(*eventSheet) : *boxSheet;
        RunPage(sheet, 1, [&](CPropertyPage& guardians) {
          // Two clicks turn the box off and on again. The stacks must come through this unchanged,
          // including the negative ones and the empty ones.
          Click(guardians, TTreasurePropsGuardiansPage::IdGuarded);
          Click(guardians, TTreasurePropsGuardiansPage::IdGuarded);
          ASSERT_TRUE(sheet.SetActivePage(ContentsPageIndex));
          auto& page = dynamic_cast<Page&>(*sheet.GetPage(ContentsPageIndex));
          // Each category is shown once, and then 3 and 0 are visited again, so values are also
          // carried through leaving a category and coming back.
          for (int category : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 0})
            Choose(page, Page::IdCategory, category);
          nextArtifact = std::nullopt;
          for (const List& l : lists) {
            CDialog& d = page.Category(l.category);
            for (int i = 0; i < d.GetDlgItemAs<CListBox>(l.list)->GetCount(); ++i) {
              Select(d, l.list, i);
              // Artifacts are picked through the hook, which already answers with Cancel. A script
              // queued for them would not be used and would cancel some later dialog instead.
              if (l.category != 7)
                TModalScript::PushDialog([](CDialog& e) { e.PressButton(IDCANCEL); });
              Click(d, l.edit);
            }
          }
          sheet.SetActivePage(0);
        }, button);
        EXPECT_EQ(TModalScript::Pending(), 0u);
        EXPECT_FALSE(isEvent ? eventSheet->IsModified() : boxSheet->IsModified());
        // The hex form makes the differing bytes readable in a failure message.
        EXPECT_EQ(objtest::Hex(objtest::WriteRecord(box, format)), objtest::Hex(before));
      }
}

// Seeded sessions on the four lists, each starting from what a file may give (longer
// than the dialog allows, doubled, skills at levels no button stands for, random
// creatures): adds before the chosen entry or at the end, edits by button and double
// click, removals by button and Delete key, Remove all and choices, each confirmed or
// cancelled. After every step the rows are the entries meant and Add is held at the
// list's limit; OK stores the lists in that order and the record reads them back.
TEST_F(BlackBoxContentsPageTest, ListSessionsFromFileListsKeepTheEntriesMeant) {
  // Spells 0, 3, 6 and so on have no school, so the stored lists contain spells that cannot be
  // offered.
  for (int s = 0; s < SpellCount; ++s)
    SpellTraits[s].schools = s % 3 == 0 ? 0 : 1;
  struct TCat {
    int category, list, add, edit, remove, removeAll;
  };
  const TCat cats[] = {{6, TContentsSecondarySkillsDlg::IdList, 1471, 1472, 1473, 1474},
                       {7, TContentsArtifactsDlg::IdList, 1129, 1130, 1131, 1132},
                       {8, TContentsSpellsDlg::IdList, 1483, 1484, 1485, 1486},
                       {9, TCreaturesDlg::IdList, 1491, 1492, 1493, 1494}};
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 rnd(seed);
    auto below = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
    const int format = below(3);
    SCOPED_TRACE(testing::Message() << "seed " << seed << " format " << format);
    auto box = Make<TBlackBox>(6);
    TBlackBoxContents& c = box.GetMutableContents();
    // File-given lists: long, doubled, odd.
    {
      std::vector<TSecondarySkillLevel> skills;
      const int n = below(3) == 0 ? 12 : below(9);
      // The levels run from -2 to 4, so some have no button in the skill editor.
      for (int i = 0; i < n; ++i)
        skills.push_back({below(SecondarySkillCount), below(7) - 2});
      c.SetSecondarySkills(skills);
      std::vector<int> arts;
      // One seed in three or so gets 70 to 126 artifacts, past the 64 at which the dialog stops
      // adding; the others get up to 65.
      const int na = below(3) == 0 ? 70 + below(57) : below(66);
      for (int i = 0; i < na; ++i)
        arts.push_back(below(format == 0 ? 127 : ArtifactCount));
      c.SetArtifacts(arts);
      std::vector<int> spells;
      const int ns = below(3) == 0 ? 100 + below(27) : below(80);
      for (int i = 0; i < ns; ++i)
        spells.push_back(below(SpellCount));
      c.SetSpells(spells);
      std::vector<TArmyStack> cr;
      const int nc = below(3) == 0 ? 9 + below(10) : below(8);
      // About a third of the stacks get a random type, -2 to -15; the others are 0 to 144.
      for (int i = 0; i < nc; ++i)
        cr.push_back({below(3) == 0 ? -2 - below(14) : below(145), below(40000) - 5000});
      c.SetCreatures(cr);
    }
    const TBlackBoxContents before = c;
    // One list of expected rows for each of the four categories, kept for the check after the
    // sheet has closed.
    std::vector<std::vector<std::uintptr_t>> meant(4);
    const int button = below(5) == 0 ? IDCANCEL : IDOK;
    // The category's entry editor: a random choice and OK, or Cancel; `chosen` gets
    // the entry chosen. An edit opens on the entry `old`.
    auto queueEntry = [&](int category, std::optional<std::uintptr_t> old, std::optional<std::uintptr_t>& chosen) {
      if (category == 7) {
        // No dialog opens for artifacts, so the choice is made at once: the hook's answer is set
        // and, unless it is Cancel, noted as chosen.
        nextArtifact = below(4) == 0 ? std::nullopt : std::optional<int>(2 + below(100));
        if (nextArtifact)
          chosen = static_cast<std::uintptr_t>(*nextArtifact);
        return;
      }
      // The category and the old entry are copied, because they are parameters of a call that has
      // ended when the dialog opens. The variable behind chosen belongs to the calling step and is
      // still alive then.
      TModalScript::PushDialog([&, category, old](CDialog& e) {
        if (category == 8) {
          CListBox& spells = *e.GetDlgItemAs<CListBox>(TSelectSpellDlg::IdList);
          if (spells.GetCount() == 0 || below(4) == 0) {
            e.PressButton(IDCANCEL);
            return;
          }
          Select(e, TSelectSpellDlg::IdList, below(spells.GetCount()));
          chosen = spells.GetItemData(spells.GetCurSel());
          e.PressButton(IDOK);
          return;
        }
        const int id = category == 6 ? static_cast<int>(TEditSecondarySkillDlg::IdSkill)
                                     : static_cast<int>(TEditCreatureStackDlg::IdCreature);
        if (old && category == 6) {
          EXPECT_EQ(ComboValue(e, id), EntryPairFirst(*old)) << "the editor opens on the chosen entry";
        }
        const std::vector<int> offered = ComboValues(e, id);
        // Cancel leaves chosen empty, and the step then keeps the model as it is.
        if (offered.empty() || below(4) == 0) {
          e.PressButton(IDCANCEL);
          return;
        }
        const int first = offered[static_cast<std::size_t>(below(static_cast<int>(offered.size())))];
        Choose(e, id, first);
        // Drawn as a skill level from 1 to 3; for a creature it is replaced below by a count from
        // 1 to 9999.
        int second = 1 + below(3);
        if (category == 6) {
          Click(e, second == 1 ? TEditSecondarySkillDlg::IdLevel1
                   : second == 2 ? TEditSecondarySkillDlg::IdLevel2 : TEditSecondarySkillDlg::IdLevel3);
        } else {
          second = 1 + below(9999);
          Type(e, TEditCreatureStackDlg::IdCount, std::to_string(second));
        }
        // The pair is packed like the item data of the lists, so it can go straight into the
        // model.
        chosen = EntryPair(first, second);
        e.PressButton(IDOK);
      });
    };
    TBlackBoxPropsSheet sheet(nullptr, &box, format);
    RunPage(sheet, ContentsPageIndex, [&](CPropertyPage& p) {
      auto& page = dynamic_cast<Page&>(p);
      for (int k = 0; k < 4; ++k) {
        const TCat& cat = cats[k];
        Choose(page, Page::IdCategory, cat.category);
        CDialog& d = page.Category(cat.category);
        CListBox& list = *d.GetDlgItemAs<CListBox>(cat.list);
        // The model starts from the rows as shown. They are tied to the stored contents by the
        // checks after the sheet closes.
        std::vector<std::uintptr_t> model = Items(d, cat.list);
        for (int step = 0; step < 40 && !HasFatalFailure(); ++step) {
          // The selection is read before the step, since a click may move it while the model still
          // has to be changed at the old row.
          const int sel = list.GetCurSel();
          std::string what;
          switch (below(6)) {
          case 0: {
            what = "add";
            if (!Enabled(d, cat.add))
              break;
            std::optional<std::uintptr_t> added;
            queueEntry(cat.category, std::nullopt, added);
            Click(d, cat.add);
            // A new entry goes before the selected row, or to the end if none is selected. With
            // rows A and B and B selected, C gives A, C, B.
            if (added)
              model.insert(model.begin() + (sel >= 0 ? sel : static_cast<int>(model.size())), *added);
            break;
          }
          case 1: {
            what = "edit";
            if (sel < 0)
              break;
            std::optional<std::uintptr_t> edited;
            queueEntry(cat.category, model[static_cast<std::size_t>(sel)], edited);
            if (below(2))
              Click(d, cat.edit);
            else
              d.OnChildNotify(cat.list, TNotifyInfo{LBN_DBLCLK});
            // The entry is replaced in place, so the length and the other rows stay as they were.
            if (edited)
              model[static_cast<std::size_t>(sel)] = *edited;
            break;
          }
          case 2:
            what = "remove";
            if (sel < 0)
              break;
            if (below(2))
              Click(d, cat.remove);
            else
              d.OnChildNotify(cat.list, TNotifyInfo{LBN_DELETEKEY});
            model.erase(model.begin() + sel);
            break;
          case 3:
            what = "remove all";
            if (below(5) != 0)
              break;
            Click(d, cat.removeAll);
            model.clear();
            break;
          default: {
            what = "choose";
            // The draw covers each row and -1 for no selection: with three rows it gives -1 to 2.
            // Without the -1, a new entry would hardly ever go to the end of a filled list.
            const int row = list.GetCount() > 0 ? below(list.GetCount() + 1) - 1 : -1;
            list.SetCurSel(row);
            d.OnChildNotify(cat.list, TNotifyInfo{LBN_SELCHANGE});
            break;
          }
          }
          // A script left over would mean that a click did not open its dialog, and it would then
          // answer a later one.
          ASSERT_EQ(TModalScript::Pending(), 0u) << what;
          ASSERT_EQ(Items(d, cat.list), model) << "category " << cat.category << " step " << step << " " << what;
          const bool selected = list.GetCurSel() >= 0;
          EXPECT_EQ(Enabled(d, cat.edit), selected) << what;
          EXPECT_EQ(Enabled(d, cat.remove), selected) << what;
          EXPECT_EQ(Enabled(d, cat.removeAll), !model.empty()) << what;
          const int n = static_cast<int>(model.size());
          bool canAdd = false;
          switch (cat.category) {
          case 6: canAdd = n < 8; break;
          case 7: canAdd = n < 64; break;
          case 8: canAdd = n < 127; break;
          default: canAdd = n < 7; break;
          }
          // Only a full list is checked. Below the limit Add may still be disabled, because the
          // skills or spells to offer can run out first.
          if (!canAdd) {
            EXPECT_FALSE(Enabled(d, cat.add)) << "category " << cat.category << " " << what << " n " << n;
          }
        }
        meant[static_cast<std::size_t>(k)] = model;
      }
    }, button);
    // An ASSERT inside the sheet's action ends just that action, so the test itself has to be left
    // here.
    if (HasFatalFailure())
      return;
    // After Cancel the contents must equal the copy made before the sheet, whatever the steps did,
    // and there is nothing new to write.
    if (button == IDCANCEL) {
      EXPECT_EQ(box.GetContents(), before);
      continue;
    }
    const TBlackBoxContents& after = box.GetContents();
    std::vector<std::uintptr_t> got;
    // The stored lists are packed the same way as the rows, so that they can be compared with the
    // models in the order skills, artifacts, spells, creatures.
    for (auto s : after.GetSecondarySkills())
      got.push_back(EntryPair(s.skill, s.level));
    EXPECT_EQ(got, meant[0]);
    got.clear();
    for (int a : after.GetArtifacts())
      got.push_back(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(a)));
    EXPECT_EQ(got, meant[1]);
    got.clear();
    for (int a : after.GetSpells())
      got.push_back(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(a)));
    EXPECT_EQ(got, meant[2]);
    got.clear();
    for (auto s : after.GetCreatures())
      got.push_back(EntryPair(s.type, s.count));
    EXPECT_EQ(got, meant[3]);
    // Through the record of the format.
    const std::string bytes = objtest::WriteRecord(box, format);
    const int codes[] = {14, 21, 28};
    // The bytes were written for this format index and must be read with the code that belongs to
    // it, or the fields would be taken at other widths.
    const TGameMap::TObjectPtr back = objtest::ReadRecord(box.GetObjectType(), bytes, codes[format]);
    // All the contents are compared, so this covers the single values as well as the four lists.
    EXPECT_EQ(objtest::As<TBlackBox>(back).GetContents(), after);
  }
}

}  // namespace
