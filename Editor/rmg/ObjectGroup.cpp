/*
 * Builds a compact cluster of objects on a 16 x 16 grid and finds the closed ring of tiles around
 * it. Objects are added one by one next to the entrances of earlier ones, and a guard is then set
 * on a ring tile from which an entrance can be reached. The tile flags carry the state between
 * these steps: they decide which tiles count as used, and the ring and the bounds are derived from
 * that. The ring is kept until it is emptied, so it has to be cleared before a changed group can
 * be traced again.
 */
#include "Editor/rmg/ObjectGroup.h"

#include <algorithm>

#include "foundation/Random.h"

type_object_group::type_object_group() : type_random_map(kSize, kSize, 1) { clear(); }

type_object_group::~type_object_group() { discard(); }

// Forgets the objects without deleting them; discard() is the call that frees them. The bounds
// start inverted so that the first used tile sets all four.
void type_object_group::clear() {
  objects.clear();
  ring.clear();
  reset_tiles();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      type_tile& t = get_tile(x, y, 0);
      t.set_terrain(0);
      t.set_terrain_picture(0);
      t.set(tile_flag::terrain_flip_h, false);
      t.set(tile_flag::terrain_flip_v, false);
    }
  has_guard = false;
  ring_reserved = false;
  min_x = min_y = 32000;
  max_x = max_y = -32000;
}

void type_object_group::discard() {
  for (type_object* o : objects) {
    o->release();
    delete o;
  }
  clear();
}

// The group owns the object from here on, until discard() or give_up_objects().
void type_object_group::add(type_object* object, int x, int y) {
  objects.push_back(object);
  place_object(*object, x, y, 0);
}

bool type_object_group::is_used(int x, int y) const {
  const type_tile& t = get_tile(x, y, 0);
  return !t.is_walkable() || t.has_entrance() || !t.is_keep_clear();
}

// Tries to put the new object's entrance on a tile next to an existing entrance and picks one
// fitting spot at random. A spot offered by two objects is listed twice and so is likelier. On
// false the object still belongs to the caller.
bool type_object_group::add_beside(type_object* object) {
  const type_object_template& tmpl = object->get_template();
  std::vector<std::pair<int, int>> candidates;
  for (type_object* p : objects) {
    const int ex = p->entrance_x(), ey = p->entrance_y();
    const bool every_side = enterable_from_every_side(p->object_class());
    // Objects enterable from every side offer all eight neighbours, the others only directions 1
    // to 3, on the south side.
    for (int d = every_side ? 7 : 3; d >= (every_side ? 0 : 1); --d) {
      const int ax = ex + kDirections[d].dx + tmpl.entrance_column();
      const int ay = ey + kDirections[d].dy + tmpl.entrance_row();
      // Keeps three tiles free at each edge of the grid. An object 2 wide may have its anchor at x
      // 4 to 12 and so covers columns 3 to 12 at most.
      if (tmpl.width() + 2 <= ax && ax < 13 && tmpl.height() + 2 <= ay && ay < 13 &&
          guard_fits(tmpl, ax, ay))
        candidates.push_back({ax, ay});
    }
  }
  if (candidates.empty()) return false;
  const auto [x, y] = candidates[Rand() % candidates.size()];
  add(object, x, y);
  return true;
}

// Here x and y are the anchor and ex and ey the entrance tile. Despite the name, add_beside() uses
// this test for ordinary objects too.
bool type_object_group::guard_fits(const type_object_template& tmpl, int x, int y) const {
  const int ex = x - tmpl.entrance_column(), ey = y - tmpl.entrance_row();
  const int c = tmpl.object_class();
  // Tells whether the neighbour in direction d holds an entrance that matters. Unless any is set,
  // objects that vanish when visited and can be entered from every side don't count.
  auto entrance_at = [&](int d, bool any) {
    const int nx = ex + kDirections[d].dx, ny = ey + kDirections[d].dy;
    if (!inside(nx, ny)) return false;
    const type_tile& t = get_tile(nx, ny, 0);
    if (!t.has_entrance()) return false;
    if (any) return true;
    const int oc = t.first_object_class();
    return !(removed_when_visited(oc) && enterable_from_every_side(oc));
  };
  if (!enterable_from_every_side(c))
    for (int d : {5, 6, 7})
      if (entrance_at(d, true)) return false;
  for (int d : {0, 1, 2, 3, 4})
    if (entrance_at(d, false)) return false;
  if (c == 54 || c == 9) {
    if (footprint_collides(tmpl, x, y, 0, -1, false)) return false;
    // One neighbour must be open and lie outside the approach tiles that place_guard() marks as
    // obstacle area, so that the guard can be met from outside the group.
    for (const t_direction& d : kDirections) {
      const int nx = ex + d.dx, ny = ey + d.dy;
      if (!inside(nx, ny)) continue;
      const type_tile& t = get_tile(nx, ny, 0);
      if (t.is_walkable() && !t.has_entrance() && !t.is_obstacle_area()) return true;
    }
    return false;
  }
  return !footprint_collides(tmpl, x, y, 0, -1, true);
}

