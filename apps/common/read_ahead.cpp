/*
 * Takes the file stamps that show whether a file changed after it was read ahead, and gives the
 * worker's host its answers. Each question overridden here sets asked_ and returns a harmless
 * default, so the read can run to its end without a window. ReadAhead then checks Asked() and
 * drops the result.
 */
#include "apps/common/read_ahead.h"

#include "platform/text_codec.h"

#include <sys/stat.h>

namespace {

// Whole nanoseconds keep apart two changes within one second, as far as the file system records
// them.
std::int64_t Nanoseconds(const timespec& time) {
  return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<FileStamp> FileStamp::Of(const std::wstring& path) {
  struct stat st {};
  // A failed stat and a folder or device both give nothing, so no worker is started for them.
  if (::stat(platform::to_utf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  return FileStamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                   Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

int ReadAheadHost::message_box(const std::wstring&, const std::wstring&, std::uint32_t type) {
  asked_ = true;
  return platform::default_answer(type);
}

void ReadAheadHost::beep(std::uint32_t) { asked_ = true; }

// The headless measure may differ from the real display's, so a result built on it must not be
// used.
int ReadAheadHost::dpi() const {
  asked_ = true;
  return HeadlessHost::dpi();
}

int ReadAheadHost::monitor_count() const {
  asked_ = true;
  return HeadlessHost::monitor_count();
}

platform::Monitor ReadAheadHost::primary_monitor() const {
  asked_ = true;
  return HeadlessHost::primary_monitor();
}

platform::Monitor ReadAheadHost::nearest_monitor(int x, int y) const {
  asked_ = true;
  return HeadlessHost::nearest_monitor(x, y);
}

std::optional<std::vector<std::wstring>> ReadAheadHost::choose_files(
    const platform::FileChooserRequest&) {
  asked_ = true;
  return std::nullopt;
}

std::optional<std::wstring> ReadAheadHost::choose_folder(const platform::FolderChooserRequest&) {
  asked_ = true;
  return std::nullopt;
}

bool ReadAheadHost::set_clipboard_text(const std::wstring&) {
  asked_ = true;
  return false;
}

std::optional<std::wstring> ReadAheadHost::clipboard_text() {
  asked_ = true;
  return std::nullopt;
}
