/*
 * Checks the global hero tables and the binary forms of a hero's parts. Parsing fills the trait
 * tables from rows of text, and BuildHeroPrototypes then derives prototypes, class entries and
 * object types from them, so a change to the traits shows only after another build. Several tests
 * alter these shared tables before building. Others write artifacts, skills and spells to bytes
 * and read them back; unknown skills and artifacts are refused, while surplus spell bits are
 * dropped.
 */
#include "TestObjects.h"

#include <set>
#include <sstream>

namespace {

class HeroTablesTest : public ModelTest {};

TEST_F(HeroTablesTest, PrototypesAreBuiltFromTheTables) {
  const THeroPrototype& first = HeroPrototypes[0];
  EXPECT_EQ(first.GetName(), "Hero0");
  EXPECT_EQ(first.GetBiography(), "Bio0");
  EXPECT_EQ(first.GetPortrait(), 0);
  EXPECT_EQ(first.GetHeroClass(), 0);
  // One bit per format: 7 stands for formats 0 to 2, the 1 of hero 4 for format 0 alone, and the 6
  // of hero 130 for formats 1 and 2.
  EXPECT_EQ(first.GetFormats(), 7u);
  EXPECT_EQ(first.GetSecondarySkills(), (TSecondarySkillMap{{0, 1}}));
  // The traits of hero 9 name no first skill: no skills at all, though a second is given.
  EXPECT_EQ(HeroTraits[9].firstSkill, -1);
  EXPECT_NE(HeroTraits[9].secondSkill, -1);
  EXPECT_TRUE(HeroPrototypes[9].GetSecondarySkills().empty());
  // Spell-book classes wear the book in slot 17 and know their spell.
  EXPECT_EQ(HeroPrototypes[8].GetArtifacts().GetWorn(SpellBookSlot), 0);
  EXPECT_TRUE(HeroPrototypes[8].GetSpells()[8]);
  EXPECT_EQ(HeroPrototypes[4].GetFormats(), 1u) << "absent from formats 1 and 2";
  EXPECT_FALSE(HeroPrototypes[4].ExistsInFormat(2));
  EXPECT_EQ(HeroPrototypes[130].GetFormats(), 6u);
  // Sex, portrait and withholding come from the hero's own traits.
  for (const int h : {0, 1, 149, 150, HeroCount - 1}) {
    EXPECT_EQ(HeroPrototypes[std::size_t(h)].GetSex(), HeroTraits[std::size_t(h)].sex) << h;
    EXPECT_EQ(HeroPrototypes[std::size_t(h)].GetPortrait(), h);
    EXPECT_EQ(HeroPrototypes[std::size_t(h)].GetWithheld(), HeroTraits[std::size_t(h)].withheldByDefault) << h;
  }
  // The loop above proves little if neighbours agree, so the data must differ between 0 and 1 and
  // between 149 and 150.
  ASSERT_NE(HeroTraits[0].sex, HeroTraits[1].sex);
  ASSERT_NE(HeroTraits[149].withheldByDefault, HeroTraits[150].withheldByDefault);
  EXPECT_TRUE(HeroClassInfos[0].heroIds.count(144));
  EXPECT_EQ(HeroClassInfos[17].townType, 8);
  EXPECT_EQ(HeroClassInfos[HeroClassCount].townType, 9) << "the class-less heroes: the random town";
  EXPECT_EQ(HeroClassInfos[3].name, "Class3");
  EXPECT_THROW(BuildHeroPrototypes({"19"}, TTextLines(155)), TRuntimeError);
}

// Every class, the "no class" entry too, points at a type of its own even when the
// hero type list holds fewer records than there are classes.
TEST_F(HeroTablesTest, AShortHeroTypeListStillGivesEveryClassAType) {
  // The first line is the record count, followed by that many records, here two blank ones.
  BuildHeroPrototypes({"2", "", ""}, TTextLines(HeroCount));
  ASSERT_EQ(HeroObjectTypes.size(), std::size_t(HeroClassInfoCount));
  for (int k = 0; k < HeroClassInfoCount; ++k) {
    // Compares addresses: the class entries point into the vector, so they have to be set once it
    // has its final size, or a reallocation would leave them dangling.
    ASSERT_EQ(HeroClassInfos[std::size_t(k)].objectType, &HeroObjectTypes[std::size_t(k)]) << k;
    EXPECT_EQ(HeroClassInfos[std::size_t(k)].objectType->GetDefName(), "") << k;
  }
}

// A list longer than the classes (the table is the data's) moves the types: each class
// follows its own, and building again lists each hero under its present class only.
TEST_F(HeroTablesTest, ALongHeroTypeListOrABuildAgainKeepsEachClassOnItsOwn) {
  std::set<int> heroesOfClass0 = HeroClassInfos[0].heroIds;
  ASSERT_FALSE(heroesOfClass0.empty());
  const int moved = *heroesOfClass0.begin();
  HeroTraits[std::size_t(moved)].heroClass = 1;
  heroesOfClass0.erase(moved);
  // Four times as many records as class entries make the vector grow, which is what can move its
  // elements.
  TTextLines types(1, std::to_string(4 * HeroClassInfoCount));
  types.resize(1 + 4 * HeroClassInfoCount);
  BuildHeroPrototypes(types, TTextLines(HeroCount));
  ASSERT_EQ(HeroObjectTypes.size(), std::size_t(4 * HeroClassInfoCount));
  for (int k = 0; k < HeroClassInfoCount; ++k) {
    ASSERT_EQ(HeroClassInfos[std::size_t(k)].objectType, &HeroObjectTypes[std::size_t(k)]) << k;
    EXPECT_EQ(HeroClassInfos[std::size_t(k)].objectType->GetDefName(), "") << k;
  }
  // A build that only added ids would still list the moved hero under class 0.
  EXPECT_EQ(HeroClassInfos[0].heroIds, heroesOfClass0);
  EXPECT_TRUE(HeroClassInfos[1].heroIds.count(moved));
}

TEST_F(HeroTablesTest, TraitsTablesRefuseShortInput) {
  // Two heading rows come before the 156 heroes, so 157 rows fall one short and 158 are enough.
  EXPECT_FALSE(ParseHeroTraits(TTableRows(157, std::vector<std::string>(10))));
  TTableRows rows(158, std::vector<std::string>(10));
  // The six counts sit in three pairs: columns 1 and 2, 4 and 5, 7 and 8. The x cells in between
  // must not end up among the counts.
  rows[2 + 155] = {"Last", "1", "2", "x", "3", "4", "x", "5", "6"};
  ASSERT_TRUE(ParseHeroTraits(rows));
  EXPECT_EQ(HeroTraits[155].name, "Last");
  EXPECT_EQ(HeroTraits[155].armyCounts, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(ParseSecondarySkillTraits(TTableRows(29)));
  EXPECT_FALSE(ParseHeroClassTraits(TTableRows(19)));
}

// Each cell holds a value of its own (column plus twice the class), so that a field
// read from a neighbouring column or class shows; a prototype takes its class's
// primary skills.
TEST_F(HeroTablesTest, EachClassAndSkillCellLandsInItsField) {
  // The 51 columns are name, aggression, 4 primary skills, 4 low and 4 high level chances, 28
  // skill chances and 9 town chances, starting at columns 0, 1, 2, 6, 10, 14 and 42.
  TTableRows classes(2 + HeroClassCount, std::vector<std::string>(51));
  for (int c = 0; c < HeroClassCount; ++c) {
    auto& row = classes[std::size_t(2 + c)];
    for (int col = 0; col < 51; ++col)
      row[std::size_t(col)] = std::to_string(col + 2 * c);
    row[0] = "Class" + std::to_string(c);
    // Adding 10 keeps two digits after the point: class 0 gives 0.10 and class 17 gives 0.27.
    row[1] = "0." + std::to_string(c + 10);
  }
  ASSERT_TRUE(ParseHeroClassTraits(classes));
  for (int c : {0, 1, HeroClassCount - 1}) {
    SCOPED_TRACE(c);
    const THeroClassTraits& t = HeroClassTraits[std::size_t(c)];
    EXPECT_EQ(t.name, "Class" + std::to_string(c));
    EXPECT_FLOAT_EQ(t.aggression, (c + 10) / 100.0f);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(t.primarySkills[std::size_t(i)], 2 + i + 2 * c) << i;
      EXPECT_EQ(t.lowLevelChances[std::size_t(i)], 6 + i + 2 * c) << i;
      EXPECT_EQ(t.highLevelChances[std::size_t(i)], 10 + i + 2 * c) << i;
    }
    for (int i = 0; i < SecondarySkillCount; ++i)
      EXPECT_EQ(t.skillChances[std::size_t(i)], 14 + i + 2 * c) << i;
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(t.townChances[std::size_t(i)], 42 + i + 2 * c) << i;
  }
  TTextLines heroTypes = {"19"};
  heroTypes.resize(20);
  // Prototypes take their primary skills at build time, so the build must follow the parse. Hero 8
  // is of class 1, whose columns 2 to 5 hold 2 + i + 2, that is 4, 5, 6 and 7.
  BuildHeroPrototypes(heroTypes, TTextLines(HeroCount));
  EXPECT_EQ(HeroPrototypes[8].GetHeroClass(), 1);
  EXPECT_EQ(HeroPrototypes[8].GetPrimarySkills(), (TPrimarySkills{{4, 5, 6, 7}}));
  EXPECT_EQ(HeroClassInfos[HeroClassCount - 1].name, "Class" + std::to_string(HeroClassCount - 1));

  TTableRows skills(2 + SecondarySkillCount, std::vector<std::string>(4));
  // Cells name their own place, such as S27c3 for the last text of skill 27: column 0 is the name
  // and columns 1 to 3 are the level texts.
  for (int s = 0; s < SecondarySkillCount; ++s)
    for (int col = 0; col < 4; ++col)
      skills[std::size_t(2 + s)][std::size_t(col)] = "S" + std::to_string(s) + "c" + std::to_string(col);
  ASSERT_TRUE(ParseSecondarySkillTraits(skills));
  for (int s : {0, SecondarySkillCount - 1}) {
    const std::string stem = "S" + std::to_string(s) + "c";
    EXPECT_EQ(SecondarySkillNames[std::size_t(s)], stem + "0");
    EXPECT_EQ(SecondarySkillTraits[std::size_t(s)].name, stem + "0");
    for (int l = 0; l < 3; ++l)
      EXPECT_EQ(SecondarySkillTraits[std::size_t(s)].levelTexts[std::size_t(l)], stem + std::to_string(l + 1));
  }
}

TEST_F(HeroTablesTest, PrototypeBodiesAreCopiedOnWrite) {
  THeroPrototype a = HeroPrototypes[3];
  THeroPrototype b = a;
  b.SetName(a.GetName());
  EXPECT_TRUE(b.SharesBodyWith(a)) << "an unchanged value keeps the body shared";
  b.SetSex(1 - a.GetSex());
  EXPECT_FALSE(b.SharesBodyWith(a));
  EXPECT_FALSE(a == b);
  // Equality goes by value, so restoring the sex makes the two equal again although their bodies
  // stay apart.
  b.SetSex(a.GetSex());
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(b.SharesBodyWith(a));
  // Values the file keeps in a byte are limited where they are set.
  b.SetPortrait(300);
  EXPECT_EQ(b.GetPortrait(), 254);
  // Primary skills are held between 0 and 255, whereas the portrait above stops at 254.
  b.SetPrimarySkills({{-4, 300, 5, 6}});
  EXPECT_EQ(b.GetPrimarySkills(), (TPrimarySkills{{0, 255, 5, 6}}));
  THeroArtifacts full;
  for (int i = 0; i < MaxBackpackSize; ++i)
    ASSERT_TRUE(full.AddToBackpack(1));
  EXPECT_FALSE(full.AddToBackpack(1));
}

// Runs a writer against a memory stream and returns its bytes, so a test can check their size and
// feed them back to a reader.
std::string Write(const std::function<void(TRawOStream&)>& write) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  write(out);
  return buffer.str();
}

