/*
 * Draws a model's parts onto a device context from positions that each part caches, first
 * projected to a plane with a depth, then scaled to device points. Control runs from the whole
 * model to one part's style, then to the projection of the part or its display copy, and from
 * there to one function per kind of element. The style travels as the pen and brush selected into
 * the context, so the functions here that select others put the old ones back. Fills come before
 * their outlines. The functions that take no projection need the caches filled beforehand.
 */
#include "draw2d/parts_draw.h"

#include "draw2d/pbh.h"
#include "draw2d/text_draw.h"
#include "foundation/build_info.h"
#include "foundation/progress.h"
#include "geometry/spline.h"
#include "model/parts.h"
#include "model/parts_array.h"
#include "settings/env.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

using platform::Brush;
using platform::COLORREF;
using platform::DC;
using platform::LOGBRUSH;
using platform::Pen;
using DPoint = platform::Point;
using platform::Rect;

namespace {

// Every step-th element of n is drawn.
int StepOf(int n, int count) {
  // Whole-number division makes the thinning rough: 1000 elements with a count of 300 give step 3
  // and 334 drawn, while 199 with a count of 100 give step 1 and all drawn. The result is at least
  // 1, so the loops that add it always advance.
  if (count <= 0 || n < count) return 1;
  return n / count;
}

// A position's device point and projected coordinates; the origin for a
// number outside the positions.
DPoint DevicePoint(const Parts& part, std::int32_t index) {
  const Pi2A& dev = part.GetPositionsDev();
  if (index < 0 || index >= dev.GetCount()) return {};
  const Pi2& p = dev.GetData()[index];
  return {p.x, p.y};
}

// In the result x and z are the plane coordinates that go to the scale, and y is the depth that
// the face sort uses.
P3 Projected(const Parts& part, std::int32_t index) {
  const P3A& projected = part.GetPositions2D();
  if (index < 0 || index >= projected.GetCount()) return {};
  return projected.GetData()[index];
}

DPoint ToPoint(const Pi2& p) { return {p.x, p.y}; }

// The box of points as the hatch fill takes it: top the largest y, bottom
// the smallest.
Rect HatchBox(const std::vector<DPoint>& points) {
  // The box starts from the first point, so the list must hold at least one.
  Rect box{points.front().x, points.front().y, points.front().x, points.front().y};
  for (const DPoint& p : points) {
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.bottom = std::min(box.bottom, p.y);
    box.top = std::max(box.top, p.y);
  }
  return box;
}

// "Parts\DrawFace" / "DrawFaceLine": faces outlined instead of painted.
bool FaceLineMode() {
  // Read once and kept: a changed setting shows only after the program is started again.
  static const bool on = Env_GetInt(L"Parts\\DrawFace", L"DrawFaceLine", 0) != 0;
  return on;
}

// The corners of a triangle or quadrilateral that its drawing uses: 0 to 3
// (a triangle repeats corner 2), or 0, 2, 3, 3 when corners 0 and 1 project
// onto one point.
std::array<std::int32_t, 4> UsedCorners(const Parts& part, const Face& face) {
  const auto verts = face.VertNos();
  std::array<std::int32_t, 4> used{verts[0], verts[1], verts[2],
                                   verts.size() > 3 ? verts[3] : verts[2]};
  // A quadrilateral whose first side has shrunk to a point would give FacesViewer a zero side, so
  // its other three corners are used. A triangle in that state ends up with corner 2 three times,
  // has no area and is then rejected as not facing the viewer. The face must have at least three
  // corners.
  if (Projected(part, used[0]) == Projected(part, used[1])) {
    used = {used[0], used[2], used[3], used[3]};
  }
  return used;
}

// Whether the corners run counter-clockwise as the viewer sees them.
bool FacesViewer(const Parts& part, const std::array<std::int32_t, 4>& used) {
  const P3 p0 = Projected(part, used[0]);
  const P3 p1 = Projected(part, used[1]);
  const P3 p3 = Projected(part, used[3]);
  // This is the cross product of the sides from corner 0 to corners 1 and 3. Corners (0,0), (1,0)
  // and (0,1) give 1, so the face is seen; the reverse order gives -1. A face seen edge-on gives 0
  // and is left out as well.
  return (p1.x - p0.x) * (p3.z - p0.z) - (p3.x - p0.x) * (p1.z - p0.z) > 0;
}

// A triangle comes with its last corner doubled, so callers can hand over exactly four points for
// both shapes.
std::array<DPoint, 4> FacePoints(const Parts& part, const Scale& scale,
                                 const std::array<std::int32_t, 4>& used) {
  std::array<DPoint, 4> points;
  for (std::size_t i = 0; i < 4; ++i) {
    const P3 p = Projected(part, used[i]);
    points[i] = ToPoint(scale.Ps(p.x, p.z));
  }
  return points;
}

// The light falling on a face from the eye: the cosine of the angle between
// its normal and the eye offset, 0 when it looks away, 1 when undefined.
double LightFactor(const Parts& part, const Face& face) {
  const auto verts = face.VertNos();
  std::array<std::int32_t, 3> corners{verts[0], verts[1], verts[2]};
  // Unlike UsedCorners, this compares model positions, because the normal is taken in model space
  // and does not depend on the projection.
  if (verts.size() == 4 && part.GetPosition(verts[0]) == part.GetPosition(verts[1])) {
    corners = {verts[0], verts[2], verts[3]};
  }
  const P3 p0 = part.GetPosition(corners[0]);
  const P3 a = part.GetPosition(corners[1]) - p0;
  const P3 b = part.GetPosition(corners[2]) - p0;
  const P3 n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  const Eye eye = part.GetEye();
  // The offset runs from the target to the eye and ignores where the face lies, so parallel faces
  // of a part get the same light.
  const P3 e = eye.GetEyePoint() - eye.GetTarget();
  const double lengths = n.Distance() * e.Distance();
  // A face without area, or an eye placed on its target, has no usable angle; factor 1 leaves the
  // colour as it is and avoids a division by zero.
  if (lengths < 1e-7) return 1;
  const double c = (e.x * n.x + e.y * n.y + e.z * n.z) / lengths;
  // Rounding can push the cosine slightly past 1 or -1, where acos has no result, hence the
  // limits. A normal 60 degrees from the eye offset gives 0.5; one beyond 90 degrees gives 0,
  // which is black.
  const double angle = c > 1 ? 0 : c < -1 ? std::numbers::pi : std::acos(c);
  return std::max(0.0, std::cos(angle));
}

COLORREF Shaded(COLORREF color, double f) {
  // The factor must lie between 0 and 1, or a channel would spill into its neighbour. Fractions
  // are cut off: 0xC08040 at 0.5 becomes 0x604020. The top byte is carried over unchanged.
  const auto channel = [&](int shift) { return COLORREF(((color >> shift) & 0xFF) * f) << shift; };
  return (color & 0xFF000000) | channel(0) | channel(8) | channel(16);
}

void OutlineFaces(Parts& part, DC* dc, const Scale& scale, int step) {
  const auto& faces = part.Faces().Elements();
  // The step counts through the stored faces before the tests below, so skipped faces use up their
  // turn and fewer outlines than planned may appear.
  for (std::size_t i = 0; i < faces.size(); i += std::size_t(step)) {
    const Face& face = faces[i];
    const int corners = face.GetCount();
    // A face of one or two corners has no outline of its own: its sides
    // are drawn as lines or ridges.
    if (corners < 3) continue;
    // Larger faces are drawn whichever way they turn, straight from the cached device points.
    if (corners > 4) {
      std::vector<DPoint> points;
      points.reserve(std::size_t(corners));
      for (std::int32_t v : face.VertNos()) points.push_back(DevicePoint(part, v));
      PBH::NoSolidPolyline(dc, points);
      continue;
    }
    const auto used = UsedCorners(part, face);
    if (!FacesViewer(part, used)) continue;
    const auto points = FacePoints(part, scale, used);
    dc->MoveTo(points[0]);
    // The remainder brings the fourth stroke back to point 0, which closes the outline. For a
    // triangle, points 2 and 3 coincide and one stroke has no length.
    for (std::size_t k = 1; k <= 4; ++k) dc->LineTo(points[k % 4]);
  }
}

void PaintFaces(Parts& part, DC* dc, const Scale& scale, int step) {
  const auto& faces = part.Faces().Elements();
  const std::uint32_t total = ProgressMaxOf(faces.size());
  // Farthest first by the mean depth of the corners; a stable sort keeps
  // faces of equal depth in their order, so every run paints alike.
  std::vector<std::pair<double, std::int32_t>> keys;
  keys.reserve(faces.size());
  {
    // The enclosing block ends this progress object before the one for painting is created.
    MessageMFC progress(L"", 0);
    progress.SetBar(L"Sort Face ...", total, 0x008000);
    for (std::size_t i = 0; i < faces.size(); ++i) {
      double sum = 0;
      for (std::int32_t v : faces[i].VertNos()) sum += Projected(part, v).y;
      const auto corners = faces[i].VertNos().size();
      // The mean is negated so that an ascending sort puts the largest depth first: depths 2, 4
      // and 6 give -4, which comes before -1 for a face at depth 1. Dividing by the corner count
      // makes triangles and quadrilaterals comparable. A face without corners gets 0 and is
      // skipped when painting.
      keys.emplace_back(corners == 0 ? 0.0 : -sum / double(corners), std::int32_t(i));
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  MessageMFC progress(L"", 0);
  progress.SetBar(L"Paint Face ...", total, 0x0080FF);
  const double ratio = scale.S();
  const double rotation = scale.GetRotate();
  const Brush hollow(LOGBRUSH{platform::BS_NULL, 0, 0});
  // The step is applied to the sorted list, so a thinned drawing still goes from far to near.
  for (std::size_t k = 0; k < keys.size(); k += std::size_t(step)) {
    progress.SetBarInc();
    const Face& face = faces[std::size_t(keys[k].second)];
    const int corners = face.GetCount();
    if (face.IsPaint() == 0 || corners < 3 || corners > 4) continue;
    const auto used = UsedCorners(part, face);
    if (!FacesViewer(part, used)) continue;
    const auto points = FacePoints(part, scale, used);
    // Without face shading, one call fills and outlines with the pen and brush already selected.
    if (part.GetCalcFace() == 0) {
      dc->Polygon(points.data(), 4);
      continue;
    }
    // The brush is read from the context for each face. This gives the part's own colour only
    // because the old brush is selected again at the end of the pass; otherwise the shading would
    // build up from face to face.
    LOGBRUSH shaded = dc->GetCurrentBrush().GetLogBrush();
    shaded.lbColor = Shaded(shaded.lbColor, LightFactor(part, face));
    const Brush old = dc->SelectObject(Brush(shaded));
    PBH::StartHatch(dc);
    dc->Polygon(points.data(), 4);
    PBH::FlushHatch(dc, HatchBox({points.begin(), points.end()}), ratio, rotation);
    // The hatch is put down by the flush, so the polygon is drawn once more with an empty brush to
    // lay the outline over it without covering the fill.
    dc->SelectObject(hollow);
    dc->Polygon(points.data(), 4);
    dc->SelectObject(old);
  }
}

// The brush record circles, polylines and splines fill with.
LOGBRUSH FillBrush(const DC* dc) {
  // With no attribute context to read a brush from, the null style leaves areas unfilled while
  // their outlines are still drawn.
  if (!dc->HasAttribDC()) return LOGBRUSH{platform::BS_NULL, 0xFFFFFF, 0};
  return dc->GetCurrentBrush().GetLogBrush();
}

// Fills a closed outline: hatched brushes through the hatch fill clipped to
// it, others without an outline of their own.
void FillArea(DC* dc, const Scale& scale, const std::vector<DPoint>& points, const Rect& box,
              const LOGBRUSH& brush) {
  if (brush.lbStyle == platform::BS_HATCHED) {
    PBH::StartHatch(dc);
    dc->Polygon(points);
    PBH::FlushHatch(dc, box, scale.S(), scale.GetRotate());
    return;
  }
  // The null pen keeps the fill from drawing a border; DrawLoops draws the outline afterwards in
  // the part's own pen.
  const Pen oldPen = dc->SelectObject(Pen(platform::PS_NULL, 0, 0));
  const Brush oldBrush = dc->SelectObject(Brush(brush));
  dc->Polygon(points);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// An arc end point moved onto the circle of radius r when it lies more than
// a pixel off it.
DPoint OntoCircle(DPoint centre, DPoint p, double r) {
  const P2 c(centre.x, centre.y);
  const P2 q(p.x, p.y);
  if (std::abs(c.Distance(q) - r) <= 1) return p;
  // A vector of length r is turned to the direction of the point as seen from the centre. With the
  // centre at (0,0), r 100 and the point (30,40), the distance is 50, so the point moves out to
  // about (60,80).
  const P2 on = c + P2(r, 0).Spin(c.Incline(q));
  return {int(on.x), int(on.y)};
}

// The points of a polyline, or of a spline evaluated to a polyline, and
// the box of both the points and the control points.
struct Loop {
  std::vector<DPoint> points;
  Rect box;
};

Loop LoopPoints(const Parts& part, const Face& loop, bool spline) {
  Loop out;
  out.points.reserve(loop.VertNos().size());
  for (std::int32_t v : loop.VertNos()) out.points.push_back(DevicePoint(part, v));
  out.box = HatchBox(out.points);
  if (!spline) return out;
  // This is a reference to the box of the control points, which stays in out.box until the last
  // assignment below.
  const Rect& box = out.box;
  const double diagonal = std::hypot(double(box.right - box.left), double(box.top - box.bottom));
  const double controls = double(out.points.size());
  int steps = 20;
  // Small curves get fewer steps. Four control points with a diagonal of 120 pixels give 120 / 20
  // = 6 steps; from a diagonal of 200 on, the 20 steps stay. The lower limit of 2 holds for tiny
  // curves.
  if (diagonal < 50 * controls) steps = std::clamp(int(diagonal / (5 * controls)), 2, 20);
  P2A control;
  for (const DPoint& p : out.points) control.Add(P2(p.x, p.y));
  P2A curve;
  Spline1(control).GetVertex(&curve, steps);
  out.points.clear();
  for (int i = 0; i < curve.GetCount(); ++i) {
    out.points.push_back({int(curve.GetData()[i].x), int(curve.GetData()[i].y)});
  }
  const Rect curveBox = HatchBox(out.points);
  // The new box is complete before it is assigned, which matters because the reference reads the
  // old one. As in HatchBox, top takes the larger y and bottom the smaller.
  out.box = Rect{std::min(box.left, curveBox.left), std::max(box.top, curveBox.top),
                 std::max(box.right, curveBox.right), std::min(box.bottom, curveBox.bottom)};
  return out;
}

int DrawLoops(Parts& part, DC* dc, const Scale& scale, const FaceA& loops, bool spline) {
  const LOGBRUSH brush = FillBrush(dc);
  for (const Face& loop : loops.Elements()) {
    // LoopPoints takes a box from the first point, so loops without points must be passed over
    // here.
    if (loop.GetCount() < 1) continue;
    const Loop drawn = LoopPoints(part, loop, spline);
    if (drawn.points.empty()) continue;
    if (loop.IsPaint() != 0) FillArea(dc, scale, drawn.points, drawn.box, brush);
    PBH::NoSolidPolyline(dc, drawn.points);
  }
  return 1;
}

}  // namespace

COLORREF DrawnPenColor(COLORREF color) {
  const int r = platform::GetRValue(color);
  const int g = platform::GetGValue(color);
  const int b = platform::GetBValue(color);
  const int sum = r + g + b;
  // The sum of the channels picks the case, then each channel is limited alone. Black becomes
  // (64,64,64) and white (192,192,192); (10,20,150) adds up to 180 and becomes (64,64,150); pure
  // red adds up to 255 and stays.
  const auto adjust = [&](int c) {
    if (sum < 192) return std::max(c, 64);
    if (sum > 576) return std::min(c, 192);
    return c;
  };
  return (color & 0xFF000000) | platform::RGB(adjust(r), adjust(g), adjust(b));
}

int Draw(PartsA& model, DC* dc, const Prj& prj, const Scale& scale) {
  MessageMFC progress(L"", 0);
  progress.SetBar(L"表示データ生成中．．．", std::uint32_t(model.GetCount()), 0x008000);
  for (int i = 0; i < model.GetCount(); ++i) {
    progress.SetBarInc();
    // Parts are drawn one after another with no depth order between them, so a later part covers
    // an earlier one; faces are sorted only within a part. A part that cannot be projected does
    // not stop the rest.
    Draw(model[i], dc, prj, scale);
  }
  return 1;
}

int Draw(Parts1& part, DC* dc, const Prj& prj, const Scale& scale) {
  const COLORREF oldText = dc->SetTextColor(part.GetPColor());
  const int oldBkMode = dc->SetBkMode(platform::TRANSPARENT);
  MetricPBH style = part.GetPBH();
  // The style is a local copy, so the adjusted colour does not reach the part.
  style.SetPColor(DrawnPenColor(style.GetPColor()));
  platform::LOGPEN pen;
  LOGBRUSH brush;
  PBH::GetHatchPenBrush(dc, style, &pen, &brush);
  const Pen oldPen = dc->SelectObject(Pen(pen));
  const Brush oldBrush = dc->SelectObject(Brush(brush));
  // A count of -1 draws all faces and lines and the names too. The result is not used, so the
  // context is restored below even when the projection fails.
  Draw(static_cast<Parts&>(part), dc, prj, scale, -1);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  PBH::SetDefaultPenBrush();
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldBkMode);
  return 1;
}

int Draw(Parts& part, DC* dc, const Prj& prj, const Scale& scale, int count) {
  Parts* current = &part;
  // A display copy may have a copy of its own, so the loop goes on until a part has none and draws
  // that one. Each part on the way is projected before it is asked for its copy, and a copy is
  // requested only when none exists yet.
  for (;;) {
    if (current->Make2d(prj) == 0 || current->Make2dS(scale) == 0) return 0;
    if (current->GetDrawPartsP() == nullptr) current->CheckMakeParts();
    Parts* copy = current->GetDrawPartsP();
    if (copy == nullptr) return Draw(*current, dc, scale, count);
    current = copy;
  }
}

int Draw(Parts& part, DC* dc, const Scale& scale, int count) {
  part.Check2dCount();
  part.Check2dSCount();
  // Faces go first so that lines, texts and marks drawn later stay visible on top of the fills.
  DrawFace(part, dc, scale, count);
  DrawCircle(part, dc, scale);
  DrawPline(part, dc, scale);
  DrawSpline(part, dc, scale);
  DrawEdge(part, dc, scale);
  DrawLine(part, dc, scale, count);
  DrawPoint(part, dc, scale);
  DrawText(part, dc, scale);
  DrawTextH(part, dc, scale);
  DrawTextV(part, dc, scale);
  DrawVertex(part, dc, scale);
  // Names are left out of a thinned drawing, which has a count above 0.
  if (count <= 0) DrawName(part, dc, scale);
  DrawSelect(part, dc, scale);
  return 1;
}

int DrawFace(Parts& part, DC* dc, const Scale& scale, int count) {
  if (part.GetDrawFace() == 0 || part.GetFaceCount() == 0) return 1;
  // Painting reads the current brush from the context, so this test comes first. It also holds
  // back the outline mode when reached from here, though not a direct call of DrawFaceLine.
  if (!dc->HasAttribDC()) return 0;
  const int step = StepOf(part.GetFaceCount(), count);
  if (FaceLineMode()) return DrawFaceLine(part, dc, scale, count);
  const auto& faces = part.Faces().Elements();
  // Looking for a painted face first spares a part without one the depth sort and its progress
  // bars.
  const bool painted = std::any_of(faces.begin(), faces.end(), [](const Face& face) {
    return face.GetCount() > 2 && face.IsPaint() != 0;
  });
  if (painted) PaintFaces(part, dc, scale, step);
  return 1;
}

int DrawFaceLine(Parts& part, DC* dc, const Scale& scale, int count) {
  if (part.GetDrawFace() == 0 || part.GetFaceCount() == 0) return 1;
  OutlineFaces(part, dc, scale, StepOf(part.GetFaceCount(), count));
  return 1;
}

int DrawCircle(Parts& part, DC* dc, const Scale& scale) {
  if (part.GetDrawCircle() == 0 || part.GetCircleCount() == 0) return 1;
  const LOGBRUSH brush = FillBrush(dc);
  for (const Circle& circle : part.Circles().Elements()) {
    const DPoint c = DevicePoint(part, circle.GetCenter());
    const double r = circle.GetRadius() * scale.S();
    const DPoint s = OntoCircle(c, DevicePoint(part, circle.GetArcS()), r);
    const DPoint e = OntoCircle(c, DevicePoint(part, circle.GetArcE()), r);
    if (circle.IsPaint() != 0) {
      // The box reaches one or two pixels further on the high side: a radius of 10.6 gives 10 and
      // 12.
      const int low = int(r);
      const int high = int(r + 1.5);
      if (brush.lbStyle == platform::BS_HATCHED) {
        std::vector<DPoint> points;
        PBH::GetCirclePoints(&points, c, s, e);
        PBH::StartHatch(dc);
        dc->Polygon(points);
        // The hatch fill takes the larger y as top, so this box is upside down compared with the
        // one for the ellipse below.
        PBH::FlushHatch(dc, Rect{c.x - low, c.y + high, c.x + high, c.y - low}, scale.S(),
                        scale.GetRotate());
      } else {
        const Pen oldPen = dc->SelectObject(Pen(platform::PS_NULL, 0, 0));
        const Brush oldBrush = dc->SelectObject(Brush(brush));
        const Rect box{c.x - low, c.y - low, c.x + high, c.y + high};
        // Equal end points, after both were moved onto the circle, mean a full circle and not an
        // empty arc.
        if (s == e) {
          dc->Ellipse(box);
        } else {
          // The arc runs counter-clockwise in the model, which is from the
          // end to the start on the screen: the chord fills the side the
          // outline and the hatch draw.
          dc->Chord(box.left, box.top, box.right, box.bottom, e.x, e.y, s.x, s.y);
        }
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
      }
    }
    PBH::NoSolidCircle(dc, c, s, e);
  }
  return 1;
}

int DrawPline(Parts& part, DC* dc, const Scale& scale) {
  if (part.GetDrawPolyline() == 0 || part.GetPolylineCount() == 0) return 1;
  return DrawLoops(part, dc, scale, part.Polylines(), false);
}

int DrawSpline(Parts& part, DC* dc, const Scale& scale) {
  if (part.GetDrawSpline() == 0 || part.GetSplineCount() == 0) return 1;
  return DrawLoops(part, dc, scale, part.Splines(), true);
}

int DrawEdge(Parts& part, DC* dc, const Scale&) {
  if (part.GetDrawEdge() == 0 || part.GetEdgeCount() == 0) return 1;
  for (const Edge1& edge : part.Edges().Elements()) {
    if (edge.GetType() != 'N') continue;
    PBH::NoSolidLine(dc, DevicePoint(part, edge.GetLineS()), DevicePoint(part, edge.GetLineE()));
  }
  return 1;
}

int DrawLine(Parts& part, DC* dc, const Scale&, int count) {
  if (part.GetDrawLine() == 0 || part.GetLineCount() == 0) return 1;
  // Transparent mode keeps the gaps of dashed pens unfilled. The styled Draw has set it already,
  // so this serves callers that come here directly.
  const int oldBkMode = dc->SetBkMode(platform::TRANSPARENT);
  const auto& lines = part.Lines().Elements();
  const std::size_t step = std::size_t(StepOf(part.GetLineCount(), count));
  for (std::size_t i = 0; i < lines.size(); i += step) {
    PBH::NoSolidLine(dc, DevicePoint(part, lines[i].GetLineS()),
                     DevicePoint(part, lines[i].GetLineE()));
  }
  dc->SetBkMode(oldBkMode);
  return 1;
}

int DrawPoint(Parts& part, DC* dc, const Scale&) {
  if (part.GetDrawPoint() == 0 || part.GetPointCount() == 0) return 1;
  double dpiX = 0;
  double dpiY = 0;
  if (dc->HasAttribDC()) {
    dpiX = dc->GetDeviceCaps(platform::LOGPIXELSX);
    dpiY = dc->GetDeviceCaps(platform::LOGPIXELSY);
  } else {
    dpiX = dpiY = GetDPI(nullptr);
  }
  // About 0.8 millimetres.
  constexpr double kPerDot = 0.03149655900092915;
  // The distance from the centre to each side, from the mean of the two resolutions with the
  // fraction cut off: 96 dots per inch give 3.02, so 3, and a square from p - 3 to p + 3.
  const int h = int((dpiX * kPerDot + dpiY * kPerDot) * 0.5);
  for (const Point& point : part.Points().Elements()) {
    const platform::Point p = DevicePoint(part, point.GetPntNo());
    dc->Rectangle(p.x - h, p.y - h, p.x + h, p.y + h);
  }
  return 1;
}

int DrawVertex(Parts& part, DC* dc, const Scale&) {
  if (part.GetDrawVertex() == 0 || part.GetVertexCount() == 0) return 1;
  for (const Point& vertex : part.Vertices().Elements()) {
    if (vertex.IsSharp() == 0) continue;
    const platform::Point p = DevicePoint(part, vertex.GetPntNo());
    // The size is fixed in pixels, so unlike the points these circles do not grow with the
    // device's resolution.
    dc->Ellipse(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
  }
  return 1;
}

int DrawSelect(Parts& part, DC* dc, const Scale& scale) {
  for (std::uint32_t line : part.SelectedLines()) MarkLine(part, dc, scale, int(line));
  return 1;
}

int MarkPosition(Parts& part, DC* dc, const Scale& scale, int index) {
  part.Check2dCount();
  const P3 p = Projected(part, index);
  // The scale is applied here instead of reading the cached device points, so a mark needs only
  // the projection. That is why the overload with a projection calls Make2d and not Make2dS.
  const P2 s = scale.PsD(p.x, p.z);
  const int x = int(s.x);
  const int y = int(s.y);
  dc->Rectangle(x - 3, y - 3, x + 3, y + 3);
  return 1;
}

int MarkPosition(Parts& part, DC* dc, const Prj& prj, const Scale& scale, int index) {
  if (part.Make2d(prj) == 0) return 0;
  return MarkPosition(part, dc, scale, index);
}

int MarkLine(Parts& part, DC* dc, const Scale& scale, int index) {
  part.Check2dCount();
  const Line1 line = part.GetLine(index);
  MarkPosition(part, dc, scale, line.GetLineS());
  MarkPosition(part, dc, scale, line.GetLineE());
  return 1;
}

int MarkLine(Parts& part, DC* dc, const Prj& prj, const Scale& scale, int index) {
  // Projecting once here serves both ends of the line.
  if (part.Make2d(prj) == 0) return 0;
  return MarkLine(part, dc, scale, index);
}
