// The VRML 2.0 / X3D classic and X3D XML readers and writers of both mesh
// forms on generated models of 10k, 100k and 1M triangles (a textured, wavy
// grid in four parts, its positions shared between faces as the writers
// keep them). Time should grow linearly. The counter maxrss_MiB is the peak
// resident size of the process so far; run one size alone
// (--benchmark_filter=ReadWRL/1000000) to read its own peak.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/wavy_grid.h"
#include "formats/vrml_x3d_web/wrl_reader.h"
#include "formats/vrml_x3d_web/wrl_writer.h"
#include "formats/vrml_x3d_web/x3d_reader.h"
#include "formats/vrml_x3d_web/x3d_writer.h"
#include "foundation/suite_folders.h"
#include "model/mesh_convert.h"

namespace {

// WavyGrid gives each part triangles / kParts and rounds its side down to whole cells, so the
// model comes out slightly smaller than asked: for 10,000 triangles a part gets 2500, its side is
// int(sqrt(1250)) = 35 cells, and the four parts hold 4 * 2 * 35 * 35 = 9800 faces.
constexpr int kParts = 4;

GonsA Model(std::int64_t triangles) { return WavyGrid(triangles, kParts); }

// The process id keeps two runs at the same time apart. Benchmarks of one size and extension share
// a name, which works because they run one after another and Finish removes the file at the end of
// each. No separator is put between the folder and the name.
std::wstring TemporaryFile(std::int64_t triangles, const wchar_t* ext) {
  return GetTempPathW() + L"bench_vrml_" + std::to_wstring(::getpid()) + L"_" +
         std::to_wstring(triangles) + ext;
}

template <typename Write>
void RunWrite(benchmark::State& state, const wchar_t* ext, Write write) {
  // Built before the loop, so that generating the grid is not timed.
  const GonsA model = Model(state.range(0));
  const std::wstring file = TemporaryFile(state.range(0), ext);
  for (auto _ : state) {
    if (!write(model, file)) state.SkipWithError("the file was not written");
  }
  // Finish reads the size of the file and then deletes it, so it has to follow the last write.
  Finish(state, file, Faces(model));
}

// The input comes from our own writer in the GonsA form, whichever mesh form `read` returns; the
// return type picks the Faces overload. `ext` and `x3d` must name the same format.
template <typename Read>
void RunRead(benchmark::State& state, const wchar_t* ext, bool x3d, Read read) {
  const GonsA model = Model(state.range(0));
  const std::wstring file = TemporaryFile(state.range(0), ext);
  if (!(x3d ? GonsA_ToX3D(model, file.c_str()) : GonsA_ToWRL(model, file.c_str()))) {
    state.SkipWithError("the input was not written");
    return;
  }
  std::int64_t faces = 0;
  for (auto _ : state) {
    // The mesh is a temporary that dies within the iteration, so the time includes freeing it.
    faces = Faces(read(file));
    benchmark::DoNotOptimize(faces);
  }
  // These are the faces that came back from the reader, not those of the model.
  Finish(state, file, faces);
}

void BM_WriteWRL(benchmark::State& state) {
  RunWrite(state, L".wrl",
           [](const GonsA& m, const std::wstring& f) { return GonsA_ToWRL(m, f.c_str()); });
}

void BM_WriteWRL_Array(benchmark::State& state) {
  // The conversion to the array form stays outside the timed loop.
  const d3D_PgonsA model = To_PgonsA(Model(state.range(0)));
  const std::wstring file = TemporaryFile(state.range(0), L".wrl");
  for (auto _ : state) {
    if (!PgonsA_ToWRL(model, file.c_str())) state.SkipWithError("the file was not written");
  }
  Finish(state, file, Faces(model));
}

void BM_WriteX3D(benchmark::State& state) {
  RunWrite(state, L".x3d",
           [](const GonsA& m, const std::wstring& f) { return GonsA_ToX3D(m, f.c_str()); });
}

void BM_WriteX3D_Array(benchmark::State& state) {
  const d3D_PgonsA model = To_PgonsA(Model(state.range(0)));
  const std::wstring file = TemporaryFile(state.range(0), L".x3d");
  for (auto _ : state) {
    if (!PgonsA_ToX3D(model, file.c_str(), nullptr)) state.SkipWithError("not written");
  }
  Finish(state, file, Faces(model));
}

void BM_ReadWRL(benchmark::State& state) {
  RunRead(state, L".wrl", false, [](const std::wstring& f) { return WRL_ToGonsA(f.c_str()); });
}

void BM_ReadWRL_Array(benchmark::State& state) {
  RunRead(state, L".wrl", false, [](const std::wstring& f) { return WRL_ToPgonsA(f.c_str()); });
}

void BM_ReadX3D(benchmark::State& state) {
  RunRead(state, L".x3d", true, [](const std::wstring& f) { return X3D_ToGonsA(f.c_str()); });
}

BENCHMARK(BM_WriteWRL) SIZES_10K_TO_1M;
BENCHMARK(BM_WriteWRL_Array) SIZES_10K_TO_1M;
BENCHMARK(BM_WriteX3D) SIZES_10K_TO_1M;
BENCHMARK(BM_WriteX3D_Array) SIZES_10K_TO_1M;
BENCHMARK(BM_ReadWRL) SIZES_10K_TO_1M;
BENCHMARK(BM_ReadWRL_Array) SIZES_10K_TO_1M;
BENCHMARK(BM_ReadX3D) SIZES_10K_TO_1M;

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
