// The DXF reader and writer, and the conversions between a DXF drawing and
// the drawing model, on generated drawings of 10k, 100k and 1M entities (six
// in ten lines, the rest circles, arcs, texts and 3D faces, on ten layers).
// Time should grow linearly. The counter maxrss_MiB is the peak resident
// size of the process so far; run one size alone
// (--benchmark_filter=Read/1000000) to read its own peak.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_support.h"
#include "formats/dxf/dxf_in.h"
#include "formats/dxf/dxf_out.h"
#include "formats/dxf/parts_to_dxf.h"
#include "foundation/suite_folders.h"
#include "model/parts_array.h"
#include "platform/text_codec.h"

namespace {

std::wstring TemporaryFile(std::int64_t entities, const wchar_t* what) {
  return GetTempPathW() + L"bench_dxf_" + std::to_wstring(::getpid()) + L"_" + what + L"_" +
         std::to_wstring(entities) + L".dxf";
}

bool WriteDrawing(std::int64_t entities, const std::wstring& file) {
  DxfOut out('3');
  out.SetOutName(file);
  for (std::int64_t i = 0; i < entities; ++i) {
    if (i % 1000 == 0) {
      out.SetColor(static_cast<short>(1 + i / 1000 % 10));
      out.SetLayer(L"Layer " + std::to_wstring(i / 1000 % 10));
    }
    const double x = static_cast<double>(i % 1000) * 1.25;
    const double y = static_cast<double>(i / 1000) * 0.75;
    switch (i % 10) {
      case 6:
        out.Circle(P3(x, y, 0.5), 0.3);
        break;
      case 7:
        out.Arc(P3(x, y, 0.5), 0.3, 15.5, 120.25);
        break;
      case 8:
        out.Text(P3(x, y, 0), L"Text " + std::to_wstring(i), 0.2, 30, 0.8, 0);
        break;
      case 9:
        out.Face3d(P3(x, y, 0), P3(x + 1, y, 0.1), P3(x + 1, y + 0.5, 0.2), P3(x, y + 0.5, 0.3));
        break;
      default:
        out.Line(P3(x, y, 0.125), P3(x + 1.0 / 3.0, y + 0.7, 0.0));
    }
  }
  return out.Close() == 1;
}

void Remove(const std::wstring& file) { ::unlink(platform::to_utf8(file).c_str()); }

// The files read by the reading benchmark, made once per size and removed
// at the end.
std::map<std::int64_t, std::wstring> readFiles;

const std::wstring& DrawingFile(std::int64_t entities) {
  auto [at, made] = readFiles.try_emplace(entities, TemporaryFile(entities, L"read"));
  if (made) WriteDrawing(entities, at->second);
  return at->second;
}

std::size_t Entities(const Dxf& dxf) {
  const DxfEntities& e = dxf.entities;
  return e.lines.size() + e.circles.size() + e.arcs.size() + e.texts.size() + e.d3faces.size();
}

void BM_DxfWrite(benchmark::State& state) {
  const std::wstring file = TemporaryFile(state.range(0), L"write");
  for (auto _ : state) {
    if (!WriteDrawing(state.range(0), file)) state.SkipWithError("the file was not written");
  }
  Remove(file);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DxfRead(benchmark::State& state) {
  const std::wstring& file = DrawingFile(state.range(0));
  std::size_t entities = 0;
  for (auto _ : state) {
    Dxf dxf;
    if (DxfIn().Read(file, &dxf) != 1) state.SkipWithError("the file was not read");
    entities = Entities(dxf);
    benchmark::DoNotOptimize(entities);
  }
  state.counters["entities"] = double(entities);
  state.counters["file_MiB"] =
      double(std::filesystem::file_size(platform::to_utf8(file))) / (1 << 20);
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The documents converted by the conversion benchmarks, read once per size.
std::map<std::int64_t, Dxf> documents;

const Dxf& Document(std::int64_t entities) {
  auto [at, made] = documents.try_emplace(entities);
  if (made) DxfIn().Read(DrawingFile(entities), &at->second);
  return at->second;
}

void BM_DxfToParts(benchmark::State& state) {
  const Dxf& dxf = Document(state.range(0));
  int parts = 0;
  for (auto _ : state) {
    PartsA drawing;
    dxf.GetPartsA(&drawing);
    parts = drawing.GetSize();
    benchmark::DoNotOptimize(parts);
  }
  state.counters["parts"] = parts;
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PartsToDxf(benchmark::State& state) {
  PartsA drawing;
  Document(state.range(0)).GetPartsA(&drawing);
  const std::wstring file = TemporaryFile(state.range(0), L"export");
  for (auto _ : state) {
    if (PartsA_ExportDXF(drawing, file) != 1) state.SkipWithError("the file was not written");
  }
  Remove(file);
  state.counters["parts"] = drawing.GetSize();
  state.counters["maxrss_MiB"] = MaxRssMiB();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_DxfWrite) SIZES_10K_TO_1M;
BENCHMARK(BM_DxfRead) SIZES_10K_TO_1M;
BENCHMARK(BM_DxfToParts) SIZES_10K_TO_1M;
BENCHMARK(BM_PartsToDxf) SIZES_10K_TO_1M;

}  // namespace

int main(int argc, char** argv) {
  const int status = RunBenchmarks(argc, argv);
  for (const auto& [entities, file] : readFiles) Remove(file);
  return status;
}
