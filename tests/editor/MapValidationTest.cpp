// The map checks on small maps of the model's own objects: each finding once, and
// only the one line of a clean map when nothing is wrong.
#include "EditorTest.h"
#include "TestObjects.h"

#include "Editor/MapValidation.h"
#include "Editor/MapValidationDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/Hero.h"
#include "model/MapFile.h"
#include "model/MapObjects.h"
#include "model/Town.h"
#include "model/TownTraits.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ModalScript.h"
#include "tools/gamedata/EditorTexts.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(report.substr(start, end - start));
  EXPECT_EQ(start, report.size()) << "every line ends in CR LF";
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class MapValidationTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
    // Nameless town types, whatever an earlier start-up in this process loaded.
    ResetTownTypeTraits();
    // A few artifacts the game may hand out at random.
    for (int a = 7; a < 12; ++a) {
      ArtifactTraits[static_cast<std::size_t>(a)].classBit = 2;
      ArtifactTraits[static_cast<std::size_t>(a)].name = "Art" + std::to_string(a);
    }
    for (int c = 0; c < ObjectClassCount; ++c)
      ObjectClassTraits[static_cast<std::size_t>(c)].name = "Class" + std::to_string(c);
    for (int i = 0; i < 8; ++i) {
      MonolithNames[0][static_cast<std::size_t>(i)] = "Two" + std::to_string(i);
      MonolithNames[1][static_cast<std::size_t>(i)] = "One" + std::to_string(i);
      TentColorNames[static_cast<std::size_t>(i)] = "Colour" + std::to_string(i);
      PlayerLabels[static_cast<std::size_t>(i)] = "P" + std::to_string(i);
    }
  }

  // Two players with a town each, named and described: nothing to report.
  TGameMap CleanMap() {
    TGameMap map = LandMap();
    Add(map, Town(), 5, 5, 0);
    Add(map, Town(), 20, 20, 1);
    map.SetName("Clean");
    map.SetDescription("Nothing wrong here.");
    return map;
  }
  static std::vector<std::string> Check(const TGameMap& map) { return Lines(TMapValidationFunc(map).Validate()); }
  TObjectType Thing(int objectClass, int subclass = 0) const {
    return MakeType({.def = "thing" + std::to_string(objectClass) + "_" + std::to_string(subclass) + ".def",
                     .objectClass = objectClass, .objectSubclass = subclass, .terrains = 0xff});
  }
  TObjectType Visitable(const std::string& def, TTileMask trigger) const {
    return MakeType({.def = def, .objectClass = 1, .trigger = trigger, .terrains = 0xff});
  }
};

TEST_F(MapValidationTest, CleanMapGivesTheSingleAllClearLine) {
  TGameMap map = CleanMap();
  TMapValidationFunc check(map);
  EXPECT_EQ(check.Validate(), std::string(EditorText::Row<110>.c_str()) + "\r\n");
  EXPECT_EQ(check.GetCount(), 1u);
}

TEST_F(MapValidationTest, EmptyMapReportsMissingPlayersNotTownsAndItsTexts) {
  TGameMap map = LandMap();
  map.SetName("  \t");
  auto lines = Check(map);
  EXPECT_TRUE(Has(lines, EditorText::Row<94>.c_str()));
  EXPECT_FALSE(Has(lines, EditorText::Row<95>.c_str()));
  EXPECT_TRUE(Has(lines, EditorText::Row<96>.c_str())) << "a blank name counts as none";
  EXPECT_TRUE(Has(lines, EditorText::Row<97>.c_str()));
  EXPECT_FALSE(Has(lines, EditorText::Row<110>.c_str()));
}

