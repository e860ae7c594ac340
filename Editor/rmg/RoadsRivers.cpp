// Roads between the towns and shipyards, and rivers from the water objects that ask for
// them: a cheapest-path flood over the grid, then the model's road or river placement.
#include <algorithm>
#include <queue>

#include "Editor/rmg/RandomMapGenerator.h"
#include "foundation/Random.h"

namespace {

// An entry of the flood queue. The comparison is reversed because std::priority_queue pops its
// largest element: the lowest cost comes out first, and among equal costs the one queued earlier,
// which keeps the result repeatable for the same random sequence.
struct t_flood_item {
  int cost;
  unsigned sequence;
  t_map_point point;
  bool operator<(const t_flood_item& o) const {
    return cost != o.cost ? cost > o.cost : sequence > o.sequence;
  }
};

// 32000 marks a tile as not reached. The cleared previous point ends a path: the flood's source
// keeps it, and the laying code stops when previous has a negative x. Both levels are reset
// because road paths can change level.
void reset_paths(type_random_map& grid) {
  for (int level = 0; level < grid.get_levels(); ++level)
    for (int y = 0; y < grid.get_height(); ++y)
      for (int x = 0; x < grid.get_width(); ++x) {
        type_tile& t = grid.get_tile(x, y, level);
        t.distance = 32000;
        t.previous = t_map_point();
      }
}

bool entered_only_from_below(const type_tile& t) {
  return t.has_entrance() && !enterable_from_every_side(t.first_object_class());
}

// Reads the first object's class, so place_roads calls it after has_entrance has confirmed that
// there is one. An object that disappears when visited does not block the way.
bool unenterable(const type_tile& t) {
  const int c = t.first_object_class();
  return occupies_entrance(c) && !removed_when_visited(c);
}

}  // namespace

