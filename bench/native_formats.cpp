// The qpl, qnp and NXR readers and writers on generated models of 10k, 100k
// and 1M triangles (the wavy, textured grid in four parts; for qnp the same
// surface as control grids of as many cells). Time should grow linearly.
// The counter maxrss_MiB is the peak resident size of the process so far;
// run one size alone (--benchmark_filter=ReadQPL/1000000) to read its own
// peak.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/wavy_grid.h"
#include "formats/native/nxr_format.h"
#include "formats/native/qpl_reader.h"
#include "formats/native/qpl_writer.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "model/mesh_convert.h"

namespace {

constexpr int kParts = 4;

GonsA Model(std::int64_t triangles) { return WavyGrid(triangles, kParts); }

// The grid as qnp control grids: one "C,rows,columns" block per part.
std::vector<char> ControlGrids(std::int64_t triangles) {
  std::string text;
  for (const Gons1& part : Model(triangles)) {
    const int side = int(std::lround(std::sqrt(double(part.GetCountPosition()))));
    text += "C," + std::to_string(side) + "," + std::to_string(side) + "\r\n";
    for (std::size_t i = 0; i < part.Positions().size(); ++i) {
      const Vector3<double>& p = part.Positions()[i];
      text += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "\r\n";
      if ((i + 1) % std::size_t(side) == 0) text += "\r\n";
    }
  }
  return std::vector<char>(text.begin(), text.end());
}

std::wstring TemporaryFile(std::int64_t triangles, const wchar_t* ext) {
  return GetTempPathW() + L"bench_native_" + std::to_wstring(::getpid()) + L"_" +
         std::to_wstring(triangles) + ext;
}

bool WriteQpl(const GonsA& model, const std::wstring& file) {
  return To_qpl(GonsA_To_PLF(model, false), file, model.GetName());
}

bool WriteNxr(const GonsA& model, const std::wstring& file) { return GonsA_ToNXR(model, file); }

template <typename Write>
void RunWrite(benchmark::State& state, const wchar_t* ext, Write write) {
  const GonsA model = Model(state.range(0));
  const std::wstring file = TemporaryFile(state.range(0), ext);
  for (auto _ : state) {
    if (!write(model, file)) state.SkipWithError("the file was not written");
  }
  Finish(state, file, Faces(model));
}

// read(file) gives the number of faces read.
template <typename Write, typename Read>
void RunRead(benchmark::State& state, const wchar_t* ext, Write write, Read read) {
  const std::wstring file = TemporaryFile(state.range(0), ext);
  if (!write(file)) {
    state.SkipWithError("the input was not written");
    return;
  }
  std::int64_t faces = 0;
  for (auto _ : state) {
    faces = read(file);
    benchmark::DoNotOptimize(faces);
  }
  Finish(state, file, faces);
}

void BM_WriteQPL(benchmark::State& state) { RunWrite(state, L".qpl", WriteQpl); }

void BM_ReadQPL(benchmark::State& state) {
  RunRead(
      state, L".qpl", [&](const std::wstring& f) { return WriteQpl(Model(state.range(0)), f); },
      [](const std::wstring& f) { return Faces(qpl_ToGonsA(f, false)); });
}

void BM_ReadQPL_Drawing(benchmark::State& state) {
  RunRead(
      state, L".qpl", [&](const std::wstring& f) { return WriteQpl(Model(state.range(0)), f); },
      [](const std::wstring& f) { return std::int64_t(qpl_ToPartsA(f).GetFaceCount()); });
}

void BM_ReadQNP(benchmark::State& state) {
  // Every cell is one quadrilateral face: two triangles.
  RunRead(
      state, L".qnp",
      [&](const std::wstring& f) { return v_c_Save(f.c_str(), ControlGrids(state.range(0))); },
      [](const std::wstring& f) {
        return 2 * std::int64_t(qnp_ToPartsA(f, -1, -1).GetFaceCount());
      });
}

void BM_WriteNXR(benchmark::State& state) { RunWrite(state, L".nxr", WriteNxr); }

void BM_WriteNXR_Array(benchmark::State& state) {
  const d3D_PgonsA model = To_PgonsA(Model(state.range(0)));
  const std::wstring file = TemporaryFile(state.range(0), L".nxr");
  for (auto _ : state) {
    if (PgonsA_ToNXR(model, file, nullptr) == 0) state.SkipWithError("the file was not written");
  }
  Finish(state, file, Faces(model));
}

void BM_ReadNXR(benchmark::State& state) {
  RunRead(
      state, L".nxr", [&](const std::wstring& f) { return WriteNxr(Model(state.range(0)), f); },
      [](const std::wstring& f) { return Faces(NXR_ToGonsA(f)); });
}

BENCHMARK(BM_WriteQPL) SIZES_10K_TO_1M;
BENCHMARK(BM_ReadQPL) SIZES_10K_TO_1M;
BENCHMARK(BM_ReadQPL_Drawing) SIZES_10K_TO_1M;
BENCHMARK(BM_ReadQNP) SIZES_10K_TO_1M;
BENCHMARK(BM_WriteNXR) SIZES_10K_TO_1M;
BENCHMARK(BM_WriteNXR_Array) SIZES_10K_TO_1M;
BENCHMARK(BM_ReadNXR) SIZES_10K_TO_1M;

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
