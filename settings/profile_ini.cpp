/*
 * Works out where the settings live, brings INI files to UTF-16LE, and gives ProfileINI direct
 * access to one INI file past the value cache. A registry text may replace the base key or the
 * settings folder; what is in effect is noted back in the registry. CheckAndChangeINI builds on
 * this to turn a name into a full path and remembers in a process-wide list, under Profile::CS,
 * which files are done. ProfileINI stamps its file and the registry with the same time when it
 * writes and when it is destroyed. Its constructor compares the two to set changed_.
 */
#include "settings/profile_ini.h"

#include "foundation/charset.h"

#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/locked_file.h"
#include "platform/registry_store.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "platform/time_now.h"
#include "settings/app_settings.h"
#include "settings/reg_access.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

namespace {

// Only an upper bound: PIR_Trim_SP stops at the first pass that removes nothing.
constexpr int kTrimPasses = 10000;
constexpr std::size_t kValueBuffer = 10000;
constexpr std::size_t kComputerNameChars = 15;  // the system's name buffer of 16
constexpr std::size_t kUserNameChars = 256;     // and of 257 characters
constexpr std::size_t kTagLength = 32;

const wchar_t* const kStampSection = L"ProfileINI";
const wchar_t* const kStampEntry = L"ThisMTimeV";

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool has_ini_extension(const std::wstring& path) {
  return String_CompareNoCase(Path_GetExt(path), L"ini");
}

std::wstring local_time_text() { return Now_Format(L"%Y/%m/%d %H:%M:%S"); }

// Rewrites a settings file that is not UTF-16LE yet as UTF-16LE with mark,
// `header` in front of its text. A file that cannot be read is left alone,
// never replaced by an empty one. True when the file is UTF-16LE afterwards
// (or, with skipEmpty, empty).
bool convert_to_utf16(const std::wstring& path, const std::wstring& header, bool skipEmpty) {
  return platform::rewrite_locked(
      path, [&](const std::string* current) -> std::optional<std::string> {
        // The mark shows the file was converted before, so the header is not put in front a second
        // time.
        if (current == nullptr || current->starts_with("\xFF\xFE")) return std::nullopt;
        if (skipEmpty && current->empty()) return std::nullopt;
        const std::wstring text = platform::decode_settings_text(*current).text;
        return platform::encode_settings_text(header + text,
                                              platform::SettingsEncoding::utf16le_bom);
      });
}

std::wstring conversion_header() {
  // The leading semicolon makes each header line an INI comment, so the header adds no section or
  // entry.
  const std::wstring rule = L";" + std::wstring(69, L'-') + L"\r\n";
  return rule + L";\t" + local_time_text() + L"\r\n" + rule;
}

// Writes the registry texts that differ, so that resolving a folder does
// not rewrite the shared registry file every time, and those of a first
// start in one rewrite.
void note_in_registry(const std::vector<platform::RegEntry>& notes) {
  RegAccess reg;
  std::vector<platform::RegEntry> changed;
  for (const platform::RegEntry& note : notes) {
    if (reg.GetStr(RegRoot::current_user, note.key.c_str(), note.name.c_str(), nullptr) !=
        note.value.text) {
      changed.push_back(note);
    }
  }
  if (!changed.empty()) platform::RegistryStore::current_user().set_all(changed);
}

platform::RegEntry text_note(std::wstring key, std::wstring name, std::wstring value) {
  return {std::move(key), std::move(name), platform::RegValue::string(std::move(value))};
}

// The suite's base key, read once a process. Its note in the registry is
// added to `notes` by the first call only, to go with the caller's own.
const std::wstring& key_base(std::vector<platform::RegEntry>& notes) {
  const std::wstring key = L"Software\\" + PIR_Path_Join(L"", Profile::GetReg_Common());
  // A non-empty registry text replaces the built-in name. The static is set once, so a later
  // change in the registry shows only after a restart.
  static const std::wstring keyBase = [&key] {
    const std::wstring stored = RegAccess().GetStr(RegRoot::current_user, key.c_str(), L"", L"");
    return stored.empty() ? PIR_Path_Join(L"", Profile::GetReg_Common()) : stored;
  }();
  static std::once_flag noted;
  // Only the first caller in the process receives this note, so it must pass `notes` on to
  // note_in_registry or the note is lost until the next start. The note's name differs from the
  // one read above, so it never acts as a setting itself.
  std::call_once(noted, [&] { notes.push_back(text_note(key, L"RegKey_Base は", keyBase)); });
  return keyBase;
}

bool folder_writable(const std::wstring& folder) {
  // An empty folder means the current directory. Creating a file needs search permission on the
  // folder as well as write permission, hence both flags below.
  const std::string native = platform::to_utf8(folder.empty() ? std::wstring(L".") : folder);
  return ::access(native.c_str(), W_OK | X_OK) == 0;
}

std::wstring computer_name() {
  // Zero-filled, with the last byte kept from gethostname, so that a name cut to fit is still
  // terminated.
  char buffer[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return std::wstring();
  return platform::from_utf8(buffer).substr(0, kComputerNameChars);
}

}  // namespace

// Strips separators from both ends, at most one from each end in a pass. `\\a\b\` becomes `\a\b`,
// then `a\b`, and the third pass changes nothing and ends the loop. Leading separators go too, so
// the result is not an absolute path.
std::wstring PIR_Trim_SP(const std::wstring& str_) {
  std::wstring text = str_;
  for (int pass = 0; pass < kTrimPasses; ++pass) {
    const std::size_t before = text.size();
    if (!text.empty() && is_separator(text.back())) text.pop_back();
    if (!text.empty() && is_separator(text.front())) text.erase(0, 1);
    if (text.size() == before) break;
  }
  return text;
}

// An empty part adds no separator: joining an empty text and `Quenta` gives `Quenta`, while
// `Quenta` and `_Setting` give `Quenta\_Setting`.
std::wstring PIR_Path_Join(const std::wstring& str1_, const std::wstring& str2_) {
  const std::wstring a = PIR_Trim_SP(str1_);
  const std::wstring b = PIR_Trim_SP(str2_);
  return (!a.empty() && !b.empty()) ? a + L"\\" + b : a + b;
}

std::wstring PB_INI_GetFullBase() { return platform::settings_folder(); }

std::wstring Profile::GetReg_Common() { return L"Quenta"; }

std::wstring Profile::GetIni_Product() { return GetReg_Common(); }

std::wstring Profile::GetIniPathBase() {
  return PIR_Path_Join(PIR_Path_Join(GetReg_Common(), L""), L"_Setting");
}

std::wstring Profile::GetRegKey_Base() {
  std::vector<platform::RegEntry> notes;
  const std::wstring base = key_base(notes);
  note_in_registry(notes);
  return base;
}

std::wstring Profile::GetRegKey_Common() { return GetRegKey_Base() + L"\\" + GetReg_Common(); }

std::wstring Profile::GetIniFullBase() {
  std::vector<platform::RegEntry> notes;
  std::wstring folder = PB_INI_GetFullBase();
  // With the built-in base this is `Software\Quenta\Quenta`: the first name comes from the
  // replaceable base, the second is fixed.
  const std::wstring key = L"Software\\" + key_base(notes) + L"\\" + GetReg_Common();
  const std::wstring moved =
      RegAccess().GetStr(RegRoot::current_user, key.c_str(), L"IniFullBase", L"");
  if (!moved.empty()) folder = moved;
  notes.push_back(text_note(key, L"IniFullBase は", folder));
  note_in_registry(notes);
  return folder;
}

std::wstring Profile::CheckAndChangeINI(const wchar_t* ini) {
  // The files already checked in this process; guarded by CS.
  static std::vector<std::wstring> INI_files;
  std::wstring name = To_tstring(ini);
  if (name.empty()) name = Path_GetTitle(GetModuleFileNameW());
  std::wstring path = name;
  // Only a bare name goes to the settings folder; a name with any separator keeps the place it
  // gives.
  if (std::none_of(name.begin(), name.end(), is_separator))
    path = Path_AddLastSP(GetIniFullBase()) + name;
  if (!has_ini_extension(path)) path += L".ini";

  // Held from the lookup to the push_back, so two threads cannot both find a path unlisted and
  // convert it at the same time.
  CriticalS lock(&CS);
  if (std::find(INI_files.begin(), INI_files.end(), path) != INI_files.end()) return path;
  const std::wstring folder = GetFileDir(path);
  if (!folder.empty() && folder != L"\\" && !FolderIsExist(folder)) Folder_Create(folder);
  // A missing file is made by the first write, as UTF-16LE already; it is
  // checked again next time. So is one that could not be converted now.
  if (FileIsExist(path) && convert_to_utf16(path, conversion_header(), false))
    INI_files.push_back(path);
  return path;
}

int Profile::SetPathINI() {
  AppSettings* app = app_settings();
  if (app == nullptr) return 0;
  std::wstring name = app->profile_name;
  // The search skips the first character, so `dir\app.ini` is cut to its file name and lands in
  // the settings folder, while `\app.ini` stays as it is. The size test keeps begin() + 1 valid
  // for an empty name. A full path stored by an earlier call is cut and resolved again.
  if (name.size() > 1 && std::any_of(name.begin() + 1, name.end(), is_separator))
    name = Path_GetName(name);
  app->profile_name = CheckAndChangeINI(name.c_str());
  return 1;
}

std::wstring ProfileINI_ThisMTimeS_GetRegSubKey() {
  return L"Software\\" + Profile::GetRegKey_Base() + L"\\" + Profile::GetReg_Common() +
         L"\\ProfileINI";
}

// Names the time text by computer, user, program and INI path, so that each combination has its
// own entry in the registry and in the file.
std::wstring ProfileINI_ThisMTimeS_GetRegEntry(const std::wstring& iniName) {
  const std::wstring program = L"_" + Path_GetName(GetModuleFileNameW()) + L"_";
  const std::wstring user = Get_user_name().substr(0, kUserNameChars);
  std::wstring tag = computer_name() + L"_" + user + L"_" + std::wstring(51, L'_');
  // Tag and program together fill 32 characters: `_App.exe_` takes 9, so the tag keeps 23. The tag
  // starts with at least 53 characters, two separators and 51 underscores, so resize only cuts and
  // never pads with null characters. A program part of 32 or more leaves no tag.
  tag.resize(program.size() < kTagLength ? kTagLength - program.size() : 0);
  return L"ThisMTimeS_" + tag + program + iniName;
}

ProfileINI::ProfileINI(const wchar_t* name) : Profile(L"") {
  std::wstring path = To_tstring(name);
  if (path.empty()) path = Path_GetTitle(GetModuleFileNameW()) + L".ini";
  std::wstring folder = GetFileDir(path);
  // A path without a folder, or one starting with a backslash, is taken as relative to the
  // settings folder.
  if (folder.empty() || folder.front() == L'\\') {
    folder = Path_AddLastSP(GetIniFullBase());
    path = folder + path;
  }
  if (!has_ini_extension(path)) path += L".ini";
  if (!folder_writable(folder)) {
    // The suite's own temporary folder, private to the user: a settings
    // file in a shared temporary folder could be planted by someone else.
    const std::wstring temp = platform::suite_temp_folder();
    // If the temporary folder cannot be made, the original path stays.
    if (platform::make_suite_temp_folder(temp)) path = Path_AddLastSP(temp) + Path_GetName(path);
  }
  iniPath_ = path;
  changed_ = 0;
  // Must come before the conversion, which rewrites the file: the new modification time would look
  // like a change made by someone else.
  CheckMTime();
  convert_to_utf16(iniPath_, L"", true);
}

ProfileINI::~ProfileINI() { WriteMTime(); }

// Takes the path as given: no folder or extension is added, and changed_ is not worked out again.
int ProfileINI::SetNameINI(const wchar_t* iniName) {
  iniPath_ = To_tstring(iniName);
  convert_to_utf16(iniPath_, L"", true);
  return 1;
}

std::uint32_t ProfileINI::GetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                 int nDefault) {
  if (lpszSection == nullptr || lpszEntry == nullptr) return static_cast<std::uint32_t>(nDefault);
  return platform::ini_get_int(iniPath_, lpszSection, lpszEntry, nDefault);
}

