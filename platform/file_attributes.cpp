/*
 * Translates a POSIX file's mode and name into directory, read-only and hidden attribute bits, and
 * writes only the read-only bit back, through chmod. Symbolic links are followed for the mode,
 * while hidden depends on the path's own last component.
 */
#include "platform/file_attributes.h"

#include "platform/text_codec.h"

#include <sys/stat.h>

namespace platform {
namespace {

// The last component, trailing slashes ignored; "." and ".." are the folder
// itself or its parent, not hidden entries.
bool name_is_hidden(const std::wstring& path) {
  const auto end = path.find_last_not_of(L'/');
  // Empty or all slashes, such as the root: no name to judge.
  if (end == std::wstring::npos) return false;
  const std::wstring trimmed = path.substr(0, end + 1);
  const auto slash = trimmed.find_last_of(L'/');
  const std::wstring name = slash == std::wstring::npos ? trimmed : trimmed.substr(slash + 1);
  return name.size() > 1 && name[0] == L'.' && name != L"..";
}

}  // namespace

std::uint32_t get_file_attributes(const std::wstring& path) {
  struct stat st {};
  if (path.empty() || ::stat(to_utf8(path).c_str(), &st) != 0) return invalid_file_attributes;
  std::uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= file_attribute_directory;
  // Only the owner's write bit counts, so mode 0464 reads as read-only although the group may
  // write.
  if ((st.st_mode & S_IWUSR) == 0) attributes |= file_attribute_readonly;
  if (name_is_hidden(path)) attributes |= file_attribute_hidden;
  return attributes;
}

bool set_file_attributes(const std::wstring& path, std::uint32_t attributes) {
  const std::string native = to_utf8(path);
  struct stat st {};
  if (path.empty() || ::stat(native.c_str(), &st) != 0) return false;
  // Keeps setuid, setgid and sticky, which chmod would otherwise clear.
  const mode_t permissions = st.st_mode & 07777;
  const mode_t wanted = (attributes & file_attribute_readonly) != 0
                            ? permissions & ~static_cast<mode_t>(S_IWUSR)
                            : permissions | S_IWUSR;
  // Succeeds without chmod, which would fail for a file another user owns.
  if (wanted == permissions) return true;
  return ::chmod(native.c_str(), wanted) == 0;
}

}  // namespace platform
