// What a stopped program must not leave behind: the temporary files it is
// writing and the work folders it made. Each is registered in a slot of a
// fixed table while it exists, and the end by SIGINT, SIGHUP or SIGTERM
// removes what the slots name with nothing but unlink and rmdir, then lets
// the signal end the process. A work folder also holds a lock on itself and a
// record (a link in "<suite temp>/.work"), so that the next program to start
// removes what a process killed outright (SIGKILL) left.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// One registered path. Movable; forgets the registration (never the path)
// when it goes.
class Leftover {
 public:
  Leftover() = default;
  ~Leftover() { forget(); }
  Leftover(Leftover&& other) noexcept;
  Leftover& operator=(Leftover&& other) noexcept;
  Leftover(const Leftover&) = delete;
  Leftover& operator=(const Leftover&) = delete;

  // False when the table was full: the path then goes unnoticed by an end.
  bool registered() const { return slot_ >= 0; }
  // Drops the registration, and a work folder's lock and record; the path
  // stays as it is. Call it once the path is removed or has become a file
  // that is to stay.
  void forget();

 private:
  friend struct LeftoverSlots;
  int slot_ = -1;
};

// open(path, flags | O_CREAT | O_EXCL | O_CLOEXEC, mode), registered as a
// file in `leftover` when made. -1 with errno set when not made; ECANCELED
// once the process is ending.
int create_registered_file(const std::string& path, int flags, mode_t mode, Leftover& leftover);

// Makes `path` as a new folder (mode 0700), registered as a work folder of
// this process until take_work_folder takes the registration. 0, or the
// errno of mkdir (EEXIST, ENOENT, ...); ECANCELED once the process is ending.
int make_work_folder(const std::string& path);
// The same for a name that ends in "XXXXXX", which is replaced as by mkdtemp
// with the name made; false, errno set, when none could be made.
bool make_work_folder_like(std::string& pattern);

// The registration of the work folder at `path` (this process's own, still
// standing there), for the one who removes it: remove the folder, then let
// the registration go. Unregistered when the folder is none of ours.
Leftover take_work_folder(const std::string& path);
// The same for the folder that `folder_fd` has open, wherever it was moved.
Leftover take_work_folder(int folder_fd);
// Removes the work folder at `path` with everything in it, never through a
// link, and its registration.
void remove_work_folder(const std::string& path);

// While one lives, an end by a signal waits (a few seconds at most) before it
// removes anything: for the renames that put a set of new files in place
// together, so that an end never leaves half of the set new. Sections of one
// thread nest. held() is false when the process was ending already: nothing
// may then be put in place.
class EndHeldOff {
 public:
  EndHeldOff();
  ~EndHeldOff();
  EndHeldOff(const EndHeldOff&) = delete;
  EndHeldOff& operator=(const EndHeldOff&) = delete;

  bool held() const { return held_; }

 private:
  bool held_;
};

// The end by a signal: every file and work folder registered by this process
// is removed, and nothing can be registered afterwards. Async-signal-safe;
// the signal thread calls it before the signal ends the process.
void remove_leftovers();

// Removes the work folders whose makers have died (their lock is free) and
// their records, and the lock files of named mutexes that nobody uses.
void remove_leftovers_of_dead_runs();

// Called at the start of every program: removes what earlier runs that were
// killed outright left (remove_leftovers_of_dead_runs) and starts the signal
// watch, so that an end by SIGINT, SIGHUP or SIGTERM leaves nothing of this
// run.
void start_leftover_watch();

}  // namespace platform
