// Running a one-line command without a window and finding a program on the
// search path. The command is kept as a small code-page-932 record file in
// the dated "cmd_bat" work folder, and its program is started directly with
// the command's arguments (never through a command interpreter).
#pragma once

#include <string>

// The record file of a command: the dated "cmd_bat" folder, then the
// command's first 50 characters with ">", ":", blanks, separators and double
// quotes made "_", then ".bat".
std::wstring get_bat_name(const wchar_t* cmd);

// Writes the command to its record file and starts its program with its
// arguments, split as a program splits its command line after "%%" has
// become "%". A command holding a pipe, a redirection or a command separator
// outside quotes is not started; the start's failure is explained in the
// logged message box. Always true; does not wait for the command.
bool c_system(const wchar_t* cmd);

// The full path of a program: the command itself when it names an existing
// file with a folder, else the first executable of its name on PATH (also
// without a trailing ".exe"). Empty when not found.
std::wstring get_which(const wchar_t* command_);

// Writes the text as code page 932 bytes, each character without a form
// there as "_", replacing the file; true when it was written.
bool SaveS_JIS(const wchar_t* pathName, const std::wstring& tStr);
