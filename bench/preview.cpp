// bench_preview [--mesh] [MODEL.stl] [OUT.png]: one cold 500 x 500 preview
// of a model in an STL file, as a program makes it once per file, and the
// time and the peak resident size of the whole process. By default the
// preview is drawn straight from the file (STL_MakeThumbnail); --mesh
// reads the file into the array mesh first, as the programs that keep the
// model do. Without a model it first writes bench/peers' 1M-triangle sphere
// as binary STL (not timed). Meant to run pinned to two cores:
//   taskset -c 0,1 build/release/bench/bench_preview
#include "bench_support.h"

#include "convert/stl_preview.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "model/mesh_convert.h"
#include "platform/text_codec.h"
#include "view/preview_image.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

bool from_stream(const std::wstring& model, const std::wstring& out) {
  const auto start = Clock::now();
  const bool written = STL_MakeThumbnail(model, out) == out;
  const auto done = Clock::now();
  std::printf(
      "preview drawn from the STL file: %.0f ms in all (the extent pass, then the drawing and "
      "the PNG); peak %.0f MiB%s\n",
      ms(start, done), MaxRssMiB(), written ? "" : ", FAILED");
  return written;
}

bool from_mesh(const std::wstring& model, const std::wstring& out) {
  const auto start = Clock::now();
  GonsA read = STL_ToGonsA(model.c_str());
  const auto parsed = Clock::now();
  d3D_PgonsA mesh = To_PgonsA(read);
  read = GonsA();
  const auto converted = Clock::now();
  const double readPeak = MaxRssMiB();
  const bool written = !RenderModelPreview(model, out, mesh, 1).empty();
  const auto done = Clock::now();
  std::int64_t triangles = 0;
  for (const d3D_Pgons1& part : mesh.PartList()) triangles += std::int64_t(part.Polys().size());
  std::printf(
      "preview of %lld triangles through the array mesh: %.0f ms in all (STL read %.0f ms, to the "
      "array mesh %.0f ms, drawing and PNG %.0f ms); peak %.0f MiB (%.0f MiB after the read)%s\n",
      static_cast<long long>(triangles), ms(start, done), ms(start, parsed), ms(parsed, converted),
      ms(converted, done), MaxRssMiB(), readPeak, written ? "" : ", FAILED");
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  platform::setup_allocator();
  const bool mesh = argc > 1 && std::strcmp(argv[1], "--mesh") == 0;
  const std::vector<std::string> args(argv + 1 + (mesh ? 1 : 0), argv + argc);
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::string model = args.size() > 0 ? args[0] : "";
  const std::string out = args.size() > 1 ? args[1] : (folder / "bench_preview.png").string();
  const bool made = model.empty();
  if (made) {
    model = (folder / "bench_preview_sphere.stl").string();
    WriteSphereStl(model);
  }
  const std::wstring modelName = platform::from_utf8(model);
  const std::wstring outName = platform::from_utf8(out);
  const bool written = mesh ? from_mesh(modelName, outName) : from_stream(modelName, outName);
  if (made) std::filesystem::remove(model);
  return written ? 0 : 1;
}
