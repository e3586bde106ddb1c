#include "formats/dxf/parts_to_dxf.h"

#include <algorithm>
#include <numbers>
#include <span>
#include <unordered_map>
#include <vector>

#include "formats/dxf/dxf_out.h"
#include "foundation/display_width.h"
#include "foundation/path.h"
#include "geometry/color.h"
#include "geometry/pgon.h"
#include "geometry/scale.h"
#include "geometry/spline.h"
#include "model/parts_array.h"

namespace {

// Names and plain texts carry no size of their own.
constexpr double kTextHeight = 10.0;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Where the elements of one part are written: on paper (through a scale),
// in the part's 2D coordinates (a 2D writer) or at its 3D positions.
class Placement {
 public:
  Placement(const Parts& part, const DxfOut& dxf, const Scale* scale)
      : part_(part), scale_(scale), flat_(scale != nullptr || dxf.Is2D() != 0) {}

  // Whether points are written without z.
  bool Flat() const { return flat_; }
  double Size(double size) const { return scale_ != nullptr ? size * scale_->S() : size; }

  // The point of the plane the layout is made in: the 2D coordinate of a
  // flat file ((0, 0) for a position without one), x and y of a 3D one.
  P2 Plane(std::int32_t k) const {
    if (!flat_) return part_.GetPosition(k).XY();
    const P3A& plane = part_.GetPositions2D();
    if (k < 0 || k >= plane.GetCount()) return P2();
    const P3 p = plane.GetData()[k];
    return P2(p.x, p.z);
  }
  // A point of that plane as written: through the scale on paper, at the
  // height of position k in a 3D file.
  P3 Written(const P2& p, std::int32_t k) const {
    if (scale_ != nullptr) return P3(scale_->PsD(p));
    if (flat_) return P3(p);
    return P3(p.x, p.y, part_.GetPosition(k).z);
  }
  P3 At(std::int32_t k) const { return flat_ ? Written(Plane(k), k) : part_.GetPosition(k); }
  // A LINE between positions s and e as written.
  void Line(DxfOut& dxf, std::int32_t s, std::int32_t e) const {
    if (flat_) {
      dxf.Line(At(s).XY(), At(e).XY());
    } else {
      dxf.Line(At(s), At(e));
    }
  }

 private:
  const Parts& part_;
  const Scale* scale_;
  bool flat_;
};

void write_text(DxfOut& dxf, const Placement& at, const P3& p, const std::wstring& text, double h,
                double rx, double xs, double ry) {
  if (at.Flat()) {
    dxf.Text(p.XY(), text, h, rx, xs, ry);
  } else {
    dxf.Text(p, text, h, rx, xs, ry);
  }
}

void write_labels(const Parts& part, DxfOut& dxf, const Scale* scale, const TextA& labels) {
  const Placement at(part, dxf, scale);
  for (const Text& label : labels.Elements()) {
    write_text(dxf, at, at.At(label.GetPoint()), label.GetText(), kTextHeight, 0.0, 1.0, 0.0);
  }
}

// The width factor of a text; 0 (none written) for a text without height.
double width_factor(const TextH& text) {
  return text.GetHeight() != 0.0 ? text.GetWidth() / text.GetHeight() : 0.0;
}

// Steps of a spline per span between control points, as the drawing shows
// a spline of some size.
constexpr int kSplineSteps = 20;

// The heights of a spline's curve points in a 3D file: the curve runs in x
// and y, and its height goes along the control polygon from one control
// point's to the next, by the share of the polygon's length in x and y that
// the curve's parameter has passed (the curve's parameter is that share).
std::vector<double> curve_heights(const Parts& part, std::span<const std::int32_t> corners,
                                  const P2A& curve) {
  const std::size_t n = corners.size();
  std::vector<double> along(n, 0.0);
  for (std::size_t i = 1; i < n; ++i) {
    along[i] = along[i - 1] +
               part.GetPosition(corners[i]).XY().Distance(part.GetPosition(corners[i - 1]).XY());
  }
  const int count = curve.GetCount();
  std::vector<double> heights(std::size_t(std::max(count, 0)), part.GetPosition(corners[0]).z);
  if (n < 2 || along.back() == 0.0 || count < 2) return heights;
  // The first curve point repeats the start; the others are evenly spread.
  std::size_t span = 0;
  for (int i = 1; i < count; ++i) {
    const double s = along.back() * double(i - 1) / double(count - 2);
    while (span + 2 < n && along[span + 1] < s) ++span;
    const double length = along[span + 1] - along[span];
    const double t = length > 0.0 ? std::clamp((s - along[span]) / length, 0.0, 1.0) : 0.0;
    const double z0 = part.GetPosition(corners[span]).z, z1 = part.GetPosition(corners[span + 1]).z;
    heights[std::size_t(i)] = z0 + (z1 - z0) * t;
  }
  return heights;
}

}  // namespace

