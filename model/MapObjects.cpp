/*
 * Fills the subtype name tables from text resources and converts map objects to and from their
 * binary records. The Load functions fetch a resource and hand it to the matching parser, and the
 * GetTypeName methods then look names up by object class and subclass. Each reading constructor
 * consumes fields in the order its WriteToStream emits them, reserved bytes included, so the two
 * must be changed together. Constructors test formatCode to see which fields a record holds, and
 * fields it lacks keep their header defaults. Where a writer would drop data in format index 0,
 * DescribeFormatLoss names what is lost.
 */
#include "model/MapObjects.h"

#include <algorithm>

#include "Libraries/ResourceManager/ResourceName.h"
#include "foundation/tables/GameTables.h"
#include "foundation/tables/TableResources.h"
#include "model/FormatLoss.h"
#include "model/ObjectText.h"
#include "model/RecordBytes.h"

// Name tables --------------------------------------------------------------------------------------

std::array<std::string, 7> CreatureBankNames;
std::array<std::array<std::string, 8>, 2> MonolithNames;
std::array<std::string, 8> TentColorNames;
std::array<std::string, 8> MineNames;
std::array<std::string, 2> GarrisonNames;

// Returns the tables to their state before loading. Lookups by a subtype in range then give an
// empty string, not the class name.
void ResetObjectNameTables() {
  CreatureBankNames.fill(std::string());
  for (auto& table : MonolithNames)
    table.fill(std::string());
  TentColorNames.fill(std::string());
  MineNames.fill(std::string());
  GarrisonNames.fill(std::string());
}

namespace {

template <std::size_t N>
void CopyLines(const TTextLines& lines, std::size_t first, std::array<std::string, N>& table) {
  // The length is checked before the first copy, so a short source leaves this table unchanged.
  // Surplus lines are ignored.
  if (lines.size() < first + N)
    throw TRuntimeError();
  for (std::size_t i = 0; i < N; ++i)
    table[i] = lines[first + i];
}

// A name by subtype, or the object class name for a subtype outside the table.
template <std::size_t N>
std::string NameOrClassName(const std::array<std::string, N>& names, int index, const TGameObject& object) {
  // The sign is tested before the cast, since a negative index would become a huge unsigned one.
  if (index >= 0 && static_cast<std::size_t>(index) < N)
    return names[index];
  return GetObjectClassName(object.GetObjectClass());
}

}  // namespace

void ParseCreatureBankNames(const TTableRows& rows) {
  // Seven names sit four rows apart starting at row 2, so the last is in row 2 + 4 * 6 = 26 and 27
  // rows are needed.
  if (rows.size() < 27)
    throw TRuntimeError();
  for (std::size_t i = 0; i < CreatureBankNames.size(); ++i)
    CreatureBankNames[i] = CellAt(rows[2 + 4 * i], 0);
}

void ParseMonolithNames(const TTextLines& lines) {
  CopyLines(lines, 0, MonolithNames[0]);
  CopyLines(lines, 8, MonolithNames[1]);
}

void ParseTentColorNames(const TTextLines& lines) {
  CopyLines(lines, 0, TentColorNames);
  // ASCII only: the names are in the game's code page, not in the user's locale.
  for (std::string& name : TentColorNames)
    std::transform(name.begin(), name.end(), name.begin(), ResourceManager::FoldNameChar);
}

void ParseMineNames(const TTextLines& lines) { CopyLines(lines, 0, MineNames); }
void ParseGarrisonNames(const TTextLines& lines) { CopyLines(lines, 0, GarrisonNames); }

void LoadCreatureBankNames() {
  ParseCreatureBankNames(RequiredTableRows("crbanks.txt"));
}
void LoadMonolithNames() { ParseMonolithNames(RequiredTextLines("monolith.txt")); }
void LoadTentColorNames() { ParseTentColorNames(RequiredTextLines("TentColr.txt")); }
void LoadMineNames() { ParseMineNames(RequiredTextLines("minename.txt")); }
void LoadGarrisonNames() { ParseGarrisonNames(RequiredTextLines("garrison.txt")); }

// Objects ------------------------------------------------------------------------------------------

std::string TGenericObject::GetTypeName() const {
  if (GetObjectClass() == 16)
    return NameOrClassName(CreatureBankNames, GetObjectSubclass(), *this);
  return TGameObject::GetTypeName();
}

