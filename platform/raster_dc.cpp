/*
 * Draws in software on a grid of 32-bit pixels, which is either the object's own buffer or the
 * memory of a cairo image surface. Fills, wide strokes and text are reduced to horizontal spans
 * that go through PaintSpan; thin lines arrive there pixel by pixel, while block transfers, blends
 * and smooth fills compute their pixels themselves. All of these pass through ForClippedRuns,
 * which cuts a row to the device and the clip region and caches that row's clip spans. Drawing
 * therefore starts by dropping the cache and ends with Touched, which tells cairo that its pixels
 * changed.
 */
#include "platform/raster_dc.h"

#include "platform/scanline.h"
#include "platform/smooth_fill.h"
#include "platform/text_engine.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform {

namespace {

// 0x00BBGGRR to the pixel's 0x00RRGGBB.
std::uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Swapping red and blue is its own inverse, so one function serves both ways: 0x112233 becomes
// 0x332211 and back. The mask drops the alpha byte.
COLORREF ToColor(std::uint32_t pixel) { return ToPixel(pixel & 0xFFFFFF); }

// Twice the signed area; positive for a counter-clockwise outline in y-up
// terms.
long long TwiceArea(const std::vector<Point>& poly) {
  // The shoelace sum, in 64 bits because products of two coordinates overflow an int. The square
  // (0,0), (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0 = 8, twice its area of 4.
  long long area = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Point a = poly[i];
    const Point b = poly[(i + 1) % poly.size()];
    area += (long long)a.x * b.y - (long long)b.x * a.y;
  }
  return area;
}

void AddOriented(std::vector<std::vector<Point>>& out, std::vector<Point>&& poly) {
  // Overlapping polygons of opposite orientation would add +1 and -1 to a winding number of 0 and
  // leave a hole where they cross.
  if (TwiceArea(poly) < 0) std::reverse(poly.begin(), poly.end());
  out.push_back(std::move(poly));
}

std::vector<Point> Disc(double cx, double cy, double r) {
  // The number of corners grows with the radius within limits: radius 1.5 gives 3, raised to 8,
  // and radius 50 gives 100, cut to 64.
  const int n = std::clamp(int(std::ceil(r * 2)), 8, 64);
  std::vector<Point> disc;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    disc.push_back(
        {int(std::lround(cx + r * std::cos(a))), int(std::lround(cy + r * std::sin(a)))});
  }
  return disc;
}

// The outline of a wide pen's stroke as polygons of one orientation, so that
// WINDING filling gives their union and each pixel is painted once.
std::vector<std::vector<Point>> WideStroke(const std::vector<Point>& points, bool closed,
                                           const LOGPEN& pen) {
  std::vector<std::vector<Point>> out;
  const double half = pen.lopnWidth.x / 2.0;
  const bool geometric = (pen.lopnStyle & PS_GEOMETRIC) != 0;
  // Cap styles count only for geometric pens; other wide pens get round ends.
  const std::uint32_t cap = geometric ? pen.lopnStyle & PS_ENDCAP_MASK : PS_ENDCAP_ROUND;
  const std::size_t n = points.size();
  // An open line must have at least one point, since n is unsigned and n - 1 would wrap.
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Point a = points[i];
    const Point b = points[(i + 1) % n];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // A segment without length has no direction to divide by; the discs below can still mark its
    // place.
    if (len == 0) continue;
    // The normal, half a pen width long. From (0,0) to (10,0) with width 4 it is (0,2), so the
    // rectangle runs from y = -2 to y = 2.
    const double nx = -dy / len * half;
    const double ny = dx / len * half;
    double ex = 0;
    double ey = 0;
    // A square cap lengthens the line by half the width, but only at its two outer ends; inner
    // corners keep their place.
    if (cap == PS_ENDCAP_SQUARE && !closed) {
      ex = dx / len * half;
      ey = dy / len * half;
    }
    const bool first = i == 0 && !closed;
    const bool last = i + 1 == segments && !closed;
    const double ax = a.x - (first ? ex : 0);
    const double ay = a.y - (first ? ey : 0);
    const double bx = b.x + (last ? ex : 0);
    const double by = b.y + (last ? ey : 0);
    AddOriented(out, {{int(std::lround(ax + nx)), int(std::lround(ay + ny))},
                      {int(std::lround(bx + nx)), int(std::lround(by + ny))},
                      {int(std::lround(bx - nx)), int(std::lround(by - ny))},
                      {int(std::lround(ax - nx)), int(std::lround(ay - ny))}});
  }
  // Round joins everywhere, round caps at the ends unless asked otherwise.
  for (std::size_t i = 0; i < n; ++i) {
    const bool end = !closed && (i == 0 || i + 1 == n);
    // Flat ends stop at the point, and square ends were already lengthened with their rectangles.
    if (end && cap != PS_ENDCAP_ROUND) continue;
    AddOriented(out, Disc(points[i].x, points[i].y, half));
  }
  return out;
}

}  // namespace