int Parts_CnvDxfName(const Parts& part, DxfOut& dxf, const Scale* scale) {
  write_labels(part, dxf, scale, part.Names());
  return 1;
}

int Parts_CnvDxfText(const Parts& part, DxfOut& dxf, const Scale* scale) {
  write_labels(part, dxf, scale, part.Texts());
  return 1;
}

int Parts_CnvDxfLine(const Parts& part, DxfOut& dxf, const Scale* scale) {
  const Placement at(part, dxf, scale);
  for (const Line1& line : part.Lines().Elements()) at.Line(dxf, line.GetLineS(), line.GetLineE());
  return 1;
}

int Parts_CnvDxfPolyline(const Parts& part, DxfOut& dxf, const Scale* scale) {
  const Placement at(part, dxf, scale);
  for (const Face& polyline : part.Polylines().Elements()) {
    const std::span<const std::int32_t> corners = polyline.VertNos();
    for (std::size_t k = 1; k < corners.size(); ++k) at.Line(dxf, corners[k - 1], corners[k]);
  }
  return 1;
}

int Parts_CnvDxfSpline(const Parts& part, DxfOut& dxf, const Scale* scale) {
  const Placement at(part, dxf, scale);
  for (const Face& spline : part.Splines().Elements()) {
    const std::span<const std::int32_t> corners = spline.VertNos();
    if (corners.empty()) continue;
    P2A control;
    for (const std::int32_t k : corners) control.Add(at.Plane(k));
    P2A curve;
    Spline1(control).GetVertex(&curve, kSplineSteps);
    const std::vector<double> heights = curve_heights(part, corners, curve);
    const auto point = [&](int i) {
      const P2 p = curve.GetData()[i];
      return scale != nullptr ? P3(scale->PsD(p)) : P3(p.x, p.y, heights[std::size_t(i)]);
    };
    for (int i = 1; i < curve.GetCount(); ++i) {
      const P3 s = point(i - 1), e = point(i);
      // The curve starts at its first control point twice.
      if (s == e) continue;
      if (at.Flat()) {
        dxf.Line(s.XY(), e.XY());
      } else {
        dxf.Line(s, e);
      }
    }
  }
  return 1;
}

int Parts_CnvDxfCircle(const Parts& part, DxfOut& dxf, const Scale* scale) {
  const Placement at(part, dxf, scale);
  for (const Circle& circle : part.Circles().Elements()) {
    const P3 centre = at.At(circle.GetCenter());
    const double r = at.Size(circle.GetRadius());
    if (circle.GetArcS() == circle.GetArcE()) {
      if (at.Flat()) {
        dxf.Circle(centre.XY(), r);
      } else {
        dxf.Circle(centre, r);
      }
      continue;
    }
    const P2 c = at.Plane(circle.GetCenter());
    const double s = degrees(c.Incline(at.Plane(circle.GetArcS())));
    const double e = degrees(c.Incline(at.Plane(circle.GetArcE())));
    if (at.Flat()) {
      dxf.Arc(centre.XY(), r, s, e);
    } else {
      dxf.Arc(centre, r, s, e);
    }
  }
  return 1;
}

