/*
 * Turns models into flat drawings, by exchanging coordinates or by a hidden-line projection, and
 * frames them as SVG views. A flat model only has its coordinates exchanged; any other is
 * converted once into a PartsCnvA that later projections reuse, so one array must stay with one
 * model. Drawings leave PartsA_Project2D in the x-z plane, and PartsA_SVGViewDrawing lays them
 * into x-y.
 */
#include "draw2d/projections.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "model/parts_members.h"
#include "model/parts_ops.h"

namespace {

// Which old coordinate (0 x, 1 y, 2 z, -1 none) becomes the new x, y and z.
struct AxisMap {
  const wchar_t* name;
  int axis[3];
};
constexpr AxisMap kOrders[] = {
    {L"xyz", {0, 1, 2}},  {L"xy0", {0, 1, -1}}, {L"yz0", {1, 2, -1}}, {L"zx0", {2, 0, -1}},
    {L"yx0", {1, 0, -1}}, {L"zy0", {2, 1, -1}}, {L"xz0", {0, 2, -1}}, {L"yzx", {1, 2, 0}},
    {L"zxy", {2, 0, 1}},  {L"yxz", {1, 0, 2}},  {L"zyx", {2, 1, 0}},  {L"xzy", {0, 2, 1}},
};

P3 Reordered(const P3& p, const int axis[3]) {
  const double v[3] = {p.x, p.y, p.z};
  auto pick = [&](int a) { return a < 0 ? 0.0 : v[a]; };
  return P3(pick(axis[0]), pick(axis[1]), pick(axis[2]));
}

}  // namespace

PartsA Proj2D_AxisOrder(const PartsA& pa, const wchar_t* order) {
  std::wstring lower = order != nullptr ? order : L"";
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](wchar_t c) { return wchar_t(std::towlower(wint_t(c))); });
  const int* axis = kOrders[0].axis;
  for (const AxisMap& m : kOrders) {
    if (lower == m.name) {
      axis = m.axis;
      break;
    }
  }
  PartsA out(pa);
  for (int k = 0; k < out.GetCount(); ++k) {
    Parts1& part = out[k];
    for (int i = 0; i < part.GetPositionCount(); ++i) {
      part.SetPosition(i, Reordered(part.GetPosition(i), axis));
    }
    // A stored extent and a display copy would still show the old axes.
    const E6 stored = PartsMembers::StoredExtent(part);
    if (!stored.IsEmpty()) {
      const P3 a = Reordered(stored.min, axis), b = Reordered(stored.max, axis);
      part.SetExtent(a.ExtMin(b), a.ExtMax(b));
    }
    part.ClearDrawParts();
  }
  return out;
}

int PartsA_IsFlat(const PartsA& pa) { return PartsA_Is2D(pa); }

int PartsA_HasVolume(const PartsA& pa) { return PartsA_Is3D(pa); }

PartsA PartsA_Project2D(PartsCnvA& cnv, PartsA& src, const Prj& prj, int mode) {
  if (cnv.GetCount() == 0) {
    if (src.GetEdgeCount() == 0 && src.GetFaceCount() > 0) {
      PartsA_Fnc_MakeConvex(&src);
      PartsA_Fnc_MakeEdge(&src, 104);
    }
    const E6 e = src.GetExtent();
    // Each of the three orders moves the axis without size to y: a model of 0 x 5 x 3 becomes 5 x
    // 0 x 3.
    if (e.W() == 0.0) return Proj2D_AxisOrder(src, L"yxz");
    if (e.D() == 0.0) return Proj2D_AxisOrder(src, L"xyz");
    if (e.H() == 0.0) return Proj2D_AxisOrder(src, L"xzy");
    for (const Parts1& p : src.PartList()) {
      Parts1 form(p);
      // Replaces only the Parts base by the display form; what Parts1 adds is kept from p.
      static_cast<Parts&>(form) = p.GetDrawParts();
      cnv.Add(PartsCnv(form));
    }
  }
  PartsA first, second;
  cnv.Make2D(&first, &second, mode, 0, prj);
  if (mode == 5) return first;
  PartsA result = second;
  result += first;
  return result;
}

PartsA PartsA_SVGViewDrawing(const PartsA& pa, int frame) {
  PartsA c = Proj2D_AxisOrder(pa, L"xz0");
  if (frame == 0) return c;
  const E6 e = c.GetExtent();
  double x0 = e.min.x, x1 = e.max.x;
  const double y0 = e.min.y, y1 = e.max.y;
  if (y1 - y0 > x1 - x0) {
    // A drawing 4 wide (x from 2 to 6) and 10 tall is widened about its middle to run from -1 to
    // 9.
    const double mid = (x0 + x1) / 2, half = (y1 - y0) / 2;
    x0 = mid - half;
    x1 = mid + half;
  }
  // For that 10 x 10 extent the margin is 0.05 * 14.14, about 0.71 on every side.
  const double g = 0.05 * std::hypot(x1 - x0, y1 - y0);
  Parts1 framing;
  framing.SetPoint(P3(x0 - g, y0 - g, 0));
  framing.SetPoint(P3(x1 + g, y1 + g, 0));
  c.Add(std::move(framing));
  return c;
}

std::vector<SVGView> PartsA_SVGViews(const wchar_t* srcPath, const PartsA& pa) {
  // A copy, because PartsA_Project2D may add convex faces and ridges to its source.
  PartsA f(pa);
  const std::wstring base = Get_Quenta_tmp_date() + Path_GetTitle(srcPath);
  std::vector<SVGView> views;
  PartsCnvA cnv;
  if (PartsA_IsFlat(f) != 0) {
    // A flat model returns before the projection and the mode are used, so their values here do
    // not matter.
    const PartsA v = PartsA_Project2D(cnv, f, Prj('R', P3()), 1);
    views.push_back({base + L".svg", PartsA_SVGViewDrawing(v, 1)});
    return views;
  }
  const E6 e = f.GetExtent();
  const P3 size = e.max - e.min;
  const bool mbl = Path_GetExtLow(srcPath) == L"mbl";
  const P3 direction = P3(mbl ? 7 : -7, -10, 3).Uni();
  const Eye oblique(direction * size.Distance() * 2, '2', e.M());
  // True when z is the smallest size and y the largest: 3 x 5 x 1 gets the 'p' eye, 5 x 3 x 1 the
  // 'n' eye.
  const bool alongY = size.x > size.z && size.y > size.z && size.y > size.x;
  const Prj prjs[] = {Prj(oblique), Prj(Eye(alongY ? 'p' : 'n')), Prj('f', P3()), Prj('r', P3())};
  const wchar_t* names[] = {L"0.svg", L"p.svg", L"f.svg", L"r.svg"};
  // The first pass fills cnv and the other three reuse it; names and prjs pair up by index, so
  // both lists must keep the same order.
  for (int k = 0; k < 4; ++k) {
    const PartsA d = PartsA_Project2D(cnv, f, prjs[k], 2);
    views.push_back({base + names[k], PartsA_SVGViewDrawing(d, 1)});
  }
  return views;
}
