// Terrain of the generated map: zone extents, island shapes, water and rock, each zone's
// terrain, decorative islands, blocked shores and the rock of the underground.
#include <algorithm>
#include <queue>

#include "Editor/rmg/RandomMapGenerator.h"
#include "foundation/Random.h"

namespace {

constexpr unsigned kSpecialTiles = 4;

// Chamfer flood (2 straight, 3 diagonal) over the zone's tiles from the given sources.
void chamfer_flood(type_random_map& grid, int level, int zone,
                   const std::vector<std::pair<int, int>>& sources) {
  using t_item = std::pair<int, int>;
  // Min-heap on distance, so the nearest tile is settled first. A tile index is x + w * y, which
  // lets the pair order itself by distance and then by position.
  std::priority_queue<t_item, std::vector<t_item>, std::greater<t_item>> queue;
  const int w = grid.get_width();
  for (auto [x, y] : sources) queue.push({0, x + w * y});
  while (!queue.empty()) {
    const auto [d, index] = queue.top();
    queue.pop();
    const int x = index % w, y = index / w;
    const type_tile& here = grid.get_tile(x, y, level);
    // An entry is stale when a shorter path has lowered the tile since it was queued. Sources
    // outside the zone skip this test, because their own crossing_distance belongs to another zone
    // and says nothing about this flood.
    if (here.zone == zone && here.crossing_distance < d) continue;
    for (int k = 0; k < 8; ++k) {
      const int nx = x + kDirections[k].dx, ny = y + kDirections[k].dy;
      if (!grid.inside(nx, ny)) continue;
      type_tile& n = grid.get_tile(nx, ny, level);
      if (n.zone != zone) continue;
      const int nd = d + (k & 1 ? 3 : 2);
      // Distances are only ever lowered, so the caller must first reset the zone to a high value.
      // Flooding again from a new source then updates just the tiles that are nearer to it than to
      // the earlier ones.
      if (nd < n.crossing_distance) {
        n.crossing_distance = static_cast<std::uint16_t>(nd);
        // Stores the opposite step, pointing back to the tile this one was reached from: k = 1
        // gives 5, k = 6 gives 10 & 7 = 2. It relies on kDirections running round in a ring, with
        // the diagonals at odd indices.
        n.set_back_direction((k + 4) & 7);
        queue.push({nd, nx + w * ny});
      }
    }
  }
}

// Midpoint displacement over the nodes of a w by h rectangle; tile values 0-255.
class t_height_field {
public:
  t_height_field(int w, int h) : m_w(w), m_nodes((w + 1) * (h + 1), 0), m_tiles(w * h, 0) {
    // A 12 by 12 field starts at 24 / 4 + 1 = 7. The + 1 keeps the amplitude above zero, which
    // jitter needs for its modulo.
    const int amplitude = (w + h) / 4 + 1;
    split(0, 0, w, h, amplitude, true);
  }
  int at(int x, int y) const { return m_tiles[x + m_w * y]; }

private:
  int& node(int x, int y) { return m_nodes[x + (m_w + 1) * y]; }
  // With a non-negative Rand(), amplitude 7 gives -3 to 3, 4 gives -2 to 1, and 1 always gives 0.
  static int jitter(int amplitude) { return Rand() % amplitude - amplitude / 2; }

