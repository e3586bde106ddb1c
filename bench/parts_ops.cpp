// The drawing-model operations on parts of 10k, 100k and 1M triangles: the
// convex merging of a flat square grid (each square's two triangles merge)
// and of discs cut into fans (each disc merges back into one face over six
// passes), and the retyping of the ridges of the wavy grid of the tests. Time should grow
// about linearly; the counter maxrss_MiB is the peak resident size of the
// process so far.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "model/parts_ops.h"
#include "tests/model/parts_builders.h"

namespace {

// About that many triangles of a flat grid of unit squares, in row order.
Parts1 FlatGridPart(std::int64_t triangles) {
  const int cells = int(std::sqrt(double(triangles) / 2.0));
  Parts1 p;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      p.SetFace(P3(i, j, 0), P3(i + 1, j, 0), P3(i + 1, j + 1, 0));
      p.SetFace(P3(i, j, 0), P3(i + 1, j + 1, 0), P3(i, j + 1, 0));
    }
  }
  return p;
}

// About that many triangles as discs of 64 rim points, each cut into a fan
// about its first point, side by side in one plane.
Parts1 DiscsPart(std::int64_t triangles) {
  constexpr int kRim = 64;
  std::vector<P3> rim;
  for (int k = 0; k < kRim; ++k) {
    const double a = 2 * std::numbers::pi * k / kRim;
    rim.push_back(P3(std::cos(a), std::sin(a), 0));
  }
  const std::int64_t discs = triangles / (kRim - 2);
  const int row = int(std::sqrt(double(discs))) + 1;
  Parts1 p;
  for (std::int64_t d = 0; d < discs; ++d) {
    const P3 at(3.0 * double(d % row), 3.0 * double(d / row), 0);
    for (int k = 1; k + 1 < kRim; ++k)
      p.SetFace(at + rim[0], at + rim[std::size_t(k)], at + rim[std::size_t(k) + 1]);
  }
  return p;
}

void Finish(benchmark::State& state, std::int64_t count) {
  state.counters["elements"] = double(count);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MakeConvex(benchmark::State& state, Parts1&& part) {
  PartsA input;
  input.Add(std::move(part));
  std::int64_t faces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PartsA model = input;
    state.ResumeTiming();
    PartsA_Fnc_MakeConvex(&model);
    faces = model.GetFaceCount();
  }
  Finish(state, faces);
}

void BM_MakeConvex(benchmark::State& state) { MakeConvex(state, FlatGridPart(state.range(0))); }
void BM_MakeConvexDiscs(benchmark::State& state) { MakeConvex(state, DiscsPart(state.range(0))); }

void BM_ChangeEdge(benchmark::State& state) {
  Parts input = Grid(int(std::sqrt(double(state.range(0)) / 2.0)));
  input.MakeEdge();
  std::int64_t edges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Parts p = input;
    state.ResumeTiming();
    Parts__Fnc_ChangeEdge(&p, 'h');
    Parts__Fnc_ChangeEdge(&p, 'w');
    edges = p.GetEdgeCount();
  }
  Finish(state, edges);
}

BENCHMARK(BM_MakeConvex) SIZES_10K_TO_1M;
BENCHMARK(BM_MakeConvexDiscs) SIZES_10K_TO_1M;
BENCHMARK(BM_ChangeEdge) SIZES_10K_TO_1M;

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
