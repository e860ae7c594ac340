/*
 * Reads and writes the hero records of a map and exchanges their names and biographies as text.
 * The THero constructor takes the fields in file order and sets a custom flag for each overridden
 * part; WriteToStream puts the fields out in the same order. Reading branches on the format code
 * of the file, writing on a format index (0, 1 or 2 in the branches here). DescribeFormatLoss
 * names what an index cannot hold, and WriteToStream consults it before the first byte goes out.
 * Identified heroes check their id once the shared part is read.
 */
#include "model/Hero.h"

#include "foundation/tables/EditorTextTable.h"
#include "model/FormatLoss.h"
#include "model/ObjectText.h"
#include "model/RecordBytes.h"

namespace {

// Portraits of two late heroes travel in the oldest format as 128 and 129.
int OldFormatPortrait(int portrait) { return portrait == 146 ? 128 : portrait == 156 ? 129 : portrait; }
// Undoes OldFormatPortrait: 146 is written as 128 and comes back as 146. A portrait whose real
// number is 128 would come back as 146 too, so DescribeFormatLoss names 128 and 129 for format 0.
int PortraitFromOldFormat(int portrait) { return portrait == 128 ? 146 : portrait == 129 ? 156 : portrait; }

constexpr std::size_t MaxImportedHeroName = 12;

}  // namespace

int TBasicHero::GetHeroId() const { return -1; }

// THeroPlaceholder ---------------------------------------------------------------------------

