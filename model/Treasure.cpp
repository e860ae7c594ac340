/*
 * Reads and writes the records of guarded treasures, treasure boxes and map events, each class
 * adding its bytes after those of its base. The constructors choose a layout by format code, while
 * writing, loss checks and text import go by a format index, where 0 selects the narrower form.
 * Each WriteToStream first hands the text of the virtual DescribeFormatLoss to RefuseFormatLoss
 * and then calls the protected part writers. Readers and writers agree only through the order and
 * width of their fields, so a change to one needs the same change in the other.
 */
#include "model/Treasure.h"

#include <algorithm>
#include <string>

#include "foundation/tables/GameTables.h"
#include "model/FormatLoss.h"
#include "model/ObjectText.h"
#include "model/RecordBytes.h"

namespace {

int ReadListCount(TRawIStream& in) {
  signed char n;
  in >> n;
  return n;  // a negative count reads as an empty list
}

// The members are ints but go out as one signed byte: 200 becomes 127 here, where a bare cast
// would write it as -56.
int ClampByte(int value) { return std::clamp(value, -128, 127); }

}  // namespace

// TTreasure -------------------------------------------------------------------------------

TTreasure::TTreasure(const TObjectType& type) : TGameObject(type) {}

TTreasure::TTreasure(const TObjectType& type, TRawIStream& in, int formatCode) : TGameObject(type) {
  // Earlier records hold no treasure part, so nothing is consumed and the members keep their
  // defaults. TBlackBox passes 0 to end up here.
  if (formatCode < 5)
    return;
  unsigned char hasData;
  in >> hasData;
  // A zero byte is the whole part: no message, guard flag or reserved bytes follow it, matching
  // the short form in WriteTreasurePart.
  if (hasData == 0)
    return;
  in >> m_message;
  if (formatCode <= 14)
    m_message = CutText(m_message, MaxMessageLength);
  unsigned char hasGuards;
  in >> hasGuards;
  m_hasGuards = hasGuards != 0;
  if (m_hasGuards)
    m_guards.Read(in, formatCode);
  SkipReserved(in, 4);
}

void TTreasure::WriteTreasurePart(TRawOStream& out, int formatIndex) const {
  // Guards still held in m_guards while the flag is off are not written, so they do not survive
  // saving and reloading.
  if (m_message.empty() && !m_hasGuards) {
    out << static_cast<unsigned char>(0);
    return;
  }
  out << static_cast<unsigned char>(1) << m_message << static_cast<unsigned char>(m_hasGuards ? 1 : 0);
  if (m_hasGuards)
    m_guards.Write(out, formatIndex);
  WriteReserved(out, 4);
}

void TTreasure::WriteToStream(TRawOStream& out, int formatIndex) const {
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  WriteTreasurePart(out, formatIndex);
}

std::string TTreasure::DescribeFormatLoss(int formatIndex) const {
  TFormatLoss loss;
  // A message of exactly the maximum length passes; other format indexes have no limit here.
  loss.Add(formatIndex == 0 && m_message.size() > MaxMessageLength, "a message longer than 300 characters");
  return loss.Text();
}

bool TTreasure::IsCustomized() const { return !m_message.empty() || m_hasGuards; }

void TTreasure::ExportText(std::ostream& out, int) const { ExportMessageText(out, m_message); }

void TTreasure::ImportText(std::istream& in, int formatIndex) {
  m_message = ImportMessageText(in, m_message, formatIndex == 0 ? MaxMessageLength : 0);
}

// TBlackBoxContents ---------------------------------------------------------------------------

void TBlackBoxContents::SetMorale(int morale) { m_morale = ClampByte(morale); }
void TBlackBoxContents::SetLuck(int luck) { m_luck = ClampByte(luck); }

void TBlackBoxContents::SetPrimarySkills(const TPrimarySkills& skills) {
  for (int i = 0; i < 4; ++i)
    m_primarySkills.values[i] = ClampByte(skills.values[i]);
}

bool TBlackBoxContents::SetSecondarySkills(const std::vector<TSecondarySkillLevel>& skills) {
  // The size is written as one signed byte, so 128 entries would read back as -128, which is an
  // empty list, and their bytes would be taken for the next fields.
  if (skills.size() > MaxContentsListSize)
    return false;
  m_secondarySkills = skills;
  return true;
}

