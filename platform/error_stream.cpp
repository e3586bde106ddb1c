#include "platform/error_stream.h"

#include "platform/text_codec.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

void write_error(std::wstring_view text) {
  const std::string bytes = to_utf8(text);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // standard error is gone: nothing sensible is left to do
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace platform
