/*
 * Reads and writes typed settings either in the registry or in an INI file, with a cache shared by
 * all Profile objects of the process. The public calls check their arguments and lock, the
 * GetProfile and WriteProfile calls look after the cache and the log, and the Store calls reach
 * the store itself. Wider types are built on these: 64-bit numbers as two integers, and
 * floating-point numbers, rectangles and points as text. The lock is taken again by inner calls
 * while an outer one holds it, so it has to stay re-entrant.
 */
#include "settings/profile.h"

#include "foundation/charset.h"

#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/trace_log.h"
#include "platform/ini_file.h"
#include "settings/app_settings.h"
#include "settings/reg_access.h"

namespace {

// Settings values are cut after 9999 characters, as the store's reads have
// always given them.
constexpr std::size_t kValueBuffer = 10000;

std::wstring suffixed(const wchar_t* entry, const wchar_t* suffix) {
  return To_tstring(entry) + suffix;
}

// Tests the arguments, not the store: only null pointers count, and empty names pass.
bool missing(const wchar_t* section, const wchar_t* entry) {
  return section == nullptr || entry == nullptr;
}

// The value is made unsigned before the shift, so -2 splits into 0xFFFFFFFF here and 0xFFFFFFFE in
// low_half.
std::uint32_t high_half(std::int64_t value) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32);
}

std::uint32_t low_half(std::int64_t value) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

// The order left, top, right, bottom with blanks between is what GetRct_ hands to RectOfWords, so
// writer and reader have to change together.
std::wstring plain_rect(const platform::Rect& rc) {
  return Format_09d(rc.left) + L' ' + Format_09d(rc.top) + L' ' + Format_09d(rc.right) + L' ' +
         Format_09d(rc.bottom);
}

std::wstring plain_point(const ScreenPoint& pt) {
  return Format_09d(pt.x) + L' ' + Format_09d(pt.y);
}

std::wstring plain_p3(const P3& p) {
  return Format_f(p.x) + L' ' + Format_f(p.y) + L' ' + Format_f(p.z);
}

std::wstring tabbed(std::initializer_list<std::wstring> fields) {
  std::wstring line;
  for (const auto& field : fields) {
    // A separator is set only once the line has text, so the first field must not be empty; the
    // callers begin with the operation's name. An empty field further on still gets its separator
    // and keeps the columns in place.
    if (!line.empty()) line += L"\t ";
    line += field;
  }
  return line;
}

}  // namespace

// Constant-initialised (not asserted with constinit: clang 14 over libstdc++
// 12, the fuzz build, cannot): Profile objects made or used by other static
// objects find the lock and the cache ready whatever the order of start-up.
_CriticalS_ Profile::CS;
// Made at start so that the name exists for every program of the suite; the
// value cache belongs to this process, so nothing locks it.
_MutexS_ Profile::ME(0, L"Profile::ProfileCache");
std::atomic<int> Profile::UseP_Cache{1};
// Integers and texts are cached apart, so an entry read both ways can have a record in each list.
std::vector<ProfileC_1> Profile::P_CacheInt;
std::vector<ProfileC_1> Profile::P_CacheStr;

// The name has to be settled first, since the switches below are read through this same object. A
// given name comes before the program's own profile name, and the title of the program file serves
// when there are no application settings. For an INI file the name goes through CheckAndChangeINI;
// in the registry it is used as it stands, as one part of the key.
Profile::Profile(const wchar_t* name) {
  // The cache switch is read again by every construction for the program's
  // own settings until the first one with a name.
  static std::atomic<bool> firstConstruction{true};
  const AppSettings* app = app_settings();
  const bool named = name != nullptr && *name != L'\0';
  if (named) {
    name_ = name;
    if (!InRegistry()) name_ = CheckAndChangeINI((name_ + L".ini").c_str());
  } else if (app != nullptr) {
    name_ = InRegistry() ? app->profile_name : CheckAndChangeINI(app->profile_name.c_str());
  } else {
    name_ = CheckAndChangeINI((Path_GetTitle(GetModuleFileNameW()) + L".ini").c_str());
  }
  if (firstConstruction.load()) {
    // The present value is the default, so a missing entry leaves the switch as it is.
    UseP_Cache = static_cast<int>(GetInt(L"Debug\\2009_09", L"UseProfileCache", UseP_Cache.load()));
    if (named) firstConstruction = false;
  }
  writeBack_ = static_cast<int>(GetInt(L"Debug", L"Write", 0));
  // Read after the write-back switch, so with that switch on this read also writes its entry to
  // the store.
  log_ = static_cast<int>(GetInt(L"Debug", L"Log", 0));
}

