#include "view/pgons_gl_draw.h"

#include "foundation/file_status.h"
#include "foundation/progress.h"
#include "image/texture.h"
#include "image/texture_copy.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "view/opgl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

constexpr short kWhite = 15;
constexpr std::uint32_t kFolderAttribute = 0x10;
// Triangles handed to the driver at a time: small enough that the arrays
// stay in a core's cache and the driver's copies stay small.
constexpr std::size_t kBatchTriangles = 16384;

template <typename T>
std::span<const T> items(const ElementArray<T>& list) {
  return {list.GetData(), std::size_t(list.GetCount())};
}

bool all_triangles(const d3D_PgonsA& mesh) {
  for (const d3D_Pgons1& part : mesh.PartList()) {
    for (const Pi3A& poly : part.Polys()) {
      if (poly.GetCount() != 3) return false;
    }
  }
  return true;
}

bool lacks_tex_uv(const d3D_Polygons& part) {
  return !part.Polys().empty() && part.Polys()[0].GetCount() > 0 && part.Polys()[0][0].z < 0;
}

P3 face_normal(const d3D_Polygons& part, const Pi3A& poly) {
  P3 sum;
  for (const Pi3& corner : items(poly)) sum = sum + part.Normals()[corner.y];
  return sum.Uni();
}

// The full drawing of a part of triangles, as arrays: each corner with the
// normal and texture coordinate the immediate drawing would give it.
void draw_triangles(const d3D_Polygons& part, bool smooth, bool textured) {
  std::vector<float> positions, normals, uvs;
  positions.reserve(kBatchTriangles * 9);
  normals.reserve(kBatchTriangles * 9);
  if (textured) uvs.reserve(kBatchTriangles * 6);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  if (textured) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  const auto flush = [&] {
    if (positions.empty()) return;
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    if (textured) glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(positions.size() / 3));
    positions.clear();
    normals.clear();
    uvs.clear();
  };
  const auto push3 = [](std::vector<float>& out, const P3& p) {
    out.insert(out.end(), {float(p.x), float(p.y), float(p.z)});
  };
  for (const Pi3A& poly : part.Polys()) {
    const P3 flat = smooth ? P3() : face_normal(part, poly);
    for (const Pi3& corner : items(poly)) {
      push3(positions, part.Positions()[corner.x]);
      push3(normals, smooth ? part.Normals()[corner.y] : flat);
      if (textured) {
        const P2 uv = part.TexUVs()[corner.z];
        uvs.insert(uvs.end(), {float(uv.x), float(uv.y)});
      }
    }
    if (positions.size() >= kBatchTriangles * 9) flush();
  }
  flush();
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The polygons as stored, one group each; while dragging, faces turned
// away are skipped and, once the cursor has moved, the part stops after
// eight.
void draw_polygons(const d3D_Polygons& part, bool smooth, bool interactive, bool moved,
                   const P3& eyeDirection) {
  int drawn = 0;
  for (const Pi3A& poly : part.Polys()) {
    if (poly.GetCount() == 0) continue;
    const P3 normal = face_normal(part, poly);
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

void PgonsA_PartColour(std::uint32_t colorRef, float rgb[3]) {
  for (int i = 0; i < 3; ++i) rgb[i] = float((colorRef >> (8 * i)) & 0xFF) / 255.0f;
  const float sum = rgb[0] + rgb[1] + rgb[2];
  for (int i = 0; i < 3; ++i) {
    if (sum < 0.6f) rgb[i] = std::max(rgb[i], 0.2f);
    if (sum > 2.4f) rgb[i] = std::min(rgb[i], 0.8f);
  }
}

int PgonsA_Draw(const d3D_PgonsA& pgsa_, OpGL* oGL, const Prj& prj, int checkMMove,
                const CursorReader& cursor) {
  // The full drawing splits polygons into triangles; a mesh of triangles
  // alone is drawn as it is, which gives the same picture without a copy.
  const bool interactive = checkMMove != 0;
  const bool triangles = all_triangles(pgsa_);
  d3D_PgonsA split;
  const d3D_PgonsA* mesh = &pgsa_;
  if (!interactive && !triangles) {
    split = To_PgonsA(GonsA_Triangulation(To_GonsA(pgsa_)));
    mesh = &split;
  }
  const bool asTriangles = !interactive && (mesh == &pgsa_ || all_triangles(split));
  TextureAry* textures = TextureAry::Get();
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
    if (!moved && !stored.GetTexture().empty()) {
      const std::wstring file = TextureCopy::GetDrawName(stored.GetTexture());
      if (FileIsExist(file) && (GetFileAttribute(file) & kFolderAttribute) == 0) {
        const Texture texture = textures->GetTexture(file, 0, Color4M());
        oGL->Material(kWhite);
        oGL->SetTexture(&texture, P2(1, 1));
        textured = true;
        // Generated coordinates matter only where a texture shows them.
        if (lacks_tex_uv(stored)) {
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
