// The map checks on small maps of the model's own objects: each finding once, and
// only the one line of a clean map when nothing is wrong; last, a map of every type
// of the demo catalogue.
#include "EditorDemoData.h"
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
#include "model/Monster.h"
#include "model/Quest.h"
#include "model/SeersHut.h"
#include "model/Town.h"
#include "model/TownTraits.h"
#include "model/Treasure.h"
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

// Runs the map checks on small maps and compares the report with texts from the editor's text
// table. Check validates a map and Lines cuts the report at its line ends, so most comparisons
// cover the whole report and an extra finding fails as surely as a missing one. The baseline is
// CleanMap, whose report is the all-clear line, row 110; a case changes it through a function and
// states what must appear. The names in the findings come from tables shared by the whole process,
// which SetUp fills with predictable ones. The demo tests at the end use the shipped object
// catalogue instead.
std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each step takes the text up to the next CR LF and continues two characters later, behind it.
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(report.substr(start, end - start));
  // Text after the last CR LF would leave start short of the end: "a", CR, LF, "b" stops at 3
  // while the size is 4.
  EXPECT_EQ(start, report.size()) << "every line ends in CR LF";
  return lines;
}

// Compares whole lines, not parts of them, so a finding with a wrong name or number does not count
// as present.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Holds the shared tables and the builders of maps and object types that the tests below combine.
class MapValidationTest : public ModelTest {
protected:
  // The base class sets up first, and what the findings need is laid over it afterwards. Tests
  // that want other traits or names change the tables after this has run.
  void SetUp() override {
    ModelTest::SetUp();
    LoadEditorTextTable(std::span<const char* const>(gamedata::EditorTextRows, gamedata::EditorTextRowCount));
    // Nameless town types, whatever an earlier start-up in this process loaded.
    ResetTownTypeTraits();
    // A few artifacts the game may hand out at random.
    for (int a = 7; a < 12; ++a) {
      // Class bit 2 makes artifacts 7 to 11 count for the random pool, so a map that allows
      // everything is not reported for an empty one.
      ArtifactTraits[static_cast<std::size_t>(a)].classBit = 2;
      ArtifactTraits[static_cast<std::size_t>(a)].name = "Art" + std::to_string(a);
    }
    // Names are built from the index, so a test can write the expected text at once: an object of
    // class 83 appears as "Class83".
    for (int c = 0; c < ObjectClassCount; ++c)
      ObjectClassTraits[static_cast<std::size_t>(c)].name = "Class" + std::to_string(c);
    // Eight names for each kind. Row 0 names the two-way monoliths, class 45, and row 1 the
    // one-way ones, classes 43 and 44.
    for (int i = 0; i < 8; ++i) {
      MonolithNames[0][static_cast<std::size_t>(i)] = "Two" + std::to_string(i);
      MonolithNames[1][static_cast<std::size_t>(i)] = "One" + std::to_string(i);
      TentColorNames[static_cast<std::size_t>(i)] = "Colour" + std::to_string(i);
      PlayerLabels[static_cast<std::size_t>(i)] = "P" + std::to_string(i);
    }
  }
  // A garrison (type 33) at (x, 30) holding count of creature in its first slot.
  void AddGarrison(TGameMap& map, int x, int owner, int creature, int count) {
    // The y is fixed at 30, away from the towns of CleanMap. The army is set after placing, on the
    // object now owned by the map.
    const int index = Add(map, Thing(33), x, 30, owner);
    TArmy army;
    army.SetStack(0, creature, count);
    dynamic_cast<TGarrison*>(map.GetMutableObject(false, index))->SetArmy(army);
  }
  // A two-level map with a town on each level, named and described, so that
  // only what a test adds is reported.
  TGameMap TwoLevelsWithTowns(const char* name, const char* description) {
    // Both towns stand on the surface, at (5, 5) for player 0 and at (20, 20) for player 1; the
    // underground holds no object until a test puts one there.
    TGameMap map = LandMap(2, true);
    Add(map, Town(), 5, 5, 0);
    Add(map, Town(), 20, 20, 1);
    map.SetName(name);
    map.SetDescription(description);
    return map;
  }

  // Two players with a town each, named and described: nothing to report.
  TGameMap CleanMap() {
    // Tests rely on the order of adding: the first object of level 0 is player 0's town at (5, 5),
    // the next and last one player 1's at (20, 20). With the default players, player 0 can be
    // human and player 1 only a computer.
    TGameMap map = LandMap();
    Add(map, Town(), 5, 5, 0);
    Add(map, Town(), 20, 20, 1);
    map.SetName("Clean");
    map.SetDescription("Nothing wrong here.");
    return map;
  }
  // Validates with a fresh TMapValidationFunc each time, so no finding of an earlier call can
  // reach the result.
  static std::vector<std::string> Check(const TGameMap& map) { return Lines(TMapValidationFunc(map).Validate()); }
  // The .def name carries class and subclass, so two different things never share one name. No
  // entrance is given, hence these objects are not themselves candidates for the unreachable
  // finding.
  TObjectType Thing(int objectClass, int subclass = 0) const {
    return MakeType({.def = "thing" + std::to_string(objectClass) + "_" + std::to_string(subclass) + ".def",
                     .objectClass = objectClass, .objectSubclass = subclass, .terrains = 0xff});
  }
  // Class 1 with the given entrance tiles: a plain object to visit, for the tests about
  // reachability.
  TObjectType Visitable(const std::string& def, TTileMask trigger) const {
    return MakeType({.def = def, .objectClass = 1, .trigger = trigger, .terrains = 0xff});
  }
};

TEST_F(MapValidationTest, CleanMapGivesTheSingleAllClearLine) {
  TGameMap map = CleanMap();
  TMapValidationFunc check(map);
  // Compared as raw text and not through Check, which pins the closing CR LF too. The all-clear
  // line counts as a line itself, so the count is 1 and not 0.
  EXPECT_EQ(check.Validate(), std::string(EditorText::Row<110>.c_str()) + "\r\n");
  EXPECT_EQ(check.GetCount(), 1u);
  // Validating again starts from nothing.
  EXPECT_EQ(check.Validate(), std::string(EditorText::Row<110>.c_str()) + "\r\n");
  EXPECT_EQ(check.GetCount(), 1u);
}

TEST_F(MapValidationTest, EmptyMapReportsMissingPlayersNotTownsAndItsTexts) {
  TGameMap map = LandMap();
  // Blanks and a tab only; the description is not set at all. Both have to be reported, in rows 96
  // and 97.
  map.SetName("  \t");
  auto lines = Check(map);
  EXPECT_TRUE(Has(lines, EditorText::Row<94>.c_str()));
  // Without any player the finding about missing towns would add nothing, so only row 94 may
  // appear.
  EXPECT_FALSE(Has(lines, EditorText::Row<95>.c_str()));
  EXPECT_TRUE(Has(lines, EditorText::Row<96>.c_str())) << "a blank name counts as none";
  EXPECT_TRUE(Has(lines, EditorText::Row<97>.c_str()));
  EXPECT_FALSE(Has(lines, EditorText::Row<110>.c_str()));
}

TEST_F(MapValidationTest, PlayersWithHeroesButNoTownAreToldOfTheMissingTowns) {
  TGameMap map = CleanMap();
  // After the first removal the second town has become the first object, so the same call twice
  // removes both.
  map.RemoveObject(false, map.GetLevel(0).GetFirstObject());
  map.RemoveObject(false, map.GetLevel(0).GetFirstObject());
  // Add returns 0 when nothing was placed, so the assertions make sure that the heroes stand. They
  // alone keep players 0 and 1 in the map.
  ASSERT_NE(Add(map, Hero(), 30, 30, 0), 0);
  ASSERT_NE(Add(map, Hero(), 30, 20, 1), 0);
  ASSERT_EQ(map.GetPlayerCount(), 2);
  EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<95>.c_str()});
}

TEST_F(MapValidationTest, TooFewHeroesAndAnEmptyArtifactPool) {
  TGameMap map = CleanMap();
  // A set bit withholds. Everything is set and bit 0 taken back, which leaves hero 0 as the only
  // one available.
  TAllowedHeroes withheld;
  withheld.set();
  withheld.reset(0);
  map.SetAllowedHeroes(withheld);
  TAllowedArtifacts artifacts;
  artifacts.set();
  map.SetAllowedArtifacts(artifacts);
  auto lines = Check(map);
  // One hero is available where 2 + 10 * 2 = 22 are needed for the two towns and two players.
  EXPECT_TRUE(Has(lines, FormatCString(EditorText::Row<245>.c_str(), 1, 2 + 10 * 2)));
  EXPECT_TRUE(Has(lines, EditorText::Row<246>.c_str()));
  EXPECT_EQ(lines.size(), 2u);
  // Exactly as many heroes as the two towns and two players need is enough; one fewer is not.
  map.SetAllowedArtifacts(TAllowedArtifacts());
  withheld.reset();
  // Withholds heroes 0 to HeroCount - 23, which leaves exactly the 22 needed.
  for (int h = 0; h < HeroCount - 22; ++h)
    withheld.set(static_cast<std::size_t>(h));
  map.SetAllowedHeroes(withheld);
  EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<110>.c_str()});
  // One more is withheld, so 21 are left against 22 and the finding comes back with these numbers.
  withheld.set(HeroCount - 22);
  map.SetAllowedHeroes(withheld);
  EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<245>.c_str(), 21, 22)});
}

