// The driver end to end: result codes, clamps, reproducible maps, and what a generated
// map holds.
#include <algorithm>
#include <functional>
#include <sstream>
#include <set>
#include <cstdlib>
#include <cstring>

#include "Editor/rmg/ObjectGroup.h"
#include "Editor/rmg/RandomMapGenerator.h"
#include "RmgTest.h"
#include "foundation/RawIStream.h"
#include "model/MapHeader.h"
#include "SettledTiles.h"

namespace {

class TCountingBar : public type_progress_bar {
public:
  TCountingBar() : type_progress_bar(1) {}
  void advance(int steps) override {
    move_position(steps);
    advanced += steps;
  }
  long long advanced = 0;
};

int ReadInt(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return static_cast<int>(v);
}

using RandomMapTest = RmgTest;

TEST_F(RandomMapTest, GeneratesAndWritesAMapWithTownsForBothPlayers) {
  type_random_map_parameters parameters(36, 36, 1);
  parameters.water = 0;
  TMemoryFile file;
  TCountingBar bar;
  ASSERT_EQ(parameters.run_random_map_generator(file, &bar), kRandomMapWritten);
  ASSERT_GT(file.bytes.size(), 100u);
  EXPECT_EQ(ReadInt(file.bytes, 0), 28);
  EXPECT_EQ(file.bytes[4], 1);
  EXPECT_EQ(ReadInt(file.bytes, 5), 36);
  EXPECT_EQ(file.bytes[9], 0);
  EXPECT_EQ(ReadInt(file.bytes, 10), 10);
  EXPECT_EQ(file.bytes.substr(14, 10), "Random Map");
  EXPECT_EQ(bar.get_total(), 1 + 36 * 36 + 326900 + 15300);
  EXPECT_GT(bar.advanced, 0);
  EXPECT_LE(bar.get_position(), bar.get_total());
}

TEST_F(RandomMapTest, SameSeedGivesTheSameMap) {
  std::string first, second;
  for (std::string* out : {&first, &second}) {
    type_random_map_parameters parameters(72, 72, 2);
    parameters.water = 1;
    TMemoryFile file;
    ASSERT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
    *out = file.bytes;
  }
  EXPECT_EQ(first, second);
}

TEST_F(RandomMapTest, GeneratedGridKeepsObjectsOffBlockedTilesAndGivesPlayersTowns) {
  for (int water : {0, 1, 2}) {
    SCOPED_TRACE(water);
    type_random_map_generator gen(72, 72, 1, 2, 2, 0, 8, water, 3, nullptr, 2);
    ASSERT_TRUE(gen.generate());
    int owned_towns[8] = {};
    for (const auto& o : gen.objects()) {
      const type_object_template& t = o->get_template();
      ASSERT_GE(o->x, 0);
      ASSERT_LT(o->x, 72 + 8);
      if (t.has_entrance() && gen.grid().inside(o->entrance_x(), o->entrance_y())) {
        const type_tile& tile = gen.grid().get_tile(o->entrance_x(), o->entrance_y(), o->level);
        EXPECT_FALSE(tile.is_rock()) << t.type().GetDefName();
        EXPECT_TRUE(tile.has_entrance());
      }
      if (const auto* town = dynamic_cast<const type_town*>(o.get()))
        if (town->owner >= 0) ++owned_towns[town->owner];
    }
    EXPECT_EQ(owned_towns[0], 1);
    EXPECT_EQ(owned_towns[1], 1);
    EXPECT_EQ(gen.start_owners[0], 0);
    EXPECT_EQ(gen.start_owners[1], 1);
  }
}

// The map file lists the obstacles first and then every other object, each kind in the
// order it was placed, and ends with an empty list of timed events.
TEST_F(RandomMapTest, ObstaclesAreWrittenBeforeEveryOtherObject) {
  type_random_map_generator gen(72, 72, 2, 2, 2, 0, 8, 1, 3, nullptr, 1);
  ASSERT_TRUE(gen.generate());
  TMemoryFile file;
  ASSERT_TRUE(gen.write_map(file));
  TMemoryFile records;
  t_file_writer writer(records);
  int obstacles = 0;
  for (const bool obstacle : {true, false})
    for (const auto& o : gen.objects())
      if (is_obstacle_class(o->object_class()) == obstacle) {
        o->write(writer, 1);
        obstacles += obstacle;
      }
  ASSERT_GT(obstacles, 0);
  ASSERT_LT(obstacles, static_cast<int>(gen.objects().size()));
  const std::string expected = records.bytes + std::string(4, '\0');
  ASSERT_GT(file.bytes.size(), expected.size() + 4);
  EXPECT_EQ(ReadInt(file.bytes, file.bytes.size() - expected.size() - 4), static_cast<int>(gen.objects().size()));
  EXPECT_TRUE(file.bytes.compare(file.bytes.size() - expected.size(), expected.size(), expected) == 0);
}

std::uint32_t sweepSeed = 0;
std::uint32_t SweepClock() { return sweepSeed; }

// A table of option sets across sizes, levels, 2 to 8 players, water, monster strength
// and format: each finishes, writes its format's map, and gives the same bytes again
// from the same seed.
TEST_F(RandomMapTest, OptionSetsFinishAndRepeatWithTheirSeed) {
  tables.templates = EightPlayerTemplate();
  set_generator_clock(SweepClock);
  struct TCase {
    int size, levels, humans, computers, water, monsters, format;
  } cases[] = {
      {36, 1, 1, 1, 0, -1, 0}, {36, 2, 2, 6, 1, 0, 1}, {36, 1, 4, 4, 2, 1, 2},
      {36, 2, 1, 0, 3, 0, 2},  {72, 1, 3, 2, 3, 0, 0}, {72, 2, 1, 4, 0, 1, 2},
      {72, 1, 2, 1, 1, -1, 1}, {108, 1, 2, 3, 2, 0, 2}, {144, 1, 4, 3, 0, 1, 1},
  };
  std::uint32_t seed = 100;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "x" << c.levels << " players " << c.humans << "+"
                                    << c.computers << " water " << c.water << " monsters "
                                    << c.monsters << " format " << c.format);
    sweepSeed = seed += 7919;
    std::string first;
    for (int run = 0; run < 2; ++run) {
      type_random_map_parameters parameters(c.size, c.size, c.levels);
      parameters.humans = c.humans;
      parameters.computers = c.computers;
      parameters.water = c.water;
      parameters.monster_strength = c.monsters;
      parameters.map_format = c.format;
      TMemoryFile file;
      ASSERT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
      ASSERT_GT(file.bytes.size(), 100u);
      EXPECT_EQ(ReadInt(file.bytes, 0), c.format == 0 ? 14 : c.format == 1 ? 21 : 28);
      EXPECT_EQ(ReadInt(file.bytes, 5), c.size);
      EXPECT_EQ(file.bytes[9], c.levels == 2 ? 1 : 0);
      if (run == 0)
        first = file.bytes;
      else
        EXPECT_TRUE(file.bytes == first) << "same seed, other map";
    }
  }
}

// A progress display that throws stops the generator wherever it is: the failure comes
// out, nothing is left behind, and the next map from the same seed is the same map.
TEST_F(RandomMapTest, AProgressDisplayThatThrowsStopsTheGeneratorCleanly) {
  struct TStop {};
  class TStoppingBar : public type_progress_bar {
  public:
    TStoppingBar() : type_progress_bar(1) {}
    void advance(int steps) override {
      move_position(steps);
      if (++calls == stopAt) throw TStop{};
    }
    long long calls = 0, stopAt = -1;
  };
  tables.templates = EightPlayerTemplate();
  auto run = [](TStoppingBar& bar, std::string* bytes) {
    type_random_map_parameters parameters(36, 36, 2);
    parameters.humans = 2;
    parameters.computers = 2;
    parameters.water = 1;
    TMemoryFile file;
    const unsigned char result = parameters.run_random_map_generator(file, &bar);
    if (bytes) *bytes = file.bytes;
    return result;
  };
  TStoppingBar whole;
  std::string expected;
  ASSERT_EQ(run(whole, &expected), kRandomMapWritten);
  ASSERT_GT(whole.calls, 10);
  for (long long stop : {1LL, whole.calls / 4, whole.calls / 2, whole.calls * 3 / 4, whole.calls}) {
    SCOPED_TRACE(stop);
    TStoppingBar bar;
    bar.stopAt = stop;
    EXPECT_THROW(run(bar, nullptr), TStop);
    TStoppingBar again;
    std::string bytes;
    ASSERT_EQ(run(again, &bytes), kRandomMapWritten);
    EXPECT_TRUE(bytes == expected);
  }
}

TEST_F(RandomMapTest, OneHumanAloneIsRunWithAComputer) {
  type_random_map_parameters parameters(36, 36, 1);
  parameters.humans = 1;
  parameters.computers = 0;
  parameters.water = 0;
  TMemoryFile file;
  EXPECT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
  EXPECT_EQ(parameters.humans, 1);
  EXPECT_EQ(parameters.computers, 1);
}

TEST_F(RandomMapTest, NoFittingTemplateAndRefusedBytesGiveTheirCodes) {
  {
    type_random_map_parameters parameters(144, 144, 2);  // measure 32: the template stops at 32
    parameters.humans = 5;                              // but has only two start zones
    TMemoryFile file;
    EXPECT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapNoTemplate);
    EXPECT_TRUE(file.bytes.empty());
  }
  {
    tables.hasTemplates = false;
    type_random_map_parameters parameters(36, 36, 1);
    TMemoryFile file;
    EXPECT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapNoTemplate);
    tables.hasTemplates = true;
  }
  {
    type_random_map_parameters parameters(36, 36, 1);
    parameters.water = 0;
    TMemoryFile file;
    file.limit = 4000;
    EXPECT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWriteFailed);
  }
}

// Random water is settled before the templates are read: a 72 by 72 surface measures 2
// with islands and 4 otherwise, so the template chosen is the one of the water drawn.
TEST_F(RandomMapTest, RandomWaterIsSettledBeforeTheTemplatesAreChosen) {
  TTableRows rows = TwoZoneTemplate("Islands");
  rows[3][1] = rows[3][2] = "2";
  TTableRows other = TwoZoneTemplate("Mainland");
  other[3][1] = other[3][2] = "4";
  rows.insert(rows.end(), other.begin() + 3, other.end());
  tables.templates = rows;
  set_generator_clock(SweepClock);
  std::set<bool> seen;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    sweepSeed = seed;
    type_random_map_parameters parameters(72, 72, 1);
    ASSERT_EQ(parameters.water, 3);
    TMemoryFile file;
    ASSERT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
    const std::string description = file.bytes.substr(28, static_cast<std::size_t>(ReadInt(file.bytes, 24)));
    const bool islands = description.find("water islands") != std::string::npos;
    seen.insert(islands);
    EXPECT_NE(description.find(islands ? "Template was Islands," : "Template was Mainland,"), std::string::npos)
        << description;
  }
  EXPECT_EQ(seen.size(), 2u) << "seeds drawing islands and other water";
}

