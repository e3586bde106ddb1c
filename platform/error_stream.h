// The standard error stream of the suite's diagnostic lines: written as UTF-8
// straight to the descriptor, so that neither the C stream's orientation nor
// the locale a user interface sets can swallow a line.
#pragma once

#include <string_view>

namespace platform {

// Writes `text` as it is (the caller adds the line end it wants).
void write_error(std::wstring_view text);
// The same on the standard output, for progress lines of programs whose
// other output goes through the narrow or the wide C++ stream.
void write_output(std::wstring_view text);

// Where both streams go instead: a desktop program's debug output is no
// terminal, so it sends these lines to its trace log. Set once at start,
// before other threads run; null gives the terminal back. A line the sink
// writes while it runs (its own failure) goes to the terminal.
using DiagnosticSink = void (*)(std::wstring_view text);
void set_diagnostic_sink(DiagnosticSink sink);

}  // namespace platform