TEST_F(MapValidationTest, ObjectsWithoutAFreeNeighbourAreUnreachable) {
  TGameMap map = CleanMap();
  // Open on every side but its block has no width, so no trigger tile counts.
  TObjectType outside = MakeType({.def = "outside.def", .objectClass = 1, .width = 0, .height = 1,
                                  .covered = Tiles({{0, 0}}), .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  ASSERT_NE(Add(map, outside, 10, 10), 0);
  // Likewise a block with no height.
  TObjectType flat = MakeType({.def = "flat.def", .objectClass = 1, .width = 1, .height = 0,
                               .covered = Tiles({{0, 0}}), .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  ASSERT_NE(Add(map, flat, 14, 10), 0);
  // An exit is arrived at through its entrance: walled in on every side, it is not reported.
  Add(map, Thing(37), 20, 30);
  // The entrance, class 37, placed just before keeps the exit, class 27, from being reported as a
  // lone one of its pair, so any line about the exit could only be about reaching it.
  TObjectType exit = MakeType({.def = "exit.def", .objectClass = 27, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  ASSERT_NE(Add(map, exit, 10, 30), 0);
  for (auto [dx, dy] : std::initializer_list<std::pair<int, int>>{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}})
    Add(map, Rock(), 10 + dx, 30 + dy);
  // Walled in on the five sides that count (E, SE, S, SW, W); north stays open.
  TObjectType walled = Visitable("walled.def", Tiles({{0, 0}}));
  // The y coordinate grows southwards, so the offsets with +1 in y are the southern neighbours.
  int walledIndex = Add(map, walled, 30, 10);
  for (auto [dx, dy] : std::initializer_list<std::pair<int, int>>{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}})
    Add(map, Rock(), 30 + dx, 10 + dy);
  // The same walled in with one side open: reachable.
  Add(map, walled, 30, 25);
  // The same ring without the offset (-1, 0): the western neighbour at (29, 25) stays open, and
  // one open side is enough.
  for (auto [dx, dy] : std::initializer_list<std::pair<int, int>>{{1, 0}, {1, 1}, {0, 1}, {-1, 1}})
    Add(map, Rock(), 30 + dx, 25 + dy);
  // On the left edge, walled in on the three sides the map has.
  ASSERT_NE(map.InsertObject(false, map.CreateObject(walled, -1), 0, 20), 0);
  // At x = 0 the western and south-western neighbours would lie off the map; they must not count
  // as free tiles.
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{1, 20}, {1, 21}, {0, 21}})
    Add(map, Rock(), x, y);
  // Entered only past the left edge, as a file may place it: its open tile on the map is no entrance.
  TObjectType overEdge = MakeType({.def = "overedge.def", .objectClass = 1, .width = 2, .height = 1,
                                   .trigger = Tiles({{1, 0}}), .terrains = 0xff});
  // The mask bit {1, 0} lies one tile left of the anchor, so with the anchor at x = 0 the entrance
  // is at x = -1. InsertObject places the object there directly.
  ASSERT_NE(map.InsertObject(false, map.CreateObject(overEdge, -1), 0, 15), 0);
  auto lines = Check(map);
  ASSERT_NE(walledIndex, 0);
  // Row 79 takes a name, x, y and level. The position is that of the entrance, which is why the
  // object past the edge is expected at (-1, 15).
  auto label = [](int x, int y) { return FormatCString(EditorText::Row<79>.c_str(), "Class1", x, y, 0); };
  EXPECT_TRUE(Has(lines, FormatCString(EditorText::Row<156>.c_str(), label(10, 10).c_str())));
  EXPECT_TRUE(Has(lines, FormatCString(EditorText::Row<156>.c_str(), label(14, 10).c_str())));
  EXPECT_TRUE(Has(lines, FormatCString(EditorText::Row<156>.c_str(), label(30, 10).c_str())));
  EXPECT_TRUE(Has(lines, FormatCString(EditorText::Row<156>.c_str(), label(0, 20).c_str())));
  EXPECT_TRUE(Has(lines, FormatCString(EditorText::Row<156>.c_str(), label(-1, 15).c_str())));
  EXPECT_EQ(lines.size(), 5u) << "the half-open one and the exit are reachable";
}

// Which neighbour of an entrance lets a hero in: the directions its class allows,
// and what the object standing there does with its own class's flags.
TEST_F(MapValidationTest, AFreeNeighbourFollowsTheDirectionsAndTheOccupantsFlags) {
  // The traits are a table shared with the other tests, so they are copied here and put back after
  // the loop.
  const auto savedTraits = ObjectClassTraits;
  // The classes used below start with all three flags at 0; each flag is then given to one class
  // alone, so that a result can be traced to a single flag.
  for (int c : {0, 1, 200, 201, 202, 203, 204})
    ObjectClassTraits[static_cast<std::size_t>(c)].flag1 = ObjectClassTraits[static_cast<std::size_t>(c)].flag2 =
        ObjectClassTraits[static_cast<std::size_t>(c)].flag3 = 0;
  ObjectClassTraits[200].flag2 = 1;  // entered from all eight sides
  // What the cases show of these classes: the entrance of 202 closes its tile even from the east,
  // that of 203 is open from the south too, and 204 does not block. Class 201 keeps no flag and is
  // the plain occupant to compare with.
  ObjectClassTraits[202].flag1 = 1;
  ObjectClassTraits[203].flag2 = 1;
  ObjectClassTraits[204].flag3 = 1;
  // The values are indexes into the offsets below and must keep their order. None is 8, which the
  // loop over 0 to 7 never reaches, so every side is closed.
  enum TDir { E, SE, S, SW, W, NW, N, NE, None };
  const std::pair<int, int> offsets[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  // One case is an object with at most one side left open, and what is found on that side.
  struct TCase {
    const char* what;
    int objectClass;   // of the object walled in on every side but one
    TDir open;
    int occupant;      // class of an object whose entrance is on the open side; -1 none
    int terrain;       // of the open side
    bool reachable;
    bool passableCover = false;  // the occupant has no entrance and covers the open side passably
  };
  // The first four cases vary the open side for a class entered from all eight sides, the next
  // three for one entered from five. Then the open side is kept to allowed directions and the
  // occupant or terrain varies: a plain entrance blocks from the three southern sides but not from
  // east or west.
  const TCase cases[] = {
    {"all eight sides, north-east open", 200, NE, -1, 2, true},
    {"all eight sides, north open", 200, N, -1, 2, true},
    {"all eight sides, north-west open", 200, NW, -1, 2, true},
    {"all eight sides closed", 200, None, -1, 2, false},
    {"five sides, north open", 1, N, -1, 2, false},
    {"five sides, west open", 1, W, -1, 2, true},
    {"five sides, south-east open", 1, SE, -1, 2, true},
    {"an entrance south", 1, S, 201, 2, false},
    {"an entrance south-east", 1, SE, 201, 2, false},
    {"an entrance south-west", 1, SW, 201, 2, false},
    {"an entrance east", 1, E, 201, 2, true},
    {"an entrance west", 1, W, 201, 2, true},
    {"an entrance of a class that blocks it", 1, E, 202, 2, false},
    {"an entrance of a class open on all sides, south", 1, S, 203, 2, true},
    {"an object of a class that never blocks, south", 1, S, 204, 2, true},
    {"water east", 1, E, -1, 8, false},
    {"rock east", 1, E, -1, 9, false},
    {"a passable tile of an object, south-west", 1, SW, 201, 2, true, true},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    const int x = 30, y = 10;
    const TObjectType walled =
        MakeType({.def = "walled" + std::to_string(c.objectClass) + ".def", .objectClass = c.objectClass,
                  .trigger = Tiles({{0, 0}}), .terrains = 0xff});
    // InsertObject puts each object exactly where the case wants it; the assertion stops the test
    // if one was refused, since a missing wall would open another side.
    ASSERT_NE(map.InsertObject(false, map.CreateObject(walled, -1), x, y), 0) << c.what;
    for (int d = 0; d < 8; ++d) {
      const int nx = x + offsets[d].first, ny = y + offsets[d].second;
      // A closed side gets a rock object, the open one its occupant, and only an open side without
      // an occupant gets the terrain of the case: 2 is land, 8 water and 9 rock.
      if (d != c.open)
        ASSERT_NE(map.InsertObject(false, map.CreateObject(Rock(), -1), nx, ny), 0) << c.what;
      else if (c.occupant >= 0)
        ASSERT_NE(map.InsertObject(false,
                                   map.CreateObject(MakeType({.def = "occupant" + std::to_string(c.occupant) +
                                                                         (c.passableCover ? "p" : "") + ".def",
                                                              .objectClass = c.occupant,
                                                              // Only a tile outside its shape blocks.
                                                              .blocked = c.passableCover ? Tiles({{1, 0}}) : 0,
                                                              .trigger = c.passableCover ? 0 : Tiles({{0, 0}}),
                                                              .terrains = 0xff}),
                                                    -1),
                                   nx, ny),
                  0)
            << c.what;
      else
        map.GetMutableLevel(0).GetMutableTile(nx, ny).SetTerrain(c.terrain);
    }
    const std::string label =
        FormatCString(EditorText::Row<79>.c_str(), ("Class" + std::to_string(c.objectClass)).c_str(), x, y, 0);
    // The whole report is compared, so neither the occupant nor the rocks around may bring a
    // finding of their own.
    EXPECT_EQ(Check(map), std::vector<std::string>{c.reachable ? EditorText::Row<110>.c_str()
                                                               : FormatCString(EditorText::Row<156>.c_str(), label.c_str())})
        << c.what;
  }
  // Puts the table back for the tests that run after this one in the same process.
  ObjectClassTraits = savedTraits;
}

TEST_F(MapValidationTest, AnUnreachableObjectIsNamedByItsEntranceAndLevel) {
  TGameMap map = TwoLevelsWithTowns("Levels", "An object walled in underground.");
  // Two tiles wide, entered on its left tile, one tile left of its anchor.
  TObjectType wide = MakeType({.def = "wide.def", .objectClass = 1, .width = 2, .height = 1,
                               .trigger = Tiles({{1, 0}}), .terrains = 0x3ff});
  // The same object stands free on the surface at the same coordinates, so a check that looked at
  // the wrong level would report this one or miss the other.
  ASSERT_NE(Add(map, wide, 30, 10, -1, false), 0);
  ASSERT_NE(Add(map, wide, 30, 10, -1, true), 0);
  // Underground, rock closes the entrance's other four sides that count; the
  // object's own right tile closes the fifth.
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{30, 11}, {29, 11}, {28, 11}, {28, 10}})
    map.GetMutableLevel(1).GetMutableTile(x, y).SetTerrain(9);
  // The entrance is at x = 30 - 1 = 29 and the level is 1. The four rock tiles are its SE, S, SW
  // and W neighbours; (30, 10) to the east is the object's own.
  const std::string label = FormatCString(EditorText::Row<79>.c_str(), "Class1", 29, 10, 1);
  EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<156>.c_str(), label.c_str())});
}

TEST_F(MapValidationTest, AHeroUndergroundIsNamedOnItsLevel) {
  TGameMap map = TwoLevelsWithTowns("Levels", "A computer's hero to keep underground.");
  TGameMap::TObjectPtr object = map.CreateObject(Hero(), 1);
  // A plain pointer for filling in the hero. It is used only before the object is moved into the
  // map at InsertObject.
  auto* hero = dynamic_cast<THero*>(object.get());
  hero->SetName("Bo");
  hero->SetCustom(CustomName, true);
  const int index = map.InsertObject(true, std::move(object), 30, 30);
  ASSERT_NE(index, 0);
  // The hero's index counts within his level, so the key must say that he is underground. Player 1
  // can only be a computer, which makes a loss condition on his hero a finding.
  map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{true, index}));
  // The label ends in level 1, showing that the finding takes the level from the key and does not
  // assume the surface.
  const std::string label = FormatCString(EditorText::Row<79>.c_str(), "Bo the Class0", 30, 30, 1);
  EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<135>.c_str(), label.c_str(), "P1")});
}

