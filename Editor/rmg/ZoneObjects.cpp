// Towns, mines, treasure piles and their guards; quests and border guard groups that
// are placed in other zones; removing and replacing a placed object.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "Editor/rmg/ObjectGroup.h"
#include "Editor/rmg/RandomMapGenerator.h"
#include "foundation/Random.h"
#include "foundation/tables/GameTables.h"

namespace {

// Weighted rotation over categories: the smallest key goes next (first on a tie).
struct t_rotation {
  std::vector<int> categories;  // indexes of the taking part categories
  // The three vectors run in parallel. A step is added to a key at each turn, so a category with a
  // small step comes up more often.
  std::vector<long long> steps;
  std::vector<long long> keys;

  // Returns a position in the vectors, not a category number, or -1 when none is left. Callers
  // test for an empty rotation first.
  int next() const {
    int best = -1;
    for (std::size_t i = 0; i < categories.size(); ++i)
      if (best < 0 || keys[i] < keys[best]) best = static_cast<int>(i);
    return best;
  }
  // Positions behind the removed one move down by one, so a position from next must not be kept
  // across this call.
  void remove(int i) {
    categories.erase(categories.begin() + i);
    steps.erase(steps.begin() + i);
    keys.erase(keys.begin() + i);
  }
};

// P over S densities, the clearance from the budget, a step and key per category.
int make_rotation(const std::vector<int>& densities, const std::vector<int>& minimums, long long budget,
                  t_rotation& rotation) {
  // Densities and counts come from the template table: products stop at a bound far
  // beyond real tables instead of overflowing.
  auto capped_product = [](long long a, long long b, long long bound) {
    // Zero is handled first because the next line divides by b. A product beyond the bound becomes
    // the bound with the right sign, and the multiplication that would overflow is never done.
    if (a == 0 || b == 0) return 0LL;
    if (std::llabs(a) <= bound / std::llabs(b)) return a * b;
    return (a < 0) == (b < 0) ? bound : -bound;
  };
  long long product = 1, sum = 0;
  for (std::size_t i = 0; i < densities.size(); ++i)
    if (densities[i] >= 1) {
      product = capped_product(product, densities[i], 1LL << 40);
      sum += densities[i];
    }
  // Without a positive density the rotation stays empty, so the callers' loops end at once. This
  // also avoids a division by zero at the end.
  if (sum == 0) return 0;
  for (std::size_t i = 0; i < densities.size(); ++i)
    if (densities[i] >= 1) {
      rotation.categories.push_back(static_cast<int>(i));
      // With densities 2 and 3 the product is 6 and the steps are 3 and 2. The second category
      // thus gets three turns for every two of the first.
      rotation.steps.push_back(product / densities[i]);
      // The guaranteed minimum counts as turns already taken. With steps 3 and 2 and minimums 1
      // and 0 the keys start at 3 and 0, so the second category goes first.
      rotation.keys.push_back(capped_product(product / densities[i], minimums[i], 1LL << 60));
    }
  // The denser the zone, the smaller the required clearance: a budget of 82944 with densities
  // summing to 4 gives 20736, whose root is 144.
  return static_cast<int>(std::sqrt(static_cast<double>(budget / sum)));
}

}  // namespace

// Towns ----------------------------------------------------------------------------------------

bool type_random_map_generator::place_town(type_zone& zone, int owner, bool fort, int town_type,
                                           int minimum_clearance) {
  if (town_type < 0) return false;
  // A template suited to the zone's terrain is preferred. When there is none, a random one of the
  // same town type is taken whatever its terrain, and can_place still has to accept it.
  type_object_template* tmpl = choose_template(98, town_type, zone.terrain);
  if (!tmpl) {
    std::vector<type_object_template*> any;
    for (auto& t : m_templates[98])
      if (t->object_class() == 98 && t->subclass() == town_type) any.push_back(t.get());
    if (any.empty()) return false;
    tmpl = any[Rand() % any.size()];
  }
  // The first town of a zone is its main town and is placed by another rule than the later ones:
  // near the zone's centre point instead of far from everything.
  const bool main = !zone.has_main_town;
  const int level = zone.level;
  std::vector<std::pair<int, int>> best;
  long long best_score = LLONG_MAX;
  for (int y = std::max(zone.min_y, 0); y < std::min(zone.max_y + 8, m_grid.get_height()); ++y)
    for (int x = std::max(zone.min_x, 0); x < std::min(zone.max_x + 8, m_grid.get_width()); ++x) {
      if (!m_grid.can_place(*tmpl, x, y, level, zone.id(), zone.terrain)) continue;
      const int ex = x - tmpl->entrance_column(), ey = y - tmpl->entrance_row();
      long long score;
      if (main) {
        // The score is the squared distance from the town's entrance to the zone's own point, and
        // the lowest score wins.
        score = static_cast<long long>(ex - zone.x) * (ex - zone.x) + static_cast<long long>(ey - zone.y) * (ey - zone.y);
      } else {
        const int clearance = m_grid.get_tile(ex, ey, level).clearance;
        if (clearance < minimum_clearance) continue;
        bool whole = true;
        // The entrance of a further town needs its full 3x3 surroundings inside the zone, so that
        // it doesn't open onto a border.
        for (int dy = -1; dy <= 1 && whole; ++dy)
          for (int dx = -1; dx <= 1 && whole; ++dx)
            whole = m_grid.inside(ex + dx, ey + dy) && m_grid.get_tile(ex + dx, ey + dy, level).zone == zone.id();
        if (!whole) continue;
        // The sign is turned so that the lowest score means the greatest clearance: -12 beats -5.
        score = -clearance;
      }
      if (score < best_score) {
        best_score = score;
        best.clear();
      }
      if (score == best_score) best.push_back({x, y});
    }
  if (best.empty()) return false;
  const auto [x, y] = best[Rand() % best.size()];
  auto* town = new type_town(tmpl, next_object_identifier(), owner, fort);
  place_object(town, x, y, level);
  const int ex = town->entrance_x(), ey = town->entrance_y();
  if (main) {
    // From here on place_town treats this zone's towns as extra ones. The stored point is the
    // entrance, from which place_mine measures its distances.
    zone.has_main_town = true;
    zone.main_town = t_map_point{ex, ey, level};
  }
  town_entrances.push_back({ex, ey, level});
  if (m_grid.inside(ex, ey + 1)) m_grid.get_tile(ex, ey + 1, level).set_keep_clear(true);
  return true;
}

