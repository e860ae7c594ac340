#pragma once
// The texts the generated map carries and the team split of the writer.
#include <array>
#include <cstdint>
#include <string>

// The nine town type names of the map's description (the program's town table).
void set_random_map_town_type_names(const std::array<std::string, 9>& names);

std::string random_map_description(const std::string& template_name, std::uint32_t seed, int width,
                                   int levels, int humans, int computers, int water,
                                   int monster_strength, int map_format,
                                   const unsigned char human_flags[8], const int town_choices[8]);

// Shares m players among n teams (sizes m / n, one more for the first m mod n), each
// flagged player to a random team with room; team numbers start at first_team.
void distribute_teams(int teams, int players, int first_team, const bool flags[8],
                      unsigned char team_bytes[8]);
