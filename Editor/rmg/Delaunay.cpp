/*
 * Grows a triangulation from a fixed square: it walks to the face that holds a new point, joins
 * the point to that face's corners and swaps edges until the circle test holds again. Each edge is
 * stored as two directed halves linked by sym. Halves leaving one point form a ring through onext
 * and oprev, and splice() joins and cuts those rings. insert_site() leaves m_start on an edge to
 * the newest point, where the next locate() begins. compute_voronoi_vertices() belongs after the
 * last insertion, since halves marked done are not worked out again.
 */
#include "Editor/rmg/Delaunay.h"

namespace {
constexpr int kLow = -200;
constexpr int kHigh = 400;
}  // namespace

type_delaunay::type_delaunay() {
  // The sides run counter-clockwise with y pointing up, which puts the inside of the square on
  // their left.
  t_delaunay_edge* ea = make_edge(kLow, kLow, nullptr, kHigh, kLow, nullptr);
  t_delaunay_edge* eb = make_edge(kHigh, kLow, nullptr, kHigh, kHigh, nullptr);
  splice(ea->sym, eb);
  t_delaunay_edge* ec = make_edge(kHigh, kHigh, nullptr, kLow, kHigh, nullptr);
  splice(eb->sym, ec);
  t_delaunay_edge* ed = make_edge(kLow, kHigh, nullptr, kLow, kLow, nullptr);
  splice(ec->sym, ed);
  splice(ed->sym, ea);
  connect(ed, ec);  // the diagonal from (-200, -200) to (400, 400)
  m_start = ea;
}

t_delaunay_edge* type_delaunay::make_edge(int ox, int oy, type_zone* od, int dx, int dy,
                                          type_zone* dd) {
  auto e = std::make_unique<t_delaunay_edge>();
  auto s = std::make_unique<t_delaunay_edge>();
  e->x = ox;
  e->y = oy;
  e->data = od;
  s->x = dx;
  s->y = dy;
  s->data = dd;
  e->sym = s.get();
  s->sym = e.get();
  e->onext = e->oprev = e.get();
  s->onext = s->oprev = s.get();
  t_delaunay_edge* result = e.get();
  // Room for both halves is made first, so neither push_back can fail halfway and free one half
  // while the other still points to it.
  m_edges.reserve(m_edges.size() + 2);
  m_edges.push_back(std::move(e));
  m_edges.push_back(std::move(s));
  return result;
}

// Exchanges the successors of a and b: two separate rings become one, and one ring holding both is
// cut in two.
void type_delaunay::splice(t_delaunay_edge* a, t_delaunay_edge* b) {
  t_delaunay_edge* ta = a->onext;
  t_delaunay_edge* tb = b->onext;
  a->onext = tb;
  b->onext = ta;
  ta->oprev = b;
  tb->oprev = a;
}

// Adds an edge from the end of a to the start of b across the face on their left, splitting that
// face.
t_delaunay_edge* type_delaunay::connect(t_delaunay_edge* a, t_delaunay_edge* b) {
  t_delaunay_edge* e = make_edge(a->dx(), a->dy(), a->sym->data, b->x, b->y, b->data);
  splice(e, a->lnext());
  splice(e->sym, b);
  return e;
}

// Both halves leave their rings before their storage goes. m_start is not adjusted here;
// insert_site() sets it anew right afterwards.
void type_delaunay::delete_edge(t_delaunay_edge* e) {
  t_delaunay_edge* s = e->sym;
  splice(e, e->oprev);
  splice(s, s->oprev);
  for (std::size_t i = m_edges.size(); i-- > 0;)
    if (m_edges[i].get() == e || m_edges[i].get() == s) m_edges.erase(m_edges.begin() + i);
}

// Turns the diagonal of a four-sided face to the other two corners, reusing both halves so that
// pointers to e stay valid. a and b are read first because the splices change oprev.
void type_delaunay::swap_edge(t_delaunay_edge* e) {
  t_delaunay_edge* a = e->oprev;
  t_delaunay_edge* b = e->sym->oprev;
  splice(e, a);
  splice(e->sym, b);
  splice(e, a->lnext());
  splice(e->sym, b->lnext());
  e->x = a->dx();
  e->y = a->dy();
  e->data = a->sym->data;
  e->sym->x = b->dx();
  e->sym->y = b->dy();
  e->sym->data = b->sym->data;
}

bool type_delaunay::right_of(int px, int py, const t_delaunay_edge* e) {
  const long long ox = e->x, oy = e->y, dx = e->dx(), dy = e->dy();
  return (dy - oy) * (px - ox) - (dx - ox) * (py - oy) > 0;
}

