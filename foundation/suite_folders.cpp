/*
 * Finds out which program is running and builds the suite's folder names from that, from the
 * environment and from the platform layer. The module path leads to the original name, which is
 * computed once and kept for the process. The temporary folder functions build on one another:
 * first the path, then the folder made, then a dated folder below it. The date is read anew on
 * each call, so a long-running program moves to another dated folder after midnight.
 */
#include "foundation/suite_folders.h"

#include "foundation/command_line.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/time_text.h"
#include "foundation/version_info.h"
#include "platform/error_stream.h"
#include "platform/folders.h"
#include "platform/never_destroyed.h"
#include "platform/process_identity.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"

#include <sys/stat.h>

#include <mutex>
#include <vector>

namespace {

// Only an absolute value of the variable counts; a relative one is treated like an unset one, so
// XDG_CONFIG_HOME set to "cfg" still gives .config below the home folder.
std::wstring xdg_folder(const wchar_t* variable, const wchar_t* below_home) {
  const std::wstring value = TGetEnv(variable);
  if (!value.empty() && value[0] == L'/') return Path_DelLastSP(value);
  return Path_AddLastSP(platform::home_folder()) + below_home;
}

// argv[0] names the program file itself, or a name found on the PATH.
bool names_program(const std::wstring& module, const std::wstring& argument) {
  // A bare name was looked up on the PATH and holds no folder to compare, so it is accepted.
  if (argument.find(L'/') == std::wstring::npos) return true;
  struct stat a {
  }, b{};
  // Device and inode are compared, not the text, so a symbolic link or a relative path to the same
  // file agrees. If either stat fails, the files count as different.
  return ::stat(platform::to_utf8(module).c_str(), &a) == 0 &&
         ::stat(platform::to_utf8(argument).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

std::wstring today() { return Now_Format(L"%Y%m%d"); }

}  // namespace

std::wstring SH_GetFolderPath(int csidl) {
  switch (csidl) {
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS:
      return platform::documents_folder();
    case CSIDL_APPDATA:
      return xdg_folder(L"XDG_CONFIG_HOME", L".config");
    case CSIDL_LOCAL_APPDATA:
      return xdg_folder(L"XDG_DATA_HOME", L".local/share");
    case CSIDL_PROFILE:
      return platform::home_folder();
    default:
      return {};
  }
}

std::wstring SH__GetFolderPath(int csidl) { return SH_GetFolderPath(csidl); }

std::wstring GetCWD() { return platform::current_folder(); }

std::wstring GetTempPathW() { return platform::temp_path(); }

std::wstring GetModuleFileNameW() { return platform::executable_path(); }

std::wstring Get_module_name() {
  std::wstring file = platform::executable_path();
  const std::vector<std::wstring> args = get_arg();
  if (!args.empty()) {
    if (file.empty()) {
      file = args[0];
    } else if (!names_program(file, args[0])) {
      // A mismatch is only reported; the platform's path is still the result. The first argument
      // is used only when that path is empty.
      platform::write_error(file + L"\n" + args[0] + L"\n");
    }
  } else {
    // The folder functions call this one repeatedly, and the flag keeps the message to one per
    // process.
    static std::once_flag told;
    std::call_once(told, [&] { platform::write_error(L"::get_arv() ... empty\n" + file + L"\n"); });
  }
  return file;
}

std::wstring Get_user_name() {
  std::wstring name = platform::login_name();
  if (name.empty()) name = TGetEnv(L"USER");
  if (name.empty()) name = TGetEnv(L"USERNAME");
  return name;
}

std::wstring Get_Self_Original() {
  static std::once_flag computed;
  // Never destroyed: the folders of the trace log and the deletion lists
  // are named from it until the end.
  static platform::NeverDestroyed<std::wstring> Self_original;
  // Other threads wait here until the name is filled in. Nothing called inside may come back to
  // Get_Self_Original, because entering call_once again on the same flag would deadlock.
  std::call_once(computed, [] {
    const std::wstring module = Get_module_name();
    std::wstring& name = Self_original.get();
    // A program without a version table (a tool, a test) is named by its
    // file: asking for the table would report its absence on every run.
    if (FindVersionTable(module)) name = Get_OriginalFilename(module.c_str());
    // Covers both a program without a version table and a table that yields no name.
    if (name.empty()) name = Path_GetName(module);
  });
  return Self_original.get();
}

std::wstring GetTmpPath() { return platform::temp_path(); }

std::wstring Get_Quenta_tmp_Path() {
  // The date remains the folder name only when no program name is found below.
  std::wstring folder = today();
  std::wstring name = Path_GetName(Get_module_name());
  const std::wstring original = Get_Self_Original();
  if (!original.empty() && !String_CompareNoCase(original, name)) name = original;
  if (!name.empty()) folder = Path_GetTitle(name);
  // The closing separator matters: Get_Quenta_tmp_date appends the date directly to this path.
  return Path_AddLastSP(Path_AddLastSP(platform::suite_temp_folder()) + folder);
}

std::wstring Get_Quenta_tmp() {
  const std::wstring folder = Get_Quenta_tmp_Path();
  if (platform::make_suite_temp_folder(folder)) return folder;
  return Path_AddLastSP(Path_AddLastSP(SH_GetFolderPath(CSIDL_COMMON_DOCUMENTS)) +
                        L"Temp/Temp/Quenta.tmp/" + Path_GetTitle(Path_GetName(Get_module_name())));
}

std::wstring Get_Quenta_tmp_date() {
  const std::wstring base = Get_Quenta_tmp();
  const std::wstring folder = base + today();
  return platform::make_suite_temp_folder(folder) ? Path_AddLastSP(folder) : base;
}

std::wstring Get_Quenta_tmp_name(const wchar_t* name) {
  const std::wstring folder =
      Path_AddLastSP(platform::suite_temp_folder()) + (name != nullptr ? name : L"");
  // There is no second choice of folder here, unlike in Get_Quenta_tmp, so callers must test for
  // the empty result. A null name stands for the suite's temporary folder itself.
  return platform::make_suite_temp_folder(folder) ? folder : std::wstring();
}

std::wstring Get_Quenta_tmp_name_date(const wchar_t* name) {
  const std::wstring parent = Get_Quenta_tmp_name(name);
  // Going on with an empty parent would build a dated path outside the suite's temporary folder.
  if (parent.empty()) return {};
  const std::wstring folder = Path_AddLastSP(parent) + today();
  return platform::make_suite_temp_folder(folder) ? folder : std::wstring();
}

std::wstring get_Quenta_path() {
  return Path_Normalize(Path_DelLastSP(SH_GetFolderPath(CSIDL_COMMON_DOCUMENTS)) +
                        L"/Temp/Quenta/");
}

std::wstring q_get_setting_path() { return platform::settings_folder(); }
