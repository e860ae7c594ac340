// Maps written by the map editor's own model, in each of its formats, taken into a
// campaign: what the campaign reads of them, and what it keeps of its options when
// one map is replaced by another.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CampaignEditor/campaign/Campaign.h"
#include "CampaignFileTestSupport.h"
#include "CampaignTestSupport.h"
#include "TestObjects.h"
#include "foundation/tables/GameTables.h"
#include "model/Hero.h"
#include "model/MapFile.h"

namespace {

class ModelMapScenarioTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    SetMapObjectTemplates(TObjectTypeList());
    // A map is playable only with an artifact the game can hand out.
    ArtifactTraits[9].classBit = 2;
  }
  void TearDown() override {
    ResetMapObjectTemplates();
    ModelTest::TearDown();
  }

  // The whole map file as the editor saves it: format code, body, gzip.
  static TByteVector FileBytes(const TGameMap& map) {
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    out << GetFormatCode(map.GetFormat());
    map.Write(out);
    const std::string plain = buffer.str();
    return ZlibGzip(TByteVector(plain.begin(), plain.end()));
  }

  int AddHero(TGameMap& map, int owner, int heroId, int x, int y, const std::string& ownName = "") {
    auto object = factory.CreateNonRandomHero(Hero(), owner, heroId);
    if (!ownName.empty()) {
      auto& hero = dynamic_cast<THero&>(*object);
      hero.SetName(ownName);
      hero.SetCustom(CustomName, true);
    }
    return map.AddObject(false, std::move(object), x, y).index;
  }

  // Player 0: a main town of type 3 that generates a hero, heroes 17 (named on the
  // map) and 18; player 1: a town of type 1 and hero 30, in the far corner of the
  // map's last level.
  TGameMap TwoPlayerMap(int format, int sizeIndex = 0, bool underground = false) {
    TGameMap map = LandMap(format, underground, sizeIndex);
    const int town = Add(map, Town(3), 4, 4, 0);
    AddHero(map, 0, 17, 10, 4, "Named Seventeen");
    AddHero(map, 0, 18, 12, 4);
    const int last = map.GetSize() - 1;
    map.AddObject(underground, Create(map, Town(1), 1), last, last - 4);
    map.AddObject(underground, factory.CreateNonRandomHero(Hero(), 1, 30), last, last);
    TMapPlayers players = map.GetPlayers();
    players[0].SetMainTown({false, town});
    players[0].SetMainTownOption(true);
    players[1].flags |= TMapPlayer::CanBeHuman;
    map.SetPlayers(players);
    return map;
  }
};

TEST_F(ModelMapScenarioTest, EveryFormatIsReadAsTheEditorWroteIt) {
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(format);
    TGameMap map = TwoPlayerMap(format);
    // Hero 18 renamed for the whole map: a name only the newest header carries.
    THeroPrototype renamed = map.GetHeroPrototype(18);
    renamed.SetName("Map Eighteen");
    map.SetHeroPrototype(18, renamed);
    const TByteVector bytes = FileBytes(map);
    const TGzDeflatedScenarioMap scenario("m.ztm", bytes, 2, false);
    EXPECT_EQ(scenario.GetBytes(), bytes);
    const TScenarioMapPlayer& p0 = scenario.GetPlayer(0);
    EXPECT_TRUE(p0.IsHumanPlayable());
    EXPECT_TRUE(scenario.GetPlayer(1).IsHumanPlayable());
    EXPECT_TRUE(p0.flags & TScenarioMapPlayer::HasMainTown);
    EXPECT_TRUE(p0.GeneratesMainTownHero());
    // The oldest format keeps no town type in its header.
    EXPECT_EQ(p0.mainTownType, format == 0 ? -1 : 3);
    if (format == 0) {
      EXPECT_TRUE(p0.heroes.empty());
    } else {
      EXPECT_EQ(p0.heroes, (THeroNames{{17, "Named Seventeen"}, {18, format == 2 ? "Map Eighteen" : "Hero18"}}));
      EXPECT_EQ(scenario.GetPlayer(1).heroes, (THeroNames{{30, "Hero30"}}));
    }
    EXPECT_FALSE(scenario.IsHeroAllowed(17)) << "a hero on the map is not for hire";
    EXPECT_TRUE(scenario.IsHeroAllowed(5));
    EXPECT_EQ(scenario.IsHeroAllowed(140), format > 0);
  }
}

