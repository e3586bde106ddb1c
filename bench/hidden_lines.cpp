// Hidden-line removal of one oblique view of a town of boxes, prisms and
// turned boxes in eight parts (all over the town, or each a district of
// its own), of about 5k, 50k and 500k faces: the grids
// of face and part boxes against the plain walk over every face (left out
// at 500k faces, where it runs for a long time). The preparation of the
// parts (projection, face data, outline ridges) is timed with the cutting.
// Threads as OMP_NUM_THREADS says; the counters give faces, lines and the
// pages the conversion touched fresh (minor faults, which cost time here).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "bench/bench_support.h"
#include "model/hidden_lines.h"
#include "tests/model/hidden_line_scenes.h"

namespace {

constexpr int kParts = 8;

// A town of about that many faces (a box has six; the mix of kinds about
// seven on average), built once per size.
const PartsA& Town(std::int64_t faces, bool districts) {
  static std::map<std::pair<std::int64_t, bool>, PartsA> towns;
  auto it = towns.find({faces, districts});
  if (it == towns.end()) {
    const int boxes = int(faces / 7 / kParts);
    it = towns.emplace(std::pair(faces, districts), RandomTown(7, kParts, boxes, districts)).first;
  }
  return it->second;
}

// The oblique view of the four-view pages: from the front left, above.
Prj Oblique(const PartsA& model) {
  const E6 e = model.GetExtent();
  const P3 size = e.max - e.min;
  const P3 dir = P3(-7, -10, 3).Uni();
  return Prj(Eye(dir * size.Distance() * 2, '2', e.M()));
}

std::int64_t MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_Make2D(benchmark::State& state) {
  const PartsA& model = Town(state.range(0), state.range(2) != 0);
  const bool grid = state.range(1) != 0;
  const Prj prj = Oblique(model);
  std::int64_t lines = 0;
  const std::int64_t faults = MinorFaults();
  for (auto _ : state) {
    PartsCnvA cnv;
    for (const Parts1& p : model.PartList()) cnv.Add(PartsCnv(p));
    cnv.SetUseGrid(grid);
    PartsA visible, hidden;
    cnv.Make2D(&visible, &hidden, 0, 0, prj);
    lines = visible.GetLineCount() + hidden.GetLineCount();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["faces"] = double(model.GetFaceCount());
  state.counters["lines"] = double(lines);
  state.counters["faults"] = double(MinorFaults() - faults);
}

// The preparation alone: parts of another pen style are prepared (drawing
// form, projection, face data, outline ridges) and then left out.
void BM_Prepare(benchmark::State& state) {
  const PartsA& model = Town(state.range(0), false);
  const Prj prj = Oblique(model);
  for (auto _ : state) {
    PartsCnvA cnv;
    for (const Parts1& p : model.PartList()) {
      PartsCnv part(p);
      part.SetPStyle(1);
      cnv.Add(std::move(part));
    }
    PartsA visible, hidden;
    cnv.Make2D(&visible, &hidden, 0, 0, prj);
  }
  state.counters["faces"] = double(model.GetFaceCount());
}

}  // namespace

BENCHMARK(BM_Prepare)
    ->ArgName("faces")
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_Make2D)
    ->ArgNames({"faces", "grid", "districts"})
    ->Args({5000, 1, 0})
    ->Args({5000, 0, 0})
    ->Args({50000, 1, 0})
    ->Args({50000, 0, 0})
    ->Args({500000, 1, 0})
    ->Args({5000, 1, 1})
    ->Args({5000, 0, 1})
    ->Args({50000, 1, 1})
    ->Args({50000, 0, 1})
    ->Args({500000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The programs' allocator set-up: freed memory stays in the process.
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
