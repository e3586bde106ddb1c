/*
 * Makes previews on one worker thread while the results and the watch schedule stay with the
 * window's thread. Drop and WatchPass queue a job; the worker takes its files one by one and posts
 * each result back, where it updates State and calls the display. The end of the latest job arms
 * the next watch pass, so passes do not pile up behind a long job. The worker reaches State only
 * inside posted calls and through a weak pointer, so calls that arrive after the session is gone
 * do nothing.
 */
#include "apps/lunbri/thumb_session.h"

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "apps/lunbri/drop_list.h"
#include "apps/lunbri/thumb_name.h"
#include "apps/lunbri/watch_tree.h"
#include "foundation/progress.h"
#include "platform/folder_watch.h"
#include "platform/text_codec.h"

namespace {

// Follows symbolic links, as stat does; any failure, not just a missing file, gives nullopt.
std::optional<struct stat> stat_of(const std::wstring& path) {
  struct stat st {};
  if (::stat(platform::to_utf8(path).c_str(), &st) != 0) return std::nullopt;
  return st;
}

std::int64_t mtime_ns(const struct stat& st) {
  return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

std::optional<FileStamp> File_Stamp(const std::wstring& path) {
  const auto st = stat_of(path);
  if (!st || !S_ISREG(st->st_mode)) return std::nullopt;
  return FileStamp{std::uint64_t(st->st_size), mtime_ns(*st)};
}

bool Thumb_NotOlder(const FileStamp& preview, const FileStamp& source) {
  constexpr std::int64_t kSecond = 1000000000;
  // Whole seconds are compared, so a preview whose time lost its fraction still counts: 10.0 s is
  // current for a file of 10.9 s, 9.9 s is not for one of 10.0 s.
  return preview.mtimeNs / kSecond >= source.mtimeNs / kSecond;
}

bool Thumb_IsCurrent(const std::wstring& source, const FileStamp& stamp) {
  return Thumb_IsCurrent(source, stamp, Thumb_CacheFolder());
}

bool Thumb_IsCurrent(const std::wstring& source, const FileStamp& stamp,
                     const std::wstring& cacheFolder) {
  const std::optional<FileStamp> thumb = File_Stamp(Thumb_GetName(source, cacheFolder));
  return thumb && Thumb_NotOlder(*thumb, stamp);
}

// What the window's thread keeps; the worker never touches it.
struct ThumbSession::State {
  Post post;
  Clock clock;
  Display display;
  // Empty until a drop has yielded files; a later drop without files leaves it as it was.
  std::wstring watchFolder;
  std::wstring lastThumb;
  std::wstring lastListFile;
  // Empty before the first drop and while a job is pending; Tick does nothing then.
  std::optional<std::chrono::steady_clock::time_point> nextPass;
  // The job whose end arms the watch again; 0 for none.
  std::uint64_t pendingJob = 0;
  // Raised before use, so the first job is 1 and 0 stays free to mean none.
  std::uint64_t lastJob = 0;
  // Files whose preview could not be made current, as they were then.
  std::map<std::wstring, FileStamp> settled;
  // Counts the files of the pending job.
  std::unique_ptr<MessageMFC> reporter;
  // What changed in the watched tree, where the kernel tells; the first pass
  // after a drop, and any pass after lost events, lists the whole tree.
  std::unique_ptr<platform::FolderWatch> changes;
  bool listWholeTree = true;

  void Arm() { nextPass = clock() + kWatchPeriod; }
  // A new job with its reporter; the job's number.
  std::uint64_t Start(const wchar_t* text, std::size_t count) {
    // The assignment below would destroy the old reporter only after the new one was built; the
    // reset ends it before the level is set back.
    reporter.reset();
    MessageBase::SetLevel(0);
    reporter = std::make_unique<MessageMFC>(text, ProgressMaxOf(count));
    pendingJob = ++lastJob;
    return pendingJob;
  }
};

class ThumbSession::Worker {
 public:
  struct Job {
    std::uint64_t id = 0;
    std::vector<std::wstring> files;
    bool watch = false;
  };

  Worker(Maker maker, std::weak_ptr<State> state, Post post)
      : m_maker(std::move(maker)),
        m_state(std::move(state)),
        m_post(std::move(post)),
        m_thread([this](std::stop_token stop) { Run(stop); }) {}

  // Queued jobs are dropped, but the file in hand is finished: the thread is joined when m_thread
  // is destroyed, so the caller waits for the running maker call.
  ~Worker() {
    m_thread.request_stop();
    {
      std::lock_guard lock(m_lock);
      m_jobs.clear();
    }
    m_wake.notify_all();
  }

  void Add(Job job) {
    {
      std::lock_guard lock(m_lock);
      m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
  }

  // Drops the watch jobs that wait and ends the one running after its
  // current file.
  void CancelWatch() {
    std::lock_guard lock(m_lock);
    std::erase_if(m_jobs, [](const Job& job) { return job.watch; });
    m_cancelWatch = true;
  }

 private:
  // Runs `call` with the session's state on the window's thread, unless the
  // session is gone by then.
  void Tell(std::function<void(State&)> call) {
    m_post([state = m_state, call = std::move(call)] {
      // Locked on arrival, not when posted; the lock also keeps State alive during the call.
      if (const auto s = state.lock()) call(*s);
    });
  }

  void Run(std::stop_token stop) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(m_lock);
        m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); });
        // A stop ends the wait with the queue possibly empty, so this must come before front().
        if (stop.stop_requested()) return;
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Cleared under the same lock that takes the job, so a cancel meant for an earlier job
        // does not end this one.
        m_cancelWatch = false;
      }
      Make(job, stop);
      Tell([id = job.id, drop = !job.watch](State& s) {
        // A job overtaken by a newer one ends quietly: when job 3 ends while 4 is pending, nothing
        // is reset or armed.
        if (s.pendingJob != id) return;
        s.pendingJob = 0;
        s.reporter.reset();
        // Armed before done is called, because the dialog's handler reads NextPass to set its
        // timer.
        s.Arm();
        if (s.display.done) s.display.done(drop);
      });
    }
  }

  void Make(const Job& job, const std::stop_token& stop) {
    for (std::size_t i = 0; i < job.files.size(); ++i) {
      if (stop.stop_requested()) return;
      if (job.watch) {
        // Only watch jobs can be cancelled; an earlier drop's files are all made before a new drop
        // gets its turn.
        std::lock_guard lock(m_lock);
        if (m_cancelWatch) return;
      }
      // Counted before the file is looked at, so that one that has vanished moves the bar too.
      Tell([id = job.id](State& s) {
        if (s.pendingJob == id && s.reporter) s.reporter->SetBarInc();
      });
      const std::wstring& file = job.files[i];
      // Stamped before the preview is made: if the file changes meanwhile, its stamp differs at
      // the next pass and a settled entry does not hold it back.
      const std::optional<FileStamp> stamp = File_Stamp(file);
      if (!stamp) continue;
      if (!job.watch) {
        Tell([line = Progress_Line(i, job.files.size(), file)](State& s) {
          if (s.display.progress) s.display.progress(line);
        });
      }
      std::wstring preview = m_maker(file);
      if (!job.watch && preview.empty()) {
        Tell([file](State& s) {
          if (s.display.unread) s.display.unread(file);
        });
      }
      // This asks for the thumbnail name, while `preview` may be a metafile beside the source; a
      // file can therefore have its preview shown and still be entered in settled.
      const bool current = Thumb_IsCurrent(file, *stamp);
      Tell([file, stamp = *stamp, preview = std::move(preview), current](State& s) {
        if (current) {
          s.settled.erase(file);
        } else {
          s.settled[file] = stamp;
        }
        // Checked again here, since the preview may have gone between the making and this call.
        if (preview.empty() || !File_Stamp(preview)) return;
        s.lastThumb = preview;
        if (s.display.preview) s.display.preview(preview);
      });
    }
  }

  Maker m_maker;
  std::weak_ptr<State> m_state;
  Post m_post;
  // Guards m_jobs and m_cancelWatch.
  std::mutex m_lock;
  // The _any variant is needed for the wait that takes a stop token.
  std::condition_variable_any m_wake;
  std::deque<Job> m_jobs;
  bool m_cancelWatch = false;
  // Last, so that it stops before the members it uses go.
  std::jthread m_thread;
};

