// Models whose corners crowd onto few positions, converted OBJ to STL
// through Convert3D in the process (bench_convert's route without the
// process's start): one face of 8,000 corners round four positions (a
// 16 KB file), a fan of 80,000 triangles round one apex on a flat disc and
// on a cone, and a grid of the same size for comparison. Also the steps
// that crowding made slow on their own: the smooth normals of those parts
// and the triangles of a polygon of 20,000 corners. The counter maxrss_MiB
// is the peak resident size so far.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/wavy_grid.h"
#include "convert/convert3d.h"
#include "geometry/triangulation.h"
#include "model/mesh_normals.h"
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

enum class Shape { face, disc, cone, grid };

// The part of the shape, as the OBJ reader makes it.
Gons1 PartOf(Shape shape) {
  std::vector<Vector3<double>> positions;
  PolyList polys;
  const auto corner = [](std::int32_t p) { return Vector3<std::int32_t>(p, -1, -1); };
  if (shape == Shape::face) {
    positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    polys.emplace_back();
    for (int k = 0; k < 8000; ++k) polys[0].push_back(corner(k % 4));
  } else if (shape == Shape::grid) {
    return WavyGridPart(80000, 0);
  } else {
    constexpr int kFan = 80000;
    positions.push_back({0, 0, shape == Shape::cone ? 1.0 : 0.0});
    for (int k = 0; k < kFan; ++k) {
      const double a = 2 * std::numbers::pi * k / kFan;
      positions.push_back({std::cos(a), std::sin(a), 0});
      polys.push_back({corner(0), corner(1 + k), corner(1 + (k + 1) % kFan)});
    }
  }
  Gons1 part;
  part.SetPosition(positions);
  part.SetPoly(polys);
  return part;
}

// The shape written as an OBJ file.
fs::path ObjOf(Shape shape) {
  static const char* const kNames[] = {"face", "disc", "cone", "grid"};
  const fs::path path =
      fs::temp_directory_path() / ("crowded_" + std::string(kNames[int(shape)]) + ".obj");
  const Gons1 part = PartOf(shape);
  FILE* file = std::fopen(path.string().c_str(), "w");
  for (const auto& p : part.Positions()) std::fprintf(file, "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
  for (const auto& poly : part.Polys()) {
    std::fputc('f', file);
    for (const auto& c : poly) std::fprintf(file, " %d", c.x + 1);
    std::fputc('\n', file);
  }
  std::fclose(file);
  return path;
}

void Convert(benchmark::State& state, Shape shape) {
  const fs::path obj = ObjOf(shape);
  const fs::path stl = fs::temp_directory_path() / "crowded_out.stl";
  const std::wstring in = platform::from_utf8(obj.string());
  const std::wstring out = platform::from_utf8(stl.string());
  for (auto _ : state) {
    Convert3D convert;
    if (convert.Import(in.c_str(), 0) == 0 || convert.Export(out.c_str(), 1) == 0)
      state.SkipWithError("not converted");
  }
  state.counters["maxrss_MiB"] = MaxRssMiB();
  fs::remove(obj);
  fs::remove(stl);
}

void Normals(benchmark::State& state, Shape shape) {
  const Gons1 part = PartOf(shape);
  for (auto _ : state) {
    Gons1 made = part;
    Gons_CalcPackedNormal(&made, 30);
    benchmark::DoNotOptimize(made.Normals().data());
  }
  state.counters["maxrss_MiB"] = MaxRssMiB();
}

void BM_ConvertFaceRoundFourPositions(benchmark::State& s) { Convert(s, Shape::face); }
void BM_ConvertFlatFan(benchmark::State& s) { Convert(s, Shape::disc); }
void BM_ConvertConeFan(benchmark::State& s) { Convert(s, Shape::cone); }
void BM_ConvertGrid(benchmark::State& s) { Convert(s, Shape::grid); }
void BM_NormalsFaceRoundFourPositions(benchmark::State& s) { Normals(s, Shape::face); }
void BM_NormalsConeFan(benchmark::State& s) { Normals(s, Shape::cone); }
void BM_NormalsGrid(benchmark::State& s) { Normals(s, Shape::grid); }

void BM_TriangulateCircle(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<Vector2<double>> points;
  std::vector<std::int32_t> index;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n;
    points.push_back({std::round(1e6 * std::cos(a)), std::round(1e6 * std::sin(a))});
    index.push_back(k);
  }
  index.push_back(0);
  for (auto _ : state) {
    const auto triangles = Poly_1_2D(points, index).Triangulation();
    benchmark::DoNotOptimize(triangles.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_ConvertFaceRoundFourPositions)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_ConvertFlatFan)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_ConvertConeFan)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_ConvertGrid)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_NormalsFaceRoundFourPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalsConeFan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalsGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangulateCircle)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
