// The console's stop and end requests: SIGINT, SIGHUP and SIGTERM, received
// on a thread of their own and handed to the program's handlers as console
// events. Nothing runs inside a signal handler but a hand-over to that thread,
// so handlers may lock, wait and write as any other code.
#pragma once

#include <cstdint>

namespace platform {

// The events handlers receive: SIGINT is Ctrl+C, SIGHUP the closing of the
// terminal, SIGTERM the end of the session or system.
inline constexpr std::uint32_t ctrl_c_event = 0;
inline constexpr std::uint32_t ctrl_break_event = 1;
inline constexpr std::uint32_t ctrl_close_event = 2;
inline constexpr std::uint32_t ctrl_logoff_event = 5;
inline constexpr std::uint32_t ctrl_shutdown_event = 6;

std::uint32_t console_event_of(int signal_number);

// Returns nonzero when it has dealt with the event; zero lets the event take
// its default course, which ends the program.
using ConsoleHandler = int (*)(std::uint32_t event);

// Called before the program ends by a signal that no handler dealt with, on
// the signal thread, while other threads may still run: for work that must
// not be lost with the process. The files and work folders registered as
// leftovers (leftovers.h) are removed before the hooks run.
using TerminationHook = void (*)();

// Starts the signal thread once per process. A signal that the process
// ignored at that moment (nohup) stays ignored. False when the thread cannot
// be started.
bool watch_console_signals();

// Adds a handler, asked before those added earlier, and starts the watch.
// False when the handler table is full or the watch cannot start.
bool add_console_handler(ConsoleHandler handler);

// Adds a hook, run before those added earlier, and starts the watch. False
// when the hook table is full or the watch cannot start.
bool add_termination_hook(TerminationHook hook);

}  // namespace platform
