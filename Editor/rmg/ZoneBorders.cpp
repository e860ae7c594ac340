// Zone borders and connections: which tiles stay clear and which become obstacle area,
// and every connection of the template made real as gates, a shipyard, subterranean
// gates or monoliths, with guards and border guards.
#include <algorithm>
#include <set>
#include <tuple>

#include "Editor/rmg/RandomMapGenerator.h"
#include "foundation/Random.h"

namespace {

// Paints a wandering lane of clear tiles by halving a line again and again and pushing each
// midpoint sideways. It writes straight into the grid of one level, and can note where side lanes
// may start.
struct t_lane_painter {
  type_random_map& grid;
  int level;
  // Each entry is a start tile followed by a direction, and the set drops exact duplicates. Null
  // means that no side lanes are collected.
  std::set<std::tuple<int, int, int, int>>* branches;

  // A piece that can't be halved clears the ground around its end point. The next piece starts at
  // that same point, so the pieces join up into one lane.
  void segment(int x1, int y1, int x2, int y2, int depth = 0) {
    int mx = (x1 + x2 + 1) / 2, my = (y1 + y2 + 1) / 2;
    // The midpoint rounds up, so a piece from (3,0) to (4,0) gets midpoint (4,0), equal to its
    // end, and stops here. The depth limit ends pieces that the sideways push keeps from
    // shrinking.
    if ((mx == x1 && my == y1) || (mx == x2 && my == y2) || depth > 30) {
      grid.keep_clear_around(x2, y2, level);
      return;
    }
    const int length = std::max(1, point_length(x2 - x1, y2 - y1));
    // With length 8 the push runs from -4 to 3. The two lines below apply it at right angles to
    // the piece: from (0,0) to (8,0) with push 3, the midpoint (4,0) moves to (4,3).
    const int push = Rand() % length - length / 2;
    mx += -(y2 - y1) * push / length;
    my += (x2 - x1) * push / length;
    // Pieces shorter than 8 start no side lanes, which limits their number. A longer one offers
    // two from its midpoint, in the two opposite directions square to the piece.
    if (length >= 8 && branches && grid.inside(mx, my)) {
      branches->insert({mx, my, -(y2 - y1), x2 - x1});
      branches->insert({mx, my, y2 - y1, -(x2 - x1)});
    }
    segment(x1, y1, mx, my, depth + 1);
    segment(mx, my, x2, y2, depth + 1);
  }
};

}  // namespace

