/*
 * Opens files shared with other programs, trying again while a file is busy. The open flags are
 * first mapped to one access kind, and each try normalises the path before it opens the caller's
 * file object. The read and write entry points differ in how they treat a missing file and then
 * share one retry loop. The check functions run the same path on a temporary object and close it
 * again.
 */
#include "foundation/file_wait.h"

#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "platform/host.h"
#include "platform/text_codec.h"

#include <cstdio>

namespace {

constexpr int kTries = 100;
constexpr std::uint32_t kTryPause = 100;  // milliseconds

// Names written with backslashes open what the path helpers mean by them.
platform::OpenResult open_once(const wchar_t* filePath, platform::SharedFile& file,
                               std::uint32_t flag) {
  return file.open(Path_Normalize(filePath), FileAccessOf(flag));
}

int wait_open(const wchar_t* filePath, platform::SharedFile& file, std::uint32_t flag,
              const wchar_t* title, std::uint32_t barColor) {
  Message reporter(L"");
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    const platform::OpenResult result = open_once(filePath, file, flag);
    if (result == platform::OpenResult::opened) return 1;
    if (result != platform::OpenResult::busy) return 0;
    if (attempt == 1) {
      reporter.SetBar(title + GetFileName(filePath), kTries, barColor);
    }
    reporter.SetBarInc();
    // No pause follows the last try, so a file that stays busy costs 99 pauses, about 9.9 seconds.
    if (attempt < kTries) platform::host().sleep(kTryPause);
  }
  return 0;
}

}  // namespace

platform::FileAccess FileAccessOf(std::uint32_t flag) {
  // Create and no-truncate count only together with a write bit; without one the access is read,
  // whatever else is set.
  if ((flag & (file_mode_write | file_mode_read_write)) == 0) return platform::FileAccess::read;
  if ((flag & file_mode_create) == 0) return platform::FileAccess::update;
  return (flag & file_mode_no_truncate) != 0 ? platform::FileAccess::update_or_create
                                             : platform::FileAccess::replace;
}

int FileWait::WaitOpenRead(const wchar_t* filePath, platform::SharedFile* file,
                           std::uint32_t flag) {
  if (filePath == nullptr || *filePath == L'\0' || file == nullptr) return 0;
  // Nothing can hold a file that is not there: no waiting.
  if (!FileIsExist(filePath)) {
    return open_once(filePath, *file, flag) == platform::OpenResult::opened ? 1 : 0;
  }
  return wait_open(filePath, *file, flag, L"FileWait OpenRead  ", 0x008000C0);
}

int FileWait::WaitOpenWrite(const wchar_t* filePath, platform::SharedFile* file,
                            std::uint32_t flag) {
  if (filePath == nullptr || *filePath == L'\0' || file == nullptr) return 0;
  // When this first try fails, the loop below tries again at once, as another program may have
  // made the file meanwhile and be holding it.
  if (!FileIsExist(filePath) && open_once(filePath, *file, flag) == platform::OpenResult::opened) {
    return 1;
  }
  return wait_open(filePath, *file, flag, L"FileWait OpenWrite ", 0x000000C0);
}

int CheckOpenRead(const std::wstring& name, std::uint32_t flags) {
  platform::SharedFile file;
  const int opened = FileWait::WaitOpenRead(name.c_str(), &file, flags);
  file.close();
  return opened;
}

int CheckOpenWrite(const std::wstring& name, std::uint32_t flags) {
  // Must be asked before the open, which may itself create the file.
  const bool existed = FileIsExist(name);
  platform::SharedFile file;
  const int opened = FileWait::WaitOpenWrite(name.c_str(), &file, flags | file_mode_no_truncate);
  file.close();
  if (!existed && FileIsExist(name)) std::remove(platform::to_utf8(Path_Normalize(name)).c_str());
  return opened;
}
