// The qpl reader over arbitrary bytes, as a file's content reaches it: into
// the vector mesh and into the drawing model.
#include <cstddef>
#include <cstdint>

#include "formats/native/qpl_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("in.qpl");
  const std::wstring path = file.Write(data, size);
  qpl_ToGonsA(path, true);
  qpl_ToPartsA(path);
  return 0;
}
