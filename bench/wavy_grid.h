// What the format benchmarks share: the model they write and read (a wavy,
// textured grid of about `triangles` triangles in `parts` parts side by
// side, its positions shared between faces as the writers keep them), its
// face counts and the counters every run reports.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "model/gons.h"
#include "model/pgons.h"

inline Gons1 WavyGridPart(std::int64_t triangles, int part) {
  using V3 = Vector3<double>;
  const int cells = int(std::sqrt(double(triangles) / 2.0));
  std::vector<V3> pos;
  std::vector<Vector2<double>> uv;
  PolyList polys;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      pos.push_back({i * 10.0, j * 10.0 + part * 1e5, std::sin(i * 0.1) * std::cos(j * 0.13) * 50});
      uv.push_back({double(i) / cells, double(j) / cells});
    }
  }
  const auto at = [cells](int i, int j) { return std::int32_t(j * (cells + 1) + i); };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const std::int32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      polys.push_back({{a, -1, a}, {b, -1, b}, {c, -1, c}});
      polys.push_back({{a, -1, a}, {c, -1, c}, {d, -1, d}});
    }
  }
  Gons1 g;
  g.SetName(L"part" + std::to_wstring(part));
  g.SetTexture(L"/textures/grid.png");
  g.SetPosition(std::move(pos));
  g.SetTexUV(std::move(uv));
  g.SetPoly(std::move(polys));
  return g;
}

inline GonsA WavyGrid(std::int64_t triangles, int parts) {
  GonsA model;
  model.SetName(L"grid");
  for (int k = 0; k < parts; ++k) model.push_back(WavyGridPart(triangles / parts, k));
  return model;
}

inline std::int64_t Faces(const GonsA& model) {
  std::int64_t n = 0;
  for (const Gons1& part : model) n += part.GetCountPoly();
  return n;
}

inline std::int64_t Faces(const d3D_PgonsA& model) {
  std::int64_t n = 0;
  for (const d3D_Pgons1& part : model.PartList()) n += part.GetCount();
  return n;
}

// The counters of a run over a file, which is removed.
inline void Finish(benchmark::State& state, const std::wstring& file, std::int64_t faces) {
  state.counters["faces"] = double(faces);
  state.counters["file_MiB"] = double(std::filesystem::file_size(file)) / (1 << 20);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(std::filesystem::path(file));
}
