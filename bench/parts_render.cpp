// The drawing model rendered to files: a wavy surface of painted, shaded
// triangles seen obliquely, (1) 100,000 of them drawn onto a 1000 x 1000
// bitmap and written as PNG (projection, painter's sort, fills, outlines and
// encoding), (2) the two preview metafiles of a cached model of 10,000 (the
// cache's and the source's, as writing the cache makes them). Each run
// draws a fresh copy whose caches are empty.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "draw2d/parts_preview.h"
#include "draw2d/parts_render.h"
#include "model/parts_array.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

PartsA WavySurface(int triangles) {
  const int cells = int(std::ceil(std::sqrt(triangles / 2.0)));
  Parts1 part;
  part.SetSColor(0x3080C0);
  part.SetPColor(0x202020);
  const auto at = [](int i, int j) {
    return P3(i * 10.0, j * 10.0, std::sin(i * 0.1) * std::cos(j * 0.13) * 50);
  };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      part.SetFace(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      part.SetFace(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  PartsA model;
  model.Add(std::move(part));
  return model;
}

void BM_ToPelkan(benchmark::State& state) {
  static const PartsA model = WavySurface(int(state.range(0)));
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "bench_render.png";
  for (auto _ : state) {
    state.PauseTiming();
    PartsA copy = model;
    state.ResumeTiming();
    if (PartsA_ToPelkan(copy, out.wstring(), Eye('R'), {1000, 1000}) != 1) {
      state.SkipWithError("no picture written");
      break;
    }
  }
  state.counters["faces"] = double(model.GetFaceCount());
  state.counters["MaxRSS_MiB"] = MaxRssMiB();
  std::filesystem::remove(out);
}
BENCHMARK(BM_ToPelkan)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BothPreviews(benchmark::State& state) {
  static const PartsA model = WavySurface(int(state.range(0)));
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path source = dir / "bench_model.stl";
  std::ofstream(source) << "solid";
  const std::wstring previews[] = {(dir / "bench_cache.emf").wstring(),
                                   (dir / "bench_source.emf").wstring()};
  for (auto _ : state) {
    for (const std::wstring& preview : previews) {
      if (PartsA_WriteThumbnail(source.wstring().c_str(), preview.c_str(), model) != 1) {
        state.SkipWithError("no preview written");
        break;
      }
    }
  }
  state.counters["faces"] = double(model.GetFaceCount());
  state.counters["bytes"] = double(std::filesystem::file_size(previews[0]));
  for (const std::wstring& preview : previews) std::filesystem::remove(preview);
  std::filesystem::remove(source);
}
BENCHMARK(BM_BothPreviews)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