int Parts_CnvDxfFace(const Parts& part, DxfOut& dxf, const Scale*) {
  const std::vector<Face>& faces = part.Faces().Elements();
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const std::span<const std::int32_t> corners = faces[i].VertNos();
    auto corner = [&](std::size_t k) { return part.GetPosition(corners[k]); };
    if (corners.size() == 3) {
      dxf.Face3d(corner(0), corner(1), corner(2));
    } else if (corners.size() == 4) {
      dxf.Face3d(corner(0), corner(1), corner(2), corner(3));
    } else if (corners.size() > 4) {
      Pgon polygon(part.GetPAFace(static_cast<int>(i)));
      polygon.DivideByConvex(3);
      P3A piece;
      for (int c = 0; c < polygon.GetCvexCount(); ++c) {
        if (polygon.GetConvex(c, &piece) == 0 || piece.GetCount() != 3) continue;
        const P3* p = piece.GetData();
        dxf.Face3d(p[0], p[1], p[2]);
      }
    }
  }
  return 1;
}

int Parts_CnvDxfTextH(const Parts& part, DxfOut& dxf, const Scale* scale) {
  const Placement at(part, dxf, scale);
  for (const TextH& text : part.TextsH().Elements()) {
    const P2 c = at.Plane(text.GetPoint());
    const double w = text.GetWidth() != 0.0 ? text.GetWidth() : text.GetHeight() * 0.5;
    const double half = GetLengthB(text.GetText()) * w * 0.5;
    const double hh = text.GetHeight() * 0.5;
    const double turn = radians(text.GetIncX());
    P2 a = c.Spin(P2(c.x - half, c.y - hh), turn);
    const P2 b = c.Spin(P2(c.x - half, c.y + hh), turn);
    a = a.M(b).Spin(a, radians(text.GetIncY()));
    write_text(dxf, at, at.Written(a, text.GetPoint()), text.GetText(), at.Size(text.GetHeight()),
               text.GetIncX(), width_factor(text), -text.GetIncY());
  }
  return 1;
}

int Parts_CnvDxfTextV(const Parts& part, DxfOut& dxf, const Scale* scale) {
  const Placement at(part, dxf, scale);
  for (const TextV& text : part.TextsV().Elements()) {
    const P2 c = at.Plane(text.GetPoint());
    // Every character takes one cell of the column, full-width or not.
    const double hw = text.GetWidth() * 0.5;
    const double hl = static_cast<double>(text.GetText().size()) * text.GetHeight() * 0.5;
    const double turn = radians(text.GetIncX());
    const double slant = radians(text.GetIncY());
    const P2 a = c.Spin(P2(c.x - hw, c.y - hl), turn);
    const P2 b = c.Spin(P2(c.x + hw, c.y - hl), turn);
    P2 top_left = c.Spin(P2(c.x - hw, c.y + hl), turn);
    P2 top_right = c.Spin(P2(c.x + hw, c.y + hl), turn);
    top_left = top_left.M(a).Spin(top_left, slant);
    top_right = top_right.M(b).Spin(top_right, slant);
    const P2 p = top_left.M(top_right);
    const P3 written = at.Written(p, text.GetPoint());
    const double h = at.Size(text.GetHeight());
    if (at.Flat()) {
      dxf.VText(written.XY(), text.GetText(), h, text.GetIncX(), width_factor(text),
                -text.GetIncY());
    } else {
      dxf.Text(written, text.GetText(), h, text.GetIncX(), width_factor(text), -text.GetIncY());
    }
  }
  return 1;
}

