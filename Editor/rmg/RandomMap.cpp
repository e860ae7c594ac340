/*
 * Stores the tile grid in packed words and answers the questions the generator asks of it: whether
 * an object fits, whether its surroundings stay connected, and how far tiles lie from a start.
 * Placing an object writes tile flags and object lists, which the placement tests and the distance
 * search then read. Object cells are counted leftwards and upwards from the anchor tile, so cell
 * (dx, dy) lies at (x - dx, y - dy). The road and river adapters at the end write into the same
 * tiles, and the river one also updates planning flags around a cell.
 */
#include "Editor/rmg/RandomMap.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <queue>

#include "Editor/rmg/GeneratorObjects.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/GameTables.h"

namespace {

// The member pointer selects the trait column. The range check comes first so that an invalid
// class never indexes the table.
bool class_flag(int object_class, unsigned char TObjectClassTraits::*flag) {
  return IsValidObjectClass(object_class) && ObjectClassTraits[object_class].*flag != 0;
}

}  // namespace

bool occupies_entrance(int c) { return class_flag(c, &TObjectClassTraits::flag1); }
bool enterable_from_every_side(int c) { return class_flag(c, &TObjectClassTraits::flag2); }
bool removed_when_visited(int c) { return class_flag(c, &TObjectClassTraits::flag3); }
bool is_obstacle_class(int c) { return class_flag(c, &TObjectClassTraits::flag4); }
int list_index_of(int c) { return IsValidObjectClass(c) ? ObjectClassTraits[c].substitute : -1; }

int point_length(long long dx, long long dy) {
  const long long sq = dx * dx + dy * dy;
  // The floating-point root may land on either side of the integer root, so the loops correct it
  // exactly. For (2, 2) the square is 8 and the result 2, as 9 exceeds 8.
  long long r = static_cast<long long>(std::sqrt(static_cast<double>(sq)));
  while (r * r > sq) --r;
  while ((r + 1) * (r + 1) <= sq) ++r;
  return static_cast<int>(r);
}

// Tiles ---------------------------------------------------------------------------------

void type_tile::reset() {
  objects.clear();
  previous = t_map_point();
  distance = kUnreached;
  crossing_distance = kUnreached;
  clearance = kUnreached;
  zone = -1;
  reached_from_zone = -1;
  // Terrain is water with picture 21; the river and road type bits become zero.
  tile_word = 8u | (21u << 6);
  // Only the visited bit survives a reset. Flips, road picture, back direction and the other
  // planning flags are dropped.
  flag_word = (flag_word & tile_flag::visited) | tile_flag::open | tile_flag::keep_clear;
  locked = false;
  pending_guard = -1;
  mouth = -1;
}

int type_tile::first_object_class() const {
  return objects.empty() ? -1 : objects.front()->object_class();
}

void type_tile::remove_object(type_object* object) {
  auto found = std::find(objects.begin(), objects.end(), object);
  if (found == objects.end()) return;
  objects.erase(found);
  // Another object may still cover the tile, so it reopens only when the last one leaves.
  // keep_clear is not restored to any earlier state.
  if (objects.empty()) {
    set(tile_flag::has_entrance, false);
    set(tile_flag::open, true);
  }
  clearance = kUnreached;
}

void type_tile::set_keep_clear(bool flag) {
  if (locked) return;
  set(tile_flag::keep_clear, flag);
  // Clearing one mark does not set the other, so a tile may carry neither.
  if (flag) set(tile_flag::obstacle_area, false);
}

void type_tile::set_obstacle_area(bool flag) {
  if (locked) return;
  set(tile_flag::obstacle_area, flag);
  if (flag) set(tile_flag::keep_clear, false);
}

void type_tile::lock_with_guard(int colour) {
  // The lock stops set_keep_clear() and set_obstacle_area() only; a direct set() still changes the
  // flags.
  locked = true;
  pending_guard = static_cast<std::int8_t>(colour);
}

void type_tile::unlock() {
  locked = false;
  pending_guard = -1;
}

void type_tile::encode(unsigned char bytes[7]) const {
  bytes[0] = static_cast<unsigned char>(terrain());
  bytes[1] = static_cast<unsigned char>(terrain_picture());
  bytes[2] = static_cast<unsigned char>(river_type());
  bytes[3] = static_cast<unsigned char>(river_picture());
  bytes[4] = static_cast<unsigned char>(road_type());
  bytes[5] = static_cast<unsigned char>(road_picture());
  // Flag bits 15 to 21 become bits 0 to 6: the terrain, river and road flips, then shore in bit 6.
  // Moving those flag constants would change the file format.
  bytes[6] = static_cast<unsigned char>(flag_word >> 15 & 0x7f);
}

