// The record forms of the older format codes, the checks of ids read from a file, and
// the formats that cannot hold an object's data.
#include "ObjectTestSupport.h"
#include "model/FormatLoss.h"

namespace objtest {
namespace {

// Adds no state of its own; it only gives these tests a suite name.
class OldRecordTest : public ObjectsTest {};

// One row of a table: an object type as class and subclass, the format code, the raw record and
// the check of the object read from it. The record goes to the reader as it stands, so a row shows
// the byte layout of its code.
struct TOldCase {
  const char* name;
  int objectClass;
  int objectSubclass;
  // Selects the record form the reader expects. This is a format code, not the index from 0 to 2
  // that WriteRecord takes; a later test pairs index 0 with code 14, 1 with 21 and 2 with 28.
  int code;
  // Held as std::string because records contain zero bytes, so the length must not depend on a
  // terminator.
  std::string bytes;
  // Null in the table of refused records, where no object comes back to be checked.
  std::function<void(const TGameObject&)> check;
};

// Views the object as the class a row expects. The cast is to a reference, so an object of another
// class throws std::bad_cast and fails the test, where a pointer cast would hand a null to the
// check.
template <class T>
const T& Is(const TGameObject& o) {
  return dynamic_cast<const T&>(o);
}

// Several rows stand on both sides of a change of form: a monster record has no identifier at code
// 14 and starts with one at code 15, and a treasure message is cut at code 14 but whole at code
// 21.
TEST_F(OldRecordTest, OlderCodesReadTheirOwnForms) {
  // Longer than the 300 characters kept at codes 5 and 14, so the cut shows, while code 21 gives
  // all 400 back.
  const std::string longMessage(400, 'm');
  // An unusable id is not an error for a shrine: spell 4 of the wrong level and spell 100 outside
  // the table both come back as -1, unlike the ids of the next test. Rows without bytes check that
  // the code stores nothing for the class and the object gets its default.
  const TOldCase cases[] = {
      {"treasure below code 5 reads nothing", 5, 1, 4, "",
       [](const TGameObject& o) { EXPECT_FALSE(Is<TGameArtifact>(o).IsCustomized()); }},
      {"treasure message cut at code 14", 5, 1, 14, U8(1) + Str(longMessage) + U8(0) + Zeros(4),
       [](const TGameObject& o) { EXPECT_EQ(Is<TGameArtifact>(o).GetMessage().size(), 300u); }},
      {"treasure message whole at code 21", 5, 1, 21, U8(1) + Str(longMessage) + U8(0) + Zeros(4),
       [](const TGameObject& o) { EXPECT_EQ(Is<TGameArtifact>(o).GetMessage().size(), 400u); }},
      {"box at code 5: one artifact", 6, 0, 5, U8(7) + Zeros(3),
       [](const TGameObject& o) {
         // The single byte 7 becomes a list of one. In the next row 255 in the same place gives
         // empty contents.
         EXPECT_EQ(Is<TBlackBox>(o).GetContents().GetArtifacts(), std::vector<int>{7});
         EXPECT_TRUE(Is<TBlackBox>(o).GetMessage().empty());
       }},
      {"box at code 5: no artifact", 6, 0, 5, U8(255) + Zeros(3),
       [](const TGameObject& o) { EXPECT_TRUE(Is<TBlackBox>(o).GetContents().IsEmpty()); }},
      {"event at code 5", 26, 0, 5, Str("Old") + std::string(4 * 7, '\0') + U8(255) + Bytes({3, 1, 1}) + Zeros(16),
       [](const TGameObject& o) {
         // The message is followed by 28 zero bytes, then the artifact byte, where 255 means none,
         // and then the player mask, where 3 sets bits 0 and 1.
         auto& e = Is<TEvent>(o);
         EXPECT_EQ(e.GetMessage(), "Old");
         EXPECT_TRUE(e.GetContents().GetArtifacts().empty());
         EXPECT_EQ(e.GetPlayers().to_ulong(), 3u);
       }},
      {"event at code 5 with an artifact", 26, 0, 5, Str("") + std::string(4 * 7, '\0') + U8(9) + Bytes({1, 0, 0}) + Zeros(16),
       [](const TGameObject& o) { EXPECT_EQ(Is<TEvent>(o).GetContents().GetArtifacts(), std::vector<int>{9}); }},
      {"event at code 6", 26, 0, 6, U8(0) + std::string(4 * 2 + 2 + 28 + 4, '\0') + Zeros(4) + Zeros(8) +
                                        Bytes({0xff, 0, 1}) + Zeros(4),
       [](const TGameObject& o) { EXPECT_FALSE(Is<TEvent>(o).IsCustomized()); }},
      {"event message cut at code 5", 26, 0, 5,
       Str(longMessage) + std::string(4 * 7, '\0') + U8(255) + Bytes({255, 0, 1}) + Zeros(16),
       [](const TGameObject& o) { EXPECT_EQ(Is<TEvent>(o).GetMessage(), std::string(300, 'm')); }},
      {"monster without identifier at code 14", 54, 12, 14, I16(5000) + U8(2) + U8(0) + U8(0) + U8(0) + Zeros(2),
       [](const TGameObject& o) {
         // A count above the limit is lowered and the record is still accepted: the stored 5000 is
         // read as 4000.
         EXPECT_EQ(Is<TMonster>(o).GetCount(), 4000);
         // This record begins with the count, so the reader has to number the monster itself. The
         // code 15 record below begins with four bytes holding 42, and that number is kept.
         EXPECT_EQ(Is<TMonster>(o).GetIdentifier(), 1000u) << "a fresh identifier";
       }},
      {"monster with identifier at code 15", 54, 12, 15, I32(42) + I16(1) + U8(2) + U8(0) + U8(0) + U8(0) + Zeros(2),
       [](const TGameObject& o) { EXPECT_EQ(Is<TMonster>(o).GetIdentifier(), 42u); }},
      {"monster resources limited", 54, 12, 28,
       I32(1) + I16(1) + U8(2) + U8(1) + Str("") + I32(-5) + I32(150000) + Zeros(20) + I16(-1) + Zeros(4),
       [](const TGameObject& o) {
         // Resources are brought into the range 0 to 99999 on reading, so -5 becomes 0 and 150000
         // becomes 99999.
         EXPECT_EQ(Is<TMonster>(o).GetResource(0), 0);
         EXPECT_EQ(Is<TMonster>(o).GetResource(1), 99999);
       }},
      {"monster message cut at code 14", 54, 12, 14,
       I16(1) + U8(2) + U8(1) + Str(longMessage) + Zeros(28) + U8(255) + U8(0) + U8(0) + Zeros(2),
       [](const TGameObject& o) { EXPECT_EQ(Is<TMonster>(o).GetMessage(), std::string(300, 'm')); }},
      {"monster message whole at code 21", 54, 12, 21,
       I32(5) + I16(1) + U8(2) + U8(1) + Str(longMessage) + Zeros(28) + I16(-1) + U8(0) + U8(0) + Zeros(2),
       [](const TGameObject& o) { EXPECT_EQ(Is<TMonster>(o).GetMessage(), std::string(400, 'm')); }},
      {"alignment byte at code 15", 216, 0, 15, U8(0) + Zeros(3) + I32(0) + U8(0x03) + Bytes({0, 6}),
       [](const TGameObject& o) {
         // 0x103 is bits 0, 1 and 8. The stored byte 0x03 supplies the first two; bit 8 has no
         // place in a byte, so the reader adds it.
         EXPECT_EQ(Is<TRandomGenerator>(o).GetAllowedAlignments(), TAlignmentSet(0x103));
       }},
      {"town at code 6: garrison and buildings always stored", 98, 0, 6,
       U8(0) + U8(0) + ByteArmy(1, 1) + U8(0) + Zeros(6) + Zeros(6) + Zeros(9) + I32(0) + Zeros(3),
       [](const TGameObject& o) {
         // Neither part is optional at code 6, so reading marks both as custom, even with building
         // bytes that are all zero.
         EXPECT_EQ(Is<TTown>(o).GetFlags(), unsigned(TownCustomGarrison | TownCustomBuildings));
       }},
      {"town name cut to 14", 98, 0, 28,
       I32(1) + U8(0) + U8(1) + Str(std::string(20, 'n')) + U8(0) + U8(0) + U8(0) + U8(1) + Zeros(18) + I32(0) +
           U8(255) + Zeros(3),
       [](const TGameObject& o) { EXPECT_EQ(Is<TTown>(o).GetName(), std::string(14, 'n')); }},
      {"hero of code 23 with experience flag 0", 70, 0, 23,
       I32(1) + U8(0) + U8(255) + U8(0) + U8(0) + I32(777) + Zeros(5) + U8(255) + U8(0) + U8(255) + U8(0) + U8(0) +
           Zeros(16),
       [](const TGameObject& o) { EXPECT_FALSE(Is<TRandomHero>(o).IsCustom(CustomExperience)); }},
      {"hero of code 21 with a negative experience", 70, 0, 21,
       I32(1) + U8(0) + U8(255) + U8(0) + I32(-5) + Zeros(5) + U8(255) + U8(0) + U8(255) + U8(0xfe) + Zeros(16),
       [](const TGameObject& o) {
         // Code 21 has no flag byte before the experience, so the number itself decides. The code
         // 23 row above has one, and its 0 wins over the 777 that follows.
         EXPECT_TRUE(Is<TRandomHero>(o).IsCustom(CustomExperience)) << "any value but 0 is a custom experience";
         // The negative number is kept as stored, not raised to 0 as a monster's resources are.
         EXPECT_EQ(Is<TRandomHero>(o).GetExperience(), -5);
       }},
      {"hero portrait 128 of code 14", 34, 0, 14,
       U8(0) + U8(7) + U8(0) + I32(0) + U8(1) + U8(128) + Zeros(4) + U8(255) + Zeros(16),
       [](const TGameObject& o) { EXPECT_EQ(Is<TNonRandomHero>(o).GetPortrait(), 146); }},
      {"garrison of class 33 at code 3", 33, 0, 3, "",
       [](const TGameObject& o) { EXPECT_EQ(Is<TGarrison>(o).GetOwner(), -1); }},
      {"garrison at code 19: removable units", 219, 0, 19, U8(2) + Zeros(3) + ByteArmy(1, 1) + Zeros(8),
       [](const TGameObject& o) { EXPECT_TRUE(Is<TGarrison>(o).GetRemovableUnits()); }},
      {"abandoned mine at code 11", 220, 7, 11, Zeros(4),
       [](const TGameObject& o) {
         // The four bytes are zero, yet the mine gets the default set of resources and not an
         // empty one.
         EXPECT_EQ(Is<TAbandonedMine>(o).GetResources(), TAbandonedMine::DefaultResources());
       }},
      {"shrine of a spell of another level", 89, 0, 28, U8(4) + Zeros(3),
       [](const TGameObject& o) { EXPECT_EQ(Is<TShrine>(o).GetSpell(), -1); }},
      {"shrine byte outside the spell table", 89, 0, 28, U8(100) + Zeros(3),
       [](const TGameObject& o) { EXPECT_EQ(Is<TShrine>(o).GetSpell(), -1); }},
      {"shrine before code 11", 88, 0, 10, "", [](const TGameObject& o) { EXPECT_EQ(Is<TShrine>(o).GetSpell(), -1); }},
      {"witch hut of code 14", 113, 0, 14, "",
       [](const TGameObject& o) { EXPECT_EQ(Is<TWitchHut>(o).GetSkills(), TWitchHut::DefaultSkills()); }},
      {"resource at code 4", 79, 1, 4, "", [](const TGameObject& o) { EXPECT_EQ(Is<TGameResource>(o).GetAmount(), 0); }},
      {"grail before code 3", 36, 0, 2, "", [](const TGameObject& o) { EXPECT_EQ(Is<THolyGrail>(o).GetRadius(), 0); }},
      {"sign message cut to 150", 91, 0, 28, Str(std::string(200, 's')) + Zeros(4),
       [](const TGameObject& o) { EXPECT_EQ(Is<TSign>(o).GetMessage().size(), 150u); }},
      {"seer's hut of code 14 without quest", 83, 0, 14, U8(255) + U8(1) + I32(50) + Zeros(2),
       [](const TGameObject& o) {
         // At this code the hut opens with an artifact byte, and 255 means no quest. The reward
         // after it is still read, so an absent quest does not end the record.
         EXPECT_FALSE(Is<TSeersHut>(o).GetQuest());
         EXPECT_TRUE(Is<TSeersHut>(o).GetReward());
       }},
      {"quest guard of code 18 holds one message", 215, 0, 18, U8(8) + U8(3) + I32(-1) + Str("m"),
       [](const TGameObject& o) { EXPECT_EQ(Is<TQuestGuard>(o).GetMessage(0), "m"); }},
  };
  for (const TOldCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto object = ReadRecord(Type(c.objectClass, c.objectSubclass), c.bytes, c.code);
    // Ends the whole test on null, since the check below dereferences the object.
    ASSERT_TRUE(object);
    c.check(*object);
  }
}

// Where a row uses a count such as HeroSpellCount or SecondarySkillCount as the id, the count is
// the first bad value, because ids run from 0 to the count less one.
TEST_F(OldRecordTest, IdsOutsideTheTablesAreRefused) {
  // Many rows stop at their bad id, since nothing after it should be reached. Primary skills are
  // tried past both ends: 0 to 3 are valid, so 4 and 255 must both be refused.
  const TOldCase cases[] = {
      {"army creature", 33, 0, 28, U8(0) + Zeros(3) + I16(200) + I16(1) + Zeros(24) + U8(1) + Zeros(8), nullptr},
      {"army creature byte", 33, 0, 14, U8(0) + Zeros(3) + U8(200) + I16(1) + Zeros(18) + Zeros(8), nullptr},
      {"box artifact", 6, 0, 28, U8(0) + Zeros(38) + Zeros(4) + U8(0) + U8(1) + I16(500), nullptr},
      {"box spell", 6, 0, 28, U8(0) + Zeros(38) + Zeros(4) + U8(0) + U8(0) + U8(1) + U8(100), nullptr},
      {"box skill", 6, 0, 28, U8(0) + Zeros(38) + Zeros(4) + U8(1) + Bytes({40, 1}), nullptr},
      {"monster artifact", 54, 1, 28, I32(1) + I16(1) + U8(2) + U8(1) + Str("") + Zeros(28) + I16(300), nullptr},
      {"spell scroll", 93, 0, 28, U8(0) + U8(120) + Zeros(3), nullptr},
      {"hero id of a specific hero", 34, 0, 28, I32(1) + U8(0) + U8(200), nullptr},
      {"hero id of a placeholder", 214, 0, 28, U8(0) + U8(200), nullptr},
      {"hero spell of the short form", 70, 0, 21,
       I32(1) + U8(0) + U8(255) + U8(0) + I32(0) + Zeros(5) + U8(255) + U8(0) + U8(255) + U8(80), nullptr},
      {"hero spell of the short form just past the table", 70, 0, 21,
       I32(1) + U8(0) + U8(255) + U8(0) + I32(0) + Zeros(5) + U8(255) + U8(0) + U8(255) + U8(HeroSpellCount), nullptr},
      {"town alignment", 98, 0, 28,
       I32(1) + U8(0) + U8(0) + U8(0) + U8(0) + U8(0) + U8(1) + Zeros(18) + I32(0) + U8(9), nullptr},
      {"scholar bonus kind", 81, 0, 28, U8(3) + U8(0) + Zeros(6), nullptr},
      {"scholar primary skill just past the four", 81, 0, 28, U8(0) + U8(4) + Zeros(6), nullptr},
      {"scholar primary skill below the first", 81, 0, 28, U8(0) + U8(255) + Zeros(6), nullptr},
      {"scholar skill just past the table", 81, 0, 28, U8(1) + U8(SecondarySkillCount) + Zeros(6), nullptr},
      {"quest kind 10", 215, 0, 28, U8(10), nullptr},
      {"quest creature", 215, 0, 28, U8(6) + U8(1) + I16(999) + I16(1), nullptr},
      {"quest player", 215, 0, 28, U8(9) + U8(8), nullptr},
      {"quest hero", 215, 0, 28, U8(8) + U8(HeroCount), nullptr},
      {"reward kind 11", 83, 0, 28, U8(0) + U8(11), nullptr},
      {"reward resource", 83, 0, 28, U8(0) + U8(5) + U8(7) + I32(1), nullptr},
      {"reward primary skill just past the four", 83, 0, 28, U8(0) + U8(6) + U8(4) + U8(1), nullptr},
      {"reward primary skill below the first", 83, 0, 28, U8(0) + U8(6) + U8(255) + U8(1), nullptr},
      {"reward creature of an empty slot", 83, 0, 28, U8(0) + U8(10) + I16(-1) + I16(5), nullptr},
      {"reward artifact", 83, 0, 28, U8(0) + U8(8) + I16(-1), nullptr},
      {"old hut artifact", 83, 0, 14, U8(200), nullptr},
  };
  for (const TOldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The 64 zero bytes let a reader that accepted the bad id go on through the fields after it,
    // so a short row does not fail merely by running out of data.
    std::stringbuf buffer(c.bytes + Zeros(64));
    TRawIStream in(&buffer);
    EXPECT_THROW(TGameMap::ReadObjectOfType(Type(c.objectClass, c.objectSubclass), in, c.code), TObjectRecordError);
  }
  // Subclasses outside their tables are refused with the object type.
  for (auto [objectClass, objectSubclass] : {std::pair{16, 7}, {17, 80}, {20, 2}, {33, 2}, {53, 8}, {217, 7}, {218, 9}})
    EXPECT_FALSE(IsValidObjectSubclass(objectClass, objectSubclass)) << objectClass;
}

// Writes objects in formats too small for them and, for several, shows the nearby value or the
// next format that does fit. The second argument of WriteRecord is a format index, with 2 the
// roomiest.
TEST_F(OldRecordTest, FormatsThatCannotHoldTheDataRefuseToWrite) {
  TTestFactory f;
  auto hero = f.CreateNonRandomHero(Type(34), 0, 7);
  auto& h = As<TNonRandomHero>(hero);
  // Two spells are one more than format 1 can hold, while format 2 takes the whole set.
  h.SetSpells(THeroSpells().set(5).set(9));
  h.SetCustom(CustomSpells, true);
  EXPECT_THROW(WriteRecord(h, 1), TFormatLossFailure);
  EXPECT_NO_THROW(WriteRecord(h, 2));
  h.SetSpells(THeroSpells().set(5));
  const std::string record = WriteRecord(h, 1);
  // The record ends in 16 reserved bytes, so the byte before them is at size - 17: in a record of
  // 100 bytes the reserved ones are 84 to 99 and the spell is at 83.
  EXPECT_EQ(record[record.size() - 17], 5) << "the one spell, before the reserved bytes";
  // The lowest and highest ids are the ones a marker for "no spell" or a range check off by one
  // would spoil.
  for (int spell : {0, HeroSpellCount - 1}) {
    h.SetSpells(THeroSpells().set(static_cast<std::size_t>(spell)));
    const auto back = ReadRecord(Type(34), WriteRecord(h, 1), 21);
    EXPECT_EQ(As<TNonRandomHero>(back).GetSpells(), h.GetSpells()) << "the one spell " << spell;
  }
  // The custom flag is still set with a single spell, so even the smallest custom choice is too
  // much here.
  EXPECT_THROW(WriteRecord(h, 0), TFormatLossFailure) << "no spells at all in format 0";

  auto hut = f.CreateSeersHut(Type(83));
  auto& s = As<TSeersHut>(hut);
  // Format 0 keeps a hut's quest as one artifact byte, which leaves no way to store an experience
  // level.
  s.SetQuest(std::make_unique<TQuestAchieveExperienceLevel>(5));
  EXPECT_FALSE(s.DescribeFormatLoss(0).empty());
  EXPECT_THROW(WriteRecord(s, 0), TFormatLossFailure);
  s.SetQuest(std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{3}));
  // The whole record is four bytes: artifact 3, reward kind 0 for no reward, and two closing
  // zeros.
  EXPECT_EQ(WriteRecord(s, 0), Bytes({3, 0, 0, 0}));
  // Each message is set alone on a new hut, so a check that overlooked one of the three would be
  // caught.
  for (int message = 0; message < 3; ++message) {
    auto one = f.CreateSeersHut(Type(83));
    As<TSeersHut>(one).SetQuest(std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{3}));
    As<TSeersHut>(one).SetMessage(message, "Bring it");
    EXPECT_THROW(WriteRecord(*one, 0), TFormatLossFailure) << "message " << message << " alone";
  }

