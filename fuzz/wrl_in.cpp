// The VRML and X3D classic reader over arbitrary bytes, as a file's content
// reaches it, into both mesh forms, and the VRML 1.0 reader of the drawing
// model over the same bytes.
#include <cstddef>
#include <cstdint>

#include "formats/vrml_x3d_web/vrml_in.h"
#include "formats/vrml_x3d_web/wrl_reader.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("in.wrl");
  const std::wstring path = file.Write(data, size);
  WRL_ToGonsA(path.c_str());
  WRL_ToPgonsA(path.c_str());
  VrmlIn().Read(path.c_str());
  return 0;
}
