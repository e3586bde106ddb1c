// Small generated meshes for the triangulation and normal tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/gons.h"

namespace mesh_fixtures {

using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;
using Polys = PolyList;

inline Gons1 MakePart(const std::vector<V3>& pos, const Polys& polys) {
  Gons1 g;
  g.SetPosition(pos);
  g.SetPoly(polys);
  return g;
}

// A corner on position p with no normal and no texture coordinate.
inline VL3 C(std::int32_t p) { return {p, -1, -1}; }

// The unit cube, faces counter-clockwise seen from outside.
inline Gons1 Cube() {
  const std::vector<V3> pos{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  Polys polys;
  for (const auto& f : faces) polys.push_back({C(f[0]), C(f[1]), C(f[2]), C(f[3])});
  return MakePart(pos, polys);
}

// A wavy nx x ny grid of quads, every seventh cell as two triangles and
// every eleventh as a pentagon with a mid-edge corner.
inline Gons1 WavyGrid(int nx, int ny, double phase) {
  std::vector<V3> pos;
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) {
      pos.push_back({double(i), double(j), std::sin(i * 0.3 + phase) * std::cos(j * 0.2)});
    }
  }
  Polys polys;
  int cell = 0;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i, ++cell) {
      const std::int32_t a = j * (nx + 1) + i;
      const std::int32_t b = a + 1;
      const std::int32_t c = b + nx + 1;
      const std::int32_t d = a + nx + 1;
      if (cell % 7 == 0) {
        polys.push_back({C(a), C(b), C(c)});
        polys.push_back({C(c), C(d), C(a)});
      } else if (cell % 11 == 0) {
        const V3 mid = (pos[std::size_t(a)] + pos[std::size_t(b)]) * 0.5;
        pos.push_back(mid);
        polys.push_back({C(a), C(std::int32_t(pos.size() - 1)), C(b), C(c), C(d)});
      } else {
        polys.push_back({C(a), C(b), C(c), C(d)});
      }
    }
  }
  return MakePart(pos, polys);
}

inline GonsA WavyModel(int parts) {
  GonsA model;
  model.SetName(L"waves");
  for (int k = 0; k < parts; ++k) {
    Gons1 part = WavyGrid(6 + k, 5 + 2 * k, k * 0.7);
    part.SetName(L"part" + std::to_wstring(k));
    model.push_back(part);
  }
  return model;
}

}  // namespace mesh_fixtures
