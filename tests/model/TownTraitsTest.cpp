// Town type traits: the fixed tables against their own plan, the building tree, the
// disabled buildings and the spell filter of towns read from a file.
#include <climits>

#include "ObjectTestSupport.h"

namespace objtest {
namespace {

// Adds nothing to ObjectsTest but a suite name. The tests expect texts such as "B0/19" and "Random
// town", the ones LoadTestTownTexts makes, to be in the tables before a test body starts.
class TownTraitsTest : public ObjectsTest {};

TEST_F(TownTraitsTest, BuildingTablesFollowTheirPlan) {
  for (int t = 0; t < TownTypeTraitsCount; ++t) {
    SCOPED_TRACE("town type " + std::to_string(t));
    const TTownTypeTraits& traits = TownTypeTraitsTable()[t];
    for (int b : {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13})
      EXPECT_EQ(GetBuildingSource(t, b).file, 0) << b;
    // Building 7 has a row for each town type, 19 for type 0 and 28 for type 9, so it is left out
    // of the list above.
    EXPECT_EQ(GetBuildingSource(t, 7).row, 19 + t);
    const int dwellings[] = {22, 25, 28, 31, 34, 37, 39};
    const int upgrades[] = {23, 26, 29, 32, 35, 38, 40};
    for (int level = 1; level <= 7; ++level) {
      EXPECT_EQ(GetBuildingSource(t, dwellings[level - 1]).file, 2);
      // Each town type takes 14 rows, seven dwellings and then their seven upgrades. Type 1 at
      // level 3 reads rows 16 and 23; type 9 ends at row 139, the last of the 140 invented ones.
      EXPECT_EQ(GetBuildingSource(t, dwellings[level - 1]).row, 14 * t + level - 1);
      EXPECT_EQ(GetBuildingSource(t, upgrades[level - 1]).row, 14 * t + 7 + level - 1);
      EXPECT_EQ(GetBuildingParent(t, upgrades[level - 1]), dwellings[level - 1]) << "an upgrade hangs under its dwelling";
    }
    for (int b = 0; b < TownBuildingCount; ++b) {
      const int parent = GetBuildingParent(t, b);
      EXPECT_EQ(traits.buildings[b].parent, parent) << "the tree a town's buildings page shows, " << b;
      // A negative file means the type has no such building. Its parent is still compared above,
      // but nothing is asked about its presence.
      if (GetBuildingSource(t, b).file < 0)
        continue;
      EXPECT_TRUE(traits.buildings[b].present) << b;
      if (parent >= 0) {
        EXPECT_TRUE(traits.buildings[parent].present) << "parent of " << b << " exists";
      }
      // Following parents reaches a root within the table's size: no cycles.
      int steps = 0;
      // The bound on steps ends the walk even in a cycle: it then stops at TownBuildingCount + 1
      // and fails the check below instead of hanging.
      for (int p = b; p >= 0 && steps <= TownBuildingCount; p = GetBuildingParent(t, p))
        ++steps;
      EXPECT_LE(steps, TownBuildingCount) << b;
    }
    for (int level = 1; level < 5; ++level)
      if (traits.HasMageGuildLevel(level)) {
        // Guild levels count from 0 at building 11, so level 1 is building 12 and hangs under 11.
        EXPECT_EQ(GetBuildingParent(t, 11 + level), 10 + level) << "mage guild chain";
      }
  }
  EXPECT_FALSE(TownTypeTraitsTable()[0].HasMageGuildLevel(4)) << "no building 15";
  EXPECT_TRUE(TownTypeTraitsTable()[1].HasMageGuildLevel(4));
  // Level 5 would land on building 16 by the same sum. As that building is present, the false
  // below can only come from a limit on the level.
  ASSERT_TRUE(TownTypeTraitsTable()[0].buildings[16].present);
  EXPECT_FALSE(TownTypeTraitsTable()[0].HasMageGuildLevel(5)) << "building 16 is no mage guild";
  EXPECT_FALSE(TownTypeTraitsTable()[0].HasMageGuildLevel(-1));
  // Comparing addresses shows that GetBuilding points into the table itself, at both ends of it.
  EXPECT_EQ(TownTypeTraitsTable()[0].GetBuilding(TownBuildingCount - 1), &TownTypeTraitsTable()[0].buildings.back());
  EXPECT_EQ(TownTypeTraitsTable()[0].GetBuilding(0), &TownTypeTraitsTable()[0].buildings[0]);
  EXPECT_EQ(TownTypeTraitsTable()[0].GetBuilding(TownBuildingCount), nullptr);
  EXPECT_EQ(TownTypeTraitsTable()[0].GetBuilding(-1), nullptr);
  // Each pair puts one index just outside its range and keeps the other at a valid 0, so each of
  // the four limits is tested alone.
  for (auto [townType, building] : {std::pair{-1, 0}, {TownTypeTraitsCount, 0}, {0, -1}, {0, TownBuildingCount}}) {
    EXPECT_EQ(GetBuildingParent(townType, building), -1) << townType << ", " << building;
    EXPECT_EQ(GetBuildingSource(townType, building).file, -1) << townType << ", " << building;
  }
  EXPECT_EQ(TownTypeTraitsTable()[0].buildings[7].name, "B0/19");
  EXPECT_EQ(TownTypeTraitsTable()[9].name, "Random town");
}

TEST_F(TownTraitsTest, DwellingsOfTheTenTypes) {
  struct TCase {
    int townType, level;
    std::pair<int, int> creatures;
  };
  // Levels count from 0 here. The first three cases follow 14 * type + 2 * level, as 14 * 3 + 2 *
  // 2 = 46. The rest include exceptions: type 7 at level 2 would give 102 but has 104, and type 8
  // at level 1 has upgrade 123, not next to 115.
  const TCase cases[] = {
      {0, 0, {0, 1}}, {3, 2, {46, 47}}, {6, 6, {96, 97}}, {7, 0, {98, 99}}, {7, 2, {104, 105}}, {8, 1, {115, 123}},
      {8, 6, {130, 131}},
      // Outside the town types with dwellings or the levels: none, and nothing read past the tables.
      {-1, 0, {-1, -1}}, {9, 0, {-1, -1}}, {0, -1, {-1, -1}}, {0, 7, {-1, -1}}, {8, 7, {-1, -1}}, {7, -1, {-1, -1}}};
  for (const TCase& c : cases)
    EXPECT_EQ(GetDwellingCreatures(c.townType, c.level), c.creatures) << c.townType << ", level " << c.level;
  EXPECT_EQ(TownTypeTraitsTable()[2].dwellings[0]->GetDwellingName(), "Creature28");
  EXPECT_EQ(TownTypeTraitsTable()[2].dwellings[0]->GetUpgradedDwellingName(), "Creature29");
  // Type 9 takes its dwelling names from the generic texts, two a level: level 3 uses 2 * 3 = 6
  // and 7.
  EXPECT_EQ(TownTypeTraitsTable()[9].dwellings[3]->GetDwellingName(), "Generic6");
  EXPECT_EQ(TownTypeTraitsTable()[9].dwellings[3]->GetUpgradedDwellingName(), "Generic7");
  EXPECT_EQ(CreatureGeneratorClassNames[13].identifier, -15);
  EXPECT_EQ(TownTypeTraitsTable()[9].dwellings[0]->GetDwellingName(), "Generic0");
  TTextLines classes(CreatureGeneratorClassCount);
  for (int i = 0; i < CreatureGeneratorClassCount; ++i)
    classes[std::size_t(i)] = "Level " + std::to_string(i);
  ParseCreatureGeneratorClassNames(classes);
  for (const int i : {0, CreatureGeneratorClassCount - 1}) {
    EXPECT_EQ(CreatureGeneratorClassNames[std::size_t(i)].name, "Level " + std::to_string(i));
    EXPECT_EQ(CreatureGeneratorClassNames[std::size_t(i)].identifier, -2 - i) << "read names keep their identifiers";
  }
}

TEST_F(TownTraitsTest, ARowWithOneCellNamesNothingButCounts) {
  std::array<TTableRows, 3> files;
  for (int f = 0; f < 3; ++f)
    for (int r = 0; r < 140; ++r)
      files[f].push_back({"N" + std::to_string(r), "D" + std::to_string(r)});
  // This row belongs to building 12 of type 0. Building 13 must still read row 2, so a short row
  // may not shift those after it.
  files[0][1] = {"only a name"};
  TTextLines towns(9, "T"), generic(14, "G");
  ParseTownTypeTexts(towns, "R", files, generic);
  EXPECT_FALSE(TownTypeTraitsTable()[0].buildings[12].present);
  EXPECT_EQ(TownTypeTraitsTable()[0].buildings[13].name, "N2");
  EXPECT_EQ(TownTypeTraitsTable()[0].buildings[13].description, "D2");
  // Presence is asserted first, so that the building's absence after the cut to 50 rows is due to
  // the cut.
  ASSERT_TRUE(TownTypeTraitsTable()[9].buildings[9].present);
  files[1].resize(50);
  ParseTownTypeTexts(towns, "R", files, generic);
  const TTownBuildingInfo& gone = TownTypeTraitsTable()[9].buildings[9];
  EXPECT_FALSE(gone.present) << "a row past the end names nothing";
  EXPECT_EQ(gone.name + gone.description, "") << "nor keeps the texts of the table read before";
  // Eight town names where nine are needed are refused with an exception.
  EXPECT_THROW(ParseTownTypeTexts(TTextLines(8, "T"), "R", files, generic), TRuntimeError);
}

TEST_F(TownTraitsTest, DisabledBuildingsFollowTheTree) {
  auto town = factory.CreateTown(Type(98, 0), 0);
  auto& t = As<TTown>(town);
  // The braces clear every state, so only the buildings set below can disable anything.
  TTownBuildingStates states{};
  states[11] = BuildingDisabled;
  states[3] = BuildingBuilt | BuildingDisabled;
  t.SetBuildingStates(states);
  EXPECT_FALSE(t.IsBuildingDisabled(14)) << "states count only with custom buildings";
  t.SetFlag(TownCustomBuildings, true);
  EXPECT_TRUE(t.IsBuildingDisabled(11));
  // Building 14 has no state of its own; it is disabled through the guild chain that leads down to
  // 11.
  EXPECT_TRUE(t.IsBuildingDisabled(14));
  EXPECT_TRUE(t.IsBuildingDisabled(5)) << "under building 3";
  EXPECT_FALSE(t.IsBuildingDisabled(0));
  // Both bits: written into the disabled mask only.
  auto back = ReadRecord(Type(98, 0), WriteRecord(t, 2), 28);
  EXPECT_EQ(As<TTown>(back).GetBuildingStates()[3], BuildingDisabled);
}

TEST_F(TownTraitsTest, SpellSetsReadFromAFileKeepWhatTheGuildCanHold) {
  SpellTraits[2].flags = 1u << 13;
  SpellTraits[6].schools = 0;
  SpellTraits[7].townValues[0] = 0;
  // Spells 1-9: levels 2, 3, 4, 5, 1, 2, 3, 4, 5.
  const std::string all = Bytes({0xfe, 0x03, 0, 0, 0, 0, 0, 0, 0});
  const std::string record = I32(1) + U8(0) + U8(0) + U8(0) + U8(0) + U8(0) + U8(1) + all + all + I32(0) + U8(255) + Zeros(3);
  auto town = ReadRecord(Type(98, 0), record, 28);
  // From 1-9, spells 4 and 9 go for their level 5, 2 for its flag and 6 for its missing school.
  const TTownSpells kept = TTownSpells().set(1).set(3).set(5).set(7).set(8);
  EXPECT_EQ(As<TTown>(town).GetRequiredSpells(), kept) << "no level 5, no flagged spell, no spell without school";
  EXPECT_EQ(As<TTown>(town).GetForbiddenSpells(), TTownSpells(kept).reset(7)) << "and no spell the town never offers";
  auto random = ReadRecord(Type(77, 0), record, 28);
  EXPECT_EQ(As<TTown>(random).GetTownType(), 9);
  // Type 9 can hold level 5, so 4 and 9 return. Spell 7 stays as well, while 2 and 6 are still
  // dropped.
  EXPECT_EQ(As<TTown>(random).GetForbiddenSpells(), TTownSpells(kept).set(4).set(9)) << "whatever the chances";
}

TEST_F(TownTraitsTest, SpellLevelsAtTheEndsOfTheCellRangeHoldNoGuildLevel) {
  // Levels are cells of the spell table: any int may come in.
  SpellTraits[1].level = INT_MIN;
  SpellTraits[3].level = INT_MAX;
  const std::string all = Bytes({0xfe, 0x03, 0, 0, 0, 0, 0, 0, 0});
  const std::string record = I32(1) + U8(0) + U8(0) + U8(0) + U8(0) + U8(0) + U8(1) + all + all + I32(0) + U8(255) + Zeros(3);
  auto town = ReadRecord(Type(98, 0), record, 28);
  // Spells 1 and 3 go for their levels, 4 and 9 for level 5. Spells 2 and 6 stay, which holds only
  // if the previous test's changes to SpellTraits are gone.
  EXPECT_EQ(As<TTown>(town).GetRequiredSpells(), TTownSpells().set(2).set(5).set(6).set(7).set(8));
}

}  // namespace
}  // namespace objtest
