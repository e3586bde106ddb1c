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

// The process-wide state of long jobs that wait for another program: 0
// idle, 1 started, 2 stop requested. A job marks itself started and
// finished; a console stop request, or the user, asks it to stop. One
// instance per process (get_a_state); the operations act on it, read and
// written atomically without a lock.
class A_state {
 public:
  static constexpr std::int32_t idle = 0;
  static constexpr std::int32_t started = 1;
  static constexpr std::int32_t stop_requested = 2;

  A_state() = default;
  A_state(const A_state&) = delete;
  A_state& operator=(const A_state&) = delete;

  std::int32_t load() const { return m_state.load(); }
  void store(std::int32_t state) { m_state.store(state); }

  static bool Is_Idle();
  // Lets the user interface handle what is pending first.
  static bool Is_WaitStop();
  static bool CanStart() { return Is_Idle(); }
  static bool CannotStart() { return !Is_Idle(); }
  // Each sets its state whatever the state was, writing a diagnostic line
  // when that was unexpected; true.
  static bool Set_start();
  static bool Set_finish();
  static bool Req_stop();
  // Lets the user interface handle what is pending (on its own thread);
  // true.
  static bool Wait();
  // Adds A_state_HandlerRoutine to the console handlers; false, with a
  // diagnostic line, when that fails.
  static bool Set_handler();

 private:
  std::atomic<std::int32_t> m_state{idle};
};

// The process-wide instance, idle at first use.
A_state& get_a_state();

// Waits, 100 ms at a time and at most 100000 times, until no job runs; true.
bool A_state_wait_stop();

// The console control handler of long jobs: while a job runs it asks the job
// to stop, which sees the request at its next look. Ctrl+C and Ctrl+Break are
// then handled at once; the end of the terminal, session or system waits at
// most 5 s for the job to finish and goes on to end the program. With no job
// running it returns 0, so the event takes its default course.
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