// Works on all 32 bits, so inverting operations also flip the top byte; callers mask the result to
// the colour bits and set that byte themselves. R2_COPYPEN and unknown codes both give the pen.
std::uint32_t BinaryRop(int rop2, std::uint32_t p, std::uint32_t d) {
  switch (rop2) {
    case R2_BLACK:
      return 0;
    case R2_NOTMERGEPEN:
      return ~(p | d);
    case R2_MASKNOTPEN:
      return ~p & d;
    case R2_NOTCOPYPEN:
      return ~p;
    case R2_MASKPENNOT:
      return p & ~d;
    case R2_NOT:
      return ~d;
    case R2_XORPEN:
      return p ^ d;
    case R2_NOTMASKPEN:
      return ~(p & d);
    case R2_MASKPEN:
      return p & d;
    case R2_NOTXORPEN:
      return ~(p ^ d);
    case R2_NOP:
      return d;
    case R2_MERGENOTPEN:
      return ~p | d;
    case R2_MERGEPENNOT:
      return p | ~d;
    case R2_MERGEPEN:
      return p | d;
    case R2_WHITE:
      return 0xFFFFFFFF;
    default:
      return p;
  }
}

std::uint32_t TernaryRop(std::uint32_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // The common codes are answered directly; the rest go through the truth table held in bits 16 to
  // 23 of the code.
  switch (rop) {
    case SRCCOPY:
      return s;
    case SRCPAINT:
      return s | d;
    case SRCAND:
      return s & d;
    case SRCINVERT:
      return s ^ d;
    case PATCOPY:
      return p;
    case BLACKNESS:
      return 0;
    case WHITENESS:
      return 0xFFFFFFFF;
    case DSTINVERT:
      return ~d;
    default:
      break;
  }
  // Every bit of the result is the truth table's entry for the bits of P,
  // S and D: the sum of the minterms the table selects.
  const std::uint32_t table = (rop >> 16) & 0xFF;
  // In a minterm number P weighs 4, S weighs 2 and D weighs 1. A table of 0xC0 selects 6 and 7, P
  // & S & ~D and P & S & D, which together are P & S.
  std::uint32_t result = 0;
  for (int m = 0; m < 8; ++m) {
    if (((table >> m) & 1) == 0) continue;
    const std::uint32_t pm = (m & 4) ? p : ~p;
    const std::uint32_t sm = (m & 2) ? s : ~s;
    const std::uint32_t dm = (m & 1) ? d : ~d;
    result |= pm & sm & dm;
  }
  return result;
}

// How a span is coloured. PaintSpan looks at `dib` first, then at `hatched`, and otherwise uses
// the plain colour. `pattern` must be set when `hatched` is, and both pointers are borrowed for
// the length of one drawing call.
struct RasterDC::Paint {
  std::uint32_t color = 0;  // pixel form
  bool hatched = false;
  const std::uint8_t* pattern = nullptr;
  const BrushPattern* dib = nullptr;  // a pattern brush's pixels
  std::uint32_t back = 0;             // pixel form, for opaque hatches
  bool opaque = false;
  int rop2 = R2_COPYPEN;
};

RasterDC::RasterDC(int width, int height, std::uint32_t fill)
    : DC(DeviceCaps{}), bits_(std::size_t(std::max(width, 1)) * std::max(height, 1), fill) {
  // The initialiser clamped only its own copies, so the sizes are clamped again here. For 4 x 3
  // pixels the top row starts at index 8 and the stride of -4 leads back to index 0.
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Rows bottom-up: the top row is the last one stored.
  grid_ = {bits_.data() + std::size_t(width) * (height - 1), -std::ptrdiff_t(width), width, height};
  DeviceCaps caps;
  caps.width = width;
  caps.height = height;
  caps.object_type = OBJ_MEMDC;
  SetCaps(caps);
}

