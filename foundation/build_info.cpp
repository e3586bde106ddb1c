/*
 * Assembles short texts about the kernel, the distribution, the build settings, the display scale
 * and the program's version. The uname data and the text of /etc/os-release are each read on first
 * use and kept in function-local statics, and the operating system functions only format those
 * two. The build texts come from compile-time macros and, for OpenMP, from runtime calls made each
 * time. EXE_AddVerBuildStr joins the version, build, DPI and user parts into one line; the build
 * parts carry their own outer spaces, so they need no separators.
 */
#include "foundation/build_info.h"

#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/quoting.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/version_info.h"
#include "platform/host.h"
#include "platform/text_codec.h"

#include <omp.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

struct KernelVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  std::wstring sysname;
  std::wstring release;
};

// A failed uname leaves zeros and empty strings, and that result is kept for the rest of the
// process without another try.
const KernelVersion& kernel() {
  static const KernelVersion version = [] {
    KernelVersion v;
    utsname names{};
    if (::uname(&names) != 0) return v;
    v.sysname = platform::from_utf8(names.sysname);
    v.release = platform::from_utf8(names.release);
    std::array<std::uint32_t, 3> parts{};
    std::size_t at = 0;
    // Reads up to three dot-separated numbers and stops at the first other character:
    // "6.1.0-18-amd64" gives 6, 1 and 0, ending at the '-'. Numbers not reached stay 0. `at` is at
    // most the length of the text, so substr cannot throw even when the release ends in a dot.
    for (std::uint32_t& part : parts) {
      const std::size_t end = v.release.find_first_not_of(L"0123456789", at);
      part = static_cast<std::uint32_t>(ttoi4(v.release.substr(at, end - at)));
      if (end == std::wstring::npos || v.release[end] != L'.') break;
      at = end + 1;
    }
    v.major = parts[0];
    v.minor = parts[1];
    // The packed form has eight bits for the patch level. Uncapped, 300 (0x12C) would set a bit of
    // the minor number.
    v.patch = std::min<std::uint32_t>(parts[2], 255);
    return v;
  }();
  return version;
}

// An unreadable file gives an empty text, in which OsRelease_Value finds no key, so callers use
// their fallbacks.
const std::string& os_release() {
  static const std::string text = [] {
    std::ifstream in("/etc/os-release");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return text;
}

// Trimmed, then one space on each side.
std::wstring spaced(const std::wstring& text) { return L" " + String_TrimBoth(text) + L" "; }

}  // namespace

int q_IsWindowsVersionOrGreater(std::uint16_t wMajorVersion, std::uint16_t wMinorVersion,
                                std::uint16_t wServicePackMajor) {
  const KernelVersion& v = kernel();
  const std::array<std::uint32_t, 3> running{v.major, v.minor, v.patch};
  const std::array<std::uint32_t, 3> asked{wMajorVersion, wMinorVersion, wServicePackMajor};
  // Arrays compare element by element from the left: 6.1.0 is at least 5.15.0 because 6 > 5
  // already decides.
  return running >= asked ? 1 : 0;
}

std::uint32_t q_CheckWindowsVersion() {
  const KernelVersion& v = kernel();
  // 6.1.0 packs to 0x060100. GetWinVerString takes the fields apart with the same shifts, so both
  // must change together.
  return v.major << 16 | (v.minor & 0xFF) << 8 | v.patch;
}

std::wstring GetWinVerString() {
  const std::uint32_t packed = q_CheckWindowsVersion();
  std::wstring text = To_tstring(packed >> 16, 10) + L"." + To_tstring((packed >> 8) & 0xFF, 10) +
                      L" " + To_tstring(packed & 0xFF, 10);
  const std::wstring name = OsRelease_Value(os_release(), "PRETTY_NAME");
  if (!name.empty()) text += L"  " + name;
  return text;
}

std::wstring GetWinVerStr_exe() {
  const std::wstring version = OsRelease_Value(os_release(), "VERSION_ID");
  // VERSION_ID is optional in os-release, and rolling distributions may leave it out.
  return version.empty() ? GetWinVerString() : version;
}

std::wstring Get_WinVer() { return String_version(kernel().release.c_str()); }

std::wstring Get_OS_Version() {
  const std::wstring release = Get_WinVer();
  return kernel().sysname + L" " + To_tstring_rz(ttod(release), 0, 6) + L" (" + release + L")";
}

std::uint32_t GetDPI(platform::Window* /*hwnd*/) {
  return static_cast<std::uint32_t>(platform::host().dpi());
}

