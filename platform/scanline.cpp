#include "platform/scanline.h"

#include "platform/dc_objects.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct Edge {
  int y_top;     // first row whose centre the edge crosses
  int y_bottom;  // one past the last
  double x;      // x at the centre of row y_top
  double step;   // x change from one row to the next
  int direction;
};

}  // namespace

void ScanPolygons(const std::vector<std::vector<Point>>& polygons, int fill_mode, int first_row,
                  int last_row, const std::function<void(int, int, int)>& span) {
  std::vector<Edge> edges;
  for (const auto& poly : polygons) {
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = poly[i];
      const Point b = poly[(i + 1) % n];
      if (a.y == b.y) continue;
      const bool down = a.y < b.y;
      const Point lo = down ? a : b;
      const Point hi = down ? b : a;
      // Rows whose centre y + 0.5 lies in [lo.y, hi.y).
      Edge e;
      e.y_top = lo.y;
      e.y_bottom = hi.y;
      e.step = double(hi.x - lo.x) / (hi.y - lo.y);
      e.x = lo.x + 0.5 * e.step;
      e.direction = down ? 1 : -1;
      edges.push_back(e);
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(),
            [](const Edge& a, const Edge& b) { return a.y_top < b.y_top; });
  int top = edges.front().y_top;
  int bottom = top;
  for (const Edge& e : edges) bottom = std::max(bottom, e.y_bottom);
  top = std::max(top, first_row);
  bottom = std::min(bottom, last_row + 1);
  std::vector<std::pair<double, int>> crossings;
  std::size_t next = 0;
  std::vector<Edge*> active;
  for (int y = top; y < bottom; ++y) {
    while (next < edges.size() && edges[next].y_top <= y) active.push_back(&edges[next++]);
    crossings.clear();
    for (std::size_t i = 0; i < active.size();) {
      Edge* e = active[i];
      if (e->y_bottom <= y) {
        active[i] = active.back();
        active.pop_back();
        continue;
      }
      crossings.push_back({e->x + (y - e->y_top) * e->step, e->direction});
      ++i;
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    int start = 0;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
      const bool inside_before = fill_mode == WINDING ? winding != 0 : (i % 2) == 1;
      winding += crossings[i].second;
      const bool inside_after = fill_mode == WINDING ? winding != 0 : (i % 2) == 0;
      // Pixel x is inside when its centre x + 0.5 lies in [x_in, x_out).
      const int x = int(std::ceil(crossings[i].first - 0.5));
      if (!inside_before && inside_after) {
        start = x;
      } else if (inside_before && !inside_after && x > start) {
        span(y, start, x);
      }
    }
  }
}

}  // namespace platform