TEST_F(MapValidationTest, TooFewHeroesAndAnEmptyArtifactPool) {
  TGameMap map = CleanMap();
  TAllowedHeroes withheld;
  withheld.set();
  withheld.reset(0);
  map.SetAllowedHeroes(withheld);
  TAllowedArtifacts artifacts;
  artifacts.set();
  map.SetAllowedArtifacts(artifacts);
  auto lines = Check(map);
  EXPECT_TRUE(Has(lines, FormatCString(EditorText::Row<245>.c_str(), 1, 2 + 10 * 2)));
  EXPECT_TRUE(Has(lines, EditorText::Row<246>.c_str()));
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(MapValidationTest, ObjectsWithoutAFreeNeighbourAreUnreachable) {
  TGameMap map = CleanMap();
  // Open on every side but its block has no width, so no trigger tile counts.
  TObjectType outside = MakeType({.def = "outside.def", .objectClass = 1, .width = 0, .height = 1,
                                  .covered = Tiles({{0, 0}}), .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  ASSERT_NE(Add(map, outside, 10, 10), 0);
  // Walled in on the five sides that count (E, SE, S, SW, W); north stays open.
  TObjectType walled = Visitable("walled.def", Tiles({{0, 0}}));
  int walledIndex = Add(map, walled, 30, 10);
  for (auto [dx, dy] : std::initializer_list<std::pair<int, int>>{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}})
    Add(map, Rock(), 30 + dx, 10 + dy);
  // The same walled in with one side open: reachable.
  Add(map, walled, 30, 25);
  for (auto [dx, dy] : std::initializer_list<std::pair<int, int>>{{1, 0}, {1, 1}, {0, 1}, {-1, 1}})
    Add(map, Rock(), 30 + dx, 25 + dy);
  auto lines = Check(map);
  ASSERT_NE(walledIndex, 0);
  auto label = [](int x, int y) { return FormatCString(EditorText::Row<79>.c_str(), "Class1", x, y, 0); };
  EXPECT_TRUE(Has(lines, FormatCString(EditorText::Row<156>.c_str(), label(10, 10).c_str())));
  EXPECT_TRUE(Has(lines, FormatCString(EditorText::Row<156>.c_str(), label(30, 10).c_str())));
  EXPECT_EQ(lines.size(), 2u) << "the half-open one is reachable";
}

TEST_F(MapValidationTest, AnUnreachableObjectIsNamedByItsEntranceAndLevel) {
  TGameMap map = LandMap(2, true);
  Add(map, Town(), 5, 5, 0);
  Add(map, Town(), 20, 20, 1);
  map.SetName("Levels");
  map.SetDescription("An object walled in underground.");
  // Two tiles wide, entered on its left tile, one tile left of its anchor.
  TObjectType wide = MakeType({.def = "wide.def", .objectClass = 1, .width = 2, .height = 1,
                               .trigger = Tiles({{1, 0}}), .terrains = 0x3ff});
  ASSERT_NE(Add(map, wide, 30, 10, -1, false), 0);
  ASSERT_NE(Add(map, wide, 30, 10, -1, true), 0);
  // Underground, rock closes the entrance's other four sides that count; the
  // object's own right tile closes the fifth.
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{30, 11}, {29, 11}, {28, 11}, {28, 10}})
    map.GetMutableLevel(1).GetMutableTile(x, y).SetTerrain(9);
  const std::string label = FormatCString(EditorText::Row<79>.c_str(), "Class1", 29, 10, 1);
  EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<156>.c_str(), label.c_str())});
}

TEST_F(MapValidationTest, UnpairedObjectsAreReportedByKindAndSubtype) {
  struct TCase {
    std::vector<std::pair<int, int>> objects;  // class, subtype
    std::vector<std::string> expected;
  };
  std::vector<TCase> cases = {
    {{{45, 2}}, {FormatCString(EditorText::Row<101>.c_str(), "Two2")}},
    {{{45, 2}, {45, 2}}, {}},
    {{{43, 1}}, {FormatCString(EditorText::Row<102>.c_str(), "One1", "One1")}},
    {{{44, 4}}, {FormatCString(EditorText::Row<103>.c_str(), "One4", "One4")}},
    {{{43, 3}, {44, 3}}, {}},
    {{{103, 0}}, {EditorText::Row<104>.c_str()}},
    {{{111, 0}}, {EditorText::Row<155>.c_str()}},
    {{{10, 5}}, {FormatCString(EditorText::Row<240>.c_str(), "Colour5", "Colour5")}},
    {{{9, 6}, {212, 6}},
     {FormatCString(EditorText::Row<241>.c_str(), "Colour6", "Colour6"),
      FormatCString(EditorText::Row<242>.c_str(), "Colour6", "Colour6")}},
    {{{10, 6}, {9, 6}}, {}},
    {{{37, 0}}, {EditorText::Row<243>.c_str()}},
    {{{27, 0}}, {EditorText::Row<244>.c_str()}},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    int x = 8;
    for (auto [objectClass, subtype] : c.objects) {
      ASSERT_NE(Add(map, Thing(objectClass, subtype), x, 30), 0) << objectClass;
      x += 3;
    }
    auto lines = Check(map);
    if (c.expected.empty())
      EXPECT_EQ(lines, std::vector<std::string>{EditorText::Row<110>.c_str()}) << c.objects.front().first;
    else
      EXPECT_EQ(lines, c.expected) << c.objects.front().first;
  }
}

