// The drawing model's binary archive reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/archive.h"
#include "model/parts_array.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Archive ar = Archive::ForLoading(std::vector<char>(data, data + size), L"fuzz.qpa");
  PartsA model;
  model.Serialize(ar);
  return 0;
}
