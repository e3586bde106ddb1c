// The AMF reader over arbitrary bytes, as a file's content reaches it
// (plain or zipped).
#include <cstddef>
#include <cstdint>

#include "formats/3mf_amf/amf_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("in.amf");
  AMF_ToGonsA(file.Write(data, size).c_str());
  return 0;
}
