// Meshes the preview tests draw: boxes of quadrilaterals with lines, a fine
// sphere, and the preview's eye on a mesh.
#pragma once

#include "geometry/eye.h"
#include "model/pgons.h"
#include "model/triangle_stream.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace view_test {

// A box of quadrilaterals (outward normals) with one edge as a line, in
// the colour given, moved by offset.
inline d3D_Pgons1 box(std::uint32_t colour, const P3& offset, const P3& size) {
  d3D_Pgons1 part;
  part.SetColor(colour);
  const auto corner = [&](int x, int y, int z) {
    return offset + P3(x * size.x, y * size.y, z * size.z);
  };
  const int faces[6][4][3] = {
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
  for (const auto& face : faces) {
    P3A points;
    for (const auto& c : face) points.Add(corner(c[0], c[1], c[2]));
    part.Add(points);
  }
  part.AddLine(corner(0, 0, 1), corner(1, 1, 1));
  return part;
}

// Boxes in middle grey, white, black and red: the grey and white ones are
// the colours of the two backgrounds of the two-pass method.
inline d3D_PgonsA scene() {
  d3D_PgonsA mesh;
  mesh.Add(box(0x808080, P3(0, 0, 0), P3(2, 2, 2)));
  mesh.Add(box(0xFFFFFF, P3(3, 0, 0), P3(1, 2, 1)));
  mesh.Add(box(0x000000, P3(0, 3, 0), P3(2, 1, 3)));
  mesh.Add(box(0x0000FF, P3(3, 3, 1), P3(1, 1, 1)));
  return mesh;
}

// The eye of a mesh's preview: parallel, from (-600, -1000, 700) times its
// diagonal.
inline Prj preview_eye(const d3D_PgonsA& mesh) {
  const E6 extent = mesh.GetExtent();
  const double d = extent.min.Distance(extent.max);
  return Prj(P3(-600, -1000, 700) * d, 'P', extent.M());
}

// A sphere of triangles with vertex normals, far smaller than a pixel of
// the pictures here where it is seen whole.
inline d3D_PgonsA fine_sphere(std::uint32_t colour) {
  constexpr int kSlices = 160, kStacks = 80;
  d3D_Pgons1 part;
  part.SetColor(colour);
  P3A points;
  for (int i = 0; i <= kStacks; ++i) {
    for (int j = 0; j < kSlices; ++j) {
      const double theta = 3.141592653589793 * i / kStacks;
      const double phi = 2 * 3.141592653589793 * j / kSlices;
      points.Add(
          P3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)));
    }
  }
  std::vector<Pi3A> polys;
  const auto at = [](int i, int j) { return i * kSlices + j % kSlices; };
  const auto triangle = [&](int a, int b, int c) {
    Pi3A poly;
    for (const int k : {a, b, c}) poly.Add(Pi3(k, k, -1));
    polys.push_back(poly);
  };
  for (int i = 0; i < kStacks; ++i) {
    for (int j = 0; j < kSlices; ++j) {
      triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  part.SetPosition(points);
  part.SetNormal(points);
  part.SetPoly(polys);
  d3D_PgonsA mesh;
  mesh.Add(part);
  return mesh;
}

// Every corner's position and normal, as the driver takes them.
inline void corner_arrays(const d3D_Polygons& part, std::vector<float>* positions,
                          std::vector<float>* normals) {
  for (const Pi3A& poly : part.Polys()) {
    for (int k = 0; k < poly.GetCount(); ++k) {
      const P3 p = part.Positions()[poly[k].x];
      const P3 n = part.Normals()[poly[k].y];
      positions->insert(positions->end(), {float(p.x), float(p.y), float(p.z)});
      normals->insert(normals->end(), {float(n.x), float(n.y), float(n.z)});
    }
  }
}

// The triangles of a mesh, as a stream a preview is drawn from.
class MeshTriangles : public TriangleStream {
 public:
  explicit MeshTriangles(const d3D_PgonsA& mesh) : m_mesh(mesh) {}
  E6 GetExtent() const override { return m_mesh.GetExtent(); }
  bool ForEachBatch(const std::function<void(const TriangleBatch&)>& take) override {
    for (const d3D_Pgons1& part : m_mesh.PartList()) {
      std::vector<float> positions, normals;
      corner_arrays(part, &positions, &normals);
      // Two batches a part, as a stream may hand them.
      const std::size_t half = positions.size() / 18 * 9;
      take({part.GetColor(), std::span(positions).first(half), std::span(normals).first(half)});
      take({part.GetColor(), std::span(positions).subspan(half), std::span(normals).subspan(half)});
    }
    return true;
  }

 private:
  const d3D_PgonsA& m_mesh;
};

}  // namespace view_test
