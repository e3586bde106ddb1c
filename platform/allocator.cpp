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

}  // namespace

void release_free_pages() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Padded by the free top of the heap: only the holes below it go.
  malloc_trim(mallinfo2().keepcost);
#endif
}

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
