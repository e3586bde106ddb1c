// The DXF reader, the conversion of what it read into the drawing model and
// its drawing on a small bitmap over arbitrary bytes: the counts and corner
// numbers of polyline meshes and every coordinate, angle and size come from
// the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/dxf/dxf_in.h"
#include "geometry/eye.h"
#include "geometry/scale.h"
#include "model/parts_array.h"
#include "platform/raster_dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Dxf dxf;
  if (DxfIn().ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size), &dxf) != 1) {
    return 0;
  }
  PartsA parts;
  dxf.GetPartsA(&parts);
  dxf.GetExtmax();
  platform::RasterDC dc(64, 64);
  dxf.Draw(&dc, Prj('n', P3()), Scale(64, 64, -10, -10, 10, 10), 0);
  return 0;
}