// Places at most one town and stops at the first kind that succeeds: player castle, player town,
// neutral castle, neutral town. A kind that finds no room falls through to the next.
void type_random_map_generator::place_main_town(type_zone& zone) {
  const type_zone_definition& d = *zone.definition;
  const int sp = d.start_position;
  // A start position outside 0 to 7 has no player, and its towns are unowned.
  const int owner = sp >= 0 && sp < 8 ? start_owners[sp] : -1;
  if (zone.town_type < 0) return;
  if (d.player_castles > 0 && place_town(zone, owner, true, zone.town_type, 0)) return;
  if (d.player_towns > 0 && place_town(zone, owner, false, zone.town_type, 0)) return;
  if (d.neutral_castles > 0 && place_town(zone, -1, true, zone.town_type, 0)) return;
  if (d.neutral_towns > 0) place_town(zone, -1, false, zone.town_type, 0);
}

// Places the remaining guaranteed towns first, then more by density until nothing fits. It relies
// on place_main_town having run, since it takes one town off the guaranteed number.
void type_random_map_generator::place_extra_towns(type_zone& zone) {
  const type_zone_definition& d = *zone.definition;
  const int sp = d.start_position;
  const int owner = sp >= 0 && sp < 8 ? start_owners[sp] : -1;
  // Player castles, player towns, neutral castles, neutral towns.
  const int minimums[4] = {d.player_castles, d.player_towns, d.neutral_castles, d.neutral_towns};
  const int densities[4] = {d.player_castle_density, d.player_town_density, d.neutral_castle_density,
                            d.neutral_town_density};
  auto place_one = [&](int category, int clearance) {
    // Categories 0 and 1 belong to the player, and the even ones have a fort. Category 2 is thus a
    // neutral town with a fort.
    const bool player = category < 2, fort = category % 2 == 0;
    int type = zone.town_type;
    // Neutral towns without a fort draw their own type unless the zone wants a single one. The
    // others take the zone's type, or draw one if it has none.
    if ((category == 3 && !d.towns_of_one_type) || type == -1) {
      type = d.pick_town_type();
      if (type == -1) type = m_map_format > 0 ? Rand() % 9 : Rand() % 8;
    }
    return place_town(zone, player ? owner : -1, fort, type, clearance);
  };
  bool first = true;
  for (int category = 0; category < 4; ++category) {
    int count = minimums[category];
    // One town is taken off the first category with a count, following the order in which
    // place_main_town tries them. minimums itself keeps the full number, so the rotation below
    // counts the main town too.
    if (first && count > 0) {
      --count;
      first = false;
    }
    // Every town placed takes a tile of the area searched for it, so tries beyond that
    // many can only fail: the table's count may be huge.
    const long long area = std::max(0LL, static_cast<long long>(zone.max_x) + 8 - zone.min_x) *
                           std::max(0LL, static_cast<long long>(zone.max_y) + 8 - zone.min_y);
    for (long long i = 0; i < std::min<long long>(count, area); ++i)
      place_one(category, 0);
  }
  t_rotation rotation;
  const int clearance = make_rotation({densities[0], densities[1], densities[2], densities[3]},
                                      {minimums[0], minimums[1], minimums[2], minimums[3]}, 82944, rotation);
  // A category leaves the rotation at its first failure, which ends the loop once the zone is
  // full. The counter is a second limit.
  for (int guard = 0; !rotation.categories.empty() && guard < 10000; ++guard) {
    const int i = rotation.next();
    rotation.keys[i] += rotation.steps[i];
    if (!place_one(rotation.categories[i], clearance)) rotation.remove(i);
  }
}

// Counts afresh from the placed objects, so it can be called at any time. A town with a type
// outside 0 to 8 is counted in the total alone.
void type_random_map_generator::count_towns_by_type() {
  towns_by_type.fill(0);
  towns_total = 0;
  for (const auto& o : m_objects) {
    if (o->object_class() != 98) continue;
    const int t = o->get_template().subclass();
    if (t >= 0 && t < 9) ++towns_by_type[t];
    ++towns_total;
  }
}

// Mines --------------------------------------------------------------------------------------------

