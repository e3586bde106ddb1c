// The array-mesh passes every model goes through on reading and writing:
// packing (each quad of a grid brings its own four corners, so three of four
// positions merge), splitting into triangles, and the conversion to the
// vector mesh and back. The time should grow about linearly with the quads.
// Then the texture coordinates that every OBJ and PLY output of a read mesh
// needs, and the normals of a read mesh that has none, on bench/peers'
// sphere.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/bench_support.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "model/gons.h"
#include "model/mesh_convert.h"
#include "model/mesh_normals.h"
#include "model/pgons.h"
#include "platform/text_codec.h"

namespace {

// A grid of about `count` quads, every quad with its own corner positions
// and one shared normal.
d3D_Polygons QuadGrid(int count) {
  const int cells = int(std::sqrt(double(count)));
  P3A positions;
  std::vector<Pi3A> polys;
  auto corner = [](int i, int j) {
    return P3(i * 0.5, j * 0.5, std::sin(i * 0.1) * std::cos(j * 0.1));
  };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      Pi3A poly;
      for (const P3& p : {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)}) {
        poly.Add(Pi3(positions.Add(p), 0, -1));
      }
      polys.push_back(poly);
    }
  }
  P3A normals;
  normals.Add(P3(0, 0, 1));
  d3D_Polygons mesh;
  mesh.SetPosition(positions);
  mesh.SetNormal(normals);
  mesh.SetPoly(polys);
  return mesh;
}

// bench/peers' sphere (a million triangles) as the STL reader gives it.
GonsA SphereGons() {
  const std::filesystem::path stl =
      std::filesystem::temp_directory_path() / "bench_mesh_pack_sphere.stl";
  WriteSphereStl(stl.string());
  const std::wstring name = platform::from_utf8(stl.string());
  GonsA model = STL_ToGonsA(name.c_str());
  std::filesystem::remove(stl);
  return model;
}

// The texture coordinates every OBJ and PLY output of a read mesh needs.
void BM_CalcTexUV_Sphere(benchmark::State& state) {
  const GonsA sphere = SphereGons();
  for (auto _ : state) {
    state.PauseTiming();
    GonsA model = sphere;
    state.ResumeTiming();
    model = GonsA_CalcTexUV(std::move(model));
    benchmark::DoNotOptimize(model.front().TexUVs().size());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(sphere.front().Polys().size()));
}

// The smooth normals, merged, that an OBJ file read without normals gets
// before it is saved, on the sphere's shared positions.
void BM_CalcPackedNormal_Sphere(benchmark::State& state) {
  GonsA sphere = SphereGons();
  sphere.front().SetNormal({});
  for (auto _ : state) {
    state.PauseTiming();
    Gons1 part = sphere.front();
    state.ResumeTiming();
    Gons_CalcPackedNormal(&part, 30);
    benchmark::DoNotOptimize(part.Normals().size());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(sphere.front().Polys().size()));
}

void BM_PackPosition(benchmark::State& state) {
  const d3D_Polygons input = QuadGrid(int(state.range(0)));
  for (auto _ : state) {
    d3D_Polygons mesh = input;
    mesh.PackPosition();
    benchmark::DoNotOptimize(mesh.GetPositionCount());
  }
  state.SetItemsProcessed(state.iterations() * input.GetCount());
}

void BM_ToTriangle(benchmark::State& state) {
  d3D_Polygons input = QuadGrid(int(state.range(0)));
  input.PackPosition();
  input.CalcTexUV(P2(100, 100));
  for (auto _ : state) {
    const d3D_Polygons tri = Pgons_ToTriangle(input);
    benchmark::DoNotOptimize(tri.GetCount());
  }
  state.SetItemsProcessed(state.iterations() * input.GetCount());
}

void BM_RoundTrip(benchmark::State& state) {
  d3D_PgonsA model;
  d3D_Polygons mesh = QuadGrid(int(state.range(0)));
  mesh.CalcTexUV(P2(100, 100));
  model.Add(d3D_Pgons1(mesh, 0xC0C0C0, L"", L"grid"));
  for (auto _ : state) {
    const d3D_PgonsA back = To_PgonsA(To_GonsA(model));
    benchmark::DoNotOptimize(back.GetCount());
  }
  state.SetItemsProcessed(state.iterations() * mesh.GetCount());
}

#define QUAD_COUNTS ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_PackPosition) QUAD_COUNTS;
BENCHMARK(BM_ToTriangle) QUAD_COUNTS;
BENCHMARK(BM_RoundTrip) QUAD_COUNTS;
BENCHMARK(BM_CalcTexUV_Sphere)->MinWarmUpTime(0.5)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcPackedNormal_Sphere)
    ->MinWarmUpTime(0.5)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
