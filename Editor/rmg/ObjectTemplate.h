#pragma once
// An object type the generator may place, with what the phases compute for it once:
// its outline, its depth table and the obstacle weights of "rand_trn.txt".
#include <array>
#include <vector>

#include "Editor/rmg/RandomMap.h"
#include "model/ObjectType.h"

// One data row of "rand_trn.txt".
struct type_obstacle_def {
  int index = 0;
  std::array<int, 10> terrain_weights{};
  std::vector<int> adjacency_weights;  // one per definition index
  std::vector<int> overlap_weights;
};

class type_object_template {
public:
  explicit type_object_template(const TObjectType* type) : m_type(type) {}

  const TObjectType& type() const { return *m_type; }
  int object_class() const { return m_type->GetObjectClass(); }
  int subclass() const { return m_type->GetObjectSubclass(); }
  int width() const { return m_type->GetWidth(); }
  int height() const { return m_type->GetHeight(); }
  bool has_entrance() const { return m_type->HasTrigger(); }
  int entrance_column() const { return m_type->GetEntranceColumn(); }
  int entrance_row() const { return m_type->GetEntranceRow(); }
  // Mask cells; anything outside the 8 x 6 block is passable and no trigger.
  bool is_passable(int dx, int dy) const;
  bool is_trigger(int dx, int dy) const;
  bool is_covered(int dx, int dy) const;
  bool is_body(int dx, int dy) const { return !is_passable(dx, dy) || is_trigger(dx, dy); }
  // Allowed on a terrain: groups 4 and 5 everywhere but water, the others by mask.
  bool suits_terrain(int terrain) const;

  // The ring of tiles around the body, clockwise from the tile below the bottom row's
  // rightmost body cell; empty when the bottom row has no body cell.
  const std::vector<t_direction>& trace_outline();
  const std::vector<t_direction>& outline() const { return m_outline; }
  // Depth of every covered cell, for telling in front from behind.
  void compute_depths();
  int depth(int dx, int dy) const;

  int terrain = -1;
  int instance_count = 0;
  int type_index = 0;
  const type_obstacle_def* obstacle_def = nullptr;

private:
  const TObjectType* m_type;
  std::vector<t_direction> m_outline;
  bool m_outline_traced = false;
  std::array<std::array<int, 6>, 8> m_depths{};
  bool m_depths_computed = false;
};
