// The 3MF reader over arbitrary bytes, as a file's content reaches it (a
// package or a bare model part).
#include <cstddef>
#include <cstdint>

#include "formats/3mf_amf/tmf_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("in.3mf");
  tMF_ToGonsA(file.Write(data, size).c_str());
  return 0;
}
