// The settings place of the programs that keep their settings in the
// registry store (the viewer and the model converter): the application's
// registry key becomes the suite's, so their values live under
// "Software\Quenta\<program>" of the current user.
#pragma once

#include "settings/app_settings.h"

#include <string>

// Points `app` at the suite's registry key, the profile named after the
// program; "org=" and "new=" on the standard output when the profile name
// changed. 0 without an application object, else 1.
int App_SetProfileToINI(AppSettings* app, const std::wstring& appName);
