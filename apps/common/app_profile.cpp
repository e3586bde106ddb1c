#include "apps/common/app_profile.h"

#include "platform/text_codec.h"
#include "settings/registry_accessors.h"

#include <iostream>

int App_SetProfileToINI(AppSettings* app, const std::wstring& appName) {
  if (app == nullptr) return 0;
  const std::wstring key = RI_get_product();
  if (app->registry_key != key) {
    const std::wstring old = app->registry_key;
    app->registry_key = key;
    if (app->profile_name != appName) {
      app->profile_name = appName;
      std::cout << "org=" << platform::to_utf8(old) << "\nnew=" << platform::to_utf8(key)
                << std::endl;
    }
  }
  return 1;
}
