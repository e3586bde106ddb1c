#include "foundation/file_ops_older.h"

#include "foundation/charset.h"
#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/file_wait.h"
#include "foundation/path.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

std::string native(const std::wstring& path) { return platform::to_utf8(Path_Normalize(path)); }

// "\\server", "\\server\share" and the same with "/": roots that cannot be
// made. Each separator kind is tested on its own, as names of both kinds
// reach this layer.
bool is_network_root(const std::wstring& entry, wchar_t sp) {
  if (entry.size() < 3 || entry[0] != sp || entry[1] != sp) return false;
  const auto server_end = entry.find(sp, 2);
  return server_end == std::wstring::npos || entry.find(sp, server_end + 1) == std::wstring::npos;
}

bool skip_on_create(const std::wstring& entry) {
  return entry.empty() || entry == L"/" || entry.back() == L':' || is_network_root(entry, L'\\') ||
         is_network_root(entry, L'/') || FolderIsExist(entry);
}

bool make_folder(const std::wstring& folder) {
  const std::string path = native(folder);
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  // Made meanwhile by another thread or program: that is what was wanted.
  return errno == EEXIST && FolderIsExist(folder);
}

}  // namespace

int CreateFolder(const std::wstring& folderName) {
  if (FolderIsExist(folderName)) return 1;
  // The name and its parents, innermost first.
  std::vector<std::wstring> chain{folderName};
  for (std::size_t i = 0; i < folderName.size(); ++i) {
    const std::wstring parent = GetFileDir(chain.back());
    if (parent == L"\\" || parent == chain.back()) break;
    chain.push_back(parent);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (skip_on_create(*it)) continue;
    if (!make_folder(*it)) {
      LogMessage((L"フォルダが作成できません" + *it).c_str());
      return 0;
    }
  }
  return 1;
}

int CopyNewFile(const wchar_t* srcName, const wchar_t* dstName) {
  if (srcName == nullptr || *srcName == L'\0' || srcName == dstName) return 0;
  const std::wstring src = srcName;
  const std::wstring dst = To_tstring(dstName);
  if (!FileIsExist(src, 0)) return 0;
  const std::wstring folder = GetFileDir(dst);
  if (!FolderIsExist(folder)) CreateFolder(folder);
  if (FileIsExist(dst, 0) && GetFileMTime(dst.c_str()) >= GetFileMTime(src.c_str())) return 0;
  return File_Copy(src, dst, false) ? 1 : 0;
}

int CreateEmptyFile(const std::wstring& fileName) {
  const std::wstring folder = GetFileDir(fileName);
  if (!FolderIsExist(folder)) CreateFolder(folder);
  platform::SharedFile file;
  const std::uint32_t flags = file_mode_create | file_mode_read_write | file_share_exclusive;
  // A file that opened but could not be finished is as unsaved as one that
  // never opened, so both are told to the user.
  if (FileWait::WaitOpenWrite(fileName.c_str(), &file, flags) != 0 && file.set_length(0) &&
      file.close()) {
    return 1;
  }
  LogMessageBox((L"ファイルに保存できません\n" + fileName).c_str(), 0, 0);
  return 0;
}

std::int64_t GetFileMTime(const wchar_t* fileName) {
  const F_Stat status(To_tstring(fileName));
  return status.IsError() ? 0 : status.GetMTime();
}

int FileSetSameMTime(const wchar_t* target, const wchar_t* ref) {
  const F_Stat refStatus(To_tstring(ref));
  if (refStatus.IsError() || F_Stat(To_tstring(target)).IsError()) return 0;
  return F_Time(To_tstring(target)).SetMTime(refStatus.GetMTime()) ? 1 : 0;
}

int Files_Copy_or_Move(const wchar_t* src_Name, const wchar_t* dst_Path, int isDelSrc, int exist) {
  const std::wstring srcName = To_tstring(src_Name);
  if (srcName.empty()) return 0;
  std::wstring folder = srcName;
  std::wstring pattern = L"*.*";
  const std::wstring dst = FolderDelLastSP(To_tstring(dst_Path));
  if (FileIsDirectory(srcName) == 0) {
    folder = GetFileDir(srcName);
    pattern = GetFileName(srcName);
  }
  if (folder == dst || !FileIsExist(folder, 0)) return 0;
  if (!FileIsExist(dst, 0) && CreateFolder(dst) == 0) return 0;

  std::vector<std::wstring> entries;
  FolderEnumFiles(folder, &entries, pattern, 1);
  const std::wstring target = FolderAddLastSP(dst);
  for (const std::wstring& entry : entries) {
    if (!File_Copy(entry, target + GetFileName(entry), exist != 0)) continue;
    // A source that stays after its copy was asked to move: the caller must
    // hear that the move did not happen.
    if (isDelSrc != 0 && ::unlink(native(entry).c_str()) != 0) return 0;
  }
  return 1;
}