// Cells of the template table far outside what the game's own tables hold: the map is
// still made, without overflow and in good time.
TEST_F(RandomMapTest, TemplateCellsFarOutOfRangeStillGiveAMap) {
  const std::string lowest = "-2147483648", highest = "2147483647";
  auto all = [](std::vector<int> columns, const std::string& value) {
    std::vector<std::pair<int, std::string>> cells;
    for (int column : columns) cells.push_back({column, value});
    return cells;
  };
  struct TCase {
    const char* what;
    std::vector<std::pair<int, std::string>> cells;  // column, value on every zone row
  } cases[] = {
      {"zone size huge", all({8}, "300000")},
      {"zone size lowest", all({8}, lowest)},
      {"start position lowest", all({13}, lowest)},
      {"town and castle counts huge", all({14, 15, 18, 19}, highest)},
      {"town densities huge", all({16, 17, 20, 21}, highest)},
      {"mine counts and densities huge", all({32, 33, 34, 39, 40, 41, 42}, highest)},
      {"mine count huge beside a density of one", {{32, highest}, {39, "1"}, {40, highest}, {41, highest}}},
      {"treasure densities huge", all({68, 69, 71, 72, 74, 75}, highest)},
      {"treasure low value lowest", all({67}, lowest)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTableRows rows = TwoZoneTemplate();
    for (std::size_t r = 3; r < rows.size(); ++r)
      for (const auto& [column, value] : c.cells) rows[r][column] = value;
    tables.templates = rows;
    type_random_map_parameters parameters(36, 36, 1);
    parameters.water = 1;
    TMemoryFile file;
    EXPECT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
  }
}

// Map properties ----------------------------------------------------------------------------------

// Tiles reached from a start tile: walkable land, any entrance, monoliths of one template
// to each other, subterranean gates to the other level, and (with `ships`) from a shipyard
// across its sea to every walkable shore; never the tiles `shut` marks. Generous on
// purpose: what it does not reach is shut in.
std::vector<bool> ReachableTiles(type_random_map_generator& gen, t_map_point start, bool ships = true,
                                 const std::vector<bool>* shut = nullptr) {
  type_random_map& grid = gen.grid();
  const int w = grid.get_width(), h = grid.get_height(), levels = grid.get_levels();
  auto index = [&](int x, int y, int level) { return static_cast<std::size_t>(x + w * (y + h * level)); };
  std::vector<bool> seen(static_cast<std::size_t>(w) * h * levels, false);
  std::vector<t_map_point> queue;
  auto push = [&](int x, int y, int level) {
    if (!grid.inside(x, y) || seen[index(x, y, level)] || (shut && (*shut)[index(x, y, level)])) return;
    seen[index(x, y, level)] = true;
    queue.push_back({x, y, level});
  };
  auto land = [&](const type_tile& t) { return t.has_entrance() || (t.is_walkable() && !t.is_water()); };
  auto sail = [&](const type_object& shipyard) {
    std::vector<bool> sea(seen.size(), false);
    std::vector<t_map_point> water;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -4; dx <= 2; ++dx) {
        const int x = shipyard.x + dx, y = shipyard.y + dy;
        if (grid.inside(x, y) && grid.get_tile(x, y, shipyard.level).is_water())
          water.push_back({x, y, shipyard.level});
      }
    for (std::size_t q = 0; q < water.size(); ++q) {
      const t_map_point p = water[q];
      if (sea[index(p.x, p.y, p.level)]) continue;
      sea[index(p.x, p.y, p.level)] = true;
      for (const t_direction& d : kDirections) {
        const int x = p.x + d.dx, y = p.y + d.dy;
        if (!grid.inside(x, y)) continue;
        const type_tile& t = grid.get_tile(x, y, p.level);
        if (t.is_water())
          water.push_back({x, y, p.level});
        else if (land(t))
          push(x, y, p.level);
      }
    }
  };
  push(start.x, start.y, start.level);
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const t_map_point p = queue[q];
    const type_tile& here = grid.get_tile(p.x, p.y, p.level);
    for (const type_object* o : here.objects) {
      if (o->entrance_x() != p.x || o->entrance_y() != p.y) continue;
      const int c = o->object_class();
      if (c == 103) push(p.x, p.y, 1 - p.level);
      if (c == 87 && ships) sail(*o);
      if (c == 43 || c == 44 || c == 45)
        for (const auto& other : gen.objects())
          if (&other->get_template() == &o->get_template() ||
              (c != 45 && other->object_class() == (c == 43 ? 44 : 43) &&
               other->get_template().subclass() == o->get_template().subclass()))
            push(other->entrance_x(), other->entrance_y(), other->level);
    }
    for (const t_direction& d : kDirections) {
      const int x = p.x + d.dx, y = p.y + d.dy;
      if (grid.inside(x, y) && land(grid.get_tile(x, y, p.level))) push(x, y, p.level);
    }
  }
  return seen;
}

struct TSweepCase {
  int size, levels, humans, computers, water, monsters, format;
};

// What every generated map keeps to; with `connected` every object can be reached.
void CheckGeneratedMap(type_random_map_generator& gen, bool connected = true) {
  type_random_map& grid = gen.grid();
  const int w = grid.get_width(), h = grid.get_height();
  // Objects stand on the map, never with their entrance on rock or in water.
  for (const auto& o : gen.objects()) {
    const type_object_template& t = o->get_template();
    if (is_obstacle_class(t.object_class())) continue;
    ASSERT_TRUE(grid.inside(o->x, o->y)) << t.type().GetDefName();
    if (!t.has_entrance()) continue;
    ASSERT_TRUE(grid.inside(o->entrance_x(), o->entrance_y())) << t.type().GetDefName();
    const type_tile& e = grid.get_tile(o->entrance_x(), o->entrance_y(), o->level);
    EXPECT_FALSE(e.is_rock()) << t.type().GetDefName() << " at " << o->x << "," << o->y;
    EXPECT_FALSE(e.is_water()) << t.type().GetDefName() << " at " << o->x << "," << o->y << "," << o->level;
    // A town or mine opens into its own zone, not onto a neighbour's ground.
    if (t.object_class() == 98 || t.object_class() == 53) {
      EXPECT_EQ(gen.zone_at(o->entrance_x(), o->entrance_y() + 1, o->level), e.zone)
          << t.type().GetDefName() << " at " << o->x << "," << o->y << "," << o->level;
    }
  }
  // Roads, all of one type, lie on walkable land; without water the sea is only what no
  // zone holds, and underground there is none.
  std::set<int> roadTypes;
  for (int level = 0; level < grid.get_levels(); ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const type_tile& t = grid.get_tile(x, y, level);
        if (t.is_water()) {
          EXPECT_TRUE(level == 0 && (gen.water != 0 || t.zone < 0)) << "water at " << x << "," << y << "," << level;
        }
        if (t.road_type() == 0) continue;
        roadTypes.insert(t.road_type());
        EXPECT_FALSE(t.is_water() || t.is_rock()) << "road at " << x << "," << y << "," << level;
      }
  EXPECT_LE(roadTypes.size(), 1u) << "roads of several types";
  // Monoliths come in working sets: a two-way one never alone, a one-way entrance
  // never without an exit of its kind, nor an exit without an entrance.
  std::map<std::pair<int, int>, int> monoliths;  // (class, subclass)
  for (const auto& o : gen.objects()) {
    const int c = o->object_class();
    if (c == 43 || c == 44 || c == 45) ++monoliths[{c, o->get_template().subclass()}];
  }
  for (const auto& [kind, n] : monoliths) {
    const auto [c, s] = kind;
    if (c == 45) {
      EXPECT_NE(n, 1) << "a lone two-way monolith of subclass " << s;
    } else {
      EXPECT_TRUE(monoliths.count({c == 43 ? 44 : 43, s})) << "a one-way monolith of class " << c << " and subclass " << s << " without its other end";
    }
  }
  // A border guard lets a hero by only with the key of its colour: the map holds a key
  // tent of that colour, or the way stays shut for good; and a key tent stands only for
  // border guards of its colour.
  std::set<int> tents, guardColours;
  for (const auto& o : gen.objects())
    if (o->object_class() == 10) tents.insert(o->get_template().subclass());
  for (const auto& o : gen.objects())
    if (o->object_class() == 9) {
      guardColours.insert(o->get_template().subclass());
      EXPECT_TRUE(tents.count(o->get_template().subclass()))
          << "a border guard of colour " << o->get_template().subclass() << " without its key tent at " << o->x
          << "," << o->y << "," << o->level;
    }
  EXPECT_EQ(guardColours, tents);
  // Start zones go underground only with a town type that lives there.
  for (const auto& z : gen.zones)
    if (z->definition->is_start() && z->level == 1) {
      EXPECT_TRUE(z->town_type >= 3 && z->town_type <= 5) << "start zone " << z->id() << " of town type " << z->town_type;
    }
  // Limits per map and per zone.
  std::array<int, kTemplateListCount> per_class{};
  for (const auto& o : gen.objects()) {
    const int c = o->object_class();
    if (c >= 0 && c < kTemplateListCount) ++per_class[c];
  }
  for (int c = 0; c < kTemplateListCount; ++c) EXPECT_LE(per_class[c], gen.map_limits[c]) << "class " << c;
  std::map<std::pair<int, int>, int> per_zone;  // (zone, class) by the entrance's tile
  for (const auto& o : gen.objects()) {
    const int c = o->object_class();
    if (c < 0 || c >= kTemplateListCount || !o->get_template().has_entrance()) continue;
    const int zone = gen.zone_at(o->entrance_x(), o->entrance_y(), o->level);
    const int n = ++per_zone[std::make_pair(zone, c)];
    EXPECT_LE(n, gen.zone_limits[c]) << "class " << c << " in zone " << zone;
  }
  // Every object's entrance can be reached from the first player's main town.
  const type_zone* home = nullptr;
  for (const auto& z : gen.zones)
    if (z->has_main_town && z->definition->start_position >= 0 && gen.start_owners[z->definition->start_position] >= 0) {
      home = z.get();
      break;
    }
  if (!connected) return;
  ASSERT_NE(home, nullptr);
  const std::vector<bool> reached = ReachableTiles(gen, {home->main_town.x, home->main_town.y + 1, home->level});
  for (const auto& o : gen.objects()) {
    const type_object_template& t = o->get_template();
    if (!t.has_entrance() || is_obstacle_class(t.object_class())) continue;
    const int x = o->entrance_x(), y = o->entrance_y();
    EXPECT_TRUE(reached[static_cast<std::size_t>(x + w * (y + h * o->level))])
        << t.type().GetDefName() << " shut in at " << x << "," << y << "," << o->level << " zone "
        << int(grid.get_tile(x, y, o->level).zone);
  }
}

// Seeds per setting of a sweep: 2, or QV_RMG_SEEDS for a longer hunt.
int SweepSeeds() { return std::getenv("QV_RMG_SEEDS") ? std::atoi(std::getenv("QV_RMG_SEEDS")) : 2; }

// Generates the map of one setting for each seed base + step * s, checks what every
// map keeps to and hands it to `more`; stops at the first failure.
void Sweep(const TSweepCase& c, std::uint32_t base, std::uint32_t step, const std::string& what = {},
           bool connected = true, const std::function<void(type_random_map_generator&)>& more = {}) {
  for (int s = 0; s < SweepSeeds(); ++s) {
    sweepSeed = base + step * static_cast<std::uint32_t>(s);
    SCOPED_TRACE(testing::Message() << what << c.size << "x" << c.levels << " players " << c.humans << "+"
                                    << c.computers << " water " << c.water << " monsters " << c.monsters
                                    << " seed " << sweepSeed);
    type_random_map_generator gen(c.size, c.size, c.levels, c.humans, 2, c.computers, 8, c.water, c.monsters + 3,
                                  nullptr, c.format);
    ASSERT_TRUE(gen.generate());
    CheckGeneratedMap(gen, connected);
    if (more)
      more(gen);
    if (testing::Test::HasFailure())
      return;
  }
}

// Many seeds across sizes, levels, players, water and monster strength.
TEST_F(RandomMapTest, ManySeedsGiveMapsThatKeepTheirRules) {
  tables.templates = EightPlayerTemplate();
  set_generator_clock(SweepClock);
  const TSweepCase cases[] = {
      {36, 1, 2, 0, 0, 0, 2},  {36, 2, 2, 2, 0, 1, 2},  {72, 1, 2, 2, 0, -1, 2}, {72, 2, 3, 3, 0, 0, 1},
      {72, 1, 2, 1, 1, 0, 2},  {72, 2, 1, 3, 1, 1, 0},  {72, 1, 4, 4, 2, 0, 2},  {108, 2, 2, 2, 0, 1, 2},
      {108, 1, 3, 2, 1, -1, 1}, {144, 1, 2, 6, 0, 0, 2}, {144, 2, 2, 2, 2, 1, 2},
  };
  for (const TSweepCase& c : cases) {
    Sweep(c, 1000u, 7919u);
    if (HasFailure()) return;
  }
}

