/*
 * Builds the stock of object templates and obstacle definitions a random map needs, then covers
 * the map's obstacle areas with objects drawn at random by score. Construction seeds Rand and
 * loads the tables; a definition is tied to each template whose class, subclass and terrain match
 * a row. The fill walks the grid from tile to tile, and only templates with a definition take
 * part. Each placed object enters both the grid and m_objects, so later scores see it as a
 * neighbour. Random draws depend on list order, so reordering templates or classes changes the map
 * made from a given seed.
 */
#include "Editor/rmg/AbstractGenerator.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <new>

#include "foundation/Random.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/TableResources.h"

// Table sources --------------------------------------------------------------------------

namespace {

class t_resource_tables : public t_generator_tables {
public:
  void load_object_types(TObjectTypeList& list) override { list.Load("ZEObjts.txt"); }
  bool load_obstacle_rows(TTableRows& rows) override { return AcquireTableRows("rand_trn.txt", rows); }
  bool load_template_rows(TTableRows& rows) override { return AcquireTableRows("rmg.txt", rows); }
};

// Not owned: an installed source must outlive its use here. Null selects the resource files.
t_generator_tables* installed_tables = nullptr;

std::uint32_t system_clock_seconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }
std::uint32_t (*generator_clock)() = system_clock_seconds;

// Obstacle classes in the order the fill tries them.
const std::vector<int>& obstacle_lists() {
  static const std::vector<int> lists = [] {
    std::vector<int> v;
    for (int c = 114; c <= 123; ++c) v.push_back(c);
    for (int c = 125; c <= 138; ++c) v.push_back(c);
    for (int c = 147; c <= 161; ++c) v.push_back(c);
    for (int c = 206; c <= 211; ++c) v.push_back(c);
    return v;
  }();
  return lists;
}

}  // namespace

void set_generator_tables(t_generator_tables* tables) { installed_tables = tables; }

t_generator_tables& get_generator_tables() {
  static t_resource_tables resources;
  return installed_tables ? *installed_tables : resources;
}

// Null brings the system clock back. The clock is read in the generator's constructor, so a fixed
// seed needs the clock set before that.
void set_generator_clock(std::uint32_t (*clock)()) {
  generator_clock = clock ? clock : system_clock_seconds;
}

// Construction ----------------------------------------------------------------------------

t_abstract_random_generator::t_abstract_random_generator(int width, int height, int levels,
                                                         type_progress_bar* progress, int d,
                                                         int map_format)
    : m_map_format(map_format), m_grid(width, height, levels), m_progress(progress) {
  // The 15300 is what read_object_templates reports when it has finished; d is the share the
  // caller asks for on top.
  if (m_progress) m_progress->set_total(m_progress->get_total() + d + 15300);
  m_seed = generator_clock();
  SeedRand(m_seed);
  read_object_templates();
}

t_abstract_random_generator::~t_abstract_random_generator() {
  // Objects first: they count down their templates.
  m_objects.clear();
}

// The result refers into the list's vector, so a further append to the same list may invalidate
// it.
std::unique_ptr<type_object_template>& t_abstract_random_generator::append_template(
    int list, const TObjectType* type) {
  m_templates[list].push_back(std::make_unique<type_object_template>(type));
  return m_templates[list].back();
}

