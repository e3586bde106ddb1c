// The outline font of an OpenGL context: 128 display lists of glyphs made
// from the font's TrueType outlines, and text drawn through them.
#include "view/opgl.h"

#include "model/truetype_text.h"
#include "platform/dc_objects.h"
#include "platform/raster_dc.h"
#include "settings/error_collector.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kCodes = 128;
// The glyphs are taken from the face at this em and scaled to an em of 1,
// as the outline font keeps the face's own shapes whatever its pixel size.
constexpr int kOutlineEm = 256;

using Vertex = std::array<GLdouble, 3>;

// One glyph's contours (each closed, its first point repeated) in em units.
struct Contours {
  std::vector<std::vector<P2>> loops;
};

Contours GlyphContours(platform::DC& dc, unsigned int code, platform::GLYPHMETRICS* gm) {
  Contours out;
  const std::uint32_t needed = dc.GetGlyphOutline(code, platform::GGO_NATIVE, gm, 0, nullptr);
  if (needed == platform::GDI_ERROR || needed == 0) return out;
  std::vector<std::uint8_t> buffer(needed);
  if (dc.GetGlyphOutline(code, platform::GGO_NATIVE, gm, needed, buffer.data()) != needed) {
    return out;
  }
  std::vector<unsigned> counts;
  P2A points;
  GetT2Outline(reinterpret_cast<const platform::TTPOLYGONHEADER*>(buffer.data()), needed, &counts,
               &points);
  int at = 0;
  for (const unsigned n : counts) {
    std::vector<P2> loop;
    for (unsigned i = 0; i < n && at < points.GetCount(); ++i, ++at) {
      const P2 p = points.GetData()[at];
      loop.emplace_back(p.x / kOutlineEm, p.y / kOutlineEm);
    }
    if (loop.size() >= 3) out.loops.push_back(std::move(loop));
  }
  return out;
}

// The GLU tessellator compiling filled faces into the open display list.
class Tessellator {
 public:
  Tessellator() : tess_(gluNewTess(), gluDeleteTess) {
    if (!tess_) return;
    gluTessProperty(tess_.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess_.get(), GLU_TESS_BEGIN, reinterpret_cast<void (*)()>(&glBegin));
    gluTessCallback(tess_.get(), GLU_TESS_VERTEX, reinterpret_cast<void (*)()>(&glVertex3dv));
    gluTessCallback(tess_.get(), GLU_TESS_END, reinterpret_cast<void (*)()>(&glEnd));
    gluTessCallback(tess_.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<void (*)()>(&Combine));
  }
  explicit operator bool() const { return tess_ != nullptr; }

  // The contours filled at height z, facing +z or -z.
  void Fill(const Contours& glyph, double z, double facing) {
    // The tessellator keeps pointers to the vertices until the polygon ends.
    std::deque<Vertex> vertices;
    glNormal3d(0, 0, facing);
    gluTessNormal(tess_.get(), 0, 0, facing);
    gluTessBeginPolygon(tess_.get(), this);
    for (const std::vector<P2>& loop : glyph.loops) {
      gluTessBeginContour(tess_.get());
      for (std::size_t i = 0; i + 1 < loop.size(); ++i) {  // the last repeats the first
        Vertex& v = vertices.emplace_back(Vertex{loop[i].x, loop[i].y, z});
        gluTessVertex(tess_.get(), v.data(), v.data());
      }
      gluTessEndContour(tess_.get());
    }
    gluTessEndPolygon(tess_.get());
    combined_.clear();
  }

 private:
  static void Combine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* self) {
    auto* t = static_cast<Tessellator*>(self);
    Vertex& v = t->combined_.emplace_back(Vertex{coords[0], coords[1], coords[2]});
    *out = v.data();
  }

  std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)> tess_;
  std::deque<Vertex> combined_;
};