// A type entered one column left of and one row above its anchor: a finding names
// the town, the hero in it or the object by the entrance, and the shipyard's water
// and the free neighbour are looked for around the entrance, not the anchor.
TEST_F(MapValidationTest, FindingsStandAtAnEntranceAboveAndLeftOfTheAnchor) {
  // The mask bit {1, 1} is one tile left of and one above the anchor, so the town anchored at (30,
  // 20) is entered at (29, 19).
  const TObjectType town = MakeType({.def = "uptown.def", .objectClass = 98, .width = 2, .height = 2,
                                     .trigger = Tiles({{1, 1}}), .terrains = 0xff});
  const int ax = 30, ay = 20;  // the anchor; the entrance is (29, 19)
  // A label with the anchor's coordinates would read 30, 20, so the two cannot be mistaken for
  // each other.
  const std::string atEntrance = FormatCString(EditorText::Row<79>.c_str(), "", 29, 19, 0);
  struct TCase {
    const char* what;
    int owner;
    bool shipyard;
    std::function<void(TGameMap&, int)> make;  // given the town's index
    std::string expected;                      // "" for the all-clear line
  };
  const std::vector<TCase> cases = {
    {"a neutral town to keep", -1, false,
     [](TGameMap& map, int index) { map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{false, index})); },
     FormatCString(EditorText::Row<127>.c_str(), atEntrance.c_str())},
    {"a computer's hero in the town to keep", 1, false,
     [this](TGameMap& map, int index) {
       // Creates a hero for player 1 and hands him to the town. The condition then uses the town's
       // key, because a hero in a town has no index of his own.
       TGameMap::TObjectPtr object = map.CreateObject(Hero(), 1);
       std::unique_ptr<THero> hero(dynamic_cast<THero*>(object.release()));
       hero->SetName("Bo");
       hero->SetCustom(CustomName, true);
       map.PutHeroInTown(std::move(hero), false, index);
       map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, index}));
     },
     FormatCString(EditorText::Row<135>.c_str(),
                   FormatCString(EditorText::Row<79>.c_str(), "Bo the Class0", 29, 19, 0).c_str(), "P1")},
    {"a shipyard with water left of the row two below the entrance", -1, true,
     [](TGameMap& map, int) { map.GetMutableLevel(0).GetMutableTile(28, 21).SetTerrain(8); }, ""},
    {"a shipyard with water beside the row two below the anchor", -1, true,
     [](TGameMap& map, int) {
       // These two tiles would be right if the search started from the anchor (30, 20): two rows
       // down and one column to either side. From the entrance (29, 19) the right ones are (28,
       // 21) and (30, 21), so the shipyard is still reported.
       map.GetMutableLevel(0).GetMutableTile(29, 22).SetTerrain(8);
       map.GetMutableLevel(0).GetMutableTile(31, 22).SetTerrain(8);
     },
     FormatCString(EditorText::Row<100>.c_str(), atEntrance.c_str())},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    const int index = Add(map, town, ax, ay, c.owner);
    ASSERT_NE(index, 0) << c.what;
    if (c.shipyard) {
      auto* t = dynamic_cast<TTown*>(map.GetMutableObject(false, index));
      // The states are read as a copy, changed and written back as a whole; building 16 is the
      // shipyard.
      TTownBuildingStates states = t->GetBuildingStates();
      states[16] = BuildingBuilt;
      t->SetBuildingStates(states);
    }
    // Runs after the town stands and has its shipyard, because the case needs the town's index.
    c.make(map, index);
    EXPECT_EQ(Check(map), std::vector<std::string>{c.expected.empty() ? EditorText::Row<110>.c_str() : c.expected})
        << c.what;
  }
  // Walled in on the five sides that count around its entrance (29, 19); the
  // open tiles below its anchor do not let a hero in.
  TGameMap map = CleanMap();
  // One tile wide and two high with the entrance on the upper tile: anchored at (29, 20), it is
  // entered at (29, 19).
  const TObjectType tall = MakeType({.def = "tall.def", .objectClass = 1, .width = 1, .height = 2,
                                     .trigger = Tiles({{0, 1}}), .terrains = 0xff});
  ASSERT_NE(Add(map, tall, 29, 20), 0);
  // East, south-east, south-west and west of (29, 19). The fifth side, south, is the object's own
  // lower tile at (29, 20).
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{30, 19}, {30, 20}, {28, 20}, {28, 19}})
    ASSERT_NE(Add(map, Rock(), x, y), 0);
  EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(
                            EditorText::Row<156>.c_str(),
                            FormatCString(EditorText::Row<79>.c_str(), "Class1", 29, 19, 0).c_str())});
}

TEST_F(MapValidationTest, UnpairedObjectsAreReportedByKindAndSubtype) {
  // The objects placed together and the lines they must give; an empty list stands for the
  // all-clear line.
  struct TCase {
    std::vector<std::pair<int, int>> objects;  // class, subtype
    std::vector<std::string> expected;
  };
  // A class 45 monolith needs another of its own subtype, and class 43 needs a class 44 and the
  // reverse. Class 10 is satisfied by class 9 or by class 212 of its colour, and classes 37 and 27
  // belong together. Subtypes 0 and 7 are in the table because they are the two ends of the eight
  // counted ones.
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
    {{{10, 3}, {212, 3}}, {}},
    {{{37, 0}}, {EditorText::Row<243>.c_str()}},
    {{{27, 0}}, {EditorText::Row<244>.c_str()}},
    {{{45, 0}}, {FormatCString(EditorText::Row<101>.c_str(), "Two0")}},
    {{{45, 7}}, {FormatCString(EditorText::Row<101>.c_str(), "Two7")}},
    {{{44, 7}}, {FormatCString(EditorText::Row<103>.c_str(), "One7", "One7")}},
    {{{43, 0}}, {FormatCString(EditorText::Row<102>.c_str(), "One0", "One0")}},
    {{{10, 0}}, {FormatCString(EditorText::Row<240>.c_str(), "Colour0", "Colour0")}},
    {{{212, 0}}, {FormatCString(EditorText::Row<242>.c_str(), "Colour0", "Colour0")}},
    // Subtypes past the eight colours and kinds (only a file's own types give them) are not counted.
    {{{45, 8}}, {}},
    {{{9, 8}, {43, 8}}, {}},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    // The objects stand three tiles apart in row 30, at x = 8, 11 and so on, clear of each other
    // and of the towns.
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

// A town with a shipyard needs water on its own level at one of the two tiles
// beside the row below its entrance; a row past the map's bottom has none.
TEST_F(MapValidationTest, AShipyardLooksForWaterBesideTheRowBelowOnItsOwnLevel) {
  struct TCase {
    const char* what;
    bool underground;        // of the town and of the water
    int x, y;                // the town's entrance
    std::vector<std::pair<int, int>> water;
    bool waterOnOtherLevel;  // the water lies on the other level instead
    bool reported;
  };
  // For an entrance at (10, 10) the two tiles that count are (9, 12) and (11, 12): two rows down,
  // one column to either side. An entrance at y = 33 looks at row 35, the last one of the map; at
  // y = 34 it would be row 36, which does not exist, so water in row 35 does not help.
  const TCase cases[] = {
    {"water to the right", false, 10, 10, {{11, 12}}, false, false},
    {"water to the left", false, 10, 10, {{9, 12}}, false, false},
    {"water straight below and one row too high", false, 10, 10, {{10, 12}, {9, 11}, {11, 11}}, false, true},
    {"water two columns away", false, 10, 10, {{8, 12}, {12, 12}}, false, true},
    {"water on the bottom row", false, 10, 33, {{9, 35}}, false, false},
    {"the row below is past the bottom", false, 10, 34, {{9, 35}, {11, 35}}, false, true},
    {"underground with water beside", true, 10, 10, {{11, 12}}, false, false},
    {"underground with water only on the surface", true, 10, 10, {{9, 12}, {11, 12}}, true, true},
  };
  for (const TCase& c : cases) {
    TGameMap map = TwoLevelsWithTowns("Shipyard", "A town by the sea.");
    // The town is neutral, so it changes nothing about the players and only the shipyard can be
    // reported.
    const int index = Add(map, Town(), c.x, c.y, -1, c.underground);
    ASSERT_NE(index, 0) << c.what;
    auto* town = dynamic_cast<TTown*>(map.GetMutableObject(c.underground, index));
    TTownBuildingStates states = town->GetBuildingStates();
    states[16] = BuildingBuilt;
    town->SetBuildingStates(states);
    // The two flags differ exactly when the water belongs underground: an underground town with
    // water on the other level gives true != true, hence level 0.
    for (auto [x, y] : c.water)
      map.GetMutableLevel(c.underground != c.waterOnOtherLevel ? 1 : 0).GetMutableTile(x, y).SetTerrain(8);
    // The town types have no names in this fixture, so the name in the label is empty.
    const std::string label = FormatCString(EditorText::Row<79>.c_str(), "", c.x, c.y, c.underground ? 1 : 0);
    EXPECT_EQ(Check(map), std::vector<std::string>{c.reported ? FormatCString(EditorText::Row<100>.c_str(), label.c_str())
                                                              : EditorText::Row<110>.c_str()})
        << c.what;
  }
}

TEST_F(MapValidationTest, GatesOnTwoLevelsCountPerLevel) {
  TGameMap map = TwoLevelsWithTowns("Gates", "Two levels.");
  // Validates the same map again after each addition, so the three expectations are stages of one
  // map.
  auto check = [&](const std::vector<std::string>& expected) { EXPECT_EQ(Check(map), expected); };
  // Surface 1, underground 0: the surface has more gates, which is row 105. After the second gate
  // both levels have one and the report is clear; the third makes it 1 against 2, the opposite
  // finding in row 106.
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
    // Removes player 1's town and so player 1, which leaves a single player.
    map.RemoveObject(false, map.GetLevel(0).GetLastObject());
    EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<108>.c_str()});
    // The first argument keeps the standard victory beside the special one, the second lets
    // computers win by it too. With the standard victory kept, the lone player still brings a
    // finding, now row 109.
    map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(true, false));
    auto lines = Check(map);
    EXPECT_TRUE(Has(lines, EditorText::Row<109>.c_str()));
    EXPECT_TRUE(Has(lines, EditorText::Row<124>.c_str())) << "no mine to flag";
    // Without the standard victory beside it the special condition alone decides.
    map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(false, false));
    // The whole report is compared here: with the special condition alone, being the only player
    // is no longer worth a line, but the missing mine still is.
    EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<124>.c_str()});
  }
  {
    // The first player to own anything can be human; the town to capture is already theirs.
    TGameMap map = CleanMap();
    // The first object is player 0's town, and player 0 can be human, so the condition would be
    // met at the start.
    TObjectKey first{false, map.GetLevel(0).GetFirstObject()};
    map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, false, first));
    std::string label = FormatCString(EditorText::Row<79>.c_str(), "", 5, 5, 0);
    EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<121>.c_str(), label.c_str(), "P0")});
  }
  {
    TGameMap map = CleanMap();
    // Placed without an owner: a neutral town cannot be lost by anyone, which is row 127.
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
    // The artifact is nowhere on the map, so it cannot be acquired. Placing one in the next step
    // is enough to clear the finding.
    EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<111>.c_str(), "Art9")});
    Add(map, MakeType({.def = "art9.def", .objectClass = 5, .objectSubclass = 9, .terrains = 0xff}), 12, 30);
    EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<110>.c_str()});
  }
}

