// The trace log that all programs of the suite append to: one UTF-16LE file
// per local hour ("%m%d_%H.txt") in "_trace_/WC" of the suite's temporary
// folder, one line per text, stamped with the time and the program's file
// name; and the library's message box, whose every use is also a trace line.
#pragma once

#include <string>
#include <vector>

// Writes one trace line, serialised against every other writer of the suite
// by the named mutex "::LogMessage". False when the line could not be written.
bool LogMessage(const wchar_t* lpszText);
// The same for several texts, one line each, in one append: a loop that
// reports many findings opens the file once instead of once per line.
bool LogMessages(const std::vector<std::wstring>& texts);

// Sends the suite's diagnostic lines (platform/error_stream.h) to the trace
// log, a trace line for each line of text: what a desktop program, which has
// no terminal, gives its debug output. Called at the start of main.
void UseTraceLogForDiagnostics();

// Writes one trace line without the mutex: the time, a tab, the program's
// file name, a tab, the text with every CR and every LF as a tab, CR LF.
bool q_Trace(const std::wstring& tStr_);
// Appends the bytes to the hourly file. A new file first gets the UTF-16LE
// byte-order mark and the header line (time, then user, temporary folder,
// current folder and program, each followed by two tabs). The first call of
// a run registers trace files older than 10 days for deletion at exit. False
// when the file cannot be opened within 10 seconds or the write fails.
bool q_Trace(const std::vector<char>& text);

// Shows a box of type nType (button set, icon and default button as in
// platform/host.h) when this is the main window's thread, else answers what
// the default button would; then writes the icon, the buttons, the default
// button, the answer and the text to the trace log. nIDHelp is not used.
int LogMessageBox(const wchar_t* lpszText, unsigned nType = 0, unsigned nIDHelp = 0);
