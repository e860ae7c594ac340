// Quests and rewards: their records in every format, refusals, copies and equivalence;
// quest locations and seer's huts.
#include "ObjectTestSupport.h"

namespace objtest {
namespace {

// Builds one sample of each quest and reward kind and checks how they are written, read back,
// compared and cloned, then how a quest guard and a seer's hut hold them. The two sample lists
// carry most of the tests: an entry's index plus one is its kind code, and a few checks pick
// entries by fixed index, so a new sample can't be put in the middle without shifting the expected
// codes and bytes. A shared helper does the write, read and rewrite cycle, while separate byte
// tables pin the layout itself. The last test is one long sequence in which each step starts from
// the state the previous one left.
std::vector<std::unique_ptr<TQuest>> AllQuests() {
  std::vector<std::unique_ptr<TQuest>> quests;
  quests.push_back(std::make_unique<TQuestAchieveExperienceLevel>(12));
  quests.push_back(std::make_unique<TQuestAchievePrimarySkillLevel>(std::array<int, 4>{1, -2, 3, 4}));
  quests.push_back(std::make_unique<TQuestDefeatHero>(0xdeadbeef));
  quests.push_back(std::make_unique<TQuestDefeatMonster>(77));
  // Out of order and with a duplicate on purpose: the expected record holds 3, 3, 9, so the list
  // is sorted and keeps both 3s. The creatures below likewise come out as 1, 2 before 5, 10.
  quests.push_back(std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{9, 3, 3}));
  quests.push_back(std::make_unique<TQuestBringCreatures>(TQuestBringCreatures::TCreatures{{5, 10}, {1, 2}}));
  TResourceAmounts amounts;
  amounts[6] = 9;
  quests.push_back(std::make_unique<TQuestBringResources>(amounts));
  quests.push_back(std::make_unique<TQuestBeASpecificHero>(150));
  quests.push_back(std::make_unique<TQuestBelongToASpecificPlayer>(7));
  return quests;
}

// Order matters as it does for the quests: index 7 must stay the artifact and index 9 the
// creature, because the format 0 layout checks name them directly. The negative values exercise
// signed fields, with -3 written as the byte 0xfd.
std::vector<std::unique_ptr<TSeersHut::TReward>> AllRewards() {
  std::vector<std::unique_ptr<TSeersHut::TReward>> rewards;
  rewards.push_back(std::make_unique<TSeersHut::TRewardExperience>(99999999));
  rewards.push_back(std::make_unique<TSeersHut::TRewardMana>(999));
  rewards.push_back(std::make_unique<TSeersHut::TRewardMorale>(-3));
  rewards.push_back(std::make_unique<TSeersHut::TRewardLuck>(3));
  rewards.push_back(std::make_unique<TSeersHut::TRewardResource>(6, 5000));
  rewards.push_back(std::make_unique<TSeersHut::TRewardPrimarySkill>(99, 2));
  rewards.push_back(std::make_unique<TSeersHut::TRewardSecondarySkill>(27, 3));
  rewards.push_back(std::make_unique<TSeersHut::TRewardArtifact>(100));
  rewards.push_back(std::make_unique<TSeersHut::TRewardSpell>(69));
  rewards.push_back(std::make_unique<TSeersHut::TRewardCreature>(TArmyStack{-3, 7}));
  return rewards;
}

// Works for quests and rewards alike, since the writer, reader and comparison are passed in.
// ASSERT_TRUE returns only from this helper, so after a failed read the calling test still goes on
// to its next checks.
template <class T, class Write, class Read, class Equal>
void RoundTrip(const T& item, Write write, Read read, Equal equal, int kindCode) {
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE("kind " + std::to_string(kindCode) + ", format " + std::to_string(f));
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    write(out, &item, f);
    const std::string bytes = buffer.str();
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), kindCode);
    std::stringbuf in(bytes);
    TRawIStream reader(&in);
    // The writer takes the format's index, but the reader takes the code that GetFormatCode gives
    // for it; the two are not interchangeable.
    auto back = read(reader, GetFormatCode(f));
    ASSERT_TRUE(back);
    // Nothing may be left over: an unread byte here would be taken as the start of whatever
    // follows the record.
    EXPECT_EQ(in.in_avail(), 0);
    EXPECT_TRUE(equal(item, *back));
    std::stringbuf again;
    TRawOStream out2(&again);
    // Writing the reread object again catches a field that was lost in reading but that the
    // comparison doesn't look at.
    write(out2, back.get(), f);
    EXPECT_EQ(again.str(), bytes);
  }
}

