// The drawing model on generated parts of 10k, 100k and 1M triangles: a
// part built face by face with position merging, its ridge information
// (MakeEdge, and MakeFaceEdge alone on faces whose ridge numbers were
// dropped), one level of face subdivision, and the conversions to and from
// the array mesh. Time should
// grow about linearly. The counter maxrss_MiB is the peak resident size of
// the process so far; run one size alone
// (--benchmark_filter=Build/1000000) to read its own peak.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/bench_support.h"
#include "model/parts_array.h"
#include "model/parts_mesh_convert.h"
#include "tests/model/parts_builders.h"

namespace {

// The wavy grid of the tests with about that many triangles, added face by
// face: every corner is looked up among the positions, as a reader of a
// triangle file does.
Parts GridPart(std::int64_t triangles) { return Grid(int(std::sqrt(double(triangles) / 2.0))); }

// The same part with its ridges made and each face's ridge numbers
// dropped again, for MakeFaceEdge to fill.
Parts WithoutFaceRidges(std::int64_t triangles) {
  Parts p = GridPart(triangles);
  p.MakeEdge();
  for (int i = 0; i < p.GetFaceCount(); ++i) {
    const Face f = p.GetFace(i);
    p.SetFace(i, Face(f.VertNos(), f.IsPaint()));
  }
  return p;
}

void Finish(benchmark::State& state, std::int64_t count) {
  state.counters["elements"] = double(count);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Build(benchmark::State& state) {
  std::int64_t positions = 0;
  for (auto _ : state) {
    const Parts p = GridPart(state.range(0));
    positions = p.GetPositionCount();
    benchmark::DoNotOptimize(positions);
  }
  Finish(state, positions);
}

// op timed on a fresh copy of input in every run; count(part) afterwards
// is the counter.
template <typename Op, typename Count>
void OnCopies(benchmark::State& state, const Parts& input, Op op, Count count) {
  std::int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Parts p = input;
    state.ResumeTiming();
    op(p);
    n = count(p);
  }
  Finish(state, n);
}

// range(1): OpenMP threads.
void BM_MakeEdge(benchmark::State& state) {
  const Parts input = GridPart(state.range(0));
  const int before = omp_get_max_threads();
  omp_set_num_threads(int(state.range(1)));
  OnCopies(
      state, input, [](Parts& p) { p.MakeEdge(); },
      [](const Parts& p) { return p.GetEdgeCount(); });
  omp_set_num_threads(before);
}

void BM_MakeFaceEdge(benchmark::State& state) {
  OnCopies(
      state, WithoutFaceRidges(state.range(0)), [](Parts& p) { p.MakeFaceEdge(); },
      [](const Parts& p) { return p.GetFaceCount(); });
}

// One level of subdivision of the part with a smooth vertex at every
// position and its ridges made.
void BM_Subdivide(benchmark::State& state) {
  Parts input = GridPart(state.range(0));
  for (int i = 0; i < input.GetPositionCount(); ++i) input.SetVertex(input.GetPosition(i), 0);
  input.MakeEdge();
  std::int64_t faces = 0;
  for (auto _ : state) {
    Parts out;
    input.GetCCS(&out, 1);
    faces = out.GetFaceCount();
  }
  Finish(state, faces);
}

PartsA Model(std::int64_t triangles) {
  PartsA model;
  model.SetName(L"grid");
  model.Add(Parts1(GridPart(triangles), 0x808080, 0, L"grid"));
  return model;
}

void BM_ToPgonsA(benchmark::State& state) {
  const PartsA model = Model(state.range(0));
  std::int64_t polygons = 0;
  for (auto _ : state) {
    const d3D_PgonsA mesh = PartsA_ToPgonsA(model);
    polygons = mesh.Get(0).GetCount();
    benchmark::DoNotOptimize(polygons);
  }
  Finish(state, polygons);
}

void BM_ToPartsA(benchmark::State& state) {
  const d3D_PgonsA mesh = PartsA_ToPgonsA(Model(state.range(0)));
  std::int64_t faces = 0;
  for (auto _ : state) {
    const PartsA model = PgonsA_ToPartsA(mesh);
    faces = model.GetFaceCount();
    benchmark::DoNotOptimize(faces);
  }
  Finish(state, faces);
}

#define DRAWING_SIZES                                                              \
  ->Arg(10000)->Arg(100000)->Arg(1000000)->MinWarmUpTime(0.5)->MinTime(2.0)->Unit( \
      benchmark::kMillisecond)

BENCHMARK(BM_Build) DRAWING_SIZES;
BENCHMARK(BM_MakeEdge)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 4}})
    ->MinWarmUpTime(0.5)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFaceEdge) DRAWING_SIZES;
BENCHMARK(BM_Subdivide) DRAWING_SIZES;
BENCHMARK(BM_ToPgonsA) DRAWING_SIZES;
BENCHMARK(BM_ToPartsA) DRAWING_SIZES;

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
