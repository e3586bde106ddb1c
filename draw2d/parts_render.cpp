/*
 * Frames a drawing model and renders it to a bitmap, a metafile or a device context the caller
 * owns. The extent, with circles and texts counted in, sets the distance and target of the
 * projection; the projected rectangle then sets the scale and, for pictures, the size in pixels.
 * The drawing itself is left to Draw, which gets the same projection and scale that were fitted.
 * Saving a metafile is separate from recording it, so finished bytes can be stored again without
 * drawing.
 */
#include "draw2d/parts_render.h"

#include "draw2d/parts_draw.h"
#include "draw2d/text_draw.h"
#include "foundation/file_status.h"
#include "geometry/color.h"
#include "image/dib_draw.h"
#include "model/parts_array.h"
#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"
#include "platform/shared_file.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::Size;

namespace {

constexpr int kMinSide = 10;
constexpr int kMaxSide = 10000;

// A side of the picture; one that is not a number keeps `fallback`.
int Side(double value, int fallback) {
  // std::clamp would hand a NaN through, and converting that to int is undefined.
  if (std::isnan(value)) return std::clamp(fallback, kMinSide, kMaxSide);
  // Clamped while still a double, so an infinite or huge side becomes 10000 instead of overflowing
  // the int.
  return int(std::clamp(value, double(kMinSide), double(kMaxSide)));
}

// The projection of `eye` moved out to the model's size (parallel) and
// aimed at the centre of its extent.
Prj FitProjection(const E6& extent, const Eye& eye) {
  Prj prj(eye);
  // The eye vector is multiplied by the box's diagonal: a flat box of 3 by 4 moves it out by a
  // factor of 5.
  prj.Cnv(prj.GetEye().eye * extent.min.Distance(extent.max), 'P');
  prj.SetTarget(extent.min.M(extent.max));
  return prj;
}

// Grows `box` (empty: `has` false) to hold p.
void Hold(E6* box, bool* has, const P3& p) {
  // One infinite or NaN coordinate would spoil the whole box, so such a point is left out.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  if (*has) {
    box->Extent(p);
  } else {
    *box = E6(p, p);
    *has = true;
  }
}

// The points of an arc's box in the x-y plane: its ends and the ends of the
// axes it passes, counter-clockwise from s to e (a whole circle when they
// are one position).
void HoldArc(E6* box, bool* has, const P3& c, double r, const P3& s, const P3& e, bool whole) {
  // Written as a negation so that a NaN radius is refused along with zero and negative ones.
  if (!(r > 0) || !std::isfinite(r)) return;
  const double from = std::atan2(s.y - c.y, s.x - c.x);
  // Brought into the range above 0 up to a full turn, so an arc from 270 to 90 degrees turns by
  // 180 and not by -180.
  double turn = std::atan2(e.y - c.y, e.x - c.x) - from;
  while (turn <= 0) turn += 2 * std::numbers::pi;
  if (whole) turn = 2 * std::numbers::pi;
  // A whole circle is spanned by its four axis points, so its ends add nothing.
  if (!whole) {
    Hold(box, has, s);
    Hold(box, has, e);
  }
  for (int k = 0; k < 4; ++k) {
    // An axis point counts when it lies no further ahead of the start than the arc turns. For an
    // arc from 0 to 90 degrees the points at 0 and 90 are held, while those at 180 and 270 lie
    // beyond the turn.
    const double axis = k * std::numbers::pi / 2;
    double ahead = axis - from;
    while (ahead < 0) ahead += 2 * std::numbers::pi;
    while (ahead >= 2 * std::numbers::pi) ahead -= 2 * std::numbers::pi;
    if (ahead <= turn) Hold(box, has, P3(c.x + r * std::cos(axis), c.y + r * std::sin(axis), c.z));
  }
}

}  // namespace

E6 PartsA_PictureExtent(const PartsA& pa) {
  E6 box;
  bool has = false;
  for (const Parts1& part : pa.PartList()) {
    if (part.IsNothing()) continue;
    const E6 own = part.GetExtent();
    if (!own.IsEmpty()) {
      Hold(&box, &has, own.min);
      Hold(&box, &has, own.max);
    }
    for (int i = 0; i < part.GetCircleCount(); ++i) {
      const Circle c = part.GetCircle(i);
      // An arc names its ends by index into the part's positions; equal indices or equal positions
      // mean a whole circle.
      const P3 s = part.GetPosition(c.GetArcS());
      const P3 e = part.GetPosition(c.GetArcE());
      HoldArc(&box, &has, part.GetPCircle(i), c.GetRadius(), s, e,
              c.GetArcS() == c.GetArcE() || s == e);
    }
    auto texts = [&](const auto& records, int tate) {
      for (const auto& text : records) {
        const P3 at = part.GetPosition(text.GetPoint());
        const P2A outline = TextBox(text, at, tate);
        for (int k = 0; k < outline.GetCount(); ++k)
          Hold(&box, &has, P3(outline.GetData()[k].x, outline.GetData()[k].y, at.z));
      }
    };
    texts(part.TextsH().Elements(), 0);
    texts(part.TextsV().Elements(), 1);
  }
  // When nothing could be held, the model's own extent is the answer.
  return has && !box.IsEmpty() ? box : pa.GetExtent();
}

