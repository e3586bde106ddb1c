// The defaults of AddressSanitizer in every program of a sanitizer build
// (CMakeLists.txt); ASAN_OPTIONS in the environment still overrides them.
//
// intercept_tls_get_addr=0: the runtime of GCC 12 (and of clang before 17)
// takes a thread's dynamic TLS block that malloc happened to place 16 bytes
// into a page for one with a glibc 2.19 header, and reads the allocator's own
// chunk header in front of it as the block's bounds. The leak check at exit
// then scans that made-up range and dies ("Tracer caught signal 11 ...
// LeakSanitizer has encountered a fatal error"). Mesa's llvmpipe loads
// libLLVM, whose thread_local variables live in such blocks, in each thread
// that builds a shader, so any program that draws offscreen could fail at
// its end now and then. Without the interception the blocks are scanned all
// the same, as heap blocks that the thread's TLS vector points to: what they
// hold is not taken for a leak, and leaks are still found.
extern "C" [[gnu::visibility("default"), gnu::used]] const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
