#include "view/pgons_gl_draw.h"

#include "foundation/progress.h"
#include "image/texture.h"
#include "view/opgl.h"
#include "view/pgons_drawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr short kWhite = 15;
// Triangles a thread gathers in the driver before it flushes them.
constexpr std::size_t kFlushTriangles = 16384;

template <typename T>
std::span<const T> items(const ElementArray<T>& list) {
  return {list.GetData(), std::size_t(list.GetCount())};
}

// Tells the triangles of which the driver would draw nothing, so that they
// are left out before it transforms, lights and sets them up: those it
// culls as turned away (half of a closed model), and those that cover the
// centre of no pixel (most of a large model seen whole, whose triangles are
// far smaller than a pixel). The driver snaps corners to 1/256 of a pixel;
// a triangle is left out only where its area or a pixel centre's place to
// an edge is on the far side by much more than that could move it, so that
// the picture stays exactly the driver's own.
class UnseenTriangles : public TriangleSieve {
 public:
  // From the current matrices, viewport and rasterizer state.
  UnseenTriangles() {
    GLint mode = GL_BACK;
    GLint front = GL_CCW;
    GLint fill[2] = {GL_FILL, GL_FILL};
    GLint samples = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetIntegerv(GL_POLYGON_MODE, fill);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    // Selection and feedback report triangles that draw no pixel.
    if (renderMode != GL_RENDER) return;
    const bool culling = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    // Culling both sides draws nothing, and is left to the driver.
    if (culling && mode == GL_FRONT_AND_BACK) return;
    // Counter-clockwise on the screen is positive.
    m_culled = !culling ? 0.0 : (mode == GL_BACK) == (front == GL_CCW) ? -1.0 : 1.0;
    // Outlines, smoothed edges and multisampling draw pixels whose centres
    // a triangle does not cover.
    m_centres = fill[0] == GL_FILL && fill[1] == GL_FILL && samples == 0 &&
                glIsEnabled(GL_POLYGON_SMOOTH) == GL_FALSE;
    if (m_culled == 0.0 && !m_centres) return;
    m_active = true;
    double projection[16];
    double modelView[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Rows x, y and w of projection x model view (column-major); x and y
    // then go from -w..w to the viewport's pixels.
    const int rows[3] = {0, 1, 3};
    double m[3][4];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += projection[k * 4 + rows[r]] * modelView[c * 4 + k];
        m[r][c] = sum;
      }
    }
    for (int c = 0; c < 4; ++c) {
      m_rows[0][c] = 0.5 * viewport[2] * (m[0][c] + m[2][c]) + viewport[0] * m[2][c];
      m_rows[1][c] = 0.5 * viewport[3] * (m[1][c] + m[2][c]) + viewport[1] * m[2][c];
      m_rows[2][c] = m[2][c];
    }
  }

  bool Active() const { return m_active; }

  // The corner's place in the viewport's pixels.
  Place Locate(const float* xyz) const override {
    double out[3];
    for (int r = 0; r < 3; ++r) {
      const double* row = m_rows[r];
      out[r] = row[0] * xyz[0] + row[1] * xyz[1] + row[2] * xyz[2] + row[3];
    }
    // A corner at or behind the eye: the driver clips, and decides.
    if (!(out[2] > 1e-9)) return {};
    return {out[0] / out[2], out[1] / out[2], true};
  }

  bool Drops(const Place* corners) const override {
    double x[3];
    double y[3];
    for (int i = 0; i < 3; ++i) {
      if (!corners[i].known) return false;
      x[i] = corners[i].x;
      y[i] = corners[i].y;
    }
    const double perimeter = Length(x[1] - x[0], y[1] - y[0]) + Length(x[2] - x[1], y[2] - y[1]) +
                             Length(x[0] - x[2], y[0] - y[2]);
    const double twiceArea = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    // Not a number: the driver decides.
    if (std::isnan(twiceArea) || std::isnan(perimeter)) return false;
    // Too thin to tell its side: the driver may draw it either way round.
    if (!(std::abs(twiceArea) > kMargin * perimeter + 1e-9)) {
      return m_centres && !CoversACentre(x, y, 1.0) && !CoversACentre(x, y, -1.0);
    }
    const double side = twiceArea > 0 ? 1.0 : -1.0;
    if (side == m_culled) return true;
    return m_centres && !CoversACentre(x, y, side);
  }

 private:
  // The bound on how far the driver's snapping and rounding move an area or
  // an edge's value, per pixel of the lengths involved: over five times the
  // most they could.
  static constexpr double kMargin = 1.0 / 64;
  // Triangles over more pixel centres than this are kept without a test.
  static constexpr double kMostCentres = 4;

  // A length on the screen, or a little more: the margins only grow by it.
  static double Length(double dx, double dy) { return std::abs(dx) + std::abs(dy); }

  // Some pixel centre may lie inside the triangle of the screen positions,
  // of the orientation given.
  static bool CoversACentre(const double* x, const double* y, double side) {
    const auto [x0, x1] = std::minmax({x[0], x[1], x[2]});
    const auto [y0, y1] = std::minmax({y[0], y[1], y[2]});
    // Centres at k + 0.5 within the box, widened by the margin.
    const double firstX = std::ceil(x0 - 0.5 - kMargin);
    const double lastX = std::floor(x1 - 0.5 + kMargin);
    const double firstY = std::ceil(y0 - 0.5 - kMargin);
    const double lastY = std::floor(y1 - 0.5 + kMargin);
    if (lastX < firstX || lastY < firstY) return false;
    if ((lastX - firstX + 1) * (lastY - firstY + 1) > kMostCentres) return true;
    for (double cy = firstY + 0.5; cy <= lastY + 0.5; ++cy) {
      for (double cx = firstX + 0.5; cx <= lastX + 0.5; ++cx) {
        bool inside = true;
        for (int i = 0; i < 3 && inside; ++i) {
          const int j = (i + 1) % 3;
          const double ax = x[i], ay = y[i], bx = x[j], by = y[j];
          const double value = side * ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax));
          const double reach = 2 * Length(cx - ax, cy - ay) + Length(bx - ax, by - ay);
          inside = value >= -kMargin * reach;
        }
        if (inside) return true;
      }
    }
    return false;
  }

  bool m_active = false;
  bool m_centres = false;
  double m_culled = 0.0;  // the culled orientation's sign; 0 without culling
  double m_rows[3][4] = {};
};

