#include "apps/common/read_ahead.h"

#include "foundation/trace_log.h"
#include "tests/support/answering_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

class ReadAheadTest : public ::testing::Test {
 protected:
  ReadAheadTest() : scoped(host) {
    folder = fs::path(std::getenv("TMPDIR")) / "read-ahead";
    fs::create_directories(folder);
    path = (folder / "model.txt").wstring();
    Write("first");
  }
  ~ReadAheadTest() override { fs::remove_all(folder); }

  void Write(const std::string& text) { std::ofstream(fs::path(path)) << text; }

  // The file's first line, counting the reads.
  ReadAhead<std::string>::Read Reader() {
    return [this](const std::wstring& file) -> std::optional<std::string> {
      ++reads;
      std::string line;
      std::getline(std::ifstream(fs::path(file)), line);
      return line;
    };
  }

  quenta_test::AnsweringHost host;
  platform::ScopedHost scoped;
  fs::path folder;
  std::wstring path;
  std::atomic<int> reads{0};
};

TEST_F(ReadAheadTest, GivesWhatWasReadOnceForTheSameUnchangedFile) {
  ReadAhead<std::string> ahead(path, Reader());
  EXPECT_EQ(ahead.Take(path), "first");
  EXPECT_EQ(ahead.Take(path), std::nullopt);
  EXPECT_EQ(reads, 1);

  ReadAhead<std::string> other(path, Reader());
  EXPECT_EQ(other.Take((folder / "other.txt").wstring()), std::nullopt);
  EXPECT_EQ(other.Take(path), std::nullopt);  // offered to the first open only
}

TEST_F(ReadAheadTest, FileChangedSinceTheReadBeganGivesNothing) {
  const auto stamp = FileStamp::Of(path);
  ASSERT_TRUE(stamp);
  ReadAhead<std::string> ahead(path, Reader());
  // The same size: the time tells it.
  Write("other");
  fs::last_write_time(fs::path(path),
                      fs::last_write_time(fs::path(path)) + std::chrono::nanoseconds(1));
  EXPECT_NE(FileStamp::Of(path), stamp);
  EXPECT_EQ(ahead.Take(path), std::nullopt);

  // Replaced by another file of the same size and time.
  Write("first");
  const auto time = fs::last_write_time(fs::path(path));
  ReadAhead<std::string> replaced(path, Reader());
  std::ofstream(folder / "new.txt") << "first";
  fs::last_write_time(folder / "new.txt", time);
  fs::rename(folder / "new.txt", fs::path(path));
  EXPECT_EQ(replaced.Take(path), std::nullopt);
}

TEST_F(ReadAheadTest, NoFileNoRead) {
  for (const fs::path& none : {folder / "missing.txt", folder}) {
    ReadAhead<std::string> ahead(none.wstring(), Reader());
    EXPECT_EQ(ahead.Take(none.wstring()), std::nullopt);
  }
  EXPECT_EQ(reads, 0);
}

// The worker answers to a host of its own, which shows nothing: a read that
// wanted a box, a beep or the display is dropped, and the document's own
// read shows what it has to.
TEST_F(ReadAheadTest, ReadThatAskedTheHostIsDropped) {
  const std::pair<const char*, std::function<void()>> asks[] = {
      {"box", [] { LogMessageBox(L"ファイルを開くことができません"); }},
      {"beep", [] { platform::host().beep(platform::beep_warning); }},
      {"dpi", [] { platform::host().dpi(); }},
  };
  for (const auto& [name, ask] : asks) {
    ReadAhead<std::string> ahead(path, [&ask](const std::wstring&) -> std::optional<std::string> {
      ask();
      return "read";
    });
    EXPECT_EQ(ahead.Take(path), std::nullopt) << name;
  }
  EXPECT_TRUE(host.boxes.empty());

  // Progress and the window's thread are answered without asking.
  std::thread::id worker;
  ReadAhead<std::string> quiet(path, [&worker](const std::wstring&) -> std::optional<std::string> {
    worker = std::this_thread::get_id();
    platform::Host& mine = platform::host();
    if (!mine.is_ui_thread() || !mine.has_main_window() || !mine.has_status_bar()) return {};
    mine.set_status_text(L"読み込み中");
    mine.pump_messages();
    return "read";
  });
  EXPECT_EQ(quiet.Take(path), "read");
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(&platform::host(), &host);
}

TEST_F(ReadAheadTest, ReadThatThrowsGivesNothing) {
  ReadAhead<std::string> ahead(path, [](const std::wstring&) -> std::optional<std::string> {
    throw std::runtime_error("out of memory");
  });
  EXPECT_EQ(ahead.Take(path), std::nullopt);
}

}  // namespace
