/*
 * Turns the drawing context's device calls into Cairo vector output, written to a PDF or
 * PostScript file or drawn on a cairo_t lent by the caller. Coordinates are dots: both factories
 * scale by 72/dpi, so one unit is one dot on a page measured in points. Each painting hook first
 * runs Clip, which rebuilds Cairo's clip from the DC's region, then builds its own path or picture
 * and paints it. A file document takes EndPage for its pages and EndDoc at the end; destroying the
 * object earlier abandons the file.
 */
#include "platform/vector_dc.h"

#include "platform/smooth_fill.h"
#include "platform/text_engine.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {

namespace {

// The closure is the VectorDC's own file_, so that object must outlive the surface. A failed write
// becomes an error status on the surface, which EndDoc looks at.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<SharedFile*>(closure);
  return file->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Appends all polygons to one path, so that the fill rule decides about overlaps and holes between
// them. The caller starts the path and fills it.
void AddPolygons(cairo_t* cr, const std::vector<std::vector<Point>>& polygons) {
  for (const auto& poly : polygons) {
    if (poly.empty()) continue;
    cairo_move_to(cr, poly[0].x, poly[0].y);
    for (std::size_t i = 1; i < poly.size(); ++i) cairo_line_to(cr, poly[i].x, poly[i].y);
    cairo_close_path(cr);
  }
}

// There are 72 points to an inch, so a width of 595 points at 600 dpi is 4958.33, rounded to 4958
// dots.
DeviceCaps PrinterCaps(double width_pt, double height_pt, int dpi) {
  DeviceCaps caps;
  caps.technology = DT_RASPRINTER;
  caps.dpi_x = caps.dpi_y = dpi;
  caps.width = int(std::lround(width_pt * dpi / 72));
  caps.height = int(std::lround(height_pt * dpi / 72));
  caps.object_type = OBJ_DC;
  return caps;
}

}  // namespace

std::unique_ptr<VectorDC> VectorDC::ForContext(cairo_t* cr, double width_pt, double height_pt,
                                               int dpi) {
  // Draws on a context the caller keeps. The reference and the saved state taken here are both
  // given back by the destructor.
  if (cr == nullptr || width_pt <= 0 || height_pt <= 0 || dpi <= 0) return nullptr;
  std::unique_ptr<VectorDC> dc(new VectorDC(PrinterCaps(width_pt, height_pt, dpi)));
  dc->borrowed_ = true;
  dc->cr_ = cairo_reference(cr);
  // Saved before the matrix is replaced, so that the caller's transform returns on restore. Its
  // clip does too, which Clip resets while this object draws.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_scale(cr, 72.0 / dpi, 72.0 / dpi);
  return dc;
}

std::unique_ptr<VectorDC> VectorDC::Create(Kind kind, const std::wstring& path, double width_pt,
                                           double height_pt, int dpi) {
  if (width_pt <= 0 || height_pt <= 0 || dpi <= 0) return nullptr;
  std::unique_ptr<VectorDC> dc(new VectorDC(PrinterCaps(width_pt, height_pt, dpi)));
  // The file is opened first because the surface streams into it. On this and later failures the
  // destructor of the half-built object cleans up.
  if (dc->file_.open(path, FileAccess::replace) != OpenResult::opened) return nullptr;
  dc->surface_ =
      kind == Kind::pdf
          ? cairo_pdf_surface_create_for_stream(WriteToFile, &dc->file_, width_pt, height_pt)
          : cairo_ps_surface_create_for_stream(WriteToFile, &dc->file_, width_pt, height_pt);
  // Cairo reports a failed creation through the status of the surface, not by a null pointer.
  if (cairo_surface_status(dc->surface_) != CAIRO_STATUS_SUCCESS) return nullptr;
  dc->cr_ = cairo_create(dc->surface_);
  // One device unit is one dot.
  cairo_scale(dc->cr_, 72.0 / dpi, 72.0 / dpi);
  return dc;
}

VectorDC::VectorDC(const DeviceCaps& caps) : DC(caps) {}

VectorDC::~VectorDC() {
  // A borrowed context has neither surface nor file of its own, so the restore and the reference
  // are all there is to undo.
  if (borrowed_) {
    cairo_restore(cr_);
    cairo_destroy(cr_);
    return;
  }
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) {
    // Finishing can still write through WriteToFile, so the file is abandoned only afterwards.
    // After EndDoc both pointers are null and these steps are skipped.
    cairo_surface_finish(surface_);
    cairo_surface_destroy(surface_);
  }
  file_.abandon();
}