RasterDC::RasterDC(Bitmap& bitmap) : DC(DeviceCaps{}), bitmap_(&bitmap) {
  // The grid points into the bitmap's own memory and the bitmap is kept by address, so it must
  // outlive this object.
  grid_ = BitmapPixels(bitmap);
  // In ARGB32 the top byte is alpha. Painting ors spare_ into its pixels, which makes them opaque
  // there whatever the raster operation did to that byte.
  cairo_surface_t* surface = bitmap.surface();
  if (surface != nullptr && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
    spare_ = 0xFF000000;
  DeviceCaps caps;
  caps.width = grid_.width;
  caps.height = grid_.height;
  caps.object_type = OBJ_MEMDC;
  SetCaps(caps);
}

RasterDC::~RasterDC() = default;

// Gives direct access to the surface's memory without a copy. An empty grid comes back for
// anything but an image surface with 32-bit pixels in one of the two formats handled.
PixelGrid BitmapPixels(const Bitmap& bitmap) {
  cairo_surface_t* surface = bitmap.surface();
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
  // Cairo may still hold pending drawing, which must reach the memory before it is read or written
  // directly.
  cairo_surface_flush(surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  // Cairo counts the stride in bytes, the grid in pixels.
  return {data, cairo_image_surface_get_stride(surface) / 4, cairo_image_surface_get_width(surface),
          cairo_image_surface_get_height(surface)};
}

PixelGrid RasterDC::GetPixels() const { return grid_; }

// The size always comes from the pixels, whatever the caller's caps say, so that the reported area
// matches the memory.
void RasterDC::SetDeviceCaps(DeviceCaps caps) {
  caps.width = grid_.width;
  caps.height = grid_.height;
  SetCaps(caps);
}

void RasterDC::Touched() {
  if (bitmap_ != nullptr && bitmap_->surface() != nullptr)
    cairo_surface_mark_dirty(bitmap_->surface());
  // No row has this number, so the next lookup fetches its clip spans afresh.
  clip_row_ = INT_MIN;
}

// Calls run(a, b) for each visible part of the half-open span [x0, x1) on row y. Callbacks may
// index the row without further checks, because a and b lie inside the device.
template <typename Run>
void RasterDC::ForClippedRuns(int y, int x0, int x1, Run&& run) {
  if (y < 0 || y >= grid_.height) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, grid_.width);
  if (x0 >= x1) return;
  const Region& clip = GetClipRegion();
  if (clip.IsUnlimited()) {
    run(x0, x1);
    return;
  }
  // The region's address cannot show that its contents changed since the last drawing call, which
  // is why each call resets clip_row_ first. Within one call, further spans on the same row reuse
  // the list.
  if (clip_row_ != y || clip_of_ != &clip) {
    clip_runs_ = clip.RowSpans(y);
    clip_row_ = y;
    clip_of_ = &clip;
  }
  for (const auto& inside : clip_runs_) {
    // A span [0, 10) against clip runs [2, 4) and [8, 20) is painted as [2, 4) and [8, 10).
    const int a = std::max(x0, inside.first);
    const int b = std::min(x1, inside.second);
    if (a < b) run(a, b);
  }
}

void RasterDC::PaintSpan(int y, int x0, int x1, const Paint& paint) {
  ForClippedRuns(y, x0, x1, [&](int a, int b) {
    std::uint32_t* row = grid_.Row(y);
    if (paint.dib != nullptr) {
      const BrushPattern& p = *paint.dib;
      // Tiles are anchored at the device origin, not at the shape, so neighbouring fills join
      // without a seam. Clipping has already made x and y non-negative, as the remainders need.
      const std::uint32_t* tile = p.pixels.data() + std::size_t(y % p.height) * p.width;
      for (int x = a; x < b; ++x)
        row[x] = (BinaryRop(paint.rop2, tile[x % p.width], row[x]) & 0xFFFFFF) | spare_;
      return;
    }
    if (!paint.hatched) {
      if (paint.rop2 == R2_COPYPEN) {
        // A plain copy does not depend on the old pixels, so the whole run can be filled at once.
        std::fill(row + a, row + b, paint.color | spare_);
      } else {
        for (int x = a; x < b; ++x)
          row[x] = (BinaryRop(paint.rop2, paint.color, row[x]) & 0xFFFFFF) | spare_;
      }
      return;
    }
    // Hatches repeat every 8 pixels with the highest bit leftmost: x = 10 is column 2 and reads
    // bit 5.
    const std::uint8_t bits = paint.pattern[y & 7];
    for (int x = a; x < b; ++x) {
      const bool set = (bits >> (7 - (x & 7))) & 1;
      // With a transparent background the gaps between hatch lines keep what was there.
      if (!set && !paint.opaque) continue;
      const std::uint32_t c = set ? paint.color : paint.back;
      row[x] = (BinaryRop(paint.rop2, c, row[x]) & 0xFFFFFF) | spare_;
    }
  });
}

void RasterDC::PaintPixel(int x, int y, const Paint& paint) { PaintSpan(y, x, x + 1, paint); }

void RasterDC::DeviceFill(const std::vector<std::vector<Point>>& polygons, int fill_mode,
                          const Brush& brush) {
  clip_row_ = INT_MIN;
  const LOGBRUSH& lb = brush.GetLogBrush();
  Paint paint;
  paint.color = ToPixel(lb.lbColor);
  paint.rop2 = GetROP2();
  paint.dib = brush.GetPattern();
  if (lb.lbStyle == BS_HATCHED) {
    paint.hatched = true;
    paint.pattern = HatchPattern(int(lb.lbHatch));
    paint.back = ToPixel(GetBkColor());
    paint.opaque = GetBkMode() == OPAQUE;
  }
  const Rect box = GetClipRegion().Box();
  // The scan is confined to rows that can be visible. Box and device end one past their last row,
  // hence the - 1.
  ScanPolygons(polygons, fill_mode, std::max(0, box.top), std::min(grid_.height, box.bottom) - 1,
               [&](int y, int x0, int x1) { PaintSpan(y, x0, x1, paint); });
  Touched();
}

void RasterDC::DeviceStroke(const std::vector<Point>& points, bool closed, const Pen& pen) {
  clip_row_ = INT_MIN;
  const LOGPEN& lp = pen.GetLogPen();
  Paint paint;
  paint.color = ToPixel(lp.lopnColor);
  paint.rop2 = GetROP2();
  // Wide pens become filled outlines; widths of 1 and below are drawn as single-pixel lines, the
  // only ones that follow the dash pattern.
  if (lp.lopnWidth.x > 1) {
    // Wide pens draw solid whatever their style.
    const Rect box = GetClipRegion().Box();
    ScanPolygons(WideStroke(points, closed, lp), WINDING, std::max(0, box.top),
                 std::min(grid_.height, box.bottom) - 1,
                 [&](int y, int x0, int x1) { PaintSpan(y, x0, x1, paint); });
    Touched();
    return;
  }
  Paint gap = paint;
  gap.color = ToPixel(GetBkColor());
  const bool draw_gaps = GetBkMode() == OPAQUE;
  // Runs alternate between pen and gap, starting with the pen; an empty list is a solid line. The
  // position in the pattern carries over from segment to segment, so dashes continue round
  // corners.
  const std::vector<int> pattern = PenStyleRuns(lp.lopnStyle);
  std::size_t run = 0;
  int left_in_run = pattern.empty() ? 0 : pattern[0];
  auto plot = [&](int x, int y) {
    if (pattern.empty()) {
      PaintPixel(x, y, paint);
      return;
    }
    if ((run % 2) == 0)
      PaintPixel(x, y, paint);
    else if (draw_gaps)
      PaintPixel(x, y, gap);
    // With runs {3, 1}, three plots use the pen, the fourth is a gap, and then the pattern starts
    // over.
    if (--left_in_run == 0) {
      run = (run + 1) % pattern.size();
      left_in_run = pattern[run];
    }
  };
  // The pattern as `steps` plots that paint nothing would leave it.
  std::int64_t period = 0;
  for (const int length : pattern) period += length;
  auto pass = [&](std::int64_t steps) {
    if (pattern.empty()) return;
    // Whole periods change nothing and are dropped first. With runs {3, 1} at their start, 9 steps
    // shrink to 1, leaving 2 pixels in the first run.
    for (steps %= period; steps > 0;) {
      if (steps < left_in_run) {
        left_in_run -= int(steps);
        return;
      }
      steps -= left_in_run;
      run = (run + 1) % pattern.size();
      left_in_run = pattern[run];
    }
  };
  const Rect clip = GetClipRegion().Box();
  const std::int64_t left = std::max(0, clip.left);
  const std::int64_t top = std::max(0, clip.top);
  const std::int64_t right = std::min(grid_.width, clip.right);
  const std::int64_t bottom = std::min(grid_.height, clip.bottom);
  const std::size_t n = points.size();
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    // Bresenham's line from a to b, leaving out b (the next segment starts
    // there), in closed form: step k moves the major coordinate by k and the
    // minor one by floor((2 k minor + major) / (2 major)) of the two
    // distances, which is the pixel the incremental form reaches. Only the
    // steps whose major coordinate lies in the clipping area are taken, so
    // that a line far longer than the device costs no more than its visible
    // part.
    const Point a = points[i];
    const Point b = points[(i + 1) % n];
    // Widened before subtracting, since two int coordinates can lie further apart than an int
    // holds.
    const std::int64_t dx = std::abs(std::int64_t(b.x) - a.x);
    const std::int64_t dy = std::abs(std::int64_t(b.y) - a.y);
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    const bool x_major = dx >= dy;
    const std::int64_t major = x_major ? dx : dy;
    const std::int64_t minor = x_major ? dy : dx;
    if (major == 0) continue;
    const std::int64_t from = x_major ? a.x : a.y;
    const int major_sign = x_major ? sx : sy;
    const std::int64_t low = x_major ? left : top;
    const std::int64_t high = (x_major ? right : bottom) - 1;
    // The steps that are visible along the major axis. From x = -100 to x = 1000 on an unclipped
    // device 200 wide, first is 100 and last is 299, so 200 steps are taken instead of 1100. Going
    // left, the two edges change roles.
    const std::int64_t first = std::max<std::int64_t>(major_sign > 0 ? low - from : from - high, 0);
    const std::int64_t last =
        std::min<std::int64_t>(major_sign > 0 ? high - from : from - low, major - 1);
    // Nothing of this segment is visible, but the dashes must still advance by its full length for
    // the next one.
    if (first > last) {
      pass(major);
      continue;
    }
    pass(first);
    for (std::int64_t k = first; k <= last; ++k) {
      // The product can pass 64 bits when both distances are near 2^32. For major 4 and minor 2,
      // steps 0 to 3 give offsets 0, 1, 1 and 2.
      const std::int64_t offset =
          std::int64_t((__int128(2) * minor * k + major) / (__int128(2) * major));
      const std::int64_t x = a.x + std::int64_t(sx) * (x_major ? k : offset);
      const std::int64_t y = a.y + std::int64_t(sy) * (x_major ? offset : k);
      // Only the major coordinate was limited above; the minor one can still leave the area, and
      // such a step moves the dashes without painting.
      if (x >= left && x < right && y >= top && y < bottom) {
        plot(int(x), int(y));
      } else {
        pass(1);
      }
    }
    // Together with the steps before and inside the visible part, this makes the segment advance
    // the pattern by exactly `major`.
    pass(major - 1 - last);
  }
  Touched();
}

