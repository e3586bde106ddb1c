// Small POSIX helpers shared by the platform layer and the file code above
// it: whole writes, the folder and name parts of a native path, file
// identity, and the XDG rule for path-valued environment variables.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes every byte, retrying interrupted and short writes.
bool write_all(int fd, std::string_view bytes);

// The folder of a native path ("." for a bare name, "/" at the root) and
// its last component.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);

// True when `fd` is the file that `path` names now (not replaced meanwhile).
bool same_file(int fd, const std::string& path);

// The value of a path variable; a relative or empty value counts as unset.
std::string absolute_env(const char* name);

// Makes the missing levels of `folder` with mode 0700, as far as it can.
void make_folder_chain(const std::string& folder);

}  // namespace platform
