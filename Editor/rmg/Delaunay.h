#pragma once
// Delaunay triangulation of the zone centres in a quad-edge structure, built one site
// at a time, with the circumcentres stored on the edges as Voronoi vertices. Integer
// arithmetic throughout; sites must lie strictly inside the bounding square
// (-200, -200) - (400, 400).
#include <memory>
#include <vector>

struct type_zone;

struct t_delaunay_edge {
  int x = 0, y = 0;             // origin
  type_zone* data = nullptr;    // the origin's zone; null for the square's corners
  t_delaunay_edge* sym = nullptr;
  t_delaunay_edge* onext = nullptr;
  t_delaunay_edge* oprev = nullptr;
  bool done = false;
  int vx = -1, vy = -1;         // Voronoi vertex

  t_delaunay_edge* dest_edge() const { return sym; }
  int dx() const { return sym->x; }
  int dy() const { return sym->y; }
  t_delaunay_edge* lnext() const { return sym->oprev; }
  t_delaunay_edge* lprev() const { return onext->sym; }
  t_delaunay_edge* dprev() const { return sym->oprev->sym; }
};

class type_delaunay {
public:
  type_delaunay();
  type_delaunay(const type_delaunay&) = delete;
  type_delaunay& operator=(const type_delaunay&) = delete;

  // A site equal to an existing vertex is ignored; so is one outside the square.
  void insert_site(int x, int y, type_zone* zone);
  t_delaunay_edge* locate(int x, int y);
  void compute_voronoi_vertices();

  const std::vector<std::unique_ptr<t_delaunay_edge>>& edges() const { return m_edges; }
  t_delaunay_edge* starting_edge() const { return m_start; }

  static bool right_of(int px, int py, const t_delaunay_edge* e);
  static bool on_edge(int px, int py, const t_delaunay_edge* e);
  static bool in_circle(int ax, int ay, int bx, int by, int cx, int cy, int dx, int dy);
  static void circumcentre(int x0, int y0, int x1, int y1, int x2, int y2, int& cx, int& cy);

private:
  t_delaunay_edge* make_edge(int ox, int oy, type_zone* od, int dx, int dy, type_zone* dd);
  static void splice(t_delaunay_edge* a, t_delaunay_edge* b);
  t_delaunay_edge* connect(t_delaunay_edge* a, t_delaunay_edge* b);
  void delete_edge(t_delaunay_edge* e);
  static void swap_edge(t_delaunay_edge* e);

  std::vector<std::unique_ptr<t_delaunay_edge>> m_edges;
  t_delaunay_edge* m_start = nullptr;
};
