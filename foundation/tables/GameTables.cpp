/*
 * Holds the global game tables, combines built-in data with text read from resources, and answers
 * small map-geometry questions. The tables are reset once during static initialisation, so
 * built-in fields exist without a loader, and the parsers then fill in texts and numbers. The line
 * parsers reset their table first and raise on short input, which leaves its texts empty; the row
 * parsers check row counts before writing and return false with the table unchanged.
 */
#include "foundation/tables/GameTables.h"

#include <fmt/printf.h>

#include <algorithm>
#include <climits>
#include <initializer_list>

#include "foundation/RuntimeError.h"
#include "foundation/tables/FormatCString.h"

std::array<TObjectClassTraits, ObjectClassCount> ObjectClassTraits;
std::array<TArtifactTraits, ArtifactCount> ArtifactTraits;
std::array<TArtifactSlot, ArtifactSlotCount> ArtifactSlots;
std::array<TCreatureTraits, CreatureCount> CreatureTraits;
std::array<TSpellTraits, SpellCount> SpellTraits;
std::array<std::string, PlayerCount> PlayerColorNames;
std::array<std::string, PlayerCount> PlayerLabels;
std::array<std::string, 3> SkillLevelNames;
std::array<std::string, 9> DirectionNames;
std::array<std::string, 4> PrimarySkillNames;

namespace {
constexpr std::uint32_t Slot(int s) { return std::uint32_t(1) << s; }
}  // namespace

// The index is the slot kind, and index 0 stands for no slot at all. SlotKindOf compares whole
// masks, so an artifact marked for slot 6 alone matches nothing, because kind 7 is slots 6 and 7
// together.
const std::array<std::uint32_t, ArtifactSlotKindCount> ArtifactSlotKinds = {
    0,       Slot(0), Slot(1), Slot(2),  Slot(3),  Slot(4),  Slot(5),
    Slot(6) | Slot(7), Slot(8),
    Slot(9) | Slot(10) | Slot(11) | Slot(12) | Slot(18),
    Slot(13), Slot(14), Slot(15), Slot(16), Slot(17)};

// The position in this list is the number stored in combination and partOf. Component lists
// shorter than nine end in zeros, so loops must stop at componentCount or artifact 0 would be
// taken for a component.
const std::array<TCombination, CombinationArtifactCount> CombinationArtifacts = {{
    {129, {31, 32, 33, 34, 35, 36}, 6},
    {130, {54, 55, 56}, 3},
    {131, {94, 95, 96}, 3},
    {132, {8, 14, 20, 26}, 4},
    {133, {118, 119, 120, 121, 122}, 5},
    {134, {37, 38, 39, 40, 41, 42, 43, 44, 45}, 9},
    {135, {12, 18, 24, 30}, 4},
    {136, {71, 123}, 2},
    {137, {60, 61, 62}, 3},
    {138, {73, 74, 75}, 3},
    {139, {76, 77, 78}, 3},
    {140, {109, 110, 111, 113}, 4},
}};

