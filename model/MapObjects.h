/*
 * Holds plain object state whose member defaults do double duty: they describe a newly made object
 * and stand in for fields an older record lacks. IsCustomized compares against those same
 * defaults, so a changed default alters all three. The setters store values unchecked unless
 * noted, while the reading constructors validate several of them. The name tables are shared
 * globals that the GetTypeName overrides index by subclass, so they should be loaded before names
 * are shown.
 */
#pragma once
// The simpler map objects (mines, garrisons, artifacts, spell scrolls and resources on
// the ground, signs, scholars, the grail, shrines, witch huts and the many objects
// without data) and the name tables of object subtypes loaded at start-up.
#include <array>
#include <bitset>
#include <string>

#include "foundation/tables/TableText.h"
#include "model/Army.h"
#include "model/GameObject.h"
#include "model/Treasure.h"

// Indexed by the subclass of class 16 objects; the strings are empty until loaded.
extern std::array<std::string, 7> CreatureBankNames;
extern std::array<std::array<std::string, 8>, 2> MonolithNames;
extern std::array<std::string, 8> TentColorNames;
extern std::array<std::string, 8> MineNames;
// Indexed by garrison subclass, so only 0 and 1 have names of their own.
extern std::array<std::string, 2> GarrisonNames;

// Parsers over in-memory tables; each raises TRuntimeError when its table is short.
void ParseCreatureBankNames(const TTableRows& rows);
// Needs at least 16 lines, eight for each table.
void ParseMonolithNames(const TTextLines& lines);
void ParseTentColorNames(const TTextLines& lines);
void ParseMineNames(const TTextLines& lines);
void ParseGarrisonNames(const TTextLines& lines);
// Empties the five tables above without reading any resource.
void ResetObjectNameTables();

// Start-up loaders; a missing table raises TRuntimeError (empty message).
void LoadCreatureBankNames();  // "crbanks.txt"
void LoadMonolithNames();      // "monolith.txt"
void LoadTentColorNames();     // "TentColr.txt"
void LoadMineNames();          // "minename.txt"
void LoadGarrisonNames();      // "garrison.txt"

// An object with no record of its own: writing emits no bytes and the stream constructor reads
// none, so the two agree.
class TGenericObject : public virtual TGameObject {
public:
  void WriteToStream(TRawOStream&, int) const override {}
  std::string GetTypeName() const override;

protected:
  // TGameObject is a virtual base, so the most derived class must initialize it itself; the call
  // here takes effect only when this class is the most derived one. The same holds for the other
  // constructors below.
  explicit TGenericObject(const TObjectType& type) : TGameObject(type) {}
  TGenericObject(const TObjectType& type, TRawIStream&, int) : TGameObject(type) {}
  TGenericObject(const TGenericObject&) = default;
};

// Adds only names to a flaggable object; its record is exactly the base class one.
class TMine : public TFlaggableObject {
public:
  std::string GetTypeName() const override;

protected:
  TMine(const TObjectType& type, int owner) : TGameObject(type), TFlaggableObject(type, owner) {}
  TMine(const TObjectType& type, TRawIStream& in, int formatCode)
      : TGameObject(type), TFlaggableObject(type, in, formatCode) {}
  TMine(const TMine&) = default;
};

using TResourceSet = std::bitset<7>;

