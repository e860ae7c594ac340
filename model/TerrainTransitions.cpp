/*
 * Decides which picture a terrain tile shows. EdgeBetween tells what kind of edge a neighbour
 * causes, ClassifyTransition turns the eight edges into a transition class with mirror flags, and
 * the traits of the terrain pick a frame for that class. Each traits object turns its frame table
 * into groups of adjacent frames when it is built, so a choice is one draw within a group.
 * Ordinary terrains mirror one picture through the flags, while rock has separate frames for the
 * mirrored forms.
 */
#include "model/TerrainTransitions.h"

#include <initializer_list>
#include <utility>

#include "foundation/Random.h"
#include "foundation/RuntimeError.h"

namespace {

// Canonical positions.
enum { n = 0, ne = 1, e = 2, se = 3, s = 4, sw = 5, w = 6, nw = 7 };
constexpr int D = EdgeDirt;
constexpr int S = EdgeSand;

struct TMatch {
  int cls = 0;          // 0: the group's tests did not hold
  bool invert = false;  // the pair's flips are both inverted
};

using TCanon = int[8];

// Both corner tests assume dirt at e and s. The pair ne and sw is tested first, so three sand
// corners give 28 and not 27.
TMatch Group1(const TCanon& c) {
  if (c[e] == D && c[s] == D) {
    if (c[ne] == S && c[sw] == S) return {28};
    if (c[se] == S) return {27};
  }
  return {};
}

// Corner edges at n and w with something at the opposite corner too. If se is free nothing matches
// here, and Group5 can still give 2 or 8.
TMatch Group2(const TCanon& c) {
  if (c[n] == D && c[w] == D && c[se] != 0) {
    if (c[se] == D) return {23};
    if (c[se] == S) return {25};
  }
  if (c[n] == S && c[w] == S && c[se] != 0) {
    if (c[se] == S) return {24};
    if (c[se] == D) return {26};
  }
  return {};
}

// One side dirt, the other sand. If the far corner is sand as well, class 8 is used, whose own
// position is n and w (see Group5). The edges found here lie at e and s, hence the inverted flips.
TMatch Group3(const TCanon& c) {
  if (c[e] == S && c[s] == D) return c[sw] == S ? TMatch{8, true} : TMatch{21};
  if (c[e] == D && c[s] == S) return c[ne] == S ? TMatch{8, true} : TMatch{22};
  return {};
}

// The same sides as in Group1 but with a single sand corner, since two at ne and sw have already
// become 28.
TMatch Group4(const TCanon& c) {
  if (c[e] == D && c[s] == D) {
    if (c[sw] == S) return {17};
    if (c[ne] == S) return {18};
  }
  return {};
}

TMatch Group5(const TCanon& c) {
  if (c[n] == D && c[w] == D) return {2};
  if (c[n] == S && c[w] == S) return {8};
  return {};
}

// An orthogonal edge with a diagonal one beyond its far end is drawn like a full corner: dirt at w
// and ne gives 2, as dirt at w and n does in Group5.
TMatch Group6(const TCanon& c) {
  if (c[e] == D && c[sw] == S) return {17};
  if (c[s] == D && c[ne] == S) return {18};
  if (c[e] == S && c[sw] == D) return {21};
  if (c[s] == S && c[ne] == D) return {22};
  if (c[w] == D && c[ne] == D) return {2};
  if (c[n] == D && c[sw] == D) return {2};
  if (c[w] == S && c[ne] == S) return {8};
  if (c[n] == S && c[sw] == S) return {8};
  return {};
}

TMatch Group7(const TCanon& c) {
  if (c[e] == D && c[se] == S) return {19};
  if (c[s] == D && c[se] == S) return {20};
  return {};
}

// A single straight edge. It would also match most corners, so it must come after the groups that
// test for those.
TMatch Group8(const TCanon& c) {
  if (c[n] == D) return {4};
  if (c[n] == S) return {10};
  if (c[w] == D) return {3};
  if (c[w] == S) return {9};
  return {};
}

// Two opposite corners. Group8 has already taken any tile with dirt or sand at n or w. Sand at nw
// with dirt at se is not listed, being class 15 seen with both flips.
TMatch Group9(const TCanon& c) {
  if (c[nw] == D && c[se] == D) return {14};
  if (c[nw] == D && c[se] == S) return {15};
  if (c[nw] == S && c[se] == S) return {16};
  return {};
}

TMatch Group10(const TCanon& c) {
  if (c[se] == D) return {5};
  if (c[se] == S) return {11};
  return {};
}

using TGroup = TMatch (*)(const TCanon&);
// The order is the priority: combinations come before the single edges and lone corners they
// contain.
constexpr TGroup Groups[] = {Group1, Group2, Group3, Group4, Group5,
                             Group6, Group7, Group8, Group9, Group10};

// A table written as runs of (class, variant or mirror pair, number of frames).
struct TRun {
  int cls;
  int attr;
  int count;
};

// A frame's number is its position in the table, so inserting or reordering runs renumbers every
// frame behind them.
std::vector<TNormalTerrainTypeTraits::TEntry> NormalTable(std::initializer_list<TRun> runs) {
  std::vector<TNormalTerrainTypeTraits::TEntry> table;
  for (const TRun& run : runs)
    for (int i = 0; i < run.count; ++i)
      table.push_back({run.cls, static_cast<std::uint8_t>(run.attr)});
  return table;
}

constexpr int Plain = 0;
constexpr int Variant = 1;

// 79 frames: the plain interior ones are 49 to 56 and the variants 57 to 72. Class 28 comes before
// 27 at the end.
std::vector<TNormalTerrainTypeTraits::TEntry> LandTable() {
  return NormalTable({{2, Plain, 4}, {3, Plain, 4}, {4, Plain, 4}, {5, Plain, 4},
                      {6, Plain, 2}, {7, Plain, 2},
                      {8, Plain, 4}, {9, Plain, 4}, {10, Plain, 4}, {11, Plain, 4},
                      {12, Plain, 2}, {13, Plain, 2},
                      {14, Plain, 1}, {15, Plain, 1}, {16, Plain, 1}, {17, Plain, 1}, {18, Plain, 1},
                      {19, Plain, 1}, {20, Plain, 1}, {21, Plain, 1}, {22, Plain, 1},
                      {0, Plain, 8}, {0, Variant, 16},
                      {23, Plain, 1}, {24, Plain, 1}, {25, Plain, 1}, {26, Plain, 1},
                      {28, Plain, 1}, {27, Plain, 1}});
}

// Has no classes that need a dirt edge, because EdgeBetween never gives one for dirt itself. The
// plain interior frames start at 21.
std::vector<TNormalTerrainTypeTraits::TEntry> DirtTable() {
  return NormalTable({{8, Plain, 4}, {9, Plain, 4}, {10, Plain, 4}, {11, Plain, 4},
                      {12, Plain, 2}, {13, Plain, 2}, {16, Plain, 1},
                      {0, Plain, 8}, {0, Variant, 16}, {24, Plain, 1}});
}

// Only interior frames, as EdgeBetween returns no edge at all for sand.
std::vector<TNormalTerrainTypeTraits::TEntry> SandTable() {
  return NormalTable({{0, Plain, 8}, {0, Variant, 16}});
}

std::vector<TNormalTerrainTypeTraits::TEntry> WaterTable() {
  return NormalTable({{8, Plain, 4}, {9, Plain, 4}, {10, Plain, 4}, {11, Plain, 4},
                      {12, Plain, 2}, {13, Plain, 2}, {16, Plain, 1}, {0, Plain, 12}});
}

std::vector<TRockTraits::TEntry> RockTable() {
  // Pairs as H * 2 + V.
  constexpr int P00 = 0, P01 = 1, P10 = 2, P11 = 3;
  // The second number packs the mirror pair: 2 means h = 1 and v = 0. Within a class the runs go
  // 00, 10, 01, 11, which is not numeric order.
  const TRun runs[] = {{0, P00, 8},
                       {8, P00, 2}, {8, P10, 2}, {8, P01, 2}, {8, P11, 2},
                       {9, P00, 2}, {9, P10, 2},
                       {10, P00, 2}, {10, P01, 2},
                       {11, P00, 2}, {11, P10, 2}, {11, P01, 2}, {11, P11, 2},
                       {12, P00, 2}, {12, P10, 2}, {12, P01, 2}, {12, P11, 2},
                       {13, P00, 2}, {13, P10, 2}, {13, P01, 2}, {13, P11, 2}};
  std::vector<TRockTraits::TEntry> table;
  for (const TRun& run : runs)
    for (int i = 0; i < run.count; ++i)
      table.push_back({run.cls, static_cast<std::uint8_t>(run.attr >> 1),
                       static_cast<std::uint8_t>(run.attr & 1)});
  return table;
}

// Adds frame f to its group; the frames of one group must be adjacent.
void AddToGroup(TFrameGroup& group, int frame) {
  // A group stores only its first frame and a count. After frames 8 and 9 it holds first 8 and
  // count 2, so the next one must be 10; frame 12 throws.
  if (group.count == 0) {
    group.first = frame;
  } else if (group.first + group.count != frame) {
    throw TRuntimeError("Terrain frame table with a split group.");
  }
  ++group.count;
}

int Draw() { return Rand(); }

// The group must not be empty, as the remainder by 0 is undefined. With first 49 and count 8, a
// draw of 19 gives 49 + 3 = 52.
int PickFromGroup(const TFrameGroup& group) {
  return group.first + Draw() % group.count;
}

}  // namespace