// Templates whose zones, connections or sizes a map maker's table may get wrong or push to
// the edge: each gives maps that keep the rules, over several seeds and settings.
TEST_F(RandomMapTest, TemplatesOfOddShapesGiveMapsThatKeepTheirRules) {
  set_generator_clock(SweepClock);
  auto start = [](const std::string& name) {
    TTableRows rows(3, std::vector<std::string>{"heading", ""});
    auto first = ZoneRow(1, 0, 10, 0, 3, 2);
    StartTemplate(first, name);
    rows.push_back(first);
    return rows;
  };
  struct TCase {
    const char* what;
    TTableRows rows;
    bool connected;  // the first player has a town and can reach every object
  };
  std::vector<TCase> cases;
  {
    // Start zones of town types that may go underground: on two levels the pair is
    // joined across the levels.
    TTableRows rows = start("Across");
    auto second = ZoneRow(2, 0, 10, 1, 4, 0);
    AddConnection(second, 1, 2, 6000);
    rows.push_back(second);
    cases.push_back({"start zones across the levels", rows, true});
    auto guarded = rows;
    guarded[4][80] = "x";
    cases.push_back({"a border-guarded pair, across the levels on two", guarded, true});
  }
  {
    TTableRows rows = start("Crowded");
    auto second = ZoneRow(2, 0, 10, 1, 5, 0);
    AddConnection(second, 1, 2, 3000);
    rows.push_back(second);
    for (int k = 3; k <= 40; ++k) {
      auto zone = ZoneRow(k, 2, 10, -1, -1, k % 6);
      AddConnection(zone, k - 1, k, 2500);
      rows.push_back(zone);
    }
    // A start zone that may not go underground, laid out when the others fill the levels.
    auto last = ZoneRow(41, 0, 10, 2, 0, 2);
    AddConnection(last, 40, 41, 2500);
    rows.push_back(last);
    // Cells too small for a town: no one may have a town to start from.
    cases.push_back({"more zones than fit", rows, false});
  }
  {
    TTableRows rows = start("Lonely");
    auto second = ZoneRow(2, 0, 10, 1, 4, 0);
    AddConnection(second, 1, 2, 3000);
    rows.push_back(second);
    rows.push_back(ZoneRow(3, 2, 10, -1, -1, 5));
    cases.push_back({"a zone without connections", rows, false});
  }
  {
    TTableRows rows = start("Self");
    auto second = ZoneRow(2, 0, 10, 1, 4, 0);
    AddConnection(second, 2, 2, 3000);
    rows.push_back(second);
    auto link = std::vector<std::string>(85);
    link[0] = " ";
    AddConnection(link, 1, 2, 0);
    link[79] = "x";
    rows.push_back(link);
    cases.push_back({"a zone connected to itself, a connection row without a zone", rows, true});
  }
  {
    TTableRows rows = start("Tiny");
    rows[3][8] = "0";
    auto second = ZoneRow(2, 0, 0, 1, 4, 0);
    AddConnection(second, 1, 2, 3000);
    rows.push_back(second);
    auto third = ZoneRow(3, 2, 30, -1, -1, 1);
    AddConnection(third, 3, 1, 3000);
    rows.push_back(third);
    // A zone of size 0 may get no cell, or no room for a shipyard on an island.
    cases.push_back({"zones of size 0 beside a large one", rows, false});
  }
  const TSweepCase settings[] = {
      {36, 1, 2, 0, 0, 0, 2}, {36, 2, 2, 0, 1, 1, 2}, {72, 2, 2, 0, 0, -1, 1}, {72, 1, 2, 0, 2, 0, 2}};
  for (const TCase& t : cases)
    for (const TSweepCase& c : settings) {
      tables.templates = t.rows;
      Sweep(c, 500u, 104729u, std::string(t.what) + ": ", t.connected, [](type_random_map_generator& gen) {
        TMemoryFile file;
        EXPECT_TRUE(gen.write_map(file));
      });
      if (HasFailure()) return;
    }
}

// With treasure that each terrain has its own kind of, every treasure stands in a zone
// whose terrain its kind is made for, on both levels and with islands. (A tile at a
// zone's edge may take the neighbour's terrain from the terrain placement.)
TEST_F(RandomMapTest, TreasureStandsOnTheTerrainItIsMadeFor) {
  // Not 65: a quest's artifact is drawn for the first terrain wherever it goes.
  const std::vector<int> classes = {6, 12, 101, 66, 67, 68, 69};
  std::erase_if(tables.types, [&](const TObjectType& t) {
    return std::find(classes.begin(), classes.end(), t.GetObjectClass()) != classes.end();
  });
  for (int c : classes)
    for (int t = 0; t < 8; ++t)
      tables.types.push_back(MakeType({.def = "treasure" + std::to_string(c) + "_" + std::to_string(t) + ".def",
                                       .objectClass = c, .terrains = 1u << t}));
  tables.templates = EightPlayerTemplate();
  set_generator_clock(SweepClock);
  const TSweepCase settings[] = {{72, 2, 2, 2, 0, 0, 2}, {72, 1, 3, 1, 2, 1, 2}, {108, 2, 2, 4, 1, -1, 1}};
  for (const TSweepCase& c : settings) {
    Sweep(c, 77u, 15485863u, {}, true, [&](type_random_map_generator& gen) {
      int treasures = 0;
      for (const auto& o : gen.objects()) {
        const type_object_template& t = o->get_template();
        if (std::find(classes.begin(), classes.end(), t.object_class()) == classes.end()) continue;
        ++treasures;
        const int zone = gen.zone_at(o->entrance_x(), o->entrance_y(), o->level);
        ASSERT_GE(zone, 0) << t.type().GetDefName();
        EXPECT_TRUE(t.suits_terrain(gen.zones[zone]->terrain))
            << t.type().GetDefName() << " in a zone of terrain " << gen.zones[zone]->terrain << " at "
            << o->entrance_x() << "," << o->entrance_y() << "," << o->level;
      }
      EXPECT_GT(treasures, 10);
    });
    if (HasFailure()) return;
  }
}

// Water wheels ask for rivers: each river keeps to land, and every delta stands on the
// map. (A river's sources beside its wheel may lie on the other side of a snow line.)
TEST_F(RandomMapTest, RiversKeepToLandAndDeltasToTheMap) {
  tables.types.push_back(MakeType({.def = "wheel.def", .objectClass = 109}));
  for (int k = 0; k < 8; ++k)
    tables.types.push_back(MakeType({.def = "delta" + std::to_string(k) + ".def", .objectClass = 143, .width = 2,
                                     .height = 2, .entrance = false}));
  tables.templates = EightPlayerTemplate();
  set_generator_clock(SweepClock);
  const TSweepCase settings[] = {{72, 1, 2, 2, 1, 0, 2}, {72, 2, 2, 2, 0, 0, 2}, {108, 1, 3, 3, 2, 0, 2}};
  for (const TSweepCase& c : settings) {
    Sweep(c, 31u, 1299709u, {}, true, [&](type_random_map_generator& gen) {
      type_random_map& grid = gen.grid();
      int wheels = 0, river_tiles = 0;
      for (const auto& o : gen.objects()) {
        wheels += o->object_class() == 109;
        if (o->object_class() == 143) {
          EXPECT_TRUE(grid.inside(o->x, o->y));
        }
      }
      for (int level = 0; level < grid.get_levels(); ++level)
        for (int y = 0; y < grid.get_height(); ++y)
          for (int x = 0; x < grid.get_width(); ++x) {
            const type_tile& t = grid.get_tile(x, y, level);
            if (t.river_type() == 0) continue;
            ++river_tiles;
            EXPECT_FALSE(t.is_water() || t.is_rock()) << "river at " << x << "," << y << "," << level;
          }
      EXPECT_GT(wheels, 0);
      EXPECT_GT(river_tiles, 0);
      // Each river starts beside the object that asks for it (an island may have no room
      // for one).
      for (const auto& o : gen.objects()) {
        if (o->object_class() != 109 || gen.water == 2) continue;
        bool beside = false;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx)
            beside |= grid.inside(o->entrance_x() + dx, o->entrance_y() + dy) &&
                      grid.get_tile(o->entrance_x() + dx, o->entrance_y() + dy, o->level).river_type() != 0;
        EXPECT_TRUE(beside) << "no river at the object at " << o->x << "," << o->y << "," << o->level;
      }
      // Each river runs on to the map's edge or to its mouth, three tiles from the water.
      const int w = grid.get_width(), h = grid.get_height();
      std::vector<bool> seen(static_cast<std::size_t>(w) * h * grid.get_levels(), false);
      auto index = [&](int x, int y, int level) { return static_cast<std::size_t>(x + w * (y + h * level)); };
      for (int level = 0; level < grid.get_levels(); ++level)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            if (grid.get_tile(x, y, level).river_type() == 0 || seen[index(x, y, level)]) continue;
            std::vector<t_map_point> river{{x, y, level}};
            seen[index(x, y, level)] = true;
            int nearest = 1000;
            for (std::size_t q = 0; q < river.size(); ++q) {
              const t_map_point p = river[q];
              nearest = std::min({nearest, p.x, p.y, w - 1 - p.x, h - 1 - p.y});
              for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                  if (grid.inside(p.x + dx, p.y + dy) && grid.get_tile(p.x + dx, p.y + dy, level).is_water())
                    nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
              for (int m = 0; m < 8; m += 2) {
                const int nx = p.x + kDirections[m].dx, ny = p.y + kDirections[m].dy;
                if (!grid.inside(nx, ny) || seen[index(nx, ny, level)] || grid.get_tile(nx, ny, level).river_type() == 0)
                  continue;
                seen[index(nx, ny, level)] = true;
                river.push_back({nx, ny, level});
              }
            }
            EXPECT_LE(nearest, 3) << "a river of " << river.size() << " tiles through " << x << "," << y << "," << level
                                  << " ends inland";
          }
    });
    if (HasFailure()) return;
  }
}

// Each kind of treasure the catalogue offers turns up: chests, campfires, resources and
// random artifacts (the test world has no other kind that its zones' values reach).
TEST_F(RandomMapTest, EveryKindOfTreasureOfTheCatalogueTurnsUp) {
  tables.templates = EightPlayerTemplate();
  set_generator_clock(SweepClock);
  const TSweepCase settings[] = {{72, 1, 2, 2, 0, 0, 2}, {72, 2, 2, 2, 1, 1, 1}};
  for (const TSweepCase& c : settings) {
    std::map<int, int> counts;
    Sweep(c, 5u, 7919u, {}, true, [&](type_random_map_generator& gen) {
      for (const auto& o : gen.objects()) ++counts[o->object_class()];
    });
    for (int kind : {12, 66, 79, 101}) EXPECT_GT(counts[kind], 0) << "class " << kind;
  }
}

