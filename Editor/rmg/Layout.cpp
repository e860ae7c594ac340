// Zones and layout: zone records, their centres on the levels, water zones and filler
// points, the Voronoi cells drawn into the grid, and the connections of water zones.
#include <algorithm>
#include <climits>
#include <cmath>

#include "Editor/rmg/Delaunay.h"
#include "Editor/rmg/RandomMapGenerator.h"
#include "foundation/Random.h"

namespace {

// Unit vectors at 11.25 degree steps, four decimals, scaled by 10000.
const int kCos[9] = {10000, 9807, 9239, 8315, 7071, 5556, 3827, 1951, 0};

// One turn is 32 steps, and only the first quarter is stored; the others mirror it. The mask also
// wraps negative steps, which table_sin() relies on: table_sin(0) asks for step -8, which becomes
// 24 and gives -kCos[8] = 0. Step 20 gives -kCos[4] = -7071.
int table_cos(int k) {
  k &= 31;
  if (k <= 8) return kCos[k];
  if (k <= 16) return -kCos[16 - k];
  if (k <= 24) return -kCos[k - 16];
  return kCos[32 - k];
}
int table_sin(int k) { return table_cos(k - 8); }

// Gives -1 for a town type outside the table. create_zones() asks only when the type is known, and
// may still overrule the answer on level 1.
int native_terrain(int town_type) {
  static const int terrain[9] = {2, 2, 3, 7, 0, 0, 5, 4, 2};
  return town_type >= 0 && town_type < 9 ? terrain[town_type] : -1;
}

}  // namespace

// Tells whether a zone may stand at a point, given the zones already placed. Start zones are
// refused on level 1 unless their town type is 3, 4 or 5, so one whose town is still open (-1) is
// refused there too.
bool type_random_map_generator::zone_fits_at(const type_zone& zone, int x, int y, int level) const {
  if (zone.definition->is_start() && level == 1 && zone.town_type != 3 && zone.town_type != 4 &&
      zone.town_type != 5)
    return false;
  for (const auto& other : zones) {
    if (other.get() == &zone || !other->placed || other->level != level ||
        other->definition == zone.definition)
      continue;
    const long long d = point_length(x - other->x, y - other->y);
    // Centres must be at least 80% of the two sizes apart. Sizes 10 and 15 need a distance of 20:
    // 19 gives 190 < 200 and fails.
    if (d * 10 < static_cast<long long>(zone.definition->size + other->definition->size) * 8)
      return false;
  }
  return true;
}

