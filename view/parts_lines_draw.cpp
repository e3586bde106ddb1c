/*
 * Strokes each part with its own pen: DrawPartsLines selects the pen and fetches the parts to
 * draw, and DrawPart sends every position through Device, projection first and mapping second.
 * There is no depth test, so later strokes lie over earlier ones.
 */
#include "view/parts_lines_draw.h"

#include "model/parts.h"
#include "model/parts_array.h"

#include <vector>

namespace {

platform::Point Device(const Prj& prj, const Scale& scale, const P3& p) {
  const Pi2 d = scale.Ps(prj.P3to2(p));
  return {d.x, d.y};
}

void DrawPart(platform::DC& dc, const Parts& part, const Prj& prj, const Scale& scale) {
  const auto at = [&](int index) { return Device(prj, scale, part.GetPosition(index)); };
  for (const Line1& line : part.Lines().Elements()) {
    dc.MoveTo(at(line.GetLineS()));
    dc.LineTo(at(line.GetLineE()));
  }
  // Ridges of every type are drawn here, not just "N".
  for (const Edge1& edge : part.Edges().Elements()) {
    dc.MoveTo(at(edge.GetLineS()));
    dc.LineTo(at(edge.GetLineE()));
  }
  if (part.GetEdgeCount() > 0) return;  // the ridges already outline the faces
  std::vector<platform::Point> outline;
  for (const Face& face : part.Faces().Elements()) {
    outline.clear();
    for (int corner = 0; corner < face.GetCount(); ++corner)
      outline.push_back(at(face.GetVertNo(corner)));
    if (outline.size() < 2) continue;
    // Repeats the first corner to close the outline: a, b, c becomes a, b, c, a.
    outline.push_back(outline.front());
    dc.Polyline(outline);
  }
}

}  // namespace

int DrawPartsLines(platform::DC& dc, const PartsA& model, const Prj& prj, const Scale& scale) {
  for (const Parts1& part : model.PartList()) {
    // The previous pen is kept so that it can be selected again after the part.
    const platform::Pen old = dc.SelectObject(platform::Pen(
        std::uint32_t(part.GetStyle()), 1, platform::COLORREF(part.GetColor() & 0xFFFFFF)));
    const Parts drawn = part.GetDrawParts();
    DrawPart(dc, drawn, prj, scale);
    dc.SelectObject(old);
  }
  return 1;
}