bool type_random_map_generator::place_mine(type_zone& zone, int resource, bool near_town,
                                           int minimum_clearance) {
  // Falls back on any terrain's template for the resource, as place_town does. The place is then
  // chosen by distance to the town if asked for, by obstacles behind the mine, and by clearance.
  type_object_template* tmpl = choose_template(53, resource, zone.terrain);
  if (!tmpl) {
    std::vector<type_object_template*> any;
    for (auto& t : m_templates[53])
      if (t->object_class() == 53 && t->subclass() == resource) any.push_back(t.get());
    if (any.empty()) return false;
    tmpl = any[Rand() % any.size()];
  }
  const int level = zone.level;
  const auto& outline = tmpl->trace_outline();
  std::vector<std::pair<int, int>> list;
  long long least_d = LLONG_MAX;
  // bar starts at the required clearance and rises to the best one found, so later tiles must at
  // least match it. best_k does the same for the count of obstacle tiles.
  int bar = minimum_clearance, best_k = -1;
  for (int y = std::max(zone.min_y, 0); y < std::min(zone.max_y + 8, m_grid.get_height()); ++y)
    for (int x = std::max(zone.min_x, 0); x < std::min(zone.max_x + 8, m_grid.get_width()); ++x) {
      if (m_grid.get_tile(x, y, level).zone != zone.id()) continue;
      if (!m_grid.can_place(*tmpl, x, y, level, zone.id(), zone.terrain)) continue;
      const int ex = x - tmpl->entrance_column(), ey = y - tmpl->entrance_row();
      if (near_town) {
        long long d = static_cast<long long>(ex - zone.main_town.x) * (ex - zone.main_town.x) +
                      static_cast<long long>(ey - zone.main_town.y) * (ey - zone.main_town.y);
        // Squared distances: under 4 tiles from the town's entrance is too close.
        if (d < 16) continue;
        // Places between 4 and 12 tiles away count as equally near, so the other tests choose
        // among them. An offset of (5,3) gives 34 and is raised to 144, while (9,12) gives 225 and
        // stays.
        if (d < 144) d = 144;
        if (d > least_d) continue;
        if (d < least_d) {
          list.clear();
          bar = 0;
          least_d = d;
        }
      }
      const int clearance = m_grid.inside(ex, ey) ? m_grid.get_tile(ex, ey, level).clearance : 0;
      if (clearance < bar) continue;
      int k = 0;
      for (const t_direction& o : outline) {
        // Only outline tiles on the anchor row or above are counted, which favours mines with
        // obstacles at their back and sides over ones with a blocked front.
        if (o.dy > 0) continue;
        const int tx = x + o.dx, ty = y + o.dy;
        if (!m_grid.inside(tx, ty)) continue;
        const type_tile& t = m_grid.get_tile(tx, ty, level);
        if (t.has(tile_flag::open) && !t.is_rock() && t.is_obstacle_area()) ++k;
      }
      // Five obstacle tiles are enough: counts of 5 and 9 tie, and clearance decides between them.
      k = std::min(k, 5);
      if (k < best_k) continue;
      if (k > best_k) {
        list.clear();
        best_k = k;
      }
      if (clearance > bar) {
        list.clear();
        bar = clearance;
      }
      list.push_back({x, y});
    }
  if (list.empty()) return false;
  const auto [x, y] = list[Rand() % list.size()];
  // A mine carries its owner in the map file, unowned here.
  auto* mine = new type_flaggable(tmpl);
  place_object(mine, x, y, level);
  // This is the tile below the entrance. It is kept clear as the way in, and the guard's entrance
  // is put on it.
  const int ex = mine->entrance_x(), ey = mine->entrance_y() + 1;
  if (m_grid.inside(ex, ey)) {
    m_grid.get_tile(ex, ey, level).set_keep_clear(true);
    // The guard is sized by the resource, not by the template: 1500 for 0 and 2, 7000 for 6 and
    // 3500 for the others.
    const int v = resource == 0 || resource == 2 ? 1500 : resource == 6 ? 7000 : 3500;
    const int g = zone_guard_value(zone, v);
    if (g > 0) {
      if (type_object* guard = make_guard(g, zone)) {
        const int gx = ex + guard->get_template().entrance_column();
        const int gy = ey + guard->get_template().entrance_row();
        if (m_grid.inside(gx, gy))
          place_object(guard, gx, gy, level);
        else
          delete guard;
      }
    }
  }
  // Up to three loose piles of the mine's resource go on the row below it. Each column is skipped
  // by a coin toss, and can_place turns down the tiles already taken, such as the guard's.
  if (type_object_template* pile = choose_template(79, resource, zone.terrain)) {
    int placed = 0;
    for (int px = x - tmpl->width(); px <= x + 1 && placed < 3; ++px) {
      if (Rand() % 2 != 0) continue;
      if (!m_grid.can_place(*pile, px, y + 1, level, zone.id(), zone.terrain)) continue;
      place_object(new type_resource_lump(pile), px, y + 1, level);
      ++placed;
    }
  }
  return true;
}

