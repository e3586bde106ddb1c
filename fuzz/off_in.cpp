// The OFF reader over arbitrary bytes, as a file's content reaches it:
// the records and the drawing model made of them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/3ds_stl_off/off_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OFF_ToPartsA(OFF_Read(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