void RasterDC::DeviceText(const TextRun& run) {
  clip_row_ = INT_MIN;
  const text::CellMetrics m = text::Metrics(run.font);
  const Size extent = text::Extent(run.font, run.text, run.advances);
  // The turned cell's box, with room for glyphs that reach outside it.
  const double rad = run.angle * std::numbers::pi / 180;
  const double c = std::cos(rad);
  const double s = std::sin(rad);
  const int margin = m.height;
  double xs[4];
  double ys[4];
  const double px[4] = {0, double(extent.cx), double(extent.cx), 0};
  const double py[4] = {0, 0, double(extent.cy), double(extent.cy)};
  for (int i = 0; i < 4; ++i) {
    // A positive angle turns the text counter-clockwise on a device whose y grows downwards: at 90
    // degrees the far end of the baseline lands at origin.y - extent.cx, straight above the
    // origin.
    xs[i] = run.origin.x + px[i] * c + py[i] * s;
    ys[i] = run.origin.y - px[i] * s + py[i] * c;
  }
  int left = int(std::floor(*std::min_element(xs, xs + 4))) - margin;
  int top = int(std::floor(*std::min_element(ys, ys + 4))) - margin;
  int right = int(std::ceil(*std::max_element(xs, xs + 4))) + margin;
  int bottom = int(std::ceil(*std::max_element(ys, ys + 4))) + margin;
  const Rect clip_box = GetClipRegion().Box();
  // Limiting the box to what is visible also limits the size of the mask allocated below.
  left = std::max({left, 0, clip_box.left});
  top = std::max({top, 0, clip_box.top});
  right = std::min({right, grid_.width, clip_box.right});
  bottom = std::min({bottom, grid_.height, clip_box.bottom});
  if (left >= right || top >= bottom) return;
  // The glyphs are drawn as a coverage mask, then painted with our own code.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top);
  cairo_t* cr = cairo_create(mask);
  // The mask's corner stands for (left, top) on the device. Cairo's positive angles turn clockwise
  // here, so the sign is reversed.
  cairo_translate(cr, run.origin.x - left, run.origin.y - top);
  cairo_rotate(cr, -rad);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  if (run.glyphs)
    text::ShowGlyphs(cr, run.font, run.text, run.advances);
  else
    text::Show(cr, run.font, run.text, run.underline, run.advances);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  Paint paint;
  // The drawing mode stays at R2_COPYPEN, so text replaces pixels whatever GetROP2 says.
  paint.color = ToPixel(GetTextColor());
  for (int y = top; y < bottom; ++y) {
    const unsigned char* row = data + std::ptrdiff_t(stride) * (y - top);
    int x = left;
    while (x < right) {
      // Coverage of at least half counts as ink and anything less as nothing, so the edges are not
      // smoothed. Adjacent ink pixels are gathered into one span.
      if (row[x - left] < 128) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < right && row[x - left] >= 128) ++x;
      PaintSpan(y, start, x, paint);
    }
  }
  cairo_surface_destroy(mask);
  Touched();
}

