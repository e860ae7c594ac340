/*
 * Checks what the campaign writer stores and that the reader gives it back. FullCampaign fills a
 * campaign with values up to the ends of their ranges, and the round-trip test writes, reads and
 * writes it again for each edition. Layout tests compare the unpacked part 1 with bytes put
 * together by hand in a TLayoutWriter, so a mistake that writer and reader share still shows. The
 * others deal with limits: values too wide for their fields, writes that fail, and maps that have
 * to be found behind gzip members of different lengths.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "CampaignEditor/campaign/CampaignFile.h"
#include "CampaignFileTestSupport.h"
#include "CampaignTestSupport.h"

namespace {

// The map gets the limit code of its edition, so the same test body can run for every edition
// without storing a map too new for the file.
TScenarioMapPtr StoredMap(const std::string& fileName, const std::string& title, int editionIndex) {
  const int code = MapFormatLimit(editionIndex);
  return std::make_shared<TGzDeflatedScenarioMap>(fileName, MapFileBytes(DemoMapHeader(title), code, editionIndex),
                                                  editionIndex, false);
}

// Type 4 (7 slots) with maps in slots 0, 1, 3 and 5, every starting option kind and
// every bonus kind, prologues, epilogues and crossover sets reaching their last bits.
TCampaign FullCampaign(int editionIndex) {
  TCampaign campaign(4);
  campaign.SetName("Seven Bells");
  campaign.SetDescription("Ring them all.\nIn order.");
  campaign.SetOptionFlag(1);
  // 48 is the highest music number that loads, since 49 is refused. Edition 0 does not store the
  // music at all, so its 12 is expected to be lost.
  campaign.SetMusic(editionIndex == 2 ? 48 : 12);
  for (int slot : {0, 1, 3, 5})
    campaign.SetScenarioMap(slot, StoredMap("bell" + std::to_string(slot) + ".ztm", "Bell " + std::to_string(slot),
                                            editionIndex));
  // Slot 3 requires slot 1, which requires slot 0, so the campaign has a chain as well as the
  // single link from slot 5 to slot 0.
  campaign.SetPrerequisite(1, 0, true);
  campaign.SetPrerequisite(3, 1, true);
  campaign.SetPrerequisite(5, 0, true);
  // Slot 2 has no map. Its colour is stored all the same, and the round trip compares it.
  campaign.GetScenarioForWriting(2).SetRegionColour(6);

  auto choice = std::make_unique<TScenarioOptionsBonus>(0);
  choice->AddBonus(std::make_unique<TScenarioBonusSpell>(5, 15));
  // 149, and below it building 40, artifact 143, spell 80 and skill 27 at level 3, are the highest
  // values that load; one more is refused for the creature, the building, the artifact and the
  // skill.
  choice->AddBonus(std::make_unique<TScenarioBonusCreature>(AnyPlayerHero, 149, 1234));
  choice->AddBonus(std::make_unique<TScenarioBonusBuilding>(40));
  choice->AddBonus(std::make_unique<TScenarioBonusArtifact>(MainTownHero, 143));
  choice->AddBonus(std::make_unique<TScenarioBonusSpellScroll>(7, 80));
  choice->AddBonus(std::make_unique<TScenarioBonusPrimarySkill>(5, std::array<int, 4>{1, -2, 99, 0}));
  choice->AddBonus(std::make_unique<TScenarioBonusSecondarySkill>(5, 27, 3));
  choice->AddBonus(std::make_unique<TScenarioBonusResource>(-2, 999999));
  campaign.SetScenarioStartingOptions(0, std::move(choice));
  using TCross = TScenarioOptionsCrossoverScenario;
  // An entry is a slot and a player: both name slot 0, once for player 0 and once for player 3.
  // Slot 1 requires slot 0.
  campaign.SetScenarioStartingOptions(1, std::make_unique<TCross>(std::vector<TCross::TEntry>{{0, 0}, {0, 3}}));
  using THero = TScenarioOptionsStartingHero;
  campaign.SetScenarioStartingOptions(3, std::make_unique<THero>(std::vector<THero::TEntry>{{SpecialStartingHero, 0}, {155, 0}}));

  for (int slot : {0, 1, 3, 5}) {
    TCampaignScenario& s = campaign.GetScenarioForWriting(slot);
    s.SetRegionColour(slot);
    // Keeps the value within 0 to 4, as 5 is refused by the reader: slots 0, 1, 3 and 5 get 0, 1,
    // 3 and 0.
    s.SetChoiceValue(slot % 5);
    s.SetText("Scenario " + std::to_string(slot) + "\nsecond line");
    TScenarioCrossover crossover;
    // There are five flag bits. The sums are 0x15, 0x16, 0x18 and 0x1a, so they differ from slot
    // to slot and none goes past 0x1f.
    crossover.flags = std::bitset<CrossoverFlagCount>(0x15u + static_cast<unsigned>(slot));
    // 137 is the last creature of version 3 and 138 the first that it cannot hold; 144 is the last
    // of the later versions. The artifacts below do the same with 128, 129 and 143.
    crossover.creatures.set(0).set(137).set(138).set(144);
    crossover.artifacts.set(1).set(128).set(129).set(143);
    s.SetCrossover(crossover);
  }
  campaign.GetScenarioForWriting(0).SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{100, 48, "Dawn."}));
  // All values are zero and the text is empty, yet the epilogue exists. It has to come back as
  // present and not as a missing one.
  campaign.GetScenarioForWriting(3).SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{0, 0, ""}));
  campaign.GetScenarioForWriting(5).SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{56, 47, "Before"}));
  campaign.GetScenarioForWriting(5).SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{1, 2, "After"}));
  return campaign;
}

// Gives the expected part 2: the maps in slot order, with no separator and nothing for a slot
// without a map.
TByteVector StoredMapsOf(const TCampaign& campaign) {
  TByteVector maps;
  for (int slot = 0; slot < campaign.GetSlotCount(); ++slot)
    if (const TScenarioMapPtr& map = campaign.GetScenario(slot).GetMap())
      maps.insert(maps.end(), map->GetBytes().begin(), map->GetBytes().end());
  return maps;
}

class CampaignFileRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(CampaignFileRoundTrip, WriteReadWriteGivesTheSameBytesAndTheSameMaps) {
  const int edition = GetParam();
  const TCampaign original = FullCampaign(edition);
  const TByteVector first = WriteCampaignBytes(original, edition);
  auto [read, readEdition] = ReadCampaignBytes(first);
  EXPECT_EQ(readEdition, edition);
  // Equal bytes on the second write show that nothing the writer stores was lost or changed in
  // reading. They also require the writer to compress the same input the same way each time.
  EXPECT_EQ(WriteCampaignBytes(read, edition), first);

  // Part 2 is the stored maps, byte for byte, right behind the member.
  const std::size_t member = ZlibGunzip(first).second;
  EXPECT_EQ(TByteVector(first.begin() + static_cast<std::ptrdiff_t>(member), first.end()), StoredMapsOf(original));

  EXPECT_EQ(read.GetType(), 4);
  EXPECT_EQ(read.GetName(), original.GetName());
  EXPECT_EQ(read.GetDescription(), original.GetDescription());
  EXPECT_EQ(read.GetOptionFlag(), 1);
  // Version 3 has no music field, so the campaign read from it keeps the default 34.
  EXPECT_EQ(read.GetMusic(), edition == 0 ? 34 : original.GetMusic());
  for (int slot = 0; slot < read.GetSlotCount(); ++slot) {
    const TCampaignScenario& a = original.GetScenario(slot);
    const TCampaignScenario& b = read.GetScenario(slot);
    ASSERT_EQ(a.HasMap(), b.HasMap()) << slot;
    EXPECT_EQ(a.GetRegionColour(), b.GetRegionColour());
    EXPECT_EQ(a.GetPrerequisites(), b.GetPrerequisites()) << slot;
    // For a slot without a map only the colour and the prerequisites are compared. The reader puts
    // the rest back to defaults, and there is no map to look into.
    if (!a.HasMap())
      continue;
    EXPECT_EQ(b.GetMap()->GetBytes(), a.GetMap()->GetBytes());
    EXPECT_EQ(b.GetMap()->GetFileName(), a.GetMap()->GetFileName());
    EXPECT_EQ(b.GetMap()->GetTitle(), a.GetMap()->GetTitle());
    EXPECT_EQ(b.GetChoiceValue(), a.GetChoiceValue());
    EXPECT_EQ(b.GetText(), a.GetText());
    EXPECT_TRUE(StartingOptionsAreEquivalent(*a.GetStartingOptions(), *b.GetStartingOptions())) << slot;
    ASSERT_EQ(!a.GetPrologue(), !b.GetPrologue());
    ASSERT_EQ(!a.GetEpilogue(), !b.GetEpilogue());
    if (a.GetPrologue()) {
      EXPECT_EQ(*a.GetPrologue(), *b.GetPrologue());
    }
    // Sets narrower in older versions keep their first bits only.
    TScenarioCrossover expected = a.GetCrossover();
    // In edition 0 this drops creatures 138 and 144 and keeps 0 and 137. The loop below drops
    // artifacts 129 and 143 in editions 0 and 1 and keeps 1 and 128.
    for (int c = edition == 0 ? 138 : 145; c < CrossoverCreatureCount; ++c)
      expected.creatures.reset(static_cast<std::size_t>(c));
    for (int x = edition == 2 ? 144 : 129; x < CrossoverArtifactCount; ++x)
      expected.artifacts.reset(static_cast<std::size_t>(x));
    EXPECT_EQ(b.GetCrossover(), expected) << slot;
  }
}

// The parameters are edition indexes, not file versions: 0, 1 and 2 stand for versions 3, 5 and 6.
INSTANTIATE_TEST_SUITE_P(Editions, CampaignFileRoundTrip, ::testing::Values(0, 1, 2));

// Part 1 as the file's layout gives it, field by field, for a small campaign.
TEST(CampaignFileLayout, PartOneHoldsTheFieldsOfTheLayout) {
  for (const int edition : {0, 1, 2}) {
    const int version = CampaignFileVersion(edition);
    TCampaign campaign(1);
    campaign.SetName("N");
    campaign.SetDescription("D\nE");
    campaign.SetOptionFlag(1);
    campaign.SetMusic(7);
    const TScenarioMapPtr m = StoredMap("m.ztm", "M", edition);
    const TScenarioMapPtr n = StoredMap("n.ztm", "N", edition);
    // Slot 0 stays empty, so the first record is one without a map and the stored maps begin with
    // that of slot 1.
    campaign.SetScenarioMap(1, m);
    campaign.SetScenarioMap(2, n);
    campaign.GetScenarioForWriting(0).SetRegionColour(4);
    TCampaignScenario& s1 = campaign.GetScenarioForWriting(1);
    s1.SetRegionColour(2);
    s1.SetChoiceValue(3);
    s1.SetText("T");
    s1.SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{5, 6, "P"}));
    TScenarioCrossover crossover;
    crossover.flags = std::bitset<CrossoverFlagCount>(0x15u);
    // 144 does not exist in version 3, and artifact 143 below exists only in version 6. The older
    // files must leave these bits out, not fail or shift the fields behind them.
    crossover.creatures.set(0).set(137).set(144);
    crossover.artifacts.set(1).set(128).set(143);
    s1.SetCrossover(crossover);
    auto choice = std::make_unique<TScenarioOptionsBonus>(0);
    choice->AddBonus(std::make_unique<TScenarioBonusSecondarySkill>(5, 3, 2));
    choice->AddBonus(std::make_unique<TScenarioBonusResource>(-3, 500));
    choice->AddBonus(std::make_unique<TScenarioBonusCreature>(-2, 100, 300));
    campaign.SetScenarioStartingOptions(1, std::move(choice));
    campaign.SetPrerequisite(2, 1, true);
    using TCross = TScenarioOptionsCrossoverScenario;
    // The entry is slot 1 and player 3, but the file has the player first, so the expected bytes
    // end in 3, 1.
    campaign.SetScenarioStartingOptions(2, std::make_unique<TCross>(std::vector<TCross::TEntry>{{1, 3}}));

    TLayoutWriter expected;
    expected.I32(version).I8(1).Str("N").Str("D\nE").U8(1);
    if (version >= 5)
      expected.I8(7);
    // The bit counts set the widths: 138 bits take 18 bytes and 145 take 19, 129 take 17 and 144
    // take 18.
    const int creatureBits = version == 3 ? 138 : 145;
    const int artifactBits = version == 6 ? 144 : 129;
    // Slot 0: no map.
    expected.Str("").I32(0).Bits(3, {}).I8(4).I8(1).Str("").U8(0).U8(0).U8(0x0f)
        .Bits(creatureBits, {}).Bits(artifactBits, {}).U8(0);
    // Slot 1.
    expected.Str("m.ztm").I32(static_cast<int>(m->GetSize())).Bits(3, {}).I8(2).I8(3).Str("T")
        .U8(1).I8(5).I8(6).Str("P").U8(0).U8(0x15);
    if (version == 3)
      expected.Bits(creatureBits, {0, 137});
    else
      expected.Bits(creatureBits, {0, 137, 144});
    if (version == 6)
      expected.Bits(artifactBits, {1, 128, 143});
    else
      expected.Bits(artifactBits, {1, 128});
    // Kind 1, player 0 and three bonuses in the order in which they were added. Each starts with
    // its own kind: 6 for the secondary skill, 7 for the resource with its 32-bit amount, 1 for
    // the creature with three 16-bit values.
    expected.U8(1).I8(0).I8(3)
        .U8(6).I16(5).I8(3).I8(2)
        .U8(7).I8(-3).I32(500)
        .U8(1).I16(-2).I16(100).I16(300);
    // Slot 2: requires slot 1; its default crossover; a crossover-scenario option.
    expected.Str("n.ztm").I32(static_cast<int>(n->GetSize())).Bits(3, {1}).I8(0).I8(1).Str("")
        .U8(0).U8(0).U8(0x0f).Bits(creatureBits, {}).Bits(artifactBits, {})
        .U8(2).I8(1).I8(3).I8(1);

    const TByteVector file = WriteCampaignBytes(campaign, edition);
    const auto [part1, member] = ZlibGunzip(file);
    EXPECT_EQ(part1, expected.bytes) << "version " << version;
    // Only slots 1 and 2 have maps, so part 2 is m followed by n.
    TByteVector maps = m->GetBytes();
    maps.insert(maps.end(), n->GetBytes().begin(), n->GetBytes().end());
    EXPECT_EQ(TByteVector(file.begin() + static_cast<std::ptrdiff_t>(member), file.end()), maps);
  }
}

// A starting-hero option: kind 3, the count, then player and hero per entry.
TEST(CampaignFileLayout, StartingHeroOptionEndsTheLastRecord) {
  TCampaign campaign(1);
  campaign.SetScenarioMap(2, StoredMap("m.ztm", "M", 2));
  using THero = TScenarioOptionsStartingHero;
  campaign.SetScenarioStartingOptions(2, std::make_unique<THero>(std::vector<THero::TEntry>{{SpecialStartingHero, 0}, {7, 0}}));
  TLayoutWriter option;
  // The option takes 8 bytes: kind, count and twice a player of one byte with a hero of two. The
  // special hero is stored as -1.
  option.U8(3).I8(2).I8(0).I16(-1).I8(0).I16(7);
  const TByteVector part1 = ZlibGunzip(WriteCampaignBytes(campaign, 2)).first;
  // Guards the iterator arithmetic below, which would otherwise step in front of the first byte.
  ASSERT_GT(part1.size(), option.bytes.size());
  // The option is the last field of a record and slot 2 the last slot of type 1, so these bytes
  // have to be the very end of part 1.
  EXPECT_EQ(TByteVector(part1.end() - static_cast<std::ptrdiff_t>(option.bytes.size()), part1.end()), option.bytes);
}

// Slot 0 requires slot 1, slot 1 requires slot 2: the file keeps only those two links,
// not slot 0's on slot 2, which the reader gets back from them.
TEST(CampaignFileLayout, OnlyDirectPrerequisitesAreWritten) {
  TCampaign campaign(1);
  for (int slot = 0; slot < 3; ++slot)
    campaign.SetScenarioMap(slot, StoredMap("m" + std::to_string(slot) + ".ztm", "M", 2));
  campaign.SetPrerequisite(1, 2, true);
  campaign.SetPrerequisite(0, 1, true);
  // The campaign itself does know the indirect link. Without this check the test could pass merely
  // because the link was never there.
  ASSERT_TRUE(campaign.IsPrerequisite(0, 2));
  const TByteVector part1 = ZlibGunzip(WriteCampaignBytes(campaign, 2)).first;
  // The records are read singly and not through the campaign reader, which would add the indirect
  // links again and hide what is stored.
  std::stringbuf buffer(std::string(part1.begin(), part1.end()));
  TRawIStream in(&buffer);
  int version = 0;
  // The type of each variable decides how many bytes are read for it, so the char types must match
  // the one-byte fields. The music is read without a condition because edition 2 writes version 6.
  signed char type = 0, music = 0;
  unsigned char flag = 0;
  std::string name, description;
  in >> version >> type >> name >> description >> flag >> music;
  TScenarioFileRecord records[3];
  for (TScenarioFileRecord& record : records)
    record.Read(in, version, 3);
  EXPECT_EQ(records[0].prerequisites, TPrerequisites().set(1));
  EXPECT_EQ(records[1].prerequisites, TPrerequisites().set(2));
  EXPECT_TRUE(records[2].prerequisites.none());
}

TEST(CampaignFileLayout, CampaignOfTwelveEmptySlots) {
  const TByteVector file = WriteCampaignBytes(TCampaign(19), 2);
  TLayoutWriter expected;
  expected.I32(6).I8(19).Str("").Str("").U8(0).I8(34);
  // Twelve slots need twelve prerequisite bits, which take two bytes in each record and not the
  // one byte of a three-slot type.
  for (int slot = 0; slot < 12; ++slot)
    expected.Str("").I32(0).Bits(12, {}).I8(0).I8(1).Str("").U8(0).U8(0).U8(0x0f).Bits(145, {}).Bits(144, {}).U8(0);
  const auto [part1, member] = ZlibGunzip(file);
  EXPECT_EQ(part1, expected.bytes);
  // Without maps the file ends where the gzip member ends.
  EXPECT_EQ(member, file.size());
}

// The file's fields are narrow: a value at the edge of its field is saved and read back
// as it was; one beyond it fails the save rather than being stored as another value.
TEST(CampaignFileLayout, ValuesAtTheEdgesOfTheirFieldsSaveAndValuesBeyondFailTheSave) {
  using TBonuses = std::vector<std::unique_ptr<TScenarioStartingBonus>>;
  const auto campaignWith = [](TBonuses bonuses) {
    TCampaign campaign(1);
    campaign.SetScenarioMap(0, StoredMap("a.ztm", "A", 2));
    campaign.SetScenarioStartingOptions(0, std::make_unique<TScenarioOptionsBonus>(0, std::move(bonuses)));
    return campaign;
  };
  // A unique_ptr cannot be copied out of an initializer list, so the vector is filled with
  // push_back.
  const auto one = [](auto bonus) {
    TBonuses bonuses;
    bonuses.push_back(std::move(bonus));
    return bonuses;
  };
  // The amounts count up from 0, so a bonus that is lost or changes its place makes the comparison
  // fail.
  const auto many = [](std::size_t count) {
    TBonuses bonuses;
    for (std::size_t i = 0; i < count; ++i)
      bonuses.push_back(std::make_unique<TScenarioBonusResource>(6, static_cast<int>(i)));
    return bonuses;
  };
  using TCreature = TScenarioBonusCreature;
  using TPrimary = TScenarioBonusPrimarySkill;
  struct TCase {
    const char* what;
    TBonuses bonuses;
    bool fits;
  };
  std::vector<TCase> cases;
  cases.push_back({"creature count 32767", one(std::make_unique<TCreature>(AnyPlayerHero, 0, 32767)), true});
  // The count is a 16-bit field, in which 32768 would come back as -32768.
  cases.push_back({"creature count 32768", one(std::make_unique<TCreature>(AnyPlayerHero, 0, 32768)), false});
  cases.push_back({"creature count -32768", one(std::make_unique<TCreature>(AnyPlayerHero, 0, -32768)), true});
  cases.push_back({"creature count -32769", one(std::make_unique<TCreature>(AnyPlayerHero, 0, -32769)), false});
  cases.push_back({"skills 127 and -128", one(std::make_unique<TPrimary>(AnyPlayerHero, std::array<int, 4>{127, -128, 0, 1})), true});
  // Each primary skill is a signed byte, in which 128 would come back as -128.
  cases.push_back({"skill 128", one(std::make_unique<TPrimary>(AnyPlayerHero, std::array<int, 4>{0, 0, 128, 0})), false});
  cases.push_back({"skill -129", one(std::make_unique<TPrimary>(AnyPlayerHero, std::array<int, 4>{0, 0, 0, -129})), false});
  // The number of bonuses is a signed byte as well, so 127 is the most that a choice can store.
  cases.push_back({"127 bonuses", many(127), true});
  cases.push_back({"128 bonuses", many(128), false});
  // Not const, because the bonuses are moved out of the case; what and fits stay usable
  // afterwards.
  for (TCase& c : cases) {
    const TCampaign campaign = campaignWith(std::move(c.bonuses));
    if (!c.fits) {
      CSharedFile file;
      EXPECT_THROW(WriteCampaign(campaign, 2, &file), TRuntimeError) << c.what;
      continue;
    }
    const TCampaign read = ReadCampaignBytes(WriteCampaignBytes(campaign, 2)).first;
    EXPECT_TRUE(StartingOptionsAreEquivalent(*read.GetScenario(0).GetStartingOptions(),
                                             *campaign.GetScenario(0).GetStartingOptions()))
        << c.what;
  }
}

// A memory file whose write number failAt (counted from 1) fails as on a full disk.
class TOneFailingWriteFile : public CSharedFile {
public:
  // The count is raised before it is compared, so the first write is number 1. A failAt of 0 never
  // matches, and the file then only counts the writes.
  explicit TOneFailingWriteFile(int failAt) : m_failAt(failAt) {}
  // The failing write stores nothing. Later writes would go through again, so a save that ignored
  // the failure would end as if all were well.
  void Write(const void* buffer, std::size_t count) override {
    if (++m_writes == m_failAt)
      throw CFileException(CFileException::diskFull, ENOSPC, "campaign.ztc");
    CSharedFile::Write(buffer, count);
  }
  int GetWriteCount() const { return m_writes; }

private:
  int m_failAt;
  int m_writes = 0;
};

// A write that fails fails the save wherever it falls: inside part 1's member while
// it is being finished, among the stored maps, or as the very last write; a failure
// the save did not report would leave a damaged file taken for a good one.
TEST(CampaignFileLayout, AFailingWriteAnywhereFailsTheSave) {
  TCampaign campaign(1);
  campaign.SetScenarioMap(0, StoredMap("a.ztm", "A", 2));
  // A name that does not compress makes part 1's member longer than the file's
  // buffer, so that the member is written to the file while it is being finished.
  for (const std::size_t nameLength : {0u, 700u}) {
    std::string name(nameLength, ' ');
    // A fixed start value gives the same name in every run. The bytes come from bits 16 to 23,
    // because the low bits of such a generator repeat after a short period.
    std::uint32_t state = 7;
    for (char& c : name) {
      state = state * 214013u + 2531011u;
      c = static_cast<char>(state >> 16);
    }
    campaign.SetName(name);
    // A first save without a failure finds out how many writes there are. The loop then makes each
    // of them fail in turn, which relies on every save of this campaign writing in the same steps.
    TOneFailingWriteFile counting(0);
    WriteCampaign(campaign, 2, &counting);
    ASSERT_GT(counting.GetWriteCount(), 0);
    for (int failAt = 1; failAt <= counting.GetWriteCount(); ++failAt) {
      TOneFailingWriteFile file(failAt);
      // The file throws a CFileException, but the save has to end with the stream's own
      // TWriteFailure.
      EXPECT_THROW(WriteCampaign(campaign, 2, &file), TRawOStream::TWriteFailure) << nameLength << " " << failAt;
    }
  }
}

// The stored maps must be read from behind the member's trailer whatever the length
// of part 1, also when it ends on a boundary of the reader's blocks.
TEST(CampaignFileLayout, MapsAreFoundBehindPartsOfEveryLength) {
  TCampaign campaign(1);
  campaign.SetScenarioMap(0, StoredMap("a.ztm", "A", 2));
  campaign.SetScenarioMap(2, StoredMap("b.ztm", "B", 2));
  const std::size_t base = ZlibGunzip(WriteCampaignBytes(campaign, 2)).first.size();
  for (const std::size_t target : {511u, 512u, 513u, 1024u, 1536u}) {
    // Both values are unsigned, so a target below base would wrap round and ask for a gigantic
    // name.
    ASSERT_GT(target, base);
    // One character of the name is one byte of part 1, so this brings it to the target exactly: on
    // a multiple of 512, or one byte to either side of 512.
    campaign.SetName(std::string(target - base, 'x'));
    const TByteVector file = WriteCampaignBytes(campaign, 2);
    ASSERT_EQ(ZlibGunzip(file).first.size(), target);
    auto [read, edition] = ReadCampaignBytes(file);
    EXPECT_EQ(read.GetScenario(0).GetMap()->GetBytes(), campaign.GetScenario(0).GetMap()->GetBytes()) << target;
    EXPECT_EQ(read.GetScenario(2).GetMap()->GetBytes(), campaign.GetScenario(2).GetMap()->GetBytes()) << target;
  }
}

// Bytes in the member behind the last record (another tool's padding) are passed
// over: the maps still start behind the member's trailer.
TEST(CampaignFileLayout, BytesInTheMemberAfterTheRecordsArePassedOver) {
  TCampaign campaign(1);
  campaign.SetScenarioMap(0, StoredMap("a.ztm", "A", 2));
  campaign.SetScenarioMap(2, StoredMap("b.ztm", "B", 2));
  const TByteVector file = WriteCampaignBytes(campaign, 2);
  const auto [part1, member] = ZlibGunzip(file);
  // 70000 bytes are more than two of the reader's 32 KiB blocks of output, so passing over the
  // padding takes several blocks and not just the rest of the current one.
  for (const std::size_t extra : {1u, 600u, 70000u}) {
    TByteVector padded = part1;
    for (std::size_t i = 0; i < extra; ++i)
      padded.push_back(static_cast<char>(i * 7));
    // Part 1 is compressed anew because the trailer holds a checksum and the length of the
    // unpacked data, which have to cover the padding. The old maps are then taken from behind the
    // old member.
    TByteVector changed = ZlibGzip(padded);
    changed.insert(changed.end(), file.begin() + static_cast<std::ptrdiff_t>(member), file.end());
    auto [read, edition] = ReadCampaignBytes(changed);
    EXPECT_EQ(read.GetScenario(0).GetMap()->GetBytes(), campaign.GetScenario(0).GetMap()->GetBytes()) << extra;
    EXPECT_EQ(read.GetScenario(2).GetMap()->GetBytes(), campaign.GetScenario(2).GetMap()->GetBytes()) << extra;
  }
}

}  // namespace