void t_abstract_random_generator::read_object_templates() {
  get_generator_tables().load_object_types(m_catalogue);
  for (const TObjectType& type : m_catalogue) {
    const int c = type.GetObjectClass(), s = type.GetObjectSubclass();
    // Format 0 leaves out classes from 165 and format 1 those from 222, so class 200 is kept in
    // format 1 but not in format 0. Both also drop subclasses from 3 of classes 43 to 45.
    if (m_map_format < 2 && c >= 222) continue;
    if (m_map_format == 0 && c >= 165) continue;
    if (m_map_format < 2 && (c == 43 || c == 44 || c == 45) && s >= 3) continue;
    if (c < 0 || c >= kTemplateListCount) continue;
    const int list = list_index_of(c);
    if (list < 0 || list >= kTemplateListCount) continue;
    append_template(list, &type);
  }
  // Creatures by subclass. An exchange sort on purpose: equal subclasses may change
  // order, and the maps depend on the order the generator has always produced.
  auto& creatures = m_templates[54];
  // With subclasses 2a, 2b, 1 the first pass swaps 2a with 1, giving 1, 2b, 2a; a stable sort
  // would give 1, 2a, 2b.
  for (std::size_t i = 0; i < creatures.size(); ++i)
    for (std::size_t j = i + 1; j < creatures.size(); ++j)
      if (creatures[j]->subclass() < creatures[i]->subclass()) std::swap(creatures[i], creatures[j]);
  read_obstacle_definitions();
  advance(15300);
}

// Works in two passes over the rows because the second block of weights starts at a column that
// depends on how many rows there are. Definitions and keys stay parallel, and a definition's index
// is its row's position, which score uses to look up weights between two obstacles.
void t_abstract_random_generator::read_obstacle_definitions() {
  TTableRows rows;
  if (!get_generator_tables().load_obstacle_rows(rows))
    throw TRuntimeError("The obstacle table \"rand_trn.txt\" is missing.");
  struct t_row_key {
    int object_class, subclass, terrain;
  };
  std::vector<t_row_key> keys;
  // Data starts at the fourth row and ends at the first row whose first cell is empty or starts
  // with a space.
  for (std::size_t r = 3; r < rows.size(); ++r) {
    const std::string& first = CellAt(rows[r], 0);
    if (first.empty() || first[0] == ' ') break;
    auto def = std::make_unique<type_obstacle_def>();
    def->index = static_cast<int>(r - 3);
    for (int t = 0; t < 9; ++t) def->terrain_weights[t] = CellToInt(CellAt(rows[r], 7 + t));
    // The table has columns for terrains 0 to 8 only; the tenth entry rules out placing on terrain
    // 9.
    def->terrain_weights[9] = kObstacleScoreImpossible;
    keys.push_back({CellToInt(CellAt(rows[r], 3)), CellToInt(CellAt(rows[r], 4)),
                    CellToInt(CellAt(rows[r], 6))});
    m_obstacle_defs.push_back(std::move(def));
  }
  const std::size_t n = m_obstacle_defs.size();
  for (std::size_t k = 0; k < n; ++k) {
    const auto& row = rows[k + 3];
    auto& def = *m_obstacle_defs[k];
    def.adjacency_weights.resize(n);
    def.overlap_weights.resize(n);
    for (std::size_t m = 0; m < n; ++m) {
      // Adjacency weights start at column 16 and overlap weights follow after n columns. With 100
      // rows, the weights against row 5 are in columns 21 and 121.
      def.adjacency_weights[m] = CellToInt(CellAt(row, 16 + m));
      def.overlap_weights[m] = CellToInt(CellAt(row, 16 + n + m));
    }
  }
  // Definitions by (class, terrain), with their subclasses beside them. A row whose
  // class or terrain lies outside the tables names nothing the generator can place: it
  // is left out rather than written past the tables.
  std::vector<std::vector<const type_obstacle_def*>> defs(kTemplateListCount * 10);
  std::vector<std::vector<int>> subclasses(kTemplateListCount * 10);
  for (std::size_t k = 0; k < n; ++k) {
    const t_row_key& key = keys[k];
    if (key.object_class < 0 || key.object_class >= kTemplateListCount || key.terrain < 0 ||
        key.terrain >= 10)
      continue;
    defs[key.object_class * 10 + key.terrain].push_back(m_obstacle_defs[k].get());
    subclasses[key.object_class * 10 + key.terrain].push_back(key.subclass);
  }
  for (int c = 0; c < kTemplateListCount; ++c)
    for (auto& tmpl : m_templates[c]) {
      const unsigned mask = tmpl->type().GetTerrains();
      // The lowest terrain the type allows decides which definition it gets: bits 1 and 2 set give
      // terrain 1. A template with none of bits 0 to 8 keeps 9 and gets no definition, so the fill
      // passes it over.
      int terrain = 9;
      for (int t = 0; t <= 8; ++t)
        if (mask >> t & 1) {
          terrain = t;
          break;
        }
      tmpl->terrain = terrain;
      if (terrain == 9) continue;
      const int list = list_index_of(c);
      if (list < 0) continue;
      const auto& subs = subclasses[list * 10 + terrain];
      // Searched from the end, so the last of several rows with the same class, terrain and
      // subclass wins.
      for (std::size_t i = subs.size(); i-- > 0;)
        if (subs[i] == tmpl->subclass()) {
          tmpl->obstacle_def = defs[list * 10 + terrain][i];
          break;
        }
    }
}