// A map of every size, with one level or two, in each format, is taken by exactly the
// editions whose limit holds its format; what is taken reads the same whatever the
// map's size, and a campaign of the edition keeps it byte for byte in its last slot.
TEST_F(ModelMapScenarioTest, MapsOfEverySizeAreTakenByTheEditionsThatHoldTheirFormat) {
  struct TCase {
    int format, sizeIndex;
    bool underground;
  };
  const TCase cases[] = {{0, 0, false}, {0, 3, true}, {1, 1, true}, {1, 2, false}, {2, 2, true}, {2, 3, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.sizeIndex << " " << c.underground);
    const TByteVector bytes = FileBytes(TwoPlayerMap(c.format, c.sizeIndex, c.underground));
    for (int edition = 0; edition < 3; ++edition) {
      SCOPED_TRACE(edition);
      if (c.format > edition) {
        try {
          TGzDeflatedScenarioMap("m.ztm", bytes, edition, false);
          ADD_FAILURE() << "taken";
        } catch (const TCampaignScenarioMap::TMapFileIsIncorrectVersion& failure) {
          EXPECT_EQ(failure.GetVersion(), GetFormatCode(c.format));
          EXPECT_EQ(failure.GetLimit(), MapFormatLimit(edition));
        }
        continue;
      }
      TCampaign campaign(19);
      const int last = campaign.GetSlotCount() - 1;
      campaign.SetScenarioMap(last, std::make_shared<TGzDeflatedScenarioMap>("m.ztm", bytes, edition, false));
      const TByteVector saved = WriteCampaignBytes(campaign, edition);
      const auto [read, readEdition] = ReadCampaignBytes(saved);
      EXPECT_EQ(readEdition, edition);
      const TCampaignScenarioMap& map = *read.GetScenario(last).GetMap();
      EXPECT_EQ(read.GetScenario(last).GetMap()->GetBytes(), bytes);
      EXPECT_EQ(map.GetFormatVersion(), GetFormatCode(c.format));
      for (int p : {0, 1})
        EXPECT_TRUE(map.GetPlayer(p).IsHumanPlayable()) << p;
      EXPECT_FALSE(map.GetPlayer(2).IsPresent());
      EXPECT_EQ(map.GetPlayer(0).mainTownType, c.format == 0 ? -1 : 3);
      if (c.format > 0) {
        EXPECT_EQ(map.GetPlayer(0).heroes, (THeroNames{{17, "Named Seventeen"}, {18, "Hero18"}}));
        EXPECT_EQ(map.GetPlayer(1).heroes, (THeroNames{{30, "Hero30"}}));
      }
      EXPECT_EQ(WriteCampaignBytes(read, readEdition), saved);
    }
  }
}

// A campaign whose options name the first map's players, heroes and town type, the
// map then replaced by later versions of itself: what stays must save and read back.
TEST_F(ModelMapScenarioTest, OptionsFittedToAReplacedMapSaveAndReadBack) {
  struct TCase {
    const char* what;
    int format;
    bool keepPlayer1, keepTown, keepHero18, renameHero17;
  };
  const TCase cases[] = {
    {"unchanged", 2, true, true, true, false},
    {"player 1 gone", 2, false, true, true, false},
    {"hero 18 gone, 17 renamed", 2, true, true, false, true},
    {"main town gone", 2, true, false, true, false},
    {"older format", 1, true, true, true, false},
    {"oldest format", 0, true, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TCampaign campaign(4);
    campaign.SetScenarioMap(0, std::make_shared<TGzDeflatedScenarioMap>("a.ztm", FileBytes(TwoPlayerMap(2)), 2, false));
    campaign.SetScenarioMap(1, std::make_shared<TGzDeflatedScenarioMap>("b.ztm", FileBytes(TwoPlayerMap(2)), 2, false));
    campaign.SetPrerequisite(1, 0, true);
    auto choice = std::make_unique<TScenarioOptionsBonus>(0);
    choice->AddBonus(std::make_unique<TScenarioBonusBuilding>(5));
    choice->AddBonus(std::make_unique<TScenarioBonusArtifact>(17, 9));
    choice->AddBonus(std::make_unique<TScenarioBonusCreature>(18, 3, 20));
    choice->AddBonus(std::make_unique<TScenarioBonusSpell>(MainTownHero, 15));
    campaign.SetScenarioStartingOptions(0, std::move(choice));
    using TCross = TScenarioOptionsCrossoverScenario;
    campaign.SetScenarioStartingOptions(1, std::make_unique<TCross>(std::vector<TCross::TEntry>{{0, 1}}));

    TGameMap next = LandMap(c.format);
    const int town = c.keepTown ? Add(next, Town(3), 4, 4, 0) : -1;
    AddHero(next, 0, 17, 10, 4, c.renameHero17 ? "Renamed" : "Named Seventeen");
    if (c.keepHero18)
      AddHero(next, 0, 18, 12, 4);
    if (c.keepPlayer1) {
      Add(next, Town(1), 20, 20, 1);
      AddHero(next, 1, 30, 24, 20);
    }
    TMapPlayers players = next.GetPlayers();
    if (town >= 0) {
      players[0].SetMainTown({false, town});
      players[0].SetMainTownOption(true);
    }
    if (c.keepPlayer1)
      players[1].flags |= TMapPlayer::CanBeHuman;
    next.SetPlayers(players);
    const TByteVector nextBytes = FileBytes(next);
    for (int slot : {0, 1})
      campaign.SetScenarioMap(slot, std::make_shared<TGzDeflatedScenarioMap>("a.ztm", nextBytes, 2, false));

    const TByteVector saved = WriteCampaignBytes(campaign, 2);
    const auto [read, edition] = ReadCampaignBytes(saved);
    EXPECT_EQ(WriteCampaignBytes(read, edition), saved);
    for (int slot : {0, 1}) {
      ASSERT_TRUE(read.GetScenario(slot).HasMap());
      EXPECT_EQ(read.GetScenario(slot).GetMap()->GetBytes(), nextBytes);
      EXPECT_TRUE(StartingOptionsAreEquivalent(*read.GetScenario(slot).GetStartingOptions(),
                                               *campaign.GetScenario(slot).GetStartingOptions()));
    }
    const auto& kept = dynamic_cast<const TScenarioOptionsBonus&>(*campaign.GetScenario(0).GetStartingOptions());
    // Buildings stay with a town of the same type (the oldest format names none);
    // heroes with the player's hero list; -2 with a main town that generates one.
    const bool building = c.keepTown && c.format > 0;
    const bool hero17 = c.format > 0;
    const bool hero18 = c.keepHero18 && c.format > 0;
    const bool mainTownHero = c.keepTown;
    EXPECT_EQ(kept.GetBonuses().size(), std::size_t(building + hero17 + hero18 + mainTownHero));
    const auto& cross = dynamic_cast<const TCross&>(*campaign.GetScenario(1).GetStartingOptions());
    EXPECT_EQ(cross.GetEntries(), (std::vector<TCross::TEntry>{{0, c.keepPlayer1 ? 1 : 0}}));
  }
}

}  // namespace

