/*
 * Paints one terrain at a time onto a grid, working through a cache of packed tile words that is
 * filled on demand. Painting writes the terrain at once with a provisional interior frame and
 * notes three kinds of pending work: strips of the new terrain that are too thin, neighbours of
 * other terrains that may have become thin, and tiles whose picture may change. Flush settles the
 * first two until neither is left and only then chooses the final frames. Pending work refers to
 * the current terrain, so it is flushed before a terrain change and when the operation is
 * destroyed. The variant reshuffle at the end works straight on the grid, without the engine.
 */
#include "model/TerrainPlacementOp.h"

#include <algorithm>
#include <exception>
#include <new>
#include <set>
#include <vector>

#include "foundation/RuntimeError.h"
#include "model/TerrainTransitions.h"

namespace {

// Tile cache word: bit 0 loaded, bits 1-4 terrain, bits 5-11 frame, bit 12 flip H,
// bit 13 flip V, bit 14 queued for the frame pass.
constexpr std::uint16_t CacheLoaded = 1u << 0;
constexpr std::uint16_t CacheFlipH = 1u << 12;
constexpr std::uint16_t CacheFlipV = 1u << 13;
constexpr std::uint16_t CacheQueued = 1u << 14;
// Terrain and frame values that do not fit the cache (or name no table) are
// kept as these, which no table knows.
constexpr int UnknownTerrain = 15;
// The largest value of the 7-bit field, so only frames 0 to 126 are cached as themselves.
constexpr int UnknownFrame = 127;

// Tiles whose picture depends on a given tile lie within two tiles of it.
constexpr int FrameReach = 2;

// Limits v to 0..hi, hi included: with hi = 9, -1 becomes 0 and 10 becomes 9.
int Clamp(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

}  // namespace

// Does the work behind TTerrainPlacementOp. Between calls the terrain on the grid is already
// painted, but strips, checks and frames may still be waiting for Flush.
class TTerrainPlacementEngine {
public:
  TTerrainPlacementEngine(TTerrainPlacementOp::TAbstractMap& map, int terrain, unsigned frequency);

  void SetTerrain(int terrain, unsigned frequency);
  void PlaceRect(int x, int y, int width, int height);
  void Flush();

private:
  using TPoint = TGridPoint;

