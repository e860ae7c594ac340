// The find patterns, the search over both levels and the find dialog.
#include "EditorDemoData.h"
#include "TestObjects.h"

#include "Editor/FindDlg.h"
#include "foundation/tables/GameTables.h"
#include "model/Generator.h"
#include "model/HeroTables.h"
#include "model/MapObjects.h"
#include "model/TownTraits.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ModalScript.h"
#include "tools/gamedata/EditorTexts.h"

#include <span>

namespace {

class FindTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
    LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
  }
  void TearDown() override {
    TModalScript::Stop();
    ModelTest::TearDown();
  }
  TObjectType Thing(int objectClass, int subclass = 0) const {
    return MakeType({.def = "thing" + std::to_string(objectClass) + "_" + std::to_string(subclass) + ".def",
                     .objectClass = objectClass, .objectSubclass = subclass, .terrains = 0xff});
  }
  // Catalogue index of the general pattern of class 2 and of class 4.
  static constexpr int Class2 = 0;
  static constexpr int Class4 = 1;
};

TEST_F(FindTest, CatalogueOrderDecidesThePreselectedPattern) {
  EXPECT_EQ(GetFindPatterns().size(), 567u);
  TGameMap map = LandMap();
  struct TCase {
    int objectClass, subclass, expected;
  } cases[] = {
    {2, 0, Class2},
    {98, 3, 84},           // the general town pattern comes before the town types
    {17, 5, 307 + 5},      // dwellings have no general pattern: the one of the subtype
    {17, 69, 307 + 70 + 1},  // second of the subtype pairs (7, 69)
    {220, 4, 121},         // mines and their twin class share the first pair pattern
    {1, 0, -1},            // class 1 has no pattern
  };
  for (const TCase& c : cases) {
    int index = Add(map, Thing(c.objectClass, c.subclass), 3 + 3 * (&c - cases), 3);
    ASSERT_NE(index, 0) << c.objectClass;
    EXPECT_EQ(FindPatternForObject(*map.GetLevel(0).GetObject(index)), c.expected) << c.objectClass;
  }
}

// The patterns of one subtype (or a pair of them, or twin classes) take exactly
// what they name, as the list of names promises the user.
TEST_F(FindTest, SubtypePatternsTakeTheirClassAndSubtypeOnly) {
  TGameMap map = LandMap();
  struct TCase {
    int pattern, objectClass, subclass;
    bool matches;
  } cases[] = {
    {121, 53, 0, true},   {121, 220, 5, true},  {121, 54, 0, false},  {121, 52, 0, false},  // mines
    {122, 99, 0, true},   {122, 221, 0, true},  {122, 100, 0, false},  // class pairs
    {126, 117, 0, true},  {126, 168, 0, true},  {126, 118, 0, false},
    {148, 143, 0, true},  {148, 190, 0, true},
    {150, 148, 0, true},  {150, 192, 0, true},  {150, 191, 0, false},
    {164, 21, 0, true},   {164, 223, 0, true},  {165, 46, 0, true},   {165, 230, 0, true},
    {169, 5, 10, true},   {169, 5, 11, false},  {169, 6, 10, false},  // artifact 10
    {303, 16, 3, true},   {303, 16, 4, false},                        // creature bank 3
    {324, 17, 20, true},  {324, 17, 21, false},                       // dwelling 20
    {378, 17, 7, true},   {378, 17, 69, true},  {378, 17, 70, false}, // dwellings 7 and 69
    {383, 20, 1, true},   {383, 20, 0, false},                        // four-creature dwelling 1
    {385, 33, 1, true},   {385, 219, 1, true},  {385, 33, 0, false},  // garrison 1
    {391, 34, 5, true},   {391, 34, 4, false},                        // hero class 5
    {404, 53, 2, true},   {404, 220, 2, true},  {404, 53, 3, false},  // mine 2
    {440, 54, 30, true},  {440, 54, 31, false},                       // creature 30
    {532, 54, 123, true}, {531, 54, 121, true},                       // creatures 123 and 121
    {555, 79, 4, true},   {555, 79, 5, false},  {555, 78, 4, false},  // resource 4
    {564, 98, 6, true},   {564, 98, 5, false},  {564, 77, 6, false},  // town type 6
  };
  for (const TCase& c : cases) {
    const int owner = c.objectClass == 34 ? 0 : -1;
    TGameMap::TObjectPtr object = map.CreateObject(Thing(c.objectClass, c.subclass), owner);
    ASSERT_TRUE(object) << c.objectClass;
    EXPECT_EQ(GetFindPatterns()[static_cast<std::size_t>(c.pattern)]->Matches(*object), c.matches)
        << c.pattern << ": " << c.objectClass << "/" << c.subclass;
  }
}

