#include "view/view_painter.h"

#include "platform/raster_dc.h"

#include <cairo.h>

#include <cstring>

namespace view {

namespace {

bool SameSize(const platform::Bitmap& b, int width, int height) {
  return b && b.width() == width && b.height() == height;
}

// A window shows no transparency: pictures copied in with their own alpha
// become opaque.
void MakeOpaque(platform::Bitmap& b) {
  cairo_surface_flush(b.surface());
  const platform::PixelGrid grid = platform::BitmapPixels(b);
  for (int y = 0; y < grid.height; ++y) {
    std::uint32_t* row = grid.Row(y);
    for (int x = 0; x < grid.width; ++x) {
      if ((row[x] >> 24) != 0xFF) row[x] = 0xFF000000u | (row[x] & 0xFFFFFFu);
    }
  }
  cairo_surface_mark_dirty(b.surface());
}

}  // namespace

const platform::Bitmap& ViewPainter::Paint(ViewHandler& view, const FigureOverlay& figures,
                                           int width, int height) {
  if (width < 1 || height < 1) {
    frame_ = platform::Bitmap();
    return frame_;
  }
  // A paint asked for while the model is being drawn (the drawing let the
  // window's events through) shows the last frame and draws again later.
  if (painting_) {
    stale_ = true;
    return frame_;
  }
  if (stale_ || !SameSize(model_, width, height)) {
    if (!SameSize(model_, width, height)) model_ = platform::Bitmap::create(width, height);
    if (!model_) return frame_;
    stale_ = false;  // an invalidation during the drawing stays
    painting_ = true;
    {
      platform::RasterDC dc(model_);
      dc.FillSolidRect({0, 0, width, height}, 0xFFFFFF);
      view.OnDraw(dc);
    }
    painting_ = false;
    MakeOpaque(model_);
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
