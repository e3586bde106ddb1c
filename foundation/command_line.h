// The program's command-line arguments and the process environment as wide
// strings (arguments and values are read as UTF-8).
#pragma once

#include <string>
#include <vector>

// The process-wide argument list, index 0 being the program as it was
// started. Filled on the first call that can read the arguments; every call
// returns the same object, which does not change once filled.
std::vector<std::wstring>* get_argv();
// A copy of the list get_argv returns.
std::vector<std::wstring> get_arg();

// The value of the environment variable var; empty when it is not set.
std::wstring TGetEnv(const std::wstring& var);