TEST_F(MapValidationTest, GatesOnTwoLevelsCountPerLevel) {
  TGameMap map = LandMap(2, true);
  Add(map, Town(), 5, 5, 0);
  Add(map, Town(), 20, 20, 1);
  map.SetName("Gates");
  map.SetDescription("Two levels.");
  auto check = [&](const std::vector<std::string>& expected) { EXPECT_EQ(Check(map), expected); };
  Add(map, Thing(103), 10, 30, -1, false);
  check({EditorText::Row<105>.c_str()});
  Add(map, Thing(103), 10, 30, -1, true);
  check({EditorText::Row<110>.c_str()});
  Add(map, Thing(103), 14, 30, -1, true);
  check({EditorText::Row<106>.c_str()});
}

TEST_F(MapValidationTest, SinglePlayerAndConditionsAlreadyDecided) {
  {
    TGameMap map = CleanMap();
    map.RemoveObject(false, map.GetLevel(0).GetLastObject());
    EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<108>.c_str()});
    map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(true, false));
    auto lines = Check(map);
    EXPECT_TRUE(Has(lines, EditorText::Row<109>.c_str()));
    EXPECT_TRUE(Has(lines, EditorText::Row<124>.c_str())) << "no mine to flag";
  }
  {
    // The first player to own anything can be human; the town to capture is already theirs.
    TGameMap map = CleanMap();
    TObjectKey first{false, map.GetLevel(0).GetFirstObject()};
    map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, false, first));
    std::string label = FormatCString(EditorText::Row<79>.c_str(), "", 5, 5, 0);
    EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<121>.c_str(), label.c_str(), "P0")});
  }
  {
    TGameMap map = CleanMap();
    int neutral = Add(map, Town(), 30, 30);
    map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{false, neutral}));
    std::string label = FormatCString(EditorText::Row<79>.c_str(), "", 30, 30, 0);
    EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<127>.c_str(), label.c_str())});
    // Owned by the player who cannot be human.
    map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{false, map.GetLevel(0).GetNextObject(map.GetLevel(0).GetFirstObject())}));
    label = FormatCString(EditorText::Row<79>.c_str(), "", 20, 20, 0);
    EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<130>.c_str(), label.c_str(), "P1")});
  }
  {
    TGameMap map = CleanMap();
    map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(false, false, 9));
    EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<111>.c_str(), "Art9")});
    Add(map, MakeType({.def = "art9.def", .objectClass = 5, .objectSubclass = 9, .terrains = 0xff}), 12, 30);
    EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<110>.c_str()});
  }
}

