// The demo data set's template and obstacle tables read as the generator reads them.
#include "Editor/rmg/RandomMapGenerator.h"
#include "Editor/rmg/Templates.h"
#include "ChangedTemplates.h"
#include "RmgWorld.h"
#include "foundation/Random.h"
#include "foundation/tables/GameTables.h"
#include "Libraries/ResourceManager/ResourceManager.h"
#include "foundation/tables/TableResources.h"
#include "foundation/RawIStream.h"
#include "model/GameMap.h"
#include "model/HeroTables.h"
#include "model/MapLevel.h"
#include "model/PlainObjects.h"
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>

using namespace ResourceManager;

namespace {

TEST(DemoTables, TemplatesQualifyForEverySizeAndObstacleRowsAreComplete) {
  SetDataDirectory(QV_BUILD_DATA_DIR "/");
  t_open_errors code = -1;
  ASSERT_TRUE(OpenArchives(true, true, &code));
  TTableRows templates, obstacles;
  ASSERT_TRUE(AcquireTableRows("rmg.txt", templates));
  ASSERT_TRUE(AcquireTableRows("rand_trn.txt", obstacles));
  CloseArchives();
  for (int size : {36, 72, 108, 144})
    for (int levels : {1, 2}) {
      t_template_request request;
      request.width = request.height = size;
      request.levels = levels;
      request.humans = 2;
      request.computers = 0;
      EXPECT_FALSE(parse_templates(templates, request).empty()) << size << " " << levels;
      // Eight players, and three or four humans alone, from a 36x36 surface with an
      // underground up.
      request.humans = 1;
      request.computers = 7;
      EXPECT_EQ(parse_templates(templates, request).empty(), size * levels < 72) << size << " " << levels;
      for (int humans : {3, 4}) {
        request.humans = humans;
        request.computers = 0;
        EXPECT_FALSE(parse_templates(templates, request).empty()) << size << " " << levels << " " << humans;
      }
    }
  ASSERT_GT(obstacles.size(), 3u);
  const std::size_t n = obstacles.size() - 3;
  for (std::size_t r = 3; r < obstacles.size(); ++r) EXPECT_EQ(obstacles[r].size(), 16 + 2 * n);
}

// The demo data set opened through the resource library, as the generator reads it,
// and closed again after the test.
struct TOpenDemoTables {
  TOpenDemoTables() {
    SetDataDirectory(QV_BUILD_DATA_DIR "/");
    t_open_errors code = -1;
    EXPECT_TRUE(OpenArchives(true, true, &code));
    LoadObjectClassTraits();
    EXPECT_TRUE(LoadCreatureTraits());
    EXPECT_TRUE(LoadArtifactTraits());
    EXPECT_TRUE(LoadSpellTraits());
    UseArchiveObjectShapes();
  }
  ~TOpenDemoTables() {
    SetObjectShapeSource(nullptr);
    ResetDefNameTable();
    ResetGameTables();
    CloseArchives();
  }
};

// The whole generator on the demo data set, through the resource library.
TEST(DemoTables, GeneratesAMapFromTheDemoDataSet) {
  const TOpenDemoTables demo;
  ASSERT_FALSE(HasFailure());
  type_random_map_parameters parameters(72, 72, 2);
  TMemoryFile file;
  EXPECT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
  EXPECT_GT(file.bytes.size(), 72u * 72 * 2 * 7);
}

// The generator counts creatures out of their table cells and picks spells by the
// level a cell gives: cells at the ends of the int range, spell levels no guild has
// and creature levels past the seven still give a map in every format.
TEST(DemoTables, GeneratesOverCreatureAndSpellCellsOfOddValues) {
  const TOpenDemoTables demo;
  ASSERT_FALSE(HasFailure());
  const int cells[] = {INT_MIN, -1, 0, 1, 2, 99, 1000, 65535, INT_MAX, 7, 300000};
  const int levels[] = {9, 0, -1, 6, 99, INT_MIN, INT_MAX, 1, 2, 3, 4, 5};
  int k = 0;
  for (TCreatureTraits& c : CreatureTraits) {
    for (int& v : c.values1)
      v = cells[(k += 3) % 11];
    for (int& v : c.values2)
      v = cells[(k += 5) % 11];
    c.level = levels[(k += 1) % 12];
  }
  for (TSpellTraits& s : SpellTraits) {
    s.level = levels[(k += 7) % 12];
    s.schools = k % 3 ? 15 : 0;
    for (int& v : s.townValues)
      v = cells[(k += 2) % 11];
  }
  for (int format = 0; format < 3; ++format) {
    SeedRand(static_cast<unsigned>(40 + format));
    type_random_map_parameters parameters(36, 36, format == 2 ? 2 : 1);
    parameters.map_format = format;
    parameters.monster_strength = format - 1;
    TMemoryFile file;
    EXPECT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten) << format;
    EXPECT_GT(file.bytes.size(), 36u * 36 * 7) << format;
  }
}

}  // namespace

