/*
 * Picks the templates that suit a requested map out of the table rows and builds their zone graph.
 * parse_templates splits the rows into templates, drops those of the wrong size, reads the zones,
 * then joins them through connections. That order matters: connection cells name zones by table
 * id, so ids become indexes only after the last connection is made. Zones or connections whose
 * player limits exclude the request are left out, and the start zones are counted on what remains.
 */
#include "Editor/rmg/Templates.h"

#include <algorithm>
#include <cctype>

#include "foundation/Random.h"

int type_zone_definition::pick_town_type() const {
  const int n = static_cast<int>(std::count(town_types.begin(), town_types.end(), true));
  if (n == 0) return -1;
  int k = Rand() % n;
  // The draw k counts down over flagged types only, since the && skips the decrement for the rest.
  // With types 1, 4 and 6 flagged and k = 1, type 1 lowers k to 0 and type 4 is returned.
  for (int t = 0; t < 9; ++t)
    if (town_types[t] && k-- == 0) return t;
  return -1;
}

type_zone_connection* type_zone_definition::find_connection(int zone_id) {
  // The first match wins when two zones are joined more than once. The pointer leads into the
  // vector, so adding a connection may invalidate it.
  for (auto& c : connections)
    if (c.other->id == zone_id) return &c;
  return nullptr;
}

const type_zone_connection* type_zone_definition::find_connection(int zone_id) const {
  // Dropping const is harmless here because the other overload only reads, and its result becomes
  // const again on return.
  return const_cast<type_zone_definition*>(this)->find_connection(zone_id);
}

bool type_template::has_start_zones(int humans, int computers) const {
  int human_zones = 0, start_zones = 0;
  for (const auto& z : zones) {
    if (z->kind == kZoneHumanStart) ++human_zones;
    if (z->is_start()) ++start_zones;
  }
  // Human start zones count in both sums, so spare ones can serve computers: one human and two
  // computers fit three human start zones, or one human and two computer ones.
  return human_zones >= humans && start_zones >= humans + computers;
}

int template_size_measure(const t_template_request& r) {
  int m = r.width * r.height * r.levels / 1296;
  // The floor of 1 keeps the smallest map in range: 36 by 36 on one level measures 1, which would
  // halve to 0.
  if (r.water == 2) m = std::max(m / 2, 1);
  return m;
}

namespace {

using t_row = std::vector<std::string>;

bool marked(const t_row& row, std::size_t c) { return c < row.size() && CellIsMarked(row[c]); }
int number(const t_row& row, std::size_t c) { return CellToInt(CellAt(row, c)); }

bool continues_template(const t_row& row) {
  const std::string& first = CellAt(row, 0);
  return first.empty() || first[0] == ' ';
}

std::unique_ptr<type_zone_definition> read_zone(const t_row& row, const t_template_request& r) {
  auto z = std::make_unique<type_zone_definition>();
  z->id = number(row, 3);
  // With several cells marked the last one wins; with none the kind stays kZoneTreasure.
  for (int k = 0; k < 4; ++k)
    if (marked(row, 4 + k)) z->kind = k;
  // A radius in layout units; the game's tables hold tens. The bound keeps the layout's
  // geometry within int.
  z->size = std::clamp(number(row, 8), 0, kMaxZoneSize);
  z->min_humans = number(row, 9);
  z->max_humans = number(row, 10);
  z->min_players = number(row, 11);
  z->max_players = number(row, 12);
  // 1-8 stored as 0-7; nothing or anything below 1 is no start position.
  z->start_position = std::max(number(row, 13), 0) - 1;
  z->player_towns = number(row, 14);
  z->player_castles = number(row, 15);
  z->player_town_density = number(row, 16);
  z->player_castle_density = number(row, 17);
  z->neutral_towns = number(row, 18);
  z->neutral_castles = number(row, 19);
  z->neutral_town_density = number(row, 20);
  z->neutral_castle_density = number(row, 21);
  z->towns_of_one_type = marked(row, 22);
  for (int t = 0; t < 9; ++t) z->town_types[t] = marked(row, 23 + t);
  // The first edition has eight town types, and no creatures of the ninth faction flag.
  if (r.map_format == 0) z->town_types[8] = false;
  for (int k = 0; k < 7; ++k) {
    z->mines[k] = number(row, 32 + k);
    z->mine_densities[k] = number(row, 39 + k);
  }
  z->terrain_matches_town = marked(row, 46);
  bool any_terrain = false;
  // Each flag is stored and gathered in one expression; the fallback below gives a zone without
  // marks terrain 0, so at least one is set.
  for (int t = 0; t < 8; ++t) any_terrain |= z->terrains[t] = marked(row, 47 + t);
  if (!any_terrain) z->terrains[0] = true;
  const std::string& strength = CellAt(row, 55);
  const int letter = strength.empty() ? 0 : std::tolower(static_cast<unsigned char>(strength[0]));
  // Only the first letter counts, in either case. An empty or unknown cell means average, and 1 is
  // never produced.
  z->monster_strength = letter == 'n' ? 0 : letter == 'w' ? 2 : letter == 's' ? 4 : 3;
  z->monsters_match_town = marked(row, 56);
  for (int f = 0; f < 10; ++f) z->monster_factions[f] = marked(row, 57 + f);
  if (r.map_format == 0) z->monster_factions[8] = false;
  // Three cells per class: k = 2 reads columns 73 to 75, which is why a zone row must have 76
  // cells.
  for (int k = 0; k < 3; ++k)
    z->treasure[k] = {number(row, 67 + 3 * k), number(row, 68 + 3 * k), number(row, 69 + 3 * k)};
  return z;
}

type_zone_definition* find_zone(type_template& t, int id) {
  for (auto& z : t.zones)
    if (z->id == id) return z.get();
  return nullptr;
}

}  // namespace