TEST_F(HeroTablesTest, RecordFormsRoundTripInEveryFormat) {
  THeroArtifacts artifacts;
  artifacts.SetWorn(0, 128);
  artifacts.SetWorn(17, 0);
  artifacts.AddToBackpack(5);
  artifacts.AddToBackpack(5);
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(format);
    const std::string bytes = Write([&](TRawOStream& out) { WriteHeroArtifacts(out, artifacts, format); });
    const int width = format == 0 ? 1 : 2;
    const int slots = format == 2 ? 19 : 18;
    // Slots, a two-byte backpack count and two backpack entries: 18 + 2 + 2 = 22 bytes in format
    // 0, 36 + 2 + 4 = 42 in format 1, 38 + 2 + 4 = 44 in format 2.
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(slots * width + 2 + 2 * width));
    std::stringbuf buffer(bytes);
    TRawIStream in(&buffer);
    THeroArtifacts read;
    ReadHeroArtifacts(in, read, GetFormatCode(format));
    EXPECT_EQ(read, artifacts) << "artifact 128 survives the one-byte form";
  }
  TSecondarySkillMap skills{{3, 2}, {27, 3}};
  std::stringbuf skillBytes(Write([&](TRawOStream& out) { WriteSecondarySkills(out, skills); }));
  TRawIStream skillIn(&skillBytes);
  TSecondarySkillMap readSkills;
  ReadSecondarySkills(skillIn, readSkills);
  EXPECT_EQ(readSkills, skills);

  THeroSpells spells;
  spells.set(0);
  spells.set(69);
  const std::string spellBytes = Write([&](TRawOStream& out) { WriteHeroSpells(out, spells); });
  ASSERT_EQ(spellBytes.size(), 9u);
  // Spell 69 is bit 5 of byte 8, since 69 = 8 * 8 + 5, which gives 0x20.
  EXPECT_EQ(static_cast<unsigned char>(spellBytes[8]), 0x20);
  std::stringbuf spellBuffer(spellBytes);
  TRawIStream spellIn(&spellBuffer);
  THeroSpells readSpells;
  ReadHeroSpells(spellIn, readSpells);
  EXPECT_EQ(readSpells, spells);
}