// Objects -----------------------------------------------------------------------------------

void t_abstract_random_generator::place_object(type_object* object, int x, int y, int level) {
  // Ownership is taken at once, so the object is freed if a later step throws. The room in
  // m_objects is reserved before the grid learns of the object; otherwise a failed push_back would
  // free an object the grid still points to.
  std::unique_ptr<type_object> owned(object);
  m_objects.reserve(m_objects.size() + 1);
  m_grid.place_object(*object, x, y, level);
  m_objects.push_back(std::move(owned));
}

// Hands ownership back to the caller, or null when the object is not held here. Only m_objects
// changes; the grid is not told.
std::unique_ptr<type_object> t_abstract_random_generator::take_placed_object(type_object* object) {
  auto found = std::find_if(m_objects.begin(), m_objects.end(),
                            [&](const std::unique_ptr<type_object>& o) { return o.get() == object; });
  if (found == m_objects.end()) return nullptr;
  std::unique_ptr<type_object> result = std::move(*found);
  m_objects.erase(found);
  return result;
}

// Obstacle filling ---------------------------------------------------------------------------

void t_abstract_random_generator::fill_obstacle_areas() {
  const int w = m_grid.get_width(), h = m_grid.get_height(), levels = m_grid.get_levels();
  long long n = 0;
  for (int level = 0; level < levels; ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (m_grid.get_tile(x, y, level).is_obstacle_area()) ++n;
  if (n == 0) return;
  // Shares the progress among the area tiles: 5000 tiles give 55 each, the remainder being
  // dropped. The return above keeps n from being zero.
  const int step = static_cast<int>(276300 / n);
  for (int level = 0; level < levels; ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        type_tile& t = m_grid.get_tile(x, y, level);
        // Tested again because an earlier fill_from may have cleared the flag of tiles it reached.
        if (!t.is_obstacle_area()) continue;
        if (t.is_walkable())
          fill_from(x, y, level, step);
        else
          advance(step);
      }
  // Walkable tiles left over are kept clear from now on. This has to follow the fill, since score
  // refuses a blocking cell on a keep-clear tile.
  for (int level = 0; level < levels; ++level)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        type_tile& t = m_grid.get_tile(x, y, level);
        if (t.is_walkable() && !t.is_keep_clear()) t.set_keep_clear(true);
      }
}