// Each zone gets its guaranteed mines first, without a clearance demand, and then extra ones by
// density. The towns must already stand, since the near-town rule needs the main town.
void type_random_map_generator::place_mines() {
  for (auto& zp : zones) {
    type_zone& zone = *zp;
    const type_zone_definition& d = *zone.definition;
    for (int r = 0; r < 7; ++r) {
      const bool near = (r == 0 || r == 2) && d.is_start() && zone.has_main_town;
      for (int i = 0; i < d.mines[r]; ++i)
        if (!place_mine(zone, r, near, 0)) break;
    }
    t_rotation rotation;
    std::vector<int> densities(d.mine_densities.begin(), d.mine_densities.end());
    std::vector<int> minimums(d.mines.begin(), d.mines.end());
    const int clearance = make_rotation(densities, minimums, 82944, rotation);
    for (int guard = 0; !rotation.categories.empty() && guard < 10000; ++guard) {
      const int i = rotation.next();
      rotation.keys[i] += rotation.steps[i];
      if (!place_mine(zone, rotation.categories[i], false, clearance)) rotation.remove(i);
    }
  }
  advance(3900);
}

// Paths within zones ------------------------------------------------------------------------------

void type_random_map_generator::link_zone_tiles() {
  const int w = m_grid.get_width(), h = m_grid.get_height();
  for (int level = 0; level < m_grid.get_levels(); ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        type_tile& t = m_grid.get_tile(x, y, level);
        // The reset covers all levels before the first zone is searched, so that no zone's search
        // meets values from an earlier run.
        t.crossing_distance = 32000;
        t.distance = 32000;
        t.set_back_direction(0);
        t.reached_from_zone = -1;
        t.previous = t_map_point();
      }
  for (auto& zp : zones) {
    type_zone& zone = *zp;
    const int level = zone.level;
    const bool water_zone = zone.is_water();
    auto free_tile = [&](const type_tile& t) {
      return t.zone == zone.id() && t.objects.empty() && (!t.is_water() || water_zone);
    };
    // sx and sy become the first clear, walkable tile, from which the search starts. lx and ly
    // hold the last free tile seen, for a zone that has no clear one.
    int sx = -1, sy = -1, lx = -1, ly = -1;
    for (int y = std::max(zone.min_y, 0); y < std::min(zone.max_y, h) && sx < 0; ++y)
      for (int x = std::max(zone.min_x, 0); x < std::min(zone.max_x, w); ++x) {
        const type_tile& t = m_grid.get_tile(x, y, level);
        if (!free_tile(t)) continue;
        lx = x;
        ly = y;
        if (t.is_keep_clear() && t.is_walkable()) {
          sx = x;
          sy = y;
          break;
        }
      }
    if (sx < 0) {
      if (lx < 0) continue;
      sx = lx;
      sy = ly;
      // Without a clear tile the last free one is made clear, so the network has somewhere to
      // start. A zone without free tiles is skipped.
      m_grid.get_tile(sx, sy, level).set_keep_clear(true);
    }
    m_grid.compute_distances(sx, sy, level, water_zone);
    for (int y = std::max(zone.min_y, 0); y < std::min(zone.max_y, h); ++y)
      for (int x = std::max(zone.min_x, 0); x < std::min(zone.max_x, w); ++x) {
        const type_tile& t = m_grid.get_tile(x, y, level);
        if (t.zone != zone.id() || !t.is_keep_clear() || !t.is_walkable() || t.is_water()) continue;
        // Distance 0 means that the tile is already a source, and 30000 or more that it can't be
        // reached. Neither gets a path.
        if (t.distance == 0 || t.distance >= 30000) continue;
        clear_path_back(x, y, level, false);
        // The tile just joined becomes a further source, so the search is brought up to date
        // before the next tile is tested.
        m_grid.compute_distances(x, y, level, water_zone);
      }
  }
}

// Treasure ---------------------------------------------------------------------------------------

bool type_random_map_generator::choose_treasure_definition(type_zone& zone, int low, int high,
                                                           bool first, int manner,
                                                           const type_treasure_def*& definition,
                                                           type_object_template*& tmpl, int ax,
                                                           int ay, int alevel) {
  // Keeps the template together with the definition, because the template may be drawn at random
  // and the one returned must be the one that passed the tests.
  struct t_choice {
    const type_treasure_def* def;
    type_object_template* tmpl;
  };
  std::vector<t_choice> choices;
  double best_per_tile = -1;
  // A given position means that the new object must fit exactly where another one stood. Without
  // it, placing is left to the caller.
  const bool replacing = ax >= 0;
  for (const auto& dp : treasure_defs) {
    const type_treasure_def& d = *dp;
    const int c = d.object_class;
    if (c < 0 || c >= kTemplateListCount) continue;
    // replace_object doesn't call place_dependants, so an object needing a counterpart elsewhere
    // would be left without it.
    if (replacing && d.is_dependent()) continue;
    // Beside other objects, one that occupies its entrance is allowed only if it goes away when
    // visited, or it could block the way to its neighbours for good.
    if (!first && occupies_entrance(c) && !removed_when_visited(c)) continue;
    // Both the limit for the whole map and the one for this zone must still have room.
    if (objects_per_class[c] >= map_limits[c] || zone.objects_per_class[c] >= zone_limits[c]) continue;
    const int v = d.value(zone, *this);
    if (v < 0 || v < low || v > high) continue;
    type_object_template* t = choose_template(c, d.subclass, zone.terrain);
    if (!t) continue;
    if (replacing && m_grid.footprint_collides(*t, ax, ay, alevel, zone.id(), false)) continue;
    // Manner 2 prefers objects with a high value for the tiles they cover, which makes for denser
    // piles.
    if (manner == 2) {
      int tiles = 0;
      for (int dy = 0; dy < TypeBlockHeight; ++dy)
        for (int dx = 0; dx < TypeBlockWidth; ++dx)
          if (t->is_body(dx, dy)) ++tiles;
      const double per_tile = static_cast<double>(v) / std::max(tiles, 1);
      // With a best of 1000 per tile, 700 is dropped, 1200 joins the choices, and 1400 throws out
      // the earlier ones and becomes the new best.
      if (per_tile < best_per_tile * 3 / 4) continue;
      if (per_tile > best_per_tile * 4 / 3) {
        choices.clear();
        best_per_tile = per_tile;
      }
    }
    choices.push_back({&d, t});
  }
  // Densities act as weights, negative ones as 0. A total of 0 also covers an empty list, and the
  // output arguments then stay unset.
  long long total = 0;
  for (const t_choice& c : choices) total += std::max(c.def->density, 0);
  if (total <= 0) return false;
  long long r = Rand() % total;
  // With weights 3 and 5 and r = 4, the first leaves 1 and the second brings it to -4, so the
  // second is taken. It is hit for 5 of the 8 possible values.
  for (const t_choice& c : choices) {
    r -= std::max(c.def->density, 0);
    if (r < 0) {
      definition = c.def;
      tmpl = c.tmpl;
      return true;
    }
  }
  return false;
}