// Places one zone per definition on an open plane in the template's own units, goes over the
// positions twice more, then scales them to the grid and settles terrain and town types. zones
// keeps the order of chosen.zones, so a position in one list is the same position in the other.
void type_random_map_generator::create_zones(type_template& chosen) {
  zones.clear();
  const int levels = m_grid.get_levels();
  int m = INT_MAX;
  for (const auto& d : chosen.zones) m = std::min(m, d->size);
  if (m == INT_MAX) m = 1;
  const int f = water == 0 ? 5 : water == 1 ? 6 : 7;
  // The bounding square measured below never counts as smaller than s. With a smallest zone of 10,
  // a 72 x 72 grid and water 0, s is 720 / 5 = 144, so positions that keep the layout within 144
  // tie and chance picks between them.
  const int s = std::min(m * m_grid.get_width(), m * m_grid.get_height()) / f;

  // Collects possible positions, then narrows them down: a level still empty, most partners
  // touching, smallest bounding square, random pick. The zone itself is left out of the
  // comparisons, so a zone already placed can be placed again.
  auto place = [&](type_zone& z) {
    struct t_candidate {
      int x, y, level;
    };
    std::vector<t_candidate> candidates;
    bool any_placed = false;
    for (const auto& o : zones)
      if (o.get() != &z && o->placed) any_placed = true;
    auto ring = [&](const type_zone& p, int level, int r) {
      for (int k = 0; k < 32; ++k) {
        const int x = p.x + r * table_cos(k) / 10000, y = p.y + r * table_sin(k) / 10000;
        if (zone_fits_at(z, x, y, level)) candidates.push_back({x, y, level});
      }
    };
    auto from = [&](const type_zone& p) {
      // At the sum of their sizes the two zones just touch. Zones on different levels may lie over
      // each other, so the spot straight above or below is tried as well, and a closer ring at the
      // larger of the two sizes.
      ring(p, p.level, p.definition->size + z.definition->size);
      if (levels == 2) {
        const int other = 1 - p.level;
        if (zone_fits_at(z, p.x, p.y, other)) candidates.push_back({p.x, p.y, other});
        ring(p, other, std::max(p.definition->size, z.definition->size));
      }
    };
    if (!any_placed) {
      candidates.push_back({0, 0, 0});
      if (levels == 2 && zone_fits_at(z, 0, 0, 1)) candidates.push_back({0, 0, 1});
    } else {
      // Connection partners come first; other zones are tried as neighbours only when no partner
      // leaves room.
      for (const auto& c : z.definition->connections)
        for (const auto& p : zones)
          if (p.get() != &z && p->placed && p->definition == c.other) from(*p);
      if (candidates.empty())
        for (const auto& p : zones)
          if (p.get() != &z && p->placed) from(*p);
      if (candidates.empty()) {
        // Nothing fits anywhere: take the rings without the spacing test rather than
        // stacking the zone on another one.
        for (const auto& p : zones)
          if (p.get() != &z && p->placed)
            for (int k = 0; k < 32; ++k)
              candidates.push_back({p->x + (p->definition->size + z.definition->size) * table_cos(k) / 10000,
                                    p->y + (p->definition->size + z.definition->size) * table_sin(k) / 10000,
                                    p->level});
      }
    }
    if (levels == 2) {
      // A level with no other zone takes priority where a candidate allows it, so that both levels
      // get used. With nothing placed yet, level 0 is met first, which puts the first zone at (0,
      // 0, 0).
      for (int level = 0; level < 2; ++level) {
        bool empty = true;
        for (const auto& o : zones)
          if (o.get() != &z && o->placed && o->level == level) empty = false;
        const bool some_here = std::any_of(candidates.begin(), candidates.end(),
                                           [&](const t_candidate& c) { return c.level == level; });
        if (empty && some_here) {
          std::erase_if(candidates, [&](const t_candidate& c) { return c.level != level; });
          break;
        }
      }
    }
    // Most connection partners touching.
    std::vector<int> counts;
    int best = -1;
    for (const t_candidate& c : candidates) {
      int n = 0;
      for (const auto& conn : z.definition->connections)
        for (const auto& p : zones) {
          if (p.get() == &z || !p->placed || p->definition != conn.other) continue;
          const int d = point_length(c.x - p->x, c.y - p->y);
          const int a = z.definition->size, b = p->definition->size;
          // On the same level a gap of a tenth still counts as touching: sizes 10 and 10 reach to
          // a distance of 22. Across levels the zones must overlap by more than half the smaller
          // size, so the same two need a distance of 14 or less.
          if (p->level == c.level ? (a + b) * 11 >= d * 10
                                  : d <= a + b && std::min(a, b) / 2 < a + b - d)
            ++n;
        }
      counts.push_back(n);
      best = std::max(best, n);
    }
    std::vector<t_candidate> kept;
    for (std::size_t i = 0; i < candidates.size(); ++i)
      if (counts[i] == best) kept.push_back(candidates[i]);
    // Smallest bounding square.
    std::vector<t_candidate> smallest;
    long long best_side = LLONG_MAX;
    for (const t_candidate& c : kept) {
      const int r = z.definition->size;
      int minx = c.x - r, miny = c.y - r, maxx = c.x + r, maxy = c.y + r;
      // Zones of both levels count towards one square, because both are scaled by the same factor
      // later.
      for (const auto& p : zones)
        if (p.get() != &z && p->placed) {
          const int pr = p->definition->size;
          minx = std::min(minx, p->x - pr);
          miny = std::min(miny, p->y - pr);
          maxx = std::max(maxx, p->x + pr);
          maxy = std::max(maxy, p->y + pr);
        }
      const long long side = std::max<long long>({s, maxx - minx, maxy - miny});
      if (side < best_side) {
        best_side = side;
        smallest.clear();
      }
      if (side == best_side) smallest.push_back(c);
    }
    // The modulo below needs at least one entry.
    if (smallest.empty()) smallest.push_back({0, 0, 0});
    const t_candidate& c = smallest[Rand() % smallest.size()];
    z.x = c.x;
    z.y = c.y;
    z.level = c.level;
    z.placed = true;
  };

  for (auto& d : chosen.zones) {
    auto z = std::make_unique<type_zone>(d.get());
    // A zone with a player's town and a start position from 0 to 7 takes its owner's chosen town.
    // This has to happen before place(), because zone_fits_at() reads the town type.
    if (static_cast<long long>(d->player_towns) + d->player_castles > 0 && d->start_position >= 0 && d->start_position < 8) {
      const int owner = start_owners[d->start_position];
      if (owner >= 0 && town_choices[owner] != -1) z->town_type = town_choices[owner];
    }
    zones.push_back(std::move(z));
    place(*zones.back());
  }
  // Early zones were placed before their later partners existed. Two more rounds let each zone
  // choose again with all the others in place.
  for (int round = 0; round < 2; ++round)
    for (auto& z : zones) place(*z);

  int minx = 0, miny = 0, maxx = 0, maxy = 0;
  for (const auto& z : zones) {
    const int r = z->definition->size;
    minx = std::min(minx, z->x - r);
    miny = std::min(miny, z->y - r);
    maxx = std::max(maxx, z->x + r + 1);
    maxy = std::max(maxy, z->y + r + 1);
  }
  // At least 1, because the scaling divides by it.
  const int t = std::max(1, std::max(maxx - minx, maxy - miny));
  const int k = std::min(m_grid.get_width(), m_grid.get_height());
  // Widens the box to a square of side t with the box in its middle, and scales that to k x k
  // tiles. Zones of size 10 at (0, 0) and (20, 0) span -10 to 31 by -10 to 11, so t = 41. With k =
  // 72 the first one lands at x = 10 * 72 / 41 = 17 and y = 20 * 72 / 41 = 35.
  for (auto& z : zones) {
    z->x = (z->x - (minx + maxx - t) / 2) * k / t;
    z->y = (z->y - (miny + maxy - t) / 2) * k / t;
    z->scaled_size = z->definition->size * k / t;
  }
  for (auto& z : zones) {
    const type_zone_definition& d = *z->definition;
    if (d.terrain_matches_town && z->town_type != -1) {
      z->terrain = native_terrain(z->town_type);
    } else {
      std::vector<int> terrains;
      // Terrain 6 can be drawn on level 1 only. A zone that allows no terrain gets 0.
      for (int tr = 0; tr < 8; ++tr)
        if (d.terrains[tr] && (tr != 6 || z->level == 1)) terrains.push_back(tr);
      z->terrain = terrains.empty() ? 0 : terrains[Rand() % terrains.size()];
    }
    // On level 1 this overrules both choices above: a zone of town type 4 has native terrain 0 and
    // still becomes 6, while town type 3 keeps its 7.
    if (z->level == 1 && z->terrain != 7) z->terrain = 6;
  }
  for (auto& z : zones) {
    if (z->town_type != -1) {
      z->resolved_town_type = z->town_type;
      continue;
    }
    // The rows are indexed by the final terrain, so this loop must follow the one above. Town type
    // 8 needs a map format above 0: on terrain 5, format 0 leaves only type 6. An empty row gives
    // -1.
    static const std::vector<int> by_terrain[9] = {{0, 1, 4}, {6}, {0, 1}, {2}, {7, 4}, {6, 8}, {5, 3, 4}, {3}, {}};
    std::vector<int> types;
    if (z->terrain >= 0 && z->terrain < 9)
      for (int tt : by_terrain[z->terrain])
        if (tt != 8 || m_map_format > 0) types.push_back(tt);
    z->resolved_town_type = types.empty() ? -1 : types[Rand() % types.size()];
  }
}