int Parts_CnvDxfOut(Parts& part, DxfOut& dxf) {
  if (dxf.Is2D() != 0) part.Check2dCount();
  Parts_CnvDxfName(part, dxf, nullptr);
  Parts_CnvDxfLine(part, dxf, nullptr);
  Parts_CnvDxfPolyline(part, dxf, nullptr);
  Parts_CnvDxfSpline(part, dxf, nullptr);
  Parts_CnvDxfCircle(part, dxf, nullptr);
  Parts_CnvDxfFace(part, dxf, nullptr);
  Parts_CnvDxfText(part, dxf, nullptr);
  Parts_CnvDxfTextH(part, dxf, nullptr);
  Parts_CnvDxfTextV(part, dxf, nullptr);
  return 1;
}

int Parts_CnvDxfOut(Parts& part, DxfOut& dxf, const Scale& scale) {
  if (dxf.Is2D() == 0) return 0;
  part.Check2dCount();
  if (part.Make2dS(scale) == 0) return 0;
  Parts_CnvDxfName(part, dxf, &scale);
  Parts_CnvDxfLine(part, dxf, &scale);
  Parts_CnvDxfPolyline(part, dxf, &scale);
  Parts_CnvDxfSpline(part, dxf, &scale);
  Parts_CnvDxfCircle(part, dxf, &scale);
  Parts_CnvDxfText(part, dxf, &scale);
  Parts_CnvDxfTextH(part, dxf, &scale);
  Parts_CnvDxfTextV(part, dxf, &scale);
  return 1;
}

int Parts_CnvDxfOut(const Parts& part, const std::wstring& outName) {
  DxfOut dxf('3');
  dxf.SetOutName(outName + L".dxf");
  Parts_CnvDxfName(part, dxf, nullptr);
  Parts_CnvDxfLine(part, dxf, nullptr);
  Parts_CnvDxfFace(part, dxf, nullptr);
  return dxf.Close();
}

namespace {

// The DXF colour numbers of the parts' colours (ColorRefToDxf), each worked
// out once per export: the palette is read from the settings, and each
// reading parses the settings file.
class DxfColors {
 public:
  short Of(const Parts1& part) {
    const auto [at, added] = numbers_.try_emplace(part.GetColor(), 0);
    if (added) at->second = ColorRefToDxf(part.GetColor());
    return at->second;
  }

 private:
  std::unordered_map<std::uint32_t, short> numbers_;
};

template <class... ScaleArg>
int write_parts(PartsA& drawing, DxfOut& dxf, const ScaleArg&... scale) {
  DxfColors colors;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    Parts1& part = drawing[i];
    const short color = colors.Of(part);
    if (part.GetLayer().empty()) {
      dxf.SetLayer(color);
    } else {
      dxf.SetLayer(part.GetLayer());
    }
    dxf.SetColor(color);
    Parts_CnvDxfOut(part, dxf, scale...);
  }
  return 1;
}

}  // namespace

int PartsA_CnvDxfOut(PartsA& drawing, DxfOut& dxf) { return write_parts(drawing, dxf); }

int PartsA_CnvDxfOut(PartsA& drawing, DxfOut& dxf, const Scale& scale) {
  return write_parts(drawing, dxf, scale);
}

int PartsA_ExportDXF(const PartsA& drawing, const std::wstring& pathName) {
  if (GetFileExtLow(pathName) != L"dxf") return 0;
  PartsA display = drawing.GetDrawPartsA();
  const E6 extent = drawing.GetExtent();
  DxfOut dxf(extent.max.z - extent.min.z == 0.0 ? '2' : '3');
  dxf.SetOutName(pathName);
  DxfColors colors;
  for (int i = 0; i < display.GetSize(); ++i) {
    Parts1& part = display[i];
    dxf.SetColor(colors.Of(part));
    dxf.SetLayer(part.GetLayer());
    Parts_CnvDxfOut(part, dxf);
  }
  return dxf.Close();
}
