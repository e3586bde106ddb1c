#include "settings/shell_settings.h"

#include "foundation/shell_exec.h"
#include "settings/env.h"

#include <string>

namespace {

std::wstring app_setting(const std::wstring& key, const std::wstring& def) {
  // One settings object for the process, made at first use.
  static Env suite(Profile::GetReg_Common().c_str());
  return suite.GetStr(L"App", key.c_str(), def.c_str());
}

}  // namespace

void InstallShellSettings() { ShellExec::SetAppSettingReader(&app_setting); }