// The edge that tile u shows towards neighbour w; it is not symmetric. Grass beside dirt shows a
// dirt edge, while the dirt tile shows none. Grass beside water shows a sand edge on both tiles.
int EdgeBetween(int u, int w) {
  if (w == u || u == TTerrainTypeTraits::Sand) return EdgeNone;
  const TTerrainTypeTraits* tu = TerrainTraitsTable(u);
  const TTerrainTypeTraits* tw = TerrainTraitsTable(w);
  // A terrain number outside the table takes no dirt-type edge.
  if (tu && tw && tu->EdgeKind() == 1 && tw->EdgeKind() == 1)
    return u != TTerrainTypeTraits::Dirt ? EdgeDirt : EdgeNone;
  return EdgeSand;
}

// Tries every mirror pair for one group before going on to the next, so a higher group wins
// whatever its mirroring. Dirt at e and s alone fails Groups 1 to 4 and becomes class 2 in Group5
// with both flips set.
TTransition ClassifyTransition(const int edges[8]) {
  for (TGroup group : Groups) {
    for (TFlipPair pair : TransitionPairOrder) {
      int canon[8];
      for (int k = 0; k < 8; ++k) canon[k] = edges[TransitionDirection(pair, k)];
      const TMatch match = group(canon);
      if (match.cls == 0) continue;
      TTransition result{match.cls, pair};
      if (match.invert) {
        result.pair.h ^= 1;
        result.pair.v ^= 1;
      }
      return result;
    }
  }
  return {};
}