// Cells ------------------------------------------------------------------------------------------

namespace {

// Draws cell outlines by stamping tiles with a zone number. Lines may step diagonally; that is
// enough to hold the fill in lay_out_level(), which moves only along rows and columns.
struct t_line_painter {
  type_random_map& grid;
  int level;
  int zone;
  bool land;

  void plot(int x, int y) {
    if (!grid.inside(x, y)) return;
    type_tile& t = grid.get_tile(x, y, level);
    t.zone = static_cast<std::int8_t>(zone);
    if (land) t.set(tile_flag::land, true);
  }

  void straight(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    // The guard stops the walk on lines far off the map.
    for (int n = 0; n <= dx + dy + 1; ++n) {
      plot(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      // Both tests below use the error from before either correction; when both pass, the step is
      // diagonal.
      const int e2 = 2 * err;
      if (e2 > -dy) {
        err -= dy;
        x0 += sx;
      }
      if (e2 < dx) {
        err += dx;
        y0 += sy;
      }
    }
  }

  // Pushes the midpoint sideways at random and draws the two halves the same way; they share that
  // point, so the line has no break. From (0, 0) to (10, 0), a push of 3 gives the midpoint (5,
  // 3).
  void jagged(int x0, int y0, int x1, int y1, int limit, int depth = 0) {
    const int length = point_length(x1 - x0, y1 - y0);
    if (length <= 1 || depth > 24) {
      straight(x0, y0, x1, y1);
      return;
    }
    const int m = std::max(1, std::min(length, limit));
    // Centred on 0: m = 10 gives a push from -5 to 4. limit keeps long lines from swinging wider
    // than the zones allow.
    const int push = Rand() % m - m / 2;
    const int mx = (x0 + x1) / 2 - (y1 - y0) * push / length;
    const int my = (y0 + y1) / 2 + (x1 - x0) * push / length;
    jagged(x0, y0, mx, my, limit, depth + 1);
    jagged(mx, my, x1, y1, limit, depth + 1);
  }
};

// Cuts the segment to the rectangle [0, w - 1] x [0, h - 1]; false when nothing is left.
bool clip_segment(int& x0, int& y0, int& x1, int& y1, int w, int h) {
  // t0 and t1 bound the part that is kept, as fractions of the segment. Each side of the rectangle
  // raises t0 where the line enters or lowers t1 where it leaves. From (-10, 5) to (30, 5), the
  // left side gives r = -10 / -40 = 0.25, and the cut end lands on x = 0.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(x0), static_cast<double>(w - 1 - x0),
                       static_cast<double>(y0), static_cast<double>(h - 1 - y0)};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side: it is either wholly outside or not cut by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  // An end cut at the map's edge must land on it: the product may fall a hair short of
  // the whole number, and truncating it would leave a gap for the cell fill to leak through.
  auto tile = [](double v) {
    const double whole = std::round(v);
    return static_cast<int>(std::abs(v - whole) < 1e-6 ? whole : v);
  };
  // Both ends are worked out from the old x0 and y0 before those are overwritten.
  const int ax = tile(x0 + t0 * dx), ay = tile(y0 + t0 * dy);
  const int bx = tile(x0 + t1 * dx), by = tile(y0 + t1 * dy);
  x0 = ax;
  y0 = ay;
  x1 = bx;
  y1 = by;
  return true;
}

// The edges around a site, counter-clockwise.
std::vector<t_delaunay_edge*> site_ring(const type_delaunay& d, const type_zone* zone) {
  // Stays empty when the site never entered the triangulation, being outside its square or on top
  // of an earlier site. No outline is drawn for such a zone.
  std::vector<t_delaunay_edge*> ring;
  for (const auto& e : d.edges())
    if (e->data == zone && e->x == zone->x && e->y == zone->y) {
      t_delaunay_edge* k = e.get();
      do {
        ring.push_back(k);
        k = k->onext;
      } while (k != e.get() && ring.size() < d.edges().size());
      break;
    }
  return ring;
}

}  // namespace

