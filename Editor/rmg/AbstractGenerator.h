#pragma once
// What the random map generator and the random obstacle placer share: the tile grid,
// the object types they may place (one template list per class), the obstacle weights,
// the objects placed so far, the progress interface, the map format and the seed.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Editor/rmg/GeneratorObjects.h"
#include "Editor/rmg/ObjectTemplate.h"
#include "Editor/rmg/ProgressBar.h"
#include "Editor/rmg/RandomMap.h"
#include "foundation/tables/TableText.h"
#include "model/ObjectType.h"

// Where the generator's tables come from. The program reads the game's resources; tests
// install a source of their own.
class t_generator_tables {
public:
  virtual ~t_generator_tables() = default;
  // "ZEObjts.txt"; raises when it is missing.
  virtual void load_object_types(TObjectTypeList& list) = 0;
  // "rand_trn.txt" and "rmg.txt"; false when missing.
  virtual bool load_obstacle_rows(TTableRows& rows) = 0;
  virtual bool load_template_rows(TTableRows& rows) = 0;
};
// Null restores the game's resources.
void set_generator_tables(t_generator_tables* tables);
t_generator_tables& get_generator_tables();
// Seconds since 1970 by default; tests fix it to get one map.
void set_generator_clock(std::uint32_t (*clock)());

constexpr int kTemplateListCount = 232;
constexpr int kObstacleScoreImpossible = -5000;

class t_abstract_random_generator {
public:
  // d is the caller's share of the progress budget.
  t_abstract_random_generator(int width, int height, int levels, type_progress_bar* progress,
                              int d, int map_format);
  virtual ~t_abstract_random_generator();
  t_abstract_random_generator(const t_abstract_random_generator&) = delete;
  t_abstract_random_generator& operator=(const t_abstract_random_generator&) = delete;

  // Puts the object on the grid and takes ownership of it.
  virtual void place_object(type_object* object, int x, int y, int level);

  // Fills every tile of obstacle area with obstacles.
  void fill_obstacle_areas();
  // The obstacle weight of a template at an anchor; -5000 or less is impossible.
  int score(type_object_template& tmpl, int x, int y, int level);

  type_random_map& grid() { return m_grid; }
  std::uint32_t get_seed() const { return m_seed; }
  int get_map_format() const { return m_map_format; }
  std::vector<std::unique_ptr<type_object_template>>& templates(int list) { return m_templates[list]; }
  const std::vector<std::unique_ptr<type_object>>& objects() const { return m_objects; }
  const std::vector<std::unique_ptr<type_obstacle_def>>& obstacle_defs() const { return m_obstacle_defs; }
  void advance(int steps) { progress_advance(m_progress, steps); }

protected:
  // Takes a placed object off the list of placed objects and hands it back.
  std::unique_ptr<type_object> take_placed_object(type_object* object);
  std::unique_ptr<type_object_template>& append_template(int list, const TObjectType* type);

  std::uint32_t m_seed = 0;
  int m_map_format;
  type_random_map m_grid;
  TObjectTypeList m_catalogue;
  std::array<std::vector<std::unique_ptr<type_object_template>>, kTemplateListCount> m_templates;
  std::vector<std::unique_ptr<type_obstacle_def>> m_obstacle_defs;
  std::vector<std::unique_ptr<type_object>> m_objects;
  type_progress_bar* m_progress;

private:
  void read_object_templates();
  void read_obstacle_definitions();
  void fill_from(int x, int y, int level, int step);
};
