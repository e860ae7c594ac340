// The random dwelling dialogs and their owner, level and alignment parts.
#include "ObjectDlgTest.h"

#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/RandomGeneratorPropsDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/TownTraits.h"
#include "model/Generator.h"

#include <memory>
#include <string>

namespace {

using Align = TRandomGeneratorAlignmentDlg;
using Level = TRandomGeneratorLevelDlg;

class RandomGeneratorPropsDlgTest : public ObjectDlgTest {
protected:
  // The town texts are loaded after the base set-up because the list rows are checked against town
  // type names.
  void SetUp() override {
    ObjectDlgTest::SetUp();
    LoadTownTexts();
  }
  // A one-tile object whose def name carries its class: 216 gives "dwelling216.def".
  TObjectType Dwelling(int objectClass) const {
    return MakeType({.def = "dwelling" + std::to_string(objectClass) + ".def", .objectClass = objectClass,
                     .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  }
  // T has to be the object's own type or a base of it, because the cast result is dereferenced
  // directly.
  template <class T>
  static const T& At(const TGameMap& map, int index, int level = 0) {
    return *dynamic_cast<const T*>(map.GetLevel(level).GetObject(index));
  }
};

TEST_F(RandomGeneratorPropsDlgTest, TownsAreListedByLevelThenDistance) {
  TGameMap map = LandMap(2, true);
  // Distances are measured from here: near is 3 and 2 tiles off, far is 20 and 20, and below is a
  // single row away yet sorts last.
  const int generator = Add(map, Dwelling(216), 10, 10);
  const int far = Add(map, Town(0, true), 30, 30);
  const int near = Add(map, Town(0, true), 13, 12);
  const int below = Add(map, Town(0, true), 10, 11, -1, true);  // closest, but on the other level
  Add(map, Town(0), 20, 5);  // not a random town
  TRandomGeneratorPropsDlg dlg(nullptr, &map, 0, generator);
  // Each key pairs the underground flag with the object's index on that level.
  const std::vector<TObjectKey> expected = {{false, near}, {false, far}, {true, below}};
  EXPECT_EQ(dlg.AlignmentPart()->Candidates(), expected);
  Run(dlg, [&](CDialog&) {
    CDialog& part = *dlg.AlignmentPart();
    // The dwelling has no link yet, so the list is disabled, while the choice that would enable
    // linking is available because candidates exist.
    EXPECT_FALSE(Enabled(part, Align::IdTowns));
    EXPECT_TRUE(Enabled(part, Align::IdSameAsTown));
    CListBox& towns = *part.GetDlgItemAs<CListBox>(Align::IdTowns);
    EXPECT_EQ(towns.GetCount(), 3);
    // Each town by its type name, the tile it is entered from and its level.
    const TObjectType& type = At<TTown>(map, near).GetObjectType();
    // Entrance offsets are subtracted from the town's position: with an entrance column of 2, the
    // town at column 13 would be listed at 11.
    EXPECT_EQ(towns.GetText(0), FormatCString(EditorText::Shared<77>.c_str(), TownTypeTraitsTable()[RandomTownType].name.c_str(),
                                              13 - type.GetEntranceColumn(), 12 - type.GetEntranceRow(), 0));
    EXPECT_EQ(towns.GetText(2), FormatCString(EditorText::Shared<77>.c_str(), TownTypeTraitsTable()[RandomTownType].name.c_str(),
                                              10 - type.GetEntranceColumn(), 11 - type.GetEntranceRow(), 1));
  }, IDCANCEL);
}

TEST_F(RandomGeneratorPropsDlgTest, LinkingToATownSetsEveryAlignmentAndLinksOnOk) {
  TGameMap map = LandMap(2);
  const int generator = Add(map, Dwelling(217), 10, 10);
  const int town = Add(map, Town(0, true), 14, 14);
  {
    auto& g = dynamic_cast<TRandomlyAlignedGenerator&>(*map.GetMutableLevel(0).GetMutableObject(generator));
    // Starting from alignment 2 alone shows that the full set of checked boxes seen later comes
    // from the click on IdSameAsTown.
    g.SetAllowedAlignments(TAlignmentSet().set(2));
  }
  TRandomlyAlignedGeneratorPropsDlg dlg(nullptr, &map, 0, generator);
  Run(dlg, [&](CDialog&) {
    CDialog& part = *dlg.AlignmentPart();
    EXPECT_EQ(Text(part, Align::IdFromBoxes), (EditorText::Entry<50, 5>.c_str()));
    EXPECT_EQ(Text(part, Align::IdSameAsTown), (EditorText::Entry<50, 6>.c_str()));
    // The entry numbers are template arguments and must be constants, so they are listed here
    // instead of computed in the loop. Box t has entry 7 + t, so box 8 has entry 15.
    static constexpr TTextRef boxTexts[AlignmentCount] = {
      EditorText::Entry<50, 7>,  EditorText::Entry<50, 8>,  EditorText::Entry<50, 9>,
      EditorText::Entry<50, 10>, EditorText::Entry<50, 11>, EditorText::Entry<50, 12>,
      EditorText::Entry<50, 13>, EditorText::Entry<50, 14>, EditorText::Entry<50, 15>};
    for (int t = 0; t < AlignmentCount; ++t)
      EXPECT_EQ(Text(part, Align::BoxId(t)), boxTexts[t].c_str()) << "town type " << t;
    Click(part, Align::IdSameAsTown);
    // While the dwelling follows a town, the boxes are all checked and locked.
    for (int t = 0; t < AlignmentCount; ++t) {
      EXPECT_TRUE(Checked(part, Align::BoxId(t))) << t;
      EXPECT_FALSE(Enabled(part, Align::BoxId(t))) << t;
    }
    // The test has selected nothing in the list, so the first town is picked by the switch to
    // linking itself.
    EXPECT_EQ(part.GetDlgItemAs<CListBox>(Align::IdTowns)->GetCurSel(), 0);
    Choose(*dlg.OwnerPart(), TRandomGeneratorOwnerDlg::IdOwner, 4);
  });
  EXPECT_TRUE(dlg.modified);
  const auto& g = At<TRandomlyAlignedGenerator>(map, generator);
  // The link is kept as the town's identifier, not as its index on the map.
  EXPECT_EQ(g.GetLinkedTown(), At<TTown>(map, town).GetIdentifier());
  EXPECT_EQ(g.GetOwner(), 4);

  // Back to the boxes: unlinked, and the last box cleared moves to the next (8 wraps to 0).
  TRandomlyAlignedGeneratorPropsDlg back(nullptr, &map, 0, generator);
  Run(back, [&](CDialog&) {
    CDialog& part = *back.AlignmentPart();
    EXPECT_EQ(part.GetDlgItemAs<CListBox>(Align::IdTowns)->GetCurSel(), 0);
    Click(part, Align::IdFromBoxes);
    // Every box starts checked. Clicks on 0 to 7 clear those and leave 8 alone; clearing 8 would
    // empty the set, so box 0 is checked instead.
    for (int t = 0; t < AlignmentCount; ++t)
      Click(part, Align::BoxId(t));
    EXPECT_TRUE(Checked(part, Align::BoxId(0)));
  });
  // An identifier of 0 means no linked town.
  EXPECT_EQ(At<TRandomlyAlignedGenerator>(map, generator).GetLinkedTown(), 0u);
  EXPECT_EQ(At<TRandomlyAlignedGenerator>(map, generator).GetAllowedAlignments(), TAlignmentSet().set(0));
}

// A dwelling linked to one town and pointed at another in the list follows the
// choice; the same town chosen again is no change.
TEST_F(RandomGeneratorPropsDlgTest, AnotherTownChosenMovesTheLink) {
  TGameMap map = LandMap(2);
  const int generator = Add(map, Dwelling(216), 10, 10);
  const int near = Add(map, Town(0, true), 13, 12);
  const int far = Add(map, Town(0, true), 30, 30);
  map.LinkGeneratorToTown({false, generator}, {false, near});
  // The item is a list row. Rows are sorted by distance, so near is row 0 and far is row 1.
  struct Case {
    int item;
    int town;
    bool modified;
  } cases[] = {{0, near, false}, {1, far, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Each case edits its own copy, so both start from the link to the near town.
    TGameMap edited = map;
    TRandomGeneratorPropsDlg dlg(nullptr, &edited, 0, generator);
    Run(dlg, [&](CDialog&) {
      CListBox& towns = *dlg.AlignmentPart()->GetDlgItemAs<CListBox>(Align::IdTowns);
      EXPECT_EQ(towns.GetCurSel(), 0) << "the linked town is shown";
      // Just the selection is set, without the LBN_SELCHANGE that SelectListItem sends.
      towns.SetCurSel(c.item);
    });
    EXPECT_EQ(dlg.modified, c.modified);
    EXPECT_EQ(At<TRandomGenerator>(edited, generator).GetLinkedTown(), At<TTown>(edited, c.town).GetIdentifier());
  }
}

TEST_F(RandomGeneratorPropsDlgTest, NoRandomTownDisablesLinking) {
  TGameMap map = LandMap(2);
  const int generator = Add(map, Dwelling(216), 10, 10);
  TRandomGeneratorPropsDlg dlg(nullptr, &map, 0, generator);
  Run(dlg, [&](CDialog&) { EXPECT_FALSE(Enabled(*dlg.AlignmentPart(), Align::IdSameAsTown)); });
  // Accepting the dialog without an edit does not count as a change.
  EXPECT_FALSE(dlg.modified);
}

TEST_F(RandomGeneratorPropsDlgTest, LevelEditsHoldTheirRange) {
  TGameMap map = LandMap(2);
  const int generator = Add(map, Dwelling(216), 10, 10);
  TRandomGeneratorPropsDlg dlg(nullptr, &map, 0, generator);
  Run(dlg, [&](CDialog&) {
    CDialog& part = *dlg.LevelPart();
    EXPECT_EQ(Text(part, Level::IdMinLabel), (EditorText::Entry<50, 2>.c_str()));
    EXPECT_EQ(Text(part, Level::IdMaxLabel), (EditorText::Entry<50, 3>.c_str()));
    EXPECT_EQ(Text(part, Level::IdMin), "1");
    EXPECT_EQ(Text(part, Level::IdMax), "7");
    // A maximum above 7 is cut back to 7 as soon as it is typed.
    Type(part, Level::IdMax, "9");
    EXPECT_EQ(Text(part, Level::IdMax), "7");
    Type(part, Level::IdMax, "3");
    // With the maximum now 3, a minimum of 5 is shown as 3; the 2 typed next is in range and
    // stays.
    Type(part, Level::IdMin, "5");
    EXPECT_EQ(Text(part, Level::IdMin), "3") << "above the maximum shows the maximum";
    Type(part, Level::IdMin, "2");
  });
  const auto& g = At<TRandomGenerator>(map, generator);
  // The dialog shows levels from 1 but the object stores them from 0, so the shown 2 and 3 are
  // stored as 1 and 2.
  EXPECT_EQ(g.GetMinimumLevel(), 1);
  EXPECT_EQ(g.GetMaximumLevel(), 2);
}

TEST_F(RandomGeneratorPropsDlgTest, CloneDialogTouchesTheObjectOnlyOnOk) {
  // This dialog edits an object handed to it directly, with no map or index.
  auto object = Make<TRandomlyLeveledGenerator>(218, 0, -1);
  TRandomlyLeveledGeneratorPropsDlg cancelled(nullptr, &object);
  Run(cancelled, [&](CDialog&) {
    Type(*cancelled.LevelPart(), Level::IdMin, "4");
    Choose(*cancelled.OwnerPart(), TRandomGeneratorOwnerDlg::IdOwner, 2);
  }, IDCANCEL);
  // The cancelled edits, minimum 4 and owner 2, leave the object at its starting values.
  EXPECT_EQ(object.GetMinimumLevel(), 0);
  EXPECT_EQ(object.GetOwner(), -1);

  TRandomlyLeveledGeneratorPropsDlg dlg(nullptr, &object);
  Run(dlg, [&](CDialog&) {
    Type(*dlg.LevelPart(), Level::IdMin, "4");
    Choose(*dlg.OwnerPart(), TRandomGeneratorOwnerDlg::IdOwner, 2);
  });
  EXPECT_TRUE(dlg.modified);
  // The typed 4 is stored as 3, while the untouched maximum stays at 6, which the dialog would
  // show as 7.
  EXPECT_EQ(object.GetMinimumLevel(), 3);
  EXPECT_EQ(object.GetMaximumLevel(), 6);
  EXPECT_EQ(object.GetOwner(), 2);
}

// Choosing only another owner is an edit of its own, in each of the three dialogs.
TEST_F(RandomGeneratorPropsDlgTest, AnOwnerChosenAloneIsStored) {
  // These two classes are edited through the map; the third dialog takes a bare object and is
  // tested after the loop.
  for (const int objectClass : {216, 217}) {
    SCOPED_TRACE(objectClass);
    TGameMap map = LandMap(2);
    const int generator = Add(map, Dwelling(objectClass), 10, 10);
    // The base type lets one Run call and one set of checks serve both dialogs.
    std::unique_ptr<TRandomGeneratorDlgBase> dlg;
    if (objectClass == 216)
      dlg = std::make_unique<TRandomGeneratorPropsDlg>(nullptr, &map, 0, generator);
    else
      dlg = std::make_unique<TRandomlyAlignedGeneratorPropsDlg>(nullptr, &map, 0, generator);
    Run(*dlg, [&](CDialog&) { Choose(*dlg->OwnerPart(), TRandomGeneratorOwnerDlg::IdOwner, 3); });
    EXPECT_TRUE(dlg->modified);
    // Read through a base that both dwelling types share, so the check need not know the class.
    EXPECT_EQ(At<TFlaggableObject>(map, generator).GetOwner(), 3);
  }
  auto object = Make<TRandomlyLeveledGenerator>(218, 0, -1);
  TRandomlyLeveledGeneratorPropsDlg dlg(nullptr, &object);
  Run(dlg, [&](CDialog&) { Choose(*dlg.OwnerPart(), TRandomGeneratorOwnerDlg::IdOwner, 5); });
  EXPECT_TRUE(dlg.modified);
  EXPECT_EQ(object.GetOwner(), 5);
  // Storing the owner leaves the level range as it was.
  EXPECT_EQ(object.GetMinimumLevel(), 0);
}

}  // namespace