// Turns the zone centres of one level into cells: triangulate, outline the cells along their
// Voronoi vertices, fill them from inside. create_zones() must have run, since positions and
// scaled sizes come from there. On level 0 the connections of water zones are then added to the
// template's definitions.
void type_random_map_generator::lay_out_level(type_template& chosen, int level) {
  type_delaunay triangulation;
  const int w = m_grid.get_width(), h = m_grid.get_height();
  for (auto& z : zones)
    if (z->level == level) triangulation.insert_site(z->x, z->y, z.get());
  // Zones added below sit from this index on. The loop goes by index because push_back may move
  // the list, and it stops here so that added zones do not spawn more.
  const std::size_t template_zones = zones.size();
  if (level == 1 || water != 0) {
    for (std::size_t i = 0; i < template_zones; ++i) {
      type_zone& z = *zones[i];
      if (z.level != level) continue;
      // Eight points at 45 degree steps, two zone sizes out. The slack lets a point lie off the
      // grid by up to one zone size in its own direction: with size 10 and k = 0, px may reach w +
      // 9.
      for (int k = 0; k < 32; k += 4) {
        const int c = table_cos(k), sn = table_sin(k);
        const int px = z.x + 2 * z.scaled_size * c / 10000;
        const int py = z.y + 2 * z.scaled_size * sn / 10000;
        const int slack_x = z.scaled_size * std::abs(c) / 10000;
        const int slack_y = z.scaled_size * std::abs(sn) / 10000;
        if (px < -slack_x || px >= w + slack_x || py < -slack_y || py >= h + slack_y) continue;
        type_zone_definition probe_definition;
        probe_definition.kind = kZoneJunction;
        probe_definition.size = z.scaled_size;
        probe_definition.monster_strength = 0;
        type_zone probe(&probe_definition);
        probe.level = level;
        if (!zone_fits_at(probe, px, py, level)) continue;
        if (level == 1) {
          // A site without a zone only takes ground away from its neighbours. The drawing and
          // filling loops below go over zones, so the inside of its cell keeps no zone number.
          triangulation.insert_site(px, py, nullptr);
          continue;
        }
        // Tiles keep zone numbers in a signed byte.
        if (zones.size() >= 127) continue;
        // The new id must equal the zone's position in zones, because tile numbers, touching and
        // connection_distance are all used with it as an index. The zone keeps a bare pointer to
        // the definition, which chosen owns, so chosen must outlive the zones.
        auto d = std::make_unique<type_zone_definition>();
        d->id = static_cast<int>(chosen.zones.size());
        d->kind = kZoneJunction;
        d->size = z.scaled_size;
        d->monster_strength = 0;
        d->treasure[0] = {100, 1000, 5};
        d->treasure[1] = {2000, 6000, 1};
        auto wz = std::make_unique<type_zone>(d.get());
        wz->town_type = -1;
        wz->terrain = kTerrainWater;
        wz->x = px;
        wz->y = py;
        wz->level = level;
        wz->scaled_size = z.scaled_size;
        // zone_fits_at() skips zones that are not placed; with this set, later points keep their
        // distance from the new zone.
        wz->placed = true;
        chosen.zones.push_back(std::move(d));
        zones.push_back(std::move(wz));
        triangulation.insert_site(px, py, zones.back().get());
      }
    }
  }
  triangulation.compute_voronoi_vertices();

  // In this case tiles get zone numbers but no land flag, and the outlines are straight.
  const bool islands_here = water == 2 && level == 0;
  for (auto& z : zones) {
    if (z->level != level) continue;
    const std::vector<t_delaunay_edge*> ring = site_ring(triangulation, z.get());
    if (ring.empty()) continue;
    t_line_painter painter{m_grid, level, z->id(), !islands_here};
    const bool straight = z->is_water() || islands_here;
    bool drew = false;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      // The triangle left of a lies between a and b, the one left of b just beyond b. The line
      // joining their centres is the cell side that b crosses, so the neighbour is the zone at the
      // far end of b.
      const t_delaunay_edge* a = ring[i];
      const t_delaunay_edge* b = ring[(i + 1) % ring.size()];
      int x0 = a->vx, y0 = a->vy, x1 = b->vx, y1 = b->vy;
      if (!clip_segment(x0, y0, x1, y1, w, h)) continue;
      drew = true;
      z->border_points.push_back({x0, y0});
      const type_zone* neighbour = b->sym->data;
      // The zone with the lower id draws a shared side. Drawn from both cells, two random jagged
      // lines would differ. The border point is stored before this test, so both zones record
      // their corners.
      if (neighbour && neighbour->id() < z->id()) continue;
      if (straight) {
        painter.straight(x0, y0, x1, y1);
      } else {
        const int limit = neighbour ? std::min(z->scaled_size, neighbour->scaled_size) : z->scaled_size;
        painter.jagged(x0, y0, x1, y1, limit);
      }
    }
    // No side crosses the grid when one cell covers all of it, as with a single zone on the level.
    // The edge of the grid then serves as the outline.
    if (!drew) {
      painter.straight(0, 0, w - 1, 0);
      painter.straight(w - 1, 0, w - 1, h - 1);
      painter.straight(w - 1, h - 1, 0, h - 1);
      painter.straight(0, h - 1, 0, 0);
    }
  }

  // A second pass, because the fill stops only at numbered tiles: with some outlines still undrawn
  // it would run into other cells.
  for (auto& z : zones) {
    if (z->level != level) continue;
    int sx = z->x, sy = z->y;
    // A centre off the grid cannot start the fill. The cell's Voronoi vertex lying deepest inside
    // the grid is used instead, at least one tile from the edge; without one the zone is not
    // filled.
    if (!m_grid.inside(sx, sy)) {
      const std::vector<t_delaunay_edge*> ring = site_ring(triangulation, z.get());
      int best = -1;
      for (const t_delaunay_edge* e : ring) {
        if (e->vx < 1 || e->vy < 1 || e->vx >= w - 1 || e->vy >= h - 1) continue;
        const int depth = std::min({e->vx, e->vy, w - 1 - e->vx, h - 1 - e->vy});
        if (depth > best) {
          best = depth;
          sx = e->vx;
          sy = e->vy;
        }
      }
      if (best < 0) continue;
    }
    // The start may lie on a drawn border: begin at the nearest free tile of this cell.
    if (m_grid.get_tile(sx, sy, level).zone >= 0) {
      bool found = false;
      for (int r = 1; r <= 2 && !found; ++r)
        for (int dy = -r; dy <= r && !found; ++dy)
          for (int dx = -r; dx <= r && !found; ++dx) {
            const int x = sx + dx, y = sy + dy;
            if (!m_grid.inside(x, y) || m_grid.get_tile(x, y, level).zone >= 0) continue;
            // Only a tile nearer this zone's site than any other site's.
            const long long own = (long long)(x - z->x) * (x - z->x) + (long long)(y - z->y) * (y - z->y);
            bool nearest = true;
            for (const auto& o : zones)
              if (o.get() != z.get() && o->level == level &&
                  (long long)(x - o->x) * (x - o->x) + (long long)(y - o->y) * (y - o->y) < own)
                nearest = false;
            if (nearest) {
              sx = x;
              sy = y;
              found = true;
            }
          }
      if (!found) continue;
    }
    // Fills by rows: take a free tile, stretch it to the whole run of free tiles around it, then
    // queue the free tiles above and below. A tile can be queued more than once, hence the second
    // test after the pop.
    std::vector<std::pair<int, int>> stack{{sx, sy}};
    while (!stack.empty()) {
      auto [x, y] = stack.back();
      stack.pop_back();
      if (!m_grid.inside(x, y) || m_grid.get_tile(x, y, level).zone >= 0) continue;
      int left = x;
      while (left > 0 && m_grid.get_tile(left - 1, y, level).zone < 0) --left;
      int right = x;
      while (right + 1 < w && m_grid.get_tile(right + 1, y, level).zone < 0) ++right;
      for (int xx = left; xx <= right; ++xx) {
        type_tile& t = m_grid.get_tile(xx, y, level);
        t.zone = static_cast<std::int8_t>(z->id());
        if (!islands_here) t.set(tile_flag::land, true);
        for (int dy : {-1, 1})
          if (m_grid.inside(xx, y + dy) && m_grid.get_tile(xx, y + dy, level).zone < 0)
            stack.push_back({xx, y + dy});
      }
    }
  }

  if (level != 0) return;
  // Which zones share a cell edge inside the map.
  const std::size_t n = zones.size();
  // Indexed by zone id and kept symmetric. Tiles without a zone are skipped, so a negative number
  // never becomes an index.
  std::vector<std::vector<bool>> touching(n, std::vector<bool>(n, false));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int a = m_grid.get_tile(x, y, 0).zone;
      if (a < 0) continue;
      for (int k : {0, 2}) {
        const int nx = x + kDirections[k].dx, ny = y + kDirections[k].dy;
        if (!m_grid.inside(nx, ny)) continue;
        const int b = m_grid.get_tile(nx, ny, 0).zone;
        if (b >= 0 && b != a) touching[a][b] = touching[b][a] = true;
      }
    }
  // Stores the link in both definitions, since the search below follows connections only from the
  // zone that holds them.
  auto connect_zones = [&](type_zone& a, type_zone& b, bool realised) {
    type_zone_connection c;
    c.wide = true;
    c.realised = realised;
    c.other = b.definition;
    a.definition->connections.push_back(c);
    c.other = a.definition;
    b.definition->connections.push_back(c);
  };
  for (std::size_t a = template_zones; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b)
      if (zones[a]->is_water() && zones[b]->is_water() && touching[a][b])
        connect_zones(*zones[a], *zones[b], true);
  // Works out each zone's distance to the others, in connection steps. It needs
  // init_zone_distances() to leave a zone's own distance at 0 and the rest high enough to be
  // improved.
  auto spread = [&] {
    for (auto& z : zones) z->init_zone_distances(static_cast<int>(n));
    // Breadth-first from every zone over the connection graph.
    for (std::size_t s = 0; s < n; ++s) {
      std::vector<std::size_t> queue{s};
      for (std::size_t q = 0; q < queue.size(); ++q) {
        type_zone& y = *zones[queue[q]];
        for (const auto& c : y.definition->connections) {
          const std::size_t w2 = static_cast<std::size_t>(c.other->id);
          if (w2 >= n) continue;
          if (zones[s]->connection_distance[w2] > zones[s]->connection_distance[y.id()] + 1) {
            zones[s]->connection_distance[w2] = static_cast<std::uint16_t>(zones[s]->connection_distance[y.id()] + 1);
            queue.push_back(w2);
          }
        }
      }
    }
  };
  spread();
  for (std::size_t wi = template_zones; wi < n; ++wi) {
    if (!zones[wi]->is_water()) continue;
    for (std::size_t ti = 0; ti < template_zones; ++ti) {
      type_zone& W = *zones[wi];
      type_zone& T = *zones[ti];
      if (T.level != 0 || !touching[wi][ti] || T.is_water()) continue;
      bool shortens = false;
      for (std::size_t ji = 0; ji < template_zones; ++ji) {
        if (ji == ti) continue;
        // A link between W and T is refused if it would give T a shorter way to some other zone.
        // With W one step from that zone, a T four steps away gives 1 + 1 < 4 and gets no link; a
        // T two steps away gives 2 < 2, which fails, and may be linked.
        if (W.connection_distance[ji] + 1 < T.connection_distance[ji]) shortens = true;
      }
      if (shortens) continue;
      connect_zones(W, T, false);
      // Each new link changes the distances that the next decision reads, so they are worked out
      // again at once.
      spread();
    }
  }
}
