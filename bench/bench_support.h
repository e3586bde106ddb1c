// What the benchmark programs share: the peak resident size, a main that
// keeps freed memory in the process, and bench/peers' sphere.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "platform/allocator.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

// The peak resident size of the process so far, in MiB.
inline double MaxRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// Every size is measured warm: the first runs of a size fill the heap and
// the page tables that the timed runs then reuse, as the many runs of the
// small sizes do anyway (see RunBenchmarks). Timing the first run of 1M
// alone made it look superlinear. Two seconds of timed runs give 1M several
// iterations even on two cores, where one run alone varies by half.
#define SIZES_10K_TO_1M                                                            \
  ->Arg(10000)->Arg(100000)->Arg(1000000)->MinWarmUpTime(0.5)->MinTime(2.0)->Unit( \
      benchmark::kMillisecond)

// Runs the benchmarks the command line selects. By default glibc gives freed
// blocks above a moving threshold back to the system, and a worker thread's
// heap (64 MiB at most) as soon as it is empty, so each run of 1M faults its
// pages in afresh while the smaller sizes keep reusing theirs, and the ratio
// would measure the allocator. No blocks of their own mapping (a list of a
// million elements is larger than any mapping threshold), no trimming and a
// pad of one heap (which keeps emptied heaps) leave every size on the memory
// its warm-up took.
inline int RunBenchmarks(int argc, char** argv) {
  platform::setup_allocator();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// bench/peers' sphere: 1000 slices and 500 stacks, the poles closing the
// first and last ring; written facet by facet so that it takes no memory.
inline void WriteSphereStl(const std::string& path) {
  constexpr int kSlices = 1000, kStacks = 500;
  const auto point = [](int index, float out[3]) {
    if (index == 0) {
      out[0] = 0, out[1] = 0, out[2] = 1;
      return;
    }
    if (index == 1 + (kStacks - 1) * kSlices) {
      out[0] = 0, out[1] = 0, out[2] = -1;
      return;
    }
    const int ring = (index - 1) / kSlices + 1, j = (index - 1) % kSlices;
    const double theta = M_PI * ring / kStacks, phi = 2 * M_PI * j / kSlices;
    out[0] = float(std::sin(theta) * std::cos(phi));
    out[1] = float(std::sin(theta) * std::sin(phi));
    out[2] = float(std::cos(theta));
  };
  const auto at = [](int ring, int j) { return 1 + (ring - 1) * kSlices + j % kSlices; };
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  char header[80] = "bench/peers sphere";
  std::fwrite(header, 1, 80, file);
  const std::uint32_t count = 2 * kSlices * (kStacks - 1);
  std::fwrite(&count, 4, 1, file);
  const auto facet = [&](int a, int b, int c) {
    float v[3][3];
    point(a, v[0]), point(b, v[1]), point(c, v[2]);
    const float u[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const float w[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& x : n) x = length > 0 ? x / length : 0;
    std::fwrite(n, 4, 3, file);
    std::fwrite(v, 4, 9, file);
    const std::uint16_t attribute = 0;
    std::fwrite(&attribute, 2, 1, file);
  };
  for (int j = 0; j < kSlices; ++j) facet(0, at(1, j), at(1, j + 1));
  for (int i = 1; i < kStacks - 1; ++i) {
    for (int j = 0; j < kSlices; ++j) {
      facet(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      facet(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  const int south = 1 + (kStacks - 1) * kSlices;
  for (int j = 0; j < kSlices; ++j) facet(at(kStacks - 1, j + 1), at(kStacks - 1, j), south);
  std::fclose(file);
}