  auto town = f.CreateTown(Type(98), 0);
  auto& t = As<TTown>(town);
  // Format 1 has room for these spells, which is why they are absent from the text expected
  // further down.
  t.SetRequiredSpells(TTownSpells().set(2));
  EXPECT_THROW(WriteRecord(t, 0), TFormatLossFailure);
  EXPECT_NO_THROW(WriteRecord(t, 1));
  // The alignment needs format 2. It stays set for the text checked below, where it is named
  // before the events.
  t.SetAlignment(2);
  EXPECT_THROW(WriteRecord(t, 1), TFormatLossFailure);
  // The refusal names every part that does not fit, its events' parts as well.
  TTownEvent humansLeftOut;
  humansLeftOut.appliesToHuman = false;
  t.SetEvents({humansLeftOut});
  EXPECT_EQ(t.DescribeFormatLoss(1), "the alignment, an event that leaves out human players");

  auto monster = f.CreateMonster(Type(54, 1));
  As<TMonster>(monster).SetMessage(std::string(301, 'x'));
  EXPECT_THROW(WriteRecord(*monster, 0), TFormatLossFailure);
  EXPECT_NO_THROW(WriteRecord(*monster, 1));

  auto hut2 = f.CreateWitchHut(Type(113));
  // A witch hut record of code 14 is empty and reads back with the default skills, so a choice of
  // skills would be lost.
  As<TWitchHut>(hut2).SetSkills(TWitchHutSkills().set(1));
  EXPECT_THROW(WriteRecord(*hut2, 0), TFormatLossFailure);