ThumbSession::ThumbSession(Maker maker, Post post, Clock clock, Display display)
    : m_state(std::make_shared<State>()) {
  m_state->post = post;
  m_state->clock = std::move(clock);
  m_state->display = std::move(display);
  m_worker = std::make_unique<Worker>(std::move(maker), m_state, std::move(post));
}

// Joins the worker while State still exists; results posted but not yet run then find the weak
// pointer empty.
ThumbSession::~ThumbSession() { m_worker.reset(); }

std::vector<std::wstring> ThumbSession::Drop(const std::vector<std::wstring>& dropped) {
  State& s = *m_state;
  // No watch pass can fall due until this drop's job has ended, and waiting watch jobs give way to
  // it.
  s.nextPass.reset();
  m_worker->CancelWatch();
  std::vector<std::wstring> files = Files_ExpandFolders(DropFiles_GetNames(dropped), L"*");
  s.lastListFile = ListFile_Name(std::chrono::system_clock::now());
  ListFile_Save(s.lastListFile, files);
  if (!files.empty()) {
    // Only one folder is watched, that of the last file in sort order: for "/a/x.obj" and
    // "/b/y.obj" it is "/b".
    s.watchFolder = Watch_FolderOf(files.back());
    s.changes = std::make_unique<platform::FolderWatch>(platform::to_utf8(s.watchFolder),
                                                        Watch_IsSuiteFolder);
    // Without a working kernel watch, each pass lists the whole tree.
    if (!s.changes->ok()) s.changes.reset();
    s.listWholeTree = true;
  }
  // Queued even when there are no files, since its end calls done(true) and arms the watch. The
  // list is copied because it is also returned.
  m_worker->Add({s.Start(L"found files ...", files.size()), files, false});
  return files;
}

