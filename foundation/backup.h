// Writing without destroying: free numbered names next to a file, backup
// copies of a file before it is replaced (in "Rescue" of the suite's private
// temporary folder, below a folder that mirrors the file's own), and the
// test whether a folder can be written.
#pragma once

#include <string>

// fileName itself when nothing of that name exists and force is false, else
// the first free name "<base>.000[.<ext>]" to "<base>.999[.<ext>]"; empty when
// all of them are taken, so that no caller overwrites a file by mistake.
std::wstring Get_unique_name(const std::wstring& fileName, bool force);

// The backup folder of a document (its folder) or of a folder: "Rescue" of
// the suite's temporary folder followed by the absolute, normalised folder
// path, with ":" and "%" as separators too; made when make_folder is set
// (empty when it cannot be made private to the user). No trailing
// separator.
std::wstring GetBackupFolder(const std::wstring& doc_or_dir, bool make_folder);
// Copies src into its backup folder under its own name, or with history
// under the first free "<title>.000.<ext>" to "<title>.999.<ext>"; the
// backup's path, or empty when no copy was made (src missing, copy failed,
// or all numbered names taken).
std::wstring MakeCopyBack(const wchar_t* src, bool history);
bool CopyBackup(const wchar_t* src, bool history);
bool CopyBackup(const std::wstring& src, bool history);

// Whether an empty check file could be made for fileName_ (its folder is
// made when missing). The check file is fileName_, or fileName_ + ".tmp", or
// a longer free name when those exist; it is deleted at the next check and
// at the program's end.
bool File_WriteCheck(const wchar_t* fileName_);
// Registers for deletion at the program's end the empty files "<title>*.<ext>"
// beside fileName that are 10 days old or older: leftovers of earlier write
// checks. True when there were none.
bool File_Clear_WriteCheck(const wchar_t* fileName);
