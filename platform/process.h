// Starting other programs: always with an argument vector, never through a
// shell line, and always reaped. A bare program name is looked up on PATH
// only; the current folder is never searched, not even through an empty or
// relative PATH entry, so a file dropped next to the user's documents cannot
// stand in for a program.
#pragma once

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

}  // namespace platform
