// Reading and writing OBJ, Metasequoia, PLY and AC3D files of a UV sphere
// of 10k, 100k and 1M triangles through the vector-mesh readers and
// writers, and a PLY whose vertex colour changes at every face (one part
// per face). Time should grow about linearly. The counter maxrss_MiB is the
// peak resident size of the process so far; run one size alone
// (--benchmark_filter=Read/ply/1000000) to read its own peak.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "formats/obj_mqo_ply_ac3d/ac3d_reader.h"
#include "formats/obj_mqo_ply_ac3d/ac3d_writer.h"
#include "formats/obj_mqo_ply_ac3d/mqo_reader.h"
#include "formats/obj_mqo_ply_ac3d/mqo_writer.h"
#include "formats/obj_mqo_ply_ac3d/obj_reader.h"
#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/obj_mqo_ply_ac3d/ply_reader.h"
#include "formats/obj_mqo_ply_ac3d/ply_writer.h"
#include "model/vector_mesh_ops.h"

namespace {

using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

// A UV sphere of about `triangles` triangles: rings of points between the
// poles, a fan at each pole, two triangles per other cell.
Gons1 Sphere(std::int64_t triangles) {
  // With 10000 triangles this gives 100 slices and 10000 / 200 + 1 = 51 stacks, so 2 * 100 * 50 =
  // 10000 triangles exactly. With 100000 it gives 316 slices and 159 stacks, so 99856 triangles.
  // The rates below still count the nominal number.
  const int slices = int(std::sqrt(double(triangles)));
  const int stacks = std::max(3, int(triangles / (2 * slices)) + 1);
  std::vector<V3> pos{{0, 0, 1}};
  // Only the rings between the poles are made here. Each pole is a single point, the north one at
  // index 0 and the south one at the last index.
  for (int i = 1; i < stacks; ++i) {
    const double theta = std::numbers::pi * i / stacks;
    for (int j = 0; j < slices; ++j) {
      const double phi = 2 * std::numbers::pi * j / slices;
      pos.emplace_back(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                       std::cos(theta));
    }
  }
  pos.emplace_back(0, 0, -1);
  // Ring 1 starts at index 1, after the north pole. The modulo closes the ring: with 100 slices, j
  // = 100 gives the point of j = 0 again, so the seam has no doubled points.
  const auto at = [slices](int ring, int j) { return 1 + (ring - 1) * slices + (j % slices); };
  const int south = int(pos.size()) - 1;
  PolyList polys;
  for (int j = 0; j < slices; ++j)
    polys.push_back({{0, -1, -1}, {at(1, j), -1, -1}, {at(1, j + 1), -1, -1}});
  // Rings run from 1 to stacks - 1, so the last pass joins rings stacks - 2 and stacks - 1. The
  // fans at the poles close the rest.
  for (int i = 1; i + 1 < stacks; ++i) {
    for (int j = 0; j < slices; ++j) {
      // The corners run counterclockwise seen from outside, as in both fans. The -1 entries stand
      // for indices that are not set, since the part has only positions here.
      polys.push_back({{at(i, j), -1, -1}, {at(i + 1, j), -1, -1}, {at(i + 1, j + 1), -1, -1}});
      polys.push_back({{at(i, j), -1, -1}, {at(i + 1, j + 1), -1, -1}, {at(i, j + 1), -1, -1}});
    }
  }
  for (int j = 0; j < slices; ++j)
    polys.push_back(
        {{at(stacks - 1, j + 1), -1, -1}, {at(stacks - 1, j), -1, -1}, {south, -1, -1}});
  Gons1 part;
  part.SetName(L"sphere");
  part.SetColor(0x000080FF);
  part.SetPosition(std::move(pos));
  part.SetPoly(std::move(polys));
  return part;
}

GonsA SphereModel(std::int64_t triangles) {
  GonsA model;
  model.SetName(L"sphere");
  model.push_back(Sphere(triangles));
  return GonsA_CalcNormal(std::move(model), true);
}

std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path dir =
      std::filesystem::path(tmp ? tmp : "/tmp") / "bench_mesh_formats";
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::wstring FileOf(const std::string& ext, std::int64_t triangles, const char* kind = "") {
  const std::string name = Folder() + "/sphere" + kind + std::to_string(triangles) + "." + ext;
  // Each byte becomes one wide character, which keeps the path intact only while it is plain
  // ASCII.
  return std::wstring(name.begin(), name.end());
}

struct Format {
  GonsA (*read)(const std::wstring&);
  bool (*write)(const GonsA&, const std::wstring&);
};

// The key is also the file extension. A new format needs an entry here and its own
// BENCHMARK_CAPTURE lines below, because at() throws for an unknown key.
const std::map<std::string, Format> kFormats = {
    {"obj", {OBJ_ToGonsA, GonsA_ToOBJ}},
    {"mqo", {MQO_ToGonsA, GonsA_ToMQO}},
    {"ply", {PLY_ToGonsA, GonsA_ToPLY}},
    {"ac", {AC3_ToGonsA, GonsA_ToAC3}},
};

std::int64_t Polygons(const GonsA& model) {
  std::int64_t n = 0;
  for (const Gons1& part : model) n += part.GetCountPoly();
  return n;
}

void Write(benchmark::State& state, const std::string& ext) {
  const GonsA model = SphereModel(state.range(0));
  const std::wstring out = FileOf(ext, state.range(0), "_out");
  for (auto _ : state) {
    if (!kFormats.at(ext).write(model, out)) state.SkipWithError("not written");
  }
  // Every iteration writes to the same path, so this is the size of one output, not a sum over the
  // iterations.
  state.counters["file_MiB"] = double(std::filesystem::file_size(out)) / (1 << 20);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Read(benchmark::State& state, const std::string& ext) {
  const std::wstring in = FileOf(ext, state.range(0));
  // The input is made before the loop, so its cost is not in the time. It does count in
  // maxrss_MiB, which covers the whole process. Each size writes its own input, so a read can run
  // without the matching write.
  kFormats.at(ext).write(SphereModel(state.range(0)), in);
  std::int64_t polygons = 0;
  for (auto _ : state) {
    // The model is local to the loop body, so freeing it is part of the measured time.
    const GonsA model = kFormats.at(ext).read(in);
    polygons = Polygons(model);
    benchmark::DoNotOptimize(polygons);
  }
  state.counters["polygons"] = double(polygons);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A PLY written by another program: every face with vertices of its own
// colour, so that every face is a part of its own.
void ReadPlyColourPerFace(benchmark::State& state) {
  const std::wstring in = FileOf("ply", state.range(0), "_colours");
  {
    // The inner block frees the sphere and the single faces before the timed loop, so that they do
    // not stay in memory beside the model being read.
    const GonsA sphere = SphereModel(state.range(0));
    GonsA faces;
    const Gons1& part = sphere[0];
    for (std::size_t f = 0; f < part.Polys().size(); ++f) {
      Gons1 face;
      std::vector<V3> pos;
      PolyCorners corners;
      for (const VL3& c : part.Polys()[f]) {
        // The index is taken before the position is pushed, so a triangle gets corners 0, 1 and 2.
        // Copying the positions leaves no vertex shared between faces.
        corners.emplace_back(std::int32_t(pos.size()), -1, -1);
        pos.push_back(part.Positions()[std::size_t(c.x)]);
      }
      face.SetPosition(std::move(pos));
      face.SetPoly(PolyList{std::move(corners)});
      // The face number serves as a 24-bit colour. It would repeat only after 16777216 faces, far
      // above the million used here, so no two faces share a colour.
      face.SetColor(std::uint32_t(f & 0xFFFFFF));
      faces.push_back(std::move(face));
    }
    GonsA_ToPLY(faces, in);
  }
  std::size_t parts = 0;
  for (auto _ : state) {
    const GonsA model = PLY_ToGonsA(in);
    parts = model.size();
    benchmark::DoNotOptimize(parts);
  }
  state.counters["parts"] = double(parts);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Write(benchmark::State& state, const char* ext) { Write(state, ext); }
void BM_Read(benchmark::State& state, const char* ext) { Read(state, ext); }

// The second argument becomes part of the benchmark's name, as in BM_Write/obj/10000, and the
// third is passed on as ext.
BENCHMARK_CAPTURE(BM_Write, obj, "obj") SIZES_10K_TO_1M;
BENCHMARK_CAPTURE(BM_Read, obj, "obj") SIZES_10K_TO_1M;
BENCHMARK_CAPTURE(BM_Write, mqo, "mqo") SIZES_10K_TO_1M;
BENCHMARK_CAPTURE(BM_Read, mqo, "mqo") SIZES_10K_TO_1M;
BENCHMARK_CAPTURE(BM_Write, ply, "ply") SIZES_10K_TO_1M;
BENCHMARK_CAPTURE(BM_Read, ply, "ply") SIZES_10K_TO_1M;
BENCHMARK_CAPTURE(BM_Write, ac, "ac") SIZES_10K_TO_1M;
BENCHMARK_CAPTURE(BM_Read, ac, "ac") SIZES_10K_TO_1M;
BENCHMARK(ReadPlyColourPerFace) SIZES_10K_TO_1M;

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