// Spreads from one tile with a stack of its own instead of recursion. Each open tile taken from it
// gets an object with a blocking cell on that tile, chosen among all positions with a positive
// score, and the open area tiles around the object are pushed in turn. A tile nothing fits is left
// open.
void t_abstract_random_generator::fill_from(int x0, int y0, int level, int step) {
  struct t_candidate {
    type_object_template* tmpl;
    int x, y, score;
  };
  std::vector<t_map_point> stack{{x0, y0, level}};
  std::vector<t_candidate> candidates;
  const int width = m_grid.get_width(), height = m_grid.get_height();
  while (!stack.empty()) {
    const t_map_point p = stack.back();
    stack.pop_back();
    advance(step);
    const type_tile& tile = m_grid.get_tile(p.x, p.y, p.level);
    if (!tile.has(tile_flag::open) || tile.is_rock()) continue;
    const int t = tile.terrain();
    candidates.clear();
    long long total = 0;
    for (int list : obstacle_lists())
      for (auto& tmpl : m_templates[list]) {
        const type_obstacle_def* def = tmpl->obstacle_def;
        if (!def || def->terrain_weights[t] <= kObstacleScoreImpossible) continue;
        const int c = tmpl->object_class();
        if (m_map_format < 2 && c >= 222) continue;
        if (m_map_format == 0 && c >= 165) continue;
        const int w = tmpl->width(), h = tmpl->height();
        // An object's position is its lowest right cell and its cells count left and up from
        // there. For a template 3 wide and a tile at x 10, positions 10, 11 and 12 put its cells
        // 0, 1 and 2 on the tile.
        for (int Y = p.y; Y < p.y + h; ++Y)
          for (int X = p.x; X < p.x + w; ++X) {
            // The cell must close the tile: a visiting cell leaves it open, and a locked
            // tile, which keeps its obstacle area, would be filled again without end.
            if (tmpl->is_passable(X - p.x, Y - p.y) || tmpl->is_trigger(X - p.x, Y - p.y)) continue;
            const int s = score(*tmpl, X, Y, p.level);
            if (s > 0) {
              candidates.push_back({tmpl.get(), X, Y, s});
              total += s;
            }
          }
      }
    if (candidates.empty()) continue;
    // A draw weighted by score: with scores 5, 3 and 2, remainders 0 to 4 pick the first, 5 to 7
    // the second, 8 and 9 the third. Only positive scores are collected, so total cannot be zero
    // here.
    long long r = Rand() % total;
    const t_candidate* winner = &candidates.back();
    for (const t_candidate& c : candidates) {
      r -= c.score;
      if (r < 0) {
        winner = &c;
        break;
      }
    }
    const int X = winner->x, Y = winner->y;
    const int w = winner->tmpl->width(), h = winner->tmpl->height();
    place_object(new type_object(winner->tmpl), X, Y, p.level);
    // Covers the object's rectangle and one tile around it: a 2 by 2 object at 10, 10 stands on 9
    // to 10, and the loops run from 8 to 11.
    for (int yy = std::max(Y - h, 0); yy < std::min(height, Y + 2); ++yy)
      for (int xx = std::max(X - w, 0); xx < std::min(width, X + 2); ++xx) {
        type_tile& n = m_grid.get_tile(xx, yy, p.level);
        if (!n.is_obstacle_area() || !n.has(tile_flag::open) || n.is_rock()) continue;
        if (!n.locked) n.set(tile_flag::obstacle_area, false);
        stack.push_back({xx, yy, p.level});
      }
  }
}