// The client arrays of a drawing of triangles, switched on for its time.
class TriangleArrays {
 public:
  explicit TriangleArrays(bool textured) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (textured) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  ~TriangleArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  TriangleArrays(const TriangleArrays&) = delete;
  TriangleArrays& operator=(const TriangleArrays&) = delete;

  // Three corners a triangle: x, y, z of each position and normal, and u, v
  // when textured.
  static void Draw(std::span<const float> positions, std::span<const float> normals,
                   std::span<const float> uvs) {
    if (positions.empty()) return;
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    if (!uvs.empty()) glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(positions.size() / 3));
    FlushNowAndThen(positions.size() / 9);
  }

 private:
  // A software driver keeps every triangle drawn until a flush (some 20 MB
  // for a million): one once a batch's worth has gathered on the thread
  // lets it rasterize them and reuse that room, for the same picture. One
  // after every batch of a few triangles (a model of a hundred thousand
  // small parts) woke every thread of the driver each time.
  static void FlushNowAndThen(std::size_t triangles) {
    thread_local std::size_t unflushed = 0;
    unflushed += triangles;
    if (unflushed < kFlushTriangles) return;
    glFlush();
    unflushed = 0;
  }
};

// The full drawing of a part of triangles, as arrays: each corner with the
// normal and texture coordinate the immediate drawing would give it.
void draw_triangles(const d3D_Polygons& part, bool smooth, bool textured) {
  const TriangleArrays arrays(textured);
  const UnseenTriangles unseen;
  PgonsA_ForEachCornerBatch(part, smooth, textured,
                            unseen.Active() ? PgonsA_Dropped(part, unseen) : std::vector<char>(),
                            TriangleArrays::Draw);
}

