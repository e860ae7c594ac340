// The demo game tables. Each spreadsheet keeps the game's layout (heading rows, blocks
// separated by heading rows, the columns the loaders read); the contents are invented.
#include "tools/gamedata/GameTableData.h"

#include <string>
#include <vector>

#include "foundation/tables/GameTables.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/ObjectClassNames.h"
#include "tools/gamedata/TextWriter.h"

namespace gamedata {

// Builds the demo text tables as strings computed from row indices and adds them to the data set's
// picture archive. AddGameTables is the entry point: it calls one function per table, and AddText
// stores each result under its member name. Names and numbers come from small helpers that turn a
// creature, artifact or spell index into its place, kind or level, so the name functions other
// files call give the same words as the tables. Creature rows also depend on the built-in
// CreatureTraits table, and artifact rows on the ArtifactSlotKinds masks. Row positions are fixed,
// so changing a block means moving its heading rows too.
const std::array<const char*, 9> TownWords = {
  "Moss", "Ember", "Frost", "Dusk", "Brine", "Cinder", "Gale", "Thorn", "Quartz",
};
const std::array<const char*, 8> PlayerColorNameList = {
  "Crimson", "Azure", "Umber", "Jade", "Amber", "Violet", "Teal", "Rose",
};
const std::array<const char*, 8> ResourceTypeNameList = {
  "Timber", "Quicksilver", "Granite", "Brimstone", "Glimmerglass", "Jewels", "Crowns", "Starmetal",
};
const std::array<const char*, 9> DirectionNameList = {
  "north", "north-east", "east", "south-east", "south", "south-west", "west", "north-west", "centre",
};

namespace {

// Text members go to the picture archive, as the game keeps them.
constexpr std::uint32_t TextMemberType = 2;

// Indexed by the zero-based creature level, so the order runs from weakest to strongest.
const char* const LevelNouns[7] = {"Sprout", "Warden", "Stalker", "Drake", "Colossus", "Seraph", "Wyrm"};
const char* const NeutralNames[38] = {
  "Bog Hermit", "Rust Golem", "Lantern Wisp", "Salt Crab", "Grave Moth", "Pebble Imp",
  "Tide Serpent", "Dune Strider", "Hearth Gnome", "Mire Toad", "Ash Wolf", "Gloom Bat",
  "Storm Heron", "Root Troll", "Clay Ox", "Shard Beetle", "Cloud Ray", "Vine Lurker",
  "Iron Boar", "Fen Witchling", "Copper Hawk", "Ice Mammoth", "Stone Tortoise", "Reed Piper",
  "Cinder Newt", "Marsh Lion", "Sky Eel", "Bramble Bear", "Glass Spider", "Moor Stag",
  "Crag Ram", "Ember Fox", "Dust Djinn", "Kelp Horror", "Brass Sentinel", "Thunder Yak",
  "Frost Lynx", "Echo Owl",
};

// Place of a creature in the built-in table: town (-1 neutral), level, upgraded.
struct TCreaturePlace {
  int town;
  int level;
  bool upgraded;
  // Index into NeutralNames; stays -1 for town creatures, so test town before using it.
  int neutralIndex;
};

TCreaturePlace PlaceOf(int c) {
  const TCreatureTraits& t = CreatureTraits[std::size_t(c)];
  TCreaturePlace place{t.townType, t.level, false, -1};
  if (t.townType >= 0) {
    // Towns 0-7 fill creatures 0-111 in runs of 14, while town 8 starts at 118 because six
    // neutrals sit between. Within a run, plain and upgraded creatures alternate: creature 15 is
    // offset 1 in town 1, so it is upgraded.
    const int first = t.townType < 8 ? t.townType * 14 : 118;
    place.upgraded = (c - first) % 2 == 1;
  } else {
    // Neutrals come in two ranges, 112-117 and 132 onwards, joined here into one index. Creature
    // 117 gives 5 and creature 132 gives 6.
    place.neutralIndex = c < 118 ? c - 112 : c - 132 + 6;
  }
  return place;
}

std::string Plural(const std::string& singular) {
  // The order matters: "us" must be tested before the plain "s" ending is added, so that
  // "Colossus" becomes "Colossi".
  if (singular.ends_with("us"))
    return singular.substr(0, singular.size() - 2) + "i";
  if (singular.ends_with("x") || singular.ends_with("ss"))
    return singular + "es";
  // The "ey" exception keeps such words out of the "ies" rule, and they simply take an "s".
  if (singular.ends_with("y") && !singular.ends_with("ey"))
    return singular.substr(0, singular.size() - 1) + "ies";
  return singular + "s";
}

int CreatureFightValue(int c) {
  const TCreaturePlace p = PlaceOf(c);
  const int l = p.level + 1;
  // Cubic in the one-based level, so high levels pull far ahead. An upgraded town creature of
  // level 2 has l = 3 and gets 324 + 54 = 378. Neutrals are never marked upgraded, so at most one
  // of the two extras applies.
  return 12 * l * l * l + (p.upgraded ? 6 * l * l : 0) + (p.town < 0 ? 5 * l : 0);
}

std::string Num(int v) { return std::to_string(v); }

// The 12 blocks of creature rows and the rows that hold them.
struct TBlock {
  int firstCreature;
  int count;
  int firstRow;
};
// Each firstRow is the previous block's end plus three heading rows: the first block fills rows
// 2-15, so the next starts at 19. The last block ends at row 184, which is why CreatureTraitsFile
// allocates 185 rows. The creature ranges must stay contiguous, or a creature would lose its row.
constexpr TBlock CreatureBlocks[] = {
  {0, 14, 2},    {14, 14, 19},  {28, 14, 36},  {42, 14, 53},   {56, 14, 70},   {70, 14, 87},
  {84, 14, 104}, {98, 14, 121}, {112, 6, 138}, {118, 14, 147}, {132, 13, 164}, {145, 5, 180},
};

const char* const ArtifactAdjectives[15] = {
  "Ashen", "Gilded", "Verdant", "Moonlit", "Sunforged", "Whispering", "Stormcalled", "Frostbound",
  "Emberlit", "Tidal", "Thornwoven", "Starlit", "Duskwrought", "Hollowed", "Runed",
};
// Nouns by slot kind 1-9.
const char* const ArtifactNouns[10] = {
  "", "Circlet", "Mantle", "Pendant", "Blade", "Buckler", "Hauberk", "Band", "Sandals", "Charm",
};
const char* const SpecialArtifacts[7] = {
  "Tome of Spells", "Spell Scroll", "Sunchalice", "Siege Sling", "Bolt Thrower", "Supply Wagon",
  "Field Infirmary",
};

int ArtifactSlotKind(int a) {
  if (a == 0)
    return 14;  // the spell book slot
  if (a == 1)
    return 9;
  if (a >= 3 && a <= 6)
    return 10 + (a - 3);  // the four machine slots
  if (a == 2 || a >= 141)
    return 0;
  // Ordinary artifacts cycle through the nine worn kinds, so 7 is kind 1, 15 is kind 9 and 16
  // starts again at 1. ArtifactName relies on this cycle.
  return 1 + (a - 7) % 9;
}

char ArtifactClassLetter(int a) {
  if (a < 7 || a >= 141)
    return 'S';
  if (a >= 129)
    return 'R';
  // Multiplying by 7 walks the four letters backwards: artifacts 8, 9, 10 and 11 get T, R, J and
  // N.
  return "TNJR"[(a * 7) % 4];
}

const char* const AdventureSpells[10] = {
  "Farsight", "Waterwalk", "Featherstep", "Beacon Call", "Safe Passage", "Pathfinding",
  "Veil of Fog", "Ley Return", "Summon Raft", "Wayfaring",
};
const char* const SchoolWords[4] = {"Zephyr", "Tide", "Ember", "Stone"};
const char* const SpellNouns[15] = {
  "Bolt", "Ward", "Lash", "Veil", "Surge", "Mend", "Curse", "Shield", "Storm", "Chains", "Haste",
  "Hex", "Blessing", "Wall", "Nova",
};
const char* const CreatureAbilities[11] = {
  "Venom Bite", "Stone Gaze", "Life Drain", "Fear Howl", "Acid Spit", "Mirror Skin", "Frost Breath",
  "Blinding Flash", "Rot Touch", "Thunder Roar", "Weakening Song",
};

int SpellLevel(int s) {
  if (s < 10)
    return 1 + s % 5;
  // Twelve battle spells per level: 10-21 are level 1 and 58-69 are level 5.
  if (s < 70)
    return 1 + (s - 10) / 12;
  return 0;  // creature abilities belong to no guild level
}

void AddText(TDataSet& data, const char* name, const std::string& text) {
  data.Bitmaps().Add(name, ToBytes(text), true, TextMemberType);
}

}  // namespace

std::string CreatureSingular(int c) {
  const TCreaturePlace p = PlaceOf(c);
  if (p.town < 0)
    return NeutralNames[p.neutralIndex];
  // An upgraded creature of town 1 at level 3 becomes "Elder Ember Drake".
  std::string name = std::string(TownWords[std::size_t(p.town)]) + " " + LevelNouns[p.level];
  return p.upgraded ? "Elder " + name : name;
}

std::string CreaturePlural(int c) { return Plural(CreatureSingular(c)); }

// For the fight value of 378 at level 2 this gives 1134 + 80 = 1214.
int CreatureWorth(int c) { return CreatureFightValue(c) * 3 + 40 * PlaceOf(c).level; }

std::string ArtifactName(int a) {
  if (a < 7)
    return SpecialArtifacts[a];
  if (a >= 141)
    return "Unfinished Relic " + Num(a - 140);
  if (a >= 129)
    return std::string("Regalia of the ") + ArtifactAdjectives[a - 129] + " Court";
  // One adjective covers nine consecutive artifacts, one of each worn kind, so no pair repeats.
  // Artifact 20 has (20 - 7) / 9 = 1 and kind 5: "Gilded Buckler".
  return std::string(ArtifactAdjectives[(a - 7) / 9]) + " " + ArtifactNouns[ArtifactSlotKind(a)];
}

std::string SpellName(int s) {
  if (s < 10)
    return AdventureSpells[s];
  // Four consecutive spells share a noun and differ in school: spells 10 to 13 are the Ember,
  // Stone, Zephyr and Tide Bolt. SpellTraitsFile marks the school by the same s % 4, so both must
  // change together.
  if (s < 70)
    return std::string(SchoolWords[s % 4]) + " " + SpellNouns[(s - 10) / 4];
  return CreatureAbilities[s - 70];
}

std::string ObjectClassNamesFile() {
  return JoinLines(std::vector<std::string>(ObjectClassNames.begin(), ObjectClassNames.end()));
}

std::string ArtifactTraitsFile() {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> heading = {"Name", "Cost"};
  // These headings number the columns from 0; they are not the slot numbers, which the mapping
  // below derives.
  for (int c = 2; c <= 20; ++c)
    heading.push_back("Slot" + Num(c - 2));
  heading.insert(heading.end(), {"Class", "Description"});
  rows.push_back(heading);
  rows.push_back({"", "", "(slots from the spell book down to the head)"});
  for (int a = 0; a < ArtifactCount; ++a) {
    std::vector<std::string> row(23);
    row[0] = ArtifactName(a);
    const char letter = ArtifactClassLetter(a);
    static const int baseCost[] = {1000, 2500, 5000, 9000};
    const int tier = letter == 'T' ? 0 : letter == 'N' ? 1 : letter == 'J' ? 2 : 3;
    // The spread stays below 900, so the price tiers never overlap. Artifact 7 is class N and
    // costs 2500 + 959 % 900 = 2559. Special and unfinished artifacts cost 0 whatever tier their
    // letter falls into.
    row[1] = Num(a < 7 || a >= 141 ? 0 : baseCost[tier] + (a * 137) % 900);
    // Column c selects slot s: 2->17, 3->16, ..., 6->13, 7->18, 8->12, ..., 20->0.
    const std::uint32_t slots = ArtifactSlotKinds[std::size_t(ArtifactSlotKind(a))];
    for (int c = 2; c <= 20; ++c) {
      const int slot = c == 7 ? 18 : (c < 7 ? 19 - c : 20 - c);
      // Unmarked cells hold a blank in odd columns and nothing in even ones, so the file contains
      // both forms.
      row[std::size_t(c)] = (slots >> slot & 1) ? "x" : (c % 2 ? " " : "");
    }
    row[21] = std::string(1, letter);
    row[22] = "The " + ArtifactName(a) + " was made by a smith nobody remembers.";
    rows.push_back(row);
  }
  return JoinRows(rows);
}

std::string ArtifactSlotsFile() {
  // The position in this list is the slot number that ArtifactTraitsFile tests as a bit: the head
  // is 0, the spell book 17 and the fifth pouch 18. Reordering the names would separate them from
  // the masks.
  const char* const names[ArtifactSlotCount] = {
    "Head", "Shoulders", "Neck", "Right Hand", "Left Hand", "Torso", "Right Ring", "Left Ring",
    "Feet", "Pouch 1", "Pouch 2", "Pouch 3", "Pouch 4", "Machine 1", "Machine 2", "Machine 3",
    "Machine 4", "Spell Book", "Pouch 5",
  };
  std::vector<std::vector<std::string>> rows;
  for (const char* name : names)
    rows.push_back({name});
  return JoinRows(rows);
}

std::string CreatureTraitsFile() {
  std::vector<std::vector<std::string>> rows(185);
  rows[0] = {"Singular", "Plural", "Gold", "Timber", "Quicksilver", "Granite", "Brimstone",
             "Glimmerglass", "Jewels", "Fight value", "Growth", "Horde growth", "Hit points",
             "Worth", "Dwelling factor", "Attack", "Defence", "Low damage", "High damage",
             "Shots", "Casts", "Fewest", "Most", "Ability"};
  rows[1] = {"(one row per creature)"};
  for (const TBlock& block : CreatureBlocks) {
    // The three heading rows before each block after the first.
    if (block.firstRow > 2)
      for (int h = block.firstRow - 3; h < block.firstRow; ++h)
        rows[std::size_t(h)] = {h == block.firstRow - 2 ? "Creatures " + Num(block.firstCreature) + "-" +
                                                              Num(block.firstCreature + block.count - 1)
                                                        : ""};
    for (int i = 0; i < block.count; ++i) {
      const int c = block.firstCreature + i;
      const TCreaturePlace p = PlaceOf(c);
      const int l = p.level;
      std::vector<std::string> row(24);
      row[0] = CreatureSingular(c);
      row[1] = CreaturePlural(c);
      row[2] = Num(30 * (l + 1) * (l + 1) + (p.upgraded ? 20 * (l + 1) : 0));
      // Only levels 5 and 6 cost a rare resource, 1 or 2 units of a single kind. Neutrals count as
      // town 0, and the remainder folds towns 6-8 back onto the six columns: town 8 pays in
      // granite.
      for (int r = 0; r < 6; ++r)
        row[std::size_t(3 + r)] = Num(l >= 5 && r == (p.town < 0 ? 0 : p.town) % 6 ? l - 4 : 0);
      row[9] = Num(CreatureFightValue(c));
      // Falls from 14 at level 0 to 4 at level 5; the horde growth below is half of it. Level 6
      // needs its own values, 1 and 0.
      row[10] = Num(l < 6 ? 14 - 2 * l : 1);
      row[11] = Num(l < 6 ? 7 - l : 0);
      row[12] = Num(5 * (l + 1) * (l + 1) + (p.upgraded ? 3 * (l + 1) : 0));
      row[13] = Num(CreatureWorth(c));
      row[14] = Num(100 + 25 * l);
      row[15] = Num(2 + 2 * l + (p.upgraded ? 1 : 0));
      row[16] = Num(1 + 2 * l + (p.upgraded ? 1 : 0));
      row[17] = Num(l + 1);
      row[18] = Num(2 * l + 2 + (p.upgraded ? 1 : 0));
      row[19] = Num(c % 3 == 0 ? 8 + l : 0);
      row[20] = Num(0);
      // The top level is set apart because the formula would reach 2 there; it uses 1 to 3
      // instead, while level 5 gives 5 to 10.
      row[21] = Num(l < 6 ? 20 - 3 * l : 1);
      row[22] = Num(l < 6 ? 40 - 6 * l : 3);
      row[23] = p.upgraded ? "Strikes twice." : (c % 5 == 0 ? "Flies." : "");
      rows[std::size_t(block.firstRow + i)] = row;
    }
  }
  return JoinRows(rows);
}

std::string SpellTraitsFile() {
  std::vector<std::vector<std::string>> rows(92);
  rows[0] = {"Name", "Short", "Level", "Air", "Water", "Fire", "Earth"};
  rows[1] = {"(spells of the wilds, of battle, and of creatures)"};
  rows[3] = {"Adventure spells"};
  rows[16] = {"Combat spells"};
  rows[79] = {"Creature abilities"};
  struct TSpellBlock {
    int first, count, firstRow;
  };
  // The blocks leave gaps for the headings set above, and the last one ends at row 91, the final
  // row allocated.
  for (const TSpellBlock& block : {TSpellBlock{0, 10, 5}, TSpellBlock{10, 60, 18}, TSpellBlock{70, 11, 81}}) {
    for (int i = 0; i < block.count; ++i) {
      const int s = block.first + i;
      std::vector<std::string> row(33);
      row[0] = SpellName(s);
      // For a one-word name find returns npos, and substr then keeps the whole name.
      row[1] = SpellName(s).substr(0, SpellName(s).find(' '));
      row[2] = Num(SpellLevel(s));
      if (s < 70)
        for (int k = 0; k < 4; ++k)
          row[std::size_t(3 + k)] = k == s % 4 ? "x" : "";
      for (int k = 0; k < 4; ++k)
        row[std::size_t(7 + k)] = Num(4 * SpellLevel(s) + 6 - k);  // mana cost by skill level
      row[11] = Num(5 + s % 7);
      for (int k = 0; k < 4; ++k)
        row[std::size_t(12 + k)] = Num(10 * (k + 1) + s % 10);
      // Creature abilities get 0 throughout, and other spells get 0 in every fifth combination.
      // Spell 10 has 0 at t = 0 and 2 + 11 % 8 = 5 at t = 1.
      for (int t = 0; t < 9; ++t)
        row[std::size_t(16 + t)] = Num(s >= 70 || (s + t) % 5 == 0 ? 0 : 2 + (s + t) % 8);
      for (int k = 0; k < 4; ++k)
        row[std::size_t(25 + k)] = Num(50 * SpellLevel(s) + 10 * k);
      static const char* const grades[4] = {"Plain", "Novice", "Adept", "Master"};
      for (int k = 0; k < 4; ++k)
        row[std::size_t(29 + k)] = std::string(grades[k]) + " " + SpellName(s) + ".";
      rows[std::size_t(block.firstRow + i)] = row;
    }
  }
  return JoinRows(rows);
}

void AddGameTables(TDataSet& data) {
  AddText(data, "objnames.txt", ObjectClassNamesFile());
  AddText(data, "artraits.txt", ArtifactTraitsFile());
  AddText(data, "artslots.txt", ArtifactSlotsFile());
  AddText(data, "crtrait0.txt", CreatureTraitsFile());
  AddText(data, "plcolors.txt",
          JoinLines(std::vector<std::string>(PlayerColorNameList.begin(), PlayerColorNameList.end())));
  AddText(data, "sptraits.txt", SpellTraitsFile());
  AddText(data, "skilllev.txt", JoinLines({"Novice", "Adept", "Master"}));
  // Each section is a line with its name followed by its values, and an empty line separates it
  // from the next.
  std::vector<std::string> arrays = {"cSeasons", "Thaw", "Bloom", "Harvest", "Frost", "",
                                     "cDirections"};
  arrays.insert(arrays.end(), DirectionNameList.begin(), DirectionNameList.end());
  arrays.insert(arrays.end(), {"", "cMoods", "calm", "restless", "furious"});
  AddText(data, "ArrayTxt.txt", JoinLines(arrays));
  AddText(data, "priskill.txt", JoinLines({"Might", "Guard", "Sorcery", "Lore"}));
  AddText(data, "restypes.txt",
          JoinLines(std::vector<std::string>(ResourceTypeNameList.begin(), ResourceTypeNameList.end())));
}

}  // namespace gamedata