THeroPlaceholder::THeroPlaceholder(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TBasicHero(type, in, formatCode) {
  unsigned char id;
  in >> id;
  if (id != 255 && !IsValidHeroId(id))
    throw TObjectRecordError("Unknown hero " + std::to_string(id) + ".");
  m_heroId = id == 255 ? -1 : id;
  // The rating byte is in the record only for an open placeholder; reading it after a fixed id
  // would eat a byte of whatever follows.
  if (m_heroId == -1) {
    signed char rating;
    in >> rating;
    m_rating = rating;
  }
}

void THeroPlaceholder::WriteToStream(TRawOStream& out, int formatIndex) const {
  TPlayableObject::WriteToStream(out, formatIndex);
  // The cast turns -1 into 255, the value the constructor reads back as -1.
  out << static_cast<unsigned char>(m_heroId);
  if (m_heroId == -1)
    out << static_cast<signed char>(m_rating);
}

// THero ----------------------------------------------------------------------------------------

THero::THero(const TObjectType& type, TRawIStream& in, int c)
    : TGameObject(type), TLinkableObject(type, in, c), TBasicHero(type, in, c) {
  in >> m_readHeroIdByte;
  if (ReadFlagByte(in)) {
    m_customFlags |= CustomName;
    in >> m_name;
  }
  // Codes below 23 have no flag for the experience, so only a nonzero number can count as custom.
  if (c < 23) {
    in >> m_experience;
    if (m_experience != 0)
      m_customFlags |= CustomExperience;
  } else {
    const bool custom = ReadFlagByte(in);
    // Code 23 stores the number even when the flag is off. It must still be read to keep the
    // stream in step, and is then dropped.
    if (custom || c == 23) {
      int experience;
      in >> experience;
      if (custom) {
        m_customFlags |= CustomExperience;
        m_experience = experience;
      }
    }
  }
  if (ReadFlagByte(in)) {
    m_customFlags |= CustomPortrait;
    unsigned char portrait;
    in >> portrait;
    // Portraits go beyond the hero ids (156 is one), so the byte is kept as it is.
    m_portrait = c < 16 ? PortraitFromOldFormat(portrait) : portrait;
  }
  if (ReadFlagByte(in)) {
    m_customFlags |= CustomSecondarySkills;
    ReadSecondarySkills(in, m_secondarySkills);
  }
  if (ReadFlagByte(in)) {
    m_customFlags |= CustomArmy;
    m_army.Read(in, c);
  }
  m_formation = ReadFlagByte(in);
  if (ReadFlagByte(in)) {
    m_customFlags |= CustomArtifacts;
    ReadHeroArtifacts(in, m_artifacts, c);
  }
  signed char b;
  in >> b;
  m_patrolRadius = b;
  if (c >= 18) {
    if (ReadFlagByte(in)) {
      m_customFlags |= CustomBiography;
      in >> m_biography;
    }
    in >> b;
    m_sex = b;
  }
  if (c >= 18 && c < 22) {
    in >> b;
    // A single signed byte carries the spells here: -2 leaves them uncustomized, -1 is a custom
    // but empty set, and anything else is the one custom spell.
    if (b != -2) {
      m_customFlags |= CustomSpells;
      if (b != -1)
        m_spells.set(static_cast<std::size_t>(CheckedHeroSpell(b)));
    }
  } else if (c >= 22) {
    if (ReadFlagByte(in)) {
      m_customFlags |= CustomSpells;
      ReadHeroSpells(in, m_spells);
    }
  }
  if (c > 21 && ReadFlagByte(in)) {
    m_customFlags |= CustomPrimarySkills;
    ReadPrimarySkills(in, m_primarySkills);
  }
  SkipReserved(in, 16);
}

// Mirrors the reading constructor field by field; a field added or moved in one has to change in
// the other, or the fields after it shift.
void THero::WriteToStream(TRawOStream& out, int f) const {
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(f), f);
  TLinkableObject::WriteToStream(out, f);
  TPlayableObject::WriteToStream(out, f);
  out << GetHeroIdByte();
  WriteFlagByte(out, IsCustom(CustomName));
  if (IsCustom(CustomName))
    out << m_name;
  // Without a flag byte, default experience has to go out as 0, since a nonzero number would be
  // read back as custom.
  if (f < 2) {
    out << (IsCustom(CustomExperience) ? m_experience : 0);
  } else {
    WriteFlagByte(out, IsCustom(CustomExperience));
    if (IsCustom(CustomExperience))
      out << m_experience;
  }
  WriteFlagByte(out, IsCustom(CustomPortrait));
  if (IsCustom(CustomPortrait))
    out << static_cast<unsigned char>(f == 0 ? OldFormatPortrait(m_portrait) : m_portrait);
  WriteFlagByte(out, IsCustom(CustomSecondarySkills));
  if (IsCustom(CustomSecondarySkills))
    WriteSecondarySkills(out, m_secondarySkills);
  WriteFlagByte(out, IsCustom(CustomArmy));
  if (IsCustom(CustomArmy))
    m_army.Write(out, f);
  WriteFlagByte(out, m_formation);
  WriteFlagByte(out, IsCustom(CustomArtifacts));
  if (IsCustom(CustomArtifacts))
    WriteHeroArtifacts(out, m_artifacts, f);
  out << static_cast<signed char>(m_patrolRadius);
  if (f > 0) {
    WriteFlagByte(out, IsCustom(CustomBiography));
    if (IsCustom(CustomBiography))
      out << m_biography;
    out << static_cast<signed char>(m_sex);
  }
  if (f == 1) {
    // Only the lowest custom spell fits: a set of 5 and 9 would be stored as 5, an empty custom
    // set as -1 and uncustomized spells as -2.
    signed char spell = -2;
    if (IsCustom(CustomSpells)) {
      spell = -1;
      for (int s = 0; s < HeroSpellCount && spell == -1; ++s)
        if (m_spells[s])
          spell = static_cast<signed char>(s);
    }
    out << spell;
  } else if (f == 2) {
    WriteFlagByte(out, IsCustom(CustomSpells));
    if (IsCustom(CustomSpells))
      WriteHeroSpells(out, m_spells);
    WriteFlagByte(out, IsCustom(CustomPrimarySkills));
    if (IsCustom(CustomPrimarySkills))
      WritePrimarySkills(out, m_primarySkills);
  }
  WriteReserved(out, 16);
}

// The conditions follow the branches of WriteToStream that drop or alter a value. For instance, a
// custom experience of 0 goes into formats 0 and 1 as a bare 0 and would be read back as not
// custom.
std::string THero::DescribeFormatLoss(int f) const {
  TFormatLoss loss;
  loss.Add(f < 2 && IsCustom(CustomExperience) && m_experience == 0, "a custom experience of 0");
  loss.Add(f == 0 && IsCustom(CustomPortrait) && (m_portrait == 128 || m_portrait == 129), "portraits 128 and 129");
  loss.Add(f == 0 && IsCustom(CustomBiography), "a custom biography");
  loss.Add(f == 0 && m_sex != -1, "the sex");
  loss.Add(f == 0 && IsCustom(CustomSpells), "custom spells");
  loss.Add(f == 1 && IsCustom(CustomSpells) && m_spells.count() > 1, "more than one custom spell");
  loss.Add(f < 2 && IsCustom(CustomPrimarySkills), "custom primary skills");
  // The older formats store one worn slot fewer.
  loss.Add(f < 2 && IsCustom(CustomArtifacts) && m_artifacts.GetWorn(WornSlotCount - 1) != -1,
           "an artifact in the last worn slot");
  return loss.Text();
}

