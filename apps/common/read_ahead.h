// Reading a file ahead: a program named a file on its command line starts
// reading it on a worker thread at once, while the toolkit and the window
// are being set up, and its document takes what was read when it opens that
// same file. A file changed in between, another file, or a read that had to
// ask the user interface anything gives nothing, and the document reads the
// file itself as it always does.
#pragma once

#include "platform/host.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

// What the file system tells of a file's content: which file it is (device
// and inode), its size, and the times of its last change of content and of
// status (a write, or a time set back afterwards), in nanoseconds since 1970.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;

  bool operator==(const FileStamp&) const = default;

  // Nothing when the path names no regular file (symbolic links followed).
  static std::optional<FileStamp> Of(const std::wstring& path);
};

// The host of the worker thread that reads ahead. It answers as the
// program's own host does on the window's thread, where the document reads
// (a main window with a status bar: progress is drawn, into nothing), and
// notes when the read wanted what only the program's host can do or know: a
// message box, a beep, the display's measures, a chooser, the clipboard.
// Such a read is not used: the document reads again, and shows what it has
// to show, itself.
class ReadAheadHost : public platform::HeadlessHost {
 public:
  bool Asked() const { return asked_; }

  int message_box(const std::wstring& text, const std::wstring& caption,
                  std::uint32_t type) override;
  bool is_ui_thread() const override { return true; }
  bool has_main_window() const override { return true; }
  bool has_status_bar() const override { return true; }
  void beep(std::uint32_t type) override;
  int dpi() const override;
  int monitor_count() const override;
  platform::Monitor primary_monitor() const override;
  platform::Monitor nearest_monitor(int x, int y) const override;
  std::optional<std::vector<std::wstring>> choose_files(
      const platform::FileChooserRequest& request) override;
  std::optional<std::wstring> choose_folder(const platform::FolderChooserRequest& request) override;
  bool set_clipboard_text(const std::wstring& text) override;
  std::optional<std::wstring> clipboard_text() override;

 private:
  // Set by the const questions too: only the worker thread uses the host.
  mutable bool asked_ = false;
};

// One file read ahead by `read` on a worker thread of its own, which the
// object waits for when it goes. The read must touch nothing that the
// window's thread uses meanwhile: it gets only the path, and what it makes
// stays with it until Take hands it over.
template <typename Result>
class ReadAhead {
 public:
  using Read = std::function<std::optional<Result>(const std::wstring& path)>;

  // Starts reading at once; does nothing when the path names no regular file.
  ReadAhead(std::wstring path, Read read) : path_(std::move(path)), stamp_(FileStamp::Of(path_)) {
    if (stamp_) worker_ = std::thread([this, read = std::move(read)] { Run(read); });
  }
  ~ReadAhead() { Wait(); }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Until the read has ended.
  void Wait() {
    if (worker_.joinable()) worker_.join();
  }

  // What was read, once: the first call waits for the read to end and gives
  // its result when `path` is the path read, the file is still the one read
  // and unchanged, and the read asked nothing of the host. Nothing otherwise,
  // and nothing on later calls.
  std::optional<Result> Take(const std::wstring& path) {
    Wait();
    std::optional<Result> result = std::exchange(result_, std::nullopt);
    if (!result || path != path_ || FileStamp::Of(path) != stamp_) return std::nullopt;
    return result;
  }

 private:
  void Run(const Read& read) {
    ReadAheadHost host;
    const platform::ThreadHost scoped(host);
    try {
      std::optional<Result> result = read(path_);
      if (!host.Asked()) result_ = std::move(result);
    } catch (...) {
      // Left to the document's own read, which meets the same failure.
    }
  }

  const std::wstring path_;
  const std::optional<FileStamp> stamp_;
  std::optional<Result> result_;
  std::thread worker_;  // last: it starts once the rest is set
};