// Connects the town entrances in pairs with one road type, 1 to 3, for the whole map. For each
// start, flood fills in distance and previous across the grid, and lay then follows previous back
// from a destination. A new flood overwrites both fields, so a path must be laid before the next
// flood.
void type_random_map_generator::place_roads() {
  const int t = Rand() % 3 + 1;
  auto flood = [&](const t_map_point& source) {
    reset_paths(m_grid);
    std::priority_queue<t_flood_item> queue;
    unsigned sequence = 0;
    m_grid.get_tile(source.x, source.y, source.level).distance = 0;
    queue.push({0, sequence++, source});
    auto relax = [&](const t_map_point& from, const t_map_point& to, int cost) {
      type_tile& n = m_grid.get_tile(to.x, to.y, to.level);
      // Tiles start at 32000, so an accepted cost is below that and fits the 16-bit field.
      if (cost < n.distance && cost <= 32000) {
        n.distance = static_cast<std::uint16_t>(cost);
        n.previous = from;
        queue.push({cost, sequence++, to});
      }
    };
    while (!queue.empty()) {
      const t_flood_item item = queue.top();
      queue.pop();
      const t_map_point p = item.point;
      const type_tile& here = m_grid.get_tile(p.x, p.y, p.level);
      // The tile was reached more cheaply after this entry was queued, so the entry is out of
      // date.
      if (item.cost > here.distance) continue;
      const bool below_only = entered_only_from_below(here);
      for (int k = 0; k < 8; ++k) {
        // Together with the test on the neighbour below, this closes one side of such an object: a
        // path neither leaves it by directions 5 to 7 nor arrives by 1 to 3.
        if (below_only && k > 4) continue;
        const int nx = p.x + kDirections[k].dx, ny = p.y + kDirections[k].dy;
        if (!m_grid.inside(nx, ny)) continue;
        const type_tile& n = m_grid.get_tile(nx, ny, p.level);
        if (n.is_water() || !n.has(tile_flag::open) || n.is_rock()) continue;
        if (n.has_entrance() && (unenterable(n) || (entered_only_from_below(n) && k >= 1 && k <= 3)))
          continue;
        // Steps along an existing road cost a tenth, so later paths prefer to share it. A diagonal
        // costs three times a straight step, so two straight steps at 40 beat one diagonal at 60,
        // and diagonals are left for places where the corner is closed.
        const bool roads = here.road_type() != 0 && n.road_type() != 0;
        const int step = k & 1 ? (roads ? 6 : 60) : (roads ? 2 : 20);
        relax(p, {nx, ny, p.level}, here.distance + step);
      }
      if (!here.has_entrance()) continue;
      const type_object* o = here.first_object();
      const int c = o->object_class();
      // Monoliths link to the others in their list with the same subclass, at the price of two and
      // a half straight steps. Classes 43 and 44 share the one-way list.
      if (c == 43 || c == 44 || c == 45) {
        const auto& list = c == 45 ? two_way_monoliths : one_way_monoliths;
        for (const type_object* m : list) {
          if (m == o || m->get_template().subclass() != o->get_template().subclass()) continue;
          const int mx = m->entrance_x(), my = m->entrance_y();
          if (m_grid.inside(mx, my)) relax(p, {mx, my, m->level}, here.distance + 50);
        }
      } else if (c == 103 && m_grid.get_levels() == 2) {
        // A gate leads to the same x and y on the other level, and 1 - level swaps 0 and 1. The
        // check for two levels keeps the lookup on the grid.
        relax(p, {p.x, p.y, 1 - p.level}, here.distance + 1);
      }
    }
  };
  // Walks from the destination back to the flood's source and returns whether a new stretch of
  // road was started. Tiles that already carry the type are passed over, and a new placement
  // starts where the road is missing.
  auto lay = [&](t_map_point p) {
    bool laid = false;
    for (int guard = 0; guard < 100000; ++guard) {
      // Skip what already carries this road.
      while (m_grid.get_tile(p.x, p.y, p.level).road_type() == t) {
        const t_map_point prev = m_grid.get_tile(p.x, p.y, p.level).previous;
        if (prev.x < 0) return laid;
        p = prev;
      }
      // A placement works on the view of one level, so a change of level needs a new view and
      // operation.
      type_random_map view(m_grid, p.level);
      type_road_map adapter(view);
      TRoadPlacementOp op(adapter, t, TGridPoint{static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y)});
      laid = true;
      for (;;) {
        const t_map_point prev = m_grid.get_tile(p.x, p.y, p.level).previous;
        if (prev.x < 0) return laid;
        // A line continues only to a direct neighbour. From (5, 5) to (6, 6) the sum is 2, so the
        // line ends and the outer loop starts another at (6, 6); jumps through monoliths and gates
        // break it in the same way.
        const bool straight = prev.level == p.level && std::abs(prev.x - p.x) + std::abs(prev.y - p.y) == 1;
        p = prev;
        if (!straight) break;
        op.LineTo(TGridPoint{static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y)});
      }
    }
    return laid;
  };
  const std::vector<t_map_point> entrances = town_entrances;
  // Each pair is handled once, from the lower index: four entrances give 3 + 2 + 1 = 6 pairs.
  for (std::size_t i = 0; i + 1 < entrances.size(); ++i) {
    if (!m_grid.inside(entrances[i].x, entrances[i].y)) continue;
    flood(entrances[i]);
    for (std::size_t k = i + 1; k < entrances.size(); ++k) {
      const t_map_point& e = entrances[k];
      // Unreached tiles still hold 32000 and are dropped here, as are paths costing more than
      // 30000.
      if (!m_grid.inside(e.x, e.y) || m_grid.get_tile(e.x, e.y, e.level).distance > 30000) continue;
      // The new road makes its tiles cheaper, so the flood is repeated to let the next destination
      // join it. After the last destination there is nothing left to gain from that.
      if (lay(e) && k + 1 < entrances.size()) {
        flood(entrances[i]);
        advance(1000);
      }
    }
    advance(1000);
  }
}

// Rivers -------------------------------------------------------------------------------------

namespace {

struct t_river_flood {
  type_random_map& grid;
  bool snow;

  bool usable(const type_tile& n) const {
    return !n.is_water() && !n.is_rock() && (n.terrain() == 3) == snow;
  }
};

}  // namespace

