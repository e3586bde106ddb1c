#include "view/view_painter.h"

#include "platform/raster_dc.h"

#include <cairo.h>

#include <cstring>

namespace view {

namespace {

bool SameSize(const platform::Bitmap& b, int width, int height) {
  return b && b.width() == width && b.height() == height;
}

}  // namespace

const platform::Bitmap& ViewPainter::Paint(ViewHandler& view, const FigureOverlay& figures,
                                           int width, int height) {
  if (width < 1 || height < 1) {
    frame_ = platform::Bitmap();
    return frame_;
  }
  if (stale_ || !SameSize(model_, width, height)) {
    if (!SameSize(model_, width, height)) model_ = platform::Bitmap::create(width, height);
    if (!model_) return frame_;
    {
      platform::RasterDC dc(model_);
      dc.FillSolidRect({0, 0, width, height}, 0xFFFFFF);
      view.OnDraw(dc);
    }
    cairo_surface_flush(model_.surface());
    stale_ = false;
    ++modelPaints_;
  }
  if (!SameSize(frame_, width, height)) frame_ = platform::Bitmap::create(width, height);
  if (!frame_) return frame_;
  cairo_surface_flush(frame_.surface());
  const int stride = cairo_image_surface_get_stride(model_.surface());
  std::memcpy(cairo_image_surface_get_data(frame_.surface()),
              cairo_image_surface_get_data(model_.surface()), std::size_t(stride) * height);
  cairo_surface_mark_dirty(frame_.surface());
  if (!figures.Empty()) {
    platform::RasterDC dc(frame_);
    figures.Paint(dc, {0, 0, width, height});
  }
  cairo_surface_flush(frame_.surface());
  return frame_;
}

}  // namespace view
