// The exact merge of an STL file's lists on bench/peers' sphere (1M
// facets): its three million corners, about half a million of them
// distinct, and its million facet normals, nearly all distinct.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "geometry/exact_index.h"

namespace {

// Both lists keep file order: facet i has its normal at index i and its corners at 3i to 3i + 2.
struct SphereLists {
  std::vector<Vector3<float>> corners;
  std::vector<Vector3<float>> normals;
};

// Built on the first call and shared by both benchmarks. If the file cannot be opened, the lists
// stay empty.
const SphereLists& Lists() {
  static const SphereLists lists = [] {
    SphereLists out;
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/exact_merge_sphere.stl";
    WriteSphereStl(path);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return out;
    // An 80-byte header and the 4-byte facet count; the count is not used, since the loop below
    // runs until a read falls short.
    char header[84];
    if (std::fread(header, 1, 84, file) == 84) {
      float record[12];
      std::uint16_t attribute = 0;
      // Two reads per 50-byte facet, because a struct of both would be padded to 52 bytes.
      while (std::fread(record, 4, 12, file) == 12 && std::fread(&attribute, 2, 1, file) == 1) {
        out.normals.push_back({record[0], record[1], record[2]});
        for (int c = 1; c <= 3; ++c) {
          // Floats 0 to 2 are the normal, so corner c = 2 takes floats 6 to 8.
          out.corners.push_back({record[3 * c], record[3 * c + 1], record[3 * c + 2]});
        }
      }
    }
    std::fclose(file);
    ::unlink(path.c_str());
    return out;
  }();
  return lists;
}

void Merge(benchmark::State& state, const std::vector<Vector3<float>>& values) {
  std::size_t distinct = 0;
  for (auto _ : state) {
    const ExactMerged merged = ExactMerge(values);
    distinct = merged.distinct.size();
    benchmark::DoNotOptimize(merged.numbers.data());
  }
  state.counters["distinct"] = double(distinct);
  // A process-wide peak, so it includes the lists and any benchmark run earlier.
  state.counters["maxrss_MiB"] = MaxRssMiB();
}

// Lists() is evaluated before Merge starts its loop, which keeps the file work out of the timing.
void BM_MergeCorners(benchmark::State& state) { Merge(state, Lists().corners); }
void BM_MergeNormals(benchmark::State& state) { Merge(state, Lists().normals); }

}  // namespace

BENCHMARK(BM_MergeCorners)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeNormals)->MinTime(2.0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