const std::array<TOffset, 8> NeighbourOffsets = {
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

const std::string& GetObjectClassName(int objectClass) {
  static const std::string empty;
  return IsValidObjectClass(objectClass) ? ObjectClassTraits[objectClass].name : empty;
}

namespace {

// Inclusive ranges and single classes of the fixed flag lists.
struct TClassRange {
  int first;
  int last;
};

// The member pointer picks the flag to set, so one loop serves all four. Ranges include both ends
// and must stay within 0 to 231, the indexes of the table; {3, 3} sets class 3 alone.
void SetFlag(unsigned char TObjectClassTraits::*flag, std::initializer_list<TClassRange> ranges) {
  for (const TClassRange& r : ranges)
    for (int c = r.first; c <= r.last; ++c)
      ObjectClassTraits[c].*flag = 1;
}

void RequireLines(const TTextLines& lines, std::size_t count) {
  if (lines.size() < count)
    throw TRuntimeError();
}

}  // namespace

void ResetObjectClassTraits() {
  // Each class starts as its own substitute, then fixed ranges are redirected: class 165 gets 165
  // - 51 = 114 and class 191 gets 191 - 44 = 147. SetFlag only switches flags on, so this zeroing
  // has to come first.
  for (int c = 0; c < ObjectClassCount; ++c)
    ObjectClassTraits[c] = TObjectClassTraits{0, 0, 0, std::string(), c, 0};
  for (int c = 165; c <= 189; ++c)
    ObjectClassTraits[c].substitute = c - 51;
  ObjectClassTraits[190].substitute = 143;
  for (int c = 191; c <= 205; ++c)
    ObjectClassTraits[c].substitute = c - 44;
  ObjectClassTraits[219].substitute = 33;
  ObjectClassTraits[220].substitute = 53;
  ObjectClassTraits[221].substitute = 99;
  ObjectClassTraits[223].substitute = 21;
  ObjectClassTraits[230].substitute = 46;
  SetFlag(&TObjectClassTraits::flag4, {{114, 161}, {165, 211}});
  SetFlag(&TObjectClassTraits::flag1,
          {{3, 3}, {5, 6}, {8, 9}, {11, 12}, {22, 22}, {26, 26}, {29, 29}, {34, 34}, {36, 36},
           {52, 52}, {54, 54}, {59, 59}, {62, 62}, {65, 76}, {79, 79}, {81, 82}, {85, 86},
           {92, 93}, {95, 95}, {101, 101}, {162, 164}, {214, 215}});
  SetFlag(&TObjectClassTraits::flag2,
          {{3, 3}, {5, 6}, {8, 9}, {11, 12}, {22, 22}, {26, 26}, {29, 29}, {33, 34}, {36, 36},
           {54, 54}, {59, 59}, {65, 76}, {79, 79}, {81, 82}, {85, 86}, {93, 93}, {101, 101},
           {111, 111}, {162, 164}, {212, 212}, {214, 215}, {219, 219}});
  SetFlag(&TObjectClassTraits::flag3,
          {{5, 6}, {9, 9}, {12, 12}, {26, 26}, {29, 29}, {34, 34}, {54, 54}, {59, 59}, {62, 62},
           {65, 76}, {79, 79}, {81, 82}, {86, 86}, {93, 93}, {101, 101}, {162, 164}, {212, 212},
           {214, 215}});
}

void ParseObjectClassNames(const TTextLines& lines) {
  ResetObjectClassTraits();
  RequireLines(lines, ObjectClassCount);
  for (int c = 0; c < ObjectClassCount; ++c)
    ObjectClassTraits[c].name = lines[c];
}

// Player colour names and labels ---------------------------------------------------

namespace {
// Labels take this format up when ParsePlayerColorNames runs, so it has to be set before that. A
// later change leaves existing labels alone, and ResetGameTables does not restore the default.
std::string PlayerLabelFormat = "Player %d (%s)";
}

void SetPlayerLabelFormat(const std::string& format) { PlayerLabelFormat = format; }
const std::string& GetPlayerLabelFormat() { return PlayerLabelFormat; }

void ResetPlayerColorNames() {
  PlayerColorNames.fill(std::string());
  PlayerLabels.fill(std::string());
}

void ParsePlayerColorNames(const TTextLines& lines) {
  ResetPlayerColorNames();
  RequireLines(lines, PlayerCount);
  // FormatCString can raise partway, so labels are gathered here and neither global array is
  // filled until all eight succeed. With the default format, a first line of "Red" gives "Player 1
  // (Red)".
  std::array<std::string, PlayerCount> labels;
  // A label format that does not take (number, text) is refused, not guessed at.
  for (int p = 0; p < PlayerCount; ++p)
    labels[p] = FormatCString(PlayerLabelFormat, p + 1, lines[p]);
  for (int p = 0; p < PlayerCount; ++p)
    PlayerColorNames[p] = lines[p];
  PlayerLabels = labels;
}

// Creatures --------------------------------------------------------------------------

namespace {

struct TCreatureBlock {
  int firstCreature;
  int count;
  int firstRow;
};
// The blocks cover creatures 0 to 149 without gaps, while three rows are skipped between blocks:
// the first uses rows 2 to 15 and the next starts at 19. Creature 30 is the third of the block at
// 28, so it is read from row 36 + 2 = 38.
constexpr TCreatureBlock CreatureBlocks[] = {
    {0, 14, 2},     {14, 14, 19},   {28, 14, 36},  {42, 14, 53},  {56, 14, 70},  {70, 14, 87},
    {84, 14, 104},  {98, 14, 121},  {112, 6, 138}, {118, 14, 147}, {132, 13, 164}, {145, 5, 180}};
// One past the last row read, 180 + 5; it must follow changes to CreatureBlocks.
constexpr std::size_t CreatureRowsNeeded = 185;

// Built-in part of the creature table: town creatures come in blocks of fourteen, two per
// level; the rest are neutral.
void SetBuiltInCreature(int c, TCreatureTraits& t) {
  // Levels count from 0. Creature 30 gets town 30 / 14 = 2 and level (30 % 14) / 2 = 1; creature
  // 121 gets town 8 and level (121 - 118) / 2 = 1.
  if (c < 112) {
    t.townType = c / 14;
    t.level = (c % 14) / 2;
  } else if (c >= 118 && c < 132) {
    t.townType = 8;
    t.level = (c - 118) / 2;
  } else {
    t.townType = -1;
    t.level = (c % 7);
  }
  t.soundName = fmt::format("CR{:03d}", c);
  t.spriteName = fmt::format("CRCMB{:03d}.def", c);
  t.flags = 0;
}

}  // namespace

void ResetCreatureTraits() {
  for (int c = 0; c < CreatureCount; ++c) {
    CreatureTraits[c] = TCreatureTraits();
    SetBuiltInCreature(c, CreatureTraits[c]);
  }
}

bool ParseCreatureTraits(const TTableRows& rows) {
  if (rows.size() < CreatureRowsNeeded)
    return false;
  for (const TCreatureBlock& block : CreatureBlocks) {
    for (int i = 0; i < block.count; ++i) {
      const auto& row = rows[block.firstRow + i];
      TCreatureTraits& t = CreatureTraits[block.firstCreature + i];
      t.singular = CellAt(row, 0);
      t.plural = CellAt(row, 1);
      for (int k = 0; k < 10; ++k)
        t.values1[k] = CellToInt(CellAt(row, 2 + k));
      t.value12 = static_cast<short>(CellToInt(CellAt(row, 12)));
      for (int k = 0; k < 10; ++k)
        t.values2[k] = CellToInt(CellAt(row, 13 + k));
      t.ability = CellAt(row, 23);
    }
  }
  return true;
}

// Artifacts --------------------------------------------------------------------------

void ResetArtifactTraits() {
  // The fill puts combination and partOf back to -1, so it must precede the loop that sets them.
  ArtifactTraits.fill(TArtifactTraits());
  // Which artifacts combine is built in, so it holds before the table is read.
  for (int k = 0; k < CombinationArtifactCount; ++k) {
    ArtifactTraits[CombinationArtifacts[k].artifact].combination = k;
    for (int i = 0; i < CombinationArtifacts[k].componentCount; ++i)
      ArtifactTraits[CombinationArtifacts[k].components[i]].partOf = k;
  }
  for (int a = 141; a < ArtifactCount; ++a)
    ArtifactTraits[a].hidden = 1;
  for (int s = 0; s < ArtifactSlotCount; ++s)
    ArtifactSlots[s] = TArtifactSlot();
}

namespace {

int SlotKindOf(std::uint32_t slots) {
  for (int k = 0; k < ArtifactSlotKindCount; ++k)
    if (ArtifactSlotKinds[k] == slots)
      return k;
  return -1;
}

// Tests for overlap, not equality, so slot 18 gives kind 9 although that kind holds four other
// slots as well.
int FirstKindHolding(int slot) {
  for (int k = 0; k < ArtifactSlotKindCount; ++k)
    if (ArtifactSlotKinds[k] & Slot(slot))
      return k;
  return 0;
}

}  // namespace

bool ParseArtifactTraits(const TTableRows& artifacts, const TTableRows& slots) {
  // 146 is two leading rows plus 144 artifacts; the slot table has no leading rows and is read
  // from row 0.
  if (artifacts.size() < 146 || slots.size() < ArtifactSlotCount)
    return false;
  // Built completely aside first, so that a refused table leaves the old one in place.
  std::array<TArtifactTraits, ArtifactCount> table;
  for (int a = 0; a < ArtifactCount; ++a) {
    const auto& row = artifacts[2 + a];
    TArtifactTraits& t = table[a];
    t.name = CellAt(row, 0);
    t.cost = CellToInt(CellAt(row, 1));
    std::uint32_t selected = 0;
    for (int c = 2; c <= 20; ++c) {
      // Slot numbers fall as columns rise, with column 7 out of line: columns 2 to 6 are slots 17
      // to 13, column 7 is slot 18, and columns 8 to 20 are slots 12 to 0.
      const int slot = c == 7 ? 18 : (c < 7 ? 19 - c : 20 - c);
      if (CellIsMarked(CellAt(row, c)))
        selected |= Slot(slot);
    }
    const int kind = SlotKindOf(selected);
    if (kind < 0)
      throw TRuntimeError("Artifact " + std::to_string(a) + " has slots of no slot kind.");
    t.slotKind = kind;
    switch (CellAt(row, 21).empty() ? 0 : CellAt(row, 21)[0]) {
      case 'T': t.classBit = 2; break;
      case 'N': t.classBit = 4; break;
      case 'J': t.classBit = 8; break;
      case 'R': t.classBit = 16; break;
      default: t.classBit = 1; break;
    }
    t.description = CellAt(row, 22);
    // Set again here because the assignment below replaces whole records, built-in fields
    // included.
    t.hidden = a >= 141 ? 1 : 0;
  }
  // Runs after the loop above because it needs the costs of the components. The sum replaces the
  // cost read from the combination's own row: parts costing 1000, 2000 and 3000 give 6000.
  for (int k = 0; k < CombinationArtifactCount; ++k) {
    const TCombination& combination = CombinationArtifacts[k];
    TArtifactTraits& whole = table[combination.artifact];
    whole.combination = k;
    // Costs are cells of the table: their sum may leave the range of a cost.
    long long cost = 0;
    for (int i = 0; i < combination.componentCount; ++i) {
      TArtifactTraits& part = table[combination.components[i]];
      part.partOf = k;
      cost += part.cost;
    }
    whole.cost = static_cast<int>(std::clamp<long long>(cost, INT_MIN, INT_MAX));
  }
  ArtifactTraits = table;
  for (int s = 0; s < ArtifactSlotCount; ++s) {
    ArtifactSlots[s].name = CellAt(slots[s], 0);
    ArtifactSlots[s].kind = FirstKindHolding(s);
  }
  return true;
}

// Spells -----------------------------------------------------------------------------

namespace {
void SetBuiltInSpell(int s, TSpellTraits& t) {
  t.kind = s < 10 ? 0 : 1;  // the first ten are the adventure spells
  t.soundName = fmt::format("SP{:03d}", s);
  t.animation = s % 5;
  t.flags = 0;
}
}  // namespace

void ResetSpellTraits() {
  for (int s = 0; s < SpellCount; ++s) {
    SpellTraits[s] = TSpellTraits();
    SetBuiltInSpell(s, SpellTraits[s]);
  }
}

bool ParseSpellTraits(const TTableRows& rows) {
  if (rows.size() < 92)
    return false;
  struct TBlock {
    int firstSpell, count, firstRow;
  };
  // The blocks cover spells 0 to 80, and the last one ends at row 81 + 11 - 1 = 91, hence the
  // minimum of 92 rows. Spell 12 is read from row 18 + 2 = 20.
  constexpr TBlock blocks[] = {{0, 10, 5}, {10, 60, 18}, {70, 11, 81}};
  for (const TBlock& block : blocks) {
    for (int i = 0; i < block.count; ++i) {
      const auto& row = rows[block.firstRow + i];
      TSpellTraits& t = SpellTraits[block.firstSpell + i];
      t.name = CellAt(row, 0);
      t.shortName = CellAt(row, 1);
      t.level = CellToInt(CellAt(row, 2));
      // Cleared because bits are or-ed in below and a repeated load would otherwise keep old ones.
      // Marks in columns 3 and 5 give 8 + 2 = 10.
      t.schools = 0;
      const int schoolBits[4] = {8, 4, 2, 1};
      for (int k = 0; k < 4; ++k)
        if (CellIsMarked(CellAt(row, 3 + k)))
          t.schools |= schoolBits[k];
      for (int k = 0; k < 4; ++k)
        t.values1[k] = CellToInt(CellAt(row, 7 + k));
      t.value11 = CellToInt(CellAt(row, 11));
      for (int k = 0; k < 4; ++k)
        t.values2[k] = CellToInt(CellAt(row, 12 + k));
      for (int k = 0; k < 9; ++k)
        t.townValues[k] = CellToInt(CellAt(row, 16 + k));
      for (int k = 0; k < 4; ++k)
        t.values3[k] = CellToInt(CellAt(row, 25 + k));
      for (int k = 0; k < 4; ++k)
        t.texts[k] = CellAt(row, 29 + k);
    }
  }
  return true;
}

// Small name tables ------------------------------------------------------------------

void ResetSkillLevelNames() { SkillLevelNames.fill(std::string()); }

void ParseSkillLevelNames(const TTextLines& lines) {
  ResetSkillLevelNames();
  RequireLines(lines, 3);
  for (int i = 0; i < 3; ++i)
    SkillLevelNames[i] = lines[i];
}

void ResetDirectionNames() { DirectionNames.fill(std::string()); }

void ParseDirectionNames(const TTextLines& lines) {
  ResetDirectionNames();
  // The first line equal to the heading decides: with the heading at index 4, names come from
  // indexes 5 to 13, so at least 14 lines are needed. Later headings are not tried when too few
  // lines follow.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "cDirections")
      continue;
    if (lines.size() - i - 1 < DirectionNames.size())
      throw TRuntimeError();
    for (std::size_t k = 0; k < DirectionNames.size(); ++k)
      DirectionNames[k] = lines[i + 1 + k];
    return;
  }
  throw TRuntimeError();
}