bool THero::HasArtifact(int artifact) const {
  if (!IsCustom(CustomArtifacts))
    return false;
  for (int slot = 0; slot < WornSlotCount; ++slot)
    if (m_artifacts.GetWorn(slot) == artifact)
      return true;
  return m_artifacts.GetBackpack().count(artifact) > 0;
}

// The mask 0x1ff covers the nine custom flags. A portrait stored without its flag, as
// TNonRandomHero does, leaves the hero uncustomized.
bool THero::IsCustomized() const {
  return (m_customFlags & 0x1ff) != 0 || m_formation || m_patrolRadius != -1 || m_sex != -1;
}

void THero::ExportText(std::ostream& out, int formatIndex) const {
  if (IsCustom(CustomName)) {
    WriteLabelLine(out, EditorText::Row<146>);
    WriteTextLine(out, m_name);
  }
  if (formatIndex > 0 && IsCustom(CustomBiography)) {
    WriteLabelLine(out, EditorText::Row<211>);
    WriteTextLine(out, m_biography);
  }
}

// Expects the entries in the order ExportText writes them, and uses the same flags and format test
// to decide which ones are there.
void THero::ImportText(std::istream& in, int formatIndex) {
  std::string line;
  if (IsCustom(CustomName)) {
    if (!ReadLabelLine(in, EditorText::Row<146>) || !ReadTextLine(in, line))
      throw TImportTextFailure();
    line = SpacesFromTabs(CutText(line, MaxImportedHeroName));
    if (IsBlank(line))
      throw TImportTextFailure();
    m_name = line;
  }
  if (formatIndex > 0 && IsCustom(CustomBiography)) {
    if (!ReadLabelLine(in, EditorText::Row<211>) || !ReadTextLine(in, line))
      throw TImportTextFailure();
    m_biography = LineBreaksFromTabs(line, m_biography);
  }
}

// Identified heroes ------------------------------------------------------------------------------

TIdentifiedHero::TIdentifiedHero(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), THero(type, in, formatCode), m_heroId(-1) {
  const int id = ReadHeroIdByte();
  if (!IsValidHeroId(id))
    throw TObjectRecordError("Unknown hero " + std::to_string(id) + ".");
  TIdentifiedHero::SetHeroIdValue(id);
}

TNonRandomHero::TNonRandomHero(const TObjectType& type, int owner, int heroId)
    : TGameObject(type), TIdentifiedHero(type, owner, heroId) {
  const int portrait = GetDefaultPortrait();
  if (portrait >= 0)
    SetPortrait(portrait);
}

TNonRandomHero::TNonRandomHero(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TIdentifiedHero(type, in, formatCode) {
  const int portrait = GetDefaultPortrait();
  // A portrait from the file wins. The default is stored with the custom flag left off, so
  // WriteToStream does not put it into the record.
  if (!IsCustom(CustomPortrait) && portrait >= 0)
    SetPortrait(portrait);
}

int TNonRandomHero::GetDefaultPortrait() const {
  if (!IsValidHeroId(GetHeroId()))
    return -1;
  const int heroClass = HeroPrototypes[GetHeroId()].GetHeroClass();
  if (heroClass < 0 || heroClass >= HeroClassInfoCount || HeroClassInfos[heroClass].heroIds.empty())
    return -1;
  // Under the built-in table hero 20 has class 2, whose heroes are 16 to 23 and 147, which gives
  // 16. Until BuildHeroPrototypes has filled the id sets they are empty, and the result is -1.
  return *HeroClassInfos[heroClass].heroIds.begin();
}

std::string TNonRandomHero::GetTypeName() const {
  if (!IsValidHeroId(GetHeroId()))
    return TGameObject::GetTypeName();
  const int heroClass = HeroPrototypes[GetHeroId()].GetHeroClass();
  if (heroClass < 0 || heroClass >= HeroClassInfoCount)
    return TGameObject::GetTypeName();
  return HeroClassInfos[heroClass].name;
}
