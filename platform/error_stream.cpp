#include "platform/error_stream.h"

#include "platform/posix_util.h"
#include "platform/text_codec.h"

#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<DiagnosticSink> sink{nullptr};
thread_local bool inSink = false;

// True when the sink took the text.
bool to_sink(std::wstring_view text) {
  const DiagnosticSink current = sink.load();
  if (current == nullptr || inSink) return false;
  inSink = true;
  current(text);
  inSink = false;
  return true;
}

}  // namespace

void write_error(std::wstring_view text) {
  if (to_sink(text)) return;
  // When standard error is gone, nothing sensible is left to do.
  write_all(STDERR_FILENO, to_utf8(text));
}

void write_output(std::wstring_view text) {
  if (!to_sink(text)) write_all(STDOUT_FILENO, to_utf8(text));
}

void set_diagnostic_sink(DiagnosticSink next) { sink.store(next); }

}  // namespace platform
