#pragma once
// The generator's own tile grid. Besides what the finished map keeps (terrain, river,
// road) every tile holds its zone, the objects covering it, the results of the last
// distance search and the planning flags the phases decide with. The grid is also the
// terrain placement's map (level 0), and two small adapters give the river and road
// placement the same view.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/RiverOp.h"
#include "model/RoadOp.h"
#include "model/TerrainPlacementOp.h"

class type_object;
class type_object_template;

struct t_direction {
  int dx;
  int dy;
};
// E, SE, S, SW, W, NW, N, NE; y grows downwards. +4 is the opposite direction, +2 turns
// right on the screen.
inline constexpr t_direction kDirections[8] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                               {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

constexpr int kTerrainWater = 8;
constexpr int kTerrainRock = 9;
constexpr int kUnreached = 32700;

struct t_map_point {
  int x = -1;
  int y = -1;
  int level = -1;
  friend bool operator==(const t_map_point&, const t_map_point&) = default;
};

// Flag word bits.
namespace tile_flag {
constexpr std::uint32_t road_picture = 0xff;
constexpr int back_shift = 12;
constexpr std::uint32_t back_mask = 7u << back_shift;
constexpr std::uint32_t terrain_flip_h = 1u << 15;
constexpr std::uint32_t terrain_flip_v = 1u << 16;
constexpr std::uint32_t river_flip_h = 1u << 17;
constexpr std::uint32_t river_flip_v = 1u << 18;
constexpr std::uint32_t road_flip_h = 1u << 19;
constexpr std::uint32_t road_flip_v = 1u << 20;
constexpr std::uint32_t shore = 1u << 21;
constexpr std::uint32_t has_entrance = 1u << 22;
constexpr std::uint32_t ring_reserved = 1u << 23;
constexpr std::uint32_t visited = 1u << 24;
constexpr std::uint32_t open = 1u << 25;
constexpr std::uint32_t obstacle_area = 1u << 26;
constexpr std::uint32_t keep_clear = 1u << 27;
constexpr std::uint32_t land = 1u << 28;
constexpr std::uint32_t has_river = 1u << 29;
constexpr std::uint32_t river_candidate = 1u << 30;
constexpr std::uint32_t near_river = 1u << 31;
}  // namespace tile_flag

struct type_tile {
  std::vector<type_object*> objects;  // not owned; in placing order
  t_map_point previous;
  std::uint16_t distance = kUnreached;
  std::uint16_t crossing_distance = kUnreached;
  std::uint16_t clearance = kUnreached;
  std::int8_t zone = -1;
  std::int8_t reached_from_zone = -1;
  std::uint32_t tile_word = 0;
  std::uint32_t flag_word = 0;
  bool locked = false;
  std::int8_t pending_guard = -1;  // border guard colour waiting on a locked tile
  std::int8_t mouth = -1;          // direction of a river mouth candidate, -1 none

  type_tile() { reset(); }
  void reset();

  int terrain() const { return tile_word & 0x3f; }
  void set_terrain(int terrain) { tile_word = (tile_word & ~0x3fu) | (terrain & 0x3f); }
  int terrain_picture() const { return tile_word >> 6 & 0xff; }
  void set_terrain_picture(int p) { tile_word = (tile_word & ~(0xffu << 6)) | (std::uint32_t(p & 0xff) << 6); }
  int river_type() const { return tile_word >> 14 & 0xf; }
  void set_river_type(int t) { tile_word = (tile_word & ~(0xfu << 14)) | (std::uint32_t(t & 0xf) << 14); }
  int river_picture() const { return tile_word >> 18 & 0xff; }
  void set_river_picture(int p) { tile_word = (tile_word & ~(0xffu << 18)) | (std::uint32_t(p & 0xff) << 18); }
  int road_type() const { return tile_word >> 26 & 0xf; }
  void set_road_type(int t) { tile_word = (tile_word & ~(0xfu << 26)) | (std::uint32_t(t & 0xf) << 26); }
  int road_picture() const { return flag_word & 0xff; }
  void set_road_picture(int p) { flag_word = (flag_word & ~0xffu) | (p & 0xff); }
  int back_direction() const { return (flag_word & tile_flag::back_mask) >> tile_flag::back_shift; }
  void set_back_direction(int d) {
    flag_word = (flag_word & ~tile_flag::back_mask) | (std::uint32_t(d & 7) << tile_flag::back_shift);
  }

  bool has(std::uint32_t flag) const { return (flag_word & flag) != 0; }
  void set(std::uint32_t flag, bool on) { flag_word = on ? flag_word | flag : flag_word & ~flag; }

  bool is_water() const { return terrain() == kTerrainWater; }
  bool is_rock() const { return terrain() == kTerrainRock; }
  bool is_walkable() const { return has(tile_flag::open) && !is_rock(); }
  bool has_entrance() const { return has(tile_flag::has_entrance); }
  bool is_keep_clear() const { return has(tile_flag::keep_clear); }
  bool is_obstacle_area() const { return has(tile_flag::obstacle_area); }
  // The object the phases look at: the first one of the list.
  type_object* first_object() const { return objects.empty() ? nullptr : objects.front(); }
  // The ObjectClass of the first object, -1 without one.
  int first_object_class() const;

  void remove_object(type_object* object);
  // Both change nothing on a locked tile; setting one clears the other.
  void set_keep_clear(bool flag);
  void set_obstacle_area(bool flag);
  void lock_with_guard(int colour);
  void unlock();

  // The seven bytes of the map file.
  void encode(unsigned char bytes[7]) const;
};

class type_random_map : public TTerrainPlacementOp::TAbstractMap {
public:
  type_random_map(int width, int height, int levels);
  // A one-level view of level `level` of another grid; it never frees the tiles.
  type_random_map(type_random_map& other, int level);
  ~type_random_map() override;
  type_random_map(const type_random_map&) = delete;
  type_random_map& operator=(const type_random_map&) = delete;

  int get_width() const { return m_width; }
  int get_height() const { return m_height; }
  int get_levels() const { return m_levels; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  // No bounds test: callers check.
  type_tile& get_tile(int x, int y, int level) {
    return m_tiles[x + m_width * (y + m_height * level)];
  }
  const type_tile& get_tile(int x, int y, int level) const {
    return m_tiles[x + m_width * (y + m_height * level)];
  }
  void reset_tiles();

  // Terrain placement interface (level 0 of this grid).
  void SetTile(TGridPoint point, const TTerrainTile& tile) override;
  void SetTileFrame(TGridPoint point, int frame) override;
  TGridSize GetSize() const override { return {m_width, m_height}; }
  TTerrainTile GetTile(TGridPoint point) const override;
  int GetTileTerrain(TGridPoint point) const override;
  int GetTileFrame(TGridPoint point) const override;

  // Placement tests and operations on one level.
  bool footprint_collides(const type_object_template& tmpl, int x, int y, int level, int zone,
                          bool strict) const;
  bool can_place(type_object_template& tmpl, int x, int y, int level, int zone,
                 int zone_terrain);
  bool ring_is_open(const std::vector<t_direction>& outline, int x, int y, int level,
                    bool allow_objects, int zone, bool zone_is_water, bool only_keep_clear) const;
  void place_object(type_object& object, int x, int y, int level);
  // Takes the object off every tile under its body and trigger cells.
  void unplace_object(type_object& object);
  void keep_clear_around(int x, int y, int level);
  void obstacle_area_around(int x, int y, int level);
  void find_shores();
  void compute_distances(int x, int y, int level, bool water);

private:
  int m_width;
  int m_height;
  int m_levels;
  std::unique_ptr<type_tile[]> m_owned;
  type_tile* m_tiles;
};

// River and road placement on level 0 of a grid (use a level view underground).
class type_road_map : public TRoadOp::TAbstractMap {
public:
  explicit type_road_map(type_random_map& grid) : m_grid(grid) {}
  void SetCell(TGridPoint point, const TLineCell& cell) override;
  void SetCellType(TGridPoint point, int type) override;
  TGridSize GetSize() const override { return m_grid.GetSize(); }
  TLineCell GetCell(TGridPoint point) const override;
  int GetCellType(TGridPoint point) const override;
  int GetTerrain(TGridPoint point) const override;

private:
  type_random_map& m_grid;
};

class type_river_map : public TRiverOp::TAbstractMap {
public:
  explicit type_river_map(type_random_map& grid) : m_grid(grid) {}
  void SetCell(TGridPoint point, const TLineCell& cell) override;
  void SetCellType(TGridPoint point, int type) override;
  TGridSize GetSize() const override { return m_grid.GetSize(); }
  TLineCell GetCell(TGridPoint point) const override;
  int GetCellType(TGridPoint point) const override;
  int GetTerrain(TGridPoint point) const override;

private:
  type_random_map& m_grid;
};

// Integer part of the Euclidean length of (dx, dy).
int point_length(long long dx, long long dy);

// Object class traits the phases decide with; false for a class outside the table.
bool occupies_entrance(int object_class);
bool enterable_from_every_side(int object_class);
bool removed_when_visited(int object_class);
bool is_obstacle_class(int object_class);
// The template list a class is kept in; -1 outside the table.
int list_index_of(int object_class);