TEST_F(FindTest, SearchRunsOverBothLevelsAndComesBackToTheStartLast) {
  TGameMap map = LandMap(2, true);
  int a = Add(map, Thing(2), 3, 3);
  int b = Add(map, Thing(4), 6, 3);
  int c = Add(map, Thing(2), 9, 3);
  int d = Add(map, Thing(2), 3, 3, -1, true);
  int e = Add(map, Thing(4), 6, 3, -1, true);
  struct TCase {
    int pattern;
    TFindPosition start;
    bool backwards;
    TFindPosition expected;
  } cases[] = {
    {Class2, {0, 0}, false, {0, a}},   // no selection: the first match of the surface
    {Class2, {0, 0}, true, {1, d}},    // backwards: the last match of the underground
    {Class2, {0, a}, false, {0, c}},
    {Class2, {0, c}, false, {1, d}},   // past the end of a level onto the other
    {Class2, {1, d}, false, {0, a}},
    {Class2, {0, a}, true, {1, d}},
    {Class4, {0, b}, false, {1, e}},
    {Class4, {1, e}, false, {0, b}},
    {118, {0, a}, false, {0, 0}},      // nothing matches
  };
  for (const TCase& t : cases) {
    TFindPosition found = FindObjectOnMap(map, t.pattern, t.start, t.backwards);
    EXPECT_EQ(found, t.expected) << t.pattern << " from " << t.start.level << "/" << t.start.index;
  }
  // The only match, already selected, is found again.
  TGameMap single = LandMap();
  int only = Add(single, Thing(4), 5, 5);
  Add(single, Thing(2), 8, 5);
  EXPECT_EQ(FindObjectOnMap(single, Class4, {0, only}, false), (TFindPosition{0, only}));
  EXPECT_EQ(FindObjectOnMap(single, Class4, {0, only}, true), (TFindPosition{0, only}));
}

TEST_F(FindTest, AStartThatIsNoLongerInTheObjectOrderCountsAsNoSelection) {
  // The selected object was removed, or is lifted by a drag: the search still
  // runs over every object on the map, as without a selection.
  TGameMap map = LandMap(2, true);
  int a = Add(map, Thing(2), 3, 3);
  int b = Add(map, Thing(4), 6, 3);
  int c = Add(map, Thing(2), 9, 3);
  int d = Add(map, Thing(4), 3, 3, -1, true);
  map.RemoveObject(false, c);
  map.LiftObject(false, a);
  for (int start : {a, c})
    for (bool backwards : {false, true}) {
      TFindPosition expected = backwards ? TFindPosition{1, d} : TFindPosition{0, b};
      EXPECT_EQ(FindObjectOnMap(map, Class4, {0, start}, backwards), expected) << start << " " << backwards;
      EXPECT_EQ(FindObjectOnMap(map, Class2, {0, start}, backwards).index, 0) << "the lifted object is off the map";
    }
}

TEST_F(FindTest, ObjectsOnlyUndergroundAreSearchedThere) {
  TGameMap map = LandMap(2, true);
  int under = Add(map, Thing(2), 4, 4, -1, true);
  for (bool backwards : {false, true})
    EXPECT_EQ(FindObjectOnMap(map, Class2, {0, 0}, backwards), (TFindPosition{1, under}));
  TGameMap empty = LandMap(2, true);
  EXPECT_EQ(FindObjectOnMap(empty, Class2, {0, 0}, false).index, 0);
}