// Starts a pile with one object worth between a quarter of the target and all of it, then adds
// others beside it. It returns the value reached, or -1 when not even a first object was found.
int type_random_map_generator::fill_pile(type_zone& zone, type_object_group& group, int manner,
                                         int target) {
  // The target may lie near the int end (the table's range): sums and bounds are taken wide.
  long long value = 0;
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    const type_treasure_def* def;
    type_object_template* tmpl;
    if (!choose_treasure_definition(zone, target / 4, target, true, manner, def, tmpl)) continue;
    type_object* o = def->create_object(tmpl, *this, zone);
    if (!o) continue;
    // The first object goes in the middle of the group's own grid, which leaves room on all sides
    // for what is added later.
    group.add(o, (type_object_group::kSize + tmpl->width()) / 2,
              (type_object_group::kSize + tmpl->height()) / 2);
    value += def->value(zone, *this);
    started = true;
  }
  if (!started) return -1;
  for (;;) {
    const long long d = target - value;
    // Stops when the rest is both below 1500 and below half of the value. At 4000 of 5000 it
    // stops, but at 800 of 1500 the missing 700 is more than 400 and it goes on.
    if (value >= target || (d < 1500 && d < value / 2)) break;
    bool added = false;
    for (int attempt = 0; attempt < 3 && !added; ++attempt) {
      const type_treasure_def* def = nullptr;
      type_object_template* tmpl = nullptr;
      bool chosen = false;
      // The next object may be worth a quarter of the rest up to a quarter more than it: with 2000
      // missing, 500 to 2500. A pile can thus end slightly above its target.
      for (int choice = 0; choice < 3 && !chosen; ++choice)
        chosen = choose_treasure_definition(zone, static_cast<int>(d / 4),
                                            static_cast<int>(std::min<long long>(d * 5 / 4, INT_MAX)), false,
                                            manner, def, tmpl);
      if (!chosen) continue;
      type_object* o = def->create_object(tmpl, *this, zone);
      if (!o) continue;
      const int v = def->value(zone, *this);
      // The group owns the object only if it found room for it. Otherwise it is released and
      // deleted here, and its value isn't counted.
      if (group.add_beside(o)) {
        value += v;
        added = true;
      } else {
        o->release();
        delete o;
      }
    }
    // Three failed tries end the filling. The pile is kept with the value it has, and its guard is
    // sized by that value and not by the target.
    if (!added) break;
  }
  group.compute_bounds();
  return static_cast<int>(std::min<long long>(value, INT_MAX));
}

// Builds a pile in the group's own grid without touching the map; place_pile carries it over. Any
// earlier content of the group is cleared first.
bool type_random_map_generator::build_pile(type_zone& zone, type_object_group& group, int manner,
                                           int low, int high) {
  group.clear();
  // The range is the table's: its width may not fit in an int, the target always does.
  const int target = low < high ? static_cast<int>(low + Rand() % (static_cast<long long>(high) - low)) : high;
  const int value = fill_pile(zone, group, manner, target);
  if (value < 0) return false;
  const int g = zone_guard_value(zone, value);
  if (g > 0) {
    if (type_object* guard = make_guard(g, zone)) {
      // A guard that finds no place fails the whole pile, so that treasure isn't left open. The
      // group hasn't taken the guard over, so it is deleted here.
      if (!group.place_guard(guard)) {
        delete guard;
        group.discard();
        return false;
      }
    }
  }
  // The ring is traced last, because it has to run around the guard as well.
  group.trace_ring();
  group.reserve_ring();
  return true;
}

