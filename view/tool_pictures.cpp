#include "view/tool_pictures.h"

#include "geometry/eye.h"
#include "geometry/scale.h"
#include "platform/dc_objects.h"
#include "platform/raster_dc.h"
#include "view/eye_change.h"
#include "view/eye_env.h"
#include "view/zoom_view.h"

#include <algorithm>
#include <array>
#include <vector>

namespace view {
namespace {

using platform::COLORREF;
using platform::Point;
using platform::RGB;

// Wider than deep and deep than high, so that the plan from the left is
// another picture than the plan.
const P3 kBoxSize(10, 7, 5);
// The projections show a tower, whose upright edges meet in the three-point
// view.
const P3 kTowerSize(8, 8, 8);

// The background that drawing leaves; it becomes transparent.
constexpr std::uint32_t kClear = 0x00FE00FE;

constexpr COLORREF kLine = RGB(0x2E, 0x34, 0x40);
constexpr COLORREF kHiddenLine = RGB(0x80, 0x88, 0x98);
constexpr COLORREF kEdge = RGB(0x50, 0x50, 0x50);

struct Face {
  BoxFace face;
  P3 normal;
  std::array<int, 4> corners;  // corner bits: 1 x, 2 y, 4 z at the far side
};

const std::array<Face, 6> kFaces{{
    {BoxFace::right, P3(1, 0, 0), {1, 3, 7, 5}},
    {BoxFace::left, P3(-1, 0, 0), {0, 4, 6, 2}},
    {BoxFace::back, P3(0, 1, 0), {2, 6, 7, 3}},
    {BoxFace::front, P3(0, -1, 0), {0, 1, 5, 4}},
    {BoxFace::top, P3(0, 0, 1), {4, 5, 7, 6}},
    {BoxFace::bottom, P3(0, 0, -1), {0, 2, 3, 1}},
}};

P3 Corner(int bits, const P3& size) {
  return P3((bits & 1) ? size.x : 0, (bits & 2) ? size.y : 0, (bits & 4) ? size.z : 0);
}

double Dot(const P3& a, const P3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The box as one eye sees it, fitted into a picture.
class BoxView {
 public:
  BoxView(Eye eye, platform::Size size, const P3& box = kBoxSize) : box_(box) {
    eye.SetTarget(box * 0.5);
    eye_ = eye;
    prj_ = Prj(eye);
    const R4 bounds = prj_.GetLBRT(E6(Corner(0, box), Corner(7, box)));
    // A pixel of room on each side keeps the outline inside.
    FitScale(scale_, platform::Rect{1, 1, size.cx - 1, size.cy - 1}, bounds);
  }

  // The eye looks at the face's outer side: for a parallel view along its
  // direction, for a perspective from its point.
  bool Visible(const Face& face) const {
    if (eye_.type == 'P') return Dot(face.normal, eye_.eye) > 1e-9;
    const P3 centre = (Corner(face.corners[0], box_) + Corner(face.corners[2], box_)) * 0.5;
    return Dot(face.normal, eye_.GetEyePoint() - centre) > 1e-9;
  }
  Point At(int corner) const {
    const Pi2 p = scale_.Ps(prj_.P3to2(Corner(corner, box_)));
    return Point{p.x, p.y};
  }
  std::vector<Point> Outline(const Face& face) const {
    std::vector<Point> points;
    for (int c : face.corners) points.push_back(At(c));
    return points;
  }

 private:
  P3 box_;
  Eye eye_;
  Prj prj_{Eye()};
  Scale scale_;
};

// A picture's context and its result with the untouched pixels clear.
class Canvas {
 public:
  explicit Canvas(platform::Size size) : dc_(size.cx, size.cy, kClear), size_(size) {}
  platform::DC& dc() { return dc_; }
  q_DIB Picture() const {
    q_DIB picture;
    picture.Create(size_.cx, size_.cy);
    auto out = picture.Pixels();
    const auto bits = dc_.Bits();
    // Both hold their rows bottom first.
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = bits[i] == kClear ? 0 : bits[i] | 0xFF000000u;
    return picture;
  }

 private:
  platform::RasterDC dc_;
  platform::Size size_;
};

void FillFace(platform::DC& dc, const BoxView& view, const Face& face, COLORREF fill,
              COLORREF edge) {
  const platform::Pen oldPen = dc.SelectObject(platform::Pen(platform::PS_SOLID, 1, edge));
  const platform::Brush oldBrush = dc.SelectObject(platform::Brush(fill));
  dc.Polygon(view.Outline(face));
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

COLORREF Darker(COLORREF c) {
  return RGB(platform::GetRValue(c) * 5 / 8, platform::GetGValue(c) * 5 / 8,
             platform::GetBValue(c) * 5 / 8);
}

// The box with each visible face in its colour, edged a shade darker.
q_DIB FacesPicture(const Eye& eye, platform::Size size, const P3& box = kBoxSize) {
  Canvas canvas(size);
  const BoxView view(eye, size, box);
  for (const Face& face : kFaces) {
    if (!view.Visible(face)) continue;
    const COLORREF colour = BoxFaceColor(face.face);
    FillFace(canvas.dc(), view, face, colour, Darker(colour));
  }
  return canvas.Picture();
}

// One edge for each pair of corners that differ in one coordinate, with the
// two faces it joins.
struct Edge {
  int from, to;
  std::array<int, 2> faces;
};

std::vector<Edge> BoxEdges() {
  std::vector<Edge> edges;
  for (int c = 0; c < 8; ++c) {
    for (int bit : {1, 2, 4}) {
      if ((c & bit) != 0) continue;
      Edge edge{c, c | bit, {-1, -1}};
      int found = 0;
      for (int f = 0; f < int(kFaces.size()); ++f) {
        const auto& corners = kFaces[std::size_t(f)].corners;
        const bool hasFrom = std::find(corners.begin(), corners.end(), c) != corners.end();
        const bool hasTo = std::find(corners.begin(), corners.end(), c | bit) != corners.end();
        if (hasFrom && hasTo) edge.faces[std::size_t(found++)] = f;
      }
      edges.push_back(edge);
    }
  }
  return edges;
}

// The box in a display mode: every edge, the visible ones, the visible ones
// with the hidden ones dotted, or its visible faces shaded.
q_DIB ModePicture(int command, platform::Size size) {
  Canvas canvas(size);
  platform::DC& dc = canvas.dc();
  Eye eye;
  eye.Set(L"IsoR");
  const BoxView view(eye, size);
  if (command == 40932) {
    // Lit from above and the left: the top brightest, the right darkest.
    for (const Face& face : kFaces) {
      if (!view.Visible(face)) continue;
      const COLORREF shade = face.face == BoxFace::top     ? RGB(0xC8, 0xD4, 0xE8)
                             : face.face == BoxFace::right ? RGB(0x4C, 0x5E, 0x84)
                                                           : RGB(0x88, 0x9C, 0xC0);
      FillFace(dc, view, face, shade, shade);
    }
    return canvas.Picture();
  }
  const platform::Pen solid(platform::PS_SOLID, 1, kLine);
  const platform::Pen dotted(platform::PS_DOT, 1, kHiddenLine);
  const platform::Pen old = dc.SelectObject(solid);
  dc.SetBkMode(platform::TRANSPARENT);
  for (const Edge& edge : BoxEdges()) {
    const bool seen = view.Visible(kFaces[std::size_t(edge.faces[0])]) ||
                      view.Visible(kFaces[std::size_t(edge.faces[1])]);
    if (!seen && command == 40933) continue;
    const bool plain = seen || command == 40931;
    dc.SelectObject(plain ? solid : dotted);
    const Point a = view.At(edge.from), b = view.At(edge.to);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
    // The line's last pixel, which the pen leaves out.
    if (plain) dc.SetPixel(b.x, b.y, kLine);
  }
  dc.SelectObject(old);
  return canvas.Picture();
}

// The standard eye in a projection, near enough for the vanishing to show.
Eye ProjectionEye(int command) {
  Eye eye;
  eye.Set(L"StdR");
  eye.eye = eye.eye.Uni() * (2.5 * kTowerSize.z);
  eye.SetType(command == 41000 ? 'P' : command == 41002 ? '2' : '3');
  return eye;
}

}  // namespace

COLORREF BoxFaceColor(BoxFace face) {
  // In the order of BoxFace.
  constexpr COLORREF kColours[] = {RGB(0xD0, 0x48, 0x48), RGB(0xF2, 0xB4, 0xB4),
                                   RGB(0xB4, 0xE2, 0xB4), RGB(0x40, 0xA0, 0x48),
                                   RGB(0x48, 0x78, 0xD0), RGB(0xB8, 0xCC, 0xF2)};
  return kColours[std::size_t(face)];
}

std::optional<q_DIB> ToolPicture(int command, platform::Size size) {
  if (size.cx < 4 || size.cy < 4 || size.cx > 512 || size.cy > 512) return std::nullopt;
  if (const wchar_t* name = PresetEyeName(command))
    return FacesPicture(EnvEye::GetEye(name, kBoxSize.x, kBoxSize.y, kBoxSize.z), size);
  if (command == 41000 || command == 41002 || command == 41003)
    return FacesPicture(ProjectionEye(command), size, kTowerSize);
  if (command >= 40931 && command <= 40934) return ModePicture(command, size);
  return std::nullopt;
}

q_DIB LabelPicture(const std::wstring& text, int height, int minWidth) {
  height = std::clamp(height, 4, 512);
  platform::LOGFONTW log;
  log.lfHeight = -std::max(6, height * 3 / 4);
  log.lfWeight = platform::FW_BOLD;
  log.SetFaceName(L"Sans");
  platform::RasterDC measure(1, 1);
  measure.SelectObject(platform::Font(log));
  const platform::Size extent = measure.GetTextExtent(text);
  const int width = std::clamp(std::max(extent.cx + 4, minWidth), 4, 512);

  Canvas canvas(platform::Size{width, height});
  platform::DC& dc = canvas.dc();
  const platform::Pen oldPen = dc.SelectObject(platform::Pen(platform::PS_SOLID, 1, kEdge));
  const platform::Brush oldBrush = dc.SelectObject(platform::Brush(RGB(0xF4, 0xF4, 0xF0)));
  dc.RoundRect(0, 0, width, height, 4, 4);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  dc.SelectObject(platform::Font(log));
  dc.SetBkMode(platform::TRANSPARENT);
  dc.SetTextColor(kLine);
  dc.TextOut((width - extent.cx) / 2, (height - extent.cy) / 2, text);
  return canvas.Picture();
}

}  // namespace view
