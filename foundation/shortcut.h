// Shortcuts as the desktop knows them: a symbolic link, or a freedesktop
// link file (".desktop" with "Type=Link" and a "file:" address). Both stand
// for the file or folder they point to when something is dropped or opened.
#pragma once

#include <string>

// The target of a shortcut, or the path itself when it is none. A symbolic
// link is followed to the end (relative steps resolved); a link file gives
// the local file its "URL" names. A shortcut whose target does not exist,
// a link file that names no local file, and a chain of links that does not
// end give an empty path.
std::wstring LNK_Get_path(const std::wstring& path);