// Searches the zone for a tile on which the group's middle can lie, and copies objects and tile
// marks to the map. If no tile fits, the group still owns its objects and can be tried in another
// zone.
bool type_random_map_generator::place_pile(type_object_group& group, type_zone& zone,
                                           int minimum_clearance) {
  if (group.objects.empty() || group.min_x > group.max_x) return false;
  const int level = zone.level;
  // Group and map coordinates differ by a fixed offset. With the middle at (20,20) and the map
  // tile (50,31), 30 and 11 are added to each position.
  const int cx = (group.min_x + group.max_x) / 2, cy = (group.min_y + group.max_y) / 2;
  const bool zone_water = zone.is_water();
  // The ring may touch other objects only when the pile is unguarded and disappears wholly when
  // visited, so that it can't shut them in for good.
  const bool allow_objects = group.all_removed_when_visited() && !group.has_guard;
  std::vector<t_direction> ring;
  for (auto [x, y] : group.ring) ring.push_back({x - cx, y - cy});
  const type_object* last = group.objects.back();
  auto fits = [&](int X, int Y) {
    const int ox = X - cx, oy = Y - cy;
    for (const type_object* o : group.objects)
      if (m_grid.footprint_collides(o->get_template(), o->x + ox, o->y + oy, level, zone.id(), false))
        return false;
    if (group.has_guard) {
      const int gx = group.guard_x + ox, gy = group.guard_y + oy;
      // The guard keeps one tile away from the map's edge, which also keeps the 3x3 look below
      // inside the map.
      if (gx < 1 || gy < 1 || gx >= m_grid.get_width() - 1 || gy >= m_grid.get_height() - 1) return false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const type_tile& t = m_grid.get_tile(gx + dx, gy + dy, level);
          if (t.has_entrance() && t.first_object_class() == 54) return false;
        }
    }
    {
      const int ex = last->entrance_x(), ey = last->entrance_y();
      const bool every = enterable_from_every_side(last->object_class());
      bool approach = false;
      // The object added last must have a way in. If it can be entered from every side all 8
      // directions count, otherwise just directions 1 to 3.
      for (int d = every ? 0 : 1; d <= (every ? 7 : 3) && !approach; ++d) {
        const int gx = ex + kDirections[d].dx, gy = ey + kDirections[d].dy;
        if (!group.inside(gx, gy)) continue;
        const type_tile& s = group.get_tile(gx, gy, 0);
        // The tile must be open in the group's grid and, further down, on the map. One that is
        // clear in only one of them wouldn't give a path through.
        if (!s.is_keep_clear() || !s.is_walkable() || s.has_entrance()) continue;
        const int mx = gx + ox, my = gy + oy;
        if (!m_grid.inside(mx, my)) continue;
        const type_tile& t = m_grid.get_tile(mx, my, level);
        // The way in must be one of this zone's own paths: a cleared tile of another zone
        // (a shore turned to land in a water zone) may lead nowhere.
        approach = t.is_walkable() && t.is_keep_clear() && !t.has_entrance() && t.is_water() == zone_water &&
                   t.zone == zone.id();
      }
      if (!approach) return false;
    }
    if (!ring.empty() && !m_grid.ring_is_open(ring, X, Y, level, allow_objects, zone.id(), zone_water, false))
      return false;
    // Parts of the pile that aren't clear must not cover the entrance of something already on the
    // map.
    for (int y = group.min_y; y < group.max_y; ++y)
      for (int x = group.min_x; x < group.max_x; ++x) {
        if (group.get_tile(x, y, 0).is_keep_clear()) continue;
        const int mx = x + ox, my = y + oy;
        if (m_grid.inside(mx, my) && m_grid.get_tile(mx, my, level).has_entrance()) return false;
      }
    return true;
  };
  // Greatest clearance first; all the fitting tiles of that clearance are candidates.
  std::vector<std::pair<int, int>> tiles;
  for (int y = std::max(zone.min_y, 0); y < std::min(zone.max_y, m_grid.get_height()); ++y)
    for (int x = std::max(zone.min_x, 0); x < std::min(zone.max_x, m_grid.get_width()); ++x) {
      const type_tile& t = m_grid.get_tile(x, y, level);
      if (t.zone == zone.id() && t.clearance >= minimum_clearance) tiles.push_back({x, y});
    }
  // Tiles with the most clearance come first, so the search below can stop early. Equal ones keep
  // their scan order, which keeps the result the same for the same random numbers.
  std::stable_sort(tiles.begin(), tiles.end(), [&](const auto& a, const auto& b) {
    return m_grid.get_tile(a.first, a.second, level).clearance > m_grid.get_tile(b.first, b.second, level).clearance;
  });
  std::vector<std::pair<int, int>> best;
  int best_clearance = -1;
  for (auto [x, y] : tiles) {
    const int c = m_grid.get_tile(x, y, level).clearance;
    // As soon as one tile fits, only tiles of the same clearance are still tested, and the final
    // draw is among those.
    if (!best.empty() && c < best_clearance) break;
    if (fits(x, y)) {
      best_clearance = c;
      best.push_back({x, y});
    }
  }
  if (best.empty()) return false;
  const auto [X, Y] = best[Rand() % best.size()];
  const int ox = X - cx, oy = Y - cy;
  // The list is copied first because the group hands its objects over on the next lines and can't
  // be asked for them afterwards.
  std::vector<type_object*> placed = group.objects;
  const std::size_t placed_before = objects().size();
  group.give_up_objects();
  for (type_object* o : placed) place_object(o, o->x + ox, o->y + oy, level);
  for (int y = group.min_y - 1; y <= group.max_y; ++y)
    for (int x = group.min_x - 1; x <= group.max_x; ++x) {
      if (!group.inside(x, y) || !m_grid.inside(x + ox, y + oy)) continue;
      const type_tile& s = group.get_tile(x, y, 0);
      type_tile& t = m_grid.get_tile(x + ox, y + oy, level);
      // An obstacle mark isn't put on a tile with objects, which include those of the pile just
      // placed.
      if (s.is_obstacle_area() && t.objects.empty())
        t.set_obstacle_area(true);
      else if (s.is_keep_clear())
        t.set_keep_clear(true);
    }
  // Dependants come after the whole pile and its tile marks are on the map, since they look up the
  // zone at their object's position. An object removed on the way stays alive in removed_objects,
  // so the loop can go on.
  for (type_object* o : placed) o->place_dependants();
  // A dependant may take its object off again with nothing in its place (a quest whose hut
  // fits nowhere): a pile of which nothing stays is not placed, or the zone would try it
  // again without end.
  return objects().size() > placed_before;
}

