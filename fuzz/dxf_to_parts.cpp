// The DXF reader and the conversion of what it read into the drawing model
// over arbitrary bytes: the counts and corner numbers of polyline meshes and
// every angle and size come from the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/dxf/dxf_in.h"
#include "model/parts_array.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Dxf dxf;
  if (DxfIn().ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size), &dxf) != 1) {
    return 0;
  }
  PartsA parts;
  dxf.GetPartsA(&parts);
  dxf.GetExtmax();
  return 0;
}
