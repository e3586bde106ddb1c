// The suite's folder layout and who the running process is. Temporary files,
// work folders and the trace log live in the suite's private temporary tree
// ("Quenta.tmp" below the system temporary folder), one folder per program,
// named after the program's original file name from its version table, so a
// renamed program file still uses its own folders.
#pragma once

#include <string>

// Shell folder identifiers that have a counterpart here.
inline constexpr int CSIDL_PERSONAL = 5;           // the user's documents
inline constexpr int CSIDL_APPDATA = 26;           // $XDG_CONFIG_HOME
inline constexpr int CSIDL_LOCAL_APPDATA = 28;     // $XDG_DATA_HOME
inline constexpr int CSIDL_PROFILE = 40;           // the home folder
inline constexpr int CSIDL_COMMON_DOCUMENTS = 46;  // the documents, as for CSIDL_PERSONAL

// The folder of a shell folder identifier; empty for any other identifier.
std::wstring SH_GetFolderPath(int csidl);
std::wstring SH__GetFolderPath(int csidl);
// The current folder; empty when it cannot be read.
std::wstring GetCWD();
// The system temporary folder, ending in "/".
std::wstring GetTempPathW();
// The running program's full file name.
std::wstring GetModuleFileNameW();
// The running program's full file name, else its first argument; a first
// argument naming another file is reported on standard error.
std::wstring Get_module_name();
// The login name, else $USER, else $USERNAME.
std::wstring Get_user_name();
// The program's original file name from its version table, else its file
// name; computed once per process.
std::wstring Get_Self_Original();
// TMP, TMPDIR or TEMP, else /tmp; ending in "/".
std::wstring GetTmpPath();

// <suite temp>/<program>/, not made. <suite temp> is "Quenta.tmp" below
// GetTmpPath(), or its per-user name when another user holds that one.
std::wstring Get_Quenta_tmp_Path();
// The same, made (private to the user); when it cannot be made,
// <documents>/Temp/Temp/Quenta.tmp/<program file title>/, not made.
std::wstring Get_Quenta_tmp();
// Today's work folder Get_Quenta_tmp() + "yyyymmdd/", made; Get_Quenta_tmp()
// itself when it cannot be made.
std::wstring Get_Quenta_tmp_date();
// <suite temp>/<name>, made private to the user; no trailing "/". Empty
// when it cannot be made so: nothing may then be written there.
std::wstring Get_Quenta_tmp_name(const wchar_t* name);
// <suite temp>/<name>/yyyymmdd, the same way.
std::wstring Get_Quenta_tmp_name_date(const wchar_t* name);
// <documents>/Temp/Quenta; not made.
std::wstring get_Quenta_path();
// The settings folder (platform::settings_folder()).
std::wstring q_get_setting_path();