TEST_F(MapValidationTest, LosingATownWeighsTheSidesThatCanBeHuman) {
  struct TCase {
    bool teamsOn;
    int team0, team1;        // teams of players 0 and 1
    bool human0, human1;     // their can-be-human flags
    int loser;               // owner of the town the loss condition names
    std::string expected;    // "" for the all-clear line
  };
  const std::string town0 = FormatCString(EditorText::Row<79>.c_str(), "", 5, 5, 0);
  const std::string town1 = FormatCString(EditorText::Row<79>.c_str(), "", 20, 20, 0);
  const std::vector<TCase> cases = {
    {true, 0, 1, true, true, 0, FormatCString(EditorText::Row<129>.c_str(), town0.c_str())},
    {true, 0, 1, true, false, 1,
     FormatCString(EditorText::Row<128>.c_str(), town1.c_str(), FormatCString(EditorText::Row<93>.c_str(), 2).c_str())},
    {true, 1, 1, true, false, 1, ""},  // a human ally stands on the loser's team
    {true, 0, 0, true, true, 0, ""},
    {false, 0, 0, true, true, 1, FormatCString(EditorText::Row<131>.c_str(), town1.c_str())},
    {false, 0, 0, false, true, 0, FormatCString(EditorText::Row<130>.c_str(), town0.c_str(), "P0")},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    TMapPlayers players = map.GetPlayers();
    players[0].flags = static_cast<std::uint8_t>(TMapPlayer::CanBeComputer | (c.human0 ? TMapPlayer::CanBeHuman : 0));
    players[1].flags = static_cast<std::uint8_t>(TMapPlayer::CanBeComputer | (c.human1 ? TMapPlayer::CanBeHuman : 0));
    map.SetPlayers(players);
    TMapTeams teams;
    teams.teamsOn = c.teamsOn;
    teams.SetTeam(0, c.team0);
    teams.SetTeam(1, c.team1);
    map.SetTeams(teams);
    int first = map.GetLevel(0).GetFirstObject();
    int town = c.loser == 0 ? first : map.GetLevel(0).GetNextObject(first);
    map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{false, town}));
    EXPECT_EQ(Check(map), std::vector<std::string>{c.expected.empty() ? EditorText::Row<110>.c_str() : c.expected})
        << &c - cases.data();
  }
}

// A file may stack thousands of towns with full garrisons: the creatures they
// gather add up past the int range, and the finding gives the whole sum.
TEST_F(MapValidationTest, CreaturesGatheredPastTheIntRangeAreCountedWhole) {
  CreatureTraits[5].plural = "Imps";
  TGameMap built = CleanMap();
  TArmy full;
  for (int s = 0; s < ArmySlotCount; ++s)
    full.SetStack(s, 5, MaxStackCount);
  const int towns = 9400;
  const TObjectType type = Town();
  for (int i = 0; i < towns; ++i) {
    TGameMap::TObjectPtr object = built.CreateObject(type, 0);
    auto* town = dynamic_cast<TTown*>(object.get());
    town->SetGarrison(full);
    town->SetFlag(TownCustomGarrison, true);
    ASSERT_NE(built.InsertObject(false, std::move(object), 2 + i % 32, 2 + i / 32 % 32), 0);
  }
  built.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, true, 5, 2147483647));
  SetMapObjectTemplates(TObjectTypeList());
  TGameMap map = MapFromBytes(MapBytes(built), built.GetFormat());
  ResetMapObjectTemplates();
  const long long sum = static_cast<long long>(towns) * ArmySlotCount * MaxStackCount;
  const auto finding = [sum](const std::string& side) {
    return FormatCString(EditorText::Row<113>.c_str(), 2147483647, "Imps", side.c_str(), sum, "Imps");
  };
  EXPECT_TRUE(Has(Check(map), finding("P0")));
  TMapTeams teams;
  teams.teamsOn = true;
  teams.SetTeam(1, 1);
  map.SetTeams(teams);
  EXPECT_TRUE(Has(Check(map), finding(FormatCString(EditorText::Row<93>.c_str(), 1))));
}