std::vector<std::unique_ptr<type_template>> parse_templates(const TTableRows& rows,
                                                            const t_template_request& r) {
  std::vector<std::unique_ptr<type_template>> result;
  const int m = template_size_measure(r);
  const int players = r.humans + r.computers;
  std::size_t i = 3;
  while (i < rows.size()) {
    if (rows[i].size() < 2) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < rows.size() && continues_template(rows[end])) ++end;
    auto t = std::make_unique<type_template>();
    t->name = rows[i][0];
    t->smallest_size = number(rows[i], 1);
    t->largest_size = number(rows[i], 2);
    const std::size_t first = i;
    // Moving on before the tests lets each later continue go straight to the next template.
    i = end;
    if (m < t->smallest_size || m > t->largest_size) continue;
    for (std::size_t k = first; k < end; ++k) {
      const t_row& row = rows[k];
      if (row.size() < 76 || !marked(row, 3)) continue;
      auto z = read_zone(row, r);
      if (r.humans < z->min_humans || r.humans > z->max_humans || players < z->min_players ||
          players > z->max_players)
        continue;
      t->zones.push_back(std::move(z));
    }
    // A second pass, because a connection may name a zone defined on a later row. One whose end
    // was filtered out above is skipped.
    for (std::size_t k = first; k < end; ++k) {
      const t_row& row = rows[k];
      if (row.size() < 85 || !marked(row, 76) || row[77].empty()) continue;
      type_zone_definition* a = find_zone(*t, number(row, 76));
      type_zone_definition* b = find_zone(*t, number(row, 77));
      if (!a || !b) continue;
      if (r.humans < number(row, 81) || r.humans > number(row, 82) || players < number(row, 83) ||
          players > number(row, 84))
        continue;
      type_zone_connection c;
      c.value = number(row, 78);
      c.wide = marked(row, 79);
      c.border_guard = marked(row, 80);
      c.min_humans = number(row, 81);
      c.max_humans = number(row, 82);
      c.min_players = number(row, 83);
      c.max_players = number(row, 84);
      c.other = b;
      // Each end gets its own copy pointing at the opposite zone. The raw pointers survive growth
      // of the zone list and the move into result, as the zones live on the heap.
      a->connections.push_back(c);
      c.other = a;
      b->connections.push_back(c);
    }
    if (!t->has_start_zones(r.humans, r.computers)) continue;
    // Tiles keep zone numbers in a signed byte.
    if (t->zones.size() > 100) continue;
    // Connections refer to zones by pointer, so renumbering leaves them intact.
    for (std::size_t k = 0; k < t->zones.size(); ++k) t->zones[k]->id = static_cast<int>(k);
    result.push_back(std::move(t));
  }
  return result;
}
