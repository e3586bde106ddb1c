// The thumbnail maker's work without its window: a drop becomes a list of
// files whose previews a worker thread makes one after another, and after
// the drop a watch pass every 5 seconds looks for files of the watched
// folder tree whose preview is missing or older than the file. The first
// pass after a drop lists the whole tree; later passes look only at the
// files the kernel reports changed, and list the tree again only where it
// cannot tell (no watch, lost events). The suite's own folders are never
// entered.
//
// While a drop's files are made, a progress reporter counts them ("found
// files ..."), and one counts the files a watch pass hands over ("watch
// ..."); they draw where the program's main window shows progress.
//
// The window's thread owns the session and calls Drop and Tick. The worker
// only makes previews; everything it has to tell (the progress line, a
// finished preview, the end of a job) reaches the window's thread through
// `post`, which the window maps onto its own event queue, and only there
// are the session's state and the window touched. A session that is gone
// before its posted calls run makes them do nothing.
//
// A file whose preview could not be made current is remembered with its
// size and modification time, and the watch pass does not try it again
// until one of them changes. A drop always tries every file it names.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What decides whether a file changed: its size and its modification time.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// Regular files only; nothing for a folder, a missing file or an error.
std::optional<FileStamp> File_Stamp(const std::wstring& path);
// A preview is current while its modification time is not older than its
// file's, in whole seconds: previews carry their file's time, which the
// cache sets to the second.
bool Thumb_NotOlder(const FileStamp& preview, const FileStamp& source);
// The thumbnail name of the file exists and is not older than the file.
bool Thumb_IsCurrent(const std::wstring& source, const FileStamp& stamp);
bool Thumb_IsCurrent(const std::wstring& source, const FileStamp& stamp,
                     const std::wstring& cacheFolder);

class ThumbSession {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Makes the preview of one file and returns the preview file to show (an
  // empty name when there is none); runs on the worker.
  using Maker = std::function<std::wstring(const std::wstring& file)>;
  // Hands a call to the window's thread.
  using Post = std::function<void(std::function<void()>)>;
  // What the window shows; called on the window's thread.
  struct Display {
    std::function<void(const std::wstring& line)> progress;
    std::function<void(const std::wstring& previewFile)> preview;
    // The work of a drop (or of a watch pass) is done; the next pass is due
    // at NextPass().
    std::function<void(bool drop)> done;
    // A dropped file of which no preview came (the watch pass tells none).
    std::function<void(const std::wstring& file)> unread;
  };

  static constexpr std::chrono::milliseconds kWatchPeriod{5000};

  ThumbSession(Maker maker, Post post, Clock clock, Display display);
  ThumbSession(const ThumbSession&) = delete;
  ThumbSession& operator=(const ThumbSession&) = delete;
  // Waits for the preview being made; the rest of the work is dropped.
  ~ThumbSession();

  // A drop: stops the watch, expands the dropped names (shortcuts followed,
  // folders into their files), writes the list file and hands the files to
  // the worker. Returns the file list.
  std::vector<std::wstring> Drop(const std::vector<std::wstring>& dropped);
  // Runs the watch pass when it is due; true when one ran.
  bool Tick();
  // The watch pass itself: lists the watched tree (or takes what changed in
  // it) and hands the files that need a preview to the worker; the number
  // handed over.
  std::size_t WatchPass();

  // When the next watch pass is due; nothing while work is under way or
  // before the first drop.
  std::optional<std::chrono::steady_clock::time_point> NextPass() const;
  const std::wstring& WatchFolder() const;
  const std::wstring& LastThumb() const;
  const std::wstring& LastListFile() const;

 private:
  struct State;
  class Worker;
  std::shared_ptr<State> m_state;
  std::unique_ptr<Worker> m_worker;
};
