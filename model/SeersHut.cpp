/*
 * Reads, writes, copies and compares seer's hut rewards, and joins a reward to the quest location
 * that a hut inherits. Rewards follow the pattern of quests: a visitor for each task that depends
 * on the kind, and a one-byte kind code from 1 to 10 with 0 for none. A hut's record is the quest
 * part, then the reward, then two reserved bytes, and reader and writer must keep that order. The
 * oldest form replaces the quest part with one artifact byte, so saving to it first goes through a
 * stricter loss check.
 */
#include "model/SeersHut.h"

#include "foundation/tables/GameTables.h"
#include "model/FormatLoss.h"
#include "model/KindDispatch.h"
#include "model/RecordBytes.h"

namespace {

// Hands a reward, as its own kind, to one generic callable.
template <class F>
class TRewardDispatcher : public TSeersHut::TReward::TVisitor {
public:
  explicit TRewardDispatcher(F& f) : m_f(f) {}
  void VisitCreature(const TSeersHut::TRewardCreature& r) override { m_f(r); }
  void VisitSpell(const TSeersHut::TRewardSpell& r) override { m_f(r); }
  void VisitArtifact(const TSeersHut::TRewardArtifact& r) override { m_f(r); }
  void VisitSecondarySkill(const TSeersHut::TRewardSecondarySkill& r) override { m_f(r); }
  void VisitPrimarySkill(const TSeersHut::TRewardPrimarySkill& r) override { m_f(r); }
  void VisitResource(const TSeersHut::TRewardResource& r) override { m_f(r); }
  void VisitLuck(const TSeersHut::TRewardLuck& r) override { m_f(r); }
  void VisitMorale(const TSeersHut::TRewardMorale& r) override { m_f(r); }
  void VisitMana(const TSeersHut::TRewardMana& r) override { m_f(r); }
  void VisitExperience(const TSeersHut::TRewardExperience& r) override { m_f(r); }

private:
  F& m_f;
};

struct TRewardKinds {
  template <class F>
  static void Visit(const TSeersHut::TReward& reward, F f) {
    TRewardDispatcher<F> dispatcher(f);
    reward.Accept(dispatcher);
  }
  // Every field of a kind, as a tuple the equivalence compares.
  static auto Data(const TSeersHut::TRewardCreature& r) { return std::tuple(r.GetStack().type, r.GetStack().count); }
  static auto Data(const TSeersHut::TRewardSpell& r) { return std::tuple(r.GetSpell()); }
  static auto Data(const TSeersHut::TRewardArtifact& r) { return std::tuple(r.GetArtifact()); }
  static auto Data(const TSeersHut::TRewardSecondarySkill& r) { return std::tuple(r.GetSkill(), r.GetLevel()); }
  static auto Data(const TSeersHut::TRewardPrimarySkill& r) { return std::tuple(r.GetAmount(), r.GetSkill()); }
  static auto Data(const TSeersHut::TRewardResource& r) { return std::tuple(r.GetResource(), r.GetAmount()); }
  // Luck, morale, mana and experience have no overload of their own and come here through their
  // TSimpleBonusReward base, with Max deduced. Equal amounts give equal tuples even across kinds,
  // so the kind has to be compared too.
  template <int Max>
  static auto Data(const TSimpleBonusReward<Max>& r) { return std::tuple(r.GetAmount()); }
};

class TRewardWriter : public TSeersHut::TReward::TVisitor {
public:
  TRewardWriter(TRawOStream& out, int formatIndex) : m_out(out), m_format(formatIndex) {}
  int code = 0;
  void VisitCreature(const TSeersHut::TRewardCreature& r) override {
    Kind(10);
    TArmy::WriteSlot(m_out, r.GetStack(), m_format);
  }
  void VisitSpell(const TSeersHut::TRewardSpell& r) override { Kind(9) << static_cast<signed char>(r.GetSpell()); }
  void VisitArtifact(const TSeersHut::TRewardArtifact& r) override {
    Kind(8);
    // Format 0 stores a signed byte: 127 is the highest that survives, and 130 would come back as
    // -126. DescribeFormatLoss reports such a reward before this runs.
    if (m_format == 0)
      m_out << static_cast<signed char>(r.GetArtifact());
    else
      m_out << static_cast<short>(r.GetArtifact());
  }
  void VisitSecondarySkill(const TSeersHut::TRewardSecondarySkill& r) override {
    Kind(7) << static_cast<signed char>(r.GetSkill()) << static_cast<signed char>(r.GetLevel());
  }
  // The record has the skill before the amount, while the TRewardPrimarySkill constructor takes
  // the amount first.
  void VisitPrimarySkill(const TSeersHut::TRewardPrimarySkill& r) override {
    Kind(6) << static_cast<signed char>(r.GetSkill()) << static_cast<signed char>(r.GetAmount());
  }
  void VisitResource(const TSeersHut::TRewardResource& r) override {
    Kind(5) << static_cast<signed char>(r.GetResource()) << r.GetAmount();
  }
  void VisitLuck(const TSeersHut::TRewardLuck& r) override { Kind(4) << static_cast<signed char>(r.GetAmount()); }
  void VisitMorale(const TSeersHut::TRewardMorale& r) override { Kind(3) << static_cast<signed char>(r.GetAmount()); }
  void VisitMana(const TSeersHut::TRewardMana& r) override { Kind(2) << r.GetAmount(); }
  void VisitExperience(const TSeersHut::TRewardExperience& r) override { Kind(1) << r.GetAmount(); }

private:
  // Returns the stream, so each visit can chain its data behind the code. WriteQuest, in contrast,
  // writes the code itself before its visitor runs.
  TRawOStream& Kind(int kind) {
    code = kind;
    return m_out << static_cast<unsigned char>(kind);
  }
  TRawOStream& m_out;
  int m_format;
};

// Gives the code without writing anything. The numbers repeat those in TRewardWriter and the cases
// of ReadReward, so a change must be made in all three.
class TRewardKindCoder : public TSeersHut::TReward::TVisitor {
public:
  int code = 0;
  void VisitCreature(const TSeersHut::TRewardCreature&) override { code = 10; }
  void VisitSpell(const TSeersHut::TRewardSpell&) override { code = 9; }
  void VisitArtifact(const TSeersHut::TRewardArtifact&) override { code = 8; }
  void VisitSecondarySkill(const TSeersHut::TRewardSecondarySkill&) override { code = 7; }
  void VisitPrimarySkill(const TSeersHut::TRewardPrimarySkill&) override { code = 6; }
  void VisitResource(const TSeersHut::TRewardResource&) override { code = 5; }
  void VisitLuck(const TSeersHut::TRewardLuck&) override { code = 4; }
  void VisitMorale(const TSeersHut::TRewardMorale&) override { code = 3; }
  void VisitMana(const TSeersHut::TRewardMana&) override { code = 2; }
  void VisitExperience(const TSeersHut::TRewardExperience&) override { code = 1; }
};

// Goes through signed char, so byte 255 gives -1 and bytes from 128 up turn into negative numbers;
// that is why the resource and skill checks below test the lower end as well.
int ReadSignedByte(TRawIStream& in) {
  signed char b;
  in >> b;
  return b;
}

}  // namespace

