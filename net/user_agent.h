// The agent text that the upload and the update check send: the program's
// name, the system, its version and build, and the display scaling. It names
// nothing of the user or the machine beyond that (no user name, host name or
// path), and it is made once per process.
#pragma once

#include <string>

std::wstring Get_user_agent();
