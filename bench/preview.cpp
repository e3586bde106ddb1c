// bench_preview [MODEL.stl] [OUT.png]: one cold 500 x 500 preview of a model
// read from STL, as a program makes it once per file: the STL read, the
// OpenGL set-up, the drawing, the read-back and the PNG written; prints the
// time and the peak resident size of the whole process. Without a model it
// first writes bench/peers' 1M-triangle sphere as binary STL (not timed).
// Meant to run pinned to two cores, with the software renderer's threads
// set to match (it starts one per online core otherwise):
//   taskset -c 0,1 env LP_NUM_THREADS=2 OMP_NUM_THREADS=2 build/release/bench/bench_preview
#include "bench_support.h"

#include "formats/3ds_stl_off/stl_mesh.h"
#include "model/mesh_convert.h"
#include "platform/gl_context.h"
#include "platform/text_codec.h"
#include "view/preview_image.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::string model = argc > 1 ? argv[1] : "";
  const std::string out = argc > 2 ? argv[2] : (folder / "bench_preview.png").string();
  const bool made = model.empty();
  if (made) {
    model = (folder / "bench_preview_sphere.stl").string();
    WriteSphereStl(model);
  }
  const std::wstring modelName = platform::from_utf8(model);
  const auto ms = [](auto from, auto to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  };
  const auto start = std::chrono::steady_clock::now();
  GonsA read = STL_ToGonsA(modelName.c_str());
  const auto parsed = std::chrono::steady_clock::now();
  d3D_PgonsA mesh = To_PgonsA(read);
  read = GonsA();
  const auto converted = std::chrono::steady_clock::now();
  const double readPeak = MaxRssMiB();
  // The thread's context is made by the first rendering; made here, its
  // set-up shows apart from the drawing.
  platform::GlContext::for_this_thread();
  const auto context = std::chrono::steady_clock::now();
  const std::wstring written = RenderModelPreview(modelName, platform::from_utf8(out), mesh, 1);
  const auto done = std::chrono::steady_clock::now();
  std::int64_t triangles = 0;
  for (const d3D_Pgons1& part : mesh.PartList()) triangles += std::int64_t(part.Polys().size());
  std::printf(
      "preview of %lld triangles from STL: %.0f ms in all (STL read %.0f ms, to the array mesh "
      "%.0f ms, OpenGL context %.0f ms, drawing and PNG %.0f ms); peak %.0f MiB (%.0f MiB after "
      "the read)%s\n",
      static_cast<long long>(triangles), ms(start, done), ms(start, parsed), ms(parsed, converted),
      ms(converted, context), ms(context, done), MaxRssMiB(), readPeak,
      written.empty() ? ", FAILED" : "");
  if (made) std::filesystem::remove(model);
  return written.empty() ? 1 : 0;
}
