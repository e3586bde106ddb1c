// The MTL material library reader over arbitrary bytes, as the library that
// an OBJ file names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/obj_mqo_ply_ac3d/obj_reader.h"
#include "foundation/path.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("lib.mtl");
  const std::wstring path = file.Write(data, size);
  const std::wstring obj = Path_GetDir(path) + L"/model.obj";
  OBJ_MTL_To("mtllib lib.mtl\n", obj, true);
  OBJ_MTL_To("mtllib lib.mtl\n", obj, false);
  return 0;
}