// The order of the passes matters. Lanes are cut through an obstacle-filled map, then thinned,
// then zone borders are closed over them. Only after that are tiles linked and connections made,
// because both work on the finished clear and obstacle marks.
void type_random_map_generator::mark_zone_borders() {
  const int w = m_grid.get_width(), h = m_grid.get_height(), levels = m_grid.get_levels();
  for (int level = 0; level < levels; ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        type_tile& t = m_grid.get_tile(x, y, level);
        // Locked tiles keep the marks they already have, here and in the water pass below.
        if (t.locked) continue;
        // Tiles holding objects start out clear so that what stands there isn't buried. The rest
        // start as obstacle area, out of which the lanes are cut.
        if (!t.objects.empty())
          t.set_keep_clear(true);
        else
          t.set_obstacle_area(true);
      }
  for (int level = 0; level < levels; ++level) {
    std::set<std::tuple<int, int, int, int>> branches;
    t_lane_painter painter{m_grid, level, &branches};
    // Each level gets one main lane from edge to edge: one of the two diagonals, or the vertical
    // or horizontal middle line.
    switch (Rand() % 4) {
      case 0: painter.segment(0, 0, w - 1, h - 1); break;
      case 1: painter.segment(w / 2, 0, w / 2, h - 1); break;
      case 2: painter.segment(w - 1, 0, 0, h - 1); break;
      default: painter.segment(0, h / 2, w - 1, h / 2); break;
    }
    // This painter has no branch set, so a side lane can't start further side lanes while the set
    // is being walked.
    t_lane_painter branch_painter{m_grid, level, nullptr};
    for (const auto& [sx, sy, dx, dy] : branches) {
      const int length = std::max(1, point_length(dx, dy));
      int x = sx, y = sy;
      for (int step = 1; step <= 4 * (w + h); ++step) {
        // Each step is worked out from the start tile, not from the step before, so rounding
        // errors don't add up along the lane.
        const int nx = sx + dx * step / length, ny = sy + dy * step / length;
        // Stopping one tile short of the edge keeps the 3x3 look below inside the map. x and y
        // then still hold the last good tile.
        if (nx < 1 || ny < 1 || nx >= w - 1 || ny >= h - 1) break;
        x = nx;
        y = ny;
        // The first two steps skip the test because the start lies on the main lane, whose own
        // cleared tiles would end the walk at once.
        if (step <= 2) continue;
        bool near_clear = false;
        for (int ky = -1; ky <= 1; ++ky)
          for (int kx = -1; kx <= 1; ++kx)
            if (m_grid.get_tile(x + kx, y + ky, level).is_keep_clear()) near_clear = true;
        if (near_clear) break;
      }
      // The walk must end at least 5 tiles from its start to be worth a lane: a straight 5 gives
      // 25 and passes, while 4 across and 2 down gives 20 and is dropped.
      if ((x - sx) * (x - sx) + (y - sy) * (y - sy) > 24) branch_painter.segment(sx, sy, x, y);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        type_tile& t = m_grid.get_tile(x, y, level);
        // Water and rock are marked clear after the lanes are drawn, so that the obstacle marks of
        // the first pass don't stay on them.
        if ((t.is_water() || t.is_rock()) && !t.locked) t.set_keep_clear(true);
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Land touching an obstacle tile loses its clear mark, which thins the lanes. Water keeps
        // the mark it has just been given, and entrance tiles keep theirs so that objects stay
        // reachable.
        if (!m_grid.get_tile(x, y, level).is_obstacle_area()) continue;
        for (int ky = -1; ky <= 1; ++ky)
          for (int kx = -1; kx <= 1; ++kx) {
            if (!m_grid.inside(x + kx, y + ky)) continue;
            type_tile& n = m_grid.get_tile(x + kx, y + ky, level);
            if (n.is_walkable() && !n.is_water() && !n.has_entrance()) n.set_keep_clear(false);
          }
      }
  }
  // Closed borders.
  for (int level = 0; level < levels; ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // A tile is closed when one of its eight neighbours inside the map lies across a border
        // that must not be walked over. The search stops at the first such neighbour.
        type_tile& t = m_grid.get_tile(x, y, level);
        if (t.zone < 0 || t.is_water() || t.is_rock() || t.has_entrance()) continue;
        const type_zone_definition& own = *zones[t.zone]->definition;
        bool closed = false;
        for (int ky = -1; ky <= 1 && !closed; ++ky)
          for (int kx = -1; kx <= 1 && !closed; ++kx) {
            if (!m_grid.inside(x + kx, y + ky)) continue;
            const type_tile& n = m_grid.get_tile(x + kx, y + ky, level);
            if (n.zone < 0) {
              // A neighbour without a zone closes the tile only when it is water, so a coast gets
              // an obstacle edge.
              closed = n.is_water();
            } else if (n.zone != t.zone) {
              const type_zone_connection* c = own.find_connection(n.zone);
              // Between two zones the border stays open only for a connection marked wide, and on
              // level 1 not even then. A missing connection counts as closed.
              closed = level == 1 || !c || !c->wide;
            }
          }
        if (!closed) continue;
        t.set_obstacle_area(true);
        // Five neighbours lose their clear mark as well: left, right and the three above. Tiles
        // with objects are left alone.
        for (int kx = -1; kx <= 1; ++kx)
          for (int ky : {-1, 0}) {
            if ((kx == 0 && ky == 0) || !m_grid.inside(x + kx, y + ky)) continue;
            type_tile& n = m_grid.get_tile(x + kx, y + ky, level);
            if (n.objects.empty()) n.set_keep_clear(false);
          }
      }
  advance(1600);
  for (int level = 0; level < levels; ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const type_tile& t = m_grid.get_tile(x, y, level);
        // This looks for land that belongs to no zone and is still neither obstacle, occupied nor
        // an entrance, so that no open ground is left outside the zones.
        if (t.zone >= 0 || !t.is_walkable() || t.is_water() || !t.objects.empty() || t.has_entrance() ||
            t.is_obstacle_area())
          continue;
        m_grid.obstacle_area_around(x, y, level);
      }
  for (auto& z : zones) add_water_islands(*z);
  // link_zone_tiles resets the distances, back links and crossing data that realise_connections
  // reads, so it has to run first.
  link_zone_tiles();
  block_unconnected_shores();
  realise_connections();
  advance(6400);
}

// Follows the previous links from a tile back to where the distances were counted from, and clears
// the way. The distances must have been computed before. The step limit of one more than the tiles
// of a level stops a walk caught in a loop.
void type_random_map_generator::clear_path_back(int x, int y, int level, bool narrow) {
  const int limit = m_grid.get_width() * m_grid.get_height() + 1;
  for (int guard = 0; guard < limit && m_grid.inside(x, y); ++guard) {
    type_tile& t = m_grid.get_tile(x, y, level);
    // Distance 0 is the source and needs no clearing, and 30000 or more means the tile was not
    // reached. Both end the walk before the tile is touched.
    if (t.distance < 1 || t.distance > 29999) break;
    // seal_around leaves such a mark. A path crossing it opens the tile and turns the mark into a
    // real border guard of that colour, so the new path doesn't bypass the seal.
    if (t.locked && t.pending_guard >= 0) {
      const int colour = t.pending_guard;
      t.unlock();
      // A guard only on a free tile: one already standing there keeps the way shut.
      if (t.objects.empty())
        for (auto& tmpl : m_templates[9])
          if (tmpl->subclass() == colour) {
            type_object* guard = new type_object(tmpl.get());
            // An object is placed by its anchor, so the entrance offset is added to make the
            // guard's entrance fall on the path tile itself.
            const int ax = x + tmpl->entrance_column(), ay = y + tmpl->entrance_row();
            if (m_grid.inside(ax, ay))
              place_object(guard, ax, ay, level);
            else
              delete guard;
            break;
          }
    }
    t.set_keep_clear(true);
    // A wide path also takes the obstacle mark off the tiles around it, but doesn't mark them
    // clear. Locked tiles and other zones are left out, since widening would otherwise open a seal
    // or a border.
    if (!narrow)
      for (int ky = -1; ky <= 1; ++ky)
        for (int kx = -1; kx <= 1; ++kx) {
          if (!m_grid.inside(x + kx, y + ky)) continue;
          type_tile& n = m_grid.get_tile(x + kx, y + ky, level);
          if (n.zone == t.zone && !n.locked) n.set(tile_flag::obstacle_area, false);
        }
    if (t.previous.x < 0) break;
    x = t.previous.x;
    y = t.previous.y;
  }
}

