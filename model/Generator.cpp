/*
 * Implements creature dwellings: a fixed kind, described by a table entry for its class and
 * subclass, and three random kinds put together from an alignment part and a level part. The name
 * tables are global and must be filled before type names are asked for. In the stream the owner
 * comes first, then the alignments, then the levels, each where the kind has it, and readers and
 * writers must agree on that order. Kinds with an alignment part first refuse a format that cannot
 * hold their set.
 */
#include "model/Generator.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/TableResources.h"
#include "model/FormatLoss.h"
#include "model/TownTraits.h"

std::array<TCreatureGeneratorInfo, OneCreatureGeneratorCount> OneCreatureGeneratorInfos;
std::array<TCreatureGeneratorInfo, FourCreatureGeneratorCount> FourCreatureGeneratorInfos;
std::array<std::string, 7> GeneratorLevelNames;
std::array<std::string, 9> GeneratorAlignmentNames;

// Replaces whole entries, so the ownable values go back to their defaults together with the names.
void ResetGeneratorNames() {
  OneCreatureGeneratorInfos.fill(TCreatureGeneratorInfo());
  FourCreatureGeneratorInfos.fill(TCreatureGeneratorInfo());
  GeneratorLevelNames.fill(std::string());
  GeneratorAlignmentNames.fill(std::string());
}

void ParseCreatureGeneratorNames(const TTextLines& oneCreature, const TTextLines& fourCreature) {
  // Both sizes are checked before either table is touched, so a short file leaves the old names in
  // place. Surplus lines are ignored.
  if (oneCreature.size() < OneCreatureGeneratorInfos.size() || fourCreature.size() < FourCreatureGeneratorInfos.size())
    throw TRuntimeError();
  for (std::size_t i = 0; i < OneCreatureGeneratorInfos.size(); ++i)
    OneCreatureGeneratorInfos[i].name = oneCreature[i];
  for (std::size_t i = 0; i < FourCreatureGeneratorInfos.size(); ++i)
    FourCreatureGeneratorInfos[i].name = fourCreature[i];
}

// Subclasses count from 0 and the text from 1: subclass 0 is shown as level 1, subclass 6 as level
// 7.
void BuildGeneratorLevelNames() {
  for (int k = 0; k < 7; ++k)
    GeneratorLevelNames[k] = FormatCString(EditorText::Row<209>, k + 1);
}

// Copies the town names into the text, so the town type table has to be loaded first and this run
// again if the names change.
void BuildGeneratorAlignmentNames() {
  for (int t = 0; t < 9; ++t)
    GeneratorAlignmentNames[t] = FormatCString(EditorText::Row<210>, TownTypeTraitsTable()[t].name.c_str());
}

void LoadCreatureGeneratorNames() {
  TTextLines one, four;
  if (!AcquireTextLines("ZCrGn0.txt", one) || !AcquireTextLines("crgen4.txt", four))
    throw TRuntimeError();
  ParseCreatureGeneratorNames(one, four);
}

namespace {
// Null for an index outside the table, which lets callers fall back on the name of the object
// class.
template <std::size_t N>
const std::string* NameAt(const std::array<std::string, N>& names, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < N ? &names[i] : nullptr;
}
}  // namespace

// TGenerator ---------------------------------------------------------------------------------

TGenerator::TGenerator(const TObjectType& type, int owner) : TGameObject(type), TFlaggableObject(type, owner) {
  ApplyOwnerRule();
}

