/*
 * Sets up and runs the generation of one random map. A parameter block builds the generator, hands
 * over the player choices and turns the outcome of generating and writing into a result code. The
 * constructor settles the water setting, loads the templates that fit the request and fills the
 * hero, limit and treasure tables. After that, generate picks a template and runs the phases in a
 * fixed order over the shared grid and zones. Placing an object also updates class counts and
 * clearances, and guards are sized from a value, the zone and the map's monster strength.
 */
#include "Editor/rmg/RandomMapGenerator.h"

#include <algorithm>
#include <queue>

#include "foundation/Random.h"
#include "model/HeroTables.h"

// Parameters and driver ---------------------------------------------------------------------

type_random_map_parameters::type_random_map_parameters(int width, int height, int levels)
    : width(width), height(height), levels(levels) {}

unsigned char type_random_map_parameters::run_random_map_generator(
    ResourceManager::TAbstractFile& file, type_progress_bar* progress) {
  // The -1 to 1 setting becomes 2 to 4, so normal is 3. zone_guard_value subtracts that 3 again,
  // which leaves a zone's own strength unchanged at the normal setting.
  const int strength = std::clamp(monster_strength + 3, 1, 5);
  // Fewer than two players becomes one human and one computer, stored in the members so the caller
  // can see what was used.
  if (humans + computers < 2) {
    humans = 1;
    computers = 1;
  }
  type_random_map_generator generator(width, height, levels, humans, human_teams, computers,
                                      computer_teams, water, strength, progress, map_format);
  // These must be copied after construction, because the constructor resets both arrays. generate
  // reads human_flags when it hands out the start positions.
  for (int p = 0; p < 8; ++p) {
    if (human_flags[p]) generator.human_flags[p] = 1;
    generator.town_choices[p] = town_choices[p];
  }
  if (!generator.generate()) return kRandomMapNoTemplate;
  if (!generator.write_map(file)) return kRandomMapWriteFailed;
  return kRandomMapWritten;
}

// Zones -------------------------------------------------------------------------------------

type_zone::type_zone(type_zone_definition* definition)
    : definition(definition), town_type(definition->pick_town_type()),
      scaled_size(definition->size) {}

// Bounds are half-open: the maximum lies one past the last tile. The initial 32000 and -32000 make
// the first point set both ends, so (5, 7) alone gives x 5 to 6 and y 7 to 8.
void type_zone::extend_bounds(int px, int py) {
  min_x = std::min(min_x, px);
  min_y = std::min(min_y, py);
  max_x = std::max(max_x, px + 1);
  max_y = std::max(max_y, py + 1);
}

// 32000 marks a zone with no known distance, and the zone itself is at 0. Entries are indexed by
// zone id.
void type_zone::init_zone_distances(int count) {
  connection_distance.assign(count, 32000);
  if (id() >= 0 && id() < count) connection_distance[id()] = 0;
}

// Sizes act as radii. On one level a gap of up to a tenth of their sum still counts as touching:
// sizes 10 and 10 touch at distance 22 but not at 23. The factors 11 and 10 keep the test in whole
// numbers.
bool zones_overlap(const type_zone& a, const type_zone& b) {
  const int d = point_length(a.x - b.x, a.y - b.y);
  const int ra = a.definition->size, rb = b.definition->size;
  if (a.level == b.level) return 11 * (ra + rb) >= 10 * d;
  if (ra + rb < d) return false;
  // Across levels the overlap must be deeper than half the smaller size. Sizes 10 and 20 at
  // distance 24 overlap by 6, more than 5, and pass; at distance 25 the depth is 5 and they do
  // not.
  return std::min(ra, rb) / 2 < ra + rb - d;
}

// Construction --------------------------------------------------------------------------------

