#pragma once
// The template table "rmg.txt": templates, their zone definitions and the connections
// between zones, with the tests that decide which templates fit the requested map.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tables/TableText.h"

struct type_zone_definition;

// The largest zone size the layout takes; larger cells are read as this.
constexpr int kMaxZoneSize = 10000;

enum : int { kZoneHumanStart = 0, kZoneComputerStart = 1, kZoneTreasure = 2, kZoneJunction = 3 };

struct type_zone_connection {
  type_zone_definition* other = nullptr;
  int value = 0;
  bool wide = false;
  bool border_guard = false;
  bool realised = false;
  int min_humans = 0, max_humans = 0, min_players = 0, max_players = 0;
};

struct type_treasure_class {
  int low = 0;
  int high = 0;
  int density = 0;
};

struct type_zone_definition {
  int id = 0;
  int kind = kZoneTreasure;
  int size = 0;
  int min_humans = 0, max_humans = 0, min_players = 0, max_players = 0;
  int start_position = -1;  // 0-7, -1 none
  int player_towns = 0, player_castles = 0;
  int player_town_density = 0, player_castle_density = 0;
  int neutral_towns = 0, neutral_castles = 0;
  int neutral_town_density = 0, neutral_castle_density = 0;
  bool towns_of_one_type = false;
  std::array<bool, 9> town_types{};
  std::array<int, 7> mines{};
  std::array<int, 7> mine_densities{};
  bool terrain_matches_town = false;
  std::array<bool, 8> terrains{};
  int monster_strength = 3;  // 0 none, 2 weak, 3 average, 4 strong
  bool monsters_match_town = false;
  std::array<bool, 10> monster_factions{};  // creature's town + 1
  std::array<type_treasure_class, 3> treasure{};
  std::vector<type_zone_connection> connections;

  // A town type drawn among the flagged ones, -1 when none is flagged.
  int pick_town_type() const;
  type_zone_connection* find_connection(int zone_id);
  const type_zone_connection* find_connection(int zone_id) const;
  bool is_start() const { return kind == kZoneHumanStart || kind == kZoneComputerStart; }
};

struct type_template {
  std::string name;
  int smallest_size = 0;
  int largest_size = 0;
  std::vector<std::unique_ptr<type_zone_definition>> zones;

  bool has_start_zones(int humans, int computers) const;
};

// What decides which templates qualify.
struct t_template_request {
  int width = 72;
  int height = 72;
  int levels = 1;
  int water = 0;  // 0 none, 1 normal, 2 islands
  int humans = 2;
  int computers = 0;
  int map_format = 2;
};

// 1 for a 36 by 36 surface, 32 for 144 by 144 on two levels; islands halve it.
int template_size_measure(const t_template_request& request);
// Every template of the table that fits the request, zone ids replaced by their index.
std::vector<std::unique_ptr<type_template>> parse_templates(const TTableRows& rows,
                                                            const t_template_request& request);
