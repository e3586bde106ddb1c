// The qpx drawing-model text reader over arbitrary bytes, as a file's
// content reaches it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/native/qpx_text.h"
#include "model/parts_array.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PartsA model;
  PartsA_ImportTxtBytes(model, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