// Asked again at each access and not kept in the object, so it follows the application settings of
// the moment.
bool Profile::InRegistry() const {
  const AppSettings* app = app_settings();
  return app != nullptr && !app->registry_key.empty();
}

// With the registry key "K", the name "App" and the section "Debug" the result is
// "Software\K\App\Debug".
std::wstring Profile::SubKey(const wchar_t* lpszSection) const {
  const AppSettings* app = app_settings();
  if (app == nullptr) return To_tstring(lpszSection);
  return L"Software\\" + app->registry_key + L"\\" + name_ + L"\\" + To_tstring(lpszSection);
}

std::uint32_t Profile::StoreGetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                   int nDefault) const {
  if (InRegistry()) {
    return RegAccess().GetInt(RegRoot::current_user, SubKey(lpszSection).c_str(), lpszEntry,
                              static_cast<std::uint32_t>(nDefault));
  }
  return platform::ini_get_int(name_, lpszSection, lpszEntry, nDefault);
}

std::wstring Profile::StoreGetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                  const wchar_t* lpszDefault) const {
  if (InRegistry()) {
    return RegAccess().GetStr(RegRoot::current_user, SubKey(lpszSection).c_str(), lpszEntry,
                              lpszDefault);
  }
  return platform::ini_get_string(name_, lpszSection, lpszEntry, To_tstring(lpszDefault),
                                  kValueBuffer);
}

// The result is unsigned, so a stored or default -1 comes back as 4294967295 and callers cast it
// to int. With write-back on, the value just read is stored again, which also creates an entry
// that was missing and only had its default.
std::uint32_t Profile::GetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nDefault) {
  if (missing(lpszSection, lpszEntry)) return static_cast<std::uint32_t>(nDefault);
  std::uint32_t value;
  {
    CriticalS lock(&CS);
    value = GetProfileIntW(lpszSection, lpszEntry, nDefault);
  }
  if (writeBack_ != 0) SetInt(lpszSection, lpszEntry, static_cast<int>(value));
  return value;
}

int Profile::SetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue) {
  if (missing(lpszSection, lpszEntry)) return 0;
  CriticalS lock(&CS);
  return WriteProfileInt(lpszSection, lpszEntry, nValue);
}

std::wstring Profile::GetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                             const wchar_t* lpszDefault) {
  if (missing(lpszSection, lpszEntry)) return To_tstring(lpszDefault);
  std::wstring value;
  {
    CriticalS lock(&CS);
    value = GetProfileStringW(lpszSection, lpszEntry, lpszDefault);
  }
  if (writeBack_ != 0) SetStr(lpszSection, lpszEntry, value.c_str());
  return value;
}

// Null has a meaning here: a null value deletes the entry and a null entry deletes the whole
// section. That is why only the section is tested.
int Profile::SetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                    const wchar_t* lpszValue) {
  if (lpszSection == nullptr) return 0;
  CriticalS lock(&CS);
  return WriteProfileStringW(lpszSection, lpszEntry, lpszValue);
}

int Profile::SetDefault(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                        const wchar_t* value) {
  // A null entry would reach SetStr as "delete the section".
  if (missing(lpszSection, lpszEntry)) return 0;
  bool absent;
  {
    CriticalS lock(&CS);
    // A missing entry returns whatever default it is asked with, so it answers "0" and then "1"; a
    // stored "0" or "1" fails one of the two tests. The store is asked directly because GetStr
    // could cache the first answer and repeat it for the second.
    absent = StoreGetStr(lpszSection, lpszEntry, L"0") == L"0" &&
             StoreGetStr(lpszSection, lpszEntry, L"1") == L"1";
  }
  return absent ? SetStr(lpszSection, lpszEntry, value) : 0;
}