// A town that another town can be reached from without a ship has a road at its gate, and
// the roads join the towns a hero can walk between: unbroken from tile to tile, or from a
// monolith to one of its kind and from a subterranean gate to the one below it.
TEST_F(RandomMapTest, RoadsReachEveryTownAnotherTownCanWalkTo) {
  tables.templates = EightPlayerTemplate();
  set_generator_clock(SweepClock);
  const TSweepCase settings[] = {{72, 1, 2, 2, 0, 0, 2}, {72, 2, 3, 3, 1, 1, 2}, {108, 1, 4, 4, 2, 0, 1}};
  for (const TSweepCase& c : settings) {
    Sweep(c, 77u, 104729u, {}, true, [&](type_random_map_generator& gen) {
      type_random_map& grid = gen.grid();
      const int w = grid.get_width(), h = grid.get_height();
      std::vector<const type_object*> towns;
      for (const auto& o : gen.objects())
        if (o->object_class() == 98) towns.push_back(o.get());
      int roadsAtTowns = 0;
      for (const type_object* town : towns) {
        const t_map_point gate{town->entrance_x(), town->entrance_y(), town->level};
        const std::vector<bool> reached = ReachableTiles(gen, gate, false);
        bool walkable = false;
        for (const type_object* other : towns)
          walkable |= other != town &&
                      reached[static_cast<std::size_t>(other->entrance_x() + w * (other->entrance_y() + h * other->level))];
        if (!walkable) continue;
        const bool road = grid.get_tile(gate.x, gate.y, gate.level).road_type() != 0;
        roadsAtTowns += road;
        EXPECT_TRUE(road) << "no road at the town at " << gate.x << "," << gate.y << "," << gate.level;
      }
      EXPECT_GT(roadsAtTowns, 1);
      // Road networks: stretches of touching road tiles, joined through monoliths and gates.
      auto index = [&](int x, int y, int level) { return static_cast<std::size_t>(x + w * (y + h * level)); };
      std::vector<std::size_t> network(static_cast<std::size_t>(w) * h * grid.get_levels());
      for (std::size_t i = 0; i < network.size(); ++i) network[i] = i;
      std::function<std::size_t(std::size_t)> find = [&](std::size_t i) {
        return network[i] == i ? i : network[i] = find(network[i]);
      };
      auto road = [&](int x, int y, int level) { return grid.inside(x, y) && grid.get_tile(x, y, level).road_type() != 0; };
      auto join = [&](int x, int y, int level, int x2, int y2, int level2) {
        if (road(x, y, level) && road(x2, y2, level2)) network[find(index(x, y, level))] = find(index(x2, y2, level2));
      };
      for (int level = 0; level < grid.get_levels(); ++level)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            for (const t_direction& d : kDirections) join(x, y, level, x + d.dx, y + d.dy, level);
      for (const auto& o : gen.objects()) {
        const int c = o->object_class();
        if (c == 103 && grid.get_levels() == 2)
          join(o->entrance_x(), o->entrance_y(), 0, o->entrance_x(), o->entrance_y(), 1);
        if (c != 43 && c != 44 && c != 45) continue;
        for (const auto& other : gen.objects())
          if ((c == 45 ? other->object_class() == 45 : other->object_class() == 43 || other->object_class() == 44) &&
              other->get_template().subclass() == o->get_template().subclass())
            join(o->entrance_x(), o->entrance_y(), o->level, other->entrance_x(), other->entrance_y(), other->level);
      }
      for (const type_object* town : towns) {
        if (!road(town->entrance_x(), town->entrance_y(), town->level)) continue;
        const std::vector<bool> reached =
            ReachableTiles(gen, {town->entrance_x(), town->entrance_y(), town->level}, false);
        for (const type_object* other : towns)
          if (road(other->entrance_x(), other->entrance_y(), other->level) &&
              reached[index(other->entrance_x(), other->entrance_y(), other->level)]) {
            EXPECT_EQ(find(index(town->entrance_x(), town->entrance_y(), town->level)),
                      find(index(other->entrance_x(), other->entrance_y(), other->level)))
                << "no road from the town at " << town->entrance_x() << "," << town->entrance_y() << ","
                << town->level << " to the one at " << other->entrance_x() << "," << other->entrance_y() << ","
                << other->level;
          }
      }
    });
    if (HasFailure()) return;
  }
}

// A seer's hut asks only for an artifact that the map's edition has: the oldest holds
// artifacts 0-126, the first expansion 0-128 (as the editor's own pickers offer them).
TEST_F(RandomMapTest, QuestArtifactsBelongToTheMapsEdition) {
  // Treasure artifacts on both sides of the editions' limits.
  for (int a = 0; a < ArtifactCount; ++a) ArtifactTraits[a].classBit = a >= 110 && a <= 140 ? 2 : 4;
  tables.templates = EightPlayerTemplate();
  // Treasure of the values that quests have.
  for (std::size_t r = 3; r < tables.templates.size(); ++r) {
    tables.templates[r][67] = "2000";
    tables.templates[r][68] = "12000";
    tables.templates[r][69] = "40";
  }
  set_generator_clock(SweepClock);
  const int editionArtifacts[3] = {127, 129, 144};
  for (int format = 0; format < 3; ++format) {
    int quests = 0;
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
      sweepSeed = seed * 7919u;
      SCOPED_TRACE(testing::Message() << "format " << format << " seed " << sweepSeed);
      type_random_map_generator gen(72, 72, 1, 2, 2, 2, 2, 0, 3, nullptr, format);
      ASSERT_TRUE(gen.generate());
      for (const auto& o : gen.objects())
        if (const auto* hut = dynamic_cast<const type_seer_hut*>(o.get()); hut && hut->quest_artifact >= 0) {
          ++quests;
          EXPECT_LT(hut->quest_artifact, editionArtifacts[format]);
        }
    }
    EXPECT_GT(quests, 0) << "format " << format;
  }
}

TEST_F(RandomMapTest, MissingObstacleTableFailsTheConstruction) {
  tables.hasObstacles = false;
  type_random_map_parameters parameters(36, 36, 1);
  TMemoryFile file;
  EXPECT_THROW(parameters.run_random_map_generator(file, nullptr), TRuntimeError);
}

TEST_F(RandomMapTest, HumansTakeHumanStartsFirstAndComputersTheRest) {
  // Zones: position 1 computer start, 2 human start, 3 human start.
  TTableRows rows(3, std::vector<std::string>{"h", ""});
  auto a = ZoneRow(1, 1, 10, 0, 0, 2);
  StartTemplate(a, "Three");
  rows.push_back(a);
  rows.push_back(ZoneRow(2, 0, 10, 1, 0, 2));
  rows.push_back(ZoneRow(3, 0, 10, 2, 0, 2));
  tables.templates = rows;
  type_random_map_generator gen(36, 36, 1, 1, 1, 2, 2, 0, 3, nullptr, 2);
  gen.human_flags[3] = 1;
  ASSERT_FALSE(gen.templates_list.empty());
  gen.choose_start_positions(*gen.templates_list.front());
  EXPECT_EQ(gen.start_owners[1], 3);  // the human player, lowest human start
  EXPECT_EQ(gen.start_owners[0], 0);  // computers from position 1 again
  EXPECT_EQ(gen.start_owners[2], 1);
}

