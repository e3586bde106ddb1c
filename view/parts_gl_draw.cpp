/*
 * Draws a model with OpenGL through three overloads of Draw that hand on to each other: one walks
 * the parts, one sets a part's colour and stipple, one draws the geometry. The last sets no
 * material itself, so it relies on what the second left current. Positions are looked up in the
 * part by number while drawing.
 */
#include "view/parts_gl_draw.h"

#include "foundation/progress.h"
#include "geometry/pgon.h"
#include "model/parts.h"
#include "model/parts_array.h"
#include "settings/profile.h"
#include "view/opgl.h"

#include <GL/gl.h>

namespace {

// "Debug" / "OpenGL_AlphaSupport" of the program's own settings, read once.
bool alpha_support() {
  static const bool on = Profile(L"").GetInt(L"Debug", L"OpenGL_AlphaSupport", 0) != 0;
  return on;
}

void set_stipple(std::int32_t style) {
  // Each pattern bit is one pixel, lowest first: 0xFF00 is eight off, eight on; 0xCCCC is two off,
  // two on. The default resets both, or the previous part's pattern would carry over.
  switch (style) {
    case 1:
      glLineStipple(1, 0xFF00);
      glEnable(GL_LINE_STIPPLE);
      break;
    case 2:
      glLineStipple(1, 0xCCCC);
      glEnable(GL_LINE_STIPPLE);
      break;
    default:
      glLineStipple(1, 0xFFFF);
      glDisable(GL_LINE_STIPPLE);
      break;
  }
}

void draw_fat_points(const Parts& part, const PointA& points, bool sharpOnly) {
  // OpenGL takes no size change between glBegin and glEnd, so it is set before and put back after.
  glPointSize(5.0f);
  glBegin(GL_POINTS);
  for (const Point& point : points.Elements()) {
    if (sharpOnly && point.IsSharp() == 0) continue;
    const P3 p = part.GetPosition(point.GetPntNo());
    glVertex3d(p.x, p.y, p.z);
  }
  glEnd();
  glFlush();
  glPointSize(1.0f);
}

}  // namespace

int Draw(PartsA& model, OpGL* oGL, const Prj& prj, const Scale& scale) {
  MessageMFC progress(L"表示データ生成中．．．", std::uint32_t(model.GetCount()));
  progress.SetBarColor(0x008000);
  for (int i = 0; i < model.GetCount(); ++i) {
    progress.SetBarInc();
    Draw(model[i], oGL, prj, scale);
  }
  return 1;
}

int Draw(Parts1& part, OpGL* oGL, const Prj& prj, const Scale& scale) {
  const std::uint32_t pen = part.GetColor();
  // Red is the pen's lowest byte: 0x0080FF gives r 1, g 128/255 (about 0.5), b 0.
  const float r = float(pen & 0xFF) / 255.0f;
  const float g = float((pen >> 8) & 0xFF) / 255.0f;
  const float b = float((pen >> 16) & 0xFF) / 255.0f;
  set_stipple(part.GetStyle());
  oGL->Material(r, g, b, 1.0f);
  if (alpha_support()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Replaces the opaque material set above. Blending mixes with what is already drawn, so the
    // order of faces and parts affects the picture.
    oGL->Material(r, g, b, 0.5f);
  }
  // Without the cast this overload would call itself without end.
  return Draw(static_cast<Parts&>(part), oGL, prj, scale);
}

int Draw(Parts& part, OpGL* oGL, const Prj& prj, const Scale& scale) {
  if (part.GetDrawPartsP() == nullptr) part.CheckMakeParts();
  // Read again, since the call above may have made the copy. The copy goes through the same test.
  if (Parts* copy = part.GetDrawPartsP()) return Draw(*copy, oGL, prj, scale);
  glEnable(GL_LIGHTING);
  DrawFace(part, oGL, prj, scale);
  glDisable(GL_LIGHTING);
  DrawLine(part, oGL, prj, scale);
  DrawEdge(part, oGL, prj, scale);
  DrawPoint(part, oGL, prj, scale);
  DrawVertex(part, oGL, prj, scale);
  return 1;
}

int DrawFace(const Parts& part, OpGL* oGL, const Prj&, const Scale&) {
  for (int i = 0; i < part.GetFaceCount(); ++i) {
    const Face& face = part.Faces().Elements()[std::size_t(i)];
    const int corners = face.GetCount();
    if (corners < 3) continue;
    const auto at = [&](int corner) { return part.GetPosition(face.GetVertNo(corner)); };
    // Corners 5, 6, 7, 7 make the triangle 5, 6, 7. Only the last two are compared: 5, 5, 6, 7
    // goes to the division below.
    if (corners == 3 || (corners == 4 && face.GetVertNo(2) == face.GetVertNo(3))) {
#pragma omp critical(Parts_DrawFace)
      oGL->Face(at(0), at(1), at(2));
      continue;
    }
    Pgon pgon(part.GetPAFace(i));
    pgon.DivideByConvex(3);
    for (int piece = 0; piece < pgon.GetCvexCount(); ++piece) {
      P3A points;
      pgon.GetConvex(piece, &points);
      if (points.GetCount() != 3) continue;
#pragma omp critical(Parts_DrawFace)
      // Shares its critical name with the call above, so that threads drawing faces enter only one
      // of the two at a time.
      oGL->Face(points[0], points[1], points[2]);
    }
  }
  return 1;
}

int DrawLine(const Parts& part, OpGL* oGL, const Prj&, const Scale&) {
  for (const Line1& line : part.Lines().Elements()) {
    oGL->Line(part.GetPosition(line.GetLineS()), part.GetPosition(line.GetLineE()));
  }
  return 1;
}

int DrawEdge(const Parts& part, OpGL* oGL, const Prj&, const Scale&) {
  for (const Edge1& edge : part.Edges().Elements()) {
    if (edge.GetType() != 'N') continue;
    oGL->Line(part.GetPosition(edge.GetLineS()), part.GetPosition(edge.GetLineE()));
  }
  glLineWidth(1.0f);
  return 1;
}

int DrawPoint(const Parts& part, OpGL*, const Prj&, const Scale&) {
  if (part.GetDrawPoint() == 0 || part.GetPointCount() == 0) return 1;
  draw_fat_points(part, part.Points(), false);
  return 1;
}

int DrawVertex(const Parts& part, OpGL*, const Prj&, const Scale&) {
  if (part.GetDrawVertex() == 0 || part.GetVertexCount() == 0) return 1;
  draw_fat_points(part, part.Vertices(), true);
  return 1;
}
