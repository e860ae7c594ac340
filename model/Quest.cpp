/*
 * Holds the behaviour of quests and of the map objects that carry one: cloning, comparing, and the
 * record in the map file. Work that depends on the kind goes through Accept and a small visitor.
 * WriteQuest puts the kind code first and then lets TQuestWriter add the data; ReadQuest switches
 * on the same code and must consume just what the writer produced for that kind. TQuestLocation
 * wraps that record with a deadline and messages, which are in the file only when there is a
 * quest.
 */
#include "model/Quest.h"

#include <stdexcept>

#include "foundation/tables/EditorTextTable.h"
#include "model/Army.h"
#include "model/FormatLoss.h"
#include "model/HeroTables.h"
#include "model/KindDispatch.h"
#include "model/ObjectText.h"
#include "model/RecordBytes.h"

// Kinds with lists ------------------------------------------------------------------------------

TQuestBringArtifacts::TQuestBringArtifacts(const TArtifacts& artifacts) : m_artifacts(artifacts) {
  // The count goes out as one byte, so 256 entries would be written as a count of 0 with 256 ids
  // behind it. The constructor throws, while AddArtifact reports the same limit by returning
  // false.
  if (m_artifacts.size() > MaxQuestListSize)
    throw std::length_error("A quest asks for at most 255 artifacts.");
}

bool TQuestBringArtifacts::AddArtifact(int artifact) {
  // Tested before the insert: with 254 entries the new one becomes the 255th, with 255 it is
  // refused. A repeat takes a place of its own in the multiset.
  if (m_artifacts.size() >= MaxQuestListSize)
    return false;
  m_artifacts.insert(artifact);
  return true;
}

TQuestBringCreatures::TQuestBringCreatures(const TCreatures& creatures) : m_creatures(creatures) {
  if (m_creatures.size() > MaxQuestListSize)
    throw std::length_error("A quest asks for at most 255 creature types.");
}

bool TQuestBringCreatures::SetCreature(int type, int count) {
  // A type already in the map passes even when the map is full, because replacing its count adds
  // no entry. A count of 0 is stored like another and does not remove the type.
  if (!m_creatures.count(type) && m_creatures.size() >= MaxQuestListSize)
    return false;
  m_creatures[type] = count;
  return true;
}

// Cloning and comparing -------------------------------------------------------------------------

namespace {

// Hands a quest, as its own kind, to one generic callable.
template <class F>
class TQuestDispatcher : public TQuest::TVisitor {
public:
  // Keeps a reference, so the callable must outlive the dispatcher. Each visit is overridden
  // because the base versions do nothing: a kind left out here would never reach the callable.
  explicit TQuestDispatcher(F& f) : m_f(f) {}
  void VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer& q) override { m_f(q); }
  void VisitBeASpecificHero(const TQuestBeASpecificHero& q) override { m_f(q); }
  void VisitBringResources(const TQuestBringResources& q) override { m_f(q); }
  void VisitBringCreatures(const TQuestBringCreatures& q) override { m_f(q); }
  void VisitBringArtifacts(const TQuestBringArtifacts& q) override { m_f(q); }
  void VisitDefeatMonster(const TQuestDefeatMonster& q) override { m_f(q); }
  void VisitDefeatHero(const TQuestDefeatHero& q) override { m_f(q); }
  void VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel& q) override { m_f(q); }
  void VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel& q) override { m_f(q); }

private:
  F& m_f;
};

struct TQuestKinds {
  template <class F>
  static void Visit(const TQuest& quest, F f) {
    TQuestDispatcher<F> dispatcher(f);
    quest.Accept(dispatcher);
  }
  // The data of a kind that the equivalence compares.
  static decltype(auto) Data(const TQuestBelongToASpecificPlayer& q) { return q.GetPlayer(); }
  static decltype(auto) Data(const TQuestBeASpecificHero& q) { return q.GetHero(); }
  static decltype(auto) Data(const TQuestBringResources& q) { return q.GetAmounts(); }
  static decltype(auto) Data(const TQuestBringCreatures& q) { return q.GetCreatures(); }
  static decltype(auto) Data(const TQuestBringArtifacts& q) { return q.GetArtifacts(); }
  // Both linked kinds convert to this base, so one overload serves them; the ids alone cannot tell
  // a hero quest from a monster quest with the same number.
  static decltype(auto) Data(const TLinkedQuest& q) { return q.GetLinkedObjectId(); }
  static decltype(auto) Data(const TQuestAchievePrimarySkillLevel& q) { return q.GetLevels(); }
  static decltype(auto) Data(const TQuestAchieveExperienceLevel& q) { return q.GetLevel(); }
};

