// The program's icon as its icon resource: the scalable picture it installs
// for the desktop, registered under the main frame's resource number so that
// the library's pictures of resource icons show it.
#pragma once

#include <string>

namespace ui {

// The resource number of a program's own icon (each program's IDR_MAINFRAME).
inline constexpr int kProgramIconResource = 128;

// Registers the SVG icon as icon resource 128, drawn at whatever size is
// asked for; an empty text registers nothing.
void RegisterProgramIcon(const std::string& svg);

}  // namespace ui
