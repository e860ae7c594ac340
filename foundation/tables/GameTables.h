#pragma once
// Game tables filled once at start-up from the game's text tables and read by index
// afterwards. Each table has a parser over in-memory lines or rows (what tests use), a
// loader that acquires the resource and hands it to the parser, and a reset that puts
// the table back to its built-in state with empty texts.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/tables/TableText.h"

constexpr int ObjectClassCount = 232;
constexpr int ArtifactCount = 144;
constexpr int ArtifactSlotCount = 19;
constexpr int ArtifactSlotKindCount = 15;
constexpr int CombinationArtifactCount = 12;
constexpr int CreatureCount = 150;
constexpr int SpellCount = 81;
constexpr int PlayerCount = 8;

struct TObjectClassTraits {
  unsigned char flag1 = 0;
  unsigned char flag2 = 0;
  unsigned char flag3 = 0;
  std::string name;
  int substitute = 0;
  // Objects of these classes are written first by the random map generator.
  unsigned char flag4 = 0;
};
extern std::array<TObjectClassTraits, ObjectClassCount> ObjectClassTraits;
// True when the class number indexes ObjectClassTraits.
inline bool IsValidObjectClass(int c) { return c >= 0 && c < ObjectClassCount; }
// The name of a class, or an empty text for a number outside the table.
const std::string& GetObjectClassName(int objectClass);

struct TArtifactTraits {
  std::string name;
  int cost = 0;
  int slotKind = 0;
  int classBit = 1;
  std::string description;
  int combination = -1;  // index into CombinationArtifacts when this is a combination
  int partOf = -1;       // the combination this artifact belongs to
  unsigned char hidden = 0;
};
extern std::array<TArtifactTraits, ArtifactCount> ArtifactTraits;
inline bool IsValidArtifact(int a) { return a >= 0 && a < ArtifactCount; }
// How many artifacts the edition of a map format knows: 127, 129 or 144.
inline int EditionArtifactCount(int formatIndex) { return formatIndex >= 2 ? ArtifactCount : formatIndex == 1 ? 129 : 127; }

// Sets of equipment slots as bit masks over slots 0..18.
extern const std::array<std::uint32_t, ArtifactSlotKindCount> ArtifactSlotKinds;

struct TArtifactSlot {
  std::string name;
  int kind = 0;
};
extern std::array<TArtifactSlot, ArtifactSlotCount> ArtifactSlots;

struct TCombination {
  int artifact;
  std::array<int, 9> components;
  int componentCount;
};
extern const std::array<TCombination, CombinationArtifactCount> CombinationArtifacts;

struct TCreatureTraits {
  // Built in.
  int townType = -1;
  int level = 0;
  std::string soundName;
  std::string spriteName;
  unsigned flags = 0;
  // From crtrait0.txt.
  std::string singular;
  std::string plural;
  std::string ability;
  std::array<int, 10> values1{};  // columns 2..11
  short value12 = 0;              // column 12
  std::array<int, 10> values2{};  // columns 13..22
};
extern std::array<TCreatureTraits, CreatureCount> CreatureTraits;
inline bool IsValidCreature(int c) { return c >= 0 && c < CreatureCount; }

struct TSpellTraits {
  // Built in.
  int kind = 0;
  std::string soundName;
  int animation = 0;
  unsigned flags = 0;
  // From sptraits.txt.
  std::string name;
  std::string shortName;
  int level = 0;
  int schools = 0;               // 8, 4, 2, 1 for columns 3..6
  std::array<int, 4> values1{};  // columns 7..10
  int value11 = 0;               // column 11
  std::array<int, 4> values2{};  // columns 12..15
  std::array<int, 9> townValues{};  // columns 16..24, one per town type
  std::array<int, 4> values3{};  // columns 25..28
  std::array<std::string, 4> texts;  // columns 29..32
};
extern std::array<TSpellTraits, SpellCount> SpellTraits;
inline bool IsValidSpell(int s) { return s >= 0 && s < SpellCount; }

extern std::array<std::string, PlayerCount> PlayerColorNames;
extern std::array<std::string, PlayerCount> PlayerLabels;
extern std::array<std::string, 3> SkillLevelNames;
extern std::array<std::string, 9> DirectionNames;
// Attack, defence, power, knowledge.
extern std::array<std::string, 4> PrimarySkillNames;

struct TOffset {
  int dx;
  int dy;
};
// N, NE, E, SE, S, SW, W, NW; y grows downwards.
extern const std::array<TOffset, 8> NeighbourOffsets;

// Object classes.
void ResetObjectClassTraits();
void ParseObjectClassNames(const TTextLines& lines);  // TRuntimeError when short

// Player colour names and labels.
void ResetPlayerColorNames();
void ParsePlayerColorNames(const TTextLines& lines);  // TRuntimeError when short or the label format is wrong
// The printf-style label of a player (number, colour name); the editor text table
// provides it, until then a plain default is used.
void SetPlayerLabelFormat(const std::string& format);
const std::string& GetPlayerLabelFormat();

// Creatures.
void ResetCreatureTraits();
bool ParseCreatureTraits(const TTableRows& rows);  // false when short; the table keeps what it had

// Artifacts and their slots.
void ResetArtifactTraits();
bool ParseArtifactTraits(const TTableRows& artifacts, const TTableRows& slots);

// Spells.
void ResetSpellTraits();
bool ParseSpellTraits(const TTableRows& rows);

void ResetSkillLevelNames();
void ParseSkillLevelNames(const TTextLines& lines);

void ResetDirectionNames();
void ParseDirectionNames(const TTextLines& lines);  // TRuntimeError without the heading or nine names

void ResetPrimarySkillNames();
void ParsePrimarySkillNames(const TTextLines& lines);

// Every table above back to its built-in state.
void ResetGameTables();

// Which of nine sectors of a w x h rectangle holds (x, y): 0 N .. 7 NW clockwise, 8 centre.
int GetDirectionSector(int x, int y, int width, int height);
// flags[d] = 1 when neighbour d of (x, y) lies on a width x height map.
void GetNeighboursInsideMap(int width, int height, int x, int y, unsigned char flags[8]);

// Start-up loaders: acquire the resource and hand it to the parser. The raising ones
// raise TRuntimeError when the resource is missing; the others return false.
void LoadObjectClassTraits();   // "objnames.txt"
void LoadPlayerColorNames();    // "plcolors.txt"
bool LoadCreatureTraits();      // "crtrait0.txt"
bool LoadArtifactTraits();      // "artraits.txt", "artslots.txt"
bool LoadSpellTraits();         // "sptraits.txt"
void LoadSkillLevelNames();     // "skilllev.txt"
void LoadDirectionNames();      // "ArrayTxt.txt"
void LoadPrimarySkillNames();   // "priskill.txt"
