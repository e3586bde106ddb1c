/*
 * Moves an application object to the suite's registry key; the profile name is compared only when
 * the key differs, so repeating a call changes and prints nothing.
 */
#include "apps/common/app_profile.h"

#include "platform/error_stream.h"
#include "settings/registry_accessors.h"

int App_SetProfileToINI(AppSettings* app, const std::wstring& appName) {
  if (app == nullptr) return 0;
  const std::wstring key = RI_get_product();
  if (app->registry_key != key) {
    const std::wstring old = app->registry_key;
    app->registry_key = key;
    if (app->profile_name != appName) {
      app->profile_name = appName;
      platform::write_output(L"org=" + old + L"\nnew=" + key + L"\n");
    }
  }
  return 1;
}