// Values only another tool writes, read from the file: a name with format marks
// shows as it stands, an owner off the list is no owner, and a condition naming an
// object of the wrong class or a town without a hero finds nothing to report.
TEST_F(MapValidationTest, FindingsOnValuesOnlyAFileGives) {
  const std::string town0 = FormatCString(EditorText::Row<79>.c_str(), "", 5, 5, 0);
  struct TCase {
    const char* what;
    std::function<void(TGameMap&)> make;
    std::string expected;  // "" for the all-clear line
  };
  const std::vector<TCase> cases = {
    {"a hero name with format marks",
     [this](TGameMap& map) {
       TGameMap::TObjectPtr object = map.CreateObject(Hero(), 0);
       std::unique_ptr<THero> hero(dynamic_cast<THero*>(object.release()));
       hero->SetName("%s%n%d%%");
       hero->SetCustom(CustomName, true);
       const int town = map.GetLevel(0).GetFirstObject();
       map.PutHeroInTown(std::move(hero), false, town);
       map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, town}));
     },
     FormatCString(EditorText::Row<119>.c_str(),
                   FormatCString(EditorText::Row<79>.c_str(), "%s%n%d%% the Class0", 5, 5, 0).c_str(), "P0")},
    {"a town owned by player 100",
     [this](TGameMap& map) {
       TGameMap::TObjectPtr object = map.CreateObject(Town(), -1);
       dynamic_cast<TTown*>(object.get())->SetOwner(100);
       const int town = map.InsertObject(false, std::move(object), 30, 30);
       map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{false, town}));
     },
     FormatCString(EditorText::Row<127>.c_str(), FormatCString(EditorText::Row<79>.c_str(), "", 30, 30, 0).c_str())},
    {"a town to capture that is a monster",
     [this](TGameMap& map) {
       const int monster = Add(map, Monster(), 30, 30);
       map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, false, TObjectKey{false, monster}));
     },
     ""},
    {"a hero to keep that is a town without one",
     [](TGameMap& map) {
       map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, map.GetLevel(0).GetFirstObject()}));
     },
     ""},
  };
  SetMapObjectTemplates(TObjectTypeList());
  for (const TCase& c : cases) {
    TGameMap built = CleanMap();
    c.make(built);
    const TGameMap map = MapFromBytes(MapBytes(built), built.GetFormat());
    EXPECT_EQ(Check(map), std::vector<std::string>{c.expected.empty() ? EditorText::Row<110>.c_str() : c.expected})
        << c.what;
  }
  ResetMapObjectTemplates();
}

