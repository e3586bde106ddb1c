/*
 * Reads and writes the two-step registration of a file type: the extension's key names a class,
 * and the class's key holds the description and icon. RegFileType carries the extension, class and
 * description from one call to the next, so WriteKeys or the constructor must set the extension
 * before the other calls do anything. RegisterFileTypes takes a table through that order, row by
 * row.
 */
#include "apps/common/reg_file_type.h"

#include "apps/common/file_types.h"

#include <filesystem>

namespace {

constexpr wchar_t kUserClasses[] = L"Software\\Classes\\";

std::wstring DefaultValue(RegAccess& access, RegRoot root, const std::wstring& key) {
  return access.GetStr(root, key.c_str(), L"", L"");
}

int WriteDefault(RegAccess& access, RegRoot root, const std::wstring& key,
                 const std::wstring& value) {
  return access.SetStr(root, key.c_str(), L"", value.c_str());
}

// An unreadable link gives an empty path, and a path over 260 characters is cut.
std::wstring RunningProgram() {
  std::error_code ec;
  std::wstring path = std::filesystem::read_symlink("/proc/self/exe", ec).wstring();
  if (path.size() > 260) path.resize(260);
  return path;
}

}  // namespace

RegFileType::RegFileType(const std::wstring& ext) {
  if (!ext.empty()) WriteKeys(ext);
}

int RegFileType::WriteKeys(const std::wstring& ext) {
  ext_ = ext;
  // Cleared first, so that an empty extension leaves nothing of the one before.
  type_.clear();
  desc_.clear();
  if (ext_.empty()) return 1;
  type_ = DefaultValue(access_, kClassesRoot, L"." + ext_);
  if (!type_.empty()) desc_ = DefaultValue(access_, kClassesRoot, type_);
  // The per-user registration wins; without one the type counts as unset.
  if (!type_.empty())
    type_ = DefaultValue(access_, RegRoot::current_user, kUserClasses + (L"." + ext_));
  if (!type_.empty()) desc_ = DefaultValue(access_, RegRoot::current_user, kUserClasses + type_);
  return 1;
}

int RegFileType::UpdateKeys(const std::wstring& type, const std::wstring& desc) {
  // Stored before the checks, so SetDefaultIcon has a class to work with even when 0 is returned
  // here.
  type_ = type;
  desc_ = desc;
  if (ext_.empty() || type_.empty() || desc_.empty()) return 0;
  // A class under either root blocks the registration, which keeps another program's association.
  if (!DefaultValue(access_, kClassesRoot, L"." + ext_).empty()) return 0;
  const std::wstring userExt = kUserClasses + (L"." + ext_);
  if (!DefaultValue(access_, RegRoot::current_user, userExt).empty()) return 0;
  // A root that refuses the write is left alone; the per-user keys are
  // written whatever it did.
  WriteDefault(access_, kClassesRoot, L"." + ext_, type_);
  WriteDefault(access_, kClassesRoot, type_, desc_);
  WriteDefault(access_, RegRoot::current_user, userExt, type_);
  WriteDefault(access_, RegRoot::current_user, kUserClasses + type_, desc_);
  return 1;
}

int RegFileType::Apply(int iconIndex) { return SetDefaultIcon(RunningProgram(), iconIndex); }

int RegFileType::SetDefaultIcon(const std::wstring& modulePath, int iconIndex) {
  // Needs all three texts, but not that UpdateKeys wrote the class.
  if (ext_.empty() || type_.empty() || desc_.empty()) return 0;
  const std::wstring icon = modulePath + L"," + std::to_wstring(iconIndex);
  WriteDefault(access_, kClassesRoot, type_ + L"\\DefaultIcon", icon);
  WriteDefault(access_, RegRoot::current_user, kUserClasses + type_ + L"\\DefaultIcon", icon);
  return 1;
}

int RegFileType::RemoveShellNew() {
  if (ext_.empty()) return 0;
  const std::wstring key = L"." + ext_ + L"\\ShellNew";
  access_.DelValue(kClassesRoot, key.c_str(), L"NullFile");
  // The result is that of the per-user key alone; the classes root's is ignored.
  return access_.DelValue(RegRoot::current_user, (kUserClasses + key).c_str(), L"NullFile");
}

// Results are not looked at, so a row whose extension already has a class does not stop the rows
// after it. Each row gets its own RegFileType, and no state passes between them.
void RegisterFileTypes(std::span<const FileTypeRecord> table, const std::wstring& modulePath) {
  for (const FileTypeRecord& record : table) {
    RegFileType type(record.ext);
    type.UpdateKeys(record.type, record.desc);
    type.SetDefaultIcon(modulePath, record.icon);
    SER_RegExt(record.type);
  }
}
