#pragma once
// A pile of objects arranged on a small scratch grid before a place on the map is
// looked for: treasure with its guard, a seer's hut, a border guard with its treasure.
#include <vector>

#include "Editor/rmg/GeneratorObjects.h"
#include "Editor/rmg/RandomMap.h"

class type_object_group : public type_random_map {
public:
  static constexpr int kSize = 16;

  type_object_group();
  ~type_object_group() override;

  void clear();
  // Releases and deletes every object of the group, then clears it.
  void discard();
  void add(type_object* object, int x, int y);
  bool add_beside(type_object* object);
  bool place_guard(type_object* guard);
  bool guard_fits(const type_object_template& tmpl, int x, int y) const;
  bool all_removed_when_visited() const;
  void compute_bounds();
  void trace_ring();
  void reserve_ring();
  // A tile the group takes: not walkable, an entrance, or not kept clear.
  bool is_used(int x, int y) const;
  // The group hands its objects on (placed on the map); it no longer owns them.
  void give_up_objects() { objects.clear(); }

  int min_x = 32000, min_y = 32000, max_x = -32000, max_y = -32000;
  std::vector<type_object*> objects;  // owned until the group is placed
  std::vector<std::pair<int, int>> ring;
  bool has_guard = false;
  int guard_x = -1, guard_y = -1;
  bool ring_reserved = false;
};