namespace {

std::uint32_t demoSeed = 0;
std::uint32_t DemoClock() { return demoSeed; }

// The generator takes these tables and the seed above until the end of the scope.
struct TGenerateFrom {
  explicit TGenerateFrom(t_generator_tables& tables) {
    set_generator_tables(&tables);
    set_generator_clock(DemoClock);
  }
  ~TGenerateFrom() {
    set_generator_clock(nullptr);
    set_generator_tables(nullptr);
  }
  TGenerateFrom(const TGenerateFrom&) = delete;
  TGenerateFrom& operator=(const TGenerateFrom&) = delete;
};

// A treasure, resource or dwelling that a zone's placement puts on a tile sealed around a
// border guard keeps its visiting tile free: the obstacles that fill the seal never bury it.
TEST(DemoTables, ObstaclesLeaveVisitingTilesOnSealedGroundFree) {
  const TOpenDemoTables demo;
  ASSERT_FALSE(HasFailure());
  TChangedTemplates tables;
  ASSERT_TRUE(tables.demo.load_template_rows(tables.templates));
  ChangeZoneRows(tables.templates, [](std::vector<std::string>& row) {
    if (!row[76].empty()) row[80] = "x";
    row[67] = "2000";
    row[68] = "20000";
    row[69] = "40";
  });
  for (TCreatureTraits& t : CreatureTraits) {
    const int level = t.level < 0 ? 0 : t.level;
    t.values1[8] = 20 * (level + 1) * (level + 1);  // fight value
  }
  const TGenerateFrom generateFrom(tables);
  struct TCase {
    int size, levels, humans, computers, water, format;
    std::uint32_t seed;
  } cases[] = {{36, 1, 2, 0, 1, 2, 2377628743u}, {36, 1, 2, 0, 3, 0, 2377905908u}, {72, 2, 1, 3, 2, 0, 2375783616u}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "x" << c.levels << " players " << c.humans << "+" << c.computers
                                    << " water " << c.water << " format " << c.format << " seed " << c.seed);
    demoSeed = c.seed;
    type_random_map_generator gen(c.size, c.size, c.levels, c.humans, 1, c.computers, c.computers, c.water, 2,
                                  nullptr, c.format);
    ASSERT_TRUE(gen.generate());
    EXPECT_EQ(ObjectsOnOneAnother(gen), std::vector<std::string>{});
  }
}

// Treasure ranges at the int end, with creatures whose dwellings are worth the most a
// definition gives: a pile's remaining value and its sum stay within range and every
// template still gives a map.
TEST(DemoTables, TreasureRangesAtTheIntEndStillGiveAMap) {
  const TOpenDemoTables demo;
  ASSERT_FALSE(HasFailure());
  for (TCreatureTraits& c : CreatureTraits) c.values2[1] = INT_MAX;  // dwelling factor
  TChangedTemplates tables;
  ASSERT_TRUE(tables.demo.load_template_rows(tables.templates));
  ChangeZoneRows(tables.templates, [](std::vector<std::string>& row) {
    row[67] = row[68] = std::to_string(INT_MAX);
    row[69] = "10";
  });
  const TGenerateFrom generateFrom(tables);
  for (int levels : {1, 2}) {
    SCOPED_TRACE(levels);
    demoSeed = 300u + static_cast<std::uint32_t>(levels);
    type_random_map_parameters parameters(36, 36, levels);
    parameters.water = 0;
    TMemoryFile file;
    EXPECT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
  }
}

// What a map maker asks of the generator, as its dialog passes it on.
struct TRequest {
  int size, levels, humans, humanTeams, computers, computerTeams, water, monsters, format;
  void Fill(type_random_map_parameters& parameters) const {
    parameters.humans = humans;
    parameters.human_teams = humanTeams;
    parameters.computers = computers;
    parameters.computer_teams = computerTeams;
    parameters.water = water;
    parameters.monster_strength = monsters;
    parameters.map_format = format;
  }
};

