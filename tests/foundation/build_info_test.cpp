/*
 * Checks the texts that describe the build, the display scaling, the operating system and the
 * module version. What depends on the machine is compared by its beginning or end, or against
 * another function's answer, so the tests hold on different kernels and processor counts. The
 * compiler and library texts are tied to GCC with libstdc++, and the language text to C++20. The
 * DPI values come from a host object that is installed for one block.
 */
#include "foundation/build_info.h"

#include "foundation/suite_folders.h"
#include "tests/platform/fake_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BuildInfo, OpenMpPart) {
  struct Case {
    int processors;
    int threads;
    bool nested;
    const wchar_t* text;
  };
  // Equal counts are written once, as in (8). Otherwise threads come before processors, so 8
  // processors with 4 threads give (4,8), and nesting adds N at the end.
  for (const Case& c : {Case{8, 8, false, L" OpenMP(8) "}, Case{8, 4, false, L" OpenMP(4,8) "},
                        Case{8, 4, true, L" OpenMP(4,8,N) "}, Case{2, 2, true, L" OpenMP(2,N) "}}) {
    EXPECT_EQ(BuildStr_OpenMP(c.processors, c.threads, c.nested), c.text);
  }
}

TEST(BuildInfo, BuildTexts) {
  const std::wstring build = Get_BuildStr6UD();
  EXPECT_TRUE(build.starts_with(L" OpenMP(")) << build;
  EXPECT_TRUE(build.ends_with(L")  UNICODE  C++ 202002 ")) << build;
  EXPECT_EQ(GetBuildStr6UD(), build);
  const std::wstring libraries = Get_BuildStrMFC();
  EXPECT_TRUE(libraries.starts_with(L" libstdc++ ")) << libraries;
  EXPECT_NE(libraries.find(L"  OpenMP 20"), std::wstring::npos) << libraries;
  EXPECT_FALSE(libraries.ends_with(L"  "));
  const std::wstring compiler = Get_BuildStrMSC();
  EXPECT_TRUE(compiler.starts_with(L" GCC ")) << compiler;
  EXPECT_TRUE(compiler.ends_with(L" ") && !compiler.ends_with(L"  "));
}

TEST(BuildInfo, DpiFromTheHost) {
  {
    platform::FakeHost host;  // 144 DPI
    // Declared after the host, so it is destroyed before the object it refers to. The checks below
    // the block then see the default again.
    platform::ScopedHost scoped(host);
    EXPECT_EQ(GetDPI(nullptr), 144u);
    // 144 / 96 = 1.5, which the text shows as 150%. At 96 the scale is 1 and the text is empty.
    EXPECT_DOUBLE_EQ(GetDPI_scale(nullptr), 1.5);
    EXPECT_EQ(GetDPI_string(), L"  DPI 150%");
  }
  EXPECT_EQ(GetDPI(nullptr), 96u);
  EXPECT_EQ(GetDPI_string(), L"");
}

TEST(BuildInfo, OsReleaseFields) {
  const std::string text =
      "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n"
      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
  EXPECT_EQ(OsRelease_Value(text, "PRETTY_NAME"), L"Debian GNU/Linux 12 (bookworm)");
  // VERSION_ID stands before VERSION in the text, and "ID=" also occurs inside it. The whole key
  // must match, or these lookups would return 12.
  EXPECT_EQ(OsRelease_Value(text, "VERSION"), L"12 (bookworm)");
  EXPECT_EQ(OsRelease_Value(text, "VERSION_ID"), L"12");
  EXPECT_EQ(OsRelease_Value(text, "ID"), L"debian");
  EXPECT_EQ(OsRelease_Value(text, "HOME_URL"), L"");
}

TEST(BuildInfo, SystemVersionTexts) {
  const std::uint32_t packed = q_CheckWindowsVersion();
  ASSERT_NE(packed, 0u);
  // The major number is in the upper 16 bits and the minor in bits 8 to 15: 0x00060100 is 6.1.
  const auto major = static_cast<std::uint16_t>(packed >> 16);
  const auto minor = static_cast<std::uint16_t>((packed >> 8) & 0xFF);
  EXPECT_EQ(q_IsWindowsVersionOrGreater(major, minor, 0), 1);
  // The third argument is 0, so major and minor alone decide. The cast is needed because minor + 1
  // is an int.
  EXPECT_EQ(q_IsWindowsVersionOrGreater(major, static_cast<std::uint16_t>(minor + 1), 0), 0);
  EXPECT_EQ(q_IsWindowsVersionOrGreater(static_cast<std::uint16_t>(major + 1), 0, 0), 0);
  EXPECT_EQ(q_IsWindowsVersionOrGreater(0, 0, 0), 1);

  // The blank at the end stops 6.1 from matching a text that starts with 6.12.
  const std::wstring number = std::to_wstring(major) + L"." + std::to_wstring(minor) + L" ";
  EXPECT_TRUE(GetWinVerString().starts_with(number)) << GetWinVerString();
  const std::wstring release = Get_WinVer();
  EXPECT_TRUE(release.starts_with(std::to_wstring(major) + L"." + std::to_wstring(minor)))
      << release;
  // A minor number of zero is left out: 6.0 gives "Linux 6 (", 6.1 gives "Linux 6.1 (".
  EXPECT_EQ(Get_OS_Version(), L"Linux " + std::to_wstring(major) +
                                  (minor != 0 ? L"." + std::to_wstring(minor) : L"") + L" (" +
                                  release + L")");
  EXPECT_FALSE(GetWinVerStr_exe().empty());
}

TEST(BuildInfo, ModuleVersionTexts) {
  // The version macro must expand to a string literal, because it is joined to its neighbours by
  // literal concatenation.
  EXPECT_EQ(Get_ModuleVersion(), L" Ver." QUENTA_PROJECT_VERSION L".0 ");
  const std::wstring line = EXE_AddVerBuildStr();
  EXPECT_TRUE(line.starts_with(L" Ver.")) << line;
  EXPECT_NE(line.find(Get_BuildStr6UD() + Get_BuildStrMFC()), std::wstring::npos) << line;
  EXPECT_TRUE(line.ends_with(L"  " + Get_user_name())) << line;
}

}  // namespace