namespace {

// The largest maps, filled with objects and with texts at their limits, in every format:
// a campaign stores them byte for byte, reads their headers (the hero in the far corner
// of the underground included) and saves and reads back the same.
TEST_F(ModelMapScenarioTest, LargestFullMapsAreCarriedWhole) {
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(format);
    TGameMap map = LandMap(format, true, 3);
    map.SetName(std::string(30, 'N'));
    map.SetDescription(std::string(150, 'D') + "\n" + std::string(149, 'E'));
    const int town = Add(map, Town(3), 140, 140, 0);
    AddHero(map, 0, 17, 0, 0, std::string(12, 'Z'));
    map.AddObject(true, factory.CreateNonRandomHero(Hero(), 0, 18), 143, 143);
    for (int i = 0; i < 3000; ++i)
      Add(map, Monster(), 2 + (i % 70) * 2, 10 + (i / 70) * 2, -1, i % 2 == 1);
    TMapPlayers players = map.GetPlayers();
    players[0].SetMainTown({false, town});
    map.SetPlayers(players);
    map.SetRumors(std::vector<TRumor>(30, TRumor{std::string(60, 'r'), std::string(300, 'x')}));
    std::vector<TTimedEvent> events(500);
    for (TTimedEvent& event : events) {
      event.name = std::string(60, 'e');
      event.message = std::string(format == 0 ? 300 : 5000, 'm');
    }
    map.SetTimedEvents(events);
    if (format == 2)
      for (int id = 0; id < HeroCount; ++id) {
        THeroPrototype hero = map.GetHeroPrototype(id);
        hero.SetName(std::string(12, static_cast<char>('A' + id % 26)));
        hero.SetBiography(std::string(30000, 'b'));
        map.SetHeroPrototype(id, hero);
      }
    const TByteVector bytes = FileBytes(map);
    TCampaign campaign(4);
    for (int slot = 0; slot < 4; ++slot)
      campaign.SetScenarioMap(slot, std::make_shared<TGzDeflatedScenarioMap>("m.ztm", bytes, 2, false));
    const auto& scenario = dynamic_cast<const TGzDeflatedScenarioMap&>(*campaign.GetScenario(0).GetMap());
    EXPECT_EQ(scenario.GetBytes(), bytes);
    EXPECT_EQ(scenario.GetTitle(), std::string(30, 'N'));
    if (format > 0) {
      // Hero 18 keeps the map's own name for it in the newest format.
      const std::string hero18 = format == 2 ? std::string(12, 'S') : "Hero18";
      EXPECT_EQ(scenario.GetPlayer(0).heroes, (THeroNames{{17, std::string(12, 'Z')}, {18, hero18}}));
    }
    const TByteVector saved = WriteCampaignBytes(campaign, 2);
    const auto [read, edition] = ReadCampaignBytes(saved);
    EXPECT_EQ(WriteCampaignBytes(read, edition), saved);
    EXPECT_EQ(read.GetScenario(3).GetMap()->GetBytes(), bytes);
  }
}

}  // namespace
