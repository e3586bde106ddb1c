// Starting other programs: always with an argument vector, never through a
// shell line, and always reaped. A bare program name is looked up on PATH
// only; the current folder is never searched, not even through an empty or
// relative PATH entry, so a file dropped next to the user's documents cannot
// stand in for a program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The full path of the program `name` names: a name with a separator is
// taken as it is (made absolute); a bare name is the first executable
// regular file of that name in the absolute folders of PATH. Empty when no
// such program exists.
std::wstring find_program(const std::wstring& name);

// True for a regular file that we may execute and whose content starts as a
// program does (an ELF image or a "#!" script). An executable bit alone, as
// documents on some file systems carry, does not make a program.
bool is_program_file(const std::wstring& path);

struct StartRequest {
  std::wstring program;                 // a full path, as find_program gives it
  std::vector<std::wstring> arguments;  // without the program itself
  std::wstring folder;                  // the working folder; empty: ours
  // Where standard output and error go (replacing the file); empty: ours.
  std::wstring output_file;
  std::wstring error_file;
};

// Starts the program and returns at once: 0 once it runs, else the errno of
// the failed start. The program gets no descriptor of ours beyond standard
// output and error, reads /dev/null, and is never left as a zombie: a thread
// of ours reaps it when it ends, so nobody else need wait for it.
int start_detached(const StartRequest& request);

// Starts the program and waits for it: its exit status, or nothing when it
// could not be started (errno in *error when asked) or ended by a signal.
std::optional<int> run_and_wait(const StartRequest& request, int* error = nullptr);

// How a watched program ended.
struct ProcessEnd {
  bool exited = false;  // by itself, with `code`
  int code = 0;
  int signal = 0;  // the signal that ended it, when it did not exit
};

// A program started to be watched while the caller does other work: its end
// is polled, and it can be stopped. It is always reaped: an object that goes
// while its program still runs stops it first.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // 0 once it runs, else the errno of the failed start.
  int start(const StartRequest& request);
  bool started() const { return pid_ > 0; }
  // Nothing while it runs; how it ended once it has.
  std::optional<ProcessEnd> poll();
  // Asks it to end (SIGTERM), waits up to `grace_ms` and then kills it; how
  // it ended.
  ProcessEnd stop(std::uint32_t grace_ms);

 private:
  int pid_ = -1;
  std::optional<ProcessEnd> end_;
};

}  // namespace platform
