// Small models built in code for the writer tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/gons.h"

// A w x h grid of squares, each two triangles, with texture coordinates:
// (w + 1)(h + 1) positions and 2wh triangles.
inline Gons1 GridPart(int w, int h, const std::wstring& name, std::uint32_t color) {
  std::vector<Vector3<double>> pos;
  std::vector<Vector2<double>> uv;
  for (int y = 0; y <= h; ++y) {
    for (int x = 0; x <= w; ++x) {
      pos.push_back({double(x), double(y), double((x * y) % 3) * 0.5});
      uv.push_back({double(x) / w, double(y) / h});
    }
  }
  PolyList polys;
  auto at = [w](int x, int y) { return std::int32_t(y * (w + 1) + x); };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::int32_t a = at(x, y), b = at(x + 1, y), c = at(x + 1, y + 1), d = at(x, y + 1);
      polys.push_back({{a, -1, a}, {b, -1, b}, {c, -1, c}});
      polys.push_back({{a, -1, a}, {c, -1, c}, {d, -1, d}});
    }
  }
  Gons1 part;
  part.SetPosition(pos);
  part.SetTexUV(uv);
  part.SetPoly(polys);
  part.SetName(name);
  part.SetColor(color);
  return part;
}

inline std::size_t FaceCount(const GonsA& g) {
  std::size_t n = 0;
  for (const Gons1& part : g) n += part.Polys().size();
  return n;
}
