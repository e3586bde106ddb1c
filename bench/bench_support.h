// What the benchmark programs share: the peak resident size, and a main
// that keeps freed memory in the process.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "platform/allocator.h"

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