type_random_map_generator::type_random_map_generator(int width, int height, int levels, int humans,
                                                     int human_teams, int computers,
                                                     int computer_teams, int water,
                                                     int monster_strength,
                                                     type_progress_bar* progress, int map_format)
    : t_abstract_random_generator(width, height, levels, progress, width * height + 326900,
                                  map_format),
      humans(humans), human_teams(human_teams), computers(computers),
      computer_teams(computer_teams), water(water), monster_strength(monster_strength) {
  std::fill(std::begin(start_owners), std::end(start_owners), -1);
  std::fill(std::begin(town_choices), std::end(town_choices), -1);
  // Resolved before the templates are read: islands change the size measure.
  if (this->water == 3) this->water = Rand() % 3;
  // Needs the water setting, player counts and map format in place, since the template request
  // copies them.
  load_templates();
  // With no template the tables below stay unbuilt, and generate returns false before it would
  // need them.
  if (templates_list.empty()) return;
  artifact_used.fill(0);
  hero_unavailable.fill(0);
  objects_per_class.fill(0);
  build_treasure_definitions();
  // A hero starts out unavailable when it is withheld by default or missing from the chosen map
  // format. pick_free_hero draws from the rest.
  for (int h = 0; h < HeroCount; ++h) {
    const THeroTraits& t = HeroTraits[h];
    const bool exists = map_format == 0 ? t.existsInFormat0 != 0 : t.existsInFormat1 != 0;
    hero_unavailable[h] = t.withheldByDefault != 0 || !exists;
  }
  build_limits();
  std::fill(std::begin(human_flags), std::end(human_flags), 0);
}

// Members of this class are destroyed before those of its base, so without the explicit clear the
// inherited m_objects would outlive templates_list and treasure_defs.
type_random_map_generator::~type_random_map_generator() {
  // Objects go before the templates and definitions they refer to.
  m_objects.clear();
}

// When the rows cannot be read the list stays empty, the same state as when no template fits, and
// generate returns false for both.
void type_random_map_generator::load_templates() {
  TTableRows rows;
  if (!get_generator_tables().load_template_rows(rows)) return;
  t_template_request request;
  request.width = m_grid.get_width();
  request.height = m_grid.get_height();
  request.levels = m_grid.get_levels();
  request.water = water;
  request.humans = humans;
  request.computers = computers;
  request.map_format = m_map_format;
  templates_list = parse_templates(rows, request);
}

// 32000 serves as no practical limit, and the listed classes are lowered from it. A class can have
// both kinds: 48 has 32 for the map and 1 for a zone, 113 has 32 and 3.
void type_random_map_generator::build_limits() {
  map_limits.fill(32000);
  zone_limits.fill(32000);
  map_limits[6] = map_limits[26] = 200;
  map_limits[8] = 64;
  map_limits[57] = map_limits[83] = 48;
  for (int c : {4, 7, 22, 23, 32, 39, 41, 47, 48, 51, 55, 61, 88, 89, 90, 92, 100, 102, 104, 105,
                107, 108, 109, 112, 113})
    map_limits[c] = 32;
  zone_limits[113] = 3;
  for (int c : {2, 13, 14, 15, 27, 28, 30, 31, 35, 38, 42, 48, 49, 56, 58, 60, 64, 80, 94, 96, 99,
                106, 110})
    zone_limits[c] = 1;
}

