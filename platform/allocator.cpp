#include "platform/allocator.h"

#include <malloc.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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
// takes its wait policy from the environment when its initialiser runs. A
// preinit function runs before that, but the C library's initialiser then
// puts back the environment the process started with, so a variable set
// here never reaches libgomp. The program therefore starts itself again
// from here, once, with the passive policy added: the libraries are loaded
// but none is initialised yet, so the second start costs only the dynamic
// loading. A policy the user set is kept, a failed start goes on as it is,
// and a program under valgrind is left alone (valgrind would not follow),
// as is one the loader was started with by hand (the file is then the
// loader's) or one without a loader.
// Nothing here may allocate: the sanitizers may not be set up yet.
void passive_openmp(int, char** argv, char** envp) {
  if (::getauxval(AT_BASE) == 0) return;
  constexpr std::size_t kMaxVariables = 4096;
  std::array<char*, kMaxVariables + 2> variables{};
  std::size_t count = 0;
  for (char** at = envp; *at != nullptr; ++at) {
    const std::string_view variable(*at);
    if (variable.starts_with("OMP_WAIT_POLICY=") || variable.starts_with("GOMP_SPINCOUNT=")) return;
    if (variable.starts_with("LD_PRELOAD=") && variable.find("vgpreload") != std::string_view::npos)
      return;
    if (count == kMaxVariables) return;
    variables[count++] = *at;
  }
  static char passive[] = "OMP_WAIT_POLICY=passive";
  variables[count] = passive;
  ::execve("/proc/self/exe", argv, variables.data());
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const kPassiveOpenmp)(int, char**,
                                                                           char**) = passive_openmp;

}  // namespace

void setup_allocator() {
  // One heap for every thread: a block freed by one thread is reused by the
  // next array of another, where an arena of its own would take fresh pages.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_TOP_PAD, 64 << 20);
  advise_huge_heap();
}

}  // namespace platform