  // The coordinates must be on the grid; they index the cache unchecked.
  std::uint16_t& Word(int x, int y);
  int Terrain(int x, int y) { return (Word(x, y) >> 1) & 15; }
  int Frame(int x, int y) { return (Word(x, y) >> 5) & 127; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  // Off the grid the nearest border tile is repeated, so the border itself never looks like a
  // change of terrain.
  int TerrainClamped(int x, int y) { return Terrain(Clamp(x, m_width - 1), Clamp(y, m_height - 1)); }

  void Write(int x, int y, int terrain, int frame, TFlipPair flips);
  void WriteFrame(int x, int y, int terrain, int frame, TFlipPair flips);
  void QueueFramePass(int x, int y);

  bool IsThinAcrossX(int x, int y, int u);
  bool IsThinAcrossY(int x, int y, int u);
  unsigned Ring(int x, int y, int u);
  static bool IsSplit(unsigned ring);
  bool IsStripTile(int x, int y);
  unsigned GetInteriorChance(int x, int y, int u);
  int FreshInteriorFrame(int x, int y);

  void PlaceTile(int x, int y);
  void QueueNeighbours(int x, int y);
  void ResolveStripTile(int x, int y);
  void RecomputeFrames();
  void RecomputeTile(int x, int y);

  TTerrainPlacementOp::TAbstractMap& m_map;
  int m_terrain;
  const TTerrainTypeTraits* m_traits;
  unsigned m_frequency;
  int m_width = 0;
  int m_height = 0;
  // Tiles of the current terrain that are still too thin; Flush widens them.
  std::set<TPoint> m_strips;
  // Tiles of other terrains beside painted ones, to be tested for being thin remnants once no
  // strip is left.
  std::set<TPoint> m_checks;
  // One word per tile, row by row; a word without CacheLoaded has not been read from the grid yet.
  std::vector<std::uint16_t> m_cache;
  // Tiles waiting for the frame pass (cache indices), each once.
  std::vector<std::uint32_t> m_framePass;
  int m_placed = 0;  // tiles painted by PlaceTile so far
};

TTerrainPlacementEngine::TTerrainPlacementEngine(TTerrainPlacementOp::TAbstractMap& map,
                                                 int terrain, unsigned frequency)
    : m_map(map), m_terrain(terrain), m_traits(TerrainTraitsTable(terrain)), m_frequency(frequency) {
  if (!m_traits) throw TRuntimeError("Terrain out of range.");
  const TGridSize size = map.GetSize();
  // If either side is empty both stay 0; the cache is then empty and PlaceRect clips every
  // rectangle to nothing.
  if (size.width > 0 && size.height > 0) {
    m_width = size.width;
    m_height = size.height;
  }
  m_cache.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0);
}

// The new terrain is looked up before anything changes, so a bad number throws with the pending
// work untouched. Flush must run while m_terrain is still the old one, because the strips and
// checks are measured against it.
void TTerrainPlacementEngine::SetTerrain(int terrain, unsigned frequency) {
  const TTerrainTypeTraits* traits = TerrainTraitsTable(terrain);
  if (!traits) throw TRuntimeError("Terrain out of range.");
  Flush();
  m_terrain = terrain;
  m_traits = traits;
  m_frequency = frequency;
}

// Reads the tile from the grid on first use and returns a reference into the cache, so writers can
// replace the word in place.
std::uint16_t& TTerrainPlacementEngine::Word(int x, int y) {
  std::uint16_t& word = m_cache[static_cast<std::size_t>(y) * m_width + x];
  if (!(word & CacheLoaded)) {
    const TTerrainTile tile =
        m_map.GetTile({static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)});
    const int terrain = IsValidTerrain(tile.terrain) ? tile.terrain : UnknownTerrain;
    const int frame = tile.frame >= 0 && tile.frame < UnknownFrame ? tile.frame : UnknownFrame;
    // The queued bit is carried over because QueueFramePass may have marked the tile before it was
    // loaded. Example: terrain 2, frame 49, no flips and not queued gives 1 + (2 << 1) + (49 << 5)
    // = 1573.
    word = static_cast<std::uint16_t>((word & CacheQueued) | CacheLoaded | (terrain << 1) |
                                      (frame << 5) | (tile.flipH ? CacheFlipH : 0) |
                                      (tile.flipV ? CacheFlipV : 0));
  }
  return word;
}

// Updates the grid first and the cache second, so a SetTile that throws leaves the cached word as
// it was. The queued bit is kept, since the tile may still have its turn in the frame pass.
void TTerrainPlacementEngine::WriteFrame(int x, int y, int terrain, int frame, TFlipPair flips) {
  m_map.SetTile({static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)},
                {terrain, frame, flips.h, flips.v});
  std::uint16_t& word = Word(x, y);
  word = static_cast<std::uint16_t>((word & CacheQueued) | CacheLoaded | (terrain << 1) |
                                    ((frame & 127) << 5) | (flips.h ? CacheFlipH : 0) |
                                    (flips.v ? CacheFlipV : 0));
}

// For a terrain change: besides writing the tile it queues the block of 5 by 5 tiles around it,
// cut off at the grid's border. A tile in the corner of a large grid thus queues 9 tiles instead
// of 25.
void TTerrainPlacementEngine::Write(int x, int y, int terrain, int frame, TFlipPair flips) {
  WriteFrame(x, y, terrain, frame, flips);
  for (int dy = -FrameReach; dy <= FrameReach; ++dy)
    for (int dx = -FrameReach; dx <= FrameReach; ++dx)
      if (Inside(x + dx, y + dy)) QueueFramePass(x + dx, y + dy);
}

// The bit in the word keeps an index from entering m_framePass twice, without searching the list.
// The cache is touched directly rather than through Word, so queueing reads nothing from the grid.
void TTerrainPlacementEngine::QueueFramePass(int x, int y) {
  const std::uint32_t index = static_cast<std::uint32_t>(y) * m_width + x;
  std::uint16_t& word = m_cache[index];  // need not be loaded yet
  if (word & CacheQueued) return;
  word |= CacheQueued;
  m_framePass.push_back(index);
}

// True when the tile has neighbours on both sides and neither holds u. Tiles in the first and last
// column are never thin this way. The tile's own terrain is not looked at, so the test also
// answers what would hold if the tile were painted with u.
bool TTerrainPlacementEngine::IsThinAcrossX(int x, int y, int u) {
  return x > 0 && x < m_width - 1 && Terrain(x - 1, y) != u && Terrain(x + 1, y) != u;
}

