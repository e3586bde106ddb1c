// The qnp reader over arbitrary bytes, as a file's content reaches it, with
// each kind of smoothing.
#include <cstddef>
#include <cstdint>

#include "formats/native/qpl_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("in.qnp");
  const PLFLists lists = qnp_To_PLF(file.Write(data, size));
  for (int type : {-1, 0, 1, 2}) qnp_ToPartsA(lists, type, -1);
  return 0;
}
