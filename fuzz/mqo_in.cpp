// The Metasequoia readers of both meshes over arbitrary bytes, as a file reaches them.
#include <cstddef>
#include <cstdint>

#include "formats/obj_mqo_ply_ac3d/mqo_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("model.mqo");
  const std::wstring path = file.Write(data, size);
  MQO_ToGonsA(path);
  MQO_ToPgonsA(path);
  return 0;
}