// The same test with the rows above and below; the first and last row are never thin this way.
bool TTerrainPlacementEngine::IsThinAcrossY(int x, int y, int u) {
  return y > 0 && y < m_height - 1 && Terrain(x, y - 1) != u && Terrain(x, y + 1) != u;
}

// Builds a mask of the eight neighbours that hold u, where bit d stands for direction d and the
// even bits are the orthogonal ones. A same-terrain NE neighbour alone gives 0; together with N it
// gives 3.
unsigned TTerrainPlacementEngine::Ring(int x, int y, int u) {
  bool same[8];
  for (int d = 0; d < 8; ++d)
    same[d] = TerrainClamped(x + NeighbourOffsets[d].dx, y + NeighbourOffsets[d].dy) == u;
  // The orthogonal bits must be complete before the diagonals are tested against them. The & 7
  // wraps NW (7) round to N (0).
  unsigned ring = 0;
  for (int d = 0; d < 8; d += 2)
    if (same[d]) ring |= 1u << d;
  // A diagonal counts only when it touches the tile through an orthogonal neighbour.
  for (int d = 1; d < 8; d += 2)
    if (same[d] && (ring & ((1u << (d - 1)) | (1u << ((d + 1) & 7))))) ring |= 1u << d;
  return ring;
}

// Counts the runs of set bits round the circle, a run starting where a bit is set and the one
// before it is clear. N and S alone (binary 00010001) make two runs and are split; a full ring has
// no start, counts 0 and is not.
bool TTerrainPlacementEngine::IsSplit(unsigned ring) {
  int runs = 0;
  for (int d = 0; d < 8; ++d)
    if ((ring >> d & 1) && !(ring >> ((d + 7) & 7) & 1)) ++runs;
  return runs >= 2;
}

// Judges the tile by its own terrain, which need not be the one being painted. Terrains with fix
// mode 0 must also be joined to their surroundings in a single run; the others need only not be
// thin.
bool TTerrainPlacementEngine::IsStripTile(int x, int y) {
  const int u = Terrain(x, y);
  if (IsThinAcrossX(x, y, u) || IsThinAcrossY(x, y, u)) return true;
  const TTerrainTypeTraits* traits = TerrainTraitsTable(u);
  return traits && traits->FixMode() == 0 && IsSplit(Ring(x, y, u));
}

// Halves the frequency for each orthogonal neighbour of the same terrain that already shows a
// variant frame, so variants do not cluster: 8 becomes 2 with two such neighbours. u must have an
// entry in the terrain table, as its traits are used unchecked.
unsigned TTerrainPlacementEngine::GetInteriorChance(int x, int y, int u) {
  const TTerrainTypeTraits* traits = TerrainTraitsTable(u);
  unsigned chance = m_frequency;
  for (int d : {DirW, DirN, DirE, DirS}) {
    const int nx = x + NeighbourOffsets[d].dx;
    const int ny = y + NeighbourOffsets[d].dy;
    if (Inside(nx, ny) && Terrain(nx, ny) == u && traits->IsVariantFrame(Frame(nx, ny)))
      chance >>= 1;
  }
  return chance;
}

// Passing -1 as the current frame means there is nothing to keep, so a new frame is drawn.
int TTerrainPlacementEngine::FreshInteriorFrame(int x, int y) {
  return m_traits->ChooseInteriorFrame(GetInteriorChance(x, y, m_terrain), -1);
}

void TTerrainPlacementEngine::PlaceRect(int x, int y, int width, int height) {
  // Clip in 64 bits so that no corner arithmetic can wrap.
  const long long x0 = std::max<long long>(x, 0);
  // Example for either axis: a start of -2 with a length of 5 covers 0 to 2. A zero or negative
  // length leaves the loops empty.
  const long long y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + width, m_width);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + height, m_height);
  for (long long ty = y0; ty < y1; ++ty) {
    for (long long tx = x0; tx < x1; ++tx) {
      const int px = static_cast<int>(tx);
      const int py = static_cast<int>(ty);
      // The terrain does not change here, so no strip can appear or vanish and a new interior
      // frame is enough. If the tile lies on an edge, the frame pass queued by Write puts the
      // transition frame back.
      if (Terrain(px, py) == m_terrain)
        Write(px, py, m_terrain, FreshInteriorFrame(px, py), {});
      else
        PlaceTile(px, py);
    }
  }
}

