#include "draw2d/parts_render.h"

#include "draw2d/parts_draw.h"
#include "foundation/file_status.h"
#include "geometry/color.h"
#include "image/dib_draw.h"
#include "model/parts_array.h"
#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"
#include "platform/shared_file.h"

#include <algorithm>
#include <cmath>

using platform::Size;

namespace {

constexpr int kMinSide = 10;
constexpr int kMaxSide = 10000;

// A side of the picture; one that is not a number keeps `fallback`.
int Side(double value, int fallback) {
  if (std::isnan(value)) return std::clamp(fallback, kMinSide, kMaxSide);
  return int(std::clamp(value, double(kMinSide), double(kMaxSide)));
}

// The projection of `eye` moved out to the model's size (parallel) and
// aimed at the centre of its extent.
Prj FitProjection(const E6& extent, const Eye& eye) {
  Prj prj(eye);
  prj.Cnv(prj.GetEye().eye * extent.min.Distance(extent.max), 'P');
  prj.SetTarget(extent.min.M(extent.max));
  return prj;
}

}  // namespace

Size PartsA_OutSize(Size outSize, Size fallback) {
  const int cx = outSize.cx;
  const int cy = outSize.cy;
  if (cx == 0 && cy == 0) return fallback;
  if (cx <= 9 && cy <= 9) return {kMinSide, kMinSide};
  return {cx > 9 ? cx : cy, cx > 9 && cy < 10 ? cx : cy};
}

PartsView PartsA_FitView(const PartsA& pa, const Eye& eye, Size outSize) {
  const E6 extent = pa.GetExtent();
  PartsView view{FitProjection(extent, eye), Scale(), {}};
  const R4 lbrt = view.prj.GetLBRT(extent.min, extent.max);
  const Size out = PartsA_OutSize(outSize, {100, 100});
  double width = out.cx;
  double height = out.cy;
  const double ratio = (lbrt.t - lbrt.b) / (lbrt.r - lbrt.l);
  if (ratio >= 1) {
    width = std::trunc(height / ratio);
  } else {
    height = std::trunc(width * ratio);
  }
  view.size = {Side(width, out.cx), Side(height, out.cy)};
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
  const q_DIB dib = PartsA_DrawDIB(pa, PartsA_FitView(pa, eye, outSize));
  if (DIB_SaveAs(dib, dibName)) return 1;
  return DIB_SaveAs(dib, dibName + L".tga") ? 1 : 0;
}

std::vector<std::uint8_t> PartsA_EMFBytes(const PartsA& pa, const Eye& eye, Size outSize) {
  const PartsView view = PartsA_FitView(pa, eye, PartsA_OutSize(outSize, {500, 500}));
  // The frame is the whole picture, in 0.01 mm of the reference display.
  const double per = 2540.0 / platform::EmfRecordingDC::ReferenceDevice().dpi_x;
  platform::EmfRecordingDC dc({}, platform::Rect{0, 0, int(std::lround(view.size.cx * per)),
                                                 int(std::lround(view.size.cy * per))});
  PartsA thin = pa;
  for (int i = 0; i < thin.GetCount(); ++i) thin[i].SetPWidth(0.5);
  Draw(thin, &dc, view.prj, view.scale);
  return dc.Bytes();
}

int PartsA_ToEMF(const PartsA& pa, const std::wstring& emfName, const Eye& eye, Size outSize) {
  if (emfName.empty()) return 0;
  return PartsA_SaveEMF(PartsA_EMFBytes(pa, eye, outSize), emfName);
}

int PartsA_SaveEMF(std::span<const std::uint8_t> emf, const std::wstring& emfName) {
  if (emfName.empty()) return 0;
  UndoAttribute attributes(emfName);
  attributes.ClearForWrite();
  return platform::ReplaceWholeFile(emfName, emf) ? 1 : 0;
}

int PartsA_DrawFitted(PartsA& pa, platform::DC* dc, const platform::Rect& client) {
  const E6 extent = pa.GetExtent();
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
    if (hsv.GetV() < maxV) continue;
    part.SetPColor(hsv.ChangeValueR(rValue).ToRef());
  }
  return 1;
}
