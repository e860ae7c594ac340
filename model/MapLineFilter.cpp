/*
 * Keeps a grid of typed line cells drawn so that neighbours of one type join up. PlaceCell and
 * EraseRect change cell types first and then call UpdateCell on the cells whose surroundings
 * changed. UpdateCell reads the neighbour types into a bit pattern, ChoosePiece turns that into a
 * piece class with mirror flags, and the frame table supplies a random frame of the class.
 * TMapLinePlacer turns a series of points into PlaceCell calls. Pieces depend on types alone, so
 * types must be written before a piece is chosen.
 */
#include "model/MapLineFilter.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/Random.h"
#include "foundation/RuntimeError.h"

TLineFrameClasses::TLineFrameClasses(std::initializer_list<int> frameClasses)
    : m_classes(frameClasses) {
  for (int f = 0; f < FrameCount(); ++f) {
    const int c = m_classes[f];
    if (c < 0 || c >= ClassCount) throw TRuntimeError("Line frame table entry out of range.");
    // The frames of a class must be consecutive, because a group is kept only as first and count.
    // The table {2, 3, 2} throws at frame 2: class 2 has first 0 and count 1, so its next frame
    // would have to be 1.
    TFrameGroup& group = m_groups[c];
    if (group.count == 0) group.first = f;
    else if (group.first + group.count != f) throw TRuntimeError("Line frame table with a split group.");
    ++group.count;
  }
}

int TLineFrameClasses::GetClass(int frame) const {
  return frame >= 0 && frame < FrameCount() ? m_classes[frame] : -1;
}

TFrameGroup TLineFrameClasses::GetGroup(int pieceClass) const {
  return pieceClass >= 0 && pieceClass < ClassCount ? m_groups[pieceClass] : TFrameGroup{};
}

const TLineFrameClasses& TLineFrameClasses::River() {
  // Classes 0, 1 and 5 are absent, so ChoosePiece gives rivers no end pieces and only the class 4
  // corner.
  static const TLineFrameClasses table{4, 4, 4, 4, 8, 7, 7, 6, 6, 2, 2, 3, 3};
  return table;
}

const TLineFrameClasses& TLineFrameClasses::Road() {
  static const TLineFrameClasses table{4, 4, 5, 5, 5, 5, 6, 6, 7, 7, 2, 2, 3, 3, 0, 1, 8};
  return table;
}

TMapLineFilter::TMapLineFilter(TGridSize size)
    : m_width(std::max(size.width, 0)), m_height(std::max(size.height, 0)) {
  // An empty side empties the other too, so Inside is false for every point.
  if (m_width == 0 || m_height == 0) m_width = m_height = 0;
}

unsigned TMapLineFilter::GetNeighbourPattern(TGridPoint point, int type) const {
  unsigned pattern = 0;
  for (int d = 0; d < 8; ++d) {
    // Signed 64-bit arithmetic turns the neighbour left of column 0 into -1, which Inside rejects,
    // instead of wrapping to a huge unsigned value.
    const long long nx = static_cast<long long>(point.x) + NeighbourOffsets[d].dx;
    const long long ny = static_cast<long long>(point.y) + NeighbourOffsets[d].dy;
    if (Inside(nx, ny) &&
        GetCellType({static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny)}) == type)
      pattern |= 1u << d;
  }
  return pattern;
}