// Works like the text form, with 0 and 1 as the two probes: a stored 0 fails the second and a
// stored 1 the first.
int Profile::SetDefault(const wchar_t* lpszSection, const wchar_t* lpszEntry, int value) {
  if (missing(lpszSection, lpszEntry)) return 0;
  bool absent;
  {
    CriticalS lock(&CS);
    absent =
        StoreGetInt(lpszSection, lpszEntry, 0) == 0 && StoreGetInt(lpszSection, lpszEntry, 1) == 1;
  }
  return absent ? SetInt(lpszSection, lpszEntry, value) : 0;
}

std::uint32_t Profile::GetProfileIntW(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                      int nDefault) {
  if (missing(lpszSection, lpszEntry) || *lpszEntry == L'\0')
    return static_cast<std::uint32_t>(nDefault);
  // Also taken here: the journal and the window positions call these
  // operations directly, while other threads may be inside the cache.
  CriticalS lock(&CS);
  const int index = SearchCacheInt(lpszSection, lpszEntry);
  if (index >= 0)
    return static_cast<std::uint32_t>(P_CacheInt[static_cast<std::size_t>(index)].GetIntData());
  const std::uint32_t result = StoreGetInt(lpszSection, lpszEntry, nDefault);
  // Without application settings a read neither fills the cache nor writes a log line.
  if (app_settings() == nullptr) return result;
  // The default is saved too when the entry is absent. As long as that record is found, a later
  // call with another default gets the first one: after a read with 5, asking with 7 still gives
  // 5.
  SaveCacheInt(lpszSection, lpszEntry, static_cast<int>(result));
  if (log_ != 0) {
    const std::wstring line = tabbed({L"GetInt", name_, lpszSection, lpszEntry, ItoT(nDefault, 10),
                                      ItoT(static_cast<int>(result), 10)});
    LogMessage(line.c_str());
  }
  return result;
}

std::wstring Profile::GetProfileStringW(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                        const wchar_t* lpszDefault) {
  if (missing(lpszSection, lpszEntry) || *lpszEntry == L'\0') return To_tstring(lpszDefault);
  CriticalS lock(&CS);
  const int index = SearchCacheStr(lpszSection, lpszEntry);
  if (index >= 0) return P_CacheStr[static_cast<std::size_t>(index)].GetStrData();
  std::wstring result = StoreGetStr(lpszSection, lpszEntry, lpszDefault);
  // Same rule as for integers: no application settings, no caching and no log line.
  if (app_settings() == nullptr) return result;
  SaveCacheStr(lpszSection, lpszEntry, result.c_str());
  if (log_ != 0) {
    const std::wstring line =
        tabbed({L"GetStr", name_, lpszSection, lpszEntry, To_tstring(lpszDefault), result});
    LogMessage(line.c_str());
  }
  return result;
}

int Profile::WriteProfileInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue) {
  if (missing(lpszSection, lpszEntry) || *lpszEntry == L'\0') return 0;
  CriticalS lock(&CS);
  // Cache and store change under one lock, so another thread cannot read the old cached number
  // after the new one has been stored.
  SaveCacheInt(lpszSection, lpszEntry, nValue);
  if (InRegistry()) {
    return RegAccess().SetInt(RegRoot::current_user, SubKey(lpszSection).c_str(), lpszEntry,
                              static_cast<std::uint32_t>(nValue));
  }
  return platform::ini_write(name_, lpszSection, lpszEntry, std::to_wstring(nValue).c_str()) ? 1
                                                                                             : 0;
}

// An empty entry name is refused, while a null one goes through as the order to delete the
// section.
int Profile::WriteProfileStringW(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                 const wchar_t* lpszValue) {
  if (lpszSection == nullptr || (lpszEntry != nullptr && *lpszEntry == L'\0')) return 0;
  CriticalS lock(&CS);
  if (lpszEntry != nullptr) SaveCacheStr(lpszSection, lpszEntry, lpszValue);
  // A deleted entry, or a deleted section, leaves no cached integer behind
  // (nor, for a section, cached texts) that would still read as present.
  if (lpszEntry == nullptr || lpszValue == nullptr) {
    const std::wstring name = GetName();
    // The cache holds records of all profiles, so the profile's name is compared as well;
    // otherwise deleting a section here would drop the same section of another profile.
    const auto deleted = [&](const ProfileC_1& record) {
      return platform::ini_same_name(record.GetName(), name) &&
             platform::ini_same_name(record.GetSection(), lpszSection) &&
             (lpszEntry == nullptr || platform::ini_same_name(record.GetEntry(), lpszEntry));
    };
    std::erase_if(P_CacheInt, deleted);
    if (lpszEntry == nullptr) std::erase_if(P_CacheStr, deleted);
  }
  if (InRegistry()) {
    return RegAccess().SetStr(RegRoot::current_user, SubKey(lpszSection).c_str(), lpszEntry,
                              lpszValue);
  }
  return platform::ini_write(name_, lpszSection, lpszEntry, lpszValue) ? 1 : 0;
}