class QuestTest : public ObjectsTest {};

TEST_F(QuestTest, NineQuestsAndTenRewardsRoundTripInEveryFormat) {
  const auto quests = AllQuests();
  for (std::size_t i = 0; i < quests.size(); ++i) {
    RoundTrip(*quests[i], WriteQuest, ReadQuest, QuestsAreEquivalent, static_cast<int>(i) + 1);
    EXPECT_EQ(GetQuestKindCode(*quests[i]), static_cast<int>(i) + 1);
    auto copy = quests[i]->Clone();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(QuestsAreEquivalent(*quests[i], *copy));
    // Compares each sample with the whole list, so a comparison that accepts too much fails too:
    // only the pair with i equal to j may match.
    for (std::size_t j = 0; j < quests.size(); ++j)
      EXPECT_EQ(QuestsAreEquivalent(*quests[i], *quests[j]), i == j) << i << " " << j;
  }
  const auto rewards = AllRewards();
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    RoundTrip(*rewards[i], WriteReward, ReadReward, RewardsAreEquivalent, static_cast<int>(i) + 1);
    EXPECT_EQ(GetRewardKindCode(*rewards[i]), static_cast<int>(i) + 1);
    auto copy = rewards[i]->Clone();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(RewardsAreEquivalent(*rewards[i], *copy));
    for (std::size_t j = 0; j < rewards.size(); ++j)
      EXPECT_EQ(RewardsAreEquivalent(*rewards[i], *rewards[j]), i == j) << i << " " << j;
  }
}

// Each kind's data in the file's own layout (field order and widths), which a round trip
// through the program's own reader could not tell from a mirrored one.
TEST_F(QuestTest, EachKindWritesTheFileLayout) {
  auto written = [](auto write, const auto& item, int f) {
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    write(out, &item, f);
    return buffer.str();
  };
  // Indexed like the samples, by kind code minus one. In kind 5 the second byte is the count, 3,
  // followed by the sorted artifacts at two bytes each.
  const std::string questBytes[] = {
      U8(1) + I32(12),
      U8(2) + Bytes({1, 0xfe, 3, 4}),
      U8(3) + I32(0xdeadbeef),
      U8(4) + I32(77),
      U8(5) + U8(3) + I16(3) + I16(3) + I16(9),
      U8(6) + U8(2) + I16(1) + I16(2) + I16(5) + I16(10),
      U8(7) + Resources(6, 9),
      U8(8) + U8(150),
      U8(9) + U8(7),
  };
  const auto quests = AllQuests();
  for (std::size_t i = 0; i < quests.size(); ++i)
    EXPECT_EQ(Hex(written(WriteQuest, *quests[i], 2)), Hex(questBytes[i])) << "quest kind " << i + 1;
  // Format 0 stores an artifact in one byte, so this record takes 5 bytes where format 2 takes 8.
  EXPECT_EQ(Hex(written(WriteQuest, *quests[4], 0)), Hex(U8(5) + U8(3) + Bytes({3, 3, 9})));

  // Field order need not follow the constructor: TRewardPrimarySkill(99, 2) is written as 2, then
  // 99.
  const std::string rewardBytes[] = {
      U8(1) + I32(99999999),
      U8(2) + I32(999),
      U8(3) + U8(-3),
      U8(4) + U8(3),
      U8(5) + U8(6) + I32(5000),
      U8(6) + U8(2) + U8(99),
      U8(7) + U8(27) + U8(3),
      U8(8) + I16(100),
      U8(9) + U8(69),
      U8(10) + I16(-3) + I16(7),
  };
  const auto rewards = AllRewards();
  for (std::size_t i = 0; i < rewards.size(); ++i)
    EXPECT_EQ(Hex(written(WriteReward, *rewards[i], 2)), Hex(rewardBytes[i])) << "reward kind " << i + 1;
  EXPECT_EQ(Hex(written(WriteReward, *rewards[7], 0)), Hex(U8(8) + U8(100)));
  // Only the first value narrows to one byte in format 0; the second keeps its two bytes.
  EXPECT_EQ(Hex(written(WriteReward, *rewards[9], 0)), Hex(U8(10) + U8(-3) + I16(7)));
}