std::unique_ptr<TSeersHut::TReward> TSeersHut::TReward::Clone() const { return CloneOfKind<TRewardKinds>(*this); }

bool RewardsAreEquivalent(const TSeersHut::TReward& a, const TSeersHut::TReward& b) {
  return SameKindAndData<TRewardKinds>(a, b);
}

int GetRewardKindCode(const TSeersHut::TReward& reward) {
  TRewardKindCoder coder;
  reward.Accept(coder);
  return coder.code;
}

void WriteReward(TRawOStream& out, const TSeersHut::TReward* reward, int formatIndex) {
  if (!reward) {
    out << static_cast<unsigned char>(0);
    return;
  }
  TRewardWriter writer(out, formatIndex);
  reward->Accept(writer);
}

std::unique_ptr<TSeersHut::TReward> ReadReward(TRawIStream& in, int formatCode) {
  unsigned char kind;
  in >> kind;
  try {
    switch (kind) {
      case 0:
        return nullptr;
      case 1: {
        int amount;
        in >> amount;
        return std::make_unique<TSeersHut::TRewardExperience>(amount);
      }
      case 2: {
        int amount;
        in >> amount;
        return std::make_unique<TSeersHut::TRewardMana>(amount);
      }
      case 3:
        return std::make_unique<TSeersHut::TRewardMorale>(ReadSignedByte(in));
      case 4:
        return std::make_unique<TSeersHut::TRewardLuck>(ReadSignedByte(in));
      case 5: {
        const int resource = ReadSignedByte(in);
        int amount;
        in >> amount;
        if (resource < 0 || resource >= ResourceCount)
          throw TObjectRecordError("Unknown resource " + std::to_string(resource) + ".");
        return std::make_unique<TSeersHut::TRewardResource>(resource, amount);
      }
      case 6: {
        // Read into locals first, because two reads written as arguments of one call would have no
        // fixed order and could swap the bytes.
        const int skill = ReadSignedByte(in);
        const int amount = ReadSignedByte(in);
        if (skill < 0 || skill > 3)
          throw TObjectRecordError("Unknown primary skill " + std::to_string(skill) + ".");
        return std::make_unique<TSeersHut::TRewardPrimarySkill>(amount, skill);
      }
      case 7: {
        const int skill = ReadSignedByte(in);
        const int level = ReadSignedByte(in);
        return std::make_unique<TSeersHut::TRewardSecondarySkill>(CheckedSecondarySkill(skill), level);
      }
      case 8: {
        int artifact;
        if (formatCode < 21) {
          artifact = ReadSignedByte(in);
        } else {
          short s;
          in >> s;
          artifact = s;
        }
        return std::make_unique<TSeersHut::TRewardArtifact>(CheckedArtifact(artifact));
      }
      case 9:
        return std::make_unique<TSeersHut::TRewardSpell>(CheckedSpell(ReadSignedByte(in)));
      case 10: {
        TArmyStack stack;
        TArmy::ReadSlot(in, formatCode, stack);
        // A missing reward is kind 0, so an empty slot under kind 10 is a broken record, not a hut
        // without a reward.
        if (stack.IsEmpty())
          throw TObjectRecordError("A creature reward without a creature.");
        return std::make_unique<TSeersHut::TRewardCreature>(stack);
      }
      default:
        throw TObjectRecordError("Unknown reward kind " + std::to_string(kind) + ".");
    }
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

// TSeersHut ---------------------------------------------------------------------------------------

TSeersHut::TSeersHut(const TObjectType& type) : TGameObject(type), TQuestLocation(type) {}

// Starts with the plain base constructor, not the reading one, because up to format code 14 there
// is no quest location record to read.
TSeersHut::TSeersHut(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), TQuestLocation(type) {
  if (formatCode > 14) {
    // Must run before the reward is read: it calls ResetQuest, which resolves to this class's
    // version inside this constructor body and clears m_reward.
    ReadLocationPart(in, formatCode);
  } else {
    // The oldest form: the one artifact to bring, 255 for none.
    unsigned char artifact;
    in >> artifact;
    // 255 leaves the quest null; in this form the deadline stays -1 and the messages stay empty,
    // as nothing in the record sets them.
    if (artifact != 255) {
      auto quest = std::make_unique<TQuestBringArtifacts>();
      quest->AddArtifact(CheckedArtifact(artifact));
      SetQuest(std::move(quest));
    }
  }
  m_reward = ReadReward(in, formatCode);
  SkipReserved(in, 2);
}

TSeersHut::TSeersHut(const TSeersHut& other) : TGameObject(other), TQuestLocation(other) {
  if (other.m_reward) {
    m_reward = other.m_reward->Clone();
    if (!m_reward)
      throw TAllocationFailure();
  }
}

TSeersHut::~TSeersHut() = default;

void TSeersHut::SetReward(std::unique_ptr<TReward> reward) { m_reward = std::move(reward); }
void TSeersHut::ClearReward() { m_reward.reset(); }

// The base's ClearQuest ends with this virtual call, so clearing a hut's quest also drops its
// reward. A caller that wants to keep the reward must not go through here.
void TSeersHut::ResetQuest() {
  m_reward.reset();
  TQuestLocation::ResetQuest();
}

bool TSeersHut::IsCustomized() const { return GetQuest() != nullptr || m_reward != nullptr; }

namespace {
// In the oldest format a hut's quest can only be one artifact to bring.
bool FitsOldestFormat(const TQuest* quest) {
  // The cast gives null for another kind and for a null quest, so both fail. Artifact 255 fails as
  // well, since that byte means no quest; 254 is the highest that fits.
  const auto* bring = dynamic_cast<const TQuestBringArtifacts*>(quest);
  return bring && bring->GetArtifacts().size() == 1 && *bring->GetArtifacts().begin() < 255;
}
}  // namespace

std::string TSeersHut::DescribeFormatLoss(int formatIndex) const {
  TFormatLoss loss;
  // In format 0 the location part is not written, so the deadline and all messages are losses. One
  // artifact 40 with deadline 7 and no messages reports only the deadline. Later formats add
  // nothing here, and neither would DescribeLocationLoss, so it is not called.
  if (formatIndex == 0 && GetQuest()) {
    loss.Add(!FitsOldestFormat(GetQuest()), "a quest other than one artifact to bring");
    loss.Add(GetDeadline() != -1, "the quest's deadline");
    loss.Add(!GetMessage(0).empty() || !GetMessage(1).empty() || !GetMessage(2).empty(), "the quest's messages");
  }
  const auto* artifact = dynamic_cast<const TRewardArtifact*>(m_reward.get());
  loss.Add(formatIndex == 0 && artifact && artifact->GetArtifact() > 127, "an artifact reward above 127");
  return loss.Text();
}

void TSeersHut::WriteToStream(TRawOStream& out, int formatIndex) const {
  RefuseFormatLoss(GetTypeName(), DescribeFormatLoss(formatIndex), formatIndex);
  if (formatIndex > 0) {
    WriteLocationPart(out, formatIndex);
  } else {
    const auto* bring = dynamic_cast<const TQuestBringArtifacts*>(GetQuest());
    // begin() is the lowest id, and for a quest that passes FitsOldestFormat the only one. Without
    // a quest 255 goes out, which the constructor reads back as none.
    out << static_cast<unsigned char>(bring && !bring->GetArtifacts().empty() ? *bring->GetArtifacts().begin() : 255);
  }
  WriteReward(out, m_reward.get(), formatIndex);
  WriteReserved(out, 2);
}
