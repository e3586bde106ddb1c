#include "platform/named_mutex.h"

#include "platform/error_stream.h"
#include "platform/host.h"
#include "platform/never_destroyed.h"
#include "platform/posix_util.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "platform/tick.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

namespace platform {

struct NamedMutex::Entry {
  RecursiveLock in_process;
  UniqueFd file;  // the flock behind the in-process lock
};

namespace {

// Finite waits sleep in short slices so that a release is seen soon.
constexpr std::uint32_t kPollSlice = 10;

class Deadline {
 public:
  explicit Deadline(std::uint32_t timeout_ms) : start_(tick_count()), timeout_(timeout_ms) {}
  std::uint32_t remaining() const {
    const std::uint32_t spent = tick_count() - start_;
    return spent >= timeout_ ? 0 : timeout_ - spent;
  }
  // Sleeps one slice; false when the time is up.
  bool pause() const {
    const std::uint32_t left = remaining();
    if (left == 0) return false;
    host().sleep(std::min(left, kPollSlice));
    return true;
  }

 private:
  std::uint32_t start_;
  std::uint32_t timeout_;
};

bool take_file_lock(int fd, std::uint32_t timeout_ms) {
  if (timeout_ms == wait_forever) return flock_retrying(fd, LOCK_EX);
  const Deadline deadline(timeout_ms);
  do {
    if (flock_retrying(fd, LOCK_EX | LOCK_NB)) return true;
    if (errno != EWOULDBLOCK) return false;
  } while (deadline.pause());
  return false;
}

UniqueFd open_lock_file(const std::wstring& folder, const std::wstring& file) {
  const std::string path = to_utf8(folder + L"/" + file);
  return UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
}

constexpr wchar_t kPresenceSuffix[] = L".open";

// The lock folder's guard, taken: a name's files are made, joined and
// removed only under it, so that nobody locks a file that is being removed.
// It also makes a presence test and its change to shared one step for all
// programs, since flock does not convert atomically.
UniqueFd take_guard(const std::wstring& folder) {
  UniqueFd guard = open_lock_file(folder, L".guard");
  if (guard.valid() && !flock_retrying(guard.get(), LOCK_EX)) guard.reset();
  return guard;
}

// One entry per name while an object of the name lives in this process. An
// entry whose file the last object of the name removed is replaced.
std::shared_ptr<NamedMutex::Entry> entry_for(const std::wstring& name, const std::wstring& folder) {
  static std::mutex table_mutex;
  // Never destroyed: a trace line written at exit still takes "::LogMessage".
  static NeverDestroyed<std::map<std::wstring, std::weak_ptr<NamedMutex::Entry>>> names;
  auto& table = names.get();
  const std::lock_guard guard(table_mutex);
  std::shared_ptr<NamedMutex::Entry> entry = table[name].lock();
  if (entry && entry->file.valid() && !folder.empty() &&
      !same_file(entry->file.get(), to_utf8(folder + L"/" + lock_file_name(name)))) {
    entry.reset();
  }
  if (!entry) {
    entry = std::make_shared<NamedMutex::Entry>();
    if (!folder.empty()) entry->file = open_lock_file(folder, lock_file_name(name));
    table[name] = entry;
  }
  std::erase_if(table, [](const auto& item) { return item.second.expired(); });
  return entry;
}

// Holds a shared lock on the name's presence file for the object's life; the
// first holder learns it is first by getting the exclusive lock. Called
// under the guard.
UniqueFd join_presence(const std::wstring& folder, const std::wstring& name, bool& existed) {
  existed = false;
  UniqueFd presence = open_lock_file(folder, lock_file_name(name) + kPresenceSuffix);
  if (!presence.valid()) return presence;
  if (!flock_retrying(presence.get(), LOCK_EX | LOCK_NB)) existed = true;
  flock_retrying(presence.get(), LOCK_SH);
  return presence;
}

// Removes the files of `lock_name` when no object of the name lives in any
// program; `presence` is open on its presence file, or -1 to open it here.
// Called under the guard.
void remove_when_unused(const std::wstring& folder, const std::wstring& lock_name,
                        int presence = -1) {
  const std::string file = to_utf8(folder + L"/" + lock_name);
  const std::string presence_file = file + to_utf8(kPresenceSuffix);
  UniqueFd opened;
  if (presence < 0) {
    opened = UniqueFd(::open(presence_file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.valid() && errno != ENOENT) return;
    presence = opened.get();
  }
  if (presence >= 0 && !flock_retrying(presence, LOCK_EX | LOCK_NB)) return;
  ::unlink(file.c_str());
  ::unlink(presence_file.c_str());
}

}  // namespace

bool RecursiveLock::try_take() {
  const std::thread::id me = std::this_thread::get_id();
  if (depth_ != 0 && owner_ != me) return false;
  owner_ = me;
  ++depth_;
  return true;
}

bool RecursiveLock::lock(std::uint32_t timeout_ms) {
  if (timeout_ms == wait_forever) {
    std::unique_lock guard(mutex_);
    const std::thread::id me = std::this_thread::get_id();
    released_.wait(guard, [&] { return depth_ == 0 || owner_ == me; });
    return try_take();
  }
  const Deadline deadline(timeout_ms);
  do {
    const std::lock_guard guard(mutex_);
    if (try_take()) return true;
  } while (deadline.pause());
  return false;
}

bool RecursiveLock::unlock() {
  const std::lock_guard guard(mutex_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return false;
  if (--depth_ == 0) {
    owner_ = std::thread::id();
    released_.notify_one();
  }
  return true;
}

bool RecursiveLock::held_by_me() const {
  const std::lock_guard guard(mutex_);
  return depth_ != 0 && owner_ == std::this_thread::get_id();
}

NamedMutex::NamedMutex(const std::wstring& name)
    : folder_(lock_folder()), lock_name_(lock_file_name(name)) {
  const UniqueFd guard = folder_.empty() ? UniqueFd() : take_guard(folder_);
  entry_ = entry_for(name, guard.valid() ? folder_ : std::wstring());
  if (entry_->file.valid()) presence_ = join_presence(folder_, name, existed_);
  if (!entry_->file.valid()) {
    write_error(L"named mutex without lock file, this program only: " + name + L"\n");
  }
}

NamedMutex::~NamedMutex() {
  // A holder that goes without unlocking must not leave the name locked.
  while (held_ != 0 && unlock()) {
  }
  // The last object of the name in all programs takes its files along.
  if (!presence_.valid()) return;
  const UniqueFd guard = take_guard(folder_);
  if (guard.valid()) remove_when_unused(folder_, lock_name_, presence_.get());
}

bool NamedMutex::shared() const { return entry_->file.valid(); }

bool NamedMutex::lock(std::uint32_t timeout_ms) {
  const Deadline deadline(timeout_ms);
  if (!entry_->in_process.lock(timeout_ms)) return false;
  if (entry_->in_process.depth() == 1 && entry_->file.valid()) {
    const std::uint32_t rest = timeout_ms == wait_forever ? wait_forever : deadline.remaining();
    if (!take_file_lock(entry_->file.get(), rest)) {
      entry_->in_process.unlock();
      return false;
    }
  }
  ++held_;
  return true;
}

bool NamedMutex::unlock() {
  if (!entry_->in_process.held_by_me() || held_ == 0) return false;
  --held_;
  if (entry_->in_process.depth() == 1 && entry_->file.valid()) {
    flock_retrying(entry_->file.get(), LOCK_UN);
  }
  return entry_->in_process.unlock();
}

std::wstring lock_folder() {
  const std::string runtime = absolute_env("XDG_RUNTIME_DIR");
  if (!runtime.empty()) {
    const std::wstring folder = from_utf8(runtime) + L"/Quenta";
    if (make_private_folder(folder, folder)) return folder;
  }
  const std::wstring folder = suite_temp_folder() + L"/.locks";
  return make_suite_temp_folder(folder) ? folder : std::wstring();
}

void remove_unused_lock_files() {
  const std::wstring folder = lock_folder();
  if (folder.empty()) return;
  const UniqueFd guard = take_guard(folder);
  if (!guard.valid()) return;
  std::error_code ec;
  std::vector<std::wstring> names;
  for (const auto& entry : std::filesystem::directory_iterator(to_utf8(folder), ec)) {
    std::wstring name = from_utf8(entry.path().filename().string());
    if (name.empty() || name[0] == L'.') continue;
    const std::wstring_view suffix(kPresenceSuffix);
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
      name.resize(name.size() - suffix.size());
    }
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::wstring& name : names) remove_when_unused(folder, name);
}

std::wstring lock_file_name(const std::wstring& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string bytes = to_utf8(name);
  std::wstring file;
  for (const unsigned char c : bytes) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-') {
      file += static_cast<wchar_t>(c);
    } else {
      file += L'%';
      file += static_cast<wchar_t>(kHex[c >> 4]);
      file += static_cast<wchar_t>(kHex[c & 15]);
    }
  }
  // File names end at 255 bytes; keep room for the ".open" suffix.
  constexpr std::size_t kMaxName = 200;
  if (file.size() > kMaxName) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    file.resize(kMaxName - 17);
    file += L'~';
    for (int shift = 60; shift >= 0; shift -= 4)
      file += static_cast<wchar_t>(kHex[(hash >> shift) & 15]);
  }
  return file;
}

}  // namespace platform