// A computer player that took a human start is written as human-capable only while the map
// has fewer such players than humans: the highest-numbered of those whose colour was not
// chosen as human plays as a computer.
TEST_F(RandomMapTest, SurplusHumanStartsGoToComputersFromTheHighestUnchosenColour) {
  TTableRows rows(3, std::vector<std::string>{"h", ""});
  auto a = ZoneRow(1, 0, 10, 0, 0, 2);
  StartTemplate(a, "Two");
  rows.push_back(a);
  auto b = ZoneRow(2, 0, 10, 1, 0, 2);
  AddConnection(b, 1, 2, 0);
  rows.push_back(b);
  tables.templates = rows;
  const struct {
    int chosen;  // colour marked human, -1 none
    int human, computer;
  } cases[] = {{-1, 0, 1}, {5, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    type_random_map_parameters parameters(36, 36, 1);
    parameters.humans = 1;
    parameters.computers = 1;
    parameters.water = 0;
    if (c.chosen >= 0) parameters.human_flags[c.chosen] = 1;
    TMemoryFile file;
    ASSERT_EQ(parameters.run_random_map_generator(file, nullptr), kRandomMapWritten);
    std::stringbuf body(file.bytes.substr(4));
    TRawIStream in(&body);
    const TMapHeader header(in, ReadInt(file.bytes, 0));
    std::vector<int> humans, computers;
    for (int p = 0; p < MapPlayerCount; ++p) {
      if (header.players[p].canBeHuman) humans.push_back(p);
      else if (header.players[p].canBeComputer) computers.push_back(p);
    }
    EXPECT_EQ(humans, std::vector<int>{c.human});
    EXPECT_EQ(computers, std::vector<int>{c.computer});
  }
}

// Each zone gets the towns and mines its row asks for: the player's towns and castles go
// to the player of its start position (position 1 too) and are of the zone's town type (a
// castle first when the row asks for castles and towns), a zone of neutral towns only gets
// them all, unowned; a start zone's wood and ore mines
// stand 4 to 12 tiles from its main town. Also when no town of the
// catalogue is made for the zone's terrain.
TEST_F(RandomMapTest, EachZoneGetsTheTownsAndMinesItsRowAsksFor) {
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  auto first = ZoneRow(1, 0, 12, 0, 2, 2);
  StartTemplate(first, "Towns");
  first[14] = "3";  // player towns
  first[34] = "1";  // and an ore mine beside the wood mine
  rows.push_back(first);
  auto second = ZoneRow(2, 0, 12, 1, 4, 3);
  second[14] = "2";  // player towns
  second[15] = "1";  // and a castle, the main town
  second[38] = "1";  // a gold mine beside the wood mine
  AddConnection(second, 1, 2, 3000);
  rows.push_back(second);
  auto third = ZoneRow(3, 2, 12, -1, 5, 4);
  third[18] = "1";  // neutral towns
  third[19] = "1";  // neutral castles
  third[32] = "0";
  third[35] = "2";  // two sulfur mines only
  AddConnection(third, 2, 3, 3000);
  rows.push_back(third);
  tables.templates = rows;
  set_generator_clock(SweepClock);
  const TObjectTypeList world = tables.types;
  for (const bool townsFitTerrain : {true, false}) {
    SCOPED_TRACE(townsFitTerrain ? "towns for every terrain" : "towns for none of the zones' terrains");
    tables.types = world;
    if (!townsFitTerrain)
      for (TObjectType& type : tables.types)
        if (type.GetObjectClass() == 98) {
          type.SetTerrains(1u << 7);
          type.SetEditorTerrains(1u << 7);
        }
    for (std::uint32_t seed : {31u, 32u, 33u}) {
      SCOPED_TRACE(seed);
      sweepSeed = seed;
      type_random_map_generator gen(72, 72, 1, 2, 2, 0, 0, 0, 3, nullptr, 2);
      ASSERT_TRUE(gen.generate());
      ASSERT_EQ(gen.zones.size(), 3u);
      struct TCount {
        int towns = 0, castles = 0;
      };
      std::map<std::pair<int, int>, TCount> found;  // (zone, owner)
      std::map<std::pair<int, int>, int> mines;      // (zone, resource)
      for (const auto& o : gen.objects()) {
        const int zone = gen.zone_at(o->entrance_x(), o->entrance_y(), o->level);
        if (o->object_class() == 53) {
          ASSERT_GE(zone, 0);
          ++mines[{zone, o->get_template().subclass()}];
          const t_map_point home = gen.zones[zone]->main_town;
          const int dx = o->entrance_x() - home.x, dy = o->entrance_y() - home.y;
          if (zone < 2 && o->get_template().subclass() != 6) {
            EXPECT_TRUE(dx * dx + dy * dy >= 16 && dx * dx + dy * dy <= 144)
                << "mine " << o->get_template().subclass() << " of zone " << zone << " at " << dx << "," << dy
                << " from its town";
          }
        }
        const auto* town = dynamic_cast<const type_town*>(o.get());
        if (!town) continue;
        ASSERT_GE(zone, 0);
        TCount& n = found[{zone, town->owner}];
        ++(town->fort ? n.castles : n.towns);
        const t_map_point main = gen.zones[zone]->main_town;
        if (zone == 1 && o->entrance_x() == main.x && o->entrance_y() == main.y) {
          EXPECT_TRUE(town->fort) << "the castle is the main town";
        }
        if (zone < 2 || town->fort) {
          EXPECT_EQ(o->get_template().subclass(), gen.zones[zone]->town_type) << "zone " << zone;
        }
      }
      const int red = gen.start_owners[0], blue = gen.start_owners[1];
      ASSERT_GE(red, 0);
      ASSERT_GE(blue, 0);
      EXPECT_EQ(found.size(), 3u);
      EXPECT_EQ(found[std::make_pair(0, red)].towns, 3);
      EXPECT_EQ(found[std::make_pair(1, blue)].castles, 1);
      EXPECT_EQ(found[std::make_pair(1, blue)].towns, 2);
      EXPECT_EQ(found[std::make_pair(2, -1)].towns, 1);
      EXPECT_EQ(found[std::make_pair(2, -1)].castles, 1);
      const std::map<std::pair<int, int>, int> asked = {{{0, 0}, 1}, {{0, 2}, 1}, {{1, 0}, 1}, {{1, 6}, 1}, {{2, 3}, 2}};
      EXPECT_EQ(mines, asked);
    }
  }
}

// A mine's guard stands on the tile below its entrance, worth what the mine is worth at the
// zone's and the map's monster strength: 1500 for wood and ore, 7000 for gold, 3500 for the
// rest; below 2000 no guard stands there.
TEST_F(RandomMapTest, MinesAreGuardedByWhatTheirResourceIsWorth) {
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  for (int z = 0; z < 2; ++z) {
    auto zone = ZoneRow(z + 1, 0, 12, z, z, 2);
    for (int r = 0; r < 7; ++r) zone[32 + r] = "1";
    zone[69] = "0";  // no treasure: no other guard stands in the zone
    if (z == 1) AddConnection(zone, 1, 2, 0);
    rows.push_back(zone);
  }
  StartTemplate(rows[3], "Mines");
  tables.templates = rows;
  set_generator_clock(SweepClock);
  // Guard values by resource at the zone's average strength and the map's average
  // (index 3) or the map's strongest (index 5).
  const struct {
    int mapStrength;
    int values[7];
  } cases[] = {{3, {0, 2500, 0, 2500, 2500, 2500, 6000}}, {5, {2250, 5250, 2250, 5250, 5250, 5250, 13500}}};
  for (const auto& c : cases)
    for (std::uint32_t seed : {41u, 42u}) {
      SCOPED_TRACE(testing::Message() << "map strength " << c.mapStrength << " seed " << seed);
      sweepSeed = seed;
      type_random_map_generator gen(72, 72, 1, 2, 2, 0, 0, 0, c.mapStrength, nullptr, 2);
      ASSERT_TRUE(gen.generate());
      std::map<int, int> guarded;  // resource: mines with a guard below
      int mines = 0;
      for (const auto& m : gen.objects()) {
        if (m->object_class() != 53) continue;
        ++mines;
        const int r = m->get_template().subclass();
        const type_monster* guard = nullptr;
        for (const auto& o : gen.objects())
          if (o->object_class() == 54 && o->entrance_x() == m->entrance_x() &&
              o->entrance_y() == m->entrance_y() + 1 && o->level == m->level)
            guard = dynamic_cast<const type_monster*>(o.get());
        const int value = c.values[r];
        if (value == 0) {
          EXPECT_EQ(guard, nullptr) << "resource " << r;
          continue;
        }
        ASSERT_NE(guard, nullptr) << "resource " << r;
        ++guarded[r];
        const int w = creature_fight_value(guard->get_template().subclass());
        const int n = (value + w / 2) / w;
        EXPECT_GE(guard->count, n - n / 4) << "resource " << r;
        EXPECT_LE(guard->count, n + n / 4) << "resource " << r;
        EXPECT_LE(w * creature_average_group(guard->get_template().subclass()), value) << "resource " << r;
        EXPECT_GE(w * 100, value) << "resource " << r;
      }
      EXPECT_EQ(mines, 14);
    }
}

// The town types native to each land terrain, for zones the template gives no town type.
const std::set<int> kTownTypesOfTerrain[8] = {{0, 1, 4}, {6}, {0, 1}, {2}, {7, 4}, {6, 8}, {5, 3, 4}, {3}};

// Each start zone takes the town its player chose, the eighth position's too; a row that
// asks for its town's terrain gets the native terrain of the zone's town type, or, with no
// town type, one of its flagged terrains; subterranean counts only underground, where every
// zone is subterranean unless it is lava.
TEST_F(RandomMapTest, ZonesTakeTheirPlayersTownsAndTheTerrainTheirRowsAskFor) {
  static const int native[9] = {2, 2, 3, 7, 0, 0, 5, 4, 2};
  auto flagsOnly = [](std::vector<std::string>& row, int first, int count, std::initializer_list<int> flagged) {
    for (int k = 0; k < count; ++k) row[std::size_t(first + k)].clear();
    for (int k : flagged) row[std::size_t(first + k)] = "x";
  };
  TTableRows rows = EightPlayerTemplate();
  for (std::size_t r = 3; r < 11; ++r) {  // the start zones: no town of their own, sand
    flagsOnly(rows[r], 23, 9, {});
    flagsOnly(rows[r], 47, 8, {1});
    rows[r][46] = "x";
  }
  rows[11][46] = "x";  // the junction: no town type, rough
  flagsOnly(rows[12], 23, 9, {8});  // the treasure zone: its own town, subterranean or lava
  flagsOnly(rows[12], 47, 8, {6, 7});
  tables.templates = rows;
  set_generator_clock(SweepClock);
  for (const int levels : {1, 2})
    for (std::uint32_t seed : {41u, 42u, 43u, 44u}) {
      SCOPED_TRACE(testing::Message() << levels << " levels, seed " << seed);
      sweepSeed = seed;
      type_random_map_generator gen(72, 72, levels, 4, 2, 4, 2, 0, 3, nullptr, 2);
      ASSERT_FALSE(gen.templates_list.empty());
      for (int p = 0; p < 8; ++p) gen.town_choices[p] = (p + int(seed)) % 8;
      type_template& chosen = *gen.templates_list.front();
      gen.choose_start_positions(chosen);
      gen.create_zones(chosen);
      ASSERT_EQ(gen.zones.size(), 10u);
      for (const auto& z : gen.zones) {
        const type_zone_definition& d = *z->definition;
        SCOPED_TRACE(testing::Message() << "zone " << z->id() << " on level " << z->level);
        if (d.is_start()) {
          const int owner = gen.start_owners[d.start_position];
          ASSERT_GE(owner, 0);
          EXPECT_EQ(z->town_type, gen.town_choices[owner]);
        }
        std::set<int> allowed;
        if (d.terrain_matches_town && z->town_type != -1) {
          allowed.insert(native[z->town_type]);
        } else {
          for (int t = 0; t < 8; ++t)
            if (d.terrains[std::size_t(t)] && (t != 6 || z->level == 1)) allowed.insert(t);
          if (allowed.empty()) allowed.insert(0);
        }
        if (z->level == 1) {
          std::set<int> below;
          for (int t : allowed) below.insert(t == 7 ? 7 : 6);
          allowed = below;
        }
        EXPECT_TRUE(allowed.count(z->terrain)) << "terrain " << z->terrain;
        // A zone without a town type still has one native to its terrain for its treasure.
        if (z->town_type == -1) {
          EXPECT_TRUE(kTownTypesOfTerrain[z->terrain].count(z->resolved_town_type))
              << "resolved town type " << z->resolved_town_type;
        } else {
          EXPECT_EQ(z->resolved_town_type, z->town_type);
        }
      }
    }
}

// A zone the template gives no town type draws one native to its terrain, whatever the
// terrain, for the creatures of its dwellings; the oldest format has no town type 8, so
// its maps never draw it, while the later formats do.
TEST_F(RandomMapTest, ZonesWithoutATownTypeDrawOneOfTheirTerrainThatTheFormatHas) {
  TTableRows rows = EightPlayerTemplate();
  for (std::size_t r = 3; r < rows.size(); ++r) {
    const int terrain = int(r - 3) % 8 == 6 ? 0 : int(r - 3) % 8;  // subterranean only below
    for (int k = 0; k < 9; ++k) rows[r][std::size_t(23 + k)].clear();
    for (int k = 0; k < 8; ++k) rows[r][std::size_t(47 + k)] = k == terrain ? "x" : "";
    rows[r][46].clear();
  }
  tables.templates = rows;
  set_generator_clock(SweepClock);
  for (const int format : {0, 1, 2}) {
    std::set<int> drawn[8];
    for (std::uint32_t seed = 51; seed < 59; ++seed) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", seed " << seed);
      sweepSeed = seed;
      type_random_map_generator gen(72, 72, 1, 4, 2, 4, 2, 0, 3, nullptr, format);
      ASSERT_FALSE(gen.templates_list.empty());
      for (int p = 0; p < 8; ++p) gen.town_choices[p] = -1;
      type_template& chosen = *gen.templates_list.front();
      gen.choose_start_positions(chosen);
      gen.create_zones(chosen);
      ASSERT_EQ(gen.zones.size(), 10u);
      for (const auto& z : gen.zones) {
        ASSERT_EQ(z->town_type, -1);
        ASSERT_TRUE(z->terrain >= 0 && z->terrain < 8) << "terrain " << z->terrain;
        EXPECT_TRUE(kTownTypesOfTerrain[z->terrain].count(z->resolved_town_type))
            << "zone " << z->id() << " of terrain " << z->terrain << " drew town type " << z->resolved_town_type;
        drawn[z->terrain].insert(z->resolved_town_type);
      }
    }
    SCOPED_TRACE(testing::Message() << "format " << format);
    EXPECT_FALSE(drawn[0].empty());
    EXPECT_EQ(drawn[5].count(8), format == 0 ? 0u : 1u);
    EXPECT_EQ(drawn[5].count(6), 1u);
  }
}

// A sea links the zones on its shores only where that brings no two zones of the template
// nearer each other than the template's own links do: a chain of five zones stays a chain.
TEST_F(RandomMapTest, SeasNeverShortenTheWayBetweenTheTemplatesZones) {
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  for (int k = 1; k <= 5; ++k) {
    auto zone = ZoneRow(k, k == 1 ? 0 : k == 5 ? 1 : 2, 10, k == 1 ? 0 : k == 5 ? 1 : -1, k % 9, k % 6);
    if (k > 1) AddConnection(zone, k - 1, k, 1000);
    rows.push_back(zone);
  }
  StartTemplate(rows[3], "Chain");
  tables.templates = rows;
  set_generator_clock(SweepClock);
  int sea = 0;
  const TSweepCase settings[] = {{72, 1, 1, 1, 1, 0, 2}, {108, 1, 1, 1, 1, 1, 2}, {72, 2, 1, 1, 1, 0, 1}};
  for (const TSweepCase& c : settings)
    Sweep(c, 6160u, 7919u, "chain: ", false, [&](type_random_map_generator& gen) {
      const std::size_t n = gen.zones.size();
      // Hops between zones over the links of the template alone, then over every link.
      auto hops = [&](bool withSeas) {
        std::vector<std::vector<int>> d(n, std::vector<int>(n, 1000));
        for (std::size_t s = 0; s < n; ++s) {
          d[s][s] = 0;
          std::vector<std::size_t> queue{s};
          for (std::size_t q = 0; q < queue.size(); ++q) {
            const type_zone& z = *gen.zones[queue[q]];
            if (!withSeas && z.is_water()) continue;
            for (const type_zone_connection& link : z.definition->connections) {
              const std::size_t o = static_cast<std::size_t>(link.other->id);
              if ((!withSeas && gen.zones[o]->is_water()) || d[s][o] <= d[s][queue[q]] + 1) continue;
              d[s][o] = d[s][queue[q]] + 1;
              queue.push_back(o);
            }
          }
        }
        return d;
      };
      const auto own = hops(false), all = hops(true);
      for (std::size_t a = 0; a < n; ++a) {
        if (gen.zones[a]->is_water()) continue;
        for (const type_zone_connection& link : gen.zones[a]->definition->connections)
          sea += link.other->id >= 5;
        for (std::size_t b = 0; b < n; ++b)
          if (!gen.zones[b]->is_water()) {
            EXPECT_EQ(all[a][b], own[a][b]) << "zones " << a << " and " << b;
          }
      }
    });
  EXPECT_GT(sea, 0) << "no zone was linked to a sea";
}