std::int64_t Profile::GetI64_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                              std::int64_t nDefault) {
  if (missing(lpszSection, lpszEntry)) return nDefault;
  const std::uint32_t high = GetInt(lpszSection, suffixed(lpszEntry, L"_H").c_str(),
                                    static_cast<int>(high_half(nDefault)));
  const std::uint32_t low =
      GetInt(lpszSection, suffixed(lpszEntry, L"_L").c_str(), static_cast<int>(low_half(nDefault)));
  // 5000000000 is kept as 1 in "_H" and 705032704 in "_L". The low half has to be unsigned here: a
  // negative int would spread its sign over the high half. Each half falls back to its own part of
  // the default.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

// The result is that of the low half alone.
int Profile::SetI64_(const wchar_t* lpszSection, const wchar_t* lpszEntry, std::int64_t nValue) {
  if (missing(lpszSection, lpszEntry)) return 0;
  SetInt(lpszSection, suffixed(lpszEntry, L"_H").c_str(), static_cast<int>(high_half(nValue)));
  return SetInt(lpszSection, suffixed(lpszEntry, L"_L").c_str(),
                static_cast<int>(low_half(nValue)));
}

// The default makes the same way through text as a stored value, so it comes back with the digits
// that Format_g keeps.
double Profile::GetFlt_(const wchar_t* lpszSection, const wchar_t* lpszEntry, double dDefault) {
  if (missing(lpszSection, lpszEntry)) return dDefault;
  return ttod(GetStr(lpszSection, lpszEntry, Format_g(dDefault).c_str()));
}

int Profile::SetFlt_(const wchar_t* lpszSection, const wchar_t* lpszEntry, double dValue) {
  if (missing(lpszSection, lpszEntry)) return 0;
  return SetStr(lpszSection, lpszEntry, Format_g(dValue).c_str());
}

// A missing entry yields the default written as text and parsed again, so one parser serves both
// cases.
platform::Rect Profile::GetRct_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                                const platform::Rect& rcDefault) {
  if (missing(lpszSection, lpszEntry)) return rcDefault;
  return RectOfWords(GetStr(lpszSection, lpszEntry, plain_rect(rcDefault).c_str()));
}

int Profile::SetRct_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                     const platform::Rect& rcValue) {
  if (missing(lpszSection, lpszEntry)) return 0;
  return SetStr(lpszSection, lpszEntry, plain_rect(rcValue).c_str());
}

// The type of the default chooses between this form with three coordinates and the one below with
// two.
P3 Profile::GetPnt_(const wchar_t* lpszSection, const wchar_t* lpszEntry, const P3& p3Default) {
  if (missing(lpszSection, lpszEntry)) return p3Default;
  return P3OfWords(GetStr(lpszSection, lpszEntry, plain_p3(p3Default).c_str()));
}

ScreenPoint Profile::GetPnt_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                             const ScreenPoint& ptDefault) {
  if (missing(lpszSection, lpszEntry)) return ptDefault;
  return PointOfWords(GetStr(lpszSection, lpszEntry, plain_point(ptDefault).c_str()));
}

int Profile::SetPnt_(const wchar_t* lpszSection, const wchar_t* lpszEntry, const P3& p3Value) {
  if (missing(lpszSection, lpszEntry)) return 0;
  return SetStr(lpszSection, lpszEntry, plain_p3(p3Value).c_str());
}

int Profile::SetPnt_(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                     const ScreenPoint& ptValue) {
  if (missing(lpszSection, lpszEntry)) return 0;
  return SetStr(lpszSection, lpszEntry, plain_point(ptValue).c_str());
}

