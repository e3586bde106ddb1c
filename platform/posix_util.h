// Small POSIX helpers shared by the platform layer and the file code above
// it: whole writes, the folder and name parts of a native path, file
// identity, locks, replacement files, and the XDG rule for path-valued
// environment variables.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace platform {

class Leftover;

// Writes every byte, retrying interrupted and short writes; false when a
// write fails or takes nothing.
bool write_all(int fd, std::string_view bytes);

// The folder of a native path ("." for a bare name, "/" at the root) and
// its last component.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);

// True when `fd` is the file that `path` names now (not replaced meanwhile).
bool same_file(int fd, const std::string& path);

// flock(2), retried while a signal interrupts it; errno tells why it failed
// (EWOULDBLOCK for a lock held elsewhere under LOCK_NB).
bool flock_retrying(int fd, int operation);

// Creates a new file beside `path` (".<name>.<pid>.<n>.tmp" in its folder)
// to be renamed over it, open with `flags` (O_CREAT | O_EXCL | O_CLOEXEC
// added) and `mode`; its name goes to `temporary`, and it is registered in
// `leftover` until the caller forgets it. -1 when none is made.
int create_temporary_beside(const std::string& path, std::string& temporary, int flags, mode_t mode,
                            Leftover& leftover);

// A read-only file (no owner write bit) is not replaced, though the rename
// alone would be allowed.
bool may_replace(const struct stat& st, const std::string& path);

// Gives a replacement file the mode of the file it replaces (`old`) and,
// where we may, its owner; false when the mode cannot be set.
bool keep_mode_and_owner(int fd, const struct stat& old);

// Flushes the folder of `path`, so that a rename into it lasts.
void sync_folder_of(const std::string& path);

// The value of a path variable; a relative or empty value counts as unset.
std::string absolute_env(const char* name);

// Makes the missing levels of `folder` with mode 0700, as far as it can.
void make_folder_chain(const std::string& folder);

}  // namespace platform