  void split(int x0, int y0, int x1, int y1, int amplitude, bool first) {
    if (x1 - x0 <= 1 && y1 - y0 <= 1) {
      // Halving a side of length 1 leaves one half with no width or height. Such a piece covers no
      // tile and must not write one.
      if (x1 > x0 && y1 > y0) {
        const int v = (node(x0, y0) + node(x1, y0) + node(x0, y1) + node(x1, y1)) / 4;
        m_tiles[x0 + m_w * y0] = std::clamp(v, 0, 255);
      }
      return;
    }
    const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    node(mx, y0) = (node(x0, y0) + node(x1, y0)) / 2 + jitter(amplitude);
    node(mx, y1) = (node(x0, y1) + node(x1, y1)) / 2 + jitter(amplitude);
    node(x0, my) = (node(x0, y0) + node(x0, y1)) / 2 + jitter(amplitude);
    node(x1, my) = (node(x1, y0) + node(x1, y1)) / 2 + jitter(amplitude);
    const int centre = (node(x0, y0) + node(x1, y0) + node(x0, y1) + node(x1, y1)) / 4 + jitter(amplitude);
    // The first centre is set to a fixed positive height while the outer corners start at 0, so
    // the field tends to rise in the middle and fall off at the rim. The random centre is still
    // computed above, so the first call uses as many Rand() draws as the others.
    node(mx, my) = first ? amplitude / 2 : centre;
    // Halves rounding up: 7, 4, 2, 1, and then stays at 1, so it never reaches the zero that
    // jitter cannot divide by.
    const int next = (amplitude - 1) / 2 + 1;
    split(x0, y0, mx, my, next, false);
    split(mx, y0, x1, my, next, false);
    split(x0, my, mx, y1, next, false);
    split(mx, my, x1, y1, next, false);
  }

  int m_w;
  std::vector<int> m_nodes;
  std::vector<int> m_tiles;
};

}  // namespace

