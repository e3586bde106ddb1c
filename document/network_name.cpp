/*
 * Copies the given path into a wide string, null becoming empty.
 */
#include "document/network_name.h"

std::wstring W_get_remote_name(const wchar_t* path_) { return path_ != nullptr ? path_ : L""; }
