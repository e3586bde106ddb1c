// What the packager's dialog asks of the desktop, without a window toolkit:
// the open and save dialogs (through the host's file chooser), the question
// before a file is replaced, the title's version text and opening the
// loaded file's folder in the file manager.
#pragma once

#include <string>

namespace platform {
class Window;
}

// The open dialog: the chosen path, empty when cancelled. It starts in the
// initial path when that is a folder, else in its folder (dropped when it
// does not exist). The filter uses "|" ("3D|*.stl||"); an empty one shows
// all files.
std::wstring FD_GetOpenFile(platform::Window* owner, const std::wstring& initialPath,
                            const std::wstring& filter, const std::wstring& title);
// The save dialog, proposing the default name: the name exactly as typed
// (no extension is added), empty when cancelled. It does not ask before
// replacing: the commands do (Tessik_AskReplace).
std::wstring FD_GetSaveName(platform::Window* owner, const std::wstring& defaultName,
                            const std::wstring& filter, const std::wstring& title);

// Asks whether the existing file may be replaced; true for yes.
bool Tessik_AskReplace(const std::wstring& path);

// One blank, the version text, the build texts, the DPI text, two blanks
// and the user's login name: what the title carries after the program's name.
std::wstring SDI_Add_VerBuildStr();

// Opens the folder of the loaded file in the desktop's file manager; false
// (explained in the logged message box) when it could not be started.
bool Tessik_OpenDataFolder(const std::wstring& loadedPath);
