// What the settings store needs of the application object: the program's
// profile name (its INI file in the settings folder) and the registry key
// that switches the program's own settings into the registry. A process
// without an application object (tools, tests, batch runs) has none.
#pragma once

#include <string>

struct AppSettings {
  std::wstring profile_name;
  // Empty: the program keeps its settings in its INI file.
  std::wstring registry_key;
};

// The installed application object's settings, or null when there is none.
AppSettings* app_settings();

// Installs `app` (null: none) and returns the one installed before. The
// caller keeps `app` alive while it is installed; programs install theirs at
// start, before any other thread runs.
AppSettings* set_app_settings(AppSettings* app);

// Installs an application object for the guard's lifetime.
class ScopedAppSettings {
 public:
  explicit ScopedAppSettings(AppSettings& app) : previous_(set_app_settings(&app)) {}
  ~ScopedAppSettings() { set_app_settings(previous_); }
  ScopedAppSettings(const ScopedAppSettings&) = delete;
  ScopedAppSettings& operator=(const ScopedAppSettings&) = delete;

 private:
  AppSettings* previous_;
};
