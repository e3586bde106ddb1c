// The STL readers over arbitrary bytes, as a file's content reaches them:
// the vector-mesh reader (solid and mesh) and the drawing model's StlIn.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/3ds_stl_off/stl_drawing.h"
#include "formats/3ds_stl_off/stl_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  STL_Read(bytes);
  STL_ToGonsA(bytes);
  StlIn in;
  if (STL_IsBinary(bytes)) {
    in.ReadBinary(bytes);
  } else {
    in.ReadASCII(bytes);
  }
  return 0;
}
