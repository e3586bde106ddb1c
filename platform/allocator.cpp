#include "platform/allocator.h"

#include <malloc.h>
#include <sys/mman.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeHeap = std::size_t{1} << 30;

// The heap is grown by kHugeHeap at once and handed back to the allocator
// at once; the kernel backs its 2 MB-aligned interior with huge pages as
// it is first touched. The heap is never trimmed, so the later arrays of
// the program come from that interior. Nothing is touched here.
void advise_huge_heap() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  void* block = std::malloc(kHugeHeap);
  if (block == nullptr) return;
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (at + kHugeHeap) & ~(kHugePage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  std::free(block);
#endif
}

// OpenMP's idle threads spin for their next task by default: on two cores
// shared with other programs, a thread that spins after every parallel step
// takes the core that the serial steps between them need (a 3DS conversion
// of a million triangles took two to three times its CPU time). libgomp
// takes its wait policy from the environment when it is loaded, and the
// program's preinit functions run before any library's initialisers: the
// passive policy set here is the one it starts with, without starting the
// program again. A policy the user set is kept.
void passive_openmp(int, char**, char**) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) return;
  ::setenv("OMP_WAIT_POLICY", "passive", 0);
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const kPassiveOpenmp)(int, char**,
                                                                           char**) = passive_openmp;

}  // namespace

void setup_allocator() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_TOP_PAD, 64 << 20);
  advise_huge_heap();
}

}  // namespace platform
