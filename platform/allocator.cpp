#include "platform/allocator.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
// takes its wait policy from the environment the process started with, so
// the program starts itself again, once, with the passive policy; a policy
// the user set is kept, and a failed start goes on as it is.
void passive_openmp() {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) return;
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string line{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (line.empty()) return;
  std::vector<std::string> words;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = std::min(line.find('\0', at), line.size());
    words.emplace_back(line, at, end - at);
    at = end + 1;
  }
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  if (::setenv("OMP_WAIT_POLICY", "passive", 0) != 0) return;
  ::execv("/proc/self/exe", arguments.data());
}

}  // namespace

void setup_allocator() {
  passive_openmp();
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_TOP_PAD, 64 << 20);
  advise_huge_heap();
}

}  // namespace platform
