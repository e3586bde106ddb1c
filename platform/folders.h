// The suite's settings folder. Every name the settings store gives it (the
// "_Setting" folder below the documents, its "Temp" variant, "_setting") is
// this one folder: $XDG_CONFIG_HOME/Quenta, or ~/.config/Quenta.
#pragma once

#include <string>

namespace platform {

// The folder without a trailing separator, made (private to the user) with
// every missing parent when it does not exist. A folder that cannot be made
// is still returned: the first write into it fails and says so.
std::wstring settings_folder();

}  // namespace platform