TEST_F(FindTest, DialogEnablesSearchOnlyWithAPatternAndReportsTheDirection) {
  {
    TFindDlg dialog(nullptr, -1);
    TModalScript::PushDialog([](CDialog& d) {
      const std::pair<int, std::string> texts[] = {
          {0, EditorText::Row<182>.c_str()},
          {TFindDlg::IdLabel, EditorText::Row<351>.c_str()},
          {TFindDlg::IdFindNext, EditorText::Row<352>.c_str()},
          {TFindDlg::IdFindPrevious, EditorText::Row<353>.c_str()},
          {IDCANCEL, EditorText::Row<158>.c_str()},
      };
      for (const auto& [id, text] : texts) {
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(id ? d.GetDlgItem(id)->GetWindowText() : d.GetWindowText(), text) << id;
        EXPECT_TRUE(id == 0 || d.GetDlgItem(id)->GetWidget()->isVisible()) << id;
      }
      EXPECT_FALSE(d.GetDlgItem(TFindDlg::IdFindNext)->IsWindowEnabled());
      EXPECT_FALSE(d.GetDlgItem(TFindDlg::IdFindPrevious)->IsWindowEnabled());
      auto& list = *d.GetDlgItemAs<CListBox>(TFindDlg::IdList);
      EXPECT_EQ(list.GetCount(), 567);
      int item = -1;
      for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItemData(i) == 121)
          item = i;
      list.SetCurSel(item);
      d.OnChildNotify(TFindDlg::IdList, TNotifyInfo{LBN_SELCHANGE});
      EXPECT_TRUE(d.GetDlgItem(TFindDlg::IdFindNext)->IsWindowEnabled());
      EXPECT_TRUE(d.GetDlgItem(TFindDlg::IdFindPrevious)->IsWindowEnabled());
      d.PressButton(TFindDlg::IdFindPrevious);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.patternIndex, 121);
    EXPECT_TRUE(dialog.backwards);
  }
  {
    TFindDlg dialog(nullptr, 84);
    TModalScript::PushDialog([](CDialog& d) {
      auto& list = *d.GetDlgItemAs<CListBox>(TFindDlg::IdList);
      ASSERT_GE(list.GetCurSel(), 0);
      EXPECT_EQ(list.GetItemData(list.GetCurSel()), 84u);
      EXPECT_TRUE(d.GetDlgItem(TFindDlg::IdFindNext)->IsWindowEnabled());
      d.PressButton(TFindDlg::IdFindNext);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.patternIndex, 84);
    EXPECT_FALSE(dialog.backwards);
  }
  {
    TFindDlg dialog(nullptr, 84);
    TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  // The pattern the list shows first is chosen again like any other.
  std::uintptr_t first = 0;
  {
    TFindDlg dialog(nullptr, -1);
    TModalScript::PushDialog([&first](CDialog& d) {
      first = d.GetDlgItemAs<CListBox>(TFindDlg::IdList)->GetItemData(0);
      d.PressButton(IDCANCEL);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  }
  {
    TFindDlg dialog(nullptr, int(first));
    TModalScript::PushDialog([](CDialog& d) {
      EXPECT_EQ(d.GetDlgItemAs<CListBox>(TFindDlg::IdList)->GetCurSel(), 0);
      EXPECT_TRUE(d.GetDlgItem(TFindDlg::IdFindNext)->IsWindowEnabled());
      EXPECT_TRUE(d.GetDlgItem(TFindDlg::IdFindPrevious)->IsWindowEnabled());
      d.PressButton(TFindDlg::IdFindNext);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.patternIndex, int(first));
  }
}

// The list of the find dialog names every pattern by what it finds: the first and
// the last pattern of each kind carry the name of the first and the last entry of
// their table.
using FindNamesTest = TDemoDataTest;

TEST_F(FindNamesTest, EveryKindOfPatternIsNamedByItsTableFromFirstToLast) {
  const struct TCase {
    std::size_t pattern;
    std::string name;
  } cases[] = {
    {0, GetObjectClassName(2)},
    {120, GetObjectClassName(231)},
    {121, GetObjectClassName(53)},  // a pair of classes takes the first one's name
    {165, GetObjectClassName(46)},
    {166, ArtifactTraits[7].name},
    {299, ArtifactTraits[140].name},
    {300, CreatureBankNames[0]},
    {306, CreatureBankNames[6]},
    {307, OneCreatureGeneratorInfos[0].name},
    {376, OneCreatureGeneratorInfos[79].name},
    {377, OneCreatureGeneratorInfos[51].name},  // a pair of dwellings: the first one's name
    {381, OneCreatureGeneratorInfos[47].name},
    {382, FourCreatureGeneratorInfos[0].name},
    {383, FourCreatureGeneratorInfos[1].name},
    {384, GarrisonNames[0]},
    {385, GarrisonNames[1]},
    {386, HeroClassTraits[0].name},
    {401, HeroClassTraits[15].name},
    {402, MineNames[0]},
    {409, MineNames[7]},
    {410, CreatureTraits[0].singular},
    {550, CreatureTraits[144].singular},
    {551, ResourceTypeNames[0]},
    {557, ResourceTypeNames[6]},
    {558, TownTypeTraitsTable()[0].name},
    {566, TownTypeTraitsTable()[8].name},
  };
  const TFindPatterns& patterns = GetFindPatterns();
  ASSERT_EQ(patterns.size(), 567u);
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.name.empty()) << c.pattern << ": the demo data names every entry";
    EXPECT_EQ(patterns[c.pattern]->GetName(), c.name) << c.pattern;
  }
}

} // namespace
