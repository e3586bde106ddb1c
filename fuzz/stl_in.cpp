// The STL readers over arbitrary bytes, as a file's content reaches them:
// the vector-mesh reader (solid and mesh, from the bytes whole and a piece
// at a time, which must give the same mesh), the triangle stream previews
// are drawn from, and the drawing model's StlIn.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "formats/3ds_stl_off/stl_drawing.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "fuzz/scratch_file.h"

namespace {

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

bool SameMesh(const GonsA& a, const GonsA& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].GetColor() != b[i].GetColor() || a[i].Polys() != b[i].Polys() ||
        !SameBits(a[i].Positions(), b[i].Positions()) || !SameBits(a[i].Normals(), b[i].Normals()))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  STL_Read(bytes);
  const GonsA whole = STL_ToGonsA(bytes);
  std::size_t at = 0;
  const GonsA pieces = STL_ToGonsA(size, [&](std::span<char> into) {
    std::memcpy(into.data(), data + at, into.size());
    at += into.size();
    return true;
  });
  if (!SameMesh(whole, pieces)) __builtin_trap();
  static const FuzzScratchFile file("model.stl");
  if (const std::unique_ptr<TriangleStream> stream =
          STL_ToTriangleStream(file.Write(data, size).c_str())) {
    stream->ForEachBatch([](const TriangleBatch&) {});
  }
  StlIn in;
  if (STL_FormOf(bytes) == STL_Form::ascii) {
    in.ReadASCII(bytes);
  } else {
    in.ReadBinary(bytes);
  }
  return 0;
}