// ---- normal terrains ----

TNormalTerrainTypeTraits::TNormalTerrainTypeTraits(std::uint8_t edgeKind, std::uint8_t fixMode,
                                                   int variantPercentage,
                                                   std::vector<TEntry> table)
    : TTerrainTypeTraits(edgeKind, fixMode),
      m_variantPercentage(variantPercentage),
      m_table(std::move(table)) {
  for (int f = 0; f < FrameCount(); ++f) {
    const TEntry& entry = m_table[f];
    // Checked first, because both values index m_groups below.
    if (entry.transitionClass < 0 || entry.transitionClass > MaxClass || entry.variant > 1)
      throw TRuntimeError("Terrain frame table entry out of range.");
    AddToGroup(m_groups[entry.transitionClass][entry.variant], f);
  }
}

// Out-of-range arguments give an empty group, which callers recognise by its count of 0.
TFrameGroup TNormalTerrainTypeTraits::GetGroup(int transitionClass, int variant) const {
  if (transitionClass < 0 || transitionClass > MaxClass || variant < 0 || variant > 1) return {};
  return m_groups[transitionClass][variant];
}

bool TNormalTerrainTypeTraits::HasVariants() const { return m_groups[0][1].count != 0; }

bool TNormalTerrainTypeTraits::IsVariantFrame(int frame) const {
  return frame >= 0 && frame < FrameCount() && m_table[frame].variant != 0;
}

// The -1 for a frame outside the table equals no class, so the choosers below replace such a
// frame.
int TNormalTerrainTypeTraits::GetFrameClass(int frame) const {
  return frame >= 0 && frame < FrameCount() ? m_table[frame].transitionClass : -1;
}

int TNormalTerrainTypeTraits::ChooseInteriorFrame(unsigned chance, int current) const {
  if (current >= 0 && GetFrameClass(current) == 0) return current;
  const TFrameGroup* group = &m_groups[0][0];
  if (HasVariants()) {
    // A chance of 8 gives the full percentage: 8 * 50 >> 3 = 50. A chance of 2 gives 100 >> 3 =
    // 12, and 0 rules variants out.
    const unsigned limit = (chance * static_cast<unsigned>(m_variantPercentage)) >> 3;
    if (static_cast<unsigned>(Draw() % 100) < limit) group = &m_groups[0][1];
  }
  if (group->count == 0) return 0;  // a table without plain frames; ours all have them
  return PickFromGroup(*group);
}

