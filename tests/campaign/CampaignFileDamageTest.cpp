/*
 * Feeds hand-built campaign files to the reader and checks which ones it refuses, with which
 * failure, and which odd ones it still loads. A damage test takes the good file from ValidSpec,
 * changes fields of the spec and lets Build turn it into bytes: part 1 with the records, gzipped
 * unless the spec says otherwise, and behind it the stored maps. ReadCampaignBytes then has to
 * throw or to give the campaign and its edition index. PartOne itself checks nothing, so a file
 * can hold values that the writer would refuse, but its order of fields must stay the one the
 * reader expects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CampaignEditor/campaign/CampaignFile.h"
#include "CampaignFileTestSupport.h"
#include "CampaignTestSupport.h"

namespace {

// A campaign file put together field by field, so that a test can spoil any field.
struct TRecordSpec {
  std::string name;  // empty: no map
  TByteVector map;
  // A size given here goes into the record while WithMaps still appends the map's real bytes. A
  // record can thus lie about its map: with 20, the reader is told to take 20 bytes of a longer
  // map.
  std::optional<int> size;  // the map's size when not given
  int prerequisites = 0;    // the one byte of a three-slot type
  int colour = 0;
  int choice = 1;
  std::string text;
  // A single 0 byte means that there is no prologue. A present one is a 1 followed by movie, music
  // and text, as the prologue cases of the damage table write it.
  TByteVector prologue{0};
  TByteVector epilogue{0};
  int flags = 0x0f;
  // These are the widths of version 6: 145 creature bits need 19 bytes, with 7 bits left over, and
  // 144 artifact bits fill 18 bytes exactly. A test that picks an older version has to set that
  // version's widths, or the option behind the sets is read from the wrong place.
  TByteVector creatures = TByteVector(19, 0);
  TByteVector artifacts = TByteVector(18, 0);
  TByteVector option{0};
};

// Type 1 has three slots, hence the three records. PartOne writes as many records as the vector
// holds and does not compare their number with the type.
struct TFileSpec {
  std::string name = "Campaign";
  int version = 6;
  int type = 1;
  int music = 34;
  int optionFlag = 0;
  std::vector<TRecordSpec> records = std::vector<TRecordSpec>(3);
  bool plainPartOne = false;
};

TLayoutWriter PartOne(const TFileSpec& layout) {
  TLayoutWriter part1;
  // Four bytes of version and one of type come first, so the name's length starts at offset 5,
  // where HugeAndNegativeStringLengthsFail patches it.
  part1.I32(layout.version).I8(layout.type).Str(layout.name).Str("Description").U8(layout.optionFlag);
  // Version 3 has no music byte; writing one would shift all the records by a byte.
  if (layout.version >= 5)
    part1.I8(layout.music);
  for (const TRecordSpec& r : layout.records) {
    // One byte of prerequisites is enough for the three slots of type 1. A type with more than
    // eight slots has a wider mask, so this writer does not fit it.
    part1.Str(r.name).I32(r.size ? *r.size : static_cast<int>(r.map.size())).U8(r.prerequisites);
    part1.I8(r.colour).I8(r.choice).Str(r.text).Append(r.prologue).Append(r.epilogue).U8(r.flags);
    part1.Append(r.creatures).Append(r.artifacts).Append(r.option);
  }
  return part1;
}

// Appends the maps in slot order with nothing between them, so the sizes in the records alone tell
// where one map ends and the next begins. A record without a name adds nothing.
TByteVector WithMaps(const TFileSpec& layout, TByteVector file) {
  for (const TRecordSpec& r : layout.records)
    if (!r.name.empty())
      file.insert(file.end(), r.map.begin(), r.map.end());
  return file;
}

// Only part 1 is compressed as a gzip member here. The maps follow it as they are, so the reader
// has to find the exact end of the member.
TByteVector Build(const TFileSpec& layout) {
  const TByteVector part1 = PartOne(layout).bytes;
  return WithMaps(layout, layout.plainPartOne ? part1 : ZlibGzip(part1));
}

// Writes starting option kind 1: the player, the number of bonuses, then the bytes of each bonus
// as given. One bonus for player 0 gives 1, 0, 1 and the bonus itself; an empty list ends after
// the count 0.
TByteVector BonusChoice(int player, std::initializer_list<TByteVector> bonuses) {
  TLayoutWriter w;
  w.U8(1).I8(player).I8(static_cast<int>(bonuses.size()));
  for (const TByteVector& b : bonuses)
    w.Append(b);
  return w.bytes;
}

// Slots 0 and 1 hold maps, slot 0 offers a spell bonus to player 0.
TFileSpec ValidSpec() {
  TFileSpec layout;
  layout.records[0].name = "a.ztm";
  layout.records[0].map = MapFileBytes(DemoMapHeader("A"), 28, 2);
  // Bonus kind 0 is a spell: the hero, here 5, takes 16 bits and the spell, here 15, takes 8.
  layout.records[0].option = BonusChoice(0, {TLayoutWriter().U8(0).I16(5).I8(15).bytes});
  layout.records[1].name = "b.ztm";
  layout.records[1].map = MapFileBytes(DemoMapHeader("B"), 28, 2, false);
  // Bit 0 stands for slot 0, so slot 1 requires slot 0. The cycle case of the damage table
  // therefore only has to make slot 0 require slot 1.
  layout.records[1].prerequisites = 0x01;
  return layout;
}

// The damage tests change this same file, so their failures mean something only as long as it
// loads unchanged.
TEST(CampaignFileDamage, TheValidFileLoads) {
  auto [campaign, edition] = ReadCampaignBytes(Build(ValidSpec()));
  EXPECT_EQ(edition, 2);
  EXPECT_EQ(campaign.GetScenario(0).GetMap()->GetTitle(), "A");
  EXPECT_EQ(campaign.GetScenario(1).GetMap()->GetTitle(), "B");
  EXPECT_TRUE(campaign.IsPrerequisite(1, 0));
  EXPECT_FALSE(campaign.GetScenario(2).HasMap());
}

// A record with a map but starting option kind 0 keeps the option that taking its map
// gave it: an empty bonus choice for the map's first human player.
TEST(CampaignFileDamage, AMappedRecordWithoutAnOptionGetsAnEmptyBonusChoice) {
  TFileSpec layout = ValidSpec();
  TMapHeader header = DemoMapHeader("B");
  // Player 0's entry moves to index 2 and a default one takes its place. The expected player is
  // then 2, which tells a search for the first human player from a fixed 0.
  header.players[2] = header.players[0];
  header.players[0] = TMapHeaderPlayer();
  layout.records[1].map = MapFileBytes(header, 28, 2, false);
  ASSERT_EQ(layout.records[1].option, TByteVector{0});
  auto [campaign, edition] = ReadCampaignBytes(Build(layout));
  const auto* choice = dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(1).GetStartingOptions());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetPlayer(), 2);
  EXPECT_TRUE(choice->GetBonuses().empty());
}

TEST(CampaignFileDamage, AnotherVersionGivesTheVersionFailure) {
  // Versions 3, 5 and 6 load in other tests. 4 lies in the gap between them, 7 is one above the
  // current version, and 0 and -1 are below them all.
  for (const int version : {4, 0, 7, -1}) {
    TFileSpec layout = ValidSpec();
    layout.version = version;
    try {
      ReadCampaignBytes(Build(layout));
      // Reached only if the load succeeds. An exception of another type is not caught here and
      // fails the test too.
      ADD_FAILURE() << version;
    } catch (const TCampaignDocInvalidFileVersion& failure) {
      EXPECT_EQ(failure.GetFoundVersion(), version);
      EXPECT_EQ(failure.GetCurrentVersion(), 6);
    }
  }
}

TEST(CampaignFileDamage, EveryTruncationFailsWithTheLoadFailure) {
  const TByteVector file = WriteCampaignBytes(ReadCampaignBytes(Build(ValidSpec())).first, 2);
  // The empty file is among the cuts, but the full length is not, since the whole file loads. The
  // cuts fall into the gzip member, its trailer and both maps, so a missing end has to be noticed
  // in each of them.
  for (std::size_t length = 0; length < file.size(); ++length) {
    const TByteVector cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_THROW(ReadCampaignBytes(cut), TCampaignDocLoadFailure) << length;
  }
}

struct TDamage {
  const char* what;
  std::function<void(TFileSpec&)> spoil;
};

// Writes all 16-bit fields before the 8-bit ones, which is the order of the hero bonuses: Bonus(6,
// {5}, {28, 1}) is hero 5, skill 28, level 1. A resource has an 8-bit field followed by a 32-bit
// one, so its entries are written out by hand.
TByteVector Bonus(int kind, std::initializer_list<int> int16s, std::initializer_list<int> int8s) {
  TLayoutWriter w;
  w.U8(kind);
  for (int v : int16s)
    w.I16(v);
  for (int v : int8s)
    w.I8(v);
  return w.bytes;
}

TEST(CampaignFileDamage, OutOfRangeValuesFailWithTheLoadFailure) {
  // Makes a spoiler that gives slot 0 a choice with this one bonus. The inner lambda holds its own
  // copy of the bytes, because the parameter is gone by the time the spoiler runs.
  const auto bonus = [](TByteVector b) {
    return [b](TFileSpec& s) { s.records[0].option = BonusChoice(0, {b}); };
  };
  // Many cases lie just outside a range: slot 3 is refused because three slots end at 2, and skill
  // level 4 because 3 is the highest that loads. Cases for types, colours and choices do not
  // depend on a map, whereas an option is spoilt in slot 0 or 1, which have one.
  const TDamage damages[] = {
    {"type 0", [](TFileSpec& s) { s.type = 0; }},
    {"type 21", [](TFileSpec& s) { s.type = 21; }},
    {"type -3", [](TFileSpec& s) { s.type = -3; }},
    {"campaign music 49", [](TFileSpec& s) { s.music = 49; }},
    {"campaign music -1", [](TFileSpec& s) { s.music = -1; }},
    {"colour 8", [](TFileSpec& s) { s.records[2].colour = 8; }},
    {"colour -1", [](TFileSpec& s) { s.records[0].colour = -1; }},
    {"choice 5", [](TFileSpec& s) { s.records[0].choice = 5; }},
    {"choice -1", [](TFileSpec& s) { s.records[1].choice = -1; }},
    {"prologue movie 101", [](TFileSpec& s) { s.records[0].prologue = TLayoutWriter().U8(1).I8(101).I8(0).Str("").bytes; }},
    {"epilogue music 49", [](TFileSpec& s) { s.records[0].epilogue = TLayoutWriter().U8(1).I8(0).I8(49).Str("").bytes; }},
    {"prologue movie -1", [](TFileSpec& s) { s.records[1].prologue = TLayoutWriter().U8(1).I8(-1).I8(0).Str("").bytes; }},
    {"bonus player 8", [](TFileSpec& s) { s.records[0].option = BonusChoice(8, {}); }},
    {"bonus player -1", [](TFileSpec& s) { s.records[0].option = BonusChoice(-1, {}); }},
    {"bonus count -1", [](TFileSpec& s) { s.records[0].option = TLayoutWriter().U8(1).I8(0).I8(-1).bytes; }},
    {"crossover count 0", [](TFileSpec& s) { s.records[1].option = TLayoutWriter().U8(2).I8(0).bytes; }},
    {"crossover count -2", [](TFileSpec& s) { s.records[1].option = TLayoutWriter().U8(2).I8(-2).bytes; }},
    {"crossover slot 3", [](TFileSpec& s) { s.records[1].option = TLayoutWriter().U8(2).I8(1).I8(0).I8(3).bytes; }},
    {"crossover slot -1", [](TFileSpec& s) { s.records[1].option = TLayoutWriter().U8(2).I8(1).I8(0).I8(-1).bytes; }},
    {"crossover player 8", [](TFileSpec& s) { s.records[1].option = TLayoutWriter().U8(2).I8(1).I8(8).I8(0).bytes; }},
    {"starting hero 156", [](TFileSpec& s) { s.records[1].option = TLayoutWriter().U8(3).I8(1).I8(0).I16(156).bytes; }},
    {"starting hero -4", [](TFileSpec& s) { s.records[1].option = TLayoutWriter().U8(3).I8(1).I8(0).I16(-4).bytes; }},
    {"starting hero player 9", [](TFileSpec& s) { s.records[1].option = TLayoutWriter().U8(3).I8(1).I8(9).I16(1).bytes; }},
    {"starting hero count 0", [](TFileSpec& s) { s.records[1].option = TLayoutWriter().U8(3).I8(0).bytes; }},
    {"bonus hero 156", bonus(Bonus(0, {156}, {15}))},
    {"bonus hero -1", bonus(Bonus(3, {-1, 5}, {}))},
    {"spell 81", bonus(Bonus(0, {5}, {81}))},
    {"spell -1", bonus(Bonus(0, {5}, {-1}))},
    {"creature 150", bonus(TLayoutWriter().U8(1).I16(5).I16(150).I16(1).bytes)},
    {"creature -1", bonus(TLayoutWriter().U8(1).I16(5).I16(-1).I16(1).bytes)},
    {"building 41", bonus(Bonus(2, {}, {41}))},
    {"building -1", bonus(Bonus(2, {}, {-1}))},
    {"artifact 144", bonus(Bonus(3, {5, 144}, {}))},
    {"scroll spell 100", bonus(Bonus(4, {5}, {100}))},
    {"skill 28", bonus(Bonus(6, {5}, {28, 1}))},
    {"skill -1", bonus(Bonus(6, {5}, {-1, 1}))},
    {"skill level 0", bonus(Bonus(6, {5}, {3, 0}))},
    {"skill level 4", bonus(Bonus(6, {5}, {3, 4}))},
    {"resource 7", bonus(TLayoutWriter().U8(7).I8(7).I32(1).bytes)},
    {"resource -1", bonus(TLayoutWriter().U8(7).I8(-1).I32(1).bytes)},
    {"map size -1", [](TFileSpec& s) { s.records[0].size = -1; }},
    {"map size beyond the file", [](TFileSpec& s) { s.records[1].size = 0x7fffffff; }},
    {"map size too small", [](TFileSpec& s) { s.records[0].size = 20; }},
    {"map name with /", [](TFileSpec& s) { s.records[0].name = "maps/a.ztm"; }},
    {"map name with \\", [](TFileSpec& s) { s.records[0].name = "..\\a.ztm"; }},
    {"map name with a drive", [](TFileSpec& s) { s.records[0].name = "C:a.ztm"; }},
    {"map name ..", [](TFileSpec& s) { s.records[1].name = ".."; }},
    {"map name with a control byte", [](TFileSpec& s) { s.records[1].name = std::string("a\0b", 3); }},
    {"map that is not a map", [](TFileSpec& s) { s.records[1].map = TByteVector(64, 'x'); }},
    {"prerequisites in a cycle", [](TFileSpec& s) { s.records[0].prerequisites = 0x02; }},
  };
  for (const TDamage& damage : damages) {
    // Each case starts from a fresh spec, so no damage carries over and a failure comes from the
    // one change named in the message.
    TFileSpec layout = ValidSpec();
    damage.spoil(layout);
    EXPECT_THROW(ReadCampaignBytes(Build(layout)), TCampaignDocLoadFailure) << damage.what;
  }
}

// The first value of every range is a value like the others (the first building, the
// first skill at its basic level, wood and the lowest resource group -3, the first
// spell, creature and artifact).
TEST(CampaignFileDamage, TheLowestValueOfEveryBonusFieldLoads) {
  TFileSpec layout = ValidSpec();
  layout.records[0].option = BonusChoice(0, {Bonus(2, {}, {0}), Bonus(6, {5}, {0, 1}), TLayoutWriter().U8(7).I8(0).I32(0).bytes,
                                             Bonus(0, {0}, {0}), TLayoutWriter().U8(1).I16(5).I16(0).I16(1).bytes,
                                             Bonus(3, {5, 0}, {}), TLayoutWriter().U8(7).I8(-3).I32(0).bytes});
  // The choice value has its lowest value here too: 0 loads, while -1 is refused in the damage
  // table.
  layout.records[0].choice = 0;
  const TCampaign campaign = ReadCampaignBytes(Build(layout)).first;
  const auto* choice = dynamic_cast<const TScenarioOptionsBonus*>(campaign.GetScenario(0).GetStartingOptions());
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(choice->GetBonuses().size(), 7u);
  EXPECT_TRUE(BonusesAreEquivalent(*choice->GetBonuses()[0], TScenarioBonusBuilding(0)));
  EXPECT_TRUE(BonusesAreEquivalent(*choice->GetBonuses()[1], TScenarioBonusSecondarySkill(5, 0, 1)));
  EXPECT_TRUE(BonusesAreEquivalent(*choice->GetBonuses()[2], TScenarioBonusResource(0, 0)));
  // The resource values have a gap: -3 loads although -1 is refused, so a plain check for values
  // below 0 would be wrong.
  EXPECT_TRUE(BonusesAreEquivalent(*choice->GetBonuses()[6], TScenarioBonusResource(-3, 0)));
  EXPECT_EQ(campaign.GetScenario(0).GetChoiceValue(), 0);
}

TEST(CampaignFileDamage, HugeAndNegativeStringLengthsFail) {
  TFileSpec layout = ValidSpec();
  TByteVector file = Build(layout);
  // A TFileSpec cannot express a wrong string length, so the length is patched in the unpacked
  // bytes, which are then compressed again.
  TByteVector part1 = ZlibGunzip(file).first;
  // The campaign name's length is bytes 5 to 8 of part 1.
  for (const std::int32_t length : {-1, 0x7fffffff, 0x40000000}) {
    TByteVector spoilt = part1;
    // Stores the length with its low byte first: 0x40000000 becomes 00 00 00 40. The cast to
    // unsigned turns -1 into 0xffffffff, which gives four ff bytes.
    for (int i = 0; i < 4; ++i)
      spoilt[static_cast<std::size_t>(5 + i)] = static_cast<char>(static_cast<std::uint32_t>(length) >> (8 * i));
    EXPECT_THROW(ReadCampaignBytes(ZlibGzip(spoilt)), TCampaignDocLoadFailure) << length;
  }
}

TEST(CampaignFileDamage, ARefusedMapIsReportedBeforeTheLoadFailure) {
  // Static because the reporter below captures nothing, and such a lambda can use a local variable
  // only if it has static storage.
  static std::vector<std::string> reported;
  reported.clear();
  SetScenarioMapFailureReporter([](const std::string& name, const TCampaignScenarioMap::TCreateFailure& failure) {
    reported.push_back(name);
    // The pointer form of dynamic_cast gives null for another kind of failure, so a wrong kind
    // shows up as a failed expectation and not as a std::bad_cast thrown out of the reporter.
    EXPECT_NE(dynamic_cast<const TCampaignScenarioMap::TMapFileIsInvalid*>(&failure), nullptr);
  });
  // A map cut inside its header, and a name whose map has no bytes at all.
  for (const std::size_t size : {30u, 0u}) {
    reported.clear();
    TFileSpec layout = ValidSpec();
    // PartOne takes the size from the map when none is given, so the record truthfully says 30 or
    // 0. The map itself is refused, not a size that disagrees with the file.
    layout.records[1].map.resize(size);
    EXPECT_THROW(ReadCampaignBytes(Build(layout)), TCampaignDocLoadFailure) << size;
    // Exactly one report is expected: slot 0's intact map must not be reported, nor slot 1's
    // twice.
    EXPECT_EQ(reported, std::vector<std::string>{"b.ztm"}) << size;
  }
  // The reporter outlives this test unless it is taken out again, and later tests that load bad
  // maps would then add to this list.
  SetScenarioMapFailureReporter(nullptr);
}

// A campaign's maps were accepted once already: inside the file, a map of any format
// code up to the edition's limit loads, not only the three exact ones.
TEST(CampaignFileDamage, AStoredMapOfAnInBetweenFormatCodeLoads) {
  TFileSpec layout = ValidSpec();
  layout.version = 5;
  layout.records[0].map = MapFileBytes(DemoMapHeader("A"), 20, 1);
  layout.records[1].map = MapFileBytes(DemoMapHeader("B"), 21, 1);
  // Version 5 has 129 artifact bits, which fit in 17 bytes. With the default 18, the reader would
  // take the extra byte for the option kind.
  for (TRecordSpec& r : layout.records)
    r.artifacts = TByteVector(17, 0);
  auto [campaign, edition] = ReadCampaignBytes(Build(layout));
  EXPECT_EQ(edition, 1);
  EXPECT_EQ(campaign.GetScenario(0).GetMap()->GetFormatVersion(), 20);
  EXPECT_EQ(campaign.GetScenario(0).GetMap()->GetBytes(), layout.records[0].map);
}

// A starting-hero entry that names no hero of the map's list holds -1 in the file.
TEST(CampaignFileDamage, AStartingHeroEntryOfMinusOneLoadsAsTheSpecialHero) {
  TFileSpec layout = ValidSpec();
  // The file holds the player before the hero, while TEntry holds the hero first: player 0 with -1
  // and player 1 with 4 become {SpecialStartingHero, 0} and {4, 1}.
  layout.records[1].option = TLayoutWriter().U8(3).I8(2).I8(0).I16(-1).I8(1).I16(4).bytes;
  const TCampaign campaign = ReadCampaignBytes(Build(layout)).first;
  const auto* heroes = dynamic_cast<const TScenarioOptionsStartingHero*>(campaign.GetScenario(1).GetStartingOptions());
  ASSERT_NE(heroes, nullptr);
  EXPECT_EQ(heroes->GetEntries(), (std::vector<TScenarioOptionsStartingHero::TEntry>{{SpecialStartingHero, 0}, {4, 1}}));
}

TEST(CampaignFileDamage, HarmlessOddValuesAreNeutralised) {
  TFileSpec layout = ValidSpec();
  layout.records[0].flags = 0xff;                                  // bits 5-7 have no meaning
  layout.records[0].creatures = TByteVector(19, static_cast<char>(0xff));  // bits past 145 are padding
  layout.records[0].prerequisites = 0x04 | 0x01 | 0x80;            // a slot without a map, itself, padding
  // The bytes behind the kind are laid out as for kind 3: one entry, player 2, hero 4. Any kind
  // above 3 that reads this way needs the same layout.
  layout.records[1].option = TLayoutWriter().U8(7).I8(1).I8(2).I16(4).bytes;  // kind 7 reads as starting hero
  layout.records[0].option = BonusChoice(0, {TLayoutWriter().U8(9).I8(3).I32(77).bytes});  // kind 9 reads as resource
  layout.records[2].choice = 4;
  layout.records[2].text = "ignored without a map";
  layout.optionFlag = 0x80;  // a flag: any value but 0 is set
  auto [campaign, edition] = ReadCampaignBytes(Build(layout));
  EXPECT_EQ(campaign.GetOptionFlag(), 1);
  const TCampaignScenario& s0 = campaign.GetScenario(0);
  // Of the eight bits in 0xff only the lowest five are kept, which leaves 0x1f.
  EXPECT_EQ(s0.GetCrossover().flags.to_ulong(), 0x1fu);
  EXPECT_TRUE(s0.GetCrossover().creatures.all());
  EXPECT_TRUE(s0.GetPrerequisites().none());
  const auto* choice = dynamic_cast<const TScenarioOptionsBonus*>(s0.GetStartingOptions());
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(choice->GetBonuses().size(), 1u);
  EXPECT_TRUE(BonusesAreEquivalent(*choice->GetBonuses()[0], TScenarioBonusResource(3, 77)));
  const auto* heroes = dynamic_cast<const TScenarioOptionsStartingHero*>(campaign.GetScenario(1).GetStartingOptions());
  ASSERT_NE(heroes, nullptr);
  EXPECT_EQ(heroes->GetEntries(), (std::vector<TScenarioOptionsStartingHero::TEntry>{{4, 2}}));
  // Slot 2 has no map, so the 4 and the text from its record give way to the defaults, 1 and an
  // empty text.
  EXPECT_EQ(campaign.GetScenario(2).GetChoiceValue(), 1);
  EXPECT_EQ(campaign.GetScenario(2).GetText(), "");
}

// Bits past the sets of each version are padding: set in a file, they reach no creature
// or artifact of the campaign.
TEST(CampaignFileDamage, PaddingBitsOfEveryVersionAreIgnored) {
  // Version 3 stores 138 creature bits in 18 bytes, which leaves 144 - 138 = 6 bits of padding,
  // and 129 artifact bits in 17 bytes, which leaves 7. The artifacts of version 6 fill their 18
  // bytes and have no padding.
  const struct {
    int version, creatureBytes, artifactBytes;
    std::size_t creatures, artifacts;
  } versions[] = {{3, 18, 17, 138, 129}, {5, 19, 17, 145, 129}, {6, 19, 18, 145, 144}};
  for (const auto& v : versions) {
    TFileSpec layout = ValidSpec();
    layout.version = v.version;
    const int edition = CampaignEditionOfVersion(v.version);
    for (TRecordSpec& r : layout.records) {
      r.creatures = TByteVector(static_cast<std::size_t>(v.creatureBytes), static_cast<char>(0xff));
      r.artifacts = TByteVector(static_cast<std::size_t>(v.artifactBytes), static_cast<char>(0xff));
      // The maps of ValidSpec have format code 28 of edition 2, so each version gets new ones with
      // the limit code of its own edition.
      if (!r.name.empty())
        r.map = MapFileBytes(DemoMapHeader(r.name), MapFormatLimit(edition), edition);
    }
    const TCampaign campaign = ReadCampaignBytes(Build(layout)).first;
    for (const int slot : {0, 1}) {
      EXPECT_EQ(campaign.GetScenario(slot).GetCrossover().creatures.count(), v.creatures) << v.version;
      EXPECT_EQ(campaign.GetScenario(slot).GetCrossover().artifacts.count(), v.artifacts) << v.version;
    }
  }
}

// The stored maps begin behind the member's trailer. Here part 1 fills the reader's
// blocks of output (32 KiB) exactly and the member's last blocks come in a later block
// of input (16 KiB): a reader that stops when it has the records has not seen the
// member end.
TEST(CampaignFileDamage, MapsAreReadFromBehindTheTrailerWhereverTheMemberEnds) {
  TFileSpec layout = ValidSpec();
  // The name's length field has a fixed width, so each character of the name adds one byte to part
  // 1. The rest comes to 210 bytes here, and a length of 511 therefore takes a name of 301
  // characters.
  const std::size_t withoutName = PartOne(layout).bytes.size() - layout.name.size();
  for (const std::size_t length : {511u, 512u, 513u, 1024u, 32767u, 32768u, 32769u}) {
    layout.name = std::string(length - withoutName, 'n');
    const TByteVector part1 = PartOne(layout).bytes;
    ASSERT_EQ(part1.size(), length);
    // An empty stored block of deflate takes 5 bytes and yields no output. 4000 of them are 20000
    // bytes, more than one 16 KiB block of input.
    for (const int emptyBlocks : {0, 1, 100, 250, 4000}) {
      auto [campaign, edition] = ReadCampaignBytes(WithMaps(layout, StoredBlocksGzip(part1, emptyBlocks)));
      EXPECT_EQ(campaign.GetScenario(0).GetMap()->GetBytes(), layout.records[0].map) << length << " " << emptyBlocks;
      EXPECT_EQ(campaign.GetScenario(1).GetMap()->GetBytes(), layout.records[1].map) << length << " " << emptyBlocks;
    }
  }
}

TEST(CampaignFileDamage, APlainPartOneIsReadAsWell) {
  TFileSpec layout = ValidSpec();
  // Without a gzip member there is no trailer to look for: the maps begin right behind the last
  // record.
  layout.plainPartOne = true;
  auto [campaign, edition] = ReadCampaignBytes(Build(layout));
  EXPECT_EQ(campaign.GetScenario(1).GetMap()->GetBytes(), layout.records[1].map);
}

TEST(CampaignFileDamage, DirectLinksInTheFileComeBackClosed) {
  TFileSpec layout = ValidSpec();
  // Slot 2 needs a map, because a prerequisite on a slot without one is dropped by the reader.
  layout.records[2].name = "c.ztm";
  layout.records[2].map = MapFileBytes(DemoMapHeader("C"), 21, 1);
  layout.records[0].prerequisites = 0x02;  // 0 requires 1
  // This also replaces ValidSpec's link from slot 1 to slot 0, which would make a cycle with the
  // line above.
  layout.records[1].prerequisites = 0x04;  // 1 requires 2
  auto [campaign, edition] = ReadCampaignBytes(Build(layout));
  EXPECT_TRUE(campaign.IsPrerequisite(0, 2));
  EXPECT_TRUE(campaign.IsDirectPrerequisite(0, 1));
  EXPECT_FALSE(campaign.IsDirectPrerequisite(0, 2));
}

TEST(CampaignFileNames, OnlyPlainNamesAreStoredMapNames) {
  // Dots are refused only when they are the whole name, so two dots at the start of a longer name
  // or inside it are fine.
  for (const char* good : {"a.ztm", "My Map.ztm", "..a.ztm", "a..b"})
    EXPECT_TRUE(IsPlainMapFileName(good)) << good;
  for (const char* bad : {"", ".", "..", "a/b.ztm", "a\\b.ztm", "/a.ztm", "C:a.ztm", "D:\\a.ztm", "a\tb", "a\x1f.ztm", "../a"})
    EXPECT_FALSE(IsPlainMapFileName(bad)) << bad;
  // Only the slash separates here; backslash and colon count as ordinary characters of a file
  // name. The result can thus be a name that IsPlainMapFileName refuses, so cutting the path does
  // not replace that check.
  EXPECT_EQ(MapFileNameOfPath("/home/maps/C:\\maps\\a.ztm"), "C:\\maps\\a.ztm");
  EXPECT_EQ(MapFileNameOfPath("/home/maps/b.ztm"), "b.ztm");
  EXPECT_EQ(MapFileNameOfPath("c.ztm"), "c.ztm");

  // Nor does the writer store a name that the reader would refuse.
  TCampaign campaign(1);
  // The campaign takes the map with its slash without complaint; the refusal comes only when it is
  // saved.
  campaign.SetScenarioMap(0, TestMap("maps/a.ztm")->Human(0).shared_from_this());
  CSharedFile file;
  EXPECT_THROW(WriteCampaign(campaign, 2, &file), TRuntimeError);
}

}  // namespace