// The number of tent and hut definitions follows from the lists in m_templates, so those must be
// filled before this runs.
void type_random_map_generator::build_treasure_definitions() {
  // treasure_defs takes ownership of the raw pointer passed in.
  auto add = [&](type_treasure_def* d) { treasure_defs.emplace_back(d); };
  auto plain = [&](int c, int s, int v, int density) { add(new type_treasure_def(c, s, v, density)); };
  const int last_creature = m_map_format == 0 ? 117 : 144;
  plain(2, 0, 100, 20);
  plain(4, 0, 3000, 50);
  // Creatures with a negative level get no definition, here and in the quest loop further down.
  for (int c = last_creature; c >= 0; --c)
    if (CreatureTraits[c].level >= 0) add(new type_black_box_creature_def(c));
  const int exp_values[4] = {6000, 12000, 18000, 24000};
  // Value and reward rise together, from 6000 for 5000 experience to 24000 for 20000. The gold
  // boxes on the next line are valued at exactly the gold they hold.
  for (int k = 0; k < 4; ++k) add(new type_black_box_experience_def(exp_values[k], 20, 5000 * (k + 1)));
  for (int k = 0; k < 4; ++k) add(new type_black_box_gold_def(5000 * (k + 1), 5, 5000 * (k + 1)));
  const int spell_values[5] = {5000, 7500, 10000, 12500, 15000};
  for (int k = 0; k < 5; ++k) add(new type_black_box_spells_def(spell_values[k], 2, k + 1, k + 1, 15));
  const int school_values[5] = {15000, 15000, 15000, 15000, 30000};
  const int school_masks[5] = {1, 2, 4, 8, 15};
  // These span the range 1 to 5 with a single mask bit, while the five before them cover one step
  // with the full mask 15. The last one here has both the whole range and the full mask, at double
  // value.
  for (int k = 0; k < 5; ++k)
    add(new type_black_box_spells_def(school_values[k], 2, 1, 5, school_masks[k]));
  const int tents = static_cast<int>(m_templates[10].size());
  for (int i = tents - 1; i >= 0; --i) {
    for (int v : {5000, 7500, 10000, 15000, 20000}) add(new type_key_tent_def(10, i, v, 10));
    // The position in the tent list doubles as the key colour. key_colour_used has 16 entries,
    // hence the check.
    if (i < 16) key_colour_used[i] = false;
  }
  plain(7, 0, 8000, 20);
  plain(11, 0, 100, 100);
  plain(12, 0, 2000, 500);
  plain(13, 0, 5000, 20);
  plain(13, 1, 10000, 20);
  plain(13, 2, 7500, 20);
  plain(14, 0, 100, 100);
  const int windmill_values[7] = {3000, 2000, 2000, 5000, 1500, 3000, 9000};
  for (int s = 0; s < 7; ++s) plain(16, s, windmill_values[s], 100);
  // Subclasses run down from 57 in format 0, giving 58 dwellings, and from 79 otherwise, giving
  // 80.
  for (int s = m_map_format == 0 ? 57 : 79; s >= 0; --s) add(new type_map_dwelling_def(s, 40));
  const int c13[4][3] = {{22, 500, 100}, {23, 1500, 100}, {24, 4000, 20}, {25, 10000, 100}};
  for (auto& r : c13) plain(r[0], 0, r[1], r[2]);
  const int c14[5][3] = {{28, 100, 100}, {29, 500, 1000}, {30, 100, 100}, {31, 100, 50}, {32, 1500, 100}};
  for (auto& r : c14) plain(r[0], 0, r[1], r[2]);
  const int c15[4][3] = {{35, 7000, 20}, {38, 100, 100}, {39, 500, 100}, {41, 12000, 20}};
  for (auto& r : c15) plain(r[0], 0, r[1], r[2]);
  const int c16[5][3] = {{47, 1000, 50}, {48, 500, 50}, {49, 250, 100}, {51, 1500, 100}, {52, 100, 100}};
  for (auto& r : c16) plain(r[0], 0, r[1], r[2]);
  const int c17[6][3] = {{55, 500, 50}, {56, 100, 50}, {57, 3500, 200}, {58, 750, 100}, {60, 750, 100}, {61, 1500, 100}};
  for (auto& r : c17) plain(r[0], 0, r[1], r[2]);
  const int prison_values[5] = {2500, 5000, 10000, 20000, 30000};
  const int prison_exp[5] = {0, 5000, 15000, 90000, 500000};
  for (int k = 0; k < 5; ++k) add(new type_prison_def(prison_values[k], 30, prison_exp[k]));
  plain(63, 0, 5000, 20);
  plain(64, 0, 100, 100);
  const int artifact_values[4] = {2000, 5000, 10000, 20000};
  for (int k = 0; k < 4; ++k) add(new type_artifact_def(66 + k, 0, artifact_values[k], 150));
  add(new type_resource_lump_def(76, 0, 1500, 2000));
  plain(78, 0, 5000, 20);
  const int lump_subclasses[7] = {0, 2, 1, 3, 4, 5, 6};
  const int lump_values[7] = {1400, 1400, 2000, 2000, 2000, 2000, 750};
  // The two arrays run in parallel and subclass 2 stands ahead of 1. So 0 and 2 are worth 1400, 1
  // and 3 to 5 are worth 2000, and 6 is worth 750.
  for (int k = 0; k < 7; ++k) add(new type_resource_lump_def(79, lump_subclasses[k], lump_values[k], 300));
  plain(80, 0, 100, 50);
  add(new type_scholar_def(81, 0, 1500, 100));
  plain(82, 0, 1500, 500);
  const int huts = static_cast<int>(m_templates[83].size());
  for (int j = 0; j < huts; ++j) {
    for (int c = last_creature; c >= 0; --c)
      if (CreatureTraits[c].level >= 0) add(new type_quest_creature_def(j, c));
    // Four even steps from 2000 to 12000, cut to whole numbers: a step is 10000 / 3, so the second
    // value is 5333.
    const int quest_values[4] = {2000, 5333, 8666, 12000};
    for (int k = 0; k < 4; ++k) add(new type_quest_experience_def(j, quest_values[k], 5000 * (k + 1)));
    for (int k = 0; k < 4; ++k) add(new type_quest_gold_def(j, quest_values[k], 5000 * (k + 1)));
  }
  const int c28[3][3] = {{84, 1000, 100}, {85, 2000, 100}, {86, 1500, 50}};
  for (auto& r : c28) plain(r[0], 0, r[1], r[2]);
  add(new type_shrine_def(88, 500));
  add(new type_shrine_def(89, 2000));
  add(new type_shrine_def(90, 3000));
  plain(92, 0, 100, 20);
  const int scroll_values[5] = {500, 2000, 3000, 4000, 5000};
  for (int k = 0; k < 5; ++k) add(new type_spell_scroll_def(k + 1, scroll_values[k]));
  const int c32[5][3] = {{94, 200, 40}, {95, 100, 20}, {96, 100, 100}, {97, 100, 100}, {99, 100, 100}};
  for (auto& r : c32) plain(r[0], 0, r[1], r[2]);
  const int c33[11][3] = {{100, 1500, 200}, {101, 1500, 1000}, {102, 2500, 50}, {104, 2500, 20},
                          {105, 500, 50},   {106, 1500, 50},   {107, 1000, 50}, {108, 6000, 20},
                          {109, 750, 50},   {110, 500, 50},    {112, 2500, 150}};
  for (auto& r : c33) plain(r[0], 0, r[1], r[2]);
  add(new type_witch_hut_def());
}