// These numbers are the file's kind codes and must agree with the cases in ReadQuest; changing one
// alone makes saved quests load as another kind. 0 stays free for the missing quest.
class TQuestKindCoder : public TQuest::TVisitor {
public:
  int code = 0;
  void VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer&) override { code = 9; }
  void VisitBeASpecificHero(const TQuestBeASpecificHero&) override { code = 8; }
  void VisitBringResources(const TQuestBringResources&) override { code = 7; }
  void VisitBringCreatures(const TQuestBringCreatures&) override { code = 6; }
  void VisitBringArtifacts(const TQuestBringArtifacts&) override { code = 5; }
  void VisitDefeatMonster(const TQuestDefeatMonster&) override { code = 4; }
  void VisitDefeatHero(const TQuestDefeatHero&) override { code = 3; }
  void VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel&) override { code = 2; }
  void VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel&) override { code = 1; }
};

class TQuestWriter : public TQuest::TVisitor {
public:
  TQuestWriter(TRawOStream& out, int formatIndex) : m_out(out), m_format(formatIndex) {}
  void VisitBelongToASpecificPlayer(const TQuestBelongToASpecificPlayer& q) override {
    m_out << static_cast<unsigned char>(q.GetPlayer());
  }
  void VisitBeASpecificHero(const TQuestBeASpecificHero& q) override { m_out << static_cast<unsigned char>(q.GetHero()); }
  void VisitBringResources(const TQuestBringResources& q) override { WriteResourceAmounts(m_out, q.GetAmounts()); }
  void VisitBringCreatures(const TQuestBringCreatures& q) override {
    m_out << static_cast<unsigned char>(q.GetCreatures().size());
    for (const auto& [type, count] : q.GetCreatures())
      m_out << static_cast<unsigned short>(type) << static_cast<unsigned short>(count);
  }
  void VisitBringArtifacts(const TQuestBringArtifacts& q) override {
    m_out << static_cast<unsigned char>(q.GetArtifacts().size());
    for (int artifact : q.GetArtifacts()) {
      // Format 0 has one unsigned byte per artifact, so 130 still fits; the others have a short.
      // The reader makes the same choice by format code, below 21 or not.
      if (m_format == 0)
        m_out << static_cast<unsigned char>(artifact);
      else
        m_out << static_cast<short>(artifact);
    }
  }
  void VisitDefeatMonster(const TQuestDefeatMonster& q) override { m_out << q.GetLinkedObjectId(); }
  void VisitDefeatHero(const TQuestDefeatHero& q) override { m_out << q.GetLinkedObjectId(); }
  void VisitAchievePrimarySkillLevel(const TQuestAchievePrimarySkillLevel& q) override {
    for (int level : q.GetLevels())
      m_out << static_cast<signed char>(level);
  }
  void VisitAchieveExperienceLevel(const TQuestAchieveExperienceLevel& q) override { m_out << q.GetLevel(); }

private:
  TRawOStream& m_out;
  int m_format;
};

}  // namespace

std::unique_ptr<TQuest> TQuest::Clone() const { return CloneOfKind<TQuestKinds>(*this); }

bool QuestsAreEquivalent(const TQuest& a, const TQuest& b) { return SameKindAndData<TQuestKinds>(a, b); }

int GetQuestKindCode(const TQuest& quest) {
  TQuestKindCoder coder;
  quest.Accept(coder);
  return coder.code;
}

void WriteQuest(TRawOStream& out, const TQuest* quest, int formatIndex) {
  if (!quest) {
    out << static_cast<unsigned char>(0);
    return;
  }
  out << static_cast<unsigned char>(GetQuestKindCode(*quest));
  TQuestWriter writer(out, formatIndex);
  quest->Accept(writer);
}