// Grid ----------------------------------------------------------------------------------

type_random_map::type_random_map(int width, int height, int levels)
    : m_width(width), m_height(height), m_levels(levels) {
  // Checked before allocating. The limits also keep the largest index, 4096 * 4096 * 2 - 1, within
  // the int arithmetic of get_tile().
  if (width <= 0 || height <= 0 || levels <= 0 || width > 4096 || height > 4096 || levels > 2)
    throw TRuntimeError("The random map size is out of range.");
  try {
    m_owned.reset(new type_tile[static_cast<std::size_t>(width) * height * levels]);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  m_tiles = m_owned.get();
}

// m_owned stays null, so the other grid must outlive this view. The chosen level becomes level 0
// here, and the level number is not checked.
type_random_map::type_random_map(type_random_map& other, int level)
    : m_width(other.m_width), m_height(other.m_height), m_levels(1),
      m_tiles(other.m_tiles + static_cast<std::size_t>(other.m_width) * other.m_height * level) {}

type_random_map::~type_random_map() = default;

void type_random_map::reset_tiles() {
  // On a level view this covers just that level, but it resets the tiles of the underlying grid.
  const std::size_t n = static_cast<std::size_t>(m_width) * m_height * m_levels;
  for (std::size_t i = 0; i < n; ++i) m_tiles[i].reset();
}

void type_random_map::SetTile(TGridPoint p, const TTerrainTile& tile) {
  // Terrain and its flips alone change; objects, zone and planning flags stay.
  type_tile& t = get_tile(p.x, p.y, 0);
  t.set_terrain(tile.terrain);
  t.set_terrain_picture(tile.frame);
  t.set(tile_flag::terrain_flip_h, tile.flipH != 0);
  t.set(tile_flag::terrain_flip_v, tile.flipV != 0);
}

void type_random_map::SetTileFrame(TGridPoint p, int frame) {
  get_tile(p.x, p.y, 0).set_terrain_picture(frame);
}

TTerrainTile type_random_map::GetTile(TGridPoint p) const {
  const type_tile& t = get_tile(p.x, p.y, 0);
  TTerrainTile tile;
  const int terrain = t.terrain();
  // Six bits hold the terrain, so the upper half stands for negative values: -1 is stored as 63
  // and returns as 63 - 64 = -1.
  tile.terrain = terrain >= 32 ? terrain - 64 : terrain;
  tile.frame = static_cast<signed char>(t.terrain_picture());
  tile.flipH = t.has(tile_flag::terrain_flip_h);
  tile.flipV = t.has(tile_flag::terrain_flip_v);
  return tile;
}

int type_random_map::GetTileTerrain(TGridPoint p) const { return get_tile(p.x, p.y, 0).terrain(); }
int type_random_map::GetTileFrame(TGridPoint p) const {
  return get_tile(p.x, p.y, 0).terrain_picture();
}

// Placement tests -------------------------------------------------------------------------

bool type_random_map::footprint_collides(const type_object_template& tmpl, int x, int y, int level,
                                         int zone, bool strict) const {
  const int w = tmpl.width(), h = tmpl.height();
  // The anchor is the bottom right cell, so the footprint extends left and up. A width of 3 needs
  // x of at least 2.
  if (!(w - 1 <= x && x < m_width && h - 1 <= y && y < m_height)) return true;
  const TObjectType& type = tmpl.type();
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx) {
      const int tx = x - dx, ty = y - dy;
      if (!inside(tx, ty)) return true;
      const type_tile& t = get_tile(tx, ty, level);
      const bool trigger = tmpl.is_trigger(dx, dy);
      if (trigger) {
        if (!t.is_walkable() || t.has_entrance() || t.zone != zone) return true;
        // Only the strict test keeps entrances off tiles marked for obstacles.
        if (strict && t.is_obstacle_area()) return true;
      }
      if (!tmpl.is_passable(dx, dy)) {
        if (!t.is_walkable() || t.has_entrance() || t.zone != zone) return true;
        const bool water_type = (type.GetEditorTerrains() >> kTerrainWater & 1) != 0;
        if (t.is_water()) {
          // On water, a blocking cell needs a type of group 0 that lists water. The branch below
          // keeps such types off land, while other groups pass there.
          if (type.GetGroup() != 0 || !water_type) return true;
        } else if (type.GetGroup() == 0 && water_type) {
          return true;
        }
      }
    }
  return false;
}

