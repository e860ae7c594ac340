#pragma once
// The random map generator: from the size, players, water and monster strength and a
// template of "rmg.txt" it builds a whole map on its own grid, then writes it in the
// map file format.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Editor/rmg/AbstractGenerator.h"
#include "Editor/rmg/Templates.h"
#include "Editor/rmg/TreasureDefs.h"
#include "Libraries/ResourceManager/LodFile.h"

class type_object_group;

// Result codes of run_random_map_generator.
enum : unsigned char { kRandomMapWritten = 0, kRandomMapWriteFailed = 2, kRandomMapNoTemplate = 3 };

struct type_random_map_parameters {
  type_random_map_parameters(int width, int height, int levels);

  // Clamps the inputs (the player counts are written back), generates and writes.
  unsigned char run_random_map_generator(ResourceManager::TAbstractFile& file,
                                         type_progress_bar* progress);

  unsigned char human_flags[8] = {};
  int town_choices[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int width;
  int height;
  int levels;
  int humans = 2;
  int human_teams = 2;
  int computers = 0;
  int computer_teams = 8;
  int water = 3;  // 0 none, 1 normal, 2 islands, 3 random
  int monster_strength = 0;  // -1 weak, 0 normal, 1 strong
  int map_format = 2;
};

// One zone of the chosen template (or a water zone the layout added).
struct type_zone {
  explicit type_zone(type_zone_definition* definition);

  int id() const { return definition->id; }
  int kind() const { return definition->kind; }
  bool is_water() const { return terrain == kTerrainWater; }
  void extend_bounds(int x, int y);
  void init_zone_distances(int count);

  type_zone_definition* definition;
  int town_type;
  int resolved_town_type = -1;
  int terrain = 0;
  int x = 0, y = 0, level = 0;
  int scaled_size = 0;
  int min_x = 32000, min_y = 32000, max_x = -32000, max_y = -32000;
  bool has_main_town = false;
  t_map_point main_town;
  std::array<int, kTemplateListCount> objects_per_class{};
  std::vector<std::uint16_t> connection_distance;
  std::vector<std::pair<int, int>> border_points;
  std::vector<std::pair<int, int>> gate_points;
  int hops = 0;
  bool placed = false;  // has a position in the layout
};

// True when the two zones' discs touch (same level) or overlap (across the levels).
bool zones_overlap(const type_zone& a, const type_zone& b);

class type_random_map_generator : public t_abstract_random_generator {
public:
  type_random_map_generator(int width, int height, int levels, int humans, int human_teams,
                            int computers, int computer_teams, int water, int monster_strength,
                            type_progress_bar* progress, int map_format);
  ~type_random_map_generator() override;

  // False when no template qualified.
  bool generate();
  // False when the file refused bytes.
  bool write_map(ResourceManager::TAbstractFile& file);
  void place_object(type_object* object, int x, int y, int level) override;

  // Services of the objects and definitions.
  int next_object_identifier() { return next_object_number++; }
  int pick_free_hero();
  void free_hero(int hero);
  bool place_quest(t_quest_artifact& artifact);
  bool place_border_guard_group(type_key_tent& tent, int value);
  // A template of the class and subclass for the terrain, drawn at random; null for none.
  type_object_template* choose_template(int object_class, int subclass, int terrain);
  int zone_at(int x, int y, int level) const;

  // Phases, in the order generate runs them.
  void choose_start_positions(const type_template& chosen);
  void create_zones(type_template& chosen);
  void lay_out_level(type_template& chosen, int level);
  void paint_zone_terrain();
  void place_main_town(type_zone& zone);
  void place_extra_towns(type_zone& zone);
  void mark_zone_borders();
  void carve_junction_corridors(type_zone& zone);
  void place_mines();
  void count_towns_by_type();
  void link_zone_tiles();
  void place_zone_objects(type_zone& zone);
  void carve_underground();
  void place_roads();
  void place_rivers();

