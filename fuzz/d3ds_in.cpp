// The 3DS readers over arbitrary bytes, as a file's content reaches them:
// the chunk tree and the vector mesh made of it, the walk to the EDIT3DS
// children that the file reader reads one at a time, and the array mesh's
// header walk.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/3ds_stl_off/chunk_mesh_3ds.h"
#include "formats/3ds_stl_off/chunk_reader_3ds.h"
#include "formats/3ds_stl_off/d3ds_in.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Ch3_ToGonsA(get_3ds(bytes));
  for (const std::size_t p : get_3ds_edit_children(bytes)) get_3ds_chunk(bytes, p);
  D3dsIn().ReadBytes(bytes);
  return 0;
}