// Paints one tile that held another terrain and updates m_strips and m_checks around it. The tile
// is written first because the thinness tests below must already see the new terrain.
void TTerrainPlacementEngine::PlaceTile(int x, int y) {
  ++m_placed;
  Write(x, y, m_terrain, FreshInteriorFrame(x, y), {});
  const TPoint p{static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
  // The tile now has the current terrain and can no longer be a remnant of another.
  m_checks.erase(p);

  // With fix mode 1 only thinness counts, and one more tile of the terrain can only make its
  // neighbours less thin. It is enough to look at the four orthogonal neighbours that are already
  // listed as strips.
  if (m_traits->FixMode() == 1) {
    for (int d : {DirN, DirS, DirW, DirE}) {
      const int nx = x + NeighbourOffsets[d].dx;
      const int ny = y + NeighbourOffsets[d].dy;
      if (!Inside(nx, ny)) continue;
      const TPoint q{static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny)};
      if (!m_strips.count(q)) continue;
      // The painted tile settles the neighbour along its own axis; the neighbour
      // stays only while it is still thin across the other one.
      const bool stillThin = (d == DirN || d == DirS) ? IsThinAcrossX(nx, ny, m_terrain)
                                                      : IsThinAcrossY(nx, ny, m_terrain);
      if (!stillThin) {
        m_strips.erase(q);
        QueueNeighbours(nx, ny);
      }
    }
  } else {
    // With fix mode 0 the new tile can also split a neighbour's ring: one joined only towards the
    // south that now gains the north has two runs. So all eight neighbours are tested, and strips
    // are added as well as removed.
    for (int d = 0; d < 8; ++d) {
      const int nx = x + NeighbourOffsets[d].dx;
      const int ny = y + NeighbourOffsets[d].dy;
      if (!Inside(nx, ny) || Terrain(nx, ny) != m_terrain) continue;
      const TPoint q{static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny)};
      const bool strip = IsStripTile(nx, ny);
      if (m_strips.count(q)) {
        if (!strip) {
          m_strips.erase(q);
          QueueNeighbours(nx, ny);
        }
      } else if (strip) {
        m_strips.insert(q);
      }
    }
  }

  // The surroundings of a strip are not checked yet, since widening will change them; they are
  // queued when a later paint takes the tile off the list.
  if (IsStripTile(x, y))
    m_strips.insert(p);
  else
    QueueNeighbours(x, y);
}

// Queues neighbours of other terrains around a tile that is wide enough. At most one is taken per
// axis, north before south and west before east. Diagonals are added only where their own terrain
// has fix mode 0, whose strip test also looks at diagonals. Inside an area of grass, for example,
// only N and W are queued.
void TTerrainPlacementEngine::QueueNeighbours(int x, int y) {
  // Includes the bounds test, so add is only called for tiles on the grid.
  auto differs = [&](int d) {
    const int nx = x + NeighbourOffsets[d].dx;
    const int ny = y + NeighbourOffsets[d].dy;
    return Inside(nx, ny) && Terrain(nx, ny) != m_terrain;
  };
  auto add = [&](int d) {
    m_checks.insert({static_cast<std::uint32_t>(x + NeighbourOffsets[d].dx),
                     static_cast<std::uint32_t>(y + NeighbourOffsets[d].dy)});
  };
  if (differs(DirN)) add(DirN);
  else if (differs(DirS)) add(DirS);
  if (differs(DirW)) add(DirW);
  else if (differs(DirE)) add(DirE);
  for (int d : {DirNW, DirNE, DirSW, DirSE}) {
    if (!differs(d)) continue;
    const TTerrainTypeTraits* traits = TerrainTraitsTable(
        Terrain(x + NeighbourOffsets[d].dx, y + NeighbourOffsets[d].dy));
    if (traits && traits->FixMode() == 0) add(d);
  }
}