// For example (500, 0) gives 500 x 500, (0, 300) gives 300 x 300 and (5, 7) gives 10 x 10.
Size PartsA_OutSize(Size outSize, Size fallback) {
  const int cx = outSize.cx;
  const int cy = outSize.cy;
  if (cx == 0 && cy == 0) return fallback;
  if (cx <= 9 && cy <= 9) return {kMinSide, kMinSide};
  return {cx > 9 ? cx : cy, cx > 9 && cy < 10 ? cx : cy};
}

PartsView PartsA_FitView(const PartsA& pa, const Eye& eye, Size outSize) {
  const E6 extent = PartsA_PictureExtent(pa);
  PartsView view{FitProjection(extent, eye), Scale(), {}};
  const R4 lbrt = view.prj.GetLBRT(extent.min, extent.max);
  const Size out = PartsA_OutSize(outSize, {100, 100});
  double width = out.cx;
  double height = out.cy;
  // Height over width of the projected rectangle. Into 500 x 500, one of 200 by 100 has ratio 0.5
  // and gives 500 x 250. With no width the ratio is infinite, the width becomes 0 and Side raises
  // it to 10; with neither side it is NaN, and Side keeps the height asked for.
  const double ratio = (lbrt.t - lbrt.b) / (lbrt.r - lbrt.l);
  if (ratio >= 1) {
    width = std::trunc(height / ratio);
  } else {
    height = std::trunc(width * ratio);
  }
  view.size = {Side(width, out.cx), Side(height, out.cy)};
  // Bottom is the pixel height and top is 0, because picture rows count downwards while the
  // model's y goes up.
  view.scale.Set(0, view.size.cy, view.size.cx, 0, lbrt);
  return view;
}

q_DIB PartsA_DrawDIB(PartsA& pa, const PartsView& view) {
  const int width = view.size.cx;
  const int height = view.size.cy;
  platform::RasterDC dc(width, height);
  // The default pen and brush: a white picture, the black outline outside.
  dc.Rectangle(-1, -1, width + 2, height + 2);
  dc.SetStretchBltMode(platform::HALFTONE);
  Draw(pa, &dc, view.prj, view.scale);
  q_DIB dib = ToPelkan(dc);
  for (std::uint32_t& pixel : dib.Pixels()) pixel |= 0xFF000000u;
  return dib;
}

int PartsA_ToPelkan(PartsA& pa, const std::wstring& dibName, const Eye& eye, Size outSize) {
  // Drawn once; the second attempt below saves the same bitmap under the longer name.
  const q_DIB dib = PartsA_DrawDIB(pa, PartsA_FitView(pa, eye, outSize));
  if (DIB_SaveAs(dib, dibName)) return 1;
  return DIB_SaveAs(dib, dibName + L".tga") ? 1 : 0;
}

std::vector<std::uint8_t> PartsA_EMFBytes(const PartsA& pa, const Eye& eye, Size outSize) {
  // The size is settled here so that (0, 0) means 500 x 500; PartsA_FitView alone would take 100 x
  // 100. Its own pass then finds both sides usable and leaves them as they are.
  const PartsView view = PartsA_FitView(pa, eye, PartsA_OutSize(outSize, {500, 500}));
  // The frame is the whole picture, in 0.01 mm of the reference display.
  const double per = 2540.0 / platform::EmfRecordingDC::ReferenceDevice().dpi_x;
  // An inch is 2540 hundredths of a millimetre, so at 96 dpi a side of 500 pixels becomes 13229.
  platform::EmfRecordingDC dc({}, platform::Rect{0, 0, int(std::lround(view.size.cx * per)),
                                                 int(std::lround(view.size.cy * per))});
  // The pens are thinned in a copy, as the caller's model must keep its widths.
  PartsA thin = pa;
  for (int i = 0; i < thin.GetCount(); ++i) thin[i].SetPWidth(0.5);
  Draw(thin, &dc, view.prj, view.scale);
  return dc.Bytes();
}

int PartsA_ToEMF(const PartsA& pa, const std::wstring& emfName, const Eye& eye, Size outSize) {
  if (emfName.empty()) return 0;
  return PartsA_SaveEMF(PartsA_EMFBytes(pa, eye, outSize), emfName);
}

int PartsA_SaveEMF(std::span<const std::uint8_t> emf, const std::wstring& emfName,
                   platform::Durability durability) {
  if (emfName.empty()) return 0;
  // Declared before the replacement and in scope until after it, so it spans the whole write.
  UndoAttribute attributes(emfName);
  attributes.ClearForWrite();
  return platform::ReplaceWholeFile(emfName, emf, durability) ? 1 : 0;
}

int PartsA_DrawFitted(PartsA& pa, platform::DC* dc, const platform::Rect& client) {
  const E6 extent = PartsA_PictureExtent(pa);
  const Prj prj = FitProjection(extent, Eye(extent.H() == 0 ? 'n' : 'R'));
  Scale scale;
  scale.Set(client.left, client.bottom, client.right, client.top,
            prj.GetLBRT(extent.min, extent.max));
  Draw(pa, dc, prj, scale);
  return 1;
}

int PartsA_ToDark(PartsA& pa, unsigned short maxV, short rValue) {
  for (int i = 0; i < pa.GetCount(); ++i) {
    Parts1& part = pa[i];
    ColorHSV hsv(part.GetPColor());
    // Darker parts are skipped and keep their colour exactly, without a trip through HSV.
    if (hsv.GetV() < maxV) continue;
    part.SetPColor(hsv.ChangeValueR(rValue).ToRef());
  }
  return 1;
}
