#pragma once
// The texts the generated map carries and the team split of the writer.
#include <array>
#include <cstdint>
#include <string>

// The map's description; town choices are named from the town type traits.
std::string random_map_description(const std::string& template_name, std::uint32_t seed, int width,
                                   int levels, int humans, int computers, int water,
                                   int monster_strength, int map_format,
                                   const unsigned char human_flags[8], const int town_choices[8]);

// Shares m players among n teams (sizes m / n, one more for the first m mod n), each
// flagged player to a random team with room; team numbers start at first_team.
void distribute_teams(int teams, int players, int first_team, const bool flags[8],
                      unsigned char team_bytes[8]);
