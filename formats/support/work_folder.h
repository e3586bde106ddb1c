// Work folders in which the package writers assemble one output before they
// pack it: below the suite's temporary root, "convert", the output's
// extension, the date and the time of the call.
#pragma once

#include <string>
#include <utility>

// Makes a new, empty folder for writing saveName and returns its path
// (without a trailing separator): <temporary root>/convert/<extension in
// lower case>/<yymmdd>/<hhmmss>, or that name with ".000" to ".999" when
// another call (of this or another program) has it already. The name is
// taken by creating the folder, so two callers never share one. The
// folders this call made are removed at the program's end when they are
// empty by then; nobody else's are touched. The work folder is one of the
// process's leftovers (platform/leftovers.h): an end by a signal removes it,
// and after a kill the next program to start does. Empty, with a line in the
// trace log, when no folder could be made.
std::wstring Get_convert_tmp(const wchar_t* saveName);

// A fresh work folder "<parent>/XXXXXX" (named as by mkdtemp), a leftover of
// the process as Get_convert_tmp's are; `parent` lies below `root`, a folder
// of the suite's temporary tree, and its levels are made private as needed.
// The work folder and those levels are removed at the program's end when
// empty by then. Empty, with a line in the trace log, when none was made.
std::wstring Get_work_folder_in(const std::wstring& root, const std::wstring& parent);

// A work folder of Get_convert_tmp for one read or write, removed with all
// it holds when the object goes, whatever happened in between.
class ScopedWorkFolder {
 public:
  explicit ScopedWorkFolder(const wchar_t* saveName) : m_path(Get_convert_tmp(saveName)) {}
  ~ScopedWorkFolder();
  ScopedWorkFolder(ScopedWorkFolder&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}
  ScopedWorkFolder& operator=(ScopedWorkFolder&&) = delete;
  ScopedWorkFolder(const ScopedWorkFolder&) = delete;
  ScopedWorkFolder& operator=(const ScopedWorkFolder&) = delete;

  // Without a trailing separator; empty when no folder could be made.
  const std::wstring& Path() const { return m_path; }

 private:
  std::wstring m_path;
};