TEST_F(HeroTablesTest, RecordsNamingUnknownItemsAreRefused) {
  // Lengths are given because the literals contain zero bytes. The first record holds a four-byte
  // count of 1, then skill 0x1c, which is 28, at level 1. The second puts 0x90, which is 144, in
  // the first of 18 two-byte slots; the third fills the slots with 0xff and gives a backpack count
  // of 0xffff, read as -1.
  struct {
    const char* name;
    std::string bytes;
    std::function<void(TRawIStream&)> read;
  } cases[] = {
      {"skill 28", std::string("\1\0\0\0\x1c\1", 6), [](TRawIStream& in) { TSecondarySkillMap s; ReadSecondarySkills(in, s); }},
      {"artifact 144", std::string("\x90\0", 2) + std::string(34, '\xff') + std::string("\0\0", 2),
       [](TRawIStream& in) { THeroArtifacts a; ReadHeroArtifacts(in, a, 21); }},
      {"negative backpack", std::string(36, '\xff') + std::string("\xff\xff", 2),
       [](TRawIStream& in) { THeroArtifacts a; ReadHeroArtifacts(in, a, 21); }},
  };
  for (auto& c : cases) {
    std::stringbuf buffer(c.bytes);
    TRawIStream in(&buffer);
    EXPECT_THROW(c.read(in), THeroRecordError) << c.name;
  }
}

