#include "platform/leftovers.h"

#include "platform/named_mutex.h"
#include "platform/posix_util.h"
#include "platform/signals.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform {
namespace {

enum SlotState : int { kFree, kClaimed, kLive };
enum SlotKind : int { kFile, kFolder };

// Enough for the files a few writers have open at once and the work folders
// of every model an Orvane session holds; a path beyond the table is made
// all the same, only not removed by an end.
constexpr std::size_t kSlots = 256;

// What a slot names. Written by the thread that claimed the slot before it
// becomes live, read by an end only while no claim is under way.
struct SlotPaths {
  pid_t owner;
  SlotKind kind;
  int lock_fd;  // a work folder's, holding the lock on it
  char path[PATH_MAX];
  char record[PATH_MAX];  // a work folder's record; empty when none
};

// Plain zero-initialised storage: nothing to construct or destroy, so the
// signal thread may read it while the program's static objects go. The
// states lie apart from the paths so that a search touches few pages.
std::array<std::atomic<int>, kSlots> states{};
std::array<std::atomic<bool>, kSlots> taken{};  // a folder's, by take_work_folder
std::array<SlotPaths, kSlots> slot_paths{};

// Registrations and commits under way, and whether an end has begun. An end
// sets `ending`, then waits for `busy` to fall to zero; a registration or
// commit counts itself in `busy`, then looks at `ending`. Either the end sees
// the count or the other sees the end.
std::atomic<int> busy{0};
std::atomic<bool> ending{false};
thread_local int sections_held = 0;

// How long an end waits for the commits under way.
constexpr int kEndWaitMs = 10000;

// Folder depth that an end's removal of a work folder descends to, a page
// of the signal thread's stack for each.
constexpr int kMaxDepth = 128;

constexpr char kRecordsName[] = ".work";
constexpr char kGuardName[] = ".guard";

bool enter_busy() {
  if (sections_held > 0) {
    busy.fetch_add(1);
    return true;
  }
  busy.fetch_add(1);
  if (ending.load()) {
    busy.fetch_sub(1);
    return false;
  }
  return true;
}

void leave_busy() { busy.fetch_sub(1); }

int claim_slot(SlotKind kind, const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!states[i].compare_exchange_strong(expected, kClaimed)) continue;
    SlotPaths& p = slot_paths[i];
    p.owner = ::getpid();
    p.kind = kind;
    p.lock_fd = -1;
    taken[i].store(false);
    std::memcpy(p.path, path.c_str(), path.size() + 1);
    p.record[0] = '\0';
    return int(i);
  }
  return -1;
}

void settle_slot(int slot, bool made) {
  if (slot >= 0) states[std::size_t(slot)].store(made ? kLive : kFree);
}

struct DirEntry64 {
  ino64_t ino;
  off64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

bool is_dot_or_dots(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes the entry `name` of the folder `at` with all it holds, never
// through a link; only system calls, so that an end may use it.
void remove_entry_at(int at, const char* name, int depth) {
  if (::unlinkat(at, name, 0) == 0 || errno == ENOENT) return;
  if (errno != EISDIR && errno != EPERM) return;
  const int fd =
      depth < kMaxDepth ? ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (fd >= 0) {
    // A writer still at work may add entries while they go: a few passes.
    for (int pass = 0; pass < 4; ++pass) {
      alignas(8) char buffer[4096];
      bool any = false;
      ::lseek(fd, 0, SEEK_SET);
      for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long at_byte = 0; at_byte < n;) {
          const auto* entry = reinterpret_cast<const DirEntry64*>(buffer + at_byte);
          at_byte += entry->reclen;
          if (is_dot_or_dots(entry->name)) continue;
          remove_entry_at(fd, entry->name, depth + 1);
          any = true;
        }
      }
      if (::unlinkat(at, name, AT_REMOVEDIR) == 0 || errno == ENOENT || !any) break;
    }
    ::close(fd);
    return;
  }
  ::unlinkat(at, name, AT_REMOVEDIR);
}

void remove_tree(const char* path) { remove_entry_at(AT_FDCWD, path, 0); }

// The records folder of the suite's temporary tree, open, with its guard
// taken: shared while a work folder is made, so that a sweep (exclusive)
// never finds a folder between its making and its lock.
struct Records {
  std::string path;
  UniqueFd folder;
  UniqueFd guard;
};

