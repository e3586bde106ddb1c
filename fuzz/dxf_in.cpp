// The DXF reader over arbitrary bytes, as a file's content reaches it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/dxf/dxf_in.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Dxf dxf;
  DxfIn().ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size), &dxf);
  return 0;
}
