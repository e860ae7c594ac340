/*
 * Reads, writes and describes monster objects. The stream constructor and WriteToStream follow the
 * same field order, with message, resources and artifact present only behind a treasure flag. The
 * constructor takes a format code while the other methods take a format index, and the two are not
 * interchangeable. Before writing, DescribeFormatLoss names what the chosen format cannot hold.
 */
#include "model/Monster.h"

#include <algorithm>

#include "foundation/tables/GameTables.h"
#include "model/FormatLoss.h"
#include "model/ObjectText.h"
#include "model/RecordBytes.h"

TMonster::TMonster(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TLinkableObject(type, in, formatCode) {
  short count;
  signed char behaviour;
  in >> count >> behaviour;
  m_count = std::min<int>(count, MaxMonsterCount);
  m_behaviour = behaviour;
  // Without the flag the fields behind it are absent, and message, resources and artifact keep
  // their empty defaults.
  if (ReadFlagByte(in)) {
    in >> m_message;
    if (formatCode <= 14)
      m_message = CutText(m_message, MaxMessageLength);
    ReadResourceAmounts(in, m_resources);
    for (int& amount : m_resources.amounts)
      amount = std::clamp(amount, 0, MaxMonsterResource);
    int artifact;
    // The artifact is one byte up to code 20 and two bytes after that. Both are signed, so -1
    // survives the widening to int.
    if (formatCode <= 20) {
      signed char b;
      in >> b;
      artifact = b;
    } else {
      short s;
      in >> s;
      artifact = s;
    }
    // -1 stands for no artifact and must not go through the check for real ones.
    m_artifact = artifact == -1 ? -1 : CheckedArtifact(artifact);
  }
  SetFlag(0, ReadFlagByte(in));
  SetFlag(1, ReadFlagByte(in));
  SkipReserved(in, 2);
}

void TMonster::SetCount(int count) { m_count = std::clamp(count, 0, MaxMonsterCount); }

void TMonster::SetFlag(int bit, bool on) {
  const unsigned mask = 1u << bit;
  m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
}

void TMonster::SetResource(int index, int amount) { m_resources[index] = std::clamp(amount, 0, MaxMonsterResource); }

void TMonster::WriteToStream(TRawOStream& out, int formatIndex) const {
  // Comes before the first byte is written, so a refusal does not leave half a record behind.
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  TLinkableObject::WriteToStream(out, formatIndex);
  out << static_cast<short>(m_count) << static_cast<signed char>(m_behaviour);
  WriteFlagByte(out, HasTreasure());
  if (HasTreasure()) {
    out << m_message;
    WriteResourceAmounts(out, m_resources);
    if (formatIndex == 0)
      out << static_cast<signed char>(m_artifact);
    else
      out << static_cast<short>(m_artifact);
  }
  WriteFlagByte(out, GetFlag(0));
  WriteFlagByte(out, GetFlag(1));
  WriteReserved(out, 2);
}

std::string TMonster::DescribeFormatLoss(int formatIndex) const {
  TFormatLoss loss;
  loss.Add(formatIndex == 0 && m_message.size() > MaxMessageLength, "a message longer than 300 characters");
  // Format 0 stores the artifact as a signed char, whose highest value is 127.
  loss.Add(formatIndex == 0 && m_artifact > 127, "an artifact above 127");
  return loss.Text();
}

std::string TMonster::GetTypeName() const {
  // The subclass is checked before it indexes CreatureTraits; other cases fall back to the general
  // name.
  if (GetObjectClass() == 54 && IsValidCreature(GetObjectSubclass()))
    return CreatureTraits[GetObjectSubclass()].singular;
  return TGameObject::GetTypeName();
}

bool TMonster::IsCustomized() const {
  // Compares with the member defaults in the class, so a change to one needs a change here.
  return m_count != 0 || m_behaviour != 2 || m_flags != 0 || HasTreasure();
}

void TMonster::ExportText(std::ostream& out, int) const { ExportMessageText(out, m_message); }

void TMonster::ImportText(std::istream& in, int formatIndex) {
  m_message = ImportMessageText(in, m_message, formatIndex == 0 ? MaxMessageLength : 0);
}
