/*
 * Copies the elements of the drawn parts into point, line and face records with w = 1. Per part
 * the three kinds are collected apart and then joined in that order, whatever order they are read
 * in; the parts come from GetDrawPartsA, not straight from the argument.
 */
#include "draw2d/polygon_lists.h"

namespace {

std::vector<Vector4<double>> Homogeneous(const P3A& points) {
  std::vector<Vector4<double>> out;
  out.reserve(std::size_t(points.GetCount()));
  for (int i = 0; i < points.GetCount(); ++i) {
    const P3 p = points[i];
    out.push_back(Vector4<double>(p.x, p.y, p.z, 1.0));
  }
  return out;
}

}  // namespace

std::vector<std::vector<PLF>> PartsA_ToPLF(const PartsA& pa) {
  std::vector<std::vector<PLF>> lists;
  const PartsA drawn = pa.GetDrawPartsA();
  for (const Parts1& part : drawn.PartList()) {
    std::vector<PLF> points, lines, faces;
    for (int i = 0; i < part.GetLineCount(); ++i) {
      const P3A ends = part.GetPALine(i);
      // Such a line keeps both of its equal points in the 'P' record.
      const bool single = ends.GetCount() == 2 && ends[0] == ends[1];
      (single ? points : lines).emplace_back(single ? L'P' : L'L', Homogeneous(ends));
    }
    for (int i = 0; i < part.GetPolylineCount(); ++i) {
      lines.emplace_back(L'L', Homogeneous(part.GetPAPolyline(i)));
    }
    for (int i = 0; i < part.GetSplineCount(); ++i) {
      lines.emplace_back(L'L', Homogeneous(part.GetPASpline(i)));
    }
    for (int i = 0; i < part.GetFaceCount(); ++i) {
      faces.emplace_back(L'F', Homogeneous(part.GetPAFace(i)));
    }
    if (part.GetPointCount() > 0) {
      P3A all;
      for (int i = 0; i < part.GetPointCount(); ++i) all.Add(part.GetPPoint(i));
      points.emplace_back(L'P', Homogeneous(all));
    }
    // A part without records gets no list, so an index into the result need not match the part's
    // index.
    if (points.empty() && lines.empty() && faces.empty()) continue;
    std::vector<PLF> list = std::move(points);
    list.insert(list.end(), lines.begin(), lines.end());
    list.insert(list.end(), faces.begin(), faces.end());
    lists.push_back(std::move(list));
  }
  return lists;
}
