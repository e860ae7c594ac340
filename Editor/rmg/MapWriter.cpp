// The generated map in the map file format: header, players and teams, allowed heroes
// and artifacts, tiles, object types and objects.
#include <array>
#include <sstream>

#include <fmt/printf.h>

#include "Editor/rmg/RandomMapGenerator.h"
#include "Editor/rmg/RandomMapTexts.h"
#include "foundation/Random.h"
#include "foundation/RawOStream.h"
#include "foundation/tables/GameTables.h"
#include "model/TownTraits.h"

namespace {

const char* const kColourNames[8] = {"red", "blue", "tan", "green", "orange", "purple", "teal", "pink"};
const char* const kWaterNames[3] = {"None", "normal", "islands"};
const char* const kEditionSuffixes[3] = {", original map", ", first expansion map", ", second expansion map"};

// WriteObjectType needs a stream, so the type is first serialised into memory and then passed on
// as one block of bytes.
void write_object_type(t_file_writer& file, const TObjectType& type) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  WriteObjectType(out, type);
  const std::string bytes = buffer.str();
  file.bytes(bytes.data(), bytes.size());
}

}  // namespace

// Shares the flagged colours out at random over teams numbered from first_team. Each team has
// players / teams places and the first players % teams teams get one more, so 5 players in 2 teams
// gives places for 3 and 2. Entries of unflagged colours are left as the caller set them.
void distribute_teams(int teams, int players, int first_team, const bool flags[8],
                      unsigned char team_bytes[8]) {
  // Must come before the division below, which a team count of 0 would break; callers may pass 0
  // when a side has no players.
  if (teams <= 0) return;
  std::vector<int> room(teams, players / teams);
  for (int i = 0; i < players % teams; ++i) ++room[i];
  for (int p = 0; p < 8; ++p) {
    if (!flags[p]) continue;
    int open = 0;
    for (int r : room) open += r > 0;
    // More flagged players than places: the rest stay in the first team.
    if (open == 0) {
      team_bytes[p] = static_cast<unsigned char>(first_team);
      continue;
    }
    // k counts down only over teams that still have room, because the test on room comes first.
    // With room {0, 2, 1} and k = 1, team 0 is skipped, team 1 brings k to 0 and team 2 is taken.
    int k = Rand() % open;
    for (int t = 0; t < teams; ++t)
      if (room[t] > 0 && k-- == 0) {
        --room[t];
        team_bytes[p] = static_cast<unsigned char>(first_team + t);
        break;
      }
  }
}

std::string random_map_description(const std::string& template_name, std::uint32_t seed, int width,
                                   int levels, int humans, int computers, int water,
                                   int monster_strength, int map_format,
                                   const unsigned char human_flags[8], const int town_choices[8]) {
  // The seed is printed as a signed number, so values above 2147483647 appear negative.
  std::string text = fmt::sprintf(
      "Map created by the Random Map Generator.  Template was %s, Random seed was %i, size %i, "
      "levels %i, humans %i, computers %i, water %s, monsters %i",
      template_name, static_cast<int>(seed), width, levels, humans, computers,
      kWaterNames[std::clamp(water, 0, 2)], monster_strength);
  text += kEditionSuffixes[std::clamp(map_format, 0, 2)];
  for (int p = 0; p < 8; ++p) {
    if (human_flags[p]) text += std::string(", ") + kColourNames[p] + " is human";
    // Choices outside 0 to 8 add no text, which also keeps the table lookup within these nine
    // entries.
    if (town_choices[p] >= 0 && town_choices[p] < 9)
      text += std::string(", ") + kColourNames[p] + " town choice is " + TownTypeTraitsTable()[town_choices[p]].name;
  }
  return text;
}

