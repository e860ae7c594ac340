/*
 * Reads, holds and writes a map town's record, and exchanges its texts with a plain-text listing.
 * The reading constructor takes the fields in file order, branching on the format code;
 * WriteToStream puts them out in the same order, branching on a format index instead, so a change
 * to one side needs its counterpart on the other. Flag bits in m_flags decide which optional parts
 * are stored. Spell sets read from a file are filtered against the town type's traits, so the
 * texts in TownTraits.cpp must be loaded before a town is read. ExportText and ImportText likewise
 * mirror each other.
 */
#include "model/Town.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/FormatLoss.h"
#include "model/ObjectText.h"
#include "model/RecordBytes.h"

namespace {

// 41 buildings at one bit each need six bytes; the seven bits left over are written as zero and
// ignored on reading.
constexpr int BuildingMaskBytes = 6;

void WriteBuildingMask(TRawOStream& out, const TTownBuildingSet& set) {
  unsigned char bytes[BuildingMaskBytes] = {};
  // Lowest bit first: building 11 lands in byte 1 as bit 3.
  for (int i = 0; i < TownBuildingCount; ++i)
    if (set[i])
      bytes[i / 8] |= static_cast<unsigned char>(1 << (i % 8));
  out << bytes;
}

TTownBuildingSet ReadBuildingMask(TRawIStream& in) {
  unsigned char bytes[BuildingMaskBytes];
  in >> bytes;
  TTownBuildingSet set;
  for (int i = 0; i < TownBuildingCount; ++i)
    set[i] = (bytes[i / 8] >> (i % 8) & 1) != 0;
  return set;
}

TTownSpells ReadSpellSet(TRawIStream& in) {
  THeroSpells spells;
  ReadHeroSpells(in, spells);
  return spells;
}

}  // namespace

// Town events ------------------------------------------------------------------------------------

void TTownEvent::Write(TRawOStream& out, int formatIndex) const {
  TTimedEvent::Write(out, formatIndex);
  WriteBuildingMask(out, buildings);
  for (int count : creatures)
    out << static_cast<short>(count);
  WriteReserved(out, 4);
}

void TTownEvent::Read(TRawIStream& in, int formatCode) {
  TTimedEvent::Read(in, formatCode);
  buildings = ReadBuildingMask(in);
  for (int& count : creatures) {
    // The file holds 16-bit counts, so each goes through a short before it is widened to int.
    short s;
    in >> s;
    count = s;
  }
  SkipReserved(in, 4);
}

bool TownEventsEqual(const TTownEvent& a, const TTownEvent& b) {
  return TimedEventsEqual(a, b) && a.buildings == b.buildings && a.creatures == b.creatures;
}

// TTown ----------------------------------------------------------------------------------------

TTown::TTown(const TObjectType& type, int owner)
    : TGameObject(type), TLinkableObject(type), TPlayableObject(type, owner) {
  // A new town has building 3 built. IsCustomized relies on this when it tells an untouched town
  // from an edited one.
  m_buildings[3] = BuildingBuilt;
}

TTown::TTown(const TObjectType& type, TRawIStream& in, int c)
    : TGameObject(type), TLinkableObject(type, in, c), TPlayableObject(type, in, c) {
  if (ReadFlagByte(in)) {
    m_flags |= TownCustomName;
    in >> m_name;
    m_name = CutText(m_name, MaxTownNameLength);
  }
  // Before code 7 the garrison and the buildings were always stored.
  if (c < 7 || ReadFlagByte(in)) {
    // For codes below 7 the condition short-circuits and no flag byte is consumed; the flag is set
    // all the same, so the stored garrison is kept on the next write.
    m_flags |= TownCustomGarrison;
    m_garrison.Read(in, c);
  }
  if (ReadFlagByte(in))
    m_flags |= TownFormation;
  if (c < 7 || ReadFlagByte(in)) {
    m_flags |= TownCustomBuildings;
    const TTownBuildingSet built = ReadBuildingMask(in);
    const TTownBuildingSet disabled = ReadBuildingMask(in);
    // Two masks merge into one state byte per building. A building set in both gets the value 3,
    // which WriteToStream later stores as disabled only.
    for (int i = 0; i < TownBuildingCount; ++i)
      m_buildings[i] = static_cast<std::uint8_t>((built[i] ? BuildingBuilt : 0) | (disabled[i] ? BuildingDisabled : 0));
  } else {
    // Without custom buildings the file has a single byte in place of the masks, and it speaks for
    // building 3 alone.
    m_buildings[3] = ReadFlagByte(in) ? BuildingBuilt : 0;
  }
  // Codes up to 14 have no required spells, so the set stays empty there.
  if (c > 14) {
    m_requiredSpells = ReadSpellSet(in);
    FilterSpells(m_requiredSpells, false);
  }
  m_forbiddenSpells = ReadSpellSet(in);
  FilterSpells(m_forbiddenSpells, true);
  int count;
  in >> count;
  for (int i = 0; i < count; ++i) {
    TTownEvent event;
    event.Read(in, c);
    m_events.push_back(std::move(event));
  }
  if (c >= 28) {
    // Read as signed so that -1, the default, survives; the accepted range is -1 to 7.
    signed char alignment;
    in >> alignment;
    if (alignment < -1 || alignment > 7)
      throw TObjectRecordError("Unknown town alignment " + std::to_string(alignment) + ".");
    m_alignment = alignment;
  }
  SkipReserved(in, 3);
}