// Turning the pages of a borrowed context is left to its owner. Cairo keeps the first error of a
// context, so false may stem from an earlier drawing call.
bool VectorDC::EndPage() {
  if (cr_ == nullptr || borrowed_) return false;
  cairo_show_page(cr_);
  return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

// The context goes first, then the surface is finished, which writes the rest of the document.
// With cr_ null, a second call returns false and later drawing stops at Clip.
bool VectorDC::EndDoc() {
  if (cr_ == nullptr || borrowed_) return false;
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(surface_);
  // Asked after finishing, so that a failure in the last writes counts, and before the surface is
  // released.
  const bool drawn = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  if (!drawn) {
    file_.abandon();
    return false;
  }
  return file_.close();
}

// Returns false when there is nothing to draw on: no context, or an empty region. The reset is
// needed because cairo_clip can only narrow the present clip. Since this may discard the current
// path, the hooks build theirs afterwards.
bool VectorDC::Clip() {
  if (cr_ == nullptr) return false;
  cairo_reset_clip(cr_);
  const Region& clip = GetClipRegion();
  if (clip.IsUnlimited()) return true;
  if (clip.Rects().empty()) return false;
  cairo_new_path(cr_);
  for (const Rect& r : clip.Rects()) cairo_rectangle(cr_, r.left, r.top, r.width(), r.height());
  cairo_clip(cr_);
  return true;
}

// A COLORREF holds red in its lowest byte, so 0x0000FF becomes (1, 0, 0).
void VectorDC::SetColor(COLORREF c) {
  cairo_set_source_rgb(cr_, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Fills the current path and leaves it empty. A tiled source sticks to the matrix in force when it
// is set, so callers must not have moved the origin, or the tiles would no longer line up from one
// shape to the next.
void VectorDC::FillWithBrush(const Brush& brush, int fill_rule) {
  const LOGBRUSH& lb = brush.GetLogBrush();
  cairo_set_fill_rule(cr_,
                      fill_rule == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  if (const BrushPattern* pattern = brush.GetPattern()) {
    // The pattern's pixels repeated from the device origin.
    cairo_surface_t* tile =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, pattern->width, pattern->height);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    // Copied row by row, as the pattern's rows are packed while the surface's stride may be
    // longer.
    if (data != nullptr)
      for (int y = 0; y < pattern->height; ++y)
        std::memcpy(data + std::ptrdiff_t(stride) * y,
                    pattern->pixels.data() + std::size_t(y) * pattern->width,
                    std::size_t(pattern->width) * 4);
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* source = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
    // Nearest keeps the dots hard-edged; a smoothing filter would blur them under the 72/dpi
    // scale.
    cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr_, source);
    cairo_fill(cr_);
    cairo_pattern_destroy(source);
    cairo_surface_destroy(tile);
    return;
  }
  if (lb.lbStyle != BS_HATCHED) {
    SetColor(lb.lbColor);
    cairo_fill(cr_);
    return;
  }
  // An opaque background goes under the hatch lines. The path is preserved because it becomes the
  // clip below.
  if (GetBkMode() == OPAQUE) {
    SetColor(GetBkColor());
    cairo_fill_preserve(cr_);
  }
  // The 8x8 tile as a mask repeated from the device origin, one dot a bit.
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  const std::uint8_t* rows = HatchPattern(int(lb.lbHatch));
  // The highest bit is the leftmost dot: a row of 0x80 sets only x = 0.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) data[y * stride + x] = ((rows[y] >> (7 - x)) & 1) ? 255 : 0;
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* mask = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(mask, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
  // cairo_mask paints everywhere inside the clip, so the shape serves as a temporary clip that the
  // restore removes.
  cairo_save(cr_);
  cairo_clip(cr_);
  SetColor(lb.lbColor);
  cairo_mask(cr_, mask);
  cairo_restore(cr_);
  cairo_new_path(cr_);
  cairo_pattern_destroy(mask);
  cairo_surface_destroy(tile);
}

void VectorDC::DeviceFill(const std::vector<std::vector<Point>>& polygons, int fill_mode,
                          const Brush& brush) {
  // R2_NOP is the only raster mode given a meaning here; the others paint as a plain copy.
  if (GetROP2() == R2_NOP || !Clip()) return;
  cairo_new_path(cr_);
  AddPolygons(cr_, polygons);
  FillWithBrush(brush, fill_mode);
}

void VectorDC::DeviceStroke(const std::vector<Point>& points, bool closed, const Pen& pen) {
  if (GetROP2() == R2_NOP || points.empty() || !Clip()) return;
  const LOGPEN& lp = pen.GetLogPen();
  cairo_new_path(cr_);
  // Through the dots' centres, one dot wide for a cosmetic pen.
  cairo_move_to(cr_, points[0].x + 0.5, points[0].y + 0.5);
  for (std::size_t i = 1; i < points.size(); ++i)
    cairo_line_to(cr_, points[i].x + 0.5, points[i].y + 0.5);
  if (closed) cairo_close_path(cr_);
  // A pen width of 0 is drawn one dot wide.
  const int width = std::max(1, lp.lopnWidth.x);
  cairo_set_line_width(cr_, width);
  std::vector<double> dashes;
  // Only one-dot pens are dashed. For the rest the empty list turns dashing off, which also clears
  // what an earlier stroke left set.
  if (width == 1)
    for (int run : PenStyleRuns(lp.lopnStyle)) dashes.push_back(run);
  cairo_set_dash(cr_, dashes.data(), int(dashes.size()), 0);
  const bool geometric = (lp.lopnStyle & PS_GEOMETRIC) != 0;
  // Only geometric pens choose their caps and joins; others get round ones. One-dot lines end flat
  // regardless, so that each dash keeps its exact length.
  const std::uint32_t cap = geometric ? lp.lopnStyle & PS_ENDCAP_MASK : PS_ENDCAP_ROUND;
  const std::uint32_t join = geometric ? lp.lopnStyle & PS_JOIN_MASK : PS_JOIN_ROUND;
  cairo_set_line_cap(cr_, width == 1                ? CAIRO_LINE_CAP_BUTT
                          : cap == PS_ENDCAP_FLAT   ? CAIRO_LINE_CAP_BUTT
                          : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                    : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                           : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                   : CAIRO_LINE_JOIN_ROUND);
  if (!dashes.empty() && GetBkMode() == OPAQUE) {
    // The gaps of a styled pen show the background colour.
    SetColor(GetBkColor());
    cairo_save(cr_);
    // An unbroken line in the background colour goes down first. The restore brings the dashes
    // back, and the preserved path is stroked again on top in the pen's colour.
    cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_stroke_preserve(cr_);
    cairo_restore(cr_);
  }
  SetColor(lp.lopnColor);
  cairo_stroke(cr_);
}

void VectorDC::DeviceText(const TextRun& run) {
  if (!Clip()) return;
  cairo_save(cr_);
  // Moving before turning makes the text rotate about its origin. The angle is in degrees
  // counter-clockwise, while Cairo turns clockwise with y pointing down, hence the minus: 90 runs
  // up the page.
  cairo_translate(cr_, run.origin.x, run.origin.y);
  cairo_rotate(cr_, -run.angle * std::numbers::pi / 180);
  SetColor(GetTextColor());
  if (run.glyphs)
    text::ShowGlyphs(cr_, run.font, run.text, run.advances);
  else
    text::Show(cr_, run.font, run.text, run.underline, run.advances);
  cairo_restore(cr_);
}

void VectorDC::DeviceSetPixel(int x, int y, COLORREF color) {
  if (!Clip()) return;
  cairo_new_path(cr_);
  cairo_rectangle(cr_, x, y, 1, 1);
  SetColor(color);
  cairo_fill(cr_);
}

// Drawing goes out as vector commands, so no pixel can be read back.
COLORREF VectorDC::DeviceGetPixel(int, int) const { return CLR_INVALID; }

bool VectorDC::DeviceBlt(const Rect& dst, const PixelGrid* source, const Rect& src,
                         std::uint32_t rop) {
  // Being clipped away entirely counts as success.
  if (!Clip()) return true;
  // A destination with its edges swapped asks for mirroring; the box holds the same area in normal
  // order.
  const Rect box{std::min(dst.left, dst.right), std::min(dst.top, dst.bottom),
                 std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)};
  // Without a source only black, white and pattern operations paint; others draw nothing yet
  // report success. With a source, the picture is copied whatever else the operation combines.
  if (source == nullptr || !RopUsesSource(rop)) {
    if (rop == BLACKNESS || rop == WHITENESS) {
      cairo_new_path(cr_);
      cairo_rectangle(cr_, box.left, box.top, box.width(), box.height());
      SetColor(rop == BLACKNESS ? 0 : 0xFFFFFF);
      cairo_fill(cr_);
    } else if (RopUsesPattern(rop)) {
      cairo_new_path(cr_);
      cairo_rectangle(cr_, box.left, box.top, box.width(), box.height());
      FillWithBrush(GetCurrentBrush(), ALTERNATE);
    }
    return true;
  }
  const int sw = src.right - src.left;
  const int sh = src.bottom - src.top;
  // Negative extents are allowed and mean mirroring, but zero would divide by zero in the scale
  // below.
  if (sw == 0 || sh == 0) return false;
  // The source's colours as an opaque picture.
  const Rect s{std::min(src.left, src.right), std::min(src.top, src.bottom),
               std::max(src.left, src.right), std::max(src.top, src.bottom)};
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.width(), s.height());
  cairo_surface_flush(picture);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(picture));
  const int stride = cairo_image_surface_get_stride(picture) / 4;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const int sx = s.left + x;
      const int sy = s.top + y;
      const bool inside = sx >= 0 && sy >= 0 && sx < source->width && sy < source->height;
      // Pixels outside the source grid come out black.
      data[y * stride + x] = inside ? source->Row(sy)[sx] : 0;
    }
  cairo_surface_mark_dirty(picture);
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, box.left, box.top, box.width(), box.height());
  cairo_clip(cr_);
  // Maps the source's starting edge to dst.left, even when mirrored. With src from 10 to 0 and dst
  // from 0 to 20 the scale is -2 and the shift -10, so picture x = 10 lands on 0 and x = 0 on 20.
  cairo_translate(cr_, dst.left, dst.top);
  cairo_scale(cr_, double(dst.right - dst.left) / sw, double(dst.bottom - dst.top) / sh);
  cairo_translate(cr_, -(src.left - s.left), -(src.top - s.top));
  cairo_set_source_surface(cr_, picture, 0, 0);
  // The filter belongs to the pattern just made by cairo_set_source_surface, so it has to be set
  // after that call.
  cairo_pattern_set_filter(cairo_get_source(cr_), GetStretchBltMode() == HALFTONE
                                                      ? CAIRO_FILTER_GOOD
                                                      : CAIRO_FILTER_NEAREST);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(picture);
  return true;
}

