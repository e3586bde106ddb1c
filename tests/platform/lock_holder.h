// Another process holding a file's advisory lock, as another program of the
// suite holds a file it reads or writes: a forked child takes the lock and
// keeps it until the test releases it.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace test_support {

class LockHolder {
 public:
  // Forks a child that opens `path` (created when missing) and takes its
  // lock, exclusive or shared; returns once the lock is held. held() is false
  // when that did not work.
  LockHolder(const std::string& path, bool exclusive) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      // Inherited descriptors would share the parent's locks and keep them
      // alive after the parent closes its files.
      for (int fd = 3; fd < 1024; ++fd) {
        if (fd != ready[1] && fd != release[0]) ::close(fd);
      }
      const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT, 0644);
      const char ok = fd >= 0 && ::flock(fd, exclusive ? LOCK_EX : LOCK_SH) == 0 ? 1 : 0;
      [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
      char c;
      n = ::read(release[0], &c, 1);  // until the parent releases or goes
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 0;
    held_ = child_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
  }
  ~LockHolder() { release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }

  // Lets the child go and waits until it has ended, so the lock is free.
  void release() {
    if (release_ >= 0) {
      ::close(release_);
      release_ = -1;
    }
    if (child_ > 0) {
      int status = 0;
      ::waitpid(child_, &status, 0);
      child_ = -1;
    }
    held_ = false;
  }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace test_support
