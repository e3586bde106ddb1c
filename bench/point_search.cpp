// Merging positions as the drawing model does while it builds a part: every
// position is looked up with P3A::Search and appended when it is new. Each
// corner of a grid of quads is added once per quad that uses it (about four
// times), so most look-ups hit. The time should grow about linearly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_support.h"
#include "geometry/point_array.h"

namespace {

// The corners of the quads of a grid, quad by quad, about `count` in all.
std::vector<P3> QuadCorners(int count) {
  const int cells = int(std::sqrt(count / 4.0));
  std::vector<P3> out;
  out.reserve(std::size_t(cells) * cells * 4);
  auto corner = [](int i, int j) {
    return P3(i * 0.5, j * 0.5, std::sin(i * 0.1) * std::cos(j * 0.1));
  };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      out.push_back(corner(i, j));
      out.push_back(corner(i + 1, j));
      out.push_back(corner(i + 1, j + 1));
      out.push_back(corner(i, j + 1));
    }
  }
  return out;
}

void BM_SearchAdd(benchmark::State& state) {
  const std::vector<P3> input = QuadCorners(int(state.range(0)));
  for (auto _ : state) {
    P3A positions;
    for (const P3& p : input) {
      if (positions.Search(p) < 0) positions.Add(p);
    }
    benchmark::DoNotOptimize(positions.GetSize());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(input.size()));
}

BENCHMARK(BM_SearchAdd)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
