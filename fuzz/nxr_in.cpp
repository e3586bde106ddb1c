// The NXR reader over arbitrary bytes, as a file's content reaches it.
#include <cstddef>
#include <cstdint>

#include "formats/native/nxr_format.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("in.nxr");
  NXR_ToGonsA(file.Write(data, size));
  return 0;
}