// Heroes and templates -----------------------------------------------------------------------

int type_random_map_generator::pick_free_hero() {
  const int last = m_map_format == 0 ? 127 : 144;
  int count = 0;
  for (int h = 0; h <= last; ++h)
    if (!hero_unavailable[h]) ++count;
  // Besides reporting that no hero is left, this avoids a modulo by zero in the draw.
  if (count == 0) return -1;
  // n counts down at free heroes only, because the && skips n-- for taken ones. With 4, 9 and 20
  // free and n = 1, hero 20 uses up the count and hero 9 is returned.
  int n = Rand() % count;
  for (int h = last; h >= 0; --h)
    if (!hero_unavailable[h] && n-- == 0) {
      hero_unavailable[h] = 1;
      return h;
    }
  return -1;
}

// Numbers outside the table are ignored, so the -1 that pick_free_hero returns for no hero can be
// passed in.
void type_random_map_generator::free_hero(int hero) {
  if (hero >= 0 && hero < HeroCount) hero_unavailable[hero] = 0;
}

type_object_template* type_random_map_generator::choose_template(int object_class, int subclass,
                                                                  int terrain) {
  const int list = list_index_of(object_class);
  if (list < 0) return nullptr;
  std::vector<type_object_template*> fits;
  for (auto& t : m_templates[list])
    if (t->object_class() == object_class && t->subclass() == subclass && t->suits_terrain(terrain))
      fits.push_back(t.get());
  // Returning before the draw avoids a modulo by zero and leaves the random sequence untouched.
  if (fits.empty()) return nullptr;
  return fits[Rand() % fits.size()];
}

// Gives -1 off the map or on a level that does not exist. The result is used as an index into
// zones, so callers must check it first.
int type_random_map_generator::zone_at(int x, int y, int level) const {
  if (!m_grid.inside(x, y) || level < 0 || level >= m_grid.get_levels()) return -1;
  return m_grid.get_tile(x, y, level).zone;
}