int ProfileINI::SetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue) {
  if (lpszSection == nullptr || lpszEntry == nullptr) return 0;
  return SetStr(lpszSection, lpszEntry, std::to_wstring(nValue).c_str());
}

std::wstring ProfileINI::GetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                const wchar_t* lpszDefault) {
  if (lpszSection == nullptr || lpszEntry == nullptr) return To_tstring(lpszDefault);
  return platform::ini_get_string(iniPath_, lpszSection, lpszEntry, To_tstring(lpszDefault),
                                  kValueBuffer);
}

int ProfileINI::SetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                       const wchar_t* lpszValue) {
  // Stamping comes before the write because CheckMTime removes the stamp through this method;
  // stamping afterwards would put it straight back.
  WriteMTime();
  // Unlike Profile::SetStr, a null entry is refused here and does not delete the section.
  if (lpszSection == nullptr || lpszEntry == nullptr) return 0;
  return platform::ini_write(iniPath_, lpszSection, lpszEntry, lpszValue) ? 1 : 0;
}

int ProfileINI::WriteMTime() {
  const std::wstring text = local_time_text();
  const std::wstring stamp =
      std::to_wstring(static_cast<std::int32_t>(static_cast<std::uint32_t>(platform::time_now())));
  const std::wstring name = ProfileINI_ThisMTimeS_GetRegEntry(iniPath_);
  RegAccess().SetStr(RegRoot::current_user, ProfileINI_ThisMTimeS_GetRegSubKey().c_str(),
                     name.c_str(), text.c_str());
  // Stamping never creates the file; until it exists, only the registry gets the time.
  if (FileIsExist(iniPath_)) {
    platform::ini_write(iniPath_, kStampSection, name.c_str(), text.c_str());
    platform::ini_write(iniPath_, kStampSection, kStampEntry, stamp.c_str());
  }
  return 1;
}

