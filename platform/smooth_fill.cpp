/*
 * Measures figures and paints them through Cairo. Painting joins the figures into one path, turned
 * alike so that overlaps add up instead of cancelling, and fills it with a two-stop gradient. The
 * Cairo state is saved and restored around this, but the current path is not part of that state,
 * so a path the caller had begun is lost.
 */
#include "platform/smooth_fill.h"

#include <algorithm>

#include <cairo.h>

namespace platform {

SmoothBounds BoundsOf(const std::vector<std::vector<PointF>>& figures) {
  SmoothBounds b;
  for (const auto& figure : figures)
    for (const PointF& p : figure) {
      // A point beyond the limit counts as lying on it: x = 3e8 leaves left at 1e8 and brings
      // right to 1e8.
      b.left = std::min(b.left, std::max(p.x, -1e8));
      b.top = std::min(b.top, std::max(p.y, -1e8));
      b.right = std::max(b.right, std::min(p.x, 1e8));
      b.bottom = std::max(b.bottom, std::min(p.y, 1e8));
    }
  return b;
}

void PaintSmoothFill(cairo_t* cr, const std::vector<std::vector<PointF>>& figures,
                     const DC::LinearGradient& gradient) {
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(cr);
  for (const auto& figure : figures) {
    if (figure.empty()) continue;
    // Every figure is laid down in the same turning sense, so that the
    // non-zero rule fills their union.
    double area = 0;
    // Sums twice the signed area, the modulo closing the last edge: (0,0), (1,0), (1,1) gives 1
    // and keeps its order, while the reverse gives -1 and is walked backwards.
    for (std::size_t i = 0; i < figure.size(); ++i) {
      const PointF& a = figure[i];
      const PointF& b = figure[(i + 1) % figure.size()];
      area += a.x * b.y - b.x * a.y;
    }
    const std::size_t n = figure.size();
    for (std::size_t k = 0; k < n; ++k) {
      const PointF& p = figure[area >= 0 ? k : n - 1 - k];
      if (k == 0) cairo_move_to(cr, p.x, p.y);
      else cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
  }
  // A COLORREF has red in its lowest byte, so shifts 0, 8 and 16 pick red, green and blue.
  auto channel = [](COLORREF c, int shift) { return ((c >> shift) & 0xFF) / 255.0; };
  cairo_pattern_t* pattern =
      cairo_pattern_create_linear(gradient.from.x, gradient.from.y, gradient.to.x, gradient.to.y);
  cairo_pattern_add_color_stop_rgb(pattern, 0, channel(gradient.from_color, 0),
                                   channel(gradient.from_color, 8),
                                   channel(gradient.from_color, 16));
  cairo_pattern_add_color_stop_rgb(pattern, 1, channel(gradient.to_color, 0),
                                   channel(gradient.to_color, 8), channel(gradient.to_color, 16));
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
}

}  // namespace platform