// Collects each tile of the zone where the template fits and picks one at random. It places
// nothing, and leaves where untouched when it returns false.
bool type_random_map_generator::place_anywhere(type_object_template& tmpl, type_zone& zone,
                                               t_map_point& where) {
  std::vector<std::pair<int, int>> fits;
  // The anchor is the lower right corner of an object, so it may lie past the zone's right and
  // bottom bounds while the body still reaches into the zone. can_place decides the rest.
  for (int y = std::max(zone.min_y, 0); y < std::min(zone.max_y + 6, m_grid.get_height()); ++y)
    for (int x = std::max(zone.min_x, 0); x < std::min(zone.max_x + 8, m_grid.get_width()); ++x)
      if (m_grid.can_place(tmpl, x, y, zone.level, zone.id(), zone.terrain)) fits.push_back({x, y});
  if (fits.empty()) return false;
  const auto [x, y] = fits[Rand() % fits.size()];
  where = t_map_point{x, y, zone.level};
  return true;
}

// Makes the same search as place_anywhere but stops at the first fit and draws no random number.
// It lets a caller check both ends of a pair before placing either.
bool type_random_map_generator::fits_anywhere(type_object_template& tmpl, type_zone& zone) {
  for (int y = std::max(zone.min_y, 0); y < std::min(zone.max_y + 6, m_grid.get_height()); ++y)
    for (int x = std::max(zone.min_x, 0); x < std::min(zone.max_x + 8, m_grid.get_width()); ++x)
      if (m_grid.can_place(tmpl, x, y, zone.level, zone.id(), zone.terrain)) return true;
  return false;
}

// Places count border guards in a row to the right from (x, y), with one key tent of their colour
// in key_zone. It returns the colour, or -1 with nothing placed, so callers can fall back on an
// ordinary guard.
int type_random_map_generator::place_border_guards(int x, int y, int level, int count,
                                                   type_zone& key_zone) {
  const int colour = lowest_key_colour;
  // Colours run from 0 to 15, and 16 means that none is free.
  if (colour >= 16) return -1;
  type_object_template* tent = nullptr;
  for (auto& t : m_templates[10])
    if (t->subclass() == colour) {
      tent = t.get();
      break;
    }
  if (!tent) return -1;
  type_object_template* guard = nullptr;
  for (auto& t : m_templates[9])
    if (t->subclass() == colour) {
      guard = t.get();
      break;
    }
  if (!guard) return -1;
  // A tile that already holds an object (a guard an earlier seal left on the way) takes
  // no second one; the key tent is then not placed either.
  for (int k = 0; k < count; ++k)
    if (m_grid.inside(x + k, y) && !m_grid.get_tile(x + k, y, level).objects.empty()) return -1;
  // The tent comes last of the things that can fail. Once it is placed the guards follow, so no
  // guard is left on the map without a tent for its colour.
  t_map_point where;
  if (!place_anywhere(*tent, key_zone, where)) return -1;
  place_object(new type_object(tent), where.x, where.y, where.level);
  for (int k = 0; k < count; ++k) {
    const int tx = x + k;
    if (!m_grid.inside(tx, y)) continue;
    type_tile& t = m_grid.get_tile(tx, y, level);
    // An earlier seal may have locked this tile. It is opened and cleared first, so that the guard
    // itself is what bars the way.
    t.unlock();
    t.set_keep_clear(true);
    const int ax = tx + guard->entrance_column(), ay = y + guard->entrance_row();
    if (m_grid.inside(ax, ay)) place_object(new type_object(guard), ax, ay, level);
  }
  // Marking the colour used and looking for the next free one keeps a second call from reusing it:
  // with 0 and 1 taken, the next is 2.
  key_colour_used[colour] = true;
  recompute_lowest_key_colour();
  return colour;
}

// Closes the 3x3 block around a guarded entrance so that it can't be walked around. Occupied tiles
// are skipped, which leaves the border guard placed just before in its place, so call this after
// place_border_guards.
void type_random_map_generator::seal_around(int x, int y, int level, int colour) {
  for (int ky = -1; ky <= 1; ++ky)
    for (int kx = -1; kx <= 1; ++kx) {
      if (!m_grid.inside(x + kx, y + ky)) continue;
      type_tile& t = m_grid.get_tile(x + kx, y + ky, level);
      if (!t.objects.empty()) continue;
      t.set_obstacle_area(true);
      // The lock remembers the colour, and clear_path_back turns it into a guard if a later path
      // has to cross here.
      t.lock_with_guard(colour);
    }
  // The entrance of a monolith without a visiting tile lies 8 columns and 6 rows from
  // its anchor, possibly off the map.
  if (!m_grid.inside(x, y)) return;
  // The tile one step back along the path is opened again, or the seal would also cut the entrance
  // off from its own zone. A negative x means there is no such link.
  const t_map_point p = m_grid.get_tile(x, y, level).previous;
  if (p.x >= 0 && m_grid.inside(p.x, p.y)) {
    type_tile& t = m_grid.get_tile(p.x, p.y, level);
    t.unlock();
    t.set_keep_clear(true);
  }
}

