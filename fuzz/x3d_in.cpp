// The X3D XML reader over arbitrary bytes, as a file's content reaches it.
#include <cstddef>
#include <cstdint>

#include "formats/vrml_x3d_web/x3d_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("in.x3d");
  X3D_ToGonsA(file.Write(data, size).c_str());
  return 0;
}
