// The system's temporary folder, the suite's private tree below it
// ("Quenta.tmp"), and the user's home and documents folders. The suite's tree
// holds trace logs, work copies and backups of the user's files, so it is
// private: folders made 0700, owned by the user, never entered through a
// symbolic link, and named per user when someone else holds the shared name.
#pragma once

#include <string>

namespace platform {

// The first non-empty of TMP, TMPDIR and TEMP (a relative value taken from
// the current folder), else "/tmp"; always ends in "/".
std::wstring temp_path();

// temp_path() + "Quenta.tmp" when that name is free or is a folder of this
// user, else temp_path() + "Quenta.tmp-<uid>" on the same terms. When
// someone else holds both (a folder of another user, a link), a private
// folder "Quenta.tmp-<uid>-XXXXXX" of this user: the one an earlier run made,
// else one made for this run; the same for every later call with this
// temporary folder. No trailing "/"; only the
// run's own folder is made here.
std::wstring suite_temp_folder();
// Once after suite_temp_folder() had to make a folder for the run: the line
// that says so, for the trace log; empty otherwise.
std::wstring take_suite_temp_notice();

// Makes `folder` with its missing parents. Below `private_root` (a folder
// the user should own alone) every level is made with mode 0700 and checked:
// a symbolic link, or a folder of another user, fails the call; the root
// itself loses any group and other permissions. Levels above the root are made
// as needed. `folder` must be `private_root` or lie below it. True when the
// folder exists as described afterwards.
bool make_private_folder(const std::wstring& private_root, const std::wstring& folder);

// make_private_folder for a folder at or below suite_temp_folder(); a folder
// outside that tree is refused.
bool make_suite_temp_folder(const std::wstring& folder);

// HOME (absolute), else the password database's home folder, else "/".
std::wstring home_folder();

// XDG_DOCUMENTS_DIR (absolute), else home_folder() + "/Documents". Not made.
std::wstring documents_folder();

}  // namespace platform
