/*
 * Announces in the current user's registry that a file is being written. Init writes mode 1 with
 * the path and the program's name, and Term puts back 0 and empty texts. The key is shared by the
 * suite and holds one marker, so a later writer replaces an earlier one's.
 */
#include "settings/file_open_marker.h"

#include "foundation/file_status.h"
#include "foundation/suite_folders.h"
#include "settings/profile.h"
#include "settings/reg_access.h"

namespace {

std::wstring marker_key() { return FileOpenMarker::GetSubKey() + L"FileWait"; }

void write_marker(int mode, const std::wstring& path, const std::wstring& exe) {
  const std::wstring key = marker_key();
  RegAccess reg;
  reg.SetInt(RegRoot::current_user, key.c_str(), L"Open_WriteMode",
             static_cast<std::uint32_t>(mode));
  reg.SetStr(RegRoot::current_user, key.c_str(), L"Open_FilePath", path.c_str());
  reg.SetStr(RegRoot::current_user, key.c_str(), L"Open_ExeName", exe.c_str());
}

}  // namespace

FileOpenMarker::FileOpenMarker(const std::wstring& filePath, bool storing) {
  Init(filePath, storing ? 1 : 0);
}

// Within a destructor the virtual call reaches this class's Term, not an override.
FileOpenMarker::~FileOpenMarker() { Term(); }

int FileOpenMarker::Init(const std::wstring& filePath, unsigned flag) {
  FilePath = filePath;
  if (FilePath.empty()) return 0;
  // A file that does not exist yet is remembered but not marked, and the result is still 1.
  if (FileIsExist(FilePath) && flag == 1) {
    static const std::wstring exe = GetModuleFileNameW();
    write_marker(1, FilePath, exe);
    marked_ = true;
  }
  return 1;
}

int FileOpenMarker::Term() {
  // A reader or an object that never marked must not clear the marker of a
  // program that is writing now.
  if (marked_) write_marker(0, L"", L"");
  // Reset so that an explicit Term followed by the destructor clears the registry only once.
  marked_ = false;
  FilePath.clear();
  return 1;
}

int FileOpenMarker::IsOpenedWrite() {
  const std::wstring key = marker_key();
  return static_cast<int>(
      RegAccess().GetInt(RegRoot::current_user, key.c_str(), L"Open_WriteMode", 0));
}

std::wstring FileOpenMarker::GetSubKey() {
  return L"Software\\" + Profile::GetRegKey_Base() + L"\\" + Profile::GetReg_Common() + L"\\";
}