// Marks the goals first, then treats the springs one by one. Each spring inside the map gets up to
// two rivers: one to a marked water object, and one to a mouth, a map edge or an earlier river.
void type_random_map_generator::place_rivers() {
  const int w = m_grid.get_width(), h = m_grid.get_height();
  for (const auto& o : m_objects) {
    const int c = o->object_class();
    if ((c == 53 && o->get_template().subclass() == 5) || c == 126 || c == 134) {
      const int ex = o->entrance_x(), ey = o->entrance_y();
      // These entrances are the goals of the first flood of each spring.
      if (m_grid.inside(ex, ey)) m_grid.get_tile(ex, ey, o->level).set(tile_flag::has_river, true);
    }
  }
  advance(1000);
  // Mouths: water on the map side, four land tiles inland.
  static const int straight[4] = {0, 2, 4, 6};
  for (int level = 0; level < m_grid.get_levels(); ++level) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!m_grid.get_tile(x, y, level).is_water()) continue;
        // A mouth needs a straight shore three tiles wide: water here and on both sides, land in
        // front of all three. For the direction (1, 0) the sideways step is (0, 1).
        for (int m = 0; m < 4; ++m) {
          const t_direction d = kDirections[straight[m]];
          const int px = -d.dy, py = d.dx;  // across the direction
          auto water = [&](int tx, int ty) { return m_grid.inside(tx, ty) && m_grid.get_tile(tx, ty, level).is_water(); };
          auto land = [&](int tx, int ty) {
            return m_grid.inside(tx, ty) && !m_grid.get_tile(tx, ty, level).is_water() &&
                   !m_grid.get_tile(tx, ty, level).has_entrance();
          };
          if (!water(x + px, y + py) || !water(x - px, y - py)) continue;
          if (!land(x + d.dx, y + d.dy) || !land(x + px + d.dx, y + py + d.dy) || !land(x - px + d.dx, y - py + d.dy))
            continue;
          bool run = true;
          for (int s = 1; s <= 4 && run; ++s) run = land(x + d.dx * s, y + d.dy * s);
          if (!run) continue;
          // The goal is the fourth land tile, not the shore itself. It keeps the index of the
          // direction that points inland, which later selects the delta and its position.
          type_tile& mouth = m_grid.get_tile(x + d.dx * 4, y + d.dy * 4, level);
          mouth.set(tile_flag::river_candidate, true);
          mouth.mouth = static_cast<std::int8_t>(m);
        }
      }
    // Tiles on the map's edge are goals too, so a river may also run off the map.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
          m_grid.get_tile(x, y, level).set(tile_flag::river_candidate, true);
  }
  advance(1000);

  // Returns the first goal it touches, or a point with negative x when none can be reached. A goal
  // is tested as soon as it is stepped on, so it need not be the cheapest one. Starting tiles are
  // not tested themselves.
  auto flood = [&](const std::vector<t_map_point>& sources, bool snow, bool to_mouth) -> t_map_point {
    reset_paths(m_grid);
    std::priority_queue<t_flood_item> queue;
    unsigned sequence = 0;
    for (const t_map_point& s : sources) {
      if (!m_grid.inside(s.x, s.y)) continue;
      m_grid.get_tile(s.x, s.y, s.level).distance = 0;
      queue.push({0, sequence++, s});
    }
    while (!queue.empty()) {
      const t_flood_item item = queue.top();
      queue.pop();
      const t_map_point p = item.point;
      const type_tile& here = m_grid.get_tile(p.x, p.y, p.level);
      if (item.cost > here.distance) continue;
      for (int m = 0; m < 4; ++m) {
        const int nx = p.x + kDirections[straight[m]].dx, ny = p.y + kDirections[straight[m]].dy;
        if (!m_grid.inside(nx, ny)) continue;
        type_tile& n = m_grid.get_tile(nx, ny, p.level);
        // A river stays on its own kind of ground: one that starts on terrain 3 does not leave it,
        // and others do not enter it.
        if (n.is_water() || n.is_rock() || (n.terrain() == 3) != snow) continue;
        // Moving in a mouth's own direction would enter it from the seaward side, so that step is
        // refused.
        if (to_mouth && (n.has(tile_flag::near_river) || n.mouth == m)) continue;
        // The random 1 to 32 per step makes the river wander, and the extra 30 makes it avoid
        // roads where a detour is cheap.
        const int cost = here.distance + Rand() % 32 + 1 + (n.road_type() != 0 ? 30 : 0);
        if (cost >= n.distance) continue;
        n.distance = static_cast<std::uint16_t>(std::min(cost, 31999));
        n.previous = p;
        const t_map_point np{nx, ny, p.level};
        if (to_mouth ? n.has(tile_flag::river_candidate) : n.has(tile_flag::has_river)) return np;
        queue.push({cost, sequence++, np});
      }
    }
    return t_map_point();
  };
  // Draws from the goal back to the source along previous, so it must run before the next flood
  // clears the paths.
  auto lay_back = [&](const t_map_point& end, int type, bool candidates, int extra_dir) {
    type_random_map view(m_grid, end.level);
    type_river_map adapter(view);
    TRiverPlacementOp op(adapter, type, TGridPoint{static_cast<std::uint32_t>(end.x), static_cast<std::uint32_t>(end.y)});
    // At a mouth the line first goes one tile towards the water and back, so that the river also
    // covers the tile between the mouth and the delta's side. A negative direction skips this.
    if (extra_dir >= 0) {
      const t_direction d = kDirections[straight[extra_dir]];
      const int wx = end.x - d.dx, wy = end.y - d.dy;
      if (m_grid.inside(wx, wy)) {
        op.LineTo(TGridPoint{static_cast<std::uint32_t>(wx), static_cast<std::uint32_t>(wy)});
        m_grid.get_tile(wx, wy, end.level).set(tile_flag::river_candidate, true);
      }
      op.LineTo(TGridPoint{static_cast<std::uint32_t>(end.x), static_cast<std::uint32_t>(end.y)});
    }
    t_map_point p = end;
    for (int guard = 0; guard < w * h; ++guard) {
      const t_map_point prev = m_grid.get_tile(p.x, p.y, p.level).previous;
      if (prev.x < 0) break;
      p = prev;
      op.LineTo(TGridPoint{static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y)});
      // Makes the laid tiles goals for the springs that follow, so their rivers can join this one.
      if (candidates) m_grid.get_tile(p.x, p.y, p.level).set(tile_flag::river_candidate, true);
    }
  };
  // The springs are collected beforehand, so that m_objects is not being walked while the loop
  // below calls place_object.
  std::vector<type_object*> springs;
  for (const auto& o : m_objects)
    if (o->object_class() == 109) springs.push_back(o.get());
  for (type_object* o : springs) {
    const int x = o->entrance_x(), y = o->entrance_y(), level = o->level;
    if (!m_grid.inside(x, y)) {
      // A skipped spring still advances the progress by the same amount as a handled one.
      advance(1000);
      continue;
    }
    const bool snow = m_grid.get_tile(x, y, level).terrain() == 3;
    const int type = snow ? 2 : 1;
    const t_map_point end = flood({{x, y, level}}, snow, false);
    if (end.x >= 0) lay_back(end, type, false, -1);
    // The second river starts from three tiles beside the entrance instead of the entrance itself.
    // Starting tiles off the map are ignored by the flood.
    const t_map_point mouth = flood({{x - 2, y, level}, {x - 2, y - 1, level}, {x - 1, y - 1, level}}, snow, true);
    if (mouth.x >= 0) {
      const int m = m_grid.get_tile(mouth.x, mouth.y, mouth.level).mouth;
      // A goal that is not a mouth has a negative index; it gets no delta, and lay_back then
      // leaves out the extra line.
      if (m >= 0) {
        // These map the mouth's direction to a place among the deltas that suit the terrain, so
        // they depend on the order of list 143. The offset is added to the mouth tile: direction 1
        // at (10, 20) puts the delta at (11, 18).
        static const int plain_index[4] = {3, 1, 2, 0}, snow_index[4] = {4, 6, 7, 5};
        static const int offset[4][2] = {{-2, 1}, {1, -2}, {4, 1}, {1, 4}};
        const int terrain = m_grid.get_tile(mouth.x, mouth.y, mouth.level).terrain();
        std::vector<type_object_template*> deltas;
        for (auto& t : m_templates[143])
          if (t->object_class() == 143 && t->suits_terrain(terrain)) deltas.push_back(t.get());
        const std::size_t n = static_cast<std::size_t>(snow ? snow_index[m] : plain_index[m]);
        const int dx = mouth.x + offset[m][0], dy = mouth.y + offset[m][1];
        // Too few fitting templates or a position off the map leaves out the delta, but the river
        // is still laid.
        if (n < deltas.size() && m_grid.inside(dx, dy)) place_object(new type_object(deltas[n]), dx, dy, mouth.level);
      }
      lay_back(mouth, type, true, m);
    }
    advance(1000);
  }
}
