#include "platform/error_stream.h"

#include "platform/posix_util.h"
#include "platform/text_codec.h"

#include <unistd.h>

namespace platform {

void write_error(std::wstring_view text) {
  // When standard error is gone, nothing sensible is left to do.
  write_all(STDERR_FILENO, to_utf8(text));
}

void write_output(std::wstring_view text) { write_all(STDOUT_FILENO, to_utf8(text)); }

}  // namespace platform