namespace {

// Never onto a tile that holds an object already.
void place_guard_on(type_random_map_generator& gen, type_object* guard, int x, int y, int level) {
  // The function takes the guard over: it is either placed with its entrance on (x, y) or deleted,
  // so callers must not use the pointer afterwards.
  const int ax = x + guard->get_template().entrance_column();
  const int ay = y + guard->get_template().entrance_row();
  if (gen.grid().inside(ax, ay) && gen.grid().inside(x, y) && gen.grid().get_tile(x, y, level).objects.empty())
    gen.place_object(guard, ax, ay, level);
  else
    delete guard;
}

}  // namespace

// Opens gates over land between two neighbouring zones of one level. False means that no usable
// crossing exists, and realise_connections then tries the next kind of link.
bool type_random_map_generator::gate_connection(type_zone& a, type_zone_connection& c, type_zone& b,
                                                const std::vector<t_map_point>& crossings) {
  if (a.level != b.level || a.is_water() || b.is_water()) return false;
  std::vector<t_map_point> candidates;
  int count = 0, smallest = 100;
  for (const t_map_point& p : crossings) {
    const type_tile& t = m_grid.get_tile(p.x, p.y, p.level);
    // The crossing must lie in a and have been reached from b, so that its back direction points
    // at the tile across the border. Both tiles have to be free of objects.
    if (t.zone != a.id() || t.reached_from_zone != b.id() || !t.objects.empty()) continue;
    const int d = t.back_direction();
    const int ax = p.x + kDirections[d].dx, ay = p.y + kDirections[d].dy;
    if (!m_grid.inside(ax, ay)) continue;
    const type_tile& across = m_grid.get_tile(ax, ay, p.level);
    if (!across.objects.empty() || !across.is_walkable()) continue;
    // The count takes in usable crossings at whatever distance, while candidates keeps just those
    // with the smallest one. Crossings farther than 100 are counted but never become candidates.
    ++count;
    if (t.crossing_distance > smallest) continue;
    if (t.crossing_distance < smallest) {
      smallest = t.crossing_distance;
      candidates.clear();
    }
    candidates.push_back(p);
  }
  if (candidates.empty()) return false;
  int g = c.wide ? 0 : guard_value(c.value, monster_strength);
  // With the zones this close and neither a guard nor a border guard wanted, the connection counts
  // as made without a gate.
  if (smallest == 1 && g == 0 && !c.border_guard) return true;
  // There is one gate for each started 40 crossings: 40 give 1, 41 give 2 and 81 give 3. The
  // number never exceeds the candidates left to draw from.
  const int gates = std::min<int>(static_cast<int>(candidates.size()), (count + 39) / 40);
  for (int i = 0; i < gates; ++i) {
    const int k = Rand() % static_cast<int>(candidates.size());
    const t_map_point p = candidates[k];
    // The drawn tile is taken out so that two gates can't share it.
    candidates.erase(candidates.begin() + k);
    const int d = m_grid.get_tile(p.x, p.y, p.level).back_direction();
    const int ax = p.x + kDirections[d].dx, ay = p.y + kDirections[d].dy;
    // Both sides are linked back into their own zones. With border guards the path stays narrow,
    // since a widened one would leave room to pass beside the guard.
    clear_path_back(p.x, p.y, p.level, c.border_guard);
    clear_path_back(ax, ay, p.level, c.border_guard);
    a.gate_points.push_back({p.x, p.y});
    b.gate_points.push_back({ax, ay});
    int gate_g = g;
    if (c.border_guard) {
      // The key tent for the guard on a's side goes into b, and the one for the guard on b's side
      // goes into a. The two guards have different colours because the first call uses its colour
      // up.
      const int colour = place_border_guards(p.x, p.y, p.level, 1, b);
      if (colour >= 0) {
        seal_around(p.x, p.y, p.level, colour);
        gate_g = 0;
      }
      const int other = place_border_guards(ax, ay, p.level, 1, a);
      if (other >= 0) {
        seal_around(ax, ay, p.level, other);
        gate_g = 0;
      }
    }
    if (gate_g > 0)
      if (type_object* guard = make_guard(gate_g, a)) {
        // One monster guard serves the whole gate, on a randomly chosen side. It is left out when
        // either side got a border guard.
        if (Rand() & 1)
          place_guard_on(*this, guard, ax, ay, p.level);
        else
          place_guard_on(*this, guard, p.x, p.y, p.level);
      }
  }
  return true;
}

