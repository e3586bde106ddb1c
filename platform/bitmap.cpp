/*
 * Creates, moves and frees Cairo image surfaces and draws reduced copies of them. The constructor,
 * the moves and the destructor keep one rule: a bitmap holds either a surface that it alone must
 * release, or null. create and scaled_to_fit build on it, so a failed allocation comes back as a
 * null bitmap the caller can test.
 */
#include "platform/bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

// Cairo reports a failed creation through a surface in an error state, not a null pointer, so the
// status is turned into null here.
Bitmap::Bitmap(cairo_surface_t* surface) : surface_(surface) {
  if (surface_ != nullptr && cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
}

Bitmap::~Bitmap() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

Bitmap::Bitmap(Bitmap&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
  }
  return *this;
}

Bitmap Bitmap::create(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  return Bitmap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

int Bitmap::width() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }

int Bitmap::height() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

Bitmap scaled_to_fit(const Bitmap& source, int max_width, int max_height) {
  if (!source || max_width <= 0 || max_height <= 0) return {};
  const int width = source.width();
  const int height = source.height();
  // A 400 x 300 source in a 100 x 100 box gets min(1, 0.25, 0.333) = 0.25 and becomes 100 x 75.
  const double scale = std::min({1.0, double(max_width) / width, double(max_height) / height});
  // Rounding cannot leave the box: each scaled side is at most its limit.
  const int new_width = std::max(1, int(std::lround(width * scale)));
  // A very flat source could round to 0; one row is kept.
  const int new_height = std::max(1, int(std::lround(height * scale)));
  Bitmap result = Bitmap::create(new_width, new_height);
  if (!result) return {};

  cairo_t* cr = cairo_create(result.surface());
  cairo_scale(cr, double(new_width) / width, double(new_height) / height);
  cairo_set_source_surface(cr, source.surface(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  // Padding keeps the edge pixels from being blended with transparency.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(result.surface());
  return drawn ? std::move(result) : Bitmap();
}

}  // namespace platform