bool ThumbSession::Tick() {
  State& s = *m_state;
  if (!s.nextPass || s.clock() < *s.nextPass) return false;
  WatchPass();
  return true;
}

std::size_t ThumbSession::WatchPass() {
  State& s = *m_state;
  s.nextPass.reset();
  std::vector<std::wstring> missing;
  if (!s.watchFolder.empty()) {
    std::vector<std::wstring> candidates;
    platform::FolderWatch::Changes changed;
    // Taken before the tree is listed, so that nothing falls between.
    if (s.changes) changed = s.changes->Take();
    // The reported changes suffice only when none were lost and the tree has been listed once
    // since the drop; otherwise the full listing makes up for them.
    if (s.changes && changed.complete && !s.listWholeTree) {
      for (const auto& file : changed.files)
        if (!Watch_IsSuiteFolder(file.parent_path()))
          candidates.push_back(platform::from_utf8(file.string()));
    } else {
      candidates = Watch_ListTree(s.watchFolder);
    }
    s.listWholeTree = false;
    const std::wstring cacheFolder = Thumb_CacheFolder();
    for (std::wstring& file : candidates) {
      const std::optional<FileStamp> stamp = File_Stamp(file);
      if (!stamp || Thumb_IsCurrent(file, *stamp, cacheFolder)) continue;
      const auto settled = s.settled.find(file);
      // A file whose preview could not be made is left alone until its stamp changes, or each pass
      // would try it again.
      if (settled != s.settled.end() && settled->second == *stamp) continue;
      missing.push_back(std::move(file));
    }
  }
  if (missing.empty()) {
    // With no job to arm the next pass at its end, it is armed here.
    s.Arm();
    if (s.display.done) s.display.done(false);
    return 0;
  }
  // Taken before the list is moved into the job.
  const std::size_t count = missing.size();
  m_worker->Add({s.Start(L"watch ...", count), std::move(missing), true});
  return count;
}

std::optional<std::chrono::steady_clock::time_point> ThumbSession::NextPass() const {
  return m_state->nextPass;
}
const std::wstring& ThumbSession::WatchFolder() const { return m_state->watchFolder; }
const std::wstring& ThumbSession::LastThumb() const { return m_state->lastThumb; }
const std::wstring& ThumbSession::LastListFile() const { return m_state->lastListFile; }