// Runs the footprint test first, then checks that the ring around the object stays connected, and
// last that its entrance can be approached.
bool type_random_map::can_place(type_object_template& tmpl, int x, int y, int level, int zone,
                                int zone_terrain) {
  if (footprint_collides(tmpl, x, y, level, zone, false)) return false;
  const auto& outline = tmpl.trace_outline();
  const int c = tmpl.object_class();
  // Entrances on the surrounding ring are tolerated only for a class that is both removed when
  // visited and enterable from every side.
  const bool allow_objects = removed_when_visited(c) && enterable_from_every_side(c);
  const bool zone_water = zone_terrain == kTerrainWater;
  // An empty outline has to skip the test, because ring_is_open() returns false for it.
  if (!outline.empty() &&
      !ring_is_open(outline, x, y, level, allow_objects, zone, zone_water, false))
    return false;
  if (!tmpl.has_entrance()) return true;
  // The approach tile lies directly below the entrance. With the anchor at (10, 10), entrance
  // column 1 and row 0, it is (9, 11).
  const int ax = x - tmpl.entrance_column(), ay = y - tmpl.entrance_row() + 1;
  if (!inside(ax, ay)) return false;
  const type_tile& approach = get_tile(ax, ay, level);
  if (!approach.is_walkable() || approach.zone != zone || approach.zone < 0) return false;
  // An entrance already on the approach tile is acceptable only if its object disappears when
  // visited.
  if (approach.has_entrance() && !removed_when_visited(approach.first_object_class())) return false;
  return approach.is_water() == zone_water;
}

// Walks the outline as a closed circle and accepts it if the open tiles form one connected run. A
// second run would mean that the object cuts the passage around it in two.
bool type_random_map::ring_is_open(const std::vector<t_direction>& outline, int x, int y,
                                   int level, bool allow_objects, int zone, bool zone_is_water,
                                   bool only_keep_clear) const {
  const std::size_t n = outline.size();
  if (n == 0) return false;
  bool blocked_before = true;
  int changes = 0;
  // The extra step revisits the first tile to close the circle; step 0 only supplies the starting
  // state.
  for (std::size_t i = 0; i <= n; ++i) {
    const t_direction& o = outline[i % n];
    const int tx = x + o.dx, ty = y + o.dy;
    bool blocked;
    if (!inside(tx, ty)) {
      blocked = true;
    } else {
      const type_tile& t = get_tile(tx, ty, level);
      if (!allow_objects && t.has_entrance()) return false;
      bool occupied = !t.is_walkable() || t.has_entrance();
      // In this mode a free tile counts as open only if it is also marked keep_clear.
      if (only_keep_clear) occupied = !(t.is_keep_clear() && !occupied);
      blocked = t.is_water() != zone_is_water || t.zone != zone || occupied;
    }
    if (i > 0 && !blocked_before && blocked) {
      // Each change from open to blocked ends one run. Open, open, blocked, blocked gives one
      // change and passes; open, blocked, open, blocked gives two and fails.
      if (++changes == 2) return false;
    }
    blocked_before = blocked;
  }
  // Ending on a blocked tile without any change means the whole ring is blocked, which is refused.
  return !blocked_before || changes == 1;
}

// The position is stored in the object because unplace_object() later finds the tiles from it. The
// tiles keep bare pointers, so the object must be unplaced before it is destroyed.
void type_random_map::place_object(type_object& object, int x, int y, int level) {
  object.x = x;
  object.y = y;
  object.level = level;
  const type_object_template& tmpl = object.get_template();
  for (int dy = 0; dy < TypeBlockHeight; ++dy)
    for (int dx = 0; dx < TypeBlockWidth; ++dx) {
      const int tx = x - dx, ty = y - dy;
      if (!inside(tx, ty)) continue;
      type_tile& t = get_tile(tx, ty, level);
      if (tmpl.is_trigger(dx, dy)) {
        // A trigger cell leaves the open flag alone, so the tile can still be walked on; a
        // blocking cell clears it.
        t.set(tile_flag::has_entrance, true);
        t.set_keep_clear(true);
        t.objects.push_back(&object);
      } else if (!tmpl.is_passable(dx, dy)) {
        t.set(tile_flag::open, false);
        t.objects.push_back(&object);
      }
    }
}

