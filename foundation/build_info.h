// Short diagnostic texts about the running program and the machine: the
// program's version, how it was built (OpenMP, wide text, language level,
// standard library, compiler), the display scaling, the operating system's
// version and the user. The window titles, About dialogs and User-Agent
// texts are assembled from them.
//
// The operating system's version is the kernel's (uname) where the
// original asked for the Windows version, and its name is the distribution's
// (/etc/os-release); the version is packed as major << 16 | minor << 8 |
// patch level (at most 255), computed once per process.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Window;
}

// Whether the running kernel is at least major.minor.patch.
int q_IsWindowsVersionOrGreater(std::uint16_t wMajorVersion, std::uint16_t wMinorVersion,
                                std::uint16_t wServicePackMajor);
// The packed version of the running kernel; 0 when it cannot be read.
std::uint32_t q_CheckWindowsVersion();
// "major.minor patch", then two spaces and the distribution's name when
// known ("6.1 0  Debian GNU/Linux 12 (bookworm)").
std::wstring GetWinVerString();
// The distribution's version ("12"), else GetWinVerString().
std::wstring GetWinVerStr_exe();
// The kernel's release ("6.1.0-18-amd64").
std::wstring Get_WinVer();
// The system's name, its version number and the release in brackets
// ("Linux 6.1 (6.1.0-18-amd64)").
std::wstring Get_OS_Version();

// Dots per inch of the main window's display (the host's); the window is
// not used, as every window of the program shares that display.
std::uint32_t GetDPI(platform::Window* hwnd);
double GetDPI_scale(platform::Window* hwnd);
// "  DPI 150%", empty at 100 %.
std::wstring GetDPI_string();

// " WOW64 " for a 32-bit build on a 64-bit kernel, " OpenMP(<threads>,
// <processors>[,N]) " (one number when both agree), " UNICODE " and
// " C++ <language level> ".
std::wstring Get_BuildStr6UD();
std::wstring GetBuildStr6UD();
// The libraries the build used: " libstdc++ <release>  OpenMP <version> ".
std::wstring Get_BuildStrMFC();
std::wstring GetBuildStrMFC();
// The compiler: " GCC <version> ".
std::wstring Get_BuildStrMSC();

// The program file's name in brackets when it differs from the name its
// version table records, then " Ver.<file version> ".
std::wstring Get_ModuleVersion();
// " (<name>) " when renamed, " Ver.<number> ", the build texts, the DPI text,
// two spaces and the user name, in one line.
std::wstring EXE_AddVerBuildStr();

// Helpers of the texts above, for the tests: the OpenMP part from its three
// numbers, and the name field of an os-release text.
std::wstring BuildStr_OpenMP(int processors, int threads, bool nested);
std::wstring OsRelease_Value(const std::string& osRelease, const std::string& key);
