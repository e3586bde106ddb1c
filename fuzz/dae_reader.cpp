// The COLLADA reader over arbitrary bytes, as a file's content reaches it.
#include <cstddef>
#include <cstdint>

#include "formats/collada_zip/dae_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("model.dae");
  DAE_ToGonsA(file.Write(data, size).c_str());
  return 0;
}
