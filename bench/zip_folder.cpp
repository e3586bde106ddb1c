// Packing and unpacking a folder of 200 MB (100 files of 2 MB: half model
// text that deflates to about a third, half incompressible picture data)
// with our zip code and with Debian's zip and unzip at the same deflate
// level (6), in one run: our times are to stay within 1.5 times theirs.
// Wall-clock times, since the peers run as programs of their own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "bench/bench_support.h"
#include "formats/collada_zip/zip_archive.h"
#include "platform/process.h"
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100;
// 2 << 20 is 2,097,152 bytes, so the hundred files make 200 MiB.
constexpr std::size_t kFileBytes = std::size_t{2} << 20;

// Everything the benchmarks write lies below this folder, so main can clear it with a single call.
fs::path Root() {
  static const fs::path root =
      fs::temp_directory_path() / ("bench_zip_" + std::to_string(::getpid()));
  return root;
}

std::wstring W(const fs::path& p) { return platform::from_utf8(p.string()); }

// The folder packed by every benchmark, made once.
const fs::path& SourceFolder() {
  static const fs::path folder = [] {
    const fs::path f = Root() / "source";
    fs::create_directories(f / "textures");
    // The fixed seed makes the same sequence of numbers in each run, so archive sizes can be
    // compared between runs.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes;
      bytes.reserve(kFileBytes);
      if (i % 2 == 0) {
        while (bytes.size() < kFileBytes) bytes += std::to_string(coordinate(random)) + '\t';
      } else {
        while (bytes.size() < kFileBytes) {
          const std::uint64_t v = random();
          bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
      }
      // The text loop stops only after passing the limit, so its last number may be cut here; the
      // binary loop lands on it exactly, with 262,144 values of 8 bytes.
      bytes.resize(kFileBytes);
      const fs::path file = i % 2 == 0 ? f / ("model" + std::to_string(i) + ".dae")
                                       : f / "textures" / ("picture" + std::to_string(i) + ".jpg");
      // The temporary stream is closed at the end of the statement, before the next file is begun.
      std::ofstream(file, std::ios::binary) << bytes;
    }
    return f;
  }();
  return folder;
}

bool RunPeer(const wchar_t* program, std::vector<std::wstring> arguments, const fs::path& folder) {
  const std::wstring path = platform::find_program(program);
  const auto status = platform::run_and_wait({path, std::move(arguments), W(folder), {}, {}});
  // An empty status, where no exit code was obtained, counts as a failure like a nonzero one.
  return status && *status == 0;
}

// With the error code remove_all does not throw, and a path that does not exist is no error, as on
// the first iteration of the loops below.
void Remove(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

// The archive the unpacking benchmarks read, made by us once.
const fs::path& Archive() {
  // Both unpacking benchmarks ask for the archive before their loops, so packing it is not timed,
  // and both unpack the same bytes.
  static const fs::path archive = [] {
    const fs::path a = Root() / "packed.zip";
    Zip_Create(W(SourceFolder()), W(a));
    return a;
  }();
  return archive;
}

void BM_ZipCreate(benchmark::State& state) {
  const fs::path out = Root() / "ours.zip";
  for (auto _ : state) {
    if (!Zip_Create(W(SourceFolder()), W(out))) state.SkipWithError("not packed");
  }
  state.counters["archive_MiB"] = double(fs::file_size(out)) / (1 << 20);
  Remove(out);
}

void BM_DebianZip(benchmark::State& state) {
  const fs::path out = Root() / "theirs.zip";
  for (auto _ : state) {
    // zip updates an archive that is already there, so without this the later iterations would do
    // different work from the first.
    Remove(out);
    // "." packs the contents of the source folder. The archive is written beside that folder, not
    // in it, so it cannot end up packing itself.
    if (!RunPeer(L"zip", {L"-q", L"-r", L"-6", L"-X", W(out), L"."}, SourceFolder()))
      state.SkipWithError("zip failed");
  }
  state.counters["archive_MiB"] = double(fs::file_size(out)) / (1 << 20);
  Remove(out);
}

void BM_ZipExtract(benchmark::State& state) {
  const fs::path& archive = Archive();
  const fs::path out = Root() / "ours";
  for (auto _ : state) {
    // Deleting the files of the previous iteration is kept out of the time.
    state.PauseTiming();
    Remove(out);
    state.ResumeTiming();
    if (!Zip_Extract(W(archive), W(out))) state.SkipWithError("not unpacked");
  }
  Remove(out);
}

void BM_DebianUnzip(benchmark::State& state) {
  const fs::path& archive = Archive();
  const fs::path out = Root() / "theirs";
  for (auto _ : state) {
    state.PauseTiming();
    // Besides the timing, unzip needs an empty target: it would ask before overwriting a file that
    // exists.
    Remove(out);
    state.ResumeTiming();
    if (!RunPeer(L"unzip", {L"-q", W(archive), L"-d", W(out)}, Root()))
      state.SkipWithError("unzip failed");
  }
  Remove(out);
}

BENCHMARK(BM_ZipCreate)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DebianZip)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipExtract)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DebianUnzip)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int status = RunBenchmarks(argc, argv);
  // Runs whatever the status is, and does nothing if no benchmark made the folder.
  Remove(Root());
  return status;
}