// Writes straight to the grid after a bounds check, without consulting the clip region or the
// drawing mode.
void RasterDC::DeviceSetPixel(int x, int y, COLORREF color) {
  if (x < 0 || y < 0 || x >= grid_.width || y >= grid_.height) return;
  grid_.Row(y)[x] = ToPixel(color) | spare_;
  Touched();
}

COLORREF RasterDC::DeviceGetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= grid_.width || y >= grid_.height) return CLR_INVALID;
  return ToColor(grid_.Row(y)[x]);
}

bool RasterDC::DeviceBlt(const Rect& dst, const PixelGrid* source, const Rect& src,
                         std::uint32_t rop) {
  clip_row_ = INT_MIN;
  // Widths and heights keep their sign here, because a reversed rectangle means a mirrored
  // picture.
  const int dw = dst.right - dst.left;
  const int dh = dst.bottom - dst.top;
  if (dw == 0 || dh == 0) return true;
  const int sw = src.right - src.left;
  const int sh = src.bottom - src.top;
  // A source that is the destination itself is read from a copy.
  std::vector<std::uint32_t> copy;
  PixelGrid from;
  if (source != nullptr) {
    if (sw == 0 || sh == 0) return false;
    from = *source;
    // Without the copy, pixels already written would be read again as source. The copy is packed
    // top-down, so its stride equals its width.
    if (from.top == grid_.top) {
      copy.resize(std::size_t(from.width) * from.height);
      for (int y = 0; y < from.height; ++y)
        std::copy_n(from.Row(y), from.width, copy.data() + std::size_t(y) * from.width);
      from = {copy.data(), from.width, from.width, from.height};
    }
  }
  const LOGBRUSH& lb = GetCurrentBrush().GetLogBrush();
  const std::uint32_t pattern_color = ToPixel(lb.lbColor);
  const std::uint32_t back = ToPixel(GetBkColor());
  const std::uint8_t* hatch = lb.lbStyle == BS_HATCHED ? HatchPattern(int(lb.lbHatch)) : nullptr;
  const BrushPattern* tile = GetCurrentBrush().GetPattern();
  const bool halftone = GetStretchBltMode() == HALFTONE;
  const Rect box{std::min(dst.left, dst.right), std::min(dst.top, dst.bottom),
                 std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)};
  // Mirroring falls out of the signed sizes: with dst from 10 to 0 and a source 10 wide, x = 0
  // gives (0.5 - 10) / -10 = 0.95 and reads source column 9.
  auto sample = [&](int x, int y) -> std::uint32_t {
    // The source pixel under the centre of destination pixel (x, y).
    const double fx = (x + 0.5 - dst.left) / dw;
    const double fy = (y + 0.5 - dst.top) / dh;
    // Averaging is for shrinking only; when enlarging, even HALFTONE takes the nearest pixel.
    if (halftone && (std::abs(sw) > std::abs(dw) || std::abs(sh) > std::abs(dh))) {
      // The average of the source pixels the destination pixel covers.
      const double x0 = src.left + double(x - dst.left) / dw * sw;
      const double x1 = src.left + double(x + 1 - dst.left) / dw * sw;
      const double y0 = src.top + double(y - dst.top) / dh * sh;
      const double y1 = src.top + double(y + 1 - dst.top) / dh * sh;
      int ax = int(std::floor(std::min(x0, x1)));
      // At least one column is taken even when the covered width is a fraction of a pixel.
      // Shrinking 4 columns to 2, destination column 1 covers source columns 2 and 3.
      int bx = std::max(ax + 1, int(std::ceil(std::max(x0, x1))));
      int ay = int(std::floor(std::min(y0, y1)));
      int by = std::max(ay + 1, int(std::ceil(std::max(y0, y1))));
      ax = std::max(ax, 0);
      ay = std::max(ay, 0);
      bx = std::min(bx, from.width);
      by = std::min(by, from.height);
      std::uint32_t sum[4] = {0, 0, 0, 0};
      std::uint32_t count = 0;
      for (int sy = ay; sy < by; ++sy)
        for (int sx = ax; sx < bx; ++sx) {
          const std::uint32_t v = from.Row(sy)[sx];
          for (int k = 0; k < 4; ++k) sum[k] += (v >> (8 * k)) & 0xFF;
          ++count;
        }
      // Places outside the source read as 0, here and in the nearest-pixel case below.
      if (count == 0) return 0;
      std::uint32_t v = 0;
      // Half the count is added so that the division rounds: a sum of 7 over 4 pixels gives 2, not
      // 1.
      for (int k = 0; k < 4; ++k) v |= ((sum[k] + count / 2) / count) << (8 * k);
      return v;
    }
    const int sx = src.left + int(std::floor(fx * sw));
    const int sy = src.top + int(std::floor(fy * sh));
    if (sx < 0 || sy < 0 || sx >= from.width || sy >= from.height) return 0;
    return from.Row(sy)[sx];
  };
  for (int y = std::max(box.top, 0); y < std::min(box.bottom, grid_.height); ++y) {
    std::uint32_t* row = grid_.Row(y);
    ForClippedRuns(y, box.left, box.right, [&](int a, int b) {
      for (int x = a; x < b; ++x) {
        std::uint32_t p = pattern_color;
        // Here the gaps of a hatch take the background colour whatever the background mode is. A
        // pattern brush, tested next, overrides both.
        if (hatch != nullptr) p = ((hatch[y & 7] >> (7 - (x & 7))) & 1) ? pattern_color : back;
        if (tile != nullptr)
          p = tile->pixels[std::size_t(y % tile->height) * tile->width + x % tile->width];
        const std::uint32_t s = source != nullptr ? sample(x, y) : 0;
        row[x] = (TernaryRop(rop, p, s, row[x]) & 0xFFFFFF) | spare_;
      }
    });
  }
  Touched();
  return true;
}