bool TBlackBoxContents::SetArtifacts(const std::vector<int>& artifacts) {
  if (artifacts.size() > MaxContentsListSize)
    return false;
  m_artifacts = artifacts;
  return true;
}

bool TBlackBoxContents::SetSpells(const std::vector<int>& spells) {
  if (spells.size() > MaxContentsListSize)
    return false;
  m_spells = spells;
  return true;
}

bool TBlackBoxContents::SetCreatures(const std::vector<TArmyStack>& creatures) {
  if (creatures.size() > MaxContentsListSize)
    return false;
  m_creatures = creatures;
  // The limit is applied to the stored copy, so the caller's vector keeps its own counts.
  for (TArmyStack& stack : m_creatures)
    stack.count = LimitStackCount(stack.count);
  return true;
}

bool TBlackBoxContents::IsEmpty() const {
  // TBlackBox::IsCustomized relies on this, so a field added to the contents needs a test here
  // too.
  return m_experience == 0 && m_mana == 0 && m_morale == 0 && m_luck == 0 && m_secondarySkills.empty() &&
         m_artifacts.empty() && m_spells.empty() && m_creatures.empty() && m_resources.IsZero() &&
         m_primarySkills == TPrimarySkills();
}

void TBlackBoxContents::Read(TRawIStream& in, int formatCode) {
  // Experience and mana are extracted as ints; the smaller values pass through a signed char, so
  // that one byte is taken for each and its sign is kept.
  signed char b;
  in >> m_experience >> m_mana;
  in >> b;
  m_morale = b;
  in >> b;
  m_luck = b;
  ReadResourceAmounts(in, m_resources);
  for (int& v : m_primarySkills.values) {
    in >> b;
    v = b;
  }
  // Each list is emptied before its entries are appended, so reading into filled contents replaces
  // them.
  m_secondarySkills.clear();
  // The count is read once, in the loop's initialiser; in the condition it would consume another
  // byte on each pass.
  for (int i = 0, n = ReadListCount(in); i < n; ++i) {
    signed char skill, level;
    in >> skill >> level;
    m_secondarySkills.push_back({CheckedSecondarySkill(skill), level});
  }
  m_artifacts.clear();
  for (int i = 0, n = ReadListCount(in); i < n; ++i) {
    // Artifact numbers grow from one signed byte to a short at code 21. Taking the wrong width
    // would shift every later field of the record.
    if (formatCode < 21) {
      in >> b;
      m_artifacts.push_back(CheckedArtifact(b));
    } else {
      short s;
      in >> s;
      m_artifacts.push_back(CheckedArtifact(s));
    }
  }
  m_spells.clear();
  for (int i = 0, n = ReadListCount(in); i < n; ++i) {
    in >> b;
    m_spells.push_back(CheckedSpell(b));
  }
  m_creatures.clear();
  for (int i = 0, n = ReadListCount(in); i < n; ++i) {
    TArmyStack stack;
    TArmy::ReadSlot(in, formatCode, stack);
    m_creatures.push_back(stack);
  }
  SkipReserved(in, 8);
}

void TBlackBoxContents::Write(TRawOStream& out, int formatIndex) const {
  out << m_experience << m_mana << static_cast<signed char>(m_morale) << static_cast<signed char>(m_luck);
  WriteResourceAmounts(out, m_resources);
  for (int v : m_primarySkills.values)
    out << static_cast<signed char>(v);
  out << static_cast<signed char>(m_secondarySkills.size());
  for (const TSecondarySkillLevel& s : m_secondarySkills)
    out << static_cast<signed char>(s.skill) << static_cast<signed char>(s.level);
  out << static_cast<signed char>(m_artifacts.size());
  for (int a : m_artifacts) {
    if (formatIndex == 0)
      out << static_cast<signed char>(a);
    else
      out << static_cast<short>(a);
  }
  out << static_cast<signed char>(m_spells.size());
  for (int s : m_spells)
    out << static_cast<signed char>(s);
  out << static_cast<signed char>(m_creatures.size());
  for (const TArmyStack& stack : m_creatures)
    TArmy::WriteSlot(out, stack, formatIndex);
  WriteReserved(out, 8);
}