TEST_F(MapValidationTest, LosingATownWeighsTheSidesThatCanBeHuman) {
  // Two players, the teams they are on, whether they can be human, and whose town must not be
  // lost.
  struct TCase {
    bool teamsOn;
    int team0, team1;        // teams of players 0 and 1
    bool human0, human1;     // their can-be-human flags
    int loser;               // owner of the town the loss condition names
    std::string expected;    // "" for the all-clear line
  };
  const std::string town0 = FormatCString(EditorText::Row<79>.c_str(), "", 5, 5, 0);
  const std::string town1 = FormatCString(EditorText::Row<79>.c_str(), "", 20, 20, 0);
  // A loss condition makes sense when exactly one side can be human and the town is that side's.
  // Two human sides give row 129 with teams and 131 without; a town of a side without a human
  // gives 128 or 130. Players on one team are one side, so two humans on team 0 are fine. Teams
  // are shown counted from 1, so team 1 appears as 2.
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
    // Both players can be computers in every case; only the human flag varies. The cast is needed
    // because the conditional makes the whole expression an int.
    players[0].flags = static_cast<std::uint8_t>(TMapPlayer::CanBeComputer | (c.human0 ? TMapPlayer::CanBeHuman : 0));
    players[1].flags = static_cast<std::uint8_t>(TMapPlayer::CanBeComputer | (c.human1 ? TMapPlayer::CanBeHuman : 0));
    map.SetPlayers(players);
    TMapTeams teams;
    teams.teamsOn = c.teamsOn;
    teams.SetTeam(0, c.team0);
    teams.SetTeam(1, c.team1);
    map.SetTeams(teams);
    // CleanMap adds player 0's town first and player 1's second.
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
  // Fills every slot with the largest stack of the same creature, so that as few towns as possible
  // are needed.
  for (int s = 0; s < ArmySlotCount; ++s)
    full.SetStack(s, 5, MaxStackCount);
  // To pass 2147483647 with 9400 towns, each garrison has to hold at least 228456 creatures, as
  // 2147483647 / 9400 is about 228455.7. Lowering the number of towns may bring the sum back into
  // the int range and make the test pointless.
  const int towns = 9400;
  const TObjectType type = Town();
  for (int i = 0; i < towns; ++i) {
    // The towns share 32 * 32 = 1024 positions from (2, 2) to (33, 33) and are stacked on them:
    // town 1024 stands on (2, 2) again. InsertObject is used to set them down at these positions.
    TGameMap::TObjectPtr object = built.CreateObject(type, 0);
    auto* town = dynamic_cast<TTown*>(object.get());
    town->SetGarrison(full);
    town->SetFlag(TownCustomGarrison, true);
    ASSERT_NE(built.InsertObject(false, std::move(object), 2 + i % 32, 2 + i / 32 % 32), 0);
  }
  // Asks for the largest int, so the condition is met only when the sum is not cut off at that
  // range. Computers may win too, so no side is left out.
  built.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, true, 5, 2147483647));
  // The list of object templates is replaced by an empty one just for reading the map and reset
  // directly after it.
  SetMapObjectTemplates(TObjectTypeList());
  TGameMap map = MapFromBytes(MapBytes(built), built.GetFormat());
  ResetMapObjectTemplates();
  // The cast on the first factor makes the whole product 64 bits wide; multiplying ints first
  // would overflow before the assignment.
  const long long sum = static_cast<long long>(towns) * ArmySlotCount * MaxStackCount;
  const auto finding = [sum](const std::string& side) {
    return FormatCString(EditorText::Row<113>.c_str(), 2147483647, "Imps", side.c_str(), sum, "Imps");
  };
  // Has and not an exact comparison, because a map with thousands of stacked towns may well give
  // other findings too.
  EXPECT_TRUE(Has(Check(map), finding("P0")));
  TMapTeams teams;
  teams.teamsOn = true;
  // Player 1 goes to team 1 and player 0 stays on team 0. The same sum must now be credited to
  // player 0's team, which is shown as number 1.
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
  // Each function sets up a value or a condition that the loop below writes out and reads back
  // before checking. Only the first two cases expect a finding; the others show that a condition
  // without a proper target is passed over.
  const std::vector<TCase> cases = {
    {"a hero name with format marks",
     [this](TGameMap& map) {
       TGameMap::TObjectPtr object = map.CreateObject(Hero(), 0);
       std::unique_ptr<THero> hero(dynamic_cast<THero*>(object.release()));
       // If the name were used as a format and not as an argument, %s and %n would read arguments
       // that are not there. It has to appear unchanged in the finding.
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
       // The owner is set on the finished object, since the players go from 0 to 7. Player 100 has
       // to be treated like no owner, so the finding is the one for a neutral town.
       dynamic_cast<TTown*>(object.get())->SetOwner(100);
       const int town = map.InsertObject(false, std::move(object), 30, 30);
       map.SetLossCondition(std::make_unique<TLCLoseTown>(TObjectKey{false, town}));
     },
     FormatCString(EditorText::Row<127>.c_str(), FormatCString(EditorText::Row<79>.c_str(), "", 30, 30, 0).c_str())},
    {"creatures in a garrison of player 8",
     [this](TGameMap& map) {
       TGameMap::TObjectPtr object = map.CreateObject(Thing(33), -1);
       auto* garrison = dynamic_cast<TGarrison*>(object.get());
       // 8 is the first number past the last player. The 30 creatures asked for are all there, yet
       // they belong to no side and must not fulfil the condition.
       garrison->SetOwner(8);
       TArmy army;
       army.SetStack(0, 5, 30);
       garrison->SetArmy(army);
       map.InsertObject(false, std::move(object), 30, 30);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, true, 5, 30));
     },
     ""},
    {"a town to capture that is a monster",
     [this](TGameMap& map) {
       // The key leads to an object that exists but is no town, so the check must look at the
       // object's class and not only at its presence.
       const int monster = Add(map, Monster(), 30, 30);
       map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, false, TObjectKey{false, monster}));
     },
     ""},
    {"a hero to keep that is a town without one",
     [](TGameMap& map) {
       // The first object is a town and a town's key can stand for the hero inside it; here no
       // hero is inside, so there is nobody to report.
       map.SetLossCondition(std::make_unique<TLCLoseHero>(TObjectKey{false, map.GetLevel(0).GetFirstObject()}));
     },
     ""},
    {"a hero to defeat that is a town without one",
     [](TGameMap& map) {
       map.SetVictoryCondition(
           std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, map.GetLevel(0).GetFirstObject()}));
     },
     ""},
    {"a town to upgrade that is a monster",
     [this](TGameMap& map) {
       const int monster = Add(map, Monster(), 30, 30);
       map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(false, false, TObjectKey{false, monster}, 0, 0));
     },
     ""},
  };
  // Kept empty for the whole loop, since every case reads a map, and reset after it.
  SetMapObjectTemplates(TObjectTypeList());
  for (const TCase& c : cases) {
    TGameMap built = CleanMap();
    c.make(built);
    // The check gets the map as read back from its bytes, not the one built in memory.
    const TGameMap map = MapFromBytes(MapBytes(built), built.GetFormat());
    EXPECT_EQ(Check(map), std::vector<std::string>{c.expected.empty() ? EditorText::Row<110>.c_str() : c.expected})
        << c.what;
  }
  ResetMapObjectTemplates();
}