TTown::TTown(const TTown& other)
    : TGameObject(other), TLinkableObject(other), TPlayableObject(other), m_flags(other.m_flags),
      m_name(other.m_name), m_garrison(other.m_garrison), m_buildings(other.m_buildings),
      m_requiredSpells(other.m_requiredSpells), m_forbiddenSpells(other.m_forbiddenSpells),
      m_events(other.m_events), m_alignment(other.m_alignment) {
  // The held hero is owned through a unique_ptr, so the copy gets its own clone rather than
  // sharing the hero.
  SetHeldHero(other.m_heldHero.get());
}

TTown::~TTown() = default;

void TTown::SetName(const std::string& name) { m_name = CutText(name, MaxTownNameLength); }

int TTown::GetTownType() const { return GetObjectClass() == 77 ? RandomTownType : GetObjectSubclass(); }

void TTown::SetHeldHero(const THero* hero) {
  if (!hero) {
    m_heldHero.reset();
    return;
  }
  // The clone is made before the old hero is dropped, so passing the hero already held works.
  // Until the cast has succeeded, copy still owns the clone and frees it on the throw, leaving
  // m_heldHero unchanged.
  std::unique_ptr<TGameObject> copy = hero->Clone();
  auto* copiedHero = dynamic_cast<THero*>(copy.get());
  if (!copiedHero)
    throw TAllocationFailure();
  copy.release();
  m_heldHero.reset(copiedHero);
}

// Clears the bits of spells the town's guild cannot hold and never sets one. An unknown town type
// empties the set.
void TTown::FilterSpells(TTownSpells& spells, bool forbidden) const {
  const int t = GetTownType();
  if (t < 0 || t >= TownTypeTraitsCount) {
    spells.reset();
    return;
  }
  const TTownTypeTraits& traits = TownTypeTraitsTable()[t];
  for (int s = 0; s < HeroSpellCount; ++s) {
    if (!spells[s])
      continue;
    const TSpellTraits& spell = SpellTraits[s];
    // A spell of level n needs guild level n - 1 in the town type's table. Type 6 has no building
    // 14 or 15, so its spells of levels 4 and 5 drop out.
    bool keep = (spell.flags & (1u << 13)) == 0 && spell.schools != 0 && spell.level > 0 &&
                traits.HasMageGuildLevel(spell.level - 1);
    // Forbidding matters only for a spell this town could offer, so those with a town value of
    // zero or less are dropped. The random town has no value of its own and skips the test.
    if (forbidden && keep && t <= 8)
      keep = spell.townValues[t] > 0;
    spells[s] = keep;
  }
}

// A building also counts as disabled when one it hangs under is: for building 5 the walk visits 5,
// 4 and 3, then ends at parent -1.
bool TTown::IsBuildingDisabled(int building) const {
  if (!HasFlag(TownCustomBuildings))
    return false;
  // The tree is acyclic; the bound only keeps a damaged table from looping.
  for (int step = 0; step <= TownBuildingCount && building >= 0 && building < TownBuildingCount; ++step) {
    if (m_buildings[building] & BuildingDisabled)
      return true;
    building = GetBuildingParent(GetTownType(), building);
  }
  return false;
}