// Fills a zone with piles of its three treasure classes, taking turns by density, until no class
// finds room any more.
void type_random_map_generator::place_zone_objects(type_zone& zone) {
  std::vector<int> densities, minimums;
  std::vector<int> classes;
  for (int k = 0; k < 3; ++k) {
    const type_treasure_class& t = zone.definition->treasure[k];
    // A class that takes no part gets density 0 instead of being left out, so that the rotation's
    // category numbers still index the definition's treasure array.
    const bool takes_part = t.high >= 100 && t.density > 0;
    densities.push_back(takes_part ? t.density : 0);
    minimums.push_back(0);
  }
  t_rotation rotation;
  // A water zone has twice the budget, so its piles lie farther apart: with densities summing to 8
  // the clearance is 14 there and 10 on land.
  const int clearance = make_rotation(densities, minimums, zone.is_water() ? 1600 : 800, rotation);
  type_object_group group;
  for (int guard = 0; !rotation.categories.empty() && guard < 100000; ++guard) {
    const int i = rotation.next();
    rotation.keys[i] += rotation.steps[i];
    const type_treasure_class& t = zone.definition->treasure[rotation.categories[i]];
    bool placed = false;
    // Each turn has up to six tries, three in manner 1 and then three in manner 2 with objects
    // that cover less ground. Only when all fail does the class leave the rotation.
    for (int manner = 1; manner <= 2 && !placed; ++manner)
      for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
        if (build_pile(zone, group, manner, t.low, t.high) && place_pile(group, zone, clearance))
          placed = true;
        else
          group.discard();
      }
    if (!placed) rotation.remove(i);
  }
}

// Dependent placements -------------------------------------------------------------------------------

void type_random_map_generator::compute_zone_hops(type_zone& start) {
  // The value 20000 marks a zone that isn't reached. The search then gives each zone the smallest
  // number of connections from the start.
  for (auto& z : zones) z->hops = 20000;
  start.hops = 0;
  std::vector<type_zone*> list{&start};
  while (!list.empty()) {
    // The list is kept with the fewest hops at its end, so the nearest zone is taken first.
    type_zone* y = list.back();
    list.pop_back();
    for (const auto& c : y->definition->connections) {
      const int id = c.other->id;
      if (id < 0 || id >= static_cast<int>(zones.size())) continue;
      type_zone* w = zones[id].get();
      // A zone is listed again only when a shorter way to it turns up, which also ends the search
      // on maps with loops.
      if (y->hops + 1 < w->hops) {
        w->hops = y->hops + 1;
        // Sorted descending by hops: the last entry is taken next.
        auto at = std::upper_bound(list.begin(), list.end(), w,
                                   [](const type_zone* a, const type_zone* b) { return a->hops > b->hops; });
        list.insert(at, w);
      }
    }
  }
}

// Offers the group to the other zones, one after another, until one takes it. On false the group
// still owns its objects, and the caller must deal with them.
bool type_random_map_generator::place_group_in_other_zone(type_object_group& group, type_zone& zone) {
  compute_zone_hops(zone);
  std::vector<std::pair<int, type_zone*>> candidates;
  for (auto& z : zones) {
    // Zones two hops away come first with keys 20 to 29, then three hops with 30 to 39. Direct
    // neighbours get 1000 to 1009 and so come late. The random last digit mixes zones of equal
    // distance.
    const int key = z->hops == 1 ? 1000 + Rand() % 10 : z->hops * 10 + Rand() % 10;
    // Unreached zones have keys from 200000 up and are dropped here, together with the starting
    // zone, junctions and water.
    if (z.get() == &zone || z->kind() == kZoneJunction || key > 2000 || z->is_water()) continue;
    auto at = std::upper_bound(candidates.begin(), candidates.end(), key,
                               [](int k, const std::pair<int, type_zone*>& c) { return k < c.first; });
    candidates.insert(at, {key, z.get()});
  }
  for (auto& [key, z] : candidates)
    if (place_pile(group, *z, 0)) return true;
  return false;
}

// Yields the smallest unused colour, or 16 when all are taken, which place_border_guards reads as
// none left.
void type_random_map_generator::recompute_lowest_key_colour() {
  lowest_key_colour = 0;
  while (lowest_key_colour < 16 && key_colour_used[lowest_key_colour]) ++lowest_key_colour;
}

