// Tessik's start-up, apart from the application object so that the window
// tests run the same steps: the settings file, the library's profile, the
// file types and the dialog with the files of the command line.
#pragma once

#include "apps/common/module_ini.h"

#include <string>
#include <vector>

class CTessikDlg;

// The library's profile and the file types, once per run.
void Tessik_Start();

// The dialog, shown, with the files named after the program's name loaded.
CTessikDlg* Tessik_MakeDialog(const std::vector<std::wstring>& arguments, bool networkChecks);