void type_random_map::unplace_object(type_object& object) {
  const type_object_template& tmpl = object.get_template();
  for (int dy = 0; dy < TypeBlockHeight; ++dy)
    for (int dx = 0; dx < TypeBlockWidth; ++dx) {
      // Uses the position last stored in the object, so x, y and level must not change while it is
      // placed.
      const int tx = object.x - dx, ty = object.y - dy;
      if (!inside(tx, ty) || !tmpl.is_body(dx, dy)) continue;
      get_tile(tx, ty, object.level).remove_object(&object);
    }
}

void type_random_map::keep_clear_around(int x, int y, int level) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (inside(x + dx, y + dy)) get_tile(x + dx, y + dy, level).set_keep_clear(true);
}

void type_random_map::obstacle_area_around(int x, int y, int level) {
  if (!inside(x, y)) return;
  // The loop below visits the centre too, but clearing keep_clear there leaves this mark in place.
  get_tile(x, y, level).set_obstacle_area(true);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (!inside(x + dx, y + dy)) continue;
      type_tile& t = get_tile(x + dx, y + dy, level);
      // Neighbours merely lose their protection; they do not become obstacle area. Entrances,
      // blocked tiles, rock and water keep their state.
      if (!t.has_entrance() && t.is_walkable() && !t.is_water()) t.set_keep_clear(false);
    }
}

void type_random_map::find_shores() {
  for (int level = 0; level < m_levels; ++level)
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        if (!get_tile(x, y, level).is_water()) continue;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if (!inside(x + dx, y + dy)) continue;
            type_tile& t = get_tile(x + dx, y + dy, level);
            // Diagonal contact with water is enough. Flags are only added, so a shore left from
            // earlier terrain is not cleared here.
            if (!t.is_water() && !t.is_rock()) t.set(tile_flag::shore, true);
          }
      }
}

// Searches outwards from the start in order of cost. Tiles of the start's zone get distance and
// previous, while tiles of other zones get crossing_distance and a back direction. Nothing is
// reset first: lower values left by an earlier search would block this one.
void type_random_map::compute_distances(int sx, int sy, int level, bool water) {
  struct t_entry {
    int cost;
    unsigned sequence;
    int x, y;
    bool operator<(const t_entry& o) const {
      // The comparison is reversed because priority_queue returns its largest element. Equal costs
      // leave in the order they were queued, which keeps the result repeatable.
      return cost != o.cost ? cost > o.cost : sequence > o.sequence;
    }
  };
  std::priority_queue<t_entry> queue;
  unsigned sequence = 0;
  type_tile& start = get_tile(sx, sy, level);
  const int z = start.zone;
  start.distance = 0;
  // The level of -1 marks the end when previous is followed back to the start.
  start.previous = t_map_point{-1, -1, -1};
  queue.push({0, sequence++, sx, sy});
  while (!queue.empty()) {
    const t_entry e = queue.top();
    queue.pop();
    type_tile& t = get_tile(e.x, e.y, level);
    const bool t_in_z = t.zone == z;
    // The value comes from the tile, not the entry, so an entry queued before a later improvement
    // works with the current cost.
    const int v = t_in_z ? t.distance : t.crossing_distance;
    int first = 7;
    // Such an entrance cannot be left upwards: starting at 4 skips NW, N and NE and leaves W, SW,
    // S, SE and E.
    if (t.has_entrance() && !enterable_from_every_side(t.first_object_class())) first = 4;
    for (int k = first; k >= 0; --k) {
      const int nx = e.x + kDirections[k].dx, ny = e.y + kDirections[k].dy;
      if (!inside(nx, ny)) continue;
      type_tile& n = get_tile(nx, ny, level);
      if (n.zone < 0 || !n.has(tile_flag::open) || n.is_rock()) continue;
      if (n.has_entrance()) {
        const int c = n.first_object_class();
        if (occupies_entrance(c) && !removed_when_visited(c)) continue;
        // The matching rule for entering: steps SE, S and SW would arrive from above and are
        // refused.
        if (!enterable_from_every_side(c) && k >= 1 && k <= 3) continue;
      }
      if (n.zone != z) {
        const int cost = v + 10;
        // A path may leave the start's zone and continue within the zone it entered, but it does
        // not go on into a third zone or back.
        if ((t_in_z || t.zone == n.zone) && cost < n.crossing_distance) {
          n.crossing_distance = static_cast<std::uint16_t>(cost);
          // Stores the way back: a step east, k = 0, records 4, which is west.
          n.set_back_direction((k + 4) & 7);
          n.reached_from_zone = static_cast<std::int8_t>(z);
          queue.push({cost, sequence++, nx, ny});
        }
      } else if (t_in_z) {
        int cost = v + (n.is_water() ? 10 : 1);
        // Compared at the full step cost before the discount below, so a tile already at 0 is not
        // queued again and zero-cost steps cannot loop.
        if (cost < n.distance) {
          // Keep-clear tiles connected to the start through other zero-distance tiles also count
          // as distance 0, so the whole cleared network acts as the source. Water joins it only on
          // request.
          if (v == 0 && n.is_keep_clear() && (!n.is_water() || water)) cost = 0;
          n.previous = t_map_point{e.x, e.y, level};
          n.distance = static_cast<std::uint16_t>(cost);
          queue.push({cost, sequence++, nx, ny});
        }
      }
    }
  }
}

