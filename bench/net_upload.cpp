// A 20 MiB upload (one multipart POST over verified TLS) to a loopback
// server, through the whole upload path: reading the file, choosing a
// boundary absent from it, building the body and sending it. Goal: at most
// 1 s. Beside it, what a window's start pays for the start-up network job
// when its server never answers: starting it, and stopping it at close.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "bench/bench_support.h"
#include "net/startup_checks.h"
#include "net/upload_transport.h"
#include "platform/text_codec.h"
#include "settings/registry_accessors.h"
#include "tests/support/loopback_server.h"

namespace {

namespace fs = std::filesystem;

// A home of its own, so that no setting of the user's is touched.
fs::path Root() {
  static const fs::path root = [] {
    const fs::path path = fs::temp_directory_path() / ("bench_net_" + std::to_string(::getpid()));
    fs::create_directories(path / "tmp");
    ::setenv("HOME", path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (path / "cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (path / "data").c_str(), 1);
    ::setenv("TMPDIR", (path / "tmp").c_str(), 1);
    ::setenv("NO_PROXY", "*", 1);
    return path;
  }();
  return root;
}

std::wstring MakeFile(std::size_t bytes) {
  const fs::path file = Root() / "model.qmo";
  std::mt19937_64 random(7);
  std::string content(bytes, '\0');
  for (char& c : content) c = static_cast<char>(random());
  std::ofstream(file, std::ios::binary) << content;
  return platform::from_utf8(file.string());
}

void BM_Upload20MiB(benchmark::State& state) {
  Root();
  loopback::Server server;
  server.KeepBodies(false);
  const std::wstring ini = UF_get_ini_path();
  INI_set(ini, L"Preference_202404", L"self_certificate",
          platform::from_utf8(loopback::TestCertificates::Get().ca_file()).c_str());
  const std::wstring file = MakeFile(std::size_t{20} << 20);
  const std::wstring host = platform::from_utf8(server.host_port());
  for (auto _ : state) {
    if (!UploadFile(L"https", host, L"/up/upload.php", file)) state.SkipWithError("upload failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (20 << 20));
}

void BM_StartupJobSilentServer(benchmark::State& state) {
  Root();
  loopback::SilentServer silent;
  const std::wstring host = platform::from_utf8(silent.host_port());
  RI_env().del(L"IR_update", L"server_name", host.c_str());
  for (auto _ : state) {
    // Start and close: the window's thread never waits for the server.
    StartupNetworkJob job({false, true}, [](std::function<void()>) {}, {});
  }
}

BENCHMARK(BM_Upload20MiB)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupJobSilentServer)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int status = RunBenchmarks(argc, argv);
  std::error_code ec;
  fs::remove_all(Root(), ec);
  return status;
}
