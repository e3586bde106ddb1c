// How the thumbnail maker's run of the shared library differs from the
// other programs', installed once at start: the position search of models
// always scans the whole position array (no setting may limit it to the
// newest positions) and starts from the end. The redraw throttle of the
// progress reporters (100 ms) is the library's own.
#pragma once

void Lunbri_InstallLibraryProfile();