// Rates the template at X, Y: terrain weights first, then weights against the objects it would
// touch or overlap. Only a positive result makes a candidate. The marks set on neighbouring
// objects are scratch space that must be zero on entry and is zeroed again at the end; the early
// returns come before any mark is set.
int t_abstract_random_generator::score(type_object_template& tmpl, int X, int Y, int level) {
  // The template's cells shifted by one, leaving a border for neighbours: M[a][b] stands for tile
  // X + 1 - a, Y + 1 - b. Bit 2 means covered, 4 covered by a blocking cell, and 1 within one tile
  // of a blocking cell.
  unsigned char M[10][8] = {};
  const int w = tmpl.width(), h = tmpl.height();
  const TObjectType& type = tmpl.type();
  unsigned touched = 0;
  auto in_map = [&](int a, int b) { return m_grid.inside(X + 1 - a, Y + 1 - b); };
  for (int j = 0; j < h && j < TypeBlockHeight; ++j)
    for (int i = 0; i < w && i < TypeBlockWidth; ++i) {
      const int tx = X - i, ty = Y - j;
      if (!m_grid.inside(tx, ty) || !tmpl.is_covered(i, j)) continue;
      M[i + 1][j + 1] |= 2;
      if (tmpl.is_passable(i, j)) continue;
      M[i + 1][j + 1] |= 4;
      const type_tile& t = m_grid.get_tile(tx, ty, level);
      // A visiting tile on locked ground never became keep-clear; a body there would bury it.
      if (!type.AllowsTerrain(t.terrain()) || t.is_keep_clear() || t.has_entrance())
        return kObstacleScoreImpossible;
      // A bit per terrain, so each terrain's weight counts once however many cells stand on it.
      touched |= 1u << t.terrain();
      for (int a = i; a <= i + 2; ++a)
        for (int b = j; b <= j + 2; ++b)
          if (in_map(a, b)) M[a][b] |= 1;
    }
  const type_obstacle_def& def = *tmpl.obstacle_def;
  // The weights are the table's cells: summed wide, so cells near the int ends add up
  // to a score at that end instead of overflowing.
  long long base = 0;
  bool positive = false;
  for (int t = 0; t < 10; ++t)
    if (touched >> t & 1) {
      base += def.terrain_weights[t];
      if (def.terrain_weights[t] > 0) positive = true;
    }
  const auto narrowed = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  if (base < -1000) return narrowed(base);
  // At least one terrain under the blocking cells must have a weight above zero; this also refuses
  // a template with no blocking cell inside the map.
  if (!positive) return -1;
  tmpl.compute_depths();
  std::vector<type_object*> touched_objects;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 8; ++b) {
      const int m = M[a][b];
      if (m == 0 || !in_map(a, b)) continue;
      const int tx = X + 1 - a, ty = Y + 1 - b;
      const type_tile& t = m_grid.get_tile(tx, ty, level);
      if (t.has(tile_flag::open) && !t.is_rock()) continue;
      for (type_object* o : t.objects) {
        // Remembers whether the object was marked before, so one that spans several tiles is
        // listed, and later weighed, once.
        const bool had = o->adjacent || o->covered || o->overlapped;
        if (m & 2) {
          type_object_template& ot = o->get_template();
          ot.compute_depths();
          // Both depths are taken for the same tile, each in its own template's cells. The
          // comparison is made per tile, so one object can end up both in front and behind, which
          // rules the placement out below.
          if (ot.depth(o->x - tx, o->y - ty) > tmpl.depth(a - 1, b - 1))
            o->in_front = 1;
          else
            o->behind = 1;
          o->covered = 1;
        }
        if (m & 1) o->adjacent = 1;
        if (m & 4) o->overlapped = 1;
        if (!had && (o->adjacent || o->covered || o->overlapped)) touched_objects.push_back(o);
        // Comes after the push, so the object is already listed and its marks will be cleared.
        if (o->in_front && o->behind) break;
      }
    }
  long long result = base;
  for (type_object* o : touched_objects) {
    const type_obstacle_def* odef = o->get_template().obstacle_def;
    // Overlap takes precedence over adjacency: an overlapped object adds only its overlap weight.
    // From a base of 10, one neighbour with adjacency weight 4 and one overlapped with weight -3
    // give 11.
    if (o->overlapped) {
      if (!odef)
        result = kObstacleScoreImpossible;
      else if (static_cast<std::size_t>(odef->index) < def.overlap_weights.size())
        result += def.overlap_weights[odef->index];
    } else if (o->adjacent && odef && static_cast<std::size_t>(odef->index) < def.adjacency_weights.size()) {
      result += def.adjacency_weights[odef->index];
    }
    if (o->in_front && o->behind) result = kObstacleScoreImpossible;
    o->behind = o->in_front = o->adjacent = o->covered = o->overlapped = 0;
  }
  return narrowed(result);
}