// Every victory and loss kind against the clean map's two sides (P0 may be human,
// P1 only a computer): the finding with its town, hero and side, or none.
TEST_F(MapValidationTest, ConditionFindingsNameTheirTownHeroAndSide) {
  CreatureTraits[5].plural = "Imps";
  CreatureTraits[0].singular = "Pike";
  CreatureTraits[0].plural = "Pikes";
  auto town = [](const TGameMap& map, int n) {  // 0: P0's at (5, 5); 1: P1's at (20, 20)
    const int first = map.GetLevel(0).GetFirstObject();
    return TObjectKey{false, n == 0 ? first : map.GetLevel(0).GetNextObject(first)};
  };
  // Changes one building of the n-th town and leaves the other states as they are.
  auto setBuilding = [&](TGameMap& map, int n, int building, std::uint8_t state) {
    auto* t = dynamic_cast<TTown*>(map.GetMutableObject(false, town(map, n).index));
    TTownBuildingStates states = t->GetBuildingStates();
    states[static_cast<std::size_t>(building)] = state;
    t->SetBuildingStates(states);
  };
  // Bo of the given player, standing at (30, 30).
  auto hero = [this](TGameMap& map, int owner) {
    TGameMap::TObjectPtr object = map.CreateObject(Hero(), owner);
    // Fills the hero through a plain pointer before the object is moved into the map; the returned
    // key is good only because the insertion comes last.
    auto* h = dynamic_cast<THero*>(object.get());
    h->SetName("Bo");
    h->SetCustom(CustomName, true);
    return TObjectKey{false, map.InsertObject(false, std::move(object), 30, 30)};
  };
  // Bo standing at (30, 30) with artifact 9, and 30 of creature 5 in an army customised or not.
  auto heroWith = [&](TGameMap& map, int owner, bool customArmy) {
    const TObjectKey key = hero(map, owner);
    auto* h = dynamic_cast<THero*>(map.GetMutableObject(false, key.index));
    THeroArtifacts artifacts;
    artifacts.AddToBackpack(9);
    h->SetArtifacts(artifacts);
    h->SetCustom(CustomArtifacts, true);
    TArmy army;
    army.SetStack(0, 5, 30);
    h->SetArmy(army);
    // The artifacts are marked as customised in each case, the army only on request, so that the
    // cases can tell whether an army without that mark is counted.
    h->SetCustom(CustomArmy, customArmy);
  };
  // A visiting hero of player 0's town with 30 of creature 5, its army customised or not.
  auto visitorWith = [&](TGameMap& map, bool customArmy) {
    // The visitor is stored in the town, so he is found only by a check that looks inside towns
    // and not just at the objects of the level.
    TGameMap::TObjectPtr object = map.CreateObject(Hero(), 0);
    std::unique_ptr<THero> visitor(dynamic_cast<THero*>(object.release()));
    TArmy army;
    army.SetStack(0, 5, 30);
    visitor->SetArmy(army);
    visitor->SetCustom(CustomArmy, customArmy);
    map.PutHeroInTown(std::move(visitor), false, town(map, 0).index);
  };
  auto teams = [](TGameMap& map) {
    // Players 0 and 1 become opponents on teams 0 and 1, which the findings show as 1 and 2.
    TMapTeams t;
    t.teamsOn = true;
    t.SetTeam(0, 0);
    t.SetTeam(1, 1);
    map.SetTeams(t);
  };
  auto bothHuman = [](TGameMap& map) {
    // Adds the human flag to player 1 and keeps the flags already set, which leaves two players
    // who can be human.
    TMapPlayers players = map.GetPlayers();
    players[1].flags = static_cast<std::uint8_t>(players[1].flags | TMapPlayer::CanBeHuman);
    map.SetPlayers(players);
  };
  auto label = [](const char* name, int x, int y) { return FormatCString(EditorText::Row<79>.c_str(), name, x, y, 0); };
  const std::string town0 = label("", 5, 5), town1 = label("", 20, 20), bo = label("Bo the Class0", 30, 30);
  const std::string team2 = FormatCString(EditorText::Row<93>.c_str(), 2);
  // One condition on a clean map and the single finding it must give.
  struct TCase {
    const char* what;
    std::function<void(TGameMap&)> make;
    std::string expected;  // "" for the all-clear line
  };
  // Many cases come in pairs that differ in one point: humans only or computers too, with or
  // without teams, customised or not. The second argument of the victory conditions is that choice
  // for computers. A condition already met is reported only if the side meeting it may win by it.
  const std::vector<TCase> cases = {
    {"capture a computer's town, computers too",
     [&](TGameMap& map) { map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, true, town(map, 1))); },
     FormatCString(EditorText::Row<120>.c_str(), town1.c_str(), "P1")},
    {"capture a computer's town, humans only",
     [&](TGameMap& map) { map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, false, town(map, 1))); }, ""},
    {"capture a neutral town, computers too",
     [&](TGameMap& map) {
       // A neutral town belongs to no side, so capturing it is open to everyone even when
       // computers may win.
       const int index = Add(map, Town(), 30, 30);
       map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, true, TObjectKey{false, index}));
     },
     ""},
    {"capture the town of a computer allied to the human, humans only",
     [&](TGameMap& map) {
       // Teams are switched on with their default numbers, which puts both players on team 0. The
       // town's owner is only a computer, but his side includes the human, so the condition counts
       // as met; the finding names the owner, P1.
       TMapTeams t;
       t.teamsOn = true;
       map.SetTeams(t);
       map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, false, town(map, 1)));
     },
     FormatCString(EditorText::Row<121>.c_str(), town1.c_str(), "P1")},
    {"capture the town of a computer on a team of its own, humans only",
     [&](TGameMap& map) {
       teams(map);
       map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, false, town(map, 1)));
     },
     ""},
    {"grail structure already built in the named town",
     [&](TGameMap& map) {
       // Building 17 is the grail structure. It already stands in the town the condition names, so
       // the condition is met from the start.
       setBuilding(map, 0, 17, BuildingBuilt);
       map.SetVictoryCondition(std::make_unique<TVCBuildHolyGrailStruct>(false, false, town(map, 0)));
     },
     FormatCString(EditorText::Row<116>.c_str(), town0.c_str())},
    {"grail structure built in the named town and forbidden in the other",
     [&](TGameMap& map) {
       // The ban in the other town must not change the finding: only the town named by the
       // condition decides.
       setBuilding(map, 0, 17, BuildingBuilt);
       setBuilding(map, 1, 17, BuildingDisabled);
       map.SetVictoryCondition(std::make_unique<TVCBuildHolyGrailStruct>(false, false, town(map, 0)));
     },
     FormatCString(EditorText::Row<116>.c_str(), town0.c_str())},
    {"grail structure still to build in the named town",
     [&](TGameMap& map) {
       map.SetVictoryCondition(std::make_unique<TVCBuildHolyGrailStruct>(false, false, town(map, 0)));
     },
     ""},
    {"grail structure forbidden in the named town",
     [&](TGameMap& map) {
       // Here the named town itself forbids the building, so the condition can never be met: row
       // 117 and not 116.
       setBuilding(map, 1, 17, BuildingDisabled);
       map.SetVictoryCondition(std::make_unique<TVCBuildHolyGrailStruct>(false, false, town(map, 1)));
     },
     FormatCString(EditorText::Row<117>.c_str(), town1.c_str())},
    {"transport an artifact nobody holds",
     [&](TGameMap& map) { map.SetVictoryCondition(std::make_unique<TVCTransportArtifact>(false, false, 10, town(map, 0))); },
     FormatCString(EditorText::Row<126>.c_str(), "Art10")},
    {"transport an artifact a monster guards",
     [&](TGameMap& map) {
       // An artifact guarded by a monster can be won in play, so it counts as present on the map.
       TGameMap::TObjectPtr monster = map.CreateObject(Monster(), -1);
       dynamic_cast<TMonster*>(monster.get())->SetArtifact(10);
       map.InsertObject(false, std::move(monster), 30, 30);
       map.SetVictoryCondition(std::make_unique<TVCTransportArtifact>(false, false, 10, town(map, 0)));
     },
     ""},
    {"hall of level 1 and castle of level 2 already built",
     [&](TGameMap& map) {
       // Halls of level 0 to 2 are buildings 0 to 2, and forts of level 0 to 2 are buildings 3 to
       // 5. Level 1 and level 2 are thus buildings 1 and 5, and both stand.
       setBuilding(map, 0, 1, BuildingBuilt);
       setBuilding(map, 0, 5, BuildingBuilt);
       map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(false, false, town(map, 0), 1, 2));
     },
     FormatCString(EditorText::Row<114>.c_str(), "", "", town0.c_str())},
    {"castle of level 1 built where level 2 is asked",
     [&](TGameMap& map) {
       // Building 4 is only the fort of level 1, one short of what is asked; a hall that is high
       // enough does not make up for it.
       setBuilding(map, 0, 1, BuildingBuilt);
       setBuilding(map, 0, 4, BuildingBuilt);
       map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(false, false, town(map, 0), 1, 2));
     },
     ""},
    {"hall of level 2 asked where only level 0 stands",
     [&](TGameMap& map) {
       // The fort of level 0 stands as asked, but the hall is at level 0 and not 2, so there is
       // still something to do and nothing to report.
       setBuilding(map, 0, 0, BuildingBuilt);
       setBuilding(map, 0, 3, BuildingBuilt);
       map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(false, false, town(map, 0), 2, 0));
     },
     ""},
    {"castle of level 2 forbidden",
     [&](TGameMap& map) {
       // Building 5, the fort of level 2, is what the condition asks for. Forbidding it makes the
       // condition impossible, which is row 115.
       setBuilding(map, 1, 5, BuildingDisabled);
       dynamic_cast<TTown*>(map.GetMutableObject(false, town(map, 1).index))->SetFlag(TownCustomBuildings, true);
       map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(false, false, town(map, 1), 0, 2));
     },
     FormatCString(EditorText::Row<115>.c_str(), "", "", town1.c_str())},
    {"every mine flagged by the human side",
     [&](TGameMap& map) {
       // Two mines of different subtypes, both of player 0: all mines count together, whatever
       // they yield.
       Add(map, Thing(53), 30, 30, 0);
       Add(map, Thing(53, 2), 30, 32, 0);
       map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(false, false));
     },
     FormatCString(EditorText::Row<125>.c_str(), "P0")},
    {"mines shared between the sides",
     [&](TGameMap& map) {
       // With one mine each neither side holds all of them, so the condition is still open even
       // though both may win by it.
       Add(map, Thing(53), 30, 30, 0);
       Add(map, Thing(53), 30, 32, 1);
       map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(false, true));
     },
     ""},
    {"only neutral mines",
     [&](TGameMap& map) {
       // Neutral mines are there to be flagged: no side holds them, and the finding about missing
       // mines does not apply either.
       Add(map, Thing(53), 30, 30);
       map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(false, true));
     },
     ""},
    {"every mine flagged by a computer, humans only",
     [&](TGameMap& map) {
       Add(map, Thing(53), 30, 30, 1);
       map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(false, false));
     },
     ""},
    {"every mine flagged by a computer, computers too",
     [&](TGameMap& map) {
       // The same mine as in the case before, but computers may win too, so player 1 has already
       // met the condition.
       Add(map, Thing(53), 30, 30, 1);
       map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(false, true));
     },
     FormatCString(EditorText::Row<125>.c_str(), "P1")},
    {"every mine flagged by the first team",
     [&](TGameMap& map) {
       teams(map);
       Add(map, Thing(53), 30, 30, 0);
       map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(false, false));
     },
     FormatCString(EditorText::Row<125>.c_str(), FormatCString(EditorText::Row<93>.c_str(), 1).c_str())},
    {"every mine flagged by a team's player without a town or hero",
     [&](TGameMap& map) {
       teams(map);
       // Player 2 has neither town nor hero, so this mine counts for no team. What is left is the
       // finding about flags without a base.
       Add(map, Thing(53), 30, 30, 2);
       map.SetVictoryCondition(std::make_unique<TVCFlagAllMines>(false, true));
     },
     FormatCString(EditorText::Row<99>.c_str(), "P2")},
    {"every dwelling flagged by the second team, computers too",
     [&](TGameMap& map) {
       // The dwelling is of class 17. Player 1 forms team 1, shown as 2, and as computers may win
       // the condition is already met.
       teams(map);
       Add(map, Thing(17), 30, 30, 1);
       map.SetVictoryCondition(std::make_unique<TVCFlagAllCreatureGenerators>(false, true));
     },
     FormatCString(EditorText::Row<123>.c_str(), team2.c_str())},
    {"every dwelling flagged by a computer team, humans only",
     [&](TGameMap& map) {
       teams(map);
       Add(map, Thing(17), 30, 30, 1);
       map.SetVictoryCondition(std::make_unique<TVCFlagAllCreatureGenerators>(false, false));
     },
     ""},
    {"artifact to acquire carried by the human's hero on the map",
     [&](TGameMap& map) {
       heroWith(map, 0, false);
       map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(false, false, 9));
     },
     FormatCString(EditorText::Row<112>.c_str(), "Art9", bo.c_str())},
    {"artifact to acquire carried by a computer's hero, humans only",
     [&](TGameMap& map) {
       heroWith(map, 1, false);
       map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(false, false, 9));
     },
     ""},
    {"artifact to acquire carried by a computer's hero, computers too",
     [&](TGameMap& map) {
       heroWith(map, 1, false);
       map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(false, true, 9));
     },
     FormatCString(EditorText::Row<112>.c_str(), "Art9", bo.c_str())},
    {"artifact to acquire carried by a prisoner, computers too",
     [&](TGameMap& map) {
       // The prisoner has no owner, so no side holds the artifact yet. It is on the map all the
       // same and therefore not reported as missing.
       TGameMap::TObjectPtr object = map.CreateObject(Prison(), -1);
       auto* h = dynamic_cast<THero*>(object.get());
       THeroArtifacts artifacts;
       artifacts.AddToBackpack(9);
       h->SetArtifacts(artifacts);
       h->SetCustom(CustomArtifacts, true);
       map.InsertObject(false, std::move(object), 30, 30);
       map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(false, true, 9));
     },
     ""},
    {"creatures gathered by the human's hero on the map",
     [&](TGameMap& map) {
       heroWith(map, 0, true);
       // Exactly as many as the hero carries: reaching the number is enough, it need not be
       // passed.
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 30));
     },
     FormatCString(EditorText::Row<113>.c_str(), 30, "Imps", "P0", 30, "Imps")},
    {"one of the first creature asked, two gathered in the human's garrison",
     [&](TGameMap& map) {
       // One is asked and two are there, so the finding needs the singular for the first number
       // and the plural for the second. Creature 0 also shows that the first creature is not taken
       // for none.
       AddGarrison(map, 30, 0, 0, 2);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 0, 1));
     },
     FormatCString(EditorText::Row<113>.c_str(), 1, "Pike", "P0", 2, "Pikes")},
    {"creatures of a hero whose army is not customised",
     [&](TGameMap& map) {
       // The stack is set, but the army is not marked as customised, so its 30 creatures must not
       // be counted.
       heroWith(map, 0, false);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 30));
     },
     ""},
    {"creatures of the human's town visitor, its army customised",
     [&](TGameMap& map) {
       visitorWith(map, true);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 30));
     },
     FormatCString(EditorText::Row<113>.c_str(), 30, "Imps", "P0", 30, "Imps")},
    {"creatures of the human's town visitor, its army not customised",
     [&](TGameMap& map) {
       visitorWith(map, false);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 30));
     },
     ""},
    {"creatures gathered by a computer's hero, humans only",
     [&](TGameMap& map) {
       heroWith(map, 1, true);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 30));
     },
     ""},
    {"creatures in a neutral garrison count for no side",
     [&](TGameMap& map) {
       // Enough creatures and computers may win, but a garrison without an owner adds to no side.
       AddGarrison(map, 30, -1, 5, 30);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, true, 5, 30));
     },
     ""},
    {"creatures in the garrison of a team's player without a town or hero count for no team",
     [&](TGameMap& map) {
       // Player 2 is put on player 0's team, yet has neither town nor hero. His 30 creatures must
       // not be added to the team's, and only his flag without a base is reported.
       TMapTeams t;
       t.teamsOn = true;
       t.SetTeam(0, 0);
       t.SetTeam(1, 1);
       t.SetTeam(2, 0);
       map.SetTeams(t);
       AddGarrison(map, 30, 2, 5, 30);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, true, 5, 30));
     },
     FormatCString(EditorText::Row<99>.c_str(), "P2")},
    {"creatures in the garrison of a player without a town or hero count for nobody",
     [&](TGameMap& map) {
       AddGarrison(map, 30, 2, 5, 30);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, true, 5, 30));
     },
     FormatCString(EditorText::Row<99>.c_str(), "P2")},
    {"creatures gathered by a computer's hero, computers too",
     [&](TGameMap& map) {
       heroWith(map, 1, true);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, true, 5, 30));
     },
     FormatCString(EditorText::Row<113>.c_str(), 30, "Imps", "P1", 30, "Imps")},
    {"hero to defeat of a computer",
     [&](TGameMap& map) { map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, hero(map, 1))); }, ""},
    {"hero to defeat is the human's placeholder of the first hero, named by that hero",
     [&](TGameMap& map) {
       const int index = Add(map, Placeholder(), 30, 30, 0);
       // The placeholder is told to stand for hero 0, so the finding can use that hero's name and
       // class.
       map.SetPlaceholderHeroId(false, index, 0);
       map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, index}));
     },
     FormatCString(EditorText::Row<119>.c_str(), label("Hero0 the Class0", 30, 30).c_str(), "P0")},
    {"hero to defeat is the human's placeholder without a hero, named by its kind",
     [&](TGameMap& map) {
       // No hero is assigned, so there is no name to show and the label falls back to the name of
       // the object's class, 214.
       const int index = Add(map, Placeholder(), 30, 30, 0);
       map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, index}));
     },
     FormatCString(EditorText::Row<119>.c_str(), label("Class214", 30, 30).c_str(), "P0")},
    {"hero to defeat is the human's random hero, named by its kind",
     [&](TGameMap& map) {
       const int index = Add(map, RandomHero(), 30, 30, 0);
       map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, index}));
     },
     FormatCString(EditorText::Row<119>.c_str(), label("Class70", 30, 30).c_str(), "P0")},
    {"hero to defeat is the human's random hero with a name of its own",
     [&](TGameMap& map) {
       // A random hero with a name of its own shows that name, followed by its class name
       // "Class70" because the real class is not yet known.
       TGameMap::TObjectPtr object = map.CreateObject(RandomHero(), 0);
       auto* h = dynamic_cast<THero*>(object.get());
       h->SetName("Cy");
       h->SetCustom(CustomName, true);
       const int index = map.InsertObject(false, std::move(object), 30, 30);
       map.SetVictoryCondition(std::make_unique<TVCDefeatHero>(false, false, TObjectKey{false, index}));
     },
     FormatCString(EditorText::Row<119>.c_str(), label("Cy the Class70", 30, 30).c_str(), "P0")},
    {"hero to keep of a computer",
     [&](TGameMap& map) { map.SetLossCondition(std::make_unique<TLCLoseHero>(hero(map, 1))); },
     FormatCString(EditorText::Row<135>.c_str(), bo.c_str(), "P1")},
    {"hero to keep is a prisoner, of no side",
     [&](TGameMap& map) {
       // A prisoner belongs to nobody, so no side could lose him: row 132, as opposed to row 135
       // for a computer's hero.
       TGameMap::TObjectPtr object = map.CreateObject(Prison(), -1);
       auto* h = dynamic_cast<THero*>(object.get());
       h->SetName("Bo");
       h->SetCustom(CustomName, true);
       map.SetLossCondition(
           std::make_unique<TLCLoseHero>(TObjectKey{false, map.InsertObject(false, std::move(object), 30, 30)}));
     },
     FormatCString(EditorText::Row<132>.c_str(), bo.c_str())},
    {"hero to keep of the only human", [&](TGameMap& map) { map.SetLossCondition(std::make_unique<TLCLoseHero>(hero(map, 0))); },
     ""},
    {"hero to keep while two players can be human",
     [&](TGameMap& map) {
       // Two opposing players could be human, and losing this hero would be the defeat of just one
       // of them, which is row 136.
       bothHuman(map);
       map.SetLossCondition(std::make_unique<TLCLoseHero>(hero(map, 0)));
     },
     FormatCString(EditorText::Row<136>.c_str(), bo.c_str())},
    {"hero to keep on a team without a human",
     [&](TGameMap& map) {
       // Player 1's team has no one who can be human; the finding names the team and not the
       // player.
       teams(map);
       map.SetLossCondition(std::make_unique<TLCLoseHero>(hero(map, 1)));
     },
     FormatCString(EditorText::Row<133>.c_str(), bo.c_str(), team2.c_str())},
    {"hero to keep while both teams can be human",
     [&](TGameMap& map) {
       // The order of the two calls does not matter: one sets the teams, the other the players'
       // flags. Now both teams can be human.
       teams(map);
       bothHuman(map);
       map.SetLossCondition(std::make_unique<TLCLoseHero>(hero(map, 1)));
     },
     FormatCString(EditorText::Row<134>.c_str(), bo.c_str())},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    c.make(map);
    EXPECT_EQ(Check(map), std::vector<std::string>{c.expected.empty() ? EditorText::Row<110>.c_str() : c.expected})
        << c.what;
  }
}

