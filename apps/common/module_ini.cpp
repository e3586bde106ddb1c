/*
 * Derives a program's INI path from the product folder and module name, and makes it the current
 * settings place.
 */
#include "apps/common/module_ini.h"

#include "foundation/path.h"
#include "platform/error_stream.h"
#include "settings/app_settings.h"
#include "settings/registry_accessors.h"

std::wstring INI_get_module_ini() {
  return Path_ChangeExt(INI_get_product_full() + L"/" + RI_get_module_name(), L"ini");
}

void UseModuleIni() {
  // Static because set_app_settings receives its address.
  static AppSettings settings;
  const std::wstring ini = INI_get_module_ini();
  AppSettings* current = app_settings();
  // Copied, since current may be this same static object, overwritten below.
  const std::wstring old = current ? current->profile_name : std::wstring();
  if (current && old == ini) return;
  settings.profile_name = ini;
  set_app_settings(&settings);
  platform::write_output(L"org=" + old + L"\nnew=" + ini + L"\n");
}