void type_random_map_generator::write_header(t_file_writer& file) {
  const int f = m_map_format;
  file.int32(f == 0 ? 14 : f == 1 ? 21 : 28);
  file.byte(1);
  file.int32(m_grid.get_width());
  file.byte(m_grid.get_levels() == 2 ? 1 : 0);
  file.string("Random Map");
  // Written before the recount further down, so the text gives the player numbers as they stood on
  // entry.
  file.string(random_map_description(template_name, m_seed, m_grid.get_width(), m_grid.get_levels(),
                                     humans, computers, water, monster_strength, f, human_flags,
                                     town_choices));
  file.byte(1);
  if (f >= 1) file.byte(0);

  bool can_human[8] = {}, can_computer[8] = {}, has_position[8] = {}, had_computer_zone[8] = {};
  t_map_point position[8];
  unsigned town_types[8] = {};
  // Collects for each colour what its start zones allow. Zones without a main town, or whose start
  // position has no owner, add nothing. Each colour that gets a flag here also gets a position,
  // which the player records rely on.
  for (const auto& z : zones) {
    if (!z->has_main_town) continue;
    const int sp = z->definition->start_position;
    if (sp < 0 || sp >= 8 || start_owners[sp] < 0) continue;
    const int p = start_owners[sp];
    if (z->kind() == kZoneHumanStart) {
      can_human[p] = true;
      if (!has_position[p]) {
        has_position[p] = true;
        position[p] = z->main_town;
      }
    } else if (z->kind() == kZoneComputerStart) {
      can_computer[p] = true;
      // The first computer start zone replaces a position taken from a human start zone, and a
      // later human zone can't replace it in turn.
      if (!had_computer_zone[p]) {
        had_computer_zone[p] = true;
        position[p] = z->main_town;
        has_position[p] = true;
      }
    }
    // One bit for each town type: types 0 and 3 give 1 + 8 = 9. Format 0 later writes only the low
    // eight bits, which drops type 8.
    if (z->town_type >= 0 && z->town_type < 9) town_types[p] |= 1u << z->town_type;
  }
  // Turns surplus human colours into computer ones, from the last colour down, sparing those
  // flagged as human. With 4 human colours and 2 humans wanted, the last two unflagged ones
  // change.
  int excess = -humans;
  for (bool b : can_human) excess += b;
  for (int p = 7; p >= 0 && excess > 0; --p)
    if (can_human[p] && !human_flags[p]) {
      can_human[p] = false;
      can_computer[p] = true;
      --excess;
    }
  // Counted again while the records are written, so that the team section below matches the
  // colours really in the file.
  humans = 0;
  computers = 0;
  for (int p = 0; p < 8; ++p) {
    file.byte(can_human[p]);
    file.byte(can_human[p] || can_computer[p]);
    file.byte(0);
    if (f == 2) file.byte(0);
    if (f >= 1)
      file.int16(static_cast<int>(town_types[p]));
    else
      file.byte(static_cast<int>(town_types[p] & 0xff));
    file.byte(0);
    if (!can_human[p] && !can_computer[p]) {
      file.byte(0);
    } else {
      if (can_human[p])
        ++humans;
      else
        ++computers;
      file.byte(1);
      if (f >= 1) {
        file.byte(1);
        file.byte(255);
      }
      file.byte(position[p].x);
      file.byte(position[p].y);
      file.byte(position[p].level);
    }
    file.byte(0);
    file.byte(255);
    if (f >= 1) {
      file.byte(0);
      file.int32(0);
    }
  }
  file.byte(255);
  file.byte(255);

  // A team count of 0 means every player stands alone. Without computers the humans get at least
  // two teams, so they don't all end up on the same side.
  if (computer_teams == 0) computer_teams = computers;
  if (human_teams == 0) human_teams = humans;
  if (computers == 0) human_teams = std::max(human_teams, 2);
  // With at least one team per player on both sides there are no alliances, and a single 0
  // replaces the team list. For 3 humans, no computers and 1 human team, the count was raised to
  // 2, still below 3, so teams are written.
  if (human_teams >= humans && computer_teams >= computers) {
    file.byte(0);
  } else {
    human_teams = std::min(humans, std::max(human_teams, 1));
    computer_teams = std::min(computers, std::max(computer_teams, 1));
    unsigned char team_bytes[8] = {};
    bool computer_flags[8];
    // A colour open to both kinds was counted as human above, so it must not take a computer place
    // too.
    for (int p = 0; p < 8; ++p) computer_flags[p] = can_computer[p] && !can_human[p];
    distribute_teams(human_teams, humans, 0, can_human, team_bytes);
    // Computer teams are numbered after the human ones, so the two sides never share a team.
    distribute_teams(computer_teams, computers, human_teams, computer_flags, team_bytes);
    file.byte(human_teams + computer_teams);
    file.bytes(team_bytes, 8);
  }

  // A set bit marks a hero that is available, the reverse of the array's sense.
  file.bit_set([&](int i) { return hero_unavailable[i] == 0; }, f == 0 ? 128 : 156);
  if (f >= 1) file.int32(0);
  if (f == 2) file.byte(0);
  file.zeros(31);
  // The index is checked against ArtifactCount before the table is read, since the bit set may be
  // longer than the table.
  auto artifact_bit = [](int i) {
    return i == 127 || i == 128 || (i < ArtifactCount && ArtifactTraits[i].combination != -1);
  };
  if (f == 2) file.bit_set(artifact_bit, 144);
  if (f == 1) file.bit_set(artifact_bit, 129);
  if (f == 2) {
    file.zeros(9);
    file.zeros(4);
  }
}

bool type_random_map_generator::write_map(ResourceManager::TAbstractFile& target) {
  t_file_writer file(target);
  write_header(file);
  file.int32(0);  // rumours
  if (m_map_format == 2) file.zeros(156);
  for (int level = 0; level < m_grid.get_levels(); ++level)
    for (int y = 0; y < m_grid.get_height(); ++y)
      for (int x = 0; x < m_grid.get_width(); ++x) {
        unsigned char bytes[7];
        m_grid.get_tile(x, y, level).encode(bytes);
        file.bytes(bytes, 7);
      }
  // Numbers 0 and 1 belong to the two types written ahead of the list, so used templates start at
  // 2. Three used templates get 2, 3 and 4, and k ends at 5, the total number of types.
  int k = 2;
  for (auto& list : m_templates)
    for (auto& t : list)
      if (t->instance_count > 0) t->type_index = k++;
  file.int32(k);
  // Stands in when a list is empty, so that both leading entries exist and the later numbers stay
  // right.
  const TObjectType fallback;
  write_object_type(file, m_templates[71].empty() ? fallback : m_templates[71].front()->type());
  write_object_type(file, m_templates[124].empty() ? fallback : m_templates[124].front()->type());
  // Must visit the templates in the same order and with the same test as the numbering above, or
  // type_index would point at another entry.
  for (auto& list : m_templates)
    for (auto& t : list)
      if (t->instance_count > 0) write_object_type(file, t->type());
  file.int32(static_cast<int>(m_objects.size()));
  // Obstacles go first, then everything else. The two tests are exact opposites, so each object is
  // written once and the count above holds.
  for (const auto& o : m_objects)
    if (is_obstacle_class(o->object_class())) o->write(file, m_map_format);
  for (const auto& o : m_objects)
    if (!is_obstacle_class(o->object_class())) o->write(file, m_map_format);
  advance(2000);
  return file.int32(0);
}
