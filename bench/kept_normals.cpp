// The corner normals a preview makes for the triangles it keeps of a part
// without normals (Gons_KeptCornerNormals at 30 degrees), on a wavy grid of
// 10k, 100k and 1M triangles: every other triangle dropped, as the half of
// a closed model turned away, and all but one in eight, as a large model
// seen whole. The counter maxrss_MiB is the peak resident size so far.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench/bench_support.h"
#include "bench/wavy_grid.h"
#include "model/mesh_normals.h"

namespace {

void Kept(benchmark::State& state, std::size_t keepOneIn) {
  const Gons1 part = WavyGridPart(state.range(0), 0);
  std::vector<char> dropped(part.Polys().size());
  for (std::size_t f = 0; f < dropped.size(); ++f) dropped[f] = f % keepOneIn == 0 ? 0 : 1;
  std::size_t corners = 0;
  for (auto _ : state) {
    const std::vector<Vector3<double>> normals = Gons_KeptCornerNormals(part, 30, dropped);
    corners = normals.size();
    benchmark::DoNotOptimize(normals.data());
  }
  state.counters["corners"] = double(corners);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_KeptHalf(benchmark::State& state) { Kept(state, 2); }
void BM_KeptEighth(benchmark::State& state) { Kept(state, 8); }

BENCHMARK(BM_KeptHalf) SIZES_10K_TO_1M;
BENCHMARK(BM_KeptEighth) SIZES_10K_TO_1M;

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