void TTown::WriteToStream(TRawOStream& out, int f) const {
  // Checked before the first byte goes out.
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(f), f);
  TLinkableObject::WriteToStream(out, f);
  TPlayableObject::WriteToStream(out, f);
  WriteFlagByte(out, HasFlag(TownCustomName));
  if (HasFlag(TownCustomName))
    out << m_name;
  WriteFlagByte(out, HasFlag(TownCustomGarrison));
  if (HasFlag(TownCustomGarrison))
    m_garrison.Write(out, f);
  WriteFlagByte(out, HasFlag(TownFormation));
  WriteFlagByte(out, HasFlag(TownCustomBuildings));
  if (HasFlag(TownCustomBuildings)) {
    TTownBuildingSet built, disabled;
    // Each building goes into one mask at most, with disabled taking precedence over built.
    for (int i = 0; i < TownBuildingCount; ++i) {
      if (m_buildings[i] & BuildingDisabled)
        disabled.set(i);
      else if (m_buildings[i] & BuildingBuilt)
        built.set(i);
    }
    WriteBuildingMask(out, built);
    WriteBuildingMask(out, disabled);
  } else {
    WriteFlagByte(out, (m_buildings[3] & BuildingBuilt) != 0);
  }
  // Formats that skip this set, or the alignment below, are the ones for which DescribeFormatLoss
  // reports it.
  if (f > 0)
    WriteHeroSpells(out, m_requiredSpells);
  WriteHeroSpells(out, m_forbiddenSpells);
  out << static_cast<int>(m_events.size());
  for (const TTownEvent& event : m_events)
    event.Write(out, f);
  if (f == 2)
    out << static_cast<signed char>(m_alignment);
  WriteReserved(out, 3);
}

std::string TTown::DescribeFormatLoss(int f) const {
  TFormatLoss loss;
  loss.Add(f == 0 && m_requiredSpells.any(), "required spells");
  loss.Add(f < 2 && m_alignment != -1, "the alignment");
  for (const TTownEvent& event : m_events)
    loss.Add(event.DescribeFormatLoss(f));
  if (m_heldHero)
    loss.Add(m_heldHero->DescribeFormatLoss(f));
  return loss.Text();
}

std::string TTown::GetTypeName() const {
  const int t = GetObjectSubclass();
  if (GetObjectClass() == 98 && t >= 0 && t < 9)
    return TownTypeTraitsTable()[t].name;
  return TGameObject::GetTypeName();
}

// Compares with the state a new town starts in, hence the test for building 3 being absent.
bool TTown::IsCustomized() const {
  return m_flags != 0 || !(m_buildings[3] & BuildingBuilt) || m_forbiddenSpells.any() || !m_events.empty() ||
         m_heldHero != nullptr || m_alignment != -1;
}

bool TTown::HasText() const {
  return HasFlag(TownCustomName) || (m_heldHero && m_heldHero->HasText()) || !m_events.empty();
}

namespace {
// Shared by export and import, so that the heading read back can be compared literally with the
// one written.
std::string HeldHeroHeading(const THero& hero) {
  return FormatCString(std::string(EditorText::Row<149>.c_str()) + ":", hero.GetTypeName());
}

// Fails at the end of the stream as well as on a line with text.
void ExpectEmptyLine(std::istream& in) {
  std::string line;
  if (!ReadTextLine(in, line) || !line.empty())
    throw TGameObject::TImportTextFailure();
}
}  // namespace

void TTown::ExportText(std::ostream& out, int f) const {
  if (HasFlag(TownCustomName)) {
    WriteLabelLine(out, EditorText::Row<146>);
    WriteTextLine(out, m_name);
  }
  if (m_heldHero && m_heldHero->HasText()) {
    out << '\n' << HeldHeroHeading(*m_heldHero) << '\n';
    m_heldHero->ExportText(out, f);
  }
  if (!m_events.empty()) {
    out << '\n';
    WriteLabelLine(out, EditorText::Row<144>);
    for (const TTownEvent& event : m_events) {
      out << '\n';
      event.ExportText(out, f);
    }
  }
}

// Follows the town's present state, not the text, in deciding which parts to expect: the name
// flag, the held hero and the number of events must match those at export. Parts accepted before a
// failure stay changed.
void TTown::ImportText(std::istream& in, int f) {
  std::string line;
  if (HasFlag(TownCustomName)) {
    if (!ReadLabelLine(in, EditorText::Row<146>) || !ReadTextLine(in, line))
      throw TImportTextFailure();
    // Cut to 14 characters first, then tabs become spaces; a name that is blank after that is
    // refused.
    line = SpacesFromTabs(CutText(line, MaxTownNameLength));
    if (IsBlank(line))
      throw TImportTextFailure();
    m_name = line;
  }
  if (m_heldHero && m_heldHero->HasText()) {
    ExpectEmptyLine(in);
    if (!ReadTextLine(in, line) || line != HeldHeroHeading(*m_heldHero))
      throw TImportTextFailure();
    m_heldHero->ImportText(in, f);
  }
  if (!m_events.empty()) {
    ExpectEmptyLine(in);
    if (!ReadLabelLine(in, EditorText::Row<144>))
      throw TImportTextFailure();
    for (TTownEvent& event : m_events) {
      ExpectEmptyLine(in);
      event.ImportText(in, f);
    }
  }
}