// Gives an artifact already on the map a hut in another zone that asks for it. If no zone takes
// the hut, the artifact is replaced by other treasure and false is returned.
bool type_random_map_generator::place_quest(t_quest_artifact& quest) {
  // Only artifacts the map's edition has: a hut asking for another could never be
  // satisfied there.
  std::vector<int> candidates;
  for (int i = 0; i < EditionArtifactCount(m_map_format); ++i)
    if (ArtifactTraits[i].classBit == 2 && !ArtifactTraits[i].hidden && !artifact_used[i])
      candidates.push_back(i);
  // Set while some candidates remain, so that the flag is raised before the supply is used up.
  if (candidates.size() < 20) quests_running_out = true;
  if (candidates.empty() || !quest.hut) return false;
  const int artifact = candidates[Rand() % candidates.size()];
  // The hut and the placed object must name the same artifact, so the template is changed to match
  // the hut's wish.
  quest.hut->quest_artifact = artifact;
  for (auto& t : m_templates[5])
    if (t->subclass() == artifact) {
      quest.set_template(t.get());
      break;
    }
  const int z = zone_at(quest.x, quest.y, quest.level);
  if (z < 0 || z >= static_cast<int>(zones.size())) return false;
  type_zone& zone = *zones[z];
  type_object_group group;
  type_seer_hut* hut = quest.hut;
  group.add(hut, (type_object_group::kSize + hut->get_template().width()) / 2,
            (type_object_group::kSize + hut->get_template().height()) / 2);
  group.compute_bounds();
  group.trace_ring();
  group.reserve_ring();
  if (place_group_in_other_zone(group, zone)) {
    // The artifact is marked used only once the hut stands, so a failed quest leaves it free for
    // another.
    artifact_used[artifact] = 1;
    if (!m_templates[83].empty())
      seer_hut_turn = (seer_hut_turn + 1) % static_cast<int>(m_templates[83].size());
    // The hut belongs to the map now, so the quest artifact must let go of it or it would be
    // deleted twice.
    quest.hut = nullptr;
    return true;
  }
  group.give_up_objects();  // the hut stays the artifact's, which deletes it
  // The value is read before the artifact is replaced. Without a definition it is -1, and
  // replace_object then removes the artifact and puts nothing in its place.
  const int v = quest.definition ? quest.definition->value(zone, *this) : -1;
  replace_object(quest, v);
  return false;
}

// Gives a key tent its purpose: a treasure pile in another zone behind a border guard of the
// tent's colour. On false the group and the guard are deleted and the colour is free again.
bool type_random_map_generator::place_border_guard_group(type_key_tent& tent, int value) {
  const int colour = tent.get_template().subclass();
  type_object_template* tmpl = nullptr;
  for (auto& t : m_templates[9])
    if (t->subclass() == colour) {
      tmpl = t.get();
      break;
    }
  if (!tmpl || colour < 0 || colour >= 16) return false;
  const int z = zone_at(tent.x, tent.y, tent.level);
  if (z < 0 || z >= static_cast<int>(zones.size())) return false;
  type_zone& zone = *zones[z];
  type_object_group group;
  auto* guard = new type_object(tmpl);
  // The colour is taken before the pile is filled, so that it doesn't count as free while the
  // pile's objects are created.
  key_colour_used[colour] = true;
  recompute_lowest_key_colour();
  if (fill_pile(zone, group, 1, value) >= 0 && group.place_guard(guard)) {
    // The group owns the guard from here on. Clearing the pointer makes the delete further down
    // harmless if no zone takes the group.
    guard = nullptr;
    group.compute_bounds();
    group.trace_ring();
    group.reserve_ring();
    if (place_group_in_other_zone(group, zone)) return true;
  }
  delete guard;
  group.discard();
  key_colour_used[colour] = false;
  recompute_lowest_key_colour();
  return false;
}

// Undoes a placement: the object leaves the list, the counters and the grid. The counters must go
// down again, or choose_treasure_definition would reach its limits too early.
void type_random_map_generator::remove_placed_object(type_object& object) {
  // Taking ownership first keeps the object alive while its class, template and position are read
  // below.
  std::unique_ptr<type_object> owned = take_placed_object(&object);
  const int c = object.object_class();
  if (c >= 0 && c < kTemplateListCount) {
    --objects_per_class[c];
    const int z = zone_at(object.entrance_x(), object.entrance_y(), object.level);
    if (z >= 0 && z < static_cast<int>(zones.size())) --zones[z]->objects_per_class[c];
  }
  // Removing a border guard frees its colour for later use.
  if (c == 9) {
    const int colour = object.get_template().subclass();
    if (colour >= 0 && colour < 16) key_colour_used[colour] = false;
    recompute_lowest_key_colour();
  }
  m_grid.unplace_object(object);
  // Kept alive until the generator ends: the caller may be the object itself.
  if (owned) removed_objects.push_back(std::move(owned));
}

// Swaps a placed object for treasure of similar value on the same anchor. A negative value, or
// finding nothing that fits, leaves the place empty.
void type_random_map_generator::replace_object(type_object& object, int value) {
  // The position is copied before the removal, so that the lines below don't depend on the removed
  // object.
  const int x = object.x, y = object.y, level = object.level;
  remove_placed_object(object);
  const int z = zone_at(x, y, level);
  if (z < 0 || z >= static_cast<int>(zones.size()) || value < 0) return;
  type_zone& zone = *zones[z];
  const type_treasure_def* def;
  type_object_template* tmpl;
  // The substitute may be worth up to half as much again: for a value of 2000, from 2000 to 3000.
  // It also has to fit at the old anchor.
  if (!choose_treasure_definition(zone, value, value * 3 / 2, false, 1, def, tmpl, x, y, level)) return;
  if (type_object* o = def->create_object(tmpl, *this, zone)) place_object(o, x, y, level);
}
