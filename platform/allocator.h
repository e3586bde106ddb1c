// The C allocator's set-up for large models, made once at the start of every
// program and benchmark. Fresh pages are expensive on the suite's machines
// (the kernel faults and zeroes each one), and by default glibc hands large
// freed blocks back to the system and faults them in again at the next
// allocation. Kept in the process, freed memory is reused by the next array
// instead: a conversion's peak size stays what its largest step needs.
#pragma once

namespace platform {

// All threads allocate from one heap, no block gets a mapping of its own,
// the heap is never trimmed, and it grows in steps of 64 MiB; its first GiB
// is backed by huge pages (2 MB) as it is touched, which takes a conversion
// of a million triangles a quarter to a half less time on these machines.
// Call it first in main.
void setup_allocator();

// Gives the system back the pages of the heap's free blocks, the heap itself
// keeping its size. A step that frees large tables below arrays that stay
// leaves holes the next steps fill only in part, and every page of them
// would count in the peak; the pages the next arrays take are faulted in
// again.
void release_free_pages();

}  // namespace platform