// With islands each land zone of the surface is an island: its shore is pulled in from its
// cell's border, so some of its own tiles stay water; underground nothing changes.
TEST_F(RandomMapTest, WithIslandsEveryLandZoneOfTheSurfaceKeepsWaterOfItsOwn) {
  tables.templates = EightPlayerTemplate();
  set_generator_clock(SweepClock);
  const TSweepCase settings[] = {{72, 1, 2, 2, 2, 0, 2}, {72, 2, 4, 4, 2, 1, 1}};
  for (const TSweepCase& c : settings)
    Sweep(c, 5150u, 7919u, "islands: ", false, [](type_random_map_generator& gen) {
      type_random_map& grid = gen.grid();
      std::map<int, int> water;  // zone, its water tiles
      for (int level = 0; level < grid.get_levels(); ++level)
        for (int y = 0; y < grid.get_height(); ++y)
          for (int x = 0; x < grid.get_width(); ++x) {
            const type_tile& t = grid.get_tile(x, y, level);
            if (t.zone >= 0 && t.is_water()) ++water[t.zone];
          }
      for (const auto& z : gen.zones) {
        if (z->is_water()) continue;
        if (z->level == 0) {
          EXPECT_GT(water[z->id()], 0) << "zone " << z->id() << " has no shore";
        } else {
          EXPECT_EQ(water[z->id()], 0) << "zone " << z->id();
        }
      }
    });
}

// Catalogues whose towns and mines fill the whole 8 x 6 block with the entrance in a
// corner or on the top edge, whose obstacles fill the block or block nothing, or whose
// towns, mines and resources have no entrance: the generator still makes maps that keep
// their rules.
TEST_F(RandomMapTest, CataloguesOfOddShapesStillGiveMapsThatKeepTheirRules) {
  set_generator_clock(SweepClock);
  tables.templates = EightPlayerTemplate();
  const TObjectTypeList world = WorldTypes();
  auto shaped = [](const TObjectType& t, const std::string& prefix, int width, int height) {
    return MakeType({.def = prefix + t.GetDefName(), .objectClass = t.GetObjectClass(),
                     .objectSubclass = t.GetObjectSubclass(), .width = width, .height = height,
                     .terrains = t.GetTerrains()});
  };
  auto withEntrance = [](TObjectType t, TTileMask passable, int dx, int dy) {
    t.SetPassability(passable);
    t.SetTriggerMask(dx < 0 ? 0 : TTileMask(1) << TObjectType::BitNumber(dx, dy));
    return t;
  };
  const TTileMask topLeft = TTileMask(1) << TObjectType::BitNumber(0, 5);
  struct TVariant {
    const char* what;
    std::function<void(TObjectTypeList&, const TObjectType&)> change;
  };
  const TVariant variants[] = {
    {"full-block towns and mines, entrance top left ",
     [&](TObjectTypeList& list, const TObjectType& t) {
       const int c = t.GetObjectClass();
       list.push_back(c == 98 || c == 53 ? withEntrance(shaped(t, "big", 8, 6), 0, 7, 5) : t);
     }},
    {"full-block and non-blocking obstacles ",
     [&](TObjectTypeList& list, const TObjectType& t) {
       list.push_back(t);
       if (t.GetObjectClass() == 114) {
         list.push_back(withEntrance(shaped(t, "big", 8, 6), 0, -1, 0));
         list.push_back(withEntrance(shaped(t, "open", 2, 2), AllTilesMask, -1, 0));
       }
     }},
    {"objects blocking one top-edge tile, their entrance ",
     [&](TObjectTypeList& list, const TObjectType& t) {
       const int c = t.GetObjectClass();
       const bool odd = c == 98 || c == 53 || c == 54 || c == 79;
       list.push_back(odd ? withEntrance(shaped(t, "edge", 8, 6), AllTilesMask & ~topLeft, 0, 5) : t);
     }},
    {"towns, mines and resources without an entrance ",
     [&](TObjectTypeList& list, const TObjectType& t) {
       const int c = t.GetObjectClass();
       list.push_back(c == 98 || c == 53 || c == 79 ? withEntrance(shaped(t, "shut", 2, 2), AllTilesMask, -1, 0) : t);
     }},
  };
  for (const TVariant& v : variants) {
    tables.types.clear();
    for (const TObjectType& t : world)
      v.change(tables.types, t);
    for (const TSweepCase& c : {TSweepCase{36, 2, 1, 1, 2, 0, 0}, TSweepCase{72, 1, 4, 4, 0, 0, 1}}) {
      Sweep(c, 500u, 13u, v.what, false);
      if (HasFailure())
        return;
    }
  }
}


// Catalogues without whole classes (obstacles, with or without their table rows, towns,
// mines, monsters, treasure, anything at all, or key tents), or obstacle rows naming a class
// or terrain past the tables: each map is made, keeps its rules and holds nothing of the
// missing classes.
TEST_F(RandomMapTest, CataloguesWithoutWholeClassesStillGiveMapsThatKeepTheirRules) {
  set_generator_clock(SweepClock);
  tables.templates = EightPlayerTemplate();
  const std::set<int> treasure = {6, 12, 65, 66, 67, 68, 69, 79, 101};
  struct TVariant {
    const char* what;
    std::set<int> missing;  // classes; empty with `nothing`
    bool nothing = false, noObstacleRows = false, rowsPastTables = false;
  } variants[] = {
      {"no obstacles ", {114}},
      {"no obstacles and no obstacle rows ", {114}, false, true},
      {"no towns ", {98}},
      {"no mines ", {53}},
      {"no monsters ", {54}},
      {"no treasure ", treasure},
      {"nothing at all ", {}, true},
      {"no key tents ", {10}},
      {"obstacle rows past the tables ", {}, false, false, true},
  };
  const TSweepCase settings[] = {{36, 2, 2, 2, 1, 1, 2}, {72, 1, 1, 3, 2, 0, 0}};
  int k = 0;
  for (const TVariant& v : variants) {
    tables.types.clear();
    for (const TObjectType& t : WorldTypes())
      if (!v.nothing && !v.missing.count(t.GetObjectClass())) tables.types.push_back(t);
    tables.obstacles = ObstacleRows();
    if (v.noObstacleRows) tables.obstacles.resize(3);
    if (v.rowsPastTables) {
      tables.obstacles[3][3] = "999";
      tables.obstacles[4][3] = "-1";
      tables.obstacles[5][6] = "10";
      tables.obstacles[6][6] = "-1";
    }
    Sweep(settings[k++ % 2], 900u, 31u, v.what, false, [&](type_random_map_generator& gen) {
      if (v.nothing) {
        EXPECT_TRUE(gen.objects().empty());
      }
      for (const auto& o : gen.objects()) EXPECT_FALSE(v.missing.count(o->object_class())) << o->object_class();
      TMemoryFile file;
      EXPECT_TRUE(gen.write_map(file));
    });
    if (HasFailure()) return;
  }
}

// No object of a generated map stands on another's visiting tile: a gate whose way already
// holds a guard (one that an earlier gate's seal left on a path) gets no second guard,
// border guard or key tent, and a subterranean gate's key tent never takes the place of
// the gate on the other level; key colours go in order. Every connection border-guarded,
// and as the table gives them.
TEST_F(RandomMapTest, GuardsStandOnlyOnFreeTiles) {
  set_generator_clock(SweepClock);
  struct TCase {
    bool allBorderGuards;
    TSweepCase setting;
    std::uint32_t seed;
  } cases[] = {
      {false, {72, 1, 2, 4, 0, 1, 2}, 3042}, {true, {72, 1, 2, 4, 0, 1, 2}, 4000},
      {true, {72, 1, 2, 4, 0, 1, 2}, 4007},  {true, {72, 2, 3, 3, 0, 0, 2}, 4014},
      {true, {108, 2, 4, 4, 1, 1, 1}, 4035}, {true, {108, 2, 4, 4, 1, 1, 1}, 4042},
      {true, {108, 2, 4, 4, 1, 1, 1}, 4007},
  };
  for (const TCase& t : cases) {
    const TSweepCase& c = t.setting;
    SCOPED_TRACE(testing::Message() << c.size << "x" << c.levels << " seed " << t.seed
                                    << (t.allBorderGuards ? " every connection border-guarded" : ""));
    TTableRows rows = EightPlayerTemplate();
    if (t.allBorderGuards)
      for (std::size_t r = 3; r < rows.size(); ++r) rows[r][80] = "x";
    tables.templates = rows;
    sweepSeed = t.seed;
    type_random_map_generator gen(c.size, c.size, c.levels, c.humans, 2, c.computers, 8, c.water, c.monsters + 3,
                                  nullptr, c.format);
    ASSERT_TRUE(gen.generate());
    EXPECT_EQ(ObjectsOnOneAnother(gen), std::vector<std::string>{});
    int borderGuards = 0;
    for (const auto& o : gen.objects()) borderGuards += o->object_class() == 9;
    EXPECT_GT(borderGuards, 0);
    // Key colours are taken in order: the colours of the map's border guards and tents
    // are the lowest ones.
    std::set<int> colours;
    for (const auto& o : gen.objects())
      if (o->object_class() == 9 || o->object_class() == 10) colours.insert(o->get_template().subclass());
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(*colours.rbegin() + 1, static_cast<int>(colours.size()));
  }
}

// Obstacles whose only blocked tile is their visiting tile: a tile that seals a gate stays
// obstacle area, and such an obstacle leaves it open, so the fill must not take them for
// it. The fill ends, as with any catalogue, after a bounded number of steps.
TEST_F(RandomMapTest, ObstaclesBlockingOnlyTheirVisitingTileStillLetTheFillEnd) {
  struct TRunaway {};
  class TBoundedBar : public type_progress_bar {
  public:
    TBoundedBar() : type_progress_bar(1) {}
    void advance(int steps) override {
      move_position(steps);
      if (++calls > 5000) throw TRunaway{};
    }
    long long calls = 0;
  };
  set_generator_clock(SweepClock);
  tables.templates = EightPlayerTemplate();
  tables.types.clear();
  for (TObjectType t : WorldTypes()) {
    if (is_obstacle_class(t.GetObjectClass())) {
      const TTileMask anchor = TTileMask(1) << TObjectType::BitNumber(0, 0);
      t.SetPassability(AllTilesMask & ~anchor);
      t.SetTriggerMask(anchor);
    }
    tables.types.push_back(t);
  }
  for (std::uint32_t seed : {5003u, 5004u, 5005u}) {
    SCOPED_TRACE(seed);
    sweepSeed = seed;
    TBoundedBar bar;
    type_random_map_generator gen(36, 36, 2, 2, 2, 2, 8, 1, 3, &bar, static_cast<int>(seed % 3));
    bool generated = false;
    EXPECT_NO_THROW(generated = gen.generate()) << "the fill did not end";
    EXPECT_TRUE(generated);
    for (const auto& o : gen.objects())
      if (is_obstacle_class(o->object_class())) {
        ADD_FAILURE() << "an obstacle that closes no tile at " << o->x << "," << o->y << "," << o->level;
        break;
      }
  }
}

