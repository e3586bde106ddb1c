// How the packager's run of the shared library differs from the other
// programs', installed once at start: the drawing model writes "wrl" files
// itself, as VRML 1.0.
#pragma once

void Tessik_InstallLibraryProfile();