void type_random_map_generator::paint_zone_terrain() {
  const int w = m_grid.get_width(), h = m_grid.get_height(), levels = m_grid.get_levels();
  std::vector<long long> sum_x(zones.size()), sum_y(zones.size()), count(zones.size());
  for (int level = 0; level < levels; ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int z = m_grid.get_tile(x, y, level).zone;
        // Tiles without a zone are skipped. The tile's zone number is used as an index here and
        // compared with id() further down, so the two must agree.
        if (z < 0 || z >= static_cast<int>(zones.size())) continue;
        zones[z]->extend_bounds(x, y);
        sum_x[z] += x;
        sum_y[z] += y;
        ++count[z];
      }
  for (std::size_t i = 0; i < zones.size(); ++i) {
    type_zone& z = *zones[i];
    // A zone without tiles keeps the centre it had, which also avoids dividing by zero.
    if (count[i] > 0) {
      z.x = static_cast<int>(sum_x[i] / count[i]);
      z.y = static_cast<int>(sum_y[i] / count[i]);
    }
    if (water != 2 || z.level != 0 || z.is_water() || z.border_points.empty()) continue;
    // Island: pull the cell's border towards the centre and fill inside the new shore.
    std::vector<std::pair<int, int>> pulled;
    for (auto [bx, by] : z.border_points) {
      const int length = point_length(bx - z.x, by - z.y);
      // Pulls by a quarter of the distance, at least 4 tiles but never past halfway: length 40
      // moves 10, 12 moves 4, and 6 moves 3.
      const int pull = std::min(std::max(length / 4, 4), length / 2);
      if (length == 0) {
        pulled.push_back({bx, by});
        continue;
      }
      pulled.push_back({bx - (bx - z.x) * pull / length, by - (by - z.y) * pull / length});
    }
    auto plot = [&](int x, int y) {
      if (!m_grid.inside(x, y)) return;
      type_tile& t = m_grid.get_tile(x, y, 0);
      // Only the zone's own tiles are marked, so a shore that bulges over the border leaves the
      // neighbour unchanged.
      if (t.zone == z.id()) t.set(tile_flag::land, true);
    };
    // Four-connected steps, so that the fill below cannot slip through a corner.
    auto line = [&](int x0, int y0, int x1, int y1) {
      plot(x0, y0);
      for (int guard = 0; (x0 != x1 || y0 != y1) && guard < 4 * (w + h); ++guard) {
        if (std::abs(x1 - x0) >= std::abs(y1 - y0))
          x0 += x1 > x0 ? 1 : -1;
        else
          y0 += y1 > y0 ? 1 : -1;
        plot(x0, y0);
      }
    };
    // Splits the segment at a midpoint pushed sideways and recurses on both halves. The lambda
    // receives itself as self because it cannot name itself. The depth limit ends the recursion
    // even where the push and integer rounding keep a piece from shrinking.
    auto jagged = [&](auto& self, int x0, int y0, int x1, int y1, int depth) -> void {
      const int length = point_length(x1 - x0, y1 - y0);
      if (length <= 1 || depth > 24) {
        line(x0, y0, x1, y1);
        return;
      }
      // For length 20 and scaled_size 30, m is 10 and push runs from -5 to 4. From (0, 0) to (20,
      // 0), a push of 4 puts the midpoint at (10, 4). The lower limit of 1 keeps the modulo valid
      // and gives no push.
      const int m = std::max(1, std::min(z.scaled_size / 2, length / 2));
      const int push = Rand() % m - m / 2;
      const int mx = (x0 + x1) / 2 - (y1 - y0) * push / length;
      const int my = (y0 + y1) / 2 + (x1 - x0) * push / length;
      self(self, x0, y0, mx, my, depth + 1);
      self(self, mx, my, x1, y1, depth + 1);
    };
    // The modulo joins the last point to the first. The shore must be closed, or the fill would
    // run out to the zone border, so border_points has to be in order around the zone.
    for (std::size_t k = 0; k < pulled.size(); ++k) {
      const auto [x0, y0] = pulled[k];
      const auto [x1, y1] = pulled[(k + 1) % pulled.size()];
      jagged(jagged, x0, y0, x1, y1, 0);
    }
    if (!m_grid.inside(z.x, z.y)) continue;
    std::vector<std::pair<int, int>> stack{{z.x, z.y}};
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      stack.pop_back();
      if (!m_grid.inside(x, y)) continue;
      type_tile& t = m_grid.get_tile(x, y, 0);
      // The land flag serves both as the shore that stops the fill and as the mark of a visited
      // tile.
      if (t.zone != z.id() || t.has(tile_flag::land)) continue;
      t.set(tile_flag::land, true);
      for (const t_direction& d : kDirections) stack.push_back({x + d.dx, y + d.dy});
    }
  }
  // Rock and water are laid over whole levels before any zone is painted; done later, they would
  // cover the zones' terrain.
  if (levels == 2) {
    type_random_map underground(m_grid, 1);
    TTerrainPlacementOp op(underground, kTerrainRock, kSpecialTiles);
    op.PlaceRect(0, 0, w, h);
  }
  if (levels == 2) advance(12500);
  {
    type_random_map surface(m_grid, 0);
    TTerrainPlacementOp op(surface, kTerrainWater, kSpecialTiles);
    op.PlaceRect(0, 0, w, h);
  }
  for (auto& z : zones) {
    if (z->is_water()) continue;
    {
      type_random_map view(m_grid, z->level);
      TTerrainPlacementOp op(view, z->terrain, kSpecialTiles);
      for (int y = std::max(z->min_y, 0); y < std::min(z->max_y, h); ++y)
        for (int x = std::max(z->min_x, 0); x < std::min(z->max_x, w); ++x) {
          const type_tile& t = m_grid.get_tile(x, y, z->level);
          // Painting depends on the land flag, so a zone that skipped the island step must already
          // have its land marked before this call. Unmarked tiles keep the water or rock laid
          // above.
          if (t.zone == z->id() && t.has(tile_flag::land)) op.PlaceRect(x, y, 1, 1);
        }
    }
    // An even share per zone, 1975 each for 8 zones. Water zones leave the loop earlier and add
    // nothing.
    advance(15800 / static_cast<int>(zones.size()));
  }
}