// Flood-fills the water beside a shipyard and sets the visited flag on it and on the land along
// its shore. shipyard_route reads that flag to see that a shore can already be reached by ship.
void type_random_map_generator::mark_shipyard_sea(const type_object& shipyard) {
  // These are the columns just left and right of a three-wide shipyard, on the anchor row and the
  // row below.
  static const int offsets[4][2] = {{-3, 0}, {1, 0}, {-3, 1}, {1, 1}};
  const int level = shipyard.level;
  for (const auto& o : offsets) {
    const int sx = shipyard.x + o[0], sy = shipyard.y + o[1];
    if (!m_grid.inside(sx, sy) || !m_grid.get_tile(sx, sy, level).is_water()) continue;
    std::vector<std::pair<int, int>> stack{{sx, sy}};
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      stack.pop_back();
      type_tile& t = m_grid.get_tile(x, y, level);
      // A tile can be pushed several times before it is popped, so this test keeps the fill
      // finite. It also ends the fill at once for a sea that is already marked.
      if (t.has(tile_flag::visited)) continue;
      t.set(tile_flag::visited, true);
      for (const t_direction& d : kDirections) {
        const int nx = x + d.dx, ny = y + d.dy;
        if (!m_grid.inside(nx, ny)) continue;
        type_tile& n = m_grid.get_tile(nx, ny, level);
        // Shore land gets the flag but isn't pushed, so the fill never crosses land.
        if (n.is_water())
          stack.push_back({nx, ny});
        else
          n.set(tile_flag::visited, true);
      }
    }
    // Only the sea at the first offset that touches water is filled.
    return;
  }
}

// Joins two zones of one level by sea. It succeeds without building when a shipyard already serves
// the shore, and otherwise places one on a's coast. False leaves the map unchanged.
bool type_random_map_generator::shipyard_route(type_zone& a, type_zone_connection& c, type_zone& b) {
  if (a.level != b.level) return false;
  const int level = a.level;
  for (int y = std::max(a.min_y, 0); y < std::min(a.max_y, m_grid.get_height()); ++y)
    for (int x = std::max(a.min_x, 0); x < std::min(a.max_x, m_grid.get_width()); ++x) {
      const type_tile& t = m_grid.get_tile(x, y, level);
      // A border tile towards b already carries the mark of mark_shipyard_sea, so an earlier
      // shipyard covers this connection too.
      if (t.zone == a.id() && t.reached_from_zone == b.id() && t.has(tile_flag::visited)) return true;
    }
  // One shipyard template is drawn for the whole map. The flag is set even when the list is empty,
  // so the draw isn't repeated.
  if (!shipyard_chosen) {
    shipyard_chosen = true;
    auto& list = m_templates[87];
    if (!list.empty()) shipyard_template = list[Rand() % list.size()].get();
  }
  if (!shipyard_template) return false;
  type_object_template& tmpl = *shipyard_template;
  static const int offsets[4][2] = {{-3, 0}, {1, 0}, {-3, 1}, {1, 1}};
  auto walkable_land = [&](int x, int y) {
    if (!m_grid.inside(x, y)) return false;
    const type_tile& t = m_grid.get_tile(x, y, level);
    return t.is_walkable() && !t.is_water() && !t.has_entrance();
  };
  std::vector<std::pair<int, int>> candidates;
  for (int y = std::max(a.min_y, 0); y < std::min(a.max_y, m_grid.get_height()); ++y)
    for (int x = std::max(a.min_x, 0); x < std::min(a.max_x, m_grid.get_width()); ++x) {
      const type_tile& t = m_grid.get_tile(x, y, level);
      if (t.zone != a.id() || t.reached_from_zone != b.id() || t.is_water()) continue;
      // The body covers the columns ax - 2 to ax, so these three anchors are the ones that put the
      // border tile x under the shipyard.
      for (int ax = x; ax <= x + 2; ++ax) {
        if (m_grid.footprint_collides(tmpl, ax, y, level, a.id(), false)) continue;
        bool ok = true;
        for (int dy = 0; dy < 2 && ok; ++dy)
          for (int dx = 0; dx < 3 && ok; ++dx) ok = walkable_land(ax - dx, y - dy);
        if (!ok) continue;
        bool sea = false;
        // The neighbouring water must also be marked clear, since obstacles may fill water that
        // isn't.
        for (const auto& o : offsets) {
          const int sx = ax + o[0], sy = y + o[1];
          if (m_grid.inside(sx, sy) && m_grid.get_tile(sx, sy, level).is_water() &&
              m_grid.get_tile(sx, sy, level).is_keep_clear())
            sea = true;
        }
        const int bx = ax - tmpl.width();
        if (!sea || !m_grid.inside(bx, y) || m_grid.get_tile(bx, y, level).is_water()) continue;
        // The row below is the way in and the guard's place: on water the shipyard
        // could never be visited.
        for (int k = 0; k < tmpl.width() && ok; ++k) ok = walkable_land(ax - k, y + 1);
        // So are the three border guards centred under the entrance.
        const int ex = ax - tmpl.entrance_column(), ey = y - tmpl.entrance_row();
        for (int k = -1; k <= 1 && ok && c.border_guard; ++k) ok = walkable_land(ex + k, ey + 1);
        if (!ok) continue;
        candidates.push_back({ax, y});
      }
    }
  if (candidates.empty()) return false;
  const auto [x, y] = candidates[Rand() % candidates.size()];
  // A shipyard carries its owner in the map file, unowned here.
  type_object* shipyard = new type_flaggable(&tmpl);
  place_object(shipyard, x, y, level);
  const int ex = shipyard->entrance_x(), ey = shipyard->entrance_y();
  town_entrances.push_back({ex, ey, level});
  // The row below the shipyard stays open for visitors. Its tiles are recorded as gate points,
  // which carve_junction_corridors joins up if the zone is a junction.
  for (int k = 0; k < tmpl.width(); ++k) {
    const int tx = x - k, ty = y + 1;
    if (!m_grid.inside(tx, ty)) continue;
    m_grid.get_tile(tx, ty, level).set_keep_clear(true);
    a.gate_points.push_back({tx, ty});
  }
  mark_shipyard_sea(*shipyard);
  int g = c.wide ? 0 : guard_value(c.value, monster_strength);
  // The three guards stand from ex - 1 to ex + 1, one row under the entrance, so the way in can't
  // be taken slantwise past a single guard.
  if (c.border_guard && place_border_guards(ex - 1, ey + 1, level, 3, b) >= 0) g = 0;
  if (g > 0)
    if (type_object* guard = make_guard(g, a)) place_guard_on(*this, guard, ex, ey + 1, level);
  return true;
}

