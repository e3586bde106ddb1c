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
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// bench/peers' sphere: 1000 slices and 500 stacks, the poles closing the
// first and last ring; written facet by facet so that it takes no memory.
void write_sphere_stl(const std::string& path) {
  constexpr int kSlices = 1000, kStacks = 500;
  const auto point = [](int index, float out[3]) {
    if (index == 0) {
      out[0] = 0, out[1] = 0, out[2] = 1;
      return;
    }
    if (index == 1 + (kStacks - 1) * kSlices) {
      out[0] = 0, out[1] = 0, out[2] = -1;
      return;
    }
    const int ring = (index - 1) / kSlices + 1, j = (index - 1) % kSlices;
    const double theta = M_PI * ring / kStacks, phi = 2 * M_PI * j / kSlices;
    out[0] = float(std::sin(theta) * std::cos(phi));
    out[1] = float(std::sin(theta) * std::sin(phi));
    out[2] = float(std::cos(theta));
  };
  const auto at = [](int ring, int j) { return 1 + (ring - 1) * kSlices + j % kSlices; };
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  char header[80] = "bench/peers sphere";
  std::fwrite(header, 1, 80, file);
  const std::uint32_t count = 2 * kSlices * (kStacks - 1);
  std::fwrite(&count, 4, 1, file);
  const auto facet = [&](int a, int b, int c) {
    float v[3][3];
    point(a, v[0]), point(b, v[1]), point(c, v[2]);
    const float u[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const float w[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& x : n) x = length > 0 ? x / length : 0;
    std::fwrite(n, 4, 3, file);
    std::fwrite(v, 4, 9, file);
    const std::uint16_t attribute = 0;
    std::fwrite(&attribute, 2, 1, file);
  };
  for (int j = 0; j < kSlices; ++j) facet(0, at(1, j), at(1, j + 1));
  for (int i = 1; i < kStacks - 1; ++i) {
    for (int j = 0; j < kSlices; ++j) {
      facet(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      facet(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  const int south = 1 + (kStacks - 1) * kSlices;
  for (int j = 0; j < kSlices; ++j) facet(at(kStacks - 1, j + 1), at(kStacks - 1, j), south);
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::string model = argc > 1 ? argv[1] : "";
  const std::string out = argc > 2 ? argv[2] : (folder / "bench_preview.png").string();
  const bool made = model.empty();
  if (made) {
    model = (folder / "bench_preview_sphere.stl").string();
    write_sphere_stl(model);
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
