// Loading bench/peers' sphere (998,000 triangles) through the load dispatch
// from its binary STL file and from a zip holding that file, packed by us
// and by Debian's zip: the zipped load is to take at most 1.3 times the
// plain one. All are read from the page cache, as a model just saved or
// opened twice is.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "bench/bench_support.h"
#include "convert/load_dispatch.h"
#include "formats/collada_zip/zip_archive.h"
#include "platform/process.h"
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

fs::path Root() {
  static const fs::path root =
      fs::temp_directory_path() / ("bench_zipped_load_" + std::to_string(::getpid()));
  return root;
}

std::wstring W(const fs::path& p) { return platform::from_utf8(p.string()); }

// The sphere as sphere.stl and, packed, as sphere.zip and (when zip is
// installed) debian.zip; made once.
const fs::path& Models() {
  static const fs::path folder = [] {
    const fs::path f = Root() / "models";
    fs::create_directories(f / "packed");
    WriteSphereStl((f / "packed" / "sphere.stl").string());
    Zip_Create(W(f / "packed"), W(f / "sphere.zip"));
    if (const std::wstring zip = platform::find_program(L"zip"); !zip.empty()) {
      platform::StartRequest request;
      request.program = zip;
      request.arguments = {L"-q", L"-j", W(f / "debian.zip"), W(f / "packed" / "sphere.stl")};
      // A zip that failed may leave part of an archive: that is no model.
      if (platform::run_and_wait(request) != 0) {
        std::error_code ec;
        fs::remove(f / "debian.zip", ec);
      }
    }
    fs::rename(f / "packed" / "sphere.stl", f / "sphere.stl");
    return f;
  }();
  return folder;
}

void Load(benchmark::State& state, const char* name) {
  const std::wstring path = W(Models() / name);
  if (!fs::exists(Models() / name)) {
    state.SkipWithError("zip is not installed");
    return;
  }
  std::size_t parts = 0;
  for (auto _ : state) parts = To_GonsA(path).size();
  if (parts == 0) state.SkipWithError("nothing read");
  state.counters["peak_MiB"] = MaxRssMiB();
}

void BM_LoadStl(benchmark::State& state) { Load(state, "sphere.stl"); }
void BM_LoadZippedStl(benchmark::State& state) { Load(state, "sphere.zip"); }
void BM_LoadDebianZippedStl(benchmark::State& state) { Load(state, "debian.zip"); }

BENCHMARK(BM_LoadStl)->MinWarmUpTime(0.5)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadZippedStl)->MinWarmUpTime(0.5)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDebianZippedStl)->MinWarmUpTime(0.5)->MinTime(3.0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int status = RunBenchmarks(argc, argv);
  std::error_code ec;
  fs::remove_all(Root(), ec);
  return status;
}
