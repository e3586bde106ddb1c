// The mesh passes a reader runs after loading, on generated models of 10k,
// 100k and 1M triangles: pack (merging the corners that every face brought
// along), triangulation (quads and some pentagons) and vertex normals at 30
// degrees. Time should grow about linearly. The counter maxrss_MiB is the
// peak resident size of the process so far; run one size alone
// (--benchmark_filter=Pipeline/1000000) to read its own peak.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/bench_support.h"
#include "model/gons.h"
#include "model/mesh_triangulation.h"
#include "model/vector_mesh_ops.h"

namespace {

using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

constexpr int kParts = 4;

// One part of a wavy grid with about `triangles` triangles, as a face-by-
// face reader gives it: every face with positions of its own. Every ninth
// cell is a pentagon with a corner in the middle of its first edge.
Gons1 GridPart(std::int64_t triangles, int part) {
  const int cells = int(std::sqrt(double(triangles) / 2.0));
  std::vector<V3> pos;
  PolyList polys;
  pos.reserve(std::size_t(cells) * cells * 4);
  polys.reserve(std::size_t(cells) * cells);
  auto at = [part](double i, double j) {
    return V3(i, j + part * 1e4, std::sin(i * 0.1) * std::cos(j * 0.13));
  };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      std::vector<V3> corners{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      if ((i + j) % 9 == 0) corners.insert(corners.begin() + 1, at(i + 0.5, j));
      PolyCorners poly;
      for (const V3& c : corners) {
        poly.push_back({std::int32_t(pos.size()), -1, -1});
        pos.push_back(c);
      }
      polys.push_back(std::move(poly));
    }
  }
  Gons1 g;
  g.SetPosition(pos);
  g.SetPoly(polys);
  return g;
}

GonsA Model(std::int64_t triangles) {
  GonsA model;
  model.SetName(L"grid");
  for (int k = 0; k < kParts; ++k) model.push_back(GridPart(triangles / kParts, k));
  return model;
}

std::int64_t Polygons(const GonsA& model) {
  std::int64_t n = 0;
  for (const Gons1& part : model) n += part.GetCountPoly();
  return n;
}

template <typename Step>
void Run(benchmark::State& state, Step step) {
  const GonsA input = Model(state.range(0));
  std::int64_t polygons = 0;
  for (auto _ : state) {
    const GonsA out = step(input);
    polygons = Polygons(out);
    benchmark::DoNotOptimize(polygons);
  }
  state.counters["polygons"] = double(polygons);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Pack(benchmark::State& state) {
  Run(state, [](const GonsA& m) { return GonsA_Pack(m); });
}

void BM_Triangulation(benchmark::State& state) {
  Run(state, [](const GonsA& m) { return GonsA_Triangulation(m); });
}

void BM_Normals(benchmark::State& state) {
  Run(state, [](const GonsA& m) { return GonsA_ReCalcNormal(m, 30); });
}

void BM_Pipeline(benchmark::State& state) {
  Run(state,
      [](const GonsA& m) { return GonsA_ReCalcNormal(GonsA_Triangulation(GonsA_Pack(m)), 30); });
}

BENCHMARK(BM_Pack) SIZES_10K_TO_1M;
BENCHMARK(BM_Triangulation) SIZES_10K_TO_1M;
BENCHMARK(BM_Normals) SIZES_10K_TO_1M;
BENCHMARK(BM_Pipeline) SIZES_10K_TO_1M;

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
