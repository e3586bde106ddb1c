// The qpx text form of a drawing model on generated parts of 10k, 100k and
// 1M triangles (the wavy grid of the model tests, with its ridges, so that
// every block is filled): the text written to bytes and those bytes read
// back. 1M should take no more than 12 times 100k. The counter maxrss_MiB is
// the peak resident size of the process so far; run one size alone to read
// its own peak.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "formats/native/qpx_text.h"
#include "model/parts_array.h"
#include "tests/model/parts_builders.h"

namespace {

PartsA GridModel(std::int64_t triangles) {
  Parts1 part;
  part = Grid(int(std::sqrt(double(triangles) / 2.0)));
  part.MakeEdge();
  PartsA model;
  model.Add(std::move(part));
  return model;
}

void Finish(benchmark::State& state, std::size_t bytes) {
  state.counters["MiB"] = double(bytes) / (1024.0 * 1024.0);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_QpxWrite(benchmark::State& state) {
  const PartsA model = GridModel(state.range(0));
  std::vector<char> bytes;
  for (auto _ : state) {
    PartsA_ExportTxtBytes(model, L"/usr/bin/quenta", bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  Finish(state, bytes.size());
}

void BM_QpxRead(benchmark::State& state) {
  std::vector<char> bytes;
  PartsA_ExportTxtBytes(GridModel(state.range(0)), L"/usr/bin/quenta", bytes);
  for (auto _ : state) {
    PartsA model;
    PartsA_ImportTxtBytes(model, std::string_view(bytes.data(), bytes.size()));
    benchmark::DoNotOptimize(model.GetFaceCount());
  }
  Finish(state, bytes.size());
}

BENCHMARK(BM_QpxWrite)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QpxRead)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