  TTimedEvent event;
  event.name = "E";
  event.appliesToHuman = false;
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  EXPECT_THROW(event.Write(out, 1), TFormatLossFailure);
  EXPECT_TRUE(buffer.str().empty()) << "nothing written before the refusal";
  // The oldest format's reader cuts a message to 300 characters.
  TTimedEvent message;
  message.message = std::string(301, 'm');
  EXPECT_THROW(message.Write(out, 0), TFormatLossFailure);
  // Must come before the next write, which succeeds and fills this same buffer.
  EXPECT_TRUE(buffer.str().empty());
  EXPECT_NO_THROW(message.Write(out, 1));
  // Leaves exactly 300 characters, the longest message format 0 takes.
  message.message.pop_back();
  EXPECT_NO_THROW(message.Write(out, 0));
}

// Each datum an older format has no room for: the formats below the first that holds it
// refuse the write (a save would otherwise drop it and report success), and every format
// from that one on writes a record that reads back to the same data.
TEST_F(OldRecordTest, EachDatumIsRefusedByTheFormatsWithoutRoomAndKeptByTheOthers) {
  // The makers below hold a reference to this factory and run later in the loop, so it has to live
  // as long as the table.
  TTestFactory f;
  using TMake = std::function<TGameMap::TObjectPtr()>;
  // Wraps a change in a maker that builds a new hero and applies it. The change is captured by
  // value, because the function object passed in is a temporary that is gone by the time the maker
  // runs.
  const auto hero = [&](const std::function<void(TNonRandomHero&)>& set) {
    return [&f, this, set] {
      auto object = f.CreateNonRandomHero(Type(34), 0, 7);
      set(As<TNonRandomHero>(object));
      return object;
    };
  };
  const auto hut = [&](const std::function<void(TSeersHut&)>& set) {
    return [&f, this, set] {
      auto object = f.CreateSeersHut(Type(83));
      auto& h = As<TSeersHut>(object);
      // A quest for one artifact fits even format 0, so the hut has no loss until the row adds its
      // own datum.
      h.SetQuest(std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{3}));
      set(h);
      return object;
    };
  };
  struct TCase {
    const char* name;
    TMake make;
    int firstHolding;  // the first format index with room for the datum
  };
  // A custom experience of 0 has to wait for format 2: code 21 stores just the number, and 0 there
  // means not custom.
  const TCase cases[] = {
      {"hero with a custom experience of 0", hero([](TNonRandomHero& h) { h.SetCustom(CustomExperience, true); }), 2},
      {"hero with portrait 128", hero([](TNonRandomHero& h) {
         h.SetCustom(CustomPortrait, true);
         // Byte 128 of a code 14 record reads back as portrait 146, as the first test shows, so
         // portrait 128 stored there would turn into another one.
         h.SetPortrait(128);
       }), 1},
      {"hero with portrait 129", hero([](TNonRandomHero& h) {
         h.SetCustom(CustomPortrait, true);
         h.SetPortrait(129);
       }), 1},
      {"hero with portrait 156", hero([](TNonRandomHero& h) {
         h.SetCustom(CustomPortrait, true);
         // Accepted by format 0 although 128 and 129 are refused, so the rule for portraits is not
         // a plain upper limit.
         h.SetPortrait(156);
       }), 0},
      {"hero with a biography", hero([](TNonRandomHero& h) {
         h.SetCustom(CustomBiography, true);
         h.SetBiography("Born");
       }), 1},
      {"hero with a sex", hero([](TNonRandomHero& h) { h.SetSex(0); }), 1},
      {"hero with one custom spell", hero([](TNonRandomHero& h) {
         h.SetCustom(CustomSpells, true);
         h.SetSpells(THeroSpells().set(3));
       }), 1},
      {"hero with custom primary skills", hero([](TNonRandomHero& h) {
         h.SetCustom(CustomPrimarySkills, true);
         h.SetPrimarySkills(TPrimarySkills{{1, 2, 3, 4}});
       }), 2},
      {"hero with an artifact in the last worn slot", hero([](TNonRandomHero& h) {
         THeroArtifacts artifacts;
         artifacts.SetWorn(WornSlotCount - 1, 5);
         h.SetCustom(CustomArtifacts, true);
         h.SetArtifacts(artifacts);
       }), 2},
      {"town holding a hero with a biography",
       [&f, this] {
         auto town = f.CreateTown(Type(98), 0);
         auto visitor = f.CreateNonRandomHero(Type(34), 0, 7);
         As<TNonRandomHero>(visitor).SetCustom(CustomBiography, true);
         // The datum that does not fit belongs to the hero, so a town has to count its visitor's
         // losses as its own.
         As<TTown>(town).SetHeldHero(&As<TNonRandomHero>(visitor));
         return town;
       }, 1},
      {"town with an event that leaves out human players",
       [&f, this] {
         auto town = f.CreateTown(Type(98), 0);
         TTownEvent event;
         event.name = "E";
         event.appliesToHuman = false;
         As<TTown>(town).SetEvents({event});
         return town;
       }, 2},
      {"monster guarding artifact 128",
       [&f, this] {
         auto monster = f.CreateMonster(Type(54, 1));
         As<TMonster>(monster).SetArtifact(128);
         return monster;
       }, 1},
      {"treasure box holding artifact 128",
       [&f, this] {
         auto box = f.CreateBlackBox(Type(6));
         As<TBlackBox>(box).GetMutableContents().SetArtifacts({128});
         return box;
       }, 1},
      {"artifact with a message of 301 characters",
       [&f, this] {
         auto artifact = f.CreateGameArtifact(Type(5, 1));
         As<TGameArtifact>(artifact).SetMessage(std::string(301, 'm'));
         return artifact;
       }, 1},
      {"seer's hut rewarding artifact 128",
       hut([](TSeersHut& h) { h.SetReward(std::make_unique<TSeersHut::TRewardArtifact>(128)); }), 1},
      {"seer's hut with a deadline", hut([](TSeersHut& h) { h.SetDeadline(5); }), 1},
      {"seer's hut asking for two artifacts",
       hut([](TSeersHut& h) { h.SetQuest(std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{3, 4})); }),
       1},
      {"quest guard with a second message",
       [&f, this] {
         auto guard = f.CreateQuestGuard(Type(215));
         auto& g = As<TQuestGuard>(guard);
         g.SetQuest(std::make_unique<TQuestBelongToASpecificPlayer>(2));
         // Index 1 is the second message. A record of code 18 holds one message, while format 1,
         // with code 21, keeps this one too.
         g.SetMessage(1, "Done");
         return guard;
       }, 1},
      {"garrison whose units cannot be removed",
       [&f, this] {
         auto garrison = f.CreateGarrison(Type(33), -1);
         // False is the value at risk: the code 19 garrison of the first test reads back with
         // removable units.
         As<TGarrison>(garrison).SetRemovableUnits(false);
         return garrison;
       }, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TGameMap::TObjectPtr object = c.make();
    // Format 2 holds the data of all these rows, so this record is the reference for the round
    // trips.
    const std::string clipboard = WriteRecord(*object, 2);
    for (int format = 0; format < 3; ++format) {
      SCOPED_TRACE("format " + std::to_string(format));
      if (format < c.firstHolding) {
        EXPECT_THROW(WriteRecord(*object, format), TFormatLossFailure);
        continue;
      }
      // Description and write have to agree: no text where the write goes through.
      EXPECT_TRUE(object->DescribeFormatLoss(format).empty());
      // Pairs the format index with the code its records are read under: 0 with 14, 1 with 21 and
      // 2 with 28.
      const TGameMap::TObjectPtr back = ReadRecord(object->GetObjectType(), WriteRecord(*object, format),
                                                   format == 0 ? 14 : format == 1 ? 21 : 28);
      // The oldest format keeps no identifiers.
      if (auto* linkable = dynamic_cast<TLinkableObject*>(back.get()); linkable && format == 0)
        linkable->SetIdentifier(dynamic_cast<const TLinkableObject&>(*object).GetIdentifier());
      // Comparing whole format 2 records shows a change in any stored field, not just in the row's
      // datum. The identifier is restored first for format 0, since a fresh one would make the
      // records differ.
      EXPECT_EQ(Hex(WriteRecord(*back, 2)), Hex(clipboard));
    }
  }
}

