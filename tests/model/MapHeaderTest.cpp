/*
 * Checks that map headers survive the trip through bytes and that bad values are stopped when
 * saving and when loading. Bytes saves a header into a string and Read builds a header from such a
 * string, so a test can compare the two ends or patch single bytes in between. Saving takes a
 * format index from 0 to 2 while loading takes a format code, and the two must be paired: index 2
 * goes with code 28, the others go through GetFormatCode. Headers of other codes are spelled out
 * by hand, field by field. Patched bytes are found by counting from an end of the string, so a
 * change of layout moves those offsets too.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"
#include "model/MapHeader.h"

namespace {

// An unsaveable value makes Write throw, and the exception passes straight through to the caller,
// so a test can wrap this call directly.
std::string Bytes(const TMapHeader& header, int formatIndex) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  header.Write(out, formatIndex);
  return buffer.str();
}

// Parsing happens in the TMapHeader constructor, so a malformed header throws from here and the
// count in left is then not set. Pass left to learn how many bytes the parser did not consume; 0
// means that it stopped exactly at the end.
TMapHeader Read(const std::string& bytes, int formatCode, std::size_t* left = nullptr) {
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  TMapHeader header(in, formatCode);
  if (left)
    *left = static_cast<std::size_t>(buffer.in_avail());
  return header;
}

// A header using every field the newest format holds.
TMapHeader FullHeader() {
  // Values are set only where the format has room for them: a main town's details need
  // hasMainTown, and a portrait and name need a main hero. Anything set outside those conditions
  // would not be saved, and the comparison after reading would fail.
  TMapHeader h;
  h.playable = false;
  h.size = 72;
  h.twoLevels = true;
  h.name = "Islands";
  h.description = "Two\nlines";
  h.difficulty = -3;
  h.heroLevelLimit = 200;
  for (int p = 0; p < MapPlayerCount; ++p) {
    TMapHeaderPlayer& player = h.players[p];
    player.canBeHuman = p % 2 == 0;
    player.canBeComputer = true;
    // Runs from -1 for player 0 to 6 for player 7, so a negative value is covered as well.
    player.aiTactic = p - 1;
    player.townTypesChosen = p == 1;
    // 0x155 has bits 0, 2, 4, 6 and 8 set, nine bits wide, so player 0 needs a second byte.
    // Shifted by one it is 0xaa, which fits a single byte. The test of older formats depends on
    // this difference.
    player.townTypes = 0x155 >> p;
    player.anyTownType = p == 2;
    player.hasMainTown = p < 3;
    if (player.hasMainTown) {
      player.generateHeroAtMainTown = p == 0;
      player.mainTownType = p == 1 ? -1 : 8;
      player.mainTown = {10 + p, 20, p % 2};
    }
    player.hasRandomHero = p == 4;
    if (p == 5) {
      player.mainHeroId = 155;
      player.mainHeroPortrait = 17;
      player.mainHeroName = "Orrin";
    }
    player.openPlaceholders = p;
    player.heroes = {{3, "A"}, {140, ""}};
  }
  // Kind 10 carries both an artifact and a town position, so one record exercises both kinds of
  // data.
  h.victory = {.kind = 10, .standardVictoryToo = true, .appliesToComputer = false, .item = 143,
               .x = 5, .y = 6, .level = 1};
  h.loss = {.kind = 2, .days = -7};
  h.teamCount = 3;
  // With three teams the valid numbers are 0 to 2; a number at or past teamCount is refused on
  // saving.
  h.teams = {0, 1, 2, 0, 1, 2, 0, 1};
  h.heroesForHire.set();
  // Hero n is bit n % 8 of byte n / 8, so these three clear a bit in bytes 0, 9 and 19, the first,
  // a middle and the last of the newest format's 20 bytes.
  h.heroesForHire.reset(0).reset(155).reset(77);
  h.placeholderHeroIds = {9, 150};
  h.customHeroes = {{.heroId = 12, .portrait = -1, .name = "Nim", .players = 0x81},
                    {.heroId = 155, .portrait = 3, .name = "", .players = 0xff}};
  return h;
}

TEST(MapHeaderTest, NewestFormatReadsBackEveryField) {
  const TMapHeader h = FullHeader();
  const std::string bytes = Bytes(h, 2);
  // Starts at 1 so that the check for 0 passes only if Read really stored a count.
  std::size_t left = 1;
  const TMapHeader back = Read(bytes, 28, &left);
  EXPECT_EQ(left, 0u) << "the reader takes exactly what the writer wrote";
  EXPECT_EQ(back.playable, h.playable);
  EXPECT_EQ(back.size, 72);
  EXPECT_TRUE(back.twoLevels);
  EXPECT_EQ(back.name, h.name);
  EXPECT_EQ(back.description, h.description);
  EXPECT_EQ(back.difficulty, -3);
  EXPECT_EQ(back.heroLevelLimit, 200);
  for (int p = 0; p < MapPlayerCount; ++p)
    EXPECT_EQ(back.players[p], h.players[p]) << "player " << p;
  EXPECT_EQ(back.victory.kind, 10);
  EXPECT_EQ(back.victory.item, 143);
  EXPECT_EQ(back.victory.x, 5);
  EXPECT_EQ(back.victory.level, 1);
  EXPECT_EQ(back.loss.kind, 2);
  EXPECT_EQ(back.loss.days, -7);
  EXPECT_EQ(back.teamCount, 3);
  EXPECT_EQ(back.teams, h.teams);
  EXPECT_EQ(back.heroesForHire, h.heroesForHire);
  EXPECT_EQ(back.placeholderHeroIds, h.placeholderHeroIds);
  EXPECT_EQ(back.customHeroes, h.customHeroes);
  // Saving the result again also covers what is not compared above, such as victory.y and
  // standardVictoryToo: had the reader lost one, the bytes would differ.
  EXPECT_EQ(Bytes(back, 2), bytes);
}

// Flattens the whole record into one line, so that a single comparison covers each field and a
// failure prints both records. Fields that a kind does not use are included, so they too must come
// back unchanged. A field added to the record is compared only once it is added here.
std::string Fields(const TVictoryConditionRecord& r) {
  std::ostringstream s;
  s << r.kind << " " << r.standardVictoryToo << r.appliesToComputer << " item " << r.item << " amount " << r.amount
    << " at " << r.x << "," << r.y << "," << r.level << " hall " << r.hallLevel << " castle " << r.castleLevel;
  return s.str();
}

// Works like the overload for victories: a record of kind 2 with no position and 32767 days
// becomes "2 at -1,-1,-1 days 32767".
std::string Fields(const TLossConditionRecord& r) {
  std::ostringstream s;
  s << r.kind << " at " << r.x << "," << r.y << "," << r.level << " days " << r.days;
  return s.str();
}

// The largest and smallest values each field's bytes hold are saved and read back.
TEST(MapHeaderTest, EveryFieldKeepsTheEndsOfItsRange) {
  TMapHeader h;
  // Positions below use 143, the last column and row of a map of this size.
  h.size = 144;
  h.difficulty = -128;
  h.heroLevelLimit = 255;
  h.players[0].aiTactic = -128;
  h.players[1].aiTactic = 127;
  h.players[1].hasMainTown = true;
  h.players[1].mainTownType = TownTypeCount - 1;
  h.players[1].mainTown = {143, 143, 1};
  h.players[2].mainHeroId = HeroCount - 1;
  // 254 is the highest portrait that can be saved; 255 is refused, and no portrait is written as
  // -1 in the header.
  h.players[2].mainHeroPortrait = 254;
  h.players[2].openPlaceholders = 255;
  h.players[2].heroes = {{0, ""}, {HeroCount - 1, "Last"}};
  // Kind 3 is the condition that carries the hall and castle levels, so it is the one that can
  // show their upper ends.
  h.victory = {.kind = 3, .x = 0, .y = 0, .level = 0, .hallLevel = 255, .castleLevel = 255};
  h.loss = {.kind = 0, .x = 143, .y = 143, .level = 1};
  h.teamCount = 8;
  h.teams = {0, 1, 2, 3, 4, 5, 6, 7};
  h.placeholderHeroIds = {0, HeroCount - 1};
  // One entry for each hero gives the longest list that can be saved. Only hero 0 has a portrait,
  // so both the top value and the absent one pass through.
  for (int id = 0; id < HeroCount; ++id)
    h.customHeroes.push_back({.heroId = id, .portrait = id == 0 ? 254 : -1, .name = "", .players = 0});
  const std::string bytes = Bytes(h, 2);
  const TMapHeader back = Read(bytes, 28);
  EXPECT_EQ(back.difficulty, -128);
  EXPECT_EQ(back.heroLevelLimit, 255);
  EXPECT_EQ(back.players, h.players);
  EXPECT_EQ(Fields(back.victory), Fields(h.victory));
  EXPECT_EQ(Fields(back.loss), Fields(h.loss));
  EXPECT_EQ(back.teams, h.teams);
  EXPECT_EQ(back.placeholderHeroIds, h.placeholderHeroIds);
  EXPECT_EQ(back.customHeroes, h.customHeroes);
  EXPECT_EQ(Bytes(back, 2), bytes);
}

// Every condition kind with the data of its own, in every format.
TEST(MapHeaderTest, EveryConditionKindReadsBackInEachFormat) {
  // Items are chosen to fit all three formats: artifact 100 stays within the signed byte of format
  // 0, which ends at 127, while 143 is used only with kind 10, whose artifact is one unsigned
  // byte. The amount 70000 needs more than two bytes. The positions of -1 are written out because
  // Fields compares them for kinds without a position too.
  const TVictoryConditionRecord victories[] = {
      {.kind = 0, .standardVictoryToo = true, .item = 100, .x = -1, .y = -1, .level = -1},
      {.kind = 1, .appliesToComputer = true, .item = 149, .amount = 5000, .x = -1, .y = -1, .level = -1},
      {.kind = 2, .item = 6, .amount = 70000, .x = -1, .y = -1, .level = -1},
      {.kind = 3, .x = 5, .y = 6, .level = 1, .hallLevel = 2, .castleLevel = 1},
      {.kind = 4, .x = -1, .y = -1, .level = -1},
      {.kind = 4, .standardVictoryToo = true, .x = 0, .y = 143, .level = 0},
      {.kind = 5, .x = 7, .y = 8, .level = 0},
      {.kind = 6, .x = 254, .y = 254, .level = 1},
      {.kind = 7, .appliesToComputer = true, .x = 9, .y = 10, .level = 0},
      {.kind = 8, .standardVictoryToo = true, .appliesToComputer = true, .x = -1, .y = -1, .level = -1},
      {.kind = 9, .x = -1, .y = -1, .level = -1},
      {.kind = 10, .item = 143, .x = 11, .y = 12, .level = 1},
  };
  // The two records with days are the ends of a signed 16-bit number.
  const TLossConditionRecord losses[] = {
      {.kind = -1, .x = -1, .y = -1, .level = -1},
      {.kind = 0, .x = 3, .y = 4, .level = 1},
      {.kind = 1, .x = 5, .y = 0, .level = 0},
      {.kind = 2, .x = -1, .y = -1, .level = -1, .days = 32767},
      {.kind = 2, .x = -1, .y = -1, .level = -1, .days = -32768},
  };
  for (int f = 0; f < 3; ++f) {
    for (const TVictoryConditionRecord& victory : victories) {
      // A fresh header for each record keeps data of the previous kind from leaking into the next
      // comparison.
      TMapHeader h;
      h.victory = victory;
      const TMapHeader back = Read(Bytes(h, f), GetFormatCode(f));
      EXPECT_EQ(Fields(back.victory), Fields(victory)) << "format " << f;
    }
    for (const TLossConditionRecord& loss : losses) {
      TMapHeader h;
      h.loss = loss;
      const TMapHeader back = Read(Bytes(h, f), GetFormatCode(f));
      EXPECT_EQ(Fields(back.loss), Fields(loss)) << "format " << f;
    }
  }
  TMapHeader anyTown;
  anyTown.victory = {.kind = 4, .x = -1, .y = -1, .level = -1};
  // The bytes are kind 4, the two flags as 0, then column, row and level as 255. The explicit
  // length of 6 is needed because a plain literal would end at the first zero byte.
  EXPECT_NE(Bytes(anyTown, 2).find(std::string("\x04\0\0\xff\xff\xff", 6)), std::string::npos)
      << "no position is three bytes of 255";

  TMapHeader unknown;
  std::string bytes = Bytes(unknown, 2);
  // The loss kind: before the team count, 20 hero bytes, the placeholder count and the
  // custom hero count.
  const std::size_t lossKind = bytes.size() - 1 - 4 - 20 - 1 - 1;
  // Confirms the offset before patching, so that a changed layout stops the test here instead of
  // damaging some other field.
  ASSERT_EQ(static_cast<signed char>(bytes[lossKind]), -1);
  // Loss kinds run from -1 to 2, so 3 is the first unknown one.
  bytes[lossKind] = 3;
  EXPECT_THROW(Read(bytes, 28), TMapFileError);
}

TEST(MapHeaderTest, OlderFormatsLeaveOutWhatTheyCannotHold) {
  const TMapHeader h = FullHeader();
  for (int f : {0, 1}) {
    SCOPED_TRACE(f);
    const std::string bytes = Bytes(h, f);
    std::size_t left = 1;
    const TMapHeader back = Read(bytes, GetFormatCode(f), &left);
    EXPECT_EQ(left, 0u);
    // Format 0 has no field for the level limit, so the 200 from FullHeader is lost and reads as
    // 0.
    EXPECT_EQ(back.heroLevelLimit, f == 0 ? 0 : 200);
    EXPECT_TRUE(back.customHeroes.empty());
    EXPECT_EQ(back.placeholderHeroIds.empty(), f == 0);
    EXPECT_FALSE(back.players[1].townTypesChosen);
    // Format 0 keeps only the low byte of 0x155, dropping town type 8 and leaving 0x55. Player 1's
    // 0xaa has nothing above bit 7 and comes through whole.
    EXPECT_EQ(back.players[0].townTypes.to_ulong(), f == 0 ? 0x55u : 0x155u);
    EXPECT_EQ(back.players[1].townTypes.to_ulong(), 0xaau) << "the oldest format's byte holds types 0-7";
    EXPECT_EQ(back.players[0].generateHeroAtMainTown, true) << "format 0 has no flag: taken as true";
    EXPECT_EQ(back.players[2].mainTownType, f == 0 ? -1 : 8);
    EXPECT_EQ(back.players[5].mainHeroName, "Orrin");
    EXPECT_EQ(back.players[3].openPlaceholders, f == 0 ? 0 : 3);
    EXPECT_EQ(back.heroesForHire[77], false);
    EXPECT_EQ(back.heroesForHire[127], true) << "the last hero every format holds";
    EXPECT_EQ(back.heroesForHire[155], false) << "format 0 holds heroes 0-127 only: none after them is for hire";
    // FullHeader leaves hero 128 for hire, so a false here can only come from a format without
    // room for that hero. Hero 155 is off in FullHeader already and reads false in both formats.
    EXPECT_EQ(back.heroesForHire[128], f == 1);
    EXPECT_EQ(back.heroesForHire[140], f == 1);
    // Information is lost only on the first save. What was read back already fits the format, so
    // saving it again gives the same bytes.
    EXPECT_EQ(Bytes(back, f), bytes);
  }
}

TEST(MapHeaderTest, HeaderOfAnOldFileStopsWhereItsCodeSays) {
  // Code 8: no playable flag, no level limit, a one-byte town type set and the any
  // flag, no main town,
  // an ignored byte before the victory record, 16 bytes of heroes.
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  // The type of each operand decides how many bytes are written: an int takes four, a signed or
  // unsigned char one, and a string a four-byte length followed by its text. Dropping a cast would
  // therefore shift every later field.
  out << 36 << false << std::string("Old") << std::string("") << static_cast<signed char>(2);
  for (int p = 0; p < MapPlayerCount; ++p)
    out << true << false << static_cast<signed char>(1) << static_cast<unsigned char>(0x0f) << false;
  // In order: the ignored byte, victory kind -1, loss kind -1 and a team count of 0. Neither kind
  // has further data, and with no teams the hero bytes follow at once.
  out << static_cast<unsigned char>(0) << static_cast<signed char>(-1) << static_cast<signed char>(-1)
      << static_cast<signed char>(0);
  for (int i = 0; i < 16; ++i)
    out << static_cast<unsigned char>(0xff);
  std::size_t left = 1;
  const TMapHeader h = Read(buffer.str(), 8, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_TRUE(h.playable);
  EXPECT_EQ(h.name, "Old");
  EXPECT_EQ(h.players[7].townTypes.to_ulong(), 0x0fu);
  EXPECT_FALSE(h.players[7].hasMainTown);
  EXPECT_EQ(h.victory.kind, -1);
}

// A header as a file of code v holds it, field by field, for the codes between the
// three editions that maps kept inside a campaign may carry. Player 0 has a main town,
// a main hero and one hero of its own; the victory asks for an artifact (kind 0) or a
// creature (kind 1).
std::string HeaderOfCode(int v, int victoryKind) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  if (v >= 10)
    out << false;
  out << 72 << true << std::string("Code") << std::string("") << static_cast<signed char>(2);
  if (v >= 20)
    out << static_cast<unsigned char>(30);
  for (int p = 0; p < MapPlayerCount; ++p) {
    const bool main = p == 0;
    out << true << false << static_cast<signed char>(1);
    if (v >= 26)
      out << true;
    // The low byte comes first: 0x83 then 0x01 reads as 0x183. Before code 16 there is only the
    // 0x83, and before code 8 no set at all.
    if (v >= 16)
      out << static_cast<unsigned char>(0x83) << static_cast<unsigned char>(0x01);
    else if (v >= 8)
      out << static_cast<unsigned char>(0x83);
    if (v >= 8)
      out << true;
    if (v >= 9)
      out << main;
    if (v >= 9 && main) {
      // The flag for generating a hero and the town type arrive together with code 17. Codes 9 to
      // 16 hold just the column, row and level.
      if (v >= 17)
        out << false << static_cast<unsigned char>(2);
      out << static_cast<unsigned char>(3) << static_cast<unsigned char>(4) << static_cast<unsigned char>(0);
    }
    if (v >= 13) {
      // A hero id of 255 means that there is no main hero, and then neither portrait nor name
      // follows.
      out << false << static_cast<unsigned char>(main ? 7 : 255);
      if (main)
        out << static_cast<unsigned char>(7) << std::string("Main");
    }
    if (v >= 17)
      out << static_cast<unsigned char>(main ? 2 : 0);
    if (v >= 18) {
      // Unlike the placeholder number above, this count is a four-byte integer, hence no cast.
      out << (main ? 1 : 0);
      if (main)
        out << static_cast<unsigned char>(9) << std::string("Own");
    }
  }
  // Codes before 9 have one byte here that the reader skips; without it the victory kind would be
  // read one byte too early.
  if (v < 9)
    out << static_cast<unsigned char>(0);
  out << static_cast<signed char>(victoryKind) << true << false;
  if (victoryKind == 0) {
    // The artifact widens from a signed byte to two bytes at code 21, but the creature below
    // already does so at code 20. Code 20 is therefore the one where the two differ.
    if (v < 21)
      out << static_cast<signed char>(100);
    else
      out << static_cast<short>(100);
  } else {
    if (v < 20)
      out << static_cast<unsigned char>(149);
    else
      out << static_cast<short>(149);
    out << 500;
  }
  // Losing a hero whose position is none (255 in the column is enough), then no teams.
  out << static_cast<signed char>(1) << static_cast<unsigned char>(255) << static_cast<unsigned char>(7)
      << static_cast<unsigned char>(1) << static_cast<signed char>(0);
  // Every hero for hire but heroes 0 and 127.
  const int heroBytes = v >= 16 ? 20 : v >= 8 ? 16 : 0;
  // 0xfe in byte 0 clears bit 0, hero 0. 0x7f in byte 15 clears its top bit, hero 15 * 8 + 7 =
  // 127.
  for (int i = 0; i < heroBytes; ++i)
    out << static_cast<unsigned char>(i == 0 ? 0xfe : i == 15 ? 0x7f : 0xff);
  if (v >= 17)
    out << 1 << static_cast<unsigned char>(11);
  if (v >= 25) {
    out << static_cast<unsigned char>(1) << static_cast<unsigned char>(12) << static_cast<unsigned char>(3)
        << std::string("Nim");
    if (v >= 26)
      out << static_cast<unsigned char>(0x05);
  }
  return buffer.str();
}

TEST(MapHeaderTest, EveryCodeUpToTheNewestReadsTheFieldsItHolds) {
  for (int v = 1; v <= 28; ++v) {
    for (int victoryKind : {0, 1}) {
      SCOPED_TRACE("code " + std::to_string(v) + ", victory " + std::to_string(victoryKind));
      std::size_t left = 1;
      const TMapHeader h = Read(HeaderOfCode(v, victoryKind), v, &left);
      EXPECT_EQ(left, 0u) << "the reader takes exactly the fields of the code";
      // The file stores false from code 10 on, so true for lower codes shows the value the reader
      // assumes when the flag is absent.
      EXPECT_EQ(h.playable, v < 10);
      EXPECT_EQ(h.size, 72);
      EXPECT_EQ(h.name, "Code");
      EXPECT_EQ(h.heroLevelLimit, v >= 20 ? 30 : 0);
      const TMapHeaderPlayer& p = h.players[0];
      EXPECT_EQ(p.aiTactic, 1);
      EXPECT_EQ(p.townTypesChosen, v >= 26);
      EXPECT_EQ(p.townTypes.to_ulong(), v >= 16 ? 0x183u : v >= 8 ? 0x83u : 0u);
      EXPECT_EQ(p.anyTownType, v >= 8);
      EXPECT_EQ(p.hasMainTown, v >= 9);
      // Three cases meet here: no main town before code 9, the assumed true for codes 9 to 16, and
      // the stored false from code 17.
      EXPECT_EQ(p.generateHeroAtMainTown, v >= 9 && v < 17) << "taken as true before the flag";
      EXPECT_EQ(p.mainTownType, v >= 17 ? 2 : -1);
      // The extra parentheses keep the commas inside the braces from being taken as separators of
      // macro arguments; the comparison of heroes below needs them for the same reason.
      EXPECT_EQ(p.mainTown, (v >= 9 ? TMapPosition{3, 4, 0} : TMapPosition{}));
      EXPECT_EQ(p.mainHeroId, v >= 13 ? 7 : -1);
      EXPECT_EQ(p.mainHeroName, v >= 13 ? "Main" : "");
      EXPECT_EQ(p.openPlaceholders, v >= 17 ? 2 : 0);
      EXPECT_EQ(p.heroes, (v >= 18 ? std::vector<TMapHeaderHero>{{9, "Own"}} : std::vector<TMapHeaderHero>{}));
      EXPECT_FALSE(h.players[1].hasMainTown);
      EXPECT_EQ(h.players[1].mainHeroId, -1);
      EXPECT_EQ(h.victory.kind, victoryKind);
      EXPECT_TRUE(h.victory.standardVictoryToo);
      EXPECT_EQ(h.victory.item, victoryKind == 0 ? 100 : 149);
      EXPECT_EQ(h.victory.amount, victoryKind == 0 ? 0 : 500);
      // The file holds 255, 7, 1 for the position. The 255 alone makes it none, so row and level
      // also read as -1 and the stored 7 and 1 are discarded.
      EXPECT_EQ(Fields(h.loss), "1 at -1,-1,-1 days 0");
      EXPECT_EQ(h.heroesForHire[0], v < 8) << "the codes before the hero bytes offer heroes 0-127";
      EXPECT_EQ(h.heroesForHire[127], v < 8);
      EXPECT_TRUE(h.heroesForHire[126]);
      EXPECT_EQ(h.heroesForHire[128], v >= 16);
      EXPECT_EQ(h.heroesForHire[155], v >= 16);
      EXPECT_EQ(h.placeholderHeroIds, v >= 17 ? std::vector<int>{11} : std::vector<int>{});
      // Before code 26 an entry has no player mask, and the reader fills in 0xff, all eight
      // players.
      const std::vector<TMapHeaderCustomHero> custom = {
          {.heroId = 12, .portrait = 3, .name = "Nim", .players = static_cast<std::uint8_t>(v >= 26 ? 0x05 : 0xff)}};
      EXPECT_EQ(h.customHeroes, v >= 25 ? custom : std::vector<TMapHeaderCustomHero>{});
    }
  }
}

// Sets hasMainTown along with the position, because a town's data is part of the file only for a
// player who has a main town. Returning the player lets a caller set one more field in the same
// expression.
TMapHeaderPlayer& MainTown(TMapHeader& h, TMapPosition at) {
  h.players[0].hasMainTown = true;
  h.players[0].mainTown = at;
  return h.players[0];
}

TEST(MapHeaderTest, MalformedHeadersFailOrAreNeutralised) {
  const std::string good = Bytes(FullHeader(), 2);
  // Size field follows the playable byte.
  std::string badSize = good;
  // Byte 0 is the playable flag and byte 1 the low byte of the size, so the size becomes 37
  // instead of 72, which is no valid map size.
  badSize[1] = 37;
  EXPECT_THROW(Read(badSize, 28), TMapFileError);

  // Every truncation is a read failure.
  for (std::size_t n = 0; n < good.size(); n += 7)
    EXPECT_THROW(Read(good.substr(0, n), 28), TRawIStream::TReadFailure) << n;

  TMapHeader h;
  for (int f : {-1, 3})
    EXPECT_THROW(h.Validate(f), TMapValueNotSaveable) << "no format of index " << f;
  h.victory.kind = 11;
  EXPECT_THROW(h.Validate(2), TMapValueNotSaveable);

  // The lambdas capture nothing, which is what lets them convert to plain function pointers.
  struct Case {
    const char* what;
    void (*change)(TMapHeader&);
  };
  const Case unsaveable[] = {
      {"difficulty", [](TMapHeader& m) { m.difficulty = 300; }},
      {"ai tactic", [](TMapHeader& m) { m.players[2].aiTactic = -129; }},
      {"team count", [](TMapHeader& m) { m.teamCount = 9; }},
      {"team", [](TMapHeader& m) { m.teamCount = 2, m.teams[4] = 2; }},
      {"artifact", [](TMapHeader& m) { m.victory = {.kind = 0, .item = 144}; }},
      {"creature", [](TMapHeader& m) { m.victory = {.kind = 1, .item = -1}; }},
      {"days", [](TMapHeader& m) { m.loss = {.kind = 2, .days = 40000}; }},
      {"hall level", [](TMapHeader& m) { m.victory = {.kind = 3, .x = 1, .y = 1, .level = 0, .hallLevel = 256}; }},
      {"position", [](TMapHeader& m) { m.loss = {.kind = 0, .x = 3, .y = 300, .level = 0}; }},
      {"size", [](TMapHeader& m) { m.size = 37; }},
  };
  for (const Case& c : unsaveable) {
    // Starts from a default header, which is saveable, so the one change is the sole cause of the
    // refusal.
    TMapHeader changed;
    c.change(changed);
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    EXPECT_THROW(changed.Write(out, 2), TMapValueNotSaveable) << c.what;
    // An empty buffer shows that Write checks the whole header before its first byte, so a refused
    // save leaves no partial output.
    EXPECT_TRUE(buffer.str().empty()) << c.what << ": refused before writing";
  }
  TMapHeader artifact;
  // Artifact 130 is a real one and fits the two bytes of format 1, but it is past 127, the top of
  // format 0's signed byte.
  artifact.victory = {.kind = 0, .item = 130};
  EXPECT_NO_THROW(artifact.Validate(1));
  EXPECT_THROW(artifact.Validate(0), TMapValueNotSaveable) << "a signed byte in format 0";
}

// Each value is saved from the lowest to the highest its bytes hold, and refused one
// past either end before anything is written. An open end is a value that means none.
TEST(MapHeaderTest, EachValueIsSaveableExactlyWithinItsRange) {
  // The lowest int serves as the marker because no row needs it as a real limit.
  constexpr int Open = std::numeric_limits<int>::min();
  // Each row gives a setter and the two ends of its range; low and high themselves must be
  // saveable. For the team count the range starts at 2, since a single team is refused, although
  // 0, the default, means no teams and is saveable as well.
  const struct {
    const char* what;
    void (*set)(TMapHeader&, int);
    int low, high;
    // Rows that name no format are checked against the newest one. The row for an artifact in a
    // signed byte asks for 0, where the limit is 127 instead of the end of the artifact table.
    int format = 2;
  } ranges[] = {
      {"difficulty", [](TMapHeader& m, int v) { m.difficulty = v; }, -128, 127},
      {"level limit", [](TMapHeader& m, int v) { m.heroLevelLimit = v; }, 0, 255},
      {"ai tactic", [](TMapHeader& m, int v) { m.players[2].aiTactic = v; }, -128, 127},
      {"main town type", [](TMapHeader& m, int v) { MainTown(m, {3, 4, 0}).mainTownType = v; }, -1, TownTypeCount - 1},
      {"main town column", [](TMapHeader& m, int v) { MainTown(m, {v, 4, 0}); }, 0, 254},
      {"main town row", [](TMapHeader& m, int v) { MainTown(m, {3, v, 0}); }, 0, 254},
      {"main town level", [](TMapHeader& m, int v) { MainTown(m, {3, 4, v}); }, Open, 1},
      {"main hero", [](TMapHeader& m, int v) { m.players[1].mainHeroId = v; }, -1, HeroCount - 1},
      {"main hero portrait", [](TMapHeader& m, int v) { m.players[1].mainHeroId = 3, m.players[1].mainHeroPortrait = v; },
       -1, 254},
      {"open placeholders", [](TMapHeader& m, int v) { m.players[1].openPlaceholders = v; }, 0, 255},
      {"a player's hero", [](TMapHeader& m, int v) { m.players[1].heroes = {{v, "Far"}}; }, 0, HeroCount - 1},
      {"victory kind", [](TMapHeader& m, int v) { m.victory = {.kind = v}; }, -1, 10},
      {"artifact", [](TMapHeader& m, int v) { m.victory = {.kind = 0, .item = v}; }, 0, ArtifactCount - 1},
      {"artifact in a signed byte", [](TMapHeader& m, int v) { m.victory = {.kind = 0, .item = v}; }, 0, 127, 0},
      {"creature", [](TMapHeader& m, int v) { m.victory = {.kind = 1, .item = v}; }, 0, CreatureCount - 1},
      {"resource", [](TMapHeader& m, int v) { m.victory = {.kind = 2, .item = v}; }, 0, 6},
      {"hall level", [](TMapHeader& m, int v) { m.victory = {.kind = 3, .hallLevel = v}; }, 0, 255},
      {"castle level", [](TMapHeader& m, int v) { m.victory = {.kind = 3, .castleLevel = v}; }, 0, 255},
      {"transported artifact", [](TMapHeader& m, int v) { m.victory = {.kind = 10, .item = v}; }, 0, ArtifactCount - 1},
      {"condition column", [](TMapHeader& m, int v) { m.victory = {.kind = 6, .x = v, .y = 4, .level = 0}; }, 0, Open},
      {"condition row", [](TMapHeader& m, int v) { m.victory = {.kind = 6, .x = 3, .y = v, .level = 0}; }, 0, 254},
      {"condition level", [](TMapHeader& m, int v) { m.loss = {.kind = 1, .x = 3, .y = 4, .level = v}; }, Open, 1},
      {"loss kind", [](TMapHeader& m, int v) { m.loss = {.kind = v}; }, -1, 2},
      {"days", [](TMapHeader& m, int v) { m.loss = {.kind = 2, .days = v}; }, -32768, 32767},
      {"team count", [](TMapHeader& m, int v) { m.teamCount = v; }, 2, MapPlayerCount},
      {"team", [](TMapHeader& m, int v) { m.teamCount = 3, m.teams[5] = v; }, 0, 2},
      {"placeholder", [](TMapHeader& m, int v) { m.placeholderHeroIds = {v}; }, 0, HeroCount - 1},
      {"custom hero", [](TMapHeader& m, int v) { m.customHeroes = {{.heroId = v, .portrait = -1, .name = ""}}; },
       0, HeroCount - 1},
      {"custom portrait", [](TMapHeader& m, int v) { m.customHeroes = {{.heroId = 3, .portrait = v, .name = ""}}; },
       -1, 254},
      {"custom heroes", [](TMapHeader& m, int v) { m.customHeroes.assign(v, {.heroId = 3, .portrait = -1, .name = ""}); },
       Open, HeroCount},
  };
  for (const auto& r : ranges) {
    // For the artifact in format 0 this saves 0 and 127, and the loop below refuses -1 and 128.
    for (int v : {r.low, r.high}) {
      if (v == Open)
        continue;
      TMapHeader h;
      r.set(h, v);
      EXPECT_NO_THROW(Bytes(h, r.format)) << r.what << " " << v;
    }
    // Open is tested before stepping past the end, because subtracting one from the lowest int
    // would overflow.
    for (int v : {r.low == Open ? Open : r.low - 1, r.high == Open ? Open : r.high + 1}) {
      if (v == Open)
        continue;
      TMapHeader h;
      r.set(h, v);
      std::stringbuf buffer;
      TRawOStream out(&buffer);
      EXPECT_THROW(h.Write(out, r.format), TMapValueNotSaveable) << r.what << " " << v;
      EXPECT_TRUE(buffer.str().empty()) << r.what << " " << v << ": refused before writing";
    }
  }
}

TEST(MapHeaderTest, ValuesOutsideTheGameTablesAreRefusedOrDropped) {
  TMapHeader h;
  h.teamCount = 2;
  // Two entries each, so that damaging one shows whether the other is still read correctly after
  // it.
  h.customHeroes = {{.heroId = 5, .portrait = -1, .name = ""}, {.heroId = 6, .portrait = -1, .name = ""}};
  h.placeholderHeroIds = {1, 2};
  std::string bytes = Bytes(h, 2);
  // The tail: team count, 8 teams, 20 hero bytes, placeholder count and ids, custom
  // hero count and two entries of 7 bytes each.
  const std::size_t custom = bytes.size() - 2 * 7 - 1;
  // Index of the first placeholder id, since two one-byte ids lie before the custom hero count.
  const std::size_t placeholders = custom - 2;
  // Going back over the four-byte placeholder count, the 20 hero bytes and the 8 teams gives the
  // first team byte, so the team count is at teams - 1.
  const std::size_t teams = placeholders - 4 - 20 - 8;
  bytes[custom + 1] = static_cast<char>(200);   // hero id of the first custom hero
  bytes[placeholders + 1] = static_cast<char>(156);
  bytes[teams - 1] = 1;                          // one team cannot be played
  TMapHeader back = Read(bytes, 28);
  // The entry with the unknown hero 200 is dropped, but all of its 7 bytes are still consumed,
  // otherwise hero 6 would not be found behind it.
  ASSERT_EQ(back.customHeroes.size(), 1u);
  EXPECT_EQ(back.customHeroes[0].heroId, 6);
  EXPECT_EQ(back.placeholderHeroIds, std::vector<int>{1});
  EXPECT_EQ(back.teamCount, 0);
  // Nor can more teams than players; such a count would open a map that cannot be saved.
  for (int count : {9, 127, -1}) {
    std::string teamBytes = bytes;
    teamBytes[teams - 1] = static_cast<char>(count);
    const TMapHeader read = Read(teamBytes, 28);
    EXPECT_EQ(read.teamCount, 0) << count;
    EXPECT_EQ(read.teams, (std::array<int, MapPlayerCount>{})) << count;
  }
  // Eight teams of one player each can be played; a team at or past the count is team 0.
  const struct {
    int count;
    std::array<int, MapPlayerCount> stored, read;
  } teamCases[] = {{8, {7, 6, 5, 4, 3, 2, 1, 0}, {7, 6, 5, 4, 3, 2, 1, 0}},
                   {3, {0, 1, 2, 3, 4, 2, 1, 0}, {0, 1, 2, 0, 0, 2, 1, 0}}};
  for (const auto& c : teamCases) {
    std::string teamBytes = bytes;
    teamBytes[teams - 1] = static_cast<char>(c.count);
    for (int p = 0; p < MapPlayerCount; ++p)
      teamBytes[teams + p] = static_cast<char>(c.stored[p]);
    const TMapHeader read = Read(teamBytes, 28);
    EXPECT_EQ(read.teamCount, c.count);
    EXPECT_EQ(read.teams, c.read) << c.count;
  }
  // A main town type past the town table is a random town, as 255 is.
  TMapHeader town;
  town.players[0].hasMainTown = true;
  town.players[0].mainTownType = 5;
  town.players[0].mainTown = {3, 4, 0};
  std::string townBytes = Bytes(town, 2);
  // After playable, size, two levels, the two empty texts, difficulty and level limit,
  // then the player's flags, tactic, chosen flag, town types and the two main-town flags.
  const std::size_t type = 1 + 4 + 1 + 4 + 4 + 1 + 1 + 3 + 1 + 2 + 1 + 1 + 1;
  ASSERT_EQ(townBytes[type], 5);
  // The first value just past the table and the last one before 255 both read as -1.
  for (int value : {TownTypeCount, 254}) {
    townBytes[type] = static_cast<char>(value);
    EXPECT_EQ(Read(townBytes, 28).players[0].mainTownType, -1) << value;
  }
  std::string negative = bytes;
  // Integers are stored low byte first, so the count of 2 becomes 0x80000002, a negative number,
  // and the whole header is refused instead of one entry being dropped.
  negative[placeholders - 1] = static_cast<char>(0x80);  // the top byte of the placeholder count
  EXPECT_THROW(Read(negative, 28), TMapFileError);

  // A victory's resource (a byte), creature or artifact (two bytes) or transported
  // artifact (a byte) beyond its table. The item lies before the amount or the town's
  // position, the loss kind, the team count, 20 hero bytes, the placeholder count and
  // the custom hero count.
  const struct {
    // itemWidth is the size of the item in bytes, after the number of bytes between it and the
    // loss kind, and bad the value put in its last byte. For artifact 100 in two bytes, a 1 in the
    // high byte gives 100 + 256 = 356.
    int kind, item;
    std::size_t itemWidth, after;
    char bad;
  } unknownItems[] = {{2, 6, 1, 4, 7},                        // the seventh resource
                      {1, 3, 2, 4, 3},                        // creature 3 + 768
                      {0, 100, 2, 0, 1},                      // artifact 100 + 256
                      {10, 100, 1, 3, static_cast<char>(200)}};
  for (const auto& u : unknownItems) {
    SCOPED_TRACE(u.kind);
    TMapHeader header;
    header.victory = {.kind = u.kind, .item = u.item, .amount = 5};
    std::string v = Bytes(header, 2);
    // Steps back over the custom hero count, placeholder count, hero bytes, team count, loss kind
    // and the data after the item, ending at the item's low byte.
    const std::size_t at = v.size() - u.after - 1 - 1 - 20 - 4 - 1 - u.itemWidth;
    ASSERT_EQ(v[at], u.item);
    EXPECT_EQ(Read(v, 28).victory.item, u.item);
    // For a two-byte item this is the high byte; for a one-byte item it is the item itself.
    v[at + u.itemWidth - 1] = u.bad;
    EXPECT_THROW(Read(v, 28), TMapFileError);
  }

  // The nearest values outside the known kinds, which run from -1 to 10.
  for (int value : {11, -2}) {
    TMapHeader victory;
    std::string v = Bytes(victory, 2);
    // Victory kind: after the 8 player records; find it as the byte before the loss kind.
    const std::size_t kind = v.size() - 20 - 4 - 1 - 1 - 1 - 1;
    ASSERT_EQ(static_cast<signed char>(v[kind]), -1);
    v[kind] = static_cast<char>(value);
    EXPECT_THROW(Read(v, 28), TMapFileError) << value;
  }
}

}  // namespace