  // Shared steps.
  bool zone_fits_at(const type_zone& zone, int x, int y, int level) const;
  void add_water_islands(type_zone& zone);
  void block_unconnected_shores();
  void clear_path_back(int x, int y, int level, bool narrow);
  void realise_connections();
  int place_border_guards(int x, int y, int level, int count, type_zone& key_zone);
  int guard_value(int value, int strength) const;
  int zone_guard_value(const type_zone& zone, int value) const;
  type_object* make_guard(int value, const type_zone& zone);
  bool build_pile(type_zone& zone, type_object_group& group, int manner, int low, int high);
  int fill_pile(type_zone& zone, type_object_group& group, int manner, int target);
  bool place_pile(type_object_group& group, type_zone& zone, int minimum_clearance);
  bool place_group_in_other_zone(type_object_group& group, type_zone& zone);
  void compute_zone_hops(type_zone& zone);
  void remove_placed_object(type_object& object);
  void replace_object(type_object& object, int value);
  // A definition and template for a value range in a zone; false when none fits.
  bool choose_treasure_definition(type_zone& zone, int low, int high, bool first, int manner,
                                  const type_treasure_def*& definition, type_object_template*& tmpl,
                                  int anchor_x = -1, int anchor_y = -1, int anchor_level = -1);
  void recompute_lowest_key_colour();

  // Writer steps.
  void write_header(t_file_writer& file);

  // State.
  unsigned char human_flags[8] = {};
  int start_owners[8];
  int town_choices[8];
  int next_object_number = 1;
  int humans, human_teams, computers, computer_teams;
  std::array<unsigned char, 156> hero_unavailable{};
  std::array<unsigned char, 144> artifact_used{};
  std::array<int, 9> towns_by_type{};
  int towns_total = 0;
  int water;
  int monster_strength;
  std::string template_name;
  std::vector<std::unique_ptr<type_template>> templates_list;
  type_template* chosen_template = nullptr;
  std::vector<std::unique_ptr<type_zone>> zones;
  std::vector<std::unique_ptr<type_treasure_def>> treasure_defs;
  std::array<int, kTemplateListCount> objects_per_class{};
  std::vector<t_map_point> town_entrances;
  std::array<int, kTemplateListCount> map_limits{};
  std::array<int, kTemplateListCount> zone_limits{};
  std::array<bool, 16> key_colour_used{};
  int lowest_key_colour = 0;
  int seer_hut_turn = 0;
  bool quests_running_out = false;
  std::vector<type_object*> one_way_monoliths;
  std::vector<type_object*> two_way_monoliths;
  int next_monolith_pair = 0;
  // Objects taken off the map; they live until the generator ends.
  std::vector<std::unique_ptr<type_object>> removed_objects;

private:
  void load_templates();
  void build_treasure_definitions();
  void build_limits();
  bool place_town(type_zone& zone, int owner, bool fort, int town_type, int minimum_clearance);
  bool place_mine(type_zone& zone, int resource, bool near_town, int minimum_clearance);
  bool gate_connection(type_zone& a, type_zone_connection& c, type_zone& b,
                       const std::vector<t_map_point>& crossings);
  bool shipyard_route(type_zone& a, type_zone_connection& c, type_zone& b);
  bool subterranean_gates(type_zone& a, type_zone_connection& c, type_zone& b);
  void monolith_pair(type_zone& a, type_zone_connection& c, type_zone& b);
  void mark_shipyard_sea(const type_object& shipyard);
  void seal_around(int x, int y, int level, int colour);
  bool place_anywhere(type_object_template& tmpl, type_zone& zone, t_map_point& where);
  // Whether place_anywhere would find a place, without drawing.
  bool fits_anywhere(type_object_template& tmpl, type_zone& zone);
  type_object_template* shipyard_template = nullptr;
  type_object_template* gate_template = nullptr;
  bool shipyard_chosen = false;
  bool gate_chosen = false;
};