void type_random_map_generator::add_water_islands(type_zone& zone) {
  if (!zone.is_water() || zone.min_x > zone.max_x) return;
  const int w = m_grid.get_width(), h = m_grid.get_height(), level = zone.level;
  for (int y = zone.min_y; y < zone.max_y; ++y)
    for (int x = zone.min_x; x < zone.max_x; ++x) {
      type_tile& t = m_grid.get_tile(x, y, level);
      if (t.zone != zone.id()) continue;
      // Higher than the distances the flood will write, and within 16 bits. The resets here also
      // overwrite reached_from_zone, which block_unconnected_shores reads, so the order of the two
      // calls matters.
      t.crossing_distance = 32000;
      t.set_back_direction(0);
      t.reached_from_zone = 0;
    }
  std::vector<std::pair<int, int>> sources;
  // Scans one tile beyond the bounds to catch the neighbours that touch the zone. The map edge is
  // no source, so distances do not fall towards it; the limits of 3 and 4 tiles below keep centres
  // away from it instead.
  for (int y = zone.min_y - 1; y <= zone.max_y; ++y)
    for (int x = zone.min_x - 1; x <= zone.max_x; ++x)
      if (m_grid.inside(x, y) && m_grid.get_tile(x, y, level).zone != zone.id()) sources.push_back({x, y});
  chamfer_flood(m_grid, level, zone.id(), sources);
  const int x_lo = std::max(zone.min_x, 3), x_hi = std::min(zone.max_x, w - 4);
  const int y_lo = std::max(zone.min_y, 3), y_hi = std::min(zone.max_y, h - 4);
  // Each round places one island and floods again from its centre, which drops to 0. The
  // candidates therefore shrink every time, and the loop ends when no tile is 20 or more away from
  // other zones and earlier centres.
  for (;;) {
    std::vector<std::pair<int, int>> deep;
    for (int y = y_lo; y < y_hi; ++y)
      for (int x = x_lo; x < x_hi; ++x) {
        const type_tile& t = m_grid.get_tile(x, y, level);
        if (t.zone == zone.id() && t.crossing_distance >= 20) deep.push_back({x, y});
      }
    if (deep.empty()) break;
    const auto [cx, cy] = deep[Rand() % deep.size()];
    const int distance = m_grid.get_tile(cx, cy, level).crossing_distance;
    // Distance 20 gives 6 - 5 = 1 and so always radius 3; distance 26 gives 3 to 5; larger
    // distances are capped at 6. Even the corner of a radius 6 box is at most 6 diagonal steps
    // away, a cost of 18, so with the minimum of 20 the box stays inside the zone.
    const int r = std::min(Rand() % std::max(1, distance / 3 - 5) + 3, 6);
    const int x0 = std::max(cx - r, 0), y0 = std::max(cy - r, 0);
    const int x1 = std::min(cx + r, w), y1 = std::min(cy + r, h);
    t_height_field field(x1 - x0, y1 - y0);
    {
      type_random_map view(m_grid, level);
      TTerrainPlacementOp op(view, Rand() % 6, kSpecialTiles);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (field.at(x - x0, y - y0) > 0) op.PlaceRect(x, y, 1, 1);
    }
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        type_tile& t = m_grid.get_tile(x, y, level);
        // Tests the terrain after painting, so only tiles that are now land become obstacle area,
        // and locked ones are left alone.
        if (!t.is_water() && !t.locked) t.set_obstacle_area(true);
      }
    advance(1000);
    // With 0 here the flood cannot write a distance or back direction into its own source.
    m_grid.get_tile(cx, cy, level).crossing_distance = 0;
    chamfer_flood(m_grid, level, zone.id(), {{cx, cy}});
  }
}

