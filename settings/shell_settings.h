// The suite-wide settings that the shell requests of the foundation read:
// section "App" of the suite's settings file names the program of an
// application name, overriding the built-in table.
#pragma once

// Makes ShellExec::SearchAppName read "App" / name from the suite-wide
// settings. A program calls it once at start.
void InstallShellSettings();
