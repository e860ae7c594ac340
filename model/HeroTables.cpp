/*
 * Holds the hero, hero class and secondary skill tables, builds a default prototype for each hero,
 * and reads and writes the record parts that make up a hero's skills, artifacts and spells.
 * ResetHeroTables fills in built-in values at start-up, the Parse functions lay text table rows
 * over them, and BuildHeroPrototypes joins the result with the biographies. It has to run after
 * the Parse functions, since it copies names and primary skills out of their tables. Prototypes
 * keep most values in a body that copies can share, which is why the setters touch it only for a
 * real change.
 */
#include "model/HeroTables.h"

#include <algorithm>

#include "foundation/tables/GameTables.h"

std::array<THeroTraits, HeroCount> HeroTraits;
std::array<THeroClassTraits, HeroClassCount> HeroClassTraits;
std::array<TSecondarySkillTraits, SecondarySkillCount> SecondarySkillTraits;
std::array<std::string, SecondarySkillCount> SecondarySkillNames;
std::array<THeroPrototype, HeroCount> HeroPrototypes;
std::array<THeroClassInfo, HeroClassInfoCount> HeroClassInfos;
TObjectTypeList HeroObjectTypes;

namespace {

std::string NoHeroClassName;

// The built-in hero table. Heroes 0-127 belong to the oldest format; 128-155 came
// later. Hero 4 was dropped after the oldest format and hero 144 of the same class
// took its place. The last six are withheld from new maps.
THeroTraits BuiltInHero(int h) {
  // Classes come in runs of eight heroes: hero 20 gets class 2 and hero 130 class 16. From 145 on
  // the heroes are dealt out one per class, so hero 147 also gets class 2.
  THeroTraits t;
  t.sex = h % 2;
  if (h < 128)
    t.heroClass = h / 8;
  else if (h < 144)
    t.heroClass = 16 + (h - 128) / 8;
  else if (h == 144)
    t.heroClass = 0;
  else
    t.heroClass = (h - 145) % HeroClassCount;
  if (h % 10 == 9) {
    t.firstSkill = -1;  // no first skill: the second one is ignored as well
    t.secondSkill = 5;
    t.secondSkillLevel = 1;
  } else {
    // Hero 5, for example, gets skill 5 at level 3 and skill 12 at level 1. For a hero number
    // divisible by four the second skill keeps its default.
    t.firstSkill = h % SecondarySkillCount;
    t.firstSkillLevel = 1 + h % 3;
    if (h % 4 != 0) {
      t.secondSkill = (t.firstSkill + 7) % SecondarySkillCount;
      t.secondSkillLevel = 1;
    }
  }
  // Odd classes get a spell book and a spell: hero 78 has class 9 and so spell 78 % 70 = 8. Even
  // classes get -1, which stands for no spell.
  t.spellBook = t.heroClass % 2;
  t.spell = t.spellBook ? h % HeroSpellCount : -1;
  // The first three levels of the class's town; the ninth town's creatures come after
  // the six neutrals that follow the first eight towns.
  const int town = t.heroClass / 2;
  // Each of the first eight towns takes 14 creature ids, and 8 * 14 + 6 gives 118 for the ninth.
  // Levels lie two ids apart: hero 20 has class 2 and town 1, which gives 14, 16 and 18.
  const int first = town < 8 ? town * 14 : 118;
  t.creatures = {first, first + 2, first + 4};
  t.smallPortrait = "HPS" + std::to_string(h) + ".pcx";
  t.largePortrait = "HPL" + std::to_string(h) + ".pcx";
  t.existsInFormat0 = h < 128 ? 1 : 0;
  t.existsInFormat1 = h == 4 ? 0 : 1;
  t.withheldByDefault = h >= 150 ? 1 : 0;
  return t;
}

int ClampInt(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

// THeroArtifacts -----------------------------------------------------------------------

bool THeroArtifacts::AddToBackpack(int artifact) {
  if (m_backpack.size() >= MaxBackpackSize)
    return false;
  m_backpack.insert(artifact);
  return true;
}

void THeroArtifacts::RemoveFromBackpack(int artifact) {
  auto it = m_backpack.find(artifact);
  if (it != m_backpack.end())
    m_backpack.erase(it);
}

// THeroPrototype ------------------------------------------------------------------------

THeroPrototype::THeroPrototype() : m_body(TCowPtr<THeroPrototypeData>::Make()) {}

// Like the setters below, this compares first, so that setting an equal value does not ask for a
// writable body that other copies may share.
void THeroPrototype::SetName(const std::string& name) {
  if (name != GetName())
    Body().name = name;
}

void THeroPrototype::SetBiography(const std::string& biography) {
  if (biography != GetBiography())
    Body().biography = biography;
}

void THeroPrototype::SetSecondarySkills(const TSecondarySkillMap& skills) {
  if (skills != GetSecondarySkills()) {
    // The copy is made before Body() is called, so a failing allocation leaves the prototype
    // untouched.
    auto replacement = TCowPtr<TSecondarySkillMap>::Make(skills);
    Body().secondarySkills = std::move(replacement);
  }
}

void THeroPrototype::SetArtifacts(const THeroArtifacts& artifacts) {
  if (!(artifacts == GetArtifacts())) {
    auto replacement = TCowPtr<THeroArtifacts>::Make(artifacts);
    Body().artifacts = std::move(replacement);
  }
}

void THeroPrototype::SetSpells(const THeroSpells& spells) {
  if (spells != GetSpells())
    Body().spells = spells;
}

void THeroPrototype::SetPrimarySkills(const TPrimarySkills& skills) {
  // Limited before the comparison, so that 300 on a prototype already at 255 counts as no change.
  // The range is what the one-byte record form can hold.
  TPrimarySkills limited = skills;
  for (int& v : limited.values)
    v = ClampInt(v, 0, 255);
  if (!(limited == GetPrimarySkills()))
    Body().primarySkills = limited;
}

void THeroPrototype::SetSex(int sex) {
  if (sex != GetSex())
    Body().sex = sex;
}

void THeroPrototype::SetPortrait(int portrait) {
  portrait = ClampInt(portrait, 0, 254);
  if (portrait != GetPortrait())
    Body().portrait = portrait;
}

void THeroPrototype::SetExperience(int experience) {
  if (experience != GetExperience())
    Body().experience = experience;
}

void THeroPrototype::SetPlayerMask(std::uint8_t players) {
  if (players != GetPlayerMask())
    Body().players = players;
}

bool operator==(const THeroPrototype& a, const THeroPrototype& b) {
  // Two prototypes with the same body are equal without a look at the values. The hero class, the
  // formats and the withheld mark are not compared at all.
  if (a.m_body.SharesWith(b.m_body))
    return true;
  return a.GetSecondarySkills() == b.GetSecondarySkills() && a.GetArtifacts() == b.GetArtifacts() &&
         a.GetName() == b.GetName() && a.GetBiography() == b.GetBiography() &&
         a.GetSpells() == b.GetSpells() && a.GetPrimarySkills() == b.GetPrimarySkills() &&
         a.GetSex() == b.GetSex() && a.GetPortrait() == b.GetPortrait() &&
         a.GetExperience() == b.GetExperience() && a.GetPlayerMask() == b.GetPlayerMask();
}

// Tables ---------------------------------------------------------------------------------

void SetNoHeroClassName(const std::string& name) {
  // Kept apart from the table as well, because ResetHeroTables and BuildHeroPrototypes fill in the
  // class names anew and take this one from here.
  NoHeroClassName = name;
  HeroClassInfos[HeroClassCount].name = name;
}

void ResetHeroTables() {
  for (int h = 0; h < HeroCount; ++h) {
    HeroTraits[h] = BuiltInHero(h);
    HeroPrototypes[h] = THeroPrototype();
  }
  HeroClassTraits.fill(THeroClassTraits());
  SecondarySkillTraits.fill(TSecondarySkillTraits());
  SecondarySkillNames.fill(std::string());
  HeroObjectTypes = TObjectTypeList(HeroClassInfoCount);
  for (int k = 0; k < HeroClassInfoCount; ++k) {
    HeroClassInfos[k] = THeroClassInfo();
    HeroClassInfos[k].objectType = &HeroObjectTypes[k];
    // Two classes share a town: classes 2 and 3 belong to town 1. The entry after the last class
    // gets 9, one past the town types 0 to 8.
    HeroClassInfos[k].townType = k < HeroClassCount ? k / 2 : 9;
  }
  HeroClassInfos[HeroClassCount].name = NoHeroClassName;
}

namespace {
// Runs during static initialization, which within one source file goes in order of definition, so
// this line has to stay below the tables and NoHeroClassName.
const bool HeroTablesReady = (ResetHeroTables(), true);
}

bool ParseSecondarySkillTraits(const TTableRows& rows) {
  // Two rows precede the skills. The size is checked before the first write, so a short table
  // leaves the old values in place.
  if (rows.size() < 2 + SecondarySkillCount)
    return false;
  for (int s = 0; s < SecondarySkillCount; ++s) {
    const auto& row = rows[2 + s];
    SecondarySkillTraits[s].name = CellAt(row, 0);
    // Both editors list skills by these names; coldrin builds no hero prototypes.
    SecondarySkillNames[s] = SecondarySkillTraits[s].name;
    for (int l = 0; l < 3; ++l)
      SecondarySkillTraits[s].levelTexts[l] = CellAt(row, 1 + l);
  }
  return true;
}

bool ParseHeroClassTraits(const TTableRows& rows) {
  if (rows.size() < 2 + HeroClassCount)
    return false;
  for (int c = 0; c < HeroClassCount; ++c) {
    const auto& row = rows[2 + c];
    THeroClassTraits& t = HeroClassTraits[c];
    auto byte = [&](int column) { return static_cast<unsigned char>(CellToInt(CellAt(row, column))); };
    t.name = CellAt(row, 0);
    t.aggression = static_cast<float>(CellToDouble(CellAt(row, 1)));
    // Columns 2-5, 6-9 and 10-13 hold three groups of four; the skill chances start at 14 and the
    // nine town chances at 42.
    for (int i = 0; i < 4; ++i) {
      t.primarySkills[i] = byte(2 + i);
      t.lowLevelChances[i] = byte(6 + i);
      t.highLevelChances[i] = byte(10 + i);
    }
    for (int i = 0; i < SecondarySkillCount; ++i)
      t.skillChances[i] = byte(14 + i);
    for (int i = 0; i < 9; ++i)
      t.townChances[i] = byte(42 + i);
  }
  return true;
}

bool ParseHeroTraits(const TTableRows& rows) {
  if (rows.size() <= 157)
    return false;
  for (int h = 0; h < HeroCount; ++h) {
    const auto& row = rows[2 + h];
    THeroTraits& t = HeroTraits[h];
    t.name = CellAt(row, 0);
    const int columns[6] = {1, 2, 4, 5, 7, 8};
    for (int i = 0; i < 6; ++i)
      t.armyCounts[i] = CellToInt(CellAt(row, columns[i]));
  }
  return true;
}

void BuildHeroPrototypes(const TTextLines& heroObjectTypes, const TTextLines& biographies) {
  if (biographies.size() < HeroCount)
    throw TRuntimeError();
  TObjectTypeList types(HeroClassInfoCount);
  types.ParseLines(heroObjectTypes);
  if (types.size() < HeroClassInfoCount)
    types.resize(HeroClassInfoCount);
  HeroObjectTypes = types;
  // The assignment above may have moved the elements, so the pointers of the class infos are taken
  // again. The id sets are emptied because the loop over the heroes only inserts.
  for (int k = 0; k < HeroClassInfoCount; ++k) {
    HeroClassInfos[k].objectType = &HeroObjectTypes[k];
    HeroClassInfos[k].heroIds.clear();
    HeroClassInfos[k].name = k < HeroClassCount ? HeroClassTraits[k].name : NoHeroClassName;
  }
  for (int h = 0; h < HeroCount; ++h) {
    const THeroTraits& r = HeroTraits[h];
    THeroPrototype p;
    // The built-in class is trusted only inside the class table.
    p.m_heroClass = IsValidHeroClass(r.heroClass) ? r.heroClass : 0;
    p.SetName(r.name);
    p.SetBiography(biographies[h]);
    p.SetSex(r.sex);
    p.SetPortrait(h);
    p.m_withheld = r.withheldByDefault;
    // Skill and spell ids of the built-in table index the skill and spell tables later:
    // an id outside them is left out rather than carried into every map.
    if (r.firstSkill != -1 && IsValidSecondarySkill(r.firstSkill)) {
      TSecondarySkillMap skills{{r.firstSkill, r.firstSkillLevel}};
      if (r.secondSkill != -1 && IsValidSecondarySkill(r.secondSkill))
        skills[r.secondSkill] = r.secondSkillLevel;
      p.SetSecondarySkills(skills);
    }
    if (r.spellBook) {
      THeroArtifacts artifacts;
      artifacts.SetWorn(SpellBookSlot, 0);
      p.SetArtifacts(artifacts);
    }
    if (IsValidHeroSpell(r.spell)) {
      THeroSpells spells;
      spells.set(r.spell);
      p.SetSpells(spells);
    }
    TPrimarySkills primary;
    for (int i = 0; i < 4; ++i)
      primary.values[i] = static_cast<signed char>(HeroClassTraits[p.m_heroClass].primarySkills[i]);
    p.SetPrimarySkills(primary);
    // Bit n stands for format n, and the second mark sets bits 1 and 2 together. Hero 4 gets 1,
    // hero 20 gets 7 and hero 144 gets 6.
    p.m_formats = (r.existsInFormat0 ? 1u : 0u) | (r.existsInFormat1 ? 6u : 0u);
    HeroPrototypes[h] = p;
    HeroClassInfos[p.m_heroClass].heroIds.insert(h);
  }
}

// Record forms ---------------------------------------------------------------------------

void WriteSecondarySkills(TRawOStream& out, const TSecondarySkillMap& skills) {
  out << static_cast<int>(skills.size());
  for (const auto& [skill, level] : skills)
    out << static_cast<signed char>(skill) << static_cast<signed char>(level);
}

void ReadSecondarySkills(TRawIStream& in, TSecondarySkillMap& skills) {
  int count;
  in >> count;
  // A count of zero or less reads nothing. Entries are added to the given map, and a skill listed
  // twice keeps the later level.
  for (int i = 0; i < count; ++i) {
    signed char skill, level;
    in >> skill >> level;
    if (!IsValidSecondarySkill(skill))
      throw THeroRecordError("Unknown secondary skill " + std::to_string(skill) + ".");
    skills[skill] = level;
  }
}

namespace {

int ReadArtifactId(TRawIStream& in, int formatCode) {
  int id;
  if (formatCode <= 20) {
    // The old form keeps ids in one byte; 255 is "none" and ids from 128 up come back
    // as the unsigned byte they were written as.
    unsigned char b;
    in >> b;
    id = b == 0xff ? -1 : b;
  } else {
    short s;
    in >> s;
    id = s;
  }
  if (id != -1 && !IsValidArtifact(id))
    throw THeroRecordError("Unknown artifact " + std::to_string(id) + ".");
  return id;
}

void WriteArtifactId(TRawOStream& out, int id, int formatIndex) {
  // In one byte -1 becomes 0xff and an id such as 130 becomes 0x82, which ReadArtifactId turns
  // back into -1 and 130.
  if (formatIndex == 0)
    out << static_cast<signed char>(id);
  else
    out << static_cast<short>(id);
}

}  // namespace

void WriteHeroArtifacts(TRawOStream& out, const THeroArtifacts& artifacts, int formatIndex) {
  const int slots = formatIndex >= 2 ? WornSlotCount : WornSlotCount - 1;
  for (int s = 0; s < slots; ++s)
    WriteArtifactId(out, artifacts.GetWorn(s), formatIndex);
  out << static_cast<short>(artifacts.GetBackpack().size());
  for (int id : artifacts.GetBackpack())
    WriteArtifactId(out, id, formatIndex);
}

void ReadHeroArtifacts(TRawIStream& in, THeroArtifacts& artifacts, int formatCode) {
  const int slots = formatCode > 26 ? WornSlotCount : WornSlotCount - 1;
  for (int s = 0; s < slots; ++s) {
    const int id = ReadArtifactId(in, formatCode);
    if (id != -1)
      artifacts.SetWorn(s, id);
  }
  short count;
  in >> count;
  if (count < 0)
    throw THeroRecordError("Negative backpack size.");
  // Artifacts beyond the backpack's limit are still read, which keeps the stream in step, but
  // AddToBackpack turns them away.
  for (int i = 0; i < count; ++i)
    artifacts.AddToBackpack(ReadArtifactId(in, formatCode));
}

void WriteHeroSpells(TRawOStream& out, const THeroSpells& spells) {
  unsigned char bytes[9] = {};
  // One bit per spell, lowest bit first: spell 10 sets bit 2 of byte 1, which adds 4 to that byte.
  for (int i = 0; i < HeroSpellCount; ++i)
    if (spells[i])
      bytes[i / 8] |= static_cast<unsigned char>(1 << (i % 8));
  out << bytes;
}

void ReadHeroSpells(TRawIStream& in, THeroSpells& spells) {
  unsigned char bytes[9];
  in >> bytes;
  spells.reset();
  // Bits 70 and 71 of the record name no spell a hero can know; they are dropped, not
  // carried into the set where they would index past the hero spells.
  for (int i = 0; i < HeroSpellCount; ++i)
    spells[i] = bytes[i / 8] >> (i % 8) & 1;
}

void WritePrimarySkills(TRawOStream& out, const TPrimarySkills& skills) {
  for (int v : skills.values)
    out << static_cast<unsigned char>(v);
}

void ReadPrimarySkills(TRawIStream& in, TPrimarySkills& skills) {
  for (int& v : skills.values) {
    // Read as unsigned, so a stored 200 stays 200 instead of turning negative.
    unsigned char b;
    in >> b;
    v = b;
  }
}