TEST_F(QuestTest, BadKindCodesAreRefused) {
  // The first code tried is the one just past the last valid kind, 9 for quests and 10 for
  // rewards, so 10 is refused here but not below. Zero is left out because it stands for no quest.
  // The zero bytes after the kind keep the record from ending right there.
  for (int kind : {10, 11, 200, 255}) {
    std::stringbuf q(U8(kind) + Zeros(16));
    TRawIStream in(&q);
    EXPECT_THROW(ReadQuest(in, 28), TObjectRecordError) << kind;
  }
  for (int kind : {11, 12, 255}) {
    std::stringbuf r(U8(kind) + Zeros(16));
    TRawIStream in(&r);
    EXPECT_THROW(ReadReward(in, 28), TObjectRecordError) << kind;
  }
}

TEST_F(QuestTest, EquivalenceComparesEveryFieldOfTheKind) {
  using A = TQuestBringArtifacts::TArtifacts;
  // Order is ignored but repeats count: 3, 3, 5 equals 5, 3, 3 and differs from 3, 5.
  EXPECT_TRUE(QuestsAreEquivalent(TQuestBringArtifacts(A{3, 3, 5}), TQuestBringArtifacts(A{5, 3, 3})));
  EXPECT_FALSE(QuestsAreEquivalent(TQuestBringArtifacts(A{3, 3, 5}), TQuestBringArtifacts(A{3, 5})));
  EXPECT_FALSE(QuestsAreEquivalent(TQuestBringCreatures(TQuestBringCreatures::TCreatures{{1, 2}}), TQuestBringCreatures(TQuestBringCreatures::TCreatures{{1, 3}})));
  // The same number under two kinds is not a match; the kind has to agree first.
  EXPECT_FALSE(QuestsAreEquivalent(TQuestDefeatHero(5), TQuestDefeatMonster(5)));
  EXPECT_FALSE(QuestsAreEquivalent(TQuestAchievePrimarySkillLevel({1, 2, 3, 4}), TQuestAchievePrimarySkillLevel({1, 2, 3, 5})));
  EXPECT_FALSE(RewardsAreEquivalent(TSeersHut::TRewardResource(1, 5), TSeersHut::TRewardResource(2, 5)));
  EXPECT_FALSE(RewardsAreEquivalent(TSeersHut::TRewardPrimarySkill(5, 1), TSeersHut::TRewardPrimarySkill(5, 2)));
  EXPECT_FALSE(RewardsAreEquivalent(TSeersHut::TRewardMorale(1), TSeersHut::TRewardLuck(1)));
  EXPECT_FALSE(RewardsAreEquivalent(TSeersHut::TRewardCreature({1, 2}), TSeersHut::TRewardCreature({1, 3})));
}

TEST_F(QuestTest, FormatZeroKeepsTheLowByteOfAnArtifact) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  // A null quest or reward is valid input and is written as a single zero byte, hence two bytes
  // for the pair.
  WriteQuest(out, nullptr, 2);
  WriteReward(out, nullptr, 2);
  EXPECT_EQ(buffer.str(), Zeros(2));
  // 300 is 0x12c, so the one byte of format 0 holds 0x2c, which is 44; the high byte is dropped
  // without an error.
  TQuestBringArtifacts quest(TQuestBringArtifacts::TArtifacts{300});
  std::stringbuf q;
  TRawOStream qout(&q);
  WriteQuest(qout, &quest, 0);
  EXPECT_EQ(q.str(), Bytes({5, 1, 300 & 0xff}));
}