// Spell and skill ids of the built-in table index the spell and skill tables: ids
// outside them are left out of the prototypes instead of being carried along.
TEST_F(HeroTablesTest, PrototypesLeaveOutSpellsAndSkillsOutsideTheTables) {
  // The second skill counts only if the first is valid: row two has first skill 28, so skill 3 is
  // left out too, while row four keeps skill 3 and drops 28.
  struct {
    int spell;
    int firstSkill;
    int secondSkill;
    bool spellKept;
    TSecondarySkillMap skills;
  } cases[] = {
      {69, 27, 0, true, {{27, 1}, {0, 1}}},
      {70, 28, 3, false, {}},  // spell 70 is a creature ability; no skill 28
      {-2, -5, 3, false, {}},
      {80, 3, 28, false, {{3, 1}}},
  };
  TTextLines heroTypes = {"19"};
  heroTypes.resize(20);
  TTextLines bios(HeroCount);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spell);
    // Each row rewrites the traits of hero 8, so it has to start from fresh tables.
    ResetHeroTables();
    HeroTraits[8].spellBook = 1;
    HeroTraits[8].spell = c.spell;
    HeroTraits[8].firstSkill = c.firstSkill;
    HeroTraits[8].firstSkillLevel = 1;
    HeroTraits[8].secondSkill = c.secondSkill;
    HeroTraits[8].secondSkillLevel = 1;
    BuildHeroPrototypes(heroTypes, bios);
    // The total also shows that a refused spell was not stored under another number.
    EXPECT_EQ(HeroPrototypes[8].GetSpells().count(), c.spellKept ? 1u : 0u);
    if (c.spellKept) {
      EXPECT_TRUE(HeroPrototypes[8].GetSpells()[static_cast<std::size_t>(c.spell)]);
    }
    EXPECT_EQ(HeroPrototypes[8].GetSecondarySkills(), c.skills);
  }
}

// Bits 70 and 71 of a stored spell set name no spell: they are dropped when read, and
// the set writes back without them.
TEST_F(HeroTablesTest, SpellSetBitsBeyondTheHeroSpellsAreDropped) {
  std::string bytes(9, '\0');
  bytes[0] = '\x01';
  // 0xe0 sets bits 5 to 7 of byte 8, which are numbers 69 to 71; with spell 0 from the first byte,
  // two valid spells remain after reading.
  bytes[8] = '\xe0';  // spell 69 and the two bits beyond it
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  THeroSpells spells;
  ReadHeroSpells(in, spells);
  EXPECT_EQ(spells.count(), 2u);
  EXPECT_TRUE(spells[0] && spells[69]);
  const std::string written = Write([&](TRawOStream& out) { WriteHeroSpells(out, spells); });
  EXPECT_EQ(static_cast<unsigned char>(written[8]), 0x20);
}

}  // namespace