// Obstacle weights at the ends of the int range, for every terrain, neighbour and
// overlap: the fill adds them up without overflowing and still ends with a map.
TEST_F(RandomMapTest, ObstacleWeightsAtTheIntEndsStillGiveAMap) {
  set_generator_clock(SweepClock);
  tables.templates = EightPlayerTemplate();
  for (const char* weight : {"2147483647", "-2147483648"}) {
    SCOPED_TRACE(weight);
    tables.obstacles = ObstacleRows();
    for (std::size_t r = 3; r < tables.obstacles.size(); ++r)
      for (std::size_t c = 7; c < tables.obstacles[r].size(); ++c) tables.obstacles[r][c] = weight;
    sweepSeed = 5101;
    type_random_map_generator gen(36, 36, 2, 2, 2, 2, 8, 1, 3, nullptr, 2);
    ASSERT_TRUE(gen.generate());
    TMemoryFile file;
    EXPECT_TRUE(gen.write_map(file));
    const bool placed = std::any_of(gen.objects().begin(), gen.objects().end(),
                                    [](const auto& o) { return is_obstacle_class(o->object_class()); });
    EXPECT_EQ(placed, weight[0] != '-') << "obstacles placed";
  }
}

// Monoliths without a visiting tile on maps whose connections are all border-guarded:
// the guard's seal around a monolith's entrance, which may lie off the map, reads no
// tile outside it.
TEST_F(RandomMapTest, MonolithsWithoutAVisitingTileAreSealedWithinTheMap) {
  set_generator_clock(SweepClock);
  TTableRows rows = EightPlayerTemplate();
  for (std::size_t r = 3; r < rows.size(); ++r) rows[r][80] = "x";
  tables.templates = rows;
  tables.types.clear();
  for (TObjectType t : WorldTypes()) {
    if (t.GetObjectClass() == 45) t.SetTriggerMask(0);
    tables.types.push_back(t);
  }
  const struct {
    TSweepCase setting;
    std::uint32_t seed;
  } cases[] = {{{72, 1, 2, 4, 2, 0, 2}, 6014}, {{72, 1, 2, 4, 2, 0, 2}, 6002}};
  int monoliths = 0;
  for (const auto& [c, seed] : cases) {
    SCOPED_TRACE(seed);
    sweepSeed = seed;
    type_random_map_generator gen(c.size, c.size, c.levels, c.humans, 2, c.computers, 8, c.water, c.monsters + 3,
                                  nullptr, c.format);
    ASSERT_TRUE(gen.generate());
    for (const auto& o : gen.objects()) monoliths += o->object_class() == 45;
  }
  EXPECT_GT(monoliths, 0);
}

// A seer's hut or a border guard goes to another zone than the one it is placed for, never
// to a junction or a sea, and to the zones next to that one only when no farther zone
// takes it, the nearer of those first: a chain of start, treasure and start zones with a
// junction beside the first.
TEST_F(RandomMapTest, DependentGroupsGoToFartherZonesBeforeNeighbours) {
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  auto first = ZoneRow(1, 0, 10, 0, 0, 2);
  StartTemplate(first, "Chain");
  rows.push_back(first);
  auto middle = ZoneRow(2, 2, 10, -1, 0, 2);
  AddConnection(middle, 1, 2, 0);
  rows.push_back(middle);
  auto far = ZoneRow(3, 0, 10, 1, 0, 2);
  AddConnection(far, 2, 3, 0);
  rows.push_back(far);
  auto junction = ZoneRow(4, 3, 10, -1, -1, 2);
  AddConnection(junction, 1, 4, 0);
  rows.push_back(junction);
  tables.templates = rows;
  set_generator_clock(SweepClock);
  type_object_template* chest = nullptr;
  for (std::uint32_t seed : {61u, 62u}) {
    SCOPED_TRACE(seed);
    sweepSeed = seed;
    type_random_map_generator gen(72, 72, 1, 2, 2, 0, 0, 0, 3, nullptr, 2);
    ASSERT_TRUE(gen.generate());
    ASSERT_EQ(gen.zones.size(), 4u);
    for (auto& t : gen.templates(6)) chest = t.get();
    ASSERT_NE(chest, nullptr);
    // From the first zone the third is two links away, the second and the junction one;
    // from the junction the second is two away and goes before the third, three away.
    for (const auto& [from, to] : {std::pair{0, 2}, std::pair{3, 1}}) {
      type_object_group group;
      auto* object = new type_object(chest);
      group.add(object, (type_object_group::kSize + chest->width()) / 2,
                (type_object_group::kSize + chest->height()) / 2);
      group.compute_bounds();
      group.trace_ring();
      group.reserve_ring();
      ASSERT_TRUE(gen.place_group_in_other_zone(group, *gen.zones[static_cast<std::size_t>(from)])) << from;
      group.give_up_objects();
      EXPECT_EQ(gen.zone_at(object->entrance_x(), object->entrance_y(), object->level), to) << from;
    }
    // From the middle zone every other is one link away: a start zone, never the junction.
    type_object_group group;
    auto* object = new type_object(chest);
    group.add(object, (type_object_group::kSize + chest->width()) / 2, (type_object_group::kSize + chest->height()) / 2);
    group.compute_bounds();
    group.trace_ring();
    group.reserve_ring();
    ASSERT_TRUE(gen.place_group_in_other_zone(group, *gen.zones[1]));
    group.give_up_objects();
    const int zone = gen.zone_at(object->entrance_x(), object->entrance_y(), object->level);
    EXPECT_TRUE(zone == 0 || zone == 2) << zone;
  }
}

// A quest artifact whose seer's hut has no other zone to go to, and for whose value no
// other treasure fits in its place, leaves nothing of its pile on the map: the pile does
// not count as placed, so the zone moves on instead of placing such piles without end.
TEST_F(RandomMapTest, APileOfWhichNothingStaysDoesNotCountAsPlaced) {
  set_generator_clock(SweepClock);
  sweepSeed = 7141;
  tables.templates.pop_back();  // one zone: a hut can go nowhere else
  type_random_map_generator gen(36, 36, 1, 1, 1, 0, 1, 0, 3, nullptr, 2);
  ASSERT_FALSE(gen.templates_list.empty());
  gen.chosen_template = gen.templates_list.front().get();
  gen.choose_start_positions(*gen.chosen_template);
  gen.create_zones(*gen.chosen_template);
  gen.lay_out_level(*gen.chosen_template, 0);
  gen.paint_zone_terrain();
  for (auto& z : gen.zones) gen.place_main_town(*z);
  gen.mark_zone_borders();
  gen.count_towns_by_type();
  gen.link_zone_tiles();
  ASSERT_EQ(gen.zones.size(), 1u);
  type_zone& zone = *gen.zones.front();
  // The quest's definition alone, kept out of the catalogue: no treasure can take its place.
  std::vector<std::unique_ptr<type_treasure_def>> catalogue = std::move(gen.treasure_defs);
  gen.treasure_defs.clear();
  const type_treasure_def* quest = nullptr;
  for (const auto& d : catalogue)
    if (d->object_class == 83 && d->value(zone, gen) > 0) quest = d.get();
  ASSERT_NE(quest, nullptr);
  type_object_template* hut = gen.choose_template(83, quest->subclass, zone.terrain);
  ASSERT_NE(hut, nullptr);
  type_object* artifact = quest->create_object(hut, gen, zone);
  ASSERT_NE(dynamic_cast<t_quest_artifact*>(artifact), nullptr);
  type_object_group group;
  group.add(artifact, (type_object_group::kSize + artifact->get_template().width()) / 2,
            (type_object_group::kSize + artifact->get_template().height()) / 2);
  group.compute_bounds();
  group.trace_ring();
  group.reserve_ring();
  const std::size_t before = gen.objects().size();
  ASSERT_FALSE(gen.place_pile(group, zone, 0));
  EXPECT_EQ(gen.objects().size(), before);
  EXPECT_EQ(gen.objects_per_class[65], 0);
  group.discard();
  // The zone's treasure is such quests alone, unguarded: its placement gives up on them
  // and ends.
  const int value = quest->value(zone, gen);
  for (type_treasure_class& t : zone.definition->treasure) t = {value, value, 10};
  zone.definition->monster_strength = 0;
  for (auto& d : catalogue)
    if (d.get() == quest) gen.treasure_defs.push_back(std::move(d));
  gen.place_zone_objects(zone);
  EXPECT_EQ(gen.objects().size(), before);
  EXPECT_EQ(gen.objects_per_class[65], 0);
}

}  // namespace

// Every generated tile shows the terrain frame, and the river and road pieces, that
// its neighbours ask for.
TEST_F(RandomMapTest, GeneratedTilesShowThePiecesTheirNeighboursAskFor) {
  tables.types.push_back(MakeType({.def = "wheel.def", .objectClass = 109}));  // asks for rivers
  tables.templates = EightPlayerTemplate();
  set_generator_clock(SweepClock);
  const TSweepCase settings[] = {{36, 2, 2, 2, 0, 0, 2}, {72, 1, 2, 2, 1, 0, 1}, {72, 2, 4, 4, 2, 1, 0}};
  int rivers = 0, roads = 0;
  for (const TSweepCase& c : settings) {
    Sweep(c, 17u, 104729u, {}, false, [&](type_random_map_generator& gen) {
      type_random_map& grid = gen.grid();
      const int w = grid.get_width(), h = grid.get_height();
      for (int level = 0; level < grid.get_levels(); ++level) {
        auto tile = [&](int x, int y) -> const type_tile& { return grid.get_tile(x, y, level); };
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const type_tile& t = tile(x, y);
            const TFlipPair flips{std::uint8_t(t.has(tile_flag::terrain_flip_h)),
                                  std::uint8_t(t.has(tile_flag::terrain_flip_v))};
            ASSERT_TRUE(ShowsTerrainPicture([&](int tx, int ty) { return tile(tx, ty).terrain(); }, w, h, x, y,
                                            t.terrain_picture(), flips))
                << "level " << level;
            if (t.river_type() != 0) {
              ++rivers;
              ASSERT_TRUE(ShowsLinePiece([&](int tx, int ty) { return tile(tx, ty).river_type(); }, w, h, x, y,
                                         TLineFrameClasses::River(), t.river_type(), t.river_picture(),
                                         t.has(tile_flag::river_flip_h), t.has(tile_flag::river_flip_v)))
                  << "level " << level;
            }
            if (t.road_type() != 0) {
              ++roads;
              ASSERT_TRUE(ShowsLinePiece([&](int tx, int ty) { return tile(tx, ty).road_type(); }, w, h, x, y,
                                         TLineFrameClasses::Road(), t.road_type(), t.road_picture(),
                                         t.has(tile_flag::road_flip_h), t.has(tile_flag::road_flip_v)))
                  << "level " << level;
            }
          }
      }
    });
    if (HasFailure()) return;
  }
  EXPECT_GT(rivers, 0);
  EXPECT_GT(roads, 0);
}


