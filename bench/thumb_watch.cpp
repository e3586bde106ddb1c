// The thumbnail maker's watch pass over an unchanged tree of 10,000 files
// whose previews are all current, after the drop's first pass: where the
// kernel reports the tree's changes (inotify) it reads that nothing changed;
// without, it lists the tree and tests names and times. It reads no model
// and hands nothing to the worker.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "apps/lunbri/thumb_name.h"
#include "apps/lunbri/thumb_session.h"
#include "bench/bench_support.h"
#include "foundation/suite_folders.h"
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

fs::path P(const std::wstring& w) { return fs::path(platform::to_utf8(w)); }

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << "x";
}

// 100 folders of 100 model files, each with its preview made after it.
fs::path MakeTree() {
  const fs::path root = P(GetTmpPath()) / "watch_tree";
  fs::remove_all(root);
  for (int f = 0; f < 100; ++f)
    for (int i = 0; i < 100; ++i) {
      const fs::path file =
          root / ("folder" + std::to_string(f)) / ("model" + std::to_string(i) + ".obj");
      touch(file);
      touch(P(Thumb_GetName(platform::from_utf8(file.string()))));
    }
  touch(root / "top.obj");
  touch(P(Thumb_GetName(platform::from_utf8((root / "top.obj").string()))));
  return root;
}

void BM_WatchPassUnchangedTree(benchmark::State& state) {
  const fs::path root = MakeTree();
  std::mutex lock;
  std::vector<std::function<void()>> posted;
  int made = 0;
  ThumbSession session(
      [&](const std::wstring& file) {
        ++made;
        return Thumb_GetName(file);
      },
      [&](std::function<void()> call) {
        std::lock_guard guard(lock);
        posted.push_back(std::move(call));
      },
      [] { return std::chrono::steady_clock::now(); }, {});
  // A drop of the top file makes the whole tree the watched folder.
  session.Drop({platform::from_utf8((root / "top.obj").string())});
  while (!session.NextPass()) {
    std::vector<std::function<void()>> calls;
    {
      std::lock_guard guard(lock);
      calls.swap(posted);
    }
    for (auto& call : calls) call();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::size_t handed = 0;
  for (auto _ : state) handed += session.WatchPass();
  state.counters["files"] = 10001;
  state.counters["handed_to_worker"] = double(handed);
  state.counters["models_made"] = made - 1;
  fs::remove_all(root);
}
BENCHMARK(BM_WatchPassUnchangedTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
