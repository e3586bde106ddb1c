// The AC3D readers of both meshes over arbitrary bytes, as a file reaches them.
#include <cstddef>
#include <cstdint>

#include "formats/obj_mqo_ply_ac3d/ac3d_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("model.ac");
  const std::wstring path = file.Write(data, size);
  AC3_ToGonsA(path);
  AC3_ToPgonsA(path);
  return 0;
}