// Start zones the template joins across the levels get a pair of subterranean gates, one
// above the other, each opening into its zone, or monoliths in both zones when the
// catalogue has no gate; the link's guard, or its border guards when the link asks for
// them, stand before them: with every tile a monster stands on or watches shut (or every
// border guard's), the second town is out of the first one's reach.
TEST_F(RandomMapTest, ZonesJoinedAcrossTheLevelsMeetAtGuardedGatesOrMonoliths) {
  set_generator_clock(SweepClock);
  for (const bool gates : {true, false}) {
    tables.types.clear();
    for (const TObjectType& t : WorldTypes())
      if (gates || t.GetObjectClass() != 103) tables.types.push_back(t);
    for (const bool borderGuard : {false, true}) {
      TTableRows rows(3, std::vector<std::string>{"heading", ""});
      auto first = ZoneRow(1, 0, 10, 0, 3, 2);
      StartTemplate(first, "Across");
      rows.push_back(first);
      auto second = ZoneRow(2, 0, 10, 1, 4, 0);
      AddConnection(second, 1, 2, 20000);
      if (borderGuard) second[80] = "x";
      rows.push_back(second);
      tables.templates = rows;
      int across = 0;
      const TSweepCase settings[] = {{36, 2, 2, 0, 0, 1, 2}, {72, 2, 2, 0, 0, 0, 1}, {72, 2, 1, 1, 0, -1, 2}};
      for (const TSweepCase& c : settings) {
        const std::string what = std::string(gates ? "gates, " : "monoliths, ") + (borderGuard ? "border-guarded: " : "guarded: ");
        Sweep(c, 800u, 7919u, what, true, [&](type_random_map_generator& gen) {
          ASSERT_GE(gen.zones.size(), 2u);
          const type_zone& a = *gen.zones[0];
          const type_zone& b = *gen.zones[1];
          if (a.level == b.level) return;
          ++across;
          std::vector<const type_object*> links;
          std::set<int> zonesLinked;
          for (const auto& o : gen.objects()) {
            const int k = o->object_class();
            if (gates ? k == 103 : k == 43 || k == 44 || k == 45) links.push_back(o.get());
            if (k == 103 || k == 43 || k == 44 || k == 45)
              zonesLinked.insert(gen.zone_at(o->entrance_x(), o->entrance_y() + 1, o->level));
          }
          EXPECT_EQ(zonesLinked, (std::set<int>{a.id(), b.id()}));
          if (gates) {
            ASSERT_EQ(links.size(), 2u) << "subterranean gates";
            EXPECT_EQ(links[0]->x, links[1]->x);
            EXPECT_EQ(links[0]->y, links[1]->y);
            EXPECT_NE(links[0]->level, links[1]->level);
          } else {
            EXPECT_GE(links.size(), 2u) << "monoliths";
          }
          type_random_map& grid = gen.grid();
          const int w = grid.get_width(), h = grid.get_height();
          auto index = [&](int x, int y, int level) { return static_cast<std::size_t>(x + w * (y + h * level)); };
          std::vector<bool> shut(static_cast<std::size_t>(w) * h * grid.get_levels(), false);
          for (const auto& o : gen.objects()) {
            if (o->object_class() != (borderGuard ? 9 : 54)) continue;
            shut[index(o->entrance_x(), o->entrance_y(), o->level)] = true;
            for (const t_direction& d : kDirections)
              if (grid.inside(o->entrance_x() + d.dx, o->entrance_y() + d.dy))
                shut[index(o->entrance_x() + d.dx, o->entrance_y() + d.dy, o->level)] = true;
          }
          ASSERT_TRUE(a.has_main_town && b.has_main_town);
          const std::vector<bool> reached =
              ReachableTiles(gen, {a.main_town.x, a.main_town.y + 1, a.level}, true, &shut);
          EXPECT_FALSE(reached[index(b.main_town.x, b.main_town.y, b.level)])
              << "the second town is reached without passing a guard";
        });
        if (HasFailure()) return;
      }
      EXPECT_GT(across, 2) << "maps with the zones on two levels";
    }
  }
}

// A zone whose template names no town type gets towns of random types, only of the
// eight the oldest format knows when the map is made in that format.
TEST_F(RandomMapTest, TownsOfAZoneWithoutTownTypesKeepToTheMapsFormat) {
  set_generator_clock(SweepClock);
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  auto first = ZoneRow(1, 0, 10, 0, 0, 2);
  StartTemplate(first, "Untyped");
  rows.push_back(first);
  auto second = ZoneRow(2, 2, 20, -1, -1, 0);
  second[14] = "";
  second[19] = "4";
  AddConnection(second, 1, 2, 0);
  rows.push_back(second);
  tables.templates = rows;
  for (int format : {0, 2}) {
    std::set<int> types;
    for (std::uint32_t seed = 300; seed < 308; ++seed) {
      SCOPED_TRACE(testing::Message() << "format " << format << " seed " << seed);
      sweepSeed = seed;
      type_random_map_generator gen(72, 72, 1, 1, 2, 0, 8, 0, 3, nullptr, format);
      ASSERT_TRUE(gen.generate());
      const type_zone& untyped = *gen.zones[1];
      for (const auto& o : gen.objects())
        if (o->object_class() == 98 && gen.zone_at(o->entrance_x(), o->entrance_y() + 1, o->level) == untyped.id())
          types.insert(o->get_template().subclass());
    }
    ASSERT_FALSE(types.empty()) << "format " << format;
    EXPECT_LT(*types.rbegin(), format == 0 ? 8 : 9) << "format " << format;
    if (format == 2) {
      EXPECT_EQ(types.count(8), 1u) << "the ninth type is drawn in the newer formats";
    }
  }
}

// A mine the catalogue offers only for other terrains is still placed in a zone that asks
// for it, rather than none.
TEST_F(RandomMapTest, AMineOfferedOnlyForOtherTerrainsIsStillPlaced) {
  set_generator_clock(SweepClock);
  tables.types.clear();
  for (const TObjectType& t : WorldTypes())
    if (t.GetObjectClass() != 53) tables.types.push_back(t);
  tables.types.push_back(MakeType({.def = "mine0.def", .objectClass = 53, .objectSubclass = 0, .width = 2,
                                   .terrains = 1u << 5}));
  Sweep({36, 1, 2, 0, 0, 1, 2}, 500u, 7919u, "mines elsewhere: ", true, [&](type_random_map_generator& gen) {
    std::set<int> zonesWithMines;
    for (const auto& o : gen.objects())
      if (o->object_class() == 53 && o->get_template().subclass() == 0)
        zonesWithMines.insert(gen.zone_at(o->entrance_x(), o->entrance_y() + 1, o->level));
    EXPECT_EQ(zonesWithMines, (std::set<int>{gen.zones[0]->id(), gen.zones[1]->id()}));
  });
}

// Zones whose monsters match their town take every guard from that town's creatures.
TEST_F(RandomMapTest, GuardsOfZonesMatchingTheirTownAreTheTownsCreatures) {
  set_generator_clock(SweepClock);
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  auto first = ZoneRow(1, 0, 10, 0, 2, 2);
  StartTemplate(first, "Matching");
  first[56] = "x";
  rows.push_back(first);
  auto second = ZoneRow(2, 0, 10, 1, 2, 0);
  second[56] = "x";
  AddConnection(second, 1, 2, 20000);
  rows.push_back(second);
  tables.templates = rows;
  int guards = 0;
  for (const TSweepCase& c : {TSweepCase{36, 1, 2, 0, 0, 2, 2}, TSweepCase{72, 1, 2, 0, 0, 2, 2}})
    Sweep(c, 600u, 7919u, "matching: ", true, [&](type_random_map_generator& gen) {
      for (const auto& o : gen.objects())
        if (o->object_class() == 54) {
          ++guards;
          EXPECT_EQ(CreatureTraits[o->get_template().subclass()].townType, 2) << "creature " << o->get_template().subclass();
        }
    });
  EXPECT_GT(guards, 0);
}

// With only one-way monoliths in the catalogue (no gate, no two-way monolith), zones
// joined across the levels each get an entrance and an exit of one kind, so a hero can
// go both ways.
TEST_F(RandomMapTest, ZonesJoinedByOneWayMonolithsGetAnEntranceAndAnExitEach) {
  set_generator_clock(SweepClock);
  tables.types.clear();
  for (const TObjectType& t : WorldTypes())
    if (t.GetObjectClass() != 103 && t.GetObjectClass() != 45) tables.types.push_back(t);
  tables.types.push_back(MakeType({.def = "monoin.def", .objectClass = 43}));
  tables.types.push_back(MakeType({.def = "monoout.def", .objectClass = 44}));
  TTableRows rows(3, std::vector<std::string>{"heading", ""});
  auto first = ZoneRow(1, 0, 10, 0, 3, 2);
  StartTemplate(first, "Across");
  rows.push_back(first);
  auto second = ZoneRow(2, 0, 10, 1, 4, 0);
  AddConnection(second, 1, 2, 20000);
  rows.push_back(second);
  tables.templates = rows;
  int across = 0;
  for (const TSweepCase& c : {TSweepCase{36, 2, 2, 0, 0, 1, 2}, TSweepCase{72, 2, 2, 0, 0, 0, 1}})
    Sweep(c, 800u, 7919u, "one-way: ", true, [&](type_random_map_generator& gen) {
      ASSERT_GE(gen.zones.size(), 2u);
      const type_zone& a = *gen.zones[0];
      const type_zone& b = *gen.zones[1];
      if (a.level == b.level) return;
      ++across;
      std::map<int, std::multiset<int>> classesByZone;
      for (const auto& o : gen.objects()) {
        const int k = o->object_class();
        if (k == 43 || k == 44)
          classesByZone[gen.zone_at(o->entrance_x(), o->entrance_y() + 1, o->level)].insert(k);
      }
      const std::multiset<int> pair{43, 44};
      EXPECT_EQ(classesByZone, (std::map<int, std::multiset<int>>{{a.id(), pair}, {b.id(), pair}}));
    });
  EXPECT_GT(across, 0) << "maps with the zones on two levels";
}

// A land zone that the layout links to a sea, and whose walkable shore touches it, can put
// to sea: a shipyard's sea (the water joined to the water beside the shipyard) reaches its
// shore, the zone's own shipyard or one a zone on the same sea already had.
TEST_F(RandomMapTest, CoastalZonesLinkedToASeaCanPutToSea) {
  tables.templates = EightPlayerTemplate();
  set_generator_clock(SweepClock);
  int links = 0;
  const TSweepCase settings[] = {
      {72, 1, 2, 2, 1, 0, 2}, {72, 2, 3, 3, 1, 1, 2}, {108, 1, 4, 4, 2, 0, 1}, {36, 2, 2, 2, 2, 0, 2}};
  for (const TSweepCase& c : settings) {
    Sweep(c, 77u, 104729u, {}, true, [&](type_random_map_generator& gen) {
      type_random_map& grid = gen.grid();
      const int w = grid.get_width(), h = grid.get_height();
      auto index = [&](int x, int y, int level) { return static_cast<std::size_t>(x + w * (y + h * level)); };
      std::set<int> served;  // zones with a shore on a shipyard's sea
      for (const auto& o : gen.objects()) {
        if (o->object_class() != 87) continue;
        std::vector<bool> sea(static_cast<std::size_t>(w) * h * grid.get_levels(), false);
        std::vector<std::pair<int, int>> water;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -4; dx <= 2; ++dx)
            if (grid.inside(o->x + dx, o->y + dy) && grid.get_tile(o->x + dx, o->y + dy, o->level).is_water())
              water.push_back({o->x + dx, o->y + dy});
        for (std::size_t q = 0; q < water.size(); ++q) {
          const auto [px, py] = water[q];
          if (sea[index(px, py, o->level)]) continue;
          sea[index(px, py, o->level)] = true;
          for (const t_direction& d : kDirections) {
            if (!grid.inside(px + d.dx, py + d.dy)) continue;
            const type_tile& t = grid.get_tile(px + d.dx, py + d.dy, o->level);
            if (t.is_water())
              water.push_back({px + d.dx, py + d.dy});
            else if (t.zone >= 0)
              served.insert(t.zone);
          }
        }
      }
      for (const auto& z : gen.zones) {
        if (z->is_water()) continue;
        for (const type_zone_connection& link : z->definition->connections) {
          const int sea = link.other->id;
          if (sea < 0 || sea >= static_cast<int>(gen.zones.size()) || !gen.zones[sea]->is_water()) continue;
          bool shore = false;
          for (int y = 0; y < h && !shore; ++y)
            for (int x = 0; x < w && !shore; ++x) {
              const type_tile& t = grid.get_tile(x, y, z->level);
              if (t.zone != z->id() || t.is_water() || !t.is_walkable()) continue;
              for (const t_direction& d : kDirections)
                shore |= grid.inside(x + d.dx, y + d.dy) && grid.get_tile(x + d.dx, y + d.dy, z->level).zone == sea &&
                         grid.get_tile(x + d.dx, y + d.dy, z->level).is_water();
            }
          if (!shore) continue;
          ++links;
          EXPECT_TRUE(served.count(z->id())) << "zone " << z->id() << " on sea " << sea << " has no ship";
        }
      }
    });
    if (HasFailure()) return;
  }
  EXPECT_GT(links, 10);
}