// Excess is handled in two ways: a list that is too long is refused whole, and a number out of
// range is moved to the nearest limit.
TEST_F(OldRecordTest, LimitsAreKeptWhereValuesAreSet) {
  TBlackBoxContents contents;
  // The refused call leaves the list empty instead of filling it up to the limit of 127.
  EXPECT_FALSE(contents.SetArtifacts(std::vector<int>(128, 1)));
  EXPECT_TRUE(contents.GetArtifacts().empty());
  EXPECT_TRUE(contents.SetArtifacts(std::vector<int>(127, 1)));
  EXPECT_TRUE(contents.SetCreatures({{1, 100000}}));
  EXPECT_EQ(contents.GetCreatures()[0].count, MaxStackCount);
  TQuestBringArtifacts quest;
  // The ids repeat every ten steps, so the limit of 255 counts entries and not distinct artifacts.
  for (int i = 0; i < 255; ++i)
    ASSERT_TRUE(quest.AddArtifact(i % 10));
  EXPECT_FALSE(quest.AddArtifact(1));
  TQuestBringArtifacts::TArtifacts tooMany;
  // Inserts 300 copies of id 0. The container has to keep duplicates for this: with one entry
  // left, the constructor would have nothing to refuse.
  for (int i = 0; i < 300; ++i)
    tooMany.insert(0);
  // A constructor has no result to return, so it throws where AddArtifact returns false.
  EXPECT_THROW(TQuestBringArtifacts{tooMany}, std::length_error);
  TArmy army;
  army.SetStack(0, 1, 40000);
  EXPECT_EQ(army.GetStack(0).count, MaxStackCount);
  TTimedEvent event;
  // 70000 does not fit a signed 16-bit number. It stops at 32767, where a bare conversion would
  // wrap it to 70000 - 65536 = 4464.
  event.SetFirstDay(70000);
  EXPECT_EQ(event.firstDay, 32767);
  event.SetRepeatInterval(-70000);
  EXPECT_EQ(event.repeatInterval, -32768);
  event.SetFirstDay(-70000);
  EXPECT_EQ(event.firstDay, -32768);
  event.SetRepeatInterval(70000);
  EXPECT_EQ(event.repeatInterval, 32767);
}

}  // namespace
}  // namespace objtest