// The polygons as stored, one group each; while dragging, faces turned
// away are skipped and, once the cursor has moved, the part stops after
// eight.
void draw_polygons(const d3D_Polygons& part, bool smooth, bool interactive, bool moved,
                   const P3& eyeDirection) {
  int drawn = 0;
  for (const Pi3A& poly : part.Polys()) {
    if (poly.GetCount() == 0) continue;
    const P3 normal = PgonsA_FaceNormal(part, poly);
    if (interactive) {
      const double d = std::clamp(
          normal.x * eyeDirection.x + normal.y * eyeDirection.y + normal.z * eyeDirection.z, -1.0,
          1.0);
      if (std::acos(d) * 180.0 / 3.141592653589793 > 90.0) continue;
    }
    glBegin(GL_POLYGON);
    if (!smooth) glNormal3d(normal.x, normal.y, normal.z);
    for (const Pi3& corner : items(poly)) {
      if (smooth) {
        const P3 n = part.Normals()[corner.y];
        glNormal3d(n.x, n.y, n.z);
      }
      const P2 uv = part.TexUVs()[corner.z];
      glTexCoord2d(uv.x, uv.y);
      const P3 p = part.Positions()[corner.x];
      glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
    if (moved && drawn > 6) break;
    ++drawn;
  }
}

void draw_lines(const d3D_Polygons& part) {
  if (part.Lines().GetCount() == 0) return;
  const GLboolean lit = glIsEnabled(GL_LIGHTING);
  glDisable(GL_LIGHTING);
  glLineWidth(1.0f);
  for (const Pi2& line : items(part.Lines())) {
    const P3 s = part.Positions()[line.x];
    const P3 e = part.Positions()[line.y];
    glBegin(GL_LINES);
    glVertex3d(s.x, s.y, s.z);
    glVertex3d(e.x, e.y, e.z);
    glEnd();
  }
  if (lit) glEnable(GL_LIGHTING);
}

}  // namespace

int PgonsA_Draw(const d3D_PgonsA& pgsa_, OpGL* oGL, const Prj& prj, int checkMMove,
                const CursorReader& cursor) {
  // The full drawing splits polygons into triangles; a mesh of triangles
  // alone is drawn as it is, which gives the same picture without a copy.
  const bool interactive = checkMMove != 0;
  d3D_PgonsA split;
  const d3D_PgonsA* mesh = interactive ? &pgsa_ : &PgonsA_InTriangles(pgsa_, &split);
  const bool asTriangles = !interactive && (mesh == &pgsa_ || PgonsA_AllTriangles(split));
  const bool polled = interactive && cursor;
  const Pi2 start = polled ? cursor() : Pi2();
  oGL->Material(kWhite);
  GLint shadeModel = GL_SMOOTH;
  glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
  const bool smooth = shadeModel == GL_SMOOTH;
  const P3 eyeDirection = prj.GetEye().eye.Uni();
  MessageMFC progress(L"PgonsA_Draw ... ", std::uint32_t(mesh->GetCount()));
  bool moved = false;
  for (const d3D_Pgons1& stored : mesh->PartList()) {
    progress.SetBarInc();
    if (polled && !moved && cursor() != start) moved = true;
    const d3D_Pgons1* part = &stored;
    d3D_Pgons1 withUV;
    bool textured = false;
    if (!moved) {
      if (const std::optional<Texture> texture = PgonsA_PartTexture(stored)) {
        oGL->Material(kWhite);
        oGL->SetTexture(&*texture, P2(1, 1));
        textured = true;
        // Generated coordinates matter only where a texture shows them.
        if (PgonsA_LacksTexUV(stored)) {
          withUV = stored;
          withUV.CalcTexUV(P2(100, 100));
          part = &withUV;
        }
      }
    }
    if (!textured) {
      float rgb[3];
      PgonsA_PartColour(stored.GetColor(), rgb);
      oGL->Material(rgb[0], rgb[1], rgb[2], 1.0f);
      oGL->SetTexture(nullptr, P2(1, 1));
    }
    const auto polygons = std::uint32_t(part->Polys().size());
    progress.SetBarMax(progress.GetBarMax() + polygons);
    if (asTriangles) {
      draw_triangles(*part, smooth, textured);
    } else {
      draw_polygons(*part, smooth, interactive, moved, eyeDirection);
    }
    progress.SetBarCount(progress.GetBarCount() + polygons);
    draw_lines(*part);
  }
  oGL->Material(kWhite);
  oGL->SetTexture(nullptr, P2(1, 1));
  glFlush();
  progress.Reset();
  return 1;
}