// With named town types and buildings, an upgrade finding names the hall and the
// fort of the levels asked for, and the town by its type.
TEST_F(MapValidationTest, UpgradeFindingsNameTheHallAndFortAskedForAndTheTownsType) {
  // Every row of the three texts gets its own name, for example "B1.17", so a name in a finding
  // shows which entry was used.
  std::array<TTableRows, 3> files;
  for (int f = 0; f < 3; ++f)
    for (int r = 0; r < 140; ++r)
      files[static_cast<std::size_t>(f)].push_back({"B" + std::to_string(f) + "." + std::to_string(r), ""});
  TTextLines types;
  for (int t = 0; t < 9; ++t)
    types.push_back("Type" + std::to_string(t));
  // The levels stored in the condition are kept apart from the buildings expected for them, so the
  // translation from one to the other is what gets tested.
  struct TCase {
    int townType, hall, fort;
    int hallBuilding, fortBuilding;  // the buildings asked for
    std::vector<int> built, disabled;
    int row;  // 114 already met, 115 cannot be met
  };
  // The hall's building is its level and the fort's is 3 plus its level: levels 2 and 1 give
  // buildings 2 and 4. A single forbidden building, hall or fort, is enough for row 115, and the
  // finding still names both.
  const TCase cases[] = {
    {0, 0, 0, 0, 3, {0, 3}, {}, 114},
    {0, 2, 1, 2, 4, {0, 1, 2, 3, 4}, {}, 114},
    {0, 1, 2, 1, 5, {}, {5}, 115},
    {2, 2, 0, 2, 3, {}, {2}, 115},
    // Levels past 2, as a file may hold, ask for the first hall and fort.
    {0, 3, 255, 0, 3, {0, 3}, {}, 114},
    {0, 255, 3, 0, 3, {}, {3}, 115},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    const int index = Add(map, Town(c.townType), 30, 30, 0);
    // Gives the town types their names for this case; they are shared by the process and reset at
    // the end of each round.
    ParseTownTypeTexts(types, "Random", files, TTextLines(14, "G"));
    const auto& buildings = TownTypeTraitsTable()[static_cast<std::size_t>(c.townType)].buildings;
    const std::string hall = buildings[static_cast<std::size_t>(c.hallBuilding)].name;
    const std::string fort = buildings[static_cast<std::size_t>(c.fortBuilding)].name;
    // Empty or equal names would hide a finding that mixes up hall and fort or leaves one out.
    ASSERT_FALSE(hall.empty() || fort.empty() || hall == fort);
    auto* town = dynamic_cast<TTown*>(map.GetMutableObject(false, index));
    // Starts from all zeros, neither built nor forbidden, so only the lists of the case decide.
    TTownBuildingStates states{};
    for (int b : c.built)
      states[static_cast<std::size_t>(b)] = BuildingBuilt;
    for (int b : c.disabled)
      states[static_cast<std::size_t>(b)] = BuildingDisabled;
    town->SetBuildingStates(states);
    town->SetFlag(TownCustomBuildings, true);
    map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(false, false, TObjectKey{false, index}, c.hall, c.fort));
    // Unlike in the other tests the type has a name now, so the label reads "Type0" or "Type2"
    // where it is empty elsewhere.
    const std::string label =
        FormatCString(EditorText::Row<79>.c_str(), ("Type" + std::to_string(c.townType)).c_str(), 30, 30, 0);
    EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(
                              c.row == 114 ? EditorText::Row<114>.c_str() : EditorText::Row<115>.c_str(), hall.c_str(),
                              fort.c_str(), label.c_str())})
        << c.townType << " " << c.hall << " " << c.fort;
    // Takes the names away again before the next round, so that none are left for other tests.
    ResetTownTypeTraits();
  }
}

// A seer's hut asking for artifact 10 finds it wherever the map holds it, except
// as its own reward; what it asks for leaves the pool the game hands out.
TEST_F(MapValidationTest, QuestArtifactsAreSoughtInEveryHolder) {
  const TObjectType seer =
      MakeType({.def = "seer.def", .objectClass = 83, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  // Places a hut in row 30 and gives it a quest, since one without a quest would bring a finding
  // of its own. The returned pointer belongs to the map and serves to add a reward.
  auto hut = [&](TGameMap& map, int x, std::unique_ptr<TQuest> quest) {
    const int index = Add(map, seer, x, 30);
    auto* h = dynamic_cast<TSeersHut*>(map.GetMutableObject(false, index));
    h->SetQuest(std::move(quest));
    return h;
  };
  auto asks = [](int artifact) {
    return std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{artifact});
  };
  const std::string asking = FormatCString(EditorText::Row<79>.c_str(), "Class83", 30, 30, 0);
  // The finding names the hut that asks and the artifact that cannot be found.
  const std::string missing = FormatCString(EditorText::Row<107>.c_str(), asking.c_str(), "Art10");
  struct TCase {
    const char* what;
    std::function<void(TGameMap&)> make;  // after the asking hut stands
    std::vector<std::string> expected;    // empty for the all-clear line
  };
  const std::vector<TCase> cases = {
    {"nowhere", [](TGameMap&) {}, {missing}},
    {"lying on the map",
     [&](TGameMap& map) { Add(map, MakeType({.def = "art10.def", .objectClass = 5, .objectSubclass = 10, .terrains = 0xff}), 12, 30); },
     {}},
    {"carried by a monster",
     [&](TGameMap& map) {
       TGameMap::TObjectPtr monster = map.CreateObject(Monster(), -1);
       dynamic_cast<TMonster*>(monster.get())->SetArtifact(10);
       map.InsertObject(false, std::move(monster), 12, 30);
     },
     {}},
    {"other artifacts lying on the map and inside a treasure box",
     [&](TGameMap& map) {
       // Near misses: 9 on the ground, 7 and 11 in the box. The check must compare the artifact
       // itself and not settle for any artifact being there.
       Add(map, MakeType({.def = "art9.def", .objectClass = 5, .objectSubclass = 9, .terrains = 0xff}), 12, 30);
       const int box = Add(map, Thing(6), 14, 30);
       dynamic_cast<TBlackBox*>(map.GetMutableObject(false, box))->GetMutableContents().SetArtifacts({7, 11});
     },
     {missing}},
    {"inside a treasure box",
     [&](TGameMap& map) {
       const int box = Add(map, Thing(6), 12, 30);
       // The wanted artifact is second in the list, so looking at the first entry alone would not
       // find it.
       dynamic_cast<TBlackBox*>(map.GetMutableObject(false, box))->GetMutableContents().SetArtifacts({7, 10});
     },
     {}},
    {"in a hero's backpack",
     [&](TGameMap& map) {
       TGameMap::TObjectPtr object = map.CreateObject(Hero(), 0);
       auto* h = dynamic_cast<THero*>(object.get());
       THeroArtifacts artifacts;
       artifacts.AddToBackpack(10);
       h->SetArtifacts(artifacts);
       h->SetCustom(CustomArtifacts, true);
       map.InsertObject(false, std::move(object), 12, 30);
     },
     {}},
    {"the reward of another hut",
     [&](TGameMap& map) {
       // The second hut's quest asks for nothing, so the hut contributes only its reward.
       hut(map, 12, std::make_unique<TQuestBringArtifacts>())
           ->SetReward(std::make_unique<TSeersHut::TRewardArtifact>(10));
     },
     {}},
    {"another artifact as the reward of another hut",
     [&](TGameMap& map) {
       hut(map, 12, std::make_unique<TQuestBringArtifacts>())
           ->SetReward(std::make_unique<TSeersHut::TRewardArtifact>(9));
     },
     {missing}},
    {"the reward of the asking hut itself",
     [&](TGameMap& map) {
       // The asking hut is the last object at this point because the loop adds it just before
       // calling this function. A reward handed out only in exchange for the artifact cannot
       // supply it.
       dynamic_cast<TSeersHut*>(map.GetMutableObject(false, map.GetLevel(0).GetLastObject()))
           ->SetReward(std::make_unique<TSeersHut::TRewardArtifact>(10));
     },
     {missing}},
    {"the only artifact the game could hand out",
     [&](TGameMap& map) {
       // The artifact lies on the map, so the quest can be fulfilled. But it is also the only one
       // allowed, and being asked for takes it out of the random pool, which is then empty.
       Add(map, MakeType({.def = "art10.def", .objectClass = 5, .objectSubclass = 10, .terrains = 0xff}), 12, 30);
       TAllowedArtifacts withheld;
       withheld.set();
       withheld.reset(10);
       map.SetAllowedArtifacts(withheld);
     },
     {EditorText::Row<246>.c_str()}},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    // The hut has to come before the case's own changes, as one case finds it as the last object.
    hut(map, 30, asks(10));
    c.make(map);
    EXPECT_EQ(Check(map), c.expected.empty() ? std::vector<std::string>{EditorText::Row<110>.c_str()} : c.expected)
        << c.what;
  }
  // The grail counts as found while an obelisk stands, or while it is buried on the map.
  TGameMap map = CleanMap();
  // Artifact 2 is the grail. With neither an obelisk nor a burial place it is missing like any
  // other artifact.
  hut(map, 30, asks(2));
  EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(EditorText::Row<107>.c_str(), asking.c_str(),
                                                               ArtifactTraits[2].name.c_str())});
  // Copied while both are still missing, so that each of the two remedies can be tried alone.
  TGameMap buried = map;
  Add(map, Thing(57), 12, 30);
  EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<110>.c_str()});
  Add(buried, Grail(), 14, 14);
  EXPECT_EQ(Check(buried), std::vector<std::string>{EditorText::Row<98>.c_str()}) << "only the missing obelisk";
}