// Widens one strip by painting neighbours: first across y, then across x, then, for fix mode 0, by
// joining a split ring. A lone tile is thin both ways and grows in both directions.
void TTerrainPlacementEngine::ResolveStripTile(int x, int y) {
  const int t = m_terrain;
  if (IsThinAcrossY(x, y, t)) {
    // Widen towards north or south, preferring the side that removes another strip.
    int ny;
    // Thin across y means that both rows exist and hold other terrain, so either may be painted.
    // If neither side is a strip itself, north is taken, unless the new tile would be thin across
    // x there and not in the south.
    if (IsStripTile(x, y - 1)) ny = y - 1;
    else if (IsStripTile(x, y + 1)) ny = y + 1;
    else if (IsThinAcrossX(x, y - 1, t) && !IsThinAcrossX(x, y + 1, t)) ny = y + 1;
    else ny = y - 1;
    PlaceTile(x, ny);
  }
  if (IsThinAcrossX(x, y, t)) {
    int nx;
    if (IsStripTile(x - 1, y)) nx = x - 1;
    else if (IsStripTile(x + 1, y)) nx = x + 1;
    else if (IsThinAcrossY(x - 1, y, t) && !IsThinAcrossY(x + 1, y, t)) nx = x + 1;
    else nx = x - 1;
    PlaceTile(nx, y);
  }
  if (m_traits->FixMode() != 0) return;
  // Computed only now, so that the tiles just painted count.
  const unsigned ring = Ring(x, y, t);
  if (!IsSplit(ring)) return;

  // A run of clear ring bits: its first direction, its length, and the price of filling it, 2 for
  // an orthogonal tile and 1 for a diagonal one.
  struct TGap {
    int first;
    int length;
    int cost;
  };
  std::vector<TGap> gaps;
  int start = 0;
  while (!(ring >> start & 1)) ++start;  // split, so some flag is set
  // Starting behind a set bit keeps a gap from being cut in two at the end of the loop. With only
  // N and E set, the gaps are NE (cost 1) and SE to NW (1 + 2 + 1 + 2 + 1 = 7), so painting NE
  // alone joins the ring.
  for (int i = 1; i <= 8; ++i) {
    const int d = (start + i) & 7;
    if (ring >> d & 1) continue;
    if (i > 1 && !(ring >> ((d + 7) & 7) & 1)) {
      TGap& gap = gaps.back();
      ++gap.length;
      gap.cost += d % 2 == 0 ? 2 : 1;
    } else {
      gaps.push_back({d, 1, d % 2 == 0 ? 2 : 1});
    }
  }
  // Close every gap but one, cheapest first (earliest among equals).
  while (gaps.size() > 1) {
    auto cheapest = gaps.begin();
    for (auto it = gaps.begin(); it != gaps.end(); ++it)
      if (it->cost < cheapest->cost) cheapest = it;
    for (int k = 0; k < cheapest->length; ++k) {
      const int d = (cheapest->first + k) & 7;
      const int nx = x + NeighbourOffsets[d].dx;
      const int ny = y + NeighbourOffsets[d].dy;
      // A clear bit may belong to a position off the grid, because the ring repeats border tiles
      // outwards.
      if (Inside(nx, ny)) PlaceTile(nx, ny);
    }
    gaps.erase(cheapest);
  }
}

// Strips come first, and remnants are looked at only while no strip is left. Painting over a
// remnant can create a new strip, which sends the loop round again; it ends when both sets are
// empty.
void TTerrainPlacementEngine::Flush() {
  for (;;) {
    if (m_strips.empty()) {
      // Thin remnants of other terrains next to what was painted are painted over.
      while (!m_checks.empty()) {
        // Copied, because the erase destroys the element and PlaceTile changes the set as well.
        const TPoint p = *m_checks.begin();
        m_checks.erase(m_checks.begin());
        if (IsStripTile(static_cast<int>(p.x), static_cast<int>(p.y)))
          PlaceTile(static_cast<int>(p.x), static_cast<int>(p.y));
      }
      if (m_strips.empty()) break;
    }
    const TPoint p = *m_strips.begin();
    // Lets the loop see whether resolving painted anything. If it did and the tile is still a
    // strip, the tile stays listed for another round.
    const int placedBefore = m_placed;
    ResolveStripTile(static_cast<int>(p.x), static_cast<int>(p.y));
    // A tile that nothing could widen would be tried forever; let it go.
    if (m_placed == placedBefore) m_strips.erase(p);
  }
  // Last, because a frame depends on the terrain around it, which the loop above may still change.
  RecomputeFrames();
}

void TTerrainPlacementEngine::RecomputeFrames() {
  // Only tiles near what changed can need another picture: elsewhere the frame
  // kept is the frame a pass over the whole grid would keep.
  std::sort(m_framePass.begin(), m_framePass.end());
  // The indices are sorted, so tiles are visited row by row. The order matters: the chance of a
  // variant depends on the frames the neighbours show at that moment.
  for (const std::uint32_t index : m_framePass) {
    // Cleared so that later painting can queue the tile again.
    m_cache[index] &= static_cast<std::uint16_t>(~CacheQueued);
    RecomputeTile(static_cast<int>(index % m_width), static_cast<int>(index / m_width));
  }
  m_framePass.clear();
}