TGenerator::TGenerator(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TFlaggableObject(type, in, formatCode) {
  // Has to come after the base has read the owner, which it may overrule.
  ApplyOwnerRule();
}

// An owner of 3 becomes -1 if the entry's ownable is 0. The entry is looked up during
// construction, so the tables must be ready before generators are made or read.
void TGenerator::ApplyOwnerRule() {
  if (GetInfo().ownable == 0)
    SetOwner(-1);
}

const TCreatureGeneratorInfo& TGenerator::GetInfo() const {
  // Static, because a reference to it is returned for subclasses outside the tables.
  static const TCreatureGeneratorInfo outside;
  const int s = GetObjectSubclass();
  // Class 17 uses the one-creature table; any other class falls through to the four-creature
  // table.
  if (GetObjectClass() == 17)
    return s >= 0 && s < OneCreatureGeneratorCount ? OneCreatureGeneratorInfos[s] : outside;
  return s >= 0 && s < FourCreatureGeneratorCount ? FourCreatureGeneratorInfos[s] : outside;
}

std::string TGenerator::GetTypeName() const { return GetInfo().name; }

// Alignment and level parts ----------------------------------------------------------------------

void TAbstractRandomlyAlignedGenerator::SetLinkedTown(std::uint32_t identifier) {
  // A linked town leaves no choice of alignments, so the set is filled. Unlinking with 0 does not
  // bring back the earlier set: all alignments stay allowed until a new set is given.
  m_linkedTown = identifier;
  if (identifier != 0)
    m_allowed.set();
}

// Keeps the same rule from the other side: while a town is linked, the set passed in is ignored
// and all alignments remain set.
void TAbstractRandomlyAlignedGenerator::SetAllowedAlignments(const TAlignmentSet& allowed) {
  m_allowed = m_linkedTown != 0 ? TAlignmentSet().set() : allowed;
}

TAbstractRandomlyAlignedGenerator::TAbstractRandomlyAlignedGenerator(const TObjectType& type, TRawIStream& in,
                                                                     int formatCode)
    : TGameObject(type) {
  in >> m_linkedTown;
  // A linked generator has no alignment bytes in the stream; reading on would swallow the next
  // field.
  if (m_linkedTown != 0)
    return;
  if (formatCode < 16) {
    unsigned char bits;
    in >> bits;
    // One byte covers alignments 0 to 7, and 8 is added by hand: a byte of 0x05 gives 0, 2 and 8.
    m_allowed = TAlignmentSet(bits);
    m_allowed.set(8);
  } else {
    unsigned short bits;
    in >> bits;
    // Keeps the nine alignment bits: 0x0105 gives 0, 2 and 8, and higher bits are dropped.
    m_allowed = TAlignmentSet(bits & 0x1ff);
  }
}

// The oldest format's reader takes the set as one byte (alignments 0-7, 8 always
// allowed), so that format is written in the same form; the 2-byte form would be
// misread there.
void TAbstractRandomlyAlignedGenerator::WriteAlignmentPart(TRawOStream& out, int formatIndex) const {
  out << m_linkedTown;
  // Mirrors the reader, which stops after a nonzero identifier.
  if (m_linkedTown != 0)
    return;
  if (formatIndex == 0)
    out << static_cast<unsigned char>(m_allowed.to_ulong() & 0xff);
  else
    out << static_cast<unsigned short>(m_allowed.to_ulong());
}

std::string TAbstractRandomlyAlignedGenerator::DescribeAlignmentLoss(int formatIndex) const {
  TFormatLoss loss;
  // The one-byte form cannot say that alignment 8 is excluded: a set of 0 and 2 would come back as
  // 0, 2 and 8. A linked town writes no set, so nothing is lost then.
  loss.Add(formatIndex == 0 && m_linkedTown == 0 && !m_allowed[8], "a set of alignments without the last town type");
  return loss.Text();
}

// The plain state is no linked town and all alignments allowed.
bool TAbstractRandomlyAlignedGenerator::IsAlignmentCustomized() const {
  return m_linkedTown != 0 || !m_allowed.all();
}

TAbstractRandomlyLeveledGenerator::TAbstractRandomlyLeveledGenerator(const TObjectType& type, TRawIStream& in, int)
    : TGameObject(type) {
  // Minimum first, one signed byte each, in the order WriteLevelPart uses.
  signed char minimum, maximum;
  in >> minimum >> maximum;
  m_minimum = minimum;
  m_maximum = maximum;
}

void TAbstractRandomlyLeveledGenerator::WriteLevelPart(TRawOStream& out) const {
  out << static_cast<signed char>(m_minimum) << static_cast<signed char>(m_maximum);
}

// The random kinds ------------------------------------------------------------------------------

TRandomlyAlignedGenerator::TRandomlyAlignedGenerator(const TObjectType& type, int owner)
    : TGameObject(type), TFlaggableObject(type, owner), TAbstractRandomlyAlignedGenerator(type) {}

TRandomlyAlignedGenerator::TRandomlyAlignedGenerator(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TFlaggableObject(type, in, formatCode), TAbstractRandomlyAlignedGenerator(type, in, formatCode) {}

void TRandomlyAlignedGenerator::WriteToStream(TRawOStream& out, int formatIndex) const {
  // Comes before the first byte is written, so a refused object leaves no half record in the
  // stream.
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  TFlaggableObject::WriteToStream(out, formatIndex);
  WriteAlignmentPart(out, formatIndex);
}

std::string TRandomlyAlignedGenerator::GetTypeName() const {
  // The subclass is the level index here, 0 to 6; with any other value the class name is used.
  const std::string* name = NameAt(GeneratorLevelNames, GetObjectSubclass());
  return name ? *name : TGameObject::GetTypeName();
}

TRandomlyLeveledGenerator::TRandomlyLeveledGenerator(const TObjectType& type, int owner)
    : TGameObject(type), TFlaggableObject(type, owner), TAbstractRandomlyLeveledGenerator(type) {}

TRandomlyLeveledGenerator::TRandomlyLeveledGenerator(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TFlaggableObject(type, in, formatCode), TAbstractRandomlyLeveledGenerator(type, in, formatCode) {}

// Needs no check for loss, since the owner and the level range are written the same way in all
// formats.
void TRandomlyLeveledGenerator::WriteToStream(TRawOStream& out, int formatIndex) const {
  TFlaggableObject::WriteToStream(out, formatIndex);
  WriteLevelPart(out);
}

std::string TRandomlyLeveledGenerator::GetTypeName() const {
  // The subclass is the town type here, 0 to 8.
  const std::string* name = NameAt(GeneratorAlignmentNames, GetObjectSubclass());
  return name ? *name : TGameObject::GetTypeName();
}

TRandomGenerator::TRandomGenerator(const TObjectType& type, int owner)
    : TGameObject(type), TFlaggableObject(type, owner), TAbstractRandomlyAlignedGenerator(type),
      TAbstractRandomlyLeveledGenerator(type) {}

// Each base reads its part from the stream as it is constructed, and bases are constructed in the
// order of the class declaration, not of this list. That declaration must keep owner, alignments,
// levels, or reading no longer matches WriteToStream.
TRandomGenerator::TRandomGenerator(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TFlaggableObject(type, in, formatCode), TAbstractRandomlyAlignedGenerator(type, in, formatCode),
      TAbstractRandomlyLeveledGenerator(type, in, formatCode) {}

void TRandomGenerator::WriteToStream(TRawOStream& out, int formatIndex) const {
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  TFlaggableObject::WriteToStream(out, formatIndex);
  // The alignment part varies in length, from the identifier alone to one or two bytes more, so
  // the levels have no fixed offset and can only be read after it.
  WriteAlignmentPart(out, formatIndex);
  WriteLevelPart(out);
}