void type_random_map_generator::block_unconnected_shores() {
  const int w = m_grid.get_width(), h = m_grid.get_height();
  for (int level = 0; level < m_grid.get_levels(); ++level) {
    struct t_remembered {
      int x, y, terrain;
    };
    // Painting waits until the level has been scanned. Filling water at once would change the
    // is_water() tests for the tiles that follow.
    std::vector<t_remembered> remembered;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const type_tile& t = m_grid.get_tile(x, y, level);
        if (!t.is_water() || t.zone < 0 || t.reached_from_zone < 0) continue;
        const int from = t.reached_from_zone;
        int land_terrain = -1;
        for (int dy = -1; dy <= 1 && land_terrain < 0; ++dy)
          for (int dx = -1; dx <= 1 && land_terrain < 0; ++dx) {
            if (!m_grid.inside(x + dx, y + dy)) continue;
            const type_tile& n = m_grid.get_tile(x + dx, y + dy, level);
            // Looks for a neighbour that is open, passable land and takes the terrain of the first
            // one found. Obstacle marks set below take effect during the scan, so land blocked for
            // one water tile no longer counts for the next.
            if (n.has(tile_flag::open) && !n.is_obstacle_area() && !n.is_rock() && !n.is_water())
              land_terrain = n.terrain();
          }
        if (land_terrain < 0) continue;
        // A shore stays open when the water's zone has a connection to the zone it was reached
        // from. The range test must come first, as it guards the index.
        if (t.zone >= static_cast<int>(zones.size()) || zones[t.zone]->definition->find_connection(from))
          continue;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if (!m_grid.inside(x + dx, y + dy)) continue;
            type_tile& n = m_grid.get_tile(x + dx, y + dy, level);
            n.set_obstacle_area(true);
            // Neighbouring shores can record the same tile more than once; entries are painted in
            // the order they were found.
            if (n.is_water()) remembered.push_back({x + dx, y + dy, land_terrain});
          }
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            if (!m_grid.inside(x + dx, y + dy)) continue;
            type_tile& n = m_grid.get_tile(x + dx, y + dy, level);
            // Clears the flag one tile further out than the blocked square, but not on tiles that
            // hold objects or are locked.
            if (n.objects.empty() && !n.locked) n.set(tile_flag::keep_clear, false);
          }
      }
      advance(20);
    }
    // The operation below takes its first terrain from front(), which needs a non-empty list.
    if (remembered.empty()) continue;
    type_random_map view(m_grid, level);
    TTerrainPlacementOp op(view, remembered.front().terrain, kSpecialTiles);
    int current = remembered.front().terrain;
    for (const t_remembered& r : remembered) {
      if (r.terrain != current) {
        op.SetTerrain(r.terrain, kSpecialTiles);
        current = r.terrain;
      }
      op.PlaceRect(r.x, r.y, 1, 1);
    }
  }
}

void type_random_map_generator::carve_underground() {
  const int w = m_grid.get_width(), h = m_grid.get_height();
  {
    type_random_map view(m_grid, 1);
    TTerrainPlacementOp op(view, kTerrainRock, kSpecialTiles);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const type_tile& t = m_grid.get_tile(x, y, 1);
        // Fills open ground that nothing needs clear. Objects are not tested here, so a tile
        // holding one can turn to rock until the next pass restores it. Level 1 must exist.
        if (t.has(tile_flag::open) && !t.is_keep_clear() && !t.is_rock() && !t.has_entrance())
          op.PlaceRect(x, y, 1, 1);
      }
  }
  advance(1200);
  for (auto& z : zones) {
    if (z->level != 1 || z->is_water()) continue;
    type_random_map view(m_grid, 1);
    TTerrainPlacementOp op(view, z->terrain, kSpecialTiles);
    for (int y = std::max(z->min_y, 0); y < std::min(z->max_y, h); ++y)
      for (int x = std::max(z->min_x, 0); x < std::min(z->max_x, w); ++x) {
        const type_tile& t = m_grid.get_tile(x, y, 1);
        // Gives the zone's terrain back to rock tiles that must stay clear or hold objects. It has
        // to follow the rock pass, since it looks for the rock that pass leaves. Tiles of water
        // zones are not restored.
        if (t.zone == z->id() && t.is_rock() && (t.is_keep_clear() || !t.objects.empty()))
          op.PlaceRect(x, y, 1, 1);
      }
  }
  advance(1200);
}