bool RasterDC::DeviceBlend(const Rect& dst, const PixelGrid& source, const Rect& src,
                           BLENDFUNCTION blend) {
  const int dw = dst.right - dst.left;
  const int dh = dst.bottom - dst.top;
  const int sw = src.right - src.left;
  const int sh = src.bottom - src.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
  // The copying loop below does not check its source coordinates, so the whole source rectangle
  // must lie inside the grid.
  if (src.left < 0 || src.top < 0 || src.right > source.width || src.bottom > source.height)
    return false;
  const std::uint32_t constant = blend.SourceConstantAlpha;
  const bool per_pixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  clip_row_ = INT_MIN;
  for (int y = std::max(dst.top, 0); y < std::min(dst.bottom, grid_.height); ++y) {
    std::uint32_t* row = grid_.Row(y);
    // In 64 bits: a destination of 2^28 pixels times a source of a few.
    const std::uint32_t* from = source.Row(src.top + int(std::int64_t(y - dst.top) * sh / dh));
    ForClippedRuns(y, dst.left, dst.right, [&](int a, int b) {
      for (int x = a; x < b; ++x) {
        // Takes the nearest source pixel by truncation: stretching 2 columns to 4, offsets 0 to 3
        // read columns 0, 0, 1 and 1.
        const std::uint32_t s = from[src.left + std::int64_t(x - dst.left) * sw / dw];
        const std::uint32_t d = row[x];
        // Source over: every byte (alpha included) is s' + d * (1 - a').
        const std::uint32_t sa = per_pixel ? (s >> 24) * constant / 255 : constant;
        std::uint32_t out = 0;
        for (int k = 0; k < 32; k += 8) {
          // Without per-pixel alpha the source's top byte has no meaning and is taken as opaque.
          const std::uint32_t sc = k == 24 && !per_pixel ? 255 : (s >> k) & 0xFF;
          const std::uint32_t scaled = (sc * constant + 127) / 255;
          const std::uint32_t dc = (d >> k) & 0xFF;
          // With a constant of 128, no per-pixel alpha, source 200 and destination 100, the parts
          // are 100 and 50, giving 150. The limit keeps a sum above 255 from spilling into the
          // next byte.
          out |= std::min<std::uint32_t>(255, scaled + (dc * (255 - sa) + 127) / 255) << k;
        }
        // Alpha was blended with the other bytes, so spare_ is not applied here.
        row[x] = out;
      }
    });
  }
  Touched();
  return true;
}

