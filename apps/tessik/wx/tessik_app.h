// Tessik's start-up, apart from the application object so that the window
// tests run the same steps: the settings file, the library's profile, the
// file types and the dialog with the files of the command line.
#pragma once

#include "apps/common/module_ini.h"

#include <string>
#include <vector>

class CTessikDlg;
namespace platform {
class WxHost;
}

// The library's profile and the file types, once per run.
void Tessik_Start();

// The dialog, shown, with the files named after the program's name loaded.
// The host gets it as its main window, the parent of its file choosers and
// message boxes.
CTessikDlg* Tessik_MakeDialog(platform::WxHost& host, const std::vector<std::wstring>& arguments,
                              bool networkChecks);