void ResetPrimarySkillNames() { PrimarySkillNames.fill(std::string()); }

void ParsePrimarySkillNames(const TTextLines& lines) {
  ResetPrimarySkillNames();
  RequireLines(lines, 4);
  for (int i = 0; i < 4; ++i)
    PrimarySkillNames[i] = lines[i];
}

// Also run by the initialiser below, which has to stay after the table definitions in this file so
// that the tables are constructed before they are filled.
void ResetGameTables() {
  ResetObjectClassTraits();
  ResetPlayerColorNames();
  ResetCreatureTraits();
  ResetArtifactTraits();
  ResetSpellTraits();
  ResetSkillLevelNames();
  ResetDirectionNames();
  ResetPrimarySkillNames();
}

namespace {
// The built-in parts are there before any loader runs.
const bool BuiltInTablesReady = (ResetGameTables(), true);
}  // namespace

// Geometry ---------------------------------------------------------------------------

int GetDirectionSector(int x, int y, int width, int height) {
  // The thirds use integer division and the middle one keeps both boundary values: for width 90, x
  // = 29 is left, 30 to 60 is middle and 61 is right. Points outside the rectangle fall into the
  // outer sectors.
  const int column = x < width / 3 ? 0 : (x > 2 * width / 3 ? 2 : 1);
  const int row = y < height / 3 ? 0 : (y > 2 * height / 3 ? 2 : 1);
  // Indexed by column first, so each inner triple runs from top to bottom: the left column is 7,
  // 6, 5 for NW, W, SW.
  static const int sectors[3][3] = {{7, 6, 5}, {0, 8, 4}, {1, 2, 3}};
  return sectors[column][row];
}

// Expects (x, y) to lie on the map, since only border rows and columns are tested. The flags
// follow the order of NeighbourOffsets, and the row and column tests add up at corners: on a 36 x
// 36 map, (0, 0) keeps only neighbours 2, 3 and 4.
void GetNeighboursInsideMap(int width, int height, int x, int y, unsigned char flags[8]) {
  for (int d = 0; d < 8; ++d)
    flags[d] = 1;
  if (y == 0)
    flags[0] = flags[1] = flags[7] = 0;
  else if (y == height - 1)
    flags[3] = flags[4] = flags[5] = 0;
  if (x == 0)
    flags[5] = flags[6] = flags[7] = 0;
  else if (x == width - 1)
    flags[1] = flags[2] = flags[3] = 0;
}
