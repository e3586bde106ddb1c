// Locks of the suite: named mutexes shared by all its running programs,
// critical sections of one program, the test whether a named job already
// runs, and the guard that marks a long job on the process-wide job state so
// that a console stop request (Ctrl+C, the end of the session) can stop it.
#pragma once

#include "platform/named_mutex.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// A named mutex shared by all running programs of the suite; the thread that
// holds it may take it again.
class _MutexS_ {
 public:
  // initOwn is accepted for the callers' sake; the mutex starts free.
  _MutexS_(int initOwn, const wchar_t* name);
  virtual ~_MutexS_() = default;
  _MutexS_(const _MutexS_&) = delete;
  _MutexS_& operator=(const _MutexS_&) = delete;

  // 1 when taken within `to` milliseconds (platform::wait_forever: no limit).
  virtual int Lock(std::uint32_t to);
  // Releases one lock taken by Lock on this thread; 0 when there is none.
  virtual int Unlock();

 private:
  platform::NamedMutex mutex;
};

// Holds a _MutexS_ for one scope.
class MutexS {
 public:
  explicit MutexS(_MutexS_* me) : me_(me) { taken_ = me_->Lock(platform::wait_forever) != 0; }
  ~MutexS() {
    if (taken_) me_->Unlock();
  }
  MutexS(const MutexS&) = delete;
  MutexS& operator=(const MutexS&) = delete;

 private:
  _MutexS_* me_;
  bool taken_;
};

// A critical section of one program, recursive for its owner. It is
// constant-initialised and has nothing to destroy, so a static one (the
// settings lock) works from the first static constructor to the last static
// destructor of the program, whatever their order.
class _CriticalS_ {
 public:
  _CriticalS_() = default;
  virtual ~_CriticalS_() = default;
  _CriticalS_(const _CriticalS_&) = delete;
  _CriticalS_& operator=(const _CriticalS_&) = delete;

  virtual int Lock();
  // 0, changing nothing, when the calling thread does not hold it.
  virtual int Unlock();

 private:
  std::recursive_mutex section;
  std::atomic<const void*> owner{nullptr};  // the holding thread's marker
  unsigned depth = 0;                       // changed by the holder only
};

// Holds a _CriticalS_ for one scope.
class CriticalS {
 public:
  explicit CriticalS(_CriticalS_* cs) : cs_(cs) { cs_->Lock(); }
  ~CriticalS() { cs_->Unlock(); }
  CriticalS(const CriticalS&) = delete;
  CriticalS& operator=(const CriticalS&) = delete;

 private:
  _CriticalS_* cs_;
};

// Made only to learn whether a mutex of the name was already alive in any
// program of the suite, for instance a job of the same name.
class W_mutex {
 public:
  explicit W_mutex(const wchar_t* name);
  virtual ~W_mutex() = default;
  W_mutex(const W_mutex&) = delete;
  W_mutex& operator=(const W_mutex&) = delete;

  virtual bool Is_exist();

 private:
  platform::NamedMutex mutex;
};

// The process-wide job state: 0 idle, 1 started, 2 stop requested. Made 0 on
// the first call.
std::atomic<std::int32_t>* get_a_state();

// The console control handler of long jobs: asks the running job to stop,
// waits for it to finish and then lets Ctrl+C pass as handled, while the end
// of the terminal, session or system goes on to end the program. With no job
// running it returns 0 at once, so the event takes its default course.
int A_state_HandlerRoutine(std::uint32_t ctrl_type);

// Marks a long job as running for its lifetime.
class AP_state {
 public:
  AP_state();
  virtual ~AP_state();
  AP_state(const AP_state&) = delete;
  AP_state& operator=(const AP_state&) = delete;

  // Lets the user interface handle what is pending, then tells whether a
  // stop was requested.
  virtual bool Is_break();
};
