/*
 * Answers questions about a path from two sources: the platform's attribute flags, and a statx
 * call that also gives size and times. F_Attribute and F_Stat read once at construction and answer
 * from that snapshot, so a later change on disk needs a new object. UndoAttribute relies on this,
 * as its unchanged snapshot is what it writes back at the end. The free functions take a fresh
 * reading on each call and turn a failed one into a plain answer.
 */
#include "foundation/file_status.h"

#include "foundation/charset.h"
#include "foundation/path.h"
#include "platform/text_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Names read from files written on Windows carry backslashes; the system
// wants slashes.
std::wstring native_path(const std::wstring& path) {
  return path.find(L'\\') == std::wstring::npos ? path : Path_Normalize(path, L'/');
}

}  // namespace

// The order of the members in the class matters: fileName is initialised first, and the attributes
// are read through its normalised form.
F_Attribute::F_Attribute(std::wstring fileName_)
    : fileName(Path_DelLastSP(Path_Normalize(fileName_, L'/'))),
      attribute(platform::get_file_attributes(fileName)) {
  if (IsError()) fileName.clear();
}

// The new value is built from the snapshot, not from the file's present flags, so a second call
// puts back bits that the first one removed. Flags that must go together belong in one call, as in
// ClearForWrite.
bool F_Attribute::ClearFlag(std::uint32_t flag) {
  return platform::set_file_attributes(fileName, attribute & ~flag);
}

bool F_Attribute::Set__Flag(std::uint32_t flag) {
  return platform::set_file_attributes(fileName, attribute | flag);
}

bool F_Attribute::ClearForWrite() {
  return Clear_Flag(platform::file_attribute_readonly | platform::file_attribute_hidden |
                    platform::file_attribute_system);
}

bool F_Attribute::Clear_Flag(std::uint32_t flag) { return Is___Flag(flag) == 0 || ClearFlag(flag); }

UndoAttribute::~UndoAttribute() {
  // A file that was missing at construction is left alone; one deleted by the
  // writer makes the restore fail, which changes nothing.
  if (F_Attribute(GetFileName()).GetAttribute() != GetAttribute()) {
    platform::set_file_attributes(GetFileName(), GetAttribute());
  }
}

F_Stat::F_Stat(const wchar_t* file_name_) {
  const std::string path = platform::to_utf8(native_path(To_tstring(file_name_)));
  struct statx st {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
    error = errno;
    return;
  }
  // The upper four bits hold the file type and the rest the permissions: 0x41ED masked with 0xF000
  // gives 0x4000, a folder.
  mode = static_cast<std::uint16_t>(st.stx_mode);
  size = st.stx_size;
  atime = st.stx_atime.tv_sec;
  mtime = st.stx_mtime.tv_sec;
  // The mask tells whether the file system really supplied a birth time; without that test a
  // missing one would be taken for a valid time.
  ctime = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec;
}

// The status follows links, so a link whose target is gone counts as missing.
bool FileIsExist(const std::wstring& fileName, int needSize) {
  const F_Stat status(fileName);
  if (status.IsError()) return false;
  return status.IsDirectory() || needSize == 0 || status.GetSize() != 0;
}

bool FileIsNothing(const std::wstring& fileName, int needSize) {
  return !FileIsExist(fileName, needSize);
}

std::uint32_t GetFileAttribute(const std::wstring& fileName) {
  const std::uint32_t attributes =
      platform::get_file_attributes(native_path(FolderDelLastSP(fileName)));
  // Turning the error value into 0 lets FileIsDirectory and FileIsReadOnly mask the result without
  // a test of their own; a missing path then answers no to both.
  return attributes == platform::invalid_file_attributes ? 0 : attributes;
}

std::uint32_t FileIsDirectory(const std::wstring& fileName) {
  return GetFileAttribute(fileName) & platform::file_attribute_directory;
}

std::uint32_t FileIsReadOnly(const std::wstring& fileName) {
  return GetFileAttribute(fileName) & platform::file_attribute_readonly;
}

bool FolderIsExist(const std::wstring& folderName) {
  const std::uint32_t attributes =
      platform::get_file_attributes(native_path(FolderDelLastSP(folderName)));
  return attributes != platform::invalid_file_attributes &&
         (attributes & platform::file_attribute_directory) != 0;
}

bool FolderIsNothing(const std::wstring& folderName) { return !FolderIsExist(folderName); }

bool FolderIsEmpty(const wchar_t* folder) { return FolderIsEmpty(To_tstring(folder)); }

bool FolderIsEmpty(const std::wstring& folder) {
  const std::wstring path = folder.empty() ? std::wstring(L".") : native_path(folder);
  std::error_code ec;
  // The iterator leaves out "." and "..", so being at the end right after construction means no
  // entries. With ec given, a folder that cannot be opened raises no exception and counts as
  // empty, so true does not prove that the folder exists.
  const std::filesystem::directory_iterator entries(platform::to_utf8(path), ec);
  return ec || entries == std::filesystem::directory_iterator();
}
