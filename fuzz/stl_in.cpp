// The STL readers over arbitrary bytes, as a file's content reaches them:
// the vector-mesh reader (solid and mesh), the triangle stream previews are
// drawn from, and the drawing model's StlIn.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "formats/3ds_stl_off/stl_drawing.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  STL_Read(bytes);
  STL_ToGonsA(bytes);
  static const FuzzScratchFile file("model.stl");
  if (const std::unique_ptr<TriangleStream> stream =
          STL_ToTriangleStream(file.Write(data, size).c_str())) {
    stream->ForEachBatch([](const TriangleBatch&) {});
  }
  StlIn in;
  if (STL_IsBinary(bytes)) {
    in.ReadBinary(bytes);
  } else {
    in.ReadASCII(bytes);
  }
  return 0;
}