TLinePiece TMapLineFilter::ChoosePiece(unsigned pattern, const TLineFrameClasses& table) {
  auto has = [&](int d) { return (pattern >> d & 1) != 0; };
  const bool n = has(DirN), e = has(DirE), s = has(DirS), w = has(DirW);
  // The cases run from most to fewest joined sides, so each later test can rely on the earlier
  // ones having failed.
  if (n && e && s && w) return {8};
  if (n && s) {
    if (e) return {6};
    if (w) return {6, 1, 0};
    return {2};
  }
  if (e && w) {
    if (s) return {7};
    if (n) return {7, 0, 1};
    return {3};
  }
  // Opposite sides are no longer both set here, so at most one mirroring fits. A cell joined west
  // and south takes the east-south corner with flipH set.
  for (TFlipPair pair : TransitionPairOrder) {
    if (!has(TransitionDirection(pair, DirE)) || !has(TransitionDirection(pair, DirS))) continue;
    const bool diagonal =
        has(TransitionDirection(pair, DirNE)) || has(TransitionDirection(pair, DirSW));
    const int pieceClass = table.GetGroup(5).count != 0 && diagonal ? 5 : 4;
    return {pieceClass, pair.h, pair.v};
  }
  if (table.GetGroup(0).count != 0) {  // roads have end pieces
    // At most one side is joined now. A west neighbour mirrors the east-facing end; a cell with no
    // joined side at all falls to the next line and gets class 0 with flipV set.
    if (w || e) return {1, static_cast<std::uint8_t>(w ? 1 : 0), 0};
    return {0, 0, static_cast<std::uint8_t>(s ? 0 : 1)};
  }
  return {w || e ? 3 : 2};
}

void TMapLineFilter::UpdateCell(TGridPoint point) {
  const int type = GetCellType(point);
  const TLineFrameClasses& table = GetFrameClasses(type);
  const TLinePiece piece = ChoosePiece(GetNeighbourPattern(point, type), table);
  const TLineCell cell = GetCell(point);
  // A frame number the table does not hold never matches, so it is replaced.
  if (table.GetClass(cell.frame) == piece.pieceClass && (cell.flipH != 0) == (piece.flipH != 0) &&
      (cell.flipV != 0) == (piece.flipV != 0))
    return;
  // A cell that already shows the right class and mirroring returned above, so repairs do not
  // reshuffle its random variant. For road class 5 the group is first 2, count 4, and r = 7 gives
  // frame 2 + 3 = 5.
  const TFrameGroup group = table.GetGroup(piece.pieceClass);
  if (group.count == 0) return;  // the piece rules never ask a table for a class it lacks
  const int r = Rand();
  SetCell(point, {type, group.first + r % group.count, piece.flipH, piece.flipV});
}

void TMapLineFilter::PlaceCell(TGridPoint point, int type) {
  if (!Inside(point.x, point.y)) return;
  const int current = GetCellType(point);
  if (current == type) return;
  if (IsBlocked(point)) return;
  // A line of another type is erased first, which also repairs the old line's remaining
  // neighbours.
  if (current != 0) EraseRect(static_cast<int>(point.x), static_cast<int>(point.y), 1, 1);
  SetCellType(point, type);
  UpdateCell(point);
  // Diagonal neighbours are updated as well, since they decide between corner classes 4 and 5. The
  // order is free because UpdateCell leaves the types as they are.
  for (int d = 0; d < 8; ++d) {
    const long long nx = static_cast<long long>(point.x) + NeighbourOffsets[d].dx;
    const long long ny = static_cast<long long>(point.y) + NeighbourOffsets[d].dy;
    if (!Inside(nx, ny)) continue;
    const TGridPoint q{static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny)};
    if (GetCellType(q) == type) UpdateCell(q);
  }
}

void TMapLineFilter::EraseRect(int x, int y, int width, int height) {
  // Only the part on the grid is touched.
  const long long x0 = std::max<long long>(x, 0);
  const long long y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + width, m_width);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + height, m_height);
  if (x0 >= x1 || y0 >= y1) return;

  // The whole rectangle is cleared before any repair, otherwise a repaired cell could still join
  // to one about to vanish.
  for (long long ty = y0; ty < y1; ++ty)
    for (long long tx = x0; tx < x1; ++tx) {
      const TGridPoint p{static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty)};
      if (GetCellType(p) != 0) SetCell(p, TLineCell{});
    }

  auto repair = [&](long long tx, long long ty) {
    if (!Inside(tx, ty)) return;
    const TGridPoint p{static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty)};
    if (GetCellType(p) != 0) UpdateCell(p);
  };
  // The two side columns include the ring's corners and the rows below leave them out, so no cell
  // is repaired twice. Erasing only (5,5) repairs columns 4 and 6 over rows 4 to 6, then (5,4) and
  // (5,6).
  for (long long tx : {x0 - 1, x1}) {
    if (tx < 0 || tx >= m_width) continue;
    for (long long ty = y0 - 1; ty <= y1; ++ty) repair(tx, ty);
  }
  for (long long ty : {y0 - 1, y1}) {
    if (ty < 0 || ty >= m_height) continue;
    for (long long tx = x0; tx < x1; ++tx) repair(tx, ty);
  }
}