bool type_object_group::place_guard(type_object* guard) {
  // Traced before the flags change below, so the ring still hugs the objects themselves.
  trace_ring();
  for (type_object* p : objects) {
    const int ex = p->entrance_x(), ey = p->entrance_y();
    const bool every_side = enterable_from_every_side(p->object_class());
    for (int d = every_side ? 7 : 4; d >= 0; --d) {
      const int nx = ex + kDirections[d].dx, ny = ey + kDirections[d].dy;
      if (!inside(nx, ny)) continue;
      type_tile& n = get_tile(nx, ny, 0);
      if (n.has_entrance() || !n.is_walkable()) continue;
      // Marks the tile as an approach to an entrance; only such ring tiles can take the guard. The
      // open tiles around it then lose keep clear, which makes them count as used.
      n.set_obstacle_area(true);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (!inside(nx + dx, ny + dy)) continue;
          type_tile& b = get_tile(nx + dx, ny + dy, 0);
          if (b.is_walkable() && !b.has_entrance()) b.set_keep_clear(false);
        }
    }
  }
  const type_object_template& tmpl = guard->get_template();
  std::vector<std::pair<int, int>> candidates;
  for (std::size_t i = ring.size(); i-- > 0;) {
    const auto [x, y] = ring[i];
    if (inside(x, y) && get_tile(x, y, 0).is_obstacle_area() && guard_fits(tmpl, x, y))
      candidates.push_back({x, y});
  }
  // The guard stays with the caller, but the marks made above remain on the grid.
  if (candidates.empty()) return false;
  const auto [gx, gy] = candidates[Rand() % candidates.size()];
  add(guard, gx, gy);
  const int ex = guard->entrance_x(), ey = guard->entrance_y();
  const bool border_guard = tmpl.object_class() == 9;
  for (int k = 0; k < 8; ++k) {
    const int nx = ex + kDirections[k].dx, ny = ey + kDirections[k].dy;
    if (!inside(nx, ny)) continue;
    type_tile& n = get_tile(nx, ny, 0);
    // Gives the open tiles around the guard back, so they no longer count as used. A border guard
    // keeps the approach tiles closed.
    if (n.is_walkable() && !(border_guard && n.is_obstacle_area())) n.set_keep_clear(true);
    // Reaches the tiles two steps from the guard's entrance: a straight neighbour leads to one, a
    // diagonal to three. For k = 1 these are directions 0, 1 and 2, for k = 2 only 2.
    const int first = k & 1 ? k - 1 : k, last = k & 1 ? k + 1 : k;
    for (int d = first; d <= last; ++d) {
      const int fx = nx + kDirections[d & 7].dx, fy = ny + kDirections[d & 7].dy;
      if (!inside(fx, fy)) continue;
      type_tile& f = get_tile(fx, fy, 0);
      if (!f.is_obstacle_area() && !f.is_keep_clear() && f.is_walkable()) f.set_keep_clear(true);
    }
  }
  guard_x = ex;
  guard_y = ey;
  has_guard = true;
  // trace_ring() returns at once while the ring has points, so it must be emptied before the guard
  // can be enclosed.
  ring.clear();
  compute_bounds();
  trace_ring();
  return true;
}

// Also true for a group without objects.
bool type_object_group::all_removed_when_visited() const {
  return std::all_of(objects.begin(), objects.end(),
                     [](const type_object* o) { return removed_when_visited(o->object_class()); });
}

// The maxima are exclusive: a single used tile at (5, 7) gives 5, 7 and 6, 8. With no used tile
// the bounds stay inverted.
void type_object_group::compute_bounds() {
  min_x = min_y = 32000;
  max_x = max_y = -32000;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (is_used(x, y)) {
        min_x = std::min(min_x, x);
        min_y = std::min(min_y, y);
        max_x = std::max(max_x, x + 1);
        max_y = std::max(max_y, y + 1);
      }
}

// Walks around the used tiles in straight steps, keeping them on the right. It starts above the
// first used tile in row order, which may be row -1, so users of the ring must check inside().
void type_object_group::trace_ring() {
  if (!ring.empty()) return;
  int sx = -1, sy = -1;
  for (int y = 0; y < kSize && sx < 0; ++y)
    for (int x = 0; x < kSize; ++x)
      if (is_used(x, y)) {
        sx = x;
        sy = y - 1;
        break;
      }
  if (sx < 0) return;
  auto outside = [&](int x, int y) { return !inside(x, y) || !is_used(x, y); };
  int x = sx, y = sy, last = 6;  // as if the last move had been N
  for (int guard = 0; guard < 4 * kSize * kSize; ++guard) {
    ring.push_back({x, y});
    int moved = -1;
    // Tries a right turn first, then straight on, left and back. After N (6) the order is 0, 6, 4,
    // 2.
    for (int k = 0, d = (last + 2) & 7; k < 4; ++k, d = (d + 6) & 7)
      if (outside(x + kDirections[d].dx, y + kDirections[d].dy)) {
        moved = d;
        break;
      }
    if (moved < 0) break;
    x += kDirections[moved].dx;
    y += kDirections[moved].dy;
    last = moved;
    if (x == sx && y == sy) break;
  }
}

void type_object_group::reserve_ring() {
  ring_reserved = true;
  for (auto [x, y] : ring)
    if (inside(x, y)) get_tile(x, y, 0).set(tile_flag::ring_reserved, true);
}
