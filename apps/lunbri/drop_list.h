// What a drop on the thumbnail maker becomes: the dropped names with their
// shortcuts followed, folders expanded into the files of their trees, the
// list kept in a text file of the day's temporary folder, and the progress
// line shown while the previews are made.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// The dropped names in drop order, each shortcut (symbolic link or link
// file) replaced by its target; a shortcut that leads nowhere is left out.
std::vector<std::wstring> DropFiles_GetNames(const std::vector<std::wstring>& dropped);

// Each folder replaced by the files of its tree that match the pattern
// ("*" for all); every other entry, also one that does not exist, stays.
// The result is sorted.
std::vector<std::wstring> Files_ExpandFolders(const std::vector<std::wstring>& paths,
                                              const std::wstring& wildName);

// The list file of a drop made at `when`: today's temporary folder, then
// the local time as "%H%M%S" and ".txt" (two drops in one second share it).
std::wstring ListFile_Name(std::chrono::system_clock::time_point when);
// Every path followed by CR LF, as UTF-16LE; an empty list writes an empty
// text. False when the file could not be written.
bool ListFile_Save(const std::wstring& listFile, const std::vector<std::wstring>& files);

// "3 / 12  chair.obj": the one-based position, the count and the file name.
std::wstring Progress_Line(std::size_t index, std::size_t count, const std::wstring& path);

// The folder the watch pass scans after a drop's entry: a file's own
// folder, or the entry itself when it is no regular file.
std::wstring Watch_FolderOf(const std::wstring& entry);
