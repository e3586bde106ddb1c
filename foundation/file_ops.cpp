/*
 * Tests, creates, copies and moves files and folders by path, without asking the user anything.
 * Wide paths are normalised and turned into UTF-8 for the system calls. Copy and move share
 * may_copy, which checks source and destination and then makes the destination's folder; a move
 * tries a rename that can't replace before it copies and removes. Existence tests ask for network
 * names through access() and for others through the file status. Results are plain booleans, so a
 * reason, where there is one, is left in errno.
 */
#include "foundation/file_ops.h"

#include "foundation/charset.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/time_text.h"
#include "platform/host.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"
#include "platform/time_now.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

std::string native(const std::wstring& path) { return platform::to_utf8(Path_Normalize(path)); }

bool is_separator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Two leading separators: a network name, which only the access test asks.
bool is_network_path(const std::wstring& path) {
  return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
}

// access() follows links, so a link whose target is gone counts as missing.
bool access_exists(const std::wstring& path) { return ::access(native(path).c_str(), F_OK) == 0; }

// "//server" or "//server/share": roots that cannot be made.
bool is_network_root(const std::wstring& prefix) {
  if (prefix.size() < 2 || prefix[0] != L'/' || prefix[1] != L'/') return false;
  // "//server" and "//server/share" leave "server" and "server/share" and are roots;
  // "//server/share/x" has a second separator after the server name and isn't, so it can be
  // created.
  const std::wstring rest = prefix.substr(2);
  const auto server_end = rest.find(L'/');
  return server_end == std::wstring::npos || rest.find(L'/', server_end + 1) == std::wstring::npos;
}

bool make_folder(const std::wstring& folder) {
  const std::string path = native(folder);
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  // Made meanwhile by another thread or program: that is what was wanted.
  struct stat st {};
  // EEXIST also comes up when a plain file has the name, so stat has to confirm a folder.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ensure_folder_of(const std::wstring& file) {
  const std::wstring folder = Path_GetDir(file);
  return Folder_IsExist(folder) || Folder_Create(folder);
}

// Copies in blocks of 64 KiB (1 << 16). The destination counts as written only after close()
// succeeds, and each early return leaves before that.
bool copy_content(const std::wstring& src, const std::wstring& dst) {
  platform::SharedFile in;
  if (in.open(Path_Normalize(src), platform::FileAccess::read) != platform::OpenResult::opened) {
    return false;
  }
  platform::SharedFile out;
  if (out.open(Path_Normalize(dst), platform::FileAccess::replace) !=
      platform::OpenResult::opened) {
    return false;
  }
  const auto buffer = std::make_unique<char[]>(1 << 16);
  for (;;) {
    const auto n = in.read(buffer.get(), 1 << 16);
    if (!n) return false;  // abandons the new content
    // A read of zero bytes is the end of the file, while an empty result is a read error.
    if (*n == 0) break;
    if (!out.write(buffer.get(), *n)) return false;
  }
  // The status is copied while both files are still open, and a failure of either step fails the
  // copy.
  return out.copy_status_from(in) && out.close();
}

// What a copy and a move check first: a source, no destination when one
// must not be replaced, and the destination's folder.
bool may_copy(const std::wstring& from, const std::wstring& to, bool bFailIfExists) {
  // The folder is made last, so a copy refused for its source or its destination leaves no new
  // folders behind.
  if (!File_IsExist(from, false)) return false;
  if (bFailIfExists && File_IsExist(to, false)) return false;
  return ensure_folder_of(to);
}