int ProfileINI::CheckMTime() {
  // Only a missing stamp reads back each default it is given.
  const std::uint32_t stamp = GetInt(kStampSection, kStampEntry, 1);
  // A missing stamp reads 1 and then 2, while a stored one reads the same both times, even if it
  // is 1.
  const bool present = stamp == GetInt(kStampSection, kStampEntry, 2);
  changed_ = 0;
  // Without a stamp there is nothing to compare with, so the file counts as unchanged.
  if (!present) return 1;
  const F_Stat status(iniPath_);
  if (status.IsError()) return 0;
  // The stamp's time is taken before the file is written, so the file's own time may be slightly
  // later. With a stamp of 1000, a time of 1005 still passes and 1006 counts as changed.
  if (status.GetMTime() <= static_cast<std::int64_t>(stamp) + 5) {
    const std::wstring name = ProfileINI_ThisMTimeS_GetRegEntry(iniPath_);
    const std::wstring here = RegAccess().GetStr(
        RegRoot::current_user, ProfileINI_ThisMTimeS_GetRegSubKey().c_str(), name.c_str(), L"");
    const std::wstring inFile = GetStr(kStampSection, name.c_str(), L"");
    // Catches a file whose time looks right but whose content is another copy, such as an older
    // one put back: its time text then differs from the registry's. If either text is missing,
    // nothing is concluded.
    changed_ = (!here.empty() && !inFile.empty() && here != inFile) ? 1 : 0;
  } else {
    changed_ = 1;
  }
  // Stamps afresh and takes the stamp out while this object lives.
  SetStr(kStampSection, kStampEntry, nullptr);
  return 1;
}
