// Locks shared by the suite's running programs and by the threads of one
// program. A named mutex is an advisory lock (flock) on a file of the user's
// private lock folder, with an in-process recursive lock in front of it; the
// system drops the file lock when its holder dies, so a crashed program never
// leaves a name locked. A name's files last while an object of the name
// lives in some program.
#pragma once

#include "platform/unique_fd.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

inline constexpr std::uint32_t wait_forever = 0xFFFFFFFF;

// A recursive lock that knows its owner, so that a release by a thread that
// does not hold it is refused instead of breaking the lock. Finite waits poll
// on tick_count() and host().sleep(), so tests can run them without sleeping.
class RecursiveLock {
 public:
  // True when taken within `timeout_ms` (wait_forever: no limit).
  bool lock(std::uint32_t timeout_ms = wait_forever);
  // False, changing nothing, when the calling thread does not hold the lock.
  bool unlock();
  bool held_by_me() const;
  // How often the holder has taken it; read by the holder only.
  unsigned depth() const { return depth_; }

 private:
  bool try_take();

  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::thread::id owner_;
  unsigned depth_ = 0;
};

// One object per use of a name; all objects of one name, in this and in the
// other programs of the user, share one lock.
class NamedMutex {
 public:
  explicit NamedMutex(const std::wstring& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Whether another object of the name (in any program of the user) was alive
  // when this one was made.
  bool existed() const { return existed_; }
  // False when the lock file could not be opened: the mutex then only
  // serialises the threads of this program.
  bool shared() const;

  // True when taken within `timeout_ms`; a thread that holds the name may
  // take it again.
  bool lock(std::uint32_t timeout_ms = wait_forever);
  // Releases one lock that this object took; false, changing nothing, when
  // the calling thread holds none through it.
  bool unlock();

  struct Entry;

 private:
  std::wstring folder_;     // the lock folder; empty when there is none
  std::wstring lock_name_;  // the name's lock file in it
  std::shared_ptr<Entry> entry_;
  UniqueFd presence_;
  bool existed_ = false;
  unsigned held_ = 0;  // changed by the holding thread only
};

// $XDG_RUNTIME_DIR/Quenta, else the folder ".locks" of the suite's temporary
// folder; made private on the way.
std::wstring lock_folder();

// Removes the lock files of the names that no program uses any more: those
// that programs ended outright left behind. The last object of a name takes
// the name's files along in any case.
void remove_unused_lock_files();

// The lock file's name for a mutex name: letters, digits, "_" and "-" as they
// are, every other byte of the UTF-8 form as %XX; a long name is cut and
// given a hash of the whole.
std::wstring lock_file_name(const std::wstring& name);

}  // namespace platform
