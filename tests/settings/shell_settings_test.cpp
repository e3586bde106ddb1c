/*
 * Checks that a name set in the App section wins over the application table once
 * InstallShellSettings has run, and that names not set there still come from the table.
 */
#include "settings/shell_settings.h"

#include "foundation/shell_exec.h"
#include "settings/env.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellSettings, TheAppSectionOverridesTheApplicationTable) {
  Env suite(Profile::GetReg_Common().c_str());
  ASSERT_EQ(suite.SetStr(L"App", L"Image Viewer", L"my-viewer"), 1);
  InstallShellSettings();
  ShellExec request;
  EXPECT_EQ(request.SearchAppName(L"Image Viewer", cnvAppNameTable), L"my-viewer");
  EXPECT_EQ(request.SearchAppName(L"Message Box", cnvAppNameTable), L"quenta-message-box");
  EXPECT_EQ(request.SearchAppName(L"Unknown", cnvAppNameTable), L"");
  // The reader is static and would stay in force for later tests; without it the lookup falls back
  // to the table.
  ShellExec::SetAppSettingReader(nullptr);
  EXPECT_EQ(request.SearchAppName(L"Image Viewer", cnvAppNameTable), L"eog");
}

}  // namespace
