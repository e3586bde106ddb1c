// Where the suite's settings live and the INI files that hold them: the
// settings folder (with its registry override), the registry key base, the
// one-time conversion of a settings file to UTF-16LE, and ProfileINI, a
// settings object bound to one INI file that notices when the file was
// changed by someone else since this machine, user and program last wrote it.
#pragma once

#include "settings/profile.h"

#include <string>

// The default settings folder (the one folder every spelling names).
std::wstring PB_INI_GetFullBase();
// Without trailing separators and leading ones ("/" or "\").
std::wstring PIR_Trim_SP(const std::wstring& str_);
// The two trimmed texts joined by "\" when both are non-empty.
std::wstring PIR_Path_Join(const std::wstring& str1_, const std::wstring& str2_);

// "Software\\" + key base + "\\Quenta\\ProfileINI": the last write times of
// the INI files written through ProfileINI.
std::wstring ProfileINI_ThisMTimeS_GetRegSubKey();
// "ThisMTimeS_" + a 32-character tag of computer, user and program + the path.
std::wstring ProfileINI_ThisMTimeS_GetRegEntry(const std::wstring& iniName);

// Reads and writes go straight to the file: no cache, lock or debug modes.
class ProfileINI : public Profile {
 public:
  // Empty name: the program's own file title; a name without folder lies in
  // the settings folder; ".ini" is added unless present.
  explicit ProfileINI(const wchar_t* name);
  // Stamps the file as last written here.
  ~ProfileINI() override;
  ProfileINI(const ProfileINI&) = delete;
  ProfileINI& operator=(const ProfileINI&) = delete;

  std::uint32_t GetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nDefault) override;
  int SetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue) override;
  std::wstring GetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                      const wchar_t* lpszDefault) override;
  // Stamps the file first; a null value deletes the entry.
  int SetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
             const wchar_t* lpszValue) override;
  std::wstring GetName() const override { return iniPath_; }

  virtual int SetNameINI(const wchar_t* iniName);
  // 1 when the file was changed elsewhere since it was last stamped here.
  virtual int IsChanged() const { return changed_; }
  virtual int CheckMTime();
  virtual int WriteMTime();

 private:
  std::wstring iniPath_;
  int changed_ = 0;
};