TMapLinePlacer::TMapLinePlacer(TMapLineFilter& filter, int type, TGridPoint start)
    : m_filter(filter), m_type(type), m_last(start) {
  m_filter.PlaceCell(start, type);
}

void TMapLinePlacer::LineTo(TGridPoint q) {
  // The walk runs from the new point back towards the last one.
  const long long dx = std::llabs(static_cast<long long>(q.x) - m_last.x);
  const long long dy = std::llabs(static_cast<long long>(q.y) - m_last.y);
  const int sx = q.x <= m_last.x ? 1 : -1;
  const int sy = q.y <= m_last.y ? 1 : -1;
  const bool majorX = dx >= dy;
  const long long major = majorX ? dx : dy;
  const long long minor = majorX ? dy : dx;
  const long long majorStart = majorX ? q.x : q.y;
  const long long minorStart = majorX ? q.y : q.x;
  const int majorStep = majorX ? sx : sy;
  const int minorStep = majorX ? sy : sx;
  const long long majorSize = majorX ? m_filter.Width() : m_filter.Height();

  long long majorPos = 0, minorPos = 0, acc = 0;
  // Puts the walk where it stands before step i: after i steps the error term is
  // i * minor mod major and the minor axis has moved i * minor div major times.
  auto jumpTo = [&](long long i) {
    // Both factors are below 2^32, so the product fits unsigned 64 bits but might not fit signed
    // ones.
    const unsigned long long product = static_cast<unsigned long long>(i) * static_cast<unsigned long long>(minor);
    acc = major ? static_cast<long long>(product % static_cast<unsigned long long>(major)) : 0;
    const long long minorMoves = major ? static_cast<long long>(product / static_cast<unsigned long long>(major)) : 0;
    majorPos = majorStart + majorStep * i;
    minorPos = minorStart + minorStep * minorMoves;
  };
  auto place = [&] {
    const long long cx = majorX ? majorPos : minorPos;
    const long long cy = majorX ? minorPos : majorPos;
    if (m_filter.Inside(cx, cy))
      m_filter.PlaceCell({static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy)}, m_type);
  };

  // Only the steps whose major coordinate lies on the grid can place anything;
  // the others are skipped in one jump, so a point far off the grid costs nothing.
  long long first = 0, last = major - 1;
  if (majorStep > 0) {
    last = std::min(last, majorSize - 1 - majorStart);
  } else {
    // With q.x = 1000, the last x = 5 and a width of 100, major is 995 and first is 901, which is
    // column 99. The loop then runs to step 994, column 6.
    first = std::max(first, majorStart - majorSize + 1);
    last = std::min(last, majorStart);
  }
  long long i = std::min(first, major);
  jumpTo(i);
  // From (0,0) to (2,1) this places (2,1), (1,1) and, after the error term reaches 2, (1,0), which
  // touches the old point.
  for (; i <= last; ++i) {
    place();
    acc += minor;
    if (acc >= major) {
      acc -= major;
      // A diagonal move becomes two orthogonal ones, keeping the cells edge-connected.
      minorPos += minorStep;
      place();
    }
    majorPos += majorStep;
  }
  // The loop may stop early at the grid's edge; the end test below needs the state after the full
  // walk.
  if (i < major) jumpTo(major);
  // After major steps acc is 0, so this holds only when minor equals major: an exact diagonal or a
  // zero-length line. Other walks end beside the old point, which an earlier call already tried to
  // place.
  if (acc + minor >= major) place();
  m_last = q;
}
