// The COLLADA writer and reader of the vector mesh on UV spheres of 10k,
// 100k and 1M triangles, one part with a normal per position. Time should
// grow linearly. The counter maxrss_MiB is the peak resident size of the
// process so far; run one size alone (--benchmark_filter=Read/1000000) to
// read its own peak. The reader's diagnostic lines go to standard error.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_support.h"
#include "formats/collada_zip/dae_reader.h"
#include "formats/collada_zip/dae_writer.h"
#include "foundation/suite_folders.h"
#include "platform/text_codec.h"

namespace {

// A sphere of radius 1000 mm with about `triangles` triangles: rows of
// quads between two poles' fans.
GonsA Sphere(std::int64_t triangles) {
  const int rows = std::max(2, int(std::lround(std::sqrt(double(triangles) / 4.0))));
  const int columns = std::max(3, int(triangles / (2 * rows)));
  std::vector<Vector3<double>> positions;
  PolyList polys;
  constexpr double kPi = 3.141592653589793;
  for (int r = 0; r <= rows; ++r) {
    const double polar = kPi * r / rows;
    for (int c = 0; c < columns; ++c) {
      const double azimuth = 2.0 * kPi * c / columns;
      positions.emplace_back(1000.0 * std::sin(polar) * std::cos(azimuth),
                             1000.0 * std::sin(polar) * std::sin(azimuth),
                             1000.0 * std::cos(polar));
    }
  }
  const auto at = [columns](int r, int c) { return r * columns + (c % columns); };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::int32_t a = at(r, c), b = at(r, c + 1), d = at(r + 1, c), e = at(r + 1, c + 1);
      polys.push_back({{a, a, -1}, {d, d, -1}, {e, e, -1}});
      polys.push_back({{a, a, -1}, {e, e, -1}, {b, b, -1}});
    }
  }
  std::vector<Vector3<double>> normals;
  normals.reserve(positions.size());
  for (const Vector3<double>& p : positions) normals.push_back(p * 0.001);
  Gons1 part;
  part.SetName(L"Sphere");
  part.SetPosition(std::move(positions));
  part.SetNormal(std::move(normals));
  part.SetPoly(std::move(polys));
  GonsA model;
  model.push_back(std::move(part));
  return model;
}

std::wstring TemporaryFile(std::int64_t triangles, const wchar_t* what) {
  return GetTempPathW() + L"bench_dae_" + std::to_wstring(::getpid()) + L"_" + what + L"_" +
         std::to_wstring(triangles) + L".dae";
}

void Remove(const std::wstring& file) { ::unlink(platform::to_utf8(file).c_str()); }

std::map<std::int64_t, std::wstring> readFiles;

const std::wstring& SphereFile(std::int64_t triangles) {
  auto [at, made] = readFiles.try_emplace(triangles, TemporaryFile(triangles, L"read"));
  if (made) GonsA_ToDAE(Sphere(triangles), at->second);
  return at->second;
}

void BM_DaeWrite(benchmark::State& state) {
  const GonsA model = Sphere(state.range(0));
  const std::wstring file = TemporaryFile(state.range(0), L"write");
  for (auto _ : state) {
    if (!GonsA_ToDAE(model, file)) state.SkipWithError("the file was not written");
  }
  state.counters["file_MiB"] =
      double(std::filesystem::file_size(platform::to_utf8(file))) / (1 << 20);
  Remove(file);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DaeRead(benchmark::State& state) {
  const std::wstring& file = SphereFile(state.range(0));
  std::int64_t polygons = 0;
  for (auto _ : state) {
    const GonsA model = DAE_ToGonsA(file.c_str());
    polygons = model.empty() ? 0 : model[0].GetCountPoly();
    benchmark::DoNotOptimize(polygons);
  }
  if (polygons == 0) state.SkipWithError("the file was not read");
  state.counters["triangles"] = double(polygons);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_DaeWrite) SIZES_10K_TO_1M;
BENCHMARK(BM_DaeRead) SIZES_10K_TO_1M;

}  // namespace

int main(int argc, char** argv) {
  const int status = RunBenchmarks(argc, argv);
  for (const auto& [triangles, file] : readFiles) Remove(file);
  return status;
}
