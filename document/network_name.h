// The network name of a path on a mapped drive.
#pragma once

#include <string>

// The path with a mapped network drive ("X:") replaced by the network name
// of its connection, or an unchanged copy. Drive letters are never mapped to
// network connections here (a share is mounted into the one file tree), so
// every path comes back unchanged.
std::wstring W_get_remote_name(const wchar_t* path_);