TEST_F(QuestTest, LocationsAndHuts) {
  auto guard = factory.CreateQuestGuard(Type(215));
  auto& g = As<TQuestGuard>(guard);
  // Set while there is no quest, so neither value reaches the record, and a guard read from it has
  // the default deadline of -1.
  g.SetDeadline(8);
  g.SetMessage(1, "lost");
  EXPECT_EQ(WriteRecord(g, 2), U8(0)) << "no quest, nothing more";
  auto read = ReadRecord(Type(215), U8(0), 28);
  EXPECT_EQ(As<TQuestGuard>(read).GetDeadline(), -1);
  g.SetQuest(std::make_unique<TQuestBeASpecificHero>(3));
  EXPECT_TRUE(g.IsCustomized());
  // Clearing the quest also resets the deadline and the messages, not just the quest pointer.
  g.ClearQuest();
  EXPECT_EQ(g.GetDeadline(), -1);
  EXPECT_EQ(g.GetMessage(1), "");

  // Messages 0 and 2 take a line each after the label; empty ones take none.
  g.SetQuest(std::make_unique<TQuestBeASpecificHero>(3));
  // The line break inside the message is exported as one tab, which keeps the message on a single
  // line. Import turns the tab into a bare newline, so the carriage return does not come back.
  g.SetMessage(0, "first\r\nline");
  g.SetMessage(2, "third");
  EXPECT_TRUE(g.HasText());
  const std::string text = Export(g, 2);
  EXPECT_EQ(text, "Row 147:\nfirst\tline\nthird\n");
  g.SetMessage(0, "x");
  g.SetMessage(2, "y");
  Import(g, "Row 147:\nnew\tone\nlast\nnot read\n", 2);
  EXPECT_EQ(g.GetMessage(0), "new\none");
  EXPECT_EQ(g.GetMessage(2), "last");
  // The label has to match the object's own, 147 here. A mismatch throws before any message is
  // changed, as the next check shows.
  EXPECT_THROW(Import(g, "Row 146:\nz\n", 2), TGameObject::TImportTextFailure);
  EXPECT_EQ(g.GetMessage(0), "new\none");
  g.SetMessage(0, "");
  EXPECT_TRUE(g.HasText()) << "the last message alone";
  // With message 0 empty, the text of message 2 moves up to directly below the label.
  EXPECT_EQ(Export(g, 2), "Row 147:\nlast\n");

  auto hut = factory.CreateSeersHut(Type(83));
  auto& h = As<TSeersHut>(hut);
  EXPECT_EQ(WriteRecord(h, 2), Zeros(4));
  h.SetReward(std::make_unique<TSeersHut::TRewardMana>(10));
  EXPECT_TRUE(h.IsCustomized()) << "a reward alone customises the hut";
  h.SetQuest(std::make_unique<TQuestAchieveExperienceLevel>(2));
  // Removing the reward leaves the quest in place, unlike ClearQuest further down, which takes
  // both.
  h.ClearReward();
  EXPECT_TRUE(h.GetQuest());
  h.SetReward(std::make_unique<TSeersHut::TRewardMana>(10));
  auto copy = h.Clone();
  EXPECT_TRUE(RewardsAreEquivalent(*As<TSeersHut>(copy).GetReward(), TSeersHut::TRewardMana(10)));
  // ResetQuest drops the reward yet leaves the hut with a quest. The copy was made beforehand, so
  // it must still have its reward.
  h.ResetQuest();
  EXPECT_FALSE(h.GetReward());
  EXPECT_TRUE(h.GetQuest());
  EXPECT_TRUE(As<TSeersHut>(copy).GetReward()) << "the copy keeps its own reward";
  // A hut's quest cleared (its target left the map) takes the reward, deadline and
  // messages with it, so a quest set later starts without them.
  h.SetReward(std::make_unique<TSeersHut::TRewardMana>(10));
  // Values other than the defaults, so that the checks after ClearQuest can see them go back to -1
  // and empty.
  h.SetDeadline(4);
  h.SetMessage(0, "old");
  h.ClearQuest();
  EXPECT_FALSE(h.GetReward());
  EXPECT_EQ(h.GetDeadline(), -1);
  EXPECT_EQ(h.GetMessage(0), "");
}

}  // namespace
}  // namespace objtest
