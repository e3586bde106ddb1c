// qZIP, the suite's archiver: "qZIP a <source> <archive>" packs a folder's
// entries (or one file) into an archive, "qZIP x <archive> <folder>" unpacks
// an archive into a folder. While it works it holds the job's named mutex,
// named after the source path, which tells the programs that started it that
// the job runs. The archive or folder appears under its name only when it is
// whole; a stop request (Ctrl+C, SIGTERM) ends the job with nothing left
// behind.
//
// Exit status: 0 done, 1 failed (the reason on standard error), 2 a wrong
// command line, 3 another job on the same source holds the mutex.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/collada_zip/zip_archive.h"
#include "formats/collada_zip/zip_func.h"
#include "foundation/command_line.h"
#include "platform/allocator.h"
#include "platform/error_stream.h"
#include "platform/leftovers.h"
#include "platform/named_mutex.h"
#include "platform/signals.h"

namespace {

std::atomic<bool> stopRequested{false};

// Every console event stops the job; the program then ends by itself.
int request_stop(std::uint32_t) {
  stopRequested.store(true);
  return 1;
}

}  // namespace

int main() {
  platform::setup_allocator();
  platform::start_leftover_watch();
  const std::vector<std::wstring> arguments = get_arg();
  if (arguments.size() != 4 || (arguments[1] != L"a" && arguments[1] != L"x")) {
    platform::write_error(L"usage: qZIP a <source> <archive> | qZIP x <archive> <folder>\n");
    return 2;
  }
  const std::wstring& command = arguments[1];
  const std::wstring& source = arguments[2];
  const std::wstring& target = arguments[3];

  platform::NamedMutex job(get_qzip_mutex_name(source));
  if (!job.lock(0)) {
    platform::write_error(L"qZIP: another job works on " + source + L"\n");
    return 3;
  }
  platform::add_console_handler(request_stop);
  const ZipStop stop = [] { return stopRequested.load(); };
  const ZipResult result =
      command == L"a" ? Zip_Create(source, target, stop) : Zip_Extract(source, target, {}, stop);
  if (!result) {
    platform::write_error(L"qZIP: " + result.error + L"\n");
    return 1;
  }
  return 0;
}
