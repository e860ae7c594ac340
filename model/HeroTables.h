#pragma once
// The game's heroes: built-in traits, class and skill tables, the program-wide hero
// prototypes with their copy-on-write bodies, and the byte forms of the hero records.
#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/TableText.h"
#include "model/CowPtr.h"
#include "model/ObjectType.h"

constexpr int HeroCount = 156;
constexpr int HeroClassCount = 18;
constexpr int SecondarySkillCount = 28;
constexpr int HeroSpellCount = 70;
constexpr int WornSlotCount = 19;
constexpr int SpellBookSlot = 17;
constexpr int MaxBackpackSize = 32767;  // the file stores the count in 16 bits

inline bool IsValidHeroId(int id) { return id >= 0 && id < HeroCount; }
inline bool IsValidHeroClass(int c) { return c >= 0 && c < HeroClassCount; }
inline bool IsValidSecondarySkill(int s) { return s >= 0 && s < SecondarySkillCount; }
// Heroes know only the first 70 spells; the rest of the spell table are creature abilities.
inline bool IsValidHeroSpell(int s) { return s >= 0 && s < HeroSpellCount; }

using THeroSpells = std::bitset<HeroSpellCount>;

// A hero record that names a hero, skill, artifact or spell outside the game's tables.
class THeroRecordError : public TRuntimeError {
public:
  using TRuntimeError::TRuntimeError;
};

struct THeroTraits {
  int sex = 0;
  int unused1 = 0;
  int heroClass = 0;
  int firstSkill = -1;
  int firstSkillLevel = 0;
  int secondSkill = -1;
  int secondSkillLevel = 0;
  int spellBook = 0;
  int spell = -1;
  std::array<int, 3> creatures{};
  std::string smallPortrait;
  std::string largePortrait;
  unsigned char existsInFormat0 = 1;
  unsigned char existsInFormat1 = 1;
  unsigned char withheldByDefault = 0;
  int unused2 = 0;
  std::string name;                  // from hotraits.txt
  std::array<int, 6> armyCounts{};   // min/max of each stack, from hotraits.txt
};
extern std::array<THeroTraits, HeroCount> HeroTraits;

struct THeroClassTraits {
  int unused = 0;
  std::string name;
  float aggression = 0;
  std::array<unsigned char, 4> primarySkills{};
  std::array<unsigned char, 4> lowLevelChances{};
  std::array<unsigned char, 4> highLevelChances{};
  std::array<unsigned char, SecondarySkillCount> skillChances{};
  std::array<unsigned char, 9> townChances{};
};
extern std::array<THeroClassTraits, HeroClassCount> HeroClassTraits;

struct TSecondarySkillTraits {
  std::string name;
  std::array<std::string, 3> levelTexts;
};
extern std::array<TSecondarySkillTraits, SecondarySkillCount> SecondarySkillTraits;
extern std::array<std::string, SecondarySkillCount> SecondarySkillNames;

// Skill -> level, at most one level per skill.
using TSecondarySkillMap = std::map<int, int>;

struct TPrimarySkills {
  std::array<int, 4> values{};  // attack, defence, power, knowledge
  friend bool operator==(const TPrimarySkills&, const TPrimarySkills&) = default;
};

class THeroArtifacts {
public:
  THeroArtifacts() { m_worn.fill(-1); }
  int GetWorn(int slot) const { return m_worn.at(slot); }
  void SetWorn(int slot, int artifact) { m_worn.at(slot) = artifact; }
  const std::multiset<int>& GetBackpack() const { return m_backpack; }
  // False when the backpack already holds as many as the file can store.
  bool AddToBackpack(int artifact);
  void RemoveFromBackpack(int artifact);
  void ClearBackpack() { m_backpack.clear(); }
  friend bool operator==(const THeroArtifacts&, const THeroArtifacts&) = default;

private:
  std::array<int, WornSlotCount> m_worn;
  std::multiset<int> m_backpack;
};

struct THeroPrototypeData {
  std::string name;
  std::string biography;
  TCowPtr<TSecondarySkillMap> secondarySkills = TCowPtr<TSecondarySkillMap>::Make();
  TCowPtr<THeroArtifacts> artifacts = TCowPtr<THeroArtifacts>::Make();
  THeroSpells spells;
  TPrimarySkills primarySkills;
  int sex = 0;
  int portrait = 0;
  int experience = 0;
  std::uint8_t players = 0xff;
};

class THeroPrototype {
public:
  THeroPrototype();

