// The qx3 reader over arbitrary bytes written to a file, as the loader
// reads it: the XML reader, the chunk tree and the mesh.
#include <cstddef>
#include <cstdint>

#include "formats/3ds_stl_off/qx3_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("in.qx3");
  qx3_ToGonsA(file.Write(data, size).c_str());
  return 0;
}
