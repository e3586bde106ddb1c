// The error collector: texts of errors found by a sequence of steps (the
// OpenGL code's system and OpenGL errors, each with the step that found
// them), gathered one per line and shown in the logged message box when
// flushed, if "Error" / "ShowMessageBox" of the program's settings asks
// for error boxes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// The OpenGL error queue of the calling thread, installed by the OpenGL code
// (the settings store does not link OpenGL). Without one, no context counts
// as current.
class GlErrorQueue {
 public:
  virtual ~GlErrorQueue() = default;
  virtual bool has_current_context() const = 0;
  // The next pending error; 0 when none is.
  virtual std::uint32_t next_error() = 0;
  // The OpenGL library's description of an error code.
  virtual std::wstring describe(std::uint32_t code) const = 0;
};

class Error {
 public:
  constexpr explicit Error(int realtime) : RealTime(realtime) {}
  // Flushes what is left.
  virtual ~Error();
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;

  virtual int IsEmpty();
  virtual std::wstring Get();
  // Appends msg as one line (a line feed is added when it lacks one); flushes
  // at once in real-time mode. Returns 1.
  virtual int Set(const std::wstring& msg);
  // Empties the collector; the text is shown (and logged) only when boxes
  // are asked for. Returns 1.
  virtual int Flush();
  virtual int Clear();
  // Records the thread's pending system error (errno) as "WinError(...)",
  // clearing it, and returns 0; otherwise records the pending OpenGL errors
  // (at most 100) and returns 1 when the queue was emptied. The first call
  // of the process reads "Error" / "ShowMessageBox".
  virtual int CheckError(const std::wstring& title);
  // The system's text of an error number; empty when it has none.
  static std::wstring FormatMessage(std::uint32_t error);

  // Installs the OpenGL error queue (null: none); returns the previous one.
  // The caller keeps it alive while it is installed.
  static GlErrorQueue* SetGlErrorQueue(GlErrorQueue* queue);

  int GetShowBox() const { return ShowBox; }

 private:
  std::atomic<int> ShowBox{0};
  int RealTime = 0;
  // Renderings on several threads report into the one collector.
  std::mutex TextLock;
  std::wstring ErrText;
};

// The process's collector of the OpenGL code's errors.
extern Error EM;