void type_random_map_generator::place_object(type_object* object, int x, int y, int level) {
  t_abstract_random_generator::place_object(object, x, y, level);
  const type_object_template& tmpl = object->get_template();
  const int c = tmpl.object_class();
  if (c >= 0 && c < kTemplateListCount) {
    ++objects_per_class[c];
    // The object counts for the zone under its entrance, which can differ from the zone at x and
    // y.
    const int z = zone_at(object->entrance_x(), object->entrance_y(), level);
    if (z >= 0 && z < static_cast<int>(zones.size())) ++zones[z]->objects_per_class[c];
  }
  if (!tmpl.has_entrance()) return;
  const int ex = object->entrance_x(), ey = object->entrance_y();
  if (!m_grid.inside(ex, ey)) return;
  // Spread the distance to the nearest entrance: 2 per straight, 3 per diagonal step.
  using t_item = std::pair<int, int>;  // (clearance, index)
  std::priority_queue<t_item, std::vector<t_item>, std::greater<t_item>> queue;
  const int w = m_grid.get_width();
  // Clearances from earlier entrances are kept, so the wave only lowers tiles and stops where
  // another entrance is at least as near.
  m_grid.get_tile(ex, ey, level).clearance = 0;
  queue.push({0, ex + w * ey});
  while (!queue.empty()) {
    const auto [d, index] = queue.top();
    queue.pop();
    const int px = index % w, py = index / w;
    // A tile lowered again after it was queued leaves an outdated entry behind, which is dropped
    // here.
    if (m_grid.get_tile(px, py, level).clearance != d) continue;
    for (int k = 0; k < 8; ++k) {
      const int nx = px + kDirections[k].dx, ny = py + kDirections[k].dy;
      if (!m_grid.inside(nx, ny)) continue;
      // Odd directions are the diagonals. Two straight steps and one diagonal step give 2 + 2 + 3
      // = 7.
      const int nd = d + (k & 1 ? 3 : 2);
      type_tile& n = m_grid.get_tile(nx, ny, level);
      if (nd < n.clearance) {
        n.clearance = static_cast<std::uint16_t>(nd);
        queue.push({nd, nx + w * ny});
      }
    }
  }
}

// Guards ------------------------------------------------------------------------------------

int type_random_map_generator::guard_value(int value, int strength) const {
  // A row holds two pairs of a threshold and a factor in quarters, and the parts above both
  // thresholds add up. Strength 3 and value 10000 give 9000 * 4 / 4 + 2500 * 4 / 4 = 11500.
  static const int table[6][4] = {{50000, 0, 50000, 0}, {2500, 2, 7500, 2}, {1500, 3, 7500, 3},
                                  {1000, 4, 7500, 4},   {500, 6, 5000, 4},  {0, 6, 5000, 6}};
  const int* t = table[std::clamp(strength, 0, 5)];
  long long g = 0;
  if (value > t[0]) g += static_cast<long long>(value - t[0]) * t[1] / 4;
  if (value > t[2]) g += static_cast<long long>(value - t[2]) * t[3] / 4;
  // Small results mean no guard: strength 1 and value 5000 give 2500 * 2 / 4 = 1250, so 0.
  if (g < 2000) return 0;
  return static_cast<int>(std::min<long long>(g, 1 << 30));
}

int type_random_map_generator::zone_guard_value(const type_zone& zone, int value) const {
  const int s = zone.definition->monster_strength;
  // A zone strength of 0 turns guards off whatever the map setting is. Other strengths are shifted
  // by the setting, so 3 with a map strength of 4 uses row 4.
  if (s == 0) return 0;
  return guard_value(value, std::clamp(s + monster_strength - 3, 0, 5));
}

// Picks an allowed creature whose group can match the value, then sizes the group. The result is a
// new object, or null when no creature fits.
type_object* type_random_map_generator::make_guard(int value, const type_zone& zone) {
  std::array<bool, 10> factions = zone.definition->monster_factions;
  // Index 0 of factions belongs to creatures with townType -1, so town numbers sit one higher.
  // Matching the town replaces the zone's own list with that single faction.
  if (zone.definition->monsters_match_town && zone.town_type != -1) {
    factions.fill(false);
    if (zone.town_type + 1 < 10) factions[zone.town_type + 1] = true;
  }
  const int last = m_map_format == 0 ? 116 : 144;
  // Candidates from the highest creature number down.
  std::vector<std::pair<int, type_object_template*>> candidates;
  for (int c = last; c >= 0; --c) {
    const TCreatureTraits& t = CreatureTraits[c];
    if (t.level < 0) continue;
    const int f = t.townType + 1;
    if (f < 0 || f >= 10 || !factions[f]) continue;
    const long long w = creature_fight_value(c);
    const long long a = creature_average_group(c);
    // A creature without a fight value cannot be counted out of a value.
    if (w <= 0) continue;
    // The value must pay for at least an average group and at most 100 creatures. With a fight
    // value of 100 and an average of 20, values from 2000 to 10000 pass.
    if (value < w * a || w * 100 < value) continue;
    type_object_template* tmpl = nullptr;
    for (auto& m : m_templates[54])
      if (m->object_class() == 54 && m->subclass() == c) {
        tmpl = m.get();
        break;
      }
    if (tmpl) candidates.push_back({c, tmpl});
  }
  if (candidates.empty()) return nullptr;
  const auto& [creature, tmpl] = candidates[Rand() % candidates.size()];
  const int w = creature_fight_value(creature);
  // Adding half the fight value rounds to the nearest count: 2500 at 400 each gives 2700 / 400 =
  // 6.
  int count = (value + w / 2) / w;
  if (count / 4 > 0) {
    // The difference of two equal draws is centred on zero and favours small changes. A count of 6
    // draws 0 or 1 twice and ends at 5 to 7; counts below 4 stay as they are.
    const int r1 = Rand() % (count / 4 + 1);
    const int r2 = Rand() % (count / 4 + 1);
    count += r1 - r2;
  }
  return new type_monster(tmpl, next_object_identifier(), std::min(count, 4000));
}