std::string TMine::GetTypeName() const {
  // Both classes share one name table; a derived mine of another class falls through to the base
  // name.
  if (GetObjectClass() == 53 || GetObjectClass() == 220)
    return NameOrClassName(MineNames, GetObjectSubclass(), *this);
  return TGameObject::GetTypeName();
}

TAbandonedMine::TAbandonedMine(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TMine(type, -1) {
  // The record is four bytes long either way. Up to format 11 they carry nothing used here and the
  // default resources stay. The owner is not read and is fixed at -1.
  if (formatCode <= 11) {
    SkipReserved(in, 4);
    return;
  }
  unsigned char bits;
  in >> bits;
  // Bit i stands for resource index i and the top bit is dropped: a byte of 0x82 leaves only index
  // 1 set.
  m_resources = TResourceSet(bits & 0x7f);
  SkipReserved(in, 3);
}

void TAbandonedMine::WriteToStream(TRawOStream& out, int) const {
  out << static_cast<unsigned char>(m_resources.to_ulong());
  WriteReserved(out, 3);
}

TGarrison::TGarrison(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TFlaggableObject(type, in, formatCode) {
  // Such a record ends after the base class part, so the army stays empty and units stay
  // removable.
  if (formatCode < 4)
    return;
  m_army.Read(in, formatCode);
  // The flag lies between the army and the reserved bytes; reading it from an older record would
  // shift whatever follows by one byte.
  if (formatCode >= 20)
    m_removableUnits = ReadFlagByte(in);
  SkipReserved(in, 8);
}

void TGarrison::WriteToStream(TRawOStream& out, int formatIndex) const {
  // The loss check runs before the first byte goes out, so a refusal leaves no half-written
  // record.
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  TFlaggableObject::WriteToStream(out, formatIndex);
  m_army.Write(out, formatIndex);
  if (formatIndex > 0)
    WriteFlagByte(out, m_removableUnits);
  WriteReserved(out, 8);
}

std::string TGarrison::GetTypeName() const { return NameOrClassName(GarrisonNames, GetObjectSubclass(), *this); }

std::string TGarrison::DescribeFormatLoss(int formatIndex) const {
  TFormatLoss loss;
  // Only false is a loss: a reader that finds no flag assumes true.
  loss.Add(formatIndex == 0 && !m_removableUnits, "units that cannot be removed");
  return loss.Text();
}

std::string TGameArtifact::GetTypeName() const {
  // The subclass is validated before it is used as an index into ArtifactTraits.
  if (GetObjectClass() == 5 && IsValidArtifact(GetObjectSubclass()))
    return ArtifactTraits[GetObjectSubclass()].name;
  return TGameObject::GetTypeName();
}

TSpellScroll::TSpellScroll(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TTreasure(type, in, formatCode) {
  signed char spell;
  in >> spell;
  m_spell = CheckedSpell(spell);
  SkipReserved(in, 3);
}

void TSpellScroll::WriteToStream(TRawOStream& out, int formatIndex) const {
  TTreasure::WriteToStream(out, formatIndex);
  out << static_cast<signed char>(m_spell);
  WriteReserved(out, 3);
}

TGameResource::TGameResource(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TTreasure(type, in, formatCode) {
  // Older records hold only the treasure part, so the amount stays 0.
  if (formatCode < 5)
    return;
  in >> m_amount;
  SkipReserved(in, 4);
}

void TGameResource::WriteToStream(TRawOStream& out, int formatIndex) const {
  TTreasure::WriteToStream(out, formatIndex);
  out << m_amount;
  WriteReserved(out, 4);
}

std::string TGameResource::GetTypeName() const {
  const int s = GetObjectSubclass();
  if (GetObjectClass() == 79 && s >= 0 && static_cast<std::size_t>(s) < ResourceTypeNames.size())
    return ResourceTypeNames[s];
  return TGameObject::GetTypeName();
}

TSign::TSign(const TObjectType& type, TRawIStream& in, int) : TGameObject(type) {
  std::string message;
  in >> message;
  // Going through SetMessage applies the same length limit to file text as to edited text.
  SetMessage(message);
  SkipReserved(in, 4);
}

void TSign::SetMessage(const std::string& message) { m_message = CutText(message, MaxSignMessageLength); }

void TSign::WriteToStream(TRawOStream& out, int) const {
  out << m_message;
  WriteReserved(out, 4);
}

void TSign::ExportText(std::ostream& out, int) const { ExportMessageText(out, m_message); }

void TSign::ImportText(std::istream& in, int) { m_message = ImportMessageText(in, m_message, MaxSignMessageLength); }

TScholar::TScholar(const TObjectType& type, TRawIStream& in, int) : TGameObject(type) {
  // Signed bytes are needed for the stored 0xFF to compare equal to RandomBonus, which is -1.
  signed char kind, value;
  in >> kind >> value;
  switch (kind) {
    // The value byte is read but ignored for a random bonus, and the writer puts 0 in its place.
    case RandomBonus:
      break;
    case PrimarySkillBonus:
      if (value < 0 || value > 3)
        throw TObjectRecordError("Unknown primary skill " + std::to_string(value) + ".");
      m_primarySkill = value;
      break;
    case SecondarySkillBonus:
      m_secondarySkill = CheckedSecondarySkill(value);
      break;
    case SpellBonus:
      m_spell = CheckedSpell(value);
      break;
    default:
      throw TObjectRecordError("Unknown scholar bonus " + std::to_string(kind) + ".");
  }
  // Set only after the value has passed its check. The two bytes above and the six reserved ones
  // make an eight-byte record.
  m_bonusKind = kind;
  SkipReserved(in, 6);
}

void TScholar::WriteToStream(TRawOStream& out, int) const {
  int value = 0;
  switch (m_bonusKind) {
    case PrimarySkillBonus: value = m_primarySkill; break;
    case SecondarySkillBonus: value = m_secondarySkill; break;
    case SpellBonus: value = m_spell; break;
    // A random bonus, or a kind the switch does not know, is written with value 0.
    default: break;
  }
  out << static_cast<signed char>(m_bonusKind) << static_cast<signed char>(value);
  WriteReserved(out, 6);
}

THolyGrail::THolyGrail(const TObjectType& type, TRawIStream& in, int formatCode) : TGameObject(type) {
  if (formatCode < 3)
    return;
  signed char radius;
  in >> radius;
  m_radius = radius;
  SkipReserved(in, 3);
}

void THolyGrail::WriteToStream(TRawOStream& out, int) const {
  // The radius is narrowed to one signed byte, so only -128 to 127 survive a write and a read.
  out << static_cast<signed char>(m_radius);
  WriteReserved(out, 3);
}

int TShrine::GetLevel() const {
  const int c = GetObjectClass();
  return c >= 88 && c <= 90 ? c - 87 : 0;
}

TShrine::TShrine(const TObjectType& type, TRawIStream& in, int formatCode) : TGameObject(type) {
  if (formatCode < 11)
    return;
  signed char spell;
  in >> spell;
  // Skipped before the checks below, so that an early return still leaves the stream at the end of
  // the record.
  SkipReserved(in, 3);
  // A byte outside the spell table counts as a random spell, like one that does not fit.
  if (!IsValidSpell(spell))
    return;
  const TSpellTraits& traits = SpellTraits[spell];
  // The spell must match the shrine's level, have flag bit 13 clear and belong to a school. A
  // level 2 spell in a class 88 shrine, whose level is 1, is dropped and m_spell stays -1.
  if (traits.level == GetLevel() && (traits.flags & (1u << 13)) == 0 && traits.schools != 0)
    m_spell = spell;
}

void TShrine::WriteToStream(TRawOStream& out, int) const {
  out << static_cast<signed char>(m_spell);
  WriteReserved(out, 3);
}

TWitchHut::TWitchHut(const TObjectType& type, TRawIStream& in, int formatCode) : TGameObject(type) {
  if (formatCode < 20)
    return;
  unsigned char bytes[4];
  in >> bytes;
  m_skills.reset();
  // Skills are packed lowest bit first: skill 10 is bit 2 of byte 1. The top four bits of the last
  // byte are ignored here and written as zero.
  for (int i = 0; i < 28; ++i)
    m_skills[i] = (bytes[i / 8] >> (i % 8) & 1) != 0;
}

void TWitchHut::WriteToStream(TRawOStream& out, int formatIndex) const {
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  // Format index 0 has no skill bytes at all, so nothing is written, not even padding.
  if (formatIndex == 0)
    return;
  unsigned char bytes[4] = {};
  for (int i = 0; i < 28; ++i)
    if (m_skills[i])
      bytes[i / 8] |= static_cast<unsigned char>(1 << (i % 8));
  out << bytes;
}

std::string TWitchHut::DescribeFormatLoss(int formatIndex) const {
  TFormatLoss loss;
  // The default set loses nothing, because a reader without skill bytes restores it.
  loss.Add(formatIndex == 0 && m_skills != DefaultSkills(), "the skills");
  return loss.Text();
}