// 96 dots per inch count as 100 %, so 144 gives 1.5.
double GetDPI_scale(platform::Window* hwnd) { return GetDPI(hwnd) / 96.0; }

std::wstring GetDPI_string() {
  const double scale = GetDPI_scale(nullptr);
  // The exact comparison works because 96 / 96.0 is exactly 1. Other scales are cut to whole
  // percents: 100 dots per inch show as 104%.
  if (scale == 1.0) return std::wstring();
  return L"  DPI " + To_tstring(static_cast<int>(scale * 100), 10) + L"%";
}

std::wstring BuildStr_OpenMP(int processors, int threads, bool nested) {
  const std::wstring p = To_tstring(processors, 10);
  const std::wstring t = To_tstring(threads, 10);
  // 8 processors with 8 threads give "8"; with 4 threads and nesting they give "4,8,N".
  std::wstring inner = p == t ? p : t + L"," + p;
  if (nested) inner += L",N";
  return L" OpenMP(" + inner + L") ";
}

std::wstring Get_BuildStr6UD() {
  std::wstring text;
  utsname names{};
  // A 32-bit build running on a 64-bit kernel is what WOW64 was.
  if (sizeof(void*) == 4 && ::uname(&names) == 0 && std::string(names.machine) == "x86_64")
    text += L" WOW64 ";
  // Asked at each call, so a thread count changed at run time shows in the next text. More than
  // one active level means that nested parallel regions may run in parallel.
  text +=
      BuildStr_OpenMP(omp_get_num_procs(), omp_get_max_threads(), omp_get_max_active_levels() > 1);
  text += L" UNICODE ";
  text += L" C++ " + To_tstring(static_cast<long>(__cplusplus), 10) + L" ";
  return text;
}

std::wstring GetBuildStr6UD() { return Get_BuildStr6UD(); }

std::wstring Get_BuildStrMFC() {
  // `spaced` replaces the outer blanks by one on each side; the double space between the two parts
  // stays.
  return spaced(L" libstdc++ " + To_tstring(_GLIBCXX_RELEASE, 10) + L"  OpenMP " +
                To_tstring(static_cast<int>(_OPENMP), 10) + L"  ");
}

std::wstring GetBuildStrMFC() { return Get_BuildStrMFC(); }

std::wstring Get_BuildStrMSC() {
  return spaced(L"  GCC " + platform::from_utf8(__VERSION__) + L"  ");
}

std::wstring Get_ModuleVersion() {
  const std::wstring path = Get_module_name();
  const std::wstring name = Path_GetName(path);
  const std::wstring recorded = Get_Self_Original();
  std::wstring text;
  // String_CompareNoCase is true for equal names, not zero as with strcmp. Without a recorded name
  // there is nothing to compare, so no name is added.
  if (!recorded.empty() && !String_CompareNoCase(name, recorded)) text += Bracket_Add(name, L'(');
  // A program without a version table (a tool, a test) has no version to
  // give: asking FVersion would report the missing table on every call.
  if (!FindVersionTable(path)) return text;
  const std::wstring version = FVersion(path.c_str()).GetFileVersion();
  if (!version.empty()) text += L" Ver." + String_version(version.c_str()) + L" ";
  return text;
}

std::wstring EXE_AddVerBuildStr() {
  const std::wstring path = GetModuleFileNameW();
  const std::wstring name = Path_GetName(path);
  FileVer version(path);
  std::wstring text;
  // Unlike in Get_ModuleVersion, an empty recorded name counts as different here, so the file name
  // is then shown.
  if (!String_CompareNoCase(name, version.GetOriginalFilename())) text += L" (" + name + L") ";
  text += L" Ver." +
          To_tstring_rz(FileVer::ConvertVersion(version.GetFileVersion().c_str()), 0, 10) + L" ";
  text += GetBuildStr6UD() + GetBuildStrMFC() + GetDPI_string() + L"  " + Get_user_name();
  return text;
}

std::wstring OsRelease_Value(const std::string& osRelease, const std::string& key) {
  std::istringstream lines(osRelease);
  for (std::string line; std::getline(lines, line);) {
    // The key must start the line and be followed directly by '=', so "ID" matches neither
    // "VERSION_ID=" nor "ID_LIKE=". The length test comes first because it makes the index of the
    // '=' valid. The first matching line decides.
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 ||
        line[key.size()] != '=')
      continue;
    // Trimmed before the quotes are removed, so that trailing blanks do not stand outside the
    // closing quote.
    return QuotM_Del(String_TrimBoth(platform::from_utf8(line.substr(key.size() + 1))));
  }
  return std::wstring();
}