// Generation ----------------------------------------------------------------------------------

void type_random_map_generator::choose_start_positions(const type_template& chosen) {
  bool by_human[8] = {}, by_computer[8] = {};
  for (const auto& z : chosen.zones) {
    const int p = z->start_position;
    if (p < 0 || p >= 8) continue;
    // A human start zone also accepts a computer player, but a computer start zone takes no human.
    if (z->kind == kZoneHumanStart) by_human[p] = by_computer[p] = true;
    if (z->kind == kZoneComputerStart) by_computer[p] = true;
  }
  std::fill(std::begin(start_owners), std::end(start_owners), -1);
  // Flagged players come first and so get the human positions. If fewer are flagged than humans
  // asks for, unflagged players fill the rest.
  std::vector<int> order;
  for (int p = 0; p < 8; ++p)
    if (human_flags[p]) order.push_back(p);
  for (int p = 0; p < 8; ++p)
    if (!human_flags[p]) order.push_back(p);
  int pos = 0;
  // The limits keep h + c at 8 or less, so order[i] stays within its eight entries.
  const int h = std::clamp(humans, 0, 8), c = std::clamp(computers, 0, 8 - h);
  for (int i = 0; i < h; ++i) {
    while (pos < 8 && !by_human[pos]) ++pos;
    if (pos >= 8) break;
    start_owners[pos] = order[i];
    // Takes the position out of the computer search, which starts again at 0. With players 2 and 5
    // flagged, two humans and human positions 0 and 3, start_owners[0] is 2 and start_owners[3] is
    // 5, and the first computer is player 0.
    by_computer[pos] = false;
    ++pos;
  }
  pos = 0;
  for (int i = h; i < h + c; ++i) {
    while (pos < 8 && !by_computer[pos]) ++pos;
    if (pos >= 8) break;
    start_owners[pos] = order[i];
    ++pos;
  }
}

// The phases work on the same grid and zones, so their order matters. False is returned only
// before a phase has run.
bool type_random_map_generator::generate() {
  if (templates_list.empty()) return false;
  chosen_template = templates_list[Rand() % templates_list.size()].get();
  template_name = chosen_template->name;
  choose_start_positions(*chosen_template);
  create_zones(*chosen_template);
  for (int level = 0; level < m_grid.get_levels(); ++level) lay_out_level(*chosen_template, level);
  paint_zone_terrain();
  for (auto& z : zones) place_main_town(*z);
  for (auto& z : zones) place_extra_towns(*z);
  mark_zone_borders();
  for (auto& z : zones)
    if (z->kind() == kZoneJunction && !z->is_water()) carve_junction_corridors(*z);
  place_mines();
  count_towns_by_type();
  link_zone_tiles();
  for (std::size_t i = 0; i < zones.size(); ++i) {
    place_zone_objects(*zones[i]);
    // The share of 6900 is split in whole numbers, so 7 zones advance by 985 each.
    advance(6900 / static_cast<int>(zones.size()));
  }
  if (m_grid.get_levels() == 2) carve_underground();
  m_grid.find_shores();
  fill_obstacle_areas();
  // Roads come before rivers, because the river search charges extra for tiles that carry a road.
  place_roads();
  place_rivers();
  return true;
}