// Joins zones on different levels by two gates at the same column and row, one on each level. The
// caller leaves out a water zone b, while a is tested here.
bool type_random_map_generator::subterranean_gates(type_zone& a, type_zone_connection& c, type_zone& b) {
  if (a.is_water() || a.level == b.level) return false;
  if (!gate_chosen) {
    gate_chosen = true;
    auto& list = m_templates[103];
    if (!list.empty()) gate_template = list[Rand() % list.size()].get();
  }
  if (!gate_template) return false;
  type_object_template& tmpl = *gate_template;
  std::vector<std::pair<int, int>> best;
  int best_sum = -1;
  // Only the overlap of both zones' bounds is searched, because one (x, y) has to serve both
  // levels.
  const int x0 = std::max({a.min_x, b.min_x, 0}), x1 = std::min({a.max_x, b.max_x, m_grid.get_width()});
  const int y0 = std::max({a.min_y, b.min_y, 0}), y1 = std::min({a.max_y, b.max_y, m_grid.get_height()});
  // The tile below the entrance is the way in and the guard's place: it must be the
  // zone's walkable land on both levels, or the gate could stand with water below it.
  auto way_in = [&](int x, int y, const type_zone& z) {
    const int ax = x - tmpl.entrance_column(), ay = y - tmpl.entrance_row() + 1;
    if (!m_grid.inside(ax, ay)) return false;
    const type_tile& t = m_grid.get_tile(ax, ay, z.level);
    return t.zone == z.id() && t.is_walkable() && !t.is_water() && !t.has_entrance();
  };
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const type_tile& ta = m_grid.get_tile(x, y, a.level);
      const type_tile& tb = m_grid.get_tile(x, y, b.level);
      if (ta.zone != a.id() || tb.zone != b.id()) continue;
      if (m_grid.footprint_collides(tmpl, x, y, a.level, a.id(), false) ||
          m_grid.footprint_collides(tmpl, x, y, b.level, b.id(), false) || !way_in(x, y, a) ||
          !way_in(x, y, b))
        continue;
      // The clearances of both levels are added and the largest sum wins: 3 and 5 give 8, which
      // beats 4 and 3. Ties are settled at random.
      const int sum = ta.clearance + tb.clearance;
      if (sum > best_sum) {
        best_sum = sum;
        best.clear();
      }
      if (sum == best_sum) best.push_back({x, y});
    }
  if (best.empty()) return false;
  const auto [x, y] = best[Rand() % best.size()];
  int g = c.wide ? 0 : guard_value(c.value, monster_strength);
  const int ex = x - tmpl.entrance_column(), ey = y - tmpl.entrance_row();
  for (type_zone* z : {&a, &b}) {
    place_object(new type_object(&tmpl), x, y, z->level);
    z->gate_points.push_back({ex, ey});
    if (m_grid.inside(ex, ey + 1)) m_grid.get_tile(ex, ey + 1, z->level).set_keep_clear(true);
  }
  // Both gates stand before a key tent is looked for: a tent in the other zone could
  // otherwise take the other gate's place.
  if (c.border_guard)
    for (type_zone* z : {&a, &b})
      if (place_border_guards(ex, ey + 1, z->level, 1, z == &a ? b : a) >= 0) g = 0;
  // A border guard placed on either level has already set g to 0. Otherwise both gates get their
  // own monster guard.
  if (g > 0)
    for (type_zone* z : {&a, &b})
      if (type_object* guard = make_guard(g, *z)) place_guard_on(*this, guard, ex, ey + 1, z->level);
  return true;
}