TEST_F(MapValidationTest, DialogShowsOneFindingPerLine) {
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
  TGameMap map = LandMap();
  std::string report = TMapValidationFunc(map).Validate();
  TMapValidationDlg dialog(nullptr, report);
  // Each line keeps its own CR LF and gains another CR.
  EXPECT_NE(dialog.GetReport().find("\r\r\n"), std::string::npos);
  TModalScript::PushDialog([&](CDialog& d) {
    std::string shown = d.GetDlgItem(TMapValidationDlg::IdReport)->GetWindowText();
    std::istringstream in(shown);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line.substr(0, line.find('\r')));
    EXPECT_EQ(lines, Lines(report));
    d.PressButton(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  TModalScript::Stop();
}

// Each remaining check on its own: the finding with its names and numbers, and
// the map after the fix gives only the all-clear line.
TEST_F(MapValidationTest, EachCheckAloneAndClearedByItsFix) {
  CreatureTraits[5].singular = "Imp";
  CreatureTraits[5].plural = "Imps";
  auto firstTown = [](TGameMap& map) {
    return dynamic_cast<TTown*>(map.GetMutableObject(false, map.GetLevel(0).GetFirstObject()));
  };
  auto setBuilding = [](TTown* town, int building, std::uint8_t state) {
    TTownBuildingStates states = town->GetBuildingStates();
    states[static_cast<std::size_t>(building)] = state;
    town->SetBuildingStates(states);
  };
  // Ayla of player 0 with artifact 9 and 30 of creature 5, visiting the first town.
  auto visitingHero = [this](TGameMap& map) {
    TGameMap::TObjectPtr object = map.CreateObject(Hero(), 0);
    std::unique_ptr<THero> hero(dynamic_cast<THero*>(object.release()));
    hero->SetName("Ayla");
    hero->SetCustom(CustomName, true);
    THeroArtifacts artifacts;
    artifacts.AddToBackpack(9);
    hero->SetArtifacts(artifacts);
    hero->SetCustom(CustomArtifacts, true);
    TArmy army;
    army.SetStack(0, 5, 30);
    hero->SetArmy(army);
    hero->SetCustom(CustomArmy, true);
    map.PutHeroInTown(std::move(hero), false, map.GetLevel(0).GetFirstObject());
  };
  const std::string town0 = FormatCString(EditorText::Row<79>.c_str(), "", 5, 5, 0);
  const std::string heroInTown = FormatCString(EditorText::Row<79>.c_str(), "Ayla the Class0", 5, 5, 0);
  struct TCase {
    const char* name;
    std::function<void(TGameMap&)> make, fix;
    std::string expected;
  };
  const std::vector<TCase> cases = {
    {"flags without a base", [this](TGameMap& map) { Add(map, Thing(53), 30, 30, 3); },
     [](TGameMap& map) { map.RemoveObject(false, map.GetLevel(0).GetLastObject()); },
     FormatCString(EditorText::Row<99>.c_str(), "P3")},
    {"shipyard without water", [&](TGameMap& map) { setBuilding(firstTown(map), 16, BuildingBuilt); },
     [](TGameMap& map) { map.GetMutableLevel(0).GetMutableTile(4, 7).SetTerrain(8); },
     FormatCString(EditorText::Row<100>.c_str(), town0.c_str())},
    {"artifact already carried",
     [&](TGameMap& map) {
       visitingHero(map);
       map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(false, false, 9));
     },
     [&](TGameMap& map) {
       firstTown(map)->GetHeldHero()->SetArtifacts(THeroArtifacts());
       Add(map, MakeType({.def = "art9.def", .objectClass = 5, .objectSubclass = 9, .terrains = 0xff}), 12, 30);
     },
     FormatCString(EditorText::Row<112>.c_str(), "Art9", heroInTown.c_str())},
    {"creatures already gathered",
     [&](TGameMap& map) {
       visitingHero(map);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 30));
     },
     [](TGameMap& map) { map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 31)); },
     FormatCString(EditorText::Row<113>.c_str(), 30, "Imps", "P0", 30, "Imps")},
    {"hero to defeat can be human",
     [&](TGameMap& map) {
       visitingHero(map);
       map.SetVictoryCondition(
           std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, map.GetLevel(0).GetFirstObject()}));
     },
     [](TGameMap& map) { map.SetVictoryCondition(nullptr); },
     FormatCString(EditorText::Row<119>.c_str(), heroInTown.c_str(), "P0")},
    {"town already upgraded",
     [&](TGameMap& map) {
       setBuilding(firstTown(map), 0, BuildingBuilt);
       setBuilding(firstTown(map), 3, BuildingBuilt);
       map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(
           false, false, TObjectKey{false, map.GetLevel(0).GetFirstObject()}, 0, 0));
     },
     [&](TGameMap& map) { setBuilding(firstTown(map), 3, 0); },
     FormatCString(EditorText::Row<114>.c_str(), "", "", town0.c_str())},
    {"no town can build the grail structure",
     [&](TGameMap& map) {
       for (int i = map.GetLevel(0).GetFirstObject(); i != 0; i = map.GetLevel(0).GetNextObject(i))
         setBuilding(dynamic_cast<TTown*>(map.GetMutableObject(false, i)), 17, BuildingDisabled);
       map.SetVictoryCondition(std::make_unique<TVCBuildHolyGrailStruct>(false, false, TObjectKey{}));
     },
     [&](TGameMap& map) { setBuilding(firstTown(map), 17, 0); }, EditorText::Row<118>.c_str()},
    {"no dwelling to flag",
     [](TGameMap& map) { map.SetVictoryCondition(std::make_unique<TVCFlagAllCreatureGenerators>(false, false)); },
     [](TGameMap& map) { map.SetVictoryCondition(nullptr); }, EditorText::Row<122>.c_str()},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    c.make(map);
    EXPECT_EQ(Check(map), std::vector<std::string>{c.expected}) << c.name;
    c.fix(map);
    EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<110>.c_str()}) << c.name;
  }
  TGameMap map = CleanMap();
  Add(map, MakeType({.def = "seer.def", .objectClass = 83, .trigger = Tiles({{0, 0}}), .terrains = 0xff}), 30, 30);
  EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(
                            EditorText::Row<216>.c_str(),
                            FormatCString(EditorText::Row<79>.c_str(), "Class83", 30, 30, 0).c_str())});
}

} // namespace