int TNormalTerrainTypeTraits::ChooseFrameOfClass(int transitionClass, TFlipPair pair,
                                                 TFlipPair& resultingPair, int current) const {
  const TFrameGroup group = GetGroup(transitionClass, 0);
  if (group.count == 0) {
    // No picture for this situation (only a grid laid by other means gets here):
    // show the plain terrain rather than a frame of some other class.
    resultingPair = {};
    return ChooseInteriorFrame(0, current);
  }
  // Set even when the current frame is kept, since the same picture may now be needed with other
  // flips.
  resultingPair = pair;
  if (current >= 0 && GetFrameClass(current) == transitionClass) return current;
  return PickFromGroup(group);
}

// ---- rock ----

TRockTraits::TRockTraits() : TTerrainTypeTraits(0, 0), m_table(RockTable()) {
  for (int f = 0; f < FrameCount(); ++f) {
    const TEntry& entry = m_table[f];
    // Four groups per class, one for each mirror pair: class 9 with h = 1 and v = 0 is group 9 * 4
    // + 2 = 38.
    AddToGroup(m_groups[entry.transitionClass * 4 + entry.h * 2 + entry.v], f);
  }
}

TFrameGroup TRockTraits::GetGroup(int transitionClass, TFlipPair pair) const {
  if (transitionClass < 0 || transitionClass > MaxClass || pair.h > 1 || pair.v > 1) return {};
  return m_groups[transitionClass * 4 + pair.h * 2 + pair.v];
}

int TRockTraits::GetFrameClass(int frame) const {
  return frame >= 0 && frame < FrameCount() ? m_table[frame].transitionClass : -1;
}

// Rock has no variants, so the chance is ignored; group 0 is class 0 without mirroring.
int TRockTraits::ChooseInteriorFrame(unsigned, int current) const {
  if (current >= 0 && GetFrameClass(current) == 0) return current;
  return PickFromGroup(m_groups[0]);
}

int TRockTraits::ChooseFrameOfClass(int transitionClass, TFlipPair pair,
                                    TFlipPair& resultingPair, int current) const {
  // The mirroring is part of the frame itself, so the tile's flags stay clear.
  resultingPair = {};
  const TFrameGroup group = GetGroup(transitionClass, pair);
  if (group.count == 0) return ChooseInteriorFrame(0, current);
  if (current >= 0 && current < FrameCount()) {
    const TEntry& entry = m_table[current];
    // The class alone is not enough to keep a frame: frame 8 is the unmirrored form of class 8,
    // and for h = 1 it must give way to 10 or 11.
    if (entry.transitionClass == transitionClass && entry.h == pair.h && entry.v == pair.v)
      return current;
  }
  return PickFromGroup(group);
}

// ---- the table of terrains ----

const TTerrainTypeTraits* TerrainTraitsTable(int terrain) {
  // Built on the first call and kept until the program ends, so the returned pointers stay valid.
  // The arguments are edge kind, fix mode, variant percentage and frame table; only water and rock
  // have fix mode 0.
  static const TNormalTerrainTypeTraits dirt(1, 1, 50, DirtTable());
  static const TNormalTerrainTypeTraits sand(0, 1, 70, SandTable());
  static const TNormalTerrainTypeTraits grass(1, 1, 50, LandTable());
  static const TNormalTerrainTypeTraits snow(1, 1, 80, LandTable());
  static const TNormalTerrainTypeTraits swamp(1, 1, 80, LandTable());
  static const TNormalTerrainTypeTraits rough(1, 1, 80, LandTable());
  static const TNormalTerrainTypeTraits subterranean(1, 1, 60, LandTable());
  static const TNormalTerrainTypeTraits lava(1, 1, 80, LandTable());
  static const TNormalTerrainTypeTraits water(0, 0, 0, WaterTable());
  static const TRockTraits rock;
  // The position is the terrain number, so the order must not change: grass is 2, water 8.
  static const TTerrainTypeTraits* const table[TTerrainTypeTraits::Count] = {
    &dirt, &sand, &grass, &snow, &swamp, &rough, &subterranean, &lava, &water, &rock};
  return IsValidTerrain(terrain) ? table[terrain] : nullptr;
}
