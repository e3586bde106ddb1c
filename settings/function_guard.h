// Guards for risky functions and named counters, both kept in the settings.
//
// Abort marks a function as running (section "Abort", key the function's
// name) for as long as the guard lives. When the program dies inside it the
// mark stays, and the next time the user is asked whether to switch the
// function off ("<name>_IgnoreFunction" in the program's own settings); a
// switched-off function is skipped until the user switches it on again.
//
// Counter keeps named integers in section "Counter" of the program's own or
// the suite-wide settings.
#pragma once

#include "settings/env.h"
#include "settings/profile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class Abort {
 public:
  // Reads the status left by the last run, then marks the function running.
  // local: the status lives in the program's own settings, else in the
  // suite-wide ones.
  Abort(const wchar_t* name, int local);
  // Marks the normal end.
  virtual ~Abort();
  Abort(const Abort&) = delete;
  Abort& operator=(const Abort&) = delete;

  // True when the function may run. A switched-off function asks whether to
  // switch it on (default No); one that did not end last time asks whether
  // to switch it off (default Yes). Without a user interface the default
  // button answers.
  virtual int AskContinue();
  virtual int LastNormal();
  virtual int LastAbort();
  // The source file of the guarded code, in the system code page.
  virtual int SetSource(const char* src);
  virtual std::wstring GetSource();
  virtual int IsLocal();
  virtual std::wstring GetName();
  virtual int GetLastStatus();
  virtual int GetStatus();
  virtual int SetStatus(int status);

 private:
  int Local = 0;
  std::wstring Name;
  int LastStatus = 0;
  std::wstring Source;
};

// The guard of a function that runs for every frame drawn (the view's clear
// and buffer swap): Abort's question and marks, once per process. The first
// run on the main window's thread asks as AskContinue does and is marked as
// running until it ends; that answer then holds for the whole process, so
// later runs read and write no settings. A run on another thread before
// then runs unmarked, and one while the question is open does not run. A
// program without a main window asks nothing and marks nothing: neither the
// mark of a run that was killed nor a switch a default answer once set
// turns a conversion's drawing off.
class AbortOnce {
 public:
  AbortOnce(const wchar_t* name, int local, const char* source);
  AbortOnce(const AbortOnce&) = delete;
  AbortOnce& operator=(const AbortOnce&) = delete;

  // One run of the guarded function, for as long as it lives.
  class Run {
   public:
    explicit Run(AbortOnce& guard);
    // The first run's normal end is marked.
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Whether the function may run.
    explicit operator bool() const { return m_may; }

   private:
    std::unique_ptr<Abort> m_first;
    bool m_may = true;
  };

 private:
  enum class Answer { none, asking, run, skip };

  const std::wstring m_name;
  const int m_local;
  const std::string m_source;
  std::mutex m_lock;
  Answer m_answer = Answer::none;
};

class Counter {
 public:
  // isCommon: the counters live in the suite-wide settings.
  explicit Counter(int isCommon);
  virtual ~Counter() = default;

  // A missing counter reads 0 and stays missing. A null or empty name names
  // no counter: it reads 0 and is never written (result 0).
  virtual std::int32_t GetCount(const wchar_t* name);
  virtual int SetCount(const wchar_t* name, std::int32_t count);
  // Removes the counter.
  virtual int Clear(const wchar_t* name);
  virtual int Increment(const wchar_t* name);
  virtual int Decrement(const wchar_t* name);
  virtual int Flush();

 private:
  Profile& Store();

  int IsCommon = 0;
  Profile EnvOwn;
  Env EnvCommon;
};
