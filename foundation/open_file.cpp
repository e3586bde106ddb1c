/*
 * Opens a file that may be held elsewhere by trying again until it opens or the time runs out. The
 * C-runtime mode is first turned into a platform access and the name is normalized; a progress
 * reporter then counts the tries. Open_WriteWait works out beforehand whether waiting for a file
 * to write can help, and its result fits wait_sec, where 0 still leaves one try.
 */
#include "foundation/open_file.h"

#include "foundation/path.h"
#include "foundation/progress.h"
#include "platform/host.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

constexpr std::uint32_t kTryPause = 100;  // milliseconds

// A "+" counts wherever it stands, so "rb+" and "r+b" both update; after "w" or "a" it changes
// nothing.
std::optional<platform::FileAccess> access_of(std::wstring_view mode) {
  if (mode.empty()) return std::nullopt;
  const bool plus = mode.find(L'+') != std::wstring_view::npos;
  switch (mode.front()) {
    case L'r':
      return plus ? platform::FileAccess::update : platform::FileAccess::read;
    case L'w':
      return platform::FileAccess::replace;
    case L'a':
      return platform::FileAccess::append;
    default:
      return std::nullopt;
  }
}

// A folder or a device is never read as a file, however long it is waited
// for: a model that named one as its material library waited a minute.
bool NeverAFile(const std::wstring& path) {
  std::error_code error;
  // A missing path or a failed query ends in false, so a file that may still appear is waited for.
  const std::filesystem::file_status status =
      std::filesystem::status(platform::to_utf8(path), error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

platform::SharedFile Open_File(const wchar_t* pathName, const wchar_t* nMode, int wait_sec) {
  platform::SharedFile file;
  if (pathName == nullptr || *pathName == L'\0') return file;
  const auto access = access_of(nMode == nullptr ? L"" : nMode);
  if (!access) return file;
  const std::wstring path = Path_Normalize(pathName);

  // Level 0 makes the reporter below the outermost one: its constructor restarts the overall
  // counters, and the bar shows these tries alone.
  MessageBase::ResetLevel();
  // Multiplied in 64 bits so that a long wait cannot overflow. 3 seconds give 30 tries with 29
  // pauses; 0 or less gives one try and no bar.
  const long long wanted = static_cast<long long>(wait_sec) * 10;
  const int tries = wanted > 0 ? static_cast<int>(std::min<long long>(wanted, INT32_MAX)) : 1;
  MessageMFC reporter(L"::Open_File ...", static_cast<std::uint32_t>(tries));
  for (int attempt = 1; attempt <= tries; ++attempt) {
    if (file.open(path, *access) == platform::OpenResult::opened) break;
    // No pause after the last try: nothing would be tried after it.
    if (attempt == tries || (*access == platform::FileAccess::read && NeverAFile(path))) break;
    platform::host().sleep(kTryPause);
    reporter.SetBarInc();
  }
  return file;
}

int Open_WriteWait(const wchar_t* pathName, int wait_sec) {
  if (pathName == nullptr || *pathName == L'\0') return wait_sec;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path = platform::to_utf8(Path_Normalize(pathName));
  if (fs::is_directory(path, error)) return 0;
  const fs::path folder = path.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, error)) return 0;
  return wait_sec;
}