// Fails when `dst` exists and also across file systems; File_Move then goes on to copy.
bool rename_no_replace(const std::wstring& src, const std::wstring& dst) {
  const std::string from = native(src);
  const std::string to = native(dst);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two codes can mean that the flag isn't supported. Others, such as EEXIST, are real
  // refusals and mustn't reach the plain rename, which would replace the file.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename.
  struct stat st {};
  // lstat sees a dangling link as a taken name. Only ENOENT proves the name free; an unreadable
  // path doesn't.
  return ::lstat(to.c_str(), &st) != 0 && errno == ENOENT &&
         std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool File_IsExist(const wchar_t* file_path, bool needSize) {
  const std::wstring path = To_tstring(file_path);
  if (is_network_path(path)) return access_exists(path);
  return FileIsExist(path, needSize ? 1 : 0);
}

bool File_IsExist(const std::wstring& filePath, bool ns) {
  return File_IsExist(filePath.c_str(), ns);
}
bool File_IsNothing(const wchar_t* fileName) { return !File_IsExist(fileName, false); }
bool File_IsNothing(const std::wstring& fileName) { return !File_IsExist(fileName, false); }

bool Folder_IsExist(const wchar_t* folder_name) {
  const std::wstring path = To_tstring(folder_name);
  if (is_network_path(path)) return access_exists(path);
  const F_Stat status(path);
  // A plain file with this name answers false here.
  return !status.IsError() && status.IsDirectory();
}

bool Folder_IsExist(const std::wstring& foldName) { return Folder_IsExist(foldName.c_str()); }
bool Folder_IsNothing(const wchar_t* foldName) { return !Folder_IsExist(foldName); }
bool Folder_IsNothing(const std::wstring& foldName) { return !Folder_IsExist(foldName); }

// Adds one piece after another to `prefix` and makes each folder that is missing. "/a/b" gives "",
// "/a" and "/a/b"; the relative "a/b" gives "a" and "a/b". Folders made before a failure stay.
bool Folder_Create(const std::wstring& folderName) {
  if (Folder_IsExist(folderName)) return true;
  const std::wstring path = Path_DelLastSP(Path_Normalize(folderName));
  // Plain pieces between separators: a quote in a folder name means nothing.
  std::wstring prefix;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find(L'/', start);
    // The separator is put back from the second piece on. For "//server/share/x" the first two
    // pieces are empty, which gives "" and "/" and keeps the double slash in front.
    if (start > 0) prefix += L'/';
    prefix += path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    const bool skip =
        prefix.empty() || prefix == L"/" || is_network_root(prefix) || Folder_IsExist(prefix);
    if (!skip && !make_folder(prefix)) return false;
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return true;
}

bool Folder_IsEmpty(const wchar_t* path_) {
  std::wstring folder = Path_DelLastSP(To_tstring(path_));
  // A path that isn't a folder stands for the folder that contains it.
  if (!F_Stat(folder).IsDirectory()) folder = Path_GetDir(folder);
  return FolderIsEmpty(folder);
}

bool File_Copy(const wchar_t* src, const wchar_t* dst, bool bFailIfExists) {
  const std::wstring from = To_tstring(src);
  const std::wstring to = To_tstring(dst);
  return may_copy(from, to, bFailIfExists) && copy_content(from, to);
}

bool File_Copy(const std::wstring& src, const std::wstring& dst, bool bFailIfExists) {
  return File_Copy(src.c_str(), dst.c_str(), bFailIfExists);
}

// `dst` is a folder here. Each file goes into it under its own last name and replaces one already
// there.
bool File_Copy(const std::vector<std::wstring>& srcFiles, const wchar_t* dst) {
  const std::wstring folder = Path_AddLastSP(To_tstring(dst));
  for (const auto& src : srcFiles) {
    File_Copy(src, folder + Path_GetName(src), false);
  }
  return true;
}

bool File_Move(const wchar_t* src, const wchar_t* dst, bool bFailIfExists) {
  const std::wstring from = To_tstring(src);
  const std::wstring to = To_tstring(dst);
  if (!may_copy(from, to, bFailIfExists)) return false;
  if (rename_no_replace(from, to)) return true;
  // Reached when the rename was refused, for instance because an existing `to` may be replaced or
  // lies on another file system. The source is removed only after the copy has succeeded.
  if (!File_Copy(from, to, bFailIfExists)) return false;
  return std::remove(native(from).c_str()) == 0;
}

// Missing folders are made first. A file already there is replaced by an empty one, since nothing
// is written between open and close.
bool File_CreateEmpty(const std::wstring& fileName_) {
  const std::wstring name = Path_Normalize(fileName_);
  if (!ensure_folder_of(name)) return false;
  platform::SharedFile file;
  return file.open(name, platform::FileAccess::replace) == platform::OpenResult::opened &&
         file.close();
}

bool File_SetSameMTime(const wchar_t* target, const wchar_t* ref) {
  const std::wstring targetPath = To_tstring(target);
  const std::wstring refPath = To_tstring(ref);
  const std::int64_t targetTime = F_Stat(targetPath).GetMTime();
  const std::int64_t refTime = F_Stat(refPath).GetMTime();
  if (targetTime == refTime) return true;
  // A reference time of 0 counts as no time, and the target then gets the current one.
  return F_Time(targetPath).SetMTime(refTime != 0 ? refTime : platform::time_now());
}

bool File_DelDiffMTime(const wchar_t* target, const wchar_t* ref) {
  const std::wstring targetPath = To_tstring(target);
  const std::int64_t targetTime = F_Stat(targetPath).GetMTime();
  const std::int64_t refTime = F_Stat(To_tstring(ref)).GetMTime();
  // Whole-number division puts times into four-second steps: 1000 and 1003 both give 250 and the
  // target stays, while 1004 gives 251 and it is removed.
  if (targetTime / 4 != refTime / 4) std::remove(native(targetPath).c_str());
  return true;
}

bool Clip_SetText(const wchar_t* text) {
  return platform::host().set_clipboard_text(To_tstring(text));
}