// The artifacts the game may hand out at random: those the map allows, less the
// ones of class bit 1 or hidden, less those a quest or the victory asks for.
TEST_F(MapValidationTest, TheArtifactPoolKeepsWhatTheGameMayHandOut) {
  // Artifacts 0 and 12 get the class bit that is handed out, but 12 is hidden. It would otherwise
  // belong to the pool, so only the hidden mark can exclude it.
  ArtifactTraits[0].classBit = 2;
  ArtifactTraits[12].classBit = 2;
  ArtifactTraits[12].hidden = 1;
  const TObjectType seer =
      MakeType({.def = "seer.def", .objectClass = 83, .trigger = Tiles({{0, 0}}), .terrains = 0xff});
  // Puts the artifact itself on the map. Asking for one that is nowhere would add a second finding
  // beside the empty pool.
  auto lying = [&](TGameMap& map, int artifact) {
    Add(map, MakeType({.def = "art" + std::to_string(artifact) + ".def", .objectClass = 5, .objectSubclass = artifact,
                       .terrains = 0xff}),
        12, 30);
  };
  // Only one artifact is allowed per case, so the pool is either just that artifact or empty.
  struct TCase {
    const char* what;
    int allowed;  // the only artifact the map allows
    std::function<void(TGameMap&)> make;
    bool empty;
  };
  const std::vector<TCase> cases = {
    {"the first artifact", 0, [](TGameMap&) {}, false},
    {"the first artifact beside a victory without one",
     0,
     [](TGameMap& map) {
       // This condition names no artifact. Artifact 0 has to stay in the pool, so having none must
       // not be mixed up with number 0.
       map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(
           false, false, TObjectKey{false, map.GetLevel(0).GetNextObject(map.GetLevel(0).GetFirstObject())}));
     },
     false},
    {"the first artifact asked for by a seer",
     0,
     [&](TGameMap& map) {
       // Asked for by a quest, artifact 0 leaves the pool, which shows that number 0 is treated
       // like any other.
       lying(map, 0);
       const int index = Add(map, seer, 30, 30);
       dynamic_cast<TSeersHut*>(map.GetMutableObject(false, index))
           ->SetQuest(std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{0}));
     },
     true},
    {"the artifact to acquire",
     9,
     [&](TGameMap& map) {
       lying(map, 9);
       map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(false, false, 9));
     },
     true},
    {"the first artifact to acquire",
     0,
     [&](TGameMap& map) {
       lying(map, 0);
       map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(false, false, 0));
     },
     true},
    {"the artifact to transport",
     9,
     [&](TGameMap& map) {
       // The artifact to transport is reserved in the same way as the one to acquire. The
       // destination is player 0's town.
       lying(map, 9);
       map.SetVictoryCondition(std::make_unique<TVCTransportArtifact>(
           false, false, 9, TObjectKey{false, map.GetLevel(0).GetFirstObject()}));
     },
     true},
    {"an artifact of class bit 2", 7, [](TGameMap&) {}, false},
    {"an artifact of class bit 1", 13, [](TGameMap&) {}, true},
    {"a hidden artifact", 12, [](TGameMap&) {}, true},
  };
  for (const TCase& c : cases) {
    TGameMap map = CleanMap();
    TAllowedArtifacts withheld;
    // A set bit withholds: all are set and the one allowed artifact is taken back.
    withheld.set();
    withheld.reset(static_cast<std::size_t>(c.allowed));
    map.SetAllowedArtifacts(withheld);
    c.make(map);
    EXPECT_EQ(Check(map), std::vector<std::string>{c.empty ? EditorText::Row<246>.c_str() : EditorText::Row<110>.c_str()})
        << c.what;
  }
}

TEST_F(MapValidationTest, DialogShowsItsTextsAndOneFindingPerLine) {
  // Scripted dialogs are switched on here, and whatever the script complains about becomes a test
  // failure; Stop at the end switches them off again.
  TModalScript::Start([](const std::string& message) { ADD_FAILURE() << message; });
  // An empty map without name or description gives several findings, so there is more than one
  // line to show.
  TGameMap map = LandMap();
  std::string report = TMapValidationFunc(map).Validate();
  TMapValidationDlg dialog(nullptr, report);
  // Each line keeps its own CR LF and gains another CR.
  EXPECT_NE(dialog.GetReport().find("\r\r\n"), std::string::npos);
  TModalScript::PushDialog([&](CDialog& d) {
    EXPECT_EQ(d.GetWindowText(), EditorText::Row<183>.c_str());
    EXPECT_EQ(d.GetDlgItem(TMapValidationDlg::IdLabel)->GetWindowText(), EditorText::Row<206>.c_str());
    EXPECT_EQ(d.GetDlgItem(IDOK)->GetWindowText(), EditorText::Row<157>.c_str());
    EXPECT_EQ(d.GetDlgItem(IDHELP)->GetWindowText(), EditorText::Row<159>.c_str());
    std::string shown = d.GetDlgItem(TMapValidationDlg::IdReport)->GetWindowText();
    std::istringstream in(shown);
    std::vector<std::string> lines;
    // getline cuts at LF and leaves the CRs at the end of each line; cutting at the first CR
    // removes them however many there are.
    for (std::string line; std::getline(in, line);)
      lines.push_back(line.substr(0, line.find('\r')));
    // Compared with the report as it was before the dialog changed its line ends, so no line may
    // be lost, joined or added.
    EXPECT_EQ(lines, Lines(report));
    d.PressButton(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The heading stands over the all-clear line too: it must not announce problems.
  TMapValidationDlg clear(nullptr, std::string(EditorText::Row<110>.c_str()) + "\r\n");
  TModalScript::PushDialog([&](CDialog& d) {
    const std::string heading = d.GetDlgItem(TMapValidationDlg::IdLabel)->GetWindowText();
    // The first letter is left out, so that the word is found with a capital as well as a small
    // one.
    EXPECT_EQ(heading.find("roblem"), std::string::npos) << heading;
    d.PressButton(IDOK);
  });
  EXPECT_EQ(clear.DoModal(), IDOK);
  TModalScript::Stop();
}

// Each remaining check on its own: the finding with its names and numbers, and
// the map after the fix gives only the all-clear line.
TEST_F(MapValidationTest, EachCheckAloneAndClearedByItsFix) {
  // Both forms are set although the findings here use the plural, since the number asked for is
  // 30.
  CreatureTraits[5].singular = "Imp";
  CreatureTraits[5].plural = "Imps";
  auto firstTown = [](TGameMap& map) {
    return dynamic_cast<TTown*>(map.GetMutableObject(false, map.GetLevel(0).GetFirstObject()));
  };
  // Works on one building and writes the whole set back, as the states are handed out by value.
  auto setBuilding = [](TTown* town, int building, std::uint8_t state) {
    TTownBuildingStates states = town->GetBuildingStates();
    states[static_cast<std::size_t>(building)] = state;
    town->SetBuildingStates(states);
  };
  // Ayla of player 0 with artifact 9 and 30 of creature 5, visiting the first town.
  auto visitingHero = [this](TGameMap& map) {
    // Ayla ends up inside the town at (5, 5), so findings about her carry the town's position.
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
  // The fix is applied to the same map after the finding has been seen, so it has to remove the
  // cause without creating another.
  struct TCase {
    const char* name;
    std::function<void(TGameMap&)> make, fix;
    std::string expected;
  };
  const std::vector<TCase> cases = {
    {"flags without a base", [this](TGameMap& map) { Add(map, Thing(53), 30, 30, 3); },
     [](TGameMap& map) { map.RemoveObject(false, map.GetLevel(0).GetLastObject()); },
     FormatCString(EditorText::Row<99>.c_str(), "P3")},
    {"flags of the first player without a base, beside a neutral mine",
     [this](TGameMap& map) {
       // Player 0 loses the only town and player 2 gets one in its place, so there are still two
       // players. Of the two mines the neutral one must be ignored and player 0's reported. The
       // mine of player 0 is added last, so the fix can remove the last object.
       map.RemoveObject(false, map.GetLevel(0).GetFirstObject());
       Add(map, Town(), 5, 5, 2);
       Add(map, Thing(53), 30, 32);
       Add(map, Thing(53), 30, 30, 0);
     },
     [](TGameMap& map) { map.RemoveObject(false, map.GetLevel(0).GetLastObject()); },
     FormatCString(EditorText::Row<99>.c_str(), "P0")},
    {"grail without an obelisk", [this](TGameMap& map) { Add(map, Grail(), 14, 14); },
     [this](TGameMap& map) { Add(map, Thing(57), 12, 30); }, EditorText::Row<98>.c_str()},
    {"shipyard without water", [&](TGameMap& map) { setBuilding(firstTown(map), 16, BuildingBuilt); },
     [](TGameMap& map) { map.GetMutableLevel(0).GetMutableTile(4, 7).SetTerrain(8); },
     FormatCString(EditorText::Row<100>.c_str(), town0.c_str())},
    {"artifact already carried",
     [&](TGameMap& map) {
       visitingHero(map);
       map.SetVictoryCondition(std::make_unique<TVCAquireArtifact>(false, false, 9));
     },
     [&](TGameMap& map) {
       // The artifact is taken from the hero and laid on the map. Just taking it away would leave
       // it nowhere, which is a finding as well.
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
    {"creatures already gathered in a garrison",
     [this](TGameMap& map) {
       // The creatures are in a garrison and not with a hero; the fix only asks for one more, 31
       // against 30.
       AddGarrison(map, 12, 0, 5, 30);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 30));
     },
     [](TGameMap& map) { map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 31)); },
     FormatCString(EditorText::Row<113>.c_str(), 30, "Imps", "P0", 30, "Imps")},
    // Only a team with a player who may be human can win by a condition the
    // computer may not meet.
    {"creatures already gathered by a team that may win",
     [&](TGameMap& map) {
       visitingHero(map);
       TMapTeams teams;
       teams.teamsOn = true;
       // Player 1 forms a team of its own, so player 0's team holds the creatures alone and is
       // shown as team 1.
       teams.SetTeam(1, 1);
       map.SetTeams(teams);
       map.SetVictoryCondition(std::make_unique<TVCAccumulateCreature>(false, false, 5, 30));
     },
     [](TGameMap& map) {
       // Swaps the human flag from player 0 to player 1. The creatures stay where they are, but
       // the team that has them can no longer win by a condition for humans only.
       TMapPlayers players = map.GetPlayers();
       players[0].flags = TMapPlayer::CanBeComputer;
       players[1].flags = static_cast<std::uint8_t>(TMapPlayer::CanBeComputer | TMapPlayer::CanBeHuman);
       map.SetPlayers(players);
     },
     FormatCString(EditorText::Row<113>.c_str(), 30, "Imps", FormatCString(EditorText::Row<93>.c_str(), 1).c_str(), 30,
                   "Imps")},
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
       // Hall and fort of level 0 are buildings 0 and 3. Taking the fort away again is enough for
       // the fix, since the condition needs both.
       setBuilding(firstTown(map), 0, BuildingBuilt);
       setBuilding(firstTown(map), 3, BuildingBuilt);
       map.SetVictoryCondition(std::make_unique<TVCUpgradeTown>(
           false, false, TObjectKey{false, map.GetLevel(0).GetFirstObject()}, 0, 0));
     },
     [&](TGameMap& map) { setBuilding(firstTown(map), 3, 0); },
     FormatCString(EditorText::Row<114>.c_str(), "", "", town0.c_str())},
    {"no town can build the grail structure",
     [&](TGameMap& map) {
       // Walks the level's objects until index 0, which ends the list. Both towns must forbid the
       // building, as one that may build it would be enough.
       for (int i = map.GetLevel(0).GetFirstObject(); i != 0; i = map.GetLevel(0).GetNextObject(i))
         setBuilding(dynamic_cast<TTown*>(map.GetMutableObject(false, i)), 17, BuildingDisabled);
       // An empty key names no town, so any town will do. That is why the fix only has to free one
       // of the two.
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
    // Two checks per case, before and after the fix, both comparing the whole report.
    EXPECT_EQ(Check(map), std::vector<std::string>{c.expected}) << c.name;
    c.fix(map);
    EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<110>.c_str()}) << c.name;
  }
  TGameMap map = CleanMap();
  // A hut as it is created, without a quest, which must be reported by its entrance.
  const int seer =
      Add(map, MakeType({.def = "seer.def", .objectClass = 83, .trigger = Tiles({{0, 0}}), .terrains = 0xff}), 30, 30);
  EXPECT_EQ(Check(map), std::vector<std::string>{FormatCString(
                            EditorText::Row<216>.c_str(),
                            FormatCString(EditorText::Row<79>.c_str(), "Class83", 30, 30, 0).c_str())});
  // A quest that asks for no artifact is fine.
  dynamic_cast<TSeersHut*>(map.GetMutableObject(false, seer))
      ->SetQuest(std::make_unique<TQuestAchieveExperienceLevel>(5));
  EXPECT_EQ(Check(map), std::vector<std::string>{EditorText::Row<110>.c_str()});
}