// The last resort of realise_connections: it links two zones wherever they lie, either by a pair
// of two-way monoliths or by four one-way ones. It may place nothing, and reports no result.
void type_random_map_generator::monolith_pair(type_zone& a, type_zone_connection& c, type_zone& b) {
  std::vector<type_object_template*> two_way;
  for (auto& t : m_templates[45]) two_way.push_back(t.get());
  // An entrance and an exit belong together by their position in the two lists, so the shorter
  // list sets the number of pairs.
  std::vector<std::pair<type_object_template*, type_object_template*>> one_way;
  for (std::size_t i = 0; i < m_templates[43].size() && i < m_templates[44].size(); ++i)
    one_way.push_back({m_templates[43][i].get(), m_templates[44][i].get()});
  const int kinds = static_cast<int>(two_way.size() + one_way.size());
  if (kinds == 0) return;
  // The turn runs through the two-way kinds first and then the one-way pairs. With 3 two-way and 2
  // one-way, turn 4 takes one-way pair 1 and the next turn is 0, so kinds repeat only after all 5
  // had their turn.
  const int i = next_monolith_pair % kinds;
  next_monolith_pair = (next_monolith_pair + 1) % kinds;
  // put holds g by reference, so once one end has a border guard, the ends placed after it get no
  // monster guard.
  int g = c.wide ? 0 : guard_value(c.value, monster_strength);
  auto put = [&](type_object_template* tmpl, type_zone& zone, type_zone& other, std::vector<type_object*>& list) {
    t_map_point where;
    if (!place_anywhere(*tmpl, zone, where)) return;
    type_object* m = new type_object(tmpl);
    place_object(m, where.x, where.y, where.level);
    list.push_back(m);
    const int ex = m->entrance_x(), ey = m->entrance_y();
    zone.gate_points.push_back({ex, ey});
    if (c.border_guard) {
      // The guard stands on the way in: a mark alone is only turned into a guard when a
      // path happens to cross it, and otherwise leaves the monolith walled in.
      const int colour = place_border_guards(ex, ey + 1, zone.level, 1, other);
      if (colour >= 0) {
        seal_around(ex, ey, zone.level, colour);
        g = 0;
      }
    }
    if (g > 0)
      if (type_object* guard = make_guard(g, zone)) place_guard_on(*this, guard, ex, ey + 1, zone.level);
  };
  // A monolith whose other end finds no room (a zone without tiles, or one too full)
  // would stand alone, leading nowhere: then the pair is not made at all.
  if (i < static_cast<int>(two_way.size())) {
    if (!fits_anywhere(*two_way[i], a) || !fits_anywhere(*two_way[i], b)) return;
    put(two_way[i], a, b, two_way_monoliths);
    put(two_way[i], b, a, two_way_monoliths);
  } else {
    const auto& [entrance, exit] = one_way[i - two_way.size()];
    for (type_zone* z : {&a, &b})
      if (!fits_anywhere(*entrance, *z) || !fits_anywhere(*exit, *z)) return;
    // Each zone gets an entrance and an exit, so that the connection can be travelled in both
    // directions.
    put(entrance, a, b, one_way_monoliths);
    put(exit, a, b, one_way_monoliths);
    put(entrance, b, a, one_way_monoliths);
    put(exit, b, a, one_way_monoliths);
  }
}

// Works in two passes: first land gates, shipyards and subterranean gates for all zones, then
// monoliths for what is left. The crossings are gathered once beforehand, for all levels, and
// shared by the gate searches.
void type_random_map_generator::realise_connections() {
  std::vector<t_map_point> crossings;
  const int w = m_grid.get_width(), h = m_grid.get_height();
  for (int level = 0; level < m_grid.get_levels(); ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const type_tile& t = m_grid.get_tile(x, y, level);
        if (t.is_water() || t.is_rock() || !t.has(tile_flag::open) || t.reached_from_zone < 0) continue;
        const int d = t.back_direction();
        const int nx = x + kDirections[d].dx, ny = y + kDirections[d].dy;
        if (!m_grid.inside(nx, ny)) continue;
        const type_tile& n = m_grid.get_tile(nx, ny, level);
        // Back across the border there must be land of another zone, or no gate could be walked
        // through there.
        if (n.zone >= 0 && n.zone != t.zone && !n.is_water() && !n.is_rock())
          crossings.push_back({x, y, level});
      }
  auto other_end = [&](type_zone& a, type_zone_connection& c) -> type_zone_connection* {
    return c.other->find_connection(a.id());
  };
  auto zone_of = [&](const type_zone_connection& c) -> type_zone* {
    const int id = c.other->id;
    return id >= 0 && id < static_cast<int>(zones.size()) ? zones[id].get() : nullptr;
  };
  for (auto& zp : zones) {
    type_zone& a = *zp;
    if (a.is_water()) continue;
    for (auto& c : a.definition->connections) {
      if (c.realised) continue;
      type_zone* b = zone_of(c);
      if (!b) continue;
      bool done = gate_connection(a, c, *b, crossings) || shipyard_route(a, c, *b);
      if (!done && !b->is_water()) done = subterranean_gates(a, c, *b);
      if (!done) continue;
      c.realised = true;
      // Both zones list the connection, so the opposite entry is marked as well, or it would be
      // made a second time when the other zone's turn comes.
      if (type_zone_connection* back = other_end(a, c)) back->realised = true;
    }
  }
  for (auto& zp : zones) {
    type_zone& a = *zp;
    if (a.is_water()) continue;
    bool open = false;
    for (auto& c : a.definition->connections) open |= !c.realised;
    if (!open) continue;
    // Shipyards standing in this zone mark their seas again, so that the retry below can accept a
    // shore they serve before building a new one.
    for (const auto& o : m_objects)
      if (o->object_class() == 87 && zone_at(o->entrance_x(), o->entrance_y(), o->level) == a.id())
        mark_shipyard_sea(*o);
    for (auto& c : a.definition->connections) {
      if (c.realised) continue;
      type_zone* b = zone_of(c);
      if (!b) continue;
      if (!shipyard_route(a, c, *b)) {
        // A monolith is never put into a water zone, so such a connection stays unrealised.
        if (b->is_water()) continue;
        monolith_pair(a, c, *b);
      }
      c.realised = true;
      if (type_zone_connection* back = other_end(a, c)) back->realised = true;
    }
  }
}