// Classifies the tile by its surroundings and offers its present frame to the chooser, which keeps
// a frame that already fits. Tiles near a change whose picture is still right therefore stay as
// they are.
void TTerrainPlacementEngine::RecomputeTile(int x, int y) {
  const int u = Terrain(x, y);
  const TTerrainTypeTraits* traits = TerrainTraitsTable(u);
  if (!traits) return;  // a tile of an unknown terrain keeps what it has
  const std::uint16_t word = Word(x, y);
  const int frame = Frame(x, y);
  const TFlipPair flips{static_cast<std::uint8_t>(word & CacheFlipH ? 1 : 0),
                        static_cast<std::uint8_t>(word & CacheFlipV ? 1 : 0)};

  // Interior tiles classify as 0 with no flips, like every tile without an edge.
  const TTransition transition =
      ClassifyTile([this](int tx, int ty) { return Terrain(tx, ty); }, m_width, m_height, x, y);
  int newFrame;
  TFlipPair newFlips;
  if (transition.transitionClass == 0) {
    newFrame = traits->ChooseInteriorFrame(GetInteriorChance(x, y, u), frame);
  } else {
    newFrame = traits->ChooseFrameOfClass(transition.transitionClass, transition.pair, newFlips, frame);
  }
  // Unchanged tiles cause no SetTile call. WriteFrame is used instead of Write because queueing
  // would add to m_framePass while RecomputeFrames walks through it.
  if (newFrame != frame || !(newFlips == flips)) WriteFrame(x, y, u, newFrame, newFlips);
}

// ---- the operation ----

TTerrainPlacementOp::TTerrainPlacementOp(TAbstractMap& map, int terrain, unsigned frequency)
    : m_uncaughtAtStart(std::uncaught_exceptions()) {
  // The cache takes one word per tile, so a huge grid can fail with bad_alloc or with
  // length_error; both are reported as the same failure.
  try {
    m_engine = std::make_unique<TTerrainPlacementEngine>(map, terrain, frequency);
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  } catch (const std::length_error&) {
    throw TAllocationFailure();
  }
}

// Compares with the count taken at construction instead of testing for any exception in flight: an
// operation created and finished inside a cleanup during unwinding then still reports its own
// failure. Destructors are noexcept by default, hence the noexcept(false).
TTerrainPlacementOp::~TTerrainPlacementOp() noexcept(false) {
  if (std::uncaught_exceptions() > m_uncaughtAtStart) {
    // Already unwinding from another failure: a second one would end the program.
    try {
      m_engine->Flush();
    } catch (...) {
    }
    return;
  }
  m_engine->Flush();
}

void TTerrainPlacementOp::PlaceRect(int x, int y, int width, int height) {
  m_engine->PlaceRect(x, y, width, height);
}

void TTerrainPlacementOp::SetTerrain(int terrain, unsigned frequency) {
  m_engine->SetTerrain(terrain, frequency);
}

// Goes row by row and writes each choice at once, so the west and north neighbours already show
// their new frames while the east and south ones still show the old.
void RechooseTerrainVariants(TTerrainPlacementOp::TAbstractMap& map, unsigned frequency) {
  const TGridSize size = map.GetSize();
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const TGridPoint p{static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
      const int u = map.GetTileTerrain(p);
      const TTerrainTypeTraits* traits = TerrainTraitsTable(u);
      // Skips transition tiles, and also frames outside the table, for which the class is not 0
      // either.
      if (!traits || !traits->HasVariants() || traits->GetFrameClass(map.GetTileFrame(p)) != 0)
        continue;
      // The same halving as in GetInteriorChance, but read from the grid: a frequency of 8 with
      // one variant neighbour becomes 4.
      unsigned chance = frequency;
      for (int d : {DirW, DirN, DirE, DirS}) {
        const int nx = x + NeighbourOffsets[d].dx;
        const int ny = y + NeighbourOffsets[d].dy;
        if (nx < 0 || ny < 0 || nx >= size.width || ny >= size.height) continue;
        const TTerrainTile tile =
            map.GetTile({static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny)});
        if (tile.terrain == u && traits->IsVariantFrame(tile.frame)) chance >>= 1;
      }
      map.SetTileFrame(p, traits->ChooseInteriorFrame(chance, -1));
    }
  }
}