// Stands on its own base and not on MapValidationTest, so the invented names and flags set there
// are not at work here and the maps are built from the demo catalogue in EditorObjectTypes.
class MapValidationDemoTest : public TArchiveShapesTest {};

// A map maker's map with every visitable type of the demo catalogue, each on terrain it
// allows with room around it, pairs complete, quests given and flags owned by a player
// with a town: the real shapes, entrances and class flags leave nothing to report.
TEST_F(MapValidationDemoTest, EveryVisitableTypeStandingFreeAndSetRightLeavesNothingToReport) {
  for (int format : {0, 2}) {
    SCOPED_TRACE(format);
    TGameMap map(nullptr, format, 3, true);
    const int n = map.GetSize();
    // Lays one terrain over each level, 2 on the surface and 0 underground; put repaints a patch
    // where a type needs something else.
    for (int z = 0; z < 2; ++z)
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
          map.GetMutableLevel(z).GetMutableTile(x, y).SetTerrain(z == 0 ? 2 : 0);
    // Left to right in rows eight tiles apart, each object on a patch of a terrain it allows.
    int cursor[2][2] = {{1, 7}, {1, 7}};
    int placed = 0;
    // Finds a place for one object on level z and reports whether it stands. On success the cursor
    // moves on, so the order of calls decides the layout.
    auto put = [&](const TObjectType& type, int z) {
      int owner = 0;
      // Tries player 0 as owner first and then none. The assignment inside the second call leaves
      // owner at the value that was accepted, which is used for creating the object.
      if (!map.CanCreateObject(type, owner) && !map.CanCreateObject(type, owner = -1))
        return false;
      const int w = std::max(type.GetWidth(), 1);
      int& cx = cursor[z][0];
      int& cy = cursor[z][1];
      // When object and margin no longer fit, the next row begins eight tiles lower, with x back
      // at 1.
      if (cx + w + 1 >= n) {
        cx = 1;
        cy += 8;
      }
      if (cy + 1 >= n)
        return false;
      int terrain = z == 0 ? 2 : 0;
      // Goes through terrains 0 to 8 until the type allows one; if the level's own terrain is
      // allowed, the loop does not run at all. Terrain 9 is left out.
      for (int t = 0; !type.AllowsTerrain(terrain) && t < 9; ++t)
        terrain = t;
      // The patch is eight rows high and one column wider than the object on both sides: at cx = 1
      // and a width of 2 it covers columns 0 to 3. The object thus has free ground of its terrain
      // around it.
      for (int y = cy - 6; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + w; ++x)
          map.GetMutableLevel(z).GetMutableTile(x, y).SetTerrain(terrain);
      try {
        // The anchor is the object's lower right tile, hence cx + w - 1: with cx = 1 and a width
        // of 2 it is at x = 2 and the object covers columns 1 and 2.
        map.AddObject(z == 1, map.CreateObject(type, owner), cx + w - 1, cy);
      } catch (const std::exception&) {
        return false;  // a limit of the map's rules
      }
      // Two more than the width, so the next patch begins in the column right after this one and
      // does not paint over it.
      cx += w + 2;
      ++placed;
      return true;
    };
    // Returns a pointer into the catalogue, or null if the class is missing. The cast on the last
    // line gives both returns the same type, which the lambda's deduced return type requires.
    auto firstOf = [](int objectClass) {
      for (const TObjectType& type : EditorObjectTypes)
        if (type.GetObjectClass() == objectClass)
          return &type;
      return static_cast<const TObjectType*>(nullptr);
    };
    // Two players, so that one is not alone; gates down and up in pairs.
    ASSERT_NO_THROW(map.AddObject(false, map.CreateObject(*firstOf(98), 1), 10, n - 2));
    // One gate on each level makes the pair complete; the loop below therefore skips class 103.
    ASSERT_TRUE(put(*firstOf(103), 0) && put(*firstOf(103), 1));
    for (const TObjectType& type : EditorObjectTypes) {
      if (!type.HasTrigger() || type.GetObjectClass() == 103)
        continue;
      // Classes 45 and 111 are paired with another of their own kind, so they are placed twice.
      const int times = type.GetObjectClass() == 45 || type.GetObjectClass() == 111 ? 2 : 1;
      // The surface is tried first and the underground when there is no room or the type is
      // refused. A type that fits on neither is left out without an error.
      for (int k = 0; k < times; ++k)
        if (!put(type, 0))
          put(type, 1);
    }
    // Goes through both levels and gives a quest to each place that can hold one and has none,
    // since such a place would be reported.
    for (int z = 0; z < 2; ++z)
      for (int i = map.GetLevel(z).GetFirstObject(); i != 0; i = map.GetLevel(z).GetNextObject(i))
        if (auto* location = dynamic_cast<const TQuestLocation*>(map.GetLevel(z).GetObject(i));
            location && !location->GetQuest())
          map.SetQuest(TObjectKey{z == 1, i}, std::make_unique<TQuestBringArtifacts>(TQuestBringArtifacts::TArtifacts{7}));
    map.SetName("Every kind");
    map.SetDescription("One of each, as its dialogs leave it.");
    // Because put gives up quietly, this makes sure that a good part of the catalogue really
    // stands; an almost empty map would pass the next check too easily.
    EXPECT_GT(placed, 400);
    EXPECT_EQ(TMapValidationFunc(map).Validate(), std::string(EditorText::Row<110>.c_str()) + "\r\n");
  }
}


// A finding about a lone object of a pair has no arguments, so its text names both
// objects of the pair, as the catalogue names them.
TEST_F(MapValidationDemoTest, ALoneObjectOfAPairIsNamedWithItsMissingPartner) {
  for (int alone : {27, 37}) {
    SCOPED_TRACE(alone);
    // A map without an underground: the object stands alone on the surface and its partner is
    // nowhere.
    TGameMap map(nullptr, 2, 0, false);
    for (int y = 0; y < map.GetSize(); ++y)
      for (int x = 0; x < map.GetSize(); ++x)
        map.GetMutableLevel(0).GetMutableTile(x, y).SetTerrain(2);
    const auto type = std::find_if(EditorObjectTypes.begin(), EditorObjectTypes.end(),
                                   [&](const TObjectType& t) { return t.GetObjectClass() == alone; });
    // Guards the iterator, which is followed in the next step.
    ASSERT_NE(type, EditorObjectTypes.end());
    map.AddObject(false, map.CreateObject(*type, -1), 10, 10);
    const std::string report = TMapValidationFunc(map).Validate();
    const std::string finding = alone == 27 ? EditorText::Row<244>.c_str() : EditorText::Row<243>.c_str();
    // Searches for the finding inside the report, because a map without players, name and
    // description gives other lines as well.
    ASSERT_NE(report.find(finding), std::string::npos) << report;
    // Both class names must occur in the text, whichever of the two objects is the lone one.
    for (int named : {27, 37})
      EXPECT_NE(finding.find(GetObjectClassName(named)), std::string::npos) << finding;
  }
}


// A town to capture by a condition that computers may meet too is reported whoever
// owns it; the finding must not call a player who can be human a computer player.
TEST_F(MapValidationDemoTest, ATownToCaptureHeldByAHumanSideIsNotSaidToBeAComputers) {
  TGameMap map(nullptr, 2, 0, false);
  for (int y = 0; y < map.GetSize(); ++y)
    for (int x = 0; x < map.GetSize(); ++x)
      map.GetMutableLevel(0).GetMutableTile(x, y).SetTerrain(2);
  const auto town = std::find_if(EditorObjectTypes.begin(), EditorObjectTypes.end(),
                                 [](const TObjectType& t) { return t.GetObjectClass() == 98; });
  ASSERT_NE(town, EditorObjectTypes.end());
  // The key's index is kept for the condition. The second town gives player 1 a base, so the map
  // has two players.
  const int first = map.AddObject(false, map.CreateObject(*town, 0), 10, 10).index;
  map.AddObject(false, map.CreateObject(*town, 1), 25, 25);
  // The test is about an owner who can be human; if player 0 were only a computer, calling him one
  // would be right.
  ASSERT_TRUE(map.GetPlayers()[0].HasFlag(TMapPlayer::CanBeHuman));
  map.SetVictoryCondition(std::make_unique<TVCCaptureTown>(false, true, TObjectKey{false, first}));
  const std::string report = TMapValidationFunc(map).Validate();
  // The owner must be named somewhere, as otherwise the search below would find nothing and pass
  // without meaning.
  ASSERT_NE(report.find(PlayerLabels[0]), std::string::npos) << report;
  EXPECT_EQ(report.find("computer player " + PlayerLabels[0]), std::string::npos) << report;
}

} // namespace