// TBlackBox ---------------------------------------------------------------------------------

TBlackBox::TBlackBox(const TObjectType& type)
    : TGameObject(type), TTreasure(type), m_contents(TCowPtr<TBlackBoxContents>::Make()) {}

// Below code 6 the treasure part was not in the record: 0 makes the base read nothing.
TBlackBox::TBlackBox(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TTreasure(type, in, formatCode >= 6 ? formatCode : 0),
      m_contents(TCowPtr<TBlackBoxContents>::Make()) {
  TBlackBoxContents& contents = m_contents.Mutable();
  if (formatCode >= 6) {
    contents.Read(in, formatCode);
    return;
  }
  // In the old layout just class 6 has an artifact byte and three reserved bytes. For other
  // classes nothing is taken, which leaves the stream at the fields a derived class reads itself.
  if (GetObjectClass() != 6)
    return;
  signed char artifact;
  in >> artifact;
  SkipReserved(in, 3);
  if (artifact >= 0)
    contents.SetArtifacts({CheckedArtifact(artifact)});
}

// Holds no loss check, so that TEvent can check its whole record once and then append its own
// bytes.
void TBlackBox::WriteBoxPart(TRawOStream& out, int formatIndex) const {
  WriteTreasurePart(out, formatIndex);
  m_contents->Write(out, formatIndex);
}

void TBlackBox::WriteToStream(TRawOStream& out, int formatIndex) const {
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  WriteBoxPart(out, formatIndex);
}

std::string TBlackBox::DescribeFormatLoss(int formatIndex) const {
  TFormatLoss loss;
  loss.Add(TTreasure::DescribeFormatLoss(formatIndex));
  const std::vector<int>& artifacts = m_contents->GetArtifacts();
  // Format index 0 writes an artifact as a signed byte, which would turn 130 into -126.
  loss.Add(formatIndex == 0 && std::any_of(artifacts.begin(), artifacts.end(), [](int a) { return a > 127; }),
           "artifacts above 127");
  return loss.Text();
}

bool TBlackBox::IsCustomized() const { return TTreasure::IsCustomized() || !m_contents->IsEmpty(); }

// TEvent ------------------------------------------------------------------------------------

TEvent::TEvent(const TObjectType& type) : TGameObject(type), TBlackBox(type) {}

TEvent::TEvent(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TBlackBox(type, in, formatCode) {
  // Below code 6 the base constructors have set no message, so the event reads its own flat
  // layout: message, resources, then one artifact.
  if (formatCode < 6) {
    std::string message;
    in >> message;
    SetMessage(CutText(message, MaxMessageLength));
    TResourceAmounts resources;
    ReadResourceAmounts(in, resources);
    signed char artifact;
    in >> artifact;
    TBlackBoxContents& contents = GetMutableContents();
    contents.SetResources(resources);
    // -1 means no artifact and leaves the list empty.
    if (artifact != -1)
      contents.SetArtifacts({CheckedArtifact(artifact)});
  }
  unsigned char players, computer, cancel;
  in >> players >> computer >> cancel;
  // Bit p of the byte stands for player p, so a value of 5 allows players 0 and 2.
  m_players = std::bitset<8>(players);
  m_computer = computer != 0;
  m_cancelAfterVisit = cancel != 0;
  // The reserved tail is 16 bytes in the old layout and 4 in the newer one, which is the one
  // WriteToStream produces.
  SkipReserved(in, formatCode < 6 ? 16 : 4);
}

void TEvent::WriteToStream(TRawOStream& out, int formatIndex) const {
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  WriteBoxPart(out, formatIndex);
  out << static_cast<unsigned char>(m_players.to_ulong()) << static_cast<unsigned char>(m_computer ? 1 : 0)
      << static_cast<unsigned char>(m_cancelAfterVisit ? 1 : 0);
  WriteReserved(out, 4);
}

bool TEvent::IsCustomized() const {
  // The tests mirror the member defaults in the header: all eight players allowed, computer flag
  // off, cancel after visit on. Barring a single player already counts as customized.
  return TBlackBox::IsCustomized() || !m_players.all() || m_computer || !m_cancelAfterVisit;
}