// The sides of an extruded glyph: a quad along every edge of its contours.
void Sides(const Contours& glyph, double depth) {
  glBegin(GL_QUADS);
  for (const std::vector<P2>& loop : glyph.loops) {
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
      const P2 a = loop[i], b = loop[i + 1];
      const P2 d(b.x - a.x, b.y - a.y);
      const double length = std::hypot(d.x, d.y);
      if (length == 0) continue;
      glNormal3d(d.y / length, -d.x / length, 0);
      glVertex3d(a.x, a.y, 0);
      glVertex3d(a.x, a.y, -depth);
      glVertex3d(b.x, b.y, -depth);
      glVertex3d(b.x, b.y, 0);
    }
  }
  glEnd();
}

}  // namespace

int OpGL::MakeFontList(const std::wstring& face, float extrusion) {
  if (m_current == 0 && !HasMemDC()) {
    EM.Set(L"OpGL MakeFontList  CurrentDC が NULL");
    return 0;
  }
  const GLuint base = glGenLists(kCodes);
  if (base == 0) return 0;
  // The font: 12 pixels, normal weight, outlines only, the given face.
  platform::LOGFONTW lf;
  lf.lfHeight = -12;
  lf.lfWeight = 400;
  lf.lfCharSet = 0;
  lf.lfOutPrecision = 7;  // OUT_TT_ONLY_PRECIS
  lf.SetFaceName(face);
  platform::LOGFONTW outlines = lf;
  outlines.lfHeight = -kOutlineEm;
  platform::RasterDC dc(1, 1);
  dc.SelectObject(platform::Font(outlines));

  Tessellator tessellator;
  bool any = false;
  for (unsigned int code = 0; tessellator && code < kCodes; ++code) {
    platform::GLYPHMETRICS gm;
    const Contours glyph = GlyphContours(dc, code, &gm);
    any = any || !glyph.loops.empty();
    glNewList(base + code, GL_COMPILE);
    if (!glyph.loops.empty()) {
      tessellator.Fill(glyph, 0.0, 1.0);
      if (extrusion > 0) {
        tessellator.Fill(glyph, -double(extrusion), -1.0);
        Sides(glyph, extrusion);
      }
    }
    glTranslated(double(gm.gmCellIncX) / kOutlineEm, double(gm.gmCellIncY) / kOutlineEm, 0);
    glEndList();
  }
  if (!tessellator || !any) {
    EM.Set(L"OpGL MakeFontList  wglUseFontOutlines");
    glDeleteLists(base, kCodes);
    m_fontLists = 0;
    return 1;
  }
  m_fontLists = base;
  EM.CheckError(L"MakeFontList End");
  return 1;
}

int OpGL::TextOutW(const P3& p, const std::wstring& str, double scale, const P3& direction) {
  if (m_fontLists == 0 && MakeFontList(L"Ariel", 0.0f) == 0) return 0;
  // Lists made without glyphs: there is nothing of the font to call.
  if (m_fontLists == 0) return 0;
  glPushMatrix();
  glTranslated(p.x, p.y, p.z);
  // The glyphs stand up from the x-y plane and face the direction.
  const P3 u = direction.Uni();
  if (u.Near(P3(1, 0, 0), 1e-7)) {
    glRotated(90, 1, 0, 0);
  } else if (u.Near(P3(0, 1, 0), 1e-7)) {
    glRotated(90, 1, 0, 0);
    glRotated(90, 0, 1, 0);
  } else if (u.Near(P3(0, 0, 1), 1e-7)) {
    glRotated(90, 1, 0, 0);
    glRotated(90, 0, 0, 1);
  } else {
    glRotated(90, u.x, u.y, u.z);
  }
  glScaled(scale, scale, scale);
  glListBase(m_fontLists);
  // Only the font's own codes: another code would call lists that are not
  // its glyphs.
  std::vector<GLushort> codes;
  codes.reserve(str.size());
  for (const wchar_t c : str) {
    if (c >= 0 && c < kCodes) codes.push_back(GLushort(c));
  }
  if (!codes.empty()) glCallLists(GLsizei(codes.size()), GL_UNSIGNED_SHORT, codes.data());
  glPopMatrix();
  return 1;
}
