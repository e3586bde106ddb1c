// The per-process value cache of Profile: records of recent reads and
// writes, found by store, section and entry without regard to case, and
// emptied at the first save more than ten seconds after the last emptying,
// so that changes made by other programs show within about that time.
#include "settings/profile.h"

#include "foundation/number_text.h"
#include "foundation/trace_log.h"
#include "platform/host.h"
#include "platform/ini_file.h"
#include "platform/tick.h"

namespace {

// Seconds of the tick at the last emptying; 0 at start, so the first save
// of a program empties the (empty) cache and starts the clock.
std::uint32_t lastFreeSec = 0;

constexpr std::uint32_t kCacheSeconds = 10;

}  // namespace

int Profile::CacheSearch(std::vector<ProfileC_1>& pcData, const std::wstring& name,
                         const wchar_t* lpszSection, const wchar_t* lpszEntry) {
  if (UseP_Cache.load() == 0 || lpszSection == nullptr || lpszEntry == nullptr) return -1;
  CriticalS lock(&CS);
  for (std::size_t i = 0; i < pcData.size(); ++i) {
    ProfileC_1& record = pcData[i];
    if (platform::ini_same_name(record.GetName(), name) &&
        platform::ini_same_name(record.GetSection(), lpszSection) &&
        platform::ini_same_name(record.GetEntry(), lpszEntry)) {
      record.IncHitCount();
      return static_cast<int>(i);
    }
  }
  return -1;
}

int Profile::CacheFree(std::vector<ProfileC_1>& pcData, int debug_Log) {
  CriticalS lock(&CS);
  if (debug_Log != 0) {
    platform::Host& host = platform::host();
    if (host.is_ui_thread() && host.has_main_window()) host.beep(platform::beep_information);
    for (const auto& record : pcData) {
      const std::wstring line = L"Cache \t " + record.GetName() + L"\t " + record.GetSection() +
                                L"\t " + record.GetEntry() + L"\t " +
                                ItoT(record.GetIntData(), 10) + L"\t " + record.GetStrData() +
                                L"\t " + ItoT(record.GetHitCount(), 10);
      LogMessage(line.c_str());
    }
  }
  pcData.clear();
  return 1;
}

int Profile::SearchCacheInt(const wchar_t* lpszSection, const wchar_t* lpszEntry) {
  return CacheSearch(P_CacheInt, GetName(), lpszSection, lpszEntry);
}

int Profile::SearchCacheStr(const wchar_t* lpszSection, const wchar_t* lpszEntry) {
  return CacheSearch(P_CacheStr, GetName(), lpszSection, lpszEntry);
}

int Profile::SaveCacheInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue) {
  if (UseP_Cache.load() == 0 || lpszSection == nullptr || lpszEntry == nullptr) return 0;
  CriticalS lock(&CS);
  CheckCacheAndFree();
  const int index = SearchCacheInt(lpszSection, lpszEntry);
  if (index < 0) {
    P_CacheInt.emplace_back(GetName(), lpszSection, lpszEntry, nValue);
  } else {
    P_CacheInt[static_cast<std::size_t>(index)].SetIntData(nValue);
  }
  return 1;
}

int Profile::SaveCacheStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                          const wchar_t* lpszValue) {
  if (UseP_Cache.load() == 0 || lpszSection == nullptr || lpszEntry == nullptr) return 0;
  CriticalS lock(&CS);
  CheckCacheAndFree();
  const int index = SearchCacheStr(lpszSection, lpszEntry);
  if (index < 0) {
    P_CacheStr.emplace_back(GetName(), lpszSection, lpszEntry, lpszValue);
  } else {
    P_CacheStr[static_cast<std::size_t>(index)].SetStrData(lpszValue);
  }
  return 1;
}

int Profile::CheckCacheAndFree() {
  CriticalS lock(&CS);
  const std::uint32_t now = platform::tick_count() / 1000;
  // Unsigned, so the interval holds across the tick's wrap.
  if (now - lastFreeSec > kCacheSeconds) {
    lastFreeSec = now;
    CacheFree(P_CacheInt, LogFlag());
    CacheFree(P_CacheStr, LogFlag());
  }
  return 1;
}
