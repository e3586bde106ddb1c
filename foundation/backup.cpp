#include "foundation/backup.h"

#include "foundation/charset.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "platform/temp_folders.h"
#include "platform/time_now.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace {

constexpr std::uint32_t kNumberedNames = 1000;
constexpr std::int64_t kLeftoverAge = 864000;  // 10 days in seconds
constexpr int kSuffixTries = 100;
constexpr int kExtraClearUps = 5;

// The first of "<base>.000<suffix>" to "<base>.999<suffix>" that does not
// exist; empty when every one does.
std::wstring first_free_numbered(const std::wstring& base, const std::wstring& suffix) {
  for (std::uint32_t n = 0; n < kNumberedNames; ++n) {
    std::wstring candidate = base + L"." + u32to0t(n, 10, 3) + suffix;
    if (!File_IsExist(candidate, false)) return candidate;
  }
  return {};
}

// The folder's components from the root, with "." and ".." resolved, so a
// mirror of them cannot climb out of the folder it is put below.
std::vector<std::wstring> absolute_components(const std::wstring& folder) {
  std::wstring path = Path_Normalize(folder);
  if (path.empty() || path == L"\\") path = GetCWD();
  if (path.empty() || path[0] != L'/') path = Path_AddLastSP(GetCWD()) + path;
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L'/', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring part = path.substr(start, end - start);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::wstring Get_unique_name(const std::wstring& fileName, bool force) {
  if (!force && !File_IsExist(fileName, false)) return fileName;
  const std::wstring ext = Path_GetExt(fileName);
  return first_free_numbered(Path_GetBase(fileName), ext.empty() ? std::wstring() : L"." + ext);
}

std::wstring GetBackupFolder(const std::wstring& doc_or_dir, bool make_folder) {
  std::wstring folder = doc_or_dir;
  if (!F_Stat(folder).IsDirectory()) folder = Path_GetDir(folder);
  std::wstring result = Path_AddLastSP(platform::suite_temp_folder()) + L"Rescue";
  // ":" and "%" would be read as drive or variable marks elsewhere, so they
  // become separators of the mirror as well.
  for (const std::wstring& component : absolute_components(folder)) {
    std::size_t start = 0;
    while (start <= component.size()) {
      std::size_t end = component.find_first_of(L":%", start);
      if (end == std::wstring::npos) end = component.size();
      const std::wstring piece = component.substr(start, end - start);
      if (!piece.empty() && piece != L"." && piece != L"..") result += L"/" + piece;
      start = end + 1;
    }
  }
  if (make_folder && !platform::make_suite_temp_folder(result)) return {};
  return result;
}

std::wstring MakeCopyBack(const wchar_t* src, bool history) {
  const std::wstring source = To_tstring(src);
  if (!File_IsExist(source, false)) return {};
  const std::wstring folder = GetBackupFolder(source, true);
  if (folder.empty()) return {};
  std::wstring backup = Path_AddLastSP(folder) + Path_GetName(source);
  if (history) {
    // The dot before the extension is written even when there is none, so
    // the numbered names of "data" and of "data.txt" never meet.
    backup = first_free_numbered(Path_GetBase(backup), L"." + Path_GetExt(backup));
    if (backup.empty()) return {};
  }
  return File_Copy(source, backup, false) ? backup : std::wstring();
}

bool CopyBackup(const wchar_t* src, bool history) {
  if (!File_IsExist(To_tstring(src), false)) return false;
  return !MakeCopyBack(src, history).empty();
}

bool CopyBackup(const std::wstring& src, bool history) { return CopyBackup(src.c_str(), history); }

bool File_WriteCheck(const wchar_t* fileName_) {
  static std::mutex guard;
  static std::uint32_t count = 0;
  static bool firstDone = false;
  static int chkCount = 0;
  static DelFF_E DFE;  // deletes the check files at the program's end
  static DelFF_E DFN;  // deletes the last check file at the next check
  const std::lock_guard<std::mutex> hold(guard);

  const std::wstring requested = To_tstring(fileName_);
  std::wstring checkName = requested;
  if (File_IsExist(checkName, false)) checkName += L".tmp";
  if (File_IsExist(checkName, false)) {
    checkName = requested + L"." + Path_GetTitle(Get_module_name()) + L".tmp";
  }
  for (int i = 0; i < kSuffixTries && File_IsExist(checkName, false); ++i) {
    ++count;
    checkName += L"." + Now_Format(L"%H%M%S") + L"." + u32to0t(count, 10, 1) + L".tmp";
  }
  // Never truncate, nor later delete, a file that was there before.
  if (File_IsExist(checkName, false)) return false;

  // Leftovers of earlier runs are registered once, and again (a few times)
  // whenever this run finds the plain name taken. Their answer does not
  // decide whether the folder can be written.
  if (!firstDone) {
    File_Clear_WriteCheck(fileName_);
    firstDone = true;
  }
  if (checkName != requested) {
    if (chkCount < kExtraClearUps) File_Clear_WriteCheck(fileName_);
    ++chkCount;
  }

  DFN.Remove();
  DFN.Add(checkName);
  DFE.Add(checkName);
  return File_CreateEmpty(checkName);
}

bool File_Clear_WriteCheck(const wchar_t* fileName) {
  static std::mutex guard;
  static DelFF_E DFE;
  const std::lock_guard<std::mutex> hold(guard);

  const std::int64_t now = platform::time_now();
  const std::wstring name = To_tstring(fileName);
  const std::wstring pattern = Path_GetTitle(name) + L"*." + Path_GetExt(name);
  bool result = true;
  for (const std::wstring& file : EnumFiles(Path_GetDir(name).c_str(), pattern)) {
    const F_Stat status(file);
    if (status.IsError() || !status.IsRegular() || status.GetSize() != 0) continue;
    if (now - status.GetMTime() < kLeftoverAge) continue;
    DFE.Add(file);
    result = false;
  }
  return result;
}