bool VectorDC::DeviceBlend(const Rect& dst, const PixelGrid& source, const Rect& src,
                           BLENDFUNCTION blend) {
  if (!Clip()) return true;
  const int sw = src.right - src.left;
  const int sh = src.bottom - src.top;
  // Unlike DeviceBlt, a mirrored source is refused. The source rectangle must also lie within the
  // grid, because the copy reads its rows directly.
  if (sw <= 0 || sh <= 0) return false;
  const bool per_pixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  // AC_SRC_ALPHA pixels are premultiplied, just as ARGB32 expects, so the words are copied
  // unchanged. RGB24 ignores the top byte and makes the picture opaque.
  cairo_surface_t* picture =
      cairo_image_surface_create(per_pixel ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, sw, sh);
  cairo_surface_flush(picture);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(picture));
  const int stride = cairo_image_surface_get_stride(picture) / 4;
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) data[y * stride + x] = source.Row(src.top + y)[src.left + x];
  cairo_surface_mark_dirty(picture);
  cairo_save(cr_);
  cairo_translate(cr_, dst.left, dst.top);
  cairo_scale(cr_, double(dst.right - dst.left) / sw, double(dst.bottom - dst.top) / sh);
  cairo_set_source_surface(cr_, picture, 0, 0);
  // The constant alpha multiplies whatever alpha the pixels carry: 128 gives about half strength.
  cairo_paint_with_alpha(cr_, blend.SourceConstantAlpha / 255.0);
  cairo_restore(cr_);
  cairo_surface_destroy(picture);
  return true;
}

// The colours come from the gradient; neither the current brush nor the raster mode is consulted
// here.
void VectorDC::DeviceFillSmooth(const std::vector<std::vector<PointF>>& figures,
                                const LinearGradient& gradient) {
  if (Clip()) PaintSmoothFill(cr_, figures, gradient);
}

}  // namespace platform
