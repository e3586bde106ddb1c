/*
 * Draws a model's parts as black lines on a white square and saves it as EMF, BMP or PNG. The
 * parts are first projected through the eye into strokes while their common extent is gathered;
 * scale and offset follow from that extent, so nothing is drawn before every point is known.
 * Vector and raster output share this path and differ in the drawing context and the saving.
 */
#include "apps/pelkan/parts_picture.h"

#include "draw2d/polygon_lists.h"
#include "foundation/path.h"
#include "foundation/text_file.h"
#include "image/dib_draw.h"
#include "image/q_dib.h"
#include "platform/emf_recorder.h"
#include "platform/image_codec.h"
#include "platform/raster_dc.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The parts' records projected onto the view plane (x across, y up).
struct Projected {
  std::vector<std::vector<P2>> strokes;  // closed strokes repeat their first point
  // The extent starts inside out, so the first point sets all four sides. The others are
  // initialised from l, which must stay declared first.
  double l = std::numeric_limits<double>::max(), b = l, r = -l, t = -l;
  void Add(const std::vector<P2>& stroke) {
    for (const P2& p : stroke) {
      l = std::min(l, p.x);
      r = std::max(r, p.x);
      b = std::min(b, p.y);
      t = std::max(t, p.y);
    }
    strokes.push_back(stroke);
  }
  bool Empty() const { return strokes.empty(); }
};

Projected Project(const PartsA& parts, const Eye& eye) {
  Projected out;
  Prj prj(eye);
  for (const std::vector<PLF>& list : PartsA_ToPLF(parts)) {
    for (const PLF& record : list) {
      std::vector<P2> stroke;
      for (const auto& v : record.GetPoints()) stroke.push_back(prj.P3to2(P3(v.x, v.y, v.z)));
      // Leaves every stored stroke with a first point, which DrawPartsLines relies on.
      if (stroke.empty()) continue;
      if (record.Is_face() && stroke.size() > 2) stroke.push_back(stroke.front());
      out.Add(stroke);
    }
  }
  return out;
}

// Maps the drawing's extent into rect with a small margin.
struct Fit {
  double scale = 1, ox = 0, oy = 0;
  // Picture y grows downward, so y is subtracted.
  platform::Point operator()(const P2& p) const {
    return {int(ox + p.x * scale + 0.5), int(oy - p.y * scale + 0.5)};
  }
};

// The tighter direction scales both axes, and the centres coincide. An extent of 10 by 5 from the
// origin in a 1000 square gets margin 50, scale min(90, 180) = 90, ox 50 and oy 725: x runs from
// 50 to 950, y from 725 up to 275.
Fit FitTo(const platform::Rect& rect, double l, double b, double r, double t) {
  const double width = rect.right - rect.left, height = rect.bottom - rect.top;
  const double margin = std::max(2.0, std::min(width, height) * 0.05);
  // The floor keeps a vertical or horizontal line from dividing by zero; its other direction then
  // sets the scale.
  const double w = std::max(r - l, 1e-12), h = std::max(t - b, 1e-12);
  Fit fit;
  fit.scale = std::min((width - 2 * margin) / w, (height - 2 * margin) / h);
  // A rect 4 pixels wide or high is all margin and gives scale 0.
  if (!(fit.scale > 0)) fit.scale = 1;
  fit.ox = rect.left + width / 2 - (l + r) / 2 * fit.scale;
  fit.oy = rect.top + height / 2 + (b + t) / 2 * fit.scale;
  return fit;
}

// Every point, line and face outline of the parts in the colour.
void DrawPartsLines(platform::DC& dc, const PartsA& parts, const Eye& eye,
                    const platform::Rect& rect, std::uint32_t colour) {
  const Projected drawing = Project(parts, eye);
  if (drawing.Empty()) return;
  const Fit fit = FitTo(rect, drawing.l, drawing.b, drawing.r, drawing.t);
  const platform::Pen old = dc.SelectObject(platform::Pen(platform::PS_SOLID, 1, colour));
  std::vector<platform::Point> points;
  for (const auto& stroke : drawing.strokes) {
    points.clear();
    for (const P2& p : stroke) points.push_back(fit(p));
    if (points.size() == 1) points.push_back({points[0].x + 1, points[0].y});
    dc.Polyline(points);
  }
  dc.SelectObject(old);
}

}  // namespace

bool WritePartsPicture(const PartsA& parts, const Eye& eye, const std::wstring& path, int size) {
  if (Path_GetExtLow(path) == L"emf") {
    // The explicit length keeps the embedded nulls; a view made from the pointer alone would end
    // after the first word.
    platform::EmfRecordingDC emf(std::wstring_view(L"Pelkan\0drawing\0\0", 17));
    emf.FillSolidRect({0, 0, size, size}, platform::RGB(255, 255, 255));
    DrawPartsLines(emf, parts, eye, {0, 0, size, size}, platform::RGB(0, 0, 0));
    return emf.Save(path);
  }
  platform::RasterDC dc(size, size, 0xFFFFFFFF);
  DrawPartsLines(dc, parts, eye, {0, 0, size, size}, platform::RGB(0, 0, 0));
  q_DIB dib = ToPelkan(dc);
  if (dib.IsEmpty()) return false;
  // Every extension other than emf and bmp goes on to the PNG encoding.
  if (Path_GetExtLow(path) == L"bmp") return DIB_Save(dib, path.c_str());
  platform::CodecPicture picture;
  picture.width = dib.GetWidth();
  picture.height = dib.GetHeight();
  picture.bits_per_pixel = 24;
  picture.bgra.resize(std::size_t(picture.width) * picture.height * 4);
  // The bitmap's rows run bottom-up, the codec's top-down; every pixel opaque.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t c = dib.GetPixel(x, picture.height - 1 - y) | 0xFF000000u;
      std::uint8_t* px = &picture.bgra[(std::size_t(y) * picture.width + x) * 4];
      px[0] = std::uint8_t(c);
      px[1] = std::uint8_t(c >> 8);
      px[2] = std::uint8_t(c >> 16);
      px[3] = 0xFF;
    }
  std::vector<std::uint8_t> bytes;
  // Encoding finishes in memory, so a failure here leaves path untouched.
  if (!platform::encode_picture(picture, platform::CodecFormat::png, false, bytes).ok) return false;
  return v_c_Save(path.c_str(), std::vector<char>(bytes.begin(), bytes.end()));
}
