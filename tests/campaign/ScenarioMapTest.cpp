/*
 * Builds map files in memory and reads them back through TGzDeflatedScenarioMap, checking the
 * summary it keeps and the exceptions it throws. A test takes the header from DemoMapHeader,
 * changes some fields, has MapFileBytes turn it into file bytes with a format code, and hands
 * these to the constructor for a given edition. For a refused file the exception also goes through
 * ScenarioMapCreateFailureMessage. The texts and hero names used here are global, so the fixture
 * sets them before each test and cleans up afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CampaignEditor/campaign/ScenarioMap.h"
#include "CampaignFileTestSupport.h"
#include "CampaignTestSupport.h"
#include "model/HeroTables.h"

namespace {

class ScenarioMapTest : public ::testing::Test {
protected:
  void SetUp() override {
    LoadDemoCampaignTexts();
    // HeroTraits is global, so the old name is kept for TearDown. The known name shows when a hero
    // without a name in the map falls back to the table.
    m_savedName = HeroTraits[20].name;
    HeroTraits[20].name = "Default Twenty";
  }
  void TearDown() override {
    HeroTraits[20].name = m_savedName;
    CampaignEditorTextTable().Clear();
    ResetCampaignTypeTexts();
    ResetCampaignLists();
  }

  // Uses the name x.ztm, which the refusal tests also pass on for the message. A refused file
  // leaves by exception.
  static TGzDeflatedScenarioMap Make(const TByteVector& bytes, int edition, bool anyVersion) {
    return TGzDeflatedScenarioMap("x.ztm", bytes, edition, anyVersion);
  }

  std::string m_savedName;
};

TEST_F(ScenarioMapTest, SummaryOfTheHeader) {
  TMapHeader header = DemoMapHeader("Frost Road");
  header.players[0].heroes.push_back({20, ""});
  header.players[0].openPlaceholders = 2;
  // Entry 9 has an empty name, which counts as no custom name: GetCustomHeroNames is expected to
  // hold 7 and 11 alone.
  header.customHeroes = {{7, -1, "Custom Seven", 0xff}, {9, -1, "", 0xff}, {11, -1, "Eleven", 0xff}};
  // Being open to the computer makes a player present but shows no flag of its own: player 1 is
  // expected to have Present and HasRandomHero.
  header.players[1].canBeComputer = true;
  header.players[1].hasRandomHero = true;
  header.players[2].canBeHuman = true;
  header.players[2].hasMainTown = true;
  header.players[2].mainTownType = -1;  // a random town
  header.players[2].mainTown = {20, 20, 0};
  header.heroesForHire.reset(12);
  const TByteVector bytes = MapFileBytes(header, 28, 2);

  const TGzDeflatedScenarioMap map("frost.ztm", bytes, 2, false);
  EXPECT_EQ(map.GetFileName(), "frost.ztm");
  EXPECT_EQ(map.GetTitle(), "Frost Road");
  EXPECT_EQ(map.GetBytes(), bytes);
  EXPECT_EQ(map.FirstHumanPlayer(), 0);

  const TScenarioMapPlayer& p0 = map.GetPlayer(0);
  EXPECT_EQ(p0.flags, TScenarioMapPlayer::Present | TScenarioMapPlayer::CanBeHuman | TScenarioMapPlayer::HasMainTown |
                          TScenarioMapPlayer::GeneratesHero);
  EXPECT_EQ(p0.mainTownType, 2);
  EXPECT_EQ(p0.placeholderCount, 2);
  EXPECT_EQ(p0.heroes, (THeroNames{{5, "Vessa"}, {7, "Custom Seven"}, {20, "Default Twenty"}}));

  const TScenarioMapPlayer& p1 = map.GetPlayer(1);
  EXPECT_EQ(p1.flags, TScenarioMapPlayer::Present | TScenarioMapPlayer::HasRandomHero);
  EXPECT_EQ(p1.mainTownType, -1);
  // A random town and no town both give type -1; the HasMainTown bit tells player 2 from player 1.
  EXPECT_EQ(map.GetPlayer(2).flags & TScenarioMapPlayer::HasMainTown, TScenarioMapPlayer::HasMainTown);
  EXPECT_EQ(map.GetPlayer(2).mainTownType, -1);
  EXPECT_EQ(map.GetPlayer(4).flags, 0);
  EXPECT_TRUE(map.GetPlayer(4).heroes.empty());

  EXPECT_EQ(map.GetCustomHeroNames(), (THeroNames{{7, "Custom Seven"}, {11, "Eleven"}}));
  EXPECT_EQ(map.GetHeroName(11), "Eleven");
  EXPECT_EQ(map.GetHeroName(20), "Default Twenty");
  // Heroes run from 0 to 155, so 156 gives an empty name instead of an exception; a player index
  // past 7 throws.
  EXPECT_EQ(map.GetHeroName(156), "");
  EXPECT_FALSE(map.IsHeroAllowed(12));
  EXPECT_TRUE(map.IsHeroAllowed(155));
  EXPECT_FALSE(map.IsHeroAllowed(-1));
  EXPECT_FALSE(map.IsHeroAllowed(156));
  EXPECT_THROW(map.GetPlayer(8), TRuntimeError);
}

TEST_F(ScenarioMapTest, PlainMapFilesReadTheSame) {
  const TMapHeader header = DemoMapHeader("Plain");
  const TGzDeflatedScenarioMap packed("a.ztm", MapFileBytes(header, 21, 1, true), 1, false);
  const TGzDeflatedScenarioMap plain("a.ztm", MapFileBytes(header, 21, 1, false), 1, false);
  EXPECT_EQ(plain.GetTitle(), packed.GetTitle());
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(plain.GetPlayer(p).flags, packed.GetPlayer(p).flags);
    EXPECT_EQ(plain.GetPlayer(p).heroes, packed.GetPlayer(p).heroes);
  }
}

struct TVersionCase {
  int edition;
  int code;
  int formatIndex;  // in which the header is written
  // Lets in the in-between codes 20 and 27, but not a code above the edition's limit: 28 in
  // edition 1 is refused even with it.
  bool anyVersion;
  bool accepted;
  const char* message;  // when refused
};

// Editions 0, 1 and 2 take codes up to 14, 21 and 28. A code above that, or 13 below the lowest,
// is reported as another edition's. Codes 20 in edition 1 and 27 in edition 2 lie within the
// limits and are reported as test versions unless anyVersion is set.
TEST_F(ScenarioMapTest, FormatCodesAndEditionLimits) {
  const TVersionCase cases[] = {
    {0, 14, 0, false, true, ""},
    {0, 21, 1, false, false, "The map x.ztm was made for another edition of the game."},
    {0, 28, 2, true, false, "The map x.ztm was made for another edition of the game."},
    {1, 14, 0, false, true, ""},
    {1, 21, 1, false, true, ""},
    {1, 20, 1, false, false, "The map x.ztm was made with a test version of the map format."},
    {1, 20, 1, true, true, ""},
    {1, 28, 2, true, false, "The map x.ztm was made for another edition of the game."},
    {2, 14, 0, false, true, ""},
    {2, 21, 1, false, true, ""},
    {2, 28, 2, false, true, ""},
    {2, 27, 2, false, false, "The map x.ztm was made with a test version of the map format."},
    {2, 27, 2, true, true, ""},
    {2, 13, 0, false, false, "The map x.ztm was made for another edition of the game."},
  };
  for (const TVersionCase& c : cases) {
    const TByteVector bytes = MapFileBytes(DemoMapHeader("V"), c.code, c.formatIndex);
    if (c.accepted) {
      EXPECT_EQ(Make(bytes, c.edition, c.anyVersion).GetFormatVersion(), c.code);
      continue;
    }
    try {
      Make(bytes, c.edition, c.anyVersion);
      ADD_FAILURE() << c.edition << " " << c.code;
    } catch (const TCampaignScenarioMap::TMapFileIsIncorrectVersion& failure) {
      EXPECT_EQ(failure.GetLimit(), MapFormatLimit(c.edition));
      EXPECT_EQ(failure.GetVersion(), c.code);
      EXPECT_EQ(ScenarioMapCreateFailureMessage("x.ztm", failure), c.message);
    }
  }
}

// The oldest map files name heroes 0-127 only: the heroes after them do not exist in
// that edition and must not be offered for the scenario.
TEST_F(ScenarioMapTest, AllowedHeroesAreThoseTheFileCanName) {
  // Code 14 comes with editions 0 and 2 and expects 128 both times: the count follows the file's
  // format, not the edition.
  const struct {
    int code;
    int formatIndex;
    int edition;
    int named;  // heroes the file's set holds
  } cases[] = {{14, 0, 0, 128}, {15, 0, 1, 128}, {14, 0, 2, 128}, {21, 1, 1, 156}, {28, 2, 2, 156}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    TMapHeader header = DemoMapHeader("Heroes");
    // Everything is set and 12 removed, so the count shows how many heroes the file could carry:
    // 128 - 1 = 127 for the old format, 156 - 1 = 155 for the later ones.
    header.heroesForHire.set().reset(12);
    const TGzDeflatedScenarioMap map = Make(MapFileBytes(header, c.code, c.formatIndex), c.edition, true);
    EXPECT_FALSE(map.IsHeroAllowed(12));
    EXPECT_TRUE(map.IsHeroAllowed(0));
    EXPECT_TRUE(map.IsHeroAllowed(127));
    EXPECT_FALSE(map.IsHeroAllowed(-1));
    EXPECT_FALSE(map.IsHeroAllowed(156));
    EXPECT_EQ(map.GetAllowedHeroes().count(), static_cast<std::size_t>(c.named - 1));
    EXPECT_EQ(map.IsHeroAllowed(128), c.named > 128);
    EXPECT_EQ(map.IsHeroAllowed(155), c.named > 128);
  }
}

TEST_F(ScenarioMapTest, UnplayableMapsAreRefused) {
  TMapHeader notPlayable = DemoMapHeader("U");
  notPlayable.playable = false;
  TMapHeader noHuman = DemoMapHeader("C");
  // Player 0 is the one human player of the demo header, so this leaves none.
  noHuman.players[0].canBeHuman = false;
  for (const TMapHeader& header : {notPlayable, noHuman}) {
    try {
      Make(MapFileBytes(header, 28, 2), 2, false);
      ADD_FAILURE() << header.name;
    } catch (const TCampaignScenarioMap::TMapIsUnplayable& failure) {
      EXPECT_EQ(ScenarioMapCreateFailureMessage("x.ztm", failure),
                "The map x.ztm cannot be played and cannot be part of a campaign.");
    }
  }
  // The last player alone is enough.
  TMapHeader lastHuman = DemoMapHeader("L");
  // Moves that human player to index 7, the last one FirstHumanPlayer has to look at.
  std::swap(lastHuman.players[0], lastHuman.players[7]);
  EXPECT_EQ(Make(MapFileBytes(lastHuman, 28, 2), 2, false).FirstHumanPlayer(), 7);
}

TEST_F(ScenarioMapTest, EveryCutInsideTheHeaderIsAnInvalidFile) {
  TMapHeader header = DemoMapHeader("Cut");
  header.customHeroes = {{7, -1, "Custom Seven", 0xff}};
  // With 0 as the last argument nothing follows the header, so each shorter length cuts into it.
  const TByteVector plain = MapFileBytes(header, 28, 2, false, 0);
  for (std::size_t length = 0; length < plain.size(); ++length) {
    const TByteVector cut(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length));
    // The cut is tried as it is and packed again, which gives a complete gzip stream whose content
    // ends too early. Length 0 covers the empty file.
    for (const TByteVector& bytes : {cut, ZlibGzip(cut)}) {
      try {
        Make(bytes, 2, true);
        ADD_FAILURE() << length;
      } catch (const TCampaignScenarioMap::TMapFileIsInvalid& failure) {
        EXPECT_EQ(ScenarioMapCreateFailureMessage("x.ztm", failure), "The file x.ztm is not a valid map file.");
      }
    }
  }
  EXPECT_EQ(Make(plain, 2, false).GetTitle(), "Cut");
}

// A gzip stream damaged past its own header, and a header no map can have (a size
// that is none of the four), are no valid map either.
TEST_F(ScenarioMapTest, ADamagedStreamOrAnImpossibleHeaderIsAnInvalidFile) {
  const TMapHeader header = DemoMapHeader("D");
  const TByteVector plain = MapFileBytes(header, 28, 2, false);
  TByteVector damaged = ZlibGzip(plain);
  // A gzip header without optional fields takes 10 bytes, so index 10 starts the deflate data.
  // 0x07 is binary 111: the low bit marks the final block, the two above it give type 3.
  damaged[10] = 0x07;  // the first deflate block: final, of the reserved type
  TByteVector oddSize = plain;
  // Stops the test if the layout moves: the code takes bytes 0-3, the playable flag byte 4 and the
  // size byte 5.
  ASSERT_EQ(static_cast<unsigned char>(oddSize[5]), header.size);  // after the code and the playable flag
  oddSize[5] = 37;
  for (const TByteVector& bytes : {damaged, oddSize}) {
    try {
      Make(bytes, 2, true);
      ADD_FAILURE() << bytes.size();
    } catch (const TCampaignScenarioMap::TMapFileIsInvalid& failure) {
      EXPECT_EQ(ScenarioMapCreateFailureMessage("x.ztm", failure), "The file x.ztm is not a valid map file.");
    }
  }
}

}  // namespace