// Each demo template alone, across sizes, levels, formats, water, monster strength and one
// or two players a side with and without teams: a template whose start zones or sizes do
// not take the request reports so, every other gives the same bytes again from the same
// seed, and no object stands off the map or on another's visiting tile.
TEST(DemoTables, EachTemplateRepeatsItsMapsAndKeepsObjectsApart) {
  const TOpenDemoTables demo;
  ASSERT_FALSE(HasFailure());
  TChangedTemplates tables;
  TTableRows rows;
  ASSERT_TRUE(tables.demo.load_template_rows(rows));
  std::vector<TTableRows> templates;
  for (std::size_t r = 3; r < rows.size(); ++r) {
    if (rows[r].empty() || rows[r][0].empty()) continue;
    if (rows[r][0][0] != ' ') templates.emplace_back(rows.begin(), rows.begin() + 3);
    templates.back().push_back(rows[r]);
  }
  ASSERT_EQ(templates.size(), 5u);  // Twin Valleys, Four Banners, Long March, Ring of Eight, Four Fords
  const TGenerateFrom generateFrom(tables);
  struct TCase : TRequest {
    bool generates[5];
  } cases[] = {
      {{36, 1, 1, 1, 0, 0, 3, -1, 0}, {true, false, false, false, false}},  // run as one human and one computer
      {{36, 2, 2, 1, 0, 0, 1, 0, 1}, {true, true, false, false, false}},
      {{72, 1, 1, 1, 2, 2, 0, 1, 2}, {false, true, false, false, false}},   // three players
      {{72, 2, 2, 2, 0, 0, 2, 1, 0}, {true, true, true, false, false}},     // islands halve the size measure
      {{108, 1, 2, 1, 2, 1, 1, -1, 2}, {false, true, false, false, false}},
      // Three or four humans: more than the first three have human start zones.
      {{72, 2, 3, 3, 1, 1, 0, 0, 1}, {false, false, false, false, true}},
      {{36, 1, 4, 2, 0, 0, 2, 1, 0}, {false, false, false, false, true}},
      // Five to eight players, however many of them human.
      {{72, 1, 1, 1, 4, 2, 0, 1, 2}, {false, false, false, true, false}},
      {{72, 1, 8, 4, 0, 0, 2, 0, 1}, {false, false, false, true, false}},
      {{36, 2, 3, 1, 2, 1, 1, -1, 0}, {false, false, false, true, false}},
      {{36, 1, 2, 1, 6, 2, 0, 0, 2}, {false, false, false, false, false}},  // eight starts do not fit on 36x36
  };
  std::uint32_t seed = 9001;
  for (std::size_t k = 0; k < templates.size(); ++k)
    for (const TCase& c : cases) {
      seed += 7919;
      SCOPED_TRACE(testing::Message() << templates[k][3][0] << " " << c.size << "x" << c.levels << " players "
                                      << c.humans << "/" << c.humanTeams << "+" << c.computers << "/"
                                      << c.computerTeams << " water " << c.water << " monsters " << c.monsters
                                      << " format " << c.format << " seed " << seed);
      tables.templates = templates[k];
      demoSeed = seed;
      type_random_map_parameters parameters(c.size, c.size, c.levels);
      c.Fill(parameters);
      TMemoryFile file;
      const unsigned char result = parameters.run_random_map_generator(file, nullptr);
      ASSERT_EQ(result, c.generates[k] ? kRandomMapWritten : kRandomMapNoTemplate);
      if (result != kRandomMapWritten) {
        EXPECT_TRUE(file.bytes.empty());
        continue;
      }
      type_random_map_generator gen(c.size, c.size, c.levels, parameters.humans, c.humanTeams, parameters.computers,
                                    c.computerTeams, c.water, c.monsters + 3, nullptr, c.format);
      ASSERT_TRUE(gen.generate());
      TMemoryFile again;
      ASSERT_TRUE(gen.write_map(again));
      EXPECT_TRUE(again.bytes == file.bytes) << "the same seed gave other bytes";
      EXPECT_EQ(ObjectsOffTheMap(gen), std::vector<std::string>{});
      EXPECT_EQ(ObjectsOnOneAnother(gen), std::vector<std::string>{});
    }
}