bool type_delaunay::on_edge(int px, int py, const t_delaunay_edge* e) {
  const long long ox = e->x, oy = e->y, dx = e->dx(), dy = e->dy();
  const long long d = (dx - ox) * (dx - ox) + (dy - oy) * (dy - oy);
  const long long to_o = (px - ox) * (px - ox) + (py - oy) * (py - oy);
  const long long to_d = (px - dx) * (px - dx) + (py - dy) * (py - dy);
  // Farther from one end than the edge is long means past the other end: for (0, 0) to (4, 0), the
  // point (5, 0) gives 25 against 16.
  if (d < to_o || d < to_d) return false;
  return (dx - ox) * (py - oy) == (dy - oy) * (px - ox);
}

// True for d strictly inside the circle when a, b, c run counter-clockwise: (1, 0), (0, 1), (-1,
// 0) with (0, 0) gives 2. Four points on one circle give 0, so no swap is made between equally
// good diagonals.
bool type_delaunay::in_circle(int ax, int ay, int bx, int by, int cx, int cy, int dx, int dy) {
  auto area = [](long long px, long long py, long long qx, long long qy, long long rx, long long ry) {
    return (qx - px) * (ry - py) - (qy - py) * (rx - px);
  };
  auto sq = [](long long x, long long y) { return x * x + y * y; };
  const long long sum = sq(ax, ay) * area(bx, by, cx, cy, dx, dy) -
                        sq(bx, by) * area(ax, ay, cx, cy, dx, dy) +
                        sq(cx, cy) * area(ax, ay, bx, by, dx, dy) -
                        sq(dx, dy) * area(ax, ay, bx, by, cx, cy);
  return sum > 0;
}

// Corners (0, 0), (4, 0), (0, 4) give h = o = -16 and the centre (2, 2). Both divisions truncate.
void type_delaunay::circumcentre(int x0, int y0, int x1, int y1, int x2, int y2, int& cx, int& cy) {
  const long long h = static_cast<long long>(x0 - x2) * (x2 - x1) + static_cast<long long>(y2 - y1) * (y0 - y2);
  const long long o = static_cast<long long>(x0 - x2) * (y0 - y1) + static_cast<long long>(y0 - y2) * (x1 - x0);
  if (o == 0) {  // collinear corners: no circle; keep the first corner
    cx = x0;
    cy = y0;
    return;
  }
  cx = static_cast<int>(x0 + ((x1 - x0) + (static_cast<long long>(y0 - y1) * h) / o) / 2);
  cy = static_cast<int>(y0 + ((y1 - y0) + (static_cast<long long>(x1 - x0) * h) / o) / 2);
}

t_delaunay_edge* type_delaunay::locate(int x, int y) {
  t_delaunay_edge* e = m_start;
  // Each step moves towards the point; the bound only guards against damaged input.
  for (std::size_t guard = 0; guard < 4 * m_edges.size() + 16; ++guard) {
    if ((x == e->x && y == e->y) || (x == e->dx() && y == e->dy())) return e;
    // The walk ends with the point on e or inside the triangle to its left.
    if (right_of(x, y, e))
      e = e->sym;
    else if (!right_of(x, y, e->onext))
      e = e->onext;
    else if (!right_of(x, y, e->dprev()))
      e = e->dprev();
    else
      return e;
  }
  return e;
}

void type_delaunay::insert_site(int x, int y, type_zone* zone) {
  if (x <= kLow || x >= kHigh || y <= kLow || y >= kHigh) return;
  t_delaunay_edge* e = locate(x, y);
  if ((x == e->x && y == e->y) || (x == e->dx() && y == e->dy())) return;
  if (on_edge(x, y, e)) {
    // The edge carrying the point is removed, leaving a four-sided face; e first steps to a
    // neighbour that survives.
    e = e->oprev;
    delete_edge(e->onext);
  }
  t_delaunay_edge* base = make_edge(e->x, e->y, e->data, x, y, zone);
  splice(base, e);
  m_start = base;
  do {
    base = connect(e, base->sym);
    e = base->oprev;
  } while (e->lnext() != m_start);
  for (;;) {
    t_delaunay_edge* t = e->oprev;
    // Only edges opposite the new point are in doubt. A swap puts two more edges in doubt, so e
    // steps back to take them in.
    if (right_of(t->dx(), t->dy(), e) && in_circle(e->x, e->y, t->dx(), t->dy(), e->dx(), e->dy(), x, y)) {
      swap_edge(e);
      e = e->oprev;
    } else if (e->onext == m_start) {
      return;
    } else {
      e = e->onext->lprev();
    }
  }
}

void type_delaunay::compute_voronoi_vertices() {
  for (auto& owned : m_edges) {
    t_delaunay_edge* e = owned.get();
    if (!e->data || e->done) continue;
    int cx, cy;
    circumcentre(e->x, e->y, e->dx(), e->dy(), e->onext->dx(), e->onext->dy(), cx, cy);
    // e, f and g are the three sides with the same triangle on their left, so they share its
    // centre.
    t_delaunay_edge* f = e->onext->sym;
    t_delaunay_edge* g = f->onext->sym;
    for (t_delaunay_edge* k : {e, f, g}) {
      k->vx = cx;
      k->vy = cy;
      k->done = true;
    }
  }
}
