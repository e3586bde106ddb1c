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

}  // namespace platform