// River and road adapters ------------------------------------------------------------------

void type_road_map::SetCell(TGridPoint p, const TLineCell& cell) {
  type_tile& t = m_grid.get_tile(p.x, p.y, 0);
  t.set_road_type(cell.type);
  t.set_road_picture(cell.frame);
  t.set(tile_flag::road_flip_h, cell.flipH != 0);
  t.set(tile_flag::road_flip_v, cell.flipV != 0);
}

// Changes the type bits alone; picture and flips stay until SetCell() writes them.
void type_road_map::SetCellType(TGridPoint p, int type) { m_grid.get_tile(p.x, p.y, 0).set_road_type(type); }

TLineCell type_road_map::GetCell(TGridPoint p) const {
  const type_tile& t = m_grid.get_tile(p.x, p.y, 0);
  const int type = t.road_type();
  // Four bits hold the type, so a stored 15 reads as 15 - 16 = -1. The picture byte is
  // sign-extended in the same way.
  return TLineCell{type >= 8 ? type - 16 : type, static_cast<signed char>(t.road_picture()),
                   static_cast<std::uint8_t>(t.has(tile_flag::road_flip_h)),
                   static_cast<std::uint8_t>(t.has(tile_flag::road_flip_v))};
}

int type_road_map::GetCellType(TGridPoint p) const { return m_grid.get_tile(p.x, p.y, 0).road_type(); }
int type_road_map::GetTerrain(TGridPoint p) const { return m_grid.get_tile(p.x, p.y, 0).terrain(); }

void type_river_map::SetCell(TGridPoint p, const TLineCell& cell) {
  type_tile& t = m_grid.get_tile(p.x, p.y, 0);
  t.set_river_type(cell.type);
  t.set_river_picture(cell.frame);
  t.set(tile_flag::river_flip_h, cell.flipH != 0);
  t.set(tile_flag::river_flip_v, cell.flipV != 0);
  t.set(tile_flag::has_river, cell.type != 0);
  // Erasing a cell stops here, so near_river and river_candidate around it keep their values.
  if (cell.type == 0) return;
  const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      if (!m_grid.inside(x + dx, y + dy)) continue;
      type_tile& n = m_grid.get_tile(x + dx, y + dy, 0);
      // The 3 by 3 block around the cell becomes near_river, while the wider 5 by 5 block loses
      // its river candidates, which keeps later ones at a distance.
      if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) n.set(tile_flag::near_river, true);
      // Tiles that already carry a river keep their candidate flag, including the cell just
      // written.
      if (n.river_type() == 0) n.set(tile_flag::river_candidate, false);
    }
}

// Keeps has_river in step with the type but, unlike SetCell(), does not touch the surrounding
// tiles.
void type_river_map::SetCellType(TGridPoint p, int type) {
  type_tile& t = m_grid.get_tile(p.x, p.y, 0);
  t.set_river_type(type);
  t.set(tile_flag::has_river, type != 0);
}

TLineCell type_river_map::GetCell(TGridPoint p) const {
  const type_tile& t = m_grid.get_tile(p.x, p.y, 0);
  const int type = t.river_type();
  return TLineCell{type >= 8 ? type - 16 : type, static_cast<signed char>(t.river_picture()),
                   static_cast<std::uint8_t>(t.has(tile_flag::river_flip_h)),
                   static_cast<std::uint8_t>(t.has(tile_flag::river_flip_v))};
}

int type_river_map::GetCellType(TGridPoint p) const { return m_grid.get_tile(p.x, p.y, 0).river_type(); }
int type_river_map::GetTerrain(TGridPoint p) const { return m_grid.get_tile(p.x, p.y, 0).terrain(); }
