/*
 * Reads INI text in two ways and picks one of them for the suite file. The own reader loads the
 * file as lines, P_ini_Search finds the section's range and then the entry's line in it, and
 * P_ini_Get cuts the value out of that line. The Prefer_ functions take another path, through the
 * settings classes, and do not use this reader.
 */
#include "settings/preference.h"

#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/quoting.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "platform/ini_file.h"
#include "settings/env.h"

namespace {

constexpr std::size_t kSuiteReaderBuffer = 1024;
constexpr wchar_t kPreference[] = L"Preference";

bool is_comment_or_empty(const std::wstring& line) { return line.empty() || line[0] == L';'; }

bool is_header(const std::wstring& line) {
  return line.size() >= 2 && line.front() == L'[' && line.back() == L']';
}

// Whether the line begins with `start`, without regard to case.
bool begins_no_case(const std::wstring& line, const std::wstring& start) {
  // A line shorter than `start` yields a shorter piece and so does not match. Text after the
  // closing bracket of a header does not prevent a match.
  return String_CompareNoCase(line.substr(0, start.size()), start);
}

// Whether the suite file is read by the platform's reader: fixed at the
// first suite read of the process.
bool use_platform_reader() {
  // This has to be the form that takes a file name: the form without one calls this function,
  // which would enter the initialisation of `on` again.
  static const bool on = P_ini_Get(P_get_ini_path(), kPreference, L"is_GPPS", L"1") == L"1";
  return on;
}

}  // namespace

std::wstring P_get_ini_path() { return Path_AddLastSP(q_get_setting_path()) + L"Quenta.ini"; }

std::int64_t P_ini_Search(const std::vector<std::wstring>& iniAry, const std::wstring& sec) {
  if (iniAry.empty()) return -1;
  const std::wstring target = Bracket_Add(sec, L'[');
  std::int64_t found = -1;
  for (std::size_t i = 0; i < iniAry.size(); ++i) {
    const std::wstring line = String_TrimBoth(iniAry[i]);
    if (is_comment_or_empty(line) || !begins_no_case(line, target)) continue;
    // Without a following header the section runs to the end of the file.
    std::size_t end = iniAry.size();
    for (std::size_t j = i + 1; j < iniAry.size(); ++j) {
      const std::wstring next = String_TrimBoth(iniAry[j]);
      if (is_comment_or_empty(next)) continue;
      if (is_header(next)) {
        end = j;
        break;
      }
    }
    // A later header of the same name replaces the range.
    found = (static_cast<std::int64_t>(i) << 32) | static_cast<std::int64_t>(end);
  }
  return found;
}

std::int32_t P_ini_Search(const std::vector<std::wstring>& iniAry, const std::wstring& sec,
                          const std::wstring& ent) {
  if (sec.empty() || ent.empty() || iniAry.empty()) return -1;
  const std::int64_t range = P_ini_Search(iniAry, sec);
  if (range == -1) return -1;
  const auto header = static_cast<std::size_t>(range >> 32);
  const auto end = static_cast<std::size_t>(range & 0xFFFFFFFF);
  for (std::size_t i = header + 1; i < end; ++i) {
    const std::wstring line = String_TrimBoth(iniAry[i]);
    const std::size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) continue;
    if (String_CompareNoCase(String_TrimBoth(line.substr(0, equals)), ent))
      return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::wstring P_ini_Get(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
                       const std::wstring& def) {
  if (ini.empty() || sec.empty() || ent.empty()) return def;
  const std::vector<std::wstring> lines = LoadTextFile(ini.c_str());
  if (lines.empty()) return def;
  const std::int32_t index = P_ini_Search(lines, sec, ent);
  if (index < 0) return def;
  const std::wstring line = String_TrimBoth(lines[static_cast<std::size_t>(index)]);
  // Only the first "=" separates, so a value may contain more of them. Trimming comes before the
  // quotes are removed, so blanks inside the quotes survive: Name = " x " gives " x " with its
  // blanks.
  return QuotM_Del(String_TrimBoth(line.substr(line.find(L'=') + 1)));
}

std::wstring P_ini_Get(const std::wstring& sec, const std::wstring& ent, const std::wstring& def) {
  const std::wstring ini = P_get_ini_path();
  if (use_platform_reader())
    return platform::ini_get_string(ini, sec, ent, def, kSuiteReaderBuffer);
  return P_ini_Get(ini, sec, ent, def);
}

bool P_ini_is_(const std::wstring& ent) {
  const std::int32_t value = ttoi4(P_ini_Get(kPreference, L"is_" + ent, L"0"));
  // Cutting to 16 bits makes 65536 read as off and 65537 as on.
  return static_cast<std::int16_t>(value) != 0;
}

std::wstring Prefer_Get(const std::wstring& sec, const std::wstring& ent, const std::wstring& def) {
  // The settings object is made for this one call; the values it has read can live on in the
  // shared cache.
  return Env(Profile::GetReg_Common().c_str()).GetStr(sec.c_str(), ent.c_str(), def.c_str());
}

std::wstring Prefer_Get(const std::wstring& ent, const std::wstring& def) {
  return Prefer_Get(kPreference, ent, def);
}

std::int32_t Prefer_GetInt(const std::wstring& sec, const std::wstring& ent, std::int32_t def) {
  return static_cast<std::int32_t>(Env_GetInt(sec.c_str(), ent.c_str(), def));
}

std::int32_t Prefer_GetInt(const std::wstring& ent, std::int32_t def) {
  return Prefer_GetInt(kPreference, ent, def);
}