Records open_records(int lock_operation, bool make) {
  Records r;
  const std::wstring tree = suite_temp_folder();
  const std::wstring folder = tree + L"/" + from_utf8(kRecordsName);
  if (make && !make_suite_temp_folder(folder)) return r;
  r.path = to_utf8(folder);
  r.folder = UniqueFd(::open(r.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!r.folder.valid() || ::fstat(r.folder.get(), &st) != 0 || st.st_uid != ::geteuid()) {
    r.folder.reset();
    return r;
  }
  r.guard = UniqueFd(
      ::openat(r.folder.get(), kGuardName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!r.guard.valid() || !flock_retrying(r.guard.get(), lock_operation)) {
    r.guard.reset();
    r.folder.reset();
  }
  return r;
}

// Locks the folder just made and leaves a record of it; the slot takes both.
void hold_folder(int slot, const std::string& path, const Records& records) {
  if (slot < 0) return;
  SlotPaths& p = slot_paths[std::size_t(slot)];
  const int lock = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (lock < 0) return;
  if (!flock_retrying(lock, LOCK_EX | LOCK_NB)) {
    ::close(lock);
    return;
  }
  if (records.folder.valid()) {
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
      const std::string name = std::to_string(::getpid()) + "-" + std::to_string(counter++);
      const std::string record = records.path + "/" + name;
      if (record.size() >= PATH_MAX) break;
      if (::symlinkat(path.c_str(), records.folder.get(), name.c_str()) == 0) {
        std::memcpy(p.record, record.c_str(), record.size() + 1);
        break;
      }
      if (errno != EEXIST) break;
    }
  }
  p.lock_fd = lock;
}

// The slot's own folder still stands at its path (not one made there by
// another program after ours went).
bool still_ours(const SlotPaths& p) {
  struct stat held {
  }, named{};
  return p.lock_fd >= 0 && ::fstat(p.lock_fd, &held) == 0 && ::lstat(p.path, &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void sleep_ms(long ms) {
  struct timespec pause {
    0, ms * 1000000
  };
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// The levels between a removed work folder and the top folders of the
// suite's temporary tree (a program's, "convert") that are empty now. Their
// makers make them again when they find them gone.
void remove_empty_parents(std::string path, const std::string& tree) {
  for (;;) {
    path = folder_of(path);
    if (path.size() <= tree.size() || path.compare(0, tree.size() + 1, tree + "/") != 0) return;
    if (folder_of(path) == tree || ::rmdir(path.c_str()) != 0) return;
  }
}

// One record of the sweep: the folder it names goes when its maker's lock
// is free, and the record goes with it or when the folder is gone.
void sweep_record(const Records& records, const char* name, const std::string& tree) {
  char target[PATH_MAX];
  const ssize_t n = ::readlinkat(records.folder.get(), name, target, sizeof target - 1);
  if (n < 0) {
    if (errno == EINVAL) ::unlinkat(records.folder.get(), name, 0);  // no record of ours
    return;
  }
  target[n] = '\0';
  const auto drop = [&] { ::unlinkat(records.folder.get(), name, 0); };
  if (target[0] != '/') return drop();
  const UniqueFd folder(::open(target, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) drop();
    return;
  }
  struct stat st {};
  if (::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid()) return drop();
  if (!flock_retrying(folder.get(), LOCK_EX | LOCK_NB)) return;  // its maker lives
  remove_tree(target);
  drop();
  remove_empty_parents(target, tree);
}

}  // namespace

// The slot table's side of Leftover.
struct LeftoverSlots {
  static void forget(int slot) {
    const std::size_t i = std::size_t(slot);
    SlotPaths& p = slot_paths[i];
    // A child forked from the maker holds a copy of the table, not the paths.
    if (p.owner == ::getpid()) {
      if (p.record[0] != '\0') ::unlink(p.record);
      if (p.lock_fd >= 0) ::close(p.lock_fd);
    }
    p.lock_fd = -1;
    states[i].store(kFree);
  }
  static void set(Leftover& leftover, int slot) {
    leftover.forget();
    leftover.slot_ = slot;
  }
  static Leftover take_folder(const struct stat& named);
};

Leftover::Leftover(Leftover&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

Leftover& Leftover::operator=(Leftover&& other) noexcept {
  if (this != &other) {
    forget();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void Leftover::forget() {
  if (slot_ >= 0) LeftoverSlots::forget(std::exchange(slot_, -1));
}

int create_registered_file(const std::string& path, int flags, mode_t mode, Leftover& leftover) {
  leftover.forget();
  watch_console_signals();
  if (!enter_busy()) {
    errno = ECANCELED;
    return -1;
  }
  const int slot = claim_slot(kFile, path);
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  const int saved = errno;
  settle_slot(slot, fd >= 0);
  if (fd >= 0 && slot >= 0) LeftoverSlots::set(leftover, slot);
  leave_busy();
  errno = saved;
  return fd;
}

int make_work_folder(const std::string& path) {
  watch_console_signals();
  const Records records = open_records(LOCK_SH, true);
  if (!enter_busy()) return ECANCELED;
  const int slot = claim_slot(kFolder, path);
  const int result = ::mkdir(path.c_str(), 0700) == 0 ? 0 : errno;
  if (result == 0) hold_folder(slot, path, records);
  settle_slot(slot, result == 0);
  leave_busy();
  return result;
}

bool make_work_folder_like(std::string& pattern) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t at = pattern.size() >= 6 ? pattern.size() - 6 : 0;
  if (pattern.size() < 6 || pattern.compare(at, 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return false;
  }
  static std::atomic<std::uint64_t> calls{0};
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t state = std::uint64_t(now.tv_nsec) ^ (std::uint64_t(now.tv_sec) << 20) ^
                        (std::uint64_t(::getpid()) << 40) ^ (calls++ << 8);
  for (int tries = 0; tries < 1000; ++tries) {
    for (std::size_t i = 0; i < 6; ++i) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      pattern[at + i] = kLetters[(state >> 33) % (sizeof kLetters - 1)];
    }
    const int result = make_work_folder(pattern);
    if (result == 0) return true;
    if (result != EEXIST) {
      errno = result;
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

Leftover take_work_folder(const std::string& path) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || !S_ISDIR(named.st_mode)) return {};
  return LeftoverSlots::take_folder(named);
}

Leftover take_work_folder(int folder_fd) {
  struct stat opened {};
  if (::fstat(folder_fd, &opened) != 0 || !S_ISDIR(opened.st_mode)) return {};
  return LeftoverSlots::take_folder(opened);
}

Leftover LeftoverSlots::take_folder(const struct stat& named) {
  Leftover leftover;
  const pid_t self = ::getpid();
  for (std::size_t i = 0; i < kSlots; ++i) {
    const SlotPaths& p = slot_paths[i];
    if (states[i].load() != kLive || p.kind != kFolder || p.owner != self) continue;
    struct stat held {};
    if (p.lock_fd < 0 || ::fstat(p.lock_fd, &held) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino) {
      continue;
    }
    if (!taken[i].exchange(true)) LeftoverSlots::set(leftover, int(i));
    break;
  }
  return leftover;
}

void remove_work_folder(const std::string& path) {
  const Leftover registration = take_work_folder(path);
  // remove_all deletes links themselves, never what they lead to.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

EndHeldOff::EndHeldOff() : held_(enter_busy()) {
  if (held_) ++sections_held;
}

EndHeldOff::~EndHeldOff() {
  if (!held_) return;
  --sections_held;
  leave_busy();
}

void remove_leftovers() {
  ending.store(true);
  for (int waited = 0; busy.load() > 0 && waited < kEndWaitMs; ++waited) sleep_ms(1);
  const pid_t self = ::getpid();
  for (std::size_t i = 0; i < kSlots; ++i) {
    // A path still being made (after the wait, a system call that hangs)
    // may be another program's that had the name.
    const SlotPaths& p = slot_paths[i];
    if (states[i].load() != kLive || p.owner != self) continue;
    if (p.kind == kFile) {
      ::unlink(p.path);
      continue;
    }
    if (still_ours(p)) remove_tree(p.path);
    if (p.record[0] != '\0') ::unlink(p.record);
  }
}

void remove_leftovers_of_dead_runs() {
  const Records records = open_records(LOCK_EX, false);
  if (records.folder.valid()) {
    const std::string tree = folder_of(records.path);
    alignas(8) char buffer[4096];
    for (;;) {
      const long n = ::syscall(SYS_getdents64, records.folder.get(), buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const DirEntry64*>(buffer + at);
        at += entry->reclen;
        if (entry->name[0] == '.') continue;
        sweep_record(records, entry->name, tree);
      }
    }
  }
  remove_unused_lock_files();
}

void start_leftover_watch() {
  remove_leftovers_of_dead_runs();
  watch_console_signals();
}

}  // namespace platform
