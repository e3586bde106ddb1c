// Typed settings by section and entry in one named store: the program's own
// INI file, another INI file of the settings folder, or the program's
// registry key when the application object has one. Integers and texts are
// stored as they are; 64-bit integers, doubles, rectangles, screen points
// and 3D points each in a plain form under the entry and a mirror text under
// the entry with a type suffix. Reads go through a short-lived per-process
// value cache (profile_cache.h); every store operation is serialised among
// the threads of the process by Profile::CS.
#pragma once

#include "foundation/locks.h"
#include "platform/host.h"
#include "settings/profile_cache.h"
#include "settings/value_text.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class Profile {
 public:
  // Empty name: the program's own settings. Another name: that file with
  // ".ini" appended (a bare name in the settings folder), or, in registry
  // mode, that profile under the application's key.
  explicit Profile(const wchar_t* name);
  virtual ~Profile() = default;
  Profile(const Profile&) = default;
  Profile& operator=(const Profile&) = default;

  // Null section or entry: the default (reads) or 0 (writes). SetStr needs
  // only the section: a null entry deletes the whole section, a null value
  // the entry. An empty entry name is refused.
  virtual std::uint32_t GetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nDefault);
  virtual int SetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue);
  virtual std::wstring GetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                              const wchar_t* lpszDefault);
  virtual int SetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                     const wchar_t* lpszValue);
  // Writes the value only when the store has no such entry (an empty text
  // counts as present); looks past the value cache.
  virtual int SetDefault(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                         const wchar_t* value);
  virtual int SetDefault(const wchar_t* lpszSection, const wchar_t* lpszEntry, int value);

  // Writes store the mirror text under the suffixed entry, then the plain
  // form; reads read (and drop) the mirror, then return the plain form.
  virtual std::int64_t GetI64(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                              std::int64_t nDefault);
  virtual int SetI64(const wchar_t* lpszSection, const wchar_t* lpszEntry, std::int64_t nValue);
  virtual double GetFlt(const wchar_t* lpszSection, const wchar_t* lpszEntry, double dDefault);
  virtual int SetFlt(const wchar_t* lpszSection, const wchar_t* lpszEntry, double dValue);
  virtual platform::Rect GetRct(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                const platform::Rect& rcDefault);
  virtual int SetRct(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                     const platform::Rect& rcValue);
  virtual P3 GetPnt(const wchar_t* lpszSection, const wchar_t* lpszEntry, const P3& p3Default);
  virtual ScreenPoint GetPnt(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                             const ScreenPoint& ptDefault);
  virtual int SetPnt(const wchar_t* lpszSection, const wchar_t* lpszEntry, const P3& p3Value);
  virtual int SetPnt(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                     const ScreenPoint& ptValue);

  // The plain forms alone: "_H"/"_L" integer halves, "%g", "%09d" fields,
  // "%f" fields. A stored text with too few fields reads 0 for the rest.
  virtual std::int64_t GetI64_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                               std::int64_t nDefault);
  virtual int SetI64_(const wchar_t* lpszSection, const wchar_t* lpszEntry, std::int64_t nValue);
  virtual double GetFlt_(const wchar_t* lpszSection, const wchar_t* lpszEntry, double dDefault);
  virtual int SetFlt_(const wchar_t* lpszSection, const wchar_t* lpszEntry, double dValue);
  virtual platform::Rect GetRct_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                 const platform::Rect& rcDefault);
  virtual int SetRct_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                      const platform::Rect& rcValue);
  virtual P3 GetPnt_(const wchar_t* lpszSection, const wchar_t* lpszEntry, const P3& p3Default);
  virtual ScreenPoint GetPnt_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                              const ScreenPoint& ptDefault);
  virtual int SetPnt_(const wchar_t* lpszSection, const wchar_t* lpszEntry, const P3& p3Value);
  virtual int SetPnt_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                      const ScreenPoint& ptValue);

  // The store operations with the value cache and the debug log, without
  // the write-back mode.
  virtual std::uint32_t GetProfileIntW(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                       int nDefault);
  virtual int WriteProfileInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue);
  virtual std::wstring GetProfileStringW(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                         const wchar_t* lpszDefault);
  virtual int WriteProfileStringW(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                  const wchar_t* lpszValue);

  // The store: the INI file's full path, or the registry profile name.
  virtual std::wstring GetName() const { return name_; }

  // The value cache (profile_cache.cpp).
  virtual int SearchCacheInt(const wchar_t* lpszSection, const wchar_t* lpszEntry);
  virtual int SearchCacheStr(const wchar_t* lpszSection, const wchar_t* lpszEntry);
  virtual int SaveCacheInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue);
  virtual int SaveCacheStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                           const wchar_t* lpszValue);
  // Empties both caches when more than 10 seconds of the tick have passed
  // since they were last emptied.
  virtual int CheckCacheAndFree();

  static int CacheSearch(std::vector<ProfileC_1>& pcData, const std::wstring& name,
                         const wchar_t* lpszSection, const wchar_t* lpszEntry);
  static int CacheFree(std::vector<ProfileC_1>& pcData, int debug_Log);

  // Names and places of the suite's settings (profile_ini.cpp).
  static std::wstring GetReg_Common();
  static std::wstring GetIni_Product();
  static std::wstring GetIniPathBase();
  static std::wstring GetRegKey_Base();
  static std::wstring GetRegKey_Common();
  static std::wstring GetIniFullBase();
  // The full path of a settings name's INI file, its folder made and an
  // existing file in another encoding converted once to UTF-16LE with a
  // dated comment header. An empty name is the program's own.
  static std::wstring CheckAndChangeINI(const wchar_t* ini);
  static int SetPathINI();

  // The settings lock of the process (recursive).
  static _CriticalS_ CS;
  // The named mutex "Profile::ProfileCache", made at start and never locked.
  static _MutexS_ ME;
  // Whether the value cache is used: "Debug\\2009_09" / "UseProfileCache".
  static std::atomic<int> UseP_Cache;
  static std::vector<ProfileC_1> P_CacheInt;
  static std::vector<ProfileC_1> P_CacheStr;

 protected:
  // Registry mode: the application object has a registry key.
  bool InRegistry() const;
  // The key of a section in registry mode.
  std::wstring SubKey(const wchar_t* lpszSection) const;
  // The store itself, past the cache.
  std::uint32_t StoreGetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                            int nDefault) const;
  std::wstring StoreGetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                           const wchar_t* lpszDefault) const;

  int LogFlag() const { return log_; }

 private:
  std::wstring name_;
  int writeBack_ = 0;  // "Debug" / "Write": every read writes its value back
  int log_ = 0;        // "Debug" / "Log": store reads and cache flushes are logged
};
