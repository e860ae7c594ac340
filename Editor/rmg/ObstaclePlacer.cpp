/*
 * Copies one level of the edited map into the generator's own grid, runs the obstacle filling
 * there and mirrors the result back through the map interface. The constructor loads terrain,
 * planning flags and existing objects, place() optionally takes old obstacles off both sides, and
 * fill_obstacle_areas() does the filling. m_map_objects pairs each loaded handle with its grid
 * object, so a removal reaches both.
 */
#include "Editor/rmg/ObstaclePlacer.h"

#include <cstring>

t_random_object_placer::t_random_object_placer(t_random_object_map& map, type_progress_bar* progress,
                                               int map_format)
    : t_abstract_random_generator(map.width, map.height, 1, progress, 261000, map_format), m_map(map) {
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; ++x) {
      TTerrainTile tile;
      tile.terrain = map.terrain_at(x, y);
      m_grid.SetTile(TGridPoint{static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)}, tile);
      type_tile& t = m_grid.get_tile(x, y, 0);
      // A fresh tile starts as keep_clear, so this opens it for covering. set() ignores the lock,
      // hence the explicit test.
      if (map.may_cover(x, y) && !t.locked) t.set(tile_flag::keep_clear, false);
      if (map.must_fill(x, y) && !t.locked) t.set_obstacle_area(true);
    }
  t_random_object_map::t_handle handle;
  for (bool more = map.first_object(handle); more; more = map.next_object(handle)) {
    type_object_template* tmpl = template_for(map.object_type(handle));
    if (!tmpl) continue;
    int x = 0, y = 0;
    map.object_position(handle, x, y);
    auto* object = new type_object(tmpl);
    // The qualified call bypasses the override below, which would add the object to the edited map
    // a second time.
    t_abstract_random_generator::place_object(object, x, y, 0);
    m_map_objects.push_back({handle, object});
  }
}

t_random_object_placer::~t_random_object_placer() {
  // The placed objects refer to templates of the copied types: they go first.
  m_objects.clear();
  // m_type_copies is destroyed before the base's members, so templates pointing at those copies
  // must go now.
  for (auto& list : m_templates) list.clear();
}

type_object_template* t_random_object_placer::template_for(const TObjectType& type) {
  const int list = list_index_of(type.GetObjectClass());
  if (list < 0 || list >= kTemplateListCount) return nullptr;
  int terrain = 9;
  // The lowest set bit wins: mask 0b10100 gives terrain 2. With none of bits 0 to 8 set, 9
  // remains.
  for (int t = 0; t <= 8; ++t)
    if (type.GetTerrains() >> t & 1) {
      terrain = t;
      break;
    }
  const type_obstacle_def* definition = nullptr;
  for (auto& tmpl : m_templates[list]) {
    if (tmpl->terrain != terrain || tmpl->subclass() != type.GetObjectSubclass()) continue;
    // Without an exact match, the new template borrows the definition of the last one with equal
    // terrain and subclass.
    definition = tmpl->obstacle_def;
    if (tmpl->type() == type) return tmpl.get();
  }
  m_type_copies.push_back(std::make_unique<TObjectType>(type));
  auto& tmpl = append_template(list, m_type_copies.back().get());
  tmpl->terrain = terrain;
  tmpl->obstacle_def = definition;
  return tmpl.get();
}

void t_random_object_placer::place_object(type_object* object, int x, int y, int level) {
  t_abstract_random_generator::place_object(object, x, y, level);
  m_map.add_object(object->get_template().type(), x, y);
}

void t_random_object_placer::place(bool remove_first) {
  if (remove_first) {
    // Walking backwards lets erase() shift only entries already visited.
    for (std::size_t i = m_map_objects.size(); i-- > 0;) {
      auto [handle, object] = m_map_objects[i];
      const type_object_template& tmpl = object->get_template();
      if (tmpl.has_entrance()) continue;
      bool on_map = false, on_clear = false;
      for (int dy = 0; dy < TypeBlockHeight; ++dy)
        for (int dx = 0; dx < TypeBlockWidth; ++dx) {
          if (tmpl.is_passable(dx, dy)) continue;
          const int tx = object->x - dx, ty = object->y - dy;
          if (!m_grid.inside(tx, ty)) continue;
          on_map = true;
          if (m_grid.get_tile(tx, ty, 0).is_keep_clear()) on_clear = true;
        }
      // One blocking cell on a keep_clear tile is enough to retain the whole object.
      if (!on_map || on_clear) continue;
      // Ownership is held here because unplace_object() still reads the object's position and
      // template.
      std::unique_ptr<type_object> owned = take_placed_object(object);
      m_map.remove_object(handle);
      m_map_objects.erase(m_map_objects.begin() + static_cast<std::ptrdiff_t>(i));
      m_grid.unplace_object(*object);
    }
  }
  fill_obstacle_areas();
}

void place_random_obstacles(t_random_object_map& map, bool remove_first, type_progress_bar* progress,
                            int map_format) {
  t_random_object_placer placer(map, progress, map_format);
  placer.place(remove_first);
}
