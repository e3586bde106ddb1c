// The settings file of a program that keeps its settings in an INI file of
// its own (the converter, the thumbnail maker, the packager).
#pragma once

#include <string>

// The program's INI file in the suite's settings folder.
std::wstring INI_get_module_ini();

// Points the program's settings at its INI file; "org=" and "new=" on the
// standard output when that changed the place.
void UseModuleIni();