// Fills a zone with obstacles except for winding corridors between its gate points.
// realise_connections must have recorded those points before.
void type_random_map_generator::carve_junction_corridors(type_zone& zone) {
  const int level = zone.level;
  for (int y = std::max(zone.min_y, 0); y < std::min(zone.max_y, m_grid.get_height()); ++y)
    for (int x = std::max(zone.min_x, 0); x < std::min(zone.max_x, m_grid.get_width()); ++x) {
      type_tile& t = m_grid.get_tile(x, y, level);
      if (t.zone != zone.id() || t.is_water()) continue;
      // Distances and links from link_zone_tiles are wiped, so that the searches below see this
      // zone's land as not yet reached.
      t.distance = 32000;
      t.previous = t_map_point();
      if (t.objects.empty()) t.set_obstacle_area(true);
    }
  // Without gates nothing has to be joined, and the zone stays filled with obstacles.
  if (zone.gate_points.empty()) return;
  auto corridor_tile = [&](int x, int y) {
    if (!m_grid.inside(x, y)) return;
    type_tile& t = m_grid.get_tile(x, y, level);
    if (t.zone != zone.id()) return;
    t.set_keep_clear(true);
    for (int ky = -1; ky <= 1; ++ky)
      for (int kx = -1; kx <= 1; ++kx)
        if (m_grid.inside(x + kx, y + ky)) {
          type_tile& n = m_grid.get_tile(x + kx, y + ky, level);
          // Neighbours just lose the obstacle mark, which gives the corridor some width. Locked
          // tiles and other zones keep theirs.
          if (n.zone == zone.id() && !n.locked) n.set(tile_flag::obstacle_area, false);
        }
  };
  // Bends the line like the lane painter does. The lambda is handed to itself as self because it
  // can't call itself by name.
  auto corridor = [&](auto& self, int x0, int y0, int x1, int y1, int depth) -> void {
    const int length = point_length(x1 - x0, y1 - y0);
    if (length <= 1 || depth > 24) {
      // Four-connected steps keep the corridor walkable.
      corridor_tile(x0, y0);
      // From (0,0) to (3,1) this visits (1,0), (2,0), (3,0) and then (3,1), changing one
      // coordinate at a time and the longer distance first.
      for (int guard = 0; (x0 != x1 || y0 != y1) && guard < 1000; ++guard) {
        if (std::abs(x1 - x0) >= std::abs(y1 - y0))
          x0 += x1 > x0 ? 1 : -1;
        else
          y0 += y1 > y0 ? 1 : -1;
        corridor_tile(x0, y0);
      }
      return;
    }
    // The bend is bounded by the zone's scaled size. With length 10 and size 6 the push runs from
    // -3 to 2, so the midpoint shifts by 3 tiles at most.
    const int m = std::max(1, std::min(length, zone.scaled_size));
    const int push = Rand() % m - m / 2;
    const int mx = (x0 + x1) / 2 - (y1 - y0) * push / length;
    const int my = (y0 + y1) / 2 + (x1 - x0) * push / length;
    self(self, x0, y0, mx, my, depth + 1);
    self(self, mx, my, x1, y1, depth + 1);
  };
  const auto [fx, fy] = zone.gate_points.front();
  if (!m_grid.inside(fx, fy)) return;
  m_grid.compute_distances(fx, fy, level, false);
  for (std::size_t i = 1; i < zone.gate_points.size(); ++i) {
    const auto [gx, gy] = zone.gate_points[i];
    if (!m_grid.inside(gx, gy)) continue;
    const type_tile& g = m_grid.get_tile(gx, gy, level);
    // A distance below 1 means that this gate point is already a source, and one above 30000 that
    // no way to it was found. Neither needs a corridor.
    if (g.distance < 1 || g.distance > 30000) continue;
    int sx = gx, sy = gy;
    // Walks the links back to the source this gate was reached from. The corridor is then drawn
    // between those two ends and needn't follow the links themselves.
    for (int guard = 0; guard < m_grid.get_width() * m_grid.get_height(); ++guard) {
      const type_tile& t = m_grid.get_tile(sx, sy, level);
      if (t.distance == 0 || t.previous.x < 0) break;
      sx = t.previous.x;
      sy = t.previous.y;
    }
    corridor(corridor, gx, gy, sx, sy, 0);
    m_grid.compute_distances(gx, gy, level, false);
  }
}