  const std::string& GetName() const { return m_body->name; }
  const std::string& GetBiography() const { return m_body->biography; }
  const TSecondarySkillMap& GetSecondarySkills() const { return *m_body->secondarySkills; }
  const THeroArtifacts& GetArtifacts() const { return *m_body->artifacts; }
  const THeroSpells& GetSpells() const { return m_body->spells; }
  const TPrimarySkills& GetPrimarySkills() const { return m_body->primarySkills; }
  int GetSex() const { return m_body->sex; }
  int GetPortrait() const { return m_body->portrait; }
  int GetExperience() const { return m_body->experience; }
  std::uint8_t GetPlayerMask() const { return m_body->players; }

  // Each setter leaves the body shared when the value is unchanged. Values the file
  // keeps in a byte are limited to what the byte holds.
  void SetName(const std::string& name);
  void SetBiography(const std::string& biography);
  void SetSecondarySkills(const TSecondarySkillMap& skills);
  void SetArtifacts(const THeroArtifacts& artifacts);
  void SetSpells(const THeroSpells& spells);
  void SetPrimarySkills(const TPrimarySkills& skills);  // each 0..255
  void SetSex(int sex);
  void SetPortrait(int portrait);  // 0..254; 255 means none in the file
  void SetExperience(int experience);
  void SetPlayerMask(std::uint8_t players);

  int GetHeroClass() const { return m_heroClass; }
  unsigned GetFormats() const { return m_formats; }
  bool ExistsInFormat(int formatIndex) const { return m_formats >> formatIndex & 1; }
  unsigned char GetWithheld() const { return m_withheld; }

  const TCowPtr<THeroPrototypeData>& GetBody() const { return m_body; }
  void SetBody(const TCowPtr<THeroPrototypeData>& body) { m_body = body; }
  bool SharesBodyWith(const THeroPrototype& other) const { return m_body.SharesWith(other.m_body); }

  friend bool operator==(const THeroPrototype& a, const THeroPrototype& b);

private:
  friend void BuildHeroPrototypes(const TTextLines&, const TTextLines&);
  THeroPrototypeData& Body() { return m_body.Mutable(); }

  TCowPtr<THeroPrototypeData> m_body;
  int m_heroClass = HeroClassCount;
  unsigned m_formats = 0;
  unsigned char m_withheld = 0;
};
extern std::array<THeroPrototype, HeroCount> HeroPrototypes;

struct THeroClassInfo {
  const TObjectType* objectType = nullptr;
  int townType = 9;
  std::string name;
  std::set<int> heroIds;
};
constexpr int HeroClassInfoCount = HeroClassCount + 1;
extern std::array<THeroClassInfo, HeroClassInfoCount> HeroClassInfos;
extern TObjectTypeList HeroObjectTypes;

// Table parsers (false when the table is short; the table keeps what it had).
bool ParseSecondarySkillTraits(const TTableRows& rows);  // "sstraits.txt"
bool ParseHeroClassTraits(const TTableRows& rows);       // "hctraits.txt"
bool ParseHeroTraits(const TTableRows& rows);            // "hotraits.txt"
// Builds the 156 prototypes from the hero object catalogue ("heroes.txt") and the
// biographies ("HeroBios.txt"); TRuntimeError when either is short.
void BuildHeroPrototypes(const TTextLines& heroObjectTypes, const TTextLines& biographies);
// The name of the class-less record 18 (a text of the editor text table).
void SetNoHeroClassName(const std::string& name);

// Start-up loaders over the game's tables; the traits loaders return false when their
// table is missing or short, InitHeroTables raises TRuntimeError for a missing text.
bool LoadSecondarySkillTraits();  // "sstraits.txt"
bool LoadHeroClassTraits();       // "hctraits.txt"
bool LoadHeroTraits();            // "hotraits.txt"
// Prototypes from "heroes.txt" and "HeroBios.txt", then the primary skill and skill
// level names.
void InitHeroTables();

// Back to the built-in state: traits as built in, empty names, default prototypes.
void ResetHeroTables();

// Byte forms of the hero records. Readers take the format code, writers the index.
void WriteSecondarySkills(TRawOStream& out, const TSecondarySkillMap& skills);
void ReadSecondarySkills(TRawIStream& in, TSecondarySkillMap& skills);
void WriteHeroArtifacts(TRawOStream& out, const THeroArtifacts& artifacts, int formatIndex);
void ReadHeroArtifacts(TRawIStream& in, THeroArtifacts& artifacts, int formatCode);
void WriteHeroSpells(TRawOStream& out, const THeroSpells& spells);
void ReadHeroSpells(TRawIStream& in, THeroSpells& spells);
void WritePrimarySkills(TRawOStream& out, const TPrimarySkills& skills);
void ReadPrimarySkills(TRawIStream& in, TPrimarySkills& skills);
