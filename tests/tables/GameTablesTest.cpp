#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <vector>

#include "foundation/RuntimeError.h"
#include "foundation/tables/GameTables.h"

#include "ScopedLocale.h"

namespace {

class GameTablesTest : public ::testing::Test {
protected:
  void TearDown() override {
    ResetGameTables();
    SetPlayerLabelFormat("Player %d (%s)");
  }
};

TTableRows Rows(std::size_t count, std::size_t columns) {
  return TTableRows(count, std::vector<std::string>(columns));
}

TEST(DirectionSector, ThirdsOfTheRectangle) {
  struct {
    int x, y, sector;
  } cases[] = {{0, 0, 7}, {45, 45, 8}, {89, 89, 3}, {60, 30, 8}, {45, 0, 0},
               {89, 0, 1}, {89, 45, 2}, {45, 89, 4}, {0, 89, 5}, {0, 45, 6},
               // On a third itself a point is in the middle; one step out it is not.
               {30, 60, 8}, {29, 61, 5}, {61, 29, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(GetDirectionSector(c.x, c.y, 90, 90), c.sector) << c.x << "," << c.y;
}

TEST(NeighboursInsideMap, CornersAndMiddle) {
  struct {
    int x, y;
    unsigned char expected[8];
  } cases[] = {{0, 0, {0, 0, 1, 1, 1, 0, 0, 0}},
               {35, 35, {1, 0, 0, 0, 0, 0, 1, 1}},
               {10, 10, {1, 1, 1, 1, 1, 1, 1, 1}},
               {35, 0, {0, 0, 0, 0, 1, 1, 1, 0}},
               // Each edge away from the corners.
               {10, 0, {0, 0, 1, 1, 1, 1, 1, 0}},
               {35, 10, {1, 0, 0, 0, 1, 1, 1, 1}},
               {10, 35, {1, 1, 1, 0, 0, 0, 1, 1}},
               {0, 10, {1, 1, 1, 1, 1, 0, 0, 0}}};
  for (const auto& c : cases) {
    unsigned char flags[8];
    GetNeighboursInsideMap(36, 36, c.x, c.y, flags);
    for (int d = 0; d < 8; ++d)
      EXPECT_EQ(flags[d], c.expected[d]) << c.x << "," << c.y << " direction " << d;
  }
}

TEST_F(GameTablesTest, ObjectClassFixedListsAndNames) {
  ResetObjectClassTraits();
  // Both ends of each range of substitutes, the classes just outside them, and the single ones.
  const std::pair<int, int> substitutes[] = {{50, 50},   {164, 164}, {165, 114}, {189, 138}, {190, 143},
                                             {191, 147}, {205, 161}, {206, 206}, {219, 33},
                                             {220, 53},  {221, 99},  {223, 21},  {230, 46}};
  for (auto [objectClass, substitute] : substitutes)
    EXPECT_EQ(ObjectClassTraits[objectClass].substitute, substitute) << objectClass;
  int flagged[4] = {};
  for (const auto& t : ObjectClassTraits) {
    flagged[0] += t.flag1;
    flagged[1] += t.flag2;
    flagged[2] += t.flag3;
    flagged[3] += t.flag4;
  }
  EXPECT_EQ(flagged[0], 42);
  EXPECT_EQ(flagged[1], 42);
  EXPECT_EQ(flagged[2], 34);
  EXPECT_EQ(flagged[3], 95);

  TTextLines lines(232);
  for (int c = 0; c < 232; ++c)
    lines[c] = "Class " + std::to_string(c);
  ParseObjectClassNames(lines);
  EXPECT_EQ(GetObjectClassName(0), "Class 0");
  EXPECT_EQ(GetObjectClassName(98), "Class 98");
  EXPECT_EQ(GetObjectClassName(231), "Class 231");
  EXPECT_EQ(GetObjectClassName(232), "");
  EXPECT_EQ(GetObjectClassName(-1), "");
  lines.pop_back();
  EXPECT_THROW(ParseObjectClassNames(lines), TRuntimeError);
  for (int c : {0, 98, 231})
    EXPECT_EQ(GetObjectClassName(c), "") << "a refused table reads as empty: " << c;
}

// The built-in lists, class by class: validation and the generator decide which tiles
// around an object stay free by these flags, and the object palette and the generator
// group classes by their substitute. A class moved from one list to another keeps the
// counts above.
TEST_F(GameTablesTest, EveryClassHasExactlyTheFlagsAndSubstituteOfTheGame) {
  using TRanges = std::vector<std::pair<int, int>>;
  auto members = [](const TRanges& ranges) {
    std::set<int> classes;
    for (auto [first, last] : ranges)
      for (int c = first; c <= last; ++c)
        classes.insert(c);
    return classes;
  };
  const std::set<int> flag1 = members({{3, 3},   {5, 6},   {8, 9},   {11, 12}, {22, 22},   {26, 26},   {29, 29},
                                       {34, 34}, {36, 36}, {52, 52}, {54, 54}, {59, 59},   {62, 62},   {65, 76},
                                       {79, 79}, {81, 82}, {85, 86}, {92, 93}, {95, 95},   {101, 101}, {162, 164},
                                       {214, 215}});
  const std::set<int> flag2 = members({{3, 3},   {5, 6},     {8, 9},     {11, 12},   {22, 22},   {26, 26},
                                       {29, 29}, {33, 34},   {36, 36},   {54, 54},   {59, 59},   {65, 76},
                                       {79, 79}, {81, 82},   {85, 86},   {93, 93},   {101, 101}, {111, 111},
                                       {162, 164}, {212, 212}, {214, 215}, {219, 219}});
  const std::set<int> flag3 = members({{5, 6},   {9, 9},   {12, 12},  {26, 26},   {29, 29},   {34, 34},
                                       {54, 54}, {59, 59}, {62, 62},  {65, 76},   {79, 79},   {81, 82},
                                       {86, 86}, {93, 93}, {101, 101}, {162, 164}, {212, 212}, {214, 215}});
  const std::set<int> flag4 = members({{114, 161}, {165, 211}});
  std::map<int, int> substitutes;
  for (int c = 165; c <= 189; ++c)
    substitutes[c] = 114 + (c - 165);
  substitutes[190] = 143;
  for (int c = 191; c <= 205; ++c)
    substitutes[c] = 147 + (c - 191);
  for (auto [c, s] : {std::pair{219, 33}, {220, 53}, {221, 99}, {223, 21}, {230, 46}})
    substitutes[c] = s;
  ASSERT_EQ(substitutes.size(), 46u);

  ResetObjectClassTraits();
  for (int c = 0; c < ObjectClassCount; ++c) {
    SCOPED_TRACE(c);
    const TObjectClassTraits& t = ObjectClassTraits[std::size_t(c)];
    EXPECT_EQ(t.flag1 != 0, flag1.count(c) != 0);
    EXPECT_EQ(t.flag2 != 0, flag2.count(c) != 0);
    EXPECT_EQ(t.flag3 != 0, flag3.count(c) != 0);
    EXPECT_EQ(t.flag4 != 0, flag4.count(c) != 0);
    EXPECT_EQ(t.substitute, substitutes.count(c) ? substitutes.at(c) : c);
  }
}

// Which artifacts a combination is made of, and the equipment slots of each slot kind,
// are built in; the hero dialogs and the slot lists read them.
TEST(GameTablesBuiltIn, CombinationsSlotKindsAndNeighboursAreTheGamesOwn) {
  const std::vector<std::pair<int, std::vector<int>>> combinations = {
      {129, {31, 32, 33, 34, 35, 36}},
      {130, {54, 55, 56}},
      {131, {94, 95, 96}},
      {132, {8, 14, 20, 26}},
      {133, {118, 119, 120, 121, 122}},
      {134, {37, 38, 39, 40, 41, 42, 43, 44, 45}},
      {135, {12, 18, 24, 30}},
      {136, {71, 123}},
      {137, {60, 61, 62}},
      {138, {73, 74, 75}},
      {139, {76, 77, 78}},
      {140, {109, 110, 111, 113}},
  };
  ASSERT_EQ(combinations.size(), std::size_t(CombinationArtifactCount));
  for (std::size_t k = 0; k < combinations.size(); ++k) {
    SCOPED_TRACE(k);
    const TCombination& c = CombinationArtifacts[k];
    EXPECT_EQ(c.artifact, combinations[k].first);
    ASSERT_GE(c.componentCount, 0);
    ASSERT_LE(std::size_t(c.componentCount), c.components.size());
    std::vector<int> components(c.components.begin(), c.components.begin() + c.componentCount);
    std::sort(components.begin(), components.end());
    EXPECT_EQ(components, combinations[k].second);
  }

  const std::vector<std::vector<int>> slotKinds = {
      {},  {0},  {1},  {2},  {3},  {4},  {5},  {6, 7},
      {8}, {9, 10, 11, 12, 18}, {13}, {14}, {15}, {16}, {17}};
  ASSERT_EQ(slotKinds.size(), std::size_t(ArtifactSlotKindCount));
  for (std::size_t k = 0; k < slotKinds.size(); ++k) {
    std::uint32_t slots = 0;
    for (int s : slotKinds[k])
      slots |= std::uint32_t(1) << s;
    EXPECT_EQ(ArtifactSlotKinds[k], slots) << "slot kind " << k;
  }

  const std::pair<int, int> offsets[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  for (int d = 0; d < 8; ++d) {
    EXPECT_EQ(NeighbourOffsets[std::size_t(d)].dx, offsets[d].first) << "direction " << d;
    EXPECT_EQ(NeighbourOffsets[std::size_t(d)].dy, offsets[d].second) << "direction " << d;
  }
}

TEST_F(GameTablesTest, ArtifactSlotsCostsAndCombinations) {
  // Before any table: which artifacts combine, and which are hidden, are built in.
  ResetArtifactTraits();
  EXPECT_EQ(ArtifactTraits[129].combination, 0);
  EXPECT_EQ(ArtifactTraits[140].combination, CombinationArtifactCount - 1);
  // Every part, the first too: a short artifact table leaves these in place.
  for (int a = 31; a <= 36; ++a)
    EXPECT_EQ(ArtifactTraits[a].partOf, 0) << a;
  for (int a : {109, 110, 111, 113})
    EXPECT_EQ(ArtifactTraits[a].partOf, CombinationArtifactCount - 1) << a;
  for (int a : {0, 112})  // part of no combination
    EXPECT_EQ(ArtifactTraits[a].partOf, -1) << a;
  EXPECT_EQ(ArtifactTraits[128].combination, -1);
  EXPECT_TRUE(ArtifactTraits[141].hidden && ArtifactTraits[143].hidden);
  EXPECT_FALSE(ArtifactTraits[140].hidden);

  TTableRows artifacts = Rows(146, 23);
  for (int a = 0; a < 144; ++a) {
    artifacts[2 + a][0] = "Art" + std::to_string(a);
    artifacts[2 + a][1] = std::to_string(100 + a);
  }
  // Artifact 0: slots 6 and 7 (columns 14 and 13). Artifact 1: no slot; a leading space
  // does not select. Artifact 2: slot 0 only, class 'N'.
  artifacts[2][14] = "x";
  artifacts[2][13] = "x";
  artifacts[3][5] = " x";
  artifacts[4][20] = "x";
  artifacts[4][21] = "N";
  TTableRows slots = Rows(19, 1);
  for (int s = 0; s < 19; ++s)
    slots[s][0] = "Slot" + std::to_string(s);

  ASSERT_TRUE(ParseArtifactTraits(artifacts, slots));
  EXPECT_EQ(ArtifactTraits[0].slotKind, 7);
  EXPECT_EQ(ArtifactTraits[1].slotKind, 0);
  EXPECT_EQ(ArtifactTraits[2].slotKind, 1);
  EXPECT_EQ(ArtifactTraits[2].classBit, 4);
  EXPECT_EQ(ArtifactTraits[3].classBit, 1);
  int sum = 0;
  for (int a = 31; a <= 36; ++a) {
    sum += 100 + a;
    EXPECT_EQ(ArtifactTraits[a].partOf, 0);
  }
  EXPECT_EQ(ArtifactTraits[129].cost, sum);
  EXPECT_EQ(ArtifactTraits[129].combination, 0);
  EXPECT_EQ(ArtifactTraits[128].combination, -1);
  EXPECT_TRUE(ArtifactTraits[141].hidden && ArtifactTraits[143].hidden);
  EXPECT_FALSE(ArtifactTraits[140].hidden);
  EXPECT_EQ(ArtifactSlots[7].kind, 7);
  EXPECT_EQ(ArtifactSlots[18].kind, 9);
  EXPECT_EQ(ArtifactSlots[0].name, "Slot0");
  EXPECT_EQ(ArtifactSlots[3].name, "Slot3");

  EXPECT_FALSE(ParseArtifactTraits(Rows(145, 23), slots));
  EXPECT_EQ(ArtifactTraits[129].cost, sum) << "a short table keeps what was there";
  artifacts[2][0] = "Renamed";
  EXPECT_FALSE(ParseArtifactTraits(artifacts, Rows(18, 1))) << "a slot table one row short";
  EXPECT_EQ(ArtifactTraits[0].name, "Art0");
  EXPECT_EQ(ArtifactSlots[18].name, "Slot18");
  // Slots 0 and 1 together match no slot kind: refused.
  artifacts[4][19] = "x";
  EXPECT_THROW(ParseArtifactTraits(artifacts, slots), TRuntimeError);
}

// Each slot column (2 to 20) and each class letter, on an artifact of its own: the
// marked columns give the slot kind, column 21's first letter the class.
TEST_F(GameTablesTest, EverySlotColumnAndClassLetterLandsInItsKind) {
  const struct {
    std::vector<int> columns;
    int slotKind;
    const char* letter;
    int classBit;
  } cases[] = {{{2}, 14, "T", 2},          {{3}, 13, "N", 4},  {{4}, 12, "J", 8},  {{5}, 11, "R", 16},
               {{6}, 10, "", 1},           {{7, 8, 9, 10, 11}, 9, "Treasure", 2}, {{12}, 8, "x", 1},
               {{13, 14}, 7, "Relic", 16}, {{15}, 6, "", 1},   {{16}, 5, "", 1},   {{17}, 4, "", 1},
               {{18}, 3, "", 1},           {{19}, 2, "", 1},   {{20}, 1, "", 1},   {{}, 0, "", 1}};
  TTableRows artifacts = Rows(146, 23);
  for (std::size_t a = 0; a < std::size(cases); ++a) {
    for (int c : cases[a].columns)
      artifacts[2 + a][std::size_t(c)] = "x";
    artifacts[2 + a][21] = cases[a].letter;
  }
  ASSERT_TRUE(ParseArtifactTraits(artifacts, Rows(19, 1)));
  for (std::size_t a = 0; a < std::size(cases); ++a) {
    EXPECT_EQ(ArtifactTraits[a].slotKind, cases[a].slotKind) << "artifact " << a;
    EXPECT_EQ(ArtifactTraits[a].classBit, cases[a].classBit) << "artifact " << a;
  }
}

TEST_F(GameTablesTest, CombinationCostsOfOutsizedCostCellsStayInRange) {
  TTableRows artifacts = Rows(146, 23);
  // The components of combination 0 (129) cost the most a cell can say, those of
  // combination 1 (130) the least: their sums are held at the ends of the range.
  for (int a = 31; a <= 36; ++a)
    artifacts[2 + a][1] = "99999999999";
  for (int a = 54; a <= 56; ++a)
    artifacts[2 + a][1] = "-99999999999";
  // Here only a partial sum leaves the range.
  artifacts[2 + 94][1] = "2147483000";
  artifacts[2 + 95][1] = "1000";
  artifacts[2 + 96][1] = "-1000";
  ASSERT_TRUE(ParseArtifactTraits(artifacts, Rows(19, 1)));
  EXPECT_EQ(ArtifactTraits[31].cost, INT_MAX);
  EXPECT_EQ(ArtifactTraits[129].cost, INT_MAX);
  EXPECT_EQ(ArtifactTraits[130].cost, INT_MIN);
  EXPECT_EQ(ArtifactTraits[131].cost, 2147483000);
}

TEST_F(GameTablesTest, CreatureBlocksAndShortTable) {
  TTableRows rows = Rows(185, 24);
  rows[2][0] = "Pikeling";
  rows[2][12] = "70000";  // kept in 16 bits
  rows[19][0] = "Creature14";
  rows[184][0] = "Creature149";
  rows[184][23] = "Flies";
  rows[184][22] = " -12abc";
  EXPECT_FALSE(ParseCreatureTraits(Rows(184, 24)));
  EXPECT_EQ(CreatureTraits[0].singular, "");
  ASSERT_TRUE(ParseCreatureTraits(rows));
  EXPECT_EQ(CreatureTraits[0].singular, "Pikeling");
  EXPECT_EQ(CreatureTraits[14].singular, "Creature14");
  EXPECT_EQ(CreatureTraits[149].singular, "Creature149");
  EXPECT_EQ(CreatureTraits[149].ability, "Flies");
  EXPECT_EQ(CreatureTraits[149].values2[9], -12);
  EXPECT_EQ(CreatureTraits[0].value12, static_cast<short>(70000));
  EXPECT_EQ(CreatureTraits[0].townType, 0) << "built-in fields stay";
  // The built-in town and level (what the generator places by): town creatures two
  // per level, the ninth town's after six neutrals, the rest neutral.
  const struct {
    int creature, townType, level;
  } builtIn[] = {{0, 0, 0},    {13, 0, 6},   {14, 1, 0},    {111, 7, 6}, {112, -1, 0}, {117, -1, 5},
                 {118, 8, 0},  {131, 8, 6},  {132, -1, 6},  {149, -1, 2}};
  for (const auto& c : builtIn) {
    EXPECT_EQ(CreatureTraits[std::size_t(c.creature)].townType, c.townType) << c.creature;
    EXPECT_EQ(CreatureTraits[std::size_t(c.creature)].level, c.level) << c.creature;
  }
}

TEST_F(GameTablesTest, SpellBlocksAndSchools) {
  TTableRows rows = Rows(92, 33);
  rows[5][0] = "Spell0";
  rows[5][3] = "x";
  rows[5][6] = "x";
  rows[18][0] = "Spell10";
  rows[91][0] = "Spell80";
  rows[91][24] = "3";
  rows[91][32] = "last";
  EXPECT_FALSE(ParseSpellTraits(Rows(91, 33)));
  ASSERT_TRUE(ParseSpellTraits(rows));
  EXPECT_EQ(SpellTraits[0].schools, 9);
  EXPECT_EQ(SpellTraits[10].name, "Spell10");
  EXPECT_EQ(SpellTraits[80].townValues[8], 3);
  EXPECT_EQ(SpellTraits[80].texts[3], "last");
}

// Each cell of a row holds its own column number plus a per-row offset, so that a
// field read from a neighbouring column, or a row of a neighbouring block, shows.
TEST_F(GameTablesTest, EachCreatureSpellAndArtifactCellLandsInItsField) {
  auto numbered = [](std::size_t count, std::size_t columns) {
    TTableRows rows = Rows(count, columns);
    for (std::size_t r = 0; r < count; ++r)
      for (std::size_t c = 0; c < columns; ++c)
        rows[r][c] = std::to_string(1000 * r + c);
    return rows;
  };
  const TTableRows creatures = numbered(185, 24);
  ASSERT_TRUE(ParseCreatureTraits(creatures));
  // The row of each creature: blocks of fourteen (six, thirteen, five) after a heading;
  // the first and last creature of every block.
  const struct {
    int creature, row;
  } creatureRows[] = {{0, 2},     {13, 15},   {14, 19},   {27, 32},   {28, 36},   {41, 49},
                      {42, 53},   {55, 66},   {56, 70},   {69, 83},   {70, 87},   {83, 100},
                      {84, 104},  {97, 117},  {98, 121},  {111, 134}, {112, 138}, {117, 143},
                      {118, 147}, {131, 160}, {132, 164}, {144, 176}, {145, 180}, {149, 184}};
  for (const auto& c : creatureRows) {
    SCOPED_TRACE(c.creature);
    const TCreatureTraits& t = CreatureTraits[std::size_t(c.creature)];
    const int base = 1000 * c.row;
    EXPECT_EQ(t.singular, std::to_string(base));
    EXPECT_EQ(t.plural, std::to_string(base + 1));
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(t.values1[std::size_t(k)], base + 2 + k) << k;
      EXPECT_EQ(t.values2[std::size_t(k)], base + 13 + k) << k;
    }
    EXPECT_EQ(t.value12, static_cast<short>(base + 12));
    EXPECT_EQ(t.ability, std::to_string(base + 23));
  }

  TTableRows spells = numbered(92, 33);
  // School marks are any text not starting with a space: mark the second and third,
  // after a table that marked only the first (a table read again leaves no school behind).
  TTableRows firstSchool = spells;
  for (auto& row : firstSchool)
    row[4] = row[5] = row[6] = " ";
  ASSERT_TRUE(ParseSpellTraits(firstSchool));
  EXPECT_EQ(SpellTraits[0].schools, 8);
  for (auto& row : spells) {
    row[3] = " ";
    row[6] = " ";
  }
  ASSERT_TRUE(ParseSpellTraits(spells));
  const struct {
    int spell, row;
  } spellRows[] = {{0, 5}, {9, 14}, {10, 18}, {69, 77}, {70, 81}, {80, 91}};
  for (const auto& s : spellRows) {
    SCOPED_TRACE(s.spell);
    const TSpellTraits& t = SpellTraits[std::size_t(s.spell)];
    const int base = 1000 * s.row;
    EXPECT_EQ(t.name, std::to_string(base));
    EXPECT_EQ(t.shortName, std::to_string(base + 1));
    EXPECT_EQ(t.level, base + 2);
    EXPECT_EQ(t.schools, 4 | 2);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(t.values1[std::size_t(k)], base + 7 + k) << k;
      EXPECT_EQ(t.values2[std::size_t(k)], base + 12 + k) << k;
      EXPECT_EQ(t.values3[std::size_t(k)], base + 25 + k) << k;
      EXPECT_EQ(t.texts[std::size_t(k)], std::to_string(base + 29 + k)) << k;
    }
    EXPECT_EQ(t.value11, base + 11);
    for (int k = 0; k < 9; ++k)
      EXPECT_EQ(t.townValues[std::size_t(k)], base + 16 + k) << k;
  }

  // Artifacts: the slot columns unmarked (no slot), the class letter a digit (the default class).
  TTableRows artifacts = numbered(146, 23);
  for (auto& row : artifacts)
    for (int c = 2; c <= 20; ++c)
      row[std::size_t(c)] = " ";
  ASSERT_TRUE(ParseArtifactTraits(artifacts, Rows(19, 1)));
  for (const int a : {0, 128, 143}) {  // none of them a combination, whose cost is its parts'
    SCOPED_TRACE(a);
    const TArtifactTraits& t = ArtifactTraits[std::size_t(a)];
    const int base = 1000 * (2 + a);
    EXPECT_EQ(t.name, std::to_string(base));
    EXPECT_EQ(t.cost, base + 1);
    EXPECT_EQ(t.description, std::to_string(base + 22));
  }
}

// Tests fill the tables and rely on the reset to leave nothing of them behind.
TEST_F(GameTablesTest, ResetLeavesNothingOfTheLoadedTables) {
  ParseDirectionNames({"cDirections", "a", "b", "c", "d", "e", "f", "g", "h", "i"});
  ParseSkillLevelNames({"Basic", "Advanced", "Expert"});
  ParsePrimarySkillNames({"Attack", "Defence", "Power", "Knowledge"});
  TTableRows spells = Rows(92, 33);
  for (auto& row : spells) {
    row[0] = "Spell";
    row[2] = "3";
    row[3] = "x";
  }
  ASSERT_TRUE(ParseSpellTraits(spells));
  TTableRows creatures = Rows(185, 24);
  for (auto& row : creatures) {
    row[0] = "Creature";
    row[2] = "5";
  }
  ASSERT_TRUE(ParseCreatureTraits(creatures));
  TTableRows slots = Rows(19, 1);
  for (auto& row : slots)
    row[0] = "Slot";
  ASSERT_TRUE(ParseArtifactTraits(Rows(146, 23), slots));

  ResetGameTables();
  EXPECT_EQ(DirectionNames[0], "");
  EXPECT_EQ(DirectionNames[8], "");
  EXPECT_EQ(SkillLevelNames[2], "");
  EXPECT_EQ(PrimarySkillNames[3], "");
  for (int s : {0, SpellCount - 1}) {
    EXPECT_EQ(SpellTraits[s].name, "") << s;
    EXPECT_EQ(SpellTraits[s].level, 0) << s;
    EXPECT_EQ(SpellTraits[s].schools, 0) << s;
  }
  for (int c : {0, CreatureCount - 1}) {
    EXPECT_EQ(CreatureTraits[c].singular, "") << c;
    EXPECT_EQ(CreatureTraits[c].values1[0], 0) << c;
  }
  for (int s : {0, ArtifactSlotCount - 1}) {
    EXPECT_EQ(ArtifactSlots[s].name, "") << s;
    EXPECT_EQ(ArtifactSlots[s].kind, 0) << s;
  }
}

TEST_F(GameTablesTest, PlayerLabelsUseACheckedFormat) {
  TTextLines colors = {"Red", "Blue", "Tan", "Green", "Orange", "Purple", "Teal", "Pink"};
  ParsePlayerColorNames(colors);
  EXPECT_EQ(PlayerLabels[0], "Player 1 (Red)");
  EXPECT_EQ(PlayerColorNames[0], "Red");
  EXPECT_EQ(PlayerColorNames[7], "Pink");
  SetPlayerLabelFormat("Player %s (%d)");
  EXPECT_THROW(ParsePlayerColorNames(colors), TRuntimeError);
  EXPECT_EQ(PlayerColorNames[0], "") << "a refused table reads as empty";
  colors.pop_back();
  SetPlayerLabelFormat("P%d %s");
  EXPECT_THROW(ParsePlayerColorNames(colors), TRuntimeError);
  EXPECT_EQ(PlayerLabels[0], "");
}

TEST_F(GameTablesTest, PlayerLabelFormatsWithoutBoundedFieldsAreRefused) {
  const TTextLines colors = {"Red", "Blue", "Tan", "Green", "Orange", "Purple", "Teal", "Pink"};
  // The format comes from a text table: a field size it names must not drive the
  // formatter into allocating whatever it asks for.
  for (const char* format : {"Player %100000d (%s)", "Player %.100000d (%s)"}) {
    SetPlayerLabelFormat(format);
    EXPECT_THROW(ParsePlayerColorNames(colors), TRuntimeError) << format;
    EXPECT_TRUE(PlayerLabels[0].empty()) << format;
  }
}

TEST_F(GameTablesTest, NameTablesRefuseShortTexts) {
  TTextLines arrayTxt = {"x", "cDirections ", "a", "b", "c", "d", "e", "f", "g", "h", "i"};
  EXPECT_THROW(ParseDirectionNames(arrayTxt), TRuntimeError) << "trailing space is not the heading";
  arrayTxt[1] = "cDirections";
  ParseDirectionNames(arrayTxt);
  EXPECT_EQ(DirectionNames[0], "a");
  EXPECT_EQ(DirectionNames[8], "i");
  arrayTxt.pop_back();
  EXPECT_THROW(ParseDirectionNames(arrayTxt), TRuntimeError);
  EXPECT_EQ(DirectionNames[0], "");
  arrayTxt.erase(arrayTxt.begin());  // the heading on the first line
  arrayTxt.push_back("i");
  ParseDirectionNames(arrayTxt);
  EXPECT_EQ(DirectionNames[0], "a");

  EXPECT_THROW(ParseSkillLevelNames({"Basic", "Advanced"}), TRuntimeError);
  ParseSkillLevelNames({"Basic", "Advanced", "Expert"});
  EXPECT_EQ(SkillLevelNames[0], "Basic");
  EXPECT_EQ(SkillLevelNames[2], "Expert");
  EXPECT_THROW(ParseSkillLevelNames({"Basic", "Advanced"}), TRuntimeError);
  EXPECT_EQ(SkillLevelNames[0], "") << "a refused table reads as empty";
  EXPECT_THROW(ParsePrimarySkillNames({"a", "b", "c"}), TRuntimeError);
  ParsePrimarySkillNames({"Attack", "Defence", "Power", "Knowledge"});
  EXPECT_EQ(PrimarySkillNames[0], "Attack");
  EXPECT_EQ(PrimarySkillNames[3], "Knowledge");
  EXPECT_THROW(ParsePrimarySkillNames({"a", "b", "c"}), TRuntimeError);
  EXPECT_EQ(PrimarySkillNames[0], "");
}

TEST(CellToInt, StandardDecimalConversion) {
  EXPECT_EQ(CellToInt("  42x"), 42);
  // A character below the digits ends the number as one above them does.
  EXPECT_EQ(CellToInt("12 "), 12);
  EXPECT_EQ(CellToInt("7.5"), 7);
  EXPECT_EQ(CellToInt("-7"), -7);
  EXPECT_EQ(CellToInt("+3"), 3);
  EXPECT_EQ(CellToInt("abc"), 0);
  EXPECT_EQ(CellToInt(""), 0);
  EXPECT_EQ(CellToInt("99999999999999"), 2147483647);
  EXPECT_EQ(CellToInt("-99999999999999"), -2147483647 - 1);
  EXPECT_EQ(CellToInt("2147483647"), 2147483647);
  EXPECT_EQ(CellToInt("2147483648"), 2147483647);
  EXPECT_EQ(CellToInt("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(CellToInt("2147483649"), 2147483647);
  EXPECT_EQ(CellToInt("-2147483649"), -2147483647 - 1);
}

// A row shorter than the cell asked for gives an empty cell; a cell is marked unless it
// is empty or starts with a blank.
TEST(CellAt, RowsShorterThanTheCellGiveEmptyCells) {
  const std::vector<std::string> row = {"a", "x"};
  EXPECT_EQ(CellAt(row, 1), "x");
  EXPECT_EQ(CellAt(row, 2), "");
  EXPECT_EQ(CellAt({}, 0), "");
  EXPECT_TRUE(CellIsMarked("x"));
  EXPECT_TRUE(CellIsMarked("0"));
  EXPECT_FALSE(CellIsMarked(" x"));
  EXPECT_FALSE(CellIsMarked(""));
}

// Tables write fractions with a point; a user whose language writes a decimal comma
// (the toolkit sets the C library's locale from the system) reads the same numbers.
TEST(CellToDouble, ReadsAPointWhateverTheUsersLanguage) {
  TScopedLocale locale("de_DE.UTF-8");
  if (!locale.Active())
    GTEST_SKIP() << locale.Missing();
  EXPECT_EQ(CellToDouble("1.25"), 1.25);
  EXPECT_EQ(CellToDouble(" -0.8x"), -0.8);
  EXPECT_EQ(CellToDouble("+2.5e1"), 25.0);
  EXPECT_EQ(CellToDouble("+5"), 5.0);
  EXPECT_EQ(CellToDouble("1,25"), 1.0) << "a comma ends the number in every language";
  EXPECT_EQ(CellToDouble("+-1"), 0.0);
  EXPECT_EQ(CellToDouble("abc"), 0.0);
  EXPECT_EQ(CellToDouble(""), 0.0);
}

}  // namespace