// A mine whose record stores a resource set in place of an owner. It overrides the inherited
// writer completely, so the owner never reaches the file.
class TAbandonedMine : public TMine {
public:
  // 0x7e is binary 1111110: indices 1 to 6 are on and index 0 is off.
  static TResourceSet DefaultResources() { return TResourceSet(0x7e); }
  // Index 0-6; another raises std::out_of_range.
  void SetResource(int index, bool on) { m_resources.set(static_cast<std::size_t>(index), on); }
  // Raises std::out_of_range outside 0-6 as well; a negative index becomes a huge one in the cast.
  bool HasResource(int index) const { return m_resources.test(static_cast<std::size_t>(index)); }
  const TResourceSet& GetResources() const { return m_resources; }
  void SetResources(const TResourceSet& resources) { m_resources = resources; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override { return m_resources != DefaultResources(); }

protected:
  explicit TAbandonedMine(const TObjectType& type) : TGameObject(type), TMine(type, -1) {}
  TAbandonedMine(const TObjectType& type, TRawIStream& in, int formatCode);
  TAbandonedMine(const TAbandonedMine&) = default;

private:
  TResourceSet m_resources = DefaultResources();
};

// A flaggable object with an army and a flag for whether its units may be taken out. Format index
// 0 cannot store the flag, so DescribeFormatLoss reports it when it is false.
class TGarrison : public TFlaggableObject {
public:
  const TArmy& GetArmy() const { return m_army; }
  void SetArmy(const TArmy& army) { m_army = army; }
  bool GetRemovableUnits() const { return m_removableUnits; }
  void SetRemovableUnits(bool removable) { m_removableUnits = removable; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  std::string GetTypeName() const override;
  // The flag counts as customized when it is false, since true is the default.
  bool IsCustomized() const override { return !m_removableUnits || !m_army.IsEmpty(); }
  std::string DescribeFormatLoss(int formatIndex) const override;

protected:
  TGarrison(const TObjectType& type, int owner) : TGameObject(type), TFlaggableObject(type, owner) {}
  TGarrison(const TObjectType& type, TRawIStream& in, int formatCode);
  TGarrison(const TGarrison&) = default;

private:
  TArmy m_army;
  // Also the value assumed for records read with a format code below 20.
  bool m_removableUnits = true;
};

// Takes its name from the artifact traits; the record is the one TTreasure reads and writes.
class TGameArtifact : public TTreasure {
public:
  std::string GetTypeName() const override;

protected:
  explicit TGameArtifact(const TObjectType& type) : TGameObject(type), TTreasure(type) {}
  TGameArtifact(const TObjectType& type, TRawIStream& in, int formatCode)
      : TGameObject(type), TTreasure(type, in, formatCode) {}
  TGameArtifact(const TGameArtifact&) = default;
};

class TSpellScroll : public TTreasure {
public:
  int GetSpell() const { return m_spell; }
  // Not checked here, although the reading constructor checks its byte. The writer narrows the
  // value to a signed char.
  void SetSpell(int spell) { m_spell = spell; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  // Either the treasure part or a spell other than the default 15 is enough. Keep this number
  // equal to the initializer of m_spell.
  bool IsCustomized() const override { return TTreasure::IsCustomized() || m_spell != 15; }

protected:
  explicit TSpellScroll(const TObjectType& type) : TGameObject(type), TTreasure(type) {}
  TSpellScroll(const TObjectType& type, TRawIStream& in, int formatCode);
  TSpellScroll(const TSpellScroll&) = default;

private:
  int m_spell = 15;
};

class TGameResource : public TTreasure {
public:
  int GetAmount() const { return m_amount; }
  // Written as a full int, so the amount is not narrowed as the spell and radius are.
  void SetAmount(int amount) { m_amount = amount; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  std::string GetTypeName() const override;
  bool IsCustomized() const override { return TTreasure::IsCustomized() || m_amount != 0; }

protected:
  explicit TGameResource(const TObjectType& type) : TGameObject(type), TTreasure(type) {}
  TGameResource(const TObjectType& type, TRawIStream& in, int formatCode);
  TGameResource(const TGameResource&) = default;

private:
  // 0 marks an amount that has not been set, which is why IsCustomized tests against it.
  int m_amount = 0;
};

// Shared by SetMessage and ImportText, so text from a file, an edit or an import meets the same
// limit.
constexpr std::size_t MaxSignMessageLength = 150;

class TSign : public virtual TGameObject {
public:
  const std::string& GetMessage() const { return m_message; }
  // Kept to its first MaxSignMessageLength characters, as the file's reader does.
  void SetMessage(const std::string& message);

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override { return !m_message.empty(); }
  bool HasText() const override { return true; }
  void ExportText(std::ostream& out, int formatIndex) const override;
  void ImportText(std::istream& in, int formatIndex) override;

protected:
  explicit TSign(const TObjectType& type) : TGameObject(type) {}
  TSign(const TObjectType& type, TRawIStream& in, int formatCode);
  TSign(const TSign&) = default;

private:
  std::string m_message;
};

// The bonus kind decides which one of the three value fields counts. The others keep whatever they
// held but are not written, so they return to their defaults after a save and a load.
class TScholar : public virtual TGameObject {
public:
  // The values are the bytes stored in the record, so they must not be renumbered.
  enum TBonusKind { RandomBonus = -1, PrimarySkillBonus = 0, SecondarySkillBonus = 1, SpellBonus = 2 };
  int GetBonusKind() const { return m_bonusKind; }
  // Changes the kind alone; the matching value has to be set separately.
  void SetBonusKind(int kind) { m_bonusKind = kind; }
  int GetPrimarySkill() const { return m_primarySkill; }
  void SetPrimarySkill(int skill) { m_primarySkill = skill; }
  int GetSecondarySkill() const { return m_secondarySkill; }
  void SetSecondarySkill(int skill) { m_secondarySkill = skill; }
  int GetSpell() const { return m_spell; }
  void SetSpell(int spell) { m_spell = spell; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override { return m_bonusKind != RandomBonus; }

protected:
  explicit TScholar(const TObjectType& type) : TGameObject(type) {}
  TScholar(const TObjectType& type, TRawIStream& in, int formatCode);
  TScholar(const TScholar&) = default;

private:
  int m_bonusKind = RandomBonus;
  int m_primarySkill = 0;
  int m_secondarySkill = 0;
  int m_spell = 15;
};

class THolyGrail : public virtual TGameObject {
public:
  int GetRadius() const { return m_radius; }
  void SetRadius(int radius) { m_radius = radius; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  // 0 is the default radius and also what records with a format code below 3 yield.
  bool IsCustomized() const override { return m_radius != 0; }

protected:
  explicit THolyGrail(const TObjectType& type) : TGameObject(type) {}
  THolyGrail(const TObjectType& type, TRawIStream& in, int formatCode);
  THolyGrail(const THolyGrail&) = default;

private:
  int m_radius = 0;
};

// A shrine offering either a fixed spell or, at -1, a random one. Its level comes from the object
// class and is not stored.
class TShrine : public virtual TGameObject {
public:
  int GetSpell() const { return m_spell; }
  // Does not test the spell against the shrine's level. A spell that does not fit is written as
  // given but reads back as -1.
  void SetSpell(int spell) { m_spell = spell; }
  // 1, 2 or 3 for the classes 88, 89, 90; 0 otherwise.
  int GetLevel() const;

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override { return m_spell != -1; }

protected:
  explicit TShrine(const TObjectType& type) : TGameObject(type) {}
  TShrine(const TObjectType& type, TRawIStream& in, int formatCode);
  TShrine(const TShrine&) = default;

private:
  int m_spell = -1;
};

using TWitchHutSkills = std::bitset<28>;

class TWitchHut : public virtual TGameObject {
public:
  // Of the 28 skills, 26 are on; indices 6 and 12 are off. Reader, writer and loss check all rely
  // on this set standing for a record without skill bytes.
  static TWitchHutSkills DefaultSkills() { return TWitchHutSkills().set().reset(6).reset(12); }
  const TWitchHutSkills& GetSkills() const { return m_skills; }
  void SetSkills(const TWitchHutSkills& skills) { m_skills = skills; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override { return m_skills != DefaultSkills(); }
  std::string DescribeFormatLoss(int formatIndex) const override;

protected:
  explicit TWitchHut(const TObjectType& type) : TGameObject(type) {}
  TWitchHut(const TObjectType& type, TRawIStream& in, int formatCode);
  TWitchHut(const TWitchHut&) = default;

private:
  // Stays at the default for format codes below 20; newer records replace all 28 bits.
  TWitchHutSkills m_skills = DefaultSkills();
};
