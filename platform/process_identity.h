// Who the running process is: its program file, its user and its current
// folder.
#pragma once

#include <string>

namespace platform {

// The program file's full path (/proc/self/exe); empty when unknown.
std::wstring executable_path();

// The user's login name from the password database; empty when unknown.
std::wstring login_name();
// The user's home folder from the password database; empty when unknown.
std::wstring login_home();

// The current folder; empty when it cannot be read.
std::wstring current_folder();

}  // namespace platform