// What a map maker asks for comes back from the file: the map reader takes it at the
// size, levels and format chosen, with as many players who may be human and who play at
// all as were asked, the chosen colour human and the chosen town its type, each player
// with a main town of its own, and the teams asked for, humans apart from computers.
TEST(DemoTables, WrittenMapsReadBackWithTheirSizeLevelsPlayersAndTeams) {
  const TOpenDemoTables demo;
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(LoadHeroClassTraits());
  ASSERT_TRUE(LoadHeroTraits());
  InitHeroTables();
  TPlainObjectFactory factory;
  TGameMap::SetObjectFactory(&factory);
  struct TRestore {
    ~TRestore() {
      ResetObjectFactory();
      ResetHeroTables();
    }
  } restore;
  TChangedTemplates tables;
  ASSERT_TRUE(tables.demo.load_template_rows(tables.templates));
  const TGenerateFrom generateFrom(tables);
  struct TCase : TRequest {
    int humanColour, townChoice;  // -1: none
    bool teams;
  } cases[] = {
      {{36, 1, 1, 1, 1, 1, 0, -1, 0}, -1, -1, false},
      {{36, 2, 2, 1, 0, 0, 1, 0, 1}, 5, 2, false},  // two humans alone are never one team
      {{72, 1, 2, 1, 1, 1, 2, 1, 2}, 3, -1, true},
      {{72, 2, 1, 1, 3, 2, 0, 0, 2}, 6, 4, true},
      {{108, 1, 2, 1, 2, 1, 1, -1, 1}, -1, 7, true},
      {{72, 2, 2, 2, 2, 1, 0, 1, 0}, 1, 0, true},
      {{72, 1, 3, 2, 4, 2, 0, 0, 2}, 2, 5, true},  // seven players
      {{36, 1, 4, 2, 0, 0, 0, 1, 1}, -1, 3, true},  // four humans
  };
  std::uint32_t seed = 4100;
  for (const TCase& c : cases) {
    demoSeed = seed += 7919;
    SCOPED_TRACE(testing::Message() << c.size << "x" << c.levels << " players " << c.humans << "/" << c.humanTeams
                                    << "+" << c.computers << "/" << c.computerTeams << " water " << c.water
                                    << " format " << c.format << " seed " << demoSeed);
    type_random_map_parameters parameters(c.size, c.size, c.levels);
    c.Fill(parameters);
    if (c.humanColour >= 0) parameters.human_flags[c.humanColour] = 1;
    const int chooser = c.humanColour >= 0 ? c.humanColour : 0;
    if (c.townChoice >= 0) parameters.town_choices[chooser] = c.townChoice;
    TMemoryFile file;
    ASSERT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
    int code = 0;
    std::memcpy(&code, file.bytes.data(), 4);
    ASSERT_EQ(code, GetFormatCode(c.format));
    std::stringbuf body(file.bytes.substr(4));
    TRawIStream in(&body);
    const TGameMap map(nullptr, c.format, in, code);
    EXPECT_EQ(map.GetSize(), c.size);
    EXPECT_EQ(map.HasUnderground(), c.levels == 2);

    int humans = 0, playing = 0;
    for (int p = 0; p < MapPlayerCount; ++p) {
      const TMapPlayer& player = map.GetPlayers()[p];
      if (!player.HasFlag(TMapPlayer::CanBeComputer)) {
        EXPECT_FALSE(player.HasFlag(TMapPlayer::CanBeHuman)) << p;
        continue;
      }
      ++playing;
      humans += player.HasFlag(TMapPlayer::CanBeHuman);
      ASSERT_TRUE(player.HasFlag(TMapPlayer::HasMainTown)) << p;
      EXPECT_EQ(map.GetPlayerTowns(p).count(player.mainTown), 1u) << p;
    }
    EXPECT_EQ(humans, c.humans);
    EXPECT_EQ(playing, c.humans + c.computers);
    if (c.humanColour >= 0) {
      EXPECT_TRUE(map.GetPlayers()[c.humanColour].HasFlag(TMapPlayer::CanBeHuman));
    }
    if (c.townChoice >= 0) {
      const TObjectKey town = map.GetPlayers()[chooser].mainTown;
      const TGameObject* object = map.GetLevel(town.underground ? 1 : 0).GetObject(town.index);
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(object->GetObjectType().GetObjectSubclass(), c.townChoice);
    }

    const TMapTeams& teams = map.GetTeams();
    ASSERT_EQ(teams.teamsOn, c.teams);
    if (!c.teams) continue;
    EXPECT_EQ(teams.teamCount, c.humanTeams + c.computerTeams);
    std::vector<int> members(static_cast<std::size_t>(teams.teamCount));
    for (int p = 0; p < MapPlayerCount; ++p) {
      const TMapPlayer& player = map.GetPlayers()[p];
      if (!player.HasFlag(TMapPlayer::CanBeComputer)) continue;
      const int team = teams.GetTeam(p);
      ASSERT_TRUE(team >= 0 && team < teams.teamCount) << p;
      ++members[static_cast<std::size_t>(team)];
      if (player.HasFlag(TMapPlayer::CanBeHuman))
        EXPECT_LT(team, c.humanTeams) << p;
      else
        EXPECT_GE(team, c.humanTeams) << p;
    }
    for (int n : members) EXPECT_GT(n, 0);
  }
}

}  // namespace