// The text read first is not used for the result. That call puts the readable form through the
// cache and the log and, with write-back on, into the store; the number itself comes from the "_H"
// and "_L" entries, so editing the text by hand changes nothing.
std::int64_t Profile::GetI64(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                             std::int64_t nDefault) {
  if (missing(lpszSection, lpszEntry)) return nDefault;
  GetStr(lpszSection, suffixed(lpszEntry, L"_I64_").c_str(), i64tot(nDefault, 10).c_str());
  return GetI64_(lpszSection, lpszEntry, nDefault);
}

// For "Size" this writes "Size_I64_" for a reader's eye and then "Size_H" and "Size_L", which are
// the ones read back. The result covers only the last write.
int Profile::SetI64(const wchar_t* lpszSection, const wchar_t* lpszEntry, std::int64_t nValue) {
  if (missing(lpszSection, lpszEntry)) return 0;
  SetStr(lpszSection, suffixed(lpszEntry, L"_I64_").c_str(), i64tot(nValue, 10).c_str());
  return SetI64_(lpszSection, lpszEntry, nValue);
}

// "_Flt_" is the readable companion; the value comes from the entry without a suffix.
double Profile::GetFlt(const wchar_t* lpszSection, const wchar_t* lpszEntry, double dDefault) {
  if (missing(lpszSection, lpszEntry)) return dDefault;
  GetStr(lpszSection, suffixed(lpszEntry, L"_Flt_").c_str(), FtoT(dDefault).c_str());
  return GetFlt_(lpszSection, lpszEntry, dDefault);
}

int Profile::SetFlt(const wchar_t* lpszSection, const wchar_t* lpszEntry, double dValue) {
  if (missing(lpszSection, lpszEntry)) return 0;
  SetStr(lpszSection, suffixed(lpszEntry, L"_Flt_").c_str(), FtoT(dValue).c_str());
  return SetFlt_(lpszSection, lpszEntry, dValue);
}

// "View_LTRB" is only the readable form, and the rectangle is parsed from "View".
platform::Rect Profile::GetRct(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                               const platform::Rect& rcDefault) {
  if (missing(lpszSection, lpszEntry)) return rcDefault;
  GetStr(lpszSection, suffixed(lpszEntry, L"_LTRB").c_str(), RECTtoT(rcDefault).c_str());
  return GetRct_(lpszSection, lpszEntry, rcDefault);
}

// Both forms are written together so that the readable one keeps step with the one that counts;
// the result is that of the latter.
int Profile::SetRct(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                    const platform::Rect& rcValue) {
  if (missing(lpszSection, lpszEntry)) return 0;
  SetStr(lpszSection, suffixed(lpszEntry, L"_LTRB").c_str(), RECTtoT(rcValue).c_str());
  return SetRct_(lpszSection, lpszEntry, rcValue);
}

// Points in space and on the screen have different companion suffixes, "_P_3_" and "_L_XY", but
// share the plain entry name. One name should therefore serve only one kind of point.
P3 Profile::GetPnt(const wchar_t* lpszSection, const wchar_t* lpszEntry, const P3& p3Default) {
  if (missing(lpszSection, lpszEntry)) return p3Default;
  GetStr(lpszSection, suffixed(lpszEntry, L"_P_3_").c_str(), P3toT(p3Default).c_str());
  return GetPnt_(lpszSection, lpszEntry, p3Default);
}

ScreenPoint Profile::GetPnt(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                            const ScreenPoint& ptDefault) {
  if (missing(lpszSection, lpszEntry)) return ptDefault;
  GetStr(lpszSection, suffixed(lpszEntry, L"_L_XY").c_str(), POINTtoT(ptDefault).c_str());
  return GetPnt_(lpszSection, lpszEntry, ptDefault);
}

int Profile::SetPnt(const wchar_t* lpszSection, const wchar_t* lpszEntry, const P3& p3Value) {
  if (missing(lpszSection, lpszEntry)) return 0;
  SetStr(lpszSection, suffixed(lpszEntry, L"_P_3_").c_str(), P3toT(p3Value).c_str());
  return SetPnt_(lpszSection, lpszEntry, p3Value);
}

// The companion is written first and its result dropped; success means that the plain entry was
// written.
int Profile::SetPnt(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                    const ScreenPoint& ptValue) {
  if (missing(lpszSection, lpszEntry)) return 0;
  SetStr(lpszSection, suffixed(lpszEntry, L"_L_XY").c_str(), POINTtoT(ptValue).c_str());
  return SetPnt_(lpszSection, lpszEntry, ptValue);
}