void RasterDC::DeviceFillSmooth(const std::vector<std::vector<PointF>>& figures,
                                const LinearGradient& gradient) {
  const SmoothBounds b = BoundsOf(figures);
  const Rect clip = GetClipRegion().Box();
  // The layer covers only the part of the figures inside both device and clip box, which bounds
  // its memory.
  const int left = std::max({int(std::floor(b.left)), 0, clip.left});
  const int top = std::max({int(std::floor(b.top)), 0, clip.top});
  const int right = std::min({int(std::ceil(b.right)) + 1, grid_.width, clip.right});
  const int bottom = std::min({int(std::ceil(b.bottom)) + 1, grid_.height, clip.bottom});
  if (left >= right || top >= bottom) return;
  // Drawn by Cairo on a layer of its own, then laid over our pixels.
  cairo_surface_t* layer =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
  cairo_t* cr = cairo_create(layer);
  cairo_translate(cr, -left, -top);
  PaintSmoothFill(cr, figures, gradient);
  cairo_destroy(cr);
  cairo_surface_flush(layer);
  const PixelGrid from{reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(layer)),
                       cairo_image_surface_get_stride(layer) / 4, right - left, bottom - top};
  clip_row_ = INT_MIN;
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = grid_.Row(y);
    const std::uint32_t* src = from.Row(y - top);
    ForClippedRuns(y, left, right, [&](int a, int b) {
      for (int x = a; x < b; ++x) {
        const std::uint32_t s = src[x - left];
        const std::uint32_t alpha = s >> 24;
        // Pixels the figures do not reach stay untouched, top byte included.
        if (alpha == 0) continue;
        const std::uint32_t d = row[x];
        std::uint32_t out = 0;
        for (int k = 0; k < 24; k += 8) {
          // The layer's colours are already multiplied by their alpha, so they are added as they
          // are. A value of 128 at alpha 128 over 255 gives 128 + 127 = 255.
          const std::uint32_t v =
              ((s >> k) & 0xFF) + (((d >> k) & 0xFF) * (255 - alpha) + 127) / 255;
          out |= std::min<std::uint32_t>(v, 255) << k;
        }
        row[x] = out | spare_;
      }
    });
  }
  cairo_surface_destroy(layer);
  Touched();
}

}  // namespace platform