std::unique_ptr<TQuest> ReadQuest(TRawIStream& in, int formatCode) {
  unsigned char kind;
  in >> kind;
  // The whole decoding sits in the try, since both make_unique and the containers can run out of
  // memory; only std::bad_alloc is translated, and a TObjectRecordError passes through unchanged.
  try {
    switch (kind) {
      case 0:
        return nullptr;
      case 1: {
        int level;
        in >> level;
        return std::make_unique<TQuestAchieveExperienceLevel>(level);
      }
      case 2: {
        std::array<int, 4> levels;
        for (int& level : levels) {
          signed char b;
          in >> b;
          level = b;
        }
        return std::make_unique<TQuestAchievePrimarySkillLevel>(levels);
      }
      case 3:
      case 4: {
        std::uint32_t id;
        in >> id;
        if (kind == 3)
          return std::make_unique<TQuestDefeatHero>(id);
        return std::make_unique<TQuestDefeatMonster>(id);
      }
      case 5: {
        unsigned char n;
        in >> n;
        auto quest = std::make_unique<TQuestBringArtifacts>();
        // n comes from one byte and cannot pass 255, so AddArtifact never refuses here and its
        // result needs no look.
        for (int i = 0; i < n; ++i) {
          int artifact;
          if (formatCode < 21) {
            unsigned char b;
            in >> b;
            artifact = b;
          } else {
            short s;
            in >> s;
            artifact = s;
          }
          quest->AddArtifact(CheckedArtifact(artifact));
        }
        return quest;
      }
      case 6: {
        unsigned char n;
        in >> n;
        auto quest = std::make_unique<TQuestBringCreatures>();
        // A type that occurs twice keeps its last count: (5, 10) then (5, 20) gives one entry of
        // 20, so the quest can hold fewer entries than n.
        for (int i = 0; i < n; ++i) {
          unsigned short type, count;
          in >> type >> count;
          quest->SetCreature(CheckedCreature(type), count);
        }
        return quest;
      }
      case 7: {
        TResourceAmounts amounts;
        ReadResourceAmounts(in, amounts);
        return std::make_unique<TQuestBringResources>(amounts);
      }
      case 8: {
        unsigned char hero;
        in >> hero;
        if (!IsValidHeroId(hero))
          throw TObjectRecordError("Unknown hero " + std::to_string(hero) + ".");
        return std::make_unique<TQuestBeASpecificHero>(hero);
      }
      case 9: {
        unsigned char player;
        in >> player;
        if (player > 7)
          throw TObjectRecordError("Unknown player " + std::to_string(player) + ".");
        return std::make_unique<TQuestBelongToASpecificPlayer>(player);
      }
      default:
        throw TObjectRecordError("Unknown quest kind " + std::to_string(kind) + ".");
    }
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

// TQuestLocation ---------------------------------------------------------------------------------

TQuestLocation::TQuestLocation(const TObjectType& type, TRawIStream& in, int formatCode) : TGameObject(type) {
  ReadLocationPart(in, formatCode);
}

void TQuestLocation::ReadLocationPart(TRawIStream& in, int formatCode) {
  m_quest = ReadQuest(in, formatCode);
  // Gives the deadline and messages their empty values, since a quest of kind 0 ends the record
  // here and older formats fill only the first message. The call is virtual: TSeersHut's override
  // also drops the reward.
  ResetQuest();
  if (!m_quest)
    return;
  in >> m_deadline;
  if (formatCode < 19) {
    in >> m_messages[0];
  } else {
    for (std::string& message : m_messages)
      in >> message;
  }
}

// The quest is owned, so the copy gets its own clone. TGameObject is a virtual base: when a
// derived object is copied, the most derived class initialises it and the initialiser here is
// skipped.
TQuestLocation::TQuestLocation(const TQuestLocation& other)
    : TGameObject(other), m_deadline(other.m_deadline), m_messages(other.m_messages) {
  if (other.m_quest) {
    m_quest = other.m_quest->Clone();
    if (!m_quest)
      throw TAllocationFailure();
  }
}

void TQuestLocation::ResetQuest() {
  m_deadline = -1;
  for (std::string& m : m_messages)
    m.clear();
}

// The oldest format holds one message, as its reader shows; it writes only that one.
void TQuestLocation::WriteLocationPart(TRawOStream& out, int formatIndex) const {
  WriteQuest(out, m_quest.get(), formatIndex);
  if (!m_quest)
    return;
  out << m_deadline;
  if (formatIndex == 0) {
    out << m_messages[0];
  } else {
    for (const std::string& message : m_messages)
      out << message;
  }
}

std::string TQuestLocation::DescribeLocationLoss(int formatIndex) const {
  TFormatLoss loss;
  // Needs a quest, because without one WriteLocationPart stops after the kind byte in each format.
  // Messages "a", "", "c" in format 0 are reported, as only "a" would be written.
  loss.Add(formatIndex == 0 && m_quest && (!m_messages[1].empty() || !m_messages[2].empty()),
           "quest messages after the first");
  return loss.Text();
}

void TQuestLocation::WriteToStream(TRawOStream& out, int formatIndex) const {
  // Comes before the first byte is written. DescribeFormatLoss is virtual, so the check covers
  // what a derived class reports about itself.
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  WriteLocationPart(out, formatIndex);
}

std::string TQuestLocation::DescribeFormatLoss(int formatIndex) const { return DescribeLocationLoss(formatIndex); }

bool TQuestLocation::HasText() const {
  return m_quest && (!m_messages[0].empty() || !m_messages[1].empty() || !m_messages[2].empty());
}

void TQuestLocation::ExportText(std::ostream& out, int) const {
  WriteLabelLine(out, EditorText::Row<147>);
  for (const std::string& message : m_messages)
    if (!message.empty())
      WriteTextLine(out, message);
}

// Reads back what ExportText wrote, and depends on the same messages being filled: an empty
// message has no line, so none is read for it. With messages 0 and 2 filled, the second text line
// goes to message 2.
void TQuestLocation::ImportText(std::istream& in, int) {
  if (!ReadLabelLine(in, EditorText::Row<147>))
    throw TImportTextFailure();
  for (std::string& message : m_messages) {
    if (message.empty())
      continue;
    std::string line;
    if (!ReadTextLine(in, line))
      throw TImportTextFailure();
    message = LineBreaksFromTabs(line, message);
  }
}
