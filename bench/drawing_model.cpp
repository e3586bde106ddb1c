// The drawing model on generated parts of 10k, 100k and 1M triangles: a
// part built face by face with position merging, its ridge information
// (MakeEdge, and MakeFaceEdge alone on faces whose ridge numbers were
// dropped), one level of face subdivision, and the conversions to and from
// the array mesh. Time should
// grow about linearly. The Open* cases time the steps that build the drawing
// model a viewer shows of an opened 100k-triangle STL sphere (the model of
// bench/first_paint's 100k one), step by step, with 1 and 2 OpenMP threads. The counter maxrss_MiB
// is the peak resident size of the process so far; run one size alone
// (--benchmark_filter=Build/1000000) to read its own peak.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "convert/load_dispatch.h"
#include "model/mesh_convert.h"
#include "model/parts_array.h"
#include "model/parts_mesh_convert.h"
#include "model/parts_ops.h"
#include "model/vector_mesh_ops.h"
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

// bench/first_paint's 100k sphere: 250 slices, 201 stacks, radius 50,
// 100,000 triangles with every facet's corners of its own.
std::string SphereStl() {
  constexpr int kSlices = 250, kStacks = 201;
  const std::string path =
      (std::filesystem::temp_directory_path() / "drawing_model_sphere.stl").string();
  const auto point = [](int i, int j, float out[3]) {
    const double theta = 2 * std::numbers::pi * i / kSlices;
    const double phi = std::numbers::pi * j / kStacks;
    out[0] = float(50 * std::sin(phi) * std::cos(theta));
    out[1] = float(50 * std::sin(phi) * std::sin(theta));
    out[2] = float(50 * std::cos(phi));
  };
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return path;
  const char header[80] = {};
  std::fwrite(header, 1, 80, file);
  const std::uint32_t count = 2 * kSlices * kStacks - 2 * kSlices;
  std::fwrite(&count, 4, 1, file);
  const auto facet = [&](const float* a, const float* b, const float* c) {
    const float normal[3] = {};
    std::fwrite(normal, 4, 3, file);
    for (const float* v : {a, b, c}) std::fwrite(v, 4, 3, file);
    const std::uint16_t attribute = 0;
    std::fwrite(&attribute, 2, 1, file);
  };
  for (int j = 0; j < kStacks; ++j) {
    for (int i = 0; i < kSlices; ++i) {
      float a[3], b[3], c[3], d[3];
      point(i, j, a), point(i + 1, j, b), point(i + 1, j + 1, c), point(i, j + 1, d);
      if (j > 0) facet(a, c, b);
      if (j < kStacks - 1) facet(a, d, c);
    }
  }
  std::fclose(file);
  return path;
}

// The steps of the open, each one's input made by the ones before.
enum class OpenStep { read, toParts, convex1, convex2, ridges, all };

d3D_PgonsA ReadSphere(const std::string& path) {
  LoadScope scope;
  return To_PgonsA(GonsA_CalcNormal(To_GonsA(std::filesystem::path(path).wstring(), scope), false));
}

PartsA OpenedUpTo(const d3D_PgonsA& mesh, OpenStep last) {
  PartsA parts = PgonsA_ToPartsA(mesh);
  if (last > OpenStep::convex1) PartsA_Fnc_MakeConvex(&parts);
  if (last > OpenStep::convex2) PartsA_Fnc_MakeConvex(&parts);
  return parts;
}

void BM_Open(benchmark::State& state, OpenStep step) {
  const int before = omp_get_max_threads();
  omp_set_num_threads(int(state.range(0)));
  const std::string path = SphereStl();
  // The whole route starts on a heap that nothing has used yet.
  const bool steps = step != OpenStep::all;
  const d3D_PgonsA mesh = steps ? ReadSphere(path) : d3D_PgonsA();
  const PartsA input = steps && step > OpenStep::toParts ? OpenedUpTo(mesh, step) : PartsA();
  std::int64_t count = 0;
  for (auto _ : state) {
    if (step == OpenStep::all) {
      PartsA parts = OpenedUpTo(ReadSphere(path), OpenStep::ridges);
      PartsA_Fnc_ChangeEdge(&parts, 'w');
      count = parts.GetEdgeCount();
    } else if (step == OpenStep::read) {
      count = ReadSphere(path).Get(0).GetCount();
    } else if (step == OpenStep::toParts) {
      count = PgonsA_ToPartsA(mesh).GetFaceCount();
    } else {
      state.PauseTiming();
      PartsA parts = input;
      state.ResumeTiming();
      if (step == OpenStep::ridges) {
        PartsA_Fnc_ChangeEdge(&parts, 'w');
        count = parts.GetEdgeCount();
      } else {
        PartsA_Fnc_MakeConvex(&parts);
        count = parts.GetFaceCount();
      }
    }
    benchmark::DoNotOptimize(count);
  }
  std::filesystem::remove(path);
  omp_set_num_threads(before);
  state.counters["elements"] = double(count);
  state.counters["maxrss_MiB"] = MaxRssMiB();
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
#define OPEN_STEP(name, step)            \
  BENCHMARK_CAPTURE(BM_Open, name, step) \
      ->Arg(1)                           \
      ->Arg(2)                           \
      ->MinWarmUpTime(0.3)               \
      ->MinTime(1.0)                     \
      ->Unit(benchmark::kMillisecond)
OPEN_STEP(read, OpenStep::read);
OPEN_STEP(toParts, OpenStep::toParts);
OPEN_STEP(convex1, OpenStep::convex1);
OPEN_STEP(convex2, OpenStep::convex2);
OPEN_STEP(ridges, OpenStep::ridges);
// The whole route once: run alone (--benchmark_filter=Open/all/2) it works
// on fresh memory, as a program's open does.
BENCHMARK_CAPTURE(BM_Open, all, OpenStep::all)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
