/*
 * Answers questions about an object type's mask and derives an outline and a depth table from it.
 * Both are computed on the first request and then kept. Until that request the outline is empty
 * and every depth is 0, so the computing calls must come before the plain getters.
 */
#include "Editor/rmg/ObjectTemplate.h"

namespace {
bool in_block(int dx, int dy) {
  return dx >= 0 && dy >= 0 && dx < TypeBlockWidth && dy < TypeBlockHeight;
}
}  // namespace

bool type_object_template::is_passable(int dx, int dy) const {
  return !in_block(dx, dy) || m_type->IsPassableAt(dx, dy);
}

bool type_object_template::is_trigger(int dx, int dy) const {
  return in_block(dx, dy) && m_type->IsTriggerAt(dx, dy);
}

bool type_object_template::is_covered(int dx, int dy) const {
  return in_block(dx, dy) && m_type->IsCoveredAt(dx, dy);
}

bool type_object_template::suits_terrain(int t) const {
  const int group = m_type->GetGroup();
  if (group == 4 || group == 5) return t != kTerrainWater;
  return m_type->AllowsTerrain(t);
}

const std::vector<t_direction>& type_object_template::trace_outline() {
  if (m_outline_traced) return m_outline;
  // Set before the work, so a type without an outline isn't searched again.
  m_outline_traced = true;
  int first = -1;
  for (int dx = 0; dx < TypeBlockWidth; ++dx)
    if (is_body(dx, 0)) {
      first = dx;
      break;
    }
  if (first < 0) return m_outline;
  // Points are offsets (x, y) from the anchor in map orientation; a point is inside the
  // body when its mask cell (-x, -y) is a body cell.
  auto outside = [&](int x, int y) { return !is_body(-x, -y); };
  // Mask columns count leftwards from the anchor, hence the minus sign. A lone body cell at the
  // anchor starts at (0, 1) and gives the eight tiles around it.
  const int sx = -first, sy = 1;
  int x = sx, y = sy;
  int last = 2;  // S
  for (int guard = 0; guard < 4 * 8 * 6 * 4 + 8; ++guard) {
    m_outline.push_back({x, y});
    int moved = -1;
    for (int k = 0, d = (last + 2) & 7; k < 4; ++k, d = (d + 6) & 7) {
      if (outside(x + kDirections[d].dx, y + kDirections[d].dy)) {
        moved = d;
        break;
      }
    }
    if (moved < 0) break;
    x += kDirections[moved].dx;
    y += kDirections[moved].dy;
    last = moved;
    if (x == sx && y == sy) break;
  }
  return m_outline;
}

// Goes up each column from the bottom row, adding 1 per row; overlays stay at 0. A blocked cell
// above a passable one starts again at 1.
void type_object_template::compute_depths() {
  if (m_depths_computed) return;
  m_depths_computed = true;
  for (auto& column : m_depths) column.fill(0);
  const int w = width() > TypeBlockWidth ? TypeBlockWidth : width();
  const int h = height() > TypeBlockHeight ? TypeBlockHeight : height();
  const bool overlay = m_type->IsOverlay();
  for (int i = 0; i < w; ++i) {
    int a = overlay ? 0 : 1;
    for (int j = 0; j < h; ++j) {
      if (is_covered(i, j)) m_depths[i][j] = a;
      if (j + 1 >= h) break;
      if (overlay) continue;
      // A passable cell left of a blocked one takes that cell's depth, so column i - 1 must be
      // finished first.
      if (is_passable(i, j + 1) && i > 0 && !is_passable(i - 1, j + 1))
        a = m_depths[i - 1][j + 1];
      else if (!is_passable(i, j + 1) && is_passable(i, j))
        a = 1;
      else
        ++a;
    }
  }
}

int type_object_template::depth(int dx, int dy) const {
  return in_block(dx, dy) ? m_depths[dx][dy] : 0;
}
